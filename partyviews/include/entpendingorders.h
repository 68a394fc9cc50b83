#pragma once
// What is still pending, entity by entity, on orders (code 233) or consignments (code 236), from the
// stock movements (stk_mov) of a period by kmv_dt_inv: one row per open line with the ordered and the
// pending quantity, the price and the pending value, a total per entity and a grand total. A page
// only (no download). Used by the customers, suppliers and sales representatives modules and by the
// projects module.
//
// Orders take the movements of type P (customers) or C (suppliers); their quantity is what remains to
// be served. Consignments take type Q (customers) or B (suppliers); the pending part is the line's
// quantity less what its document line has served or taken back (dit_s_qty), nothing once the
// consignment document is settled (dhd_s_stt beginning with '1'). A line pending 0 is not listed.
// Projects, representatives and departments read the customer movements carrying them (kmv_prj,
// kmv_srep, kmv_pos). Document tables are named only from the system's document letters.

#include "entmovesreport.h"

#include "articles.h"
#include "stockmoves.h"

#include "datetime.h"
#include "decimal.h"
#include "htmltable.h"
#include "mydb.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace entmoves {
class CPartyMoves;
}

class CEntPendingOrdersReport : public CEntMovesReport {
public:
    explicit CEntPendingOrdersReport(unsigned code);
    ~CEntPendingOrdersReport() override;

    void SetConsignments(bool on) { m_bConsignments = on; }

    // Whether the current row of the movements is a pending line of the report; fills the movement
    // record and puts the pending quantity into its kmv_qty.
    bool AcceptMove();

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // The parties the report walks: the entity list's rows here (the projects module walks its
    // projects), the current one's record number, and its code and name (with the phones of an
    // entity) for its heading, escaped, the name in bold outside summary mode.
    virtual bool NextParty() { return CEntBrowser::CursorFetch(false); }
    virtual long PartyRecord() { return m_EntFile.GetInt("rfi"); }
    virtual std::string PartyCode();
    virtual std::string PartyName(const char* bold, const char* unbold);

    void OnBlockRead(const std::vector<long>& rows) override;

private:
    void PageHead();
    void EntityHead();
    void MoveRow(const CDecimal& value);
    // The party's movements: from its block's statement when that holds it, else from its own;
    // each with its article and, of the party's document letter, its document line.
    bool OpenMoves(long party);
    bool FetchMove();
    void CloseMoves();
    CStockMove& CurrentMoves();
    char LineLetter() const;

    uint32_t m_nRepCode;
    CMyDB m_dbLines;
    CMyDB m_dbMoves;
    unsigned char m_bConsignments = 0;
    unsigned char m_bMoveOut = 0;
    unsigned char m_bEntityStart = 0;
    int32_t m_nEntityMoves = 0;
    uint32_t m_bEntityTotal = 0;
    kmv_stru m_Move{};
    CStockMove m_Moves;
    CDecimal m_GrandTotal;
    CDecimal m_EntityTotal;
    std::unique_ptr<entmoves::CPartyMoves> m_pMoves;   // over m_Moves, or the list's block
};
