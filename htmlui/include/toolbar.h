#pragma once
// The page toolbar.
//
// A screen collects the toolbar's items while it renders; RenderToolbar writes them in one go: an
// upper part with icons, tips and inputs that the page's load script moves into the page head's
// toolbar place ("tbcTop" or "tbc1"), and a lower part with the same icons without tips ("tbc2").
// One toolbar per page: once one was written, later ones are not.

#include "htmltable.h"
#include "menus.h"

#include <vector>

class COptions;

// Kinds of toolbar items: the low four bits are the family, 0x10 and 0x20 vary it, 0x40 marks a
// spacer after the item.
enum ToolbarItemKind : unsigned char {
    tbMenuItem = 0x00,        // a link around an image
    tbControl = 0x01,         // a submit or image control
    tbControlAttrs = 0x11,    // a handled control with extra attributes
    tbControlHandled = 0x21,  // a control with an event handler
    tbInput = 0x02,           // a text input (upper part only)
    tbDropList = 0x04,        // a drop-down list (upper part only)
    tbCheckbox = 0x08,        // a check box (upper part only)
    tbText = 0x12,            // a text under its tip (both parts)
    tbCustom = 0x32,          // drawn by OnDrawCustomItem (upper part only)
    tbSpacerAfter = 0x40,
};

struct ToolbarItem {
    unsigned number = 0;      // position, counted from 1
    CParam event;             // event attribute of a handled control
    CParam name;              // control name, menu-item title or text; a resource key
    CParam target;            // link, input value, check box "1"/"0", or handler function
    CParam image;
    CParam tip;               // resource key of the tip
    CParam extra;             // extra attributes; argument of a handled control
    CParam script;            // script of a handled control
    bool standout = false;
    unsigned char kind = tbMenuItem;
    COptions* options = nullptr;   // not owned: the list of a drop-list item
};

class CProtoToolbar {
public:
    explicit CProtoToolbar(const char* text = nullptr);   // text: the CSS class of both parts
    virtual ~CProtoToolbar() = default;

    // Draws an item added by AddText without a tip.
    virtual void OnDrawCustomItem(const char* text);

    void AddMenuItem(const char* title, const char* link, const char* image, bool standout = false);
    void AddControl(const char* name, const char* image, const char* tip = nullptr,
                    const char* extra = nullptr);
    void AddControlHandled(const char* name, const char* image, const char* event, const char* function,
                           const char* argument, const char* script = nullptr);
    void AddInput(const char* name, const char* value, const char* tip, const char* attributes = nullptr);
    void AddDropList(const char* name, COptions* options, const char* tip, const char* attributes = nullptr);
    void AddCheckbox(const char* name, bool checked, const char* tip, const char* attributes = nullptr);
    void AddText(const char* text, const char* tip = nullptr);
    void AddSpacer();   // after the last item; nothing on an empty toolbar

    // "_aPrint" (and "_aPDF") calling qvPrint/qvPDF with this page's print address.
    void AddPrintControl(const char* extraQuery = nullptr, bool withPDF = false);
    // "_aCancel" calling OnCancel with the confirmation ("_sAny_changes_will_be_ignored" by default).
    void AddCancel(const char* confirmation = nullptr);
    // "_aVoid" when the title key is "_sVoid", else "_aDelete", asking for confirmation.
    void AddDelete(const char* titleKey, const char* objectKey);
    void AddNext(bool enabled);
    void AddPrev(bool enabled);

    void RenderToolbar();
    unsigned Count() const { return static_cast<unsigned>(m_Items.size()); }

protected:
    ToolbarItem& NewItem(unsigned char kind, const char* name);
    // "_aPrint" (and "_aPDF") calling the given client functions with this page's print address.
    void AddPrintControlCalling(const char* printFunction, const char* pdfFunction, const char* extraQuery,
                                bool withPDF);

private:
    void RenderUpperPart();
    void RenderLowerPart();
    void DrawUpperItem(const ToolbarItem& item);
    void DrawLowerItem(const ToolbarItem& item);
    void DrawIcon(const ToolbarItem& item, const char* tipFirstPart);

    std::vector<ToolbarItem> m_Items;
    std::string m_sText;
};

// The same toolbar under the older names.
class CToolbar : public CProtoToolbar {
public:
    explicit CToolbar(const char* text = "n");

    void MenuItem(const char* ignored, const char* title, const char* link, const char* image,
                  bool standout = false);
    void DrawControl(const char* name, const char* image);
    void DrawControlHandled(const char* name, const char* image, const char* event, const char* function,
                            const char* argument, const char* script = nullptr);
    void DrawSpacer() { AddSpacer(); }
    void DrawNext(bool enabled) { AddNext(enabled); }
    void DrawPrev(bool enabled) { AddPrev(enabled); }
    void DrawDelete(const char* titleKey, const char* objectKey) { AddDelete(titleKey, objectKey); }
    void DrawPrintControl(const char* extraQuery = nullptr, bool withPDF = false)
    {
        AddPrintControl(extraQuery, withPDF);
    }
    void DrawCancel() { AddCancel(); }
    void DrawBack();
    void Draw() { RenderToolbar(); }

private:
    CHtml m_Html;
};

// The print, PDF and cancel controls written at once instead of collected.
void DrawPrintControl5(const char* extraQuery = nullptr, bool withPDF = false);
void DrawCancelControl5(const char* confirmation = nullptr);
