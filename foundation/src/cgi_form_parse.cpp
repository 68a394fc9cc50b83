// The three form parsers: query strings, url-encoded bodies and multipart bodies with uploads.
#include "cgi_form.h"

#include "errors.h"
#include "kstring.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kPutBackSize = 1024;
constexpr size_t kHeaderTextMax = 1023;
constexpr size_t kReadChunk = 16384;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

FormParse RefuseEntries(const FormLimits& limits) {
    TrackError(errInvalidInput, "The form has more than %zu fields", limits.maxEntries);
    return FormParse::refused;
}

FormParse RefuseBytes(const FormLimits& limits) {
    TrackError(errInvalidInput, "The form has more than %zu bytes besides its files", limits.maxBytes);
    return FormParse::refused;
}

// Appends a field unless the list is full.
FormParse AddEntry(std::string_view name, std::string_view value, FormPartDetails details,
                   const FormLimits& limits) {
    if (FormEntries().size() >= limits.maxEntries) return RefuseEntries(limits);
    if (!FormEntries().Add(name, value, std::move(details))) return RefuseBytes(limits);
    return FormParse::parsed;
}

// The url-encoded grammar read piece by piece, so the body is never held whole: a name runs up to
// the next "=" (an "&" on the way belongs to it), its value up to the next "&" or the end.
class UrlEncodedReader {
public:
    explicit UrlEncodedReader(const FormLimits& limits) : m_limits(limits) {}

    FormParse Feed(const char* bytes, size_t length) {
        const char* end = bytes + length;
        while (bytes < end) {
            const char stop = m_inValue ? '&' : '=';
            const char* found = static_cast<const char*>(std::memchr(bytes, stop, end - bytes));
            (m_inValue ? m_value : m_name).append(bytes, found ? found : end);
            if (!found) break;
            bytes = found + 1;
            if (!m_inValue) {
                m_inValue = true;
            } else if (FormParse result = Emit(); result != FormParse::parsed) {
                return result;
            }
        }
        return FormParse::parsed;
    }

    // A last name without "=" is dropped.
    FormParse Finish() { return m_inValue ? Emit() : FormParse::parsed; }

private:
    FormParse Emit() {
        UnescapeChars(m_name);
        UnescapeChars(m_value);
        FormParse result = AddEntry(m_name, m_value, {}, m_limits);
        m_name.clear();
        m_value.clear();
        m_inValue = false;
        return result;
    }

    const FormLimits& m_limits;
    std::string m_name;
    std::string m_value;
    bool m_inValue = false;
};

// Reads a multipart body: never more than CONTENT_LENGTH bytes from the source, with a ring of
// bytes put back that is served before fresh input. It counts the bytes that do not go into upload
// files and ends the input, refused, once they pass the limit; so no header line, value or
// preamble can grow past it.
class MultipartReader {
public:
    MultipartReader(InputSource& input, size_t contentLength, size_t maxFormBytes)
        : m_input(input), m_remaining(contentLength), m_maxFormBytes(maxFormBytes) {}

    bool Get(char& c) {
        if (m_putBackCount > 0) {
            m_putBackStart = (m_putBackStart + kPutBackSize - 1) % kPutBackSize;
            --m_putBackCount;
            c = m_putBack[m_putBackStart];
            return true;
        }
        if (m_refused) return false;
        if (m_position == m_buffer.size() && !Refill()) return false;
        // Bytes still held by the delimiter search count until they are written to a file.
        if (++m_formBytes > m_maxFormBytes) {
            m_refused = true;
            return false;
        }
        c = m_buffer[m_position++];
        return true;
    }

    void CountFileByte() { --m_formBytes; }
    bool Refused() const { return m_refused; }

    // Bytes put back come out again last-in, first-out.
    bool PutBack(char c) {
        if (m_putBackCount == kPutBackSize) return false;
        m_putBack[m_putBackStart] = c;
        m_putBackStart = (m_putBackStart + 1) % kPutBackSize;
        ++m_putBackCount;
        return true;
    }

    size_t GetTwo(char pair[2]) {
        size_t n = 0;
        while (n < 2 && Get(pair[n])) ++n;
        return n;
    }

private:
    bool Refill() {
        if (m_remaining == 0) return false;
        m_buffer.resize(std::min(kReadChunk, m_remaining));
        size_t n = m_input.Read(m_buffer.data(), m_buffer.size());
        m_buffer.resize(n);
        m_position = 0;
        m_remaining -= n;
        if (n == 0) m_remaining = 0;
        return n > 0;
    }

    InputSource& m_input;
    size_t m_remaining;
    size_t m_maxFormBytes;
    size_t m_formBytes = 0;
    bool m_refused = false;
    std::vector<char> m_buffer;
    size_t m_position = 0;
    char m_putBack[kPutBackSize];
    size_t m_putBackStart = 0;
    size_t m_putBackCount = 0;
};

// Byte-by-byte search for a delimiter. Bytes that can no longer belong to a match are handed to
// `emit` in order, so a body that holds a prefix of the delimiter is kept intact.
class DelimiterMatcher {
public:
    explicit DelimiterMatcher(std::string delimiter) : m_delimiter(std::move(delimiter)) {
        m_fallback.assign(m_delimiter.size(), 0);
        for (size_t i = 1, k = 0; i < m_delimiter.size(); ++i) {
            while (k > 0 && m_delimiter[i] != m_delimiter[k]) k = m_fallback[k - 1];
            if (m_delimiter[i] == m_delimiter[k]) ++k;
            m_fallback[i] = k;
        }
    }

    // True when the delimiter has just been completed.
    template <typename Emit>
    bool Feed(char c, Emit&& emit) {
        while (m_matched > 0 && c != m_delimiter[m_matched]) {
            size_t keep = m_fallback[m_matched - 1];
            for (size_t i = 0; i < m_matched - keep; ++i) emit(m_delimiter[i]);
            m_matched = keep;
        }
        if (c == m_delimiter[m_matched]) {
            if (++m_matched == m_delimiter.size()) {
                m_matched = 0;
                return true;
            }
        } else {
            emit(c);
        }
        return false;
    }

private:
    std::string m_delimiter;
    std::vector<size_t> m_fallback;
    size_t m_matched = 0;
};

// One header line: it ends at LF, CR LF, or a lone CR (the byte after it is put back).
std::string ReadHeaderLine(MultipartReader& reader) {
    std::string line;
    char c;
    while (reader.Get(c)) {
        if (c == '\n') break;
        if (c == '\r') {
            char next;
            if (reader.Get(next) && next != '\n') reader.PutBack(next);
            break;
        }
        line += c;
    }
    return line;
}

struct PartHeaders {
    std::string disposition, name, fileName, contentType;
};

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A token, or a double-quoted text, starting at `pos`; stops at ";" when unquoted.
std::string HeaderWord(const std::string& value, size_t& pos) {
    while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t')) ++pos;
    std::string word;
    if (pos < value.size() && value[pos] == '"') {
        size_t close = value.find('"', pos + 1);
        word = value.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
        pos = close == std::string::npos ? value.size() : close + 1;
    } else {
        size_t end = value.find(';', pos);
        word = Trimmed(value.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? value.size() : end;
    }
    return word.substr(0, kHeaderTextMax);
}

// form-data; name="field"; filename="a.txt"
void DecomposeHeaderValue(const std::string& value, PartHeaders& part) {
    size_t pos = 0;
    part.disposition = HeaderWord(value, pos);
    while (pos < value.size()) {
        size_t semicolon = value.find(';', pos);
        if (semicolon == std::string::npos) break;
        pos = semicolon + 1;
        size_t equals = value.find('=', pos);
        if (equals == std::string::npos) break;
        std::string attribute = Trimmed(value.substr(pos, equals - pos));
        pos = equals + 1;
        std::string word = HeaderWord(value, pos);
        if (strcmp_no_case(attribute.c_str(), "name") == 0)
            part.name = word;
        else if (strcmp_no_case(attribute.c_str(), "filename") == 0)
            part.fileName = word;
    }
}

PartHeaders ReadPartHeaders(MultipartReader& reader) {
    PartHeaders part;
    for (;;) {
        std::string line = ReadHeaderLine(reader);
        size_t colon = line.find(':');
        std::string name;
        for (size_t i = 0; i < std::min(colon, line.size()) && name.size() < kHeaderTextMax; ++i)
            if (line[i] != ' ' && line[i] != '\t') name += line[i];
        std::string value;
        if (colon != std::string::npos) {
            size_t start = line.find_first_not_of(" \t", colon + 1);
            if (start != std::string::npos) value = line.substr(start, kHeaderTextMax);
        }
        if (name.empty() || value.empty()) break;
        if (strcmp_no_case(name.c_str(), "Content-Disposition") == 0) {
            DecomposeHeaderValue(value, part);
        } else if (strcmp_no_case(name.c_str(), "Content-Type") == 0) {
            size_t pos = 0;
            part.contentType = HeaderWord(value, pos);
        }
    }
    return part;
}

// The upload file of a part, deleted again unless the part is completed.
class UploadFile {
public:
    bool Create() {
        const char* directory = std::getenv("TMPDIR");
        m_path = std::string(directory && *directory ? directory : "/tmp") + "/kelmXXXXXX";
        int fd = mkstemp(m_path.data());
        if (fd < 0 || !(m_file = fdopen(fd, "wb"))) {
            if (fd >= 0) {
                close(fd);
                unlink(m_path.c_str());
            }
            TrackError(errProgram, "%s: failed", m_path.c_str());
            m_path.clear();
            return false;
        }
        return true;
    }
    ~UploadFile() {
        if (m_file) std::fclose(m_file);
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    void Write(char c) {
        if (std::fputc(static_cast<unsigned char>(c), m_file) == EOF) m_failed = true;
        ++m_size;
    }
    // Closes the file and hands its path and size over to the part; false when it could not be
    // written.
    bool Complete(FormPartDetails& part) {
        bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        if (m_failed || !closed) {
            TrackError(errProgram, "%s: failed", m_path.c_str());
            return false;
        }
        part.tempFileName = std::move(m_path);
        m_path.clear();
        part.fileSize = m_size;
        return true;
    }

private:
    std::string m_path;
    FILE* m_file = nullptr;
    size_t m_size = 0;
    bool m_failed = false;
};

// Reads one part's body up to the delimiter into its entry. Failed when the input ends first or the
// upload cannot be stored.
FormParse ReadPartBody(MultipartReader& reader, DelimiterMatcher& delimiter, const PartHeaders& part,
                       bool keep, const FormLimits& limits) {
    bool isUpload = !part.fileName.empty();
    UploadFile upload;
    if (keep && isUpload && !upload.Create()) return FormParse::failed;
    std::string value;
    auto emit = [&](char c) {
        if (!keep) return;
        if (isUpload) {
            upload.Write(c);
            reader.CountFileByte();
        } else {
            value += c;
        }
    };
    char c;
    for (;;) {
        if (!reader.Get(c)) return FormParse::failed;
        if (delimiter.Feed(c, emit)) break;
    }
    if (!keep) return FormParse::parsed;
    FormPartDetails details;
    details.clientFileName = part.fileName;
    details.contentType = part.contentType;
    if (isUpload && !upload.Complete(details)) return FormParse::failed;
    return AddEntry(part.name, value, std::move(details), limits);
}

FormParse ParseMultipart(MultipartReader& reader, const std::string& boundary, const FormLimits& limits) {
    // The preamble: everything up to the first "--boundary".
    DelimiterMatcher first("--" + boundary);
    char c;
    bool found = false;
    while (!found && reader.Get(c)) found = first.Feed(c, [](char) {});
    if (!found) return FormParse::parsed;
    DelimiterMatcher body("\r\n--" + boundary);
    bool afterBody = false;
    for (;;) {
        char pair[2];
        size_t n = reader.GetTwo(pair);
        if (n < 2) return afterBody ? FormParse::failed : FormParse::parsed;
        if (pair[0] == '-') {
            reader.PutBack(pair[1]);
            reader.PutBack(pair[0]);
        }
        n = reader.GetTwo(pair);
        if (n < 2 || (pair[0] == '-' && pair[1] == '-')) return FormParse::parsed;
        reader.PutBack(pair[1]);
        reader.PutBack(pair[0]);
        PartHeaders part = ReadPartHeaders(reader);
        bool keep = strcmp_no_case(part.disposition.c_str(), "form-data") == 0;
        if (FormParse result = ReadPartBody(reader, body, part, keep, limits); result != FormParse::parsed)
            return result;
        afterBody = true;
    }
}

}  // namespace

size_t StdinSource::Read(char* buffer, size_t size) {
    return std::fread(buffer, 1, size, stdin);
}

size_t MemorySource::Read(char* buffer, size_t size) {
    size_t n = std::min(size, m_size - m_position);
    std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

void UnescapeChars(std::string& text) {
    // Decoding never lengthens the text, so it is done in place.
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            text[out++] = ' ';
        } else if (c == '%') {
            if (text.size() - i < 3) break;   // an incomplete escape ends the text
            text[out++] = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            text[out++] = c;
        }
    }
    text.resize(out);
}

FormParse ParseQueryFormInput(const char* text, size_t length, const FormLimits& limits) {
    if (!text) return FormParse::parsed;
    if (length > limits.maxBytes) return RefuseBytes(limits);
    UrlEncodedReader reader(limits);
    FormParse result = reader.Feed(text, length);
    return result == FormParse::parsed ? reader.Finish() : result;
}

FormParse ParsePostFormInput(InputSource& input, size_t contentLength, const FormLimits& limits) {
    if (contentLength == 0) return FormParse::parsed;
    // Refused before a byte is read: the announced length is all form bytes.
    if (contentLength > limits.maxBytes) return RefuseBytes(limits);
    UrlEncodedReader reader(limits);
    std::vector<char> chunk(kReadChunk);
    for (size_t left = contentLength; left > 0;) {
        size_t n = input.Read(chunk.data(), std::min(chunk.size(), left));
        if (n == 0) return FormParse::failed;
        left -= n;
        if (FormParse result = reader.Feed(chunk.data(), n); result != FormParse::parsed) return result;
    }
    return reader.Finish();
}

FormParse ParseMultipartFormInput(InputSource& input, size_t contentLength, const std::string& boundary,
                                  const FormLimits& limits) {
    if (contentLength == 0) return FormParse::parsed;
    MultipartReader reader(input, contentLength, limits.maxBytes);
    FormParse result = ParseMultipart(reader, boundary, limits);
    // Whatever the parse made of the input the reader cut short, the form was refused.
    return reader.Refused() ? RefuseBytes(limits) : result;
}

void SplitContentType(const std::string& contentType, std::string& mediaType, std::string& boundary) {
    size_t semicolon = contentType.find(';');
    mediaType = contentType.substr(0, semicolon);
    boundary.clear();
    while (semicolon != std::string::npos) {
        size_t start = contentType.find_first_not_of(" \t\r\n\f\v", semicolon + 1);
        size_t next = contentType.find(';', semicolon + 1);
        if (start != std::string::npos && start < next &&
            strncmp_no_case(contentType.c_str() + start, "boundary=", 9) == 0) {
            size_t valueStart = start + 9;
            // The parameter ends at the next ";"; within it, white space ends the boundary.
            size_t valueEnd = contentType.find_first_of(" \t\r\n\f\v;", valueStart);
            boundary = contentType.substr(valueStart, valueEnd == std::string::npos ? std::string::npos
                                                                                     : valueEnd - valueStart);
            return;
        }
        semicolon = next;
    }
}

FormParse ParseRequest(InputSource& input, const std::string& method, const std::string& contentType,
                       size_t contentLength, const std::string& queryString, const FormLimits& limits) {
    std::string mediaType, boundary;
    SplitContentType(contentType, mediaType, boundary);
    FormParse result = FormParse::parsed;
    try {
        if (strcmp_no_case(method.c_str(), "post") == 0) {
            if (strcmp_no_case(mediaType.c_str(), "application/x-www-form-urlencoded") == 0)
                result = ParsePostFormInput(input, contentLength, limits);
            else if (strcmp_no_case(mediaType.c_str(), "multipart/form-data") == 0)
                result = ParseMultipartFormInput(input, contentLength, boundary, limits);
        } else if (strcmp_no_case(method.c_str(), "get") == 0) {
            result = ParseQueryFormInput(queryString.data(), queryString.size(), limits);
        }
    } catch (const std::bad_alloc&) {
        result = FormParse::failed;   // missing memory is a failed parse, like any other
    }
    if (result != FormParse::parsed) FreeFormEntries();
    return result;
}
