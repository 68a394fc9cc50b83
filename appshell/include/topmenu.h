#pragma once
// Small shared services of the screens.
//
//   CTopMenu, TopMenu   the top menu bar that every screen fills with its commands; one global
//                       instance, constructed when the library loads (it touches nothing else then).
//   CDocSeriesByMenu    the document series that belong to one document menu, default series first.
//   BuildEntSearch      the SQL condition of a quick search over customers or suppliers.
//   EntSearchCondition  the same search as a condition over the entity table alone.
//   EntIndexedSearchCondition  the search of a name's beginning, a code or a tax number, by index.
//   EntByCodeOrTaxNumber the entity a typed code or tax number names (the "=" search, the lead form).
//   BuildArticleSearch  the SQL condition of a quick search over articles.
//   InArticleCategories the test of an article's discount category by a condition over dsc_cat.
//   CMenuDispatcher     the base of a module's menu dispatcher.
//
// What the top menu writes (the client function MySubmit of my_submit.js posts the page's form with
// the named field set to 1):
//   handled item  <a name="aSave" class="TopMnu menu-item" href="#" onclick="return MySubmit('aSave');">
//                 (class "TopMnu_off" when disabled), with the hidden input "aSave"="0" written into
//                 the page form when the item is added;
//   other item    a menu link of class "TopMnu" (CHtml::MenuItem), "TopMnu current" for the entry
//                 added as standing out (the screen's current command);
// all inside a div "TopMnu"; nothing without items.
//
// Searches: the typed text reaches SQL only escaped. Each form of it (as typed with "*" as the
// wildcard, without blanks for tax numbers and phones, as an article code right-aligned in 15
// characters) is derived from the typed text and escaped on its own.

#include "doctypes.h"
#include "menus.h"

#include <string>

// ---- CTopMenu ------------------------------------------------------------------------------------------------
class CTopMenu : public CMenuBlock {
public:
    CTopMenu();                                       // the menu key "app"; no items

    // A handled item, and at once the hidden input of that name with "0" in the page.
    void AddHandled(const char* name, const char* link, bool flag = false, const char* tip = nullptr) override;
    void DrawIt() override;
};

extern CTopMenu TopMenu;

// ---- CDocSeriesByMenu: the series of a document menu ----------------------------------------------------------
// A series is listed when it is available (ser_c_mnu_u not "0") and its type code's family belongs
// in the menu (CDocumentTypes::DocFamilyValidForMenu). The current row is the series fetched last.
class CDocSeriesByMenu : public CDocumentSeries {
public:
    // etNone: the current module's entity type.
    explicit CDocSeriesByMenu(DocMenuEnum menu, EntTypeEnum entity = etNone);
    ~CDocSeriesByMenu() override;                     // closes an open list

    // Only series of that document letter (0: every letter).
    void SetDocTypeFilter(char letter) { m_cDocType = letter; }

    // The series of the entity letter in the document language, by the order text or else default
    // series first, then title and id. Without an entity letter the menus 1, 2, 6, 7 and 12 take
    // the customers' 'c'; any other menu reports "nEntType" (kind 2) and answers false.
    bool OpenSeries(const char* order = nullptr);
    bool FetchSeries();                               // false at the end
    void CloseSeries();

private:
    DocMenuEnum m_eMenu;
    EntTypeEnum m_eEntity;
    char m_cDocType = 0;
    bool m_bOpen = false;
};

// ---- Quick searches ---------------------------------------------------------------------------------------------
// With a text (after its wildcard form) the condition becomes an OR of LIKE tests over the
// entity's codes, names, tax number, phones, web page, keyword, notes, e-mail and its contacts'
// names, phones and e-mails: the text as it stands with `exact`, else enclosed in "%". The order
// becomes "ent_name" and `join` is set (the contacts table ent_<x>_cnt must be joined). An empty
// text changes nothing.
void BuildEntSearch(std::string& condition, std::string& order, bool& join, const char* text, bool exact);
// The same tests as one condition over ent_<letter>_ent alone: the contacts' columns are tested
// through a subquery of ent_<letter>_cnt, so each entity is read once and a list needs neither a join
// nor a DISTINCT. "=" and a code or tax number is answered by an index instead: that entity alone,
// the code compared in its stored form. "" for an empty text.
std::string EntSearchCondition(char letter, const char* text, bool exact);
// The search an index answers: the entities whose name begins with the text (the first `limit` of
// them by name and record number; 0 for every one), whose code is the text (in its stored,
// right-aligned form) or whose tax number it is, as "rfi IN (...)" over ent_<letter>_ent. "" for an
// empty text, a text with "*" or one after "=", which only EntSearchCondition answers.
std::string EntIndexedSearchCondition(char letter, const char* text, unsigned limit);
// The entities a typed code or tax number names, over ent_<letter>_ent: `condition` is
// "(ent_id='<code>' OR ent_taxid='<tax number>')", the code in its stored form (a text of at most
// kEntityCodeWidth characters, trimmed and right-aligned when all digits), the tax number without
// blanks, both escaped and compared as they stand ("*" is no wildcard here); each an index look-up.
// `codeFirst` is an ORDER BY text that puts the entity of that code before those of the tax number,
// then the lowest record number. Both "" for an empty text.
struct EntCodeLookup {
    std::string condition;
    std::string codeFirst;
};
EntCodeLookup EntByCodeOrTaxNumber(const std::string& typed);
// The condition over the article's code, family, subfamily, descriptions, bar codes, unit, notes
// and discount category (dct_id, through InArticleCategories: the condition names the article's own
// columns only). A text with "*" uses it as the wildcard; else with `exact` the code and family are
// compared with the code form (a text of at most 15 characters, right-aligned in 15 when it is all
// digits), the rest with the text; without `exact` everything with the text enclosed in "%". The
// subfamily is always compared enclosed in "%".
void BuildArticleSearch(std::string& condition, const char* text, bool exact);
// "kit_dsctab IN (SELECT dsc_cat.rfi FROM dsc_cat WHERE <condition>)": an article whose discount
// category meets a condition over dsc_cat. A query of articles so needs no join of the categories:
// it reads each article once without a DISTINCT, and filters the rows before it sorts them for a page.
std::string InArticleCategories(const std::string& condition);

// ---- CMenuDispatcher ---------------------------------------------------------------------------------------------
// The base of the dispatchers that run a module's menu entries; a dispatcher is known by its menu
// identifier.
class CMenuDispatcher {
public:
    explicit CMenuDispatcher(const char* menuId = nullptr) : m_sMenuID(menuId ? menuId : "") {}
    CMenuDispatcher(const CMenuDispatcher&) = default;
    CMenuDispatcher& operator=(const CMenuDispatcher&) = default;
    virtual ~CMenuDispatcher() = default;

    // True when the dispatcher answered the request.
    virtual bool Run() = 0;
    // Adds the dispatcher's entries to a menu.
    virtual void AddMenuItems(CMenuBlock& menu) = 0;

    const char* MenuID() const { return m_sMenuID.c_str(); }

private:
    std::string m_sMenuID;
};
