// Short reads: the application database's connection lent while it is idle, else a connection of the
// read's own.
#include "shortread.h"

#include "sysconfig.h"

#include <cstring>

bool IsIdleCompanyConnection(const CMyDB& database) {
    return database.IsOpen() && !database.IsRowsetOpen() && !database.HasDBParams() &&
           std::strcmp(database.GetCharacterSet(), "latin1") == 0 &&
           std::strcmp(database.GetDBName(), GetDatabaseName()) == 0;
}

CShortRead::CShortRead() {
    CMyDB* application = GetDatabase();
    if (application && IsIdleCompanyConnection(*application)) {
        m_pDB = application;
        return;
    }
    m_pOwn = std::make_unique<CMyDB>();
    m_pDB = m_pOwn.get();
}

CShortRead::~CShortRead() {
    // The connection was idle when lent: any rows still open there are this read's.
    if (!m_pOwn && m_pDB->IsRowsetOpen()) m_pDB->Close();
}
