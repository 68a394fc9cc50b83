// The vocabulary of print variables: one object per variable asked of a document, with the handlers
// of the names the program knows (printvars.cpp: header, copies and pages; printvars_lines.cpp: lines;
// printvars_totals.cpp: totals, transport and logo). Private to docviews.
#pragma once

#include "printabledoc.h"

#include "numfmt.h"
#include "decimal.h"

#include <string>

class CKelmTable;

class CPrintVariables {
public:
    enum class Outcome { NotMine, Rendered, NotRendered };

    CPrintVariables(CPrintableDocument& doc, const char* name, bool label, bool query, CCol** column, bool output,
                    CFieldArgs* args);

    // The whole resolution of the name.
    bool Render();

private:
    typedef Outcome (CPrintVariables::*Handler)();
    struct Entry {
        const char* name;
        bool prefix;
        bool withoutOutput;    // also written when output is off
        Handler handler;
    };
    static const Entry kVocabulary[];

    Outcome Vocabulary();
    bool Column(CKelmTable* table, const char* name);   // a column by name, generic rendering
    bool AnyColumn();
    Outcome TheColumn();                                // the variable's own name as a column
    bool LastNames();

    // ---- writers -----------------------------------------------------------------------------------
    Outcome Blank();
    void Text(const char* key);                         // translated
    void Number(const CDecimal& value, int decimals, unsigned flags);
    void Money(const CDecimal& value) { Number(value, 0, fmtMoney | fmtThousands); }
    void Amount(const CDecimal& value) { Number(value, 0, fmtMoney | fmtThousands | fmtBlankZero); }
    void UnitPrice(const CDecimal& value)
    {
        Number(value, 0, fmtMoney | fmtThousands | fmtBlankZero | fmtCalcDecimals);
    }
    void TwoDecimals(const CDecimal& value, bool blankZero)
    {
        Number(value, 2, fmtThousands | fmtCalcDecimals | (blankZero ? fmtBlankZero : 0u));
    }
    void Rate(const CDecimal& value) { Number(value, 2, fmtThousands | fmtCutZeros); }
    void Quantity(const CDecimal& value) { Number(value, 5, fmtThousands | fmtCutZeros); }
    void Data(CKelmTable& table, const char* column);
    void Label(CKelmTable& table, const char* column);

    // ---- the document ------------------------------------------------------------------------------
    const char* Head(const char* column);
    CDecimal HeadAmount(const char* column);
    char TypeLetter();
    char Status(size_t position);                       // a character of dhd_s_stt; 0 beyond it
    bool Voided() { return Status(0) == 'n'; }
    bool Draft();
    bool SupplierDoc() { return m_doc.GetEntType() == etSupplier; }
    bool NameIs(const char* name) const { return m_sName == name; }
    char LineType() const;
    CDecimal LineDiscount() const;                      // the three line discounts as one

    // ---- header, copies and pages (printvars.cpp) -------------------------------------------------------
    Outcome ChargesOrNotApplicable();
    Outcome SecondDescription();
    Outcome WarehouseColumn();
    Outcome TaxNumber();
    Outcome Notes();
    Outcome Observations();
    Outcome Issue();
    Outcome Pages();
    Outcome ItemNumber();
    Outcome Spell();
    Outcome Gross();
    Outcome Total();
    Outcome Net();
    Outcome LogoText();
    Outcome FooterText();
    Outcome ProcessedBy();
    Outcome TotalDiscount();
    Outcome Taxes();
    Outcome TaxLine();
    Outcome TaxSummary();
    Outcome Number();
    Outcome Stamp();
    Outcome IssueTime();
    Outcome Warehouse();
    Outcome Warehouse2();
    Outcome YourReference();
    Outcome DueDate();
    Outcome OriginReference();
    Outcome SeriesTitle();

    // ---- lines (printvars_lines.cpp) --------------------------------------------------------------------
    Outcome RelatedQuantity();
    Outcome Unit();
    Outcome LineNet();
    Outcome LineTotal();
    Outcome UnitPriceColumn();
    Outcome Description();
    Outcome DiscountTitle();
    Outcome DiscountColumns();
    Outcome Discount5();
    Outcome LineTax();
    Outcome LineTaxRate();
    Outcome LineTaxAmount();
    Outcome Separator12();
    Outcome Separator23();
    Outcome ArticleCode();
    Outcome LineAmount();
    Outcome ArticlePrice();
    Outcome LineTotalNet();
    Outcome PriceNet();
    Outcome Price();
    Outcome Batch();
    Outcome AuxiliaryColumn();

    // ---- totals, transport and logo (printvars_totals.cpp) -----------------------------------------------
    Outcome Freight();
    Outcome Volumes();
    Outcome ShipDate();
    Outcome CountryOfOrigin();
    Outcome LineSums();
    Outcome TotalQuantity();
    Outcome Withholding();
    Outcome Payment();
    Outcome Transportation();
    Outcome FooterLogoText();
    Outcome Picture();
    Outcome Logo();

    CPrintableDocument& m_doc;
    std::string m_sName;
    bool m_bLabel;
    bool m_bQuery;
    CCol** m_pColumn;
    bool m_bOutput;
    CFieldArgs* m_pArgs;
};
