// What the audit-file writers share beyond their header: the stored form of element texts, cuts in
// characters, the key of a tax rate, amounts without their sign and the company's columns.
#pragma once

#include "decimal.h"

#include <cstddef>
#include <string>
#include <vector>

namespace docengine {

// An element's text as the file holds it, before XML escaping: leading blanks and tabs dropped,
// control characters as blanks, UTF-8 (a Latin-1 installation's text converted). Null gives "".
std::string StoredText(const char* text);

// The first `count` characters (CharacterCount's characters: never half a UTF-8 sequence).
std::string FirstCharacters(const std::string& text, size_t count);
// The characters after the first `count`.
std::string CharactersAfter(const std::string& text, size_t count);

// Blank, tab, carriage return and line feed only (slen is 0).
bool IsBlank(const char* text);

// The ASCII letters and digits only: what the schema's identifier patterns accept whatever the locale.
inline bool IsAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The text of a tax rate that finds its code again: free width, two decimals, thousands separators,
// trailing zeros cut (fmtnum).
std::string RateKey(const CDecimal& rate);

// The amount without its sign: the file's amounts are never negative.
inline CDecimal Absolute(const CDecimal& amount) { return amount < CDecimal() ? -amount : amount; }

// A column of the company record; "" without a company.
const char* CompanyText(const char* column);

// The producing software's settings (KELM_SAFT_...) that the installation leaves blank.
std::vector<std::string> MissingSoftwareSettings();

}  // namespace docengine
