// The one final save by each of its roads, the contract invoice of this library's contracts among them,
// against MariaDB and the real document engine.
#include "quorindoc.h"

#include "../../appshell/tests/quorindoc_fixture.h"
#include "contracts_shared.h"
#include "signed_with.h"

#include "dochead.h"
#include "docsignature.h"

#include "errors.h"
#include "mydb.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Inside the fixture's namespace: its names reach no other test of the batch this file is compiled in.
namespace quorindoc_test {

// The one final save by its four roads, each storing the signed invoice of C1 for two A1 at 10 in FT:
// a screen's working copy, the import, a document built in code (committed in the caller's
// transaction) and a contract invoice. Each takes one number, sells the two A1, and adds one signature
// row chained to the series' last document, which verifies from the stored header with the signing
// key and whose fingerprint the header stores.
TEST_F(QuorinDoc, ASignedInvoiceIsNumberedStoredSignedAndCommittedInOneTransaction)
{
    using Doc = Exposed<CKelmDoc>;
    // The header, party and line the roads that build a document themselves give it.
    const auto fill = [&](CKelmDoc& doc) {
        return doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr) && doc.SetDocEntity(m_world.customer) &&
               doc.AddLine('P', m_world.article, nullptr, "", CDecimal(2), CDecimal(10), CDecimal(), CDecimal(),
                           false) &&
               doc.Totalize();
    };
    const struct {
        const char* name;
        std::function<unsigned long()> save;   // the invoice's record number, 0 when the save failed
    } roads[] = {
        {"a document built in code",
         [&]() -> unsigned long {
             TestDoc doc(dmInvoicing, etCustomer);
             if (!SignedInvoice(doc))
                 return 0;
             EXPECT_TRUE(doc.m_bReady);
             const unsigned long id = doc.GetRFI();
             EXPECT_EQ(Header("dhd_s_tmp, dhd_ser, dhd_ref, dhd_yref, dhd_ent", id),
                       "0|FT|REF-1|SUA-1|" + Id(m_world.customer));
             EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + Id(id)), "2");
             // Processed: the line of SN1 has all its numbers.
             EXPECT_EQ(One("SELECT SUBSTRING(dit_s_stt, 5, 1) FROM doc_c_dit WHERE dit_kit_id='SN1' AND dit_dhd=" +
                           Id(id)),
                       "1");
             EXPECT_EQ(One("SELECT COUNT(*) FROM sys_rels"), "1");
             return id;
         }},
        {"a screen's working copy",
         [&]() -> unsigned long {
             Doc copy(etCustomer);
             copy.NewDoc();
             if (!fill(copy) || !copy.StoreDoc(CKelmDoc::editTemporary, false))
                 return 0;
             Doc doc(etCustomer);
             doc.SetModifying(true);
             const bool saved = doc.LoadTemporary(copy.GetRFI()) && doc.Totalize() && doc.SaveDocumentFinal();
             return saved ? doc.GetRFI() : 0;
         }},
        {"the import",
         [&]() -> unsigned long {
             Doc doc(etCustomer);
             CEntityFile party(nullptr, etCustomer);
             CDocItems line(nullptr, etCustomer);
             CStockItem article;
             line.RowReset();
             line.Set("dit_kit_id", "A1");
             line.Set("dit_qty", CDecimal(2));
             line.Set("dit_up", CDecimal(10));
             article.RowReset();
             std::string message;
             const bool saved = doc.ImportBegin("FT", 0) && doc.Head().Set("dhd_cur", "EUR") &&
                                doc.Head().Set("dhd_loc", m_world.warehouse1) &&
                                party.RowLoad(m_world.customer) && doc.ImportAddEntity(true, party, message) &&
                                doc.ImportAddRow(false, true, line, article, message) &&
                                doc.ImportFinish(true, true, message);
             EXPECT_TRUE(saved) << message;
             return saved ? doc.GetRFI() : 0;
         }},
        {"a contract invoice",
         [&]() -> unsigned long {
             contracts::CContractDoc doc;
             doc.NewDoc();
             std::string message;
             const bool saved = fill(doc) && doc.StoreFinal(message);
             EXPECT_TRUE(saved) << message;
             return saved ? doc.GetRFI() : 0;
         }},
    };
    int number = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        ClearErrors();
        const std::string last = One("SELECT IFNULL(ser_last_dhd, 0) FROM doc_series WHERE ser_id='FT'");
        const std::string stock = One("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article));
        const unsigned long id = road.save();
        ASSERT_NE(id, 0u) << Errors();
        EXPECT_FALSE(CQuorinDB::UnderTransaction());
        ++number;
        EXPECT_EQ(Header("dhd_s_tmp, TRIM(dhd_sqno)", id), "0|" + std::to_string(number));
        EXPECT_EQ(One("SELECT CONCAT(TRIM(ser_sqno), '|', ser_last_dhd) FROM doc_series WHERE ser_id='FT'"),
                  std::to_string(number + 1) + "|" + Id(id));
        EXPECT_EQ(One("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article)),
                  std::to_string(std::stoi(stock) - 2));

        EXPECT_EQ(Rows("SELECT dsg_prev_dhd FROM doc_c_dsg WHERE dsg_dhd=" + Id(id)), last);
        auto header = std::make_unique<dhd_stru>();
        CDocHead head(nullptr, etCustomer);
        ASSERT_TRUE(head.RowLoad(id));
        head.GetData(*header);
        CDecimal total;
        ASSERT_TRUE(CDocSignature::SignedTotal(*header, total));
        const std::string previous = One("SELECT IFNULL(MAX(dsg_sign), '') FROM doc_c_dsg WHERE dsg_dhd=" + last);
        const std::string signature = One("SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=" + Id(id));
        EXPECT_TRUE(engine_test::SignedWith(m_world.signingKey,
                                            CDocSignature::SignedMessage(*header, total, previous.c_str()), signature));
        EXPECT_EQ(std::string(header->dhd_fprint), CDocSignature::Fingerprint(signature));
        EXPECT_EQ(CDocSignature::Fingerprint(signature).size(), 4u);
    }
}

}  // namespace quorindoc_test
