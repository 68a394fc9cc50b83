// The fixture of the finance tests (budgets, bank accounts, financial records) and of their
// benchmark: the engine's test world plus every finance table, empty, and small builders that
// store rows directly, so that a test shows the rows it starts from.
#pragma once

#include "engine_fixture.h"

#include "bankaccounts.h"
#include "budgets.h"
#include "finrecords.h"

#include "paytypes.h"
#include "systables.h"

#include "datetime.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace finance_test {

// Creates every finance table and the payment types; false, with the error list, when one fails.
inline bool CreateFinanceTables()
{
    CBudgetHeading headings;
    CBudgetConfig config;
    CFinancialRecord records;
    CBankAccount accounts;
    CBankRates rates;
    CBankCheckbook types;
    CBankMov movements;
    CPaymentTypes payments;
    for (CKelmTable* table : std::initializer_list<CKelmTable*>{&headings, &config, &records, &accounts, &rates,
                                                                 &types, &movements, &payments}) {
        if (!table->CheckSQLTable())
            return false;
    }
    return true;
}

class FinanceTest : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(CreateFinanceTables()) << Errors();
        Create(CSysSID());   // RowDelete keeps the row to delete in the session
        ClearErrors();
    }

    static int ThisYear() { return CMyDateTime().GetYear(); }
    static std::string Year(int offset = 0) { return std::to_string(ThisYear() + offset); }

    // A budget heading of this year (or `year`), stored directly; its row id. Its parent becomes a
    // group.
    unsigned long Heading(const char* code, const char* type, unsigned long parent = 0, const char* area = "Z",
                          int year = ThisYear())
    {
        if (parent != 0)
            Sql("UPDATE fin_budget SET bdg_s_grp='1' WHERE rfi=" + Id(parent));
        return InsertId(std::string("INSERT INTO fin_budget (bdg_year, bdg_id, bdg_title, bdg_erp, bdg_s_grp, "
                                    "bdg_type, gno_parent, gno_level) VALUES (") + std::to_string(year) + ", '" +
                        code + "', 'Heading " + code + "', '" + area + "', '0', '" + type + "', " +
                        Id(parent) + ", " + (parent ? "0" : "1") + ")");
    }
    // "<bdg_aMM>|<bdg_a>" of a heading.
    std::string Actual(unsigned long heading, int month)
    {
        char column[16];
        std::snprintf(column, sizeof column, "bdg_a%02d", month);
        return One(std::string("SELECT ") + column + ", bdg_a FROM fin_budget WHERE rfi=" + Id(heading));
    }
    // A checking account with that balance, stored directly; its row id.
    unsigned long Account(const char* balance)
    {
        return InsertId(std::string("INSERT INTO fin_banks_acc (bnk_name, bnk_id, bnk_disabled, bnk_bal) VALUES "
                                    "('Conta', 'PT50-") + std::to_string(++m_accounts) + "', '0', " + balance + ")");
    }
    std::string Balance(unsigned long account)
    {
        return One("SELECT bnk_bal FROM fin_banks_acc WHERE rfi=" + Id(account));
    }
    // A payment type moving money at once into that account.
    void PaymentType(const char* id, unsigned long account, const char* now = "1")
    {
        Sql(std::string("INSERT INTO doc_pay_types (pay_id, pay_title, pay_bnk, pay_bnk_now) VALUES ('") + id +
            "', 'Tipo " + id + "', " + Id(account) + ", '" + now + "')");
    }
    // A stored document header of that type code (letter and side), dated, with its party, total,
    // currency, payment type and budget heading; its row id.
    unsigned long Document(const char* typcod, const std::string& date, const char* total, unsigned long heading,
                           const char* payment = "", const char* currency = "EUR", const char* series = "RC")
    {
        const char side = typcod[1];
        unsigned long party = side == 'c' ? m_world.customer : m_world.supplier;
        return InsertId(std::string("INSERT INTO doc_") + side + "_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, "
                        "dhd_sqno, dhd_dt, dhd_ent, dhd_tot, dhd_cur, dhd_pay_type, dhd_ldg_rec, dhd_s_tmp, "
                        "dhd_s_stt) VALUES ('" + typcod + "', '" + typcod[0] + "', '" + side + "', '" + series +
                        "', '" + std::to_string(++m_documents) + "', '" + date + "', " + Id(party) + ", " + total +
                        ", '" + currency + "', '" + payment + "', " + Id(heading) + ", '0', '000000')");
    }

private:
    unsigned m_accounts = 0;
    unsigned m_documents = 0;
};

}  // namespace finance_test
