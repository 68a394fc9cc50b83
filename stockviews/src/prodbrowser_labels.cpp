// Label printing (report 111): the counts per article kept in sys_batch for the session, the
// control file "barcodeprint.txt" handed to the page's client control, and the label sheet.
#include "prodbrowser.h"

#include "numfmt.h"
#include "pdfoutput.h"

#include "params.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace {

// The most rows a sheet has, and the most labels one article may ask for.
constexpr unsigned kMaxLabelRows = 33;
constexpr long kMaxLabels = 9999;

// A value of the control file: no leading blanks, and no tab or line end, which would split the
// record's lines.
std::string ControlValue(const char* text)
{
    std::string value = TrimLeft(text ? text : "");
    for (char& c : value)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return value;
}

// The posted count of labels of an article: a number 0 to 9999; anything else is refused (-1).
long LabelCount(unsigned long article)
{
    const std::string text = GetCGIValue(strfmt("bc_num%lu", article));
    if (text.empty())
        return 0;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
    const long count = text.size() > 4 ? kMaxLabels + 1 : std::atol(text.c_str());
    return count <= kMaxLabels ? count : -1;
}

// The page height in millimetres by the page size (A4 when none is set).
unsigned PageHeight()
{
    const char* size = GetPageSize();
    if (strcasecmp(size, "a5") == 0)
        return 148;
    if (strcasecmp(size, "letter") == 0 || strcasecmp(size, "us letter") == 0)
        return 277;
    return 297;
}

}  // namespace

// The sheet layout of "bc_label": rows per page in the high part (at most 33), labels per row in the
// low byte; either of them 0 means no sheet.
void CProdBrowser::ReadLabelLayout()
{
    const unsigned long layout = GetProfileDftN("bc_label");
    m_nLabelCols = static_cast<unsigned>(layout & 0xFF);
    m_nLabelRows = static_cast<unsigned>(std::min<unsigned long>(layout >> 8, kMaxLabelRows));
    if (m_nLabelCols == 0 || m_nLabelRows == 0)
        m_nLabelCols = m_nLabelRows = 0;
}

unsigned CProdBrowser::LabelRow(unsigned code)
{
    const bool printing = CAppStatus::IsPrinting();
    switch (code) {
    case lrTitle: {
        std::string font;
        m_sBarcodeFont = CParams::Restore("usr_barcodefont", font) ? font : "IDAutomationHC39M";
        m_nLabelCount = 0;
        m_sControlFile.clear();
        cgiouts("<table class=\"iLst\" width=\"100%\">");
        if (!printing) {
            CAppStatus::AddClientScript("stock_report.js");
            cgiout("<tr><td class=\"LstHd\" colspan=\"%u\">", m_nLabelCols ? m_nLabelCols : 1);
            PrintListTitleAndControls(__FILE__, __LINE__);
            cgiouts("</td></tr>");
            // Void: a failure is in the error list, which the page shows.
            (void)m_db2.Execute("DELETE FROM sys_batch WHERE sid='%lu'", Session.GetSID());
        } else {
            ReadKeptLabelCounts();
        }
        return 0;
    }
    case lrData: {
        long count = 0;
        if (printing) {
            const auto kept = m_labelCounts.find(m_kit.rfi);
            count = kept == m_labelCounts.end() ? 0 : kept->second;
        } else {
            count = LabelCount(m_kit.rfi);
            if (count < 0) {
                TrackError(errInvalidInput, "%s %s: %s", Text("_sNumber_of_labels"), m_kit.kit_id,
                           GetCGIValue(strfmt("bc_num%lu", m_kit.rfi)));
                count = 0;
            }
            KeepLabelCount(count);
            for (long n = 0; n < count; ++n)
                AddControlRecord();
        }
        for (long n = 0; n < count && m_nLabelRows != 0; ++n)
            LabelCell();
        return 1;
    }
    case lrEnd:
        if (!printing)
            WriteLabelCounts();
        while (m_nLabelCols != 0 && m_nLabelCount % m_nLabelCols != 0) {
            cgiouts("<td>&nbsp;</td>");
            ++m_nLabelCount;
        }
        cgiouts(m_nLabelCount ? "</tr></table>" : "</table>");
        if (!printing)
            HandOverControlFile();
        return 0;
    default:
        return 1;
    }
}

// The counts the print request draws again, kept by the list's own request in sys_batch: read in
// one statement rather than one an article.
void CProdBrowser::ReadKeptLabelCounts()
{
    m_labelCounts.clear();
    if (!m_db2.Open("SELECT id, intval FROM sys_batch WHERE sid='%lu'", Session.GetSID()))
        return;
    while (m_db2.Fetch())
        m_labelCounts[std::strtoul(m_db2.GetColValue(1), nullptr, 10)] = std::atol(m_db2.GetColValue(2));
    m_db2.Close();
}

// The row's count joins the rows to keep, which are written a few hundred at a time: one statement
// a row would cost a list of thousands of articles as many statements, and one for them all could
// outgrow the longest statement the database layer sends.
void CProdBrowser::KeepLabelCount(long count)
{
    constexpr size_t kCountsAStatement = 400;
    m_sLabelValues += strfmt("%s('%lu', '%lu', %ld)", m_sLabelValues.empty() ? "" : ", ", Session.GetSID(), m_kit.rfi,
                             count);
    if (++m_nLabelValues >= kCountsAStatement)
        WriteLabelCounts();
}

void CProdBrowser::WriteLabelCounts()
{
    // Void: a failure is in the error list, which the page shows; the labels are drawn from the counts posted.
    if (!m_sLabelValues.empty())
        (void)m_db2.Execute("INSERT INTO sys_batch (sid, id, intval) VALUES %s", m_sLabelValues.c_str());
    m_sLabelValues.clear();
    m_nLabelValues = 0;
}

// One label's record: 16 lines "column<TAB>value" and an empty line.
void CProdBrowser::AddControlRecord()
{
    const std::string price = fmtnum_Fixed(2, fmtNoPad, 0, m_price.GetUnitPrice("kup_up"));
    const std::string tax = fmtnum_Fixed(2, fmtNoPad, 0, m_kit.kit_tax);
    const std::pair<const char*, std::string> lines[] = {
        {"kit_id", ControlValue(m_kit.kit_id)},
        {"kit_fam", ControlValue(m_kit.kit_fam)},
        {"kit_subfam", ControlValue(m_kit.kit_subfam)},
        {"kit_descr", ControlValue(m_kit.kit_descr)},
        {"kit_descr2", ControlValue(m_kit.kit_descr2)},
        {"kit_nomen", ControlValue(m_kit.kit_nomen)},
        {"kup_cur", ControlValue(m_price.GetStr("kup_cur"))},
        {"kup_up", price},
        {"kit_tax", tax},
        {"kit_unit", ControlValue(m_kit.kit_unit)},
        {"kit_bc1", ControlValue(m_kit.kit_bc1)},
        {"kit_bc2", ControlValue(m_kit.kit_bc2)},
        {"kit_obs", ControlValue(m_kit.kit_obs)},
        {"kit_i_days", ControlValue(m_item.GetStr("kit_i_days"))},
        {"kit_o_days", ControlValue(m_item.GetStr("kit_o_days"))},
        {"kit_i_qtmin", ControlValue(m_item.GetStr("kit_i_qtmin"))},
    };
    for (const auto& [column, value] : lines)
        m_sControlFile += std::string(column) + "\t" + value + "\n";
    m_sControlFile += "\n";
}

// One label of the sheet, beginning a row (and a page) when the last one is full.
void CProdBrowser::LabelCell()
{
    if (m_nLabelCount % m_nLabelCols == 0) {
        if (m_nLabelCount != 0)
            cgiouts("</tr>");
        if (m_nLabelCount != 0 && m_nLabelCount % (m_nLabelRows * m_nLabelCols) == 0) {
            cgiouts("</table>");
            DivBegin("PageBreak");
            cgiouts("<!-- PAGE BREAK -->");
            DivEnd();
            cgiouts("<table class=\"iLst\" width=\"100%\">");
        }
        cgiouts("<tr>");
    }
    cgiout("<td class=\"label\" width=\"%u%%\" height=\"%u%%\" style=\"height:%umm\">", 100 / m_nLabelCols,
           100 / m_nLabelRows, PageHeight() / m_nLabelRows);
    cgiData(m_kit.kit_id);
    cgiouts("<br>");
    const std::string font = HtmlEscaped(m_sBarcodeFont.c_str());
    if (IsPrintToFilter())
        cgiout("<font face=\"%s\">", font.c_str());
    else
        cgiout("<span style=\"font-family:%s\">", font.c_str());
    cgiData(m_kit.kit_bc1);
    cgiouts(IsPrintToFilter() ? "</font><br>" : "</span><br>");
    cgiData(m_kit.kit_descr);
    cgiouts("<br>");
    cgiData(m_kit.kit_descr2);
    cgiouts("<br>");
    cgiData(m_price.GetStr("kup_cur"));
    cgiouts(" ");
    cgiData(fmtnum_Fixed(2, fmtNoPad, 0, m_price.GetUnitPrice("kup_up")));
    cgiouts("</td>");
    ++m_nLabelCount;
}

// The control file as the hidden field "barcodeprint1", and to the client control "ctrl1" when the
// page carries one that can write it.
void CProdBrowser::HandOverControlFile()
{
    cgiout("<input type=\"hidden\" id=\"barcodeprint1\" name=\"barcodeprint1\" value=\"%s\" />",
           HtmlEscaped(m_sControlFile.c_str()).c_str());
    if (!m_sControlFile.empty()) {
        JavaBegin();
        cgiout("setTimeout(function () { var c = document.getElementById('ctrl1'); "
               "if (c && typeof c.WriteControlFile == 'function') { try { c.WriteControlFile('barcodeprint.txt', "
               "\"%s\"); } catch (e) { qvAlert(e.message); } } }, 1000);",
               ScriptString(m_sControlFile.c_str()).c_str());
        JavaEnd();
    }
    SendToCustomerDisplay("", false);
}
