#pragma once
// The input files of data imports as the import screen checks and reads them: their encoding and the
// names of their first line (where the screen may keep its copies: IsFileInTempDirectory, sysconfig.h).

#include "kstring.h"

#include <cstdio>
#include <string>

namespace dataimport_input {

// The longest line (and field) a run reads.
constexpr int kLineMax = 32768;

// Checked before anything of the file is stored: UTF-16 (FF FE or FE FF) is refused in either mode;
// in UTF-8 mode the whole file must be valid UTF-8 (a leading BOM allowed), in ISO-8859-1 mode it
// must not start with a UTF-8 BOM. False, reported as "_sThe_input_file_is_not" and the mode's
// encoding, otherwise; false with "_sCould_not_open_file" when it cannot be read.
bool CheckEncoding(const std::string& path);

// Moves past a UTF-8 BOM at the start of the file (UTF-8 mode only: anywhere else it was refused).
void SkipByteOrderMark(FILE* file);

enum class FirstLine { read, invalidCharacter, tooLong };
// The fields of the file's first line: a double quote toggles quoting and is dropped, the separator
// outside quotes ends a field, CR, LF or NUL the line; a byte of 128 or above or a printable one is
// kept, any other control character refuses the line. A trailing empty field is dropped.
FirstLine ReadFirstLine(FILE* file, char separator, StringArray& names);

// The link of class "iLnk" "_sFailed_rows" that downloads the failed-rows file `path` ("sys=1&amp;dump="
// and its name), when the file holds more than `moreThan` bytes (-1: whenever it exists).
void FailedRowsLink(const std::string& path, long moreThan);

}  // namespace dataimport_input
