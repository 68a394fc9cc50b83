// Secrets kept in table columns: sealed before a save, kept aside after a fetch.

#include "sealed_column.h"

#include "errors.h"
#include "resources.h"
#include "secrets.h"

namespace sealed_column {

void KeepAside(CKelmTable& table, const char* column, std::string& stored)
{
    CCol* col = table.GetCol(column);
    if (!col)
        return;
    // Copied before the column is blanked. Clearing the modified flag keeps the blank from
    // counting as an edit that would erase the stored secret.
    stored = col->GetString();
    col->Set("");
    col->SetModified(false);
}

bool WillHoldSecret(CKelmTable& table, const char* column, const std::string& stored)
{
    CCol* col = table.GetCol(column);
    if (col && *col->GetString())
        return true;
    // In an add, a stored value does not belong to the new row, so only typed text counts.
    return !table.RowAdding() && !stored.empty();
}

bool SealTyped(CKelmTable& table, const char* column)
{
    CCol* col = table.GetCol(column);
    if (!col)
        return true;
    const std::string typed = col->GetString();
    if (typed.empty()) {
        // Nothing typed: the stored secret stays as it is.
        col->SetModified(false);
        return true;
    }
    std::string sealedForm;
    if (!EncryptSecret(typed.c_str(), sealedForm))
        return false;
    // The sealed form can be longer than the typed text, so its own length is checked against the
    // column before it is set.
    if (sealedForm.size() > col->GetBufferLength()) {
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, col->GetTitle()),
                   qvString2(nullptr, "_sText_too_long_to_be_stored_encrypted"));
        return false;
    }
    return col->Set(sealedForm.c_str());
}

// Call after the save has been tried. The sealed value becomes the stored one only if the save
// succeeded, was no delete and changed the column; the column is blanked in every case.
void AfterSave(CKelmTable& table, const char* column, std::string& stored, bool saved)
{
    CCol* col = table.GetCol(column);
    if (!col)
        return;
    if (saved && !table.RowDeleting() && col->IsModified() && *col->GetString())
        stored = col->GetString();
    col->Set("");
    col->SetModified(false);
}

bool Reveal(const std::string& stored, std::string& plain)
{
    plain.clear();
    return DecryptSecret(stored.c_str(), plain);
}

}  // namespace sealed_column
