// A new temporary document and the signature of a final document.
#include "work_doc.h"

#include "resources.h"
#include "session.h"
#include "stockmoves.h"
#include "users.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_test {
namespace {

class DocSaveTest : public WorkTest {};

// The three cases settle which warehouse NewDoc puts in the header: one already set stays, else
// the loaded series' one is taken, else the default.
TEST_F(DocSaveTest, NewDocStartsATemporaryCopyOfTheSession)
{
    CQuorinUser::SetUserRFI(7);
    const long w2 = static_cast<long>(m_world.warehouse2);
    // The series points at warehouse2 while the last case presets warehouse1, so the value found
    // afterwards tells which of the two won.
    Sql("UPDATE doc_series SET ser_loc=" + Id(m_world.warehouse2) + " WHERE rfi=" + Id(m_world.invoiceSeries));
    struct Case {
        const char* name;
        bool series;    // a series loaded first
        long preset;    // a warehouse already set
        // -1 stands for GetDefaultWarehouse(), which is looked up only in the comparison after
        // NewDoc.
        long expected;
    };
    for (const Case& c : {Case{"series warehouse", true, 0, w2}, Case{"default warehouse", false, 0, -1},
                          Case{"kept warehouse", true, static_cast<long>(m_world.warehouse1),
                               static_cast<long>(m_world.warehouse1)}}) {
        SCOPED_TRACE(c.name);
        WorkDoc doc;
        if (c.series) {
            ASSERT_TRUE(doc.UseSeries(m_world.invoiceSeries));
        }
        // Set by hand because the case without a series loads nothing that could supply it.
        doc.Head().Set("dhd_typcod", "Ic");
        doc.Head().Set("dhd_loc", c.preset);
        // A nonzero record number, so that the 0 expected below can only come from NewDoc.
        doc.SetRFI(99);
        doc.NewDoc();
        EXPECT_EQ(doc.GetRFI(), 0u);
        EXPECT_EQ(doc.Header().rfi, 0u);
        EXPECT_STREQ(doc.Header().dhd_s_tmp, "1");
        EXPECT_EQ(doc.Header().dhd_r_3, static_cast<long>(Session.GetSID()));
        // Without this, a field left at 0 would pass the line above whenever the session number
        // was 0 too.
        EXPECT_NE(doc.Header().dhd_r_3, 0);
        EXPECT_STREQ(doc.Header().dhd_s_stt, "000002");   // commercial mode
        EXPECT_STREQ(doc.Header().dhd_cur, "EUR");
        EXPECT_STREQ(doc.Header().dhd_ver, GetVersionID());
        EXPECT_EQ(doc.Header().dhd_pos, 7);
        EXPECT_EQ(doc.Header().dhd_loc, c.expected == -1 ? static_cast<long>(GetDefaultWarehouse()) : c.expected);
    }
    // The user number is set through a static call and outlives the test, so it is put back for
    // those that run after it.
    CQuorinUser::SetUserRFI(0);
}

// A final header of the series stored inside the signing transaction, as the final save stores it
// before signing: other connections do not see it yet.
class SignatureTest : public DocSaveTest {
protected:
    // Only builds the INSERT text: the caller runs it ahead of time through Sql, or hands it to
    // Sign to be run inside the signing transaction. An empty fprint makes the row an unsigned
    // final document.
    std::string FinalRow(const char* series, const char* typcod, const char* number, const char* fprint = "")
    {
        return std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_s_stt, "
                           "dhd_ent, dhd_tot, dhd_fprint, dt_created) VALUES ('") +
               typcod + "', '" + series + "', '" + number + "', '" + Day() + "', '0', '000002', " +
               Id(m_world.customer) + ", 12.30, '" + fprint + "', '" + Day() + " 10:00:00')";
    }
    // Stores the header and signs it in one transaction, which is committed; answers the result
    // and the header's record number.
    bool Sign(WorkDoc& doc, const std::string& row, unsigned long previous, std::string& errors, unsigned long& id)
    {
        EXPECT_TRUE(m_db->BeginWork());
        EXPECT_TRUE(m_db->ExecuteString(row));
        // LAST_INSERT_ID() is kept per connection, so it has to be asked on m_db, which ran the
        // INSERT.
        EXPECT_TRUE(m_db->Open("SELECT LAST_INSERT_ID()") && m_db->Fetch());
        id = std::stoul(m_db->GetColValue(1));
        m_db->Close();
        EXPECT_TRUE(doc.Head().RowLoad(id)) << Errors();
        // RowLoad fills the head; this passes the loaded values on to the Header() structure
        // before signing.
        doc.Head().GetData(doc.Header());
        const bool ok = doc.AddDigitalSignature(errors, previous);
        // Commits after a refusal too, so a header that could not be signed stays in doc_c_dhd.
        EXPECT_TRUE(m_db->CommitWork());
        return ok;
    }
};

TEST_F(SignatureTest, SignsAndChainsToThePreviousDocument)
{
    unsigned long first = 0;
    WorkDoc doc;
    std::string errors;
    ASSERT_TRUE(Sign(doc, FinalRow("FT", "Ic", "1"), 0, errors, first)) << errors << Errors();
    EXPECT_EQ(errors, "");
    const std::string fprint = doc.Col("dhd_fprint");
    EXPECT_EQ(fprint.size(), 4u);
    // Signing has to leave the same fingerprint in the head's column and in the Header()
    // structure.
    EXPECT_EQ(fprint, doc.Header().dhd_fprint);
    EXPECT_EQ(Count("doc_c_dsg WHERE dsg_dhd=" + Id(first) + " AND dsg_prev_dhd=0"), "1");
    // The stored header row is the caller's to update.
    Sql("UPDATE doc_c_dhd SET dhd_fprint='" + fprint + "' WHERE rfi=" + Id(first));

    unsigned long second = 0;
    WorkDoc next;
    // Relies on the UPDATE above: with its fingerprint still empty, document 1 would count as an
    // earlier unsigned one of FT, a case the next test expects to be refused.
    ASSERT_TRUE(Sign(next, FinalRow("FT", "Ic", "2"), first, errors, second)) << errors << Errors();
    EXPECT_EQ(Count("doc_c_dsg WHERE dsg_dhd=" + Id(second) + " AND dsg_prev_dhd=" + Id(first)), "1");
}

TEST_F(SignatureTest, RefusalsAppendTheirReasonAndSignNothing)
{
    NewSeries("SN", "Ic", "1", "0");   // signed kind, not numbered
    struct Case {
        const char* name;
        const char* series;
        const char* earlier;   // an earlier final document of the series without fingerprint
        const char* expected;  // the key of the reason that follows the earlier text
    };
    for (const Case& c : {Case{"not numbered", "SN", nullptr, "_eSigned_documents_must_be_sequentially_numbered"},
                          Case{"unsigned documents", "FT", "1", "_eThis_Series_has_unsigned_documents"},
                          Case{"signed already", "FT", nullptr, "_eFailed_to_sign_the_document"}}) {
        SCOPED_TRACE(c.name);
        // Sign commits, so rows outlive their case. The unsigned FT document 1 of the second case
        // would otherwise block the first signature of the third.
        Sql("DELETE FROM doc_c_dhd");
        Sql("DELETE FROM doc_c_dsg");
        if (c.earlier)
            Sql(FinalRow(c.series, "Ic", c.earlier));
        unsigned long id = 0;
        std::string row = FinalRow(c.series, "Ic", "5", "AbCd");
        if (std::string(c.name) == "signed already") {
            // The same number signed once already: the second signature is refused.
            WorkDoc first;
            std::string ignored;
            ASSERT_TRUE(Sign(first, row, 0, ignored, id)) << ignored;
            Sql("UPDATE doc_c_dhd SET dhd_fprint='AbCd' WHERE rfi=" + Id(id));
        }
        WorkDoc doc;
        // Text already present shows that the reason is appended: "Before" becomes "Before. "
        // followed by the reason.
        std::string errors = "Before";
        EXPECT_FALSE(Sign(doc, row, 0, errors, id));
        std::string expected = std::string("Before. ") + qvString2(nullptr, c.expected);
        if (std::string(c.name) == "signed already")
            expected += " " + std::string(qvString2(nullptr, "_sThis_number_is_already_signed"));
        // rfind from position 0 matches only at the start, so further text after the expected
        // reason is accepted.
        EXPECT_EQ(errors.rfind(expected, 0), 0u) << errors;
        // In the remaining case the first signature's own row is rightly still there.
        if (std::string(c.name) != "signed already") {
            EXPECT_EQ(Count("doc_c_dsg"), "0");
        }
        EXPECT_EQ(doc.Col("dhd_fprint"), "AbCd");
    }
}

TEST_F(SignatureTest, KindsThatAreNotSignedPass)
{
    unsigned long receipt = 0;
    WorkDoc doc;
    std::string errors;
    // True here means only that nothing was refused; the empty doc_c_dsg below shows that no
    // signature was made.
    EXPECT_TRUE(Sign(doc, FinalRow("RC", "Pc", "1"), 0, errors, receipt));
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Count("doc_c_dsg"), "0");
}

}  // namespace
}  // namespace engine_test
