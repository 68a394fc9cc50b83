// CSNBrowser and CSNSearchForm: the serial-number module's list, each number with the history of its
// movements, and its search form.
#include "snbrowser.h"

#include "basicapp.h"
#include "toolbar.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "querylink.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// SearchCondition pads an all-digit serial number to this width before comparing it with ksn_id.
constexpr unsigned kSerialWidth = 20;        // ksn_id
// The letters of the documents that move serial numbers: customers', suppliers' and stock documents.
constexpr char kDocumentLetters[] = "csa";

// An empty text is not a number, so it is not padded to a code by SearchCondition.
bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A cell holding a text written escaped.
void TextCell(CHtml& html, const char* text, const char* cls = nullptr)
{
    html.CellBeginL(1, cls);
    EscapeHTML(text);
    html.CellEnd();
}

}  // namespace

// ---- CSNSearchForm ----------------------------------------------------------------------------------------------

CSNSearchForm::CSNSearchForm()
    : CQuorinFormDriver(nullptr, 1, 4),
      m_Cells{{"_lSearch_for", 1, 1}, {"_aSearch", 1, 1}, {"_lSearch_in", 1, 1}, {"_lLines_per_page", 1, 1}}
{
    // Each choice is stored under its text key and shown translated. SearchCondition compares
    // against these keys, so they must stay the same in both places.
    for (const char* key : {"_sSerial_Number", "_sItem_Code", "_sDescription"})
        m_SearchIn.Add(key, Text(key));
    // A value posted with this request wins over the one kept in the session; with neither, "*" is
    // selected.
    std::string target = ExportIfSet(Session, "_lSearch_in");
    if (target.empty())
        target = Session.Get("_lSearch_in");
    m_SearchIn.m_sSelected = target.empty() ? "*" : target;
    m_RowsPerPage.PopulateAsLinesPerPage();
    // The length leaves one byte of the buffer for the terminating zero.
    FormAddField(ftText, "_lSearch_for", fdtChar, m_sSearchFor, sizeof m_sSearchFor - 1);
    FormAddField(ftSubmit, "_aSearch", fdtChar, nullptr, 0);
    GetField("_aSearch")->SetString(Text("_aSearch"));
    FormAddField(ftDropDown, "_lSearch_in", fdtChar, &m_SearchIn, 20);
    FormAddField(ftDropDown, "_lLines_per_page", fdtChar, &m_RowsPerPage, 5);
    EnableFormFields();
}

// The form is a single row of four cells, so the row number is ignored, and a column past the end
// gets the last cell rather than reading beyond the array.
FLD_STRU& CSNSearchForm::FieldData(unsigned, unsigned col) { return m_Cells[col < 4 ? col : 3]; }

bool CSNSearchForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    if ((flags & cellTitle) && col == 0)
        return true;   // the search text stands without its label
    return CQuorinFormDriver::DoField(row, col, flags);
}

// ---- CSNBrowser -------------------------------------------------------------------------------------------------

CSNBrowser::CSNBrowser() : CKELMBrowser("NBrw")
{
    // The movements have a database object separate from the list's m_dbList, because CursorFetch
    // reads them while the list is still open. The two article tables share one object.
    m_SN.SetDatabase(m_dbSN);
    m_Move.SetDatabase(m_dbMove);
    m_Article.SetDatabase(m_dbArticle);
    m_MoveArticle.SetDatabase(m_dbArticle);
}

CSNBrowser::~CSNBrowser() { CursorClose(); }

// Settles the state of the request, draws the search form and then runs the list. The state and
// the posted search must be stored before Run, since SearchCondition reads them from m_State and
// the profile. A print request returns false before the form or the list is drawn.
bool CSNBrowser::Manager()
{
    // The section must be chosen before any profile value is read or written here or in
    // SearchCondition.
    UserProfile.SetSection("SN");
    CompanyProfile.SetSection("SN");
    const bool home = AtHome();
    if (home)
        m_State.Reset();
    AppTitle(Text("_sSerial_Numbers"));
    CBasicApp* app = GetApp();
    const bool search = app && app->ClickedSearch();
    const bool added = app && app->ClickedNew();
    modeType state = m_State.GetState();
    // A clicked search comes before a clicked new entry, and both before the state left by the
    // last request. Otherwise a stored modeSearch simply stays, which lets a later page of the
    // result repeat the search.
    if (search)
        state = modeSearch;
    else if (added)
        state = modeAdd;
    else if (state == modeView || GetCGILong("ksnsrch1") != 0)
        state = modeChoose;
    else if (state == modePrint)
        return false;
    // The home page overrides whatever was worked out above.
    if (home)
        state = modeChoose;
    m_State.SetState(state);

    DivBegin("SN");
    DivBegin("ExtSearch");
    CSNSearchForm form;
    // Posted values go into the profile, where SearchCondition finds them on this request and on
    // later ones that keep the search state.
    if (search || added) {
        form.GetFormData();
        UserProfile.Set("_lSearch_for", form.m_sSearchFor);
        UserProfile.Set("_lSearch_in", form.m_SearchIn.m_sSelected.c_str());
    } else {
        // The search box comes up empty on other requests, but the stored search text is left
        // alone, so paging through a result still works.
        form.m_sSearchFor[0] = 0;
        const std::string target = UserProfile.Get("_lSearch_in");
        if (!target.empty())
            form.m_SearchIn.m_sSelected = target;
    }
    form.DoForm();
    CAppStatus::SetFocusField("_lSearch_for", false);
    DivEnd();
    Run();
    DivEnd();
    return true;
}

// Builds the condition CursorOpen adds to its query. An empty result means there is nothing to
// list, not that everything should be listed. Outside a search the one possible condition is a
// single number, chosen by ksnrfi when ksnsrch1 is set.
std::string CSNBrowser::SearchCondition()
{
    if (m_State.GetState() != modeSearch) {
        if (GetCGILong("ksnsrch1") == 0)
            return "";
        return strfmt("stk_sn.rfi=%ld", GetCGILong("ksnrfi"));
    }
    // Manager took the posted values into the profile.
    std::string text = UserProfile.Get("_lSearch_for");
    const std::string target = UserProfile.Get("_lSearch_in");
    TrimWhiteSpace(text);
    if (text.empty())
        return "";
    SearchToWildChars(text);
    // Any "%" in the converted text makes it a pattern, which switches the comparisons below from
    // "=" to LIKE.
    const bool pattern = text.find('%') != std::string::npos;
    if (target == "_sSerial_Number") {
        // Numbers of digits are stored right-aligned in ksn_id; a bar code is stored as read.
        std::string number = text;
        // A text of 20 characters already fills the field, and a pattern must not be padded, so
        // both are compared as they are.
        if (!pattern && text.size() < kSerialWidth && AllDigits(text))
            number = AdjustedCode(text.c_str(), kSerialWidth);
        // The padded number is compared with ksn_id and the text as typed with the bar code:
        // "4711" is looked for right-aligned in 20 places, or as plain "4711" in ksn_bc1. The
        // brackets keep the OR together when CursorOpen puts the condition after an AND.
        const char* format = pattern ? "(ksn_id LIKE '%s' OR ksn_bc1 LIKE '%s')" : "(ksn_id = '%s' OR ksn_bc1 = '%s')";
        return strfmt(format, number.c_str(), text.c_str());
    }
    if (pattern) {
        // Article codes of digits are stored right-aligned: "ab%" must also match "   ab12".
        if (text[0] != '%' && text.size() <= 13)
            text = "% " + text;
    } else if (AllDigits(text)) {
        // A code of digits takes the right-aligned form that "=" needs to match a stored code.
        text = AdjustedCode(text.c_str(), kArticleCodeWidth);
    } else {
        text = TrimLeft(text.c_str());
    }
    if (target == "_sItem_Code")
        return strfmt(pattern ? "kit_id LIKE '%s'" : "kit_id = '%s'", text.c_str());
    // Any target other than the serial number and item code ends here. A plain text is looked for
    // inside the description: "valve" gives LIKE '%valve%', the doubled percent signs being the
    // format's way of writing one.
    return strfmt(pattern ? "kit_descr LIKE '%s'" : "kit_descr LIKE '%%%s%%'", text.c_str());
}

bool CSNBrowser::OpenList(const std::string& query)
{
    // Closing first also drops the rows and movements read ahead for the previous list.
    CursorClose();
    // The query is passed as an argument, because its LIKE patterns contain percent signs that a
    // format would try to interpret.
    m_bListOpen = m_dbList.Open("%s", query.c_str());
    return m_bListOpen;
}

bool CSNBrowser::CursorOpen()
{
    // DrawCommands takes a count of zero as an empty list, so it is reset even when no query
    // follows.
    m_nFetched = 0;
    const std::string condition = SearchCondition();
    SetListTitle(Text(m_bBatchNumbers ? "_sBatch_Numbers" : "_sSerial_Numbers"));
    if (condition.empty())
        return false;
    // The article's descriptions come with the row its cells show them in.
    return OpenList("SELECT stk_sn.rfi, ksn_id, kit_id, ksn_s_0, ksn_s_1, ksn_loc1, ksn_kit, kit_descr, kit_descr2 FROM "
                    "stk_sn, stk_item WHERE stk_item.rfi=ksn_kit AND " + condition + " ORDER BY kit_id, ksn_id");
}

// Takes the next row of the query into the current-row members. CursorFetch uses it to fill its
// block, so after a block is read these members hold its last row until the front row is copied
// back.
bool CSNBrowser::FetchRow()
{
    if (!m_bListOpen || !m_dbList.Fetch())
        return false;
    // Positions count from 1 and follow the SELECT in CursorOpen; a column added there in the
    // middle shifts all that come after it.
    m_nSN = std::strtoul(m_dbList.GetColValue(1), nullptr, 10);
    m_sId = m_dbList.GetColValue(2);
    m_sArticleId = m_dbList.GetColValue(3);
    m_sStatus0 = m_dbList.GetColValue(4);
    m_sStatus1 = m_dbList.GetColValue(5);
    m_nLocation = std::strtoul(m_dbList.GetColValue(6), nullptr, 10);
    m_nArticle = std::strtoul(m_dbList.GetColValue(7), nullptr, 10);
    m_sDescr = m_dbList.GetColValue(8);
    m_sDescr2 = m_dbList.GetColValue(9);
    return true;
}

// Hands out the list one number at a time, from a block read ahead together with its movements.
// When the block is used up the next one is read, and false comes when the query has no more rows.
bool CSNBrowser::CursorFetch(bool skip)
{
    if (m_ahead.empty()) {
        // A row before the page draws nothing.
        if (skip) {
            if (!FetchRow())
                return false;
            ++m_nFetched;
            return true;
        }
        std::string ids;
        // The count is tested before FetchRow, so a full block does not take a row it would then
        // lose.
        for (unsigned n = BlockRows(); n > 0 && FetchRow(); --n) {
            m_ahead.push_back({m_nSN, m_nLocation, m_nArticle, m_sId, m_sArticleId, m_sStatus0, m_sStatus1, m_sDescr,
                               m_sDescr2});
            AppendToList(ids, m_nSN);
        }
        if (m_ahead.empty())
            return false;
        // A failed read leaves each number to read its own.
        ReadMoves(ids);
    }
    // The row is a reference into the queue, so its fields must be copied before pop_front
    // destroys it.
    const NumberRow& row = m_ahead.front();
    m_nSN = row.sn;
    m_nLocation = row.location;
    m_nArticle = row.article;
    m_sId = row.id;
    m_sArticleId = row.articleId;
    m_sStatus0 = row.status0;
    m_sStatus1 = row.status1;
    m_sDescr = row.descr;
    m_sDescr2 = row.descr2;
    m_ahead.pop_front();
    // Counts the rows handed out or skipped, not those still waiting in the block.
    ++m_nFetched;
    return true;
}

// A page's rows and the one after them that tells whether another page follows; a list without
// pages reads a hundred at a time.
unsigned CSNBrowser::BlockRows()
{
    const unsigned rows = m_State.GetRowsPerPage();
    // A page of 20 reads 21 rows and a page of 100 reads 101; anything larger falls back to blocks
    // of 100.
    if (CAppStatus::IsPrinting() || m_bListAll || rows == 0 || rows > 100)
        return 100;
    return rows + 1;
}

// Reads the movements of a comma-separated, non-empty list of numbers with their documents and
// parties in one statement, and groups them by number. The numbers are marked in m_movesRead only
// after a complete read, so after a failure ListItem reads its own number again.
bool CSNBrowser::ReadMoves(const std::string& ids)
{
    m_moves.clear();
    m_movesRead.clear();
    if (!m_Move.RSDeclare(__FILE__, __LINE__))
        return false;
    m_Move.SetWhereClause(("ksm_sn IN (" + ids + ")").c_str());
    m_Move.SetFilter("ksm_s_ood", "0");
    // Within a number the history runs by date and then by ksm_cnt; ListItem draws the rows in
    // this order without sorting.
    m_Move.SetOrderBy("ksm_sn, ksm_dt, ksm_cnt");
    // The header of each document letter and the party of each entity letter, under names of their
    // own; the movement's letter picks. Stock documents ('a') name an article as their party.
    std::vector<std::string> columns;
    std::string joins;
    // The three letters give four header columns each, at positions 0 to 11. The party columns of
    // the second loop follow at 12 to 23. The letter test in each join keeps a movement from
    // picking up a row with the same id in another letter's table.
    for (const char letter : std::string_view(kDocumentLetters)) {
        const std::string p = std::string("sn_") + letter;
        for (const char* column : {"h", "dt", "typ", "no"})
            columns.push_back(p + column);
        joins += strfmt(" LEFT JOIN (SELECT rfi AS %sh, dhd_dt AS %sdt, dhd_typcod AS %styp, dhd_sqno AS %sno FROM "
                        "doc_%c_dhd) %sht ON %sh=ksm_dhd AND ksm_ety='%c'",
                        p.c_str(), p.c_str(), p.c_str(), p.c_str(), letter, p.c_str(), p.c_str(), letter);
    }
    for (const char letter : std::string_view(kDocumentLetters)) {
        const std::string p = std::string("sn_") + letter;
        for (const char* column : {"e", "fam", "id", "n"})
            columns.push_back(p + column);
        // Customers and suppliers have no family, so an empty text takes its place and the four
        // party columns keep the same positions for every letter.
        joins += letter == 'a' ? strfmt(" LEFT JOIN (SELECT rfi AS %se, kit_fam AS %sfam, kit_id AS %sid, kit_descr AS %sn "
                                        "FROM stk_item) %set ON %se=ksm_ent AND ksm_ety='a'",
                                        p.c_str(), p.c_str(), p.c_str(), p.c_str(), p.c_str(), p.c_str())
                               : strfmt(" LEFT JOIN (SELECT rfi AS %se, '' AS %sfam, ent_id AS %sid, ent_name AS %sn "
                                        "FROM ent_%c_ent) %set ON %se=ksm_ent AND ksm_ety='%c'",
                                        p.c_str(), p.c_str(), p.c_str(), p.c_str(), letter, p.c_str(), p.c_str(), letter);
    }
    m_Move.AddCompanionColumns(columns, joins);
    if (!m_Move.RSOpen())
        return false;
    while (m_Move.RSFetch()) {
        NumberMove row;
        m_Move.GetData(row.move);
        const char* letter = std::strchr(kDocumentLetters, row.move.ksm_ety[0]);
        // The empty letter is ruled out because strchr would find it as the terminating zero of
        // the list. A movement with another letter is kept, but without document or party.
        if (row.move.ksm_ety[0] && letter) {
            // For "s", the second letter, the header starts at 1 * 4 = 4 and the party at 4 + 4 *
            // 3 = 16. The sizeof less one is the number of letters without the terminating zero.
            const size_t head = static_cast<size_t>(letter - kDocumentLetters) * 4;
            const size_t party = head + 4 * (sizeof kDocumentLetters - 1);
            // The document counts as found when the movement names one and the join returned its
            // id. MovementRow leaves the date and link blank otherwise.
            row.head = row.move.ksm_dhd != 0 && *m_Move.CompanionValue(head);
            if (row.head) {
                row.headId = std::atol(m_Move.CompanionValue(head));
                CMyDateTime date;
                // The joined date arrives as text in year-month-day form and is stored ready for
                // display.
                date.SetDate(m_Move.CompanionValue(head + 1), "yyyy-mm-dd");
                row.date = date.FormatDate();
                row.typcod = m_Move.CompanionValue(head + 2);
                row.number = m_Move.CompanionValue(head + 3);
            }
            row.party = row.move.ksm_ent != 0 && *m_Move.CompanionValue(party);
            if (row.party) {
                row.family = m_Move.CompanionValue(party + 1);
                row.code = m_Move.CompanionValue(party + 2);
                row.name = m_Move.CompanionValue(party + 3);
            }
        }
        m_moves[static_cast<unsigned long>(row.move.ksm_sn)].push_back(std::move(row));
    }
    m_Move.RSClose();
    // An error during fetching also ends the loop, so it is checked before the numbers are marked
    // as read.
    if (m_dbMove.Error())
        return false;
    // For "5,9" the positions are 0 and 2; after the last id the size plus one, here 4, ends the
    // loop. Numbers without movements are marked too and are not read a second time.
    for (size_t from = 0; from < ids.size(); from = std::min(ids.find(',', from), ids.size()) + 1)
        m_movesRead.insert(std::strtoul(ids.c_str() + from, nullptr, 10));
    return true;
}

// Everything read ahead belongs to the open list and goes with it, so the next list cannot show
// rows or movements of this one.
void CSNBrowser::CursorClose()
{
    if (m_bListOpen)
        m_dbList.Close();
    m_bListOpen = false;
    m_ahead.clear();
    m_moves.clear();
    m_movesRead.clear();
}

void CSNBrowser::DrawCommands(modeType mode)
{
    if (m_nFetched == 0)
        return;
    CToolbar toolbar(std::string(1, static_cast<char>(Frame.GetEntType())).c_str());
    if (mode == modeChoose || mode == modeSearch) {
        const unsigned first = m_State.GetRowFirst(), last = m_State.GetRowMax();
        toolbar.DrawPrev(first != 0);
        // Next is offered while the end is unknown or rows remain: with 45 rows and 20 a page, it
        // shows at first row 20 (40 < 45) and not at 40 (60 > 45).
        toolbar.DrawNext(last == kRowUnknown || first + m_State.GetRowsPerPage() < last);
    } else if (mode == modePrint) {
        toolbar.DrawSpacer();
        if (std::atol(Session.Get("rep_step")) == 3)
            toolbar.DrawPrintControl();
        else
            toolbar.DrawControl("_aContinue", "next.png");
    }
    toolbar.Draw();
}

void CSNBrowser::PrepareReport() { SetListTitle(Text(m_bBatchNumbers ? "_sBatch_Numbers" : "_sSerial_Numbers")); }

// Draws the list in the phases the code names: the table head, one number, and the end. The font
// tag opened with the title on printed pages is closed at the end, so both phases must see the
// same printing state.
unsigned CSNBrowser::ListRow(unsigned code)
{
    const bool printing = CAppStatus::IsPrinting();
    if (code == lrTitle) {
        if (printing)
            cgiouts("<font face=\"Helvetica\" size=\"1\">");
        m_Html.TableBegin("ksn", 100);
        m_Html.RowBegin();
        // The nine columns are the five titles below, the entity over three cells, and the status.
        // MovementRow writes the same nine cells in each row.
        m_Html.CellBeginL(9, "LstTtl");
        PrintListTitleAndControls(__FILE__, __LINE__);
        m_Html.CellEnd();
        m_Html.RowEnd();
        m_Html.RowBegin();
        CStockSN& sn = m_SN;
        for (const char* label : {sn.GetCol("ksn_id")->GetTitle(), m_Article.GetCol("kit_id")->GetTitle(),
                                  m_Article.GetCol("kit_descr")->GetTitle(), sn.GetCol("ksn_dt")->GetTitle(),
                                  "_sDocument"})
            TextCell(m_Html, Text(label), "LstTtl");
        m_Html.CellBeginL(3, "LstTtl");
        EscapeHTML(Text("_sEntity"));
        m_Html.CellEnd();
        TextCell(m_Html, Text("_sStatus"), "LstTtl");
        m_Html.RowEnd();
        m_Html.SetAlternatingRowColor(acAlternate);
    } else if (code == lrData) {
        ListItem();
    } else if (code == lrEnd) {
        // A list that ended without its title has no table to close.
        if (m_Html.TableBegan())
            m_Html.TableEnd();
        if (printing)
            cgiouts("</font>");
    }
    return 1;
}

// Draws one table row for each movement of the current number, or a single row without movement
// details when there is none.
void CSNBrowser::ListItem()
{
    m_nLastDrawn = m_nSN;
    // Covers numbers whose block failed to read. If this read fails as well, the number is still
    // drawn from whatever rows m_moves holds.
    if (!m_movesRead.count(m_nSN))
        ReadMoves(std::to_string(m_nSN));
    unsigned drawn = 0;
    if (const auto found = m_moves.find(m_nSN); found != m_moves.end())
        for (const NumberMove& row : found->second) {
            MovementRow(&row);
            ++drawn;
        }
    if (drawn == 0)
        MovementRow(nullptr);
}

// Writes one row of nine cells. The number, article code and description repeat in every row; a
// null row leaves the date, document, entity and status blank. Each branch for the entity must
// write exactly three cells, or the status would move out of its column.
void CSNBrowser::MovementRow(const NumberMove* row)
{
    const ksm_stru* move = row ? &row->move : nullptr;
    const EntTypeEnum letter = move && move->ksm_ety[0] ? static_cast<EntTypeEnum>(move->ksm_ety[0]) : etNone;
    const bool headLoaded = row && row->head, partyLoaded = row && row->party;

    m_Html.RowBegin("class=\"ksn\"");
    TextCell(m_Html, m_sId.c_str());
    TextCell(m_Html, m_sArticleId.c_str());
    m_Html.CellBeginL();
    EscapeHTML(m_sDescr.c_str());
    if (!m_sDescr2.empty()) {
        cgiouts("<br />");
        EscapeHTML(m_sDescr2.c_str());
    }
    m_Html.CellEnd();
    m_Html.CellBeginL();
    if (headLoaded)
        cgiouts(row->date.c_str());
    m_Html.CellEnd();
    m_Html.CellBeginL();
    if (headLoaded) {
        // The link passes through script and attribute quoting because it ends up in a string
        // inside onclick.
        const std::string link =
            BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%ld", row->typcod.c_str(), row->headId);
        const std::string script = "return qvWindow('" + ScriptStringInAttribute(link.c_str()) + "')";
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"%s\">", script.c_str());
        EscapeHTML(TrimLeft(row->number.c_str()));
        cgiouts("</a>");
    }
    m_Html.CellEnd();

    const std::string typcod = headLoaded ? row->typcod : "";
    // Stock documents of these types show the direction of the move in place of a party: "+" for
    // 1, "-" for 2 and the transfer text for X. The empty type is ruled out first, as it has no
    // letter to look at.
    if (letter == etArticle && !typcod.empty() && std::strchr("12X", typcod[0])) {
        TextCell(m_Html, Text("_sStock_Moved"));
        TextCell(m_Html, typcod[0] == '1' ? "+" : typcod[0] == '2' ? "-" : Text("_sTransfer"));
        m_Html.CellBeginL();
        cgiouts("&nbsp;");
        m_Html.CellEnd();
    } else if (letter == etArticle) {
        // Other article movements show the article's family, code and description, blank when the
        // join found no article.
        TextCell(m_Html, partyLoaded ? row->family.c_str() : "");
        TextCell(m_Html, partyLoaded ? row->code.c_str() : "");
        TextCell(m_Html, partyLoaded ? row->name.c_str() : "");
    } else {
        // The letter's table names the party's kind; made once a letter, its title asks no database.
        const char* kind = "";
        if (letter != etNone) {
            // The reference is to the map's own slot, which starts out null on first use, so the
            // object made here stays for later rows with the same letter.
            std::unique_ptr<CEntityFile>& party = m_parties[static_cast<char>(letter)];
            if (!party)
                party = std::make_unique<CEntityFile>(nullptr, letter);
            kind = party->TitleSingular();
        }
        TextCell(m_Html, kind);
        TextCell(m_Html, partyLoaded ? row->code.c_str() : "");
        TextCell(m_Html, partyLoaded ? row->name.c_str() : "");
    }
    // The cast keeps a character above 127 from turning into a negative status where char is
    // signed.
    TextCell(m_Html, move ? Text(CStockSN::GetSNStatusName(static_cast<unsigned char>(move->ksm_s_1[0]))) : "");
    m_Html.RowEnd();
}
