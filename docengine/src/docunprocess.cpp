// Reversing the processing of a final document and voiding it: the document is read again as stored,
// its origin and the documents its lines name get their status back, its lines give back what they
// moved, and the party's balance what the document moved.
#include "doc_lib.h"
#include "docprocessing.h"
#include "paymentlines.h"
#include "records.h"
#include "serialmoves.h"

#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using docengine::CopyText;
using docengine::OneOf;

namespace {

// A line whose effects are in force: its kind in upper case.
bool InForce(const dit_stru& line) { return std::isupper(static_cast<unsigned char>(line.dit_s_stt[0])) != 0; }

}  // namespace

// One run of CKelmDoc::DocUnprocess.
class CDocUnprocessor {
public:
    CDocUnprocessor(CKelmDoc& doc, unsigned long id, std::string& error);
    CDocUnprocessor(const CDocUnprocessor&) = delete;
    CDocUnprocessor& operator=(const CDocUnprocessor&) = delete;

    bool Run();

private:
    // What one line will write once every line has passed.
    struct LineWork {
        bool removeMoves = false;
        unsigned long named = 0;            // a reference line: the document it names
        bool moveNamedBalance = false;      //   its total back off its party's balance
        CDecimal namedBalance;
        bool unmarkNamedMoves = false;
        bool storeNamedStatus = false;      //   its status and dhd_ok
        char namedStatus[kStatusLength + 1] = "";
        CDecimal paid;
    };

    bool LoadHeader();
    bool ReverseOrigin();
    bool UpdateOrigin(const dhd_stru& origin);
    bool ReadLines();
    bool PrepareLine(const dit_stru& line, LineWork& work);
    bool PrepareReference(const dit_stru& line, LineWork& work);
    bool ApplyLine(dit_stru& line, const LineWork& work);
    bool LowerKinds();
    bool GiveBackProduction();
    bool ReverseBalance();
    bool Void();
    bool Fail(const char* sentence);
    bool FailLine(const dit_stru& line);
    bool Logged() const { return !m_doc.m_bModifying && m_header->dhd_s_tmp[0] != '1'; }

    CKelmDoc& m_doc;
    const unsigned long m_id;
    std::string& m_error;
    const char m_side;
    CDocProcessHelper m_helper;
    CMyDB& m_db;                            // the connection of the caller's transaction
    CEntityFile m_parties;
    std::unique_ptr<dhd_stru> m_header;     // as stored
    std::string m_docId;
    bool m_postponed = false;               // an invoice whose deliveries move the goods
    std::vector<dit_stru> m_lines;          // in stored order
    std::map<unsigned long, docengine::NamedDoc> m_named;
    docengine::PaymentsByDocument m_payments;
    std::unique_ptr<docengine::COrderFulfilment> m_fulfilment;   // what the lines delivered against orders
    docengine::CActionLog m_log;
};

bool CKelmDoc::DocUnprocess(unsigned long id, std::string& error)
{
    auto reversal = std::make_unique<CDocUnprocessor>(*this, id, error);
    if (reversal->Run())
        return true;
    m_StockCache.Clear();
    if (error.empty())
        AppendSentence(error, strfmt("%s: %lu", Text("_sFailed_to_delete_the_Document"), id));
    return false;
}

CDocUnprocessor::CDocUnprocessor(CKelmDoc& doc, unsigned long id, std::string& error)
    : m_doc(doc),
      m_id(id),
      m_error(error),
      m_side(static_cast<char>(doc.m_cEntType)),
      m_helper(doc.m_cEntType),
      m_db(*GetDatabase()),
      m_parties(nullptr, doc.m_cEntType),
      m_header(std::make_unique<dhd_stru>())
{
}

bool CDocUnprocessor::Run()
{
    if (!m_helper.OK()) {
        TrackError(errSystem, "_sMemory");
        return false;
    }
    if (!LoadHeader())
        return false;
    // Voided already: its effects were taken back once.
    if (StatusAt(m_header->dhd_s_stt, hsState) == 'n')
        return Fail(strfmt("%s: %s", Text("_sDocument_voided"), m_docId.c_str()));
    docengine::UseDocumentCurrency(m_header->dhd_cur);
    if (!m_helper.GetDhd()->UpdateFinancialRecord(m_error, true) || !ReverseOrigin() || !ReadLines())
        return false;

    std::vector<LineWork> work(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!PrepareLine(m_lines[i], work[i]))
            return false;
    }
    if (!m_fulfilment->Apply(-1, 0, m_error))
        return false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!ApplyLine(m_lines[i], work[i]))
            return false;
    }
    if (!docengine::ReverseSerialMoves(m_db, m_side, m_id, m_lines, m_doc.ClassifiedWarehouseTransfer(), m_error) ||
        !LowerKinds() || !m_doc.m_StockCache.Save(m_error))
        return false;

    if (!GiveBackProduction() || !ReverseBalance() || !Void())
        return Fail(strfmt("%s: %s", Text("_sFailed_to_delete_the_Document"), m_docId.c_str()));
    m_log.Write();
    return true;
}

bool CDocUnprocessor::Fail(const char* sentence)
{
    AppendSentence(m_error, sentence);
    return false;
}

bool CDocUnprocessor::FailLine(const dit_stru& line)
{
    return Fail(strfmt("%s: %s/%s", Text("_eError_updating_doc_item"), line.dit_kit_id, line.dit_descr));
}

// On the transaction's connection: the header as this transaction has it, locked by its own update
// later on.
bool CDocUnprocessor::LoadHeader()
{
    CDocHeadForm& head = *m_helper.GetDhd();
    if (!head.RowLoad(m_id))
        return Fail(strfmt("%s: %s", Text("_eFailed_to_load_item"), qvString2(nullptr, head.Title())));
    head.GetData(*m_header);
    m_docId = head.GetDocID();
    m_postponed = IsShippingPostponed(m_header->dhd_typcod, m_header->dhd_f_2);
    return true;
}

// A missing or unchangeable origin is borne only by returns and by documents made from the kinds
// that keep no state of their own for it.
bool CDocUnprocessor::ReverseOrigin()
{
    const dhd_stru& header = *m_header;
    if (header.dhd_org == 0 || header.dhd_typcod[0] == '4') {
        m_doc.ClassifyDocument(header, nullptr);
        return true;
    }
    CDocHeadForm& head = *m_helper.GetDhd();
    auto origin = std::make_unique<dhd_stru>();
    docengine::ZeroRecord(*origin);
    const bool loaded = head.RowLoad(static_cast<unsigned long>(header.dhd_org));
    if (loaded)
        head.GetData(*origin);
    m_doc.ClassifyDocument(header, loaded ? origin.get() : nullptr);
    if ((loaded && UpdateOrigin(*origin)) || OneOf(header.dhd_typcod[0], "RW") ||
        OneOf(header.dhd_orgdty[0], "OEGJQ"))
        return true;
    return Fail(strfmt("%s: %s", Text("_eFailed_to_process_Origin's_items"), header.dhd_orgref));
}

bool CDocUnprocessor::UpdateOrigin(const dhd_stru& origin)
{
    const char letter = m_doc.ClassifiedDocType(), originLetter = m_doc.ClassifiedOrgType();
    const bool fromOrder = m_doc.ClassifiedOverOrderOrConsignation() && m_doc.ClassifiedAffectsOrder();
    const char was = StatusAt(origin.dhd_s_stt, hsState);
    bool reopened = false;
    if (OneOf(letter, "5BILMNPST")) {
        if (fromOrder)
            m_doc.OrdersToCheckAdd(origin.rfi);
        else
            reopened = m_doc.ClassifiedAffectsOrder() || OneOf(was, "12");
    } else if (OneOf(letter, "RW")) {
        if (originLetter == 'N')
            m_doc.OrdersToCheckAdd(origin.rfi);
        else
            reopened = OneOf(originLetter, "TB") && origin.dhd_tot.IsEqual(m_header->dhd_tot, docengine::PriceDecimals());
    } else if (fromOrder) {
        m_doc.OrdersToCheckAdd(origin.rfi);
    } else {
        reopened = OneOf(was, "12");
    }
    CDocHeadForm& head = *m_helper.GetDhd();
    const bool delivery = m_doc.IsDeliveryForDelayedShippingInvoice();
    if (reopened || delivery) {
        if (delivery) {
            if (!head.UpdateDocStatus(origin.rfi, nullptr, CMyDateTime(0u)))
                return false;
        } else {
            char status[kStatusLength + 1] = "";
            CopyText(status, origin.dhd_s_stt);
            SetStatusAt(status, hsState, '0');
            const CDecimal cleared(0);
            if (!head.UpdateDocStatus(origin.rfi, status, m_doc.ClassifiedPayment() ? &cleared : nullptr) ||
                (OneOf(originLetter, "RW") &&
                 !docengine::UnmarkOriginMoves(m_db, m_side, origin.rfi, origin.dhd_ser, origin.dhd_sqno)))
                return false;
        }
        if (Logged())
            m_log.Add(modeStatus, Text("_sOrigin's_status_updated"), head.TableName(), origin.rfi,
                      m_header->dhd_orgref);
    }
    return !m_doc.ClassifiedInvoiceFromDelivery() ||
           docengine::UnmarkOriginMoves(m_db, m_side, origin.rfi, origin.dhd_ser, origin.dhd_sqno);
}

// The lines as stored, read whole, and what they need: their stock rows, the documents they name
// with the payments made against those, and the order lines they fulfilled.
bool CDocUnprocessor::ReadLines()
{
    CDocItems& items = *m_helper.GetDit();
    if (!docengine::ReadLines(items, "dit_dhd=" + std::to_string(m_id), m_lines))
        return Fail(strfmt("%s: %s", Text("_eFailed_to_load_item"), qvString2(nullptr, items.Title())));
    std::vector<unsigned long> named;
    for (const dit_stru& line : m_lines) {
        if (InForce(line) && IsLineKind(line.dit_s_stt, lkDocument) && line.dit_itm > 0)
            named.push_back(static_cast<unsigned long>(line.dit_itm));
    }
    docengine::SortUnique(named);
    m_fulfilment = std::make_unique<docengine::COrderFulfilment>(m_doc, m_db, items, m_side, *m_header);
    return m_doc.m_StockCache.Prefetch(*m_header, m_lines) &&
           docengine::ReadNamedDocs(m_db, m_side, named, m_named) &&
           docengine::ReadPreviousPayments(m_side, named, m_id, m_header->dhd_cur, m_payments) &&
           m_fulfilment->Read(m_lines);
}

bool CDocUnprocessor::PrepareLine(const dit_stru& line, LineWork& work)
{
    const bool inForce = InForce(line);
    switch (LineKind(line.dit_s_stt)) {
    case lkService:
    case lkText:
        work.removeMoves = inForce;
        break;
    case lkArticle:
        work.removeMoves = inForce;
        if ((inForce || m_postponed) && !m_doc.UpdateStockItem(line, *m_header, true, m_error))
            return FailLine(line);
        break;
    case lkDocument:
        if (inForce && !PrepareReference(line, work))
            return FailLine(line);
        break;
    default:
        break;
    }
    return true;
}

// The named document is settled no more (or only by the other payments made against it), and its
// total leaves its party's balance as processing put it there.
bool CDocUnprocessor::PrepareReference(const dit_stru& line, LineWork& work)
{
    const unsigned long id = static_cast<unsigned long>(line.dit_itm);
    auto found = m_named.find(id);
    if (found == m_named.end())
        return false;
    docengine::NamedDoc& named = found->second;
    char status[kStatusLength + 1] = "";
    CopyText(status, named.status);
    CDecimal paid(0);
    bool recomputed = false;
    if (OneOf(StatusAt(status, hsState), "12")) {
        recomputed = true;
        if (OneOf(named.typcod[0], "BNRTW")) {
            SetStatusAt(status, hsState, '0');
            work.unmarkNamedMoves = OneOf(named.typcod[0], "RW") || OneOf(m_doc.ClassifiedDocType(), "ISM");
        } else {
            paid = docengine::PaymentsTotal(m_payments[id]);
            SetStatusAt(status, hsState, paid.IsZero() ? '0' : '2');
        }
    }
    if (StatusAt(line.dit_s_stt, lsMarginOrBalance) != '0') {
        CDecimal moved;
        if (!docengine::ToBaseCurrency(moved, named.currency, named.total, named.date))
            return false;
        work.moveNamedBalance = true;
        work.namedBalance = -moved;
        SetStatusAt(status, hsAccount, '0');
    }
    work.named = id;
    // Stored also when only the amount settled changed (one of two receipts voided).
    if (recomputed || std::strcmp(status, named.status) != 0) {
        work.storeNamedStatus = true;
        CopyText(work.namedStatus, status);
        work.paid = paid;
        CopyText(named.status, status);
    }
    return true;
}

bool CDocUnprocessor::ApplyLine(dit_stru& line, const LineWork& work)
{
    if (work.removeMoves && !m_doc.ProcessStockMove(*m_header, line, true, m_error, false))
        return FailLine(line);
    if (work.named == 0)
        return true;
    const docengine::NamedDoc& named = m_named[work.named];
    const bool ok =
        (!work.moveNamedBalance ||
         m_parties.UpdateBalance(named.party, StatusAt(line.dit_s_stt2, hsCreditSide) == '1', work.namedBalance)) &&
        (!work.unmarkNamedMoves ||
         docengine::UnmarkOriginMoves(m_db, m_side, work.named, named.series, named.number)) &&
        (!work.storeNamedStatus || m_helper.GetDhd()->UpdateDocStatus(work.named, work.namedStatus, &work.paid));
    return ok || FailLine(line);
}

// Every line that was in force is stored with its kind in lower case, so that nothing is reversed
// twice: one statement per id list.
bool CDocUnprocessor::LowerKinds()
{
    constexpr size_t kPerList = 500;
    std::vector<const dit_stru*> lowered;
    std::vector<unsigned long> ids;
    for (const dit_stru& line : m_lines) {
        if (InForce(line)) {
            lowered.push_back(&line);
            ids.push_back(line.rfi);
        }
    }
    const std::vector<std::string> lists = docengine::IdLists(ids, kPerList);
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!m_db.Execute("UPDATE doc_%c_dit SET dit_s_stt=CONCAT(LOWER(LEFT(dit_s_stt, 1)), SUBSTRING(dit_s_stt, 2)) "
                          "WHERE rfi IN (%s)",
                          m_side, lists[i].c_str()))
            return FailLine(*lowered[i * kPerList]);
    }
    return true;
}

bool CDocUnprocessor::GiveBackProduction()
{
    return m_header->dhd_typcod[0] != '4' ||
           m_db.Execute("UPDATE stk_item SET kit_pnd_prd=IFNULL(kit_pnd_prd, 0) - (%s) WHERE rfi=%ld",
                        m_header->dhd_qty.ToString(5), m_header->dhd_ent);
}

// What processing moved, whatever the document's date: its total and the withholding a payment added.
bool CDocUnprocessor::ReverseBalance()
{
    const dhd_stru& header = *m_header;
    if (!OneOf(StatusAt(header.dhd_s_stt, hsAccount), "12"))
        return true;
    const CDecimal extra = docengine::AddedWithholding(header.dhd_s_stt) ? header.dhd_irsnet : CDecimal(0);
    CDecimal amount;
    return docengine::BalanceAmount(header, extra, amount) &&
           m_parties.UpdateBalance(static_cast<unsigned long>(header.dhd_ent),
                                   StatusAt(header.dhd_s_stt, hsCreditSide) == '1', -amount);
}

bool CDocUnprocessor::Void()
{
    char status[kStatusLength + 1] = "";
    CopyText(status, m_header->dhd_s_stt);
    SetStatusAt(status, hsState, 'n');
    CDocHeadForm& head = *m_helper.GetDhd();
    if (!head.UpdateDocStatus(m_id, status))
        return false;
    if (Logged())
        m_log.Add(modeDelete, Text("_sDocument_voided"), head.TableName(), m_id, m_docId);
    return true;
}
