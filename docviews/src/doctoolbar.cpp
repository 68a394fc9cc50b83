// The document toolbar: the print choices, the print control, the password box and Back.
#include "doctoolbar.h"

#include "dockinds.h"
#include "docvalidation.h"

#include "company.h"
#include "controls.h"
#include "formfield.h"
#include "kelmtable.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr int kUserLogo = 9;           // ser_p_logo: the user chooses
constexpr int kCompanyModel = 99;      // ser_p_model: the company chooses
constexpr short kUserLines = 999;      // ser_p_lines: the user chooses

// The lists of CDocumentSeries::AddPrintOptions.
enum PrintOptionGroup { groupLanguages = 0, groupLayouts = 1, groupLogos = 2, groupLinesPerPage = 4 };

// The print choices in the order of the toolbar's lists.
struct PrintChoice {
    const char* name;        // form field and profile value
    const char* labelKey;
    const char* titleKey;    // of the drop-down
    bool company;            // kept in the company profile, else the user's
};
const PrintChoice kPrintChoices[] = {
    {"prtopt", "_sLogo", "_sLogo", false},
    {"prtsel", "_sLayout", "_sLayout", true},
    {"prtlang", "_sLanguage", "_sLanguage", false},
    {"prtlin", "_sLines/Page", "_sLines/Page", false},
    {"hideprice", "_sPrint_Prices", "_sHide", false},
};
static_assert(std::size(kPrintChoices) == CDocToolbar::kChoiceLists);

std::string EntityText(EntTypeEnum type)
{
    return type == etNone ? std::string() : std::string(1, static_cast<char>(type));
}

CQuorinSession& ProfileOf(const PrintChoice& choice)
{
    return choice.company ? static_cast<CQuorinSession&>(CompanyProfile) : UserProfile;
}

// A posted choice outside its list is refused, so the profile never holds a value the print would
// have to guess at.
void TakePostedChoice(const PrintChoice& choice, const COptions& options)
{
    std::string value;
    if (!PresentInCGI(choice.name) || !GetCGIString(choice.name, value))
        return;
    if (!options.LookupKeyUnsafe(value.c_str())) {
        TrackError(errInvalidInput, "%s: %s %s", Text("_sInvalid_input"), Text(choice.labelKey), value.c_str());
        return;
    }
    ProfileOf(choice).Set(choice.name, value.c_str());
}

// A label and a drop-down that posts the page when changed. The list shows the stored choice, not
// the posted one: a refused post must not look taken.
void DrawChoice(const PrintChoice& choice, COptions& options)
{
    DivBegin("tbopt1");
    LabelBegin(choice.name);
    EscapeHTML(Text(choice.labelKey));
    LabelEnd();
    CFormField list(ftDropDown, 0, choice.name, choice.titleKey, fdtChar, &options, 8, 1,
                    dfExplicit | dfEdit | dfSubmitOnChange);
    list.SetEnable(true);
    list.DrawControl();
    DivEnd();
}

}  // namespace

CDocToolbar::CDocToolbar(const ser_stru& series, CPrintableDocument& document)
    : CProtoToolbar(EntityText(document.GetEntType()).c_str()), m_Series(series), m_Document(document)
{
    CAppStatus::AddClientScript("doctoolbar.js");
    // A list is filled only for a posted choice or when drawn: most pages that make the toolbar show
    // none of them, and the languages' names are read from the database.
    for (size_t i = 0; i < kChoiceLists; ++i)
        if (PresentInCGI(kPrintChoices[i].name))
            TakePostedChoice(kPrintChoices[i], List(i));
}

COptions& CDocToolbar::List(size_t i)
{
    if (m_bFilled[i])
        return m_Lists[i];
    m_bFilled[i] = true;
    const char* typcod = m_Series.ser_typcod;
    const PrintOptionGroup groups[] = {groupLogos, groupLayouts, groupLanguages, groupLinesPerPage};
    if (i < std::size(groups)) {
        CDocumentSeries::AddPrintOptions(typcod, groups[i], m_Lists[i]);
    } else {
        m_Lists[i].Add("0", "_sNormal");
        m_Lists[i].Add("2", "_sNo_Prices");
        m_Lists[i].Add("1", "_sNo_Discts");
    }
    return m_Lists[i];
}

COptions& CDocToolbar::ListWithChoice(size_t i)
{
    // Without a stored choice the lists show what a print would use (26 lines: A4).
    const char* const fallbacks[] = {"1", "0", GetDocLangID(), "26", "0"};
    COptions& list = List(i);
    const char* stored = ProfileOf(kPrintChoices[i]).Get(kPrintChoices[i].name);
    list.m_sSelected = list.LookupKeyUnsafe(stored) ? stored : fallbacks[i];
    return list;
}

void CDocToolbar::AddBack()
{
    DrawControl("_sBack", "back.png");
}

void CDocToolbar::AddPassword()
{
    AddText("doc_pw");
}

void CDocToolbar::AddPrintOptions()
{
    const char* typcod = m_Series.ser_typcod;
    if (std::atoi(m_Series.ser_p_logo) == kUserLogo)
        AddText("prtopt");
    if (!DocUsesDefaultLayout(typcod) && std::atoi(m_Series.ser_p_model) == kCompanyModel) {
        const CSysCompany* company = GetCompany();
        if (!*m_Series.ser_print || (company && company->IsBookStoreIndustry()))
            AddText("prtsel");
    }
    if (std::strcmp(m_Series.ser_p_lang, ".") == 0)
        AddText("prtlang");
    if (m_Series.ser_p_lines == kUserLines)
        AddText("prtlin");
    if (MayHidePrices(typcod))
        AddText("hideprice");
}

void CDocToolbar::AddPrintControl(const char* extraQuery, bool withPDF)
{
    if (m_Document.CheckPrintFile()) {
        CAppStatus::AddClientScript("print.js");   // DocPrint, DocPDF
        AddPrintControlCalling("DocPrint", "DocPDF", extraQuery, withPDF);
        return;
    }
    // The translated name of the missing file may hold quotes of either kind.
    const std::string warning = std::string("Please check: ") + Text("_sPrint_Template_File");
    const std::string script = "qvAlert(&quot;" + ScriptStringInAttribute(warning.c_str()) + "&quot;); return false";
    AddControlHandled("_aWarning", "warn-info.png", "onclick", nullptr, nullptr, script.c_str());
}

void CDocToolbar::OnDrawCustomItem(const char* name)
{
    if (std::strcmp(name, "doc_pw") == 0) {
        DivBegin("DocPW");
        LabelBegin("doc_pw");
        EscapeHTML(Text("_sPassword"));
        LabelEnd();
        // Whoever saves types the password each time: neither the page nor the browser fills it in.
        cgiInput(ftPassword, "InpEd", "doc_pw", "doc_pw", true, 0, 8, 20, "",
                 " onkeypress=\"return oc_doc_pw(this,event)\" autocomplete=\"new-password\"", nullptr);
        DivEnd();
        return;
    }
    for (size_t i = 0; i < kChoiceLists; ++i)
        if (std::strcmp(name, kPrintChoices[i].name) == 0)
            DrawChoice(kPrintChoices[i], ListWithChoice(i));
}

std::string SaveClickCode(const char* typcod)
{
    const bool asksPaymentType = DocPayment(typcod) || DocCashSale(typcod);
    const std::string confirmation = IsDocSigned(typcod) ? ScriptStringInAttribute(Text("_sSave_the_final_document"))
                                                         : std::string();
    return "return ChkPayType('" + ScriptStringInAttribute(Text("_sPlease_specify_payment_type")) + "','" +
           confirmation + "'," + (asksPaymentType ? "0" : "1") + ")";
}
