// CBasicForm: hidden fields and posted values for a list of column names.
#include "listing.h"

#include "kelmtable.h"

#include "cgi_output.h"
#include "errors.h"

// Keeps two lists of column names without duplicates: hidden ones, drawn as inputs with their
// current value, and others read back from the post. A hidden name joins both, so what DrawBefore
// writes GetFormData reads again.
void CBasicForm::AddHidden(const char* name)
{
    if (!name || m_Hidden.Find(name))
        return;
    m_Hidden.push_back(name);
    AddOtherField(name);
}

void CBasicForm::AddOtherField(const char* name)
{
    if (name && !m_Other.Find(name))
        m_Other.push_back(name);
}

void CBasicForm::DrawBefore()
{
    for (const std::string& name : m_Hidden) {
        CCol* column = GetCol(name.c_str());
        if (!column) {
            TrackError(errProgram, "Col %s not found", name.c_str());
            continue;
        }
        cgiHiddenInput(name.c_str(), column->GetString());
    }
}

void CBasicForm::GetFormData(const std::vector<CCol*>* columns)
{
    if (columns) {
        for (CCol* column : *columns) {
            if (!column)
                continue;
            column->GetColData();
            // A bad date marks the column's own form and the loop goes on, so the remaining
            // columns are still read.
            if (column->DateError() && column->GetForm())
                column->GetForm()->SetFormDataError(true);
        }
    }
    for (const std::string& name : m_Other) {
        if (CCol* column = GetCol(name.c_str()))
            column->GetColData();
    }
}
