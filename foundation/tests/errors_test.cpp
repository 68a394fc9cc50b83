// The error list: each text once, the highest kind as a plain maximum, the kinds that stay out.
#include "errors.h"

#include <gtest/gtest.h>

namespace {

// Exercises the error list without a database: which reports enter it, in what order, and which
// highest kind comes back with it. The list outlives a single test, so each test calls ClearErrors
// before it reports anything. Listed reads into a fresh array because GetErrors appends to the
// array it is given.
StringArray Listed(unsigned* highest = nullptr) {
    StringArray errors;
    GetErrors(highest, errors);
    return errors;
}

}  // namespace

TEST(ErrorsTest, EachTextOnceAndHighestKindIsAMaximum) {
    ClearErrors();
    TrackError(1, "bad %s", "date");
    TrackError(1, "bad %s", "date");
    // Starting at 99, a value no error here has, shows that GetErrors really writes the result.
    unsigned highest = 99;
    EXPECT_EQ(Listed(&highest), (StringArray{"bad date"}));
    EXPECT_EQ(highest, 1u);

    TrackError(16, "careful");
    TrackError(8, "query failed");
    TrackError(1, "bad date");   // a repeated text moves to the end
    EXPECT_EQ(Listed(&highest), (StringArray{"careful", "query failed", "bad date"}));
    EXPECT_EQ(highest, 16u) << "a warning outranks a database error: kinds are numbers";
}

TEST(ErrorsTest, KindsThatStayOutOfTheList) {
    ClearErrors();
    TrackError(0x10000002, "logged only");
    TrackError(8888, "nothing at all");
    TrackErrorSet(false);
    TrackError(4, "while switched off");
    TrackErrorSet(true);
    unsigned highest = 99;
    StringArray errors;
    // With nothing listed the call returns false, yet it still sets highest to 0.
    EXPECT_FALSE(GetErrors(&highest, errors));
    EXPECT_EQ(highest, 0u);

    TrackError(2, "kept");
    StringArray more{"earlier"};
    EXPECT_TRUE(GetErrors(nullptr, more));
    EXPECT_EQ(more, (StringArray{"earlier", "kept"}));
    EXPECT_EQ(Listed(), (StringArray{"kept"})) << "reading the list keeps it";
    ClearErrors();
    EXPECT_TRUE(Listed(&highest).empty());
    EXPECT_EQ(highest, 0u);
}

TEST(ErrorsTest, KindDescriptionsAndAssert) {
    struct {
        unsigned kind;
        const char* key;
    } cases[] = {{0, "_sInformation"}, {1, "_sInvalid_input"}, {2, "_sProgram"}, {4, "_sSystem"},
                 {8, "_sDatabase"},    {16, "_sWarning"},      {3, "_sUnknown"}};
    for (const auto& c : cases) EXPECT_STREQ(errorKindDescription(c.kind), c.key);
    ClearErrors();
    // A condition that holds reports nothing; otherwise the size check below would find two texts.
    MyAssert("calc.cpp", 17, true);
    testing::internal::CaptureStderr();
    MyAssert("calc.cpp", 18, false);
    std::string logged = testing::internal::GetCapturedStderr();
    StringArray listed = Listed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].rfind("Issue (Incident ", 0), 0u) << listed[0];
    // Without a database the position goes to standard error with the incident's number.
    std::string number = listed[0].substr(16, listed[0].size() - 17);
    EXPECT_NE(logged.find("Incident " + number + ": Issue - calc.cpp#18\n"), std::string::npos) << logged;
    EXPECT_EQ(CountTime("x", 1), 0.0);
}
