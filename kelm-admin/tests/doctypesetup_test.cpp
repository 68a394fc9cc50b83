// The rebuild of the document types and their default series over a real company database that is
// also the resources database, and the default comments of a new customer comments table.

#include "admin_fixture.h"
#include "doctypesetup.h"

#include "doctypes.h"
#include "params.h"

#include "sysconfig.h"

#include <string>

namespace {

// Every document letter of the catalogue.
const char kLetters[] = "12X654FQJOEBNTRGISMWCDKYPVUAH";

// Every test starts with one English DOC-ID row per letter. The "S" and "D" prefixes show which
// column a result came from: "SI" can only be the res_rid of letter I, "DI" only its res_data.
class DocTypes : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        Create(CDocumentTypes());
        Create(CDocumentSeries());
        Create(CSysParams());
        Create(CSysResources());
        // Series identifiers: "S" and the letter in EN.US (res_rid), "D" and the letter as its text.
        for (const char* letter = kLetters; *letter; ++letter)
            Resource("EN.US", "DOC-ID", std::string(1, *letter), std::string("S") + *letter,
                     std::string("D") + *letter);
        // The two texts differ on purpose: the type description expected below is "Invoices to
        // customers", so for EN.US it comes from res_rid with the underscores turned into blanks,
        // not from res_data.
        Resource("EN.US", "DOC-INFO", "INV", "Invoices_to_customers", "Invoices");
    }
    void Resource(const std::string& language, const std::string& type, const std::string& key,
                  const std::string& rid, const std::string& data)
    {
        Sql("INSERT INTO " + std::string(GetResourcesTable()) + " (res_lang, res_type, res_key, res_rid, res_data) "
            "VALUES ('" + language + "', '" + type + "', '" + key + "', '" + rid + "', '" + data + "')");
    }
    // `typcods` goes into the IN list as it stands, so each code must bring its own quotes.
    // Sorting by type and then rfi gives a fixed string to compare, with columns split by "|" and
    // rows by ";".
    std::string Series(const std::string& columns, const std::string& typcods)
    {
        return Rows("SELECT " + columns + " FROM doc_series WHERE ser_typcod IN (" + typcods + ") ORDER BY ser_typcod, rfi");
    }
    // Takes every column, so comparing two results shows a change anywhere in the table.
    std::string Types() { return Rows("SELECT * FROM doc_types ORDER BY dty_typcod"); }
    std::string DocsVer() { return One("SELECT par_value FROM sys_params WHERE par_name='docs_ver'"); }
};

TEST_F(DocTypes, ANewDatabaseGetsEveryTypeAndItsSeries)
{
    ASSERT_TRUE(CheckDefaultDocumentTypes(true)) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_types WHERE dty_lang='EN.US' AND dty_mod='#'"), "48");
    // Equal counts mean that no type has two series and, with 48 types, that none lacks one.
    EXPECT_EQ(One("SELECT COUNT(*), COUNT(DISTINCT ser_typcod) FROM doc_series"), "48|48");
    EXPECT_EQ(One("SELECT dty_id, dty_title, dty_docfam, dty_numd, dty_o_sel, dty_descr FROM doc_types WHERE "
                  "dty_typcod='Ic'"),
              "SI|Invoice|i|1|10|Invoices to customers");
    EXPECT_EQ(Series("ser_typcod, ser_c_mnu_u, IFNULL(ser_c_mnu_e, 0)", "'Ic','Mc','Sc','Wc'"),
              "Ic|1|0;Mc|1|1;Sc|1|1;Wc|1|1");
    EXPECT_EQ(Series("ser_typcod, ser_c_mnu_u", "'Ec','Cs','Ds','Kc','Yc','Cc','Ks'"),
              "Cc|1;Cs|0;Ds|0;Ec|0;Kc|0;Ks|1;Yc|0");
    // These five are the zeros of the list above (Cs, Ds, Ec, Kc, Yc), so no other series has the
    // flag at '0'.
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_series WHERE ser_c_mnu_u='0'"), "5");
    // The third column compares ser_dty with the rfi of type Is: 0 for Ic and 1 for Is shows that
    // each of the two points to its own type. Both keep the identifier SI without a suffix,
    // although they share the letter I.
    EXPECT_EQ(Series("ser_id, ser_lang, ser_dty = (SELECT rfi FROM doc_types WHERE dty_typcod='Is'), TRIM(ser_sqno), "
                     "ser_copies, ser_p_loading, ser_p_lang, ser_p_lines, ser_p_copies, ser_p_model, ser_p_logo, ser_dft",
                     "'Ic','Is'"),
              "SI|EN.US|0|1|2|0|.|999|1|99|9|0;SI|EN.US|1|1|1|0|.|999|1|99|9|0");
    EXPECT_EQ(DocsVer(), std::to_string(GetVersionInt()));

    // A second rebuild keeps the series: every type already has its own.
    ASSERT_TRUE(CheckDefaultDocumentTypes(false)) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_series"), "48");
}

TEST_F(DocTypes, AnUpgradeGivesATakenIdentifierASuffix)
{
    // The quote's identifier is already used by a series of the pro-forma type; the order has a series
    // under another identifier.
    Sql("INSERT INTO doc_series (ser_lang, ser_id, ser_ent, ser_typcod, ser_doc, ser_docfam) VALUES "
        "('EN.US', 'SQ', 'c', 'Jc', 'J', 'x'), ('EN.US', 'OWN', 'c', 'Oc', 'O', 's')");
    ASSERT_TRUE(CheckDefaultDocumentTypes(false)) << Errors();
    // A series under another identifier does not count as the default one, so Jc gets SJ beside
    // SQ, and Oc gets SO beside OWN. Qc wants SQ, which Jc holds, and becomes SQ1. The existing Jc
    // row also has its family corrected from 'x' to 's'.
    EXPECT_EQ(Series("ser_id, ser_typcod, ser_docfam", "'Jc','Qc','Oc'"),
              "SQ|Jc|s;SJ|Jc|s;OWN|Oc|s;SO|Oc|s;SQ1|Qc|s");
    EXPECT_EQ(Series("ser_c_mnu_u", "'Ec'"), "1") << "the cost estimate leaves the menus on a new database only";
}

TEST_F(DocTypes, AMissingSeriesIdentifierLeavesTheTypesAsTheyWere)
{
    ASSERT_TRUE(CheckDefaultDocumentTypes(true)) << Errors();
    // An old version number makes the last check meaningful: after the first rebuild the parameter
    // already holds the current version, so a failed run that wrote it again would go unnoticed.
    Sql("UPDATE sys_params SET par_value='1' WHERE par_name='docs_ver'");
    // With the English row gone there is nothing left to fall back on for letter Q.
    Sql("DELETE FROM " + std::string(GetResourcesTable()) + " WHERE res_type='DOC-ID' AND res_key='Q'");
    const std::string before = Types();
    const std::string series = Rows("SELECT * FROM doc_series ORDER BY rfi");
    // Empties the error text so that the message looked for below can only come from the second
    // run.
    ClearErrors();

    EXPECT_FALSE(CheckDefaultDocumentTypes(false));
    EXPECT_NE(Errors().find("Bad language source for series 'QUOT' (Qc) in EN.US"), std::string::npos) << Errors();
    EXPECT_EQ(Types(), before);
    EXPECT_EQ(Rows("SELECT * FROM doc_series ORDER BY rfi"), series);
    EXPECT_EQ(DocsVer(), "1");
}

TEST_F(DocTypes, ResourcesFallBackToEnglish)
{
    Resource("PT", "DOC-ID", "I", "FT_PT", "FT");
    struct Case {
        const char* language;
        const char* key;
        bool found;
        const char* text;
    } cases[] = {
        {"EN.US", "I", true, "SI"},    // the English row's identifier
        {"PT", "I", true, "FT"},       // the language's own row
        {"FR", "I", true, "DI"},       // the English row's text
        {"FR", "?", false, ""},
        {"EN.US", "?", false, ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a text left by an earlier case cannot satisfy a later
        // one.
        std::string text;
        EXPECT_EQ(GetDocTypeResource(c.key, text, c.language, "DOC-ID"), c.found) << c.language << c.key;
        // The text is compared only for a key that was found; its content after a failed lookup is
        // left open.
        if (c.found)
            EXPECT_EQ(text, c.text) << c.language << c.key;
    }
}

TEST_F(DocTypes, TheCustomerCommentsTableStartsWithTheDefaultComments)
{
    struct Case {
        const char* language;
        // One "priority|default" pair per row in rfi order. EN.US marks the third row as default,
        // PT the first, and ES none.
        const char* defaults;   // priority and default of the rows, the two Portuguese ones first
    } cases[] = {
        {"EN.US", "1|0;2|0;1|1;2|0"},
        {"PT", "1|1;2|0;1|0;2|0"},
        {"ES", "1|0;2|0;1|0;2|0"},
    };
    for (const Case& c : cases) {
        SetDocLangID(c.language);
        CAdminDocComment comments(nullptr, etCustomer);
        // The table must be gone before each case, or the rows made for the previous language
        // would still be there and be compared instead.
        Sql(std::string("DROP TABLE IF EXISTS ") + comments.TableName());
        ASSERT_TRUE(comments.CheckSQLTable()) << Errors();
        EXPECT_EQ(Rows(std::string("SELECT dcm_pri, dcm_dft FROM ") + comments.TableName() + " ORDER BY rfi"),
                  c.defaults)
            << c.language;
        // "à disposição" in Latin-1
        EXPECT_NE(One(std::string("SELECT HEX(dcm_text) FROM ") + comments.TableName() + " ORDER BY rfi LIMIT 1")
                      .find("E020646973706F7369E7E36F"), std::string::npos)
            << "stored in Latin-1";
    }
    // The supplier table is created by the same call but gets no default rows.
    CAdminDocComment suppliers(nullptr, etSupplier);
    ASSERT_TRUE(suppliers.CheckSQLTable()) << Errors();
    EXPECT_EQ(One(std::string("SELECT COUNT(*) FROM ") + suppliers.TableName()), "0");
}

}  // namespace
