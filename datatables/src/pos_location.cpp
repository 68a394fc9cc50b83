// pos_location: the shop departments where tills stand.

#include "pos.h"

#include "doctypes.h"
#include "table_probe.h"
#include "systables.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Defines the department table and keeps its tills in step with it. Saving a new department also
// creates a first workstation, and deleting one removes its workstations, which is refused once
// the journal refers to any of them. The drop-down lists come from OnAddOptions, where the
// document series are read on a separate connection. Work on workstations uses the form's own
// connection when it has one.
CPOSLocation::CPOSLocation(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "plo_id", ftText, fdtChar, 15, "_sDepartment", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "plo_descr", ftText, fdtChar, 60, "_sDescription");
    AddCol(1, dfExplicit, "plo_wh", ftDropDown, fdtLong, 0, "_sWarehouse");
    AddCol(1, dfExplicit, "plo_ser1", ftDropDown, fdtLong, 0, "_sCash_Sale");
    AddCol(1, dfExplicit, "plo_ser2", ftDropDown, fdtLong, 0, "_sCredit/Return");
    AddCol(1, dfExplicit, "plo_admin", ftDropDown, fdtLong, 0, "_sAdministrator");
    AddCol(0, kDispFlagsDefaultList, "plo_s_logo", ftCheckBox, fdtChar, 1, "_sActivate_Site_Logo");
    AddCol(0, kDispFlagsDefaultList, "plo_logo_doc", ftImage, fdtChar, 255, "_sInvoice_logo_600_pixels_x_320_pixels");
    AddCol(0, kDispFlagsDefault, "plo_logo_txt", ftTextArea, fdtText, 16384, "_sText_Logo");
    AddCol(0, kDispFlagsDefault, "plo_footer_txt", ftTextArea, fdtText, 16384, "_sFooter_Text");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

namespace {

// The available customer series whose type code starts with `letter`, read through the series
// table on a connection of its own: key the row id, label "title (series id)".
void AddSeriesOptions(COptions& options, char letter)
{
    // Declared before the series object, so it is destroyed after it: the series uses this
    // connection until the end.
    CMyDB own;
    if (!probe::TableThere(&own, "doc_series"))
        return;
    CDocumentSeries series;
    series.SetDatabase(own);
    if (!series.RSDeclare(__FILE__, __LINE__))
        return;
    series.SetFilterCh("ser_ent", 'c');
    series.SetOrderBy("ser_title,ser_id");
    if (!series.RSOpen())
        return;
    while (series.RSFetch()) {
        // The type letter is checked here and not by the filter. An empty type code yields the
        // terminating zero and so matches neither letter.
        if (std::strcmp(series.GetStr("ser_c_mnu_u"), "0") == 0 || series.GetStr("ser_typcod")[0] != letter)
            continue;
        std::string title = series.GetStr("ser_title");
        // The id tells apart series that share a title: title "Sales" with id "A" reads "Sales
        // (A)".
        std::string label = title + " (" + series.GetStr("ser_id") + ")";
        options.Add(series.GetInt("rfi"), label.c_str());
    }
    series.RSClose();
}

}  // namespace

bool CPOSLocation::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "plo_wh") {
        // Added before the warehouses, so it heads the list and is there even when the warehouse
        // table is not.
        options.Add(0L, qvString2(nullptr, "_sAny"));
        probe::FillIfTable(options, "stk_warehouse", "SELECT rfi, kwh_id FROM stk_warehouse ORDER by kwh_id");
        return true;
    }
    // Searching from position 0 only makes this a prefix test. plo_ser1 asks for 'S' and plo_ser2
    // for 'W'; the bare seven characters would also give 'S', the length check keeping the index
    // in range.
    if (column.rfind("plo_ser", 0) == 0) {
        // The eighth character of the name decides: plo_ser2 lists credits and returns.
        const char letter = column.size() > 7 && column[7] == '2' ? 'W' : 'S';
        AddSeriesOptions(options, letter);
        return true;
    }
    if (column == "plo_admin") {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt("plo_admin")), IsEditable(), false);
        return true;
    }
    return false;
}

bool CPOSLocation::OnList()
{
    SetOrderBy("plo_id");
    return true;
}

bool CPOSLocation::OnRowAdd()
{
    SetNewID("plo_id");
    return true;
}

void CPOSLocation::OnRowFinish(bool saved)
{
    // Asked before the base class finishes the row, since the adding state need not survive that
    // call.
    const bool added = saved && RowAdding();
    CKelmForm::OnRowFinish(saved);
    if (!added)
        return;
    // The department's first workstation carries the department's code.
    CPOSWorkstation workstation;
    // The new workstation is written on the connection the department uses, so both belong to the
    // same transaction if one is open there.
    if (m_pDB)
        workstation.SetDatabase(*m_pDB);
    if (!workstation.RowAdd())
        return;
    std::string descr = GetStr("plo_descr");
    descr += " ";
    descr += qvString2(nullptr, "_sWorkstation");
    // Set outright, although CPOSWorkstation::OnRowAdd proposes a department: it takes the first
    // one without a workstation, which need not be this one.
    workstation.Set("pws_plo", GetCurrentRFI());
    workstation.Set("pws_id", GetStr("plo_id"));
    workstation.Set("pws_descr", descr.c_str());
    (void)workstation.RowSave();   // a department without a workstation can still get one by hand
}

bool CPOSLocation::RowCanDelete()
{
    if (!CKelmForm::RowCanDelete())
        return false;
    CMyDB* db = GetDatabase();
    // The query below joins both tables. With either of them absent, no journal entry can be tied
    // to a workstation, so nothing stands against the deletion.
    if (!probe::TableThere(db, "pos_journal") || !probe::TableThere(db, "pos_workstation"))
        return true;
    // Workstations alone do not block the deletion; journal entries do. If department 3 has
    // workstation 7, a journal row with pj_pws 7 refuses it; without such a row, OnRowDelete
    // removes the workstation along with the department.
    return !db->ExistAny("pos_journal, pos_workstation WHERE pos_workstation.rfi=pj_pws AND pws_plo=%ld",
                         static_cast<long>(GetCurrentRFI()));
}

bool CPOSLocation::OnRowDelete()
{
    if (!CKelmForm::OnRowDelete())
        return false;
    CMyDB* db = GetDatabase();
    if (!probe::TableThere(db, "pos_workstation"))
        return true;
    // The ids are read first: each delete below runs its own statements on the connection.
    std::vector<unsigned long> workstations;
    // If the workstations cannot be listed, the deletion is answered with failure instead of
    // leaving them pointing at a department that is gone.
    if (!db->Open("SELECT rfi FROM pos_workstation WHERE pws_plo=%ld", static_cast<long>(GetCurrentRFI())))
        return false;
    while (db->Fetch())
        workstations.push_back(std::strtoul(db->GetColValue(1), nullptr, 10));
    db->Close();
    for (unsigned long id : workstations) {
        CPOSWorkstation workstation;
        if (m_pDB)
            workstation.SetDatabase(*m_pDB);
        // Both steps must succeed for each workstation; the first failure ends the loop and fails
        // the department's deletion.
        if (!workstation.RowDelete(id) || !workstation.RowSave())
            return false;
    }
    return true;
}
