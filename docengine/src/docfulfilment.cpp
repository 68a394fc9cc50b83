// Order fulfilment: what later documents delivered against an order, the order lines, pending
// quantities and reservations kept in step with it, and the closing and reopening of documents by hand.
#include "docfulfilment.h"

#include "doc_lib.h"
#include "docprocessing.h"
#include "records.h"

#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "users.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

using docengine::OneOf;

namespace {

// A line that moved no stock of its own carries no kind, '0' or its kind in lower case.
bool MovedNothing(const char* status)
{
    const char kind = status[0];
    return kind == '\0' || kind == '0' || std::islower(static_cast<unsigned char>(kind));
}

// Only moves of the order's own side fulfil it: B, F and R for a supplier, D, Q and S for a
// customer.
bool OnSide(char moveType, EntTypeEnum side)
{
    return OneOf(moveType, side == etSupplier ? "BFR" : "DQS");
}

// The pending quantity of an article by side and document letter.
const char* PendingColumn(EntTypeEnum side, char letter)
{
    if (side == etSupplier)
        return letter == 'O' ? "kit_pnd_po" : "kit_pnd_sc";
    return letter == 'O' ? "kit_pnd_so" : "kit_pnd_cc";
}

// The order line's reservation move holds its open quantity; none when nothing is open.
bool StoreReservation(CStockMove& moves, const dit_stru& line, const dhd_stru& order, const CDecimal& open)
{
    // Side and order line together identify the reservation. An existing move is changed rather
    // than joined by a second one, so storing the same open quantity twice has no further effect.
    const std::string where = strfmt("kmv_ety='%c' AND kmv_dit=%lu", order.dhd_typcod[1], line.rfi);
    if (open.IsZero())
        return moves.ExecDelete(where.c_str());
    if (moves.RowLoad(where.c_str()))
        return moves.RowModifyLoaded() && moves.Set("kmv_qty", open) && moves.RowSave();
    return moves.RowAdd() && moves.SetMovData(line, order) && moves.Set("kmv_qty", open) && moves.RowSave();
}

}  // namespace

// Adds up the lines that name this order line as their origin: deliveries of 4 and 3 give 7.
// `head` and `items` are working tables whose rows change here, so the caller must not count on
// what was loaded in them. `message` is set only when a postponed invoice has no delivery.
CDecimal CheckFulfilledQuantity(unsigned long line, CDocHead& head, CDocItems& items, std::string& message)
{
    CDecimal delivered(0);
    std::vector<dit_stru> found;
    if (!docengine::ReadLines(items, "dit_org=" + std::to_string(line), found))
        return delivered;
    // The deliveries of an invoice are looked up on a connection of their own, apart from the one
    // the caller gave `items`.
    CMyDB own;
    CDocItems made(nullptr, items.GetLetter());
    made.SetDatabase(own);
    for (const dit_stru& candidate : found) {
        // Lines whose document cannot be loaded, is in state 'n' or has a dhd_s_tmp other than "0"
        // do not count.
        if (!head.RowLoad(candidate.dit_dhd) || StatusAt(head.GetStr("dhd_s_stt"), hsState) == 'n' ||
            std::string(head.GetStr("dhd_s_tmp")) != "0")
            continue;
        dit_stru counted = candidate;
        // Such a line can still stand for a delivery, but only on a G, I, M or S.
        if (MovedNothing(candidate.dit_s_stt)) {
            const char letter = head.GetStr("dhd_typcod")[0];
            if (!OneOf(letter, "GIMS"))
                continue;
            if (letter != 'G' && IsShippingPostponed(head.GetStr("dhd_typcod"), head.GetStr("dhd_f_2"))) {
                // The invoice's goods left with the delivery made from its line.
                std::vector<dit_stru> deliveries;
                if (!docengine::ReadLines(made, "dit_org=" + std::to_string(candidate.rfi), deliveries))
                    continue;
                if (!deliveries.empty())
                    counted = deliveries.front();
                else
                    message = strfmt("%s %s/%s", Text("_sNo_delivery_for"), head.GetStr("dhd_ser"),
                                     TrimLeft(head.GetStr("dhd_sqno")));
            }
        }
        // The type and quantity come from the counted line, which may be the delivery's instead of
        // the invoice's. Passing "0" asks what that type moves when nothing is postponed.
        if (OnSide(DocMovesStock(counted.dit_typcod, "0", head.GetStr("dhd_f_go")[0]), items.GetLetter()))
            delivered += counted.dit_qty;
    }
    return delivered;
}

// Works in two ways. Without `update` it refreshes the delivered quantities and closes an order
// that is fully delivered. With `update` it also adjusts pending quantities and reservations for a
// close or reopen by hand, and leaves the state to ChangeStatus. `delivered` is only ever set to
// true, so the caller must start it at false.
bool CKelmDoc::CheckOrder(unsigned long order, bool update, bool& delivered)
{
    const char letter = m_Head.GetStr("dhd_typcod")[0];
    if (!m_Head.RowLoad(order) || !OneOf(letter, "ON"))
        return false;
    auto header = std::make_unique<dhd_stru>();
    m_Head.GetData(*header);
    const bool closed = StatusAt(header->dhd_s_stt, hsState) == '1';

    // Reading, updating and stock moves each use their own connection, so a write does not disturb
    // the rows being read.
    CMyDB deliveryDb, updateDb, moveDb;
    CDocHead heads(nullptr, m_cEntType);
    CDocItems lines(nullptr, m_cEntType);
    heads.SetDatabase(deliveryDb);
    lines.SetDatabase(deliveryDb);
    CStockMove moves;
    moves.SetDatabase(moveDb);
    std::vector<dit_stru> orderLines;
    if (!docengine::ReadLines(lines, "dit_dhd=" + std::to_string(order), orderLines))
        return false;

    const char* pending = PendingColumn(m_cEntType, letter);
    bool allDelivered = true;
    for (const dit_stru& line : orderLines) {
        if (line.dit_qty.IsZero())
            continue;
        std::string message;
        const CDecimal done = CheckFulfilledQuantity(line.rfi, heads, lines, message);
        if (!message.empty())
            TrackError(errProgram, "%s", message.c_str());
        CDecimal open = line.dit_qty - done;
        if (done.AboveZero())
            delivered = true;
        // The line is written only when its stored quantity differs from the one just counted.
        const bool storeDone = line.dit_s_qty != done;
        bool ok = true;
        if (!update) {
            ok = !storeDone || updateDb.Execute("UPDATE %s SET dit_s_qty=%s WHERE rfi=%lu", lines.TableName(),
                                                done.ToString(5), line.rfi);
            // Quantities are stored with five decimals but compared to three, so a tiny remainder
            // does not hold the order open.
            allDelivered = allDelivered && done.IsEqual(line.dit_qty, 3);
        } else {
            // Closing takes the open quantity out of the pending column; reopening puts it back.
            if (!closed)
                open = -open;
            // With 10 ordered and 4 delivered, closing adds -6 to the pending column and reopening
            // adds 6. IFNULL is needed because NULL plus a number stays NULL.
            if (IsLineKind(line.dit_s_stt, lkArticle) && open.NotZero())
                ok = updateDb.Execute("UPDATE stk_item SET %s=IFNULL(%s, 0) + (%s) WHERE rfi=%ld", pending, pending,
                                      open.ToString(5), line.dit_itm);
            ok = ok && (!storeDone || updateDb.Execute("UPDATE %s SET dit_s_qty=%s WHERE rfi=%lu", lines.TableName(),
                                                       done.ToString(5), line.rfi));
            if (!closed)
                open = CDecimal(0);
            // Only an 'O' keeps reservations. Closing passes 0, which deletes the move; reopening
            // passes the open 6, which stores it again.
            ok = ok && (letter != 'O' || StoreReservation(moves, line, *header, open));
        }
        if (!ok) {
            TrackError(errProgram, "%s: %s", Text("_eError_updating_Order"), line.dit_kit_id);
            return false;
        }
    }
    // The automatic close applies only to a refresh that found each line delivered, and only from
    // state '0' or '2'; other states are left as they are.
    if (update || !allDelivered || !OneOf(StatusAt(header->dhd_s_stt, hsState), "02"))
        return true;
    SetStatusAt(header->dhd_s_stt, hsState, '1');
    return updateDb.Execute("UPDATE %s SET dhd_s_stt='%s' WHERE rfi=%lu", heads.TableName(),
                            updateDb.EscapeSQLString(header->dhd_s_stt).c_str(), order);
}

bool CKelmDoc::ChangeStatus(enumStatusChanges change)
{
    char status[kStatusLength + 1] = "";
    // Status, letter, number and series are copied out first, because CheckOrder loads a row into
    // m_Head.
    docengine::CopyText(status, m_Head.GetStr("dhd_s_stt"));
    const char letter = m_Head.GetStr("dhd_typcod")[0];
    const unsigned long id = m_Head.GetCurrentRFI();
    const std::string series = m_Head.GetStr("dhd_ser"), number = m_Head.GetStr("dhd_sqno");
    const bool orderLike = OneOf(letter, "ON");
    const char* logText = "_sOpen";
    const char* reported = nullptr;
    switch (change) {
    case changeReopen: {
        if (!OneOf(StatusAt(status, hsState), "12"))
            return false;
        bool delivered = false;
        if (orderLike && !CheckOrder(id, true, delivered))
            return false;
        // A reopened order returns to '2' if something was delivered against it, otherwise to '0'.
        // Other documents go to '0', as `delivered` stays false.
        SetStatusAt(status, hsState, delivered ? '2' : '0');
        logText = "_sClose";
        break;
    }
    case changeClose: {
        bool delivered = false;
        // CheckOrder tells a close from a reopen by the state still stored, so it must run before
        // UpdateDocStatus writes the new one.
        if (orderLike && !CheckOrder(id, true, delivered))
            return false;
        SetStatusAt(status, hsState, '1');
        break;
    }
    case changeClearShipping: {
        if (!OneOf(letter, "IMS"))
            return false;
        // Clearing writes 1 January 1900 as the date and passes no new status.
        CMyDateTime none(0u);
        none.SetDate(1900, 1, 1);
        if (!m_Head.UpdateDocStatus(id, nullptr, none))
            return false;
        reported = Text("_sStatus_changed");
        break;
    }
    default:
        return false;
    }
    // `reported` is still null when a state change is waiting to be written; the shipping branch
    // has already done its own update.
    if (!reported) {
        if (!m_Head.UpdateDocStatus(id, status))
            return false;
        reported = Text(GetDocStatus(status, true));
    }
    const char* name = GetDocName();
    TrackError(errInformation, "%s %s%s: %s", name, series.c_str(), number.c_str(), reported);
    LogAction(modeStatus, logText, m_Head.TableName(), static_cast<long>(id),
              strfmt("%s %s %s", name, series.c_str(), number.c_str()), nullptr);
    return true;
}
