// The line a sale shows on the customer display: description, quantity and amount with tax in 40
// characters, a price that already holds the tax not taxed again, and only the first line a
// request sends kept.
#include "engine_fixture.h"

#include "posdashboard.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CustomerDisplay : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
        ResetCustomerDisplay();
    }
    void TearDown() override
    {
        ResetCustomerDisplay();
        EngineTest::TearDown();
    }
    static dit_stru Line(const char* descr, const char* qty, const char* price, const char* taxIncluded)
    {
        dit_stru line;
        std::memset(static_cast<void*>(&line), 0, sizeof line);
        std::snprintf(line.dit_descr, sizeof line.dit_descr, "%s", descr);
        std::snprintf(line.dit_s_taxinc, sizeof line.dit_s_taxinc, "%s", taxIncluded);
        line.dit_qty = CDecimal(qty);
        line.dit_up = CDecimal(price);
        line.dit_tax = CDecimal(23);
        return line;
    }
    static std::string Shown()
    {
        std::string shown = GetCustomerDisplayBuffer(false);
        ResetCustomerDisplay();
        return shown;
    }
};

TEST_F(CustomerDisplay, DescriptionThenQuantityAndAmountWithTax)
{
    const std::string amount = fmtnum(CDecimal("3.69"), 0, 0, fmtMoney | fmtThousands | fmtNoPad);
    const std::string right = std::string("     2 ") + std::string(13 - amount.size(), ' ') + amount;

    UpdateCustomerDisplay(Line("Bolo de bolacha caseiro", "2", "1.50", "0"));
    EXPECT_EQ(Shown(), "Bolo de bolacha case" + right);

    // The price already holds the tax: not taxed again.
    UpdateCustomerDisplay(Line("Bolo de bolacha caseiro", "2", "1.845", "2"));
    EXPECT_EQ(Shown(), "Bolo de bolacha case" + right);

    // A short description is padded; the first line of a request is the one kept.
    UpdateCustomerDisplay(Line("Bolo", "2", "1.50", "1"));
    UpdateCustomerDisplay(Line("Other", "1", "1", "1"));
    EXPECT_EQ(Shown(), "Bolo" + std::string(16, ' ') + right);
}

}  // namespace
