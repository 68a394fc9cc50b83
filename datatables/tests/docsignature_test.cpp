// Document signatures: the signed message, the chain of a series checked with the openssl command
// line, the refusals (signed twice, bad keys, a key too large) and the footer texts.

#include "doc_fixture.h"

#include "dochead.h"
#include "docsignature.h"
#include "doctypes.h"

#include "company.h"
#include "currencies.h"
#include "resources.h"
#include "test_directory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace doc_test {
namespace {

std::string Tr(const char* key) { return qvString2(nullptr, key); }

// The standard output of a shell command.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char block[512];
        size_t n;
        while ((n = fread(block, 1, sizeof block, pipe)) > 0)
            text.append(block, n);
        pclose(pipe);
    }
    return text;
}

bool RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A signature of a message the test could sign itself: a plain class over the protected signing.
class TestSignature : public CDocSignature {
public:
    TestSignature() : CDocSignature(nullptr, etCustomer) {}
    using CDocSignature::SignIt;
};

}  // namespace

// ---- Pure parts ------------------------------------------------------------------------------------------

TEST(DocSignatureFormat, MessageOfTheExampleHeader)
{
    auto header = std::make_unique<dhd_stru>();
    std::memset(static_cast<void*>(header.get()), 0, sizeof *header);
    header->dhd_dt.SetDate(2014, 3, 5);
    header->dt_created.SetDate(2014, 3, 5);
    header->dt_created.SetHoursMinutesSeconds("09:07:03");
    std::strcpy(header->dhd_typcod, "Ic");
    std::strcpy(header->dhd_ser, "FT");
    std::strcpy(header->dhd_sqno, "     12");
    const CDecimal total(123.4);
    EXPECT_EQ(CDocSignature::SignedMessage(*header, total, "S"), "2014-03-05;2014-03-05T09:07:03;Ic FT/12;123.40;S");
    EXPECT_EQ(CDocSignature::SignedMessage(*header, total, ""), "2014-03-05;2014-03-05T09:07:03;Ic FT/12;123.40;");

    std::strcpy(header->dhd_sqno, " \t 7");
    header->dt_created.SetHoursMinutesSeconds("23:59:09");
    EXPECT_EQ(CDocSignature::SignedMessage(*header, CDecimal(-0.005), nullptr),
              "2014-03-05;2014-03-05T23:59:09;Ic FT/7;-0.01;");
}

// The audit file's pattern of document numbers, "[^ ]+ [^/^ ]+/[0-9]+".
TEST(DocSignatureFormat, NumbersTheAuditFileCarries)
{
    const std::pair<const char*, bool> cases[] = {
        {"Ic FT/12", true},       {"Ic 2026/1", true},     {"Ic FT/A-0007", false}, {"Ic FT/0041-XY", false},
        {"Ic   12/1", false},     {"Ic F T/1", false},     {"Ic F/T/1", false},     {"Ic F^T/1", false},
        {"Ic FT/", false},        {"Ic /1", false},        {" FT/1", false},        {"Ic FT/12 ", false},
    };
    for (const auto& [number, fits] : cases)
        EXPECT_EQ(CDocSignature::FitsAuditFile(number), fits) << number;
}

// The number of the message is the one the audit file writes, so that its hashes verify from the file.
TEST(DocSignatureFormat, NumberOfTheMessage)
{
    const char* const cases[][4] = {
        {"Ic", "FT", "     12", "Ic FT/12"},
        {"Tc", "GT", "1", "Tc GT/1"},
        {"Rs", "DV", "\t 7", "Rs DV/7"},
        {nullptr, nullptr, nullptr, " /"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDocSignature::SignedNumber(c[0], c[1], c[2]), c[3]) << (c[2] ? c[2] : "null");
}

TEST(DocSignatureFormat, FingerprintAndBase64)
{
    EXPECT_EQ(CDocSignature::Fingerprint("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"), "AKUe");
    EXPECT_EQ(CDocSignature::Fingerprint("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"), "");

    struct Case {
        const char* bytes;
        const char* text;
    };
    for (Case c : {Case{"Man", "TWFu"}, Case{"Ma", "TWE="}, Case{"M", "TQ=="}, Case{"any carnal pleas",
                                                                                  "YW55IGNhcm5hbCBwbGVhcw=="}}) {
        std::string text;
        EXPECT_EQ(CDocSignature::B64Encode(reinterpret_cast<const unsigned char*>(c.bytes), std::strlen(c.bytes), text),
                  std::strlen(c.text));
        EXPECT_EQ(text, c.text);
    }
    std::string empty = "x";
    EXPECT_EQ(CDocSignature::B64Encode(reinterpret_cast<const unsigned char*>(""), 0, empty), 0u);
    EXPECT_EQ(empty, "");
}

// ---- Signing against the database -------------------------------------------------------------------------

class DocSignatureTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        ASSERT_TRUE(m_folder.Ok());
        m_dir = m_folder.Path();
        m_key = m_dir + "/key.pem";
        ASSERT_TRUE(m_head.CheckSQLTable()) << Errors();
        ASSERT_TRUE(m_signatures.CheckSQLTable()) << Errors();
    }
    // Makes the key setting name the key file of this test (read by every signing).
    void UseKeyFile() { setenv(kSignKeyFileSetting, m_key.c_str(), 1); }
    // Runs "openssl <arguments>" with every "KEY" replaced by the key file's path.
    void MakeKey(std::string arguments)
    {
        for (size_t at = arguments.find("KEY"); at != std::string::npos; at = arguments.find("KEY", at))
            arguments.replace(at, 3, m_key);
        ASSERT_TRUE(RunQuietly("openssl " + arguments));
    }

    unsigned long AddHeader(const char* typcod, const char* series, const char* number, const char* date,
                            const char* created, const char* total)
    {
        Sql(std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dt_created, dhd_tot) VALUES ('") +
            typcod + "','" + series + "','" + number + "','" + date + "','" + created + "'," + total + ")");
        return std::strtoul(One("SELECT LAST_INSERT_ID()").c_str(), nullptr, 10);
    }

    // Signs the stored header in a transaction of its own, as the document engine does: on success the
    // fingerprint goes into the header and the work is committed, on failure everything is rolled back.
    bool Sign(unsigned long id, unsigned long previous, std::string& error, std::string* fingerprint = nullptr)
    {
        CDocHead head(nullptr, etCustomer);
        EXPECT_TRUE(head.RowLoad(id));
        auto record = std::make_unique<dhd_stru>();
        head.GetData(*record);
        const std::string loadedFingerprint = record->dhd_fprint;
        EXPECT_TRUE(m_db->BeginWork());
        CDocSignature signature(nullptr, etCustomer);
        bool done = signature.GenerateSignatureAndStoreIt(*record, previous, error);
        if (done) {
            EXPECT_TRUE(m_db->Execute("UPDATE doc_c_dhd SET dhd_fprint='%s' WHERE rfi=%lu", record->dhd_fprint, id));
            EXPECT_TRUE(m_db->CommitWork());
        } else {
            EXPECT_EQ(record->dhd_fprint, loadedFingerprint);   // a failure leaves the header alone
            EXPECT_TRUE(m_db->RollbackWork());
        }
        if (fingerprint)
            *fingerprint = record->dhd_fprint;
        return done;
    }

    // The message of a stored header rebuilt from the database alone.
    std::string StoredMessage(unsigned long id)
    {
        return One("SELECT CONCAT(DATE_FORMAT(h.dhd_dt,'%Y-%m-%d'), ';', DATE_FORMAT(h.dt_created,'%Y-%m-%dT%H:%i:%s'), "
                   "';', h.dhd_typcod, ' ', h.dhd_ser, '/', TRIM(LEADING ' ' FROM h.dhd_sqno), ';', "
                   "CAST(h.dhd_tot AS DECIMAL(16,2)), ';', IFNULL(p.dsg_sign, '')) FROM doc_c_dhd h "
                   "JOIN doc_c_dsg s ON s.dsg_dhd=h.rfi LEFT JOIN doc_c_dsg p ON p.dsg_dhd=s.dsg_prev_dhd "
                   "WHERE h.rfi=" + std::to_string(id));
    }

    CDocHead m_head{nullptr, etCustomer};
    CDocSignature m_signatures{nullptr, etCustomer};
    TempFolder m_folder{"kelm-sign"};
    std::string m_dir, m_key;
};

TEST_F(DocSignatureTest, ChainOfASeriesVerifiesWithOpenssl)
{
    MakeKey("genrsa -out KEY 1024");
    ASSERT_TRUE(RunQuietly("openssl rsa -in " + m_key + " -pubout -out " + m_dir + "/public.pem"));
    UseKeyFile();

    const unsigned long ids[] = {
        AddHeader("Ic", "FT", "     1", "2024-03-05", "2024-03-05 09:07:03", "123.4"),
        AddHeader("Ic", "FT", "     2", "2024-03-05", "2024-03-05 10:00:00", "0"),
        AddHeader("Ic", "FT", "     3", "2024-03-06", "2024-03-06 23:59:59", "-17.125"),
    };
    unsigned long previous = 0;
    for (unsigned long id : ids) {
        std::string error, fingerprint;
        ASSERT_TRUE(Sign(id, previous, error, &fingerprint)) << error << " " << Errors();
        EXPECT_EQ(fingerprint.size(), 4u);
        previous = id;
    }

    std::string previousSignature;
    unsigned long previousId = 0;
    for (unsigned long id : ids) {
        SCOPED_TRACE("header " + std::to_string(id));
        const std::string row = One("SELECT dsg_sign, dsg_prev_dhd, dsg_kver, dsg_year, dsg_typcod, dsg_sqno, dsg_idbatch, "
                                    "dsg_idcode FROM doc_c_dsg WHERE dsg_dhd=" + std::to_string(id));
        const std::string sign = row.substr(0, row.find('|'));
        EXPECT_EQ(sign.size(), 172u);
        EXPECT_EQ(row.substr(sign.size()), "|" + std::to_string(previousId) + "|1|" +
                                               One("SELECT YEAR(dhd_dt) FROM doc_c_dhd WHERE rfi=" + std::to_string(id)) +
                                               "|Ic|" + One("SELECT dhd_sqno FROM doc_c_dhd WHERE rfi=" + std::to_string(id)) +
                                               "|0|");

        const std::string message = StoredMessage(id);
        EXPECT_EQ(message.substr(message.rfind(';') + 1), previousSignature);   // ";" alone for the first
        WriteFile(m_dir + "/message.txt", message);
        WriteFile(m_dir + "/signature.b64", sign);
        ASSERT_TRUE(RunQuietly("openssl base64 -d -A -in " + m_dir + "/signature.b64 -out " + m_dir + "/signature.bin"));
        EXPECT_EQ(Output("openssl dgst -sha1 -verify " + m_dir + "/public.pem -signature " + m_dir +
                         "/signature.bin " + m_dir + "/message.txt"),
                  "Verified OK\n");
        EXPECT_EQ(Output("openssl dgst -sha1 -sign " + m_key + " " + m_dir + "/message.txt | base64 -w0"), sign);

        const std::string fingerprint = std::string{sign[0], sign[10], sign[20], sign[30]};
        EXPECT_EQ(One("SELECT dhd_fprint FROM doc_c_dhd WHERE rfi=" + std::to_string(id)), fingerprint);
        previousSignature = sign;
        previousId = id;
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "3");
    EXPECT_EQ(StoredMessage(ids[0]), "2024-03-05;2024-03-05T09:07:03;Ic FT/1;123.40;");

    CDocSignature reader(nullptr, etCustomer);
    EXPECT_STREQ(reader.GetSignature(ids[2]), previousSignature.c_str());
    EXPECT_STREQ(reader.GetSignature(0), "");
    EXPECT_STREQ(reader.GetSignature(999999), "");
}

TEST_F(DocSignatureTest, AHeaderAndANumberAreSignedOnce)
{
    MakeKey("genrsa -out KEY 1024");
    UseKeyFile();
    unsigned long first = AddHeader("Ic", "FT", "     9", "2024-03-05", "2024-03-05 09:07:03", "10");
    unsigned long sameNumber = AddHeader("Ic", "FT", "     9", "2024-12-31", "2024-12-31 09:07:03", "10");
    unsigned long nextYear = AddHeader("Ic", "FT", "     9", "2025-01-01", "2025-01-01 09:07:03", "10");
    unsigned long otherSeries = AddHeader("Ic", "FX", "     9", "2024-03-05", "2024-03-05 09:07:03", "10");
    std::string error;
    ASSERT_TRUE(Sign(first, 0, error)) << error;

    EXPECT_FALSE(Sign(first, 0, error));
    EXPECT_EQ(error, Tr("_sThis_number_is_already_signed") + " (dhd#" + std::to_string(first) + ") (FT     9/Ic)");
    // The same header under another number is still refused as signed already.
    Sql("UPDATE doc_c_dhd SET dhd_sqno='    99' WHERE rfi=" + std::to_string(first));
    EXPECT_FALSE(Sign(first, 0, error));
    EXPECT_EQ(error, Tr("_sThis_record_is_already_signed") + " (dhd#" + std::to_string(first) + ") (FT    99/Ic)");
    Sql("UPDATE doc_c_dhd SET dhd_sqno='     9' WHERE rfi=" + std::to_string(first));

    EXPECT_FALSE(Sign(sameNumber, first, error));
    EXPECT_EQ(error, Tr("_sThis_number_is_already_signed") + " (dhd#" + std::to_string(first) + ") (FT     9/Ic)");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "1");

    EXPECT_TRUE(Sign(nextYear, first, error)) << error;
    EXPECT_TRUE(Sign(otherSeries, 0, error)) << error;
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "3");
}

// The total of the message is the audit file's GrossTotal: before withholding and advances, in the
// base currency, two decimals. A document in euros without either signs its stored total, as
// signatures always did.
TEST_F(DocSignatureTest, TheSignedTotalIsTheAuditFilesGrossTotal)
{
    BaseCurrency("EUR");
    CSysExchange rates;
    ASSERT_TRUE(rates.CheckSQLTable()) << Errors();
    Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2020-01-01', 1), "
        "('USD', '2020-01-01', 0.3)");
    CExchangeInfo::Reload();
    struct Case {
        const char* currency;
        const char* total;
        const char* withholding;
        const char* advance;
        const char* signedTotal;   // "" when it cannot be converted
    };
    const Case cases[] = {
        {"", "123.4", "0", "0", "123.40"},  {"EUR", "123.4", "0", "0", "123.40"}, {"EUR", "-0.005", "0", "0", "-0.01"},
        {"EUR", "98", "25", "0", "123.00"}, {"EUR", "150", "0", "50", "100.00"},  {"USD", "12.34", "0", "0", "3.70"},
        {"USD", "90", "10", "20", "24.00"}, {"GBP", "10", "0", "0", ""},
    };
    for (const Case& c : cases) {
        auto header = std::make_unique<dhd_stru>();
        std::memset(static_cast<void*>(header.get()), 0, sizeof *header);
        header->dhd_dt.SetDate(2024, 3, 5);
        std::strcpy(header->dhd_cur, c.currency);
        header->dhd_tot = CDecimal(c.total);
        header->dhd_irsnet = CDecimal(c.withholding);
        header->dhd_tot_prov = CDecimal(c.advance);
        CDecimal total;
        const bool converted = CDocSignature::SignedTotal(*header, total);
        EXPECT_EQ(converted ? std::string(total.ToString(2)) : "", c.signedTotal) << c.currency << " " << c.total;
        ClearErrors();
    }

    // Signed over that total, which the row keeps; what cannot be converted is not signed.
    MakeKey("genrsa -out KEY 1024");
    UseKeyFile();
    const unsigned long withheld = AddHeader("Ic", "FT", "     1", "2024-03-05", "2024-03-05 09:07:03", "98");
    Sql("UPDATE doc_c_dhd SET dhd_irsnet=25 WHERE rfi=" + std::to_string(withheld));
    const unsigned long pounds = AddHeader("Ic", "FX", "     1", "2024-03-05", "2024-03-05 09:07:03", "10");
    Sql("UPDATE doc_c_dhd SET dhd_cur='GBP' WHERE rfi=" + std::to_string(pounds));
    std::string error;
    ASSERT_TRUE(Sign(withheld, 0, error)) << error;
    EXPECT_EQ(One("SELECT dsg_tot FROM doc_c_dsg WHERE dsg_dhd=" + std::to_string(withheld)), "123.00000");
    const std::string message = "2024-03-05;2024-03-05T09:07:03;Ic FT/1;123.00;";
    WriteFile(m_dir + "/message.txt", message);
    EXPECT_EQ(Output("openssl dgst -sha1 -sign " + m_key + " " + m_dir + "/message.txt | base64 -w0"),
              One("SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=" + std::to_string(withheld)));
    EXPECT_FALSE(Sign(pounds, 0, error));
    EXPECT_EQ(error, Tr("_sNo_Conversion_Rate") + ": GBP 2024-03-05");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "1");
}

// A number the audit file's pattern refuses is never signed: the file must carry the signed number.
TEST_F(DocSignatureTest, ANumberTheAuditFileRefusesIsNotSigned)
{
    MakeKey("genrsa -out KEY 1024");
    UseKeyFile();
    const struct {
        const char* series;
        const char* number;
        const char* shown;
    } cases[] = {{"FT", "A-0007", "Ic FT/A-0007"}, {"  12", "     1", "Ic   12/1"}, {"F/T", "     1", "Ic F/T/1"}};
    for (const auto& c : cases) {
        const unsigned long id = AddHeader("Ic", c.series, c.number, "2024-03-05", "2024-03-05 09:07:03", "10");
        std::string error;
        EXPECT_FALSE(Sign(id, 0, error)) << c.shown;
        EXPECT_EQ(error, Tr(kNumberOutsideAuditFile) + ": " + c.shown);
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "0");
}

TEST_F(DocSignatureTest, BadKeysLeaveNoSignature)
{
    UseKeyFile();
    unsigned long id = AddHeader("Ic", "FT", "     1", "2024-03-05", "2024-03-05 09:07:03", "1");
    const std::string key = m_key;

    struct Case {
        const char* name;
        std::string make;   // openssl arguments; "" for no file, "garbage" for a text file
        const char* error;
        const char* tracked;
    };
    const Case cases[] = {
        {"missing file", "", "SignIt failed", "GetRSAPrivKey"},
        {"not a key", "garbage", "SignIt failed", "GetRSAPrivKey"},
        {"EC key", "genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out KEY", "SignIt failed", "GetRSAPrivKey"},
        {"encrypted key", "genrsa -aes128 -passout pass:secret -out KEY 1024", "SignIt failed", "GetRSAPrivKey"},
        {"key too large for dsg_sign", "genrsa -out KEY 2048", "the signing key is too large", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(key);
        if (c.make == "garbage")
            WriteFile(key, "-----BEGIN PRIVATE KEY-----\nbm90IGEga2V5\n-----END PRIVATE KEY-----\n");
        else if (!c.make.empty())
            MakeKey(c.make);
        ClearErrors();
        std::string error;
        EXPECT_FALSE(Sign(id, 0, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (c.tracked) {
            EXPECT_NE(Errors().find(c.tracked), std::string::npos) << Errors();
        }
        EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "0");
        EXPECT_EQ(One("SELECT IFNULL(dhd_fprint, '') FROM doc_c_dhd WHERE rfi=" + std::to_string(id)), "");
    }

    // Both PEM forms of an RSA key sign.
    std::filesystem::remove(key);
    MakeKey("genrsa -traditional -out KEY 1024");
    ASSERT_EQ(Output("head -1 " + key), "-----BEGIN RSA PRIVATE KEY-----\n");
    std::string error;
    EXPECT_TRUE(Sign(id, 0, error)) << error;
}

TEST_F(DocSignatureTest, NoKeySettingSignsNothing)
{
    unsetenv(kSignKeyFileSetting);
    unsigned long id = AddHeader("Ic", "FT", "     1", "2024-03-05", "2024-03-05 09:07:03", "1");
    std::string error;
    EXPECT_FALSE(Sign(id, 0, error));
    EXPECT_EQ(error, "SignIt failed");
    EXPECT_NE(Errors().find("GetRSAPrivKey"), std::string::npos) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dsg"), "0");

    TestSignature signature;
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(signature.SignIt("message", bytes));
    EXPECT_TRUE(bytes.empty());
}

// ---- Footer texts -------------------------------------------------------------------------------------------

TEST_F(DocSignatureTest, FooterVariants)
{
    setenv("KELM_CERT_NUMBER", "1234", 1);
    setenv("KELM_PROGRAM_ID_TEXT", "Kelm 5.1", 1);
    CDocumentTypes types;
    ASSERT_TRUE(types.CheckSQLTable()) << Errors();
    Sql("INSERT INTO doc_types (dty_id, dty_lang, dty_ent, dty_typcod, dty_title) VALUES "
        "('INV','PT','c','Ic','Fatura'), ('PL','PT','c','Gc','Guia de Remessa'), ('RM','PT','s','Rs','Devolucao')");
    CSysCompany::m_sCompanyName = "Acme Lda";

    const std::string certified = " - " + Tr("_sProcessed_by_Certified_Program_No") + " 1234/AT Kelm 5.1";
    const std::string notInvoice = " (" + Tr("_sNot_valid_as_an_Invoice") + ")";
    const std::string byComputer = Tr("_sproduced_by_computer");
    const std::string documentId = " " + Tr("_sDocument_ID") + ": ";

    struct Case {
        const char* name;
        EntTypeEnum letter;
        const char* typcod;
        const char* fingerprint;
        const char* company;
        std::string footer;
    };
    const Case cases[] = {
        {"signed customer invoice", etCustomer, "Ic", "AKUe", "Acme Lda",
         "Fatura - AKUe" + certified + documentId + "ic FT/12"},
        {"signed customer document, no invoice", etCustomer, "Gc", "AKUe", "Acme Lda",
         "Guia de Remessa - AKUe" + certified + notInvoice + documentId + "gc FT/12"},
        {"customer document without fingerprint", etCustomer, "Ic", "", "Acme Lda", "Acme Lda - " + byComputer},
        {"customer document never signed", etCustomer, "Pc", "AKUe", "Acme Lda", "Acme Lda - " + byComputer},
        {"supplier document", etSupplier, "Is", "", "Acme Lda",
         "Kelm 5.1 - " + byComputer + notInvoice + documentId + "is FT/12"},
        {"signed supplier return", etSupplier, "Rs", "Wxyz", "Acme Lda",
         "Devolucao - Wxyz - " + Tr("_sProcessed_by_Certified_Program_No") + " 1234/AT Kelm 5.1 - " + byComputer +
             notInvoice + documentId + "rs FT/12"},
        {"training company", etCustomer, "Ic", "AKUe", "Our tEsT company",
         "Fatura - AKUe" + certified + " - " + Tr("_sDocument_for_training_purposes_only") + documentId + "ic FT/12"},
        {"demo company", etCustomer, "Ic", "AKUe", "demo",
         "Fatura - AKUe" + certified + " - " + Tr("_sDocument_for_training_purposes_only") + documentId + "ic FT/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSysCompany::m_sCompanyName = c.company;
        CDocHead head(nullptr, c.letter);
        head.RowClear();
        head.Set("dhd_typcod", c.typcod);
        head.Set("dhd_ser", "FT");
        head.Set("dhd_sqno", "     12");
        head.Set("dhd_fprint", c.fingerprint);
        EXPECT_EQ(std::string(head.GetSignature()), c.footer);
    }
}

}  // namespace doc_test
