// crm_config and its page; the attribute boxes of the follow-up list.

#include "followupconfig.h"

#include "services.h"
#include "templates.h"
#include "topmenu.h"

#include "entactions.h"

#include "controls.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "querylink.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstring>
#include <string>

// ---- COutboundConfigBase ----------------------------------------------------------------------------------------

bool COutboundConfigBase::OnAddOptions(const char* name, COptions& options)
{
    // A null name becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    const std::string column = name ? name : "";
    if (column == "crm_ser") {
        InvoiceSeriesHelper(options, m_eKind,
                            "(ser_doc='S' OR ser_doc='I' OR ser_doc='M' OR ser_doc='O' OR ser_doc='Q')", true);
        return true;
    }
    // A substring test, so any column whose name contains crm_task gets this list; in the table
    // below that is crm_task1.
    if (column.find("crm_task") != std::string::npos) {
        // The blank entry comes first so that a row can be left without a default task type.
        options.Add("", "");
        CActionTypeHelper types(options, true, nullptr, "rfi");
        return true;
    }
    // False tells the caller that the column is not one of these and its list was not filled.
    return false;
}

// ---- CFollowUpConfig --------------------------------------------------------------------------------------------

CFollowUpConfig::CFollowUpConfig(unsigned formId, EntTypeEnum kind, CKelmModule* module)
    : CRoleConfigTable(module, formId, "crm_fid", "crm_priv", "crm_rfi"), COutboundConfigBase(kind)
{
    // The record key stands alone under index number 1. The form, user and role columns below
    // share number 2, so it is their combination that must be unique, not each value.
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0x1000, "crm_fid", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x1000, "crm_user", ftDropDown, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x2031000, "crm_priv", ftDropDown, fdtLong, 0, "_sRole", nullptr, nullptr, nullptr, ixUnique | 2);
    // The drop-downs get their entries by column name in OnAddOptions, here or in
    // COutboundConfigBase. Renaming one means changing the comparison there as well, or its list
    // stays empty.
    AddCol(0, 0x31000, "crm_ser", ftDropDown, fdtLong, 0, "_sSeries");
    AddCol(0, 0x31000, "crm_s_filter", ftCheckBox, fdtChar, 1, "_sEnable_Filter");
    AddCol(0, 0x31000, "crm_task1", ftDropDown, fdtChar, 8, "_sDefault_Task_Type");
    AddCol(0, 0x31000, "crm_daysb", ftSmallInt, fdtLong, 0, "_sDays_between_calls");
    AddCol(0, 0x31000, "crm_salessum", ftCheckBox, fdtLong, 0, "_sSales_summary");
    AddCol(0, 0x31000, "crm_weekstart", ftDropDown, fdtLong, 0, "_sWeek_starts_on");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    EnableAllFields();
}

bool CFollowUpConfig::OnRowAdd()
{
    // Form, user and role are the key columns, so they are set here for the new row. The role is
    // the one held in CQuorinUser::m_nUserPriv at this moment.
    Set("crm_fid", FormID());
    // The L suffix keeps this a number: Set also takes strings, as the filter line below shows,
    // and a plain 0 could convert to a null pointer too.
    Set("crm_user", 0L);
    Set("crm_priv", CQuorinUser::m_nUserPriv);
    Set("crm_s_filter", "0");
    return true;
}

bool CFollowUpConfig::OnRowSave()
{
    // A row without a form number would belong to no form, so it is logged as a program error and
    // refused before the base class can write it.
    if (GetInt("crm_fid") == 0) {
        TrackError(errProgram, "CFollowUpConfig::OnRowSave()");
        return false;
    }
    return CRoleConfigTable::OnRowSave();
}

bool CFollowUpConfig::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    // The stored value is the first argument, not the position in the list: Monday is shown first
    // but saved as 2. Reordering the lines is harmless, changing the numbers alters the meaning of
    // saved rows.
    if (column == "crm_weekstart") {
        options.Add("2", "_sMonday");
        options.Add("1", "_sSunday");
        options.Add("3", "_sSaturday");
        return true;
    }
    if (column == "crm_priv") {
        // Without a database the list stays empty, yet the column still counts as handled and the
        // base class is not asked.
        CMyDB* db = GetDatabase();
        if (db)
            FillOptions2(db, options, "SELECT rfi, pri_priv FROM sys_priv ORDER BY p_admin DESC, pri_priv");
        return true;
    }
    // Named explicitly because the class has two bases; this one supplies the series and task type
    // lists.
    return COutboundConfigBase::OnAddOptions(name, options);
}

// ---- The preferences page ---------------------------------------------------------------------------------------

namespace {

// The page's buttons; the caller's renderer answers first.
class CConfigPageVars : public CRenderVar {
public:
    // The caller's renderer is borrowed, not owned, and may be null; both methods below test it
    // before use.
    explicit CConfigPageVars(CRenderVar* caller) : m_pCaller(caller) {}

    // With query set the call only asks whether the name is known, so the answer is the same but
    // nothing is drawn.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override
    {
        // Since the caller is asked first, it can replace the save and cancel buttons by answering
        // to those names itself.
        if (m_pCaller && m_pCaller->RenderVar(name, doubleDollar, query))
            return true;
        const std::string variable = name ? name : "";
        if (variable == "save") {
            if (!query)
                DrawControl("_aSave", "save.png");
            return true;
        }
        if (variable == "cancel") {
            if (!query)
                DrawControl("_aCancel", "cancel.png");
            return true;
        }
        return false;
    }
    void OnDisplayForm() override
    {
        if (m_pCaller)
            m_pCaller->OnDisplayForm();
    }

private:
    CRenderVar* m_pCaller;
};

}  // namespace

bool FollowUpConfigPage(unsigned formId, CRenderVar* renderer)
{
    CFollowUpConfig config(formId, etCustomer);
    if (!config.CheckSQLTable())
        return false;
    CConfigPageVars vars(renderer);
    // The form is given the addresses of vars and config, so both are declared before it and
    // outlive it.
    CGenericForm form(&vars, &config, "crm_followupcfg.html", false);
    // Controls are handled before call_cfg is read, so a change they make to that session value
    // already counts in the test below.
    config.HandleControls();
    if (Session.GetN("call_cfg") != 1)
        return false;
    // The row must be loaded before DoForm, which draws the page from config.
    config.LoadShownConfig();
    form.DoForm();
    // The link sets call_cfg to 0, a value that fails the test above, so following it leaves this
    // page.
    TopMenu.AddMenuItem("_sBack", BuildQueryLine("call_cfg=%d", 0));
    return true;
}

// ---- CAttrBoxes -------------------------------------------------------------------------------------------------

namespace {

// Attribute 12 becomes attrs_12. The same name serves as form field and as user profile key, so
// drawing and reading must both get it from here.
std::string AttrField(unsigned long attribute) { return "attrs_" + std::to_string(attribute); }

}  // namespace

CAttrBoxes::CAttrBoxes(EntTypeEnum letter) : CAttrs(letter) {}

CAttrBoxes::~CAttrBoxes() = default;

void CAttrBoxes::DrawBox(const char* name, const char* field, bool bold)
{
    const char* text = name ? name : "";
    const std::string box = field ? field : "";
    // The tick comes from the user's profile, not from the record, so the boxes show that user's
    // last stored choice.
    const bool checked = UserProfile.GetN(box.c_str()) != 0;
    cgiout("<div class=\"%s\">", bold ? "attrdivbold" : "attrdiv");
    cgiInput(ftCheckBox, "InpEdCbLst", box.c_str(), box.c_str(), true, 0, 0, 0, checked ? "1" : "0", nullptr, nullptr);
    // Next to the box goes a hidden field with an n added to its name, attrs_12n for attrs_12,
    // which posts the label text. That text is escaped both in the attribute and in the visible
    // label.
    cgiout("<label for=\"%s\"><input type=\"hidden\" name=\"%sn\" value=\"%s\" />", box.c_str(), box.c_str(),
           HtmlEscaped(text).c_str());
    EscapeHTML(text);
    cgiouts("</label></div>\n");
}

void CAttrBoxes::DrawBoxes(modeType mode)
{
    // View mode loads nothing and draws only the rows already present. The other modes enable the
    // fields and fetch the rows once, when there are none yet.
    if (mode != modeView) {
        EnableAllFields();
        if (m_Rows.empty())
            GetRows(mode);
    }
    for (const atr_stru& row : m_Rows)
        DrawBox(row.boo_name, AttrField(row.rfi).c_str(), false);
}

bool CAttrBoxes::ReadChoices(bool posted)
{
    // Cleared before loading, so a failed load leaves no choices from an earlier call behind.
    m_Choices.clear();
    // The add query of no record reads the definitions only.
    if (!LoadRows(modeAdd))
        return false;
    for (const atr_stru& row : m_Rows) {
        if (row.boo_ent != 0)
            continue;                                 // a record's value, not a definition
        const std::string field = AttrField(row.rfi);
        bool checked = false;
        // A posted form decides and is written to the profile, unticked boxes as 0; otherwise the
        // profile decides. An unticked box must be stored too, or the old 1 would return on the
        // next unposted request.
        if (posted) {
            checked = GetFormCheckBoxSingle(field.c_str());
            UserProfile.SetN(field.c_str(), checked ? 1 : 0);
        } else {
            checked = UserProfile.GetN(field.c_str()) != 0;
        }
        // Unticked attributes are kept in the list as well; Passes skips them.
        m_Choices.push_back({static_cast<long>(row.rfi), checked});
    }
    return true;
}

bool CAttrBoxes::Passes(CKelmTable& table)
{
    // The record needs every ticked attribute. With 3 and 7 ticked and 5 not, it must have rows
    // for 3 and 7, while 5 is ignored. ReadChoices has to run first; with nothing ticked each
    // record passes.
    for (const AttrChoice& choice : m_Choices) {
        if (!choice.checked)
            continue;
        // One query per ticked attribute, ending at the first one missing. The entity type is
        // compared as a single letter, hence the cast for %c.
        if (!m_db.ExistAny("sys_attrs WHERE boo_ety='%c' AND boo_ent=%lu AND boo_rfi=%ld",
                                 static_cast<char>(table.GetEntType()), table.GetCurrentRFI(), choice.attribute))
            return false;
    }
    return true;
}
