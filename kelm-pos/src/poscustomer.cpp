/*
 * Finds customers for a sale and draws them as clickable rows, next to the form on which a
 * customer is typed. There are two ways to search: CPOSCustomerList opens a cursor filtered by the
 * fields of the request, while SearchCustomer looks up the values in the form's entity record and
 * keeps the ids found per column. Both take their wildcards from SearchPattern, and
 * DrawCustomerMatches draws through the same ListRow as the list. ListRow begins its table by
 * itself, so a call with lrEnd has to come last to close it.
 */
#include "poscustomer.h"

#include "docrecords.h"
#include "entpickers.h"

#include "basicapp.h"
#include "companyswitches.h"
#include "controls.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"

#include <string>
#include <vector>

namespace {

// The LIKE pattern of a typed text, escaped once for SQL: "*" is the wildcard; a text without one is
// looked for anywhere.
std::string SearchPattern(const char* typed)
{
    std::string pattern = typed;
    // A false result means the text had no wildcard: "smi" becomes "%smi%", while "smi*" keeps its
    // fixed start.
    if (!SearchToWildChars(pattern))
        pattern = "%" + pattern + "%";
    return pattern;
}

// The translated title of a column of the table (its key when the table has no such column).
std::string ColumnLabel(CKelmTable& table, const char* column)
{
    CCol* col = table.GetCol(column);
    return col ? Text(col->GetTitle()) : column;
}

// True for an empty text as well, since nothing other than a space is found in it.
bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// ---- CPOSCustomerList -------------------------------------------------------------------------------------

CPOSCustomerList::CPOSCustomerList()
    : CEntBrowser(etNone), m_TypedEntity(nullptr, GetEntType()), m_TypedAddress(nullptr, GetEntType()),
      m_bTaxColumn(GlobalSalesTaxEnabled())
{
    m_bRowAddresses = true;
}

CPOSCustomerList::~CPOSCustomerList() = default;

bool CPOSCustomerList::CursorOpen()
{
    // The recent customers are opened as they are; the typed filters below do not apply to them.
    if (m_bRecent) {
        SetShowRecent(true);
        return m_EntFile.RSOpenRecent();
    }
    if (!m_EntFile.RSDeclare(__FILE__, __LINE__))
        return false;
    // The entity type is itself the letter in the table names: 'c' gives ent_c_ent, ent_c_cnt and
    // ent_c_adr.
    const char letter = static_cast<char>(GetEntType());
    std::string join = strfmt("LEFT OUTER JOIN ent_%c_cnt ON ent_%c_ent.rfi=ent_%c_cnt.cnt_ent", letter, letter, letter);
    // AddCustomerFilter appends to this text, so it is emptied first; otherwise opening the list
    // again would repeat the earlier conditions.
    m_sAddressCondition.clear();
    for (const char* name : {"ent_name", "ent_taxid", "adr_1", "adr_2", "adr_3", "adr_4"})
        AddCustomerFilter(name, *this);
    // The address table is joined only when an address text was typed. The inner join drops
    // customers without a business address, which would be wrong for a search by name alone; the
    // left join above drops nobody.
    if (!m_sAddressCondition.empty()) {
        join += strfmt(" INNER JOIN ent_%c_adr ON ent_%c_adr.adr_ent=ent_%c_ent.rfi AND ent_%c_adr.adr_type='B1'",
                       letter, letter, letter, letter);
        m_EntFile.SetWhereClause(m_sAddressCondition.c_str());
    }
    m_EntFile.AddJoin(join.c_str());
    m_EntFile.SetOrderBy("ent_name");
    return m_EntFile.RSOpen();
}

// Draws one step of the list: the titles, the customer loaded in m_EntFile, or the end of the
// table.
unsigned CPOSCustomerList::ListRow(unsigned code)
{
    // Whichever of title or data comes first draws the titles; later title calls do nothing.
    // DrawCustomerMatches relies on this, as it asks for the title once per matched column.
    if ((code == lrTitle || code == lrData) && !m_Table.TableBegan()) {
        m_Table.TableBegin("iLst", 100);
        m_Table.RowBegin();
        // The order of the titles must match the cells drawn for lrData, including the optional
        // tax column at the end.
        std::vector<std::string> titles = {ColumnLabel(m_EntFile, "ent_id"), Text(m_EntFile.Title())};
        if (m_bTaxColumn)
            titles.push_back(ColumnLabel(m_EntFile, "ent_taxid"));
        for (const std::string& title : titles) {
            m_Table.CellBeginL(1, "LstTtl");
            cgiouts(HtmlEscaped(title.c_str()).c_str());
            m_Table.CellEnd();
        }
        m_Table.RowEnd();
        m_Table.SetAlternatingRowColor(1);
    }
    if (code == lrData) {
        ++m_nCount;
        const unsigned long id = static_cast<unsigned long>(m_EntFile.GetInt("rfi"));
        const std::string link = strfmt("<a class=\"Subtil\" href=\"#\" onclick='return sel_ent(%ld)'>",
                                        static_cast<long>(id));
        std::string address;
        const RowParties* parties = PartiesOf(id);
        // The address comes from the parties of the row when there are any; otherwise the business
        // address is loaded by a query for this one customer.
        if (parties ? parties->business
                    : m_Addresses.RowLoad(strfmt("adr_type='B1' AND adr_ent=%ld", static_cast<long>(id)))) {
            const std::string lines = parties ? parties->address[0] + " " + parties->address[1] + " " + parties->address[2]
                                              : std::string(m_Addresses.GetStr("adr_1")) + " " +
                                                    m_Addresses.GetStr("adr_2") + " " + m_Addresses.GetStr("adr_3");
            // The lines are joined with spaces, so the text is not empty even when all three lines
            // are. That is why it is tested for blanks.
            if (!IsBlank(lines))
                address = " - " + lines;
        }
        const std::string name = std::string(m_EntFile.GetStr("ent_name")) + " " + m_EntFile.GetStr("ent_name2") +
                                 " " + address;
        m_Table.RowBegin();
        const auto cell = [&](const std::string& text) {
            m_Table.CellBeginL();
            cgiouts(link.c_str());
            cgiouts(HtmlEscaped(text.c_str()).c_str());
            cgiouts("</a>");
            m_Table.CellEnd();
        };
        cell(m_EntFile.GetStr("ent_id"));
        // Shortened before the cell escapes it, so the cut cannot fall inside an HTML entity.
        cell(HeadWords(name.c_str(), 80));
        if (m_bTaxColumn)
            cell(m_EntFile.GetStr("ent_taxid"));
        m_Table.RowEnd();
    }
    // A list that drew nothing has no table, so there is nothing to close.
    if (code == lrEnd && m_Table.TableBegan())
        m_Table.TableEnd();
    return 1;
}

// ---- CPOSCustomerForm -------------------------------------------------------------------------------------

CPOSCustomerForm::CPOSCustomerForm(CEntityFile& entity, CEntityAddr& address)
    : m_pList(std::make_unique<CPOSCustomerList>()), m_Entity(entity), m_Address(address)
{
    m_Entity.EnableAllFields();
    m_Address.EnableAllFields();
    if (CCol* name = m_Entity.GetCol("ent_name"))
        name->SetRequired(true);
}

CPOSCustomerForm::CPOSCustomerForm(CKelmDoc& sale)
    : CPOSCustomerForm(DocRecords::Entity(sale), DocRecords::BillAddress(sale))
{
}

CPOSCustomerForm::~CPOSCustomerForm() = default;

bool CPOSCustomerForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (std::string(name) == "custctrls") {
        // The script is kept in a named string because the table below stores only its character
        // pointer, which must stay valid through the loop. The message is escaped since it stands
        // between single quotes in the script.
        const std::string search =
            std::string("return SubmitSearch('") + ScriptString(Text("_sInvalid_input")) + "')";
        const struct {
            const char* control;
            const char* script;
        } controls[] = {
            {"_aContinue", search.c_str()},
            {"_aClear", "return ClearCustomer()"},
            {"_aBack", "return CancelCustomer()"},
        };
        for (const auto& c : controls) {
            DivBegin("ctrl");
            DrawControlHandled(c.control, nullptr, "onclick", nullptr, nullptr, c.script);
            DivEnd();
        }
        return true;
    }
    // Set before the base class is called, because GetForm answers by this flag: names starting
    // with "adr_" belong to the address, the others to the customer.
    m_bAddress = std::string(name).rfind("adr_", 0) == 0;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

const char* CPOSCustomerForm::GetFileName()
{
    m_sFileName = DirPath(dirIncludes, "quorinpos_v5_customer.html");
    return m_sFileName.c_str();
}

CKelmForm* CPOSCustomerForm::GetForm()
{
    if (m_bAddress)
        return &m_Address;
    return &m_Entity;
}

// ---- The search -------------------------------------------------------------------------------------------

bool AddCustomerFilter(const char* name, CPOSCustomerList& list)
{
    const char* typed = GetCGIValue(name);
    // An empty field adds no condition; false tells that it plays no part in the search.
    if (*typed == '\0')
        return false;
    const std::string pattern = SearchPattern(typed);
    // The first letter is enough to tell the two groups that CursorOpen passes, adr_ and ent_.
    if (name[0] == 'a') {
        // The business address joined to the list (CursorOpen): the pattern escaped once more, as the
        // table escapes its own filter values, so that a backslash typed stays one in LIKE.
        CMyDB* db = list.EntFile().GetDatabase();
        // The name goes into the SQL text as it is, so only one that is a column of the address
        // table is accepted.
        if (!db || !list.TypedAddress().GetCol(name))
            return false;
        const char letter = static_cast<char>(list.GetEntType());
        std::string condition = strfmt("ent_%c_adr.%s LIKE '", letter, name);
        condition += db->EscapeSQLTextData(pattern.c_str());
        condition += "'";
        // Several address fields narrow the search together: each typed one must match.
        if (!list.m_sAddressCondition.empty())
            list.m_sAddressCondition += " AND ";
        list.m_sAddressCondition += condition;
        list.TypedAddress().Set(name, typed);
        return true;
    }
    if (!list.EntFile().SetFilter(name, pattern.c_str(), true))
        return false;
    list.TypedEntity().Set(name, typed);
    return true;
}

// Looks for the exact value first and tries the pattern only when that finds nothing. A customer
// named exactly "Mills" therefore keeps "Millson" out of the result. False means nothing was typed
// or found.
bool SearchCustomerField(CPOSCustomerForm& form, const char* column)
{
    const std::string typed = form.Entity().GetStr(column);
    if (typed.empty())
        return false;
    CMyDB& db = form.SearchDB();
    StringArray found;
    const auto collect = [&](const std::string& statement) {
        // The statement is passed as an argument, so the percent signs of a LIKE pattern are not
        // read as format codes.
        if (!db.Open("%s", statement.c_str()))
            return;
        while (db.Fetch())
            found.push_back(db.GetColValue(1));
        db.Close();
    };
    // The typed value is escaped but the column name is not, so column must be a fixed name, as in
    // the list of SearchCustomer.
    collect(std::string("SELECT rfi FROM ent_c_ent WHERE ") + column + "='" + db.EscapeSQLTextData(typed.c_str()) +
            "'");
    if (found.empty()) {
        const std::string pattern = SearchPattern(typed.c_str());
        collect(std::string("SELECT rfi FROM ent_c_ent WHERE ") + column + " LIKE '" +
                db.EscapeSQLTextData(pattern.c_str()) + "'");
    }
    if (found.empty())
        return false;
    // Ids and typed text are stored under the same column, which lets DrawCustomerMatches find the
    // text that belongs to a group.
    form.Matches()[column] = found;
    form.Typed()[column] = typed;
    return true;
}

bool SearchCustomer(CPOSCustomerForm& form)
{
    // The results of an earlier search are dropped first. The columns are searched independently,
    // so a customer who matches by name and by phone is listed under both.
    form.Typed().clear();
    form.Matches().clear();
    for (const char* column : {"ent_taxid", "ent_name", "ent_phone", "ent_fax", "ent_email"})
        SearchCustomerField(form, column);
    return !form.Matches().empty();
}

// Draws one group per matched column, headed by the column's title and the typed text. False means
// there are no matches and nothing was drawn.
bool DrawCustomerMatches(CPOSCustomerForm& form)
{
    if (form.Matches().empty())
        return false;
    CPOSCustomerList& list = form.List();
    CEntityFile& entity = list.EntFile();
    for (const auto& [column, ids] : form.Matches()) {
        list.ListRow(lrTitle);
        const std::string title =
            ColumnLabel(entity, column.c_str()) + " " + form.Typed()[column] + ":";
        cgiout("<tr><td colspan=\"%u\">%s</td></tr>", list.Columns(), HtmlEscaped(title.c_str()).c_str());
        for (const std::string& id : ids) {
            // Loads the customer into the list's own record, which is where ListRow reads it. An
            // id that no longer loads is left out.
            if (entity.RowLoad(std::stoul(id)))
                list.ListRow(lrData);
        }
    }
    list.ListRow(lrEnd);
    return true;
}

// ---- The pop-up pickers -----------------------------------------------------------------------------------

void OpenEntityPicker()
{
    // The page is marked as a pop-up before the picker runs and draws.
    if (CBasicApp* app = GetApp())
        app->SetPopup();
    CEntSearch picker;
    picker.SelectItem();
}

void OpenOccasionalCustomerPicker()
{
    if (CBasicApp* app = GetApp())
        app->SetPopup();
    CEntSearchTemp picker;
    picker.SelectItem();
}
