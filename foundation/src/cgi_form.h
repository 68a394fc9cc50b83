#pragma once
// Internals of the request side shared by the parsers, the accessors and the tests.

#include "cgi_input.h"

#include <cstddef>
#include <string>
#include <vector>

// ---- The form entries of the request ----------------------------------------------------------------
std::vector<FormEntry>& FormEntries();
void AppendFormEntry(FormEntry entry);
void FreeFormEntries();        // deletes the upload files and empties the list

// ---- Where a request body comes from (standard input, or memory in tests and fuzzing) -------------
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual size_t Read(char* buffer, size_t size) = 0;   // 0 at the end
};

class StdinSource : public InputSource {
public:
    size_t Read(char* buffer, size_t size) override;
};

class MemorySource : public InputSource {
public:
    MemorySource(const char* data, size_t size) : m_data(data), m_size(size) {}
    size_t Read(char* buffer, size_t size) override;

private:
    const char* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// ---- Parsers: each appends to FormEntries() and answers false on a failure ----------------------------
// "+" is a blank, "%XY" a byte (non-hex digits count as 0), a "%" without two characters after it
// ends the text.
std::string UnescapeChars(const char* text, size_t length);
bool ParseQueryFormInput(const char* text, size_t length);
bool ParsePostFormInput(InputSource& input, size_t contentLength);
bool ParseMultipartFormInput(InputSource& input, size_t contentLength, const std::string& boundary);
// Splits a CONTENT_TYPE into its media type and the multipart boundary ("" when none).
void SplitContentType(const std::string& contentType, std::string& mediaType, std::string& boundary);
// Parses the request body or query string as the method and content type say.
bool ParseRequest(InputSource& input, const std::string& method, const std::string& contentType,
                  size_t contentLength, const std::string& queryString);

// ---- Cookies -------------------------------------------------------------------------------------------
// The value of `name` in a Cookie header; false when the header does not set it.
bool FindCookie(const char* header, const char* name, std::string& value);
// CONTENT_LENGTH read with the leading-digits rule; a negative or unreadable text is 0.
size_t ParseContentLength(const char* text);
