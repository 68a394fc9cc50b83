// The harness of the engine benchmark: each case is a fixture test over the engine's test world (a
// fresh company database on the private server that scripts/bench starts) that builds what it
// measures and hands the work to Measure. The program prints, per case, the time of one round and
// the statements the server received during it, beside the floor: one statement's round trip.
#pragma once

#include "engine_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace engine_bench {

class EngineBench : public engine_test::EngineTest {
protected:
    // Runs `work` `rounds` times (after one unmeasured warm-up round when `warmUp`), and records the
    // median time of a round and the statements of the last one under `name`. A round that answers
    // false fails the case with the error list. `prepare`, when given, runs before each round outside
    // the time and the statement count (what a round uses up, made again).
    void Measure(const char* name, const std::function<bool()>& work, int rounds = 5, bool warmUp = true,
                 const std::function<void()>& prepare = nullptr);
    // Adds a text to the row Measure recorded last (printed after its figures).
    void Note(const std::string& text);
    // `count` articles "B0", "B1", ... (cost 6, price 10) holding `stock` each, in no warehouse;
    // answers their record numbers in order.
    std::vector<std::string> BenchArticles(int count, int stock);

private:
    unsigned long long Questions();
};

}  // namespace engine_bench
