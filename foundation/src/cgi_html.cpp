// HTML element writers: spans, divs, script blocks, inputs, selects, text areas and images.
#include "cgi_output.h"

#include "appstatus.h"
#include "options.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

namespace {

// Writes each element straight to the current output through cgiout and cgiouts, so markup appears
// in call order and lands in the capture string when one is set. Containers come as Begin and End
// pairs: the caller writes the content between them and must close what it opened. Inputs and
// images are complete after one call. Optional attributes are mostly left out when their text is
// null or empty, and control names lose one leading "_" so that they match what the form readers
// look up.
bool Given(const char* text) { return text && *text; }
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Controls are written without one leading "_", the counterpart of the form readers.
const char* ControlName(const char* name) {
    // Null becomes an empty string because the result is passed on to %s and std::string, neither
    // of which accepts null.
    if (!name) return "";
    return name[0] == '_' ? name + 1 : name;
}

// "#main" gives id="main", "box" gives class="box", and null or empty text gives the bare tag.
void BeginElement(const char* element, const char* classOrId) {
    if (Given(classOrId) && classOrId[0] == '#')
        cgiout("<%s id=\"%s\">", element, classOrId + 1);
    else if (Given(classOrId))
        cgiout("<%s class=\"%s\">", element, classOrId);
    else
        cgiout("<%s>", element);
}

}  // namespace

void SpanBegin(const char* classOrId) { BeginElement("span", classOrId); }
void SpanEnd() { cgiouts("</span>"); }
void DivBegin(const char* classOrId) { BeginElement("div", classOrId); }
void DivEnd() { cgiouts("</div>"); }

void JavaBegin() {
    cgiouts("\n<script type=\"text/javascript\">\n");
    // The newline at the end is needed: without it the script's first statement would become part
    // of this line comment.
    cgiouts("// <!--\n");
}

void JavaEnd() {
    cgiouts("\n// -->\n");
    cgiouts("</script>\n");
}

void cgiHiddenInput(const char* name, const char* value) {
    const char* field = ControlName(name);
    cgiout("<input type=\"hidden\" id=\"%s\" name=\"%s\" value=\"", field, field);
    // Written separately from the cgiout call, whose formatted text is limited to 32,768
    // characters when output is captured; cgiouts has no such limit.
    cgiouts(EscapeHTMLString(value, true));
    cgiouts("\" />");
}

void cgiHiddenInput(const char* name, long value) {
    const char* field = ControlName(name);
    cgiout("<input type=\"hidden\" id=\"%s\" name=\"%s\" value=\"%ld\" />", field, field, value);
}

// Leaves the element open; the caller writes the text next and then calls cgiTextAreaEnd.
void cgiTextAreaBegin(const char* cssClass, const char* id, const char* name, bool editable, int rows,
                      int cols, const char* extra, const char* title) {
    cgiout("<textarea id=\"%s\" name=\"%s\" rows=\"%d\" cols=\"%d\" ", ControlName(id), ControlName(name),
           rows, cols);
    if (!editable) cgiouts("readonly=\"1\" ");
    if (Given(cssClass)) cgiout("class=\"%s\" ", cssClass);
    if (Given(extra)) cgiout("%s ", extra);
    if (Given(title)) cgiout("title=\"%s\" ", title);
    // No newline follows the tag, as what comes after it is the field's content.
    cgiouts(">");
}

void cgiTextAreaEnd() { cgiouts("</textarea>"); }

// The unnamed int parameter is ignored.
void cgiSelectBegin(const char* cssClass, const char* id, const char* name, bool enabled, int size,
                    int, const char* extra, const char* title) {
    cgiout("<select class=\"%s\" id=\"%s\" name=\"%s\" title=\"%s\" %s size=\"%d\" %s>", OrEmpty(cssClass),
           ControlName(id), ControlName(name), OrEmpty(title), enabled ? "" : "disabled ", size,
           OrEmpty(extra));
}

void cgiSelectEnd() { cgiouts("</select>"); }

// Keys and labels are stored data (a name typed by a user, a code from a query): every one is
// escaped, so that no stored text can end the attribute or the element it stands in.
void cgiSelectOptions(const COptions* options) {
    if (!options) return;
    if (options->size() == 0) {
        // With no entries to choose from, the selected key still becomes the one option, so
        // submitting the form sends it back instead of losing it.
        if (!options->m_sSelected.empty()) {
            std::string key = HtmlEscaped(options->m_sSelected.c_str());
            cgioutln(" <option %s value=\"%s\">%s</option>", "selected", key.c_str(), key.c_str());
        }
        return;
    }
    for (const OptionEntry* entry : options->m_Values) {
        // Compares the raw keys; escaped text such as "A&amp;B" would not equal the stored "A&B".
        // If no key matches, no option is marked.
        const char* selected = entry->first == options->m_sSelected ? "selected" : "";
        std::string key = HtmlEscaped(entry->first.c_str());
        std::string label = HtmlEscaped(entry->second.c_str());
        // In this mode the key is the visible text and the label moves to the tooltip.
        if (options->DescrInTitle())
            cgioutln(" <option %s value=\"%s\" title=\"%s\">%s</option>", selected, key.c_str(), label.c_str(),
                     key.c_str());
        else
            cgioutln(" <option %s value=\"%s\">%s</option>", selected, key.c_str(), label.c_str());
    }
}

void cgiInput(ftType kind, const char* cssClass, const char* id, const char* name, bool enabled, int,
              int size, int maxLength, const char* value, const char* extra, const char* title) {
    bool isChoice = kind == ftCheckBox || kind == ftRadio;
    // Printed pages show the value as plain text in place of the control; check boxes and radio
    // buttons are still drawn, since their state is the information.
    if (CAppStatus::m_bIsPrinting && !isChoice) {
        cgiData(value);
        return;
    }
    std::string idText = ControlName(id);
    // Without a name of its own, the control is submitted under its id.
    std::string nameText = Given(name) ? ControlName(name) : idText;
    std::string valueText = OrEmpty(value);
    if (kind == ftRadio) {
        // Example: id "_color" with name "red" gives name="color" value="red". Buttons sharing an
        // id thus form one group, and `value` only decides which is checked.
        valueText = Given(name) ? name : idText;   // a radio's value is its option, its name the group
        nameText = idText;
    }
    std::string html = "<input type=\"";
    html += InputType(kind);
    html += "\"";
    if (Given(cssClass)) html += std::string("class=\"") + cssClass + "\"";
    html += "id=\"" + idText + "\"name=\"" + nameText + "\"";
    if (Given(title)) html += std::string("title=\"") + title + "\"";
    if (isChoice) {
        // Any non-zero number checks the box; null, "", "0" and non-numeric text leave it clear.
        html += std::atol(OrEmpty(value)) != 0 ? " checked" : " unchecked";
        if (!enabled) html += " disabled";
    } else {
        if (size != 0) html += " size=\"" + std::to_string(size) + "\"";
        if (enabled && maxLength != 0) html += " maxlength=\"" + std::to_string(maxLength) + "\"";
        // A read-only field is still submitted with the form, while a disabled one, as used for
        // choices above, is not.
        if (!enabled && kind != ftButton && kind != ftSubmit) html += " readonly=1";
    }
    html += " value=\"" + QuotesAsReferences(valueText.c_str()) + "\"";
    // Text in `extra` replaces the default key handler, so a caller that wants both must include
    // the handler itself.
    html += Given(extra) ? extra : "onkeypress=\"return okp(this,event)\"";
    html += " />";
    cgiouts(html.c_str());
}

void cgiImage(const char* classOrId, const char* imageFile, const char* alt, const char* title,
              const char* extra) {
    std::string html = "<img ";
    if (Given(classOrId) && classOrId[0] == '#')
        html += std::string("id=\"") + (classOrId + 1) + "\" ";
    else if (Given(classOrId))
        html += std::string("class=\"") + classOrId + "\" ";
    if (Given(alt)) html += std::string("alt=\"") + alt + "\"";
    if (Given(title)) html += std::string("title=\"") + title + "\"";
    if (Given(extra)) html += std::string(extra) + " ";
    // The file name is resolved against the images root, so callers pass it relative to that
    // directory.
    html += std::string("src=\"") + DirPath(dirRootImages, imageFile) + "\">";
    cgiouts(html.c_str());
}
