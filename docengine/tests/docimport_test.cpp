// Documents built by the import interface in MariaDB: an imported invoice stored final, numbered,
// signed and processed in one transaction; a check run that writes nothing; a failing document of a
// run that leaves nothing behind and no transaction open; imported codes that are never patterns and
// numbers compared in their stored form.
#include "process_doc.h"

#include "company.h"
#include "dbcolumns.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include <memory>
#include <string>
#include <vector>

namespace engine_test {
namespace {

// One imported line as a file gives it: the line's code, description, quantity, price and tax, and
// the article's family.
struct Imported {
    std::string code, description, quantity, price, tax = "";
    std::string family = "", familyName = "";
};

class Importing : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        Create(CEntityTypes());   // the codes new articles and families are proposed from
        Sql("UPDATE stk_item SET kit_bc2='5601234567890' WHERE rfi=" + Id(m_world.article));
        // The document import lets stock go below zero while it runs.
        GetCompany()->Set("cmp_s_neg_stock", 1L);
        NewSeries("A", "Ic", "1");
        Session.GetSID();   // the import runs in a signed-in request, which has its session
        ClearErrors();
    }

    // A document of series `series` begun for an import, dated today in euros, with an imported total.
    std::unique_ptr<WorkDoc> Begin(const char* series, const char* total = "0", EntTypeEnum side = etCustomer)
    {
        auto doc = std::make_unique<WorkDoc>(side);
        EXPECT_TRUE(doc->ImportBegin(series, 0)) << Errors();
        doc->Head().Set("dhd_dt", CMyDateTime(Day().c_str()));
        doc->Head().Set("dhd_cur", "EUR");
        doc->Head().Set("dhd_tot", CDecimal(total));
        return doc;
    }
    // The full party step: C1 with its addresses and contact, and the warehouse of code `warehouse`.
    bool Party(WorkDoc& doc, bool apply, const std::string& warehouse, std::string& message)
    {
        CEntityFile entity(nullptr, etCustomer);
        CEntityAddr billing(nullptr, etCustomer), shipping(nullptr, etCustomer);
        CEntityContact contact(nullptr, etCustomer);
        EXPECT_TRUE(entity.RowLoad(m_world.customer) && billing.RowLoad(m_world.customerBilling) &&
                    shipping.RowLoad(m_world.customerShipping) && contact.RowLoad(m_world.customerContact));
        CWarehouseFile wanted;
        wanted.RowReset();
        wanted.Set("kwh_id", warehouse.c_str());
        return doc.ImportAddEntity(apply, entity, billing, shipping, contact, wanted, message);
    }
    bool Row(WorkDoc& doc, bool apply, const Imported& in, std::string& message)
    {
        CDocItems line(nullptr, etCustomer);
        line.RowReset();
        line.Set("dit_kit_id", in.code.c_str());
        line.Set("dit_descr", in.description.c_str());
        line.Set("dit_qty", CDecimal(in.quantity.c_str()));
        line.Set("dit_up", CDecimal(in.price.c_str()));
        line.Set("dit_tax", CDecimal(in.tax.c_str()));
        CStockItem article;
        article.RowReset();
        article.Set("kit_fam", in.family.c_str());
        article.Set("kit_fam_descr", in.familyName.c_str());
        return doc.ImportAddRow(false, apply, line, article, message);
    }
    // The invoice of the end-to-end case: A1 by its second bar code, a new article and a text, an
    // imported total of 99 that the lines do not make.
    bool ImportInvoice(bool apply, std::string& message, unsigned long* id = nullptr)
    {
        auto doc = Begin("FT", "99");
        bool done = Party(*doc, apply, "W2", message) &&
                    Row(*doc, apply, {"5601234567890", "", "2", "10"}, message) &&
                    Row(*doc, apply, {"NOVO1", "Artigo novo", "1", "5", "23", "FAMX", "Familia X"}, message) &&
                    Row(*doc, apply, {"", "Entregue em mao", "0", "0"}, message) &&
                    doc->ImportFinish(true, apply, message);
        if (id)
            *id = doc->GetRFI();
        return done;
    }
};

// An imported invoice is stored final, numbered, signed and processed: stock moved, the new article
// in its new family, the imported total kept with its note, the number stored, advanced and signed
// the same.
TEST_F(Importing, AnInvoiceIsStoredNumberedSignedAndProcessed)
{
    std::string message;
    unsigned long invoice = 0;
    ASSERT_TRUE(ImportInvoice(true, message, &invoice)) << message << "\n" << Errors();
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    EXPECT_EQ(message, "New;  Total amount preserved: 99 (31)");

    EXPECT_EQ(One("SELECT CONCAT_WS(' ', dhd_s_tmp, dhd_s_stt, TRIM(dhd_sqno), CAST(dhd_tot AS DOUBLE), dhd_loc, "
                  "dhd_cnt, dhd_bil_a, dhd_shp_a, dhd_fprint<>'') FROM doc_c_dhd WHERE rfi=" + Id(invoice)),
              "0 001002 1 99 " + Id(m_world.warehouse2) + " " + Id(m_world.customerContact) + " " +
                  Id(m_world.customerBilling) + " " + Id(m_world.customerShipping) + " 1");
    // Stored, signed and advanced: one number.
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', d.dhd_sqno=g.dsg_sqno, TRIM(s.ser_sqno), s.ser_last_dhd=d.rfi) FROM "
                  "doc_c_dhd d JOIN doc_c_dsg g ON g.dsg_dhd=d.rfi JOIN doc_series s ON s.ser_id=d.dhd_ser AND "
                  "s.ser_ent='c' WHERE d.rfi=" + Id(invoice)),
              "1 2 1");
    EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', dit_s_stt, TRIM(dit_kit_id), dit_itm, CAST(dit_qty AS DOUBLE)) FROM "
                   "doc_c_dit WHERE dit_dhd=" + Id(invoice) + " ORDER BY dit_pos"),
              "PSq000 5601234567890 " + Id(m_world.article) + " 2;PSq000 NOVO1 " +
                  One("SELECT rfi FROM stk_item WHERE kit_id='NOVO1'") + " 1;TS0000  0 0");
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', CAST(kit_stock AS DOUBLE), (SELECT CAST(kwi_stock AS DOUBLE) FROM stk_wh_stt "
                  "WHERE kwi_kit=stk_item.rfi AND kwi_kwh=" + Id(m_world.warehouse2) + ")) FROM stk_item WHERE rfi=" +
                  Id(m_world.article)),
              "13 3");
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_mov WHERE kmv_dhd=" + Id(invoice)), "2");
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', a.kit_type, a.kit_descr, a.kit_s_blk, f.kit_type, f.kit_id, f.kit_descr) "
                  "FROM stk_item a JOIN stk_item f ON f.rfi=a.kit_f_rfi WHERE a.kit_id='NOVO1'"),
              "R Artigo novo 0 F FAMX Familia X");
}

// A number another request committed after the document was begun is skipped before the document
// is stored: the stored, signed and advanced numbers stay one.
TEST_F(Importing, ANumberTakenMeanwhileIsSkippedBeforeStoring)
{
    auto doc = Begin("FT");
    ASSERT_EQ(TrimLeft(doc->Col("dhd_sqno").c_str()), std::string("1"));
    auto taken = Header("Ic", "FT", Day());
    Put(taken->dhd_fprint, "Ab1C");
    // Committed by another request: number 1, and the series moved on past it.
    const unsigned long other = Store(*taken);
    Sql("UPDATE doc_series SET ser_sqno='" + DocNumberText("2") + "', ser_last_dhd=" + Id(other) +
        " WHERE ser_id='FT' AND ser_ent='c'");
    std::string message;
    ASSERT_TRUE(Party(*doc, true, "W1", message) && Row(*doc, true, {"A1", "", "1", "10"}, message) &&
                doc->ImportFinish(true, true, message))
        << message << "\n" << Errors();
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', TRIM(d.dhd_sqno), TRIM(g.dsg_sqno), TRIM(s.ser_sqno), s.ser_last_dhd=d.rfi) "
                  "FROM doc_c_dhd d JOIN doc_c_dsg g ON g.dsg_dhd=d.rfi JOIN doc_series s ON s.ser_id=d.dhd_ser AND "
                  "s.ser_ent='c' WHERE d.rfi=" + Id(doc->GetRFI())),
              "2 2 3 1");
}

// A check run of the same input changes no row of any table and announces what it would create.
TEST_F(Importing, ACheckRunWritesNothingAndAnnounces)
{
    const std::string before = Tables();
    std::string message;
    EXPECT_TRUE(ImportInvoice(false, message)) << message << "\n" << Errors();
    EXPECT_EQ(message, "New;  Total amount preserved: 99 (31)");
    EXPECT_FALSE(CQuorinDB::UnderTransaction());

    message.clear();
    auto doc = Begin("FT");
    EXPECT_TRUE(Party(*doc, false, "W9", message));
    EXPECT_TRUE(Row(*doc, false, {"SRV9", "Servico novo", "1", "5"}, message));
    doc->SetImportItemType('S');
    EXPECT_TRUE(Row(*doc, false, {"SRV8", "Outro servico", "1", "5"}, message));
    EXPECT_TRUE(doc->ImportFinish(true, false, message));
    EXPECT_EQ(message, "New WarehouseNewNew");
    EXPECT_EQ(doc->Col("dhd_loc"), Id(m_world.warehouse1));   // the default warehouse stands in
    EXPECT_EQ(Tables(), before);
}

// In a run of three documents whose second fails validation, the second leaves nothing (not even the
// article it made) and no transaction open; the first and the third are committed.
TEST_F(Importing, AFailedDocumentOfARunLeavesNothingAndTheNextCommits)
{
    const std::vector<std::vector<Imported>> run = {
        {{"A1", "", "1", "10"}},
        {{"NOVO2", "Sem preco", "1", "0", "23", "FAMY", "Familia Y"}},
        {{"A1", "", "2", "10"}},
    };
    std::vector<unsigned long> stored;
    std::vector<std::string> messages;
    for (const std::vector<Imported>& lines : run) {
        auto doc = Begin("FT");
        std::string message;
        bool done = Party(*doc, true, "W1", message);
        for (const Imported& line : lines)
            done = done && Row(*doc, true, line, message);
        done = done && doc->ImportFinish(false, true, message);
        EXPECT_FALSE(CQuorinDB::UnderTransaction());
        stored.push_back(done ? doc->GetRFI() : 0);
        messages.push_back(message);
    }
    EXPECT_NE(stored[0], 0UL) << messages[0];
    EXPECT_EQ(stored[1], 0UL);
    EXPECT_NE(messages[1].find("Document amount must be positive"), std::string::npos) << messages[1];
    EXPECT_NE(stored[2], 0UL) << messages[2];
    EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', TRIM(dhd_sqno), dhd_s_tmp) FROM doc_c_dhd WHERE dhd_ser='FT' ORDER BY rfi"),
              "1 0;2 0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_item WHERE kit_id IN ('NOVO2', 'FAMY')"), "0");
    EXPECT_EQ(One("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article)), "12");
}

// An applied document whose party is not the header's is refused and its transaction rolled back.
TEST_F(Importing, APartyThatIsNotTheHeadersIsRefused)
{
    auto doc = Begin("FT");
    std::string message;
    ASSERT_TRUE(Party(*doc, true, "W1", message)) << message;
    ASSERT_TRUE(Row(*doc, true, {"A1", "", "1", "10"}, message));
    doc->Head().Set("dhd_ent", static_cast<unsigned long>(m_world.customer + 100));
    EXPECT_FALSE(doc->ImportFinish(false, true, message));
    EXPECT_EQ(message, "Entity does not match. 'C1' <> 'C1' or " + Id(m_world.customer) + " <> " +
                           Id(m_world.customer + 100));
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "0");
}

// Lines by code: a second bar code finds its article; an unknown code makes a service (item type 'S')
// or an article and its family; a code holding quotes or pattern characters is only itself.
TEST_F(Importing, LinesFindOrMakeTheirItemsByCode)
{
    InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr) VALUES ('R', 'AB', 'Outro'), ('R', '" +
             DocNumberText("123") + "', 'Numerico')");
    struct Case {
        const char* name;
        unsigned type;          // the import item type; 0 none
        Imported line;
        std::string item;       // the line's item afterwards: "<type> <descr>", a new one "new <table>"
    };
    const std::vector<Case> cases = {
        {"a second bar code", 0, {"5601234567890", "", "1", "10"}, "P Parafuso"},
        {"a code of digits, stored right-aligned", 0, {"123", "", "1", "10"}, "P Numerico"},
        {"a service by its code", 0, {"SRV", "", "1", "10"}, "S Montagem"},
        {"an unknown code, item type S", 'S', {"S'1", "Novo servico", "1", "10"}, "S new srv_item"},
        {"an unknown code, item type P", 'P', {"A%", "Novo artigo", "1", "10", "23", "F_1", "Fam"}, "P new stk_item"},
        {"an unknown code, no item type", 0, {"A_1", "Outro artigo", "1", "10", "23", "F_1"}, "P new stk_item"},
        {"no code", 0, {"", "Texto livre", "0", "0"}, "T Texto livre"},
    };
    for (const Case& c : cases) {
        auto doc = Begin("FT");
        std::string message;
        ASSERT_TRUE(Party(*doc, true, "W1", message)) << c.name << ": " << message;
        doc->SetImportItemType(c.type);
        EXPECT_TRUE(Row(*doc, true, c.line, message)) << c.name << ": " << message;
        const dit_stru& line = doc->GetRows().back();
        std::string item = std::string(line.dit_type) + " ";
        if (c.item.find(" new ") != std::string::npos) {
            const bool service = line.dit_type[0] == 'S';
            const char* table = service ? "srv_item" : "stk_item";
            // Made inside the document's transaction: seen on its connection only.
            EXPECT_STREQ(SelectString("SELECT %s FROM %s WHERE rfi=%ld", service ? "srv_id" : "kit_id", table,
                                      line.dit_itm),
                         c.line.code.c_str())
                << c.name;
            EXPECT_EQ(One(std::string("SELECT COUNT(*) FROM ") + table + " WHERE rfi=" + std::to_string(line.dit_itm)),
                      "0")
                << c.name;
            item += "new " + std::string(table);
            EXPECT_EQ(message, "New") << c.name;
        } else {
            item += line.dit_descr;
            EXPECT_EQ(message, "") << c.name;
        }
        EXPECT_EQ(item, c.item) << c.name;
        ::GetDatabase()->RollbackWork();
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_item WHERE kit_type='F' OR kit_id IN ('A%', 'A_1')"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM srv_item"), "1");
}

// 'D' lines and dhd_orgref name final documents by series and number as the number is stored; an
// unknown pair is refused and named.
TEST_F(Importing, DocumentsAreNamedByTheirStoredNumber)
{
    const unsigned long invoice = StoredHeader("A", "7", Day());
    StoredHeader("A", "8", Day(), "1");   // a working copy is never named
    struct Case {
        const char* series;
        const char* number;
        bool found;
    };
    const std::vector<Case> cases = {
        {"A", "7", true}, {" A ", " 7 ", true}, {"A", "8", false}, {"A'", "7", false}, {"A", "7'", false},
    };
    for (const Case& c : cases) {
        auto doc = Begin("RC");
        doc->SetImportItemType('D');
        std::string message;
        ASSERT_TRUE(Party(*doc, false, "", message));
        const bool added = Row(*doc, false, {c.series, c.number, "1", "0"}, message);
        EXPECT_EQ(added, c.found) << c.series << "/" << c.number << ": " << message;
        if (c.found) {
            EXPECT_EQ(doc->GetRows().back().dit_itm, static_cast<long>(invoice));
            EXPECT_STREQ(doc->GetRows().back().dit_descr, "A 7");
        } else {
            EXPECT_EQ(message, std::string("Related Document not available: ") + c.series + "/" + c.number);
        }
    }
    EXPECT_EQ(Errors(), "");

    struct Reference {
        const char* orgref;
        std::string org;
        const char* message;
    };
    const std::vector<Reference> references = {
        {"A 7", Id(invoice), ""}, {"  A 7", Id(invoice), ""}, {"A7", "0", " (no ORG-REF) "},
        {"A 8", "0", " (no ORG-REF) "}, {"0 A 7", "0", ""},
    };
    for (const Reference& r : references) {
        auto doc = Begin("FT");
        std::string message;
        doc->Head().Set("dhd_orgref", r.orgref);
        ASSERT_TRUE(Party(*doc, false, "W1", message));
        ASSERT_TRUE(Row(*doc, false, {"A1", "", "1", "10"}, message));
        EXPECT_TRUE(doc->ImportFinish(false, false, message));
        EXPECT_EQ(doc->Col("dhd_org"), r.org) << r.orgref;
        EXPECT_EQ(message, r.message) << r.orgref;
    }
}

// A warehouse code is matched exactly, then as the one code it begins; "%" and "_" in it are only
// themselves.
TEST_F(Importing, AWarehouseCodeIsNeverAPattern)
{
    const unsigned long ab = InsertId("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('AB', 'Armazem AB')");
    struct Case {
        const char* code;
        unsigned long location;
        bool announced;   // "New Warehouse"
    };
    const std::vector<Case> cases = {
        {"AB", ab, false}, {"A", ab, false}, {"W", 0, true}, {"A%", 0, true}, {"A_", 0, true}, {"A'", 0, true},
    };
    for (const Case& c : cases) {
        auto doc = Begin("FT");
        std::string message;
        ASSERT_TRUE(Party(*doc, false, c.code, message)) << c.code;
        EXPECT_EQ(doc->Col("dhd_loc"), Id(c.location ? c.location : m_world.warehouse1)) << c.code;
        EXPECT_EQ(message, c.announced ? "New Warehouse" : "") << c.code;
    }
    EXPECT_EQ(Errors(), "");
}

// A line naming a whole document: only 'D' and a document; in a payment, what is still open of it.
TEST_F(Importing, APaymentNamesWhatIsStillOpen)
{
    const unsigned long invoice = PartlyPaidInvoice();
    CDocHead head(nullptr, etCustomer);
    ASSERT_TRUE(head.RowLoad(invoice));
    auto header = std::make_unique<dhd_stru>();
    head.GetData(*header);

    auto doc = Begin("RC");
    std::string message;
    EXPECT_FALSE(doc->ImportAddRowItem(false, 0, 'D', *header, message));
    EXPECT_FALSE(doc->ImportAddRowItem(false, invoice, 'P', *header, message));
    EXPECT_TRUE(doc->GetRows().empty());
    ASSERT_TRUE(doc->ImportAddRowItem(false, invoice, 'D', *header, message)) << message << Errors();
    const dit_stru& line = doc->GetRows().back();
    EXPECT_EQ(std::string(line.dit_type) + " " + line.dit_up.ToString(0) + " " + std::to_string(line.dit_itm),
              "D 70 " + Id(invoice));
}

}  // namespace
}  // namespace engine_test
