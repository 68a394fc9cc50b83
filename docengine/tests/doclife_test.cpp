// The temporary working copy and the draft in MariaDB: a draft numbered without moving the series and
// finalised under its own record number, a final purchase modified in place, the copies a save must
// refuse, and what a working copy takes from the document it copies.
#include "save_doc.h"

#include "resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

class DocLife : public SaveTest {
protected:
    std::string LineIds(unsigned long document, char side = 'c')
    {
        return Rows(std::string("SELECT rfi FROM doc_") + side + "_dit WHERE dit_dhd=" + Id(document) +
                    " ORDER BY rfi");
    }
    std::string Replaced(unsigned long document, char side = 'c')
    {
        return Rows(std::string("SELECT dit_r_4 FROM doc_") + side + "_dit WHERE dit_dhd=" + Id(document) +
                    " ORDER BY rfi");
    }
    // A final purchase of 2 A1 into W1 (number 1 of FC); answers its record number.
    unsigned long FinalPurchase()
    {
        const unsigned long copy = NewCopy(m_world.purchaseSeries, {"2"}, etSupplier);
        EXPECT_TRUE(SaveFinal(copy, etSupplier)) << Errors();
        return copy;
    }
};

TEST_F(DocLife, ADraftTakesANumberWithoutTheSeriesAndIsFinalisedUnderItsRecordNumber)
{
    Sql("UPDATE doc_series SET ser_sqno='3' WHERE rfi=" + Id(m_world.invoiceSeries));
    const unsigned long copy = NewCopy(m_world.invoiceSeries, {"2"});
    Sql("UPDATE doc_c_dhd SET dhd_dt='" + Day(-1) + "' WHERE rfi=" + Id(copy));
    WorkDoc doc;
    ASSERT_TRUE(doc.LoadTemporary(copy) && doc.SaveDocumentAsDraft()) << Errors();
    EXPECT_EQ(doc.GetRFI(), copy);
    EXPECT_EQ(One("SELECT CONCAT(dhd_s_tmp, ' ', LEFT(dhd_s_stt, 1), ' ', TRIM(dhd_sqno), ' ', dhd_dt) FROM doc_c_dhd "
                  "WHERE rfi=" + Id(copy)),
              "2 D 3 " + Day());
    EXPECT_EQ(SeriesRow(m_world.invoiceSeries), "3|0");
    EXPECT_EQ(Count("stk_mov"), "0");
    const std::string draftLines = LineIds(copy);

    const unsigned long working = Modify(copy);
    ASSERT_NE(working, 0u);
    EXPECT_NE(working, copy);
    EXPECT_EQ(One("SELECT CONCAT(dhd_s_tmp, ' ', dhd_r_4) FROM doc_c_dhd WHERE rfi=" + Id(working)), "1 " + Id(copy));
    EXPECT_EQ(Replaced(working), draftLines);

    ASSERT_TRUE(SaveFinal(working)) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Head(copy), "0 3");
    EXPECT_EQ(One("SELECT LEFT(dhd_s_stt, 1) FROM doc_c_dhd WHERE rfi=" + Id(copy)), "0");   // no longer 'D'
    EXPECT_EQ(Head(working), "<none>");
    EXPECT_EQ(LineIds(copy), draftLines);
    EXPECT_EQ(SeriesRow(m_world.invoiceSeries), "4|" + Id(copy));
    EXPECT_EQ(Count("doc_c_dsg WHERE dsg_dhd=" + Id(copy)), "1");
    EXPECT_EQ(Stock(), "13 8");
}

// The stored purchase is reversed and stored again under its record number and number, with the
// changed quantity; the series is not touched.
TEST_F(DocLife, AModifiedFinalDocumentKeepsItsNumberAndLeavesTheSeriesAlone)
{
    const unsigned long purchase = FinalPurchase();
    EXPECT_EQ(Head(purchase, 's'), "0 1");
    EXPECT_EQ(Stock(), "17 12");
    const std::string series = SeriesRow(m_world.purchaseSeries);
    EXPECT_EQ(series, "2|" + Id(purchase));

    const unsigned long working = Modify(purchase, etSupplier);
    Sql("UPDATE doc_s_dit SET dit_qty=5 WHERE dit_dhd=" + Id(working));
    ASSERT_TRUE(SaveFinal(working, etSupplier)) << Errors();
    EXPECT_EQ(Head(purchase, 's'), "0 1");
    EXPECT_EQ(Head(working, 's'), "<none>");
    EXPECT_EQ(SeriesRow(m_world.purchaseSeries), series);
    EXPECT_EQ(Stock(), "20 15");
    EXPECT_EQ(Rows("SELECT CAST(kmv_qty AS DOUBLE) FROM stk_mov WHERE kmv_dhd=" + Id(purchase)), "5");
    // What the company owes the supplier: this purchase only, 5 at 10 and 23 %.
    EXPECT_EQ(Balance(m_world.supplier, 's'), "-62");
}

// A draft save replaces only a draft: a final document, or a copy of one, is refused and the final
// document stays processed, its copy as it was.
TEST_F(DocLife, AFinalDocumentOrItsCopyIsNotSavedAsADraft)
{
    const unsigned long purchase = FinalPurchase();
    const unsigned long working = Modify(purchase, etSupplier);
    const std::string notADraft = std::string(Text("_sNot_a_Draft")) + "|";
    const struct {
        unsigned long id;
        const char* listed;
    } cases[] = {{purchase, notADraft.c_str()}, {working, "Unsafe temporary document|"}};
    const std::string before = Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id == purchase ? "final" : "copy");
        WorkDoc doc(etSupplier);
        doc.SetModifying(true);
        ASSERT_TRUE(doc.LoadObject(c.id)) << Errors();
        EXPECT_FALSE(doc.SaveDocumentAsDraft());
        EXPECT_EQ(Errors(), c.listed);
        EXPECT_EQ(Snapshot(), before);
        ClearErrors();
    }
    EXPECT_EQ(Stock(), "17 12");
}

TEST_F(DocLife, ModifyDocRefusesWhatIsSigned)
{
    auto invoice = Header("Ic", "FT", Day());
    const unsigned long signedInvoice = Store(*invoice);
    auto purchase = Header("Is", "FC", Day());
    const unsigned long signedPurchase = Store(*purchase);
    Sql("INSERT INTO doc_s_dsg (dsg_dhd, dsg_ser) VALUES (" + Id(signedPurchase) + ", 'FC')");
    struct Case {
        const char* name;
        unsigned long id;   // 0: nothing loaded
        EntTypeEnum side;
        std::string listed;
    };
    const Case cases[] = {
        {"nothing loaded", 0, etCustomer, ""},
        {"final of a signed kind", signedInvoice, etCustomer,
         std::string(Text("_sTrying_to_modify_a_signed_document")) + "|"},
        {"with a signature row", signedPurchase, etSupplier,
         std::string(Text("_sConflicting_with_signed_document")) + " (ModifyDoc)|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDoc doc(c.side);
        if (c.id) {
            ASSERT_TRUE(doc.LoadObject(c.id)) << Errors();
        }
        EXPECT_FALSE(doc.ModifyDoc());
        EXPECT_EQ(Errors(), c.listed);
        ClearErrors();
    }
    EXPECT_EQ(Count("doc_c_dhd WHERE dhd_s_tmp='1'") + Count("doc_s_dhd WHERE dhd_s_tmp='1'"), "00");
}

// A working copy of a final purchase and of a draft: what it copies is named, a missing warehouse is
// the default one, a service line finds its service, a traced article is marked, and the serial
// numbers come from the purchase's moves or from the draft's buffer; a draft is dated today.
TEST_F(DocLife, AWorkingCopyTakesWhatItCopies)
{
    for (const bool draft : {false, true}) {
        SCOPED_TRACE(draft ? "draft" : "final");
        auto header = Header("Is", "FC", Day(-2));
        header->dhd_loc = 0;
        if (draft) {
            Put(header->dhd_s_tmp, "2");
            Put(header->dhd_s_stt, "D00002");
        }
        dit_stru traced = ArticleLine(m_world.serialArticle, "1", "100");
        dit_stru service = NewLine("S00000");
        Put(service.dit_type, "S");
        Put(service.dit_kit_id, "SRV");
        service.dit_qty = CDecimal(1);
        std::vector<dit_stru> lines{traced, service};
        const unsigned long stored = Store(*header, lines);
        if (draft)
            Sql("INSERT INTO doc_s_snb (snb_dhd, snb_dit, snb_kit, snb_id, snb_sn) VALUES (" + Id(stored) + ", " +
                Id(lines[0].rfi) + ", " + Id(m_world.serialArticle) + ", 'SN-0001', " + Id(m_world.serial1) + ")");
        else
            Sql("INSERT INTO stk_sn_mov (ksm_kit, ksm_sn, ksm_type, ksm_qty, ksm_ety, ksm_dit, ksm_dhd) VALUES (" +
                Id(m_world.serialArticle) + ", " + Id(m_world.serial1) + ", 'E', 1, 's', " + Id(lines[0].rfi) + ", " +
                Id(stored) + ")");

        const unsigned long working = Modify(stored, etSupplier);
        ASSERT_NE(working, 0u);
        EXPECT_EQ(One("SELECT CONCAT_WS(' ', dhd_s_tmp, dhd_r_4, dhd_loc, dhd_dt) FROM doc_s_dhd WHERE rfi=" +
                      Id(working)),
                  "1 " + Id(stored) + " " + Id(m_world.warehouse1) + " " + Day(draft ? 0 : -2));
        EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', dit_r_4, LEFT(dit_s_stt2, 1), dit_itm) FROM doc_s_dit WHERE dit_dhd=" +
                       Id(working) + " ORDER BY dit_pos"),
                  Id(lines[0].rfi) + " 1 " + Id(m_world.serialArticle) + ";" + Id(lines[1].rfi) + "  " +
                      Id(m_world.service));
        EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', snb_id, snb_sn) FROM doc_s_snb JOIN doc_s_dit ON doc_s_dit.rfi=snb_dit "
                       "WHERE snb_dhd=" + Id(working) + " AND dit_r_4=" + Id(lines[0].rfi)),
                  "SN-0001 " + Id(m_world.serial1));
    }
    EXPECT_EQ(Errors(), "");
}

// Loading, storing and deleting a copy: what is not a copy is left alone.
TEST_F(DocLife, OnlyACopyIsLoadedStoredOrDeletedAsOne)
{
    const unsigned long copy = NewCopy(m_world.invoiceSeries, {"1"});
    const unsigned long final = StoredHeader("FT", "1", Day());

    WorkDoc doc;
    EXPECT_FALSE(doc.LoadTemporary(final));
    EXPECT_FALSE(doc.IsLoaded());
    ASSERT_TRUE(doc.LoadObject(final));
    EXPECT_FALSE(doc.SaveTemporary());
    EXPECT_FALSE(doc.DeleteTemporary());
    EXPECT_EQ(Errors(), "dhd " + Id(final) + " not temporary|");
    EXPECT_EQ(Head(final), "0 1");

    WorkDoc working;
    ASSERT_TRUE(working.LoadTemporary(copy)) << Errors();
    working.Head().Set("dhd_ref", "changed");
    EXPECT_TRUE(working.SaveTemporary()) << Errors();
    EXPECT_EQ(One("SELECT dhd_ref FROM doc_c_dhd WHERE rfi=" + Id(copy)), "changed");
    EXPECT_TRUE(working.DeleteTemporary()) << Errors();
    EXPECT_EQ(Head(copy), "<none>");
    EXPECT_EQ(Count("doc_c_dit WHERE dit_dhd=" + Id(copy)), "0");
}

}  // namespace
}  // namespace engine_test
