// Documents built in code against MariaDB and the real document engine: a signed invoice numbered,
// stored, signed and committed by each road to the one final save (the document built in code in the
// caller's transaction), a failed line rolling everything back, two processes saving in one series;
// the series and entity rules of New; serial numbers of a line; the point of sale's temporary sale,
// its lines and its final save; the document menu of a module.
#include "quorindoc.h"

#include "contracts_shared.h"
#include "engine_fixture.h"
#include "signed_with.h"

#include "discounts.h"
#include "doctypes.h"
#include "prices.h"
#include "projects.h"
#include "systables.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The document classes with the tables the tests look into.
template <class Doc>
class Exposed : public Doc {
public:
    using Doc::Doc;
    // The table members belong to a base class that is a template parameter, so they are reached
    // through "this->": a bare name would not be looked up in the base. The reference lets a test
    // read or set columns of the document's own row, not of a copy.
    CDocHeadForm& Head() { return this->m_Head; }
    CEntityFile& Entity() { return this->m_Entity; }
    CDocItems& Items() { return this->m_Items; }
};
using TestDoc = Exposed<CQuorinDocument>;
using TestSale = Exposed<CTempQuorinDoc>;

// Gives each test the sale's tables, the three series, an empty request and an empty error list.
// PosSale below builds on it, so what changes here reaches the point of sale tests too.
class QuorinDoc : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        // The base comes first because the tables and the series inserts work on the database it
        // sets up.
        EngineTest::SetUp();
        MakeSaleTables();
        m_orders = Series("EC", "Oc", "Encomenda");
        m_sales = Series("VD", "Sc", "Venda a Dinheiro");
        m_stockIn = Series("EN", "1a", "Entrada");
        // An empty query keeps fields of an earlier test's request out of New, which takes party
        // and address fields from the request. The errors are cleared last, so that the
        // comparisons with Errors() begin with nothing in the list.
        Request("");
        ClearErrors();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once, before its own RollbackWork or Save. The
        // transaction it leaves open is ended here, ahead of the base's teardown.
        if (CQuorinDB::UnderTransaction())
            GetDatabase()->RollbackWork();
        finish_cgi();
        EngineTest::TearDown();
    }

    // Adds a series and returns its record number. The two characters of typcod are also stored
    // one by one: "Oc" gives ser_doc 'O' and ser_ent 'c'. ser_sqno is the number the next document
    // takes, so a new series starts at 1. The arguments go into the statement as they are and must
    // not contain quotes.
    unsigned long Series(const char* id, const char* typcod, const char* title)
    {
        return InsertId(std::string("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                                    "ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 'v', 'v', '") +
                        typcod[0] + "', '" + typcod[1] + "', '" + id + "', '" + typcod + "', '" + title +
                        "', '1', '1', '1')");
    }
    // The request fields of the coming steps.
    static void Request(const std::string& query)
    {
        // The former request is ended before the next is read, and the variables must be set
        // before init_cgi, which takes the fields from them. The last argument 1 of setenv
        // replaces the value of the former request. The query is URL-encoded:
        // "adr_2=Porto&adr_1=Rua%20Nova%201" gives adr_1 the value "Rua Nova 1".
        finish_cgi();
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("SCRIPT_NAME", "/cgi-bin/quorindoc.cgi", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        init_cgi("quorindoc", 0, nullptr);
    }
    // The contents of the tables a document built in code may change.
    std::string Contents()
    {
        // A checksum follows from the rows of its table, so comparing this text from before and
        // after a save shows whether the rollback put all the listed tables back. A table that a
        // document newly writes to has to be added here to be covered.
        std::string text;
        for (const char* table : {"doc_c_dhd", "doc_c_dit", "doc_c_dsg", "ent_c_ent", "ent_c_adr", "doc_series",
                                  "stk_item", "stk_sn", "stk_sn_mov"})
            text += One(std::string("CHECKSUM TABLE ") + table) + ";";
        return text;
    }
    // One article line of A1 at 10.
    static bool ArticleLine(CQuorinDocument& doc, unsigned long article, const char* quantity = "1")
    {
        // The result of AddLine is passed on, because one test expects it to be false. The
        // document must have been started with New before. The quantity is text, so that CDecimal
        // takes it exactly.
        return doc.AddLine('P', article, nullptr, "", CDecimal(quantity), CDecimal(10), CDecimal(), CDecimal(), false);
    }
    // A signed invoice for C1 of A1 and SN1 with SN-0001, saved in its own transaction.
    bool SignedInvoice(TestDoc& doc)
    {
        // The order matters: the party is set before New starts the document, lines follow New,
        // and Totalize comes after the last line. The checks are EXPECT because ASSERT needs a
        // function returning void; after a failure the steps go on and Save gives the verdict.
        EXPECT_TRUE(GetDatabase()->BeginWork());
        EXPECT_TRUE(doc.SetDocEntity(m_world.customer)) << Errors();
        EXPECT_TRUE(doc.New('I', "FT")) << Errors();
        doc.SetReferences("REF-1", "SUA-1");
        EXPECT_TRUE(ArticleLine(doc, m_world.article, "2")) << Errors();
        EXPECT_TRUE(ArticleLine(doc, m_world.serialArticle)) << Errors();
        // SetItemSN names no line, so it has to follow directly the line that the number belongs
        // to, here the one of SN1.
        EXPECT_TRUE(doc.SetItemSN("SN-0001", nullptr, nullptr, nullptr)) << Errors();
        EXPECT_TRUE(doc.Totalize()) << Errors();
        return doc.Save();
    }
    // Joins the columns of a stored header with '|'. CONCAT_WS keeps an empty string as an empty
    // place but leaves a NULL out altogether, so a NULL column shifts the places after it. The
    // side chooses the table: 'c' reads doc_c_dhd, 's' doc_s_dhd.
    std::string Header(const std::string& columns, unsigned long id, char side = 'c')
    {
        return One("SELECT CONCAT_WS('|', " + columns + ") FROM doc_" + side + "_dhd WHERE rfi=" + Id(id));
    }

    // Record numbers of the series, as CreateDocument wants them; New takes the series' code, such
    // as "FT", instead.
    unsigned long m_orders = 0, m_sales = 0, m_stockIn = 0;
};

// ---- The final store ----------------------------------------------------------------------------------------------

// The one final save by its four roads, each storing the signed invoice of C1 for two A1 at 10 in FT:
// a screen's working copy, the import, a document built in code (committed in the caller's
// transaction) and a contract invoice. Each takes one number, sells the two A1, and adds one signature
// row chained to the series' last document, which verifies from the stored header with the signing
// key and whose fingerprint the header stores.
TEST_F(QuorinDoc, ASignedInvoiceIsNumberedStoredSignedAndCommittedInOneTransaction)
{
    using Doc = Exposed<CKelmDoc>;
    // The header, party and line the roads that build a document themselves give it.
    const auto fill = [&](CKelmDoc& doc) {
        // Each step runs only if the one before succeeded, so the series is set before the party,
        // the line and the total. The line sells two A1, as SignedInvoice does, which lets one
        // stock check serve all four roads.
        return doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr) && doc.SetDocEntity(m_world.customer) &&
               doc.AddLine('P', m_world.article, nullptr, "", CDecimal(2), CDecimal(10), CDecimal(), CDecimal(),
                           false) &&
               doc.Totalize();
    };
    // The roads run in this order on the same series, so each one meets the number, the stock and
    // the last signature that the road before it left.
    const struct {
        const char* name;
        std::function<unsigned long()> save;   // the invoice's record number, 0 when the save failed
    } roads[] = {
        {"a document built in code",
         [&]() -> unsigned long {
             // The document lives only in this block: what the common checks below look at is read
             // back from the database by the record number returned.
             TestDoc doc(dmInvoicing, etCustomer);
             if (!SignedInvoice(doc))
                 return 0;
             // A successful Save leaves the flag set; after a refused line it is false, as the
             // next test shows.
             EXPECT_TRUE(doc.m_bReady);
             const unsigned long id = doc.GetRFI();
             EXPECT_EQ(Header("dhd_s_tmp, dhd_ser, dhd_ref, dhd_yref, dhd_ent", id),
                       "0|FT|REF-1|SUA-1|" + Id(m_world.customer));
             EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + Id(id)), "2");
             // Processed: the line of SN1 has all its numbers.
             EXPECT_EQ(One("SELECT SUBSTRING(dit_s_stt, 5, 1) FROM doc_c_dit WHERE dit_kit_id='SN1' AND dit_dhd=" +
                           Id(id)),
                       "1");
             // This counts the whole table, not the rows of one document. It can expect 1 because
             // this road runs first, before the other three have stored anything.
             EXPECT_EQ(One("SELECT COUNT(*) FROM sys_rels"), "1");
             return id;
         }},
        {"a screen's working copy",
         [&]() -> unsigned long {
             // Two objects stand for two requests: the first stores a temporary document, the
             // second loads it by its number, totals it again and makes it final. Nothing passes
             // between them but the record number.
             Doc copy(etCustomer);
             copy.NewDoc();
             if (!fill(copy) || !copy.StoreDoc(CKelmDoc::editTemporary, false))
                 return 0;
             Doc doc(etCustomer);
             doc.SetModifying(true);
             const bool saved = doc.LoadTemporary(copy.GetRFI()) && doc.Totalize() && doc.SaveDocumentFinal();
             return saved ? doc.GetRFI() : 0;
         }},
        {"the import",
         [&]() -> unsigned long {
             // The import is handed table rows instead of calls: a party row loaded from the
             // customer, a line row with only article, quantity and price set, and an article row
             // left blank after RowReset. Currency and warehouse are set on the header between
             // ImportBegin and the party. The chain stops at the first failing step, whose message
             // is shown.
             Doc doc(etCustomer);
             CEntityFile party(nullptr, etCustomer);
             CDocItems line(nullptr, etCustomer);
             CStockItem article;
             line.RowReset();
             line.Set("dit_kit_id", "A1");
             line.Set("dit_qty", CDecimal(2));
             line.Set("dit_up", CDecimal(10));
             article.RowReset();
             std::string message;
             const bool saved = doc.ImportBegin("FT", 0) && doc.Head().Set("dhd_cur", "EUR") &&
                                doc.Head().Set("dhd_loc", m_world.warehouse1) &&
                                party.RowLoad(m_world.customer) && doc.ImportAddEntity(true, party, message) &&
                                doc.ImportAddRow(false, true, line, article, message) &&
                                doc.ImportFinish(true, true, message);
             EXPECT_TRUE(saved) << message;
             return saved ? doc.GetRFI() : 0;
         }},
        {"a contract invoice",
         [&]() -> unsigned long {
             // The contract document is filled by the same steps as the screen's copy, but goes to
             // its final state straight away with StoreFinal, without a temporary document in
             // between.
             contracts::CContractDoc doc;
             doc.NewDoc();
             std::string message;
             const bool saved = fill(doc) && doc.StoreFinal(message);
             EXPECT_TRUE(saved) << message;
             return saved ? doc.GetRFI() : 0;
         }},
    };
    // The number the coming road must get. FT is at 1 when the test starts, so the four roads take
    // 1, 2, 3 and 4.
    int number = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        ClearErrors();
        // Read before the save, which replaces it with the new document. It is 0 while the series
        // has no document, and is what the new signature row must name as its predecessor.
        const std::string last = One("SELECT IFNULL(ser_last_dhd, 0) FROM doc_series WHERE ser_id='FT'");
        // The cast to DOUBLE drops the trailing zeros of the decimal column, so that the stock
        // compares as text with a whole number from std::to_string.
        const std::string stock = One("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article));
        const unsigned long id = road.save();
        // A failed road ends the test here, since the roads after it would be checked against a
        // number that was not taken.
        ASSERT_NE(id, 0u) << Errors();
        EXPECT_FALSE(CQuorinDB::UnderTransaction());
        ++number;
        EXPECT_EQ(Header("dhd_s_tmp, TRIM(dhd_sqno)", id), "0|" + std::to_string(number));
        // The series must point to the document just saved and already hold the following number:
        // after the first road "2|" and its record number.
        EXPECT_EQ(One("SELECT CONCAT(TRIM(ser_sqno), '|', ser_last_dhd) FROM doc_series WHERE ser_id='FT'"),
                  std::to_string(number + 1) + "|" + Id(id));
        EXPECT_EQ(One("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article)),
                  std::to_string(std::stoi(stock) - 2));

        // Rows returns all rows found, so this also proves that the document has a single
        // signature row; a second one would make the text longer.
        EXPECT_EQ(Rows("SELECT dsg_prev_dhd FROM doc_c_dsg WHERE dsg_dhd=" + Id(id)), last);
        auto header = std::make_unique<dhd_stru>();
        // The header is loaded again from the database, so that the signature is checked against
        // the stored values and not against those in the memory of the object that saved.
        CDocHead head(nullptr, etCustomer);
        ASSERT_TRUE(head.RowLoad(id));
        head.GetData(*header);
        CDecimal total;
        ASSERT_TRUE(CDocSignature::SignedTotal(*header, total));
        // MAX gives one row even when none matches, and IFNULL turns its NULL into an empty text.
        // For the first road "last" is 0, which no signature row has, so its message is built with
        // an empty previous signature; the second road's is built with the first one's.
        const std::string previous = One("SELECT IFNULL(MAX(dsg_sign), '') FROM doc_c_dsg WHERE dsg_dhd=" + last);
        const std::string signature = One("SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=" + Id(id));
        // The message is built anew from the header, the total and the previous signature, so a
        // difference in what the signature covers, or a broken chain, makes the verification fail.
        EXPECT_TRUE(engine_test::SignedWith(m_world.signingKey,
                                            CDocSignature::SignedMessage(*header, total, previous.c_str()), signature));
        EXPECT_EQ(std::string(header->dhd_fprint), CDocSignature::Fingerprint(signature));
        EXPECT_EQ(CDocSignature::Fingerprint(signature).size(), 4u);
    }
}

// A line that fails makes Save roll back: neither the header, the lines, nor the new customer and its
// address that New made inside the transaction remain.
TEST_F(QuorinDoc, AFailingLineMakesSaveRollBackEverything)
{
    // Address fields for New to take up, so that the transaction can hold changes to the party's
    // address besides those of the document.
    Request("adr_1=Rua%20Nova%201&adr_2=Porto");
    // Taken before BeginWork, so it describes the committed state that the rollback must bring
    // back.
    const std::string before = Contents();
    TestDoc doc(dmInvoicing, etCustomer);
    ASSERT_TRUE(GetDatabase()->BeginWork());
    ASSERT_TRUE(doc.SetDocEntity(m_world.customer)) << Errors();
    ASSERT_TRUE(doc.New('I', nullptr)) << Errors();
    EXPECT_TRUE(ArticleLine(doc, m_world.article)) << Errors();
    // No article has this number. The good line before it makes sure that the document is not
    // refused merely for having no lines.
    EXPECT_FALSE(ArticleLine(doc, 999999));
    // The refused line clears the flag, and the Totalize that follows still succeeds. The failure
    // therefore comes out in Save, which refuses the document as a whole and ends the transaction
    // itself.
    EXPECT_FALSE(doc.m_bReady);
    EXPECT_TRUE(doc.Totalize());
    EXPECT_FALSE(doc.Save());
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    EXPECT_EQ(Contents(), before);
}

// Two processes that build a document of one series at the same time, each in its own transaction on
// its own connection, both having read the database before either saves: each numbers from the series
// row its transaction locked, so no number is taken twice. In an unsigned series (supplier invoices)
// they take consecutive numbers; in a signed one the second cannot see the first document its
// signature must chain to, and stores nothing.
TEST_F(QuorinDoc, TwoProcessesSavingInOneSeriesTakeConsecutiveNumbers)
{
    // With one shared party the second child would wait in New for the row that the first has
    // locked, the first would wait in Save for the series row held below, and the test would wait
    // for a second child that never reports ready. A party for each child avoids this.
    const unsigned long supplier2 =
        InsertId("INSERT INTO ent_s_ent (ent_id, ent_name, ent_cur) VALUES ('F2', 'Fornecedor Dois', 'EUR')");
    const unsigned long customer2 =
        InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_cur) VALUES ('C2', 'Cliente Dois', 'EUR')");
    const struct {
        const char* series;
        EntTypeEnum side;
        DocMenuEnum menu;
        unsigned long parties[2];   // each its own: New updates the row of the party it finds
        int saved;
        const char* numbers;
    } cases[] = {
        {"FC", etSupplier, dmPurchases, {m_world.supplier, supplier2}, 2, "1;2"},
        {"FT", etCustomer, dmInvoicing, {m_world.customer, customer2}, 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        // The values of EntTypeEnum used here are the letters in the table names, so etSupplier
        // leads to doc_s_dhd and etCustomer to doc_c_dhd.
        const char side = static_cast<char>(c.side);
        // The series row held here keeps both saves at the lock until both are ready to save.
        MYSQL* holder = m_testDb.Server().Connect(m_testDb.Name().c_str());
        ASSERT_NE(holder, nullptr);
        // FOR UPDATE keeps its lock only until the transaction ends. Without an explicit
        // transaction the lock would be gone as soon as the SELECT is done.
        ASSERT_EQ(mysql_query(holder, "START TRANSACTION"), 0);
        std::string error;
        QueryRows(holder, std::string("SELECT * FROM doc_series WHERE ser_id='") + c.series + "' FOR UPDATE", error);
        ASSERT_EQ(error, "");
        std::vector<pid_t> children;
        std::vector<int> ready;
        for (const unsigned long party : c.parties) {
            // One pipe for each child carries its single "ready" byte to the parent.
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                // A forked child inherits the parent's connection as the same socket, and two
                // processes talking on it would mix up their messages. SetDatabase puts the new
                // connection in its place before the document is made.
                auto* own = new CMyDB();   // the child's own connection, until the process ends
                SetDatabase(own);
                TestDoc doc(c.menu, c.side);
                // All the steps before the save, with their reads, happen before the ready byte is
                // written. The byte is sent even when a step fails, so the parent does not wait in
                // vain; the failure shows in the exit code.
                bool saved = own->BeginWork() && doc.SetDocEntity(party) && doc.New('I', c.series) &&
                             ArticleLine(doc, m_world.article) && doc.Totalize();
                (void)!write(fds[1], "r", 1);
                saved = saved && doc.Save();
                // _exit leaves without running the exit handlers and destructors copied from the
                // test process, which would act on the parent's connections and write its buffered
                // output again. An unfinished transaction ends with the child's connection.
                _exit(saved ? 0 : 1);
            }
            // The parent gives up its write end before the next fork, so a child that dies early
            // makes the read below return 0 instead of blocking for good.
            close(fds[1]);
            children.push_back(pid);
            ready.push_back(fds[0]);
        }
        // After this loop both children have done their reads in their own transactions, neither
        // seeing a document of the other.
        for (int fd : ready) {
            char mark = 0;
            EXPECT_EQ(read(fd, &mark, 1), 1);
            close(fd);
        }
        // Ends the lock on the series row. The two saves now get it one after the other, in an
        // order that the test leaves open.
        ASSERT_EQ(mysql_query(holder, "COMMIT"), 0);
        mysql_close(holder);
        int saved = 0;
        for (pid_t pid : children) {
            int status = -1;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // A child counts as saved only if it ended normally with code 0; one killed by a
            // signal counts as not saved.
            saved += WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        EXPECT_EQ(saved, c.saved);
        // The numbers are compared as a sorted list, since either child may have been first: "1;2"
        // for FC, "1" for FT.
        EXPECT_EQ(Rows(std::string("SELECT TRIM(dhd_sqno) FROM doc_") + side +
                       "_dhd WHERE dhd_s_tmp='0' ORDER BY dhd_sqno"),
                  c.numbers);
        // Counts without regard to dhd_s_tmp, so a half-stored or temporary document of the
        // refused child would be noticed.
        EXPECT_EQ(Rows(std::string("SELECT COUNT(*) FROM doc_") + side + "_dhd"), std::to_string(c.saved));
        // A refused save must not use up a number: FC goes on with 3 after two documents, FT with
        // 2 after one.
        EXPECT_EQ(One(std::string("SELECT TRIM(ser_sqno) FROM doc_series WHERE ser_id='") + c.series + "'"),
                  std::to_string(c.saved + 1));
    }
}

// ---- New: kinds and series ------------------------------------------------------------------------------------------

TEST_F(QuorinDoc, NewRefusesKindsAndSeriesItCannotUse)
{
    const std::string invalidSeries = std::string(Text("_sInvalid_Series"));
    // A null series leaves the choice to New. The expected errors also tell the expected result:
    // an empty text means that New succeeds. Each error ends with '|', so the receipt series case
    // expects two, the wrong type first and the refused series second.
    const struct {
        const char* name;
        EntTypeEnum side;
        DocMenuEnum menu;
        char letter;
        const char* series;
        std::string errors;   // "" when New succeeds
    } cases[] = {
        {"a quotation", etCustomer, dmInvoicing, 'Q', nullptr, "_eUnsupported_document|"},
        {"a stock entry for a customer", etCustomer, dmInvoicing, '1', nullptr, "_eUnsupported_document|"},
        {"a stock exit for a supplier", etSupplier, dmPurchases, '2', nullptr, "_eUnsupported_document|"},
        {"a quotation of the stock", etArticle, dmWarehouse, 'Q', nullptr, "_eUnsupported_document|"},
        {"a stock entry", etArticle, dmWarehouse, '1', nullptr, ""},
        {"an invoice in a receipt series", etCustomer, dmInvoicing, 'I', "RC",
         "Invalid document type: Pc|" + invalidSeries + ": 'RC'|"},
        {"an unknown series", etCustomer, dmInvoicing, 'I', "ZZ", invalidSeries + ": 'ZZ'|"},
        {"an order in the invoicing menu", etCustomer, dmInvoicing, 'O', nullptr,
         std::string(Text("_sInvalid_Document")) + ": 'Encomenda' (default)|"},
        {"an order", etCustomer, dmOrders, 'O', nullptr, ""},
    };
    Sql("INSERT INTO doc_types (dty_typcod, dty_lang, dty_title) VALUES ('Oc', 'PT', 'Encomenda')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearErrors();
        ASSERT_TRUE(GetDatabase()->BeginWork());
        TestDoc doc(c.menu, c.side);
        // Documents of the stock have no customer or supplier, so New is called without a party
        // for them.
        if (c.side != etArticle) {
            ASSERT_TRUE(doc.SetDocEntity(c.side == etCustomer ? m_world.customer : m_world.supplier)) << Errors();
        }
        // The result, the flag and the error list must agree: a refusal without a message, or a
        // message with success, fails the case.
        EXPECT_EQ(doc.New(c.letter, c.series), c.errors.empty());
        EXPECT_EQ(doc.m_bReady, c.errors.empty());
        EXPECT_EQ(Errors(), c.errors);
        if (c.errors.empty()) {
            EXPECT_EQ(doc.Head().GetStr("dhd_typcod")[0], c.letter);
        }
        // A New refused for its kind or series leaves the caller's transaction open, and a
        // successful one waits for Save. Both are ended here, before the next case begins its own.
        GetDatabase()->RollbackWork();
    }
}

// ---- New: the customer or supplier ----------------------------------------------------------------------------------

TEST_F(QuorinDoc, NewFindsUpdatesOrMakesTheCustomer)
{
    // Two customers with one tax number make the lookup by number ambiguous, which the duplicate
    // cases need.
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) VALUES ('C2', 'Outro', '999888777', 'EUR'), "
        "('C3', 'Mesmo NIF', '999888777', 'EUR')");
    const std::string duplicate = std::string(Text("_sDuplicate")) + " " + VATIDText(0) + "|";
    // Shows how New settles the party from what the entity row holds. A code must exist. A tax
    // number is compared without its blanks, so "999 888 777" meets C2 and C3. With only an
    // e-mail, a sale keeps the party in its header, while an order needs a customer record and
    // makes one, provided there is a name.
    const struct {
        const char* name;
        char letter;
        const char* code;
        const char* taxid;
        const char* email;
        const char* entityName;
        const char* taxidDuplicates;   // cmp_s_taxid_dup
        const char* request;
        std::string errors;
        const char* party;             // the document's party afterwards: "C1", "new", "one-off"
    } cases[] = {
        {"a code not found", 'I', "C9", "", "", "Nome", "0", "", "_eEntity_record_not_found|", ""},
        {"a tax number of two customers", 'I', "", "999 888 777", "", "Novo", "0", "", duplicate, ""},
        {"a tax number of two customers, duplicates allowed", 'I', "", "999888777", "", "Novo", "1", "", "", "new"},
        {"an e-mail only, a sale", 'S', "", "", "ana@example.com", "Ana", "0", "", "", "one-off"},
        {"an e-mail only and a name, an order", 'O', "", "", "rui@example.com", "Rui Novo", "0",
         "adr_1=Rua%20do%20Rui&adr_3=4000-001", "", "new"},
        {"an e-mail only, an order without a name", 'O', "", "", "x@example.com", "", "0", "",
         "_sEntity_record_missing|", ""},
        {"the code of C1 with request fields", 'I', "C1", "", "", "Cliente Um", "0",
         "ent_phone=%20912345678%20&ent_name2=Filial&adr_1=Rua%20Mudada", "", "C1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is changed in the table and then reloaded, because the program works with
        // the company it has already read. '0' refuses a tax number found twice, '1' lets New make
        // one more customer with it.
        Sql(std::string("UPDATE sys_company SET cmp_s_taxid_dup='") + c.taxidDuplicates + "'");
        ReloadCompany();
        Request(c.request);
        ClearErrors();
        // Listed anew for each case, since the successful ones commit and may add customers.
        const std::string customers = Rows("SELECT rfi FROM ent_c_ent ORDER BY rfi");
        ASSERT_TRUE(GetDatabase()->BeginWork());
        TestDoc doc(c.letter == 'O' ? dmOrders : c.letter == 'S' ? dmPOS : dmInvoicing, etCustomer);
        // A reference to the document's own party row: what is set here is what New reads.
        // RowClear first empties it, and a column given as "" counts as not known.
        CEntityFile& party = doc.Entity();
        party.RowClear();
        party.Set("ent_id", c.code);
        party.Set("ent_taxid", c.taxid);
        party.Set("ent_email", c.email);
        party.Set("ent_name", c.entityName);
        const bool started = doc.New(c.letter, nullptr);
        EXPECT_EQ(started, c.errors.empty());
        EXPECT_EQ(Errors(), c.errors);
        if (!started) {
            // New itself ends the transaction only when it has no entity to give the document.
            EXPECT_EQ(CQuorinDB::UnderTransaction(), c.errors != "_sEntity_record_missing|");
            // Called for both kinds of refusal. Where New has already ended the transaction there
            // is nothing left to undo; in the others it removes what New may have written, and the
            // list of customers must be as before.
            GetDatabase()->RollbackWork();
            EXPECT_EQ(Rows("SELECT rfi FROM ent_c_ent ORDER BY rfi"), customers);
            continue;
        }
        // New writes the customer itself, so committing without any Save is enough to keep it.
        ASSERT_TRUE(GetDatabase()->CommitWork());
        const long partyId = doc.Head().GetInt("dhd_ent");
        const std::string kind = c.party;
        if (kind == "one-off") {
            // A one-off party has no record: the header's reference is 0 and its data, beginning
            // with the name, stand in the header.
            EXPECT_EQ(partyId, 0);
            EXPECT_EQ(std::string(doc.Head().GetStr("dhd_ent_data")).substr(0, 3), "Ana");
        } else if (kind == "new") {
            // Without an e-mail the text is "Novo|", as CONCAT_WS keeps the empty place.
            EXPECT_EQ(One("SELECT CONCAT_WS('|', ent_name, ent_email) FROM ent_c_ent WHERE rfi=" +
                          std::to_string(partyId)),
                      std::string(c.entityName) + "|" + c.email);
            if (std::string(c.request).find("adr_1") != std::string::npos) {
                EXPECT_EQ(One("SELECT CONCAT_WS('|', adr_type, adr_1, adr_3) FROM ent_c_adr WHERE adr_ent=" +
                              std::to_string(partyId)),
                          "B1|Rua do Rui|4000-001");
            }
        } else {
            // The code leads to the existing C1, whose record takes the request's fields: "
            // 912345678 " is stored without its blanks, and the address goes into the billing
            // address row that is already there.
            EXPECT_EQ(static_cast<unsigned long>(partyId), m_world.customer);
            EXPECT_EQ(One("SELECT CONCAT_WS('|', ent_name, ent_name2, ent_phone) FROM ent_c_ent WHERE rfi=" +
                          Id(m_world.customer)),
                      "Cliente Um|Filial|912345678");
            EXPECT_EQ(One("SELECT adr_1 FROM ent_c_adr WHERE rfi=" + Id(m_world.customerBilling)), "Rua Mudada");
        }
    }
}

// ---- Serial numbers of a line --------------------------------------------------------------------------------------

TEST_F(QuorinDoc, SetItemSNRefusesNumbersTheCompanyDoesNotAllow)
{
    const std::string notFound = std::string(Text("_sItem_not_found")) + ": " + Text("_sSerial_Number");
    // Far beyond the limit of 20 that the message names. It must outlive the table of cases, which
    // keeps just a pointer to its characters.
    const std::string kLongId(200, '7');
    // The same number can pass or fail by the company's setting: SN-0001 on a line of A1 is
    // refused under "1" and accepted under "0", and the unknown NOVO-1 is accepted under "0" and
    // refused under "2".
    const struct {
        const char* name;
        const char* unique;        // cmp_s_unique_sn
        unsigned long article;     // of the line
        const char* id;
        std::string errors;
    } cases[] = {
        {"a known number", "3", m_world.serialArticle, "SN-0002", ""},
        {"a new number, anything allowed", "0", m_world.serialArticle, "NOVO-1", ""},
        {"a new number sold, known ones only", "2", m_world.serialArticle, "NOVO-1", "'NOVO-1': " + notFound + "|"},
        {"the number of another article", "1", m_world.article, "SN-0001",
         std::string("'SN-0001': ") + Text("_sSerial_Number_relates_to_a_different_Article") + "|"},
        {"the number of another article, allowed", "0", m_world.article, "SN-0001", ""},
        {"an empty number", "0", m_world.serialArticle, "", ""},
        {"a number longer than its column", "0", m_world.serialArticle, kLongId.c_str(),
         "'" + kLongId + "': " + Text("_sSerial_Number") + " (max. 20)|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(std::string("UPDATE sys_company SET cmp_s_unique_sn='") + c.unique + "'");
        ReloadCompany();
        ClearErrors();
        ASSERT_TRUE(GetDatabase()->BeginWork());
        TestDoc doc(dmInvoicing, etCustomer);
        ASSERT_TRUE(doc.SetDocEntity(m_world.customer) && doc.New('I', "FT") && ArticleLine(doc, c.article))
            << Errors();
        // An empty number is the special case: it is refused without an error, so the empty error
        // text alone would not tell the result.
        const bool accepted = *c.id && c.errors.empty();
        EXPECT_EQ(doc.SetItemSN(c.id, nullptr, nullptr, nullptr), accepted);
        // A refused number makes the whole document unready, just as a refused line does.
        EXPECT_EQ(doc.m_bReady, accepted);
        EXPECT_EQ(Errors(), c.errors);
        // The line at index 0 is the one added above. An accepted number leaves one movement on
        // it, a refused one leaves none.
        EXPECT_EQ(doc.GetSNMoves(0).size(), accepted ? 1u : 0u);
        // Undoes what the case stored, so that NOVO-1, accepted in one case, is still unknown in
        // the next, which needs it to be.
        GetDatabase()->RollbackWork();
    }
}

// ---- The point of sale ----------------------------------------------------------------------------------------------

class PosSale : public QuorinDoc {
protected:
    // A new temporary sale in the series VD, with one line of A1 unless `empty`.
    unsigned long NewSale(bool empty)
    {
        // The object ends with this method; the sale lives on in the database and is opened again
        // by its number. BuildLine fills the current line, SaveDocumentLine stores it and
        // UpdateTemporary then brings the stored temporary sale up to date, so the three go in
        // this order.
        TestSale sale(dmPOS, etCustomer);
        const unsigned long id = sale.CreateDocument(0, m_sales, 0);
        EXPECT_NE(id, 0u) << Errors();
        if (!empty) {
            EXPECT_TRUE(sale.BuildLine('P', m_world.article, "", CDecimal(1), CDecimal(10), false, CDecimal(),
                                       CDecimal(), CDecimal()))
                << Errors();
            EXPECT_TRUE(sale.SaveDocumentLine()) << Errors();
            EXPECT_TRUE(sale.UpdateTemporary()) << Errors();
        }
        return id;
    }
    std::string State(unsigned long id) { return One("SELECT dhd_s_tmp FROM doc_c_dhd WHERE rfi=" + Id(id)); }
};

// The first argument of CreateDocument is the sale to go on with. One with lines is loaded and
// keeps its number, an empty one is deleted and replaced, and an unknown number simply leads to a
// new sale.
TEST_F(PosSale, CreateDocumentReusesASaleWithLinesAndDiscardsAnEmptyOne)
{
    const unsigned long withLines = NewSale(false);
    const unsigned long empty = NewSale(true);
    TestSale sale(dmPOS, etCustomer);
    EXPECT_EQ(sale.CreateDocument(withLines, m_sales, 0), withLines);
    EXPECT_EQ(sale.GetRows().size(), 1u);
    const unsigned long fresh = sale.CreateDocument(empty, m_sales, 0);
    EXPECT_NE(fresh, 0u);
    EXPECT_NE(fresh, empty);
    EXPECT_EQ(State(empty), "<none>");
    EXPECT_EQ(State(fresh), "1");
    EXPECT_EQ(sale.CreateDocument(999999, m_sales, 0) != 0, true);

    // An unknown series is different: there is nothing to number the sale from, so the result is 0
    // with an error.
    ClearErrors();
    TestSale nowhere(dmPOS, etCustomer);
    EXPECT_EQ(nowhere.CreateDocument(0, 999999, 0), 0u);
    EXPECT_EQ(Errors(), "_sNo_Series|");
}

// Discarding depends on the state stored for the number asked for, not on the document loaded in
// the object.
TEST_F(PosSale, DiscardDocumentDeletesOnlyATemporarySale)
{
    const unsigned long temporary = NewSale(false);
    const unsigned long final = NewSale(false);
    {
        TestSale sale(dmPOS, etCustomer);
        ASSERT_TRUE(sale.LoadTemporary(final)) << Errors();
        ASSERT_TRUE(sale.SaveDocument()) << Errors();
    }
    // Asked to reopen the final sale, CreateDocument makes a new one and leaves the final one alone.
    {
        TestSale sale(dmPOS, etCustomer);
        const unsigned long fresh = sale.CreateDocument(final, m_sales, 0);
        EXPECT_NE(fresh, 0u);
        EXPECT_NE(fresh, final);
        EXPECT_EQ(State(final), "0");
    }
    const unsigned long draft = NewSale(false);
    // State '2' is written directly into the table, giving a record that is neither temporary nor
    // final.
    Sql("UPDATE doc_c_dhd SET dhd_s_tmp='2' WHERE rfi=" + Id(draft));
    for (unsigned long kept : {final, draft}) {
        // Also with a temporary sale loaded in the object.
        TestSale sale(dmPOS, etCustomer);
        // The loaded sale differs from the one to discard. The call must empty the object, hence
        // record number 0, without deleting the kept record or its line. The second round loads
        // the same temporary sale again, which shows that the first round left it in place.
        ASSERT_TRUE(sale.LoadTemporary(temporary));
        sale.DiscardDocument(kept);
        EXPECT_EQ(sale.GetRFI(), 0u);
        EXPECT_NE(State(kept), "<none>");
        EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + Id(kept)), "1");
    }
    // A fresh object with nothing loaded can discard a temporary sale by its number, and the lines
    // go with the header.
    TestSale sale(dmPOS, etCustomer);
    sale.DiscardDocument(temporary);
    EXPECT_EQ(State(temporary), "<none>");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + Id(temporary)), "0");
}

TEST_F(PosSale, SaveDocumentStoresTheAnonymousCustomerAndWantsSerialNumbers)
{
    // The amount tendered becomes the amount settled when the 2nd status character is '1'.
    for (const char settled : {'0', '1'}) {
        SCOPED_TRACE(settled);
        const unsigned long id = NewSale(false);
        TestSale sale(dmPOS, etCustomer);
        ASSERT_TRUE(sale.LoadTemporary(id));
        sale.Head().Set("dhd_tendered", CDecimal(20));
        // The status is a string of flags, so it is read whole, changed at index 1 and written
        // back whole; the other characters keep their values.
        std::string status = sale.GetStt();
        status[1] = settled;
        sale.Head().Set("dhd_s_stt", status.c_str());
        ASSERT_TRUE(sale.SaveDocument()) << Errors();
        EXPECT_TRUE(sale.m_bDocValid && sale.m_bSNValid);
        // With 20 tendered, the stored dhd_ok is 20 when the flag is '1' and stays 0 when it is
        // '0'.
        EXPECT_EQ(Header("CAST(dhd_ok AS DOUBLE)", id), settled == '1' ? "20" : "0");
        // The anonymous customer: its one-off party of blanks, which the column gives back empty.
        EXPECT_EQ(Header("dhd_s_tmp, dhd_ent, dhd_ent_id, TRIM(dhd_ent_data)", id), "0|0||");
    }

    // A line of SN1 without its number.
    TestSale serial(dmPOS, etCustomer);
    // The line is built and stored without trouble: a missing serial number is noticed when the
    // sale is saved, not when the line is added.
    const unsigned long second = serial.CreateDocument(0, m_sales, 0);
    ASSERT_TRUE(serial.BuildLine('P', m_world.serialArticle, "", CDecimal(1), CDecimal(10), false, CDecimal(),
                                 CDecimal(), CDecimal()) &&
                serial.SaveDocumentLine())
        << Errors();
    // Cleared so that the message found below can only come from SaveDocument.
    ClearErrors();
    EXPECT_FALSE(serial.SaveDocument());
    // The two flags tell the caller what is wrong: the document itself is valid, just the serial
    // numbers are missing. The sale stays temporary, so it can still be completed and saved.
    EXPECT_TRUE(serial.m_bDocValid);
    EXPECT_FALSE(serial.m_bSNValid);
    EXPECT_NE(Errors().find("_sEnter_Serial_Number"), std::string::npos) << Errors();
    EXPECT_EQ(State(second), "1");
}

TEST_F(PosSale, BuildLineFillsTheLineFromAnArticleAServiceOrAText)
{
    // A default price list with A1 at 8 without tax, and a discount of 5 on the article, give the
    // list price cases values that differ from the prices passed in.
    Sql("INSERT INTO stk_pricelist (kpl_id, kpl_title, kpl_s_dft) VALUES ('PV1', 'Base', '1')");
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_taxinc, kup_s_dft) VALUES (" +
        Id(m_world.article) + ", 'PV1', 'EUR', 8, '0', '1')");
    Sql("UPDATE stk_item SET kit_dsc1=5 WHERE rfi=" + Id(m_world.article));
    const std::string longText(100, 'x');
    // A price of -1 asks for the article's list price and brings its discount of 5; a given price
    // of 12 leaves the discount at 0. Quantity 0 becomes 1, except for a text. With tax the price
    // is raised by 23%: 8 gives 9.84, and the service's own 25, taken for price 0, gives 30.75. Of
    // a text of 100 characters 40 go into each description and the last 20 are dropped. A missing
    // article still gives a line, without code or description.
    const struct {
        const char* name;
        char type;
        unsigned long item;
        const char* text;
        const char* quantity;
        const char* price;
        bool withTax;
        bool built;
        const char* line;   // dit_type|dit_kit_id|dit_qty|dit_up|dit_dsc1|dit_s_taxinc|length of descr, descr2
    } cases[] = {
        {"an article at a price", 'P', m_world.article, "", "2", "12", false, true, "P|A1|2.00|12.00|0.00|0|8|0"},
        {"an article at its list price", 'P', m_world.article, "", "0", "-1", false, true, "P|A1|1.00|8.00|5.00|0|8|0"},
        {"an article at its list price with tax", 'P', m_world.article, "", "1", "-1", true, true,
         "P|A1|1.00|9.84|5.00|2|8|0"},
        {"a service of quantity 0", 'S', m_world.service, "", "0", "25", false, true, "S|SRV|1.00|25.00|0.00|0|8|0"},
        {"a service with tax", 'S', m_world.service, "", "1", "0", true, true, "S|SRV|1.00|30.75|0.00|2|8|0"},
        {"a long text", 'T', 0, longText.c_str(), "0", "0", false, true, "T||0.00|0.00|0.00|0|40|40"},
        {"a missing article", 'P', 999999, "", "1", "3", false, true, "P||1.00|3.00|0.00|0|0|0"},
        {"another type", 'X', m_world.article, "", "1", "3", false, false, ""},
    };
    // All cases share one sale and none is stored, so BuildLine must set each compared column
    // anew; a discount left from the case before would show in the next.
    TestSale sale(dmPOS, etCustomer);
    ASSERT_NE(sale.CreateDocument(0, m_sales, 0), 0u) << Errors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearErrors();
        EXPECT_EQ(sale.BuildLine(c.type, c.item, c.text, CDecimal(c.quantity), CDecimal(c.price), c.withTax,
                                 CDecimal(), CDecimal(), CDecimal()),
                  c.built)
            << Errors();
        // An unknown type builds nothing, so the line's columns say nothing about this case.
        if (!c.built)
            continue;
        CDocItems& line = sale.Items();
        // Amounts are written with two decimals and the descriptions as lengths, which makes one
        // short text of the whole line and shows where a long text was split.
        const std::string built = std::string(line.GetStr("dit_type")) + "|" + line.GetStr("dit_kit_id") + "|" +
                                  line.GetMoney("dit_qty").ToString(2) + "|" + line.GetMoney("dit_up").ToString(2) + "|" +
                                  line.GetMoney("dit_dsc1").ToString(2) + "|" + line.GetStr("dit_s_taxinc") + "|" +
                                  std::to_string(std::string(line.GetStr("dit_descr")).size()) + "|" +
                                  std::to_string(std::string(line.GetStr("dit_descr2")).size());
        EXPECT_EQ(built, c.line);
    }
}

// The menu follows from the module number alone, and several modules may share one: 53, 58 and 78
// all give dmPurchases. A number without a menu gives dmAll together with an error.
TEST_F(QuorinDoc, DocMenuOfEachModuleAndAProgramErrorForOthers)
{
    const struct {
        unsigned module;
        DocMenuEnum menu;
    } cases[] = {{6, dmCustomerService}, {25, dmWebshop},       {53, dmPurchases}, {58, dmPurchases},
                 {78, dmPurchases},      {55, dmPurchaseOrders}, {59, dmOrders},    {60, dmInvoicing},
                 {63, dmPOS},            {32, dmAll}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        ClearErrors();
        // Frame is shared by the whole program, so the number set here lasts beyond the test until
        // it is put back below.
        Frame.SetAppID(c.module);
        EXPECT_EQ(DetermineDocMenuFromModule(), c.menu);
        StringArray errors;
        unsigned kind = 0;
        GetErrors(&kind, errors);
        // dmAll marks the failure. The error must be a single one of the kind errProgram; its
        // expected text holds the number 32, so another unknown module in the table would need its
        // own text.
        if (c.menu == dmAll) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Couldn't determine DocMenu for module '32'");
            EXPECT_EQ(kind, static_cast<unsigned>(errProgram));
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
    // Puts the shared state back, so that later tests run neither under module 32 nor with its
    // error in the list.
    Frame.SetAppID(0);
    ClearErrors();
}

}  // namespace
