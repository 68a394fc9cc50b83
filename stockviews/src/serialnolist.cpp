// CSerialNoList and its filter form: the serial or batch numbers of one article.
#include "serialnolist.h"

#include "movetables.h"

#include "controls.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Display flags of a column shown in the list (0x40000 among them) and of one kept out of it.
constexpr unsigned kShownInList = 0x71000;
constexpr unsigned kNotInList = 0x1000;

// The keys are the form's choices, not the stored statuses; StatusOfFilter turns one into the
// other.
const char* const kStatusFilter[][2] = {{"*", "_sAll"},          {"1", "_sOn_Hand"},       {"5", "_sSold"},
                                        {"2", "_sCustomer_RMA"}, {"3", "_sSupplier_RMA"}, {"4", "_sProduction"}};

// These keys are the statuses as stored in ksn_s_1. '1' and '8' carry the same title, and
// OnRSFetch treats them as one.
const char* const kStatuses[][2] = {{"-", "_sNot_available"}, {"0", "_sStock"},        {"1", "_sSold"},
                                    {"2", "_sCustomer_RMA"},  {"3", "_sSupplier_RMA"}, {"5", "_sAssets"},
                                    {"7", "_sWaste"},         {"8", "_sSold"},         {"9", "_sProduction"},
                                    {"N", "_sNo_change"}};

// The stored status a filter choice keeps; 0 for "*".
char StatusOfFilter(const std::string& choice)
{
    // Choice and stored value differ in most cases: choice "1" keeps '0', and "5" keeps '8', which
    // in OnRSFetch stands for '1' too.
    if (choice == "1")
        return '0';
    if (choice == "5")
        return '8';
    if (choice == "2")
        return '2';
    if (choice == "3")
        return '3';
    if (choice == "4")
        return '9';
    return 0;
}

}  // namespace

// ---- CSerialNoFilterForm -------------------------------------------------------------------------------------------

CSerialNoFilterForm::CSerialNoFilterForm(CMyDateTime& from, CMyDateTime& to, std::string& status,
                                         std::string& warehouse)
    : CAnalysisForm(from, to, status, warehouse)
{
    // The options must be in place before the lookup below, which checks the stored choice against
    // them.
    for (const auto& entry : kStatusFilter)
        m_Statuses.Add(entry[0], entry[1]);
    ExportIfSet(UserProfile, "sDisplay");
    status = UserProfile.Get("sDisplay");
    // An empty or unknown choice in the profile falls back to "*", so the caller's status is
    // always one of the list's keys.
    if (status.empty() || !m_Statuses.LookupKeyUnsafe(status.c_str()))
        status = "*";
    m_Statuses.m_sSelected = status;
}

void CSerialNoFilterForm::DrawDisplayCell(unsigned, unsigned, unsigned)
{
    LabelBegin("sDisplay");
    cgiouts(qvString2(nullptr, "_sDisplay"));
    LabelEnd();
    DropList("sDisplay", "sDisplay", &m_Statuses, 10, 0x31000);
    DrawWarehouses();
}

// ---- CSerialNoList -------------------------------------------------------------------------------------------------

CSerialNoList::CSerialNoList(bool batch, uint32_t article) : m_bBatch(batch), m_nArticle(article)
{
    // The result of GetCol is dereferenced without a test, so each name used here must be a column
    // of the table.
    const auto column = [this](const char* name) -> CCol& { return *GetCol(name); };
    column("ksn_id").SetTitle(batch ? "_sBatch_Number" : "_sSerial_Number");
    // A batch shows its quantity and two info columns but no status; a serial number shows its
    // status and dates but no quantity.
    if (batch) {
        column("ksn_bc1").SetTitle("_sInfo-1");
        column("ksn_bc2").SetTitle("_sInfo-2");
        column("ksn_s_1").SetDispFlags(kNotInList);
    } else {
        column("ksn_dt").SetTitle("_sIssue_Date");
        column("ksn_dt2").SetTitle("_sGuarantee_End_Date");
        column("ksn_qty").SetDispFlags(kNotInList);
        column("ksn_s_1").SetDispFlags(kShownInList);
    }
    column("ksn_dt2").SetDispFlags(kShownInList);
    // Both columns hold codes; as drop-downs they show the labels that OnAddOptions supplies.
    column("ksn_s_1").SetInputType(ftDropDown);
    column("ksn_dhd").SetInputType(ftDropDown);
    NoAdd();
    NoDelete();
    NoModify();
    NoCSV();
}

// Supplies the options of the list's coded columns: the document number, the warehouses and the
// status. Other columns go to the base class.
bool CSerialNoList::OnAddOptions(const char* name, COptions& options)
{
    if (name && std::strcmp(name, "ksn_dhd") == 0) {
        options.clear();
        const long document = GetInt("ksn_dhd");
        const char letter = movetables::DocumentLetterOf(GetStr("ksn_ety"));
        std::string label;
        // The first row that needs a label reads the labels of all listed rows at once. When that
        // read fails, m_bLabelsRead stays false and the branch below asks for this one document,
        // so a failure costs speed, not labels.
        if (document != 0 && letter != 0 && (m_bLabelsRead || ReadDocumentLabels())) {
            const auto found = m_DocumentLabels.find({letter, document});
            if (found != m_DocumentLabels.end())
                label = found->second;
        } else if (document != 0 && letter != 0 &&
            m_dbDocs.Open("SELECT CONCAT(dhd_ser,'-',dhd_sqno) FROM doc_%c_dhd WHERE rfi=%ld", letter, document)) {
            if (m_dbDocs.Fetch())
                label = m_dbDocs.GetColValue(1);
            m_dbDocs.Close();
        }
        // The document's id is added even when no label was found, so the row's own value is
        // always among the options.
        options.Add(std::to_string(document), label);
        return true;
    }
    // Only the first seven characters are compared, so every column whose name starts with ksn_loc
    // shares the one list of warehouses.
    if (name && std::strncmp(name, "ksn_loc", 7) == 0) {
        // The warehouses are the same for every row: read once for the list.
        if (!m_bWarehousesRead) {
            m_Warehouses.clear();
            // The flag takes the base class's result: after a failure the next row clears the list
            // and tries again.
            m_bWarehousesRead = CStockSN::OnAddOptions(name, m_Warehouses);
        }
        options.Add(m_Warehouses);
        return true;
    }
    if (name && std::strcmp(name, "ksn_s_1") == 0) {
        options.clear();
        for (const auto& status : kStatuses)
            options.Add(status[0], status[1]);
        return true;
    }
    return CStockSN::OnAddOptions(name, options);
}

// Runs the filter form and turns its choices into conditions. Warehouse and dates go into the
// query, while the status is only remembered for OnRSFetch.
bool CSerialNoList::OnRSOpen()
{
    CMyDateTime from{0u}, to{0u};
    std::string status, warehouse;
    CSerialNoFilterForm form(from, to, status, warehouse);
    form.DoForm();
    const char chosen = StatusOfFilter(status);
    if (chosen != 0)
        m_cStatus = chosen;
    // "*" stands for all warehouses and sets no filter; any other value is read as a decimal id.
    if (warehouse != "*")
        SetFilterN("ksn_loc1", std::strtoul(warehouse.c_str(), nullptr, 10));
    std::string where;
    SQLFilterDates(where, "ksn_dt", from, to, false);
    if (!where.empty())
        SetWhereClause(where.c_str());
    SetOrderBy("ksn_id");
    // Repeats the list's own conditions as text, for the label queries. The status is not among
    // them, so the labels may cover more rows than are shown, never fewer on that account.
    m_sListed = "ksn_kit=" + std::to_string(m_nArticle);
    if (warehouse != "*")
        m_sListed += " AND ksn_loc1=" + std::to_string(std::strtoul(warehouse.c_str(), nullptr, 10));
    if (!where.empty())
        m_sListed += " AND (" + where + ")";
    // Labels read for earlier conditions may lack documents of the new rows, so they are read
    // again on demand.
    m_bLabelsRead = false;
    return true;
}

// Fills m_DocumentLabels, keyed by document letter and id, with two queries: one for the letters
// in use, one for the labels. True with no labels is a valid result, when no row names a document.
bool CSerialNoList::ReadDocumentLabels()
{
    // Before OnRSOpen there are no conditions, and the queries would have an empty WHERE.
    if (m_sListed.empty())
        return false;
    // Only the letters the rows name: a module the company does not use has no document tables.
    std::string letters;
    if (!m_dbDocs.Open("SELECT DISTINCT ksn_ety FROM stk_sn WHERE %s", m_sListed.c_str()))
        return false;
    while (m_dbDocs.Fetch())
        if (const char letter = movetables::DocumentLetterOf(m_dbDocs.GetColValue(1)))
            letters += letter;
    m_dbDocs.Close();
    // A fetch that fails ends the loop like the last row does, and letters could then be missing,
    // so the error is checked before going on.
    if (m_dbDocs.Error())
        return false;
    std::string query;
    // One SELECT per letter, as each letter has its own table. Two letters give two SELECTs with a
    // single UNION ALL between them; the letter is selected too, because the same id can occur in
    // several tables.
    for (const char letter : letters)
        query += strfmt("%sSELECT '%c', rfi, CONCAT(dhd_ser,'-',dhd_sqno) FROM doc_%c_dhd WHERE rfi IN (SELECT ksn_dhd "
                        "FROM stk_sn WHERE %s AND ksn_ety='%c')",
                        query.empty() ? "" : " UNION ALL ", letter, letter, m_sListed.c_str(), letter);
    m_DocumentLabels.clear();
    if (!query.empty()) {
        // The query goes in as an argument, not as the format, so a percent sign in it is not read
        // as a conversion.
        if (!m_dbDocs.Open("%s", query.c_str()))
            return false;
        while (m_dbDocs.Fetch())
            m_DocumentLabels[{m_dbDocs.GetColValue(1)[0], std::atol(m_dbDocs.GetColValue(2))}] = m_dbDocs.GetColValue(3);
        m_dbDocs.Close();
        if (m_dbDocs.Error())
            return false;
    }
    // Set only after both reads ended without error, so a partial map is never taken as complete.
    m_bLabelsRead = true;
    return true;
}

// Applies the status filter row by row: 1 lists the row and 2 passes over it.
unsigned CSerialNoList::OnRSFetch(bool fetched)
{
    if (!fetched || m_cStatus == 0)
        return 1;
    char status = GetStr("ksn_s_1")[0];
    // Stored '1' and '8' both mean sold here, and the filter for sold keeps '8'.
    if (status == '1')
        status = '8';
    // The test for 0 is needed because strchr also finds the terminating zero, so an empty status
    // would otherwise pass as one of the choices.
    if (std::strchr("08239", status) == nullptr || status == 0)
        return 1;   // statuses outside the filter's choices are always listed
    return status == m_cStatus ? 1 : 2;
}

// Fixes the list to the one article. The filter is set before the filters are locked, and both
// before the list runs.
void CSerialNoList::List()
{
    SetFilterN("ksn_kit", m_nArticle);
    LockFilters();
    CStockSN::List();
}

// Draws the document column as a link that opens the document. True means the field is already
// drawn; false leaves it to the usual drawing.
bool CSerialNoList::OnListRowDrawFieldData(CCol* column)
{
    if (!column || std::strcmp(column->GetName(), "ksn_dhd") != 0)
        return false;
    const char letter = movetables::DocumentLetterOf(GetStr("ksn_ety"));
    // Without a letter there is no document type to open, so the value is drawn without a link.
    if (letter == 0) {
        DrawFieldData("ksn_dhd", false, false, nullptr);
        return true;
    }
    const std::string link = BuildQueryLine("pop_up=docview&view_rfi=%ld&typcod=0%c", GetInt("ksn_dhd"), letter);
    // The address stands in a script string inside an attribute, so it is escaped for both.
    cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"javascript: return qvWindow('%s');\">",
           ScriptStringInAttribute(link.c_str()).c_str());
    DrawFieldData("ksn_dhd", false, false, nullptr);
    cgiouts("</a>");
    return true;
}
