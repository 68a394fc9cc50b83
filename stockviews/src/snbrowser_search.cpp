// CSNSearch: the pop-up picker of the serial numbers one document line may take.
#include "snbrowser.h"

#include "controls.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The picker's values come from the request when sent and stay in the session for the pages after.
// Numbers are read as numbers and letters as one letter, so that nothing else reaches a query or
// the page's scripts.
long PickerNumber(const char* name)
{
    // Presence in the request decides, not the value: a sent 0 replaces the session's number, and
    // the stored one is read when the name is absent.
    if (PresentInCGI(name)) {
        const long value = GetCGILong(name);
        Session.SetN(name, value);
        return value;
    }
    return static_cast<long>(Session.GetN(name));
}

// Gives 0 for anything but a single letter: "S" gives 'S', while "DR", "7" and an empty text give
// 0. The cast matters because isalpha is undefined for negative char values.
char OneLetter(const std::string& text)
{
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) ? text[0] : 0;
}

char PickerLetter(const char* name)
{
    if (PresentInCGI(name)) {
        const char letter = OneLetter(GetCGIValue(name));
        // A rejected text overwrites the stored letter too, so later pages do not fall back to an
        // older one.
        Session.Set(name, letter ? std::string(1, letter).c_str() : "");
        return letter;
    }
    return OneLetter(Session.Get(name));
}

// The columns FetchRow reads after the number's record, then what the rows show of where each number
// is (ReadWhere): its warehouse's record and code, its document's record, series and number. The
// document's table is the number's letter's, one of the documents that move serial numbers.
constexpr const char* kColumns =
    "ksn_id, kit_id, ksn_s_0, ksn_s_1, ksn_loc1, ksn_kit, kit_descr, kit_descr2, pick_whr, pick_wh, "
    "COALESCE(pick_ch, pick_sh, pick_ah), COALESCE(pick_cser, pick_sser, pick_aser), "
    "COALESCE(pick_cno, pick_sno, pick_ano)";
// These letters build the pick_ names that the COALESCE lists in kColumns spell out, so a letter
// added here needs its columns added there.
constexpr char kDocumentLetters[] = "csa";

// Left joins keep a number that is at no warehouse and in no document. The subqueries rename their
// columns because the joined tables share names such as rfi. The test on ksn_ety lets at most one
// document join match, and COALESCE then picks that one.
std::string WhereJoins()
{
    std::string joins = " LEFT JOIN (SELECT rfi AS pick_whr, kwh_id AS pick_wh FROM stk_warehouse) pick_w ON "
                        "pick_whr=ksn_loc1 AND ksn_loc1<>0";
    // The string_view stops at the terminating null, which a loop over the array itself would also
    // visit. For 'c' the join reads doc_c_dhd as pick_c and yields pick_ch, pick_cser and
    // pick_cno.
    for (const char letter : std::string_view(kDocumentLetters))
        joins += strfmt(" LEFT JOIN (SELECT rfi AS pick_%ch, dhd_ser AS pick_%cser, dhd_sqno AS pick_%cno FROM "
                        "doc_%c_dhd) pick_%c ON pick_%ch=ksn_dhd AND ksn_ety='%c'",
                        letter, letter, letter, letter, letter, letter, letter);
    return joins;
}

}  // namespace

CSNSearch::CSNSearch() = default;

// Gathers the line's values, chooses which numbers to query and opens the list. Whether a number
// may be taken is decided later, row by row, in CursorFetch.
bool CSNSearch::CursorOpen()
{
    m_nFetched = 0;
    m_nRow = 0;
    SetListTitle(Text("_sSerial_Numbers"));
    m_nArticle = static_cast<unsigned long>(PickerNumber("ksn_kit"));
    // Both limits are read here for their side effect: PickerNumber leaves them in the session,
    // where ListRow finds them for its links.
    PickerNumber("snrmin");
    PickerNumber("snrmax");
    m_cMoveKind = PickerLetter("nSNMovFlag");
    m_nWarehouse = static_cast<unsigned long>(PickerNumber("nSNLocation"));
    m_nOrgDoc = static_cast<unsigned long>(PickerNumber("nOrgDHD"));
    m_nOrgLine = static_cast<unsigned long>(PickerNumber("nOrgDIT"));
    m_cOrgKind = PickerLetter("nOrgDty");
    // The title row prints this article's code and description, and its link uses the record.
    m_Article.RowLoad(m_nArticle);

    // Mode 0 offers all numbers of the article; the other modes offer those moved by the original
    // document line, so they need both its document and its line. Move 'R' gives 1 and move 'S'
    // from kind 'N' gives 2, but either one falls back to 0 when the line is 0.
    m_nMode = 0;
    if (m_nOrgDoc != 0 && m_nOrgLine != 0) {
        // strchr also finds the terminating null, so without the first test a missing letter would
        // count as a match.
        if (m_cMoveKind && std::strchr("DRT", m_cMoveKind))
            m_nMode = 1;
        else if (m_cOrgKind == 'N' && m_cMoveKind && std::strchr("FS", m_cMoveKind))
            m_nMode = 2;
    }
    const char letter = static_cast<char>(Frame.GetEntType());
    // A number left on consignment may be sold only when no other document of the kind moved it.
    const std::string moved =
        m_cMoveKind == 'S' && m_cOrgKind == 'N'
            ? strfmt("EXISTS(SELECT 1 FROM stk_sn_mov pick_m WHERE pick_m.ksm_sn=stk_sn.rfi AND "
                     "pick_m.ksm_ety='%c' AND pick_m.ksm_dhd<>%lu)",
                     letter, m_nOrgDoc)
            : "0";
    // Both queries return the same 15 columns: the number's record, the 13 of kColumns and the
    // moved flag, which is a constant 0 when it does not matter. ReadWhere relies on these
    // positions.
    std::string query;
    if (m_nMode != 0)
        query = strfmt("SELECT ksm_sn, %s, %s FROM stk_sn_mov JOIN stk_sn ON stk_sn.rfi=ksm_sn JOIN stk_item ON "
                       "stk_item.rfi=ksn_kit%s WHERE ksm_ety='%c' AND ksm_dhd=%lu AND ksm_dit=%lu AND ksn_kit=%lu",
                       kColumns, moved.c_str(), WhereJoins().c_str(), letter, m_nOrgDoc, m_nOrgLine, m_nArticle);
    else
        query = strfmt("SELECT stk_sn.rfi, %s, %s FROM stk_sn JOIN stk_item ON stk_item.rfi=ksn_kit%s WHERE "
                       "ksn_kit=%lu",
                       kColumns, moved.c_str(), WhereJoins().c_str(), m_nArticle);
    return OpenList(query + " ORDER BY ksn_id");
}

// Columns count from 1 here, so pick_whr, the ninth of kColumns, is column 10 after the number's
// record. Must run after FetchRow and before Qualifies, which uses the moved flag.
void CSNSearch::ReadWhere()
{
    // The joined record's id tells whether the join matched; the code beside it is just for
    // display.
    m_bAtWarehouse = *m_dbList.GetColValue(10) != '\0';
    m_sWarehouse = m_dbList.GetColValue(11);
    m_bInDocument = *m_dbList.GetColValue(12) != '\0';
    m_sSeries = m_dbList.GetColValue(13);
    m_sNumber = m_dbList.GetColValue(14);
    m_bMovedElsewhere = std::atoi(m_dbList.GetColValue(15)) != 0;
}

bool CSNSearch::CursorFetch(bool)
{
    // Rows that do not qualify are skipped here, so the list never sees them, and false means that
    // the rows have run out.
    while (FetchRow()) {
        ReadWhere();
        if (Qualifies()) {
            ++m_nFetched;
            return true;
        }
    }
    return false;
}

// Whether the line may take the fetched number, by its status and the kind of move.
bool CSNSearch::Qualifies()
{
    const bool outOfStock = m_cMoveKind == 'D' || m_cMoveKind == 'T';
    // An empty status becomes a null character, not '0', and is refused by the default case.
    switch (m_sStatus1.empty() ? 0 : m_sStatus1[0]) {
    case '0':
    case '2':
    case '5':
    // These statuses need the number to be at the picker's warehouse: with warehouse 3, move 'S'
    // takes a number at location 3 and refuses one at 4. Moves 'D' and 'T' are refused wherever it
    // is.
    case '7': return !outOfStock && m_nLocation == m_nWarehouse;
    case '1':
    case '8':
        // Here the warehouse plays no part: 'D' and 'T' take the number, and a sale from kind 'N'
        // takes it unless the moved flag is set.
        if (outOfStock)
            return true;
        if (m_cMoveKind == 'S' && m_cOrgKind == 'N')
            return !m_bMovedElsewhere;
        return false;
    default: return false;
    }
}

unsigned CSNSearch::ListRow(unsigned code)
{
    if (code == lrTitle) {
        m_Html.TableBegin("ksn", 100);
        m_Html.RowBegin();
        m_Html.CellBeginL(4, "LstHd");
        PrintListTitleAndControls(__FILE__, __LINE__);
        ItemLinkBegin(m_Article);
        EscapeHTML(m_Article.GetStr("kit_id"));
        ItemLinkEnd();
        cgiouts(" ");
        EscapeHTML(m_Article.GetStr("kit_descr"));
        m_Html.CellEnd();
        m_Html.RowEnd();
        m_Html.RowBegin();
        m_Html.CellBeginC(4);
        const long first = static_cast<long>(Session.GetN("snrmin")), last = static_cast<long>(Session.GetN("snrmax"));
        DrawControlHandled("_aSelect", nullptr, "onclick", nullptr, nullptr,
                           strfmt("return sel_sn('0',%ld,%ld,'')", first, last));
        cgiouts("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
        DrawControlHandled("_aSelect_All", nullptr, "onclick", nullptr, nullptr,
                           strfmt("return sel_sn('1',%ld,%ld,'')", first, last));
        m_Html.CellEnd();
        m_Html.RowEnd();
        m_Html.RowBegin();
        // Four headings match the four cells that ListItem writes, and their widths of 10, 50, 15
        // and 25 add up to 100.
        m_Html.CellBeginL(1, "LstTtl", 1, 10);
        m_Html.CellEnd();
        m_Html.CellBeginL(1, "LstTtl", 1, 50);
        EscapeHTML(Text(m_SN.GetCol("ksn_id")->GetTitle()));
        m_Html.CellEnd();
        m_Html.CellBeginL(1, "LstTtl", 1, 15);
        EscapeHTML(Text("_sStatus"));
        m_Html.CellEnd();
        m_Html.CellBeginL(1, "LstTtl", 1, 25);
        EscapeHTML((std::string(Text("_sWarehouse")) + "/" + Text("_sDoc")).c_str());
        m_Html.CellEnd();
        m_Html.RowEnd();
        m_Html.SetAlternatingRowColor(acAlternate);
    } else if (code == lrData) {
        ListItem();
    } else if (code == lrEnd && m_Html.TableBegan()) {
        // A list that never reached its title row has no table to close.
        m_Html.TableEnd();
    }
    return 1;
}

void CSNSearch::ListItem()
{
    // Boxes are named sn_0, sn_1 and so on without gaps, since skipped numbers never get here.
    // After the last row m_nRow equals the number of boxes.
    const std::string box = "sn_" + std::to_string(m_nRow++);
    m_Html.RowBegin();
    m_Html.CellBeginC();
    cgiout("<input type=\"checkbox\" id=\"%s\" name=\"%s\" value=\"%s\" />", box.c_str(), box.c_str(),
           HtmlEscaped(m_sId.c_str()).c_str());
    m_Html.CellEnd();
    m_Html.CellBeginL();
    // The link toggles the box beside it, and returning false keeps the browser from following the
    // "#".
    cgiout("<a href=\"#\" onclick=\"oc_selsn('%s'); return false;\">", box.c_str());
    EscapeHTML(m_sId.c_str());
    cgiouts("</a>");
    m_Html.CellEnd();
    m_Html.CellBeginL();
    EscapeHTML(Text(CStockSN::GetSNStatusName(m_sStatus1.empty() ? 0 : static_cast<unsigned char>(m_sStatus1[0]))));
    m_Html.CellEnd();
    m_Html.CellBeginL();
    // Where the number is: its warehouse, else the document that holds it.
    if (m_bAtWarehouse) {
        EscapeHTML(m_sWarehouse.c_str());
    } else if (m_bInDocument) {
        EscapeHTML(m_sSeries.c_str());
        cgiouts(" ");
        EscapeHTML(TrimLeft(m_sNumber.c_str()));
    }
    m_Html.CellEnd();
    m_Html.RowEnd();
}

// Draws the list inside the popup frame, then the script and the hidden field that depend on its
// outcome.
bool CSNSearch::SelectItem()
{
    m_State.SetState(modeSelect);
    SetListAll(true);
    CAppStatus::AddClientScript("selectitem.js");
    CHtml frame;
    frame.TableBegin("popup");
    frame.RowBegin();
    frame.CellBeginC(1, "popup");
    const bool listed = ListItems(__FILE__, __LINE__);
    frame.CellEnd();
    frame.RowEnd();
    frame.TableEnd();
    JavaBegin();
    // With nothing listed the page still closes its frame and script properly, but the script
    // shuts the window.
    if (!listed) {
        cgiouts("setTimeout('window.close()');\n");
        JavaEnd();
        return false;
    }
    cgiouts("function oc_selsn(sID) { var x; if (x= document.getElementById(sID)) x.checked= !x.checked; }\n");
    JavaEnd();
    // The index of the last box, not the count: three rows post 2. The cast comes before the
    // subtraction so that no rows give -1.
    cgiHiddenInput("sn_rowmax", static_cast<long>(m_nRow) - 1);
    return true;
}

void CSNSearch::ItemLinkBegin(CStockItem& article)
{
    // The article's code sits in a script string inside an HTML attribute, hence its escaping.
    cgiout("<a class='Subtil' href='#' onclick='return sel_sn(%ld,\"%s\")'>", article.GetInt("rfi"),
           ScriptStringInAttribute(article.GetStr("kit_id")).c_str());
}

void CSNSearch::ItemLinkEnd() { cgiouts("</a>"); }
