// The entity import wizard of the customers' module through the host program: the three steps over
// real uploads, what a run stores (entity, business address, first contact), one record whole or
// not at all, the bad files, a re-posted import step and the administrators-only entry.
#include "parties_host_fixture.h"

#include <map>
#include <string>

namespace {

// The tests drive the import wizard like a browser and then read the database to see what it
// stored. Start opens the wizard, Send uploads a file as step 1 and ImportStep posts step 2
// without a file, so that step depends on the upload before it. Run chains the three. The hidden
// field nStep of an answer shows the step reached, with "3" meaning that the import ran to its
// end. Record and Titles build the uploaded lines, and Rows returns a query as text with "|"
// between columns and ";" between rows.
constexpr int kColumns = 27;

// One record of the 27-column layout, quoted, ";"-separated: the given columns (0-based), the
// others empty.
std::string Record(const std::map<int, std::string>& values)
{
    // Values go in unescaped, so they must not contain a double quote. A key outside 0 to 26 is
    // silently dropped. {{0, "N1"}} gives "N1" followed by 26 empty quoted fields.
    std::string line;
    for (int i = 0; i < kColumns; ++i) {
        const auto found = values.find(i);
        line += (i ? ";" : "") + std::string("\"") + (found == values.end() ? "" : found->second) + "\"";
    }
    return line + "\r\n";
}

// A title line in the same layout. The letters wrap after Z, so columns 0 and 26 are both "Title
// A".
std::string Titles()
{
    std::map<int, std::string> titles;
    for (int i = 0; i < kColumns; ++i)
        titles[i] = "Title " + std::string(1, static_cast<char>('A' + i % 26));
    return Record(titles);
}

class EntityImport : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the tree is used.
        ASSERT_FALSE(HasFatalFailure());
        // The pages come from the source tree, so the tests run against the real templates and not
        // copies that could drift.
        for (const char* name : {"ent_import1.html", "ent_import2.html", "ent_import3.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
    }
    BrowserAnswer Start(CgiBrowser& browser)
    {
        browser.Get("home=1");
        return browser.Post({{"aImport_File", "1"}});
    }
    BrowserAnswer Send(const std::string& content, const std::string& fileName = "entities.csv")
    {
        return m_user.PostMultipart({{"imp_file", content, fileName, "text/csv"}, {"nStep", "1"}, {"aNext", "Next"}});
    }
    // No file travels with this post: the import has to work from what step 1 left behind.
    BrowserAnswer ImportStep() { return m_user.Post({{"nStep", "2"}, {"aNext", "Next"}}); }
    // The whole wizard with one file; the answer of its last step.
    BrowserAnswer Run(const std::string& content)
    {
        Start(m_user);
        const BrowserAnswer preview = Send(content);
        // A refused upload stays short of step 2. Its answer is returned as it is, so a caller can
        // check the message and sees an nStep other than "3".
        if (preview.Hidden("nStep") != "2")
            return preview;
        return ImportStep();
    }
    std::string Entities() { return Rows("SELECT ent_id, ent_name, ent_name2, ent_imp FROM ent_c_ent ORDER BY ent_id"); }
};

TEST_F(EntityImport, TheWizardImportsEachRecordWithAddressAndContact)
{
    const BrowserAnswer first = Start(m_user);
    EXPECT_TRUE(Has(first, "id=\"EntImport1\"")) << first.body;
    EXPECT_TRUE(Has(first, "name=\"imp_file\"")) << first.body;

    // The first 40 characters end exactly at "Testing" and a blank follows, so the longest
    // permitted first name is also a split at a blank.
    const std::string name60 = "Sixty Character Company Name For Testing Splits Over Two Nam";
    const std::string file = Titles() + Record({{0, "N1"}, {1, name60}, {9, "Main St 1"}, {13, "Ann"}}) +
                             Record({{0, "N2"}, {1, "Beta <b>"}, {2, "Second"}, {9, "Long Road"}});
    // Markup in the file name and in a company name checks that the preview escapes both before
    // showing them.
    const BrowserAnswer preview = Send(file, "<x>.csv");
    EXPECT_EQ(preview.Hidden("nStep"), "2") << preview.body;
    EXPECT_TRUE(Has(preview, "&lt;x&gt;.csv")) << preview.body;
    EXPECT_FALSE(Has(preview, "<x>.csv")) << preview.body;
    EXPECT_FALSE(Has(preview, "Beta <b>")) << preview.body;

    const BrowserAnswer done = ImportStep();
    EXPECT_EQ(done.Hidden("nStep"), "3") << done.body;
    // The file has three lines but two records: the title line must not be counted or stored.
    EXPECT_EQ(Between(done.body, "id=\"Created\">", "<"), "2") << done.body;
    const std::string entities = Entities();
    // N2 sorts last, so the rest of the text is its row alone. The name is stored with its raw
    // markup, as escaping belongs to the page and not to the data.
    EXPECT_EQ(entities.substr(entities.find("N2")), "N2|Beta <b>|Second|1") << entities;
    // A 60-character name is split at a blank over both names.
    const std::string split = Rows("SELECT CONCAT(ent_name, ' ', ent_name2), LENGTH(ent_name) <= 40 FROM ent_c_ent WHERE ent_id='N1'");
    // Joining both names with one blank must restore the original, which shows that the split lost
    // nothing but that blank.
    EXPECT_EQ(split, name60 + "|1");
    // Addresses and contacts point to the entity's rfi, not to its ent_id, hence the joins.
    EXPECT_EQ(Rows("SELECT e.ent_id, a.adr_type, a.adr_1 FROM ent_c_adr a JOIN ent_c_ent e ON e.rfi = a.adr_ent ORDER BY 1"),
              "N1|B1|Main St 1;N2|B1|Long Road");
    // Only the record with contact fields has a contact.
    EXPECT_EQ(Rows("SELECT e.ent_id, c.cnt_name FROM ent_c_cnt c JOIN ent_c_ent e ON e.rfi = c.cnt_ent"), "N1|Ann");

    // Finish ends the wizard: the module's home page again.
    const BrowserAnswer finished = m_user.Post({{"nStep", "3"}, {"aFinish", "Finish"}});
    // The prefix without a digit or closing quote matches the id of whichever wizard page might
    // still be shown.
    EXPECT_FALSE(Has(finished, "id=\"EntImport")) << finished.body;
}

TEST_F(EntityImport, TheSameFileAgainUpdatesTheSameRowsAndLeavesTheShippingAddress)
{
    // The entity exists under rfi 5 with a shipping and a business address, so the import must
    // find it by ent_id and keep its rfi.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (5, 'N1', 'Old name')");
    Sql("INSERT INTO ent_c_adr (rfi, adr_ent, adr_type, adr_1) VALUES (1, 5, 'S1', 'Ship here'), (2, 5, 'B1', 'Old bill')");
    const std::string file = Record({{0, "N1"}, {1, "New name"}, {9, "Bill here"}, {13, "Ann"}});
    // The first run updates the entity and its B1 address and adds the contact. The second must
    // find that contact again instead of adding another.
    for (int run = 0; run < 2; ++run) {
        const BrowserAnswer done = Run(file);
        EXPECT_EQ(done.Hidden("nStep"), "3") << done.body;
    }
    EXPECT_EQ(Rows("SELECT rfi, ent_name FROM ent_c_ent"), "5|New name");
    EXPECT_EQ(Rows("SELECT rfi, adr_type, adr_1 FROM ent_c_adr ORDER BY rfi"), "1|S1|Ship here;2|B1|Bill here");
    EXPECT_EQ(Rows("SELECT cnt_ent, cnt_name FROM ent_c_cnt"), "5|Ann");
}

TEST_F(EntityImport, AFailedContactTakesOnlyItsRecordAndAFailedEntityEndsTheRun)
{
    // The triggers make the database refuse one insert each, so the failure occurs while a record
    // is being stored and not while the file is analysed.
    Sql("CREATE TRIGGER refuse_contact BEFORE INSERT ON ent_c_cnt FOR EACH ROW BEGIN IF NEW.cnt_name='Refused' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    Sql("CREATE TRIGGER refuse_entity BEFORE INSERT ON ent_c_ent FOR EACH ROW BEGIN IF NEW.ent_name='Stop' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    // A1 is stored. A2 fails at its contact and must vanish whole, after which A3 is still stored.
    // A4 fails at the entity itself, which ends the run, so A5 is not reached.
    const BrowserAnswer done = Run(Record({{0, "A1"}, {1, "First"}, {13, "Ann"}}) +
                                   Record({{0, "A2"}, {1, "Second"}, {9, "Road"}, {13, "Refused"}}) +
                                   Record({{0, "A3"}, {1, "Third"}, {13, "Bob"}}) +
                                   Record({{0, "A4"}, {1, "Stop"}, {13, "Cid"}}) +
                                   Record({{0, "A5"}, {1, "After"}, {13, "Dan"}}));
    EXPECT_NE(done.Hidden("nStep"), "3") << done.body;
    EXPECT_EQ(Rows("SELECT ent_id FROM ent_c_ent ORDER BY ent_id"), "A1;A3") << done.body;
    // A2 is the one record with an address field, so a count of 0 shows that no address outlived
    // its entity.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_adr"), "0");
    EXPECT_EQ(Rows("SELECT cnt_name FROM ent_c_cnt ORDER BY cnt_name"), "Ann;Bob");
}

TEST_F(EntityImport, BadFilesStoreNothing)
{
    const std::string good = Record({{0, "B1"}, {1, "Good"}});
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += (i ? ";" : "") + std::string("\"x\"");
    // A little-endian byte order mark, then each ASCII character followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : good) {
        utf16 += c;
        utf16 += '\0';
    }
    // A file the analysis refuses never reaches the import; a record with a refused value is left
    // out of an import that runs to its end, naming the field.
    struct Case {
        const char* what;
        // A std::string and not a C string, because some contents hold zero bytes. The binary case
        // passes its length 6, as the literal would otherwise end at the third byte.
        std::string content;
        // Null leaves the wording of the answer unchecked.
        const char* message;
    } cases[] = {
        {"binary", std::string("\x01\x02\x00\x7F\x03\xFE", 6), "CSV"},
        {"20 fields", twenty + "\r\n" + twenty + "\r\n", nullptr},
        {"UTF-16", utf16, nullptr},
        {"a 100,000-character line", Record({{0, "B2"}, {1, std::string(100000, 'n')}}), "CSV"},
        {"an unreadable date", Record({{0, "B3"}, {1, "Dated"}, {18, "31-31-31x"}}), "cnt_birth"},
        {"an empty upload", "", nullptr},
    };
    for (const Case& c : cases) {
        const BrowserAnswer answer = Run(c.content);
        // Both sides are booleans: the date case must reach step 3 and the others must not. The
        // label is wrapped in std::string so that text is compared and not pointers.
        EXPECT_EQ(answer.Hidden("nStep") == "3", std::string(c.what) == "an unreadable date") << c.what << answer.body;
        if (c.message) {
            EXPECT_TRUE(Has(answer, c.message)) << c.what << answer.body;
        }
        // The table is not emptied between cases, so a row stored by one case would also fail the
        // later ones.
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "0") << c.what;
    }
}

TEST_F(EntityImport, ARepostedImportStepImportsNothing)
{
    const BrowserAnswer done = Run(Record({{0, "R1"}, {1, "Once"}}));
    // Without a completed first import, the empty table at the end would prove nothing.
    ASSERT_EQ(done.Hidden("nStep"), "3") << done.body;
    // With the row gone, a second import would show up as a new row. Had it stayed, an update of
    // the same row would go unnoticed.
    Sql("DELETE FROM ent_c_ent");
    m_user.Repost();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "0");
}

TEST_F(EntityImport, TheExampleImportsOneEntityWhoseBalanceStaysOneDocument)
{
    Start(m_user);
    const BrowserAnswer example = m_user.Post({{"nStep", "1"}, {"example", "Example"}});
    size_t lines = 0;
    // Each search starts two characters on, past the line end just found. Two line ends mean one
    // title line and one record.
    for (size_t at = example.body.find("\r\n"); at != std::string::npos; at = example.body.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 2u) << example.body;
    const std::string record = example.body.substr(example.body.find("\r\n") + 2);
    size_t quotes = 0;
    for (char c : record)
        quotes += c == '"';
    // Two quotes for each of 27 fields make 54, so the example fills the whole layout and has no
    // quote inside a value.
    EXPECT_EQ(quotes, 2u * kColumns) << record;
    // The leading quote ties the amount to the start of a field.
    EXPECT_NE(record.find("\"30460"), std::string::npos) << record;

    // Imported twice: one entity, one balance document dated 60 days back.
    for (int run = 0; run < 2; ++run) {
        const BrowserAnswer done = Run(example.body);
        EXPECT_EQ(done.Hidden("nStep"), "3") << done.body;
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "1");
    // The age is taken relative to today, so the result does not depend on the date of the run. A
    // single row after two imports shows that the balance document was not doubled.
    EXPECT_EQ(Rows("SELECT ROUND(dhd_tot, 2), DATEDIFF(CURDATE(), dhd_dt), dhd_s_stt FROM doc_c_dhd WHERE dhd_ser=''"),
              "30460.81|60|001009");
}

TEST_F(EntityImport, OnlyAdministratorsImport)
{
    // The role has '1' in p_c_v, p_c_a and p_c_e but '0' in p_admin, so those other rights must
    // not be enough to open the import.
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v, p_c_a, p_c_e) VALUES (2, 'Clerk', '0', 'A', '1', '1', '1')");
    Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, '0', '" +
        FWEncrypt("clerk-Pw-1") + "')");
    CgiBrowser clerk = Host();
    SignIn(clerk, "clerk", "clerk-Pw-1");
    const BrowserAnswer page = Start(clerk);
    EXPECT_FALSE(Has(page, "id=\"EntImport1\"")) << page.body;
    // Posts a file straight to step 2 without having been given the wizard, as leaving out the
    // page alone would not stop such a request.
    clerk.PostMultipart({{"imp_file", Record({{0, "C9"}, {1, "Sneaky"}}), "e.csv", "text/csv"}, {"nStep", "2"}, {"aNext", "Next"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "0");
    // The refusal must also be an orderly one, with no fault reported by the host.
    EXPECT_EQ(clerk.Faults(), "");
}

}  // namespace
