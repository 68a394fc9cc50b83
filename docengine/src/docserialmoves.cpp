// The serial and batch numbers a final document moves: written by processing, reversed with the
// document (serialmoves.h).
#include "serialmoves.h"

#include "docmessages.h"
#include "docwork.h"

#include "errors.h"
#include "kstring.h"
#include "serialnumbers.h"

#include <cctype>
#include <cstdlib>
#include <map>

using docengine::OneOf;

namespace {

// +1 when the line's stock move brings goods in, -1 when it takes them out; 0 for a transfer and
// for a line that moves no stock.
int Direction(const dit_stru& line, bool transfer)
{
    const char move = StatusAt(line.dit_s_stt, lsMoveType);
    if (transfer)
        return 0;
    // The letters are compared as ranges: 'C' gives 1, 'N' gives -1, and 'H', lying between the
    // two ranges, gives 0.
    if (move >= 'A' && move <= 'G')
        return 1;
    return move >= 'M' && move <= 'S' ? -1 : 0;
}

// A number that has left the company (sold, back with its supplier) or was never recorded is in no
// warehouse.
bool InNoWarehouse(char status) { return OneOf(status, "138-"); }

// The warehouse holding a number that a move with these warehouses gave `status`.
unsigned long Holder(char status, unsigned long warehouse, unsigned long destination)
{
    if (InNoWarehouse(status))
        return 0;
    // The destination is nonzero only for a transfer: a move from warehouse 3 to 7 answers 7,
    // while a plain move in warehouse 3 has destination 0 and answers 3.
    return destination != 0 ? destination : warehouse;
}

bool Failed(std::string& error)
{
    AppendSentence(error, strfmt("%s: %s", Text("_eError_updating_table"), Text("_sSerial_Numbers")));
    return false;
}

// One number of a line: its stk_sn row (made when the move records it first) takes the move's
// state, and the move is written.
class CSerialMove {
public:
    CSerialMove(CKelmDoc& doc, const dhd_stru& header, const dit_stru& line, unsigned move, bool transfer)
        : m_doc(doc), m_header(header), m_line(line), m_move(move), m_transfer(transfer),
          m_batch(line.dit_s_stt2[0] == '2')
    {
    }

    bool Write(sn_node_stru& number, std::string& error);

private:
    // Leaves m_number open for change or as a new row, not yet saved; Write tells the two apart
    // with RowAdding and does the saving.
    bool Find(const char* id);

    CKelmDoc& m_doc;
    const dhd_stru& m_header;
    const dit_stru& m_line;
    const unsigned m_move;
    const bool m_transfer;
    const bool m_batch;
    CStockSN m_number;        // on the process-wide connection: inside the save's transaction
    CStockSNMove m_moves;
};

// The number's row read with the locking read, so that two saves moving one number meet here; a
// number not recorded yet is added with the status '-'.
bool CSerialMove::Find(const char* id)
{
    // The key is article plus number, so the same number under two articles is two separate rows.
    const std::string where =
        "ksn_kit=" + std::to_string(m_line.dit_itm) + " AND " + m_number.ColumnEquals("ksn_id", id);
    if (m_number.RowLoadForUpdate(where.c_str()))
        return m_number.RowModifyLoaded();
    return m_number.RowAdd() && m_number.Set("ksn_type", m_batch ? "L" : "S") && m_number.Set("ksn_id", id) &&
           m_number.Set("ksn_kit", m_line.dit_itm) && m_number.Set("ksn_s_1", "-") && m_number.Set("ksn_cnt", 0L) &&
           m_number.Set("ksn_qty", CDecimal(0)) && m_number.Set("ksn_stock", CDecimal(0));
}

// Saves the number's row before its move, because the move refers to that row by record number. On
// success the node carries the record numbers of both; on failure the reason is appended to error
// and the caller must stop.
bool CSerialMove::Write(sn_node_stru& number, std::string& error)
{
    if (!Find(number.id))
        return Failed(error);
    // The dates are taken when the number is first recorded; later moves leave them as they are.
    if (m_number.RowAdding()) {
        m_number.Set("ksn_dt", number.date);
        m_number.Set("ksn_dt2", number.date2);
    }
    // Read before the row is changed: it becomes the move's ksm_s_0, from which a reversal can
    // restore the number.
    const std::string before = m_number.GetStr("ksn_s_1");
    const int direction = Direction(m_line, m_transfer);
    const CDecimal quantity = m_batch ? m_line.dit_qty : CDecimal(1);
    // A batch holding 12 with a line taking out 5 gives moved -5 and available 7. A single number
    // counts as 1, but its row's quantities are not updated below.
    const CDecimal moved = quantity * CDecimal(direction);
    const CDecimal available = m_number.GetQty("ksn_qty") + moved;
    const unsigned status = CStockSN::GetSNStatus(m_move);
    bool changes = status != 0 && status != 'N';
    // A batch keeps its status while some of it remains: taking 5 of 12 leaves 7 and changes
    // nothing, taking all 12 leaves 0 and lets the new status through.
    if (m_batch && direction < 0 && available.AboveZero())
        changes = false;
    // The change of status is checked for single numbers and not for batches. A refusal returns
    // before the row is saved.
    if (changes && !m_batch) {
        std::string reason;
        if (!m_number.ValidStatusChange(m_move, status, m_doc.GetOriginDoc().dhd_typcod, false, &reason)) {
            AppendSentence(error, strfmt("'%s': %s", TrimLeft(number.id), reason.c_str()));
            return false;
        }
    }
    const std::string after = changes ? std::string(1, static_cast<char>(status)) : before;
    const unsigned long destination = m_transfer ? static_cast<unsigned long>(m_line.dit_loc2) : 0;
    // A batch partly taken out keeps its warehouse. A transfer has direction 0, so it relocates
    // the number only through a change of status.
    if (changes || direction > 0)
        m_number.Set("ksn_loc1", Holder(after.empty() ? '\0' : after[0], m_line.dit_loc1, destination));
    // The count numbers the moves of this serial and is stored on both rows. The reversal orders
    // by it and does not lower ksn_cnt, so a move written afterwards still sorts last.
    const long count = m_number.GetInt("ksn_cnt") + 1;
    const std::string side(1, static_cast<char>(m_doc.GetEntType()));
    const bool saved = m_number.Set("ksn_s_1", after.c_str()) && m_number.Set("ksn_ety", side.c_str()) &&
                       m_number.Set("ksn_dhd", m_doc.GetRFI()) && m_number.Set("ksn_ent", m_header.dhd_ent) &&
                       m_number.Set("ksn_cnt", count) &&
                       (!m_batch || (m_number.Set("ksn_qty", available) &&
                                     m_number.Set("ksn_stock", m_number.GetQty("ksn_stock") + moved))) &&
                       m_number.RowSave();
    if (!saved)
        return Failed(error);
    number.serial = m_number.GetCurrentRFI();
    number.item = static_cast<unsigned long>(m_line.dit_itm);
    const std::string type(1, static_cast<char>(m_move));
    // The quantity is stored without its sign, so the reversal has to work out the direction again
    // from the line.
    const bool written = m_moves.RowAdd() && m_moves.Set("ksm_kit", m_line.dit_itm) &&
                         m_moves.Set("ksm_sn", number.serial) && m_moves.Set("ksm_type", type.c_str()) &&
                         m_moves.Set("ksm_dt", m_header.dhd_dt) && m_moves.Set("ksm_cnt", count) &&
                         m_moves.Set("ksm_qty", quantity) && m_moves.Set("ksm_loc1", m_line.dit_loc1) &&
                         m_moves.Set("ksm_loc2", destination) && m_moves.Set("ksm_ety", side.c_str()) &&
                         m_moves.Set("ksm_dit", m_line.rfi) && m_moves.Set("ksm_dhd", m_doc.GetRFI()) &&
                         m_moves.Set("ksm_ent", m_header.dhd_ent) && m_moves.Set("ksm_s_ood", "0") &&
                         m_moves.Set("ksm_s_0", before.empty() ? "" : before.c_str()) &&
                         m_moves.Set("ksm_s_1", after.c_str()) && m_moves.RowSave();
    if (!written)
        return Failed(error);
    number.move = m_moves.GetCurrentRFI();
    return true;
}

// What the reversal needs of one number: its state before the document's first move of it, and
// what the document's moves did to a batch's quantity.
struct Reversed {
    std::string before;
    unsigned long warehouse = 0;
    // Signed sum over the document's moves: lines taking out 5 and 3 give -8. It stays 0 for a
    // single number.
    CDecimal moved;
};

}  // namespace

namespace docengine {

// Pairs each serial node with its row by position in the rows, not by record number, so the rows
// must keep their order until this has run. The first failure ends the run; failedLine is set only
// then, to that row's position.
bool WriteSerialMoves(CKelmDoc& doc, const dhd_stru& header, std::string& error, size_t& failedLine)
{
    const unsigned move = doc.GetSNMoveType();
    // An invoice made from deliveries bills what the deliveries moved.
    if (move == 0 || doc.ClassifiedInvoiceFromDelivery())
        return true;
    std::vector<dit_stru>& rows = doc.GetRows();
    for (size_t index = 0; index < rows.size(); ++index) {
        const dit_stru& line = rows[index];
        // A line whose status does not start with a capital letter is passed over, except in a
        // document classified 'A'. The cast is needed because isupper is undefined for negative
        // char values.
        const bool inForce = std::isupper(static_cast<unsigned char>(line.dit_s_stt[0])) != 0;
        if (!IsLineKind(line.dit_s_stt, lkArticle) || (!inForce && doc.ClassifiedDocType() != 'A'))
            continue;
        for (docrow_node_stru& node : doc.GetRowsSN()) {
            if (node.index != static_cast<int>(index))
                continue;
            CSerialMove writer(doc, header, line, move, doc.ClassifiedWarehouseTransfer());
            for (sn_node_stru& number : node.numbers) {
                // The line's record number is known only once the line is stored, so it is put on
                // the node here.
                number.line = line.rfi;
                if (!writer.Write(number, error)) {
                    failedLine = index;
                    return false;
                }
            }
        }
    }
    return true;
}

// Works in three passes: it gathers what the document did to each number, takes those moves out of
// force, then rebuilds each number from its latest remaining move. The lines and the transfer flag
// must be as they were when the moves were written, or a batch's quantity is corrected with the
// wrong sign.
bool ReverseSerialMoves(CMyDB& db, char side, unsigned long document, const std::vector<dit_stru>& lines,
                        bool transfer, std::string& error)
{
    std::map<unsigned long, int> directions;
    for (const dit_stru& line : lines) {
        if (OneOf(StatusAt(line.dit_s_stt, lsSerials), "12"))
            directions[line.rfi] = Direction(line, transfer);
    }
    if (directions.empty())
        return true;
    // The same condition selects the moves and later marks them, so the ones undone are the ones
    // read. A null mark counts as in force.
    const std::string inForce = strfmt("ksm_ety='%c' AND ksm_dhd=%lu AND IFNULL(ksm_s_ood, '')<>'1'", side, document);
    if (!db.Open("SELECT ksm_sn, ksm_dit, ksm_qty, ksm_s_0, ksm_loc1, ksn_type FROM stk_sn_mov JOIN stk_sn ON "
                 "stk_sn.rfi=ksm_sn WHERE %s ORDER BY ksm_cnt, stk_sn_mov.rfi",
                 inForce.c_str()))
        return Failed(error);
    std::map<unsigned long, Reversed> numbers;
    while (db.Fetch()) {
        const unsigned long serial = std::strtoul(db.GetColValue(1), nullptr, 10);
        const bool known = numbers.count(serial) != 0;
        Reversed& number = numbers[serial];
        // Rows come in order of count, so the first one met holds the state before the document
        // touched the number; later moves of the same number add only to the quantity.
        if (!known) {
            number.before = db.GetColValue(4);
            number.warehouse = std::strtoul(db.GetColValue(5), nullptr, 10);
        }
        auto direction = directions.find(std::strtoul(db.GetColValue(2), nullptr, 10));
        if (*db.GetColValue(6) == 'L' && direction != directions.end())
            number.moved += CDecimal(db.GetColValue(3)) * CDecimal(direction->second);
    }
    db.Close();
    // Must come before the loop: otherwise its query could find this document's own move as the
    // latest one and restore the state being undone.
    if (!db.Execute("UPDATE stk_sn_mov SET ksm_s_ood='1' WHERE %s", inForce.c_str()))
        return Failed(error);
    for (const auto& [serial, number] : numbers) {
        // These values stand when no other move in force remains: the status before the document,
        // its first move's warehouse unless that status means none, and no party, document or
        // entity.
        std::string status = number.before, party = "";
        unsigned long warehouse = InNoWarehouse(status.empty() ? '\0' : status[0]) ? 0 : number.warehouse;
        long documentHeld = 0, entity = 0;
        // The latest remaining move may belong to a later document; its state then stands, and
        // only the quantity of this document is taken back.
        if (!db.Open("SELECT ksm_s_1, ksm_loc1, ksm_loc2, ksm_ety, ksm_dhd, ksm_ent FROM stk_sn_mov WHERE ksm_sn=%lu "
                     "AND IFNULL(ksm_s_ood, '')<>'1' ORDER BY ksm_cnt DESC, rfi DESC LIMIT 1",
                     serial))
            return Failed(error);
        if (db.Fetch()) {
            status = db.GetColValue(1);
            warehouse = Holder(status.empty() ? '\0' : status[0], std::strtoul(db.GetColValue(2), nullptr, 10),
                               std::strtoul(db.GetColValue(3), nullptr, 10));
            party = db.GetColValue(4);
            documentHeld = std::atol(db.GetColValue(5));
            entity = std::atol(db.GetColValue(6));
        }
        db.Close();
        const std::string moved = number.moved.ToString(5);
        // Quantities are corrected by difference, which keeps the effect of other documents'
        // moves: with 4 left and a net of -8, 4-(-8) gives 12. A single number subtracts 0.
        if (!db.Execute("UPDATE stk_sn SET ksn_s_1='%s', ksn_loc1=%lu, ksn_ety='%s', ksn_dhd=%ld, ksn_ent=%ld, "
                        "ksn_qty=IFNULL(ksn_qty, 0)-(%s), ksn_stock=IFNULL(ksn_stock, 0)-(%s), dt_modified='%s' "
                        "WHERE rfi=%lu",
                        db.EscapeSQLString(status).c_str(), warehouse, db.EscapeSQLString(party).c_str(),
                        documentHeld, entity, moved.c_str(), moved.c_str(), strtimestamp(0), serial))
            return Failed(error);
    }
    return true;
}

}  // namespace docengine
