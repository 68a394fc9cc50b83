// The audit-file page: period, version, test, totals, problems, series and the download.

#include "saftdashboard.h"

#include "templates.h"

#include "basicapp.h"
#include "company.h"
#include "numfmt.h"
#include "controls.h"
#include "formfield.h"
#include "querylink.h"
#include "kelmtable.h"
#include "systables.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The position is the middle index of m_Amounts: 0 net, 1 tax, 2 gross. DrawTotal relies on this
// order.
const char* const kTotalNames[3] = {"NetTotal", "TaxPayable", "GrossTotal"};
// The summary list of each digit of a summary variable (1 to 4).
const totalsType kDigitSummary[4] = {ttSalesInvoices, ttMovementOfGoods, ttWorkingDocuments, ttPayments};
// The names RenderSummary accepts once the final digit is removed. "Entries" and "LinesGen" are
// counts and are written as they are; the others are formatted as money.
const char* const kSummaryKeys[] = {"TotalDebit",     "TotalCredit",    "DebitAmount", "CreditAmount",
                                    "CurrencyCredit", "CurrencyDebit",  "Entries",     "LinesGen"};

const char* Amount(const CDecimal& value) { return fmtnum(value, 0, 0, fmtMoney | fmtThousands); }

// Letters, digits, '-' and '_' only: the part goes into a file name the browser is told.
std::string FileNamePart(const char* text, bool dropBlanksAndPoints)
{
    std::string part;
    // A null text is treated as empty, which gives an empty part.
    for (const char* p = text ? text : ""; *p; ++p) {
        // isalnum is undefined for negative values, which a plain char may hold for bytes from
        // 0x80 up. The ASCII test below then keeps accented letters out whatever the locale.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (dropBlanksAndPoints && (c == ' ' || c == '.'))
            continue;
        if ((c < 0x80 && std::isalnum(c)) || c == '-' || c == '_')
            part += *p;
    }
    return part;
}

// The longest problem cell with a link, in bytes, counting the opening tag, the escaped message
// and the closing tag.
constexpr size_t kLinkLimit = 1024;

// The message escaped for HTML within `room` bytes, cut before a whole character: never inside a
// character reference or a UTF-8 sequence.
std::string EscapedWithin(const std::string& message, size_t room)
{
    const bool utf8 = IsQuorinUTF8();
    std::string escaped;
    for (size_t i = 0; i < message.size();) {
        size_t end = i + 1;
        // UTF-8 continuation bytes have the form 10xxxxxx, so this extends the piece to the whole
        // character. In other character sets each byte is a piece of its own.
        while (utf8 && end < message.size() && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80)
            ++end;
        const std::string piece = HtmlEscaped(message.substr(i, end - i).c_str());
        // The test is on the escaped length: an ampersand becomes five bytes, so with three bytes
        // of room left the text ends before it.
        if (escaped.size() + piece.size() > room)
            break;
        escaped += piece;
        i = end;
    }
    return escaped;
}

// The query that opens the record a problem is about; "" for none.
std::string ProblemQuery(const AuditProblem& problem)
{
    // Record 0 means that the problem is not about one stored record, so its row gets plain text
    // without a link.
    if (problem.record == 0)
        return "";
    const long record = static_cast<long>(problem.record);
    const std::string& table = problem.table;
    // The table decides which window opens: the two entity tables lead to "ent_view", the three
    // document tables to "docview". Any other table falls through to the empty query.
    if (table == "ent_c_ent" || table == "ent_s_ent")
        return BuildQueryLine("EDet:rfi=%ld&app=%s&EBrw:stt=%d&EDet:stt=%d&EDet:step=%d&pop_up=ent_view", record,
                              table == "ent_c_ent" ? "C" : "V", 101, 110, 1);
    if (table == "doc_c_dhd" || table == "doc_s_dhd" || table == "doc_a_dhd")
        return BuildQueryLine("%s?pop_up=docview&typcod=%s&view_rfi=%ld", VarGet("menuMain"), problem.typeCode.c_str(),
                              record);
    return "";
}

// The version the profile names: 2009, 2013 or (anything else) 2014.
int ProfileVersion()
{
    // atol gives 0 for an empty or non-numeric setting, which then selects 2014.
    const long version = atol(UserProfile.Get("xmlv_saft"));
    return version == 2009 || version == 2013 ? static_cast<int>(version) : 2014;
}

}  // namespace

// Both cells come back as finished HTML, with title and message already escaped, so the caller
// must write them without escaping them again.
SaftProblemCells SaftProblemRow(size_t number, const AuditProblem& problem)
{
    SaftProblemCells cells;
    cells.key = std::to_string(number) + " " + HtmlEscaped(problem.title.c_str());
    std::string query = ProblemQuery(problem);
    if (query.empty()) {
        cells.value = HtmlEscaped(problem.message.c_str());
        return cells;
    }
    // The query is changed in place, so this has to come before head is built from it and
    // measured.
    RemoveHTMLEntities(query);
    const std::string head = "<a href=\"#\" onclick=\"javascript: return qvWindow('" + query + "')\">";
    const std::string tail = "</a>";
    const size_t markup = head.size() + tail.size();
    // With a head of 200 bytes and the 4 of the closing tag, 820 remain for the message. The
    // comparison prevents the unsigned subtraction from wrapping round when the markup alone
    // reaches the limit; the link text is then empty.
    cells.value = head + EscapedWithin(problem.message, markup < kLinkLimit ? kLinkLimit - markup : 0) + tail;
    return cells;
}

void SaftDashboardHome()
{
    AppTitle("_sStandard_Audit_File");
    // The title is set before the permission test, so a user without "p_gscope" gets the title and
    // no dashboard.
    if (!IsUserAllowed("p_gscope"))
        return;
    CSaftDashboardRender page;
    page.RunSaftDashboard();
}

CSaftDashboardRender::CSaftDashboardRender()
{
    // The year is read before m_From is overwritten, and both ends use it: the default period is
    // that whole calendar year.
    const int year = m_From.GetYear();
    m_From.SetDate(year, 1, 1);
    m_To.SetDate(year, 12, 31);
}

std::string CSaftDashboardRender::DownloadName()
{
    std::string version = m_Extractor.GetXMLVersion();
    // Points in the version become underscores, so "1.03_01" goes into the name as "1_03_01" and
    // the point before "xml" is the one that marks the extension.
    for (char& c : version)
        if (c == '.')
            c = '_';
    CSysCompany* company = GetCompany();
    return "SAF-T-PT-" + version + "-" + FileNamePart(company ? company->GetStr("cmp_taxid") : "", false) + "-" +
           m_From.GetY4MD() + "-" + m_To.GetY4MD() + "-" + FileNamePart(GetSysConfig("KELM_SAFT_PRODUCT"), true) +
           ".xml";
}

void CSaftDashboardRender::RunSaftDashboard()
{
    const char* start = ExportIfSet(UserProfile, "saft_dt1");
    const char* end = ExportIfSet(UserProfile, "saft_dt2");
    // An empty stored date leaves the constructor's default in place, so a first visit shows the
    // whole year.
    if (*start)
        m_From = start;
    if (*end)
        m_To = end;
    // After a submit the dates are taken without the test for empty text; an empty start date is
    // caught by the IsEmpty check below, which restores the whole year.
    if (FormDataSubmited()) {
        m_From = Export(UserProfile, "saft_dt1");
        m_To = Export(UserProfile, "saft_dt2");
        // An unticked box is not sent at all, so its absence may be stored as 0 only when the form
        // was really submitted.
        UserProfile.SetN("chk_addr", *GetCGIValue("chk_addr") ? 1 : 0);
    }
    if (m_From.IsEmpty()) {
        const int year = CMyDateTime().GetYear();
        m_From.SetDate(year, 1, 1);
        m_To.SetDate(year, 12, 31);
    }

    CMyDateTime limit(0u);
    const int version = ProfileVersion();
    // Only the start of the period counts: the 2013 format draws the warning from 1 January 2014
    // on, but not for a period starting on 31 December 2013. It is a warning and does not stop the
    // extraction.
    if ((version == 2009 && limit.SetDate(2013, 1, 1) && m_From >= limit) ||
        (version == 2013 && limit.SetDate(2014, 1, 1) && m_From >= limit))
        TrackError(errWarning, "%s", qvString2(nullptr, "_sUsing_an_old_format_in_recent_periods"));

    if (FormDataSubmited() && ButtonClicked("_aDownload_SAFT")) {
        const std::string file = TempFileNameExt("tmp");
        // The audit file is built completely on disk first, so the response is not turned into a
        // download until FileWritten confirms that there is something to send.
        m_Extractor.Extract(file.c_str(), m_From, m_To);
        bool sent = false;
        if (m_Extractor.FileWritten()) {
            CAppStatus::SetDownloading(DownloadName().c_str());
            // The download name is set before any of the file goes out. If sending fails it is
            // withdrawn, because the code then carries on and draws the normal page.
            sent = cgioutinclude(file.c_str());
            if (!sent)
                CAppStatus::SetDownloading(nullptr);
        }
        // Runs whether or not the file was written or sent, so the temporary file does not outlive
        // the request.
        unlink(file.c_str());
        // Leaving here keeps the page's HTML from being appended to the downloaded file.
        if (sent)
            return;
    } else if (FormDataSubmited() && ButtonClicked("_aTest_SAFT")) {
        m_Extractor.Test(m_From, m_To, UserProfile.IsSet("chk_addr"));
    }

    // The lists are stored by the numeric value of totalsType, which RenderSummary uses as its
    // index too, so this loop relies on the four kinds having the values 0 to 3.
    for (int kind = 0; kind < 4; ++kind)
        m_Extractor.GetAmountSummary(static_cast<totalsType>(kind), m_Summary[kind]);
    m_Extractor.CheckSeries(m_Series1, m_Series2);
    m_Extractor.GetReport(m_Report);

    CGenericForm form(this, "dashboard_audit1.html", false);
    if (CAppStatus::m_bIsPrinting)
        form.ProcessHtmlForm(false);
    else
        form.DoForm();
}

// Fills m_Amounts[map][total][side], where map 0 is sales and 1 payments, and side 0 is debit and
// 1 credit. The values are copied once, at the first variable drawn, so the extractor must have
// finished by then.
void CSaftDashboardRender::ReadSaftTotals()
{
    if (m_bTotalsRead)
        return;
    m_bTotalsRead = true;
    CCellsMap* maps[2] = {&m_Extractor.SalesInvoicesTotals(), &m_Extractor.PaymentsTotals()};
    for (int map = 0; map < 2; ++map)
        for (int total = 0; total < 3; ++total) {
            // find leaves the map unchanged, whereas operator[] would add an entry for a missing
            // total. A total that is not there keeps the initial value of its cells.
            const auto found = maps[map]->find(kTotalNames[total]);
            if (found == maps[map]->end())
                continue;
            m_Amounts[map][total][0] = found->second.first;
            m_Amounts[map][total][1] = found->second.second;
        }
}

bool CSaftDashboardRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar || query || !name || *name == '_')
        return false;
    ReadSaftTotals();
    using Self = CSaftDashboardRender;
    static const CVarHandlers<Self> kVariables = {
        // "<side><total>" with "2" for the payments: side d(ebit) or c(redit); total n(et), t(ax)
        // or g(ross).
        {"dn", &Self::DrawTotal}, {"cn", &Self::DrawTotal}, {"dt", &Self::DrawTotal},
        {"ct", &Self::DrawTotal}, {"dg", &Self::DrawTotal}, {"cg", &Self::DrawTotal},
        {"dn2", &Self::DrawTotal}, {"cn2", &Self::DrawTotal}, {"dt2", &Self::DrawTotal},
        {"ct2", &Self::DrawTotal}, {"dg2", &Self::DrawTotal}, {"cg2", &Self::DrawTotal},
        {"styleV13", &Self::DrawVersionStyle},
        {"saft_dt1", &Self::DrawPeriodDate},
        {"saft_dt2", &Self::DrawPeriodDate},
        {"chk_addr", &Self::DrawAddressCheck},
        {"problems", &Self::DrawProblems},
        {"warns", &Self::DrawNothing},
        {"test", &Self::DrawTestButton},
        {"download", &Self::DrawDownloadButton},
        {"saftver", &Self::DrawVersionChoice},
        {"series_tot", &Self::DrawSeriesRows},
    };
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    // Names outside the table may still be a summary key followed by a digit, such as
    // "TotalDebit2".
    return RenderSummary(name);
}

bool CSaftDashboardRender::DrawTotal(const char* name, bool, bool)
{
    const std::string_view variable(name);
    // The table admits names of two or three characters, so the length alone tells payments from
    // sales: "ct2" is the tax on the credit side of the payments.
    const int map = variable.size() == 3 ? 1 : 0;
    const int total = variable[1] == 'n' ? 0 : variable[1] == 't' ? 1 : 2;
    const int side = variable[0] == 'd' ? 0 : 1;
    cgiouts(Amount(m_Amounts[map][total][side]));
    const CDecimal& net = m_Amounts[map][0][side];
    // The tax is followed by its share of the net on the same side: tax 46 on net 200 shows 23%. A
    // zero net gets no percentage, which also avoids the division by zero.
    if (total == 1 && net.NotZero()) {
        const CDecimal percent = m_Amounts[map][1][side] * 100 / net;
        cgiout("<br>(%s%%) ", fmtnum(percent, 0, 2, fmtThousands | fmtCutZeros));
    }
    return true;
}

bool CSaftDashboardRender::DrawVersionStyle(const char*, bool, bool)
{
    // atof reads the leading number and ignores the rest, so "1.03_01" compares as 1.03 and the
    // rule that hides the elements of class saft13 is not written.
    if (atof(m_Extractor.GetXMLVersion()) < 1.03)
        cgiouts(".saft13{display:none}\n");
    return true;
}

bool CSaftDashboardRender::DrawPeriodDate(const char* name, bool, bool)
{
    // The field works on the page's own date object, so it shows the period settled in
    // RunSaftDashboard. Any name other than "saft_dt1" is bound to the end date.
    CFormField field(ftDate, 1, name, name, fdtDate, std::strcmp(name, "saft_dt1") == 0 ? &m_From : &m_To, 10, 1,
                     kDispFlagsDefault);
    field.SetEnable(true);
    field.DrawControl();
    return true;
}

bool CSaftDashboardRender::DrawAddressCheck(const char*, bool, bool)
{
    CheckBox("chk_addr", "InpEd", UserProfile.IsSet("chk_addr"));
    return true;
}

bool CSaftDashboardRender::DrawProblems(const char*, bool, bool)
{
    RenderProblems();
    return true;
}

// Answering true marks "warns" as handled with no output, so it is not tried as a summary name.
bool CSaftDashboardRender::DrawNothing(const char*, bool, bool) { return true; }

bool CSaftDashboardRender::DrawTestButton(const char*, bool, bool)
{
    DrawControl("_aTest_SAFT");
    return true;
}

bool CSaftDashboardRender::DrawDownloadButton(const char*, bool, bool)
{
    DrawControl("_aDownload_SAFT");
    return true;
}

bool CSaftDashboardRender::DrawVersionChoice(const char*, bool, bool)
{
    RenderVersionChoice();
    return true;
}

bool CSaftDashboardRender::DrawSeriesRows(const char*, bool, bool)
{
    RenderSeriesRows();
    return true;
}

bool CSaftDashboardRender::RenderSummary(const std::string& name)
{
    if (name.size() < 2)
        return false;
    const char digit = name.back();
    if (digit < '1' || digit > '4')
        return false;
    const std::string key = name.substr(0, name.size() - 1);
    bool known = false;
    for (const char* summaryKey : kSummaryKeys)
        known = known || key == summaryKey;
    if (!known)
        return false;
    // "TotalDebit2" splits into the key "TotalDebit" and the digit 2, which leads to the
    // ttMovementOfGoods list. Digits start at 1 and the array at 0, hence the subtraction.
    COptions& list = m_Summary[kDigitSummary[digit - '1']];
    const bool count = key == "Entries" || key == "LinesGen";
    // Counts and amounts differ when data is missing: a count is treated as drawn and left blank,
    // while a missing or empty amount is reported as not drawn.
    if (count && list.size() == 0)
        return true;
    const char* value = list.LookupKeyUnsafe(key.c_str());
    if (count) {
        cgiData(value ? value : "");
        return true;
    }
    if (!value || !*value)
        return false;
    cgiouts(Amount(CDecimal(value)));
    return true;
}

void CSaftDashboardRender::RenderProblems()
{
    // Without problems the heading and the table are left out altogether.
    if (m_Report.size() == 0)
        return;
    cgiouts("<br />");
    TellUser("%s", "_sNotes");
    cgiouts("<table class=\"SAFTReport\">\n");
    for (size_t i = 0; i < m_Report.size(); ++i) {
        const SaftProblemCells cells = SaftProblemRow(i + 1, m_Report[i]);
        // The row class alternates between ln0 and ln1, while the number in the first cell starts
        // at 1. The cells hold markup from SaftProblemRow and so are written unchanged.
        cgiout("<tr class=\"ln%d\"><td align=\"left\">%s</td><td align=\"left\">%s</td></tr>\n",
               static_cast<int>(i % 2), cells.key.c_str(), cells.value.c_str());
    }
    cgiouts("</table>\n");
    if (m_Report.size() >= 50)
        cgiout("<p>(%s)</p>\n", qvString2(nullptr, "_sOutput_limited_to_the_first_lines"));
}

void CSaftDashboardRender::RenderVersionChoice()
{
    COptions versions;
    versions.Add("2014", "1.3 P. 274/2013");
    versions.Add("2013", "1.2 P. 160/2013");
    versions.Add("2009", "1.1 P. 1192/2009");
    // ProfileVersion returns one of the three keys above, so a choice is preselected even when the
    // profile holds nothing usable.
    versions.m_sSelected = std::to_string(ProfileVersion());
    StringArray tips;
    const struct {
        const char* word;
        int year, month, day;
    } edges[] = {{"_sAfter", 2014, 1, 1}, {"_sAfter", 2013, 1, 1}, {"_sUntil", 2012, 12, 31}};
    // The tips are matched to the versions by position, so this list must keep the order in which
    // the versions were added.
    for (const auto& edge : edges) {
        CMyDateTime date(0u);
        date.SetDate(edge.year, edge.month, edge.day);
        tips.push_back(std::string(qvString2(nullptr, edge.word)) + " " + date.FormatDate());
    }
    DrawRadio("xmlv_saft", "_sVersion", &versions, false, &tips);
}

void CSaftDashboardRender::WriteSaftSeriesRow(const char* rowClass, const std::string& text, const CDecimal& debit,
                                              const CDecimal& credit, const CDecimal& voided, const CDecimal& counted)
{
    cgiout("<tr class=\"%s\"><td align=\"right\">", rowClass);
    EscapeHTML(text.c_str());
    // The documents counted come first and the voided ones second, so 120 and 3 show as (120/3).
    // The counts are held as CDecimal like the amounts, hence the format without decimals.
    cgiout(" (%.0lf/%.0lf)</td>", counted.ToDouble(), voided.ToDouble());
    cgiout("<td align=\"right\">%s</td>", Amount(debit));
    cgiout("<td align=\"right\">%s</td></tr>\n", Amount(credit));
}

void CSaftDashboardRender::RenderSeriesRows()
{
    COptions titles;
    const std::string language = EscapeSQLWithoutConnection(GetDocLangID(), std::strlen(GetDocLangID()));
    FillOptions(titles, "SELECT ser_id,ser_title FROM doc_series WHERE ser_lang='%s' AND ser_ent='%c'",
                language.c_str(), 'c');
    // RunSaftDashboard has already filled both lists; clearing them keeps its entries from mixing
    // with those of this call.
    m_Series1.clear();
    m_Series2.clear();
    m_Extractor.CheckSeries(m_Series1, m_Series2);
    const struct {
        COptions* list;
        const char* rowClass;
        CCellsMap* map;
    } groups[] = {{&m_Series1, "ln1", &m_Extractor.SalesInvoicesTotals()},
                  {&m_Series2, "ln10", &m_Extractor.MemoTotals()}};
    for (const auto& group : groups)
        for (const OptionEntry* entry : group.list->GetValues()) {
            const std::string& series = entry->first;
            CDecimal debit, credit, voided, counted;
            const auto amounts = group.map->find(series);
            if (amounts != group.map->end()) {
                debit = amounts->second.first;
                credit = amounts->second.second;
            }
            // The same map holds the document numbers under the series with "-NUMDOCS" appended,
            // the pair there being voided and counted instead of debit and credit. A series
            // missing from either lookup still gets its row, with default values.
            const auto numbers = group.map->find(series + "-NUMDOCS");
            if (numbers != group.map->end()) {
                voided = numbers->second.first;
                counted = numbers->second.second;
            }
            WriteSaftSeriesRow(group.rowClass, series + " - " + titles.LookupKey(series.c_str()), debit, credit,
                               voided, counted);
        }
}
