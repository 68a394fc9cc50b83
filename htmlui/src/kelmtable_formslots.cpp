// The table's form: one CQuorinForm field per column, bound to the column's own buffer (or option
// list), so that reading the posted form fills the columns directly. Field names are the column names,
// or "<column>_<n>" with a column-id suffix, so that one page can hold several forms of a table.

#include "kelmtable.h"

#include "errors.h"
#include "forms.h"
#include "resources.h"
#include "session.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The display word of a column kept out of the form: explicit, shown nowhere.
constexpr unsigned kShownNowhere = 0x2001000;

bool IsListKind(ftType kind)
{
    return kind == ftLabel || kind == ftMultiSelect || kind == ftDropDown || kind == ftRadio;
}

void ReportAbsentField(const char* name) { TrackError(errProgram, "Absent field: %s", name ? name : ""); }

// What a suffix adds to a column's name in its field's id: "_n", nothing for 0.
std::string SuffixText(unsigned suffix)
{
    if (suffix == 0)
        return std::string();
    char text[16] = {'_'};
    return std::string(text, std::to_chars(text + 1, text + sizeof text, suffix).ptr);
}

// The column's field renamed to the column's name and the suffix's text, its required state copied.
// Called for every column at every line of a form: the id is written in place (at most 63
// characters), neither built of strings nor formatted, the suffix's text made once for the table.
void RenameField(const CCol& column, CQuorinForm& form, std::string_view suffixText)
{
    // The bound field first: several columns may share one label.
    CFormField* field = column.GetBoundField() ? column.GetBoundField() : form.GetField(column.GetTitle(1));
    if (!field)
        return;
    field->SetIDSuffixed(column.GetName(), suffixText);
    field->SetInputRequired(column.Required());
}

// The fields of a form by the key of their id and name, for many lookups while no field is added,
// removed or renamed: each key leads to the first field whose id or name has it, and the search goes
// on from there as CFormFields::GetField's does (the fields before it hold neither), so it finds the
// field GetField finds: the first whose id or name is the text.
class FieldsByKey {
public:
    explicit FieldsByKey(std::deque<CFormField>& fields) : m_fields(fields)
    {
        size_t size = 16;
        while (size < 4 * fields.size())
            size *= 2;
        m_slots.assign(size, Slot{});
        for (size_t at = 0; at < fields.size(); ++at) {
            Add(CFormField::NameKey(fields[at].ID()), at);
            Add(CFormField::NameKey(fields[at].Name()), at);
        }
    }

    CFormField* Find(const char* text) const
    {
        const unsigned key = CFormField::NameKey(text);
        for (size_t at = key & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[at];
            if (slot.first == kNone)
                return nullptr;
            if (slot.key != key)
                continue;
            for (size_t field = slot.first; field < m_fields.size(); ++field) {
                if (m_fields[field].HasIdOrName(text, key))
                    return &m_fields[field];
            }
            return nullptr;
        }
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct Slot {
        unsigned key = 0;
        size_t first = kNone;
    };

    void Add(unsigned key, size_t field)
    {
        for (size_t at = key & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[at];
            if (slot.first == kNone) {
                slot = {key, field};
                return;
            }
            if (slot.key == key)
                return;   // a field before holds it
        }
    }

    std::deque<CFormField>& m_fields;
    std::vector<Slot> m_slots;
};

}  // namespace

// ---- the table's side ------------------------------------------------------------------------------------------

CQuorinForm& CKelmTable::FormCGI()
{
    if (!m_pForm) {
        m_pForm.reset(new CQuorinForm());
        m_pForm->SetCKelmTable(this);
    }
    if (m_pForm->GetFieldCount() == 0 && !m_Cols.empty()) {
        for (CCol& col : m_Cols) {
            col.AddField(*m_pForm);
            if (!HandleColInForm(col.GetName()) && col.GetBoundField())
                col.GetBoundField()->SetFlags(kShownNowhere);
        }
        m_bRebuildForm = true;
    }
    if (m_eFormMode != m_eMode || m_bRebuildForm) {
        // Marked before the hook runs, so that a hook asking for a field does not come back here.
        m_eFormMode = m_eMode;
        m_bRebuildForm = false;
        OnGetFormCGI();
    }
    return *m_pForm;
}

void CKelmTable::OnGetFormCGI()
{
    if (!m_pForm)
        return;
    CQuorinForm& form = *m_pForm;
    bool editable = IsEditable();
    form.EnableField(nullptr, editable);
    if (!editable)
        return;
    // The suffixed name as GetColIDSuffixed gives it, put together from the column at hand (it would
    // look the column up by its name again): every column, at every change of the table's mode.
    // Each field found through one index of the form's fields (RequiredField looks through them all
    // for every column).
    std::string suffixed;
    const std::string suffix = SuffixText(m_nColIDSuffix);
    const FieldsByKey fields(form.Fields());
    for (CCol& col : m_Cols) {
        if (!HandleColInForm(col.GetName()))
            continue;
        if (CFormField* field = fields.Find(suffixed.assign(col.GetName()).append(suffix).c_str()))
            field->SetInputRequired(col.Required());
    }
}

void CKelmTable::ResetFormCGI()
{
    if (m_pForm)
        m_pForm->RemoveAllFields();
    for (CCol& col : m_Cols)
        col.SetBoundField(nullptr);
    m_eFormMode = modeView;
}

void CKelmTable::AddField(const char* name)
{
    CCol* col = GetCol(name);
    if (!col) {
        ReportUnknownColumn(name, errProgram, TableName());
        return;
    }
    if (!m_pForm) {
        m_pForm.reset(new CQuorinForm());
        m_pForm->SetCKelmTable(this);
    }
    col->AddField(*m_pForm);
}

void CKelmTable::SetColIDSuffix(unsigned suffix)
{
    m_nColIDSuffix = suffix;
    const bool rename = m_pForm && m_pForm->GetFieldCount() > 0;
    const std::string suffixText = rename ? SuffixText(suffix) : std::string();
    for (CCol& col : m_Cols) {
        col.SetColIDSuffix(suffix);
        if (rename)
            RenameField(col, *m_pForm, suffixText);
    }
}

CFormField* CKelmTable::GetFormField(const char* name)
{
    CQuorinForm& form = FormCGI();
    CFormField* field = nullptr;
    if (GetCol(name))
        field = form.GetField(GetColIDSuffixed(name));
    if (!field)
        ReportAbsentField(name);
    return field;
}

bool CKelmTable::OffersForEditing(CCol& column)
{
    return (column.GetDispFlags() & dfEdit) && !column.KeptFromPost() && HandleColInForm(column.GetName());
}

void CKelmTable::GetFormData()
{
    FormCGI();
    m_bFormDataError = false;
    for (CCol& col : m_Cols) {
        if (col.IsTimeStamp() || !HandleColInForm(col.GetName()))
            continue;
        // Only what the form offers for editing comes from the post: whatever else a crafted
        // request carries (a row id, a creation date, a read-only code) is not looked at.
        if (OffersForEditing(col)) {
            col.GetColData();
            if (!col.Readonly() && col.DateError())
                m_bFormDataError = true;
        }
        if (col.Lookup()) {
            CCol* key = GetCol(col.GetName() + 1);
            if (!key)
                key = GetCol("rfi");
            OnLookupData(&col, key, false);
        }
    }
}

bool CKelmTable::GetFormDataForColumn(const char* name)
{
    CCol* col = GetCol(name);
    if (!col) {
        TrackIncident(errProgram, strfmt("%s:%d", __FILE__, __LINE__), "%s", name ? name : "");
        return false;
    }
    FormCGI();
    bool read = col->GetColData();
    if (col->Lookup()) {
        CCol* key = GetCol(col->GetName() + 1);
        if (!key)
            key = GetCol("rfi");
        OnLookupData(col, key, false);
    }
    return read;
}

void CKelmTable::EnableAllFields()
{
    CQuorinForm& form = FormCGI();
    form.FieldReadonly(nullptr, false);
    form.EnableField(nullptr, true);
    m_bAllFieldsEnabled = true;
}

void CKelmTable::EnableField(const char* name)
{
    CQuorinForm& form = FormCGI();
    form.EnableField(GetColIDSuffixed(name), true);
}

bool CKelmTable::IsEditable() { return m_bAllFieldsEnabled || m_eMode == modeAdd || m_eMode == modeModify; }

bool CKelmTable::IsEditable(const char* name)
{
    CCol* col = GetCol(name);
    return col && IsEditable() && !col->Readonly();
}

void CKelmTable::SetDrawRecordStub(CDrawRecordStub* stub) { FormCGI().SetDrawRecordStub(stub); }

void CKelmTable::DisableFormFields()
{
    for (CCol& col : m_Cols)
        col.EnableField(false);
}

CDrawRecordStub* CKelmTable::GetDrawRecordStub() { return m_pForm ? m_pForm->GetDrawRecordStub() : nullptr; }

void CKelmTable::OnGetDropListValue(const char* name)
{
    CCol* col = GetCol(name);
    if (!col) {
        ReportUnknownColumn(name, errProgram, TableName());
        return;
    }
    col->GetColData();
    std::string value = col->GetString();
    if (!value.empty()) {
        Session.Set(name, value.c_str());
    } else {
        value = Session.Get(name);
        if (value.empty()) {
            COptions defaults;
            OnAddOptions(name, defaults);
            value = defaults.m_sSelected;
        }
    }
    col->Set(value.c_str());
    col->Filter(CCol::filterExact);
}

bool CKelmTable::ListImportCols(COptions& options)
{
    options.Add(std::string(), std::string());
    bool listed = false;
    for (CCol& col : m_Cols) {
        if (col.Hidden() || !OnListImportCol(col) || !(col.GetDispFlags() & dfView))
            continue;
        std::string label = qvString2(nullptr, col.GetTitle(2));
        fdtType kind = col.GetDataType();
        bool numeric = (kind >= fdtBigInt && kind <= fdtXRate) || kind == fdtRfi;
        if (kind == fdtPercent) {
            label += std::string(" (") + qvString2(nullptr, "_sPercentage") + ")";
        } else if (numeric) {
            label += std::string(" (") + qvString2(nullptr, "_sNumber") + ")";
        } else if (kind == fdtDate || kind == fdtDateTime) {
            label += std::string(" (") + qvString2(nullptr, "_sDate") + ")";
        } else if (col.GetInputType() == ftCheckBox) {
            label += " (0/1)";
        } else if (kind == fdtChar) {
            char hint[32];
            snprintf(hint, sizeof hint, " (%u)", col.GetBufferLength());
            label += hint;
        }
        options.Add(std::string(col.GetName()), label);
        listed = true;
    }
    return listed;
}

// ---- the column's side ------------------------------------------------------------------------------------------

void CCol::AddField(CQuorinForm& form)
{
    // List kinds are bound to the option list, whose selected key is the value: the field reads
    // its buffer as a COptions for these kinds.
    bool list = IsListKind(m_eInputType);
    void* buffer = list ? static_cast<void*>(&GetOptions()) : Buffer();
    unsigned length = BufferLen();
    if (list && length > 0)
        --length;
    if (m_eDataType == fdtChar && m_nBufferSize != m_nDisplayLength + 1) {
        // A buffer wider than its characters (UTF-8) shows as a field of its characters would.
        const bool widened = m_nBufferSize != m_nBufferLength + 1 && m_nDisplayLength == m_nBufferLength;
        unsigned display = (widened ? std::min(m_nDisplayLength, 48u) : m_nDisplayLength) |
                           (m_nDisplayLengthMark ? 0x8000u : 0u);
        length = (length & 0xFFFFu) | ((display & 0xFFFFu) << 16);
    }
    std::string fieldName = m_nColIDSuffix ? m_sName + "_" + std::to_string(m_nColIDSuffix) : m_sName;
    form.FormAddField2(GetTitle(1), m_eInputType, buffer, m_eDataType, length, m_nDispFlags, fieldName.c_str(),
                       m_pTable, m_bCode);
    CFormField& field = form.Fields().back();
    if (m_eDataType == fdtChar && !list)
        field.SetCharacterWidth(m_nBufferLength);
    field.SetTitle(GetTitle(3));
    field.SetInputRequired(m_bRequired);
    m_pFormField = &field;
}

void CCol::UpdateField(CQuorinForm& form) { RenameField(*this, form, SuffixText(m_nColIDSuffix)); }

CFormField* CCol::GetFormField() { return m_pTable ? m_pTable->GetFormField(m_sName.c_str()) : nullptr; }

bool CCol::EnableField(bool enable)
{
    CFormField* field = GetFormField();
    if (!field)
        return false;
    field->SetEnable(enable);
    return true;
}

bool CCol::GetFileContentType(std::string& contentType, unsigned& size)
{
    contentType.clear();
    size = 0;
    CFormField* field = GetFormField();
    if (!field)
        return false;
    char type[128] = {};
    field->GetFileData(nullptr, 0, type);
    contentType = type;
    size = field->GetFileSize();
    return true;
}
