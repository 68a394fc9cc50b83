// The entity document reports: which rows each entity gives, their totals and ages, and how they are
// written on the page and into the CSV download.
#include "entdocsreport.h"

#include "pdfoutput.h"
#include "querylink.h"

#include "numfmt.h"
#include "currencies.h"
#include "dockinds.h"
#include "docstorage.h"
#include "params.h"
#include "paytypes.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kSeparator = ';';
constexpr int kAgeOpenEnd = 3600;   // the last age column reaches this many days beyond its limit
// A day count may be zero or negative, for a date still to come, so the mark for "none" has to lie
// outside any real count.
constexpr int kNoDays = INT_MIN;    // a row that counts no days

// These two codes share the columns total, settled and pending, and without a period they may also
// store the entity's balance.
bool ReceivableCode(int code) { return code == 21 || code == 211; }

// A null pointer gives an empty string, so database values can be passed in directly.
std::string Trimmed(const char* text)
{
    std::string value = text ? text : "";
    TrimWhiteSpace(value);
    return value;
}

std::string Escaped(const std::string& text) { return HtmlEscaped(text.c_str()); }

}  // namespace

bool IsEntDocsReportCode(unsigned code)
{
    return code == 21 || code == 211 || code == 23 || code == 231 || code == 232 || code == 234 || code == 235;
}

// Names the document tables from the entity's letter and, for code 211, builds the age columns
// from the CDebtAges table. If that table cannot be opened or is empty, the report runs without
// age columns.
CEntDocsReport::CEntDocsReport(int repCode, EntTypeEnum letter)
    : CEntBrowser(letter), m_nRepCode(repCode), m_Docs(repCode, m_EntFile, m_dtStart, m_dtEnd)
{
    m_Docs.SetDatabase(m_dbDocs);
    const char l = static_cast<char>(m_EntFile.GetLetter());
    m_sDocTable = std::string("doc_") + l + "_dhd";
    m_sLineTable = std::string("doc_") + l + "_dit";
    m_bUseDueDate = UserProfile.GetN("UseDueDate") != 0;
    // Every row of the report on one page: an entity's rows are built together and totalled at the end.
    SetListAll(true);
    if (repCode != 211)
        return;
    CMyDB db;
    CDebtAges ages;
    ages.SetDatabase(db);
    if (!ages.RSDeclare(__FILE__, __LINE__))
        return;
    // The limits must come in rising order, because each column starts where the one before ended.
    ages.SetOrderBy("age_days");
    if (!ages.RSOpen())
        return;
    int32_t previous = 0;
    while (ages.RSFetch()) {
        // Limits 30 and 60 give "< 30" for days 0 to 29 and "< 60" for days 30 to 59. The step
        // after the loop adds ">= 60" for days 60 to 3660. The bounds are inclusive on both ends,
        // so a day falls into one column at most.
        const int32_t limit = static_cast<int32_t>(ages.GetInt("age_days"));
        DebtAgeStru column;
        column.label = strfmt("< %d", limit);
        column.from = previous;
        column.to = limit - 1;
        m_TotalAges.push_back(column);
        previous = limit;
    }
    ages.RSClose();
    if (previous != 0) {
        DebtAgeStru column;
        column.label = strfmt(">= %d", previous);
        column.from = previous;
        column.to = previous + kAgeOpenEnd;
        m_TotalAges.push_back(column);
    }
    // The copy gives both lists the same columns in the same order; BuildEntityRows relies on this
    // when it adds to both with one index.
    m_EntityAges = m_TotalAges;
}

CEntDocsReport::~CEntDocsReport() = default;

void CEntDocsReport::SetPeriod(const CMyDateTime& start, const CMyDateTime& end)
{
    m_dtStart = start;
    m_dtEnd = end;
}

void CEntDocsReport::PrepareReport()
{
    CEntBrowser::PrepareReport();
    std::string period;
    DescribePeriod(period, m_dtStart, m_dtEnd);
    std::string title = GetListTitle();
    // The period and the currency are escaped here, as they are joined to a title that is written
    // as HTML.
    title += " - " + Escaped(period) + " (" + Escaped(m_sCurrency) + ")";
    SetListTitle(title.c_str());
}

bool CEntDocsReport::CursorOpen()
{
    PrepareReport();
    return CEntBrowser::CursorOpen();
}

// Turns entities into single rows. Rows of the current entity are handed out first; when they are
// used up, the next entity with rows is built, and after the last one comes a single grand total.
// HeadRows, DetailRow and the others see just m_CurRow and the two row counters.
bool CEntDocsReport::CursorFetch(bool skip)
{
    if (m_nRowIndex < m_nRowCount) {
        // The index has moved on when the row is drawn, so 1 means the first row of an entity; the
        // output methods test for that to write the entity's heading.
        m_CurRow = m_Rows[static_cast<size_t>(m_nRowIndex++)];
        m_bHasRow = 1;
        return true;
    }
    m_bHasRow = 0;
    // Stays 0 when no further entity has rows. A total row with a count of 0 is how the output
    // methods recognise the grand total.
    m_nRowCount = 0;
    // Receivables without a period build each entity, even one without documents, because
    // BuildEntityRows may have to store its balance. The other reports skip such an entity after a
    // short look.
    const bool everyEntity = ReceivableCode(m_nRepCode) && m_dtStart.IsEmpty() && m_dtEnd.IsEmpty();
    while (CEntBrowser::CursorFetch(skip)) {
        if (!everyEntity) {
            bool any = false;
            // This opening just tests for a first document. It is closed again because
            // BuildEntityRows opens the set itself and must start from the beginning.
            if (m_Docs.OpenEntity(m_nSalesRep)) {
                any = m_Docs.FetchDoc();
                m_Docs.RSClose();
            }
            if (!any)
                continue;
        }
        const int rows = BuildEntityRows();
        if (rows == 0)
            continue;
        ++m_nEntities;
        m_nRowCount = rows;
        m_CurRow = m_Rows[0];
        m_nRowIndex = 1;
        m_bHasRow = 1;
        return true;
    }
    // The grand total is given once, and not at all when no entity had rows.
    if (m_bTotalDone || m_nEntities == 0)
        return false;
    m_CurRow = EntDocRowStru();
    m_CurRow.totalRow = 1;
    // For code 23 the shared sums have other meanings: BuildEntityRows adds debit into m_TotTotal
    // and credit into m_TotSettled, and they are put back in those columns here.
    if (m_nRepCode == 23) {
        m_CurRow.net = m_TotNet;
        m_CurRow.debit = m_TotTotal;
        m_CurRow.credit = m_TotSettled;
    } else {
        m_CurRow.net = m_TotNet;
        m_CurRow.taxes = m_TotTaxes;
        m_CurRow.total = m_TotTotal;
        m_CurRow.settled = m_TotSettled;
    }
    m_bTotalDone = 1;
    m_bHasRow = 1;
    return true;
}

// The value still to invoice of a work in progress: what its lines have not yet delivered.
CDecimal CEntDocsReport::PendingWorkValue(unsigned long document)
{
    CDecimal value;
    // Uses a CMyDB of its own, since the caller is still fetching documents through m_Docs when it
    // asks for this value.
    CMyDB db;
    if (!db.Execute("SELECT dit_qty, dit_s_qty, dit_tliq FROM %s WHERE dit_dhd=%lu", m_sLineTable.c_str(), document))
        return value;
    while (db.Fetch()) {
        const CDecimal qty(db.GetColValue(1));
        const CDecimal done(db.GetColValue(2));
        const CDecimal amount(db.GetColValue(3));
        // A zero quantity is left out because it would be the divisor below; a fully delivered
        // line has nothing pending.
        if (qty.IsZero() || qty == done)
            continue;
        // The amount is shared out by quantity: a line of 10 with 4 delivered and an amount of 200
        // leaves 200 * 6 / 10 = 120. With nothing delivered the amount is taken as it is, which
        // avoids rounding from the division.
        value += done.IsZero() ? amount : amount * (qty - done) / qty;
    }
    db.Close();
    return value;
}

int CEntDocsReport::AgeDays(const EntDocRowStru& row) const
{
    // Counts from the due date or the document date, as the user's profile says. A date still to
    // come gives a negative age, which fits no age column since the first starts at 0.
    const CMyDateTime& date = m_bUseDueDate ? row.dueDate : row.date;
    return static_cast<int>(CMyDateTime::Today()) - static_cast<int>(static_cast<uint32_t>(date));
}

bool CEntDocsReport::StoresBalance()
{
    // Only a full figure may be stored: a period or a representative filter would leave documents
    // out of the total.
    if (!ReceivableCode(m_nRepCode) || !m_dtStart.IsEmpty() || !m_dtEnd.IsEmpty() || m_nSalesRep != 0)
        return false;
    // A total in another currency than the entity's would be a wrong balance for its credit check.
    std::string own = Trimmed(m_EntFile.GetStr("ent_cur"));
    // An empty currency on either side stands for the default one. With EUR as default, an entity
    // without a currency matches a report in EUR but not one in USD.
    std::string report = m_sCurrency;
    const std::string base = GetDefaultCurrency() ? GetDefaultCurrency() : "";
    if (own.empty())
        own = base;
    if (report.empty())
        report = base;
    return own == report;
}

void CEntDocsReport::StoreBalance(const CDecimal& total)
{
    const unsigned long id = static_cast<unsigned long>(m_EntFile.GetInt("rfi"));
    const std::string amount = total.ToString(5);
    // Void: the stored balance is a cache the report corrects; the report shows the total it computed, and a failure
    // is in the error list.
    (void)m_dbBalance.Execute("UPDATE %s SET ent_bal=%s, ent_s_nrpt='0' WHERE rfi=%lu", m_EntFile.TableName(),
                              amount.c_str(), id);
    // The row in memory gets the same value as the table, so later reads of "ent_bal" in this pass
    // agree with it.
    m_EntFile.Set("ent_bal", total);
}

// Reads the current entity's documents into m_Rows, adds its sums to the report totals and closes
// with a total row. Code 23 is built as an account with a running balance; the other codes list
// the documents with their amounts. Returns the number of rows, 0 when there is nothing to show.
int CEntDocsReport::BuildEntityRows()
{
    m_Rows.clear();
    m_PrevBalance = CDecimal();
    const bool supplier = m_EntFile.GetLetter() == etSupplier;
    EntDocRowStru total;
    total.totalRow = 1;
    const bool opened = m_Docs.OpenEntity(m_nSalesRep);
    // The entity's ages start again from zero, while m_TotalAges keeps adding up across entities.
    for (DebtAgeStru& age : m_EntityAges)
        age.amount = CDecimal();
    while (opened && m_Docs.FetchDoc()) {
        dhd_stru& doc = m_Docs.Doc();
        // Amounts are converted in place, at the document's date, before anything below reads
        // them, so rows and totals are in one currency. When the conversion reports failure the
        // amount stays as it was.
        for (CDecimal* amount : {&doc.dhd_liq, &doc.dhd_taxes, &doc.dhd_tot, &doc.dhd_ok}) {
            CDecimal converted;
            if (MoneyConvert(&converted, doc.dhd_cur, *amount, m_sCurrency.c_str(), doc.dhd_dt, nullptr))
                *amount = converted;
        }
        const char* status = doc.dhd_s_stt;
        const bool filled = status[0] != '\0';
        // With '1' as sixth character of the status, the net value counts as the total, so taxes
        // stay out of debit, credit and pending. The length is checked first because shorter
        // statuses occur. This has to precede the copying into the row.
        if (filled && std::string(status).size() >= 6 && status[5] == '1')
            doc.dhd_tot = doc.dhd_liq;
        EntDocRowStru row;
        row.number = Trimmed(doc.dhd_ser) + " " + Trimmed(doc.dhd_sqno);
        row.reference = Trimmed(doc.dhd_ref);
        row.yourReference = Trimmed(doc.dhd_yref);
        row.date = doc.dhd_dt;
        row.dueDate = doc.dhd_dt_ef;
        row.status = status;
        row.kindCode = doc.dhd_typcod;
        row.originReference = Trimmed(doc.dhd_orgref);
        row.rfi = static_cast<uint32_t>(doc.rfi);
        row.originRfi = static_cast<uint32_t>(doc.dhd_org);
        row.net = doc.dhd_liq;
        row.taxes = doc.dhd_taxes;
        row.total = doc.dhd_tot;
        row.settled = doc.dhd_ok;
        const bool incoming = filled && status[1] == '1';
        // The document's side picks the column, and the sign is turned for the side that reduces
        // the balance: a customer document of -50 on the incoming side becomes a credit of 50. For
        // suppliers the roles are swapped, so the other side goes to debit with its sign turned.
        if (!supplier) {
            if (incoming) {
                row.credit = -doc.dhd_tot;
                row.negated = 1;
            } else {
                row.debit = doc.dhd_tot;
            }
        } else if (incoming) {
            row.credit = doc.dhd_tot;
        } else {
            row.debit = -doc.dhd_tot;
            row.negated = 1;
        }
        if (m_nRepCode == 211) {
            const int age = AgeDays(row);
            // What is aged is the unsettled part. A total of 100 with 40 settled, 45 days old,
            // adds 60 to the column for 30 to 59 days, for the entity and for the whole report.
            const CDecimal pending = row.total - row.settled;
            for (size_t i = 0; i < m_EntityAges.size(); ++i)
                if (m_EntityAges[i].from <= age && m_EntityAges[i].to >= age) {
                    m_EntityAges[i].amount += pending;
                    m_TotalAges[i].amount += pending;
                }
        }
        // For kinds starting with 'N' the net value is replaced by what remains to invoice. It
        // must happen before the sums below, or the total would not match the rows.
        if ((m_nRepCode == 231 || m_nRepCode == 211) && row.kindCode[0] == 'N') {
            row.net = PendingWorkValue(doc.rfi);
            doc.dhd_liq = row.net;
        }
        // The other reports end here for each document; what follows is the account of code 23.
        if (m_nRepCode != 23) {
            total.net += row.net;
            total.taxes += row.taxes;
            total.total += row.total;
            total.settled += row.settled;
            m_Rows.push_back(row);
            continue;
        }
        // The third status character decides whether the document belongs to the account.
        // Otherwise both columns get the same amount: a sale of 80 shows debit 80 and credit 80,
        // and the balance does not move.
        if (!(filled && (status[2] == '1' || status[2] == '2'))) {
            // A document outside the account (a cash sale) is paid as it is made.
            if (incoming)
                row.debit = row.credit;
            else
                row.credit = row.debit;
        }
        // A customer's balance grows with debit, a supplier's with credit, so a positive balance
        // means an open amount in both reports.
        const CDecimal movement = supplier ? row.credit - row.debit : row.debit - row.credit;
        // Documents before the period are not listed; their effect is gathered in one opening
        // figure. It enters total.net but not the debit and credit sums, which cover the period.
        // Earlier documents must be fetched first, or the opening row would miss some of them.
        if (!m_dtStart.IsEmpty() && static_cast<uint32_t>(row.date) < static_cast<uint32_t>(m_dtStart)) {
            m_PrevBalance += movement;
            total.net += movement;
            continue;
        }
        total.credit += row.credit;
        total.debit += row.debit;
        total.net += movement;
        // The balance after this document. With 150 brought forward and a debit of 30, the row
        // shows 180.
        row.net = total.net;
        // Goes in before the first document of the period. The call sets the figure back to zero,
        // so later documents do not add it again.
        if (!m_PrevBalance.IsZero())
            AddPreviousBalanceRow();
        m_Rows.push_back(row);
    }
    if (opened)
        m_Docs.RSClose();
    // An entity with no movement in the period still shows what it brought forward.
    if (m_Rows.empty() && m_nRepCode == 23 && !m_PrevBalance.IsZero())
        AddPreviousBalanceRow();
    // An entity without rows adds nothing to the report totals and gets no total row. When there
    // are rows, the total is the last one, which ListRow relies on when it looks at m_Rows.back().
    if (!m_Rows.empty()) {
        if (m_nRepCode == 23) {
            m_TotTotal += total.debit;
            m_TotSettled += total.credit;
            m_TotNet += total.net;
        } else {
            m_TotNet += total.net;
            m_TotTaxes += total.taxes;
            m_TotTotal += total.total;
            m_TotSettled += total.settled;
        }
        m_Rows.push_back(total);
    }
    // Does not depend on the rows: an entity whose documents opened but gave none gets zero
    // stored, replacing an old balance.
    if (opened && StoresBalance())
        StoreBalance(total.total);
    return static_cast<int>(m_Rows.size());
}

// The row has no document number, and its reference holds a text key that the output methods
// translate. A row without number and reference is taken as a total, so the reference is needed to
// tell them apart.
void CEntDocsReport::AddPreviousBalanceRow()
{
    EntDocRowStru row;
    row.reference = "_sPrevious_Balance";
    row.net = m_PrevBalance;
    m_Rows.push_back(row);
    m_PrevBalance = CDecimal();
}

// ---- Output ---------------------------------------------------------------------------------------------

int CEntDocsReport::CountsDays(const EntDocRowStru& row) const
{
    // Days are counted for statuses with '0' or '2' first and '1' or '2' third. The length test
    // covers total and opening rows, whose status is empty.
    const std::string& s = row.status;
    if (s.size() < 3 || !(s[0] == '0' || s[0] == '2') || !(s[2] == '1' || s[2] == '2'))
        return kNoDays;
    // One more than the age, so a document dated today counts 1 day. The age columns use AgeDays
    // without this addition.
    return AgeDays(row) + 1;
}

const char* CEntDocsReport::Amount(const CDecimal& value, bool blankZero) const
{
    // The download gets full figures: the thousands setting and the blanking of zeros apply to the
    // page alone.
    if (Downloading())
        return fmtnum_Money(0, 0, value);
    unsigned flags = blankZero ? unsigned{fmtBlankZero} : 0u;
    if (m_bThousands)
        flags |= fmtThousandUnits;
    return fmtnum_Money(flags, 0, value);
}

// Writes the current row as a page row or a download line. The heading is written with the first
// data row, so a report without rows opens no table, and the end call closes just a table that was
// opened.
unsigned CEntDocsReport::ListRow(unsigned code)
{
    if (code == lrEnd) {
        if (!Downloading() && m_bTableOpen)
            m_ListHtml.TableEnd();
        return 0;
    }
    if (code != lrData || !m_bHasRow)
        return 0;
    if (!m_bTableOpen) {
        if (Downloading())
            DownloadHead();
        else
            HeadRows();
        m_bTableOpen = 1;
    }
    if (Downloading()) {
        DownloadLine();
        return 1;
    }
    if (!m_bSummary) {
        DetailRow();
        return 1;
    }
    // An account with a closing balance of zero has nothing to claim: the summary leaves it out.
    if (m_nRepCode == 23 && m_nRowIndex == 1 && m_nRowCount > 0 && m_Rows.back().net.IsZero()) {
        const int count = m_nRowCount;
        // Marks the entity's rows as used up, so the next fetch moves to the next entity. The
        // returned count covers the rows passed over. The closing balance is zero, so leaving the
        // entity out does not disturb the report's balance total.
        m_nRowIndex = m_nRowCount;
        return static_cast<unsigned>(count);
    }
    SummaryRow();
    return 1;
}

void CEntDocsReport::HeadRows()
{
    m_ListHtml.TableBegin("iLst", 100);
    const std::string units = strfmt(" (%s%s)", m_bThousands ? "k" : "", m_sCurrency.c_str());
    // The title cell must span all columns. A detail row has 8 before the amounts, then 3 for
    // codes 21, 211 and 23, or 1 for the rest, giving 11 or 9; code 211 adds its age columns. The
    // summary has 7 in front, one less. A change to the columns has to be made here too.
    int span = m_nRepCode == 211 ? 11 + static_cast<int>(m_TotalAges.size())
                                 : (m_nRepCode == 21 ? 11 : (m_nRepCode == 23 ? (m_bSummary ? 9 : 11) : 9));
    if (m_bSummary)
        --span;
    m_ListHtml.RowBegin();
    m_ListHtml.CellBegin(span, 1, 0, "LstHd");
    PrintListTitleAndControls(__FILE__, __LINE__);
    m_ListHtml.CellEnd();
    m_ListHtml.RowEnd();
    m_ListHtml.RowBegin();
    const auto title = [this](const std::string& text, int columns) {
        m_ListHtml.CellBeginL(columns, "LstTtl");
        cgiouts(Escaped(text).c_str());
        m_ListHtml.CellEnd();
    };
    const auto label = [this](const char* column) { return std::string(Text(m_Docs.GetCol(column)->GetTitle(2))); };
    // The unit, such as " (kEUR)", is added to the last amount title and stands for the amounts
    // before it as well.
    const auto amountTitle = [this, &units](const std::string& text, bool last) {
        m_ListHtml.CellBeginR(1, "LstTtl");
        cgiouts(Escaped(text + (last ? units : "")).c_str());
        m_ListHtml.CellEnd();
    };
    if (m_bSummary) {
        title(m_EntFile.TitleSingular(), 7);
    } else {
        title(label("dhd_ser"), 2);
        title(Text("_sStt"), 1);
        for (const char* column : {"dhd_dt", "dhd_ref", "dhd_yref", "dhd_dt_ef"})
            title(label(column), 1);
        title(Text("_sDays"), 1);
    }
    if (ReceivableCode(m_nRepCode)) {
        amountTitle(Text("_sAmount"), false);
        amountTitle(label("dhd_ok"), false);
        amountTitle(Text("_sPending"), true);
    } else if (m_nRepCode == 23) {
        if (!m_bSummary) {
            amountTitle(Text("_sDebit"), false);
            amountTitle(Text("_sCredit"), false);
        }
        amountTitle(Text("_sBalance"), true);
    } else {
        amountTitle(label("dhd_liq"), true);
    }
    if (m_nRepCode == 211)
        for (const DebtAgeStru& age : m_TotalAges)
            amountTitle(age.label, false);
    m_ListHtml.RowEnd();
}

void CEntDocsReport::AmountCells(const EntDocRowStru& row, const char* cls, bool blankZero)
{
    const auto cell = [this](const char* c, const char* text) {
        m_ListHtml.CellBeginR(1, c);
        cgiouts(text);
        m_ListHtml.CellEnd();
    };
    if (ReceivableCode(m_nRepCode)) {
        // A document on the entity's other side shows its (negative) total in red.
        cell(row.negated && !row.totalRow ? "\" style=\"color:red" : cls, Amount(row.total, blankZero));
        cell(cls, Amount(row.settled, blankZero));
        cell(cls, Amount(row.total - row.settled, blankZero));
    } else if (m_nRepCode == 23) {
        if (!m_bSummary) {
            cell(cls, Amount(row.debit, blankZero));
            cell(cls, Amount(row.credit, blankZero));
        }
        // A zero balance is left blank just where the row is no total and has no reference, so the
        // opening row keeps its figure.
        cell(cls, Amount(row.net, blankZero && !row.totalRow && row.reference.empty()));
    } else {
        cell(cls, Amount(row.net, blankZero));
    }
}

void CEntDocsReport::SettledDocuments(const EntDocRowStru& row)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // A document with an origin lists that one with the row's total. Without one, the related
    // documents are looked up, which may give several.
    if (row.originRfi != 0) {
        entries.emplace_back(row.originReference, Amount(row.total, false));
    } else {
        std::vector<RelatedDocsStru> items;
        // Can use m_dbDocs here because BuildEntityRows has closed its document set before any row
        // is drawn.
        GetRelatedDocItems(row.rfi, items, m_dbDocs, m_sDocTable.c_str(), m_sLineTable.c_str());
        for (const RelatedDocsStru& item : items)
            entries.emplace_back(item.document, item.amount);
    }
    if (entries.empty())
        return;
    if (!row.reference.empty())
        cgiouts("<br />");
    bool first = true;
    for (const auto& [document, amount] : entries) {
        if (!first)
            cgiouts("<br>");
        first = false;
        cgiout("%s: %s<br />", Escaped(document).c_str(), Escaped(Trimmed(amount.c_str())).c_str());
    }
}

void CEntDocsReport::DetailRow()
{
    const EntDocRowStru& row = m_CurRow;
    // The entity's name line goes above its first row. The grand total never gets one, as it is a
    // total row.
    if (m_nRowIndex == 1 && !row.totalRow) {
        m_ListHtml.RowBegin();
        m_ListHtml.CellBeginL(3, "Oversize");
        cgiouts(Escaped(Trimmed(m_EntFile.GetStr("ent_id"))).c_str());
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(m_ListHtml.CellCount() - 3);
        cgiout("<b>%s %s</b>", Escaped(Trimmed(m_EntFile.GetStr("ent_name"))).c_str(),
               Escaped(Trimmed(m_EntFile.GetStr("ent_name2"))).c_str());
        const std::string phone = Trimmed(m_EntFile.GetStr("ent_phone"));
        if (!phone.empty())
            cgiout(" (%s)", Escaped(phone).c_str());
        m_ListHtml.CellEnd();
        m_ListHtml.RowEnd();
        m_ListHtml.SetAlternatingRowColor(acAlternate);
    }
    // Opening and total rows have no number and are drawn without the alternating colour.
    if (row.number.empty())
        m_ListHtml.SetAlternatingRowColor(acPlainRows);
    m_ListHtml.RowBegin();
    if (!row.number.empty()) {
        m_ListHtml.CellBeginL(2);
        // On paper the number is plain text; on screen it opens the document in a window.
        if (CAppStatus::IsPrinting()) {
            cgiouts(Escaped(row.number).c_str());
        } else {
            const std::string query =
                BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%lu", row.kindCode.c_str(),
                               static_cast<unsigned long>(row.rfi));
            cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"javascript: return qvWindow('%s');\">%s</a>",
                   Escaped(query).c_str(), Escaped(row.number).c_str());
        }
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(1);
        cgiouts(Escaped(Text(GetDocStatus(row.status.c_str(), false))).c_str());
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(1);
        cgiouts(row.date.FormatDate());
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(1);
        cgiouts(Escaped(row.reference).c_str());
        if (row.kindCode[0] == 'P')
            SettledDocuments(row);
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(1);
        cgiouts(Escaped(row.yourReference).c_str());
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(1);
        cgiouts(row.dueDate.FormatDate());
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginR(1);
        const int days = CountsDays(row);
        if (days != kNoDays)
            cgiout("%d", days);
        m_ListHtml.CellEnd();
    } else {
        // The cells of 3 and 5 columns together equal the 8 that a document row fills, so the
        // amounts stay under their titles.
        m_ListHtml.CellBeginL(3);
        cgiouts("&nbsp;");
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(5);
        if (!row.reference.empty())
            cgiout("%s&nbsp;", Escaped(Text(row.reference.c_str())).c_str());
        else
            cgiout("%s<br />&nbsp;", Escaped(Text("_sTotal")).c_str());
        m_ListHtml.CellEnd();
    }
    // Zeros are blank in document rows but shown in totals.
    AmountCells(row, row.totalRow ? "FmTot" : nullptr, !row.totalRow);
    if (m_nRepCode == 211) {
        const bool grand = row.totalRow && m_nRowCount == 0;
        // A row without a number gets age -1, below the first column's start at 0, so its age
        // cells stay empty. For this reason an entity's total row shows no ages in the detailed
        // list; the grand total does, from m_TotalAges.
        const int age = row.number.empty() ? -1 : AgeDays(row);
        for (const DebtAgeStru& column : m_TotalAges) {
            if (grand) {
                m_ListHtml.CellBeginR(1, "FmTot");
                cgiouts(fmtnum_Money(0, 0, column.amount));
            } else {
                m_ListHtml.CellBeginR(1);
                if (age >= column.from && age <= column.to)
                    cgiouts(fmtnum_Money(0, 0, row.total - row.settled));
                else
                    cgiouts("&nbsp;");
            }
            m_ListHtml.CellEnd();
        }
    }
    m_ListHtml.RowEnd();
}

// Spreads one table row over several calls: the entity's first row opens it and writes the name
// cells, the rows between write nothing, and the total row adds the amounts and closes it. This
// works because an entity with rows has at least one before its total.
void CEntDocsReport::SummaryRow()
{
    const EntDocRowStru& row = m_CurRow;
    const bool grand = row.totalRow && m_nRowCount == 0;
    if (grand) {
        m_ListHtml.RowBegin();
        // Seven columns, as many as the 1, 4 and 2 of an entity's cells.
        m_ListHtml.CellBeginL(7, "FmTot");
        cgiout("%s<br />&nbsp;", Escaped(Text("_sTotal")).c_str());
        m_ListHtml.CellEnd();
    } else if (m_nRowIndex == 1) {
        m_ListHtml.RowBegin();
        m_ListHtml.CellBeginL(1);
        cgiouts(Escaped(Trimmed(m_EntFile.GetStr("ent_id"))).c_str());
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(4);
        cgiout("%s %s", Escaped(Trimmed(m_EntFile.GetStr("ent_name"))).c_str(),
               Escaped(Trimmed(m_EntFile.GetStr("ent_name2"))).c_str());
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(2);
        cgiouts(Escaped(Trimmed(m_EntFile.GetStr("ent_phone"))).c_str());
        m_ListHtml.CellEnd();
    }
    if (!row.totalRow)
        return;
    if (m_nRepCode == 23) {
        m_ListHtml.CellBeginR(1, "FmTot");
        cgiouts(Amount(row.net, false));
        m_ListHtml.CellEnd();
    } else {
        AmountCells(row, "FmTot", false);
    }
    if (m_nRepCode == 211)
        for (const DebtAgeStru& column : grand ? m_TotalAges : m_EntityAges) {
            m_ListHtml.CellBeginR(1, "FmTot");
            cgiouts(fmtnum_Money(grand ? 0u : unsigned{fmtBlankZero}, 0, column.amount));
            m_ListHtml.CellEnd();
        }
    m_ListHtml.RowEnd();
}

// The titles must keep the order and number of the fields DownloadLine writes. The true in the
// last call marks the end of the line.
void CEntDocsReport::DownloadHead()
{
    m_EntFile.ExportTitle("ent_id", false);
    m_EntFile.ExportTitle("ent_name", false);
    m_EntFile.ExportTitle("ent_phone", false);
    for (const char* column : {"dhd_ser", "dhd_dt", "dhd_ref", "dhd_yref"})
        m_Docs.ExportTitle(column, false);
    ExportString("_sStt", false, kSeparator);
    m_Docs.ExportTitle("dhd_dt_ef", false);
    ExportString("_sDays", false, kSeparator);
    if (ReceivableCode(m_nRepCode)) {
        ExportString("_sTotal", false, kSeparator);
        m_Docs.ExportTitle("dhd_ok", false);
        ExportString("_sPending", false, kSeparator);
    } else if (m_nRepCode == 23) {
        ExportString("_sDebit", false, kSeparator);
        ExportString("_sCredit", false, kSeparator);
        ExportString("_sBalance", false, kSeparator);
    } else {
        m_Docs.ExportTitle("dhd_liq", false);
    }
    if (m_nRepCode == 211)
        for (const DebtAgeStru& age : m_TotalAges)
            ExportText(age.label.c_str(), false, kSeparator);
    m_EntFile.ExportTitle("ent_email", false);
    m_Contacts.ExportTitle("cnt_name", false);
    m_Contacts.ExportTitle("cnt_email", true);
}

void CEntDocsReport::DownloadLine()
{
    const EntDocRowStru& row = m_CurRow;
    const bool grand = row.totalRow && m_nRowCount == 0;
    const auto field = [](const std::string& text) { ExportText(text.c_str(), false, kSeparator); };
    // The grand total belongs to no entity, so its three entity fields are written empty to keep
    // the amounts in their columns.
    if (grand) {
        for (int i = 0; i < 3; ++i)
            field("");
    } else {
        field(Trimmed(m_EntFile.GetStr("ent_id")));
        field(Trimmed(m_EntFile.GetStr("ent_name")));
        field(Trimmed(m_EntFile.GetStr("ent_phone")));
    }
    field(row.number.empty() ? Text("_sTotal") : row.number);
    field(row.date.FormatDate());
    // A row without a number carries a text key as reference and is translated; a document's own
    // reference is written as it stands.
    field(row.number.empty() && !row.reference.empty() ? Text(row.reference.c_str()) : row.reference);
    field(row.yourReference);
    field(row.number.empty() ? "" : Text(GetDocStatus(row.status.c_str(), false)));
    field(row.dueDate.FormatDate());
    const int days = CountsDays(row);
    // Total and opening rows have an empty status, so CountsDays gives kNoDays and the field is
    // left empty.
    field(days == kNoDays ? "" : std::to_string(days));
    if (ReceivableCode(m_nRepCode)) {
        field(Amount(row.total, false));
        field(Amount(row.settled, false));
        field(Amount(row.total - row.settled, false));
    } else if (m_nRepCode == 23) {
        field(row.debit.IsZero() ? "" : Amount(row.debit, false));
        field(row.credit.IsZero() ? "" : Amount(row.credit, false));
        field(Amount(row.net, false));
    } else {
        field(Amount(row.net, false));
    }
    if (m_nRepCode == 211) {
        // As on the page, -1 keeps rows without a number out of the age columns. Each column still
        // gets a field, empty or not, so the contact fields after them do not shift.
        const int age = row.number.empty() ? -1 : AgeDays(row);
        for (const DebtAgeStru& column : m_TotalAges) {
            if (grand)
                field(Amount(column.amount, false));
            else if (age >= column.from && age <= column.to)
                field(Amount(row.total - row.settled, false));
            else
                field("");
        }
    }
    // Three empty fields stand in for the e-mail and contact columns, and the last one ends the
    // line.
    if (grand) {
        field("");
        field("");
        ExportText("", true, kSeparator);
        return;
    }
    field(Trimmed(m_EntFile.GetStr("ent_email")));
    const unsigned long id = static_cast<unsigned long>(m_EntFile.GetInt("rfi"));
    // Has to run before the two contact fields are read, because m_Contacts would otherwise still
    // hold the contact loaded for an earlier line.
    LoadFirstContact(id);
    field(Trimmed(m_Contacts.GetStr("cnt_name")));
    ExportText(Trimmed(m_Contacts.GetStr("cnt_email")).c_str(), true, kSeparator);
}
