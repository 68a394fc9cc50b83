// The search board: the search across the kinds of records, the figures, the stock value, the
// leads graph, the contract billing forecast and the preferences panel.

#include "searchboard.h"

#include "contractforecast.h"

#include "entitylead.h"
#include "leadmanager.h"
#include "templates.h"
#include "topmenu.h"

#include "articles.h"
#include "dochead.h"
#include "dockinds.h"
#include "entactions.h"
#include "entities.h"
#include "projects.h"
#include "serialnumbers.h"
#include "services.h"

#include "basicapp.h"
#include "numfmt.h"
#include "controls.h"
#include "formfield.h"
#include "kelmtable.h"
#include "querylink.h"
#include "toolbar.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "decimal.h"
#include "htmltable.h"
#include "kstring.h"
#include "liketext.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// WriteHits asks the database for one row more than this, as its " LIMIT 6", and takes that sixth
// row as the sign that there are more. The two numbers must change together: with a limit of 5 the
// link would never appear.
constexpr int kShown = 5;   // hits of a kind shown before the "more" link

// The kinds' keys: the table's ID with the entity letter (customers, suppliers, documents) or 'c'
// (contracts).
const char* const kPreferenceKeys[] = {"seaCust", "seaSupp", "seaFees", "seaItem", "seaLead",
                                       "seaTask", "shoLeads", "shoCust", "shoSupp"};

// A key that starts with an underscore is looked up as a text resource, and anything else is taken
// as finished text and returned unchanged. Null gives an empty string, so callers can pass a title
// without testing it first.
std::string Translated(const char* key)
{
    if (!key)
        return "";
    return *key == '_' ? qvString2(nullptr, key) : key;
}

// Null is written as empty text, so the value of a column can be passed in as it comes.
void Escaped(const char* text) { EscapeHTML(text ? text : ""); }

// A link that opens the url in the quick-view window.
void ViewLink(unsigned long row, const char* titleKey, const char* query)
{
    std::string url = query;
    // Entities are taken out first because the url goes into a script string, not straight into
    // markup. The next call then escapes it for both the script string and the attribute around
    // it, so an "&amp;" left in here would reach the window as part of the url.
    RemoveHTMLEntities(url);
    cgiout("<a href=\"#rfi%lu\" onclick=\"javascript: return qvWindow('%s')\">", row,
           ScriptStringInAttribute(url.c_str()).c_str());
    const std::string title = Translated(titleKey);
    cgiImage("sm", "view_s.png", title.c_str(), title.c_str(), nullptr);
    cgiouts("</a>");
}

// The date a stored column holds, in the user's format ("" when none).
std::string ColumnDate(const char* text)
{
    // The 0u starts the date off empty, whereas a default-constructed CMyDateTime stands for today
    // in this code. Callers test the result for "" to leave the date out.
    CMyDateTime date(0u);
    date.SetDate(text, "yyyy-mm-dd");
    return date.IsEmpty() ? "" : date.FormatDate();
}

// Runs one kind's query and writes its hits: at most five and the "more" link unless "showmore"
// names the kind, when all are written. The statement has no LIMIT of its own.
bool WriteHits(const char* key, const std::string& title, const std::string& statement, bool dots,
               const std::function<void(CMyDB&)>& line)
{
    // The key does two jobs: the "more" link hands it to onShowMore, and the request that follows
    // is recognised by "showmore" holding the same text. It therefore has to differ between kinds
    // and stay the same from one request to the next.
    const bool all = std::string(GetCGIValue("showmore")) == key;
    CMyDB db;
    // The limit is appended to the end of the statement, so the statement must end in its ORDER
    // BY. A query that can't be opened counts as a kind without hits.
    if (!db.Open("%s%s", statement.c_str(), all ? "" : " LIMIT 6"))
        return false;
    int shown = 0;
    while (db.Fetch()) {
        // The test comes before the row is written. With six rows, five are written and the sixth
        // turns into the link; with exactly five the loop ends by itself and no link appears.
        if (shown == kShown && !all) {
            cgiout("<a class=\"show1\" href=\"#\" onclick=\"return onShowMore(this, '%s')\">%s%s</a>\n", key,
                   qvString2(nullptr, "_sMore"), dots ? "..." : "");
            break;
        }
        cgiouts("<div class=\"res1\"><span class=\"srchttl1\">");
        Escaped(title.c_str());
        cgiouts(": </span>");
        // The callback writes the rest of the hit from the current row. It reads columns by
        // position, counted from 1, so changing a SELECT list means changing its callback too.
        line(db);
        cgiouts("</div>\n");
        ++shown;
    }
    db.Close();
    // False also tells RenderResults that nothing was written, since the markup above is produced
    // only once a row has been fetched.
    return shown > 0;
}

// The two parts of a hit after its title: the link, the spacer and the line.
void Spacer() { cgiouts("<span class=\"spx1\"></span>"); }

}  // namespace

// The input has to be read before DoForm, because the template's variables are drawn from what
// ReadSearchInput leaves in the render object, the session and the user profile. A user without
// the p_gscope right gets no output at all.
void SearchBoardHome()
{
    if (!IsUserAllowed("p_gscope"))
        return;
    CSearchBoardRender render;
    CGenericForm form(&render, "search-board.html", false);
    render.ReadSearchInput();
    AppTitle("_sDashboard");
    CAppStatus::SetFocusField("gsrch0", true);
    form.DoForm();
}

// Both dates start empty and stay so until PreparePeriod fills them. The customer and supplier
// figures are separate objects, and the suppliers' one takes its age limits from the customers'
// one.
CSearchBoardRender::CSearchBoardRender() : m_From(0u), m_To(0u), m_Customers(etCustomer, true), m_Suppliers(etSupplier, true)
{
    m_Suppliers.ShareAgeLimits(m_Customers);
}

// RenderVar calls this for every template variable, so the flag makes sure that the profile is
// written and read only once per render object.
void CSearchBoardRender::PreparePeriod()
{
    if (m_bPrepared)
        return;
    m_bPrepared = true;
    // The posted fields have the same names as the profile entries. They are stored first and the
    // period is then read back from the profile, so a visit without posted dates shows the period
    // used last.
    for (const char* name : {"dt1", "dt2"}) {
        if (FormDataSubmited())
            Export(UserProfile, name);
        else
            ExportIfSet(UserProfile, name);
    }
    m_From = UserProfile.Get("dt1");
    m_To = UserProfile.Get("dt2");
    // One missing date is enough to drop both: the period becomes the current month, and a start
    // date given without an end is not kept.
    if (m_From.IsEmpty() || m_To.IsEmpty()) {
        const RSDATEPAIR month = CMyDateTime().DatePair(dtpMonth);
        m_From = CMyDateTime(month.from);
        m_To = CMyDateTime(month.to);
    }
    checkDatePeriodInput(m_From, m_To);
}

// The flags steer the later searches: isShort and fits15 decide whether two words can be a
// document reference, and isNumber whether a lead can be found by its number. Lengths are counted
// in bytes, so an accented letter may count for more than one.
void CSearchBoardRender::ClassifySearchWord(SearchWord& word)
{
    const std::string& text = word.text;
    word.length = text.size();
    word.isShort = word.length >= 1 && word.length <= 4 && text.find_first_of(" \t\r\n") == std::string::npos;
    word.fits15 = word.length >= 1 && word.length <= 15;
    const char mark = GetDecimalSeparator();
    bool number = word.length >= 1 && word.length < 16;
    bool markSeen = false;
    for (size_t i = 0; number && i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            continue;
        // A minus is accepted only as the first character, so "-12" is a number and "1-2" is not.
        if (c == '-' && i == 0)
            continue;
        // The decimal mark may appear once and needs something other than the minus before it.
        // With '.' as the mark, "12.5" and "5." pass, while ".5", "-.5" and "1.2.3" do not.
        if (c == mark && !markSeen && i > 0 && !(i == 1 && text[0] == '-')) {
            markSeen = true;
            continue;
        }
        number = false;
    }
    // A lone '-' or mark holds no digit.
    if (number && text.find_first_of("0123456789") == std::string::npos)
        number = false;
    word.isNumber = number ? 1 : 0;
}

// The result is reset first, so a null or blank text leaves count at 0, which RenderResults takes
// as no search. Only spaces are trimmed, not tabs.
void CSearchBoardRender::ParseSearchText(const char* typed, SearchText& search)
{
    search = SearchText();
    std::string text = typed ? typed : "";
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    search.text = text;
    // The cursor points into search.text, so that string must not be changed while the loop runs.
    const char* cursor = search.text.c_str();
    char buffer[128];
    while (DBParseColumn(buffer, 127, cursor, ' ') != 0) {
        // Empty pieces, such as two spaces in a row could give, are passed over. SearchDocuments
        // relies on words[0] and words[1] being real words: "FT  123" has to give "FT" and "123".
        if (!*buffer)
            continue;
        SearchWord word;
        word.text = buffer;
        ClassifySearchWord(word);
        search.words.push_back(word);
    }
    search.count = search.words.size();
}

// Opening the board or pressing the search button closes the preferences panel. A request that
// carries "prefs" opens or closes it and returns at once, so such a request neither saves
// preferences nor starts a search.
void CSearchBoardRender::ReadSearchInput()
{
    if (AtHome() || ButtonClicked("_aSearch")) {
        Session.Set("prefs", "");
    } else if (GetCGILong("prefs") != 0) {
        // The same request works as a switch: if the session already holds "prefs" it is cleared,
        // otherwise the posted value is stored.
        Session.Set("prefs", Session.IsSet("prefs") ? "" : GetCGIValue("prefs"));
        return;
    }
    // Browsers don't post boxes that are not ticked, so db1prefs is needed to tell a preferences
    // form with empty boxes from another form. The stored value is the reverse of the box: 1 means
    // left out, which lets a user with nothing stored see and search everything.
    if (FormDataSubmited() && GetCGILong("db1prefs") != 0)
        for (const char* key : kPreferenceKeys)
            UserProfile.SetN(key, *GetCGIValue(key) ? 0 : 1);
    // gsrch1 is the hidden field that DrawSearchBox writes. Without this test, any other posted
    // form would look like a search with the exact box cleared and would overwrite the user's
    // choice.
    if (FormDataSubmited() && GetCGILong("gsrch1") != 0) {
        UserProfile.SetN("exact1", *GetCGIValue("exact1") ? 1 : 0);
        ParseSearchText(GetCGIValue("gsrch0"), m_Search);
    }
}

// The quotes are added here but nothing is escaped, so callers must have passed the text through
// LikeText already. For "abc" this gives LIKE 'abc' in exact mode and LIKE '%abc%' otherwise.
std::string CSearchBoardRender::Like(const char* column, const std::string& escaped) const
{
    if (UserProfile.GetN("exact1") != 0)
        return std::string(column) + " LIKE '" + escaped + "'";
    return std::string(column) + " LIKE '%" + escaped + "%'";
}

bool CSearchBoardRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar || query || !name)
        return false;
    PreparePeriod();
    using Self = CSearchBoardRender;
    // The table is built once and shared by all render objects, which works because it holds
    // member pointers that are called on *this. Several names lead to one handler, which tells
    // them apart by the name it receives.
    static const CVarHandlers<Self> kVariables = {
        {"prod", &Self::DrawBrand},
        {"sr1", &Self::DrawSearchBox},
        {"sr2", &Self::DrawSearchButton},
        {"sr3", &Self::DrawExactBox},
        {"res1", &Self::DrawResults},
        {"styles", &Self::DrawStyles},
        {"prefs", &Self::DrawPreferencesButton},
        {"print", &Self::DrawPrint},
        {"update", &Self::DrawUpdate},
        {"dt1", &Self::DrawPeriodDate},
        {"dt2", &Self::DrawPeriodDate},
        {"leads", &Self::DrawLeadsGraph},
        {"refresh", &Self::DrawRefresh},
        {"stocks", &Self::DrawStockValue},
        {"contract", &Self::DrawContractForecast},
        {"receivable", &Self::DrawFigure},
        {"unful", &Self::DrawFigure},
        {"delivery", &Self::DrawFigure},
        {"i", &Self::DrawFigure},
        {"c", &Self::DrawFigure},
        {"q", &Self::DrawFigure},
        {"o", &Self::DrawFigure},
        {"payable", &Self::DrawFigure},
        {"delayed", &Self::DrawFigure},
        {"delivery_s", &Self::DrawFigure},
        {"i_s", &Self::DrawFigure},
        {"c_s", &Self::DrawFigure},
        {"q_s", &Self::DrawFigure},
        {"o_s", &Self::DrawFigure},
    };
    bool drawn = false;
    // The return value tells whether the table knows the name, and drawn carries the handler's own
    // answer. Unknown names go on to the check boxes below.
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    // The preferences' check boxes: the keys the preferences form posts.
    for (const char* key : kPreferenceKeys)
        if (std::strcmp(name, key) == 0) {
            // Stored 0 shows as ticked, the reverse of the value and in step with what
            // ReadSearchInput saves.
            CheckBox(name, "InpEd", UserProfile.GetN(name) == 0);
            return true;
        }
    return false;
}

bool CSearchBoardRender::DrawBrand(const char*, bool, bool)
{
    cgiouts(VarGet("prodBrand"));
    return true;
}

bool CSearchBoardRender::DrawSearchBox(const char*, bool, bool)
{
    cgiout("<input type=\"text\" class=\"InpEd\" id=\"gsrch0\" name=\"gsrch0\" size=\"46\" maxlength=\"46\" "
           "value=\"%s\">",
           HtmlEscaped(GetCGIValue("gsrch0")).c_str());
    // ReadSearchInput accepts the typed text only if this marker is posted with it.
    cgiHiddenInput("gsrch1", "1");
    return true;
}

bool CSearchBoardRender::DrawSearchButton(const char*, bool, bool)
{
    DrawControl("_aSearch");
    return true;
}

bool CSearchBoardRender::DrawExactBox(const char*, bool, bool)
{
    CheckBox("exact1", "InpEd", UserProfile.GetN("exact1") != 0);
    return true;
}

bool CSearchBoardRender::DrawResults(const char*, bool, bool)
{
    RenderResults();
    return true;
}

// The kinds the user chose not to see or not to search are hidden; the whole search with them all.
bool CSearchBoardRender::DrawStyles(const char*, bool, bool)
{
    // These blocks are only hidden by style. The leads graph, for one, is still computed and
    // written when its preference is off.
    for (const char* key : {"shoCust", "shoSupp", "shoLeads"})
        if (UserProfile.GetN(key) != 0)
            cgiout("#id_%s{display:none}\n", key);
    // One kind left in is enough to keep the search visible. A new "sea" key has to be added to
    // this list as well, or the search would disappear while that kind is still wanted.
    bool allOut = true;
    for (const char* key : {"seaCust", "seaSupp", "seaFees", "seaLead", "seaTask", "seaItem"})
        allOut = allOut && UserProfile.GetN(key) != 0;
    if (allOut)
        cgiouts("#id_search{display:none}\n");
    return true;
}

bool CSearchBoardRender::DrawPreferencesButton(const char*, bool, bool)
{
    DrawControl("_aPreferences", "edit_s.png");
    return true;
}

bool CSearchBoardRender::DrawPrint(const char*, bool, bool)
{
    DrawPrintControl5(nullptr, true);
    return true;
}

bool CSearchBoardRender::DrawUpdate(const char*, bool, bool)
{
    DrawControl("_aUpdate");
    return true;
}

bool CSearchBoardRender::DrawPeriodDate(const char* name, bool, bool)
{
    // The field is bound to the member that PreparePeriod filled, so it shows the period after
    // defaults and checks, not the raw input. Its name is also the profile key under which the
    // date is stored when posted.
    CFormField field(ftDate, 1, name, name, fdtDate, std::strcmp(name, "dt1") == 0 ? &m_From : &m_To, 10, 1,
                     kDispFlagsDefault);
    field.SetEnable(true);
    field.DrawControl();
    return true;
}

bool CSearchBoardRender::DrawLeadsGraph(const char*, bool, bool)
{
    RenderLeadsGraph();
    return true;
}

bool CSearchBoardRender::DrawRefresh(const char*, bool, bool)
{
    DrawControl("_aRecalculate", "update_s.png");
    return true;
}

bool CSearchBoardRender::DrawStockValue(const char*, bool, bool)
{
    RenderStockValue();
    return true;
}

bool CSearchBoardRender::DrawContractForecast(const char*, bool, bool)
{
    RenderContractForecast();
    return true;
}

bool CSearchBoardRender::DrawFigure(const char* name, bool, bool)
{
    RenderFigure(name);
    return true;
}

// Each row links a template name to the customers' or suppliers' statistics, a figure number and a
// way of drawing. "payable" takes figure 8 from m_Suppliers and calls Receivable with false, while
// "i" takes figure 1 from m_Customers and calls PendingDocs.
void CSearchBoardRender::RenderFigure(const std::string& name)
{
    const struct {
        const char* name;
        bool customers;
        int type;
        int receivable;   // -1 pending documents, else the due-date flag of Receivable
    } rows[] = {{"receivable", true, 4, 0},   {"unful", true, 13, 1},     {"delivery", true, 2, -1},
                {"i", true, 1, -1},           {"c", true, 3, -1},         {"q", true, 9, -1},
                {"o", true, 10, -1},          {"payable", false, 8, 0},   {"delayed", false, 14, 1},
                {"delivery_s", false, 6, -1}, {"i_s", false, 5, -1},      {"c_s", false, 7, -1},
                {"q_s", false, 11, -1},       {"o_s", false, 12, -1}};
    for (const auto& row : rows) {
        if (name != row.name)
            continue;
        const SDAParams* figure = DocStatsFigure(row.type);
        if (!figure)
            return;
        CDocStats& stats = row.customers ? m_Customers : m_Suppliers;
        if (row.receivable < 0)
            stats.PendingDocs(*figure, false);
        else
            stats.Receivable(*figure, row.receivable != 0);
        return;
    }
}

void CSearchBoardRender::RenderStockValue()
{
    // SUM over no rows gives NULL in SQL, so without any matching item the value is null or empty
    // and "0" is shown instead. Items with negative stock are left out and don't reduce the total.
    const char* value = SelectString("SELECT SUM(kit_stock*kit_uc) FROM stk_item WHERE kit_type='R' AND kit_stock>0");
    DivBegin("StatEntry");
    DivBegin("p2");
    cgiouts(fmtnum(CDecimal(value && *value ? value : "0"), 0, 0, fmtMoney | fmtThousands));
    DivEnd();
    DivEnd();
}

void CSearchBoardRender::RenderLeadsGraph()
{
    // DrawStyles hides this block through its id, which is "id_" followed by the preference key.
    cgiouts("<div class=\"stats\" id=\"id_shoLeads\">");
    cgiout("<h2>%s</h2>", qvString2(nullptr, "_sLeads"));
    const CMyDateTime today;
    CLeadManagerRender graph(false);
    graph.renderGraph(today - 104, today);
    DivEnd();
}

// The panel is a second template with this same object as its renderer, so its variables come back
// to RenderVar, where the preference keys become check boxes.
void CSearchBoardRender::RenderPreferences()
{
    CGenericForm panel(this, "pos_man1.html", false);
    panel.ProcessHtmlForm(false);
}

void CSearchBoardRender::RenderResults()
{
    // An open preferences panel takes the place of the results, even if a search text was posted.
    if (Session.IsSet("prefs") || ButtonClicked("_aPreferences")) {
        RenderPreferences();
        return;
    }
    if (m_Search.count == 0)
        return;
    // The order here is the order on the page. One preference can govern several searches: seaCust
    // switches customers, projects and customer documents together.
    const struct {
        const char* leftOut;
        std::function<bool()> search;
    } kinds[] = {
        {"seaCust", [this] { return SearchEntities('c'); }},
        {"seaCust", [this] { return SearchProjects(); }},
        {"seaCust", [this] { return SearchDocuments('c'); }},
        {"seaFees", [this] { return SearchContracts(); }},
        {"seaLead", [this] { return SearchLeads(); }},
        {"seaTask", [this] { return SearchTasks(); }},
        {"seaSupp", [this] { return SearchEntities('s'); }},
        {"seaSupp", [this] { return SearchDocuments('s'); }},
        {"seaItem", [this] { return SearchArticles(); }},
        {"seaItem", [this] { return SearchSerialNumbers(); }},
    };
    int found = 0;
    for (const auto& kind : kinds) {
        if (UserProfile.GetN(kind.leftOut) != 0)
            continue;
        // A rule is drawn only below a kind that wrote something. The message after the loop also
        // appears when every kind is left out by preference.
        if (kind.search()) {
            cgiouts("<hr>");
            ++found;
        }
    }
    if (found == 0)
        cgiouts(qvString2(nullptr, "_sNo_matches_found"));
}

// ---- The kinds --------------------------------------------------------------------------------------------

bool CSearchBoardRender::SearchEntities(char letter)
{
    std::string condition, order;
    bool join = false;
    // An empty condition means there is nothing to look for. Stopping here keeps a bare WHERE out
    // of the statement.
    BuildEntSearch(condition, order, join, LikeText(m_Search.text).c_str(), UserProfile.GetN("exact1") != 0);
    if (condition.empty())
        return false;
    CEntityFile table(nullptr, static_cast<EntTypeEnum>(letter));
    const std::string title = Translated(table.TitleSingular());
    // The letter is part of the key because customers and suppliers use the same table class.
    // Without it, "more" on one would unfold the other as well.
    const std::string key = std::string(table.ID()) + letter;
    // The letter also picks the tables, so 'c' reads ent_c_ent and ent_c_cnt. The join gives one
    // row per contact, and DISTINCT folds these back into one hit per entity.
    const std::string statement =
        std::string(strfmt("SELECT DISTINCT ent_%c_ent.rfi, ent_name, ent_name2 FROM ent_%c_ent LEFT OUTER JOIN ent_%c_cnt ON "
               "ent_%c_ent.rfi=ent_%c_cnt.cnt_ent WHERE ",
               letter, letter, letter, letter, letter)) +
        condition + " ORDER BY " + (order.empty() ? "ent_name" : order);
    return WriteHits(key.c_str(), title, statement, true, [letter](CMyDB& row) {
        gotoCustomerLink(letter, strtoul(row.GetColValue(1), nullptr, 10));
        Spacer();
        Escaped(row.GetColValue(2));
        cgiouts("&nbsp;");
        Escaped(row.GetColValue(3));
    });
}

bool CSearchBoardRender::SearchProjects()
{
    std::string text = LikeText(m_Search.text);
    SearchToWildChars(text);
    if (text.empty())
        return false;
    CProjectFile table;
    const std::string statement = std::string("SELECT rfi, prj_title FROM project_file WHERE ") + Like("prj_id", text) +
                                  " OR " + Like("prj_title", text) + " OR " + Like("prj_obs", text) +
                                  " ORDER BY prj_title";
    return WriteHits(table.ID(), Translated(table.TitleSingular()), statement, false, [](CMyDB& row) {
        gotoCustomerLink('p', strtoul(row.GetColValue(1), nullptr, 10));
        Spacer();
        Escaped(row.GetColValue(2));
    });
}

bool CSearchBoardRender::SearchDocuments(char letter)
{
    // A document is sought by its first two words: "FT 123" looks for dhd_ser "FT" with dhd_sqno
    // "123". The first word may have at most 4 characters and the second at most 15; further words
    // are ignored.
    if (m_Search.count < 2 || !m_Search.words[0].isShort || !m_Search.words[1].fits15)
        return false;
    const std::string key = std::string("dhd") + letter;
    CDocHead heads(nullptr, static_cast<EntTypeEnum>(letter));
    const std::string statement = std::string(strfmt("SELECT rfi, dhd_ser, dhd_sqno, dhd_tot, dhd_typcod FROM "
                                                     "doc_%c_dhd WHERE ",
                                                     letter)) +
                                  heads.ColumnEquals("dhd_ser", m_Search.words[0].text) + " AND " +
                                  heads.ColumnEquals("dhd_sqno", m_Search.words[1].text);
    const std::string title = GetDocumentName(m_Search.words[0].text.c_str(), static_cast<EntTypeEnum>(letter));
    return WriteHits(key.c_str(), Translated(title.c_str()), statement, false, [](CMyDB& row) {
        const unsigned long number = strtoul(row.GetColValue(1), nullptr, 10);
        const std::string query = strfmt("%s?pop_up=docview&typcod=%s&view_rfi=%lu", VarGet("menuMain"),
                                         row.GetColValue(5), number);
        // The finished query is passed as an argument to "%s", so a percent sign in it is not read
        // as a format.
        ViewLink(number, "_aDocument", BuildQueryLine("%s", query.c_str()));
        Spacer();
        Escaped(row.GetColValue(2));
        cgiouts(" - ");
        Escaped(TrimLeft(row.GetColValue(3)));   // the number without the blanks that align it
        cgiouts(" - ");
        cgiouts(fmtnum(CDecimal(row.GetColValue(4)), 0, 0, fmtMoney | fmtThousands));
    });
}

bool CSearchBoardRender::SearchContracts()
{
    std::string text = LikeText(m_Search.text);
    SearchToWildChars(text);
    if (text.empty())
        return false;
    std::string condition = Like("ctf_id", text) + " OR " + Like("ctf_title", text) + " OR " + Like("ctf_obs", text);
    CMyDateTime date(0u);
    // A text that reads as a date in the user's format also finds contracts with that date in
    // ctf_fm or ctf_to. The test uses the typed text, before any escaping for LIKE.
    if (date.SetFormated(m_Search.text.c_str()) && !date.IsEmpty())
        condition += std::string(" OR ctf_fm=") + date.GetSQLDate() + " OR ctf_to=" + date.GetSQLDate();
    CContractFile table;
    const std::string statement = "SELECT rfi, ctf_title FROM contract_file WHERE " + condition + " ORDER BY ctf_title";
    return WriteHits("ctfc", Translated(table.TitleSingular()), statement, false, [](CMyDB& row) {
        gotoCustomerLink('t', strtoul(row.GetColValue(1), nullptr, 10));
        Spacer();
        Escaped(row.GetColValue(2));
    });
}

bool CSearchBoardRender::SearchLeads()
{
    std::string text = LikeText(m_Search.text);
    SearchToWildChars(text);
    if (text.empty())
        return false;
    const bool exact = UserProfile.GetN("exact1") != 0;
    // This second form of the text serves only the two phone columns and the tax number, and only
    // in exact mode. All other comparisons use the text as typed.
    std::string compact = LikeText(pszOptimizeVATID(m_Search.text.c_str()));
    SearchToWildChars(compact);
    // Zero stands for no number and adds no condition. The whole search must be one numeric word:
    // "12" also looks for lead 12, but "12 pumps" does not.
    const long number = m_Search.count == 1 && m_Search.words[0].isNumber ? atol(pszOptimizeVATID(m_Search.text.c_str())) : 0;
    std::string condition;
    for (const char* column : {"lea_prod", "lea_cnt_name", "lea_cnt_email", "lea_cnt_phone", "lea_ent_name",
                               "lea_ent_email", "lea_ent_phone", "lea_ent_taxid", "lea_notes", "lea_obs", "lea_adr_4"}) {
        const bool compacted = exact && (std::strcmp(column, "lea_cnt_phone") == 0 ||
                                         std::strcmp(column, "lea_ent_phone") == 0 ||
                                         std::strcmp(column, "lea_ent_taxid") == 0);
        condition += (condition.empty() ? "" : " OR ") + Like(column, compacted ? compact : text);
    }
    if (number != 0)
        condition += " OR ent_leads.rfi=" + std::to_string(number);
    CEntityLead table;
    const std::string statement = "SELECT rfi, lea_prod, lea_cnt_name, lea_cnt_phone, lea_cnt_email, lea_ent_name, "
                                  "lea_ent_phone, lea_cust_new FROM ent_leads WHERE " +
                                  condition + " ORDER BY lea_prod";
    return WriteHits(table.ID(), Translated(table.TitleSingular()), statement, false, [](CMyDB& row) {
        const unsigned long lead = strtoul(row.GetColValue(1), nullptr, 10);
        ViewLink(lead, "_sLead",
                 BuildQueryLine("app=/37&leadorg=%lu&entrfi=%lu&call_step=1&newsession=1", lead,
                                strtoul(row.GetColValue(8), nullptr, 10)));
        Spacer();
        cgiout("%lu - ", lead);
        Escaped(row.GetColValue(2));
        // Columns 3 to 7 are the contact's name, phone and e-mail and the entity's name and phone.
        // Empty ones are skipped together with their dash.
        for (unsigned column = 3; column <= 7; ++column)
            if (*row.GetColValue(column)) {
                cgiouts(" - ");
                Escaped(row.GetColValue(column));
            }
    });
}

bool CSearchBoardRender::SearchTasks()
{
    std::string text = LikeText(m_Search.text);
    SearchToWildChars(text);
    if (text.empty())
        return false;
    std::string condition = Like("act_descr", text) + " OR " + Like("act_s_reason", text) + " OR " +
                            Like("act_notes", text);
    // strtol reads only the leading digits, so here "12 pumps" also finds task 12. Text without
    // leading digits gives 0 and adds no condition.
    const long number = strtol(m_Search.text.c_str(), nullptr, 10);
    if (number > 0)
        condition += " OR rfi=" + std::to_string(number);
    CEntityAction table;
    const std::string statement =
        "SELECT rfi, act_type, act_descr, act_ent FROM ent_c_act WHERE " + condition + " ORDER BY act_descr";
    return WriteHits(table.ID(), Translated(table.TitleSingular()), statement, false, [](CMyDB& row) {
        const unsigned long task = strtoul(row.GetColValue(1), nullptr, 10);
        ViewLink(task, "_aTask",
                 BuildQueryLine("app=/36&taskorg=%lu&entrfi=%lu&call_step=1&newsession=1", task,
                                strtoul(row.GetColValue(4), nullptr, 10)));
        Spacer();
        cgiout("%lu - ", task);
        Escaped(row.GetColValue(2));
        cgiouts(" - ");
        Escaped(row.GetColValue(3));
    });
}

bool CSearchBoardRender::SearchArticles()
{
    std::string condition;
    BuildArticleSearch(condition, LikeText(m_Search.text).c_str(), UserProfile.GetN("exact1") != 0);
    if (condition.empty())
        return false;
    CStockItem table;
    // Sorted as an expression: the matches are sorted after a plain scan rather than sought along the
    // description index with a look-up per article.
    const std::string statement =
        "SELECT rfi, kit_id, kit_descr, kit_descr2 FROM stk_item WHERE " + condition + " ORDER BY CONCAT(kit_descr)";
    return WriteHits(table.ID(), Translated(table.TitleSingular()), statement, false, [](CMyDB& row) {
        const unsigned long article = strtoul(row.GetColValue(1), nullptr, 10);
        ViewLink(article, "_aArticle",
                 BuildQueryLine("kitrfi=%lu&app=%s&PBrw:stt=%d&PDet:stt=%d&PDet:step=%d&pop_up=art_view", article,
                                "A", 101, 110, 1));
        Spacer();
        Escaped(row.GetColValue(2));
        cgiouts(" - ");
        Escaped(row.GetColValue(3));
        cgiouts("&nbsp;");
        Escaped(row.GetColValue(4));
    });
}

bool CSearchBoardRender::SearchSerialNumbers()
{
    std::string text = LikeText(m_Search.text);
    SearchToWildChars(text);
    if (text.empty())
        return false;
    std::string condition = Like("ksn_id", text) + " OR " + Like("ksn_bc1", text) + " OR " + Like("ksn_bc2", text);
    CMyDateTime date(0u);
    // DATE() cuts off the time of day, so a typed date matches numbers created or modified at any
    // hour of that day.
    if (date.SetFormated(m_Search.text.c_str()) && !date.IsEmpty())
        condition += std::string(" OR DATE(dt_created)=") + date.GetSQLDate() + " OR DATE(dt_modified)=" +
                     date.GetSQLDate();
    CStockSN table;
    // Each number's article comes with it, its columns renamed in a derived table: stk_item shares
    // column names (rfi, dt_created, ...) with stk_sn, whose columns the statement names unqualified.
    const std::string statement = "SELECT rfi, ksn_id, ksn_bc1, ksn_bc2, ksn_bc3, ksn_dt, ksn_dt2, sn_kit.sn_kit_rfi, "
                                  "sn_kit.sn_kit_id, sn_kit.sn_kit_descr, sn_kit.sn_kit_descr2 FROM stk_sn LEFT JOIN "
                                  "(SELECT rfi AS sn_kit_rfi, kit_id AS sn_kit_id, kit_descr AS sn_kit_descr, "
                                  "kit_descr2 AS sn_kit_descr2 FROM stk_item) sn_kit ON sn_kit.sn_kit_rfi=stk_sn.ksn_kit "
                                  "WHERE " +
                                  condition + " ORDER BY ksn_id";
    return WriteHits(table.ID(), Translated(table.TitleSingular()), statement, false, [](CMyDB& row) {
        gotoCustomerLink('n', strtoul(row.GetColValue(1), nullptr, 10));
        Spacer();
        Escaped(row.GetColValue(2));
        for (unsigned column = 3; column <= 5; ++column)
            if (*row.GetColValue(column)) {
                cgiouts(" - ");
                Escaped(row.GetColValue(column));
            }
        // ColumnDate returns "" for an empty date, and the dash is then left out with it.
        for (unsigned column = 6; column <= 7; ++column) {
            const std::string date = ColumnDate(row.GetColValue(column));
            if (!date.empty())
                cgiout(" - %s", date.c_str());
        }
        cgiouts(" ");
        cgiouts("<span class=\"seaDet\">");
        // The LEFT JOIN keeps serial numbers that have no matching article. Their column 8 is
        // empty, and the article's code and descriptions are skipped.
        if (*row.GetColValue(8) != '\0') {
            Escaped(row.GetColValue(9));
            cgiouts(" - ");
            Escaped(row.GetColValue(10));
            cgiouts(" ");
            Escaped(row.GetColValue(11));
        }
        cgiouts("</span>");
    });
}
