// Storing the document object, its reasons, and the documents a payment settles.
#include "doc_lib.h"

#include "doctaxvalues.h"
#include "records.h"

#include "numfmt.h"
#include "datetime.h"
#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "rowbatch.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using docengine::CopyText;
using docengine::IdLists;

// One run of StoreDoc, from the header read in its first step.
class CDocStore {
public:
    CDocStore(CKelmDoc& doc, CKelmDoc::enumDocEditModes mode) : m_doc(doc), m_mode(mode) {}

    bool HeaderRow(bool existing);
    bool NewLines(bool storeSerialNumbers);
    bool ExistingLines();
    bool Comment();
    bool TaxLines();
    bool HeadReason();

private:
    // A line's record number before the store and the stored line it replaces (dit_r_4).
    struct NewLineIds {
        unsigned long before = 0;
        long replaced = 0;
    };
    bool PrepareNewLine(size_t index, NewLineIds& ids, CRowInserts& batch);
    bool AfterNewLine(size_t index, const NewLineIds& ids, bool storeSerialNumbers);
    bool LinesWithBufferedNumbers(std::set<unsigned long>& lines);
    bool StoredTaxLinesAreCurrent();
    bool StoredCommentIsCurrent(const std::string& note);
    const char* Reason(unsigned long line) const;
    std::string OfDocument(const char* column) const
    {
        return std::string(column) + "=" + std::to_string(m_doc.m_nRFI);
    }

    CKelmDoc& m_doc;
    CKelmDoc::enumDocEditModes m_mode;
};

bool CKelmDoc::StoreDoc(enumDocEditModes mode, bool storeSerialNumbers)
{
    m_Head.GetData(m_Header);
    if (m_Header.dhd_s_stt[0] == '\0' || StatusAt(m_Header.dhd_s_stt, hsDocMode) <= dmcNone ||
        slen(m_Header.dhd_ser) == 0) {
        TrackError(errInvalidInput, "StoreDoc");
        return false;
    }
    const bool temporary = m_Head.IsTemporary();
    const bool existing = temporary && m_nRFI != 0;
    CDocStore store(*this, mode);
    if (!store.HeaderRow(existing)) {
        m_Items.RowReset();
        return false;
    }
    bool stored = existing ? store.ExistingLines() : store.NewLines(storeSerialNumbers);
    stored = stored && store.Comment() && store.TaxLines() && store.HeadReason();
    if (stored && !temporary) {
        const std::string number = std::string(m_Header.dhd_ser) + " " + m_Header.dhd_sqno;
        LogAction(modeView, qvString2(nullptr, "_sDocument_stored"), m_Head.TableName(), static_cast<long>(m_nRFI),
                  number.c_str(), m_Header.dhd_ent_data);
    }
    m_Items.RowReset();
    m_Head.GetData(m_Header);
    return stored;
}

// A temporary document already stored is updated in place; any other is inserted under the
// document's record number (a new one when it has none).
bool CDocStore::HeaderRow(bool existing)
{
    CKelmDoc& doc = m_doc;
    CDocHeadForm& head = doc.m_Head;
    if (existing) {
        // The stored row is read back first so that the update writes every value that differs.
        if (!head.RowLoad(doc.m_nRFI) || !head.RowModifyLoaded())
            return false;
    } else if (!head.RowAdd()) {
        return false;
    }
    doc.m_Header.rfi = doc.m_nRFI;
    SetDocPriority(doc.m_Header);
    if (!head.SetData(doc.m_Header) || !head.Set("dt_modified", strtimestamp(0)) || !head.RowSave())
        return false;
    doc.m_nRFI = head.GetCurrentRFI();
    return true;
}

// The lines go in a few multi-row statements (rowbatch.h); what each line stores beside it (its
// serial numbers, its reason) follows once its id is known.
bool CDocStore::NewLines(bool storeSerialNumbers)
{
    CKelmDoc& doc = m_doc;
    std::vector<NewLineIds> before(doc.m_Rows.size());
    CRowInserts batch(doc.m_Items);
    for (size_t index = 0; index < doc.m_Rows.size(); ++index) {
        if (!PrepareNewLine(index, before[index], batch))
            return false;
    }
    std::vector<unsigned long> ids;
    if (!batch.Store(&ids))
        return false;
    for (size_t index = 0; index < doc.m_Rows.size(); ++index) {
        doc.m_Rows[index].rfi = ids[index];
        if (!AfterNewLine(index, before[index], storeSerialNumbers))
            return false;
    }
    return true;
}

bool CDocStore::PrepareNewLine(size_t index, NewLineIds& ids, CRowInserts& batch)
{
    CKelmDoc& doc = m_doc;
    CDocItems& items = doc.m_Items;
    dit_stru& line = doc.m_Rows[index];
    ids.before = line.rfi;
    ids.replaced = line.dit_r_4;
    if (!items.RowAdd())
        return false;
    if (doc.m_bModifying) {
        // A final or draft save puts each line back under the record number of the line it replaces.
        line.rfi = 0;
        if (m_mode != CKelmDoc::editTemporary) {
            line.rfi = static_cast<unsigned long>(ids.replaced);
            line.dit_r_4 = 0;
        }
    }
    const dhd_stru& header = doc.m_Header;
    line.dit_dhd = static_cast<long>(doc.m_nRFI);
    line.dit_dt = header.dhd_dt;
    line.dit_wrk = header.dhd_wrk;
    line.dit_prj = header.dhd_prj;
    CopyText(line.dit_typcod, header.dhd_typcod);
    if (line.dit_pos == 0)
        line.dit_pos = static_cast<long>(index);
    if (!items.SetData(line) || !batch.Add())
        return false;
    items.GetData(line);   // what the insert adds (the creation time); the id once it is stored
    return true;
}

bool CDocStore::AfterNewLine(size_t index, const NewLineIds& ids, bool storeSerialNumbers)
{
    CKelmDoc& doc = m_doc;
    const dit_stru& line = doc.m_Rows[index];
    if (storeSerialNumbers && !doc.StoreSNBuffer(line.rfi))
        return false;

    // The line's reason: one entered on the line it was copied from moves to the new line; else it
    // is kept under the line's number before this store (under the new one in a temporary store)
    // or under the stored line it replaces.
    const std::string added = std::to_string(line.rfi);
    std::string key = m_mode == CKelmDoc::editTemporary ? added : std::to_string(ids.before);
    auto copied = doc.m_OriginRowMap.find(static_cast<int>(index));
    if (copied != doc.m_OriginRowMap.end()) {
        const std::string source = std::to_string(copied->second);
        if (const char* reason = doc.m_RowReasons.LookupKeyUnsafe(source.c_str())) {
            const std::string text = reason;
            doc.m_RowReasons.Remove(source);
            doc.m_RowReasons.Add(added, text);
        }
        doc.m_OriginRowMap.erase(copied);
        key = added;
    }
    const char* reason = key != "0" ? doc.m_RowReasons.LookupKeyUnsafe(key.c_str()) : nullptr;
    if (!reason && ids.replaced != 0)
        reason = doc.m_RowReasons.LookupKeyUnsafe(std::to_string(ids.replaced).c_str());
    return !reason || doc.SaveDocLineReason(doc.m_nRFI, line.rfi, CDocLineReason::reasonLine, reason);
}

const char* CDocStore::Reason(unsigned long line) const
{
    return m_doc.m_RowReasons.LookupKeyUnsafe(std::to_string(line).c_str());
}

// The lines of a temporary document are stored by the line operations as they change; only an
// invoice made from deliveries rewrites them here.
bool CDocStore::ExistingLines()
{
    CKelmDoc& doc = m_doc;
    CDocItems& items = doc.m_Items;
    const bool fromDelivery = IsInvoiceFromDelivery(doc.m_Header.dhd_typcod, doc.m_Origin.dhd_typcod);
    // The buffer of a line is rewritten only where there is something to rewrite: numbers in memory
    // or rows stored. Those rows are looked up once for all the lines rather than deleted line by line.
    std::set<unsigned long> buffered;
    const bool bufferKnown = !fromDelivery && LinesWithBufferedNumbers(buffered);
    for (dit_stru& line : doc.m_Rows) {
        if (fromDelivery) {
            if (!items.RowLoad(line.rfi) || !items.RowModifyLoaded() || !items.SetData(line) || !items.RowSave())
                return false;
            items.GetData(line);
            continue;
        }
        const int index = doc.FindRowIndex(line.rfi);
        const bool nothingToRewrite = bufferKnown && line.rfi != 0 && index >= 0 && buffered.count(line.rfi) == 0 &&
                                      doc.GetSNMoves(index).empty();
        if (!nothingToRewrite && !doc.StoreSNBuffer(line.rfi))
            return false;
        const char* reason = Reason(line.rfi);
        if (reason && !doc.SaveDocLineReason(doc.m_nRFI, line.rfi, CDocLineReason::reasonLine, reason))
            return false;
    }
    return true;
}

// The lines of the document that have rows in the serial-number buffer, on the connection the
// buffer is written on. False when they could not be read.
bool CDocStore::LinesWithBufferedNumbers(std::set<unsigned long>& lines)
{
    std::vector<unsigned long> ids;
    for (const dit_stru& line : m_doc.m_Rows)
        if (line.rfi != 0)
            ids.push_back(line.rfi);
    CDocSNBuffer& buffer = m_doc.m_SNBuffer;
    CMyDB* db = buffer.GetDatabase();
    if (!db)
        return false;
    for (const std::string& list : IdLists(ids)) {
        if (!db->Open("SELECT DISTINCT snb_dit FROM %s WHERE snb_dit IN (%s)", buffer.TableName(), list.c_str()))
            return false;
        while (db->Fetch())
            lines.insert(std::strtoul(db->GetColValue(1), nullptr, 10));
        db->Close();
    }
    return true;
}

bool CDocStore::Comment()
{
    CDocComment& comment = m_doc.m_Comment;
    const std::string note = m_doc.m_Head.GetStr("dhd_obs");
    // A working copy stored again over the note it already has keeps it: every redraw of the edit
    // page would otherwise delete (and insert) the same rows, each write a commit of its own.
    if (m_doc.m_Head.IsTemporary() && StoredCommentIsCurrent(note))
        return true;
    if (!comment.ExecDelete(OfDocument("dcm_dhd").c_str()))
        return false;
    if (note.empty())
        return true;
    return comment.RowAdd() && comment.Set("dcm_dhd", m_doc.m_nRFI) && comment.Set("dcm_text", note.c_str()) &&
           comment.RowSave();
}

// The document's stored note rows, read on the connection they are written on, are what Comment
// would write for the note: none for an empty note, else the one row a new note row gets.
bool CDocStore::StoredCommentIsCurrent(const std::string& note)
{
    CDocComment& comment = m_doc.m_Comment;
    CMyDB* db = comment.GetDatabase();
    if (!db || !db->Open("SELECT dcm_pri, dcm_ser, dcm_dft, dcm_text FROM %s WHERE %s", comment.TableName(),
                         OfDocument("dcm_dhd").c_str()))
        return false;
    size_t rows = 0;
    bool same = true;
    while (db->Fetch()) {
        ++rows;
        same = same && std::strcmp(db->GetColValue(1), "1") == 0 && std::strcmp(db->GetColValue(2), "0") == 0 &&
               *db->GetColValue(3) == '\0' && note == db->GetColValue(4);
    }
    db->Close();
    if (db->Error())
        return false;
    return note.empty() ? rows == 0 : rows == 1 && same;
}

bool CDocStore::TaxLines()
{
    CDocValue& values = m_doc.m_Values;
    // A working copy stored again over the tax lines it already has keeps them: every redraw of the
    // edit page would otherwise delete and insert the same rows, each write a commit of its own.
    if (m_doc.m_Head.IsTemporary() && StoredTaxLinesAreCurrent())
        return true;
    if (!values.ExecDelete((OfDocument("dvl_dhd") + " AND dvl_type='TI'").c_str()))
        return false;
    CRowInserts batch(values);
    for (dvl_stru line : m_doc.m_Taxes.Lines()) {
        line.rfi = 0;
        line.dvl_dhd = static_cast<long>(m_doc.m_nRFI);
        CopyText(line.dvl_type, "TI");
        if (!values.RowAdd() || !values.SetData(line) || !batch.Add())
            return false;
    }
    return batch.Store();
}

// The stored tax lines, read on the connection they are written on, are those in memory, in order.
bool CDocStore::StoredTaxLinesAreCurrent()
{
    docengine::TaxLinesByDocument stored;
    if (!docengine::ReadDocTaxValues(m_doc.m_cEntType, {m_doc.m_nRFI}, stored, m_doc.m_Values.GetDatabase()))
        return false;
    const std::vector<dvl_stru>& kept = stored[m_doc.m_nRFI];
    const std::vector<dvl_stru>& lines = m_doc.m_Taxes.Lines();
    if (kept.size() != lines.size())
        return false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const dvl_stru& a = kept[i];
        const dvl_stru& b = lines[i];
        if (std::strcmp(a.dvl_cur, b.dvl_cur) != 0 || std::strcmp(a.dvl_s_net, b.dvl_s_net) != 0 ||
            a.dvl_amt != b.dvl_amt || a.dvl_netamt != b.dvl_netamt || a.dvl_pct != b.dvl_pct ||
            a.dvl_val != b.dvl_val || a.dvl_bdg != b.dvl_bdg)
            return false;
    }
    return true;
}

// Only the first reason of the whole document is stored.
bool CDocStore::HeadReason()
{
    OptionEntries& reasons = m_doc.m_HeadReasons.GetValues();
    if (reasons.empty() || reasons.front()->second.empty() || reasons.front()->first.empty())
        return true;
    return m_doc.SaveDocLineReason(m_doc.m_nRFI, 0, reasons.front()->first[0], reasons.front()->second.c_str());
}

bool CKelmDoc::SaveDocLineReason(unsigned long document, unsigned long line, char type, const char* reason)
{
    m_LineReason.RowReset();
    m_LineReason.Set("dci_reason", reason ? reason : "");
    return m_LineReason.SaveReason(document, line, static_cast<CDocLineReason::ReasonType>(type));
}

// ---- The documents a payment settles ---------------------------------------------------------------------------

bool GetRelatedDocItems(const std::vector<unsigned long>& documents, RelatedDocsByDocument& items, CMyDB& db,
                        const char* headTable, const char* lineTable)
{
    if (!headTable || !lineTable || !IsPlainSQLName(headTable) || !IsPlainSQLName(lineTable)) {
        TrackError(errProgram, "GetRelatedDocItems: invalid table name");
        return false;
    }
    if (documents.empty())
        return true;
    std::string list;
    for (unsigned long document : documents)
        AppendToList(list, document);
    // One statement for all the documents: their document lines (the kind is read case-insensitively)
    // with the headers they name, in the order of the lines; a line naming no stored header gives none.
    if (!db.Open("SELECT l.dit_dhd,l.dit_s_stt,l.dit_up,h.dhd_ser,h.dhd_sqno,h.dhd_dt,h.dhd_srep FROM %s l "
                 "JOIN %s h ON h.rfi=l.dit_itm WHERE l.dit_dhd IN (%s) AND LEFT(l.dit_s_stt,1) IN ('D','d') "
                 "ORDER BY l.dit_dhd,l.rfi",
                 lineTable, headTable, list.c_str()))
        return false;
    for (unsigned long document : documents)
        items[document];
    while (db.Fetch()) {
        if (!IsLineKind(db.GetColValue(2), lkDocument))
            continue;
        RelatedDocsStru item;
        item.salesRep = std::atol(db.GetColValue(7));
        item.document = std::string(db.GetColValue(4)) + " " + TrimLeft(db.GetColValue(5));
        CMyDateTime date(0u);
        date.SetDate(db.GetColValue(6), "yyyy-mm-dd");
        item.date = date.FormatDate();
        item.amount = fmtnum(CDecimal(db.GetColValue(3)), 0, 0, fmtMoney | fmtThousands);
        items[std::strtoul(db.GetColValue(1), nullptr, 10)].push_back(item);
    }
    db.Close();
    return !db.Error();
}

bool GetRelatedDocItems(unsigned long document, std::vector<RelatedDocsStru>& items, CMyDB& db,
                        const char* headTable, const char* lineTable)
{
    RelatedDocsByDocument found;
    if (!GetRelatedDocItems({document}, found, db, headTable, lineTable))
        return false;
    const std::vector<RelatedDocsStru>& own = found[document];
    items.insert(items.end(), own.begin(), own.end());
    return !own.empty();
}
