// The services page as real requests of the service_screens program: the list searched by the
// criteria, the report of movements in the period with its signs and totals, the export download,
// the import of a services file row by row, the rights that adding and importing need, and the
// picker's links escaped for the opener's script.
#include "services_world.h"

#include "resources.h"

#include <string>
#include <vector>

namespace {

// Tests drive the page through requests and check both the answer's HTML and the rows left in the
// database. Each test first stores its services, and where needed parties, documents, lines and
// stock moves, then sends a request and reads the page with the two helpers here. The base class
// signs in m_admin and fails a test at its end if that browser recorded faults, so a test that
// opens other browsers checks theirs itself.
class ServicesPage : public ServicesWorld {
protected:
    // The codes of the services the list (or the picker) shows; each code is "Q" and three digits.
    static std::string Listed(const BrowserAnswer& page)
    {
        // The search starts at the list's marker, so that codes shown earlier in the page don't
        // count; a page without the marker is read whole.
        const size_t at = page.body.find("srv_list");
        const std::string list = at == std::string::npos ? page.body : page.body.substr(at);
        std::string codes;
        // `at` stands on the ">", so the code is the four characters from at + 1 and the tag must
        // close at at + 5. ">Q001<" gives "Q001", while ">Q0012<" is passed over. Page order and
        // duplicates are kept, so comparing the result also checks the order.
        for (size_t at = list.find(">Q"); at != std::string::npos; at = list.find(">Q", at + 1))
            if (list.compare(at + 5, 1, "<") == 0)
                codes += (codes.empty() ? "" : " ") + list.substr(at + 1, 4);
        return codes;
    }
    // Takes the first message the page's script hands to tb('...'). The tests compare it with the
    // empty string to say that no message was shown.
    static std::string ErrorBox(const BrowserAnswer& page) { return Between(page.body, "tb('", "','"); }
};

TEST_F(ServicesPage, SearchTextsFindTheirServices)
{
    Service("Q001", "Consultoria");
    Service("Q002", "Manutencao anual", "0", "H");
    Service("Q003", "Limpeza", "0", "UN", "inclui anual");
    // The fixture pastes texts straight into an SQL literal, so an apostrophe must be doubled
    // here; the stored description has just one.
    Service("Q004", "Servico d''O Brien");
    struct {
        const char* search;
        const char* listed;
    } cases[] = {
        {"Q00*", "Q001 Q002 Q003 Q004"},   // "*" as the wildcard, from the start
        {"*ria", "Q001"},
        {"anual", "Q002"},                 // anywhere in the description (not in the notes)
        {"%", "Q001 Q002 Q003 Q004"},
        {"*", "Q001 Q002 Q003 Q004"},
        {"'", "Q004"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        // The search text is posted as it stands, so the "'" case also shows that a quote typed by
        // the user neither breaks the query nor raises a message.
        const BrowserAnswer page = Criteria(m_admin, "services", c.search, "aSearch", {{"srv_byid", "1"}});
        EXPECT_EQ(Listed(page), c.listed);
        EXPECT_EQ(ErrorBox(page), "");
    }
}

TEST_F(ServicesPage, TheHomePageListsThirtyServicesWithoutASearchText)
{
    // Codes Q100 to Q134 make 35 services, five more than the home page is expected to list.
    for (int i = 100; i < 135; ++i)
        Service("Q" + std::to_string(i), "Servico " + std::to_string(i));
    // The counted link stands once for each listed service. The first page stops at 30, but a
    // search, even with an empty text, lists all 35.
    EXPECT_EQ(Count(m_admin.Get("home=1").body, "srv:mode=110&amp;"), 30u);
    EXPECT_EQ(Count(Criteria(m_admin, "services", "", "aSearch").body, "srv:mode=110&amp;"), 35u);
}

TEST_F(ServicesPage, TheReportShowsTheMovementsOfThePeriodSignedAndTotalled)
{
    const unsigned long customer = Party('c', "C1", "Cliente <Um>");
    const unsigned long supplier = Party('s', "F1", "Fornecedor");
    const unsigned long moved = Service("Q001", "Consultoria", "50", "H");
    const unsigned long earlier = Service("Q002", "Manutencao");
    Service("Q003", "Nunca vendido");

    const unsigned long invoice = Document('c', "Ic", "FT", "1", "2024-03-10", customer);
    // Header, line and move are inserted in this order because each needs the ids of the rows
    // before it. Quantity 2 at price 50 gives the net 100 that the report should show.
    const unsigned long sold = Line('c', invoice, "Ic", 'S', moved, "Q001", "Consultoria <b>", "2024-03-10", "2", "50", "100");
    Move(moved, 'c', "Ic", 'S', "2024-03-10", invoice, sold, customer, "FT", "1", "2");
    const unsigned long credit = Document('c', "Rc", "NC", "1", "2024-03-20", customer);
    // The credit note's line is stored with positive amounts, like the invoice's, so the minus
    // sign expected below must come from the report.
    const unsigned long back = Line('c', credit, "Rc", 'S', moved, "Q001", "Consultoria", "2024-03-20", "1", "40", "40");
    Move(moved, 'c', "Rc", 'D', "2024-03-20", credit, back, customer, "NC", "1", "1");
    const unsigned long bought = Document('s', "Is", "FC", "7", "2024-04-01", supplier);
    const unsigned long cost = Line('s', bought, "Is", 'S', moved, "Q001", "Subcontratado", "2024-04-01", "1", "25", "25");
    Move(moved, 's', "Is", 'F', "2024-04-01", bought, cost, supplier, "FC", "7", "1");
    // Outside the period: the service is not in the report.
    const unsigned long old = Document('c', "Ic", "FT", "0", "2023-12-31", customer);
    const unsigned long oldLine = Line('c', old, "Ic", 'S', earlier, "Q002", "Manutencao", "2023-12-31", "1", "9", "9");
    // The move is dated one day before the period starts, since Criteria asks for 2024-01-01 to
    // 2024-12-31 by default. It checks the boundary as well as the filter.
    Move(earlier, 'c', "Ic", 'S', "2023-12-31", old, oldLine, customer, "FT", "0", "1");

    const BrowserAnswer report = Criteria(m_admin, "services", "", "aReport");
    EXPECT_EQ(ErrorBox(report), "");
    const std::string& body = report.body;
    EXPECT_NE(body.find("<b>Q001</b>"), std::string::npos);
    EXPECT_EQ(body.find("<b>Q002</b>"), std::string::npos);
    EXPECT_EQ(body.find("<b>Q003</b>"), std::string::npos);
    EXPECT_NE(body.find("Consultoria &lt;b&gt;"), std::string::npos) << "line texts are escaped";
    EXPECT_NE(body.find("Cliente &lt;Um&gt;"), std::string::npos) << "names are escaped";
    // The invoice adds, the credit note and the purchase subtract: 100 - 40 and -25.
    EXPECT_EQ(Count(body, ">-40"), 1u);
    EXPECT_NE(body.find(">100"), std::string::npos);
    // 100 - 40 = 60. Adding the credit note would give 140, and mixing in the purchase would give
    // 35, so the exact figure shows both the signs and the separation of customers from suppliers.
    EXPECT_EQ(Count(body, ">60"), 1u) << "the customers' total";
    // The suppliers' side has a single movement, so its line and its total are the same figure and
    // ">-25" must appear twice.
    EXPECT_EQ(Count(body, ">-25"), 2u) << "the purchase and the suppliers' total";
    // One total label for the customers and one for the suppliers. The label is read from the
    // resources, so rewording it doesn't break the test.
    EXPECT_EQ(Count(body, qvString2(nullptr, "_sItem_Total")), 2u);
    EXPECT_NE(body.find("view_rfi=" + Id(credit) + "')"), std::string::npos) << "the credit note opens in a window";

    // A movement whose document is gone is reported and left out.
    Move(moved, 'c', "Ic", 'S', "2024-05-01", 999999, 999999, customer, "FT", "99", "5");
    // No header or line has the id 999999. The message must name the move by its own series and
    // number, "FT 99", as there is no document to take them from.
    const BrowserAnswer orphan = Criteria(m_admin, "services", "", "aReport");
    EXPECT_NE(ErrorBox(orphan).find(std::string(qvString2(nullptr, "_sNo_contents")) + ": FT 99"), std::string::npos)
        << ErrorBox(orphan);
    // The customers' total is still 60, so the orphan's quantity of 5 added nothing.
    EXPECT_EQ(Count(orphan.body, ">60"), 1u);

    // The same criteria without the report button list every service again.
    EXPECT_EQ(Listed(Criteria(m_admin, "services", "", "aSearch", {{"srv_byid", "1"}})), "Q001 Q002 Q003");
}

TEST_F(ServicesPage, TheExportDownloadsTheServicesFromBothPages)
{
    Service("Q001", "Consultoria \"senior\"");
    const BrowserAnswer page = m_admin.Get("home=1");
    EXPECT_NE(page.body.find("srvimport=1"), std::string::npos) << "the top menu leads to the import page";
    // Cuts out the rest of the button's tag, up to its first ">", so that the "return false"
    // looked for belongs to this button and not to another one.
    const std::string button = Between(page.body, "id=\"aExport_Services\"", ">");
    EXPECT_NE(button.find("; return false;"), std::string::npos) << button;
    // The first query is the home page's download and the second the import page's; both must give
    // the same file name and contain the service.
    for (const char* query : {"print=1&download=1", "srvimport=1&print=1&download=1&aExport_Services=1"}) {
        SCOPED_TRACE(query);
        const BrowserAnswer csv = m_admin.Get(query);
        EXPECT_NE(csv.headers.find("filename=\"service-export.csv\""), std::string::npos) << csv.headers;
        EXPECT_NE(csv.body.find("Q001"), std::string::npos);
        // The download must be the data alone, with no HTML page around it.
        EXPECT_EQ(csv.body.find("<html"), std::string::npos);
    }
}

TEST_F(ServicesPage, AnImportedFileAddsAndChangesServicesRowByRow)
{
    Service("Q001", "Antiga", "5", "H");
    // 92 characters in three runs of 30, parted by a space and a slash, so the checks below can
    // tell where the description was cut and what went to the notes.
    const std::string longDescription = std::string(30, 'a') + " " + std::string(30, 'b') + "/" + std::string(30, 'c');
    // After the heading row come a new service, a change to the existing Q001, a row with four
    // fields instead of six, and a good row that must not be reached.
    const std::string file = "Code;Description;Unit;Price;Tax;Included\r\n"
                             "Q900;Nova <i>;UN;10;13;1\r\n"
                             "Q001;" + longDescription + ";H;60;;0\r\n"
                             "Q901;Quatro;UN;1\r\n"
                             "Q902;Depois;UN;2;6;0\r\n";
    const BrowserAnswer form = m_admin.Get("srvimport=1");
    EXPECT_NE(form.body.find("id=\"sFile\""), std::string::npos);
    const BrowserAnswer run = m_admin.PostMultipart(
        {{"srvimport", "1"}, {"aImport_Services", "x"}, {"sFile", file, "services.csv", "text/csv"}});
    EXPECT_NE(run.body.find("Successfully read " + std::to_string(file.size()) + " bytes"), std::string::npos);
    // The tag in "Nova <i>" is stored as written, since escaping belongs to the display. The casts
    // to DOUBLE drop trailing zeros, so the price compares as "10" whatever the column's decimals.
    EXPECT_EQ(Rows("SELECT srv_descr, CAST(srv_up AS DOUBLE), CAST(srv_tax AS DOUBLE), srv_unit FROM srv_item WHERE "
                   "srv_id='Q900'"),
              "Nova <i>|10|13|UN");
    // An empty tax takes the default rate; the long description goes on in the notes.
    const std::string changed = Rows("SELECT srv_descr, srv_obs, CAST(srv_up AS DOUBLE), srv_tax=(SELECT tax FROM "
                                     "doc_taxes WHERE tax_dft='1' LIMIT 1) FROM srv_item WHERE srv_id='Q001'");
    // The 31 characters are the thirty a's and the "|" that Rows puts between columns, so the
    // description ends exactly at the break, without the space.
    EXPECT_EQ(changed.substr(0, 31), std::string(30, 'a') + "|") << changed;
    EXPECT_NE(changed.find(std::string(30, 'b')), std::string::npos) << changed;
    // The notes must end with the c's, followed by the price 60 and a 1, the result of comparing
    // the stored tax with the default rate.
    EXPECT_NE(changed.find(std::string(30, 'c') + "|60|1"), std::string::npos) << changed;
    // The row of four fields is refused and stops the run.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM srv_item WHERE srv_id IN ('Q901', 'Q902')"), "0");
    EXPECT_NE(ErrorBox(run), "");
    // Q001 was changed in place and Q900 added, which makes two. Rows read before the refused one
    // stay saved.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM srv_item"), "2");
}

TEST_F(ServicesPage, TheServicesTableGivesNewServicesTheCodesOfItsLetterInTurn)
{
    for (const char* description : {"Primeiro", "Segundo"}) {
        SCOPED_TRACE(description);
        const BrowserAnswer form = m_admin.Get("page=menu&srv:mode=201");
        // The inner Between isolates the srv_id field's tag and the outer one reads its value, so
        // another field's value can't be taken by mistake.
        const std::string code = Between(Between(form.body, "id=\"srv_id\"", ">"), "value=\"", "\"");
        EXPECT_FALSE(code.empty());
        // The form is fetched anew for each service and its proposed code posted back. After the
        // save, the stored code must equal the last code kept for type 'v'.
        m_admin.Post({{"page", "menu"}, {"srv_id", code}, {"srv_descr", description}, {"aSave", "x"}});
        EXPECT_EQ(Rows("SELECT TRIM(srv_id) FROM srv_item WHERE srv_descr='" + std::string(description) + "'"),
                  Rows("SELECT TRIM(ety_last) FROM ent_types WHERE ety_ent='v'"));
    }
    // Two different codes show that the second form moved on from the code used by the first.
    EXPECT_EQ(Rows("SELECT COUNT(DISTINCT srv_id) FROM srv_item"), "2");
}

TEST_F(ServicesPage, AddingAndImportingNeedTheAddAndModifyRights)
{
    // Each profile lacks one right among p_a_v, p_a_a and p_a_e: profile 2 has no p_a_a and
    // profile 3 no p_a_v. A refusal can thus be traced to that right. The rows must exist before
    // UserPage creates users that point to them.
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_a_v, p_a_a, p_a_e) VALUES (2, 'Viewer', '0', '1', '0', '1'), "
        "(3, 'Stranger', '0', '0', '1', '1')");
    CgiBrowser viewer = UserPage("viewer", 2);
    const BrowserAnswer home = viewer.Get("home=1");
    EXPECT_NE(home.body.find("id=\"srv_search\""), std::string::npos) << "the page is shown";
    EXPECT_EQ(home.body.find("srv:mode=201"), std::string::npos) << "without the link to a new service";
    EXPECT_NE(m_admin.Get("home=1").body.find("srv:mode=201"), std::string::npos);

    // The data row has all six fields, so the refusal comes from the missing right and not from
    // the file's format.
    const BrowserAnswer refused = viewer.PostMultipart(
        {{"srvimport", "1"}, {"aImport_Services", "x"}, {"sFile", "Code\r\nQ950;Nova;UN;1;23;0\r\n", "s.csv", "text/csv"}});
    EXPECT_NE(ErrorBox(refused).find(qvString2(nullptr, "_sAccess_Denied")), std::string::npos) << ErrorBox(refused);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM srv_item"), "0");
    // A crafted save of a new service is refused as well.
    viewer.Get("srv:mode=201");
    // Hiding the link is not enough: the save is posted directly, and the table must stay empty
    // because this test stores no service of its own.
    viewer.Post({{"srv:mode", "201"}, {"srv_id", "Q960"}, {"srv_descr", "Nova"}, {"aSave", "x"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM srv_item"), "0");

    CgiBrowser stranger = UserPage("stranger", 3);
    const BrowserAnswer nothing = stranger.Get("home=1");
    EXPECT_EQ(nothing.body.find("srv_search"), std::string::npos) << "no view right: the title only";
    // TearDown looks at m_admin's faults only, so those of the two extra browsers are checked
    // here.
    EXPECT_EQ(viewer.Faults() + stranger.Faults(), "");
}

TEST_F(ServicesPage, ThePickerHandsEachServiceToTheOpenerEscaped)
{
    // The description mixes a double quote, an apostrophe and a closing script tag, the characters
    // that could end a string, the attribute or a script block early.
    Service("Q001", "Tubo 1/2\" d''agua </script>", "7.5", "M", "nota");
    const BrowserAnswer picker = m_admin.Get("page=pick&wSrv=1");
    const std::string link = Between(picker.body, "onclick='return sel_itm(", ")'>");
    // The onclick attribute is delimited by single quotes, so a raw apostrophe in the arguments
    // would cut the call short.
    EXPECT_EQ(link.find('\''), std::string::npos) << link;
    EXPECT_EQ(link.find("</"), std::string::npos) << link;
    EXPECT_EQ(link.substr(0, 4), "\"S\",");
    // 23 is the tax rate that Service stores for every row; it must reach the opener with two
    // decimals.
    EXPECT_NE(link.find(",23.00,0.00000"), std::string::npos) << link;
    EXPECT_NE(picker.body.find("<br>nota"), std::string::npos);
    EXPECT_EQ(picker.body.find("srv:mode=202"), std::string::npos) << "no change commands in the picker";
}

TEST_F(ServicesPage, ThePickersQuickSearchLooksInCodeDescriptionNotesAndUnit)
{
    // The texts are chosen so that each search word occurs in one column of one service: "ultor"
    // only in a description, "cobre" only in notes, "KM" only as a unit.
    Service("Q001", "Consultoria", "0", "H");
    Service("Q002", "Tubo", "0", "KM", "de cobre");
    Service("Q003", "Servico d''O Brien", "0", "UN");
    struct {
        const char* search;
        const char* listed;
    } cases[] = {
        {"Q001", "Q001"}, {"ultor", "Q001"}, {"cobre", "Q002"}, {"KM", "Q002"}, {"'", "Q003"}, {"", "Q001 Q002 Q003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        const BrowserAnswer page =
            m_admin.Post({{"page", "pick"}, {"wSrv", "1"}, {"lSearch_for", c.search}, {"aSearch", "x"}});
        EXPECT_EQ(Listed(page), c.listed);
        EXPECT_EQ(ErrorBox(page), "");
    }
}

// The report reads a block of services' movements, with their documents' lines and parties, in one
// statement: twelve services of a sale and a purchase each cost the statements of three, each still
// showing its own.
TEST_F(ServicesPage, TheReportOfManyServicesCostsTheStatementsOfThree)
{
    // For service 100+n (codes all digits, right-aligned as their creation stores them) a sale to
    // customer 100+n and a purchase from supplier 100+n, of 100+n each.
    const auto moves = [this](int from, int to) {
        // MariaDB's sequence tables supply the numbers: seq_1_to_3 yields 1, 2 and 3 in the column
        // seq, so one INSERT ... SELECT makes a row for each.
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        // The ids are set explicitly to 100 + seq, so that the later inserts can refer to a
        // service, party, header or line by the same number without reading ids back.
        Sql("INSERT INTO srv_item (rfi, srv_id, srv_descr, srv_unit, srv_tax) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Servico ', 100 + seq), 'UN', 23" + range);
        for (const char* side : {"c", "s"}) {
            const std::string letter = side;
            const std::string typcod = letter == "c" ? "Ic" : "Is";
            Sql("INSERT INTO ent_" + letter + "_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
                "CONCAT('" + (letter == "c" ? "Cliente " : "Fornecedor ") + "', 100 + seq)" + range);
            Sql("INSERT INTO doc_" + letter + "_dhd (rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, dhd_s_tmp) SELECT "
                "100 + seq, '" + typcod + "', 'S" + letter + "', LPAD(100 + seq, 15, ' '), '2024-03-10', 100 + seq, '0'" +
                range);
            // One line per header, with quantity 1 and both price and net equal to the id: service
            // 103 is sold for 103 and bought for 103, which ties each amount to its service.
            Sql("INSERT INTO doc_" + letter + "_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_itm, dit_kit_id, dit_descr, "
                "dit_dt, dit_qty, dit_up, dit_tliq, dit_unit) SELECT 100 + seq, 100 + seq, '" + typcod + "', 'S', 100 + seq, "
                "LPAD(100 + seq, 15, ' '), CONCAT('Linha ', 100 + seq), '2024-03-10', 1, 100 + seq, 100 + seq, 'UN'" +
                range);
            // The move joins everything made above: service, line, header and party all carry 100
            // + seq. Its type is 'S' for the sale and 'F' for the purchase.
            Sql(std::string("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_type, kmv_dt, kmv_dt_inv, kmv_doctype, kmv_ety, "
                "kmv_dit, kmv_dhd, kmv_ser, kmv_sqno, kmv_ent, kmv_qty) SELECT 'S', 100 + seq, '") + (letter == "c" ? "S" : "F") +
                "', '2024-03-10', '2024-03-10', '" + typcod + "', '" + letter + "', 100 + seq, 100 + seq, 'S" + letter +
                "', LPAD(100 + seq, 15, ' '), 100 + seq, 1" + range);
        }
    };
    const auto cost = [&](int last) {
        // The post chooses the report and its period; the plain request measured next must show
        // the same report again, so only that request's statements are counted.
        Criteria(m_admin, "services", "", "aReport");
        std::string body;
        const int count = Statements("page=services", body);
        // "#" stands for the last service's number. With last = 12 the page must hold "Servico
        // 112", "Cliente 112", "Fornecedor 112" and the purchase as "-112.00", so a low count
        // can't come from leaving services out.
        for (const std::string text : {"<b>Servico #</b>", ">Cliente #<", ">Fornecedor #<", ">-#.00<"}) {
            std::string shown = text;
            shown.replace(shown.find('#'), 1, std::to_string(100 + last));
            EXPECT_NE(body.find(shown), std::string::npos) << shown << body;
        }
        return count;
    };
    moves(1, 3);
    const int few = cost(3);
    // Adds services 104 to 112 to the three already there; starting at 4 keeps the explicit ids
    // from clashing.
    moves(4, 12);
    // Guards the comparison below, which would also hold if the log had counted nothing in both
    // runs.
    EXPECT_GT(few, 0);
    // Equality is meant strictly: a single extra statement per service would add nine to the
    // count.
    EXPECT_EQ(cost(12), few);
}

}  // namespace
