// CProdAnalytics: the overview (monthly figures or transactions) and the movement analysis of an
// article, an entity or a project.
#include "prodanalytics.h"

#include "movetables.h"

#include "listing.h"
#include "params.h"
#include "paytypes.h"

#include "company.h"
#include "numfmt.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using movetables::IsEntryType;
using movetables::IsExitType;
// The test for 0 is needed because strchr also finds the terminator of the set. Without it the
// first character of an empty code would count as a member of every set.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// A stored document code fit for a link: a kind letter or digit and a document letter.
bool LinkableDocType(const char* code)
{
    // The checks run from left to right, so an empty code stops at isalnum before its second
    // character is read. The cast is needed because isalnum is undefined for negative char values.
    return code && std::isalnum(static_cast<unsigned char>(code[0])) && movetables::IsDocumentLetter(code[1]) &&
           code[2] == 0;
}

void ColumnTitle(CHtml& html, CKelmTable& table, const char* column, int width, int align)
{
    // A column the table does not have falls back to its own name as the text key, so the heading
    // cell is still written and the columns stay aligned.
    html.CellBegin(1, 1, width, nullptr, align);
    CCol* col = table.GetCol(column);
    cgiouts(Text(col ? col->GetTitle(1) : column));
    html.CellEnd();
}

void TitleCell(CHtml& html, const char* key, int width = 0, int align = caCenter)
{
    html.CellBegin(1, 1, width, nullptr, align);
    cgiouts(Text(key));
    html.CellEnd();
}

// The year text of "_lYear": a number or "*" (0); anything else counts as "*".
unsigned YearOf(const char* text)
{
    // At most four characters pass, so atoi cannot overflow. "2015" gives 2015, while "0999" gives
    // 999, which is below 1900 and so becomes 0, the same as "*".
    if (!text || !*text || std::strlen(text) > 4)
        return 0;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
    const unsigned year = static_cast<unsigned>(std::atoi(text));
    return year >= 1900 && year <= 9999 ? year : 0;
}

}  // namespace

// With etNone the record is an article and rows are grouped by entity; with any other kind the
// record is the entity or project and rows are grouped by article. m_bByEntity carries this choice
// through the class.
CProdAnalytics::CProdAnalytics(EntTypeEnum kind, uint32_t record)
    : m_nRecord(record), m_nEntType(kind), m_bByEntity(kind != etNone)
{
    m_bHideCost = PrivilegeDenied(77, 0, "_sUnit_Cost");
    // Without a company the options column is simply left out. Titles, rows and the span of the
    // total row all depend on this flag.
    CSysCompany* company = GetCompany();
    m_bOptions = company && company->HasOption1();
}

CProdAnalytics::~CProdAnalytics() = default;

// ---- Overview --------------------------------------------------------------------------------------------------

void CProdAnalytics::Overview(unsigned options)
{
    ExportIfSet(UserProfile, "_lYear");
    ExportIfSet(UserProfile, "_lDisplay");
    const unsigned year = YearOf(UserProfile.Get("_lYear"));
    std::string display = UserProfile.Get("_lDisplay");
    CYearDisplayForm form("_lDisplay", year, display);
    form.EnableFormFields();
    form.DoForm();
    // Called after the form has run, with the display text as the form leaves it; the year was
    // fixed before that.
    TransactionsOverview(year, display, options);
}

void CProdAnalytics::TransactionsOverview(unsigned year, std::string mode, unsigned options)
{
    // "QU" fills the cells with quantities, "AK" shows amounts in thousands, "DT" lists single
    // movements, and other values show plain amounts. Outside "DT", year 0 gives one row per year,
    // and a given year gives one row per article or entity.
    m_bDisplayQty = mode == "QU";
    m_bDisplayThousands = mode == "AK";
    if (mode == "DT")
        m_bDetails = true;
    else
        m_bSummary = year == 0;
    m_nYear = year;
    m_bHeaderDone = false;
    // Cells 0 to 11 are the months and cell 12 is the total of the row. m_Cells holds the row
    // being gathered, m_Totals the sum of the rows already drawn.
    for (int i = 0; i < 13; ++i)
        m_Cells[i] = m_Totals[i] = CDecimal();

    CQuorinListing listing("_sArticle_Transactions");
    listing.ListingBegin();

    const EntTypeEnum module = Frame.GetEntType();
    // Purchases flip the sign so that goods coming in show as positive. An entry of 5 becomes 5 *
    // -1 = -5, and subtracting it from the cell below gives +5.
    const bool purchases = module == etSupplier || (options & 2) != 0;
    const int sign = purchases ? -1 : 1;
    CSalesSeries series;
    series.Initialize(purchases ? 's' : 'c');
    m_bCompact = (options & 4) != 0;
    // The full page shows its headings before any movement is read. In compact form they wait for
    // the first movement kept, or for the call after the loop; m_bHeaderDone makes the repeated
    // calls harmless.
    if (!m_bCompact)
        TransactionsListingHeader(listing, true);

    std::string where;
    // Project and sales representative come from the frame's module, while the other kinds use the
    // letter given to the constructor. A representative's movements are limited to entity letter
    // c.
    if (m_bByEntity) {
        if (module == etProject)
            where = "kmv_prj=" + std::to_string(m_nRecord);
        else if (module == etSalesRep)
            where = "kmv_srep=" + std::to_string(m_nRecord) + " AND kmv_ety='c'";
        else if (movetables::IsEntityLetter(static_cast<char>(m_nEntType)))
            where = std::string("kmv_ety='") + static_cast<char>(m_nEntType) + "' AND kmv_ent=" +
                    std::to_string(m_nRecord);
    } else {
        where = "kmv_kit=" + std::to_string(m_nRecord) + " AND kmv_dit_type='P'";
    }
    // The loop closes a row as soon as its key changes, so the order has to keep the movements of
    // one row together. By date, the movements of a year follow one another.
    const char* order = "kmv_dt_inv";
    if (!m_bSummary) {
        if (m_nYear != 0) {
            CMyDateTime first, last;
            // Both ends belong to the BETWEEN range, so 2015 runs from 1 January to 31 December
            // 2015.
            first.SetDate(static_cast<int>(m_nYear), 1, 1);
            last.SetDate(static_cast<int>(m_nYear), 12, 31);
            where += std::string(" AND kmv_dt_inv BETWEEN ") + first.GetSQLDate() + " AND " + last.GetSQLDate();
        }
        order = m_bDetails ? "kmv_dt_inv DESC, kmv_pri, stk_mov.rfi DESC"
                : m_bByEntity ? "kmv_kit_id,kmv_kit,kmv_kit_descr" : "kmv_ent_id";
    }

    // Both settings are read once before the loop, so the same rule holds for every movement of
    // the listing.
    const bool deliveriesCount = CParams::Restore("usr_DlvyOnSales") != 0;
    const bool ordersCount = CParams::Restore("OrdersOnSales") != 0;

    unsigned count = 0;
    bool cut = false;
    CDecimal total;
    // The movements have a connection of their own, because names and serial numbers may be looked
    // up through m_dbLookup while this result is still open.
    CMyDB db;
    CStockMove moves;
    moves.SetDatabase(db);
    CEntityFile entity(nullptr, etNone);
    entity.SetDatabase(m_dbLookup);
    auto move = std::make_unique<kmv_stru>();
    auto first = std::make_unique<kmv_stru>();
    bool started = false;
    int currentYear = 0;
    std::string currentType, currentDescr;
    long currentKey = 0;
    // OverviewRow prints kmv_kit_id as the row label, so for a row per year the year is written
    // into that field of the record passed in. The other rows ignore the argument and take their
    // labels from the first movement of the group.
    const auto closeRow = [&](kmv_stru& last) {
        if (m_bSummary) {
            if (currentYear != 0) {
                std::snprintf(last.kmv_kit_id, sizeof last.kmv_kit_id, "%d", currentYear);
                OverviewRow(listing, last, entity);
            }
        } else if (started) {
            OverviewRow(listing, *first, entity);
        }
        // Cleared after OverviewRow has drawn the cells and added them to the totals; doing it
        // earlier would lose the row.
        for (CDecimal& cell : m_Cells)
            cell = CDecimal();
    };

    // Names are needed for single movements and for rows per entity. They are read in one go with
    // the same condition, before the movements open; if that fails, the lookups fall back to one
    // query per row.
    if (!where.empty() && (m_bDetails || (!m_bSummary && !m_bByEntity)))
        ReadRowsParties(where);
    if (!where.empty() && moves.RSDeclare(__FILE__, __LINE__)) {
        moves.SetWhereClause(where.c_str());
        moves.SetOrderBy(order);
        if (moves.RSOpen()) {
            while (moves.RSFetch()) {
                // The break comes on the 22nd movement fetched, so cut is set when there was more
                // than the 21 read. The count covers movements fetched, including those the rules
                // below leave out.
                if (m_bCompact && m_bDetails && count == 21) {
                    cut = true;
                    break;
                }
                ++count;
                moves.GetData(*move);
                const char kind = move->kmv_doctype[0];
                bool kept;
                // A defined series decides alone, and the rules on kind and state below apply just
                // when there is none.
                if (series.IsDefined()) {
                    kept = series.Belongs(move->kmv_ser);
                } else {
                    // An empty state counts like '0'. For example, a movement of kind B with state
                    // '0' is left out while usr_DlvyOnSales is 0 and kept once it is set.
                    const bool uninvoiced = move->kmv_chk[0] == 0 || move->kmv_chk[0] == '0';
                    kept = !((OneOf(kind, "AR") && move->kmv_chk[0] == '2') ||
                             (OneOf(kind, "BT") && uninvoiced && !deliveriesCount) || kind == 'N' ||
                             (kind == 'O' && !ordersCount));
                }
                // The second letter of the document code gives its side: option 1 keeps c and
                // option 2 keeps s.
                if (kept && (options == 1 || options == 2))
                    kept = move->kmv_doctype[1] == (options == 1 ? 'c' : 's');
                if (!kept)
                    continue;
                TransactionsListingHeader(listing, true);
                // Single movements are written at once and need no grouping, so they skip the
                // month cells and the date test that follows.
                if (m_bDetails) {
                    DetailsRow(listing, moves, *move, total);
                    continue;
                }
                // No invoice date, no month: such a movement has no cell to go to.
                if (move->kmv_dt_inv.IsEmpty())
                    continue;
                bool changed;
                if (m_bSummary)
                    changed = move->kmv_dt_inv.GetYear() != currentYear;
                else if (m_bByEntity)
                    changed = currentType != move->kmv_dit_type || currentKey != move->kmv_kit ||
                              currentDescr != move->kmv_kit_descr;
                else
                    changed = currentKey != move->kmv_ent;
                if (!started || changed) {
                    if (started) {
                        // Works on a copy, because closeRow may write the finished year into the
                        // record, while the movement just fetched is still needed as the start of
                        // the next row.
                        auto closing = std::make_unique<kmv_stru>(*move);
                        closeRow(*closing);
                    }
                    // The keys move on after the old row is closed, since closeRow still reads the
                    // finished year from currentYear and the old labels from *first.
                    currentYear = move->kmv_dt_inv.GetYear();
                    currentType = move->kmv_dit_type;
                    currentDescr = move->kmv_kit_descr;
                    currentKey = m_bByEntity ? move->kmv_kit : move->kmv_ent;
                    *first = *move;
                    started = true;
                }
                const char type = move->kmv_type[0];
                // CalcUnitPrice gets quantity times price here, so the discount is taken from the
                // amount of the whole line and not from the price of one unit.
                CDecimal value = m_bDisplayQty ? move->kmv_qty : CalcUnitPrice(move->kmv_qty * move->kmv_up, move->kmv_dsc);
                value = value * sign;
                // GetMonth counts from 1 and the cells from 0, so March goes to cell 2. A month
                // outside the range is skipped, as it would index past the months.
                const int month = move->kmv_dt_inv.GetMonth() - 1;
                if (month < 0 || month > 11)
                    continue;
                // Exits add and entries subtract, in the month and in the row total alike, so cell
                // 12 stays the sum of cells 0 to 11. A type that is neither leaves the cells as
                // they are.
                if (IsEntryType(type)) {
                    m_Cells[month] -= value;
                    m_Cells[12] -= value;
                } else if (IsExitType(type)) {
                    m_Cells[month] += value;
                    m_Cells[12] += value;
                }
            }
            moves.RSClose();
        }
    }
    TransactionsListingHeader(listing, true);
    // The loop closes a row when the next one begins, so the last row has nothing to close it and
    // is written here.
    if (!m_bDetails && started) {
        auto closing = std::make_unique<kmv_stru>(*first);
        closeRow(*closing);
    }

    if (m_bDetails && !m_bCompact) {
        listing.RowBegin();
        // The span covers the columns before the amount: eight, or nine with options. This holds
        // for both views, since an article's list has entity and name where an entity's has item
        // and description.
        listing.CellBeginC(m_bOptions ? 9 : 8, "LstTotals");
        cgiouts(Text("_sTotal"));
        listing.CellEnd();
        listing.CellBeginR(1, "LstTotals");
        cgiouts(fmtnum(total, 0, 0, fmtMoney | fmtThousands));
        listing.CellEnd();
        listing.RowEnd();
    } else if (!m_bDetails && !m_bCompact) {
        listing.RowBegin("class=\"ttl1\"");
        // One label column for rows per year, two (code and name) otherwise; the 13 totals then
        // fall under the twelve months and the row total.
        listing.CellBeginR(m_bSummary ? 1 : 2);
        cgiouts(Text("_sTotals"));
        listing.CellEnd();
        for (const CDecimal& cell : m_Totals) {
            listing.CellBeginR();
            if (m_bDisplayQty)
                cgiouts(fmtnum(cell, 0, 5, fmtThousands | fmtCutZeros));
            else
                cgiouts(fmtnum(cell, 0, 0, fmtMoney | fmtThousands | (m_bDisplayThousands ? static_cast<unsigned>(fmtThousandUnits) : 0u)));
            listing.CellEnd();
        }
        listing.RowEnd();
    }
    listing.SetNumberOfRows(static_cast<int>(count));
    if (listing.TableBegan())
        listing.TableEnd();
    listing.ListingEnd(count, cut);
    // The names belong to this listing's condition. Once the flag is off, a later lookup queries
    // the database and does not take a missing entry as an empty name.
    m_bRowsPartiesRead = false;
}

void CProdAnalytics::TransactionsListingHeader(CHtml& html, bool serialNumbers)
{
    if (m_bHeaderDone)
        return;
    // Set before anything is written, so the table opens once however often the loop asks for the
    // headings.
    m_bHeaderDone = true;
    html.TableBegin("iLst", 100);
    html.RowBegin("class=\"ttl1\"");
    if (m_bDetails) {
        TitleCell(html, "_sDate");
        TitleCell(html, "_sDocument");
        if (m_bByEntity) {
            TitleCell(html, "_sItem");
        } else {
            TitleCell(html, "_sEntity");
            TitleCell(html, "_sName");
        }
        if (m_bOptions)
            TitleCell(html, "_sOptions");
        if (m_bByEntity)
            TitleCell(html, "_sDescription");
        if (serialNumbers)
            TitleCell(html, "_sS/N", 0, caLeft);
        // DetailsRow leaves out the same three columns in compact form. A column added here needs
        // its cell there, and the span of the total row has to follow.
        if (!m_bCompact) {
            TitleCell(html, "_sQty");
            TitleCell(html, "_sUnit_Price");
            TitleCell(html, "_sDisc.");
        }
        TitleCell(html, "_sAmount");
        html.RowEnd();
        html.SetAlternatingRowColor(1);
        return;
    }
    // Without a currency the unit is empty and the headings keep their other text.
    const char* unit = GetCurrency() ? GetCurrency()->GetUnit() : "";
    if (m_bSummary) {
        // The compact table has no total column to carry the unit, so the corner cell shows it in
        // place of the year heading.
        if (m_bCompact) {
            html.CellBeginC();
            cgiout("%s%s", m_bDisplayThousands ? "k" : "", HtmlEscaped(unit).c_str());
            html.CellEnd();
        } else {
            TitleCell(html, "_sYear");
        }
    } else {
        TitleCell(html, "_sID");
        TitleCell(html, m_bByEntity ? "_sDescription" : "_sName");
    }
    for (int month = 1; month <= 12; ++month)
        TitleCell(html, GetMonthName(month, true));
    if (!m_bCompact) {
        html.CellBeginC();
        cgiouts(Text("_sTotal"));
        if (!m_bDisplayQty)
            cgiout(" (%s%s)", m_bDisplayThousands ? "k" : "", HtmlEscaped(unit).c_str());
        html.CellEnd();
    }
    html.RowEnd();
}

void CProdAnalytics::OverviewRow(CHtml& html, kmv_stru& move, CEntityFile& entity)
{
    std::string name;
    // A name is looked up just for rows per entity; rows per year print no name, and rows per
    // article take the description from the movement.
    if (!m_bSummary && !m_bByEntity)
        name = EntityName(move.kmv_ety, move.kmv_ent);
    (void)entity;
    // Each call adds the current cells to the totals, so a row must pass through here once, before
    // its cells are cleared.
    for (int i = 0; i < 13; ++i)
        m_Totals[i] += m_Cells[i];
    html.RowBegin();
    html.CellBeginL(1, "id");
    EscapeHTML(m_bByEntity || m_bSummary ? move.kmv_kit_id : move.kmv_ent_id);
    html.CellEnd();
    if (!m_bSummary) {
        html.CellBeginL();
        EscapeHTML(m_bByEntity ? move.kmv_kit_descr : name.c_str());
        html.CellEnd();
    }
    // The compact table stops at December, matching its headings, which have no total column.
    const int cells = m_bCompact ? 12 : 13;
    for (int i = 0; i < cells; ++i) {
        html.CellBeginR();
        const CDecimal& value = m_Cells[i];
        if (value.IsZero())
            cgiouts("&nbsp;");
        else if (m_bDisplayQty)
            cgiouts(fmtnum(value, 0, 5, fmtThousands | fmtCutZeros));
        else if (m_bDisplayThousands)
            cgiouts(fmtnum(value, 0, 0, fmtMoney | fmtThousands | fmtThousandUnits));
        else
            cgiouts(value.ToString(0));
        html.CellEnd();
    }
    html.RowEnd();
}

void CProdAnalytics::DocumentLink(const kmv_stru& move)
{
    // A code that does not fit a link still shows series and number, as plain text.
    if (!LinkableDocType(move.kmv_doctype)) {
        cgiout("%s&nbsp;%s", HtmlEscaped(move.kmv_ser).c_str(), HtmlEscaped(move.kmv_sqno).c_str());
        return;
    }
    const std::string link = BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%ld", move.kmv_doctype, move.kmv_dhd);
    // The address sits in a script string inside an HTML attribute, so it has to be escaped for
    // both; series and number are plain HTML text and need just the HTML escape.
    cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"javascript: return qvWindow('%s');\">%s&nbsp;%s</a>",
           ScriptStringInAttribute(link.c_str()).c_str(), HtmlEscaped(move.kmv_ser).c_str(),
           HtmlEscaped(move.kmv_sqno).c_str());
}

void CProdAnalytics::ReadRowsParties(const std::string& where)
{
    // The flag stays off until everything has been read. Each early return therefore leaves
    // EntityName and SerialNumbers on their own queries, and a half-filled map is not taken for a
    // complete one.
    m_bRowsPartiesRead = false;
    m_EntityNames.clear();
    m_SerialNumbers.clear();
    if (!movetables::ReadEntityNames(m_dbLookup, where, m_EntityNames))
        return;
    // The inner query repeats the condition of the listing, so the numbers of all its article
    // lines arrive in one result. The last sort column fixes the order of the numbers within a
    // line.
    if (!m_dbLookup.Open("SELECT ksm_ety, ksm_kit, ksm_dit, ksn_id, ksn_bc1 FROM stk_sn_mov, stk_sn WHERE stk_sn.rfi=ksm_sn "
                         "AND (ksm_ety, ksm_kit, ksm_dit) IN (SELECT kmv_ety, kmv_kit, kmv_dit FROM stk_mov WHERE (%s) AND "
                         "kmv_dit_type='P') ORDER BY ksm_ety, ksm_kit, ksm_dit, stk_sn_mov.rfi",
                         where.c_str()))
        return;
    // Entity letter, article and line form the key together. A line with several numbers gets one
    // entry whose vector grows in the order read.
    while (m_dbLookup.Fetch())
        m_SerialNumbers[{m_dbLookup.GetColValue(1)[0], std::atol(m_dbLookup.GetColValue(2)),
                         std::atol(m_dbLookup.GetColValue(3))}]
            .emplace_back(m_dbLookup.GetColValue(4), m_dbLookup.GetColValue(5));
    m_dbLookup.Close();
    // Fetching also stops on an error, so the error state is checked before the maps are declared
    // complete.
    m_bRowsPartiesRead = !m_dbLookup.Error();
}

std::string CProdAnalytics::EntityName(const char* letter, long entity)
{
    const char table = movetables::EntityLetterOf(letter);
    if (table == 0 || entity <= 0)
        return "";
    // After either bulk read, an entity missing from the map means it has no name to show, and no
    // further query is made.
    if (m_bRowsPartiesRead || m_bAnalysisRead) {
        const auto named = m_EntityNames.find({table, entity});
        return named == m_EntityNames.end() ? "" : named->second;
    }
    std::string name;
    // The letter becomes part of the table name, so the query is reached only with a letter that
    // EntityLetterOf has returned.
    if (m_dbLookup.Open("SELECT ent_name FROM ent_%c_ent WHERE rfi=%ld", table, entity)) {
        if (m_dbLookup.Fetch())
            name = m_dbLookup.GetColValue(1);
        m_dbLookup.Close();
    }
    return name;
}

void CProdAnalytics::SerialNumbers(const kmv_stru& move)
{
    const char letter = movetables::DocumentLetterOf(move.kmv_ety);
    if (std::strcmp(move.kmv_dit_type, "P") != 0 || letter == 0)
        return;
    // The line's numbers, as read with the transactions or, when they were not, read now.
    std::vector<std::pair<std::string, std::string>> read;
    // Points either at the list read here or at the one in the map, so the numbers already read
    // are not copied and one loop draws both.
    const std::vector<std::pair<std::string, std::string>>* numbers = &read;
    if (m_bRowsPartiesRead) {
        const auto found = m_SerialNumbers.find({letter, static_cast<long>(move.kmv_kit), static_cast<long>(move.kmv_dit)});
        // Once the bulk read has succeeded, a line without an entry has no serial numbers, and its
        // cell stays empty.
        if (found == m_SerialNumbers.end())
            return;
        numbers = &found->second;
    } else {
        if (!m_dbLookup.Open("SELECT ksn_id, ksn_bc1 FROM stk_sn_mov, stk_sn WHERE ksm_ety='%c' AND ksm_kit=%ld AND "
                             "ksm_dit=%ld AND stk_sn.rfi=ksm_sn",
                             letter, move.kmv_kit, move.kmv_dit))
            return;
        while (m_dbLookup.Fetch())
            read.emplace_back(m_dbLookup.GetColValue(1), m_dbLookup.GetColValue(2));
        m_dbLookup.Close();
    }
    // The break goes between numbers, so the first has none before it and a single number stays on
    // one line.
    bool firstLine = true;
    for (const auto& [number, info] : *numbers) {
        if (!firstLine)
            cgiouts("<br />");
        firstLine = false;
        EscapeHTML(number.c_str());
        if (!info.empty())
            cgiout(" <span>%s</span>", HtmlEscaped(info.c_str()).c_str());
    }
}

// Some cells are drawn from moves and others from move, so both must hold the same movement. The
// caller passes the row just fetched and the copy taken from it.
void CProdAnalytics::DetailsRow(CHtml& html, CStockMove& moves, const kmv_stru& move, CDecimal& total)
{
    html.RowBegin();
    html.CellBeginC();
    moves.DrawFieldData("kmv_dt_inv", false, false, nullptr);
    html.CellEnd();
    html.CellBeginL();
    DocumentLink(move);
    html.CellEnd();
    html.CellBeginL();
    if (m_bByEntity) {
        moves.DrawFieldData("kmv_kit_id", false, false, nullptr);
    } else {
        moves.DrawFieldData("kmv_ent_id", false, false, nullptr);
        // An article's list needs two cells here, code and name, where an entity's has one for the
        // item. The cell opened above is closed and a second begun, and the common CellEnd below
        // closes whichever is open.
        html.CellEnd();
        html.CellBeginL();
        cgiData(EntityName(move.kmv_ety, move.kmv_ent).c_str());
    }
    html.CellEnd();
    if (m_bOptions) {
        html.CellBeginL();
        cgiout("%s %s", HtmlEscaped(move.kmv_op1_id).c_str(), HtmlEscaped(move.kmv_op2_id).c_str());
        html.CellEnd();
    }
    if (m_bByEntity) {
        html.CellBeginL();
        moves.DrawFieldData("kmv_kit_descr", false, false, nullptr);
        html.CellEnd();
    }
    html.CellBeginL();
    SerialNumbers(move);
    html.CellEnd();
    if (!m_bCompact) {
        for (const char* column : {"kmv_qty", "kmv_up", "kmv_dsc"}) {
            html.CellBeginR();
            moves.DrawFieldData(column, false, false, nullptr);
            html.CellEnd();
        }
    }
    // The net amount of the line, negative for entries: 2 units at 10 without discount give -20
    // when they come in. The same signed value goes to the cell and the total, so the two agree.
    CDecimal amount = CalcUnitPrice(move.kmv_qty * move.kmv_up, move.kmv_dsc);
    if (IsEntryType(move.kmv_type[0]))
        amount = -amount;
    total += amount;
    html.CellBeginR();
    cgiouts(fmtnum(amount, 0, 0, fmtMoney | fmtThousands));
    html.CellEnd();
    html.RowEnd();
}

// ---- Analysis ----------------------------------------------------------------------------------------------------

std::string CProdAnalytics::PartyName(const kmv_stru& move)
{
    const char kind = move.kmv_doctype[0];
    // For entity letter a, the code in the movement names an article, and just kinds 4 and 5 show
    // its description. Other kinds give an empty name.
    if (std::strcmp(move.kmv_ety, "a") == 0) {
        if (!OneOf(kind, "45"))
            return "";
        if (m_bAnalysisRead) {
            const auto named = m_ArticleNames.find(move.kmv_ent_id);
            return named == m_ArticleNames.end() ? "" : named->second;
        }
        // The code is text placed between quotes, so it is escaped first; a quote inside it would
        // otherwise end the SQL string early.
        const std::string where =
            std::string("kit_id='") + m_dbLookup.EscapeSQLTextData(move.kmv_ent_id) + "' AND kit_type='R'";
        if (!m_Item.RowLoad(where.c_str()))
            return "";
        return m_Item.GetStr("kit_descr");
    }
    // A movement with an entity record takes the name from there. Without one, the text kept on
    // the document itself is used, read below.
    if (move.kmv_ent != 0)
        return EntityName(move.kmv_ety, move.kmv_ent);
    const char letter = movetables::DocumentLetterOf(move.kmv_ety);
    if (letter == 0 || move.kmv_dhd <= 0)
        return "";
    std::string data;
    if (m_bAnalysisRead) {
        const auto found = m_DocumentParties.find({letter, static_cast<long>(move.kmv_dhd)});
        if (found != m_DocumentParties.end())
            data = found->second;
    } else if (m_dbLookup.Open("SELECT dhd_ent_data FROM doc_%c_dhd WHERE rfi=%ld", letter, move.kmv_dhd)) {
        if (m_dbLookup.Fetch())
            data = m_dbLookup.GetColValue(1);
        m_dbLookup.Close();
    }
    // The document's text can be longer than a name, so at most its first 40 bytes are returned.
    if (data.size() > 40)
        data.resize(40);
    return data;
}

void CProdAnalytics::Analysis()
{
    CMyDateTime from{0u}, to{0u};
    std::string display, warehouse;
    CAnalysisForm form(from, to, display, warehouse);
    form.DoForm();
    // An empty choice becomes '*'. The letter must be settled before the headings are drawn,
    // because they and the row filter both depend on it.
    m_nDisplay = display.empty() ? '*' : display[0];

    CSalesSeries series;
    series.Initialize(m_nDisplay == 'S' ? 's' : 'c');
    m_Warehouses.clear();
    FillOptions(m_Warehouses, "SELECT rfi, kwh_id FROM stk_warehouse ORDER BY kwh_id");

    // An unknown letter is recorded and then treated as '*', so the headings and KeptForAnalysis
    // work with the same choice.
    if (!OneOf(static_cast<char>(m_nDisplay), "*CSMPWOBNR")) {
        TrackError(errInformation, "nDisplay::%c", static_cast<char>(m_nDisplay));
        m_nDisplay = '*';
    }

    CHtml html;
    m_bHeaderDone = false;
    CStockMove moves;
    // This first call writes the headings and returns without reading moves, which has no data
    // yet. It makes the headings appear even when no movement is kept.
    AnalysisRow(html, moves);

    std::string where = "kmv_kit=" + std::to_string(m_nRecord) + " AND kmv_dit_type='P'";
    SQLFilterDates(where, "kmv_dt_inv", from, to, false);
    // The chosen warehouse is turned into a number before it joins the condition, so no text from
    // the form enters the query. An empty choice or "*" sets no limit.
    if (warehouse != "*" && !warehouse.empty())
        where += " AND kmv_loc=" + std::to_string(std::strtoul(warehouse.c_str(), nullptr, 10));
    ReadAnalysisParties(where);
    CMyDB db;
    moves.SetDatabase(db);
    // The balance starts at zero and runs over the kept movements of the period; nothing from
    // before the first date is brought forward.
    m_Balance = CDecimal();
    auto move = std::make_unique<kmv_stru>();
    if (moves.RSDeclare(__FILE__, __LINE__)) {
        moves.SetWhereClause(where.c_str());
        // The running balance depends on this order. Date comes first, then kmv_pri within a day,
        // and the record number settles ties, so a repeated run gives the same sequence.
        moves.SetOrderBy("kmv_dt_inv, kmv_pri, rfi");
        if (moves.RSOpen()) {
            const bool outstanding = OneOf(static_cast<char>(m_nDisplay), "BNOR");
            long article = 0;
            bool anyRow = false;
            auto saved = std::make_unique<kmv_stru>();
            while (moves.RSFetch()) {
                moves.GetData(*move);
                // Must come before the balance and the row, because for displays N and R it
                // replaces the quantity by what is still open.
                if (!KeptForAnalysis(moves, *move, series.IsDefined(), series))
                    continue;
                const char type = move->kmv_type[0];
                // Outstanding displays add each quantity as it is. Otherwise entries add and exits
                // subtract: 10 in and then 4 out give balances of 10 and 6.
                if (outstanding)
                    m_Balance += move->kmv_qty;
                else if (IsEntryType(type))
                    m_Balance += move->kmv_qty;
                else if (IsExitType(type))
                    m_Balance -= move->kmv_qty;
                if (!m_bSummary) {
                    AnalysisRow(html, moves);
                    continue;
                }
                if (anyRow && article != move->kmv_kit) {
                    // AnalysisRow takes its values from moves, so the saved first movement is put
                    // back there before the summary row is drawn.
                    moves.SetData(*saved);
                    AnalysisRow(html, moves);
                }
                if (!anyRow || article != move->kmv_kit) {
                    *saved = *move;
                    article = move->kmv_kit;
                    anyRow = true;
                }
            }
            moves.RSClose();
            // The last article has no change of key after it, so its row is written once the
            // result is closed.
            if (m_bSummary && anyRow) {
                moves.SetData(*saved);
                AnalysisRow(html, moves);
            }
        }
    }
    m_bAnalysisRead = false;
    if (html.TableBegan())
        html.TableEnd();
}

void CProdAnalytics::ReadAnalysisParties(const std::string& where)
{
    // Works like ReadRowsParties: the flag goes on at the very end, and after any failure
    // PartyName and KeptForAnalysis query for each movement instead.
    m_bAnalysisRead = false;
    m_EntityNames.clear();
    m_DocumentParties.clear();
    m_LinesFulfilled.clear();
    m_ArticleNames.clear();
    if (!movetables::ReadEntityNames(m_dbLookup, where, m_EntityNames))
        return;
    // The document tables the movements name, by their entity letter and by their type's side.
    std::string parties, lines;
    bool articles = false;
    if (!m_dbLookup.Open("SELECT DISTINCT kmv_ety, kmv_doctype FROM stk_mov WHERE (%s)", where.c_str()))
        return;
    while (m_dbLookup.Fetch()) {
        const std::string entity = m_dbLookup.GetColValue(1), type = m_dbLookup.GetColValue(2);
        articles = articles || entity == "a";
        // Each letter is gathered once, so each document table is queried once per purpose. The
        // entity letter leads to the document heads, and the second letter of the document code to
        // the lines.
        const char party = movetables::DocumentLetterOf(entity.c_str());
        if (party != 0 && parties.find(party) == std::string::npos)
            parties += party;
        // The empty test comes first because the side is read from the second character on. A code
        // of one character leaves an empty text there.
        const char side = type.empty() ? 0 : movetables::DocumentLetterOf(type.c_str() + 1);
        if (side != 0 && lines.find(side) == std::string::npos)
            lines += side;
    }
    m_dbLookup.Close();
    if (m_dbLookup.Error())
        return;
    std::string query;
    // The parts are joined into one query, so they must all return the same four columns: kind,
    // key, record and value.
    const auto add = [&query](const std::string& select) { query += (query.empty() ? "" : " UNION ALL ") + select; };
    // Covers just the movements without an entity record, the ones for which PartyName turns to
    // the document's own text.
    for (const char letter : parties)
        add(strfmt("SELECT 'D', '%c', rfi, dhd_ent_data FROM doc_%c_dhd WHERE rfi IN (SELECT kmv_dhd FROM stk_mov WHERE "
                   "(%s) AND kmv_ety='%c' AND kmv_ent=0)",
                   letter, letter, where.c_str(), letter));
    // In the LIKE pattern the underscore stands for any one character, so a code matches whatever
    // its kind as long as its second letter is this side.
    for (const char letter : lines)
        add(strfmt("SELECT 'Q', '%c', rfi, dit_s_qty FROM doc_%c_dit WHERE rfi IN (SELECT kmv_dit FROM stk_mov WHERE "
                   "(%s) AND kmv_doctype LIKE '_%c')",
                   letter, letter, where.c_str(), letter));
    // An article's own documents name the article by its code, as the movement holds it; the first
    // article of that code answers.
    if (articles)
        add(strfmt("SELECT 'A', kmv_ent_id, stk_item.rfi, kit_descr FROM stk_mov JOIN stk_item ON kit_type='R' AND "
                   "kit_id=kmv_ent_id WHERE (%s) AND kmv_ety='a'",
                   where.c_str()));
    if (!query.empty()) {
        // The query is passed as an argument and not as the format, so a percent sign inside it is
        // not read as a placeholder. The sort by kind and record puts the article with the lowest
        // record number first.
        if (!m_dbLookup.Open("%s ORDER BY 1, 3", query.c_str()))
            return;
        while (m_dbLookup.Fetch()) {
            const char kind = m_dbLookup.GetColValue(1)[0];
            const std::string key = m_dbLookup.GetColValue(2);
            const long record = std::atol(m_dbLookup.GetColValue(3));
            const std::string value = m_dbLookup.GetColValue(4);
            // Documents and lines are keyed by letter and record, as record numbers may repeat
            // between tables. Articles use emplace, which keeps the first entry for a code, so the
            // sort order decides which description is shown.
            if (kind == 'D')
                m_DocumentParties[{key[0], record}] = value;
            else if (kind == 'Q')
                m_LinesFulfilled[{key[0], record}] = value;
            else
                m_ArticleNames.emplace(key, value);
        }
        m_dbLookup.Close();
        if (m_dbLookup.Error())
            return;
    }
    // Also reached when there was nothing to query; the empty maps then correctly answer that
    // nothing was found.
    m_bAnalysisRead = true;
}

bool CProdAnalytics::KeptForAnalysis(CStockMove& moves, kmv_stru& move, bool salesSeries, CSalesSeries& series)
{
    // Reset for every movement, because AnalysisRow adds this value back to the quantity and would
    // otherwise use that of an earlier line.
    m_Fulfilled = CDecimal();
    if (move.kmv_qty.IsZero())
        return false;
    const char kind = move.kmv_doctype[0];
    const char type = move.kmv_type[0];
    if (move.kmv_chk[0] == '2' && OneOf(kind, "IMS"))
        return false;
    switch (m_nDisplay) {
    // For C and S a defined series must match as well as the type; without one, the type alone
    // decides. M, P and W go by the kind of document, O and B by the movement type.
    case 'C':
        return (!salesSeries || series.Belongs(move.kmv_ser)) && OneOf(type, "SDQ");
    case 'S':
        return (!salesSeries || series.Belongs(move.kmv_ser)) && OneOf(type, "FRB");
    case 'M':
        return OneOf(kind, "AHRW");
    case 'P':
        return OneOf(kind, "45");
    case 'W':
        return kind == 'X' || (OneOf(kind, "12") && std::strcmp(move.kmv_ety, "a") == 0);
    case 'O':
        return type == 'P';
    case 'B':
        return type == 'C';
    case 'N':
    case 'R': {
        if (!OneOf(type, m_nDisplay == 'N' ? "QR" : "BD"))
            return false;
        const char letter = movetables::DocumentLetterOf(move.kmv_doctype + 1);
        // A line missing from the map leaves the fulfilled quantity at zero, so its full quantity
        // counts as open.
        if (letter != 0 && move.kmv_dit > 0 && m_bAnalysisRead) {
            const auto found = m_LinesFulfilled.find({letter, static_cast<long>(move.kmv_dit)});
            if (found != m_LinesFulfilled.end())
                m_Fulfilled = CDecimal(found->second.c_str());
        } else if (letter != 0 && move.kmv_dit > 0 &&
                   m_dbLookup.Open("SELECT dit_s_qty FROM doc_%c_dit WHERE rfi=%ld", letter, move.kmv_dit)) {
            if (m_dbLookup.Fetch())
                m_Fulfilled = CDecimal(m_dbLookup.GetColValue(1));
            m_dbLookup.Close();
        }
        // An order of 10 with 4 fulfilled stays with 6 open; with 10 or more fulfilled it is left
        // out.
        const CDecimal open = move.kmv_qty - m_Fulfilled;
        if (!open.AboveZero())
            return false;
        // Written in both places because each has its reader: Analysis adds move's quantity to the
        // balance, and AnalysisRow fetches its own copy from moves.
        move.kmv_qty = open;
        moves.Set("kmv_qty", open);
        return true;
    }
    default:
        // The general view leaves out types C and P, which have displays of their own, B and O.
        return type != 'C' && type != 'P';
    }
}

void CProdAnalytics::AnalysisRow(CHtml& html, CStockMove& moves)
{
    const bool outstanding = OneOf(static_cast<char>(m_nDisplay), "BNOR");
    if (!m_bHeaderDone) {
        m_bHeaderDone = true;
        html.TableBegin("iLst", 100);
        html.SetAlternatingRowColor(1);
        html.RowBegin("class=\"ttl1\"");
        // The columns left out of the summary here must be the same ones left out of the row
        // below, or headings and values would drift apart.
        if (!m_bSummary) {
            TitleCell(html, "_sDocument", -80);
            ColumnTitle(html, moves, "kmv_dt_inv", -80, caCenter);
            ColumnTitle(html, moves, "kmv_ref", -120, caCenter);
        }
        TitleCell(html, "_sEntity");
        if (!m_bSummary) {
            if (m_bOptions)
                TitleCell(html, "_sOptions", -120);
            ColumnTitle(html, moves, "kmv_up", -80, caCenter);
            ColumnTitle(html, moves, "kmv_dsc", -80, caCenter);
            TitleCell(html, "_sPlace", -80);
        }
        TitleCell(html, outstanding ? "_sOriginal" : "_sIn_Flow", -100);
        TitleCell(html, outstanding ? "_sOutstanding" : "_sOut_Flow", -100);
        TitleCell(html, "_sBalance");
        html.RowEnd();
        return;
    }
    auto move = std::make_unique<kmv_stru>();
    // The row is built from what moves holds at this moment, so the caller has to set any changed
    // quantity or saved movement there first.
    moves.GetData(*move);
    const char kind = move->kmv_doctype[0];
    html.RowBegin();
    if (!m_bSummary) {
        html.CellBeginL();
        DocumentLink(*move);
        html.CellEnd();
        html.CellBeginC();
        cgiouts(move->kmv_dt_inv.FormatDate());
        html.CellEnd();
        html.CellBeginL();
        cgiData(move->kmv_ref);
        html.CellEnd();
    }
    html.CellBeginL();
    // Transfers and kinds 1 and 2 have no party to name, so a fixed text stands in its place.
    // Other kinds show the entity's code, when there is one, and then the name.
    if (kind == 'X') {
        cgiouts(Text("_sTransfer"));
    } else if (OneOf(kind, "12")) {
        if (std::strcmp(move->kmv_ety, "a") == 0)
            cgiouts(Text(kind == '1' ? "_sIn" : "_sOut"));
        else
            cgiouts(Text("_sConformity_Check"));
    } else {
        if (*move->kmv_ent_id)
            cgiout("%s - ", HtmlEscaped(move->kmv_ent_id).c_str());
        const std::string name = PartyName(*move);
        EscapeHTML(HeadWords(name.c_str(), 24));
    }
    html.CellEnd();
    if (!m_bSummary) {
        if (m_bOptions) {
            html.CellBeginL();
            cgiout("%s %s", HtmlEscaped(move->kmv_op1_id).c_str(), HtmlEscaped(move->kmv_op2_id).c_str());
            html.CellEnd();
        }
        // Price and discount are hidden just for entity letter s, and just for users denied the
        // cost. The cells are still written, blank, so the later columns keep their places.
        const bool hidden = m_bHideCost && std::strcmp(move->kmv_ety, "s") == 0;
        for (const char* column : {"kmv_up", "kmv_dsc"}) {
            html.CellBeginR();
            if (hidden)
                cgiouts("&nbsp;");
            else
                moves.DrawFieldData(column, false, false, nullptr);
            html.CellEnd();
        }
        html.CellBeginL();
        // Lookup answers for the selected entry, so the movement's warehouse has to be selected
        // first. The list was filled once in Analysis, which spares a query per row.
        m_Warehouses.m_sSelected = std::to_string(move->kmv_loc);
        cgiData(m_Warehouses.Lookup());
        html.CellEnd();
    }
    if (outstanding) {
        html.CellBeginR();
        // Adding the fulfilled part back gives the original quantity: 6 open and 4 fulfilled show
        // 10 here and 6 in the next cell. For displays O and B nothing is fulfilled, so both cells
        // are equal.
        cgiouts(fmtnum(move->kmv_qty + m_Fulfilled, 0, 5, fmtThousands | fmtCutZeros));
        html.CellEnd();
        html.CellBeginR();
        cgiouts(fmtnum(move->kmv_qty, 0, 5, fmtThousands | fmtCutZeros));
        html.CellEnd();
    } else {
        // One of the two flow cells is filled and the other left blank, so both are written for
        // every row and the balance stays in its column.
        const bool out = IsExitType(move->kmv_type[0]);
        html.CellBeginR();
        cgiouts(out ? "&nbsp;" : fmtnum(move->kmv_qty, 0, 5, fmtThousands | fmtCutZeros));
        html.CellEnd();
        html.CellBeginR();
        cgiouts(out ? fmtnum(move->kmv_qty, 0, 5, fmtThousands | fmtCutZeros) : "&nbsp;");
        html.CellEnd();
    }
    html.CellBeginR();
    // Analysis updates the balance before it draws a movement, so the figure includes the movement
    // on this row.
    cgiouts(fmtnum(m_Balance, 0, 5, fmtThousands | fmtCutZeros));
    html.CellEnd();
    html.RowEnd();
}
