#pragma once
// The stored form of a document, as CKelmDoc::LoadObject and CKelmDoc::StoreDoc (doc_lib.h) move it,
// and the listing of the documents a payment settles.
//
// One document of entity letter t is, by header record number:
//   doc_t_dhd  the header row; dt_modified stamped by every store
//   doc_t_dit  the lines, dit_dhd = the header, read in the order "dit_pos,rfi"
//   doc_t_dvl  the tax lines: dvl_type "TI" (other value lines are never touched here)
//   doc_t_dcm  one comment row holding the header's dhd_obs (none when dhd_obs is empty)
//   doc_t_dci  the reasons: dci_dit 0 for the header ('C' credit, 'A' void), the line for 'F'
//   doc_t_snb  the serial numbers of temporary and draft documents (docserials.h)
//   doc_t_dsg  the signature row, dsg_dhd = the header
// Storing the same document again leaves one comment row and one set of "TI" rows.
//
// Connections: the loading scans the lines on the process-wide connection and makes every other
// read of the scan (origins of lines, reasons, articles, services, billed documents, serial
// numbers) on connections of its own. Those see committed rows only, so a document is never loaded
// inside the transaction that is saving it.

#include "mydb.h"

#include <map>
#include <string>
#include <vector>

// One document that a payment document settles.
struct RelatedDocsStru {
    long salesRep = 0;      // dhd_srep
    std::string document;   // dhd_ser, a blank and dhd_sqno without leading blanks
    std::string date;       // dhd_dt in display form
    std::string amount;     // the line's dit_up as an amount text
};

// The entries below of several documents, by document.
using RelatedDocsByDocument = std::map<unsigned long, std::vector<RelatedDocsStru>>;

// Appends one entry per line of payment document `document` that names another document ('D'),
// reading the lines with the named headers through `db` in one statement. The table names are the
// program's own (plain SQL names; anything else is refused). True when an entry was appended.
bool GetRelatedDocItems(unsigned long document, std::vector<RelatedDocsStru>& items, CMyDB& db,
                        const char* headTable, const char* lineTable);
// The same for a set of documents in one statement: `items` gets an entry (perhaps an empty list)
// for every document asked for. False when they could not be read.
bool GetRelatedDocItems(const std::vector<unsigned long>& documents, RelatedDocsByDocument& items, CMyDB& db,
                        const char* headTable, const char* lineTable);
