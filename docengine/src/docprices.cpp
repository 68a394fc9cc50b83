// Prices and costs set by documents, the checks of sale and return lines, and the supplier terms.
#include "docprices.h"

#include "docmessages.h"
#include "docstatus.h"
#include "docwork.h"
#include "records.h"
#include "stockcache.h"

#include "company.h"
#include "numfmt.h"
#include "currencies.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "params.h"
#include "privileges.h"
#include "resources.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using docengine::CopyText;

// The lines of the origin document live in the line table of the origin's side.
EntTypeEnum OriginSide(const dhd_stru& header)
{
    const char side = header.dhd_orgdty[0] != '\0' ? header.dhd_orgdty[1] : header.dhd_typcod[1];
    return static_cast<EntTypeEnum>(side);
}

// The article's cost: its average, else its default purchase price, else its last purchase terms.
CDecimal ArticleCost(const kit_stru& article)
{
    if (article.kit_uc.NotZero())
        return article.kit_uc;
    if (article.kit_uc_dft.NotZero())
        return article.kit_uc_dft;
    return CalcUnitPrice(CalcUnitPrice(article.kit_i_up, article.kit_i_dsc1), article.kit_i_dsc2);
}

// The unit cost of the origin line of a return; false when the origin has no such line.
bool OriginLineCost(dit_stru& line, const dhd_stru& header, CDecimal& cost)
{
    CDocItems lines(nullptr, OriginSide(header));
    bool found;
    if (line.dit_org != 0) {
        found = lines.RowLoad(static_cast<unsigned long>(line.dit_org));
    } else {
        const std::string type = lines.GetDatabase()->EscapeSQLTextData(line.dit_type);
        found = lines.RowLoad(strfmt("dit_dhd=%ld AND dit_type='%s' AND dit_itm=%ld", header.dhd_org, type.c_str(),
                                     line.dit_itm));
        if (found)
            line.dit_org = lines.GetInt("rfi");
    }
    if (found)
        cost = lines.GetUnitPrice("dit_uc");
    return found;
}

std::string NotInOrigin(const dit_stru& line)
{
    return strfmt("%s: %s", Text("_sItem_not_in_the_related_document"), line.dit_kit_id);
}

CDecimal NetPriceOf(const dit_stru& line)
{
    return CalcUnitPrice(CalcUnitPrice(CalcUnitPrice(line.dit_up, line.dit_dsc1), line.dit_dsc2), line.dit_dsc3);
}

// Each check of a sale line answers whether it passed and, when it did not, assigns its text.
bool MinimumQuantityMet(const dit_stru& line, const kit_stru& article, std::string& error)
{
    if (!(line.dit_qty < article.kit_o_qtmin))
        return true;
    const std::string minimum = fmtnum_Quantity(0, 0, article.kit_o_qtmin);
    const std::string quantity = fmtnum_Quantity(0, 0, line.dit_qty);
    error = strfmt("%s %s %s %s", Text("_sMinimum_quantity_for"), article.kit_id, Text("_sis"), minimum.c_str());
    error += strfmt(". %s: %s", Text("_sInvalid_input"), quantity.c_str());
    return false;
}

bool MaximumDiscountKept(const dit_stru& line, const kit_stru& article, std::string& error)
{
    if (!article.kit_dsc2.AboveZero())
        return true;
    const CDecimal kept = (CDecimal(1) - line.dit_dsc1 / 100) * (CDecimal(1) - line.dit_dsc2 / 100) *
                          (CDecimal(1) - line.dit_dsc3 / 100);
    const CDecimal combined = CDecimal(100) - kept * 100;
    if (!(combined > article.kit_dsc2))
        return true;
    const std::string maximum = fmtnum_Decimals(0, 2, 0, article.kit_dsc2);
    const std::string given = fmtnum(combined, 0, 2, 0);
    error = strfmt("%s %s %s %s%%", Text("_sMaximum_discount_for"), article.kit_id, Text("_sis"), maximum.c_str());
    error += strfmt(". %s: %s%%", Text("_sInvalid_input"), given.c_str());
    return false;
}

bool MinimumMarginKept(const dit_stru& line, const kit_stru& article, std::string& error)
{
    if (!article.kit_mrgmin.AboveZero())
        return true;
    const CDecimal net = NetPriceOf(line);
    // A price of nothing (or less) has no margin to speak of: it is below any minimum.
    const bool below = !net.AboveZero() || CDecimal(100) * (CDecimal(1) - line.dit_uc / net) < article.kit_mrgmin;
    if (!below)
        return true;
    CSysCompany* company = GetCompany();
    const long control = company ? company->GetInt("cmp_s_min_margin") : 0;
    if (control != 1 && control != 2)
        return true;
    const std::string price = fmtnum_Money(0, 0, net);
    const std::string minimum = fmtnum(article.kit_mrgmin, 0, 2, 0);
    error = strfmt("%s - %s (%s - %s%%)", article.kit_id, Text("_ePrice_too_low"), price.c_str(), minimum.c_str());
    return control == 2;   // a warning: the text is there, the line passes
}

}  // namespace

namespace {

// `terms()` answers the supplier's terms of the article at the header's party, null when there are
// none; it is asked only when they decide the price.
template <typename Terms>
void SuggestCostPrice(dit_stru& line, const kit_stru& article, const Terms& terms)
{
    const char moveType = StatusAt(line.dit_s_stt, lsMoveType);
    if (moveType == 'A' || moveType == 'M') {
        line.dit_up = article.kit_uc;
        if (article.kit_uc_dft.NotZero()) {
            line.dit_up = article.kit_uc_dft;
            CopyText(line.dit_s_taxinc, "0");
        }
        return;
    }
    if (moveType != 'C' && moveType != 'F')
        return;
    if (article.kit_uc_dft.NotZero()) {
        line.dit_up = article.kit_uc_dft;
        CopyText(line.dit_s_taxinc, "0");
        return;
    }
    if (const det_stru* found = terms()) {
        line.dit_up = found->det_up;
        line.dit_dsc1 = found->det_dsc1;
        line.dit_dsc2 = found->det_dsc2;
        line.dit_dsc3 = found->det_dsc3;
        CopyText(line.dit_s_taxinc, "0");
        return;
    }
    if (article.kit_i_up.IsZero() || CParams::Restore("usr_ignVendorPrice") != 0)
        return;
    // The last purchase price is kept in the base currency; the line shows it in its own.
    CDecimal price;
    if (!MoneyConvert(&price, GetDefaultCurrency(), article.kit_i_up, line.dit_cur, line.dit_dt, nullptr))
        return;
    line.dit_up = price;
    line.dit_dsc1 = article.kit_i_dsc1;
    line.dit_dsc2 = article.kit_i_dsc2;
    CopyText(line.dit_s_taxinc, "0");
}

}  // namespace

void SetSuggestedCostPrice(dit_stru& line, const dhd_stru& header, const kit_stru& article)
{
    std::unique_ptr<det_stru> read;
    SuggestCostPrice(line, article, [&]() -> const det_stru* {
        CArticleDetails terms;
        if (!terms.RowLoad(strfmt("det_kit=%lu AND det_ety='%c' AND det_ent=%ld", article.rfi, 's', header.dhd_ent)))
            return nullptr;
        read = std::make_unique<det_stru>();
        terms.GetData(*read);
        return read.get();
    });
}

void SetSuggestedCostPrice(dit_stru& line, const kit_stru& article, const det_stru* terms)
{
    SuggestCostPrice(line, article, [terms] { return terms; });
}

namespace {

// False only for a status too short to hold the move type. '0' there is a value like the others:
// the line moves no stock (a quotation, an invoice whose deliveries moved the goods), and the
// article's cost and limits still apply to it.
bool HasMoveTypeCharacter(const dit_stru& line)
{
    return strnlen(line.dit_s_stt, sizeof line.dit_s_stt) >= lsMoveType;
}

}  // namespace

bool SetDocItemPrices(dit_stru& line, const dhd_stru& header, const kit_stru& article, std::string& error)
{
    if (!HasMoveTypeCharacter(line))
        return false;
    const char moveType = StatusAt(line.dit_s_stt, lsMoveType);
    const CDecimal cost = ArticleCost(article);
    switch (moveType) {
    case 'A': case 'B': case 'F':
        line.dit_uc = CDecimal(0);   // goods coming in at the document's own price
        return true;
    case 'D': case 'T':
        if (header.dhd_org != 0) {
            CDecimal originCost;
            if (!OriginLineCost(line, header, originCost)) {
                error = NotInOrigin(line);
                return false;
            }
            line.dit_uc = originCost;
        } else if (!IsIntegrityChecking()) {
            line.dit_uc = cost;
        }
        return true;
    case 'G':
        if (line.dit_qty.NotZero())
            line.dit_up = header.dhd_tot / line.dit_qty;
        return true;
    case 'N': case 'O':
        if (line.dit_uc.NotZero())
            return true;
        break;
    default:
        break;
    }
    CCurrency* currency = GetCurrency();
    const int decimals = currency ? currency->GetDecCalc() : 2;
    if (cost.NotZero() && !cost.IsEqual(line.dit_uc, decimals))
        line.dit_uc = cost;
    return true;
}

bool CheckItemPrices(const dit_stru& line, const dhd_stru& header, const kit_stru& article, std::string& error)
{
    if (!HasMoveTypeCharacter(line))
        return false;
    const char moveType = StatusAt(line.dit_s_stt, lsMoveType);
    if ((moveType == 'D' || moveType == 'T') && header.dhd_org != 0) {
        CDocItems lines(nullptr, OriginSide(header));
        if (line.dit_org == 0 || !lines.RowExists(strfmt("rfi=%ld", line.dit_org))) {
            error = NotInOrigin(line);
            return false;
        }
        return true;
    }
    if (moveType != 'S')
        return true;
    // Every check runs; the text of the last one that fails is the one kept.
    bool passed = MinimumQuantityMet(line, article, error);
    passed = MaximumDiscountKept(line, article, error) && passed;
    passed = MinimumMarginKept(line, article, error) && passed;
    return passed;
}

bool UpdateSupplierPrice(unsigned long party, const char* supplierCode, unsigned long article, char moveType,
                         const char* unit, CDecimal netCost, CDecimal unitPrice, CDecimal discount1,
                         CDecimal discount2, CDecimal discount3, CStockCache* cache)
{
    CStockCache own;
    CStockCache& rows = cache ? *cache : own;
    bool fresh = false;
    det_stru& terms = *rows.SupplierPrice(article, party, fresh);
    CopyText(terms.det_kit_id, supplierCode);
    CopyText(terms.det_unit, unit);
    terms.det_up = unitPrice;
    terms.det_dsc1 = discount1;
    terms.det_dsc2 = discount2;
    terms.det_dsc3 = discount3;
    terms.det_upnet = netCost;
    if (moveType == 'F')
        terms.det_uplast = netCost;
    if (fresh) {
        terms.det_upmin = netCost;
        terms.det_upmax = netCost;
    } else {
        if (netCost < terms.det_upmin)
            terms.det_upmin = netCost;
        if (netCost > terms.det_upmax)
            terms.det_upmax = netCost;
    }
    rows.Changed(terms);
    std::string failure;
    if (cache || own.Save(failure))
        return true;
    TrackError(errProgram, "%s", Text("_sArticle_Details"));
    return false;
}
