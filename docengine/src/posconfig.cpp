// sys_posconfig: the settings of the touch-screen sale.
#include "posdashboard.h"

#include "posshared.h"

#include "errors.h"
#include "companyswitches.h"
#include "resources.h"

#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Defines the form over the touch-screen sale's settings: the constructor declares the columns,
// OnRowAdd gives a new row its defaults, OnAddOptions supplies the drop-down lists and OnRowSave
// checks the colours before the base class stores the row. Defaults and lists are tied together by
// key, so a key changed in one must change in the other. The two colour columns are named in
// kColours, which the check walks through.
constexpr unsigned kViewEditList = dfExplicit | dfView | dfEdit | dfList;

const char* const kColours[] = {"poscfg_color_srv", "poscfg_color_art"};

using Choices = std::initializer_list<std::pair<const char*, const char*>>;

// Both answer true, for OnAddOptions to hand on.
bool AddChoices(COptions& options, Choices choices)
{
    for (const auto& [key, label] : choices)
        options.Add(key, label);
    return true;
}

bool AddNumbers(COptions& options, long first, long last, long step)
{
    // Both ends are included: 400 to 1200 by 40 gives 21 choices. The step must be positive, or
    // the loop would not move towards its end.
    for (long n = first; n <= last; n += step)
        options.Add(n, n);
    return true;
}

// The page writes the colour into a style as it stands: only "RRGGBB" may get there.
bool IsHexColour(const std::string& text)
{
    if (text.size() != 6)
        return false;
    for (char c : text) {
        // The cast keeps bytes above 127 from reaching isxdigit as negative numbers, for which its
        // behaviour is undefined.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

}  // namespace

CPOSConfigFile::CPOSConfigFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kViewEditList, "poscfg_vat", ftDropDown, fdtChar, 1);
    AddCol(0, kViewEditList, "poscfg_autoqty", ftDropDown, fdtChar, 1);
    for (const char* stored : {"poscfg_doc_no_date", "poscfg_fixedup", "poscfg_cur", "poscfg_srep", "poscfg_wh",
                               "poscfg_temp_ent"})
        AddCol(0, kViewEditList, stored, ftCheckBox, fdtChar, 1);
    AddCol(0, kViewEditList, "poscfg_quicksel", ftDropDown, fdtChar, 1, "_sMode_of_Operation");
    AddCol(0, kViewEditList, "poscfg_usersw", ftDropDown, fdtChar, 1, "_sChoose_Operator");
    AddCol(0, kViewEditList, "poscfg_priv", ftDropDown, fdtLong, 0, "_sStick_to_this_Role");
    AddCol(0, kViewEditList, "poscfg_keyboard", ftCheckBox, fdtChar, 1);
    AddCol(0, kViewEditList, "poscfg_height", ftDropDown, fdtLong, 0, "_sHeight");
    AddCol(0, kViewEditList, "poscfg_letter", ftDropDown, fdtLong, 0, "_sText_Size");
    AddCol(0, kViewEditList, "poscfg_color_srv", ftText, fdtChar, 6, "_sDefault_Services_Color");
    AddCol(0, kViewEditList, "poscfg_color_art", ftText, fdtChar, 6, "_sDefault_Articles_Color");
    AddCol(0, kViewEditList, "poscfg_s_chk", ftCheckBox, fdtChar, 1, "_sHide_unlisted_items");
    AddCol(0, kViewEditList, "poscfg_s_up", ftCheckBox, fdtChar, 1, "_sHide_unpriced_items");
    AddCol(0, kViewEditList, "poscfg_s_tables", ftCheckBox, fdtChar, 1, "_sTables/Rooms");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CPOSConfigFile::HandleColInForm(const char* name)
{
    // Only poscfg_vat depends on the global sales tax switch; OnRowAdd gives it a value even when
    // the switch is off.
    return !Is(name, "poscfg_vat") || GlobalSalesTaxEnabled();
}

bool CPOSConfigFile::OnRowAdd()
{
    // The drop-down keys set here are ones OnAddOptions offers: 640 is 400 plus six steps of 40,
    // and 10 lies within 6 to 18.
    Set("poscfg_vat", "1");
    Set("poscfg_autoqty", "2");
    Set("poscfg_quicksel", "2");
    Set("poscfg_usersw", "0");
    Set("poscfg_height", 640L);
    Set("poscfg_letter", 10L);
    Set("poscfg_color_srv", "F2EAC7");
    Set("poscfg_color_art", "D9E0CA");
    return true;
}

bool CPOSConfigFile::OnRowSave()
{
    // An empty colour fails too, since its length is not 6, and so does "#F2EAC7" with 7
    // characters. The first bad colour ends the save: its title goes into the message and the base
    // class is not reached.
    for (const char* colour : kColours) {
        if (IsHexColour(GetStr(colour)))
            continue;
        CCol* column = GetCol(colour);
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, column->GetTitle()),
                   qvString2(nullptr, "_sInvalid_input"));
        return false;
    }
    return CKelmForm::OnRowSave();
}

bool CPOSConfigFile::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "poscfg_priv")) {
        // The roles are read only while the form can be edited; the empty choice 0 follows in
        // either case, so a row without a role has an entry.
        if (IsEditable())
            FillOptions(options, "SELECT rfi, pri_priv FROM sys_priv ORDER BY pri_priv");
        options.Add(0L, "");
        return true;
    }
    if (Is(name, "poscfg_height"))
        return AddNumbers(options, 400, 1200, 40);
    if (Is(name, "poscfg_letter"))
        return AddNumbers(options, 6, 18, 1);
    if (Is(name, "poscfg_vat"))
        return AddChoices(options, {{"0", "_sNormal"}, {"1", "_sTax_Included"}});
    if (Is(name, "poscfg_autoqty"))
        return AddChoices(options, {{"0", "_sNo"}, {"1", "_sAutomatic"}, {"2", "_sHands_Free"}});
    if (Is(name, "poscfg_usersw"))
        return AddChoices(options, {{"0", "_sNo"}, {"1", "_sYes"}});
    if (Is(name, "poscfg_quicksel"))
        return AddChoices(options, {{"2", "_sTouch_Screen"}, {"1", "_sGrid"}, {"0", "_sNormal"}});
    return false;
}
