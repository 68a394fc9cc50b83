#pragma once
// Prices, price lists and article options.
//
// stk_pricelist  CItemPriceList  the named price lists; one of them is the default list
//                                (kpl_s_dft "1"), kept so by the list's own hooks
// stk_prices     CItemPrice      the price of one article in one list (kup_kit, kup_id), in the
//                                list's currency, with or without tax; the rows of the default list
//                                carry kup_s_dft "1", the others "0"
// stk_options1   CItemOptions1   the first option dimension of an article (one row per value)
// stk_options2   CItemOptions2   the second option dimension
// stk_opt_items  CItemOption     the grid of variants: one row per pair of options, pointing to the
//                                variant's own article
//
// A user bound to a price list (request variable "uprices", the list's row id) sees and gets only
// that list's prices.
//
// Separate connections: GetDefaultPrice, UpdatePrice, the price-list hooks OnRowSave, OnRowFinish and
// RowCanDelete, and the option hooks run their statements on database objects of their own. They
// see committed rows only, and what UpdatePrice and the price list's OnRowFinish write is NOT part of
// a transaction the caller holds on its own connection (it stays even when the caller rolls back).
// For the same reason a caller must not save a price list, or call UpdatePrice, inside a transaction
// that has written rows of stk_pricelist or stk_prices: the second connection would wait for the
// first one's row locks until the server gives up.
//
// List codes and currency codes are escaped wherever they enter a statement.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"
#include "options.h"

#include <map>
#include <string>

class CKelmModule;
class CMyDB;
class CStockItem;

// ---- stk_pricelist ------------------------------------------------------------------------------------
class CItemPriceList : public CKelmForm {
public:
    explicit CItemPriceList(CKelmModule* module = nullptr);
    CItemPriceList(const CItemPriceList& other);

    const char* ID() override { return "kpl"; }
    const char* TableName() override { return "stk_pricelist"; }
    const char* Title() override { return "_sPrice_Lists"; }

    // Stores the price of the article in the list `listCode` (null: the default list; "" is a code no
    // list has) through a connection of its own: the article's row of that list is updated, or a new
    // one is added in the list's currency and with its tax-included and default flags. Other lists'
    // rows stay as they are. False when the list does not exist (nothing stored) or the save fails.
    bool UpdatePrice(unsigned long article, const char* listCode, const CDecimal& price);

    // kpl_cur: the base currency selected when nothing is, then every currency. Others: false.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnRowAdd() override { return true; }
    bool OnRowModify() override;                      // kpl_id becomes read-only
    // The first list saved becomes the default; no pending-code check.
    bool OnRowSave() override;
    // After a successful insert or update, moves the default marks of the lists and of the price rows
    // (own connection, outside the caller's transaction).
    void OnRowFinish(bool saved) override;
    bool OnRSOpen() override;                         // the default list first, then by kpl_id
    bool RowCanDelete() override;                     // not the default list, nor one with prices
};

// ---- stk_prices ---------------------------------------------------------------------------------------
// One price row, members in column order.
struct kup_stru {
    unsigned long rfi;
    long kup_kit;
    char kup_id[TextBytes(15)];
    char kup_cur[TextBytes(5)];
    CDecimal kup_up;
    CDecimal kup_tax;
    char kup_s_taxinc[1 + 1];
    char kup_s_dft[1 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CItemPrice : public CKelmForm {
public:
    explicit CItemPrice(CKelmModule* module = nullptr);
    CItemPrice(const CItemPrice& other);

    const char* ID() override { return "kup"; }
    const char* TableName() override { return "stk_prices"; }
    const char* Title() override { return "_sItem_Price"; }
    const char* ClassName() override { return "CItemPrice"; }

    // kup_id: the price lists (the user's own only, when bound to one); kup_cur: the currencies.
    // Others: false.
    bool OnAddOptions(const char* name, COptions& options) override;

    void GetData(kup_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const kup_stru& record);             // every member into its column; no save

    // Loads the article's price row of the list `listCode`. Without a code (null): the row of the
    // user's price list ("uprices"), else the default row (kup_s_dft "1"). An empty code counts as
    // given and finds nothing. False, with the row cleared, when no row matches.
    bool LoadPrice(unsigned long article, const char* listCode);
    // Loads a price row as above (a given list first, then the user's list or the default price)
    // and brings kup_up into `currency` (empty: the base currency) at `date`. A converted row is
    // changed in memory only, its rfi set to 0 so that it can never be saved over the stored row;
    // `converted` (when given) tells whether a conversion took place. False, with the row cleared,
    // when no row is found or the conversion fails.
    bool LoadPrice(unsigned long article, const char* listCode, const char* currency, const CMyDateTime& date,
                   bool* converted = nullptr);

private:
    bool LoadPriceRow(unsigned long article, const char* listCode);
};

// The proposed unit price of the article in the base currency (the user's list or the default price,
// tax removed or added at `rate` as `withTax` asks; a kit or package without a price: the sum of its
// composition documents, tax untouched). Not rounded. 0 when nothing is found. Own connection.
CDecimal GetDefaultPrice(unsigned long article, CDecimal rate, bool withTax);
// The default price rows of a block of articles (`ids`, record numbers joined by ","), read in one
// statement on `db` as GetDefaultPrice loads each article's (the user's list or the default row, the
// first an article has), by article: its currency, stored price and tax-included flag. An article
// without such a row has none. False when they could not be read.
struct DefaultPriceRow {
    std::string currency;
    CDecimal price;
    bool taxIncluded = false;
};
bool ReadDefaultPriceRows(CMyDB& db, const std::string& ids, std::map<unsigned long, DefaultPriceRow>& rows);
// GetDefaultPrice of an article whose row `row` is in the base currency: tax removed or added at
// `rate` as `withTax` asks.
CDecimal DefaultPriceOfRow(const DefaultPriceRow& row, CDecimal rate, bool withTax);
// The same from given tables: `prices` loads the price, `article` holds the loaded article (its
// kit_tax is the rate). A kit or package counts only documents that are not temporary, and gets tax
// added at the article's rate when `withTax` is set.
CDecimal GetDefaultPrice2(bool withTax, CItemPrice& prices, CStockItem& article);

// ---- stk_options1 / stk_options2 ------------------------------------------------------------------------
// The common body of the two option dimensions; `dimension` is 1 or 2.
class CItemOptionsBase : public CKelmForm {
public:
    CItemOptionsBase(CKelmModule* module, unsigned long article, int dimension);
    CItemOptionsBase(const CItemOptionsBase& other);
    CItemOptionsBase& operator=(const CItemOptionsBase& other);

    const char* Title() override;                     // the company's name of the dimension
    bool OnRowAdd() override { return true; }
    bool OnRSOpen() override { return true; }
    bool RowCanDelete() override;                     // not while a variant uses the option

    unsigned long GetKitRFI() const { return m_nKitRFI; }

protected:
    unsigned long m_nKitRFI;
    int m_nDimension;
    std::string m_sTitle;
};

class CItemOptions1 : public CItemOptionsBase {
public:
    explicit CItemOptions1(CKelmModule* module = nullptr, unsigned long article = 0);
    CItemOptions1(const CItemOptions1& other) = default;
    CItemOptions1& operator=(const CItemOptions1& other) = default;

    const char* ID() override { return "opt1"; }
    const char* TableName() override { return "stk_options1"; }
};

class CItemOptions2 : public CItemOptionsBase {
public:
    explicit CItemOptions2(CKelmModule* module = nullptr, unsigned long article = 0);
    CItemOptions2(const CItemOptions2& other) = default;
    CItemOptions2& operator=(const CItemOptions2& other) = default;

    const char* ID() override { return "opt2"; }
    const char* TableName() override { return "stk_options2"; }
};

// ---- stk_opt_items ------------------------------------------------------------------------------------
class CItemOption : public CKelmForm {
public:
    explicit CItemOption(CKelmModule* module = nullptr);
    CItemOption(const CItemOption& other);
    CItemOption& operator=(const CItemOption& other);

    const char* ID() override { return "opt"; }
    const char* TableName() override { return "stk_opt_items"; }
    const char* Title() override;                     // "<dimension 1>/<dimension 2>"
    const char* ClassName() override { return "CItemOption"; }

    unsigned long GetKitRFI() const { return m_nKitRFI; }

private:
    unsigned long m_nKitRFI = 0;
    std::string m_sTitle;
};
