// The reports of signed documents and of the signature chain over documents stored as the engine
// stores them.

#include "signaturecheck.h"

#include "docsignature.h"

#include "../../docengine/tests/process_doc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SignatureCheck : public engine_test::ProcessTest {
protected:
    std::string Report(const char* from = "2026-01-01", const char* to = "2026-12-31")
    {
        std::string page;
        CheckSignedDocuments(CMyDateTime(to), 'c', CMyDateTime(from), page);
        return page;
    }
    // A final invoice of 2026-03-01 with its signature row; answers its record number.
    unsigned long Invoice(const char* sign, const char* fingerprint)
    {
        auto header = Header("Ic", "FT", "2026-03-01");
        Put(header->dhd_fprint, fingerprint);
        const unsigned long id = Store(*header);
        Sql("UPDATE doc_c_dsg SET dsg_sign='" + std::string(sign) + "' WHERE dsg_dhd=" + Id(id));
        return id;
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

const char* const kSign = "A123456789B123456789C123456789D123456789";   // fingerprint "ABCD"

TEST_F(SignatureCheck, APeriodWithoutSignaturesIsOk)
{
    const std::string page = Report();
    EXPECT_EQ(Count(page, "<p>0 "), 2u) << page;
    EXPECT_EQ(Count(page, " (OK)</p>"), 2u) << page;
}

// Fingerprints: right, wrong, empty, and a signature too short to hold one.
TEST_F(SignatureCheck, FingerprintsAreComparedWithTheirSignature)
{
    struct Case {
        const char* sign;
        const char* stored;
        const char* reported;   // null: no error
    } cases[] = {
        {kSign, "ABCD", nullptr},
        {kSign, "ABCX", "(stored ABCX, calculated ABCD)"},
        {kSign, "", "(stored , calculated ABCD)"},
        {"0123456789", "0123", "(stored 0123, calculated )"},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM doc_c_dhd");
        Sql("DELETE FROM doc_c_dsg");
        Invoice(c.sign, c.stored);
        const std::string page = Report();
        if (c.reported)
            EXPECT_NE(page.find(c.reported), std::string::npos) << c.stored << "\n" << page;
        else
            EXPECT_EQ(page.find("(stored"), std::string::npos) << c.stored << "\n" << page;
        // one signature, one signed document and, for a wrong fingerprint, one error
        EXPECT_EQ(Count(page, "<p>1 "), c.reported ? 3u : 2u) << page;
    }
    EXPECT_EQ(CDocSignature::Fingerprint(kSign), "ABCD");   // the report reckons as the signer does
}

TEST_F(SignatureCheck, ASignedDocumentWithoutItsSignatureIsAnError)
{
    const unsigned long id = Invoice(kSign, "ABCD");
    Sql("DELETE FROM doc_c_dsg WHERE dsg_dhd=" + Id(id));
    const std::string page = Report();
    EXPECT_NE(page.find("[dhd.rfi=" + Id(id) + ", dhd_ver="), std::string::npos) << page;
    EXPECT_EQ(Count(page, "<p>1 "), 2u) << page;   // the signed document and its error
}

// A missing invoice is an error in bold, a missing document of another kind a warning.
TEST_F(SignatureCheck, SignaturesWhoseDocumentIsMissing)
{
    const unsigned long invoice = Invoice(kSign, "ABCD");
    Sql("DELETE FROM doc_c_dhd WHERE rfi=" + Id(invoice));
    Sql("INSERT INTO doc_c_dsg (dsg_dhd, dsg_dt, dsg_typcod, dsg_ser, dsg_sqno, dsg_sign, dsg_prev_dhd) VALUES "
        "(9999, '2026-04-01', 'Tc', 'GT', '<i>7', '" + std::string(kSign) + "', 0)");
    std::string page;
    CheckSignatureChain(CMyDateTime("2026-12-31"), 'c', CMyDateTime("2026-01-01"), page);
    EXPECT_NE(page.find("<b>FT "), std::string::npos) << page;
    EXPECT_NE(page.find("#" + Id(invoice) + " "), std::string::npos) << page;
    EXPECT_NE(page.find("<br />GT &lt;i&gt;7 #9999"), std::string::npos) << page;
    EXPECT_EQ(Count(page, "<b>"), 1u) << page;
    EXPECT_NE(page.find("<p>2 "), std::string::npos) << page;
    EXPECT_EQ(Count(page, "<p>1 "), 2u) << page;   // one error, one warning
}

// Kinds that are not signed are neither counted nor checked.
TEST_F(SignatureCheck, UnsignedKindsAreNotCounted)
{
    auto order = Header("Pc", "RC", "2026-03-01");
    ASSERT_FALSE(IsDocSigned(order->dhd_typcod));
    Store(*order);
    const std::string page = Report();
    EXPECT_EQ(Count(page, "<p>0 "), 2u) << page;
}

}  // namespace
