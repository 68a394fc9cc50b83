// The sale on the document form (posdetails.h).
#include "posdetails.h"

#include "posapp.h"

#include "docbrowser.h"
#include "docforms.h"
#include "doctoolbar.h"
#include "printabledoc.h"

#include "articles.h"
#include "currencies.h"
#include "dockinds.h"
#include "pos.h"
#include "posdashboard.h"
#include "prices.h"
#include "services.h"
#include "stockmoves.h"

#include "basicapp.h"
#include "controls.h"
#include "querylink.h"
#include "toolbar.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "numfmt.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Gives 0 without an application or a configuration, so a switch that cannot be read counts as
// off.
long Setting(const char* column)
{
    CPOSApp* app = GetPOSApp();
    CPOSConfigFile* config = app ? app->GetPOSConfig() : nullptr;
    return config ? config->GetInt(column) : 0;
}

// Null is taken as an empty text. The encoding changes the string in place, so it works on a copy.
std::string Encoded(const char* text)
{
    std::string encoded = text ? text : "";
    URLEncodeString(encoded);
    return encoded;
}

// The letters a document printed from the point of sale may have.
bool POSLetter(char letter) { return letter && std::strchr("MSW", letter); }

}  // namespace

CPOSDetails::CPOSDetails()
{
    m_bPOS = true;
    m_sHeadHtml = DirPath(dirIncludes, "quorinpos_form.html");
    m_sTotalsHtml = DirPath(dirIncludes, "quorinpos_form2.html");
}

// Returns a copy of the head as it is now. Later changes to the document do not reach it, so
// callers fetch a new one when they need current values.
dhd_stru CPOSDetails::Header()
{
    dhd_stru head;
    m_Doc.HeadTable().GetData(head);
    return head;
}

// Hands the currency, customer price list and location of the sale to the article picker. The
// texts are URL-encoded because they are values of a query, and the separators are written as
// &amp; because the link stands in HTML.
std::string CPOSDetails::ArticlePickerLink()
{
    const dhd_stru head = Header();
    const std::string currency = Encoded(head.dhd_cur);
    const std::string list = Encoded(m_Doc.GetEntRecord().ent_kup);
    return BuildQueryLine("wArt=1&amp;bKit=0&amp;doc_cur=%s&amp;doc_kpl=%s&amp;doc_loc1=%ld", currency.c_str(),
                          list.c_str(), static_cast<long>(head.dhd_loc));
}

// Returns true even when nothing was printed: the request counts as handled, and Manager must not
// go on to the sale form.
bool CPOSDetails::PrintRequested()
{
    // The chosen options are stored before the document is created and printed. The selection goes
    // to the company's profile, the others to the user's.
    ExportIfSet(UserProfile, "prtopt");
    ExportIfSet(UserProfile, "prtlang");
    ExportIfSet(UserProfile, "prtlin");
    ExportIfSet(UserProfile, "hideprice");
    ExportIfSet(CompanyProfile, "prtsel");
    CPrintableDocument document(m_Doc.GetEntType(), nullptr);
    const long id = GetCGILong("docPrintRFI");
    if (id <= 0 || !document.LoadObject(static_cast<unsigned long>(id)))
        return true;
    // Only the point of sale's own documents print from here.
    if (!POSLetter(document.HeadTable().GetStr("dhd_typcod")[0]))
        return true;
    document.printDocument();
    return true;
}

// Runs one request of the sale page: publishes the settings as variables, handles printing, works
// out the state and the series, and then draws or saves the form. True means the answer is
// complete; false means there is no form to show.
bool CPOSDetails::Manager()
{
    VarSet("viewport", "width=device-width, maximum-scale=1");
    VarSetBool("Tables/Rooms", Setting("poscfg_s_tables") != 0);
    // One setting drives two variables: 0 sets neither, 1 only POS-auto-qty, and 2 both.
    VarSetBool("POS-hands-free", Setting("poscfg_autoqty") == 2);
    VarSetBool("POS-auto-qty", Setting("poscfg_autoqty") != 0);
    if (CAppStatus::IsPrinting())
        return PrintRequested();
    if (AtHome())
        Reset();
    // The section name is the entity type's letter followed by the application id, cut to 15
    // characters: 'C' and 12 give "C12". Both profiles use the same section.
    const std::string section =
        std::string(strfmt("%c%d", static_cast<char>(Frame.GetEntType()), Frame.GetAppID())).substr(0, 15);
    UserProfile.SetSection(section.c_str());
    CompanyProfile.SetSection(section.c_str());

    const long requested = GetCGILong("DDet:stt");
    bool fresh = false;
    CBasicApp* app = GetApp();
    if (app && app->ClickedSearch()) {
        // Search and continue start over only when no document is in work; in any other state the
        // form in progress is kept.
        if (m_State.GetState() == 0) {
            Reset();
            fresh = true;
        }
    } else if (app && app->ClickedContinue()) {
        if (m_State.GetState() == 0) {
            CDocReportChooser chooser;
            chooser.StoreDefaults();
            Reset();
            fresh = true;
        }
    } else if ((app && app->ClickedNew()) || requested == 201 || requested == 202) {
        // Starting anew clears the document and customer ids, so nothing of the previous sale is
        // carried over. An explicit request for 202 is kept; everything else becomes 201.
        Reset();
        m_State.SetState(static_cast<modeType>(requested == 202 ? 202 : 201));
        SetRFI(0);
        SetEntRFI(0);
        fresh = true;
    }

    const unsigned long series = std::strtoul(ExportIfSet(Session, "lDocument"), nullptr, 10);
    // Cleared before the tests below, so the session names a series only after SetDocTypeAndMode
    // has accepted it. A text that is empty or no number gives series 0 and ends here.
    Session.SetN("ser_rfi", 0);
    if (series == 0)
        return false;
    // Usually runs once. It goes round again only after a sale was saved and printed, to draw the
    // next empty form with the same series.
    while (SetDocTypeAndMode(series)) {
        Session.SetN("ser_rfi", static_cast<long>(series));
        if (m_State.GetState() == 0)
            break;
        // The old customer is dropped before the picked one is read, so a customer chosen in this
        // very request survives a fresh start.
        if (fresh)
            SetEntRFI(0);
        if (const long picked = GetCGILong("EDet:rfi"))
            SetEntRFI(static_cast<unsigned long>(picked));
        if (AtHome())
            m_State.SetState(static_cast<modeType>(requested == 202 ? 202 : 201));
        if (RunState())
            return true;
        // Without the printed mark, a false result from RunState means that the work on this
        // document is over.
        if (!VarGetBool("posPrinted")) {
            Reset();
            break;
        }
        // The sale was saved and printed: the empty form of the next one, in the same answer.
        VarSetBool("posPrinted", false);
        Reset();
        SetRFI(0);
        m_State.SetState(static_cast<modeType>(201));
        ClearObject();
        VarSetBool("NewPOSSale", true);
        m_Doc.SetDocEntity(0);
        SetEntRFI(0);
        SetAtHome(true);
        fresh = false;
        // Together with AtHome this makes the next pass behave like a first display. The request
        // did post a form, and without this the fields of the finished sale would count as input
        // for the new one.
        SetFormDataSubmited(false);
    }
    return false;
}

// Passes the request on by state: 201 adds a document, 202 changes one, and any other state has
// nothing to run. Cancel is tested first, so it works in each state.
bool CPOSDetails::RunState()
{
    if (AtHome())
        Session.SetN("voiding_rfi", 0);
    CBasicApp* app = GetApp();
    if (app && app->ClickedCancel()) {
        // The stored state is set back to 0, so the next request does not return to the cancelled
        // form.
        Session.SetN("DDet:stt", 0);
        CancelEditing();
        return false;
    }
    switch (m_State.GetState()) {
    case 201:
        return AddObject();
    case 202:
        return ModifyObject();
    default:
        return false;
    }
}

// Completes the form with the quick-select panel, when it is switched on, and brings the customer
// display up to date.
bool CPOSDetails::EditFormFinalProcessing()
{
    if (Setting("poscfg_quicksel") != 0)
        DrawQuickSelectPanel(*this);
    const dhd_stru head = Header();
    // The display shows one of three things: the total once the sale is verified or has change,
    // else the last line entered, else a welcome with the customer's name.
    if (ButtonClicked("_aVerify") || head.dhd_change != CDecimal(0)) {
        // The format pads or cuts the caption to exactly nine characters, so the amount starts at
        // the same place in each translation: "Total" gets four blanks.
        std::string text = strfmt("%-9.9s %s", Text("_sTotal"), fmtnum(head.dhd_tot, 10, 0, fmtMoney | fmtThousands));
        if (head.dhd_change != CDecimal(0))
            text += strfmt("%-9.9s %s", Text("_sChange"), fmtnum(head.dhd_change, 10, 0, fmtMoney | fmtThousands));
        SendToCustomerDisplay(text.c_str(), false);
    } else if (!m_Doc.GetRows().empty()) {
        UpdateCustomerDisplay(m_Doc.GetRows().back());
    } else {
        const std::string text = std::string(Text("_sWelcome")) + " " + m_Doc.GetEntRecord().ent_name;
        SendToCustomerDisplay(text.c_str(), false);
    }
    return true;
}

bool CPOSDetails::HandleRowControls()
{
    // Without the quick-select panel there is a link to each picker. With it, a single button
    // switches the view, and the panel has its own article and service buttons.
    if (Setting("poscfg_quicksel") == 0) {
        DrawControlHandled("_aArticle", nullptr, "onclick", "on_article", ArticlePickerLink().c_str());
        cgiouts("&nbsp;");
        DrawControlHandled("_aService", nullptr, "onclick", "on_service", BuildQueryLine("wSrv=1"));
    } else {
        DrawControlHandled("_aItem", nullptr, "onclick", "switch_pos_view", "this");
    }
    cgiouts("&nbsp;");
    return true;
}

void CPOSDetails::DrawCommands(modeType mode)
{
    const int state = static_cast<int>(mode);
    CDocToolbar toolbar(m_Series, m_Doc);
    // Outside adding and changing there is nothing to save, so the toolbar has only the way back
    // to state 0.
    if (state != 201 && state != 202) {
        toolbar.AddMenuItem("_aBack", BuildQueryLine("DDet:stt=%d", 0), "back.png");
        toolbar.RenderToolbar();
        return;
    }
    toolbar.AddCancel();
    toolbar.AddSpacer();
    const dhd_stru head = Header();
    const char* typcod = m_Series.ser_typcod;
    // Verify works directly when the type starts with 'S', a customer is set, the head already
    // carries customer data, or the sixth status character is '7'. In all other cases the button
    // goes through on_entity with the entity link instead.
    if (typcod[0] == 'S' || GetEntRFI() != 0 || head.dhd_ent_data[0] || head.dhd_s_stt[5] == '7') {
        toolbar.AddControl("_aVerify", "verify.png");
    } else {
        CAppStatus::AddClientScript("selectent.js");
        toolbar.AddControlHandled("_aVerify", "verify.png", "onclick", "on_entity", BuildQueryLine("wEnt=1"));
    }
    AddSaveOnceValid(toolbar, typcod);
    // All conditions must hold for the draft button, among them at least one line and no origin in
    // dhd_org. The last pair lets a document that is already a draft be saved as one again even
    // when dhd_r_4 is set.
    if (IsDocSigned(typcod) && head.dhd_s_stt[5] == '2' && !m_Doc.HasDoc() && !m_Doc.GetRows().empty() &&
        head.dhd_org == 0 && (m_Doc.HeadTable().IsDraft() || head.dhd_r_4 == 0))
        toolbar.AddControl("_aDraft", "savedraft.png");
    toolbar.RenderToolbar();
}

// The row form appears once per page; later calls draw nothing and still report success. The flag
// is set before the base class is called, so a call from within it ends here too.
bool CPOSDetails::DocRowForm(CHtml& html)
{
    if (m_bRowFormDrawn)
        return true;
    m_bRowFormDrawn = true;
    return CDocDetails::DocRowForm(html);
}

void CPOSDetails::DocRowTitle(CHtml& html, const char* cellClass, bool rowIds)
{
    // Only the titles with row ids have a layout of their own; the others are those of the base
    // class.
    if (!rowIds) {
        CDocDetails::DocRowTitle(html, cellClass, rowIds);
        return;
    }
    html.RowBegin();
    const struct {
        const char* column;   // a label of the line record, else a translation
        const char* key;
        bool right;
    } cells[] = {
        {"dit_kit_id", nullptr, false}, {"dit_qty", nullptr, true}, {nullptr, "_sUn", false},
        {"dit_tliq", nullptr, true},    {nullptr, nullptr, true},
    };
    // An entry with a column takes its label from the line record, one with a key takes a
    // translation, and the last one has neither and gets a blank cell.
    for (const auto& cell : cells) {
        if (cell.right)
            html.CellBeginR(1, cellClass);
        else
            html.CellBeginL(1, cellClass);
        if (cell.column)
            m_Items.DrawFieldLabel(cell.column);
        else
            cgiouts(cell.key ? Text(cell.key) : "&nbsp;");
        html.CellEnd();
    }
    html.RowEnd();
    html.SetAlternatingRowColor(acAlternate);
}

// ---- The quick-select panel ----------------------------------------------------------------------------

void DrawQuickSelectButton(CKelmTable& record, const char* codeColumn, const char* priceColumn,
                           const char* descrColumn)
{
    // The class of the record decides the look of the button, so one function serves services and
    // articles alike.
    const bool service = dynamic_cast<CServiceFile*>(&record) != nullptr;
    const std::string code = record.GetStr(codeColumn);
    // The text is placed in the quoted href of the control: it closes that attribute itself and
    // opens an onclick, whose end quote is the one the control writes. The code stands in a script
    // string inside an attribute and is escaped for both.
    const std::string link = "#\" onclick=\"on_quicksel('" + ScriptStringInAttribute(code.c_str()) + "')";
    const std::string price = fmtnum(record.GetUnitPrice(priceColumn), 0, 0, fmtMoney | fmtThousands);
    const std::string codeText = HtmlEscaped(code.c_str());
    DrawPOSControl(service ? "service" : "product", nullptr, record.GetStr(descrColumn), price.c_str(),
                   codeText.c_str(), nullptr, link.c_str());
}

namespace {

// Draws a button for each service marked with srv_s_pos, in the order of their codes. If the
// cursor cannot be opened, the panel simply has no services.
void DrawQuickServices()
{
    CServiceFile services;
    if (!services.RSDeclare(__FILE__, __LINE__))
        return;
    services.SetFilter("srv_s_pos", "1");
    services.SetOrderBy("srv_id");
    if (!services.RSOpen())
        return;
    while (services.RSFetch())
        DrawQuickSelectButton(services, "srv_id", "srv_up", "srv_descr");
    services.RSClose();
}

// The point-of-sale articles with the price each gets on the sale `head`, read in one query: per
// article the row of the sale's price list when it has one, else the row of the user's list or
// the default row (the rules of CItemPrice::LoadPrice).
void DrawQuickArticles(const dhd_stru& head, const char* customerList)
{
    CMyDB db;
    std::string list = customerList ? customerList : "";
    // A price list named by the sale itself goes before the customer's. When its row is not found,
    // the customer's list stays in force.
    if (head.dhd_r_5 != 0) {
        const std::string named = SelectString("SELECT kpl_id FROM stk_pricelist WHERE rfi=%ld", static_cast<long>(head.dhd_r_5));
        if (!named.empty())
            list = named;
    }
    // The customer's list as chosen; the prices' column holds an all-digit code right-aligned.
    const std::string listCondition = list.empty() ? "0" : CItemPrice().ColumnEquals("kup_id", list, "p.");
    // With no price list chosen for the customer or the sale, the list condition is "0", which
    // matches no row, and the fallback alone supplies the price.
    const long own = VarGetN("uprices");
    const std::string fallback =
        own ? strfmt("p.kup_id=(SELECT kpl_id FROM stk_pricelist WHERE rfi=%ld)", own) : std::string("p.kup_s_dft='1'");
    // Articles without stock are left out unless selling beyond the stock is allowed.
    const std::string stock = GlobalRunoutAllowed() ? "" : " AND i.kit_stock>0";
    // The left join keeps articles that have no price row. Sorting listed downwards puts the row
    // of the sale's list first: with 9.50 there and 12.00 in the default row, 9.50 is read first
    // and used. Ordering by i.rfi keeps the rows of an article together, which the skip in the
    // loop depends on.
    if (!db.Open("SELECT i.rfi, i.kit_id, i.kit_descr, i.kit_tax, i.kit_up, p.rfi, p.kup_up, p.kup_cur, p.kup_s_taxinc, "
                 "(%s) AS listed FROM stk_item i LEFT JOIN stk_prices p ON p.kup_kit=i.rfi AND ((%s) OR (%s)) "
                 "WHERE i.kit_s_chk='1' AND i.kit_s_blk='0'%s ORDER BY i.kit_id, i.rfi, listed DESC, p.rfi",
                 listCondition.c_str(), listCondition.c_str(), fallback.c_str(), stock.c_str()))
        return;
    const std::string wanted = head.dhd_cur[0] ? head.dhd_cur : GetDefaultCurrency();
    // The fourth status character tells whether the prices of this sale include tax; '1' and '2'
    // both mean that they do.
    const bool saleWithTax = head.dhd_s_stt[3] == '1' || head.dhd_s_stt[3] == '2';
    CStockItem article;
    std::string last;
    while (db.Fetch()) {
        const std::string id = db.GetColValue(1);
        if (id == last)
            continue;   // the article's first price row is its price
        last = id;
        // One record is reused for all the buttons, so it is emptied to keep nothing of the
        // previous article.
        article.RowClear();
        article.Set("kit_id", db.GetColValue(2));
        article.Set("kit_descr", db.GetColValue(3));
        const CDecimal tax(db.GetColValue(4));
        CDecimal price(db.GetColValue(5));
        // An empty id means the join found no price row; the article's own kit_up then stays the
        // price.
        if (*db.GetColValue(6)) {
            CDecimal listed(db.GetColValue(7));
            const std::string currency = db.GetColValue(8);
            bool found = true;
            if (currency != wanted) {
                CDecimal converted;
                // Converted as of the document's date. If that fails, found is false and the
                // article's own price is shown instead of one in the wrong currency.
                found = MoneyConvert(&converted, currency.c_str(), listed, wanted.c_str(), head.dhd_dt, nullptr);
                listed = converted;
            }
            if (found) {
                const bool listedWithTax = *db.GetColValue(9) && std::strcmp(db.GetColValue(9), "0") != 0;
                // The listed price is brought to the sale's way of showing tax. At 20 percent a
                // listed 120 with tax becomes 120 / 1.20 = 100 for a sale without it; the other
                // way round the tax is added. When both agree, the price is left alone.
                if (listedWithTax && !saleWithTax)
                    listed = listed / ((tax + CDecimal(100)) / CDecimal(100));
                else if (!listedWithTax && saleWithTax)
                    listed = listed + CalcTax1(listed, tax);
                price = listed;
            }
        }
        article.Set("kit_up", price);
        DrawQuickSelectButton(article, "kit_id", "kit_up", "kit_descr");
    }
    db.Close();
}

}  // namespace

// Draws the panel's own controls first, then the services, then the articles. The back button
// calls the same switch_pos_view script as the item button of HandleRowControls.
void DrawQuickSelectPanel(CPOSDetails& screen)
{
    cgiouts("<div id=\"quickselitems\"><div class=\"quickctl\">");
    cgiouts("<div class=\"col1\">");
    DrawControlHandled("_aBack", "back.png", "onclick", "switch_pos_view", "this");
    cgiouts("</div><div class=\"col21\">");
    DrawControlHandled("_aArticle", "", "onclick", "on_article_search", screen.ArticlePickerLink().c_str());
    cgiouts("</div><div class=\"col31\">");
    DrawControlHandled("_aService", "", "onclick", "on_service_search", BuildQueryLine("wSrv=1"));
    cgiouts("</div></div>");
    DrawQuickServices();
    // The head and the customer's list are passed on so that the buttons show the prices of this
    // sale and not just the general ones.
    DrawQuickArticles(screen.Header(), screen.Document().GetEntRecord().ent_kup);
    cgiouts("</div>");
}
