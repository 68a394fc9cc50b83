// CContractFileManager: the contracts table screen, its status choices and list cells.
#include "contracts.h"

#include "contracts_shared.h"

#include "numfmt.h"

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"

#include <string>

using contracts::StoredDate;

namespace {

// The open contracts: status "0" or none.
constexpr const char* kOpen = "(ctf_s_stt='0' OR ctf_s_stt IS NULL)";

// The list's lookups of a fetched row answer 1 (take it) or 2 (skip it).
unsigned TakeWhen(bool take) { return take ? 1 : 2; }

// Conditions are joined as plain text, so one that contains OR must bring its own brackets, as
// kOpen does; otherwise AND would bind to just a part of it.
void AndCondition(std::string& where, const std::string& condition)
{
    if (condition.empty())
        return;
    where = where.empty() ? condition : where + " AND " + condition;
}

// The first two characters of the translated status word of an invoice; none for a closed one.
std::string StatusMark(char status)
{
    const char* key = status == '0' ? "_sPend" : status == '2' ? "_sPart" : status == 'n' ? "_sVoid" : nullptr;
    if (!key)
        return "";
    return " " + std::string(Text(key)).substr(0, 2);
}

}  // namespace

CContractFileManager::CContractFileManager(CKelmModule* module) : CContractFile(module) {}

// One database object serves the lookups of the list. A result opened on it is closed before the
// cell method returns, so the next lookup finds it free.
CMyDB& CContractFileManager::Lookups() { return *::GetDatabase(); }

// Ties the screen to one customer: the list is limited to it, new contracts get it, and the field
// can't be edited. With 0 the list is not limited and the field is open for input.
void CContractFileManager::SetEntRFI(unsigned long customer)
{
    m_nCustomer = customer;
    SetReadonly("ctf_ent", customer != 0);
}

// Adds the service's price without tax to the sum, so prices of both kinds can be added up. A
// service of 0 or one that can't be loaded adds nothing.
void CContractFileManager::CheckService(unsigned long service, CServiceFile& table, CDecimal& sum)
{
    if (service == 0 || !table.RowLoad(service))
        return;
    CDecimal price = table.GetUnitPrice("srv_up");
    // A price that holds the tax is brought back to net: 123 at 23 percent gives 100.
    if (std::string(table.GetStr("srv_s_taxinc")) == "1")
        price = price / (CDecimal(1) + table.GetPercent("srv_tax") / 100);
    sum += price;
}

bool CContractFileManager::IsCoPayer(long customer)
{
    return customer != 0 && Lookups().ExistAny("srv_item WHERE (srv_co_ent1=%ld OR srv_co_ent2=%ld)", customer, customer);
}

// A value with a label shows the translated label, and one without shows the stored value itself.
// Both are escaped, so the result can be written to the page as it is.
std::string CContractFileManager::ColumnText(const char* column)
{
    const std::string label = GetText(column);
    return HtmlEscaped(label.empty() ? GetStr(column) : Text(label.c_str()));
}

bool CContractFileManager::OnRowAdd()
{
    if (!CContractFile::OnRowAdd())
        return false;
    // The field is read-only while the screen is tied to a customer, so a new contract has to be
    // given the customer here.
    if (m_nCustomer)
        Set("ctf_ent", m_nCustomer);
    return true;
}

bool CContractFileManager::OnRowSave()
{
    const CMyDateTime from = StoredDate(GetStr("ctf_fm")), to = StoredDate(GetStr("ctf_to"));
    // An empty end means a contract without end and passes. A start equal to the end passes too; a
    // later start is refused before something is saved.
    if (!to.IsEmpty() && static_cast<uint32_t>(from) > static_cast<uint32_t>(to)) {
        TrackError(errInvalidInput, "_sPeriod");
        return false;
    }
    // The list's conditions take no part in choosing the row to save.
    SetWhereClause("");
    return CContractFile::OnRowSave();
}

// Builds the SQL half of the view choice; OnRSFetch does the other half on the fetched rows.
// Conditions already set are kept and the new ones added with AND.
bool CContractFileManager::OnRSOpen()
{
    std::string where = GetWhereClause();
    if (m_nCustomer) {
        // The customer is given by the screen: not shown in the list.
        SetDispFlag("ctf_ent", 0x1000, 0x71000);
        AndCondition(where, "ctf_ent=" + std::to_string(m_nCustomer));
    }
    const modeType mode = GetMode();
    // The status conditions apply when choosing or searching. Views 2 and 3 take one status each
    // and view 4 takes them all; 1, 5 and 6 start from the open contracts, which OnRSFetch then
    // splits by co-payer.
    if ((mode == modeChoose || mode == modeSearch) && m_nViewMode >= 1 && m_nViewMode <= 6) {
        switch (m_nViewMode) {
        case 2: AndCondition(where, "ctf_s_stt='1'"); break;
        case 3: AndCondition(where, "ctf_s_stt='2'"); break;
        case 4: break;
        default: AndCondition(where, kOpen); break;
        }
    }
    SetWhereClause(where.c_str());
    return true;
}

// Gives 0 when no row was fetched, otherwise 1 to show the row or 2 to pass over it. Views without
// a co-payer rule take the row as it comes.
unsigned CContractFileManager::OnRSFetch(bool fetched)
{
    if (!fetched)
        return 0;
    CMyDB& db = Lookups();
    const long customer = GetInt("ctf_ent"), service = GetInt("ctf_srv");
    // Kept as a function so that the query runs just in the views that need it, and in view 1 not
    // even then if the customer is already known as a co-payer.
    auto serviceHasCoPayer = [&] {
        return service != 0 &&
               db.ExistAny("srv_item WHERE rfi=%ld AND srv_co_ent1 IS NOT NULL AND srv_co_ent1<>0", service);
    };
    switch (m_nViewMode) {
    case 1: return TakeWhen(!IsCoPayer(customer) && !serviceHasCoPayer());
    case 5: return TakeWhen(IsCoPayer(customer));
    case 6: return TakeWhen(serviceHasCoPayer());
    default: return 1;
    }
}

// ---- List cells -------------------------------------------------------------------------------------------

bool CContractFileManager::OnListRowDrawFieldData(CCol* column)
{
    // True means that the cell has been drawn here; false leaves it to the caller. A null column
    // gets an empty name, matches no case and so gives false.
    const std::string name = column ? column->GetName() : "";
    if (name == "ctf_up") {
        CDecimal amount = GetUnitPrice("ctf_up");
        CServiceFile services;
        // The amount shown is the contract's own price plus the net prices of its services. A
        // contract of 50 with one service at 123 including 23 percent tax shows 150.
        for (const char* service : {"ctf_srv", "ctf_srv2", "ctf_srv3"})
            CheckService(static_cast<unsigned long>(GetInt(service)), services, amount);
        cgiouts(fmtnum(amount, 0, 0, fmtMoney | fmtThousands));
        return true;
    }
    if (name == "ctf_title") {
        cgiouts(HtmlEscaped(GetStr("ctf_title")).c_str());
        cgiouts("<br />");
        cgiouts(HtmlEscaped(GetStr("ctf_obs")).c_str());
        if (*GetStr("ctf_info")) {
            cgiouts("<br />&quot;");
            cgiouts(HtmlEscaped(GetStr("ctf_info")).c_str());
            cgiouts("&quot;");
        }
        return true;
    }
    if (name == "ctf_freq") {
        cgiouts(ColumnText("ctf_freq").c_str());
        cgiouts("<br />");
        cgiouts(ColumnText("ctf_s_before").c_str());
        return true;
    }
    if (name == "ctf_ser") {
        // Without invoices nothing is written and the answer is false, so the cell counts as not
        // drawn.
        bool drawn = false;
        DrawLastInvoices(drawn);
        return drawn;
    }
    if (name == "ctf_srv") {
        CMyDB& db = Lookups();
        // The rows of stk_sn tied to the contract are written before the service itself. Column
        // values count from 1, so 2 is ksn_id.
        if (db.Open("SELECT rfi, ksn_id FROM stk_sn WHERE ksn_ctf=%ld", static_cast<long>(GetCurrentRFI()))) {
            while (db.Fetch()) {
                cgiouts(HtmlEscaped(db.GetColValue(2)).c_str());
                cgiouts("&nbsp;");
            }
            db.Close();
        }
        DrawFieldData("ctf_srv", false, false, nullptr);
        return true;
    }
    return false;
}

// The contract's last three invoices of the last 770 days, each in a division "sm".
void CContractFileManager::DrawLastInvoices(bool& drawn)
{
    CMyDB& db = Lookups();
    const CMyDateTime since = CMyDateTime() - 770;
    // Relies on what BuildInvoice writes to the head: the contract's number as text in dhd_freq,
    // hence the quotes around it, and "0" in dhd_f_1.
    if (!db.Open("SELECT dhd_ser,dhd_sqno,dhd_dt,dhd_tot,dhd_s_stt FROM doc_c_dhd WHERE dhd_freq='%ld' AND dhd_dt > %s "
                 "AND dhd_f_1='0' AND dhd_s_tmp='0'",
                 static_cast<long>(GetCurrentRFI()), since.GetSQLDate()))
        return;
    // The count is tested before the fetch, so no fourth row is read. Rows left over are dropped
    // when the result is closed.
    for (int row = 0; row < 3 && db.Fetch(); ++row) {
        const std::string date = StoredDate(db.GetColValue(3)).FormatDate();
        const std::string heading = std::string(db.GetColValue(1)) + " " + TrimLeft(db.GetColValue(2)) + " " + date;
        cgiouts("<div class=\"sm\">");
        cgiouts(HtmlEscaped(heading.c_str()).c_str());
        cgiouts(" ");
        cgiouts(fmtnum(CDecimal(db.GetColValue(4)), 0, 0, fmtMoney | fmtThousands));
        // The mark brings its own leading space, so an invoice without one ends cleanly after the
        // amount.
        cgiouts(HtmlEscaped(StatusMark(db.GetColValue(5)[0]).c_str()).c_str());
        cgiouts("</div>");
        drawn = true;
    }
    db.Close();
}
