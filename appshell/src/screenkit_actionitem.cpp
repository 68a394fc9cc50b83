// CActionItemForm: a new task for a customer or supplier, with the user's last values kept in the
// session.

#include "screenkit.h"

#include "controls.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstring>

// Moves a task between two copies, the record's columns and the session values kept under the
// form's prefix. Kept values go into the columns first, then a post overwrites them and is stored
// back as the new kept copy. AddAction opens the pending row for InitDefaults, SaveActionItem and
// DoForm, and SaveAction checks the required columns before RowSave. DoForm draws through a
// generic form, whose template names `add_action` and `save_task` are answered by RenderVar.
CActionItemForm::CActionItemForm(const char* keyPrefix) : m_sKeyPrefix(keyPrefix ? keyPrefix : "")
{
    // A task changed by another request since this one loaded it must not be overwritten.
    ActivateRecTimeStampCheck();
}

CActionItemForm::CActionItemForm(const CActionItemForm& other) = default;
CActionItemForm& CActionItemForm::operator=(const CActionItemForm& other) = default;
CActionItemForm::~CActionItemForm() = default;

const char* CActionItemForm::parName(const char* name)
{
    // The result points into m_sKey, so the next parName call on this object replaces it. With the
    // prefix "t_", "act_type" becomes "t_act_type"; a null name gives the prefix alone.
    m_sKey = m_sKeyPrefix + (name ? name : "");
    return m_sKey.c_str();
}

void CActionItemForm::ProfileSet(const char* name, const char* value) { Session.Set(parName(name), value); }
void CActionItemForm::ProfileSetN(const char* name, long value) { Session.SetN(parName(name), value); }
const char* CActionItemForm::ProfileGet(const char* name) { return Session.Get(parName(name)); }
long CActionItemForm::ProfileGetN(const char* name) { return static_cast<long>(Session.GetN(parName(name))); }

namespace {

// The row id and the time stamps belong to the row, not to what the user typed: a kept row id
// would make the next new task collide with the one it came from.
bool KeptValue(CCol& column)
{
    return !column.IsRowId() && !column.IsTimeStamp() && !column.IsCreationStamp();
}

}  // namespace

void CActionItemForm::GetFormDataFromProfile()
{
    // Without a prefix the keys would be bare column names, shared by the whole session, so no
    // column is kept.
    if (m_sKeyPrefix.empty())
        return;
    for (CCol& column : GetCols())
        if (KeptValue(column) && Session.IsSet(parName(column.GetName())))
            column.Set(ProfileGet(column.GetName()));
}

void CActionItemForm::SaveFormDataToProfile()
{
    if (m_sKeyPrefix.empty())
        return;
    for (CCol& column : GetCols())
        if (KeptValue(column))
            ProfileSet(column.GetName(), column.GetString());
}

void CActionItemForm::ReadPostedForm()
{
    if (!FormDataSubmited())
        return;
    // An unticked box is not posted at all, so 0 is written explicitly; otherwise an earlier tick
    // would stay. This is stored even with an empty prefix, because SaveActionItem and RenderVar
    // read it back from the session.
    if (!m_sCheckboxLabel.empty())
        ProfileSetN("add_action", GetFormCheckBoxSingle("add_action") ? 1 : 0);
    GetFormData();
    SaveFormDataToProfile();
}

void CActionItemForm::CheckFormData()
{
    GetFormDataFromProfile();
    ReadPostedForm();
}

bool CActionItemForm::AddAction()
{
    const bool added = RowAdd();
    // Marks that an add was started, whatever RowAdd answered. SaveAction then accepts the form,
    // and SaveActionItem refuses it instead of adding a second row.
    m_bAdded = true;
    SetMode(modeAdd);
    return added;
}

// The order sets the precedence: kept values fill the new row first, then the arguments replace
// them. Entity, dates, users and document are replaced each time; type and description only when
// given.
void CActionItemForm::InitDefaults(EntTypeEnum letter, unsigned long entity, const char* type, const char* description,
                                   unsigned long document, unsigned long userFrom, unsigned long userTo)
{
    AddAction();
    m_eEntity = letter;
    m_nEntity = entity;
    GetFormDataFromProfile();
    SetChar("act_ety", static_cast<char>(letter));
    Set("act_ent", entity);
    const CMyDateTime now;
    Set("act_dt", now);
    Set("act_due_dt", now);
    Set("act_user_fm", userFrom != 0 ? userFrom : CQuorinUser::m_nUserRFI);
    Set("act_user", userTo != 0 ? userTo : CQuorinUser::m_nUserRFI);
    if (type && *type) {
        Set("act_type", type);
    } else if (!*GetStr("act_type")) {
        // The type comes from the argument, else from the kept value, else from this list. An
        // editable form keeps the list in m_Types, so that OnAddOptions can reuse it when the form
        // is drawn.
        COptions types;
        OnAddOptions("act_type", types);
        if (IsEditable() && !m_bTypesRead) {
            m_Types = types;
            m_bTypesRead = true;
        }
        // The list's own selection wins over its first entry. An empty list leaves the type unset,
        // which SaveAction reports.
        std::string key, label;
        if (!types.m_sSelected.empty())
            Set("act_type", types.m_sSelected.c_str());
        else if (types.GetFirst(key, label))
            Set("act_type", key.c_str());
    }
    // Null leaves the kept description alone, while an empty string clears it.
    if (description)
        Set("act_descr", description);
    Set("act_dhd", document);
    // Stored last, so that the CheckFormData of the next request starts from these values.
    SaveFormDataToProfile();
}

// A required value that is missing is reported under its key and stops the save.
bool CActionItemForm::Missing(const char* column, const char* key)
{
    const char* value = GetStr(column);
    // "0" counts as missing because an unset id reads that way; a description of just "0" is
    // refused too.
    if (*value && std::strcmp(value, "0") != 0)
        return false;
    TrackError(errProgram, "%s", key);
    return true;
}

bool CActionItemForm::SaveAction()
{
    if (!m_bAdded && GetMode() != modeModify)
        return false;
    const std::string letter = GetStr("act_ety");
    if (letter != "c" && letter != "s") {
        TrackError(errProgram, "act_ety='%s'", letter.c_str());
        return false;
    }
    // The checks stop at the first missing value, so one save reports one of them.
    if (Missing("act_ent", "_sCustomer") || Missing("act_user", "_sUser_To"))
        return false;
    if (GetInt("act_user_fm") == 0)
        Set("act_user_fm", CQuorinUser::m_nUserRFI);
    if (Missing("act_type", "_sTask_Type") || Missing("act_descr", "_sTask_Description"))
        return false;
    if (!RowSave())
        return false;
    m_bSaved = true;
    return true;
}

bool CActionItemForm::SaveActionItem()
{
    if (m_bAdded) {
        TrackError(errProgram, "call SaveAction instead");
        return false;
    }
    if (GetMode() == modeModify) {
        CheckFormData();
        m_bSaved = RowSave();
        return m_bSaved;
    }
    AddAction();
    CheckFormData();
    // With a checkbox label the task is optional: unticked, the result is false without an error
    // being tracked, so false alone does not mean a failed save.
    if (m_sCheckboxLabel.empty() || ProfileGetN("add_action") != 0)
        return SaveAction();
    return false;
}

bool CActionItemForm::OnAddOptions(const char* name, COptions& options)
{
    // The editable form lists every type whatever its value; only an empty list takes the kept one,
    // with the value it was asked for selected as a fresh read would leave it.
    if (!m_bTypesRead || !IsEditable() || std::strcmp(name ? name : "", "act_type") != 0 || options.size() != 0)
        return CEntityAction::OnAddOptions(name, options);
    // Taken before the assignment, which replaces the selection together with the entries.
    const std::string selected = options.m_sSelected;
    options = m_Types;
    if (!selected.empty())
        options.m_sSelected = selected;
    return true;
}

bool CActionItemForm::HandleControl() { return ButtonClicked("_aRegister_New_Task") && SaveActionItem(); }

void CActionItemForm::DoForm(const char* templateFile)
{
    const modeType mode = GetMode();
    if (mode != modeAdd && mode != modeModify && mode != modeOptions)
        AddAction();
    CheckFormData();
    const bool own = !templateFile || !*templateFile;
    CGenericForm form(this, this, own ? "crm_taskenter2.html" : templateFile, false);
    if (own)
        DivBegin("ActionItem");
    form.DoForm();
    if (own)
        DivEnd();
}

bool CActionItemForm::RenderVar(const char* name, bool, bool)
{
    // True means that the name was dealt with here, even when nothing is drawn because there is no
    // label.
    if (std::strcmp(name, "add_action") == 0) {
        if (m_sCheckboxLabel.empty())
            return true;
        cgiouts(qvString2(nullptr, m_sCheckboxLabel.c_str()));
        cgiouts("&nbsp;");
        cgiInput(ftCheckBox, "InpEd", "add_action", "add_action", true, 0, 0, 0, ProfileGetN("add_action") ? "1" : "0",
                 "onclick=\"oc_AddAction(this,event)\"", nullptr);
        // Runs the box's click handler once when the page loads, so the page starts in the state
        // that the stored tick calls for.
        CAppStatus::AddToOnLoadAddIns("oc_AddAction($('add_action'),null);");
        return true;
    }
    if (std::strcmp(name, "save_task") == 0) {
        if (GetMode() == modeModify) {
            DrawControl("_aUpdate_Task");
        } else if (GetMode() == modeAdd) {
            // A translation may hold an apostrophe or a quote: escaped, it cannot end the string.
            const std::string label = ScriptStringInAttribute(qvString2(nullptr, "_sTask_Description"));
            // The `return` matters: a false result from the check cancels the click, and the form
            // is not sent.
            const std::string script = "return checkContent('act_descr','" + label + "')";
            DrawControlHandled("_aRegister_New_Task", nullptr, "onclick", nullptr, nullptr, script.c_str());
        }
        return true;
    }
    return false;
}
