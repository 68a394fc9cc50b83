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

class LeadMatching : public LeadDatabase {
protected:
    void SetUp() override
    {
        LeadDatabase::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Create(CEntityTypes());
        Create(CEntityFile(nullptr, etCustomer));
        Create(CEntityAddr(nullptr, etCustomer));
        Create(CEntityContact(nullptr, etCustomer));
        Create(CEntityAction());
        Create(CActionTypes());
        Create(CSysUserFile());
        Create(CSysRelations());
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call')");
        Sql("INSERT INTO sys_users (rfi, usr_code, usr_name, usr_srep, usr_hidden, usr_disabled) "
            "VALUES (7, 'ann', 'Ann User', 5, '0', '0')");
        ClearErrors();
    }
    // A lead row inserted as given; its record number.
    unsigned long Lead(const Columns& columns)
    {
        std::string names = "lea_s_stt, lea_prod, lea_dt, lea_origin, lea_user", values = "'0', 'Quote', '2025-03-04', 'Website', 7";
        for (const auto& [column, value] : columns) {
            names += std::string(", ") + column;
            values += ", '" + value + "'";
        }
        return InsertId("INSERT INTO ent_leads (" + names + ") VALUES (" + values + ")");
    }
    unsigned long Customer(const std::string& name, const std::string& email, const std::string& phone = "")
    {
        return InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_email, ent_phone) VALUES ('C" +
                        std::to_string(++m_nCustomers) + "', '" + name + "', '" + email + "', '" + phone + "')");
    }
    unsigned m_nCustomers = 0;
    // The page's lead: a stored one loaded for modifying, or a new one with the columns set.
    static void PageLead(CEntityLead& lead, unsigned long id, const Columns& columns = {})
    {
        if (id != 0) {
            ASSERT_TRUE(lead.RowLoad(id));
            ASSERT_TRUE(lead.RowModifyLoaded());
            lead.SetMode(modeModify);
        } else {
            ASSERT_TRUE(lead.RowAdd());
            lead.SetMode(modeAdd);
        }
        for (const auto& [column, value] : columns)
            lead.Set(column, value.c_str());
    }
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
        std::string keys;
    };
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
        EXPECT_EQ(Errors(), "") << c.what;
    }

    // The label names the column that matched and the lead's value.
    CEntityLead page;
    PageLead(page, 0, {{"lea_cnt_phone", "219 999"}});
    CLeadMatching matching(page);
    matching.CheckMatchingRecords();
    std::string key, label;
    ASSERT_TRUE(matching.Matches().GetFirst(key, label));
    EXPECT_EQ(label, std::string(qvString2(nullptr, "_sPhone")) + " = 219 999");
}

TEST_F(LeadMatching, AConversionMakesTheCustomerWithAddressAndContactOnlyWhenThereIsContactData)
{
    struct Case {
        const char* what;
        Columns columns;
        std::string customer;   // ent_name|ent_email|ent_rep
        std::string contacts;   // cnt_name|cnt_email of the customer
    };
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
        const unsigned long id = Lead(c.columns);
        CEntityLead lead;
        PageLead(lead, id);
        CLeadMatching matching(lead);
        ASSERT_TRUE(matching.NewCustomerFromLead()) << c.what << "\n" << Errors();
        const std::string customer = std::to_string(matching.NewCustomer());
        EXPECT_EQ(One("SELECT ent_name, ent_email, ent_rep FROM ent_c_ent WHERE rfi=" + customer), c.customer) << c.what;
        EXPECT_EQ(Rows("SELECT cnt_name, cnt_email FROM ent_c_cnt WHERE cnt_ent=" + customer), c.contacts) << c.what;
        EXPECT_EQ(Rows("SELECT adr_type FROM ent_c_adr WHERE adr_ent=" + customer), "B1") << c.what;
        EXPECT_EQ(Rows("SELECT act_type, act_user FROM ent_c_act WHERE act_ent=" + customer), "CALL|7") << c.what;
        EXPECT_STREQ(lead.GetStr("lea_s_stt"), "4");
        EXPECT_EQ(std::to_string(lead.GetInt("lea_cust_new")), customer);
    }
    // The opportunity, then where the lead came from (its details, empty here, would follow).
    EXPECT_EQ(One("SELECT ent_obs FROM ent_c_ent WHERE ent_name='Acme'"), "Quote\n" + T("_sLead") + " #1 2025-03-04 Website Ann User");
    EXPECT_EQ(One("SELECT adr_2 FROM ent_c_adr a JOIN ent_c_ent e ON e.rfi=a.adr_ent WHERE ent_name='Acme'"), "Porto");
}

TEST_F(LeadMatching, AFailedContactInsertLeavesNoCustomerAndTheLeadAsItWas)
{
    Sql("CREATE TRIGGER refuse_contact BEFORE INSERT ON ent_c_cnt FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'");
    const unsigned long id = Lead({{"lea_cnt_name", "Ann"}, {"lea_cnt_email", "ann@beta.example"}});
    CMyDB* db = GetDatabase();
    ASSERT_TRUE(db->BeginWork());
    {
        CEntityLead lead;
        PageLead(lead, id);
        CLeadMatching matching(lead);
        EXPECT_FALSE(matching.NewCustomerFromLead());
    }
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
        ASSERT_TRUE(lead.RowSave()) << Errors();
    }
    ASSERT_TRUE(db->CommitWork());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_cnt"), "1");
    EXPECT_EQ(One("SELECT lea_s_stt, lea_cust_new=(SELECT rfi FROM ent_c_ent) FROM ent_leads"), "4|1");
}

TEST_F(LeadMatching, AForwardingNeedsACustomerThatExists)
{
    const unsigned long customer = Customer("Partner", "p@partner.example");
    const unsigned long id = Lead({{"lea_ent_name", "Acme"}, {"lea_cnt_phone", "210 555"}});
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
    const std::string notes = std::string(qvString2(nullptr, "_sLead")) + ": " + std::to_string(id) + "\n";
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
    ASSERT_EQ(matching.CheckCustomers("lea_ent_email", customers, "ent_email"), 2u);
    CEntityLead leads;
    ASSERT_EQ(matching.CheckLeads(leads, "lea_ent_email"), 1u);

    const std::string box = Captured([&] { matching.DrawSimilarRecords(true); });
    EXPECT_NE(box.find("name=\"leadcfm\""), std::string::npos) << box;
    EXPECT_EQ(box.find("<img"), std::string::npos) << box;
    EXPECT_NE(box.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << box;
    EXPECT_EQ(box.find("EDet:rfi=" + std::to_string(own) + "&"), std::string::npos) << box;
    EXPECT_NE(box.find("EDet:rfi=" + std::to_string(stranger) + "&"), std::string::npos) << box;
    EXPECT_NE(box.find("title=\"" + std::string(qvString2(nullptr, "_sLead"))), std::string::npos) << box;
    (void)other;

    // Without matches, nothing at all.
    CEntityLead fresh;
    CLeadMatching none(fresh);
    EXPECT_EQ(Captured([&] { none.DrawSimilarRecords(true); }), "");
}

}  // namespace
