// Menu blocks and their entries.

#include "menus.h"

#include "control_text.h"
#include "controls.h"
#include "kelmtable.h"
#include "querylink.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "users.h"

#include <string>

using namespace controltext;

// ---- CParam ---------------------------------------------------------------------------------------------

CParam& CParam::operator=(const char* text)
{
    // Null gets its own flag, because the stored text alone could not tell a null value from an
    // empty string.
    m_bNull = text == nullptr;
    m_sText = OrEmpty(text);
    return *this;
}

// ---- CMenuItem --------------------------------------------------------------------------------------------

CMenuItem::CMenuItem(const char* title, const char* link, const char* attributes, const char* tip,
                     unsigned number)
    : m_sTitle(OrEmpty(title)), m_sLink(OrEmpty(link)), m_sAttributes(OrEmpty(attributes)),
      m_sTip(OrEmpty(tip)), m_nNumber(number)
{
}

// ---- CMenuBlock: building ------------------------------------------------------------------------------------

CMenuBlock::CMenuBlock(const char* menuKey, bool sectionSeparator)
    : m_sMenuKey(OrEmpty(menuKey)), m_bSectionSeparator(sectionSeparator)
{
}

CMenuBlock::CMenuBlock(const CMenuBlock& other)
    : m_Items(other.m_Items), m_bDisplayGroupTitles(other.m_bDisplayGroupTitles), m_sMenuKey(other.m_sMenuKey)
{
}

CMenuBlock& CMenuBlock::operator=(const CMenuBlock& other)
{
    if (this != &other) {
        m_Items = other.m_Items;
        m_bDisplayGroupTitles = other.m_bDisplayGroupTitles;
        m_sMenuKey = other.m_sMenuKey;
    }
    return *this;
}

// The third argument picks the overload: a bool lands here, a string or nullptr selects the
// variant with attributes. An item with an empty link is drawn by DrawIt as the start of a group,
// not as a link.
void CMenuBlock::AddMenuItem(const char* title, const char* link, bool standout, const char* classSuffix,
                             const char* tip)
{
    CMenuItem item(title, link, nullptr, tip);
    if (standout)
        item.SetStandout(true);
    if (classSuffix)
        item.SetClassSuffix(classSuffix);
    m_Items.push_back(item);
    // The hook gets the stored copy, not the local item, so changes made by an override stay in
    // the menu. The pointer holds only until the next insertion, which may move the elements.
    OnAddMenuItem(&m_Items.back());
}

void CMenuBlock::AddMenuItem(const char* title, const char* link, const char* attributes, const char* classSuffix,
                             const char* tip)
{
    CMenuItem item(title, link, attributes, tip);
    if (classSuffix)
        item.SetClassSuffix(classSuffix);
    m_Items.push_back(item);
    OnAddMenuItem(&m_Items.back());
}

// The script is kept in the link field, and the handled flag makes DrawEntry use it as an onclick
// handler instead of an address.
void CMenuBlock::AddHandled(const char* title, const char* script, bool flag, const char* tip)
{
    (void)flag;
    CMenuItem item(title, script, nullptr, tip);
    item.SetHandled(true);
    m_Items.push_back(item);
    OnAddMenuItem(&m_Items.back());
}

void CMenuBlock::AddMenu(CKelmTable* table, const char* tip)
{
    if (!table)
        return;
    std::string area;
    // The area is added only when the block has a menu key: with key "area" and area code 5 the
    // query ends in "&home=1&area=5", without a key in "&home=1".
    if (!m_sMenuKey.empty())
        area = "&" + m_sMenuKey + "=" + Frame.GetAreaCode();
    std::string menuId = OrEmpty(table->GetMenuID());
    std::string link = BuildQueryLine("sapp=%s&home=1%s", menuId.c_str(), area.c_str());
    m_Items.emplace_back(table->Title(), link.c_str(), table->GetMenuAttrs(), tip);
    CMenuItem& item = m_Items.back();
    OnAddMenuItem(&item);
    if (menuId == Session.Get("sapp"))
        m_Items.back().SetStandout(true);
}

void CMenuBlock::AddMenu(CMenuBlock* other)
{
    if (!other)
        return;
    std::vector<CMenuItem> copies = other->m_Items;   // the other block may be this one
    // A vector must not insert a range of its own elements, hence the separate copy. A block of 3
    // items added to itself ends up with 6.
    m_Items.insert(m_Items.end(), copies.begin(), copies.end());
    // The hook runs for the whole block, also for items reported when they were first added, so an
    // override has to cope with seeing an item again.
    for (size_t i = 0; i < m_Items.size(); ++i)
        OnAddMenuItem(&m_Items[i]);
}

void CMenuBlock::OnAddMenuItem(CMenuItem* item)
{
    (void)item;
}

void CMenuBlock::Blur(bool blurred)
{
    // Only the items present now are changed; ones added later keep their own state.
    for (CMenuItem& item : m_Items)
        item.SetBlur(blurred);
}

// ---- CMenuBlock: drawing ------------------------------------------------------------------------------------

void CMenuBlock::DrawIt()
{
    if (CQuorinUser::m_nUserRFI == 0) {
        TrackError(errProgram, "%s", "_sNo_user_info");
        return;
    }
    if (m_Items.empty())
        return;
    // With section separators the groups sit in "menugroup" divs; the first one opens here so that
    // every later group start closes a div this block opened.
    if (m_bSectionSeparator)
        DivBegin("menugroup");
    bool firstGroup = true;
    for (const CMenuItem& item : m_Items) {
        if (item.IsHandled() || *item.Link()) {
            DivBegin();
            DrawEntry(item);
            DivEnd();
        } else {
            DrawGroupStart(item, firstGroup);
            firstGroup = false;
        }
    }
    if (m_bSectionSeparator)
        DivEnd();
}

// Blur is tested first, so a blurred entry loses its link or handler whatever else is set. A
// handled entry without a script falls to DrawControl2.
void CMenuBlock::DrawEntry(const CMenuItem& item)
{
    const char* id = WithoutUnderscore(item.Title());
    if (item.IsBlur()) {
        std::string cls = std::string("blurred") + (item.IsStandout() ? "1" : "0") + item.ClassSuffix();
        // The quote after "#" is there to end the href attribute so that onclick follows as a
        // second one; this relies on LinkBegin writing the text unchanged between double quotes.
        LinkBegin(cls.c_str(), "#\" onclick=\"javascript: return false", nullptr, id);
        EscapeHTML(Translate(item.Title()));
        LinkEnd();
    } else if (item.IsHandled() && *item.Link()) {
        DrawControlHandled(item.Title(), nullptr, "onclick", nullptr, nullptr, item.Link());
    } else if (item.IsHandled()) {
        DrawControl2(item.Title(), item.Title());
    } else {
        // The parts are joined without spaces: a standout item with suffix "x" gets "menu1x", so
        // attributes must bring their own leading separator.
        std::string cls = std::string(item.IsStandout() ? "menu1" : "menu0") + item.ClassSuffix() + item.Attributes();
        LinkBegin(cls.c_str(), item.Link(), nullptr, id);
        EscapeHTML(Translate(item.Title()));
        LinkEnd();
    }
}

// Only the separator depends on being first; the title is drawn either way. Ending one "menugroup"
// div and opening the next keeps exactly one open, which DrawIt closes after its loop.
void CMenuBlock::DrawGroupStart(const CMenuItem& item, bool first)
{
    if (!first) {
        if (m_bSectionSeparator) {
            DivEnd();
            DivBegin("menugroup");
        } else {
            DivBegin("menusp");
            cgiouts("&nbsp;");
            DivEnd();
        }
    }
    if (m_bDisplayGroupTitles && *item.Title()) {
        DivBegin("MenuGrp");
        EscapeHTML(Translate(item.Title()));
        DivEnd();
    }
}
