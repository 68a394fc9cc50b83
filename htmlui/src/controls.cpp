// Single controls written at once: image and submit buttons, handled controls, text inputs, drop
// lists, radio groups and the submit-on-change script.

#include "controls.h"

#include "control_text.h"
#include "formfield.h"
#include "kelmtable.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "options.h"
#include "sysconfig.h"

#include <cstring>
#include <map>
#include <string>

using namespace controltext;

namespace {

constexpr unsigned kButtonFlags = 0x31000;   // dfExplicit + dfView + dfEdit

// A submit button as a form field, so that it shares the classes and handler rules of fields.
CFormField SubmitButton(const char* id, const char* value, bool readOnly)
{
    CFormField button(ftSubmit, 0, id, id, fdtChar, nullptr, 0, 0, kButtonFlags, readOnly);
    button.SetString(value);
    return button;
}

}  // namespace

// In print mode a plain image with the same text takes the control's place. Otherwise `attributes`
// goes into the tag as it stands, so the caller must have escaped it, while `alt` is escaped here
// and serves as title too.
void cgiInputImage(const char* id, const char* alt, const char* image, const char* attributes)
{
    if (CAppStatus::IsPrinting()) {
        cgiImage("tb-ctrl", image, alt, alt, nullptr);
        return;
    }
    // A browser keeps only the first of two class attributes, so the default is left out when the
    // caller brings its own, as DrawControl2 does with "class='tb-ctrl'".
    const char* cls = attributes && std::strstr(attributes, "class=") ? "" : "class=\"IMAGE\"";
    const char* name = WithoutUnderscore(id);
    std::string altText = HtmlEscaped(alt);
    cgiout("<input type=\"image\" %s id=\"%s\" name=\"%s\" alt=\"%s\" title=\"%s\" %s src=\"../%s\">", cls, name, name,
           altText.c_str(), altText.c_str(), OrEmpty(attributes), DirPath(dirImageUrl, image));
}

// Writes one of three forms: an image input when there is an image and no `asButton`, a submit
// button inside a "ctrlbtn" block when both are given, and a bare submit button without an image.
void DrawControl2(const char* name, const char* label, const char* image, const char* tip, const char* id,
                  bool asButton)
{
    if (CAppStatus::IsPrinting()) {
        cgiouts("&nbsp;");
        return;
    }
    if (IsEmpty(id))
        id = name;
    // The image form shows the tip, or the name when there is no tip; `label` is used by the
    // button forms only.
    if (image && !asButton) {
        cgiInputImage(id, Translate(tip ? tip : name), image, "class='tb-ctrl'");
        return;
    }
    CFormField button = SubmitButton(id, Translate(label ? label : name), image != nullptr);
    button.SetTitle(tip ? tip : name);
    if (image)
        DivBegin("ctrlbtn");
    button.DrawData(nullptr, modeDetails);
    if (image)
        DivEnd();
}

void DrawControl(const char* name, const char* image, const char* id)
{
    DrawControl2(name, name, image, nullptr, id, false);
}

// With an image and no `asButton` the handler is put together here as attribute text for
// cgiInputImage; in the other cases the form field receives the parts through AddInputHandler.
void DrawControlHandled(const char* name, const char* image, const char* event, const char* function,
                        const char* argument, const char* script, const char* id, bool asButton)
{
    if (CAppStatus::IsPrinting()) {
        cgiouts("&nbsp;");
        return;
    }
    if (IsEmpty(id))
        id = name;
    if (asButton)
        DivBegin("ctrlbtn");
    if (image && !asButton) {
        std::string attrs;
        // The first case that fits wins. Event "onclick", function "f" and argument "x" give
        // onclick="javascript: return f('x',this)". A function without an argument is passed over
        // in favour of the script. An event alone is taken as a finished attribute, and without an
        // event the argument holds the attributes.
        if (event && function && argument)
            attrs = std::string(event) + "=\"javascript: return " + function + "('" + ScriptString(argument) +
                    "',this)\"";
        else if (event && script)
            attrs = std::string(event) + "=\"javascript: " + QuotesAsReferences(script) + "\"";
        else if (event)
            attrs = event;
        else
            attrs = OrEmpty(argument);
        // The leading blank keeps the class apart from the text before it, and the class stops
        // cgiInputImage from adding its default one.
        attrs += " class='tb-ctrl'";
        cgiInputImage(name, Translate(name), image, attrs.c_str());
    } else {
        CFormField button = SubmitButton(id, Translate(name), image != nullptr);
        // Without an event the button stays a plain submit button.
        if (!IsEmpty(event))
            button.AddInputHandler(event, function, argument, script);
        button.DrawData();
    }
    if (asButton)
        DivEnd();
}

void inputText(const char* labelKey, const char* name, const char* value, int maxLength)
{
    if (labelKey) {
        cgiouts(Translate(labelKey));
        cgiouts("&nbsp;");
    }
    cgiInput(ftText, "InpEd", name, name, true, 0, 20, maxLength, OrEmpty(value), nullptr, nullptr);
}

// The label falls back to the name, and in print mode it is written as escaped text instead of a
// button.
void DrawButton(const char* name, const char* label)
{
    std::string text = Translate(label ? label : name);
    if (CAppStatus::IsPrinting()) {
        SpanBegin("pdata");
        EscapeHTML(text.c_str());
        SpanEnd();
        return;
    }
    cgiInput(ftButton, "button", name, name, true, 0, 1, 1, text.c_str(), nullptr, nullptr);
}

void PrintDataInControl(const char* text)
{
    SpanBegin("pdata");
    cgiData(OrEmpty(text));
    SpanEnd();
}

// Modes 1 and -1 draw the list; every other mode writes just the text that the options look up, or
// nothing without options.
void DropList(const char* id, const char* name, COptions* options, unsigned length, unsigned flags, int mode)
{
    // Mode -1 adds the edit flags itself, while mode 1 relies on those the caller passed.
    if (mode == -1)
        flags |= dfExplicit | dfEdit;
    if (mode != 1 && mode != -1) {
        EscapeHTML(options ? options->Lookup() : "");
        return;
    }
    CFormField list(ftDropDown, 0, id, name, fdtChar, options, length, 1, flags);
    list.SetEnable(true);
    // Posted data is read only for a list that submits on change, and before drawing, so that the
    // drawn list can reflect it.
    if (FormDataSubmited() && (flags & dfSubmitOnChange))
        list.GetFormData();
    list.DrawControl();
}

void DrawRadio(const char* name, const char* titleKey, COptions* options, bool labelsAfter, const StringArray* tips)
{
    (void)titleKey;
    if (!options)
        return;
    // Tips are matched to options by position, so a shorter list would be read past its end.
    // Unequal sizes are recorded as a program error and no button is drawn.
    if (tips && tips->size() != options->size()) {
        TrackIncident(errProgram, strfmt("%s:%d", __FILE__, __LINE__), "Options size");
        return;
    }
    const char* groupName = WithoutUnderscore(name);
    size_t i = 0;
    for (OptionEntry* entry : options->GetValues()) {
        // The shared name makes the buttons one group, while the index gives each its own id for
        // its label: "_aKind" leads to "aKind0", "aKind1" and so on.
        std::string elementId = std::string(groupName) + std::to_string(i);
        const char* tip = tips ? (*tips)[i].c_str() : nullptr;
        auto labelAndTip = [&] {
            LabelBegin(elementId.c_str());
            EscapeHTML(entry->second.c_str());
            LabelEnd();
            DivBegin("subttl");
            if (tip)
                EscapeHTML(tip);
            DivEnd();
        };
        // Labels that come first stand before the "radCtrl" block; labels that come after are
        // written inside it.
        if (!labelsAfter)
            labelAndTip();
        DivBegin("radCtrl");
        cgiout("<input type=\"radio\" class=\"InpEdCbLst\" name=\"%s\" id=\"%s\" value=\"%s\"", groupName,
               elementId.c_str(), HtmlEscaped(entry->first.c_str()).c_str());
        if (tip)
            cgiout(" title=\"%s\"", HtmlEscaped(tip).c_str());
        // The selection is compared with the option's key, not its shown text; when no key
        // matches, no button starts checked.
        if (entry->first == options->m_sSelected)
            cgiouts(" checked ");
        cgiouts(" onclick=\"javascript: return SubmitForm(event,'aRefresh')\" />");
        if (labelsAfter)
            labelAndTip();
        DivEnd();
        ++i;
    }
}

// `function` is written without quotes or parentheses, so it must name a client function, which
// becomes the handler itself; a call would run at once.
void AutoSubmitOnChange(const char* id, ftType kind, const char* function)
{
    const char* target = WithoutUnderscore(id);
    if (IsEmpty(function))
        function = "submit_form";
    JavaBegin();
    // If the page has no such element, getElementById gives null and the assignment throws; the
    // catch keeps that from stopping the rest of the script.
    cgiouts("try {");
    if (kind == ftCheckBox)
        cgiout("document.getElementById('%s').onclick=%s;document.getElementById('%s').onchange=%s;", target, function,
               target, function);
    else
        cgiout("document.getElementById('%s').onchange=%s;", target, function);
    cgiouts("} catch(e) {};");
    JavaEnd();
}

// A listed table gives its translated title, so "stk_item" gives the text of "_sArticle". An
// unlisted name comes back as the caller's own pointer, so it must outlive the use of the result.
const char* GetObjName(const char* tableName)
{
    static const std::map<std::string, const char*> titles = {
        {"ent_c_ent", "_sCustomer"},         {"ent_c_cls", "_sCustomer_Class"},
        {"ent_c_adr", "_sCustomer_Address"}, {"doc_c_dhd", "_sCustomer_Doc"},
        {"ent_s_ent", "_sSupplier"},         {"ent_s_cls", "_sSupplier_Class"},
        {"ent_s_adr", "_sSupplier_Address"}, {"doc_s_dhd", "_sSupplier_Doc"},
        {"ent_r_ent", "_sSales_Rep"},        {"ent_r_cls", "_sSales_Rep_Class"},
        {"ent_r_adr", "_sSales_Rep_Address"}, {"doc_r_dhd", "_sSales_Rep_Doc"},
        {"doc_config", "_sConfiguration"},   {"sys_users", "_sUser"},
        {"sys_priv", "_sPrivilege_Set"},     {"sys_params", "_sParameters"},
        {"stk_item", "_sArticle"},
    };
    if (!tableName)
        return "";
    auto found = titles.find(tableName);
    return found == titles.end() ? tableName : Translate(found->second);
}
