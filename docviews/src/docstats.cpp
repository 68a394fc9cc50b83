// The figures: the fixed table, the day cache, the pending and by-age drawings, the request that
// asks for a figure's documents and the panel of the home page.

#include "docstats.h"

#include "numfmt.h"
#include "controls.h"
#include "currencies.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Shared by figures 4, 8, 13 and 14, so a change here moves both the receivable and the payable
// side, by document date and by due date alike.
#define RECEIVABLE_FILTER "dhd_dty='I' OR dhd_dty='C' OR dhd_dty='D' OR dhd_dty='Y' OR dhd_dty='K'"
// A shipping date counts as unset when it is NULL or earlier than 1900, so rows that store a very
// old date in place of NULL are still pending. Figures 2 and 6 share this filter.
#define DELIVERY_FILTER                                                                                     \
    "(dhd_dty='I' OR dhd_dty='S') AND (dhd_shp_dt IS NULL OR dhd_shp_dt < '1900-01-01') AND dhd_f_2='1'"
#define CREDIT_FILTER "dhd_dty='R' OR dhd_dty='C'"

// The names become part of the stored cache names and also select the member in PeriodValue and
// ReadPeriodValue. Both of those treat a name they don't test for as cnt, so a new field needs a
// branch in each of them.
const char* const kCacheFields[] = {"val", "ok", "tax", "irs", "age", "cnt"};

// Joins the parts without separators. For figure 13 by due date the key is the entity type
// character followed by "131", so the amount of the second period is stored under "SUM", that key
// and "val1".
std::string CacheName(const std::string& key, const char* field, unsigned index)
{
    return "SUM" + key + field + std::to_string(index);
}

// The values of one period in the cache's field order.
std::string PeriodValue(const SDAValues& period, const char* field)
{
    if (!std::strcmp(field, "val"))
        return period.val.ToString(-1);
    if (!std::strcmp(field, "ok"))
        return period.ok.ToString(-1);
    if (!std::strcmp(field, "tax"))
        return period.tax.ToString(-1);
    if (!std::strcmp(field, "irs"))
        return period.irs.ToString(-1);
    if (!std::strcmp(field, "age"))
        return std::to_string(period.age);
    return std::to_string(period.cnt);
}

// The inverse of PeriodValue. The period's dates are not cached: the caller has set them before,
// and they stay as they are. An empty text gives 0 for age and cnt.
void ReadPeriodValue(SDAValues& period, const char* field, const char* text)
{
    if (!std::strcmp(field, "val"))
        period.val = CDecimal(text);
    else if (!std::strcmp(field, "ok"))
        period.ok = CDecimal(text);
    else if (!std::strcmp(field, "tax"))
        period.tax = CDecimal(text);
    else if (!std::strcmp(field, "irs"))
        period.irs = CDecimal(text);
    else if (!std::strcmp(field, "age"))
        period.age = std::atol(text);
    else
        period.cnt = std::strtoul(text, nullptr, 10);
}

// The value of a figure or period: plain text when 0, else a link that opens its documents in the
// pop-up list. `query` is the BuildQueryLine of the list request.
void FigureValue(const CDecimal& amount, const char* query, const char* tip)
{
    // Formatted once, before the branch, so the plain text and the link show the same figure.
    const std::string shown = fmtnum(amount, 0, 0, fmtMoney | fmtThousands);
    // The exact amount is tested, not its formatted text, so an amount other than 0 keeps its link
    // however it is displayed.
    if (amount == CDecimal(0)) {
        if (tip)
            cgiout("<span class=\"VALUES\" title=\"%s\">%s</span>", EscapeHTMLString(tip, false), shown.c_str());
        else
            cgiout("<span class=\"VALUES\">%s</span>", shown.c_str());
        return;
    }
    // The query arrives with its ampersands written as entities. They are decoded in this copy
    // first, because the address is then quoted again as a script string inside an attribute, and
    // the entities would otherwise end up in the address itself.
    std::string link = query;
    RemoveHTMLEntities(link);
    cgiout("<a class=\"VALUES\" href=\"#\" onclick=\"return gotoEnt(null,'%s','')\">%s</a>",
           ScriptStringInAttribute(link.c_str()).c_str(), shown.c_str());
}

// Written after the amount, inside the same block or table cell. PendingDocs and Receivable leave
// it out on the dashboard.
void CountAndAge(const SDAValues& period)
{
    cgiout("<br />%d %s", static_cast<int>(period.cnt), Text("_sDocs"));
    cgiout("<br>%s %s", CDecimal(static_cast<double>(period.age), 1).ToString(1), Text("_sDays"));
}

// Area 6 shares the figures of area B, and the table has rows for B only, so the code is mapped
// before it is compared with a figure's module. RenderDocStatsPanel makes the same pairing for
// itself.
char CurrentArea()
{
    const char* area = Frame.GetAreaCode();
    return area[0] == '6' ? 'B' : area[0];
}

}  // namespace

// A row's position must be its type minus 1, because DocStatsFigure indexes by type.
// RenderDocStatsPanel also relies on neighbours: it takes rows 1 to 4 or 5 to 8 by adding to the
// first number. Titles repeat between modules, as in rows 1 and 5, so a title identifies a row
// only together with its module.
const SDAParams kDocStatsFigures[kStatsFigures] = {
    {1, 'B', "_lPending_Invoice", "I1", "dhd_dty='T'", "0"},
    {2, 'B', "_lPending_Delivery", "T", DELIVERY_FILTER, "*"},
    {3, 'B', "_lPending_Credit", "", CREDIT_FILTER, "0"},
    {4, 'B', "_lReceivable", "P", RECEIVABLE_FILTER, "02"},
    {5, 'P', "_lPending_Invoice", "I", "dhd_dty='T'", "0"},
    {6, 'P', "_lPending_Delivery", "T", DELIVERY_FILTER, "*"},
    {7, 'P', "_lPending_Credit", "", CREDIT_FILTER, "0"},
    {8, 'P', "_lPayable", "P", RECEIVABLE_FILTER, "02"},
    {9, 'S', "_lPending_Quotes", "", "dhd_dty='Q'", "0"},
    {10, 'S', "_lPending_Orders", "", "dhd_dty='O'", "02"},
    {11, 'O', "_lPending_Inquires", "", "dhd_dty='Q'", "0"},
    {12, 'O', "_lPending_Purchase_Orders", "", "dhd_dty='O'", "02"},
    {13, 'B', "_lOverdue", "P", RECEIVABLE_FILTER, "02"},
    {14, 'P', "_lDelayed", "P", RECEIVABLE_FILTER, "02"},
};

const SDAParams* DocStatsFigure(int type)
{
    // Type 14 gives index 13, while 0 or a number above the table size gives null. The panel
    // dereferences the result directly because it passes fixed numbers within the range.
    return type >= 1 && type <= kStatsFigures ? &kDocStatsFigures[type - 1] : nullptr;
}

CDocStats::CDocStats(EntTypeEnum entType, bool dashboard) : m_bDashboard(dashboard), m_entType(entType) {}

// Fills the periods, whose dates the caller has set, from the day cache or by a new calculation
// that is then stored. It returns false only when the calculation fails.
bool CDocStats::CalculateSummary(const SDAParams& figure, SDAValues* periods, unsigned count, bool byDueDate)
{
    // The key tells apart entity type, figure and kind of date, but holds no dates or age limits.
    // Stored values therefore stand until the day changes or a recalculation is asked for.
    const std::string key = strfmt("%c%02d%d", static_cast<char>(m_entType), figure.type, byDueDate ? 1 : 0);
    const std::string stamp = CacheName(key, "dtcalc", 0);
    const std::string today = CMyDateTime().GetY4MD();
    // The stamp holds the day of the last calculation. A figure that was never stored has no
    // matching stamp and is calculated. The button is tested for each figure, so one click renews
    // all those the panel draws.
    if (!ButtonClicked("_aRecalculate") && today == CompanyProfile.Get(stamp.c_str())) {
        for (unsigned i = 0; i < count; ++i)
            for (const char* field : kCacheFields)
                ReadPeriodValue(periods[i], field, CompanyProfile.Get(CacheName(key, field, i).c_str()));
        return true;
    }
    // A failure leaves before the stamp is written, so the failed attempt is not taken for today's
    // result and the next drawing tries again.
    if (!SelectDoccAcum(m_entType, figure.filter, figure.validstt, periods, count, byDueDate))
        return false;
    CompanyProfile.Set(stamp.c_str(), today.c_str());
    for (unsigned i = 0; i < count; ++i)
        for (const char* field : kCacheFields)
            CompanyProfile.Set(CacheName(key, field, i).c_str(), PeriodValue(periods[i], field).c_str());
    return true;
}

void CDocStats::PendingDocs(const SDAParams& figure, bool showEmpty)
{
    // One period from the zero date to today takes in documents of whatever age, up to today.
    SDAValues period;
    period.dateFrom = CMyDateTime::Zero();
    period.dateTo = CMyDateTime::Today();
    CalculateSummary(figure, &period, 1, false);
    // The test is on the number of documents, not the amount, so documents whose amounts cancel
    // out to 0 are still shown.
    if (!showEmpty && period.cnt == 0)
        return;
    cgiout("<div class=\"StatEntry\"><div class=\"p\">%s</div>", Text(figure.title));
    const std::string from = CMyDateTime(period.dateFrom).FormatDate();
    const std::string to = CMyDateTime(period.dateTo).FormatDate();
    // The entry is the untranslated title key. SetStatsQueryFromEntry finds the figure again from
    // it and takes dt1 and dt2 as the range, so these names must match on both sides.
    FigureValue(period.val,
                BuildQueryLine("pop_up=1&amp;filterDocs=1&amp;DBrw:stt=%d&amp;entry=%s&amp;dt1=%s&amp;dt2=%s&amp;"
                               "dt_ef_flg=0&amp;billing=0&app=%c",
                               101, figure.title, from.c_str(), to.c_str(), figure.module),
                nullptr);
    if (!m_bDashboard)
        CountAndAge(period);
    cgiouts("</div>");
}

// The four age limits: the rows of ent_debt_ages in order; a missing or zero limit is 30 days after
// the one before (30 for the first). A zero row is an unset limit, so it is read after the set ones.
// Left all 0 when the table cannot be read.
static void DebtAgeLimits(int limits[4])
{
    // Cleared first, so that after the read a 0 marks both an unset limit and a row that does not
    // exist.
    for (int i = 0; i < 4; ++i)
        limits[i] = 0;
    CMyDB* db = GetDatabase();
    // The comparison age_days=0 sorts as false before true, which puts the set limits first in
    // rising order.
    if (!db || !db->Open("SELECT age_days FROM ent_debt_ages ORDER BY age_days=0, age_days LIMIT 4"))
        return;
    for (int i = 0; i < 4 && db->Fetch(); ++i)
        limits[i] = std::atoi(db->GetColValue(1));
    db->Close();
    // Runs upwards because each gap builds on the limit before it. Stored limits of 15, 45 and 0
    // become 15, 45, 75 and 105; an empty table gives 30, 60, 90 and 120.
    for (int i = 0; i < 4; ++i)
        if (limits[i] == 0)
            limits[i] = i == 0 ? 30 : limits[i - 1] + 30;
}

// Draws the open amounts of a figure in four columns by age, under a heading with their sum. The
// flag byDueDate goes both into the calculation and into the links, so that the list opened counts
// age by the same date as the column.
void CDocStats::Receivable(const SDAParams& figure, bool byDueDate)
{
    // The panel's two aged figures share the limits: the table is read once.
    if (!m_ages->read) {
        DebtAgeLimits(m_ages->days);
        m_ages->read = true;
    }
    const int* limits = m_ages->days;
    // The ranges meet without overlapping. With limits of 30, 60 and 90 they run from today-30 to
    // today, today-60 to today-31, today-90 to today-61, and from the zero date to today-91. Each
    // starts one day before the next newer one, so no document falls into two columns.
    const uint32_t today = CMyDateTime::Today();
    SDAValues periods[4];
    periods[0].dateFrom = today - limits[0];
    periods[0].dateTo = today;
    periods[1].dateFrom = today - limits[1];
    periods[1].dateTo = today - limits[0] - 1;
    periods[2].dateFrom = today - limits[2];
    periods[2].dateTo = today - limits[1] - 1;
    periods[3].dateFrom = CMyDateTime::Zero();
    periods[3].dateTo = today - limits[2] - 1;
    const std::string labels[4] = {strfmt("< %d", limits[0]), strfmt("< %d", limits[1]), strfmt("< %d", limits[2]),
                                   strfmt(">= %d", limits[2])};
    CalculateSummary(figure, periods, 4, byDueDate);

    // What counts is val less ok: a period with val 1000 and ok 400 adds 600. The columns below
    // use the same difference, so they add up to the heading.
    CDecimal total(0);
    for (const SDAValues& period : periods)
        total += period.val - period.ok;
    cgiout("<div class=\"StatEntry\"><div class=\"p\">%s&nbsp;%s", Text(figure.title),
           fmtnum(total, 0, 0, fmtMoney | fmtThousands));
    if (byDueDate)
        cgiout(" (%s)", Text("_sBy_Due_Date"));
    cgiouts("</div><table class=\"stts\"><tr>");
    // The labels begin with comparison signs, which must be escaped before they go into the page.
    for (const std::string& label : labels)
        cgiout("<td class=\"LstTtl\" align=\"center\">%s %s</td>", HtmlEscaped(label.c_str()).c_str(), Text("_sDays"));
    cgiouts("</tr><tr>");
    for (const SDAValues& period : periods) {
        cgiouts("<td align=\"center\">");
        const std::string from = CMyDateTime(period.dateFrom).FormatDate();
        const std::string to = CMyDateTime(period.dateTo).FormatDate();
        const std::string tip = std::string(CMyDateTime(period.dateFrom).Format(0)) + "/" +
                                CMyDateTime(period.dateTo).Format(0);
        FigureValue(period.val - period.ok,
                    BuildQueryLine("pop_up=1&amp;DBrw:stt=%d&amp;entry=%s&amp;dt1=%s&amp;dt2=%s&amp;dt_ef_flg=%d&amp;"
                                   "app=%c",
                                   101, figure.title, from.c_str(), to.c_str(), byDueDate ? 1 : 0, figure.module),
                    tip.c_str());
        if (!m_bDashboard)
            CountAndAge(period);
        cgiouts("</td>");
    }
    cgiouts("</tr></table></div>");
}

// Turns the link of a figure into the session values of the document list. It returns false, with
// the sttqry values untouched, when there is no entry or none of the current area's figures has
// that title.
bool SetStatsQueryFromEntry()
{
    ExportIfSet(Session, "entry");
    const std::string entry = Session.Get("entry");
    if (entry.empty())
        return false;
    const char area = CurrentArea();
    for (const SDAParams& figure : kDocStatsFigures) {
        // The request's text is only compared with the table. The filter and the valid states
        // stored below come from the matching row.
        if (figure.module != area || entry != figure.title)
            continue;
        Session.SetN("sttqry.type", figure.type);
        Session.Set("sttqry.title", Text(figure.title));
        Session.Set("sttqry.auto", figure.autoCode);
        Session.Set("sttqry.filter", figure.filter);
        Session.Set("sttqry.validstt", figure.validstt);
        Session.Set("sttqry.dt1", GetCGIValue("dt1"));
        Session.Set("sttqry.dt2", GetCGIValue("dt2"));
        // Any number other than 0 is stored as 1.
        Session.SetN("sttqry.dt_ef", GetCGILong("dt_ef_flg") != 0 ? 1 : 0);
        return true;
    }
    return false;
}

void RenderDocStatsPanel(CDocStats& stats)
{
    cgiout("<p class=\"Stats\">%s</p>", Text("_sStatistics"));
    const std::string area = Frame.GetAreaCode();
    int first = 0;
    // These areas draw two neighbouring rows, 9 and 10 or 11 and 12, and have no aged figures.
    if (area == "S" || area == "O") {
        const int figure = area == "S" ? 9 : 11;
        stats.PendingDocs(*DocStatsFigure(figure), true);
        stats.PendingDocs(*DocStatsFigure(figure + 1), true);
    } else if (area == "B" || area == "6" || area == "P") {
        first = area == "P" ? 5 : 1;
        // Called before the first figure, because the amounts below are formatted as money.
        MoneyConfig(GetDefaultCurrency());
        stats.PendingDocs(*DocStatsFigure(first), true);
        stats.PendingDocs(*DocStatsFigure(first + 1), true);
        stats.PendingDocs(*DocStatsFigure(first + 2), false);
        stats.Receivable(*DocStatsFigure(first + 3), false);
        // The last figure follows the entity type of the statistics object, not the area code, and
        // is the one aged by due date.
        stats.Receivable(*DocStatsFigure(stats.GetEntType() == etSupplier ? 14 : 13), true);
    } else {
        return;
    }
    if (!CAppStatus::IsPrinting()) {
        cgiouts("<div class=\"StatCtrl\">");
        // The control's name must stay the one that CalculateSummary tests, or the click would not
        // bypass the day cache.
        DrawControl("_aRecalculate", "update_s.png");
        cgiouts("</div>");
    }
}
