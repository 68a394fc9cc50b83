// The touch-screen sale page and its asynchronous requests.
#include "postouch.h"

#include "docrecords.h"
#include "posapp.h"
#include "poscustomer.h"
#include "positems.h"
#include "posmenu.h"
#include "pospayment.h"
#include "posprint.h"

#include "numfmt.h"
#include "companyswitches.h"
#include "controls.h"
#include "currencies.h"
#include "paytypes.h"
#include "pos.h"
#include "pos_buttons.h"
#include "prices.h"
#include "systables.h"
#include "privileges.h"
#include "querylink.h"
#include "taxes.h"
#include "templates.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "html_append.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// Runs the touch-screen sale as a stage machine over a temporary document. RunPage settles the
// stage from the request and the session, opens the sale, then either draws the whole page or
// hands over to HandleAsyncRequest. An asynchronous answer is a set of hidden HTML fragments
// followed by a script that moves them into the visible frames. The drawing methods take no
// arguments: they read the sale, the stage and the flags that OpenSale sets, so they must run
// after the sale is opened. Between requests the sale lives on through the session's document
// number and series.
void SetCurrentSaleStage(unsigned stage);   // posmessages.cpp: the request's stage, the session untouched

namespace {

// Bits of m_nFlags. Zero means that no sale is open in this request; kSaleHasLines is raised by
// OpenSale for a reloaded sale and by AddItem for a new line.
constexpr unsigned kSaleOpen = 1;
constexpr unsigned kSaleHasLines = 2;
// DrawItemList pads a short sale with blank rows up to this count, so a sale of two lines shows
// three empty rows below them.
constexpr unsigned kMinimumRows = 5;

bool Is(const std::string& text, const char* value) { return text == value; }

// A record number the page sent: digits only, not 0 ("-0", "1e9x", "x" name nothing). Negative
// numbers are allowed where a caller says so.
long RecordNumber(const char* text, bool negativeAllowed)
{
    const char* digits = text;
    bool negative = false;
    if (negativeAllowed && *digits == '-') {
        negative = true;
        ++digits;
    }
    // The length is checked after the sign is skipped, so "-1234567890" still passes while eleven
    // digits answer 0. Where negatives are not allowed the sign stays in the text and fails the
    // digit test: "-42" then gives 0, not 42.
    if (!*digits || std::strlen(digits) > 10)
        return 0;
    // The cast to unsigned char matters because isdigit is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (const char* c = digits; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return 0;
    const long number = std::strtol(digits, nullptr, 10);
    return negative ? -number : number;
}

CPOSApp& App() { return *GetPOSApp(); }

// Answers 0 for a stage outside the list, which RunPage takes as "no stage asked for". A new stage
// must be added here as well as to RunPage's switches, or the browser cannot ask for it.
unsigned KnownStage(long stage)
{
    for (long known : {100L, 300L, 310L, 315L, 320L, 3010L, 3015L})
        if (stage == known)
            return static_cast<unsigned>(stage);
    return 0;
}

CPOSConfigFile* Config()
{
    CPOSApp* app = GetPOSApp();
    return app ? app->GetPOSConfig() : nullptr;
}

// Gives empty text when the application, its configuration or the loaded row is absent, so callers
// read a missing setting as one that is switched off.
std::string ConfigText(const char* column)
{
    CPOSConfigFile* config = Config();
    return config && config->IsRowLoaded() ? config->GetStr(column) : "";
}

// A request without an application object counts as a closed journal, which makes RunPage fall
// back to stage 100.
bool JournalOpen()
{
    CPOSApp* app = GetPOSApp();
    return app && app->CashierJournal().IsOpen();
}

// Text placed in a single-quoted script string inside a double-quoted attribute.
std::string InAttribute(const char* text) { return ScriptStringInAttribute(text); }

// The sale's prices include tax: its 4th status character is '1' or '2'.
bool PricesWithTax(CKelmDoc& sale)
{
    // The length test must come first because a shorter status has no fourth character to read.
    // "0012" means prices with tax, while "0010" and "001" mean prices without.
    const char* status = sale.GetStt();
    return std::strlen(status) > 3 && (status[3] == '1' || status[3] == '2');
}

// The result points into the formatter's shared buffer, so a caller has to copy it before
// formatting another number.
const char* MoneyText(const CDecimal& amount) { return fmtnum(amount, 0, 0, 0x12); }

void Control(const char* name, const char* script)
{
    DivBegin("ctrl");
    DrawControlHandled(name, nullptr, "onclick", nullptr, nullptr, script);
    DivEnd();
}

// The link goes into script text, where the browser does not decode entities, so an escaped
// ampersand between the two parameters has to be turned back into a plain one.
void PrintLink(unsigned long document, std::string& link)
{
    link = BuildQueryLine("print=%d&doc_prt=%ld", static_cast<int>(Session.GetSID()), static_cast<long>(document));
    RemoveHTMLEntities(link);
}

}  // namespace

// A new page object starts at stage 100 for this request; RunPage replaces that once it has read
// the asked or remembered stage.
CPOSTouchScreen::CPOSTouchScreen() : m_Sale(dmPOS, etCustomer)
{
    SetCurrentSaleStage(100);
}

// Defined in this file because destroying a unique_ptr needs the complete type of the customer
// form, which is available here.
CPOSTouchScreen::~CPOSTouchScreen() = default;

const char* CPOSTouchScreen::GetFileName() { return DirPath(dirIncludes, "quorinpos_v5_pos.html"); }

CKelmForm* CPOSTouchScreen::GetForm() { return &m_Params; }

void CPOSTouchScreen::DrawPaymentForm() { ShowPaymentForm(std::make_unique<CPaymentForm>(m_Sale)); }

// The form is built on first use and then kept, so the methods that handle the customer within one
// request work on the same form, list and typed entity.
CPOSCustomerForm& CPOSTouchScreen::GetCustomerForm()
{
    if (!m_pCustomerForm)
        m_pCustomerForm = std::make_unique<CPOSCustomerForm>(m_Sale);
    return *m_pCustomerForm;
}

// ---- The page ---------------------------------------------------------------------------------------------------

bool CPOSTouchScreen::RunPage()
{
    ExportIfSet(Session, "lDocument");
    const unsigned long series = Session.GetN("lDocument");
    unsigned long temporary = Session.GetN("tmpdoc");

    // Printing is answered before the cancel and stage handling, so a print request neither
    // discards nor opens a sale.
    if (CAppStatus::m_bIsPrinting) {
        PrintPOSDocument();
        return true;
    }
    const bool cancelled = App().ClickedCancel();
    // A cancel discards the remembered document only if it loads and is still temporary, so a sale
    // that has become final stays. The session's number is cleared in either case, and the 0 in
    // the local variable keeps the rest of this request from using the old document.
    if (cancelled && temporary != 0) {
        CDocHead& head = DocRecords::Head(m_Sale);
        if (m_Sale.LoadTemporary(temporary) && head.IsTemporary()) {
            // The dashboard call reads the type code and document number from the loaded header,
            // so it has to run before the document is discarded. A sale with a zero total skips
            // it.
            if (!head.GetMoney("dhd_tot").IsZero() &&
                !App().CashierJournal().Dashboard().Update(head.GetStr("dhd_typcod"), series, temporary,
                                                           head.GetDocID(), true))
                TrackError(2, "_sCould_not_update_the_dashboard");
            m_Sale.DiscardDocument(temporary);
        }
        Session.SetN("tmpdoc", 0);
        temporary = 0;
        m_nFlags = 0;
    }

    // The browser may ask only for a stage the page knows; anything else leaves the stage as it is,
    // so that no request can park the sale at a stage that draws nothing.
    unsigned stage = KnownStage(GetCGILong("chstage"));
    // The order of preference is the stage asked for, then the one remembered in the session, then
    // 100. A request without chstage therefore carries on where the last one stopped.
    if (stage == 0)
        stage = static_cast<unsigned>(Session.GetN("editstage"));
    if (stage == 0)
        stage = 100;
    SetCurrentSaleStage(stage);

    // Stage 320 lasts only for this step: it prints the document named by pos_print, if that
    // number is positive, and becomes 300 at once. The switch below then treats the request as an
    // ordinary sale page.
    if (stage == 320) {
        const long document = GetCGILong("pos_print");
        if (document > 0)
            m_Sale.PrintDocumentRender(static_cast<unsigned long>(document));
        SetSaleStage(300);
        stage = 300;
    }
    // The cases fall through on purpose. Cancelling at 300 leaves the page; the other sale stages
    // first need a series and an open journal, then share the last step with stage 100, which
    // returns to 100 on cancel or opens the sale.
    switch (stage) {
    case 300:
        if (cancelled)
            return false;
        [[fallthrough]];
    case 310:
    case 315:
    case 3010:
    case 3015:
        if (series == 0 || !JournalOpen())
            SetSaleStage(100);
        [[fallthrough]];
    case 100:
        // SaleStage() is read again instead of the local variable because the case above may just
        // have set 100. In that situation no document must be created.
        if (cancelled)
            SetSaleStage(100);
        else if (SaleStage() != 100 && !OpenSale(series, temporary))
            SetSaleStage(100);
        break;
    default:
        break;
    }

    // Asynchronous requests branch off here, after the sale is loaded and the flags are set, since
    // their handlers draw from both. Script registration, the form and the final write of
    // editstage belong to the whole page alone.
    if (AjaxRunning()) {
        HandleAsyncRequest();
        return true;
    }
    CAppStatus::AddClientScript("quorinpos.js");
    CAppStatus::AddClientScript("print.js");   // DocPrint, the ticket of a finished sale
    App().SetCanvasOff();
    // This can set 300 although no sale is open, for example after a closed journal led to stage
    // 100. The drawing methods therefore test kSaleOpen as well as the stage.
    if (GetCGILong("reld") != 0 || !Session.IsActionPending())
        SetSaleStage(300);
    switch (SaleStage()) {
    case 100:
    case 300:
    case 310:
    case 315:
    case 3010:
    case 3015:
        DoForm();
        Session.SetActionDone();
        break;
    default:
        break;
    }
    // Remembers the stage that was finally reached, not the one asked for, as the starting point
    // of a later request that names none.
    Session.SetN("editstage", static_cast<long>(SaleStage()));
    return true;
}

// Loads or creates the temporary document and makes it the session's current sale. On failure the
// flags stay 0 and the session keeps its earlier document and series; RunPage then goes to stage
// 100 and RecoverSale reports an error.
bool CPOSTouchScreen::OpenSale(unsigned long series, unsigned long temporary)
{
    m_nFlags = 0;
    const unsigned long document = m_Sale.CreateDocument(temporary, series, POSPricesIncludeTax() ? 1 : 0);
    if (document == 0)
        return false;
    Session.SetN("tmpdoc", static_cast<long>(document));
    Session.SetN("lDocument", static_cast<long>(series));
    m_nFlags |= kSaleOpen;
    // The document may be one continued from an earlier request, so the flag is taken from its
    // rows instead of being assumed empty.
    if (!m_Sale.GetRows().empty())
        m_nFlags |= kSaleHasLines;
    return true;
}

// ---- The asynchronous requests ----------------------------------------------------------------------------------

void CPOSTouchScreen::FragmentText(const char* id, const std::string& html)
{
    // The text is written as it stands, so the caller must pass finished markup; totalText, for
    // instance, escapes the currency before handing it over.
    cgiout("<div class=\"hidden\" id=\"%s\">", id);
    cgiouts(html.c_str());
    cgiouts("</div>\n");
}

void CPOSTouchScreen::Fragment(const char* id, void (CPOSTouchScreen::*draw)())
{
    // The draw method writes straight to the output between the two tags. A fragment must
    // therefore be complete before JavaBegin, and the ids must match those given to UpdateFrame in
    // the script that follows.
    cgiout("<div class=\"%s\" id=\"%s\">", std::strcmp(id, "pview212") == 0 ? "hidden2" : "hidden", id);
    (this->*draw)();
    cgiouts("</div>\n");
}

// Dispatches on "type", with "arg" as its one parameter. A handled request ends in its own branch;
// a missing type, or a type that is not allowed at the current stage, gets an empty answer, while
// an unknown type gets an error reply.
void CPOSTouchScreen::HandleAsyncRequest()
{
    ExportIfSet(Session, "lDocument");
    const std::string type = GetCGIValue("type");
    if (type.empty())
        return;
    const std::string arg = GetCGIValue("arg");
    // This is the stage at entry and serves for the permission checks. It does not follow later
    // SetSaleStage calls, so code that needs the new stage, such as the drawing methods, calls
    // SaleStage() itself.
    const unsigned stage = SaleStage();
    CDocHead& head = DocRecords::Head(m_Sale);

    // A lambda and not a stored text, because the total has to be read after the branch has added
    // a line or recalculated the document.
    auto totalText = [&]() {
        return std::string(HtmlEscaped(head.GetStr("dhd_cur"))) + " " + fmtnum_Money(0, 0, head.GetMoney("dhd_tot"));
    };

    if (Is(type, "P") || Is(type, "S") || Is(type, "#")) {
        if (stage != 300)
            return;
        // AddItem has already written the error reply when it answers false, so nothing more may
        // be added to the output here.
        if (!AddItem(type))
            return;
        Fragment("items", &CPOSTouchScreen::DrawItemList);
        Fragment("controls2_update", &CPOSTouchScreen::DrawSaleControls);
        FragmentText("total_update", totalText());
        Fragment("cust_update", &CPOSTouchScreen::DrawCustomerText);
        JavaBegin();
        cgiouts("UpdateFrame('items_view','items');");
        WriteMessageScript(false);
        cgiouts("UpdateFrame('item_ctrls','controls2_update');UpdateFrame('doc_total','total_update');"
                "UpdateFrame('cust_id','cust_update');items_view_scrollbar.recalculateLayout();"
                "items_view_scrollbar.scrollTo('bottom');CheckFocus();");
        JavaEnd();
        return;
    }
    // Order matters in this branch. Drawing the families sets m_nFamily to the first one, and the
    // session's choice then replaces it; read earlier, that choice would be overwritten. A stored
    // "0" is not empty, so it keeps the services selected instead of falling back to the first
    // family.
    if (Is(type, "init")) {
        std::string families;
        cgiouts("<div class=\"hidden2\" id=\"pview212\">");
        DrawItemButtons(true, m_nFamily);
        cgiouts("</div>\n");
        const std::string chosen = Session.Get("fam_rfi");
        if (!chosen.empty())
            m_nFamily = static_cast<unsigned long>(std::max(0L, RecordNumber(chosen.c_str(), false)));
        std::string description = qvString2(nullptr, "_sServices");
        // If the family is no longer found, the description stays at the services text set above.
        if (m_nFamily != 0) {
            CMyDB db;
            if (db.Open("SELECT kit_descr FROM stk_item WHERE rfi=%lu", m_nFamily) && db.Fetch())
                description = db.GetColValue(1);
        }
        JavaBegin();
        // This text stands in script, not in an HTML attribute, so it takes ScriptString and not
        // the attribute form used for the buttons' onclick.
        cgiout("UpdateFrame('families_view','pview212');normalScreen();select_family(null,%lu,'%s');", m_nFamily,
               ScriptString(description.c_str()).c_str());
        JavaEnd();
        return;
    }
    if (Is(type, "family")) {
        // An unreadable family number becomes 0, which selects the services. The choice goes into
        // the session so that a later "init" shows the same family again.
        const long family = RecordNumber(arg.c_str(), false);
        Session.Set("fam_rfi", std::to_string(family).c_str());
        m_nFamily = static_cast<unsigned long>(family);
        cgiouts("<div class=\"hidden2\" id=\"pview212\">");
        DrawItemButtons(false, m_nFamily);
        cgiouts("</div>\n");
        JavaBegin();
        cgiouts("UpdateFrame('products_view','pview212');normalScreen();");
        WriteMessageScript(false);
        // Picking a family leaves a payment or customer stage. The stage is set first, and the
        // page is then told to ask for doc_status, whose answer redraws the controls, total and
        // customer for stage 300.
        if (SaleStage() != 300) {
            SetSaleStage(300);
            cgiouts("UpdatePOSStatus('doc_status','');");
        }
        JavaEnd();
        return;
    }
    if (Is(type, "doc_status")) {
        (void)m_Sale.Totalize();
        Fragment("controls2_update", &CPOSTouchScreen::DrawSaleControls);
        FragmentText("total_update", totalText());
        Fragment("cust_update", &CPOSTouchScreen::DrawCustomerText);
        JavaBegin();
        cgiouts("UpdateFrame('item_ctrls','controls2_update');UpdateFrame('doc_total','total_update');"
                "UpdateFrame('cust_id','cust_update');CheckFocus();");
        JavaEnd();
        return;
    }
    // The argument selects one of three steps: "cancel" returns to the items, an empty one lists
    // the payment types, and anything else is taken as a payment type to store before its form is
    // shown.
    if (Is(type, "payment")) {
        if (stage != 300 && stage != 310 && stage != 315)
            return;
        if (Is(arg, "cancel")) {
            SetSaleStage(300);
            Fragment("controls2_update", &CPOSTouchScreen::DrawSaleControls);
            JavaBegin();
            cgiouts("ShowItems(1);UpdateFrame('item_ctrls','controls2_update');CheckFocus();");
            WriteMessageScript(false);
            JavaEnd();
            return;
        }
        // The stage and the totals are settled before StorePayment, because it saves the temporary
        // document and the header should go in with its current total. A rejected payment type
        // leaves the stage at 310.
        SetSaleStage(310);
        (void)m_Sale.Totalize();
        if (!arg.empty() && !StorePayment(arg.c_str(), nullptr)) {
            WriteErrorReply();
            return;
        }
        if (arg.empty()) {
            Fragment("controls_update", &CPOSTouchScreen::DrawPaymentTypes);
        } else {
            Fragment("controls_update", &CPOSTouchScreen::DrawPaymentForm);
            Fragment("controls_up2", &CPOSTouchScreen::DrawPaymentControls);
        }
        FragmentText("total_update", totalText());
        JavaBegin();
        cgiouts("HideItems(1);UpdateFrame('item_ctrls','controls_update');UpdateFrame('doc_total','total_update');");
        if (!arg.empty())
            cgiouts("paymentDefaults();CheckFocus();UpdateFrame('paymt_ctrls','controls_up2');");
        else
            cgiouts("CheckFocus('pay_ctrl_1');");
        WriteMessageScript(false);
        JavaEnd();
        return;
    }
    // Stores just the amount tendered and redraws the payment controls, since the new amount
    // decides whether the sale can be finished.
    if (Is(type, "payment_cfm")) {
        if (stage != 310 && stage != 315)
            return;
        if (!StorePayment(nullptr, arg.c_str())) {
            WriteErrorReply();
            return;
        }
        Fragment("controls2_update", &CPOSTouchScreen::DrawPaymentControls);
        JavaBegin();
        cgiouts("UpdateFrame('paymt_ctrls','controls2_update');CheckFocus();");
        WriteMessageScript(false);
        JavaEnd();
        return;
    }
    if (Is(type, "docPrint1")) {
        if (stage != 300 && stage != 310 && stage != 315)
            return;
        // After a successful save the flags are 0, so the list drawn next shows the "no document"
        // notice. If the save failed, m_nSaved is 0, no print is started and the messages are sent
        // instead.
        FinishSale();
        Fragment("items", &CPOSTouchScreen::DrawItemList);
        JavaBegin();
        cgiouts("UpdateFrame('items_view','items');UpdatePOSStatus('doc_status','');");
        if (m_nSaved != 0) {
            std::string link;
            PrintLink(m_nSaved, link);
            // The delay lets the current script finish, frame updates included, before printing
            // starts.
            cgiout("setTimeout(\"DocPrint('%s','')\", 200);", link.c_str());
        }
        WriteMessageScript(false);
        cgiouts("CheckFocus();");
        JavaEnd();
        return;
    }
    if (Is(type, "ent_search")) {
        if (Is(arg, "cancel")) {
            SetSaleStage(300);
            App().Redirect(BuildQueryLine("%s", ""));
            return;
        }
        SearchCustomer();
        return;
    }
    if (Is(type, "customer")) {
        if (stage != 300 && stage != 3010 && stage != 3015)
            return;
        // Negative numbers are allowed here because SetSaleCustomer reads them as earlier
        // documents to copy the customer data from. A 0, from an empty or unreadable argument,
        // leads to the customer form.
        const long customer = RecordNumber(arg.c_str(), true);
        if (customer != 0 && SetSaleCustomer(customer)) {
            SetSaleStage(300);
            // The sale must be stored before the redirect, because the next request loads it again
            // from the temporary document.
            m_Sale.SaveTemporary();
            App().Redirect(BuildQueryLine("%s", ""));
            return;
        }
        SetSaleStage(3010);
        ShowCustomerForm();
        return;
    }
    if (Is(type, "recover")) {
        RecoverSale(arg.c_str());
        return;
    }
    TrackError(0, "%s not in list", type.c_str());
    WriteErrorReply();
}

// Adds one line from the posted code, quantity, unit and price: the item is looked up, the line
// built with its defaults, the posted values are put over them and the line is appended. A failure
// at any of these steps writes the error reply and answers false.
bool CPOSTouchScreen::AddItem(const std::string& type)
{
    CDocItems& line = DocRecords::Line(m_Sale);
    CStockItem& article = DocRecords::Article(m_Sale);
    line.GetFormDataForColumn("dit_qty");
    line.GetFormDataForColumn("dit_unit");
    line.GetFormDataForColumn("dit_up");
    article.GetFormDataForColumn("kit_bc1");
    const std::string code = article.GetStr("kit_bc1");
    // Price and quantity are kept aside because building the line may fill the same record with
    // the item's own values.
    const CDecimal posted = line.GetUnitPrice("dit_up");
    const CDecimal quantity = line.GetQty("dit_qty");

    POSItemRef ref;
    ref.doc = &m_Sale;
    if (!FindPOSItem(ref, type.c_str(), code.c_str())) {
        TrackError(1, "%s - %s", code.c_str(), qvString2(nullptr, "_sItem_not_found"));
        WriteErrorReply();
        return false;
    }
    if (!BuildPOSItem(ref)) {
        WriteErrorReply();
        return false;
    }
    // Zero means "not given". With a posted quantity of 3 and no price, the line gets quantity 3
    // and keeps the price that BuildPOSItem found.
    if (!posted.IsZero())
        line.Set("dit_up", posted);
    if (!quantity.IsZero())
        line.Set("dit_qty", quantity);
    if (!AddPOSLine(ref)) {
        WriteErrorReply();
        return false;
    }
    CDocHead& head = DocRecords::Head(m_Sale);
    App().CashierJournal().Dashboard().Update(head.GetStr("dhd_typcod"), Session.GetN("lDocument"), m_Sale.GetRFI(),
                                              head.GetDocID(), false);
    // RunPage set the flags before this line existed. Without this the controls drawn in the same
    // reply would still be those of an empty sale.
    m_nFlags |= kSaleHasLines;
    return true;
}

// Payment type and amount tendered on the header, stored with the temporary document so that the
// final save carries them. A payment type must be one of the table's; an amount must read as money.
bool CPOSTouchScreen::StorePayment(const char* type, const char* tendered)
{
    CDocHead& head = DocRecords::Head(m_Sale);
    // A null argument leaves its half of the payment untouched: the "payment" request passes a
    // type and "payment_cfm" an amount. A rejected value returns before the save below.
    if (type) {
        CPaymentTypes types;
        if (!types.RowExists(types.ColumnEquals("pay_id", type).c_str())) {
            TrackError(1, "%s: %s", qvString2(nullptr, "_sInvalid_input"), type);
            return false;
        }
        head.Set("dhd_pay_type", type);
    }
    if (tendered) {
        const CDecimal amount = MoneyValue(tendered);
        const std::string canonical = amount.ToString(-1);
        // MoneyValue reads anything as a number; only a text that is one (in the user's format)
        // is an amount, and a negative amount is none.
        bool number = *tendered != 0;
        // Digits, separators and blanks are accepted, so "1.234,50" and "1'234.50" pass, while
        // "-5" fails on its sign, "12e3" on the letter, and an empty text on the test above.
        for (const char* c = tendered; *c; ++c)
            if (!std::isdigit(static_cast<unsigned char>(*c)) && std::strchr(".,' ", *c) == nullptr)
                number = false;
        if (!number) {
            TrackError(1, "%s: %s", qvString2(nullptr, "_sInvalid_input"), qvString2(nullptr, "_sTendered"));
            return false;
        }
        head.Set("dhd_tendered", amount);
    }
    if (!m_Sale.SaveTemporary()) {
        TrackError(2, "_sCould_not_save");
        return false;
    }
    return true;
}

// Turns the temporary sale into a final document and enters it in the cashier's journal. The
// outcome is left in m_nSaved: the document to print, or 0 if there is none.
void CPOSTouchScreen::FinishSale()
{
    m_nSaved = 0;
    CCashierJournal& journal = App().CashierJournal();
    // The journal is prepared before anything is saved, so a refusal leaves the sale as it was.
    if (!journal.PrepareTransaction())
        return;
    if (!(m_nFlags & kSaleOpen))
        return;
    // The number is taken before saving because the fallback below, and the one after a successful
    // save, both need it.
    const unsigned long document = m_Sale.GetRFI();
    if (!m_Sale.SaveDocument()) {
        // A second tap finds the document already final: it answers the print of that one.
        CMyDB db;
        if (document != 0 && db.Open("SELECT dhd_s_tmp FROM doc_c_dhd WHERE rfi=%lu", document) && db.Fetch() &&
            std::strcmp(db.GetColValue(1), "0") == 0) {
            // The failed save has left error messages, but the sale itself is complete, so they
            // are dropped before answering with that document.
            ClearErrors();
            m_nSaved = document;
        }
        return;
    }
    CDocHead& head = DocRecords::Head(m_Sale);
    // The document is already final at this point, so a journal failure is reported without
    // stopping the sale from being closed and printed.
    if (!journal.SaveTransaction(head, static_cast<unsigned long>(Session.GetN("lDocument")), head.GetDocID()))
        TrackError(2, "CashJournal");
    SetSaleStage(300);
    // The number must be read before ClearObject empties the sale. Clearing the flags then makes
    // the rest of this request draw as if no sale were open.
    m_nSaved = m_Sale.GetRFI() != 0 ? m_Sale.GetRFI() : document;
    m_Sale.ClearObject();
    m_nFlags = 0;
}

// Lists the customers that match what was typed, and runs the wider search only when that list is
// empty. Rows, matches or the message all land in the same fragment, which replaces the product
// area.
void CPOSTouchScreen::SearchCustomer()
{
    CPOSCustomerForm& form = GetCustomerForm();
    cgiouts("<div class=\"hidden\" id=\"items_update\">");
    form.List().ListItems(__FILE__, __LINE__);
    form.Entity().Copy(form.List().TypedEntity());
    if (form.List().Count() == 0) {
        // The leading :: picks the free function; without it the name would mean this method,
        // which takes no arguments.
        if (::SearchCustomer(form))
            DrawCustomerMatches(form);
        else
            TellUser("_sCustomer_not_found");
    }
    cgiouts("</div>\n");
    JavaBegin();
    cgiouts("UpdateFrame('products_view','items_update');CheckFocus('ent_name');");
    JavaEnd();
}

// Resumes a sale from its dashboard row, which holds the series and the temporary document.
// OpenSale puts both into the session, and the page reload then finds them there. An unreadable
// number, an unknown row and a failed open all end in the same error message.
void CPOSTouchScreen::RecoverSale(const char* arg)
{
    const long row = RecordNumber(arg, false);
    CPOSDashboard& dashboard = App().CashierJournal().Dashboard();
    if (row > 0 && dashboard.RowLoad(static_cast<unsigned long>(row)) &&
        OpenSale(static_cast<unsigned long>(dashboard.GetInt("pdb_serrfi")),
                 static_cast<unsigned long>(dashboard.GetInt("pdb_dhd")))) {
        SetSaleStage(300);
        std::string link = BuildQueryLine("chstage=300");
        RemoveHTMLEntities(link);
        JavaBegin();
        cgiout("window.location.href=\"%s\";", link.c_str());
        JavaEnd();
        return;
    }
    TrackError(2, "_sCould_not_load_transaction");
    WriteMessageScript(true);
}

// A positive number is a customer record, a negative one an earlier document whose typed customer
// data is copied, and 0 none. True is answered only when a customer record was set; after false
// the caller shows the customer form.
bool CPOSTouchScreen::SetSaleCustomer(long customer)
{
    CDocHead& head = DocRecords::Head(m_Sale);
    if (customer < 0) {
        CMyDB db;
        // The entity type supplies the letter in the table name, and the sign is removed for the
        // lookup: -57 reads document 57.
        if (db.Open("SELECT dhd_ent_data FROM doc_%c_dhd WHERE rfi=%ld", static_cast<char>(m_Sale.GetEntType()),
                    -customer) &&
            db.Fetch())
            head.Set("dhd_ent_data", db.GetColValue(1));
        customer = 0;
    }
    // Typed customer data that is more than blanks takes precedence over a record number. The data
    // is refreshed if the form posted a name, and the false answer brings the form up again.
    if (head.GetStr("dhd_ent_data")[0] && std::string(head.GetStr("dhd_ent_data")).find_first_not_of(' ') !=
                                              std::string::npos) {
        if (GetCGIValue("ent_name")[0])
            UpdateTempEntData(m_Sale);
        return false;
    }
    if (customer != 0) {
        // These header fields go with the previous customer, so they are reset on a real change,
        // while choosing the same customer again keeps them. The comparison has to come before
        // SetDocEntity, which sets the new customer.
        if (customer != head.GetInt("dhd_ent")) {
            SetRecentObject(DocRecords::Entity(m_Sale).TableName(), static_cast<unsigned long>(customer));
            head.Set("dhd_terms", "");
            head.Set("dhd_courier", 0L);
            head.Set("dhd_bil_a", 0L);
        }
        if (m_Sale.SetDocEntity(static_cast<unsigned long>(customer))) {
            DocRecords::Head(m_Sale).BudgetDefaults();
            return true;
        }
    }
    return false;
}

// Sends the customer form, the list of recent customers and the form's controls as three
// fragments, because they replace three separate areas of the page.
void CPOSTouchScreen::ShowCustomerForm()
{
    CPOSCustomerForm& form = GetCustomerForm();
    cgiouts("<div class=\"hidden\" id=\"cust_update\">");
    form.DoForm();
    cgiouts("</div>\n<div class=\"hidden\" id=\"items_update\">");
    form.List().SetRecent(true);
    form.List().ListItems(__FILE__, __LINE__);
    cgiouts("</div>\n<div class=\"hidden\" id=\"controls2_update\">");
    form.RenderVar("custctrls", false, false);
    cgiouts("</div>\n");
    JavaBegin();
    cgiouts("HideItems();UpdateFrame('operations','cust_update');UpdateFrame('products_view','items_update');"
            "UpdateFrame('custctrlsdiv','controls2_update');CheckFocus('ent_name');");
    JavaEnd();
}

// ---- Drawing ----------------------------------------------------------------------------------------------------

void CPOSTouchScreen::DrawPaymentTypes()
{
    COptions types;
    // The default payment type sorts first and so becomes pay_ctrl_1, the control that the
    // "payment" request gives the focus to.
    FillOptions(types, "SELECT pay_id, pay_title FROM doc_pay_types WHERE pay_s_drawer='1' ORDER BY pay_s_dft DESC, pay_id");
    std::string key, label;
    int n = 0;
    for (bool more = types.GetFirst(key, label); more; more = types.GetNext(key, label)) {
        ++n;
        // The key stands in a script string inside an HTML attribute, so it is escaped for both.
        const std::string script = "return PaymentForm('" + InAttribute(key.c_str()) + "')";
        const std::string name = strfmt("pay_ctrl_%d", n);
        DivBegin("ctrl");
        DrawControlHandled(label.c_str(), nullptr, "onclick", nullptr, nullptr, script.c_str(), name.c_str());
        DivEnd();
    }
    Control("_aBack", "return CancelPayment()");
}

void CPOSTouchScreen::DrawPaymentControls()
{
    CDocHead& head = DocRecords::Head(m_Sale);
    // Finishing is offered once the amount covers the total: 20.00 tendered for 18.50 shows the
    // button, as does exactly 18.50, but 18.00 does not. The sale must also be open and valid.
    if (head.GetMoney("dhd_tendered") >= head.GetMoney("dhd_tot")) {
        if ((m_nFlags & kSaleOpen) && m_Sale.IsValidDoc(false))
            Control("_aFinish", "return CommitTransaction()");
    }
    Control("_aCancel", "return CancelPayment()");
}

void CPOSTouchScreen::DrawCustomerText()
{
    CDocHead& head = DocRecords::Head(m_Sale);
    // Drawing nothing is a valid answer: the empty fragment clears the customer shown before.
    if (SaleStage() != 300 || head.GetInt("dhd_ent") == 0)
        return;
    CEntityFile& entity = DocRecords::Entity(m_Sale);
    std::string first, rest;
    // Only the first part of the name, broken at 24, is shown. The result has the form "name taxid
    // (id)", with the tax number left out when sales tax is off.
    BreakString(entity.GetStr("ent_name"), 24, first, rest);
    std::string text = first;
    if (GlobalSalesTaxEnabled()) {
        text += " ";
        text += entity.GetStr("ent_taxid");
    }
    text += " (";
    text += entity.GetStr("ent_id");
    text += ")";
    cgiData(text.c_str());
}

void CPOSTouchScreen::DrawSaleControls()
{
    const unsigned stage = SaleStage();
    // The payment and customer stages put their own controls in place of these.
    if (stage == 310 || stage == 3010 || stage == 3015)
        return;
    std::string messages;
    if (m_nFlags & kSaleOpen) {
        // The serial number check comes after the general one, so an invalid sale gets neither
        // button; the reasons gathered here are reported further down.
        if (m_Sale.IsValidDoc(false, &messages)) {
            if (m_Sale.IsValidDocSN(false))
                Control("_aPayment", "return PaymentForm('')");
            else
                Control("_aSerial_Numbers", "return false");
        }
    }
    if (stage == 300)
        Control("_aCustomer", "return CustomerSearch()");
    if (!(m_nFlags & kSaleOpen))
        return;
    // The messages are only recorded here. A handler that calls WriteMessageScript after drawing
    // this fragment sends them along in the same reply.
    if (!messages.empty())
        TrackError(1, "%s", messages.c_str());
    // An empty sale is cancelled directly. One with lines needs permission 'e' and passes the
    // texts of a confirmation to the script; without the permission no cancel button is drawn.
    if (!(m_nFlags & kSaleHasLines)) {
        Control("_aCancel", "return OnPOSCancel(event)");
    } else if (CheckModulePermission('e')) {
        const std::string script = "return OnPOSCancel2(event,'" + InAttribute(qvString2(nullptr, "_sCancel")) + "','" +
                                   InAttribute(qvString2(nullptr, "_sDiscard_this_document")) + "','" +
                                   InAttribute(qvString2(nullptr, "_sBack")) + "')";
        Control("_aCancel", script.c_str());
    }
}

void CPOSTouchScreen::DrawItemList()
{
    if (!(m_nFlags & kSaleOpen)) {
        cgiouts("<div class=\"items_warning\">");
        cgiData(qvString2(nullptr, "_sNo_Document"));
        cgiouts("</div>");
        return;
    }
    const std::vector<dit_stru>& rows = m_Sale.GetRows();
    cgiHiddenInput("sn_clear", "0");
    // This is the real number of lines, without the blank rows added below.
    cgiHiddenInput("lines", static_cast<long>(rows.size()));
    cgiouts("<table id=\"irows\" width=\"100%\" cellspacing=\"0\">");
    // With two lines the loop runs to 5 and the last three rows are blank; with eight it runs to 8
    // and adds none.
    const size_t count = std::max<size_t>(rows.size(), kMinimumRows);
    for (size_t i = 0; i < count; ++i) {
        if (i < rows.size()) {
            const dit_stru& row = rows[i];
            // The row number counts from 0 and matches the position in the sale's rows, both in
            // the id and in the argument of the click handler.
            cgiout("<tr bgcolor=\"%s\" onclick=\"return onPOSRow(this,%d)\" id=\"line%d\">",
                   GetAlternateRowBackground(i % 2 == 1), static_cast<int>(i), static_cast<int>(i));
            cgiouts("<td class=\"u2\" align=\"left\">");
            cgiData(std::string(row.dit_unit).substr(0, 6).c_str());
            cgiout("</td><td class=\"q2\" align=\"right\">%s</td>", fmtnum(row.dit_qty, 0, 5, 0x50));
            cgiout("<td class=\"p2\" align=\"right\">%s</td>", fmtnum(row.dit_up, 0, 0, 0x32));
            cgiouts("<td class=\"d2\" align=\"left\">");
            cgiData(std::string(row.dit_descr).substr(0, m_nDescrWidth).c_str());
            cgiouts("</td></tr>");
        } else {
            cgiout("<tr bgcolor=\"%s\" class=\"\" id=\"line%d\">", GetAlternateRowBackground(i % 2 == 1),
                   static_cast<int>(i));
            cgiouts("<td align=\"left\">&nbsp;</td><td align=\"left\">&nbsp;</td><td align=\"left\">&nbsp;</td>"
                    "<td align=\"left\">&nbsp;</td></tr>");
        }
    }
    cgiouts("</table>");
}

// Draws the fields that AddItem reads back, so their names must stay the same in both places.
void CPOSTouchScreen::DrawItemInput()
{
    CDocItems& line = DocRecords::Line(m_Sale);
    line.EnableAllFields();
    cgiouts("<table class=\"item_input\"><tr><td align=\"center\">");
    cgiData(qvString2(nullptr, "_sItem_Code"));
    cgiouts("</td><td align=\"center\">");
    cgiData(qvString2(nullptr, "_sQty"));
    cgiouts("</td><td align=\"center\">");
    cgiData(qvString2(nullptr, "_sUn"));
    cgiouts("</td></tr><tr><td class=\"kit_bc1\" align=\"left\">");
    cgiInput(ftText, nullptr, "kit_bc1", "kit_bc1", true, 0, 18, 80, "", "onkeypress=\"return okp_pos(this,event)\"",
             nullptr);
    cgiouts("</td><td align=\"left\">");
    line.DrawFieldData("dit_qty", true, false, nullptr);
    cgiouts("</td><td align=\"center\" id=\"units\">");
    line.DrawFieldData("dit_unit", true, false, nullptr);
    // The price travels as a hidden field. AddItem lets it override the item's own price unless it
    // is zero.
    cgiHiddenInput("dit_up", line.GetUnitPrice("dit_up").ToString(-1));
    cgiouts("</td></tr></table>");
    CAppStatus::SetFocusField("kit_bc1", false);
}

// Names are tried in this page's table first, then among the shared point-of-sale ones, and last
// in the base form, so an earlier step hides the same name in a later one.
bool CPOSTouchScreen::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CPOSTouchScreen;
    // Before the names every point-of-sale page shares: this page's "controls2" is its own.
    static const CVarHandlers<Self> kVariables = {
        {"posttl", &Self::DrawPageName},
        {"controls", &Self::DrawNothing},
        {"controls2", &Self::DrawSaleControlsVar},
        {"keyb", &Self::DrawKeyboardLink},
        {"items", &Self::DrawItems},
        {"item_input", &Self::DrawItemInputVar},
        {"dhd_tot", &Self::DrawTotal},
        {"dhd_ent", &Self::DrawCustomer},
        {"paymtctrls", &Self::DrawPaymentControlsVar},
    };
    // Render's result says whether the table knows the name, while this variable receives the
    // handler's own answer, which is what gets returned.
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    if (RenderPOSCommonVar(name))
        return true;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

bool CPOSTouchScreen::DrawPageName(const char*, bool, bool)
{
    cgiouts("pontovenda");
    return true;
}

// Claims the name without output, so the template's "controls" does not fall through to the shared
// variables or the base form.
bool CPOSTouchScreen::DrawNothing(const char*, bool, bool) { return true; }

bool CPOSTouchScreen::DrawSaleControlsVar(const char*, bool, bool)
{
    DrawSaleControls();
    return true;
}

bool CPOSTouchScreen::DrawKeyboardLink(const char*, bool, bool)
{
    // The text closes the link's quoted address itself and opens an onclick attribute, leaving the
    // final quote to DrawImageLink. The quotes must stay exactly balanced.
    DrawImageLink("tool", "keyboard_key.png", "#\" onclick=\"ToogleKeyboard(this)");
    return true;
}

// The lines and the input of a new line belong to the sale's stage 300, the input only while the sale is open.
bool CPOSTouchScreen::DrawItems(const char*, bool, bool)
{
    if (SaleStage() == 300)
        DrawItemList();
    return true;
}

bool CPOSTouchScreen::DrawItemInputVar(const char*, bool, bool)
{
    if (SaleStage() == 300 && (m_nFlags & kSaleOpen))
        DrawItemInput();
    return true;
}

bool CPOSTouchScreen::DrawTotal(const char*, bool, bool)
{
    DocRecords::Head(m_Sale).DrawFieldData("dhd_tot", false, false, nullptr);
    return true;
}

bool CPOSTouchScreen::DrawCustomer(const char*, bool, bool)
{
    DrawCustomerText();
    return true;
}

bool CPOSTouchScreen::DrawPaymentControlsVar(const char*, bool, bool)
{
    DrawPaymentControls();
    return true;
}

// ---- The item buttons -------------------------------------------------------------------------------------------

void CPOSTouchScreen::DrawItemButtons(bool families, unsigned long family)
{
    // When families are asked for, the second argument is ignored. Otherwise 0 stands for the
    // services, matching the fam_0 button.
    if (families) {
        FamilyButtons();
        return;
    }
    if (family != 0)
        ArticleButtons(family);
    else
        ServiceButtons();
}

// The families with a sellable article, read with one grouped query.
void CPOSTouchScreen::FamilyButtons()
{
    // Ends up as the first family in order of description, or 0, the services, when the query
    // gives none. The "init" request relies on this as its default.
    m_nFamily = 0;
    const bool onlyListed = !ConfigText("poscfg_s_chk").empty() && ConfigText("poscfg_s_chk") != "0";
    CMyDB db;
    // A family gets a button only if at least one of its articles passes these conditions.
    if (db.Open("SELECT f.rfi, f.kit_descr FROM stk_item f WHERE f.kit_type='F' AND f.rfi IN (SELECT kit_f_rfi FROM "
                "stk_item WHERE kit_type='R'%s AND kit_s_sn='0' AND kit_s_blk<>'1' GROUP BY kit_f_rfi) "
                "ORDER BY f.kit_descr",
                onlyListed ? " AND kit_s_chk='1'" : "")) {
        while (db.Fetch()) {
            const unsigned long rfi = std::strtoul(db.GetColValue(1), nullptr, 10);
            if (m_nFamily == 0)
                m_nFamily = rfi;
            // As with the keyboard link, the text breaks out of the quoted address to add an id
            // and a click handler, so the description must be escaped for a script string within
            // an attribute.
            const std::string link = strfmt("#\" id=\"fam_%lu\" onclick=\"return select_family(this,%lu,'", rfi, rfi) +
                                     InAttribute(db.GetColValue(2)) + "')";
            DrawPOSControl("product", nullptr, db.GetColValue(2), nullptr, nullptr, nullptr, link.c_str());
        }
    }
    // This button is drawn after the families even if their query failed, so the services stay
    // reachable.
    const char* services = qvString2(nullptr, "_sServices");
    const std::string link = "#\" id=\"fam_0\" onclick=\"return select_family(this,0,'" + InAttribute(services) + "')";
    DrawPOSControl("service", nullptr, services, nullptr, nullptr, nullptr, link.c_str());
}

// A family's articles with their prices, read with one query: the price row a sale would take (the
// user's price list, else the default row). A kit or package, or a price in another currency,
// takes the full price lookup.
bool CPOSTouchScreen::ArticleButtons(unsigned long family)
{
    const bool onlyListed = !ConfigText("poscfg_s_chk").empty() && ConfigText("poscfg_s_chk") != "0";
    const bool onlyPriced = ConfigText("poscfg_s_up") == "1";
    // The form of the prices follows the sale's own status, so the sale has to be loaded before
    // its buttons are drawn.
    const bool withTax = PricesWithTax(m_Sale);
    const bool runout = GlobalRunoutAllowed();
    const long ownList = VarGetN("uprices");
    // With a price list set for the user the row is matched by that list's id; with 0 it is the
    // row marked as default.
    const std::string priceRow =
        ownList ? strfmt("kup_id=(SELECT kpl_id FROM stk_pricelist WHERE rfi=%ld)", ownList) : std::string("kup_s_dft='1'");
    CMyDB db;
    // Taking the lowest matching row number limits the join to one price row per article, so an
    // article with several matching prices still gives one button. The left join keeps articles
    // that have no price at all.
    if (!db.Open("SELECT a.rfi, a.kit_descr, a.kit_unit, a.kit_id, a.kit_o_qtmin, a.kit_stock, a.kit_tax, a.kit_s_hdn, "
                 "p.kup_up, p.kup_s_taxinc, p.kup_cur, p.rfi FROM stk_item a LEFT JOIN stk_prices p ON p.rfi=(SELECT "
                 "MIN(q.rfi) FROM stk_prices q WHERE q.kup_kit=a.rfi AND %s) WHERE a.kit_f_rfi=%lu%s AND "
                 "a.kit_s_blk<>'1' AND a.kit_s_sn='0' ORDER BY a.kit_descr",
                 priceRow.c_str(), family, onlyListed ? " AND a.kit_s_chk='1'" : ""))
        return false;
    const std::string currency = GetDefaultCurrency();
    CItemPrice prices;
    CStockItem article;
    // A family may hold tens of thousands of articles: their buttons are appended into one block,
    // the per-button texts reusing their room, and the block is written each time it fills, rather
    // than each button made of many short-lived strings and writes. A block of fixed size never
    // grows into the whole answer (megabytes copied as it doubles).
    constexpr size_t kBlock = 64 * 1024;
    std::string html, link, info2, quantity, priceText, priceHtml;
    html.reserve(kBlock + 4 * 1024);
    while (db.Fetch()) {
        const unsigned long rfi = std::strtoul(db.GetColValue(1), nullptr, 10);
        CDecimal price;
        // Column 12 is the price row's own number, empty when the join found none. Testing it
        // instead of the price tells a missing price from a price of zero.
        const bool priced = db.GetColValue(12)[0] != 0;
        if (std::strcmp(db.GetColValue(8), "2") == 0 || (priced && currency != db.GetColValue(11))) {
            if (article.RowLoad(rfi))
                price = GetDefaultPrice2(withTax, prices, article);
        } else if (priced) {
            price = CDecimal(db.GetColValue(9));
            const bool taxIncluded = std::atoi(db.GetColValue(10)) != 0;
            // Converts only when the stored price and the sale differ on tax. At a rate of 23, a
            // stored 12.30 with tax becomes 10.00 for a sale without, and a stored 10.00 without
            // tax becomes 12.30 for a sale with it.
            if (taxIncluded != withTax) {
                const CDecimal rate(db.GetColValue(7));
                price = taxIncluded ? price - CalcTax(price, rate, true) : price + CalcTax(price, rate, false);
            }
        }
        if (onlyPriced && price.IsZero())
            continue;
        // Where selling out of stock is not allowed, an article with zero or negative stock gets
        // no button.
        if (!runout && CDecimal(db.GetColValue(6)) <= CDecimal(0))
            continue;
        const CDecimal minimum(db.GetColValue(5));
        // Both formatters answer one shared buffer: each text is kept before the next is made.
        quantity.assign(minimum.IsZero() ? "1" : fmtnum_Quantity(0, 0, minimum));
        priceText.assign(MoneyText(price));
        link.assign("#\" onclick=\"return select_article(this,").append(std::to_string(rfi)).append(",'");
        AppendScriptStringInAttribute(link, priceText.c_str());
        link += "','";
        AppendScriptStringInAttribute(link, db.GetColValue(3));
        link += "','";
        AppendScriptStringInAttribute(link, quantity.c_str());
        link += "')";
        priceHtml.clear();
        AppendHtmlEscaped(priceHtml, priceText.c_str());
        info2.clear();
        AppendHtmlEscaped(info2, db.GetColValue(4));
        AppendPOSControl(html, "product", nullptr, db.GetColValue(2), priceHtml.c_str(), info2.c_str(), nullptr,
                         link.c_str());
        // The check follows the append, so the block may pass 64 KB by one button; the extra 4 KB
        // reserved leave room for that without growing the string. A block that a button takes
        // from 65,000 to 65,700 bytes is written at once.
        if (html.size() >= kBlock) {
            cgiouts(html.c_str());
            html.clear();
        }
    }
    // Writes what is left after the last full block; a family with few articles is written
    // entirely here.
    cgiouts(html.c_str());
    return true;
}

// The counterpart of ArticleButtons for services. The price comes from the service's own row, so
// no price list or stock check is involved.
void CPOSTouchScreen::ServiceButtons()
{
    const bool onlyListed = !ConfigText("poscfg_s_chk").empty() && ConfigText("poscfg_s_chk") != "0";
    const bool onlyPriced = ConfigText("poscfg_s_up") == "1";
    const bool withTax = PricesWithTax(m_Sale);
    CMyDB db;
    if (!db.Open("SELECT rfi, srv_descr, srv_id, srv_up, srv_tax, srv_s_taxinc FROM srv_item%s ORDER BY srv_descr",
                 onlyListed ? " WHERE srv_s_pos='1'" : ""))
        return;
    while (db.Fetch()) {
        CDecimal price(db.GetColValue(4));
        if (onlyPriced && price.IsZero())
            continue;
        const CDecimal rate(db.GetColValue(5));
        const bool taxIncluded = std::strcmp(db.GetColValue(6), "1") == 0;
        // Tax is taken out by division: at a rate of 23, 12.30 / 1.23 gives 10.00. In the opposite
        // case the tax is worked out on the net price and added, and when both sides agree the
        // price stays as stored.
        if (taxIncluded && !withTax)
            price = price / ((rate + CDecimal(100)) / CDecimal(100));
        else if (!taxIncluded && withTax)
            price = price + CalcTax1(price, rate);
        // Copied into a string at once, because the formatter's buffer is reused by the next
        // number.
        const std::string priceText = MoneyText(price);
        const std::string link = strfmt("#\" onclick=\"return %s(%s, '", "select_service", db.GetColValue(1)) +
                                 InAttribute(db.GetColValue(2)) + "')";
        DrawPOSControl("service", nullptr, db.GetColValue(2), HtmlEscaped(priceText.c_str()).c_str(),
                       HtmlEscaped(db.GetColValue(3)).c_str(), nullptr, link.c_str());
    }
}
