// The point of sale's summaries and cashier journal report against MariaDB, over final documents
// the engine made: two sale series (one with a voided document and a gap in its numbers), an
// invoice/receipt series, a credit memo, an invoice of another letter, a series the profile denies,
// two warehouses and three payment types.
#include "poscashier.h"
#include "poslisting.h"

#include "pos_world.h"

#include "cashjournal.h"
#include "paytypes.h"
#include "pos.h"

#include "numfmt.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "resources.h"
#include "session.h"
#include "test_text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A document whose header the test may set before it is stored.
class TestDoc : public CKelmDoc {
public:
    using CKelmDoc::CKelmDoc;
    // Opens the base's header record to Final, which sets the date and the payment type both here
    // and in the form behind Head(), so that the two agree when the document is stored.
    dhd_stru& Header() { return m_Header; }
    CDocHeadForm& Head() { return m_Head; }
};

// The text of every table row of a page, tags removed and blanks squeezed.
std::vector<std::string> RowTexts(const std::string& page)
{
    // Cuts the page from each "<tr" to the next "</tr>". A row that is never closed runs to the
    // end of the page and is the last one, since a search from npos finds nothing more. Entities
    // are not decoded, so "&nbsp;" stays in the text and expected rows must spell it out.
    std::vector<std::string> rows;
    size_t at = 0;
    while ((at = page.find("<tr", at)) != std::string::npos) {
        const size_t end = page.find("</tr>", at);
        std::string text = WithoutTags(page.substr(at, end - at));
        std::string squeezed;
        for (char c : text) {
            if (c == '\n' || c == '\t')
                c = ' ';
            // Drops a blank at the start or after another blank, so cells on separate lines come
            // out one blank apart, as in "VD 3/1N (1-4) W1 W2".
            if (c == ' ' && (squeezed.empty() || squeezed.back() == ' '))
                continue;
            squeezed += c;
        }
        while (!squeezed.empty() && squeezed.back() == ' ')
            squeezed.pop_back();
        rows.push_back(squeezed);
        at = end;
    }
    return rows;
}

// The row that begins with `start` ("" when there is none).
std::string RowOf(const std::string& page, const std::string& start)
{
    // Matches at position 0 only, and the first such row wins. Callers end `start` with a blank
    // where a longer word could match as well: "Total " does not find the "Totals" row.
    for (const std::string& row : RowTexts(page))
        if (row.rfind(start, 0) == 0)
            return row;
    return "";
}

// Expected amounts go through the formatter too, so the tests state numbers such as "24.60" and do
// not depend on the separators in use.
std::string Money(const char* amount) { return fmtnum(CDecimal(amount), 0, 0, fmtMoney | fmtThousands); }

// The world of the summaries: user profiles, payment types and series on top of POSWorld. The
// current user and profile are statics of CQuorinUser, so tests change them directly and TearDown
// puts them back.
class POSSummaries : public pos_test::POSWorld {
protected:
    void SetUp() override
    {
        POSWorld::SetUp();
        Frame.SetEntType(etCustomer);
        // With two decimals both shown and calculated, the taxes of the tests come out exact: 23%
        // of 5 is 1.15.
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2");
        // Profile 1 sees every area; profile 2 lacks the view of area B.
        std::string columns = "rfi INT PRIMARY KEY, p_admin CHAR(1) DEFAULT '0', p_gscope CHAR(1) DEFAULT '0'";
        // Makes one column for each area and operation, such as p_b_v, with '1' as default.
        // Profile 1 can then be inserted by its number alone and has every right, while profile 2
        // names just the one it loses.
        for (const char area : std::string("csbavopgmnwhkfeixl4rdjq6"))
            for (const char operation : std::string("veda"))
                columns += std::string(", p_") + area + "_" + operation + " CHAR(1) DEFAULT '1'";
        Sql("CREATE TABLE sys_priv (" + columns + ")");
        Sql("INSERT INTO sys_priv (rfi) VALUES (1)");
        Sql("INSERT INTO sys_priv (rfi, p_b_v) VALUES (2, '0')");
        CQuorinUser::m_nUserPriv = 1;
        Create(CPaymentTypes());
        Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type) VALUES ('NUM', 'Numerario', 'M'), "
            "('CHQ', 'Cheque', 'B'), ('CC', 'Credito', 'C')");
        m_invoices = Series("FR", "Mc", "v", "Fatura-Recibo");
        m_credits = Series("NC", "Wc", "v", "Nota de Credito");
        m_denied = Series("VX", "Sc", "v", "Venda Reservada");
        // The denial belongs to profile 1, the one the tests run under unless they switch to
        // profile 2.
        Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (1, 'D', " +
            Id(m_denied) + ", '1')");
    }
    void TearDown() override
    {
        // These values outlive the fixture: without the reset the next test would start with this
        // one's user, profile and printing mode.
        CQuorinUser::m_nUserPriv = 0;
        CQuorinUser::m_nUserRFI = 1;
        CAppStatus::SetPrinting(false);
        POSWorld::TearDown();
    }

    // A final document of the series for C1 with one A1 at `price` (23% tax), paid with `payType`,
    // issued by `user` `daysAgo` days ago. Answers its record number.
    unsigned long Final(unsigned long series, const char* price, const char* payType, unsigned long user = 1,
                        int daysAgo = 0)
    {
        // The document is issued under this user, and user 1 is put back before returning. A test
        // that wants to read as another user must therefore set m_nUserRFI after its last call of
        // Final.
        CQuorinUser::m_nUserRFI = user;
        // Carries the record number of the temporary copy out of the block. The first object is
        // gone when the block ends, and a second one loads the stored copy to make it final.
        unsigned long copy = 0;
        {
            TestDoc doc(etCustomer);
            doc.NewDoc();
            EXPECT_TRUE(doc.SetDocStatusAndSeries(0, series, 0, nullptr) && doc.SetDocEntity(m_world.customer))
                << Errors();
            dhd_stru& header = doc.Header();
            header.dhd_pos = static_cast<long>(user);
            header.dhd_dt = CMyDateTime() - daysAgo;
            doc.Head().Set("dhd_dt", CMyDateTime() - daysAgo);
            // Cuts a code that is too long to the size of the field and still ends it with a zero.
            std::snprintf(header.dhd_pay_type, sizeof header.dhd_pay_type, "%s", payType);
            doc.Head().Set("dhd_pay_type", payType);
            EXPECT_TRUE(doc.AddLine('P', m_world.article, nullptr, "", CDecimal(1), CDecimal(price), CDecimal(),
                                    CDecimal(23), false))
                << Errors();
            EXPECT_TRUE(doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
            copy = doc.GetRFI();
        }
        CKelmDoc doc(etCustomer);
        doc.SetModifying(true);
        EXPECT_TRUE(doc.LoadTemporary(copy) && doc.Totalize() && doc.SaveDocumentFinal()) << Errors();
        CQuorinUser::m_nUserRFI = 1;
        // Takes the highest record number among the final documents, which is this one as long as
        // it is the newest. If none was made, One answers "NULL" and stoul throws, which ends the
        // test.
        return std::stoul(One("SELECT MAX(rfi) FROM doc_c_dhd WHERE dhd_s_tmp='0'"));
    }
    // The warehouse the series' next documents take.
    void Warehouse(unsigned long series, unsigned long warehouse)
    {
        Sql("UPDATE doc_series SET ser_loc=" + Id(warehouse) + " WHERE rfi=" + Id(series));
    }
    void Void(unsigned long id)
    {
        // Deleting a final document voids it but keeps its row: MakeDocuments still finds eight
        // final documents and the number 2 of series VD after this.
        CKelmDoc doc(etCustomer);
        EXPECT_TRUE(doc.LoadObject(id) && doc.DeleteObject()) << Errors();
    }
    // The company's documents of every test below.
    void MakeDocuments()
    {
        // All series start at the first warehouse. Only VD is moved to the second one later,
        // before its number 4, so VD is the one series whose row names both W1 and W2.
        for (unsigned long series : {m_sales, m_invoices, m_credits, m_world.invoiceSeries, m_denied})
            Warehouse(series, m_world.warehouse1);
        Final(m_sales, "10", "NUM");                                         // VD 1
        Void(Final(m_sales, "10", "NUM"));                                   // VD 2, voided
        Sql("UPDATE doc_series SET ser_sqno=4 WHERE rfi=" + Id(m_sales));    // number 3 is skipped
        Warehouse(m_sales, m_world.warehouse2);
        Final(m_sales, "10", "CHQ");                                         // VD 4
        Final(m_invoices, "100", "CC");                                      // FR 1
        Final(m_invoices, "100", "CC");                                      // FR 2
        Final(m_credits, "5", "NUM");                                        // NC 1
        Final(m_world.invoiceSeries, "1000", "NUM");                         // FT 1: an invoice
        Final(m_denied, "500", "NUM");                                       // VX 1: denied
        // Eight rows, the voided one included. A failed ASSERT here leaves only this method, and
        // the calling test goes on.
        ASSERT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "8");
        ASSERT_EQ(One("SELECT GROUP_CONCAT(TRIM(dhd_sqno) ORDER BY dhd_sqno) FROM doc_c_dhd WHERE dhd_s_tmp='0' AND "
                      "dhd_ser='VD'"),
                  "1,2,4");
    }
    std::string Summaries(CPOSListingForm& renderer)
    {
        // Besides the page, drawing fills the renderer's m_Warehouses, which DrawItemSummary reads
        // afterwards; keep the same renderer for both.
        return Captured([&] { DrawPOSSummaries(renderer); });
    }
    // The form of the range from `first` to `last` days ago.
    static void Range(CPOSListingForm& renderer, int first, int last)
    {
        // Both ends count back from now, so `first` must not be smaller than `last`: 5 and 0 give
        // the last five days and today.
        renderer.m_dtFirst = CMyDateTime() - first;
        renderer.m_dtLast = CMyDateTime() - last;
    }

    unsigned long m_invoices = 0, m_credits = 0, m_denied = 0;
};

TEST_F(POSSummaries, SeriesRowsCountVoidsAndGapsAndOnlyTheLettersThatCount)
{
    MakeDocuments();
    CPOSListingForm renderer;
    Range(renderer, 1, 0);
    const std::string page = Summaries(renderer);
    const size_t cashier = page.find(qvString2(nullptr, "_sCashier_Summary"));
    // Must stop the test here, because substr from npos would throw. The title found splits the
    // page, as both summaries have rows that begin with the same series.
    ASSERT_NE(cashier, std::string::npos) << page;
    const std::string sales = page.substr(0, cashier);
    const std::string till = page.substr(cashier);
    // VD has the documents 1, 2 and 4, of which 2 is void and adds no amount: 10 + 10 gives 4.60
    // tax and 24.60 in total. FR is 200 plus 46.00. The credit memo counts negative: -5 and -1.15
    // give -6.15.
    struct {
        const char* series;
        std::string cells;   // series, count, warehouses; "" when the series is not listed
        const char* taxes;
        const char* total;
    } cases[] = {
        {"VD", "VD 3/1N (1-4) W1 W2", "4.60", "24.60"},
        {"FR", "FR 2 W1", "46.00", "246.00"},
        {"NC", "NC 1 W1", "-1.15", "-6.15"},
        {"FT", "", "", ""},   // an invoice is no point-of-sale document
        {"VX", "", "", ""},   // the profile denies the series
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        // A series that must not be listed expects "", which is what RowOf answers when no row
        // begins with its id.
        const bool listed = !c.cells.empty();
        // The cashier summary has no tax column.
        EXPECT_EQ(RowOf(sales, std::string(c.series) + " "),
                  listed ? c.cells + " " + Money(c.taxes) + " " + Money(c.total) : "") << sales;
        EXPECT_EQ(RowOf(till, std::string(c.series) + " "), listed ? c.cells + " " + Money(c.total) : "") << till;
    }
    EXPECT_NE(sales.find("title=\"" + std::string(qvString2(nullptr, "_sNo_of_Voids")) + ": 1\""), std::string::npos);
    // The taxes are 4.60 + 46.00 - 1.15 = 49.45, the totals 24.60 + 246.00 - 6.15 = 264.45. FT and
    // VX would show here if they were counted.
    EXPECT_EQ(RowOf(sales, qvString2(nullptr, "_sTotals")),
              std::string(qvString2(nullptr, "_sTotals")) + " " + Money("49.45") + " " + Money("264.45"));
    // The cashier summary: its total, then each payment type and their sum.
    EXPECT_EQ(RowOf(till, qvString2(nullptr, "_sTotal") + std::string(" ")),
              std::string(qvString2(nullptr, "_sTotal")) + " " + Money("264.45"));
    // The credit memo was paid with NUM, so it lowers that type: 12.30 - 6.15 = 6.15. The cheque
    // is VD 4, and the two FR documents make 246.00.
    for (const auto& [type, amount] : {std::pair{"Numerario", "6.15"}, {"Cheque", "12.30"}, {"Credito", "246.00"}})
        EXPECT_EQ(RowOf(till, std::string("&nbsp; ") + type), std::string("&nbsp; ") + type + " " + Money(amount)) << till;
    const std::vector<std::string> rows = RowTexts(till);
    ASSERT_FALSE(rows.empty());
    // The closing row has no title, only the sum of the payment types: 6.15 + 12.30 + 246.00,
    // equal to the total above them.
    EXPECT_EQ(rows.back(), "&nbsp; " + Money("264.45")) << till;
    // The warehouses the sales summary met, for the summary by item.
    const std::string met = Entries(renderer.m_Warehouses);
    // Each warehouse is held once, however many documents it had.
    EXPECT_EQ(renderer.m_Warehouses.size(), 2u) << met;
    for (const std::string& entry : {"[" + Id(m_world.warehouse1) + "=W1]", "[" + Id(m_world.warehouse2) + "=W2]"})
        EXPECT_NE(met.find(entry), std::string::npos) << met;
}

TEST_F(POSSummaries, AUserWithoutTheViewOfAreaBSeesHisOwnDocumentsOfToday)
{
    Warehouse(m_sales, m_world.warehouse1);
    // Only the 30 of today may remain: 6.90 tax and 36.90 in total. The 10 fails by its date
    // although the range asked for covers it, and the 20 by its user.
    Final(m_sales, "10", "NUM", 2, 1);   // his, yesterday
    Final(m_sales, "20", "NUM", 1);      // another user's, today
    Final(m_sales, "30", "NUM", 2);      // his, today
    CQuorinUser::m_nUserRFI = 2;
    CQuorinUser::m_nUserPriv = 2;
    CQuorinUser::m_sUserName = "Caixa Um";
    // An older first day is put in the session to show that it is overwritten: the session's dates
    // and the form's first date must all end as today.
    Session.Set("dt1", (CMyDateTime() - 5).FormatDate());
    CPOSListingForm renderer;
    Range(renderer, 5, 0);
    const std::string page = Summaries(renderer);
    EXPECT_EQ(RowOf(page, "VD "), "VD 1 W1 " + Money("6.90") + " " + Money("36.90")) << page;
    EXPECT_NE(page.find(std::string(qvString2(nullptr, "_sOperator")) + ": Caixa Um"), std::string::npos) << page;
    const std::string today = CMyDateTime().FormatDate();
    EXPECT_EQ(std::string(Session.Get("dt1")), today);
    EXPECT_EQ(std::string(Session.Get("dt2")), today);
    EXPECT_EQ(renderer.m_dtFirst.FormatDate(), today);
}

// All documents are made today, so a VD row shows that a range was accepted. The month 02 has no
// day 31, the second range ends before it begins, and two empty dates stand for today.
TEST_F(POSSummaries, BadRangesAreReportedAndListNothing)
{
    MakeDocuments();
    const struct {
        const char* what;
        std::string first, last;
        bool valid;
    } cases[] = {
        {"no such day", "31/02/2024", CMyDateTime().FormatDate(), false},
        {"reversed", CMyDateTime().FormatDate(), (CMyDateTime() - 3).FormatDate(), false},
        {"empty: today", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Errors add up over the cases; without this the valid last case would still see the
        // messages of the two before it.
        ClearErrors();
        Request("posrepcrit=1&dt1=" + c.first + "&dt2=" + c.last);
        CAppStatus::SetPrinting(true);
        CPOSListingForm renderer;
        const std::string page = Captured([&] { ShowPOSListing(renderer); });
        EXPECT_EQ(renderer.m_bDatesValid, c.valid);
        EXPECT_EQ(RowOf(page, "VD ") != "", c.valid) << page;
        EXPECT_EQ(ErrorText().empty(), c.valid) << ErrorText();
    }
}

TEST_F(POSSummaries, TheSummaryByItemFollowsTheWarehousesOfTheSales)
{
    MakeDocuments();
    CPOSListingForm renderer;
    Range(renderer, 0, 0);
    // The page is dropped, but the call is needed: it collects the warehouses that DrawItemSummary
    // goes by. W2 gets there through VD 4 alone.
    Summaries(renderer);
    const std::string page = Captured([&] { DrawItemSummary(renderer); });
    EXPECT_NE(page.find(qvString2(nullptr, "_sSummary_by_Item")), std::string::npos) << page;
    EXPECT_NE(page.find("A1"), std::string::npos) << page;
    EXPECT_NE(page.find("W2"), std::string::npos) << page;
}

class POSCashierReport : public pos_test::POSWorld {
protected:
    void SetUp() override
    {
        // The base comes first, then the three tables the report is tested with. No rows are
        // added, so each test puts in its own journals.
        POSWorld::SetUp();
        Create(CPOSLocation());
        Create(CPOSWorkstation());
        Create(CPOSJournal());
    }
    std::string Report() { return Captured([] { DrawCashierReport(); }); }
};

TEST_F(POSCashierReport, WithoutJournalsOnlyBack)
{
    const std::string page = Report();
    EXPECT_EQ(page.find("cashierrep"), std::string::npos) << page;
    EXPECT_NE(page.find("aBack"), std::string::npos) << page;
}

TEST_F(POSCashierReport, ATitleBlockPerWorkstationAndRowsByDateAndTime)
{
    // Fixed record numbers, because the journal rows below refer to them in pj_pws.
    Sql("INSERT INTO pos_workstation (rfi, pws_id) VALUES (1, 'CX1'), (2, 'CX2')");
    const std::string today = CMyDateTime().GetY4MD();
    const std::string yesterday = (CMyDateTime() - 1).GetY4MD();
    // Stored out of order; the second workstation's day is still open.
    Sql("INSERT INTO pos_journal (pj_pws, pj_dt, pj_time, pj_begin, pj_sales, pj_credits, pj_deposits, pj_expenses, "
        "pj_returns, pj_cashcount, pj_closed) VALUES "
        "(2, '" + today + "', '" + today + " 09:00:00', 50, 7, 0, 0, 0, 0, 0, '0'), "
        "(1, '" + today + "', '" + today + " 08:00:00', 100, 300, 1, 2, 3, 4, 390, '1'), "
        "(1, '" + yesterday + "', '" + yesterday + " 18:00:00', 80, 200, 0, 0, 10, 0, 270, '2')");
    const std::string page = Report();
    const std::vector<std::string> rows = RowTexts(page);
    // CX1 has a title, a heading and two days, CX2 a title, a heading and one day: 4 + 3 rows. The
    // assertion also guards the indexes used below.
    ASSERT_EQ(rows.size(), 7u) << page;
    const std::string title = qvString2(nullptr, "_sPOS_Listing");
    EXPECT_EQ(rows[0], title + " - CX1");
    EXPECT_NE(rows[1].find(qvString2(nullptr, "_sCash_In")), std::string::npos) << rows[1];
    // Position 0 means that the row begins with the date. Yesterday leads although it was inserted
    // last.
    EXPECT_EQ(rows[2].find((CMyDateTime() - 1).Format(2)), 0u) << rows[2];
    EXPECT_NE(rows[2].find("18:00"), std::string::npos) << rows[2];
    EXPECT_NE(rows[2].find(Money("200") + " " + Money("10")), std::string::npos) << rows[2];
    EXPECT_EQ(rows[3].find(CMyDateTime().Format(2)), 0u) << rows[3];
    // The amount after the sales is the sum of credits, deposits, expenses and returns: 1 + 2 + 3
    // + 4 = 10. Yesterday's 10 is its expenses alone.
    EXPECT_NE(rows[3].find(Money("300") + " " + Money("10")), std::string::npos) << rows[3];
    EXPECT_EQ(rows[4], title + " - CX2");
    EXPECT_NE(rows[6].find("09:00"), std::string::npos) << rows[6];
    EXPECT_NE(rows[6].find(Money("7")), std::string::npos) << rows[6];
    size_t blocks = 0;
    // Stepping one past each match keeps the search from finding it again. Two matches per
    // workstation make four.
    for (size_t at = 0; (at = page.find("class=\"ttl1\"", at)) != std::string::npos; ++at)
        ++blocks;
    EXPECT_EQ(blocks, 4u);
}

}  // namespace
