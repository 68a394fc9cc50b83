// Transport documents in MariaDB: the controlled kinds, pending shipments, unsigned documents of a
// series, the audit file's date-time text, the movement of goods of a stored document, and its
// communication to the stand-in of the tax authority's service over TLS on the loopback interface:
// the code of an accepted document kept, every failure reported and no row changed, no secret shown.
#include "work_doc.h"

#include "transportdocs.h"

#include "errors.h"
#include "companyswitches.h"
#include "transport_service.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine_test::kPassword;

// Checks which documents count as controlled transport documents, how a stored one is turned into
// a movement of goods, and how that movement is sent to a local test service. The first fixture
// stores delivery memos straight into the tables, reads their headers back and can sign them. The
// second adds the service, its files and its login, and sends a document by its row id. A sending
// test stores the memo, signs it where the code needs a place to be kept, starts the server with
// one mode per expected connection, and then compares the answer, the tables and the server's
// report.
const std::string kSugarLatin1 = "A\xE7\xFA" "car & <Co>";
// The literal is split after the last escape because a hexadecimal escape takes in every hex digit
// that follows, and the 'c' and 'a' of the next word would be read as part of it. The two
// constants spell the same text, with one byte for each accented letter in Latin-1 and two in
// UTF-8.
const std::string kSugarUtf8 = "A\xC3\xA7\xC3\xBA" "car & <Co>";

class TransportDocs : public engine_test::WorkTest {
protected:
    void SetUp() override
    {
        WorkTest::SetUp();
        Sql("UPDATE sys_company SET cmp_adr_1='Rua da Empresa 1', cmp_adr_2='Lisboa', cmp_adr_3='1000-001'");
        // The second and third lines are emptied on purpose, so that the movement test can tell
        // which address lines come from the warehouse and which stay the company's.
        Sql("UPDATE stk_warehouse SET kwh_1='Armazem Norte', kwh_2='', kwh_3='' WHERE rfi=" + Id(m_world.warehouse1));
        // The company was changed in its table, so the loaded one has to be read again before the
        // engine uses its address.
        ReloadCompany();
    }

    // A final delivery memo of C1 from W1, number 5 of series GT: two lines of goods and a text line
    // without quantity. Answers its row.
    unsigned long DeliveryMemo(const char* typcod = "Tc", bool withLines = true)
    {
        // The sequence number is stored right-aligned, 14 spaces and the 5, and is expected as
        // "GT/5" in the document number. The departure time differs from the creation time, so a
        // mix-up of the two would show.
        const unsigned long id = InsertId(
            std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, "
                        "dhd_s_stt, dhd_ent, dhd_ent_id, dhd_shp_a, dhd_loc, dhd_cur, dhd_board_dt, dt_created) VALUES ('") +
            typcod + "', '" + typcod[0] + "', 'c', 'GT', '" + std::string(14, ' ') + "5', '2026-05-07', '0', '000002', " +
            Id(m_world.customer) + ", 'C1', " + Id(m_world.customerShipping) + ", " + Id(m_world.warehouse1) +
            ", 'EUR', '2026-05-07 08:09:10', '2026-05-07 08:00:00')");
        if (withLines) {
            // The lines cover different needs: a description with accents and markup characters
            // and its own unit, a text without quantity, and a description in two parts with no
            // unit.
            Line(id, "P", kSugarLatin1, "", "2", "15", "KG", 1);
            Line(id, "T", "Nota de entrega", "", "0", "0", "", 2);
            Line(id, "P", "Parafuso", "M8", "10", "3", "", 3);
        }
        return id;
    }
    void Line(unsigned long head, const char* kind, const std::string& descr, const char* descr2, const char* qty,
              const char* price, const char* unit, int position)
    {
        // Every line names the same article and the type 'Tc', whatever the memo's own type is.
        // The description is escaped, while descr2, the numbers and the unit go into the statement
        // as given and must be plain.
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_descr, dit_descr2, dit_qty, "
            "dit_up, dit_tax, dit_unit, dit_pos, dit_dt) VALUES (" + Id(head) + ", 'Tc', '" + kind + "', '" + kind +
            "00000', " + Id(m_world.article) + ", '" + Escaped(descr) + "', '" + descr2 + "', " + qty + ", " + price +
            ", 23, '" + unit + "', " + std::to_string(position) + ", '2026-05-07')");
    }
    std::unique_ptr<dhd_stru> Header(unsigned long id)
    {
        // The record starts zeroed, with an empty type code, and is then filled from the stored
        // row. Tests may change the copy freely, as the row in the table is not affected.
        auto header = NewHeader("");
        CDocHead head(nullptr, etCustomer);
        EXPECT_TRUE(head.RowLoad(id)) << Errors();
        head.GetData(*header);
        return header;
    }
    // Signs the stored document as the final save does.
    void Sign(unsigned long id)
    {
        auto header = Header(id);
        CDocSignature signature(nullptr, etCustomer);
        std::string error;
        // An ASSERT in a helper leaves the helper and not the test that called it, so after a
        // failed signature the test still runs on with an unsigned document.
        ASSERT_TRUE(signature.GenerateSignatureAndStoreIt(*header, 0, error)) << error;
        // The signature call leaves the fingerprint in the header record in memory. The document
        // is stored already, so the fingerprint is written to its row here.
        Sql("UPDATE doc_c_dhd SET dhd_fprint='" + std::string(header->dhd_fprint) + "' WHERE rfi=" + Id(id));
    }
};

// ---- Kinds and dates ---------------------------------------------------------------------------------

TEST_F(TransportDocs, ControlledKindsUnderPortugueseLaw)
{
    // Both letters decide: "Rs" is controlled and "Rc" is not, "Ac" is and "As" is not. The empty,
    // one-letter and null codes in this test must answer false without being read past their end.
    for (const char* controlled : {"Gc", "Gs", "Ac", "Bc", "Nc", "Tc", "Rs"})
        EXPECT_TRUE(IsShippingDocControlled(controlled)) << controlled;
    for (const char* other : {"Rc", "As", "Ts", "Bs", "Ns", "Ic", "Gx", "G", ""})
        EXPECT_FALSE(IsShippingDocControlled(other)) << other;
    EXPECT_FALSE(IsShippingDocControlled(nullptr));
}

TEST_F(TransportDocs, NothingIsControlledOutsidePortugal)
{
    Sql("UPDATE sys_company SET cmp_country='ES'");
    // The country is changed in the table, so the company is read again and the switches are reset
    // before asking; an answer kept from the old country would make this test fail.
    ReloadCompany();
    ResetCompanySwitches();
    for (const char* kind : {"Gc", "Gs", "Ac", "Bc", "Nc", "Tc", "Rs"})
        EXPECT_FALSE(IsShippingDocControlled(kind)) << kind;
}

TEST_F(TransportDocs, AnInvoiceShipsLaterWhileItsShippingDateIsNotSet)
{
    // A date of 0 and 1900-01-01 both count as not set, while 1900-01-02 is already a real date.
    // The flag has to be "1" as well, and the kind one that can ship later: "Tc" and "Cc" are
    // never pending here.
    const struct {
        const char* typcod;
        const char* postponed;
        uint32_t shipping;
        bool pending;
    } cases[] = {
        {"Ic", "1", MkYMD(1900, 1, 1), true},  {"Mc", "1", 0, true},           {"Sc", "1", MkYMD(1900, 1, 1), true},
        {"Ic", "1", MkYMD(1900, 1, 2), false}, {"Ic", "1", MkYMD(2026, 5, 7), false},
        {"Ic", "0", 0, false},                 {"Ic", "0", MkYMD(1900, 1, 1), false},
        {"Ic", "", 0, false},                  {"Tc", "1", 0, false},           {"Cc", "1", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsShippingPending(c.typcod, c.postponed, CMyDateTime(c.shipping)), c.pending)
            << c.typcod << " " << c.postponed << " " << c.shipping;
    EXPECT_FALSE(IsShippingPending(nullptr, "1", CMyDateTime(0u)));
    EXPECT_FALSE(IsShippingPending("Ic", nullptr, CMyDateTime(0u)));
}

TEST_F(TransportDocs, TheAuditFileDateTimeText)
{
    CMyDateTime morning(MkYMD(2014, 5, 7));
    ASSERT_TRUE(morning.SetHoursMinutesSeconds("08:09:10"));
    EXPECT_STREQ(SAFTDateTime(morning), "2014-05-07T08:09:10");
    EXPECT_STREQ(SAFTDateTime(CMyDateTime("2014-12-31")), "2014-12-31T00:00:00");
    EXPECT_STREQ(SAFTDateTime(CMyDateTime("2014-12-31 23:59:58")), "2014-12-31T23:59:58");
    const char* empty = SAFTDateTime(CMyDateTime(0u));
    EXPECT_STREQ(empty, "0000-00-00T00:00:00");
    // The two pointers are compared, not the texts: each call writes into the same buffer. A
    // caller that needs a result after the next call has to copy it first.
    EXPECT_EQ(SAFTDateTime(morning), empty);   // one text for the process
}

TEST_F(TransportDocs, UnsignedDocumentsOfTheSeriesInTheWholeYear)
{
    // The fingerprint is passed as SQL text, so a row can hold either an empty string or NULL.
    // Both count as unsigned.
    auto stored = [&](const char* table, const char* series, const char* date, const char* tmp, const char* print) {
        InsertId(std::string("INSERT INTO ") + table + " (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod, "
                 "dhd_s_stt, dhd_fprint) VALUES ('" + Escaped(series) + "', '1', '" + date + "', '" + tmp +
                 "', 'Ic', '000002', " + print + ")");
    };
    stored("doc_c_dhd", "S1", "2026-12-31", "0", "''");     // unsigned, December
    stored("doc_c_dhd", "S2", "2026-06-01", "0", "'AbCd'");   // signed
    stored("doc_c_dhd", "S3", "2026-06-01", "1", "''");     // temporary
    stored("doc_c_dhd", "S3", "2026-06-01", "2", "NULL");   // draft
    stored("doc_c_dhd", "S4", "2025-12-31", "0", "NULL");   // the year before
    stored("doc_c_dhd", "S4", "2027-01-01", "0", "''");     // the year after
    stored("doc_s_dhd", "S5", "2026-06-01", "0", "''");     // a supplier document
    stored("doc_c_dhd", "F'T", "2026-01-01", "0", "NULL");

    // Asking with a day in March must still find the documents of 31 December and 1 January: the
    // year of the date counts, not the days up to it.
    const CMyDateTime march(MkYMD(2026, 3, 15));
    // The series has to match as a whole, so "F" and "F'" do not find "F'T". Quote marks are part
    // of the name: the series with OR in it must match no row instead of changing the condition.
    const struct {
        const char* series;
        bool unsignedDocs;
    } cases[] = {
        {"S1", true}, {"S2", false}, {"S3", false}, {"S4", false}, {"S5", false},
        {"F'T", true}, {"F", false}, {"F'", false}, {"S2' OR '1'='1", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasUnsignedDocs("Ic", march, c.series), c.unsignedDocs) << c.series;
    EXPECT_FALSE(HasUnsignedDocs("Ic", march, nullptr));
    // The same series S4 answers true for 2025, which shows that its false above came from the
    // year and not from how its rows were stored.
    EXPECT_TRUE(HasUnsignedDocs("Ic", CMyDateTime(MkYMD(2025, 1, 1)), "S4"));
    EXPECT_EQ(Errors(), "");
}

// The document a transaction is saving is not yet signed: asked on the process-wide connection it
// would count, and no signed save could ever pass.
TEST_F(TransportDocs, TheDocumentBeingSavedDoesNotCount)
{
    CMyDB* db = GetDatabase();
    ASSERT_TRUE(db->BeginWork());
    ASSERT_TRUE(db->Execute("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod) "
                            "VALUES ('S9', '1', '2026-04-01', '0', 'Ic')"));
    // The inserted row is not committed yet, so a question asked on another connection cannot see
    // it. The same question is true after the commit, which shows that the row itself does
    // qualify.
    EXPECT_FALSE(HasUnsignedDocs("Ic", CMyDateTime(MkYMD(2026, 4, 1)), "S9"));
    ASSERT_TRUE(db->CommitWork());
    EXPECT_TRUE(HasUnsignedDocs("Ic", CMyDateTime(MkYMD(2026, 4, 1)), "S9"));
}

// ---- The movement of goods -----------------------------------------------------------------------

TEST_F(TransportDocs, TheMovementOfAStoredDeliveryMemo)
{
    const unsigned long id = DeliveryMemo();
    Sign(id);
    StockMovement movement;
    ASSERT_TRUE(GetStockMovement(etCustomer, *Header(id), movement)) << Errors();

    EXPECT_EQ(movement.side, 'c');
    EXPECT_EQ(movement.movementStatus, "N");
    EXPECT_EQ(movement.movementType, "GR");
    EXPECT_EQ(movement.documentNumber, "Tc GT/5");
    EXPECT_STREQ(movement.movementDate.GetY4MD(), "2026-05-07");
    EXPECT_EQ(movement.movementStartTime, "2026-05-07T08:09:10");
    // The warehouse's first line over the company's address; its empty lines leave the company's.
    EXPECT_EQ(movement.addressFrom.line1, "Armazem Norte");
    EXPECT_EQ(movement.addressFrom.line2, "Lisboa");
    EXPECT_EQ(movement.addressFrom.line3, "1000-001");
    EXPECT_EQ(movement.addressFrom.country, "PT");
    EXPECT_EQ(movement.addressTo.line1, "Armazem do Cliente");
    EXPECT_EQ(movement.partyTaxID, "123456789");
    EXPECT_EQ(movement.partyName, "Cliente Um");
    EXPECT_EQ(movement.partyAddress.line1, "Rua do Cliente 1");
    EXPECT_EQ(movement.partyAddress.line3, "1000-001");

    ASSERT_EQ(movement.lines.size(), 2u);   // the text line moves nothing
    // The movement keeps the description in Latin-1, as it is stored; the change to UTF-8 shows up
    // only in what the service receives.
    EXPECT_EQ(movement.lines[0].description, kSugarLatin1);
    EXPECT_EQ(movement.lines[0].quantity, CDecimal(2));
    EXPECT_EQ(movement.lines[0].unit, "KG");
    EXPECT_EQ(movement.lines[0].unitPrice, CDecimal(15));
    // The two parts of the description are joined by a space, and the missing unit of this line
    // becomes "0".
    EXPECT_EQ(movement.lines[1].description, "Parafuso M8");
    EXPECT_EQ(movement.lines[1].unit, "0");
    EXPECT_EQ(movement.lines[1].unitPrice, CDecimal(3));
    EXPECT_EQ(Errors(), "");
}

TEST_F(TransportDocs, TheMovementTypeFollowsTheDocumentLetter)
{
    const unsigned long id = DeliveryMemo();
    const struct {
        const char* typcod;
        const char* type;
    } cases[] = {{"Tc", "GR"}, {"Bc", "GR"}, {"Hc", "GR"}, {"Gc", "GT"}, {"Gs", "GT"},
                 {"Nc", "GC"}, {"Rs", "GD"}, {"Rc", "GD"}, {"Ac", "GD"}};
    for (const auto& c : cases) {
        auto header = Header(id);
        // Only the copy in memory gets the new type, and the stored lines stay the same, so the
        // movement type is shown to follow the header passed in.
        Put(header->dhd_typcod, c.typcod);
        StockMovement movement;
        ASSERT_TRUE(GetStockMovement(etCustomer, *header, movement)) << c.typcod << Errors();
        EXPECT_EQ(movement.movementType, c.type) << c.typcod;
        EXPECT_EQ(movement.documentNumber, std::string(c.typcod) + " GT/5");   // unsigned: the header's
    }
    // An invoice has no movement type, so the call fails and gives its reason in the error list
    // instead of answering an empty movement.
    auto invoice = Header(id);
    Put(invoice->dhd_typcod, "Ic");
    StockMovement movement;
    EXPECT_FALSE(GetStockMovement(etCustomer, *invoice, movement));
    EXPECT_NE(Errors().find("moves no goods"), std::string::npos) << Errors();
}

TEST_F(TransportDocs, AVoidedMemoAndOneWithoutDepartureTime)
{
    const unsigned long id = DeliveryMemo();
    // The small 'n' at the start of the status marks the document as voided, which gives movement
    // status "A". Without a departure time the movement starts at midnight of the document's date.
    Sql("UPDATE doc_c_dhd SET dhd_s_stt='n00002', dhd_board_dt='' WHERE rfi=" + Id(id));
    StockMovement movement;
    ASSERT_TRUE(GetStockMovement(etCustomer, *Header(id), movement)) << Errors();
    EXPECT_EQ(movement.movementStatus, "A");
    EXPECT_EQ(movement.lines.size(), 3u);   // a voided document shows every line
    EXPECT_EQ(movement.movementStartTime, "2026-05-07T00:00:00");
}

// ---- The web service -----------------------------------------------------------------------------

class TransportService : public engine_test::WithTransportService<TransportDocs> {
protected:
    bool Send(unsigned long id, std::string* error)
    {
        WorkDoc doc;
        // The test sets nothing but the row id, so the outcome depends on what is stored under it;
        // an id of 0 gives a document that is not stored.
        doc.SetRFI(id);
        return sendDocumentByWebservice(doc, error);
    }
    // Every row a send could touch, to compare before and after.
    std::string DocumentRows() { return Rows("SELECT * FROM doc_c_dhd") + Rows("SELECT * FROM doc_c_dsg"); }
    // What no output may show: the password and the envelope with its login.
    void ExpectNoSecret(const std::string& where, const std::string& text)
    {
        EXPECT_EQ(text.find(kPassword), std::string::npos) << where;
        EXPECT_EQ(text.find("Envelope"), std::string::npos) << where;
        EXPECT_EQ(text.find("UsernameToken"), std::string::npos) << where;
    }
};

// The newline is part of the search, so a value must end where the expected one ends:
// "DocumentNumber=Tc GT/5" does not match a line that ends in "GT/51".
bool Has(const std::string& report, const std::string& line) { return report.find(line + "\n") != std::string::npos; }

size_t Occurrences(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

TEST_F(TransportService, AnAcceptedDeliveryMemoKeepsTheServicesCode)
{
    const unsigned long id = DeliveryMemo();
    Sign(id);
    // The text after "accept:" is the code the service hands out, and the test expects it again in
    // the signature row of this document.
    auto server = Server({"accept:ATDOC-2026-0042"});
    std::string error;
    EXPECT_TRUE(Send(id, &error)) << error;
    const std::string& report = server->Report();

    EXPECT_EQ(error, "");
    EXPECT_EQ(One("SELECT dsg_idcode FROM doc_c_dsg WHERE dsg_dhd=" + Id(id)), "ATDOC-2026-0042");
    EXPECT_TRUE(Has(report, "login ok")) << report;
    for (const char* line : {"element TaxRegistrationNumber=500000000", "element DocumentNumber=Tc GT/5",
                             "element MovementStatus=N", "element MovementDate=2026-05-07", "element MovementType=GR",
                             "element CustomerTaxID=123456789", "element CustomerName=Cliente Um",
                             "element AddressFrom/Addressdetail=Armazem Norte", "element AddressFrom/City=Lisboa",
                             "element AddressFrom/PostalCode=1000-001", "element AddressFrom/Country=PT",
                             "element AddressTo/Addressdetail=Armazem do Cliente",
                             "element MovementStartTime=2026-05-07T08:09:10", "element Line/Quantity=2.00000",
                             "element Line/UnitPrice=15.00000", "element Line/UnitOfMeasure=0",
                             "element Line/ProductDescription=Parafuso M8", "answered accept"})
        EXPECT_TRUE(Has(report, line)) << line << "\n" << report;
    // The same product name was stored in Latin-1, so finding it in UTF-8 with & and < intact
    // shows that both the encoding and the XML escaping held.
    EXPECT_TRUE(Has(report, "element Line/ProductDescription=" + kSugarUtf8)) << report;
    // The memo has three lines but only two of goods, so two Line elements are expected; the text
    // line is not sent.
    EXPECT_EQ(Occurrences(report, "element Line=\n"), 2u) << report;
    EXPECT_EQ(Occurrences(report, "element ATDocCodeID"), 0u) << report;   // none on a first communication

    ExpectNoSecret("the service's report", report);
    ExpectNoSecret("the error list", Errors());
    ExpectNoSecret("sys_log", Rows("SELECT * FROM sys_log"));
}

// Whatever goes wrong, the send says so, in time, and the stored document stays as it was.
TEST_F(TransportService, EveryFailureIsReportedAndChangesNoRow)
{
    const unsigned long id = DeliveryMemo();
    Sign(id);
    // Taken after signing, since signing changes these tables itself. Any later difference would
    // come from a failed send.
    const std::string rows = DocumentRows();
    const struct {
        const char* what;
        const char* mode;          // of the service, presenting server.pem unless it says otherwise
        const char* authorities;   // the client's cacerts.pem
        const char* told;
    } cases[] = {
        {"refused", "refuse:-100:Documento j\xC3\xA1 comunicado", "ca.pem",
         "ReturnCode -100: Documento j\xE1 comunicado"},
        {"unknown authority", "accept:NEVER", "other-ca.pem", "certificate verify failed"},
        {"another host's certificate", "accept:NEVER@elsewhere.pem", "ca.pem", "host name mismatch"},
        {"malformed answer", "malformed", "ca.pem", "syntax error"},
        {"silent server", "silent", "ca.pem", "(1 sec max recv delay)"},
    };
    // The server uses up its modes in the order of the cases, one for each connection. A case that
    // made no connection would leave its mode to the next case, so cases that fail before
    // connecting belong in another test.
    auto server = ServerFor(cases);
    // This changes a setting shared by the whole process; the fixture's TearDown puts the saved
    // deadlines back.
    TransportCallDeadlines().receive = 1;   // the silent server: a second instead of thirty
    for (const auto& c : cases) {
        // The client finds this file by its bare name in the working directory, so rewriting it
        // before each send changes which authority is trusted for that case.
        m_files.WriteFile("cacerts.pem", m_files.ReadFile(c.authorities));
        std::string error;
        EXPECT_FALSE(Send(id, &error)) << c.what;
        // A search with rfind limited to position 0 succeeds only when the text starts with the
        // prefix.
        EXPECT_EQ(error.rfind("SOAP ERROR: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.told), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(DocumentRows(), rows) << c.what;
        ExpectNoSecret(c.what, error);
    }
    ExpectNoSecret("the service's report", server->Report());
    ExpectNoSecret("the error list", Errors());
    ExpectNoSecret("sys_log", Rows("SELECT * FROM sys_log"));
}

// Without a text of the caller's, the reason goes to the error list as invalid input.
TEST_F(TransportService, WithoutTheCallersTextTheReasonIsListed)
{
    const unsigned long id = DeliveryMemo();
    Sign(id);
    // The service answers in UTF-8, and the reason is expected in the error list in Latin-1, with
    // the accented letter as a single byte.
    auto server = Server({"refuse:-3:Login inv\xC3\xA1lido"});
    EXPECT_FALSE(Send(id, nullptr));
    server->Report();
    unsigned highest = 0;
    StringArray list;
    GetErrors(&highest, list);
    EXPECT_EQ(highest, errInvalidInput);
    EXPECT_NE(Errors().find("SOAP ERROR: ReturnCode -3: Login inv\xE1lido"), std::string::npos) << Errors();
}

// A password that does not open the key file stops the call before it starts: "SSL-Context".
TEST_F(TransportService, AKeyThatDoesNotOpenIsTheContextsFailure)
{
    const unsigned long id = DeliveryMemo();
    // The key file was made with kPassword in SetUp, so storing another password here leaves a
    // login that can be read but does not open the key.
    StorePassword("not the password of the key");
    setenv("KELM_TA_HOST", "localhost:1", 1);   // nothing listens there: no call may be made
    std::string error;
    EXPECT_FALSE(Send(id, &error));
    EXPECT_EQ(error.rfind("SSL-Context: ", 0), 0u) << error;
    // The list is emptied so that the text found next can only come from the second send, the one
    // without a text of the caller's.
    ClearErrors();
    EXPECT_FALSE(Send(id, nullptr));
    EXPECT_NE(Errors().find("SSL-Context: "), std::string::npos) << Errors();
}

// A return authorisation is not signed: accepted, its code has nowhere to go, and the send is true.
TEST_F(TransportService, AnUnsignedKindIsAcceptedWithoutAPlaceForItsCode)
{
    const unsigned long id = DeliveryMemo("Ac");
    auto server = Server({"accept:ATDOC-7"});
    std::string error;
    EXPECT_TRUE(Send(id, &error)) << error;
    EXPECT_TRUE(Has(server->Report(), "element MovementType=GD")) << server->Report();
    // Signing is what gives a document its row in this table. This memo was not signed, so the
    // accepted code is not stored, and the send must not create a row for it.
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "0");
}

// Nothing is sent for a document without goods, a document that is not stored, or without a host.
TEST_F(TransportService, WhatCannotBeSentIsNotSent)
{
    // No host is set in any of these cases, yet the first two report their own reason: the
    // document is checked before the host. The last memo is complete, so the missing host is all
    // that stops it.
    const struct {
        const char* what;
        unsigned long id;
        const char* told;
    } cases[] = {
        {"no lines", DeliveryMemo("Tc", false), "SOAP ERROR: the document has no line of goods to communicate"},
        {"not stored", 0, "SOAP ERROR: the document #0 is not stored"},
        {"no host", DeliveryMemo(), "SOAP ERROR: the setting KELM_TA_HOST names no host"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Send(c.id, &error)) << c.what;
        EXPECT_EQ(error, c.told) << c.what;
    }
}

}  // namespace
