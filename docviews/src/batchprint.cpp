// Batch printing: the list with its boxes, the list file of the ticked documents and the printing
// request that renders them one after the other.

#include "batchprint.h"

#include "autobilling.h"
#include "docsearch.h"
#include "doctoolbar.h"

#include "company.h"
#include "companyswitches.h"
#include "querylink.h"

#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Used only by the listing, as a printing run draws no rows; ListRow clears it at lrHeader.
bool g_secondRow = false;

constexpr int kListLine = 32;   // at most 31 characters a line of the list file

}  // namespace

bool InsideTempDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    // Both paths are resolved before they are compared, so ".." parts and links are followed
    // first. A path that cannot be resolved is refused.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(DirPath(dirTemp), error);
    if (error)
        return false;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    // The parent must be the temporary folder itself; a file in one of its subfolders is refused.
    // The last test also turns away folders and names that do not exist.
    if (error || file.parent_path() != folder)
        return false;
    return std::filesystem::is_regular_file(file, error);
}

CPrintingBrowser::CPrintingBrowser()
{
    m_selSeries = ser_stru{};
    m_docRec = dhd_stru{};
    m_entRec = ent_stru{};
    m_kitRec = kit_stru{};
    m_validStt[0] = '\0';
    // The value 2 comes from the hidden field DrawCommands writes, so a post of the list page
    // starts the run that collects the ticked documents.
    m_bProcess = GetCGILong("bprinting") == 2;
    m_bRelatedCells = false;
    m_State.SetState(modeSearch);
}

CPrintingBrowser::~CPrintingBrowser() = default;

void CPrintingBrowser::ChooseSeries()
{
    // A posted series wins and becomes the profile's default; without one that default is used,
    // and only when it is 0 the session's ser_rfi. The session value is then cleared, so it serves
    // for one request at most.
    unsigned long series = static_cast<unsigned long>(GetCGILong("_lDocument"));
    if (series)
        SetProfileDftN("_lDocument", series);
    else if ((series = GetProfileDftN("_lDocument")) == 0)
        series = Session.GetN("ser_rfi");
    m_selSeries = ser_stru{};
    Session.SetN("ser_rfi", 0);
    if (series && SeriesTable().RowLoad(series))
        SeriesTable().GetData(m_selSeries);
}

void CPrintingBrowser::DataCell(unsigned span, bool right, const char* column, const char* text)
{
    cgiout("<td class=\"LstDat\"%s colspan=\"%u\">", right ? " align=\"right\"" : "", span);
    LinkBegin("subtil", m_rowLink.c_str());
    // A column is drawn from the current head record; the text argument counts only when no column
    // is given.
    if (column)
        HeadTable().DrawFieldData(column, false, false, nullptr);
    else
        cgiData(text);
    LinkEnd();
    cgiouts("</td>");
}

bool CPrintingBrowser::CursorOpen()
{
    if (ButtonClicked("_lPrint"))
        SaveDocSearchCriteria(true);
    ChooseSeries();
    m_State.SetState(modeSearch);
    const bool opened = CDocBrowser::CursorOpen();
    SetListTitle(Text("_sAutomatic_Printing"));
    SetListAll(true);
    return opened;
}

bool CPrintingBrowser::CursorFetch(bool) { return CDocBrowser::CursorFetch(false); }

// The collecting run writes no table, so it stays silent about an empty result too.
bool CPrintingBrowser::NoRecordsMessage() { return m_bProcess ? false : CDocBrowser::NoRecordsMessage(); }

bool CPrintingBrowser::ListItems(const char* source, int line)
{
    if (m_bProcess) {
        // During a run the base listing calls ListRow, which writes a record number to this file
        // for each ticked document instead of drawing a row.
        m_listFile = TempFileNameExt("tmp");
        m_file.reset(std::fopen(m_listFile.c_str(), "w"));
    }
    const bool listed = CKELMBrowser::ListItems(source, line);
    if (m_file) {
        // Replacing the writing handle lets go of it before the first line is read, so the count
        // below sees what ListRow wrote.
        m_file.reset(std::fopen(m_listFile.c_str(), "r"));
        unsigned count = 0;
        char text[kListLine];
        while (m_file && std::fgets(text, sizeof text, m_file.get()))
            count += std::atol(text) != 0 ? 1 : 0;
        if (count) {
            // The link carries only the printing options. The file's name goes through the
            // session, from where ProcessAllDocs takes it.
            std::string link = BuildQueryLine("bprinting=3&print=1&pdf=%d", ButtonClicked("_aPDF") ? 1 : 0);
            Session.Set("bprinting_file", m_listFile.c_str());
            // The address goes into a script string and not into markup, so its entities have to
            // be plain characters again.
            RemoveHTMLEntities(link);
            JavaBegin();
            cgiout("qvPrint('%s','');", ScriptString(link.c_str()).c_str());
            JavaEnd();
            Session.Set("bprinting", "");
        } else {
            // With nothing ticked no printing request follows, so the file is removed here;
            // otherwise ProcessAllDocs removes it.
            std::remove(m_listFile.c_str());
        }
        m_file.reset();
    }
    return listed && !m_bProcess;
}

unsigned CPrintingBrowser::ListRow(unsigned code)
{
    if (code == lrHeader) {
        g_secondRow = false;
        return 0;
    }
    const bool printing = CAppStatus::IsPrinting();
    if (code == lrTitle) {
        if (m_bProcess)
            return 0;
        if (printing)
            cgiouts("<font face=\"Helvetica\" size=\"1\">");
        cgiouts("<table class=\"iLst\" id=\"docprint\" width=\"100%\"><tr><td class=\"LstTtl\" colspan=\"7\">");
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr><tr>");
        TitleCell(1, false, "dhd_ent_id", nullptr);
        cgiouts("<td class=\"LstTtl\" align=\"center\">");
        LinkBegin("iLnk", "#\" onclick=\"javascript: return select_all()", Text("_sSelect_All"));
        cgiData(Text("_aPrint"));
        LinkEnd();
        cgiouts("</td>");
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, "dhd_dt", nullptr);
        TitleCell(1, false, "dhd_ref", nullptr);
        TitleCell(1, false, nullptr, Text("_sAmount"));
        TitleCell(1, false, nullptr, Text("_sTotal"));
        cgiouts("</tr>");
        return 1;
    }
    if (code == lrEnd) {
        if (!m_bProcess) {
            cgiouts("</table>");
            if (printing)
                cgiouts("</font>");
        }
        return 0;
    }
    if (code != lrData && code != lrSkipped)
        return 0;
    ConvertListAmounts(m_docRec, HeadTable());
    if (code == lrSkipped)
        return 0;
    // The box is named by record number, not by position, so a tick stays with its document even
    // if the list has changed by the time it is posted.
    const std::string box = strfmt("docprt_%lu", static_cast<unsigned long>(m_docRec.rfi));
    if (m_bProcess) {
        if (!PresentInCGI(box.c_str()))
            return 0;
        std::fprintf(m_file.get(), "%ld\n", static_cast<long>(m_docRec.rfi));
        return 1;
    }
    // Documents not printed yet start ticked, except those with status 'n'.
    const bool preset = m_docRec.dhd_s_stt[0] != 'n' && m_docRec.dhd_n_print <= 0;
    // The text begins with "#" and a closing quote, so inside the link the rest becomes an onclick
    // attribute. A click on a cell's text thus turns the row's box on or off.
    m_rowLink = strfmt("#\" onclick=\"javascript: var x= document.getElementById('%s'); if (x != null) x.checked= !x.checked; return false;",
                       box.c_str());
    cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(g_secondRow));
    g_secondRow = !g_secondRow;
    std::string customer;
    if (static_cast<unsigned long>(m_docRec.dhd_ent) != m_lastEnt) {
        m_entRec = ent_stru{};
        if (m_docRec.dhd_ent != 0 && EntityTable().RowLoad(static_cast<unsigned long>(m_docRec.dhd_ent)))
            EntityTable().GetData(m_entRec);
        else
            std::snprintf(m_entRec.ent_id, sizeof m_entRec.ent_id, "%s", m_docRec.dhd_ent_id);
        customer = strfmt("%s - %s", m_entRec.ent_id, HeadWords(m_entRec.ent_name, 20));
    }
    m_lastEnt = static_cast<unsigned long>(m_docRec.dhd_ent);
    DataCell(1, false, nullptr, customer.c_str());
    cgiouts("<td class=\"LstDat\" align=\"center\">");
    cgiInput(ftCheckBox, "multisel", box.c_str(), box.c_str(), true, 0, 0, 0, preset ? "1" : "0", "", nullptr);
    const std::string hidden = strfmt("doc_%u", m_nLastListed);
    cgiHiddenInput(hidden.c_str(), static_cast<long>(m_docRec.rfi));
    cgiouts("</td>");
    const std::string number = std::string(m_docRec.dhd_ser) + " " + m_docRec.dhd_sqno;
    DataCell(1, false, nullptr, number.c_str());
    DataCell(1, false, "dhd_dt", nullptr);
    DataCell(1, false, "dhd_ref", nullptr);
    DataCell(1, true, "dhd_liq", nullptr);
    DataCell(1, true, "dhd_tot", nullptr);
    cgiouts("</tr>");
    return 1;
}

void CPrintingBrowser::DrawCommands(modeType mode)
{
    if (mode != modeChoose && mode != modeSearch && mode != modeReport)
        return;
    CPrintableDocument document(Frame.GetEntType(), nullptr);
    CDocToolbar toolbar(m_selSeries, document);
    toolbar.AddMenuItem("_aCancel", BuildQueryLine("home=1"), "cancel.png");
    toolbar.AddControl("_aPrint", "print.png");
    toolbar.AddControl("_aPDF", "pdf.png");
    toolbar.RenderToolbar();
    // This makes the next post of the page a collecting run; ListItems then tells the two buttons
    // apart by asking for _aPDF.
    cgiHiddenInput("bprinting", "2");
}

bool CPrintingBrowser::ProcessAllDocs()
{
    // The section name is the entity letter followed by the invoicing text, cut to 39 characters.
    // Both profiles are set before ChooseSeries, which may read its default from the profile.
    const std::string section = std::string(strfmt("%c%s", static_cast<char>(Frame.GetEntType()), Text("_sInvoicing"))).substr(0, 39);
    UserProfile.SetSection(section.c_str());
    CompanyProfile.SetSection(section.c_str());
    ChooseSeries();
    m_listFile = Session.Get("bprinting_file");
    // A name that is empty or does not denote a regular file directly in the temporary folder ends
    // the request without output, still with true.
    if (!InsideTempDirectory(m_listFile))
        return true;
    m_file.reset(std::fopen(m_listFile.c_str(), "r"));
    if (!m_file)
        return true;
    m_docRec = dhd_stru{};
    char text[kListLine];
    for (bool first = true; std::fgets(text, sizeof text, m_file.get()); first = false) {
        // The break goes before each document except the first, so three documents get two breaks
        // and no blank page follows the last.
        if (!first)
            cgiouts("<div class=\"PageBreak\">\n<!-- PAGE BREAK -->\n</div>\n");
        m_docRec.rfi = std::atol(text);
        // The result is not looked at, so a document that cannot be printed does not stop those
        // after it.
        DocPrint();
    }
    m_file.reset();
    // The list serves one printing only: the file is deleted and the session name emptied, so a
    // repeated request ends at the check above.
    std::remove(m_listFile.c_str());
    Session.Set("bprinting_file", "");
    return true;
}

bool CPrintingBrowser::DocPrint()
{
    // Each record gets a fresh document object, so nothing loaded for the previous one carries
    // over.
    m_doc = std::make_unique<CPrintableDocument>(Frame.GetEntType(), nullptr);
    bool printed = false;
    if (m_doc->SetDocStatusAndSeries(0, m_selSeries.rfi, -1, nullptr)) {
        const char letter = static_cast<char>(Frame.GetEntType());
        // The number of discount levels is a company setting kept separately for 'c' and 's';
        // other letters have none. A value of 2 switches on the first and second level below and
        // leaves the third off.
        const long levels = letter == 'c'   ? std::atol(GetCompany() ? GetCompany()->GetStr("cmp_s_c_dsc2") : "0")
                            : letter == 's' ? std::atol(GetCompany() ? GetCompany()->GetStr("cmp_s_s_dsc2") : "0")
                                            : 0;
        CSysCompany* company = GetCompany();
        m_doc->SetDiscountsAndFiscalities(levels > 0, levels > 1, levels > 2, GlobalSalesTaxEnabled(),
                                          company && company->HasEcoTax(), company && company->HasStampDutyTax(),
                                          company && company->HasOption1(), company && company->HasOption2(), false);
        m_doc->SetExpandSerialNumbers(true);
        // The series, discount and tax settings are made before the record is loaded. Printing
        // needs both a successful load and CanPrint.
        if (m_doc->LoadObject(static_cast<unsigned long>(m_docRec.rfi)) && m_doc->CanPrint())
            printed = m_doc->printDocument();
    }
    m_doc.reset();
    return printed;
}
