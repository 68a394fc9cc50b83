// The engine benchmark's runner: GoogleTest runs the cases (each in its own database), this file
// measures them and prints the table at the end.
#include "engine_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace engine_bench {

namespace {

struct Row {
    std::string name;
    double milliseconds = 0;
    unsigned long long statements = 0;
    std::string note;
};

std::vector<Row>& Results()
{
    static std::vector<Row> rows;
    return rows;
}

void PrintRows()
{
    const std::vector<Row>& rows = Results();
    auto floor = std::find_if(rows.begin(), rows.end(), [](const Row& row) { return row.name == "floor"; });
    std::printf("\n%-16s %12s %12s %12s\n", "case", "ms/round", "statements", "time x floor");
    for (const Row& row : rows) {
        double ratio = floor != rows.end() && floor->milliseconds > 0 ? row.milliseconds / floor->milliseconds : 0;
        std::printf("%-16s %12.3f %12llu %12.1f  %s\n", row.name.c_str(), row.milliseconds, row.statements, ratio,
                    row.note.c_str());
    }
}

}  // namespace

unsigned long long EngineBench::Questions()
{
    // The server's statement count over every connection: the engine may read on connections of its
    // own. The statement that reads it counts itself, which Measure takes off.
    return std::strtoull(One("SHOW GLOBAL STATUS LIKE 'Questions'").substr(sizeof("Questions")).c_str(), nullptr, 10);
}

void EngineBench::Measure(const char* name, const std::function<bool()>& work, int rounds, bool warmUp,
                          const std::function<void()>& prepare)
{
    using Clock = std::chrono::steady_clock;
    if (warmUp) {
        if (prepare)
            prepare();
        ASSERT_TRUE(work()) << name << ": " << Errors();
    }
    std::vector<double> times;
    unsigned long long statements = 0;
    for (int round = 0; round < rounds; ++round) {
        if (prepare)
            prepare();
        unsigned long long before = Questions();
        Clock::time_point start = Clock::now();
        bool ok = work();
        Clock::time_point end = Clock::now();
        unsigned long long after = Questions();
        ASSERT_TRUE(ok) << name << ": " << Errors();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        statements = after - before - 1;
    }
    std::sort(times.begin(), times.end());
    Results().push_back({name, times.empty() ? 0 : times[times.size() / 2], statements, ""});
}

void EngineBench::Note(const std::string& text)
{
    if (!Results().empty())
        Results().back().note += text;
}

std::vector<std::string> EngineBench::BenchArticles(int count, int stock)
{
    std::string values;
    for (int i = 0; i < count; ++i)
        values += std::string(values.empty() ? "" : ", ") + "('R', 'B" + std::to_string(i) +
                  "', 'Bench article', 'UN', 10, 6, 23, " + std::to_string(stock) + ")";
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_uc, kit_tax, kit_stock) VALUES " +
        values);
    return RowList("SELECT rfi FROM stk_item WHERE kit_id LIKE 'B%' ORDER BY rfi");
}

// The floor: one statement's round trip through the program's database object.
TEST_F(EngineBench, Floor)
{
    Measure("floor", [this] { return m_db->ExecuteDirect("DO 1"); }, 50);
}

}  // namespace engine_bench

int main(int argc, char** argv)
{
    ::testing::GTEST_FLAG(brief) = true;
    ::testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    engine_bench::PrintRows();
    return status;
}
