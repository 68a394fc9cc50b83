#pragma once
// Lines made without the article and price logic of the line operations: text lines from a free
// text, and the product-template line set through which a kit's components are read. (The text
// lines that list a composite article's components are CKelmDoc::ExpandManufacturedProducts.)
//
// A text line is a dit_stru with dit_s_stt "T00000", dit_type "T", its text in dit_descr and
// dit_pos its place counted from 1; it lives in the document's line vector until the document is
// stored.

#include "dochead.h"
#include "docitems.h"
#include "mydb.h"

#include <string>
#include <vector>

// Appends text lines for a free text: a null text gives one empty text line, an empty text none.
// Otherwise each line of the text is cut into pieces of the description width (GetDescrLen) with
// BreakString, one text line per piece; a run of empty lines between two lines of text gives one
// empty text line, and empty lines before the first or after the last line give none.
void AddTextItems(std::vector<dit_stru>& rows, const char* text);

// One line of a text cut into pieces of the description width (GetDescrLen) with BreakString,
// trailing white space dropped; none for a blank line.
std::vector<std::string> DescriptionPieces(std::string line);

// The lines of an article's product template: the final (dhd_s_tmp "0"), not voided document of
// kind "6a" whose party (dhd_ent) is the article. The construction declares the query, and the
// declaration's open hook finds the template and filters the lines on it; without such a template
// the declaration fails and RSOpen answers false. The set reads on a connection of its own, so it
// can run beside another cursor; it is made for one article, used and freed by its caller.
class CProductTemplateItems : public CDocItems {
public:
    explicit CProductTemplateItems(unsigned long article);
    CProductTemplateItems(const CProductTemplateItems&) = delete;   // the connection is its own
    CProductTemplateItems& operator=(const CProductTemplateItems&) = delete;

    bool OnRSOpen() override;

private:
    CMyDB m_db;
    CDocHead m_Head;                  // of entity letter 'a', on m_db
    unsigned long m_nArticle;
};
