// What the entity sales, commission and pending reports share about a stock movement: which ones of
// an entity they read, which count as sales (or purchases) and with what sign, a line's amount and
// description, and the table names a movement's stored letter may give.
#pragma once

#include "salesseries.h"

#include "articles.h"
#include "kelmtable.h"
#include "stockmoves.h"

#include "appcontext.h"
#include "datetime.h"
#include "decimal.h"
#include "mydb.h"

#include <map>
#include <string>
#include <vector>

namespace entmoves {

// Document tables (doc_<letter>_dit, doc_<letter>_dhd) exist for customers, suppliers and articles;
// a stored letter that is none of them names no table, and no SQL is run with it.
inline bool IsDocumentLetter(char letter) { return letter == 'c' || letter == 's' || letter == 'a'; }
// Entity tables (ent_<letter>_ent): customers, suppliers, sales representatives.
inline bool IsEntityLetter(char letter) { return letter == 'c' || letter == 's' || letter == 'r'; }

// The condition on stk_mov of one entity of the module's kind, with the period on kmv_dt_inv:
// projects, representatives and departments by kmv_prj, kmv_srep and kmv_pos with kmv_ety 'c';
// other kinds by kmv_ent and their letter, or, with `salesRep` set, by kmv_ent, kmv_ety 'c' and
// that kmv_srep.
std::string EntityCondition(char kind, long record, long salesRep, const CMyDateTime& from, const CMyDateTime& to);

// The rules that decide whether a movement counts as a sale (a purchase for suppliers).
struct SalesRules {
    bool deliveriesAsSales = false;   // "usr_DlvyOnSales": uninvoiced deliveries count
    bool ordersAsSales = false;       // "OrdersOnSales": order movements count
    const char* deliveryKinds = "BNRT";   // the document kinds whose movements wait for the invoice

    void Read();
    // +1 or -1 for a movement that counts for the entity letter, 0 for one left out: a series
    // outside a defined set, an uninvoiced delivery, an order, a type that is no sale or return.
    int Sign(const kmv_stru& move, char letter, CSalesSeries& series) const;
};

// The net amount of a line (quantity x price less discount) or, for margins, quantity times the
// net price less the unit cost; unsigned.
CDecimal LineAmount(const kmv_stru& move, bool margin);
CDecimal NetPrice(const kmv_stru& move);
// The article of each movement read with it, appended to `expressions` and `join` (first, for
// JoinedDescription's places): the description of the article row a line names, so that no line
// reads its article alone; with `codes`, also the article's code, family and subfamily. Other
// tables can then be read with the movement too.
void ArticleCompanions(bool codes, std::vector<std::string>& expressions, std::string& join);
// The document line (doc_<letter>_dit) a movement of `letter` names, with its document's state:
// five companions appended: the line's record number, dit_qty and dit_s_qty, the document's record
// number and dhd_s_stt ("" for a line or document that is not there). Nothing for a letter that
// names no document table.
void DocLineCompanions(char letter, std::vector<std::string>& expressions, std::string& join);
// The article's description of the fetched row of `moves` joined by ArticleCompanions ("kit_descr
// kit_descr2") when the line is an article that exists, else the movement's own. With `articles`,
// the article's code, family and subfamily are put into its row (cleared when none), as a read of
// the article would leave them.
std::string JoinedDescription(const kmv_stru& move, CStockMove& moves, CStockItem* articles = nullptr);

// The movements of a block of parties of one list (the rows a list reads ahead) in one statement,
// party after party in the block's order, each party's in the order of its own reading (kmv_dt_inv,
// kmv_pri, rfi), on a connection of their own, each with its article (ArticleCompanions). A party's rows
// are asked in the block's order; one not in the block reads none (the caller reads its own).
class CBlockMoves {
public:
    CBlockMoves();
    ~CBlockMoves();
    CBlockMoves(const CBlockMoves&) = delete;
    CBlockMoves& operator=(const CBlockMoves&) = delete;
    // The parties' movements by EntityCondition's rules; false (nothing open) on a failure or
    // an empty block. `codes` as ArticleCompanions.
    // `expressions` and `join`: more companions after the article's, as DocLineCompanions gives.
    bool Open(char kind, const std::vector<long>& parties, long salesRep, const CMyDateTime& from,
              const CMyDateTime& to, bool codes = false, const std::vector<std::string>& expressions = {},
              const std::string& join = "");
    void Close();
    bool Holds(long party) const { return m_open && m_order.count(party) != 0; }
    // The next movement of `party` into `move` (the rows of the parties before it passed over);
    // false at its last. The table's row and its joined article stay until the next call.
    bool Next(long party, kmv_stru& move);
    CStockMove& Moves() { return m_moves; }

private:
    long PartyOf(const kmv_stru& move) const;

    CMyDB m_db;
    CStockMove m_moves;
    std::map<long, size_t> m_order;
    char m_kind = 0;
    bool m_open = false;
    bool m_pending = false;   // the fetched row is the next party's, not yet handed out
    kmv_stru m_row{};
};

// A report's movements of one party at a time: from the block its list read ahead when the block
// holds the party, else from the report's own statement over `own`, which the report declares.
class CPartyMoves {
public:
    explicit CPartyMoves(CStockMove& own) : m_own(own) {}
    CPartyMoves(const CPartyMoves&) = delete;
    CPartyMoves& operator=(const CPartyMoves&) = delete;
    CBlockMoves& Block() { return m_block; }
    // Closes the party before; true when the block holds `party` (none holds 0, the movements
    // without a party): there is nothing to open.
    bool TakeFromBlock(long party);
    // After TakeFromBlock answered false: declares and opens the report's own statement over `own`,
    // the movements of `party` alone by the rules and with the companions CBlockMoves::Open gives a
    // block, in the same order; false when it cannot be read.
    bool OpenOwn(char kind, long party, long salesRep, const CMyDateTime& from, const CMyDateTime& to,
                 bool codes = false, const std::vector<std::string>& expressions = {}, const std::string& join = "");
    // The next movement of `party` into `move`; false at its last.
    bool Next(long party, kmv_stru& move);
    void Close();
    // The table of the fetched row, with its companions.
    CStockMove& Current() { return m_fromBlock ? m_block.Moves() : m_own; }

private:
    CBlockMoves m_block;
    CStockMove& m_own;
    bool m_fromBlock = false;
    bool m_ownOpen = false;
};

// The margin percentage of the price, (1 - cost / price) x 100, as money; "~" for a price of 0.
std::string MarginPercent(const kmv_stru& move);

// The list title: the report's title, " - " and the representative's name when one limits the
// report, the period and the currency; escaped for the page.
std::string ListTitle(const std::string& title, long salesRep, const CMyDateTime& from, const CMyDateTime& to,
                      const std::string& currency);

// The column's list title, or the translated text of a key, escaped for the page.
std::string ColumnTitle(CKelmTable& table, const char* column);
std::string Translated(const char* key);

// The representative a report of the module is limited to: a representative restricted to his own
// customers, else the criterion "srep_sel" (0 for none).
long ChosenSalesRep(bool ownCustomersOnly, long ownRep);

// The movement columns of a sales listing's download head, from the series to the amount (the
// unit cost and margin in place of the discount with `margin`); `last` ends the line after them.
void ExportMoveTitles(CStockMove& moves, bool margin, bool last);

}  // namespace entmoves
