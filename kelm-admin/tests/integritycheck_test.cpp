// The rebuild of one article's stock figures over documents made and processed through the engine.

#include "integritycheck.h"

#include "consistencypage.h"

#include "../../docengine/tests/process_doc.h"

#include "privileges.h"
#include "services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class IntegrityCheck : public engine_test::ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SetIntegrityChecking();
        Sql("DELETE FROM stk_mov");
        ClearErrors();
    }

    // A stock article with no stock anywhere, marked out of date.
    unsigned long Article(const std::string& code)
    {
        const unsigned long id = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_uc, "
                                          "kit_tax, kit_stock, kit_s_sn, kit_s_lot, kit_s_hdn, kit_s_comp, kit_s_ood) "
                                          "VALUES ('R', '" + code + "', 'Artigo " + code + "', 'UN', 10, 0, 23, 0, "
                                          "'0', '0', '0', '0', '1')");
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(id) + ", " + Id(m_world.warehouse1) +
            ", 0)");
        return id;
    }
    // A final document with one line of the article from W1 in line status `status`, processed by
    // the engine.
    unsigned long Document(const char* typcod, const char* series, unsigned long article, const char* qty,
                           const char* price, const char* date, const char* status)
    {
        auto header = Header(typcod, series, date);
        Put(header->dhd_ent_id, typcod[1] == 's' ? "F1" : "C1");
        std::vector<dit_stru> lines{ArticleLine(article, qty, price)};
        Put(lines.front().dit_s_stt, status);
        lines.front().dit_loc1 = static_cast<long>(m_world.warehouse1);
        const unsigned long id = Store(*header, lines);
        Processed(id, static_cast<EntTypeEnum>(typcod[1]));
        return id;
    }
    std::string Line(unsigned long header, char side = 'c')
    {
        return One(std::string("SELECT rfi FROM doc_") + side + "_dit WHERE dit_dhd=" + Id(header));
    }
    std::string Moves(unsigned long header, char side = 'c')
    {
        return One(std::string("SELECT COUNT(*) FROM stk_mov WHERE kmv_ety='") + side + "' AND kmv_dhd=" + Id(header));
    }
    std::string Figures(unsigned long article)
    {
        return One("SELECT CONCAT(CAST(kit_stock AS DOUBLE), ' ', CAST(kit_uc AS DOUBLE), ' ', kit_s_ood) "
                   "FROM stk_item WHERE rfi=" + Id(article));
    }
    std::string WarehouseStock(unsigned long article)
    {
        return One("SELECT CAST(SUM(kwi_stock) AS DOUBLE) FROM stk_wh_stt WHERE kwi_kit=" + Id(article) +
                   " AND kwi_kwh=" + Id(m_world.warehouse1));
    }
    // Runs the rebuild of the article; answers the notes it made, joined by blanks.
    std::string Check(unsigned long article, CStockCheck& check)
    {
        CStockItem items;
        EXPECT_TRUE(items.RowLoad(article)) << Errors();
        kit_stru record{};
        items.GetData(record);
        EXPECT_TRUE(CheckItem(check, record)) << Errors();
        std::string notes;
        for (const std::string& note : check.m_report.m_notes)
            notes += (notes.empty() ? "" : " ") + note;
        return notes;
    }
    std::string Check(unsigned long article)
    {
        CStockCheck check;
        return Check(article, check);
    }
    // A purchase of 10 at 5 and a sale of 4 at 8 of a new article.
    unsigned long Traded(unsigned long& purchase, unsigned long& sale)
    {
        const unsigned long article = Article("R1");
        purchase = Document("Is", "FC", article, "10", "5", "2026-01-05", "PFQ000");
        sale = Document("Ic", "FT", article, "4", "8", "2026-01-10", "PSQ000");
        return article;
    }
};

TEST_F(IntegrityCheck, AnArticleAlreadyRightOnlyLosesItsMark)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    EXPECT_EQ(Figures(article).substr(0, 4), "6 5 ");
    CStockCheck check;
    EXPECT_EQ(Check(article, check), "");
    EXPECT_EQ(check.m_nMaxPass, 1);
    EXPECT_EQ(Figures(article), "6 5 0");
    EXPECT_EQ(WarehouseStock(article), "6");
    EXPECT_EQ(Moves(purchase, 's') + Moves(sale), "11");
}

// Wrong figures are rebuilt from the moves: stock 10 - 4, mean cost of the one purchase.
TEST_F(IntegrityCheck, FiguresAndWarehouseStockComeFromTheReplay)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    Sql("UPDATE stk_item SET kit_stock=99, kit_uc=1 WHERE rfi=" + Id(article));
    Sql("UPDATE stk_wh_stt SET kwi_stock=-3 WHERE kwi_kit=" + Id(article));
    Check(article);
    EXPECT_EQ(Figures(article), "6 5 0");
    EXPECT_EQ(WarehouseStock(article), "6");
}

TEST_F(IntegrityCheck, ASaleLineWithoutItsMoveGetsOne)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    Sql("DELETE FROM stk_mov WHERE kmv_ety='c' AND kmv_dhd=" + Id(sale));
    Sql("UPDATE stk_item SET kit_stock=10 WHERE rfi=" + Id(article));
    const std::string notes = Check(article);
    EXPECT_NE(notes.find("_sMissing_Mov"), std::string::npos) << notes;
    EXPECT_EQ(Moves(sale), "1");
    EXPECT_EQ(Figures(article), "6 5 0");
}

// The line takes its header's date and loses its move; the next pass gives it a new one.
TEST_F(IntegrityCheck, ALineDatedApartFromItsHeaderIsMovedAgainInTheNextPass)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    Sql("UPDATE doc_c_dit SET dit_dt='2026-02-01' WHERE dit_dhd=" + Id(sale));
    CStockCheck check;
    const std::string notes = Check(article, check);
    EXPECT_NE(notes.find("_sDate _sDup _sItem"), std::string::npos) << notes;
    EXPECT_NE(notes.find("_sMissing_Mov"), std::string::npos) << notes;
    EXPECT_EQ(check.m_nMaxPass, 3);
    EXPECT_EQ(One("SELECT dit_dt FROM doc_c_dit WHERE dit_dhd=" + Id(sale)), "2026-01-10");
    EXPECT_EQ(One("SELECT kmv_dt FROM stk_mov WHERE kmv_ety='c' AND kmv_dhd=" + Id(sale)).substr(0, 10), "2026-01-10");
    EXPECT_EQ(Figures(article), "6 5 0");
}

// A voided document's line loses its move in the lines' section; a move whose line is gone is
// deleted by the replay.
TEST_F(IntegrityCheck, MovesOfVoidedOrMissingDocumentsAreDeleted)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_type, kmv_dt, kmv_ety, kmv_dit, kmv_dhd, kmv_qty, kmv_uc) "
        "VALUES ('P', " + Id(article) + ", 'S', '2026-01-11', 'c', 99999, 99999, 3, 5)");
    Sql("UPDATE doc_c_dhd SET dhd_s_stt='n01002' WHERE rfi=" + Id(sale));
    const std::string notes = Check(article);
    EXPECT_NE(notes.find("_sDuplicated_transaction _sDup"), std::string::npos) << notes;
    EXPECT_NE(notes.find("_sDocument_line_is_missing _sDocument _sInvalid_Doc_Status"), std::string::npos) << notes;
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_mov WHERE kmv_dit=99999"), "0");
    EXPECT_EQ(Moves(sale), "0");
    EXPECT_EQ(Figures(article), "10 5 0");
    EXPECT_EQ(One("SELECT LEFT(dit_s_stt, 1) FROM doc_c_dit WHERE dit_dhd=" + Id(sale)), "p");
}

// An invoice made from a delivery memo that moved the goods has no move of its own.
TEST_F(IntegrityCheck, AnInvoiceLineWhoseDeliveryMovedTheGoodsLosesItsMove)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    const unsigned long memo = Document("Tc", "GT", article, "4", "8", "2026-01-10", "PSQ000");
    Sql("UPDATE doc_c_dhd SET dhd_org=" + Id(memo) + " WHERE rfi=" + Id(sale));
    const std::string notes = Check(article);
    EXPECT_NE(notes.find("_sDuplicated_transaction _sDup"), std::string::npos) << notes;
    EXPECT_EQ(Moves(sale) + Moves(memo), "01");
    EXPECT_EQ(One("SELECT LEFT(dit_s_stt, 1) FROM doc_c_dit WHERE dit_dhd=" + Id(sale)), "p");
    EXPECT_EQ(Figures(article), "6 5 0");
}

// Served quantities from the invoices that name the order lines; a wholly served order is closed; the
// pending quantity is what the open orders still have to deliver.
TEST_F(IntegrityCheck, OrdersServedAndPending)
{
    const unsigned long article = Article("R1");
    struct {
        const char* ordered;
        const char* served;
        const char* status;   // first character of the order's status after the check
        const char* servedAfter;
    } cases[] = {{"5", "2", "0", "2"}, {"4", "4", "1", "4"}, {"3", "2.9999", "1", "2.9999"}};
    std::vector<unsigned long> orders;
    for (const auto& c : cases) {
        const unsigned long order = Document("Oc", "EN", article, c.ordered, "8", "2026-02-01", "PP0000");
        orders.push_back(order);
        auto header = Header("Ic", "FT", "2026-02-10");
        Put(header->dhd_ent_id, "C1");
        std::vector<dit_stru> lines{ArticleLine(article, c.served, "8")};
        Put(lines.front().dit_s_stt, "PSQ000");
        lines.front().dit_loc1 = static_cast<long>(m_world.warehouse1);
        lines.front().dit_org = std::stol(Line(order));
        Processed(Store(*header, lines));
    }
    Sql("UPDATE doc_c_dit SET dit_s_qty=0 WHERE dit_typcod='Oc'");
    Sql("UPDATE doc_c_dhd SET dhd_s_stt=CONCAT('0', SUBSTRING(dhd_s_stt, 2)) WHERE dhd_typcod='Oc'");
    CStockCheck check;
    ASSERT_TRUE(CheckOrdersAndConsignments(CMyDateTime("2026-01-01"), CMyDateTime("2026-12-31"), check, 'c', 0))
        << Errors();
    for (size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE(cases[i].ordered);
        EXPECT_EQ(One("SELECT LEFT(dhd_s_stt, 1) FROM doc_c_dhd WHERE rfi=" + Id(orders[i])), cases[i].status);
        EXPECT_EQ(One("SELECT CAST(dit_s_qty AS DOUBLE) FROM doc_c_dit WHERE dit_dhd=" + Id(orders[i])),
                  cases[i].servedAfter);
    }
    // 5 - 2 + 4 - 4 + 3 - 2.9999
    EXPECT_EQ(One("SELECT CAST(kit_pnd_so AS DOUBLE) FROM stk_item WHERE rfi=" + Id(article)), "3.0001");
}

// A section that keeps finding something (an origin that does not exist) stops after the fourth pass.
TEST_F(IntegrityCheck, ACheckThatKeepsFindingChangesStopsAfterPassFour)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    Sql("UPDATE doc_c_dhd SET dhd_org=99999 WHERE rfi=" + Id(sale));
    CStockCheck check;
    const std::string notes = Check(article, check);
    EXPECT_EQ(check.m_nMaxPass, 4) << notes;
    EXPECT_EQ(check.m_nPassesChanged, 4) << notes;
    EXPECT_EQ(std::count(check.m_report.m_notes.begin(), check.m_report.m_notes.end(), "_sOrigin"), 4) << notes;
    EXPECT_EQ(Figures(article), "6 5 0");
}

// The card of one article: every row under the two header rows of its section.
TEST_F(IntegrityCheck, TheItemCardShowsEveryRowUnderItsTwoHeaderRows)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    CStockCheck check;
    check.m_report.m_bEveryRow = true;
    Check(article, check);
    const std::string& card = check.m_report.m_sHtml;
    EXPECT_NE(card.find("<th colspan=\"3\">R1 - "), std::string::npos) << card;
    // Three sections with rows (customer and supplier lines, the moves replayed), each table with
    // its two header rows of 7 and 11 cells.
    size_t tables = 0, headers = 0;
    for (size_t at = card.find("<table"); at != std::string::npos; at = card.find("<table", at + 1))
        ++tables;
    for (size_t at = card.find("<th"); at != std::string::npos; at = card.find("<th", at + 1))
        ++headers;
    EXPECT_EQ(tables, 3u) << card;
    EXPECT_EQ(headers, tables * (7 + 11)) << card;
    // The sale goes out (blue), the purchase comes in (red).
    EXPECT_NE(card.find("<span style=\"color:#0291cf\">4.000</span>"), std::string::npos) << card;
    EXPECT_NE(card.find("<span style=\"color:red\">10.000</span>"), std::string::npos) << card;
    EXPECT_NE(card.find("<td align=\"center\">2026-01-10</td>"), std::string::npos) << card;
}

// A line without its origin line finds it on the origin document; a move of a closed delivery memo
// takes the date of the invoice made from it, an open one keeps its own number unchecked.
TEST_F(IntegrityCheck, TheReplayMendsOriginsAndInvoiceReferences)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    const unsigned long order = Document("Oc", "EN", article, "4", "8", "2026-01-08", "PP0000");
    Sql("UPDATE doc_c_dhd SET dhd_org=" + Id(order) + " WHERE rfi=" + Id(sale));
    struct {
        const char* status;   // of the memo
        const char* moveAfter;
    } cases[] = {{"100000", "2026-01-20|1"}, {"000000", "2026-01-12|0"}};
    std::vector<unsigned long> memos;
    for (const auto& c : cases) {
        const unsigned long memo = Document("Tc", "GT", article, "1", "8", "2026-01-12", "PSQ000");
        Sql("UPDATE doc_c_dhd SET dhd_s_stt='" + std::string(c.status) + "' WHERE rfi=" + Id(memo));
        Sql("UPDATE stk_mov SET kmv_chk='', kmv_ser='XX' WHERE kmv_ety='c' AND kmv_dhd=" + Id(memo));
        memos.push_back(memo);
    }
    // The invoice of the closed memo (no line of the article, so no move of its own).
    auto invoice = Header("Ic", "FT", "2026-01-20");
    invoice->dhd_org = static_cast<long>(memos[0]);
    std::vector<dit_stru> none;
    Store(*invoice, none);

    const std::string notes = Check(article);
    EXPECT_NE(notes.find("_sOrigin _sItem"), std::string::npos) << notes;
    EXPECT_EQ(One("SELECT dit_org FROM doc_c_dit WHERE dit_dhd=" + Id(sale)), Line(order));
    for (size_t i = 0; i < memos.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        EXPECT_EQ(One("SELECT CONCAT(LEFT(kmv_dt_inv, 10), '|', kmv_chk) FROM stk_mov WHERE kmv_ety='c' AND kmv_dhd=" +
                      Id(memos[i])),
                  cases[i].moveAfter);
    }
    EXPECT_EQ(One("SELECT kmv_ser FROM stk_mov WHERE kmv_ety='c' AND kmv_dhd=" + Id(memos[1])), "GT");
    EXPECT_EQ(Figures(article), "4 5 0");
}

// An origin with no line of the article is cleared; a clearing the database refuses fails the check
// of the article rather than leaving the origin under a check that passed.
TEST_F(IntegrityCheck, AnOriginThatCannotBeClearedFailsTheCheck)
{
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    const unsigned long order = Document("Oc", "EN", Article("R2"), "4", "8", "2026-01-08", "PP0000");
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "cleared");
        Sql("UPDATE doc_c_dhd SET dhd_org=" + Id(order) + " WHERE rfi=" + Id(sale));
        if (refused)
            Sql("CREATE TRIGGER keep_origin BEFORE UPDATE ON doc_c_dhd FOR EACH ROW BEGIN IF NEW.dhd_org=0 AND "
                "OLD.dhd_org<>0 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='origin kept'; END IF; END");
        CStockItem items;
        ASSERT_TRUE(items.RowLoad(article)) << Errors();
        kit_stru record{};
        items.GetData(record);
        CStockCheck check;
        const bool checked = CheckItem(check, record);
        Sql("DROP TRIGGER IF EXISTS keep_origin");
        EXPECT_EQ(checked, !refused) << Errors();
        EXPECT_EQ(One("SELECT dhd_org FROM doc_c_dhd WHERE rfi=" + Id(sale)), refused ? Id(order) : "0");
        ClearErrors();
    }
}

// The moves of services and other lines: one of a document that is gone is deleted, a combined
// discount that does not follow from the discounts is made again.
TEST_F(IntegrityCheck, TheMovesOfServicesAreReplayedToo)
{
    unsigned long purchase = 0, sale = 0;
    Traded(purchase, sale);
    const std::string line = Line(sale);
    Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_type, kmv_dt, kmv_ety, kmv_dit, kmv_dhd, kmv_qty, kmv_dsc1, "
        "kmv_dsc) VALUES ('S', 0, 'S', '2026-01-10', 'c', " + line + ", " + Id(sale) + ", 1, 10, 0), "
        "('T', 0, 'S', '2026-01-10', 'c', 99999, 99999, 1, 0, 0)");
    CStockCheck check;
    auto none = std::make_unique<kit_stru>();
    bool changed = false;
    ASSERT_TRUE(ReplayTransactions(*none, check, changed)) << Errors();
    EXPECT_TRUE(changed);
    EXPECT_EQ(One("SELECT CONCAT(kmv_dit_type, CAST(kmv_dsc AS DOUBLE)) FROM stk_mov WHERE kmv_dit_type IN ('S', 'T')"),
              "S10");
    const std::string& notes = check.m_report.m_notes.front();
    EXPECT_EQ(notes, "_sMov_change");
}

// Supplier orders and consignments of both sides: served quantities, closing and the pending
// quantities of the article.
TEST_F(IntegrityCheck, SupplierOrdersAndConsignmentsArePending)
{
    NewSeries("EF", "Os", "1");
    NewSeries("CC", "Nc", "1");
    NewSeries("CF", "Ns", "1");
    const unsigned long article = Article("R1");
    struct {
        const char* typcod;
        const char* series;
        const char* status;     // line status of the source
        const char* ordered;
        const char* served;     // by an invoice of the same side
        const char* pending;    // the article's column after the check
    } cases[] = {
        {"Os", "EF", "PC0000", "10", "4", "kit_pnd_po"},
        {"Nc", "CC", "PQ0000", "6", "2", "kit_pnd_cc"},
        {"Ns", "CF", "PB0000", "5", "5", "kit_pnd_sc"},
    };
    std::vector<unsigned long> sources;
    for (const auto& c : cases) {
        const unsigned long source = Document(c.typcod, c.series, article, c.ordered, "5", "2026-02-01", c.status);
        sources.push_back(source);
        const char side = c.typcod[1];
        auto header = Header(side == 's' ? "Is" : "Ic", side == 's' ? "FC" : "FT", "2026-02-10");
        Put(header->dhd_ent_id, side == 's' ? "F1" : "C1");
        std::vector<dit_stru> lines{ArticleLine(article, c.served, "5")};
        Put(lines.front().dit_s_stt, side == 's' ? "PFQ000" : "PSQ000");
        lines.front().dit_loc1 = static_cast<long>(m_world.warehouse1);
        lines.front().dit_org = std::stol(Line(source, side));
        Processed(Store(*header, lines), static_cast<EntTypeEnum>(side));
    }
    Sql("UPDATE doc_s_dit SET dit_s_qty=0 WHERE dit_typcod IN ('Os', 'Ns')");
    Sql("UPDATE doc_c_dit SET dit_s_qty=0 WHERE dit_typcod='Nc'");
    Sql("UPDATE stk_item SET kit_pnd_po=99, kit_pnd_cc=99, kit_pnd_sc=99 WHERE rfi=" + Id(article));
    Sql("UPDATE doc_s_dhd SET dhd_s_stt=CONCAT('0', SUBSTRING(dhd_s_stt, 2)) WHERE dhd_typcod='Os'");
    CStockCheck check;
    for (const char side : {'c', 's'})
        ASSERT_TRUE(CheckOrdersAndConsignments(CMyDateTime("2026-01-01"), CMyDateTime("2026-12-31"), check, side, 0))
            << side << Errors();
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(cases[i].typcod);
        const char side = cases[i].typcod[1];
        EXPECT_EQ(One(std::string("SELECT CAST(dit_s_qty AS DOUBLE) FROM doc_") + side + "_dit WHERE dit_dhd=" +
                      Id(sources[i])),
                  cases[i].served);
    }
    EXPECT_EQ(One("SELECT CONCAT(CAST(kit_pnd_po AS DOUBLE), ' ', CAST(kit_pnd_cc AS DOUBLE), ' ', "
                  "CAST(kit_pnd_sc AS DOUBLE)) FROM stk_item WHERE rfi=" + Id(article)),
              "6 4 0");
    EXPECT_NE(check.m_report.m_sHtml.find("<h2>"), std::string::npos);
}

// The article query of a run: a lost connection is retried on a new one; any other failure stops the
// run with "STOP MySQL".
TEST_F(IntegrityCheck, ALostConnectionIsRetriedAndAnyOtherFailureStopsTheRun)
{
    const unsigned long article = Article("R1");
    Sql("UPDATE stk_item SET kit_s_ood='2', kit_stock=3 WHERE rfi=" + Id(article));
    {
        CConsistencyCheck check;
        check.m_nRetryWaitSeconds = 0;
        std::string id;
        ASSERT_TRUE(check.m_dbItems.Open("SELECT CONNECTION_ID()") && check.m_dbItems.Fetch());
        id = check.m_dbItems.GetColValue(1);
        check.m_dbItems.Close();
        Sql("KILL CONNECTION " + id);
        EXPECT_TRUE(CheckAllItems(check)) << Errors();
        EXPECT_FALSE(check.m_bStopped);
        EXPECT_EQ(Figures(article), "0 0 0");
        EXPECT_EQ(One("SELECT COUNT(*) FROM sys_log WHERE log_descr='_sIntegrity_check_process_stalled'"), "1");
        const std::string stalled = One("SELECT CONCAT(log_objtab, '|', log_objrfi) FROM sys_log "
                                        "WHERE log_descr='_sIntegrity_check_process_stalled'");
        EXPECT_TRUE(stalled == "MYSQL|2006" || stalled == "MYSQL|2013") << stalled;
    }
    ClearErrors();
    Sql("UPDATE stk_item SET kit_s_ood='2' WHERE rfi=" + Id(article));
    Sql("RENAME TABLE stk_item TO stk_item_away");
    {
        CConsistencyCheck check;
        EXPECT_FALSE(CheckAllItems(check));
        EXPECT_TRUE(check.m_bStopped);
    }
    Sql("RENAME TABLE stk_item_away TO stk_item");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='integrityrunning'"), "STOP MySQL");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_log WHERE log_descr='_sIntegrity_check_process_stalled'"), "2");
    ClearErrors();
}

// A customer return without its sale line comes back at the mean cost; a stock document that names an
// article without making it is noted.
TEST_F(IntegrityCheck, AReturnWithoutItsSaleComesBackAtTheMeanCost)
{
    NewSeries("DV", "Rc", "1");
    NewSeries("ER", "1a", "1");
    unsigned long purchase = 0, sale = 0;
    const unsigned long article = Traded(purchase, sale);
    const unsigned long back = Document("Rc", "DV", article, "1", "8", "2026-01-15", "PDQ000");
    Sql("UPDATE doc_c_dit SET dit_uc=99 WHERE dit_dhd=" + Id(back));
    const unsigned long receipt = Document("1a", "ER", article, "2", "5", "2026-01-16", "PAQ000");
    Sql("UPDATE doc_a_dhd SET dhd_ent=" + Id(article) + " WHERE rfi=" + Id(receipt));
    const std::string notes = Check(article);
    EXPECT_EQ(One("SELECT CAST(dit_uc AS DOUBLE) FROM doc_c_dit WHERE dit_dhd=" + Id(back)), "5");
    EXPECT_NE(notes.find("_sFinal_Product"), std::string::npos) << notes;
    EXPECT_EQ(Figures(article), "9 5 0");
}

// A stop asked for while the run walks the services ends it before the articles: nothing checked,
// the queue back at '1', the break logged with who asked for it.
TEST_F(IntegrityCheck, AStopDuringTheServicesEndsTheRunBeforeTheArticles)
{
    Create(CServiceFile());
    Sql("INSERT INTO srv_item (srv_id, srv_descr) VALUES ('S1', 'Service')");
    const unsigned long article = Article("R1");
    Sql("UPDATE stk_item SET kit_s_ood='2', kit_stock=3 WHERE rfi=" + Id(article));
    Sql("DELETE FROM sys_params WHERE par_name='integrityrunning'");
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('integrityrunning', 'STOP other')");
    CConsistencyCheck check;
    EXPECT_TRUE(CheckAllItems(check)) << Errors();
    EXPECT_TRUE(check.m_bStopped);
    EXPECT_EQ(Figures(article), "3 0 1");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='integrityrunning'"), "0");
    EXPECT_EQ(One("SELECT log_objtab FROM sys_log WHERE log_descr='_sUser-break'"), "other");
}

}  // namespace
