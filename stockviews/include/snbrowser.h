#pragma once
// The serial-number screens.
//
//   CSNBrowser, CSNSearchForm  the serial-number module's list (state prefix "NBrw", profile section "SN")
//                              with the movement history of each number, and its search form
//   CSNSearch                  the pop-up picker "wSN" of the serial numbers a document line may take
//
// Request and session values read here:
//   picker       ksn_kit, snrmin, snrmax, nSNLocation, nOrgDHD, nOrgDIT (numbers), nSNMovFlag, nOrgDty
//                (single letters): from the request when sent, kept in the session, else the session's
//   "sn_rowmax"  hidden field of the picker: the index of its last row; row i has the check box "sn_i"
//                whose value is the serial number, and the client function oc_selsn(id) toggles it
// The picker answers through sel_sn (www/includes/selectitem.js): its buttons fill the opener's empty
// inputs dsn_<snrmin> .. dsn_<snrmax> with the chosen numbers; its article link fills the opener's
// inputs ksn_kit and kit_id.

#include "doc_lib.h"

#include "forms.h"
#include "listing.h"
#include "options.h"
#include "serialnumbers.h"
#include "stockmoves.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// ---- Serial and batch numbers -----------------------------------------------------------------------------------
// The search form of CSNBrowser: "_lSearch_for", "_aSearch", "_lSearch_in", "_lLines_per_page".
class CSNSearchForm : public CQuorinFormDriver {
public:
    CSNSearchForm();
    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;
    const char* GetClassTable() override { return "FmSrch"; }
    const char* GetClassCellTitle() override { return "FmLbl"; }
    const char* GetClassCellData() override { return "FmSrch"; }
    const char* GetClassCellBlank() override { return "FmSrch"; }
    const char* GetClassCellLast() override { return "FmSrch"; }

    char m_sSearchFor[80 + 1] = {};
    COptions m_SearchIn;
    CRowsPerPageOptions m_RowsPerPage;

private:
    FLD_STRU m_Cells[4];
};

class CSNBrowser : public CKELMBrowser {
public:
    CSNBrowser();
    ~CSNBrowser() override;

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType mode) override;
    // lrTitle the table "ksn" and its titles, lrData ListItem, lrEnd the close. Answers 1.
    unsigned ListRow(unsigned code) override;
    void PrepareReport() override;
    virtual bool Manager();
    // One number, one row per movement (one row with empty document cells without movements).
    virtual void ListItem();

    void setBatchNumbers(bool batch) { m_bBatchNumbers = batch; }
    bool isBatchNumbers() const { return m_bBatchNumbers; }

protected:
    // The condition of the list (state 102 a search, else "ksnsrch1" with "ksnrfi"); "" means no list.
    std::string SearchCondition();
    bool OpenList(const std::string& query);
    bool FetchRow();

    // A movement with what its row shows of its document's header and of its party, read with it.
    struct NumberMove {
        ksm_stru move{};
        bool head = false;                            // the header was found: its date, kind, number
        std::string date, typcod, number;
        long headId = 0;
        bool party = false;                           // the party was found: ent_id and ent_name, or
        std::string family, code, name;               // the article's kit_fam, kit_id and kit_descr
    };
    // One movement's cells (null: a number without movements): its document and its party.
    void MovementRow(const NumberMove* row);

    // The rows of a page are read a block ahead of those drawn (CursorFetch), and the block's
    // movements with their documents and parties in one statement (ReadMoves), rather than a few
    // statements a number and a few more a movement.
    struct NumberRow {
        unsigned long sn = 0, location = 0, article = 0;
        std::string id, articleId, status0, status1, descr, descr2;
    };
    // The movements of the numbers `ids` ("1,2") into m_moves; false when they could not be read.
    bool ReadMoves(const std::string& ids);
    unsigned BlockRows();
    std::deque<NumberRow> m_ahead;
    std::map<unsigned long, std::vector<NumberMove>> m_moves;
    std::set<unsigned long> m_movesRead;              // the numbers whose movements m_moves holds
    std::string m_sDescr, m_sDescr2;                  // the fetched row's article descriptions
    std::map<char, std::unique_ptr<CEntityFile>> m_parties;   // by letter: their titles

    CHtml m_Html;
    // Each table reads on a connection of its own, so the list query stays open while rows load.
    CMyDB m_dbSN, m_dbMove, m_dbArticle, m_dbList;
    CStockItem m_Article, m_MoveArticle;
    CStockSN m_SN;
    CStockSNMove m_Move;
    // The fetched row.
    unsigned long m_nSN = 0;
    std::string m_sId, m_sArticleId, m_sStatus0, m_sStatus1;
    unsigned long m_nLocation = 0, m_nArticle = 0;
    unsigned m_nFetched = 0;
    unsigned long m_nLastDrawn = 0;
    bool m_bBatchNumbers = false;
    bool m_bListOpen = false;
};

class CSNSearch : public CSNBrowser {
public:
    CSNSearch();

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;
    // A check box "sn_<row>" (its value the number, toggled by oc_selsn), the number, its status and
    // its warehouse or document.
    void ListItem() override;
    // The picker: the rows, "sn_rowmax" and oc_selsn; true. Nothing to list: the pop-up closes; false.
    bool SelectItem();
    virtual void ItemLinkBegin(CStockItem& article);
    virtual void ItemLinkEnd();

protected:
    bool Qualifies();
    // What the fetched row shows of where the number is (its warehouse's code, else its document's
    // series and number) and whether another document moved it, read with the list's row so that no
    // row reads them alone.
    void ReadWhere();

    bool m_bAtWarehouse = false, m_bInDocument = false, m_bMovedElsewhere = false;
    std::string m_sWarehouse, m_sSeries, m_sNumber;   // kwh_id; dhd_ser and dhd_sqno, as stored
    int m_nMode = 0;              // 0 every number of the article; 1, 2 the numbers the origin line moved
    char m_cMoveKind = 0;
    unsigned long m_nWarehouse = 0;
    unsigned long m_nOrgDoc = 0, m_nOrgLine = 0;
    char m_cOrgKind = 0;
    unsigned m_nRow = 0;          // the index the next row takes
};
