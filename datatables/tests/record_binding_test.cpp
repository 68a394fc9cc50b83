// Every table whose rows travel as a record carries each column through its record both ways: a row
// of a distinct value per column, read into the record and saved again from it through the table's
// own road, comes back whole from the real database. A column a record forgot,
// two columns crossed or a date sent back in the wrong form shows as a column that did not come back.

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

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RecordBinding : public pricing_test::PricingTest {
protected:
    // The stamps change on every save; the row id is the row's.
    static bool Compared(CCol& column)
    {
        return !column.IsRowId() && !column.IsTimeStamp() && !column.Lookup();
    }

    // A value for the column at `n`, distinct from the other columns' values. Codes are all
    // digits, as the creation road writes them (stored right-aligned). Texts carry a quote.
    static std::string Value(CCol& column, unsigned n)
    {
        switch (column.GetDataType()) {
        case fdtLong:
        case fdtShort:
            return std::to_string(100 + n);
        case fdtDate:
            return "2024-01-" + std::string(n % 28 + 1 < 10 ? "0" : "") + std::to_string(n % 28 + 1);
        case fdtDateTime:
            return "2024-02-03 04:05:" + std::string(n % 60 < 10 ? "0" : "") + std::to_string(n % 60);
        case fdtMoney:
        case fdtQty:
        case fdtPercent:
        case fdtUnitPrice:
        case fdtXRate:
            return std::to_string(n) + ".25";
        case fdtChar:
        case fdtText: {
            if (column.IsCode())
                return std::to_string(1000 + n);
            const unsigned width = column.GetBufferLength();
            std::string text(1, static_cast<char>('a' + n % 26));
            if (width >= 5)
                text += "'" + std::to_string(n);
            return text.substr(0, width ? width : text.size());
        }
        default:
            ADD_FAILURE() << column.GetName() << ": no test value for its data kind";
            return "";
        }
    }

    // Every compared column but the creation stamp, by Value or by `given` ("name=value ...", for
    // the columns a table gives a meaning the distinct values would not have).
    static void Fill(CKelmTable& table, const std::string& given)
    {
        unsigned position = 0;
        for (CCol& column : table.GetCols()) {
            ++position;
            if (!Compared(column) || column.IsCreationStamp())
                continue;
            std::string value = Value(column, position);
            const std::string key = std::string(column.GetName()) + "=";
            if (const size_t at = (" " + given).find(" " + key); at != std::string::npos)
                value = given.substr(at + key.size(), given.find(' ', at) - at - key.size());
            EXPECT_TRUE(column.Set(value.c_str())) << column.GetName();
        }
    }

    // The names of the stored row's columns that differ from `expected`, "" when none.
    template <typename Table>
    static std::string Differences(Table& table, unsigned long id, const std::vector<std::string>& expected)
    {
        std::string differences;
        EXPECT_TRUE(table.RowLoad(id));
        size_t i = 0;
        for (CCol& column : table.GetCols()) {
            if (Compared(column) && expected[i] != column.GetString())
                differences += std::string(differences.empty() ? "" : " ") + column.GetName();
            ++i;
        }
        return differences;
    }

public:
    // Writes a row of distinct values, reads it into a record, deletes it, adds the record as a new
    // row through the table's own save and answers the columns that did not come back. The delete
    // and add also serve the tables whose rows are never modified.
    template <typename Table, typename Record, typename Make>
    std::string RoundTrip(Make make, const std::string& given = "")
    {
        std::unique_ptr<Table> writer = make();
        EXPECT_TRUE(writer->CheckSQLTable()) << Errors();
        EXPECT_TRUE(writer->RowAdd());
        Fill(*writer, given);
        EXPECT_TRUE(writer->RowSave()) << Errors();
        const unsigned long id = writer->GetCurrentRFI();

        std::unique_ptr<Table> reader = make();
        EXPECT_TRUE(reader->RowLoad(id));
        std::vector<std::string> stored;
        for (CCol& column : reader->GetCols())
            stored.push_back(column.GetString());
        auto record = std::make_unique<Record>();
        reader->GetData(*record);
        Sql(std::string("DELETE FROM ") + reader->TableName() + " WHERE rfi=" + std::to_string(id));

        std::unique_ptr<Table> back = make();
        EXPECT_TRUE(back->RowAdd());
        back->SetData(*record);
        EXPECT_TRUE(back->RowSave()) << Errors();
        EXPECT_EQ(back->GetCurrentRFI(), id);

        std::unique_ptr<Table> check = make();
        return Differences(*check, id, stored);
    }
};

TEST_F(RecordBinding, EveryBoundTableCarriesEachColumnThroughItsRecord)
{
    struct Case {
        const char* table;
        std::string (*run)(RecordBinding&);
        const char* notCarried;   // the columns the record has no member for
    };
    const Case cases[] = {
        {"project_file",
         [](RecordBinding& f) {
             return f.RoundTrip<CProjectFile, prj_stru>([] { return std::make_unique<CProjectFile>(); });
         },
         ""},
        {"dsc_cat",
         [](RecordBinding& f) { return f.RoundTrip<CDscCat, dct_stru>([] { return std::make_unique<CDscCat>(); }); },
         ""},
        {"dsc_c_dgr",
         [](RecordBinding& f) {
             return f.RoundTrip<CDscGrp, dgr_stru>([] { return std::make_unique<CDscGrp>(nullptr, etCustomer); });
         },
         ""},
        {"dsc_s_dsc",
         [](RecordBinding& f) {
             return f.RoundTrip<CDscItem, dsc_stru>([] { return std::make_unique<CDscItem>(nullptr, etSupplier); });
         },
         ""},
        {"stk_warehouse",
         [](RecordBinding& f) {
             return f.RoundTrip<CWarehouseFile, kwh_stru>([] { return std::make_unique<CWarehouseFile>(); });
         },
         ""},
        {"stk_wh_stt",
         [](RecordBinding& f) {
             return f.RoundTrip<CWarehouseItem, kwi_stru>([] { return std::make_unique<CWarehouseItem>(); });
         },
         ""},
        {"stk_prices",
         [](RecordBinding& f) {
             return f.RoundTrip<CItemPrice, kup_stru>([] { return std::make_unique<CItemPrice>(); });
         },
         ""},
        {"service_file",
         [](RecordBinding& f) {
             return f.RoundTrip<CServiceFile, srv_stru>([] { return std::make_unique<CServiceFile>(); });
         },
         ""},
        {"contract_file",
         [](RecordBinding& f) {
             return f.RoundTrip<CContractFile, ctf_stru>([] { return std::make_unique<CContractFile>(); });
         },
         ""},
        {"stk_det",
         [](RecordBinding& f) {
             return f.RoundTrip<CArticleDetails, det_stru>([] { return std::make_unique<CArticleDetails>(); });
         },
         ""},
        {"ent_c_adr",
         [](RecordBinding& f) {
             return f.RoundTrip<CEntityAddr, adr_stru>([] { return std::make_unique<CEntityAddr>(nullptr, etCustomer); });
         },
         ""},
        {"stk_sn",
         [](RecordBinding& f) { return f.RoundTrip<CStockSN, ksn_stru>([] { return std::make_unique<CStockSN>(); }); },
         ""},
        {"stk_sn_mov",
         [](RecordBinding& f) {
             return f.RoundTrip<CStockSNMove, ksm_stru>([] { return std::make_unique<CStockSNMove>(); });
         },
         ""},
        {"stk_mov",
         [](RecordBinding& f) {
             return f.RoundTrip<CStockMove, kmv_stru>([] { return std::make_unique<CStockMove>(); });
         },
         ""},
        {"doc_series",
         [](RecordBinding& f) {
             return f.RoundTrip<CDocumentSeries, ser_stru>([] { return std::make_unique<CDocumentSeries>(); });
         },
         ""},
        // The owners the table writes into each row are those its columns get here (104 and 105).
        {"sys_attrs",
         [](RecordBinding& f) {
             return f.RoundTrip<CRecordAttributes, atr_stru>(
                 [] { return std::make_unique<CRecordAttributes>(etCustomer, 104, 105); });
         },
         ""},
        {"doc_c_dsg",
         [](RecordBinding& f) {
             return f.RoundTrip<CDocSignature, dsg_stru>([] { return std::make_unique<CDocSignature>(nullptr, etCustomer); });
         },
         ""},
        {"ent_s_ent",
         [](RecordBinding& f) {
             Create(CEntityTypes());   // the codes of new entities come from the entity types
             return f.RoundTrip<CEntityFile, ent_stru>([] { return std::make_unique<CEntityFile>(nullptr, etSupplier); });
         },
         ""},
        {"stk_item",
         [](RecordBinding& f) {
             // An article's row (a family's is "F"); its ledger column holds a number.
             return f.RoundTrip<CStockItem, kit_stru>([] { return std::make_unique<CStockItem>(); },
                                                      "kit_type=R kit_ldg=47");
         },
         ""},
        {"doc_c_dit",
         [](RecordBinding& f) {
             return f.RoundTrip<CDocItems, dit_stru>([] { return std::make_unique<CDocItems>(nullptr, etCustomer); });
         },
         ""},
        {"doc_s_dvl",
         [](RecordBinding& f) {
             return f.RoundTrip<CDocValue, dvl_stru>([] { return std::make_unique<CDocValue>(nullptr, etSupplier); });
         },
         ""},
        {"doc_c_dhd",
         [](RecordBinding& f) {
             return f.RoundTrip<CDocHead, dhd_stru>([] { return std::make_unique<CDocHead>(nullptr, etCustomer); },
                                                    "dhd_board_dt=2024-05-06 dhd_unboard_dt=2024-05-07");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.run(*this), c.notCarried);
        ClearErrors();
    }
}

}  // namespace
