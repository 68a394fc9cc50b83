// Text lines, the component lines of composite articles and the product-template line set.
#include "doctextlines.h"

#include "doc_lib.h"
#include "records.h"

#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"

#include <string>

using docengine::CopyText;
using docengine::ZeroRecord;

namespace {

// A text line placed after the lines already in the vector.
dit_stru TextLine(const std::vector<dit_stru>& rows, const char* text)
{
    dit_stru line;
    ZeroRecord(line);
    char status[kStatusLength + 1] = "";
    SetStatusAt(status, lsKind, lkText);
    CopyText(line.dit_s_stt, status);
    CopyText(line.dit_type, "T");
    CopyText(line.dit_descr, text);
    // Positions count from 1: with three lines already in rows, the new one gets 4.
    line.dit_pos = static_cast<long>(rows.size()) + 1;
    return line;
}

}  // namespace

std::vector<std::string> DescriptionPieces(std::string rest)
{
    // BreakString's width counts the "." it puts after a word cut in two, so a piece holds at most
    // GetDescrLen characters of the text itself.
    const int width = GetDescrLen() + 1;
    std::vector<std::string> pieces;
    std::string piece;
    // Text that is empty after this gives no pieces at all, not one empty piece.
    TruncateString(rest);
    while (!rest.empty()) {
        BreakString(rest.c_str(), width, piece, rest);
        pieces.push_back(piece);
        TruncateString(rest);
    }
    return pieces;
}

// Splits the text at line breaks, and each line into pieces that fit a description. Blank lines
// are written only between text, a run of them as one: "\nA\n\n\nB\n" gives A, an empty line and
// B. A null text adds one empty line, an empty string adds none.
void AddTextItems(std::vector<dit_stru>& rows, const char* text)
{
    if (!text) {
        rows.push_back(TextLine(rows, ""));
        return;
    }
    bool wroteText = false;
    bool gap = false;
    const std::string whole = text;
    for (size_t start = 0; start <= whole.size();) {
        size_t end = whole.find('\n', start);
        if (end == std::string::npos)
            end = whole.size();
        std::string line = whole.substr(start, end - start);
        start = end + 1;
        TruncateString(line);
        if (line.empty()) {
            // Only noted here; the empty line is written once more text follows, which drops blank
            // lines at the start and the end.
            gap = wroteText;
            continue;
        }
        if (gap)
            rows.push_back(TextLine(rows, ""));
        gap = false;
        for (const std::string& piece : DescriptionPieces(line))
            rows.push_back(TextLine(rows, piece.c_str()));
        wroteText = true;
    }
}

bool CKelmDoc::ExpandManufacturedProducts()
{
    if (m_ProdRecord.rfi == 0 || m_ProdRecord.kit_s_comp[0] != '1')
        return true;
    // Called while the loading of a document scans its lines on the main connection.
    CMyDB own;
    // The components come from the product's document with the lowest record number. Without one
    // MIN gives NULL, no row matches, and the method succeeds without adding lines.
    if (!own.Open("SELECT dit_kit_id, dit_descr, dit_qty, dit_unit FROM doc_a_dit WHERE dit_dhd="
                  "(SELECT MIN(rfi) FROM doc_a_dhd WHERE dhd_ent=%lu) ORDER BY dit_pos, rfi",
                  m_ProdRecord.rfi))
        return false;
    while (own.Fetch()) {
        // Built from m_Rows as it stands, so each component takes the next position; it stays a
        // text line even with its article, quantity and unit filled in.
        dit_stru line = TextLine(m_Rows, own.GetColValue(2));
        CopyText(line.dit_kit_id, own.GetColValue(1));
        line.dit_qty = CDecimal(own.GetColValue(3));
        CopyText(line.dit_unit, own.GetColValue(4));
        m_Rows.push_back(line);
    }
    own.Close();
    return true;
}

// ---- CProductTemplateItems ------------------------------------------------------------------------------------

CProductTemplateItems::CProductTemplateItems(unsigned long article)
    : CDocItems(nullptr, etArticle), m_Head(nullptr, etArticle), m_nArticle(article)
{
    SetDatabase(m_db);
    m_Head.SetDatabase(m_db);
    RSDeclare("doc_lib", 17);
}

// Looks up the article's template header at each open and limits the lines to it; without a header
// the open fails before any line is read.
bool CProductTemplateItems::OnRSOpen()
{
    // In LIKE each underscore stands for one character, so this rules out six-character statuses
    // that begin with n.
    const std::string finalTemplate = "dhd_typcod='6a' AND dhd_ent=" + std::to_string(m_nArticle) +
                                      " AND dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'";
    if (!m_Head.RowLoad(finalTemplate.c_str()))
        return false;
    SetFilterN("dit_dhd", static_cast<unsigned long>(m_Head.GetInt("rfi")));
    SetOrderBy("dit_pos,rfi");
    return CDocItems::OnRSOpen();
}
