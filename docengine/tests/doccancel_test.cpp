// Cancelling and deleting documents in MariaDB: a final document voided, then deleted or refused by
// its kind; the number of a deleted document given back to its series or remembered; the return that
// blocks a cancel; and a deletion that takes every row of the document and nothing else.
#include "save_doc.h"

#include "params.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <mysql.h>

#include <string>

namespace engine_test {
namespace {

class Cancel : public SaveTest {
protected:
    // Loads the document and cancels it; the answer of the cancel.
    bool Cancelled(unsigned long id, EntTypeEnum side = etCustomer)
    {
        WorkDoc doc(side);
        EXPECT_TRUE(doc.LoadObject(id)) << Errors();
        return doc.DeleteObject();
    }
    std::string State(unsigned long id, char side = 'c')
    {
        return One(std::string("SELECT LEFT(dhd_s_stt, 1) FROM doc_") + side + "_dhd WHERE rfi=" + Id(id));
    }
    std::string Logged(unsigned long id, char side)
    {
        return Count("sys_log WHERE log_descr='" + Escaped(Text("_sDocument_Deleted")) + "' AND log_objtab='doc_" +
                     side + "_dhd' AND log_objrfi=" + Id(id));
    }
};

// The first cancel voids and gives the stock back; the second deletes a purchase, whose kind is not
// signed, and is refused for a signed invoice, which stays voided. Each cancel is logged once done.
TEST_F(Cancel, CancellingTwiceVoidsThenDeletesOrIsRefused)
{
    struct Case {
        const char* name;
        EntTypeEnum side;
        unsigned long series;
        const char* afterSecond;   // the header's 1st status character, or "<none>"
        const char* listed;        // by the second cancel
    };
    const std::string voided = std::string(Text("_sDocument_voided")) + "|";
    const Case cases[] = {
        {"purchase", etSupplier, m_world.purchaseSeries, "<none>", ""},
        {"signed invoice", etCustomer, m_world.invoiceSeries, "n", voided.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char side = static_cast<char>(c.side);
        const unsigned long id = NewCopy(c.series, {"2"}, c.side);
        ASSERT_TRUE(SaveFinal(id, c.side)) << Errors();
        EXPECT_NE(Stock(), "15 10");

        EXPECT_TRUE(Cancelled(id, c.side)) << Errors();
        EXPECT_EQ(State(id, side), "n");
        EXPECT_EQ(Stock(), "15 10");
        EXPECT_EQ(Logged(id, side), "1");

        EXPECT_EQ(Cancelled(id, c.side), *c.listed == '\0');
        EXPECT_EQ(Errors(), c.listed);
        EXPECT_EQ(State(id, side), c.afterSecond);
        EXPECT_EQ(Logged(id, side), *c.listed ? "1" : "2");
        ClearErrors();
    }
}

// Deleting voided number 7: back to the series when its next number is 8 (compared under the number
// mask), else the gap is remembered with the day.
TEST_F(Cancel, ADeletedNumberGoesBackToItsSeriesOrIsRemembered)
{
    struct Case {
        const char* name;
        const char* mask;         // "usr_docnum_mask"
        const char* number;       // the series' next number when the purchase is saved
        const char* movedTo;      // the series' next number set before the deletion; "" left as it is
        const char* series;       // the series' next number afterwards
        const char* remembered;   // the FDN- parameters
    };
    const std::string gap = "FDN-FC=7;FDN-FC-dt=" + Day();
    const Case cases[] = {
        {"the last number", "", "7", "", "7", ""},
        {"a gap", "", "7", "9", "9", gap.c_str()},
        {"the last number under a mask", "#-26", "A7-26", "", "A7-26", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM sys_params");
        ASSERT_TRUE(CParams::Save("usr_docnum_mask", c.mask));
        Sql(std::string("UPDATE doc_series SET ser_sqno='") + c.number + "' WHERE rfi=" + Id(m_world.purchaseSeries));
        const unsigned long id = NewCopy(m_world.purchaseSeries, {"1"}, etSupplier);
        ASSERT_TRUE(SaveFinal(id, etSupplier)) << Errors();
        EXPECT_EQ(Head(id, 's'), std::string("0 ") + c.number);
        ASSERT_TRUE(Cancelled(id, etSupplier)) << Errors();
        if (*c.movedTo)
            Sql(std::string("UPDATE doc_series SET ser_sqno='") + c.movedTo + "' WHERE rfi=" +
                Id(m_world.purchaseSeries));
        ASSERT_TRUE(Cancelled(id, etSupplier)) << Errors();
        EXPECT_EQ(Head(id, 's'), "<none>");
        EXPECT_EQ(SeriesRow(m_world.purchaseSeries).substr(0, SeriesRow(m_world.purchaseSeries).find('|')), c.series);
        EXPECT_EQ(Rows("SELECT CONCAT(par_name, '=', par_value) FROM sys_params WHERE par_name LIKE 'FDN-%' ORDER BY "
                       "par_name"),
                  c.remembered);
    }
}

// The give-back waits for the series row another request holds, and then compares with what that
// request left: number 8 was given meanwhile, so 7 is remembered as a gap, not given back again.
TEST_F(Cancel, TheGiveBackWorksFromTheLockedSeriesRow)
{
    Sql("UPDATE doc_series SET ser_sqno='7' WHERE rfi=" + Id(m_world.purchaseSeries));
    const unsigned long id = NewCopy(m_world.purchaseSeries, {"1"}, etSupplier);
    ASSERT_TRUE(SaveFinal(id, etSupplier)) << Errors();
    ASSERT_TRUE(Cancelled(id, etSupplier)) << Errors();
    MYSQL* holder = m_testDb.Server().Connect(m_testDb.Name().c_str());
    ASSERT_NE(holder, nullptr);
    std::string error;
    QueryRows(holder, "START TRANSACTION", error);
    QueryRows(holder, "SELECT * FROM doc_series WHERE rfi=" + Id(m_world.purchaseSeries) + " FOR UPDATE", error);
    ASSERT_EQ(error, "");
    SaveChild child([&] { return Cancelled(id, etSupplier); });
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(WaitsForLock(child, "doc_series"));
    QueryRows(holder, "UPDATE doc_series SET ser_sqno='9' WHERE rfi=" + Id(m_world.purchaseSeries), error);
    QueryRows(holder, "COMMIT", error);
    mysql_close(holder);
    EXPECT_EQ(error, "");
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Head(id, 's'), "<none>");
    EXPECT_EQ(SeriesRow(m_world.purchaseSeries).substr(0, 2), "9|");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='FDN-FC'"), "7");
}

// A final return made from an invoice keeps the invoice from being cancelled; a voided one does not.
TEST_F(Cancel, AFinalReturnNoteBlocksTheCancel)
{
    const std::string blocked = std::string(Text("_sThere_is_a_Return_Note_on_this_document")) + "|";
    for (const char* returnStatus : {"000002", "n00002"}) {
        SCOPED_TRACE(returnStatus);
        const unsigned long invoice = NewCopy(m_world.invoiceSeries, {"1"});
        ASSERT_TRUE(SaveFinal(invoice)) << Errors();
        Sql("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_s_stt, dhd_org) VALUES "
            "('Rc', 'DV', '1', '" + Day() + "', '0', '" + returnStatus + "', " + Id(invoice) + ")");
        const bool final = returnStatus[0] == '0';
        EXPECT_EQ(Cancelled(invoice), !final);
        EXPECT_EQ(Errors(), final ? blocked : "");
        EXPECT_EQ(State(invoice), final ? "0" : "n");
        ClearErrors();
    }
}

TEST_F(Cancel, ADraftIsDeletedAndItsSeriesLeftAlone)
{
    const unsigned long copy = NewCopy(m_world.purchaseSeries, {"1"}, etSupplier);
    WorkDoc doc(etSupplier);
    ASSERT_TRUE(doc.LoadTemporary(copy) && doc.SaveDocumentAsDraft()) << Errors();
    const std::string series = SeriesRow(m_world.purchaseSeries);
    EXPECT_TRUE(Cancelled(copy, etSupplier)) << Errors();
    EXPECT_EQ(Head(copy, 's'), "<none>");
    EXPECT_EQ(Count("doc_s_dit"), "0");
    EXPECT_EQ(SeriesRow(m_world.purchaseSeries), series);
    EXPECT_EQ(Count("sys_params WHERE par_name LIKE 'FDN-%'"), "0");
}

// Deleting takes the header, its lines with their stock moves, comments, value lines, serial-number
// buffer and reasons, and leaves every row of another document. A signed document, a final one given
// as not final, and no document at all are refused with nothing deleted.
TEST_F(Cancel, DeletingTakesEveryRowOfTheDocumentAndNothingElse)
{
    const auto document = [&](const char* tmp) {
        const unsigned long id = StoredHeader("FT", "5", Day(), tmp);
        for (int line = 0; line < 2; ++line) {
            const unsigned long row =
                InsertId("INSERT INTO doc_c_dit (dit_dhd, dit_type) VALUES (" + Id(id) + ", 'P')");
            Sql("INSERT INTO stk_mov (kmv_ety, kmv_dit, kmv_qty) VALUES ('c', " + Id(row) + ", 1), ('s', " + Id(row) +
                ", 1)");
            Sql("INSERT INTO doc_c_snb (snb_dhd, snb_dit, snb_id) VALUES (" + Id(id) + ", " + Id(row) + ", 'X')");
        }
        Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_text) VALUES (" + Id(id) + ", 'nota')");
        Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type) VALUES (" + Id(id) + ", 'TI'), (" + Id(id) + ", 'XX')");
        Sql("INSERT INTO doc_c_dci (dci_dhd, dci_reason) VALUES (" + Id(id) + ", 'motivo')");
        return id;
    };
    const auto rows = [&](unsigned long id) {
        return Count("doc_c_dhd WHERE rfi=" + Id(id)) + Count("doc_c_dit WHERE dit_dhd=" + Id(id)) +
               Count("stk_mov WHERE kmv_dit IN (SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(id) + ")") +
               Count("doc_c_dcm WHERE dcm_dhd=" + Id(id)) + Count("doc_c_dvl WHERE dvl_dhd=" + Id(id)) +
               Count("doc_c_snb WHERE snb_dhd=" + Id(id)) + Count("doc_c_dci WHERE dci_dhd=" + Id(id));
    };
    const unsigned long copy = document("1"), other = document("1"), final = document("0"), signedOne = document("1");
    Sql("INSERT INTO doc_c_dsg (dsg_dhd, dsg_ser) VALUES (" + Id(signedOne) + ", 'FT')");
    const std::string lines = std::string(Text("_sConflicting_with_signed_document"));

    WorkDoc doc;
    EXPECT_TRUE(doc.DeleteTempDoc(copy)) << Errors();
    EXPECT_EQ(rows(copy), "0000000");
    // The supplier's move of the same line number is not the document's.
    EXPECT_EQ(Count("stk_mov WHERE kmv_ety='s'"), "8");
    const struct {
        const char* name;
        bool done;
        const std::string listed;
    } cases[] = {
        {"no record number", doc.DeleteDoc(0, false), "DeleteDoc: no RFI|"},
        {"signed, as final", doc.DeleteDoc(signedOne, false), lines + " (FinalDoc)|"},
        {"signed, as temporary", doc.DeleteTempDoc(signedOne), lines + " (TempDoc)|"},
        {"final", doc.DeleteTempDoc(final), "Unsafe temporary document|"},
    };
    EXPECT_EQ(Errors(), cases[0].listed + cases[1].listed + cases[2].listed + cases[3].listed);
    for (const auto& c : cases)
        EXPECT_FALSE(c.done) << c.name;
    for (unsigned long kept : {other, final, signedOne})
        EXPECT_EQ(rows(kept), "1241221");
    EXPECT_TRUE(doc.DeleteTempDoc(987654)) << Errors();   // nothing there: nothing to keep
}

}  // namespace
}  // namespace engine_test
