// Who may modify, cancel and print a stored document: one table of documents in their states (draft,
// temporary, closed period, voided, closed, printed, delayed shipping, returns, signed kinds, transport
// documents awaiting the tax authority's code), for a user and for an administrator.
#include "save_doc.h"

#include "paytypes.h"
#include "users.h"
#include "company.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_test {
namespace {

// Checks what WorkDoc answers to CanEdit, CanDelete and CanPrint for stored documents in many
// states. Each row of one case table is written into the header table by SQL, given a signature
// row where the case asks for one, and then loaded through WorkDoc by its row number. The expected
// answers also depend on state outside the document: the company row, a stock date parameter and
// the static administrator flags. The test sets these before it loads the document, and TearDown
// clears the flags.
class Permissions : public SaveTest {
protected:
    void TearDown() override
    {
        // The flags are static members and outlive the test object, so an administrator case would
        // otherwise leave its rights to the tests run after it.
        Admin(false);
        SaveTest::TearDown();
    }
    static void Admin(bool admin)
    {
        CQuorinUser::m_bManagerPrivilege = admin;
        CQuorinUser::m_bManagerPrivilegeChecked = admin;
    }
    // A header of that side, type code, dhd_s_tmp and status dated today, with the further
    // assignments `extra` ("column=value, ..."); answers its row.
    unsigned long Document(char side, const char* typcod, const char* tmp, const char* status,
                           const std::string& extra = "")
    {
        const std::string table = std::string("doc_") + side + "_dhd";
        const unsigned long id =
            InsertId("INSERT INTO " + table + " (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_s_stt) "
                     "VALUES ('" + typcod + "', 'XX', '1', '" + Day() + "', '" + tmp + "', '" + status + "')");
        // Applied as a second statement, so `extra` can also replace a column the insert has just
        // filled; closedPeriod does this with dhd_dt.
        if (!extra.empty())
            Sql("UPDATE " + table + " SET " + extra + " WHERE rfi=" + Id(id));
        return id;
    }
};

TEST_F(Permissions, EditCancelAndPrintByTheDocumentsState)
{
    // Changing the row is not enough: the company object is loaded again afterwards so that it
    // holds the new value.
    Sql("UPDATE sys_company SET cmp_s_doc_no_edit='1'");
    ASSERT_TRUE(GetCompany()->RowLoad(m_world.company));
    // The stock date is set ten days back. Documents dated today fall after it, and the
    // closedPeriod cases, dated twenty days back, fall before it.
    CMyDateTime stockStart(0u);
    stockStart.SetDate(Day(-10).c_str(), "yyyy-mm-dd");
    ASSERT_TRUE(CParams::Save("usr_stock_date", stockStart.FormatDate()));
    ResetDocHelperState();
    const unsigned long consignment = Document('s', "Ns", "0", "100002");
    const unsigned long order = Document('s', "Os", "0", "100002");
    // This purchase and the Ws document naming it in dhd_org exist before the loop, because its
    // case is about being referred to by another document.
    const unsigned long returned = Document('s', "Is", "0", "000002");
    Document('s', "Ws", "0", "000002", "dhd_org=" + Id(returned));
    const std::string closedPeriod = "dhd_dt='" + Day(-20) + "'";

    struct Case {
        const char* name;
        char side;
        const char* typcod;
        const char* tmp;
        const char* status;
        std::string extra;
        bool admin;
        const char* signature;   // a signature row carrying this authority code; null: no row
        const char* autoPrint;   // cmp_ta_autprint
        bool edit, cancel, print;
    };
    // Several neighbouring rows differ in one input, which shows what decides the answer. Status
    // 100002 refuses edit and cancel on a purchase while 100012 allows both; the delayed purchase
    // loses both once dhd_shp_dt is filled; the closed return follows the type of its origin, Ns
    // or Os.
    const Case cases[] = {
        {"draft", 's', "Is", "2", "D00002", "", false, nullptr, "0", true, true, false},
        {"temporary", 's', "Is", "1", "000002", "", false, nullptr, "0", false, false, false},
        {"open purchase", 's', "Is", "0", "000002", "", false, nullptr, "0", true, true, true},
        {"closed period, user", 's', "Is", "0", "000002", closedPeriod, false, nullptr, "0", false, false, true},
        {"closed period, administrator", 's', "Is", "0", "000002", closedPeriod, true, nullptr, "0", true, true, true},
        {"voided purchase", 's', "Is", "0", "n00002", "", false, nullptr, "0", false, true, true},
        {"voided signed invoice", 'c', "Ic", "0", "n01002", "", false, "", "0", false, false, true},
        {"open signed invoice", 'c', "Ic", "0", "001002", "", false, "", "0", false, true, true},
        {"VAT cash accounting", 's', "Is", "0", "002002", "", false, nullptr, "0", false, true, true},
        {"VAT cash accounting, voided", 's', "Is", "0", "n02002", "", false, nullptr, "0", false, false, true},
        {"closed purchase", 's', "Is", "0", "100002", "", false, nullptr, "0", false, false, true},
        {"closed purchase left open", 's', "Is", "0", "100012", "", false, nullptr, "0", true, true, true},
        {"closed return of a consignment", 's', "Ws", "0", "100002", "dhd_org=" + Id(consignment), false, nullptr,
         "0", true, true, true},
        {"closed return of an order", 's', "Ws", "0", "100002", "dhd_org=" + Id(order), false, nullptr, "0", false,
         false, true},
        {"printed receipt, user", 'c', "Pc", "0", "000001", "dhd_n_print=1", false, nullptr, "0", false, false, true},
        {"printed receipt, administrator", 'c', "Pc", "0", "000001", "dhd_n_print=1", true, nullptr, "0", true, true,
         true},
        {"delayed purchase shipped", 's', "Is", "0", "000002", "dhd_f_2='1', dhd_shp_dt='" + Day() + "'", false,
         nullptr, "0", false, false, true},
        {"delayed purchase not shipped", 's', "Is", "0", "000002", "dhd_f_2='1'", false, nullptr, "0", true, true,
         true},
        {"purchase a return refers to", 's', "Is", "0", "000002", "", false, nullptr, "0", false, true, true},
        {"open order", 's', "Os", "0", "000002", "", false, nullptr, "0", true, true, true},
        {"partly fulfilled order", 's', "Os", "0", "200002", "", false, nullptr, "0", true, false, true},
        {"closed order", 's', "Os", "0", "100002", "", false, nullptr, "0", false, false, true},
        {"delivery memo without the authority's code", 'c', "Tc", "0", "001002", "", false, "", "0", false, true,
         false},
        {"delivery memo with the authority's code", 'c', "Tc", "0", "001002", "", false, "ATDOC-1", "0", false, true,
         true},
        {"delivery memo, printing allowed before the code", 'c', "Tc", "0", "001002", "", false, "", "1", false, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since the static flags keep the value of the case before.
        Admin(c.admin);
        Sql(std::string("UPDATE sys_company SET cmp_ta_autprint='") + c.autoPrint + "'");
        ASSERT_TRUE(GetCompany()->RowLoad(m_world.company));
        // The one case that takes a document made above instead of inserting its own. It is chosen
        // by its name, so renaming the row breaks the link.
        const unsigned long id = std::string(c.name) == "purchase a return refers to"
                                     ? returned
                                     : Document(c.side, c.typcod, c.tmp, c.status, c.extra);
        // The pointer decides whether a signature row is added: null leaves the document without
        // one, while any text, an empty one included, adds a row.
        if (c.signature)
            Sql(std::string("INSERT INTO doc_") + c.side + "_dsg (dsg_dhd, dsg_ser, dsg_idcode) VALUES (" + Id(id) +
                ", 'XX', '" + c.signature + "')");
        WorkDoc doc(static_cast<EntTypeEnum>(c.side));
        // Joined with ||, so the check fails if even one of the three answers is yes before
        // LoadObject.
        EXPECT_FALSE(doc.CanEdit() || doc.CanDelete() || doc.CanPrint());   // nothing loaded
        ASSERT_TRUE(doc.LoadObject(id)) << Errors();
        EXPECT_EQ(doc.CanEdit(), c.edit);
        EXPECT_EQ(doc.CanDelete(), c.cancel);
        EXPECT_EQ(doc.CanPrint(), c.print);
    }
}

}  // namespace
}  // namespace engine_test
