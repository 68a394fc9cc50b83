// Income by project (code 234): the revenue and expenditure documents of each project in the period
// against its budgets.
#include "projectreports.h"

#include "numfmt.h"
#include "querylink.h"

#include "currencies.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"

#include <cctype>
#include <string>

namespace {

std::string Money(const CDecimal& amount) { return fmtnum_Money(0, 0, amount); }

// A stored document type code fit for a link: a capital letter and the side's letter.
bool IsDocumentCode(const char* code, char side)
{
    // The tests run left to right and stop at the first failure, so an empty or one-letter code is
    // never read past its terminator. The cast is needed because isupper is undefined for a
    // negative char.
    return std::isupper(static_cast<unsigned char>(code[0])) && code[1] == side && code[2] == '\0';
}

// The kinds of documents that make revenue or expenditure: invoices, simplified invoices, invoice-
// receipts, debit and credit memos of both parties, delivery or reception memos, bills of works and
// works in progress.
constexpr const char* kIncomeKinds = "SIMDKCYTBN";

}  // namespace

// ---- CProjectDocFilter --------------------------------------------------------------------------------------------

CProjectDocFilter::CProjectDocFilter(CProjectFile& projects, uint32_t report)
    : CDocHead(nullptr, etCustomer), m_Projects(projects), m_nReport(report)
{
    SetDatabase(m_db);
}

CProjectDocFilter::~CProjectDocFilter() { Close(); }

void CProjectDocFilter::SetPeriod(const CMyDateTime& from, const CMyDateTime& to)
{
    m_dtFrom = from;
    m_dtTo = to;
}

// Returns a clause that starts with AND, so it has to follow a first condition such as the project
// test in Open or OpenBlock. Each kind letter is paired with the side's letter, which gives ten
// quoted two-letter codes per side. An empty date filter adds nothing.
std::string CProjectDocFilter::Condition(EntTypeEnum side) const
{
    std::string where;
    SQLFilterDates(where, "dhd_dt", m_dtFrom, m_dtTo, false);
    std::string kinds;
    for (const char* kind = kIncomeKinds; *kind; ++kind)
        AppendToList(kinds, strfmt("'%c%c'", *kind, static_cast<char>(side)), ", ");
    return (where.empty() ? "" : " AND " + where) + " AND dhd_typcod IN (" + kinds + ")";
}

void CProjectDocFilter::JoinParties(EntTypeEnum side)
{
    // The party's columns renamed in a derived table: the entity table shares names (rfi, ...) with
    // the document's, whose statement names its own unqualified.
    AddCompanionColumns({"doc_party.party_rfi", "doc_party.party_name"},
                        strfmt("LEFT JOIN (SELECT rfi AS party_rfi, ent_name AS party_name FROM ent_%c_ent) doc_party "
                               "ON doc_party.party_rfi=%s.dhd_ent",
                               static_cast<char>(side), TableName()));
}

// Reads the documents of the project that m_Projects stands on now. Block state is dropped first,
// since from here on the cursor holds one project and is read with Next, not NextOf.
bool CProjectDocFilter::Open(EntTypeEnum side)
{
    m_bBlock = m_bPending = false;
    m_BlockOrder.clear();
    SetLetter(side);
    const std::string where = strfmt("dhd_prj=%ld", m_Projects.GetInt("rfi")) + Condition(side);
    if (!RSDeclare(__FILE__, __LINE__))
        return false;
    SetWhereClause(where.c_str());
    SetOrderBy("dhd_dt, rfi");
    JoinParties(side);
    return RSOpen();
}

bool CProjectDocFilter::Counts(const dhd_stru& record)
{
    // Drafts and temporary documents make no income.
    return record.dhd_s_stt[0] != 'n' && (record.dhd_s_tmp[0] == '\0' || record.dhd_s_tmp[0] == '0');
}

bool CProjectDocFilter::Next(dhd_stru& record)
{
    while (RSFetch()) {
        GetData(record);
        if (Counts(record))
            return true;
    }
    return false;
}

void CProjectDocFilter::Close()
{
    if (IsRSOpen())
        RSClose();
    m_bBlock = m_bPending = false;
    m_BlockOrder.clear();
}

// Opens one cursor over the documents of many projects, to be shared out by NextOf. On failure the
// order map is emptied again, and the caller can still read each project with Open.
bool CProjectDocFilter::OpenBlock(EntTypeEnum side, const std::vector<long>& projects)
{
    Close();
    std::string ids;
    for (long project : projects) {
        // The position is the map's size before the insertion, and a repeated project isn't
        // inserted again. For projects 7, 3, 7, 9 the list becomes 7, 3, 9 with positions 0, 1 and
        // 2.
        if (m_BlockOrder.emplace(project, m_BlockOrder.size()).second)
            AppendToList(ids, project);
    }
    SetLetter(side);
    if (ids.empty() || !RSDeclare(__FILE__, __LINE__)) {
        m_BlockOrder.clear();
        return false;
    }
    const std::string where = "dhd_prj IN (" + ids + ")" + Condition(side);
    SetWhereClause(where.c_str());
    // FIELD gives the place of dhd_prj in the list, so the rows arrive project by project in the
    // order of m_BlockOrder. NextOf depends on this: it decides by position alone whether a row is
    // past or still to come.
    SetOrderBy(("FIELD(dhd_prj, " + ids + "), dhd_dt, rfi").c_str());
    JoinParties(side);
    m_bBlock = RSOpen();
    if (!m_bBlock)
        m_BlockOrder.clear();
    return m_bBlock;
}

// Hands out the block's rows to one project at a time from a cursor that only moves forward, so
// projects have to be asked for in block order. With 7, 3 and 9 at positions 0, 1 and 2, a call
// for 3 drops leftover rows of 7, returns those of 3, and on the first row of 9 returns false with
// that row kept in m_Pending for the call for 9.
bool CProjectDocFilter::NextOf(long project, dhd_stru& record)
{
    const auto wanted = m_BlockOrder.find(project);
    if (!m_bBlock || wanted == m_BlockOrder.end())
        return false;
    for (;;) {
        if (!m_bPending) {
            if (!RSFetch())
                return false;
            GetData(m_Pending);
            m_bPending = true;
        }
        const auto of = m_BlockOrder.find(m_Pending.dhd_prj);
        if (of != m_BlockOrder.end() && of->second > wanted->second)
            return false;   // a later project's: kept for it
        m_bPending = false;
        if (of != m_BlockOrder.end() && of->second == wanted->second && Counts(m_Pending)) {
            record = m_Pending;
            return true;
        }
    }
}

// Speaks of the cursor's current row, so it has to be called before the next fetch. After NextOf
// that is still the right row, since NextOf returns as soon as the row it fetched last is
// accepted. Gives null when the joined party key is empty, as for a document without a matching
// party.
const char* CProjectDocFilter::PartyName() const
{
    return *CompanionValue(0) != '\0' ? CompanionValue(1) : nullptr;
}

// ---- CProjectIncomeReport -----------------------------------------------------------------------------------------

CProjectIncomeReport::CProjectIncomeReport()
    : m_Docs(m_ProjectFile, 234), m_SupplierDocs(m_ProjectFile, 234), m_Suppliers(nullptr, etSupplier)
{
    SetListAll(true);
}

CProjectIncomeReport::~CProjectIncomeReport() = default;

// Moves to the next project. A filled block means that a new group of projects was read ahead, and
// both document cursors are opened over that group; otherwise the cursors already open go on
// serving.
bool CProjectIncomeReport::CursorFetch(bool)
{
    std::vector<long> block;
    if (!FetchAhead(block))
        return false;
    if (!block.empty()) {
        m_Docs.SetPeriod(m_dtFrom, m_dtTo);
        m_SupplierDocs.SetPeriod(m_dtFrom, m_dtTo);
        // Either side failing leaves each project to read its own.
        m_bBlock = m_Docs.OpenBlock(etCustomer, block) && m_SupplierDocs.OpenBlock(etSupplier, block);
        // Both are closed even if just one failed, because a project's own read goes through
        // m_Docs and must not find a block cursor there.
        if (!m_bBlock) {
            m_Docs.Close();
            m_SupplierDocs.Close();
        }
    }
    // One budget that isn't zero is enough to show the budget column in both tables of the
    // project; the side without one gets empty shares from BudgetShare.
    m_bBudgets = !m_ProjectFile.GetMoney("prj_rev_bud").IsZero() || !m_ProjectFile.GetMoney("prj_exp_bud").IsZero();
    m_Revenue = Amounts{};
    m_Expenditure = Amounts{};
    return true;
}

// Gives the amount as a percentage of the budget, or an empty text for a zero budget, which can't
// be divided by. Zeros are stripped only if the text has a point or comma: 25.00 becomes 25%,
// 12.50 becomes 12.5%, and a plain 100 stays 100%.
std::string CProjectIncomeReport::BudgetShare(const CDecimal& amount, const CDecimal& budget) const
{
    if (budget.IsZero())
        return "";
    std::string share = fmtnum(amount * CDecimal(100) / budget, 0, 2, 0);
    if (share.find('.') != std::string::npos || share.find(',') != std::string::npos) {
        while (!share.empty() && share.back() == '0')
            share.pop_back();
        if (!share.empty() && (share.back() == '.' || share.back() == ','))
            share.pop_back();
    }
    TrimWhiteSpace(share);
    return share + "%";
}

void CProjectIncomeReport::ProjectHeading()
{
    m_ListTable.RowBegin();
    m_ListTable.CellBeginL(2);
    cgiouts("<br /><span class=\"h2\">");
    cgiData(m_ProjectFile.GetStr("prj_id"));
    cgiouts(" - ");
    cgiData(m_ProjectFile.GetStr("prj_title"));
    if (m_bBudgets) {
        cgiouts(" &nbsp; ");
        m_ProjectFile.DrawFieldLabel("prj_rev_bud");
        cgiout(": %s &nbsp; ", Money(m_ProjectFile.GetMoney("prj_rev_bud")).c_str());
        m_ProjectFile.DrawFieldLabel("prj_exp_bud");
        cgiout(": %s", Money(m_ProjectFile.GetMoney("prj_exp_bud")).c_str());
    }
    cgiouts("</span>");
    m_ListTable.CellEnd();
    m_ListTable.RowEnd();
}

unsigned CProjectIncomeReport::SideTable(EntTypeEnum side, Amounts& totals)
{
    const bool revenue = side == etCustomer;
    const char letter = static_cast<char>(side);
    const CDecimal budget = m_ProjectFile.GetMoney(revenue ? "prj_rev_bud" : "prj_exp_bud");
    totals = Amounts{};
    unsigned count = 0;
    const long project = m_ProjectFile.GetInt("rfi");
    // With an open block each side has its own cursor, since both advance through the same
    // projects. Without one, m_Docs reads first the customer side and then the supplier side.
    CProjectDocFilter& docs = m_bBlock && revenue ? m_Docs : m_bBlock ? m_SupplierDocs : m_Docs;
    const bool fromBlock = m_bBlock && docs.BlockHolds(project);
    if (!fromBlock)
        m_Docs.SetPeriod(m_dtFrom, m_dtTo);
    // A failed open still draws the headings and a total row of zeros, as the loop below is then
    // skipped.
    const bool open = fromBlock || docs.Open(side);
    const char* title = revenue ? "_sRevenue" : "_sExpenditure";
    cgiout("<br /><span class=\"h3\">%s</span>", HtmlEscaped(Text(title)).c_str());
    CHtml table;
    table.TableBegin("doclist", 90);
    table.RowBegin();
    const auto heading = [&table](const char* key, int width, char align) {
        cgiout("<td class=\"ttl\" width=\"%d%%\" align=\"%s\">%s</td>", width,
               align == 'c' ? "center" : (align == 'r' ? "right" : "left"), HtmlEscaped(Text(key)).c_str());
    };
    heading("_sDocument", m_bBudgets ? 10 : 20, 'c');
    heading("_sDate", 10, 'c');
    heading("_sDescription", 34, 'l');
    heading("_sAmount", 12, 'r');
    heading("_sTax_Included", 12, 'r');
    heading(revenue ? "_sReceivable" : "_sPayable", 12, 'r');
    if (m_bBudgets)
        heading("_sBudget", 10, 'r');
    table.RowEnd();
    table.SetAlternatingRowColor(acAlternate);
    dhd_stru doc{};
    while (open && (fromBlock ? docs.NextOf(project, doc) : docs.Next(doc))) {
        ++count;
        // A credit to the customer (credit memo) lowers revenue; on the supplier side the documents
        // that credit the supplier (invoices, debit memos) are expenses and the others (his credit
        // memos) lower them.
        const bool credit = doc.dhd_s_stt[1] == '1';
        if (revenue ? credit : !credit) {
            doc.dhd_liq = -doc.dhd_liq;
            doc.dhd_taxes = -doc.dhd_taxes;
            doc.dhd_tot = -doc.dhd_tot;
            doc.dhd_ok = -doc.dhd_ok;
        }
        const char* to = m_sCurrency.c_str();
        CDecimal net, total, paid;
        MoneyConvert(&net, doc.dhd_cur, doc.dhd_liq, to, doc.dhd_dt, nullptr);
        MoneyConvert(&total, doc.dhd_cur, doc.dhd_tot, to, doc.dhd_dt, nullptr);
        MoneyConvert(&paid, doc.dhd_cur, doc.dhd_ok, to, doc.dhd_dt, nullptr);
        // With '1' in position 5 of the status the net amount stands in for the total, also for
        // what is owed. For net 100, total 121 and paid 21, owed is 100 normally and 79 with the
        // flag.
        const CDecimal gross = doc.dhd_s_stt[5] == '1' ? net : total;
        // Only documents with status '0' or '2' add to the open total; the others show a blank in
        // that column yet still count in net and gross.
        const bool counted = doc.dhd_s_stt[0] == '0' || doc.dhd_s_stt[0] == '2';
        const CDecimal owed = gross - paid;
        totals.net += net;
        totals.gross += gross;
        if (counted)
            totals.open += owed;

        table.RowBegin();
        table.CellBeginC(1);
        const std::string number = HtmlEscaped(doc.dhd_ser) + "&nbsp;" + HtmlEscaped(doc.dhd_sqno);
        if (IsDocumentCode(doc.dhd_typcod, letter)) {
            const std::string view = BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%lu", doc.dhd_typcod, doc.rfi);
            cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"javascript: return qvWindow('%s');\">%s</a>", view.c_str(),
                   number.c_str());
        } else {
            cgiouts(number.c_str());
        }
        table.CellEnd();
        table.CellBeginC(1);
        cgiouts(doc.dhd_dt.FormatDate());
        table.CellEnd();
        table.CellBeginL(1);
        std::string ref = doc.dhd_ref;
        TrimWhiteSpace(ref);
        if (!ref.empty()) {
            cgiData(ref.c_str());
            cgiouts(" - ");
        }
        if (const char* party = doc.dhd_ent != 0 ? docs.PartyName() : nullptr)
            cgiData(party);
        table.CellEnd();
        // The cast gives both pointers one type, which the braced list needs: net is not const and
        // gross is.
        for (const CDecimal* amount : {static_cast<const CDecimal*>(&net), &gross}) {
            table.CellBeginR(1);
            cgiouts(Money(*amount).c_str());
            table.CellEnd();
        }
        table.CellBeginR(1);
        cgiouts(counted ? Money(owed).c_str() : "&nbsp;");
        table.CellEnd();
        if (m_bBudgets) {
            table.CellBeginR(1);
            cgiouts(BudgetShare(net, budget).c_str());
            table.CellEnd();
        }
        table.RowEnd();
    }
    // An own read ends here so that m_Docs is free for the other side. A block cursor stays open,
    // as it still holds the rows of the next projects.
    if (open && !fromBlock)
        docs.Close();
    table.SetAlternatingRowColor(acPlainRows);
    table.RowBegin();
    table.CellBeginL(1);
    cgiouts("&nbsp;");
    table.CellEnd();
    table.CellBeginL(2);
    cgiout("%s %s", HtmlEscaped(Text("_sTotal")).c_str(), HtmlEscaped(Text(title)).c_str());
    table.CellEnd();
    for (const CDecimal* amount : {&totals.net, &totals.gross, &totals.open}) {
        table.CellBeginR(1);
        cgiouts(Money(*amount).c_str());
        table.CellEnd();
    }
    if (m_bBudgets) {
        table.CellBeginR(1);
        cgiouts(BudgetShare(totals.net, budget).c_str());
        table.CellEnd();
    }
    table.RowEnd();
    table.TableEnd();
    return count;
}

unsigned CProjectIncomeReport::ListRow(unsigned code)
{
    switch (code) {
    case lrTitle:
        m_bTableOpen = true;
        m_ListTable.TableBegin("iLst", 100);
        m_ListTable.RowBegin();
        m_ListTable.CellBeginL(2, "LstHd");
        PrintListTitleAndControls(__FILE__, __LINE__);
        m_ListTable.CellEnd();
        m_ListTable.RowEnd();
        return 1;
    case lrData: {
        ProjectHeading();
        m_ListTable.RowBegin();
        m_ListTable.CellBeginL(2);
        const unsigned revenueDocs = SideTable(etCustomer, m_Revenue);
        const unsigned expenseDocs = SideTable(etSupplier, m_Expenditure);
        m_nDocs += revenueDocs + expenseDocs;
        if (revenueDocs != 0 && expenseDocs != 0) {
            cgiouts("<table class=\"prj_sum\" width=\"90%\"><tr>");
            // 54 and 64 are the widths of the first three columns, 10+10+34 or 20+10+34, which
            // puts the differences under the amounts of the tables above.
            cgiout("<td class=\"tot\" align=\"right\" width=\"%d%%\">%s</td>", m_bBudgets ? 54 : 64,
                   HtmlEscaped(Text("_sSummary")).c_str());
            for (const CDecimal& amount : {m_Revenue.net - m_Expenditure.net, m_Revenue.gross - m_Expenditure.gross,
                                           m_Revenue.open - m_Expenditure.open})
                cgiout("<td class=\"tot\" align=\"right\" width=\"12%%\">%s</td>", Money(amount).c_str());
            if (m_bBudgets)
                cgiouts("<td class=\"tot\" width=\"10%\">&nbsp;</td>");
            cgiouts("</tr></table>");
        }
        m_ListTable.CellEnd();
        m_ListTable.RowEnd();
        return 1;
    }
    case lrEnd:
        // m_bTableOpen is set by the title row, so the end closes only a table that was begun, and
        // only once.
        if (!CAppStatus::IsDownloading() && m_bTableOpen) {
            m_ListTable.TableEnd();
            m_bTableOpen = false;
        }
        return 1;
    default:
        return 1;
    }
}
