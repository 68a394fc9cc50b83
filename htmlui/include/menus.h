#pragma once
// Menu blocks: the top, side and sub menus of a page.
//
// A menu block is an ordered list of entries drawn as links or handled controls. An entry without
// a link (and not handled) starts a group: it is drawn as a separator and, when asked, as the
// group's title. The application object only points at the blocks; the screens and programs that
// fill them own them.

#include "htmltable.h"

#include <string>
#include <vector>

class CKelmTable;

// An optional text: null until a text is assigned; assigning a null pointer makes it null again.
class CParam {
public:
    CParam() = default;
    CParam(const char* text) { *this = text; }
    CParam& operator=(const char* text);

    const char* c_str() const { return m_bNull ? nullptr : m_sText.c_str(); }
    bool IsNull() const { return m_bNull; }

private:
    std::string m_sText;
    bool m_bNull = true;
};

// One entry of a menu block.
class CMenuItem {
public:
    // Null attributes or tip are taken as empty.
    CMenuItem(const char* title, const char* link, const char* attributes, const char* tip,
              unsigned number = 0);

    const char* Title() const { return m_sTitle.c_str(); }        // resource key, translated when drawn
    const char* Link() const { return m_sLink.c_str(); }          // empty for a group title
    const char* Attributes() const { return m_sAttributes.c_str(); }
    const char* ClassSuffix() const { return m_sClassSuffix.c_str(); }
    void SetClassSuffix(const char* suffix) { m_sClassSuffix = suffix ? suffix : ""; }
    const char* Tip() const { return m_sTip.c_str(); }            // kept, not drawn
    unsigned Number() const { return m_nNumber; }

    bool IsStandout() const { return m_bStandout; }
    void SetStandout(bool standout) { m_bStandout = standout; }
    bool IsHandled() const { return m_bHandled; }
    void SetHandled(bool handled) { m_bHandled = handled; }
    bool IsBlur() const { return m_bBlurred; }
    void SetBlur(bool blurred) { m_bBlurred = blurred; }

private:
    std::string m_sTitle;
    std::string m_sLink;
    std::string m_sAttributes;    // appended to the class after the suffix
    bool m_bStandout = false;     // "menu1" instead of "menu0"
    bool m_bHandled = false;      // drawn as a control whose click runs the link as a script
    bool m_bBlurred = false;      // drawn disabled
    std::string m_sClassSuffix;   // such as " dim"
    std::string m_sTip;
    std::string m_sFurther;       // not used by the framework
    unsigned m_nNumber = 0;
    std::string m_sAnother;       // not used by the framework
};

class CMenuBlock {
public:
    explicit CMenuBlock(const char* menuKey = nullptr, bool sectionSeparator = false);
    // A copy takes the entries, the group-titles flag and the menu key.
    CMenuBlock(const CMenuBlock& other);
    CMenuBlock& operator=(const CMenuBlock& other);
    virtual ~CMenuBlock() = default;

    // Writes the block; nothing (and "_sNo_user_info" recorded) when no user is signed in.
    virtual void DrawIt();
    virtual void AddMenuItem(const char* title, const char* link, bool standout = false,
                             const char* classSuffix = nullptr, const char* tip = nullptr);
    virtual void AddMenuItem(const char* title, const char* link, const char* attributes,
                             const char* classSuffix = nullptr, const char* tip = nullptr);
    // An entry drawn as a control whose click runs the script; the flag is not used.
    virtual void AddHandled(const char* title, const char* script, bool flag = false,
                            const char* tip = nullptr);
    // The entry of a table screen: "sapp=<menu id>&home=1" (and "&<menu key>=<area code>").
    virtual void AddMenu(CKelmTable* table, const char* tip = nullptr);
    // Appends copies of the other block's entries.
    virtual void AddMenu(CMenuBlock* other);
    virtual void OnAddMenuItem(CMenuItem* item);

    void Blur(bool blurred);   // every entry
    void SetMenuKey(const char* key) { m_sMenuKey = key ? key : ""; }
    const char* GetMenuKey() const { return m_sMenuKey.c_str(); }
    void SetDisplayGroupTitles(bool on) { m_bDisplayGroupTitles = on; }
    void SetSectionSeparator() { m_bSectionSeparator = true; }
    std::vector<CMenuItem>& MenuItems() { return m_Items; }

private:
    void DrawEntry(const CMenuItem& item);
    void DrawGroupStart(const CMenuItem& item, bool first);

    CHtml m_Html;
    std::vector<CMenuItem> m_Items;
    bool m_bDisplayGroupTitles = false;
    std::string m_sMenuKey;
    bool m_bSectionSeparator = false;
};
