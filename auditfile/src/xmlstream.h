// An XML file written element by element, as it is produced: the memory a file costs does not grow
// with the number of its elements.
//
// The bytes are those libxml2 writes when it saves a tree of the same elements with indentation
// ("UTF-8", format 1): the declaration <?xml version="1.0" encoding="UTF-8"?>, each element on a line
// of its own indented by two blanks per level, a leaf's text on the leaf's line, an empty leaf as
// "<Name/>", text with only "&", "<" and ">" escaped (quotes stay as they are). The writer makes these
// bytes itself, into a buffer of its own: a year's file has millions of elements, and a general
// writer's per-element bookkeeping was a large share of the file's cost.
//
// Every write and the closing of the file are checked. The first failure is tracked once (kind
// errSystem, "_eDisk_error" and the file name); the calls after it write nothing, and a file that was
// not finished, by a failure or by destroying the writer before Close, is deleted: a reader never
// meets a partial file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class CXmlStreamWriter {
public:
    CXmlStreamWriter() = default;
    CXmlStreamWriter(const CXmlStreamWriter&) = delete;
    CXmlStreamWriter& operator=(const CXmlStreamWriter&) = delete;
    ~CXmlStreamWriter();

    // Creates (or empties) the file and writes the declaration. False, with the failure tracked,
    // when the file cannot be opened.
    [[nodiscard]] bool Open(const std::string& fileName);

    void StartElement(const char* name);
    void Attribute(const char* name, const char* value);   // of the element just started
    // One element holding a UTF-8 text (escaped here); an empty text gives an empty element.
    void Leaf(const char* name, const std::string& text);
    void EndElement();

    // An element whose first children depend on what its later ones hold (a section's count and
    // totals come before its documents), written in one pass with bounded memory:
    //   StartHeldElement(name)  opens the element; what follows goes to a temporary file, not the
    //                           file, written as the children of the element
    //   ReleaseHeld()           the element's start tag into the file, where StartElement would
    //                           have put it; the children written next come first
    //   AppendHeld()            then the held children after them (the caller ends the element)
    //   DropHeld()              or instead of both: the element and what it held are forgotten, as
    //                           if never started
    // One element is held at a time; holding one while another is held, or closing the file while
    // holding, is a failure of the file (tracked as a write failure; the file is deleted).
    void StartHeldElement(const char* name);
    void ReleaseHeld();
    void AppendHeld();
    void DropHeld();

    // Ends the elements still open and closes the file. False, with the file deleted, when any
    // write failed.
    [[nodiscard]] bool Close();

private:
    bool Writing() const { return m_pFile && !m_bFailed; }
    void CloseStartTag();                          // the pending ">" of the element just started
    void Indent(size_t level);
    void Flush();                                   // the buffer to the file
    void Fail();
    void Discard();                                 // closes and deletes the file

    // Ends the holding (the file and its buffer back in place); the held bytes stay in m_pHeld.
    void EndHolding();
    void CloseHeld();

    std::FILE* m_pFile = nullptr;                   // where Flush writes: the file, or the held part
    // While an element is held: the file, its buffer and its state as the element started.
    std::FILE* m_pMainFile = nullptr;
    std::string m_mainBuffer;
    bool m_bMainStartTagOpen = false;
    std::string m_sHeldName;
    size_t m_nHeldLevel = 0;                        // the open elements outside the held one
    bool m_bHolding = false;
    std::FILE* m_pHeld = nullptr;                   // the held part, from StartHeldElement to AppendHeld
    std::string m_sFileName;                        // empty once the file is finished
    std::string m_buffer;                           // bytes not yet handed to the file
    std::string m_names;                            // the open elements' names, one after the other
    std::vector<size_t> m_nameStarts;               // where each open element's name starts in m_names
    bool m_bStartTagOpen = false;                   // the last start tag still takes attributes
    bool m_bFailed = false;
};
