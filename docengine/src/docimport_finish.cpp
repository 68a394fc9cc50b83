// The end of a document built by program: its totals, party, status, origin and validation, and,
// applied, the final save in the import's transaction (docimport.h, docsave.h).
#include "doc_lib.h"

#include "docimporting.h"
#include "docprocessing.h"
#include "docwork.h"
#include "records.h"

#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"
#include "numfmt.h"

#include <string>

namespace {

// " Total amount preserved: %s (%s)" and the like: the imported and the calculated amount.
std::string PreservedNote(const char* format, const CDecimal& imported, const CDecimal& calculated)
{
    const std::string kept = fmtnum_Money(0, 0, imported);
    return strfmt(format, kept.c_str(), fmtnum_Money(0, 0, calculated));
}

}  // namespace

bool CKelmDoc::ImportFinish(bool sign, bool apply, std::string& message)
{
    std::string notes;
    bool done = ImportComplete(apply, message, notes);
    if (done && apply) {
        done = ImportStore(sign, message);
        if (!done)
            ImportRollback();
    } else if (!done && m_bImportOwnsTransaction) {
        // Left open, the transaction would swallow the next document of the run.
        ImportRollback();
    }
    if (!notes.empty())
        message = message.empty() ? notes : message + "; " + notes;
    m_bImporting = false;
    return done;
}

// Totals, party, status, origin and validation: what a check run does too.
bool CKelmDoc::ImportComplete(bool apply, std::string& message, std::string& notes)
{
    const CDecimal importedTotal = m_Head.GetMoney("dhd_tot"), importedTaxes = m_Head.GetMoney("dhd_taxes");
    if (!Totalize())
        return false;
    const int decimals = docengine::MoneyDecimals();
    const CDecimal total = m_Head.GetMoney("dhd_tot"), taxes = m_Head.GetMoney("dhd_taxes");
    if (importedTotal.NotZero() && !importedTotal.IsEqual(total, decimals)) {
        m_Head.Set("dhd_tot", importedTotal);
        notes += PreservedNote(" Total amount preserved: %s (%s)", importedTotal, total);
    }
    if (importedTaxes.NotZero() && !importedTaxes.IsEqual(taxes, decimals)) {
        m_Head.Set("dhd_taxes", importedTaxes);
        notes += PreservedNote(" Taxes amount preserved: %s (%s)", importedTaxes, taxes);
    }

    if (m_cEntType == etCustomer || m_cEntType == etSupplier) {
        m_Entity.GetData(m_EntRecord);
        unsigned long party = m_EntRecord.rfi;
        CMyDB* db = m_Entity.GetDatabase();
        if (party == 0 && *m_EntRecord.ent_id && db &&
            m_Entity.RowLoad(m_Entity.ColumnEquals("ent_id", m_EntRecord.ent_id).c_str())) {
            party = m_Entity.GetCurrentRFI();
            m_Head.Set("dhd_ent", party);
        }
        const long named = m_Head.GetInt("dhd_ent");
        if (apply && (party == 0 || static_cast<unsigned long>(named) != party)) {
            AppendSentence(message, Text("_sEntity_does_not_match"));
            AppendSentence(message, strfmt("'%s' <> '%s' or %ld <> %ld", m_EntRecord.ent_id,
                                           m_Head.GetStr("dhd_ent_id"), static_cast<long>(party), named));
            return false;
        }
    }

    docengine::HeaderStatus status(m_Head);
    if (m_bImportVoided)
        status.Set(hsState, 'n');
    else if (m_bImportClosed)
        status.Set(hsState, m_bImportPend ? '2' : '1');
    status.WriteTo(m_Head);
    m_Head.Set("dhd_s_tmp", "0");

    m_Head.Set("dhd_org", 0L);
    const std::string reference = m_Head.GetStr("dhd_orgref");
    if (!reference.empty() && reference[0] != '0') {
        const std::string trimmed = TrimLeft(reference.c_str());
        const size_t blank = trimmed.find(' ');
        CDocHead head(nullptr, m_cEntType);
        const unsigned long origin = docengine::FindNumberedDocument(
            head, trimmed.substr(0, blank), blank == std::string::npos ? "" : trimmed.substr(blank + 1));
        if (origin != 0)
            m_Head.Set("dhd_org", origin);
        else
            notes += " (no ORG-REF) ";
    }

    if (m_bImportVoided || !apply)
        return true;
    std::string text;
    const bool valid = IsValidDoc(false, &text);
    if (!text.empty())
        AppendSentence(message, text.c_str());
    return valid;
}

// Stored final by the one final save inside the import's transaction (numbered in the series the
// transaction locked, stored, the series advanced, signed when asked and processed unless voided), the
// party's currency kept, then committed when the import opened the transaction.
bool CKelmDoc::ImportStore(bool sign, std::string& message)
{
    FinalSaveOptions options;
    options.ownsTransaction = false;
    options.workingCopy = false;
    options.sign = sign;
    options.arrivesVoided = m_bImportVoided;
    if (!SaveFinal(options, &message))
        return false;
    CMyDB& db = *::GetDatabase();
    if ((m_cEntType == etCustomer || m_cEntType == etSupplier) &&
        !db.Execute("UPDATE %s SET ent_cur='%s' WHERE rfi=%ld", m_Entity.TableName(),
                    db.EscapeSQLString(m_Head.GetStr("dhd_cur")).c_str(), m_Head.GetInt("dhd_ent")))
        return false;
    if (!m_bImportOwnsTransaction)
        return true;
    m_bImportOwnsTransaction = false;
    return db.CommitWork();
}
