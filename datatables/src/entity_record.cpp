// ent_<t>_ent: the row record ent_stru to and from the columns.

#include "entities.h"

#include "doc_fields.h"

using namespace docfields;

// Copies one entity between the form's named columns and the flat record ent_stru: GetData fills
// the record, SetData the columns. Neither loads or saves a row, so the columns must hold the
// wanted row before GetData, and what SetData puts in them waits for a save, where OnRowSave still
// changes some values. The two lists mirror each other: a column added to one belongs in the other
// too, with the getter that fits its type. Columns are named by strings, which the compiler cannot
// check against the member beside them.
void CEntityFile::GetData(ent_stru& r)
{
    // Has to stay ahead of the copies: it clears what the caller left in the record, and further
    // down it would wipe members already filled.
    Zero(r);
    r.rfi = static_cast<uint32_t>(GetInt("rfi"));
    CopyText(*this, "ent_id", r.ent_id);
    CopyText(*this, "ent_name", r.ent_name);
    CopyText(*this, "ent_name2", r.ent_name2);
    CopyText(*this, "ent_taxid", r.ent_taxid);
    CopyText(*this, "ent_clss", r.ent_clss);
    CopyText(*this, "ent_kword", r.ent_kword);
    CopyText(*this, "ent_geo", r.ent_geo);
    CopyText(*this, "ent_phone", r.ent_phone);
    CopyText(*this, "ent_ext", r.ent_ext);
    CopyText(*this, "ent_phone2", r.ent_phone2);
    CopyText(*this, "ent_mobile", r.ent_mobile);
    CopyText(*this, "ent_fax", r.ent_fax);
    CopyText(*this, "ent_email", r.ent_email);
    r.ent_email_dt = GetDate(*this, "ent_email_dt");
    CopyText(*this, "ent_www", r.ent_www);
    CopyText(*this, "ent_cur", r.ent_cur);
    CopyText(*this, "ent_kup", r.ent_kup);
    CopyText(*this, "ent_s_crdlim", r.ent_s_crdlim);
    // The member keeps 16 bits, like the fdtShort column, so the days must lie between -32768 and
    // 32767; 40000 would arrive as -25536.
    r.ent_crddays = static_cast<int16_t>(GetInt("ent_crddays"));
    r.ent_crdlim = GetMoney("ent_crdlim");
    r.ent_crd_dt = GetDate(*this, "ent_crd_dt");
    r.ent_dsc = GetPercent("ent_dsc");
    r.ent_dsc_dt = GetDate(*this, "ent_dsc_dt");
    CopyText(*this, "ent_cond", r.ent_cond);
    CopyText(*this, "ent_payday", r.ent_payday);
    // The row number of a discount group, not its code; 0 is the blank entry of the drop-down,
    // meaning no group.
    r.ent_dsctab = static_cast<int32_t>(GetInt("ent_dsctab"));
    CopyText(*this, "ent_ser_ord", r.ent_ser_ord);
    r.ent_ord_min = GetMoney("ent_ord_min");
    r.ent_shp_chg = GetMoney("ent_shp_chg");
    // UpdateBalance changes this column by an UPDATE straight on the table, so a record filled
    // earlier does not follow and still carries the older balance.
    r.ent_bal = GetMoney("ent_bal");
    r.ent_bal_ini = GetMoney("ent_bal_ini");
    r.ent_bal_dt = GetDate(*this, "ent_bal_dt");
    CopyText(*this, "ent_f_go", r.ent_f_go);
    CopyText(*this, "ent_f_adv", r.ent_f_adv);
    CopyText(*this, "ent_f_dchq", r.ent_f_dchq);
    CopyText(*this, "ent_f_tt", r.ent_f_tt);
    CopyText(*this, "ent_f_ele", r.ent_f_ele);
    CopyText(*this, "ent_f_cc", r.ent_f_cc);
    // OnRowSave masks the number before it is stored, all but the last four digits: "4111 1111
    // 1111 1234" becomes "**** **** **** 1234".
    CopyText(*this, "ent_f_ccno", r.ent_f_ccno);
    // Typed in a text field but declared fdtDate, hence the date getter here and not CopyText.
    r.ent_f_ccexp = GetDate(*this, "ent_f_ccexp");
    CopyText(*this, "ent_f_ccchk", r.ent_f_ccchk);
    r.ent_rep = static_cast<int32_t>(GetInt("ent_rep"));
    CopyText(*this, "ent_s_srep", r.ent_s_srep);
    r.ent_col = static_cast<int32_t>(GetInt("ent_col"));
    r.ent_bil_a = static_cast<int32_t>(GetInt("ent_bil_a"));
    r.ent_shp_a = static_cast<int32_t>(GetInt("ent_shp_a"));
    CopyText(*this, "ent_s_irs", r.ent_s_irs);
    r.ent_irstax = GetPercent("ent_irstax");
    r.ent_co_tax = GetXRate("ent_co_tax");
    CopyText(*this, "ent_co_ref", r.ent_co_ref);
    CopyText(*this, "ent_bnk_iban", r.ent_bnk_iban);
    CopyText(*this, "ent_bnk_auth", r.ent_bnk_auth);
    r.ent_bnk_dt = GetDate(*this, "ent_bnk_dt");
    CopyText(*this, "ent_edi_id", r.ent_edi_id);
    CopyText(*this, "ent_s_blk", r.ent_s_blk);
    CopyText(*this, "ent_s_nrpt", r.ent_s_nrpt);
    CopyText(*this, "ent_s_lck", r.ent_s_lck);
    r.ent_imp = static_cast<int32_t>(GetInt("ent_imp"));
    CopyText(*this, "ent_obs", r.ent_obs);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

// Dates go back as "yyyy-mm-dd", the two stamps as date and time.
void CEntityFile::SetData(const ent_stru& r)
{
    // Fills the column only; this function does not assign m_nCurrentRFI, which
    // ModifyInsteadOfAdding sets in a statement of its own.
    Set("rfi", static_cast<unsigned long>(r.rfi));
    Set("ent_id", r.ent_id);
    Set("ent_name", r.ent_name);
    Set("ent_name2", r.ent_name2);
    Set("ent_taxid", r.ent_taxid);
    Set("ent_clss", r.ent_clss);
    Set("ent_kword", r.ent_kword);
    Set("ent_geo", r.ent_geo);
    Set("ent_phone", r.ent_phone);
    Set("ent_ext", r.ent_ext);
    Set("ent_phone2", r.ent_phone2);
    Set("ent_mobile", r.ent_mobile);
    Set("ent_fax", r.ent_fax);
    Set("ent_email", r.ent_email);
    Set("ent_email_dt", r.ent_email_dt.GetY4MD());
    Set("ent_www", r.ent_www);
    Set("ent_cur", r.ent_cur);
    Set("ent_kup", r.ent_kup);
    Set("ent_s_crdlim", r.ent_s_crdlim);
    Set("ent_crddays", static_cast<long>(r.ent_crddays));
    Set("ent_crdlim", r.ent_crdlim);
    Set("ent_crd_dt", r.ent_crd_dt.GetY4MD());
    Set("ent_dsc", r.ent_dsc);
    Set("ent_dsc_dt", r.ent_dsc_dt.GetY4MD());
    Set("ent_cond", r.ent_cond);
    Set("ent_payday", r.ent_payday);
    Set("ent_dsctab", static_cast<long>(r.ent_dsctab));
    Set("ent_ser_ord", r.ent_ser_ord);
    Set("ent_ord_min", r.ent_ord_min);
    Set("ent_shp_chg", r.ent_shp_chg);
    Set("ent_bal", r.ent_bal);
    Set("ent_bal_ini", r.ent_bal_ini);
    // If this date ends up empty while the starting balance is not zero, OnRowSave puts today's
    // date in.
    Set("ent_bal_dt", r.ent_bal_dt.GetY4MD());
    Set("ent_f_go", r.ent_f_go);
    Set("ent_f_adv", r.ent_f_adv);
    Set("ent_f_dchq", r.ent_f_dchq);
    Set("ent_f_tt", r.ent_f_tt);
    Set("ent_f_ele", r.ent_f_ele);
    Set("ent_f_cc", r.ent_f_cc);
    Set("ent_f_ccno", r.ent_f_ccno);
    Set("ent_f_ccexp", r.ent_f_ccexp.GetY4MD());
    // Whatever the record carries here lasts only until the save, as OnRowSave empties the column.
    Set("ent_f_ccchk", r.ent_f_ccchk);
    Set("ent_rep", static_cast<long>(r.ent_rep));
    Set("ent_s_srep", r.ent_s_srep);
    Set("ent_col", static_cast<long>(r.ent_col));
    Set("ent_bil_a", static_cast<long>(r.ent_bil_a));
    Set("ent_shp_a", static_cast<long>(r.ent_shp_a));
    Set("ent_s_irs", r.ent_s_irs);
    Set("ent_irstax", r.ent_irstax);
    Set("ent_co_tax", r.ent_co_tax);
    Set("ent_co_ref", r.ent_co_ref);
    Set("ent_bnk_iban", r.ent_bnk_iban);
    Set("ent_bnk_auth", r.ent_bnk_auth);
    Set("ent_bnk_dt", r.ent_bnk_dt.GetY4MD());
    Set("ent_edi_id", r.ent_edi_id);
    Set("ent_s_blk", r.ent_s_blk);
    Set("ent_s_nrpt", r.ent_s_nrpt);
    Set("ent_s_lck", r.ent_s_lck);
    Set("ent_imp", static_cast<long>(r.ent_imp));
    Set("ent_obs", r.ent_obs);
    Set("dt_created", r.dt_created.GetDateTime());
    Set("dt_modified", r.dt_modified.GetDateTime());
}
