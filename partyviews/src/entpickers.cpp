// The pop-up pickers of an entity and of an occasional customer.
#include "entpickers.h"

#include "basicapp.h"
#include "docnumbering.h"

#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <string>

namespace {

constexpr size_t kSearchTextLength = 60;

void StoreSearchText(const char* text)
{
    // Cuts the text to its first 60 bytes; a shorter text is stored whole. The profile entry is
    // how SelectItem passes the text on: CEntSearchTemp::CursorOpen reads it back from there.
    UserProfile.Set("_lSearch_for", std::string(text).substr(0, kSearchTextLength).c_str());
}

// The piece of the padded data into a record member (cut to its size).
void Piece(const std::string& packed, const char* column, char* target, size_t size)
{
    // snprintf writes the terminator even when it has to cut, so a packed value longer than the
    // member cannot run past it. The size must be that of the target member.
    std::snprintf(target, size, "%s", OneOffPartyValue(packed.c_str(), column).c_str());
}

// Trims the parts and joins those that are not blank with single spaces: " Mill Road 5 ", "" and
// "Leeds" give "Mill Road 5 Leeds". No part may be null, as each is made into a std::string.
std::string Joined(const char* a, const char* b, const char* c, const char* d = "")
{
    std::string text;
    for (const char* part : {a, b, c, d}) {
        std::string piece = part;
        TrimWhiteSpace(piece);
        if (piece.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += piece;
    }
    return text;
}

// A table cell whose whole text is a link that passes the number to the page's sel_ent. The sign
// carries meaning: CEntSearch passes an entity's record number as it is, CEntSearchTemp a negated
// document number.
void LinkedCell(const char* cls, unsigned columns, long number, const std::string& text)
{
    cgiout("<td class=\"%s\"%s>", cls, columns > 1 ? strfmt(" colspan=\"%u\"", columns) : "");
    cgiout("<a class=\"Subtil\" href=\"#\"\t\t\tonclick='return sel_ent(%ld)'>", number);
    // An empty text becomes a non-breaking space, which is written unescaped, so the cell keeps
    // its link.
    cgiouts(text.empty() ? "&nbsp;" : HtmlEscaped(text.c_str()).c_str());
    cgiouts("</a></td>");
}

}  // namespace

// ---- CEntSearch ---------------------------------------------------------------------------------------------------

CEntSearch::CEntSearch() : m_Address(nullptr, Frame.GetEntType())
{
    m_Address.SetDatabase(m_db);
    m_bRowAddresses = true;
    SetListTitle(Text(m_sTitle.c_str()));
    PrintListTitleAndControls(__FILE__, __LINE__);
}

CEntSearch::~CEntSearch() = default;

// The order matters: texts handed over by the opening page are stored first, then the form is
// drawn, then a text typed into it replaces them, and the list comes last.
bool CEntSearch::SelectItem()
{
    cgiouts("<table class=\"popup\"><tr><td class=\"popup\" align=\"center\">");
    const bool asked = *GetCGIValue("ent_search") != '\0';
    if (GetCGILong("select_item") != 0) {
        // There is no break, so the last filled field wins: a name "Smith" with an identifier
        // "C10" leaves "C10" as the search text.
        for (const char* name : {"ent_name", "ent_name2", "ent_id"})
            if (*GetCGIValue(name))
                StoreSearchText(GetCGIValue(name));
    } else if (asked) {
        StoreSearchText(GetCGIValue("ent_search"));
    }
    CCustControl home;
    home.DoSearchForm(false);
    const bool search = ButtonClicked("_aSearch");
    if (search)
        StoreSearchText(GetCGIValue("_lSearch_for"));
    // A text handed over in ent_search counts as a search even though the button was not pressed.
    m_State.SetState(search || asked ? modeSearch : modeChoose);
    // A failed listing and an empty one end alike: the message is shown and the window closes
    // itself after two seconds.
    if (!ListItems(__FILE__, __LINE__) || !Listed()) {
        NoRecordsMessage();
        JavaBegin();
        cgiouts("window.setTimeout(function () { window.close(); }, 2000);");
        JavaEnd();
    }
    cgiouts("</td></tr></table>");
    return true;
}

unsigned CEntSearch::ListRow(unsigned code)
{
    if (code == lrTitle) {
        cgiouts("<table class=\"iLst\" width=\"100%\"><tr><td class=\"LstHd\" colspan=\"5\"></td></tr><tr>");
        // A name starting with an underscore is a resource text; any other is looked up as a
        // column for its title, and an unknown column shows its bare name. The spans of 1, 2 and 2
        // add up to the five columns of the heading above.
        const auto title = [this](const char* column, unsigned columns) {
            CCol* col = m_EntFile.GetCol(column);
            cgiout("<td class=\"LstTtl\"%s>%s</td>", columns > 1 ? " colspan=\"2\"" : "",
                   HtmlEscaped(column[0] == '_' ? Text(column) : (col ? Text(col->GetTitle(2)) : column)).c_str());
        };
        title("ent_id", 1);
        title("ent_name", 2);
        title("_sAddress", 2);
        cgiouts("</tr>");
        return 1;
    }
    if (code == lrEnd) {
        if (Listed())
            cgiouts("</table>");
        return 1;
    }
    if (code != lrData)
        return 1;
    ent_stru entity{};
    m_EntFile.GetData(entity);
    // Starts zeroed, so a party without a business address prints a blank cell.
    adr_stru address{};
    if (const RowParties* parties = PartiesOf(entity.rfi)) {
        // When PartiesOf knows the row but it has no business address, the cell stays blank and no
        // query is made; the address is loaded singly just when PartiesOf returns null.
        if (parties->business) {
            // Each member is paired with its own size for the cut below. The order must match
            // parties->address, whose places 0 to 3 hold adr_1 to adr_4.
            const std::pair<char*, size_t> columns[] = {{address.adr_1, sizeof address.adr_1},
                                                        {address.adr_2, sizeof address.adr_2},
                                                        {address.adr_3, sizeof address.adr_3},
                                                        {address.adr_4, sizeof address.adr_4}};
            for (size_t column = 0; column < 4; ++column)
                std::snprintf(columns[column].first, columns[column].second, "%s", parties->address[column].c_str());
        }
    } else if (m_Address.RowLoad(strfmt("adr_ent=%lu AND adr_type='B1'", static_cast<unsigned long>(entity.rfi)))) {
        m_Address.GetData(address);
    }
    const long id = static_cast<long>(entity.rfi);
    cgiout("<tr class=\"%s\">", (LastListed() % 2) ? "ln1" : "ln0");
    std::string code_ = entity.ent_id;
    TrimWhiteSpace(code_);
    LinkedCell("id", 1, id, code_);
    LinkedCell("name", 2, id, HeadWords(Joined(entity.ent_name, entity.ent_name2, "").c_str(), 50));
    LinkedCell("addr", 2, id,
               HeadWords(Joined(address.adr_1, address.adr_2, address.adr_3, address.adr_4).c_str(), 50));
    cgiouts("</tr>");
    return 1;
}

// ---- CEntSearchTemp ---------------------------------------------------------------------------------------------

CEntSearchTemp::CEntSearchTemp() : CKELMBrowser("tmp")
{
    SetListTitle(Text("_sEntity"));
    PrintListTitleAndControls(__FILE__, __LINE__);
}

CEntSearchTemp::~CEntSearchTemp() = default;

// Unpacks the party data stored as one text in a document head. It writes these eight members and
// leaves the rest as they were, so the caller has to clear both records first, as CursorFetch
// does.
void CEntSearchTemp::SplitEntData(const std::string& data, ent_stru& entity, adr_stru& address)
{
    Piece(data, "ent_name", entity.ent_name, sizeof entity.ent_name);
    Piece(data, "ent_phone", entity.ent_phone, sizeof entity.ent_phone);
    Piece(data, "ent_fax", entity.ent_fax, sizeof entity.ent_fax);
    Piece(data, "adr_1", address.adr_1, sizeof address.adr_1);
    Piece(data, "adr_2", address.adr_2, sizeof address.adr_2);
    Piece(data, "adr_3", address.adr_3, sizeof address.adr_3);
    Piece(data, "ent_taxid", entity.ent_taxid, sizeof entity.ent_taxid);
    Piece(data, "ent_email", entity.ent_email, sizeof entity.ent_email);
}

bool CEntSearchTemp::SelectItem()
{
    cgiouts("<table class=\"popup\"><tr><td class=\"popup\" align=\"center\">");
    cgiHiddenInput("ent_new2", "1");
    // Drops the text of an earlier search, so that opening the picker with nothing posted lists
    // every stored party.
    UserProfile.Set("_lSearch_for", "");
    const bool selecting = GetCGILong("select_item") != 0;
    if (selecting)
        for (const char* name : {"ent_name", "ent_adr1", "ent_adr2", "ent_adr3"})
            if (*GetCGIValue(name))
                StoreSearchText(GetCGIValue(name));
    CCustControl home;
    home.DoSearchForm(false);
    const bool search = ButtonClicked("_aSearch");
    if (search)
        StoreSearchText(GetCGIValue("_lSearch_for"));
    m_State.SetState(search ? modeSearch : modeChoose);
    // ListItems stands first in the condition so that the list is drawn in both cases; selecting
    // decides just whether an empty result is reported.
    if ((!ListItems(__FILE__, __LINE__) || !Listed()) && selecting)
        TrackError(errInformation, "%s", Text("_sThere_are_no_matching_records"));
    cgiouts("</td></tr></table>");
    return true;
}

// Lists parties that have no entity record, taken from the document heads that carry their data as
// text.
bool CEntSearchTemp::CursorOpen()
{
    SetListAll(true);
    std::string text = UserProfile.Get("_lSearch_for");
    std::string condition;
    if (!text.empty()) {
        std::string pattern;
        for (const char c : text) {
            if (c == '\\')
                pattern += '\\';
            pattern += c;
        }
        SearchToWildChars(pattern);
        condition = "dhd_ent_data LIKE '%" + pattern + "%'";
    } else {
        // With no search text, the heads whose packed data is filled in are listed.
        condition = "dhd_ent_data IS NOT NULL AND dhd_ent_data<>''";
    }
    // Picks the document table by the letter of the entity type; with no type set, the customer
    // documents are read.
    const char letter = static_cast<char>(Frame.GetEntType() == etNone ? etCustomer : Frame.GetEntType());
    // Grouping gives one row per distinct packed text with the highest record number that has it:
    // heads 12, 40 and 55 with the same data come out as one row numbered 55. Two texts that
    // differ in a phone number remain two rows.
    m_bOpen = m_db.Open("SELECT DISTINCT dhd_ent_data, MAX(rfi) FROM doc_%c_dhd WHERE %s GROUP BY dhd_ent_data "
                        "ORDER BY dhd_ent_data",
                        letter, condition.c_str());
    return m_bOpen;
}

bool CEntSearchTemp::CursorFetch(bool)
{
    // Cleared before the fetch, so nothing of the previous party shows through and both records
    // are blank at the end of the list.
    m_ent = ent_stru{};
    m_adr = adr_stru{};
    if (!m_bOpen || !m_db.Fetch())
        return false;
    std::string data;
    std::string number;
    m_db.GetCol(1, data);
    m_db.GetCol(2, number);
    SplitEntData(data, m_ent, m_adr);
    // This is the number of a document head put into the entity record's field, not the number of
    // an entity; ListRow relies on that.
    m_ent.rfi = static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 10));
    return true;
}

void CEntSearchTemp::CursorClose()
{
    // The flag guards the close, so the call does nothing after a failed open or a second time.
    if (m_bOpen)
        m_db.Close();
    m_bOpen = false;
}

unsigned CEntSearchTemp::ListRow(unsigned code)
{
    if (code == lrTitle) {
        // The row colours come from a counter of this class, which has to restart with each list.
        m_nRow = 0;
        cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" colspan=\"2\"></td></tr>"
               "<tr><td class=\"LstTtl\">%s</td><td class=\"LstTtl\">%s</td></tr>",
               HtmlEscaped(Text("_sName")).c_str(), HtmlEscaped(Text("_sAddress")).c_str());
        return 1;
    }
    if (code == lrEnd) {
        if (Listed())
            cgiouts("</table>");
        return 1;
    }
    if (code != lrData)
        return 1;
    ++m_nRow;
    const long id = static_cast<long>(m_ent.rfi);
    cgiout("<tr class=\"%s\">", (m_nRow % 2) ? "ln1" : "ln0");
    // Negated so that the receiver can tell a document head from an entity: head 55 calls
    // sel_ent(-55).
    LinkedCell("name", 1, -id, m_ent.ent_name);
    LinkedCell("addr", 1, -id, HeadWords(Joined(m_adr.adr_1, m_adr.adr_2, m_adr.adr_3).c_str(), 50));
    cgiouts("</tr>");
    return 1;
}
