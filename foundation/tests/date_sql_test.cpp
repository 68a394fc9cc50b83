// Date literals and period conditions on the real server, and dates and decimals arriving through
// bound result columns.
#include "datetime.h"
#include "decimal.h"
#include "mydb.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A table of one row per day of January 2014, so a condition's rows are easy to name.
class DateSql : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp and the test body is skipped, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(m_db.Ok()) << m_db.Error();
        m_connection = m_db.Server().Connect(m_db.Name().c_str());
        ASSERT_NE(m_connection, nullptr);
        Run("CREATE TABLE days (d DATE, dt DATETIME, amount DECIMAL(15,5))");
        // Day 2, for example, becomes 2014-01-02, 2014-01-02 10:30:15 and 2.125. The time is the
        // same in each row, so a full date and time picks out one day.
        for (int day = 1; day <= 31; ++day) {
            CMyDateTime date(MkYMD(2014, 1, day));
            std::string timed = std::string(date.GetY4MD()) + " 10:30:15";
            // GetSQLDate brings its own quotes, while the plain text in `timed` gets them here.
            Run("INSERT INTO days VALUES (" + std::string(date.GetSQLDate()) + ", '" + timed + "', " +
                CDecimal(day + 0.125, 6).ToString(-1) + ")");
        }
    }
    void TearDown() override {
        // The connection is still null if SetUp stopped before or at Connect.
        if (m_connection) mysql_close(m_connection);
    }

    // A failed ASSERT leaves only this helper, not its caller, so SetUp goes on to the next
    // statement; the test is marked as failed all the same.
    void Run(const std::string& sql) { ASSERT_EQ(mysql_query(m_connection, sql.c_str()), 0) << mysql_error(m_connection) << "\n" << sql; }

    // The days of month selected by a WHERE text.
    std::vector<int> DaysWhere(const std::string& where) {
        std::vector<int> days;
        std::string sql = "SELECT DAY(d) FROM days" + (where.empty() ? "" : " WHERE " + where) + " ORDER BY d";
        if (mysql_query(m_connection, sql.c_str()) != 0) {
            // ASSERT cannot be used in a function that returns a value, so the failure is recorded
            // and an empty list goes back.
            ADD_FAILURE() << mysql_error(m_connection) << "\n" << sql;
            return days;
        }
        MYSQL_RES* result = mysql_store_result(m_connection);
        while (MYSQL_ROW row = mysql_fetch_row(result)) days.push_back(std::atoi(row[0]));
        mysql_free_result(result);
        return days;
    }

    // Both ends are included; a first day after the last gives an empty list.
    std::vector<int> Range(int first, int last) {
        std::vector<int> days;
        for (int day = first; day <= last; ++day) days.push_back(day);
        return days;
    }

    TestDatabase m_db;
    MYSQL* m_connection = nullptr;
};

TEST_F(DateSql, FilterConditionsSelectTheExpectedRows) {
    // Day number 0 means no date, which leaves that side of the period open.
    CMyDateTime none(0), jan10(MkYMD(2014, 1, 10)), jan20(MkYMD(2014, 1, 20));
    std::string where;
    SQLFilterDates(where, "d", none, jan10, false);
    EXPECT_EQ(DaysWhere(where), Range(1, 10));

    where.clear();
    SQLFilterDates(where, "d", jan20, none, false);
    EXPECT_EQ(DaysWhere(where), Range(20, 31));

    where.clear();
    // Equal ends select that single day.
    SQLFilterDates(where, "d", jan10, jan10, false);
    EXPECT_EQ(DaysWhere(where), Range(10, 10));

    where.clear();
    SQLFilterDates(where, "d", jan10, jan20, false);
    EXPECT_EQ(DaysWhere(where), Range(10, 20));

    where = "DAY(d) < 3";
    // With true the new condition is joined to the existing text by OR: days 1 and 2 stay, and 20
    // to 31 are added.
    SQLFilterDates(where, "d", jan20, none, true);
    std::vector<int> either = Range(1, 2);
    for (int day : Range(20, 31)) either.push_back(day);
    EXPECT_EQ(DaysWhere(where), either);

    where = "DAY(d) < 15";
    // With false it is joined by AND: below 15 and from 10 on leaves 10 to 14.
    SQLFilterDates(where, "d", jan10, none, false);
    EXPECT_EQ(DaysWhere(where), Range(10, 14));

    where.clear();
    // With both sides open nothing is filtered out, and DaysWhere must still get a text that makes
    // a valid query.
    SQLFilterDates(where, "d", none, none, false);
    EXPECT_EQ(DaysWhere(where), Range(1, 31));
}

TEST_F(DateSql, DateTimeLiteralIsAcceptedByTheServer) {
    CMyDateTime stamp("2014-01-05 10:30:15");
    // No quotes are added here, so the literal has to carry its own.
    std::string sql = std::string("dt=") + stamp.GetSQLDateTime();
    EXPECT_EQ(DaysWhere(sql), Range(5, 5));
}

TEST_F(DateSql, BoundColumnsFillDatesAndDecimals) {
    CMyDB db(m_db.Name().c_str());
    ASSERT_TRUE(db.Open("SELECT d, dt, amount FROM days WHERE DAY(d) IN (2, 31) ORDER BY d"));
    // Fetch fills these variables through the addresses given to Bind, so they must live until the
    // last Fetch.
    CMyDateTime date(0), stamp(0);
    CDecimal amount;
    // The first argument is the column's place in the SELECT, counted from 1.
    ASSERT_TRUE(db.Bind(1, 6, &date, sizeof date, nullptr));
    ASSERT_TRUE(db.Bind(2, 8, &stamp, sizeof stamp, nullptr));
    ASSERT_TRUE(db.Bind(3, 12, &amount, sizeof amount, nullptr));

    ASSERT_TRUE(db.Fetch());
    EXPECT_STREQ(date.GetY4MD(), "2014-01-02");
    EXPECT_FALSE(date.HasTime());
    EXPECT_STREQ(stamp.GetDateTime(), "2014-01-02 10:30:15");
    EXPECT_STREQ(amount.ToString(3), "2.125");

    ASSERT_TRUE(db.Fetch());
    EXPECT_STREQ(date.GetY4MD(), "2014-01-31");
    // The stored 31.125 is rounded up at two places, not cut to 31.12.
    EXPECT_STREQ(amount.ToString(2), "31.13");
    // The condition picks only days 2 and 31, so a third fetch finds no row.
    EXPECT_FALSE(db.Fetch());
}

}  // namespace
