// The signing, during an update, of the documents an old version left unsigned: the chain of each
// series in number order, and a run that fails half way leaves nothing signed.

#include "upgradesigning.h"

#include "engine_fixture.h"
#include "signed_with.h"

#include "params.h"

#include <ctime>
#include <string>

namespace {

// Runs HandleUpgradeWizard over a small set of customer documents and reads the outcome back
// through SQL. SetUp stores nine headers, five to be signed and four to be passed over, and keeps
// their ids in the fields. Chain, Signed, LastSigned and Stamp turn the tables into short strings,
// with | between columns and ; between rows, which the tests compare with strings built from those
// ids. The tests cover a full run, a run stopped by a lock and then repeated, and versions or
// settings with which nothing is signed.
class UpgradeSigning : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Create(CSysParams());
        const time_t now = time(nullptr);
        struct tm today {};
        localtime_r(&now, &today);
        // tm_year counts from 1900, so 125 gives 2025 here and 2024 for m_lastYear.
        m_year = std::to_string(today.tm_year + 1900);
        m_lastYear = std::to_string(today.tm_year + 1899);
        // A second signed customer series.
        m_orderSeries = InsertId("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                                 "ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 's', 'v', 'S', "
                                 "'c', 'EN', 'Sc', 'Encomenda', '1', '1', '1')");
        // Numbers are padded with spaces to six characters, so as text 9 sorts before 10. Number 1
        // is dated after number 2, so a chain built by date would start with a and fail the test.
        b = Header("FT", "Ic", "     1", m_year + "-02-01");
        a = Header("FT", "Ic", "     2", m_year + "-01-15");   // stored first, numbered second
        c = Header("FT", "Ic", "    10", m_year + "-03-01");
        old = Header("FT", "Ic", "     9", m_lastYear + "-12-31");
        draft = Header("FT", "Ic", "     3", m_year + "-03-02", "2");
        working = Header("FT", "Ic", "     4", m_year + "-03-02", "1");
        order1 = Header("EN", "Sc", "     1", m_year + "-01-10");
        order2 = Header("EN", "Sc", "     2", m_year + "-01-11");
        receipt = Header("RC", "Pc", "     1", m_year + "-01-12");
    }
    // Only state "0" is expected to be signed. The fixed time and total come back in the message
    // that the first test rebuilds.
    unsigned long Header(const std::string& series, const std::string& typcod, const std::string& number,
                         const std::string& date, const std::string& state = "0")
    {
        return InsertId("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dt_created, dhd_tot, dhd_s_tmp) "
                        "VALUES ('" + typcod + "', '" + series + "', '" + number + "', '" + date + "', '" + date +
                        " 10:00:00', 12.5, '" + state + "')");
    }
    // Sorting by the signature's own id shows the order in which signatures were stored; a
    // previous id of 0 starts a series.
    std::string Chain() { return Rows("SELECT dsg_dhd, dsg_prev_dhd FROM doc_c_dsg ORDER BY rfi"); }
    std::string Signed() { return Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_fprint<>'' ORDER BY rfi"); }
    std::string LastSigned()
    {
        return Rows("SELECT ser_id, IFNULL(ser_last_dhd, 0) FROM doc_series WHERE ser_ent='c' ORDER BY rfi");
    }
    std::string Stamp() { return One("SELECT par_value FROM sys_params WHERE par_name='SingedOnUpgradeFrom47'"); }
    // Ids come out in the order given, so a list compared with Signed() must follow the order of
    // creation in SetUp.
    std::string Ids(std::initializer_list<unsigned long> ids, const char* separator = ";")
    {
        std::string text;
        for (unsigned long id : ids) text += (text.empty() ? "" : separator) + Id(id);
        return text;
    }

    std::string m_year, m_lastYear;
    unsigned long m_orderSeries = 0;
    unsigned long a = 0, b = 0, c = 0, old = 0, draft = 0, working = 0, order1 = 0, order2 = 0, receipt = 0;
};

TEST_F(UpgradeSigning, SignsThisYearsFinalDocumentsOfSignedSeriesInNumberOrder)
{
    ASSERT_TRUE(HandleUpgradeWizard("47.50")) << Errors();
    // c, number 10, links straight to a, number 2, because 3 and 4 are not final and 9 is last
    // year's.
    EXPECT_EQ(Chain(), Id(b) + "|0;" + Id(a) + "|" + Id(b) + ";" + Id(c) + "|" + Id(a) + ";" + Id(order1) + "|0;" +
                           Id(order2) + "|" + Id(order1));
    EXPECT_EQ(Signed(), Ids({b, a, c, order1, order2}));   // not last year's, the drafts or the receipt
    EXPECT_EQ(LastSigned(), "FT|" + Id(c) + ";RC|0;EN|" + Id(order2));
    EXPECT_EQ(Stamp().size(), 19u);

    // Each link was signed over the signature before it, which existed only inside the run.
    const std::string message =
        One("SELECT CONCAT(DATE_FORMAT(h.dhd_dt,'%Y-%m-%d'), ';', DATE_FORMAT(h.dt_created,'%Y-%m-%dT%H:%i:%s'), ';', "
            "h.dhd_typcod, ' ', h.dhd_ser, '/', TRIM(LEADING ' ' FROM h.dhd_sqno), ';', CAST(h.dhd_tot AS DECIMAL(16,2)), "
            "';', p.dsg_sign) FROM doc_c_dhd h JOIN doc_c_dsg s ON s.dsg_dhd=h.rfi JOIN doc_c_dsg p ON "
            "p.dsg_dhd=s.dsg_prev_dhd WHERE h.rfi=" + Id(a));
    // For a in year Y the message is Y-01-15;Y-01-15T10:00:00;Ic FT/2;12.50; followed by b's
    // signature. The first document of a series would not do, as its previous id 0 joins no row.
    EXPECT_TRUE(engine_test::SignedWith(m_world.signingKey, message,
                                        One("SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=" + Id(a))))
        << message;
}

TEST_F(UpgradeSigning, AHeaderLockedByAnotherConnectionFailsTheRunAndLeavesNothingSigned)
{
    Sql("START TRANSACTION");
    // A full run signs order2 last, so the lock stops the run when there is earlier work to undo.
    EXPECT_EQ(One("SELECT rfi FROM doc_c_dhd WHERE rfi=" + Id(order2) + " FOR UPDATE"), Id(order2));
    // InnoDB otherwise waits 50 seconds by default before giving up on a lock.
    ASSERT_TRUE(GetDatabase()->Execute("SET SESSION innodb_lock_wait_timeout=1"));
    EXPECT_FALSE(HandleUpgradeWizard("47.50"));
    EXPECT_NE(Errors().find("HandleUpgradeWizard"), std::string::npos) << Errors();
    // Releases the row lock, without which the second run would fail too.
    Sql("ROLLBACK");
    EXPECT_EQ(Chain(), "");
    EXPECT_EQ(Signed(), "");
    EXPECT_EQ(LastSigned(), "FT|0;RC|0;EN|0");
    EXPECT_EQ(Stamp(), "<none>");

    // The next run signs everything.
    ClearErrors();
    EXPECT_TRUE(HandleUpgradeWizard("47.50")) << Errors();
    EXPECT_EQ(Signed(), Ids({b, a, c, order1, order2}));
}

TEST_F(UpgradeSigning, RunsThatSignNothing)
{
    struct Case {
        const char* what;
        const char* version;
        bool signatureThere;
        const char* upgrade;
        bool result;
    };
    const Case cases[] = {
        {"a signing version", "48.31", false, "", true},
        {"a later one", "51.01.023", false, "", true},
        {"signatures present", "47.50", true, "", false},
        {"signatures present, upgrade allowed", "47.50", true, "1", true},
    };
    // Here c is the case and hides the fixture's header id; old is still the header.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM doc_c_dsg");
        Sql("DELETE FROM sys_params WHERE par_name='upgrade'");
        // The rows are changed by plain SQL, so the loaded parameters must be dropped for the next
        // run to read them again.
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        // This adds a signature row but leaves dhd_fprint alone, so Signed() must still be empty.
        if (c.signatureThere) Sql("INSERT INTO doc_c_dsg (dsg_dhd, dsg_sign) VALUES (" + Id(old) + ", 'x')");
        if (*c.upgrade) Sql(std::string("INSERT INTO sys_params (par_name, par_value) VALUES ('upgrade', '") + c.upgrade + "')");
        EXPECT_EQ(HandleUpgradeWizard(c.version), c.result);
        EXPECT_EQ(Signed(), "");
        EXPECT_EQ(Stamp(), "<none>");
    }
}

}  // namespace
