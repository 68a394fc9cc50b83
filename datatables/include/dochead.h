#pragma once
// The document header table.
//
// One row per document (final, temporary or draft) of one entity side: doc_c_dhd (customer
// documents), doc_s_dhd (supplier documents), doc_a_dhd (stock documents) and, where used, other
// entity letters. The row carries the document's identity (series, number, type code), its parties,
// dates, totals, tax sums, payment data, status texts and the printed fingerprint of its signature.
// The document engine moves whole rows between the table and a dhd_stru record with GetData /
// SetData; screens use the table's hooks directly.
//
// dhd_s_tmp: "0" final, "1" temporary (dhd_r_3 holds the owner's session), "2" draft.
// dhd_s_stt: six characters, "000000" for a new document; the first is the status letter
// (GetDocStatus); a "9" in the sixth lets a document be stored without a series.

#include "datetime.h"
#include "decimal.h"
#include "dockinds.h"
#include "kelmform.h"
#include "kstring.h"
#include "paytypechoices.h"

#include <string>

class CKelmModule;

// One header row. Texts hold at most the column width and a terminating NUL; row ids are long,
// amounts CDecimal, dates CMyDateTime. GetData zeroes the record before filling it, but for
// dhd_obs (32 KB), which holds its text and a NUL and its last byte zero, and nothing said of
// the bytes between.
struct dhd_stru {
    unsigned long rfi;
    char dhd_ser[TextBytes(4)];
    char dhd_sqno[TextBytes(15)];
    char dhd_descr[TextBytes(160)];
    char dhd_dty[1 + 1];
    char dhd_typcod[TextBytes(2)];
    char dhd_mod[1 + 1];
    short dhd_pri;
    CMyDateTime dhd_dt;
    CMyDateTime dhd_dt_ef;
    char dhd_ref[TextBytes(40)];
    char dhd_yref[TextBytes(40)];
    long dhd_pro;
    long dhd_org;
    char dhd_orgdty[TextBytes(2)];
    char dhd_orgref[TextBytes(20)];
    char dhd_ety[1 + 1];
    long dhd_ent;
    char dhd_ent_id[TextBytes(15)];
    char dhd_ent_data[TextBytes(255)];
    long dhd_cnt;
    long dhd_prj;
    long dhd_wrk;
    long dhd_srep;
    char dhd_srep_id[TextBytes(15)];
    long dhd_pos;
    long dhd_col;
    char dhd_col_id[TextBytes(15)];
    char dhd_terms[TextBytes(20)];
    long dhd_bil_a;
    long dhd_shp_a;
    CMyDateTime dhd_shp_dt;
    long dhd_courier;
    long dhd_loc;
    long dhd_loc2;
    CDecimal dhd_qty;
    CDecimal dhd_s_qty;
    char dhd_board[TextBytes(20)];
    char dhd_unboard[TextBytes(20)];
    char dhd_board_dt[TextBytes(20)];
    char dhd_unboard_dt[TextBytes(20)];
    char dhd_cur[TextBytes(5)];
    CDecimal dhd_exg;
    CMyDateTime dhd_exdt;
    CDecimal dhd_dsc;
    CDecimal dhd_gross;
    CDecimal dhd_liq;
    CDecimal dhd_sh;
    CDecimal dhd_sh_tax;
    char dhd_sh_inc[1 + 1];
    CDecimal dhd_dsc_f;
    CDecimal dhd_dsc_i;
    CDecimal dhd_tax;
    CDecimal dhd_taxes;
    CDecimal dhd_tax2;
    CDecimal dhd_taxes2;
    CDecimal dhd_tax3;
    CDecimal dhd_taxes3;
    CDecimal dhd_irstax;
    CDecimal dhd_irsnet;
    CDecimal dhd_round;
    CDecimal dhd_tot;
    CDecimal dhd_ok;
    char dhd_pay_type[TextBytes(8)];
    char dhd_pay_ref[TextBytes(24)];
    CDecimal dhd_tendered;
    CDecimal dhd_change;
    CDecimal dhd_cred_amt;
    char dhd_cred_ref[TextBytes(20)];
    char dhd_freq[TextBytes(20)];
    char dhd_f_go[1 + 1];
    char dhd_f_0[1 + 1];
    char dhd_f_1[1 + 1];
    char dhd_f_2[1 + 1];
    long dhd_r_1;
    long dhd_r_2;
    long dhd_r_3;
    long dhd_r_4;
    long dhd_r_5;
    long dhd_r_6;
    long dhd_ldg_rec;
    long dhd_ldg_doc;
    long dhd_ldg_itm;
    CMyDateTime dhd_ldg_dt;
    char dhd_ldg_stt[1 + 1];
    char dhd_s_tmp[1 + 1];
    char dhd_s_stt[6 + 1];
    short dhd_n_print;
    char dhd_s_ood[1 + 1];
    char dhd_s_custom[1 + 1];
    CDecimal dhd_tot_prov;
    char dhd_ver[TextBytes(15)];
    char dhd_fprint[TextBytes(7)];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
    char dhd_obs[32768 + 1];
};

class CDocHead : public CEntForm {
public:
    // letter etNone: the letter of the module the table is registered in.
    CDocHead(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dhd"; }
    const char* ClassName() override { return "CDocHead"; }
    const char* Title() override;                     // by the entity letter
    const char* TitleSingular() override;             // the series title when dhd_ser is set

    // ---- Hooks -------------------------------------------------------------------------------------
    // The indexes beside the declared ones, named by their first column (and the second where the
    // first names a declared one): ix_<table>_dhd_typcod (dhd_typcod, dhd_s_stt), ix_<table>_dhd_dty
    // (dhd_dty, dhd_dt), ix_<table>_dhd_ent_dty (dhd_ent, dhd_dty), ix_<table>_dhd_s_tmp (dhd_s_tmp,
    // dt_created), ix_<table>_dhd_yref (dhd_yref).
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;
    // With a document letter set: dhd_dty and dhd_typcod; then today, the area code, the entity
    // letter and the base currency.
    bool OnRowAdd() override;
    // Refuses an invalid dhd_board_dt / dhd_unboard_dt (an empty one is no date and valid), then
    // confirms a pending new record code.
    bool OnRowSave() override;
    bool OnAddOptions(const char* name, COptions& options) override;
    // Keeps dhd_ent_id / dhd_ent and dhd_srep_id / dhd_srep in step; dhd_obs stays empty.
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override;
    bool OnDefaults(CCol* column) override;
    // Logs final documents only (not temporary, not drafts).
    void AutoLogAction(modeType mode) override;
    void DrawID() override;                           // writes GetDocID

    // ---- Rows ----------------------------------------------------------------------------------------
    void GetData(dhd_stru& record);                   // zeroes the record (but dhd_obs), copies the row
    bool SetData(const dhd_stru& record);             // every member back into its column

    // The series and number of the loaded document: "FT 12", or "FT(Draft)" for a draft. Owned by
    // the object until the next call.
    const char* GetDocID();
    bool IsTemporary();                               // dhd_s_tmp "1"
    bool IsDraft();                                   // status "D..." or dhd_s_tmp "2"

    char GetDocType() const { return m_cDocType; }    // the document letter of new rows (0 = none)
    void SetDocType(char letter) { m_cDocType = letter; }

    // One direct update of another row of this table, stamping dt_modified. With a status text:
    // dhd_s_stt and, when an amount is given, dhd_ok. With a null status the third argument is the
    // shipping date (dhd_shp_dt; an empty date clears it). False when the statement fails.
    bool UpdateDocStatus(unsigned long id, const char* status, const CDecimal* amount = nullptr);
    bool UpdateDocStatus(unsigned long id, const char* status, const CMyDateTime& shippingDate);

    // The footer text of the printed document (signature fingerprint, certificate number, program
    // identification, document id). One process-wide text, overwritten by the next call.
    const char* GetSignature();

private:
    bool CheckDateTimeText(const char* column);
    bool LookupEntityKey(CCol* lookup, CCol* key, bool fetching, char entity);

    std::string m_sDocID;                             // result of GetDocID
    char m_cDocType = 0;
    COptions m_salesReps;                             // the dhd_srep choices, read at their first use
    bool m_bSalesRepsRead = false;
    CPaymentTypeChoices m_payTypes;                   // the dhd_pay_type choices, read at their first use
};
