// Descriptions of existing tables, and copies of database objects.
#include "mydb.h"

#include <cstring>

bool CTableInfo::AddColInfo(const char* name, const char* type) {
    ColInfoStruct info{};
    std::strncpy(info.name, name ? name : "", sizeof info.name - 1);
    std::strncpy(info.type, type ? type : "", sizeof info.type - 1);
    m_Cols.push_back(info);
    return true;
}

bool CTableInfo::GetColInfo(unsigned index, ColInfoStruct& info) const {
    if (index >= m_Cols.size()) return false;
    info = m_Cols[index];
    return true;
}

// A copy never shares the result set: it is a new, unopened object for the same database,
// connecting the same way.
CMyDB::CMyDB(const CMyDB& other) : CMySQLDatabase(other.m_bCompanyDB ? nullptr : other.m_sDBName.c_str()) {
    m_sDBName = other.m_sDBName;
    m_bExplicitParams = other.m_bExplicitParams;
    m_sExplicitUser = other.m_sExplicitUser;
    m_sExplicitPassword = other.m_sExplicitPassword;
    m_sExplicitHost = other.m_sExplicitHost;
    m_sCharacterSet = other.m_sCharacterSet;
    m_bOwnConnection = other.m_bOwnConnection;
}

CMyDB& CMyDB::operator=(const CMyDB& other) {
    if (this == &other) return *this;
    CloseDatabase();
    ClearError();
    m_sStatement.clear();
    m_bCompanyDB = other.m_bCompanyDB;
    m_sDBName = other.m_sDBName;
    m_bExplicitParams = other.m_bExplicitParams;
    m_sExplicitUser = other.m_sExplicitUser;
    m_sExplicitPassword = other.m_sExplicitPassword;
    m_sExplicitHost = other.m_sExplicitHost;
    m_sCharacterSet = other.m_sCharacterSet;
    m_bOwnConnection = other.m_bOwnConnection;
    return *this;
}
