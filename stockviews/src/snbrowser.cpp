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

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr unsigned kSerialWidth = 20;        // ksn_id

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
    for (const char* key : {"_sSerial_Number", "_sItem_Code", "_sDescription"})
        m_SearchIn.Add(key, Text(key));
    std::string target = ExportIfSet(Session, "_lSearch_in");
    if (target.empty())
        target = Session.Get("_lSearch_in");
    m_SearchIn.m_sSelected = target.empty() ? "*" : target;
    m_RowsPerPage.PopulateAsLinesPerPage();
    FormAddField(ftText, "_lSearch_for", fdtChar, m_sSearchFor, sizeof m_sSearchFor - 1);
    FormAddField(ftSubmit, "_aSearch", fdtChar, nullptr, 0);
    GetField("_aSearch")->SetString(Text("_aSearch"));
    FormAddField(ftDropDown, "_lSearch_in", fdtChar, &m_SearchIn, 20);
    FormAddField(ftDropDown, "_lLines_per_page", fdtChar, &m_RowsPerPage, 5);
    EnableFormFields();
}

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
    m_SN.SetDatabase(m_dbSN);
    m_Move.SetDatabase(m_dbMove);
    m_Article.SetDatabase(m_dbArticle);
    m_MoveArticle.SetDatabase(m_dbArticle);
}

CSNBrowser::~CSNBrowser() { CursorClose(); }

bool CSNBrowser::Manager()
{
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
    if (search)
        state = modeSearch;
    else if (added)
        state = modeAdd;
    else if (state == modeView || GetCGILong("ksnsrch1") != 0)
        state = modeChoose;
    else if (state == modePrint)
        return false;
    if (home)
        state = modeChoose;
    m_State.SetState(state);

    DivBegin("SN");
    DivBegin("ExtSearch");
    CSNSearchForm form;
    if (search || added) {
        form.GetFormData();
        UserProfile.Set("_lSearch_for", form.m_sSearchFor);
        UserProfile.Set("_lSearch_in", form.m_SearchIn.m_sSelected.c_str());
    } else {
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
    const bool pattern = text.find('%') != std::string::npos;
    if (target == "_sSerial_Number") {
        // Numbers of digits are stored right-aligned in ksn_id; a bar code is stored as read.
        std::string number = text;
        if (!pattern && text.size() < kSerialWidth && AllDigits(text))
            number = AdjustedCode(text.c_str(), kSerialWidth);
        const char* format = pattern ? "(ksn_id LIKE '%s' OR ksn_bc1 LIKE '%s')" : "(ksn_id = '%s' OR ksn_bc1 = '%s')";
        return strfmt(format, number.c_str(), text.c_str());
    }
    if (pattern) {
        // Article codes of digits are stored right-aligned: "ab%" must also match "   ab12".
        if (text[0] != '%' && text.size() <= 13)
            text = "% " + text;
    } else if (AllDigits(text)) {
        text = AdjustedCode(text.c_str(), kArticleCodeWidth);
    } else {
        text = TrimLeft(text.c_str());
    }
    if (target == "_sItem_Code")
        return strfmt(pattern ? "kit_id LIKE '%s'" : "kit_id = '%s'", text.c_str());
    return strfmt(pattern ? "kit_descr LIKE '%s'" : "kit_descr LIKE '%%%s%%'", text.c_str());
}

bool CSNBrowser::OpenList(const std::string& query)
{
    CursorClose();
    m_bListOpen = m_dbList.Open("%s", query.c_str());
    return m_bListOpen;
}

bool CSNBrowser::CursorOpen()
{
    m_nFetched = 0;
    const std::string condition = SearchCondition();
    SetListTitle(Text(m_bBatchNumbers ? "_sBatch_Numbers" : "_sSerial_Numbers"));
    if (condition.empty())
        return false;
    return OpenList("SELECT stk_sn.rfi, ksn_id, kit_id, ksn_s_0, ksn_s_1, ksn_loc1, ksn_kit FROM stk_sn, stk_item "
                    "WHERE stk_item.rfi=ksn_kit AND " + condition + " ORDER BY kit_id, ksn_id");
}

bool CSNBrowser::FetchRow()
{
    if (!m_bListOpen || !m_dbList.Fetch())
        return false;
    m_nSN = std::strtoul(m_dbList.GetColValue(1), nullptr, 10);
    m_sId = m_dbList.GetColValue(2);
    m_sArticleId = m_dbList.GetColValue(3);
    m_sStatus0 = m_dbList.GetColValue(4);
    m_sStatus1 = m_dbList.GetColValue(5);
    m_nLocation = std::strtoul(m_dbList.GetColValue(6), nullptr, 10);
    m_nArticle = std::strtoul(m_dbList.GetColValue(7), nullptr, 10);
    return true;
}

bool CSNBrowser::CursorFetch(bool)
{
    if (!FetchRow())
        return false;
    ++m_nFetched;
    return true;
}

void CSNBrowser::CursorClose()
{
    if (m_bListOpen)
        m_dbList.Close();
    m_bListOpen = false;
}

void CSNBrowser::DrawCommands(modeType mode)
{
    if (m_nFetched == 0)
        return;
    CToolbar toolbar(std::string(1, static_cast<char>(Frame.GetEntType())).c_str());
    if (mode == modeChoose || mode == modeSearch) {
        const unsigned first = m_State.GetRowFirst(), last = m_State.GetRowMax();
        toolbar.DrawPrev(first != 0);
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

unsigned CSNBrowser::ListRow(unsigned code)
{
    const bool printing = CAppStatus::IsPrinting();
    if (code == lrTitle) {
        if (printing)
            cgiouts("<font face=\"Helvetica\" size=\"1\">");
        m_Html.TableBegin("ksn", 100);
        m_Html.RowBegin();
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
        if (m_Html.TableBegan())
            m_Html.TableEnd();
        if (printing)
            cgiouts("</font>");
    }
    return 1;
}

void CSNBrowser::ListItem()
{
    m_SN.RowLoad(m_nSN);
    m_Article.RowLoad(m_nArticle);
    m_nLastDrawn = m_nSN;
    unsigned drawn = 0;
    if (m_Move.RSDeclare(__FILE__, __LINE__)) {
        m_Move.SetFilterN("ksm_sn", m_nSN);
        m_Move.SetFilter("ksm_s_ood", "0");
        m_Move.SetOrderBy("ksm_dt, ksm_cnt");
        if (m_Move.RSOpen()) {
            auto move = std::make_unique<ksm_stru>();
            while (m_Move.RSFetch()) {
                m_Move.GetData(*move);
                MovementRow(move.get());
                ++drawn;
            }
            m_Move.RSClose();
        }
    }
    if (drawn == 0)
        MovementRow(nullptr);
}

void CSNBrowser::MovementRow(const ksm_stru* move)
{
    const EntTypeEnum letter = move && move->ksm_ety[0] ? static_cast<EntTypeEnum>(move->ksm_ety[0]) : etNone;
    CDocHead head(nullptr, letter);
    head.SetDatabase(m_dbDoc);
    CDocItems line(nullptr, letter);
    line.SetDatabase(m_dbDoc);
    CEntityFile party(nullptr, letter == etArticle ? etNone : letter);
    party.SetDatabase(m_dbEntity);
    bool headLoaded = false, partyLoaded = false;
    if (letter != etNone) {
        headLoaded = move->ksm_dhd != 0 && head.RowLoad(static_cast<unsigned long>(move->ksm_dhd));
        if (move->ksm_dit != 0)
            line.RowLoad(static_cast<unsigned long>(move->ksm_dit));
        if (move->ksm_ent != 0) {
            if (letter == etArticle) {
                partyLoaded = m_MoveArticle.RowLoad(static_cast<unsigned long>(move->ksm_ent));
            } else {
                party.ResetTitle();
                partyLoaded = party.RowLoad(static_cast<unsigned long>(move->ksm_ent));
            }
        }
    }

    m_Html.RowBegin("class=\"ksn\"");
    TextCell(m_Html, m_SN.GetStr("ksn_id"));
    TextCell(m_Html, m_Article.GetStr("kit_id"));
    m_Html.CellBeginL();
    EscapeHTML(m_Article.GetStr("kit_descr"));
    if (*m_Article.GetStr("kit_descr2")) {
        cgiouts("<br />");
        EscapeHTML(m_Article.GetStr("kit_descr2"));
    }
    m_Html.CellEnd();
    m_Html.CellBeginL();
    if (headLoaded)
        cgiouts(head.GetDateTime("dhd_dt").FormatDate());
    m_Html.CellEnd();
    m_Html.CellBeginL();
    if (headLoaded) {
        const std::string link =
            BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%ld", head.GetStr("dhd_typcod"), head.GetInt("rfi"));
        const std::string script = "return qvWindow('" + ScriptStringInAttribute(link.c_str()) + "')";
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"%s\">", script.c_str());
        EscapeHTML(TrimLeft(head.GetStr("dhd_sqno")));
        cgiouts("</a>");
    }
    m_Html.CellEnd();

    const std::string typcod = headLoaded ? head.GetStr("dhd_typcod") : "";
    if (letter == etArticle && !typcod.empty() && std::strchr("12X", typcod[0])) {
        TextCell(m_Html, Text("_sStock_Moved"));
        TextCell(m_Html, typcod[0] == '1' ? "+" : typcod[0] == '2' ? "-" : Text("_sTransfer"));
        m_Html.CellBeginL();
        cgiouts("&nbsp;");
        m_Html.CellEnd();
    } else if (letter == etArticle) {
        TextCell(m_Html, partyLoaded ? m_MoveArticle.GetStr("kit_fam") : "");
        TextCell(m_Html, partyLoaded ? m_MoveArticle.GetStr("kit_id") : "");
        TextCell(m_Html, partyLoaded ? m_MoveArticle.GetStr("kit_descr") : "");
    } else {
        TextCell(m_Html, letter != etNone ? party.TitleSingular() : "");
        TextCell(m_Html, partyLoaded ? party.GetStr("ent_id") : "");
        TextCell(m_Html, partyLoaded ? party.GetStr("ent_name") : "");
    }
    TextCell(m_Html, move ? Text(CStockSN::GetSNStatusName(static_cast<unsigned char>(move->ksm_s_1[0]))) : "");
    m_Html.RowEnd();
}
