// ent_c_act (the tasks of the customer relationship screens) and ent_act_types (their types).

#include "entactions.h"

#include "entity_rows.h"
#include "table_probe.h"
#include "systables.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "session.h"
#include "users.h"

#include <cstring>
#include <string>

namespace {

std::string Today() { return CMyDateTime().GetY4MD(); }

}  // namespace

// The owner letter starts as customer, the one letter for which OnAddOptions() gives lists;
// SetEntRFI() replaces it together with the entity.
CEntityAction::CEntityAction(CKelmModule* module) : CKelmForm(module), m_eOwnerLetter(etCustomer)
{
    AddCol(0, dfExplicit | dfView | dfList, "rfi", ftInteger, fdtRfi, 0, "_sTask", nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, dfExplicit | dfView, "act_dt", ftDate2, fdtDate, 0, "_sRecord_Date", nullptr, nullptr, nullptr, 2);
    AddCol(1, kDispFlagsDefaultList, "act_due_dt", ftDate2, fdtDate, 0, "_sTask_Date", nullptr, nullptr, nullptr, 3);
    AddCol(0, kDispFlagsDefault, "act_exp_dt", ftDate, fdtDate, 0, "_sDead_Line", nullptr, nullptr, nullptr, 4);
    AddCol(0, kDispFlagsDefault, "act_pri", ftDropDown, fdtShort, 0, "_sPriority");
    AddCol(1, dfExplicit | dfView, "act_user_fm", ftDropDown, fdtLong, 0, "_sOriginated");
    AddCol(0, kDispFlagsDefaultList, "act_user", ftDropDown, fdtLong, 0, "_sTo_User", nullptr, nullptr, nullptr, 5);
    AddCol(0, dfExplicit, "act_user_to", ftDropDown, fdtLong, 0, "_sTo");
    AddCol(0, 0, "act_ety", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, 6);
    // act_ety and act_ent carry the same index number, 6, and OnRSOpen() filters on these two
    // columns together.
    AddCol(1, dfExplicit | dfView | dfList, "act_ent", ftDropDown, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 6);
    AddCol(1, 0, "act_type", ftDropDown, fdtChar, 8, "_sTask_Type");
    AddCol(0, kDispFlagsDefaultList, "act_descr", ftText, fdtChar, 80, "_sDescription");
    AddCol(0, kDispFlagsDefaultList, "act_s_done", ftCheckBox, fdtChar, 1, "_sTask_Completed");
    AddCol(0, kDispFlagsDefault, "act_done_dt", ftDate, fdtDate, 0, "_sStatus");
    AddCol(0, kDispFlagsDefaultList, "act_s_reason", ftText, fdtChar, 80, "_sStatus");
    AddCol(0, kDispFlagsDefaultList, "act_cont_dt", ftDate, fdtDate, 0, "_sNext_Contact", nullptr, nullptr, nullptr, 7);
    AddCol(0, kDispFlagsDefault, "act_notes", ftTextArea, fdtText, 32768, "_sNotes");
    AddCol(0, kDispFlagsDefault, "act_alert", ftCheckBox, fdtChar, 1, "_sAlert_On");
    AddCol(0, kDispFlagsDefault, "act_alert_dt", ftDateTime, fdtDateTime, 0, "_sAlert_On");
    AddCol(0, 0, "act_dhd", ftHidden, fdtLong, 0);
    AddCol(0, 0, "act_dit", ftHidden, fdtLong, 0);
    AddCol(0, 0, "act_act_org", ftHidden, fdtLong, 0);
    AddCol(0, 0, "act_act_after", ftHidden, fdtLong, 0);
    AddCol(0, kDispFlagsDefault, "act_pos", ftHidden, fdtLong, 0, "_sOperator");
    AddCol(0, kDispFlagsDefault, "act_wrk", ftHidden, fdtLong, 0, "_sResource");
    AddCol(0, kDispFlagsDefault, "act_prj", ftHidden, fdtLong, 0, "_sProject");
    AddCol(0, dfExplicit, "act_start_dt", ftDateTime, fdtDateTime, 0, "_sStarted");
    AddCol(0, dfExplicit, "act_elapsed_dt", ftDateTime, fdtDateTime, 0, "_sElapsed");
    AddCol(0, dfExplicit, "act_end_dt", ftDateTime, fdtDateTime, 0, "_sClosed");
    AddCol(0, dfExplicit, "act_s_auto", ftCheckBox, fdtChar, 1, "_sAuto");
    AddCol(0, dfExplicit, "act_s_chk", ftCheckBox, fdtChar, 1, "_sChecked");
    AddCol(0, dfExplicit, "act_chk_dt", ftDate, fdtDate, 0, "_sChecked");
    AddCol(0, dfExplicit, "act_s_stt", ftDropDown, fdtChar, 1, "_sStatus");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    SetUserLog(true);
}

void CEntityAction::SetEntRFI(EntTypeEnum letter, unsigned long entity)
{
    m_eOwnerLetter = letter;
    m_nEntRFI = entity;
}

// Returns true for the columns handled here, even when nothing is added, as for act_s_stt, and
// false for a column it does not know. An owner other than a customer is refused with an error
// before the column is looked at.
bool CEntityAction::OnAddOptions(const char* name, COptions& options)
{
    if (m_eOwnerLetter != etCustomer) {
        TrackError(errProgram, "CEntityAction::EntType");
        return false;
    }
    const std::string column = name ? name : "";
    if (column == "act_ent") {
        // While the column is editable, or no customer is set yet, this lists all customers;
        // otherwise it lists just the one whose rfi is stored in the row.
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt("act_ent")),
                            IsEditable(name), false);
        return true;
    }
    if (column == "act_s_stt")
        return true;
    if (column == "act_type") {
        // The constructor does all the work, so the object is not used again. The stored type
        // matters only when the form is not editable: then the list holds that one type.
        CActionTypeHelper types(options, IsEditable(), GetStr("act_type"), "aty_id");
        return true;
    }
    if (column == "act_pri") {
        // A list that already has entries is left as it is. The preselected "2" is the same normal
        // priority that OnRowAdd() gives a new task, and a selection made earlier is kept.
        if (options.size() == 0) {
            if (options.m_sSelected.empty())
                options.m_sSelected = "2";
            options.Add("1", "_sHigh");
            options.Add("2", "_sNormal");
            options.Add("3", "_sLow");
        }
        return true;
    }
    // Position 0 makes this a prefix test, so act_user, act_user_fm and act_user_to all get the
    // user list, each with its own value and its own editable state.
    if (column.rfind("act_user", 0) == 0) {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt(name)), IsEditable(name), false);
        return true;
    }
    return false;
}

bool CEntityAction::HandleColInForm(const char*) { return true; }

bool CEntityAction::OnRSOpen()
{
    // An entity of 0 means no filter, so the tasks of every entity are opened. The letter is
    // filtered along with the number because a record number alone does not tell which entity
    // table it belongs to.
    if (m_nEntRFI != 0) {
        SetFilterN("act_ent", m_nEntRFI);
        SetFilterCh("act_ety", entrows::Letter(m_eOwnerLetter));
    }
    return CKelmForm::OnRSOpen();
}

// Fills a new task with its defaults: open, normal priority, both dates today, and the current
// user as both sender and receiver. Without an entity act_ent is not set here, and OnRowSave()
// refuses the row if it is still 0 by then.
bool CEntityAction::OnRowAdd()
{
    SetChar("act_ety", entrows::Letter(m_eOwnerLetter));
    if (m_nEntRFI != 0)
        Set("act_ent", m_nEntRFI);
    Set("act_s_done", "0");
    Set("act_s_stt", "");
    Set("act_dt", Today().c_str());
    Set("act_due_dt", Today().c_str());
    Set("act_user", CQuorinUser::m_nUserRFI);
    Set("act_user_fm", CQuorinUser::m_nUserRFI);
    Set("act_pri", "2");
    return true;
}

bool CEntityAction::OnRowSave()
{
    // Checked before anything is changed, so a task without a customer is refused with its other
    // fields untouched.
    if (GetInt("act_ent") == 0) {
        TrackError(errProgram, "_sCustomer");
        return false;
    }
    SetIfEmpty("act_dt", Today().c_str());
    SetIfEmpty("act_due_dt", Today().c_str());
    // The dates and the done flag are filled only when empty, but the originator is set to the
    // current user on each save.
    Set("act_user_fm", CQuorinUser::m_nUserRFI);
    SetIfEmpty("act_s_done", "0");
    const std::string alert = GetStr("act_alert");
    // Only an open task with its alert on resets the talert entry of the user's profile. Both an
    // empty act_alert and "0" count as off.
    if (std::strcmp(GetStr("act_s_done"), "0") == 0 && !alert.empty() && alert != "0")
        UserProfile.Set("talert", "");
    // CheckUpdateNewID() runs only while a new ID is pending; if it fails, the save is refused.
    if (NewIDPending() && !CheckUpdateNewID()) {
        TrackError(errInvalidInput, "CheckUpdateNewID");
        return false;
    }
    return true;
}

// ---- ent_act_types ---------------------------------------------------------------------------------------

CActionTypes::CActionTypes(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // Eight characters, the same width as act_type in the task table, which stores this code.
    AddCol(1, 0, "aty_id", ftText, fdtChar, 8, "_sID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "aty_title", ftText, fdtChar, 40, "_sTitle");
    AddCol(0, kDispFlagsDefault, "aty_obs", ftTextArea, fdtText, 1000, "_sComments");
}

// A type that a task still uses cannot be deleted, since the task refers to it by its code. When
// the connection or the task table is missing, the base class alone decides.
bool CActionTypes::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    if (db && probe::TableThere(db, "ent_c_act")) {
        // The code is brought to the 8 characters of the column before it is compared, then
        // escaped for the quoted SQL text.
        std::string code = AdjustedCode(GetStr("aty_id"), 8);
        std::string escaped = probe::Escaped(db, code.c_str());
        if (db->ExistAny("ent_c_act WHERE act_type='%s'", escaped.c_str()))
            return false;
    }
    return CKelmForm::RowCanDelete();
}

// ---- option lists ----------------------------------------------------------------------------------------

CActionTypeHelper::CActionTypeHelper(COptions& options, bool all, const char* value, const char* column)
{
    // A short read: the page's idle connection, when it has one. A lent connection's escape
    // buffer is its owner's, so the value is escaped without it there.
    CShortRead own;
    std::string query = "SELECT aty_id, aty_title FROM ent_act_types ";
    // With all set, every type is listed by title and value and column are ignored. Otherwise a
    // single condition is built: column "aty_id" and value "CALL" give WHERE aty_id='CALL'.
    if (all) {
        query += "ORDER BY aty_title";
    } else {
        // A column name cannot be quoted like a value, so it must pass the name check before it
        // becomes part of the statement. A refused name leaves the options as they were.
        if (!entrows::IsProgramName(column, "CActionTypeHelper"))
            return;
        const char* text = value ? value : "";
        std::string escaped = own.Borrowed() ? EscapeSQLWithoutConnection(text, std::strlen(text))
                                             : probe::Escaped(own.get(), text);
        query += std::string("WHERE ") + column + "='" + escaped + "'";
    }
    // A missing table is no error here: the list simply gains no entries.
    if (probe::TableThere(own.get(), "ent_act_types"))
        FillOptions2(own.get(), options, query.c_str());
}

ActionStatusChooseHelper::ActionStatusChooseHelper(COptions& options)
{
    options.Add("*", "_sAll");
    options.Add("-", "_sNo");
    options.Add("x", "_sYes");
}

namespace {

// "first - second", each part without its leading blanks.
std::string JoinedLabel(const char* first, const char* second)
{
    // "  Paint" and " P7" give "Paint - P7". An empty second part still leaves the dash: "Paint -
    // ".
    return std::string(TrimLeft(first)) + " - " + TrimLeft(second);
}

}  // namespace

// Returns true only if at least one row was read; the blank entry added at the end does not count.
// False therefore covers a refused column name, a missing table, a failed query and an empty
// result alike.
bool HandleEntityOptions(COptions& options, EntTypeEnum letter, const char* column, unsigned long value,
                         bool editable, bool byCode)
{
    // The name is checked even when the whole table is listed and the column is not used.
    if (!entrows::IsProgramName(column, "HandleEntityOptions"))
        return false;
    const std::string table = std::string("ent_") + entrows::Letter(letter) + "_ent";
    // A value of 42 that is not editable reads one row, WHERE rfi=42 for the column "rfi". The
    // same value in an editable field reads the whole table, so that another entity can be chosen.
    const bool all = value == 0 || editable;
    std::string query = "SELECT rfi, ent_name, ent_id FROM " + table;
    if (all)
        query += byCode ? " ORDER BY ent_id" : " ORDER BY ent_name";
    else
        query += std::string(" WHERE ") + column + "=" + std::to_string(value);

    CShortRead own;
    bool found = false;
    // The finished statement is passed as an argument of "%s", so that its own text is not read as
    // a format.
    if (probe::TableThere(own.get(), table.c_str()) && own->Open("%s", query.c_str())) {
        while (own->Fetch()) {
            std::string key = own->GetColValue(1);
            std::string name = own->GetColValue(2);
            std::string code = own->GetColValue(3);
            std::string label;
            // A single read-only entry shows the name alone. In a full list the part it is sorted
            // by comes first.
            if (!all)
                label = name;
            else
                label = byCode ? JoinedLabel(code.c_str(), name.c_str()) : JoinedLabel(name.c_str(), code.c_str());
            options.Add(key, label);
            found = true;
        }
        own->Close();
    }
    // The blank choice, key "0", is offered only while nothing is chosen and the field can still
    // be edited.
    if (value == 0 && editable)
        options.Add(std::string("0"), std::string());
    return found;
}

// Writes the option tags straight to the page instead of filling a COptions, with the same labels
// as HandleEntityOptions() sorted by name. Returns false when the table is missing, the query
// fails or there are no rows, and in each of these cases nothing has been written.
bool WriteEntityOptions(EntTypeEnum letter)
{
    const std::string table = std::string("ent_") + entrows::Letter(letter) + "_ent";
    CShortRead own;
    if (!probe::TableThere(own.get(), table.c_str()) ||
        !own->Open("SELECT rfi, ent_name, ent_id FROM %s ORDER BY ent_name", table.c_str()))
        return false;
    // The rows go out as they come: a list of every customer is too long to be held first.
    bool found = false;
    std::string line;
    while (own->Fetch()) {
        line = " <option  value=\"";
        // Key and label are both escaped, so a quote or an angle bracket in a name cannot end the
        // attribute or the tag.
        line += HtmlEscaped(own->GetColValue(1));
        line += "\">";
        line += HtmlEscaped(JoinedLabel(own->GetColValue(2), own->GetColValue(3)).c_str());
        line += "</option>\n";
        cgiouts(line.c_str());
        found = true;
    }
    own->Close();
    return found;
}

// Unlike HandleEntityOptions(), this returns true for a query without rows; false means a refused
// name, a missing table or a failed query. The blank entry comes first and is added for any value
// of 0, editable or not.
bool HandleContractOptions(COptions& options, const char* column, unsigned long value, bool editable, bool byCode)
{
    if (value == 0)
        options.Add(std::string("0"), std::string());
    std::string query = "SELECT rfi, ctf_title, ctf_id FROM contract_file";
    if (editable) {
        query += byCode ? " ORDER BY ctf_id" : " ORDER BY ctf_title";
    } else if (value != 0) {
        if (!entrows::IsProgramName(column, "HandleContractOptions"))
            return false;
        query += std::string(" WHERE ") + column + "=" + std::to_string(value);
    } else {
        // Read-only with nothing chosen: the blank entry is the whole list and the database is not
        // asked.
        return true;
    }

    CShortRead own;
    if (!probe::TableThere(own.get(), "contract_file") || !own->Open("%s", query.c_str()))
        return false;
    while (own->Fetch()) {
        std::string key = own->GetColValue(1);
        std::string title, rest;
        // Only the first part of the title, broken at 30, goes into the label; the rest is not
        // used.
        BreakString(own->GetColValue(2), 30, title, rest);
        std::string code = own->GetColValue(3);
        const std::string& first = byCode ? code : title;
        const std::string& second = byCode ? title : code;
        // Title "Paint" and code "P7" give "P7 - Paint" by code and "Paint - P7" by title. When
        // printing only the second part remains: "Paint" by code, "P7" by title.
        options.Add(key, CAppStatus::m_bIsPrinting ? second : first + " - " + second);
    }
    own->Close();
    return true;
}
