// The print template language: toggles, column arithmetic and variables of one line, and the runs of
// the normal and label layouts over the whole template.
#include "printabledoc.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include "pdfoutput.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A template line is cut at 8,191 characters; the rest of that line is dropped.
constexpr int kMaxTemplateLine = 8191;
// Tells a keyword without a number from one with 0, which ReadKeywords treats differently.
constexpr unsigned kNoNumber = UINT_MAX;
constexpr unsigned kDefaultRowsBlock = 25;

// In the order in which they are looked for: only the first one a line holds counts.
const char* const kToggleMarkers[] = {
    "<!--nopdf-->", "<!--pdf-->",   "<!--srep-->",  "<!--shipping-->", "<!--dsc1-->",       "<!--dsc2-->",
    "<!--dsc3-->",  "<!--tax1-->",  "<!--tax2-->",  "<!--tax3-->",     "<!--auxp1-->",      "<!--auxp2-->",
    "<!--auxq1-->", "<!--auxq2-->", "<!--batch-->", "<!--bestbefore-->", "<!--auxd1-->",    "<!--auxd2-->",
    "<!--opt1-->",  "<!--opt2-->",  "<!--opt3-->",
};

bool IsNameChar(char c)
{
    // Quote, dot and underscore belong to names, so a full stop typed right after a variable is
    // read as part of its name.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '\'' || c == '.' || c == '_';
}

// The number after the first blank that follows the keyword at `at`; kNoNumber when none.
unsigned KeywordNumber(const char* at) { return GetTokenArg(at, kNoNumber); }

// A template read whole, with its blocks.
struct PrintTemplate {
    std::vector<std::string> lines;
    std::vector<std::string> rowLines;   // the ROWDATA_BEGIN line up to the line before ROWDATA_END
    long rowFirst = -1, rowLast = -1;    // the line after ROWDATA_BEGIN .. the ROWDATA_END line
    long finalFirst = -1, finalLast = -1;
    unsigned rows = 0;

    bool InRowBlock(long i) const { return rowFirst >= 0 && i >= rowFirst && i <= rowLast; }
    bool InFinalBlock(long i) const { return finalFirst >= 0 && i >= finalFirst && i <= finalLast; }
};

// Reads the lines of a template; false when it cannot be opened.
bool ReadLines(const char* path, std::vector<std::string>& lines)
{
    FileHandle file(std::fopen(path, "rb"));
    if (!file)
        return false;
    std::vector<char> buffer(kMaxTemplateLine + 1);
    while (rs_read(file.get(), buffer.data(), kMaxTemplateLine))
        lines.emplace_back(buffer.data());
    return true;
}

void ReadKeywords(PrintTemplate& t, unsigned linesPerPage)
{
    t.rows = linesPerPage;
    bool inRows = false;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        std::string& line = t.lines[i];
        // Cut before the keyword search, so a keyword behind //# has no effect and the remark is
        // never printed.
        if (const size_t comment = line.find("//#"); comment != std::string::npos)
            line.erase(comment);
        const char* text = line.c_str();
        if (const char* at = std::strstr(text, "PDF_BACKGROUND_IMAGE")) {
            if (const char* blank = std::strchr(at, ' ')) {
                const std::string word(blank + 1, std::strcspn(blank + 1, " "));
                if (!word.empty())
                    SetPDFBodyBackgroundImage(word.c_str());
            }
        }
        // The print settings' count wins, then the keyword's, then the default of 25. A later
        // ROWDATA_BEGIN can still replace the result.
        if (const char* at = std::strstr(text, "ROWSBLOCK_BEGIN")) {
            const unsigned n = KeywordNumber(at);
            t.rows = linesPerPage ? linesPerPage : (n != kNoNumber && n != 0) ? n : kDefaultRowsBlock;
        }
        if (const char* at = std::strstr(text, "ROWDATA_BEGIN")) {
            // The order of the tests decides: 0 puts all lines on one page, and FIXED beats the
            // print settings. With 26 lines set, "ROWDATA_BEGIN 12" gives 26 rows, the same with
            // FIXED gives 12, and FIXED without a number gives 1. With no number and no setting
            // the earlier count stands.
            const unsigned n = KeywordNumber(at);
            if (n == 0)
                t.rows = 0;
            else if (std::strstr(text, "FIXED"))
                t.rows = n == kNoNumber ? 1 : n;
            else if (linesPerPage)
                t.rows = linesPerPage;
            else if (n != kNoNumber)
                t.rows = n;
            inRows = true;
            // The keyword line stays outside the block, so it is scanned once as page text; being
            // in rowLines too, it is scanned again for each row.
            t.rowFirst = static_cast<long>(i) + 1;
        } else if (std::strstr(text, "ROWDATA_END")) {
            inRows = false;
            t.rowLast = static_cast<long>(i);
        }
        if (std::strstr(text, "FINAL_BEGIN"))
            t.finalFirst = static_cast<long>(i) + 1;
        else if (std::strstr(text, "FINAL_END"))
            t.finalLast = static_cast<long>(i);
        if (inRows)
            t.rowLines.push_back(line);
    }
    // A block left open runs to the end of the template.
    const long end = static_cast<long>(t.lines.size()) - 1;
    if (t.rowFirst >= 0 && t.rowLast < t.rowFirst)
        t.rowLast = end;
    if (t.finalFirst >= 0 && t.finalLast < t.finalFirst)
        t.finalLast = end;
}

}  // namespace

// ---- One line ---------------------------------------------------------------------------------------------------

bool CPrintableDocument::FlipToggle(const char* line)
{
    // The marker list is indexed by the toggle's number, so both must keep the same order and
    // length. The same marker opens and closes a block; one left unpaired inside the rows would
    // change its state from row to row.
    for (unsigned toggle = 0; toggle < tgCount; ++toggle) {
        if (std::strstr(line, kToggleMarkers[toggle])) {
            m_Toggles[toggle] = !m_Toggles[toggle];
            return true;
        }
    }
    return false;
}

bool CPrintableDocument::FeatureOn(unsigned toggle)
{
    switch (toggle) {
    case tgDsc1: return HasDisct1();
    case tgDsc2: return HasDisct2();
    case tgDsc3: return HasDisct3();
    case tgTax1: return HasTax1();
    case tgTax2: return HasTax2();
    case tgTax3: return HasTax3();
    case tgAuxPrice1: return m_bHasAuxPrice1;
    case tgAuxPrice2: return m_bHasAuxPrice2;
    case tgAuxQty1: return m_bHasAuxQty1;
    case tgAuxQty2: return m_bHasAuxQty2;
    case tgBatch: return m_bBatch;
    case tgBestBefore: return m_bHasBestBefore;
    case tgAuxDate1: return m_bHasAuxDate1;
    case tgAuxDate2: return m_bHasAuxDate2;
    case tgOpt1: return HasOpt1();
    case tgOpt2: return HasOpt2();
    case tgOpt3: return HasOpt3();
    default: return true;
    }
}

bool CPrintableDocument::DroppedByToggles()
{
    if (m_Toggles[tgPdf] && !IsPrintToFilter())
        return true;
    if (m_Toggles[tgNoPdf] && IsPrintToFilter())
        return true;
    if (m_Toggles[tgSrep] && m_Head.GetInt("dhd_srep") == 0)
        return true;
    if (m_Toggles[tgShipping] && std::atoi(m_Series.GetStr("ser_p_loading")) == 0)
        return true;
    // Each of the four conditions above can drop a line alone. Among the feature toggles the first
    // open one decides and later ones are not asked.
    for (unsigned toggle = tgDsc1; toggle < tgCount; ++toggle)
        if (m_Toggles[toggle])
            return !FeatureOn(toggle);
    return false;
}

unsigned CPrintableDocument::ExtraColumns()
{
    // With mode digit 2 or 4, tax 1 and discount 1 in use give 2 extra columns; with 8 only tax 1
    // counts. DocPrintScanInput adds the result to numbers written in the template.
    switch (ModeDigit()) {
    case 2:
    case 4: return unsigned(HasTax1()) + HasTax2() + HasDisct1() + HasDisct2() + HasDisct3();
    case 8: return HasTax1() ? 1 : 0;
    default: return 0;
    }
}

void CPrintableDocument::DocPrintScanInput(const char* line)
{
    // FlipToggle comes first, so the closing marker is seen even while its block is being dropped;
    // with the drop tested first, the output would never resume. A marker line prints nothing,
    // text beside the marker included.
    if (!line || FlipToggle(line) || DroppedByToggles() || !*line)
        return;
    std::string text;
    // Variables write straight to the output, so the text gathered so far has to go out before
    // each of them to keep the order.
    const auto flush = [&text] {
        cgiouts(text.c_str());
        text.clear();
    };
    for (size_t i = 0; line[i] && line[i] != '\n';) {
        const char c = line[i];
        // Finds a number of up to two characters followed by +$. Testing the next character for
        // zero keeps the second form from reading past the end of the line.
        if (std::isdigit(static_cast<unsigned char>(c)) &&
            ((line[i + 1] == '+' && line[i + 2] == '$') ||
             (line[i + 1] && line[i + 2] == '+' && line[i + 3] == '$'))) {
            const int number = std::atoi(line + i);
            // A zero is plain text here: "0+$excols" prints the 0 and the plus sign, and $excols
            // is then handled as an ordinary variable.
            if (number == 0) {
                text += c;
                ++i;
                continue;
            }
            size_t at = std::strchr(line + i, '$') - line + 1;
            const size_t start = at;
            while (IsNameChar(line[at]))
                ++at;
            const std::string name(line + start, at - start);
            // With 2 extra columns "3+$excols" becomes 5 and "3+$excols2" becomes 7. Any other
            // name drops both number and name from the output.
            if (name == "excols")
                text += std::to_string(number + static_cast<int>(ExtraColumns()));
            else if (name == "excols2")
                text += std::to_string(number + 2 * static_cast<int>(ExtraColumns()));
            i = at;
            continue;
        }
        if (c == '$') {
            size_t at = i + 1;
            if (line[at] == '$' || line[at] == '?')
                ++at;
            while (IsNameChar(line[at]))
                ++at;
            flush();
            DocPrintRenderVar(std::string(line + i, at - i).c_str());
            i = at;
            continue;
        }
        text += c;
        ++i;
    }
    text += '\n';
    flush();
}

void CPrintableDocument::DocPrintRenderVar(const char* variable)
{
    if (!variable || variable[0] != '$' || variable[1] == '\0')
        return;
    const bool label = variable[1] == '$' || variable[1] == '?';
    const bool query = variable[1] == '?';
    const char* name = variable + (label ? 2 : 1);
    // A suppressed variable is not evaluated at all and, like one that cannot be rendered, prints
    // as a blank, so its place is not left empty.
    if (m_bSuppressVars || !RenderDocVar(name, label, query, nullptr, true, nullptr))
        cgiouts("&nbsp;");
}

// ---- Document lines -----------------------------------------------------------------------------------------

unsigned CPrintableDocument::getLineNo(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Rows.size())
        return 0;
    // Lines of kind D count when they name an item, others when they have a quantity. Quantities
    // 2, 0 and 5 on other lines are numbered 1, 0 and 2, where 0 means no number.
    const auto counts = [](const dit_stru& line) {
        return std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])) == 'D' ? line.dit_itm != 0
                                                                                   : line.dit_qty != 0;
    };
    if (!counts(m_Rows[static_cast<size_t>(index)]))
        return 0;
    unsigned number = 0;
    for (int i = 0; i <= index; ++i)
        number += counts(m_Rows[static_cast<size_t>(i)]) ? 1 : 0;
    return number;
}

// The index must lie within m_Rows. False means the row is to be left out, though the current line
// and its number have already been replaced.
bool CPrintableDocument::LoadLineForPrint(int index)
{
    m_nCurrentLineNo = static_cast<int>(getLineNo(index));
    m_Row = m_Rows[static_cast<size_t>(index)];
    if (m_bSkipLinesWithoutArticle && m_Row.dit_itm == 0)
        return false;
    if (std::toupper(static_cast<unsigned char>(m_Row.dit_s_stt[0])) == 'P' && m_Row.dit_itm != 0) {
        if (m_Article.RowLoad(m_Row.dit_itm))
            m_Article.GetData(m_ProdRecord);
        else
            std::snprintf(m_Row.dit_kit_id, sizeof m_Row.dit_kit_id, "???");
    } else {
        // Otherwise the article of the previous line would still be there for this one.
        m_Article.RowClear();
    }
    m_Items.SetData(m_Row);
    if (m_Row.dit_qty != 0)
        ++m_nItemCounter;
    return true;
}

void CPrintableDocument::ClearLineForPrint()
{
    m_Items.RowClear();
    m_Article.RowClear();
    std::memset(static_cast<void*>(&m_Row), 0, sizeof m_Row);
    m_nCurrentLineNo = 0;
}

// ---- Normal layouts -----------------------------------------------------------------------------------------

bool CPrintableDocument::DocPrintNormal(const char* path)
{
    const long lines = static_cast<long>(m_Rows.size());
    unsigned sheet = 0;   // pages written over all copies
    m_nCurrentCopy = 1;
    for (unsigned copy = 1; copy <= m_nCopies; ++copy) {
        m_nCurrentCopy = static_cast<int>(copy);
        m_nItemCounter = 0;
        PrintTemplate t;
        if (!ReadLines(path, t.lines)) {
            m_nCurrentCopy = 0;
            TrackError(errInvalidInput, "%s: %s (2)", qvString2(nullptr, "_eMissing_file"), path);
            return false;
        }
        ReadKeywords(t, m_nLinesPerPage);
        long rows = static_cast<long>(t.rows);
        m_nPages = 1;
        // Zero rows means one page that holds all lines. With 26 rows, 52 lines take 2 pages and
        // 53 take 3; a document without lines still gets one page, filled with empty rows.
        if (rows == 0)
            rows = lines;
        else
            m_nPages = static_cast<unsigned>(lines / rows + ((lines == 0 || lines % rows) ? 1 : 0));

        for (m_nCurrentPage = 0; m_nCurrentPage < m_nPages; ++m_nCurrentPage) {
            const bool lastPage = m_nCurrentPage + 1 == m_nPages;
            const bool lastOfRun = lastPage && copy == m_nCopies;
            // Unless each copy has its own paper, pages go two to a sheet: the paper ends only
            // where the running count is odd, at 1, 3, 5.
            const bool ownSheet = m_nCopiesPerPage == 1 || sheet % 2 == 1;
            m_nTaxLineIndex = 0;
            m_bSignaturePrinted = false;
            bool noticeWritten = false;
            // The DivEnd below depends on the same two conditions; changing one place alone leaves
            // the div unbalanced.
            if (!lastOfRun && ownSheet)
                DivBegin("PageBreak");
            for (long i = 0; i < static_cast<long>(t.lines.size()); ++i) {
                if (t.InRowBlock(i)) {
                    if (i != t.rowFirst)
                        continue;
                    const long first = static_cast<long>(m_nCurrentPage) * rows;
                    for (long r = first; r < first + rows; ++r) {
                        if (r < lines) {
                            if (!LoadLineForPrint(static_cast<int>(r)))
                                continue;
                        } else {
                            ClearLineForPrint();
                        }
                        for (const std::string& rowLine : t.rowLines)
                            DocPrintScanInput(rowLine.c_str());
                    }
                    continue;
                }
                // The rows load their own articles into the same record, so a document about an
                // article reads its own again before each line outside the rows.
                if (GetEntType() == etArticle && m_Head.GetInt("dhd_ent") != 0 &&
                    m_Article.RowLoad(m_Head.GetInt("dhd_ent")))
                    m_Article.GetData(m_ProdRecord);
                // The final block is held back until the last page; earlier pages get the notice
                // once in its place.
                if (!lastPage && t.InFinalBlock(i)) {
                    if (!noticeWritten) {
                        cgioutln("<br><br><p align=\"right\"><font size=\"1\">(%s)</font></p>",
                                 qvString2(nullptr, "_sContinues_on_next_page"));
                        if (rows > 11)
                            cgioutln("<br><br><br><br><br><br>");
                        noticeWritten = true;
                    }
                    continue;
                }
                DocPrintScanInput(t.lines[static_cast<size_t>(i)].c_str());
            }
            if (lastPage && !m_bSignaturePrinted) {
                cgiouts("<font face=\"Arial, Helvetica\" size=\"0.1em\" style=\"font-size:8px\">");
                cgiouts(m_Head.GetSignature());
                cgiouts("</font>");
                m_bSignaturePrinted = true;
            }
            if (!lastOfRun) {
                if (ownSheet) {
                    cgioutln("<!-- PAGE BREAK -->");
                    DivEnd();
                } else {
                    cgiouts("<font size=\"1\"><br>-</font>");
                }
                ++sheet;
            }
        }
    }
    if (m_nCurrentCopy == 0)
        return false;
    // A connection of its own: the counter is not part of whatever the main connection is doing.
    CMyDB counter;
    // Adds one for the whole run, however many copies, and lets the database do the sum so that
    // two prints at once are both counted. A failed update makes the print report failure.
    return counter.Execute("UPDATE %s SET dhd_n_print=dhd_n_print+1 WHERE rfi=%ld", m_Head.TableName(),
                           static_cast<long>(m_nRFI));
}

// ---- Label layouts -----------------------------------------------------------------------------------------

bool CPrintableDocument::DocPrintLabel(const char* path)
{
    m_bSuppressVars = false;
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        m_nCurrentCopy = 0;
        TrackError(errInvalidInput, "%s: %s (3)", qvString2(nullptr, "_eMissing_file"), path);
        return false;
    }
    unsigned sheet = 0;
    for (const std::string& line : lines)
        if (const char* at = std::strstr(line.c_str(), "LABEL_SHEET"))
            sheet = GetTokenArg(at, 0);
    unsigned skip = 0;
    if (sheet != 0) {
        Export(UserProfile, "prtcnt");
        if (std::atol(GetCGIValue("prtcnt")) != 0) {
            skip = static_cast<unsigned>(UserProfile.GetN("Label40"));
            // A partly used sheet is continued: with 40 labels to a sheet, a stored 12 leaves the
            // first 12 empty, while a stored 40 starts a new sheet.
            if (skip >= sheet - 1)
                skip = 0;
        }
    }

    unsigned position = 0, lastPrinted = 0;
    long next = 0;                 // where the search for the next article line starts
    long copiesLeft = 0;           // labels still due for the current article line, this one included
    bool lastArticle = false, done = false, finished = false;
    const long count = static_cast<long>(m_Rows.size());
    const auto isArticle = [](const dit_stru& line) {
        return std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])) == 'P';
    };
    // Each pass writes the whole template once; articles that do not fit go on in another pass,
    // with position and copiesLeft carried over.
    while (!finished) {
        bool marker = false;
        for (const std::string& line : lines) {
            if (std::strstr(line.c_str(), "<!--item-->")) {
                marker = true;
                ++position;
                // Labels already used are still written, with blank variables, so the ones after
                // them keep their place on the paper.
                if (sheet != 0 && position <= skip) {
                    m_bSuppressVars = true;
                } else if (done) {
                    m_bSuppressVars = true;
                } else if (copiesLeft >= 2) {
                    // Still the same article: copiesLeft includes the label printed before. A
                    // quantity of 3 prints once when the article is loaded, then here at 3 and at
                    // 2; at 1 the next article is due.
                    m_bSuppressVars = false;
                    --copiesLeft;
                    lastPrinted = position;
                } else {
                    m_bSuppressVars = false;
                    while (next < count && !isArticle(m_Rows[static_cast<size_t>(next)]))
                        m_Items.SetData(m_Rows[static_cast<size_t>(next++)]);
                    if (next < count) {
                        m_Row = m_Rows[static_cast<size_t>(next++)];
                        m_Items.SetData(m_Row);
                        if (m_Article.RowLoad(m_Row.dit_itm))
                            m_Article.GetData(m_ProdRecord);
                        // Fractions are cut off and at least one label is printed: 2.7 gives 2,
                        // 0.5 gives 1.
                        const long whole = static_cast<long>(m_Row.dit_qty.ToDouble());
                        copiesLeft = whole >= 1 ? whole : 1;
                        // Looking ahead lets the loop stop after the pass that holds the last
                        // label, instead of starting another with nothing left to print.
                        lastArticle = true;
                        for (long later = next; later < count; ++later)
                            if (isArticle(m_Rows[static_cast<size_t>(later)]))
                                lastArticle = false;
                        lastPrinted = position;
                    } else {
                        done = true;
                        m_bSuppressVars = true;
                        ClearLineForPrint();
                    }
                }
            }
            DocPrintScanInput(line.c_str());
        }
        // Without a marker no label would ever be used up, so the template is printed just once.
        // With copiesLeft at 1 the last article's final label has been written.
        finished = !marker || done || (lastArticle && copiesLeft <= 1);
    }
    // The next print can start behind this label: 12 stored here is the 12 skipped above.
    if (sheet != 0)
        UserProfile.SetN("Label40", static_cast<long>(lastPrinted));
    return true;
}
