// The audit file's frame in MariaDB: the version the user's choice picks, the rules of tax numbers,
// company identifiers, the product id, postal codes, addresses, checked elements, tax codes, payment
// mechanisms and one-off parties, and the error report (its HTML, its links, its limit).
#include "audit_world.h"

#include "addresses.h"
#include "entities.h"

#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// ---- Rules without a database ---------------------------------------------------------------------

TEST(AuditFileRules, CleanTaxIDKeepsLettersAndDigits)
{
    struct Case {
        const char* given;
        const char* cleaned;
        bool answer;
    };
    // Letters stay, so a country prefix like "PT" survives here and is the business of
    // WithoutCountryPrefix. Bytes outside ASCII go: "Jos\xE9" becomes "Jos". When no letter or
    // digit is left, as in " -./ ", the text is replaced by "Desconhecido" and the answer is
    // false, so the caller still has something to write.
    const Case cases[] = {
        {" PT 501 234 567 ", "PT501234567", true}, {"501-234-567", "501234567", true},
        {"\tES B12345678\n", "ESB12345678", true},  {"Jos\xE9", "Jos", true},
        {"", "Desconhecido", false},                {" -./ ", "Desconhecido", false},
    };
    for (const Case& c : cases) {
        // CleanTaxID rewrites its argument in place, so it works on a copy and the given text
        // stays whole for the failure message.
        std::string text = c.given;
        EXPECT_EQ(CAuditFileWriter::CleanTaxID(text), c.answer) << c.given;
        EXPECT_EQ(text, c.cleaned) << c.given;
    }
}

// The registration office and number, else the tax number; a Portuguese tax number loses its "PT"
// where the schema wants an integer.
TEST(AuditFileRules, CompanyIdentifiers)
{
    struct Case {
        const char* number;
        const char* office;
        const char* id;
    };
    // Each character of the office that is not a letter or digit becomes one hyphen, so the dot
    // and the blank before "Lisboa" give two. Of the number only the leading digits count: "12A"
    // gives 12. Number zero, no number or no office each make the tax number the identifier.
    const Case cases[] = {
        {"12345", "C.R.C. Lisboa", "C-R-C--Lisboa 12345"}, {" 12345 \n", "Porto", "Porto 12345"},
        {"12A", "Lx", "Lx 12"},                            {"0", "C.R.C. Lisboa", "501234567"},
        {"", "C.R.C. Lisboa", "501234567"},                {"12345", "", "501234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAuditFileWriter::BuildCompanyID(c.number, c.office, "501234567"), c.id) << c.number << "|" << c.office;

    // The prefix goes only when exactly nine digits follow it. With eight or ten digits, with
    // another country or with the "unknown" text the value comes back unchanged.
    const std::pair<const char*, const char*> prefixes[] = {
        {"PT501234567", "501234567"},  {"501234567", "501234567"},    {"PT50123456", "PT50123456"},
        {"PT5012345678", "PT5012345678"}, {"ES501234567", "ES501234567"}, {"Desconhecido", "Desconhecido"},
    };
    for (const auto& [given, written] : prefixes)
        EXPECT_EQ(CAuditFileWriter::WithoutCountryPrefix(given), written) << given;
}

TEST(AuditFileRules, ProductIDIsTheCleanedNameAndTheProducer)
{
    struct Case {
        const char* product;
        const char* producer;
        const char* id;
    };
    // Digits, dots, brackets, hyphens and slashes are dropped from the product name and runs of
    // blanks shrink to one, so "Kelm/ERP v2.0" leaves "KelmERP v". Losing its own slash keeps the
    // product apart from the producer, which follows the "/" with its punctuation intact. Null
    // texts count as empty and leave the bare "/".
    const Case cases[] = {
        {"Kelm  Gestao  Comercial (5.1.01)", "Kelm, Lda", "Kelm Gestao Comercial/Kelm, Lda"},
        {"  -Kelm- ERP- ", "P", "Kelm ERP/P"},
        {"Kelm/ERP v2.0\n", "X", "KelmERP v/X"},
        {nullptr, nullptr, "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAuditFileWriter::MakeProductID(c.product, c.producer), c.id) << (c.product ? c.product : "null");
}

namespace engine_test {
namespace {

// Adds nothing to AuditTest: it gives the tests below a suite name of their own, and the unnamed
// namespace keeps that name inside this source file.
class AuditFrame : public AuditTest {};

// ---- The version -------------------------------------------------------------------------------------

TEST_F(AuditFrame, TheUsersChoiceOfVersionPicksTheWriter)
{
    // The choice is stored in the user's profile, which AuditTest does not set up: it has to exist
    // before the first Set.
    Create(CSysUserProfile());
    struct Case {
        const char* stored;   // null: never chosen
        const char* version;
    };
    // The null case must stay first: the profile keeps what an earlier round stored, so "never
    // chosen" can only be seen before any Set. Just "2013" and "2009" lead to an older version, a
    // trailing blank being ignored; an empty or unknown choice falls back to 1.03_01.
    const Case cases[] = {{nullptr, "1.03_01"}, {"", "1.03_01"},      {"2014", "1.03_01"},
                          {"0", "1.03_01"},     {"2013 ", "1.02_01"}, {"2013", "1.02_01"},
                          {"2009", "1.01_01"}};
    for (const Case& c : cases) {
        if (c.stored)
            UserProfile.Set("xmlv_saft", c.stored);
        // Made after the profile is set, and anew for each case, so that no round sees the version
        // picked by the one before.
        CAuditFileExtractor extractor;
        EXPECT_STREQ(extractor.GetXMLVersion(), c.version) << (c.stored ? c.stored : "null");
    }
    // A choice sent with the request is the user's from then on.
    {
        // The loop leaves "2009" in the profile, so 1.02_01 can only come from the posted field.
        PostedForm post("xmlv_saft=2013");
        ASSERT_TRUE(post.ok);
        CAuditFileExtractor extractor;
        EXPECT_STREQ(extractor.GetXMLVersion(), "1.02_01");
    }
    // The posted form is gone by now, so "2013" is read from the profile, where it has replaced
    // "2009".
    EXPECT_STREQ(UserProfile.Get("xmlv_saft"), "2013");
    EXPECT_EQ(Errors(), "");
}

// ---- Addresses -----------------------------------------------------------------------------------------

TEST_F(AuditFrame, PortuguesePostalCodesComeFromTheThirdLine)
{
    struct Case {
        const char* line2;
        const char* line3;
        const char* country;
        const char* split;   // detail|city|postal code
        bool reported;       // "_sBad_Postal_Code"
    };
    // Four digits alone are completed with "-000", and a line without a code gets "0000-000". When
    // the third line names the city, the second belongs to the street: "Baixa" goes behind "Rua
    // A". When it does not, the second line is the city, and a code with no city in either line is
    // reported. The country is compared as it stands, so lower-case "pt" gets the same plain split
    // as "ES".
    const Case cases[] = {
        {"", "4000-123 Porto", "PT", "Rua A|Porto|4000-123", false},
        {"", "4000 Porto", "PT", "Rua A| Porto|4000-000", false},
        {"", "1000-001   Lisboa", "PT", "Rua A|Lisboa|1000-001", false},
        {"", "Porto", "PT", "Rua A|Porto|0000-000", false},
        // The City field is the city when the postal code's line names none.
        {"Porto", "4000-123", "PT", "Rua A|Porto|4000-123", false},
        {"Lisboa", "", "PT", "Rua A|Lisboa|0000-000", false},
        {"Baixa", "1000-001 Lisboa", "PT", "Rua A Baixa|Lisboa|1000-001", false},
        {"", "4000-123", "PT", "Rua A||4000-123", true},
        {"Madrid", "28001", "ES", "Rua A|Madrid|28001", false},
        {"Madrid", "28001", "pt", "Rua A|Madrid|28001", false},
    };
    for (const Case& c : cases) {
        // A new writer for each case starts its error count at zero, so the count below belongs to
        // this address alone.
        TestWriter writer;
        writer.Recording(true);
        std::string detail, city, postalCode;
        writer.SplitPostalCode("Rua A", c.line2, c.line3, c.country, detail, city, postalCode);
        EXPECT_EQ(detail + "|" + city + "|" + postalCode, c.split) << c.line3;
        EXPECT_EQ(writer.m_nErrors, c.reported ? 1 : 0) << c.line3;
    }
    TestWriter writer;
    // The outputs start as "x" to show that an address without any text clears all three. It gets
    // no "0000-000" either, although the country is "PT".
    std::string detail = "x", city = "x", postalCode = "x";
    writer.SplitPostalCode("", "", "", "PT", detail, city, postalCode);
    EXPECT_EQ(detail + "|" + city + "|" + postalCode, "||");
}

TEST_F(AuditFrame, AddressesWriteTheirFourElementsOrTheUnknownValues)
{
    // Ten characters over the 60 that AddressDetail holds: the street is cut at 60 and the last
    // ten are written behind the city instead of being lost.
    const std::string long70(70, 'r');
    struct Case {
        const char* line1;
        const char* line2;
        const char* line3;
        const char* country;
        // With `always` an address without text is still written, with "Desconhecido" in its
        // fields and the company's country; without it nothing is written. `quiet` keeps such an
        // address out of the report.
        bool always, quiet;
        std::string written;
        const char* entry;   // the report entry, "" for none
    };
    const std::string tail = "</Country>|</A>";
    // The country is trimmed and put in upper case (" es " gives ES), and a country's English name
    // is turned into its code. A postal code is cut at 20 characters: the 25 of the last case lose
    // "-0000", and unlike the long street this cut is reported.
    const Case cases[] = {
        {"Rua A", "", "4000-123 Porto", "PT", true, false,
         "<A>|<AddressDetail>Rua A</AddressDetail>|<City>Porto</City>|<PostalCode>4000-123</PostalCode>|"
         "<Country>PT" + tail, ""},
        {"Calle 1", "Madrid", "28001", " es ", true, false,
         "<A>|<AddressDetail>Calle 1</AddressDetail>|<City>Madrid</City>|<PostalCode>28001</PostalCode>|"
         "<Country>ES" + tail, ""},
        {"Calle 1", "Madrid", "28001", "Spain", true, false,
         "<A>|<AddressDetail>Calle 1</AddressDetail>|<City>Madrid</City>|<PostalCode>28001</PostalCode>|"
         "<Country>ES" + tail, ""},
        // The company's country takes the place of an unknown one, and with it the Portuguese rules.
        {"Calle 1", "Madrid", "28001", "QQ", true, false,
         "<A>|<AddressDetail>Calle 1</AddressDetail>|<City>Madrid</City>|<PostalCode>28001-000"
         "</PostalCode>|<Country>PT" + tail, "Invalid Country"},
        {"Rua A", "", "4000-123 Porto", "", true, false,
         "<A>|<AddressDetail>Rua A</AddressDetail>|<City>Porto</City>|<PostalCode>4000-123</PostalCode>|"
         "<Country>PT" + tail, ""},
        {"", "", "", "", false, true, "", ""},
        {"", "", "", "", true, true,
         "<A>|<AddressDetail>Desconhecido</AddressDetail>|<City>Desconhecido</City>|"
         "<PostalCode>Desconhecido</PostalCode>|<Country>PT" + tail, ""},
        {"", "", "", "", true, false,
         "<A>|<AddressDetail>Desconhecido</AddressDetail>|<City>Desconhecido</City>|"
         "<PostalCode>Desconhecido</PostalCode>|<Country>PT" + tail, "Invalid Address"},
        {long70.c_str(), "Berlin", "10115", "DE", true, false,
         "<A>|<AddressDetail>" + long70.substr(0, 60) + "</AddressDetail>|<City>Berlin " + long70.substr(60) +
         "</City>|<PostalCode>10115</PostalCode>|<Country>DE" + tail, ""},
        {"Calle 1", "Madrid", "28001-0000-0000-0000-0000", "ES", true, false,
         "<A>|<AddressDetail>Calle 1</AddressDetail>|<City>Madrid</City>|<PostalCode>28001-0000-0000-0000"
         "</PostalCode>|<Country>ES" + tail, "Invalid Address"},
    };
    for (const Case& c : cases) {
        TestWriter writer;
        writer.Recording(true);
        EXPECT_EQ(Written([&](CXmlStreamWriter* xml) {
                      writer.AddAddress(xml, "A", c.line1, c.line2, c.line3, c.country, c.always, c.quiet);
                  }),
                  c.written)
            << c.line1 << "|" << c.country;
        const std::vector<std::string> entries = Entries(writer);
        // Entries gives "<n> <title>=<message>"; just the part behind the first "=" is compared,
        // since these cases are about the message.
        EXPECT_EQ(entries.empty() ? "" : entries[0].substr(entries[0].find('=') + 1), c.entry) << c.line1;
        // One address gives at most one entry, even when street, city and postal code are all
        // missing.
        EXPECT_LE(entries.size(), 1u);
    }
}

// ---- Element writers -----------------------------------------------------------------------------------

TEST_F(AuditFrame, CheckedElementsArePaddedCutAndWarnedOf)
{
    const std::string name65 = "Companhia Geral de Comercio e Industria de Produtos Alimentares S";
    // The text must be longer than the maximum of 60 used below, or the case would no longer test
    // the cut.
    ASSERT_EQ(name65.size(), 65u);
    struct Case {
        std::string text;
        size_t minimum, maximum;
        bool warn;
        std::string written;
        std::string entry;
    };
    // A text below the minimum is filled with zeros at its end: "ab" with minimum 3 becomes "ab0".
    // A text of blanks shrinks to one blank, which meets a minimum of 1 and so gives no entry. The
    // warning quotes the whole text, not the cut one. Entries start with "1 =" because no current
    // record was set and the title is empty. Quotes need no escape inside element text and stay as
    // they are.
    const Case cases[] = {
        {"", 1, 10, true, "<X>0</X>", "1 =Warning - X: Not enough data (Min. 1) ''"},
        {"ab", 3, 10, false, "<X>ab0</X>", ""},
        {"   ", 1, 10, true, "<X> </X>", ""},
        {"  abc", 1, 100, true, "<X>abc</X>", ""},
        {name65, 1, 60, true, "<X>" + name65.substr(0, 60) + "</X>",
         "1 =Warning - X: Data too long (Max. 60) '" + name65 + "'"},
        {"<b>&\"'", 1, 100, true, "<X>&lt;b&gt;&amp;\"'</X>", ""},
        {"a\tb\nc", 1, 100, true, "<X>a b c</X>", ""},
    };
    for (const Case& c : cases) {
        TestWriter writer;
        writer.Recording();
        EXPECT_EQ(Written([&](CXmlStreamWriter* xml) {
                      // `warn` governs the report alone: the padding of "ab" happens with it off
                      // too.
                      writer.AddCheckedElement(xml, "X", c.text, c.minimum, c.maximum, c.warn);
                  }),
                  c.written)
            << c.text;
        const std::vector<std::string> entries = Entries(writer);
        EXPECT_EQ(entries.empty() ? "" : entries[0], c.entry) << c.text;
    }
}

TEST_F(AuditFrame, OptionalElementsOnlyWithAText)
{
    TestWriter writer;
    EXPECT_EQ(Written([&](CXmlStreamWriter* xml) {
                  writer.AddOptionalElement(xml, "Empty", "", 20);
                  // Tabs and line ends count as blanks, so this element is left out like the empty
                  // one.
                  writer.AddOptionalElement(xml, "Blank", " \t\r\n", 20);
                  writer.AddOptionalElement(xml, "Cut", "123456789", 5);
                  // Trailing blanks do not count towards the maximum: the five digits fit, and the
                  // text is written with its blanks.
                  writer.AddOptionalElement(xml, "Kept", "12345   ", 5);
                  // A maximum of 0 means no limit.
                  writer.AddOptionalElement(xml, "Free", "123456789", 0);
                  // AddElement is not optional: a null text still writes the element, empty.
                  writer.AddElement(xml, "Null", nullptr);
              }),
              "<Cut>12345</Cut>|<Kept>12345   </Kept>|<Free>123456789</Free>|<Null/>");
}

// ---- Tax codes and payment mechanisms --------------------------------------------------------------------

TEST_F(AuditFrame, TaxCodesOfTheTableAndOfLines)
{
    // The row has to be there before the writer is made, because the writer reads the tax table
    // into m_taxCodes at that point.
    Sql("INSERT INTO doc_taxes (tax_id, tax, tax_code) VALUES ('5', 5, 'XYZ')");
    TestWriter writer;
    writer.Recording();
    struct Case {
        const char* code;
        const char* mapped;
    };
    // The codes on the left are those of the tax table, those on the right the file's. "NOR" is a
    // code of the file and not of the table, so it is as unknown as "XYZ" and gives "OUT".
    const Case cases[] = {{"NORM", "NOR"}, {"INT", "INT"}, {"RED", "RED"}, {"EXM", "ISE"},
                          {"XYZ", "OUT"},  {"NOR", "OUT"}, {"", "OUT"}};
    for (const Case& c : cases)
        EXPECT_STREQ(writer.MapTaxCode(c.code, false), c.mapped) << c.code;
    EXPECT_EQ(writer.m_nErrors, 0);   // without the report asked, and while the writer was made
    // The same code again, this time asking for the report: the result does not change, but an
    // entry is added.
    EXPECT_STREQ(writer.MapTaxCode("XYZ", true), "OUT");
    EXPECT_EQ(Entries(writer), (std::vector<std::string>{"1 =Invalid Tax Code"}));

    // The table's rates by their text; a rate without a row is "NOR".
    EXPECT_STREQ(writer.m_taxCodes.LookupKey("23"), "NOR");
    EXPECT_STREQ(writer.m_taxCodes.LookupKey("0"), "ISE");
    EXPECT_STREQ(writer.m_taxCodes.LookupKey("5"), "OUT");
    // All fields start at zero; the loop changes just the rate, so the lines differ in nothing
    // else.
    dit_stru line{};
    std::string written;
    // 13 has a row of its own, 5 is the row added above with an unknown code, and 17.5 has none
    // and is written as "NOR". The percentage carries two decimals whatever the rate's own text.
    for (const char* rate : {"13", "5", "17.5"}) {
        line.dit_tax = CDecimal(rate);
        written += Written([&](CXmlStreamWriter* xml) { writer.AddLineTax(xml, line); }) + "\n";
    }
    EXPECT_EQ(Texts(written, "TaxCode"), (std::vector<std::string>{"INT", "OUT", "NOR"}));
    EXPECT_EQ(Texts(written, "TaxPercentage"), (std::vector<std::string>{"13.00", "5.00", "17.50"}));
    EXPECT_EQ(Texts(written, "TaxCountryRegion"), (std::vector<std::string>(3, "PT")));
}

TEST_F(AuditFrame, TaxRegionsOfTheIslands)
{
    // Two values stand for the islands; any other, the empty one included, leaves the mainland's
    // "PT".
    const std::pair<const char*, const char*> cases[] = {
        {"IVARAA", "PT-AC"}, {"IVARAM", "PT-MA"}, {"", "PT"}, {"IVA", "PT"}};
    for (const auto& [region, written] : cases) {
        // The update changes the table alone. The company in memory must be loaded again before
        // the writer is made, as the writer takes its region from there.
        Sql(std::string("UPDATE sys_company SET cmp_tax_region='") + region + "'");
        ReloadCompany();
        TestWriter writer;
        EXPECT_EQ(writer.m_region, written) << region;
    }
}

TEST_F(AuditFrame, PaymentMechanismsByTheWordsOfTheTypesName)
{
    // The names are in Latin-1. Some literals are split behind \xE9 because a hexadecimal escape
    // takes every hex digit that follows: unsplit, the "b" of "bito" and the "d" of "dito" would
    // be read as part of the character.
    Sql("INSERT INTO doc_pay_types (pay_id, pay_title) VALUES ('MB', 'Multibanco'), "
        "('DC', 'Cart\xE3o D\xE9" "bito e Cr\xE9" "dito'), ('CC', 'Cart\xE3o de Cr\xE9" "dito'), "
        "('TR', 'transfer\xEAncia banc\xE1ria'), ('DN', 'Dinheiro'), ('CH', 'Cheque'), "
        "('TK', 'Ticket Refei\xE7\xE3o'), ('VL', 'Vale'), ('WR', 'Wire')");
    TestWriter writer;
    // The type's name decides, not its id: "TR" is a bank transfer and gives "TB", while the meal
    // ticket "TK" gives "TR". A name with both debit and credit counts as debit. No type at all
    // means cash, "NU"; a type that is not in the table, or whose name holds no known word, gives
    // "OU".
    const std::pair<const char*, const char*> cases[] = {
        {"MB", "CD"}, {"DC", "CD"}, {"CC", "CC"}, {"TR", "TB"}, {"DN", "NU"}, {"CH", "CH"},
        {"TK", "TR"}, {"VL", "OU"}, {"WR", "TB"}, {"", "NU"},   {"  ", "NU"}, {"ZZ", "OU"},
    };
    for (const auto& [type, code] : cases)
        EXPECT_STREQ(writer.PaymentMechanismCode(type), code) << type;
}

// ---- One-off parties, references and totals --------------------------------------------------------------

TEST_F(AuditFrame, OneOffPartiesAreRealOrTheFinalConsumer)
{
    struct Case {
        std::string text;
        bool real;
        const char* fields;   // name|tax number|address line 1|postal line
    };
    // A tax number makes the party real, whatever the name, even an empty one. Without it, a name
    // that says "Consumidor" in any case, or is made of underscores, stands for the final
    // consumer. The fields are filled in either way, so a false answer does not mean the entity
    // was left untouched.
    const Case cases[] = {
        {OneOff("Maria Silva", "", "Rua 2", "4000-123 Porto"), true, "Maria Silva||Rua 2|4000-123 Porto"},
        {OneOff("Consumidor Final", ""), false, "Consumidor Final|||"},
        {OneOff("CONSUMIDOR", ""), false, "CONSUMIDOR|||"},
        {OneOff("___", ""), false, "___|||"},
        {OneOff("Consumidor", "123456789"), true, "Consumidor|123456789||"},
        {OneOff("", "123456789"), true, "|123456789||"},
    };
    for (const Case& c : cases) {
        TestWriter writer;
        CEntityFile entity(nullptr, etCustomer);
        CEntityAddr address(nullptr, etCustomer);
        EXPECT_EQ(writer.ParseOneOffCustomer(entity, address, c.text.c_str()), c.real) << c.text;
        EXPECT_EQ(std::string(entity.GetStr("ent_name")) + "|" + entity.GetStr("ent_taxid") + "|" +
                      address.GetStr("adr_1") + "|" + address.GetStr("adr_3"),
                  c.fields)
            << c.text;
    }
    // An empty text sets nothing.
    TestWriter writer;
    CEntityFile entity(nullptr, etCustomer);
    CEntityAddr address(nullptr, etCustomer);
    // Set beforehand to tell "not touched" from "cleared", which an empty name could not show.
    entity.Set("ent_name", "kept");
    EXPECT_FALSE(writer.ParseOneOffCustomer(entity, address, "  \t "));
    EXPECT_STREQ(entity.GetStr("ent_name"), "kept");
}

TEST_F(AuditFrame, DocumentReferencesAndTotals)
{
    // Series and number are stored with leading blanks; the reference drops them and joins the two
    // with a slash, "FT/12".
    const unsigned long invoice = InsertId("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt) VALUES (' FT', '   12', "
                                           "'2026-03-10')");
    TestWriter writer;
    CMyDB db;
    std::string text = "before";
    CMyDateTime date("2000-01-01");
    // The id after the one just inserted has no row. A missing document answers false and leaves
    // both outputs with the caller's values.
    EXPECT_FALSE(writer.GetDocumentReference(db, 'c', invoice + 1, text, date));
    EXPECT_EQ(text + " " + date.GetY4MD(), "before 2000-01-01");
    EXPECT_TRUE(writer.GetDocumentReference(db, 'c', invoice, text, date));
    EXPECT_EQ(text + " " + date.GetY4MD(), "FT/12 2026-03-10");

    CCellsMap totals;
    // Each name has a pair of sums, and the last argument picks the half: false adds to the first,
    // true to the second. 10.5 and 1.25 make 11.75 while 2 stays apart. A name's first amount
    // creates its pair with the other half at zero, as "FT" shows.
    writer.AddToTotals(totals, "NetTotal", CDecimal("10.5"), false);
    writer.AddToTotals(totals, "NetTotal", CDecimal("2"), true);
    writer.AddToTotals(totals, "NetTotal", CDecimal("1.25"), false);
    writer.AddToTotals(totals, "FT", CDecimal("3"), true);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(std::string(totals["NetTotal"].first.ToString(2)) + "/" + totals["NetTotal"].second.ToString(2),
              "11.75/2.00");
    EXPECT_EQ(std::string(totals["FT"].first.ToString(2)) + "/" + totals["FT"].second.ToString(2), "0.00/3.00");
}

// ---- The report ------------------------------------------------------------------------------------------

// An entry keeps its title and message as plain text, translated, and names the record it is about;
// a long message is kept whole (the page that shows it makes the HTML).
TEST_F(AuditFrame, ReportEntriesNameTheirRecord)
{
    TestWriter writer;
    writer.Recording();
    // The record set here applies to the reports that follow, until the next call. A title or
    // message that is a "_s" key is translated, other text is kept as it is, and a null table or
    // type code reads back as an empty string.
    writer.SetCurrentRecord(nullptr, 0, "Customers [<C1> - A&B]", nullptr);
    writer.ReportError("Name <script>'x'</script>");
    writer.SetCurrentRecord("ent_c_ent", 5, "_sCustomers", nullptr);
    writer.ReportError("_sInvalid_VAT_ID");
    writer.SetCurrentRecord("doc_c_dhd", 7, "_sInvoice", "Ic");
    writer.ReportError("<b>");
    const std::string longMessage(1200, 'x');
    writer.SetCurrentRecord("ent_s_ent", 3, "_sSuppliers", nullptr);
    writer.ReportError(longMessage);

    AuditReport report;
    writer.GetReport(report);
    // An assertion that stops the test: the loop below indexes `expected` by the report's size and
    // would run past its four rows if there were more.
    ASSERT_EQ(report.size(), 4u);
    struct Expected {
        const char* title;
        std::string message;
        const char* table;
        unsigned long record;
        const char* typeCode;
    };
    const Expected expected[] = {{"Customers [<C1> - A&B]", "Name <script>'x'</script>", "", 0, ""},
                                 {"Customers", "Invalid VAT ID", "ent_c_ent", 5, ""},
                                 {"Invoice", "<b>", "doc_c_dhd", 7, "Ic"},
                                 {"Suppliers", longMessage, "ent_s_ent", 3, ""}};
    for (size_t i = 0; i < report.size(); ++i) {
        EXPECT_EQ(report[i].title, expected[i].title) << i;
        EXPECT_EQ(report[i].message, expected[i].message) << i;
        EXPECT_EQ(report[i].table, expected[i].table) << i;
        EXPECT_EQ(report[i].record, expected[i].record) << i;
        EXPECT_EQ(report[i].typeCode, expected[i].typeCode) << i;
    }
}

// A test run keeps at most 52 entries; an extraction keeps none.
TEST_F(AuditFrame, TheReportHasItsLimit)
{
    TestWriter writer;
    writer.Recording();
    writer.SetCurrentRecord(nullptr, 0, "T", nullptr);
    // Eight more than the limit: the entries kept are the first 52, and later ones are dropped
    // without pushing out earlier ones.
    for (int i = 0; i < 60; ++i)
        writer.ReportError("e");
    const std::vector<std::string> entries = Entries(writer);
    ASSERT_EQ(entries.size(), 52u);
    EXPECT_EQ(entries.front(), "1 T=e");
    EXPECT_EQ(entries.back(), "52 T=e");

    // Recording is not called on this writer, so its report stays off and the error leaves no
    // entry.
    TestWriter extraction;
    extraction.SetCurrentRecord(nullptr, 0, "T", nullptr);
    extraction.ReportError("e");
    EXPECT_TRUE(Entries(extraction).empty());
}

// ---- Series ------------------------------------------------------------------------------------------------

// The language is quoted in the query that reads the series titles.
TEST_F(AuditFrame, SeriesTitlesOfAQuotedLanguage)
{
    // The doubled quote is SQL for one: the stored language is P'T.
    Sql("INSERT INTO doc_series (ser_lang, ser_ent, ser_id, ser_title) VALUES ('P''T', 'c', 'FX', 'Fatura X')");
    // Must come before the writer is made, which reads the titles of the current language. Put
    // into the query unquoted, the apostrophe would end the string early and the query would fail.
    SetDocLangID("P'T");
    TestWriter writer;
    EXPECT_STREQ(writer.m_seriesTitles.LookupKey("FX"), "Fatura X");
    // The one title is that of this language: titles of other languages are not loaded.
    EXPECT_EQ(writer.m_seriesTitles.size(), 1u);
    EXPECT_EQ(Errors(), "");
}

TEST_F(AuditFrame, SeriesOfThePeriodByKind)
{
    const unsigned long customer = m_world.customer;
    // Each document has a series of its own, so the lists below show exactly which documents were
    // found.
    Document('c', "Ic", customer, "2026-03-10", "", "0", "FT");
    Document('c', "Cc", customer, "2026-03-11", "", "0", "NC");
    Document('c', "Tc", customer, "2026-03-12", "", "0", "GT");
    Document('c', "Rc", customer, "2026-03-12", "", "0", "GD");
    Document('c', "Pc", customer, "2026-03-13", "", "0", "RC");
    Document('c', "Oc", customer, "2026-03-13", "", "0", "EN");   // not exported
    // One day before the period starts, so its series must not be listed.
    Document('c', "Ic", customer, "2025-12-31", "", "0", "OLD");
    // Inside the period, but with 2 in dhd_s_tmp, where the listed documents have 0: that alone
    // keeps its series out.
    Document('c', "Ic", customer, "2026-03-14", "", "2", "DRAFT");
    // The page asks after a run, which sets the period.
    const auto series = [&](auto&& writer) {
        writer.Test(From(), To(), false);
        COptions invoicing, transport;
        writer.CheckSeries(invoicing, transport);
        std::string listed;
        for (COptions* list : {&invoicing, &transport}) {
            // Sorted by series, so that the expected text does not depend on the order in which
            // the database returns them.
            list->SortOnKey();
            for (const OptionEntry* entry : list->GetValues())
                listed += entry->first + "=" + entry->second + " ";
            listed += "| ";
        }
        return listed;
    };
    // The letter behind each series is its side, D or C: the invoice's is D, the credit note's C.
    // The two versions differ in the payment series "RC", which only the 2014 writer lists.
    EXPECT_EQ(series(CAuditFileWriter2013()), "FT=D NC=C | GD=C GT=D | ") << Errors();
    EXPECT_EQ(series(CAuditFileWriter2014()), "FT=D NC=C RC=C | GD=C GT=D | ");
}

TEST_F(AuditFrame, SummariesOfTheSections)
{
    CAuditFileExtractor extractor;
    COptions summary;
    // A value outside the known sections is accepted and adds nothing to the summary.
    extractor.GetAmountSummary(static_cast<totalsType>(7), summary);
    EXPECT_EQ(summary.size(), 0u);
    // Nothing has been extracted yet: every amount and count is still listed, at zero, so a reader
    // of the summary finds its keys even without a run.
    extractor.GetAmountSummary(ttPayments, summary);
    std::string listed;
    // The list is not sorted here, so the expected text also fixes the order of the entries.
    // Amounts have five decimals, the two counts none.
    for (const OptionEntry* entry : summary.GetValues())
        listed += entry->first + "=" + entry->second + " ";
    EXPECT_EQ(listed, "TotalDebit=0.00000 TotalCredit=0.00000 DebitAmount=0.00000 CreditAmount=0.00000 "
                      "CurrencyCredit=0.00000 CurrencyDebit=0.00000 Entries=0 LinesGen=0 ");
    EXPECT_TRUE(extractor.SeriesTotals().empty());
}

}  // namespace
}  // namespace engine_test
