// Order fulfilment in MariaDB: what counts as delivered against an order line, the order closed when
// everything is, closing and reopening by hand moving the pending quantities and reservations, and
// the order lines kept in step by the deliveries saved from them and cancelled.
#include "save_doc.h"

#include "articles.h"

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

// The ways a processed line reaches the order or consignment line it delivers against, and those that
// reach none: the source's status, its line's fulfilled quantity and its line's own stock move (an
// order's reservation; a consignment's move is its goods and stays) after the document is processed,
// and after it is voided. An order closes once no line has less delivered than ordered.
TEST_F(Fulfilment, ProcessingAddsWhatALineDeliveredToItsOrderLineAndVoidingTakesItBack)
{
    NewSeries("CO", "Nc", "1");
    struct Case {
        const char* name;
        const char* source;      // the type code of the order or consignment, of one line of A1
        const char* ordered;
        const char* typcod;      // the document that delivers A1
        const char* delivered;
        const char* series;
        bool headerOrigin;       // made from the source: dhd_org
        bool lineOrigin;         // its line names the source's line: dit_org
        bool picked;             // dit_po_dit and dit_po_dhd, as the picker links it
        const char* processed;   // the source's status letter, its line's dit_s_qty and its move's kmv_qty
    };
    const std::vector<Case> cases = {
        {"made from an order", "Oc", "10", "Tc", "4", "GT", true, true, false, "2 4 6"},
        {"picked from an order", "Oc", "10", "Tc", "4", "GT", false, true, true, "2 4 6"},
        {"picked beyond the order", "Oc", "2", "Tc", "3", "GT", false, true, true, "1 3 -1"},
        {"an invoice made from a consignment, by item", "Nc", "10", "Ic", "4", "FT", true, false, false, "2 4 10"},
        // The order made into a document is marked as being delivered, though this line reaches none.
        {"a line added by hand to a delivery from an order", "Oc", "10", "Tc", "4", "GT", true, false, false,
         "2 0 10"},
        {"a document not made from the order", "Oc", "10", "Tc", "4", "GT", false, true, false, "0 0 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Header(c.source, c.source[0] == 'O' ? "EN" : "CO", Day());
        std::vector<dit_stru> sourceLines{ArticleLine(m_world.article, c.ordered, "10")};
        const unsigned long sourceId = Store(*source, sourceLines);
        Processed(sourceId);
        const dit_stru& sourceLine = sourceLines.front();
        const std::string state = "SELECT CONCAT_WS(' ', (SELECT LEFT(dhd_s_stt, 1) FROM doc_c_dhd WHERE rfi=dit_dhd), "
                                  "CAST(dit_s_qty AS DOUBLE), (SELECT CAST(kmv_qty AS DOUBLE) FROM stk_mov WHERE "
                                  "kmv_ety='c' AND kmv_dit=doc_c_dit.rfi)) FROM doc_c_dit WHERE rfi=" +
                                  Id(sourceLine.rfi);
        const std::string untouched = std::string("0 0 ") + c.ordered;
        ASSERT_EQ(One(state), untouched);

        auto header = Header(c.typcod, c.series, Day());
        if (c.headerOrigin) {
            header->dhd_org = static_cast<long>(sourceId);
            Put(header->dhd_orgdty, c.source);
        }
        std::vector<dit_stru> lines{ArticleLine(m_world.article, c.delivered, "10")};
        if (c.lineOrigin)
            lines.front().dit_org = static_cast<long>(sourceLine.rfi);
        if (c.picked) {
            lines.front().dit_po_dit = static_cast<long>(sourceLine.rfi);
            lines.front().dit_po_dhd = static_cast<long>(sourceId);
        }
        const unsigned long id = Store(*header, lines);
        Processed(id);
        EXPECT_EQ(One(state), c.processed);
        Voided(id);
        EXPECT_EQ(One(state), untouched);
        Voided(sourceId);   // a consignment's goods back for the next case
    }
}

// The line form of a follow-up's line: its quantity only, as the row editor posts it.
class QuantityForm : public CRecFormDriver {
public:
    explicit QuantityForm(CKelmForm* form) : CRecFormDriver(form, nullptr, 1, 1) {}
    FLD_STRU& FieldData(unsigned, unsigned) override
    {
        static FLD_STRU cell = {"dit_qty", 1, 1};
        return cell;
    }
};

// Orders and their deliveries made, saved and cancelled with the engine's own operations, as the
// record screen drives them.
class FulfilmentRoad : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        Sql("UPDATE stk_item SET kit_pnd_so=0 WHERE rfi=" + Id(m_world.article));
        m_orders = SeriesId("EN");
        m_deliveries = SeriesId("GT");
    }
    unsigned long SeriesId(const char* id)
    {
        return std::stoul(One(std::string("SELECT rfi FROM doc_series WHERE ser_id='") + id + "'"));
    }
    // A final order of C1 with a line of A1 per quantity; its lines' record numbers into `lines`.
    unsigned long Order(const std::vector<const char*>& quantities, std::vector<unsigned long>& lines)
    {
        const unsigned long order = NewCopy(m_orders, quantities);
        EXPECT_TRUE(SaveFinal(order)) << Errors();
        for (const std::string& line : RowList("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(order) + " ORDER BY rfi"))
            lines.push_back(std::stoul(line));
        return order;
    }
    // The working copy of a delivery the follow-up command makes from `order`; answers the quantities
    // it proposes.
    std::string Proposed(WorkDoc& doc, unsigned long order)
    {
        EXPECT_TRUE(doc.InitSeries(0, m_deliveries, nullptr) &&
                    doc.NewDocFromDoc(order, true, CKelmDoc::copyLinked, false) &&
                    doc.SetDocStatusAndSeries(0, m_deliveries, -1, nullptr) && doc.SaveTemporary())
            << Errors();
        std::string proposed;
        for (const dit_stru& line : doc.GetRows())
            proposed += std::string(proposed.empty() ? "" : " ") + line.dit_qty.ToString(0);
        return proposed;
    }
    // A delivery made by the follow-up command from `order` (what it proposed into `proposed`), its
    // first line changed to `quantity` in the row editor, saved final.
    unsigned long FollowUp(unsigned long order, const char* quantity, std::string& proposed)
    {
        WorkDoc doc;
        proposed = Proposed(doc, order);
        if (doc.GetRows().empty())
            return 0;
        {
            PostedForm post(std::string("dit_qty=") + quantity);
            QuantityForm form(&doc.Items());
            EXPECT_TRUE(doc.UpdateItem(doc.GetRows()[0].rfi, &form, false)) << Errors();
        }
        EXPECT_TRUE(SaveFinal(doc.GetRFI())) << Errors();
        return doc.GetRFI();
    }
    // A delivery of C1 whose line the order-line picker brings from order line `from`: what remains of
    // it, linked to it, as the picker builds it; saved final. What remained into `remaining`.
    unsigned long Picked(unsigned long from, std::string& remaining)
    {
        WorkDoc doc;
        doc.NewDoc();
        EXPECT_TRUE(doc.SetDocStatusAndSeries(0, m_deliveries, 0, nullptr) && doc.SetDocEntity(m_world.customer))
            << Errors();
        doc.Head().Set("dhd_loc", m_world.warehouse1);
        EXPECT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
        CDocItems lines(nullptr, etCustomer);
        CDocHead heads(nullptr, etCustomer);
        CStockItem article;
        EXPECT_TRUE(lines.RowLoad(from) && heads.RowLoad(lines.GetInt("dit_dhd")) &&
                    article.RowLoad(lines.GetInt("dit_itm")));
        const CDecimal open = lines.GetQty("dit_qty") - lines.GetQty("dit_s_qty");
        remaining = std::string(open.ToString(0));
        EXPECT_TRUE(doc.BuildItem('P', &article, true)) << Errors();
        CDocItems& row = doc.Items();
        row.Set("dit_org", static_cast<long>(from));
        row.Set("dit_order", static_cast<long>(from));
        row.Set("dit_po_dit", static_cast<long>(from));
        row.Set("dit_po_dhd", lines.GetInt("dit_dhd"));
        row.Set("dit_po_ref", (std::string(heads.GetStr("dhd_ser")) + " " + TrimLeft(heads.GetStr("dhd_sqno"))).c_str());
        row.Set("dit_po_qty", open);
        row.Set("dit_qty", open);
        row.Set("dit_up", lines.GetUnitPrice("dit_up"));
        EXPECT_TRUE(doc.BulkAddItem(false)) << Errors();
        EXPECT_TRUE(SaveFinal(doc.GetRFI())) << Errors();
        return doc.GetRFI();
    }
    void Cancel(unsigned long id)
    {
        WorkDoc doc;
        EXPECT_TRUE(doc.LoadObject(id) && doc.DeleteObject()) << Errors();
    }
    // The order's status letter, then its line's fulfilled quantity, its reservation ('-' none) and
    // A1's pending sales.
    std::string State(unsigned long order, unsigned long line)
    {
        return One("SELECT CONCAT_WS(' ', LEFT(dhd_s_stt, 1), (SELECT CAST(dit_s_qty AS DOUBLE) FROM doc_c_dit WHERE "
                   "rfi=" + Id(line) + "), IFNULL((SELECT CAST(kmv_qty AS DOUBLE) FROM stk_mov WHERE kmv_ety='c' AND "
                   "kmv_dit=" + Id(line) + "), '-'), (SELECT CAST(kit_pnd_so AS DOUBLE) FROM stk_item WHERE rfi=" +
                   Id(m_world.article) + ")) FROM doc_c_dhd WHERE rfi=" + Id(order));
    }

    unsigned long m_orders = 0;
    unsigned long m_deliveries = 0;
};

// An order of 10: 4 delivered by a follow-up and the 6 the picker then finds open, each saved, then
// each cancelled. Each delivery's lines add to the order line what they delivered and take it off its
// reservation; the order closes once nothing is open; each cancellation takes back exactly that.
TEST_F(FulfilmentRoad, DeliveriesSavedAndCancelledKeepTheOrderInStep)
{
    std::vector<unsigned long> lines;
    const unsigned long order = Order({"10"}, lines);
    ASSERT_EQ(lines.size(), 1u);
    const unsigned long line = lines[0];
    EXPECT_EQ(State(order, line), "0 0 10 10");

    std::string proposed;
    const unsigned long followUp = FollowUp(order, "4", proposed);
    EXPECT_EQ(proposed, "10");
    EXPECT_EQ(State(order, line), "2 4 6 6");

    std::string remaining;
    const unsigned long picked = Picked(line, remaining);
    EXPECT_EQ(remaining, "6");
    EXPECT_EQ(State(order, line), "1 10 0 0");
    EXPECT_EQ(Stock(), "5 0");

    Cancel(picked);
    EXPECT_EQ(State(order, line), "2 4 6 6");
    WorkDoc next;
    EXPECT_EQ(Proposed(next, order), "6");
    Cancel(followUp);
    EXPECT_EQ(State(order, line), "0 0 10 10");
    EXPECT_EQ(Stock(), "15 10");
}

}  // namespace
}  // namespace engine_test
