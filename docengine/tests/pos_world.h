// The point of sale of the engine's tests: the engine's company with the tables of the tills, two
// departments each with its workstation (made through the department and workstation classes, as
// the point of sale makes them), the shop's till registered as the program's workstation, and a
// signed-in user.
#pragma once

#include "engine_fixture.h"

#include "cashjournal.h"
#include "posdashboard.h"

#include "pos.h"
#include "systables.h"

#include "errors.h"
#include "users.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pos_test {

class PosTest : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Create(CSysSID());   // the screens keep their modes in the session
        Create(CPOSLocation());
        Create(CPOSWorkstation());
        Create(CPOSDashboard());
        Create(CPOSConfigFile());
        Create(CPOSJournal());
        Create(CPOSJournalEntry());
        m_shop = Department("LOJA", "Loja");
        m_bar = Department("BAR", "Bar");
        m_shopTill = TillOf(m_shop);
        m_barTill = TillOf(m_bar);
        SignIn(7);
        UseTill(m_shopTill);
        ClearErrors();
    }
    void TearDown() override
    {
        m_app.SetWorkstation(nullptr);
        SignIn(0);
        EngineTest::TearDown();
    }

    // The program's workstation from now on.
    void UseTill(unsigned long till)
    {
        ASSERT_TRUE(m_till.LoadByRFI(till)) << Errors();
        m_app.SetWorkstation(&m_till);
    }
    static void SignIn(unsigned long user) { CQuorinUser::SetUserRFI(user); }

    unsigned long m_shop = 0, m_bar = 0;            // pos_location rows
    unsigned long m_shopTill = 0, m_barTill = 0;    // their workstations

private:
    unsigned long Department(const char* code, const char* descr)
    {
        CPOSLocation location;
        EXPECT_TRUE(location.RowAdd()) << Errors();
        location.Set("plo_id", code);
        location.Set("plo_descr", descr);
        EXPECT_TRUE(location.RowSave()) << Errors();
        return location.GetCurrentRFI();
    }
    unsigned long TillOf(unsigned long department)
    {
        const std::string till = One("SELECT rfi FROM pos_workstation WHERE pws_plo=" + Id(department));
        return std::strtoul(till.c_str(), nullptr, 10);
    }

    CPOSWorkstation m_till;
};

}  // namespace pos_test
