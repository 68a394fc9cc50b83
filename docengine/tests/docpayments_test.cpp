// The earlier payments of a document in MariaDB: which lines count, their conversion to the
// currency asked for, the room of the caller's array, and the failures.
#include "work_doc.h"

#include "docpayments.h"
#include "errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DocPayments : public engine_test::WorkTest {
protected:
    // A customer header of kind `typcod` and one line of kind `lineStatus` naming `named` for `amount`.
    unsigned long PaymentLine(const char* typcod, const char* currency, const char* headStatus, const char* tmp,
                              const char* lineStatus, unsigned long named, const char* amount, std::string sqno)
    {
        const unsigned long head = InsertId(
            std::string("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod, dhd_s_stt, dhd_cur, "
                        "dhd_pay_type) VALUES ('RC', '") + sqno + "', '2026-03-01', '" + tmp + "', '" + typcod + "', '" +
            headStatus + "', '" + currency + "', 'NU')");
        InsertId("INSERT INTO doc_c_dit (dit_dhd, dit_type, dit_itm, dit_s_stt, dit_up) VALUES (" + Id(head) + ", 'D', " +
                 Id(named) + ", '" + lineStatus + "', " + amount + ")");
        return head;
    }
};

TEST_F(DocPayments, CountsFinalPaymentsInForceConvertedAndLeavesOneOut)
{
    const unsigned long invoice = StoredHeader("FT", "1", "2026-02-01");
    const unsigned long first = PaymentLine("Pc", "EUR", "100000", "0", "D00000", invoice, "30", "1");
    PaymentLine("Pc", "USD", "100000", "0", "D00000", invoice, "20", "2");   // 10 EUR at 0.5
    PaymentLine("Lc", "EUR", "100000", "0", "D00000", invoice, "4", "3");
    PaymentLine("Pc", "EUR", "n00000", "0", "D00000", invoice, "1000", "4");   // voided
    PaymentLine("Pc", "EUR", "100000", "1", "D00000", invoice, "1000", "5");   // temporary
    PaymentLine("Pc", "EUR", "100000", "0", "d00000", invoice, "1000", "6");   // line no longer in force
    PaymentLine("Cc", "EUR", "100000", "0", "D00000", invoice, "1000", "7");   // a credit note pays nothing
    PaymentLine("Pc", "EUR", "100000", "0", "D00000", invoice + 1000, "1000", "8");   // another document

    CDecimal total;
    ASSERT_TRUE(GetPreviousPayments('c', invoice, 0, "EUR", &total)) << Errors();
    EXPECT_EQ(total, CDecimal(44));

    DOCDEDSTRU entries[2];
    int count = 2;
    WorkDoc doc;
    ASSERT_TRUE(doc.GetPreviousPayments(invoice, first, "USD", &total, entries, &count)) << Errors();
    EXPECT_EQ(total, CDecimal(28));   // 20 USD and 4 EUR as 8 USD
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(entries[0].dhd_cur, "USD");
    EXPECT_EQ(entries[0].dit_up, CDecimal(20));
    EXPECT_STREQ(entries[1].dhd_typcod, "Lc");
    EXPECT_EQ(entries[1].dit_up, CDecimal(8));
    EXPECT_STREQ(entries[1].dhd_pay_type, "NU");
    EXPECT_STREQ(entries[1].dhd_dt.GetY4MD(), "2026-03-01");

    // Short of room: what fits is copied, the count tells how many there are.
    DOCDEDSTRU one[1];
    count = 1;
    ASSERT_TRUE(GetPreviousPayments('c', invoice, 0, "EUR", &total, one, &count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(one[0].dit_dhd, first);
    EXPECT_EQ(total, CDecimal(44));
}

TEST_F(DocPayments, FailuresAnswerFalseWithTheReason)
{
    const unsigned long invoice = StoredHeader("FT", "1", "2026-02-01");
    PaymentLine("Pc", "GBP", "100000", "0", "D00000", invoice, "30", "1");   // no rate for GBP
    CDecimal total(7);
    EXPECT_FALSE(GetPreviousPayments('c', invoice, 0, "EUR", &total));
    EXPECT_FALSE(Errors().empty());

    for (char side : {'x', 'C', '\'', '\0'}) {
        ClearErrors();
        EXPECT_FALSE(GetPreviousPayments(side, invoice, 0, "EUR", &total)) << int(side);
        EXPECT_NE(Errors().find("Error loading previous payments"), std::string::npos) << int(side) << Errors();
    }
}

}  // namespace
