// The footer text of a printed document: the signature's fingerprint with the program's certificate
// number, the program identification, the "not an invoice" and training notices, and the document id.

#include "dochead.h"

#include "company.h"
#include "dbcolumns.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <string>

namespace {

// Composes the footer line of a printed document from the header row, the system settings and the
// company name. GetSignature first builds the certified part, which stays empty for an unsigned
// document, and then chooses the wording by entity letter. Customer documents get notices that
// depend on the type and the company, while the others carry the "not an invoice" text in every
// case. A setting that is absent counts as empty text.
const char* Setting(const char* name)
{
    const char* value = GetSysConfig(name);
    return value ? value : "";
}

// Read once: the text does not change while the process runs.
const std::string& ProgramIdText()
{
    static const std::string text = Setting("KELM_PROGRAM_ID_TEXT");
    return text;
}

// Returned by value because, when no company is loaded, the name comes from a local object that
// ends with this function.
std::string CompanyName()
{
    if (CSysCompany* company = GetCompany())
        return company->GetCompanyName();
    CSysCompany company;
    return company.GetCompanyName();
}

bool IsTrainingCompany(const std::string& name)
{
    return strstr_no_case(name.c_str(), "DEMO") || strstr_no_case(name.c_str(), "TEST");
}

}  // namespace

const char* CDocHead::GetSignature()
{
    // The result points into this static string, so the next call, on whichever document, replaces
    // it.
    static std::string footer;
    const std::string typcod = GetStr("dhd_typcod");
    const std::string fingerprint = GetStr("dhd_fprint");

    std::string certified;
    if (IsDocSigned(typcod.c_str()) && !fingerprint.empty()) {
        CMyDB* db = GetDatabase();
        std::string escaped = db ? db->EscapeSQLString(typcod) : std::string();
        std::string title = SelectString("SELECT dty_title FROM doc_types WHERE dty_typcod='%s'", escaped.c_str());
        certified = title + " - " + fingerprint + " - " + Text("_sProcessed_by_Certified_Program_No") + " " +
                    Setting("KELM_CERT_NUMBER") + "/AT ";
    }

    // Called for its side effect: it gives the object its entity letter, which the next line
    // reads.
    TableName();
    const char letter = static_cast<char>(GetLetter() != etNone ? GetLetter() : GetEntType());
    if (letter == 'c') {
        const std::string company = CompanyName();
        if (certified.empty()) {
            footer = company + " - " + Text("_sproduced_by_computer");
            // This short footer leaves out the program text, the notices and the document id.
            return footer.c_str();
        }
        footer = certified + ProgramIdText();
        if (InvoiceMessageCode(typcod.empty() ? '\0' : typcod[0]) != 1)
            footer += std::string(" (") + Text("_sNot_valid_as_an_Invoice") + ")";
        if (IsTrainingCompany(company))
            footer += std::string(" - ") + Text("_sDocument_for_training_purposes_only");
    } else {
        footer = certified + ProgramIdText() + " - " + Text("_sproduced_by_computer") + " (" +
                 Text("_sNot_valid_as_an_Invoice") + ")";
    }
    // The type code is lowered and the number loses its leading blanks: "Fc", series "A" and "
    // 12" end as "fc A/12".
    footer += std::string(" ") + Text("_sDocument_ID") + ": " + ToLower(typcod) + " " + GetStr("dhd_ser") + "/" + TrimLeft(GetStr("dhd_sqno"));
    return footer.c_str();
}
