// doc_types and doc_series: hooks, numbering, row records, the series lists and the option helpers.

#include "doc_fixture.h"

#include "docsignature.h"
#include "doctypes.h"

#include "appcontext.h"
#include "resources.h"

#include <cstring>

namespace doc_test {
namespace {

std::string Keys(COptions& options)
{
    std::string text, key, label;
    for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label))
        text += (text.empty() ? "" : ",") + key;
    return text;
}

std::string Labels(COptions& options)
{
    std::string text, key, label;
    for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label))
        text += (text.empty() ? "" : ",") + label;
    return text;
}

}  // namespace

class DocSeriesTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        CDocumentSeries series;
        ASSERT_TRUE(series.CheckSQLTable()) << Errors();
    }
    // A series row; answers its row id.
    long AddSeries(const char* entity, const char* language, const char* id, const char* title, const char* typcod,
                   const char* available, const char* next = "1")
    {
        Sql(std::string("INSERT INTO doc_series (ser_ent, ser_lang, ser_id, ser_title, ser_typcod, ser_c_mnu_u, "
                        "ser_sqno, ser_last_dhd) VALUES ('") +
            entity + "','" + language + "','" + id + "','" + title + "','" + typcod + "','" + available + "','" +
            next + "',0)");
        return std::atol(One("SELECT LAST_INSERT_ID()").c_str());
    }
};

// ---- doc_types ---------------------------------------------------------------------------------------------

TEST(DocumentTypes, HooksAndPermissions)
{
    CDocumentTypes types;
    EXPECT_FALSE(types.UserCanAdd());
    EXPECT_FALSE(types.UserCanDelete());
    EXPECT_FALSE(types.UserCanImport());
    EXPECT_TRUE(types.UserCanModify());

    COptions families;
    EXPECT_TRUE(types.OnAddOptions("dty_docfam", families));
    EXPECT_EQ(Keys(families), "i,p,f,s,d,2,w,o,v,r,m");
    COptions other;
    EXPECT_FALSE(types.OnAddOptions("dty_title", other));
    EXPECT_EQ(other.size(), 0u);

    EXPECT_TRUE(types.OnRowModify());
    EXPECT_TRUE(types.GetCol("dty_lang")->Readonly());
    EXPECT_TRUE(types.GetCol("dty_id")->Readonly());
    EXPECT_FALSE(types.GetCol("dty_title")->Readonly());

    EXPECT_EQ(types.OnRSFetch(true), 1u);
    EXPECT_EQ(types.OnRSFetch(false), 0u);
}

// ---- Numbering -----------------------------------------------------------------------------------------------

TEST_F(DocSeriesTest, SeqNoMovesTheNumberAndTheLastDocument)
{
    CDocumentSeries fresh;
    EXPECT_STREQ(fresh.GetSeqNo(), "0");
    EXPECT_FALSE(fresh.SetSeqNo("5", 1));   // no series loaded
    ClearErrors();

    long id = AddSeries("c", "PT", "FT", "Faturas", "Ic", "1", "12");
    CDocumentSeries series;
    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(id)));
    EXPECT_STREQ(series.GetSeqNo(), "12");
    ASSERT_TRUE(series.SetSeqNo("13", 77)) << Errors();
    EXPECT_EQ(One("SELECT ser_sqno, ser_last_dhd FROM doc_series WHERE rfi=" + std::to_string(id)),
              AdjustedCode("13", 15) + std::string("|77"));

    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(id)));
    ASSERT_TRUE(series.SetSeqNo("14", 0)) << Errors();
    EXPECT_EQ(One("SELECT ser_sqno, ser_last_dhd FROM doc_series WHERE rfi=" + std::to_string(id)),
              AdjustedCode("14", 15) + std::string("|77"));
    EXPECT_STREQ(series.GetSeqNo(), AdjustedCode("14", 15));
}

// A series of a signed type gives numbers of the audit file's form ("Ic FT/12"): one whose
// identifier (as stored: one of digits is right-aligned) or next number would not is refused when it
// is made or changed; the engine's advance counts on from what the series holds.
TEST_F(DocSeriesTest, ASignedSeriesGivesNumbersTheAuditFileCarries)
{
    struct Case {
        const char* typcod;
        const char* id;
        const char* next;
        const char* refused;   // the number the message shows; "" when saved
    };
    const Case cases[] = {
        {"Ic", "FT", "1", ""},
        {"Ic", "FB", "A-0007", "Ic FB/A-0007"},
        {"Ic", "FC", "0041-XY", "Ic FC/0041-XY"},
        {"Ic", "12", "1", "Ic   12/1"},
        {"Ic", "2026", "1", ""},
        {"Gc", "G/T", "1", "Gc G/T/1"},
        {"Rs", "D V", "1", "Rs D V/1"},
        {"Oc", "E^N", "1", "Oc E^N/1"},
        {"Ic", "FE", "", ""},          // no number at all: the final save's refusal
        {"Is", "VF", "A-0007", ""},    // a supplier's invoice is not signed
    };
    for (const Case& c : cases) {
        CDocumentSeries series;
        ASSERT_TRUE(series.RowAdd());
        ASSERT_TRUE(series.Set("ser_lang", "PT") && series.Set("ser_ent", &c.typcod[1]) && series.Set("ser_id", c.id) &&
                    series.Set("ser_typcod", c.typcod) && series.Set("ser_title", "S") && series.Set("ser_sqno", c.next));
        const bool refused = *c.refused != '\0';
        EXPECT_EQ(series.RowSave(), !refused) << c.typcod << " " << c.id << " " << c.next;
        EXPECT_EQ(Errors(), refused ? qvString2(nullptr, kNumberOutsideAuditFile) + std::string(": ") + c.refused + "|"
                                    : std::string())
            << c.typcod << " " << c.id << " " << c.next;
        ClearErrors();
    }
    EXPECT_EQ(One("SELECT GROUP_CONCAT(TRIM(ser_id) ORDER BY ser_id) FROM doc_series"), "2026,FE,FT,VF");

    // A change to such a number is refused and leaves the row; an old one that already has it keeps
    // its other changes and its advance.
    const long id = AddSeries("c", "PT", "FU", "Faturas", "Ic", "1", "12");
    const long old = AddSeries("c", "PT", "FV", "Antigas", "Ic", "1", "V-0012");
    CDocumentSeries series;
    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(id)) && series.RowModifyLoaded());
    ASSERT_TRUE(series.Set("ser_sqno", "A-0013"));
    EXPECT_FALSE(series.RowSave());
    EXPECT_EQ(One("SELECT TRIM(ser_sqno) FROM doc_series WHERE rfi=" + std::to_string(id)), "12");
    ClearErrors();
    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(old)) && series.RowModifyLoaded());
    ASSERT_TRUE(series.Set("ser_title", "Antigas V"));
    EXPECT_TRUE(series.RowSave()) << Errors();
    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(old)));
    EXPECT_TRUE(series.SetSeqNo("V-0013", 0)) << Errors();
    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(old)) && series.RowModifyLoaded());
    ASSERT_TRUE(series.Set("ser_typcod", "Is") && series.Set("ser_ent", "s"));
    EXPECT_TRUE(series.RowSave()) << Errors();
    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(old)) && series.RowModifyLoaded());
    ASSERT_TRUE(series.Set("ser_typcod", "Ic") && series.Set("ser_ent", "c"));
    EXPECT_FALSE(series.RowSave());
    EXPECT_EQ(One("SELECT ser_title, TRIM(ser_sqno), ser_typcod FROM doc_series WHERE rfi=" + std::to_string(old)),
              "Antigas V|V-0013|Is");
}

TEST_F(DocSeriesTest, RowRecordRoundTrip)
{
    ser_stru record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::strcpy(record.ser_lang, "PT");
    std::strcpy(record.ser_docfam, "i");
    std::strcpy(record.ser_doc, "I");
    std::strcpy(record.ser_ent, "c");
    std::strcpy(record.ser_id, "FT");
    std::strcpy(record.ser_typcod, "Ic");
    std::strcpy(record.ser_title, "Faturas");
    std::strcpy(record.ser_c_mnu_u, "2");
    std::strcpy(record.ser_sqno, "41");
    record.ser_copies = 3;
    record.ser_p_lines = 26;
    std::strcpy(record.ser_p_model, "10");
    record.ser_loc = 7;
    record.ser_user = -1;
    record.ser_last_dhd = 99;

    CDocumentSeries series;
    ASSERT_TRUE(series.RowAdd());
    ASSERT_TRUE(series.SetData(record));
    ASSERT_TRUE(series.RowSave()) << Errors();
    unsigned long id = series.GetCurrentRFI();
    EXPECT_EQ(One("SELECT ser_id, ser_typcod, ser_sqno, ser_copies, ser_p_lines, ser_loc, ser_user, ser_last_dhd "
                  "FROM doc_series"),
              std::string("FT|Ic|") + AdjustedCode("41", 15) + "|3|26|7|-1|99");

    CDocumentSeries reader;
    ASSERT_TRUE(reader.RowLoad(id));
    ser_stru back;
    reader.GetData(back);
    EXPECT_EQ(back.rfi, id);
    EXPECT_STREQ(back.ser_title, "Faturas");
    EXPECT_STREQ(back.ser_sqno, AdjustedCode("41", 15));
    EXPECT_STREQ(back.ser_p_model, "10");
    EXPECT_STREQ(back.ser_descr, "");
    EXPECT_EQ(back.ser_copies, 3);
    EXPECT_EQ(back.ser_user, -1);
    EXPECT_EQ(back.ser_last_dhd, 99);
    EXPECT_FALSE(back.dt_created.IsEmpty());
}

// ---- Lists of series ------------------------------------------------------------------------------------------

TEST_F(DocSeriesTest, AvailableSeries)
{
    long invoices = AddSeries("c", "PT", "FT", "Faturas", "Ic", "1");
    long receipts = AddSeries("c", "PT", "RC", "Recibos", "Pc", "2");
    AddSeries("c", "PT", "XX", "Escondida", "Ic", "0");
    AddSeries("c", "EN.US", "FE", "English", "Ic", "1");
    AddSeries("s", "PT", "FC", "Compras", "Is", "1");
    long orders = AddSeries("c", "PT", "NE", "Encomendas", "Oc", "1");

    COptions all;
    EnumAvailableSeries(all, etCustomer);
    EXPECT_EQ(Keys(all), std::to_string(orders) + "," + std::to_string(invoices) + "," + std::to_string(receipts));
    EXPECT_EQ(Labels(all), "Encomendas (NE),Faturas (FT),Recibos (RC)");

    COptions invoicing;
    EnumAvailableSeries(invoicing, etCustomer, famInvoicing);
    EXPECT_EQ(Labels(invoicing), "Faturas (FT)");
    COptions financial;
    EnumAvailableSeries(financial, etCustomer, famFinancial);
    EXPECT_EQ(Labels(financial), "Recibos (RC)");
    EXPECT_EQ(Errors(), "");
}

TEST_F(DocSeriesTest, SeriesTitlesAreCachedForTheProcess)
{
    long id = AddSeries("c", "PT", "FT", "Faturas", "Ic", "1");
    AddSeries("s", "PT", "FT", "Faturas de compra", "Is", "1");
    EXPECT_STREQ(GetDocumentName("FT", etCustomer), "Faturas");
    EXPECT_STREQ(GetDocumentName("FT", etSupplier), "Faturas de compra");
    EXPECT_STREQ(GetDocumentName(("#" + std::to_string(id)).c_str(), etCustomer), "Faturas");
    EXPECT_STREQ(GetDocumentName("NONE", etCustomer), "");
    EXPECT_STREQ(GetDocumentName("", etCustomer), "");
    EXPECT_STREQ(GetDocumentName("#0", etCustomer), "");

    Sql("UPDATE doc_series SET ser_title='Renamed'");
    AddSeries("c", "PT", "NONE", "Now there", "Ic", "1");
    EXPECT_STREQ(GetDocumentName("FT", etCustomer), "Faturas");
    EXPECT_STREQ(GetDocumentName("NONE", etCustomer), "");
    Frame.SetEntType(etCustomer);   // no letter: the module's
    EXPECT_STREQ(GetDocumentName("FT"), "Faturas");
    Frame.SetEntType(etNone);
}

// ---- Option lists ----------------------------------------------------------------------------------------------

TEST_F(DocSeriesTest, SeriesColumnOptions)
{
    CDocumentTypes types;
    ASSERT_TRUE(types.CheckSQLTable()) << Errors();
    Sql("INSERT INTO doc_types (dty_id, dty_lang, dty_ent, dty_typcod, dty_title) VALUES "
        "('INV','PT','c','Ic','Fatura'), ('INV','PT','s','Is','Fatura de compra'), ('SI','PT','c','Sc','Simplificada')");
    long id = AddSeries("c", "PT", "FT", "Faturas", "Ic", "1");
    CDocumentSeries series;
    ASSERT_TRUE(series.RowLoad(static_cast<unsigned long>(id)));

    COptions types2;
    EXPECT_TRUE(series.OnAddOptions("ser_dty", types2));
    EXPECT_EQ(Keys(types2), "Ic,Sc");
    EXPECT_EQ(Labels(types2), "Fatura,Simplificada");
    EXPECT_EQ(types2.m_sSelected, "Ic");

    COptions availability;
    EXPECT_TRUE(series.OnAddOptions("ser_c_mnu_u", availability));
    EXPECT_EQ(Keys(availability), "2,1,0");
    COptions families;
    EXPECT_TRUE(series.OnAddOptions("ser_docfam", families));
    EXPECT_EQ(families.size(), 11u);
    COptions title;
    EXPECT_TRUE(series.OnAddOptions("ser_title", title));   // the base: the column's own text
    EXPECT_EQ(Keys(title), "Faturas");
}

TEST(DocumentSeries, PrintOptions)
{
    COptions lines;
    CDocumentSeries::AddPrintOptions("Ic", 4, lines);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_STREQ(lines.LookupKey("26"), "A4");
    EXPECT_STREQ(lines.LookupKey("6"), "A5");
    EXPECT_EQ(std::string(lines.LookupKey("0")), "(" + std::string(qvString2(nullptr, "_sPaper_Roll")) + ")");
    EXPECT_STREQ(lines.LookupKey("5"), qvString2(nullptr, "_sHalf_US_Letter"));
    EXPECT_STREQ(lines.LookupKey("22"), qvString2(nullptr, "_sUS_Letter"));
    EXPECT_EQ(std::string(lines.LookupKey("39")), "39 " + std::string(qvString2(nullptr, "_sLines_per_page")));

    COptions unsignedModels, signedModels;
    CDocumentSeries::AddPrintOptions("Qs", 1, unsignedModels);   // a supplier quote is not signed
    CDocumentSeries::AddPrintOptions("Ic", 1, signedModels);
    EXPECT_EQ(Keys(unsignedModels), "0,8,7,6,5,1,2,10,11");
    EXPECT_EQ(Keys(signedModels), "0,8,7,6,5,1,2,4,3,10,11");
    EXPECT_EQ(std::string(signedModels.LookupKey("3")), std::string(qvString2(nullptr, "_sTicket")) + " 2");

    COptions logos, copies, nothing;
    CDocumentSeries::AddPrintOptions("Ic", 2, logos);
    EXPECT_EQ(Keys(logos), "1,2,3,4,0");
    CDocumentSeries::AddPrintOptions("Ic", 3, copies);
    EXPECT_EQ(Keys(copies), "1,2");
    EXPECT_EQ(std::string(copies.LookupKey("2")), "2 " + std::string(qvString2(nullptr, "_sCopies_per_Page")));
    CDocumentSeries::AddPrintOptions("Ic", 5, nothing);
    CDocumentSeries::AddPrintOptions("Ic", -1, nothing);
    EXPECT_EQ(nothing.size(), 0u);

    COptions languages;
    CDocumentSeries::AddPrintOptions("Ic", 0, languages);
    EXPECT_NE(languages.LookupKeyUnsafe("EN.US"), nullptr);
    EXPECT_NE(languages.LookupKeyUnsafe("PT"), nullptr);
}

TEST(DocumentSeries, FetchByFamily)
{
    EXPECT_EQ(CDocumentSeries::OnRSFetchByDocFamily("Ic", famInvoicing), 1u);
    EXPECT_EQ(CDocumentSeries::OnRSFetchByDocFamily("Is", famInvoicing), 2u);
    EXPECT_EQ(CDocumentSeries::OnRSFetchByDocFamily("Is", famSupplier), 1u);
}

TEST_F(DocSeriesTest, FormHelpers)
{
    COptions rounding;
    CRoundingTypeHelper roundingHelper(rounding);
    EXPECT_EQ(Keys(rounding), "0,1,2,3");
    EXPECT_EQ(Labels(rounding), "Default,Unit,Half,Before_Qty");

    Sql("CREATE TABLE stk_warehouse (rfi INT AUTO_INCREMENT PRIMARY KEY, kwh_id CHAR(15))");
    Sql("INSERT INTO stk_warehouse (kwh_id) VALUES ('MAIN'), ('SHOP')");
    COptions warehouses;
    CWarehouseHelper warehouseHelper(warehouses);
    EXPECT_EQ(Keys(warehouses), "1,2");
    EXPECT_EQ(Labels(warehouses), "MAIN,SHOP");

    Sql("CREATE TABLE ent_r_ent (rfi INT AUTO_INCREMENT PRIMARY KEY, ent_name CHAR(60), ent_s_blk CHAR(1), "
        "ent_s_lck CHAR(1))");
    Sql("INSERT INTO ent_r_ent (ent_name, ent_s_blk, ent_s_lck) VALUES ('Bruno Costa', '0', '0'), "
        "('Ana Maria Ferreira da Silva', '0', '0'), ('Blocked Rep', '1', '0'), ('Locked Rep', '0', '1')");
    COptions representatives;
    CSalesRepHelper representativeHelper(representatives);
    EXPECT_EQ(Keys(representatives), "2,1");
    EXPECT_STREQ(representatives.LookupKey("1"), "Bruno Costa");
    std::string shortened = representatives.LookupKey("2");
    EXPECT_LE(shortened.size(), 16u);
    EXPECT_EQ(shortened.rfind("Ana Maria", 0), 0u) << shortened;

    BaseCurrency("EUR");
    Sql("INSERT INTO sys_currencies (cur_id, cur_dft) VALUES ('USD', '0')");
    COptions currencies;
    CCurrencyHelper currencyHelper(currencies);
    EXPECT_EQ(currencies.m_sSelected, "EUR");
    EXPECT_NE(currencies.LookupKeyUnsafe("USD"), nullptr);
    EXPECT_NE(currencies.LookupKeyUnsafe("EUR"), nullptr);
}

}  // namespace doc_test
