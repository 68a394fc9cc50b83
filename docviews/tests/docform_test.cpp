// The forms of the record screen drawn in the test process over documents of the engine: the grids
// of the entry row by mode, the header's choices (origin, number, date, one-off party) and the
// stored texts that reach the page escaped.
#include "doc_screen_world.h"

#include "docdetails.h"
#include "docforms.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "errors.h"

#include <string>

namespace {

using doc_screen_test::DocScreenTest;

class DocForms : public DocScreenTest {
protected:
    void SetUp() override
    {
        DocScreenTest::SetUp();
        Frame.SetEntType(etCustomer);
    }
    // What `draw` writes.
    template <typename Draw>
    static std::string Drawn(Draw&& draw)
    {
        std::string out;
        cgiOutputToString(&out);
        draw();
        cgiOutputToString(nullptr);
        return out;
    }
    static void Header(CDocDetails& screen, const char* typcod, const char* status)
    {
        screen.Document().HeadTable().Set("dhd_typcod", typcod);
        screen.Document().HeadTable().Set("dhd_s_stt", status);
    }
};

TEST_F(DocForms, EntryRowGridsByMode)
{
    CDocDetails screen;
    struct {
        const char* status;
        unsigned cols;
    } cases[] = {
        {"000000", 0}, {"000001", 8}, {"000002", 17}, {"000003", 0}, {"000004", 4},   // mode 4 without quantities
        {"000005", 0}, {"000006", 9}, {"000007", 7}, {"000008", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Header(screen, "Ic", c.status);
        CKelmFormDocRow* row = screen.FormDocRow();
        EXPECT_EQ(row->FormRows(), 2u);
        EXPECT_EQ(row->FormCols(), c.cols);
        ClearErrors();
        FLD_STRU& outside = row->FieldData(1, c.cols);
        EXPECT_EQ(outside.name, nullptr);
        EXPECT_NE(Errors().find("Error"), std::string::npos) << "a cell outside the grid is reported";
        ClearErrors();
    }
    // The standard grid: the command cell spans 8, the article code starts the input row.
    Header(screen, "Ic", "000002");
    EXPECT_STREQ(screen.FormDocRow()->FieldData(0, 1).name, "buttons");
    EXPECT_EQ(screen.FormDocRow()->FieldData(0, 1).colspan, 8u);
    EXPECT_STREQ(screen.FormDocRow()->FieldData(1, 1).name, "kit_bc1");
    EXPECT_STREQ(screen.FormDocRow()->FieldData(1, 15).name, "dit_tax2");
}

TEST_F(DocForms, EntryRowOfADocumentWithoutLinesAndWithSeven)
{
    struct {
        std::vector<const char*> lines;
        bool noRows;
        size_t titles;   // title rows the entry row repeats
    } cases[] = {
        {{}, true, 0},
        {{"1", "1", "1", "1", "1", "1"}, false, 0},
        {{"1", "1", "1", "1", "1", "1", "1"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.size());
        const unsigned long copy = Document(m_world.invoiceSeries, etCustomer, c.lines, Kept::copy);
        CDocDetails screen;
        ASSERT_TRUE(screen.Document().LoadTemporary(copy)) << Errors();
        CKelmFormDocRow* row = screen.FormDocRow();
        CHtml html;
        row->SetHtmlClass(&html);
        row->SetDocMode(screen.DocMode());
        const std::string out = Drawn([&] { row->DoForm(); });
        EXPECT_EQ(out.find("(Document has no rows)") != std::string::npos, c.noRows) << out;
        EXPECT_EQ(Count(out, "id=\"row-ctrls-0\""), c.titles);
        EXPECT_NE(out.find("id=\"row-ctrls-1\""), std::string::npos);
        EXPECT_NE(out.find("name=\"DocMode\" value=\"2\""), std::string::npos);
        EXPECT_NE(out.find("SetDescrHandler();"), std::string::npos);
        // A customer without open orders or consignments.
        EXPECT_NE(out.find("onNoOrders"), std::string::npos) << out;
    }
}

TEST_F(DocForms, OriginNumberAndDateOfTheHeader)
{
    struct {
        const char* typcod;
        const char* orgref;   // orgref_class of a document without lines
    } cases[] = {{"Cs", "dhd_hidden"}, {"Cc", "dontcare"}, {"Ds", "dontcare"}, {"Dc", "dhd_hidden"}, {"Ic", "dontcare"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typcod);
        CDocDetails screen;
        Header(screen, c.typcod, "000008");
        CDocFormHead* head = screen.FormHead();
        head->SetupControlFlags();
        EXPECT_EQ(Drawn([&] { head->RenderVar("orgref_class", false, false); }), c.orgref);
    }

    const unsigned long draft = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::draft);
    Sql("UPDATE doc_c_dhd SET dhd_dt=CURDATE() - INTERVAL 1 DAY WHERE rfi=" + Id(draft));
    CDocDetails screen;
    ASSERT_TRUE(screen.Document().LoadObject(draft)) << Errors();
    CDocFormHead* head = screen.FormHead();
    EXPECT_EQ(Drawn([&] { head->RenderVar("dhd_sqno", false, false); }), "(Draft)");
    // While the draft is edited its date, not today's, sits in a warning.
    head->EnableFormFields();
    screen.Document().HeadTable().SetMode(static_cast<modeType>(202));
    const std::string date = Drawn([&] { head->RenderVar("dhd_dt", false, false); });
    EXPECT_EQ(date.rfind("<div class=\"warn\">", 0), 0u) << date;
    EXPECT_NE(date.find("submit_form(this,event)"), std::string::npos) << date;
}

TEST_F(DocForms, EntityBoxLastRowAndEscapedTexts)
{
    Sql("UPDATE ent_c_ent SET ent_name='Ana <b>& \"Co\"', ent_obs='Pay <script>x()</script>\nSecond' WHERE rfi=" +
        Id(m_world.customer));
    Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_pri, dcm_text, dcm_ser) VALUES (0, 1, 'Keep <i>dry</i>', " +
        Id(m_world.invoiceSeries) + ")");
    const unsigned long id = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::draft);

    CDocDetails screen;
    ASSERT_TRUE(screen.Document().LoadObject(id)) << Errors();
    ASSERT_TRUE(screen.SetDocTypeAndMode(m_world.invoiceSeries));
    CDocFormHead* head = screen.FormHead();
    const std::string box = Drawn([&] { head->HandleEntityEditDisplay(); });
    EXPECT_NE(box.find("Portugal"), std::string::npos) << "with a party the last row is adr_4: " << box;
    const std::string name = Drawn([&] { head->RenderVar("custDisp", false, false); });
    EXPECT_NE(name.find("Ana &lt;b&gt;&amp; &#34;Co&#34;"), std::string::npos) << name;

    CKelmFormTotals* totals = screen.FormTotals();
    totals->SetEditable(true);
    const std::string notes = Drawn([&] { totals->RenderVar("dhd_obs", false, false); });
    EXPECT_EQ(notes.find("<script>"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("<i>"), std::string::npos) << notes;
    EXPECT_NE(notes.find("onclick=\"AddCmt(this)\""), std::string::npos) << notes;
    EXPECT_NE(notes.find(">Second</p>"), std::string::npos) << notes;

    // A one-off party (no party record, its data in the header) shows ent_fax last.
    CDocDetails oneOff;
    Header(oneOff, "Sc", "000002");
    oneOff.Document().HeadTable().Set("dhd_ent_data", "Walk-in customer");
    const std::string oneOffBox = Drawn([&] { oneOff.FormHead()->HandleEntityEditDisplay(); });
    EXPECT_NE(oneOffBox.find("name=\"dhdTS1\""), std::string::npos);
    const std::string last = oneOffBox.substr(oneOffBox.find("name=\"dhdTS1\""));
    EXPECT_NE(last.find("Fax"), std::string::npos) << oneOffBox;
}

}  // namespace

namespace {

// The rows of the totals block and the payment block by the kind of document.
TEST_F(DocForms, TotalsRowsByKind)
{
    struct {
        const char* typcod;
        const char* status;
        const char* set;         // more header values, "column=value"
        const char* present;     // "" when nothing is required
        const char* absent;
    } cases[] = {
        {"Pc", "000001", "", "total-amount", "net-amount"},   // a receipt without withholding
        {"1a", "000002", "dhd_taxes=5", "net-amount", "taxes-vat"},
        {"1a", "000002", "dhd_taxes3=5", "total-amount", "taxes-sdt"},
        {"1a", "000002", "dhd_taxes2=5", "total-amount", "taxes-eco"},
        {"Ic", "D00002", "dhd_taxes=5", ">ST<", "doc_tax"},   // a draft shown read-only
        {"Rc", "000002", "", "total-amount", "payment child1"},
        {"Rc", "000002", "dhd_tendered=5", "(Preferential)", "budget-info"},   // no headings to choose
        {"Sc", "000002", "", "paymt-it dhd_pay_type", "(Preferential)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typcod) + " " + c.set);
        CDocDetails screen;
        Header(screen, c.typcod, c.status);
        if (*c.set) {
            const std::string set = c.set;
            const size_t eq = set.find('=');
            screen.Document().HeadTable().Set(set.substr(0, eq).c_str(), set.substr(eq + 1).c_str());
        }
        const std::string out = Drawn([&] { screen.FormTotals()->RenderVar("dhd_totals", false, false); });
        if (*c.present)
            EXPECT_NE(out.find(c.present), std::string::npos) << out;
        EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    }
}

}  // namespace
