// The row records of the discount grid to and from the columns. Date-times go back as date and time.

#include "discounts.h"

#include "doc_fields.h"

using namespace docfields;

// Copies single rows of three discount tables between a table object's columns and a plain record
// struct. Each class has a matching pair: GetData clears the record and fills it from the columns,
// SetData puts the members back under the same column names. SetData writes the whole record, so
// to change one value a caller reads the record, alters that member and writes it all back. A
// column added to one half of a pair has to be added to the other as well, or its value is lost on
// the way.
void CDscCat::GetData(dct_stru& r)
{
    // This is a memset over the whole struct, so a record may hold only plain values and fixed
    // arrays; a member that owns memory, such as a std::string, would be corrupted by it.
    Zero(r);
    r.rfi = static_cast<uint32_t>(GetInt("rfi"));
    // The room comes from the size of the member: a char[16] keeps 15 characters and longer text
    // is cut without notice. Writing such a record back then stores the shortened text.
    CopyText(*this, "dct_id", r.dct_id);
    CopyText(*this, "dct_title", r.dct_title);
    CopyText(*this, "dct_obs", r.dct_obs);
    CopyText(*this, "dct_s_c", r.dct_s_c);
    CopyText(*this, "dct_s_s", r.dct_s_s);
    CopyText(*this, "dct_s_r", r.dct_s_r);
    CopyText(*this, "dct_s_off", r.dct_s_off);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

void CDscCat::SetData(const dct_stru& r)
{
    Set("rfi", static_cast<unsigned long>(r.rfi));
    Set("dct_id", r.dct_id);
    Set("dct_title", r.dct_title);
    Set("dct_obs", r.dct_obs);
    Set("dct_s_c", r.dct_s_c);
    Set("dct_s_s", r.dct_s_s);
    Set("dct_s_r", r.dct_s_r);
    Set("dct_s_off", r.dct_s_off);
    Set("dt_created", r.dt_created.GetDateTime());
    Set("dt_modified", r.dt_modified.GetDateTime());
}

void CDscGrp::GetData(dgr_stru& r)
{
    Zero(r);
    r.rfi = static_cast<uint32_t>(GetInt("rfi"));
    CopyText(*this, "dgr_id", r.dgr_id);
    CopyText(*this, "dgr_title", r.dgr_title);
    CopyText(*this, "dgr_obs", r.dgr_obs);
    CopyText(*this, "dgr_s_off", r.dgr_s_off);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

void CDscGrp::SetData(const dgr_stru& r)
{
    Set("rfi", static_cast<unsigned long>(r.rfi));
    Set("dgr_id", r.dgr_id);
    Set("dgr_title", r.dgr_title);
    Set("dgr_obs", r.dgr_obs);
    Set("dgr_s_off", r.dgr_s_off);
    Set("dt_created", r.dt_created.GetDateTime());
    Set("dt_modified", r.dt_modified.GetDateTime());
}

void CDscItem::GetData(dsc_stru& r)
{
    Zero(r);
    r.rfi = static_cast<uint32_t>(GetInt("rfi"));
    CopyText(*this, "dsc_ety", r.dsc_ety);
    // The two references are signed in the record, unlike rfi, and SetData passes them on as
    // signed long for the same reason.
    r.dsc_dgr = static_cast<int32_t>(GetInt("dsc_dgr"));
    r.dsc_dct = static_cast<int32_t>(GetInt("dsc_dct"));
    r.dsc_qty = GetQty("dsc_qty");
    CopyText(*this, "dsc_s_amt", r.dsc_s_amt);
    // The amount stays text in the record, so nothing is parsed or rounded here; a caller that
    // calculates with it has to convert it first.
    CopyText(*this, "dsc_amt", r.dsc_amt);
    r.dsc_dsc = GetPercent("dsc_dsc");
    r.dsc_dsc2 = GetPercent("dsc_dsc2");
    r.dsc_dsc3 = GetPercent("dsc_dsc3");
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

void CDscItem::SetData(const dsc_stru& r)
{
    Set("rfi", static_cast<unsigned long>(r.rfi));
    Set("dsc_ety", r.dsc_ety);
    Set("dsc_dgr", static_cast<long>(r.dsc_dgr));
    Set("dsc_dct", static_cast<long>(r.dsc_dct));
    Set("dsc_qty", r.dsc_qty);
    Set("dsc_s_amt", r.dsc_s_amt);
    Set("dsc_amt", r.dsc_amt);
    Set("dsc_dsc", r.dsc_dsc);
    Set("dsc_dsc2", r.dsc_dsc2);
    Set("dsc_dsc3", r.dsc_dsc3);
    Set("dt_created", r.dt_created.GetDateTime());
    Set("dt_modified", r.dt_modified.GetDateTime());
}
