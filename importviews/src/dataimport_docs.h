#pragma once
// The state of one document while the document importer closes it.

#include "dataimport.h"

#include "doc_lib.h"

#include <memory>
#include <string>
#include <vector>

// The document object with its header table in reach: the import writes the header columns its
// layout maps straight into it.
class CImportedDoc : public CKelmDoc {
public:
    explicit CImportedDoc(EntTypeEnum letter) : CKelmDoc(letter) {}
    CDocHeadForm& Head() { return m_Head; }
};

// One layout column as a document uses it.
struct CLoadDocs::DocColumn {
    enum Kind {
        header,     // the document's header table
        party,      // the entity, address, shipping address or (first) contact table
        warehouse,
        line,
        article,
        status,     // docstt_null, docstt_ok, docstt_pend, itmstt_null
        itemType,   // itmstt_type
        moveType,   // itmstt_mov
    };
    const ImportColDefsStruct* definition;
    Kind kind;
    CKelmTable* table;   // where the value goes; null for the pseudo-columns
    bool HeaderLevel() const { return kind != line && kind != article && kind != itemType && kind != moveType; }
};

struct CLoadDocs::DocRun {
    std::unique_ptr<CImportedDoc> doc;
    std::vector<DocColumn> columns;
    std::string seriesCode;                  // the first dhd_ser column of the first row
    bool seriesFromFile = false;             // the layout maps dhd_ser
    bool hasParty = false;
    bool failed = false;
    bool repeat = false;
    bool reportRowOpen = false;
    std::string errors;                      // the document's error text
};
