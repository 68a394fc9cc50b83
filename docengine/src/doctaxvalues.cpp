// The stored tax lines of documents.
#include "doctaxvalues.h"

#include "doccalculator.h"
#include "records.h"

#include <algorithm>
#include <string>

namespace docengine {

namespace {

// Appends the rows to each document's list in rfi order; StoredTaxLinesAreCurrent compares the
// lists index by index and relies on that order.
bool ReadChunk(CDocValue& lines, const std::string& ids, TaxLinesByDocument& byDocument)
{
    if (!lines.RSDeclare("ReadDocTaxValues", __LINE__))
        return false;
    const std::string where = "dvl_dhd IN (" + ids + ")";
    lines.SetWhereClause(where.c_str());
    lines.SetFilter("dvl_type", "TI");
    lines.SetOrderBy("dvl_dhd, rfi");
    if (!lines.RSOpen())
        return false;
    while (lines.RSFetch()) {
        dvl_stru line;
        lines.GetData(line);
        byDocument[static_cast<unsigned long>(line.dvl_dhd)].push_back(line);
    }
    lines.RSClose();
    return true;
}

}  // namespace

// A document without stored tax lines gets no entry in byDocument, and existing entries are added
// to, not replaced.
bool ReadDocTaxValues(EntTypeEnum letter, const std::vector<unsigned long>& documents, TaxLinesByDocument& byDocument,
                      CMyDB* db)
{
    std::vector<unsigned long> ids;
    std::copy_if(documents.begin(), documents.end(), std::back_inserter(ids), [](unsigned long id) { return id != 0; });
    // Rows are appended, so a number repeated in two lists would get its tax lines twice; {7, 0,
    // 7} is read as {7}.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    CDocValue lines(nullptr, letter);
    if (db)
        lines.SetDatabase(*db);
    for (const std::string& list : IdLists(ids)) {
        if (!ReadChunk(lines, list, byDocument))
            return false;
    }
    return true;
}

}  // namespace docengine

CDecimal GetDocTaxValues(std::vector<dvl_stru>& values, EntTypeEnum letter, unsigned long documentRfi)
{
    values.clear();
    CDecimal total;
    docengine::TaxLinesByDocument byDocument;
    // An empty map means record number 0 or a document with no tax lines; both leave values empty.
    // Otherwise the map holds just the one document asked for, so begin() is its list.
    if (!docengine::ReadDocTaxValues(letter, {documentRfi}, byDocument) || byDocument.empty())
        return total;
    values = std::move(byDocument.begin()->second);
    for (const dvl_stru& line : values)
        total += line.dvl_val;
    return total;
}
