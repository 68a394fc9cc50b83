// Order fulfilment in MariaDB: what counts as delivered against an order line, the order closed when
// everything is, and closing and reopening by hand moving the pending quantities and reservations.
#include "process_doc.h"

#include <string>
#include <vector>

namespace engine_test {
namespace {

class Fulfilment : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        Sql("UPDATE stk_item SET kit_pnd_so=0 WHERE rfi=" + Id(m_world.article));
    }
    // An order of C1 with one line of 10 A1 in status `status`; its line into `line`.
    unsigned long Order(dit_stru& line, const char* status = "000002")
    {
        auto header = Header("Oc", "EN", Day());
        Put(header->dhd_s_stt, status);
        std::vector<dit_stru> lines{ArticleLine(m_world.article, "10", "10")};
        Put(lines.front().dit_s_stt, "PP0000");
        const unsigned long order = Store(*header, lines);
        line = lines.front();
        return order;
    }
    // A document of that type code and series with one line of `quantity` made from line `from`;
    // `tmp` and `status` as stored, `f2` the postponed flag, `lineStatus` its line's status. Answers
    // its line's record number.
    unsigned long Made(const char* typcod, const char* series, unsigned long from, const char* quantity,
                       const char* tmp = "0", const char* status = "000002", const char* f2 = "0",
                       const char* lineStatus = "PS0000")
    {
        auto header = Header(typcod, series, Day());
        Put(header->dhd_s_tmp, tmp);
        Put(header->dhd_s_stt, status);
        Put(header->dhd_f_2, f2);
        std::vector<dit_stru> lines{ArticleLine(m_world.article, quantity, "10")};
        lines.front().dit_org = static_cast<long>(from);
        Put(lines.front().dit_s_stt, lineStatus);
        Store(*header, lines);
        return lines.front().rfi;
    }
    std::string OrderState(unsigned long order, const dit_stru& line)
    {
        return One("SELECT CONCAT_WS(' ', LEFT(dhd_s_stt, 1), (SELECT CAST(dit_s_qty AS DOUBLE) FROM doc_c_dit WHERE "
                   "rfi=" + Id(line.rfi) + "), (SELECT CAST(kit_pnd_so AS DOUBLE) FROM stk_item WHERE rfi=" +
                   Id(m_world.article) + "), IFNULL((SELECT CAST(kmv_qty AS DOUBLE) FROM stk_mov WHERE kmv_ety='c' AND "
                   "kmv_dit=" + Id(line.rfi) + "), '-')) FROM doc_c_dhd WHERE rfi=" + Id(order));
    }
};

TEST_F(Fulfilment, VerifyingCountsFinalDeliveriesOnTheSideAndClosesAFulfilledOrder)
{
    struct Case {
        const char* name;
        std::function<void(unsigned long line)> deliver;
        const char* state;     // order status letter, dit_s_qty, pending, reservation
        bool delivered;
        const char* message;   // a fragment of the errors; "" none
    };
    const std::vector<Case> cases = {
        {"nothing delivered", [](unsigned long) {}, "0 0 0 -", false, ""},
        {"4 + 6 delivered", [&](unsigned long l) { Made("Tc", "GT", l, "4"); Made("Tc", "GT", l, "6"); },
         "1 10 0 -", true, ""},
        {"voided, draft and temporary deliveries",
         [&](unsigned long l) {
             Made("Tc", "GT", l, "4");
             Made("Tc", "GT", l, "6", "0", "n00002");
             Made("Tc", "GT", l, "6", "2");
             Made("Tc", "GT", l, "6", "1");
         },
         "0 4 0 -", true, ""},
        {"an invoice that moved nothing itself",
         [&](unsigned long l) { Made("Ic", "FT", l, "10", "0", "000002", "0", "p00000"); }, "1 10 0 -", true, ""},
        {"a return authorisation that moved nothing",
         [&](unsigned long l) { Made("Ac", "FT", l, "10", "0", "000002", "0", "p00000"); }, "0 0 0 -", false, ""},
        {"a postponed invoice counts through its delivery",
         [&](unsigned long l) {
             const unsigned long invoiced = Made("Ic", "FT", l, "10", "0", "000002", "1", "p00000");
             Made("Tc", "GT", invoiced, "7");
         },
         "0 7 0 -", true, ""},
        {"a postponed invoice without delivery",
         [&](unsigned long l) { Made("Ic", "FT", l, "10", "0", "000002", "1", "p00000"); }, "1 10 0 -", true,
         "No delivery for FT/"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        dit_stru line;
        const unsigned long order = Order(line);
        c.deliver(line.rfi);
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(order)) << Errors();
        bool delivered = false;
        EXPECT_TRUE(doc.CheckOrder(order, false, delivered)) << c.name << ": " << Errors();
        EXPECT_EQ(OrderState(order, line), c.state) << c.name;
        EXPECT_EQ(delivered, c.delivered) << c.name;
        if (*c.message) {
            EXPECT_NE(Errors().find(c.message), std::string::npos) << c.name << ": " << Errors();
        } else {
            EXPECT_EQ(Errors(), "") << c.name;
        }
    }
}

// Supplier lines are not counted on a customer order, and a document held that is no order is refused.
TEST_F(Fulfilment, OnlyOrdersOfTheirOwnSideAreChecked)
{
    dit_stru line;
    const unsigned long order = Order(line);
    Made("Tc", "GT", line.rfi, "4");
    Sql("UPDATE doc_c_dit SET dit_typcod='Ts' WHERE dit_org=" + Id(line.rfi));
    WorkDoc doc;
    ASSERT_TRUE(doc.LoadObject(order));
    bool delivered = false;
    EXPECT_TRUE(doc.CheckOrder(order, false, delivered));
    EXPECT_FALSE(delivered);

    auto invoice = Header("Ic", "FT", Day());
    const unsigned long invoiceId = Store(*invoice);
    WorkDoc other;
    ASSERT_TRUE(other.LoadObject(invoiceId));
    EXPECT_FALSE(other.CheckOrder(order, false, delivered));
    WorkDoc none;
    ASSERT_TRUE(none.LoadObject(order));
    EXPECT_FALSE(none.CheckOrder(999999, false, delivered));
}

// Reopening a closed order with 3 of 10 delivered puts the 7 still open back into the pending column
// and reserves them; closing it again takes both back.
TEST_F(Fulfilment, ReopeningAndClosingAnOrderMoveItsOpenQuantity)
{
    dit_stru line;
    const unsigned long order = Order(line, "100002");
    Made("Tc", "GT", line.rfi, "3");
    {
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(order));
        ASSERT_TRUE(doc.ChangeStatus(CKelmDoc::changeReopen)) << Errors();
    }
    EXPECT_EQ(OrderState(order, line), "2 3 7 7");
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', kmv_type, kmv_kit, kmv_dhd) FROM stk_mov WHERE kmv_dit=" + Id(line.rfi)),
              "P " + Id(m_world.article) + " " + Id(order));
    EXPECT_NE(Errors().find(": Partially"), std::string::npos) << Errors();
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', log_mode, TRIM(log_descr), log_objtab) FROM sys_log WHERE log_mode=705 AND "
                  "log_objrfi=" + Id(order)),
              "705 _sClose doc_c_dhd");
    {
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(order));
        ASSERT_TRUE(doc.ChangeStatus(CKelmDoc::changeClose)) << Errors();
    }
    EXPECT_EQ(OrderState(order, line), "1 3 0 -");
    EXPECT_EQ(One("SELECT TRIM(log_descr) FROM sys_log WHERE log_mode=705 AND log_objrfi=" + Id(order) +
                  " ORDER BY rfi DESC LIMIT 1"),
              "_sOpen");
}

TEST_F(Fulfilment, StatusChangesThatDoNotApplyWriteNothing)
{
    struct Case {
        const char* name;
        const char* typcod;
        const char* series;
        const char* status;
        int change;
    };
    const std::vector<Case> cases = {
        {"reopening a pending invoice", "Ic", "FT", "000002", CKelmDoc::changeReopen},
        {"reopening a pending order", "Oc", "EN", "000002", CKelmDoc::changeReopen},
        {"clearing the shipping date of an order", "Oc", "EN", "100002", CKelmDoc::changeClearShipping},
        {"an unknown change", "Ic", "FT", "100002", 7},
    };
    for (const Case& c : cases) {
        auto header = Header(c.typcod, c.series, Day());
        Put(header->dhd_s_stt, c.status);
        const unsigned long id = Store(*header);
        const std::string before = Tables();
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(id));
        EXPECT_FALSE(doc.ChangeStatus(static_cast<CKelmDoc::enumStatusChanges>(c.change))) << c.name;
        EXPECT_EQ(Tables(), before) << c.name;
    }
}

TEST_F(Fulfilment, ClosingReopeningAndClearingTheShippingOfAnInvoice)
{
    auto header = Header("Ic", "FT", Day());
    Put(header->dhd_s_stt, "200002");
    header->dhd_shp_dt = CMyDateTime(Day().c_str());
    const unsigned long invoice = Store(*header);
    struct Step {
        CKelmDoc::enumStatusChanges change;
        std::string expected;   // status and shipping date
        const char* log;
    };
    const std::vector<Step> steps = {
        {CKelmDoc::changeReopen, "000002 " + Day(), "_sClose"},
        {CKelmDoc::changeClose, "100002 " + Day(), "_sOpen"},
        {CKelmDoc::changeClearShipping, "100002 1900-01-01", "_sOpen"},
    };
    for (const Step& step : steps) {
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(invoice));
        ASSERT_TRUE(doc.ChangeStatus(step.change)) << step.log << ": " << Errors();
        EXPECT_EQ(One("SELECT CONCAT_WS(' ', dhd_s_stt, DATE(dhd_shp_dt)) FROM doc_c_dhd WHERE rfi=" + Id(invoice)),
                  step.expected);
        EXPECT_EQ(One("SELECT TRIM(log_descr) FROM sys_log WHERE log_mode=705 AND log_objrfi=" + Id(invoice) +
                      " ORDER BY rfi DESC LIMIT 1"),
                  step.log);
    }
    EXPECT_NE(Errors().find("Status changed"), std::string::npos) << Errors();
}

}  // namespace
}  // namespace engine_test
