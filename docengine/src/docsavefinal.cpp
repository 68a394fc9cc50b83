// The final and the draft save: each one transaction on the process-wide database object that
// replaces the temporary copy (and the document it copies) by the stored document. The final save is
// also the one road by which the import, the documents built in code and the contract invoices
// become final (FinalSaveOptions, docsave.h).
#include "doc_lib.h"

#include "docprocessing.h"
#include "docwork.h"
#include "records.h"

#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "paytypes.h"
#include "sysconfig.h"

#include <string>

using docengine::FirstValue;

namespace {

// The object is not a temporary copy, or the copy is gone: nothing is saved.
bool InvalidState()
{
    TrackError(errProgram, "invalid doc state");
    return false;
}

}  // namespace

// One run of a save. Every step answers false on failure; the texts the reversal, processing and
// signature collect go to m_errors: the caller's texts when it collects them, else listed once on
// failure.
class CDocSave {
public:
    CDocSave(CKelmDoc& doc, const FinalSaveOptions& options, std::string* texts)
        : m_doc(doc),
          m_db(*GetDatabase()),
          m_options(options),
          m_stored(options.workingCopy ? static_cast<unsigned long>(doc.m_Head.GetInt("dhd_r_4")) : 0),
          m_copy(options.workingCopy ? doc.m_nRFI : 0),
          m_errors(texts ? *texts : m_ownErrors),
          m_callerTexts(texts != nullptr)
    {
    }

    // Runs `save` (Final or Draft) on the document: between BEGIN and COMMIT when the options own the
    // transaction, a failed step or commit rolling it back (a failed BEGIN answers false without
    // text); else inside the caller's transaction, which the caller ends.
    static bool Run(CKelmDoc& doc, const FinalSaveOptions& options, std::string* texts,
                    bool (CDocSave::*save)());
    bool Final();
    bool Draft();

private:
    void Failed();
    bool LockSeries() { return m_doc.LockSeries(m_series); }
    bool StillTheCopy();
    bool SetSalesRepId();
    bool ReplaceStored();
    bool Number();
    bool BadNumber();
    bool DeleteCopy();
    bool AdvanceAndSign();
    bool WriteFingerprint();
    bool SignatureConflicts();

    CKelmDoc& m_doc;
    CMyDB& m_db;
    const FinalSaveOptions m_options;
    const unsigned long m_stored;   // the stored document the copy stands for (dhd_r_4); 0 for a new one
    const unsigned long m_copy;     // the copy's own record number; 0 for a document built by program
    CDocumentSeries m_series;       // the series row, read with the locking read
    std::string m_ownErrors;
    std::string& m_errors;
    const bool m_callerTexts;       // m_errors is the caller's, who shows it
    bool m_draft = false;           // the draft save
    bool m_numbered = false;        // a document new as a final document: numbered, advanced, signed
    bool m_signed = false;          // a signed kind
    CMyDateTime m_entered;          // today: the time a signed document enters the system
};

bool CKelmDoc::SaveFinal(const FinalSaveOptions& options, std::string* texts)
{
    if (options.workingCopy && !m_Head.IsTemporary())
        return InvalidState();
    return CDocSave::Run(*this, options, texts, &CDocSave::Final);
}

bool CKelmDoc::SaveDocumentFinal()
{
    if (!SaveFinal(FinalSaveOptions(), nullptr))
        return false;
    SetRecentObject(m_Head.TableName(), m_nRFI);
    // The tax authority hears of a transport document once it is stored for good; a failed send is
    // reported and leaves the document as saved, to be sent again from its screen.
    if (IsShippingDocControlled(m_Head.GetStr("dhd_typcod")) && docengine::CompanyNumber("cmp_ta_autsend") != 0)
        (void)sendDocumentByWebservice(*this);
    return true;
}

bool CKelmDoc::SaveDocumentAsDraft()
{
    if (!m_Head.IsTemporary()) {
        TrackError(errProgram, "%s", Text("_sNot_a_Draft"));
        return false;
    }
    if (!Totalize())
        return false;
    m_Head.Set("dhd_s_tmp", "2");
    docengine::HeaderStatus status(m_Head);
    status.Set(hsState, 'D');
    status.WriteTo(m_Head);
    m_Head.Set("dhd_dt", CMyDateTime());
    return CDocSave::Run(*this, FinalSaveOptions(), nullptr, &CDocSave::Draft);
}

// ---- The two saves ---------------------------------------------------------------------------------------------

bool CDocSave::Final()
{
    CKelmDoc& doc = m_doc;
    if (!LockSeries() || !StillTheCopy())
        return false;
    doc.OrdersToCheckReset();
    m_signed = m_options.sign && IsDocSigned(doc.m_Head.GetStr("dhd_typcod"));
    if (!SetSalesRepId() || !ReplaceStored())
        return false;
    doc.m_Head.Set("dhd_s_tmp", "0");
    if (m_numbered && m_signed) {
        // The signature covers the time the document enters the system; the stored header carries the
        // same time, so that the signed text can be rebuilt from the stored rows.
        m_entered.SetCurrentTime();
        doc.m_Head.Set("dt_created", m_entered.GetDateTime());
    }
    if (!doc.StoreDoc(CKelmDoc::editFinal, false))
        return false;
    if (m_numbered && !AdvanceAndSign())
        return false;
    // A voided document has no effects to apply; its signature is kept all the same.
    const bool process = !m_options.arrivesVoided;
    if ((process && !doc.DocProcess(m_errors)) || !WriteFingerprint() || (process && !doc.OrdersToCheckUpdate()))
        return false;
    return doc.OnSaveObject();
}

// Without a stored document behind it the copy becomes the draft under its own record number.
bool CDocSave::Draft()
{
    CKelmDoc& doc = m_doc;
    m_draft = true;
    if (!LockSeries() || !SetSalesRepId())
        return false;
    if (m_stored != 0) {
        // A copy of a final document is never saved as a draft: deleting the final document here would
        // drop it without reversing its stock, balances and orders.
        doc.m_nRFI = m_stored;
        if (!doc.DeleteTempDoc(m_stored))
            return false;
    } else if (m_copy == 0) {
        return InvalidState();
    } else if (!Number()) {
        return false;
    }
    if (SignatureConflicts() || !DeleteCopy() || !doc.StoreDoc(CKelmDoc::editDraft, true))
        return false;
    SetRecentObject(doc.m_Head.TableName(), doc.m_nRFI);
    return true;
}

bool CDocSave::Run(CKelmDoc& doc, const FinalSaveOptions& options, std::string* texts, bool (CDocSave::*save)())
{
    CMyDB* db = ::GetDatabase();
    if (!db || (options.ownsTransaction && !db->BeginWork()))
        return false;
    CDocSave run(doc, options, texts);
    if ((run.*save)() && (!options.ownsTransaction || db->CommitWork()))
        return true;
    run.Failed();
    return false;
}

// The stock the run read is no longer to be trusted; a transaction of the caller is the caller's to
// roll back.
void CDocSave::Failed()
{
    m_doc.m_StockCache.Clear();
    if (m_options.ownsTransaction)
        m_db.RollbackWork();
    if (!m_callerTexts && !m_errors.empty())
        TrackError(errInvalidInput, "%s", m_errors.c_str());
}

// ---- Steps -------------------------------------------------------------------------------------------------------

// The copy's header row, read with the locking read: a second request for the same copy waits here
// until the first ends, and then finds the copy gone (or stored final under its number).
bool CDocSave::StillTheCopy()
{
    if (m_copy == 0)
        return true;
    std::string temporary;
    if (!FirstValue(m_db,
                    std::string("SELECT dhd_s_tmp FROM ") + m_doc.m_Head.TableName() +
                        " WHERE rfi=" + std::to_string(m_copy) + " FOR UPDATE",
                    temporary))
        return false;
    return temporary == "1" || InvalidState();
}

bool CDocSave::SetSalesRepId()
{
    CDocHeadForm& head = m_doc.m_Head;
    std::string id;
    if (const long rep = head.GetInt("dhd_srep")) {
        if (!FirstValue(m_db, std::string("SELECT ent_id FROM ent_") + static_cast<char>(etSalesRep) +
                                  "_ent WHERE rfi=" + std::to_string(rep),
                        id))
            return false;
    }
    return head.Set("dhd_srep_id", id.c_str());
}

// The record number the final document takes, and the rows it replaces: a draft is deleted and its
// copy numbered; a final document is reversed and deleted, keeping its number; a new document keeps
// its copy's record number and is numbered.
bool CDocSave::ReplaceStored()
{
    CKelmDoc& doc = m_doc;
    if (!m_options.workingCopy) {
        m_numbered = true;
        return Number();
    }
    if (StatusAt(doc.m_Head.GetStr("dhd_s_stt"), hsState) == 'D') {
        doc.m_nRFI = m_stored;
        m_numbered = true;
        if (!doc.DeleteTempDoc(m_stored) || !Number())
            return false;
    } else if (m_stored != 0) {
        doc.m_nRFI = m_stored;
        if (!doc.DocUnprocess(m_stored, m_errors) || !doc.DeleteDoc(m_stored, false))
            return false;
    } else if (m_copy == 0) {
        return InvalidState();
    } else {
        m_numbered = true;
        if (!Number())
            return false;
    }
    return DeleteCopy();
}

// The copy's rows go; the header being saved is the object's own and stays as it is.
bool CDocSave::DeleteCopy() { return m_copy == 0 || m_doc.DeleteTempDoc(m_copy); }

bool CDocSave::Number() { return m_doc.UpdateSqNo(&m_series, false, !m_draft) || BadNumber(); }

// A caller that shows its own texts hears of a failed numbering there too; otherwise the error list
// already says why.
bool CDocSave::BadNumber()
{
    if (m_callerTexts)
        m_errors += std::string(" ") + Text("_eBad_Doc_Number");
    return false;
}

// The series moves past the new document, whose signature chains to the series' previous final
// document (the locked row's last document before the advance), once that document is known to fit.
bool CDocSave::AdvanceAndSign()
{
    CKelmDoc& doc = m_doc;
    const unsigned long previous = static_cast<unsigned long>(m_series.GetInt("ser_last_dhd"));
    if (!doc.UpdateSqNo(&m_series, true, true))
        return BadNumber();
    if (!m_signed)
        return true;
    if (!doc.CheckPreviousSignedDocument(m_series, previous))
        return false;
    doc.m_Header.dt_created = m_entered;
    return doc.AddDigitalSignature(m_errors, previous);
}

bool CDocSave::WriteFingerprint()
{
    if (!m_numbered || !m_signed)
        return true;
    return m_db.Execute("UPDATE %s SET dhd_fprint='%s' WHERE rfi=%lu", m_doc.m_Head.TableName(),
                        m_db.EscapeSQLString(m_doc.m_Header.dhd_fprint).c_str(), m_doc.m_nRFI);
}

// A customer document whose copy or draft carries a signature row is not a draft to be replaced.
bool CDocSave::SignatureConflicts()
{
    const char side = static_cast<char>(m_doc.m_cEntType);
    if (side != etCustomer)
        return false;
    if (m_db.ExistAny("doc_%c_dsg WHERE dsg_dhd=%lu", side, m_copy)) {
        TrackError(errProgram, "%s (SaveDocumentAsDraft)", Text("_sConflicting_with_signed_document"));
        return true;
    }
    if (m_db.ExistAny("doc_%c_dsg WHERE dsg_dhd=%lu", side, m_doc.m_nRFI)) {
        TrackError(errProgram, "%s", Text("_sConflicting_with_signed_document_B"));
        return true;
    }
    return false;
}

// ---- The previous document of a signed series -------------------------------------------------------------------

namespace {

bool PleaseCheck()
{
    TrackError(errInvalidInput, "%s", Text("_sPlease_check_document_date_and_number"));
    return false;
}

}  // namespace

bool CKelmDoc::CheckPreviousSignedDocument(CDocumentSeries& series, unsigned long previous)
{
    CMyDB& db = *::GetDatabase();
    const char side = static_cast<char>(m_cEntType);
    const std::string seriesId = db.EscapeSQLString(series.GetStr("ser_id"));
    const CMyDateTime date = m_Head.GetDateTime("dhd_dt");
    if (previous == 0)
        return !db.ExistAny("doc_%c_dsg WHERE dsg_ser='%s'", side, seriesId.c_str()) || PleaseCheck();

    std::string previousDate;
    if (!FirstValue(db, std::string("SELECT dhd_dt FROM ") + m_Head.TableName() + " WHERE rfi=" +
                            std::to_string(previous),
                    previousDate))
        return false;
    if (previousDate.empty()) {
        if (!db.ExistAny("doc_%c_dsg WHERE dsg_ser='%s' AND dsg_year=%d", side, seriesId.c_str(), date.GetYear()))
            return true;
        // Where the chain broke: the last final document of the series before this one.
        std::string found;
        if (!db.Open("SELECT rfi, dhd_sqno, dhd_dt FROM %s WHERE dhd_ser='%s' AND rfi<%lu AND dhd_s_stt NOT LIKE "
                     "'n_____' AND dhd_s_tmp='0' ORDER BY rfi DESC LIMIT 1",
                     m_Head.TableName(), seriesId.c_str(), m_nRFI))
            return false;
        if (db.Fetch()) {
            CMyDateTime last(0u);
            last.SetDate(db.GetColValue(3), "yyyy-mm-dd");
            found = std::string(db.GetColValue(1)) + ", " + Text("_sNumber") + " " + TrimLeft(db.GetColValue(2)) +
                    ", " + last.FormatDate();
        }
        db.Close();
        found += "; Bad dsg: " + std::to_string(previous);
        TrackError(errProgram, "%s %s#%ld (VKR#1830: #%s)", Text("_sUnknown_Previous_Document"),
                   series.GetStr("ser_id"), series.GetInt("rfi"), found.c_str());
        return PleaseCheck();
    }
    CMyDateTime last(0u);
    last.SetDate(previousDate.c_str(), "yyyy-mm-dd");
    if (static_cast<uint32_t>(date) >= static_cast<uint32_t>(last))
        return true;
    TrackError(errProgram, "%s", Text("_sInvalid_document_date"));
    return PleaseCheck();
}
