// The document series screens and the layout templates through the real kelm-admin.cgi: a new
// series starts at the type chooser, identifiers and next numbers are checked, a used series is
// not deleted, a signed series with final documents this year keeps its number and identifier,
// and layout template uploads, refusals and resets.
#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_directory.h"
#include "test_text.h"

#include "dochead.h"
#include "doctypes.h"

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// Each test drives the real program through a browser from SignedIn and then reads the rows back
// with Rows, because an answer page alone does not prove what was stored. SetUp's rows and record
// numbers are part of every test: series 10 is the ordinary one, 11 holds an old-style number and
// 12 belongs to another language.
class SeriesScreens : public AdminProgramTest {
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        LayOut(CDocumentTypes());
        LayOut(CDocumentSeries());
        // The head table gets no row here, so a series counts as unused until a test calls
        // FinalDocument.
        LayOut(CDocHead(nullptr, etCustomer));
        // The types are current: the screens do not rebuild them.
        Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('docs_ver', '999999999')");
        // Type 1 is the one the chooser should offer; type 2 differs from it in family and type 3
        // in language. A chooser that lost one of these filters would therefore show exactly one
        // wrong entry.
        Sql("INSERT INTO doc_types (rfi, dty_id, dty_lang, dty_docfam, dty_mod, dty_doc, dty_ent, dty_typcod, "
            "dty_title, dty_numd) VALUES (1, 'SI', 'EN.US', 'i', '#', 'I', 'c', 'Ic', 'Invoice', '1'), "
            "(2, 'SO', 'EN.US', 's', '#', 'O', 'c', 'Oc', 'Order', '1'), "
            "(3, 'SI', 'PT', 'i', '#', 'I', 'c', 'Ic', 'Fatura', '1')");
        // No title here is "New", so the tests can find a series they create, or prove its
        // absence, by title alone.
        Sql("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
            "ser_title, ser_numd, ser_sqno, ser_c_mnu_u) VALUES "
            "(10, 'EN.US', 'i', '#', 'I', 'c', 'FA', 'Ic', 'Invoices', '1', '41', '1'), "
            "(11, 'EN.US', 'i', '#', 'I', 'c', 'FB', 'Ic', 'Old invoices', '1', '2012/1', '1'), "
            "(12, 'PT', 'i', '#', 'I', 'c', 'PA', 'Ic', 'Faturas', '1', '1', '1')");
    }

    // Searches the raw HTML, attributes included, so an ampersand in a link has to be given as
    // &amp;amp; when the page escapes it.
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }
    // For wording the user reads: tags are removed first, so markup inside a sentence cannot hide
    // a match.
    static std::string Text(const BrowserAnswer& answer) { return WithoutTags(Canvas(answer.body)); }

    // The page's form posted with the fields changed (or added) and Save.
    BrowserAnswer Save(CgiBrowser& admin, const BrowserAnswer& form, const FormFields& changed)
    {
        FormFields fields = changed;
        fields.push_back({"aSave", "Save"});
        return admin.Submit(form, fields);
    }
    // The series is named by its identifier (ser_id), not by its record number. The value '0' in
    // dhd_s_tmp makes the document final, and type Ic matches the seeded series.
    void FinalDocument(const std::string& series, const std::string& date)
    {
        Sql("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod) VALUES ('" + series +
            "', '1', '" + date + "', '0', 'Ic')");
    }
    static std::string ThisYear()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_year counts from 1900, so 126 gives "2026".
        return std::to_string(1900 + local.tm_year);
    }
};

// Walks the whole way of a new series: chooser, form, five refused saves, then one that is stored.
TEST_F(SeriesScreens, ANewSeriesStartsAtTheChooserAndItsIdentifierIsChecked)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer chooser = admin.Get("sapp=doc_seriesi&ser:mode=201");
    EXPECT_NE(Text(chooser).find("Please choose the type of document to be created"), std::string::npos)
        << Canvas(chooser.body);
    EXPECT_TRUE(Has(chooser, "dty_rfi=1")) << Canvas(chooser.body);
    EXPECT_FALSE(Has(chooser, "dty_rfi=2")) << "another family";
    EXPECT_FALSE(Has(chooser, "dty_rfi=3")) << "another language";

    const BrowserAnswer form = admin.Get("sapp=doc_seriesi&dty_rfi=1");
    // The type arrives as a hidden field of the form, so later saves send it along without the
    // test naming it.
    EXPECT_EQ(form.Hidden("ser_typcod"), "Ic") << Canvas(form.body);

    // The first case breaks only the identifier rule, the next three pair a good identifier with a
    // bad number, and the last has a hyphen that the form drops when it comes back.
    struct {
        const char* id;
        const char* number;
        const char* message;      // "" when saved
        const char* formId;       // the identifier the form offers next
    } cases[] = {
        {"1AB", "1", "The Series ID must begin with an alphabetic character", "1AB"},
        {"NB", "1/2012", "2012/1 nor 1/2012", "NB"},
        {"NC", "2012/1", "Next Number", "NC"},
        // an invoice is signed: the audit file takes numbers of digits only
        {"NL", "A-0007",
         "Signed documents need a series ID without blanks or slashes and a number of digits: Ic NL/A-0007", "NL"},
        {"A-1", "1", "Invalid Series ID", "A1"},
    };
    // Each save submits the page the previous refusal returned, so a refusal must answer with a
    // form that still works.
    BrowserAnswer page = form;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        page = Save(admin, page, {{"ser_id", c.id}, {"ser_title", "New"}, {"ser_numd", "1"}, {"ser_sqno", c.number}});
        EXPECT_TRUE(Has(page, c.message)) << Canvas(page.body);
        // All cases share the title "New", so a count of 0 also proves that no earlier case
        // slipped in.
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_series WHERE ser_title='New'"), "0");
    }
    // After "A-1" was refused the form proposes "A1", and the next save posts that identifier from
    // this very page.
    EXPECT_NE(page.body.find("value=\"A1\""), std::string::npos) << Canvas(page.body);
    Save(admin, page, {{"ser_id", "A1"}, {"ser_title", "New"}, {"ser_numd", "1"}, {"ser_sqno", "1"}});
    // The test never posts a type or a family as a change; Ic and i come from the type chosen at
    // the start.
    EXPECT_EQ(Rows("SELECT ser_id, ser_typcod, ser_docfam FROM doc_series WHERE ser_title='New'"), "A1|Ic|i");
    EXPECT_EQ(admin.Faults(), "");
}

// The same number, 2012/1, is refused for a new series above but tolerated here, because the user
// did not touch it.
TEST_F(SeriesScreens, AnUnchangedOldNumberIsKeptWithTheMessage)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer form = admin.Get("sapp=doc_seriesi&ser:mode=202&ser:rfi=11");
    const BrowserAnswer saved = Save(admin, form, {{"ser_title", "Renamed"}});
    // Its numbers would not sort as text after "2012/9": the user is told, the series is saved.
    EXPECT_TRUE(Has(saved, "Next Number")) << Canvas(saved.body);
    EXPECT_EQ(Rows("SELECT ser_title, ser_sqno FROM doc_series WHERE rfi=11"), "Renamed|2012/1");

    // Series 10 does change its number, from 41 to the old style, so here the save must leave 41
    // in place.
    const BrowserAnswer changed = Save(admin, admin.Get("sapp=doc_seriesi&ser:mode=202&ser:rfi=10"),
                                       {{"ser_sqno", "1/2013"}});
    EXPECT_EQ(Rows("SELECT TRIM(ser_sqno) FROM doc_series WHERE rfi=10"), "41") << Canvas(changed.body);
    EXPECT_EQ(admin.Faults(), "");
}

// The title is posted together with the bad number to show that a refusal is complete: neither of
// the two is stored.
TEST_F(SeriesScreens, ASignedSeriesTakesNoNextNumberTheAuditFileRefuses)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer saved = Save(admin, admin.Get("sapp=doc_seriesi&ser:mode=202&ser:rfi=10"),
                                     {{"ser_sqno", "A-0042"}, {"ser_title", "Lettered"}});
    EXPECT_TRUE(Has(saved, "a number of digits: Ic FA/A-0042")) << Canvas(saved.body);
    EXPECT_EQ(Rows("SELECT ser_title, TRIM(ser_sqno) FROM doc_series WHERE rfi=10"), "Invoices|41");
    EXPECT_EQ(admin.Faults(), "");
}

// Protection is checked twice: the list must not offer the link, and a request made without the
// link must not work either.
TEST_F(SeriesScreens, AUsedSeriesOrOneOfAnotherLanguageIsNotDeleted)
{
    FinalDocument("FB", "2015-03-01");
    CgiBrowser admin = SignedIn();
    const BrowserAnswer list = admin.Get("sapp=doc_seriesi&home=1");
    // The closing quote ends the record number, so rfi=10 cannot match a longer one such as 100.
    EXPECT_TRUE(Has(list, "ser:mode=302&amp;ser:rfi=10\"")) << Canvas(list.body);
    EXPECT_FALSE(Has(list, "ser:mode=302&amp;ser:rfi=11\""));
    // No mode is given in this search, so it rules out an edit link as well as a delete link.
    EXPECT_FALSE(Has(list, "ser:rfi=12\"")) << "another language is not offered";
    // The stored number is the last one used: 41 in the row is shown as 42.
    EXPECT_NE(Text(list).find("42"), std::string::npos) << "the next number";

    for (const char* row : {"11", "12"}) {
        SCOPED_TRACE(row);
        // The first request opens the delete form and the second confirms it, the same two steps a
        // user would take.
        admin.Get(std::string("sapp=doc_seriesi&ser:mode=302&ser:rfi=") + row);
        admin.Post({{"aConfirm_Delete", "1"}});
    }
    EXPECT_EQ(Rows("SELECT rfi FROM doc_series ORDER BY rfi"), "10;11;12");
    Save(admin, admin.Get("sapp=doc_seriesi&ser:mode=202&ser:rfi=12"), {{"ser_title", "Changed"}});
    EXPECT_EQ(Rows("SELECT ser_title FROM doc_series WHERE rfi=12"), "Faturas") << "a series of another language";
    EXPECT_EQ(admin.Faults(), "");
}

// Unlike a refused number, this save succeeds in part: the new title is stored while number,
// identifier and ser_numd silently keep their old values.
TEST_F(SeriesScreens, ASignedSeriesWithFinalDocumentsThisYearKeepsItsNumberAndIdentifier)
{
    // The date is built from the current year, since a fixed one would stop counting as this
    // year's.
    FinalDocument("FA", ThisYear() + "-01-15");
    CgiBrowser admin = SignedIn();
    const BrowserAnswer form = admin.Get("sapp=doc_seriesi&ser:mode=202&ser:rfi=10");
    const BrowserAnswer saved = Save(admin, form,
                                     {{"ser_sqno", "7"}, {"ser_id", "ZZ"}, {"ser_numd", "0"}, {"ser_title", "Kept"}});
    EXPECT_EQ(Rows("SELECT ser_id, TRIM(ser_sqno), ser_numd, ser_title FROM doc_series WHERE rfi=10"), "FA|41|1|Kept")
        << Canvas(saved.body);
    EXPECT_EQ(admin.Faults(), "");
}

// The steps build on each other: the file written by the first upload must survive the refusals
// until the valid reset removes it.
TEST_F(SeriesScreens, LayoutTemplatesAreUploadedRefusedAndReset)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer page = admin.Get("sapp=doc_seriesi&ser:mode=210");
    EXPECT_TRUE(Has(page, "name=\"templ_inv\"")) << Canvas(page.body);
    EXPECT_TRUE(Has(page, "enttype=c&amp;doc_preview=I")) << Canvas(page.body);
    std::string id = m_db.Name();
    // The company's folder is the database name without "kelm_", or with a leading underscore if
    // it lacks that prefix: kelm_abc gives abc, other gives _other.
    id = id.rfind("kelm_", 0) == 0 ? id.substr(5) : "_" + id;
    const std::string folder = m_tree.Root() + "/documents/" + id;
    const std::string file = folder + "/doc_template_inv.html";
    // The file is sent even with a reset, so the reset steps also show that doreset decides what
    // happens, not the presence of an upload.
    auto post = [&](const std::string& preview, const std::string& reset, const std::string& type) {
        return admin.PostMultipart({{"preview", preview},
                                    {"doreset", reset},
                                    {"templ_inv", "<p>layout</p>", "mine.html", type}});
    };
    post("templ_inv", "0", "text/html");
    // The stored name follows the template field, not the uploaded name mine.html.
    EXPECT_EQ(ReadWholeFile(file), "<p>layout</p>");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits; 0750 leaves the folder closed to users outside owner and
    // group.
    EXPECT_EQ(info.st_mode & 0777, 0750u);

    const BrowserAnswer refused = admin.PostMultipart(
        {{"preview", "templ_inv"}, {"doreset", "0"}, {"templ_inv", "plain", "mine.txt", "text/plain"}});
    EXPECT_TRUE(Has(refused, "text/plain")) << Canvas(refused.body);
    // The refused upload must not have overwritten or emptied the earlier layout.
    EXPECT_EQ(ReadWholeFile(file), "<p>layout</p>");

    post("../x", "1", "text/html");
    EXPECT_EQ(ReadWholeFile(file), "<p>layout</p>") << "a preview outside the six touches no file";
    post("templ_inv", "1", "text/html");
    EXPECT_NE(stat(file.c_str(), &info), 0) << "a reset deletes the company's layout";
    post("templ_rec", "1", "text/html");   // a reset of a missing file is no failure
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
