// The three form parsers: query strings, url-encoded bodies and multipart bodies with uploads.
#include "cgi_form.h"

#include "errors.h"
#include "kstring.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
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

// Names are texts: a name that decodes to a NUL byte ends there.
std::string AsText(std::string bytes) {
    size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

FormEntry FieldEntry(std::string name, std::string value) {
    FormEntry entry;
    entry.name = AsText(std::move(name));
    entry.valueLength = value.size();
    entry.value = std::move(value);
    return entry;
}

// Reads a multipart body: never more than CONTENT_LENGTH bytes from the source, with a ring of
// bytes put back that is served before fresh input.
class MultipartReader {
public:
    MultipartReader(InputSource& input, size_t contentLength) : m_input(input), m_remaining(contentLength) {}

    bool Get(char& c) {
        if (m_putBackCount > 0) {
            m_putBackStart = (m_putBackStart + kPutBackSize - 1) % kPutBackSize;
            --m_putBackCount;
            c = m_putBack[m_putBackStart];
            return true;
        }
        if (m_position == m_buffer.size() && !Refill()) return false;
        c = m_buffer[m_position++];
        return true;
    }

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
    // Closes the file and hands its path over to the entry; false when it could not be written.
    bool Complete(std::string& path, size_t& size) {
        bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        if (m_failed || !closed) {
            TrackError(errProgram, "%s: failed", m_path.c_str());
            return false;
        }
        path = std::move(m_path);
        m_path.clear();
        size = m_size;
        return true;
    }

private:
    std::string m_path;
    FILE* m_file = nullptr;
    size_t m_size = 0;
    bool m_failed = false;
};

// Reads one part's body up to the delimiter into its entry. False when the input ends first or the
// upload cannot be stored.
bool ReadPartBody(MultipartReader& reader, DelimiterMatcher& delimiter, const PartHeaders& part,
                  bool keep) {
    bool isUpload = !part.fileName.empty();
    UploadFile upload;
    if (keep && isUpload && !upload.Create()) return false;
    std::string value;
    auto emit = [&](char c) {
        if (!keep) return;
        if (isUpload)
            upload.Write(c);
        else
            value += c;
    };
    char c;
    for (;;) {
        if (!reader.Get(c)) return false;
        if (delimiter.Feed(c, emit)) break;
    }
    if (!keep) return true;
    FormEntry entry;
    entry.name = AsText(part.name);
    entry.clientFileName = part.fileName;
    entry.contentType = part.contentType;
    if (isUpload) {
        if (!upload.Complete(entry.tempFileName, entry.valueLength)) return false;
    } else {
        entry.valueLength = value.size();
        entry.value = std::move(value);
    }
    AppendFormEntry(std::move(entry));
    return true;
}

bool ParseMultipart(MultipartReader& reader, const std::string& boundary) {
    // The preamble: everything up to the first "--boundary".
    DelimiterMatcher first("--" + boundary);
    char c;
    bool found = false;
    while (!found && reader.Get(c)) found = first.Feed(c, [](char) {});
    if (!found) return true;
    DelimiterMatcher body("\r\n--" + boundary);
    bool afterBody = false;
    for (;;) {
        char pair[2];
        size_t n = reader.GetTwo(pair);
        if (n < 2) return !afterBody;
        if (pair[0] == '-') {
            reader.PutBack(pair[1]);
            reader.PutBack(pair[0]);
        }
        n = reader.GetTwo(pair);
        if (n < 2 || (pair[0] == '-' && pair[1] == '-')) return true;
        reader.PutBack(pair[1]);
        reader.PutBack(pair[0]);
        PartHeaders part = ReadPartHeaders(reader);
        bool keep = strcmp_no_case(part.disposition.c_str(), "form-data") == 0;
        if (!ReadPartBody(reader, body, part, keep)) return false;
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

std::string UnescapeChars(const char* text, size_t length) {
    std::string result;
    result.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '+') {
            result += ' ';
        } else if (c == '%') {
            if (length - i < 3) break;   // an incomplete escape ends the text
            result += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            result += c;
        }
    }
    return result;
}

bool ParseQueryFormInput(const char* text, size_t length) {
    if (!text) return true;
    size_t pos = 0;
    for (;;) {
        const void* equals = std::memchr(text + pos, '=', length - pos);
        if (!equals) return true;
        size_t nameEnd = static_cast<const char*>(equals) - text;
        size_t valueStart = nameEnd + 1;
        const void* amp = std::memchr(text + valueStart, '&', length - valueStart);
        size_t valueEnd = amp ? static_cast<const char*>(amp) - text : length;
        AppendFormEntry(FieldEntry(UnescapeChars(text + pos, nameEnd - pos),
                                   UnescapeChars(text + valueStart, valueEnd - valueStart)));
        if (!amp) return true;
        pos = valueEnd + 1;
    }
}

bool ParsePostFormInput(InputSource& input, size_t contentLength) {
    if (contentLength == 0) return true;
    std::string body;
    std::vector<char> chunk(kReadChunk);
    // The body grows with what actually arrives, so a huge announced length cannot claim memory.
    while (body.size() < contentLength) {
        size_t n = input.Read(chunk.data(), std::min(chunk.size(), contentLength - body.size()));
        if (n == 0) return false;
        body.append(chunk.data(), n);
    }
    return ParseQueryFormInput(body.data(), body.size());
}

bool ParseMultipartFormInput(InputSource& input, size_t contentLength, const std::string& boundary) {
    if (contentLength == 0) return true;
    MultipartReader reader(input, contentLength);
    return ParseMultipart(reader, boundary);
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

bool ParseRequest(InputSource& input, const std::string& method, const std::string& contentType,
                  size_t contentLength, const std::string& queryString) {
    std::string mediaType, boundary;
    SplitContentType(contentType, mediaType, boundary);
    bool parsed = true;
    try {
        if (strcmp_no_case(method.c_str(), "post") == 0) {
            if (strcmp_no_case(mediaType.c_str(), "application/x-www-form-urlencoded") == 0)
                parsed = ParsePostFormInput(input, contentLength);
            else if (strcmp_no_case(mediaType.c_str(), "multipart/form-data") == 0)
                parsed = ParseMultipartFormInput(input, contentLength, boundary);
        } else if (strcmp_no_case(method.c_str(), "get") == 0) {
            parsed = ParseQueryFormInput(queryString.data(), queryString.size());
        }
    } catch (const std::bad_alloc&) {
        parsed = false;   // missing memory is a failed parse, like any other
    }
    if (!parsed) FreeFormEntries();
    return parsed;
}
