// The document importer as a screen: its tables and destinations, the frame of its run, the
// grouping of rows into documents and items, and the result block.
#include "dataimport.h"

#include "dataimport_docs.h"
#include "dataimport_entities.h"
#include "dataimport_input.h"

#include "company.h"
#include "privileges.h"

#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// The pseudo-columns, (key, label), of the header and of the lines.
const char* const kHeaderPseudoColumns[][2] = {
    {"docstt_null", "_sStatus_Voided"}, {"docstt_ok", "_sStatus_Closed"}, {"docstt_pend", "_sStatus_Pending"}};
const char* const kLinePseudoColumns[][2] = {
    {"itmstt_null", "_sStatus_Dummy_Item"}, {"itmstt_type", "_sStatus_Item_Type"}, {"itmstt_mov", "_sStatus_Move_Type"}};

// Only the field name is compared, and an empty definition list gives false. ImportData asks this
// before the run starts, since the answer concerns the file's columns and not its rows.
bool Uses(const std::vector<ImportColDefsStruct>& definitions, const char* field)
{
    return std::any_of(definitions.begin(), definitions.end(),
                       [field](const ImportColDefsStruct& definition) { return definition.field == field; });
}

}  // namespace

// The column lists are filled once here and stay members, because ColumnsFor hands out pointers to
// them. The pseudo-columns are appended after the table's own columns, so they can be chosen like
// real ones.
CLoadDocs::CLoadDocs(EntTypeEnum letter, const ser_stru& series, const char* currency)
    : CLoadEntities(letter),
      m_Head(nullptr, letter),
      m_Lines(nullptr, letter),
      m_Series(series),
      m_sCurrency(currency ? currency : "")
{
    m_bDocumentImport = true;
    m_sHeadTable = m_Head.TableName();
    m_sLineTable = m_Lines.TableName();
    m_sArticleTable = m_Article.TableName();
    m_sWarehouseTable = m_Warehouse.TableName();
    m_Head.ListImportCols(m_HeadColumns);
    for (const auto& pseudo : kHeaderPseudoColumns)
        m_HeadColumns.Add(pseudo[0], pseudo[1]);
    m_Lines.ListImportCols(m_LineColumns);
    for (const auto& pseudo : kLinePseudoColumns)
        m_LineColumns.Add(pseudo[0], pseudo[1]);
    m_Article.ListImportCols(m_ArticleColumns);
    m_ArticleColumns.Remove("kit_up");
    m_Warehouse.ListImportCols(m_WarehouseColumns);
}

CLoadDocs::~CLoadDocs() = default;

bool CLoadDocs::IsStockSeries() const
{
    const char* code = m_Series.ser_typcod;
    // The test of code[0] is needed because strchr also finds the terminating NUL, so an empty
    // code would pass the first test. "1a", "2a" and "Xa" are accepted; "1b" and "" are not.
    return std::strchr("12X", code[0]) && code[0] && code[1] == 'a';
}

bool CLoadDocs::Home()
{
    CDocumentSeries series;
    CMyDB* db = series.GetDatabase();
    const long chosen = static_cast<long>(Session.GetN("_lDocument"));
    // The document number from the session must also match the language and the entity type.
    // Otherwise no row is loaded and the page is drawn without the subtitle.
    if (db && chosen != 0 &&
        series.RowLoad(strfmt("ser_lang='%s' AND ser_ent='%c' AND (rfi=%ld)",
                              db->EscapeSQLString(GetDocLangID()).c_str(), static_cast<char>(GetEntType()), chosen))) {
        const std::string subtitle = std::string(Text("_sData_Import")) + " | " + series.GetStr("ser_title") + " (" +
                                     series.GetStr("ser_id") + ")";
        AppSubtitle(subtitle.c_str());
    }
    return CLoadEntities::Home();
}

COptions* CLoadDocs::ColumnsFor(const std::string& table)
{
    // Outside stock series the base class is asked first, so a table it knows takes precedence
    // over the four below. The result points into this object and must not be freed; an unknown
    // table gives nullptr.
    if (!IsStockSeries())
        if (COptions* party = CLoadEntities::ColumnsFor(table))
            return party;
    if (table == m_sHeadTable)
        return &m_HeadColumns;
    if (table == m_sLineTable)
        return &m_LineColumns;
    if (table == m_sArticleTable)
        return &m_ArticleColumns;
    if (table == m_sWarehouseTable)
        return &m_WarehouseColumns;
    return nullptr;
}

bool CLoadDocs::OnAddOptions(const char* name, COptions& options)
{
    // A std::string cannot be built from a null pointer, so a null name is compared as an empty
    // one.
    const std::string wanted = name ? name : "";
    if (wanted == "iit_tab") {
        // The same condition as in ColumnsFor: a stock series is not offered the base class's
        // tables, for which ColumnsFor would return no columns.
        if (!IsStockSeries())
            CLoadEntities::OnAddOptions(name, options);
        options.Add(m_sHeadTable.c_str(), m_Head.TitleSingular());
        options.Add(m_sLineTable.c_str(), m_Lines.TitleSingular());
        options.Add(m_sArticleTable.c_str(), m_Article.TitleSingular());
        options.Add(m_sWarehouseTable.c_str(), m_Warehouse.TitleSingular());
        return true;
    }
    return CLoadEntities::OnAddOptions(name, options);
}

// ---- The run ------------------------------------------------------------------------------------------

bool CLoadDocs::ImportData(std::vector<ImportColDefsStruct>& definitions, char separator)
{
    // Checked before anything is changed, so a refused run leaves the company settings, the
    // counters and the collected rows as they were.
    if (IsIntegrityChecking()) {
        TrackError(errInvalidInput, "%s", Text("_sCannot_run_while_Consistency_Check_is_in_progress"));
        return false;
    }
    // Documents are imported as they were: stock and orders may go below zero, for this request only.
    if (CSysCompany* company = GetCompany()) {
        company->Set("cmp_s_neg_stock", 1L);
        company->Set("cmp_s_neg_orders", 1L);
        ResetStockSwitches();
    }
    m_bHasCurrencyColumn = Uses(definitions, "dhd_cur");
    if (!m_bTestRun)
        m_bReportRows = false;
    m_nImported = m_nRejectedItems = m_nRejectedContent = m_nRepeated = 0;
    // Rows left from an earlier run would otherwise become part of the first document of this one.
    m_ItemRows.clear();
    const std::string dateFormat = GetStr("imp_fmt_dt"), decimalMark = GetStr("imp_fmt_dec");
    for (CKelmTable* table : {static_cast<CKelmTable*>(&m_Lines), static_cast<CKelmTable*>(&m_Article),
                              static_cast<CKelmTable*>(&m_Warehouse), static_cast<CKelmTable*>(this)})
        table->SetImportFormat(dateFormat.c_str(), decimalMark.c_str());
    VarSetN("HasVATInput", Uses(definitions, "dit_tax") ? 1 : 0);
    // The stamp of the run's documents: the session and the answer's action number.
    unsigned long action = Session.GetCurrentActionID();
    if (action == 0)
        action = Session.AllocateActionID();
    // Computed in long long because the product can exceed 32 bits. Session 1234 with action 7
    // gives 1234 + 700000 = 701234; from action 21475 on, the product alone passes 2147483647 and
    // the stamp is capped there.
    const long long stamp = static_cast<long long>(CQuorinSession::InspectSID()) + 100000LL * static_cast<long long>(action);
    m_nStamp = static_cast<long>(std::min<long long>(stamp, INT_MAX));   // the column's limit
    cgiouts("<div class=\"LEFT\"><br /><br /><br /><br /><br /><br /><br /><br />");
    // The result is held until the closing tag is written, so the page's markup stays balanced
    // when the run fails.
    const bool ran = CLoadEntities::ImportData(definitions, separator);
    cgiouts("</div>\n");
    return ran;
}

// Rows arrive one at a time and a document is closed only when the first row of the next one
// appears. If that closing fails, the current row is not added. The last document has no following
// row and is left to ProcessFinish.
bool CLoadDocs::ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values)
{
    if (values.empty() || definitions.empty())
        return false;
    bool newItem = NewEntityRow(true, values);
    if (NewEntityRow(false, values)) {
        if (!m_ItemRows.empty())
            ObjectKeepLastRec();   // this row's line opens the next document
        if (!CloseCurrentDocument(definitions))
            return false;
        // The first row of a document always opens an item, even if its item values equal those of
        // the row before.
        newItem = true;
    }
    AddToCurrentDocument(newItem, values);
    return true;
}

void CLoadDocs::AddToCurrentDocument(bool newItem, StringArray& values)
{
    if (newItem || m_ItemRows.empty()) {
        m_ItemRows.push_back(values);
        return;
    }
    StringArray& last = m_ItemRows.back();
    // Continues the last item: cells that differ are joined with a slash, equal ones stay single.
    // {"5", "Red"} followed by {"5", "Blue"} becomes {"5", "Red/Blue"}. Only the columns both rows
    // have are visited, and the countdown ends correctly at zero with an unsigned index.
    for (size_t i = std::min(last.size(), values.size()); i-- > 0;)
        if (values[i] != last[i])
            last[i] += "/" + values[i];
}

bool CLoadDocs::ProcessFinish(std::vector<ImportColDefsStruct>& definitions)
{
    // Closes the document still being collected, before the counters are read below. A failure
    // does not stop the report; it is only returned at the end.
    const bool closed = CloseCurrentDocument(definitions);
    if (m_DocReport.TableBegan())
        m_DocReport.TableEnd();
    cgiouts("<div class=\"imp1\">");
    cgiReport("_sRows_processed", FmtLong(static_cast<unsigned long>(m_nRowsProcessed)));
    // Each outcome has its own counter, so the total is their sum: 10 imported, 2 and 1 rejected
    // and 3 repeated make 16 examined.
    const long examined = m_nImported + m_nRejectedItems + m_nRejectedContent + m_nRepeated;
    cgiReport("_sDocuments_examined", FmtLong(static_cast<unsigned long>(examined)));
    // A test run shows only the rows and documents examined and writes no log entry.
    if (!m_bTestRun) {
        const std::string info = strfmt("%s: %ld %s %s", m_Series.ser_id, m_nImported, m_Head.Title(), Text("_simported"));
        LogAction(modeImport, "_sDocuments_imported", GetDocumentName(m_Series.ser_id), 0, info.c_str(), nullptr);
        cgiReport("_sNew_Documents", FmtLong(static_cast<unsigned long>(m_nImported)));
        const std::pair<const char*, long> counts[] = {{"_sDocuments_repeated", m_nRepeated},
                                                       {"_sDocuments_rejected_for_items", m_nRejectedItems},
                                                       {"_sDocuments_rejected_for_content", m_nRejectedContent},
                                                       {"_sCustomers_updated", m_nUpdatedEntities},
                                                       {"_sNew_Customers", m_nNewEntities}};
        // Zero counts are left out here, while the number of new documents above is shown even
        // when it is zero.
        for (const auto& [label, count] : counts)
            if (count != 0)
                cgiReport(label, FmtLong(static_cast<unsigned long>(count)));
    }
    if (DiagnosticsMode() != 0)
        cgiReport("_sLocal_File", GetStr("imp_tmpfile"));
    // A file of only line ends holds no failed rows.
    dataimport_input::FailedRowsLink(ObjectDumpFileName(), 2);
    cgiouts("</div>\n");
    return closed;
}
