// The payment form of a sale against MariaDB: what the kind of the payment type shows (the
// reference, the change), the payment type read-only, and the total in the user's number format.
#include "pospayment.h"

#include "pos_world.h"

#include "paytypes.h"

#include "test_cgi.h"
#include "test_text.h"
#include "utilities.h"

#include <memory>
#include <string>

namespace {

class Sale : public CTempQuorinDoc {
public:
    using CTempQuorinDoc::CTempQuorinDoc;
    CDocHeadForm& Head() { return m_Head; }
};

class POSPayment : public pos_test::POSWorld {
protected:
    void SetUp() override
    {
        POSWorld::SetUp();
        // The user's separators: decimal comma, thousands point (read once per process, on first use).
        CParameters::SetParameter("cmp_num_fmt", ",.");
        CParameters::SetLoaded();
        Create(CPaymentTypes());
        Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type) VALUES ('NUM', 'Numerario', 'M'), "
            "('CHQ', 'Cheque', 'B'), ('CC', 'Credito', 'C'), ('MB', 'Debito', 'D'), ('TRF', 'Transferencia', 'W'), "
            "('DD', 'Debito directo', 'S'), ('OUT', 'Outro', 'O')");
    }
};

TEST_F(POSPayment, TheKindOfThePaymentTypeDecidesWhatIsShown)
{
    const struct {
        const char* payType;
        bool reference, change;
    } cases[] = {
        {"NUM", false, true}, {"CHQ", true, true},    {"CC", false, false},  {"MB", false, false},
        {"TRF", false, false}, {"DD", false, false}, {"OUT", false, false}, {"NONE", false, false},
    };
    Sale sale(dmPOS, etCustomer);
    ASSERT_NE(sale.CreateDocument(0, m_sales, 0), 0u) << Errors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payType);
        sale.Head().Set("dhd_pay_type", c.payType);
        sale.Head().Set("dhd_tot", CDecimal("1234.5"));
        const std::string page = Captured([&] { ShowPaymentForm(std::make_unique<CPaymentForm>(sale)); });
        EXPECT_EQ(page.find("dhd_pay_ref") != std::string::npos, c.reference) << page;
        EXPECT_EQ(page.find("dhd_change") != std::string::npos, c.change) << page;
        EXPECT_EQ(::Count(page, "$dhd_"), 0u) << page;
        EXPECT_NE(page.find("dhd_tendered"), std::string::npos) << page;
        // The payment type is shown, not offered for editing.
        EXPECT_EQ(page.find("<select"), std::string::npos) << page;
        EXPECT_NE(page.find("name=\"total\" value=\"1.234,50\""), std::string::npos) << page;
    }
    EXPECT_TRUE(sale.Head().IsEditable("dhd_tendered"));
}

}  // namespace
