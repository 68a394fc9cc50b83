// The series class of a two-letter type code: the second letter stands for the side, customers ('c')
// or any other.
#include "dochome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SeriesClass, ByTypeLetterAndSide)
{
    const struct {
        const char* typcod;
        const char* expected;
    } cases[] = {
        {"1c", "series_stock"}, {"Xa", "series_stock"}, {"6s", "series_stock"},
        {"Ac", "series_ld"},    {"As", "series_lc"},    {"Rc", "series_ld"},
        {"Bc", "series_lc"},    {"Ts", "series_ld"},
        {"Cc", "series_d"},     {"Ws", "series_c"},
        {"Ic", "series_c"},     {"Is", "series_d"},     {"Kc", "series_c"},
        // U and V are financial on both sides here, unlike on the home page's radio entries.
        {"Uc", "series_fin"},   {"Vs", "series_fin"},   {"Pc", "series_fin"},
        {"Oc", "series_i"},     {"Os", "series_i"},     {"", "series_i"},
    };
    for (const auto& c : cases) {
        std::string result = "unset";
        GetSeriesClass(c.typcod, result);
        EXPECT_EQ(result, c.expected) << c.typcod;
    }
}

}  // namespace
