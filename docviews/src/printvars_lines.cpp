// Print variables of the document line being written.
#include "printvars.h"

#include "prices.h"

#include "kelmtable.h"
#include "companyswitches.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "mydb.h"
#include "resources.h"
#include "company.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Writes the values and headings that depend on the document line in m_doc.m_Row. Handlers read
// the row, the article and company settings, write straight to the page and return an Outcome;
// NotMine hands the name back to the caller. Where m_bLabel is tested, it selects the column
// heading instead of the value. m_nHidePrices withholds or reshapes amounts, and its values 1 and
// 2 are not treated alike by every handler. Discounts and tax are percentages, which is why the
// formulas divide by this constant.
const CDecimal kHundred(100);

}  // namespace

// Shows where the line came from as series, number and quantity, for example "A 17 (5)". Documents
// whose origin is neither 'O' nor 'N' get nothing, not even the heading.
CPrintVariables::Outcome CPrintVariables::RelatedQuantity()
{
    const char origin = m_doc.ClassifiedOrgType();
    if (origin != 'O' && origin != 'N')
        return Outcome::Rendered;
    if (m_bLabel) {
        Text("_sRelated_Doc");
        return Outcome::Rendered;
    }
    const dit_stru& line = m_doc.m_Row;
    if (LineType() == 'D' || line.dit_qty == 0)
        return Blank();
    // dit_org wins when both links are set; dit_po_dit counts only when dit_org is zero.
    const long related = line.dit_org != 0 ? line.dit_org : line.dit_po_dit;
    if (related == 0)
        return Blank();
    const char* heads = m_doc.m_Head.TableName();
    const char* lines = m_doc.m_Items.TableName();
    CMyDB db;
    // The related line leads to its own head through dit_dhd, so one row carries all three values.
    // If none is found the cell gets no output, yet the variable still counts as rendered.
    if (db.Open("SELECT dhd_ser,dhd_sqno,dit_qty FROM %s,%s WHERE %s.rfi=%ld AND %s.rfi=dit_dhd", heads, lines, lines,
                related, heads) &&
        db.Fetch()) {
        EscapeHTML(db.GetColValue(1));
        cgiouts("&nbsp;");
        EscapeHTML(TrimLeft(db.GetColValue(2)));
        cgiouts(" (");
        Quantity(CDecimal(std::atof(db.GetColValue(3))));
        cgiouts(")");
    }
    db.Close();
    return Outcome::Rendered;
}

// Lines of type 'D' have no unit to show, but the heading is still written.
CPrintVariables::Outcome CPrintVariables::Unit()
{
    if (!m_bLabel && LineType() == 'D')
        return Blank();
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::LineNet()
{
    // Mode 1 recomputes the amount from price and quantity, so the discounts stay out of it: 3 at
    // 10 with 20% off shows 30. Mode 2 shows a blank, and other values fall through to the stored
    // column.
    if (!m_bLabel && m_doc.m_nHidePrices == 1) {
        Amount(m_doc.m_Row.dit_up * m_doc.m_Row.dit_qty);
        return Outcome::Rendered;
    }
    if (!m_bLabel && m_doc.m_nHidePrices == 2)
        return Blank();
    return TheColumn();
}

// Unlike LineNet, this blanks the value for every non-zero m_nHidePrices, with no recomputed
// substitute.
CPrintVariables::Outcome CPrintVariables::LineTotal()
{
    if (!m_bLabel && m_doc.m_nHidePrices != 0)
        return Blank();
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::UnitPriceColumn()
{
    if (!m_bLabel) {
        if (m_doc.m_nHidePrices == 2)
            return Blank();
        // Furniture companies print dit_auxp1 in place of the unit price, but dit_up still decides
        // whether anything appears: a zero there blanks the cell.
        if (const CSysCompany* company = GetCompany(); company && company->IsFurnitureIndustry()) {
            if (m_doc.m_Row.dit_up == 0)
                return Blank();
            Data(m_doc.m_Items, "dit_auxp1");
            return Outcome::Rendered;
        }
    }
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::Description()
{
    if (m_bLabel) {
        Label(m_doc.m_Items, "dit_descr");
        return Outcome::Rendered;
    }
    const dit_stru& line = m_doc.m_Row;
    const CSysCompany* company = GetCompany();
    // The family comes from the article table, not from the line, so m_Article must hold this
    // line's article when the handler runs.
    if (company && company->IsBookStoreIndustry() && line.dit_type[0] == 'P') {
        Data(m_doc.m_Article, "kit_fam");
        cgiouts(" - ");
    }
    Data(m_doc.m_Items, "dit_descr");
    // The two options are appended only when printing, and each brings its own dash, so a line
    // with only dit_op2 gets a single separator.
    if (CAppStatus::IsPrinting()) {
        if (line.dit_op1 != 0) {
            cgiouts(" - ");
            Data(m_doc.m_Items, "dit_op1");
        }
        if (line.dit_op2 != 0) {
            cgiouts(" - ");
            Data(m_doc.m_Items, "dit_op2");
        }
    }
    return Outcome::Rendered;
}

// Claims only the heading. For the value it returns NotMine, so the name is left to the rest of
// the resolution.
CPrintVariables::Outcome CPrintVariables::DiscountTitle()
{
    if (m_bLabel) {
        Text("_sDisc.");
        return Outcome::Rendered;
    }
    return Outcome::NotMine;
}

// The reverse of DiscountTitle: it steps in only to hide a value, and leaves the heading and
// visible values to the caller.
CPrintVariables::Outcome CPrintVariables::DiscountColumns()
{
    if (!m_bLabel && m_doc.m_nHidePrices != 0)
        return Blank();
    return Outcome::NotMine;
}

CPrintVariables::Outcome CPrintVariables::Discount5()
{
    // An empty dhd_s_custom yields a zero character, which compares below '1' and so suppresses
    // the discount. The plus sign is written here because this value follows the other discounts.
    if (Head("dhd_s_custom")[0] > '1' && m_doc.m_Row.dit_dsc5 != 0) {
        cgiouts("+");
        Money(m_doc.m_Row.dit_dsc5);
    }
    return Outcome::Rendered;
}

// A line with a quantity gets the bare rate. The heading and lines with zero quantity go to
// LineTaxRate, which adds the percent sign.
CPrintVariables::Outcome CPrintVariables::LineTax()
{
    if (!m_bLabel && m_doc.m_Row.dit_qty != 0) {
        Rate(m_doc.m_Row.dit_tax);
        return Outcome::Rendered;
    }
    return LineTaxRate();
}

CPrintVariables::Outcome CPrintVariables::LineTaxRate()
{
    if (m_bLabel) {
        Label(m_doc.m_Items, "dit_tax");
        return Outcome::Rendered;
    }
    const dit_stru& line = m_doc.m_Row;
    // A zero rate is blank when the line has no price or sales tax is switched off. A priced line
    // with sales tax on still shows its zero rate.
    if (line.dit_tax == 0 && (line.dit_up == 0 || !GlobalSalesTaxEnabled()))
        return Blank();
    Rate(line.dit_tax);
    cgiouts("%");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::LineTaxAmount()
{
    if (m_bLabel) {
        Text("_sTax_Amt");
        return Outcome::Rendered;
    }
    const dit_stru& line = m_doc.m_Row;
    // Two units at 50 with 23% tax give 2 * (50 * 23 / 100) = 23. The false argument keeps a zero
    // amount visible.
    TwoDecimals(line.dit_qty * (line.dit_up * line.dit_tax / kHundred), false);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Separator12()
{
    // The plus appears only between two discounts that are both set. With 10, 5 and 0 this writes
    // "+", while Separator23 writes a space.
    cgiouts(m_doc.m_Row.dit_dsc1 != 0 && m_doc.m_Row.dit_dsc2 != 0 ? "+" : " ");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Separator23()
{
    cgiouts(m_doc.m_Row.dit_dsc2 != 0 && m_doc.m_Row.dit_dsc3 != 0 ? "+" : " ");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::ArticleCode()
{
    // Supplier documents prefer kit_bc2, but only from a loaded article and only when it is
    // filled; otherwise the variable's own column is used.
    if (!m_bLabel && SupplierDoc() && m_doc.m_Article.IsRowLoaded()) {
        const char* code = m_doc.m_Article.GetStr("kit_bc2");
        if (*code) {
            EscapeHTML(code);
            return Outcome::Rendered;
        }
    }
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::LineAmount()
{
    if (m_bLabel) {
        Text("_sAmount");
        return Outcome::Rendered;
    }
    const dit_stru& line = m_doc.m_Row;
    const CDecimal net = line.dit_qty * line.dit_up;
    const char mode = Status(3);
    // The fourth status character decides the tax: with '1' or '2', 2 at 50 stays 100, and
    // otherwise 23% is added to make 123. A status too short to have that character gives 0 and so
    // takes the tax branch.
    TwoDecimals(mode == '1' || mode == '2' ? net : net + net * line.dit_tax / kHundred, true);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::ArticlePrice()
{
    if (m_bLabel) {
        Text("_sUnit_Price");
        return Outcome::Rendered;
    }
    CItemPrice price;
    // Without a price for this article, currency and document date, nothing is written and the
    // variable still counts as rendered.
    if (!price.LoadPrice(static_cast<unsigned long>(m_doc.m_Row.dit_itm), nullptr, Head("dhd_cur"),
                         m_doc.m_Head.GetDateTime("dhd_dt")))
        return Outcome::Rendered;
    const bool taxIncluded = std::atoi(price.GetStr("kup_s_taxinc")) != 0;
    const CDecimal up = price.GetUnitPrice("kup_up");
    // A kit_tax of 23 becomes the factor (23 + 100) / 100 = 1.23.
    const CDecimal rate = (m_doc.m_Article.GetPercent("kit_tax") + 100) / kHundred;
    const bool net = NameIs("kit_up_net");
    // For kit_up_net the price goes out with tax, for the other name without it. A stored price
    // already in that form is printed as it is; otherwise 100 becomes 123, or 123 becomes 100, at
    // 23%.
    if (taxIncluded == net)
        Data(price, "kup_up");
    else
        UnitPrice(net ? up * rate : up / rate);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::LineTotalNet()
{
    if (m_bLabel) {
        Text("_sNet_Amount");
        return Outcome::Rendered;
    }
    const dit_stru& line = m_doc.m_Row;
    // The discount comes off before the tax is added: 2 at 50, less 10%, plus 23% is 110.70.
    // Amount leaves a zero result blank.
    Amount(line.dit_qty * line.dit_up * (kHundred - LineDiscount()) / kHundred * (kHundred + line.dit_tax) / kHundred);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::PriceNet()
{
    if (m_bLabel) {
        Text("_sNet_Price");
        return Outcome::Rendered;
    }
    if (m_doc.m_nHidePrices == 2)
        return Blank();
    const dit_stru& line = m_doc.m_Row;
    // Mode 1 passes zero on purpose: UnitPrice uses fmtBlankZero, so no price shows.
    UnitPrice(m_doc.m_nHidePrices == 1
                  ? CDecimal(0)
                  : line.dit_up * (kHundred - LineDiscount()) / kHundred * (kHundred + line.dit_tax) / kHundred);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Price()
{
    if (m_bLabel) {
        Text("_sPrice");
        return Outcome::Rendered;
    }
    if (m_doc.m_nHidePrices == 2)
        return Blank();
    // Tax is added but the line discounts are not taken off, and only mode 2 hides this price.
    UnitPrice(m_doc.m_Row.dit_up * (kHundred + m_doc.m_Row.dit_tax) / kHundred);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Batch()
{
    const CSysCompany* company = GetCompany();
    if (m_bLabel) {
        Text(company ? company->BatchLabel() : "");
        return Outcome::Rendered;
    }
    if (company && company->IsFurnitureIndustry()) {
        Data(m_doc.m_Items, "dit_batch");
        // The percentage is tested by its whole part, so 0.5 is left out while 12.5 is shown in
        // brackets after the batch.
        if (static_cast<long>(m_doc.m_Row.dit_auxp2.ToDouble()) != 0) {
            cgiouts(" (");
            Rate(m_doc.m_Row.dit_auxp2);
            cgiouts("%)");
        }
        return Outcome::Rendered;
    }
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::AuxiliaryColumn()
{
    if (!m_bLabel)
        return TheColumn();
    const CSysCompany* company = GetCompany();
    if (!company)
        return Outcome::Rendered;
    // The last branch takes every name other than the four tested, so a new auxiliary column needs
    // its own test here or it gets the best-before heading.
    const char* label = NameIs("dit_auxp1")   ? company->AuxPrice1Label()
                        : NameIs("dit_auxp2") ? company->AuxPrice2Label()
                        : NameIs("dit_auxq1") ? company->AuxQty1Label()
                        : NameIs("dit_auxq2") ? company->AuxQty2Label()
                                              : company->BestBeforeLabel();
    Text(label);
    return Outcome::Rendered;
}
