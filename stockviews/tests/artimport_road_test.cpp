// The article import wizard through the articles host: the example downloaded, sent, previewed and
// imported; the import step posted again; the list's download in the import layout sent back; bad
// files; and a user who is not an administrator.
#include "articles_host_fixture.h"

#include <string>

namespace {

// Drives the wizard by its numbered posts: Send covers opening and upload and returns the preview,
// and a test then posts nStep 2 itself to import. Between the two posts the server finds the sent
// file through the session row, so both must come from the same browser.
class ArticleImportRoad : public ArticlesHostTest {
protected:
    void SetUp() override
    {
        ArticlesHostTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // checked here before its tables and templates are used.
        ASSERT_FALSE(HasFatalFailure());
        // Bare templates of the three steps: the wizard's variables only.
        for (int step = 1; step <= 3; ++step)
            m_tree.WriteFile("www/includes/ent_import" + std::to_string(step) + ".html",
                             "<div id=\"info\">$info</div>\n<div id=\"msg\">$message</div>\n$preview\n$buttons\n");
        Sql("INSERT INTO stk_pricelist (kpl_id, kpl_cur, kpl_s_dft) VALUES ('Z1', 'EUR', '1')");
        Sql("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W1', 'Armazem')");
        // The stock series in the company's language, which its documents are written in.
        for (const char* series : {"1a", "2a"})
            Sql(std::string("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
                            "ser_title, ser_c_mnu_u, ser_numd, ser_sqno) SELECT cmp_lang, 'v', 'v', '") +
                series[0] + "', 'a', '" + (series[0] == '1' ? "EN" : "SA") + "', '" + series +
                "', 'Stock', '1', '1', '1' FROM sys_company LIMIT 1");
    }
    // Steps 1 and 2: the wizard opened and the file sent.
    BrowserAnswer Send(CgiBrowser& browser, const std::string& content)
    {
        browser.Get("aImport_File=1");
        // The answer is the preview page, or the first step's refusal; no article is stored yet.
        return browser.PostMultipart({{"nStep", "1"}, {"aNext", "Next"}, {"imp_file", content, "artigos.csv", "text/csv"}});
    }
    // Tags are stripped so that a phrase is found even when markup splits it.
    static std::string Info(const BrowserAnswer& page) { return WithoutTags(Between(page.body, "<div id=\"info\">", "</div>")); }
    // Counts the stock documents, which show whether an import moved stock.
    std::string Documents() { return Rows("SELECT COUNT(*) FROM doc_a_dhd WHERE dhd_dty IN ('1', '2')"); }
};

TEST_F(ArticleImportRoad, TheExampleImportsOnceHoweverOftenTheStepIsPosted)
{
    const BrowserAnswer start = m_user.Get("aImport_File=1");
    EXPECT_NE(Info(start).find("Please choose a file then press Next"), std::string::npos) << start.body;
    const BrowserAnswer example = m_user.Get("example=1");
    EXPECT_NE(example.headers.find("articles-example.csv"), std::string::npos) << example.headers;
    ASSERT_NE(example.body.find("\"100.123.123\""), std::string::npos) << example.body;

    // The downloaded example is sent back byte for byte, so the test also shows that the wizard
    // accepts its own example.
    const BrowserAnswer preview = Send(m_user, example.body);
    EXPECT_NE(Info(preview).find("Press Next to import 1 Articles"), std::string::npos) << preview.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item WHERE kit_type='R'"), "0");

    const BrowserAnswer done = m_user.Post({{"nStep", "2"}, {"aNext", "Next"}});
    EXPECT_NE(Info(done).find("Imported 1 Articles"), std::string::npos) << done.body;
    // The cast to DOUBLE prints the quantity as 2, whatever number of decimals the column keeps.
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|', kit_descr, CAST(kit_stock AS DOUBLE)) FROM stk_item WHERE kit_type='R'"),
              "VINHO DO PORTO TAWNY|2");
    EXPECT_EQ(Documents(), "1");

    // The stored quantity changes; the import step posted again would bring it back to 2.
    Sql("UPDATE stk_item SET kit_stock=5 WHERE kit_type='R'");
    m_user.Repost();
    // A repeated import could show in two ways, as a second document or as the quantity set back,
    // so both are checked.
    EXPECT_EQ(Documents(), "1");
    EXPECT_EQ(Rows("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE kit_type='R'"), "5");
}

TEST_F(ArticleImportRoad, TheListDownloadInTheImportLayoutImportsBackUnchanged)
{
    // The quotes in the description and the semicolon in the notes are there because a delimited
    // file must quote them to bring them back whole.
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_descr2, kit_fam, kit_fam_descr, kit_unit, kit_bc1, "
        "kit_dsc1, kit_uc_dft, kit_tax, kit_sec, kit_obs, kit_s_hdn, kit_s_sn) VALUES "
        "('F', 'FAM1', 'Familia', '', '', '', '', '', 0, 0, 0, 0, '', '0', '0'), "
        "('R', 'R1', 'Vinho \"Tinto\"', 'Reserva', 'FAM1', 'Familia', 'L', '5601', 10, 3.5, 23, 2, 'a; b', '0', '0')");
    // Record numbers are assigned by the insert, so the article can be linked to its family only
    // afterwards; the join works because there is a single family.
    Sql("UPDATE stk_item a JOIN stk_item f ON f.kit_type='F' SET a.kit_f_rfi=f.rfi WHERE a.kit_type='R'");
    // CONCAT_WS skips NULL, so a value that came back as NULL would shorten the text and fail the
    // comparison.
    const std::string columns = "CONCAT_WS('|', kit_id, kit_descr, kit_descr2, kit_fam, kit_fam_descr, kit_unit, "
                                "kit_bc1, kit_dsc1, kit_uc_dft, kit_tax, kit_sec, kit_obs, kit_s_hdn, kit_s_sn, kit_stock)";
    const std::string before = Rows("SELECT " + columns + " FROM stk_item ORDER BY rfi");
    // The listing has to run first, as the download request names no report and takes the one last
    // run.
    m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "11"}});
    const BrowserAnswer sheet = m_user.Get("print=1&download=1&expcsv=1");
    EXPECT_NE(sheet.headers.find("articles-export-011"), std::string::npos) << sheet.headers;
    const BrowserAnswer preview = Send(m_user, sheet.body);
    // One article is announced although the table holds two records, since the family is not
    // counted. Importing makes no sense without this preview, hence the fatal check.
    ASSERT_NE(Info(preview).find("Press Next to import 1 Articles"), std::string::npos) << sheet.body << preview.body;
    const BrowserAnswer done = m_user.Post({{"nStep", "2"}, {"aNext", "Next"}});
    // "Updated" rather than "Imported" shows that the row was matched to the existing article by
    // its code.
    EXPECT_NE(Info(done).find("Updated 1 Articles"), std::string::npos) << done.body;
    EXPECT_EQ(Rows("SELECT " + columns + " FROM stk_item ORDER BY rfi"), before);
    // The stock is the same before and after, so no stock document is written, unlike with the
    // example.
    EXPECT_EQ(Documents(), "0");
}

TEST_F(ArticleImportRoad, BadFilesAreRefusedAndStoreNothing)
{
    const std::string line = "\"X1\",\"Texto\",,,,,,,\"UN\",,,,,,,\"1\",,,,,\r\n";
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    } const cases[] = {
        {"UTF-16", "\xFF\xFEX\x001\x00", "The input file is not"},
        {"an empty upload", "", "Empty file"},
        {"no delimited text", std::string("\x01\x02\x03", 3), "Not a valid Text/CSV file"},
    };
    for (const Case& c : cases) {
        const BrowserAnswer answer = Send(m_user, c.content);
        EXPECT_NE(answer.body.find(c.message), std::string::npos) << c.name << "\n" << answer.body;
        // The error text alone would not show that the wizard stopped, so the invitation to go on
        // must be missing too.
        EXPECT_EQ(Info(answer).find("Press Next"), std::string::npos) << c.name;
    }
    // A stored copy outside the temporary directory is not read.
    Send(m_user, line);
    // The second step sends no file and depends on the path kept in the session, which is changed
    // here between the two steps.
    Sql("UPDATE sys_sid SET var_data=REPLACE(var_data, 'temp/', '/etc/')");
    const BrowserAnswer preview = m_user.Post({{"nStep", "2"}, {"aNext", "Next"}});
    // No earlier step in this test may store an article either, so the zero covers the refused
    // files of the loop as well.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item"), "0") << preview.body;
}

TEST_F(ArticleImportRoad, OnlyAnAdministratorImports)
{
    // The clerk may view and edit articles but has p_admin 0, so these rights alone must not open
    // the wizard.
    SignInClerk("p_a_v, p_a_e");
    const BrowserAnswer page = m_clerk.Get("aImport_File=1");
    // The info block comes from the step templates, so its absence means that no step was drawn.
    EXPECT_EQ(page.body.find("<div id=\"info\">"), std::string::npos) << page.body;
    // The upload is also posted directly, because not showing the page does not keep a browser
    // from sending the form.
    m_clerk.PostMultipart({{"nStep", "1"}, {"aNext", "Next"}, {"imp_file", "\"X1\"", "a.csv", "text/csv"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_item"), "0");
}

}  // namespace
