// Writing a collected toolbar: the upper part (icons, tips, inputs) and the lower part (icons only),
// moved into the page head's places by two on-load statements.

#include "toolbar.h"

#include "basicapp.h"
#include "control_text.h"
#include "controls.h"
#include "kelmtable.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

using namespace controltext;

namespace {

// Turns the collected items into two blocks of HTML and queues the scripts that carry them to
// their places in the page. RenderToolbar drives it: the upper block is written first, then the
// lower one if some item belongs there, then the page is marked as having its toolbar and the list
// is emptied. Both blocks walk the same m_Items in order, giving every item one tb2it cell that
// CloseItem ends. DrawIcon serves both and tells them apart by whether it receives a tip. The
// element ids in the statements must match those the two Render methods write, or the markup stays
// where it was written.
const char* const kMoveUpperPart =
    "if ($('tbcTop')) {$('tbcTop').innerHTML= $('tb1data').innerHTML; $('tb1data').innerHTML= '';} "
    "else if ($('tbc1')) {$('tbc1').innerHTML= $('tb1data').innerHTML; $('tb1data').innerHTML= '';}";
// The lower part may be missing (a toolbar of inputs only), so the statement checks for it too.
const char* const kMoveLowerPart =
    "if ($('tbc2') && $('tb_down')) {$('tbc2').innerHTML= $('tb_down').innerHTML; $('tb_down').innerHTML= '';}";

// The spacer flag shares the kind field, so it is masked off before comparing; otherwise an item
// with tbSpacerAfter would match no case in the switches.
unsigned Kind(const ToolbarItem& item)
{
    return item.kind & ~tbSpacerAfter;
}

unsigned Family(const ToolbarItem& item)
{
    return item.kind & 0x0F;
}

// Items that live in the upper part only (or show there with their tip).
bool IsInputItem(const ToolbarItem& item)
{
    unsigned kind = Kind(item);
    return kind == tbInput || kind == tbDropList || kind == tbCheckbox || kind == tbText || kind == tbCustom;
}

// The first part (24 characters) of the item's tip: its tip for inputs and texts, else its name.
std::string TipFirstPart(const ToolbarItem& item)
{
    const char* key = Family(item) > 1 ? item.tip.c_str() : item.name.c_str();
    std::string first, rest;
    BreakString(Translate(key), 24, first, rest);
    return first;
}

void TipDiv(const char* cls, const std::string& tip)
{
    DivBegin(cls);
    EscapeHTML(tip.c_str());
    DivEnd();
}

// The class comes from m_sText and is escaped for the attribute, while the id is written as it
// stands because the callers pass fixed literals.
void OpenPart(const char* id, const std::string& cls)
{
    if (cls.empty())
        cgiout("<div id=\"%s\">", id);
    else
        cgiout("<div id=\"%s\" class=\"%s\">", id, HtmlEscaped(cls.c_str()).c_str());
}

// Closes the cell its caller opened, so a drawing method must leave exactly one div open when it
// gets here.
void CloseItem(const ToolbarItem& item)
{
    DivEnd();   // "tb2it"
    DivBegin("tb2sp");
    cgiouts("&nbsp;");
    DivEnd();
    if (item.kind & tbSpacerAfter) {
        DivBegin("tb2sp2");
        cgiouts("&nbsp;");
        DivEnd();
    }
}

void DrawCheckbox(const ToolbarItem& item)
{
    // A browser posts nothing for an unchecked box, so a hidden field named after the box plus
    // "_m" goes with it. If the marker was posted, the posted state counts, and a missing box
    // means unchecked; if not, this is a first display and a target of "1" gives the initial
    // state.
    std::string marker = std::string(item.name.c_str()) + "_m";
    bool checked;
    if (PresentInCGI(WithoutUnderscore(marker.c_str())))
        checked = GetCGILong(marker.c_str()) != 0 && GetFormCheckBoxSingle(item.name.c_str());
    else
        checked = item.target.c_str() && std::strcmp(item.target.c_str(), "1") == 0;
    std::string attrs = std::string("onclick=\"submit_form(this,event)\"") + OrEmpty(item.extra.c_str());
    std::string tip = Translate(item.tip.c_str());
    cgiInput(ftCheckBox, "InpEd", item.name.c_str(), item.name.c_str(), true, 0, 1, 1, checked ? "1" : "0",
             attrs.c_str(), tip.c_str());
    cgiHiddenInput(marker.c_str(), "1");
}

}  // namespace

// The icon of a menu item or control; in the upper part its tip follows it.
void CProtoToolbar::DrawIcon(const ToolbarItem& item, const char* tipFirstPart)
{
    switch (Kind(item)) {
    case tbMenuItem:
        // A menu item lacking its target or image writes nothing, not even its tip. Otherwise the
        // tip goes inside the link, so clicking it follows the link too; hence the return before
        // the common tip code below.
        if (item.target.c_str() && item.image.c_str()) {
            std::string alt = Translate(item.name.c_str());
            LinkBegin(nullptr, item.target.c_str(), nullptr, WithoutUnderscore(item.name.c_str()));
            cgiImage("tb-ctrl", item.image.c_str(), alt.c_str(), alt.c_str(), nullptr);
            if (tipFirstPart)
                TipDiv("tbtip1", tipFirstPart);
            LinkEnd();
        }
        return;
    case tbControl:
        DrawControl2(item.name.c_str(), item.name.c_str(), item.image.c_str());
        break;
    // With neither event nor function, DrawControlHandled takes its argument as ready-made
    // attributes, so extra is passed there.
    case tbControlAttrs:
        ::DrawControlHandled(item.name.c_str(), item.image.c_str(), nullptr, nullptr, item.extra.c_str());
        break;
    case tbControlHandled:
        ::DrawControlHandled(item.name.c_str(), item.image.c_str(), item.event.c_str(), item.target.c_str(),
                             item.extra.c_str(), item.script.c_str());
        break;
    default:
        return;
    }
    if (tipFirstPart)
        TipDiv("tbtip1", tipFirstPart);
}

void CProtoToolbar::DrawUpperItem(const ToolbarItem& item)
{
    DivBegin("tb2it");
    std::string tip = TipFirstPart(item);
    switch (Kind(item)) {
    case tbInput: {
        DivBegin("tbopt1");
        TipDiv(nullptr, tip);
        std::string title = Translate(item.tip.c_str());
        cgiInput(ftText, "InpEd", item.name.c_str(), item.name.c_str(), true, 0, 8, 20, "", item.extra.c_str(),
                 title.c_str());
        DivEnd();
        break;
    }
    case tbDropList:
        DivBegin("tbopt1");
        TipDiv(nullptr, tip);
        // Mode -1 makes the list editable without view or edit flags, and dfSubmitOnChange posts
        // the form when the choice changes.
        DropList(item.name.c_str(), item.tip.c_str(), item.options, 8, dfSubmitOnChange, -1);
        DivEnd();
        break;
    case tbCheckbox:
        DivBegin("tbopt2");
        TipDiv(nullptr, tip);
        DrawCheckbox(item);
        DivEnd();
        break;
    case tbText:
        DivBegin("tbopt1");
        TipDiv(nullptr, tip);
        DivBegin("tbopt11");
        cgiouts(item.name.c_str() ? item.name.c_str() : "");
        DivEnd();
        DivEnd();
        break;
    case tbCustom:
        OnDrawCustomItem(item.name.c_str());
        break;
    default:
        // The pointer is non-null even for an empty tip, so DrawIcon still writes the tip div in
        // this part.
        DrawIcon(item, tip.c_str());
        break;
    }
    CloseItem(item);
}

// Kinds that belong to the upper part still get an empty cell and their spacers here, so both
// parts have the same number of cells in the same order.
void CProtoToolbar::DrawLowerItem(const ToolbarItem& item)
{
    DivBegin("tb2it");
    switch (Kind(item)) {
    case tbInput:
    case tbDropList:
    case tbCheckbox:
    case tbCustom:
        break;   // upper part only
    case tbText:
        DivBegin("tbopt1");
        DivBegin("tbopt11");
        cgiouts(item.name.c_str() ? item.name.c_str() : "");
        DivEnd();
        DivEnd();
        break;
    default:
        DrawIcon(item, nullptr);
        break;
    }
    CloseItem(item);
}

void CProtoToolbar::RenderUpperPart()
{
    // The first statement moves the content of this wrapper, so the tb_up div travels with its
    // class. For the lower part only the content of tb_down moves and the div itself stays behind,
    // empty.
    cgiouts("<div class=\"HideHide\" id=\"tb1data\">");
    OpenPart("tb_up", m_sText);
    for (const ToolbarItem& item : m_Items)
        DrawUpperItem(item);
    DivEnd();
    DivEnd();
}

void CProtoToolbar::RenderLowerPart()
{
    // A non-empty tbFixed setting changes the id to tb_fix, which the second statement does not
    // look for, so the lower part then stays where it is written.
    OpenPart(*VarGet("tbFixed") ? "tb_fix" : "tb_down", m_sText);
    for (const ToolbarItem& item : m_Items)
        DrawLowerItem(item);
    DivEnd();
}

void CProtoToolbar::RenderToolbar()
{
    CBasicApp* app = GetApp();
    if (app && app->HasToolbar())
        return;   // one toolbar per page
    RenderUpperPart();
    size_t inputs = 0;
    for (const ToolbarItem& item : m_Items)
        inputs += IsInputItem(item) ? 1 : 0;
    // With two inputs and one icon, 2 < 3 and the lower part is written; with inputs and texts
    // alone the counts are equal and it is left out.
    if (inputs < m_Items.size())
        RenderLowerPart();
    // An empty list leaves the page unmarked and queues no statements, so a later toolbar can
    // still be rendered.
    if (m_Items.empty())
        return;
    if (app)
        app->SetToolbar(true);
    // Each statement blanks its source after copying; otherwise the controls would stand in the
    // page twice, with the same ids and names.
    CAppStatus::AddToOnLoadAddIns(kMoveUpperPart);
    CAppStatus::AddToOnLoadAddIns(kMoveLowerPart);
    m_Items.clear();
}
