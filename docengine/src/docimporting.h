// What the import interface's steps share (docimport.h): imported texts as look-up keys and as
// description pieces.
#pragma once

#include "dochead.h"

#include <string>

namespace docengine {

// The text as a LIKE pattern that matches only itself: "\", "%" and "_" each get a "\" before them.
// Still to be escaped as an SQL text.
std::string LikeLiteral(const std::string& text);

// A code as a code column of that width stores it (CCol::Set): trimmed, and a code of digits only
// right-aligned with blanks. Imported codes are looked up in this form.
constexpr int kCodeLength = 15, kSeriesLength = 4;
std::string StoredCode(const std::string& code, int width = kCodeLength);

// The first `width` characters of a text (CharacterCount's characters) and the rest.
struct TextPieces {
    std::string first, rest;
};
TextPieces SplitText(const std::string& text, size_t width);

// The record number of the final document of `head`'s table whose dhd_ser is the trimmed series and
// whose dhd_sqno is the trimmed number in its stored form (DocNumberText); the header stays loaded
// in `head`. 0 when there is none.
unsigned long FindNumberedDocument(CDocHead& head, const std::string& series, const std::string& number);

}  // namespace docengine
