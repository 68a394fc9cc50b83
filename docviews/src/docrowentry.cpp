// The entry row of the edit page and the per-line commands: a typed code becomes an article, serial
// number or service line, a free text a text line, a picker's answer lines of other documents or
// whole documents; the links insert, edit or delete a line. Every successful change marks the
// request's action number done, so a repeated post changes nothing twice.
#include "docdetails.h"

#include "docforms.h"

#include "basicapp.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "paytypes.h"
#include "posdashboard.h"
#include "querylink.h"
#include "resources.h"
#include "serialnumbers.h"
#include "services.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Handles the entry row of the edit page, from the posted fields to the changed document.
// DocRowForm_CheckInput reads the row and then clears it, saves it, or turns what was typed or
// picked into an item; after that it carries out a line command from a link. It relies on
// LookupCode to resolve a typed code, on AddPickedLines for picker answers and on SaveEntryRow to
// store the row. The row lives in the document's ItemsTable, and m_kit_bc1 holds the text of the
// code box. An action number still pending is the condition for any change, so each path that
// succeeds has to mark it done.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// `pattern` with its "%s" replaced by `text` escaped for a quoted SQL string.
std::string WhereWith(CKelmTable& table, const char* pattern, const std::string& text)
{
    const std::string escaped = table.GetDatabase()->EscapeSQLString(text);
    std::string where = pattern;
    // The search goes on behind the inserted text, so a "%s" typed by the user is not replaced in
    // turn.
    for (size_t at = where.find("%s"); at != std::string::npos; at = where.find("%s", at + escaped.size()))
        where.replace(at, 2, escaped);
    return where;
}

// The first row of `table` matching `where` among the articles that are not blocked.
bool LoadArticle(CStockItem& articles, const std::string& where)
{
    // The brackets matter because some conditions contain OR; without them the test for blocked
    // articles would apply to the last alternative alone. An empty or null flag counts as not
    // blocked.
    return articles.RowLoad(("(" + where + ") AND (kit_s_blk='0' OR kit_s_blk='' OR kit_s_blk IS NULL)").c_str());
}

// The tokens of a picker's answer, each at most 31 characters (a longer word is read in pieces).
std::vector<std::string> PickerTokens(const char* list)
{
    std::vector<std::string> tokens;
    std::istringstream words(list);
    std::string word;
    // Any white space separates tokens. A word of 40 characters becomes two tokens of 31 and 9.
    while (words >> word)
        for (size_t at = 0; at < word.size(); at += 31)
            tokens.push_back(word.substr(at, 31));
    return tokens;
}

// Whether the code box still names the picked article (by kit_id) or service (by srv_id).
bool StillNamed(char type, unsigned long pick, const char* code)
{
    // Loads the record the code names now and compares its number with the pick. A code that finds
    // nothing, or finds another record, means the user has typed over the pick.
    CStockItem articles;
    CServiceFile services;
    CKelmTable& table = type == 'S' ? static_cast<CKelmTable&>(services) : articles;
    return table.RowLoad(table.ColumnEquals(type == 'S' ? "srv_id" : "kit_id", code).c_str()) &&
           static_cast<unsigned long>(table.GetInt("rfi")) == pick;
}

bool IsNumber(const std::string& token)
{
    // The whole token has to be read as a number, so "12x" is refused. The test for an empty token
    // is needed because strtod would stop at its end at once and make it look complete.
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return !token.empty() && end && *end == 0;
}

}  // namespace

// Returns the record number of the article or service the code names, or 0. The type is set on a
// match and otherwise left as it was, while the serial number is reset to 0 first and filled when
// the code turns out to be one.
unsigned long CDocDetails::LookupCode(const char* code, char& type, unsigned long& serial)
{
    serial = 0;
    const std::string text = code;
    if (text.empty())
        return 0;
    CStockItem articles;
    const bool pattern = text.find('*') != std::string::npos;
    std::vector<std::string> tries;
    // The order decides which record wins: article code, first barcode, second barcode, then the
    // patterns. A code that really contains "*" is therefore found literally before the star is
    // read as a wildcard.
    tries.push_back(articles.ColumnEquals("kit_id", text));
    tries.push_back(WhereWith(articles, "kit_bc1='%s'", text));
    tries.push_back(WhereWith(articles, "kit_bc2='%s'", text));
    if (pattern) {
        std::string wild = text;
        SearchToWildChars(wild);   // escaped already, "*" turned into "%"
        const std::string like = "'" + wild + "'";
        tries.push_back("kit_id LIKE " + like + " OR kit_bc1 LIKE " + like + " OR kit_bc2 LIKE " + like);
        tries.push_back("kit_descr LIKE " + like + " OR kit_descr2 LIKE " + like);
    }
    for (const std::string& where : tries)
        if (LoadArticle(articles, where)) {
            type = 'P';
            return static_cast<unsigned long>(articles.GetInt("rfi"));
        }
    // Longer texts are not looked up as serial numbers. A match returns the article the number
    // belongs to and hands the serial number's own record back separately.
    if (text.size() <= 60) {
        CStockSN numbers;
        if (numbers.RowLoad(numbers.ColumnEquals("ksn_id", text).c_str()) ||
            numbers.RowLoad(WhereWith(numbers, "ksn_bc1='%s'", text).c_str())) {
            type = 'P';
            serial = static_cast<unsigned long>(numbers.GetInt("rfi"));
            return static_cast<unsigned long>(numbers.GetInt("ksn_kit"));
        }
    }
    // Services come last, so a code shared by an article and a service gives the article.
    CServiceFile services;
    if (services.RowLoad(services.ColumnEquals("srv_id", text).c_str())) {
        type = 'S';
        return static_cast<unsigned long>(services.GetInt("rfi"));
    }
    return 0;
}

// Walks the picker's answer, where a token is either the start of a full line marked "#" or the
// record number of a document or document line. Failures are counted and reported together, and
// lines already added stay in the document.
void CDocDetails::AddPickedLines(const char* list, char type)
{
    const EntTypeEnum side = m_Doc.GetEntType();
    CDocHead heads(nullptr, side);
    CDocItems lines(nullptr, side);
    const char kind = m_Doc.HeadTable().GetStr("dhd_typcod")[0];
    // Lines keep a link to the order they come from, except when type 'i' is picked into a
    // document of kind O or Q.
    const bool linked = !(type == 'i' && OneOf(kind, "OQ"));
    const bool taxIncludedDoc = OneOf(m_Doc.HeadTable().GetStr("dhd_s_stt")[3], "12");
    CDocItems& row = m_Doc.ItemsTable();
    int added = 0, failed = 0;
    const std::vector<std::string> tokens = PickerTokens(list);
    for (size_t i = 0; i < tokens.size(); ++i) {
        bool ok = false;
        if (tokens[i][0] == '#') {
            // A full line: item type, record number and seven numbers.
            bool complete = i + 9 < tokens.size();
            // A full line has ten tokens, such as "# P 15 2 9.5 0 0 0 23 0": the mark, the type,
            // the record and the seven values. The check covers the record number and the values.
            for (size_t n = i + 2; complete && n <= i + 9; ++n)
                complete = IsNumber(tokens[n]);
            // With a broken line there is no telling where the next one starts, so the rest of the
            // answer is dropped. What was added before still counts below.
            if (!complete) {
                TrackError(2, "%s", "Wrong field count");
                break;
            }
            const char itemType = tokens[i + 1][0];
            const unsigned long item = std::strtoul(tokens[i + 2].c_str(), nullptr, 10);
            CStockItem article;
            CServiceFile service;
            CKelmForm* source = itemType == 'S' ? static_cast<CKelmForm*>(&service) : &article;
            if (source->RowLoad(item) && m_Doc.BuildItem(itemType == 'S' ? 'S' : 'P', source, true)) {
                // The order is that of the tokens: dit_qty is the fourth of the ten and dit_tax2
                // the last. They are set after BuildItem, so they replace what the article or
                // service supplied.
                const char* names[] = {"dit_qty", "dit_up", "dit_dsc1", "dit_dsc2", "dit_dsc3", "dit_tax", "dit_tax2"};
                for (int n = 0; n < 7; ++n)
                    row.Set(names[n], tokens[i + 3 + n].c_str());
                ok = m_Doc.BulkAddItem(false);
            }
            // Together with the loop's own step this passes all ten tokens. It also runs when the
            // line could not be added, or its values would be read as record numbers.
            i += 9;
        } else {
            const unsigned long id = std::strtoul(tokens[i].c_str(), nullptr, 10);
            // strtoul gives 0 for a word that is no number, so such a token ends the list.
            if (id == 0)
                break;
            if (type == 'D') {
                if (heads.RowLoad(id) && m_Doc.BuildItem('D', &heads, true)) {
                    // A document without a party takes over that of the picked document. Once it
                    // is set, the documents that follow no longer change it.
                    if (GetEntRFI() == 0 && heads.GetInt("dhd_ent") != 0 &&
                        m_Doc.SetDocEntity(static_cast<unsigned long>(heads.GetInt("dhd_ent"))))
                        SetEntRFI(static_cast<unsigned long>(heads.GetInt("dhd_ent")));
                    ok = m_Doc.BulkAddItem(false);
                }
            } else if (lines.RowLoad(id)) {
                // What was already delivered is taken off: 10 ordered with 4 in dit_s_qty leaves
                // 6. A line with nothing left is passed over and counts neither as added nor as
                // failed.
                const CDecimal remaining = lines.GetQty("dit_qty") - lines.GetQty("dit_s_qty");
                if (!(remaining > CDecimal(0)))
                    continue;   // nothing remains to deliver
                CStockItem article;
                CServiceFile service;
                const char lineKind = lines.GetStr("dit_s_stt")[0];
                CKelmForm* source = lineKind == 'S' ? static_cast<CKelmForm*>(&service) : &article;
                if (!source->RowLoad(lines.GetInt("dit_itm")) || !m_Doc.BuildItem(lineKind == 'S' ? 'S' : 'P', source, true)) {
                    ++failed;
                    continue;
                }
                // The link fields hold the source line, its document and a readable reference. The
                // head is loaded here for that reference's series and number.
                if (linked) {
                    heads.RowLoad(lines.GetInt("dit_dhd"));
                    row.Set("dit_org", static_cast<long>(id));
                    row.Set("dit_order", static_cast<long>(id));
                    row.Set("dit_po_dit", static_cast<long>(id));
                    row.Set("dit_po_dhd", lines.GetInt("dit_dhd"));
                    // The stored number may have leading blanks: series "A" and number "   12"
                    // give "A 12".
                    std::string ref = std::string(heads.GetStr("dhd_ser")) + " " + TrimLeft(heads.GetStr("dhd_sqno"));
                    row.Set("dit_po_ref", ref.c_str());
                    row.Set("dit_po_qty", remaining);
                }
                // Copied after BuildItem, so the wording, discounts and options of the source line
                // replace the article's defaults. Columns missing from either table are passed
                // over. Quantity and price are left out because they are worked out below.
                for (const char* name : {"dit_s_lbl", "dit_bdg", "dit_type", "dit_itm", "dit_descr", "dit_descr2",
                                         "dit_kit_id", "dit_fam", "dit_unit", "dit_s_taxinc", "dit_tax", "dit_tax2",
                                         "dit_dsc1", "dit_dsc2", "dit_dsc3", "dit_dsc4", "dit_dsc5", "dit_op1",
                                         "dit_op1_id", "dit_op2", "dit_op2_id", "dit_batch", "dit_auxp1", "dit_auxp2",
                                         "dit_auxq1", "dit_auxq2", "dit_auxd1", "dit_bestbef", "dit_srvemp",
                                         "dit_grossw", "dit_netw", "dit_unitvol", "dit_vols", "dit_s_stt2"})
                    if (lines.GetCol(name) && row.GetCol(name))
                        row.Set(name, lines);
                row.Set("dit_qty", remaining);
                // The price follows the document's way of showing prices, with or without tax.
                CDecimal price = lines.GetUnitPrice("dit_up");
                const bool sourceIncluded = OneOf(lines.GetStr("dit_s_taxinc")[0], "12");
                const CDecimal tax = lines.GetPercent("dit_tax");
                // At 23 percent, a price of 123 with tax becomes 123 / 1.23 = 100 in a document
                // without, and 100 without tax becomes 100 + 23 = 123 in a document with it. When
                // both show prices the same way the price stays.
                if (sourceIncluded && !taxIncludedDoc)
                    price = price / ((tax + CDecimal(100)) / CDecimal(100));
                else if (!sourceIncluded && taxIncludedDoc)
                    price = price + price * tax / CDecimal(100);
                row.Set("dit_up", price);
                ok = m_Doc.BulkAddItem(false);
            }
        }
        ok ? ++added : ++failed;
    }
    if (failed > 0)
        TrackError(1, "%s %d %s", qvString2(nullptr, "_sFailed_to_validate"), failed, qvString2(nullptr, "_sDocuments"));
    // One added line is enough, even if others failed, since posting the same answer again would
    // add that line twice.
    if (added > 0)
        Session.SetActionDone();
}

// Returns false when no action is pending or a save did not succeed; the other paths return true,
// also when nothing was found to do.
bool CDocDetails::DocRowForm_CheckInput(bool save)
{
    CKelmFormDocRow* entry = FormDocRow();
    entry->SetDocMode(DocMode());
    CDocItems& row = m_Doc.ItemsTable();
    if (FormDataSubmited()) {
        row.RowClear();   // the entry row is what was posted, not a line the copy left in the table
        entry->GetFormData();
    }
    // Comes after the form data are read, so a repeated post still shows what was typed but
    // changes nothing.
    if (!Session.IsActionPending())
        return false;
    if (ButtonClicked("_aClear_Row")) {
        row.RowClear();
        m_kit_bc1[0] = 0;
        Session.SetActionDone();
        return true;
    }

    char type = *GetCGIValue("dit_type");
    unsigned long pick = static_cast<unsigned long>(GetCGILong("dit_itm"));
    const bool saveRow = save || ButtonClicked("_aSave_Row");
    bool picked = false;
    // A save with a typed code but no picked item is handled as a lookup first, since the row has
    // no item yet. Other saves go straight to DocRowSave.
    if (!saveRow || (pick == 0 && m_kit_bc1[0])) {
        std::string text;
        GetCGIString("dit_text", text);
        if (text.size() > 16384)
            text.resize(16384);
        // Free text goes before any code: once there is some, the code box and the line commands
        // are not looked at in this request.
        if (!text.empty()) {
            if (m_Doc.BuildItem('T', text, true))
                Session.SetActionDone();
            return true;
        }
        // A pick is kept only while the code box still names it.
        if (pick != 0 && OneOf(type, "PS") && !StillNamed(type, pick, m_kit_bc1))
            pick = 0;
        // Types '*' and 'i' belong to picker answers, which come in a list of their own, so the
        // code box is not searched for them.
        if (pick == 0 && !OneOf(type, "*i")) {
            unsigned long serial = 0;
            pick = LookupCode(m_kit_bc1, type, serial);
            if (pick != 0) {
                if (type == 'P')
                    SetRecentObject("stk_item", pick);
                // The hidden field carries the serial number into the next post, as the lookup
                // itself hands back the article.
                if (serial != 0)
                    cgiHiddenInput("kit_sn_rfi", static_cast<long>(serial));
                Session.SetActionDone();
            } else if (m_kit_bc1[0] && UserProfile.IsSet("usr_autokitsearch")) {
                // Nothing matched: the typed text becomes the search argument and the page presses
                // the article button itself once it has loaded.
                Session.Set("SearchArg", m_kit_bc1);
                CAppStatus::AddToOnLoadAddIns("ClickButton('aArticle')");
            }
        }
        picked = pick != 0;
    } else {
        return DocRowSave();
    }

    // If both lists were posted, the documents win over the orders.
    const char* list = *GetCGIValue("sel_docs_list") ? GetCGIValue("sel_docs_list") : GetCGIValue("sel_orders_list");
    if (*list && OneOf(type, "*iD")) {
        AddPickedLines(list, type);
    } else if (picked && type == 'D') {
        CDocHead heads(nullptr, m_Doc.GetEntType());
        if (heads.RowLoad(pick) && m_Doc.BuildItem('D', &heads, true)) {
            Session.SetActionDone();
            if (GetEntRFI() == 0 && heads.GetInt("dhd_ent") != 0 &&
                m_Doc.SetDocEntity(static_cast<unsigned long>(heads.GetInt("dhd_ent"))))
                SetEntRFI(static_cast<unsigned long>(heads.GetInt("dhd_ent")));
            // In series of kind I, M and S the picked document is added at once. If that fails the
            // row is cleared, so no half-built reference stays in the entry row.
            if (OneOf(m_Series.ser_typcod[0], "IMS") && !m_Doc.BulkAddItem(false)) {
                TrackError(2, "%s", "_eFailed_to_update_Row");
                row.RowClear();
            }
        }
    } else if (picked && OneOf(type, "PS")) {
        bool built = false;
        if (type == 'P') {
            CStockItem& article = m_Doc.ArticleTable();
            built = article.RowLoad(pick) && m_Doc.BuildItem('P', &article, true);
            if (built) {
                SetRecentObject("stk_item", pick);
                // The code box now shows the article's own code, even if a barcode was typed.
                std::snprintf(m_kit_bc1, sizeof m_kit_bc1, "%s", row.GetStr("dit_kit_id"));
            }
        } else {
            CServiceFile service;
            built = service.RowLoad(pick) && m_Doc.BuildItem('S', &service, true);
        }
        if (built) {
            Session.SetActionDone();
            if (VarGetBool("POS-hands-free")) {
                // The posted entry row was read before the pick and holds none of the item's
                // quantity, price or texts: the line goes in as the pick built it.
                if (SaveEntryRow(true) && !m_Doc.GetRows().empty())
                    UpdateCustomerDisplay(m_Doc.GetRows().back());
            } else {
                FocusOnLine(true);
            }
        }
    }

    // The line commands of the links: the line must be one of this copy's.
    const long command = GetCGILong("itmstt");
    const unsigned long line = static_cast<unsigned long>(GetCGILong("ditrfi"));
    // Stays null when the posted number is not among this document's rows, and the command is then
    // ignored.
    const dit_stru* target = nullptr;
    for (const dit_stru& candidate : m_Doc.GetRows())
        if (candidate.rfi == line)
            target = &candidate;
    if (command != 0 && target) {
        // 201 inserts a blank line at the target's position, 202 brings the line into the entry
        // row for editing and 302 deletes it.
        if (command == 201) {
            if (m_Doc.AddBlankItem(static_cast<int>(target->dit_pos)))
                Session.SetActionDone();
        } else if (command == 202) {
            // Nothing is stored yet, so the action is not marked done. The two hidden fields make
            // the next post go to SaveEntryRow as a change to this line and not as a new one.
            if (m_Doc.EditItem(line)) {
                std::snprintf(m_kit_bc1, sizeof m_kit_bc1, "%s", row.GetStr("dit_kit_id"));
                cgiHiddenInput("itmedit", "1");
                cgiHiddenInput("ditrfi", static_cast<long>(line));
                FocusOnLine(row.GetInt("dit_itm") != 0);
            }
        } else if (command == 302 && Session.IsActionPending()) {
            if (m_Doc.DeleteItem(line)) {
                if (DocMode() == 4 && (m_Doc.ExpandedDocItems() || m_Doc.HasQuantities())) {
                    std::string status = m_Doc.HeadTable().GetStr("dhd_s_stt");
                    // The sixth character is replaced, so shorter values are left alone: "100000"
                    // becomes "100002". The conditions are tested after the line has been deleted.
                    if (status.size() > 5) {
                        status[5] = '2';
                        m_Doc.HeadTable().Set("dhd_s_stt", status.c_str());
                    }
                }
                Session.SetActionDone();
            }
        }
    }
    return true;
}

// Puts the cursor where typing most likely goes on: the quantity in modes 2, 6 and 7, otherwise
// the price of a known item or the description of a line without one.
void CDocDetails::FocusOnLine(bool hasItem)
{
    const unsigned mode = DocMode();
    if (mode == 2)
        CAppStatus::SetFocusField(m_bAxB ? "dit_auxq1" : "dit_qty", true);
    else if (mode == 6 || mode == 7)
        CAppStatus::SetFocusField("dit_qty", true);
    else
        CAppStatus::SetFocusField(hasItem ? "dit_up" : "dit_descr", true);
}

bool CDocDetails::DocRowSave() { return SaveEntryRow(false); }

// Stores the row as a change to an existing line, as a sale at the till, or as a new line. On
// false the code box and the pending action are left as they are, so the user can correct the row
// and post it again.
bool CDocDetails::SaveEntryRow(bool asBuilt)
{
    CKelmFormDocRow* entry = FormDocRow();
    CDocItems& row = m_Doc.ItemsTable();
    if (GetCGILong("itmedit") != 0) {
        const unsigned long line = static_cast<unsigned long>(GetCGILong("ditrfi"));
        if (!m_Doc.UpdateItem(line, entry, false)) {
            // The hidden fields are written again after a failed change, or the corrected row
            // would be taken for a new line next time.
            cgiHiddenInput("itmedit", "1");
            cgiHiddenInput("ditrfi", static_cast<long>(line));
            return false;
        }
    } else if (IsPOS()) {
        // At the till a row needs an item or a description; without either there is nothing to
        // save.
        if (row.GetInt("dit_itm") == 0 && !*row.GetStr("dit_descr"))
            return false;
        // For a row built from a pick no form is passed, so the posted fields do not take part.
        if (!m_Doc.BulkAddItem(false, asBuilt ? nullptr : entry, VarGetBool("POS-auto-qty")))
            return false;
    } else {
        // A description of blanks counts as empty here. In mode 2 a quantity alone is enough to
        // make the row worth saving.
        const bool empty = row.GetInt("dit_itm") == 0 && !*TrimLeft(row.GetStr("dit_descr")) &&
                           (DocMode() != 2 || row.GetQty("dit_qty") == CDecimal(0));
        if (empty || !m_Doc.UpdateItem(0, entry, false))
            return false;
    }
    // Emptied after a successful save, so the next code starts from a blank box and this one is
    // not looked up again.
    m_kit_bc1[0] = 0;
    Session.SetActionDone();
    return true;
}

bool CDocDetails::DocRowForm(CHtml& html)
{
    CKelmFormDocRow* entry = FormDocRow();
    entry->SetHtmlClass(&html);
    // The mode is set here as well as when the input is checked, so the form is drawn for the
    // current mode even if no input was processed.
    entry->SetDocMode(DocMode());
    html.SetAlternatingRowColor(acPlainRows);
    entry->EnableFormFields();
    entry->DoForm();
    return true;
}

const char* CDocDetails::GetItemURL(modeType mode, unsigned long line)
{
    // "itmstt=<mode>&amp;ditrfi=<line>", put together without printf: three links a line.
    char query[64] = "itmstt=";
    char* at = std::to_chars(query + 7, query + 32, static_cast<int>(mode)).ptr;
    constexpr std::string_view kLine = "&amp;ditrfi=";
    at = std::copy(kLine.begin(), kLine.end(), at);
    *std::to_chars(at, query + sizeof query - 1, line).ptr = '\0';
    // The text is kept in a member, so the returned pointer holds until the next call on the same
    // object; a caller that needs two links at once has to copy the first.
    m_sItemURL = BuildQueryLine("%s", query);
    return m_sItemURL.c_str();
}
