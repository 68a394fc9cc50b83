// CFormField: the label, the value as text, and the input control with its client-side checks.

#include "formfield.h"

#include "basicapp.h"
#include "numfmt.h"
#include "control_text.h"
#include "controls.h"
#include "kelmtable.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "datetime.h"
#include "decimal.h"
#include "htmltable.h"
#include "kstring.h"
#include "options.h"
#include "sysconfig.h"
#include "utilities.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace controltext;

namespace {

// Used when the caller passes null for the extra attributes; passing an empty string instead
// suppresses this handler.
const char* const kDefaultControlAttributes = "onkeypress=\"return okp(this,event)\"";
// The leading blank matters: DrawControl and DrawTaxRateSelect append this text straight to
// attributes already built.
const char* const kNumberAttributes =
    " autocomplete=\"off\" onfocus=\"on_num_focus(this,event)\" onblur=\"on_num_change(this,event)\" ";

bool IsDateKind(ftType kind)
{
    return kind == ftDate || kind == ftDate2 || kind == ftDateTime;
}

bool IsNumberKind(ftType kind)
{
    // The range test relies on the order of the ftType enumerators: a kind inserted between
    // ftAmount and ftPercent becomes a number kind.
    return (kind >= ftAmount && kind <= ftPercent) || kind == 27 || kind == ftInteger || kind == ftSmallInt;
}

// An empty value shows as "&nbsp;", except in an asynchronous answer where it shows as nothing.
void WriteText(const char* value)
{
    if (IsEmpty(value)) {
        if (!AjaxRunning())
            cgiouts("&nbsp;");
        return;
    }
    EscapeHTML(value);
}

void WriteSelectedLabel(COptions* options)
{
    WriteText(options ? options->Lookup() : "");
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The picker's format of the company's date format.
const char* PickerDateFormat()
{
    const char* format = GetDateFormatA();
    if (std::strcmp(format, "dd/mm/yyyy") == 0)
        return "%d/%m/%Y";
    if (std::strcmp(format, "dd-mm-yyyy") == 0)
        return "%d-%m-%Y";
    if (std::strcmp(format, "mm-dd-yyyy") == 0)
        return "%m-%d-%Y";
    return "%Y-%m-%d";
}

// The style sheets and scripts of the date picker, once per process.
void AddDatePickerFiles()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    if (CBasicApp* app = GetApp()) {
        app->AddCSS("aqua.css");
        app->AddCSS("small.css");
    }
    CAppStatus::AddClientScript("utils.js");
    CAppStatus::AddClientScript("calendar.js");
    CAppStatus::AddClientScript("calendar-setup.js");
    std::string language = GetLangID();
    // Forces exactly two characters, cutting a longer id and padding a shorter one; "EN_us" ends
    // as "en" and loads calendar-en.js.
    language.resize(2, ' ');
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (language == "cn")
        language = "en";   // no calendar texts of its own
    CAppStatus::AddClientScript(("calendar-" + language + ".js").c_str());
}

}  // namespace

// ---- label ---------------------------------------------------------------------------------------------

void CFormField::DrawLabel()
{
    // The mark shows what the user must fill in, so a required field that is disabled or read-only
    // goes without it.
    bool marked = m_bRequired && m_bEnabled && !m_bReadOnly;
    if (marked)
        SpanBegin("Reqrd");
    cgiDrawLabel(m_nInputKind, Translate(m_sName));
    if (marked)
        SpanEnd();
}

// ---- value or control --------------------------------------------------------------------------------------

bool CFormField::WantsControl() const
{
    // A read-only field still counts as wanting a control; DrawControl then draws it as not
    // editable.
    return (m_nFlags & dfEdit) && m_bEnabled;
}

// Chooses between DrawControl and WriteValue. Printing goes to WriteValue for every kind; on
// screen, the kinds from ftButton to ftImage get a control even when WantsControl says no.
void CFormField::DrawData(const char* extraAttributes, int mode, std::string* scriptOut)
{
    bool wanted = WantsControl();
    // Select mode changes the field itself: it stays read-only after this call, and a field that
    // wanted no control stays enabled.
    if (mode == modeSelect) {
        m_bReadOnly = true;
        if (!wanted) {
            m_bEnabled = true;
            wanted = true;
        }
    }
    bool printing = CAppStatus::IsPrinting();
    if (!printing && (wanted || (m_nInputKind >= ftButton && m_nInputKind <= ftImage))) {
        DrawControl(extraAttributes, scriptOut);
        return;
    }
    WriteValue(printing, mode, extraAttributes, scriptOut);
}

// Cases that write their own markup return; those that break reach the plain text at the end. An
// e-mail or web value breaks out when printing or empty, so no link is made around nothing.
void CFormField::WriteValue(bool printing, int mode, const char* extraAttributes, std::string* scriptOut)
{
    const char* value = GetString();
    switch (m_nInputKind) {
    case ftEmail:
        if (!printing && !IsEmpty(value)) {
            cgiout("<a class=\"iEml\" href=\"mailto:%s\">", HtmlEscaped(value).c_str());
            EscapeHTML(value);
            cgiouts("</a>");
            return;
        }
        break;
    case ftWeb:
        if (!printing && !IsEmpty(value)) {
            // An address that names its scheme is linked as it stands.
            bool hasScheme = StartsWith(value, "http:") || StartsWith(value, "https:");
            // Without a scheme the browser would take the address as a path relative to the
            // current page. Only the link target gets the prefix; the text shown stays as stored.
            std::string target = hasScheme ? value : std::string("http://") + value;
            cgiout("<a class=\"iLnk\" target=\"_blank\" href=\"%s\">", HtmlEscaped(target.c_str()).c_str());
            EscapeHTML(value);
            cgiouts("</a>");
            return;
        }
        break;
    case ftTextArea:
        // DrawData comes here on screen when the field is disabled or lacks dfEdit, so DrawControl
        // finds it not editable: with dfView it draws a read-only text area, without dfView a
        // hidden input.
        if (!printing && mode != modeChoose && mode != modeSearch) {
            DrawControl(extraAttributes, scriptOut);
            return;
        }
        break;
    case ftPassword:
        // Ten asterisks whatever is stored, so neither the length nor an empty password shows.
        cgiouts("**********");
        return;
    case ftLabel:
    case ftDropDown:
        WriteSelectedLabel(Options());
        return;
    case ftCheckBox:
        cgiImage("checkbox", std::atol(value) != 0 ? "checked16.png" : "unchecked16.png", nullptr, nullptr,
                 nullptr);
        return;
    case ftImage:
        if (printing) {
            cgiouts("<img class=\"imgdata\">");
            EscapeHTML(value);
            cgiouts("</img>");
            return;
        }
        break;
    default:
        break;
    }
    WriteText(value);
}

// ---- the control ---------------------------------------------------------------------------------------------

std::string CFormField::HandlerAttributes(const char* extraAttributes) const
{
    // Works on a copy, so the submit handler added below does not pile up in the field each time
    // it is drawn.
    std::vector<CJavaHandler> handlers = m_Handlers;
    if (m_nFlags & dfSubmitOnChange)
        handlers.emplace_back("onchange", nullptr, nullptr, "submit_form(this,event)");
    std::string attrs;
    for (const CJavaHandler& handler : handlers) {
        attrs += handler.m_sEvent + "=\"";
        // A function name wins over a body. Event onchange with function f and marker a gives
        // onchange="return f('a')".
        if (!handler.m_sFunctionName.empty())
            attrs += "return " + handler.m_sFunctionName + "('" +
                     ScriptString(handler.m_sArgumentMarker.c_str()) + "')";
        else
            attrs += QuotesAsReferences(handler.m_sBody.c_str());
        attrs += "\" ";
    }
    attrs += " ";
    attrs += extraAttributes ? extraAttributes : kDefaultControlAttributes;
    return attrs;
}

// Registers script fragments with CAppStatus, each of which sets bRet to false when its check
// fails. The label goes through ScriptString since it stands inside a quoted script string.
void CFormField::AddInputChecks(const char* controlId)
{
    std::string label = ScriptString(Translate(m_sName));
    if (m_nInputKind == ftEmail)
        CAppStatus::AddInputCheckCode(strfmt("if(!CheckEmail2($('%s').value)){reqD('%s','%s');bRet=false;}",
                                             controlId, label.c_str(), controlId));
    bool checkable = m_nInputKind != ftCheckBox && !(m_nInputKind >= ftButton && m_nInputKind <= ftImage);
    // A search form may leave fields empty, so required fields are not enforced there. A field
    // without a table counts as not searching.
    bool searching = m_pTable && m_pTable->GetMode() == modeSearch;
    if (m_bRequired && checkable && !searching)
        CAppStatus::AddInputCheckCode(strfmt("if(misseD('%s',%d)){reqD('%s','%s');bRet=false;}", controlId,
                                             FieldTypeIsNumeric(m_nDataKind) ? 1 : 0, label.c_str(), controlId));
}

// Runs in a fixed order: hidden fields leave first, then the screen-only checks and attributes are
// prepared, then the switch hands over to the drawing code of the kind. Kinds without a case, such
// as text, e-mail and numbers, end in the plain input at the bottom.
void CFormField::DrawControl(const char* extraAttributes, std::string* scriptOut)
{
    // A password control never carries the stored value into the page.
    std::string valueText = m_nInputKind == ftPassword ? "" : GetString();
    const char* value = valueText.c_str();
    // A display length of zero makes the control as long as its present value.
    unsigned size = m_nDisplayLength != 0 ? m_nDisplayLength : static_cast<unsigned>(valueText.size());
    bool editable = m_bEnabled && !m_bReadOnly && (m_nFlags & dfEdit);
    bool printing = CAppStatus::IsPrinting();

    // A field that may be neither edited nor viewed still sends its value with the form through a
    // hidden input; on a printout it leaves nothing.
    if (m_nInputKind == ftHidden || (!editable && !(m_nFlags & dfView))) {
        if (!printing)
            cgiHiddenInput(m_sID, value);
        return;
    }

    const char* controlId = WithoutUnderscore(m_sID);
    unsigned maxLength = size;
    std::string attrs;
    if (!printing) {
        // A user cannot correct a field that is not editable, so it gets no checks that could
        // block the form.
        if (editable)
            AddInputChecks(controlId);
        bool typedText = m_nInputKind == ftText || m_nInputKind == ftEmail || m_nInputKind == ftWeb ||
                         m_nInputKind == ftPassword;
        // Typed kinds are limited by TextWidth, lowered by the field's own limit, where zero means
        // none. With a width of 40, a limit of 10 gives 10 and a limit of 60 leaves 40. Other
        // kinds keep the display size.
        if (editable && typedText) {
            maxLength = TextWidth();
            if (m_nMaxInputLength != 0 && m_nMaxInputLength < maxLength)
                maxLength = m_nMaxInputLength;
        }
        attrs = HandlerAttributes(extraAttributes);
    }
    // The class is put together from parts: InpEd for an editable field, InpEdDT for an editable
    // date, InpRo otherwise. Some kinds add an ending below, so an editable number becomes
    // InpEdNum.
    std::string cls = "Inp";
    cls += editable ? (IsDateKind(m_nInputKind) ? "EdDT" : "Ed") : "Ro";
    std::string title = Translate(m_sTitle.c_str());
    const char* titleText = title.empty() ? nullptr : title.c_str();

    switch (m_nInputKind) {
    case ftTextArea:
        if (printing) {
            PrintDataInControl(TrimLeft(value));
            return;
        }
        cgiTextAreaBegin(cls.c_str(), m_sID, m_sID, editable, 5, 40, attrs.c_str(), titleText);
        EscapeHTML(value);
        cgiTextAreaEnd();
        return;
    case ftLabel:
        return;
    case ftMultiSelect:
        DrawSelect(printing, cls + "Lb", attrs + " multiple", true);
        return;
    case ftDropDown:
        DrawSelect(printing, cls + "Cb", attrs, false);
        return;
    case ftCheckBox:
        if (printing) {
            cgiouts(Translate(std::atol(value) != 0 ? "_sYes" : "_sNo"));
            return;
        }
        cgiInput(ftCheckBox, (cls + "Chk").c_str(), m_sID, m_sID, editable, 0, static_cast<int>(size),
                 static_cast<int>(maxLength), value, attrs.c_str(), titleText);
        return;
    case ftRadio:
        DrawRadioList(printing, attrs);
        return;
    case ftButton:
    case ftSubmit:
    case ftReset:
        DrawButtonInput(printing, cls + "Btn", size, attrs, value);
        return;
    case ftImage:
        DrawImageInput(printing, editable, attrs, value);
        return;
    case ftFile:
        if (printing) {
            cgiouts(value);
            return;
        }
        cgiInput(ftFile, "File", m_sID, m_sID, editable, 0, 28, static_cast<int>(maxLength), value, attrs.c_str(),
                 titleText);
        return;
    case ftDate:
    case ftDate2:
    case ftDateTime:
        DrawDateInput(printing, editable, m_nInputKind == ftDateTime ? "InpEd" : cls, size, attrs, value, scriptOut);
        return;
    case ftTaxRate:
        DrawTaxRateSelect(printing, cls, attrs, value);
        return;
    default:
        break;
    }
    if (IsNumberKind(m_nInputKind) && !printing) {
        attrs += kNumberAttributes;
        cls += "Num";
    }
    if (printing) {
        PrintDataInControl(TrimLeft(value));
        return;
    }
    // Leading blanks are dropped because right-aligned codes carry them; the user would otherwise
    // see the padding.
    cgiInput(m_nInputKind, cls.c_str(), m_sID, m_sID, editable, 0, static_cast<int>(size),
             static_cast<int>(maxLength), TrimLeft(value), attrs.c_str(), titleText);
}

// A select is as wide as its longest label: the field's display length plays no part.
void CFormField::DrawSelect(bool printing, const std::string& cls, const std::string& attrs, bool multiple)
{
    COptions* options = Options();
    if (printing) {
        WriteSelectedLabel(options);
        return;
    }
    std::string title = Translate(m_sTitle.c_str());
    cgiSelectBegin(cls.c_str(), m_sID, m_sID, IsEditable() && (m_nFlags & dfEdit), multiple ? 5 : 1, 0,
                   attrs.c_str(), title.c_str());
    cgiSelectOptions(options);
    cgiSelectEnd();
}

void CFormField::DrawRadioList(bool printing, const std::string& attrs)
{
    COptions* options = Options();
    if (printing) {
        WriteSelectedLabel(options);
        return;
    }
    if (!options)
        return;
    bool editable = IsEditable() && (m_nFlags & dfEdit);
    std::string title = Translate(m_sTitle.c_str());
    for (OptionEntry* entry : options->GetValues()) {
        const char* checked = entry->first == options->m_sSelected ? "1" : "0";
        // All buttons share m_sID and differ by option key, which makes them one group with one
        // choice.
        cgiInput(ftRadio, "InpEdCbLst", m_sID, entry->first.c_str(), editable, 0, 0, 0, checked, attrs.c_str(),
                 title.empty() ? nullptr : title.c_str());
    }
}

void CFormField::DrawButtonInput(bool printing, std::string cls, unsigned size, const std::string& attrs,
                                 const char* value)
{
    // An empty value falls back to the translated field name, which then serves as the caption.
    std::string label = !IsEmpty(value) ? value : Translate(m_sName);
    if (printing) {
        SpanBegin("pdata");
        EscapeHTML(label.c_str());
        SpanEnd();
        return;
    }
    std::string title = Translate(m_sTitle.c_str());
    cgiInput(m_nInputKind, cls.c_str(), m_sID, m_sID, !m_bReadOnly, 0, static_cast<int>(size), 0, label.c_str(),
             attrs.c_str(), title.empty() ? nullptr : title.c_str());
}

void CFormField::DrawImageInput(bool printing, bool editable, const std::string& attrs, const char* value)
{
    if (!IsEmpty(value)) {
        // The source holds an uploaded content type, which the client chose.
        cgiout("<img class=\"image_data\" alt=\"(%s)\" src=\"%s\" />", HtmlEscaped(Translate("_sImage")).c_str(),
               HtmlEscaped(value).c_str());
    } else {
        DivBegin("emptyImg");
        cgiout("(%s)", Translate("_sPicture"));
        DivEnd();
    }
    if (!editable || printing)
        return;
    DivBegin("img_data");
    std::string title = Translate(m_sTitle.c_str());
    cgiInput(ftFile, "File", m_sID, m_sID, !m_bReadOnly, 0, 28, 0, "", attrs.c_str(),
             title.empty() ? nullptr : title.c_str());
    SpanBegin("img_clear");
    // The suffix ties the clear button to its field: a field with id "logo" gets "logo_clrimg".
    std::string clearId = std::string(m_sID) + "_clrimg";
    DrawControl2("_aClear", "_aClear", nullptr, nullptr, clearId.c_str());
    SpanEnd();
    DivEnd();
}

void CFormField::DrawDateInput(bool printing, bool editable, std::string cls, unsigned size,
                               const std::string& attrs, const char* value, std::string* scriptOut)
{
    if (printing) {
        cgiouts(IsEmpty(value) ? " - " : value);
        return;
    }
    AddDatePickerFiles();
    std::string format = PickerDateFormat();
    bool withTime = m_nInputKind == ftDateTime;
    if (withTime)
        format += " %H:%M";
    const char* controlId = WithoutUnderscore(m_sID);
    std::string title = Translate(m_sTitle.c_str());

    SpanBegin("nowrap");
    cgiInput(m_nInputKind, cls.c_str(), m_sID, m_sID, editable, 0, static_cast<int>(size), static_cast<int>(size),
             TrimLeft(value), attrs.c_str(), title.empty() ? nullptr : title.c_str());
    std::string buttonId = std::string("id='btn_") + controlId + "'";
    // The button id must match the one named in the setup script below. A field that is not
    // editable gets the image without an id and returns before the setup.
    cgiImage("cal-btn", "cal-btn.jpg", nullptr, nullptr, editable ? buttonId.c_str() : nullptr);
    SpanEnd();
    if (!editable)
        return;
    std::string setup = strfmt("QvJS.Cal.setup({ifFormat : \"%s\", daFormat : \"%s\", showsTime: %d, firstDay : 0, "
                               "inputField : \"%s\", button : \"btn_%s\" , align : \"CC\"})",
                               format.c_str(), format.c_str(), withTime ? 1 : 0, controlId, controlId);
    // A caller that passes scriptOut receives the bare setup call in place of what the string
    // held; otherwise the call is written into the page as a script block.
    if (scriptOut) {
        *scriptOut = setup;
        return;
    }
    cgiouts("<script type=\"text/javascript\">//<![CDATA[\n");
    cgiouts(setup.c_str());
    cgiouts("\n//]]>\n</script>");
}

void CFormField::DrawTaxRateSelect(bool printing, std::string cls, std::string attrs, const char* value)
{
    if (printing) {
        cgiouts(value);
        return;
    }
    attrs += kNumberAttributes;
    cls += "Cb";
    COptions zero;
    zero.Add(std::string("0"), std::string("0"));
    SetGlobalSalesTaxList(zero);   // (re)added at the end of the list
    // The selection is set on the shared global list, so it outlasts this call; each draw sets its
    // own before the options are written.
    COptions& taxes = const_cast<COptions&>(GetGlobalSalesTaxList());
    // With a decimal data kind and a value buffer the CDecimal is read directly; otherwise the
    // text is parsed. The cast depends on the kinds from fdtMoney to fdtXRate being held as
    // CDecimal.
    bool decimalBuffer = m_pValue && m_nDataKind >= fdtMoney && m_nDataKind <= fdtXRate;
    CDecimal rate = decimalBuffer ? *static_cast<const CDecimal*>(m_pValue) : MoneyValue(value);
    taxes.m_sSelected = fmtnum(rate, 0, 2, 0x50);
    std::string title = Translate(m_sTitle.c_str());
    cgiSelectBegin(cls.c_str(), m_sID, m_sID, IsEditable() && (m_nFlags & dfEdit), 1, 0, attrs.c_str(),
                   title.c_str());
    cgiSelectOptions(&taxes);
    cgiSelectEnd();
}
