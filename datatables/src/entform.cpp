// CEntForm: a table whose SQL name carries an entity letter ("doc_c_dhd").
#include "kelmform.h"

#include "kelmmodule.h"

#include <cstdio>

// Builds the SQL table name from family, entity letter and prefix on each TableName() call.
CEntForm::CEntForm(CKelmModule* module, const char* family, const char* prefix, EntTypeEnum letter)
    : CKelmForm(module), m_sFamily(family ? family : ""), m_sPrefix(prefix ? prefix : ""), m_eLetter(letter)
{
}

const char* CEntForm::TableName()
{
    // A letter of etNone is taken from the module and kept for later calls.
    if (m_eLetter == etNone && GetModule())
        m_eLetter = GetModule()->GetEntType();
    // Without a letter the name is empty, not half built.
    if (m_eLetter == etNone) {
        m_sTableName.clear();
        return m_sTableName.c_str();
    }
    m_sTableName = m_sFamily + "_" + static_cast<char>(m_eLetter) + "_" + m_sPrefix;
    return m_sTableName.c_str();
}

const char* CEntForm::GetMenuID() { return CKelmTable::GetMenuID(); }
