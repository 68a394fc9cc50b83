// CRecFormDriver: the grid layout of a table's record form.
#include "kelmform.h"

#include "cgi_output.h"
#include "errors.h"

namespace {

// Input kinds drawn right-aligned: amounts, prices, rates, quantities, percentages, integers, tax rates.
bool RightAlignedKind(ftType kind)
{
    // Both ranges include their ends and rest on the numeric order of ftType. A kind inserted or
    // moved in that enumeration can change its alignment here without any compile error.
    return (kind >= ftAmount && kind <= ftPercent) || (kind >= 27 && kind <= ftTaxRate);
}

// Data and title cells get the flag together, so that a heading stands over its figures.
constexpr unsigned kRightAligned = cellDataRight | cellTitleRight;

}  // namespace

CRecFormDriver::CRecFormDriver(CKelmForm* form, CHtml* html, unsigned rows, unsigned cols)
    : CKelmTableDriver(html, rows, cols), m_pForm(form)
{
}

// Null stands for an empty cell, a name the form does not know, or no form at all; the callers
// skip such cells.
CCol* CRecFormDriver::CellColumn(FLD_STRU& cell)
{
    if (!m_pForm || !cell.name || !*cell.name)
        return nullptr;
    return m_pForm->GetCol(cell.name);
}

// Sets the mode first and then prepares the columns placed in the grid. Columns known only through
// m_Hidden or m_Other are not touched.
void CRecFormDriver::EnableFormFields()
{
    if (!m_pForm)
        return;
    m_bEditable = true;
    // A new record stays an add: the screen mode of the session is what its save is carried out as.
    if (m_pForm->GetMode() != modeAdd)
        m_pForm->SetMode(modeModify, true);
    for (unsigned row = 0; row < FormRows(); ++row) {
        for (unsigned col = 0; col < FormCols(); ++col) {
            CCol* column = CellColumn(FieldData(row, col));
            if (!column)
                continue;
            // Drop-downs and radio buttons need their choices before they are drawn, so the form
            // is asked for them here.
            if (column->GetInputType() == ftDropDown || column->GetInputType() == ftRadio)
                m_pForm->OnAddOptions(column->GetName(), column->GetOptions());
            if (column->Readonly())
                column->EnableField(false);
        }
    }
}

void CRecFormDriver::DrawBefore()
{
    if (!m_pForm)
        return;
    for (const std::string& name : m_Hidden) {
        if (!m_pForm->GetCol(name.c_str())) {
            // A hidden name without a column is a mistake in the calling program: it is reported
            // and the remaining names are still written.
            TrackError(errProgram, "DrawBefore: %s", name.c_str());
            continue;
        }
        // The posted field carries the form's suffix, so the plain column name would not find it.
        // A column without such a field writes no hidden input.
        std::string fieldName = m_pForm->GetColIDSuffixed(name.c_str());
        if (CFormField* field = m_pForm->FormCGI().GetField(fieldName.c_str()))
            cgiHiddenInput(field->ID(), field->GetString());
    }
}

void CRecFormDriver::OnGetFormData(CCol* column)
{
    if (column)
        column->GetColData();
}

void CRecFormDriver::GetFormData()
{
    // With an empty grid nothing is read, not even the columns in m_Other.
    if (!m_pForm || FormRows() == 0 || FormCols() == 0)
        return;
    // As the table's own form: only the columns offered for editing come from the post.
    for (unsigned row = 0; row < FormRows(); ++row)
        for (unsigned col = 0; col < FormCols(); ++col)
            if (CCol* column = CellColumn(FieldData(row, col)); column && m_pForm->OffersForEditing(*column))
                OnGetFormData(column);
    // Hidden columns are read back here, because AddHidden also enters them in m_Other.
    for (const std::string& name : m_Other)
        if (CCol* column = m_pForm->GetCol(name.c_str()); column && m_pForm->OffersForEditing(*column))
            OnGetFormData(column);
}

bool CRecFormDriver::DoField(unsigned row, unsigned col, unsigned flags)
{
    if (!m_pForm)
        return false;
    FLD_STRU& cell = FieldData(row, col);
    if (!cell.name || !*cell.name)
        return false;
    // One cell name serves two calls, one with cellTitle for the label and one without it for the
    // value. False means that nothing was drawn.
    if (flags & cellTitle) {
        m_pForm->DrawFieldLabel(cell.name);
        return true;
    }
    if (!IsEditable() && !m_pForm->GetCol(cell.name))
        return false;
    m_pForm->DrawFieldData(cell.name, false, false, nullptr);
    return true;
}

void CRecFormDriver::DoCell(unsigned colspan, unsigned rowspan, unsigned flags, FLD_STRU* cell)
{
    if (cell) {
        // The flags are only added to, so those the caller set remain, and the base class does the
        // drawing.
        if (CCol* column = CellColumn(*cell))
            if (RightAlignedKind(column->GetInputType()))
                flags |= kRightAligned;
    }
    CKelmTableDriver::DoCell(colspan, rowspan, flags, cell);
}

void CRecFormDriver::AddHidden(const char* name)
{
    if (!name)
        return;
    m_Hidden.push_back(name);
    // A hidden column has to be written by DrawBefore and read by GetFormData, hence the entry in
    // both lists. AddOtherField keeps a name once.
    AddOtherField(name);
}

void CRecFormDriver::AddOtherField(const char* name)
{
    if (name && !m_Other.Find(name))
        m_Other.push_back(name);
}
