// Record attributes through the road of a signed-in program: the check boxes of a new and of a saved
// customer and the value rows they store, names shown as text, and the criteria of a report that
// reject or pass customers with all and with any of their conditions.

#include "screenkit_fixture.h"

#include <memory>
#include <string>

namespace {

class Attributes : public ScreenKitTest {
protected:
    void SetUp() override
    {
        ScreenKitTest::SetUp();
        m_kit = std::make_unique<CgiBrowser>(Kit());
        m_kit->Get("screen=attrs&mode=201");   // lays out the tables
    }
    // Definitions 1 "VIP" (checked by default), 2 "Wholesale" (both criteria) and 3, not a criterion,
    // whose name holds markup.
    void Define()
    {
        Sql("INSERT INTO sys_attrs (rfi, boo_type, boo_ety, boo_ent, boo_itm, boo_name, boo_rfi, boo_s_val, boo_s_crit) "
            "VALUES (1, 'P', 'c', 0, 0, 'VIP', 0, '1', '1'), (2, 'P', 'c', 0, 0, 'Wholesale', 0, '0', '1'), "
            "(3, 'P', 'c', 0, 0, '<b>Bold</b>', 0, '0', '0')");
    }
    std::string Values() { return Rows("SELECT boo_ent, boo_rfi, boo_name, boo_s_val FROM sys_attrs WHERE boo_ent<>0 ORDER BY rfi"); }
    static bool Box(const BrowserAnswer& answer, const std::string& name, bool checked)
    {
        const std::string box = "id=\"" + name + "\"name=\"" + name + "\"" + (checked ? " checked" : " unchecked");
        return answer.body.find(box) != std::string::npos;
    }

    std::unique_ptr<CgiBrowser> m_kit;
};

TEST_F(Attributes, ANewAndASavedCustomerStoreTheirCheckedBoxes)
{
    Define();
    BrowserAnswer fresh = m_kit->Get("screen=attrs&mode=201&cust=0");
    EXPECT_TRUE(Box(fresh, "boo1", true)) << fresh.body;
    EXPECT_TRUE(Box(fresh, "boo2", false));
    EXPECT_TRUE(Box(fresh, "boo3", false));
    EXPECT_NE(fresh.body.find("&lt;b&gt;Bold&lt;/b&gt;"), std::string::npos) << "a name is shown as text";
    EXPECT_EQ(fresh.body.find("<b>Bold</b>"), std::string::npos);
    EXPECT_EQ(fresh.Hidden("boo2n"), "Wholesale");

    BrowserAnswer stored = m_kit->Post({{"screen", "attrs"}, {"mode", "201"}, {"cust", "0"}, {"aSave", "1"},
                                        {"boo1", "1"}, {"boo1n", "VIP"}, {"boo2", "1"}, {"boo2n", "Wholesale"}, {"boo3n", "x"}});
    EXPECT_EQ(Between(stored.body, "<p id=\"stored\">", "</p>"), "1");
    EXPECT_EQ(Values(), "1|1|VIP|1;1|2|Wholesale|1");

    // The saved customer shows its value rows checked (4 and 5) and the definition it lacks unchecked.
    BrowserAnswer saved = m_kit->Get("screen=attrs&mode=202&cust=1");
    EXPECT_TRUE(Box(saved, "boo4", true)) << saved.body;
    EXPECT_TRUE(Box(saved, "boo5", true));
    EXPECT_TRUE(Box(saved, "boo3", false));
    EXPECT_FALSE(Box(saved, "boo1", true) || Box(saved, "boo1", false)) << "a definition the record has is shown once";

    // Wholesale unchecked, the markup definition checked with the copy of its name the page posts.
    m_kit->Post({{"screen", "attrs"}, {"mode", "202"}, {"cust", "1"}, {"aSave", "1"}, {"boo4", "1"}, {"boo4n", "VIP"},
                 {"boo5n", "Wholesale"}, {"boo3", "1"}, {"boo3n", "<i>it's</i>"}});
    EXPECT_EQ(Values(), "1|1|VIP|1;1|3|<i>it's</i>|1");
    BrowserAnswer shown = m_kit->Get("screen=attrs&mode=110&cust=1");
    EXPECT_NE(shown.body.find("&lt;i&gt;it's&lt;/i&gt;"), std::string::npos) << shown.body;
    EXPECT_EQ(shown.body.find("<i>it's</i>"), std::string::npos);
    EXPECT_EQ(shown.body.find("Wholesale"), std::string::npos);
    EXPECT_EQ(m_kit->Faults(), "");
}

TEST_F(Attributes, CriteriaRejectAndPassWithAllAndWithAny)
{
    BrowserAnswer none = m_kit->Get("screen=crit");
    EXPECT_EQ(Between(none.body, "<div id=\"criteria\">", "</div>"), "(no Attributes available)");

    Define();
    // Customer 1 has VIP, 2 has both, 3 has Wholesale only.
    Sql("INSERT INTO kit_customers (rfi, kcu_name) VALUES (1, 'One'), (2, 'Two'), (3, 'Three')");
    Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_itm, boo_name, boo_rfi, boo_s_val) VALUES "
        "('P', 'c', 1, 0, 'VIP', 1, '1'), ('P', 'c', 2, 0, 'VIP', 1, '1'), ('P', 'c', 2, 0, 'Wholesale', 2, '1'), "
        "('P', 'c', 3, 0, 'Wholesale', 2, '1')");
    struct {
        const char* what;
        const char* vip;
        const char* wholesale;
        bool all;
        const char* rejected;
        const char* passed;   // by a list's WHERE
    } cases[] = {
        {"yes VIP, no Wholesale, all", "1", "0", true, "1=0;2=1;3=1;", "1;"},
        {"yes VIP, no Wholesale, any", "1", "0", false, "1=0;2=0;3=1;", "1;2;"},
        {"no VIP, no Wholesale, any", "0", "0", false, "1=0;2=1;3=0;", "1;3;"},
        {"both ignored", "2", "2", true, "1=0;2=0;3=0;", "1;2;3;"},
        {"a condition that is no number counts as no", "abc", "2", true, "1=1;2=1;3=0;", "3;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormFields fields = {{"screen", "crit"}, {"check", "1,2,3"}, {"aContinue", "1"}, {"attrs_1", c.vip},
                             {"attrs_2", c.wholesale}};
        if (c.all)
            fields.push_back({"sel_boo_and", "1"});
        BrowserAnswer answer = m_kit->Post(fields);
        EXPECT_EQ(Between(answer.body, "<p id=\"rejected\">", "</p>"), c.rejected);
        EXPECT_EQ(Between(answer.body, "<p id=\"passed\">", "</p>"), c.passed);
        // Kept in the user profile: a later list without the criteria form decides the same.
        EXPECT_EQ(Between(m_kit->Get("screen=crit&check=1,2,3").body, "<p id=\"rejected\">", "</p>"), c.rejected);
    }

    BrowserAnswer form = m_kit->Get("screen=crit");
    EXPECT_NE(form.body.find("<table class=\"Attrs\">"), std::string::npos) << form.body;
    EXPECT_NE(form.body.find("class=\"InpEdCbLst\"id=\"attrs_2\"name=\"attrs_2\" checked value=\"2\""), std::string::npos)
        << form.body;
    EXPECT_EQ(form.body.find("Bold"), std::string::npos) << "only criteria are offered";
    EXPECT_NE(form.body.find("id=\"sel_boo_and\"name=\"sel_boo_and\" checked"), std::string::npos);
}

}  // namespace
