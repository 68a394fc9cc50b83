// CContractsMenu as a screen: the module page, its top menu, the search form and the list.
#include "contracts.h"

#include "contracts_shared.h"
#include "templates.h"
#include "topmenu.h"

#include "entactions.h"

#include "basicapp.h"
#include "controls.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <string>

using contracts::CContractDoc;

namespace {

// The entries of the module's top menu: the run code and its title.
struct RunEntry {
    unsigned code;
    const char* title;
};
// Home builds the top menu from this table and marks the entry whose code is the current run code.
// cmContractLink, which Home also shows as the contracts list, has no entry here, so no entry is
// marked for it.
constexpr RunEntry kRunEntries[] = {
    {cmContracts, "_sContracts"},        {cmLifeOutstanding, "_sOutstanding"},
    {cmInterruptions, "_sInterruption"}, {cmLifePending, "_sPending_Invoice"},
    {cmLifeCustomerShare, "_sCustomer"}, {cmLifeCoPayment, "_sCo-Payment"},
};

// The orders the list offers: the column and its title.
constexpr const char* kOrders[][2] = {
    {"ctf_id", "_sNumber"},          {"ctf_title", "_sTitle"},          {"ctf_fm", "_sBegin_Date"},
    {"ctf_to", "_sEnd_Date"},        {"dt_created", "_sRecord_Date"},
};

// The order posted, when it is one of those offered; else the contract code.
const char* ChosenOrder()
{
    // The posted text is only compared. The string returned is the table's own, so a posted text
    // cannot reach the ORDER BY clause that OnRSOpen sets from this result.
    const std::string posted = GetCGIValue("_lOrder_By");
    for (const auto& order : kOrders)
        if (posted == order[0])
            return order[0];
    return kOrders[0][0];
}

// The status choices of the list in the order they are offered.
void StatusChoices(COptions& options)
{
    options.Add("1", "_sPrivate_Client");
    options.Add("6", "_sCopay_Client");
    options.Add("5", "_sSocial_Security");
    options.Add("2", "_sClosed");
    options.Add("3", "_sSuspended");
    options.Add("9", "_sAll");
}

// The run code of the request: the posted one, else none from the home page, else the session's;
// none is the contracts list. Kept in the session.
unsigned RunCode()
{
    long code = GetCGILong("run_ctf");
    if (code == 0 && !AtHome())
        code = static_cast<long>(Session.GetN("run_ctf"));
    // A negative code counts as none, like 0.
    if (code <= 0)
        code = cmContracts;
    // Storing the result lets a later request away from the home page, sent without run_ctf, stay
    // in the same run.
    Session.SetN("run_ctf", code);
    return static_cast<unsigned>(code);
}

// A search text that reads as a date: it begins with a digit (other texts are no dates, and
// reading them as dates would report a format error).
bool SearchDate(const std::string& text, CMyDateTime& date)
{
    // The cast matters: isdigit is undefined for negative char values, which accented letters can
    // have.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    date = CMyDateTime(text.c_str());
    return !date.Error() && !date.IsEmpty();
}

// A search text that reads whole as a number other than 0.
bool SearchNumber(const std::string& text, CDecimal& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // The whole text must be used up, so "12a" is refused while "1e3" reads as 1000. Refusing 0
    // also drops texts without any number, for which strtod returns 0.
    const double value = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || value == 0)
        return false;
    number = CDecimal(value);
    return true;
}

}  // namespace

CContractsMenu::CContractsMenu(CKelmModule* module) : CContractFileManager(module)
{
    SetEntity(Frame.GetEntType());
}

CContractsMenu::~CContractsMenu() = default;

// ---- The module page ----------------------------------------------------------------------------------------

bool CContractsMenu::Home()
{
    // Away from the home page nothing is drawn, and that counts as success.
    if (!OnHome())
        return true;
    // Both a mode and a record id must be posted for a record to count as shown; the search form
    // and the run pages are then left out.
    const bool recordShown = GetCGILong("ctf:mode") != 0 && GetCGILong("ctf:rfi") != 0;
    const unsigned runCode = RunCode();

    for (const RunEntry& entry : kRunEntries) {
        const std::string query = "run_ctf=" + std::to_string(entry.code) + "&home=1";
        TopMenu.AddMenuItem(entry.title, BuildQueryLine("%s", query.c_str()), entry.code == runCode);
    }
    if (CBasicApp* app = GetApp())
        app->SetTopMenu(&TopMenu);

    // Cleared before the page is drawn, so that a value other than 0 at the test further down
    // means that drawing this request's page started a run.
    m_nRunState = 0;
    AppSubtitle("");

    if (!recordShown && !PresentInCGI("srv:mode") && !CAppStatus::IsPrinting()) {
        CHtml frame;
        frame.TableBegin("gen-table", 100);
        frame.RowBegin();
        frame.CellBeginL(1);
        bool answered = false;
        if (runCode == cmInterruptions) {
            CInterruptionsFile interruptions;
            answered = interruptions.Home();
        } else if (runCode == cmContracts || runCode == cmContractLink) {
            // Only a submitted form or a posted status takes over a new search text. Otherwise
            // m_sSearch keeps its value, and while it is empty OnRSOpen leaves the list as the
            // base class opened it.
            if (FormDataSubmited() || PresentInCGI("lStatus")) {
                Export(Session, "_lSearch_for");
                m_sSearch = GetCGIValue("_lSearch_for");
                m_nViewMode = static_cast<unsigned>(std::atol(Session.Get("_lStatus")));
            }
            DivBegin("ExtSearch");
            CGenericForm search(this, "ctf_form1.html", false);
            search.DoForm();
            DivEnd();
        } else {
            InvoicingBranch(runCode);
        }
        frame.CellEnd();
        frame.RowEnd();
        frame.TableEnd();
        // The interruptions page returns only here, after the frame's cell, row and table are
        // closed, and before the toolbar and the contracts list.
        if (runCode == cmInterruptions)
            return answered;
    }
    if (m_nRunState != 0) {
        InvoicingToolbar();
        return true;
    }

    // Read again after the search form: RenderVar stores status "1" in the session when none was
    // chosen, so the list opens with the status the form shows.
    m_nViewMode = static_cast<unsigned>(std::atol(Session.Get("_lStatus")));
    if (m_sSearch.empty())
        SetSearchLimit(5);
    CKelmForm::Home();
    CAppStatus::SetFocusField("lSearch_for", false);
    return true;
}

bool CContractsMenu::RenderVar(const char* name, bool doubleDollar, bool)
{
    // True means that the variable was drawn here. A null, unknown or doubled-dollar name returns
    // false with nothing written.
    const std::string variable = name ? name : "";
    if (doubleDollar)
        return false;
    if (variable == "chStt") {
        COptions statuses;
        StatusChoices(statuses);
        // Without a status in the request or the session the choice falls back to "1", which is
        // also stored so that Home reads the same value for the list.
        std::string chosen = ExportIfSet(Session, "_lStatus");
        if (chosen.empty()) {
            chosen = "1";
            Session.Set("_lStatus", chosen.c_str());
        }
        statuses.m_sSelected = chosen;
        DropList("_lStatus", "_lStatus", &statuses, 20, dfExplicit | dfEdit | dfSubmitOnChange);
        return true;
    }
    if (variable == "chOrd") {
        COptions orders;
        for (const auto& order : kOrders)
            orders.Add(order[0], order[1]);
        orders.m_sSelected = ChosenOrder();
        DropList("_lOrder_By", "_lOrder_By", &orders, 20, dfExplicit | dfEdit);
        return true;
    }
    if (variable == "inSea") {
        // The text goes into the value of an input, where an unescaped quote would end the
        // attribute.
        const std::string shown = HtmlEscaped(Session.Get("_lSearch_for"));
        cgiInput(ftText, "InpEd", "_lSearch_for", "_lSearch_for", true, 0, 80, 0, shown.c_str(), nullptr, nullptr);
        return true;
    }
    return false;
}

// ---- The list ---------------------------------------------------------------------------------------------------

bool CContractsMenu::OnRSOpen()
{
    // The base class goes first, because its conditions are read back below and extended. Without
    // a search text its conditions and order stand unchanged.
    if (!CContractFileManager::OnRSOpen())
        return false;
    if (m_sSearch.empty())
        return true;
    SetOrderBy(ChosenOrder());

    // SearchToWildChars changes its argument, so it gets a copy; the date, number and customer
    // tests below need the text as typed.
    std::string wild = m_sSearch;
    SearchToWildChars(wild);
    std::string any = "ctf_id LIKE '%" + wild + "%' OR ctf_title LIKE '%" + wild + "%' OR ctf_obs LIKE '%" + wild +
                      "%' OR ctf_info LIKE '%" + wild + "%'";
    // Starts as the empty date, since a default-constructed one is today.
    CMyDateTime date(0u);
    CDecimal number;
    // The date is tried first, so a text that reads as a date is not also looked up as a number.
    if (SearchDate(m_sSearch, date)) {
        any += std::string(" OR ctf_fm=") + date.GetSQLDate();
        any += std::string(" OR ctf_to=") + date.GetSQLDate();
    } else if (SearchNumber(m_sSearch, number)) {
        const std::string value = number.ToString(5);
        any += " OR ctf_up = " + value + " OR ctf_day = " + value;
    }
    if (const unsigned long customer = FindCustomerBySearch(m_sSearch.c_str()))
        any += " OR ctf_ent=" + std::to_string(customer);

    const std::string where = GetWhereClause();
    // The parentheses keep the alternatives together. Without them "a AND b OR c" would list rows
    // that match c but fail the condition a already set.
    SetWhereClause((where.empty() ? "(" + any + ")" : where + " AND (" + any + ")").c_str());
    return true;
}

// Returns the id of one matching customer, which OnRSOpen adds as one more alternative. 0 means no
// match, a text that gives no condition, or a query that did not open.
unsigned long CContractsMenu::FindCustomerBySearch(const char* text)
{
    std::string condition, order;
    bool join = false;
    BuildEntSearch(condition, order, join, text, false);
    if (condition.empty())
        return 0;
    // The entity type's value is itself the letter in the table names.
    const char letter = static_cast<char>(etCustomer);
    std::string query = strfmt("SELECT ent_%c_ent.rfi FROM ent_%c_ent", letter, letter);
    // The second table is joined only when the condition needs it. The outer join keeps customers
    // that have no row there.
    if (join)
        query += strfmt(" LEFT OUTER JOIN ent_%c_cnt ON ent_%c_ent.rfi=ent_%c_cnt.cnt_ent", letter, letter, letter);
    query += " WHERE " + condition + " LIMIT 1";
    unsigned long customer = 0;
    // The query is passed as an argument and not as the format, because a LIKE pattern in it may
    // hold percent signs.
    if (m_db.Open("%s", query.c_str())) {
        if (m_db.Fetch())
            customer = std::strtoul(m_db.GetColValue(1), nullptr, 10);
        m_db.Close();
    }
    return customer;
}

// Only the ctf_ent column is drawn here, in bold for a co-payer; other columns go to the base
// class.
bool CContractsMenu::OnListRowDrawFieldData(CCol* column)
{
    if (!column || std::string(column->GetName()) != "ctf_ent")
        return CContractFileManager::OnListRowDrawFieldData(column);
    const bool coPayer = IsCoPayer(GetInt("ctf_ent"));
    if (coPayer)
        cgiouts("<b>");
    DrawFieldData("ctf_ent", false, false, nullptr);
    if (coPayer)
        cgiouts("</b>");
    return true;
}

void CContractsMenu::DrawMenu(const char*)
{
    if (m_bSelecting)
        return;
    CKelmForm::DrawMenu("ctf_prt=1");
}

// Shows the list in a popup for choosing a contract. The flag is up only while Home runs, which
// makes DrawMenu draw nothing, and the three calls before Home must come first to affect the list
// it draws.
void CContractsMenu::SelectItem()
{
    CHtml frame;
    frame.TableBegin("popup");
    frame.RowBegin();
    frame.CellBeginL(1, "popup");
    m_bSelecting = true;
    NoView();
    NoDelete();
    NoModify();
    Home();
    m_bSelecting = false;
    frame.CellEnd();
    frame.RowEnd();
    frame.TableEnd();
}

// ---- New contracts ------------------------------------------------------------------------------------------------

bool CContractsMenu::OnRowAdd()
{
    if (!CContractFileManager::OnRowAdd())
        return false;
    // Fifteen characters and the terminator; the same 15 is given to MakeEntCod as the length. The
    // code is only proposed at this point, and OnRowFinish records it once the row is saved.
    char code[15 + 1] = "";
    if (!MakeEntCod(kEntCodePropose, static_cast<EntTypeEnum>('o'), code, 15))
        return false;
    return Set("ctf_id", code);
}

void CContractsMenu::OnRowFinish(bool saved)
{
    CContractFileManager::OnRowFinish(saved);
    if (!saved || !RowAdding())
        return;
    char code[15 + 1] = "";
    // The code is taken from the saved row and not from the proposal, as the two can differ when
    // the user typed another. Changed rows and failed saves do not get this far.
    contracts::CopyText(code, GetStr("ctf_id"));
    MakeEntCod(kEntCodeRecord, static_cast<EntTypeEnum>('o'), code, 15);
}
