// The customer pickers of the point of sale through the real kelm-pos.cgi: "wEnt" opens the customer
// picker as a pop-up, with "ent_new2" the picker of occasional customers (one-off data of earlier
// documents, handed over as negative numbers).

#include "pos_program_fixture.h"

#include "addresses.h"
#include "dochead.h"
#include "entities.h"

#include "mydb.h"
#include "sysconfig.h"

#include <string>

namespace {

class POSPickers : public POSProgramTest {};

TEST_F(POSPickers, WEntOpensTheCustomerPickerAndEntNew2TheOccasionalOne)
{
    // The customers' and documents' tables, laid out by their table classes in the company database.
    {
        SetDatabaseName(m_db.Name().c_str());
        CMyDB company;
        SetDatabase(&company);
        ASSERT_TRUE(company.OpenDatabase());
        EXPECT_TRUE(CEntityFile(nullptr, etCustomer).CheckSQLTable());
        EXPECT_TRUE(CEntityContact(nullptr, etCustomer).CheckSQLTable());
        EXPECT_TRUE(CEntityAddr(nullptr, etCustomer).CheckSQLTable());
        EXPECT_TRUE(CEntityClasses(nullptr, etCustomer).CheckSQLTable());
        EXPECT_TRUE(CDocHead(nullptr, etCustomer).CheckSQLTable());
        SetDatabase(nullptr);
    }
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('PK1', 'Zulu Picked')");
    const std::string customer = Rows("SELECT rfi FROM ent_c_ent WHERE ent_id='PK1'");
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ent_data) VALUES (900, 'Ocasional Zulu')");
    const struct {
        const char* query;
        std::string handed;   // the number a row hands to sel_ent
    } cases[] = {
        {"wEnt=1&ent_search=Zulu", customer},
        {"wEnt=1&ent_new2=1&select_item=1&ent_name=Zulu", "-900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const BrowserAnswer answer = m_pos.Get(c.query);
        EXPECT_FALSE(Home(answer)) << answer.body;
        EXPECT_EQ(answer.Hidden("wEnt"), "2") << answer.body;
        EXPECT_TRUE(Has(answer, "return sel_ent(" + c.handed + ")")) << answer.body;
    }
}

}  // namespace
