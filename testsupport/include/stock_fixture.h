// The fixture of the article, stock-movement and serial-number tests: the document fixture's fresh
// company database, plus the tables every stock test needs and the per-request state of taxes,
// rates and stock switches forgotten before each test.
#pragma once

#include "doc_fixture.h"

#include "articles.h"
#include "entities.h"
#include "params.h"
#include "stockmoves.h"
#include "systables.h"
#include "taxes.h"

#include "mydb.h"

namespace stock_test {

class StockTest : public doc_test::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        CExchangeInfo::Reload();
        ResetTaxState();
        ResetStockSwitches();
        BaseCurrency("EUR");
        CSysParams params;    // the company parameters ("fam_byid")
        CSysLog log;          // saves keep a user log
        CEntityTypes types;   // the counters of new codes
        ASSERT_TRUE(params.CheckSQLTable() && log.CheckSQLTable() && types.CheckSQLTable()) << Errors();
        CStockItem items;
        ASSERT_TRUE(items.CheckSQLTable()) << Errors();
        ClearErrors();
    }

    // A family row stored directly; answers its row id.
    unsigned long Family(const char* code, const char* descr, const char* notes = "", const char* blocked = "0",
                         const char* isDefault = "0")
    {
        CStockItem family;
        family.SetEntity(kFamilyEntity);
        EXPECT_TRUE(family.RowAdd()) << Errors();
        family.Set("kit_id", code);
        family.Set("kit_descr", descr);
        family.Set("kit_obs", notes);
        family.Set("kit_s_blk", blocked);
        family.Set("kit_s_dft", isDefault);
        EXPECT_TRUE(family.RowSave()) << Errors();
        return family.GetCurrentRFI();
    }
    // An article saved through the class; answers its row id.
    unsigned long Article(const char* code, const char* family, const char* familyDescr = "")
    {
        CStockItem article;
        EXPECT_TRUE(article.RowAdd()) << Errors();
        article.Set("kit_id", code);
        article.Set("kit_descr", (std::string("Article ") + code).c_str());
        article.Set("kit_fam", family);
        article.Set("kit_fam_descr", familyDescr);
        EXPECT_TRUE(article.RowSave()) << Errors();
        return article.GetCurrentRFI();
    }
    std::string Count(const std::string& tableAndCondition)
    {
        return One("SELECT COUNT(*) FROM " + tableAndCondition);
    }
};

}  // namespace stock_test
