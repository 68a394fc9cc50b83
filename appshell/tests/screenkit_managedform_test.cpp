// The managed record form through the road of a signed-in program: list, display, modify and save
// (written once when a page is posted twice), refusals for want of module permissions with nothing
// written, state values and record numbers that do not fit, the cancel and back steps, and the
// record form's own edit screen without a template.

#include "screenkit_fixture.h"

#include <memory>
#include <string>

namespace {

// Each test drives the managed form through one signed-in browser and checks it twice: the
// paragraph "managed" of the answer gives the form's answer, mode and record number, and a query
// of the table shows what was really stored. SetUp leaves a single row, CALL, as record 1, and the
// tests build on that number. The modes met here are 101 for the list, 110 for display, 201 for a
// new record and 202 for modifying one.
class ManagedForm : public ScreenKitTest {
protected:
    // The order matters: the base class prepares the tree and database that Kit() signs in to, and
    // the first request must come before the INSERT because it creates the table.
    void SetUp() override
    {
        ScreenKitTest::SetUp();
        m_kit = std::make_unique<CgiBrowser>(Kit());
        m_kit->Get("screen=managed");   // lays out the table
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Phone call')");
    }

    // The managed form of the list screen (initial mode 101) posted with these fields.
    BrowserAnswer Post(FormFields fields, const char* initial = "101", const char* browse = "1")
    {
        // The form's own fields go in front of those of the case. The defaults stand for a form
        // opened on its list; a case without a list passes "110" and "0". As fields is a copy, the
        // caller's list stays as it was.
        fields.insert(fields.begin(), {{"screen", "managed"}, {"init", initial}, {"browse", browse}, {"mgf", "1"}});
        return m_kit->Post(fields);
    }
    static std::string Managed(const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"managed\">", "</p>"); }
    // Columns are joined by "|" and rows by ";" in the order they were added, so a second row
    // shows up at the end, as in "CALL|Phone call;NEW|New".
    std::string Types() { return Rows("SELECT aty_id, aty_title FROM ent_act_types ORDER BY rfi"); }

    std::unique_ptr<CgiBrowser> m_kit;
};

// The steps build on each other: Repost() sends the last post again, so no other request may come
// between a save and its repost.
TEST_F(ManagedForm, ListsDisplaysModifiesAndSavesOncePerPage)
{
    BrowserAnswer list = m_kit->Get("screen=managed&init=101&browse=1&mgf_s=101");
    EXPECT_EQ(Managed(list), "answer=1 mode=101 rfi=0");
    EXPECT_NE(list.body.find("<table id=\"mgflist_aty\">"), std::string::npos) << list.body;
    EXPECT_NE(list.body.find("onclick=\"javascript:window.location.href='"), std::string::npos);
    // The searched text runs from the end of the row's link into its first cell, which ties the
    // link to record 1 to the row that shows CALL.
    EXPECT_NE(list.body.find("mgf_s=110&mgf_r=1'\">\n<td align=\"left\">CALL</td>"), std::string::npos) << list.body;

    BrowserAnswer display = m_kit->Get("screen=managed&init=101&browse=1&mgf_s=110&mgf_r=1");
    EXPECT_EQ(Managed(display), "answer=1 mode=110 rfi=1");
    EXPECT_NE(display.body.find("<p>Title Phone call</p>"), std::string::npos) << display.body;
    EXPECT_NE(display.body.find("id=\"aModify\""), std::string::npos);
    EXPECT_NE(display.body.find("id=\"aBack\""), std::string::npos) << "the list offers a way back";

    BrowserAnswer modify = Post({{"mgf_s", "110"}, {"mgf_r", "1"}, {"aModify", "1"}});
    EXPECT_EQ(Managed(modify), "answer=1 mode=202 rfi=1");
    EXPECT_NE(modify.body.find("id=\"aty_title\""), std::string::npos);
    EXPECT_NE(modify.body.find("id=\"aSave\""), std::string::npos);

    BrowserAnswer saved = Post({{"mgf_s", "202"}, {"mgf_r", "1"}, {"aSave", "1"}, {"aty_id", "CALL"}, {"aty_title", "Call back"}});
    EXPECT_EQ(Managed(saved), "answer=1 mode=101 rfi=1");
    EXPECT_EQ(Types(), "CALL|Call back");
    // Changing the title behind the form's back makes a second write visible: had the repost saved
    // again, the title would be "Call back" once more.
    Sql("UPDATE ent_act_types SET aty_title='Changed meanwhile' WHERE rfi=1");
    EXPECT_EQ(Managed(m_kit->Repost()), "answer=1 mode=101 rfi=1") << "the repost counts as saved";
    EXPECT_EQ(Types(), "CALL|Changed meanwhile") << "and writes nothing";

    EXPECT_EQ(Managed(Post({{"mgf_s", "101"}, {"mgf_r", "0"}, {"aNew", "1"}})), "answer=1 mode=201 rfi=0");
    BrowserAnswer added = Post({{"mgf_s", "201"}, {"mgf_r", "0"}, {"aSave", "1"}, {"aty_id", "MEET"}, {"aty_title", "Meeting"}});
    EXPECT_EQ(Managed(added), "answer=1 mode=101 rfi=2");
    // The first save answers with the new record number 2, but the repost adds no row and answers
    // rfi=0. A second write would show as another MEET row in the list below.
    EXPECT_EQ(Managed(m_kit->Repost()), "answer=1 mode=101 rfi=0");
    EXPECT_EQ(Types(), "CALL|Changed meanwhile;MEET|Meeting") << "one new row for the page posted twice";
    EXPECT_EQ(m_kit->Faults(), "");
}

// Rights are asked before anything is written; "skipManagedPerms" lets a screen that checked them skip them.
TEST_F(ManagedForm, RefusesWhatTheModulePermissionsDoNotAllow)
{
    // Three cases try to write and two only ask for a form. Each is paired with the one permission
    // column it needs, and the table must come out unchanged in all five.
    struct {
        const char* what;
        const char* permission;
        FormFields fields;
        const char* expected;   // what the table holds afterwards
    } cases[] = {
        {"a new row without 'a'", "p_c_a",
         {{"mgf_s", "201"}, {"mgf_r", "0"}, {"aSave", "1"}, {"aty_id", "NEW"}, {"aty_title", "New"}}, "CALL|Phone call"},
        {"a change without 'e'", "p_c_e",
         {{"mgf_s", "202"}, {"mgf_r", "1"}, {"aSave", "1"}, {"aty_id", "CALL"}, {"aty_title", "Changed"}}, "CALL|Phone call"},
        {"a delete without 'd'", "p_c_d", {{"mgf_s", "110"}, {"mgf_r", "1"}, {"aDelete", "1"}}, "CALL|Phone call"},
        {"the new form without 'a'", "p_c_a", {{"mgf_s", "101"}, {"mgf_r", "0"}, {"aNew", "1"}}, "CALL|Phone call"},
        {"the modify form without 'e'", "p_c_e", {{"mgf_s", "110"}, {"mgf_r", "1"}, {"aModify", "1"}}, "CALL|Phone call"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the permission of the case is off and it is switched on again at the end, so a
        // refusal can't come from the case before.
        Permission(c.permission, false);
        m_kit->Get("screen=managed");   // a page whose action number the post carries
        BrowserAnswer refused = Post(c.fields);
        EXPECT_NE(refused.body.find("Access Denied"), std::string::npos) << refused.body;
        // A refused request ends in display mode, even when it asked for a new record. Only the
        // mode is compared, since the cases post different record numbers.
        EXPECT_NE(Managed(refused).find("mode=110"), std::string::npos) << Managed(refused);
        EXPECT_EQ(Types(), c.expected);
        Permission(c.permission, true);
    }

    Permission("p_c_a", false);
    m_kit->Get("screen=managed");
    // These are the fields of the first refused case plus "skipperms", with the same permission
    // off, so that field alone makes the difference.
    FormFields skipped = {{"skipperms", "1"}, {"mgf_s", "201"}, {"mgf_r", "0"}, {"aSave", "1"}, {"aty_id", "NEW"},
                          {"aty_title", "New"}};
    BrowserAnswer stored = Post(skipped);
    EXPECT_EQ(stored.body.find("Access Denied"), std::string::npos);
    EXPECT_EQ(Types(), "CALL|Phone call;NEW|New");
    m_kit->Get("screen=managed");
    // Record 2 is the row just stored. After the delete the form returns to its list and names no
    // record, hence rfi=0.
    BrowserAnswer deleted = Post({{"skipperms", "1"}, {"mgf_s", "110"}, {"mgf_r", "2"}, {"aDelete", "1"}});
    EXPECT_EQ(Managed(deleted), "answer=1 mode=101 rfi=0");
    EXPECT_EQ(Types(), "CALL|Phone call");
}

TEST_F(ManagedForm, StateValuesAndRecordNumbersThatDoNotFit)
{
    // A state that is no mode of the form, whether a number or not, falls back to the initial
    // mode: 110 when the request names none, 101 with init=101. The second request sends no mgf_r,
    // so its rfi=1 is the number kept from the request before.
    for (const char* state : {"703", "-1", "999999", "abc"}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(Managed(m_kit->Get(std::string("screen=managed&mgf_r=1&mgf_s=") + state)), "answer=1 mode=110 rfi=1");
        EXPECT_EQ(Managed(m_kit->Get(std::string("screen=managed&init=101&browse=1&mgf_s=") + state)),
                  "answer=1 mode=101 rfi=1");
    }
    // A number without a row is kept in the answer, but the page must not show the data of another
    // record in its place.
    BrowserAnswer missing = m_kit->Get("screen=managed&mgf_s=110&mgf_r=999");
    EXPECT_EQ(Managed(missing), "answer=1 mode=110 rfi=999");
    EXPECT_EQ(missing.body.find("Phone call"), std::string::npos);

    // Saving to a record that does not exist must not turn into an insert: the form stays in
    // modify mode with an error, and the table keeps its one row.
    BrowserAnswer unsaved = Post({{"mgf_s", "202"}, {"mgf_r", "999"}, {"aSave", "1"}, {"aty_id", "GONE"}, {"aty_title", "Gone"}});
    EXPECT_NE(unsaved.body.find("Could not save your data"), std::string::npos) << unsaved.body;
    EXPECT_EQ(Managed(unsaved), "answer=1 mode=202 rfi=999");
    EXPECT_EQ(Types(), "CALL|Phone call");
    EXPECT_EQ(m_kit->Faults(), "");
}

TEST_F(ManagedForm, CancelAndBackStepBackOrLeaveTheScreen)
{
    // answer=1 means that the form stepped back and goes on, answer=0 that the user leaves it.
    // Cancelling a change returns to the initial mode. Cancelling a new record returns to the list
    // if there is one; with initial mode 110 and no list it leaves. Back from display depends on
    // the list in the same way, and from the list itself both buttons leave.
    struct {
        const char* button;
        const char* mode;
        const char* initial;
        const char* browse;
        const char* expected;
    } cases[] = {
        {"aCancel", "202", "110", "0", "answer=1 mode=110"},   // to the initial mode
        {"aCancel", "202", "101", "1", "answer=1 mode=101"},
        {"aCancel", "101", "101", "1", "answer=0 mode=101"},   // the user leaves the screen
        {"aBack", "101", "101", "1", "answer=0 mode=101"},
        {"aCancel", "201", "110", "0", "answer=0 mode=201"},
        {"aCancel", "201", "101", "1", "answer=1 mode=101"},
        {"aBack", "110", "101", "1", "answer=1 mode=101"},
        {"aBack", "110", "110", "0", "answer=0 mode=110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in " + c.mode + " with the list " + c.browse);
        BrowserAnswer answer = Post({{"mgf_s", c.mode}, {"mgf_r", "1"}, {c.button, "1"}}, c.initial, c.browse);
        // Only the beginning is compared, as long as the expected text, so the record number that
        // follows the mode plays no part.
        EXPECT_EQ(Managed(answer).substr(0, std::string(c.expected).size()), c.expected);
    }
    // None of the steps may write, although every post names record 1.
    EXPECT_EQ(Types(), "CALL|Phone call");
}

TEST_F(ManagedForm, WithoutATemplateTheRecordFormsOwnEditScreenHasTheToolbar)
{
    BrowserAnswer display = m_kit->Get("screen=managed&tpl=0&mgf_s=110&mgf_r=1");
    EXPECT_EQ(Managed(display), "answer=1 mode=110 rfi=1");
    EXPECT_NE(display.body.find("<table class=\"FmTab edit\">"), std::string::npos) << display.body;
    EXPECT_EQ(display.body.find("ProcessHtmlForm"), std::string::npos);
    EXPECT_NE(display.body.find("class=\"proTB\""), std::string::npos);
    EXPECT_NE(display.body.find("id=\"aModify\""), std::string::npos);
    EXPECT_NE(display.body.find("id=\"aDelete\""), std::string::npos);
}

}  // namespace
