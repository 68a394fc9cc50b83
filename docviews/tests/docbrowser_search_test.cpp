// The search of the document list: which stored headers each criterion lists, in order, with the
// period dropped by the number, references and ID criteria; the status codes; temporary copies;
// the entity lookup of "_lID"; typed quotes; module 25's periodic documents.
#include "docbrowser_world.h"

#include "dbtraffic.h"
#include "errors.h"
#include "options.h"

#include <regex>

namespace {

using doclist_test::DocListTest;
using doclist_test::Header;

class DocSearch : public DocListTest {
protected:
    void SetUp() override
    {
        DocListTest::SetUp();
        m_other = InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_name2, ent_taxid, ent_cur) "
                           "VALUES ('C2', 'Maria', 'Silva', '555', 'EUR')");
        const Header headers[] = {
            {"FT", "1", "Ic", 301, "000000", "123", "100", ""},
            {"FT", "2", "Ic", 302, "100000", "50", "40.65", ""},
            {"FT", "3", "Ic", 303, "n00000", "30", "24.39", ""},
            {"FT", "4", "Ic", 304, "000000", "40", "32.52", "dhd_s_tmp='1'"},
            {"NC", "1", "Cc", 305, "010000", "20", "16.26", ""},
            {"FT", "5", "Ic", 306, "200000", "60", "48.78", "dhd_f_2='1'"},
            {"FT", "6", "Ic", -307, "000000", "10", "8.13", ""},
            {"FT", "7", "Ic", 308, "000000", "15", "12.2", "dhd_n_print=1"},
        };
        for (const Header& h : headers)
            Add(h);
        Add({"FT", "8", "Ic", 309, "000000", "5", "4.07", ""}, 'c', m_other);
        ClearErrors();
    }
    unsigned long m_other = 0;
};

TEST_F(DocSearch, EachCriterionListsItsDocuments)
{
    const std::string all = "FT 1|FT 2|FT 3|NC 1|FT 5|FT 7|FT 8";
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> criteria;
        std::string documents;
    };
    const Case cases[] = {
        {"no criterion: this year's stored documents by date", {}, all},
        {"a number drops the period", {{"_lNumber", "6"}}, "FT 6"},
        {"a reference, contained", {{"_lReference", "R1"}}, "FT 1|NC 1"},
        {"a reference beginning with the text before a star", {{"_lReference", "R1*"}}, "FT 1|NC 1"},
        {"a star at the end asks for the beginning only", {{"_lReference", "1*"}}, ""},
        {"a star elsewhere is a character of the text", {{"_lReference", "R*1"}}, ""},
        {"a reference after = is that reference alone", {{"_lReference", "=R1"}}, "FT 1|NC 1"},
        {"= asks for the whole reference", {{"_lReference", "=R"}}, ""},
        {"= alone is a character of the text", {{"_lReference", "="}}, ""},
        {"your reference", {{"_lYour_Ref", "Y6"}}, "FT 6"},
        {"your reference after =", {{"_lYour_Ref", "=Y6"}}, "FT 6"},
        {"your reference whole after =", {{"_lYour_Ref", "=Y"}}, ""},
        {"your reference beginning with the text before a star", {{"_lYour_Ref", "Y6*"}}, "FT 6"},
        {"your reference's star at the end asks for the beginning only", {{"_lYour_Ref", "6*"}}, ""},
        {"your reference holding quotes stays a text", {{"_lYour_Ref", "=Y6' OR 'x'='x"}}, ""},
        {"a serial number alone keeps the period", {{"_lSerial_No", "SN-9"}}, all},
        {"pending and partial", {{"_lStatus", "02"}}, "FT 1|NC 1|FT 5|FT 7|FT 8"},
        {"closed", {{"_lStatus", "1"}}, "FT 2"},
        {"voided", {{"_lStatus", "n"}}, "FT 3"},
        {"never printed, not voided", {{"_lStatus", "p"}}, "FT 1|FT 2|NC 1|FT 5|FT 8"},
        {"pending delivery", {{"_lStatus", "d"}}, "FT 5"},
        {"an unknown status lists nothing", {{"_lStatus", "zz"}}, ""},
        {"exact entity id", {{"_lID", "C2"}}, "FT 8"},
        {"exact tax id", {{"_lID", "555"}}, "FT 8"},
        {"names beginning with, period dropped", {{"_lID", "Cliente*"}}, "FT 6|FT 1|FT 2|FT 3|NC 1|FT 5|FT 7"},
        {"a name contained when none begins so", {{"_lID", "Silva"}}, "FT 8"},
        {"a number holding quotes stays a number", {{"_lNumber", "1' OR '1'='1"}}, ""},
        {"a reference holding quotes stays a text", {{"_lReference", "R1' OR 'x'='x"}}, ""},
        {"a criterion of any length stays whole", {{"_lReference", std::string(1500, 'x') + "' OR 'x'='x"}}, ""},
    };
    for (const Case& c : cases) {
        Criteria(c.criteria);
        ClearErrors();
        const std::string csv = Run(modeSearch, true);
        EXPECT_EQ(Documents(csv), c.documents) << c.what << "\n" << csv;
        EXPECT_EQ(Errors(), "") << c.what;
    }
}

// The title names the period only when no criterion narrows the search by itself.
TEST_F(DocSearch, TheTitleNamesThePeriodOnlyWithoutCriteria)
{
    Criteria({{"_lSerial_No", "SN-9"}});
    Run(modeSearch, true);
    EXPECT_EQ(m_title, "");
    Criteria({});
    Run(modeSearch, true);
    EXPECT_NE(m_title, "");
}

// A customer made as the record screen makes one (its code numbered and stored right-aligned) is
// found by the code as typed and by its tax number.
TEST_F(DocSearch, ACustomerTheRecordScreenMadeIsFoundByCodeAndTaxNumber)
{
    CEntityFile customer(nullptr, etCustomer);
    ASSERT_TRUE(customer.RowAdd()) << Errors();
    customer.Set("ent_name", "Cliente Novo");
    customer.Set("ent_taxid", "999999990");
    ASSERT_TRUE(customer.RowSave()) << Errors();
    std::string code = customer.GetStr("ent_id");
    code.erase(0, code.find_first_not_of(' '));
    ASSERT_NE(code, customer.GetStr("ent_id")) << "stored right-aligned";
    Add({"FT", "9", "Ic", 310, "000000", "5", "4.07", ""}, 'c', customer.GetCurrentRFI());
    for (const std::string& typed : {code, std::string("999999990")}) {
        Criteria({{"_lID", typed}});
        ClearErrors();
        EXPECT_EQ(Documents(Run(modeSearch, true)), "FT 9") << typed;
        EXPECT_EQ(Errors(), "") << typed;
    }
}

TEST_F(DocSearch, AnUnknownEntityIsReportedAndListsNothing)
{
    for (const std::string& id : {std::string("Nobody"), std::string(200, 'x')}) {
        Criteria({{"_lID", id}});
        ClearErrors();
        const std::string csv = Run(modeSearch, true);
        EXPECT_FALSE(m_listed);
        EXPECT_EQ(Documents(csv), "");
        EXPECT_NE(Errors().find(qvString2(nullptr, "_eEntity_record_not_found")), std::string::npos) << Errors();
    }
}

TEST_F(DocSearch, ModuleTwentyFiveListsPeriodicDocumentsOnly)
{
    Add({"FT", "9", "Ic", 310, "000000", "7", "5.69", "dhd_freq='1', dhd_f_1='1'"});
    Frame.SetAppID(25);
    Criteria({});
    EXPECT_EQ(Documents(Run(modeSearch, true)), "FT 9");
}

// A customer list shows credit notes negative, a voided document 0; a supplier list shows purchases
// negative and purchase credit notes positive.
TEST_F(DocSearch, AmountsFollowTheSideAndTheStatus)
{
    Criteria({});
    std::string totals;
    std::istringstream lines(Run(modeSearch, true));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const auto fields = Fields(line);
        if (fields.size() > 2 && (fields[0] + fields[1] == "NC1" || fields[0] + fields[1] == "FT3" ||
                                  fields[0] + fields[1] == "FT1"))
            totals += fields[0] + fields[1] + "=" + fields.back() + " ";
    }
    EXPECT_EQ(totals, "FT1=123.00 FT3=0.00 NC1=-20.00 ");

    Frame.SetEntType(etSupplier);
    Add({"FC", "1", "Is", 311, "000000", "80", "65.04", ""}, 's');
    Add({"NF", "1", "Cs", 312, "010000", "8", "6.5", ""}, 's');
    totals.clear();
    std::istringstream supplier(Run(modeSearch, true));
    std::getline(supplier, line);
    while (std::getline(supplier, line)) {
        const auto fields = Fields(line);
        if (fields.size() > 2)
            totals += fields[0] + fields[1] + "=" + fields.back() + " ";
    }
    EXPECT_EQ(totals, "FC1=-80.00 NF1=8.00 ");
}

// A page of the list holds the same rows whether or not the query reads past it: documents without
// a date come first, and those of one date are split by the page's end in number order.
TEST_F(DocSearch, EachPageListsItsRowsInOrder)
{
    Add({"FT", "21", "Ic", 105, "000000", "1", "0.81", ""});
    Add({"FT", "22", "Ic", 103, "000000", "1", "0.81", ""});
    Add({"FT", "23", "Ic", 103, "000000", "1", "0.81", ""});
    Add({"FT", "24", "Ic", 104, "000000", "1", "0.81", ""});
    Add({"FT", "25", "Ic", 106, "000000", "1", "0.81", "dhd_dt=NULL"});
    // A reference drops the period, so the document without a date is found too.
    Criteria({{"_lReference", "R2"}});
    const unsigned rowsPerPage = CRowsPerPageOptions::GetDefault();
    CRowsPerPageOptions::SetDefault(2);
    const std::pair<unsigned, std::string> pages[] = {{0, "R25|R22"}, {2, "R23|R24"}, {4, "R21|R2"}};
    for (const auto& [first, expected] : pages) {
        const std::string page = Run(modeSearch, false, [first](CDocBrowser& list) { list.State().SetRowFirst(first); });
        std::string shown;
        const std::regex reference(">(R2[0-9]*)<");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), reference); it != std::sregex_iterator(); ++it)
            shown += (shown.empty() ? "" : "|") + (*it)[1].str();
        EXPECT_EQ(shown, expected) << "first row " << first;
    }
    CRowsPerPageOptions::SetDefault(rowsPerPage);
    EXPECT_EQ(Errors(), "");
}

// A page of production documents names each one's product: the products of the page's rows are
// read with the page, so a page of three products costs the statements of a page of one.
TEST_F(DocSearch, ProductionRowsNameTheirProductsReadWithThePage)
{
    Frame.SetAppID(78);
    Frame.SetEntType(etArticle);
    Criteria({});
    const auto statements = [this](std::string& page) {
        const unsigned long before = ProcessDatabaseTraffic().statements;
        page = Run(modeSearch, false);
        return ProcessDatabaseTraffic().statements - before;
    };
    // The orders' series, in the documents' language: a row finds it as the list reads it.
    Sql(std::string("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
                    "ser_title, ser_c_mnu_u) VALUES ('") + GetDocLangID() + "', 'p', 'p', '4', 'a', 'OP', '4a', "
        "'Ordem', '1')");
    Add({"OP", "1", "4a", 310, "000000", "0", "0", ""}, 'a', m_world.article);
    std::string one, three;
    statements(one);   // what the process's first list reads once
    const unsigned long small = statements(one);
    Add({"OP", "2", "4a", 311, "000000", "0", "0", ""}, 'a', m_world.kit);
    Add({"OP", "3", "4a", 312, "000000", "0", "0", ""}, 'a', m_world.serialArticle);
    const unsigned long large = statements(three);
    EXPECT_NE(one.find("A1 - Parafuso"), std::string::npos) << one;
    for (const char* product : {"A1 - Parafuso", "KIT - Conjunto", "SN1 - Berbequim"})
        EXPECT_NE(three.find(product), std::string::npos) << product << three;
    EXPECT_EQ(large, small);
    EXPECT_EQ(Errors(), "");
}

}  // namespace
