// The lines of a document: building a line from its item, adding, merging, changing, inserting and
// deleting lines, the stock check of a line and the option surcharge of a price.
#include "doclines.h"

#include "doc_lib.h"
#include "docwork.h"
#include "records.h"

#include "cgi_input.h"
#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "currencies.h"
#include "dbcolumns.h"
#include "discounts.h"
#include "dockinds.h"
#include "errors.h"
#include "kelmform.h"
#include "kstring.h"
#include "mydb.h"
#include "paytypes.h"
#include "prices.h"
#include "resources.h"
#include "serialnumbers.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using docengine::CopyText;
using docengine::OneOf;
using docengine::ZeroRecord;

namespace {

// The document's prices include tax (4th header status character '1' or '2').
bool TaxIncluded(const dhd_stru& header)
{
    const char salesTax = StatusAt(header.dhd_s_stt, hsSalesTax);
    return salesTax == '1' || salesTax == '2';
}

// Quantities are entered as two factors: the company's industry and the commercial mode.
bool AxBMode(const dhd_stru& header)
{
    CSysCompany* company = GetCompany();
    return company && company->IsAxBIndustry() && StatusAt(header.dhd_s_stt, hsDocMode) == dmcCommercial;
}

// Two factors of 3 and 4 give a quantity of 12. With `on` false the quantity stays as entered.
void AxBQuantity(dit_stru& line, bool on)
{
    if (on)
        line.dit_qty = line.dit_auxq1 * line.dit_auxq2;
}

// Prices are rounded to the currency's calculation decimals, or to 2 when no currency is
// available.
int PriceDecimals()
{
    CCurrency* currency = GetCurrency();
    return currency ? currency->GetDecCalc() : 2;
}

// A price entered with tax made net: divided by (tax + 100) / 100, rounded to the price decimals
// when asked. A tax of -100 would divide by zero: refused, the price unchanged.
bool NetOfTax(CDecimal& price, const CDecimal& tax, bool round)
{
    // A price of 123 at a tax of 23 is divided by 1.23 and gives 100. The comparison to six
    // decimals also catches a divisor that is merely next to zero.
    const CDecimal divisor = (tax + CDecimal(100)) / CDecimal(100);
    if (divisor.IsEqual(CDecimal(), 6)) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_Unit_Price_or_Discount"));
        return false;
    }
    price = price / divisor;
    if (round)
        price.ToPrecision(static_cast<unsigned>(PriceDecimals()));
    return true;
}

// A rate of 100 is treated as a special case: callers test it before NetOfTax and leave the price
// as it stands.
bool IsTaxHundred(const CDecimal& tax) { return tax.IsEqual(CDecimal(100), 6); }

// Kind letter into the 1st status character and dit_type; with `fresh` the status starts as
// "000000".
void SetKind(dit_stru& line, char kind, bool fresh)
{
    if (fresh)
        line.dit_s_stt[0] = '\0';
    SetStatusAt(line.dit_s_stt, lsKind, kind);
    line.dit_type[0] = kind;
    line.dit_type[1] = '\0';
}

// The kind in dit_type counts, in upper case; a line that has none there is read by its status
// instead, where SetKind writes the same letter.
char KindOf(const dit_stru& line)
{
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(line.dit_type[0])));
    return kind != '\0' ? kind : LineKind(line.dit_s_stt);
}

// The codes of the article's options, when the line has them.
void OptionIds(dit_stru& line)
{
    if (line.dit_op1 != 0)
        CopyText(line.dit_op1_id, SelectString("SELECT opt1_id FROM stk_options1 WHERE rfi=%ld", line.dit_op1));
    if (line.dit_op2 != 0)
        CopyText(line.dit_op2_id, SelectString("SELECT opt2_id FROM stk_options2 WHERE rfi=%ld", line.dit_op2));
}

// A shortage of `stock` listed as "%s: %s (%s %s)".
void ReportShortage(const dit_stru& line, const CDecimal& stock, const kit_stru& article)
{
    const std::string quantity = fmtnum_Quantity(0, 0, stock);
    TrackError(errInvalidInput, "%s: %s (%s %s)", Text("_sShort_item_stock"), line.dit_kit_id, quantity.c_str(),
               article.kit_unit);
}

// One stock against the need: true when it covers it or the line was cut to it.
bool StockCovers(dit_stru& line, const CDecimal& stock, const CDecimal& need, const kit_stru& article, bool reduce,
                 bool report)
{
    // A stock equal to the need covers it. For a need of 8 and a stock of 5, `reduce` cuts a new
    // line to 5.
    if (!(stock - need).BelowZero())
        return true;
    // With nothing in stock there is no quantity to cut to, so the line counts as short even with
    // `reduce`.
    if (reduce && stock.AboveZero()) {
        line.dit_qty = stock;
        return true;
    }
    if (report)
        ReportShortage(line, stock, article);
    return false;
}

}  // namespace

// Raises `price` by the percentage stored for this article and this pair of options. Both options
// are needed, as the surcharge belongs to the pair. False means that the price was left as it was,
// not that something failed.
bool UpdateSurcharges(unsigned long article, unsigned long option1, unsigned long option2, CDecimal& price)
{
    if (option1 == 0 || option2 == 0)
        return false;
    const CDecimal surcharge(SelectString("SELECT opt_add_pct FROM stk_opt_items WHERE opt_kit=%lu AND opt_opt1=%lu "
                                          "AND opt_opt2=%lu",
                                          article, option1, option2));
    if (surcharge.IsZero())
        return false;
    price += CalcTax1(price, surcharge);
    return true;
}

// Tells whether the line's quantity may leave the stock: first against the article's whole stock,
// then against the warehouse's, each skipped where running out is allowed. `report` governs the
// listing of a shortage; the security-level notice at the end is listed regardless.
bool CheckRowStock(dit_stru& line, const kit_stru& article, unsigned long warehouse, bool reduce, bool report)
{
    // '2' marks a kit, which ByKind replaces by its components; those go through this check on
    // their own lines.
    if (article.kit_s_hdn[0] == '2')
        return true;
    // A changed line of a stored document needs only what it adds to the quantity stored.
    CDecimal stored;
    // The second letter of the document type names the line table, as in doc_%c_dit; it must be a
    // letter before it goes into the query. A stored quantity of 5 changed to 8 leaves a need of
    // 3.
    const char letter = line.dit_typcod[0] ? line.dit_typcod[1] : '\0';
    if (line.dit_r_4 != 0 && std::isalpha(static_cast<unsigned char>(letter)))
        stored = CDecimal(SelectString("SELECT dit_qty FROM doc_%c_dit WHERE rfi=%ld", letter, line.dit_r_4));
    if (!GlobalRunoutAllowed() && !StockCovers(line, article.kit_stock, line.dit_qty - stored, article, reduce, report))
        return false;
    if (!WarehouseRunoutAllowed()) {
        const CDecimal inWarehouse(SelectString("SELECT kwi_stock FROM stk_wh_stt WHERE kwi_kit=%lu AND kwi_kwh=%lu",
                                                article.rfi, warehouse));
        // The need is worked out again because the first check may have cut the quantity. A new
        // line of 12 with 10 in stock and 4 in the warehouse is cut to 10 and then to 4.
        if (!StockCovers(line, inWarehouse, line.dit_qty - stored, article, reduce, report))
            return false;
    }
    CSysCompany* company = GetCompany();
    const bool warns = company && std::atol(company->GetStr("cmp_s_sec_warn")) != 0;
    // A notice, not a refusal: with a level of 5, a stock of 12 and a line of 8, the remaining 4
    // lie below the level and the line still passes.
    if (warns && article.kit_sec > article.kit_stock - line.dit_qty) {
        const std::string quantity = fmtnum_Quantity(0, 0, article.kit_stock);
        TrackError(errInformation, "%s - %s: %s (%s %s)", article.kit_id, article.kit_descr,
                   Text("_eStock_below_security_level"), quantity.c_str(), article.kit_unit);
    }
    return true;
}

// ---- The steps of the line operations ---------------------------------------------------------------------------

class CDocLines {
public:
    // Holds nothing but the reference and works directly on the document's m_Header, m_Row,
    // m_Items and m_Rows. What one step leaves there is what the next one reads, so the order of
    // the calls matters.
    explicit CDocLines(CKelmDoc& doc) : d(doc) {}

    // BuildItem step 1: the working line from the line table, as a new line of `kind` of this header.
    void Begin(char kind)
    {
        // The header is read afresh, which drops any value a caller set in m_Header alone;
        // DefaultWarehouse writes to m_Head too for that reason.
        d.m_Head.GetData(d.m_Header);
        d.m_Items.GetData(d.m_Row);
        SetKind(d.m_Row, kind, true);
        d.m_Row.dit_dt = d.m_Header.dhd_dt;
        CopyText(d.m_Row.dit_cur, d.m_Header.dhd_cur);
        CopyText(d.m_Row.dit_typcod, d.m_Header.dhd_typcod);
        d.m_Items.SetData(d.m_Row);
    }
    bool FromDocument(CKelmForm& source);
    bool FromArticle(CKelmForm& source, bool report);
    void FromService(CKelmForm& source);
    bool WithoutSalesTax();
    bool AddTextPiece(const dit_stru& values, const std::string& piece, bool report);

    // The stock check of an article line that moves stock out: true, with the shortage listed, when
    // the stock cannot cover it. Orders are checked when they may not exceed the stock; a changed line
    // (`changed`) is never checked on an order or on a document made from a consignment.
    bool StockShort(bool reduce, bool report, bool changed = false)
    {
        // The Classified... answers below come from this call, so it must run first.
        d.ClassifyDocument(d.m_Header, d.m_Origin.rfi != 0 ? &d.m_Origin : nullptr);
        const bool order = d.ClassifiedDocType() == 'O';
        if (!d.ClassifiedMoveOut() || (order && (changed || !NoStockNoOrders())) ||
            (changed && d.ClassifiedOrgType() == 'N'))
            return false;
        // CheckRowStock reads m_ProdRecord, which the caller must have loaded with the line's
        // article.
        if (CheckRowStock(d.m_Row, d.m_ProdRecord, static_cast<unsigned long>(d.m_Header.dhd_loc), reduce, report))
            return false;
        TrackError(report ? errInvalidInput : errInformation, "%s: %s", Text("_sShort_item_stock"), d.m_Row.dit_kit_id);
        return true;
    }

    int MergeTarget() const;
    bool ReadForm(CRecFormDriver& driver);
    bool NewRow(CRecFormDriver* driver);
    bool ByKind(bool reduce, bool& expanded);
    void DefaultTax();
    bool Place(int merged);
    bool ExpandKit();
    bool StoreLast();
    bool LimitPayment();
    void CheckFinancial();
    void AddSerialNumber();

    // The index of the last line with that record number; -1 when none.
    int FindFromEnd(unsigned long line) const
    {
        for (size_t i = d.m_Rows.size(); i-- > 0;) {
            if (d.m_Rows[i].rfi == line)
                return static_cast<int>(i);
        }
        return -1;
    }
    // The item a line names only by its code: an article, then a service, as the kind allows.
    unsigned long FindByCode(char& kind, const char* id) const
    {
        // With kind 0 both tables are tried and `kind` is set to the one that matched, the article
        // winning when both have the code. A kind that is already given is not widened: an article
        // code is not looked for among services.
        if (kind == 0 || kind == lkArticle) {
            if (unsigned long article = docengine::ItemByCode("stk_item", "kit_id", id)) {
                kind = lkArticle;
                return article;
            }
        }
        if (kind == 0 || kind == lkService) {
            if (unsigned long service = docengine::ItemByCode("srv_item", "srv_id", id)) {
                kind = lkService;
                return service;
            }
        }
        return 0;
    }
    void DefaultWarehouse()
    {
        if (d.m_Header.dhd_loc != 0)
            return;
        // Set in the header table as well as in m_Header, because Begin copies the table over
        // m_Header and would lose the warehouse.
        d.m_Header.dhd_loc = static_cast<long>(GetDefaultWarehouse());
        d.m_Head.Set("dhd_loc", d.m_Header.dhd_loc);
    }
    // The tax-included conversions of a line entered in memory.
    bool ConvertPrice(bool round)
    {
        dit_stru& row = d.m_Row;
        // Price and document can differ in two ways. A price with tax in a net document is divided
        // down, 123 at 23 giving 100; a net price in a document with tax has the tax added. Where
        // they agree, nothing changes.
        const bool included = row.dit_s_taxinc[0] == '1';
        if (included && !TaxIncluded(d.m_Header))
            return NetOfTax(row.dit_up, row.dit_tax, round);
        if (!included && TaxIncluded(d.m_Header)) {
            row.dit_up += CalcTax1(row.dit_up, row.dit_tax);
            if (round)
                row.dit_up.ToPrecision(static_cast<unsigned>(PriceDecimals()));
        }
        return true;
    }
    // Validates the working line and appends it to the lines.
    bool Append()
    {
        d.m_Items.SetData(d.m_Row);
        // The index passed is the one the line will have once appended, so the size is taken
        // before push_back.
        if (!d.IsValidDocItem(true, nullptr, static_cast<int>(d.m_Rows.size()), false))
            return false;
        d.m_Rows.push_back(d.m_Row);
        return true;
    }

private:
    CKelmDoc& d;
};

// Fills the line from another document's header and, on a payment, limits it to the open amount. A
// source that is not a document header leaves the line untouched and is no error.
bool CDocLines::FromDocument(CKelmForm& source)
{
    auto* table = dynamic_cast<CDocHead*>(&source);
    if (!table)
        return true;
    auto referred = std::make_unique<dhd_stru>();
    table->GetData(*referred);
    // Amounts are taken over without conversion, so both documents must be in the same currency.
    if (std::strcmp(referred->dhd_cur, d.m_Header.dhd_cur) != 0) {
        TrackError(errInvalidInput, "_sInvalid_Currency_Code");
        return false;
    }
    dit_stru& row = d.m_Row;
    CreateDocItem(d.m_Header.dhd_typcod, row, *referred);
    if (!DocPayment(d.m_Header.dhd_typcod))
        return true;
    // A receipt pays what is still open: what earlier payments and credits left of the total. A
    // working copy leaves out the payment it stands for.
    const unsigned long self = d.m_Header.dhd_r_4 != 0 ? static_cast<unsigned long>(d.m_Header.dhd_r_4) : d.m_nRFI;
    CDecimal paid;
    if (d.GetPreviousPayments(referred->rfi, self, row.dit_cur, &paid)) {
        // Of a total of 250 with 100 paid before and no credit, 150 is open: a line of 0 or 200
        // becomes 150, a line of 120 stays.
        const CDecimal open = row.dit_uc - paid - referred->dhd_cred_amt;
        if (row.dit_up.IsZero() || row.dit_up > open)
            row.dit_up = open;
    }
    return true;
}

// Copies the article's own values into the working line, taxes included but no list price.
// TakeListPrice needs dit_tax and dit_tax2 from here, so this must run before it.
void CKelmDoc::TakeArticleIntoLine(const kit_stru& a, bool taxIncluded)
{
    dit_stru& row = m_Row;
    docengine::TakeArticle(row, a);
    row.dit_tax = a.kit_tax;
    row.dit_tax2 = a.kit_tax2;
    row.dit_auxp1 = a.kit_auxp1;
    row.dit_auxp2 = a.kit_auxp2;
    row.dit_auxq1 = a.kit_auxq1;
    row.dit_auxq2 = a.kit_auxq2;
    CopyText(row.dit_batch, a.kit_batch);
    // Serial number and lot flags take the first two places, '0' standing for an empty one: '1'
    // and empty give "100000".
    const std::string serials = std::string(1, a.kit_s_sn[0] ? a.kit_s_sn[0] : '0') +
                                (a.kit_s_lot[0] ? a.kit_s_lot[0] : '0') + "0000";
    CopyText(row.dit_s_stt2, serials.c_str());
    // AdjustDocStatusForRow reads this flag to decide the header's sales tax status.
    if (a.kit_s_occ[0] == '1')
        SetStatusAt(row.dit_s_stt, lsMarginOrBalance, '1');
    if (taxIncluded)
        CopyText(row.dit_s_taxinc, "2");
}

// Loads the article's price from the list the header names, else from the party's list; without
// either, LoadPrice gets a null list. When no price is found the answer is false and the line
// keeps its price.
bool CKelmDoc::TakeListPrice(const kit_stru& a, const char* currency, bool taxIncluded)
{
    const dhd_stru& h = m_Header;
    dit_stru& row = m_Row;
    std::string list;
    if (h.dhd_r_5 != 0)
        list = SelectString("SELECT kpl_id FROM stk_pricelist WHERE rfi=%ld", h.dhd_r_5);
    if (list.empty())
        list = m_EntRecord.ent_kup;
    CItemPrice prices;
    if (!prices.LoadPrice(a.rfi, list.empty() ? nullptr : list.c_str(), currency, h.dhd_dt))
        return false;
    const bool withTax = prices.GetStr("kup_s_taxinc")[0] == '1';
    // dit_s_taxinc records how the price is held: "2" on a document with tax included, "1" for a
    // price with tax on a net document, "0" for a net price.
    CopyText(row.dit_s_taxinc, taxIncluded ? "2" : withTax ? "1" : "0");
    row.dit_up = prices.GetUnitPrice("kup_up");
    UpdateSurcharges(a.rfi, static_cast<unsigned long>(row.dit_op1), static_cast<unsigned long>(row.dit_op2),
                     row.dit_up);
    // The option surcharge is already in the price, so it is taxed too. A price of 100 with a
    // dit_tax2 of 2 and a rate of 23 gives 102 times 1.23, which is 125.46.
    if (taxIncluded && !withTax)
        row.dit_up = (row.dit_up + row.dit_tax2) * (CDecimal(1) + row.dit_tax / CDecimal(100));
    return true;
}

// Builds an article line in an order that matters: article values, list price, discount, quantity,
// stock move, price rules and last the stock check, which needs the final quantity. False means
// the price rules or the stock refused the line.
bool CDocLines::FromArticle(CKelmForm& source, bool report)
{
    // The class name is tested because the static_cast below does not check anything; a source of
    // another class leaves the line as Begin made it.
    if (std::strcmp(source.ClassName() ? source.ClassName() : "", "CStockItem") != 0)
        return true;
    static_cast<CStockItem&>(source).GetData(d.m_ProdRecord);
    const kit_stru& a = d.m_ProdRecord;
    const dhd_stru& h = d.m_Header;
    dit_stru& row = d.m_Row;
    const bool taxIncluded = TaxIncluded(h);
    d.TakeArticleIntoLine(a, taxIncluded);
    const bool stockInOrOut = OneOf(h.dhd_typcod[0], "12") && h.dhd_typcod[1] == etArticle;
    if (!stockInOrOut)
        (void)d.TakeListPrice(a, row.dit_cur, taxIncluded);
    // A customer's own discount goes before the article's. A supplier's line takes the supplier's
    // discount even when that is zero, and other parties leave the discount as it was.
    if (d.m_cEntType == etCustomer)
        row.dit_dsc1 = d.m_EntRecord.ent_dsc.NotZero() ? d.m_EntRecord.ent_dsc : a.kit_dsc1;
    else if (d.m_cEntType == etSupplier)
        row.dit_dsc1 = d.m_EntRecord.ent_dsc;
    CheckDiscountByCat(d.m_cEntType, static_cast<unsigned long>(h.dhd_r_6), static_cast<unsigned long>(a.kit_dsctab),
                       row.dit_dsc1);
    // Only a customer line without a quantity gets a default: the article's minimum order
    // quantity, or 1 when it has none.
    if (d.m_cEntType == etCustomer && row.dit_qty.IsZero())
        row.dit_qty = a.kit_o_qtmin.NotZero() ? a.kit_o_qtmin : CDecimal(1);
    if (!d.m_bDisct1 && row.dit_dsc1.NotZero())
        TrackError(errInvalidInput, "_sNumber_of_Document_Item_Discounts_per_row");

    // Classified here because the move type of the line is taken from the result.
    d.ClassifyDocument(h, d.m_Origin.rfi != 0 ? &d.m_Origin : nullptr);
    SetMoveType(row.dit_s_stt, d.ClassifiedMoveType());
    SetSuggestedCostPrice(row, h, a);
    std::string messages, reason;
    if (!SetDocItemPrices(row, h, a, reason))
        AppendSentence(messages, reason.c_str());
    reason.clear();
    const bool accepted = CheckItemPrices(row, h, a, reason);
    if (!reason.empty())
        AppendSentence(messages, reason.c_str());
    // A failure of SetDocItemPrices adds a message but does not refuse the line; CheckItemPrices
    // alone decides, and its answer sets whether the messages count as errors or as information.
    if (!messages.empty())
        TrackError(accepted ? errInformation : errInvalidInput, "%s", messages.c_str());
    if (!accepted)
        return false;
    // On a type beginning with '6', dhd_ent is looked up as an article. When that article is
    // itself a kit, the line carries no cost.
    if (h.dhd_typcod[0] == '6' && SelectString("SELECT kit_s_hdn FROM stk_item WHERE rfi=%ld", h.dhd_ent)[0] == '2')
        row.dit_uc = CDecimal();
    return !StockShort(false, report);
}

// Fills the line from a service, which has no family and starts without a discount. A source of
// another class changes nothing, and a line without a quantity gets 1.
void CDocLines::FromService(CKelmForm& source)
{
    if (std::strcmp(source.ClassName() ? source.ClassName() : "", "CServiceFile") != 0)
        return;
    auto service = std::make_unique<srv_stru>();
    static_cast<CServiceFile&>(source).GetData(*service);
    dit_stru& row = d.m_Row;
    row.dit_itm = static_cast<long>(service->rfi);
    row.dit_fam = 0;
    row.dit_dsc1 = CDecimal();
    row.dit_uc = service->srv_uc;
    row.dit_tax = service->srv_tax;
    row.dit_up = service->srv_up;
    CopyText(row.dit_kit_id, service->srv_id);
    CopyText(row.dit_descr, service->srv_descr);
    CopyText(row.dit_unit, service->srv_unit);
    const bool withTax = service->srv_s_taxinc[0] == '1';
    const bool taxIncluded = TaxIncluded(d.m_Header);
    CopyText(row.dit_s_taxinc, taxIncluded ? "2" : withTax ? "1" : "0");
    // The tax is added only to a net price; one that already holds it goes into a document with
    // tax as it is.
    if (taxIncluded && !withTax)
        row.dit_up += CalcTax1(row.dit_up, row.dit_tax);
    if (row.dit_qty.IsZero())
        row.dit_qty = CDecimal(1);
}

// A party that pays no sales tax: a price that holds the tax is made net and the line untaxed.
bool CDocLines::WithoutSalesTax()
{
    dit_stru& row = d.m_Row;
    if (row.dit_tax.IsZero() || d.m_cTaxClass != '0')
        return true;
    const bool withTax = row.dit_s_taxinc[0] == '1' || row.dit_s_taxinc[0] == '2';
    // The tax is taken out while dit_tax still holds the rate; the line is made untaxed below.
    if (withTax && !IsTaxHundred(row.dit_tax) && !NetOfTax(row.dit_up, row.dit_tax, true))
        return false;
    row.dit_tax = CDecimal();
    return true;
}

// One piece of a text: through BulkAddItem on a stored document, appended in memory otherwise.
bool CDocLines::AddTextPiece(const dit_stru& values, const std::string& piece, bool report)
{
    d.m_Row = values;
    CopyText(d.m_Row.dit_descr, piece.c_str());
    if (d.m_nRFI != 0) {
        // BulkAddItem starts by copying m_Items over m_Row, so the piece has to be in the table
        // before the call.
        d.m_Items.SetData(d.m_Row);
        return d.BulkAddItem(false);
    }
    d.m_Row.dit_pos = static_cast<long>(d.m_Rows.size()) + 1;
    d.m_Items.SetData(d.m_Row);
    if (!d.IsValidDocItem(report, nullptr, static_cast<int>(d.m_Rows.size()), false))
        return false;
    d.m_Rows.push_back(d.m_Row);
    return true;
}

// Builds the working line in m_Row and m_Items without appending it; AddLine, AddItemAPI and
// BulkAddItem do that. Without a source the line is what Begin made of the table's values.
bool CKelmDoc::BuildItem(char kind, CKelmForm* source, bool report)
{
    CDocLines lines(*this);
    lines.Begin(kind);
    if (source) {
        switch (kind) {
        case lkDocument:
            if (!lines.FromDocument(*source))
                return false;
            break;
        case lkArticle:
            if (!lines.FromArticle(*source, report) || !lines.WithoutSalesTax())
                return false;
            break;
        case lkService:
            lines.FromService(*source);
            if (!lines.WithoutSalesTax())
                return false;
            break;
        default:
            TrackError(errInvalidInput, "_sInvalid_item_type");
            return false;
        }
    }
    // Runs after the kind's values are in, because the article's second-hand flag can change the
    // header's sales tax status.
    if (!AdjustDocStatusForRow(m_Row))
        return false;
    m_Items.SetData(m_Row);
    return true;
}

// Unlike the other overload, this one adds its lines to the document itself, one per piece of each
// line of the text. On a failure the pieces added before stay.
bool CKelmDoc::BuildItem(char kind, const std::string& text, bool report)
{
    if (kind != lkText) {
        TrackError(errInvalidInput, "_sInvalid_item_type");
        return false;
    }
    CDocLines lines(*this);
    lines.Begin(kind);
    // A copy serves as the pattern for the pieces, since AddTextPiece overwrites m_Row with each
    // one.
    dit_stru values = m_Row;
    values.rfi = 0;
    values.dit_kit_id[0] = '\0';
    size_t added = 0;
    bool afterEmpty = false;
    // The end of the text counts as a start too, so an empty text still goes through once. The
    // loop ends because `start` moves past each line end.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::vector<std::string> pieces = DescriptionPieces(text.substr(start, end - start));
        start = end + 1;
        if (pieces.empty()) {
            // A run of empty lines gives one empty line.
            if (!afterEmpty && !lines.AddTextPiece(values, "", report))
                return false;
            added += afterEmpty ? 0 : 1;
            afterEmpty = true;
            continue;
        }
        afterEmpty = false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!lines.AddTextPiece(values, pieces[i], report))
                return false;
            ++added;
            // Only what comes before the first cut carries the quantity and the price.
            if (i + 1 < pieces.size()) {
                values.dit_qty = values.dit_up = values.dit_tax = CDecimal();
                values.dit_dsc1 = values.dit_dsc2 = values.dit_dsc3 = CDecimal();
                values.dit_unit[0] = '\0';
            }
        }
    }
    if (added > 1)
        m_Items.RowReset();
    return true;
}

// ---- BulkAddItem ----------------------------------------------------------------------------------------------

// The last line of the same kind (article or service) and item that was not made from another
// document's line; -1 when none.
int CDocLines::MergeTarget() const
{
    const char kind = KindOf(d.m_Row);
    if (kind != lkArticle && kind != lkService)
        return -1;
    for (size_t i = d.m_Rows.size(); i-- > 0;) {
        const dit_stru& line = d.m_Rows[i];
        if (LineKind(line.dit_s_stt) == kind && line.dit_itm == d.m_Row.dit_itm && line.dit_po_dit == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The posted line goes into the line table, which must be the driver's form.
bool CDocLines::ReadForm(CRecFormDriver& driver)
{
    // Only a driver bound to m_Items puts the post where the following steps read it.
    if (driver.GetForm() != &d.m_Items) {
        TrackError(errProgram, "line form: not the document's line table");
        return false;
    }
    driver.GetFormData();
    return true;
}

// A new row in the line table, from the post or from the working line, with its price made net
// when it was entered with tax.
bool CDocLines::NewRow(CRecFormDriver* driver)
{
    dit_stru& row = d.m_Row;
    if (!d.m_Items.RowAdd())
        return false;
    // RowAdd comes before the post is read, so the posted fields fill the new row.
    if (driver) {
        if (!ReadForm(*driver))
            return false;
        d.m_Items.GetData(row);
    }
    row.rfi = 0;
    // On a document with tax included the price is kept as entered and merely marked.
    if (TaxIncluded(d.m_Header)) {
        CopyText(row.dit_s_taxinc, "2");
    } else if (KindOf(row) != lkDocument && row.dit_s_taxinc[0] == '1' && !IsTaxHundred(row.dit_tax)) {
        // A posted price is rounded as the form shows prices; a line built from a price with tax is
        // converted as it stands.
        if (!NetOfTax(row.dit_up, row.dit_tax, driver != nullptr))
            return false;
        // The mark stays "1" although the price is now net: EditItem uses it to show the price
        // with tax again.
        CopyText(row.dit_s_taxinc, "1");
    }
    d.m_Items.SetData(row);
    return true;
}

// What the kind of the line takes from its item. `expanded`: a kit became its components (the
// answer then tells whether any was added).
bool CDocLines::ByKind(bool reduce, bool& expanded)
{
    dit_stru& row = d.m_Row;
    const bool axb = AxBMode(d.m_Header);
    expanded = false;
    switch (row.dit_type[0]) {
    // An empty kind or '0' counts as text.
    case '\0':
    case '0':
    case lkText:
        AxBQuantity(row, axb);
        SetKind(row, lkText, false);
        // A text line without a quantity carries no tax, except in a financial document.
        if (StatusAt(d.m_Header.dhd_s_stt, hsDocMode) != dmcFinancial && row.dit_qty.IsZero())
            row.dit_tax = CDecimal();
        row.dit_dt = d.m_Header.dhd_dt;
        return true;
    case lkDocument: {
        // BuildItem begins from the values in m_Items, so the working line is written there first.
        d.m_Items.SetData(row);
        CDocHead referred(nullptr, d.m_cEntType);
        // When the named document cannot be loaded, BuildItem gets no source and the line keeps
        // the values it came with.
        const bool loaded = row.dit_itm != 0 && referred.RowLoad(row.dit_itm);
        if (!d.BuildItem(lkDocument, loaded ? &referred : nullptr, true))
            return false;
        // A reason stored for the referred document as a whole is taken over into this document's
        // header reasons.
        if (loaded && d.m_LineReason.LoadReason(static_cast<unsigned long>(referred.GetInt("rfi")), 0,
                                                CDocLineReason::reasonDocument))
            d.m_HeadReasons.Add(std::string("C"), std::string(d.m_LineReason.GetStr("dci_reason")));
        return true;
    }
    case lkArticle:
        AxBQuantity(row, axb);
        d.m_Article.RowLoad(row.dit_itm);
        d.m_Article.GetData(d.m_ProdRecord);
        // A kit does not become a line itself: ExpandKit adds its lines, and `expanded` tells
        // BulkAddItem to stop there.
        if (d.m_ProdRecord.kit_s_hdn[0] == '2') {
            expanded = true;
            return ExpandKit();
        }
        CopyText(row.dit_kit_id, d.m_ProdRecord.kit_id);
        row.dit_fam = d.m_ProdRecord.kit_f_rfi;
        // Checked after the article is loaded into m_ProdRecord and the two factors are
        // multiplied, as the check uses both.
        if (StockShort(reduce, true))
            return false;
        OptionIds(row);
        return true;
    case lkService:
        if (d.m_Service.RowLoad(row.dit_itm))
            CopyText(row.dit_kit_id, d.m_Service.GetStr("srv_id"));
        AxBQuantity(row, axb);
        return true;
    default:
        return true;
    }
}

// A rate the company does not charge (any more) becomes the default rate.
void CDocLines::DefaultTax()
{
    dit_stru& row = d.m_Row;
    // Types beginning with '4', '5', '6', 'L' or 'P' and lines without quantity or price keep the
    // rate they have.
    if (OneOf(d.m_Header.dhd_typcod[0], "456LP") || row.dit_qty.IsZero() || row.dit_up.IsZero() ||
        !GlobalSalesTaxEnabled())
        return;
    PrepareDefaultTax();
    // The list of rates is searched by text, so the rate has to be formatted the way the list's
    // keys are.
    const std::string rate = fmtnum(row.dit_tax, 0, 2, fmtThousands | fmtCutZeros);
    if (!GetGlobalSalesTaxList().LookupKeyUnsafe(rate.c_str()))
        row.dit_tax = GetDefaultTax();
}

// The checked line into the lines (a merged one in place of its line), numbered and saved.
bool CDocLines::Place(int merged)
{
    std::vector<dit_stru>& rows = d.m_Rows;
    const size_t index = merged >= 0 ? static_cast<size_t>(merged) : rows.size();
    // Kept so that a failed save can put a merged line back; a new line is simply taken off again.
    const dit_stru before = merged >= 0 ? rows[index] : d.m_Row;
    if (merged >= 0)
        rows[index] = d.m_Row;
    else
        rows.push_back(d.m_Row);
    // Positions follow the order in memory and start at 1; this includes the line about to be
    // saved.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].dit_pos = static_cast<long>(i) + 1;
    if (!d.m_Items.SetData(rows[index]) || !d.m_Items.RowSave()) {
        if (merged >= 0)
            rows[index] = before;
        else
            rows.pop_back();
        return false;
    }
    // Read back so that memory holds the line as saved, with its record number; UpdateItem and
    // AddSerialNumber find lines by it.
    d.m_Items.GetData(rows[index]);
    d.m_Row = rows[index];
    UpdateCustomerDisplay(d.m_Row);
    d.m_Items.RowReset();
    d.m_Article.RowReset();
    return true;
}

// A kit or package added as a text line with its description and one line per component of its
// product template, quantities times the kit's; each is stored at once on a stored document.
bool CDocLines::ExpandKit()
{
    const kit_stru& kit = d.m_ProdRecord;
    // A document of type '6' does not take a kit as a line.
    if (d.m_Header.dhd_typcod[0] == '6') {
        TrackError(errWarning, "_sEmpty_Kit/Package");
        return false;
    }
    // Quantity and description are copied because adding the lines below overwrites m_Row and
    // m_ProdRecord.
    const CDecimal times = d.m_Row.dit_qty;
    const std::string description = kit.kit_descr;
    // The whole composition is read and its cursor closed before the first line is added.
    std::vector<dit_stru> components;
    {
        CProductTemplateItems composition(kit.rfi);
        if (composition.RSOpen()) {
            while (composition.RSFetch()) {
                components.emplace_back();
                composition.GetData(components.back());
            }
        }
        composition.RSClose();
    }
    size_t added = 0;
    // The heading line passes a price of -1, which AddLine takes as no price given.
    if (components.empty()) {
        TrackError(errWarning, "_sEmpty_Kit/Package");
    } else if (d.AddLine(lkText, 0, "", description.c_str(), CDecimal(), CDecimal(-1), CDecimal(), CDecimal(),
                         false)) {
        ++added;
        for (const dit_stru& component : components) {
            CDocItems row(nullptr, d.m_cEntType);
            row.RowReset();
            const char kind = KindOf(component);
            row.Set("dit_type", std::string(1, kind).c_str());
            row.Set("dit_itm", component.dit_itm);
            // Two kits with 3 of a component each give a line of 6.
            row.Set("dit_qty", component.dit_qty * times);
            if (kind == lkText)
                row.Set("dit_descr", component.dit_descr);
            // Without a price in the template the component keeps the price AddItemAPI finds for
            // it.
            if (component.dit_uc.AboveZero())
                row.Set("dit_up", component.dit_uc);
            // A component that is refused or cannot be stored ends the expansion; the lines added
            // before it stay, and the answer is still true because of them.
            if (!d.AddItemAPI(row) || !StoreLast())
                break;
            ++added;
        }
    }
    d.m_Items.RowReset();
    d.m_Article.RowReset();
    return added > 0;
}

// The line AddItemAPI appended, written at once when the document is stored.
bool CDocLines::StoreLast()
{
    // A document in memory has record number 0 and keeps the line only in m_Rows.
    if (d.m_nRFI == 0)
        return true;
    dit_stru& line = d.m_Rows.back();
    line.rfi = 0;
    line.dit_dhd = static_cast<long>(d.m_nRFI);
    line.dit_pos = static_cast<long>(d.m_Rows.size());
    if (!d.m_Items.RowAdd() || !d.m_Items.SetData(line) || !d.m_Items.RowSave()) {
        // The line was appended by AddItemAPI; it is removed so that memory does not show what the
        // table lacks.
        d.m_Rows.pop_back();
        return false;
    }
    d.m_Items.GetData(line);
    return true;
}

// Adds the line held in m_Items, or posted through `driver`, to the document; with `merge` it
// raises the quantity of a matching line instead. Both ways then meet in the status check, the
// validation and Place.
bool CKelmDoc::BulkAddItem(bool reduce, CRecFormDriver* driver, bool merge)
{
    m_nCurrentRow = kNoCurrentRow;
    m_Head.GetData(m_Header);
    m_Items.GetData(m_Row);
    CDocLines lines(*this);
    const int merged = merge ? lines.MergeTarget() : -1;
    if (merged >= 0) {
        // Tells which line was raised; a newly added line leaves kNoCurrentRow.
        m_nCurrentRow = merged;
        CDecimal added = m_Row.dit_qty;
        if (driver) {
            if (!lines.ReadForm(*driver))
                return false;
            // The posted quantity is taken now, because RowLoad below replaces what m_Items holds.
            added = m_Items.GetQty("dit_qty");
        }
        const unsigned long stored = m_Rows[merged].rfi;
        // The line is merged into its stored record, so one that has not been stored yet cannot be
        // merged into.
        if (stored == 0 || !m_Items.RowLoad(stored) || !m_Items.RowModifyLoaded())
            return false;
        m_Items.GetData(m_Row);
        // A line of 3 merged with 2 becomes 5; price, discount and tax remain those of the stored
        // line.
        m_Row.dit_qty += added;
        m_Items.SetData(m_Row);
    } else {
        if (!lines.NewRow(driver))
            return false;
        m_Row.dit_dhd = static_cast<long>(m_nRFI);
        CopyText(m_Row.dit_typcod, m_Header.dhd_typcod);
        if (m_Row.dit_pos == 0)
            m_Row.dit_pos = static_cast<long>(m_Rows.size()) + 1;
        if (m_Row.dit_s_stt[0] == '\0')
            CopyText(m_Row.dit_s_stt, kNewStatus);
        bool expanded = false;
        const bool built = lines.ByKind(reduce, expanded);
        // The lines of a kit have been validated and placed one by one, so nothing is left to
        // place here.
        if (expanded || !built)
            return built;
        lines.DefaultTax();
        m_Items.SetData(m_Row);
    }
    const int index = merged >= 0 ? merged : static_cast<int>(m_Rows.size());
    if (!AdjustDocStatusForRow(m_Row) || !IsValidDocItem(true, nullptr, index, false))
        return false;
    if (m_Row.dit_dhd != 0)
        return lines.Place(merged);
    // During an import the line has no document record yet: it is checked and left in m_Row and
    // m_Items, not appended here. Outside an import a line without a document is a program error.
    if (m_bImporting)
        return true;
    TrackError(errProgram, "_sInvalid_Document");
    return false;
}

// ---- UpdateItem -----------------------------------------------------------------------------------------------

// A payment line is limited to what is still open of its document; a document without series (an
// opening balance) carries no amount of its own.
bool CDocLines::LimitPayment()
{
    dit_stru& row = d.m_Row;
    const char letter = static_cast<char>(d.m_cEntType);
    CMyDB* db = ::GetDatabase();
    CDecimal open;
    if (db && db->Open("SELECT dhd_tot, dhd_ok FROM doc_%c_dhd WHERE rfi=%ld", letter, row.dit_itm)) {
        if (db->Fetch())
            open = CDecimal(db->GetColValue(1)) - CDecimal(db->GetColValue(2));
        db->Close();
    }
    // When a stored document is changed, the line's stored amount is added back, or the line would
    // count against itself: with nothing open and 40 stored in this line, it may still pay 40.
    if (d.m_bModifying && row.dit_r_4 != 0)
        open += CDecimal(SelectString("SELECT dit_up FROM doc_%c_dit WHERE rfi=%ld", letter, row.dit_r_4));
    if (row.dit_up > open) {
        // With nothing open the amount is left and only a warning is given; otherwise it is cut,
        // 70 against 40 open becoming 40.
        if (open.IsZero()) {
            TrackError(errWarning, "_sAmount_not_validated");
        } else {
            row.dit_up = open;
            TrackError(errWarning, "_sAmount_adjusted");
        }
    }
    if (*SelectString("SELECT dhd_ser FROM doc_%c_dhd WHERE rfi=%ld", letter, row.dit_itm) == '\0')
        row.dit_uc = CDecimal();
    return true;
}

// Gives warnings and changes nothing: for a document without a series, and for an amount above the
// document's in dit_uc. A dit_uc of zero is not compared.
void CDocLines::CheckFinancial()
{
    const dit_stru& row = d.m_Row;
    if (*SelectString("SELECT dhd_ser FROM doc_%c_dhd WHERE rfi=%ld", static_cast<char>(d.m_cEntType), row.dit_itm) ==
        '\0')
        TrackError(errWarning, "_sInitial_Balance_not_valid_here");
    if (row.dit_uc.NotZero() && row.dit_up > row.dit_uc)
        TrackError(errWarning, "_sOver-balance");
}

// The serial number the request names ("kit_sn_rfi") joins the article line when it is that
// article's and its status allows the document's move.
void CDocLines::AddSerialNumber()
{
    const dit_stru& row = d.m_Row;
    const unsigned long serial = std::strtoul(GetCGIValue("kit_sn_rfi"), nullptr, 10);
    // The line is found by its record number, so this must run after the line is saved and m_Row
    // read back.
    const int index = FindFromEnd(row.rfi);
    CStockSN number;
    // A line that is no article, a request without a serial number or a number that does not load
    // ends this silently; the mismatches below are listed as errors.
    if (LineKind(row.dit_s_stt) != lkArticle || serial == 0 || index < 0 || !number.RowLoad(serial))
        return;
    const std::string id = number.GetStr("ksn_id");
    if (number.GetInt("ksn_kit") != row.dit_itm) {
        TrackError(errInvalidInput, "'%s': %s", id.c_str(), Text("_sInvalid_item"));
        return;
    }
    const unsigned move = d.GetSNMoveType();
    std::string reason;
    if (!number.ValidStatusChange(move, CStockSN::GetSNStatus(move), d.m_Origin.dhd_typcod, false, &reason)) {
        TrackError(errInvalidInput, "'%s': %s", id.c_str(), reason.c_str());
        return;
    }
    sn_node_stru node;
    ZeroRecord(node);
    CopyText(node.id, id.c_str());
    node.item = static_cast<unsigned long>(row.dit_itm);
    node.line = row.rfi;
    node.date = number.GetDateTime("ksn_dt");
    node.date2 = number.GetDateTime("ksn_dt2");
    // The moves are kept by the line's index, which is why AddBlankItem and DeleteItem shift those
    // indexes.
    d.GetSNMoves(index).push_back(node);
}

bool CKelmDoc::UpdateItem(unsigned long line, CRecFormDriver* driver, bool merge)
{
    CDocLines lines(*this);
    const auto failed = [] {
        TrackError(errProgram, "%s", Text("_eFailed_to_update_Row"));
        return false;
    };
    if (!driver)
        return failed();
    m_Head.GetData(m_Header);
    if (line == 0) {
        if (!BulkAddItem(false, driver, merge))
            return failed();
        lines.AddSerialNumber();
        return true;
    }
    if (!m_Items.RowLoad(line) || !m_Items.RowModifyLoaded())
        return failed();
    // The fulfilled quantity is saved before the post and put back after it, so a form cannot
    // change it.
    const CDecimal fulfilled = m_Items.GetQty("dit_s_qty");
    if (!lines.ReadForm(*driver))
        return false;
    m_Items.Set("dit_s_qty", fulfilled);
    m_Items.Set("dit_dhd", m_nRFI);
    m_Items.Set("dit_typcod", m_Header.dhd_typcod);
    m_Items.GetData(m_Row);
    dit_stru& row = m_Row;
    switch (m_Header.dhd_typcod[0]) {
    case '4':
        // On type '4' the entered quantity is per unit of the header and is kept in dit_s_qty: 3
        // entered with a header quantity of 10 gives a dit_qty of 30.
        row.dit_s_qty = row.dit_qty;
        row.dit_qty = row.dit_s_qty * m_Header.dhd_qty;
        break;
    case '6':
        row.dit_s_qty = row.dit_qty;
        break;
    case 'O':
        // An order line cannot go below what has been fulfilled: with 4 fulfilled, 3 is refused
        // and 4 is accepted.
        if (row.dit_qty < row.dit_s_qty) {
            const std::string quantity = fmtnum_Quantity(0, 0, row.dit_s_qty);
            TrackError(errInvalidInput, "%s: %s", Text("_sFulfilled"), quantity.c_str());
            return false;
        }
        break;
    default:
        break;
    }
    if (TaxIncluded(m_Header)) {
        CopyText(row.dit_s_taxinc, "2");
    } else if (KindOf(row) != lkDocument && row.dit_s_taxinc[0] == '1' && !IsTaxHundred(row.dit_tax)) {
        // The price comes from a form, so it is rounded to the price decimals.
        if (!NetOfTax(row.dit_up, row.dit_tax, true))
            return false;
        CopyText(row.dit_s_taxinc, "1");
    }
    AxBQuantity(row, AxBMode(m_Header));
    m_Items.SetData(row);
    // -1 when the line is not in memory; the table is then saved all the same and m_Rows left
    // alone.
    const int index = lines.FindFromEnd(line);
    if (!IsValidDocItem(true, nullptr, index, false))
        return false;
    if (row.dit_itm != 0) {
        switch (KindOf(row)) {
        case lkDocument:
            if (DocPayment(m_Header.dhd_typcod))
                lines.LimitPayment();
            else if (DocFinancial(m_Header.dhd_typcod))
                lines.CheckFinancial();
            break;
        case lkArticle:
            if (m_Article.RowLoad(row.dit_itm)) {
                m_Article.GetData(m_ProdRecord);
                CopyText(row.dit_kit_id, m_ProdRecord.kit_id);
            }
            // The last argument marks a changed line, which frees orders and documents made from a
            // consignment from the check.
            if (lines.StockShort(false, true, true))
                return false;
            OptionIds(row);
            break;
        case lkService:
            if (m_Service.RowLoad(row.dit_itm))
                CopyText(row.dit_kit_id, m_Service.GetStr("srv_id"));
            break;
        default:
            break;
        }
    }
    if (!m_Items.SetData(row) || !m_Items.RowSave())
        return failed();
    m_Items.GetData(m_Row);
    if (index >= 0)
        m_Rows[index] = m_Row;
    UpdateCustomerDisplay(m_Row);
    // m_Items can be reset before the serial number is added, because that step reads m_Row.
    m_Items.RowReset();
    lines.AddSerialNumber();
    return true;
}

// ---- Inserting, deleting and editing a line --------------------------------------------------------------------

bool CKelmDoc::AddBlankItem(int position)
{
    m_Head.GetData(m_Header);
    CMyDB* db = m_Items.GetDatabase();
    const auto failed = [] {
        TrackError(errProgram, "can't insert a line");
        return false;
    };
    if (m_nRFI == 0 || !db ||
        !db->Execute("UPDATE %s SET dit_pos=dit_pos+1 WHERE dit_dhd=%lu AND dit_pos>=%d", m_Items.TableName(), m_nRFI,
                     position))
        return failed();
    dit_stru blank;
    ZeroRecord(blank);
    SetKind(blank, lkText, true);
    blank.dit_pos = position;
    blank.dit_dhd = static_cast<long>(m_nRFI);
    blank.dit_dt = m_Header.dhd_dt;
    CopyText(blank.dit_cur, m_Header.dhd_cur);
    CopyText(blank.dit_typcod, m_Header.dhd_typcod);
    if (!m_Items.RowAdd() || !m_Items.SetData(blank) || !m_Items.RowSave())
        return failed();
    m_Items.GetData(blank);
    m_Items.RowReset();
    int before = -1;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        if (m_Rows[i].dit_pos >= position)
            ++m_Rows[i].dit_pos;
        // The line that stood at `position` has just moved to position + 1; the new one goes in
        // front of it.
        if (before < 0 && m_Rows[i].dit_pos == position + 1)
            before = static_cast<int>(i);
    }
    // At the end of the document the line shows from the next load on.
    if (before < 0)
        return true;
    m_Rows.insert(m_Rows.begin() + before, blank);
    // Serial numbers point to lines by index, so those of the lines behind the new one move up by
    // one.
    for (docrow_node_stru& node : m_RowsSN) {
        if (node.index >= before)
            ++node.index;
    }
    return true;
}

// Removes a line from a temporary document: first its record and buffered serial numbers, then its
// entries in m_RowsSN, then the line in m_Rows, and last the gap in the positions is closed.
bool CKelmDoc::DeleteItem(unsigned long line)
{
    const auto failed = [] {
        TrackError(errProgram, "%s", Text("_sFailed_to_delete_Row"));
        return false;
    };
    const int index = CDocLines(*this).FindFromEnd(line);
    CMyDB* db = m_Items.GetDatabase();
    if (!m_Head.IsTemporary() || index < 0 || !db)
        return failed();
    if (!m_Items.ExecDelete(strfmt("rfi=%lu", line)) || !m_SNBuffer.ExecDelete(strfmt("snb_dit=%lu", line)))
        return failed();
    for (size_t i = 0; i < m_RowsSN.size();) {
        if (m_RowsSN[i].index == index) {
            m_RowsSN.erase(m_RowsSN.begin() + static_cast<long>(i));
            // After the erase the next entry stands at the same index, so `i` is not advanced.
            continue;
        }
        if (m_RowsSN[i].index > index)
            --m_RowsSN[i].index;
        ++i;
    }
    m_Rows.erase(m_Rows.begin() + index);
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        dit_stru& row = m_Rows[i];
        const long position = static_cast<long>(i) + 1;
        if (row.dit_pos == position)
            continue;
        row.dit_pos = position;
        // Only lines whose position changed are written, and those without a record number exist
        // in memory alone.
        if (row.rfi != 0 &&
            !db->Execute("UPDATE %s SET dit_pos=%ld WHERE rfi=%lu", m_Items.TableName(), position, row.rfi))
            return failed();
    }
    return true;
}

// Puts a line into m_Items as the form shows it, undoing what saving did to the entered values;
// m_Rows keeps the stored ones. Document lines are shown unchanged.
bool CKelmDoc::EditItem(unsigned long line)
{
    const int index = CDocLines(*this).FindFromEnd(line);
    if (index < 0)
        return false;
    m_Head.GetData(m_Header);
    m_Row = m_Rows[index];
    m_Items.RowReset();
    m_Items.SetData(m_Row);
    if (LineKind(m_Row.dit_s_stt) == lkDocument)
        return true;
    // Types '4', '5' and '6' show the quantity kept in dit_s_qty. Elsewhere a price entered with
    // tax gets the tax back: 100 net at 23 shows as 123.
    if (OneOf(m_Header.dhd_typcod[0], "456"))
        m_Items.Set("dit_qty", m_Row.dit_s_qty);
    else if (!TaxIncluded(m_Header) && m_Row.dit_s_taxinc[0] == '1')
        m_Items.Set("dit_up", m_Row.dit_up * (m_Row.dit_tax + CDecimal(100)) / CDecimal(100));
    return true;
}

// ---- Lines in memory ---------------------------------------------------------------------------------------------

bool CKelmDoc::AddLine(char kind, unsigned long item, const char* id, const char* description,
                       const CDecimal& quantity, const CDecimal& price, const CDecimal& discount, const CDecimal& tax,
                       bool taxIncluded)
{
    // Adds a line from single values, the item given by record number or by code. A negative price
    // and a tax of zero or less mean "not given" and keep the item's own.
    CDocLines lines(*this);
    m_Head.GetData(m_Header);
    const std::string code = id ? id : "";
    const std::string text = description ? description : "";
    if (item == 0 && !code.empty()) {
        item = lines.FindByCode(kind, code.c_str());
        if (item == 0) {
            TrackError(errInvalidInput, "%s (%s)", Text("_sInvalid_item"), code.c_str());
            return false;
        }
    } else if (item == 0 && kind != lkDocument) {
        // Without item and code the line can only be text, so a requested article or service is
        // refused.
        if (kind != 0 && kind != lkText) {
            TrackError(errInvalidInput, "%s (%s)", Text("_sInvalid_item"), text.c_str());
            return false;
        }
        kind = lkText;
    }
    // Emptied because Begin copies m_Items into the new line, and values of an earlier line would
    // otherwise carry over.
    m_Items.RowReset();
    CKelmForm* source = nullptr;
    CDocHead referred(nullptr, m_cEntType);
    switch (kind) {
    case lkArticle:
        lines.DefaultWarehouse();
        source = &m_Article;
        break;
    case lkService:
        source = &m_Service;
        break;
    case lkDocument:
        source = &referred;
        break;
    case lkText:
        // The text's first piece carries the quantity and the price.
        m_Items.Set("dit_qty", quantity);
        if (!price.BelowZero())
            m_Items.Set("dit_up", price);
        m_Items.Set("dit_dsc1", discount);
        if (tax.AboveZero())
            m_Items.Set("dit_tax", tax);
        // The text overload adds the lines itself, so this path must not reach Append.
        return BuildItem(lkText, text, true);
    default:
        TrackError(errInvalidInput, "_eUnkown_item_type");
        return false;
    }
    if (item == 0 || !source->RowLoad(item)) {
        TrackError(errInvalidInput, "%s (%s)", Text("_sInvalid_item"), code.empty() ? FmtLong(item) : code.c_str());
        return false;
    }
    if (!BuildItem(kind, source, true))
        return false;
    dit_stru& row = m_Row;
    if (kind == lkDocument) {
        row.dit_s_stt2[0] = '1';
    } else {
        SetKind(row, kind, false);
        // Quantity and discount are taken as given, zero included, replacing the defaults
        // BuildItem set.
        row.dit_qty = quantity;
        if (!price.BelowZero())
            row.dit_up = price;
        row.dit_dsc1 = discount;
        if (tax.AboveZero())
            row.dit_tax = tax;
        CopyText(row.dit_s_taxinc, taxIncluded ? "1" : "0");
        if (!lines.ConvertPrice(false))
            return false;
    }
    return lines.Append();
}

// Adds a line from a filled line table. Values that are zero or empty in it keep what the item
// supplies, so a caller cannot ask for a price or discount of zero this way.
bool CKelmDoc::AddItemAPI(CDocItems& table)
{
    CDocLines lines(*this);
    m_Head.GetData(m_Header);
    dit_stru given;
    table.GetData(given);
    m_Items.RowReset();
    m_Items.SetData(given);
    const bool receipt = m_Header.dhd_typcod[0] == 'P';
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(given.dit_type[0])));
    unsigned long item = 0;
    // A code goes before the record number; dit_itm is used only when the code is empty.
    if (kind != lkText && given.dit_kit_id[0] != '\0')
        item = lines.FindByCode(kind, given.dit_kit_id);
    else if (kind != lkText && given.dit_itm != 0)
        item = static_cast<unsigned long>(given.dit_itm);

    CKelmForm* source = nullptr;
    CDocHead referred(nullptr, m_cEntType);
    // With no kind given, the record number is tried as an article's first and then as a
    // service's.
    if (item != 0 && (kind == 0 || kind == lkArticle) && m_Article.RowLoad(item)) {
        kind = lkArticle;
        source = &m_Article;
    } else if (item != 0 && (kind == 0 || kind == lkService) && m_Service.RowLoad(item)) {
        kind = lkService;
        source = &m_Service;
    } else if (item != 0 && kind == lkDocument && referred.RowLoad(item)) {
        source = &referred;
    } else if (item == 0 && receipt && given.dit_up.NotZero()) {
        // A receipt names what it pays by series and number, the number as it is stored.
        CMyDB* db = ::GetDatabase();
        const std::string number = db ? db->EscapeSQLString(DocNumberText(given.dit_descr)) : "";
        const std::string where = referred.ColumnEquals("dhd_ser", given.dit_kit_id) + " AND dhd_sqno='" + number +
                                  "' AND SUBSTRING(dhd_typcod,1,1) IN ('D','I','K') AND dhd_s_stt NOT LIKE '1%'";
        // The series and number must fit exactly one document; with several, none is chosen and
        // the line is refused below as not found.
        if (referred.ExecCount(where.c_str()) == 1 && referred.RowLoad(where.c_str())) {
            kind = lkDocument;
            source = &referred;
        }
    }
    // A receipt pays documents and does not take articles or services, even where the code was
    // found.
    if (receipt && (kind == lkArticle || kind == lkService)) {
        TrackError(errInvalidInput, "_sInvalid_item");
        return false;
    }
    if (!source && kind != lkText) {
        if (given.dit_kit_id[0] != '\0' && !receipt)
            TrackError(errInvalidInput, "%s (%s)", Text("_sInvalid_item"), given.dit_kit_id);
        else
            TrackError(errInvalidInput, "%s: %s", Text("_eItem_not_found"), given.dit_kit_id);
        return false;
    }
    if (kind == lkArticle)
        lines.DefaultWarehouse();
    if (kind == 0)
        kind = lkText;
    if (!BuildItem(kind, source, true))
        return false;
    dit_stru& row = m_Row;
    // The status is not restarted, so the move type and flags BuildItem set remain.
    SetKind(row, kind, false);
    row.dit_dt = m_Header.dhd_dt;
    CopyText(row.dit_cur, m_Header.dhd_cur);
    CopyText(row.dit_typcod, m_Header.dhd_typcod);
    if (given.dit_qty.NotZero())
        row.dit_qty = given.dit_qty;
    if (given.dit_dsc1.NotZero())
        row.dit_dsc1 = given.dit_dsc1;
    // A document line keeps the description built from the document.
    if (given.dit_descr[0] != '\0' && kind != lkDocument)
        CopyText(row.dit_descr, given.dit_descr);
    // A text line has no item to take a rate from, so without a given tax it gets the default
    // rate.
    if (given.dit_tax.NotZero())
        row.dit_tax = given.dit_tax;
    else if (!source)
        row.dit_tax = GetDefaultTax();
    if (given.dit_up.NotZero()) {
        // The mark is set before ConvertPrice, which reads it to decide the direction. Without a
        // given price this is skipped, as BuildItem has already fitted the item's price to the
        // document.
        CopyText(row.dit_s_taxinc, given.dit_s_taxinc);
        row.dit_up = given.dit_up;
        if (!lines.ConvertPrice(true))
            return false;
    }
    return lines.Append();
}

// ---- The header status a line asks for ------------------------------------------------------------------------

bool CKelmDoc::AdjustDocStatusForRow(const dit_stru& row)
{
    // The header's sales tax status is '2' for second-hand goods and otherwise '0' or '1'. A line
    // may set it while the document's total is zero; after that a line with a quantity or a price
    // has to match it.
    docengine::HeaderStatus status(m_Head);
    // Status positions count from 1, the characters of the text from 0.
    const char current = status.text[hsSalesTax - 1];
    const bool secondHand = StatusAt(row.dit_s_stt, lsMarginOrBalance) == '1';
    if (m_Head.GetMoney("dhd_tot").NotZero()) {
        if ((row.dit_qty.NotZero() || row.dit_up.NotZero()) && secondHand != (current == '2')) {
            TrackError(errProgram, "_sWork_of_art_mishandling");
            return false;
        }
        return true;
    }
    char wanted = current;
    if (secondHand) {
        wanted = '2';
    } else {
        const std::string series = m_Head.GetStr("dhd_ser");
        // The series is needed for ser_pos below, so it is loaded unless the right one already is;
        // the flag is cleared first so that a failed load is not taken for a loaded series.
        if (!m_bSeriesLoaded || series != m_Series.GetStr("ser_id")) {
            m_bSeriesLoaded = false;
            if (!InitSeries(0, 0, series.c_str())) {
                TrackError(errProgram, "_sDocument_Series");
                return false;
            }
        }
        // An ordinary line on a second-hand header returns it to the series' setting, '1' for a
        // ser_pos of 1 and '0' for others; a header at '0' or '1' keeps its status.
        if (current == '2')
            wanted = m_Series.GetInt("ser_pos") == 1 ? '1' : '0';
    }
    if (wanted == current)
        return true;
    status.Set(hsSalesTax, wanted);
    status.WriteTo(m_Head);
    // m_Header was copied from the table earlier, so it is corrected too; TaxIncluded reads it for
    // this same line.
    CopyText(m_Header.dhd_s_stt, status.text);
    return true;
}
