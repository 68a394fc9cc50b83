// CFormFields: the field list of a form, and the do-nothing draw-record stub.

#include "forms.h"

#include "session.h"

#include <cstring>

namespace {

const char* const kDefaultFieldArgs = "onkeypress=\"return okp(this,event)\"";

}  // namespace

CFormFields::CFormFields() : m_sFieldArgs(kDefaultFieldArgs) {}

CFormFields::~CFormFields() = default;

void CFormFields::FormAddField(ftType inputKind, const char* name, fdtType dataKind, void* buffer,
                               unsigned length, unsigned extraNumber, bool codeAdjust)
{
    // A field's number is its position in the list at the time it is added; here the name serves
    // as the id too.
    unsigned number = static_cast<unsigned>(m_Fields.size());
    m_Fields.emplace_back(inputKind, number, name, name, dataKind, buffer, length, extraNumber, 0x31000u,
                          false, nullptr, codeAdjust);
}

bool CFormFields::FormAddField2(const char* name, ftType inputKind, void* buffer, fdtType dataKind,
                                unsigned length, unsigned displayFlags, const char* id, CKelmTable* table,
                                bool codeAdjust)
{
    // A data kind of 0 stands for "not given" and is derived from the input kind: fdtDate for the
    // two date inputs, fdtChar for the others.
    if (static_cast<int>(dataKind) == 0)
        dataKind = (inputKind == ftDate || inputKind == ftDate2) ? fdtDate : fdtChar;
    unsigned number = static_cast<unsigned>(m_Fields.size());
    m_Fields.emplace_back(inputKind, number, (id && *id) ? id : name, name, dataKind, buffer, length, 0u,
                          displayFlags, false, table, codeAdjust);
    return true;
}

unsigned CFormFields::GetFieldCount() { return static_cast<unsigned>(m_Fields.size()); }

CFormField* CFormFields::GetField(const char* name)
{
    if (!name)
        return nullptr;
    const unsigned key = CFormField::NameKey(name);
    // Walks the fields in the order they were added, and the first match wins, so a later field
    // with the same name is not reached this way. The key is worked out once, ahead of the loop.
    for (CFormField& field : m_Fields) {
        if (field.HasIdOrName(name, key))
            return &field;
    }
    return nullptr;
}

unsigned CFormFields::GetFileData(const char* name, void* buffer, unsigned size, char* contentType)
{
    // Reading the request is what sets a field's file size, so it has to come first; it refreshes
    // the other fields' values as well. With a null buffer the caller learns the size alone.
    GetFormData();
    CFormField* field = GetField(name);
    if (!field)
        return 0;
    if (buffer)
        return field->GetFileData(buffer, size, contentType);
    return field->GetFileSize();
}

const char* CFormFields::GetStr(const char* name)
{
    CFormField* field = GetField(name);
    return field ? field->GetString() : "";
}

bool CFormFields::AddInputHandler(const char* name, const char* event, const char* function,
                                  const char* argument, const char* script)
{
    CFormField* field = GetField(name);
    return field ? field->AddInputHandler(event, function, argument, script) : false;
}

void CFormFields::CheckFocus(CFormField* field)
{
    // The first suitable field takes the focus and m_bFocus then turns later ones away, so the
    // result depends on the order of the calls.
    if (m_bFocus || !field || !field->IsEnable() || field->IsReadonly())
        return;
    ftType kind = field->GetInputType();
    if (kind == ftHidden || IsButtonKind(kind))
        return;
    // The control is written under the id without its leading '_': focus that element.
    const char* id = field->ID();
    if (*id == '_')
        ++id;
    // Drop-downs, check boxes and radio buttons have no text to select.
    bool selectText = kind != ftDropDown && kind != ftCheckBox && kind != ftRadio;
    CAppStatus::SetFocusField(id, selectText);
    m_bFocus = true;
}

void CFormFields::FieldReadonly(const char* name, bool readonly)
{
    // A null name addresses all fields, as in EnableField.
    if (!name) {
        for (CFormField& field : m_Fields)
            field.SetReadonly(readonly);
        return;
    }
    if (CFormField* field = GetField(name))
        field->SetReadonly(readonly);
}

void CFormFields::EnableField(const char* name, bool enable)
{
    m_bFormEditable = enable;
    if (!name) {
        for (CFormField& field : m_Fields) {
            // Switching the whole form leaves read-only fields as they are, whereas a field asked
            // for by name is switched even when it is read-only.
            if (!field.IsReadonly())
                field.SetEnable(enable);
        }
        return;
    }
    if (CFormField* field = GetField(name))
        field->SetEnable(enable);
}

void CFormFields::RequiredField(const char* name, bool required)
{
    if (CFormField* field = GetField(name))
        field->SetInputRequired(required);
}

void CFormFields::GetFormData()
{
    for (CFormField& field : m_Fields)
        field.GetFormData();
}

void CFormFields::GetFormDataToProfile(const char* key, CQuorinSession& profile)
{
    // The mark InitFormDataFromProfile looks for; without it the values stored below would not be
    // read back.
    profile.SetN(key, 1);
    for (CFormField& field : m_Fields) {
        field.GetFormData();
        // Held as a copy, because GetString may answer a pointer into a buffer that the field uses
        // again.
        std::string value = field.GetString();
        profile.Set(field.ID(), value.c_str());
    }
}

void CFormFields::InitFormDataFromProfile(const char* key, CQuorinSession& profile)
{
    // Without the mark nothing was saved under this key, and the fields keep their present values.
    if (profile.GetN(key) == 0)
        return;
    for (CFormField& field : m_Fields) {
        std::string value = profile.Get(field.ID());
        field.SetString(value.c_str());
    }
}

void CFormFields::RemoveAllFields() { m_Fields.clear(); }

void CFormFields::DrawFieldLabel(const char* name)
{
    CFormField* field = GetField(name);
    // A submit field gets no label of its own, and an unknown name draws nothing.
    if (field && field->GetInputType() != ftSubmit)
        field->DrawLabel();
}

void CFormFields::DrawFieldData(const char* name)
{
    if (CFormField* field = GetField(name))
        field->DrawData(m_sFieldArgs.c_str(), modeDetails);
}

void CDrawRecordStub::DrawRecord(bool) {}
