// Every table of this library whose rows travel as a record carries each column through its record
// both ways, against the real database (record_roundtrip.h).

#include "addresses.h"
#include "articles.h"
#include "discounts.h"
#include "docsignature.h"
#include "dochead.h"
#include "docitems.h"
#include "doctypes.h"
#include "entities.h"
#include "prices.h"
#include "projects.h"
#include "recattributes.h"
#include "serialnumbers.h"
#include "services.h"
#include "stockmoves.h"

#include "pricing_fixture.h"
#include "record_roundtrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using record_test::RoundTrip;

class RecordBinding : public pricing_test::PricingTest {};

TEST_F(RecordBinding, EveryBoundTableCarriesEachColumnThroughItsRecord)
{
    struct Case {
        const char* table;
        std::string (*run)();
        const char* notCarried;   // the columns the record has no member for
    };
    const Case cases[] = {
        {"project_file",
         [] {
             return RoundTrip<CProjectFile, prj_stru>([] { return std::make_unique<CProjectFile>(); });
         },
         ""},
        {"dsc_cat",
         [] { return RoundTrip<CDscCat, dct_stru>([] { return std::make_unique<CDscCat>(); }); },
         ""},
        {"dsc_c_dgr",
         [] {
             return RoundTrip<CDscGrp, dgr_stru>([] { return std::make_unique<CDscGrp>(nullptr, etCustomer); });
         },
         ""},
        {"dsc_s_dsc",
         [] {
             return RoundTrip<CDscItem, dsc_stru>([] { return std::make_unique<CDscItem>(nullptr, etSupplier); });
         },
         ""},
        {"stk_warehouse",
         [] {
             return RoundTrip<CWarehouseFile, kwh_stru>([] { return std::make_unique<CWarehouseFile>(); });
         },
         ""},
        {"stk_wh_stt",
         [] {
             return RoundTrip<CWarehouseItem, kwi_stru>([] { return std::make_unique<CWarehouseItem>(); });
         },
         ""},
        {"stk_prices",
         [] {
             return RoundTrip<CItemPrice, kup_stru>([] { return std::make_unique<CItemPrice>(); });
         },
         ""},
        {"service_file",
         [] {
             return RoundTrip<CServiceFile, srv_stru>([] { return std::make_unique<CServiceFile>(); });
         },
         ""},
        {"contract_file",
         [] {
             return RoundTrip<CContractFile, ctf_stru>([] { return std::make_unique<CContractFile>(); });
         },
         ""},
        {"stk_det",
         [] {
             return RoundTrip<CArticleDetails, det_stru>([] { return std::make_unique<CArticleDetails>(); });
         },
         ""},
        {"ent_c_adr",
         [] {
             return RoundTrip<CEntityAddr, adr_stru>([] { return std::make_unique<CEntityAddr>(nullptr, etCustomer); });
         },
         ""},
        {"stk_sn",
         [] { return RoundTrip<CStockSN, ksn_stru>([] { return std::make_unique<CStockSN>(); }); },
         ""},
        {"stk_sn_mov",
         [] {
             return RoundTrip<CStockSNMove, ksm_stru>([] { return std::make_unique<CStockSNMove>(); });
         },
         ""},
        {"stk_mov",
         [] {
             return RoundTrip<CStockMove, kmv_stru>([] { return std::make_unique<CStockMove>(); });
         },
         ""},
        {"doc_series",
         [] {
             return RoundTrip<CDocumentSeries, ser_stru>([] { return std::make_unique<CDocumentSeries>(); });
         },
         ""},
        // The owners the table writes into each row are those its columns get here (104 and 105).
        {"sys_attrs",
         [] {
             return RoundTrip<CRecordAttributes, atr_stru>(
                 [] { return std::make_unique<CRecordAttributes>(etCustomer, 104, 105); });
         },
         ""},
        {"doc_c_dsg",
         [] {
             return RoundTrip<CDocSignature, dsg_stru>([] { return std::make_unique<CDocSignature>(nullptr, etCustomer); });
         },
         ""},
        {"ent_s_ent",
         [] {
             Create(CEntityTypes());   // the codes of new entities come from the entity types
             return RoundTrip<CEntityFile, ent_stru>([] { return std::make_unique<CEntityFile>(nullptr, etSupplier); });
         },
         ""},
        {"stk_item",
         [] {
             // An article's row (a family's is "F"); its ledger column holds a number.
             return RoundTrip<CStockItem, kit_stru>([] { return std::make_unique<CStockItem>(); },
                                                      "kit_type=R kit_ldg=47");
         },
         ""},
        {"doc_c_dit",
         [] {
             return RoundTrip<CDocItems, dit_stru>([] { return std::make_unique<CDocItems>(nullptr, etCustomer); });
         },
         ""},
        {"doc_s_dvl",
         [] {
             return RoundTrip<CDocValue, dvl_stru>([] { return std::make_unique<CDocValue>(nullptr, etSupplier); });
         },
         ""},
        {"doc_c_dhd",
         [] {
             return RoundTrip<CDocHead, dhd_stru>([] { return std::make_unique<CDocHead>(nullptr, etCustomer); },
                                                    "dhd_board_dt=2024-05-06 dhd_unboard_dt=2024-05-07");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.run(), c.notCarried);
        ClearErrors();
    }
}

}  // namespace
