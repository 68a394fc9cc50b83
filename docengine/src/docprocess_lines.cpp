// Processing the lines of a final document: what they need is read at once, every line is checked and
// prepared (its stock and cost in the stock cache), and only then is anything written.
#include "docprocessor.h"

#include "docnumbering.h"
#include "docprices.h"
#include "records.h"
#include "serialmoves.h"

#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"

#include <cctype>

using docengine::CopyText;
using docengine::OneOf;

namespace {

// The line kind of a status in the case asked for; the status padded first.
void SetKindCase(char (&status)[kStatusLength + 1], bool upper)
{
    const auto kind = static_cast<unsigned char>(StatusAt(status, lsKind));
    SetStatusAt(status, lsKind, static_cast<char>(upper ? std::toupper(kind) : std::tolower(kind)));
}

}  // namespace

bool CDocProcessor::ProcessLines()
{
    std::vector<dit_stru>& rows = m_doc.m_Rows;
    if (!Prefetch())
        return false;
    std::vector<LineWork> work(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!PrepareLine(i, work[i]))
            return FailLine(i);
    }
    // The lines' stock moves and their changed columns go in a few multi-row statements, written
    // before anything that follows reads them.
    CRowInserts moves(m_doc.m_StockMove);
    CDocItems& items = *m_helper.GetDit();
    CRowUpdates lineChanges(items.TableName());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!ApplyLine(rows[i], work[i], moves, lineChanges))
            return FailLine(i);
    }
    if (!moves.Store())
        return Fail(strfmt("%s - ", Text("_eFailed_to_update_stock_item")));
    if (!lineChanges.Store(*items.GetDatabase()))
        return Fail(strfmt(" %s ", Text("_eError_updating_doc_item")));
    size_t failed = 0;
    if (!docengine::WriteSerialMoves(m_doc, m_header, m_error, failed))
        return FailLine(failed);
    return m_doc.m_StockCache.Save(m_error);
}

// " <Line> <position>. " after the reason of a failing line.
bool CDocProcessor::FailLine(size_t index)
{
    m_error += strfmt(" %s %ld. ", Text("_sLine"), static_cast<long>(index + 1));
    return false;
}

// The stock rows of the article lines, the documents the reference lines name with the payments
// made against them, and the delivery lines an invoice from deliveries takes its lines from: one
// statement per table (and id list) instead of one per line.
bool CDocProcessor::Prefetch()
{
    const std::vector<dit_stru>& rows = m_doc.m_Rows;
    if (!m_doc.m_StockCache.Prefetch(m_header, rows))
        return false;
    std::vector<unsigned long> named, deliveries;
    for (const dit_stru& line : rows) {
        if (IsLineKind(line.dit_s_stt, lkDocument) && line.dit_itm > 0)
            named.push_back(static_cast<unsigned long>(line.dit_itm));
        if (m_doc.ClassifiedInvoiceFromDelivery() && line.dit_org > 0)
            deliveries.push_back(static_cast<unsigned long>(line.dit_org));
    }
    docengine::SortUnique(named);
    docengine::SortUnique(deliveries);
    return docengine::ReadNamedDocs(m_db, m_side, named, m_named) &&
           (!m_doc.ClassifiedPayment() ||
            docengine::ReadPreviousPayments(m_side, named, m_doc.m_nRFI, m_header.dhd_cur, m_payments)) &&
           docengine::ReadLinesById(*m_helper.GetDit(), deliveries, m_deliveryLines);
}

// Payment and financial documents move no stock but through their reference lines; other documents
// only with a move type. Lines imported without items, and an invoice's lines whose deliveries moved
// the goods, move nothing either.
bool CDocProcessor::LineMoves(const dit_stru& line) const
{
    const bool money = m_doc.ClassifiedPayment() || m_doc.ClassifiedFinancial();
    const bool moveType = m_doc.ClassifiedMoveType() != 0;
    const bool moves = IsLineKind(line.dit_s_stt, lkDocument) ? money || moveType : !money && moveType;
    return moves && !m_doc.m_bImportNullItems && !m_doc.ClassifiedInvoiceFromDelivery();
}

// 'Q' when the line moves cost and quantity, 'q' quantity only: as it was built, and always for what
// comes in at a cost of its own (purchases, returns, stock receipts, produced articles).
char CDocProcessor::Effects(const dit_stru& line, bool produced) const
{
    const char letter = m_header.dhd_typcod[0];
    const bool ownCost =
        m_side == etSupplier || OneOf(letter, "RW") || (letter == '1' && m_side == etArticle) || produced;
    if (ownCost && !line.dit_up.BelowZero())
        return 'Q';
    return OneOf(StatusAt(line.dit_s_stt, lsCostMoved), "QC") ? 'Q' : 'q';
}

bool CDocProcessor::PrepareLine(size_t index, LineWork& work)
{
    dit_stru& line = m_doc.m_Rows[index];
    work.before = line;
    const char kind = LineKind(line.dit_s_stt);
    const char mode = StatusAt(line.dit_s_stt, 6);
    const bool produced = m_doc.ClassifiedDocMode() == 6 && std::isdigit(static_cast<unsigned char>(mode)) &&
                          (mode - '0') % 2 == 1;
    const bool moves = LineMoves(line);
    if (moves) {
        SetMoveType(line.dit_s_stt, produced ? 'G' : m_doc.ClassifiedMoveType());
    } else {
        SetKindCase(line.dit_s_stt, false);
        SetStatusAt(line.dit_s_stt, lsMoveType, '0');
    }
    bool prepared = true;
    switch (kind) {
    case lkArticle:
        prepared = PrepareArticle(index, line, moves, produced, work);
        break;
    case lkService:
    case lkText:
        PrepareServiceLine(line, moves, produced, work);
        break;
    case lkDocument:
        prepared = !moves || PrepareReference(line, work);
        break;
    default:
        break;
    }
    if (prepared && m_doc.ClassifiedInvoiceFromDelivery() && !m_doc.m_bImporting && OneOf(kind, "PST"))
        prepared = PrepareDeliveredLine(line, work);
    return prepared;
}

bool CDocProcessor::PrepareArticle(size_t index, dit_stru& line, bool moves, bool produced, LineWork& work)
{
    if (moves) {
        SetKindCase(line.dit_s_stt, true);
        SetStatusAt(line.dit_s_stt, lsCostMoved, Effects(line, produced));
        if (line.dit_loc1 == 0)
            line.dit_loc1 = m_header.dhd_loc;
        if (line.dit_loc1 == 0)
            return Fail(Text("_sWarehouse_not_defined"));
        if (m_doc.ClassifiedWarehouseTransfer()) {
            if (line.dit_loc2 == 0)
                line.dit_loc2 = m_header.dhd_loc2;
            if (line.dit_loc2 == line.dit_loc1)
                return Fail(Text("_sInvalid_destination_Warehouse"));
        }
        // The move is written once every line has passed; its cost is set now, as the stock stands
        // after the lines before it.
        line.dit_dt = m_header.dhd_dt;
        CopyText(line.dit_cur, m_header.dhd_cur);
        if (!m_doc.PriceStockLine(m_header, line, m_error) || !m_doc.UpdateStockItem(line, m_header, false, m_error))
            return false;
        work.writeMove = true;
    } else if (IsShippingPostponed(m_header.dhd_typcod, m_header.dhd_f_2) &&
               !m_doc.UpdateStockItem(line, m_header, false, m_error)) {
        return false;
    }
    if (m_doc.ClassifiedMoveType() == 0 && m_doc.ClassifiedDocType() != 'A')
        return true;
    for (const docrow_node_stru& node : m_doc.m_RowsSN) {
        if (node.index != static_cast<int>(index) || node.numbers.empty())
            continue;
        const bool complete = static_cast<long>(node.numbers.size()) == static_cast<long>(line.dit_qty.ToDouble()) ||
                              StatusAt(line.dit_s_stt2, 1) == '2';
        SetStatusAt(line.dit_s_stt, lsSerials, complete ? '1' : '2');
    }
    return true;
}

void CDocProcessor::PrepareServiceLine(dit_stru& line, bool moves, bool produced, LineWork& work)
{
    if (IsLineKind(line.dit_s_stt, lkText)) {
        line.dit_itm = 0;
        line.dit_fam = 0;
    }
    if (!moves || StatusAt(line.dit_s_stt, lsSerials) == '1' || line.dit_qty.IsZero())
        return;
    SetKindCase(line.dit_s_stt, true);
    SetStatusAt(line.dit_s_stt, lsCostMoved, Effects(line, produced));
    work.writeMove = true;
}

// A reference line settles (or partly settles) the document it names, and a payment or financial
// document moves that document's total onto its party's balance once.
bool CDocProcessor::PrepareReference(dit_stru& line, LineWork& work)
{
    if (m_doc.m_bImporting && line.dit_itm == 0)
        return true;
    const unsigned long id = static_cast<unsigned long>(line.dit_itm);
    auto found = m_named.find(id);
    if (found == m_named.end())
        return Fail(Text("_sUnable_to_load_doc_item"));
    docengine::NamedDoc& named = found->second;
    char (&settles)[kStatusLength + 1] = line.dit_s_stt2;
    SetStatusAt(settles, 0, '0');
    const bool payment = m_doc.ClassifiedPayment(), financial = m_doc.ClassifiedFinancial();
    CDecimal settled(0);
    if (financial) {
        if (OneOf(line.dit_s_lbl[0], "RA"))
            SetStatusAt(settles, 1, '1');
    } else if (payment) {
        const CDecimal paidBefore = docengine::PaymentsTotal(m_payments[id]) + line.dit_s_qty;
        line.dit_qty = line.dit_uc - paidBefore;
        settled = paidBefore + line.dit_up;
        const bool whole = settled >= line.dit_uc || settled.IsEqual(line.dit_uc, docengine::MoneyDecimals());
        SetStatusAt(settles, 1, whole ? '1' : '2');
    }
    if (financial || payment) {
        if (!OneOf(StatusAt(settles, 3), "12")) {
            if (!docengine::ToBaseCurrency(work.namedBalance, named.currency, named.total, named.date))
                return false;
            work.moveNamedBalance = true;
            SetStatusAt(line.dit_s_stt, lsMarginOrBalance, '1');
            SetStatusAt(settles, 3, '1');
        }
    } else {
        work.markNamedMoves = OneOf(m_doc.ClassifiedDocType(), "ISM") || OneOf(named.typcod[0], "RW");
        SetStatusAt(settles, 1, '1');
    }
    if (StatusAt(named.status, hsState) == '1' && !DocFinancial(named.typcod) && !m_doc.m_bImporting &&
        !ReplacesCloser(id, false))
        return Fail(Text("_sDocument_was_closed_already"));
    work.named = id;
    CopyText(work.namedStatus, settles);
    work.settled = payment ? settled : CDecimal(0);
    CopyText(named.status, settles);
    if (StatusAt(settles, hsState) == '1')
        m_closedHere.insert(id);
    return true;
}

// An invoice from deliveries may change a delivered line's price, discounts or taxes: the delivery
// line and its stock move take them, and a changed cost revalues the article.
bool CDocProcessor::PrepareDeliveredLine(dit_stru& line, LineWork& work)
{
    auto found = m_deliveryLines.find(static_cast<unsigned long>(line.dit_org));
    if (found == m_deliveryLines.end())
        return Fail(strfmt(" %s. ", Text("_sUnable_to_load_doc_item")));
    dit_stru& delivery = found->second;
    const bool priceChanged = line.dit_up != delivery.dit_up || line.dit_dsc1 != delivery.dit_dsc1 ||
                              line.dit_dsc2 != delivery.dit_dsc2 || line.dit_dsc3 != delivery.dit_dsc3;
    if (!priceChanged && line.dit_tliq == delivery.dit_tliq && line.dit_tax2 == delivery.dit_tax2 &&
        line.dit_tax == delivery.dit_tax)
        return true;
    work.deliveryChanged = true;
    work.deliveryBefore = delivery;
    delivery.dit_up = line.dit_up;
    delivery.dit_dsc1 = line.dit_dsc1;
    delivery.dit_dsc2 = line.dit_dsc2;
    delivery.dit_dsc3 = line.dit_dsc3;
    delivery.dit_tliq = line.dit_tliq;
    delivery.dit_tax2 = line.dit_tax2;
    delivery.dit_tax = line.dit_tax;
    work.delivery = delivery;
    if (!docengine::ToBaseCurrency(work.deliveryMovePrice, m_header.dhd_cur, line.dit_up, m_header.dhd_dt))
        return FailDeliveryMove();
    const bool costMoved = OneOf(StatusAt(delivery.dit_s_stt, lsCostMoved), "QC");
    return !priceChanged || !IsLineKind(line.dit_s_stt, lkArticle) || !costMoved ||
           Revalue(line, delivery, work.deliveryBefore);
}

// The delivery's cost changed by the difference of the line amounts (charges included): the average
// cost takes it in while there is stock to carry it, and the supplier's terms record the new net cost.
bool CDocProcessor::Revalue(const dit_stru& line, const dit_stru& delivery, const dit_stru& before)
{
    kit_stru* article = m_doc.m_StockCache.Article(static_cast<unsigned long>(line.dit_itm));
    if (!article)
        return Fail(strfmt(" %s ", Text("_eError_updating_doc_item")));
    const CDecimal difference = (delivery.dit_tliq + delivery.dit_dsc5) - (before.dit_tliq + before.dit_dsc5);
    if (difference.IsEqual(CDecimal(0), 5))
        return true;
    const CDecimal stock = article->kit_stock;
    if (stock.AboveZero()) {
        article->kit_uc = (stock * article->kit_uc + difference) / stock;
        m_doc.m_StockCache.Changed(*article);
    }
    if (delivery.dit_qty.IsZero())
        return true;
    if (UpdateSupplierPrice(static_cast<unsigned long>(m_header.dhd_ent), article->kit_bc2, article->rfi, 'F',
                            article->kit_unit, delivery.dit_tliq / delivery.dit_qty, delivery.dit_up,
                            delivery.dit_dsc1, delivery.dit_dsc2, delivery.dit_dsc3, &m_doc.m_StockCache))
        return true;
    return Fail(strfmt(" %s ", Text("_eError_updating_doc_item")));
}

bool CDocProcessor::FailDeliveryMove()
{
    TrackError(errProgram, "%s", Text("_sConsistency_Check"));
    return Fail(strfmt(" %s ", Text("_sFailed_to_retrieve_transaction")));
}

// ---- Writing, once every line has passed -----------------------------------------------------------------------

bool CDocProcessor::ApplyLine(dit_stru& line, LineWork& work, CRowInserts& moves, CRowUpdates& lineChanges)
{
    if (work.writeMove && !m_doc.ProcessStockMove(m_header, line, false, m_error, false, &moves))
        return false;
    if (work.named != 0 && !ApplyNamed(line, work))
        return false;
    CDocItems& items = *m_helper.GetDit();
    if (work.deliveryChanged) {
        const dit_stru& delivery = work.delivery;
        if (!docengine::SaveRowChanges(items, work.deliveryBefore, delivery) ||
            !m_db.Execute("UPDATE stk_mov SET kmv_up=%s, kmv_dsc1=%s, kmv_dsc2=%s, kmv_dsc3=%s WHERE kmv_ety='%c' AND "
                          "kmv_dit=%lu",
                          work.deliveryMovePrice.ToString(-1), delivery.dit_dsc1.ToString(-1),
                          delivery.dit_dsc2.ToString(-1), delivery.dit_dsc3.ToString(-1), m_side, delivery.rfi))
            return FailDeliveryMove();
    }
    docengine::SaveRowChanges(items, work.before, line, lineChanges);
    return true;
}

bool CDocProcessor::ApplyNamed(const dit_stru& line, const LineWork& work)
{
    const docengine::NamedDoc& named = m_named[work.named];
    if (work.moveNamedBalance &&
        !m_parties.UpdateBalance(named.party, StatusAt(line.dit_s_stt2, 2) == '1', work.namedBalance))
        return Fail(strfmt(" %s: %s ", Text("_eError_updating_table"), m_parties.Title()));
    if (work.markNamedMoves && !docengine::MarkOriginMovesInvoiced(m_db, m_side, work.named, m_header.dhd_ser,
                                                                   m_header.dhd_sqno, m_header.dhd_dt))
        return Fail(Text("_sFailed_to_update_Origin's_mov_records"));
    CDocHeadForm& head = *m_helper.GetDhd();
    if (!head.UpdateDocStatus(work.named, work.namedStatus, &work.settled))
        return Fail(strfmt("%s: %s", line.dit_descr, Text("_sFailed_to_update_Origin's_Status")));
    m_log.Add(modeStatus, Text("_sStatus_updated"), head.TableName(), work.named,
              strfmt("%s %s %s", m_doc.GetDocName(), m_header.dhd_ser, TrimLeft(m_header.dhd_sqno)));
    return true;
}
