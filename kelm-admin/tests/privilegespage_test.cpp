// The page of the privilege profiles through kelm-admin.cgi: the overview's check images, the
// delete link of a profile nobody has and a crafted delete of one in use.
#include "admin_program_fixture.h"

#include "test_cgi.h"

#include "doctypes.h"

#include <string>

namespace {

class PrivilegesPageTest : public AdminProgramTest {};

// The check images of the row labelled `label` in the first table of that class, "1" for a checked
// and "0" for an unchecked one, in the order of the profiles.
std::string ImageRow(const std::string& page, const std::string& label)
{
    const size_t row = page.find(">" + label + "</td>");
    if (row == std::string::npos)
        return "?";
    const std::string cells = page.substr(row, page.find("</tr>", row) - row);
    std::string marks;
    for (size_t at = cells.find("16.png"); at != std::string::npos; at = cells.find("16.png", at + 1))
        marks += cells.compare(at - 9, 9, "unchecked") == 0 ? "0" : "1";
    return marks;
}

TEST_F(PrivilegesPageTest, TheOverviewChecksWhatReadsAsANonZeroNumber)
{
    Sql("UPDATE sys_priv SET pri_priv='A', p_gscope='1' WHERE rfi=1");
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v) VALUES (2, 'B', '0', '0', '1'), "
        "(3, 'C', '0', 'N', '0'), (4, 'D', NULL, NULL, NULL)");
    CgiBrowser admin = SignedIn();
    BrowserAnswer page = admin.Get("sapp=sys_priv&home=1");
    EXPECT_EQ(ImageRow(page.body, "Global Scope"), "1000") << page.body;
    EXPECT_EQ(ImageRow(page.body, "Admin"), "1000");
    EXPECT_EQ(ImageRow(page.body, "Customers"), "1100");
    // The users by profile: the administrator under A.
    EXPECT_EQ(ImageRow(page.body, "User"), "1");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(PrivilegesPageTest, AProfileInUseIsNeverDeleted)
{
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Spare', '0')");
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (1, 'D', 7, '1'), "
        "(2, 'D', 7, '1')");
    CgiBrowser admin = SignedIn();
    BrowserAnswer page = admin.Get("sapp=sys_priv&home=1");
    EXPECT_EQ(Count(page.body, "pri:mode=302"), 1u);
    EXPECT_NE(page.body.find("pri:mode=302&pri:rfi=2"), std::string::npos) << page.body;
    // The delete form of each, confirmed (the one of the profile in use is crafted).
    for (const char* rfi : {"1", "2"}) {
        SCOPED_TRACE(rfi);
        admin.Get(std::string("pri:mode=302&pri:rfi=") + rfi);
        admin.Post({{"aConfirm_Delete", "Confirm"}});
    }
    EXPECT_EQ(Rows("SELECT rfi FROM sys_priv ORDER BY rfi"), "1");
    EXPECT_EQ(Rows("SELECT prit_priv FROM sys_priv_items"), "1");
    EXPECT_EQ(admin.Faults(), "");
}

// The series access tables list the profiles that may add in the point of sale (p_j_a) or in
// invoicing (p_b_a); a series denied to a profile shows an unchecked box without a title.
TEST_F(PrivilegesPageTest, TheAccessTablesShowWhoMayUseWhichSeries)
{
    LayOut(CDocumentSeries());
    Sql("INSERT INTO doc_series (rfi, ser_id, ser_title, ser_typcod, ser_doc, ser_ent, ser_lang, ser_c_mnu_u, ser_user) "
        "VALUES (1, 'FT', 'Invoices', 'Ic', 'I', 'c', 'EN.US', '1', 0), "
        "(2, 'FS', 'Tickets <b>', 'Mc', 'M', 'c', 'EN.US', '1', 1)");
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_j_a, p_b_a) VALUES (2, 'Cashier', '0', '1', '0'), "
        "(3, 'Viewer', '0', '0', '0')");
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (2, 'D', 2, '1')");
    CgiBrowser admin = SignedIn();
    BrowserAnswer page = admin.Get("sapp=sys_priv&home=1");
    const std::string pos = Between(page.body, "POS Access Control", "Invoicing Access Control");
    const std::string invoicing = page.body.substr(page.body.find("Invoicing Access Control"));
    EXPECT_NE(pos.find(">FS*</td>"), std::string::npos) << pos;
    EXPECT_EQ(pos.find(">FT"), std::string::npos);
    EXPECT_NE(pos.find("title=\"Administrator x Tickets &lt;b&gt;\""), std::string::npos) << pos;
    const std::string cashier = pos.substr(pos.find(">Cashier</td>"));
    EXPECT_NE(cashier.find("unchecked16.png"), std::string::npos) << cashier;
    EXPECT_EQ(cashier.find("title="), std::string::npos) << cashier;
    EXPECT_EQ(pos.find("Viewer"), std::string::npos);
    EXPECT_NE(invoicing.find(">FT</td>"), std::string::npos) << invoicing;
    EXPECT_NE(invoicing.find(">Administrator</td>"), std::string::npos);
    EXPECT_EQ(invoicing.find("Cashier"), std::string::npos);
    EXPECT_EQ(invoicing.find("Viewer"), std::string::npos);
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
