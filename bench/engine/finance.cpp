// The financial record of a receipt: making and voiding it reads the header, its payment type and
// the budget, never the document's lines, so a receipt of 1,000 reference lines costs the
// statements of a receipt of one.
#include "engine_bench.h"

#include "finance_fixture.h"

#include "docheadform.h"

#include <string>

namespace engine_bench {
namespace {

class FinanceBench : public EngineBench {
protected:
    // A stored receipt of the customer with that many reference lines, booked to the heading.
    unsigned long Receipt(unsigned lines, unsigned long heading)
    {
        unsigned long receipt = InsertId("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, "
                                         "dhd_dt, dhd_ent, dhd_tot, dhd_cur, dhd_ldg_rec, dhd_s_tmp, dhd_s_stt) "
                                         "VALUES ('Pc', 'P', 'c', 'RC', '" + std::to_string(lines) + "', CURDATE(), " +
                                         Id(m_world.customer) + ", 100, 'EUR', " + Id(heading) + ", '0', '000000')");
        std::string values;
        for (unsigned line = 1; line <= lines; ++line)
            values += (values.empty() ? "(" : ", (") + Id(receipt) + ", 'Pc', 'D', 'D00000', " +
                      std::to_string(line) + ", 'Fatura', 1, 0.1, " + std::to_string(line) + ")";
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_descr, dit_qty, dit_uc, "
            "dit_pos) VALUES " + values);
        return receipt;
    }
    static bool MakeAndVoid(unsigned long receipt)
    {
        CDocHeadForm header(etCustomer);
        std::string message;
        return header.RowLoad(receipt) && header.UpdateFinancialRecord(message, false) &&
               header.UpdateFinancialRecord(message, true);
    }
};

TEST_F(FinanceBench, ReceiptRecord)
{
    ASSERT_TRUE(finance_test::CreateFinanceTables()) << Errors();
    unsigned long heading = InsertId("INSERT INTO fin_budget (bdg_year, bdg_id, bdg_title, bdg_erp, bdg_s_grp, "
                                     "bdg_type, gno_parent, gno_level) VALUES (YEAR(CURDATE()), '1', 'Vendas', 'D', "
                                     "'0', 'R', 0, 1)");
    unsigned long one = Receipt(1, heading);
    unsigned long many = Receipt(1000, heading);
    Measure("finance-1", [&] { return MakeAndVoid(one); });
    Measure("finance-1000", [&] { return MakeAndVoid(many); });
}

}  // namespace
}  // namespace engine_bench
