// stk_mov: the stock movements, and how a movement is built from a document line.

#include "stockmoves.h"

#include "record_binding.h"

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
    // Packs two widths into one number: the shown width, with bit 0x8000 set, goes in the upper 16
    // bits and the stored length in the lower 16. A description length of 40 becomes 0x8028 above
    // and 80 below, so 0x80280050. The kmv_ref column packs 15 and 40 the same way, without the
    // extra bit.
    const unsigned shown = static_cast<unsigned>(GetDescrLen()) | 0x8000u;
    return (shown << 16) | 80u;
}

// toupper accepts EOF or a value that fits an unsigned char, so an accented letter held in a
// signed char must be cast first; without the cast the call is undefined.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The columns of the table and the members of kmv_stru that carry them.
constexpr recbind::Column<kmv_stru> kStockMoveColumns[] = {
    recbind::Col<&kmv_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&kmv_stru::kmv_dit_type>("kmv_dit_type", ftText, fdtChar, 1, "_sItem_Type").Index(2),
    recbind::Col<&kmv_stru::kmv_kit>("kmv_kit", ftInteger, fdtLong, 0).Required().Index(2),
    recbind::Col<&kmv_stru::kmv_kit_id>("kmv_kit_id", ftText, fdtChar, 15, "_sItem_Code", dfExplicit | dfView | dfList).Required(),
    recbind::Col<&kmv_stru::kmv_kit_descr>("kmv_kit_descr", ftText, fdtChar, 0, "_sDescription", dfExplicit | dfView | dfList)
        .SizedBy(DescriptionSize)
        .Required(),
    recbind::Col<&kmv_stru::kmv_op1>("kmv_op1", ftDropDown, fdtLong, 0),
    recbind::Col<&kmv_stru::kmv_op1_id>("kmv_op1_id", ftText, fdtChar, 20),
    recbind::Col<&kmv_stru::kmv_op2>("kmv_op2", ftDropDown, fdtLong, 0),
    recbind::Col<&kmv_stru::kmv_op2_id>("kmv_op2_id", ftText, fdtChar, 20),
    recbind::Col<&kmv_stru::kmv_fam>("kmv_fam", ftHidden, fdtLong, 0, "_sFamily").Required(),
    recbind::Col<&kmv_stru::kmv_loc>("kmv_loc", ftInteger, fdtLong, 0, "_sWarehouse"),
    recbind::Col<&kmv_stru::kmv_type>("kmv_type", ftHidden, fdtChar, 1, "_sMove_Type").Required(),
    recbind::Col<&kmv_stru::kmv_dt>("kmv_dt", ftDate, fdtDate, 0, "_sDate").Required().Index(3),
    recbind::Col<&kmv_stru::kmv_dt_inv>("kmv_dt_inv", ftDate, fdtDate, 0, "_sInvoice").Required(),
    recbind::Col<&kmv_stru::kmv_pri>("kmv_pri", ftInteger, fdtLong, 0),
    recbind::Col<&kmv_stru::kmv_doctype>("kmv_doctype", ftHidden, fdtChar, 2),
    recbind::Col<&kmv_stru::kmv_ety>("kmv_ety", ftText, fdtChar, 1).Index(4),
    recbind::Col<&kmv_stru::kmv_dit>("kmv_dit", ftInteger, fdtLong, 0).Index(4),
    recbind::Col<&kmv_stru::kmv_dhd>("kmv_dhd", ftInteger, fdtLong, 0),
    recbind::Col<&kmv_stru::kmv_ser>("kmv_ser", ftText, fdtChar, 4, "_sDocument"),
    recbind::Col<&kmv_stru::kmv_sqno>("kmv_sqno", ftText, fdtChar, 15),
    recbind::Col<&kmv_stru::kmv_ref>("kmv_ref", ftText, fdtChar, (15u << 16) | 40u, "_sReference"),
    recbind::Col<&kmv_stru::kmv_ent>("kmv_ent", ftInteger, fdtLong, 0),
    recbind::Col<&kmv_stru::kmv_ent_id>("kmv_ent_id", ftText, fdtChar, 15, "_sEntity"),
    recbind::Col<&kmv_stru::kmv_srep>("kmv_srep", ftInteger, fdtLong, 0).Index(5),
    recbind::Col<&kmv_stru::kmv_pos>("kmv_pos", ftInteger, fdtLong, 0).Index(6),
    recbind::Col<&kmv_stru::kmv_wrk>("kmv_wrk", ftInteger, fdtLong, 0, "_sReserved").Index(7),
    recbind::Col<&kmv_stru::kmv_prj>("kmv_prj", ftInteger, fdtLong, 0, "_sProject").Index(8),
    recbind::Col<&kmv_stru::kmv_qty>("kmv_qty", ftQty, fdtQty, 0, "_sQty"),
    recbind::Col<&kmv_stru::kmv_uc>("kmv_uc", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Cost"),
    recbind::Col<&kmv_stru::kmv_up>("kmv_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price"),
    recbind::Col<&kmv_stru::kmv_dsc1>("kmv_dsc1", ftPercent, fdtPercent, 0, "_sDiscount"),
    recbind::Col<&kmv_stru::kmv_dsc2>("kmv_dsc2", ftPercent, fdtPercent, 0, "_sDiscount_2"),
    recbind::Col<&kmv_stru::kmv_dsc3>("kmv_dsc3", ftPercent, fdtPercent, 0, "_sDoc_Disc"),
    recbind::Col<&kmv_stru::kmv_dsc>("kmv_dsc", ftPercent, fdtPercent, 0, "_sNet_Disc"),
    recbind::Col<&kmv_stru::kmv_bdg>("kmv_bdg", ftInteger, fdtLong, 0, "_sBudget"),
    recbind::Col<&kmv_stru::kmv_chk>("kmv_chk", ftCheckBox, fdtChar, 1),
    recbind::Col<&kmv_stru::kmv_s_ood>("kmv_s_ood", ftHidden, fdtChar, 1, "_sOut_of_date"),
    recbind::Col<&kmv_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
};

}  // namespace

CStockMove::CStockMove(CKelmModule* module) : CKelmForm(module)
{
    // Declaring, reading and writing all run from this one array, so a column added there with its
    // member reaches the schema, GetData and SetData together.
    recbind::Declare<kmv_stru>(*this, kStockMoveColumns);
}

void CStockMove::GetData(kmv_stru& record) { recbind::Read<kmv_stru>(*this, kStockMoveColumns, record); }

bool CStockMove::SetData(const kmv_stru& record) { return recbind::Write<kmv_stru>(*this, kStockMoveColumns, record); }

CStockMove::CStockMove(const CStockMove& other) = default;

void CStockMove::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CKelmForm::OnDeclareIndexes(indexes);
    // Each of these named indexes leads with the kind column, so a search on the entity, family or
    // article number without its kind gains little from them.
    indexes.push_back(NamedIndex("kmv_ent", "kmv_ety, kmv_ent"));
    indexes.push_back(NamedIndex("kmv_fam", "kmv_dit_type, kmv_fam"));
    indexes.push_back(NamedIndex("kmv_dt_inv", "kmv_dit_type, kmv_kit, kmv_dt_inv"));
}

// ---- Building a movement from a document line ------------------------------------------------------------

bool CStockMove::SetMovData(const dit_stru& line, const dhd_stru& head, std::string* message)
{
    kmv_stru r;
    // Starts from what the row already holds. Members not assigned below, such as kmv_bdg and
    // kmv_s_ood, therefore go back with the values read here.
    GetData(r);
    // The kind of item the row held before this call: a rewritten article movement must name its
    // article.
    const char previousKind = Upper(r.kmv_dit_type[0]);

    r.kmv_qty = line.dit_qty;
    // With 10 ordered and 4 in dit_s_qty, the movement carries 6. Other document types keep the
    // full line quantity.
    if (line.dit_typcod[0] == 'O')
        r.kmv_qty = line.dit_qty - line.dit_s_qty;   // an order line moves what is still to deliver
    // dit_s_stt holds two codes: its second character becomes the movement type here, its first
    // the item kind further down.
    r.kmv_type[0] = line.dit_s_stt[1];
    r.kmv_type[1] = '\0';
    r.kmv_kit = line.dit_itm;
    r.kmv_fam = line.dit_fam;
    // The test looks at the kind read from the row, not the one the line brings, so a new row with
    // a blank kind skips it. The refusal comes before SetData and leaves the row as it was; it is
    // reported through TrackError, and message stays untouched.
    if (previousKind == 'P') {
        if (r.kmv_kit == 0) {
            TrackError(errProgram, "invalid Article in stk_mov#%ld", r.rfi);
            return false;
        }
        // A missing family does not stop the movement: the flag is raised and the build goes on.
        if (r.kmv_fam == 0)
            VarSetBool("famNeedsChecking", true);   // read by the consistency check
    }
    // The limit passed to each copy is taken from the destination member, so it follows the record
    // if a member's size changes.
    docfields::CopyText(r.kmv_kit_id, line.dit_kit_id, docfields::MemberCharacters(r.kmv_kit_id));
    docfields::CopyText(r.kmv_kit_descr, line.dit_descr, docfields::MemberCharacters(r.kmv_kit_descr));
    r.kmv_dit_type[0] = Upper(line.dit_s_stt[0]);
    r.kmv_dit_type[1] = '\0';

    // The net unit price in the base currency: tax taken out of a tax-inclusive price, the line's
    // charges added where the head's costing asks for them.
    CDecimal price = line.dit_up;
    // Tax comes out before the charges are added, so dit_dsc5 is not treated as part of the
    // tax-inclusive price. Swapping the two steps would change the cost whenever both apply.
    if (line.dit_s_taxinc[0] == '2')
        price = price - CalcTax(price, line.dit_tax, true);
    // atoi gives 0 for a blank or non-numeric setting, which leaves the charges out.
    if (std::atoi(head.dhd_s_custom) >= 2)
        price = price + line.dit_dsc5;
    CDecimal converted;
    // Conversion uses the line's own date. On failure the text is appended to whatever message
    // already holds, a null message is accepted, and the row keeps its old values because nothing
    // has been written yet.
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

    // Reads the three discounts from r, so it must follow their assignment above; the head's
    // discount is the fourth input.
    const CDecimal net = CalcDiscountNet(r.kmv_dsc1, r.kmv_dsc2, r.kmv_dsc3, head.dhd_dsc);
    // The held discount is replaced only when it differs at the precision of 2 given to IsEqual,
    // so a smaller difference does not alter a rewritten row.
    if (!r.kmv_dsc.IsEqual(net, 2))
        r.kmv_dsc = net;

    r.kmv_dt = line.dit_dt;
    r.kmv_dt_inv = line.dit_dt;
    // A head without a priority leaves the one the movement already has.
    if (head.dhd_pri != 0)
        r.kmv_pri = head.dhd_pri;

    r.kmv_dit = static_cast<long>(line.rfi);
    r.kmv_loc = line.dit_loc1;
    docfields::CopyText(r.kmv_doctype, line.dit_typcod, docfields::MemberCharacters(r.kmv_doctype));
    // The entity type is the second character of the document type: "OC" gives 'C'. An empty code
    // is checked first, because the byte after its terminator may hold anything.
    r.kmv_ety[0] = line.dit_typcod[0] ? line.dit_typcod[1] : '\0';
    r.kmv_ety[1] = '\0';

    // A rewritten movement keeps its series and number.
    if (r.kmv_ser[0] == '\0') {
        // The series alone decides: when it is blank, series and number are both taken from the
        // head, so the pair always comes from the same document.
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

    // Depends on kmv_doctype having been copied above. When no condition matches, kmv_chk keeps
    // the value read from the row.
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

    // The first write to the row. Every refusal above returns earlier, so a failed call never
    // leaves a half-built movement.
    SetData(r);
    return true;
}

// ---- kmv_stru --------------------------------------------------------------------------------------------

