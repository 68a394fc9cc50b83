// Final documents as the processing and reversal tests need them: stored through the table classes
// (signed where the kind is signed), loaded with LoadObject and processed or voided in a transaction
// of their own, committed on success and rolled back on failure, as the final save and the cancel run
// them.
#pragma once

#include "work_doc.h"

#include "docnumbering.h"
#include "dockinds.h"
#include "docsignature.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

class ProcessTest : public WorkTest {
protected:
    void SetUp() override
    {
        WorkTest::SetUp();
        Create(CArticleDetails());
        NewSeries("GT", "Tc", "1");
        NewSeries("EN", "Oc", "1");
        NewSeries("GR", "Ts", "1");
        NewSeries("OP", "4a", "1");
        NewSeries("TR", "Xa", "1");
        // Parties saved through their table start at a balance of 0.
        Sql("UPDATE ent_c_ent SET ent_bal=0");
        Sql("UPDATE ent_s_ent SET ent_bal=0");
        ClearErrors();
    }

    // A final header of that type code in that series and date, numbered next in its series, in
    // euros, for the side's party (C1, F1) from W1, with the document mode of its kind.
    std::unique_ptr<dhd_stru> Header(const char* typcod, const char* series, const std::string& date)
    {
        const char letter = typcod[0], side = typcod[1];
        const char mode = DocPayment(typcod) ? '1' : DocFinancial(typcod) ? '8' : letter == '4' ? '6'
                          : letter == 'X' ? '7' : '2';
        auto header = NewHeader(typcod, (std::string("00000") + mode).c_str());
        Put(header->dhd_ser, series);
        Put(header->dhd_sqno, DocNumberText(std::to_string(++m_numbers[series]).c_str()).c_str());
        header->dhd_dt = CMyDateTime(date.c_str());
        Put(header->dhd_s_tmp, "0");
        Put(header->dhd_cur, "EUR");
        Put(header->dhd_dty, std::string(1, letter).c_str());
        Put(header->dhd_ety, std::string(1, side).c_str());
        header->dhd_ent = static_cast<long>(side == 's' ? m_world.supplier : side == 'c' ? m_world.customer : 0);
        header->dhd_loc = static_cast<long>(m_world.warehouse1);
        return header;
    }

    // Stores the header and its lines (each line's record number written back); a signature row for
    // a signed kind unless `sign` is false. Answers the header's record number.
    unsigned long Store(dhd_stru& header, std::vector<dit_stru>& lines, bool sign = true)
    {
        const auto letter = static_cast<EntTypeEnum>(header.dhd_typcod[1]);
        CDocHead head(nullptr, letter);
        EXPECT_TRUE(head.RowAdd() && head.SetData(header) && head.RowSave()) << Errors();
        header.rfi = head.GetCurrentRFI();
        CDocItems items(nullptr, letter);
        for (size_t i = 0; i < lines.size(); ++i) {
            dit_stru& line = lines[i];
            line.dit_dhd = static_cast<long>(header.rfi);
            line.dit_pos = static_cast<long>(i + 1);
            line.dit_dt = header.dhd_dt;
            Put(line.dit_typcod, header.dhd_typcod);
            EXPECT_TRUE(items.RowAdd() && items.SetData(line) && items.RowSave()) << Errors();
            line.rfi = items.GetCurrentRFI();
        }
        if (sign && IsDocSigned(header.dhd_typcod)) {
            CDocSignature signature(nullptr, letter);
            EXPECT_TRUE(signature.RowAdd());
            signature.Set("dsg_dhd", header.rfi);
            signature.Set("dsg_dt", header.dhd_dt);
            signature.Set("dsg_year", header.dhd_dt.GetYear());
            signature.Set("dsg_typcod", header.dhd_typcod);
            signature.Set("dsg_ser", header.dhd_ser);
            signature.Set("dsg_sqno", header.dhd_sqno);
            signature.Set("dsg_sign", "signed");
            EXPECT_TRUE(signature.RowSave()) << Errors();
        }
        return header.rfi;
    }
    unsigned long Store(dhd_stru& header, bool sign = true)
    {
        std::vector<dit_stru> none;
        return Store(header, none, sign);
    }

    // An article line of `quantity` at `price` (its amount dit_tliq), kind 'P', from the header's
    // warehouse.
    static dit_stru ArticleLine(unsigned long article, const char* quantity, const char* price)
    {
        dit_stru line = NewLine("P00000");
        Put(line.dit_type, "P");
        Put(line.dit_kit_id, "A1");
        Put(line.dit_descr, "Parafuso");
        Put(line.dit_cur, "EUR");
        line.dit_itm = static_cast<long>(article);
        line.dit_qty = CDecimal(quantity);
        line.dit_up = CDecimal(price);
        line.dit_tliq = line.dit_qty * line.dit_up;
        return line;
    }
    // A line naming document `named` (its letter `label`, total `total`, status `namedStatus`) for
    // `amount`.
    static dit_stru ReferenceLine(unsigned long named, const char* amount, const char* total,
                                  const char* namedStatus = "001002", const char* label = "I")
    {
        dit_stru line = NewLine("D00000");
        Put(line.dit_type, "D");
        Put(line.dit_descr, "Documento");
        Put(line.dit_s_stt2, namedStatus);
        Put(line.dit_s_lbl, label);
        line.dit_itm = static_cast<long>(named);
        line.dit_qty = CDecimal(1);
        line.dit_up = CDecimal(amount);
        line.dit_uc = CDecimal(total);
        return line;
    }

    // Loads document `id` of side `side`, lets `adjust` change the object, and processes it as the
    // final save does: DocProcess, then the orders to check, in one transaction.
    bool Process(unsigned long id, std::string& error, EntTypeEnum side = etCustomer,
                 const std::function<void(WorkDoc&)>& adjust = nullptr)
    {
        WorkDoc doc(side);
        EXPECT_TRUE(doc.LoadObject(id)) << Errors();
        if (adjust)
            adjust(doc);
        return InTransaction(doc, [&] { return doc.DocProcess(error); });
    }
    // Voids document `id` as the cancel does: DocUnprocess, then the orders to check.
    bool Void(unsigned long id, std::string& error, EntTypeEnum side = etCustomer)
    {
        WorkDoc doc(side);
        return InTransaction(doc, [&] { return doc.DocUnprocess(id, error); });
    }
    // Process or Void that must work.
    void Processed(unsigned long id, EntTypeEnum side = etCustomer)
    {
        std::string error;
        ASSERT_TRUE(Process(id, error, side)) << error << "\n" << Errors();
    }
    void Voided(unsigned long id, EntTypeEnum side = etCustomer)
    {
        std::string error;
        ASSERT_TRUE(Void(id, error, side)) << error << "\n" << Errors();
    }

    std::string Status(unsigned long id, char side = 'c')
    {
        return One(std::string("SELECT CONCAT(dhd_s_stt, ' ', CAST(dhd_ok AS DOUBLE)) FROM doc_") + side +
                   "_dhd WHERE rfi=" + Id(id));
    }
    std::string Balance(unsigned long party, char side = 'c')
    {
        return One(std::string("SELECT CAST(ent_bal AS DOUBLE) FROM ent_") + side + "_ent WHERE rfi=" + Id(party));
    }
    // Every table's checksum (but the table `except`), to compare the whole database before and after.
    std::string Tables(const std::string& except = "")
    {
        std::string text;
        for (const std::string& table : RowList("SHOW TABLES")) {
            if (table != except)
                text += Rows("CHECKSUM TABLE " + table) + "\n";
        }
        return text;
    }

    // A final invoice of C1 for 100 of which a receipt paid 30; answers the invoice.
    unsigned long PartlyPaidInvoice()
    {
        auto header = Header("Ic", "FT", Day());
        Put(header->dhd_s_stt, "001002");
        header->dhd_tot = CDecimal(100);
        const unsigned long invoice = Store(*header);
        auto receipt = Header("Pc", "RC", Day());
        receipt->dhd_tot = CDecimal(30);
        std::vector<dit_stru> lines{ReferenceLine(invoice, "30", "100")};
        Store(*receipt, lines);
        return invoice;
    }

private:
    bool InTransaction(WorkDoc& doc, const std::function<bool()>& work)
    {
        if (!m_db->BeginWork())
            return false;
        doc.OrdersToCheckReset();
        if (work() && doc.OrdersToCheckUpdate())
            return m_db->CommitWork();
        m_db->RollbackWork();
        return false;
    }

    std::map<std::string, int> m_numbers;   // the last number given in each series
};

}  // namespace engine_test
