// The fixture of the lead tests run in this process: the entity tables' fixture (user 7, parameters,
// log and currencies) with the user profile, the lead table and its preferences (seeded with the row of
// role 0), the user in role 3 and the per-role switch "usr_leadpriv" off again after each test.
#pragma once

#include "entitylead.h"

#include "../../datatables/tests/entity_fixture.h"

#include "params.h"
#include "systables.h"

#include "resources.h"
#include "session.h"
#include "users.h"

#include <string>

class LeadDatabase : public entity_test::EntityDatabase {
protected:
    void SetUp() override
    {
        EntityDatabase::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        CQuorinUser::m_nUserPriv = 3;
        Create(CSysUserProfile());
        Create(CEntityLead());
        Create(CEntityLeadConfig(kLeadFormNumber, nullptr));
        UserProfile.Set("lea_origin", "");
        ClearErrors();
    }
    void TearDown() override
    {
        CParams::Save("usr_leadpriv", "0");
        CQuorinUser::m_nUserPriv = 0;
        EntityDatabase::TearDown();
    }
    // The error list holds the message's key as given.
    static bool HasError(const char* key) { return Errors().find(key) != std::string::npos; }
    // The translated text of a resource key, as option lists hold their labels.
    static std::string T(const char* key) { return qvString2(nullptr, key); }
};
