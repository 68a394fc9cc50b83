// The entity record screen as a signed-in user reaches it through the host program: add with
// addresses, contacts, attributes and a starting balance in one transaction, the tabs, modify and
// delete with their rights and rules, the duplicate code, the tax-number rules, the starting balance
// document, the contacts and addresses sub-forms (and their refusal of another entity's rows), the
// hosted documents and the printed record.
#include "parties_host_fixture.h"

#include <string>
#include <vector>

namespace {

// Drives a signed-in browser session through the record screen and checks each outcome twice, in
// the answered page and in the tables read back with SQL. Adding and modifying fetch the real form
// first and submit it with a few fields replaced, so hidden fields travel as a browser would send
// them. The session remembers the module and the record last opened: many requests here name
// neither, so a module or record has to be opened before the step that relies on it. The account
// fixture further down builds on this one and adds stored documents and the statement they
// produce.
class EntityRecord : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so without this check
        // the setup would go on with a broken host or session.
        ASSERT_FALSE(HasFatalFailure());
        // Row 1 holds the rights this user runs with: the rights test clears flags in the same row
        // and the same session is then refused.
        Sql("UPDATE sys_priv SET p_c_d='1', p_v_e='1', p_v_d='1' WHERE rfi=1");
    }
    // The add form of the module `area`, then its submission with `fields` and "_aSave".
    BrowserAnswer Add(const FormFields& fields, const std::string& area = "C")
    {
        // Selects the module first, because the "aNew" post that follows does not say which kind
        // of entity to add.
        m_user.Get("home=1&area=" + area);
        const BrowserAnswer form = m_user.Post({{"aNew", "1"}});
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(Has(form, "name=\"ent_name\"")) << form.body;
        FormFields changed = fields;
        changed.push_back({"aSave", "1"});
        return m_user.Submit(form, changed);
    }
    // `extra` is appended to the query as it stands, so it has to begin with "&". With
    // "&EDet:step=7" the request carries step=1 and after it step=7.
    BrowserAnswer View(const std::string& id, const std::string& extra = "")
    {
        return m_user.Get("EDet:stt=110&EDet:step=1&EDet:rfi=" + id + extra);
    }
    // The modify form of the record, then its submission with `fields` and "_aSave".
    BrowserAnswer Modify(const std::string& id, const FormFields& fields)
    {
        // Makes the record the session's current one; the request for the form names the state and
        // the step but no record number.
        View(id);
        const BrowserAnswer form = m_user.Get("EDet:stt=202&EDet:step=0");
        FormFields changed = fields;
        changed.push_back({"aSave", "1"});
        return m_user.Submit(form, changed);
    }
    // The kind letter picks the table: 'c' reads ent_c_ent, 's' reads ent_s_ent. Callers compare
    // the answer with "" to find out whether the entity was stored at all.
    std::string Id(const std::string& code, char kind = 'c')
    {
        // The std::string around the first literal is needed: a plain literal plus a char would
        // move the pointer and not append the letter.
        return Rows(std::string("SELECT rfi FROM ent_") + kind + "_ent WHERE ent_id='" + code + "'");
    }
    // A fixed day in the past, because a starting balance with a future date is refused.
    static std::string Earlier() { return "2020-01-01"; }
};

TEST_F(EntityRecord, ACustomerIsAddedWithAllItHoldsThenModifiedAndDeleted)
{
    // The definition of an attribute carries boo_ent 0. Ticking it for an entity adds a further
    // row that has the entity in boo_ent and this definition's number in boo_rfi.
    Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_itm, boo_name) VALUES ('P', 'c', 0, 0, 'Vip')");
    // The number is generated by the database and has to be read back, as the name of the tick box
    // is built from it ("boo" plus the number).
    const std::string vip = Rows("SELECT rfi FROM sys_attrs WHERE boo_name='Vip'");
    // The suffix is the number of the sub-form, and fields without one belong to the main address.
    // Three addresses are filled in, the last with nothing but a country, and two contacts.
    const BrowserAnswer added = Add({{"ent_id", "N1"}, {"ent_name", "  Nova"}, {"adr_1", "Main St"},
                                     {"adr_1_1", "Dock 1"}, {"adr_4_2", "PT"}, {"cnt_name_1", "Ann"},
                                     {"cnt_name_2", "Bob"}, {"cnt_email_2", "bob@nova.test"},
                                     {"ent_bal_ini", "-100"}, {"ent_bal_dt", Earlier()}, {"boo" + vip, "1"}});
    const std::string id = Id("N1");
    ASSERT_NE(id, "") << added.body;
    EXPECT_TRUE(Has(added, "class=\"BrwHmL\"")) << "the module's home page follows";
    // The name was typed with two leading blanks, which are not stored.
    EXPECT_EQ(Rows("SELECT ent_name FROM ent_c_ent WHERE rfi=" + id), "Nova");
    // The main address becomes B1, sub-form 1 becomes S1 and sub-form 2 becomes S2. CONCAT gives
    // NULL when a part is NULL and GROUP_CONCAT skips NULL, so an address stored with a NULL
    // column would drop out of the list and fail the comparison.
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(adr_type, ':', adr_1, adr_4) ORDER BY adr_type) FROM ent_c_adr "
                   "WHERE adr_ent=" + id),
              "B1:Main St,S1:Dock 1,S2:PT");
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(cnt_name ORDER BY cnt_name) FROM ent_c_cnt WHERE cnt_ent=" + id), "Ann,Bob");
    // The sign of the balance is not kept in the total: -100 is stored as 100 with '1' as the
    // second character of the status. The document is not temporary and has an empty series.
    EXPECT_EQ(Rows("SELECT CONCAT(dhd_s_stt, '|', dhd_mod, '|', ROUND(dhd_tot), '|', dhd_s_tmp, '|', dhd_ser) FROM doc_c_dhd "
                   "WHERE dhd_ent=" + id),
              "011009|B|100|0|");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_attrs WHERE boo_rfi=" + vip + " AND boo_ent=" + id), "1");

    // The tabs of a customer, in their order.
    const BrowserAnswer view = View(id);
    std::string order;
    // "EDet:step=" is ten characters long, so at + 10 is the digit behind it. A digit is added at
    // its first appearance only, and 0, the step of the modify request, is passed over; what
    // remains is the order in which the tabs first occur in the page.
    for (size_t at = view.body.find("EDet:step="); at != std::string::npos; at = view.body.find("EDet:step=", at + 1))
        if (order.find(view.body[at + 10]) == std::string::npos && view.body[at + 10] != '0')
            order += view.body[at + 10];
    EXPECT_EQ(order, "132469") << view.body;
    // Viewing shows the name as text; an input of that name would mean the record had been opened
    // for editing.
    EXPECT_FALSE(Has(view, "name=\"ent_name\""));

    // Clearing a contact's name is how the form deletes him: the first contact form holds Ann, and
    // Bob in the second is untouched.
    Modify(id, {{"ent_name", "Nova Two"}, {"cnt_name_1", ""}});
    EXPECT_EQ(Rows("SELECT ent_name FROM ent_c_ent WHERE rfi=" + id), "Nova Two");
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(cnt_name) FROM ent_c_cnt WHERE cnt_ent=" + id), "Bob") << "cleared: deleted";

    // The delete post names no record and acts on the one opened here.
    View(id);
    m_user.Post({{"aDelete", "1"}});
    // What hangs on the customer has to go with him, the starting balance document included, or
    // rows would stay behind that point to no entity.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent WHERE rfi=" + id), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_adr WHERE adr_ent=" + id), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_cnt WHERE cnt_ent=" + id), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_ent=" + id), "0");
}

TEST_F(EntityRecord, ADuplicateCodeComesBackAdvancedAndTheSecondSaveStoresIt)
{
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('D7', 'Taken')");
    const BrowserAnswer again = Add({{"ent_id", "D7"}, {"ent_name", "Second"}});
    EXPECT_TRUE(Has(again, "Duplicated ID")) << again.body;
    // Hidden gives "" when the form has no hidden field of that name, so the proposed code can
    // still be overtyped.
    EXPECT_EQ(again.Hidden("ent_id"), "") << "the code stays an input";
    // The number at the end of the refused code is raised by one: D7 is taken, D8 is offered.
    EXPECT_TRUE(Has(again, "value=\"D8\"")) << again.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent WHERE ent_name='Second'"), "0");
    // Submits the returned page without touching the code, so the D8 stored next is the one the
    // program proposed.
    m_user.Submit(again, {{"aSave", "1"}});
    EXPECT_EQ(Rows("SELECT ent_id FROM ent_c_ent WHERE ent_name='Second'"), "D8");
}

TEST_F(EntityRecord, TaxNumberRules)
{
    // Starts with the number neither required nor allowed twice; the test switches each of the two
    // settings on later.
    Sql("UPDATE sys_company SET cmp_s_salestax='1', cmp_s_taxid='0', cmp_s_taxid_dup='0'");
    // The markup in the first name is there for the refusal message, which quotes that name and
    // has to escape it.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid) VALUES (80, 'V1', 'Invoiced <i>', '500100200'), "
        "(81, 'V2', 'Second', '500100999')");
    // One final document is what makes a change of number warn for customer 80. Customer 81 has
    // none, and his permitted change further down is stored by the first save.
    Sql("INSERT INTO doc_c_dhd (dhd_ent, dhd_ser, dhd_s_tmp, dhd_s_stt) VALUES (80, 'FT', '0', '001000')");
    // A changed number of a customer with invoices warns first and is stored by the second save.
    const BrowserAnswer warned = Modify("80", {{"ent_taxid", "500100300"}});
    EXPECT_TRUE(Has(warned, "Changing the VAT ID")) << warned.body;
    EXPECT_EQ(Rows("SELECT ent_taxid FROM ent_c_ent WHERE rfi=80"), "500100200");
    // The second save answers the page that carried the warning. Calling Modify again would open
    // the form afresh and make it a first save once more.
    m_user.Submit(warned, {{"ent_taxid", "500100300"}, {"aSave", "1"}});
    EXPECT_EQ(Rows("SELECT ent_taxid FROM ent_c_ent WHERE rfi=80"), "500100300");

    // Another customer's number is refused, naming him, unless duplicates are allowed.
    const BrowserAnswer duplicate = Modify("81", {{"ent_taxid", "500100300"}});
    EXPECT_TRUE(Has(duplicate, "Invoiced &lt;i&gt;")) << duplicate.body;
    // The refused save leaves the old number in place.
    EXPECT_EQ(Rows("SELECT ent_taxid FROM ent_c_ent WHERE rfi=81"), "500100999");
    Sql("UPDATE sys_company SET cmp_s_taxid_dup='1'");
    // The very change refused before now passes, and both customers hold 500100300.
    Modify("81", {{"ent_taxid", "500100300"}});
    EXPECT_EQ(Rows("SELECT ent_taxid FROM ent_c_ent WHERE rfi=81"), "500100300");

    // A required number: a customer without one is not added.
    Sql("UPDATE sys_company SET cmp_s_taxid='1'");
    const BrowserAnswer required = Add({{"ent_id", "V3"}, {"ent_name", "Without"}, {"ent_taxid", ""}});
    EXPECT_TRUE(Has(required, "Taxpayer ID")) << required.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent WHERE ent_id='V3'"), "0");
}

TEST_F(EntityRecord, TheStartingBalanceDocumentFollowsTheRecord)
{
    Add({{"ent_id", "B1"}, {"ent_name", "Balance"}, {"ent_bal_ini", "-100"}, {"ent_bal_dt", Earlier()}});
    const std::string id = Id("B1");
    ASSERT_NE(id, "");
    // Kept as text and run again after every step, so that each check reads what is stored at that
    // moment.
    const std::string balance = "SELECT CONCAT(dhd_s_stt, '|', ROUND(dhd_tot)) FROM doc_c_dhd WHERE dhd_ent=" + id;
    EXPECT_EQ(Rows(balance), "011009|100");
    Modify(id, {{"ent_bal_ini", "250"}});
    // Going from -100 to 250 turns the second status character from '1' to '0' and replaces the
    // total in the same document.
    EXPECT_EQ(Rows(balance), "001009|250");
    // Refused: dated tomorrow, below the settled amount; the stored document stays as it was.
    Modify(id, {{"ent_bal_ini", "300"}, {"ent_bal_dt", "2099-01-01"}});
    EXPECT_EQ(Rows(balance), "001009|250");
    // Marks 200 of the 250 as settled. A new balance of 150 would be less than what is already
    // settled and is refused.
    Sql("UPDATE doc_c_dhd SET dhd_ok=200 WHERE dhd_ent=" + id);
    const BrowserAnswer below = Modify(id, {{"ent_bal_ini", "150"}});
    EXPECT_TRUE(Has(below, "Starting Balance")) << below.body;
    EXPECT_EQ(Rows(balance), "001009|250");
    // Takes the settlement back, because the next step lowers the balance to zero, which is below
    // 200 as well.
    Sql("UPDATE doc_c_dhd SET dhd_ok=0 WHERE dhd_ent=" + id);
    // A balance of zero removes the document; none is kept with a total of 0.
    Modify(id, {{"ent_bal_ini", "0"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_ent=" + id), "0");

    // A supplier's sides are the reverse.
    Add({{"ent_id", "S1"}, {"ent_name", "Owed"}, {"ent_bal_ini", "100"}, {"ent_bal_dt", Earlier()}}, "V");
    // For a supplier it is +100 that gives the status 011009, which a customer gets from -100, and
    // dhd_mod is 'P' where the customer's document has 'B'.
    EXPECT_EQ(Rows("SELECT CONCAT(dhd_s_stt, '|', dhd_mod) FROM doc_s_dhd WHERE dhd_ent=" + Id("S1", 's')), "011009|P");
}

TEST_F(EntityRecord, AFailedAddressInsertLeavesNothingOfTheNewEntity)
{
    // Makes the database itself refuse one particular address, so the error comes while the entity
    // is being stored and not from a check of the form.
    Sql("CREATE TRIGGER refuse_adr BEFORE INSERT ON ent_c_adr FOR EACH ROW "
        "IF NEW.adr_1 = 'Refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_itm, boo_name) VALUES ('P', 'c', 0, 0, 'Vip')");
    const std::string vip = Rows("SELECT rfi FROM sys_attrs WHERE boo_name='Vip'");
    // Contact, balance and attribute are filled in as well, so that each table counted below could
    // hold a leftover if the transaction were not rolled back as a whole.
    const BrowserAnswer failed = Add({{"ent_id", "F1"}, {"ent_name", "Fails"}, {"adr_1_2", "Refused"},
                                      {"cnt_name_1", "Ann"}, {"ent_bal_ini", "-100"}, {"ent_bal_dt", Earlier()},
                                      {"boo" + vip, "1"}});
    EXPECT_TRUE(Has(failed, "Could not save your data")) << failed.body;
    EXPECT_TRUE(Has(failed, "name=\"ent_name\"")) << "the form stays";
    // The five counts are added up so that one leftover row in whichever table breaks the "0". The
    // condition boo_ent<>0 leaves out the attribute's definition, which has to survive.
    EXPECT_EQ(Rows("SELECT (SELECT COUNT(*) FROM ent_c_ent) + (SELECT COUNT(*) FROM ent_c_adr) + "
                   "(SELECT COUNT(*) FROM ent_c_cnt) + (SELECT COUNT(*) FROM doc_c_dhd) + "
                   "(SELECT COUNT(*) FROM sys_attrs WHERE boo_ent<>0)"),
              "0");
    // Once the refusal is gone, the same form stores the entity.
    Sql("DROP TRIGGER refuse_adr");
    // Sends the returned form again with just the address replaced; code, name and the other
    // entries come from what the form kept.
    m_user.Submit(failed, {{"adr_1_2", "Kept"}, {"aSave", "1"}});
    // The join shows that the address belongs to the new entity, and the count of 1 that the
    // second attempt stored it once.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent e JOIN ent_c_adr a ON a.adr_ent=e.rfi WHERE e.ent_id='F1' AND "
                   "a.adr_1='Kept'"),
              "1");
}

TEST_F(EntityRecord, WhatMayBeDeleted)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (40, 'T1', 'Tasked')");
    // A single activity row is enough to keep the customer.
    Sql("INSERT INTO ent_c_act (act_ent) VALUES (40)");
    EXPECT_FALSE(Has(View("40"), "aDelete"));
    // Posts the delete although the page offers no button, since hiding the button alone would not
    // stop the request.
    m_user.Post({{"aDelete", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent WHERE rfi=40"), "1");

    // A supplier with its starting balance and temporary documents goes with them and their lines.
    m_user.Get("home=1&area=V");
    Sql("INSERT INTO ent_s_ent (rfi, ent_id, ent_name) VALUES (41, 'V1', 'Gone'), (42, 'V2', 'Stays')");
    // Document 81 is a starting balance (no series, status ending in 9), 82 a temporary one, and
    // 83 belongs to the other supplier and must survive.
    Sql("INSERT INTO doc_s_dhd (rfi, dhd_ent, dhd_ser, dhd_s_tmp, dhd_s_stt) VALUES (81, 41, '', '0', '011009'), "
        "(82, 41, 'FT', '1', '000000'), (83, 42, 'FT', '1', '000000')");
    Sql("INSERT INTO doc_s_dit (dit_dhd) VALUES (82), (82), (83)");
    // Besides checking the button, this View makes supplier 41 the one the next post deletes.
    EXPECT_TRUE(Has(View("41"), "aDelete"));
    m_user.Post({{"aDelete", "1"}});
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(rfi) FROM ent_s_ent"), "42");
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(rfi) FROM doc_s_dhd"), "83");
    // Both lines of document 82 are gone and the one line of 83 is left, so lines are deleted by
    // their document and not wholesale.
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(dit_dhd) FROM doc_s_dit"), "83");

    // A final document keeps its supplier.
    Sql("INSERT INTO doc_s_dhd (dhd_ent, dhd_ser, dhd_s_tmp, dhd_s_stt) VALUES (42, 'FT', '0', '001000')");
    EXPECT_FALSE(Has(View("42"), "aDelete"));
}

TEST_F(EntityRecord, TheSubFormsKeepToTheEntitysOwnRows)
{
    // Customer 50 starts with no rows of his own; the contact and both addresses belong to 51, so
    // a row that turns up under 50 can only come from a save made here.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (50, 'E1', 'Empty'), (51, 'O1', 'Other')");
    Sql("INSERT INTO ent_c_cnt (rfi, cnt_ent, cnt_name) VALUES (7, 51, 'Theirs')");
    Sql("INSERT INTO ent_c_adr (rfi, adr_ent, adr_type, adr_1) VALUES (8, 51, 'S1', 'Their dock'), "
        "(9, 51, 'B1', 'Their seat')");
    const BrowserAnswer view = View("50");
    EXPECT_TRUE(Has(view, "HideById('PersonalContacts',true)")) << view.body;
    m_user.Get("EDet:stt=110&EDet:rfi=50");
    const BrowserAnswer form = m_user.Get("EDet:stt=202&EDet:step=0");
    // The page posts back how many sub-forms it holds, three for contacts and ten for addresses;
    // the last forged form below raises the first figure to 99999.
    EXPECT_EQ(form.Hidden("cnt_max"), "3");
    EXPECT_EQ(form.Hidden("adr_max"), "10");

    // Only a country keeps an address; the third form's new address is "S3".
    m_user.Submit(form, {{"adr_4_1", "ES"}, {"adr_1_3", "Third"}, {"aSave", "1"}});
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(adr_type, ':', adr_1, adr_4) ORDER BY adr_type) FROM ent_c_adr "
                   "WHERE adr_ent=50"),
              "S1:ES,S3:Third");

    // Forms naming another entity's rows change nothing anywhere.
    const std::vector<FormFields> crafted = {{{"cnt_rfi_1", "7"}, {"cnt_name_1", "Moved"}},
                                             {{"cnt_rfi_1", "7"}, {"cnt_name_1", ""}},
                                             {{"adr_rfi_1", "8"}, {"adr_1_1", "Moved"}},
                                             {{"adr_rfi_1", "9"}, {"adr_1_1", "Moved"}},
                                             {{"cnt_max", "99999"}, {"cnt_name_1", "Many"}}};
    for (const FormFields& fields : crafted) {
        FormFields post = fields;
        // A harmless change of the name goes along with each attempt. As it must not be stored
        // either, the save has to be refused as a whole and not merely skip the foreign row.
        post.push_back({"ent_name", "Crafted"});
        Modify("50", post);
        EXPECT_EQ(Rows("SELECT ent_name FROM ent_c_ent WHERE rfi=50"), "Empty") << fields[0].first;
        // Owner and text are read together, so both a moved and a renamed contact would show.
        EXPECT_EQ(Rows("SELECT CONCAT(cnt_ent, cnt_name) FROM ent_c_cnt WHERE rfi=7"), "51Theirs");
        EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(adr_ent, adr_1) ORDER BY rfi) FROM ent_c_adr WHERE rfi IN (8, 9)"),
                  "51Their dock,51Their seat");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_cnt WHERE cnt_ent=50"), "0");
    }
}

// The blank address forms come with the company's country chosen; saved as the page posts them, they
// store nothing, however often the record is saved. Another country alone is an address.
TEST_F(EntityRecord, BlankAddressFormsWithTheCompanysCountryStoreNothing)
{
    Sql("UPDATE sys_company SET cmp_country='PT'");
    const BrowserAnswer added = Add({{"ent_id", "N1"}, {"ent_name", "Nova"}}, "V");
    const std::string id = Id("N1", 's');
    ASSERT_NE(id, "") << added.body;
    // Counts the addresses other than the main one, B1, and queries afresh at each call.
    const auto further = [&] {
        return Rows("SELECT COUNT(*) FROM ent_s_adr WHERE adr_type<>'B1' AND adr_ent=" + id);
    };
    EXPECT_EQ(further(), "0");
    // The second round matters because a blank form stored by one save would come back as a filled
    // one in the next.
    for (int save = 1; save <= 2; ++save) {
        View(id);
        const BrowserAnswer form = m_user.Get("EDet:stt=202&EDet:step=0");
        // Makes sure PT really is preselected; otherwise a count of 0 would say nothing about this
        // case.
        EXPECT_NE(form.body.find("<option selected value=\"PT\">Portugal"), std::string::npos) << "the blank forms come with it chosen";
        m_user.Submit(form, {{"aSave", "1"}});
        EXPECT_EQ(further(), "0") << "save " << save;
    }
    // Changing the country of sub-form 2 from PT to ES is enough to store S2, while the first
    // form, still on PT, stores nothing.
    Modify(id, {{"adr_4_2", "ES"}});
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(adr_type, ':', adr_4)) FROM ent_s_adr WHERE adr_type<>'B1' AND "
                   "adr_ent=" + id),
              "S2:ES");
}

TEST_F(EntityRecord, RightsAndTheRepresentativesOwnCustomers)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_rep) VALUES (60, 'R1', 'Kept', 8)");
    // Takes the add, edit and delete rights for customers away in the middle of the session; the
    // posts below try one of the three each.
    Sql("UPDATE sys_priv SET p_c_a='0', p_c_e='0', p_c_d='0' WHERE rfi=1");
    // Crafted posts that name the state, the step and the record themselves.
    const std::vector<FormFields> posts = {
        {{"EDet:stt", "201"}, {"EDet:step", "1"}, {"ent_id", "X1"}, {"ent_name", "Added"}, {"aSave", "1"}},
        {{"EDet:stt", "202"}, {"EDet:step", "1"}, {"EDet:rfi", "60"}, {"ent_name", "Changed"}, {"aSave", "1"}},
        {{"EDet:stt", "302"}, {"EDet:rfi", "60"}, {"aDelete", "1"}},
    };
    for (const FormFields& post : posts) {
        // Returns to the home page before each post, so that no form or record opened earlier
        // lends it anything and the post stands on its own fields.
        m_user.Get("home=1&area=C");
        const BrowserAnswer denied = m_user.Post(post);
        EXPECT_TRUE(Has(denied, "Access Denied")) << post[0].second << denied.body;
        // One comparison covers the three cases: an added customer, a changed name or a deletion
        // would each alter this list.
        EXPECT_EQ(Rows("SELECT GROUP_CONCAT(ent_name) FROM ent_c_ent"), "Kept") << post[0].second;
    }

    // The profile may view customers, so the refusals below come from whose customer it is and not
    // from a lacking right.
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v) VALUES (2, 'Rep', '0', 'Y', '1')");
    // Rita is tied to representative 7 while the customer belongs to 8. The password is stored in
    // encrypted form because she signs in through the normal screen.
    Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_srep, usr_s_cac, usr_pw) VALUES "
        "('rita', 'Rita', 2, '0', 7, '1', '" + FWEncrypt("rita-Pw-1") + "')");
    // A second browser with a sign-in of its own, apart from m_user.
    CgiBrowser rita = Host();
    SignIn(rita, "rita", "rita-Pw-1");
    // The record, its account tab and the printed record are requested separately, since the
    // refusal has to hold for each way in.
    for (const char* request : {"EDet:stt=110&EDet:step=1&EDet:rfi=60", "EDet:stt=110&EDet:step=3&EDet:rfi=60",
                                "EDet:stt=110&EDet:step=1&EDet:rfi=60&print=1"}) {
        const BrowserAnswer denied = rita.Get(request);
        EXPECT_TRUE(Has(denied, "Access Denied")) << request;
        // The refusal itself must not give the customer's name away.
        EXPECT_FALSE(Has(denied, "Kept")) << request;
    }
}

TEST_F(EntityRecord, RequestsNamingNoRecordOrNoTab)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (75, 'K1', 'Known')");
    // A record number that is missing or no number gives the module's home page.
    for (const char* id : {"999", "x1", "75x"}) {
        const BrowserAnswer answer = View(id);
        EXPECT_FALSE(Has(answer, "class=\"ent-record\"")) << id << answer.body;
        EXPECT_TRUE(Has(answer, "name=\"lSearch_for\"")) << id;
    }
    // A tab the kind does not have shows the record.
    const BrowserAnswer tab = View("75", "&EDet:step=7");
    EXPECT_TRUE(Has(tab, "Known")) << tab.body;
    EXPECT_TRUE(Has(tab, "class=\"ent-record\""));
}

TEST_F(EntityRecord, PrintingTheRecordAndAnUnprintableTab)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (70, 'P1', 'Printed <b>')");
    // The print requests name no record and use the one opened here.
    View("70");
    const BrowserAnswer printed = m_user.Get("EDet:stt=110&EDet:step=1&print=1");
    EXPECT_TRUE(Has(printed, "Printed &lt;b&gt;")) << printed.body;
    // Step 2 is a tab of the customer, but asking for its printed form is answered with a message.
    const BrowserAnswer tab = m_user.Get("EDet:stt=110&EDet:step=2&print=1");
    EXPECT_TRUE(Has(tab, "Unknown command")) << tab.body;
}

}  // namespace

namespace {

// The account tab over documents stored as the engine leaves them (final, with their status texts).
class EntityAccount : public EntityRecord {
protected:
    void SetUp() override
    {
        EntityRecord::SetUp();
        // Needed at this level too: the assertion in the parent's SetUp returns from that function
        // only.
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_cur) VALUES (90, 'A1', 'Account', 'EUR')");
        Sql("INSERT INTO ent_s_ent (rfi, ent_id, ent_name, ent_cur) VALUES (91, 'A2', 'Vendor', 'EUR')");
    }
    // Document heads of entity `entity`: (rfi, type, status, date, total, settled, series).
    void Documents(char kind, const std::string& rows)
    {
        // Each tuple gives thirteen values in this column order, so both the date and the amount
        // are written twice; the last value is '1' for a temporary document.
        Sql(std::string("INSERT INTO doc_") + kind + "_dhd (rfi, dhd_dty, dhd_s_stt, dhd_dt, dhd_dt_ef, dhd_tot, "
            "dhd_liq, dhd_ok, dhd_ser, dhd_sqno, dhd_ent, dhd_cur, dhd_s_tmp) VALUES " + rows);
    }
    // The statement of the tab in view `view` over the period.
    std::string Statement(const std::string& id, const std::string& view, const std::string& from,
                          const std::string& to, const std::string& area = "C")
    {
        // Module and tab have to be opened first, as the period form posted next names neither.
        m_user.Get("home=1&area=" + area);
        m_user.Get("EDet:stt=110&EDet:step=3&EDet:rfi=" + id);
        const BrowserAnswer page = m_user.Post({{"bRangeForm", "1"}, {"lFrom", from}, {"lTo", to}, {"aDisplay", view},
                                                {"aUpdate", "1"}});
        // Cuts out the statement's table and drops the tags, so an amount found in the text cannot
        // come from elsewhere on the page.
        return WithoutTags(Between(page.body, "class=\"iLst\"", "</table>"));
    }
};

TEST_F(EntityAccount, TheStatementOfEachView)
{
    // Documents 1 and 2 lie before the period. Number 5 is void and 7 temporary, with amounts used
    // nowhere else so that a leak is easy to find; 6 has 15 of its 40 settled.
    Documents('c', "(1, 'I', '001000', '2020-01-10', '2020-01-10', 100, 100, 0, 'FT', '1', 90, 'EUR', '0'), "
                   "(2, 'R', '011000', '2020-01-20', '2020-01-20', 30, 30, 0, 'RC', '2', 90, 'EUR', '0'), "
                   "(3, 'I', '001000', '2020-02-10', '2020-02-10', 50, 50, 0, 'FT', '3', 90, 'EUR', '0'), "
                   "(4, 'R', '011000', '2020-02-15', '2020-02-15', 20, 20, 0, 'RC', '4', 90, 'EUR', '0'), "
                   "(5, 'I', 'n01000', '2020-02-12', '2020-02-12', 999, 999, 0, 'FT', '5', 90, 'EUR', '0'), "
                   "(6, 'I', '201000', '2020-02-20', '2020-02-20', 40, 40, 15, 'FT', '6', 90, 'EUR', '0'), "
                   "(7, 'I', '001000', '2020-02-21', '2020-02-21', 777, 777, 0, 'FT', '7', 90, 'EUR', '1')");
    const std::string account = Statement("90", "_sAccount", "2020-02-01", "2020-02-29");
    EXPECT_NE(account.find("Previous Balance"), std::string::npos) << account;
    // 100 - 30 earlier, then + 50, - 20, + 40; the void and the temporary documents never show.
    for (const char* balance : {"70.00", "120.00", "100.00", "140.00"})
        EXPECT_NE(account.find(balance), std::string::npos) << balance << "\n" << account;
    EXPECT_EQ(account.find("999.00"), std::string::npos);
    EXPECT_EQ(account.find("777.00"), std::string::npos);

    // No document in the period: the previous balance and the totals.
    const std::string later = Statement("90", "_sAccount", "2020-03-01", "2020-03-31");
    EXPECT_NE(later.find("Previous Balance"), std::string::npos) << later;
    EXPECT_NE(later.find("140.00"), std::string::npos) << later;
    EXPECT_NE(later.find("Totals"), std::string::npos) << later;

    // The sales view lists the void invoice with zero amounts; the pending view the open part.
    const BrowserAnswer sales = m_user.Post({{"bRangeForm", "1"}, {"lFrom", "2020-02-01"}, {"lTo", "2020-02-29"},
                                             {"aDisplay", "_sSales"}, {"aUpdate", "1"}});
    EXPECT_NE(sales.body.find("class=\"Void\""), std::string::npos) << sales.body;
    EXPECT_EQ(sales.body.find("999.00"), std::string::npos);
    const std::string pending = Statement("90", "_sPending", "2020-02-01", "2020-02-29");
    // 40 less the settled 15 leaves 25 open.
    EXPECT_NE(pending.find("25.00"), std::string::npos) << pending;

    // A supplier's invoice lowers the balance, its payment raises it.
    Documents('s', "(11, 'I', '001000', '2020-02-10', '2020-02-10', 50, 50, 0, 'FF', '1', 91, 'EUR', '0'), "
                   "(12, 'R', '011000', '2020-02-15', '2020-02-15', 20, 20, 0, 'PG', '2', 91, 'EUR', '0')");
    const std::string supplier = Statement("91", "_sAccount", "2020-02-01", "2020-02-29", "V");
    EXPECT_NE(supplier.find("-50.00"), std::string::npos) << supplier;
    EXPECT_NE(supplier.find("-30.00"), std::string::npos) << supplier;
}

TEST_F(EntityAccount, ADocumentOpensInsideThePageOnlyForItsOwnEntity)
{
    // Document 21 belongs to customer 90 and 22 to customer 92, so the requests below differ in
    // whose document they name.
    Documents('c', "(21, 'I', '001000', '2020-02-10', '2020-02-10', 50, 50, 0, 'FT', '21', 90, 'EUR', '0')");
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (92, 'A3', 'Stranger')");
    Documents('c', "(22, 'I', '001000', '2020-02-10', '2020-02-10', 60, 60, 0, 'FT', '22', 92, 'EUR', '0')");
    m_user.Get("home=1&area=C");
    // Sets the entity against which the document's owner is checked; the next request gives the
    // document number alone.
    View("90");
    // The document screen takes the record's place (its line table), for this entity's document only.
    const BrowserAnswer own = m_user.Get("EDet:stt=110&docrfi=21&docview=1");
    EXPECT_TRUE(Has(own, "Item Code")) << own.body;
    // Goes back to the record, so that the foreign requests do not start from the document just
    // opened.
    View("90");
    // The foreign document is tried through the record's own parameter and by addressing the
    // document screen directly.
    for (const char* request : {"EDet:stt=110&docrfi=22&docview=1", "DDet:stt=110&DDet:rfi=22"}) {
        const BrowserAnswer other = m_user.Get(request);
        EXPECT_FALSE(Has(other, "Item Code")) << request << other.body;
        // The name of customer 90 shows that his page is still there in place of the document.
        EXPECT_TRUE(Has(other, "Account")) << request;
    }
}

}  // namespace
