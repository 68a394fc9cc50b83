#pragma once
// The line syntax shared by the installation settings file and ".htquorin":
//   "# ..."                  a comment
//   "NAME value"             the name ends at the first blank (only a blank); then blanks, tabs and
//   "NAME = value"           "=" are skipped and the value is the rest without trailing white space.
// Lines are read up to 383 characters; names and values are cut to 255.

#include <map>
#include <string>

// False for a comment line. A line without a blank is one long name with an empty value.
bool ParseSettingsLine(const std::string& line, std::string& name, std::string& value);
// Every line of the file; a later line replaces an earlier one of the same name. False when the
// file cannot be opened.
bool ReadSettingsFile(const char* path, std::map<std::string, std::string>& settings);
