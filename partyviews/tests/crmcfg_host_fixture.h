// The CRM preference pages' host program (programs/crmcfg_host.cpp) behind the request road: the
// pages' templates copied into the installation, the first user (privilege profile 1) signed in,
// the tables the pages read laid out.
#pragma once

#include "host_program_fixture.h"

#include "test_text.h"

#include "users.h"

#include <string>

class CrmConfigHostTest : public HostProgramTest {
protected:
    CrmConfigHostTest() : HostProgramTest("crmcfg_host") {}
    void SetUp() override
    {
        SetUpWith({"crm_followupcfg.html", "crm_camps1.html", "crm_camps2.html", "crm_campscfg.html"});
    }
    // A second privilege profile (2, "Clerk") without administration.
    void AddClerkRole() { Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Clerk', '0')"); }
    // The value a form's field posts ("" when the page has no such field).
    static std::string Posted(const BrowserAnswer& page, const std::string& name)
    {
        for (const auto& field : PageForm(page.body))
            if (field.first == name)
                return field.second;
        return "";
    }
};
