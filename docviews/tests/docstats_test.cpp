// The statistics figures: the day cache and "_aRecalculate", the age limits of ent_debt_ages, a
// zero period as plain text, the sales figures in area "6", the figure request of the list and the
// documents its link lists, exactly those it counts, and the receivable figure's by-status page,
// whose totals count the rows before the page as the drawn ones.
#include "docbrowser_world.h"

#include "docstats.h"

#include "paytypes.h"

#include "numfmt.h"
#include "options.h"
#include "session.h"

namespace {

using doclist_test::DocListTest;
using doclist_test::Header;

class DocStatsTest : public DocListTest {
protected:
    void SetUp() override
    {
        DocListTest::SetUp();
        Create(CDebtAges());
        // Figure 1 counts the pending delivery notes.
        Add({"GT", "1", "Tc", 101, "000000", "10", "8.13", ""});
        Add({"GT", "2", "Tc", 102, "000000", "20", "16.26", ""});
        Add({"GT", "3", "Tc", 103, "100000", "40", "32.52", ""});
        Add({"GT", "4", "Tc", 104, "000000", "80", "65.04", "dhd_s_tmp='1'"});
        ClearErrors();
    }
    unsigned long Count(CDocStats& stats)
    {
        SDAValues period;
        period.dateFrom = CMyDateTime::Zero();
        period.dateTo = CMyDateTime::Today();
        EXPECT_TRUE(stats.CalculateSummary(*DocStatsFigure(1), &period, 1, false)) << Errors();
        return period.cnt;
    }
    std::string Drawn(const std::function<void()>& draw)
    {
        std::string answer;
        cgiOutputToString(&answer);
        draw();
        cgiOutputToString(nullptr);
        return answer;
    }
};

TEST_F(DocStatsTest, TheDayCacheAnswersUntilRecalculateIsClicked)
{
    CDocStats stats(etCustomer, false);
    EXPECT_EQ(Count(stats), 2u);
    Add({"GT", "5", "Tc", 105, "000000", "5", "4.07", ""});
    EXPECT_EQ(Count(stats), 2u) << "the second ask of the day reads the cache";
    EXPECT_EQ(std::string(CompanyProfile.Get("SUMc010dtcalc0")), CMyDateTime().GetY4MD());
    NewRequest("aRecalculate=1");
    EXPECT_EQ(Count(stats), 3u);
}

TEST_F(DocStatsTest, AgeLimitsDefaultFromTheRowsBefore)
{
    Sql("INSERT INTO ent_debt_ages (age_days) VALUES (15), (0)");
    CDocStats stats(etCustomer, false);
    const std::string html = Drawn([&] { stats.Receivable(*DocStatsFigure(4), false); });
    for (const char* label : {"&lt; 15 ", "&lt; 45 ", "&lt; 75 ", "&gt;= 75 "})
        EXPECT_NE(html.find(label), std::string::npos) << label << "\n" << html;
    // Nothing is receivable: each period is plain text whose tip holds its dates.
    EXPECT_EQ(html.find("<a "), std::string::npos);
    EXPECT_NE(html.find("<span class=\"VALUES\" title=\""), std::string::npos) << html;
}

TEST_F(DocStatsTest, AreaSixShowsTheSalesFigures)
{
    Frame.SetAreaCode("6");
    CDocStats stats(etCustomer, false);
    const std::string html = Drawn([&] { RenderDocStatsPanel(stats); });
    EXPECT_NE(html.find(qvString2(nullptr, "_lPending_Invoice")), std::string::npos) << html;
    EXPECT_NE(html.find(qvString2(nullptr, "_lOverdue")), std::string::npos) << html;
}

// The request of a figure: only a figure of the current area is found ("6" counts as sales); the
// link of a figure lists exactly the documents it counts.
TEST_F(DocStatsTest, AFigureLinkListsTheDocumentsItCounts)
{
    NewRequest("entry=_lPending_Invoice&dt1=" + Shown(1900, 1, 1) + "&dt2=" + Shown(2099, 12, 31));
    for (const char* area : {"O", "6", "B"}) {
        Frame.SetAreaCode(area);
        EXPECT_EQ(SetStatsQueryFromEntry(), area[0] != 'O') << area;
    }
    EXPECT_EQ(std::string(Session.Get("sttqry.filter")), "dhd_dty='T'");
    EXPECT_EQ(Session.GetN("sttqry.type"), 1u);
    CDocStats stats(etCustomer, false);
    EXPECT_EQ(Documents(Run(modeChoose, true)), "GT 1|GT 2");
    EXPECT_EQ(Count(stats), 2u);
}

TEST_F(DocStatsTest, AnImpossibleFigureDateIsRefused)
{
    Session.Set("entry", "");
    NewRequest("entry=_lPending_Invoice&dt1=31/02/2024&dt2=");
    ASSERT_TRUE(SetStatsQueryFromEntry());
    ClearErrors();
    EXPECT_EQ(Documents(Run(modeChoose, true)), "");
    EXPECT_NE(Errors(), "");
}

// A figure's list shows all its rows on one page; paged, it shows what the rows before the page add.
class PagedFigureList : public CDocBrowser {
public:
    bool CursorOpen() override
    {
        const bool open = CDocBrowser::CursorOpen();
        SetListAll(false);
        return open;
    }
};

TEST_F(DocStatsTest, ByStatusTotalsCountTheRowsBeforeThePage)
{
    Add({"FT", "1", "Ic", 105, "000000", "100", "81.30", "dhd_ok=10"});
    Add({"FT", "2", "Ic", 106, "000000", "200", "162.60", "dhd_ok=20"});
    Add({"FT", "3", "Ic", 107, "000000", "400", "325.20", "dhd_ok=40"});
    NewRequest("entry=_lReceivable&dt1=" + Shown(1900, 1, 1) + "&dt2=" + Shown(2099, 12, 31));
    const unsigned rowsPerPage = CRowsPerPageOptions::GetDefault();
    CRowsPerPageOptions::SetDefault(2);
    const std::string page = Drawn([] {
        PagedFigureList list;
        list.State().SetState(modeChoose);
        list.State().SetRowFirst(2);
        list.RenderDocumentsMenu();
    });
    CRowsPerPageOptions::SetDefault(rowsPerPage);
    ASSERT_NE(page.find("id=\"docByStatus\""), std::string::npos) << page;
    // The second page holds the third invoice only; its totals are those of all three.
    EXPECT_EQ(PrintTest::Count(page, ">R3<"), 1u) << page;
    EXPECT_EQ(page.find(">R1<"), std::string::npos);
    EXPECT_EQ(page.find(">R2<"), std::string::npos);
    const std::string totals = page.substr(page.rfind("class=\"LstTot\" colspan"));
    const std::string expected[] = {fmtnum_Money(0, 0, CDecimal(700)), fmtnum_Money(0, 0, CDecimal(70)),
                                    fmtnum_Money(0, 0, CDecimal(630))};
    size_t at = 0;
    for (const std::string& amount : expected) {
        at = totals.find(">" + amount + "</td>", at);
        EXPECT_NE(at, std::string::npos) << amount << " in " << totals;
    }
}

}  // namespace
