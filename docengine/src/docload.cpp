// Loading a stored document into the object, and its printable form.
#include "doc_lib.h"

#include "records.h"

#include "company.h"
#include "companyswitches.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "shortread.h"
#include "sysconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using docengine::CopyText;
using docengine::IdLists;

namespace {

// An order of lines the program wrote: plain column names, each perhaps followed by ASC or DESC,
// separated by commas.
bool PlainLineOrder(const char* order)
{
    std::string rest = order;
    while (true) {
        size_t comma = rest.find(',');
        std::string term = rest.substr(0, comma);
        TrimWhiteSpace(term);
        size_t blank = term.find(' ');
        if (blank != std::string::npos) {
            std::string direction = ToUpper(term.substr(blank + 1));
            TrimWhiteSpace(direction);
            if (direction != "ASC" && direction != "DESC")
                return false;
            term.resize(blank);
        }
        if (!IsPlainSQLName(term.c_str(), true))
            return false;
        if (comma == std::string::npos)
            return true;
        rest.erase(0, comma + 1);
    }
}

bool InStatusSet(const char* status, unsigned position, const char* set)
{
    return std::strchr(set, StatusAt(status, position)) != nullptr;
}

std::string Trimmed(const char* text)
{
    std::string value = TrimLeft(text ? text : "");
    TruncateString(value);
    return value;
}

std::string DisplayDate(const char* y4md)
{
    CMyDateTime date(0u);
    if (y4md && *y4md)
        date.SetDate(y4md, "yyyy-mm-dd");
    return date.FormatDate();
}

}  // namespace

// One run of LoadObject: the document, and the connection on which what its lines name is read (the
// lines themselves come from the process-wide connection, read whole before any of them is taken).
// What the lines name is read to the end before anything else runs, so it borrows the process-wide
// connection when that is idle, as a short read does; a caller streaming rows there meanwhile has
// the load read on a connection of its own.
class CDocLoad {
public:
    explicit CDocLoad(CKelmDoc& doc)
        : m_doc(doc),
          m_letter(doc.m_cEntType),
          m_reasons(nullptr, doc.m_cEntType),
          m_reasonLabel(std::string(qvString2(nullptr, "_sReason")) + ": "),
          m_serialLabel(std::string(qvString2(nullptr, "_sS/N")) + ": "),
          m_batchLabel(std::string(qvString2(nullptr, "_sBatch_No")) + ": "),
          m_descrLength(GetDescrLen())
    {
        m_reasons.SetDatabase(*m_nested);
        m_article.SetDatabase(*m_nested);
        m_service.SetDatabase(*m_nested);
    }

    bool Run(unsigned long id, const char* order);

private:
    void ReadOrigin();
    void ReadParty();
    void ScanLines(const char* order);
    void TakeLine(const dit_stru& stored, long position);
    bool OverOrderOrConsignation(const std::vector<dit_stru>& lines);
    void ReadLineReasons();
    void ReadArticles();
    std::unique_ptr<kit_stru> Article(long id);
    void AddText(const std::string& text) { AddTextItems(m_doc.m_Rows, text.c_str()); }
    void AddBlankLine() { AddTextItems(m_doc.m_Rows, nullptr); }
    void Expand(size_t index);
    void ExpandBilledDocument(dit_stru line);
    void ExpandArticle(const dit_stru& line);
    void AddServiceNotes(long service);
    void AddSerialNumbers(const dit_stru& line);
    void ReadAddresses();
    void TakeHeadReason(CDocLineReason::ReasonType kind, const char* key);

    CKelmDoc& m_doc;
    EntTypeEnum m_letter;
    CShortRead m_nested;        // what the lines name
    CDocLineReason m_reasons;   // on m_nested
    CStockItem m_article;       // on m_nested
    CServiceFile m_service;     // on m_nested
    const std::string m_reasonLabel, m_serialLabel, m_batchLabel;
    const int m_descrLength;
    // The stored lines, read whole before any of them is taken, so that what they name is read
    // for all of them at once rather than one query a line.
    std::vector<dit_stru> m_lines;
    std::map<unsigned long, std::string> m_lineReasons;     // by line, never empty
    std::map<long, kit_stru> m_articles;                    // by record number, read on first need
    std::set<long> m_articlesAsked;                         // the numbers that read asked for
    bool m_articlesRead = false;
};

bool CKelmDoc::LoadObject(unsigned long id, bool, const char* order)
{
    ClearObject();
    m_nRFI = id;
    if (order && !PlainLineOrder(order)) {
        TrackError(errProgram, "LoadObject: the line order is not a list of columns");
        return false;
    }
    if (id == 0 || !m_Head.RowLoad(id))
        return false;
    return CDocLoad(*this).Run(id, order);
}

bool CDocLoad::Run(unsigned long id, const char* order)
{
    CKelmDoc& doc = m_doc;
    doc.m_Head.GetData(doc.m_Header);
    ReadOrigin();
    doc.ClassifyDocument(doc.m_Header, doc.m_Origin.rfi != 0 ? &doc.m_Origin : nullptr);
    ReadParty();
    ScanLines(order);

    std::string comment;
    if (doc.m_Comment.LoadCmts(id, 0, comment))
        doc.m_Head.Set("dhd_obs", comment.c_str());
    std::vector<dvl_stru> taxes;
    GetDocTaxValues(taxes, m_letter, id);
    doc.m_Taxes.AddTaxItems(taxes);
    doc.m_Taxes.TaxesTotal();

    const char letter = doc.ClassifiedDocType();
    if (GlobalSalesTaxEnabled() && letter != '\0' && std::strchr("IMNRSTW", letter) && doc.m_bHasDoc &&
        doc.m_bExpandSerialNumbers && !doc.m_bHasQuantities && doc.m_Header.dhd_taxes != doc.m_dReferredTaxes)
        TrackError(errInformation, "%s", qvString2(nullptr, "_sInvalid_VAT_amounts"));

    ReadAddresses();
    doc.m_Head.GetData(doc.m_Header);
    if (StatusAt(doc.m_Header.dhd_s_stt, hsDocMode) == dmcBilledDocuments && (doc.m_bHasArticle || doc.m_bHasService)) {
        SetStatusAt(doc.m_Header.dhd_s_stt, hsDocMode, dmcCommercial);
        doc.m_Head.Set("dhd_s_stt", doc.m_Header.dhd_s_stt);
    }
    TakeHeadReason(CDocLineReason::reasonDocument, "C");
    doc.m_Signature.RowLoad(("dsg_dhd=" + std::to_string(id)).c_str());
    if (StatusAt(doc.m_Header.dhd_s_stt, hsState) == 'n')
        TakeHeadReason(CDocLineReason::reasonVoided, "A");
    return true;
}

void CDocLoad::ReadOrigin()
{
    dhd_stru& header = m_doc.m_Header;
    if (header.dhd_org == 0 || StatusAt(header.dhd_s_stt, hsState) == 'n' || header.dhd_typcod[0] == '4')
        return;
    CDocHead origin(nullptr, m_letter);
    if (origin.RowLoad(static_cast<unsigned long>(header.dhd_org)))
        origin.GetData(m_doc.m_Origin);
    else
        header.dhd_org = 0;
}

void CDocLoad::ReadParty()
{
    CKelmDoc& doc = m_doc;
    const dhd_stru& header = doc.m_Header;
    if (header.dhd_ent != 0) {
        if (m_letter == etArticle) {
            if (doc.m_Article.RowLoad(header.dhd_ent))
                doc.m_Article.GetData(doc.m_ProdRecord);
            return;
        }
        if (doc.m_Entity.RowLoad(header.dhd_ent)) {
            doc.m_Entity.GetData(doc.m_EntRecord);
            doc.m_nPartyHeld = static_cast<unsigned long>(header.dhd_ent);
        }
        if (header.dhd_cnt != 0)
            doc.m_Contact.RowLoad(header.dhd_cnt);
        if (doc.m_EntityClass.LoadClass(doc.m_Entity) && *doc.m_EntityClass.GetStr("cls_taxes"))
            doc.m_cTaxClass = doc.m_EntityClass.GetStr("cls_taxes")[0];
    } else if (header.dhd_typcod[0] != 'X') {
        CKelmDoc::ExpandTemporaryEntity(header.dhd_ent_data, doc.m_Entity, doc.m_BillAddr);
    } else if (header.dhd_loc2 != 0 && doc.m_Warehouse.RowLoad(header.dhd_loc2)) {
        // A transfer goes to a warehouse of the company: that warehouse stands for the party.
        doc.m_Entity.Set("ent_id", doc.m_Warehouse.GetStr("kwh_id"));
        doc.m_Entity.Set("ent_name", doc.m_Warehouse.GetStr("kwh_descr"));
        for (const char* line : {"1", "2", "3", "4"})
            doc.m_BillAddr.Set((std::string("adr_") + line).c_str(),
                               doc.m_Warehouse.GetStr((std::string("kwh_") + line).c_str()));
    }
}

void CDocLoad::ScanLines(const char* order)
{
    CDocItems& items = m_doc.m_Items;
    if (!items.RSDeclare("doc_lib", __LINE__))
        return;
    items.SetFilterN("dit_dhd", m_doc.m_nRFI);
    items.SetOrderBy(order ? order : "dit_pos,rfi");
    if (!items.RSOpen()) {
        items.RSClose();
        return;
    }
    // A line record made afresh reads the company clock for each of its seven dates, which GetData
    // then zeroes with the rest of the record before it reads the row: each line starts as a copy.
    const dit_stru blank{};
    while (items.RSFetch()) {
        m_lines.push_back(blank);
        items.GetData(m_lines.back());
    }
    items.RSClose();
    if (!m_lines.empty()) {
        m_doc.m_Class.overOrderOrConsignation =
            m_doc.m_Class.overOrderOrConsignation || OverOrderOrConsignation(m_lines);
        ReadLineReasons();
    }
    long position = 0;
    for (const dit_stru& stored : m_lines)
        TakeLine(stored, ++position);
    m_doc.m_bLoaded = true;
}

void CDocLoad::TakeLine(const dit_stru& stored, long position)
{
    CKelmDoc& doc = m_doc;
    doc.m_Row = stored;
    doc.m_Row.dit_pos = position;
    doc.m_Rows.push_back(doc.m_Row);
    const dit_stru& line = doc.m_Row;
    const size_t index = doc.m_Rows.size() - 1;

    std::string reason;
    if (auto found = m_lineReasons.find(line.rfi); found != m_lineReasons.end()) {
        reason = found->second;
        doc.m_RowReasons.Add(std::to_string(line.rfi), reason);
    }

    const char kind = LineKind(line.dit_s_stt);
    const bool counts = kind == lkArticle || kind == lkService || kind == lkText;
    doc.m_bHasDoc |= kind == lkDocument;
    doc.m_bHasArticle |= kind == lkArticle;
    doc.m_bHasService |= kind == lkService;
    doc.m_bHasText |= kind == lkText;
    doc.m_bHasOther |= !counts && kind != lkDocument;
    doc.m_bHasQuantities |= counts && !line.dit_qty.IsZero();

    if (kind == lkArticle && doc.m_bModifying) {
        if (StatusAt(doc.m_Header.dhd_s_stt, hsState) == 'D') {
            // A draft keeps its serial numbers in the buffer and is not shown for printing.
            doc.LoadSNBuffer(line.rfi);
            return;
        }
        if (std::unique_ptr<kit_stru> article = Article(line.dit_itm)) {
            dit_stru& taken = doc.m_Rows[index];
            CopyText(taken.dit_kit_id, article->kit_id);
            CopyText(taken.dit_descr, article->kit_descr);
            CopyText(taken.dit_descr2, article->kit_descr2);
            CopyText(taken.dit_unit, article->kit_unit);
        }
    }
    if (!doc.m_bExpandSerialNumbers)
        return;
    Expand(index);
    if (!reason.empty())
        AddText(m_reasonLabel + reason);
}

// Whether a line was copied from a line of an order or consignment: one query over the lines the
// document's lines refer to.
bool CDocLoad::OverOrderOrConsignation(const std::vector<dit_stru>& lines)
{
    std::vector<unsigned long> referred;
    for (const dit_stru& line : lines) {
        const long id = line.dit_org != 0 ? line.dit_org : line.dit_po_dit;
        if (id != 0)
            referred.push_back(static_cast<unsigned long>(id));
    }
    const char* items = m_doc.m_Items.TableName();
    const char* heads = m_doc.m_Head.TableName();
    for (const std::string& list : IdLists(referred)) {
        if (!m_nested->Open("SELECT 1 FROM %s,%s WHERE %s.rfi IN (%s) AND %s.rfi=dit_dhd AND "
                            "BINARY LEFT(dhd_typcod,1) IN ('N','O') LIMIT 1",
                            items, heads, items, list.c_str(), heads))
            return false;
        const bool found = m_nested->Fetch();
        m_nested->Close();
        if (found)
            return true;
    }
    return false;
}

// The reasons of all the lines in one read, as the reason table finds a line's reason: its first row,
// without the blanks, tabs and line ends around it; a line whose first row is blank has none.
void CDocLoad::ReadLineReasons()
{
    if (!m_reasons.RSDeclare("doc_lib", __LINE__))
        return;
    m_reasons.SetFilterN("dci_dhd", m_doc.m_nRFI);
    m_reasons.SetFilterCh("dci_type", CDocLineReason::reasonLine);
    m_reasons.SetOrderBy("rfi");
    const bool opened = m_reasons.RSOpen();
    std::set<unsigned long> seen;
    while (opened && m_reasons.RSFetch()) {
        const auto line = static_cast<unsigned long>(m_reasons.GetInt("dci_dit"));
        const std::string text = m_reasons.GetStr("dci_reason");
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (seen.insert(line).second && first != std::string::npos)
            m_lineReasons.emplace(line, text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
    }
    m_reasons.RSClose();
}

// The articles of the document's article lines, read together the first time one is needed.
void CDocLoad::ReadArticles()
{
    m_articlesRead = true;
    std::vector<unsigned long> ids;
    for (const dit_stru& line : m_lines)
        if (LineKind(line.dit_s_stt) == lkArticle && line.dit_itm > 0)
            ids.push_back(static_cast<unsigned long>(line.dit_itm));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    constexpr size_t kPerList = 500;
    const std::vector<std::string> lists = IdLists(ids, kPerList);
    for (size_t list = 0; list < lists.size(); ++list) {
        if (!m_article.RSDeclare("doc_lib", __LINE__))
            return;
        m_article.SetWhereClause(("stk_item.rfi IN (" + lists[list] + ")").c_str());
        const bool opened = m_article.RSOpen();
        while (opened && m_article.RSFetch()) {
            kit_stru article;
            m_article.GetData(article);
            m_articles.emplace(static_cast<long>(article.rfi), article);
        }
        m_article.RSClose();
        if (opened)
            m_articlesAsked.insert(ids.begin() + static_cast<long>(list * kPerList),
                                   ids.begin() + static_cast<long>(std::min((list + 1) * kPerList, ids.size())));
    }
}

std::unique_ptr<kit_stru> CDocLoad::Article(long id)
{
    if (id == 0)
        return nullptr;
    if (!m_articlesRead)
        ReadArticles();
    if (auto found = m_articles.find(id); found != m_articles.end())
        return std::make_unique<kit_stru>(found->second);
    // An article the shared read asked for and did not find is gone; any other is read on its own.
    if (m_articlesAsked.count(id) != 0 || !m_article.RowLoad(id))
        return nullptr;
    auto article = std::make_unique<kit_stru>();
    m_article.GetData(*article);
    return article;
}

void CDocLoad::Expand(size_t index)
{
    const dit_stru line = m_doc.m_Rows[index];
    switch (LineKind(line.dit_s_stt)) {
    case lkDocument: {
        const char mode = StatusAt(m_doc.m_Header.dhd_s_stt, hsDocMode);
        if (mode == dmcCommercial || mode == dmcBilledDocuments) {
            m_doc.m_Rows.pop_back();
            ExpandBilledDocument(line);
        } else if (*line.dit_descr2) {
            AddText(line.dit_descr2);
            AddBlankLine();
        } else {
            std::string descr = std::string(line.dit_descr) + " - " + GetDocumentName(line.dit_unit, m_letter);
            CopyText(m_doc.m_Rows[index].dit_descr, descr.c_str());
        }
        break;
    }
    case lkArticle:
        ExpandArticle(line);
        break;
    case lkService:
        if (!InStatusSet(line.dit_s_stt, lsSerials, "12"))
            AddServiceNotes(line.dit_itm);
        break;
    default:
        break;
    }
}

// A line that names a whole document gives way to that document: a heading, its notes, its lines
// and a blank line.
void CDocLoad::ExpandBilledDocument(dit_stru line)
{
    CKelmDoc& doc = m_doc;
    const char source = line.dit_s_lbl[0];
    const bool gross = source == 'U' || source == 'V';
    if (gross) {
        AddText(GetDocumentName(line.dit_unit, m_letter));
    } else if (source != 'N') {
        line.dit_qty = line.dit_up = line.dit_uc = line.dit_tax = line.dit_tliq = CDecimal(0);
        doc.m_Rows.push_back(line);
        AddText(line.dit_descr2);
    }
    if (m_nested->Open("SELECT dhd_taxes, dhd_descr FROM %s WHERE rfi=%ld", doc.m_Head.TableName(), line.dit_itm)) {
        if (m_nested->Fetch()) {
            const CDecimal taxes(m_nested->GetColValue(1));
            const std::string descr = m_nested->GetColValue(2);
            AddText(descr);
            if (!gross)
                doc.m_dReferredTaxes += taxes;
        }
        m_nested->Close();
    }
    std::vector<dit_stru> lines;
    CDocItems sourceLines(nullptr, m_letter);
    sourceLines.SetDatabase(*m_nested);
    if (sourceLines.RSDeclare("doc_lib", __LINE__)) {
        sourceLines.SetFilterN("dit_dhd", static_cast<unsigned long>(line.dit_itm));
        sourceLines.SetOrderBy("dit_pos,rfi");
        if (sourceLines.RSOpen()) {
            while (sourceLines.RSFetch()) {
                lines.emplace_back();
                sourceLines.GetData(lines.back());
            }
        }
        sourceLines.RSClose();
    }
    for (dit_stru& sourceLine : lines) {
        if (gross) {
            // Printed as an amount with its tax: no code, quantity, price or rate of its own.
            CopyText(sourceLine.dit_kit_id, "");
            sourceLine.dit_tliq = sourceLine.dit_qty * sourceLine.dit_up * (CDecimal(100) + sourceLine.dit_tax) / 100;
            sourceLine.dit_qty = sourceLine.dit_up = sourceLine.dit_tax = CDecimal(0);
        }
        doc.m_Rows.push_back(sourceLine);
        if (LineKind(sourceLine.dit_s_stt) == lkService && !InStatusSet(sourceLine.dit_s_stt, lsSerials, "12"))
            AddServiceNotes(sourceLine.dit_itm);
    }
    AddBlankLine();
}

void CDocLoad::ExpandArticle(const dit_stru& line)
{
    CKelmDoc& doc = m_doc;
    AddText(line.dit_descr2);
    std::unique_ptr<kit_stru> article = Article(line.dit_itm);
    CSysCompany* company = GetCompany();
    if (article && company && company->GetStr("cmp_s_nomen")[0] == '1')
        AddText(article->kit_nomen);
    if (article) {
        // The component list reads the current article; the document's own article record (the
        // party of a stock document) comes back afterwards.
        auto kept = std::make_unique<kit_stru>(doc.m_ProdRecord);
        doc.m_ProdRecord = *article;
        doc.ExpandManufacturedProducts();
        doc.m_ProdRecord = *kept;
    }
    if (InStatusSet(line.dit_s_stt, lsSerials, "12") && StatusAt(doc.m_Header.dhd_s_stt, hsState) != 'D')
        AddSerialNumbers(line);
}

void CDocLoad::AddServiceNotes(long service)
{
    if (service == 0 || !m_service.RowLoad(service))
        return;
    const std::string notes = m_service.GetStr("srv_obs");
    // A note holding "$" is a template for the screens, not text for the document.
    if (notes.find('$') == std::string::npos)
        AddText(notes);
}

// The serial or batch numbers the line moved, as text lines of the description width: the label,
// then the numbers joined by ", "; a number with a bar code shows the bar code and "/" and the number.
void CDocLoad::AddSerialNumbers(const dit_stru& line)
{
    const unsigned long moved =
        m_doc.ClassifiedInvoiceFromDelivery() ? static_cast<unsigned long>(line.dit_org) : line.rfi;
    if (!m_nested->Open("SELECT ksn_id, ksm_sn, stk_sn_mov.rfi, stk_sn.ksn_kit, ksn_bc1, ksn_bc2, ksn_bc3, ksn_dt, "
                        "ksn_dt2 FROM stk_sn_mov,stk_sn WHERE ksm_sn=stk_sn.rfi AND ksm_ety='%c' AND ksm_dit=%lu "
                        "ORDER BY stk_sn_mov.rfi",
                        static_cast<char>(m_letter), moved))
        return;
    const bool batch = line.dit_s_stt2[0] == '2';
    std::string text = batch ? m_batchLabel : m_serialLabel;
    bool pieceOnLine = false, anyPiece = false;
    auto add = [&](std::string piece) {
        if (batch)
            piece += " " + DisplayDate(m_nested->GetColValue(8)) + " " + DisplayDate(m_nested->GetColValue(9));
        std::string separator = pieceOnLine ? ", " : "";
        if (!text.empty() && CharacterCount(text + separator + piece) > static_cast<size_t>(m_descrLength)) {
            AddText(text);
            text.clear();
            separator.clear();
        }
        text += separator + piece;
        pieceOnLine = anyPiece = true;
    };
    while (m_nested->Fetch()) {
        const std::string id = Trimmed(m_nested->GetColValue(1));
        const std::string barCode = Trimmed(m_nested->GetColValue(5));
        if (barCode.empty()) {
            add(id);
        } else {
            add(barCode);
            add("/" + id);
        }
    }
    m_nested->Close();
    if (anyPiece && !text.empty())
        AddText(text);
}

void CDocLoad::ReadAddresses()
{
    CKelmDoc& doc = m_doc;
    const dhd_stru& header = doc.m_Header;
    if (header.dhd_bil_a != 0) {
        if (doc.m_BillAddr.RowLoad(header.dhd_bil_a))
            doc.m_nBillAddrHeld = static_cast<unsigned long>(header.dhd_bil_a);
    } else if (m_letter != etArticle && header.dhd_ent != 0) {
        const std::string business = "adr_ent=" + std::to_string(header.dhd_ent) + " AND adr_type='B1'";
        if (doc.m_BillAddr.RowLoad(business.c_str())) {
            doc.m_Head.Set("dhd_bil_a", static_cast<unsigned long>(doc.m_BillAddr.GetInt("rfi")));
            doc.m_nBillAddrHeld = static_cast<unsigned long>(doc.m_BillAddr.GetInt("rfi"));
        } else {
            doc.m_nBusinessAddrAbsent = static_cast<unsigned long>(header.dhd_ent);
        }
    }
    if (header.dhd_shp_a == 0 || header.dhd_shp_a == header.dhd_bil_a || !doc.m_ShipAddr.RowLoad(header.dhd_shp_a))
        doc.m_ShipAddr.Copy(doc.m_BillAddr);
}

void CDocLoad::TakeHeadReason(CDocLineReason::ReasonType kind, const char* key)
{
    CDocLineReason& reasons = m_doc.m_LineReason;
    if (reasons.LoadReason(m_doc.m_nRFI, 0, kind))
        m_doc.m_HeadReasons.Add(std::string(key), std::string(reasons.GetStr("dci_reason")));
}
