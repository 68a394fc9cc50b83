// The user parameters, courier configurations and departments screens of the administration.
#include "admintables.h"

#include "defaultrows.h"
#include "printheader.h"

#include "formfield.h"

#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "_" is a LIKE wildcard: escaped, only names that really begin with "usr_" are read.
constexpr const char* kUserParamsWhere = "par_name LIKE 'usr\\_%'";
constexpr const char* kDescriptionLength = "usr_descr_length";
constexpr long kShortestDescription = 40;
constexpr long kLongestDescription = 80;

bool IsUserParam(const char* name) { return name && std::strncmp(name, "usr_", 4) == 0; }

// One value of a stored row, read on a connection of its own (the table's may be streaming a
// list); "" when it cannot be read.
std::string StoredValue(const char* table, const char* column, unsigned long id)
{
    CMyDB db;   // a connection of its own
    if (id == 0 || !db.Open("SELECT %s FROM %s WHERE rfi=%lu", column, table, id))
        return "";
    std::string value = db.Fetch() ? db.GetColValue(1) : "";
    db.Close();
    return value;
}

}  // namespace

// ---- UserParametersForm ------------------------------------------------------------------------------------

UserParametersForm::UserParametersForm(CKelmModule* module) : CSysParams(module) { NoAdd(); }

bool UserParametersForm::OnRSOpen()
{
    if (AtHome())
        AddDefaultUserParams();
    SetWhereClause(kUserParamsWhere);
    return true;
}

bool UserParametersForm::OnRowModify()
{
    SetReadonly("par_name", true);
    return true;
}

bool UserParametersForm::RowCanModify() { return CSysParams::RowCanModify() && IsUserParam(GetStr("par_name")); }

bool UserParametersForm::RowCanDelete() { return CSysParams::RowCanDelete() && IsUserParam(GetStr("par_name")); }

bool UserParametersForm::OnRowSave()
{
    if (RowModifying()) {
        // The name never comes from a post: a hidden or crafted field must not rename the row.
        const std::string stored = StoredValue("sys_params", "par_name", GetCurrentRFI());
        if (!IsUserParam(stored.c_str())) {
            TrackError(errInvalidInput, "_sCannot_edit_this_record");
            return false;
        }
        Set("par_name", stored.c_str());
    }
    if (std::strcmp(GetStr("par_name"), kDescriptionLength) == 0) {
        long length = std::atol(GetStr("par_value"));
        if (length < kShortestDescription)
            length = kShortestDescription;
        if (length > kLongestDescription)
            length = kLongestDescription;
        Set("par_value", std::to_string(length).c_str());
    }
    return CSysParams::OnRowSave();
}

// ---- Couriers ----------------------------------------------------------------------------------------------

bool CourierConfigUnused(CKelmTable& config)
{
    std::string exportTable = config.TableName();
    const std::string suffix = "_cfg";
    const size_t cut = exportTable.size() - std::min(exportTable.size(), suffix.size());
    if (cut > 0 && exportTable.compare(cut, suffix.size(), suffix) == 0)
        exportTable.resize(exportTable.size() - suffix.size());
    // A connection of its own: the list asks while it streams its rows.
    CMyDB db;   // a connection of its own
    if (!db.TableExists("%s", exportTable.c_str()))
        return true;
    const unsigned long id = static_cast<unsigned long>(config.GetInt("rfi"));
    if (!db.Open("SELECT 1 FROM %s WHERE shp1_cfg=%lu LIMIT 1", exportTable.c_str(), id))
        return false;
    const bool used = db.Fetch();
    db.Close();
    return !used;
}

// ---- Departments -------------------------------------------------------------------------------------------

AdminDepartmentForm::AdminDepartmentForm(CKelmModule* module) : CPOSLocation(module)
{
    // A file input whose bytes go to a file of the images directory, not into the row: the column
    // keeps the file's name.
    if (CCol* logo = GetCol("plo_logo_doc"))
        logo->SetInputType(ftFile);
}

bool AdminDepartmentForm::OnRowSave()
{
    if (RowAdding()) {
        // The file name needs the row number: the logo follows in OnRowFinish.
        Set("plo_logo_doc", "");
        return CPOSLocation::OnRowSave();
    }
    // The column changes only through a stored upload, never through the posted text.
    Set("plo_logo_doc", StoredValue("pos_location", "plo_logo_doc", GetCurrentRFI()).c_str());
    if (!SaveDocumentLogo(*this, "plo_logo_doc"))
        return false;
    return CPOSLocation::OnRowSave();
}

void AdminDepartmentForm::OnRowFinish(bool saved)
{
    const bool added = saved && RowAdding();
    CPOSLocation::OnRowFinish(saved);
    if (!added)
        return;
    if (!SaveDocumentLogo(*this, "plo_logo_doc") || !*GetStr("plo_logo_doc"))
        return;
    CPOSLocation stored;
    if (CMyDB* db = GetDatabase())
        stored.SetDatabase(*db);
    if (!stored.RowLoad(GetCurrentRFI()) || !stored.RowModifyLoaded() ||
        !stored.Set("plo_logo_doc", GetStr("plo_logo_doc")) || !stored.RowSave())
        TrackError(errDatabase, "%s: %s", qvString2(nullptr, "_eCouldn't_save_the_file"), GetStr("plo_logo_doc"));
}

bool SaveDocumentLogo(CKelmTable& table, const char* column)
{
    CCol* col = table.GetCol(column);
    CFormField* field = col ? col->GetBoundField() : nullptr;
    if (!field)
        return true;
    char base[256];
    std::snprintf(base, sizeof base, "doclogo_%s-%ld", GetDBID(), static_cast<long>(table.GetCurrentRFI()));
    std::string fileName;
    if (!StoreUploadedImage(*field, base, fileName))
        return false;
    if (!fileName.empty())
        table.Set(column, fileName.c_str());
    return true;
}
