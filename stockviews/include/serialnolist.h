#pragma once
// The serial or batch numbers of one article (stk_sn), the article record screen's traceability tab.
//
// The article's kit_s_sn decides the kind: '1' and '3' serial numbers, '2' batch numbers; any other
// value shows nothing. The list is read-only (no adding, importing, deleting, modifying or worksheet
// download) and filtered by the CSerialNoFilterForm above it: a period on ksn_dt, a status and a
// warehouse, kept in the user profile ("_lFrom", "_lTo", "sDisplay", "_aWarehouse").
//
// Status filter "sDisplay" and the stored statuses (ksn_s_1) it keeps:
//   "*" all   "1" on hand: '0'   "5" sold: '1' and '8'   "2" customer RMA: '2'   "3" supplier RMA: '3'
//   "4" production: '9'
// Rows in any other status ('-', '4' to '7', 'N') are always listed. A posted status outside these
// keys counts as "*".

#include "prodanalytics.h"

#include "serialnumbers.h"

#include "mydb.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

// ---- CSerialNoFilterForm: period, status and warehouse ---------------------------------------------------------
class CSerialNoFilterForm : public CAnalysisForm {
public:
    // `status` receives the "sDisplay" choice, `warehouse` the "_aWarehouse" one.
    CSerialNoFilterForm(CMyDateTime& from, CMyDateTime& to, std::string& status, std::string& warehouse);

protected:
    void DrawDisplayCell(unsigned row, unsigned col, unsigned flags) override;   // "sDisplay", warehouses

private:
    COptions m_Statuses;
};

// ---- CSerialNoList -------------------------------------------------------------------------------------------------
class CSerialNoList : public CStockSN {
public:
    CSerialNoList(bool batch, uint32_t article);

    const char* Title() override { return m_bBatch ? "_sBatch_Numbers" : "_sSerial_Numbers"; }
    const char* TitleSingular() override { return m_bBatch ? "_sBatch_Number" : "_sSerial_Number"; }
    // ksn_dhd: the row's document as "series-number" (empty without one); ksn_s_1: the statuses.
    bool OnAddOptions(const char* name, COptions& options) override;
    // Draws the filter form and applies its period and warehouse; ordered by ksn_id.
    bool OnRSOpen() override;
    // Skips (2) a row whose status the status filter leaves out.
    unsigned OnRSFetch(bool fetched) override;
    // The framework's list, of this article's numbers only.
    void List() override;
    // ksn_dhd as a link opening the document in the pop-up.
    bool OnListRowDrawFieldData(CCol* column) override;

private:
    bool m_bBatch;
    uint32_t m_nArticle;
    char m_cStatus = 0;
    CMyDB m_dbDocs;                                   // the documents' numbers
    // The numbers of the documents the listed rows name, read with the list's first row that shows
    // one rather than one statement a row.
    bool ReadDocumentLabels();
    std::string m_sListed;                            // the listed rows' condition; "" outside the list
    bool m_bLabelsRead = false;
    std::map<std::pair<char, long>, std::string> m_DocumentLabels;   // (letter, header): "series-number"
    bool m_bWarehousesRead = false;
    COptions m_Warehouses;                            // the rows' warehouse choices
};
