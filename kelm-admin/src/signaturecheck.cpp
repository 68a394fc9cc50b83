/*
 * Appends HTML reports to the caller's page string about signature rows (doc_X_dsg) and document
 * headers (doc_X_dhd) of one side letter within a date range. CheckSignedDocuments first runs
 * CheckSignatureChain, which goes from signatures to headers, and then walks the other way, from
 * headers to signatures, comparing fingerprints. For a signature whose header is not found,
 * ShowSignatureHistory adds the log lines and the nearest known version. The functions return
 * nothing, so findings exist just in the page text. The letter becomes part of table names, which
 * is why each entry point checks it before any query.
 */
#include "signaturecheck.h"

#include "dochead.h"
#include "dockinds.h"
#include "docsignature.h"
#include "entities.h"

#include "cgi_output.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"

#include <cstdlib>
#include <string>

namespace {

std::string Escaped(const char* text) { return HtmlEscaped(text ? text : ""); }
std::string Tr(const char* key) { return Escaped(qvStringToClearText(key)); }

// The cast relies on the values of EntTypeEnum being the side letters themselves.
std::string Title(const char* key, char letter)
{
    return "<p class=\"h2\">" + Tr(key) + " - " + Tr(GetEntTitle(static_cast<EntTypeEnum>(letter))) + "</p>";
}

// The side letters are the code's own; anything else reads no table.
bool SideLetter(char letter) { return letter == 'c' || letter == 's' || letter == 'a'; }

// The first character alone decides: I, L, M, P or S makes a missing header an error, anything
// else, an empty code included, a warning. The pointer must not be null.
bool ErrorKind(const char* typcod) { return typcod[0] && std::string("ILMPS").find(typcod[0]) != std::string::npos; }

}  // namespace

void ShowSignatureHistory(char letter, long header, long previous, std::string& page)
{
    if (!SideLetter(letter))
        return;
    CMyDB db;
    // The log stores the table name as text, so for letter 'c' the filter is
    // log_objtab='doc_c_dhd'.
    if (db.Open("SELECT log_objinfo, log_descr, log_user, log_dt FROM sys_log WHERE log_objrfi=%ld AND "
                "log_objtab='doc_%c_dhd'",
                header, letter)) {
        while (db.Fetch())
            page += "<li>" + Escaped(db.GetColValue(1)) + ", " + Tr(db.GetColValue(2)) + ", " +
                    Escaped(db.GetColValue(3)) + ", " + Escaped(db.GetColValue(4)) + "</li>";
        db.Close();
    }
    // The header named by the signature itself is tried first. Failing that, the closest lower rfi
    // is taken: for header 120 with 118 and 115 present, 118 is shown, with its date.
    if (db.Open("SELECT dhd_ver FROM doc_%c_dhd WHERE rfi=%ld", letter, previous) && db.Fetch()) {
        page += "Version " + Escaped(db.GetColValue(1));
    } else if (db.Open("SELECT dhd_ver, dhd_dt FROM doc_%c_dhd WHERE rfi<%ld ORDER BY rfi DESC LIMIT 1", letter,
                       header) &&
               db.Fetch()) {
        page += "Version " + Escaped(db.GetColValue(1)) + " (" + Escaped(db.GetColValue(2)) + ")";
    } else {
        page += strfmt(" (dsg_prev_dhd %ld not found)", previous);
    }
    db.Close();
    page += "<br />";
}

// The end date comes before the start date in the parameters. Both have the same type, so swapped
// arguments still compile and give a BETWEEN range that matches nothing.
void CheckSignatureChain(const CMyDateTime& to, char letter, const CMyDateTime& from, std::string& page)
{
    if (!SideLetter(letter))
        return;
    page += Title("_sDigital_signatures", letter);
    // Two connections are needed because headers is queried while the rows of signatures are still
    // being fetched.
    CMyDB signatures, headers;
    int count = 0, errors = 0, warnings = 0;
    if (signatures.Open("SELECT dsg_dhd, dsg_dt, dsg_typcod, dsg_tot, dsg_ser, dsg_sqno, dsg_prev_dhd, dsg_sign "
                        "FROM doc_%c_dsg WHERE dsg_dt BETWEEN %s AND %s",
                        letter, std::string(from.GetSQLDate()).c_str(), std::string(to.GetSQLDate()).c_str())) {
        while (signatures.Fetch()) {
            ++count;
            const long header = std::atol(signatures.GetColValue(1));
            // A header whose dhd_s_tmp is not '0' counts as absent here, so its signature is
            // reported too.
            if (headers.ExistAny("doc_%c_dhd WHERE rfi=%ld AND dhd_s_tmp='0'", letter, header))
                continue;
            const bool error = ErrorKind(signatures.GetColValue(3));
            ++(error ? errors : warnings);
            page += "<br />";
            if (error)
                page += "<b>";
            page += Escaped(signatures.GetColValue(5)) + " " + Escaped(signatures.GetColValue(6)) + " #" +
                    std::to_string(header) + " " + Escaped(signatures.GetColValue(2)) + " " +
                    Tr("_sNot_enough_data") + ": <ul>";
            ShowSignatureHistory(letter, header, std::atol(signatures.GetColValue(7)), page);
            page += "</ul>";
            if (error)
                page += "</b>";
        }
        signatures.Close();
    }
    // The summary ends in a colon when error or warning totals follow, otherwise in (OK).
    page += "<p>" + std::to_string(count) + " " + Tr("_sDocuments") + (errors + warnings ? ":" : " (OK)") + "</p>";
    if (errors)
        page += "<p>" + std::to_string(errors) + " " + Tr("_sErrors") + "</p>";
    if (warnings)
        page += "<p>" + std::to_string(warnings) + " " + Tr("_sWarnings") + "</p>";
}

void CheckSignedDocuments(const CMyDateTime& to, char letter, const CMyDateTime& from, std::string& page)
{
    if (!SideLetter(letter))
        return;
    CheckSignatureChain(to, letter, from, page);
    page += Title("_sSigned_documents", letter);
    // db carries the open header cursor, while signatures is opened again for each signed document
    // inside that loop.
    CMyDB db, signatures;
    CDocHead heads(nullptr, static_cast<EntTypeEnum>(letter));
    heads.SetDatabase(db);
    std::string where = "dhd_s_tmp='0'";
    SQLFilterDates(where, "dhd_dt", from, to, false);
    int count = 0, errors = 0;
    if (heads.RSDeclare(__FILE__, __LINE__)) {
        heads.SetWhereClause(where.c_str());
        heads.SetOrderBy("rfi");
        if (heads.RSOpen()) {
            while (heads.RSFetch()) {
                // Documents of unsigned types are skipped before counting, so the total covers
                // signed types alone.
                if (!IsDocSigned(heads.GetStr("dhd_typcod")))
                    continue;
                ++count;
                const long id = heads.GetInt("rfi");
                const std::string stored = heads.GetStr("dhd_fprint");
                if (signatures.Open("SELECT dsg_dhd, dsg_dt, dsg_typcod, dsg_tot, dsg_ser, dsg_sqno, dsg_prev_dhd, "
                                    "dsg_sign FROM doc_%c_dsg WHERE dsg_dhd=%ld",
                                    letter, id) &&
                    signatures.Fetch()) {
                    const std::string computed = CDocSignature::Fingerprint(signatures.GetColValue(8));
                    signatures.Close();
                    // An empty fingerprint on either side is an error, even when both are empty
                    // and would compare equal.
                    if (!stored.empty() && !computed.empty() && stored == computed)
                        continue;
                    ++errors;
                    page += "<br />" + Escaped(heads.GetDocID()) + " " + Tr("_sDigital_Fingerprint") + " (stored " +
                            Escaped(stored.c_str()) + ", calculated " + Escaped(computed.c_str()) + ")";
                } else {
                    // Reached both when the query cannot be opened and when it has no row for the
                    // document.
                    signatures.Close();
                    ++errors;
                    page += "<br />" + Escaped(heads.GetDocID()) + " " + Tr("_sDigital_Signature");
                }
                // Shared tail of both error kinds; matching documents have already left through
                // the continue above.
                page += strfmt(" [dhd.rfi=%ld, dhd_ver=", id) + Escaped(heads.GetStr("dhd_ver")) + " @" +
                        Escaped(heads.GetDateTime("dt_modified").GetDateTime()) + "]";
            }
            heads.RSClose();
        }
    }
    page += "<p>" + std::to_string(count) + " " + Tr("_sDocuments") + (errors ? ":" : " (OK)") + "</p>";
    if (errors)
        page += "<p>" + std::to_string(errors) + " " + Tr("_sErrors") + "</p>";
}
