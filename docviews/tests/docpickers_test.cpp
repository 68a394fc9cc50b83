// The pop-ups of a document being edited, through real requests of programs/doc_pickers: the
// pending order lines (and the replenishment list of a supplier order), the related documents, the
// origin-series filter both share, the report series configuration and the layout preview.
#include "doc_screen_world.h"

#include "docpickers.h"

#include "articles.h"
#include "datetime.h"
#include "entities.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using doc_screen_test::DocScreenTest;

class DocPickers : public DocScreenTest {
protected:
    void SetUp() override
    {
        DocScreenTest::SetUp();
        m_consignmentSeries = Series("GC", "Nc", "e", "Consignacao");
        m_deliverySeries = Series("GT", "Tc", "e", "Guia de Transporte");
        m_quoteSeries = Series("OR", "Qc", "e", "Orcamento");
        m_supplierOrderSeries = Series("ES", "Os", "e", "Encomenda a Fornecedor");
    }
    CgiBrowser Pickers()
    {
        return CgiBrowser(m_tree, Database().Name(), std::string(KELM_TEST_PROGRAMS) + "/doc_pickers");
    }
    // The values of the hidden fields "<prefix>0", "<prefix>1" ... of a page, in order.
    static std::vector<std::string> Numbered(const BrowserAnswer& page, const std::string& prefix,
                                             const std::string& suffix = "")
    {
        std::vector<std::string> values;
        for (int n = 0;; ++n) {
            const std::string value = page.Hidden(prefix + std::to_string(n) + suffix);
            if (value.empty())
                return values;
            values.push_back(value);
        }
    }
    // The record numbers of a customer document's lines, in order.
    std::vector<std::string> LinesOf(unsigned long document)
    {
        std::vector<std::string> lines;
        std::string all = One("SELECT GROUP_CONCAT(rfi ORDER BY rfi) FROM doc_c_dit WHERE dit_dhd=" + Id(document));
        for (size_t at = 0; !all.empty() && at != std::string::npos;) {
            const size_t comma = all.find(',', at);
            lines.push_back(all.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            at = comma == std::string::npos ? comma : comma + 1;
        }
        return lines;
    }
    BrowserAnswer Orders(CgiBrowser& browser, unsigned long series, const std::string& more = "")
    {
        return browser.Get("company=1&wOrders=1&lDocument=" + Id(series) + "&ent=" + Id(m_world.customer) + more);
    }
    // A series record number as the parameter names write it.
    static std::string Pad(unsigned long id)
    {
        char text[24];
        std::snprintf(text, sizeof text, "%04lu", id);
        return text;
    }
    // A text a row of the page shows: the row's cells up to its hidden field.
    static std::string Row(const BrowserAnswer& page, int n)
    {
        const std::string name = "item_" + std::to_string(n);
        return Between(page.body, "id=\"" + name + "_sel\"", "name=\"" + name + "\"");
    }

    // An article as its creation stores it (an all-digit code, right-aligned), with stock enough in
    // the first warehouse for any order line: its record number and its code as stored.
    std::pair<unsigned long, std::string> NewArticle(const std::string& name)
    {
        CStockItem article;
        EXPECT_TRUE(article.RowAdd()) << Errors();
        article.Set("kit_descr", name.c_str());
        EXPECT_TRUE(article.RowSave()) << Errors();
        const std::string code = article.GetStr("kit_id");
        const size_t digits = code.find_first_not_of(' ');
        EXPECT_TRUE(digits > 0 && digits != std::string::npos &&
                    code.find_first_not_of("0123456789", digits) == std::string::npos)
            << "'" << code << "': an all-digit code, right-aligned";
        const unsigned long id = article.GetCurrentRFI();
        Sql("UPDATE stk_item SET kit_stock=900 WHERE rfi=" + Id(id));
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(id) + ", " + Id(m_world.warehouse1) +
            ", 900)");
        return {id, code};
    }
    // A customer as the record screen makes one (its code numbered and stored right-aligned).
    unsigned long NewCustomer(const std::string& name)
    {
        CEntityFile customer(nullptr, etCustomer);
        EXPECT_TRUE(customer.RowAdd()) << Errors();
        customer.Set("ent_name", name.c_str());
        EXPECT_TRUE(customer.RowSave()) << Errors();
        const std::string code = customer.GetStr("ent_id");
        EXPECT_TRUE(code.find_first_not_of(' ') > 0 && code.find_first_not_of(" 0123456789") == std::string::npos)
            << "'" << code << "': an all-digit code, right-aligned";
        return customer.GetCurrentRFI();
    }
    // A final order of `customer` with one line of `quantity` of `article`.
    unsigned long OrderOf(unsigned long customer, unsigned long article, int quantity)
    {
        return Document(m_orderSeries, etCustomer, {}, Kept::final, [&](CKelmDoc& doc) {
            EXPECT_TRUE(doc.SetDocEntity(customer) &&
                        doc.AddLine('P', article, nullptr, "", CDecimal(quantity), CDecimal(10), CDecimal(), CDecimal(23),
                                    false))
                << Errors();
        });
    }
    // The statements of one request of the pop-up, its answer into `page`.
    int Counted(CgiBrowser& browser, const std::string& query, BrowserAnswer& page)
    {
        // A session not saved within the last minute is saved again by its next request: never counted.
        Sql(std::string("UPDATE sys_sid SET dt_modified='") + strtimestamp(0) + "'");
        return TracedStatements(m_tree, [&] { page = browser.Get(query); });
    }

    unsigned long m_consignmentSeries = 0;
    unsigned long m_deliverySeries = 0;
    unsigned long m_quoteSeries = 0;
    unsigned long m_supplierOrderSeries = 0;
};

// An invoice lists what remains of the customer's order and consignment lines; a delivery note only
// the order lines. Fully delivered lines and lines already brought into the target are absent.
TEST_F(DocPickers, OrdersListPendingLinesByTargetKind)
{
    const unsigned long order = Document(m_orderSeries, etCustomer, {"2", "3", "4"});
    const std::vector<std::string> lines = LinesOf(order);
    ASSERT_EQ(lines.size(), 3u);
    Sql("UPDATE doc_c_dit SET dit_s_qty=dit_qty WHERE rfi=" + lines[1]);
    Sql("UPDATE doc_c_dit SET dit_s_qty=1 WHERE rfi=" + lines[2]);
    const unsigned long consignment = Document(m_consignmentSeries, etCustomer, {"5"});
    const std::string consigned = LinesOf(consignment).at(0);
    // The document being edited already holds the first order line.
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_type, dit_order, dit_qty) VALUES (999999, 'P', " + lines[0] + ", 2)");

    CgiBrowser browser = Pickers();
    struct {
        unsigned long series;
        const char* target;
        std::vector<std::string> rows;
    } cases[] = {
        {m_world.invoiceSeries, "999999", {lines[2], consigned}},
        {m_world.invoiceSeries, "0", {lines[0], lines[2], consigned}},
        {m_deliverySeries, "0", {lines[0], lines[2]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.series) + " target " + c.target);
        const BrowserAnswer page = Orders(browser, c.series, std::string("&target=") + c.target);
        EXPECT_EQ(Numbered(page, "item_"), c.rows) << page.body;
    }
    // The partly delivered line offers what remains of it.
    const BrowserAnswer page = Orders(browser, m_world.invoiceSeries, "&target=999999");
    EXPECT_NE(Row(page, 0).find(">3</a>"), std::string::npos) << Row(page, 0);
    EXPECT_EQ(browser.Faults(), "");
}

// Many pending lines cost the statements of a few, a block of lines read at a time. The articles and
// orders are those their creation stores (all-digit codes, right-aligned); every row, the late ones
// and those past a block too, shows its own order number, article and remaining quantity.
TEST_F(DocPickers, PendingLinesCostTheStatementsOfAFew)
{
    std::vector<std::pair<unsigned long, std::string>> articles;   // record number, stored code
    for (const char* name : {"Anilha", "Porca", "Mola"}) {
        CStockItem article;
        ASSERT_TRUE(article.RowAdd()) << Errors();
        article.Set("kit_descr", name);
        ASSERT_TRUE(article.RowSave()) << Errors();
        articles.emplace_back(article.GetCurrentRFI(), article.GetStr("kit_id"));
        Sql("UPDATE stk_item SET kit_stock=1000 WHERE rfi=" + Id(articles.back().first));   // enough for the lines
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(articles.back().first) + ", " +
            Id(m_world.warehouse1) + ", 1000)");
    }
    for (const auto& [id, code] : articles) {
        const size_t digits = code.find_first_not_of(' ');
        ASSERT_TRUE(digits > 0 && digits != std::string::npos &&
                    code.find_first_not_of("0123456789", digits) == std::string::npos)
            << "'" << code << "': an all-digit code, right-aligned";
        ASSERT_EQ(One("SELECT kit_id FROM stk_item WHERE rfi=" + Id(id)), code) << "stored so";
    }
    struct Shown {
        std::string line, number, code, quantity;
    };
    std::vector<Shown> lines;   // the rows the page should show, in order
    unsigned long target = 0;
    const auto addOrders = [&](size_t count) {
        while (count-- > 0) {
            const size_t first = lines.size();
            const unsigned long order = Document(m_orderSeries, etCustomer, {}, Kept::final, [&](CKelmDoc& doc) {
                for (size_t k = first; k < first + 3; ++k)
                    EXPECT_TRUE(doc.AddLine('P', articles[k % 3].first, nullptr, "", CDecimal(std::to_string(k + 1).c_str()),
                                            CDecimal(10), CDecimal(), CDecimal(23), false))
                        << Errors();
            });
            const std::string number = "EC " + One("SELECT TRIM(dhd_sqno) FROM doc_c_dhd WHERE rfi=" + Id(order));
            const std::vector<std::string> ids = LinesOf(order);
            ASSERT_EQ(ids.size(), 3u);
            for (size_t k = 0; k < 3; ++k)
                lines.push_back({ids[k], number, articles[(first + k) % 3].second, std::to_string(first + k + 1)});
        }
    };
    addOrders(2);
    ASSERT_EQ(lines.size(), 6u);
    // The document being edited already holds the first line: it is not offered.
    target = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::copy);
    Sql("UPDATE doc_c_dit SET dit_order=" + lines.front().line + " WHERE dit_dhd=" + Id(target));
    lines.erase(lines.begin());

    CgiBrowser browser = Pickers();
    Orders(browser, m_world.invoiceSeries);   // the session made
    const auto cost = [&] {
        // A session not saved within the last minute is saved again by its next request: never counted.
        Sql(std::string("UPDATE sys_sid SET dt_modified='") + strtimestamp(0) + "'");
        BrowserAnswer page;
        const int count = TracedStatements(m_tree, [&] {
            page = Orders(browser, m_world.invoiceSeries, "&diag=1&target=" + Id(target));
        });
        std::vector<std::string> rows;
        for (const Shown& shown : lines)
            rows.push_back(shown.line);
        EXPECT_EQ(Numbered(page, "item_"), rows) << page.body;
        for (size_t n = 0; n < lines.size(); ++n) {
            SCOPED_TRACE(n);
            const std::string row = Row(page, static_cast<int>(n));
            for (const std::string& value : {lines[n].number, lines[n].code, lines[n].quantity})
                EXPECT_NE(row.find(">" + value + "</a>"), std::string::npos) << value << "\n" << row;
        }
        EXPECT_EQ(browser.Faults(), "");
        return count;
    };
    const int few = cost();   // five lines
    EXPECT_GT(few, 0);
    addOrders(5);
    EXPECT_EQ(cost(), few) << "twenty lines";
    addOrders(5);
    EXPECT_LE(cost(), few + 4) << "thirty-five lines: one block more, its four reads";
}

// With the session's warehouse each row shows its article's stock there, read with the block of
// lines: twelve lines cost the statements of three, and every row, the late ones too, shows its own
// article's stock of that warehouse, not another's, nor the article's total or another warehouse's.
TEST_F(DocPickers, WarehouseStockOfManyLinesCostsTheStatementsOfAFew)
{
    struct Shown {
        std::string line, code, stock;
    };
    std::vector<Shown> lines;   // the rows the page should show, in order
    const auto addLines = [&](size_t count) {
        while (count-- > 0) {
            const size_t k = lines.size();
            const auto [article, code] = NewArticle("Artigo " + std::to_string(k));
            const std::vector<std::string> ids = LinesOf(OrderOf(m_world.customer, article, 1));
            ASSERT_EQ(ids.size(), 1u);
            const std::string stock = std::to_string(101 + k);
            Sql("UPDATE stk_wh_stt SET kwi_stock=" + stock + " WHERE kwi_kit=" + Id(article));
            Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(article) + ", " +
                Id(m_world.warehouse2) + ", 700)");
            lines.push_back({ids[0], code, stock});
        }
    };
    CgiBrowser browser = Pickers();
    const std::string query = "&kwh=" + Id(m_world.warehouse1);
    Orders(browser, m_world.invoiceSeries, query);   // the session made, with its warehouse
    const auto cost = [&] {
        BrowserAnswer page;
        const int count = Counted(browser, "company=1&wOrders=1&diag=1&lDocument=" + Id(m_world.invoiceSeries) +
                                               "&ent=" + Id(m_world.customer) + query, page);
        std::vector<std::string> rows;
        for (const Shown& shown : lines)
            rows.push_back(shown.line);
        EXPECT_EQ(Numbered(page, "item_"), rows) << page.body;
        for (size_t n = 0; n < lines.size(); ++n) {
            SCOPED_TRACE(n);
            const std::string row = Row(page, static_cast<int>(n));
            for (const std::string& value : {lines[n].code, lines[n].stock, std::string("900")})
                EXPECT_NE(row.find(">" + value + "</a>"), std::string::npos) << value << "\n" << row;
            EXPECT_EQ(row.find(">700</a>"), std::string::npos) << row;
        }
        EXPECT_EQ(browser.Faults(), "");
        return count;
    };
    addLines(3);
    const int few = cost();
    EXPECT_GT(few, 0);
    addLines(9);
    EXPECT_EQ(cost(), few) << "twelve lines";
}

// The ungrouped replenishment list names each line's customer and prices it at the supplier's terms
// for its article, both read with the block of lines: twelve customers' orders cost the statements of
// three, and every row shows its own customer, article, needed quantity and price.
TEST_F(DocPickers, ReplenishmentOfManyLinesCostsTheStatementsOfAFew)
{
    struct Shown {
        std::string customer, article, quantity, price;
    };
    std::vector<Shown> rows;   // in order
    const auto addOrders = [&](size_t count) {
        Sql("UPDATE stk_item SET kit_stock=900");   // enough for the lines
        while (count-- > 0) {
            const size_t k = rows.size();
            const std::string name = "Cliente " + std::to_string(k + 1);
            const unsigned long article = NewArticle("Artigo " + std::to_string(k + 1)).first;
            const std::string price = std::to_string(11 + k);
            Sql("INSERT INTO stk_det (det_kit, det_ety, det_ent, det_up, det_dsc1, det_dsc2, det_dsc3) VALUES (" +
                Id(article) + ", 's', " + Id(m_world.supplier) + ", " + price + ", 0, 0, 0)");
            OrderOf(NewCustomer(name), article, static_cast<int>(k + 1));
            rows.push_back({name, Id(article), std::to_string(k + 1), price});
        }
        Sql("UPDATE stk_item SET kit_stock=0, kit_sec=0, kit_pnd_po=0");   // each order needs all it asks
    };
    CgiBrowser browser = Pickers();
    const std::string query = "side=s&company=1&wOrders=1&lDocument=" + Id(m_supplierOrderSeries) + "&ent=" +
                              Id(m_world.supplier);
    browser.Get(query);   // the session made
    const auto cost = [&] {
        BrowserAnswer page;
        const int count = Counted(browser, query + "&diag=1", page);
        EXPECT_EQ(Numbered(page, "item_").size(), rows.size()) << page.body;
        for (size_t n = 0; n < rows.size(); ++n) {
            SCOPED_TRACE(n);
            const std::string row = "item_" + std::to_string(n);
            EXPECT_NE(Row(page, static_cast<int>(n)).find(">" + rows[n].customer + "</a>"), std::string::npos)
                << Row(page, static_cast<int>(n));
            EXPECT_EQ(page.Hidden(row + "_itm"), rows[n].article);
            EXPECT_EQ(std::stod(page.Hidden(row + "_qty")), std::stod(rows[n].quantity));
            EXPECT_EQ(std::stod(page.Hidden(row + "_up")), std::stod(rows[n].price));
        }
        EXPECT_EQ(browser.Faults(), "");
        return count;
    };
    addOrders(3);
    const int few = cost();
    EXPECT_GT(few, 0);
    addOrders(9);
    EXPECT_EQ(cost(), few) << "twelve orders";
}

// Unticking a series in the Include row hides its documents' lines from then on; the other series
// posted ticked stays offered.
TEST_F(DocPickers, UntickedOriginSeriesStaysHidden)
{
    const std::string ordered = LinesOf(Document(m_orderSeries, etCustomer, {"2"})).at(0);
    const std::string consigned = LinesOf(Document(m_consignmentSeries, etCustomer, {"5"})).at(0);
    CgiBrowser browser = Pickers();
    const BrowserAnswer first = Orders(browser, m_world.invoiceSeries);
    ASSERT_EQ(Numbered(first, "item_"), (std::vector<std::string>{ordered, consigned}));
    std::set<std::string> offered;
    for (const std::string& rfi : Numbered(first, "ser_", "rfi"))
        offered.insert(rfi);
    EXPECT_EQ(offered, (std::set<std::string>{Id(m_orderSeries), Id(m_consignmentSeries)}));

    const std::vector<std::string> series = Numbered(first, "ser_", "rfi");
    FormFields post = {{"company", "1"}, {"wOrders", "1"}, {"lDocument", Id(m_world.invoiceSeries)},
                       {"ent", Id(m_world.customer)}, {"order_max", std::to_string(series.size())}};
    for (size_t k = 0; k < series.size(); ++k) {
        post.push_back({"ser_" + std::to_string(k) + "rfi", series[k]});
        if (series[k] != Id(m_orderSeries))
            post.push_back({"ser_" + std::to_string(k), "1"});
    }
    EXPECT_EQ(Numbered(browser.Post(post), "item_"), std::vector<std::string>{consigned});
    EXPECT_EQ(Numbered(Orders(browser, m_world.invoiceSeries), "item_"), std::vector<std::string>{consigned});
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='ord_Ic-" + Pad(m_orderSeries) + "'"), "0");
}

// On the customer side the quantity shows against the stock: short with some stock "subwarn",
// without any "redwarn", covered "subtil".
TEST_F(DocPickers, OrderRowsColouredByStock)
{
    Document(m_orderSeries, etCustomer, {"5"});
    CgiBrowser browser = Pickers();
    struct {
        const char* stock;
        const char* shown;
    } cases[] = {{"3", "subwarn"}, {"0", "redwarn"}, {"5", "subtil"}, {"20", "subtil"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        Sql(std::string("UPDATE stk_item SET kit_stock=") + c.stock + " WHERE rfi=" + Id(m_world.article));
        const std::string row = Row(Orders(browser, m_world.invoiceSeries), 0);
        const std::string quantity = row.substr(row.rfind("<a class=\""));
        EXPECT_EQ(Between(quantity, "<a class=\"", "\""), c.shown) << row;
        for (const char* warning : {"redwarn", "subwarn"})
            if (std::string(warning) != c.shown) {
                EXPECT_EQ(row.find(warning), std::string::npos) << row;
            }
    }
}

// A supplier order lists what must be bought for the customers' open order lines: pending - stock +
// security stock - already on order; nothing when the stock covers it; per article when aggregated.
TEST_F(DocPickers, ReplenishmentNeedsWhatStockDoesNotCover)
{
    Document(m_orderSeries, etCustomer, {"10"});
    const unsigned long second = Document(m_orderSeries, etCustomer, {"7"});
    Sql("UPDATE doc_c_dhd SET dhd_s_stt=CONCAT('n', SUBSTRING(dhd_s_stt, 2)) WHERE rfi=" + Id(second));   // voided for now
    CgiBrowser browser = Pickers();
    const std::string query = "side=s&company=1&wOrders=1&lDocument=" + Id(m_supplierOrderSeries) + "&ent=" +
                              Id(m_world.supplier);
    Sql("UPDATE stk_item SET kit_stock=4, kit_sec=2, kit_pnd_po=3 WHERE rfi=" + Id(m_world.article));
    BrowserAnswer page = browser.Get(query);
    ASSERT_EQ(page.Hidden("item_0"), "#") << page.body;
    EXPECT_EQ(std::stod(page.Hidden("item_0_qty")), 5.0);
    EXPECT_EQ(page.Hidden("item_0_itm"), Id(m_world.article));
    EXPECT_EQ(page.Hidden("item_0_type"), "P");
    EXPECT_EQ(page.Hidden("item_1"), "");

    Sql("UPDATE stk_item SET kit_stock=20 WHERE rfi=" + Id(m_world.article));
    EXPECT_EQ(browser.Get(query).Hidden("item_0"), "") << "the stock covers the order";

    // Two orders of the same article: two rows, or one with their sum when aggregated.
    Sql("UPDATE stk_item SET kit_stock=4 WHERE rfi=" + Id(m_world.article));
    Sql("UPDATE doc_c_dhd SET dhd_s_stt=CONCAT('0', SUBSTRING(dhd_s_stt, 2)) WHERE rfi=" + Id(second));
    EXPECT_EQ(Numbered(browser.Get(query), "item_").size(), 2u);
    page = browser.Post({{"side", "s"}, {"company", "1"}, {"wOrders", "1"}, {"lDocument", Id(m_supplierOrderSeries)},
                         {"ent", Id(m_world.supplier)}, {"o_aggr", "1"}});
    EXPECT_EQ(Numbered(page, "item_").size(), 1u) << page.body;
    EXPECT_EQ(std::stod(page.Hidden("item_0_qty")), 12.0);
    EXPECT_EQ(browser.Faults(), "");
}

// The discount columns follow the company's number of line discounts of the picker's side: none,
// the first, the first two, all three; the other side's number plays no part.
TEST_F(DocPickers, OrderDiscountColumnsFollowTheCompany)
{
    const std::string line = LinesOf(Document(m_orderSeries, etCustomer, {"2"})).at(0);
    Sql("UPDATE doc_c_dit SET dit_dsc1=5, dit_dsc2=6, dit_dsc3=7 WHERE rfi=" + line);
    CgiBrowser browser = Pickers();
    const std::string replenishment = "side=s&company=1&wOrders=1&lDocument=" + Id(m_supplierOrderSeries) + "&ent=" +
                                      Id(m_world.supplier);
    struct {
        const char* customers;
        const char* suppliers;
        bool supplierSide;
        size_t columns;
    } cases[] = {
        {"0", "3", false, 0}, {"1", "0", false, 1}, {"2", "0", false, 2}, {"3", "0", false, 3},
        {"3", "0", true, 0},  {"0", "2", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.customers) + "/" + c.suppliers + (c.supplierSide ? " replenishment" : ""));
        Sql(std::string("UPDATE sys_company SET cmp_s_c_dsc2='") + c.customers + "', cmp_s_s_dsc2='" + c.suppliers +
            "' WHERE rfi=1");
        const BrowserAnswer page = c.supplierSide ? browser.Get(replenishment) : Orders(browser, m_world.invoiceSeries);
        EXPECT_EQ(Count(page.body, "colspan=\"1\">%</td>"), c.columns) << page.body;
        if (c.supplierSide)
            continue;
        const std::string row = Row(page, 0);
        const char* shown[] = {">5</a>", ">6</a>", ">7</a>"};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(row.find(shown[i]) != std::string::npos, i < c.columns) << shown[i] << "\n" << row;
    }
    EXPECT_EQ(browser.Faults(), "");
}

// Stored texts reach the pickers as text: a series id and title, a customer's name and id and a
// line's description with markup and quotes are escaped in cells, and the page-script arguments go
// through the script escaper.
TEST_F(DocPickers, StoredTextsStayText)
{
    const std::string id = "E<'", title = "Enc <b>\"1'", name = "Cli <u>\"3'", code = "C'\"<1";
    const unsigned long series = Series("E<''", "Oc", "e", "Enc <b>\"1''");
    const unsigned long order = Document(series, etCustomer, {"2"});
    Sql("UPDATE doc_c_dit SET dit_descr='Ani <i>\"2''', dit_descr2='' WHERE dit_dhd=" + Id(order));
    Sql("UPDATE doc_c_dhd SET dhd_ent_id='C''\"<1' WHERE rfi=" + Id(order));
    Sql("UPDATE ent_c_ent SET ent_name='Cli <u>\"3''' WHERE rfi=" + Id(m_world.customer));
    CgiBrowser browser = Pickers();

    const BrowserAnswer orders = Orders(browser, m_world.invoiceSeries);
    ASSERT_EQ(Numbered(orders, "item_"), LinesOf(order)) << orders.body;
    EXPECT_NE(orders.body.find(HtmlEscaped(id.c_str()) + " - " + HtmlEscaped(title.c_str())), std::string::npos)
        << orders.body;
    // (Quotes in a cell's text need no escaping.)
    EXPECT_NE(Row(orders, 0).find(">E&lt;' 1</a>"), std::string::npos) << Row(orders, 0);
    EXPECT_NE(Row(orders, 0).find(">Ani &lt;i&gt;\"2' </a>"), std::string::npos) << Row(orders, 0);

    // Without an entity (a session that never named one) the related picker's rows hand the document
    // to the opener through sel_itm.
    CgiBrowser anyone = Pickers();
    const BrowserAnswer related = anyone.Get("company=1&wDoc=1&lDocument=" + Id(m_deliverySeries));
    const std::string call = "return sel_itm('D', '" + Id(order) + "', '" +
                             ScriptStringInAttribute((title + " " + id + " 1").c_str()) + "', '" +
                             ScriptStringInAttribute(code.c_str()) + "')\"";
    EXPECT_NE(related.body.find(call), std::string::npos) << call << "\n" << related.body;
    // The customer's name in the related picker's title and in the replenishment's customer cell.
    const BrowserAnswer titled = browser.Get("company=1&wDoc=1&lDocument=" + Id(m_deliverySeries) + "&ent=" +
                                             Id(m_world.customer));
    EXPECT_NE(titled.body.find(HtmlEscaped(name.c_str())), std::string::npos) << titled.body;
    Sql("UPDATE stk_item SET kit_stock=0, kit_sec=0, kit_pnd_po=0 WHERE rfi=" + Id(m_world.article));
    const BrowserAnswer replenishment = browser.Get("side=s&company=1&wOrders=1&lDocument=" +
                                                    Id(m_supplierOrderSeries) + "&ent=" + Id(m_world.supplier));
    EXPECT_NE(Row(replenishment, 0).find(">Cli &lt;u&gt;\"3'</a>"), std::string::npos) << replenishment.body;
    for (const BrowserAnswer* page : {&orders, &related, &titled, &replenishment})
        for (const char* markup : {"<b>", "<i>", "<u>"})
            EXPECT_EQ(page->body.find(markup), std::string::npos) << markup << "\n" << page->body;
    EXPECT_EQ(browser.Faults() + anyone.Faults(), "");
}

// A series whose use the user's privilege profile denies is not offered in the origin-series chooser;
// a row that does not deny (or another profile's denial) changes nothing.
TEST_F(DocPickers, DeniedSeriesNotOfferedAsOrigin)
{
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (5, 'D', " +
        Id(m_orderSeries) + ", '1'), (6, 'D', " + Id(m_quoteSeries) + ", '0')");
    CgiBrowser browser = Pickers();
    auto offered = [&](const char* profile) {
        const BrowserAnswer page = browser.Get("company=1&wDoc=1&lDocument=" + Id(m_deliverySeries) + "&ent=" +
                                               Id(m_world.customer) + "&priv=" + profile);
        const std::vector<std::string> listed = Numbered(page, "ser_", "rfi");
        EXPECT_EQ(page.Hidden("org_max"), std::to_string(listed.size())) << page.body;
        return std::set<std::string>(listed.begin(), listed.end());
    };
    std::set<std::string> all = offered("0");
    EXPECT_TRUE(all.count(Id(m_orderSeries)) && all.count(Id(m_quoteSeries)));
    EXPECT_EQ(offered("6"), all);
    all.erase(Id(m_orderSeries));
    EXPECT_EQ(offered("5"), all);
    EXPECT_EQ(browser.Faults(), "");
}

// A delivery lists open orders and quotations and the invoices waiting to be shipped; a receipt the
// open invoices, each with its balance to pay; an unticked origin series stays hidden for the kind.
TEST_F(DocPickers, RelatedDocumentsByTargetKind)
{
    const unsigned long order = Document(m_orderSeries, etCustomer, {"2"});
    const unsigned long quote = Document(m_quoteSeries, etCustomer, {"2"});
    const unsigned long shipping = Document(m_world.invoiceSeries, etCustomer, {"1"});
    const unsigned long shipped = Document(m_world.invoiceSeries, etCustomer, {"1"});
    Sql("UPDATE doc_c_dhd SET dhd_f_2='1', dhd_shp_dt=NULL WHERE rfi=" + Id(shipping));
    Sql("UPDATE doc_c_dhd SET dhd_f_2='1', dhd_shp_dt='2024-02-01' WHERE rfi=" + Id(shipped));
    CgiBrowser browser = Pickers();
    auto listed = [&](const BrowserAnswer& page) {
        const std::vector<std::string> rows = Numbered(page, "doc_");
        return std::set<std::string>(rows.begin(), rows.end());
    };
    const std::string delivery = "company=1&wDoc=1&lDocument=" + Id(m_deliverySeries) + "&ent=" + Id(m_world.customer);
    const BrowserAnswer page = browser.Get(delivery);
    EXPECT_EQ(listed(page), (std::set<std::string>{Id(order), Id(quote), Id(shipping)})) << page.body;

    const BrowserAnswer receipt =
        browser.Get("company=1&wDoc=1&lDocument=" + Id(m_world.receiptSeries) + "&ent=" + Id(m_world.customer));
    EXPECT_EQ(listed(receipt), (std::set<std::string>{Id(shipping), Id(shipped)})) << receipt.body;
    EXPECT_NE(receipt.body.find("name=\"doc_0_bal\""), std::string::npos);
    EXPECT_NE(receipt.body.find("class=\"InpEdNum\""), std::string::npos);

    // The order series unticked, the others ticked: the order is gone, now and later.
    const std::vector<std::string> series = Numbered(page, "ser_", "rfi");
    FormFields post = {{"company", "1"}, {"wDoc", "1"}, {"lDocument", Id(m_deliverySeries)},
                       {"ent", Id(m_world.customer)}, {"org_max", std::to_string(series.size())}};
    for (size_t k = 0; k < series.size(); ++k) {
        post.push_back({"ser_" + std::to_string(k) + "rfi", series[k]});
        if (series[k] != Id(m_orderSeries))
            post.push_back({"ser_" + std::to_string(k), "1"});
    }
    EXPECT_EQ(listed(browser.Post(post)), (std::set<std::string>{Id(quote), Id(shipping)}));
    EXPECT_EQ(listed(browser.Get(delivery)), (std::set<std::string>{Id(quote), Id(shipping)}));
    EXPECT_EQ(browser.Faults(), "");
}

// A document being edited is offered no origin it already brings in (a reference line of it names
// that origin); the query leaves those out, so a row costs no statement of its own.
TEST_F(DocPickers, RelatedDocumentsLeaveOutTheOriginsTheTargetAlreadyHolds)
{
    const unsigned long held = Document(m_orderSeries, etCustomer, {"2"});
    const unsigned long offered = Document(m_orderSeries, etCustomer, {"2"});
    const unsigned long target = Document(m_deliverySeries, etCustomer, {"1"}, Kept::copy);
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_type, dit_s_stt, dit_itm, dit_qty, dit_pos) VALUES (" + Id(target) +
        ", 'D', 'D00000', " + Id(held) + ", 0, 9)");
    CgiBrowser browser = Pickers();
    const std::string related = "company=1&wDoc=1&lDocument=" + Id(m_deliverySeries) + "&ent=" + Id(m_world.customer);
    for (const auto& [query, expected] : std::vector<std::pair<std::string, std::set<std::string>>>{
             {related, {Id(held), Id(offered)}}, {related + "&target=" + Id(target), {Id(offered)}}}) {
        const BrowserAnswer page = browser.Get(query);
        const std::vector<std::string> rows = Numbered(page, "doc_");
        EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()), expected) << query << page.body;
    }
    EXPECT_EQ(browser.Faults(), "");
}

// The origin-series filter: the condition asks for each valid letter, series hidden from the user
// menu are left out, a zero-valued parameter restricts without allowing, and a series Initialize did
// not return never belongs.
TEST_F(DocPickers, RelatedSeriesFilter)
{
    const unsigned long hidden = Series("EH", "Oc", "e", "Encomenda Oculta");
    Sql("UPDATE doc_series SET ser_c_mnu_u='0' WHERE rfi=" + Id(hidden));
    CRelatedSeries filter;
    filter.AddValidType("O");
    filter.AddValidType("Q");
    ASSERT_TRUE(filter.Initialize(etCustomer)) << Errors();
    std::set<std::string> found;
    for (const OptionEntry* entry : filter.GetSeries().m_Values)
        found.insert(entry->first);
    EXPECT_EQ(found, (std::set<std::string>{"EC", "OR"}));
    CRelatedSeries copy = filter;
    EXPECT_TRUE(filter.Belongs("EC", 'T', "org")) << "no parameter: every series is offered";
    EXPECT_TRUE(filter.Belongs("", 'T', "org"));
    EXPECT_FALSE(filter.Belongs("FT", 'T', "org")) << "not an origin kind";
    EXPECT_FALSE(filter.Belongs("EH", 'T', "org")) << "not in the user menu";

    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('org_Tc-" + Pad(m_orderSeries) + "', '0')");
    EXPECT_FALSE(copy.Belongs("EC", 'T', "org"));
    EXPECT_FALSE(copy.Belongs("OR", 'T', "org")) << "a zero-valued row restricts without allowing";
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('org_Tc-" + Pad(m_quoteSeries) + "', '1'), ('org_Tc-" +
        Pad(m_world.invoiceSeries) + "', '1')");
    CRelatedSeries fresh;
    fresh.AddValidType("O");
    fresh.AddValidType("Q");
    ASSERT_TRUE(fresh.Initialize(etCustomer));
    EXPECT_TRUE(fresh.Belongs("OR", 'T', "org"));
    EXPECT_FALSE(fresh.Belongs("EC", 'T', "org"));
    EXPECT_FALSE(fresh.Belongs("FT", 'T', "org")) << "allowed, but not returned by Initialize";
    CRelatedSeries invoices = filter;
    EXPECT_TRUE(invoices.Belongs("EC", 'I', "org")) << "the parameters are per target letter";
}

// The report series pop-up lists the series of its side that may count (never P or Q), and a save
// replaces every choice of that side, 1 or 0, leaving the other side's alone; a side other than
// 'c' or 's' and a save without "ser_max" change nothing.
TEST_F(DocPickers, ReportSeriesConfiguration)
{
    const std::string supplierChoice = "ser_s-" + Pad(m_world.purchaseSeries);
    const std::string receiptChoice = "ser_c-" + Pad(m_world.receiptSeries);
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('" + supplierChoice + "', '1'), ('" + receiptChoice +
        "', '1')");
    CgiBrowser browser = Pickers();
    const BrowserAnswer page = browser.Get("wSeries=1&rep_ety=c");
    const std::vector<std::string> listed = Numbered(page, "ser_", "rfi");
    const std::set<std::string> shown(listed.begin(), listed.end());
    EXPECT_EQ(shown, (std::set<std::string>{Id(m_world.invoiceSeries), Id(m_orderSeries), Id(m_consignmentSeries),
                                            Id(m_deliverySeries)}))
        << page.body;
    EXPECT_EQ(page.Hidden("ser_max"), std::to_string(listed.size()));
    EXPECT_NE(page.body.find("group=1"), std::string::npos);

    auto stored = [&]() { return One("SELECT GROUP_CONCAT(par_name, '=', par_value ORDER BY par_name) FROM sys_params "
                                     "WHERE par_name LIKE 'ser\\\\_%'"); };
    const std::string before = stored();
    for (const char* side : {"x", "'"}) {
        SCOPED_TRACE(side);
        browser.Post({{"wSeries", "1"}, {"aSave", "1"}, {"rep_ety", side}, {"ser_max", "1"},
                      {"ser_0rfi", Id(m_world.invoiceSeries)}, {"ser_0", "1"}});
        EXPECT_EQ(stored(), before);
    }
    browser.Post({{"wSeries", "1"}, {"aSave", "1"}, {"rep_ety", "c"}});
    EXPECT_EQ(stored(), before) << "a save without the list deletes nothing";

    FormFields save = {{"wSeries", "1"}, {"aSave", "1"}, {"rep_ety", "c"}, {"ser_max", std::to_string(listed.size())}};
    for (size_t k = 0; k < listed.size(); ++k) {
        save.push_back({"ser_" + std::to_string(k) + "rfi", listed[k]});
        if (listed[k] == Id(m_world.invoiceSeries))
            save.push_back({"ser_" + std::to_string(k), "1"});
    }
    const BrowserAnswer saved = browser.Post(save);
    EXPECT_NE(saved.body.find("window.close();"), std::string::npos);
    std::string expected;
    std::set<std::string> names;
    for (const std::string& rfi : listed)
        names.insert("ser_c-" + Pad(std::stoul(rfi)) + "=" + (rfi == Id(m_world.invoiceSeries) ? "1" : "0"));
    names.insert(supplierChoice + "=1");
    for (const std::string& name : names)
        expected += (expected.empty() ? "" : ",") + name;
    EXPECT_EQ(stored(), expected) << "the receipt series' choice is gone, the supplier's kept";
    EXPECT_EQ(browser.Faults(), "");
}

// The layout preview prints a sample of the series' type: an invoice with its article line and a
// text line, a receipt in the receipt layout; a request without the entity letter, with letters that
// are not one each, or a series file naming a folder prints nothing of them.
TEST_F(DocPickers, LayoutPreview)
{
    // (Naming the second description would leave out the lines without an article.)
    const char* rows = "ROWDATA_BEGIN\n<p class=\"line\">$dit_descr</p>\nROWDATA_END\n";
    for (const char* folder : {"/www/html/0", "/elsewhere"})
        std::filesystem::create_directories(m_tree.Root() + folder);
    m_tree.WriteFile("www/html/0/doc_template_inv.html", std::string("<p>INVOICE-LAYOUT</p>\n") + rows);
    m_tree.WriteFile("www/html/0/doc_template_rec.html", std::string("<p>RECEIPT-LAYOUT</p>\n") + rows);
    m_tree.WriteFile("www/html/own.html", std::string("<p>OWN-LAYOUT</p>\n") + rows);
    m_tree.WriteFile("elsewhere/evil.html", "<p>EVIL-LAYOUT</p>\n");
    CgiBrowser browser = Pickers();

    const BrowserAnswer invoice = browser.Get("company=1&wDoc=1&doc_preview=I&enttype=c");
    EXPECT_NE(invoice.body.find("INVOICE-LAYOUT"), std::string::npos) << invoice.body;
    EXPECT_EQ(Count(invoice.body, "<p class=\"line\">"), 2u);
    EXPECT_NE(invoice.body.find("CHAMPION BRAND ART."), std::string::npos);
    EXPECT_NE(invoice.body.find("ITEM TWO FREE TEXT"), std::string::npos);

    const BrowserAnswer receipt = browser.Get("company=1&wDoc=1&doc_preview=P&enttype=c");
    EXPECT_NE(receipt.body.find("RECEIPT-LAYOUT"), std::string::npos) << receipt.body;
    EXPECT_EQ(Count(receipt.body, "<p class=\"line\">"), 1u);

    struct {
        const char* query;
        const char* message;
    } refused[] = {
        {"doc_preview=I", "SampleDocument: missing args."},
        {"doc_preview=I&enttype=cc", "SampleDocument: invalid args."},
        {"doc_preview=X&enttype=a", "Doc. Preview (PT/Xa)"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.query);
        const BrowserAnswer page = browser.Get(std::string("company=1&wDoc=1&") + c.query);
        EXPECT_NE(page.body.find(c.message), std::string::npos) << page.body;
        EXPECT_EQ(page.body.find("-LAYOUT"), std::string::npos);
    }

    struct {
        const char* file;
        const char* shown;
    } files[] = {{"own.html", "OWN-LAYOUT"}, {"../../elsewhere/evil.html", "INVOICE-LAYOUT"},
                 {"..\\elsewhere\\evil.html", "INVOICE-LAYOUT"}, {"/etc/passwd", "INVOICE-LAYOUT"}};
    for (const auto& c : files) {
        SCOPED_TRACE(c.file);
        const BrowserAnswer page =
            browser.Post({{"company", "1"}, {"wDoc", "1"}, {"doc_preview", "I"}, {"enttype", "c"}, {"ser_print", c.file}});
        EXPECT_NE(page.body.find(c.shown), std::string::npos) << page.body;
        EXPECT_EQ(page.body.find("EVIL-LAYOUT"), std::string::npos);
    }
    EXPECT_EQ(browser.Faults(), "");
}

// The text pop-up: an empty text area with the cursor in it and its Save handing the text back.
TEST_F(DocPickers, TextInput)
{
    CgiBrowser browser = Pickers();
    const BrowserAnswer page = browser.Get("wTxt=1");
    const std::string area = Between(page.body, "<textarea", "</textarea>");
    EXPECT_NE(area.find("dit_text"), std::string::npos) << page.body;
    EXPECT_EQ(area.substr(area.find('>') + 1), "");
    EXPECT_NE(page.body.find("sel_text"), std::string::npos);
    EXPECT_NE(page.body.find("dit_text"), page.body.rfind("dit_text")) << "the focus goes to the text area";
}

}  // namespace
