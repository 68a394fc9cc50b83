// The returns list: its query (the pending returns of the home lists, or the search criteria with
// the serial number and the customer), the rows of both layouts and the comment table of returns.

#include "rmabrowser.h"

#include "docstats.h"
#include "shipping.h"
#include "sqlcondition.h"

#include "basicapp.h"
#include "querylink.h"

#include "dockinds.h"
#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Lists returns in two layouts, the home lists by outcome and the search result. CursorOpen turns
// the state into a where clause, CursorFetch drops rows whose outcome does not fit, and ListRow
// passes each row to HomeRow or SearchRow. For the home page ReadHomeRows can first sort the rows
// of all outcomes with one query; StartHomeList then picks the outcome to show. The outcome is the
// first character of dhd_f_go, and both nothing and '0' mean unchecked.
bool Unchecked(char outcome) { return outcome == 0 || outcome == '0'; }

}  // namespace

// ---- The texts of returns ----------------------------------------------------------------------------------

CRMAComments::CRMAComments(CKelmModule* module) : CDocComment(module, Frame.GetEntType())
{
    // The user neither sees a choice of series nor has to fill one in, because OnRowAdd sets it.
    SetReadonly("dcm_ser", true);
    SetRequired("dcm_ser", false);
    SetDispFlag("dcm_ser", 4096, 4096);
}

// The filter must be in place before the base class opens the query, or texts of other series
// would be listed too.
bool CRMAComments::OnRSOpen()
{
    SetFilterN("dcm_ser", static_cast<unsigned long>(kServiceAreaSeries));
    return CDocComment::OnRSOpen();
}

// The series is set after the base class has prepared the new row, and a failure of either step
// refuses the row.
bool CRMAComments::OnRowAdd()
{
    return CDocComment::OnRowAdd() && Set("dcm_ser", kServiceAreaSeries);
}

// ---- Construction --------------------------------------------------------------------------------------------

CRMABrowser::CRMABrowser() : m_shipAddress(nullptr, etCustomer)
{
    // Each helper table works on its own connection, so a lookup in one does not disturb a query
    // still being read in another.
    m_serials.SetDatabase(m_dbSerials);
    m_serialMoves.SetDatabase(m_dbMoves);
    m_shipAddress.SetDatabase(m_dbAddress);
    SetDocMenu(dmCustomerService);
}

CRMABrowser::~CRMABrowser() = default;

// Returns a resource key, not a text, so callers must translate it. Zero, '0' and unknown letters
// all fall to the unchecked caption.
const char* CRMABrowser::OutcomeCaption(char outcome)
{
    switch (outcome) {
    case '1':
        return "_sReplace";
    case '2':
        return "_sRepair";
    case '3':
        return "_sCredit";
    case '9':
        return "_sReject";
    case 'R':
        return "_sRepaired";
    case 'S':
        return "_sRejected";
    default:
        return "_sUnchecked";
    }
}

// Reports success whatever the base class returns.
bool CRMABrowser::Manager()
{
    CDocBrowser::Manager();
    return true;
}

void CRMABrowser::DrawCommands(modeType mode) { CDocBrowser::DrawCommands(mode); }

// ---- Title and query ---------------------------------------------------------------------------------------

void CRMABrowser::PrepareReport()
{
    // The two dates are not only for the title: CursorOpen uses them for its period condition, so
    // this must run before that condition is built.
    m_dtFrom = GetProfileDft("_lBetween");
    m_dtTo = GetProfileDft("_lAnd");
    std::string title;
    if (m_selSeries.rfi)
        title = HtmlEscaped(m_selSeries.ser_id) + " - " + HtmlEscaped(m_selSeries.ser_title);
    bool criterion = false;
    // Any of these five criteria replaces the period, so the title then leaves the dates out. The
    // list must match the period test in CursorOpen, or the title would name dates the query
    // ignores.
    for (const char* name : {"_lNumber", "_lReference", "_lYour_Ref", "_lSerial_No", "_lID"})
        criterion = criterion || *GetProfileDft(name);
    if (m_State.GetState() == modeSearch && !criterion) {
        const std::string from = m_dtFrom.FormatDate();
        const std::string to = m_dtTo.FormatDate();
        title += std::string(" - ") + (m_bDueDate ? Text("_sDue_Date") : "");
        title += std::string(" ") + Text("_sFrom") + " " + from;
        title += std::string(" ") + Text("_sTo") + " " + to;
    }
    SetListTitle(title.c_str());
}

// Goes from the serial number to its moves of type 'c', and from those to their documents, giving
// for example "(rfi=12 OR rfi=15)". It returns false for an unknown serial or one without such
// moves, and part is then left unchanged.
bool CRMABrowser::SerialCondition(const std::string& serial, std::string& part)
{
    if (!m_serials.RowLoad(m_serials.ColumnEquals("ksn_id", serial).c_str()))
        return false;
    if (!m_serialMoves.RSDeclare(__FILE__, __LINE__))
        return false;
    m_serialMoves.SetWhereClause(
        strfmt("ksm_sn=%lu AND ksm_ety='c'", static_cast<unsigned long>(m_serials.GetInt("rfi"))));
    m_serialMoves.SetSearchLimit(0);
    if (!m_serialMoves.RSOpen())
        return false;
    std::string documents;
    while (m_serialMoves.RSFetch())
        documents += (documents.empty() ? "" : " OR ") + std::string("rfi=") +
                     std::to_string(m_serialMoves.GetInt("ksm_dhd"));
    m_serialMoves.RSClose();
    if (documents.empty())
        return false;
    part = "(" + documents + ")";
    return true;
}

bool CRMABrowser::CustomerCondition(const std::string& text, std::string& part)
{
    // The lookups below load other rows into the entity table, so the note of which customer it
    // holds must be dropped. Otherwise LoadRowCustomer could take the wrong customer for the first
    // row.
    m_loadedEntity = 0;
    CMyDB& db = *EntityTable().GetDatabase();
    // The text is tried as a customer code first, but only if it fits the field with its
    // terminating zero; longer texts go straight to the name search.
    if (text.size() < sizeof m_entRec.ent_id && EntityTable().RowLoad(EntityTable().ColumnEquals("ent_id", text).c_str())) {
        part = "dhd_ent_id='" + db.EscapeSQLString(EntityTable().GetStr("ent_id")) + "'";   // the stored form
        return true;
    }
    std::string pattern = text;
    SearchToWildChars(pattern);
    // The name search looks in both name fields for the text at any position. The list is then
    // tied to the one customer loaded, even if several names match.
    if (!EntityTable().RowLoad(("(ent_name LIKE '%" + pattern + "%' OR ent_name2 LIKE '%" + pattern + "%')").c_str()))
        return false;
    part = "dhd_ent=" + std::to_string(EntityTable().GetInt("rfi"));
    return true;
}

// Builds the condition in parts, by state, and opens the head table with it. Returning false means
// there is no list to read, be it through an error or a search for an unknown serial or customer.
bool CRMABrowser::CursorOpen()
{
    PrepareReport();
    const modeType state = m_State.GetState();
    if (state == modeChoose)
        SetListAll(true);
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    CMyDB& db = *HeadTable().GetDatabase();
    // Both are reset on every opening so that the criteria of an earlier search do not carry over.
    std::strcpy(m_validStt, "*");
    m_cOutcome = 0;
    std::string condition;
    if (state == modeChoose) {
        condition = "(dhd_typcod='Ac' AND dhd_s_stt LIKE '0%')";
        // The rows the one query of the home page chose for this list, read by their numbers.
        if (m_bHomeRowsRead) {
            // An outcome without rows has no entry, and the lookup then yields an empty string.
            // The false condition 1=0 gives an empty list where "IN ()" would be a syntax error.
            const std::string& rows = m_homeRows[m_chooseMode];
            AppendCondition(condition, rows.empty() ? std::string("1=0") : "rfi IN (" + rows + ")");
        }
        // The outcome of the home list is asked of the database too, so a short list never reads
        // the other outcomes' returns.
        if (m_chooseMode == '0')
            AppendCondition(condition, "(dhd_f_go IS NULL OR dhd_f_go IN ('','0'))");
        else if (m_chooseMode != 'A')
            AppendCondition(condition, "dhd_f_go='" + db.EscapeSQLString(std::string(1, m_chooseMode)) + "'");
        HeadTable().SetOrderBy("dhd_dt DESC,rfi DESC");
    } else if (state == modeSearch) {
        if (m_selSeries.rfi)
            AppendCondition(condition, "dhd_ser='" + db.EscapeSQLString(m_selSeries.ser_id) + "'");
        std::string status = GetProfileDft("_lStatus");
        // The status field packs two criteria: two characters of status and, in the third, the
        // outcome. "0 2" gives outcome '2' and, once the padding is trimmed, status "0".
        if (status.size() > 2)
            m_cOutcome = status[2];
        status = status.substr(0, 2);
        while (!status.empty() && status.back() == ' ')
            status.pop_back();
        std::snprintf(m_validStt, sizeof m_validStt, "%s", status.c_str());
        const std::string number = GetProfileDft("_lNumber");
        const std::string reference = GetProfileDft("_lReference");
        const std::string yourRef = GetProfileDft("_lYour_Ref");
        const std::string id = GetProfileDft("_lID");
        m_serialNo = GetProfileDft("_lSerial_No");
        if (!number.empty())
            HeadTable().SetFilter("dhd_sqno", number.c_str());
        if (!reference.empty())
            AppendCondition(condition, ReferenceCondition(db, "dhd_ref", reference));
        if (!yourRef.empty())
            AppendCondition(condition, ReferenceCondition(db, "dhd_yref", yourRef));
        std::string part;
        if (!m_serialNo.empty()) {
            // A serial that leads to no document ends the search here; carrying on without the
            // condition would list returns that have nothing to do with it.
            if (!SerialCondition(m_serialNo, part))
                return false;
            AppendCondition(condition, part);
        }
        if (!id.empty()) {
            if (!CustomerCondition(id, part))
                return false;
            AppendCondition(condition, part);
        }
        HeadTable().SetOrderBy("dhd_ent_id, dhd_ser, dhd_sqno");
        // Dates apply only when nothing more precise was asked, so a return found by number or
        // customer is listed whatever its date.
        const bool period = number.empty() && reference.empty() && yourRef.empty() && m_serialNo.empty() && id.empty();
        if (period && (!m_dtFrom.IsEmpty() || !m_dtTo.IsEmpty())) {
            const std::string from = m_dtFrom.GetSQLDate();
            const std::string to = m_dtTo.GetSQLDate();
            // BETWEEN includes both end dates, and m_bDueDate decides whether they limit the due
            // date or the document date.
            AppendCondition(condition, (m_bDueDate ? "(dhd_dt_ef BETWEEN " + from + " AND " + to + ")"
                                          : "dhd_dt BETWEEN " + from + " AND " + to));
        }
    }
    // Applies in every state: rows marked in dhd_s_tmp stay out, while NULL, empty and '0' all
    // count as unmarked.
    AppendCondition(condition, "(dhd_s_tmp IS NULL OR dhd_s_tmp IN ('','0'))");
    HeadTable().SetWhereClause(condition.c_str());
    HeadTable().SetSearchLimit(0);
    return HeadTable().RSOpen();
}

// Fills m_homeRows with the row numbers of each outcome, at most kRecentRowsMax apiece, for
// CursorOpen to read by number.
bool CRMABrowser::ReadHomeRows()
{
    // Cleared first so that a failed query leaves the flag off; CursorOpen then asks by its own
    // conditions and the lists still work.
    m_bHomeRowsRead = false;
    m_homeRows.clear();
    CMyDB& db = *HeadTable().GetDatabase();
    // The conditions and order every home list asks of its own query; the outcome is sorted here.
    if (!db.Open("SELECT rfi, dhd_f_go FROM %s WHERE dhd_typcod='Ac' AND dhd_s_stt LIKE '0%%' AND "
                 "(dhd_s_tmp IS NULL OR dhd_s_tmp IN ('','0')) ORDER BY dhd_dt DESC,rfi DESC",
                 HeadTable().TableName()))
        return false;
    std::map<char, unsigned> counts;
    while (db.Fetch()) {
        const char* rfi = db.GetColValue(1);
        const char go = *db.GetColValue(2);
        // Both forms of unchecked are stored under '0', the same key the home list uses as its
        // m_chooseMode.
        const char outcome = Unchecked(go) ? '0' : go;
        // A full outcome skips the row but does not end the loop, as later rows may belong to
        // outcomes that still have room. With the newest rows first, the limit drops the oldest.
        if (counts[outcome] >= kRecentRowsMax)
            continue;
        ++counts[outcome];
        std::string& rows = m_homeRows[outcome];
        AppendToList(rows, std::strtol(rfi, nullptr, 10));
    }
    db.Close();
    // The loop ends the same way after the last row and after an error, so only this test tells
    // them apart. After an error the partial lists are not used.
    m_bHomeRowsRead = !db.Error();
    // The customers of every list's rows, in one statement rather than one a row.
    std::string listed;
    for (const auto& [outcome, rows] : m_homeRows)
        AppendToList(listed, rows);
    // This reuses the same connection, so it has to come after the first query is closed.
    if (m_bHomeRowsRead && !listed.empty())
        ReadRowEntities(db, std::string("SELECT dhd_ent FROM ") + HeadTable().TableName() + " WHERE rfi IN (" + listed + ")");
    return m_bHomeRowsRead;
}

// Call it before the list runs. Clearing the series also keeps ListRow and CursorFetch out of
// their special path for series of type 'H'.
void CRMABrowser::StartHomeList(char outcome)
{
    m_chooseMode = outcome;
    m_selSeries = ser_stru{};
}

// Reads on until a row fits, so callers never see the rejected ones. Series of type 'H' take every
// row, since the outcome is not tested for them.
bool CRMABrowser::CursorFetch(bool skip)
{
    while (CDocBrowser::CursorFetch(skip)) {
        if (m_selSeries.rfi && m_selSeries.ser_doc[0] == 'H')
            return true;
        const char outcome = m_docRec.dhd_f_go[0];
        if (m_State.GetState() == modeChoose) {
            // Unchecked returns need the helper because they are stored in more than one form; the
            // other outcomes are compared directly.
            if (m_chooseMode == '0' ? Unchecked(outcome) : outcome == m_chooseMode)
                return true;
        } else if (m_cOutcome == 0 || outcome == m_cOutcome) {
            // A zero m_cOutcome means that the search did not ask for an outcome.
            return true;
        }
    }
    return false;
}

// Gives no message when ShowRecent has taken over. Otherwise the message is issued, and the result
// is true only for the home lists.
bool CRMABrowser::NoRecordsMessage()
{
    if (ShowRecent())
        return false;
    TrackError(errInformation, "%s", Text("_sThere_are_no_matching_records"));
    return m_State.GetState() == modeChoose;
}

// ---- Rows ----------------------------------------------------------------------------------------------------

bool CRMABrowser::LoadRowCustomer()
{
    // Emptied first so that a row without a customer cannot show the name of the row before.
    m_entRec = ent_stru{};
    // Neighbouring rows often share a customer, and the entity table still holds the last one
    // loaded, so the read is skipped when the number is the same.
    if (m_docRec.dhd_ent && (m_docRec.dhd_ent == m_loadedEntity ||
                             EntityTable().RowLoad(static_cast<unsigned long>(m_docRec.dhd_ent)))) {
        EntityTable().GetData(m_entRec);
        m_loadedEntity = m_docRec.dhd_ent;
        return true;
    }
    // From here the entity table may be overwritten with a one-off customer, so it no longer holds
    // the customer noted before.
    m_loadedEntity = 0;
    m_shipAddress.RowClear();
    if (m_docRec.dhd_ent_data[0]) {
        // One-off customers are kept inside the document itself. They fill both the entity and the
        // address, and the false result tells SearchRow not to load an address over them.
        PutOneOffCustomer(CutOneOffCustomer(m_docRec.dhd_ent_data), EntityTable(), m_shipAddress);
        EntityTable().GetData(m_entRec);
    }
    return false;
}

// Not closed and due before ten days from today.
bool CRMABrowser::DueSoon() const
{
    // Dates already past count as well. If today is day 100, day 109 is due soon and day 110 is
    // not; an empty date is ruled out first because it would otherwise compare as long past.
    return m_docRec.dhd_s_stt[0] != '1' && !m_docRec.dhd_dt_ef.IsEmpty() &&
           static_cast<uint32_t>(m_docRec.dhd_dt_ef) < CMyDateTime::Today() + 10;
}

unsigned CRMABrowser::ListRow(unsigned code)
{
    // Series of type 'H' keep the base class's layout, in line with CursorFetch, which does not
    // filter them.
    if (m_selSeries.rfi && m_selSeries.ser_doc[0] == 'H')
        return CDocBrowser::ListRow(code);
    if (code == lrHeader) {
        // Restarts the row shading, so each list begins with the same colour.
        m_bSecondRow = false;
        return 1;
    }
    if (m_State.GetState() == modeChoose)
        HomeRow(code);
    else
        SearchRow(code);
    return 1;
}

void CRMABrowser::HomeRow(unsigned code)
{
    // The replace list has one more column, for the button, which is why its title spans 5 cells
    // instead of 4.
    const bool replace = m_chooseMode == '1';
    if (code == lrTitle) {
        m_bTableOpen = true;
        cgiout("<table class=\"iLst\" id=\"RMA_%c\" width=\"100%%\"><tr><td class=\"LstTtl\" colspan=\"%d\">",
               m_chooseMode, replace ? 5 : 4);
        cgiout("<span class=\"RMA\">%s</span></td></tr><tr>", HtmlEscaped(Text(OutcomeCaption(m_chooseMode))).c_str());
        if (replace)
            cgiouts("<td class=\"LstTtl\"></td>");
        TitleCell(1, false, nullptr, Text("_lExpiry"));
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, "dhd_yref", nullptr);
        TitleCell(1, false, "dhd_ent", nullptr);
        cgiouts("</tr>");
        return;
    }
    if (code == lrData) {
        LoadRowSeries();
        // The customer is read singly only when EntityOfRows has no answer, which spares a query
        // for each row.
        if (!EntityOfRows(m_docRec.dhd_ent))
            LoadRowCustomer();
        if (DueSoon()) {
            cgiouts("<tr class=\"red\">");
        } else {
            // Only ordinary rows advance the shading, so a red row in between does not upset the
            // alternation.
            cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(m_bSecondRow));
            m_bSecondRow = !m_bSecondRow;
        }
        if (replace) {
            // The button starts a new document of type 'H' that carries this return's number as
            // its origin.
            const std::string link = BuildQueryLine(
                "DDet:stt=%d&amp;newmod=%s&amp;type=%c&amp;nOrgRFI=%ld&amp;urfi=%ld", static_cast<int>(modeAdd),
                Frame.GetAreaCode(), 'H', static_cast<long>(m_docRec.rfi), static_cast<long>(CQuorinUser::GetUserRFI()));
            cgiout("<td class=\"LstDat\" align=\"center\"><a class=\"btn_sm\" href=\"%s\">", link.c_str());
            cgiImage("Sm", "go_s.png", "Go", Text("_aSelect"), nullptr);
            cgiouts("</a></td>");
        }
        DataCell(1, false, "dhd_dt_ef", nullptr);
        DataCell(1, false, nullptr, strfmt("%s %s", m_docRec.dhd_ser, m_docRec.dhd_sqno));
        DataCell(1, false, "dhd_yref", nullptr);
        DataCell(1, false, nullptr, HeadWords(m_entRec.ent_name, 15));
        cgiouts("</tr>");
        return;
    }
    // The table is closed only if lrTitle opened it, so a list that ended before its title leaves
    // no stray closing tag.
    if (code == lrEnd && m_bTableOpen) {
        m_bTableOpen = false;
        cgiouts("</table><br />");
    }
}

void CRMABrowser::SearchRow(unsigned code)
{
    if (code == lrTitle) {
        // A download has the same title and data cells but no table markup; its lines end in CR LF
        // instead of a closing row tag.
        if (!m_bDownloading) {
            cgiouts("<table class=\"iLst\" id=\"RMA_List\" width=\"100%\"><tr><td class=\"LstTtl\" colspan=\"8\">");
            PrintListTitleAndControls(__FILE__, __LINE__);
            cgiouts("</td></tr><tr>");
        }
        TitleCell(1, false, nullptr, Text("_sStt"));
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, "dhd_dt", nullptr);
        TitleCell(1, false, nullptr, Text("_sExpiry"));
        TitleCell(1, false, "dhd_ref", nullptr);
        TitleCell(1, false, "dhd_yref", nullptr);
        TitleCell(1, false, "dhd_ent_id", nullptr);
        TitleCell(1, false, nullptr, Text("_sAddress"));
        cgiouts(m_bDownloading ? "\r\n" : "</tr>");
        return;
    }
    if (code == lrData) {
        // The link is kept in a member while this row's cells are written and is cleared after the
        // last one, so it cannot leak into other cells.
        m_rowLink = strfmt("href=\"%s\"",
                           BuildQueryLine("DDet:stt=%d&amp;DDet:rfi=%ld", 110, static_cast<long>(m_docRec.rfi)));
        if (LoadRowCustomer()) {
            // The shipping address is preferred, with the billing address as the fallback. If
            // neither can be loaded the address is cleared, or the previous row's would be
            // printed.
            const long address = m_docRec.dhd_shp_a ? m_docRec.dhd_shp_a : m_docRec.dhd_bil_a;
            if (!address || !m_shipAddress.RowLoad(static_cast<unsigned long>(address)))
                m_shipAddress.RowClear();
        }
        if (!m_bDownloading) {
            // This list may hold other documents than returns, so the red warning is limited to
            // type codes starting with 'A'.
            if (m_docRec.dhd_typcod[0] == 'A' && DueSoon()) {
                cgiouts("<tr class=\"red\">");
            } else {
                cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(m_bSecondRow));
                m_bSecondRow = !m_bSecondRow;
            }
        }
        // An open return shows its raw outcome character, so type "Ac" with status "0" and outcome
        // "2" prints "2". Once closed, or for other types, the translated document status is
        // shown.
        const bool pendingReturn = m_docRec.dhd_typcod[0] == 'A' && m_docRec.dhd_s_stt[0] != '1';
        const std::string status = pendingReturn ? std::string(m_docRec.dhd_f_go)
                                                 : std::string(Text(GetDocStatus(m_docRec.dhd_s_stt, false)));
        DataCell(1, false, nullptr, status.c_str());
        DataCell(1, false, nullptr, strfmt("%s %s", m_docRec.dhd_ser, m_docRec.dhd_sqno));
        DataCell(1, false, "dhd_dt", nullptr);
        DataCell(1, false, "dhd_dt_ef", nullptr);
        DataCell(1, false, "dhd_ref", nullptr);
        DataCell(1, false, "dhd_yref", nullptr);
        const std::string name = HeadWords(m_entRec.ent_name, 20);
        DataCell(1, false, nullptr, strfmt("%s - %s", m_docRec.dhd_ent_id, name.c_str()));
        const std::string address = strfmt("%s %s", m_shipAddress.GetStr("adr_1"), m_shipAddress.GetStr("adr_3"));
        DataCell(1, false, nullptr, address.c_str());
        cgiouts(m_bDownloading ? "\r\n" : "</tr>");
        m_rowLink.clear();
        return;
    }
    if (code == lrEnd && !m_bDownloading)
        cgiouts("</table>");
}

// ---- The states ---------------------------------------------------------------------------------------------

void CRMABrowser::RenderDocumentsMenu()
{
    // A list that runs is the whole page. When Run returns false, or the state is neither of these
    // two, control falls through to the returns home page.
    const modeType state = m_State.GetState();
    if (state == modeChoose) {
        SetStatsQueryFromEntry();
        SetListTitle(Session.Get("sttqry.title"));
        if (Run())
            return;
    } else if (state == modeSearch) {
        SetListTitle(HtmlEscaped(m_selSeries.ser_title).c_str());
        if (Run())
            return;
    }
    // When printing with no sapp in the session, the list gets one more try, whatever the state,
    // before the home page is drawn.
    if (!*Session.Get("sapp") && CAppStatus::IsPrinting() && Run())
        return;
    AppSubtitle("");
    cgiouts("<table class=\"gen-table\" width=\"100%\"><tr><td class=\"BrwHmL\">");
    RenderReturnsHome();
    cgiouts("</td></tr></table>");
}
