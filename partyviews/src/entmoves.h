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

#include <string>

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
// The margin percentage of the price, (1 - cost / price) x 100, as money; "~" for a price of 0.
std::string MarginPercent(const kmv_stru& move);
// The article's description ("kit_descr kit_descr2") when the line is an article that loads, else the
// movement's own (the article row then cleared).
std::string Description(const kmv_stru& move, CStockItem& articles);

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
