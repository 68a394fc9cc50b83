// The courier picking lists: the documents waiting for one account (or the documents of one batch),
// their customer, address and contact, the ticked rows turned into shipment rows, each with its
// document's shipping date in one transaction.

#include "shipping.h"

#include "autobilling.h"

#include "company.h"
#include "numfmt.h"
#include "querylink.h"
#include "toolbar.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The documents that leave with a courier: delivery memos, invoices not held back for a later
// delivery, simplified invoices, quotes, replacements and rejected returns, not yet shipped.
constexpr const char* kWaitingCondition =
    "(dhd_dty='T' OR (dhd_dty='I' AND dhd_f_2<>'1') OR dhd_dty='S' OR (dhd_dty='Q') OR dhd_dty='H' OR "
    "(dhd_dty='A' AND dhd_f_go='9')) AND (dhd_shp_dt=0 OR dhd_shp_dt IS NULL) AND dhd_courier=%lu";

void Cell(const char* text, bool right = false)
{
    cgiout("<td class=\"LstDat\"%s>", right ? " align=\"right\"" : "");
    cgiData(text);
    cgiouts("</td>");
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------------------

CShippingBrowserCHRONO::CShippingBrowserCHRONO()
    : CShippingBrowserCHRONO(courierChrono, std::make_unique<CShippingCHRONO>())
{
}

// Shared by all the couriers; the derived classes differ here only in the courier value and the
// shipment table they pass in. m_bPosted is false after the new picking list button, so that list
// starts with default ticks instead of the posted ones.
CShippingBrowserCHRONO::CShippingBrowserCHRONO(CourierEnum courier, std::unique_ptr<CShippingParcels> shipments)
    : m_shipAddress(nullptr, etCustomer),
      m_contacts(nullptr, etCustomer),
      m_shipments(std::move(shipments)),
      m_courier(courier),
      m_bPosted(FormDataSubmited() && !ButtonClicked("_aNew_Picking_List"))
{
    m_shipAddress.SetDatabase(m_dbAddress);
    m_contacts.SetDatabase(m_dbContacts);
    // ShipOne opens its transaction on this same connection, which is what puts the saved shipment
    // row inside it.
    m_shipments->SetDatabase(m_dbShipments);
}

CShippingBrowserCHRONO::~CShippingBrowserCHRONO() = default;

CShippingBrowserCTT::CShippingBrowserCTT() : CShippingBrowserCHRONO(courierCTT, std::make_unique<CShippingCTT>()) {}

CShippingBrowserDHL::CShippingBrowserDHL() : CShippingBrowserCHRONO(courierDHL, std::make_unique<CShippingDHL>()) {}

// Gives a null pointer for a number that is none of the three couriers, so the caller has to test
// the result.
std::unique_ptr<CShippingBrowserCHRONO> MakePickingList(unsigned long courierNumber)
{
    switch (courierNumber) {
    case courierChrono:
        return std::make_unique<CShippingBrowserCHRONO>();
    case courierCTT:
        return std::make_unique<CShippingBrowserCTT>();
    case courierDHL:
        return std::make_unique<CShippingBrowserDHL>();
    default:
        return nullptr;
    }
}

// ---- Configurations -------------------------------------------------------------------------------------

bool CShippingBrowserCHRONO::LoadConfig(unsigned long account, ShipmentConfig& config)
{
    // Account 0 means none is set and is refused without a query. On failure config is left as the
    // caller passed it; on success only the fields this courier has are filled.
    CShippingConfigCHRONO table;
    if (!account || !table.RowLoad(account))
        return false;
    config.acc = table.GetStr("cfg1_acc");
    config.srv = table.GetStr("cfg1_srv");
    return true;
}

bool CShippingBrowserCTT::LoadConfig(unsigned long account, ShipmentConfig& config)
{
    CShippingConfigCTT table;
    if (!account || !table.RowLoad(account))
        return false;
    config.acc = table.GetStr("cfg1_acc");
    config.srv = table.GetStr("cfg1_srv");
    config.ret = table.GetStr("cfg1_ret");
    config.attach = table.GetStr("cfg1_attach");
    config.satok = table.GetStr("cfg1_satok");
    config.signed_ = table.GetStr("cfg1_signed");
    config.collect = table.GetStr("cfg1_collect");
    return true;
}

bool CShippingBrowserDHL::LoadConfig(unsigned long account, ShipmentConfig& config)
{
    CShippingConfigDHL table;
    if (!account || !table.RowLoad(account))
        return false;
    config.acc = table.GetStr("cfg1_acc");
    config.pcode = table.GetStr("cfg1_pcode");
    return true;
}

std::string CShippingBrowserCHRONO::MissingConfigText() const
{
    return strfmt("%s: Admin | Chronopost (%lu)", Text("_sPlease"), m_courierCfg);
}

std::string CShippingBrowserCTT::MissingConfigText() const { return strfmt("%s: Admin | CTT", Text("_sPlease")); }

std::string CShippingBrowserDHL::MissingConfigText() const { return strfmt("%s: Admin | DHL", Text("_sPlease")); }

// ---- Cursor -----------------------------------------------------------------------------------------------

bool CShippingBrowserCHRONO::CursorOpen()
{
    // Read again at each opening, so the list follows the profile's current account even if
    // m_courierCfg was set earlier.
    m_courierCfg = UserProfile.GetN("shpmod");
    SetListTitle(m_courier == courierChrono ? Text("_sChronopost") : m_courier == courierCTT ? "CTT" : Text("_sDHL"));
    SetListAll(true);
    // A finished batch is listed from its shipment rows, because its documents now carry a
    // shipping date and no longer meet kWaitingCondition.
    if (m_bView) {
        const std::string batch = m_dbBatch.EscapeSQLString(Session.Get("shp1_id"));
        return m_dbBatch.Open("SELECT shp1_dhd FROM %s WHERE shp1_cfg=%lu AND shp1_id='%s' ORDER BY rfi",
                              ShipmentTable(), AccountOfConfig(m_courierCfg), batch.c_str());
    }
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    HeadTable().SetWhereClause(strfmt(kWaitingCondition, m_courierCfg));
    // Only Chronopost sorts by shipping address within the customer, which brings together the
    // documents going to one place.
    HeadTable().SetOrderBy(m_courier == courierChrono ? "dhd_ent_id, dhd_shp_a, dhd_dt,dhd_pri,dhd_ser,dhd_sqno"
                                                 : "dhd_ent_id,dhd_dt,dhd_pri,dhd_ser,dhd_sqno");
    HeadTable().SetSearchLimit(0);
    return HeadTable().RSOpen();
}

// Moves to the next row that can be listed and loads everything ListRow and RowSource read:
// document, customer, address and contact. Returns false when the rows run out.
bool CShippingBrowserCHRONO::CursorFetch(bool)
{
    bool found = false;
    if (m_bView) {
        // Batch rows with no document number, or whose document no longer loads, are passed over
        // without ending the list.
        while (!found && m_dbBatch.Fetch()) {
            const unsigned long document = std::strtoul(m_dbBatch.GetColValue(1), nullptr, 10);
            found = document && HeadTable().RowLoad(document);
        }
    } else {
        // These two tests are not in the SQL condition, so rows the query returns can still be
        // dropped here: those with a nonzero dhd_s_tmp and those whose status starts with 'n'.
        while (!found && HeadTable().RSFetch())
            found = std::atoi(HeadTable().GetStr("dhd_s_tmp")) == 0 && HeadTable().GetStr("dhd_s_stt")[0] != 'n';
        m_shipAddress.RowClear();
    }
    if (!found)
        return false;
    HeadTable().GetData(m_docRec);
    // The parties come first, since LoadContact takes the customer number and the fallback phone
    // from m_entRec.
    LoadRowParties();
    LoadContact();
    return true;
}

void CShippingBrowserCHRONO::CursorClose()
{
    if (m_bView)
        m_dbBatch.Close();
    else
        HeadTable().RSClose();
}

// The customer of the row (its record, else the document's one-off data) and the address it ships
// to: the shipping address, else the billing address.
void CShippingBrowserCHRONO::LoadRowParties()
{
    // Blanked for each row, so a document without a customer does not show the previous row's.
    m_entRec = ent_stru{};
    const bool known = m_docRec.dhd_ent && EntityTable().RowLoad(static_cast<unsigned long>(m_docRec.dhd_ent));
    // One-off data supplies both customer and address, hence the return before the address lookup
    // below. It is used only when the customer record is not found, even if the document carries
    // both.
    if (!known && m_docRec.dhd_ent_data[0]) {
        m_shipAddress.RowClear();
        PutOneOffCustomer(CutOneOffCustomer(m_docRec.dhd_ent_data), EntityTable(), m_shipAddress);
        EntityTable().GetData(m_entRec);
        return;
    }
    if (known)
        EntityTable().GetData(m_entRec);
    // With dhd_shp_a 0 and dhd_bil_a 41, address 41 is loaded. The billing address stands in only
    // for a missing number: a shipping address that fails to load leaves the row without one.
    const long address = m_docRec.dhd_shp_a ? m_docRec.dhd_shp_a : m_docRec.dhd_bil_a;
    if (!address || !m_shipAddress.RowLoad(static_cast<unsigned long>(address)))
        m_shipAddress.RowClear();
}

// The document's contact, else the customer's first; without a phone of its own, the customer's.
void CShippingBrowserCHRONO::LoadContact()
{
    m_contacts.RowClear();
    bool loaded = false;
    // The customer's first contact is looked up only when the document names none. A named contact
    // that fails to load is not replaced by another.
    if (m_docRec.dhd_cnt)
        loaded = m_contacts.RowLoad(static_cast<unsigned long>(m_docRec.dhd_cnt));
    else if (m_entRec.rfi)
        loaded = m_contacts.RowLoad(strfmt("cnt_ent=%lu", static_cast<unsigned long>(m_entRec.rfi)));
    if (!loaded)
        m_contacts.RowClear();
    // Comes after the clearing above, so a row with no contact still gets the customer's phone.
    if (!*m_contacts.GetStr("cnt_phone"))
        m_contacts.Set("cnt_phone", m_entRec.ent_phone);
    // A number of 0 tells that no contact was loaded, even though the phone may be filled in from
    // the customer.
    m_contact.rfi = loaded ? static_cast<unsigned long>(m_contacts.GetInt("rfi")) : 0;
    m_contact.name = m_contacts.GetStr("cnt_name");
    m_contact.position = m_contacts.GetStr("cnt_pos");
    m_contact.phone = m_contacts.GetStr("cnt_phone");
    m_contact.email = m_contacts.GetStr("cnt_email");
}

// ---- Rows ---------------------------------------------------------------------------------------------------

unsigned CShippingBrowserCHRONO::ListRow(unsigned code)
{
    // Called once for each part of the list, told apart by code. It returns 1 for a drawn document
    // and 0 for everything else.
    const bool printing = CAppStatus::IsPrinting();
    if (code == lrHeader) {
        m_bSecondRow = false;
        return 0;
    }
    if (code == lrTitle) {
        if (printing)
            cgiouts("<font face=\"Helvetica\" size=\"1\">");
        cgiouts("<table class=\"iLst\" id=\"shipping\" width=\"100%\"><tr><td class=\"LstTtl\" colspan=\"8\">");
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr><tr><td class=\"LstTtl\" align=\"center\"></td>");
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, "dhd_dt", nullptr);
        TitleCell(1, false, "dhd_ent_id", nullptr);
        // The casts give the two tables a common type, which the braced list needs. The order must
        // match the address and contact cells of the data rows.
        for (CKelmTable* table : {static_cast<CKelmTable*>(&m_shipAddress), static_cast<CKelmTable*>(&m_contacts)}) {
            cgiouts("<td class=\"LstTtl\" align=\"center\">");
            table->DrawFieldLabel(table == &m_shipAddress ? "adr_1" : "cnt_name");
            cgiouts("</td>");
        }
        TitleCell(1, false, "dhd_unboard", nullptr);
        TitleCell(1, false, nullptr, Text("_sTo_Collect"));
        cgiouts("</tr>");
        return 0;
    }
    if (code == lrData || code == lrSkipped) {
        // Done before anything reads dhd_tot, so the zero test for the tick and the amount to
        // collect both see the record after conversion. Skipped rows go through it too, then stop
        // without output.
        ConvertListAmounts(m_docRec, HeadTable());
        if (code == lrSkipped)
            return 0;
        cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(m_bSecondRow));
        m_bSecondRow = !m_bSecondRow;
        cgiouts("<td class=\"LstDat\" align=\"center\">");
        // On paper and in a finished batch there is nothing to choose, so neither the box nor the
        // document number is written.
        if (printing || m_bView) {
            cgiouts("&nbsp;");
        } else {
            const std::string box = strfmt("shipping_%u", m_nLastListed);
            // Three cases, in order of precedence. With CHRONOPOST=1 in the request, a document
            // totalling 0 starts unticked and one totalling 25 ticked; after a post each box keeps
            // what was sent; otherwise every box starts ticked.
            const char* ticked = "1";
            if (GetCGILong("CHRONOPOST") == 1)
                ticked = m_docRec.dhd_tot.IsZero() ? "0" : "1";
            else if (m_bPosted)
                ticked = PresentInCGI(box.c_str()) ? "1" : "0";
            cgiInput(ftCheckBox, nullptr, box.c_str(), box.c_str(), true, 0, 0, 0, ticked, "", nullptr);
            // Written for unticked rows as well, because CollectTicked stops at the first number
            // it cannot find. Box and number share the same row index, which is how the post pairs
            // them.
            cgiHiddenInput(strfmt("doc_%u", m_nLastListed), static_cast<long>(m_docRec.rfi));
        }
        cgiouts("</td>");
        Cell(strfmt("%s %s", m_docRec.dhd_ser, m_docRec.dhd_sqno));
        DrawDataCell(1, false, "dhd_dt", nullptr, "");
        const std::string name = HeadWords(m_entRec.ent_name, 20);
        Cell(strfmt("%s - %s", m_entRec.ent_id, name.c_str()));
        Cell(m_shipAddress.GetStr("adr_1"));
        Cell(m_contacts.GetStr("cnt_name"));
        Cell(m_docRec.dhd_unboard, true);
        // The amount appears only if CheckCourierWords accepts the document; otherwise the cell
        // stays empty.
        Cell(CheckCourierWords(m_docRec) ? fmtnum_Money(0, 0, m_docRec.dhd_tot) : "", true);
        cgiouts("</tr>");
        return 1;
    }
    if (code == lrEnd) {
        cgiouts("</table>");
        if (printing)
            cgiouts("</font>");
        cgiHiddenInput("max_auto", static_cast<long>(m_State.GetRowMax()));
    }
    return 0;
}

bool CShippingBrowserCHRONO::NoRecordsMessage()
{
    TrackError(errInformation, "%s", Text("_sThere_are_no_matching_records"));
    return false;
}

void CShippingBrowserCHRONO::DrawCommands(modeType)
{
    cgiouts("<br /><br />");
    const char letter[2] = {static_cast<char>(Frame.GetEntType()), '\0'};
    CToolbar toolbar(letter);
    toolbar.DrawBack();
    // A batch on view has already been shipped, so it offers only the way back.
    if (!m_bView) {
        toolbar.AddControl("_aProcess_Shipping", "save.png");
        toolbar.DrawPrintControl();
    }
    toolbar.Draw();
}

// ---- Processing -----------------------------------------------------------------------------------------

// By record number, not position: a document added or shipped between display and post moves the
// positions, and nobody ticked what moved into them.
void CShippingBrowserCHRONO::CollectTicked()
{
    m_ticked.clear();
    // With doc_0=812 and no shipping_0, then doc_1=815 and shipping_1, only 815 is collected. The
    // walk ends at the first missing doc_ field, so the rows must be numbered from 0 without gaps.
    // A set also absorbs a document posted twice.
    for (unsigned row = 0; PresentInCGI(strfmt("doc_%u", row)); ++row) {
        const long document = GetCGILong(strfmt("doc_%u", row));
        if (document > 0 && PresentInCGI(strfmt("shipping_%u", row)))
            m_ticked.insert(static_cast<unsigned long>(document));
    }
}

// Gathers the current row into one value for ShipmentRow. It reads the members CursorFetch filled,
// so it must be called before the next fetch.
ShipmentSource CShippingBrowserCHRONO::RowSource(const ShipmentConfig& config, const std::string& batch) const
{
    ShipmentSource source;
    source.document = m_docRec;
    source.customer = m_entRec;
    const_cast<CEntityAddr&>(m_shipAddress).GetData(source.address);
    source.contact = m_contact;
    source.config = config;
    source.account = AccountOfConfig(m_courierCfg);
    source.batch = batch;
    // With no company record the country keeps the default of ShipmentSource.
    if (CSysCompany* company = GetCompany())
        source.companyCountry = company->GetStr("cmp_country");
    source.portuguese = std::strcmp(GetDocLangID(), "PT") == 0;
    return source;
}

// The document's shipment row and its shipping date, together or not at all.
bool CShippingBrowserCHRONO::ShipOne(const ShipmentSource& source)
{
    CMyDB& db = m_dbShipments;
    if (!db.BeginWork())
        return false;
    bool ok = m_shipments->RowAdd();
    // ShipmentRow supplies the column names and values for this courier, so this loop serves all
    // three. After the first column that fails, the rest are not set.
    for (const auto& [name, value] : ShipmentRow(m_courier, source)) {
        if (!ok)
            break;
        if (name == "shp1_id") {
            CMyDateTime batch;
            batch.SetDate(value.c_str(), "yyyy-mm-dd");
            ok = m_shipments->Set(name.c_str(), batch);
        } else {
            ok = m_shipments->Set(name.c_str(), value.c_str());
        }
    }
    const std::string failed = Text("_eError_updating_table");
    // The first ten characters hold the day: 2024-03-05 from a batch such as 2024-03-05 10:15:00.
    const std::string day = db.EscapeSQLString(source.batch.substr(0, 10));
    // Runs on the shipments' connection, not the document table's, because only there does it
    // belong to the open transaction. Once committed, the date takes the document off the waiting
    // list.
    if (ok && !db.Execute("UPDATE %s SET dhd_shp_dt='%s' WHERE rfi=%lu", HeadTable().TableName(), day.c_str(),
                          static_cast<unsigned long>(source.document.rfi))) {
        TrackError(errProgram, "%s %s", failed.c_str(), Text(HeadTable().Title()));
        ok = false;
    } else if (ok && !m_shipments->RowSave()) {
        TrackError(errProgram, "%s %s", failed.c_str(), m_shipments->TableName());
        ok = false;
    }
    // A failed commit falls through to the rollback as well, so false means that neither the
    // shipment row nor the date was kept.
    if (ok && db.CommitWork())
        return true;
    db.RollbackWork();
    return false;
}

bool CShippingBrowserCHRONO::ShipTickedRows(const std::string& batch)
{
    ShipmentConfig config;
    if (!LoadConfig(AccountOfConfig(m_courierCfg), config))
        TrackError(errInvalidInput, "%s", MissingConfigText().c_str());
    if (!CursorOpen())
        return true;
    CollectTicked();
    bool ok = true;
    // Ticks are matched against the rows that still wait, so a document shipped meanwhile is
    // passed over. Each document has its own transaction: if the third of five fails, the first
    // two stay shipped and the last two are not tried.
    while (ok && CursorFetch(false))
        if (m_ticked.count(static_cast<unsigned long>(m_docRec.rfi)))
            ok = ShipOne(RowSource(config, batch));
    CursorClose();
    return ok;
}

void CShippingBrowserCHRONO::DrawRedirect()
{
    std::string batch = Session.Get("shp1_id");
    // The batch is a timestamp, and characters such as spaces cannot stand as they are in a link.
    URLEncodeString(batch);
    std::string link = BuildQueryLine("SBrw:stt=%d&amp;shp1_id=%s", static_cast<int>(modeSelect), batch.c_str());
    // The link is built with &amp; for HTML, but a script string is not decoded by the browser, so
    // it needs the plain character.
    RemoveHTMLEntities(link);
    JavaBegin();
    cgiout("function post_redir(sURI) { window.location.href=\"%s\"; }\nsetTimeout(\"post_redir()\", 200);",
           ScriptString(link.c_str()).c_str());
    JavaEnd();
}

// Handles one request of the picking list page: ships the ticked rows if asked, then draws either
// the waiting list or the batch. A failed shipment returns false before anything is drawn.
bool CShippingBrowserCHRONO::ProcessShipping()
{
    m_bProcess = ButtonClicked("_aProcess_Shipping");
    m_bView = GetCGILong("shpview") != 0;
    // Needed this early because ShipTickedRows loads the account's configuration before CursorOpen
    // reads the profile.
    if (!m_courierCfg)
        m_courierCfg = UserProfile.GetN("shpmod");
    // A batch is made once per page: a repeated post lists what still waits.
    if (m_bProcess && !m_bView && Session.IsActionPending()) {
        const std::string batch = strtimestamp(std::time(nullptr));
        const bool shipped = ShipTickedRows(batch);
        // Marked done whether or not the shipping succeeded, so sending the same page again does
        // not start another batch.
        Session.SetActionDone();
        if (!shipped)
            return false;
        // From here the page shows the new batch. Both values must be set before Run, since
        // CursorOpen uses m_bView to choose the query and the session's shp1_id to find the rows.
        m_bView = true;
        Session.Set("shp1_id", batch.c_str());
    }
    const bool drawn = Run();
    if (m_bView)
        DrawRedirect();
    return drawn;
}
