#pragma once
// Reading replies of outside services (the payment gateway, for one) from XML files.
//
// CMyXMLCursor is a forward-only cursor over the elements of one name, either in an XML file or
// inside the element another cursor stands on. Cursors opened inside another share its libxml2
// text reader, so reading through a child cursor moves the parent on as well: a document is
// walked once, in order.
//
// Walking a document: open a cursor on the file with the name of the element to read and Fetch
// it; read its fields with GetData, or single children with operator[] or GetNode; open a cursor
// inside it for repeated child elements and Fetch them one by one; Close the file cursor at the
// end (that frees the reader).
//
// The file is read without entity substitution or DTD loading: the XML comes from outside. A
// malformed document sets the error flag, and every later operation answers false. Texts come
// back converted from UTF-8 to ISO-8859-1 ("?" for a character outside Latin-1).

#include "options.h"

#include <libxml/xmlreader.h>

#include <string>

// A key/label list whose operator [] answers the label of a key ("" when the key is absent).
class CContainer : public COptions {
public:
    CContainer() = default;
    CContainer(const CContainer& other) = default;
    CContainer& operator=(const CContainer& other) = default;
    ~CContainer() override = default;

    const char* operator[](const char* key) const { return LookupKey(key); }
};

class CMyXMLCursor {
public:
    CMyXMLCursor();
    ~CMyXMLCursor();                          // Close
    CMyXMLCursor(const CMyXMLCursor&) = delete;
    CMyXMLCursor& operator=(const CMyXMLCursor&) = delete;

    // A cursor over the file for elements named `element`; it owns the reader. False when this
    // cursor already holds a reader, or libxml2 cannot be loaded or cannot open the file.
    bool Open(const char* fileName, const char* element);
    // A cursor for elements named `element` inside the element `parent` stands on, sharing its
    // reader. False when this cursor already holds a reader or the parent holds none.
    bool Open(CMyXMLCursor& parent, const char* element);
    // Forgets the match and drops the reader (freeing it when this cursor owns it).
    void Close();

    // Moves to the next element of the cursor's name: the element the cursor stands on or the next
    // element start read. Any other element start ends the search (false, and the cursor is at its
    // end); so does the end of the parent's element (false, the cursor stays usable).
    bool Fetch();
    bool IsValid() const;                     // a reader, not at the end, no error

    // The matched element's fields: each child element's name with its text. `text` receives the
    // text the reader stood on when called. False when the cursor cannot read or the document ends
    // before the element's end.
    bool GetData(std::string& text, COptions& fields);
    // GetData of the next child element named `child` (through a cursor opened inside this one);
    // false when there is none. The reader moves on either way.
    bool GetNode(const char* child, std::string& text, COptions& fields);
    // The text of the child element named `child`; "" when it is missing. One process-wide result,
    // overwritten by the next call.
    const char* operator[](const char* child);

    // The UTF-8 text in ISO-8859-1; a character outside Latin-1 becomes "?".
    static std::string ConvertToISOLatin1(const char* utf8);

    // Element starts read by all cursors of the process.
    static long m_nElements;

private:
    bool ReadNode();                          // the next node; false at the end or on an error
    void SyncNodeType();                      // the shared reader may have been moved by another cursor
    std::string CurrentName() const;          // the current node's name, converted
    std::string CurrentValue() const;         // the current node's value, converted

    xmlTextReaderPtr m_pReader = nullptr;     // shared with the cursors opened inside this one
    std::string m_sElement;                   // the element name looked for
    bool m_bMatched = false;                  // standing on a matching element
    bool m_bEnd = true;                       // no more matches, or closed
    bool m_bNotYetMatched = true;             // nothing matched since Open
    bool m_bOwnsReader = false;
    bool m_bError = false;                    // the reader reported an error
    int m_nNodeType = 0;                      // libxml2 node type: 1 element start, 3 text, 15 element end
    CMyXMLCursor* m_pParent = nullptr;        // none for a cursor opened on a file
};
