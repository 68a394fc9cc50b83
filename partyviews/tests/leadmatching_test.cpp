// Leads against leads and customers on a real database: which records count as similar and in which
// order the checks stop, the conversion of a lead into a customer with its address, contact and task,
// the forwarding to a customer, a failure forced on the contact insert inside the caller's one
// transaction, and the similar-records box (the lead's own new customer left out, values escaped).
#include "leadmatching.h"

#include "lead_fixture.h"

#include "addresses.h"
#include "entactions.h"
#include "entities.h"

#include "mydb.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Columns = std::vector<std::pair<const char*, std::string>>;

// The fixture gives each test a real database holding leads, customers, addresses, contacts and
// actions. Lead() and Customer() insert rows with plain SQL, while SavedCustomer() and
// SavedContact() go through the entity classes. PageLead() then prepares a CEntityLead as a form
// would hold it, a CLeadMatching is built on that lead, and the tests read the outcome from
// Matches(), from the lead object and from the tables. The error list is shared by everything that
// runs, so the tests empty it before a case whose messages they compare.
class LeadMatching : public LeadDatabase {
protected:
    void SetUp() override
    {
        LeadDatabase::SetUp();
        // A fatal assertion inside the base SetUp() only returns from that function, so it has to
        // be asked for here, or the tables below would be created on a half-made database.
        ASSERT_FALSE(HasFatalFailure());
        Create(CEntityTypes());
        Create(CEntityFile(nullptr, etCustomer));
        Create(CEntityAddr(nullptr, etCustomer));
        Create(CEntityContact(nullptr, etCustomer));
        Create(CEntityAction());
        Create(CActionTypes());
        Create(CSysUserFile());
        Create(CSysRelations());
        // CALL is the one action type present, and both the conversion and the forwarding are
        // expected to record an action of this type.
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call')");
        // Lead() assigns its rows to user 7. The representative 5 is what a converted customer
        // gets when the lead has none of its own, and "Ann User" ends the origin line in the
        // customer's notes.
        Sql("INSERT INTO sys_users (rfi, usr_code, usr_name, usr_srep, usr_hidden, usr_disabled) "
            "VALUES (7, 'ann', 'Ann User', 5, '0', '0')");
        // Messages left by the setup would otherwise fail the later checks that Errors() is empty.
        ClearErrors();
    }
    // A lead row inserted as given; its record number.
    unsigned long Lead(const Columns& columns)
    {
        // These defaults are always in the statement, so a caller must not pass one of the five
        // columns again: SQL refuses a column named twice in one INSERT.
        std::string names = "lea_s_stt, lea_prod, lea_dt, lea_origin, lea_user", values = "'0', 'Quote', '2025-03-04', 'Website', 7";
        for (const auto& [column, value] : columns) {
            names += std::string(", ") + column;
            // Values go into the SQL text as they are, so a quote has to arrive doubled, as in
            // "O''Neil".
            values += ", '" + value + "'";
        }
        return InsertId("INSERT INTO ent_leads (" + names + ") VALUES (" + values + ")");
    }
    unsigned long Customer(const std::string& name, const std::string& email, const std::string& phone = "")
    {
        // The code is C1, C2 and so on from the counter, unlike the right-aligned digits that a
        // customer saved through its entity class gets. The values are not escaped here either.
        return InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_email, ent_phone) VALUES ('C" +
                        std::to_string(++m_nCustomers) + "', '" + name + "', '" + email + "', '" + phone + "')");
    }
    unsigned m_nCustomers = 0;
    // A customer as the customers' own form saves one (its code the next number, right-aligned).
    static unsigned long SavedCustomer(const std::string& name, const std::string& email, const std::string& phone)
    {
        CEntityFile customers(nullptr, etCustomer);
        // The checks here are EXPECT and not ASSERT because a fatal assertion can only be used in
        // a function that returns void, and this one returns the record number.
        EXPECT_TRUE(customers.RowAdd()) << Errors();
        customers.Set("ent_name", name.c_str());
        customers.Set("ent_email", email.c_str());
        customers.Set("ent_phone", phone.c_str());
        EXPECT_TRUE(customers.RowSave()) << Errors();
        return customers.GetCurrentRFI();
    }
    // A contact person of a customer as the contacts' form saves one.
    static unsigned long SavedContact(unsigned long customer, const std::string& name, const std::string& email,
                                      const std::string& phone)
    {
        CEntityContact contacts(nullptr, etCustomer);
        EXPECT_TRUE(contacts.RowAdd()) << Errors();
        // cnt_ent holds the record number of the owning customer, so that customer has to be saved
        // first.
        contacts.Set("cnt_ent", customer);
        contacts.Set("cnt_name", name.c_str());
        contacts.Set("cnt_email", email.c_str());
        contacts.Set("cnt_phone", phone.c_str());
        EXPECT_TRUE(contacts.RowSave()) << Errors();
        return contacts.GetCurrentRFI();
    }
    // The check of a new page lead with these values: its entries as "[key]label" in order.
    static std::string Found(const Columns& columns, unsigned* count = nullptr)
    {
        CEntityLead page;
        // Record number 0 takes the new-lead path, so there is no stored row of its own for the
        // check to leave out.
        PageLead(page, 0, columns);
        CLeadMatching matching(page);
        const bool found = matching.CheckMatchingRecords();
        std::string entries;
        for (const OptionEntry* entry : matching.Matches().GetValues())
            entries += "[" + entry->first + "]" + entry->second;
        // The return value and the list must tell the same story: true exactly when there is at
        // least one entry.
        EXPECT_EQ(found, !entries.empty()) << entries;
        if (count)
            *count = matching.MatchesCount();
        return entries;
    }
    // Clears the three tables that the similar-records check reads, contacts before the customers
    // they belong to. Addresses and actions stay.
    void EmptyTables()
    {
        Sql("DELETE FROM ent_leads");
        Sql("DELETE FROM ent_c_cnt");
        Sql("DELETE FROM ent_c_ent");
    }
    // The page's lead: a stored one loaded for modifying, or a new one with the columns set.
    static void PageLead(CEntityLead& lead, unsigned long id, const Columns& columns = {})
    {
        // A stored lead is loaded before it is switched to modifying. The function returns void
        // and fills the caller's object because its ASSERT lines need that.
        if (id != 0) {
            ASSERT_TRUE(lead.RowLoad(id));
            ASSERT_TRUE(lead.RowModifyLoaded());
            lead.SetMode(modeModify);
        } else {
            ASSERT_TRUE(lead.RowAdd());
            lead.SetMode(modeAdd);
        }
        // Set after loading, so these values replace the stored ones on the page's lead only. The
        // row in the table keeps its old values, as when a user has typed into the form but not
        // saved.
        for (const auto& [column, value] : columns)
            lead.Set(column, value.c_str());
    }
    // Gives the keys without their labels, for example "[ent_leads 3]", and an empty string when
    // nothing matched.
    static std::string Keys(CLeadMatching& matching)
    {
        std::string keys;
        for (const OptionEntry* entry : matching.Matches().GetValues())
            keys += "[" + entry->first + "]";
        return keys;
    }
};

TEST_F(LeadMatching, TheChecksStopAtTheFirstThatFindsAndNeverFindTheLeadItself)
{
    const unsigned long other = Lead({{"lea_cnt_email", "ann@acme.example.org"}, {"lea_cnt_name", "Ann"}});
    // This lead is both a stored row and the page's lead in two cases. Its phone also serves as a
    // match that must stay hidden when the e-mail check has already found the other lead.
    const unsigned long self = Lead({{"lea_cnt_email", "zed@acme.example"}, {"lea_ent_phone", "210 555"}});
    const unsigned long customer = Customer("Acme", "ann@acme.example", "219 999");
    const unsigned long contact =
        InsertId("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_email) VALUES (" + std::to_string(customer) +
                 ", 'Bob', 'bob@beta.example')");
    const std::string lead = "[ent_leads " + std::to_string(other) + "]";
    struct Case {
        const char* what;
        unsigned long stored;   // 0: a new lead
        Columns columns;
        // An empty string stands for no match: the check then returns false and the count is 0.
        std::string keys;
    };
    // In the last case the page's lead is self with the company name Acme. Its stored e-mail and
    // phone are found only in its own row, which does not count, so the search goes on to the
    // customers and finds Acme there. The Bob case shows that a contact name alone is not compared
    // with anything, although a contact of that name exists.
    const Case cases[] = {
        {"a lead match hides the customer with the same e-mail", 0, {{"lea_cnt_email", "ann@acme.example"}}, lead},
        {"the lead itself", self, {}, ""},
        {"a customer's phone", 0, {{"lea_cnt_phone", "219 999"}}, "[ent_c_ent " + std::to_string(customer) + "]"},
        {"a contact's e-mail", 0, {{"lea_ent_email", "bob@beta.example"}}, "[ent_c_cnt " + std::to_string(contact) + "]"},
        {"only a contact name, also a contact's", 0, {{"lea_cnt_name", "Bob"}}, ""},
        {"a quote in the value", 0, {{"lea_ent_name", "O'Brien"}}, ""},
        {"an earlier column's match hides a later one's in the same table", 0,
         {{"lea_cnt_email", "ann@acme.example"}, {"lea_ent_phone", "210 555"}}, lead},
        {"the lead itself on every column leaves the search to the customers", self, {{"lea_ent_name", "Acme"}},
         "[ent_c_ent " + std::to_string(customer) + "]"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        CEntityLead page;
        PageLead(page, c.stored, c.columns);
        CLeadMatching matching(page);
        EXPECT_EQ(matching.CheckMatchingRecords(), !c.keys.empty()) << c.what;
        EXPECT_EQ(Keys(matching), c.keys) << c.what;
        EXPECT_EQ(matching.MatchesCount(), c.keys.empty() ? 0u : 1u) << c.what;
        // Matters most for O'Brien: an unescaped quote would break the statement and leave a
        // message, while the empty result alone would look right.
        EXPECT_EQ(Errors(), "") << c.what;
    }

    // The label names the column that matched and the lead's value.
    CEntityLead page;
    PageLead(page, 0, {{"lea_cnt_phone", "219 999"}});
    CLeadMatching matching(page);
    matching.CheckMatchingRecords();
    std::string key, label;
    // The label is built from the page's lead, so it shows the value searched for and not the
    // possibly longer stored one.
    ASSERT_TRUE(matching.Matches().GetFirst(key, label));
    EXPECT_EQ(label, std::string(qvString2(nullptr, "_sPhone")) + " = 219 999");
}

// Each of the thirteen checks finds the lead's value inside a longer stored value (containment, not
// equality), names the row and labels it with the column's title and the value; customers and their
// contacts are saved as their own forms save them.
TEST_F(LeadMatching, EachCheckFindsTheValueInsideALongerStoredOne)
{
    struct Case {
        const char* lead;     // the page lead's column and value
        const char* value;
        char table;           // where the row is stored: l(ead), c(ustomer), n (contact)
        const char* column;   // its column and value
        const char* stored;
        const char* title;    // the title of that column
    };
    // Five checks read the leads, four the customers and four the contacts. The same lead value
    // can carry another title depending on the table: a company name is labelled _sCompany_Name
    // against leads but _sName against customers and contacts.
    const Case cases[] = {
        {"lea_ent_email", "ann@acme.pt", 'l', "lea_ent_email", "old.ann@acme.pt.bak", "_sEmail"},
        {"lea_cnt_email", "bob@beta.pt", 'l', "lea_cnt_email", "mr.bob@beta.pt", "_sEmail"},
        {"lea_cnt_phone", "555123", 'l', "lea_cnt_phone", "+351555123", "_sPhone"},
        {"lea_ent_phone", "219000", 'l', "lea_ent_phone", "00219000-1", "_sPhone"},
        {"lea_ent_name", "Acme", 'l', "lea_ent_name", "The Acme Group", "_sCompany_Name"},
        {"lea_ent_email", "info@gamma.pt", 'c', "ent_email", "info@gamma.pt; sales@gamma.pt", "_sEmail"},
        {"lea_cnt_email", "eve@delta.pt", 'c', "ent_email", "ceo.eve@delta.pt", "_sEmail"},
        {"lea_cnt_phone", "777888", 'c', "ent_phone", "351777888", "_sPhone"},
        {"lea_ent_name", "Omega", 'c', "ent_name", "Omega Lda", "_sName"},
        {"lea_ent_email", "joe@zeta.pt", 'n', "cnt_email", "joe@zeta.pt.old", "_sEmail"},
        {"lea_cnt_email", "kim@eta.pt", 'n', "cnt_email", "x.kim@eta.pt", "_sEmail"},
        {"lea_cnt_phone", "444555", 'n', "cnt_phone", "914445551", "_sPhone"},
        {"lea_ent_name", "Theta", 'n', "cnt_name", "Ana Theta Silva", "_sName"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        // Emptied for each case, since a row left from an earlier table would stop the search
        // before the check being tested.
        EmptyTables();
        const std::string stored = c.stored;
        std::string key;
        if (c.table == 'l') {
            key = "ent_leads " + std::to_string(Lead({{c.column, stored}, {"lea_cnt_name", "Someone"}}));
        } else if (c.table == 'c') {
            const std::string column = c.column;
            // Only the tested column gets the stored value. The others are empty or "Someone", so
            // no other check can produce the match.
            key = "ent_c_ent " + std::to_string(SavedCustomer(column == "ent_name" ? stored : "Someone",
                                                             column == "ent_email" ? stored : "",
                                                             column == "ent_phone" ? stored : ""));
        } else {
            const std::string column = c.column;
            // A contact needs an owner, and customers are checked before contacts. The owner
            // therefore has a name that no case looks for and neither e-mail nor phone, or it
            // would end the search first.
            const unsigned long owner = SavedCustomer("Owner", "", "");
            key = "ent_c_cnt " + std::to_string(SavedContact(owner, column == "cnt_name" ? stored : "Someone",
                                                            column == "cnt_email" ? stored : "",
                                                            column == "cnt_phone" ? stored : ""));
        }
        unsigned count = 0;
        EXPECT_EQ(Found({{c.lead, c.value}}, &count), "[" + key + "]" + T(c.title) + " = " + c.value)
            << c.lead << " in " << c.column;
        EXPECT_EQ(count, 1u) << c.lead << " in " << c.column;
        EXPECT_EQ(Errors(), "") << c.lead << " in " << c.column;
    }
    // The customer's code is the one its form gives: digits, right-aligned.
    EXPECT_EQ(One("SELECT COUNT(*), SUM(TRIM(ent_id) REGEXP '^[0-9]+$' AND ent_id LIKE ' %') FROM ent_c_ent"), "1|1");
}

// The first check (in the fixed order) that has a row other than the page lead takes all its rows, in
// the order of their record numbers; a row that passes later checks too is one entry; later checks and
// later tables add nothing. Values are escaped; empty or blank values find nothing.
TEST_F(LeadMatching, TheFirstCheckWithARowTakesItsRowsInRecordOrderAndValuesAreEscaped)
{
    // Record order differs from the order of the e-mails (an index of them reads zz after aa).
    const std::string zz = std::to_string(Lead({{"lea_ent_email", "zz.v@x.pt"}, {"lea_ent_name", "Zed"}}));
    // Passes two checks for the first case, the e-mail and the name "Foo", yet must be listed
    // once, under the e-mail. Foo Bar, which passes only the name check, must then not be listed
    // at all.
    const std::string aa = std::to_string(Lead({{"lea_ent_email", "aa.v@x.pt"}, {"lea_ent_name", "Foo Lda"}}));
    const std::string foo = std::to_string(Lead({{"lea_ent_name", "Foo Bar"}}));
    // The doubled quote is SQL syntax, so the stored name is "Deal 50% O'Neil Lda".
    const std::string odd = std::to_string(Lead({{"lea_ent_name", "Deal 50% O''Neil Lda"}}));
    const unsigned long customer = SavedCustomer("Foo Customer", "v@x.pt", "210001");
    SavedContact(customer, "Foo Contact", "w@x.pt", "");
    const std::string email = T("_sEmail") + " = ", company = T("_sCompany_Name") + " = ";
    const std::string name = T("_sName") + " = ";
    const struct {
        const char* what;
        Columns columns;
        std::string entries;
        unsigned count;
    } cases[] = {
        {"an e-mail found in two leads, which also pass the name check", {{"lea_ent_email", "v@x.pt"}, {"lea_ent_name", "Foo"}},
         "[ent_leads " + zz + "]" + email + "v@x.pt[ent_leads " + aa + "]" + email + "v@x.pt", 2},
        {"no lead's e-mail: the name check's rows", {{"lea_ent_email", "none@x.pt"}, {"lea_ent_name", "Foo"}},
         "[ent_leads " + aa + "]" + company + "Foo[ent_leads " + foo + "]" + company + "Foo", 2},
        {"no lead: the customer, not its contact", {{"lea_cnt_email", "x.pt"}, {"lea_ent_name", "Foo Customer"}},
         "[ent_c_ent " + std::to_string(customer) + "]" + email + "x.pt", 1},
        {"no lead: the customer's name before its contact's", {{"lea_ent_name", "Foo C"}},
         "[ent_c_ent " + std::to_string(customer) + "]" + name + "Foo C", 1},
        {"a quote and a percent sign found as stored", {{"lea_ent_name", "50% O'Neil"}},
         "[ent_leads " + odd + "]" + company + "50% O'Neil", 1},
        {"a value that would end the string", {{"lea_ent_name", "x' OR '1'='1"}}, "", 0},
        {"empty values", {{"lea_ent_email", ""}, {"lea_ent_name", ""}}, "", 0},
        {"blanks only", {{"lea_ent_name", "   "}, {"lea_cnt_phone", " "}}, "", 0},
    };
    for (const auto& c : cases) {
        ClearErrors();
        // No case expects 9, so a 0 for the empty cases has to come from MatchesCount().
        unsigned count = 9;
        EXPECT_EQ(Found(c.columns, &count), c.entries) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(Errors(), "") << c.what;
    }
}

TEST_F(LeadMatching, AConversionMakesTheCustomerWithAddressAndContactOnlyWhenThereIsContactData)
{
    struct Case {
        const char* what;
        Columns columns;
        std::string customer;   // ent_name|ent_email|ent_rep
        std::string contacts;   // cnt_name|cnt_email of the customer
    };
    // Without contact data no contact is made, and the representative is the 5 of user 7. In the
    // second case there is no company name, so the customer is called Ann after the contact. Its
    // own e-mail stays empty because the address belongs to the contact row, and the lead's
    // representative 9 goes before the user's 5.
    const Case cases[] = {
        {"company data only, no representative: the user's",
         {{"lea_ent_name", "Acme"}, {"lea_ent_email", "info@acme.example"}, {"lea_adr_2", "Porto"}},
         "Acme|info@acme.example|5",
         ""},
        {"contact data, the lead's representative",
         {{"lea_cnt_name", "Ann"}, {"lea_cnt_email", "ann@beta.example"}, {"lea_srep", "9"}},
         "Ann||9",
         "Ann|ann@beta.example"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        // The Acme case has to stay first: its lead is the first row of a fresh table, and the
        // "#1" expected in the customer's notes below depends on that.
        const unsigned long id = Lead(c.columns);
        CEntityLead lead;
        PageLead(lead, id);
        CLeadMatching matching(lead);
        ASSERT_TRUE(matching.NewCustomerFromLead()) << c.what << "\n" << Errors();
        const std::string customer = std::to_string(matching.NewCustomer());
        EXPECT_EQ(One("SELECT ent_name, ent_email, ent_rep FROM ent_c_ent WHERE rfi=" + customer), c.customer) << c.what;
        EXPECT_EQ(Rows("SELECT cnt_name, cnt_email FROM ent_c_cnt WHERE cnt_ent=" + customer), c.contacts) << c.what;
        // Rows() returns every matching row, so this also proves that there is exactly one
        // address, and the next line exactly one action, for each new customer.
        EXPECT_EQ(Rows("SELECT adr_type FROM ent_c_adr WHERE adr_ent=" + customer), "B1") << c.what;
        EXPECT_EQ(Rows("SELECT act_type, act_user FROM ent_c_act WHERE act_ent=" + customer), "CALL|7") << c.what;
        // The conversion writes the new state and the customer's number into the lead object it
        // was given. The caller still has to save that lead.
        EXPECT_STREQ(lead.GetStr("lea_s_stt"), "4");
        EXPECT_EQ(std::to_string(lead.GetInt("lea_cust_new")), customer);
    }
    // The opportunity, then where the lead came from (its details, empty here, would follow).
    EXPECT_EQ(One("SELECT ent_obs FROM ent_c_ent WHERE ent_name='Acme'"), "Quote\n" + T("_sLead") + " #1 2025-03-04 Website Ann User");
    // The lead's address columns are carried over to the new address row, here lea_adr_2 to adr_2.
    EXPECT_EQ(One("SELECT adr_2 FROM ent_c_adr a JOIN ent_c_ent e ON e.rfi=a.adr_ent WHERE ent_name='Acme'"), "Porto");
}

TEST_F(LeadMatching, AFailedContactInsertLeavesNoCustomerAndTheLeadAsItWas)
{
    // Makes every insert of a contact fail at the database. It is created before BeginWork()
    // because such a statement commits an open transaction, and the same holds for dropping it
    // further down.
    Sql("CREATE TRIGGER refuse_contact BEFORE INSERT ON ent_c_cnt FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'");
    // Contact data is needed here: a lead with company data alone makes no contact and would never
    // reach the trigger.
    const unsigned long id = Lead({{"lea_cnt_name", "Ann"}, {"lea_cnt_email", "ann@beta.example"}});
    CMyDB* db = GetDatabase();
    ASSERT_TRUE(db->BeginWork());
    {
        CEntityLead lead;
        PageLead(lead, id);
        CLeadMatching matching(lead);
        EXPECT_FALSE(matching.NewCustomerFromLead());
    }
    // By the time the contact is refused, other rows of the conversion may already be written. The
    // false return tells the caller to roll back, and it is this rollback that the three counts
    // below rely on.
    ASSERT_TRUE(db->RollbackWork());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_adr"), "0");
    EXPECT_EQ(Rows("SELECT lea_s_stt, IFNULL(lea_cust_new, 0) FROM ent_leads"), "0|0");

    // Without the trigger the same transaction keeps the customer and the converted lead.
    Sql("DROP TRIGGER refuse_contact");
    ClearErrors();
    ASSERT_TRUE(db->BeginWork());
    {
        CEntityLead lead;
        PageLead(lead, id);
        CLeadMatching matching(lead);
        ASSERT_TRUE(matching.NewCustomerFromLead()) << Errors();
        // Stores the state and customer number that the conversion set on the lead, inside the
        // same transaction as the customer, so neither can be kept without the other.
        ASSERT_TRUE(lead.RowSave()) << Errors();
    }
    ASSERT_TRUE(db->CommitWork());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_cnt"), "1");
    // The subquery has no condition and works only because exactly one customer exists; with two
    // rows the statement would fail.
    EXPECT_EQ(One("SELECT lea_s_stt, lea_cust_new=(SELECT rfi FROM ent_c_ent) FROM ent_leads"), "4|1");
}

TEST_F(LeadMatching, AForwardingNeedsACustomerThatExists)
{
    const unsigned long customer = Customer("Partner", "p@partner.example");
    const unsigned long id = Lead({{"lea_ent_name", "Acme"}, {"lea_cnt_phone", "210 555"}});
    // 0 is what a form sends when no customer is chosen, and the other number has no row. Both
    // must give the same message and leave the state at 0.
    for (const unsigned long bad : {0UL, 99999999UL}) {
        ClearErrors();
        CEntityLead lead;
        PageLead(lead, id);
        CLeadMatching matching(lead);
        EXPECT_FALSE(matching.ForwardLeadToCustomer(bad)) << bad;
        EXPECT_NE(Errors().find("Bad destination customer"), std::string::npos) << Errors();
        EXPECT_STREQ(lead.GetStr("lea_s_stt"), "0");
    }
    ClearErrors();
    CEntityLead lead;
    PageLead(lead, id);
    CLeadMatching matching(lead);
    ASSERT_TRUE(matching.ForwardLeadToCustomer(customer)) << Errors();
    EXPECT_STREQ(lead.GetStr("lea_s_stt"), "6");
    EXPECT_EQ(static_cast<unsigned long>(lead.GetInt("lea_cust_to")), customer);
    // The action's notes open with the lead's title and record number.
    const std::string notes = std::string(qvString2(nullptr, "_sLead")) + ": " + std::to_string(id) + "\n";
    // The pattern follows the lead's values line by line: the product Quote, the company Acme,
    // three lines for values that are empty here, then the phone. An empty value thus keeps its
    // line. The company name also becomes the action's description.
    EXPECT_EQ(One("SELECT act_descr, act_type, LEFT(act_notes, " + std::to_string(notes.size()) + "), act_notes LIKE "
                  "'%\nQuote\nAcme\n\n\n\n210 555%' FROM ent_c_act WHERE act_ent=" + std::to_string(customer)),
              "Acme|CALL|" + notes + "|1");
}

TEST_F(LeadMatching, TheBoxLeavesOutTheLeadsOwnCustomerAndEscapesWhatItShows)
{
    const std::string company = "<img src=x onerror=alert(1)>";
    const unsigned long other = Lead({{"lea_ent_name", company}, {"lea_ent_email", "x@evil.example"}});
    const unsigned long own = Customer("Own", "x@evil.example");
    const unsigned long stranger = Customer(company, "x@evil.example.net");
    const unsigned long id = Lead({{"lea_ent_email", "x@evil.example"}, {"lea_cust_new", std::to_string(own)}});
    CEntityLead lead;
    PageLead(lead, id);
    CLeadMatching matching(lead);
    CEntityFile customers(nullptr, etCustomer);
    // Both customers count as matches, including the one made from this lead. That one is left out
    // only when the box is drawn. Calling the checks directly fills the list from two tables,
    // where CheckMatchingRecords() would stop at the first that finds something.
    ASSERT_EQ(matching.CheckCustomers("lea_ent_email", customers, "ent_email"), 2u);
    CEntityLead leads;
    // Two stored leads have this e-mail, but the page's own lead is not counted, which leaves one.
    ASSERT_EQ(matching.CheckLeads(leads, "lea_ent_email"), 1u);

    const std::string box = Captured([&] { matching.DrawSimilarRecords(true); });
    EXPECT_NE(box.find("name=\"leadcfm\""), std::string::npos) << box;
    EXPECT_EQ(box.find("<img"), std::string::npos) << box;
    EXPECT_NE(box.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << box;
    // The "&" after the number keeps a record number such as 1 from being found inside 12.
    EXPECT_EQ(box.find("EDet:rfi=" + std::to_string(own) + "&"), std::string::npos) << box;
    EXPECT_NE(box.find("EDet:rfi=" + std::to_string(stranger) + "&"), std::string::npos) << box;
    EXPECT_NE(box.find("title=\"" + std::string(qvString2(nullptr, "_sLead"))), std::string::npos) << box;
    (void)other;

    // Without matches, nothing at all.
    CEntityLead fresh;
    // No check has been run on this lead, so its list is empty, and the box must stay away even
    // though the same argument as above is passed.
    CLeadMatching none(fresh);
    EXPECT_EQ(Captured([&] { none.DrawSimilarRecords(true); }), "");
}

}  // namespace
