// The CRM pages' host program (programs/crm_host.cpp) behind the request road; each test names the
// templates its pages read through SetUpWith.
#pragma once

#include "host_program_fixture.h"

class CrmHostTest : public HostProgramTest {
protected:
    CrmHostTest() : HostProgramTest("crm_host") {}
};
