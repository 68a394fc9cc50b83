// The lead manager as a signed-in user reaches it through the CRM host ("app=/37"): the list with
// its criteria, search and CSV download; the lead form with the similar-records check, the state of
// converted and forwarded leads, the conversion and the forwarding in one transaction; lead values
// shown as text; the statistics and the dashboard's chart.
#include "crm_host_fixture.h"

#include "leadmanager.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class LeadManager : public CrmHostTest {
protected:
    void SetUp() override
    {
        SetUpWith({"crm_leads1.html", "crm_leads2.html", "crm_leads6.html", "crm_leadscfg.html", "ent_import1.html"});
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call')");
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_email) VALUES (1, 'C1', 'Alpha Shop', 'shop@alpha.test')");
    }
    // A lead of that number, date and state; `more` adds columns and values (", col" / ", 'value'").
    void AddLead(int id, const std::string& date, char state, const std::string& columns = "",
                 const std::string& values = "")
    {
        Sql("INSERT INTO ent_leads (rfi, lea_num, lea_prod, lea_dt, lea_origin, lea_user, lea_s_stt, lea_cnt_name, "
            "lea_cnt_email" + columns + ") VALUES (" + std::to_string(id) + ", 'R" + std::to_string(id) +
            "', 'Offer " + std::to_string(id) + "', '" + date + "', 'Email', 1, '" + state + "', 'Person " +
            std::to_string(id) + "', 'p" + std::to_string(id) + "@lead.test'" + values + ")");
    }
    BrowserAnswer List(const FormFields& criteria = {})
    {
        m_user.Get("app=/37&home=1");
        FormFields fields = {{"crm_lead_crit", "1"}, {"dt1", "2024-01-01"}, {"dt2", "2024-12-31"},
                             {"status_sel", "*"},    {"geo_sel", "*"},       {"origin_sel", "*"},
                             {"user_sel", "0"},      {"search", ""}};
        for (const auto& criterion : criteria) {
            bool replaced = false;
            for (auto& field : fields)
                if (field.first == criterion.first) {
                    field.second = criterion.second;
                    replaced = true;
                }
            if (!replaced)
                fields.push_back(criterion);
        }
        return m_user.Post(fields);
    }
    // The lead numbers a list page links to, in order, joined by " ".
    static std::string Listed(const std::string& body)
    {
        std::string numbers;
        const std::string mark = "&entrfi=0&leadorg=";
        for (size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + 1)) {
            const std::string number = body.substr(at + mark.size(), body.find_first_not_of("0123456789", at + mark.size()) -
                                                                         at - mark.size());
            numbers += (numbers.empty() ? "" : " ") + number;
        }
        return numbers;
    }
    // The first message of the page's error box ("" when it has none).
    static std::string Alert(const BrowserAnswer& page) { return Between(page.body, "tb('", "'"); }
    BrowserAnswer Form(int lead) { return m_user.Get("app=/37&call_step=1&entrfi=0&leadorg=" + std::to_string(lead)); }
    BrowserAnswer NewForm() { return m_user.Get("app=/37&call_step=1&leadorg=0&new=1"); }
    std::string State(int lead) { return Rows("SELECT lea_s_stt FROM ent_leads WHERE rfi=" + std::to_string(lead)); }
};

TEST_F(LeadManager, TheListFiltersByStatePeriodAndSearch)
{
    AddLead(1, "2024-03-01", '0');
    AddLead(2, "2024-03-02", '2');
    AddLead(3, "2024-03-03", '4');
    AddLead(4, "2024-03-04", '6');
    AddLead(5, "2024-12-31 18:30:00", '9', ", lea_ent_name, lea_adr_4", ", 'Gamma', 'PT'");
    AddLead(6, "2023-06-01", '0', ", lea_ent_name", ", 'Gamma Old'");
    struct Case {
        const char* what;
        FormFields criteria;
        const char* listed;
    };
    const Case cases[] = {
        {"all states of the period, the last day whole, newest first", {}, "5 4 3 2 1"},
        {"closed: converted, forwarded and archived", {{"status_sel", "x"}}, "5 4 3"},
        {"one state", {{"status_sel", "2"}}, "2"},
        {"a quote in the state lists nothing and breaks nothing", {{"status_sel", "'"}}, ""},
        {"the country", {{"geo_sel", "PT"}}, "5"},
        {"a country with a quote", {{"geo_sel", "P'T"}}, ""},
        {"the search within the criteria", {{"search", "Gamma"}}, "5"},
        {"the search by number", {{"search", "2"}}, "2"},
        {"search all ignores every criterion", {{"status_sel", "x"}, {"geo_sel", "PT"}, {"aSearch_All", "1"}},
         "5 4 3 2 1 6"},
    };
    for (const Case& c : cases) {
        const BrowserAnswer page = List(c.criteria);
        EXPECT_EQ(Listed(page.body), c.listed) << c.what << page.body;
        EXPECT_EQ(Alert(page), "") << c.what;
    }
    // A search stays in force on the next list until it is emptied.
    List({{"search", "Gamma"}});
    EXPECT_EQ(Listed(m_user.Get("app=/37").body), "5");
}

TEST_F(LeadManager, TheScreenShowsAHundredRowsTheDownloadEveryLead)
{
    Sql("INSERT INTO ent_leads (rfi, lea_num, lea_prod, lea_dt, lea_origin, lea_s_stt, lea_cnt_name, lea_cnt_email) "
        "SELECT seq, CONCAT('R', seq), 'Offer', '2024-05-01', 'Email', '0', 'Person', 'p@lead.test' FROM seq_1_to_105");
    const BrowserAnswer page = List();
    EXPECT_EQ(Count(page.body, "&entrfi=0&leadorg="), 100u);
    EXPECT_TRUE(Has(page, "class=\"lfooW\"")) << page.body;
    EXPECT_EQ(Count(List({{"aSearch_All", "1"}}).body, "&entrfi=0&leadorg="), 100u);

    const BrowserAnswer download = m_user.Get("app=/37&print=1&download=1");
    EXPECT_NE(download.headers.find("leads-24-01-01-24-12-31.csv"), std::string::npos) << download.headers;
    const std::vector<std::string> lines = DownloadLines(download.body);
    ASSERT_EQ(lines.size(), 106u);
    EXPECT_EQ(Count(lines[0], "\";"), 15u) << lines[0];
    EXPECT_EQ(lines[1].rfind("\"R105\";", 0), 0u) << lines[1];
}

// The list names the customer each forwarded lead went to, and its statements do not grow with the
// forwarded leads of the page.
TEST_F(LeadManager, TheListNamesEachForwardedLeadsCustomerAtTheSameCost)
{
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), CONCAT('Buyer ', seq) "
        "FROM seq_1_to_40");
    const auto forward = [this](int from, int to) {
        Sql("INSERT INTO ent_leads (rfi, lea_num, lea_prod, lea_dt, lea_origin, lea_s_stt, lea_cust_to, lea_cnt_name) "
            "SELECT seq, CONCAT('R', seq), 'Offer', '2024-05-01', 'Email', '6', 100 + seq, 'Person' FROM seq_" +
            std::to_string(from) + "_to_" + std::to_string(to));
    };
    m_user.Get("diag=1");
    const auto cost = [this](int last) {
        List();
        return TracedStatements(m_tree, [&] {
            const BrowserAnswer page = List();
            EXPECT_TRUE(Has(page, "Buyer " + std::to_string(last) + "<")) << page.body;
            EXPECT_TRUE(Has(page, "Buyer 1<")) << page.body;
        });
    };
    forward(1, 3);
    const int few = cost(3);
    forward(4, 40);
    EXPECT_EQ(cost(40), few);
}

TEST_F(LeadManager, ANewLeadWithSimilarRecordsIsSavedOnlyWhenConfirmed)
{
    AddLead(1, "2024-03-01", '0');
    const std::string before = Rows("SELECT COUNT(*) FROM ent_leads");
    const FormFields lead = {{"lea_num", "N1"}, {"lea_prod", "Roof"}, {"lea_origin", "Email"},
                             {"lea_cnt_name", "Nina"}, {"lea_cnt_email", "p1@lead.test"}};
    auto with = [&](FormFields fields, const FormFields& more) {
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    };

    const BrowserAnswer verified = m_user.Submit(NewForm(), with(lead, {{"aVerify", "1"}}));
    EXPECT_TRUE(Has(verified, "id=\"matches\"")) << verified.body;
    EXPECT_TRUE(Has(verified, "name=\"leadcfm\"")) << verified.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_leads"), before);

    const BrowserAnswer refused = m_user.Submit(verified, with(lead, {{"aSave", "1"}}));
    EXPECT_TRUE(Has(refused, "id=\"matches\"")) << refused.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_leads"), before);

    const BrowserAnswer saved = m_user.Submit(refused, with(lead, {{"leadcfm", "1"}, {"aSave", "1"}}));
    EXPECT_EQ(Alert(saved), "");
    EXPECT_EQ(Rows("SELECT lea_num, lea_s_stt FROM ent_leads WHERE rfi<>1"), "N1|0");
    m_user.Repost();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_leads"), "2");
}

TEST_F(LeadManager, AConvertedOrForwardedLeadShowsItsStateAndCustomerOnly)
{
    AddLead(1, "2024-03-01", '4', ", lea_cust_new", ", 1");
    AddLead(2, "2024-03-02", '6', ", lea_cust_to", ", 1");
    AddLead(3, "2024-03-03", '2');
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (2, '  C2', 'Zeta & Co'), (3, 'C3', 'Beta')");
    struct Case {
        int lead;
        const char* state;
        bool controls;
    };
    for (const Case& c : {Case{1, "New Customer", false}, Case{2, "Forwarded", false}, Case{3, "", true}}) {
        const BrowserAnswer form = Form(c.lead);
        const std::string state = Between(form.body, "id=\"LeadState\">", "</td>");
        EXPECT_EQ(Has(form, "id=\"fwdexp\""), c.controls) << c.lead << form.body;
        EXPECT_EQ(Has(form, "name=\"lea_s_stt\""), c.controls) << c.lead;
        if (c.controls) {
            // The customer to forward to is typed (its code or tax number), not chosen from a list of
            // every customer: no customer is named in the form.
            EXPECT_TRUE(Has(form, "name=\"lea_cust_code\"")) << form.body;
            EXPECT_TRUE(Has(form, "the customer's code or tax number")) << form.body;
            EXPECT_FALSE(Has(form, "Zeta")) << form.body;
            EXPECT_FALSE(Has(form, "Beta")) << form.body;
            continue;
        }
        EXPECT_NE(state.find(c.state), std::string::npos) << state;
        EXPECT_NE(state.find("EDet:rfi=1&amp;app=C"), std::string::npos) << state;
        EXPECT_NE(WithoutTags(state).find("Alpha Shop (C1)"), std::string::npos) << state;
    }
    // The list names the customer a lead went to.
    EXPECT_TRUE(Has(List(), "Alpha Shop"));
}

TEST_F(LeadManager, ForwardingAndConversionStoreTheLeadWithItsCustomerOrNothing)
{
    AddLead(1, "2024-03-01", '0', ", lea_ent_name, lea_adr_1", ", 'Beta Ltd', 'Beta Road'");
    struct Case {
        const char* what;
        FormFields post;
        const char* error;   // "" when it is stored
        const char* state;
    };
    const Case cases[] = {
        {"forwarding to no customer", {{"lea_cust_to", "0"}, {"aAssign_Lead", "1"}}, "Bad destination customer", "0"},
        {"forwarding to a customer that does not exist", {{"lea_cust_to", "99999999"}, {"aAssign_Lead", "1"}},
         "Bad destination customer", "0"},
        {"a date that is no date", {{"lea_stt_dt", "2024-02-31"}, {"aNew_Customer", "1"}}, "Invalid", "0"},
        {"a conversion", {{"aNew_Customer", "1"}}, "", "4"},
    };
    for (const Case& c : cases) {
        const BrowserAnswer form = Form(1);
        const BrowserAnswer answer = m_user.Submit(form, c.post);
        if (*c.error)
            EXPECT_NE(Alert(answer).find(c.error), std::string::npos) << c.what << ": " << Alert(answer);
        else
            EXPECT_EQ(Alert(answer), "") << c.what;
        EXPECT_EQ(State(1), c.state) << c.what;
        if (*c.error) {
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "1") << c.what;
        }
    }
    const std::string customer = Rows("SELECT lea_cust_new FROM ent_leads WHERE rfi=1");
    EXPECT_EQ(Rows("SELECT ent_name FROM ent_c_ent WHERE rfi=" + customer), "Beta Ltd");
    // The form shows the stored lead: converted, with its customer, and the stamp of the new row.
    const BrowserAnswer shown = Form(1);
    EXPECT_FALSE(Has(shown, "id=\"fwdexp\""));
    EXPECT_EQ(Alert(m_user.Submit(shown, {{"lea_status", "Called"}, {"aSave", "1"}})), "");
    EXPECT_EQ(Rows("SELECT lea_status, lea_s_stt FROM ent_leads WHERE rfi=1"), "Called|4");

    AddLead(2, "2024-03-02", '2');
    m_user.Submit(Form(2), {{"lea_cust_to", "1"}, {"aAssign_Lead", "1"}});
    EXPECT_EQ(Rows("SELECT lea_s_stt, lea_cust_to FROM ent_leads WHERE rfi=2"), "6|1");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_act WHERE act_ent=1"), "1");

    // Forwarded by the typed code (stored right-aligned, as the record screen stores a code of digits)
    // or tax number; a text that names no customer is refused and the lead stays as it was.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid) VALUES (7, '" + std::string(13, ' ') +
        "77', 'Seven', '500100209'), (8, '" + std::string(13, ' ') + "88', 'Eight', '')");
    const struct {
        int lead;
        const char* typed;
        const char* error;   // "" when forwarded
        const char* stored;  // the lead's state and customer after
    } typed[] = {
        {3, "nobody", "Customer not found", "2|0"},
        {3, "' OR '1'='1", "Customer not found", "2|0"},
        {3, "777", "Customer not found", "2|0"},
        {3, " 77 ", "", "6|7"},
        {4, "88", "", "6|8"},
        {5, "500 100 209", "", "6|7"},
    };
    for (int lead : {3, 4, 5})
        AddLead(lead, "2024-03-03", '2');
    for (const auto& t : typed) {
        const BrowserAnswer answer = m_user.Submit(Form(t.lead), {{"lea_cust_code", t.typed}, {"aAssign_Lead", "1"}});
        EXPECT_NE(Alert(answer).find(t.error), std::string::npos) << t.typed << ": " << Alert(answer);
        if (!*t.error) {
            EXPECT_EQ(Alert(answer), "") << t.typed;
        }
        EXPECT_EQ(Rows("SELECT lea_s_stt, IFNULL(lea_cust_to, 0) FROM ent_leads WHERE rfi=" + std::to_string(t.lead)),
                  t.stored)
            << t.typed;
    }
}

// The form of a lead costs the same statements whatever the number of customers it could go to.
TEST_F(LeadManager, TheLeadFormCostsTheSameStatementsAsCustomersGrow)
{
    AddLead(1, "2024-03-01", '0');
    m_user.Get("diag=1");
    const auto cost = [this] {
        Form(1);
        return TracedStatements(m_tree, [this] { EXPECT_TRUE(Has(Form(1), "name=\"lea_cust_code\"")); });
    };
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) SELECT LPAD(seq, 15, ' '), CONCAT('Cliente ', seq) FROM seq_1_to_5");
    const int few = cost();
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) SELECT LPAD(seq, 15, ' '), CONCAT('Cliente ', seq) FROM "
        "seq_6_to_500");
    EXPECT_GT(few, 0);
    EXPECT_EQ(cost(), few);
}

// The similar-records check of a lead's form (the lead alike to nothing) reads each of the three tables
// once whatever their sizes, and each statement, as traced, scans the table's index of what it
// compares, not its rows (ANALYZE runs it: the fourth column is the access, the last the extras).
TEST_F(LeadManager, TheFormsSimilarRecordsCheckReadsEachTableOnceThroughItsIndex)
{
    AddLead(1, "2024-03-01", '0', ", lea_ent_name, lea_ent_phone", ", 'Lone Company', '219 876'");
    m_user.Get("diag=1");
    // The statements of one drawing of the form: how many, and those of the check.
    const auto checks = [this] {
        Form(1);
        const std::vector<std::string> lines =
            TracedStatementLines(m_tree, [this] { EXPECT_TRUE(Has(Form(1), "name=\"lea_cust_code\"")); });
        const int all = static_cast<int>(lines.size());
        std::vector<std::string> statements;
        for (const std::string& line : lines)
            if (line.find(" LIKE '%") != std::string::npos)
                statements.push_back(line.substr(line.find(": ") + 2));
        return std::make_pair(all, statements);
    };
    const auto few = checks();
    ASSERT_EQ(few.second.size(), 3u) << ::testing::PrintToString(few.second);
    Sql("INSERT INTO ent_leads (lea_num, lea_prod, lea_dt, lea_origin, lea_s_stt, lea_cnt_name, lea_cnt_email, "
        "lea_ent_name, lea_ent_phone) SELECT CONCAT('R', seq), 'Offer', '2024-05-01', 'Email', '0', CONCAT('Person ', seq), "
        "CONCAT('q', seq, '@lead.test'), CONCAT('Company ', seq), CONCAT('22', seq) FROM seq_1_to_400");
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_email, ent_phone) SELECT LPAD(100 + seq, 15, ' '), "
        "CONCAT('Cliente ', seq), CONCAT('c', seq, '@shop.test'), CONCAT('21', seq) FROM seq_1_to_400");
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_email, cnt_phone) SELECT 1, CONCAT('Contact ', seq), "
        "CONCAT('k', seq, '@shop.test'), CONCAT('91', seq) FROM seq_1_to_400");
    const auto many = checks();
    EXPECT_EQ(many.first, few.first);
    ASSERT_EQ(many.second.size(), 3u) << ::testing::PrintToString(many.second);
    const char* const tables[] = {"FROM ent_leads ", "FROM ent_c_ent ", "FROM ent_c_cnt "};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& statement = many.second[i];
        EXPECT_NE(statement.find(tables[i]), std::string::npos) << statement;
        const std::string plan = Rows("ANALYZE " + statement);
        EXPECT_NE(plan.find("|index|"), std::string::npos) << statement << "\n" << plan;
        EXPECT_NE(plan.find("Using index"), std::string::npos) << statement << "\n" << plan;
    }
}

TEST_F(LeadManager, ALeadIsDeletedFromItsFormAndAGoneLeadIsNamedSo)
{
    AddLead(1, "2024-03-01", '0');
    const BrowserAnswer form = Form(1);
    EXPECT_TRUE(Has(form, "cfmAction(this,event,'")) << form.body;
    const BrowserAnswer list = m_user.Submit(form, {{"aDelete.x", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_leads"), "0");
    EXPECT_TRUE(Has(list, "id=\"LeadCrit\"")) << list.body;
    const BrowserAnswer gone = Form(1);
    EXPECT_NE(Alert(gone), "");
    EXPECT_TRUE(Has(gone, "id=\"LeadCrit\""));
}

TEST_F(LeadManager, LeadValuesShowAsText)
{
    const std::string markup = "<img src=x onerror=alert(1)>";
    AddLead(1, "2024-03-01", '0', ", lea_ent_name", ", '" + markup + "'");
    AddLead(2, "2024-03-02", '0', ", lea_ent_name", ", '" + markup + "'");
    const std::string escaped = "&lt;img src=x onerror=alert(1)&gt;";
    const BrowserAnswer list = List();
    const BrowserAnswer form = Form(1);
    EXPECT_FALSE(Has(list, markup)) << list.body;
    EXPECT_TRUE(Has(list, escaped)) << list.body;
    // The form holds it only as the value of its field, which a browser shows as text.
    EXPECT_EQ(Count(form.body, markup), 1u) << form.body;
    EXPECT_TRUE(Has(form, "value=\"" + markup + "\""));
    const std::string box = Between(form.body, "id=\"matches\"", "</div>");
    EXPECT_NE(box.find(escaped), std::string::npos) << form.body;
}

TEST_F(LeadManager, TheStatisticsChartLeadsByWeekAndTheDashboardOnlyTheirCount)
{
    AddLead(1, "2025-01-08 09:00:00", '0');
    AddLead(2, "2025-01-08 10:00:00", '2');
    AddLead(3, "2025-01-08 11:00:00", '9');
    AddLead(4, "2025-01-15", '4');
    AddLead(5, "2025-01-15", '6');
    AddLead(6, "2024-12-10", '0');
    m_user.Get("app=/37&call_cfg=2");
    const BrowserAnswer stats = m_user.Post({{"dt1", "2024-11-01"}, {"dt2", "2025-02-28"}, {"aSearch", "1"}});
    const std::string leads = Between(stats.body, "<span class=\"t4\">Leads</span>", "</table>");
    ASSERT_NE(leads, "") << stats.body;
    // From 1 January: the December lead is not charted; five leads, three of them on one day.
    EXPECT_TRUE(Has(stats, "Leads 5")) << leads;
    // The busiest week (3 leads) has the full height: a pending, an in-progress and an archived
    // lead a third each; the converted and the forwarded lead of the next week share one bar.
    for (const char* color : {"#A00000", "#AAAAAA", "#333333"})
        EXPECT_NE(leads.find(std::string("height:40px;background-color:") + color), std::string::npos) << leads;
    EXPECT_NE(leads.find("height:80px;background-color:#00AA00"), std::string::npos) << leads;
    EXPECT_TRUE(Has(stats, "<span class=\"t4\">Quotes</span>"));
    EXPECT_TRUE(Has(stats, "<span class=\"t4\">Sales</span>"));

    Sql("INSERT INTO ent_leads (rfi, lea_dt, lea_s_stt) VALUES (7, NOW() - INTERVAL 10 DAY, '2')");
    const BrowserAnswer dashboard = m_user.Get("dash=1");
    EXPECT_EQ(Count(dashboard.body, "<span class=\"t0\">"), 1u) << dashboard.body;
    EXPECT_FALSE(Has(dashboard, "Quotes"));
}

TEST_F(LeadManager, TheChartCountsEachDaysLeadsByStateWhateverTheirTimeOrState)
{
    // One day's leads at four times: one in progress, and three the chart names no state for (an
    // unknown one, none and an empty one), which count as pending. The period's last lead comes a
    // second before its end, the next one just after it.
    AddLead(1, "2025-01-08 08:00:00", '1');
    AddLead(2, "2025-01-08 12:30:00", '2');
    Sql("INSERT INTO ent_leads (rfi, lea_dt, lea_s_stt) VALUES (3, '2025-01-08 18:00:00', NULL), "
        "(4, '2025-01-08', ''), (5, '2025-02-28 23:59:59', '9'), (6, '2025-03-01 00:00:00', '9')");
    m_user.Get("app=/37&call_cfg=2");
    const BrowserAnswer stats = m_user.Post({{"dt1", "2025-01-01"}, {"dt2", "2025-02-28"}, {"aSearch", "1"}});
    const std::string leads = Between(stats.body, "<span class=\"t4\">Leads</span>", "</table>");
    ASSERT_NE(leads, "") << stats.body;
    EXPECT_TRUE(Has(stats, "Leads 5")) << leads;
    // The busiest week: three of its four leads pending, one in progress; the last day's lead
    // archived in a week of its own.
    EXPECT_NE(leads.find("height:90px;background-color:#AAAAAA"), std::string::npos) << leads;
    EXPECT_NE(leads.find("height:30px;background-color:#333333"), std::string::npos) << leads;
    EXPECT_NE(leads.find("height:30px;background-color:#A00000"), std::string::npos) << leads;
    // None converted: the count row shows no total for them.
    EXPECT_TRUE(Has(stats, "Quote (%)</span>")) << leads;
}

// The figures of a drawn chart, a column per week: "label heights counts", the label's month and
// week, the bar heights in set order and the count lines, joined by " | ".
std::string ChartFigures(const std::string& chart)
{
    auto cells = [&chart](const std::string& open, size_t from, size_t to) {
        std::vector<std::string> found;
        for (size_t at = chart.find(open, from); at < to; at = chart.find(open, at)) {
            at += open.size();
            found.push_back(chart.substr(at, chart.find("</td>", at) - at));
        }
        return found;
    };
    auto numbers = [](const std::string& text, const std::string& before, const std::string& after) {
        std::string joined;
        for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at)) {
            at += before.size();
            joined += (joined.empty() ? "" : ",") + text.substr(at, text.find(after, at) - at);
        }
        return joined;
    };
    const size_t bars = chart.find("<td class=\"data\"");
    const size_t counts = chart.find("<td class=\"sleft\"");
    const std::string subtotal = "<td class=\"subttl\" align=\"center\">";
    const std::vector<std::string> labels = cells(subtotal, 0, bars);
    const std::vector<std::string> heights = cells("valign=\"bottom\">", bars, counts);
    const std::vector<std::string> lines = cells(subtotal, counts, std::string::npos);
    std::string figures;
    for (size_t column = 0; column < labels.size(); ++column) {
        std::string label = labels[column];
        label = numbers(label, "<p>", "</p>");
        figures += (column ? " | " : "") + label + " " +
                   (column < heights.size() ? numbers(heights[column], "height:", "px") : "?") + " " +
                   (column < lines.size() ? numbers("<br>" + lines[column], "<br>", "<br>") : "?");
        if (!figures.empty() && figures.back() == ',')
            figures.pop_back();   // the comma before the empty text after the last line
    }
    return figures;
}

TEST_F(LeadManager, TheChartDrawsEachWeeksLeadsByState)
{
    // Week 2 of 2025 has a lead in every state, week 3 none; the last lead of the period comes at
    // its last second, the next one a second later.
    AddLead(1, "2025-01-07 09:00:00", '0');
    AddLead(2, "2025-01-07 10:00:00", '2');
    AddLead(3, "2025-01-07 11:00:00", '4');
    AddLead(4, "2025-01-08", '6');
    AddLead(5, "2025-01-08", '9');
    AddLead(6, "2025-01-08 17:00:00", '9');
    AddLead(7, "2025-01-26 23:59:59", '2');
    AddLead(8, "2025-01-27 00:00:00", '0');
    struct {
        const char *from, *to, *totals, *figures;
    } cases[] = {
        // Bars: archived, pending, in progress, converted; counts: all, then the percentages of
        // archived, in progress and converted.
        {"2025-01-06", "2025-01-26", "Leads 7|Archive (%) 33|In progress (%) 117|Quote (%) 33",
         "1<br>2 40,20,20,40 6,33,17,33 | <br>3 0,0,0,0 0,0,0,0 | <br>4 0,0,20,0 1,0,100,0"},
        {"2025-01-06", "2025-01-12", "Leads 6|Archive (%) 33|In progress (%) 17|Quote (%) 33",
         "1<br>2 40,20,20,40 6,33,17,33"},
        // A period without leads still draws its weeks.
        {"2025-03-03", "2025-03-16", "Leads|Archive (%)|In progress (%)|Quote (%)",
         "3<br>10 0,0,0,0 0,0,0,0 | <br>11 0,0,0,0 0,0,0,0"},
    };
    for (const auto& period : cases) {
        m_user.Get("app=/37&call_cfg=2");
        const BrowserAnswer stats = m_user.Post({{"dt1", period.from}, {"dt2", period.to}, {"aSearch", "1"}});
        const std::string chart = Between(stats.body, "<span class=\"t4\">Leads</span>", "</table>");
        ASSERT_NE(chart, "") << stats.body;
        std::string totals;
        const std::string title = "<span class=\"t0\">";
        for (size_t at = chart.find(title); at != std::string::npos; at = chart.find(title, at)) {
            at += title.size();
            totals += (totals.empty() ? "" : "|") + chart.substr(at, chart.find("</span>", at) - at);
        }
        EXPECT_EQ(totals, period.totals) << period.from << " " << period.to;
        EXPECT_EQ(ChartFigures(chart), period.figures) << period.from << " " << period.to << "\n" << chart;
    }
}

TEST_F(LeadManager, ThePreferencesAndTheImportOpenFromTheListAndGoBackToIt)
{
    const BrowserAnswer prefs = m_user.Get("app=/37&call_cfg=1");
    ASSERT_TRUE(Has(prefs, "id=\"LeadPrefs\"")) << prefs.body;
    m_user.Submit(prefs, {{"cfg_lea_origin", "Fair\r\nRadio"}, {"aSave", "1"}});
    EXPECT_EQ(Rows("SELECT cfg_lea_origin FROM ent_leadscfg"), "Fair\nRadio");
    const BrowserAnswer back = m_user.Submit(m_user.Get("app=/37&call_cfg=1"), {{"aBack", "1"}});
    EXPECT_TRUE(Has(back, "id=\"LeadCrit\"")) << back.body;
    // The list offers the preferences' sources as a criterion.
    EXPECT_TRUE(Has(back, ">Radio</option>")) << back.body;

    const BrowserAnswer wizard = m_user.Post({{"aData_Import", "1"}});
    EXPECT_TRUE(Has(wizard, "id=\"EntImport1\"")) << wizard.body;
    // A lead page passes the wizard by; home ends it.
    EXPECT_TRUE(Has(NewForm(), "id=\"LeadForm\""));
    EXPECT_TRUE(Has(m_user.Get("app=/37&home=1"), "id=\"LeadCrit\""));
}

TEST(LeadStatistics, BarLengths)
{
    struct {
        long value, total;
        int scale, length;
    } const cases[] = {{1, 1000, 30, 1}, {0, 1000, 30, 0}, {5, 0, 30, 0}, {500, 1000, 30, 15}, {1000, 1000, 30, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(CLeadManagerRender::fx(c.value, c.total, c.scale), c.length) << c.value << "/" << c.total;
}

}  // namespace
