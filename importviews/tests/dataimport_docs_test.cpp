// The document importer against MariaDB: rows grouped into documents and items and stored final in
// the chosen series through the document engine; repeated numbers; a document the database refuses
// midway that leaves nothing behind while the next one imports; a test run that changes nothing;
// the refusals of a run; the destinations offered.
#include "import_session.h"
#include "import_world.h"

#include "docnumbering.h"

#include "privileges.h"

#include "mydb.h"
#include "sysconfig.h"
#include "test_cgi.h"
#include "test_text.h"
#include "company.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace import_test {
namespace {

using Documents = Testable<CLoadDocs>;

const char* const kHead = "doc_c_dhd";
const char* const kLine = "doc_c_dit";

std::string Today() { return CMyDateTime().GetY4MD(); }
std::string LastYear() { return std::to_string(CMyDateTime().GetYear() - 1) + "-06-30"; }

// Document and item grouping columns (not imported), the date, the customer's code, and the line's
// article, quantity and price; then the case's own columns.
std::vector<Column> Documented(std::vector<Column> extra = {})
{
    std::vector<Column> columns = {{"", "", 1, "Doc", true},  {"", "", 2, "Item", true}, {kHead, "dhd_dt"},
                                   {kEnt, "ent_id"},          {kLine, "dit_kit_id"},     {kLine, "dit_qty"},
                                   {kLine, "dit_up"}};
    columns.insert(columns.end(), extra.begin(), extra.end());
    return columns;
}

// One input line: document, item, date, customer C1, article A1, quantity, price 10; then `more`.
std::string Row(const std::string& document, const std::string& item, const std::string& quantity,
                const std::string& more = "", const std::string& date = Today())
{
    return document + ";" + item + ";" + date + ";C1;A1;" + quantity + ";10" + more + "\n";
}

class DocImport : public ImportWorld {
protected:
    void SetUp() override
    {
        ImportWorld::SetUp();
        Session.SetN("_lDocument", static_cast<long>(m_world.invoiceSeries));
    }

    bool Import(const std::string& content, const std::vector<Column>& columns, bool test = false,
                unsigned long series = 0)
    {
        CDocumentSeries table;
        EXPECT_TRUE(table.RowLoad(series ? series : m_world.invoiceSeries)) << Errors();
        ser_stru record;
        table.GetData(record);
        m_importer = std::make_unique<Documents>(etCustomer, record, "EUR");
        m_importer->SetTestRun(test);
        return Run(*m_importer, content, Layout(columns));
    }
    // The final documents of FT: number, lines, 5th status character.
    std::string Stored()
    {
        return Rows("SELECT CONCAT_WS(' ', TRIM(dhd_sqno), (SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=d.rfi), "
                    "SUBSTRING(dhd_s_stt, 5, 1)) FROM doc_c_dhd d WHERE dhd_ser='FT' AND dhd_s_tmp='0' ORDER BY rfi");
    }
    std::string Stock() { return One("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE kit_id='A1'"); }
    // What a run could change, table by table.
    std::string Tables()
    {
        return Rows("CHECKSUM TABLE doc_c_dhd, doc_c_dit, doc_c_dvl, doc_c_dcm, doc_c_dsg, doc_c_snb, doc_series, "
                    "stk_item, stk_mov, stk_wh_stt, stk_warehouse, srv_item, ent_c_ent, ent_c_adr, ent_c_cnt, "
                    "ent_c_cls, ent_r_ent, sys_attrs, sys_company");
    }
    bool Shows(const std::string& text) { return m_page.find(text) != std::string::npos; }

    std::unique_ptr<Documents> m_importer;
};

// Rows A1, A2, B1 become two final invoices numbered in file order, with two and one lines, the
// stock moved, the base currency, bit 2 of the fifth status character, and no signature.
TEST_F(DocImport, RowsBecomeDocumentsAndItemsInTheChosenSeries)
{
    const std::string before = One("SELECT * FROM sys_company");
    ASSERT_TRUE(Import(Row("A", "1", "2") + Row("A", "2", "1") + Row("B", "1", "3"), Documented())) << Errors();
    EXPECT_EQ(Stored(), "1 2 2;2 1 2");
    EXPECT_EQ(Stock(), "9");
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_mov"), "3");
    EXPECT_EQ(Rows("SELECT DISTINCT CONCAT_WS(' ', dhd_cur, dhd_ent=" + Id(m_world.customer) +
                   ", dhd_loc=" + Id(m_world.warehouse1) + ") FROM doc_c_dhd"),
              "EUR 1 1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "0");
    EXPECT_EQ(One("SELECT TRIM(ser_sqno) FROM doc_series WHERE rfi=" + Id(m_world.invoiceSeries)), "3");
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    EXPECT_TRUE(Shows("Documents examined: <b>2</b>")) << m_page;
    EXPECT_TRUE(Shows("New Documents: <b>2</b>")) << m_page;
    // Negative stock is allowed for this request only: the stored company is unchanged.
    EXPECT_EQ(One("SELECT * FROM sys_company"), before);
    EXPECT_EQ(GetCompany()->GetInt("cmp_s_neg_stock"), 1);
}

// A series the file names wins over the chosen one; the header takes the file's notes with LF line
// ends, the day and the run's stamp; a layout with a tax column tells the engine the taxes are given.
TEST_F(DocImport, TheFilesSeriesNotesAndStamps)
{
    const unsigned long other = InsertId("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, "
                                         "ser_id, ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', "
                                         "'i', 'v', 'I', 'c', 'FS', 'Ic', 'Outra', '1', '1', '1')");
    const auto columns = Documented({{kHead, "dhd_ser"}, {kHead, "dhd_obs"}, {kLine, "dit_tax"}});
    ASSERT_TRUE(Import(Row("A", "1", "1", ";FS;\"linha 1\flinha 2\";23"), columns)) << Errors();
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', dhd_ser, TRIM(dhd_sqno), dhd_r_3) FROM doc_c_dhd"),
              "FS 1 " + std::to_string(static_cast<uint32_t>(CMyDateTime())));
    EXPECT_EQ(One("SELECT TRIM(ser_sqno) FROM doc_series WHERE rfi=" + Id(other)), "2");
    EXPECT_EQ(One("SELECT REPLACE(dcm_text, '\\n', '|') FROM doc_c_dcm"), "linha 1|linha 2");
    EXPECT_EQ(VarGetN("HasVATInput"), 1);
    ASSERT_TRUE(Import(Row("B", "1", "1"), Documented())) << Errors();
    EXPECT_EQ(VarGetN("HasVATInput"), 0);
}

// Rows of one item merge: a differing value is joined after "/", an equal one stays once. A row
// shorter than the layout has no value for the columns it lacks.
TEST_F(DocImport, RowsOfOneItemMergeAndShortRowsLackTheirMissingValues)
{
    const auto columns = Documented({{kLine, "dit_batch"}});
    ASSERT_TRUE(Import(Row("A", "1", "1", ";S1") + Row("A", "1", "1", ";S1") + Row("A", "1", "1", ";S2") +
                           "A;2;" + Today() + ";C1;A1;4\n",
                       columns))
        << Errors();
    EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', CAST(dit_qty AS DOUBLE), dit_batch) FROM doc_c_dit ORDER BY dit_pos"),
              "1 S1/S2;4 ");
    EXPECT_EQ(Stored(), "1 2 2");
}

// A number that exists in the series this year is a repeat: counted, not stored. "15,00" is the
// number 15, which another year has already.
TEST_F(DocImport, RepeatedNumbersAreCountedAndSkipped)
{
    InsertId("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod, dhd_s_stt) VALUES ('FT', '" +
             DocNumberText("15") + "', '" + LastYear() + "', '0', 'Ic', '001002')");
    const auto columns = Documented({{kHead, "dhd_sqno"}});
    ASSERT_TRUE(Import(Row("A", "1", "1", ";15,00") + Row("B", "1", "1", ";15") + Row("C", "1", "1", ";16'X") +
                           Row("D", "1", "1", ";16'X"),
                       columns))
        << Errors();
    EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', TRIM(dhd_sqno), YEAR(dhd_dt)) FROM doc_c_dhd ORDER BY rfi"),
              "15 " + LastYear().substr(0, 4) + ";15 " + Today().substr(0, 4) + ";16'X " + Today().substr(0, 4));
    EXPECT_EQ(m_importer->Repeated(), 2);
    EXPECT_TRUE(Shows("Documents repeated: <b>2</b>")) << m_page;
    EXPECT_TRUE(Shows("Documents examined: <b>4</b>")) << m_page;
}

// The database refuses a stock move of the second document: nothing of it remains (header, lines,
// stock moves, its number), its lines are the failed rows, and the third document imports.
TEST_F(DocImport, ADocumentRefusedMidwayLeavesNothingAndTheNextImports)
{
    Sql("CREATE TRIGGER refuse_move BEFORE INSERT ON stk_mov FOR EACH ROW BEGIN IF ABS(NEW.kmv_qty)=7 THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    const std::string refused = Row("B", "1", "1") + Row("B", "2", "7");
    ASSERT_TRUE(Import(Row("A", "1", "1") + refused + Row("C", "1", "2"), Documented())) << Errors();
    EXPECT_EQ(Stored(), "1 1 2;2 1 2");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit"), "2");
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_mov"), "2");
    EXPECT_EQ(Stock(), "12");
    EXPECT_EQ(One("SELECT TRIM(ser_sqno) FROM doc_series WHERE rfi=" + Id(m_world.invoiceSeries)), "3");
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    EXPECT_EQ(ReadWholeFile(m_importer->ObjectDumpFileName()), refused + "\n");
    EXPECT_TRUE(Shows("New Documents: <b>2</b>")) << m_page;
    EXPECT_TRUE(Shows("Documents rejected for content: <b>1</b>")) << m_page;
    EXPECT_TRUE(Shows("Documents examined: <b>3</b>")) << m_page;
    EXPECT_TRUE(Shows("class=\"iLnk\"")) << m_page;
}

// A test run changes no document, party, stock or series table and reports one row per document,
// the new customer and the new article it would make, every value escaped.
TEST_F(DocImport, ATestRunChangesNothingAndReportsEveryDocument)
{
    const auto columns = Documented({{kEnt, "ent_name"}, {kEnt, "ent_taxid"}, {"ent_c_adr", "adr_1"},
                                     {"ent_c_adr", "adr_3"}, {kLine, "dit_descr"}});
    const std::string before = Tables();
    ASSERT_TRUE(Import(Row("A", "1", "1", ";Cliente Um;123456789;Rua;1000;<b>Parafuso & Cia</b>") +
                           "B;1;" + Today() + ";N7;NOVO;1;10;Novo Cliente;501000007;Rua Nova;1000-007;Artigo novo\n",
                       columns, true))
        << Errors();
    EXPECT_EQ(Tables(), before);
    EXPECT_EQ(::Count(m_page, "<tr class=\"info\""), 1u) << m_page;
    EXPECT_EQ(::Count(m_page, "<tr class=\"new\""), 1u) << m_page;
    EXPECT_TRUE(Shows("<table class=\"imp_doc\"")) << m_page;
    EXPECT_TRUE(Shows("New Customer")) << m_page;
    EXPECT_TRUE(Shows("&lt;b&gt;Parafuso &amp; Cia&lt;/b&gt;")) << m_page;
    EXPECT_FALSE(Shows("<b>Parafuso")) << m_page;
    EXPECT_TRUE(Shows("Void:0, Closed:0, Pend:0, InfoOnly:0")) << m_page;
    EXPECT_TRUE(Shows("Documents examined: <b>2</b>")) << m_page;
    EXPECT_FALSE(Shows("New Documents")) << m_page;
}

// The status columns from a document's first row, and the item type of each row.
TEST_F(DocImport, StatusColumnsAndItemTypes)
{
    const auto columns = Documented({{kHead, "docstt_null"}, {kHead, "docstt_ok"}, {kHead, "docstt_pend"},
                                     {kLine, "itmstt_null"}, {kLine, "itmstt_type"}});
    const std::string input = Row("A", "1", "1", ";1;0;0;0;Product") + Row("B", "1", "1", ";0;1;0;0;P") +
                              Row("C", "1", "1", ";0;1;1;1;Product") + Row("C", "2", "1", ";0;0;0;0;Product") +
                              Row("D", "1", "1", ";0;0;0;0;Product") + Row("D", "2", "1", ";1;1;1;1;x");
    ASSERT_TRUE(Import(input, columns, true)) << Errors();
    for (const char* settings : {"Void:1, Closed:0, Pend:0, InfoOnly:0", "Void:0, Closed:1, Pend:0, InfoOnly:0",
                                 "Void:0, Closed:1, Pend:1, InfoOnly:1", "Void:0, Closed:0, Pend:0, InfoOnly:0"})
        EXPECT_TRUE(Shows(settings)) << settings << "\n" << m_page;

    ASSERT_TRUE(Import(input, columns)) << Errors();
    EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', LEFT(dhd_s_stt, 1), (SELECT GROUP_CONCAT(dit_type ORDER BY dit_pos) FROM "
                   "doc_c_dit WHERE dit_dhd=d.rfi)) FROM doc_c_dhd d WHERE dhd_ser='FT' ORDER BY rfi"),
              "n P;1 P;" + One("SELECT LEFT(dhd_s_stt, 1) FROM doc_c_dhd WHERE rfi=3") + " P,P;0 P,T");
    // The voided document moved nothing.
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_mov WHERE kmv_dhd=1"), "0");
}

struct RefusalCase {
    const char* name;
    std::vector<Column> columns;
    std::string input;
    bool ran;                // the run reached its end
    const char* message;     // in the error list or the page
    const char* dumped;      // the failed rows ("" none)
};

TEST_F(DocImport, BadInputIsRefusedWithItsReasonAndStoresNothing)
{
    const std::string shortRow = "A;1;" + Today() + ";C1;A1;1\n";
    const std::string badDate = "A;1;31/12/2024;C1;A1;1;10\n";
    const std::string unknownTable = Row("A", "1", "1", ";x"), unknownField = Row("A", "1", "1", ";99");
    const std::string unknownSeries = Row("A", "1", "1", ";ZZ");
    const std::vector<RefusalCase> cases = {
        {"a first row with a value missing", Documented(), shortRow, false,
         "Check the number of CSV columns against the Import Schema: 7 <> 6", shortRow.c_str()},
        {"an unknown destination table", Documented({{"doc_x_dhd", "dhd_dt"}}), unknownTable, false,
         "Unexpected table identifier: 'doc_x_dhd'", unknownTable.c_str()},
        {"a field the layout may not name", Documented({{kHead, "rfi"}}), unknownField, false,
         "Destination Field: doc_c_dhd rfi", unknownField.c_str()},
        {"a series that does not exist", Documented({{kHead, "dhd_ser"}}), unknownSeries, true,
         "No Series (ZZ) at doc row #1 of 1", unknownSeries.c_str()},
        {"a date not in the layout's format", Documented(), badDate, true, "dhd_dt", badDate.c_str()},
    };
    for (const RefusalCase& c : cases) {
        ClearErrors();
        EXPECT_EQ(Import(c.input, c.columns), c.ran) << c.name << "\n" << Errors();
        EXPECT_TRUE(Errors().find(c.message) != std::string::npos || Shows(c.message))
            << c.name << "\n" << Errors() << "\n" << m_page;
        EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "0") << c.name;
        EXPECT_EQ(ReadWholeFile(m_importer->ObjectDumpFileName()), *c.dumped ? c.dumped + std::string("\n") : "")
            << c.name;
        EXPECT_FALSE(CQuorinDB::UnderTransaction()) << c.name;
    }
}

TEST_F(DocImport, NoRunWhileTheConsistencyCheckRuns)
{
    SetIntegrityChecking();
    EXPECT_FALSE(Import(Row("A", "1", "1"), Documented()));
    EXPECT_NE(Errors().find("Cannot run while Consistency Check is in progress"), std::string::npos) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "0");
}

TEST_F(DocImport, TheDestinationsOffered)
{
    auto tables = [&](unsigned long series) {
        CDocumentSeries table;
        EXPECT_TRUE(table.RowLoad(series));
        ser_stru record;
        table.GetData(record);
        Documents importer(etCustomer, record, "EUR");
        COptions options;
        EXPECT_TRUE(importer.OnAddOptions("iit_tab", options));
        std::string text;
        for (OptionEntry* entry : options.GetValues())
            text += (text.empty() ? "" : " ") + entry->first;
        return text;
    };
    EXPECT_EQ(tables(m_world.invoiceSeries), "ent_c_ent ent_c_adr 2ent_c_adr ent_c_cnt doc_c_dhd doc_c_dit stk_item "
                                             "stk_warehouse");
    const unsigned long stock = InsertId("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, "
                                         "ser_id, ser_typcod, ser_title) VALUES ('PT', 'i', 'v', '1', 'a', 'EE', '1a', "
                                         "'Entrada')");
    EXPECT_EQ(tables(stock), "doc_c_dhd doc_c_dit stk_item stk_warehouse");

    CDocumentSeries table;
    ASSERT_TRUE(table.RowLoad(m_world.invoiceSeries));
    ser_stru record;
    table.GetData(record);
    Documents importer(etCustomer, record, "EUR");
    auto fields = [&](const char* of) {
        importer.SetSelectParam(of);
        COptions options;
        EXPECT_TRUE(importer.OnAddOptions("iit_col", options)) << of;
        std::string text;
        for (OptionEntry* entry : options.GetValues())
            text += " " + entry->first;
        return text + " ";
    };
    for (const char* pseudo : {" docstt_null ", " docstt_ok ", " docstt_pend "})
        EXPECT_NE(fields(kHead).find(pseudo), std::string::npos) << pseudo;
    for (const char* pseudo : {" itmstt_null ", " itmstt_type ", " itmstt_mov "})
        EXPECT_NE(fields(kLine).find(pseudo), std::string::npos) << pseudo;
    EXPECT_EQ(fields("stk_item").find(" kit_up "), std::string::npos);
    EXPECT_NE(fields("stk_item").find(" kit_descr "), std::string::npos);
}

}  // namespace
}  // namespace import_test

// ---- The screens, as requests of the doc_import test program -----------------------------------------------

namespace import_test {
namespace {

std::string InvoicesFile()
{
    const std::string today = CMyDateTime().GetY4MD();
    return "Doc;Item;Date;Customer;Article;Description;Qty;Price\r\n"
           "A;1;" + today + ";C1;A1;Parafuso;2;10\r\n"
           "A;2;" + today + ";C1;A1;<b>Anilha</b>;1;10\r\n"
           "B;1;" + today + ";C1;A1;Parafuso;1;10\r\n";
}

class DocImportPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Ok()) << s.Problem();
        s.Get("seed=1");
        ASSERT_EQ(s.One("SELECT COUNT(*) FROM sys_iit WHERE iit_imp=1"), "8");
    }
    void TearDown() override { EXPECT_EQ(s.Faults(), ""); }

    CgiAnswer Run(const char* button)
    {
        CgiAnswer editor = s.Get("imp:mode=120&imp:rfi=1");
        EXPECT_NE(editor.body.find("aImport_File"), std::string::npos) << editor.body;
        return s.Post({{"imp_file", InvoicesFile(), "faturas.csv", "text/csv"}, {button, "x"}});
    }

    ImportSession s{false, "doc_import"};
};

// A real run stores the file's documents once: posted again, the page imports nothing more. The
// stored company record is the same after the run.
TEST_F(DocImportPage, ARealRunImportsOncePerPage)
{
    const std::string company = s.One("SELECT * FROM sys_company");
    CgiAnswer page = Run("aImport_File");
    EXPECT_NE(page.body.find("New Documents: <b>2</b>"), std::string::npos) << page.body;
    EXPECT_EQ(s.One("SELECT GROUP_CONCAT(TRIM(dhd_sqno) ORDER BY rfi) FROM doc_c_dhd"), "1,2");
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM doc_c_dit"), "3");
    page = s.Repost();
    EXPECT_NE(page.body.find("Bad form state"), std::string::npos) << page.body;
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM doc_c_dhd"), "2");
    EXPECT_EQ(s.One("SELECT * FROM sys_company"), company);
}

// The test run's page: one report row per document with the file's values escaped, nothing stored.
TEST_F(DocImportPage, ATestRunReportsEachDocument)
{
    CgiAnswer page = Run("aTest");
    EXPECT_EQ(Count(page.body, "<tr class=\"info\""), 2u) << page.body;
    EXPECT_NE(page.body.find("&lt;b&gt;Anilha&lt;/b&gt;"), std::string::npos) << page.body;
    EXPECT_EQ(page.body.find("<b>Anilha"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("Documents examined: <b>2</b>"), std::string::npos) << page.body;
    EXPECT_EQ(s.One("SELECT COUNT(*) FROM doc_c_dhd"), "0");
}

}  // namespace
}  // namespace import_test
