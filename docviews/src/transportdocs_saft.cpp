// Transport-document validation by file: the list of documents waiting for the tax authority's
// code in three passes, the download of the ticked ones, and the response file's technical report.

#include "transportdocs_saft.h"

#include "docnumbering.h"

#include "querylink.h"
#include "toolbar.h"
#include "controls.h"
#include "templates.h"
#include "xmlcursor.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Shared by the rows of all three passes, so the colours keep alternating across them; the title
// row resets it.
bool g_secondRow = false;

void Warning(const std::string& text)
{
    cgiouts("<span class=\"warn\">");
    cgiData(text.c_str());
    cgiouts("</span>");
}

// The attributes are written directly behind "td", so a text that is not empty must begin with a
// blank.
void Cell(const std::string& text, const char* attributes = "")
{
    cgiout("<td%s>", attributes);
    cgiData(text.c_str());
    cgiouts("</td>");
}

// The parts of a reported number "<kind><entity><separator><series>/<number>": the number keeps its
// characters after the first "/" without any further "/".
struct ReportedNumber {
    char kind = 0;
    char entity = 0;
    std::string series;
    std::string number;
};

// Needs at least three characters, which CheckDocumentInfo makes sure of. "Gc A/15" gives kind G,
// entity c, series A and number 15; the third character is dropped whatever it is. Without a slash
// the number stays empty, and the caller rejects it.
ReportedNumber SplitNumber(const std::string& text)
{
    ReportedNumber parts;
    parts.kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    parts.entity = text[1];
    const std::string rest = text.substr(3);
    const size_t slash = rest.find('/');
    parts.series = rest.substr(0, slash);
    if (slash != std::string::npos)
        for (char c : rest.substr(slash + 1))
            if (c != '/')
                parts.number += c;
    return parts;
}

}  // namespace

CTransportDocsSAFTBrowser::CTransportDocsSAFTBrowser()
    : m_signatures(nullptr, etNone),
      m_fileField(ftFile, 0, "saftFile", "saftFile", fdtChar, m_fileName, sizeof m_fileName - 1, 0, 0x31000)
{
    // The signature table starts without a side, so SwitchLetter has to run before it is first
    // used.
    m_signatures.SetDatabase(m_dbRows);
    m_State.SetState(modeSearch);
}

CTransportDocsSAFTBrowser::~CTransportDocsSAFTBrowser() = default;

// The four tables change sides together. A document number is only meaningful within its own side,
// so a table left behind would find the row of a different document.
void CTransportDocsSAFTBrowser::SwitchLetter(char letter)
{
    const EntTypeEnum side = static_cast<EntTypeEnum>(letter);
    HeadTable().SetLetter(side);
    EntityTable().SetLetter(side);
    AddressTable().SetLetter(side);
    m_signatures.SetLetter(side);
}

// Reads the request into three flags that steer the rest: download, confirmation and response
// file. Printing and downloading run the list by itself; everything else goes through the form,
// whose variables RenderVar fills.
bool CTransportDocsSAFTBrowser::Manager()
{
    m_bDownload = ButtonClicked("_aSAFT");
    m_bConfirm = ButtonClicked("_aConfirm");
    m_bResponse = m_fileField.GetFormData() && m_fileName[0] != '\0';
    if (m_bDownload || CAppStatus::IsPrinting()) {
        Run();
        // A download that really began has sent its file, so no page may follow. A printed list is
        // complete at this point as well.
        if (!m_bDownload || CAppStatus::IsDownloading())
            return true;
        // Nothing to send: the page again, with the writer's message and the list.
        m_bDownload = false;
        // The first run left its extractor, its counts and a pass of 0 behind. They are put back
        // to the start so that the form can list all three sides again from the customers' letter
        // 'c'.
        m_extractor.reset();
        m_pass = 'c';
        m_nSelected = m_nListed = 0;
        SwitchLetter('c');
    }
    CGenericForm form("form_account.html", false, this);
    form.DoForm();
    return true;
}

// Draws one variable of the form and returns true, or returns false for names it does not know.
// The list itself runs from here, under "listDocs".
bool CTransportDocsSAFTBrowser::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar || query)
        return false;
    const std::string variable = name;
    if (variable == "period") {
        CMyDateTime from = CMyDateTime() - 5;
        CMyDateTime to = CMyDateTime() + 5;
        CTimeFrameForm period("trdocs_dt1", from, "trdocs_dt2", to);
        // Fixed while confirming, since another period could drop documents that are already
        // ticked.
        period.SetReadonly(m_bConfirm);
        period.SetButtonTitle("_aUpdate");
        period.RenderForm();
    } else if (variable == "listDocs") {
        // With a response file the list is not run; its place holds only the way back, and the
        // technical report comes under "FileProcResult".
        if (m_bResponse)
            DrawControl("_aBack", "back.png");
        else
            Run();
    } else if (variable == "descr") {
        cgiout("%s. ", Text("_sImporting_of_new_records_and_initial_balance"));
    } else if (variable == "info") {
        if (!m_bResponse)
            cgiouts(Text("_sPlease_select_the_response_file_previosly_downloaded_from_the_TA_site"));
    } else if (variable == "imp_file") {
        if (m_bResponse)
            cgiData(m_fileName);
        else
            m_fileField.DrawControl();
    } else if (variable == "FileProcResult") {
        if (m_bResponse) {
            cgiout("<h4>%s</h4>", Text("_sTechnical_Report"));
            ProcessSAFTResponse();
        }
    } else {
        return false;
    }
    return true;
}

bool CTransportDocsSAFTBrowser::ListItems(const char* source, int line) { return CKELMBrowser::ListItems(source, line); }

// Opens the documents of the current pass. CursorFetch calls it again for each further side, so
// whatever must happen once per list has to be guarded here.
bool CTransportDocsSAFTBrowser::CursorOpen()
{
    SetListTitle(Text("_sValidate_Transport_Documents"));
    // The side must be set before the query is declared, because it decides which table is read.
    SwitchLetter(m_pass);
    SetListAll(true);
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    // A state beginning with 'n' marks a voided document, the same test that CheckDocumentInfo
    // makes on the first character. Temporary documents are left out too.
    std::string condition = strfmt("dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0' AND (dhd_dty='%c' OR dhd_dty='%c' OR "
                                   "dhd_dty='%c' OR dhd_dty='%c' OR dhd_dty='%c' OR dhd_dty='%c')",
                                   'T', 'B', 'G', 'N', 'A', 'R');
    m_dtFrom = CMyDateTime();
    m_dtTo = CMyDateTime();
    // Uses the same field names as the period form in RenderVar, so the list follows the dates
    // posted from there.
    CTimeFrameForm period("trdocs_dt1", m_dtFrom, "trdocs_dt2", m_dtTo);
    period.GetValues();
    SQLFilterDates(condition, "dhd_dt", m_dtFrom, m_dtTo, false);
    HeadTable().SetWhereClause(condition.c_str());
    HeadTable().SetOrderBy("dhd_board_dt, dhd_dt, rfi");
    HeadTable().SetSearchLimit(0);
    if (!HeadTable().RSOpen())
        return false;
    // Created in the first pass only; the later passes find it set and add their documents to the
    // same job.
    if (m_bDownload && !m_extractor) {
        m_extractor = std::make_unique<CShippingDocsExtractor>(m_dtFrom, m_dtTo);
        m_extractor->BeginSAFTJob();
    }
    return true;
}

// Returns the next document still waiting for a code, moving through the sides 'c', 's' and 'a' as
// if they were one result. The conditions that need other tables are tested here, row by row, and
// not in the query.
bool CTransportDocsSAFTBrowser::CursorFetch(bool)
{
    for (;;) {
        while (HeadTable().RSFetch()) {
            HeadTable().GetData(m_docRec);
            const long id = static_cast<long>(m_docRec.rfi);
            // Only a document that has a signature row with an empty code is waiting. The row must
            // be loaded before its code is read, which the order of the two tests ensures.
            if (!m_signatures.RowLoad(strfmt("dsg_dhd=%ld", id)) || *m_signatures.GetStr("dsg_idcode"))
                continue;
            if (!m_docRec.dhd_board_dt[0])
                continue;
            // A document needs at least one line with a quantity other than zero.
            if (!m_dbRows.ExistAny("doc_%c_dit WHERE dit_dhd=%ld AND dit_qty<>0", m_pass, id))
                continue;
            return true;
        }
        if (m_pass == 'a') {
            // Zero marks the end of the last pass, and CursorClose recognises the final closing by
            // it.
            m_pass = 0;
            return false;
        }
        // The pass moves on before the cursor is closed. It is not zero then, so CursorClose only
        // releases the query, and CursorOpen starts on the new side.
        m_pass = m_pass == 'c' ? 's' : 'a';
        CursorClose();
        if (!CursorOpen())
            return false;
    }
}

void CTransportDocsSAFTBrowser::CursorClose()
{
    HeadTable().RSClose();
    // Between passes only the query is closed. The message about an empty selection and the end of
    // the job wait until all sides have been read, because only then are the count and the
    // registered documents complete.
    if (m_pass)
        return;
    if (m_bConfirm && m_nSelected == 0)
        TrackError(errInvalidInput, "%s", Text("_sNo_documents_selected"));
    else if (m_bDownload && m_extractor)
        m_extractor->EndSAFTJob();
}

// Takes the first address that can be loaded: the delivery address, then the billing address, then
// one belonging to the entity. The result is empty when none is found.
std::string CTransportDocsSAFTBrowser::AddressText()
{
    bool found = false;
    for (long address : {m_docRec.dhd_shp_a, m_docRec.dhd_bil_a})
        if (!found && address != 0)
            found = AddressTable().RowLoad(address);
    if (!found && m_docRec.dhd_ent != 0)
        found = AddressTable().RowLoad(strfmt("adr_ent=%ld", static_cast<long>(m_docRec.dhd_ent)));
    if (!found)
        return "";
    std::string text;
    for (const char* column : {"adr_1", "adr_2", "adr_3", "adr_4"})
        text += std::string(text.empty() ? "" : " ") + AddressTable().GetStr(column);
    return text;
}

void CTransportDocsSAFTBrowser::DrawRow(const std::string& box, bool ticked)
{
    cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(g_secondRow));
    g_secondRow = !g_secondRow;
    cgiouts("<td class=\"LstDat\" align=\"center\">");
    // While confirming, the tick travels in a hidden field of the same name, so the following
    // download request still names the chosen documents.
    if (CAppStatus::IsPrinting() || m_bConfirm) {
        cgiouts("&nbsp;");
        cgiHiddenInput(box.c_str(), ticked ? "1" : "0");
    } else {
        cgiInput(ftCheckBox, "multisel", box.c_str(), box.c_str(), true, 0, 0, 0, ticked ? "1" : "0", "", nullptr);
    }
    cgiouts("</td>");
    ++m_nListed;
    const std::string number = std::string(m_docRec.dhd_ser) + " " + m_docRec.dhd_sqno;
    DataCell(1, false, nullptr, number.c_str());
    DataCell(1, false, "dhd_board_dt", nullptr);
    DataCell(1, false, "dhd_dt", nullptr);
    DataCell(1, false, nullptr, EntityCaption().c_str());
    DataCell(1, false, nullptr, AddressText().c_str());
    cgiouts("</tr>");
}

// Draws the list in three ways: the plain list shows every document, the confirmation only the
// ticked ones, and the download registers the ticked ones without writing any HTML.
unsigned CTransportDocsSAFTBrowser::ListRow(unsigned code)
{
    const bool printing = CAppStatus::IsPrinting();
    if (code == lrHeader || code == lrSkipped)
        return 0;
    if (code == lrTitle) {
        g_secondRow = false;
        // A download must contain no markup, so the title and the end of the table are left out as
        // well.
        if (m_bDownload)
            return 0;
        if (printing)
            cgiouts("<font face=\"Helvetica\" size=\"1\">");
        cgiouts("<table class=\"iLst\" id=\"trdocs\" width=\"100%\"><tr><td class=\"LstTtl\" colspan=\"6\">");
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr><tr><td class=\"LstTtl\" align=\"center\">");
        if (printing || m_bConfirm) {
            cgiouts("&nbsp;");
        } else {
            // The address text closes its own quote in order to add an id and an onclick to the
            // same tag; its last attribute is left open for LinkBegin to close.
            LinkBegin("iLnk", "#\" id=\"selallbtn1\" onclick=\"return select_all()", Text("_sSelect_All"));
            cgiData(Text("_aAll"));
            LinkEnd();
        }
        cgiouts("</td>");
        TitleCell(1, false, nullptr, Text("_lDocument"));
        for (const char* column : {"dhd_board_dt", "dhd_dt", "dhd_ent", "dhd_shp_a"})
            TitleCell(1, false, column, nullptr);
        cgiouts("</tr>");
        return 1;
    }
    if (code == lrEnd) {
        if (!m_bDownload) {
            cgiouts("</table>");
            if (printing)
                cgiouts("</font>");
            // Tells the page how many rows were drawn over all passes.
            cgiHiddenInput("max_auto", static_cast<long>(m_nListed));
        }
        return 0;
    }
    if (code != lrData)
        return 0;
    const std::string link = BuildQueryLine("%s?pop_up=docview&typcod=%s&view_rfi=%ld", VarGet("menuMain"),
                                            m_docRec.dhd_typcod, static_cast<long>(m_docRec.rfi));
    m_rowLink = "href=\"#\" onclick=\"javascript: return qvWindow('" + ScriptString(link.c_str()) + "')\"";
    // Emptied first, so a document without an entity, or with one that cannot be loaded, does not
    // show the entity of the row before.
    m_entRec = ent_stru{};
    if (m_docRec.dhd_ent != 0 && EntityTable().RowLoad(static_cast<unsigned long>(m_docRec.dhd_ent)))
        EntityTable().GetData(m_entRec);
    // The side is part of the name because the same number can occur on each side: doc_ta_c15 and
    // doc_ta_s15 are different documents.
    const std::string box = strfmt("doc_ta_%c%ld", m_pass, static_cast<long>(m_docRec.rfi));
    const bool ticked = PresentInCGI(box.c_str());
    if (ticked) {
        // Counted in every mode, since CursorClose and DrawCommands decide by this count whether
        // anything was chosen.
        ++m_nSelected;
        if (m_bDownload) {
            if (m_extractor)
                m_extractor->RegisterDocPointer(static_cast<EntTypeEnum>(m_pass), m_docRec.rfi);
        } else {
            DrawRow(box, true);
        }
    } else if (!m_bDownload && !m_bConfirm) {
        DrawRow(box, false);
    }
    return 1;
}

// The message names the boarding fields because CursorFetch passes over documents without a
// boarding date, so an empty list may simply mean that they are not filled in.
bool CTransportDocsSAFTBrowser::NoRecordsMessage()
{
    cgiout("<p class=\"norecmsg1\">(%s. %s: ", Text("_sThere_are_no_Transport_Documents_pending_validation"),
           Text("_sPlease_ensure_that_all_the_required_fields_are_filled"));
    HeadTable().DrawFieldLabel("dhd_board");
    cgiouts(", ");
    HeadTable().DrawFieldLabel("dhd_board_dt");
    cgiout(" %s %s.)</p>", Text("_sAfter"), CMyDateTime().FormatDate());
    return true;
}

void CTransportDocsSAFTBrowser::DrawCommands(modeType)
{
    // The toolbar is HTML and must not end up in the file being sent.
    if (CAppStatus::IsDownloading())
        return;
    CToolbar toolbar("n");
    toolbar.AddMenuItem("_aBack", BuildQueryLine("home=1&billing=0"), "back.png");
    // The two steps of the page: with ticked documents the download is offered, otherwise a list
    // that is not empty offers printing and confirmation.
    if (m_nSelected != 0) {
        toolbar.AddSpacer();
        toolbar.AddSpacer();
        toolbar.AddControlHandled("_aDownload_SAFT", "xml32x32.png", "onclick", nullptr, nullptr,
                                  "return SubmitForm(event,'aSAFT')");
    } else if (m_nListed != 0) {
        toolbar.AddSpacer();
        toolbar.AddPrintControl();
        toolbar.AddSpacer();
        toolbar.AddSpacer();
        toolbar.AddControl("_aConfirm", "verify.png");
    }
    toolbar.RenderToolbar();
}

// The list processes no document by itself; codes are stored only through the response file, in
// CheckDocumentInfo.
void CTransportDocsSAFTBrowser::DocAutoProcess(const char*, const char*, bool) {}

void CTransportDocsSAFTBrowser::DocAutoProcessFinish() {}

// ---- The response file ---------------------------------------------------------------------------------------

bool CTransportDocsSAFTBrowser::ProcessSAFTResponse()
{
    char fileName[256] = {};
    char contentType[128] = {};
    size_t size = 0;
    if (!GetFormFile("saftFile", fileName, sizeof fileName, contentType, sizeof contentType, size) || size == 0) {
        TrackError(errInvalidInput, "%s", Text("_sCouldn't_process_this_file"));
        return false;
    }
    // The buffer takes the size reported for the upload, but only the bytes actually read are
    // saved to the temporary file.
    std::vector<char> bytes(size);
    const unsigned read = m_fileField.GetFileData(bytes.data(), static_cast<unsigned>(size));
    std::string path;
    bool checked = false;
    if (read != 0 && SaveTempFile(bytes.data(), read, path))
        checked = CheckSAFTXMLTransportDocs(path.c_str());
    // Removed whether or not the check succeeded, and also after a failed save that had already
    // set a path.
    if (!path.empty())
        std::remove(path.c_str());
    return checked;
}

// Finds the document of one reported number and stores its code, writing any remark into the notes
// cell that the caller has open. Each failed test ends with its remark, so the remaining rows of
// the file are still handled.
void CTransportDocsSAFTBrowser::CheckDocumentInfo(const std::string& text, const std::string& code)
{
    // Numbers outside these lengths are passed over without a remark. The lower limit also keeps
    // the fixed positions in SplitNumber within the text.
    if (text.size() < 7 || text.size() > 39)
        return;
    const ReportedNumber parts = SplitNumber(text);
    // The second test is needed because strchr also finds the zero that ends the string, so a zero
    // kind would pass the first.
    if (!std::strchr("GNRT", parts.kind) || !parts.kind) {
        Warning(strfmt(" %s: '%c'", Text("_sInvalid_Document_Type"), parts.kind));
        return;
    }
    if (parts.entity != 'c' && parts.entity != 's') {
        Warning(strfmt(" Invalid Entity Type: '%c'", parts.entity));
        return;
    }
    if (parts.series.empty() || parts.number.empty()) {
        Warning(std::string(Text("_sInvalid_Document_Series")) + ": " + text + " (" + parts.series + "/" +
                parts.number + ")");
        return;
    }
    // Must come before the database is fetched and the document is looked up, as both depend on
    // the side named in the number.
    SwitchLetter(parts.entity);
    CMyDB& db = *HeadTable().GetDatabase();
    // The kind is one of four known letters by now, while series and number come from the file and
    // are escaped. The number goes through DocNumberText before it is compared.
    const std::string where = std::string("dhd_s_tmp='0' AND dhd_dty='") + parts.kind + "' AND dhd_ser='" +
                              db.EscapeSQLString(parts.series) + "' AND dhd_sqno='" +
                              db.EscapeSQLString(DocNumberText(parts.number.c_str())) + "'";
    if (!HeadTable().RowLoad(where.c_str())) {
        Warning(std::string(Text("_sItem_not_found")) + ": " + Text("_sDocument"));
        return;
    }
    const long document = HeadTable().GetInt("rfi");
    const bool voided = HeadTable().GetStr("dhd_s_stt")[0] == 'n';
    // Without a signature row there is nowhere to keep the code; the remark depends on whether the
    // document was voided.
    if (!m_signatures.RowLoad(strfmt("dsg_dhd=%ld", document))) {
        if (voided)
            Warning(std::string(Text("_sDocument_voided")) + ": " + HeadTable().GetDocID());
        else
            Warning(std::string(Text("_sItem_not_found")) + ": " + Text("_sDigital_Signature"));
        return;
    }
    const std::string stored = m_signatures.GetStr("dsg_idcode");
    if (!stored.empty()) {
        // A code once given stays: a different one in a later file is only reported.
        cgiData(Text("_sAlready_processed"));
        cgiouts("&nbsp;");
        // Loading the same file twice therefore shows only the note that the document was already
        // processed; the stored code appears beside it when the two differ.
        if (stored != code)
            Warning(stored);
        return;
    }
    // A remark only: the code is still stored for a voided document.
    if (voided) {
        cgiData(Text("_sDocument_voided"));
        cgiouts("&nbsp;");
    }
    m_signatures.RowModify();
    m_signatures.Set("dsg_idcode", code.c_str());
    if (m_signatures.RowSave()) {
        // Logged after a successful save, with the number and the code as the file gave them.
        LogAction(201, Text("_sValidate_Transport_Documents"), HeadTable().TableName(), document, text.c_str(), code.c_str());
    } else {
        Warning(Text("_sError_updating_table"));
        TrackError(errProgram, "%s", Text("_sError_updating_table"));
    }
}

// Draws the report of the response file, one row per document followed by the file's own errors.
// True means that at least one of these two sections was there, not that every document was
// accepted.
bool CTransportDocsSAFTBrowser::CheckSAFTXMLTransportDocs(const char* path)
{
    std::error_code error;
    // With the error argument a path that cannot be examined counts as no file, instead of
    // throwing.
    if (!path || !*path || !std::filesystem::is_regular_file(path, error))
        return false;
    CMyXMLCursor result;
    if (!result.Open(path, "FileProcResult")) {
        TrackError(errInvalidInput, "%s", Text("_sOpen_FileProcResult_Failed"));
        return false;
    }
    // The cursors for documents and errors are opened on this fetched element, so it stays open
    // until both have finished.
    if (!result.Fetch()) {
        TrackError(errInvalidInput, "%s", Text("_sFetch_FileProcResult_Failed"));
        return false;
    }
    bool found = false;
    m_Listing.ListingBegin();
    cgiout("<table class=\"iLst\" width=\"100%%\"><tr class='ttl1'>");
    for (const char* title : {"_sDocument", "_sIdentification_Code", "_sNotes"})
        Cell(Text(title), " align=\"center\"");
    cgiouts("</tr>");
    CMyXMLCursor documents;
    if (documents.Open(result, "DocumentInfo")) {
        found = true;
        while (documents.Fetch()) {
            std::string text;
            // New for each document, so an element missing from one cannot show the value of the
            // one before.
            COptions fields;
            documents.GetData(text, fields);
            const std::string number = fields.LookupKey("DocumentNumber");
            const std::string code = fields.LookupKey("ATDocCodeID");
            cgiouts("<tr>");
            Cell(number);
            Cell(code);
            // The cell is opened here and closed after the check, so that all remarks of
            // CheckDocumentInfo land in the notes column.
            cgiouts("<td>");
            CheckDocumentInfo(number, code);
            cgiouts("</td></tr>");
        }
        documents.Close();
    }
    CMyXMLCursor errors;
    // Read independently of the documents, so a file that reports only errors still gets its
    // report.
    if (errors.Open(result, "Error")) {
        found = true;
        cgiouts("<tr class='ttl1'>");
        Cell(Text("_sError_and_warning_messages"), " colspan=\"3\"");
        cgiouts("</tr>");
        while (errors.Fetch()) {
            std::string text;
            COptions fields;
            errors.GetData(text, fields);
            cgiouts("<tr>");
            // The errors belong to the file and not to one document, so line number and message
            // share a cell across all three columns.
            Cell(std::string("XML ") + Text("_sLine") + " " + Text("_sNumber") + " " + fields.LookupKey("LineNumber") +
                     ": " + fields.LookupKey("ErrorMessage"),
                 " colspan=\"3\"");
            cgiouts("</tr>");
        }
        errors.Close();
    }
    cgiouts("</table>");
    m_Listing.ListingEnd(0x7FFFFFFF, false);
    result.Close();
    return found;
}
