#pragma once
// The returns list of the customer-service area ('R'): return authorizations (kind 'A', type code
// "Ac") and what is decided for each, the outcome dhd_f_go:
//   '0' or empty  "_sUnchecked"     '1' "_sReplace"   '2' "_sRepair"   '3' "_sCredit"
//   '9'           "_sReject"        'R' "_sRepaired"  'S' "_sRejected"
// It hosts the record screen as the document list does (docbrowser.h: Manager, the list states
// 101, 102, 201, 502 under "DBrw"), and draws its own home page: one short list of the pending
// returns per outcome '0', '1', '2', '3' and '9' (state 101 with the show-recent flag; rows due
// within 10 days are red; the replace list's Select starts a replacement document, kind 'H', with
// the return as its origin), the document search form, and the table screens of the returns' texts
// (CRMAComments), the services and the warehouses.
//
// The search (state 102) reads the profile defaults of the document search form: series, status
// (two letters, a third one is the outcome), number, reference, customer reference, serial number
// and customer. A serial number lists the returns of the documents that moved it to or from a
// customer; a serial without such a move, or one that does not exist, lists nothing. The customer is
// found by its id, else by a name pattern; none found lists nothing. Every typed text reaches SQL
// escaped; texts of the database reach the page escaped.

#include "docbrowser.h"

#include "addresses.h"
#include "docitems.h"
#include "serialnumbers.h"

#include "mydb.h"

#include <map>
#include <string>

// The texts printed on returns: the comments of the series 9999, which no other series shows.
class CRMAComments : public CDocComment {
public:
    explicit CRMAComments(CKelmModule* module);

    bool OnRSOpen() override;   // only the series 9999
    bool OnRowAdd() override;   // the base defaults, then dcm_ser 9999
};

class CRMABrowser : public CDocBrowser {
public:
    CRMABrowser();
    ~CRMABrowser() override;

    // The outcome a home-page list shows ('0' also lists the returns without outcome).
    void SetChooseMode(char chooseMode) { m_chooseMode = chooseMode; }
    // The rows of all the home-page lists, read by one query over the pending returns (newest
    // first, as many of each outcome as a list shows); the lists then read only those rows. False
    // when the query failed: each list then asks for its own rows.
    bool ReadHomeRows();
    // Readies this browser for the next home-page list: its outcome, and no series of the last list.
    void StartHomeList(char outcome);

    bool Manager() override;               // always true
    void RenderDocumentsMenu() override;   // the lists of the states 101 and 102, else the home page
    void PrepareReport() override;
    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;

    // The caption key of an outcome ("_sUnchecked" for '0' and for none).
    static const char* OutcomeCaption(char outcome);

private:
    // The part of the condition a serial number gives: its customer moves' documents. False when
    // the number does not exist or has no customer move: nothing is listed then.
    bool SerialCondition(const std::string& serial, std::string& part);
    // The customer criterion: its id, else the first customer whose name matches. False for none.
    bool CustomerCondition(const std::string& text, std::string& part);
    // m_entRec of the row: the customer record, else the document's one-off data. True for a record.
    bool LoadRowCustomer();
    bool DueSoon() const;
    void HomeRow(unsigned code);
    void SearchRow(unsigned code);
    void RenderReturnsHome();

    char m_chooseMode = 'A';
    bool m_bHomeRowsRead = false;
    std::map<char, std::string> m_homeRows;   // outcome -> its rows' numbers, comma-separated
    CMyDB m_dbSerials;
    CMyDB m_dbMoves;
    CMyDB m_dbAddress;
    CStockSN m_serials;
    CStockSNMove m_serialMoves;
    CEntityAddr m_shipAddress;
    std::string m_serialNo;
    char m_cOutcome = 0;
    bool m_bTableOpen = false;
    bool m_bSecondRow = false;
};
