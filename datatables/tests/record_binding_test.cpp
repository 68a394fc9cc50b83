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

#include <cstdio>
#include <memory>
#include <string>

namespace {

using record_test::RoundTrip;

class RecordBinding : public pricing_test::PricingTest {};

TEST_F(RecordBinding, EveryBoundTableCarriesEachColumnThroughItsRecord)
{
    // One entry per table. Each RoundTrip call is a different template instance, so a plain
    // function pointer gives them a common type. This works because the lambdas capture nothing.
    struct Case {
        const char* table;
        std::string (*run)();
        const char* notCarried;   // the columns the record has no member for
    };
    // The table name only labels a failure. The table really tested is the one the factory's
    // object stands for, so name and factory must be kept in step by hand.
    const Case cases[] = {
        {"project_file",
         [] {
             // RoundTrip takes the table class and its record type, plus a factory instead of an
             // object, so it can construct the table itself. It answers the columns that did not
             // survive, and an empty text means all of them did.
             return RoundTrip<CProjectFile, prj_stru>([] { return std::make_unique<CProjectFile>(); });
         },
         ""},
        {"dsc_cat",
         [] { return RoundTrip<CDscCat, dct_stru>([] { return std::make_unique<CDscCat>(); }); },
         ""},
        {"dsc_c_dgr",
         [] {
             // Classes that serve both customers and suppliers are told which one on construction.
             // Here etCustomer goes with the c in dsc_c_dgr, and in the next entry etSupplier goes
             // with the s in dsc_s_dsc.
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
             // A save overwrites the owner columns with the constructor's values. With numbers
             // other than 104 and 105 the row would come back different from what was put in, and
             // the two columns would be reported as not carried.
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
             // Has to come before the round trip, which adds an entity and so needs the entity
             // types to be there.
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
             // The second argument fixes the values of named columns, written as column=value and
             // separated by blanks. The two date columns get real dates this way.
             return RoundTrip<CDocHead, dhd_stru>([] { return std::make_unique<CDocHead>(nullptr, etCustomer); },
                                                    "dhd_board_dt=2024-05-06 dhd_unboard_dt=2024-05-07");
         },
         ""},
    };
    // EXPECT rather than ASSERT keeps the loop going, so a single run reports every table that
    // fails, each under its own name from SCOPED_TRACE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.run(), c.notCarried);
        // Error texts pile up in a shared list. Emptying it after each table keeps one table's
        // messages away from the next.
        ClearErrors();
    }
}

// Two objects of one table: the second declares the same columns as the first (names, kinds,
// widths, flags, titles), a few of them as their declarations give them, and each object reads and
// writes its own row through the record, also after the other read its own.
TEST_F(RecordBinding, TwoObjectsOfATableKeepTheirOwnRowsOverTheSameColumns)
{
    // The declared properties of one column, written out by hand. Comparing two objects only shows
    // that they agree, and they could agree on something wrong, so a few columns are held against
    // fixed values as well.
    struct Spot {
        const char* name;
        ftType input;
        fdtType data;
        unsigned display, buffer;
        const char* titles[4];
    };
    struct Case {
        const char* table;
        // The lambdas must return exactly this type to convert to the pointer, which is why each
        // wraps its make_unique of a derived table in a unique_ptr to CKelmTable.
        std::unique_ptr<CKelmTable> (*make)();
        Spot spots[2];
    };
    // The chosen columns cover different kinds: text, quantity, drop-down and hidden. Some have a
    // second title unlike the others, such as dhd_pay_type with _sPayment_Type between _sPayment
    // and _sPayment, so titles returned from the wrong place would be noticed.
    const Case cases[] = {
        {"doc_c_dit",
         [] { return std::unique_ptr<CKelmTable>(std::make_unique<CDocItems>(nullptr, etCustomer)); },
         {{"dit_kit_id", ftText, fdtChar, 15, 15, {"_sItem_Code", "_sItem_Code", "_sItem_Code", "_sItem_Code"}},
          {"dit_qty", ftQty, fdtQty, 0, 0, {"_sQty", "_sQty", "_sQty", "_sQty"}}}},
        {"doc_c_dhd",
         [] { return std::unique_ptr<CKelmTable>(std::make_unique<CDocHead>(nullptr, etCustomer)); },
         {{"dhd_pay_type", ftDropDown, fdtChar, 8, 8, {"_sPayment", "_sPayment_Type", "_sPayment", "_sPayment"}},
          {"dhd_pay_ref", ftText, fdtChar, 24, 24, {"_sRef", "_sPayment_Ref", "_sRef", "_sRef"}}}},
        {"stk_item",
         [] { return std::unique_ptr<CKelmTable>(std::make_unique<CStockItem>()); },
         {{"kit_grossw", ftText, fdtChar, 15, 15, {"_sGross_Weight", "_sG.W.", "_sGross_Weight", "_sGross_Weight"}},
          {"rfi", ftHidden, fdtRfi, 0, 0, {"rfi", "rfi", "rfi", "rfi"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Both objects stay alive together, so the second is built while the first one's columns
        // are in use.
        std::unique_ptr<CKelmTable> first = c.make();
        std::unique_ptr<CKelmTable> second = c.make();
        // A hard stop, because the loop below uses one index for both lists.
        ASSERT_EQ(first->GetCols().size(), second->GetCols().size());
        // Guards against a hollow pass: two empty lists would be equal too, and the loop would
        // check nothing.
        ASSERT_GT(first->GetCols().size(), 20u);
        for (size_t i = 0; i < first->GetCols().size(); ++i) {
            const CCol& a = first->GetCols()[i];
            const CCol& b = second->GetCols()[i];
            SCOPED_TRACE(a.GetName());
            EXPECT_STREQ(a.GetName(), b.GetName());
            EXPECT_EQ(a.GetInputType(), b.GetInputType());
            EXPECT_EQ(a.GetDataType(), b.GetDataType());
            EXPECT_EQ(a.GetDisplayLength(), b.GetDisplayLength());
            EXPECT_EQ(a.GetBufferLength(), b.GetBufferLength());
            EXPECT_EQ(a.GetDispFlags(), b.GetDispFlags());
            EXPECT_EQ(a.Required(), b.Required());
            EXPECT_EQ(a.GetIndexGroup(), b.GetIndexGroup());
            EXPECT_EQ(a.IsCode(), b.IsCode());
            // Titles are numbered from 1 to 4, while the array in Spot starts at 0, hence the n -
            // 1 further down.
            for (int n = 1; n <= 4; ++n)
                EXPECT_STREQ(a.GetTitle(n), b.GetTitle(n));
            // The descriptions are equal but the owner is not. A column of the second object must
            // lead back to the second object, or it would act on the first one's row.
            EXPECT_EQ(b.GetForm(), second.get());
        }
        // Checking the second object is enough, since the loop above has already compared it with
        // the first column by column.
        for (const Spot& spot : c.spots) {
            SCOPED_TRACE(spot.name);
            const CCol* col = second->GetCol(spot.name);
            // Stops here if the column is unknown, as the next lines use the pointer.
            ASSERT_NE(col, nullptr);
            EXPECT_EQ(col->GetInputType(), spot.input);
            EXPECT_EQ(col->GetDataType(), spot.data);
            EXPECT_EQ(col->GetDisplayLength(), spot.display);
            EXPECT_EQ(col->GetBufferLength(), spot.buffer);
            for (int n = 1; n <= 4; ++n)
                EXPECT_STREQ(col->GetTitle(n), spot.titles[n - 1]);
        }
    }

    // The rows: an all-digit code as the creation road stores it, right-aligned, in one object.
    CDocItems first(nullptr, etCustomer);
    CDocItems second(nullptr, etCustomer);
    // The code is one digit in a field of 15, so the record must show 14 blanks and then the 2. B7
    // below contains a letter and is stored as given.
    first.Set("dit_kit_id", "2");
    first.Set("dit_descr", "first");
    // One record serves both objects in turn, so each GetData must replace everything the previous
    // one left. After the padded 15-character code, B7 has to be properly terminated to compare
    // equal.
    auto record = std::make_unique<dit_stru>();
    first.GetData(*record);
    EXPECT_STREQ(record->dit_kit_id, "              2");
    second.Set("dit_kit_id", "B7");
    second.Set("dit_descr", "second");
    second.GetData(*record);
    EXPECT_STREQ(record->dit_kit_id, "B7");
    EXPECT_STREQ(record->dit_descr, "second");
    std::snprintf(record->dit_descr, sizeof record->dit_descr, "%s", "written");
    // The first object takes over a record that was filled by the second. Its description becomes
    // 'written', while the second must still say 'second': the record is the only thing that
    // passed between them.
    EXPECT_TRUE(first.SetData(*record));
    EXPECT_STREQ(first.GetStr("dit_descr"), "written");
    EXPECT_STREQ(second.GetStr("dit_descr"), "second");
    first.GetData(*record);
    EXPECT_STREQ(record->dit_kit_id, "B7");
    EXPECT_STREQ(record->dit_descr, "written");
}

}  // namespace
