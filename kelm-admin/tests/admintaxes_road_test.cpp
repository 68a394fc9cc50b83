// The sales-tax rates screen through the real kelm-admin.cgi: a changed rate offers to move the
// items still at the old one and the link moves them; a rate another row has keeps the row's old
// rate; one default rate always remains; typed rates that are no rates are refused.
#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include "articles.h"
#include "services.h"
#include "taxes.h"

#include <string>

namespace {

class SalesTaxes : public AdminProgramTest {
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        LayOut(CTaxes());
        LayOut(CStockItem());
        LayOut(CServiceFile());
        LayOut(CContractFile());
        Sql("DELETE FROM doc_taxes");
        Sql("INSERT INTO doc_taxes (rfi, tax_id, tax, tax_dft, tax_code, tax_s_rsn) VALUES "
            "(1, '   23', 23, '1', 'NORM', '0'), (2, '    6', 6, '0', 'RED', '1')");
        Sql("INSERT INTO stk_item (kit_id, kit_tax) VALUES ('T1', 23), ('T2', 23), ('T3', 6)");
        Sql("INSERT INTO srv_item (srv_id, srv_tax) VALUES ('V1', 23)");
        Sql("INSERT INTO contract_file (ctf_id, ctf_tax) VALUES ('K1', 23)");
    }

    // The row's edit form posted with the rate typed and the default box as given.
    BrowserAnswer Save(CgiBrowser& admin, int row, const std::string& rate, bool isDefault)
    {
        const BrowserAnswer form = admin.Get("sapp=doc_taxes&tax:mode=202&tax:rfi=" + std::to_string(row));
        FormFields fields;
        for (const auto& field : PageForm(form.body))
            if (field.first != "tax_dft" && field.first != "tax")
                fields.push_back(field);
        fields.push_back({"tax", rate});
        if (isDefault)
            fields.push_back({"tax_dft", "1"});
        fields.push_back({"aSave", "Save"});
        return admin.Post(fields);
    }

    std::string Taxes() { return Rows("SELECT rfi, TRIM(tax_id), ROUND(tax), tax_dft FROM doc_taxes ORDER BY rfi"); }
    std::string ItemRates()
    {
        return Rows("SELECT GROUP_CONCAT(ROUND(kit_tax) ORDER BY kit_id) FROM stk_item WHERE kit_id LIKE 'T_'") + "/" +
               Rows("SELECT GROUP_CONCAT(ROUND(srv_tax)) FROM srv_item") + "/" +
               Rows("SELECT GROUP_CONCAT(ROUND(ctf_tax)) FROM contract_file");
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }
};

TEST_F(SalesTaxes, ChangingTheDefaultRateOffersTheLinkThatMovesTheItems)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer saved = Save(admin, 1, "21", true);
    EXPECT_EQ(Taxes(), "1|21|21|1;2|6|6|0");
    EXPECT_TRUE(Has(saved, "modivat=1&amp;oldtax=23.00&amp;newtax=21.00")) << Canvas(saved.body);
    EXPECT_NE(WithoutTags(saved.body).find("Articles with Sales Tax like 23%: 2"), std::string::npos);
    EXPECT_NE(WithoutTags(saved.body).find("Services with Sales Tax like 23%: 1"), std::string::npos);
    EXPECT_EQ(ItemRates(), "23,23,6/23/23");

    const BrowserAnswer moved = admin.PostLink("modivat=1&oldtax=23.00&newtax=21.00");
    EXPECT_TRUE(Has(moved, "Sales Tax changed to: 21%")) << Canvas(moved.body);
    EXPECT_EQ(ItemRates(), "21,21,6/21/21");
    EXPECT_EQ(Rows("SELECT ROUND(tax), tax_dft, tax_code, tax_to = CURDATE() - INTERVAL 1 DAY FROM doc_taxes WHERE "
                   "TRIM(tax_id)='23'"),
              "23|0|NORM|1");
    // The same link again, or one of equal rates, changes and writes nothing more.
    admin.PostLink("modivat=1&oldtax=23.00&newtax=21.00");
    const BrowserAnswer equal = admin.PostLink("modivat=1&oldtax=21.00&newtax=21");
    EXPECT_FALSE(Has(equal, "change_tax"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_taxes"), "3");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(SalesTaxes, ARateAnotherRowHasKeepsTheRowsOldRateAndOffersTheLink)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer saved = Save(admin, 2, "23", false);
    EXPECT_EQ(Taxes(), "1|23|23|1;2|6|6|0");
    EXPECT_TRUE(Has(saved, "modivat=2&amp;oldtax=6.00&amp;newtax=23.00")) << Canvas(saved.body);
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(SalesTaxes, TheOnlyDefaultRowKeepsItsBox)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer refused = Save(admin, 1, "23", false);
    EXPECT_TRUE(Has(refused, "Please define the Default Sales Tax")) << Canvas(refused.body);
    const size_t box = refused.body.find("name=\"tax_dft\"");
    EXPECT_NE(refused.body.substr(refused.body.rfind("<input", box), 200).find(" checked"), std::string::npos)
        << refused.body.substr(refused.body.rfind("<input", box), 200);
    EXPECT_EQ(Taxes(), "1|23|23|1;2|6|6|0");
    // The form comes back with the box ticked, so that saving again is accepted.
    const BrowserAnswer again = admin.Submit(refused, {{"aSave", "Save"}});
    EXPECT_FALSE(Has(again, "Please define the Default Sales Tax")) << Canvas(again.body);
    EXPECT_EQ(Taxes(), "1|23|23|1;2|6|6|0");
    EXPECT_EQ(admin.Faults(), "");
}

// "New" draws the rows under the new row's form: they are shown, not offered as fields of the
// form, and the new row is made from what was posted for it alone (neither the default row's nor
// the exempt row's ticked box becomes its own).
TEST_F(SalesTaxes, ANewRowIsMadeFromItsOwnFieldsAlone)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer form = admin.Get("sapp=doc_taxes&tax:mode=201");
    for (const char* name : {"tax_id", "tax", "tax_dft", "tax_s_rsn"})
        EXPECT_EQ(Count(form.body, std::string("name=\"") + name + "\""), 1u) << name;
    EXPECT_NE(WithoutTags(form.body).find("23"), std::string::npos) << "the stored rows are listed";

    const BrowserAnswer saved = admin.Submit(form, {{"tax_id", "13"}, {"tax", "13"}, {"aSave", "Save"}});
    EXPECT_FALSE(Has(saved, "Please define")) << Canvas(saved.body);
    EXPECT_EQ(Taxes(), "1|23|23|1;2|6|6|0;3|13|13|0");
    EXPECT_EQ(Rows("SELECT tax_s_rsn FROM doc_taxes WHERE rfi=3"), "0");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(SalesTaxes, TypedRatesThatAreNoRatesAreRefused)
{
    CgiBrowser admin = SignedIn();
    for (const char* rate : {"abc", "-1", "1e3", "7%", "2 3"}) {
        SCOPED_TRACE(rate);
        const BrowserAnswer refused = Save(admin, 2, rate, false);
        EXPECT_TRUE(Has(refused, "Invalid value")) << Canvas(refused.body);
        EXPECT_EQ(Taxes(), "1|23|23|1;2|6|6|0");
    }
    Save(admin, 2, "13", false);
    EXPECT_EQ(Taxes(), "1|23|23|1;2|13|13|0");
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
