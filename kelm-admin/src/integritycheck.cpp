/*
 * Recomputes an article's stock and mean cost from its documents and repairs lines, moves and
 * warehouse rows that disagree with them. CheckItem runs the passes: it clears the figures, lets
 * CheckDocumentLines bring lines and moves into agreement for customer, supplier and warehouse
 * documents, then has ReplayTransactions apply the moves in date order through
 * UpdateWarehouseStock. The article, held in memory, collects the figures across these calls, and
 * CheckItem saves it at the end. CItemCardReport is more than output: a note marks its section as
 * changed, and a changed section asks for another pass, up to four.
 */
#include "integritycheck.h"

#include "dbwork.h"
#include "dockinds.h"
#include "docprices.h"
#include "paytypes.h"
#include "stockeffects.h"
#include "taxes.h"

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Cuts text that does not fit to N - 1 characters and ends it with a zero, which strncpy alone
// would not do for a long text. Null becomes an empty field.
template <size_t N>
void Put(char (&field)[N], const char* text)
{
    std::strncpy(field, text ? text : "", N - 1);
    field[N - 1] = 0;
}

std::string Escaped(const char* text) { return HtmlEscaped(text ? text : ""); }

// Compares what would be shown at that precision: at 5 decimals 1.000001 and 1.000002 are the
// same. The first text is copied before the second is made, so a buffer shared by ToString calls
// would do no harm.
bool Same(const CDecimal& a, const CDecimal& b, int decimals)
{
    return std::string(a.ToString(decimals)) == b.ToString(decimals);
}

// A line's state says it has no move of its own: empty, '0' or a lower-case letter.
bool StateWithoutMove(const dit_stru& line)
{
    // For a letter, its case is the whole answer: "P" has a move, "p" has none. CheckDocumentLines
    // switches a line by changing that case.
    const char c = line.dit_s_stt[0];
    return c == 0 || c == '0' || std::islower(static_cast<unsigned char>(c));
}

bool Voided(const dhd_stru& header) { return header.dhd_s_stt[0] == 'n'; }
// Anything but exactly "0" is not final, an empty field included.
bool Final(const dhd_stru& header) { return std::strcmp(header.dhd_s_tmp, "0") == 0; }

std::string DocText(const dhd_stru& header)
{
    return strfmt("%s %s %s%s", header.dhd_typcod, header.dhd_ser, header.dhd_sqno,
                  (!Final(header) || Voided(header)) ? "(n)" : "");
}

// On failure header keeps what an earlier call put there. Callers reuse one buffer for many
// documents, so they must test the result before reading it.
bool LoadHeader(CDocHead& heads, long id, dhd_stru& header)
{
    heads.RowClear();
    if (id <= 0 || !heads.RowLoad(static_cast<unsigned long>(id)))
        return false;
    heads.GetData(header);
    return true;
}

// Reloads the row by its number first, so the table may stand on any row when this is called. The
// whole record is handed over, so line must come from a full load.
bool StoreLine(CDocItems& lines, const dit_stru& line)
{
    if (lines.RowLoad(line.rfi) && lines.RowModifyLoaded() && lines.SetData(line) && lines.RowSave())
        return true;
    TrackError(errInvalidInput, "%s", "Data is being used by others");
    return false;
}

// The move goes by its record number alone: no session value and no hook takes part.
bool DeleteMove(CStockCheck& check, long id) { return check.m_dbMoves.Execute("DELETE FROM stk_mov WHERE rfi=%ld", id); }

bool LoadLine(CDocItems& lines, long id, dit_stru& line)
{
    lines.RowClear();
    if (id <= 0 || !lines.RowLoad(static_cast<unsigned long>(id)))
        return false;
    lines.GetData(line);
    return true;
}

// A one-letter code from a record as a statement may hold it (letters only).
std::string SqlLetter(const char* text)
{
    // Anything else gives an empty string, so a stray quote in the record cannot break the
    // statement; the comparison then runs against an empty type.
    return text && std::isalpha(static_cast<unsigned char>(text[0])) ? std::string(1, text[0]) : std::string();
}

// The date of the first final, not voided document of the kinds `kinds` made from the document, else
// of one that names it on a line of type 'D', else the document's own date.
CMyDateTime InvoiceDate(CStockCheck& check, char letter, const dhd_stru& header, const char* kinds)
{
    // kinds goes into the IN list as it stands, so the caller supplies the quotes, as in
    // 'I','M','S'. Ties on the date go to the lowest rfi.
    const std::string filter =
        std::string(" AND h.dhd_s_tmp='0' AND h.dhd_s_stt NOT LIKE 'n%' AND h.dhd_dty IN (") + kinds +
        ") ORDER BY h.dhd_dt, h.rfi LIMIT 1";
    std::string date;
    // The second query runs only when the first finds nothing, so a document made directly from
    // this one wins over one that merely lists it, even if the latter is earlier.
    if (FirstValue(check.m_dbHeads, strfmt("SELECT h.dhd_dt FROM doc_%c_dhd h WHERE h.dhd_org=%lu", letter, header.rfi) +
                                        filter,
                   date) ||
        FirstValue(check.m_dbHeads,
                   strfmt("SELECT h.dhd_dt FROM doc_%c_dhd h JOIN doc_%c_dit i ON i.dit_dhd=h.rfi WHERE i.dit_type='D' "
                          "AND i.dit_itm=%lu",
                          letter, letter, header.rfi) +
                       filter,
                   date)) {
        // Drops a time part: "2024-03-05 10:20:00" is read as "2024-03-05".
        CMyDateTime day;
        day.SetDate(date.substr(0, 10).c_str(), "yyyy-mm-dd");
        return day;
    }
    return header.dhd_dt;
}

}  // namespace

// ---- The item card -----------------------------------------------------------------------------------

void CItemCardReport::BeginSection(const std::string& code, const char* section)
{
    // The new table is not opened here but by the first row that WriteRow lets through, so a
    // section without rows leaves no trace in the page. Clearing the flag loses the last section's
    // result, which must have been read by then.
    EndTable();
    m_sTitle = code + " - " + qvStringToClearText(section);
    m_bSectionChanged = false;
}

void CItemCardReport::Heading(const char* tag, const char* key)
{
    m_sHtml += strfmt("<%s>%s</%s>", tag, Escaped(qvStringToClearText(key)).c_str(), tag);
}

void CItemCardReport::StartRow()
{
    for (std::string& cell : m_cells)
        cell.clear();
    m_rowNotes.clear();
    m_bRowNoted = false;
}

void CItemCardReport::SetDoc(const char* text) { m_cells[0] = Escaped(text); }
void CItemCardReport::SetDate(const CMyDateTime& date) { m_cells[1] = Escaped(date.GetY4MD()); }
void CItemCardReport::SetOrigin(const char* text) { m_cells[2] = Escaped(text); }
void CItemCardReport::SetWarehouse(const char* code) { m_cells[3] = Escaped(code); }

void CItemCardReport::SetQuantity(char kind, const CDecimal& quantity, const CDecimal& price)
{
    // Kinds 'A' to 'G' fill cells 4 and 5, under the plus heading; the rest fill 6 and 7. So 'D'
    // lands on the incoming side and 'R' on the outgoing one.
    const bool incoming = kind >= 'A' && kind <= 'G';
    const char* colour = incoming ? "red" : "#0291cf";
    const size_t at = incoming ? 4 : 6;
    m_cells[at] = strfmt("<span style=\"color:%s\">%s</span>", colour, quantity.ToString(3));
    m_cells[at + 1] = strfmt("<span style=\"color:%s\">%s</span>", colour, price.ToString(4));
}

void CItemCardReport::SetOnHand(const CDecimal& stock, const CDecimal& meanCost)
{
    m_cells[8] = strfmt("<span style=\"color:#ce6814\">%s</span>", stock.ToString(3));
    m_cells[9] = strfmt("<span style=\"color:#ce6814\">%s</span>", meanCost.ToString(4));
}

// A call also marks the section as changed, whether or not a row is written, and CheckItem answers
// with another pass. A remark that comes back on each pass therefore keeps the check going to its
// pass limit.
void CItemCardReport::AddNote(const char* key)
{
    m_notes.emplace_back(key);
    if (m_bRowNoted)
        m_rowNotes += ", ";
    m_rowNotes += Escaped(qvStringToClearText(key));
    m_bRowNoted = true;
    m_bSectionChanged = true;
}

void CItemCardReport::WriteRow()
{
    // Rows without a note are left out unless m_bEveryRow asks for them. With m_bWrite off nothing
    // is written, though the notes still count as changes.
    if (!m_bWrite || (!m_bRowNoted && !m_bEveryRow))
        return;
    if (!m_bTableOpen) {
        m_sHtml += "<table border=\"1\"><tr><th colspan=\"3\">" + Escaped(m_sTitle.c_str()) +
                   "</th><th>&nbsp;</th><th colspan=\"2\">+</th><th colspan=\"2\">-</th>"
                   "<th>&nbsp;</th><th>&nbsp;</th><th>&nbsp;</th></tr><tr>";
        for (const char* title : {"_sDocument", "_sDate", "_sOrigin", "_sWarehouse", "_sQty", "_sUnit_Cost", "_sQty",
                                  "_sPrice", "_sOn_Hand", "_sWMC", "_sNotes"})
            m_sHtml += "<th>" + Escaped(qvStringToClearText(title)) + "</th>";
        m_sHtml += "</tr>";
        m_bTableOpen = true;
    }
    m_sHtml += "<tr>";
    // The cells hold finished HTML: the setters escape their text, and escaping again here would
    // show the tags of the coloured figures. Ten cells and the notes make the eleven columns of
    // the heading.
    for (size_t i = 0; i < 10; ++i)
        m_sHtml += std::string(i == 1 ? "<td align=\"center\">" : i >= 4 ? "<td align=\"right\">" : "<td>") +
                   m_cells[i] + "</td>";
    m_sHtml += "<td>" + m_rowNotes + "</td></tr>";
}

void CItemCardReport::EndTable()
{
    if (m_bTableOpen)
        m_sHtml += "</table>";
    m_bTableOpen = false;
}

// ---- The check's tables ------------------------------------------------------------------------------

CStockCheck::CStockCheck() : m_heads(nullptr, etCustomer), m_lines(nullptr, etCustomer)
{
    // Each table gets a connection of its own, so a statement on one does not disturb a result
    // still open on another. The letter given to m_heads and m_lines is a starting value; the
    // checks set it before they use them.
    m_moves.SetDatabase(m_dbMoves);
    m_heads.SetDatabase(m_dbHeads);
    m_lines.SetDatabase(m_dbLines);
    m_items.SetDatabase(m_dbItems);
    m_warehouses.SetDatabase(m_dbWarehouses);
    m_whStock.SetDatabase(m_dbWhStock);
    m_dtStockStart = DateZero();
}

// ---- Warehouse stock ---------------------------------------------------------------------------------

namespace {

// Loads or adds the stock row of the article in the warehouse.
bool WarehouseRow(CWarehouseItem& table, long article, long warehouse, kwi_stru& row)
{
    table.RowClear();
    if (table.RowLoad(std::string(strfmt("kwi_kit=%ld AND kwi_kwh=%ld", article, warehouse)).c_str())) {
        table.GetData(row);
        return true;
    }
    if (!table.RowAdd() || !table.Set("kwi_kit", article) || !table.Set("kwi_kwh", warehouse) || !table.RowSave())
        return false;
    // A new row is read back so that row carries its number, which StoreWarehouseRow needs to find
    // it again.
    table.RowLoad(table.GetCurrentRFI());
    table.GetData(row);
    return true;
}

bool StoreWarehouseRow(CWarehouseItem& table, const kwi_stru& row)
{
    return table.RowLoad(static_cast<unsigned long>(row.rfi)) && table.RowModifyLoaded() && table.SetData(row) &&
           table.RowSave();
}

}  // namespace

bool UpdateWarehouseStock(CStockCheck& check, kit_stru& article, const dit_stru& line, const dhd_stru& header,
                          bool reverse, std::string& error)
{
    // Lines before the start date count as done: the result is true with no figure touched.
    if (!check.m_dtStockStart.IsEmpty() && line.dit_dt < check.m_dtStockStart)
        return true;
    CWarehouseItem& table = check.m_whStock;
    kwi_stru row{};
    if (!WarehouseRow(table, line.dit_itm, line.dit_loc1, row)) {
        error += qvStringToClearText("_sFailed_to_save_Warehouse_item");
        return false;
    }
    bool ok = true;
    // A second state letter 'O' moves the quantity between two warehouses and leaves the article's
    // own figures alone. With 10 in dit_loc1, 3 in dit_loc2 and a quantity of 4 the rows become 6
    // and 7; reverse brings back 10 and 3. The first row is saved before the second is loaded, so
    // with the same warehouse twice the second load sees 6 and ends at 10.
    if (line.dit_s_stt[0] && line.dit_s_stt[1] == 'O') {
        row.kwi_stock = reverse ? row.kwi_stock + line.dit_qty : row.kwi_stock - line.dit_qty;
        kwi_stru second{};
        ok = StoreWarehouseRow(table, row) && WarehouseRow(table, line.dit_itm, line.dit_loc2, second);
        if (ok) {
            second.kwi_stock = reverse ? second.kwi_stock - line.dit_qty : second.kwi_stock + line.dit_qty;
            ok = StoreWarehouseRow(table, second);
        }
    } else {
        // The row is stored only if the call reports a change. The article goes in with the
        // figures that the moves before this one left in it.
        bool changed = false;
        ok = UpdateStockAndCost2(article, row, line, header, header.dhd_ent, header.dhd_ent_id, header.dhd_dsc, 0,
                                 reverse, nullptr, &changed, error, true);
        if (ok && changed)
            ok = StoreWarehouseRow(table, row);
    }
    if (!ok)
        error += qvStringToClearText("_sFailed_to_update_Warehouse");
    return ok;
}

// ---- Document lines ----------------------------------------------------------------------------------

bool CheckDocumentLines(CStockCheck& check, kit_stru& article, char letter, bool& changed)
{
    CItemCardReport& report = check.m_report;
    CDocItems& lines = check.m_lines;
    CDocHead& heads = check.m_heads;
    CStockMove& moves = check.m_moves;
    lines.SetLetter(static_cast<EntTypeEnum>(letter));
    heads.SetLetter(static_cast<EntTypeEnum>(letter));

    // The line numbers first: the lines are stored again while the check walks them.
    std::string where = strfmt("dit_itm=%lu AND dit_type='P'", article.rfi);
    // Undated lines stay in whatever the start date is, because the check below gives them the
    // date of their header.
    if (!check.m_dtStockStart.IsEmpty())
        where += strfmt(" AND (dit_dt IS NULL OR dit_dt > %s)", check.m_dtStockStart.GetSQLDate());
    std::vector<unsigned long> ids;
    if (!lines.RSDeclare(__FILE__, __LINE__))
        return false;
    lines.SetWhereClause(where.c_str());
    lines.SetOrderBy("dit_dt, rfi");
    if (!lines.RSOpen())
        return false;
    while (lines.RSFetch())
        ids.push_back(static_cast<unsigned long>(lines.GetInt("rfi")));
    lines.RSClose();

    auto line = std::make_unique<dit_stru>();
    auto header = std::make_unique<dhd_stru>();
    auto origin = std::make_unique<dhd_stru>();
    for (const unsigned long id : ids) {
        lines.RowClear();
        // A line that can no longer be loaded since the numbers were read is skipped without a
        // note.
        if (!lines.RowLoad(id))
            continue;
        lines.GetData(*line);
        report.StartRow();
        if (!LoadHeader(heads, line->dit_dhd, *header)) {
            report.AddNote("_sItem");
            report.WriteRow();
            continue;
        }
        const char kind = DocMovesStock(line->dit_typcod, header->dhd_f_2, header->dhd_f_go[0]);
        // Lines of these kinds are passed over as they are: no correction and no look at their
        // moves.
        if (kind == 0 || kind == 'B' || kind == 'C' || kind == 'P' || kind == 'Q')
            continue;
        const bool isReturn = kind == 'D' || kind == 'R';
        SetDocPriority(*header);

        // Whether the line must have no move of its own.
        bool mustNone;
        // Goods must be counted once along a chain of documents. If the origin's kind already
        // moved them, such as 'S', only a return gets a move of its own. If the origin's kind is
        // 'C' or 'P', this line has to make the move. For an origin of another kind the line's
        // present state is taken as right, so it cannot disagree below. Lines of a document that
        // is voided or not final must have none.
        if (Voided(*header) || !Final(*header)) {
            mustNone = true;
        } else if (header->dhd_org > 0 && LoadHeader(heads, header->dhd_org, *origin)) {
            const char moved = DocMovesStock(origin->dhd_typcod, origin->dhd_f_2, origin->dhd_f_go[0]);
            // strchr also finds the closing zero, so a kind of 0 would match without the second
            // test.
            if (std::strchr("BDFQRS", moved) && moved)
                mustNone = !isReturn;
            else if (moved == 'C' || moved == 'P')
                mustNone = false;
            else
                mustNone = StateWithoutMove(*line);
        } else {
            mustNone = DocMovesStock(header->dhd_typcod, header->dhd_f_2, header->dhd_f_go[0]) == 0;
        }
        moves.RowClear();
        // The lines live in one table per letter and may share numbers, so both columns are needed
        // to find the right move.
        bool hasMove = moves.RowLoad(std::string(strfmt("kmv_ety='%c' AND kmv_dit=%lu", letter, line->rfi)).c_str());
        if (mustNone && StateWithoutMove(*line) && !hasMove)
            continue;

        report.SetDoc(DocText(*header).c_str());
        report.SetDate(line->dit_dt);
        report.SetQuantity(kind, line->dit_qty, CalcUnitPrice(NetPrice(*line), header->dhd_dsc));

        // Corrections from the header and the article.
        bool corrected = false;
        if (line->dit_dt != header->dhd_dt) {
            line->dit_dt = header->dhd_dt;
            report.AddNote("_sDate");
            corrected = true;
        }
        if (std::strcmp(line->dit_cur, header->dhd_cur) != 0) {
            Put(line->dit_cur, header->dhd_cur);
            report.AddNote("_sCurrency");
            corrected = true;
        }
        // A line with an empty state, or with 'G' as its second letter, keeps its own warehouse.
        if (line->dit_loc1 != header->dhd_loc && line->dit_s_stt[0] && line->dit_s_stt[1] != 'G') {
            line->dit_loc1 = header->dhd_loc;
            report.AddNote("_sWarehouse");
            corrected = true;
        }
        const bool costBearing = letter == 's' || std::strchr("WR1", line->dit_typcod[0]);
        // The third state letter is brought to a capital: "PAq" becomes "PAQ", while another
        // letter gives "PAC". The step further down turns that 'C' into 'Q' once the line is to
        // have a move, so "PAx" reaches "PAQ" on the second pass.
        if (costBearing && line->dit_s_stt[0] && line->dit_s_stt[1] && line->dit_s_stt[2] != 'Q' &&
            line->dit_s_stt[2] != 'C') {
            line->dit_s_stt[2] = line->dit_s_stt[2] == 'q' ? 'Q' : 'C';
            report.AddNote("_sCost_Price");
            corrected = true;
        }
        if (line->dit_fam != article.kit_f_rfi) {
            line->dit_fam = article.kit_f_rfi;
            report.AddNote("_sFamily");
            corrected = true;
        }
        // The corrections above change at most the third letter of the state, so they have no
        // bearing on this comparison.
        const bool disagrees = mustNone != StateWithoutMove(*line);
        if (disagrees)
            report.AddNote(mustNone ? "_sDuplicated_transaction" : "_sMissing_transaction");

        // A move that must not exist goes, and so does one made from data just corrected, since it
        // was built from the old values. Clearing hasMove keeps the steps below from editing the
        // deleted row.
        if ((corrected || mustNone) && hasMove) {
            report.AddNote("_sDup");
            if (!DeleteMove(check, moves.GetInt("rfi"))) {
                TrackError(errInvalidInput, "%s", "Data is being used by others");
                return false;
            }
            hasMove = false;
        }
        if (corrected) {
            // The next pass finds the line in agreement with its header and gives it its move.
            report.AddNote("_sItem");
            if (!StoreLine(lines, *line))
                return false;
            report.SetOnHand(article.kit_stock, article.kit_uc);
            report.WriteRow();
            continue;
        }

        // Kept as a copy, because the state is edited in place and the end of the loop compares
        // the two.
        const std::string stateBefore = line->dit_s_stt;
        // The case of the first letter is set to what mustNone asks. With a move needed, "sAq"
        // becomes "PAq": the letter is raised, and then the line type 'P' takes its place. With
        // none needed, "P" becomes "p". An empty state is left empty, which counts as having no
        // move.
        if (line->dit_s_stt[0]) {
            if (mustNone) {
                line->dit_s_stt[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(line->dit_s_stt[0])));
            } else {
                line->dit_s_stt[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line->dit_s_stt[0])));
                if (line->dit_s_stt[1])
                    line->dit_s_stt[2] = line->dit_s_stt[2] == 'Q' || line->dit_s_stt[2] == 'C' ? 'Q' : 'q';
                if (std::strchr("PST", line->dit_type[0]) && line->dit_type[0])
                    line->dit_s_stt[0] = line->dit_type[0];
            }
        }
        if (!hasMove && !StateWithoutMove(*line)) {
            if (!moves.RowAdd() || !moves.SetMovData(*line, *header) || !moves.RowSave()) {
                TrackError(errInvalidInput, "%s", "Data is being used by others");
                return false;
            }
            report.AddNote("_sMissing_Mov");
        } else if (hasMove) {
            // SetMovData puts fresh values into the loaded row, which is saved only if one of the
            // eight compared fields differs. A move that is already right so gets no note and
            // causes no further pass.
            kmv_stru before{}, after{};
            moves.GetData(before);
            if (!moves.RowModifyLoaded() || !moves.SetMovData(*line, *header)) {
                TrackError(errInvalidInput, "%s", "Data is being used by others");
                return false;
            }
            moves.GetData(after);
            const bool same = Same(before.kmv_qty, after.kmv_qty, 5) && Same(before.kmv_uc, after.kmv_uc, 5) &&
                              Same(before.kmv_up, after.kmv_up, 5) && Same(before.kmv_dsc, after.kmv_dsc, 5) &&
                              before.kmv_dt == after.kmv_dt && before.kmv_loc == after.kmv_loc &&
                              before.kmv_fam == after.kmv_fam && std::strcmp(before.kmv_type, after.kmv_type) == 0;
            if (!same) {
                report.AddNote("_sCost");
                if (!moves.RowSave()) {
                    TrackError(errInvalidInput, "%s", "Data is being used by others");
                    return false;
                }
            }
        }
        // Returns are stored again even when nothing changed, and with a note, so a section with
        // such a line counts as changed.
        if (isReturn || disagrees || stateBefore != line->dit_s_stt) {
            report.AddNote("_sItem");
            if (!StoreLine(lines, *line))
                return false;
        }
        report.SetOnHand(article.kit_stock, article.kit_uc);
        report.WriteRow();
    }
    changed = report.SectionChanged();
    return true;
}

// ---- Moves -------------------------------------------------------------------------------------------

bool ReplayTransactions(kit_stru& article, CStockCheck& check, bool& changed)
{
    CItemCardReport& report = check.m_report;
    CStockMove& moves = check.m_moves;
    // An article number of 0 selects the moves of line types 'S' and 'T', for which the loop below
    // skips stock and cost and checks only references and discounts.
    std::string where = article.rfi ? strfmt("kmv_kit=%lu AND kmv_dit_type='P'", article.rfi)
                                    : std::string("(kmv_dit_type='S' OR kmv_dit_type='T')");
    where += " AND kmv_type<>'C' AND kmv_type<>'P'";
    if (!check.m_dtStockStart.IsEmpty())
        where += strfmt(" AND kmv_dt >= %s", check.m_dtStockStart.GetSQLDate());
    // The moves are read first: the replay deletes and stores moves as it goes.
    std::vector<kmv_stru> rows;
    if (!moves.RSDeclare(__FILE__, __LINE__))
        return false;
    moves.SetWhereClause(where.c_str());
    // Mean cost depends on the order in which goods come and go, so the moves run by date, then by
    // kmv_pri, and rfi makes the order repeatable among equals.
    moves.SetOrderBy("kmv_dt, kmv_pri, rfi");
    if (!moves.RSOpen())
        return false;
    while (moves.RSFetch()) {
        rows.emplace_back();
        moves.GetData(rows.back());
    }
    moves.RSClose();

    auto line = std::make_unique<dit_stru>();
    auto header = std::make_unique<dhd_stru>();
    auto origin = std::make_unique<dhd_stru>();
    auto originLine = std::make_unique<dit_stru>();
    std::string error;
    for (kmv_stru& move : rows) {
        report.StartRow();
        report.SetDate(move.kmv_dt);
        const char letter = move.kmv_ety[0];
        // With another letter no line or header is looked up, and the move is treated as invalid
        // and deleted.
        bool found = letter == 'c' || letter == 's' || letter == 'a';
        if (found) {
            check.m_lines.SetLetter(static_cast<EntTypeEnum>(letter));
            check.m_heads.SetLetter(static_cast<EntTypeEnum>(letter));
            check.m_lines.RowClear();
            if (check.m_lines.RowLoad(static_cast<unsigned long>(move.kmv_dit))) {
                check.m_lines.GetData(*line);
            } else {
                report.AddNote("_sDocument_line_is_missing");
                found = false;
            }
            if (!LoadHeader(check.m_heads, move.kmv_dhd, *header)) {
                report.AddNote("_sDocument");
                found = false;
            }
        }
        // The order of the tests matters: when found is false, header may still hold the document
        // of an earlier move.
        const bool invalid = !found || Voided(*header) || !Final(*header);
        if (invalid || header->dhd_f_2[0] == '1') {
            report.AddNote(invalid ? "_sInvalid_Doc_Status" : "_sDelayed_Delivery");
            if (!DeleteMove(check, move.rfi)) {
                TrackError(errInvalidInput, "%s", "Data is being used by others");
                return false;
            }
            report.WriteRow();
            continue;
        }
        report.SetDoc(DocText(*header).c_str());
        // Without a date the document has no place in the sequence, so the move is noted and not
        // replayed.
        if (header->dhd_dt.IsEmpty()) {
            report.AddNote("_sDate");
            report.WriteRow();
            continue;
        }
        bool storeLine = false;
        const kmv_stru before = move;

        // The origin: a final document that is not voided, and the line it came from.
        const bool hasOrigin = header->dhd_org > 0 && LoadHeader(check.m_heads, header->dhd_org, *origin);
        // hasOrigin means only that the header could be loaded. An origin that is voided or not
        // final is noted, yet its lines are still used below.
        if (header->dhd_org > 0) {
            if (hasOrigin && Final(*origin) && !Voided(*origin)) {
                report.SetOrigin(strfmt("%s %s #%s", origin->dhd_ser, origin->dhd_sqno, origin->dhd_ref));
            } else {
                report.AddNote("_sOrigin");
            }
        }
        if (hasOrigin) {
            // A broken link to the origin line is repaired: the first line of the origin document
            // with the same type and article takes its place. If there is none, the document's
            // link to its origin is cleared in the table, while header keeps it for the rest of
            // this move.
            bool lineFound = line->dit_org > 0 && LoadLine(check.m_lines, line->dit_org, *originLine);
            if (!lineFound) {
                report.AddNote("_sOrigin");
                std::string id;
                FirstValue(check.m_dbLines,
                           strfmt("SELECT rfi FROM doc_%c_dit WHERE dit_dhd=%ld AND dit_type='%s' AND dit_itm=%ld "
                                  "ORDER BY rfi LIMIT 1",
                                  letter, header->dhd_org, SqlLetter(line->dit_type).c_str(), line->dit_itm),
                           id);
                if (!id.empty() && LoadLine(check.m_lines, std::strtol(id.c_str(), nullptr, 10), *originLine)) {
                    line->dit_org = static_cast<long>(originLine->rfi);
                    storeLine = true;
                    lineFound = true;
                } else {
                    // Like a line that cannot be stored: the article is not checked while the origin stays.
                    if (!check.m_dbHeads.Execute("UPDATE doc_%c_dhd SET dhd_org=0 WHERE rfi=%lu", letter, header->rfi))
                        return false;
                    report.AddNote("_sOrigin");
                }
            }
            if (lineFound && originLine->dit_dhd != header->dhd_org)
                report.AddNote("_sOrigin");
        }

        // The invoice reference of deliveries, consignments, bills of works and returns.
        const char first = header->dhd_typcod[0];
        const bool closed = header->dhd_s_stt[0] == '1';
        // A document that is not closed refers to itself and gets kmv_chk "0". A closed one gets
        // "1" and either the series and number of an origin of type 'I', 'M' or 'S' with dhd_f_2
        // at '1', or, in kmv_dt_inv, the date that InvoiceDate finds.
        if (first && std::strchr("TNB", first)) {
            if (closed) {
                if (hasOrigin && origin->dhd_typcod[0] && std::strchr("IMS", origin->dhd_typcod[0]) &&
                    origin->dhd_f_2[0] == '1') {
                    Put(move.kmv_ser, origin->dhd_ser);
                    Put(move.kmv_sqno, origin->dhd_sqno);
                    move.kmv_dt = header->dhd_dt;
                } else {
                    move.kmv_dt_inv = InvoiceDate(check, letter, *header, "'I','M','S'");
                }
                Put(move.kmv_chk, "1");
            } else {
                Put(move.kmv_ser, header->dhd_ser);
                Put(move.kmv_sqno, header->dhd_sqno);
                Put(move.kmv_chk, "0");
            }
        } else if (first == 'R' || first == 'W') {
            // A closed document whose dhd_orgdty begins with 'N' matches neither branch and keeps
            // the values it has.
            if (closed && header->dhd_orgdty[0] != 'N') {
                move.kmv_dt_inv = InvoiceDate(check, letter, *header, "'C','Y'");
                Put(move.kmv_chk, "1");
            } else if (!closed) {
                Put(move.kmv_chk, "0");
            }
        }
        // Only the fields set above are compared; the cost and discount steps further down raise
        // the flag themselves.
        bool moveChanged = std::strcmp(before.kmv_ser, move.kmv_ser) != 0 ||
                           std::strcmp(before.kmv_sqno, move.kmv_sqno) != 0 ||
                           std::strcmp(before.kmv_chk, move.kmv_chk) != 0 || before.kmv_dt != move.kmv_dt ||
                           before.kmv_dt_inv != move.kmv_dt_inv;

        // Production: the article made must exist; other stock documents name no article.
        if (header->dhd_ety[0] == 'a' && header->dhd_ent > 0) {
            if (move.kmv_doctype[0] == '4' || move.kmv_doctype[0] == '5') {
                std::string code;
                if (FirstValue(check.m_dbItems, strfmt("SELECT kit_id FROM stk_item WHERE rfi=%ld", header->dhd_ent),
                               code))
                    report.SetOrigin(code.c_str());
                else
                    report.AddNote("_sManufacture");
            } else {
                report.AddNote("_sFinal_Product");
            }
        }

        // A line without a warehouse takes the header's. If both are 0 the quantity has nowhere to
        // go, so the move is left out of the replay and the figures stay as they are.
        if (line->dit_loc1 == 0) {
            if (header->dhd_loc == 0) {
                report.AddNote("_sWarehouse_in_Document");
                report.WriteRow();
                continue;
            }
            line->dit_loc1 = header->dhd_loc;
            report.AddNote("_sWarehouse");
            storeLine = true;
        }
        const char kind = move.kmv_type[0];
        if (kind == 'E')
            continue;
        // The line is pointed at dhd_loc2 before UpdateWarehouseStock reads dit_loc1 to pick the
        // row it changes.
        if (kind == 'G' && move.kmv_loc != header->dhd_loc2 && header->dhd_loc2) {
            line->dit_loc1 = header->dhd_loc2;
            report.AddNote("_sFinal_Product_Warehouse");
            storeLine = true;
        }
        // Taken before the mean cost may replace dit_uc, so that this change too is seen below and
        // stored.
        const CDecimal up = line->dit_up, uc = line->dit_uc;
        // A customer return without its sale line comes back at the mean cost.
        if (article.rfi && kind == 'D' && line->dit_org == 0)
            line->dit_uc = article.kit_uc.IsZero() ? article.kit_uc_dft : article.kit_uc;
        if (line->dit_dt != header->dhd_dt || std::strcmp(line->dit_cur, header->dhd_cur) != 0) {
            line->dit_dt = header->dhd_dt;
            Put(line->dit_cur, header->dhd_cur);
            storeLine = true;
        }
        if (check.m_warehouses.RowLoad(static_cast<unsigned long>(line->dit_loc1)))
            report.SetWarehouse(check.m_warehouses.GetStr("kwh_id"));

        CDecimal price = CalcUnitPrice(NetPrice(*line), header->dhd_dsc);
        if (article.rfi) {
            // Stock first, then prices: SetDocItemPrices receives the article as this move left
            // it. A failure in either is noted but does not stop the replay. error is cleared for
            // each move because UpdateWarehouseStock appends to it.
            error.clear();
            if (!UpdateWarehouseStock(check, article, *line, *header, false, error))
                report.AddNote("_sInventory");
            if (!SetDocItemPrices(*line, *header, article, error))
                report.AddNote("_sInventory");
            // The line is compared at 4 decimals and the move's cost at 2. A cost going from
            // 1.2341 to 1.2343 so stores the line and leaves the move as it is.
            if (!Same(up, line->dit_up, 4) || !Same(uc, line->dit_uc, 4))
                storeLine = true;
            if (kind == 'D')
                price = line->dit_uc;
            if (!Same(move.kmv_uc, line->dit_uc, 2)) {
                move.kmv_uc = line->dit_uc;
                moveChanged = true;
            }
        } else {
            // Without an article only the net discount is brought up to date, and a difference
            // beyond 2 decimals is ignored.
            const CDecimal net = CalcDiscountNet(move.kmv_dsc1, move.kmv_dsc2, move.kmv_dsc3, header->dhd_dsc);
            if (!move.kmv_dsc.IsEqual(net, 2)) {
                move.kmv_dsc = net;
                moveChanged = true;
            }
        }
        if (storeLine) {
            report.AddNote("_sItem");
            if (!StoreLine(check.m_lines, *line))
                return false;
        }
        if (moveChanged) {
            report.AddNote("_sMov_change");
            // The moves came from a list, so the table does not stand on this one and it is loaded
            // again by its number. A move that cannot be loaded or saved ends the replay with
            // false.
            if (!moves.RowLoad(static_cast<unsigned long>(move.rfi)) || !moves.RowModifyLoaded() ||
                !moves.SetData(move) || !moves.RowSave()) {
                TrackError(errInvalidInput, "%s", "Data is being used by others");
                return false;
            }
        }
        report.SetQuantity(kind, move.kmv_qty, price);
        report.SetOnHand(article.kit_stock, article.kit_uc);
        report.WriteRow();
    }
    changed = report.SectionChanged();
    return true;
}

// ---- One article -------------------------------------------------------------------------------------

namespace {

// Done once per process: warehouse rows without a warehouse.
bool g_bEmptyWarehousesDeleted = false;

// Overwrites the whole record, so the figures gathered in the pass before are dropped.
bool ArticleFigures(CStockCheck& check, kit_stru& article)
{
    CStockItem& items = check.m_items;
    items.RowClear();
    if (!items.RowLoad(article.rfi))
        return false;
    items.GetData(article);
    return true;
}

}  // namespace

bool CheckItem(CStockCheck& check, kit_stru& article)
{
    // The figures as the caller handed them over; the comparison after the loop uses them to
    // decide whether the article must be written.
    auto loaded = std::make_unique<kit_stru>(article);
    CMyDB& db = check.m_dbItems;
    for (int pass = 1;; ++pass) {
        if (pass > 1 && !ArticleFigures(check, article))
            return false;
        if (pass > check.m_nMaxPass)
            check.m_nMaxPass = pass;
        // The replay adds to these figures, so each pass has to start from zero, here and in the
        // warehouse rows below. Otherwise a stored stock of 10 would come out as 20 after one more
        // replay.
        for (CDecimal* figure : {&article.kit_stock, &article.kit_uc, &article.kit_pnd_cc, &article.kit_pnd_po,
                                 &article.kit_pnd_prd, &article.kit_pnd_sc, &article.kit_pnd_so, &article.kit_pnd_in,
                                 &article.kit_pnd_out})
            *figure = CDecimal();
        if (!db.Execute("UPDATE stk_wh_stt SET kwi_stock=0, kwi_pnd_cc=0, kwi_pnd_sc=0 WHERE kwi_kit=%lu",
                        article.rfi)) {
            TrackError(errProgram, "%s", qvStringToClearText("_eCouldn't_update_Warehouse_item"));
            return false;
        }
        // The flag takes the result of the statement, so a failed delete is tried again on the
        // next pass or article.
        if (!g_bEmptyWarehousesDeleted)
            g_bEmptyWarehousesDeleted = db.Execute("DELETE FROM stk_wh_stt WHERE kwi_kwh=0 OR kwi_kwh IS NULL");
        if (!db.Execute("UPDATE stk_item SET kit_pnd_prd=0 WHERE rfi=%lu AND kit_pnd_prd IS NULL", article.rfi)) {
            TrackError(errProgram, "%s", "Error checking stk_item");
            return false;
        }
        bool anyChanged = false;
        static const struct {
            const char* title;
            char letter;
        } sections[] = {{"_sCustomer_Documents", 'c'}, {"_sSupplier_Documents", 's'}, {"_sWarehouse_Documents", 'a'}};
        for (const auto& section : sections) {
            check.m_report.BeginSection(article.kit_id, section.title);
            bool changed = false;
            if (!CheckDocumentLines(check, article, section.letter, changed))
                return false;
            anyChanged = anyChanged || changed;
        }
        // These four are put back after the replay, so whatever it does to them is dropped.
        // kit_pnd_in and kit_pnd_out are not among them and keep what the replay made of them.
        const CDecimal cc = article.kit_pnd_cc, sc = article.kit_pnd_sc, so = article.kit_pnd_so,
                       po = article.kit_pnd_po;
        check.m_report.BeginSection(article.kit_id, "_sTransactions");
        bool changed = false;
        if (!ReplayTransactions(article, check, changed))
            return false;
        anyChanged = anyChanged || changed;
        article.kit_pnd_cc = cc;
        article.kit_pnd_sc = sc;
        article.kit_pnd_so = so;
        article.kit_pnd_po = po;
        check.m_report.EndTable();
        // A pass without a single note found nothing to repair, so its figures stand.
        if (!anyChanged)
            break;
        ++check.m_nPassesChanged;
        // Ends the repeats when sections keep taking notes, as with returns, which are noted
        // whenever they are stored. The figures of the fourth pass are then the ones used.
        if (pass >= 4)
            break;
    }

    // Production orders of the article that are still to be made.
    CDocHead orders(nullptr, etArticle);
    orders.SetDatabase(check.m_dbHeads);
    // The doubled percent signs give one each after formatting, so the patterns reach the database
    // as '4a%' and 'n%'. In these orders dhd_ent holds the number of the article to be made.
    std::string where = strfmt("dhd_typcod LIKE '4a%%' AND dhd_ent=%lu AND dhd_ety='a' AND dhd_s_stt NOT LIKE 'n%%' "
                               "AND dhd_s_tmp<>'1' AND dhd_s_tmp<>'2'",
                               article.rfi);
    if (!check.m_dtStockStart.IsEmpty())
        where += strfmt(" AND dhd_dt > %s", check.m_dtStockStart.GetSQLDate());
    // Summed afresh after the passes: open orders of 5 and 3 give 8.
    article.kit_pnd_prd = CDecimal();
    if (orders.RSDeclare(__FILE__, __LINE__)) {
        orders.SetWhereClause(where.c_str());
        orders.SetOrderBy("dhd_dt, rfi");
        if (orders.RSOpen()) {
            while (orders.RSFetch())
                article.kit_pnd_prd += orders.GetQty("dhd_qty");
            orders.RSClose();
        }
    }

    // Only these five figures decide, at 5 decimals. If they agree, a single statement resets
    // kit_s_ood and the rest of the article row is not touched.
    const bool same = Same(article.kit_stock, loaded->kit_stock, 5) && Same(article.kit_pnd_in, loaded->kit_pnd_in, 5) &&
                      Same(article.kit_pnd_out, loaded->kit_pnd_out, 5) &&
                      Same(article.kit_pnd_prd, loaded->kit_pnd_prd, 5) && Same(article.kit_uc, loaded->kit_uc, 5);
    if (same)
        return db.Execute("UPDATE stk_item SET kit_s_ood='0' WHERE rfi=%lu", article.rfi);
    CStockItem& items = check.m_items;
    items.RowClear();
    // The fields are set one by one on the freshly loaded row, so the other columns keep their
    // stored values even where the article in memory differs.
    if (!items.RowLoad(article.rfi) || !items.RowModifyLoaded() || !items.Set("kit_stock", article.kit_stock) ||
        !items.Set("kit_pnd_in", article.kit_pnd_in) || !items.Set("kit_pnd_out", article.kit_pnd_out) ||
        !items.Set("kit_pnd_prd", article.kit_pnd_prd) || !items.Set("kit_uc", article.kit_uc) ||
        !items.Set("kit_s_ood", "0") || !items.RowSave()) {
        TrackError(errInvalidInput, "%s", "Data is being used by others");
        return false;
    }
    return true;
}
