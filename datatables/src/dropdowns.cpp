// sys_dropdowns: user-editable drop-down lists, one row per list, its entries one per line.

#include "textlines.h"

#include "table_probe.h"
#include "mydb.h"

#include <string>

CSysDropdowns::CSysDropdowns(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "dbl_id", ftText, fdtChar, 40, "_sID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "dbl_data", ftTextArea, fdtText, 16384, "_sText");
    AddCol(0, kDispFlagsDefaultList, "dbl_flags", ftInteger, fdtLong, 0, "_sOptions");
}

bool CSysDropdowns::loadDropdownData(const char* listId, COptions& options)
{
    // Read on a connection of its own, so that the caller's open result on the usual connection
    // is not disturbed; the usual connection is put back afterwards.
    CMyDB own;
    CMyDB* usual = m_pDB;
    m_pDB = &own;
    const std::string where = "dbl_id='" + probe::Escaped(&own, listId) + "'";
    const bool found = RowLoad(where.c_str());
    std::string data = found ? GetStr("dbl_data") : "";
    m_pDB = usual;
    if (!found)
        return false;
    options.Add("", "");
    CTextLines(data).ToOptions(options);
    return true;
}

bool CSysDropdowns::saveDropdownData(const char* listId, COptions& options)
{
    options.SortOnKey();
    CTextLines lines;
    lines.FromOptions(options, true);

    CMyDB* db = GetDatabase();
    const std::string where = "dbl_id='" + probe::Escaped(db, listId) + "'";
    // A failed delete would leave the old row in the way of the new one: the list is not saved.
    if (!ExecDelete(where.c_str()))
        return false;
    if (!RowAdd())
        return false;
    Set("dbl_id", listId);
    Set("dbl_data", lines.Data());
    Set("dbl_flags", 0L);
    return RowSave();
}
