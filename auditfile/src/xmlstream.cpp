// The streamed XML file over libxml2's text writer, reached through the table of xmllibrary.h.

#include "xmlstream.h"

#include "xmllibrary.h"

#include "errors.h"
#include "resources.h"

#include <unistd.h>

namespace {

// Element content as a saved tree holds it: the three characters that would end or start markup.
std::string EscapedText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

const xmlChar* XmlText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

CXmlStreamWriter::~CXmlStreamWriter()
{
    if (m_pWriter || m_pFile)
        Discard();
}

int CXmlStreamWriter::WriteBytes(void* context, const char* bytes, int count)
{
    auto* self = static_cast<CXmlStreamWriter*>(context);
    if (!self->m_pFile || std::fwrite(bytes, 1, static_cast<size_t>(count), self->m_pFile) != static_cast<size_t>(count)) {
        self->m_bOutputFailed = true;
        return -1;
    }
    return count;
}

int CXmlStreamWriter::CloseFile(void* context)
{
    auto* self = static_cast<CXmlStreamWriter*>(context);
    // Buffered bytes reach the disk here: a full disk shows at this point, if not before.
    if (self->m_pFile && std::fclose(self->m_pFile) != 0)
        self->m_bOutputFailed = true;
    self->m_pFile = nullptr;
    return self->m_bOutputFailed ? -1 : 0;
}

bool CXmlStreamWriter::Open(const std::string& fileName)
{
    if (m_pWriter || m_pFile)
        return false;
    m_sFileName = fileName;
    m_bFailed = m_bOutputFailed = false;
    const XmlLibrary* xml = Xml();
    if (!xml)
        return false;   // recorded by Xml()
    xml->checkVersion(20630);   // the oldest version whose writer these bytes were checked against
    m_pFile = std::fopen(fileName.c_str(), "wb");
    xmlOutputBufferPtr output = m_pFile ? xml->outputBufferCreateIO(&WriteBytes, &CloseFile, this, nullptr) : nullptr;
    m_pWriter = output ? xml->newTextWriter(output) : nullptr;
    if (output && !m_pWriter)
        xml->outputBufferClose(output);
    if (!m_pWriter) {
        Fail();
        Discard();
        return false;
    }
    Check(xml->textWriterSetIndent(m_pWriter, 1));
    Check(xml->textWriterSetIndentString(m_pWriter, XmlText("  ")));
    Check(xml->textWriterStartDocument(m_pWriter, "1.0", "UTF-8", nullptr));
    return !m_bFailed;
}

void CXmlStreamWriter::StartElement(const char* name)
{
    if (m_pWriter && !m_bFailed)
        Check(Xml()->textWriterStartElement(m_pWriter, XmlText(name)));
}

void CXmlStreamWriter::Attribute(const char* name, const char* value)
{
    if (m_pWriter && !m_bFailed)
        Check(Xml()->textWriterWriteAttribute(m_pWriter, XmlText(name), XmlText(value)));
}

void CXmlStreamWriter::Leaf(const char* name, const std::string& text)
{
    StartElement(name);
    // Raw, not WriteString: the writer's own escaping would also turn quotes into references.
    if (m_pWriter && !m_bFailed && !text.empty())
        Check(Xml()->textWriterWriteRaw(m_pWriter, XmlText(EscapedText(text).c_str())));
    EndElement();
}

void CXmlStreamWriter::EndElement()
{
    if (m_pWriter && !m_bFailed)
        Check(Xml()->textWriterEndElement(m_pWriter));
}

bool CXmlStreamWriter::Close()
{
    if (!m_pWriter)
        return false;
    if (!m_bFailed)
        Check(Xml()->textWriterEndDocument(m_pWriter));
    Xml()->freeTextWriter(m_pWriter);   // flushes what is left and closes the file (CloseFile)
    m_pWriter = nullptr;
    if (m_bOutputFailed)
        Fail();
    if (m_bFailed) {
        Discard();
        return false;
    }
    m_sFileName.clear();
    return true;
}

void CXmlStreamWriter::Check(int result)
{
    if (result < 0 || m_bOutputFailed)
        Fail();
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
    if (m_pWriter) {
        Xml()->freeTextWriter(m_pWriter);
        m_pWriter = nullptr;
    }
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_sFileName.empty())
        unlink(m_sFileName.c_str());   // unlink, not remove: a directory of that name stays
    m_sFileName.clear();
}
