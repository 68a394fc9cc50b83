#pragma once
// The sales listings of the entity modules over the stock movements (stk_mov) of a period, by
// kmv_dt_inv:
//
//   CEntSalesListing         codes 33 (sales or purchases: price and discount) and 53 (margins: net
//                            price, unit cost, margin %) of customers and suppliers; one block per
//                            entity with movements, then, when no criterion narrowed the entities,
//                            the movements without entity ("_sOthers")
//   CEntSalesListingExport   the same as a ";" download: a head line, one line per movement (per
//                            entity in summary), a total line with the amount in the amount column
//   CSalesRepSalesListing    codes 33 and 53 of sales representatives: each one's customer movements
//                            with his commission (ent_dsc %) and his chief's (the chief's ent_dsc);
//                            a total commission is paid only when his sales reach his ent_crdlim
//                            (the chief's against the chief's own); page and download, the download
//                            without totals and without that rule
//
// A movement counts when its series belongs to the entity letter's sales series (when a set is
// defined); a delivery not yet invoiced (kmv_chk 0; kinds B, N, R, T, and A for representatives)
// only with "usr_DlvyOnSales"; an order (kind O) only with "OrdersOnSales"; types S and Q count +1
// and D -1, for suppliers F and B +1 and R -1. The lists take every entity on one page: an entity's
// lines are not rows of the entity list.

#include "entmovesreport.h"

#include "salesseries.h"

#include "articles.h"
#include "entities.h"
#include "stockmoves.h"

#include "datetime.h"
#include "decimal.h"
#include "htmltable.h"
#include "mydb.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace entmoves {
class CPartyMoves;
}

class CEntSalesListing : public CEntMovesReport {
public:
    explicit CEntSalesListing(unsigned code);
    ~CEntSalesListing() override;

    void SetMargin(bool on) { m_bMargin = on; }

    // The counted movements of the entity of the current row (record number 0: those without
    // entity); unless `countOnly`, its block is written.
    unsigned ListEntityMoves(bool countOnly);

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // The current entity's movements: from the statement of its block when that holds it, else
    // from a statement of its own (and the movements without entity). CursorFetch finds the first
    // that counts and holds it; the entity's block or listing starts from it.
    void OnBlockRead(const std::vector<long>& rows) override;
    bool OpenMoves();
    void CloseMoves();
    // The next movement that counts, into `move`, with its sign and its description.
    bool NextCounted(kmv_stru& move, int& sign, std::string& description);
    // As NextCounted, the held movement first.
    bool NextListed(kmv_stru& move, int& sign, std::string& description);
    void PageHead();
    void EntityHead();

    uint32_t m_nRepCode;
    CMyDB m_dbMoves;
    unsigned char m_bMargin = 0;
    unsigned char m_bOthersDone = 0;
    CStockMove m_Moves;
    CDecimal m_GrandTotal;
    CDecimal m_EntityTotal;
    unsigned char m_bDeliveriesAsSales = 0;
    unsigned char m_bOrdersAsSales = 0;
    CSalesSeries m_SalesSeries;
    std::unique_ptr<entmoves::CPartyMoves> m_pMoves;   // over m_Moves, or the list's block
    bool m_bHeld = false;
    kmv_stru m_HeldMove{};
    int m_nHeldSign = 0;
    std::string m_sHeldDescription;
};

class CEntSalesListingExport : public CEntSalesListing {
public:
    explicit CEntSalesListingExport(unsigned code);
    ~CEntSalesListingExport() override;

    unsigned ListRow(unsigned code) override;

private:
    void HeadLine();
    // The entity's first contact into m_Contact (cleared when none).
    void LoadContact();
    void ContactFields();
    CMyDB m_dbContact;
    CEntityContact m_Contact;
};

class CSalesRepSalesListing : public CEntMovesReport {
public:
    explicit CSalesRepSalesListing(unsigned code);
    ~CSalesRepSalesListing() override;

    void SetMargin(bool on) { m_bMargin = on; }

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // The block's representatives: whether each has customer movements, his chief's row, and the
    // movements of the period with their customers and articles, a statement each.
    void OnBlockRead(const std::vector<long>& rows) override;

private:
    struct ChiefRow {
        bool hasMoves = false;
        bool hasChief = false;
        std::string id, rate, minimum;   // the chief's ent_id, ent_dsc and ent_crdlim as stored
    };
    bool HasMoves(long rep);
    bool OpenMoves(long rep);
    bool FetchMove(long rep, kmv_stru& move);
    void CloseMoves();
    void LoadCustomer(const kmv_stru& move);
    void LoadChief();
    void PageHead();
    void DownloadHead();
    void RepHead();
    void MoveRow(const kmv_stru& move, const CDecimal& amount, const CDecimal& commission, const CDecimal& chief);
    void DownloadLine(const kmv_stru& move, const CDecimal& amount, const CDecimal& commission,
                      const CDecimal& chief);
    void RepTotals();

    CMyDB m_dbChief;
    CEntityFile m_ChiefFile;
    unsigned char m_bHasChief = 0;
    uint32_t m_nRepCode;
    CMyDB m_dbExists;
    CMyDB m_dbMoves;
    unsigned char m_bMargin = 0;
    CStockMove m_Moves;
    CDecimal m_TotSales;
    CDecimal m_TotCommission;
    CDecimal m_TotChief;
    CDecimal m_RepSales;
    CDecimal m_RepCommission;
    CDecimal m_RepChief;
    unsigned char m_bDeliveriesAsSales = 0;
    unsigned char m_bOrdersAsSales = 0;
    CSalesSeries m_SalesSeries;
    CDecimal m_Rate;
    CDecimal m_ChiefRate;
    CMyDB m_dbCustomer;
    CEntityFile m_Customer;
    CMyDB m_dbArticles;
    CStockItem m_Articles;
    std::unique_ptr<entmoves::CPartyMoves> m_pMoves;   // over m_Moves, or the list's block
    std::map<long, ChiefRow> m_BlockReps;
    bool m_bFamiliesRead = false;
};
