// The stock effects of a document line: its stock moves, the article and warehouse quantities, the
// pending quantities and the average cost.
#include "stockeffects.h"

#include "doc_lib.h"
#include "docmessages.h"
#include "docprices.h"
#include "docstatus.h"
#include "docwork.h"
#include "records.h"

#include "currencies.h"
#include "errors.h"
#include "kstring.h"
#include "paytypes.h"
#include "privileges.h"
#include "resources.h"
#include "rowbatch.h"
#include "numfmt.h"

#include <cctype>
#include <memory>
#include <string>

namespace {

using docengine::CopyText;
using docengine::OneOf;

// An empty start date sets no limit. A line dated on the start day itself does count; earlier ones
// are accepted by the callers without touching any quantity.
bool BeforeStockStart(const dit_stru& line)
{
    const CMyDateTime& start = DateZero();
    return !start.IsEmpty() && line.dit_dt < start;
}

// "%s: %s (%s %s)": the text of `key`, the article's code, the stock left and the unit.
void AppendShortage(std::string& error, const char* key, const dit_stru& line, const CDecimal& stock,
                    const kit_stru& article)
{
    const std::string quantity = fmtnum_Quantity(0, 0, stock);
    AppendSentence(error, strfmt("%s: %s (%s %s)", Text(key), line.dit_kit_id, quantity.c_str(), article.kit_unit));
}

// The rules of UpdateStockAndCost2 over one line and its records, step by step.
class LineRules {
public:
    // Works directly on the caller's article and warehouse records, so a refusal part of the way
    // leaves them changed and the caller has to discard them. The second letter of the type code
    // is read only if there is a first.
    LineRules(kit_stru& article, kwi_stru& warehouse, const dit_stru& line, const dhd_stru& header, char origin,
              bool reverse)
        : m_article(article),
          m_warehouse(warehouse),
          m_line(line),
          m_header(header),
          m_docLetter(line.dit_typcod[0]),
          m_side(line.dit_typcod[0] ? line.dit_typcod[1] : '\0'),
          m_moveType(StatusAt(line.dit_s_stt, lsMoveType)),
          m_origin(origin),
          m_reverse(reverse),
          m_q(reverse ? -line.dit_qty : line.dit_qty)
    {
    }

    // The line's kind is empty, '0' or lower case.
    bool MovesNoStock() const
    {
        const char kind = m_line.dit_s_stt[0];
        return kind == '\0' || kind == '0' || std::islower(static_cast<unsigned char>(kind));
    }

    // An invoice whose goods its deliveries move later: only the pending quantities change now.
    bool PostponedInvoice()
    {
        // Reached only for a line that moves no stock. False here makes UpdateStockAndCost2 refuse
        // the line.
        if (!OneOf(m_docLetter, "IMS") || m_header.dhd_f_2[0] != '1')
            return false;
        // For a customer invoice of 5, kit_pnd_out rises by 5, and if the line came from an order,
        // kit_pnd_so falls by 5. The later delivery takes the 5 off kit_pnd_out again in Quantity.
        // When reversing, m_q is -5 and both steps undo themselves.
        PostponedPending() += m_q;
        if (m_origin == 'O')
            OrderPending() -= m_q;
        m_articleChanged = true;
        return true;
    }

    // Needs the stock as it was before this line, so it has to run before Quantity. It changes the
    // average cost and the last terms, but no quantity.
    bool Cost(unsigned long party, const CDecimal& headerDiscount, bool noSupplierPrice, CStockCache* cache)
    {
        CDecimal lineCost = m_line.dit_uc;
        bool costFromArticle = false;
        if (lineCost.IsZero() && m_moveType != 'F') {
            // A line without a cost takes the article's average or, if that is zero too, its
            // default cost. Move type 'F' is left out: its incoming cost is the document's price,
            // and a zero there stays.
            lineCost = m_article.kit_uc.NotZero() ? m_article.kit_uc : m_article.kit_uc_dft;
            costFromArticle = true;
        }
        // Both amounts are converted at the line's date, not today's. If either conversion fails,
        // the line is refused before anything on the article has changed.
        CDecimal price, charges;
        if (!MoneyConvert(&price, m_line.dit_cur, m_line.dit_up, "", m_line.dit_dt, nullptr) ||
            !MoneyConvert(&charges, m_line.dit_cur, m_line.dit_dsc5, "", m_line.dit_dt, nullptr))
            return false;
        const CDecimal discount = CalcDiscountNet(m_line.dit_dsc1, m_line.dit_dsc2, m_line.dit_dsc3, headerDiscount);
        // The charges in dit_dsc5 are added after the discounts, so no discount reduces them.
        const CDecimal documentCost = CalcUnitPrice(price, discount) + charges;

        bool incoming = true, averaged = true;
        CDecimal incomingCost;
        // Chooses the cost the goods bring in: the document's price with discounts and charges, or
        // the cost of the line. Other move types leave the average alone.
        switch (m_moveType) {
        case 'A': case 'B': case 'F': case 'R':
            incomingCost = documentCost;
            break;
        case 'D': case 'G': case 'N':
            incomingCost = lineCost;
            // A cost borrowed from the article is not averaged in: kit_uc keeps its value, or a
            // zero one becomes the default cost, undiluted by stock valued at zero.
            averaged = !costFromArticle;
            break;
        case 'E':
            incomingCost = lineCost;
            break;
        default:
            incoming = false;   // no cost comes in: the average stays
            break;
        }
        // Signed for the average: these three types take goods away, so they weigh negative, and a
        // reversal turns the sign once more.
        CDecimal q = OneOf(m_moveType, "SRM") ? -m_line.dit_qty : m_line.dit_qty;
        if (m_reverse)
            q = -q;
        const CDecimal newStock = m_article.kit_stock + q;
        CDecimal newCost = incomingCost;
        // 10 in stock at 4 plus 5 at 7 gives (40 + 35) / 15 = 5; reversing that line gives (75 -
        // 35) / 10 = 4 again. With no stock before or after there is nothing to weigh, and the
        // incoming cost is taken as it is. This also avoids dividing by zero.
        if (averaged && newStock.AboveZero() && m_article.kit_stock.AboveZero())
            newCost = (m_article.kit_stock * m_article.kit_uc + q * incomingCost) / newStock;

        // A reversal leaves the last terms as they are: the earlier ones are not kept on the
        // article and could not be put back.
        if (!m_reverse && OneOf(m_docLetter, "IBTSMN") && !LastTerms(party, documentCost, noSupplierPrice, cache))
            return false;
        // Differences beyond the fourth decimal are taken as rounding and do not mark the article
        // as changed.
        if (incoming && !m_article.kit_uc.IsEqual(newCost, 4)) {
            m_article.kit_uc = newCost;
            m_articleChanged = true;
        }
        return true;
    }

    // m_q already carries the sign of a reversal, so one set of rules serves both directions.
    void Quantity()
    {
        // Negated along with m_q, so that the difference of the two reverses exactly.
        const CDecimal fulfilled = m_reverse ? -m_line.dit_s_qty : m_line.dit_s_qty;
        switch (m_docLetter) {
        case '4':   // a production order moves nothing yet
            return;
        case '5':   // production close: the product comes in, its components go out
            if (m_moveType == 'G') {
                // The finished product leaves the quantity in production and enters the stock in
                // one step.
                m_article.kit_pnd_prd -= m_q;
                MoveStock(m_q);
            } else if (m_moveType == 'N') {
                MoveStock(-m_q);
            }
            return;
        case 'O':   // an order only reserves
            // Only the open part is reserved: 10 ordered with 4 fulfilled adds 6, and the reversal
            // adds -10 + 4 = -6.
            OrderPending() += m_q - fulfilled;
            m_articleChanged = true;
            return;
        case 'T':
            if (DeliversPostponedInvoice()) {
                // Takes back what PostponedInvoice added; the goods themselves move further down
                // like those of other deliveries.
                PostponedPending() -= m_q;
                m_articleChanged = true;
            }
            break;
        default:
            break;
        }
        bool moves = true;
        if (m_origin == 'N') {
            // The goods leave the consigned quantity whatever the document. For the letters tested
            // next the stock stays, since moving it again would count the goods twice.
            Consigned(-m_q);
            moves = !OneOf(m_docLetter, "ISM");   // the consignment moved the goods already
        } else if (m_origin == 'O') {
            // Releases what the order reserved, by this line's quantity, so a partial delivery
            // leaves the rest of the order pending.
            OrderPending() -= m_q;
            m_articleChanged = true;
        }
        // A consignment goes by its side, in from a supplier and out to a customer, whatever its
        // move type. Elsewhere the move type decides, and types not listed go out.
        bool in;
        if (m_docLetter == 'N') {
            Consigned(m_q - fulfilled);
            in = m_side == 's';
        } else {
            in = OneOf(m_moveType, "FDA");
        }
        if (moves)
            MoveStock(in ? m_q : -m_q);
    }

    // Runs after Quantity, so a negative stock is the shortage itself: 3 in the warehouse and 5
    // sold leaves -2, the figure shown. The warehouse is tested before the total. A reversal is
    // not tested.
    bool StockSufficient(std::string& error) const
    {
        if (m_reverse)
            return true;
        if (OneOf(m_moveType, "MNQS")) {
            if (m_warehouse.kwi_stock.BelowZero() && !WarehouseRunoutAllowed()) {
                AppendShortage(error, "_sShort_Warehouse_stock_for_Article", m_line, m_warehouse.kwi_stock, m_article);
                return false;
            }
            if (m_article.kit_stock.BelowZero() && !GlobalRunoutAllowed()) {
                AppendShortage(error, "_sShort_item_stock", m_line, m_article.kit_stock, m_article);
                return false;
            }
        } else if (m_moveType == 'P' && NoStockNoOrders() && m_line.dit_qty - m_line.dit_s_qty > m_article.kit_stock) {
            // This type is checked before its goods move: the open part of the line is compared
            // with the article's total stock, and the warehouse plays no part.
            AppendShortage(error, "_sShort_item_stock", m_line, m_article.kit_stock, m_article);
            return false;
        }
        return true;
    }

    void Report(bool* articleChanged, bool* warehouseChanged)
    {
        // A reversal that left the warehouse alone still reports the article as changed, even if
        // no rule above altered it.
        if (m_reverse && !m_warehouseChanged)
            m_articleChanged = true;
        // Goes into the caller's record, so it is stored with the other article columns. An
        // integrity check leaves the mark as it was.
        if (m_articleChanged && !IsIntegrityChecking())
            CopyText(m_article.kit_s_ood, "1");
        if (articleChanged)
            *articleChanged = m_articleChanged;
        if (warehouseChanged)
            *warehouseChanged = m_warehouseChanged;
    }

private:
    // The last purchase terms on the article and, unless told not to, at the supplier.
    bool LastTerms(unsigned long party, const CDecimal& documentCost, bool noSupplierPrice, CStockCache* cache)
    {
        // Price and discounts are kept as the line has them, in the document's currency, while
        // documentCost is the converted figure.
        m_article.kit_i_up = m_line.dit_up;
        m_article.kit_i_dsc1 = m_line.dit_dsc1;
        m_article.kit_i_dsc2 = m_line.dit_dsc2;
        CopyText(m_article.kit_i_supp, std::to_string(party).c_str());
        m_articleChanged = true;
        // With noSupplierPrice the call is skipped and counts as a success, but the terms on the
        // article are still updated.
        return noSupplierPrice ||
               UpdateSupplierPrice(party, m_article.kit_bc2, m_article.rfi, m_moveType, m_article.kit_unit,
                                   documentCost, m_line.dit_up, m_line.dit_dsc1, m_line.dit_dsc2, m_line.dit_dsc3, cache);
    }

    // A delivery of a postponed-shipment invoice: the header's 5th status character is an odd digit.
    bool DeliversPostponedInvoice() const
    {
        // '1' and '3' qualify, '2' and '0' do not. The digit test comes first because the position
        // may hold another character.
        const char flags = StatusAt(m_header.dhd_s_stt, hsFlags);
        return std::isdigit(static_cast<unsigned char>(flags)) && (flags - '0') % 2 == 1;
    }

    // Gives a reference, so callers add to the article's member itself. It does not mark the
    // article as changed; they must do that.
    CDecimal& OrderPending() { return m_side == 'c' ? m_article.kit_pnd_so : m_article.kit_pnd_po; }
    CDecimal& PostponedPending() { return m_side == 's' ? m_article.kit_pnd_in : m_article.kit_pnd_out; }

    // Goods consigned by suppliers (side 's') or to customers, in total and in the warehouse.
    void Consigned(const CDecimal& change)
    {
        (m_side == 's' ? m_article.kit_pnd_sc : m_article.kit_pnd_cc) += change;
        (m_side == 's' ? m_warehouse.kwi_pnd_sc : m_warehouse.kwi_pnd_cc) += change;
        // Both records are marked because the consigned quantity is held twice, and the two must
        // move together.
        m_articleChanged = m_warehouseChanged = true;
    }

    // Total and warehouse change by the same amount, so the article's stock stays in step with the
    // sum of its warehouses.
    void MoveStock(const CDecimal& change)
    {
        m_article.kit_stock += change;
        m_warehouse.kwi_stock += change;
        m_articleChanged = m_warehouseChanged = true;
    }

    // References to the caller's records, which must outlive this object.
    kit_stru& m_article;
    kwi_stru& m_warehouse;
    const dit_stru& m_line;
    const dhd_stru& m_header;
    const char m_docLetter;
    const char m_side;
    const char m_moveType;
    const char m_origin;
    const bool m_reverse;
    const CDecimal m_q;   // dit_qty, negated when reversing
    bool m_articleChanged = false;
    bool m_warehouseChanged = false;
};

// A transfer takes the quantity out of the source warehouse and into the destination; the article's
// total stays.
bool Transfer(const kit_stru& article, kwi_stru& source, const dit_stru& line, bool reverse, CStockCache& rows,
              std::string& error)
{
    // Tested before the destination is touched, so a refused transfer has altered just the source
    // record in memory and marked nothing for saving.
    source.kwi_stock += reverse ? line.dit_qty : -line.dit_qty;
    if (!reverse && source.kwi_stock.BelowZero() && !WarehouseRunoutAllowed()) {
        AppendShortage(error, "_sShort_Warehouse_stock_for_Article", line, source.kwi_stock, article);
        return false;
    }
    rows.Changed(source);
    // Fetching this row leaves `source` valid, because the cache holds each record separately. A
    // destination without stock so far gets a new row.
    kwi_stru& destination = *rows.WarehouseRow(static_cast<unsigned long>(line.dit_itm),
                                               static_cast<unsigned long>(line.dit_loc2));
    destination.kwi_stock += reverse ? -line.dit_qty : line.dit_qty;
    rows.Changed(destination);
    return true;
}

// "%s - %s": why a line's stock move could not be written.
void AppendStockMoveFailure(std::string& error, const std::string& reason)
{
    AppendSentence(error, strfmt("%s - %s", Text("_eFailed_to_update_stock_item"), reason.c_str()));
}

// The article whose costs set the line's prices: kept by an active cache, else read plainly, since
// it is only read. Null when the line names no article that loads.
const kit_stru* PricingArticle(CStockCache& cache, CStockItem& articles, const dit_stru& line,
                               std::unique_ptr<kit_stru>& loaded)
{
    if (line.dit_itm <= 0)
        return nullptr;
    // The kept record shows costs already changed by earlier lines of the same document, which the
    // table does not have until the save.
    if (cache.IsActive())
        return cache.Article(static_cast<unsigned long>(line.dit_itm));
    if (!articles.RowLoad(static_cast<unsigned long>(line.dit_itm)))
        return nullptr;
    // The caller's pointer owns the record, so the address returned stays good after this function
    // ends.
    loaded = std::make_unique<kit_stru>();
    articles.GetData(*loaded);
    return loaded.get();
}

}  // namespace

// Changes the given records in memory and saves nothing itself. On false they may be partly
// changed and must not be stored.
bool UpdateStockAndCost2(kit_stru& article, kwi_stru& warehouse, const dit_stru& line, const dhd_stru& header,
                         unsigned long party, const char* /*partyCode*/, CDecimal headerDiscount, char originLetter,
                         bool reverse, bool* articleChanged, bool* warehouseChanged, std::string& error,
                         bool noSupplierPrice, CStockCache* cache)
{
    // A line that names an order line counts as coming from an order unless the caller gives
    // another origin. This must precede LineRules, which copies the letter.
    if (originLetter == '\0' && line.dit_po_dit != 0)
        originLetter = 'O';
    // The direction comes from the move type and `reverse`, so a quantity has to be positive here;
    // a negative one would turn the move around.
    if (!line.dit_qty.AboveZero()) {
        TrackError(errInvalidInput, "%s: %s", line.dit_qty.ToString(5), Text("_sInvalid_quantity"));
        return false;
    }
    LineRules rules(article, warehouse, line, header, originLetter, reverse);
    if (rules.MovesNoStock()) {
        if (!rules.PostponedInvoice())
            return false;
        rules.Report(articleChanged, warehouseChanged);
        return true;
    }
    // 'Q' asks for cost and quantity, 'C' for cost alone and 'q' for quantity alone. Any other
    // character changes neither, though the stock is still checked.
    const char effects = StatusAt(line.dit_s_stt, lsCostMoved);
    if ((effects == 'Q' || effects == 'C') && !rules.Cost(party, headerDiscount, noSupplierPrice, cache))
        return false;
    if (effects == 'Q' || effects == 'q')
        rules.Quantity();
    if (!rules.StockSufficient(error))
        return false;
    rules.Report(articleChanged, warehouseChanged);
    return true;
}

bool UpdateStockAndCost(kit_stru& article, const dit_stru& line, const dhd_stru& header, unsigned long party,
                        const char* partyCode, CDecimal headerDiscount, char originLetter, bool reverse,
                        bool* articleChanged, std::string& error, bool /*final*/, CStockCache* cache)
{
    // Set at once, so the early return and a transfer, which leaves the article's total as it is,
    // both report no change.
    if (articleChanged)
        *articleChanged = false;
    if (BeforeStockStart(line))
        return true;
    // Without a caller's cache, the warehouse and supplier rows live in this one and are written
    // at the end.
    CStockCache own;
    CStockCache& rows = cache ? *cache : own;
    kwi_stru& source = *rows.WarehouseRow(static_cast<unsigned long>(line.dit_itm),
                                          static_cast<unsigned long>(line.dit_loc1));
    if (StatusAt(line.dit_s_stt, lsMoveType) == 'O') {
        if (!Transfer(article, source, line, reverse, rows, error))
            return false;
    } else {
        bool warehouseChanged = false;
        // Passing `rows` puts the supplier's terms in the same cache as the warehouse row, so one
        // Save writes both.
        if (!UpdateStockAndCost2(article, source, line, header, party, partyCode, headerDiscount, originLetter,
                                 reverse, articleChanged, &warehouseChanged, error, false, &rows))
            return false;
        if (warehouseChanged)
            rows.Changed(source);
    }
    // With a caller's cache the rows wait for its Save. The article record belongs to the caller
    // in either case, who learns from `articleChanged` whether to store it.
    return cache || own.Save(error);
}

bool CKelmDoc::ProcessStockMove(const dhd_stru& header, dit_stru& line, bool remove, std::string& error,
                                bool setPrices, CRowInserts* moves)
{
    // A move stored alone, or joined to the caller's batch.
    auto save = [&] { return moves ? moves->Add() : m_StockMove.RowSave(); };
    // Moves are tied to stored documents and lines, so without those numbers there is nothing to
    // write or delete and the call succeeds. A '4' document is let through with an unstored line.
    if (header.rfi == 0 || (line.rfi == 0 && header.dhd_typcod[0] != '4'))
        return true;
    std::string detail;
    bool ok;
    if (remove) {
        // Goes by side and line number, not by move type or warehouse.
        ok = m_StockMove.ExecDelete(strfmt("kmv_ety='%c' AND kmv_dit=%lu", header.dhd_typcod[1], line.rfi));
    } else {
        // The line takes the header's date and currency before it is priced, because the
        // conversions depend on both. The caller's line keeps these values.
        line.dit_dt = header.dhd_dt;
        CopyText(line.dit_cur, header.dhd_cur);
        // The reason has already been added to `error`, so this returns directly instead of adding
        // a second sentence below.
        if (setPrices && !PriceStockLine(header, line, error))
            return false;
        ok = m_StockMove.RowAdd() && m_StockMove.SetMovData(line, header, &detail) && save();
        // The row is filled again from the line because RowAdd starts a new one. Warehouse and
        // type are then overwritten, which has to come after SetMovData and before the save.
        if (ok && StatusAt(line.dit_s_stt, lsMoveType) == 'O') {
            // A transfer's second move: the same quantity arriving at the destination.
            ok = m_StockMove.RowAdd() && m_StockMove.SetMovData(line, header, &detail) &&
                 m_StockMove.Set("kmv_loc", line.dit_loc2) && m_StockMove.Set("kmv_type", "E") && save();
        }
    }
    if (!ok)
        AppendStockMoveFailure(error, detail);
    return ok;
}

bool CKelmDoc::PriceStockLine(const dhd_stru& header, dit_stru& line, std::string& error)
{
    // Other lines need no price from an article and count as done.
    if (!IsLineKind(line.dit_s_stt, lkArticle))
        return true;
    std::string detail;
    std::unique_ptr<kit_stru> loaded;
    const kit_stru* article = PricingArticle(m_StockCache, m_Article2, line, loaded);
    // With no article there is no reason from the pricing, so the line's article code is what the
    // message shows.
    if (!article)
        detail = line.dit_kit_id;
    if (article && SetDocItemPrices(line, header, *article, detail))
        return true;
    AppendStockMoveFailure(error, detail);
    return false;
}

bool CKelmDoc::UpdateStockItem(const dit_stru& line, const dhd_stru& header, bool reverse, std::string& error)
{
    if (BeforeStockStart(line))
        return true;
    // Within a document's processing the cache keeps the rows for one Save; a one-line call writes now.
    const bool oneLine = !m_StockCache.IsActive();
    // Read with a lock, or taken from the prefetch, so the quantities cannot change under this
    // update.
    kit_stru* article = m_StockCache.Article(static_cast<unsigned long>(line.dit_itm));
    if (!article)
        AppendSentence(error, strfmt("%s: %s", Text("_eError_updating_stock_item"), line.dit_kit_id));
    bool changed = false;
    // The origin is the first letter of dhd_orgdty. If it is empty, a line that names an order
    // line still counts as coming from an order.
    bool ok = article && UpdateStockAndCost(*article, line, header, static_cast<unsigned long>(header.dhd_ent),
                                            header.dhd_ent_id, header.dhd_dsc, header.dhd_orgdty[0], reverse,
                                            &changed, error, false, &m_StockCache);
    // UpdateStockAndCost marks warehouse and supplier rows itself, but the article is passed to it
    // as a plain record and has to be marked here.
    if (ok && changed)
        m_StockCache.Changed(*article);
    // After a failure the half-changed records are thrown away, so that a later Save cannot write
    // them. While a document is being processed they stay in the cache, and the caller must deal
    // with the failure.
    if (oneLine) {
        if (ok)
            ok = m_StockCache.Save(error);
        else
            m_StockCache.Clear();
    }
    return ok;
}
