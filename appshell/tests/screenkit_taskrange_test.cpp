// The task form and the date-range form through the road of a signed-in program: the checks of a
// task before it is saved, its check box, the session round trip of its values (and none without a
// key prefix), a task changed meanwhile, and the dates of a range form on a first visit, after a
// post, and with dates that are no dates.

#include "screenkit_fixture.h"

#include <memory>
#include <string>

namespace {

// The task tests fill a form by query or post, read "saved=0" or "saved=1" from the paragraph
// "task" and compare the stored tasks with what was sent. Values left out of a request can come
// from the session, so the order of requests within a test is part of what it checks. The
// date-range test at the end needs none of these tables and works on the base fixture with a
// browser of its own.
class TaskForm : public ScreenKitTest {
protected:
    // The first request creates the tables, so the INSERT has to follow it. CALL is the only task
    // type, and tasks saved without naming a type are stored with it.
    void SetUp() override
    {
        ScreenKitTest::SetUp();
        m_kit = std::make_unique<CgiBrowser>(Kit());
        m_kit->Get("screen=task");   // lays out the tables
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Phone call')");
    }
    static std::string Task(const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"task\">", "</p>"); }
    // The page's error box as its warning button shows it (apostrophes as "*").
    static std::string Errors(const BrowserAnswer& answer)
    {
        // The inner call cuts out the warning box and the outer one the text given to qvAlert
        // inside it, so an alert elsewhere on the page is not taken for an error. A missing
        // customer gives "Program: Customer. ".
        return Between(Between(answer.body, "<div class=\"Warning\">", "</div>"), "qvAlert('", "');");
    }
    // One task reads as entity letter, entity number, type, description and user, for example
    // "c|1|CALL|Call back|1".
    std::string Tasks() { return Rows("SELECT act_ety, act_ent, act_type, act_descr, act_user FROM ent_c_act ORDER BY rfi"); }
    // The stored text of this browser's own session row, unparsed, so that a test can look for the
    // keys kept in it.
    std::string SessionText() { return Rows("SELECT var_data FROM sys_sid WHERE rfi=" + m_kit->SessionNumber()); }

    std::unique_ptr<CgiBrowser> m_kit;
};

TEST_F(TaskForm, SaveActionChecksTheTaskInOrder)
{
    // Each refused case passes the checks before its own. The first has a customer number and a
    // description but a letter that is not accepted; the second lacks both customer and
    // description, yet only the customer is reported; the third lacks just the description.
    struct {
        const char* query;
        const char* error;   // "" when saved
    } cases[] = {
        {"letter=r&ent=1&descr=Visit", "act_ety=*r*"},
        {"letter=c&ent=0", "Customer"},   // the customer is checked before the description
        {"letter=c&ent=1", "Task Description"},
        {"letter=s&ent=2&descr=Order", ""},
        {"letter=c&ent=1&descr=Call back", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        BrowserAnswer answer = m_kit->Get(std::string("screen=task&init=1&save=1&") + c.query);
        // An empty error text stands for a case that is saved, so its first character decides
        // which answer is expected.
        EXPECT_EQ(Task(answer), *c.error ? "saved=0" : "saved=1");
        if (*c.error) {
            EXPECT_EQ(Errors(answer), std::string("Program: ") + c.error + ". ");
        }
    }
    // Only the last two cases leave a row, in the order they were sent; the refused ones store
    // nothing.
    EXPECT_EQ(Tasks(), "s|2|CALL|Order|1;c|1|CALL|Call back|1");
}

TEST_F(TaskForm, TheCheckBoxDecidesAndTheSessionKeepsTheValues)
{
    // This request sets letter c and customer 1 under the prefix "tsk". The posts below leave both
    // out, so a stored "c|1" can only have come from the session.
    BrowserAnswer form = m_kit->Get("screen=task&prefix=tsk&box=_sAdd_Task&init=1&letter=c&ent=1");
    EXPECT_NE(form.body.find("<div class=\"ActionItem\">"), std::string::npos) << form.body;
    EXPECT_NE(form.body.find("id=\"add_action\"name=\"add_action\" unchecked"), std::string::npos);
    EXPECT_NE(form.body.find("oc_AddAction($('add_action'),null);"), std::string::npos);
    EXPECT_NE(form.body.find("onclick=\"return checkContent('act_descr','Task Description')\""), std::string::npos);

    // A browser sends nothing for a box that is not ticked, so the missing add_action is the
    // unticked state. Adding that field is the only change before the second post.
    FormFields post = {{"screen", "task"}, {"prefix", "tsk"}, {"box", "_sAdd_Task"}, {"aRegister_New_Task", "1"},
                       {"act_type", "CALL"}, {"act_user", "1"}, {"act_descr", "Call back"}};
    EXPECT_EQ(Task(m_kit->Post(post)), "saved=0") << "the box is not ticked";
    EXPECT_EQ(Tasks(), "");
    post.push_back({"add_action", "1"});
    BrowserAnswer saved = m_kit->Post(post);
    EXPECT_EQ(Task(saved), "saved=1");
    EXPECT_EQ(Tasks(), "c|1|CALL|Call back|1") << "the customer came through the session";

    BrowserAnswer next = m_kit->Get("screen=task&prefix=tsk&box=_sAdd_Task");
    EXPECT_NE(next.body.find("id=\"act_descr\"name=\"act_descr\"title=\"Description\" size=\"48\" maxlength=\"80\" value=\"Call back\""),
              std::string::npos) << "the next task starts from the last one";
    EXPECT_NE(next.body.find("id=\"add_action\"name=\"add_action\" checked"), std::string::npos);
    // The session key is the prefix followed by the field name, "tsk" and "act_descr".
    EXPECT_NE(SessionText().find("tskact_descr"), std::string::npos);

    // A host screen's own save without the check box saves whatever the form holds.
    EXPECT_EQ(Task(m_kit->Post({{"screen", "task"}, {"prefix", "tsk"}, {"host", "1"}, {"act_descr", "Second"}})), "saved=1");
    // The host's post held only a description; customer, type and user of the second task are the
    // values kept under "tsk".
    EXPECT_EQ(Tasks(), "c|1|CALL|Call back|1;c|1|CALL|Second|1");
}

TEST_F(TaskForm, WithoutAKeyPrefixNothingIsKeptInTheSession)
{
    EXPECT_EQ(Task(m_kit->Get("screen=task&init=1&letter=c&ent=1&descr=Visit&save=1")), "saved=1");
    // All fields of the task have "act_" in their names, so one search of the session text covers
    // them, with or without a prefix.
    const std::string kept = SessionText();
    EXPECT_EQ(kept.find("act_"), std::string::npos) << kept;
    BrowserAnswer next = m_kit->Get("screen=task");
    EXPECT_NE(next.body.find("id=\"act_descr\"name=\"act_descr\"title=\"Description\" size=\"48\" maxlength=\"80\" value=\"\""),
              std::string::npos) << next.body;
}

TEST_F(TaskForm, ATaskChangedMeanwhileIsRefused)
{
    // The row gets a fixed change time, which lets the posts below place the loading of their page
    // exactly one second before and one second after it.
    Sql("INSERT INTO ent_c_act (rfi, act_ety, act_ent, act_type, act_descr, act_user, act_user_fm, dt_modified) "
        "VALUES (50, 'c', 1, 'CALL', 'First', 1, 1, '2030-01-01 00:00:00')");
    // ent_c_act_recdt_0 carries the time the page was loaded. 23:59:59 is a second older than the
    // row's change at 00:00:00, so the save would overwrite a change the user has not seen. The
    // field must stay last, as the second post replaces it through back().
    FormFields post = {{"screen", "task"}, {"rfi", "50"}, {"aUpdate_Task", "1"}, {"act_type", "CALL"}, {"act_user", "1"},
                       {"act_descr", "Changed"}, {"ent_c_act_recdt_0", "2029-12-31 23:59:59"}};
    BrowserAnswer refused = m_kit->Post(post);
    EXPECT_EQ(Task(refused), "saved=0");
    EXPECT_EQ(Tasks(), "c|1|CALL|First|1");
    // The refused form still offers its update button.
    EXPECT_NE(refused.body.find("id=\"aUpdate_Task\""), std::string::npos);

    post.back().second = "2030-01-01 00:00:01";   // loaded after the change
    EXPECT_EQ(Task(m_kit->Post(post)), "saved=1");
    EXPECT_EQ(Tasks(), "c|1|CALL|Changed|1");
}

// One browser makes all requests, and each step starts from the dates the one before left behind,
// so the steps can't be reordered.
TEST_F(ScreenKitTest, DateRangeFormSetsTheCallersDates)
{
    CgiBrowser kit = Kit();
    auto dates = [](const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"dates\">", "</p>"); };
    BrowserAnswer first = kit.Get("screen=range");
    EXPECT_EQ(dates(first), "2024-01-01 2024-01-31") << "a first visit keeps the caller's dates";
    EXPECT_NE(first.body.find("<table class=\"Range\""), std::string::npos);
    EXPECT_NE(first.body.find("<td class=\"SelDat\" col_snum=\"col-17\" align=\"left\" width=\"10%\">&nbsp;</td>\n</tr>"),
              std::string::npos) << "the last cell holds a non-breaking space";
    EXPECT_EQ(first.Hidden("bRangeForm"), "1");

    EXPECT_EQ(dates(kit.Post({{"screen", "range"}, {"bRangeForm", "1"}, {"lFrom", "2024-03-01"}, {"lTo", "2024-03-15"}})),
              "2024-03-01 2024-03-15");
    // This request sends no dates, so the answer shows those kept from the last post.
    EXPECT_EQ(dates(kit.Get("screen=range")), "2024-03-01 2024-03-15") << "and on later visits";
    EXPECT_EQ(dates(kit.Post({{"screen", "range"}, {"lFrom", "2024-05-01"}})), "2024-03-01 2024-03-15")
        << "only a posted range form changes them";

    // The two dates are judged separately: 31 February is refused and From stays 2024-03-01, while
    // the valid To moves to 2024-04-30. The visit after it shows that this mixed pair is also what
    // is kept.
    BrowserAnswer invalid = kit.Post({{"screen", "range"}, {"bRangeForm", "1"}, {"lFrom", "31/02/2024"}, {"lTo", "2024-04-30"}});
    EXPECT_EQ(dates(invalid), "2024-03-01 2024-04-30") << "a date that is no date keeps the last one";
    EXPECT_NE(invalid.body.find("From: Invalid date"), std::string::npos) << invalid.body;
    EXPECT_EQ(dates(kit.Get("screen=range")), "2024-03-01 2024-04-30");
    // Cleared dates: the report of this request has no range; a later visit starts from the caller's.
    EXPECT_EQ(dates(kit.Post({{"screen", "range"}, {"bRangeForm", "1"}, {"lFrom", ""}, {"lTo", ""}})), " ");
    // The empty dates are not kept, and neither is the range before them: the caller's own dates
    // apply again.
    EXPECT_EQ(dates(kit.Get("screen=range")), "2024-01-01 2024-01-31");
    EXPECT_EQ(kit.Faults(), "");
}

}  // namespace
