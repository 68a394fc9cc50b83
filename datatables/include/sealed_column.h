#pragma once
// A column that holds a secret the system must use again (a mail password, a gateway code). The
// table stores it encrypted (secrets.h); the column itself only ever carries what the user typed:
// once a row is read, its sealed form is kept aside by the table object and the column is emptied,
// so that no form, list or download can show it. An empty typed value keeps the stored secret.

#include "kelmtable.h"

#include <string>

namespace sealed_column {

// After a fetch: keeps the sealed form in `stored` and empties the column.
void KeepAside(CKelmTable& table, const char* column, std::string& stored);

// True when the row will hold a secret after the save: a typed one, or else the stored one.
bool WillHoldSecret(CKelmTable& table, const char* column, const std::string& stored);

// Before a save: a typed secret is replaced in the column by its sealed form; an empty column is
// left out of the statement so that the stored secret stays. False, reported, when there is no
// key to seal with or the sealed form does not fit the column.
bool SealTyped(CKelmTable& table, const char* column);

// After a save (or a refused one): a stored sealed form becomes the one kept aside, and the
// column is emptied again whatever happened.
void AfterSave(CKelmTable& table, const char* column, std::string& stored, bool saved);

// The secret in the clear; "" when none is stored. False, reported, when it cannot be decrypted.
bool Reveal(const std::string& stored, std::string& plain);

}  // namespace sealed_column
