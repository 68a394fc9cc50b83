// The document tables are created with every column and index of their declarations.

#include "doc_fixture.h"

#include "dochead.h"
#include "docsignature.h"
#include "doctypes.h"

#include <sstream>

namespace doc_test {
namespace {

std::string Words(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += (text.empty() ? "" : " ") + row;
    return text;
}

const char* kTypesColumns =
    "rfi dty_id dty_lang dty_docfam dty_mod dty_doc dty_ent dty_typcod dty_title dty_descr dty_numd dty_c_mov "
    "dty_c_mnu_u dty_c_mnu_e dty_o_sel dty_o_lst dt_created dt_modified";

const char* kSeriesColumns =
    "rfi ser_lang ser_docfam ser_mod ser_doc ser_ent ser_id ser_typcod ser_title ser_dty ser_c_mnu_u ser_descr "
    "ser_numd ser_sqno ser_last_dhd ser_dft ser_o_sel ser_form ser_o_lst ser_p_model ser_copies ser_p_logo "
    "ser_p_lang ser_p_lines ser_p_copies ser_p_loading ser_prtnow ser_print ser_f_noship ser_loc ser_loc2 "
    "ser_pos ser_user ser_c_mnu_e dt_created dt_modified";

const char* kHeadColumns =
    "rfi dhd_ser dhd_sqno dhd_descr dhd_dty dhd_typcod dhd_mod dhd_pri dhd_dt dhd_dt_ef dhd_ref dhd_yref "
    "dhd_pro dhd_org dhd_orgdty dhd_orgref dhd_ety dhd_ent dhd_ent_id dhd_ent_data dhd_cnt dhd_prj dhd_wrk "
    "dhd_srep dhd_srep_id dhd_pos dhd_col dhd_col_id dhd_terms dhd_bil_a dhd_shp_a dhd_shp_dt dhd_courier "
    "dhd_loc dhd_loc2 dhd_qty dhd_s_qty dhd_board_dt dhd_board dhd_unboard_dt dhd_unboard dhd_cur dhd_exg "
    "dhd_exdt dhd_dsc dhd_gross dhd_liq dhd_sh dhd_sh_tax dhd_sh_inc dhd_dsc_f dhd_dsc_i dhd_tax dhd_taxes "
    "dhd_tax2 dhd_taxes2 dhd_tax3 dhd_taxes3 dhd_irstax dhd_irsnet dhd_round dhd_tot dhd_ok dhd_pay_type "
    "dhd_pay_ref dhd_tendered dhd_change dhd_cred_amt dhd_cred_ref dhd_freq dhd_f_go dhd_f_0 dhd_f_1 dhd_f_2 "
    "dhd_r_1 dhd_r_2 dhd_r_3 dhd_r_4 dhd_r_5 dhd_r_6 dhd_ldg_rec dhd_ldg_doc dhd_ldg_itm dhd_ldg_dt "
    "dhd_ldg_stt dhd_s_tmp dhd_s_stt dhd_n_print dhd_s_ood dhd_s_custom dhd_tot_prov dhd_ver dhd_fprint "
    "dt_created dt_modified";

const char* kSignatureColumns =
    "rfi dsg_dhd dsg_dt dsg_year dsg_dtc dsg_typcod dsg_ser dsg_sqno dsg_tot dsg_sign dsg_kver dsg_prev_dhd "
    "dsg_idbatch dsg_dtbatch dsg_idcode dt_created dt_modified";

}  // namespace

class DocSchema : public DocTest {
protected:
    std::string Columns(const std::string& table)
    {
        return Words(RowList("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                          "TABLE_NAME='" + table + "' ORDER BY ORDINAL_POSITION"));
    }
    std::string ColumnType(const std::string& table, const std::string& column)
    {
        return One("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                   "TABLE_NAME='" + table + "' AND COLUMN_NAME='" + column + "'");
    }
    // The secondary indexes, sorted: "u:" (unique) or "n:" and the columns in index order.
    std::string Indexes(const std::string& table)
    {
        return Words(RowList("SELECT CONCAT(IF(MIN(NON_UNIQUE)=0,'u:','n:'), GROUP_CONCAT(COLUMN_NAME ORDER BY "
                          "SEQ_IN_INDEX SEPARATOR ',')) FROM information_schema.STATISTICS WHERE "
                          "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='" + table + "' AND INDEX_NAME<>'PRIMARY' "
                          "GROUP BY INDEX_NAME ORDER BY 1"));
    }
    bool HasPrimaryRfi(const std::string& table)
    {
        return One("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                   "TABLE_NAME='" + table + "' AND INDEX_NAME='PRIMARY'") == "rfi";
    }
};

TEST_F(DocSchema, TypesAndSeries)
{
    CDocumentTypes types;
    CDocumentSeries series;
    ASSERT_TRUE(types.CheckSQLTable()) << Errors();
    ASSERT_TRUE(series.CheckSQLTable()) << Errors();
    EXPECT_EQ(Columns("doc_types"), kTypesColumns);
    EXPECT_EQ(Indexes("doc_types"), "u:dty_id,dty_lang,dty_ent");
    EXPECT_EQ(Columns("doc_series"), kSeriesColumns);
    EXPECT_EQ(Indexes("doc_series"), "u:ser_ent,ser_id");
    EXPECT_TRUE(HasPrimaryRfi("doc_types"));
    EXPECT_TRUE(HasPrimaryRfi("doc_series"));
    EXPECT_EQ(ColumnType("doc_series", "ser_sqno"), "char(15)");
    EXPECT_EQ(ColumnType("doc_types", "dty_title"), "char(30)");
}

TEST_F(DocSchema, HeadersAndSignaturesOfEveryEntitySide)
{
    for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle}) {
        CDocHead head(nullptr, letter);
        CDocSignature signature(nullptr, letter);
        const std::string l(1, static_cast<char>(letter));
        ASSERT_EQ(head.TableName(), "doc_" + l + "_dhd");
        ASSERT_EQ(signature.TableName(), "doc_" + l + "_dsg");
        ASSERT_TRUE(head.CheckSQLTable()) << Errors();
        ASSERT_TRUE(signature.CheckSQLTable()) << Errors();

        EXPECT_EQ(Columns(head.TableName()), kHeadColumns) << l;   // dhd_obs is never stored
        EXPECT_EQ(Indexes(head.TableName()),
                  "n:dhd_col n:dhd_dt n:dhd_dty,dhd_dt n:dhd_dt_ef n:dhd_ent n:dhd_ent,dhd_dty n:dhd_freq n:dhd_org "
                  "n:dhd_pos n:dhd_ref n:dhd_ser,dhd_sqno n:dhd_srep n:dhd_s_tmp,dt_created n:dhd_typcod,dhd_s_stt n:dhd_yref")
            << l;
        EXPECT_EQ(Columns(signature.TableName()), kSignatureColumns) << l;
        EXPECT_EQ(Indexes(signature.TableName()), "n:dsg_ser u:dsg_dhd") << l;
        EXPECT_TRUE(HasPrimaryRfi(head.TableName()));
        EXPECT_TRUE(HasPrimaryRfi(signature.TableName()));
        EXPECT_EQ(ColumnType(signature.TableName(), "dsg_sign"), "char(200)");
        EXPECT_EQ(ColumnType(signature.TableName(), "dsg_idcode"), "char(200)");
        EXPECT_EQ(ColumnType(head.TableName(), "dhd_descr"), "char(160)");
        EXPECT_EQ(ColumnType(head.TableName(), "dhd_fprint"), "char(7)");
    }
}

}  // namespace doc_test
