// The forward-only XML cursor over libxml2's text reader.

#include "xmlcursor.h"

#include <libxml/encoding.h>

#include <cstring>

namespace {

constexpr int kElementStart = XML_READER_TYPE_ELEMENT;      // 1
constexpr int kText = XML_READER_TYPE_TEXT;                 // 3
constexpr int kElementEnd = XML_READER_TYPE_END_ELEMENT;    // 15

const char* AsText(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a byte that cannot start one).
size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xC0 && lead < 0xE0) return 2;
    return 1;
}

// The bytes of the faulty UTF-8 sequence at `at`: its lead byte and the continuation bytes that
// follow, at most as many as the lead announces.
size_t FaultyLength(const unsigned char* at, size_t available)
{
    size_t wanted = SequenceLength(at[0]);
    size_t length = 1;
    while (length < wanted && length < available && (at[length] & 0xC0) == 0x80)
        ++length;
    return length;
}

}  // namespace

long CMyXMLCursor::m_nElements = 0;

CMyXMLCursor::CMyXMLCursor() = default;

CMyXMLCursor::~CMyXMLCursor() { Close(); }

void CMyXMLCursor::Close()
{
    m_bMatched = false;
    if (m_pReader) {
        if (m_bOwnsReader)
            xmlFreeTextReader(m_pReader);
        m_pReader = nullptr;
    }
    m_bOwnsReader = false;
    m_bEnd = true;
}

bool CMyXMLCursor::Open(const char* fileName, const char* element)
{
    if (m_pReader || !fileName)
        return false;
    m_pParent = nullptr;
    m_bEnd = false;
    m_bMatched = false;
    m_bNotYetMatched = true;
    m_bError = false;
    m_nNodeType = 0;
    m_sElement = element ? element : "";
    // No encoding and no options: entities stay unsubstituted and no DTD is loaded, because the
    // files come from outside services.
    m_pReader = xmlReaderForFile(fileName, nullptr, 0);
    if (!m_pReader) {
        m_bEnd = true;
        return false;
    }
    m_bOwnsReader = true;
    return true;
}

bool CMyXMLCursor::Open(CMyXMLCursor& parent, const char* element)
{
    if (m_pReader || !parent.m_pReader)
        return false;
    m_pReader = parent.m_pReader;
    m_bOwnsReader = false;
    m_pParent = &parent;
    m_sElement = element ? element : "";
    m_bEnd = false;
    m_bMatched = false;
    m_bNotYetMatched = true;
    m_bError = parent.m_bError;
    SyncNodeType();
    return true;
}

bool CMyXMLCursor::IsValid() const { return m_pReader && !m_bEnd && !m_bError; }

void CMyXMLCursor::SyncNodeType()
{
    int type = m_pReader ? xmlTextReaderNodeType(m_pReader) : 0;
    m_nNodeType = type < 0 ? 0 : type;
}

bool CMyXMLCursor::ReadNode()
{
    int result = xmlTextReaderRead(m_pReader);
    if (result < 0) {
        // The reader is shared: its error is every cursor's along the chain.
        for (CMyXMLCursor* cursor = this; cursor; cursor = cursor->m_pParent)
            cursor->m_bError = true;
        return false;
    }
    if (result != 1)
        return false;
    SyncNodeType();
    if (m_nNodeType == kElementStart)
        ++m_nElements;
    return true;
}

std::string CMyXMLCursor::CurrentName() const
{
    const xmlChar* name = xmlTextReaderConstName(m_pReader);
    return ConvertToISOLatin1(name ? AsText(name) : "");
}

std::string CMyXMLCursor::CurrentValue() const
{
    const xmlChar* value = xmlTextReaderConstValue(m_pReader);
    return ConvertToISOLatin1(value ? AsText(value) : "");
}

bool CMyXMLCursor::Fetch()
{
    m_bMatched = false;
    if (!IsValid())
        return false;
    SyncNodeType();
    // The element a child cursor was opened on is its parent's: skipped once.
    bool atStartNode = m_bNotYetMatched;
    for (;;) {
        if (m_nNodeType == kElementStart) {
            if (CurrentName() == m_sElement) {
                m_bMatched = true;
                m_bNotYetMatched = false;
                return true;
            }
            if (!atStartNode) {
                m_bEnd = true;
                return false;
            }
        } else if (m_nNodeType == kElementEnd && m_pParent && CurrentName() == m_pParent->m_sElement) {
            return false;
        }
        atStartNode = false;
        if (!ReadNode()) {
            m_bEnd = true;
            return false;
        }
    }
}

bool CMyXMLCursor::GetData(std::string& text, COptions& fields)
{
    text.clear();
    fields.clear();
    if (!IsValid())
        return false;
    SyncNodeType();
    if (m_nNodeType == kText) {
        text = CurrentValue();
        if (!ReadNode()) {
            m_bEnd = true;
            return true;
        }
    }
    std::string fieldName;
    while (m_bMatched) {
        if (m_nNodeType == kElementStart) {
            fieldName = CurrentName();
            // An empty element of the cursor's own name (<item/>) has no end node: it ends here,
            // or the next element's fields would be taken for its own.
            if (fieldName == m_sElement && xmlTextReaderIsEmptyElement(m_pReader) == 1) {
                if (!ReadNode())
                    m_bEnd = true;
                return true;
            }
        } else if (m_nNodeType == kText) {
            fields.Add(fieldName, CurrentValue());
        } else if (m_nNodeType == kElementEnd && CurrentName() == m_sElement) {
            return true;
        }
        if (!ReadNode()) {
            m_bEnd = true;
            return false;
        }
    }
    return true;
}

bool CMyXMLCursor::GetNode(const char* child, std::string& text, COptions& fields)
{
    CMyXMLCursor cursor;
    if (!cursor.Open(*this, child) || !cursor.Fetch())
        return false;
    return cursor.GetData(text, fields);
}

const char* CMyXMLCursor::operator[](const char* child)
{
    static std::string result;
    result.clear();
    CContainer fields;
    GetNode(child, result, fields);
    if (result.empty())
        result = fields[child];
    return result.c_str();
}

std::string CMyXMLCursor::ConvertToISOLatin1(const char* utf8)
{
    if (!utf8)
        return std::string();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8);
    size_t remaining = std::strlen(utf8);
    std::string latin1;
    latin1.reserve(remaining);
    std::string buffer(remaining * 2 + 1, '\0');
    while (remaining > 0) {
        int inLength = static_cast<int>(remaining);
        int outLength = static_cast<int>(buffer.size());
        // A negative answer only says that the conversion stopped short; the lengths tell where.
        UTF8Toisolat1(reinterpret_cast<unsigned char*>(buffer.data()), &outLength, in, &inLength);
        if (outLength > 0)
            latin1.append(buffer.data(), static_cast<size_t>(outLength));
        if (inLength < 0 || static_cast<size_t>(inLength) > remaining)
            break;   // libxml2 gave no usable position: nothing more can be converted safely
        in += inLength;
        remaining -= static_cast<size_t>(inLength);
        if (remaining == 0)
            break;
        // Stopped short: a character outside Latin-1, a malformed or a cut-off sequence.
        size_t skip = FaultyLength(in, remaining);
        latin1 += '?';
        in += skip;
        remaining -= skip;
    }
    return latin1;
}
