// CKelmForm's record screens (view, new, modify, delete) and the drawing of one field's label
// and value.
#include "kelmform.h"

#include "forms.h"

#include "cgi_output.h"
#include "errors.h"
#include "resources.h"

#include <charconv>
#include <string>

namespace {

bool IsListKind(ftType kind) { return kind == ftDropDown || kind == ftRadio; }

}  // namespace

bool CKelmForm::EditView()
{
    if (!RowLoad(0UL))
        return false;
    FormCGI().SetFormEditable(false);
    Display();
    DrawMenu(nullptr);
    return true;
}

bool CKelmForm::EditNew()
{
    if (!m_bFormDataDone)
        RowClear();
    if (!OnRowAdd()) {
        TrackError(errProgram, "%s", qvString2(nullptr, Title()));
        return false;
    }
    Edit();
    DrawMenu(nullptr);
    return true;
}

bool CKelmForm::EditModify()
{
    if (!RowLoad(0UL))
        return false;
    m_bFormDataDone = false;
    if (!OnRowModify())
        return false;
    Edit();
    DrawMenu(nullptr);
    return true;
}

bool CKelmForm::EditDelete()
{
    if (!RowLoad(0UL))
        return false;
    Display();
    DrawMenu(nullptr);
    return true;
}

void CKelmForm::Edit()
{
    if (!m_bFormDataDone)
        GetFormData();
    m_bFormDataDone = false;
    LoadFieldOptions();
    DrawRecordForm(true);
}

void CKelmForm::Display()
{
    LoadFieldOptions();
    DrawRecordForm(false);
}

bool CKelmForm::DrawRecordForm(bool editable)
{
    CQuorinForm& form = FormCGI();
    form.SetFormEditable(editable);
    form.DrawForm();
    if (editable)
        RenderRecTimeStamp();
    return true;
}

void CKelmForm::DrawID()
{
    cgiouts("<p class=\"RecID\">\n");
    if (GetMode() != modeSelect)
        cgiout("%s - ", qvString2(nullptr, TitleSingular()));
    int shown = 0;
    for (CCol& column : GetCols()) {
        if (shown == 2)
            break;
        if (!column.ShowList())
            continue;
        // Values are the users' texts: escaped like every other value on the page.
        cgiouts(" ");
        EscapeHTML(column.GetString());
        cgiouts(" &nbsp;");
        ++shown;
    }
    cgiouts("</p>\n");
}

void CKelmForm::LoadFieldOptions()
{
    CQuorinForm& form = FormCGI();
    for (CCol& column : GetCols()) {
        if (IsListKind(column.GetInputType())) {
            COptions& options = column.GetOptions();
            OnAddOptions(column.GetName(), options);
            options.m_sSelected = column.GetString();
        }
        if (column.Readonly()) {
            std::string field = GetColIDSuffixed(column.GetName());
            form.EnableField(field.c_str(), false);
        }
    }
}

void CKelmForm::DrawFieldLabel(const char* name)
{
    std::string fieldName = GetColIDSuffixed(name);
    if (CFormField* field = FormCGI().GetField(fieldName.c_str()))
        field->DrawLabel();
}

void CKelmForm::DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra)
{
    modeType mode = GetMode();
    if (!control && (mode == modeDetails || mode == modeSelect) && OnDrawFieldData(name))
        return;

    CCol* column = GetCol(name);
    if (!column)
        return;
    // The field of the column's name with the table's suffix (GetColIDSuffixed), put together here
    // from the column already found: every line of a form draws several fields.
    CQuorinForm& form = FormCGI();
    CFormField* field = nullptr;
    if (const unsigned suffix = GetColIDSuffix()) {
        static std::string suffixed;
        char number[16] = {'_'};
        suffixed.assign(name).append(number, std::to_chars(number + 1, number + sizeof number, suffix).ptr);
        field = form.GetField(suffixed.c_str());
    } else {
        field = form.GetField(name);
    }
    if (!field)
        return;

    ftType kind = column->GetInputType();
    COptions& options = column->GetOptions();
    // The rows listed under the form of a new or changed row are shown, never offered: their inputs
    // would carry the names of that row's own fields, and a save would read the listed rows' values
    // (a ticked box of another row) as the row's.
    const bool listedUnderForm = !control && IsListing() && (mode == modeAdd || mode == modeModify) &&
                                 !AllFieldsEnabled();
    bool asText = (column->Readonly() || !IsEditable() || listedUnderForm) && mode != modeSelect &&
                  !(mode == modeOptions && field->IsEnable()) && IsListKind(kind);
    if (asText) {
        options.m_sSelected = column->GetString();
        OnAddOptions(name, options);
        cgiData(options.Lookup());
        return;
    }

    field->SetNumberFlags(GetNumberFlags());
    if (listedUnderForm) {
        const bool enabled = field->IsEnable();
        field->SetEnable(false);
        field->DrawData(form.GetFieldArgs(), modeChoose, extra);
        field->SetEnable(enabled);
        return;
    }
    if (column->Readonly())
        field->SetEnable(false);
    if (control) {
        std::string attributes = form.GetFieldArgs();
        bool enabledHere = !column->Readonly() && !field->IsReadonly() && !field->IsEnable();
        if (enabledHere)
            field->SetEnable(true);
        if (submitOnChange)
            attributes += " onchange=\"submit_form(this,event)\"";
        field->DrawData(attributes.c_str(), modeDetails, extra);
        if (enabledHere)
            field->SetEnable(false);
        return;
    }
    if (IsListKind(kind)) {
        const std::string attributes = form.GetFieldArgs();   // as they were before the hook
        std::string value = column->GetString();
        options.m_sSelected = value;
        if (!OnAddOptions(name, options))
            options.Add(value, value);
        field->DrawData(attributes.c_str(), mode, extra);
        return;
    }
    // The form's own text, not a copy, as every line draws several fields.
    field->DrawData(form.GetFieldArgs(), mode, extra);
}
