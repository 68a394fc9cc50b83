// The lead import through its host program (programs/leadimport_host.cpp): the wizard's steps over
// real uploads, how a record finds and completes a stored lead, the lines left out, the bad files,
// a re-posted import step, the example file and the entry's session rules.
#include "host_program_fixture.h"

#include "test_text.h"

#include <map>
#include <string>

namespace {

// Builds CSV files in memory, sends them through the import wizard step by step and checks the
// page reached and the leads stored. Record and Titles write the lines, and the Column values tell
// Record where a value belongs. Start opens the wizard, Send uploads at step 1 and ImportStep
// confirms at step 2, in that order, because each post relies on the step that the one before it
// left open. Run does all three and stops early if the upload is refused. The hidden nStep field
// of each answer tells how far the wizard got.
constexpr int kColumns = 16;
// The order is the file's column order counted from 0, so kCountry is 15. Moving an entry would
// put its values in another field of every test file.
enum Column { kRef, kDate, kSource, kProduct, kContact, kContactPhone, kContactEmail, kNotes, kCompany, kCompanyPhone,
              kCompanyEmail, kTaxId, kAddress, kCity, kZip, kCountry };

// One record of the 16-column layout, quoted, ","-separated: the given columns, the others empty.
std::string Record(const std::map<int, std::string>& values, int columns = kColumns)
{
    // Values are not escaped, so a double quote inside one would end its field early. A smaller
    // `columns` makes a line that is too short: with 3 and only column 0 set to a, the line is
    // "a","","" and a line end.
    std::string line;
    for (int i = 0; i < columns; ++i) {
        const auto found = values.find(i);
        line += (i ? "," : "") + std::string("\"") + (found == values.end() ? "" : found->second) + "\"";
    }
    return line + "\r\n";
}

std::string Titles()
{
    std::map<int, std::string> titles;
    // Sixteen distinct titles, from Title A to Title P.
    for (int i = 0; i < kColumns; ++i)
        titles[i] = "Title " + std::string(1, static_cast<char>('A' + i));
    return Record(titles);
}

}  // namespace

class LeadImport : public HostProgramTest {
protected:
    // The program name has to go to the base constructor, because the base creates its browser
    // from it while it is being constructed.
    LeadImport() : HostProgramTest("leadimport_host") {}
    void SetUp() override { SetUpWith({"ent_import1.html", "ent_import2.html", "ent_import3.html"}); }
    BrowserAnswer Start() { return m_user.Post({{"aData_Import", "1"}}); }
    BrowserAnswer Send(const std::string& content, const std::string& fileName = "leads.csv")
    {
        return m_user.PostMultipart({{"imp_file", content, fileName, "text/csv"}, {"nStep", "1"}, {"aNext", "Next"}});
    }
    // The post carries no file, so it works only after Send has brought the wizard to step 2.
    BrowserAnswer ImportStep() { return m_user.Post({{"nStep", "2"}, {"aNext", "Next"}}); }
    // The wizard from its start with one file: the answer of the import step, or of the step the
    // file stopped at.
    BrowserAnswer Run(const std::string& content)
    {
        Start();
        const BrowserAnswer preview = Send(content);
        // Any other step means the upload was turned down. Posting the import step then would hide
        // the page with the reason.
        if (preview.Hidden("nStep") != "2")
            return preview;
        return ImportStep();
    }
    std::string Leads(const std::string& columns = "lea_cnt_email, lea_ent_name, lea_cnt_name, lea_prod, lea_obs")
    {
        // Ordering by id gives the order of insertion, and unset columns read NULL, which keeps
        // them apart from empty ones.
        return Rows("SELECT " + columns + " FROM ent_leads ORDER BY rfi");
    }
};

TEST_F(LeadImport, RecordsCompleteTheirLeadOrBecomeNewOnes)
{
    // Ann's lead has a name, notes, origin and status but no product. Of the values in her record,
    // only Villa can therefore be taken over.
    Sql("INSERT INTO ent_leads (lea_cnt_email, lea_cnt_name, lea_obs, lea_origin, lea_s_stt) "
        "VALUES ('ann@example.com', 'Ann', 'kept notes', 'Tel', '2')");
    Sql("INSERT INTO ent_leads (lea_ent_taxid, lea_ent_name, lea_ent_phone) VALUES ('12345678', 'Beta', '111')");
    // This number has seven characters against Beta's eight. The file repeats both exactly, so the
    // length alone decides that Beta is completed and Gamma gets a second lead.
    Sql("INSERT INTO ent_leads (lea_ent_taxid, lea_ent_name, lea_ent_phone) VALUES ('1234567', 'Gamma', '222')");
    // Seven records follow the titles: two complete a stored lead, two become new ones and three
    // are left out, which gives the counts 2 and 2 checked below.
    const std::string file =
        Titles() +
        // the contact's e-mail finds Ann's lead: only its empty columns take the file's values
        Record({{kContactEmail, "ann@example.com"}, {kContact, "Other"}, {kProduct, "Villa"}, {kNotes, "new notes"},
                {kSource, "Website"}}) +
        // eight characters of taxpayer number find Beta's lead
        Record({{kTaxId, "12345678"}, {kCompany, "Other Co"}, {kCompanyPhone, "999"}, {kProduct, "Flat"}}) +
        // seven find nothing: a new lead
        Record({{kTaxId, "1234567"}, {kCompany, "Gamma 2"}, {kCompanyPhone, "333"}}) +
        Record({{kContact, "No Way To Reach"}}) +                 // no phone or e-mail: left out
        Record({{kContactPhone, "555"}, {kProduct, "Nameless"}}) +   // no name: left out
        Record({}) +                                              // no value at all
        Record({{kCompanyEmail, "sales@delta.example"}, {kCompany, "Delta <b>"}, {kCity, "Zurich"}});
    Start();
    const BrowserAnswer preview = Send(file);
    ASSERT_EQ(preview.Hidden("nStep"), "2") << preview.body;
    // The preview shows values from the file, so the markup in Delta's name must already be
    // escaped here, before anything is stored.
    EXPECT_TRUE(Has(preview, "Delta &lt;b&gt;")) << preview.body;
    EXPECT_FALSE(Has(preview, "Delta <b>")) << preview.body;
    const BrowserAnswer done = ImportStep();
    ASSERT_EQ(done.Hidden("nStep"), "3") << done.body;
    EXPECT_EQ(Between(done.body, "id=\"Updated\">", "<"), "2") << done.body;
    EXPECT_EQ(Between(done.body, "id=\"Created\">", "<"), "2") << done.body;
    // The stored leads keep NULL where the file brought nothing, while new leads hold empty
    // strings in the columns the file left empty.
    EXPECT_EQ(Leads(), "ann@example.com|NULL|Ann|Villa|kept notes;"
                       "NULL|Beta|NULL|Flat|NULL;"
                       "NULL|Gamma|NULL|NULL|NULL;"
                       "|Gamma 2|||;"
                       "|Delta <b>|||")
        << "a stored value is never overwritten";
    EXPECT_EQ(Rows("SELECT lea_origin, lea_s_stt FROM ent_leads WHERE lea_cnt_email='ann@example.com'"), "Tel|2");
    // A new lead starts with status 0 and today's date because its record gives no date, and the
    // city is stored in lea_adr_2.
    EXPECT_EQ(Rows("SELECT lea_s_stt, lea_dt=CURDATE(), lea_adr_2 FROM ent_leads WHERE lea_ent_name='Delta <b>'"),
              "0|1|Zurich");
    EXPECT_FALSE(Has(done, "Delta <b>")) << done.body;
}

TEST_F(LeadImport, BadFilesStopWithTheirReason)
{
    // The date in year-month-day form is accepted, so this record can serve as the good one in the
    // other files.
    const std::string valid = Record({{kContact, "Valid"}, {kContactPhone, "1"}, {kDate, "2024-03-15"}});
    struct Case {
        const char* what;
        std::string file;
        const char* step;       // where the wizard stays
        const char* message;
        const char* leads;      // the contacts stored afterwards
        // Next is offered only where the import can go on after the bad line. The default of false
        // spares the other cases from saying so.
        bool next = false;      // a step 2 page offers Next
    };
    const Case cases[] = {
        {"15 fields", Record({{kContact, "Short"}, {kContactPhone, "1"}}, 15) + Record({{kContact, "Too"}}, 15),
         "1", "leads.csv: Not a valid Text/CSV file", ""},
        {"a first line of 15 fields", Record({{kContact, "Short"}, {kContactPhone, "1"}}, 15) + valid, "2",
         "The input file does not have the expected field count", ""},
        {"an impossible date", Titles() + valid + Record({{kContact, "Bad"}, {kContactPhone, "2"}, {kDate, "31/02/2024"}}),
         "2", "Invalid date format: CSV line 3", "Valid", true},
        {"UTF-16", std::string("\xFF\xFE", 2) + Titles() + valid, "1", "The input file is not", ""},
        {"a line of 100,000 characters", Titles() + Record({{kNotes, std::string(100000, 'x')}, {kContact, "Long"}}),
         "1", "leads.csv: Not a valid Text/CSV file", ""},
    };
    for (const Case& c : cases) {
        // Leads from the case before would otherwise show up in the comparison below.
        Sql("DELETE FROM ent_leads");
        const BrowserAnswer answer = Run(c.file);
        EXPECT_EQ(answer.Hidden("nStep"), c.step) << c.what << answer.body;
        EXPECT_TRUE(Has(answer, c.message)) << c.what << answer.body;
        if (std::string(c.step) == "2") {
            EXPECT_EQ(Has(answer, "name=\"aNext\""), c.next) << c.what << answer.body;
        }
        EXPECT_EQ(Rows("SELECT lea_cnt_name FROM ent_leads ORDER BY rfi"), c.leads) << c.what;
        // A refused file leaves the wizard open at its step, so it is cancelled before the next
        // case starts.
        m_user.Post({{"aCancel", "Cancel"}});
    }
}

TEST_F(LeadImport, AReportedImportStepImportsNothing)
{
    Start();
    ASSERT_EQ(Send(Titles() + Record({{kContact, "Once"}, {kContactEmail, "once@example.com"}})).Hidden("nStep"), "2");
    ASSERT_EQ(ImportStep().Hidden("nStep"), "3");
    // Repost sends the same import post again. The form state it carries has been used up, so the
    // answer is an error and the lead count stays at one.
    const BrowserAnswer again = m_user.Repost();
    EXPECT_TRUE(Has(again, "Bad form state")) << again.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_leads"), "1");
}

TEST_F(LeadImport, TheExampleIsTwoLinesOfSixteenQuotedFields)
{
    Start();
    const BrowserAnswer example = m_user.Post({{"nStep", "1"}, {"example", "Example"}});
    EXPECT_NE(example.headers.find("leads-example.csv"), std::string::npos) << example.headers;
    const std::vector<std::string> lines = DownloadLines(example.body);
    ASSERT_EQ(lines.size(), 2u) << example.body;
    // The 4 stands for the two line ends of two characters each, which the split lines no longer
    // contain.
    EXPECT_EQ(example.body.size(), lines[0].size() + lines[1].size() + 4) << "nothing after the two lines";
    for (const std::string& line : lines) {
        // Sixteen quoted fields have fifteen separators between them. Together with the outer
        // quotes checked below, this shows that no field is unquoted.
        EXPECT_EQ(Count(line, "\",\""), static_cast<size_t>(kColumns - 1)) << line;
        EXPECT_EQ(line.front(), '"');
        EXPECT_EQ(line.back(), '"');
    }
    // The twelve characters are the quoted eight-letter title, the comma and the opening quote of
    // the next field, so the title has to end exactly there.
    EXPECT_EQ(lines[0].substr(0, 12), "\"Lead Ref\",\"");
    EXPECT_NE(lines[1].find("\"Bergstrasse 142\""), std::string::npos) << lines[1];
    // The example imports as it is: a new lead of its contact person.
    const BrowserAnswer done = Run(example.body);
    // Run opens the wizard afresh and uploads the downloaded text unchanged. The first line counts
    // as titles, so a single lead results, and the city again lands in lea_adr_2.
    EXPECT_EQ(done.Hidden("nStep"), "3") << done.body;
    EXPECT_EQ(Rows("SELECT lea_num, lea_origin, lea_adr_2 FROM ent_leads"), "xyz-123|Website|Zurich");
}

TEST_F(LeadImport, TheWizardWaitsWhileTheUserVisitsALeadAndEndsAtHome)
{
    // The empty request shows whatever is currently open, so the test repeats it after each step
    // to see whether the wizard is still there.
    EXPECT_TRUE(Has(m_user.Get(""), "id=\"leadpage\""));
    EXPECT_TRUE(Has(Start(), "id=\"EntImport1\""));
    EXPECT_TRUE(Has(m_user.Get("call_step=1"), "id=\"leadpage\"")) << "a lead page passes the wizard by";
    EXPECT_TRUE(Has(m_user.Get(""), "id=\"EntImport1\"")) << "the wizard is still open";
    // The home answer alone would not prove that the wizard is closed, since a lead page can also
    // appear while it waits. The empty request after it settles that.
    EXPECT_TRUE(Has(m_user.Get("home=1"), "id=\"leadpage\""));
    EXPECT_TRUE(Has(m_user.Get(""), "id=\"leadpage\"")) << "home ended it";
    // A new start is needed because home has closed the wizard and Cancel must have one to end.
    Start();
    EXPECT_TRUE(Has(m_user.Post({{"nStep", "1"}, {"aCancel", "Cancel"}}), "id=\"leadpage\""));
    EXPECT_TRUE(Has(m_user.Get(""), "id=\"leadpage\"")) << "Cancel ended it";
}
