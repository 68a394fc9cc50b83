// The stored form of a store's variables (column var_data) and the rules for names and values.
//
// Text: a header "%04X&%04X&" (variable count, total length), then for every variable in name
// order: name "&" value "&", with a backslash written before every "&" of the value. The total is
// 10 plus, per variable, the length of its name and escaped value plus 3; readers use only the
// count.
#pragma once

#include <map>
#include <string>

using SessionVariables = std::map<std::string, std::string>;

// The session variable naming the session's temporary file (SetTempFileName).
extern const char* const kTempFileVariable;

// Letters, digits, ".", ":" and "_" only, at most 21 characters.
std::string ReduceVariableName(const char* name);

// A value as it is kept: a backslash before an "&" is dropped, and trailing backslashes are
// stripped, because a value ending in one would make its separator look escaped and corrupt the
// variables after it.
std::string CleanVariableValue(const char* value);

// The total of the header for these variables.
size_t VariableTextTotal(const SessionVariables& variables);
std::string BuildVariableText(const SessionVariables& variables);

// Adds the variables of a stored text to `variables`; a name already there keeps its value,
// pairs with an empty name are skipped.
void ParseVariableText(const std::string& text, SessionVariables& variables);
