// The company configuration page of the administration.
#include "companyconfig.h"

#include "printheader.h"

#include "controls.h"
#include "formfield.h"
#include "basicapp.h"
#include "company.h"
#include "pdfoutput.h"

#include "params.h"
#include "taxes.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sys/stat.h>

namespace {

// Counted without the closing NUL: the buffers and the fields of the two list texts are one
// character larger.
constexpr size_t kListTextLength = 16383;
// The names under which the two drop-down lists are stored; loading and saving must use the same
// ones.
constexpr const char* kTermsList = "Customer Terms";
constexpr const char* kGeoList = "Customer Geo";

// The columns SaveCompanyConfig copies from the page's record to the stored one; a new column of
// the page has to be added here to be copied. The protected columns are in the list too, which is
// why the save puts their old values back after the copy.
const char* const kSavedColumns[] = {
    "cmp_name",          "cmp_email",         "cmp_www",         "cmp_phone",       "cmp_fax",
    "cmp_s_salestax",    "cmp_s_taxid",       "cmp_s_taxid_dup", "cmp_s_tax_occ",   "cmp_s_irstax",
    "cmp_s_neg_stock",   "cmp_s_neg_orders",  "cmp_pagesize",    "cmp_logo",        "cmp_pagesize_doc",
    "cmp_legal",         "cmp_legal2",        "cmp_page_top",    "cmp_page_left",   "cmp_page_bottom",
    "cmp_page_right",    "cmp_fontsize",      "cmp_fontsize_doc", "cmp_s_c_dsc2",   "cmp_s_s_dsc2",
    "cmp_s_sec_warn",    "cmp_s_hide_mrg",    "cmp_s_min_margin", "cmp_s_fixed_up", "cmp_s_tax2",
    "cmp_s_tax3",        "cmp_dft_tax3",      "cmp_s_unique_sn", "cmp_s_industry",  "cmp_country",
    "cmp_state",         "cmp_adr_1",         "cmp_adr_2",       "cmp_adr_3",       "cmp_taxid",
    "cmp_s_cv_curr",     "cmp_s_docpw",       "cmp_s_srchfam",   "cmp_s_c_options", "cmp_s_c_opt1",
    "cmp_s_c_opt2",      "cmp_s_doc_no_edit", "cmp_s_doc_no_date", "cmp_s_doc_change", "cmp_s_nomen",
    "cmp_obs",           "cmp_tax_region",    "cmp_regid",       "cmp_regno",       "cmp_eaccode",
    "cmp_capital",       "cmp_edi_id",
};
// Stops the build when a column is added or dropped without a change to this count.
static_assert(sizeof kSavedColumns / sizeof kSavedColumns[0] == 57);

// Set when the database is created; never taken from a post of this page.
const char* const kProtectedColumns[] = {"cmp_name", "cmp_taxid", "cmp_country"};
// These are checked as posted by CheckLayoutValues and then stored without blanks by
// StoreMarginsWithoutBlanks.
const char* const kMarginColumns[] = {"cmp_page_top", "cmp_page_left", "cmp_page_bottom", "cmp_page_right"};
// Checked like the margins, but as plain numbers without a unit.
const char* const kFontColumns[] = {"cmp_fontsize", "cmp_fontsize_doc"};
// A template line that holds one of these marks is left out of the page by ScanInput.
const char* const kSectionMarks[] = {"<!--Fiscal.WorksOfArt-->", "<!--Industry.Options-->", "<!--EDI.Influe-->"};

// The parameters stored as they stand, each the value of the own field of the same name.
const char* const kPlainParameters[] = {"cmp_date_fmt", "cmp_num_fmt", "cmp_s_temp_ent", "cmp_s_terms_c",
                                        "cmp_s_geo_c",  "cmp_timeout"};

bool Is(const char* name, const char* value) { return std::strcmp(name, value) == 0; }
bool Begins(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

std::string Parameter(const char* name)
{
    std::string value;
    CParams::Restore(name, value);
    return value;
}

// A margin reaches the PDF converter's argument line: a number with an optional unit, or nothing.
bool ValidMargin(const std::string& text)
{
    // The whole text must match: "12,5 mm" and "20" pass, while "-5", "10 px" and a text of blanks
    // only do not. The expression is static because building it is costly and it never changes.
    static const std::regex margin(R"(\s*[0-9]+([.,][0-9]+)?\s*(mm|cm|in|pt)?\s*)");
    return text.empty() || std::regex_match(text, margin);
}

bool ValidFontSize(const std::string& text)
{
    // "10.5" and "10,5" pass, "10pt" does not. The "%.3f" text that RenderVar puts in for an empty
    // size, such as "10.000", passes as well when it is posted back.
    static const std::regex size(R"(\s*[0-9]+([.,][0-9]+)?\s*)");
    return text.empty() || std::regex_match(text, size);
}

// The non-empty lines of a text as list entries (key and label the line).
void AddLines(const char* text, COptions& options)
{
    std::string line;
    // Ends one line: blanks and the carriage return of a posted line break are cut from its end,
    // blanks from its start, and what is left becomes an entry. "  Net 30 \r\n\n" gives the single
    // entry "Net 30", as the empty line adds nothing.
    auto flush = [&]() {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos)
            options.Add(line.substr(start), line.substr(start));
        line.clear();
    };
    for (const char* at = text; *at; ++at) {
        if (*at == '\n')
            flush();
        else
            line += *at;
    }
    // The last line usually has no line break after it and would be lost without this call.
    flush();
}

// The distinct values of a customer column, added to the list.
bool AddCustomerValues(const char* column, COptions& options)
{
    CMyDB db;   // a connection of its own
    // Without the customer table there is nothing to add, which counts as success so that the save
    // does not fail for it.
    if (!db.TableExists("ent_c_ent"))
        return true;
    // The column name goes into the statement as SQL text four times, so it must come from the
    // program's own constants, as in SaveCompanyConfig, and not from a request.
    if (!db.Open("SELECT DISTINCT %s FROM ent_c_ent WHERE %s IS NOT NULL AND %s<>'' ORDER BY %s", column, column,
                 column, column))
        return false;
    while (db.Fetch())
        options.Add(std::string(db.GetColValue(1)), std::string(db.GetColValue(1)));
    db.Close();
    return true;
}

// The stored list as text, entries joined by line breaks (at most the text area's length).
std::string ListText(CSysDropdowns& dropdowns, const char* listId)
{
    COptions entries;
    std::string text;
    // A list that cannot be loaded shows as an empty text.
    if (!dropdowns.loadDropdownData(listId, entries))
        return text;
    // The text has one entry per line, the form AddLines reads back. Entries with an empty key are
    // left out, since they would only make blank lines.
    for (OptionEntry* entry : entries.GetValues()) {
        if (entry->first.empty())
            continue;
        if (!text.empty())
            text += "\n";
        text += entry->first;
    }
    if (text.size() > kListTextLength)
        text.resize(kListTextLength);
    return text;
}

// Overwrites the text in place and cuts it to the buffer. AddOwnFields handed the address of this
// buffer to the form field, so the vector must not be resized or replaced. It must not be empty
// either, or the size less one would wrap round.
void CopyText(std::vector<char>& buffer, const std::string& text)
{
    const size_t length = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), length);
    buffer[length] = '\0';
}

// Only the first character is written; the second stays as the end of the string. A value that is
// not a number, such as "on", gives '0'.
void SetFlag(char (&flag)[2], const std::string& value) { flag[0] = std::atol(value.c_str()) != 0 ? '1' : '0'; }

// The first of the files prefix + database id + "." + extension in the images directory.
std::string ExistingImage(const char* prefix, std::initializer_list<const char*> extensions)
{
    // The order of the extensions decides: with both a gif and a jpg present, the one named first
    // is taken.
    for (const char* extension : extensions) {
        const std::string name = std::string(prefix) + GetDBID() + "." + extension;
        struct stat info;
        if (stat(DirPath(dirImages, name.c_str()), &info) == 0)
            return name;
    }
    return "";
}

// A field name a client script may focus: letters, digits and "_" only.
bool PlainFieldName(const std::string& name)
{
    if (name.empty() || name.size() > 63)
        return false;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have for bytes above 127.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

}  // namespace

// The two text buffers get their full size here, before AddOwnFields passes their addresses to the
// form. The request's "dbinit" sets the setup mode, which SaveCompanyConfig later reads through
// Setup to build its second record in the same way.
CCompanyConfigForm::CCompanyConfigForm(const char* templateName)
    : m_bSetup(GetCGILong("dbinit") != 0), m_Company(m_bSetup), m_Currency(nullptr), m_Exchange(nullptr),
      m_Users(nullptr), m_Dropdowns(nullptr), m_Terms(kListTextLength + 1, '\0'), m_Geo(kListTextLength + 1, '\0')
{
    m_sFileName = DirPath((std::string("www/includes/") + (templateName ? templateName : "")).c_str());
    m_Company.SetMode(modeAdd, true);
    // The page shows these columns read-only. That alone does not stop a post from naming them, so
    // SaveCompanyConfig restores their stored values as well.
    for (const char* name : kProtectedColumns)
        m_Company.SetReadonly(name, true);
    m_Company.SetRequired("cmp_adr_1", false);
    m_Company.SetRequired("cmp_adr_3", false);
    // The attributes already set are read first and extended, as setting the new one alone would
    // drop them. DrawOwnField reads this same string, so the own fields drawn with the common
    // attributes get the change handler too.
    CQuorinForm& fields = m_Company.FormCGI();
    std::string attributes = fields.GetFieldArgs();
    attributes += " onchange=\"return CheckBaseCur()\"";
    fields.SetFieldArgs(attributes.c_str());
    // The page shows the currency form but stores none of it: nothing there may hold the save up.
    for (CCol& column : m_Currency.GetCols())
        m_Currency.SetRequired(column.GetName(), false);
    // The position matters as well as the key: the template's doc_print1 to doc_print3 draw the
    // options 0 to 2 of this control.
    for (const char* key : {"1", "2", "3"})
        m_DocOption.Options().Add(key, key);
    FillOptions();
    AddOwnFields();
}

CCompanyConfigForm::~CCompanyConfigForm() = default;

void CCompanyConfigForm::FillOptions()
{
    // The key holds the decimal sign first and the thousands sign second: ",." stands for 1.930,50
    // and ".," for 1,930.50.
    m_NumberFormats.Add(",.", "1.930,50");
    m_NumberFormats.Add(".,", "1,930.50");
    m_DateFormats.Add("yyyy-mm-dd", "2011-12-31");
    m_DateFormats.Add("mm-dd-yyyy", "12-31-2011");
    m_DateFormats.Add("dd/mm/yyyy", "31/12/2011");
    m_DateFormats.Add("dd-mm-yyyy", "31-12-2011");
}

// Binds the page's values that are not read from the company record's own form to members of this
// object. The fields get addresses of members, so reading the post into m_Own changes those
// members directly, and OwnValue can then read them without asking the form.
void CCompanyConfigForm::AddOwnFields()
{
    constexpr unsigned kFlags = 0x31000;
    m_Own.FormAddField2("cur_exchange", ftXRate, &m_Exchange_Rate, fdtXRate, 0, kFlags);
    m_Own.FormAddField2("default_tax", ftPercent, &m_DefaultTax, fdtPercent, 0, kFlags);
    m_Own.FormAddField2("irstax_dft", ftPercent, &m_IrsTax, fdtPercent, 0, kFlags);
    m_Own.FormAddField2("irs_stkexpt", ftCheckBox, m_IrsStockExempt, fdtChar, 2, kFlags);
    m_Own.FormAddField2("cmp_s_temp_ent", ftCheckBox, m_TempEntities, fdtChar, 2, kFlags);
    m_Own.FormAddField2("cmp_num_fmt", ftDropDown, &m_NumberFormats, fdtChar, 15, kFlags);
    m_Own.FormAddField2("cmp_date_fmt", ftDropDown, &m_DateFormats, fdtChar, 15, kFlags);
    m_Own.FormAddField2("cmp_timeout", ftInteger, &m_nTimeout, fdtLong, 0, kFlags);
    m_Own.FormAddField2("cmp_s_terms_c", ftCheckBox, m_TermsOn, fdtChar, 2, kFlags);
    // The size passed includes the closing NUL and must agree with the size of the buffer made in
    // the constructor.
    m_Own.FormAddField2("cmp_terms_c", ftTextArea, m_Terms.data(), fdtChar, kListTextLength + 1, kFlags);
    m_Own.FormAddField2("cmp_s_geo_c", ftCheckBox, m_GeoOn, fdtChar, 2, kFlags);
    m_Own.FormAddField2("cmp_geo_c", ftTextArea, m_Geo.data(), fdtChar, kListTextLength + 1, kFlags);
}

// Gives a value as the text that is stored as a parameter or split into list entries. Names with a
// branch of their own are read from the members; the exchange rate and the two percentages go
// through their form fields. An unknown name gives an empty text. A name handled here needs its
// counterpart in SetOwnValue.
std::string CCompanyConfigForm::OwnValue(const char* name)
{
    if (Is(name, "cmp_num_fmt"))
        return m_NumberFormats.m_sSelected;
    if (Is(name, "cmp_date_fmt"))
        return m_DateFormats.m_sSelected;
    if (Is(name, "cmp_timeout"))
        return std::to_string(m_nTimeout);
    if (Is(name, "cmp_terms_c"))
        return m_Terms.data();
    if (Is(name, "cmp_geo_c"))
        return m_Geo.data();
    // Whatever is not '1' counts as off, so a switch is stored as "1" or "0" and not as an empty
    // text.
    if (Is(name, "cmp_s_temp_ent"))
        return m_TempEntities[0] == '1' ? "1" : "0";
    if (Is(name, "cmp_s_terms_c"))
        return m_TermsOn[0] == '1' ? "1" : "0";
    if (Is(name, "cmp_s_geo_c"))
        return m_GeoOn[0] == '1' ? "1" : "0";
    if (Is(name, "irs_stkexpt"))
        return m_IrsStockExempt[0] == '1' ? "1" : "0";
    if (CFormField* field = m_Own.GetField(name))
        return field->GetString();
    return "";
}

// The reverse of OwnValue, used for stored parameters and for the lists after a save. Null is
// taken as an empty text, which clears a text, sets the timeout to 0 and turns a switch off. An
// unknown name changes nothing.
void CCompanyConfigForm::SetOwnValue(const char* name, const char* value)
{
    const std::string text = value ? value : "";
    if (Is(name, "cmp_num_fmt"))
        m_NumberFormats.m_sSelected = text;
    else if (Is(name, "cmp_date_fmt"))
        m_DateFormats.m_sSelected = text;
    else if (Is(name, "cmp_timeout"))
        m_nTimeout = std::atol(text.c_str());
    else if (Is(name, "cmp_terms_c"))
        CopyText(m_Terms, text);
    else if (Is(name, "cmp_geo_c"))
        CopyText(m_Geo, text);
    else if (Is(name, "cmp_s_temp_ent"))
        SetFlag(m_TempEntities, text);
    else if (Is(name, "cmp_s_terms_c"))
        SetFlag(m_TermsOn, text);
    else if (Is(name, "cmp_s_geo_c"))
        SetFlag(m_GeoOn, text);
    else if (Is(name, "irs_stkexpt"))
        SetFlag(m_IrsStockExempt, text);
    else if (CFormField* field = m_Own.GetField(name))
        field->SetString(text.c_str());
}

// Works on whole lines: a line with a mark never reaches the base class, so the fields named on it
// are not seen there either. The template must therefore keep such a section on the marked line.
void CCompanyConfigForm::ScanInput(const char* line)
{
    for (const char* mark : kSectionMarks)
        if (std::strstr(line, mark))
            return;
    CHtmlForm::ScanInput(line);
}

// Checks the request, not the record, and must run before m_Company takes the post. A refusal does
// not end the check: the other columns are still looked at, so one answer reports the wrong values
// together. SaveCompanyConfig asks for the result through LayoutValuesRefused and then stores
// nothing.
void CCompanyConfigForm::CheckLayoutValues()
{
    if (!FormDataSubmited())
        return;
    auto refuse = [this](const char* column, const std::string& text) {
        TrackError(errInvalidInput, "%s: %s (%s)", qvString2(nullptr, "_sInvalid_value"), column, text.c_str());
        m_bRefused = true;
    };
    // The posted text itself: a longer text would be cut to the column and might then pass.
    for (const char* column : kMarginColumns) {
        std::string posted;
        // A column that is missing from the post is not judged; an empty one passes, as it stands
        // for the default.
        if (GetCGIString(column, posted) && !ValidMargin(posted))
            refuse(column, posted);
    }
    for (const char* column : kFontColumns) {
        std::string posted;
        if (GetCGIString(column, posted) && !ValidFontSize(posted))
            refuse(column, posted);
    }
}

// "35 mm" is the converter's "35mm": a blank inside would break every PDF.
void CCompanyConfigForm::StoreMarginsWithoutBlanks()
{
    for (const char* column : kMarginColumns) {
        std::string margin = m_Company.GetStr(column);
        // Blanks inside the text go as well as those at its ends: " 12,5 mm " becomes "12,5mm".
        // The lambda takes an unsigned char because isspace is undefined for negative values.
        margin.erase(std::remove_if(margin.begin(), margin.end(),
                                    [](unsigned char c) { return std::isspace(c) != 0; }),
                     margin.end());
        m_Company.Set(column, margin.c_str());
    }
}

// Reads the post into the page's four parts and then carries out the two buttons that build a
// header or footer. One request can come here twice, from LoadCompanyConfig and again from
// EnableFormFields when the page is drawn.
void CCompanyConfigForm::GetFormData()
{
    if (FormDataSubmited()) {
        if (!m_bLayoutChecked)
            CheckLayoutValues();
        // Keeps the second call in a request from reporting the same wrong values again; the
        // refusal itself stays in m_bRefused.
        m_bLayoutChecked = true;
        m_Company.GetFormData();
        // Has to follow the reading of the post, which puts the margins back as they were typed,
        // on the second call too.
        StoreMarginsWithoutBlanks();
        m_Currency.GetFormData();
        m_DocOption.GetFormData();
        m_Own.GetFormData();
    }
    // Stands after the reading above, so the text is built from what was just typed and not from
    // the stored row.
    if (ButtonClicked("_aInitialize_for_Header") || ButtonClicked("_aInitialize_for_Footer")) {
        // The builders work on the company table, so the form's values are copied there first. The
        // form can have columns the table lacks, and those are skipped.
        CSysCompany& company = m_Company.GetCompanyTable();
        for (CCol& column : m_Company.GetCols())
            if (company.GetCol(column.GetName()))
                company.Set(column.GetName(), m_Company.GetStr(column.GetName()));
        std::string text;
        if (ButtonClicked("_aInitialize_for_Header")) {
            BuildCompanyHeaderHtml(text, company);
            m_Company.Set("cmp_legal", text.c_str());
        } else {
            BuildCompanyFooterText(company, text);
            m_Company.Set("cmp_legal2", text.c_str());
        }
    }
}

// Fills the page in layers: the stored parameters and lists first, then the stored row unless one
// is already loaded, then the post over them. The order is what lets typed values win over stored
// ones. When the row cannot be loaded, it returns before the fields are enabled.
void CCompanyConfigForm::EnableFormFields()
{
    for (const char* name : kPlainParameters)
        SetOwnValue(name, Parameter(name).c_str());
    SetOwnValue("cmp_terms_c", ListText(m_Dropdowns, kTermsList).c_str());
    SetOwnValue("cmp_geo_c", ListText(m_Dropdowns, kGeoList).c_str());
    // After a refused save the page shows what was typed, not the stored row.
    if (!m_Company.IsRowLoaded() && !m_Company.RowLoad(1ul))
        return;
    // Must come after the parameters and lists have been set, or those would overwrite what the
    // user typed.
    GetFormData();
    m_DefaultTax = GetDefaultTax();
    m_IrsTax = CDecimal(Parameter("cmp_irstax_dft").c_str());
    SetOwnValue("irs_stkexpt", Parameter("cmp_s_irsstkexpt").c_str());
    CAppStatus::AddToOnLoadAddIns("CheckBaseCur(null);");
    CHtmlForm::EnableFormFields();
    // The drop-downs' lists for the loaded row; read-only columns stay disabled.
    m_Company.LoadFieldOptions();
    m_Currency.EnableAllFields();
    m_Own.EnableField(nullptr, IsEditable());
}

// The array is a constant that lives as long as the program: the caller reads it and must not free
// it.
const char* const* CCompanyConfigForm::SavedColumns(int& count)
{
    count = static_cast<int>(sizeof kSavedColumns / sizeof kSavedColumns[0]);
    return kSavedColumns;
}

// False means only that the upload could not be saved; a column without a form field has nothing
// to store and gives true.
bool CCompanyConfigForm::StoreUploadedLogo(const char* column, const char* prefix)
{
    CCol* col = m_Company.GetCol(column);
    CFormField* field = col ? col->GetBoundField() : nullptr;
    if (!field)
        return true;
    if (!SaveLogoFile(*field, prefix))
        return false;
    // The file name is read from the variable "logoFile". While that is empty the column keeps its
    // value, so a post without a new picture does not clear the logo.
    if (*VarGet("logoFile"))
        m_Company.Set(column, VarGet("logoFile"));
    return true;
}

// The common attributes are those of the company form, so these fields look and react like its own
// ones. An unknown name draws nothing.
void CCompanyConfigForm::DrawOwnField(const char* name, bool withCommonAttributes)
{
    CFormField* field = m_Own.GetField(name);
    if (!field)
        return;
    const std::string attributes = withCommonAttributes ? m_Company.FormCGI().GetFieldArgs() : "";
    // Null instead of an empty text tells the field that there are no extra attributes.
    field->DrawData(attributes.empty() ? nullptr : attributes.c_str(), modeAdd);
}

// Chooses who draws a template variable. Queries and passes without output go straight to the base
// class; otherwise the table of handlers is asked first, then the names with a known beginning,
// and the base class takes the rest. The double dollar form asks for the label, the single one for
// the value.
bool CCompanyConfigForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (query || !DoOutput())
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    using Self = CCompanyConfigForm;
    // Being static, the table is built once and holds member pointers, not objects; Render gets
    // the page with each call. It is asked before the prefix tests below, which is what sends
    // "cur_exchange" to the page's own field and not to the currency form that takes the other
    // "cur_" names.
    static const CVarHandlers<Self> kVariables = {
        {"doc_preview", &Self::DrawPreviewButton},
        {"view_inv", &Self::DrawInvoicePreview},
        {"vwheader", &Self::DrawHeaderOrFooter},
        {"vwfooter", &Self::DrawHeaderOrFooter},
        // The page's own fields, not columns of the company record.
        {"cmp_s_temp_ent", &Self::DrawOwn},
        {"cmp_s_terms_c", &Self::DrawOwn},
        {"cmp_terms_c", &Self::DrawOwn},
        {"cmp_s_geo_c", &Self::DrawOwn},
        {"cmp_geo_c", &Self::DrawOwn},
        {"cmp_num_fmt", &Self::DrawOwn},
        {"cmp_date_fmt", &Self::DrawOwn},
        {"cmp_timeout", &Self::DrawOwn},
        {"cur_exchange", &Self::DrawOwn},
        {"default_tax", &Self::DrawOwn},
        {"irstax_dft", &Self::DrawOwn},
        {"irs_stkexpt", &Self::DrawOwn},
        {"base_cur", &Self::DrawBaseCurrency},
        {"cmp_cur", &Self::DrawCompanyCurrency},
        {"cmp_legal_preview", &Self::DrawLegalPreview},
        {"buttons", &Self::DrawButtons},
        {"cmp_taxid", &Self::DrawTaxIdLabel},
        {"cmp_s_salestax", &Self::DrawSalesTaxSwitch},
        {"msg", &Self::DrawFirstTimeMessage},
        {"cmp_logo_draw", &Self::DrawListingsLogo},
        {"cmp_logo_draw_doc", &Self::DrawDocumentLogo},
        {"opts_info", &Self::DrawOptionsHint},
    };
    bool drawn = false;
    // The return value says whether the table knows the name, while drawn carries the handler's
    // own answer, which can be false.
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    const bool label = doubleDollar;
    if (!label && Begins(name, "doc_print")) {
        // "doc_print2" gives n = 2 and draws option 1. A number outside 1 to 3, or none at all,
        // draws nothing but still counts as handled.
        const int n = std::atoi(name + std::strlen("doc_print"));
        if (n >= 1 && n <= 3)
            m_DocOption.DrawControlN(static_cast<unsigned>(n - 1));
        return true;
    }
    // "cur_exchange" does not get this far, as the table above has already handled it.
    if (Begins(name, "cur_")) {
        if (label)
            m_Currency.DrawFieldLabel(name);
        else
            m_Currency.DrawFieldData(name, true, false, nullptr);
        return true;
    }
    // Empty layout values are shown as the defaults in force.
    if (!label && Begins(name, "cmp_page_") && std::strlen(name) >= 10) {
        // The default goes into the page's record because the base class draws the field from
        // there; the database is not touched here.
        if (!*m_Company.GetStr(name)) {
            // "cmp_page_" has nine characters, so index 9 is the first letter of the side, and the
            // length test above makes sure it exists. 'b', 'l' and 'r' are looked for; any other
            // letter, such as the 't' of top, gives the top margin.
            const char side = name[9];
            const char* margin = side == 'b' ? GetBottomMargin() : side == 'l' ? GetLeftMargin()
                               : side == 'r' ? GetRightMargin() : GetTopMargin();
            m_Company.Set(name, margin);
        }
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    }
    if (!label && Begins(name, "cmp_fontsize")) {
        // An empty size and a stored zero are treated alike: both show the size in force, with
        // three decimals.
        if (m_Company.GetQty(name) == CDecimal(0)) {
            char size[32];
            std::snprintf(size, sizeof size, "%.3f", static_cast<double>(GetFontSize()));
            m_Company.Set(name, size);
        }
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    }
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

bool CCompanyConfigForm::DrawPreviewButton(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    DrawControl("_aPreview");
    return true;
}

bool CCompanyConfigForm::DrawInvoicePreview(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    char link[512];
    std::snprintf(link, sizeof link, "%s?app=/%d&wDoc=1&enttype=%c&doc_preview=%c", VarGet("menuMain"), 60, 'c',
                  'I');
    // The link stands in a script string inside an attribute. The attribute uses single quotes and
    // the string &quot;, so neither ends the other. The escaping turns each & of the link into
    // &amp;, which the browser undoes before the script runs.
    cgiout("<a href='#' onclick='qvWindow(&quot;%s&quot;)'>%s</a>", HtmlEscaped(link).c_str(),
           qvString2(nullptr, "_sPreview"));
    return true;
}

// The header or footer as the company's documents would show them with the values on the form.
bool CCompanyConfigForm::DrawHeaderOrFooter(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    // The same copy as in GetFormData: the company table has to hold the form's values before the
    // builders read it. Nothing is saved, so the preview can differ from the stored company.
    CSysCompany& company = m_Company.GetCompanyTable();
    for (CCol& column : m_Company.GetCols())
        if (company.GetCol(column.GetName()))
            company.Set(column.GetName(), m_Company.GetStr(column.GetName()));
    std::string text;
    if (Is(name, "vwheader"))
        BuildCompanyHeaderHtml(text, company);
    else
        BuildCompanyFooterText(company, text);
    cgiouts(text.c_str());
    return true;
}

// Draws the label or the control of a page field. True is returned for an unknown name too, which
// then leaves its place empty.
bool CCompanyConfigForm::DrawOwn(const char* name, bool doubleDollar, bool)
{
    if (doubleDollar) {
        if (CFormField* field = m_Own.GetField(name))
            field->DrawLabel();
    } else {
        // Only these four get the company form's attributes, and with them the call of
        // CheckBaseCur on a change; the others are drawn without extra attributes.
        const bool common = Is(name, "cur_exchange") || Is(name, "default_tax") || Is(name, "irstax_dft") ||
                            Is(name, "irs_stkexpt");
        DrawOwnField(name, common);
    }
    return true;
}

bool CCompanyConfigForm::DrawBaseCurrency(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    cgiouts(HtmlEscaped(GetDefaultCurrency()).c_str());
    return true;
}

bool CCompanyConfigForm::DrawCompanyCurrency(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    CCol* column = m_Company.GetCol("cmp_cur");
    // False reports the variable as not drawn when the record has no such column.
    if (!column)
        return false;
    m_Company.DrawFieldData("cmp_cur", true, false, nullptr);
    return true;
}

bool CCompanyConfigForm::DrawLegalPreview(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    cgiouts(m_Company.GetStr("cmp_legal"));
    return true;
}

bool CCompanyConfigForm::DrawButtons(const char*, bool, bool)
{
    DrawControl("_aSave");
    return true;
}

// The label of the tax number is the country's own name for it.
bool CCompanyConfigForm::DrawTaxIdLabel(const char* name, bool doubleDollar, bool query)
{
    // The other way round from the handlers above: the value is left to the base class and only
    // the label is drawn here.
    if (!doubleDollar)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    cgiouts(HtmlEscaped(VATIDText(0)).c_str());
    return true;
}

bool CCompanyConfigForm::DrawSalesTaxSwitch(const char* name, bool doubleDollar, bool query)
{
    // When the column is not to be handled in the form, true with no output leaves out both the
    // label and the switch, and the base class is not asked.
    if (!m_Company.HandleColInForm("cmp_s_salestax"))
        return true;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

bool CCompanyConfigForm::DrawFirstTimeMessage(const char*, bool, bool)
{
    // The message shows until SaveCompanyConfig has succeeded once and set the parameter to "0".
    if (CParams::Restore("FirstTimeConfig") != 0)
        cgiouts(qvString2(nullptr, "_sPress_the_Save_button_to_continue"));
    return true;
}

bool CCompanyConfigForm::DrawListingsLogo(const char*, bool, bool)
{
    // Bmp is not looked for here, unlike for the document logo. Without a file the application's
    // own print logo is named, and without an application the name stays empty.
    std::string file = ExistingImage(kListingsLogoPrefix, {"gif", "jpg", "png"});
    if (file.empty() && GetApp())
        file = GetApp()->GetLogoFileForPrint();
    cgiouts(HtmlEscaped(file.c_str()).c_str());
    return true;
}

bool CCompanyConfigForm::DrawDocumentLogo(const char*, bool, bool)
{
    // An image made for this database wins over the sample, which is named only when none of the
    // four kinds exists.
    std::string file = ExistingImage(kDocumentLogoPrefix, {"gif", "jpg", "png", "bmp"});
    cgiouts(HtmlEscaped(file.empty() ? "doclogo_sample.gif" : file.c_str()).c_str());
    return true;
}

bool CCompanyConfigForm::DrawOptionsHint(const char*, bool, bool)
{
    cgiout("<br>(%s)", qvString2(nullptr, "_sFor_example_Colors_and_Sizes"));
    return true;
}

// Prepares the page's record for the save: the stored row is loaded first and the post is read
// over it. It must succeed before SaveCompanyConfig is called, which copies its columns from this
// record.
bool LoadCompanyConfig(CCompanyConfigForm& page)
{
    if (!page.Company().RowLoad(1ul)) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_eMissing_configuration_record"));
        return false;
    }
    // A file input posts the client's file name: the column changes only through a stored upload.
    const std::string logo = page.Company().GetStr("cmp_logo");
    page.GetFormData();
    page.Company().Set("cmp_logo", logo.c_str());
    // Comes after the old name has been put back, so that the name of a new upload is the one that
    // stays.
    page.StoreUploadedLogo("cmp_logo", kListingsLogoPrefix);
    return true;
}

// Stores the page in steps: the posted values are checked, a second record is loaded, filled and
// saved, and only then are the parameters and the two lists written. It expects a page on which
// LoadCompanyConfig has succeeded.
bool SaveCompanyConfig(CCompanyConfigForm& page)
{
    // The record saved below is another one, filled from this page's: its save never sees which
    // drop-down keys came from the post, so they are checked here (a page size reaches the PDF
    // converter's arguments).
    if (page.LayoutValuesRefused() || !page.Company().PostedChoicesListed())
        return false;
    CMyDB db;   // a connection of its own
    CCompanyForm stored(page.Setup());
    stored.SetDatabase(db);
    // The row is loaded and set to be modified before the columns are copied, so that columns
    // outside the list keep their stored values.
    if (!stored.RowLoad(1ul) || !stored.RowModifyLoaded()) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_eMissing_configuration_record"));
        return false;
    }
    // Taken before SetMultiple, which copies the protected columns along with the others. The
    // entries stand in the order of kProtectedColumns, and the loop after the copy relies on that
    // to put them back.
    std::vector<std::string> kept;
    for (const char* name : kProtectedColumns)
        kept.emplace_back(stored.GetStr(name));
    int count = 0;
    const char* const* columns = page.SavedColumns(count);
    stored.SetMultiple(page.Company(), columns, count);
    for (size_t i = 0; i < kept.size(); ++i)
        stored.Set(kProtectedColumns[i], kept[i].c_str());
    if (!*stored.GetStr("cmp_name"))
        CParams::Save("validform", 1);
    // A row that is not saved ends the work here, so the parameters and lists below keep their old
    // values.
    if (!stored.RowSave())
        return false;
    // The form shows what was stored (the save rules may change the tax id or the sales tax).
    for (const char* name : {"cmp_taxid", "cmp_s_salestax"})
        page.Company().Set(name, stored.GetStr(name));

    // In the lines below the call stands to the left of &&, so it still runs after an earlier one
    // has failed. The other way round, the first failure would skip the remaining saves.
    bool stored_ok = true;
    // With the switch off the rate on the form is ignored, and the stored one stays for the day it
    // is turned on again.
    if (std::atol(page.Company().GetStr("cmp_s_irstax")) != 0)
        stored_ok = CParams::Save("cmp_irstax_dft", page.OwnValue("irstax_dft").c_str()) && stored_ok;
    // Saved apart from the plain parameters because the field "irs_stkexpt" and its parameter have
    // different names. EnableFormFields uses the same pair to read it.
    stored_ok = CParams::Save("cmp_s_irsstkexpt", page.OwnValue("irs_stkexpt").c_str()) && stored_ok;
    for (const char* name : kPlainParameters)
        stored_ok = CParams::Save(name, page.OwnValue(name).c_str()) && stored_ok;

    CSysDropdowns dropdowns;
    // Ties each text area to the customer column that uses its values and to the stored list.
    const struct {
        const char* field;
        const char* column;
        const char* list;
    } lists[] = {{"cmp_terms_c", "ent_cond", kTermsList}, {"cmp_geo_c", "ent_geo", kGeoList}};
    for (const auto& list : lists) {
        COptions entries;
        // The typed lines go in first, then the values customers already have. A line the user
        // deletes therefore comes back while a customer still uses it.
        AddLines(page.OwnValue(list.field).c_str(), entries);
        stored_ok = AddCustomerValues(list.column, entries) && stored_ok;
        stored_ok = dropdowns.saveDropdownData(list.list, entries) && stored_ok;
        // The list is read back into the text area, so the page shows the entries added from the
        // customers as well.
        page.SetOwnValue(list.field, ListText(dropdowns, list.list).c_str());
    }
    if (!stored_ok) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sUnable_to_configure_Taxes"));
        return false;
    }
    // Reached only when the saves above have succeeded, so after a failure the first-time message
    // keeps showing.
    CParams::Save("FirstTimeConfig", "0");
    return true;
}

void DrawCompanyConfig(CCompanyConfigForm& page)
{
    const std::string country = page.Company().GetStr("cmp_country");
    if (country == "PT")
        cgiouts("<style>.hvatopt{visibility:hidden}.hvat{visibility:visible}</style>");
    else if (country != "US")
        cgiouts("<style>.usa_only{display:none}</style>");
    // Must come before DoForm: it fills and enables the fields that DoForm then draws.
    page.EnableFormFields();
    page.DoForm();
    // Marks the next post as this page's own, which RunCompanyConfig tests.
    cgiHiddenInput("cfgwiz4", "1");
}

// Handles one request from start to end: it saves or leaves if asked to, and otherwise draws the
// page. After a save, whether done or refused, the same page object is drawn, so the user sees the
// values as they now stand.
void RunCompanyConfig()
{
    CCompanyConfigForm page("kelm-config3.html");
    // A browser can submit a form without naming a button, for example on the Enter key; the
    // hidden "cfgwiz4" lets such a post count as a save too.
    if (ButtonClicked("_aSave") || (GetCGILong("cfgwiz4") != 0 && FormDataSubmited())) {
        // Only the page's own post changes the company: a link that sends the fields is refused.
        if (!Session.IsActionPending())
            TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sInvalid_request"));
        else if (LoadCompanyConfig(page) && SaveCompanyConfig(page))
            TrackError(errInformation, "%s", qvString2(nullptr, "_sConfiguration_saved"));
    } else if (ButtonClicked("_aCancel")) {
        // Cancelling clears both session entries and returns before anything is stored or drawn.
        Session.Set("admapp", "");
        Session.Set("sapp", "");
        return;
    }
    // The name comes from the request and is used by a client script, so only a plain field name
    // is passed on; any other text is ignored without a message.
    const std::string focus = GetCGIValue("focus");
    if (PlainFieldName(focus))
        CAppStatus::SetFocusField(focus.c_str(), false);
    DrawCompanyConfig(page);
}
