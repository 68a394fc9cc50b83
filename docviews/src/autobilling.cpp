// Automatic billing: the list of pending delivery memos and bills of works, its row protocol and the
// grouped variant's building of one invoice per customer.

#include "autobilling.h"

#include "doctoolbar.h"

#include "querylink.h"

#include "currencies.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// RowStart flips this after each row, and ListRow clears it at lrHeader, so the colours of a new
// list start from the same one.
bool g_secondRow = false;   // alternating row colours of the current list

void RowStart()
{
    cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(g_secondRow));
    g_secondRow = !g_secondRow;
}

// The text goes through cgiData, but attributes is written into the tag as it stands, so pass only
// markup made in the code.
void TextCell(const std::string& text, const char* attributes = "")
{
    cgiout("<td class=\"LstDat\"%s>", attributes);
    cgiData(text.c_str());
    cgiouts("</td>");
}

}  // namespace

// ---- The list ------------------------------------------------------------------------------------------------

CAutoBillingBrowser::CAutoBillingBrowser()
{
    m_selSeries = ser_stru{};
    m_docRec = dhd_stru{};
    m_entRec = ent_stru{};
    m_kitRec = kit_stru{};
    m_validStt[0] = '\0';
    const std::string posted = GetCGIValue("auto_serrfi");
    // A posted series is checked before ExportIfSet stores it, so a refused number never becomes
    // the profile's target series.
    if (!posted.empty()) {
        if (AutoBillingSeriesAllowed(std::strtoul(posted.c_str(), nullptr, 10))) {
            ExportIfSet(UserProfile, "auto_serrfi");
        } else {
            m_bSeriesRefused = true;
            TrackError(errInvalidInput, "%s: %s", Text("_sInvalid_Document_Series"), posted.c_str());
        }
    }
    // Billing needs Save, a target series the user may bill in and the page's pending action number.
    m_bProcess = ButtonClicked("_aSave") && !m_bSeriesRefused;
    // The post may carry no series, in which case the one kept in the profile is used. It is
    // checked again because BeginTargetDocument bills into whatever the profile holds; 0 is
    // refused as well.
    if (m_bProcess && !AutoBillingSeriesAllowed(UserProfile.GetN("auto_serrfi"))) {
        m_bSeriesRefused = true;
        m_bProcess = false;
        TrackError(errInvalidInput, "%s: %lu", Text("_sInvalid_Document_Series"), UserProfile.GetN("auto_serrfi"));
    }
    // Without a pending action the request only shows the list. ListItems marks the action as done
    // after a run, so sending the same page again does not bill the documents twice.
    if (m_bProcess && !Session.IsActionPending())
        m_bProcess = false;
}

CAutoBillingBrowser::~CAutoBillingBrowser() = default;

void CAutoBillingBrowser::DataCell(unsigned span, bool right, const char* column, const char* text)
{
    // The link is left out on paper and in a billing run, where DocAutoProcess clears m_rowLink.
    // The title counts from 1 although m_nLastListed counts from 0.
    const bool linked = !CAppStatus::IsPrinting() && !m_rowLink.empty();
    DrawDataCell(span, right, column, text,
                 linked ? "<a class=\"Subtil\" " + m_rowLink + " title=\"" + std::to_string(m_nLastListed + 1) + "\">" : "");
}

bool CAutoBillingBrowser::ListItems(const char* source, int line)
{
    if (!m_bProcess) {
        JavaBegin();
        // The script walks docauto_0 up to max_auto minus one, so it depends on the box names and
        // on the hidden max_auto that ListRow writes. Each click turns bSet round and gives its
        // value to all the boxes.
        cgiouts("var bSet=false; function SelectAll() { bSet= !bSet; var nmax= document.getElementById('max_auto').value; "
                "for (var nn= 0;nn<nmax; nn++) document.getElementById('docauto_'+nn).checked= bSet; return false; }");
        JavaEnd();
    }
    const bool listed = CKELMBrowser::ListItems(source, line);
    if (m_bProcess)
        Session.SetActionDone();
    return listed;
}

bool CAutoBillingBrowser::CursorOpen()
{
    if (!SetStatsQueryFromEntry()) {
        TrackError(errProgram, "%s: %s", Text("_sUnknown_report"), "app_docauto");
        return false;
    }
    SetListTitle(Text("_sAutomatic_Billing"));
    SetListAll(true);
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    std::strcpy(m_validStt, "*");
    m_dtFrom = CMyDateTime(0u);
    m_dtTo = CMyDateTime(0u);
    m_dtFrom.SetFormated(Session.Get("sttqry.dt1"));
    m_dtTo.SetFormated(Session.Get("sttqry.dt2"));
    std::string condition = strfmt("(dhd_dty='%c' OR dhd_dty='%c' OR dhd_dty='%c')", 'T', 'B', 'Q');
    SQLFilterDates(condition, "dhd_dt", m_dtFrom, m_dtTo, false);
    // CursorFetch compares the first status character of each row with this set of letters, since
    // the condition above filters only by kind and date.
    std::snprintf(m_validStt, sizeof m_validStt, "%s", Session.Get("sttqry.validstt"));
    m_bStatsQuery = true;
    HeadTable().SetWhereClause(condition.c_str());
    const long billing = static_cast<long>(Session.GetN("billing"));
    // The grouped run starts a new invoice whenever the customer differs from that of the last
    // ticked row, so a customer's rows must be adjacent. With billing 10 or 20 the rows go by date
    // instead.
    HeadTable().SetOrderBy(billing == 10 || billing == 20 ? "dhd_dt,rfi" : "dhd_ent_id,dhd_dt,rfi");
    HeadTable().SetSearchLimit(0);
    // The page shows each row's customer by its code and name: those of every row (the list has no
    // pages) are read in one statement before the rows. A billing run makes documents of whole
    // customer records, which each reads.
    if (!m_bProcess)
        ReadRowEntities(*HeadTable().GetDatabase(), PageQuery("dhd_ent", 0));
    return HeadTable().RSOpen();
}

bool CAutoBillingBrowser::CursorFetch(bool)
{
    // Rows with a nonzero dhd_s_tmp, with a status outside m_validStt or of kind Q are passed over
    // until one qualifies; false means that the cursor is exhausted.
    while (HeadTable().RSFetch()) {
        if (std::atoi(HeadTable().GetStr("dhd_s_tmp")) != 0)
            continue;
        HeadTable().GetData(m_docRec);
        // An empty set or a leading '*' accepts all statuses. An empty status is looked up as
        // character 1, because strchr would find a zero character at the end of the set and let
        // the row through.
        if (m_validStt[0] && m_validStt[0] != '*' &&
            !std::strchr(m_validStt, m_docRec.dhd_s_stt[0] ? m_docRec.dhd_s_stt[0] : 1))
            continue;
        if (m_docRec.dhd_dty[0] == 'Q')
            continue;
        return true;
    }
    return false;
}

void ConvertListAmounts(dhd_stru& record, CDocHead& head)
{
    // Each amount is converted into a copy, so MoneyConvert still reads the original value while
    // it writes the result. The document's own date is passed along with its currency.
    for (CDecimal* amount : {&record.dhd_tot, &record.dhd_liq}) {
        CDecimal converted = *amount;
        MoneyConvert(&converted, record.dhd_cur, *amount, "", record.dhd_dt, nullptr);
        *amount = converted;
    }
    if (record.dhd_s_stt[0] == 'n')
        return;
    const bool credit = record.dhd_s_stt[1] == '1';
    // The sign is turned when both tests agree. With '1' as second status character and 'c' as
    // second type character, 100 becomes -100; with '1' and 's' it stays 100; with '0' and 's'
    // both tests are false, so it is turned too. The first type character is tested so that an
    // empty code is not read further.
    const bool customerCode = record.dhd_typcod[0] && record.dhd_typcod[1] == 'c';
    if (credit == customerCode) {
        record.dhd_tot = -record.dhd_tot;
        record.dhd_liq = -record.dhd_liq;
        head.SetData(record);
    }
}

std::string CAutoBillingBrowser::EntityCaption() const
{
    const std::string name = HeadWords(m_entRec.ent_name, 20);
    return strfmt("%s - %s", m_entRec.ent_id, name.c_str());
}

void CAutoBillingBrowser::LoadRowEntity()
{
    // The plain list takes the customer from those CursorOpen read in one go. A billing run always
    // loads the whole record, because DocStart and BeginTargetDocument read EntityTable and not
    // just m_entRec.
    if (!m_bProcess && m_docRec.dhd_ent != 0 && EntityOfRows(m_docRec.dhd_ent))
        return;
    // Cleared first, so that a row without a customer, or one whose customer cannot be loaded,
    // does not show the previous row's.
    m_entRec = ent_stru{};
    if (m_docRec.dhd_ent != 0 && EntityTable().RowLoad(static_cast<unsigned long>(m_docRec.dhd_ent)))
        EntityTable().GetData(m_entRec);
}

// A row counts as ticked when its box was posted and the hidden record number of its position names
// this very document.
bool CAutoBillingBrowser::RowTicked(const char* fieldName) const
{
    if (!PresentInCGI(fieldName))
        return false;
    const std::string hidden = strfmt("doc_%u", m_nLastListed);
    // If docauto_3 was ticked for record 512 and position 3 now holds record 498, the numbers
    // differ and the row is not billed. Record number 0 never counts as ticked.
    return GetCGILong(hidden.c_str()) == static_cast<long>(m_docRec.rfi) && m_docRec.rfi != 0;
}

unsigned CAutoBillingBrowser::ListRow(unsigned code)
{
    if (code == lrHeader) {
        g_secondRow = false;
        return 0;
    }
    const bool printing = CAppStatus::IsPrinting();
    if (code == lrTitle) {
        if (m_bProcess) {
            // The session value goes from 1 to 2 or from 10 to 20 when a run starts, and
            // DrawCommands then offers Back and printing in place of Save. Testing for 1 and 10
            // keeps it from being doubled again.
            const long billing = static_cast<long>(Session.GetN("billing"));
            if (billing == 1 || billing == 10)
                Session.SetN("billing", billing * 2);
        } else {
            CAutoBillingForm form;
            form.ProcessHtmlForm(false);
        }
        if (printing)
            cgiouts("<font face=\"Helvetica\" size=\"1\">");
        cgiouts("<table class=\"iLst\" id=\"docauto\" width=\"100%\"><tr><td class=\"LstTtl\" colspan=\"7\">");
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr><tr>");
        TitleCell(1, false, "dhd_ent_id", nullptr);
        if (m_bProcess) {
            cgiouts("<td class=\"LstTtl\" align=\"center\"></td>");
        } else {
            cgiouts("<td class=\"LstTtl\" align=\"center\">");
            LinkBegin("iLnk", "#\" onclick=\"javascript: return SelectAll(this)", Text("_sSelect_All"));
            cgiData(Text("_aAll"));
            LinkEnd();
            cgiouts("</td>");
        }
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, "dhd_dt", nullptr);
        TitleCell(1, false, "dhd_ref", nullptr);
        TitleCell(1, false, nullptr, Text("_sAmount"));
        TitleCell(1, false, nullptr, Text("_sTotal"));
        cgiouts("</tr>");
        return 0;
    }
    if (code == lrData || code == lrSkipped) {
        ConvertListAmounts(m_docRec, HeadTable());
        if (code == lrSkipped)
            return 0;
        const std::string name = strfmt("docauto_%u", m_nLastListed);
        const long billing = GetCGILong("billing");
        // With 1 or 10 in the request, the boxes start ticked for documents whose total is not
        // zero: 250 gives "1" and 0 gives "0". Otherwise a box keeps the state it was posted with,
        // for example after the form was sent again to change an option.
        const char* value = (billing == 1 || billing == 10) ? (m_docRec.dhd_tot != CDecimal(0) ? "1" : "0")
                                                             : (PresentInCGI(name.c_str()) ? "1" : "0");
        DocAutoProcess(name.c_str(), value, RowTicked(name.c_str()));
        return 1;
    }
    if (code == lrEnd) {
        // This comes before the table is closed because it finishes the last invoice, which no
        // later change of customer would do.
        DocAutoProcessFinish();
        cgiouts("</table>");
        if (printing)
            cgiouts("</font>");
        cgiHiddenInput("max_auto", static_cast<long>(m_State.GetRowMax()));
        // The period of the figure travels with the post, so the billing run lists the same rows.
        cgiHiddenInput("dt1", Session.Get("sttqry.dt1"));
        cgiHiddenInput("dt2", Session.Get("sttqry.dt2"));
    }
    return 0;
}

void CAutoBillingBrowser::DocAutoProcess(const char* fieldName, const char* value, bool ticked)
{
    // Worked out before m_lastEnt is overwritten below; afterwards the two would always be equal.
    const bool changed = static_cast<unsigned long>(m_docRec.dhd_ent) != m_lastEnt;
    if (!m_bProcess) {
        m_lastEnt = static_cast<unsigned long>(m_docRec.dhd_ent);
        m_rowLink = strfmt("href=\"%s\"", BuildQueryLine("DDet:stt=%d&amp;DDet:rfi=%ld", 110, static_cast<long>(m_docRec.rfi)));
        RowStart();
        std::string first;
        // The customer is written only on the first of its adjacent rows; the others get an empty
        // cell.
        if (changed) {
            LoadRowEntity();
            first = EntityCaption();
        }
        DataCell(1, false, nullptr, first.c_str());
        cgiouts("<td class=\"LstDat\" align=\"center\">");
        cgiInput(ftCheckBox, nullptr, fieldName, fieldName, true, 0, 0, 0, value, "", nullptr);
        // The record number travels beside the box under the same position, and RowTicked compares
        // the two when the page is posted.
        const std::string hidden = strfmt("doc_%u", m_nLastListed);
        cgiHiddenInput(hidden.c_str(), static_cast<long>(m_docRec.rfi));
        cgiouts("</td>");
        SourceCells();
        return;
    }
    // Unticked rows leave before m_lastEnt changes, so a customer's invoice starts at its first
    // ticked row. With rows A unticked, A ticked, A ticked, B ticked, the second row starts an
    // invoice, the third joins it and the fourth starts one for B.
    if (!ticked)
        return;
    m_lastEnt = static_cast<unsigned long>(m_docRec.dhd_ent);
    m_rowLink.clear();
    RowStart();
    if (changed) {
        // The customer has to be loaded before DocStart, which takes currency, entity and address
        // from it. DocStart also finishes the previous customer's invoice before it begins the new
        // one.
        LoadRowEntity();
        m_bDocStarted = DocStart();
        TextCell(m_bDocStarted ? NewDocumentNumber() : m_errText);
        TextCell(EntityCaption());
    } else {
        cgiouts("<td class=\"LstDat\" colspan=\"2\"></td>");
    }
    DocAddRow();
    SourceCells();
}

void CAutoBillingBrowser::DocAutoProcessFinish()
{
    // m_doc is empty when no row was ticked, and then there is nothing to finish.
    if (m_bProcess && m_doc && !DocFinish())
        TrackError(errInvalidInput, "%s", m_errText.c_str());
}

// The source document's cells, closing the row: series and number, date, reference, net and total.
void CAutoBillingBrowser::SourceCells()
{
    const std::string number = std::string(m_docRec.dhd_ser) + " " + m_docRec.dhd_sqno;
    DataCell(1, false, nullptr, number.c_str());
    DataCell(1, false, "dhd_dt", nullptr);
    DataCell(1, false, "dhd_ref", nullptr);
    DataCell(1, true, "dhd_liq", nullptr);
    DataCell(1, true, "dhd_tot", nullptr);
    cgiouts("</tr>");
}

std::string CAutoBillingBrowser::NewDocumentNumber()
{
    // Reads the open document, so it may be called only between a successful DocStart and
    // DocFinish, which releases m_doc.
    CDocHeadForm& head = m_doc->HeadTable();
    return strfmt("%s %s", head.GetStr("dhd_ser"), head.GetStr("dhd_sqno"));
}

// ---- The steps of a new document -----------------------------------------------------------------------------

bool CAutoBillingBrowser::BeginTargetDocument(const char* memoryKey)
{
    m_doc.reset(new (std::nothrow) CPrintableDocument(Frame.GetEntType(), nullptr));
    if (!m_doc) {
        // The text for a failed allocation is used only when no earlier message is waiting in
        // m_errText.
        if (m_errText.empty())
            m_errText = Text(memoryKey);
        return false;
    }
    if (!m_doc->ImportBegin(nullptr, UserProfile.GetN("auto_serrfi"))) {
        m_errText += std::string(" ") + Text("_eFailed_to_create_document");
        return false;
    }
    CDocHeadForm& head = m_doc->HeadTable();
    std::string status = head.GetStr("dhd_s_stt");
    // The status is brought to six characters before the sixth is set, as a shorter one has no
    // such position: "n1" becomes "n10000" and then "n10004".
    status.resize(6, '0');
    status[5] = '4';
    head.Set("dhd_s_stt", status.c_str());
    // The invoice takes the customer's currency, so EntityTable must already hold this customer.
    head.Set("dhd_cur", EntityTable().GetStr("ent_cur"));
    return true;
}

void CAutoBillingBrowser::LoadBusinessAddress()
{
    m_doc->BillAddrTable().RowLoad(strfmt("adr_ent=%ld AND adr_type='B1'", static_cast<long>(m_entRec.rfi)));
}

void CAutoBillingBrowser::CarryShippingBit()
{
    // The fifth status character is a digit used as a set of bits, and only the bit worth 2 is
    // carried over. A source of '3' turns a target of '1' into '3', while a source of '5' lacks
    // the bit and changes nothing. The bit is never cleared, so one source document that has it is
    // enough for a grouped invoice.
    const char source = m_docRec.dhd_s_stt[4];
    if (source < '0' || source > '9' || ((source - '0') & 2) == 0)
        return;
    CDocHeadForm& head = m_doc->HeadTable();
    std::string status = head.GetStr("dhd_s_stt");
    status.resize(6, '0');
    const int digit = status[4] >= '0' && status[4] <= '9' ? status[4] - '0' : 0;
    status[4] = static_cast<char>('0' + (digit | 2));
    head.Set("dhd_s_stt", status.c_str());
}

bool CAutoBillingBrowser::DocStart()
{
    // The previous customer's invoice is closed first, since BeginTargetDocument replaces m_doc. A
    // failure there is reported but does not stop the new invoice.
    if (m_doc && !DocFinish())
        TrackError(errInvalidInput, "%s", m_errText.c_str());
    if (!BeginTargetDocument("_eInvalid_state"))
        return false;
    if (!m_doc->ImportAddEntity(true, EntityTable(), m_errText)) {
        m_errText += std::string(" ") + Text("_eFailed_processing_entity");
        return false;
    }
    m_doc->SetDocEntity(m_entRec.rfi);
    m_doc->SetDateEff();
    LoadBusinessAddress();
    return true;
}

bool CAutoBillingBrowser::DocAddRow()
{
    if (!m_doc) {
        m_errText += std::string(" ") + Text("_eInvalid_state");
        return false;
    }
    if (!m_doc->ImportAddRowItem(false, m_docRec.rfi, 'D', m_docRec, m_errText)) {
        m_errText += std::string(" ") + Text("_eFailed_processing_item");
        return false;
    }
    CDocHeadForm& head = m_doc->HeadTable();
    // Over several sources the shipping date ends as the latest: documents of the 3rd, 7th and
    // 5th, added to an invoice without a date, leave the 7th.
    const CMyDateTime shipping = head.GetDateTime("dhd_shp_dt");
    if (shipping.IsEmpty() || shipping < m_docRec.dhd_dt)
        head.Set("dhd_shp_dt", m_docRec.dhd_dt);
    CarryShippingBit();
    return true;
}

bool CAutoBillingBrowser::DocFinish()
{
    if (!m_doc)
        return false;
    const bool finished = m_doc->ImportFinish(true, true, m_errText);
    if (!finished)
        m_errText += std::string(" ") + Text("_eInvalid_state");
    // Released after a failure too, so neither the next DocStart nor DocAutoProcessFinish tries to
    // finish the same document again.
    m_doc.reset();
    return finished;
}

void CAutoBillingBrowser::DrawCommands(modeType mode)
{
    if (ShowRecent() || (mode != modeChoose && mode != modeSearch && mode != modeReport))
        return;
    CPrintableDocument document(Frame.GetEntType(), nullptr);
    CDocToolbar toolbar(m_selSeries, document);
    // The values 2 and 20 are set by ListRow when a run starts. Before that the toolbar carries
    // _aSave, the button whose click the constructor tests for.
    const long billing = static_cast<long>(Session.GetN("billing"));
    if (billing == 2 || billing == 20) {
        toolbar.AddMenuItem("_aBack", BuildQueryLine("home=1&billing=0"), "back.png");
        toolbar.AddSpacer();
        toolbar.AddPrintControl();
        toolbar.AddPrintOptions();
    } else {
        toolbar.AddMenuItem("_aCancel", BuildQueryLine("home=1&billing=0"), "cancel.png");
        toolbar.AddControl("_aSave", "save.png");
    }
    toolbar.RenderToolbar();
}

// ---- The one-per-document variant ----------------------------------------------------------------------------

CAutoBillingBrowserDiscret::CAutoBillingBrowserDiscret() = default;

void CAutoBillingBrowserDiscret::DocAutoProcess(const char* fieldName, const char* value, bool ticked)
{
    m_lastEnt = static_cast<unsigned long>(m_docRec.dhd_ent);
    if (!m_bProcess) {
        m_lastEnt = 0;   // every row shows its customer
        CAutoBillingBrowser::DocAutoProcess(fieldName, value, ticked);
        return;
    }
    if (!ticked)
        return;
    // Loaded for each ticked row, even when the customer repeats, because DocStart relies on both
    // m_entRec and EntityTable.
    LoadRowEntity();
    m_rowLink.clear();
    std::string result;
    m_bDocStarted = DocStart();
    if (m_bDocStarted) {
        // The number is taken before DocFinish, which releases the document it is read from. If
        // finishing fails, the cell shows the error text instead of this number.
        result = NewDocumentNumber();
        m_bDocStarted = DocFinish();
    }
    if (!m_bDocStarted)
        result = m_errText;
    RowStart();
    TextCell(result);
    TextCell(EntityCaption());
    SourceCells();
}

// Each invoice was already finished in its own row, so nothing is left open at the end of the
// list.
void CAutoBillingBrowserDiscret::DocAutoProcessFinish() {}

bool CAutoBillingBrowserDiscret::DocStart()
{
    // Dropped without finishing: a document still held here comes from a start that failed.
    m_doc.reset();
    if (!BeginTargetDocument("_eMemory"))
        return false;
    CDocHeadForm& head = m_doc->HeadTable();
    // The steps run in this order and stop at the first that fails: copy the source, put the copy
    // into the target series, then add the customer.
    if (!m_doc->NewDocFromDoc(m_docRec.rfi, true, CKelmDoc::copyLinked, true) ||
        !m_doc->SetDocStatusAndSeries(0, static_cast<unsigned long>(m_doc->SeriesTable().GetCurrentRFI()), -1, nullptr) ||
        !m_doc->ImportAddEntity(true, EntityTable(), m_errText)) {
        m_errText += std::string(" ") + Text("_eFailed_processing_entity");
        return false;
    }
    // Set after the copy, so that the new invoice carries its own date rather than the source's.
    head.Set("dhd_dt", CMyDateTime());
    m_doc->SetDocEntity(m_entRec.rfi);
    m_doc->SetDateEff();
    LoadBusinessAddress();
    head.Set("dhd_org", static_cast<unsigned long>(m_docRec.rfi));
    const CMyDateTime today = head.GetDateTime("dhd_dt");
    // The effective date is kept unless it lies before the invoice date. For an invoice of the
    // 10th, a source value of the 1st becomes the 10th and one of the 20th stays.
    head.Set("dhd_dt_ef", m_docRec.dhd_dt_ef < today ? today : m_docRec.dhd_dt_ef);
    CarryShippingBit();
    return true;
}

bool CAutoBillingBrowserDiscret::DocAddRow() { return CAutoBillingBrowser::DocAddRow(); }

bool CAutoBillingBrowserDiscret::DocFinish() { return CAutoBillingBrowser::DocFinish(); }
