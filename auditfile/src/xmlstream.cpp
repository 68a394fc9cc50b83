// The streamed XML file: its bytes made here and handed to the file a large buffer at a time.

#include "xmlstream.h"

#include "errors.h"
#include "resources.h"

#include <cstring>

#include <unistd.h>

namespace {

// What the buffer holds before it goes to the file: few writes, and a bounded memory.
constexpr size_t kFlushAt = 1 << 16;

// Element content as a saved tree holds it: the three characters that would end or start markup.
void AppendEscapedText(std::string& out, const std::string& text)
{
    size_t plain = 0;   // the start of the run of characters copied as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const char* reference = nullptr;
        switch (text[i]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        default: continue;
        }
        out.append(text, plain, i - plain);
        out += reference;
        plain = i + 1;
    }
    out.append(text, plain, std::string::npos);
}

// An attribute value as a saved tree holds it: markup characters and quotes as entities, the
// white space that a reader would normalize and every character beyond ASCII as references.
void AppendEscapedAttribute(std::string& out, const char* value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(value);
    while (*p) {
        const unsigned char c = *p;
        switch (c) {
        case '<': out += "&lt;"; ++p; continue;
        case '>': out += "&gt;"; ++p; continue;
        case '&': out += "&amp;"; ++p; continue;
        case '"': out += "&quot;"; ++p; continue;
        case '\n': out += "&#10;"; ++p; continue;
        case '\r': out += "&#13;"; ++p; continue;
        case '\t': out += "&#9;"; ++p; continue;
        default: break;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++p;
            continue;
        }
        // A UTF-8 sequence: its code point as a hexadecimal reference.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        unsigned long point = length == 1 ? c : c & (0x3F >> (length - 1));
        int taken = 1;
        for (; taken < length && (p[taken] & 0xC0) == 0x80; ++taken)
            point = (point << 6) | (p[taken] & 0x3F);
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#x%lX;", point);
        out += reference;
        p += taken;
    }
}

// True when the text holds none of the characters AppendEscapedText replaces.
bool IsPlainText(const std::string& text)
{
    for (const char c : text) {
        if (c == '&' || c == '<' || c == '>')
            return false;
    }
    return true;
}

// `count` more bytes at the end of `out`, for the caller to fill: a leaf's pieces go in with one
// growth of the buffer (a year's file writes some eight million leaves).
char* Grow(std::string& out, size_t count)
{
    const size_t at = out.size();
    out.resize(at + count);
    return out.data() + at;
}

char* Put(char* at, const char* bytes, size_t count)
{
    std::memcpy(at, bytes, count);
    return at + count;
}

}  // namespace

CXmlStreamWriter::~CXmlStreamWriter()
{
    if (m_pFile)
        Discard();
}

bool CXmlStreamWriter::Open(const std::string& fileName)
{
    if (m_pFile)
        return false;
    m_sFileName = fileName;
    m_bFailed = m_bStartTagOpen = false;
    m_buffer.clear();
    m_names.clear();
    m_nameStarts.clear();
    m_pFile = std::fopen(fileName.c_str(), "wb");
    if (!m_pFile) {
        Fail();
        Discard();
        return false;
    }
    m_buffer.reserve(kFlushAt + 4096);
    m_buffer += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    return true;
}

void CXmlStreamWriter::CloseStartTag()
{
    if (m_bStartTagOpen) {
        m_buffer += ">\n";
        m_bStartTagOpen = false;
    }
}

void CXmlStreamWriter::Indent(size_t level) { m_buffer.append(2 * level, ' '); }

void CXmlStreamWriter::StartElement(const char* name)
{
    if (!Writing())
        return;
    CloseStartTag();
    Indent(m_nameStarts.size());
    m_buffer += '<';
    m_buffer += name;
    m_nameStarts.push_back(m_names.size());
    m_names += name;
    m_bStartTagOpen = true;
}

void CXmlStreamWriter::Attribute(const char* name, const char* value)
{
    if (!Writing() || !m_bStartTagOpen)
        return;
    m_buffer += ' ';
    m_buffer += name;
    m_buffer += "=\"";
    AppendEscapedAttribute(m_buffer, value);
    m_buffer += '"';
}

void CXmlStreamWriter::Leaf(const char* name, const std::string& text)
{
    if (!Writing())
        return;
    CloseStartTag();
    const size_t indent = 2 * m_nameStarts.size();
    const size_t length = std::strlen(name);
    if (text.empty()) {
        // "<name/>"
        char* at = Grow(m_buffer, indent + 1 + length + 3);
        std::memset(at, ' ', indent);
        at += indent;
        *at++ = '<';
        at = Put(at, name, length);
        Put(at, "/>\n", 3);
    } else if (IsPlainText(text)) {
        // "<name>text</name>"
        char* at = Grow(m_buffer, indent + 1 + length + 1 + text.size() + 2 + length + 2);
        std::memset(at, ' ', indent);
        at += indent;
        *at++ = '<';
        at = Put(at, name, length);
        *at++ = '>';
        at = Put(at, text.data(), text.size());
        at = Put(at, "</", 2);
        at = Put(at, name, length);
        Put(at, ">\n", 2);
    } else {
        Indent(m_nameStarts.size());
        m_buffer += '<';
        m_buffer += name;
        m_buffer += '>';
        AppendEscapedText(m_buffer, text);
        m_buffer += "</";
        m_buffer += name;
        m_buffer += ">\n";
    }
    if (m_buffer.size() >= kFlushAt)
        Flush();
}

void CXmlStreamWriter::EndElement()
{
    if (!Writing() || m_nameStarts.empty())
        return;
    const size_t start = m_nameStarts.back();
    m_nameStarts.pop_back();
    if (m_bStartTagOpen) {
        m_buffer += "/>\n";
        m_bStartTagOpen = false;
    } else {
        Indent(m_nameStarts.size());
        m_buffer += "</";
        m_buffer.append(m_names, start, std::string::npos);
        m_buffer += ">\n";
    }
    m_names.resize(start);
    if (m_buffer.size() >= kFlushAt)
        Flush();
}

void CXmlStreamWriter::StartHeldElement(const char* name)
{
    if (!Writing())
        return;
    if (m_bHolding || m_pHeld) {
        Fail();
        return;
    }
    std::FILE* held = std::tmpfile();
    if (!held) {
        Fail();
        return;
    }
    // The start tag waits for ReleaseHeld; for the children, the element is open and its tag ended.
    m_pHeld = held;
    m_pMainFile = m_pFile;
    m_pFile = held;
    m_mainBuffer.swap(m_buffer);
    m_buffer.clear();
    m_buffer.reserve(kFlushAt + 4096);
    m_bMainStartTagOpen = m_bStartTagOpen;
    m_bStartTagOpen = false;
    m_sHeldName = name;
    m_nHeldLevel = m_nameStarts.size();
    m_nameStarts.push_back(m_names.size());
    m_names += name;
    m_bHolding = true;
}

void CXmlStreamWriter::EndHolding()
{
    Flush();
    m_pFile = m_pMainFile;
    m_pMainFile = nullptr;
    m_buffer.swap(m_mainBuffer);
    m_mainBuffer.clear();
    m_mainBuffer.shrink_to_fit();
    m_bStartTagOpen = m_bMainStartTagOpen;
    m_bHolding = false;
    // The element's place among the open ones is taken back (with any left open in it): its start
    // tag is written anew.
    if (m_nameStarts.size() > m_nHeldLevel) {
        m_names.resize(m_nameStarts[m_nHeldLevel]);
        m_nameStarts.resize(m_nHeldLevel);
    }
}

void CXmlStreamWriter::ReleaseHeld()
{
    if (!m_bHolding)
        return;
    EndHolding();
    StartElement(m_sHeldName.c_str());
}

void CXmlStreamWriter::AppendHeld()
{
    if (!m_pHeld || m_bHolding)
        return;
    if (Writing() && std::ftell(m_pHeld) > 0) {
        // The children end the start tag as the first of them would have.
        CloseStartTag();
        Flush();
        std::rewind(m_pHeld);
        std::vector<char> block(1 << 20);
        size_t read = 0;
        while (Writing() && (read = std::fread(block.data(), 1, block.size(), m_pHeld)) > 0) {
            if (std::fwrite(block.data(), 1, read, m_pFile) != read)
                Fail();
        }
        if (std::ferror(m_pHeld))
            Fail();
    }
    CloseHeld();
}

void CXmlStreamWriter::DropHeld()
{
    if (m_bHolding)
        EndHolding();
    CloseHeld();
}

void CXmlStreamWriter::CloseHeld()
{
    if (m_pHeld)
        std::fclose(m_pHeld);
    m_pHeld = nullptr;
    m_sHeldName.clear();
}

void CXmlStreamWriter::Flush()
{
    if (!Writing() || m_buffer.empty())
        return;
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_pFile) != m_buffer.size())
        Fail();
    m_buffer.clear();
}

bool CXmlStreamWriter::Close()
{
    if (!m_pFile)
        return false;
    if (m_bHolding || m_pHeld) {
        // A held part never placed: the file would lack it.
        if (m_bHolding)
            EndHolding();
        CloseHeld();
        Fail();
    }
    while (Writing() && !m_nameStarts.empty())
        EndElement();
    Flush();
    // Buffered bytes reach the disk here: a full disk shows at this point, if not before.
    const bool closed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (!closed)
        Fail();
    if (m_bFailed) {
        Discard();
        return false;
    }
    m_sFileName.clear();
    return true;
}

void CXmlStreamWriter::Fail()
{
    if (m_bFailed)
        return;
    m_bFailed = true;
    TrackError(errSystem, "%s: %s", qvString2(nullptr, "_eDisk_error"), m_sFileName.c_str());
}

void CXmlStreamWriter::Discard()
{
    if (m_bHolding)
        EndHolding();
    CloseHeld();
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_sFileName.empty())
        unlink(m_sFileName.c_str());   // unlink, not remove: a directory of that name stays
    m_sFileName.clear();
    m_buffer.clear();
    m_names.clear();
    m_nameStarts.clear();
}
