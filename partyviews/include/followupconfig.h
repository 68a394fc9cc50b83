#pragma once
// The preferences of the customer relationship pages and the attribute boxes of the follow-up list.
//
//   COutboundConfigBase   the option lists that outbound preferences share: the series of an entity
//                         kind ("crm_ser") and the task types (columns whose name holds "crm_task")
//   CFollowUpConfig       crm_config: one row per page (form id) and role (sys_priv record number),
//                         created on first use (CRoleConfigTable); the follow-up uses form 38, the
//                         calendar 36
//   FollowUpConfigPage    the preferences page over www/includes/crm_followupcfg.html
//   CAttrBoxes            check boxes of record attributes (sys_attrs) with which a list filters its
//                         records; the choices are kept in the user profile as "attrs_<attribute>"
//
// Stored data and request names:
//   - crm_config keys: crm_fid (the page), crm_user (0 for role rows), crm_priv (the role); the three
//     form one unique index. Week start: 2 Monday, 1 Sunday, 3 Saturday.
//   - Session: "call_cfg" (1 while the preferences page is open; the caller keeps it from the
//     request), "crm_rfi" (the preferences row shown).
//   - An attribute box posts its check box "attrs_<attribute>" and, in the hidden "attrs_<attribute>n",
//     the attribute's name.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "roleconfig.h"
#include "screenkit.h"

#include "appcontext.h"
#include "mydb.h"
#include "options.h"
#include "screens.h"

#include <vector>

class CKelmModule;

// ---- COutboundConfigBase ----------------------------------------------------------------------------------------
class COutboundConfigBase {
public:
    explicit COutboundConfigBase(EntTypeEnum kind) : m_eKind(kind) {}
    virtual ~COutboundConfigBase() = default;

    // "crm_ser": the available series of the kind for documents 'S', 'I', 'M', 'O' and 'Q', keyed by
    // record number; a column whose name holds "crm_task": an empty entry, then the task types.
    // True for these columns, false for any other.
    virtual bool OnAddOptions(const char* name, COptions& options);

    EntTypeEnum Kind() const { return m_eKind; }

private:
    EntTypeEnum m_eKind;                              // whose series are offered ('c' the follow-up)
};

// ---- CFollowUpConfig --------------------------------------------------------------------------------------------
class CFollowUpConfig : public CRoleConfigTable, public COutboundConfigBase {
public:
    // Every field is enabled from the start.
    CFollowUpConfig(unsigned formId, EntTypeEnum kind, CKelmModule* module = nullptr);

    const char* ID() override { return ""; }
    const char* TableName() override { return "crm_config"; }
    const char* Title() override { return "_sCRM_Preferences"; }

    // The page, user 0, the signed-in user's role, filter "0".
    bool OnRowAdd() override;
    // A row without page is refused ("CFollowUpConfig::OnRowSave()", kind 2).
    bool OnRowSave() override;
    // "crm_weekstart" Monday (2), Sunday (1), Saturday (3); "crm_priv" the roles, administrators'
    // first; the rest COutboundConfigBase's.
    bool OnAddOptions(const char* name, COptions& options) override;
};

// The preferences page of that page (form id): checks the table, runs the post, and while the session
// value "call_cfg" is 1 draws the form (the row of the role shown; the signed-in user's role's row,
// created when missing, at first) with "_sBack" to "call_cfg=0" on the top menu. `renderer` (may be
// null) answers the template's own variables first. True when it drew.
bool FollowUpConfigPage(unsigned formId, CRenderVar* renderer);

// ---- CAttrBoxes -------------------------------------------------------------------------------------------------
struct AttrChoice {
    long attribute;                                   // the definition's record number in sys_attrs
    bool checked;
};

class CAttrBoxes : public CAttrs {
public:
    explicit CAttrBoxes(EntTypeEnum letter);
    ~CAttrBoxes() override;

    // One box: a division "attrdivbold" or "attrdiv", the check box `field` (checked when the user
    // profile's value of that name is not 0), and its label with the hidden "<field>n" holding the
    // name. The name is written as text.
    static void DrawBox(const char* name, const char* field, bool bold);
    // The boxes of a record form: with a mode (not modeView) the fields are enabled and, when none are loaded yet,
    // the attribute definitions of that mode are loaded; then one box "attrs_<attribute>" each.
    void DrawBoxes(modeType mode);
    // The choices: one pair per attribute definition of the kind, from the post (then kept in the
    // user profile) or else from the user profile. False when the definitions could not be read.
    bool ReadChoices(bool posted);
    // Whether the table's current record holds every checked attribute (every record passes when
    // none is checked). False also when the database cannot answer.
    bool Passes(CKelmTable& table);

    const std::vector<AttrChoice>& Choices() const { return m_Choices; }

private:
    CMyDB m_db;                                       // its own: the caller may be walking its records
    std::vector<AttrChoice> m_Choices;
};
