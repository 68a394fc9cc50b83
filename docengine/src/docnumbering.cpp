// The series of a document, its kind and mode, and its number.
#include "doc_lib.h"

#include "docwork.h"
#include "records.h"

#include "appcontext.h"
#include "company.h"
#include "dbcolumns.h"
#include "dockinds.h"
#include "errors.h"
#include "mydb.h"
#include "params.h"
#include "paytypes.h"
#include "recordcodes.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

using docengine::CountOf;
using docengine::HeaderStatus;
using docengine::LoadHeaderSeries;
using docengine::NextNumber;

namespace {

// Returns false in every case, so a caller can report the error and fail in one return statement.
bool InvalidNumber()
{
    TrackError(errInformation, "%s", qvString2(nullptr, "_eInvalid_Document_Number"));
    return false;
}

// What a series gives a new document: series, kind, module, start of transport, warehouses and
// the family of new header rows.
void TakeSeries(CDocHeadForm& head, CDocumentSeries& series)
{
    head.Set("dhd_ser", series.GetStr("ser_id"));
    head.Set("dhd_typcod", series.GetStr("ser_typcod"));
    head.Set("dhd_mod", Frame.GetAreaCode());
    head.Set("dhd_dty", series.GetStr("ser_doc"));
    head.Set("dhd_ety", series.GetStr("ser_ent"));
    head.Set("dhd_board_dt", strtimestamp(0));
    // A series without a warehouse leaves the header's warehouse as it was instead of overwriting
    // it with zero; the destination below works the same way.
    if (long warehouse = series.GetInt("ser_loc"))
        head.Set("dhd_loc", warehouse);
    if (long destination = series.GetInt("ser_loc2"))
        head.Set("dhd_loc2", destination);
    head.SetDocType(series.GetStr("ser_doc")[0]);
}

// The date of a new document: today, or for a customer document numbered by hand the session's last
// date when the user is working ahead of today (at most 3 days). The due date starts the same.
void DateNewDocument(CDocHeadForm& head, EntTypeEnum side)
{
    // With today at 10 March, a last date of 10 to 13 March is taken over; 9 March or 14 March
    // falls outside the window and the document gets today.
    const CMyDateTime today;
    CMyDateTime date = today;
    if (side == etCustomer && !AutomaticDocDate()) {
        const CMyDateTime last(Session.Get("last_dhd_dt"));
        if (!last.IsEmpty() && static_cast<uint32_t>(last) >= static_cast<uint32_t>(today) &&
            static_cast<uint32_t>(last) <= static_cast<uint32_t>(today + 3))
            date = last;
    }
    head.Set("dhd_dt", date);
    head.Set("dhd_dt_ef", date);
}

}  // namespace

// UpdateSqNo compares numbers as text, so both sides of a comparison must have passed through here
// first.
std::string DocNumberText(const char* number)
{
    return AdjustedCode(number, kDocNumberLength);
}

void SetMoveType(char (&status)[kStatusLength + 1], char moveType)
{
    SetStatusAt(status, moveType != 0 ? static_cast<unsigned>(lsMoveType) : 0u, moveType);
}

// Finds the series by row number first, then by its id, and last by the type code of docType. A
// series already loaded is kept whatever the arguments name; only a call with all three empty
// drops it and lets another be loaded.
bool CKelmDoc::InitSeries(unsigned long docType, unsigned long series, const char* seriesId)
{
    const std::string id = seriesId ? seriesId : "";
    if (docType == 0 && series == 0 && id.empty()) {
        m_Series.RowReset();
        m_bSeriesLoaded = false;
        m_nSeriesRFI = 0;
        return false;
    }
    if (m_bSeriesLoaded)
        return true;
    bool loaded = false;
    if (series != 0) {
        loaded = m_Series.RowLoad(series);
    } else if (CMyDB* db = m_Series.GetDatabase()) {
        // The id and type searches are limited to the document's own side; a row number is loaded
        // without that condition.
        std::string where = std::string("ser_ent='") + static_cast<char>(m_cEntType) + "' AND ";
        if (!id.empty()) {
            where += m_Series.ColumnEquals("ser_id", id);
        } else {
            const std::string typcod = SelectString("SELECT dty_typcod FROM doc_types WHERE rfi=%lu", docType);
            if (typcod.empty())
                return false;
            where += "ser_typcod='" + db->EscapeSQLString(typcod) + "'";
        }
        loaded = m_Series.RowLoad(where.c_str());
    }
    // The row number and the flag are set together, because LockSeries and UpdateSqNo trust
    // m_nSeriesRFI whenever m_bSeriesLoaded is true.
    if (loaded) {
        m_nSeriesRFI = static_cast<unsigned long>(m_Series.GetInt("rfi"));
        m_bSeriesLoaded = true;
    }
    return m_bSeriesLoaded;
}

bool CKelmDoc::SetDocStatusAndSeries(unsigned long docType, unsigned long series, int taxIncluded, const char* seriesId)
{
    if (!InitSeries(docType, series, seriesId))
        return false;
    // A blank number marks a document that has not been set up yet. One that already has a number
    // keeps its series, date and warehouses, and only its mode and status are worked out again.
    if (*TrimLeft(m_Head.GetStr("dhd_sqno")) == '\0') {
        // The proposed number must be in the header before UpdateSqNo reads it. The header's
        // series is still unset at that point, which works because UpdateSqNo recognises a loaded
        // series by its row number.
        m_Head.Set("dhd_sqno", DocNumberText(m_Series.GetSeqNo()).c_str());
        // The series is the document's own: a failure here only leaves the proposed number.
        if (m_Series.GetStr("ser_numd")[0] == '1')
            (void)UpdateSqNo(&m_Series, false, false);
        TakeSeries(m_Head, m_Series);
        if (m_Head.GetDateTime("dhd_dt").IsEmpty())
            DateNewDocument(m_Head, m_cEntType);
        // The test for an empty code is needed because strchr also finds the terminating zero and
        // would count it as a match.
        const char letter = m_Head.GetStr("dhd_typcod")[0];
        if (letter != '\0' && std::strchr("IJMQST", letter) && m_bTax3) {
            if (CSysCompany* company = GetCompany())
                m_Head.Set("dhd_tax3", company->GetPercent("cmp_dft_tax3"));
        }
    }
    // A taxIncluded of -1 leaves the choice to the series; 1 means included and other values mean
    // not included.
    const bool included = taxIncluded == -1 ? m_Series.GetInt("ser_pos") == 1 : taxIncluded == 1;
    std::string typcod = m_Head.GetStr("dhd_typcod");
    // SetDocMode writes the mode into the header row, so m_Header is copied and classified only
    // after it.
    SetDocMode(typcod.c_str(), m_Origin.rfi != 0 ? m_Origin.dhd_typcod : "", included);
    m_Head.GetData(m_Header);
    ClassifyDocument(m_Header, m_Origin.rfi != 0 ? &m_Origin : nullptr);
    HeaderStatus status(m_Head);
    status.Set(hsCreditSide, DocCreditable(typcod.c_str()) ? '1' : '0');
    status.WriteTo(m_Head);
    // Comes after the credit side is written, since it starts again from the header's status and
    // then copies the result into m_Header.
    WriteAccountStatus();
    return true;
}

void CKelmDoc::WriteAccountStatus()
{
    HeaderStatus status(m_Head);
    char account = '0';
    // The account position becomes '0' for a document that is not accountable, '2' for an
    // accountable one of tax class '2', and '1' for other accountable ones.
    if (DocAccountable(m_Head.GetStr("dhd_typcod")))
        account = m_cTaxClass == '2' ? '2' : '1';
    status.Set(hsAccount, account);
    status.WriteTo(m_Head);
    docengine::CopyText(m_Header.dhd_s_stt, status.text);
}

void CKelmDoc::SetDocMode(const char* typcod, const char* originTypcod, bool taxIncluded)
{
    if (!typcod)
        typcod = "";
    const bool hasOrigin = originTypcod && *originTypcod;
    const char letter = typcod[0];
    // Both flags are cleared first so that a mode chosen earlier on the same object does not
    // linger.
    m_bManufacture = m_bTransferMode = false;
    // A payment has no prices of its own: whatever it settles, it never includes tax.
    if (DocPayment(typcod))
        taxIncluded = false;
    char mode = dmcCommercial;
    // The order of the tests decides: a financial or payment document counts as such only without
    // an origin. With one, it goes on to the letter tests and ends as commercial if no letter
    // matches.
    if (DocFinancial(typcod) && !hasOrigin) {
        mode = dmcFinancial;
    } else if (DocPayment(typcod) && !hasOrigin) {
        mode = dmcPayment;
    } else if (letter == '4' || letter == '5' || letter == '6') {
        mode = dmcProduction;
        m_bManufacture = true;
    } else if (letter == 'X') {
        mode = dmcTransfer;
        m_bTransferMode = true;
    }
    HeaderStatus status(m_Head);
    status.Set(hsDocMode, mode);
    // The sales tax position is written only when tax is included; otherwise this method does not
    // touch it.
    if (taxIncluded)
        status.Set(hsSalesTax, '1');
    status.WriteTo(m_Head);
}

bool CKelmDoc::LockSeries(CDocumentSeries& series)
{
    // A row lock lasts only as long as its transaction, so without one the series could change
    // before the new number is saved.
    if (!CQuorinDB::UnderTransaction()) {
        TrackError(errProgram, "LockSeries: no transaction is open");
        return false;
    }
    // Locks the very row that was loaded earlier; without one, the series is looked up from the id
    // in the header.
    if (m_bSeriesLoaded)
        return series.RowLoadForUpdate(m_nSeriesRFI);
    return LoadHeaderSeries(series, m_Head, m_cEntType, true);
}

// Settles the document's number and, with advance, moves the series past it. Without advance the
// series row is not written, so the number is only a proposal and another document may still take
// it.
bool CKelmDoc::UpdateSqNo(CDocumentSeries* given, bool advance, bool signedCheck)
{
    CDocumentSeries own;
    CDocumentSeries& series = given ? *given : own;
    const unsigned long row = static_cast<unsigned long>(series.GetInt("rfi"));
    bool found;
    // A series passed in must be the one the document uses: the loaded row, or else one with the
    // header's side and series id. Otherwise the wrong series would be advanced.
    if (!given)
        found = LoadHeaderSeries(own, m_Head, m_cEntType, false);
    else if (m_bSeriesLoaded)
        found = row != 0 && row == m_nSeriesRFI;
    else
        found = row != 0 && std::strcmp(series.GetStr("ser_ent"), std::string(1, m_cEntType).c_str()) == 0 &&
                std::strcmp(series.GetStr("ser_id"), m_Head.GetStr("dhd_ser")) == 0;
    CMyDB* db = m_Head.GetDatabase();
    if (!found || !db)
        return InvalidNumber();

    const long previous = series.GetInt("ser_last_dhd");
    const std::string seriesId = db->EscapeSQLString(series.GetStr("ser_id"));
    CMyDateTime date = m_Head.GetDateTime("dhd_dt");
    if (date.IsEmpty())
        date = CMyDateTime();   // the date a new document is given
    const int year = date.GetYear();
    const char letter = static_cast<char>(m_cEntType);

    if (signedCheck && IsDocSigned(series.GetStr("ser_typcod"))) {
        // A series with no previous document may have no signatures in this year; one that names a
        // previous document must still find it. A negative count means the query failed, and the
        // save stops there too.
        if (previous == 0) {
            long signatures = CountOf(*db, std::string("SELECT COUNT(*) FROM doc_") + letter + "_dsg WHERE dsg_ser='" +
                                               seriesId + "' AND dsg_year=" + std::to_string(year));
            if (signatures != 0) {
                if (signatures > 0)
                    TrackError(errProgram, "%s", qvString2(nullptr, "_sUnknown_Previous_Document"));
                return false;
            }
        } else {
            long documents = CountOf(*db, std::string("SELECT COUNT(*) FROM ") + m_Head.TableName() +
                                              " WHERE rfi=" + std::to_string(previous));
            if (documents != 1) {
                if (documents == 0)
                    TrackError(errProgram, "%s", qvString2(nullptr, "_sPrevious_Document_not_found"));
                return false;
            }
        }
    }

    std::string mask;
    CParams::Restore("usr_docnum_mask", mask);
    std::string number = DocNumberText(m_Head.GetStr("dhd_sqno"));
    const std::string next = DocNumberText(series.GetStr("ser_sqno"));
    if (series.GetStr("ser_numd")[0] == '1') {
        // Starts from the higher of the two numbers. With 12 in the header, 15 next in the series
        // and 15 already taken, the loop settles on 16.
        if (next > number)
            number = next;
        // Numbers are unique per series and calendar year. Rows whose dhd_s_tmp is not '0' and the
        // document's own row are left out, so saving again does not collide with itself.
        const std::string sameNumber = std::string("SELECT COUNT(*) FROM ") + m_Head.TableName() +
                                       " WHERE dhd_s_tmp='0' AND rfi<>" + std::to_string(m_nRFI) + " AND dhd_ser='" +
                                       seriesId + "' AND dhd_dt BETWEEN " +
                                       CMyDateTime(MkYMD(year, 1, 1)).GetSQLDate() + " AND " +
                                       CMyDateTime(MkYMD(year, 12, 31)).GetSQLDate() + " AND dhd_sqno='";
        for (;;) {
            long taken = CountOf(*db, sameNumber + db->EscapeSQLString(number) + "'");
            if (taken < 0)
                return false;
            if (taken == 0)
                break;
            if (!NextNumber(number, mask))
                return InvalidNumber();
        }
        if (!m_Head.Set("dhd_sqno", number.c_str()))
            return InvalidNumber();
    }
    if (!advance)
        return true;
    // Advancing is what a final save does: a document stored for good always carries a number, and a
    // series whose next number was left empty gives none.
    if (*TrimLeft(number.c_str()) == '\0') {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_eThe_Series_has_no_next_number"));
        return false;
    }
    // Works on a copy, as number is the one this document keeps. With 15 next in the series, a
    // document numbered 20 by hand moves it to 21, while one numbered 10 leaves it at 15.
    std::string following = number;
    if (!NextNumber(following, mask))
        return InvalidNumber();
    // The series only ever moves forward: a series already beyond is left as it is.
    if (next < following && !series.SetSeqNo(following.c_str(), m_nRFI))
        return InvalidNumber();
    return true;
}

bool docengine::LoadHeaderSeries(CDocumentSeries& series, CKelmTable& head, EntTypeEnum letter, bool lock)
{
    CMyDB* db = series.GetDatabase();
    if (!db)
        return false;
    // Language, side and id are all matched, since the id alone need not single out a row.
    const std::string where = "ser_lang='" + db->EscapeSQLString(GetDocLangID()) + "' AND ser_ent='" +
                              static_cast<char>(letter) + "' AND ser_id='" +
                              db->EscapeSQLString(head.GetStr("dhd_ser")) + "'";
    return lock ? series.RowLoadForUpdate(where.c_str()) : series.RowLoad(where.c_str());
}

// The number after `number` under the mask. A number never shrinks: an increment that would have to
// cut the number to restart its counter (a full-width number whose counter cannot grow) fails.
bool docengine::NextNumber(std::string& number, const std::string& mask)
{
    // The increment runs on a local buffer, so on failure the caller's number is unchanged.
    char next[kDocNumberLength + 1];
    docengine::CopyText(next, number.c_str());
    if (!IncrementString(next, kDocNumberLength, "1", mask.empty() ? nullptr : mask.c_str()))
        return false;
    // Lengths are compared without leading blanks: 9 to 10 passes, while 99 restarting at 1 is
    // refused.
    if (slen(TrimLeft(next)) < slen(TrimLeft(number.c_str())))
        return false;
    number = DocNumberText(next);
    return true;
}
