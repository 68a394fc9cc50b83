// The currencies page and its record pane: the record of the chosen currency, its commands and
// its rate history, and the choice of another base currency.
#include "currencyscreen.h"

#include "currencyscreen_shared.h"

#include "company.h"
#include "numfmt.h"
#include "controls.h"
#include "formfield.h"
#include "kelmmodule.h"
#include "paytypes.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

using namespace currencyscreen;

namespace {

bool IsColumn(const char* name, const char* column) { return name && std::strcmp(name, column) == 0; }

// A command of the record pane that switches it to another mode.
void ModeLink(const char* titleKey, modeType mode, const char* image)
{
    CHtml::MenuItem("sLnk tb-ctrl", titleKey, BuildQueryLine("cur:mode=%d", static_cast<int>(mode)), image, true);
}

}  // namespace

// ---- CCurrenciesHome ---------------------------------------------------------------------------------

CCurrenciesHome::CCurrenciesHome() = default;

CCurrenciesHome::~CCurrenciesHome() = default;

void CCurrenciesHome::Run()
{
    m_Html.TableBegin("currencies");
    m_Html.RowBegin();
    m_Html.CellBegin(1, 1, 0, "edit");
    CCurrencyEditor editor;
    editor.Run();
    m_Html.CellBegin(1, 1, 0, "list");
    CCurrencyList list;
    CExchangeInfo::Reload();   // a rate saved above shows at once
    list.List();
    m_Html.TableEnd();

    if (!editor.BaseCurrencyInUse())
        cgiout("<br>%s",
               HtmlEscaped(Text("_sThe_Base_Currency_hasn't_been_used_yet_thus_it's_still_possible_to_assign_a_new_one"))
                   .c_str());
    cgiout("<br>(%s)", HtmlEscaped(Text("_sClick_the_Currency_ID_to_view_or_modify_its_properties")).c_str());
    AppSubtitle("");
}

// ---- CCurrencyEditor ---------------------------------------------------------------------------------

CCurrencyEditor::CCurrencyEditor(CKelmModule* module) : CSysCurrency(module)
{
    AddCol(0, kColLookup, "lkp_rate", ftXRate, fdtXRate, 15, "_sExchange_Rate");
    AddCol(0, kColLookup, "lkp_from", ftDate, fdtDate, 0, "_sValid_From");
    // The record of a chosen currency is its "select" screen (mode 120).
    Detail();
    const std::string base = GetDefaultCurrency();
    m_bBaseInUse = !base.empty() && CurrencyInUse(base.c_str());
}

void CCurrencyEditor::Run()
{
    // The page is built in code rather than run through its module's table list, so it takes the
    // module's rights here.
    NarrowToModuleRights(*this);
    SetAsBaseCurrency();
    RowClear();
    OnHome();
    switch (GetMode()) {
    case modeSelect:
    case modeDelete:
        Home();
        break;
    case modeAdd:
        Set("cur_dft", "0");
        Home();
        break;
    case modeModify:
        SetReadonly("cur_id", true);
        Home();
        break;
    default:
        Display();
        return;
    }
    if (IsRowLoaded() && *GetStr("cur_id"))
        DrawRateHistory();
}

bool CCurrencyEditor::RowMayBeModified() { return UserCanModify() && RowCanModify(); }

// The link "set_base_cur=1&cur_id=...", posted with the page's action number: the posted code is
// checked before it goes near a statement, and the five steps are one transaction on the table's
// connection, so that the marks, the company's base currency and the rates never disagree.
bool CCurrencyEditor::SetAsBaseCurrency()
{
    const std::string code = GetCGIValue("cur_id");
    if (!RowMayBeModified() || m_bBaseInUse || code.empty() || GetCGILong("set_base_cur") == 0)
        return false;
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    const std::string escaped = db->EscapeSQLString(code);
    if (!IsValidCurrencyCode(code.c_str()) || !RowExists(strfmt("cur_id='%s'", escaped.c_str()))) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_Currency_Code"));
        return false;
    }
    // The link posts with the page's action number; a GET of it changes nothing.
    if (!Session.IsActionPending()) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_request"));
        return false;
    }
    Set("cur_id", code.c_str());
    const bool changed = InOneTransaction(*db, [&] {
        return db->Execute("UPDATE sys_currencies SET cur_dft=0") &&
               db->Execute("UPDATE sys_currencies SET cur_dft=1 WHERE cur_id='%s'", escaped.c_str()) &&
               db->Execute("UPDATE sys_company SET cmp_cur='%s' WHERE 1=1", escaped.c_str()) &&
               db->Execute("DELETE FROM sys_cur_exchange WHERE exg_cur='%s'", escaped.c_str()) &&
               StoreExchangeRate(*this, CDecimal(1), CMyDateTime(0u));
    });
    if (!changed) {
        TrackError(errDatabase, "%s: %s", Text("_aSet_as_Base_Currency"), code.c_str());
        return false;
    }
    // What this request already read of the base currency follows the stored one.
    if (CSysCompany* company = GetCompany())
        company->Set("cmp_cur", code.c_str());
    ResetDefaultCurrency();
    m_bBaseInUse = CurrencyInUse(code.c_str());
    return true;
}

bool CCurrencyEditor::OnHome()
{
    if (m_bHomeRead)
        return true;
    m_bHomeRead = true;
    if (!CSysCurrency::OnHome())
        return false;
    // The delete button of the record page, once the browser's confirmation was given.
    if (ButtonClicked("_aDelete") && FormDataSubmited()) {
        SetMode(modeDelete);
        SetClickedDel(true);
    }
    return true;
}

bool CCurrencyEditor::HandleColInForm(const char* name) { return !IsColumn(name, "cur_dft"); }

void CCurrencyEditor::OnGetFormCGI()
{
    SetRequired("lkp_rate", true);
    SetReadonly("lkp_rate", m_bIsBase);
    SetReadonly("lkp_from", m_bIsBase);
    CSysCurrency::OnGetFormCGI();
    // A currency without a rate shows none, not a rate of 0.
    if (CFormField* rate = GetFormField("lkp_rate"))
        rate->SetNumberFlags(fmtBlankZero);
}

bool CCurrencyEditor::OnRowAdd()
{
    if (!CSysCurrency::OnRowAdd())
        return false;
    m_bIsBase = false;
    Set("ndec_disp", 2);
    Set("ndec_calc", 2);
    Set("cur_cents", Text("_sCents"));
    Set("lkp_rate", 1);
    return true;
}

bool CCurrencyEditor::OnRowModify()
{
    if (!CSysCurrency::OnRowModify())
        return false;
    Set("lkp_from", CMyDateTime());
    m_bIsBase = std::strcmp(GetStr("cur_id"), GetDefaultCurrency()) == 0;
    return true;
}

bool CCurrencyEditor::OnRowSave()
{
    Set("cur_id", ToUpper(GetStr("cur_id")).c_str());
    if (!IsValidCurrencyCode(GetStr("cur_id"))) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_Currency_Code"));
        return false;
    }
    if (!(GetXRate("lkp_rate") > CDecimal(0))) {
        if (!m_bIsBase) {
            TrackError(errInvalidInput, "%s", Text("_sConversion_Rate"));
            return false;
        }
        Set("lkp_rate", 1);
    }
    return CSysCurrency::OnRowSave();
}

void CCurrencyEditor::OnRowFinish(bool saved)
{
    CSysCurrency::OnRowFinish(saved);
    m_bDeleted = saved && RowDeleting();
    if (!saved || !(RowAdding() || RowModifying()))
        return;
    CMyDB* db = GetDatabase();
    if (!db)
        return;
    if (m_bIsBase) {
        // The base currency keeps one rate, 1, whatever rates it had.
        const std::string code = db->EscapeSQLString(GetStr("cur_id"));
        InOneTransaction(*db, [&] {
            return db->Execute("DELETE FROM sys_cur_exchange WHERE exg_cur='%s'", code.c_str()) &&
                   StoreExchangeRate(*this, CDecimal(1), CMyDateTime(0u));
        });
        return;
    }
    const CDecimal rate = GetXRate("lkp_rate");
    if (rate > CDecimal(0))
        StoreExchangeRate(*this, rate, GetDateTime("lkp_from"));
}

bool CCurrencyEditor::OnLookupData(CCol* lookup, CCol*, bool fetching)
{
    // A posted form keeps what the user typed; a fetched row shows its rate of today.
    if (!fetching || !lookup)
        return true;
    CDecimal rate;
    CMyDateTime from(0u);
    if (!RateOfToday(m_Rates, GetStr("cur_id"), rate, &from))
        return true;
    if (IsColumn(lookup->GetName(), "lkp_rate"))
        Set("lkp_rate", rate);
    else if (IsColumn(lookup->GetName(), "lkp_from"))
        Set("lkp_from", from);
    return true;
}

void CCurrencyEditor::List()
{
    // After a delete there is no record to show.
    if (m_bDeleted)
        RowClear();
    Display();
}

bool CCurrencyEditor::DrawCustomButtons(bool draw)
{
    if (!draw)
        return false;
    cgiouts("<tr><td colspan=\"2\">");
    DivBegin("#curbuttons");
    switch (GetMode()) {
    case modeSelect:
        DrawRecordCommands();
        break;
    case modeAdd:
    case modeModify: {
        // The translation is the user's text inside a script inside an attribute.
        std::string cancel = std::string("return OnCancel('") +
                             ScriptStringInAttribute(Text("_sAny_changes_will_be_ignored")) + "',this)";
        DrawControlHandled("_aCancel", "cancel.png", "onclick", nullptr, nullptr, cancel.c_str());
        cgiouts("&nbsp;");
        DrawControl("_aSave", "save.png");
        break;
    }
    default:
        ModeLink("_aNew_Currency", modeAdd, "new.png");
        break;
    }
    DivEnd();
    cgiouts("</td></tr>\n");
    return true;
}

void CCurrencyEditor::DrawRecordCommands()
{
    const bool mayModify = RowMayBeModified();
    const std::string code = GetStr("cur_id");
    cgiouts("<table><tr><td>");
    ModeLink("_aNew_Currency", modeAdd, "new.png");
    cgiouts("</td>");
    if (mayModify) {
        cgiouts("<td>");
        ModeLink("_aModify", modeModify, "edit.png");
        cgiouts("</td><td>&nbsp;</td>");
    }
    if (UserCanDelete() && RowCanDelete()) {
        std::string question = std::string(Text("_sDelete")) + " " + Text("_sCurrency") + ". " +
                               Text("_sYou_will_loose_data");
        std::string confirm = "return confirm('" + ScriptStringInAttribute(question.c_str()) + "');";
        cgiouts("<td>");
        DrawControlHandled("_aDelete", "delete.png", "onclick", nullptr, nullptr, confirm.c_str());
        cgiouts("</td><td>&nbsp;</td>");
    }
    if (mayModify && !m_bBaseInUse && code != GetDefaultCurrency()) {
        std::string encoded = code;
        URLEncodeString(encoded);
        cgiouts("<td>");
        LinkBegin("iLnk", BuildPostLink("set_base_cur=1&cur_id=" + encoded).c_str());
        cgiData(Text("_aSet_as_Base_Currency"));
        LinkEnd();
        cgiouts("</td>");
    }
    cgiouts("</tr></table>");
}

// The rates of the current currency, latest first, in the small list style.
void CCurrencyEditor::DrawRateHistory()
{
    CMyDB db;   // the rows stream on a connection of their own
    CSysExchange history;
    history.SetDatabase(db);
    history.SetNoListCommands(true);
    history.SetDispFlag("exg_cur", 0, dfList);
    if (!history.RSDeclare(__FILE__, __LINE__))
        return;
    history.SetFilter("exg_cur", GetStr("cur_id"));
    history.SetOrderBy("exg_from DESC, exg_to DESC");
    if (history.RSOpen()) {
        history.ListLoop("mini");
        history.RSClose();
    }
}
