// The similar-records check, the conversion and the forwarding of a lead (leadmatching.h).
#include "leadmatching.h"

#include "entitylead.h"

#include "screenkit.h"

#include "addresses.h"
#include "entities.h"
#include "paytypes.h"

#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Names that go into the SQL as they stand: only the program's own.
bool IsColumnName(const char* name)
{
    // A null or empty name is refused, so callers can pass a pointer straight in and need no test
    // of their own before the SQL is built.
    if (!name || !*name)
        return false;
    // Letters, digits and underscores pass: "lea_ent_email" is accepted, while a blank, a dot, a
    // quote or a bracket ends the check with false. The cast matters because isalnum has undefined
    // behaviour for a negative char.
    for (const char* c = name; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
            return false;
    return true;
}

// Null is turned into empty text first, so the std::string is not built from a null argument.
std::string Trimmed(const char* text) { return TrimLeft(text ? text : ""); }

// One row of the similar-records box, read for its entry.
struct SimilarRow {
    // Decides how DrawSimilarRecords shows the entry, as a link or as plain text, and whether the
    // entry can be the lead's own customer.
    bool customer = false;                            // a customer or a contact (else a lead)
    // The customer's record number, also when the entry is a contact; for a lead it stays 0.
    unsigned long customerId = 0;
    // The first value goes into the brackets of the entry's text; the second and third are joined
    // before it as the names.
    std::string first, second, third;
};

// The row of an entry "<table> <record number>"; false for another table or a row that is gone.
bool ReadSimilarRow(CMyDB& db, const std::string& key, SimilarRow& row)
{
    // Keys are written by AddMatches and FirstMatchingCheck as "%s %lu", so "ent_leads 57" splits
    // at the first blank into the table "ent_leads" and the number 57.
    const size_t blank = key.find(' ');
    if (blank == std::string::npos)
        return false;
    const std::string table = key.substr(0, blank);
    const unsigned long id = std::strtoul(key.c_str() + blank + 1, nullptr, 10);
    bool opened = false;
    if (table == "ent_leads") {
        // All three statements return four columns in the same order, because the reading below is
        // shared. A lead has no customer number, so a constant 0 fills the fourth place.
        opened = db.Open("SELECT lea_prod, lea_ent_name, lea_cnt_name, 0 FROM ent_leads WHERE rfi=%lu", id);
    } else if (table == "ent_c_ent") {
        row.customer = true;
        opened = db.Open("SELECT ent_id, ent_name, ent_name2, rfi FROM ent_c_ent WHERE rfi=%lu", id);
    } else if (table == "ent_c_cnt") {
        row.customer = true;
        // The join fetches the contact's customer, and the fourth column is that customer's record
        // number, not the contact's. The link and the own-customer test therefore work alike for
        // customers and contacts.
        opened = db.Open("SELECT ent_id, ent_name, cnt_name, ent_c_ent.rfi FROM ent_c_cnt, ent_c_ent "
                         "WHERE ent_c_cnt.rfi=%lu AND ent_c_ent.rfi=cnt_ent",
                         id);
    }
    // A table name not listed above leaves `opened` false and ends here too, without any statement
    // having been sent.
    if (!opened)
        return false;
    // The row may have gone since the match was recorded. The result is kept in a variable so that
    // the cursor is closed on both outcomes; the caller uses the same connection for its next
    // entry.
    const bool found = db.Fetch();
    if (found) {
        row.first = db.GetColValue(1);
        row.second = db.GetColValue(2);
        row.third = db.GetColValue(3);
        row.customerId = std::strtoul(db.GetColValue(4), nullptr, 10);
    }
    db.Close();
    return found;
}

// "names (first value)": the first words of the second and third values within `width` characters.
void WriteEntryText(const SimilarRow& row, int width)
{
    // The text is shortened before it is escaped: the width then counts the characters of the
    // names, and an HTML entity cannot be cut in half.
    const std::string names = HeadWords((row.second + " " + row.third).c_str(), width);
    cgiout("%s (%s)", HtmlEscaped(names.c_str()).c_str(), HtmlEscaped(Trimmed(row.first.c_str()).c_str()).c_str());
}

// The link to a customer's record page, in a window of its own and a new session.
std::string CustomerWindowLink(unsigned long customer)
{
    // The text ends the quoted address after "#" and opens an onclick attribute, leaving the last
    // quote open. It therefore has to be written unescaped between double quotes, which is why it
    // is passed as the link's address.
    char link[256];
    std::snprintf(link, sizeof link,
                  "#\" onclick=\"javascript: return qvWindow('EDet:rfi=%lu&app=%s&EBrw:stt=%d&EDet:stt=%d&EDet:step=%d"
                  "&newsession=1')",
                  customer, "C", 101, 110, 1);
    return link;
}

}  // namespace

CLeadMatching::CLeadMatching(CEntityLead& lead) : m_Lead(lead) {}

CLeadMatching::~CLeadMatching() = default;

// ---- similar records -----------------------------------------------------------------------------------

unsigned CLeadMatching::AddMatches(CKelmTable& table, const char* tableColumn, const char* value, unsigned long skip)
{
    // The column name cannot be escaped like a value, so a name that fails the test stops the
    // search before any statement is formed, and the result is 0 as for no match.
    if (!IsColumnName(tableColumn)) {
        TrackError(errProgram, "CLeadMatching: column '%s'", tableColumn ? tableColumn : "");
        return 0;
    }
    // The column object supplies the title for the label; a table without the column, or without a
    // database, counts as having no matches.
    CCol* column = table.GetCol(tableColumn);
    CMyDB* db = table.GetDatabase();
    if (!column || !db)
        return 0;
    const std::string escaped = db->EscapeSQLTextData(value);
    // In the format each "%%" leaves one percent sign, so the value "ann" is searched as LIKE
    // '%ann%' and also finds "Joanne" where the collation ignores case or the case agrees.
    if (!db->Open("SELECT rfi FROM %s WHERE %s LIKE '%%%s%%'", table.TableName(), tableColumn, escaped.c_str()))
        return 0;
    // The label tells the user why a record is listed, as column title, " = " and the lead's
    // value; DrawSimilarRecords puts it in the entry's tooltip.
    const std::string label = std::string(Text(column->GetTitle())) + " = " + value;
    unsigned found = 0;
    while (db->Fetch()) {
        const unsigned long id = std::strtoul(db->GetColValue(1), nullptr, 10);
        // The lead under check contains its own values and would match itself. Searches in other
        // tables pass 0 here.
        if (id == skip)
            continue;
        char key[96];
        // Table and number together form the key, because equal record numbers can occur in
        // different tables. ReadSimilarRow depends on the single blank between them.
        std::snprintf(key, sizeof key, "%s %lu", table.TableName(), id);
        m_Matches.Add(std::string(key), label);
        ++found;
    }
    db->Close();
    return found;
}

std::string CLeadMatching::LeadValue(const char* column)
{
    // A bad column name is reported and then behaves like an empty value, which the callers take
    // as nothing to compare.
    if (!IsColumnName(column)) {
        TrackError(errProgram, "CLeadMatching: column '%s'", column ? column : "");
        return "";
    }
    return Trimmed(m_Lead.GetStr(column));
}

unsigned CLeadMatching::CheckLeads(CEntityLead& leads, const char* column)
{
    const std::string value = LeadValue(column);
    // An empty value must not reach the search: LIKE '%%' is true for every non-null value and
    // would list nearly the whole table.
    return value.empty() ? 0 : AddMatches(leads, column, value.c_str(), static_cast<unsigned long>(m_Lead.GetInt("rfi")));
}

unsigned CLeadMatching::CheckCustomers(const char* leadColumn, CKelmTable& table, const char* tableColumn)
{
    const std::string value = LeadValue(leadColumn);
    // The searched table does not hold the lead itself, so there is no record to leave out and 0
    // is passed.
    return value.empty() ? 0 : AddMatches(table, tableColumn, value.c_str(), 0);
}

unsigned CLeadMatching::FirstMatchingCheck(CKelmTable& table, const std::vector<ColumnCheck>& checks,
                                           unsigned long skip)
{
    CMyDB* db = table.GetDatabase();
    if (!db)
        return 0;
    // The checks that can find anything, each a containment test. The row must pass one of them
    // (the where clause) and tells in its flags which ones it passed, so that one pass of the table
    // answers them all; the statement names no column but the record number and the compared ones,
    // which the table's covering index holds, so that pass reads the index, not the wide rows.
    std::vector<std::string> labels;   // one per test, the entry label of its matches
    // Both strings grow by the same test in each round. With two tests A and B, `flags` becomes ",
    // A, B" for the select list and `any` becomes "A OR B" for the where clause.
    std::string flags, any;
    for (const ColumnCheck& check : checks) {
        // Only the faulty check is dropped; the others still run. The lead's column name is tested
        // separately inside LeadValue.
        if (!IsColumnName(check.table)) {
            TrackError(errProgram, "CLeadMatching: column '%s'", check.table ? check.table : "");
            continue;
        }
        CCol* column = table.GetCol(check.table);
        const std::string value = LeadValue(check.lead);
        if (!column || value.empty())
            continue;
        const std::string test =
            std::string(check.table) + " LIKE '%" + db->EscapeSQLTextData(value.c_str()) + "%'";
        flags += ", " + test;
        any += (any.empty() ? "" : " OR ") + test;
        // Added only once its test is in the statement, so that label i belongs to test i even
        // when earlier checks were left out.
        labels.push_back(std::string(Text(column->GetTitle())) + " = " + value);
    }
    if (labels.empty())
        return 0;
    // The finished statement holds the percent signs of the LIKE tests, which would be taken for
    // conversions if it were used as a format string.
    if (!db->OpenString("SELECT rfi" + flags + " FROM " + table.TableName() + " WHERE " + any))
        return 0;
    std::vector<std::pair<unsigned long, std::string>> rows;   // record number, a '1' per test passed
    while (db->Fetch()) {
        const unsigned long id = std::strtoul(db->GetColValue(1), nullptr, 10);
        if (id == skip)
            continue;
        // One character per test: a row that passes the first and third of three tests is kept as
        // "101".
        std::string passed(labels.size(), '0');
        // Column 1 is the record number and columns count from 1, so test 0 is read from column 2.
        for (size_t i = 0; i < labels.size(); ++i)
            if (std::strtol(db->GetColValue(static_cast<int>(i) + 2), nullptr, 10) != 0)
                passed[i] = '1';
        rows.emplace_back(id, std::move(passed));
    }
    db->Close();
    // An index comes in the order of its columns; the entries keep the order of the record numbers,
    // sorted here because an ORDER BY could steer the read back to the table's rows.
    std::sort(rows.begin(), rows.end());
    // The order of the checks is their priority. If rows 4 and 9 pass the first test, they are
    // added under its label and the search ends; a row that passed only the second test is not
    // listed.
    for (size_t i = 0; i < labels.size(); ++i) {
        unsigned found = 0;
        for (const auto& [id, passed] : rows) {
            if (passed[i] != '1')
                continue;
            char key[96];
            std::snprintf(key, sizeof key, "%s %lu", table.TableName(), id);
            m_Matches.Add(std::string(key), labels[i]);
            ++found;
        }
        if (found != 0)
            return found;
    }
    // The where clause lets through only rows that pass some test, so this point means that no row
    // was left after the skipped record.
    return 0;
}

bool CLeadMatching::CheckMatchingRecords()
{
    // One connection serves the three tables in turn, which works because FirstMatchingCheck
    // closes its cursor before it returns.
    CMyDB db;
    CEntityLead leads;
    leads.SetDatabase(db);
    // Each table is read once for all its checks; the first check (in this order) that finds a row
    // ends the search.
    unsigned found = FirstMatchingCheck(leads,
                                        {{"lea_ent_email", "lea_ent_email"},
                                         {"lea_cnt_email", "lea_cnt_email"},
                                         {"lea_cnt_phone", "lea_cnt_phone"},
                                         {"lea_ent_phone", "lea_ent_phone"},
                                         {"lea_ent_name", "lea_ent_name"}},
                                        static_cast<unsigned long>(m_Lead.GetInt("rfi")));
    CEntityFile customers(nullptr, etCustomer);
    customers.SetDatabase(db);
    // Customers are searched only when no lead matched, and contacts only when neither did, so one
    // check's matches come from a single table. Both e-mail addresses of the lead are compared
    // with the one address column.
    if (found == 0)
        found = FirstMatchingCheck(customers,
                                   {{"lea_ent_email", "ent_email"},
                                    {"lea_cnt_email", "ent_email"},
                                    {"lea_cnt_phone", "ent_phone"},
                                    {"lea_ent_name", "ent_name"}},
                                   0);
    CEntityContact contacts(nullptr, etCustomer);
    contacts.SetDatabase(db);
    if (found == 0)
        found = FirstMatchingCheck(contacts,
                                   {{"lea_ent_email", "cnt_email"},
                                    {"lea_cnt_email", "cnt_email"},
                                    {"lea_cnt_phone", "cnt_phone"},
                                    {"lea_ent_name", "cnt_name"}},
                                   0);
    // The count of the check that ended the search, not a total over all checks.
    m_nMatches = found;
    return found != 0;
}

// ---- conversion and forwarding ------------------------------------------------------------------------------

namespace {

// The type of the tasks made for customers from leads: the preferences' one (empty: the list's
// default, chosen by InitDefaults).
std::string LeadTaskType(CEntityLead& lead) { return lead.GetConfig()->GetStr("cfg_lea_acttype"); }

unsigned long UserSalesRep()
{
    // A null usr_hidden is accepted explicitly because in SQL NULL<>'1' is not true. Text without
    // a number, such as an empty answer, parses to 0, which stands for no representative.
    return std::strtoul(SelectString("SELECT usr_srep FROM sys_users WHERE rfi=%lu AND (usr_hidden<>'1' OR "
                                      "usr_hidden IS NULL) AND usr_disabled<>'1'",
                                      CQuorinUser::m_nUserRFI),
                        nullptr, 10);
}

}  // namespace

bool CLeadMatching::NewCustomerFromLead()
{
    CEntityLead& lead = m_Lead;
    CEntityFile customers(nullptr, etCustomer);
    if (!customers.RowAdd())
        return false;
    const std::string company = lead.GetStr("lea_ent_name");
    // A lead without a company is taken for a person: with an empty lea_ent_name and the contact
    // "Ann Lee", the customer is named "Ann Lee".
    customers.Set("ent_name", (company.empty() ? lead.GetStr("lea_cnt_name") : company.c_str()));
    customers.Set("ent_phone", lead.GetStr("lea_ent_phone"));
    customers.Set("ent_email", lead.GetStr("lea_ent_email"));
    customers.Set("ent_taxid", lead.GetStr("lea_ent_taxid"));
    // The lead's own representative comes first; the current user's is looked up only when the
    // lead has none.
    unsigned long rep = static_cast<unsigned long>(lead.GetInt("lea_srep"));
    if (rep == 0)
        rep = UserSalesRep();
    customers.Set("ent_rep", rep);

    const std::string userName = SelectString("SELECT usr_name FROM sys_users WHERE rfi=%ld", lead.GetInt("lea_user"));
    const std::string date = lead.GetDateTime("lea_dt").FormatDate();
    // The notes keep the lead's origin readable in the customer: the product on the first line,
    // then the lead's word with "#57", date, origin and user, then the lead's remarks.
    const std::string notes = std::string(lead.GetStr("lea_prod")) + "\n" + Text("_sLead") + " #" +
                              std::to_string(lead.GetInt("rfi")) + " " + date + " " + lead.GetStr("lea_origin") + " " +
                              userName + "\n" + lead.GetStr("lea_obs") + "\n";
    customers.Set("ent_obs", notes.c_str());
    if (!customers.RowSave())
        return false;
    // Read after the save, because the address, the contact and the task below all refer to the
    // customer by this number.
    const unsigned long customer = customers.GetCurrentRFI();

    CEntityAddr addresses(nullptr, etCustomer);
    if (!addresses.RowAdd())
        return false;
    addresses.Set("adr_type", "B1");
    addresses.Set("adr_ent", customer);
    // Copies the four address lines by building both names from the same digit, "adr_1" from
    // "lea_adr_1" and so on.
    for (const char* part : {"1", "2", "3", "4"})
        addresses.Set((std::string("adr_") + part).c_str(), lead.GetStr((std::string("lea_adr_") + part).c_str()));
    if (!addresses.RowSave())
        return false;

    // One filled contact field is enough to make a contact; with all three empty the customer gets
    // none rather than a blank one.
    if (!lead.GetCol("lea_cnt_name")->Empty() || !lead.GetCol("lea_cnt_phone")->Empty() ||
        !lead.GetCol("lea_cnt_email")->Empty()) {
        CEntityContact contacts(nullptr, etCustomer);
        if (!contacts.RowAdd())
            return false;
        contacts.Set("cnt_ent", customer);
        contacts.Set("cnt_name", lead.GetStr("lea_cnt_name"));
        contacts.Set("cnt_phone", lead.GetStr("lea_cnt_phone"));
        contacts.Set("cnt_email", lead.GetStr("lea_cnt_email"));
        if (!contacts.RowSave())
            return false;
    }

    // A follow-up task; one that cannot be made leaves the conversion standing.
    CActionItemForm task;
    if (task.AddAction()) {
        // The first text that is not empty describes the task: the lead's status, else its
        // product, else the general word for a lead.
        std::string description = lead.GetStr("lea_status");
        if (description.empty())
            description = lead.GetStr("lea_prod");
        if (description.empty())
            description = Text("_sLead");
        task.InitDefaults(etCustomer, customer, LeadTaskType(lead).c_str(), description.c_str(), 0, 0, 0);
        task.Set("act_notes", lead.GetStr("lea_notes"));
        task.SaveAction();
    }

    SetRecentObject(customers.TableName(), customer, false);
    // Set last, after the required saves, so a false return above leaves the lead's state and
    // m_nNewCustomer untouched. CLeadStatsGraph::onRow counts state 4 as converted. The lead is
    // not saved in this method.
    lead.Set("lea_s_stt", "4");
    lead.Set("lea_cust_new", customer);
    m_nNewCustomer = customer;
    return true;
}

bool CLeadMatching::ForwardLeadToCustomer(unsigned long customer)
{
    CEntityLead& lead = m_Lead;
    CMyDB* db = ::GetDatabase();
    // A number no customer has is as bad as none: the task would point nowhere.
    if (customer == 0 || !db || !db->ExistAny("ent_c_ent WHERE rfi=%lu", customer)) {
        TrackError(errProgram, "Bad destination customer");
        return false;
    }
    // CLeadStatsGraph::onRow counts state 6 as converted, together with state 4.
    lead.Set("lea_s_stt", "6");
    lead.Set("lea_cust_to", customer);

    CActionItemForm task;
    // The task is what carries the lead to the customer, so a failure makes the forwarding fail,
    // whereas NewCustomerFromLead goes on without its task.
    if (!task.AddAction())
        return false;
    const std::string company = lead.GetStr("lea_ent_name");
    const std::string description = company.empty() ? std::string(lead.GetStr("lea_cnt_name")) : company;
    task.InitDefaults(etCustomer, customer, LeadTaskType(lead).c_str(), description.c_str(), 0, 0, 0);
    // The notes begin with the lead's number, then give one line per column. An empty column still
    // takes its line, so each value keeps its position.
    std::string notes = std::string(Text("_sLead")) + ": " + std::to_string(lead.GetInt("rfi"));
    for (const char* column : {"lea_dt", "lea_prod", "lea_ent_name", "lea_ent_phone", "lea_ent_email", "lea_cnt_name",
                               "lea_cnt_phone", "lea_cnt_email"})
        notes += std::string("\n") + lead.GetStr(column);
    task.Set("act_notes", notes.c_str());
    if (!task.SaveAction())
        return false;
    SetRecentObject("ent_c_ent", customer, false);
    return true;
}

// ---- the similar-records box -------------------------------------------------------------------------------

void CLeadMatching::DrawSimilarRecords(bool addMode)
{
    if (m_Matches.size() == 0)
        return;
    // The customer made from this lead carries the lead's own values and would otherwise be listed
    // as similar to it.
    const unsigned long ownCustomer = static_cast<unsigned long>(m_Lead.GetInt("lea_cust_new"));
    CMyDB db;
    CHtml html;
    // The box is opened only at the first entry that is really drawn. If every match is gone or
    // belongs to the lead's own customer, nothing is written, not even the heading.
    bool begun = false;
    std::string key, label;
    for (bool more = m_Matches.GetFirst(key, label); more; more = m_Matches.GetNext(key, label)) {
        SimilarRow row;
        if (!ReadSimilarRow(db, key, row))
            continue;
        // The test for 0 keeps an unconverted lead from hiding entries. Contacts of the own
        // customer are left out too, since their customerId is the customer's.
        if (row.customer && ownCustomer != 0 && row.customerId == ownCustomer)
            continue;
        if (!begun) {
            begun = true;
            DivBegin("#matches");
            SpanBegin("t");
            cgiouts(Text("_sSimilar_Records"));
            // While a lead is being added, the heading also carries the checkbox by which the user
            // confirms it despite the similar records.
            if (addMode) {
                cgiout(": %s&nbsp;", Text("_sConfirm"));
                CheckBox("leadcfm", "InpEdCb", false);
            }
            SpanEnd();
            html.TableBegin("#match", 100);
            html.SetAlternatingRowColor(1);
        }
        html.RowBegin();
        html.CellBeginL();
        if (row.customer) {
            // The label contains a value typed into the lead, so the whole title is escaped before
            // it goes into an attribute.
            const std::string title = std::string(Text("_sCustomer")) + ": " + label;
            LinkBegin(nullptr, CustomerWindowLink(row.customerId).c_str(), HtmlEscaped(title.c_str()).c_str());
            WriteEntryText(row, 48);
            LinkEnd();
        } else {
            const std::string title = std::string(Text("_sLead")) + ": " + label;
            cgiout("<span title=\"%s\">", HtmlEscaped(title.c_str()).c_str());
            WriteEntryText(row, 34);
            SpanEnd();
        }
    }
    // Closes only what the first drawn entry opened.
    if (begun) {
        html.TableEnd();
        DivEnd();
    }
}
