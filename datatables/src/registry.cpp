// sys_params kept in the resource-strings database: the table "registry" of that database,
// reached through a connection of its own.

#include "params.h"

CSysRegistry::CSysRegistry(CKelmModule* module) : CSysParams(module) {}

CSysRegistry::CSysRegistry(const CSysRegistry& other) = default;

CSysRegistry& CSysRegistry::operator=(const CSysRegistry& other) = default;

const char* CSysRegistry::TableName()
{
    // Built on every call: the resources database is named by the installation at start-up.
    m_sTableName = std::string(GetResourcesDBName()) + ".registry";
    return m_sTableName.c_str();
}
