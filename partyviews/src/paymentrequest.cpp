// Payment-request letters: the template printer, the letter of one customer and the customer list.
#include "paymentrequest.h"

#include "printabledoc.h"
#include "templates.h"

#include "pdfoutput.h"

#include "company.h"
#include "numfmt.h"
#include "currencies.h"
#include "dockinds.h"

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Template lines beyond this length are cut by Print before markers and comments are looked for,
// so a marker past it has no effect.
constexpr size_t kLineMax = 4095;
// The order is the preference: if both a gif and a jpg logo exist, DrawLogo takes the gif.
const char* const kLogoExtensions[] = {"gif", "jpg", "png", "bmp"};

// The number after a block word in the line; `fallback` when none follows it.
int NumberAfter(const std::string& line, size_t word, size_t length, int fallback)
{
    // `word` is the position of the block word and `length` its number of characters. For
    // "ROWDATA_BEGIN 0" with position 0 and length 13, the scan starts at the blank and reads 0.
    size_t at = word + length;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    // Only a digit starts a number; a sign, as in "-5", or any other text gives the fallback.
    if (at >= line.size() || !std::isdigit(static_cast<unsigned char>(line[at])))
        return fallback;
    return std::atoi(line.c_str() + at);
}

bool Has(const std::string& line, const char* word, size_t* at = nullptr)
{
    const size_t found = line.find(word);
    // Without a match the position is npos, so it may be used only after a true result.
    if (at)
        *at = found;
    return found != std::string::npos;
}

std::string Trimmed(const char* text)
{
    std::string value = text ? text : "";
    TrimWhiteSpace(value);
    return value;
}

// A plain text as paragraphs: each line escaped, an empty line a blank paragraph.
void Paragraphs(const std::string& text)
{
    // As an example, "a\n\nb" becomes three paragraphs, "a", a blank one holding "&nbsp;", and
    // "b".
    cgiouts("<p>");
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Text with CR LF line ends would otherwise keep the CR, and an empty line would not be
        // recognised as empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // An empty line needs "&nbsp;" because browsers collapse empty paragraphs. The piece after
        // the last newline is exempt, so a closing newline adds no blank line.
        cgiouts(line.empty() && end != std::string::npos ? "&nbsp;" : HtmlEscaped(line.c_str()).c_str());
        if (end == std::string::npos)
            break;
        cgiouts("</p><p>");
        start = end + 1;
    }
    cgiouts("</p>");
}

}  // namespace

// ---- CTemplatePrinter -----------------------------------------------------------------------------------

CTemplatePrinter::~CTemplatePrinter() = default;

bool CTemplatePrinter::RenderVar(const char* name, bool label, bool conditional, bool)
{
    using Self = CTemplatePrinter;
    // The handlers' two flags are this printer's label and conditional.
    static const CVarHandlers<Self> kVariables = {
        {"doclogo_text", &Self::DrawLogoText},
        {"doclogo", &Self::DrawLogo},
        {"date", &Self::DrawDate},
        {"title", &Self::DrawTitle},
    };
    // Names are tried in a fixed order: text resources, then the handlers, then the columns of the
    // tables known to GetCol. A false result tells WriteLine that nothing was written.
    const std::string var = name;
    // "$$_sDate" in a template writes a translated text; without the label mark the name goes on
    // to the normal search.
    if (var.compare(0, 2, "_s") == 0 && label) {
        cgiouts(Text(name));
        return true;
    }
    bool drawn = false;
    // Render's result says whether a handler has the name, while `drawn` carries the handler's own
    // answer.
    if (kVariables.Render(*this, name, label, conditional, drawn))
        return drawn;
    CKelmTable* table = GetCol(name);
    if (!table)
        return false;
    m_sLastCol = var;
    const std::string value = Trimmed(table->GetStr(name));
    if (label) {
        // A value made only of zeros, separators and minus signs counts as empty: "0.00" does,
        // "0.50" does not. With "$?" the label is then left out along with its missing amount.
        const bool empty = value.empty() || (std::strspn(value.c_str(), "0.,-") == value.size());
        if (conditional && empty)
            cgiouts("&nbsp;");
        else
            cgiouts(HtmlEscaped(Text(table->GetCol(name)->GetTitle(2))).c_str());
        return true;
    }
    cgiouts(value.empty() ? "&nbsp;" : HtmlEscaped(Text(table->GetText(name))).c_str());
    return true;
}

bool CTemplatePrinter::DrawLogoText(const char*, bool, bool)
{
    CSysCompany* company = GetCompany();
    const std::string legal = company ? company->GetStr("cmp_legal") : "";
    // In mode 2 DrawLogo already writes the legal text in place of the logo, so it is not repeated
    // here.
    if (m_nLogoMode != 2 && !legal.empty())
        // The legal text is the company's own layout.
        cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td align=\"center\">%s</td></tr></table>",
               legal.c_str());
    return true;
}

// The company's legal text in place of the logo, or the logo image the company installed, or the sample.
bool CTemplatePrinter::DrawLogo(const char*, bool, bool)
{
    CSysCompany* company = GetCompany();
    if (m_nLogoMode == 2) {
        const std::string legal = company ? company->GetStr("cmp_legal") : "";
        // A text that starts with "<" is taken for ready HTML and written as it stands; other text
        // is escaped and put in a pre block, which keeps its line breaks.
        if (!legal.empty() && legal[0] == '<') {
            cgiouts(legal.c_str());
        } else {
            cgiouts("<pre>");
            cgiouts(HtmlEscaped(legal.c_str()).c_str());
            cgiouts("</pre>");
        }
        return true;
    }
    std::string file;
    for (const char* extension : kLogoExtensions) {
        // The database's id is part of the file name, so installations with several databases can
        // have a logo for each.
        const std::string candidate = strfmt("doclogo_%s.%s", GetDBID(), extension);
        if (FileExists(DirPath(dirImages, candidate.c_str()))) {
            file = candidate;
            break;
        }
    }
    if (!file.empty())
        cgiout("<img src=\"%s/images/%s\" width=\"300\" height=\"160\">", GetRootPath(), file.c_str());
    else
        cgiout("<img src=\"%s/images/doclogo_sample.gif\" alt=\"%s\" width=\"300\" height=\"160\">", GetRootPath(),
               HtmlEscaped(company ? company->GetStr("cmp_name") : "").c_str());
    return true;
}

bool CTemplatePrinter::DrawDate(const char*, bool label, bool)
{
    cgiouts(label ? Text("_sDate") : CMyDateTime().FormatDate());
    return true;
}

bool CTemplatePrinter::DrawTitle(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(m_sTitle.c_str()).c_str());
    return true;
}

void CTemplatePrinter::WriteLine(const std::string& line)
{
    // A template line mixes text with variables: "$name" writes a value, "$$name" its label, and
    // "$?name" its label only if the value is not empty. All other characters are copied one by
    // one.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '$') {
            cgiout("%c", line[i]);
            continue;
        }
        size_t at = i + 1;
        bool label = false;
        bool conditional = false;
        if (at < line.size() && (line[at] == '$' || line[at] == '?')) {
            label = true;
            conditional = line[at] == '?';
            ++at;
        }
        // The name runs over letters, digits, underscores and dots, so a full stop directly after
        // a variable is read as part of its name.
        size_t end = at;
        while (end < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_' || line[end] == '.'))
            ++end;
        if (end == at) {
            // A "$" that starts no name is text.
            cgiouts("$");
            // Only the "$" itself has been consumed, so the characters behind it are handled in
            // the next rounds; "$ 5" comes out unchanged.
            continue;
        }
        const std::string name = line.substr(at, end - at);
        // An unknown name leaves a non-breaking space, which keeps a table cell from being empty.
        if (!RenderVar(name.c_str(), label, conditional, true))
            cgiouts("&nbsp;");
        // The loop's own step moves past the name. For "$date x" the name ends at index 5, i
        // becomes 4, and the next round starts at the blank.
        i = end - 1;
    }
    cgiouts("\n");
}

int CTemplatePrinter::Print(const char* title, long salesRep)
{
    m_sTitle = title ? title : "";
    if (CSysCompany* company = GetCompany())
        SetPageSize(company->GetStr("cmp_pagesize_doc"));
    m_nRowsPerPage = 20;
    const std::string path = LocateTemplateFile(TemplateName());
    std::ifstream file;
    if (!path.empty())
        file.open(path);
    // Without a readable template nothing can be printed; 0 is the failure result, which ListRow
    // hands on.
    if (path.empty() || !file) {
        TrackError(errInvalidInput, "%s: %s", Text("_eMissing_file"), TemplateName());
        return 0;
    }
    std::vector<std::string> lines;
    int rowBegin = -1;
    int rowEnd = -1;
    int finalBegin = -1;
    int finalEnd = -1;
    bool onePage = false;
    for (std::string line; std::getline(file, line);) {
        if (line.size() > kLineMax)
            line.resize(kLineMax);
        // "//#" starts a template comment. It is cut off before the markers are searched, so a
        // marker inside a comment does not count.
        const size_t cut = line.find("//#");
        if (cut != std::string::npos)
            line.resize(cut);
        // The line is appended at the end of the round, so the present size is the index it will
        // have.
        const int index = static_cast<int>(lines.size());
        size_t at = 0;
        if (Has(line, "ROWSBLOCK_BEGIN", &at)) {
            // The 15 is the length of the marker word. "ROWSBLOCK_BEGIN 12" sets 12 rows a page,
            // no number keeps the present count, and 0 gives 20.
            const int rows = NumberAfter(line, at, 15, m_nRowsPerPage);
            m_nRowsPerPage = rows == 0 ? 20 : rows;
        }
        if (Has(line, "ROWDATA_BEGIN", &at) && rowBegin < 0) {
            rowBegin = index;
            // A 0 after ROWDATA_BEGIN asks for all rows on a single page; the fallback of -1 keeps
            // a missing number apart from a written 0.
            onePage = NumberAfter(line, at, 13, -1) == 0;
            if (!onePage)
                m_nRowsPerPage = 20;
        }
        if (Has(line, "ROWDATA_END") && rowBegin >= 0 && rowEnd < 0)
            rowEnd = index;
        if (Has(line, "FINAL_BEGIN") && finalBegin < 0)
            finalBegin = index;
        if (Has(line, "FINAL_END") && finalBegin >= 0 && finalEnd < 0)
            finalEnd = index;
        lines.push_back(line);
    }
    // An unclosed row block reaches to the end of the template. The two ends differ by one because
    // the row loop stops before rowEnd, whereas the final block includes finalEnd.
    if (rowBegin >= 0 && rowEnd < 0)
        rowEnd = static_cast<int>(lines.size());
    if (finalBegin >= 0 && finalEnd < 0)
        finalEnd = static_cast<int>(lines.size()) - 1;
    // No rows means no letter: nothing has been written yet, and 1 reports this as success.
    const int count = CountRows(salesRep);
    if (count <= 0)
        return 1;
    if (onePage)
        m_nRowsPerPage = 0;
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages.
    m_nPages = m_nRowsPerPage == 0 ? 1 : (count + m_nRowsPerPage - 1) / m_nRowsPerPage;
    // Each page has a fixed number of row places; on a single page there are exactly as many as
    // rows.
    const int slots = m_nRowsPerPage == 0 ? count : m_nRowsPerPage;
    // Once a fetch fails, the remaining places are filled with empty rows. With 45 rows, the third
    // page shows 5 rows and 15 blank ones, so the text below the rows stays at the same height.
    bool exhausted = false;
    for (m_nPage = 0; m_nPage < m_nPages; ++m_nPage) {
        const bool last = m_nPage + 1 == m_nPages;
        bool continued = false;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            if (rowBegin >= 0 && i > rowBegin && i <= rowEnd) {
                // The whole block is written when its first line after the marker is reached; its
                // other lines, up to and including rowEnd, are passed over.
                if (i != rowBegin + 1)
                    continue;
                for (int slot = 0; slot < slots; ++slot) {
                    // Indexes rise without gaps over the pages, so place 4 of the third page with
                    // 20 places is row 44. CPaymentRequestLetter::FetchRow depends on this order,
                    // as it only reads forward.
                    if (!exhausted && !FetchRow(m_nPage * slots + slot, salesRep))
                        exhausted = true;
                    if (exhausted)
                        FetchRow(kEmptyRow, salesRep);
                    for (int r = rowBegin; r < rowEnd; ++r)
                        WriteLine(lines[static_cast<size_t>(r)]);
                }
                continue;
            }
            // The final block belongs to the last page. On earlier pages its first line is
            // replaced by the note that the letter continues, and the rest is dropped.
            if (finalBegin >= 0 && i >= finalBegin && i <= finalEnd && !last) {
                if (!continued)
                    cgiout("<br><br><p align=\"right\"><font size=\"1\">(%s)</font></p>\n",
                           Text("_sContinues_on_next_page"));
                continued = true;
                continue;
            }
            WriteLine(lines[static_cast<size_t>(i)]);
        }
        cgiout("<center><font face=\"Arial, Helvetica\" size=\"0.1em\"><span style=\"font-size:8px\">%s %s</span>"
               "</font></center>\n",
               Text("_sProcessed_by"), HtmlEscaped(GetVersionID()).c_str());
        // Written after the last page too, so that the next customer's letter begins on a new
        // page.
        cgiouts("<div class=\"PageBreak\"><!-- PAGE BREAK --></div>\n");
    }
    return 1;
}

// ---- CPaymentRequestLetter ------------------------------------------------------------------------------

CPaymentRequestLetter::CPaymentRequestLetter(CEntityFile& customers, const CMyDateTime& start, const CMyDateTime& end)
    : m_Docs(22, customers, start, end), m_Address(nullptr, customers.GetLetter()), m_Customers(customers)
{
    // Each table has its own connection, because GetCol loads the address and the text while the
    // cursor over the documents is still open.
    m_Docs.SetDatabase(m_dbDocs);
    m_Address.SetDatabase(m_dbAddress);
    m_Text.SetDatabase(m_dbText);
}

CPaymentRequestLetter::~CPaymentRequestLetter() = default;

void CPaymentRequestLetter::Reset()
{
    m_nLogoMode = 1;
    // INT_MAX marks the documents as not yet counted; 0 could not, since it is a valid count.
    m_nCount = INT_MAX;
    m_bRowsRemain = 0;
    m_bEmptyRow = 1;
    m_nPage = m_nPages = 0;
    if (m_Docs.IsRSOpen())
        m_Docs.RSClose();
    m_Docs.RowClear();
    // With the rows cleared, GetCol loads the address and the text again at their first use, now
    // for the new customer.
    m_Address.RowClear();
    m_Text.RowClear();
    // The running total is cleared here and not in FetchRow, so Reset has to come before each
    // customer's letter.
    m_Total = CDecimal();
    m_Open = CDecimal();
}

int CPaymentRequestLetter::CountRows(long salesRep)
{
    // The count is kept: CPaymentRequest::CursorFetch asks first to choose the customers, and
    // Print asks again without reading the documents twice.
    if (m_nCount != INT_MAX)
        return m_nCount;
    m_nCount = 0;
    if (m_Docs.OpenEntity(salesRep)) {
        while (m_Docs.FetchDoc())
            ++m_nCount;
        // Closed after counting, so that FetchRow can open the documents anew from the first one.
        // A failed open leaves the count at 0.
        m_Docs.RSClose();
    }
    return m_nCount;
}

bool CPaymentRequestLetter::FetchRow(int index, long salesRep)
{
    // Blanks the document and its open amount but leaves m_Total alone, so the balance can still
    // be printed below the filler rows.
    if (index == kEmptyRow) {
        m_Docs.RowClear();
        m_bEmptyRow = 1;
        m_Open = CDecimal();
        return true;
    }
    // Index 0 restarts the reading; any other index is not looked at and simply takes the next
    // document.
    if (index == 0) {
        if (m_Docs.IsRSOpen())
            m_Docs.RSClose();
        m_bRowsRemain = m_Docs.OpenEntity(salesRep) ? 1 : 0;
    }
    if (m_bRowsRemain) {
        if (m_Docs.FetchDoc()) {
            dhd_stru& doc = m_Docs.Doc();
            const std::string currency = Trimmed(m_Customers.GetStr("ent_cur"));
            for (const auto& [column, amount] : {std::pair<const char*, CDecimal*>{"dhd_liq", &doc.dhd_liq},
                                                 {"dhd_taxes", &doc.dhd_taxes},
                                                 {"dhd_tot", &doc.dhd_tot},
                                                 {"dhd_ok", &doc.dhd_ok}}) {
                CDecimal converted;
                // Amounts are brought into the customer's currency with the document's date. If
                // the conversion fails, the original amount stays.
                if (MoneyConvert(&converted, doc.dhd_cur, *amount, currency.c_str(), doc.dhd_dt, nullptr))
                    *amount = converted;
                // Written back to the column as well, so that template variables such as
                // "$dhd_tot" show the converted amount and not the stored one.
                m_Docs.Set(column, *amount);
            }
            // Computed after the conversion, so all sums are in one currency: a total of 100.00
            // with 30.00 in dhd_ok leaves 70.00. m_Total grows with each row and is complete only
            // after the last one.
            m_Open = doc.dhd_tot - doc.dhd_ok;
            m_Total += m_Open;
            m_bEmptyRow = 0;
        } else {
            m_Docs.RSClose();
            m_Docs.RowClear();
            m_bRowsRemain = 0;
            m_bEmptyRow = 1;
            m_Open = CDecimal();
        }
    }
    return m_bRowsRemain != 0;
}

CKelmTable* CPaymentRequestLetter::GetCol(const char* name)
{
    // The first table that has the column wins, so a name shared by customer and document is
    // answered from the customer.
    if (m_Customers.GetCol(name))
        return &m_Customers;
    if (m_Docs.GetCol(name))
        return &m_Docs;
    if (m_Address.GetCol(name)) {
        // The address is read only when a template uses one of its columns. If none is found the
        // row is cleared, and its variables print as blanks.
        if (!m_Address.IsRowLoaded() && !m_Address.LoadBusinessAddress(static_cast<unsigned long>(m_Customers.GetInt("rfi"))))
            m_Address.RowClear();
        return &m_Address;
    }
    if (m_Text.GetCol(name)) {
        if (!m_Text.IsRowLoaded()) {
            // The letter's text is sought in the user's language first, then in EN.US; with
            // neither, its paragraphs stay empty.
            std::string where = std::string("txt_id='PR' AND txt_lang='") + GetLangID() + "'";
            if (!m_Text.RowLoad(where.c_str()) && !m_Text.RowLoad("txt_id='PR' AND txt_lang='EN.US'"))
                m_Text.RowClear();
        }
        return &m_Text;
    }
    return nullptr;
}

bool CPaymentRequestLetter::RenderVar(const char* name, bool label, bool conditional, bool data)
{
    using Self = CPaymentRequestLetter;
    // The handlers' two flags are the printer's label and conditional.
    static const CVarHandlers<Self> kVariables = {
        {"dhd_days", &Self::DrawDaysOverdue},
        {"ety_title_s", &Self::DrawKindTitle},
        {"dhd_bal", &Self::DrawOpenAmount},
        {"ent_bal", &Self::DrawCustomerBalance},
        {"ser_title", &Self::DrawSeriesTitle},
    };
    bool drawn = false;
    // The letter's own names go first, so they take precedence over the columns and the general
    // variables of CTemplatePrinter.
    if (kVariables.Render(*this, name, label, conditional, drawn))
        return drawn;
    const std::string var = name;
    // Names beginning with "txt_par" hold texts of several lines, which need paragraphs instead of
    // the single escaped value the base class writes.
    if (var.compare(0, 7, "txt_par") == 0) {
        if (CKelmTable* table = GetCol(name)) {
            Paragraphs(table->GetStr(name));
            return true;
        }
        return false;
    }
    // In a filler row the document's columns are left blank, as cleared numbers could otherwise
    // appear as zeros. Labels are still written.
    if (m_bEmptyRow && !label && m_Docs.GetCol(name)) {
        cgiouts("&nbsp;");
        return true;
    }
    return CTemplatePrinter::RenderVar(name, label, conditional, data);
}

// Days since the document's date, or its due date when the user's reports go by due dates.
bool CPaymentRequestLetter::DrawDaysOverdue(const char*, bool, bool)
{
    if (m_bEmptyRow) {
        cgiouts("&nbsp;");
    } else {
        const bool due = UserProfile.GetN("UseDueDate") != 0;
        const CMyDateTime& date = due ? m_Docs.Doc().dhd_dt_ef : m_Docs.Doc().dhd_dt;
        // Dates convert to day numbers, so the difference is in days. Both sides are made signed
        // first, which lets a date in the future give a negative number instead of a huge one.
        cgiout("%d", static_cast<int>(CMyDateTime::Today()) - static_cast<int>(static_cast<uint32_t>(date)));
    }
    return true;
}

bool CPaymentRequestLetter::DrawKindTitle(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(m_Customers.TitleSingular()).c_str());
    return true;
}

bool CPaymentRequestLetter::DrawOpenAmount(const char*, bool, bool)
{
    // A settled document and a filler row both have a zero amount here and show a blank.
    cgiouts(m_Open.IsZero() ? "&nbsp;" : TrimLeft(fmtnum_Money(0, 0, m_Open)));
    return true;
}

bool CPaymentRequestLetter::DrawCustomerBalance(const char*, bool, bool)
{
    // Unlike the amount of a single document, a zero balance is written as a number.
    cgiouts(TrimLeft(fmtnum_Money(0, 0, m_Total)));
    return true;
}

bool CPaymentRequestLetter::DrawSeriesTitle(const char*, bool, bool)
{
    // A filler row gets no text, yet the result is true, so WriteLine adds no placeholder either.
    if (!m_bEmptyRow)
        cgiouts(HtmlEscaped(GetDocumentName(m_Docs.Doc().dhd_ser, m_Customers.GetLetter())).c_str());
    return true;
}

// ---- CPaymentRequest ------------------------------------------------------------------------------------

CPaymentRequest::CPaymentRequest(int repCode)
    : CEntBrowser(etNone), m_nRepCode(repCode), m_Letter(m_EntFile, m_dtStart, m_dtEnd)
{
    SetRawPrint(true);
    SetListAll(true);
}

CPaymentRequest::~CPaymentRequest() = default;

void CPaymentRequest::SetDates(const CMyDateTime& start, const CMyDateTime& end)
{
    m_dtStart = start;
    m_dtEnd = end;
}

bool CPaymentRequest::CursorFetch(bool skip)
{
    while (CEntBrowser::CursorFetch(skip)) {
        // Reset has to come before CountRows, which would otherwise return the count kept from the
        // previous customer. Customers without documents are passed over, so no empty letter is
        // printed.
        m_Letter.Reset();
        if (m_Letter.CountRows(m_nSalesRep) > 0)
            return true;
    }
    return false;
}

unsigned CPaymentRequest::ListRow(unsigned code)
{
    // Only data rows produce output; the list's other parts are answered with 1 and write nothing,
    // leaving just the letters.
    if (code != lrData)
        return 1;
    return static_cast<unsigned>(m_Letter.Print(GetListTitle(), m_nSalesRep));
}
