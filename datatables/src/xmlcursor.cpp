// The forward-only XML cursor over libxml2's text reader.

#include "xmlcursor.h"

#include "kstring.h"
#include "xmllibrary.h"

#include <cstring>

namespace {

// The three node types the cursor acts on. Other types, such as comments and whitespace between
// tags, match no branch in Fetch or GetData and are read past.
constexpr int kElementStart = XML_READER_TYPE_ELEMENT;      // 1
constexpr int kText = XML_READER_TYPE_TEXT;                 // 3
constexpr int kElementEnd = XML_READER_TYPE_END_ELEMENT;    // 15

const char* AsText(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

// One running total for all cursors: ReadNode adds one for each start tag it reaches, and neither
// Open nor Close sets it back.
long CMyXMLCursor::m_nElements = 0;

CMyXMLCursor::CMyXMLCursor() = default;

CMyXMLCursor::~CMyXMLCursor() { Close(); }

// Only the cursor that opened the file frees the reader; a child just drops its pointer, so the
// parent can read on after it. Calling it twice does no harm, since the pointer is null by then.
void CMyXMLCursor::Close()
{
    m_bMatched = false;
    if (m_pReader) {
        if (m_bOwnsReader)
            Xml()->freeTextReader(m_pReader);
        m_pReader = nullptr;
    }
    m_bOwnsReader = false;
    m_bEnd = true;
}

// Refuses a cursor that is still open, so Close must come first. The reader stands before the
// first node afterwards, and because Fetch gives up at the first start tag of another name, the
// element named here has to be the document's root.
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
    const XmlLibrary* xml = Xml();
    m_pReader = xml ? xml->readerForFile(fileName, nullptr, 0) : nullptr;
    if (!m_pReader) {
        m_bEnd = true;
        return false;
    }
    m_bOwnsReader = true;
    return true;
}

// The child reads through the parent's reader, so each node it consumes is gone for the parent
// too. The parent must stay open and in place for as long as the child is in use.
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
    // The shared reader is already somewhere inside the document, so the type is taken from it
    // rather than from a fresh start.
    SyncNodeType();
    return true;
}

bool CMyXMLCursor::IsValid() const { return m_pReader && !m_bEnd && !m_bError; }

// Another cursor on the same reader may have moved it since the last call, which makes the stored
// type stale. A negative result, libxml2's sign of an error, becomes 0, which is no node type.
void CMyXMLCursor::SyncNodeType()
{
    int type = m_pReader ? Xml()->textReaderNodeType(m_pReader) : 0;
    m_nNodeType = type < 0 ? 0 : type;
}

bool CMyXMLCursor::ReadNode()
{
    int result = Xml()->textReaderRead(m_pReader);
    if (result < 0) {
        // The reader is shared: its error is every cursor's along the chain.
        for (CMyXMLCursor* cursor = this; cursor; cursor = cursor->m_pParent)
            cursor->m_bError = true;
        return false;
    }
    // 0 is the normal end of the document: false is returned, but no error is set.
    if (result != 1)
        return false;
    SyncNodeType();
    if (m_nNodeType == kElementStart)
        ++m_nElements;
    return true;
}

// The name is converted before it is compared, so an element name with accented letters must be
// given to Open in Latin-1.
std::string CMyXMLCursor::CurrentName() const
{
    const xmlChar* name = Xml()->textReaderConstName(m_pReader);
    return ConvertToISOLatin1(name ? AsText(name) : "");
}

std::string CMyXMLCursor::CurrentValue() const
{
    const xmlChar* value = Xml()->textReaderConstValue(m_pReader);
    return ConvertToISOLatin1(value ? AsText(value) : "");
}

// Stops on the start tag of the match without reading past it. GetData or a child cursor has to
// move the reader before the next call, or the same element matches again.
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
            // Siblings of the wanted name must follow one another. For "item" in
            // <order><item/><note/><item/></order> the cursor ends at <note>, and the second item
            // is not reached.
            if (!atStartNode) {
                m_bEnd = true;
                return false;
            }
        } else if (m_nNodeType == kElementEnd && m_pParent && CurrentName() == m_pParent->m_sElement) {
            // The parent's end tag closes the child's range. It is left unread, so the parent
            // still finds it in its own GetData or Fetch.
            return false;
        }
        atStartNode = false;
        if (!ReadNode()) {
            m_bEnd = true;
            return false;
        }
    }
}

// Gathers texts under the name of the last start tag: <item><code>A1</code></item> gives code=A1,
// and <item>A1</item> gives item=A1. It stops on the cursor's own end tag, from where Fetch goes
// on.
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
            if (fieldName == m_sElement && Xml()->textReaderIsEmptyElement(m_pReader) == 1) {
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

// The temporary cursor borrows this one's reader, and its destructor leaves that reader open. The
// position has moved on, though, so children have to be asked for in document order.
bool CMyXMLCursor::GetNode(const char* child, std::string& text, COptions& fields)
{
    CMyXMLCursor cursor;
    if (!cursor.Open(*this, child) || !cursor.Fetch())
        return false;
    return cursor.GetData(text, fields);
}

const char* CMyXMLCursor::operator[](const char* child)
{
    // One string serves all cursors: the next call overwrites the text behind an earlier pointer,
    // so copy a value that has to last.
    static std::string result;
    result.clear();
    CContainer fields;
    GetNode(child, result, fields);
    // After Fetch the reader is on the child's start tag, so its text arrives as a field under the
    // child's own name and not in the text argument.
    if (result.empty())
        result = fields[child];
    return result.c_str();
}

std::string CMyXMLCursor::ConvertToISOLatin1(const char* utf8)
{
    return utf8 ? Utf8ToLatin1(utf8) : std::string();
}
