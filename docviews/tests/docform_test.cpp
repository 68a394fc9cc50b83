// The forms of the record screen drawn in the test process over documents of the engine: the grids
// of the entry row by mode, the header's choices (origin, number, date, one-off party) and the
// stored texts that reach the page escaped.
#include "doc_screen_world.h"

#include "docdetails.h"
#include "docforms.h"

#include "budgets.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"

#include <cstring>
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
    // The entry row of the screen's document as the record screen draws it while editing.
    static std::string EntryRow(CDocDetails& screen)
    {
        CKelmFormDocRow* row = screen.FormDocRow();
        CHtml html;
        row->SetHtmlClass(&html);
        row->SetDocMode(screen.DocMode());
        row->EnableFormFields();
        return Drawn([&] { row->DoForm(); });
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
        if (*c.present) {
            EXPECT_NE(out.find(c.present), std::string::npos) << out;
        }
        EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    }
}

// The heading of the status block ("$$dhd_flg" in the totals templates) is the translated word.
TEST_F(DocForms, StatusHeadingIsTranslated)
{
    CDocDetails screen;
    Header(screen, "Ic", "000002");
    const std::string out = Drawn([&] { screen.FormTotals()->RenderVar("dhd_flg", true, false); });
    EXPECT_EQ(out, "Status");
}

}  // namespace

namespace {

// The orders button of the entry row by kind, and the price that a customer return keeps.
TEST_F(DocForms, EntryRowOrdersButtonAndFixedPrice)
{
    const unsigned long purchaseOrders = Series("EF", "Os", "e", "Encomenda a Fornecedor");
    const unsigned long returns = Series("DC", "Rc", "v", "Devolucao de Cliente");
    struct {
        const char* what;
        unsigned long series;
        EntTypeEnum side;
        const char* price;      // the unit price of the line in the entry row
        const char* present;
        const char* absent;
    } cases[] = {
        {"purchase order", purchaseOrders, etSupplier, "0", "on_replenishment", "onNoOrders"},
        {"customer return", returns, etCustomer, "10",
         ">10.00<input type=\"hidden\" id=\"dit_up\" name=\"dit_up\" value=\"10.00\"", "id=\"dit_up\"name="},
        {"return, price 0", returns, etCustomer, "0", "id=\"dit_up\"name=\"dit_up\"", "type=\"hidden\" id=\"dit_up\""},
        {"invoice", m_world.invoiceSeries, etCustomer, "10", "id=\"dit_up\"name=\"dit_up\"",
         "type=\"hidden\" id=\"dit_up\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame.SetEntType(c.side);
        const unsigned long copy = Document(c.series, c.side, {"1"}, Kept::copy);
        CDocDetails screen;
        ASSERT_TRUE(screen.Document().LoadTemporary(copy)) << Errors();
        screen.Document().ItemsTable().Set("dit_up", c.price);
        const std::string out = EntryRow(screen);
        EXPECT_NE(out.find(c.present), std::string::npos) << out;
        EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    }
}

// The request variables that an industry sets: "ind.SDI" adds the batch value to the lines and the
// entry row and chooses the order header of its own; "uprices" 0 shows the pricing beside the group.
TEST_F(DocForms, IndustryRequestVariables)
{
    const unsigned long copy = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::copy);
    struct {
        bool sdi;
        const char* uprices;
    } cases[] = {{false, "1"}, {true, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sdi);
        VarSetBool("ind.SDI", c.sdi);
        VarSet("uprices", c.uprices);
        CDocDetails screen;
        ASSERT_TRUE(screen.Document().LoadTemporary(copy)) << Errors();
        CHtml html;
        const std::string titles = Drawn([&] { screen.DocRowTitle(html, "FmTtl", false); });
        EXPECT_EQ(titles.find(">Dente<") != std::string::npos, c.sdi) << titles;
        const std::string entry = EntryRow(screen);
        // The batch value is typed in the second option's cell instead of posted back hidden.
        EXPECT_EQ(entry.find("type=\"hidden\" id=\"dit_batch\"") == std::string::npos, c.sdi) << entry;
        EXPECT_EQ(entry.find("Pricing") != std::string::npos, c.sdi) << entry;   // "uprices" 0
        screen.Document().HeadTable().Set("dhd_typcod", "Oc");
        const std::string header = screen.FormHeadHtml();
        EXPECT_NE(header.find(c.sdi ? "www/includes/form_f110.html" : "www/includes/form_ord_hd.html"),
                  std::string::npos);
    }
    VarSetBool("ind.SDI", false);
    VarSet("uprices", "");
}

// The budget heading shows only with a heading to choose; a company without budgets (not even their
// table) draws nothing and reports nothing.
TEST_F(DocForms, BudgetHeadingOnlyWithAChoice)
{
    const unsigned long id = Document(m_world.invoiceSeries, etCustomer, {"1"});
    auto heading = [&](bool editable) {
        CDocDetails screen;
        EXPECT_TRUE(screen.Document().LoadObject(id)) << Errors();
        screen.FormTotals()->SetEditable(editable);
        ClearErrors();
        const std::string out = Drawn([&] { screen.FormTotals()->RenderVar("dhd_totals", false, false); });
        EXPECT_EQ(Errors(), "");
        return out.find("budget-info") != std::string::npos;
    };
    EXPECT_FALSE(heading(true)) << "no budget table";
    Create(CBudgetHeading());
    EXPECT_FALSE(heading(true)) << "only the empty choice";
    Sql("INSERT INTO fin_budget (bdg_id, bdg_title, bdg_erp, bdg_type, bdg_year, bdg_s_grp) VALUES ('1.1', 'Vendas', "
        "'D', 'R', YEAR(CURDATE()), '0')");
    EXPECT_TRUE(heading(true));
    EXPECT_TRUE(heading(false));
}

// Where a delivered order line went, in the link's tooltip and in the text its click hands to the
// alert: escaped for each place, voided and temporary deliveries left out.
TEST_F(DocForms, DeliveredQuantityOfAnOrderLine)
{
    const unsigned long order = Order();
    const std::string line = One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(order));
    Sql("UPDATE doc_c_dit SET dit_s_qty=1 WHERE rfi=" + line);
    for (const char* delivery : {"('GR', '7', '000002', '0')", "('GR', '8', 'n00002', '0')", "('GR', '9', '000002', '1')"})
        Sql(std::string("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_s_stt, dhd_s_tmp) VALUES ") + delivery);
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_org, dit_s_stt, dit_qty, dit_unit) SELECT rfi, " + line +
        ", 'P00000', 1.5, 'x''\");<b>' FROM doc_c_dhd WHERE dhd_ser='GR'");

    CDocDetails screen;
    ASSERT_TRUE(screen.Document().LoadObject(order)) << Errors();
    CHtml html;
    const std::string row = Drawn([&] { screen.DocRow(1, screen.Document().GetRows().front(), html); });
    EXPECT_NE(row.find("title=\"GR 7 - 1.5 x&#39;&#34;);&lt;b&gt;\n\""), std::string::npos) << row;
    EXPECT_NE(row.find("qvAlert('GR 7 - 1.5 x\\&#39;\\x22);\\x3Cb&gt;\\n')"), std::string::npos) << row;
    EXPECT_EQ(row.find("GR 8"), std::string::npos);
    EXPECT_EQ(row.find("GR 9"), std::string::npos);
}

}  // namespace

namespace {

// The e-mail rows of the party box: the party's own address, escaped in its link and title, or else
// one row for each contact that has one.
TEST_F(DocForms, EntityBoxEmails)
{
    const unsigned long id = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::draft);
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_email) VALUES (" + Id(m_world.customer) +
        ", 'Rui', 'rui@example.pt')");
    struct {
        const char* party;     // the party's ent_email
        const char* present;
        const char* absent;
    } cases[] = {
        {"a'\"<b>@example.pt", "href=\"mailto:a&#39;&#34;&lt;b&gt;@example.pt\"", "rui@example.pt"},
        {"a'\"<b>@example.pt", "title=\"a&#39;&#34;&lt;b&gt;@example.pt\"", "title=\"a'"},
        {"", "href=\"mailto:rui@example.pt\"", "mailto:a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        std::string party = c.party;
        for (size_t at = party.find('\''); at != std::string::npos; at = party.find('\'', at + 2))
            party.insert(at, "'");
        Sql("UPDATE ent_c_ent SET ent_email='" + party + "' WHERE rfi=" + Id(m_world.customer));
        CDocDetails screen;
        ASSERT_TRUE(screen.Document().LoadObject(id)) << Errors();
        const std::string box = Drawn([&] { screen.FormHead()->HandleEntityEditDisplay(); });
        EXPECT_NE(box.find(c.present), std::string::npos) << box;
        EXPECT_EQ(box.find(c.absent), std::string::npos) << box;
        EXPECT_EQ(Count(box, ">Email&nbsp;<a class=\"iEml\""), 1u) << "the contact without an e-mail has no row";
    }
}

}  // namespace

namespace {

// The buttons that choose the origin of a document being edited, by mode and kind.
TEST_F(DocForms, OriginButtonsByModeAndKind)
{
    struct {
        const char* typcod;
        const char* status;
        const char* button;   // the button's name, "" for none
        bool returnedItems;   // the "ret_items" box
    } cases[] = {
        {"Ic", "000002", "_aRelated_Doc", false},
        {"Rc", "000002", "_aRelated_Doc", true},
        {"Pc", "000001", "", false},
        {"Pc", "002001", "_aRelated_Doc", false},   // a receipt under VAT cash accounting
        {"5a", "000006", "_aProduction_Order", false},
        {"4a", "000006", "_aProduct_Template", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typcod) + " " + c.status);
        CDocDetails screen;
        Header(screen, c.typcod, c.status);
        CDocFormHead* head = screen.FormHead();
        head->SetupControlFlags();
        head->EnableFormFields();
        const std::string out = Drawn([&] { head->RenderVar("dhd_orgref", true, false); });
        for (const char* name : {"_aRelated_Doc", "_aProduction_Order", "_aProduct_Template"}) {
            const std::string shown = std::string("name=\"") + (name + 1) + "\"";
            EXPECT_EQ(out.find(shown) != std::string::npos, std::strcmp(name, c.button) == 0) << name << ": " << out;
        }
        if (*c.button) {
            EXPECT_NE(out.find(std::string("&amp;wDoc=1&amp;typcod=") + c.typcod + "&amp;ent="), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("name=\"ret_items\" id=\"ret_items\" value=\"1\"") != std::string::npos, c.returnedItems)
            << out;
    }
}

}  // namespace

namespace {

// A reference longer than its column, posted with the header form: the column keeps what fits and
// the error list names the field with the whole text, so that the user can shorten it.
// A posted page is read by scanning its templates, which must write nothing: whatever the scan wrote
// would stand on the answer above its page (on the point of sale, the totals of the sale just saved
// above the next sale's form).
TEST_F(DocForms, ReadingThePostedFormWritesNothing)
{
    class Templated : public CDocDetails {
    public:
        Templated()
        {
            m_sHeadHtml = DirPath(dirIncludes, "scan_head.html");
            m_sTotalsHtml = DirPath(dirIncludes, "scan_totals.html");
        }
    };
    Write("www/includes/scan_head.html", "<table><tr class=\"$room_class\"><td>$dhd_ref</td></tr></table>\n");
    Write("www/includes/scan_totals.html", "<div>$$dhd_totals $dhd_totals $dhd_flg</div>\n");
    const unsigned long copy = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::copy);
    Request("dhd_ref=R1");
    SetFormDataSubmited(true);   // as the road marks a posted form
    Templated screen;
    ASSERT_TRUE(screen.Document().LoadTemporary(copy)) << Errors();
    screen.FormHead()->EnableFormFields();
    const std::string out = Drawn([&] {
        screen.FormHead()->GetFormData();
        screen.FormTotals()->GetFormData();
    });
    SetFormDataSubmited(false);
    EXPECT_EQ(out, "");
    EXPECT_EQ(std::string(screen.Document().HeadTable().GetStr("dhd_ref")), "R1") << "the scan still learns the inputs";
}

TEST_F(DocForms, OverlongReferencePosted)
{
    Write("www/includes/form_delivery.html", "<p>$dhd_ref</p>\n");
    const unsigned long copy = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::copy);
    const std::string reference(300, 'r');
    Request("dhd_ref=" + reference);
    SetFormDataSubmited(true);   // as the road marks a posted form
    CDocDetails screen;
    ASSERT_TRUE(screen.Document().LoadTemporary(copy)) << Errors();
    screen.FormHead()->EnableFormFields();
    ClearErrors();
    screen.FormHead()->GetFormData();
    EXPECT_NE(Errors().find(reference), std::string::npos) << Errors();
    EXPECT_EQ(std::string(screen.Document().HeadTable().GetStr("dhd_ref")), reference.substr(0, 40));
    SetFormDataSubmited(false);
}

}  // namespace
