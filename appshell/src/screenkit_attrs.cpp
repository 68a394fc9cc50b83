// CAttrs, CSelAttrs and CKelmFormRadio: the yes/no attributes of records and their report criteria.

#include "screenkit.h"

#include "basicapp.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Handles yes/no attributes held as two kinds of row: definitions with `boo_ent` 0, and value rows
// that carry a record's id and point to their definition through `boo_rfi`. CAttrs loads and
// merges both kinds, draws them as boxes, and on saving turns changed boxes into added or deleted
// value rows. CSelAttrs uses the rows as search conditions instead, with the choices kept in
// UserProfile. Its ListSaveData must run before SqlCondition or Rejected, because it fills the
// conditions they use. CKelmFormRadio draws the choices, each in its own table cell when it is
// given a table.
std::string BoxName(unsigned long row) { return "boo" + std::to_string(row); }
// One name serves as radio field, posted value and UserProfile key: row 12 gives "attrs_12".
// Changing the pattern would lose the choices already stored.
std::string ConditionName(unsigned long row) { return "attrs_" + std::to_string(row); }

bool Checked(const char* value) { return std::strcmp(value, "1") == 0; }

// The hidden copy of a name that the page posts back with its box: escaped as a whole, so that the
// browser hands back exactly the name, markup and ampersands included.
void HiddenName(const std::string& box, const char* name)
{
    // The box "boo12" gets the hidden field "boo12n", the name under which CAttrs::ListSaveData
    // looks for it.
    const std::string field = box + "n";
    cgiout("<input type=\"hidden\" id=\"%s\" name=\"%s\" value=\"%s\" />", field.c_str(), field.c_str(),
           HtmlEscaped(name).c_str());
}

}  // namespace

// ---- CAttrs -----------------------------------------------------------------------------------------------------

CAttrs::CAttrs(CKelmForm& owner)
    : CRecordAttributes(owner.GetEntType(), static_cast<long>(owner.GetCurrentRFI()), 0), m_pOwner(&owner)
{
    SetMode(modeModify);
}

CAttrs::CAttrs(EntTypeEnum letter) : CRecordAttributes(letter, 0, 0), m_pOwner(nullptr) {}

CAttrs::~CAttrs() = default;

bool CAttrs::OnRSOpen()
{
    SetFilterCh("boo_ety", static_cast<char>(GetEntType()));
    if (m_bCriteriaOnly)
        SetFilter("boo_s_crit", "1");
    // Editing needs the definitions as well as the record's values; for record 7 the clause is
    // "(boo_ent=0 OR boo_ent=7)". The parentheses hold the OR together beside the other filters.
    // Details show the record's own values only.
    if (m_eRowsMode == modeAdd || m_eRowsMode == modeModify)
        SetWhereClause(strfmt("(boo_ent=0 OR boo_ent=%lu)", OwnerRFI()));
    else if (m_eRowsMode == modeDetails)
        SetFilterN("boo_ent", OwnerRFI());
    SetOrderBy("boo_name");
    return true;
}

bool CAttrs::LoadRows(modeType mode)
{
    m_Rows.clear();
    // Set before RSOpen, because OnRSOpen chooses its filters by it. The rows are cleared first,
    // so a failed load leaves an empty list and not the previous one.
    m_eRowsMode = mode;
    if (!RSDeclare(__FILE__, __LINE__) || !RSOpen())
        return false;
    while (RSFetch()) {
        atr_stru row;
        GetData(row);
        m_Rows.push_back(row);
    }
    RSClose();
    return true;
}

bool CAttrs::GetRows(modeType mode)
{
    if (!LoadRows(mode))
        return false;
    if (mode == modeAdd || mode == modeModify) {
        // A definition the record already has is shown through its value row.
        std::vector<atr_stru> values;
        for (const atr_stru& row : m_Rows)
            if (row.boo_ent != 0 && OwnerRFI() != 0)
                values.push_back(row);
        // Example: definition 5 and a value row 40 with boo_rfi 5. Row 5 is dropped and row 40
        // stays, so the box is called "boo40". The values are held in a separate vector because
        // erase_if moves the elements of m_Rows while it runs.
        std::erase_if(m_Rows, [&values](const atr_stru& row) {
            return row.boo_ent == 0 && std::any_of(values.begin(), values.end(), [&row](const atr_stru& value) {
                       return value.boo_rfi == static_cast<long>(row.rfi);
                   });
        });
        // A definition still in the list is one the record does not have, so its box starts
        // unticked whatever value the definition holds. In add mode that value stays and presets
        // the box.
        if (mode == modeModify)
            for (atr_stru& row : m_Rows)
                if (row.boo_ent == 0)
                    std::snprintf(row.boo_s_val, sizeof row.boo_s_val, "0");
    }
    return !m_Rows.empty();
}

void CAttrs::GetAttrs(COptions& options)
{
    for (const atr_stru& row : m_Rows)
        options.Add(static_cast<long>(row.rfi), row.boo_name);
}

void CAttrs::ListEdit(modeType mode, int part)
{
    const bool editing = mode == modeAdd || mode == modeModify;
    if (editing)
        EnableAllFields();
    if (m_Rows.empty()) {
        cgiouts("&nbsp;");
        return;
    }
    // The first half takes the odd row: of 5 rows, part 1 draws 3 and part 2 draws 2. Any other
    // part draws them all.
    const size_t half = (m_Rows.size() + 1) / 2;
    const size_t begin = part == 2 ? half : 0;
    const size_t end = part == 1 ? half : m_Rows.size();
    for (size_t i = begin; i < end; ++i)
        DrawAttribute(m_Rows[i], editing);
}

// The names were typed by users: they are written as text, never as markup.
void CAttrs::DrawAttribute(const atr_stru& row, bool editing)
{
    const std::string name = BoxName(row.rfi);
    cgiouts("<p class=\"Predct\">");
    cgiInput(ftCheckBox, "InpEdCbLst", name.c_str(), name.c_str(), editing, 0, 0, 0, Checked(row.boo_s_val) ? "1" : "0",
             "onkeypress=\"return okp(this,event)\"", nullptr);
    cgiout("<label for=\"%s\">", name.c_str());
    EscapeHTML(row.boo_name);
    cgiouts("</label>");
    if (editing)
        HiddenName(name, row.boo_name);
    cgiouts("</p>\n");
}

bool CAttrs::ListSaveData(modeType mode)
{
    // Reads the rows again, because the posted box names are built from row ids. The mode must be
    // the one the page was drawn with, or the merge could yield other ids.
    GetRows(mode);
    const std::vector<atr_stru> rows = m_Rows;
    for (const atr_stru& row : rows) {
        const std::string name = BoxName(row.rfi);
        const bool checked = GetFormCheckBoxSingle(name.c_str());
        bool done = true;
        // Only a difference between box and row is written: an unticked value row is deleted, a
        // ticked definition gets a value row. Ticking "boo5" adds a row with boo_rfi 5 and the
        // name posted in "boo5n".
        if (row.boo_ent != 0 && !checked) {
            done = RowDelete(row.rfi) && RowSave();
        } else if (row.boo_ent == 0 && checked) {
            done = RowAdd() && Set("boo_rfi", static_cast<long>(row.rfi)) &&
                   Set("boo_name", GetCGIValue((name + "n").c_str())) && Set("boo_s_val", "1") && RowSave();
        }
        // Stops at the first row that fails; rows written earlier in the loop are not undone here.
        if (!done) {
            TrackError(errProgram, "%s", TableName());
            return false;
        }
    }
    return true;
}

// ---- CSelAttrs --------------------------------------------------------------------------------------------------

CSelAttrs::CSelAttrs(CKelmForm& owner) : CAttrs(owner) { SetCriteriaOnly(true); }

CSelAttrs::CSelAttrs(EntTypeEnum letter) : CAttrs(letter) { SetCriteriaOnly(true); }

CSelAttrs::~CSelAttrs() = default;

bool CSelAttrs::GetRows(modeType mode)
{
    const bool any = CAttrs::GetRows(mode);
    for (const atr_stru& row : m_Rows) {
        const std::string name = ConditionName(row.rfi);
        // Stored before ListEdit reads the profile, so the page drawn again shows the choice just
        // posted. A field that was not posted leaves the stored choice alone.
        if (PresentInCGI(name.c_str()))
            UserProfile.Set(name.c_str(), GetCGIValue(name.c_str()));
    }
    return any;
}

void CSelAttrs::ListEdit(modeType mode, int)
{
    const bool editing = mode == modeAdd || mode == modeModify;
    if (m_Rows.empty()) {
        cgiout("(%s)", qvString2(nullptr, "_sno_Attributes_available"));
        return;
    }
    CHtml html;
    html.TableBegin("Attrs");
    html.RowBegin();
    html.CellBeginL(1, "SubTtl");
    cgiouts(qvString2(nullptr, "_sConditions"));
    // The headings must stay in the order in which the options are added below, since each radio
    // button fills one cell of the row.
    for (const char* title : {"_sYes", "_sNo", "_sIgnore"}) {
        html.CellBeginC(1, "Attr2");
        cgiouts(qvString2(nullptr, title));
    }
    html.RowEnd();
    html.SetAlternatingRowColor(acAlternate);
    for (const atr_stru& row : m_Rows) {
        const std::string name = ConditionName(row.rfi);
        html.RowBegin();
        html.CellBeginL(1, "Attr");
        EscapeHTML(row.boo_name);
        if (editing)
            HiddenName(name, row.boo_name);
        COptions conditions;
        conditions.Add("1", "_sYes");
        conditions.Add("0", "_sNo");
        conditions.Add("2", "_sIgnore");
        const char* stored = UserProfile.Get(name.c_str());
        // Without a stored choice the attribute is ignored, so a new one does not narrow the
        // selection.
        conditions.m_sSelected = *stored ? stored : "2";
        CKelmFormRadio radio(name.c_str(), nullptr, conditions, 0, &html);
        radio.SetEnable(true);
        radio.DrawControl();
        html.RowEnd();
    }
    html.TableEnd();
    DivBegin("FmLbl");
    cgiouts(qvString2(nullptr, "_sMatch_all_conditions"));
    // After a post the box itself decides, since an unticked one sends nothing and the stored
    // value may be older.
    const bool matchAll = FormDataSubmited() ? GetFormCheckBoxSingle("sel_boo_and") : UserProfile.IsSet("sel_boo_and");
    cgiInput(ftCheckBox, "InpEd", "sel_boo_and", "sel_boo_and", true, 0, 0, 0, matchAll ? "1" : "0", nullptr, nullptr);
    DivEnd();
}

bool CSelAttrs::ListSaveData(modeType)
{
    m_Conditions.clear();
    if (!LoadRows(modeChoose))
        return false;
    CBasicApp* app = GetApp();
    // Posted choices are taken over only when the user clicked to continue; otherwise, or without
    // an application object, the stored ones apply.
    const bool store = app && app->ClickedContinue();
    for (const atr_stru& row : m_Rows) {
        const std::string name = ConditionName(row.rfi);
        int condition;
        if (store) {
            condition = static_cast<int>(GetCGILong(name.c_str()));
            UserProfile.SetN(name.c_str(), condition);
        } else {
            condition = static_cast<int>(UserProfile.GetN(name.c_str()));
        }
        m_Conditions.push_back({static_cast<long>(row.rfi), condition});
    }
    if (FormDataSubmited())
        UserProfile.SetN("sel_boo_and", GetFormCheckBoxSingle("sel_boo_and") ? 1 : 0);
    m_bMatchAll = UserProfile.IsSet("sel_boo_and");
    return true;
}

std::string CSelAttrs::SqlCondition(const std::string& record)
{
    const char letter = static_cast<char>(GetEntType());
    std::string condition;
    for (const Condition& c : m_Conditions) {
        // Only 1 (yes) and 0 (no) make a test; 2 (ignore) adds nothing.
        if (c.condition != 0 && c.condition != 1)
            continue;
        // `record` goes into the statement as it stands, so it must be an id or a column
        // expression built by the program, not text a user typed.
        const std::string has = strfmt("EXISTS (SELECT 1 FROM sys_attrs WHERE boo_ety='%c' AND boo_ent=%s AND boo_rfi=%ld)",
                                       letter, record.c_str(), c.attribute);
        if (!condition.empty())
            condition += m_bMatchAll ? " AND " : " OR ";
        // With 5 wanted, 8 unwanted and all to match, the result is "(EXISTS(... 5) AND NOT
        // EXISTS(... 8))", shortened here.
        condition += c.condition == 1 ? has : "NOT " + has;
    }
    // Empty when no attribute counts, so a caller must test for that before joining it with AND.
    return condition.empty() ? condition : "(" + condition + ")";
}

bool CSelAttrs::Rejected()
{
    // The owner is asked at the time of the call, so one object can test one record after another.
    // It must still exist then.
    const unsigned long record = m_pOwner ? m_pOwner->GetCurrentRFI() : OwnerRFI();
    const std::string condition = SqlCondition(std::to_string(record));
    // DUAL has one row, so the query finds something exactly when the condition holds. Without a
    // condition nothing is rejected and no query runs.
    return !condition.empty() && !m_db.ExistAny("DUAL WHERE %s", condition.c_str());
}

// ---- CKelmFormRadio ---------------------------------------------------------------------------------------------

CKelmFormRadio::CKelmFormRadio(const char* name, const char* title, COptions& options, unsigned width, CHtml* html)
    : CFormField(ftRadio, 0, name, name, fdtChar, &options, width, 0, 0x31000), m_Options(options), m_pHtml(html)
{
    if (title)
        SetTitle(title);
}

void CKelmFormRadio::DrawOption(const std::string& key)
{
    if (m_pHtml)
        m_pHtml->CellBeginC(1, "Radio");
    cgiInput(ftRadio, "InpEdCbLst", Name(), key.c_str(), IsEditable(), 0, 0, 0,
             key == m_Options.m_sSelected ? "1" : "0", "onkeypress=\"return okp(this,event)\"", nullptr);
}

void CKelmFormRadio::DrawControl()
{
    for (OptionEntry* entry : m_Options.GetValues())
        DrawOption(entry->first);
}

void CKelmFormRadio::DrawControlN(unsigned index)
{
    OptionEntries& entries = m_Options.GetValues();
    // An index past the last option draws nothing.
    if (index < entries.size())
        DrawOption(entries[index]->first);
}

COptionsRadio::COptionsRadio() : CKelmFormRadio("doc_option", nullptr, m_Values, 1) {}
