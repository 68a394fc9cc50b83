// An XML file written element by element, as it is produced: the memory a file costs does not grow
// with the number of its elements.
//
// The bytes are those libxml2 writes when it saves a tree of the same elements with indentation
// ("UTF-8", format 1): the declaration <?xml version="1.0" encoding="UTF-8"?>, each element on a line
// of its own indented by two blanks per level, a leaf's text on the leaf's line, an empty leaf as
// "<Name/>", text with only "&", "<" and ">" escaped (quotes stay as they are).
//
// Every call of the library and the closing of the file are checked. The first failure is tracked
// once (kind errSystem, "_eDisk_error" and the file name); the calls after it write nothing, and a
// file that was not finished, by a failure or by destroying the writer before Close, is deleted:
// a reader never meets a partial file.
#pragma once

#include <cstdio>
#include <string>

struct _xmlTextWriter;

class CXmlStreamWriter {
public:
    CXmlStreamWriter() = default;
    CXmlStreamWriter(const CXmlStreamWriter&) = delete;
    CXmlStreamWriter& operator=(const CXmlStreamWriter&) = delete;
    ~CXmlStreamWriter();

    // Creates (or empties) the file and writes the declaration. False, with the failure tracked,
    // when libxml2 cannot be loaded or the file cannot be opened.
    [[nodiscard]] bool Open(const std::string& fileName);

    void StartElement(const char* name);
    void Attribute(const char* name, const char* value);   // of the element just started
    // One element holding a UTF-8 text (escaped here); an empty text gives an empty element.
    void Leaf(const char* name, const std::string& text);
    void EndElement();

    // Ends the document and closes the file. False, with the file deleted, when any call failed.
    [[nodiscard]] bool Close();

private:
    // The output buffer's callbacks (the context is the writer): libxml2 ignores some of their
    // answers (the last flush and the close of a freed writer), so they also keep the failure here.
    static int WriteBytes(void* context, const char* bytes, int count);
    static int CloseFile(void* context);

    void Check(int result);
    void Fail();
    void Discard();                                 // frees the writer, closes and deletes the file

    _xmlTextWriter* m_pWriter = nullptr;
    std::FILE* m_pFile = nullptr;                   // null once CloseFile has closed it
    std::string m_sFileName;                        // empty once the file is finished
    bool m_bFailed = false;
    bool m_bOutputFailed = false;                   // a write or the close of the file failed
};
