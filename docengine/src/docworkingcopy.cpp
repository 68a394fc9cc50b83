// The temporary working copy of a document: made from a stored document, loaded, stored and deleted.
#include "doc_lib.h"

#include "docprocessing.h"
#include "docwork.h"

#include "dbcolumns.h"
#include "dockinds.h"
#include "errors.h"
#include "mydb.h"
#include "stockmoves.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

// Opens a stored document for editing through a temporary copy, and loads, stores and deletes such
// copies. ModifyDoc turns the loaded object itself into the copy: it refuses signed documents,
// records the source ids in dhd_r_4 and dit_r_4, clears m_nRFI and stores with editTemporary.
// LoadTemporary, SaveTemporary and DeleteTemporary each refuse a document whose header is not
// temporary.
bool CKelmDoc::ModifyDoc(bool)
{
    if (!m_bLoaded)
        return false;
    m_Head.GetData(m_Header);
    CMyDB& db = *::GetDatabase();
    const char side = static_cast<char>(m_cEntType);
    if (m_Header.dhd_s_tmp[0] == '0' && IsDocSigned(m_Header.dhd_typcod)) {
        TrackError(errProgram, "%s", Text("_sTrying_to_modify_a_signed_document"));
        return false;
    }
    if (db.ExistAny("doc_%c_dsg WHERE dsg_dhd=%lu", side, m_nRFI)) {
        TrackError(errProgram, "%s (ModifyDoc)", Text("_sConflicting_with_signed_document"));
        return false;
    }
    const bool draft = m_Head.IsDraft();
    const bool copying = !m_Head.IsTemporary();
    if (copying) {
        // The link back to the stored document has to be taken here, before m_nRFI is cleared
        // below. A document that is already temporary skips this block and keeps the links it has.
        m_Head.Set("dhd_r_4", static_cast<long>(m_nRFI));
        // The copy, and the document that replaces the stored one, keep its creation time.
        const std::string created = m_Head.GetStr("dt_created");
        m_Head.Set("dt_created", created.c_str());
        if (m_Head.GetInt("dhd_loc") == 0 && std::atol(m_Head.GetStr("dhd_f_2")) == 0)
            m_Head.Set("dhd_loc", static_cast<long>(GetDefaultWarehouse()));
        for (dit_stru& line : m_Rows)
            line.dit_r_4 = static_cast<long>(line.rfi);
    }
    // Asked while m_nRFI still holds the old id. A draft has its serial numbers in the doc_*_snb
    // buffer, any other document in the stock movements.
    bool serials = draft ? db.ExistAny("doc_%c_snb WHERE snb_dhd=%lu", side, m_nRFI)
                         : db.ExistAny("stk_sn_mov WHERE ksm_dhd=%lu AND ksm_ety='%c'", m_nRFI, side);
    MakeTempDoc();
    m_nRFI = 0;
    m_bModifying = true;
    if (copying) {
        for (dit_stru& line : m_Rows) {
            const char kind = LineKind(line.dit_s_stt);
            if (kind == lkArticle && line.dit_itm != 0) {
                const std::string traced = SelectString("SELECT kit_s_sn FROM stk_item WHERE rfi=%ld", line.dit_itm);
                // An article traced now makes the copy handle serial numbers even when the source
                // recorded none, and the line takes the article's present flag.
                if (!traced.empty() && traced[0] >= '1') {
                    serials = true;
                    line.dit_s_stt2[0] = traced[0];
                }
            } else if (kind == lkService && line.dit_itm == 0) {
                line.dit_itm = static_cast<long>(docengine::ItemByCode("srv_item", "srv_id", line.dit_kit_id));
                line.dit_fam = 0;
            }
        }
    }
    if (serials) {
        for (size_t index = 0; index < m_Rows.size(); ++index) {
            if (draft ? !LoadSNBuffer(m_Rows[index].rfi) : !LoadSNMoves(static_cast<int>(index)))
                return false;
        }
    }
    if (draft)
        m_Head.Set("dhd_dt", CMyDateTime());
    m_Head.Set("dhd_s_stt", m_Header.dhd_s_stt);
    return StoreDoc(editTemporary, serials);
}

bool CKelmDoc::LoadTemporary(unsigned long id, const char* order)
{
    if (!LoadObject(id, false, order))
        return false;
    if (!m_Head.IsTemporary()) {
        // Cleared so that a document that is not temporary does not stay loaded behind a false
        // result.
        ClearObject();
        return false;
    }
    // One query for the whole document spares a buffer read for each line when there are no serial
    // numbers to load.
    if (ClassifiedInvoiceFromDelivery() ||
        !::GetDatabase()->ExistAny("doc_%c_snb WHERE snb_dhd=%lu", static_cast<char>(m_cEntType), id))
        return true;
    for (const dit_stru& line : m_Rows) {
        if (!LoadSNBuffer(line.rfi))
            return false;
    }
    return true;
}

bool CKelmDoc::SaveTemporary() { return m_Head.IsTemporary() && StoreDoc(editTemporary, true); }

bool CKelmDoc::DeleteTemporary()
{
    if (!m_Head.IsTemporary()) {
        TrackError(errInformation, "dhd %ld not temporary", static_cast<long>(m_nRFI));
        return false;
    }
    return DeleteTempDoc(m_nRFI);
}
