// The final save in MariaDB: a new signed invoice numbered, stored, signed after its series' previous
// document and processed in one transaction; everything rolled back when a step fails or the process
// dies half way; two saves of one series at once, and one copy saved twice.
#include "save_doc.h"
#include "transport_service.h"

#include "docnumbering.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <mysql.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine_test {
namespace {

class FinalSave : public SaveTest {
protected:
    // A final invoice of FT dated `date`, signed with the text "signed" and fingerprinted, made the
    // series' last document. Answers its record number.
    unsigned long SignedInvoice(const std::string& date, const char* number = nullptr)
    {
        auto header = Header("Ic", "FT", date);
        if (number)
            Put(header->dhd_sqno, DocNumberText(number).c_str());
        Put(header->dhd_fprint, "sgnd");
        const unsigned long id = Store(*header);
        Sql("UPDATE doc_series SET ser_last_dhd=" + Id(id) + " WHERE rfi=" + Id(m_world.invoiceSeries));
        return id;
    }
    // The statements the program's connection (the save's transaction) has sent.
    long Statements()
    {
        long count = -1;
        if (m_db->Open("SHOW SESSION STATUS LIKE 'Questions'") && m_db->Fetch())
            count = std::atol(m_db->GetColValue(2));
        m_db->Close();
        return count;
    }
};

// The whole road of a sale: numbered past the invoices of the year (not those of last year), stored
// under the copy's record number, the series advanced, signed after the previous invoice with a
// signature that verifies, the stock and the balance moved, the copy gone.
TEST_F(FinalSave, ANewSignedInvoiceIsNumberedStoredSignedAndProcessed)
{
    SignedInvoice(LastYear("06-01"), "9");
    SignedInvoice(Day(), "1");
    SignedInvoice(Day(), "2");
    const unsigned long previous = SignedInvoice(Day(), "3");
    Sql("UPDATE doc_series SET ser_sqno='2' WHERE rfi=" + Id(m_world.invoiceSeries));
    const unsigned long copy = NewCopy(m_world.invoiceSeries, {"2", "3"});
    ASSERT_NE(copy, 0u);

    WorkDoc doc;
    ASSERT_TRUE(SaveFinal(doc, copy)) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(doc.GetRFI(), copy);
    EXPECT_EQ(Head(copy), "0 4");
    EXPECT_EQ(Count("doc_c_dhd WHERE dhd_s_tmp<>'0'"), "0");
    EXPECT_EQ(Count("doc_c_dit WHERE dit_dhd=" + Id(copy)), "2");
    EXPECT_EQ(SeriesRow(m_world.invoiceSeries), "5|" + Id(copy));
    EXPECT_EQ(Count("doc_c_dsg WHERE dsg_dhd=" + Id(copy) + " AND dsg_prev_dhd=" + Id(previous)), "1");
    EXPECT_EQ(One("SELECT CONCAT(SUBSTRING(dsg_sign, 1, 1), SUBSTRING(dsg_sign, 11, 1), SUBSTRING(dsg_sign, 21, 1), "
                  "SUBSTRING(dsg_sign, 31, 1)) = dhd_fprint AND LENGTH(dhd_fprint) = 4 FROM doc_c_dhd JOIN doc_c_dsg "
                  "ON dsg_dhd=doc_c_dhd.rfi WHERE doc_c_dhd.rfi=" + Id(copy)),
              "1");
    EXPECT_TRUE(SignatureVerifies(copy, "signed"));
    EXPECT_EQ(Rows("SELECT CONCAT(kmv_type, ' ', CAST(kmv_qty AS DOUBLE)) FROM stk_mov WHERE kmv_dhd=" + Id(copy) +
                   " ORDER BY rfi"),
              "S 2;S 3");
    EXPECT_EQ(Stock(), "10 5");
    EXPECT_EQ(Balance(m_world.customer), One("SELECT CAST(dhd_tot AS DOUBLE) FROM doc_c_dhd WHERE rfi=" + Id(copy)));
    EXPECT_NE(Balance(m_world.customer), "0");
}

// A save's statements do not grow with its lines: the lines, their stock moves, the columns processing
// changes in them and the tax lines are written in multi-row statements. The copies are made by the
// engine's own line operations; a first save takes what a process reads once.
TEST_F(FinalSave, ItsStatementsDoNotGrowWithTheLines)
{
    std::vector<long> counts;
    for (const size_t lines : {1, 2, 40}) {
        const unsigned long copy = NewCopy(m_world.invoiceSeries, std::vector<const char*>(lines, "0.2"));
        ASSERT_NE(copy, 0u);
        WorkDoc doc;
        doc.SetModifying(true);
        ASSERT_TRUE(doc.LoadTemporary(copy) && doc.Totalize()) << Errors();
        const long before = Statements();
        ASSERT_TRUE(doc.SaveDocumentFinal()) << Errors();
        counts.push_back(Statements() - before);
        SCOPED_TRACE(lines);
        EXPECT_EQ(Head(copy).substr(0, 1), "0");
        // Every line stored, processed (an outgoing sale's status) and moved out of W1.
        EXPECT_EQ(Rows("SELECT CONCAT(COUNT(*), ' ', MIN(BINARY dit_s_stt), ' ', MAX(BINARY dit_s_stt)) FROM doc_c_dit "
                       "WHERE dit_dhd=" + Id(copy)),
                  std::to_string(lines) + " PSq000 PSq000");
        EXPECT_EQ(Count("stk_mov WHERE kmv_type='S' AND kmv_qty=0.2 AND kmv_dhd=" + Id(copy) +
                        " AND kmv_dit IN (SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(copy) + ")"),
                  std::to_string(lines));
        EXPECT_EQ(Count("doc_c_dvl WHERE dvl_type='TI' AND dvl_dhd=" + Id(copy)), "1");
    }
    EXPECT_EQ(Stock(), "6.4 1.4");   // 15 and 10 before, 43 lines of 0.2
    EXPECT_EQ(counts[2], counts[1]) << "statements of a save of 2 lines: " << counts[1];
}

// A final or a draft document is not a copy: saving it final is refused and changes nothing.
TEST_F(FinalSave, OnlyATemporaryCopyIsSavedFinal)
{
    const unsigned long final = StoredHeader("FT", "1", Day());
    const unsigned long draft = StoredHeader("FT", "2", Day(), "2", "Ic", "D01002");
    const std::string before = Snapshot();
    for (const unsigned long id : {final, draft}) {
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(id)) << Errors();
        EXPECT_FALSE(doc.SaveDocumentFinal());
    }
    EXPECT_EQ(Errors(), "invalid doc state|");   // listed once
    EXPECT_EQ(Snapshot(), before);
}

// A stock shortage found by processing takes the numbering, the stored rows, the signature and the
// series advance back with it; the object keeps the state it was given and saves no second time.
TEST_F(FinalSave, AFailureRollsEverythingBackAndTheObjectRefusesASecondSave)
{
    const unsigned long copy = NewCopy(m_world.invoiceSeries, {"12"});   // W1 holds 10
    const std::string before = Snapshot();
    WorkDoc doc;
    EXPECT_FALSE(SaveFinal(doc, copy));
    EXPECT_NE(Errors().find("Short Warehouse stock for Article: A1"), std::string::npos) << Errors();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Head(copy).substr(0, 1), "1");   // still the copy
    EXPECT_EQ(doc.Col("dhd_s_tmp"), "0");

    ClearErrors();
    EXPECT_FALSE(doc.SaveDocumentFinal());
    EXPECT_EQ(Errors(), "invalid doc state|");
    EXPECT_EQ(Snapshot(), before);
}

// A series whose next number was left empty numbers nothing: the final save is refused with the reason
// and stores nothing, for a signed and for an unsigned kind.
TEST_F(FinalSave, ASeriesWithoutANextNumberSavesNothing)
{
    for (const char* numbered : {"1", "0"}) {
        Sql(std::string("UPDATE doc_series SET ser_sqno='', ser_numd='") + numbered + "' WHERE rfi=" +
            Id(m_world.invoiceSeries));
        const unsigned long copy = NewCopy(m_world.invoiceSeries, {"2"});
        ASSERT_NE(copy, 0u);
        const std::string before = Snapshot();
        WorkDoc doc;
        EXPECT_FALSE(SaveFinal(doc, copy)) << numbered;
        EXPECT_EQ(Errors(), "The Series has no next number|") << numbered;
        EXPECT_EQ(Snapshot(), before) << numbered;
        EXPECT_EQ(Count("doc_c_dhd WHERE dhd_s_tmp='0'"), "0") << numbered;
        ClearErrors();
    }
}

// The checks of a signed series' previous document, each text as it is listed.
TEST_F(FinalSave, ThePreviousDocumentOfASignedSeries)
{
    struct CheckingDoc : WorkDoc {
        using CKelmDoc::CheckPreviousSignedDocument;
    };
    struct Case {
        const char* name;
        int previous;              // 0 none, 1 dated today, 2 dated the day after, -1 missing
        const char* signatureYear; // a signature row of the series in that year, or none
        bool passes;
    };
    const std::string thisYear = ThisYear("01-01").substr(0, 4), lastYear = LastYear("01-01").substr(0, 4);
    CMyDateTime lastDate(0u);
    lastDate.SetDate(Day(-3).c_str(), "yyyy-mm-dd");
    const Case cases[] = {
        {"dated the same day", 1, nullptr, true},
        {"dated later", 2, nullptr, false},
        {"missing, signatures this year", -1, thisYear.c_str(), false},
        {"missing, signatures only last year", -1, lastYear.c_str(), true},
        {"none, signatures last year", 0, lastYear.c_str(), false},
        {"none, no signature", 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM doc_c_dhd");
        Sql("DELETE FROM doc_c_dsg");
        ClearErrors();
        const unsigned long last = StoredHeader("FT", "6", Day(-3));
        unsigned long previous = c.previous == -1 ? 999999 : 0;
        if (c.previous > 0)
            previous = StoredHeader("FT", "7", Day(c.previous - 1));
        if (c.signatureYear)
            Sql(std::string("INSERT INTO doc_c_dsg (dsg_dhd, dsg_ser, dsg_year) VALUES (1, 'FT', ") + c.signatureYear +
                ")");
        CheckingDoc doc;
        ASSERT_TRUE(doc.UseSeries(m_world.invoiceSeries));
        doc.Head().Set("dhd_dt", Day().c_str());
        doc.SetRFI(last + 100);
        EXPECT_EQ(doc.CheckPreviousSignedDocument(doc.Series(), previous), c.passes);
        std::string listed;
        if (c.previous == 2)
            listed = std::string(Text("_sInvalid_document_date")) + "|";
        if (c.previous == -1 && !c.passes)
            listed = std::string(Text("_sUnknown_Previous_Document")) + " FT#" + Id(m_world.invoiceSeries) +
                     " (VKR#1830: #" + Id(last) + ", " + Text("_sNumber") + " 6, " + lastDate.FormatDate() +
                     "; Bad dsg: 999999)|";
        if (!c.passes)
            listed += std::string(Text("_sPlease_check_document_date_and_number")) + "|";
        EXPECT_EQ(Errors(), listed);
    }
}

// A save that a signed series refuses stores nothing: the copy, the series and every row stay.
TEST_F(FinalSave, ASignedSeriesThatRefusesLeavesEverythingAsItWas)
{
    struct Case {
        const char* name;
        const char* lastDocument;   // ser_last_dhd: "later" an invoice dated tomorrow
        const char* listed;
    };
    const std::string later = std::string(Text("_sInvalid_document_date")) + "|" +
                              Text("_sPlease_check_document_date_and_number") + "|";
    const std::string missing = std::string(Text("_sPrevious_Document_not_found")) + "|";
    const Case cases[] = {{"previous dated later", "later", later.c_str()},
                          {"previous missing", "999999", missing.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.lastDocument) == "later")
            SignedInvoice(Day(1));
        else
            Sql(std::string("UPDATE doc_series SET ser_last_dhd=") + c.lastDocument + " WHERE rfi=" +
                Id(m_world.invoiceSeries));
        const unsigned long copy = NewCopy(m_world.invoiceSeries, {"1"});
        const std::string before = Snapshot();
        ClearErrors();
        EXPECT_FALSE(SaveFinal(copy));
        EXPECT_EQ(Errors(), c.listed);
        EXPECT_EQ(Snapshot(), before);
    }
}

// Two requests that save final in one series at the same time: the second waits for the first's
// series lock and numbers and signs after it. The same copy saved by both becomes one document.
TEST_F(FinalSave, TwoSavesAtOnceTakeConsecutiveNumbersAndOneCopyGivesOneDocument)
{
    for (const bool sameCopy : {false, true}) {
        SCOPED_TRACE(sameCopy ? "one copy" : "two copies");
        for (const char* table : {"doc_c_dhd", "doc_c_dit", "doc_c_dsg", "stk_mov"})
            Sql(std::string("DELETE FROM ") + table);
        Sql("UPDATE doc_series SET ser_sqno='1', ser_last_dhd=0 WHERE rfi=" + Id(m_world.invoiceSeries));
        const unsigned long first = NewCopy(m_world.invoiceSeries, {"1"});
        const unsigned long second = sameCopy ? first : NewCopy(m_world.invoiceSeries, {"1"});
        // The series row held here keeps both saves at their first statement until both are there.
        MYSQL* holder = m_testDb.Server().Connect(m_testDb.Name().c_str());
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(mysql_query(holder, "START TRANSACTION"), 0);
        std::string error;
        QueryRows(holder, "SELECT * FROM doc_series WHERE rfi=" + Id(m_world.invoiceSeries) + " FOR UPDATE", error);
        ASSERT_EQ(error, "");
        SaveChild a([&] { return SaveFinal(first); });
        SaveChild b([&] { return SaveFinal(second); });
        ASSERT_TRUE(a.Started() && b.Started());
        EXPECT_TRUE(WaitsForLock(a, "doc_series"));
        EXPECT_TRUE(WaitsForLock(b, "doc_series"));
        ASSERT_EQ(mysql_query(holder, "COMMIT"), 0);
        mysql_close(holder);
        const int answers = (a.Wait() == 0) + (b.Wait() == 0);

        const std::vector<std::string> saved = RowList(
            "SELECT CONCAT(rfi, '|', TRIM(dhd_sqno)) FROM doc_c_dhd WHERE dhd_s_tmp='0' ORDER BY dhd_sqno");
        if (sameCopy) {
            EXPECT_EQ(answers, 1);
            EXPECT_EQ(saved, std::vector<std::string>{Id(first) + "|1"});
            EXPECT_EQ(SeriesRow(m_world.invoiceSeries), "2|" + Id(first));
            EXPECT_EQ(Count("stk_mov WHERE kmv_dhd=" + Id(first)), "1");
            continue;
        }
        EXPECT_EQ(answers, 2);
        ASSERT_EQ(saved.size(), 2u);
        const unsigned long one = std::stoul(saved[0]), two = std::stoul(saved[1]);
        EXPECT_EQ(saved[0].substr(saved[0].find('|')), "|1");
        EXPECT_EQ(saved[1].substr(saved[1].find('|')), "|2");
        EXPECT_EQ(SeriesRow(m_world.invoiceSeries), "3|" + Id(two));
        EXPECT_EQ(Rows("SELECT CONCAT(dsg_dhd, '<', dsg_prev_dhd) FROM doc_c_dsg ORDER BY rfi"),
                  Id(one) + "<0;" + Id(two) + "<" + Id(one));
        EXPECT_TRUE(SignatureVerifies(one, ""));
        EXPECT_TRUE(SignatureVerifies(two, One("SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=" + Id(one))));
    }
}

// The same copy posted twice (two objects loaded it before either saved): the second save finds the
// copy gone and saves nothing, whether the copy was of a new document or of a final one.
TEST_F(FinalSave, AFormPostedTwiceSavesOneDocument)
{
    for (const bool ofFinal : {false, true}) {
        SCOPED_TRACE(ofFinal ? "copy of a final purchase" : "new purchase");
        unsigned long copy = NewCopy(m_world.purchaseSeries, {"2"}, etSupplier);
        if (ofFinal) {
            ASSERT_TRUE(SaveFinal(copy, etSupplier)) << Errors();
            copy = Modify(copy, etSupplier);
        }
        WorkDoc first(etSupplier), second(etSupplier);
        for (WorkDoc* doc : {&first, &second}) {
            doc->SetModifying(ofFinal);
            ASSERT_TRUE(doc->LoadTemporary(copy)) << Errors();
        }
        ASSERT_TRUE(first.SaveDocumentFinal()) << Errors();
        const std::string saved = Snapshot();
        EXPECT_FALSE(second.SaveDocumentFinal());
        EXPECT_EQ(Errors(), "invalid doc state|");
        EXPECT_EQ(Snapshot(), saved);
        ClearErrors();
    }
}

// A save killed at either point leaves every table as it was (the action log aside): a new invoice's
// copy and series, and a modified purchase with its stock, balance and copy. The copy is then saved
// again: the new invoice takes the number the series offered before, the purchase keeps its own.
TEST_F(FinalSave, AProcessKilledHalfWayChangesNothing)
{
    class StoppingDoc : public WorkDoc {
    public:
        explicit StoppingDoc(EntTypeEnum side) : WorkDoc(side) {}
        bool OnSaveObject() override
        {
            SaveChild::Tell("saving");
            for (;;)
                pause();
        }
    };
    const struct {
        const char* name;
        EntTypeEnum side;
        bool modified;      // a working copy of a final purchase, else a new invoice
        bool stockLocked;   // killed waiting for the article's stock row, else inside OnSaveObject
    } cases[] = {
        {"new invoice, inside OnSaveObject", etCustomer, false, false},
        {"new invoice, waiting for the article's stock row", etCustomer, false, true},
        {"modified purchase, inside OnSaveObject", etSupplier, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char side = static_cast<char>(c.side);
        unsigned long saved = 0, copy = 0;
        if (c.modified) {
            saved = NewCopy(m_world.purchaseSeries, {"2"}, etSupplier);
            ASSERT_TRUE(SaveFinal(saved, etSupplier)) << Errors();
            copy = Modify(saved, etSupplier);
        } else {
            saved = copy = NewCopy(m_world.invoiceSeries, {"2"});
        }
        const std::string number =
            c.modified ? Head(saved, side).substr(2)
                       : One("SELECT TRIM(ser_sqno) FROM doc_series WHERE rfi=" + Id(m_world.invoiceSeries));
        const std::string before = Snapshot();
        MYSQL* holder = nullptr;
        if (c.stockLocked) {
            holder = m_testDb.Server().Connect(m_testDb.Name().c_str());
            ASSERT_NE(holder, nullptr);
            ASSERT_EQ(mysql_query(holder, "START TRANSACTION"), 0);
            std::string error;
            QueryRows(holder, "SELECT * FROM stk_item WHERE rfi=" + Id(m_world.article) + " FOR UPDATE", error);
            ASSERT_EQ(error, "");
        }
        SaveChild child([&] {
            StoppingDoc doc(c.side);
            return SaveFinal(doc, copy);
        });
        ASSERT_TRUE(child.Started());
        if (c.stockLocked)
            EXPECT_TRUE(WaitsForLock(child, "stk_item"));
        else
            EXPECT_EQ(child.Line(), "saving");
        child.Kill();
        if (holder) {
            EXPECT_EQ(mysql_query(holder, "ROLLBACK"), 0);
            mysql_close(holder);
        }
        Forgotten(child);
        EXPECT_EQ(Snapshot(), before);

        ASSERT_TRUE(SaveFinal(copy, c.side)) << Errors();
        EXPECT_EQ(Head(saved, side), "0 " + number);
    }
}

// A controlled delivery memo saved final goes to the tax authority once committed when the company
// asks for it: an accepted one keeps the authority's code and may be printed; a refused one stays
// saved, the refusal is listed, and it may not be printed yet.
class FinalSaveSend : public WithTransportService<SaveTest> {};

TEST_F(FinalSaveSend, AControlledDeliveryMemoIsSentAfterTheCommit)
{
    Sql("UPDATE sys_company SET cmp_ta_autsend='1', cmp_ta_autprint='0', cmp_adr_1='Rua da Empresa 1', "
        "cmp_adr_2='Lisboa', cmp_adr_3='1000-001'");
    ReloadCompany();
    const unsigned long series = std::stoul(One("SELECT rfi FROM doc_series WHERE ser_id='GT'"));
    struct Case {
        const char* name;
        const char* mode;   // of the service
        const char* code;   // dsg_idcode afterwards
        const char* listed;
    };
    const Case cases[] = {
        {"accepted", "accept:ATDOC-2026-0042", "ATDOC-2026-0042", ""},
        {"refused", "refuse:-100:Documento invalido", "", "SOAP ERROR: ReturnCode -100: Documento invalido"},
    };
    auto server = ServerFor(cases);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned long copy = NewCopy(series, {"1"});
        EXPECT_TRUE(SaveFinal(copy)) << Errors();
        EXPECT_EQ(Head(copy).substr(0, 1), "0");
        EXPECT_EQ(One("SELECT dsg_idcode FROM doc_c_dsg WHERE dsg_dhd=" + Id(copy)), c.code);
        if (*c.listed == '\0') {
            EXPECT_EQ(Errors(), "");
        } else {
            EXPECT_NE(Errors().find(c.listed), std::string::npos) << Errors();
        }
        WorkDoc doc;
        ASSERT_TRUE(doc.LoadObject(copy));
        EXPECT_EQ(doc.CanPrint(), *c.code != '\0');
        ClearErrors();
    }
    EXPECT_NE(server->Report().find("answered accept"), std::string::npos) << server->Report();
}

}  // namespace
}  // namespace engine_test
