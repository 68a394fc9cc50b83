// The transport-documents job: the documents a user picks, registered in the session's rows of
// sys_rels, written as one file and sent as the download of the request.

#include "auditfile.h"

#include "company.h"
#include "systables.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>

namespace {

// The name of the download: the company's tax number as stored, the period, the product name without
// its blanks and dots.
std::string DownloadName(CMyDateTime from, CMyDateTime to)
{
    CSysCompany* company = GetCompany();
    std::string product;
    for (const char* p = GetSysConfig("KELM_SAFT_PRODUCT"); p && *p; ++p) {
        if (*p != ' ' && *p != '.')
            product += *p;
    }
    return std::string("SAF-T-PT-TRDOCS-") + (company ? company->GetStr("cmp_taxid") : "") + "-" + from.GetY4MD() +
           "-" + to.GetY4MD() + "-" + product + ".xml";
}

}  // namespace

CShippingDocsExtractor::CShippingDocsExtractor(CMyDateTime from, CMyDateTime to)
    : m_pWriter(new (std::nothrow) CTransportDocsWriter), m_relations(std::make_unique<CSysRelations>()),
      m_from(from), m_to(to)
{
    CAppStatus::SetDownloading(DownloadName(from, to).c_str());
}

CShippingDocsExtractor::~CShippingDocsExtractor() = default;

std::string CShippingDocsExtractor::JobRows() const
{
    return "rel_sid=" + std::to_string(Session.GetSID()) + " AND rel_value=rel_sid";
}

void CShippingDocsExtractor::BeginSAFTJob()
{
    m_nJobState = 2;
    m_relations->ExecDelete(JobRows().c_str());
}

bool CShippingDocsExtractor::RegisterDocPointer(EntTypeEnum letter, unsigned long record)
{
    const unsigned long session = Session.GetSID();
    char table[32];
    std::snprintf(table, sizeof table, "doc_%c_dhd#SAF_TD", static_cast<char>(letter));
    return m_relations->RowAdd() && m_relations->Set("rel_usr", CQuorinUser::m_nUserRFI) &&
           m_relations->Set("rel_tab", table) && m_relations->Set("rel_obj", record) &&
           m_relations->Set("rel_sid", session) && m_relations->Set("rel_value", std::to_string(session).c_str()) &&
           m_relations->RowSave();
}

void CShippingDocsExtractor::EndSAFTJob()
{
    m_nJobState = 3;
    bool sent = false;
    if (!m_pWriter) {
        TrackError(errSystem, "_sMemory");
    } else if (m_relations->RSDeclare(__FILE__, __LINE__)) {
        m_relations->SetWhereClause(JobRows().c_str());
        COptions keys;
        if (m_relations->RSOpen()) {
            while (m_relations->RSFetch()) {
                const std::string key =
                    std::string(m_relations->GetStr("rel_tab")) + "#" + std::to_string(m_relations->GetInt("rel_obj"));
                keys.Add(key, key);
            }
            m_relations->RSClose();
        }
        m_pWriter->m_registered.Add(keys);
        // The name is reserved (the file made) here: no other request can write to it.
        const std::string file = TempFileNameExt("tmp");
        m_pWriter->Extract(file.c_str(), m_from, m_to);
        // Only a file written in full goes into the answer; a failure was tracked where it happened.
        const bool written = m_pWriter->FileWritten();
        sent = written && cgioutinclude(file.c_str());
        if (written && !sent)
            TrackError(errSystem, "%s %s", qvString2(nullptr, "_sMissing_file"), file.c_str());
        unlink(file.c_str());
    }
    if (!sent)
        CAppStatus::SetDownloading(nullptr);   // the page, with its error, is the answer
    m_relations->ExecDelete(JobRows().c_str());
}

void CShippingDocsExtractor::Extract(const char*, CMyDateTime, CMyDateTime) {}

void CShippingDocsExtractor::GetReport(AuditReport& list)
{
    if (m_pWriter)
        m_pWriter->GetReport(list);
    else
        TrackError(errSystem, "_sMemory");
}
