// The change of a sales-tax rate on articles, services and contracts against the database: what a
// change moves and adds, that a change failing half-way leaves every rate as it was, and the link
// values that change nothing.
#include "admin_fixture.h"

#include "admintaxes.h"

#include "articles.h"
#include "services.h"
#include "systables.h"

#include "errors.h"
#include "mydb.h"
#include "test_text.h"

#include <mysql.h>

#include <memory>
#include <string>

namespace {

class RateChange : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        Create(CTaxes());
        Create(CStockItem());
        Create(CServiceFile());
        Create(CContractFile());
        Create(CSysLog());
        // As the rates screen leaves them after the default 23 became 21 (codes right-aligned).
        Sql("INSERT INTO doc_taxes (rfi, tax_id, tax, tax_dft, tax_code, tax_s_rsn) VALUES "
            "(1, '   21', 21, '1', 'RED', '1'), (2, '    6', 6, '0', 'EXM', '0')");
        Sql("INSERT INTO stk_item (kit_id, kit_tax) VALUES ('A1', 23), ('A2', 23), ('A3', 6)");
        Sql("INSERT INTO srv_item (srv_id, srv_tax) VALUES ('S1', 23)");
        Sql("INSERT INTO contract_file (rfi, ctf_id, ctf_tax) VALUES (7, 'C1', 23)");
        m_change = std::make_unique<CMyDB>();
        ASSERT_TRUE(m_change->OpenDatabase());
        ClearErrors();
    }

    // The rates of articles, services and contracts, and the rate rows.
    std::string Rates()
    {
        return Rows("SELECT GROUP_CONCAT(ROUND(kit_tax) ORDER BY kit_id) FROM stk_item") + "/" +
               Rows("SELECT GROUP_CONCAT(ROUND(srv_tax)) FROM srv_item") + "/" +
               Rows("SELECT GROUP_CONCAT(ROUND(ctf_tax)) FROM contract_file") + "/" +
               Rows("SELECT GROUP_CONCAT(TRIM(tax_id) ORDER BY TRIM(tax_id)) FROM doc_taxes");
    }

    std::string Change(const char* oldtax, const char* newtax)
    {
        return Captured([&] { m_changed = ChangeSalesTax(oldtax, newtax, *m_change); });
    }

    std::unique_ptr<CMyDB> m_change;   // the connection of the change
    bool m_changed = false;
};

TEST_F(RateChange, MovesEveryItemAndKeepsTheOldRateValidUntilYesterday)
{
    const std::string page = Change("23.00", "21.00");
    EXPECT_TRUE(m_changed) << Errors();
    EXPECT_EQ(Rates(), "21,21,6/21/21/21,23,6");
    // The old rate's row takes the code and the reason mark of the new rate's row.
    EXPECT_EQ(Rows("SELECT ROUND(tax), tax_dft, tax_code, tax_s_rsn, tax_to = CURDATE() - INTERVAL 1 DAY FROM doc_taxes "
                   "WHERE TRIM(tax_id)='23'"),
              "23|0|RED|1|1");
    EXPECT_NE(page.find("Sales Tax changed to: 21%"), std::string::npos) << page;
    EXPECT_NE(WithoutTags(page).find(": 2"), std::string::npos) << page;
    EXPECT_EQ(Errors(), "");

    // Once more back: the row of 21 exists, so none is added.
    Change("21.00", "23.00");
    EXPECT_EQ(Rates(), "23,23,6/23/23/21,23,6");
}

// A second connection holds the contract's row: the third statement waits out its second and
// fails, and the articles and services moved before it are moved back.
TEST_F(RateChange, AFailureHalfWayLeavesEveryRateAsItWas)
{
    ASSERT_TRUE(m_change->Execute("SET SESSION innodb_lock_wait_timeout=1"));
    Sql("BEGIN");
    Sql("SELECT * FROM contract_file WHERE rfi=7 FOR UPDATE");
    MYSQL_RES* held = mysql_store_result(m_raw);
    mysql_free_result(held);
    Change("23.00", "21.00");
    EXPECT_FALSE(m_changed);
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    Sql("ROLLBACK");
    EXPECT_EQ(Rates(), "23,23,6/23/23/21,6");
    EXPECT_NE(Errors(), "");
}

TEST_F(RateChange, LinkValuesThatAreNoRatesOrEqualRatesChangeNothing)
{
    struct {
        const char* oldtax;
        const char* newtax;
        bool reported;
    } cases[] = {
        {"23.00", "23", false},     {"23.00", "23.001", false}, {"23 OR 1=1", "21.00", true},
        {"23.00", "21) OR (1=1", true}, {"abc", "21.00", true}, {"-1", "21.00", true},
        {"1e3", "21.00", true},     {"", "21.00", true},        {"23.00", "2.1.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.oldtax) + " -> " + c.newtax);
        ClearErrors();
        EXPECT_EQ(Change(c.oldtax, c.newtax), "");
        EXPECT_FALSE(m_changed);
        EXPECT_EQ(Errors() != "", c.reported) << Errors();
        EXPECT_EQ(Rates(), "23,23,6/23/23/21,6");
    }
}

}  // namespace
