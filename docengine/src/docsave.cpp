// A new temporary document and the signature of a final one.
#include "doc_lib.h"

#include "docwork.h"

#include "currencies.h"
#include "dockinds.h"
#include "resources.h"
#include "session.h"
#include "stockmoves.h"
#include "sysconfig.h"
#include "users.h"

#include <string>

// Sets up the header of a new temporary document and, at the other end of its life, signs it when
// its kind requires a signature. A new header is filled in the form m_Head and then copied to the
// struct m_Header, from which the signature is later made. Signing relies on the final save having
// advanced the series and put the entry time in m_Header; that save then writes the fingerprint to
// the stored row.
void CKelmDoc::NewDoc()
{
    MakeTempDoc();
    m_nRFI = 0;
    m_Head.Set("rfi", 0L);
    m_Head.Set("dhd_s_stt", "000000");
    m_Head.Set("dhd_cur", GetDefaultCurrency());
    m_Head.Set("dhd_ver", GetVersionID());
    m_Head.Set("dhd_pos", static_cast<long>(CQuorinUser::GetUserRFI()));
    if (m_Head.GetInt("dhd_loc") == 0) {
        if (m_bSeriesLoaded) {
            m_Head.Set("dhd_loc", m_Series.GetInt("ser_loc"));
            m_Head.Set("dhd_loc2", m_Series.GetInt("ser_loc2"));
        }
        if (m_Head.GetInt("dhd_loc") == 0)
            m_Head.Set("dhd_loc", static_cast<long>(GetDefaultWarehouse()));
    }
    const std::string typcod = m_Head.GetStr("dhd_typcod");
    SetDocMode(typcod.c_str(), nullptr, false);
    // Copied last, so that m_Header also receives the warehouse fallbacks set above.
    m_Head.GetData(m_Header);
}

void CKelmDoc::MakeTempDoc()
{
    m_Head.Set("dhd_s_tmp", "1");
    m_Head.Set("dhd_r_3", static_cast<long>(Session.GetSID()));
}

bool CKelmDoc::AddDigitalSignature(std::string& errors, unsigned long previous)
{
    if (!IsDocSigned(m_Header.dhd_typcod))
        return true;
    CDocumentSeries own;
    CDocumentSeries* series = &own;
    // The loaded series serves only while its record number equals m_nSeriesRFI; otherwise it is
    // read from the header, so that the checks below do not judge another series.
    if (m_bSeriesLoaded && m_Series.GetInt("rfi") == static_cast<long>(m_nSeriesRFI))
        series = &m_Series;
    else if (!docengine::LoadHeaderSeries(own, m_Head, m_cEntType, false))
        own.RowReset();
    if (series->GetStr("ser_numd")[0] != '1') {
        AppendSentence(errors, Text("_eSigned_documents_must_be_sequentially_numbered"));
        return false;
    }
    if (HasUnsignedDocs(m_Header.dhd_typcod, m_Header.dhd_dt, m_Header.dhd_ser)) {
        AppendSentence(errors, Text("_eThis_Series_has_unsigned_documents"));
        return false;
    }
    std::string reason;
    if (!m_Signature.GenerateSignatureAndStoreIt(m_Header, previous, reason)) {
        std::string text = Text("_eFailed_to_sign_the_document");
        if (!reason.empty())
            text += " " + reason;
        AppendSentence(errors, text.c_str());
        return false;
    }
    return m_Head.Set("dhd_fprint", m_Header.dhd_fprint);
}
