// The rows of the entity list in every face: recent and search lists, the report listing 11 with its
// labels, CSV download and import-layout export, and the mailing list 112 with its paste list and
// phpList download.
#include "entbrowser.h"

#include "controls.h"
#include "pdfoutput.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <strings.h>

#include <cstdlib>

#include <set>
#include <string>
#include <vector>

namespace {

// Fetches the entity list in blocks and draws each row in the form the request asks for.
// CursorFetch queues a block in m_ahead, and ReadBlockParties reads the contacts and addresses of
// the whole block into m_parties, which saves queries for each row. ListRow then passes the
// current entity to the label, download, mailing or plain row. When a block read fails, m_parties
// stays empty and the row methods query for the single entity instead. TitleRow settles whether
// labels are drawn, and the choice of row depends on that.
constexpr char kSeparator = ';';

// The columns of the CSV download after the code and the full name.
const char* const kCsvEntity1[] = {"ent_phone", "ent_fax", "ent_email", "ent_www", "ent_geo"};
const char* const kCsvContact[] = {"cnt_name", "cnt_email", "cnt_birth", "cnt_phone", "cnt_mobile"};
const char* const kCsvAddress[] = {"adr_1", "adr_2", "adr_3", "adr_4"};
// The last name here also ends the line of the file, in the titles as in the data, because both
// loops derive their end flag from the size of this array.
const char* const kCsvEntity2[] = {"ent_kword", "ent_clss",     "ent_dsctab", "ent_payday", "ent_rep",
                                   "ent_cond",  "ent_cur",      "ent_dsc",    "ent_s_crdlim", "ent_crddays",
                                   "ent_crdlim", "ent_taxid",   "ent_obs"};

// The 27 columns of the entity import file, in its order, with their title keys.
struct ImportColumn {
    // The first letter selects the table in DownloadRow: 'a' is read from the addresses, 'c' from
    // the contacts, and anything else from the entities.
    const char* column;
    const char* title;
};
// Titles and data both walk this one array, so a change of order or a new entry reaches the two
// together.
const ImportColumn kImportLayout[] = {
    {"ent_id", "_sCode/ID"},          {"ent_name", "_sName"},
    {"ent_name2", "_sName_(cont.)"},  {"ent_phone", "_sPhone"},
    {"ent_phone2", "_sPhone_2"},      {"ent_fax", "_sFax"},
    {"ent_mobile", "_sMobile"},       {"ent_email", "_sEmail"},
    {"ent_www", "_sWeb_Page"},        {"adr_1", "_sAddress"},
    {"adr_2", "_sAddress_Line_2"},    {"adr_3", "_sZip_Code"},
    {"adr_4", "_sCountry"},           {"cnt_name", "_sContact_Person"},
    {"cnt_phone", "_sContact_Phone"}, {"cnt_ext", "_sContact_Extension"},
    {"cnt_mobile", "_sContact_Mobile"}, {"cnt_email", "_sContact_Email"},
    {"cnt_birth", "_sBirth_Date"},    {"ent_kword", "_sKeyword"},
    {"ent_geo", "_sGeographic_Area"}, {"ent_taxid", "_sTaxpayer_ID"},
    {"ent_cond", "_sTerms"},          {"ent_payday", "_sPayment_Day"},
    {"ent_bal_ini", "_sStarting_Balance"}, {"ent_bal_dt", "_sBalance_Date"},
    {"ent_obs", "_sComments"},
};

// A field of the phpList download: unquoted, so ";" and line ends become blanks (a name holding
// one would shift the columns).
std::string PlainField(const std::string& text)
{
    std::string field = text;
    // Replaced one for one: a carriage return with a line feed becomes two blanks.
    for (char& c : field)
        if (c == ';' || c == '\r' || c == '\n')
            c = ' ';
    return field;
}

std::string ColumnTitle(CKelmTable& table, const char* column)
{
    // A column the table does not know is shown under its own name.
    CCol* col = table.GetCol(column);
    return col ? Text(col->GetTitle(2)) : column;
}

std::string Trimmed(const char* text)
{
    std::string value = text ? text : "";
    TrimWhiteSpace(value);
    return value;
}

// The first row's value of a one-column query, trimmed; "" when none.
std::string FirstValue(CMyDB& db, const std::string& query)
{
    // The query is passed as an argument of "%s", so that a percent sign in it is not taken for a
    // format.
    if (!db.Open("%s", query.c_str()))
        return "";
    std::string value;
    // Just one row is fetched, so a query without LIMIT, such as the one in FirstContactEmail,
    // still gives its first match.
    if (db.Fetch())
        db.GetCol(1, value);
    db.Close();
    return Trimmed(value.c_str());
}

// The row whose columns, in the table's order, were kept as their texts; a cleared row for none.
void SetColumns(CKelmTable& table, const std::vector<std::string>& texts)
{
    // Cleared first, because fewer texts than columns leave the remaining columns untouched: no
    // texts at all give an empty row, not the previous entity's.
    table.RowClear();
    size_t at = 0;
    for (CCol& column : table.GetCols())
        if (at < texts.size())
            column.Set(texts[at++].c_str());
}

// The page height of a label sheet in millimetres.
int PageHeight()
{
    // The size name is compared without regard to case, and a missing or unknown one counts as
    // 297. LabelCell divides the result by the rows of the sheet.
    const char* size = GetPageSize();
    if (!size)
        return 297;
    if (strcasecmp(size, "a5") == 0)
        return 148;
    if (strcasecmp(size, "letter") == 0 || strcasecmp(size, "us letter") == 0)
        return 277;
    return 297;
}

}  // namespace

// The business address is preferred, then the address with the lowest record number. With neither
// the row is cleared, or the previous entity's address would be printed again.
void CEntBrowser::LoadFirstAddress(unsigned long id)
{
    if (m_Addresses.LoadBusinessAddress(id))
        return;
    if (!m_Addresses.RowLoad(strfmt("adr_ent=%lu ORDER BY rfi LIMIT 1", id)))
        m_Addresses.RowClear();
}

// Takes the contact with the lowest record number, and clears the row when there is none so that
// no earlier contact remains.
void CEntBrowser::LoadFirstContact(unsigned long id)
{
    if (!m_Contacts.RowLoad(strfmt("cnt_ent=%lu ORDER BY rfi LIMIT 1", id)))
        m_Contacts.RowClear();
}

// Delivers the next entity in m_ent, from the queue while it holds rows. With an empty queue, skip
// reads one row directly and leaves contacts and addresses unread.
bool CEntBrowser::CursorFetch(bool skip)
{
    if (m_ahead.empty()) {
        if (skip)
            return FetchRow();
        // The counter is tested before FetchRow; the other way round, one row after each full
        // block would be fetched and lost.
        for (unsigned n = BlockRows(); n > 0 && FetchRow(); --n)
            m_ahead.push_back(m_ent);
        if (m_ahead.empty())
            return false;
        // Contacts and addresses are read before OnBlockRead is told the record numbers of the
        // block.
        ReadBlockParties();
        std::vector<long> rows;
        for (const ent_stru& row : m_ahead)
            rows.push_back(static_cast<long>(row.rfi));
        OnBlockRead(rows);
    }
    // Reading the block left m_EntFile on its last row, so the queued entity is put back into the
    // table as well as into m_ent.
    m_ent = m_ahead.front();
    m_ahead.pop_front();
    m_EntFile.SetData(m_ent);   // the row's columns, for the cells drawn from the table
    return true;
}

// The rows a page draws at most: a block holds no row the page does not draw; a list without pages
// reads a hundred at a time.
unsigned CEntBrowser::BlockRows()
{
    // A page of 25 rows gives blocks of 25, a page of 250 or a printed list gives 100, and the
    // recent list uses its own maximum whatever the page size.
    unsigned rows = m_State.GetRowsPerPage();
    if (ShowRecent())
        rows = kRecentRowsMax;
    else if (CAppStatus::IsPrinting() || m_bListAll || rows == 0 || rows > 100)
        rows = 100;
    return rows;
}

void CEntBrowser::ReadBlockParties()
{
    // Emptied at the start, so that any early return below makes PartiesOf answer null and the
    // rows fall back on their own queries.
    m_parties.clear();
    std::string ids;
    // CursorFetch calls this with at least one queued row, so the IN list is not empty.
    for (const ent_stru& row : m_ahead)
        AppendToList(ids, row.rfi);
    const char l = static_cast<char>(m_eKind);
    // Filled aside and moved to m_parties at the very end: a half-read map would show entities as
    // having no contacts.
    std::map<unsigned long, RowParties> read;
    // A worksheet needs the complete contact and address rows, while the other forms manage with a
    // few texts.
    if (WorksheetRows()) {
        if (ReadBlockDownloadRows(ids, read))
            m_parties = std::move(read);
        return;
    }
    std::set<unsigned long> emailed;   // the rows whose first contact with an e-mail was met
    if (!m_dbEmail.Open("SELECT cnt_ent, cnt_name, cnt_email FROM ent_%c_cnt WHERE cnt_ent IN (%s) ORDER BY cnt_ent, rfi",
                        l, ids.c_str()))
        return;
    while (m_dbEmail.Fetch()) {
        std::string name, email;
        m_dbEmail.GetCol(2, name);
        m_dbEmail.GetCol(3, email);
        const unsigned long id = std::atol(m_dbEmail.GetColValue(1));
        // Has to be asked before read[id], which creates the entry. The query sorts by record
        // number within the entity, so the first row met is its first contact.
        const bool first = read.count(id) == 0;
        RowParties& parties = read[id];
        if (first)
            parties.contactName = Trimmed(name.c_str());
        // Trailing blanks alone compare equal to no text in the database's comparison.
        const bool blank = email.find_last_not_of(' ') == std::string::npos;
        const std::string trimmed = Trimmed(email.c_str());
        // insert reports true once for each entity, so the first non-blank e-mail stays. With
        // contacts holding blanks, X and Y, contactEmail is X and emails holds X and Y.
        if (!blank && emailed.insert(id).second)
            parties.contactEmail = trimmed;
        if (!trimmed.empty())
            parties.emails.push_back(trimmed);
    }
    m_dbEmail.Close();
    // The fetch loop also ends on an error, in which case the contacts read so far are dropped.
    if (m_dbEmail.Error())
        return;
    if (m_nLabelCols != 0 || m_bRowAddresses) {
        // The comparison adr_type<>'B1' gives 0 for a business address, which therefore sorts
        // first; the record number decides among the others. LoadFirstAddress chooses in the same
        // order.
        if (!m_dbEmail.Open("SELECT adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4 FROM ent_%c_adr WHERE adr_ent IN (%s) "
                            "ORDER BY adr_ent, adr_type<>'B1', rfi",
                            l, ids.c_str()))
            return;
        std::map<unsigned long, bool> addressed;
        while (m_dbEmail.Fetch()) {
            const unsigned long id = std::atol(m_dbEmail.GetColValue(1));
            // The map gives false for an entity not met before, so its first address is kept and
            // the later ones are passed over.
            if (addressed[id])
                continue;
            addressed[id] = true;
            RowParties& parties = read[id];
            parties.business = strcasecmp(Trimmed(m_dbEmail.GetColValue(2)).c_str(), "B1") == 0;
            // The four address lines are columns 3 to 6 of the query, after the owner and the
            // type.
            for (int column = 0; column < 4; ++column)
                m_dbEmail.GetCol(column + 3, parties.address[column]);
        }
        m_dbEmail.Close();
        if (m_dbEmail.Error())
            return;
    }
    // A row of the block with no contact nor address has its empty texts read too.
    for (const ent_stru& row : m_ahead)
        read[row.rfi];
    // Reached after complete reads only; from here PartiesOf answers for each entity of the block.
    m_parties = std::move(read);
}

// Keeps the whole first contact and first address row of each entity as texts, in the order of
// GetCols, which is the order SetColumns relies on to put them back.
bool CEntBrowser::ReadBlockDownloadRows(const std::string& ids, std::map<unsigned long, RowParties>& read)
{
    // The order LoadFirstContact and LoadFirstAddress choose by: the owner's first row is the one kept.
    const auto firstRows = [&read](CKelmTable& table, const std::string& where, const char* order, const char* owner,
                                   std::vector<std::string> RowParties::*kept) {
        if (!table.RSDeclare(__FILE__, __LINE__))
            return false;
        table.SetWhereClause(where.c_str());
        table.SetOrderBy(order);
        if (!table.RSOpen())
            return false;
        while (table.RSFetch()) {
            std::vector<std::string>& columns = read[static_cast<unsigned long>(table.GetInt(owner))].*kept;
            // Rows arrive sorted by owner, so an entry that already has texts belongs to an owner
            // whose first row was kept.
            if (columns.empty())
                for (CCol& column : table.GetCols())
                    columns.emplace_back(column.GetString());
        }
        table.RSClose();
        return true;
    };
    // A failure in either table returns false, and the caller then keeps nothing of this block.
    if (!firstRows(m_Contacts, "cnt_ent IN (" + ids + ")", "cnt_ent, rfi", "cnt_ent", &RowParties::contactRow) ||
        !firstRows(m_Addresses, "adr_ent IN (" + ids + ")", "adr_ent, adr_type<>'B1', rfi", "adr_ent",
                   &RowParties::addressRow))
        return false;
    // An entity without contact or address gets an entry with empty rows. Without it PartiesOf
    // would give null and DownloadRow would query for that entity again.
    for (const ent_stru& row : m_ahead)
        read[row.rfi];
    return true;
}

// True for the CSV download and the import-layout export. Labels and report 112 have their own
// output even when downloading.
bool CEntBrowser::WorksheetRows() const { return m_nLabelCols == 0 && Downloading() && m_nReport != 112; }

// Null means the block was not read, and an entry with empty texts means the entity has none. The
// pointer holds until the next block replaces m_parties.
const CEntBrowser::RowParties* CEntBrowser::PartiesOf(unsigned long id) const
{
    const auto found = m_parties.find(id);
    return found == m_parties.end() ? nullptr : &found->second;
}

// The blank is added even when the second part is empty, so "Alpha" alone becomes "Alpha ".
std::string CEntBrowser::FullName() { return std::string(m_ent.ent_name) + " " + m_ent.ent_name2; }

std::string CEntBrowser::FirstContactEmail(unsigned long id)
{
    // An empty text from the block is a final answer; the query runs only when the block was not
    // read.
    if (const RowParties* parties = PartiesOf(id))
        return parties->contactEmail;
    const char l = static_cast<char>(m_eKind);
    return FirstValue(m_dbEmail,
                      strfmt("SELECT cnt_email FROM ent_%c_cnt WHERE cnt_ent=%lu AND cnt_email<>'' ORDER BY rfi", l, id));
}

// On the list's connection for the contacts' queries, as the e-mail: one for every row, not one a row.
std::string CEntBrowser::FirstContactName(unsigned long id)
{
    if (const RowParties* parties = PartiesOf(id))
        return parties->contactName;
    const char l = static_cast<char>(m_eKind);
    return FirstValue(m_dbEmail,
                      strfmt("SELECT cnt_name FROM ent_%c_cnt WHERE cnt_ent=%lu ORDER BY rfi LIMIT 1", l, id));
}

// Called with a code for the title, for each entity and for the end of the list. The row counter
// starts at zero with the title and sets the alternating row colours.
unsigned CEntBrowser::ListRow(unsigned code)
{
    switch (code) {
    case lrTitle:
        m_nRow = 0;
        TitleRow();
        return 1;
    case lrData:
        ++m_nRow;
        // The order matters: labels go first, and a download of report 112 is not a worksheet, so
        // it gets as far as MailingRows.
        if (m_nLabelCols != 0)
            LabelCell();
        else if (WorksheetRows())
            DownloadRow();
        else if (m_nReport == 112 && m_State.GetState() == modeReport)
            MailingRows();
        else
            DataRow();
        return 1;
    case lrEnd:
        if (m_nLabelCols != 0) {
            // Fills up the last row of labels: with 3 columns and 7 labels, two empty cells bring
            // the count to 9.
            while (m_nLabelCount % m_nLabelCols != 0) {
                cgiouts("<td>&nbsp;</td>");
                ++m_nLabelCount;
            }
            cgiouts("</tr>");
        }
        if (!Downloading() && Listed()) {
            // Closes the cell and row that TitleRow left open around the addresses to paste.
            if (m_bMailStep2 && m_nReport == 112 && m_nLabelCols == 0)
                cgiouts("</td></tr>");
            cgiouts("</table>");
        }
        return 1;
    default:
        return 1;
    }
}

// Opens the table, or writes the heading line of a file, and settles the form of the list.
// Whatever it opens here is closed by ListRow at the end.
void CEntBrowser::TitleRow()
{
    const bool report = m_State.GetState() == modeReport && !RecentList();
    if (m_nLabelCols != 0 && report && m_nReport == 11) {
        SetRawPrint(CAppStatus::IsPrinting());
        m_nLabelCount = 0;
        cgiouts("<table class=\"iLst\" width=\"100%\">");
        // The heading is for the screen; on a printed sheet it would push the labels out of place.
        if (!CAppStatus::IsPrinting()) {
            cgiout("<tr><td class=\"LstHd\" colspan=\"%u\">", m_nLabelCols);
            PrintListTitleAndControls(__FILE__, __LINE__);
            cgiouts("</td></tr>");
        }
        return;
    }
    // Past this point no labels are drawn. The layout is cleared because ListRow, WorksheetRows
    // and ReadBlockParties all test the column count.
    m_nLabelRows = m_nLabelCols = 0;
    if (Downloading()) {
        if (m_nReport == 112)
            cgiout("%s;%s;%s\n", "CustomerID", "Name", "Email");
        else
            DownloadTitles();
        return;
    }
    const bool recent = RecentList();
    const bool mailing = report && m_nReport == 112;
    const bool repListing = report && m_nReport == 11 && m_eKind == etSalesRep;
    const bool custListing = report && m_nReport == 11 && m_eKind == etCustomer;
    // Six is code, a name over two columns, phone, fax and e-mail. The mailing list has one more
    // for its check box, the customer listing comes to 7, and the sales representatives' listing
    // to 9.
    unsigned span = recent ? 2 : (mailing ? 7 : 6);
    if (!recent)
        span += repListing ? 3 : (custListing ? 1 : 0);
    cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" colspan=\"%u\">", span);
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td></tr>");
    // A name beginning with '_' is a text key, and any other is a column whose title comes from
    // the table.
    const auto title = [this](const char* cls, const char* column, unsigned columns, bool right) {
        cgiout("<td class=\"%s\"%s%s>", cls, columns > 1 ? strfmt(" colspan=\"%u\"", columns) : "",
               right ? " align=\"right\"" : "");
        cgiouts(HtmlEscaped(column[0] == '_' ? Text(column) : ColumnTitle(m_EntFile, column).c_str()).c_str());
        cgiouts("</td>");
    };
    // The row and cell opened last stay open, since MailingRows writes its addresses into them as
    // plain lines.
    if (mailing && m_bMailStep2) {
        cgiout("<tr><td colspan=\"7\">%s</td></tr><tr><td>&nbsp;</td></tr><tr><td colspan=\"7\">",
               HtmlEscaped(Text("_sPaste_the_following_addresses_into_your_mailing_program")).c_str());
        return;
    }
    cgiouts("<tr>");
    if (recent) {
        title("FmTtl", "ent_id", 1, false);
        title("FmTtl", "ent_name", 1, false);
    } else {
        title("LstTtl", "ent_id", 1, false);
        title("LstTtl", "ent_name", 2, false);
        title("LstTtl", "ent_phone", 1, false);
        title("LstTtl", "ent_fax", 1, false);
        title("LstTtl", "ent_email", 1, false);
        if (mailing)
            title("LstTtl", "_sMailing", 1, false);
        // These headings belong to the columns ent_rep, ent_crdlim and ent_dsc, which DataRow
        // prints in this order.
        if (repListing) {
            title("LstTtl", "_sChief_Sales", 1, false);
            cgiout("<td class=\"LstTtl\" align=\"right\">%s</td>", HtmlEscaped(Text("_sMin_Sales")).c_str());
            cgiout("<td class=\"LstTtl\" align=\"right\">%s (%%)</td>", HtmlEscaped(Text("_sCommission")).c_str());
        }
        if (custListing)
            title("LstTtl", "ent_rep", 1, false);
    }
    cgiouts("</tr>");
}

// Leaves the anchor open, so the caller writes the text and the closing tag. The link carries the
// details state and the record number of m_ent.
void CEntBrowser::EntityLinkBegin(const char* title)
{
    cgiout("<a class=\"Subtil\" href=\"%s\"", BuildQueryLine("EDet:stt=%d&amp;EDet:rfi=%lu", static_cast<int>(modeDetails),
                                                             static_cast<unsigned long>(m_ent.rfi)));
    if (title && *title)
        cgiout(" title=\"%s\"", HtmlEscaped(title).c_str());
    cgiouts(">");
}

// On paper the address is plain text; on the screen it is a mail link with an icon. An empty one
// still gets a blank cell, which keeps the columns aligned.
void CEntBrowser::EmailCell(const std::string& address)
{
    cgiouts("<td>");
    if (address.empty()) {
        cgiouts("&nbsp;");
    } else if (CAppStatus::IsPrinting()) {
        cgiouts(HtmlEscaped(address.c_str()).c_str());
    } else {
        const std::string shown = HtmlEscaped(address.c_str());
        cgiout("&nbsp;<a class=\"iEml\" href=\"mailto:%s\">", shown.c_str());
        cgiImage(nullptr, "mailto_s.png", "Mail", shown.c_str(), nullptr);
        cgiout("</a>%s", shown.c_str());
    }
    cgiouts("</td>");
}

// Its cells have to match the headings and the column span of TitleRow for the same kind and
// report.
void CEntBrowser::DataRow()
{
    const char* rowClass = (m_nRow % 2) ? "ln1" : "ln0";
    cgiout("<tr class=\"%s\">", rowClass);
    const auto linked = [this](const char* cls, const std::string& text, unsigned columns, const char* title) {
        cgiout("<td class=\"%s\"%s>", cls, columns > 1 ? strfmt(" colspan=\"%u\"", columns) : "");
        EntityLinkBegin(title);
        cgiouts(text.empty() ? "&nbsp;" : HtmlEscaped(text.c_str()).c_str());
        cgiouts("</a></td>");
    };
    const std::string code = Trimmed(m_ent.ent_id);
    // The recent list has just two cells, with the first contact's name as the tooltip of both.
    if (RecentList()) {
        const std::string contact = FirstContactName(m_ent.rfi);
        const std::string title = contact.empty() ? "" : std::string(Text("_sContact")) + ": " + contact;
        linked("id", code, 1, title.c_str());
        linked("name", FullName(), 1, title.c_str());
        cgiouts("</tr>");
        return;
    }
    // The running number of the row appears as the tooltip of the code.
    const std::string number = std::to_string(m_nRow);
    linked("id", code, 1, number.c_str());
    linked("name", FullName(), 2, nullptr);
    linked("phone", Trimmed(m_ent.ent_phone), 1, nullptr);
    linked("fax", Trimmed(m_ent.ent_fax), 1, nullptr);
    std::string email = Trimmed(m_ent.ent_email);
    // The entity's own address goes first; a contact's e-mail stands in when there is none.
    if (email.empty())
        email = FirstContactEmail(m_ent.rfi);
    EmailCell(email);
    const bool report = m_State.GetState() == modeReport && m_nReport == 11;
    if (report && m_eKind == etSalesRep) {
        // For an entity with '1' in ent_s_blk the cell stays blank instead of showing ent_rep.
        cgiout("<td>%s</td>", m_ent.ent_s_blk[0] == '1' ? "&nbsp;" : HtmlEscaped(m_EntFile.GetText("ent_rep")).c_str());
        cgiout("<td align=\"right\">%s</td>", HtmlEscaped(m_EntFile.GetText("ent_crdlim")).c_str());
        cgiout("<td align=\"right\">%s</td>", HtmlEscaped(m_EntFile.GetText("ent_dsc")).c_str());
    } else if (report && m_eKind == etCustomer) {
        cgiout("<td>%s</td>", HtmlEscaped(SalesRepName()).c_str());
    }
    cgiouts("</tr>");
}

const char* CEntBrowser::SalesRepName()
{
    // The names are loaded at the first customer row and reused for the rest; CursorOpen clears
    // the flag, so a new list loads them afresh.
    if (!m_bSalesRepNamesRead) {
        m_SalesRepNames.clear();
        m_EntFile.OnAddOptions("ent_rep", m_SalesRepNames);
        m_bSalesRepNamesRead = true;
    }
    return m_SalesRepNames.LookupKey(m_EntFile.GetStr("ent_rep"));
}

void CEntBrowser::LabelCell()
{
    // Without block data the address is loaded into m_Addresses, and the loop below reads it from
    // there.
    const RowParties* parties = PartiesOf(m_ent.rfi);
    if (!parties)
        LoadFirstAddress(m_ent.rfi);
    // A count divisible by the columns starts a new row; the row before it is closed except at the
    // very first label.
    if (m_nLabelCount % m_nLabelCols == 0) {
        if (m_nLabelCount != 0)
            cgiouts("</tr>");
        // A sheet is full after rows times columns: with 8 rows and 3 columns, the label after the
        // 24th starts a new table behind a page break.
        if (m_nLabelCount != 0 && m_nLabelCount % (m_nLabelRows * m_nLabelCols) == 0) {
            cgiouts("</table>");
            cgiouts("<div class=\"PageBreak\">\n<!-- PAGE BREAK -->\n</div>");
            cgiouts("<table class=\"iLst\" width=\"100%\">");
        }
        cgiouts("<tr>");
    }
    // Whole-number division rounds down, so the rows together do not exceed the page: 8 rows on
    // 297 mm get 37 mm each. The divisors are not zero, since ReadLabelLayout clears the columns
    // when there are no rows.
    cgiout("<td width=\"%u%%\" height=\"%u%%\" style=\"height:%dmm\">", 100 / m_nLabelCols, 100 / m_nLabelRows,
           PageHeight() / static_cast<int>(m_nLabelRows));
    cgiouts(HtmlEscaped(FullName().c_str()).c_str());
    const char* const columns[] = {"adr_1", "adr_2", "adr_3", "adr_4"};
    // Empty address lines are written too, so that the labels have the same number of lines.
    for (size_t column = 0; column < 4; ++column) {
        cgiouts("<br />");
        const std::string text = Trimmed(parties ? parties->address[column].c_str() : m_Addresses.GetStr(columns[column]));
        cgiouts(HtmlEscaped(text.c_str()).c_str());
    }
    cgiouts("</td>");
    ++m_nLabelCount;
}

// Writes the titles in the order in which DownloadRow writes the data. The two walk the same
// arrays and have to be changed together.
void CEntBrowser::DownloadTitles()
{
    if (GetCGILong("expcsv") != 0) {
        const size_t count = sizeof kImportLayout / sizeof kImportLayout[0];
        // The flag on the last title ends the line, and the others are followed by the separator.
        for (size_t i = 0; i < count; ++i)
            ExportString(kImportLayout[i].title, i + 1 == count, kSeparator);
        return;
    }
    m_EntFile.ExportTitle("ent_id", false);
    m_EntFile.ExportTitle("ent_name", false);
    for (const char* column : kCsvEntity1)
        m_EntFile.ExportTitle(column, false);
    for (const char* column : kCsvContact)
        m_Contacts.ExportTitle(column, false);
    for (const char* column : kCsvAddress)
        m_Addresses.ExportTitle(column, false);
    const size_t last = sizeof kCsvEntity2 / sizeof kCsvEntity2[0] - 1;
    for (size_t i = 0; i <= last; ++i)
        m_EntFile.ExportTitle(kCsvEntity2[i], i == last);
}

// Puts the entity's contact and address into their tables first, from the block or by query,
// because the export calls below read from the tables.
void CEntBrowser::DownloadRow()
{
    if (const RowParties* parties = PartiesOf(m_ent.rfi)) {
        // An entity without a contact or address passes an empty list here, which clears the
        // table's row.
        SetColumns(m_Contacts, parties->contactRow);
        SetColumns(m_Addresses, parties->addressRow);
    } else {
        LoadFirstContact(m_ent.rfi);
        LoadFirstAddress(m_ent.rfi);
    }
    if (GetCGILong("expcsv") != 0) {
        const size_t count = sizeof kImportLayout / sizeof kImportLayout[0];
        for (size_t i = 0; i < count; ++i) {
            const char* column = kImportLayout[i].column;
            CKelmTable& table = column[0] == 'a' ? static_cast<CKelmTable&>(m_Addresses)
                                : column[0] == 'c' ? static_cast<CKelmTable&>(m_Contacts)
                                                   : static_cast<CKelmTable&>(m_EntFile);
            table.ExportData(column, i + 1 == count);
        }
        return;
    }
    m_EntFile.ExportData("ent_id", false);
    // Both parts of the name go out joined under the single title of ent_name, whereas the import
    // layout above keeps them in two columns.
    ExportText(FullName().c_str(), false, kSeparator);
    for (const char* column : kCsvEntity1)
        m_EntFile.ExportData(column, false);
    for (const char* column : kCsvContact)
        m_Contacts.ExportData(column, false);
    for (const char* column : kCsvAddress)
        m_Addresses.ExportData(column, false);
    const size_t last = sizeof kCsvEntity2 / sizeof kCsvEntity2[0] - 1;
    for (size_t i = 0; i <= last; ++i)
        m_EntFile.ExportData(kCsvEntity2[i], i == last);
}

// Writes one row or line for each address of the entity, so an entity can appear several times in
// the list.
void CEntBrowser::MailingRows()
{
    std::vector<std::string> addresses;
    const char l = static_cast<char>(m_eKind);
    const RowParties* parties = PartiesOf(m_ent.rfi);
    if (parties && !RecentList())
        addresses = parties->emails;
    else if (!RecentList() && m_dbEmail.Open("SELECT cnt_email FROM ent_%c_cnt WHERE cnt_ent=%lu ORDER BY rfi", l,
                                        static_cast<unsigned long>(m_ent.rfi))) {
        while (m_dbEmail.Fetch()) {
            std::string email;
            m_dbEmail.GetCol(1, email);
            TrimWhiteSpace(email);
            if (!email.empty())
                addresses.push_back(email);
        }
        m_dbEmail.Close();
    }
    const std::string own = Trimmed(m_ent.ent_email);
    // The entity's own address follows those of its contacts. When there is no address at all, one
    // empty entry still gives the entity a row in the first step.
    if (!own.empty() || addresses.empty())
        addresses.push_back(own);
    const bool phplist = GetCGILong("phplist") != 0;
    for (size_t index = 0; index < addresses.size(); ++index) {
        std::string address = addresses[index];
        // An entry with a comma is left out, but it keeps its index, so the box names of the later
        // ones do not move.
        if (address.find(',') != std::string::npos)
            continue;
        // The second step finds the ticked boxes by this name, so both steps have to build the
        // addresses in the same order. For record 57 with two contact addresses and its own, the
        // names are mail_57_0 to mail_57_2.
        const std::string box = strfmt("mail_%lu_%d", static_cast<unsigned long>(m_ent.rfi), static_cast<int>(index));
        if (!m_bMailStep2) {
            cgiout("<tr class=\"%s\">", (m_nRow % 2) ? "ln1" : "ln0");
            const auto linked = [this](const char* cls, const std::string& text, unsigned columns) {
                cgiout("<td class=\"%s\"%s>", cls, columns > 1 ? " colspan=\"2\"" : "");
                EntityLinkBegin(nullptr);
                cgiouts(text.empty() ? "&nbsp;" : HtmlEscaped(text.c_str()).c_str());
                cgiouts("</a></td>");
            };
            linked("id", Trimmed(m_ent.ent_id), 1);
            linked("name", FullName(), 2);
            linked("phone", Trimmed(m_ent.ent_phone), 1);
            linked("fax", Trimmed(m_ent.ent_fax), 1);
            EmailCell(address);
            cgiouts("<td>");
            // Ticked from the start where there is an address.
            CheckBox(box.c_str(), "InpEd", !address.empty());
            cgiouts("</td></tr>");
            continue;
        }
        // The phpList download takes the addresses without asking for ticked boxes; the paste list
        // takes the ticked ones.
        if (!phplist && !GetFormCheckBoxSingle(box.c_str()))
            continue;
        // What stands before the last colon is dropped, so "Office:box" leaves "box"; a text
        // without a colon stays whole.
        const size_t colon = address.rfind(':');
        if (colon != std::string::npos)
            address.erase(0, colon + 1);
        if (phplist) {
            cgiout("%s;%s;%s\n", PlainField(Trimmed(m_ent.ent_id)).c_str(), PlainField(FullName()).c_str(),
                   PlainField(address).c_str());
            continue;
        }
        std::string name;
        // Quotes are removed from the name because it is written between quotes, which an inner
        // one would end too early.
        for (const char c : FullName())
            if (c != '"')
                name += c;
        // The angle brackets are written as entities, so that the page shows them as text to copy
        // and does not take the address for a tag.
        cgiout("\"%s\" &lt;%s&gt; <br />", HtmlEscaped(name.c_str()).c_str(), HtmlEscaped(address.c_str()).c_str());
    }
}
