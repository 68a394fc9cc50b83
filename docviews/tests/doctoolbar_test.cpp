// The document toolbar drawn in the test's own request: posted print choices reach their profiles
// only when they are in their lists, the lists show the stored choices with their defaults, the
// print choices a series leaves to the user, the print control with and without a template (the
// warning's text escaped for its attribute), the password box left empty, and the Save control's
// click code by type. Then the same toolbar as the answer of the toolbar_host program, a real CGI
// process, for a stored invoice of the signed series: choices that stay for the next request, the
// print control once a template exists, and the password box the company asks for.
#include "print_world.h"

#include "doctoolbar.h"

#include "basicapp.h"
#include "cgi_browser.h"
#include "test_cgi.h"

#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

using print_test::PrintTest;

const char* const kChoices[] = {"prtopt", "prtsel", "prtlang", "prtlin", "hideprice"};

// A series whose print settings are the given ones (the rest empty).
ser_stru PrintSeries(const char* typcod, const char* logo, const char* model, const char* file, const char* language,
                short lines)
{
    ser_stru series{};
    std::strncpy(series.ser_typcod, typcod, sizeof series.ser_typcod - 1);
    std::strncpy(series.ser_p_logo, logo, sizeof series.ser_p_logo - 1);
    std::strncpy(series.ser_p_model, model, sizeof series.ser_p_model - 1);
    std::strncpy(series.ser_print, file, sizeof series.ser_print - 1);
    std::strncpy(series.ser_p_lang, language, sizeof series.ser_p_lang - 1);
    series.ser_p_lines = lines;
    return series;
}

// Every choice left to the user, on a type that may hide prices.
ser_stru UserChoiceSeries()
{
    return PrintSeries("Nc", "9", "99", "", ".", 999);
}

// The value of an attribute as the browser hands it to the script.
std::string Decoded(std::string text)
{
    const std::pair<const char*, const char*> references[] = {
        {"&quot;", "\""}, {"&#34;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [reference, character] : references)
        for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1))
            text.replace(at, std::strlen(reference), character);
    return text;
}

// The onclick attribute of the element with that id, decoded.
std::string OnClick(const std::string& page, const std::string& id)
{
    const size_t element = page.find("id=\"" + id + "\"");
    if (element == std::string::npos)
        return "";
    const size_t start = page.find("onclick=\"", element);
    const size_t end = start == std::string::npos ? start : page.find('"', start + 9);
    return end == std::string::npos ? "" : Decoded(page.substr(start + 9, end - start - 9));
}

// The start tag of the element with that id ("" when there is none).
std::string Tag(const std::string& page, const std::string& id)
{
    const size_t at = page.find("id=\"" + id + "\"");
    if (at == std::string::npos)
        return "";
    const size_t start = page.rfind('<', at);
    return page.substr(start, page.find('>', at) - start + 1);
}

// The selected key of the drop-down with that id ("-" when nothing is selected, "" when no list).
std::string Selected(const std::string& page, const std::string& id)
{
    const size_t list = page.find("id=\"" + id + "\"");
    if (list == std::string::npos)
        return "";
    const size_t end = page.find("</select>", list);
    const std::string marker = "<option selected value=\"";
    const size_t option = page.find(marker, list);
    if (option == std::string::npos || option > end)
        return "-";
    return page.substr(option + marker.size(), page.find('"', option + marker.size()) - option - marker.size());
}

class DocToolbarTest : public PrintTest {
protected:
    void TearDown() override
    {
        SetStringsDB(nullptr);
        qvStringAvailable(false);
        SetLangID("EN.US");
        unsetenv("SCRIPT_NAME");
        PrintTest::TearDown();
    }

    // A new request with these form fields (the previous one ended).
    void NewRequest(const std::string& query)
    {
        if (m_bRequest)
            finish_cgi();
        m_bRequest = false;
        // Without a script name the process would count as run from the command line after its first
        // request and read no further forms.
        setenv("SCRIPT_NAME", "/cgi-bin/doctoolbar_test.cgi", 1);
        Request(query);
        SetFormDataSubmited(query.find("bFmDat=1618") != std::string::npos);
    }

    // The page part of a toolbar over `series` and `doc` with the items `add` puts on it.
    std::string Draw(const ser_stru& series, CPrintableDocument& doc, const std::function<void(CDocToolbar&)>& add)
    {
        CDocToolbar toolbar(series, doc);
        add(toolbar);
        GetApp()->SetToolbar(false);
        std::string out;
        cgiOutputToString(&out);
        toolbar.RenderToolbar();
        cgiOutputToString(nullptr);
        return out;
    }
    std::string DrawOptions(const ser_stru& series)
    {
        CPrintableDocument doc(etCustomer, nullptr);
        return Draw(series, doc, [](CDocToolbar& toolbar) { toolbar.AddPrintOptions(); });
    }

    // The texts of the quotes language: each holds quotes of both kinds, an ampersand and a "<".
    void UseQuotesLanguage()
    {
        CMyDB* db = GetDatabase();
        ASSERT_TRUE(db);
        Sql(std::string("CREATE TABLE IF NOT EXISTS ") + GetResourcesTable() +
            " (res_lang CHAR(10), res_rid CHAR(200), res_data TEXT)");
        Sql(std::string("INSERT INTO ") + GetResourcesTable() + " VALUES " +
            "('PT.QT', 'Print_Template_File', 'Modelo \"A\" d\\'impressao & <b>'), "
            "('PT.QT', 'Please_specify_payment_type', 'Falta o \"tipo\" & <i>'), "
            "('PT.QT', 'Save_the_final_document', 'Gravar d\\'vez?')");
        SetStringsDB(db);
        qvStringAvailable(true);
        SetLangID("PT.QT");
    }

    static unsigned HighestError()
    {
        unsigned highest = 0;
        StringArray errors;
        GetErrors(&highest, errors);
        return highest;
    }
};

struct PostedCase {
    const char* query;
    const char* name;
    bool company;          // kept in the company profile
    const char* stored;    // the profile's value afterwards
    bool refused;
};

TEST_F(DocToolbarTest, PostedChoicesReachTheirProfilesOnlyFromTheirLists)
{
    const PostedCase cases[] = {
        {"prtopt=3", "prtopt", false, "3", false},
        {"prtopt=77", "prtopt", false, "2", true},
        {"prtsel=1", "prtsel", true, "1", false},
        {"prtsel=-1", "prtsel", true, "5", true},
        {"prtlang=FR", "prtlang", false, "FR", false},
        {"prtlang=XX", "prtlang", false, "EN.US", true},
        {"prtlin=39", "prtlin", false, "39", false},
        {"prtlin=abc", "prtlin", false, "30", true},
        {"hideprice=2", "hideprice", false, "2", false},
        {"hideprice=3", "hideprice", false, "0", true},
    };
    for (const PostedCase& c : cases) {
        UserProfile.Set("prtopt", "2");
        UserProfile.Set("prtlang", "EN.US");
        UserProfile.Set("prtlin", "30");
        UserProfile.Set("hideprice", "0");
        CompanyProfile.Set("prtsel", "5");
        NewRequest(c.query);
        ClearErrors();
        CPrintableDocument doc(etCustomer, nullptr);
        CDocToolbar toolbar(PrintSeries("Ic", "9", "99", "", ".", 999), doc);
        CQuorinSession& profile = c.company ? static_cast<CQuorinSession&>(CompanyProfile) : UserProfile;
        EXPECT_EQ(profile.Get(c.name), std::string(c.stored)) << c.query;
        EXPECT_EQ(HighestError(), c.refused ? unsigned(errInvalidInput) : 0u) << c.query << Errors();
    }
    EXPECT_STREQ(UserProfile.Get("prtsel"), "") << "the layout is the company's";
}

TEST_F(DocToolbarTest, ListsShowTheStoredChoicesOrWhatAPrintWouldUse)
{
    SetDocLangID("PT");
    UserProfile.Set("prtlin", "");
    NewRequest("");
    std::string page = DrawOptions(UserChoiceSeries());
    EXPECT_EQ(Selected(page, "prtopt"), "1");
    EXPECT_EQ(Selected(page, "prtsel"), "0");
    EXPECT_EQ(Selected(page, "prtlang"), "PT") << "the document language";
    EXPECT_EQ(Selected(page, "prtlin"), "26") << "A4";
    EXPECT_EQ(Selected(page, "hideprice"), "0");

    // A refused post leaves the list on the stored choice; a taken one shows at once.
    UserProfile.Set("prtlin", "30");
    NewRequest("bFmDat=1618&prtlin=abc&prtopt=3&prtlang=EN.UK&hideprice=1");
    page = DrawOptions(UserChoiceSeries());
    EXPECT_EQ(Selected(page, "prtlin"), "30");
    EXPECT_EQ(Selected(page, "prtopt"), "3");
    EXPECT_EQ(Selected(page, "prtlang"), "EN.UK");
    EXPECT_EQ(Selected(page, "hideprice"), "1");
}

struct OptionsCase {
    const char* what;
    ser_stru series;
    std::set<std::string> shown;
};

TEST_F(DocToolbarTest, PrintChoicesTheSeriesLeavesToTheUser)
{
    NewRequest("");
    const OptionsCase cases[] = {
        {"every choice the user's", UserChoiceSeries(), {"prtopt", "prtsel", "prtlang", "prtlin", "hideprice"}},
        {"settings fixed by the series", PrintSeries("Ic", "1", "1", "", "PT", 26), {}},
        {"a series file of its own keeps the layout", PrintSeries("Ic", "9", "99", "mine.html", ".", 999),
         {"prtopt", "prtlang", "prtlin"}},
        {"a type printed with the default layout", PrintSeries("1c", "1", "99", "", "PT", 26), {"hideprice"}},
        {"the stock side's papers keep their prices", PrintSeries("1a", "1", "1", "", "PT", 26), {}},
        {"the company's layout of an invoice", PrintSeries("Ic", "1", "99", "", "PT", 26), {"prtsel"}},
    };
    for (const OptionsCase& c : cases) {
        const std::string page = DrawOptions(c.series);
        for (const char* name : kChoices)
            EXPECT_EQ(page.find(std::string("id=\"") + name + "\"") != std::string::npos, c.shown.count(name) == 1)
                << c.what << ": " << name;
    }
}

TEST_F(DocToolbarTest, PrintControlWithATemplateAndTheWarningWithout)
{
    const unsigned long id = Invoice({"1"});
    NewRequest("");
    UseQuotesLanguage();
    CPrintableDocument doc(etCustomer, nullptr);
    ASSERT_TRUE(doc.LoadObject(id)) << Errors();
    ser_stru series{};
    ASSERT_TRUE(doc.GetDocSeries(series)) << Errors();
    const std::string sid = std::to_string(Session.GetSID());
    const auto print = [](CDocToolbar& toolbar) { toolbar.AddPrintControl(nullptr, true); };

    Template("doc_template_inv.html", "<p>$dhd_sqno</p>\n");
    std::string page = Draw(series, doc, print);
    EXPECT_NE(OnClick(page, "aPrint").find("return DocPrint('") , std::string::npos) << page;
    EXPECT_NE(OnClick(page, "aPrint").find("print=" + sid + "'"), std::string::npos) << page;
    EXPECT_NE(OnClick(page, "aPDF").find("return DocPDF('"), std::string::npos) << page;
    EXPECT_NE(OnClick(page, "aPDF").find("print=" + sid + "&pdf=1'"), std::string::npos) << page;
    EXPECT_EQ(page.find("aWarning"), std::string::npos);

    std::filesystem::remove(m_root.Path() + "/www/html/0/doc_template_inv.html");
    ClearErrors();
    page = Draw(series, doc, print);
    EXPECT_EQ(Errors(), "") << "the warning is the answer, not an error of the request";
    EXPECT_EQ(page.find("DocPrint"), std::string::npos);
    EXPECT_EQ(page.find("DocPDF"), std::string::npos);
    EXPECT_EQ(OnClick(page, "aWarning"),
              "javascript: qvAlert(\"Please check: Modelo \\x22A\\x22 d\\'impressao & \\x3Cb>\"); return false")
        << page;
}

TEST_F(DocToolbarTest, PasswordBoxIsNeverFilledIn)
{
    NewRequest("bFmDat=1618&doc_pw=secret");
    CPrintableDocument doc(etCustomer, nullptr);
    const std::string page = Draw(PrintSeries("Ic", "1", "1", "", "PT", 26), doc,
                                  [](CDocToolbar& toolbar) { toolbar.AddPassword(); });
    const std::string input = Tag(page, "doc_pw");
    EXPECT_NE(input.find("type=\"password\""), std::string::npos) << input;
    EXPECT_NE(input.find("value=\"\""), std::string::npos) << input;
    EXPECT_NE(input.find("oc_doc_pw(this,event)"), std::string::npos) << input;
    EXPECT_EQ(page.find("secret"), std::string::npos);
}

TEST_F(DocToolbarTest, SaveClickCodeAsksForThePaymentTypeAndConfirmsSignedTypes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Pc", "return ChkPayType('Falta o \\x22tipo\\x22 & \\x3Ci>','',0)"},            // a payment
        {"Sc", "return ChkPayType('Falta o \\x22tipo\\x22 & \\x3Ci>','Gravar d\\'vez?',0)"},   // a signed cash sale
        {"Ic", "return ChkPayType('Falta o \\x22tipo\\x22 & \\x3Ci>','Gravar d\\'vez?',1)"},   // a signed invoice
        {"Os", "return ChkPayType('Falta o \\x22tipo\\x22 & \\x3Ci>','',1)"},            // a supplier's order
    };
    NewRequest("");
    UseQuotesLanguage();
    for (const auto& [typcod, code] : cases)
        EXPECT_EQ(Decoded(SaveClickCode(typcod)), code) << typcod;
}

class DocToolbarPage : public PrintTest {
protected:
    CgiBrowser Browser()
    {
        return CgiBrowser(m_tree, Database().Name(), std::string(KELM_TEST_PROGRAMS) + "/toolbar_host");
    }

    static bool Has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

    InstallTree m_tree;
};

TEST_F(DocToolbarPage, PrintControlPasswordBoxAndChoices)
{
    const unsigned long id = Invoice({"1"});
    SeriesSet("ser_p_logo='9', ser_p_lines=999");
    Sql("UPDATE sys_company SET cmp_s_docpw='1'");
    const std::string doc = "doc=" + Id(id);
    CgiBrowser browser = Browser();

    BrowserAnswer page = browser.Get(doc);
    ASSERT_EQ(page.exitStatus, 0) << page.err;
    EXPECT_TRUE(Has(page.body, "id=\"aWarning\"")) << page.body;
    EXPECT_FALSE(Has(page.body, "DocPrint("));
    EXPECT_TRUE(Has(Tag(page.body, "doc_pw"), "type=\"password\"")) << page.body;
    EXPECT_EQ(Selected(page.body, "prtopt"), "1");
    EXPECT_EQ(Selected(page.body, "prtlin"), "26");
    EXPECT_EQ(Selected(page.body, "prtsel"), "") << "the series sets the layout";

    std::filesystem::create_directories(m_tree.Root() + "/www/html/0");
    m_tree.WriteFile("www/html/0/doc_template_inv.html", "<p>$dhd_sqno</p>\n");
    page = browser.Post({{"doc", Id(id)}, {"prtlin", "30"}, {"prtopt", "77"}, {"doc_pw", "secret"}});
    ASSERT_EQ(page.exitStatus, 0) << page.err;
    EXPECT_TRUE(Has(page.body, "return DocPrint('")) << page.body;
    EXPECT_TRUE(Has(page.body, "print=" + browser.SessionNumber())) << page.body;
    EXPECT_TRUE(Has(page.body, "return DocPDF(")) << page.body;
    EXPECT_FALSE(Has(page.body, "id=\"aWarning\""));
    EXPECT_TRUE(Has(page.body, "pw=6")) << "the password reached the program";
    EXPECT_FALSE(Has(page.body, "secret")) << "and never came back";
    EXPECT_TRUE(Has(page.body, "77")) << "the refused logo is named in the error box";
    EXPECT_EQ(Selected(page.body, "prtlin"), "30");
    EXPECT_EQ(Selected(page.body, "prtopt"), "1");

    // The choice stayed in the user's profile; without the company's password rule there is no box.
    Sql("UPDATE sys_company SET cmp_s_docpw='0'");
    page = browser.Get(doc);
    EXPECT_EQ(Selected(page.body, "prtlin"), "30");
    EXPECT_FALSE(Has(page.body, "doc_pw"));
    EXPECT_EQ(browser.Faults(), "");
}

}  // namespace
