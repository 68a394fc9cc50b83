// The returns list of the customer-service area as answers of the real documents-list program
// behind a sign-in: the home page's five lists by outcome (empty and '0' both unchecked), red rows
// due within ten days, the replace list's link to a replacement document, and the search by serial
// number and by customer, refusals included.
#include "doc_list_road.h"

#include <string>
#include <vector>

namespace {

class ReturnsRoad : public DocListRoadTest {
protected:
    void SetUp() override
    {
        DocListRoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Cliente <Um>'), (2, 'C2', 'Outro Dois')");
        // One return per outcome; the unchecked ones with an empty outcome and with '0'. The first is
        // due in 3 days, the others in 30; the last one is closed.
        const std::vector<std::pair<const char*, int>> outcomes = {{"", 3},   {"0", 30}, {"1", 30}, {"2", 30},
                                                                   {"3", 30}, {"9", 30}, {"R", 30}};
        int rfi = 0;
        for (const auto& [outcome, due] : outcomes) {
            ++rfi;
            Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_dt_ef, dhd_s_stt, "
                "dhd_s_tmp, dhd_tot, dhd_liq, dhd_cur, dhd_ent, dhd_ent_id, dhd_yref, dhd_f_go) VALUES (" +
                std::to_string(rfi) + ", 'DV', '" + std::to_string(rfi) + "', 'Ac', 'A', CURDATE(), CURDATE() + "
                "INTERVAL " + std::to_string(due) + " DAY, '000000', '0', 0, 0, 'EUR', " +
                (rfi == 2 ? "2, 'C2'" : "1, 'C1'") + ", 'Y" + std::to_string(rfi) + "', '" + outcome + "')");
        }
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_dt_ef, dhd_s_stt, "
            "dhd_s_tmp, dhd_cur, dhd_ent, dhd_ent_id, dhd_yref, dhd_f_go) VALUES (8, 'DV', '8', 'Ac', 'A', CURDATE(), "
            "CURDATE(), '100000', '0', 'EUR', 1, 'C1', 'Y8', '1')");
        // The serial SN1 went to customer C1 with return 3 and came in with return 5; SN2 only moved
        // in stock.
        Sql("INSERT INTO stk_sn (rfi, ksn_id) VALUES (1, 'SN1'), (2, 'SN2')");
        Sql("INSERT INTO stk_sn_mov (ksm_sn, ksm_ety, ksm_dhd) VALUES (1, 'c', 3), (1, 'c', 5), (2, 'a', 4)");
    }

    // The table of one home list (its id "RMA_<outcome>"), "" when the page has none.
    static std::string HomeList(const std::string& page, char outcome)
    {
        const size_t at = page.find(std::string("id=\"RMA_") + outcome + "\"");
        return at == std::string::npos ? "" : page.substr(at, page.find("</table>", at) - at);
    }
    // The record numbers the rows of a list link to, joined by " ".
    static std::string Linked(const std::string& part)
    {
        std::string records;
        const std::string mark = "DDet:rfi=";
        for (size_t at = part.find(mark); at != std::string::npos; at = part.find(mark, at + 1)) {
            const std::string record = part.substr(at + mark.size(), part.find_first_not_of("0123456789", at + mark.size()) - at - mark.size());
            if (records.size() < record.size() || records.compare(records.size() - record.size(), record.size(), record) != 0)
                records += (records.empty() ? "" : " ") + record;
        }
        return records;
    }
    BrowserAnswer Search(const char* name, const std::string& value)
    {
        FormFields fields = {{"bDocSrch", "1"}, {"aSearch", "Search"}, {"lBetween", ""}, {"lAnd", ""}, {"lStatus", "*"}};
        for (const char* criterion : {"lNumber", "lReference", "lYour_Ref", "lSerial_No", "lID"})
            fields.emplace_back(criterion, criterion == std::string(name) ? value : "");
        return m_user.Post(fields);
    }
};

TEST_F(ReturnsRoad, HomePageListsThePendingReturnsByOutcome)
{
    const BrowserAnswer home = m_user.Get("hostarea=R&home=1");
    ASSERT_NE(home.body.find("id=\"RMA_Documents\""), std::string::npos) << home.body;
    const std::vector<std::pair<char, const char*>> expected = {
        {'0', "2 1"}, {'1', "3"}, {'2', "4"}, {'3', "5"}, {'9', "6"}};
    for (const auto& [outcome, records] : expected)
        EXPECT_EQ(Linked(HomeList(home.body, outcome)), records) << outcome << home.body;
    EXPECT_EQ(home.body.find("id=\"RMA_R\""), std::string::npos);
    EXPECT_EQ(home.body.find("id=\"NoRecs\""), std::string::npos);

    // Only the return due within ten days is red; names reach the page escaped.
    const std::string unchecked = HomeList(home.body, '0');
    const size_t red = unchecked.find("<tr class=\"red\">");
    ASSERT_NE(red, std::string::npos) << unchecked;
    EXPECT_EQ(unchecked.find("<tr class=\"red\">", red + 1), std::string::npos);
    EXPECT_NE(unchecked.find("DDet:rfi=1&", red), std::string::npos);
    EXPECT_NE(unchecked.find("Cliente &lt;Um&gt;"), std::string::npos) << unchecked;

    // The replace list's Select starts a replacement document with the return as origin.
    const std::string replace = HomeList(home.body, '1');
    EXPECT_NE(replace.find("DDet:stt=201&amp;newmod=R&amp;type=H&amp;nOrgRFI=3&amp;urfi="), std::string::npos)
        << replace;
}

TEST_F(ReturnsRoad, AHomeListShowsTheNewest21OfItsOutcome)
{
    // 50 older returns, one a day back, their outcomes in turn repair and credit; each pair of days
    // of another customer.
    std::string rows;
    for (int n = 1; n <= 50; ++n) {
        const bool first = n % 4 < 2;
        rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(100 + n) + ", 'DV', '" +
                std::to_string(100 + n) + "', 'Ac', 'A', CURDATE() - INTERVAL " + std::to_string(n) +
                " DAY, CURDATE() + INTERVAL 30 DAY, '000000', '0', 'EUR', " + (first ? "1, 'C1'" : "2, 'C2'") +
                ", '" + (n % 2 ? "2" : "3") + "')";
    }
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_dt_ef, dhd_s_stt, "
        "dhd_s_tmp, dhd_cur, dhd_ent, dhd_ent_id, dhd_f_go) VALUES " + rows);
    const BrowserAnswer home = m_user.Get("hostarea=R&home=1");
    std::string repair = "4", credit = "5";
    for (int n = 1; n <= 40; ++n)
        (n % 2 ? repair : credit) += " " + std::to_string(100 + n);
    EXPECT_EQ(Linked(HomeList(home.body, '2')), repair) << home.body;
    EXPECT_EQ(Linked(HomeList(home.body, '3')), credit) << home.body;
    EXPECT_EQ(Linked(HomeList(home.body, '1')), "3");

    // Each row names its own customer.
    const std::string list = HomeList(home.body, '2');
    const size_t one = list.find("DDet:rfi=101&");
    const size_t two = list.find("DDet:rfi=103&");
    ASSERT_NE(two, std::string::npos) << list;
    EXPECT_NE(list.substr(one, two - one).find("Cliente &lt;Um&gt;"), std::string::npos) << list;
    EXPECT_NE(list.substr(two).find("Outro Dois"), std::string::npos) << list;
    EXPECT_LT(list.substr(two).find("Outro Dois"), list.substr(two).find("DDet:rfi=105&")) << list;
}

TEST_F(ReturnsRoad, AHomePageWithoutPendingReturnsSaysSo)
{
    Sql("UPDATE doc_c_dhd SET dhd_s_stt='100000'");
    const BrowserAnswer home = m_user.Get("hostarea=R&home=1");
    EXPECT_NE(home.body.find("<p id=\"NoRecs\">"), std::string::npos) << home.body;
    EXPECT_EQ(home.body.find("id=\"RMA_0\""), std::string::npos);
}

TEST_F(ReturnsRoad, SearchBySerialNumberAndCustomer)
{
    m_user.Get("hostarea=R&home=1");
    struct Case {
        const char* field;
        std::string value;
        const char* records;
    };
    const std::vector<Case> cases = {
        {"lSerial_No", "SN1", "3 5"},
        {"lSerial_No", "SN2", ""},                    // moved, but never with a customer
        {"lSerial_No", std::string(80, '9'), ""},     // no such number
        {"lSerial_No", "x' OR '1'='1", ""},
        {"lID", "C2", "2"},
        {"lID", "Outro", "2"},
        {"lID", "Ninguem", ""},
    };
    for (const Case& c : cases) {
        const BrowserAnswer found = Search(c.field, c.value);
        // Nothing found draws the home page again, without the search list.
        const size_t list = found.body.find("id=\"RMA_List\"");
        EXPECT_EQ(list == std::string::npos ? "" : Linked(found.body.substr(list)), c.records)
            << c.field << "=" << c.value << found.body;
    }
}

}  // namespace
