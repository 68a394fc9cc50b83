// The movement rules the entity sales, commission and pending reports share.
#include "entmoves.h"

#include "numfmt.h"

#include "params.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "dbcolumns.h"
#include "kstring.h"
#include "resources.h"

#include <cstdlib>
#include <cstring>

namespace entmoves {

// Builds SQL text, for example "kmv_ent=12 AND kmv_ety='c' AND kmv_srep=5" for customer 12 and
// representative 5. Projects, representatives and departments ignore salesRep. CBlockMoves::Open
// searches the result for the column followed by "=0", so the spelling of these conditions matters
// there too.
std::string EntityCondition(char kind, long record, long salesRep, const CMyDateTime& from, const CMyDateTime& to)
{
    std::string where;
    switch (kind) {
    case 'p':
        where = strfmt("kmv_prj=%ld AND kmv_ety='c'", record);
        break;
    case 'r':
        where = strfmt("kmv_srep=%ld AND kmv_ety='c'", record);
        break;
    case 'u':
        where = strfmt("kmv_pos=%ld AND kmv_ety='c'", record);
        break;
    default:
        if (salesRep != 0)
            where = strfmt("kmv_ent=%ld AND kmv_ety='c' AND kmv_srep=%ld", record, salesRep);
        else if (IsEntityLetter(kind))
            where = strfmt("kmv_ent=%ld AND kmv_ety='%c'", record, kind);
        else
            where = "0=1";   // a kind without movements of its own
        break;
    }
    // The period is appended to whichever condition was chosen, so each kind is limited by the
    // invoice date in the same way.
    SQLFilterDates(where, "kmv_dt_inv", from, to, false);
    return where;
}

// A value other than 0 switches a rule on. deliveryKinds is not a parameter and keeps what it
// held.
void SalesRules::Read()
{
    deliveriesAsSales = CParams::Restore("usr_DlvyOnSales") != 0;
    ordersAsSales = CParams::Restore("OrdersOnSales") != 0;
}

// The exclusions come first, and only a movement that passes them gets its sign from its type.
// With deliveriesAsSales off, a movement of document kind 'N' with kmv_chk "0" gives 0 whatever
// its type.
int SalesRules::Sign(const kmv_stru& move, char letter, CSalesSeries& series) const
{
    // With no series defined, this test lets each movement through.
    if (series.IsDefined() && !series.Belongs(move.kmv_ser))
        return 0;
    const char kind = move.kmv_doctype[0];
    const bool invoiced = move.kmv_chk[0] != '\0' && move.kmv_chk[0] != '0';
    // The test for '\0' is needed because strchr also finds the terminating null, so a movement
    // without a document kind would otherwise count as a delivery.
    if (kind != '\0' && std::strchr(deliveryKinds, kind) && !deliveriesAsSales && !invoiced)
        return 0;
    if (kind == 'O' && !ordersAsSales)
        return 0;
    const char type = move.kmv_type[0];
    // Suppliers have their own types: 'F' and 'B' add and 'R' subtracts. For the other letters 'S'
    // and 'Q' add and 'D' subtracts.
    if (letter == 's') {
        if (type == 'F' || type == 'B')
            return 1;
        return type == 'R' ? -1 : 0;
    }
    if (type == 'S' || type == 'Q')
        return 1;
    return type == 'D' ? -1 : 0;
}

// The discount is a percentage: a price of 200 less 25 gives 200 x 75 / 100 = 150.
CDecimal NetPrice(const kmv_stru& move) { return move.kmv_up * (CDecimal(100) - move.kmv_dsc) / CDecimal(100); }

// Three pieces at 200 less 25 percent amount to 450. With a unit cost of 100 their margin is 3 x
// (150 - 100) = 150. The caller applies the sign from SalesRules::Sign.
CDecimal LineAmount(const kmv_stru& move, bool margin)
{
    return margin ? move.kmv_qty * (NetPrice(move) - move.kmv_uc) : move.kmv_qty * NetPrice(move);
}

// A price of 200 and a cost of 150 give 25. The zero price is handled first because it is the
// divisor.
std::string MarginPercent(const kmv_stru& move)
{
    if (move.kmv_up.IsZero())
        return "~";
    return fmtnum_Money(0, 0, (CDecimal(1) - move.kmv_uc / move.kmv_up) * CDecimal(100));
}

// The order of the expressions is a contract with JoinedDescription, which reads them by place: 0
// to 2 are record number and two descriptions, 3 to 5 the code, family and subfamily when asked
// for.
void ArticleCompanions(bool codes, std::vector<std::string>& expressions, std::string& join)
{
    // The article's columns renamed in a derived table: stk_item shares column names (rfi, ...) with
    // stk_mov, whose statement names its own unqualified. The filter is the article table's own.
    for (const char* column : {"art_rfi", "art_descr", "art_descr2"})
        expressions.push_back(std::string("mov_art.") + column);
    std::string columns = "rfi AS art_rfi, kit_descr AS art_descr, kit_descr2 AS art_descr2";
    if (codes) {
        for (const char* column : {"kit_id", "kit_fam", "kit_subfam"}) {
            // Skipping four characters drops "kit_", so kit_fam becomes art_fam both here and in
            // the derived table.
            expressions.push_back(std::string("mov_art.art_") + (column + 4));
            columns += std::string(", ") + column + " AS art_" + (column + 4);
        }
    }
    // A left join, so a movement without an article is still read, with empty companions.
    join += " LEFT JOIN (SELECT " + columns +
            " FROM stk_item WHERE kit_type='R') mov_art ON mov_art.art_rfi=stk_mov.kmv_kit AND "
            "stk_mov.kmv_dit_type='P'";
}

// The letter becomes part of the table names, for example doc_c_dit, so it is checked before any
// text is built. After ArticleCompanions these five start at place 3, or at 6 with codes.
void DocLineCompanions(char letter, std::vector<std::string>& expressions, std::string& join)
{
    if (!IsDocumentLetter(letter))
        return;
    for (const char* column : {"line_rfi", "line_qty", "line_served", "line_head", "line_state"})
        expressions.push_back(std::string("mov_line.") + column);
    // Both joins are left joins: a line whose document is missing still gives its quantities. The
    // letter is tested in the join condition, not in the WHERE, so movements of other letters stay
    // in the result.
    join += strfmt(" LEFT JOIN (SELECT l.rfi AS line_rfi, l.dit_qty AS line_qty, l.dit_s_qty AS line_served, "
                   "h.rfi AS line_head, h.dhd_s_stt AS line_state FROM doc_%c_dit l LEFT JOIN doc_%c_dhd h ON "
                   "h.rfi=l.dit_dhd) mov_line ON stk_mov.kmv_ety='%c' AND mov_line.line_rfi=stk_mov.kmv_dit",
                   letter, letter, letter);
}

// `moves` must still stand on the row `move` was read from, since the companions come from there.
// An article counts as found when the line names one of type 'P' and the join returned its record
// number.
std::string JoinedDescription(const kmv_stru& move, CStockMove& moves, CStockItem* articles)
{
    const bool found = move.kmv_kit != 0 && move.kmv_dit_type[0] == 'P' && *moves.CompanionValue(0) != '\0';
    if (articles) {
        // Cleared even when nothing was found, so that the article of the line before does not
        // show on this one.
        articles->RowClear();
        if (found) {
            // Places 3 to 5 hold these values only if the statement was declared with `codes`,
            // which a caller passing `articles` has to ensure.
            size_t index = 3;
            for (const char* column : {"kit_id", "kit_fam", "kit_subfam"})
                if (CCol* col = articles->GetCol(column))
                    col->ConvertColumnValue(moves.CompanionValue(index++));
        }
    }
    if (!found)
        return move.kmv_kit_descr;
    return std::string(moves.CompanionValue(1)) + " " + moves.CompanionValue(2);
}

namespace {

// The statement of `moves` over `where`, each movement with its article and then the caller's
// companions: what a block and a party's own reading share.
bool DeclareMoves(CStockMove& moves, const std::string& where, const std::string& order, bool codes,
                  const std::vector<std::string>& expressions, const std::string& join)
{
    if (!moves.RSDeclare(__FILE__, __LINE__))
        return false;
    moves.SetWhereClause(where.c_str());
    moves.SetOrderBy(order.c_str());
    std::vector<std::string> companions;
    std::string joins;
    ArticleCompanions(codes, companions, joins);
    // The caller's companions follow the article's, which keeps the article's places the same for
    // each report.
    companions.insert(companions.end(), expressions.begin(), expressions.end());
    moves.AddCompanionColumns(companions, joins + join);
    return true;
}

// A party's movements in the order of its own reading.
constexpr const char* kPartyOrder = "kmv_dt_inv, kmv_pri, stk_mov.rfi";

}  // namespace

// The table reads over the block's own connection. m_db is declared before m_moves, so it is
// constructed earlier and destroyed later than the table using it.
CBlockMoves::CBlockMoves() { m_moves.SetDatabase(m_db); }

CBlockMoves::~CBlockMoves() { Close(); }

bool CBlockMoves::Open(char kind, const std::vector<long>& parties, long salesRep, const CMyDateTime& from,
                       const CMyDateTime& to, bool codes, const std::vector<std::string>& expressions,
                       const std::string& join)
{
    Close();
    if (parties.empty())
        return false;
    std::string ids;
    for (long party : parties) {
        // emplace refuses a party already present, so duplicates are listed once. Parties 7, 3, 7
        // give 7 rank 0 and 3 rank 1, and only these two go into the SQL list.
        if (m_order.emplace(party, m_order.size()).second)
            AppendToList(ids, party);
    }
    m_kind = kind;
    // EntityCondition of one party, its party column compared with the block's.
    std::string where = EntityCondition(kind, 0, salesRep, from, to);
    const std::string column = kind == 'p' ? "kmv_prj" : kind == 'r' ? "kmv_srep" : kind == 'u' ? "kmv_pos" : "kmv_ent";
    const std::string one = column + "=0";
    const size_t at = where.find(one);
    // The condition was built for party 0, so "kmv_ent=0" is replaced by "kmv_ent IN (...)" with
    // the block's ids. A kind without movements has no such text, and Open then returns false.
    if (at != std::string::npos)
        where.replace(at, one.size(), column + " IN (" + ids + ")");
    // FIELD gives the position of the party in the list, so the rows arrive in the ranks of
    // m_order. Next relies on this to tell an earlier party from a later one.
    const std::string order = "FIELD(" + column + ", " + ids + "), " + kPartyOrder;
    if (at == std::string::npos || !DeclareMoves(m_moves, where, order, codes, expressions, join)) {
        m_order.clear();
        return false;
    }
    m_open = m_moves.RSOpen();
    // With m_order empty and nothing open, Holds answers false and the caller reads each party by
    // itself.
    if (!m_open)
        m_order.clear();
    return m_open;
}

void CBlockMoves::Close()
{
    if (m_open)
        m_moves.RSClose();
    // A row still pending belongs to the closed statement and must not be handed out after the
    // next Open.
    m_open = m_pending = false;
    m_order.clear();
}

// Has to name the same field for each kind as the column Open filters and sorts by.
long CBlockMoves::PartyOf(const kmv_stru& move) const
{
    switch (m_kind) {
    case 'p':
        return move.kmv_prj;
    case 'r':
        return move.kmv_srep;
    case 'u':
        return move.kmv_pos;
    default:
        return move.kmv_ent;
    }
}

// Reads forward only. With block 7, 3, asking for 7 returns its rows until one of 3 arrives; that
// row is kept and is the first answer when 3 is asked for. Asking for 3 first drops the rows of 7.
bool CBlockMoves::Next(long party, kmv_stru& move)
{
    const auto wanted = m_order.find(party);
    if (!m_open || wanted == m_order.end())
        return false;
    for (;;) {
        if (!m_pending) {
            if (!m_moves.RSFetch())
                return false;
            m_moves.GetData(m_row);
            m_pending = true;
        }
        const auto of = m_order.find(PartyOf(m_row));
        if (of != m_order.end() && of->second > wanted->second)
            return false;   // a later party's: kept for it
        // The row is used up here, whether it is handed out or belongs to a party already passed
        // over.
        m_pending = false;
        if (of != m_order.end() && of->second == wanted->second) {
            move = m_row;
            return true;
        }
    }
}

// Sets where Next and Current read from until the following party is taken.
bool CPartyMoves::TakeFromBlock(long party)
{
    Close();
    m_fromBlock = party != 0 && m_block.Holds(party);
    return m_fromBlock;
}

bool CPartyMoves::OpenOwn(char kind, long party, long salesRep, const CMyDateTime& from, const CMyDateTime& to,
                          bool codes, const std::vector<std::string>& expressions, const std::string& join)
{
    Close();
    m_fromBlock = false;
    const std::string where = EntityCondition(kind, party, salesRep, from, to);
    m_ownOpen = DeclareMoves(m_own, where, kPartyOrder, codes, expressions, join) && m_own.RSOpen();
    return m_ownOpen;
}

// The report's own statement covers a single party, fixed in OpenOwn, so `party` matters only for
// the block.
bool CPartyMoves::Next(long party, kmv_stru& move)
{
    if (m_fromBlock)
        return m_block.Next(party, move);
    if (!m_ownOpen || !m_own.RSFetch())
        return false;
    m_own.GetData(move);
    return true;
}

// Closes the report's own statement only. The block stays open because later parties of the list
// are still to be read from it.
void CPartyMoves::Close()
{
    if (m_ownOpen)
        m_own.RSClose();
    m_ownOpen = false;
}

std::string ListTitle(const std::string& title, long salesRep, const CMyDateTime& from, const CMyDateTime& to,
                      const std::string& currency)
{
    std::string text = title + " - ";
    if (salesRep != 0) {
        std::string name = SelectString("SELECT ent_name FROM ent_r_ent WHERE rfi=%ld", salesRep);
        TrimWhiteSpace(name);
        text += std::string(qvString2(nullptr, "_sSales_Rep")) + " " + name + " - ";
    }
    DescribePeriod(text, from, to);
    text += " (" + currency + ")";
    // Escaped once, at the end and as a whole, so the title, name and currency must be passed in
    // unescaped.
    return HtmlEscaped(text.c_str());
}

std::string ColumnTitle(CKelmTable& table, const char* column)
{
    CCol* col = table.GetCol(column);
    // A column the table does not have shows its own name in place of a title.
    return HtmlEscaped(col ? qvString2(nullptr, col->GetTitle(2)) : column);
}

std::string Translated(const char* key) { return HtmlEscaped(qvString2(nullptr, key)); }

long ChosenSalesRep(bool ownCustomersOnly, long ownRep)
{
    // The stored criterion is ignored for a restricted user. For others, atol turns an empty or
    // non-numeric criterion into 0, meaning no limit.
    return ownCustomersOnly ? ownRep : std::atol(GetProfileDft("srep_sel"));
}

// Writes nine titles, or ten with `margin`, where cost and margin replace the discount. Only the
// amount may end the line.
void ExportMoveTitles(CStockMove& moves, bool margin, bool last)
{
    constexpr char kSeparator = ';';
    moves.ExportTitle("kmv_ser", false);
    ExportString("_sSeq_Number", false, kSeparator);
    for (const char* column : {"kmv_dt_inv", "kmv_kit_id", "kmv_kit_descr", "kmv_qty", "kmv_up"})
        moves.ExportTitle(column, false);
    if (margin) {
        moves.ExportTitle("kmv_uc", false);
        ExportString("_sMargin", false, kSeparator);
    } else {
        ExportString("_sDisc.", false, kSeparator);
    }
    ExportString("_sAmount", last, kSeparator);
}

}  // namespace entmoves
