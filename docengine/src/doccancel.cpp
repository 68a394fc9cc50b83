// Cancelling a document (a final one is voided; a draft, and a voided one of a kind that is not
// signed, are deleted) and deleting the stored rows of a document.
#include "doc_lib.h"

#include "docprocessing.h"
#include "docwork.h"

#include "cgi_input.h"
#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "params.h"
#include "sysconfig.h"
#include "users.h"

#include <string>

using docengine::FirstValue;

bool RememberDeletedNumber(const char* number, const char* seriesId)
{
    const std::string name = std::string("FDN-") + (seriesId ? seriesId : "");
    return CParams::Save(name.c_str(), TrimLeft(number ? number : "")) &&
           CParams::Save((name + "-dt").c_str(), CMyDateTime().GetY4MD());
}

bool CKelmDoc::DeleteObject()
{
    if (!m_bLoaded)
        return false;
    m_Head.GetData(m_Header);
    const bool draft = m_Head.IsDraft();
    const bool voided = StatusAt(m_Header.dhd_s_stt, hsState) == 'n';
    CMyDB& db = *::GetDatabase();
    if (!draft) {
        if (voided && IsDocSigned(m_Header.dhd_typcod)) {
            TrackError(errProgram, "%s", Text("_sDocument_voided"));
            return false;
        }
        if (docengine::OneOf(m_Header.dhd_typcod[0], "IMNST") &&
            docengine::ReturnRefersTo(db, m_Head.TableName(), m_nRFI, true)) {
            TrackError(errInvalidInput, "%s", Text("_sThere_is_a_Return_Note_on_this_document"));
            return false;
        }
    }
    if (!db.BeginWork())
        return false;
    OrdersToCheckReset();
    std::string errors;
    bool done;
    if (draft)
        done = DeleteDoc(m_nRFI, false);
    else if (voided)
        done = DeleteVoided();
    else
        done = DocUnprocess(m_nRFI, errors);
    if (!done || !OrdersToCheckUpdate() || !db.CommitWork()) {
        db.RollbackWork();
        if (!errors.empty())
            TrackError(errProgram, "%s", errors.c_str());
        return false;
    }
    const std::string number = std::string(GetDocName()) + " " + m_Header.dhd_ser + " " + m_Header.dhd_sqno;
    LogAction(modeDelete, Text("_sDocument_Deleted"), m_Head.TableName(), static_cast<long>(m_nRFI), number.c_str(),
              cgiGetInfo(2));
    return true;
}

// A voided document goes with its number: back to the series when it was the series' last (the
// series' next number is the one after it), else remembered as a gap. The series row is read with
// the locking read first, so that a save of the series cannot take the number meanwhile.
bool CKelmDoc::DeleteVoided()
{
    CDocumentSeries series;
    if (!LockSeries(series) || !DeleteDoc(m_nRFI, false))
        return false;
    std::string mask;
    CParams::Restore("usr_docnum_mask", mask);
    const std::string number = DocNumberText(m_Header.dhd_sqno);
    std::string following = number;
    if (series.GetStr("ser_numd")[0] == '1' && docengine::NextNumber(following, mask) &&
        following == DocNumberText(series.GetStr("ser_sqno")))
        return series.SetSeqNo(number.c_str(), 0);
    return RememberDeletedNumber(m_Header.dhd_sqno, m_Header.dhd_ser);
}

bool CKelmDoc::DeleteDoc(unsigned long id, bool temporary)
{
    if (id == 0) {
        TrackError(errProgram, "DeleteDoc: no RFI");
        return false;
    }
    CDocProcessHelper helper(m_cEntType);
    if (!helper.OK())
        return false;
    const char side = static_cast<char>(m_cEntType);
    if (::GetDatabase()->ExistAny("doc_%c_dsg WHERE dsg_dhd=%lu", side, id)) {
        TrackError(errProgram, "%s (%s)", Text("_sConflicting_with_signed_document"),
                   temporary ? "TempDoc" : "FinalDoc");
        return false;
    }
    const std::string of = "=" + std::to_string(id);
    // The stock moves of all the lines go in one statement, before the lines that name them.
    const std::string moves = std::string("kmv_ety='") + side + "' AND kmv_dit IN (SELECT rfi FROM " +
                              helper.GetDit()->TableName() + " WHERE dit_dhd" + of + ")";
    // A stored document's serial-number moves go with it: a document that replaces it takes its
    // record number and its lines' numbers again.
    if (!temporary && !::GetDatabase()->Execute("DELETE FROM stk_sn_mov WHERE ksm_ety='%c' AND ksm_dhd=%lu", side, id))
        return false;
    return m_StockMove.ExecDelete(moves.c_str()) && helper.GetDhd()->ExecDelete(("rfi" + of).c_str()) &&
           helper.GetDit()->ExecDelete(("dit_dhd" + of).c_str()) && m_Comment.ExecDelete(("dcm_dhd" + of).c_str()) &&
           m_Values.ExecDelete(("dvl_dhd" + of).c_str()) && m_SNBuffer.ExecDelete(("snb_dhd" + of).c_str()) &&
           m_LineReason.ExecDelete(("dci_dhd" + of).c_str());
}

bool CKelmDoc::DeleteTempDoc(unsigned long id)
{
    std::string temporary;
    if (!FirstValue(*::GetDatabase(),
                    std::string("SELECT dhd_s_tmp FROM ") + m_Head.TableName() + " WHERE rfi=" + std::to_string(id),
                    temporary))
        return false;
    if (temporary == "0") {
        TrackError(errProgram, "Unsafe temporary document");
        return false;
    }
    return DeleteDoc(id, true);
}
