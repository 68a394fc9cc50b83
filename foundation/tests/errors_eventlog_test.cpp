// Serious errors reach the event log (sys_log) of the company database; the others stay out of it.
#include "errors.h"
#include "session_fixture.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

// Runs against a company database and checks which reported errors become rows of sys_log and what
// those rows hold. Each test clears the error list, reports its errors, then compares the rows,
// joined in rfi order into one text, with what GetErrors returns. The two places select
// differently: the kind 0x10000004 is logged but not listed, while 16, 1 and 0 are listed but not
// logged.
TEST(ErrorsEventLog, OnlySeriousKindsAreWrittenWithVersionAndKindKey) {
    session_fixture::CompanyDatabase db;
    ASSERT_TRUE(db.Ready()) << db.Problem();
    SetVersionInfo("51.01.018", "", nullptr);
    ClearErrors();
    TrackError(2, "broken %d", 1);
    TrackError(0x10000004, "system, not listed");
    TrackError(16, "careful");
    TrackError(1, "bad input");
    TrackError(0, "information");
    TrackError(8888, "nothing");

    EXPECT_EQ(db.Count("sys_log"), 2);
    // CONCAT_WS leaves out a NULL column together with its separator, so finding all six fields in
    // each row also shows that none of them is NULL. The version set as 51.01.018 is stored as
    // 5.1.01.018.
    EXPECT_EQ(db.One("SELECT GROUP_CONCAT(CONCAT_WS('|', log_mode, log_descr, log_objtab, log_objrfi, log_objinfo, "
                     "log_info) ORDER BY rfi SEPARATOR ';') FROM sys_log"),
              "502|_eEvent_Log|5.1.01.018|0|_sProgram|broken 1;"
              "502|_eEvent_Log|5.1.01.018|0|_sSystem|system, not listed");
    StringArray errors;
    unsigned highest = 0;
    GetErrors(&highest, errors);
    EXPECT_EQ(errors, (StringArray{"broken 1", "careful", "bad input", "information"}));
    EXPECT_EQ(highest, 16u);
}

TEST(ErrorsEventLog, AnIncidentListsItsNumberAndLogsItsParticularsOnly) {
    session_fixture::CompanyDatabase db;
    ASSERT_TRUE(db.Ready()) << db.Problem();
    ClearErrors();
    TrackIncident(errDatabase, "Access denied for user 'kelm'@'10.1.2.3' [/src/kelm/x.cpp:12]", "%s", "Unexpected");
    TrackIncident(errDatabase, "another server text", "%s", "Unexpected");
    TrackIncident(errInvalidInput | errNotListed, "a position", "Refused");
    StringArray errors;
    unsigned highest = 0;
    GetErrors(&highest, errors);
    ASSERT_EQ(errors.size(), 1u) << "one number per request: the same fault is listed once";
    EXPECT_EQ(errors[0].rfind("Unexpected (Incident ", 0), 0u) << errors[0];
    EXPECT_EQ(highest, errDatabase);
    // "Unexpected (Incident " is 21 characters long and a closing parenthesis ends the text, so
    // size - 22 leaves the bare number.
    std::string number = errors[0].substr(21, errors[0].size() - 22);
    EXPECT_EQ(number.size(), 9u) << number;
    EXPECT_EQ(db.One("SELECT GROUP_CONCAT(CONCAT_WS('|', log_objinfo, log_info) ORDER BY rfi SEPARATOR ';') "
                     "FROM sys_log"),
              "_sDatabase|Incident " + number + ": Unexpected - Access denied for user 'kelm'@'10.1.2.3' "
              "[/src/kelm/x.cpp:12];_sDatabase|Incident " + number + ": Unexpected - another server text;"
              "_sInvalid_input|Incident " + number + ": Refused - a position");
}
