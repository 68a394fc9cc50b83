// The row records of document lines and value lines: dit_stru and dvl_stru to and from the columns.

#include "docitems.h"

#include "doc_fields.h"

namespace {

// The column's value as held, all its decimals included (the text of an exchange rate has five).
CDecimal ColumnDecimal(CKelmTable& table, const char* name)
{
    // The buffer is read through a cast with no look at the column's type, so `name` must be a
    // column whose buffer holds a CDecimal. The name of a text or long column would have its bytes
    // read as a decimal.
    CCol* column = table.GetCol(name);
    void* buffer = column ? column->Buffer() : nullptr;
    // A name the table does not have, or a column without a buffer, is left to
    // docfields::GetDecimal, so callers can ask for a name without testing for the column first.
    if (!buffer)
        return docfields::GetDecimal(table, name);
    // The caller gets a CDecimal of its own and not a reference into the column's buffer, which
    // belongs to the table.
    CDecimal value;
    value = *static_cast<const CDecimal*>(buffer);
    return value;
}

}  // namespace

// ---- dit_stru -------------------------------------------------------------------------------------------

void CDocItems::GetData(dit_stru& r)
{
    using namespace docfields;
    // The record is cleared before the columns are read, so that nothing from an earlier row stays
    // in it when one dit_stru is used for row after row.
    Zero(r);
    // The row number is read as a signed long and cast to the unsigned member; SetData hands the
    // unsigned value back to the same column.
    r.rfi = static_cast<unsigned long>(GetLong(*this, "rfi"));
    r.dit_dhd = GetLong(*this, "dit_dhd");
    r.dit_dt = GetDate(*this, "dit_dt");
    // CopyText fills the member it is given, while numbers and dates come back as results. A
    // column and its member are tied only by the text of the name, so the compiler does not notice
    // a misspelt or exchanged one. A new column needs a line here and its counterpart in SetData,
    // or it is lost on the way through the record.
    CopyText(*this, "dit_typcod", r.dit_typcod);
    CopyText(*this, "dit_type", r.dit_type);
    r.dit_itm = GetLong(*this, "dit_itm");
    r.dit_op1 = GetLong(*this, "dit_op1");
    CopyText(*this, "dit_op1_id", r.dit_op1_id);
    r.dit_op2 = GetLong(*this, "dit_op2");
    CopyText(*this, "dit_op2_id", r.dit_op2_id);
    r.dit_fam = GetLong(*this, "dit_fam");
    CopyText(*this, "dit_kit_id", r.dit_kit_id);
    CopyText(*this, "dit_descr", r.dit_descr);
    CopyText(*this, "dit_descr2", r.dit_descr2);
    r.dit_org = GetLong(*this, "dit_org");
    r.dit_po_dhd = GetLong(*this, "dit_po_dhd");
    r.dit_po_dit = GetLong(*this, "dit_po_dit");
    CopyText(*this, "dit_po_ref", r.dit_po_ref);
    // Quantities, prices, discounts and taxes all go through ColumnDecimal. A rate held as 1.23456
    // thus reaches dit_exg with its five decimals, and a later SetData passes on the same figure
    // and not a rounded one.
    r.dit_po_qty = ColumnDecimal(*this, "dit_po_qty");
    r.dit_qty = ColumnDecimal(*this, "dit_qty");
    CopyText(*this, "dit_unit", r.dit_unit);
    r.dit_vols = GetLong(*this, "dit_vols");
    CopyText(*this, "dit_cur", r.dit_cur);
    r.dit_exg = ColumnDecimal(*this, "dit_exg");
    r.dit_exdt = GetDate(*this, "dit_exdt");
    r.dit_up = ColumnDecimal(*this, "dit_up");
    r.dit_uc = ColumnDecimal(*this, "dit_uc");
    r.dit_dsc1 = ColumnDecimal(*this, "dit_dsc1");
    r.dit_dsc2 = ColumnDecimal(*this, "dit_dsc2");
    r.dit_dsc3 = ColumnDecimal(*this, "dit_dsc3");
    r.dit_dsc4 = ColumnDecimal(*this, "dit_dsc4");
    r.dit_dsc5 = ColumnDecimal(*this, "dit_dsc5");
    r.dit_tliq = ColumnDecimal(*this, "dit_tliq");
    r.dit_tax = ColumnDecimal(*this, "dit_tax");
    CopyText(*this, "dit_s_taxinc", r.dit_s_taxinc);
    r.dit_tax2 = ColumnDecimal(*this, "dit_tax2");
    r.dit_loc1 = GetLong(*this, "dit_loc1");
    r.dit_loc2 = GetLong(*this, "dit_loc2");
    r.dit_bdg = GetLong(*this, "dit_bdg");
    CopyText(*this, "dit_s_stt", r.dit_s_stt);
    r.dit_s_qty = ColumnDecimal(*this, "dit_s_qty");
    CopyText(*this, "dit_s_prc", r.dit_s_prc);
    CopyText(*this, "dit_s_pck", r.dit_s_pck);
    CopyText(*this, "dit_s_shp", r.dit_s_shp);
    CopyText(*this, "dit_s_lbl", r.dit_s_lbl);
    CopyText(*this, "dit_s_stt2", r.dit_s_stt2);
    r.dit_r_4 = GetLong(*this, "dit_r_4");
    r.dit_pos = GetLong(*this, "dit_pos");
    r.dit_wrk = GetLong(*this, "dit_wrk");
    r.dit_prj = GetLong(*this, "dit_prj");
    r.dit_order = GetLong(*this, "dit_order");
    r.dit_srvemp = GetLong(*this, "dit_srvemp");
    r.dit_auxp1 = ColumnDecimal(*this, "dit_auxp1");
    r.dit_auxp2 = ColumnDecimal(*this, "dit_auxp2");
    r.dit_auxq1 = ColumnDecimal(*this, "dit_auxq1");
    r.dit_auxq2 = ColumnDecimal(*this, "dit_auxq2");
    CopyText(*this, "dit_batch", r.dit_batch);
    r.dit_bestbef = GetDate(*this, "dit_bestbef");
    r.dit_auxd1 = GetDate(*this, "dit_auxd1");
    r.dit_auxd2 = GetDate(*this, "dit_auxd2");
    // The two weights and the unit volume are carried as texts, unlike the decimals above, so they
    // must be converted before any arithmetic.
    CopyText(*this, "dit_grossw", r.dit_grossw);
    CopyText(*this, "dit_netw", r.dit_netw);
    CopyText(*this, "dit_unitvol", r.dit_unitvol);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

// Dates go back as "yyyy-mm-dd", the stamps as date and time.
bool CDocItems::SetData(const dit_stru& r)
{
    // The results are joined with &= and not &&, so a column that fails does not stop the ones
    // after it: all are tried, and a single failure makes the whole result false. After a false
    // result the row may therefore hold a mixture of new and old values.
    bool ok = Set("rfi", r.rfi);
    ok &= Set("dit_dhd", r.dit_dhd);
    ok &= Set("dit_dt", r.dit_dt.GetY4MD());
    ok &= Set("dit_typcod", r.dit_typcod);
    ok &= Set("dit_type", r.dit_type);
    ok &= Set("dit_itm", r.dit_itm);
    ok &= Set("dit_op1", r.dit_op1);
    ok &= Set("dit_op1_id", r.dit_op1_id);
    ok &= Set("dit_op2", r.dit_op2);
    ok &= Set("dit_op2_id", r.dit_op2_id);
    ok &= Set("dit_fam", r.dit_fam);
    ok &= Set("dit_kit_id", r.dit_kit_id);
    ok &= Set("dit_descr", r.dit_descr);
    ok &= Set("dit_descr2", r.dit_descr2);
    ok &= Set("dit_org", r.dit_org);
    ok &= Set("dit_po_dhd", r.dit_po_dhd);
    ok &= Set("dit_po_dit", r.dit_po_dit);
    ok &= Set("dit_po_ref", r.dit_po_ref);
    ok &= Set("dit_po_qty", r.dit_po_qty);
    ok &= Set("dit_qty", r.dit_qty);
    ok &= Set("dit_unit", r.dit_unit);
    ok &= Set("dit_vols", r.dit_vols);
    ok &= Set("dit_cur", r.dit_cur);
    ok &= Set("dit_exg", r.dit_exg);
    ok &= Set("dit_exdt", r.dit_exdt.GetY4MD());
    ok &= Set("dit_up", r.dit_up);
    ok &= Set("dit_uc", r.dit_uc);
    ok &= Set("dit_dsc1", r.dit_dsc1);
    ok &= Set("dit_dsc2", r.dit_dsc2);
    ok &= Set("dit_dsc3", r.dit_dsc3);
    ok &= Set("dit_dsc4", r.dit_dsc4);
    ok &= Set("dit_dsc5", r.dit_dsc5);
    ok &= Set("dit_tliq", r.dit_tliq);
    ok &= Set("dit_tax", r.dit_tax);
    ok &= Set("dit_s_taxinc", r.dit_s_taxinc);
    ok &= Set("dit_tax2", r.dit_tax2);
    ok &= Set("dit_loc1", r.dit_loc1);
    ok &= Set("dit_loc2", r.dit_loc2);
    ok &= Set("dit_bdg", r.dit_bdg);
    ok &= Set("dit_s_stt", r.dit_s_stt);
    ok &= Set("dit_s_qty", r.dit_s_qty);
    ok &= Set("dit_s_prc", r.dit_s_prc);
    ok &= Set("dit_s_pck", r.dit_s_pck);
    ok &= Set("dit_s_shp", r.dit_s_shp);
    ok &= Set("dit_s_lbl", r.dit_s_lbl);
    ok &= Set("dit_s_stt2", r.dit_s_stt2);
    ok &= Set("dit_r_4", r.dit_r_4);
    ok &= Set("dit_pos", r.dit_pos);
    ok &= Set("dit_wrk", r.dit_wrk);
    ok &= Set("dit_prj", r.dit_prj);
    ok &= Set("dit_order", r.dit_order);
    ok &= Set("dit_srvemp", r.dit_srvemp);
    ok &= Set("dit_auxp1", r.dit_auxp1);
    ok &= Set("dit_auxp2", r.dit_auxp2);
    ok &= Set("dit_auxq1", r.dit_auxq1);
    ok &= Set("dit_auxq2", r.dit_auxq2);
    ok &= Set("dit_batch", r.dit_batch);
    ok &= Set("dit_bestbef", r.dit_bestbef.GetY4MD());
    ok &= Set("dit_auxd1", r.dit_auxd1.GetY4MD());
    ok &= Set("dit_auxd2", r.dit_auxd2.GetY4MD());
    ok &= Set("dit_grossw", r.dit_grossw);
    ok &= Set("dit_netw", r.dit_netw);
    ok &= Set("dit_unitvol", r.dit_unitvol);
    // The stamps are taken from the record like any other column. A record filled by hand and not
    // by GetData brings its own dt_created and dt_modified, whatever they hold.
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    // True means that every column took its value. Nothing is saved here; storing the row is a
    // separate step for the caller.
    return ok;
}

// ---- dvl_stru -------------------------------------------------------------------------------------------

void CDocValue::GetData(dvl_stru& r)
{
    using namespace docfields;
    // Cleared first for the same reason as the document line: a dvl_stru used again must not keep
    // values of the previous row.
    Zero(r);
    r.rfi = static_cast<unsigned long>(GetLong(*this, "rfi"));
    r.dvl_dhd = GetLong(*this, "dvl_dhd");
    CopyText(*this, "dvl_type", r.dvl_type);
    CopyText(*this, "dvl_cur", r.dvl_cur);
    CopyText(*this, "dvl_s_net", r.dvl_s_net);
    // The amounts, the percentage and the value keep all their decimals, because they are copied
    // from the column's buffer whenever there is one.
    r.dvl_amt = ColumnDecimal(*this, "dvl_amt");
    r.dvl_netamt = ColumnDecimal(*this, "dvl_netamt");
    r.dvl_pct = ColumnDecimal(*this, "dvl_pct");
    r.dvl_val = ColumnDecimal(*this, "dvl_val");
    r.dvl_bdg = GetLong(*this, "dvl_bdg");
}

// Writes a value line back column by column, the mirror of CDocValue::GetData. This record has no
// dates or stamps, so every member is passed to Set as it is, without conversion.
bool CDocValue::SetData(const dvl_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("dvl_dhd", r.dvl_dhd);
    ok &= Set("dvl_type", r.dvl_type);
    ok &= Set("dvl_cur", r.dvl_cur);
    ok &= Set("dvl_s_net", r.dvl_s_net);
    ok &= Set("dvl_amt", r.dvl_amt);
    ok &= Set("dvl_netamt", r.dvl_netamt);
    ok &= Set("dvl_pct", r.dvl_pct);
    ok &= Set("dvl_val", r.dvl_val);
    ok &= Set("dvl_bdg", r.dvl_bdg);
    // False when at least one column refused its value; which one is not told.
    return ok;
}
