// doc_<t>_dsg: the signature rows of documents, and the signing of a stored header.

#include "docsignature.h"

#include "record_binding.h"

#include "currencies.h"
#include "doc_fields.h"
#include "dochead.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

// Signs document headers and stores one signature row for each, chained because every signed
// message ends with the signature of the document named as the previous one.
// GenerateSignatureAndStoreIt drives the work: it checks the number and looks for duplicates,
// converts the total, fills m_Record, fetches the previous signature, signs the message, saves the
// row and last gives the header its fingerprint. The object needs a database connection
// beforehand, since the duplicate check refuses to go on without one. m_Record holds the row being
// built, and m_sSignature the last signature looked up.
const char* const kNumberOutsideAuditFile =
    "_sSigned_documents_need_a_series_ID_without_blanks_or_slashes_and_a_number_of_digits";

namespace {

// Room of dsg_sign: a longer signature is refused, never cut (it would no longer verify).
constexpr size_t kSignatureWidth = 200;

std::string WithoutLeadingBlanks(const char* text) { return TrimLeft(text ? text : ""); }

// Puts a text into a column exactly as given. Series and number columns are otherwise right-aligned
// when set; the signature keeps the header's texts as stored there, which the duplicate-number check
// compares with the next header's texts.
bool PutExactText(CKelmTable& table, const char* name, const char* text)
{
    // An unknown column or a text the column cannot convert makes this fail, which in turn stops
    // the saving of the signature.
    CCol* col = table.GetCol(name);
    if (!col || !col->ConvertColumnValue(text))
        return false;
    // The value went in through the conversion and not through the usual setter, so the column is
    // marked as changed by hand.
    col->SetModified(true);
    return true;
}

// The columns of the table and the members of dsg_stru that carry them.
constexpr recbind::Column<dsg_stru> kSignatureColumns[] = {
    recbind::Col<&dsg_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Required().Index(ixUnique | 1),
    recbind::Col<&dsg_stru::dsg_dhd>("dsg_dhd", ftHidden, fdtLong, 0, nullptr, dfExplicit | dfView | dfList).Required().Index(ixUnique | 2),
    recbind::Col<&dsg_stru::dsg_dt>("dsg_dt", ftDate, fdtDate, 0, "_sDate", dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_year>("dsg_year", ftSmallInt, fdtShort, 0, "_sYear", dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_dtc>("dsg_dtc", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_typcod>("dsg_typcod", ftHidden, fdtChar, 2, "_sType_Code", dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_ser>("dsg_ser", ftText, fdtChar, 4, "_sDocument", dfExplicit | dfView | dfList).Required().Index(3),
    recbind::Col<&dsg_stru::dsg_sqno>("dsg_sqno", ftText, fdtChar, 15, "_sSeq_Number", dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_tot>("dsg_tot", ftAmount, fdtMoney, 0, "_sTotal_Amount", dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_sign>("dsg_sign", ftText, fdtChar, 200, "_sDigital_Signature", dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_kver>("dsg_kver", ftSmallInt, fdtShort, 0, nullptr, dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_prev_dhd>("dsg_prev_dhd", ftHidden, fdtLong, 0, nullptr, dfExplicit | dfView | dfList).Required(),
    recbind::Col<&dsg_stru::dsg_idbatch>("dsg_idbatch", ftInteger, fdtLong, 0, "_sValidation_Batch", kDispFlagsDefaultList).Required(),
    recbind::Col<&dsg_stru::dsg_dtbatch>("dsg_dtbatch", ftDateTime, fdtDateTime, 0, "_sValidation_Batch", kDispFlagsDefaultList).Required(),
    recbind::Col<&dsg_stru::dsg_idcode>("dsg_idcode", ftText, fdtChar, (15u << 16) | 200u, "_sTA_Identification_Code", kDispFlagsDefault).Required(),
    recbind::Col<&dsg_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dsg_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
};

}  // namespace

CDocSignature::CDocSignature(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dsg", letter)
{
    recbind::Declare<dsg_stru>(*this, kSignatureColumns);

    docfields::Zero(m_Record);
    // Zero clears the whole record, so this must come after it. GenerateSignatureAndStoreIt clears
    // the record again and repeats the assignment.
    m_Record.dsg_kver = 1;
}

// Reading, writing and the constructor's declaration all walk kSignatureColumns, so a column added
// there reaches all three.
void CDocSignature::GetData(dsg_stru& record) { recbind::Read<dsg_stru>(*this, kSignatureColumns, record); }

bool CDocSignature::SetData(const dsg_stru& record) { return recbind::Write<dsg_stru>(*this, kSignatureColumns, record); }

// ---- The chain -------------------------------------------------------------------------------------------

const char* CDocSignature::GetSignature(unsigned long previousDocument)
{
    // Cleared first, so that a document number of 0, a missing row and a failed load all give an
    // empty text. The returned pointer refers to this member and holds only until the next call
    // changes it.
    m_sSignature.clear();
    if (previousDocument == 0)
        return m_sSignature.c_str();
    // Called for its effect on the letter, not for its result, so it must run before GetLetter()
    // is handed to the lookup object.
    TableName();   // the letter of the module when the object has none
    CMyDB db;
    // A second object does the lookup because m_Record of this one is already partly filled when
    // the signing gets here.
    CDocSignature previous(nullptr, GetLetter());
    // On the table's own connection the lookup also sees a previous signature that was written in
    // a transaction still open there; a separate connection normally would not.
    if (m_bChainOnTableConnection && GetDatabase())
        previous.SetDatabase(*GetDatabase());
    else
        previous.SetDatabase(db);
    if (previous.RSDeclare(__FILE__, __LINE__)) {
        previous.SetFilterN("dsg_dhd", previousDocument);
        if (previous.RowLoad(0UL))
            m_sSignature = previous.GetStr("dsg_sign");
    }
    return m_sSignature.c_str();
}

// Joins five parts with semicolons: document date, creation date and time, number, total and
// previous signature. A creation time of 9:07:02 is written T09:07:02, and a total of 100 as
// 100.00. Without a previous signature the text ends in a semicolon. Signatures cover these exact
// bytes, so a change of order, separator or padding means that stored signatures no longer match a
// rebuilt message.
std::string CDocSignature::SignedMessage(const dhd_stru& header, const CDecimal& total,
                                        const char* previousSignature)
{
    std::string date = header.dhd_dt.GetY4MD();
    std::string created = header.dt_created.GetY4MD();
    char clock[16];
    snprintf(clock, sizeof clock, "T%02d:%02d:%02d", header.dt_created.GetHour(), header.dt_created.GetMinute(),
             header.dt_created.GetSecond());
    return date + ";" + created + clock + ";" + SignedNumber(header.dhd_typcod, header.dhd_ser, header.dhd_sqno) +
           ";" + total.ToString(2) + ";" + (previousSignature ? previousSignature : "");
}

bool CDocSignature::SignedTotal(const dhd_stru& header, CDecimal& total)
{
    const char* currency = *header.dhd_cur ? header.dhd_cur : GetDefaultCurrency();
    CDecimal converted;
    // The amount is the total plus dhd_irsnet less dhd_tot_prov: 100.00, 5.00 and 20.00 give 85.00
    // before conversion. The document date is passed along for the conversion. On failure the
    // caller's total stays as it was.
    if (!MoneyConvert(&converted, currency, header.dhd_tot + header.dhd_irsnet - header.dhd_tot_prov, "",
                      header.dhd_dt, nullptr))
        return false;
    // Two places match the ToString(2) in SignedMessage, so the amount stored in dsg_tot and the
    // amount in the signed text agree.
    total = converted.ToPrecision(2);
    return true;
}

// Type "FT", series "A" and number "   12" give "FT A/12". Only the number loses its leading
// blanks; blanks in the series stay and make FitsAuditFile refuse the result. Null pointers count
// as empty texts.
std::string CDocSignature::SignedNumber(const char* typcod, const char* series, const char* number)
{
    return std::string(typcod ? typcod : "") + " " + (series ? series : "") + "/" + WithoutLeadingBlanks(number);
}

bool CDocSignature::FitsAuditFile(const std::string& signedNumber)
{
    // The schema's own pattern; a '^' after the first place of a class is that character in both.
    static const std::regex pattern("[^ ]+ [^/^ ]+/[0-9]+");
    // The whole text has to match, not just a part: "FT A/12" passes, while "FT A B/12", "FT A/"
    // and "FT A/12B" do not. An empty type or series fails as well, since each place needs at
    // least one character.
    return std::regex_match(signedNumber, pattern);
}

std::string CDocSignature::Fingerprint(const std::string& signature)
{
    // The last character taken is at index 30, so 31 is the shortest usable length. Anything
    // shorter gives an empty fingerprint.
    if (signature.size() < 31)
        return "";
    return {signature[0], signature[10], signature[20], signature[30]};
}

// ---- Signing ------------------------------------------------------------------------------------------------

bool CDocSignature::CheckNotSignedYet(const dhd_stru& header, std::string& error)
{
    // Without a connection nothing can be checked, so the signing is refused instead of going on
    // unchecked.
    CMyDB* db = GetDatabase();
    if (!db) {
        error = "Signature-store failed";
        return false;
    }
    std::string typcod = db->EscapeSQLString(header.dhd_typcod);
    std::string series = db->EscapeSQLString(header.dhd_ser);
    std::string number = db->EscapeSQLString(header.dhd_sqno);
    const int year = header.dhd_dt.GetYear();

    // The same number of the same type and series in the same year.
    if (!db->Open("SELECT dsg_dhd FROM %s WHERE dsg_typcod='%s' AND dsg_ser='%s' AND dsg_sqno='%s' AND dsg_year=%d",
                  TableName(), typcod.c_str(), series.c_str(), number.c_str(), year)) {
        // Unlike the second query below, a failure here stops the signing, because a duplicate
        // could not be ruled out.
        error = "Duplicate-number check failed";
        return false;
    }
    if (db->Fetch()) {
        long signedHeader = std::atol(db->GetColValue(1));
        db->Close();
        error = std::string(qvString2(nullptr, "_sThis_number_is_already_signed")) + " (dhd#" +
                std::to_string(signedHeader) + ")";
        return false;
    }
    // The same connection object runs the next query, so this result is closed first.
    db->Close();

    // The same header; a failed query does not stop the signing.
    if (db->Open("SELECT dsg_dhd FROM %s WHERE dsg_dhd=%ld", TableName(), static_cast<long>(header.rfi))) {
        bool found = db->Fetch();
        db->Close();
        if (found) {
            error = std::string(qvString2(nullptr, "_sThis_record_is_already_signed")) + " (dhd#" +
                    std::to_string(static_cast<long>(header.rfi)) + ")";
            return false;
        }
    }
    return true;
}

bool CDocSignature::GenerateSignatureAndStoreIt(dhd_stru& header, unsigned long previousDocument, std::string& error)
{
    error.clear();
    const std::string number = SignedNumber(header.dhd_typcod, header.dhd_ser, header.dhd_sqno);
    // The checks of number, duplicates and conversion all come before m_Record is touched, so a
    // refusal leaves both the record and the header unchanged.
    if (!FitsAuditFile(number)) {
        error = std::string(qvString2(nullptr, kNumberOutsideAuditFile)) + ": " + number;
        return false;
    }
    if (!CheckNotSignedYet(header, error)) {
        // CheckNotSignedYet has already set the reason; this only adds the document, for instance
        // " (A12/FT)".
        error += std::string(" (") + header.dhd_ser + header.dhd_sqno + "/" + header.dhd_typcod + ")";
        return false;
    }
    CDecimal total;
    if (!SignedTotal(header, total)) {
        error = std::string(qvString2(nullptr, "_sNo_Conversion_Rate")) + ": " + header.dhd_cur + " " +
                header.dhd_dt.GetY4MD();
        return false;
    }

    // The object may be used for several documents, so values left from an earlier signing are
    // cleared first.
    docfields::Zero(m_Record);
    m_Record.rfi = 0;
    m_Record.dsg_dhd = static_cast<long>(header.rfi);
    m_Record.dsg_dt = header.dhd_dt;
    m_Record.dsg_year = static_cast<short>(header.dhd_dt.GetYear());
    m_Record.dsg_dtc = header.dt_created;
    std::snprintf(m_Record.dsg_typcod, sizeof m_Record.dsg_typcod, "%s", header.dhd_typcod);
    std::snprintf(m_Record.dsg_ser, sizeof m_Record.dsg_ser, "%s", header.dhd_ser);
    std::snprintf(m_Record.dsg_sqno, sizeof m_Record.dsg_sqno, "%s", header.dhd_sqno);
    m_Record.dsg_tot = total;
    // A value of 0 marks a document without a predecessor; GetSignature then returns an empty text
    // for the message.
    m_Record.dsg_prev_dhd = static_cast<long>(previousDocument);
    m_Record.dsg_idbatch = 0;
    m_Record.dsg_kver = 1;

    std::string previousSignature = GetSignature(previousDocument);
    std::string message = SignedMessage(header, total, previousSignature.c_str());

    std::vector<unsigned char> signature;
    if (!SignIt(message, signature)) {
        error = "SignIt failed";
        return false;
    }
    if (signature.empty()) {
        error = "Invalid SignIt length";
        return false;
    }
    std::string encoded;
    // B64Encode returns the length of the text, so 0 means that nothing was encoded.
    if (B64Encode(signature.data(), signature.size(), encoded) == 0) {
        error = "B64Econde failed";
        return false;
    }
    // Base64 makes 4 characters out of 3 bytes, and an RSA signature is as long as its key. A
    // 1024-bit key gives 128 bytes and 172 characters, which fit; a 2048-bit key gives 256 bytes
    // and 344 characters, which are refused.
    if (encoded.size() > kSignatureWidth) {
        error = "Signature longer than " + std::to_string(kSignatureWidth) + " characters (" +
                std::to_string(encoded.size()) + "): the signing key is too large";
        return false;
    }
    std::snprintf(m_Record.dsg_sign, sizeof m_Record.dsg_sign, "%s", encoded.c_str());

    // The order matters: RowAdd starts the new row, SetData fills every column, and PutExactText
    // then replaces series and number, which SetData may have aligned. Placed before SetData, the
    // exact texts would be overwritten. The first step that fails skips the rest, including
    // RowSave.
    if (!RowAdd() || !SetData(m_Record) || !PutExactText(*this, "dsg_ser", m_Record.dsg_ser) ||
        !PutExactText(*this, "dsg_sqno", m_Record.dsg_sqno) || !RowSave()) {
        error = "Signature-store failed";
        return false;
    }
    std::string fingerprint = Fingerprint(encoded);
    // The header changes only once the signature row is saved. This sets the member in the
    // caller's structure; storing the header is left to the caller.
    std::snprintf(header.dhd_fprint, sizeof header.dhd_fprint, "%s", fingerprint.c_str());
    return true;
}

