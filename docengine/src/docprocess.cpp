// Processing a final document: the checks, the header's status, the party's balance, the origin
// document and the document's own status. The lines are in docprocess_lines.cpp.
#include "docprocessor.h"

#include "docmessages.h"
#include "records.h"

#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"
#include "params.h"
#include "numfmt.h"

#include <cstring>
#include <memory>

using docengine::OneOf;

bool CKelmDoc::DocProcess(std::string& error)
{
    auto processor = std::make_unique<CDocProcessor>(*this, error);
    if (processor->Run())
        return true;
    m_StockCache.Clear();
    if (error.empty())
        AppendSentence(error, Text("_eError_processing_the_Document"));
    return false;
}

CDocProcessor::CDocProcessor(CKelmDoc& doc, std::string& error)
    : m_doc(doc),
      m_error(error),
      m_side(static_cast<char>(doc.m_cEntType)),
      m_header(doc.m_Header),
      m_origin(doc.m_Origin),
      m_helper(doc.m_cEntType),
      m_db(*GetDatabase()),
      m_parties(nullptr, doc.m_cEntType)
{
}

bool CDocProcessor::Run()
{
    if (!m_helper.OK()) {
        TrackError(errSystem, "_sMemory");
        return false;
    }
    m_doc.m_Head.GetData(m_header);
    docengine::UseDocumentCurrency(m_header.dhd_cur);
    if (!CheckSignature() || !CheckSeries() || !CheckDate() || !CheckSignedSeriesSequence() || !LoadOrigin())
        return false;
    SetProcessedStatus();
    if (!UpdatePartyBalance() || !ProcessLines() || !FulfilOrders() || !UpdateOriginDocuments())
        return false;
    m_log.Write();
    return true;
}

bool CDocProcessor::Fail(const char* sentence)
{
    AppendSentence(m_error, sentence);
    return false;
}

// ---- Checks ----------------------------------------------------------------------------------------------------

// Signed kinds carry their signature from 2011 on. An import may bring unsigned documents only into
// a series whose year holds no signature of documents made here.
bool CDocProcessor::CheckSignature()
{
    CMyDateTime signingStart(0u);
    signingStart.SetDate(2011, 1, 1);
    if (!IsDocSigned(m_header.dhd_typcod) ||
        m_db.ExistAny("doc_%c_dsg WHERE dsg_dhd=%lu", m_side, m_doc.m_nRFI) ||
        static_cast<uint32_t>(m_header.dhd_dt) < static_cast<uint32_t>(signingStart))
        return true;
    if (!m_doc.m_bImporting)
        return Fail(Text("_eDocument_was_not_signed"));
    const RSDATEPAIR year = m_header.dhd_dt.DatePair(dtpYear);
    const std::string series = m_db.EscapeSQLString(m_header.dhd_ser);
    const CMyDateTime from(year.from), to(year.to);
    if (m_db.ExistAny("doc_%c_dsg WHERE dsg_ser='%s' AND dsg_dt BETWEEN %s AND %s", m_side, series.c_str(),
                      from.GetSQLDate(), to.GetSQLDate()))
        return Fail(Text("_eImportable_series_should_have_no_manually_added_documents"));
    return true;
}

bool CDocProcessor::CheckSeries()
{
    if (m_doc.InitSeries(0, 0, m_header.dhd_ser))
        return true;
    AppendSentence(m_error, Text("_eNo_Series"));
    return Fail(Text("_ePlease_check_the_document_configuration_in_the_Admin_menu"));
}

// Payments may be dated ahead (a cheque for a later day); other documents by at most five days.
bool CDocProcessor::CheckDate()
{
    if (DocPayment(m_header.dhd_typcod) ||
        static_cast<uint32_t>(m_header.dhd_dt) <= static_cast<uint32_t>(CMyDateTime() + 5))
        return true;
    return Fail(strfmt("%s (%s) ", Text("_eDocument_date_is_in_the_future"), m_header.dhd_dt.FormatDate()));
}

// In a numbered series the numbers of a year follow the dates: no other final document of the year
// has this number, none dated earlier has a higher one, none dated later a lower one. Numbers compare
// as texts, in their stored aligned form.
bool CDocProcessor::CheckSignedSeriesSequence()
{
    if (m_doc.m_bModifying || m_doc.m_Series.GetStr("ser_numd")[0] != '1' || m_header.dhd_dt.IsEmpty())
        return true;
    const RSDATEPAIR year = m_header.dhd_dt.DatePair(dtpYear);
    const CMyDateTime first(year.from), last(year.to), date(static_cast<uint32_t>(m_header.dhd_dt));
    CMyDateTime earliest = first;
    std::string upgrade;
    if (CParams::Restore("SingedOnUpgradeFrom47", upgrade)) {
        const CMyDateTime upgraded(upgrade.c_str());
        if (!upgraded.IsEmpty() && upgraded.GetYear() == first.GetYear())
            earliest = upgraded;
    }
    const std::string others = std::string(" FROM ") + m_helper.GetDhd()->TableName() + " WHERE dhd_ser='" +
                               m_db.EscapeSQLString(m_header.dhd_ser) + "' AND dhd_s_tmp='0' AND rfi<>" +
                               std::to_string(m_doc.m_nRFI) + " AND dhd_sqno";
    const std::string number = "'" + m_db.EscapeSQLString(m_header.dhd_sqno) + "'";
    std::string duplicate, higher, lower;
    if (!docengine::FirstValue(m_db, "SELECT 1" + others + "=" + number + " AND dhd_dt BETWEEN " +
                                         first.GetSQLDate() + " AND " + last.GetSQLDate() + " LIMIT 1",
                               duplicate) ||
        !docengine::FirstValue(m_db, "SELECT dhd_sqno" + others + ">" + number + " AND dhd_dt>=" +
                                         earliest.GetSQLDate() + " AND dhd_dt<" + date.GetSQLDate() + " LIMIT 1",
                               higher) ||
        (higher.empty() &&
         !docengine::FirstValue(m_db, "SELECT 1" + others + "<" + number + " AND dhd_dt>" + date.GetSQLDate() +
                                          " AND dhd_dt<=" + last.GetSQLDate() + " LIMIT 1",
                                lower)))
        return false;
    if (duplicate.empty() && higher.empty() && lower.empty())
        return true;
    std::string text;
    if (!duplicate.empty())
        AppendSentence(text, Text("_sDuplicated_document_number"));
    if (!higher.empty())
        text += " '" + std::string(TrimLeft(higher.c_str())) + "': ";
    AppendSentence(text, strfmt("%s %s: %s ", TrimLeft(m_header.dhd_sqno), m_header.dhd_dt.FormatDate(),
                                Text("_sNumber_not_sequential")));
    if (!higher.empty())
        AppendSentence(text, Text("_sThere_is_an_earlier_document_having_a_higher_number"));
    if (!lower.empty())
        AppendSentence(text, Text("_sThere_is_a_later_document_having_a_lower_number"));
    m_error += text;
    return false;
}

// The origin is read on the transaction's connection: an earlier step of the save may have changed
// it. A payment whose origin carries no withholding while the payment does adds that withholding to
// what it moves on the party's balance, and says so in the 5th status digit.
bool CDocProcessor::LoadOrigin()
{
    if (m_header.dhd_org == 0) {
        m_doc.ClassifyDocument(m_header, nullptr);
        return true;
    }
    CDocHeadForm& head = *m_helper.GetDhd();
    if (!head.RowLoad(static_cast<unsigned long>(m_header.dhd_org)))
        return Fail(strfmt(" %s. ", Text("_sRelated_Document_not_available")));
    head.GetData(m_origin);
    m_doc.ClassifyDocument(m_header, &m_origin);
    if (m_doc.ClassifiedPayment() && m_origin.dhd_irsnet.IsZero() && m_header.dhd_irsnet.NotZero()) {
        m_extraWithholding = m_header.dhd_irsnet - m_origin.dhd_irsnet;
        docengine::SetAddedWithholding(m_header.dhd_s_stt);
    }
    return true;
}

// ---- Header ----------------------------------------------------------------------------------------------------

void CDocProcessor::SetProcessedStatus()
{
    char (&status)[kStatusLength + 1] = m_header.dhd_s_stt;
    const char* typcod = m_header.dhd_typcod;
    const char letter = typcod[0];
    SetStatusAt(status, hsCreditSide, DocCreditable(typcod) ? '1' : '0');
    bool closed = false;
    if (StatusAt(status, hsCreditSide) == '1' && OneOf(letter, "RW") && m_header.dhd_tendered >= m_header.dhd_tot) {
        SetStatusAt(status, hsAccount, '1');
        closed = true;
    }
    const bool importedClosed = m_doc.m_bImporting && m_doc.m_bImportClosed && !m_doc.m_bImportPend;
    closed = closed || importedClosed || DocClosing(typcod) || (letter == 'R' && m_doc.ClassifiedOrgType() == 'N');
    SetStatusAt(status, hsState, closed ? '1' : '0');
    if (DocAccountable(typcod)) {
        if (!OneOf(StatusAt(status, hsAccount), "12"))
            SetStatusAt(status, hsAccount, '1');
        if (m_header.dhd_ok < m_header.dhd_tot && m_header.dhd_ok.AboveZero())
            SetStatusAt(status, hsState, '2');
        else if (!(m_header.dhd_ok < m_header.dhd_tot) && m_doc.m_bImporting)
            SetStatusAt(status, hsState, '1');
    }
    if (OneOf(letter, "ON")) {
        bool all = true, some = false;
        for (const dit_stru& line : m_doc.m_Rows) {
            if (!line.dit_qty.AboveZero())
                continue;
            all = all && line.dit_s_qty.NotZero() && line.dit_s_qty >= line.dit_qty;
            some = some || line.dit_s_qty.AboveZero();
        }
        SetStatusAt(status, hsState, all ? '1' : some ? '2' : '0');
    }
    if (letter == 'A' && OneOf(m_header.dhd_f_go[0], "RS"))
        SetStatusAt(status, hsState, '1');
}

bool CDocProcessor::UpdatePartyBalance()
{
    if (!OneOf(StatusAt(m_header.dhd_s_stt, hsAccount), "12"))
        return true;
    CDecimal amount;
    return docengine::BalanceAmount(m_header, m_extraWithholding, amount) &&
           m_parties.UpdateBalance(static_cast<unsigned long>(m_header.dhd_ent),
                                   StatusAt(m_header.dhd_s_stt, hsCreditSide) == '1', amount);
}

// ---- Origin and own status ------------------------------------------------------------------------------------

// The order lines learn what the lines delivered, before UpdateOriginDocuments reads the origin
// order's status from them; other orders the lines were picked from go on the orders the caller
// checks once the document is processed.
bool CDocProcessor::FulfilOrders()
{
    docengine::COrderFulfilment fulfilment(m_doc, m_db, *m_helper.GetDit(), m_side, m_header);
    const unsigned long ownOrigin =
        m_doc.ClassifiedOverOrderOrConsignation() ? static_cast<unsigned long>(m_header.dhd_org) : 0;
    return fulfilment.Read(m_doc.m_Rows) && fulfilment.Apply(1, ownOrigin, m_error);
}

bool CDocProcessor::UpdateOriginDocuments()
{
    CDocHeadForm& head = *m_helper.GetDhd();
    if (m_doc.ClassifiedOriginDoc()) {
        bool stored = false;
        if (!UpdateOrigin(stored))
            return false;
        if (stored)
            m_log.Add(modeStatus, Text("_sOrigin's_status_updated"), head.TableName(), m_origin.rfi,
                      m_header.dhd_orgref);
    }
    if (m_doc.ClassifiedDocType() == '4' &&
        !m_db.Execute("UPDATE stk_item SET kit_pnd_prd=IFNULL(kit_pnd_prd, 0) + (%s) WHERE rfi=%ld",
                      m_header.dhd_qty.ToString(5), m_header.dhd_ent))
        return false;
    m_doc.m_Head.Set("dhd_s_stt", m_header.dhd_s_stt);
    return head.UpdateDocStatus(m_doc.m_nRFI, m_header.dhd_s_stt);
}

bool CDocProcessor::UpdateOrigin(bool& stored)
{
    // Stock documents consume their origin at once; so does a production document its order.
    const bool fromProductionOrder = m_doc.ClassifiedDocMode() == 6 && m_doc.ClassifiedOrgType() == '4';
    if (m_side == etArticle || fromProductionOrder) {
        if (!StoreOriginClosed())
            return false;
        stored = true;
    }
    if (m_doc.ClassifiedDocType() == 'G' || fromProductionOrder)
        return true;
    CDocHeadForm& head = *m_helper.GetDhd();
    if (m_doc.ClassifiedInvoiceFromDelivery()) {
        // The invoice's totals become the deliveries' own, and their moves are invoiced by it.
        auto taken = std::make_unique<dhd_stru>(m_origin);
        taken->dhd_liq = m_header.dhd_liq;
        taken->dhd_taxes = m_header.dhd_taxes;
        taken->dhd_tot = m_header.dhd_tot;
        taken->dhd_dsc_i = m_header.dhd_dsc_i;
        taken->dhd_dsc_f = m_header.dhd_dsc_f;
        taken->dhd_dsc = m_header.dhd_dsc;
        if (!docengine::SaveRowChanges(head, m_origin, *taken) ||
            !docengine::MarkOriginMovesInvoiced(m_db, m_side, m_origin.rfi, m_header.dhd_ser, m_header.dhd_sqno,
                                                m_header.dhd_dt))
            return Fail(strfmt(" %s ", Text("_sFailed_to_update_Origin's_mov_records")));
    }
    std::string current;
    if (!docengine::FirstValue(m_db, StatusQuery(m_origin.rfi), current))
        return false;
    bool refused = false;
    const char state = OriginState(StatusAt(current.c_str(), hsState), refused);
    if (refused)
        return false;
    if (m_doc.IsDeliveryForDelayedShippingInvoice()) {
        // The invoice's goods leave now: the invoice knows when, and these moves belong to it.
        if (!head.UpdateDocStatus(m_origin.rfi, nullptr, m_header.dhd_dt) ||
            !docengine::MarkOriginMovesInvoiced(m_db, m_side, m_doc.m_nRFI, m_origin.dhd_ser, m_origin.dhd_sqno,
                                                m_origin.dhd_dt))
            return false;
        SetStatusAt(m_header.dhd_s_stt, hsState, '1');
        stored = true;
        return true;
    }
    return StoreOriginStatus(state, stored);
}

// The origin's new 1st status character; `refused` when a payment does not cover its origin.
char CDocProcessor::OriginState(char stored, bool& refused)
{
    char state = stored;
    if (m_doc.ClassifiedOverOrderOrConsignation() && m_doc.ClassifiedAffectsOrder()) {
        const bool open = m_db.ExistAny("doc_%c_dit WHERE dit_dhd=%lu AND dit_s_qty < dit_qty AND (dit_s_stt LIKE "
                                        "'P_____' OR dit_s_stt LIKE 'S_____' OR dit_s_stt LIKE 'T_____')",
                                        m_side, m_origin.rfi);
        state = open ? '2' : '1';
    } else if (OneOf(m_doc.ClassifiedDocType(), "RW")) {
        if (IsInvoiceFromDelivery(m_header.dhd_typcod, m_origin.dhd_typcod))
            state = '1';
    } else if (m_doc.ClassifiedPayment()) {
        CDecimal paid = m_extraWithholding + m_header.dhd_tot, due = m_origin.dhd_tot;
        paid.ToPrecision(docengine::MoneyDecimals());
        due.ToPrecision(docengine::MoneyDecimals());
        if (paid >= due) {
            state = '1';
        } else {
            AppendSentence(m_error, strfmt(" %s (%s) ", Text("_sInvalid_paid_amount"), fmtnum_Money(0, 0, paid)));
            refused = true;
        }
    } else if (!m_doc.IsDeliveryForDelayedShippingInvoice()) {
        state = '1';
    }
    if (OneOf(m_doc.ClassifiedOrgType(), "VU"))
        state = '1';
    return state;
}

// Returns (but those from a consignment) and return authorisations leave their origin's status
// alone, and so does a document made from a return authorisation before any delivery or return of it.
bool CDocProcessor::StoreOriginStatus(char state, bool& stored)
{
    const char letter = m_doc.ClassifiedDocType(), origin = m_doc.ClassifiedOrgType();
    if ((OneOf(letter, "RW") && origin != 'N') || letter == 'A')
        return true;
    if (origin == 'A' && !m_db.ExistAny("doc_%c_dhd WHERE dhd_org=%lu AND (dhd_dty='%c' OR dhd_dty='%c') AND "
                                        "dhd_s_stt NOT LIKE 'n_____'",
                                        m_side, m_origin.rfi, 'T', 'R'))
        return true;
    std::string current;
    if (!docengine::FirstValue(m_db, StatusQuery(m_origin.rfi), current))
        return FailOrigin("_sFailed_to_update_Origin's_Status");
    if (StatusAt(current.c_str(), hsState) == '1' && !m_closedHere.count(m_origin.rfi) &&
        !ReplacesCloser(m_origin.rfi, true))
        return FailOrigin("_sDocument_was_closed_already");
    char status[kStatusLength + 1] = "";
    docengine::CopyText(status, current.c_str());
    SetStatusAt(status, hsState, state);
    if (OneOf(origin, "RW") && state == '1' &&
        !docengine::MarkOriginMovesInvoiced(m_db, m_side, m_origin.rfi, m_header.dhd_ser, m_header.dhd_sqno,
                                            m_header.dhd_dt))
        return FailOrigin("_sFailed_to_update_Origin's_Status");
    const CDecimal paid = m_doc.ClassifiedPayment() ? m_header.dhd_tot : CDecimal(0);
    if (!m_helper.GetDhd()->UpdateDocStatus(m_origin.rfi, status, &paid))
        return FailOrigin("_sFailed_to_update_Origin's_Status");
    stored = true;
    return true;
}

bool CDocProcessor::StoreOriginClosed()
{
    std::string current;
    char status[kStatusLength + 1] = "";
    if (docengine::FirstValue(m_db, StatusQuery(m_origin.rfi), current)) {
        docengine::CopyText(status, current.c_str());
        SetStatusAt(status, hsState, '1');
        if (m_helper.GetDhd()->UpdateDocStatus(m_origin.rfi, status)) {
            m_closedHere.insert(m_origin.rfi);
            return true;
        }
    }
    return FailOrigin("_sFailed_to_update_Origin's_Status");
}

// " %s %s: %s ": the origin's series and number, and why it was not updated.
bool CDocProcessor::FailOrigin(const char* key)
{
    return Fail(strfmt(" %s %s: %s ", m_origin.dhd_ser, TrimLeft(m_origin.dhd_sqno), Text(key)));
}

std::string CDocProcessor::StatusQuery(unsigned long document) const
{
    return "SELECT dhd_s_stt FROM " + std::string(m_helper.GetDhd()->TableName()) + " WHERE rfi=" +
           std::to_string(document);
}

// A document already closed may be closed again only by the document that replaces its closer.
bool CDocProcessor::ReplacesCloser(unsigned long document, bool finalOnly)
{
    const unsigned long closer =
        docengine::FindCloser(m_db, m_side, document, m_header.dhd_typcod, m_doc.m_nRFI, finalOnly);
    return closer != 0 && m_header.dhd_r_4 != 0 && closer == static_cast<unsigned long>(m_header.dhd_r_4);
}

// ---- Companions -------------------------------------------------------------------------------------------------

bool IsShippingPostponed(const char* typcod, const char* f2)
{
    return typcod && OneOf(typcod[0], "IMS") && f2 && std::strcmp(f2, "1") == 0;
}

bool CKelmDoc::processImportCosts(std::string& /*error*/)
{
    const char costing = m_Head.GetStr("dhd_s_custom")[0];
    const CDecimal net = m_Head.GetMoney("dhd_liq");
    if ((m_cEntType != etSupplier && m_cEntType != etArticle) || !OneOf(costing, "23") || net.IsZero())
        return true;
    CDecimal costs = m_Head.GetMoney("dhd_sh");
    if (costing == '3')
        costs += m_Head.GetMoney("dhd_round");
    for (dit_stru& line : m_Rows) {
        if (line.dit_tliq.IsZero())
            continue;
        line.dit_dsc4 = line.dit_tliq / net;
        // A line without quantity has a share of the costs but no unit to carry it.
        line.dit_dsc5 = line.dit_qty.IsZero() ? CDecimal(0) : line.dit_dsc4 * costs / line.dit_qty;
    }
    return true;
}
