// stk_mov: the stock movements, and how a movement is built from a document line.

#include "stockmoves.h"

#include "currencies.h"
#include "doc_fields.h"

#include "decimal.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// A description column: 80 characters stored, shown as wide as the company's description length.
unsigned DescriptionSize()
{
    const unsigned shown = static_cast<unsigned>(GetDescrLen()) | 0x8000u;
    return (shown << 16) | 80u;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

CStockMove::CStockMove(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "kmv_dit_type", ftText, fdtChar, 1, "_sItem_Type", nullptr, nullptr, nullptr, 2);
    AddCol(1, 0, "kmv_kit", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(1, 0x51000, "kmv_kit_id", ftText, fdtChar, 15, "_sItem_Code");
    AddCol(1, 0x51000, "kmv_kit_descr", ftText, fdtChar, DescriptionSize(), "_sDescription");
    AddCol(0, 0, "kmv_op1", ftDropDown, fdtLong, 0);
    AddCol(0, 0, "kmv_op1_id", ftText, fdtChar, 20);
    AddCol(0, 0, "kmv_op2", ftDropDown, fdtLong, 0);
    AddCol(0, 0, "kmv_op2_id", ftText, fdtChar, 20);
    AddCol(1, 0, "kmv_fam", ftHidden, fdtLong, 0, "_sFamily");
    AddCol(0, 0, "kmv_loc", ftInteger, fdtLong, 0, "_sWarehouse");
    AddCol(1, 0, "kmv_type", ftHidden, fdtChar, 1, "_sMove_Type");
    AddCol(1, 0, "kmv_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(1, 0, "kmv_dt_inv", ftDate, fdtDate, 0, "_sInvoice");
    AddCol(0, 0, "kmv_pri", ftInteger, fdtLong, 0);
    AddCol(0, 0, "kmv_doctype", ftHidden, fdtChar, 2);
    AddCol(0, 0, "kmv_ety", ftText, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, 4);
    AddCol(0, 0, "kmv_dit", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 4);
    AddCol(0, 0, "kmv_dhd", ftInteger, fdtLong, 0);
    AddCol(0, 0, "kmv_ser", ftText, fdtChar, 4, "_sDocument");
    AddCol(0, 0, "kmv_sqno", ftText, fdtChar, 15);
    AddCol(0, 0, "kmv_ref", ftText, fdtChar, (15u << 16) | 40u, "_sReference");
    AddCol(0, 0, "kmv_ent", ftInteger, fdtLong, 0);
    AddCol(0, 0, "kmv_ent_id", ftText, fdtChar, 15, "_sEntity");
    AddCol(0, 0, "kmv_srep", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 5);
    AddCol(0, 0, "kmv_pos", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 6);
    AddCol(0, 0, "kmv_wrk", ftInteger, fdtLong, 0, "_sReserved", nullptr, nullptr, nullptr, 7);
    AddCol(0, 0, "kmv_prj", ftInteger, fdtLong, 0, "_sProject", nullptr, nullptr, nullptr, 8);
    AddCol(0, 0, "kmv_qty", ftQty, fdtQty, 0, "_sQty");
    AddCol(0, 0, "kmv_uc", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Cost");
    AddCol(0, 0, "kmv_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price");
    AddCol(0, 0, "kmv_dsc1", ftPercent, fdtPercent, 0, "_sDiscount");
    AddCol(0, 0, "kmv_dsc2", ftPercent, fdtPercent, 0, "_sDiscount_2");
    AddCol(0, 0, "kmv_dsc3", ftPercent, fdtPercent, 0, "_sDoc_Disc");
    AddCol(0, 0, "kmv_dsc", ftPercent, fdtPercent, 0, "_sNet_Disc");
    AddCol(0, 0, "kmv_bdg", ftInteger, fdtLong, 0, "_sBudget");
    AddCol(0, 0, "kmv_chk", ftCheckBox, fdtChar, 1);
    AddCol(0, 0, "kmv_s_ood", ftHidden, fdtChar, 1, "_sOut_of_date");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
}

CStockMove::CStockMove(const CStockMove& other) = default;

void CStockMove::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CKelmForm::OnDeclareIndexes(indexes);
    indexes.push_back(NamedIndex("kmv_ent", "kmv_ety, kmv_ent"));
    indexes.push_back(NamedIndex("kmv_fam", "kmv_dit_type, kmv_fam"));
    indexes.push_back(NamedIndex("kmv_dt_inv", "kmv_dit_type, kmv_kit, kmv_dt_inv"));
}

// ---- Building a movement from a document line ------------------------------------------------------------

bool CStockMove::SetMovData(const dit_stru& line, const dhd_stru& head, std::string* message)
{
    kmv_stru r;
    GetData(r);
    // The kind of item the row held before this call: a rewritten article movement must name its
    // article.
    const char previousKind = Upper(r.kmv_dit_type[0]);

    r.kmv_qty = line.dit_qty;
    if (line.dit_typcod[0] == 'O')
        r.kmv_qty = line.dit_qty - line.dit_s_qty;   // an order line moves what is still to deliver
    r.kmv_type[0] = line.dit_s_stt[1];
    r.kmv_type[1] = '\0';
    r.kmv_kit = line.dit_itm;
    r.kmv_fam = line.dit_fam;
    if (previousKind == 'P') {
        if (r.kmv_kit == 0) {
            TrackError(errProgram, "invalid Article in stk_mov#%ld", r.rfi);
            return false;
        }
        if (r.kmv_fam == 0)
            VarSetBool("famNeedsChecking", true);   // read by the consistency check
    }
    docfields::CopyText(r.kmv_kit_id, line.dit_kit_id, docfields::MemberCharacters(r.kmv_kit_id));
    docfields::CopyText(r.kmv_kit_descr, line.dit_descr, docfields::MemberCharacters(r.kmv_kit_descr));
    r.kmv_dit_type[0] = Upper(line.dit_s_stt[0]);
    r.kmv_dit_type[1] = '\0';

    // The net unit price in the base currency: tax taken out of a tax-inclusive price, the line's
    // charges added where the head's costing asks for them.
    CDecimal price = line.dit_up;
    if (line.dit_s_taxinc[0] == '2')
        price = price - CalcTax(price, line.dit_tax, true);
    if (std::atoi(head.dhd_s_custom) >= 2)
        price = price + line.dit_dsc5;
    CDecimal converted;
    if (!MoneyConvert(&converted, line.dit_cur, price, GetDefaultCurrency(), line.dit_dt, nullptr)) {
        if (message) {
            *message += qvString2(nullptr, "_eCurrency_check_failed");
            *message += ". ";
        }
        return false;
    }
    r.kmv_up = converted;

    r.kmv_uc = line.dit_uc;
    r.kmv_dsc1 = line.dit_dsc1;
    r.kmv_dsc2 = line.dit_dsc2;
    r.kmv_dsc3 = line.dit_dsc3;
    r.kmv_op1 = line.dit_op1;
    docfields::CopyText(r.kmv_op1_id, line.dit_op1_id, docfields::MemberCharacters(r.kmv_op1_id));
    r.kmv_op2 = line.dit_op2;
    docfields::CopyText(r.kmv_op2_id, line.dit_op2_id, docfields::MemberCharacters(r.kmv_op2_id));

    const CDecimal net = CalcDiscountNet(r.kmv_dsc1, r.kmv_dsc2, r.kmv_dsc3, head.dhd_dsc);
    if (!r.kmv_dsc.IsEqual(net, 2))
        r.kmv_dsc = net;

    r.kmv_dt = line.dit_dt;
    r.kmv_dt_inv = line.dit_dt;
    if (head.dhd_pri != 0)
        r.kmv_pri = head.dhd_pri;

    r.kmv_dit = static_cast<long>(line.rfi);
    r.kmv_loc = line.dit_loc1;
    docfields::CopyText(r.kmv_doctype, line.dit_typcod, docfields::MemberCharacters(r.kmv_doctype));
    r.kmv_ety[0] = line.dit_typcod[0] ? line.dit_typcod[1] : '\0';
    r.kmv_ety[1] = '\0';

    // A rewritten movement keeps its series and number.
    if (r.kmv_ser[0] == '\0') {
        docfields::CopyText(r.kmv_ser, head.dhd_ser, docfields::MemberCharacters(r.kmv_ser));
        docfields::CopyText(r.kmv_sqno, head.dhd_sqno, docfields::MemberCharacters(r.kmv_sqno));
    }
    r.kmv_dhd = static_cast<long>(head.rfi);
    r.kmv_ent = head.dhd_ent;
    docfields::CopyText(r.kmv_ent_id, head.dhd_ent_id, docfields::MemberCharacters(r.kmv_ent_id));
    docfields::CopyText(r.kmv_ref, head.dhd_ref, docfields::MemberCharacters(r.kmv_ref));
    r.kmv_srep = head.dhd_srep;
    r.kmv_wrk = head.dhd_wrk;
    r.kmv_pos = head.dhd_pos;
    r.kmv_prj = head.dhd_prj;

    switch (r.kmv_doctype[0]) {
    case 'A': case 'I': case 'M': case 'R': case 'S':
        if (head.dhd_orgdty[0] == 'N' && line.dit_org != 0)
            docfields::CopyText(r.kmv_chk, "2");
        break;
    case 'N': case 'T':
        if (head.dhd_s_stt[0] == '1')
            docfields::CopyText(r.kmv_chk, "1");
        break;
    default:
        break;
    }

    SetData(r);
    return true;
}

// ---- kmv_stru --------------------------------------------------------------------------------------------

void CStockMove::GetData(kmv_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = GetLong(*this, "rfi");
    CopyText(*this, "kmv_dit_type", r.kmv_dit_type);
    r.kmv_kit = GetLong(*this, "kmv_kit");
    CopyText(*this, "kmv_kit_id", r.kmv_kit_id);
    CopyText(*this, "kmv_kit_descr", r.kmv_kit_descr);
    r.kmv_op1 = GetLong(*this, "kmv_op1");
    CopyText(*this, "kmv_op1_id", r.kmv_op1_id);
    r.kmv_op2 = GetLong(*this, "kmv_op2");
    CopyText(*this, "kmv_op2_id", r.kmv_op2_id);
    r.kmv_fam = GetLong(*this, "kmv_fam");
    r.kmv_loc = GetLong(*this, "kmv_loc");
    CopyText(*this, "kmv_type", r.kmv_type);
    r.kmv_dt = GetDate(*this, "kmv_dt");
    r.kmv_dt_inv = GetDate(*this, "kmv_dt_inv");
    r.kmv_pri = GetLong(*this, "kmv_pri");
    CopyText(*this, "kmv_doctype", r.kmv_doctype);
    CopyText(*this, "kmv_ety", r.kmv_ety);
    r.kmv_dit = GetLong(*this, "kmv_dit");
    r.kmv_dhd = GetLong(*this, "kmv_dhd");
    CopyText(*this, "kmv_ser", r.kmv_ser);
    CopyText(*this, "kmv_sqno", r.kmv_sqno);
    CopyText(*this, "kmv_ref", r.kmv_ref);
    r.kmv_ent = GetLong(*this, "kmv_ent");
    CopyText(*this, "kmv_ent_id", r.kmv_ent_id);
    r.kmv_srep = GetLong(*this, "kmv_srep");
    r.kmv_pos = GetLong(*this, "kmv_pos");
    r.kmv_wrk = GetLong(*this, "kmv_wrk");
    r.kmv_prj = GetLong(*this, "kmv_prj");
    r.kmv_qty = GetDecimal(*this, "kmv_qty");
    r.kmv_uc = GetDecimal(*this, "kmv_uc");
    r.kmv_up = GetDecimal(*this, "kmv_up");
    r.kmv_dsc1 = GetDecimal(*this, "kmv_dsc1");
    r.kmv_dsc2 = GetDecimal(*this, "kmv_dsc2");
    r.kmv_dsc3 = GetDecimal(*this, "kmv_dsc3");
    r.kmv_dsc = GetDecimal(*this, "kmv_dsc");
    r.kmv_bdg = GetLong(*this, "kmv_bdg");
    CopyText(*this, "kmv_chk", r.kmv_chk);
    CopyText(*this, "kmv_s_ood", r.kmv_s_ood);
    r.dt_created = GetDate(*this, "dt_created");
}

bool CStockMove::SetData(const kmv_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("kmv_dit_type", r.kmv_dit_type);
    ok &= Set("kmv_kit", r.kmv_kit);
    ok &= Set("kmv_kit_id", r.kmv_kit_id);
    ok &= Set("kmv_kit_descr", r.kmv_kit_descr);
    ok &= Set("kmv_op1", r.kmv_op1);
    ok &= Set("kmv_op1_id", r.kmv_op1_id);
    ok &= Set("kmv_op2", r.kmv_op2);
    ok &= Set("kmv_op2_id", r.kmv_op2_id);
    ok &= Set("kmv_fam", r.kmv_fam);
    ok &= Set("kmv_loc", r.kmv_loc);
    ok &= Set("kmv_type", r.kmv_type);
    ok &= Set("kmv_dt", r.kmv_dt.GetY4MD());
    ok &= Set("kmv_dt_inv", r.kmv_dt_inv.GetY4MD());
    ok &= Set("kmv_pri", r.kmv_pri);
    ok &= Set("kmv_doctype", r.kmv_doctype);
    ok &= Set("kmv_ety", r.kmv_ety);
    ok &= Set("kmv_dit", r.kmv_dit);
    ok &= Set("kmv_dhd", r.kmv_dhd);
    ok &= Set("kmv_ser", r.kmv_ser);
    ok &= Set("kmv_sqno", r.kmv_sqno);
    ok &= Set("kmv_ref", r.kmv_ref);
    ok &= Set("kmv_ent", r.kmv_ent);
    ok &= Set("kmv_ent_id", r.kmv_ent_id);
    ok &= Set("kmv_srep", r.kmv_srep);
    ok &= Set("kmv_pos", r.kmv_pos);
    ok &= Set("kmv_wrk", r.kmv_wrk);
    ok &= Set("kmv_prj", r.kmv_prj);
    ok &= Set("kmv_qty", r.kmv_qty);
    ok &= Set("kmv_uc", r.kmv_uc);
    ok &= Set("kmv_up", r.kmv_up);
    ok &= Set("kmv_dsc1", r.kmv_dsc1);
    ok &= Set("kmv_dsc2", r.kmv_dsc2);
    ok &= Set("kmv_dsc3", r.kmv_dsc3);
    ok &= Set("kmv_dsc", r.kmv_dsc);
    ok &= Set("kmv_bdg", r.kmv_bdg);
    ok &= Set("kmv_chk", r.kmv_chk);
    ok &= Set("kmv_s_ood", r.kmv_s_ood);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    return ok;
}
