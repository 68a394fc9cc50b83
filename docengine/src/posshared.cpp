// What the point-of-sale tables share: the program's till and the lists that name tills and users.
#include "posshared.h"

#include "pos.h"

#include "basicapp.h"

namespace {

CPOSWorkstation* ProgramWorkstation()
{
    CBasicApp* app = GetApp();
    return app ? static_cast<CPOSWorkstation*>(app->GetWorkstation()) : nullptr;
}

}  // namespace

unsigned long CurrentWorkstation()
{
    CPOSWorkstation* workstation = ProgramWorkstation();
    return workstation ? workstation->GetWorkstationRFI() : 0;
}

unsigned long CurrentLocation()
{
    CPOSWorkstation* workstation = ProgramWorkstation();
    return workstation ? workstation->GetLocationRFI() : 0;
}

bool AddWorkstationOptions(COptions& options)
{
    FillOptions(options, "SELECT rfi, pws_id FROM pos_workstation ORDER BY pws_id");
    return true;
}

bool AddUserOptions(COptions& options)
{
    FillOptions(options, "SELECT rfi, usr_code FROM sys_users");
    options.Add(0L, "");
    return true;
}
