// User reports: the parameter text read into report parameters.

#include "reportmenu.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportMenu, ParameterRecordsBecomeParameters) {
    // The text has five lines, but the blank one adds no parameter, so four are expected. Both
    // "\r\n" and "\n" end a record, a run of spaces counts as one gap, and words after the third
    // do not reach the label, which leaves "Customer".
    CReportMenu report("_sSales", nullptr, "sales.php",
                       "from date \"_sFrom\"\r\nname   text  Customer extra words\nmodule x y\n\nfeature date \"z\"");
    EXPECT_EQ(report.m_sDescription, "");
    ASSERT_EQ(report.m_Params.size(), 4u);
    const CRepParamStruct& from = *report.m_Params[0];
    EXPECT_EQ(from.m_sName, "from");
    EXPECT_EQ(from.m_nKind, 18);
    EXPECT_EQ(from.m_sLabel, "_sFrom");
    const CRepParamStruct& name = *report.m_Params[1];
    EXPECT_EQ(name.m_sType, "text");
    EXPECT_EQ(name.m_nKind, 1);
    EXPECT_EQ(name.m_sLabel, "Customer");
    EXPECT_EQ(report.m_Params[2]->m_nKind, 0);   // "module"
    EXPECT_EQ(report.m_Params[3]->m_nKind, 0);   // "feature", whatever its type
    EXPECT_EQ(report.m_Params[3]->m_sLabel, "\"z\"");   // kept as it is for those two

    // The copy holds parameter objects of its own: the count stays four, while the pointers at the
    // same index differ.
    CReportMenu copy(report);
    EXPECT_EQ(copy.m_Params.size(), 4u);
    EXPECT_NE(copy.m_Params[0], report.m_Params[0]);
}

TEST(ReportMenu, QuotesAreRemovedIndependently) {
    // A quote is taken off at whichever end it stands, without a partner at the other end.
    EXPECT_EQ(CRepParamStruct("a", "text", "\"open", 0).m_sLabel, "open");
    EXPECT_EQ(CRepParamStruct("a", "text", "close\"", 0).m_sLabel, "close");
    EXPECT_EQ(CRepParamStruct("a", "date", "plain", 3).m_nNumber, 3u);
}

}  // namespace
