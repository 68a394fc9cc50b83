// The page toolbar: collecting the items, and the print, cancel, delete and paging controls.
// Writing the collected items is in toolbar_render.cpp.

#include "toolbar.h"

#include "control_text.h"
#include "controls.h"
#include "querylink.h"

#include "resources.h"
#include "session.h"

#include <cstring>
#include <string>

using namespace controltext;

namespace {

// Callers give the extra query without a leading "&": "a=1" becomes "&a=1", and an empty one adds
// nothing.
std::string ExtraQueryPart(const char* extraQuery)
{
    return IsEmpty(extraQuery) ? std::string() : std::string("&") + extraQuery;
}

std::string PrintLink(const char* extraQuery)
{
    // The extra part goes in as an argument and not as part of the format, so percent signs in it
    // are not read as format codes.
    return BuildQueryLine("print=%ld%s", static_cast<long>(Session.GetSID()), ExtraQueryPart(extraQuery).c_str());
}

std::string PDFLink(const char* extraQuery)
{
    // The same link as PrintLink with pdf=1 added; the extra part comes last in both.
    return BuildQueryLine("print=%ld&pdf=1%s", static_cast<long>(Session.GetSID()),
                          ExtraQueryPart(extraQuery).c_str());
}

const char* CancelText(const char* confirmation)
{
    // Only a null pointer selects the standard text; an empty string is passed on as it is.
    return confirmation ? confirmation : Translate("_sAny_changes_will_be_ignored");
}

// A paging item: a link to `page` with "<image>.png", or a dead "<image>_off.png" when disabled.
void AddPageStep(CProtoToolbar& toolbar, const char* titleKey, const char* page, const char* image, bool enabled)
{
    if (enabled) {
        // The link text lives only to the end of this block, so the item has to hold a copy of it
        // and not the pointer.
        std::string link = BuildQueryLine("page=%s", page);
        toolbar.AddMenuItem(titleKey, link.c_str(), (std::string(image) + ".png").c_str(), true);
    } else {
        // A disabled step keeps its place in the toolbar, with "#" as its link and standout off.
        toolbar.AddMenuItem(titleKey, "#", (std::string(image) + "_off.png").c_str(), false);
    }
}

}  // namespace

// ---- CProtoToolbar: collecting --------------------------------------------------------------------------

CProtoToolbar::CProtoToolbar(const char* text) : m_sText(OrEmpty(text))
{
}

void CProtoToolbar::OnDrawCustomItem(const char* text)
{
    (void)text;
}

// Appends an item and returns a reference to the stored one, not to the local, so what the Add
// methods set afterwards lands in the list. Numbers start at 1 and follow the order of adding.
// Fields that a caller does not set keep their defaults, except standout, which starts as true.
ToolbarItem& CProtoToolbar::NewItem(unsigned char kind, const char* name)
{
    ToolbarItem item;
    item.number = static_cast<unsigned>(m_Items.size()) + 1;
    item.kind = kind;
    item.name = name;
    item.standout = true;
    m_Items.push_back(item);
    return m_Items.back();
}

void CProtoToolbar::AddMenuItem(const char* title, const char* link, const char* image, bool standout)
{
    ToolbarItem& item = NewItem(tbMenuItem, title);
    item.target = link;
    item.image = image;
    // Replaces the true that NewItem sets; the other Add methods leave it.
    item.standout = standout;
}

void CProtoToolbar::AddControl(const char* name, const char* image, const char* tip, const char* extra)
{
    // A null extra picks the plain kind; an empty string still counts as attributes.
    ToolbarItem& item = NewItem(extra ? tbControlAttrs : tbControl, name);
    item.image = image;
    item.tip = tip;
    item.extra = extra;
}

// Adds a control with an event handler, given either as a function with an argument or as a ready
// script. The item has no fields of its own for the first two: the function name goes into target
// and the argument into extra, so their meaning depends on the kind.
void CProtoToolbar::AddControlHandled(const char* name, const char* image, const char* event, const char* function,
                                      const char* argument, const char* script)
{
    ToolbarItem& item = NewItem(tbControlHandled, name);
    item.image = image;
    item.event = event;
    item.target = function;
    item.extra = argument;
    item.script = script;
}

void CProtoToolbar::AddInput(const char* name, const char* value, const char* tip, const char* attributes)
{
    ToolbarItem& item = NewItem(tbInput, name);
    // For an input, target holds the value and not a link.
    item.target = value;
    item.tip = tip;
    item.extra = attributes;
}

void CProtoToolbar::AddDropList(const char* name, COptions* options, const char* tip, const char* attributes)
{
    ToolbarItem& item = NewItem(tbDropList, name);
    // The list remains the caller's and must live until the toolbar is written.
    item.options = options;
    item.tip = tip;
    item.extra = attributes;
}

void CProtoToolbar::AddCheckbox(const char* name, bool checked, const char* tip, const char* attributes)
{
    ToolbarItem& item = NewItem(tbCheckbox, name);
    // The checked state travels as the text "1" or "0" in target.
    item.target = checked ? "1" : "0";
    item.tip = tip;
    item.extra = attributes;
}

void CProtoToolbar::AddText(const char* text, const char* tip)
{
    // The text is stored as the item's name. Without a tip the item becomes a custom one, so
    // passing null here changes the kind and not just the hint.
    ToolbarItem& item = NewItem(tip ? tbText : tbCustom, text);
    item.tip = tip;
}

// A spacer is no item of its own: it adds tbSpacerAfter to the kind of the last item, so code that
// compares kinds must allow for the added value. Call it once after an item, since each call adds
// again. On an empty toolbar it does nothing.
void CProtoToolbar::AddSpacer()
{
    if (!m_Items.empty())
        m_Items.back().kind = static_cast<unsigned char>(m_Items.back().kind + tbSpacerAfter);
}

// ---- CProtoToolbar: the standard controls ----------------------------------------------------------------

void CProtoToolbar::AddPrintControl(const char* extraQuery, bool withPDF)
{
    AddPrintControlCalling("qvPrint", "qvPDF", extraQuery, withPDF);
}

// Lets a page name its own script functions for print and PDF; AddPrintControl passes the standard
// two. The link goes to the function as its argument, and the PDF control follows the print
// control.
void CProtoToolbar::AddPrintControlCalling(const char* printFunction, const char* pdfFunction,
                                           const char* extraQuery, bool withPDF)
{
    std::string print = PrintLink(extraQuery);
    AddControlHandled("_aPrint", "print.png", "onclick", printFunction, print.c_str());
    if (withPDF) {
        std::string pdf = PDFLink(extraQuery);
        AddControlHandled("_aPDF", "pdf.png", "onclick", pdfFunction, pdf.c_str());
    }
}

void CProtoToolbar::AddCancel(const char* confirmation)
{
    // The confirmation text becomes the argument of the script function OnCancel.
    AddControlHandled("_aCancel", "cancel.png", "onclick", "OnCancel", CancelText(confirmation));
}

void CProtoToolbar::AddDelete(const char* titleKey, const char* objectKey)
{
    // Joins the translated title, the object and the warning into one question, in the form "title
    // object. warning".
    std::string question = std::string(Translate(titleKey)) + " " + Translate(objectKey) + ". " +
                           Translate("_sYou_will_loose_data");
    // The question stands inside single quotes in the script, hence ScriptString. The "return"
    // hands the answer to the click event, so declining stops the click from taking effect.
    std::string script = "return window.confirm('" + ScriptString(question.c_str()) + "')";
    // Only the key "_sVoid" gives the void name and image; other titles show as delete. The
    // question is built the same way for both.
    bool voiding = titleKey && std::strcmp(titleKey, "_sVoid") == 0;
    // Function and argument are null because the script is the complete handler.
    AddControlHandled(voiding ? "_aVoid" : "_aDelete", voiding ? "void.png" : "delete.png", "onclick", nullptr,
                      nullptr, script.c_str());
}

void CProtoToolbar::AddNext(bool enabled)
{
    // "pnext" here and "pprev" in AddPrev are the exact values CBasicBrowser::MovePage looks for
    // in "page"; another spelling would leave the list where it is.
    AddPageStep(*this, "_aNext", "pnext", "next", enabled);
}

void CProtoToolbar::AddPrev(bool enabled)
{
    AddPageStep(*this, "_aPrevious", "pprev", "prev", enabled);
}

// ---- CToolbar ---------------------------------------------------------------------------------------------

CToolbar::CToolbar(const char* text) : CProtoToolbar(text)
{
}

void CToolbar::MenuItem(const char* ignored, const char* title, const char* link, const char* image, bool standout)
{
    (void)ignored;
    // The first parameter is dropped; the rest go on in the same order.
    AddMenuItem(title, link, image, standout);
}

void CToolbar::DrawControl(const char* name, const char* image)
{
    // The null extra makes this a plain control without attributes.
    AddControl(name, image, nullptr, nullptr);
}

void CToolbar::DrawControlHandled(const char* name, const char* image, const char* event, const char* function,
                                  const char* argument, const char* script)
{
    AddControlHandled(name, image, event, function, argument, script);
}

void CToolbar::DrawBack()
{
    AddControl("_aBack", "back.png", nullptr, nullptr);
}

// ---- controls written at once -------------------------------------------------------------------------------

void DrawPrintControl5(const char* extraQuery, bool withPDF)
{
    // Uses the same links, images and script functions as AddPrintControl but draws directly, with
    // no toolbar item; a change to one usually belongs in the other too.
    std::string print = PrintLink(extraQuery);
    DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", print.c_str());
    if (withPDF) {
        std::string pdf = PDFLink(extraQuery);
        DrawControlHandled("_aPDF", "pdf.png", "onclick", "qvPDF", pdf.c_str());
    }
}

void DrawCancelControl5(const char* confirmation)
{
    // The direct counterpart of AddCancel; both take their text from CancelText, so a null
    // confirmation gives the same standard warning.
    DrawControlHandled("_aCancel", "cancel.png", "onclick", "OnCancel", CancelText(confirmation));
}
