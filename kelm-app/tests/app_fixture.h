#pragma once
// kelm-app.cgi behind its sign-in (appfront/tests/signed_in_fixture.h), over the company its test
// program programs/app_world lays out.

#include "../../appfront/tests/signed_in_fixture.h"

#ifdef KELM_APP_PROGRAM
class MainAppTest : public SignedInProgramTest {
protected:
    MainAppTest() : SignedInProgramTest(KELM_APP_PROGRAM, "kelm-app", std::string(KELM_TEST_PROGRAMS) + "/app_world") {}
};
#endif
