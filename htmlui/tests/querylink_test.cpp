// Links to the programs of the installation: a query the caller put together ("%s" of a text)
// makes the link its formatted form makes.
#include "querylink.h"

#include "cgi_output.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// The link without its cache breaker, a random number each time.
std::string Steady(const char* link) { return std::regex_replace(std::string(link), std::regex("xs0=[0-9]+"), "xs0=N"); }

TEST(QueryLinks, AQueryPutTogetherMakesTheLinkOfItsFormattedForm)
{
    SetRootPath("http://shop");
    const std::string longQuery(9000, 'q');   // cut at 8,192 characters either way
    const std::string cases[] = {"itmstt=202&amp;ditrfi=327739", "a%b%%c%s", "#rfi12", "other.cgi?x=1",
                                 "other.cgi", "", longQuery};
    for (const std::string& text : cases) {
        const std::string link = Steady(BuildQueryLine("%s", text.c_str()));
        EXPECT_EQ(link, Steady(BuildQueryLine("%s%s", text.c_str(), ""))) << text.substr(0, 40);
        EXPECT_NE(link.find("http://shop/cgi-bin/"), std::string::npos) << link.substr(0, 80);
    }
    EXPECT_NE(Steady(BuildQueryLine("%s", cases[0].c_str())).find("&amp;itmstt=202&amp;ditrfi=327739"), std::string::npos);
    EXPECT_EQ(Steady(BuildQueryLine("%s", longQuery.c_str())).find(std::string(8193, 'q')), std::string::npos);
    EXPECT_NE(Steady(BuildQueryLine("%s", longQuery.c_str())).find(std::string(8192, 'q')), std::string::npos);
}

}  // namespace
