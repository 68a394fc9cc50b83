// The private test server is reachable and a test can own a database of its own.
#include "test_database.h"

#include <gtest/gtest.h>

// Creates a database through TestDatabase, writes and reads a row in it, then checks that the
// server no longer lists it. The inner block sets the order: its end destroys db, and only then
// may the second half look for the name.
TEST(TestServer, CreatesWritesAndDropsItsOwnDatabase) {
    std::string name;
    {
        TestDatabase db;
        ASSERT_TRUE(db.Ok()) << db.Error();
        name = db.Name();
        MYSQL* m = db.Server().Connect(db.Name().c_str());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(mysql_query(m, "CREATE TABLE t (rfi INT AUTO_INCREMENT PRIMARY KEY, v CHAR(3)) ENGINE=InnoDB"), 0);
        EXPECT_EQ(mysql_query(m, "INSERT INTO t (v) VALUES ('ab\xe7')"), 0) << mysql_error(m);
        ASSERT_EQ(mysql_query(m, "SELECT v FROM t"), 0);
        MYSQL_RES* r = mysql_store_result(m);
        ASSERT_NE(r, nullptr);
        MYSQL_ROW row = mysql_fetch_row(r);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row[0], "ab\xe7");    // Latin-1 bytes come back unchanged
        mysql_free_result(r);
        mysql_close(m);
    }
    // Connects anew without naming a database, since the one used above should be gone by now.
    MYSQL* m = TestServer::FromEnvironment().Connect();
    ASSERT_NE(m, nullptr);
    std::string sql = "SHOW DATABASES LIKE '" + name + "'";
    ASSERT_EQ(mysql_query(m, sql.c_str()), 0);
    MYSQL_RES* r = mysql_store_result(m);
    EXPECT_EQ(mysql_num_rows(r), 0u) << "database was not dropped";
    mysql_free_result(r);
    mysql_close(m);
}
