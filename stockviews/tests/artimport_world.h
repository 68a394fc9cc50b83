// The world of the article import tests: the import world of importviews (the document engine's
// company with articles A1, SN1 and KIT, the import layouts and the temporary directory) with the
// tables an article import writes, a default price list PV1 in euros and the stock series EN ("1a")
// and SA ("2a").
#pragma once

#include "../../importviews/tests/import_world.h"

#include "artimport.h"

#include "discounts.h"
#include "prices.h"
#include "recattributes.h"
#include "systables2.h"

#include <string>

namespace import_test {

class ArticleImportWorld : public ImportWorld {
protected:
    void SetUp() override
    {
        ImportWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Create(CDscCat());
        Create(CRecordAttributes(etArticle, 0, 0));
        Create(CSysLog());
        Sql("INSERT INTO stk_pricelist (kpl_id, kpl_cur, kpl_s_dft, kpl_s_taxinc) VALUES ('PV1', "
            "'EUR', '1', '0')");
        for (const char* series : {"1a", "2a"})
            Sql(std::string("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
                            "ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 'v', 'v', '") +
                series[0] + "', 'a', '" + (series[0] == '1' ? "EN" : "SA") + "', '" + series + "', 'Stock', '1', '1', '1')");
        Frame.SetAreaCode("A");
        Frame.SetEntType(etArticle);
        m_layoutOwner = "a', 'A";
        ClearErrors();
    }

    // One column of an article row.
    std::string Article(const std::string& code, const std::string& column)
    {
        return One("SELECT " + column + " FROM stk_item WHERE kit_type='R' AND TRIM(kit_id)='" + code + "'");
    }
    std::string Count(const std::string& table, const std::string& where = "1")
    {
        return One("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
};

}  // namespace import_test
