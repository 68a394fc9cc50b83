#pragma once
// Internals of the request side shared by the parsers, the accessors and the tests.

#include "cgi_input.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// ---- The form entries of the request ----------------------------------------------------------------
// One submitted field, in order of arrival, as the accessors read it. An upload has an empty value,
// its byte count as valueLength, the client's file name and content type, and the temporary file
// holding its bytes. The texts belong to the list and stay valid until the list changes.
struct FormEntry {
    const char* name = "";                 // a name ends at its first NUL byte
    std::string_view value;                // every byte as sent; a NUL follows it in the list
    size_t valueLength = 0;
    std::string_view clientFileName;
    std::string_view contentType;
    std::string_view tempFileName;
};

// What a part of a multipart body has beside its name and value.
struct FormPartDetails {
    std::string clientFileName;
    std::string contentType;
    std::string tempFileName;              // an upload's bytes; "" for a plain field
    size_t fileSize = 0;
};

// The entries, kept compactly: every name and value lives in one block of text (each followed by a
// NUL) and an entry costs 16 bytes beside it, so even a form of empty fields ("=&=&...") needs no
// more than about nine times its body. Details are stored only for the parts that have some.
class FormEntryList {
public:
    class Iterator {
    public:
        Iterator(const FormEntryList& list, size_t index) : m_list(&list), m_index(index) {}
        FormEntry operator*() const { return (*m_list)[m_index]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        const FormEntryList* m_list;
        size_t m_index;
    };

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    FormEntry operator[](size_t index) const;
    FormEntry front() const { return (*this)[0]; }
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    // Appends an entry, its name cut at the first NUL. False when the block of text would grow past
    // 4 GiB, the reach of the entries' offsets (the byte limit of the parsers stays far below).
    [[nodiscard]] bool Add(std::string_view name, std::string_view value, FormPartDetails details = {});
    // Deletes the upload files and empties the list.
    void Clear();

private:
    struct Stored {
        uint32_t name;          // offsets into m_text
        uint32_t value;
        uint32_t valueLength;
        uint32_t details;       // index into m_details + 1; 0 when the entry has none
    };
    std::string m_text;
    std::deque<Stored> m_entries;
    std::deque<FormPartDetails> m_details;
};

FormEntryList& FormEntries();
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

// ---- Parsers: each appends to FormEntries() -------------------------------------------------------------
// How much of a request the parsers take. A form past either limit is refused whole, as soon as the
// limit is passed, so a request can never claim more memory than a small multiple of the limits.
// The defaults hold the largest real form, a 2,000-line document, many times over.
struct FormLimits {
    size_t maxEntries = 200000;
    size_t maxBytes = size_t{32} << 20;    // bytes of the body that are not uploaded files
};
// The settings KELM_FORM_MAX_ENTRIES and KELM_FORM_MAX_BYTES; a missing, unreadable or zero setting
// keeps its default.
FormLimits FormLimitsFromSettings();

// failed: the body was cut short, or an upload could not be stored. refused: the form passes a
// limit; the reason is recorded as invalid input. Either way the entries are gone.
enum class FormParse { parsed, failed, refused };

// In place: "+" is a blank, "%XY" a byte (non-hex digits count as 0), a "%" without two characters
// after it ends the text.
void UnescapeChars(std::string& text);
FormParse ParseQueryFormInput(const char* text, size_t length, const FormLimits& limits = {});
FormParse ParsePostFormInput(InputSource& input, size_t contentLength, const FormLimits& limits = {});
FormParse ParseMultipartFormInput(InputSource& input, size_t contentLength, const std::string& boundary,
                                  const FormLimits& limits = {});
// Splits a CONTENT_TYPE into its media type and the multipart boundary ("" when none).
void SplitContentType(const std::string& contentType, std::string& mediaType, std::string& boundary);
// Parses the request body or query string as the method and content type say.
FormParse ParseRequest(InputSource& input, const std::string& method, const std::string& contentType,
                       size_t contentLength, const std::string& queryString, const FormLimits& limits = {});

// ---- Cookies -------------------------------------------------------------------------------------------
// The value of `name` in a Cookie header; false when the header does not set it.
bool FindCookie(const char* header, const char* name, std::string& value);
// CONTENT_LENGTH read with the leading-digits rule; a negative or unreadable text is 0.
size_t ParseContentLength(const char* text);
