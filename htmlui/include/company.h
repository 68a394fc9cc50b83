#pragma once
// The company record, the display currency and number formatting.
//
// Each company database holds one company: the single row of sys_company, handled by CSysCompany.
// The running program's application object (CBasicApp) owns that record and the display currency;
// every library reaches them through GetApp, GetCompany and GetCurrency once the program has
// registered its object with SetApp.
//
// Amounts are written with fmtnum (the user's separators, the display currency's decimals and
// symbol) and read back from localized text with MoneyValue. fmtnum and ConvertFromLocalized answer
// in process-wide buffers that the next call overwrites.
//
// Two columns hold secrets of the tax authority's web service (cmp_ta_pw, cmp_ta_ws_aut): they are
// stored encrypted, never written into a page, and decrypted only by GetWebServiceSecret for the
// web-service call.

#include <string>

#include "dbcolumns.h"
#include "decimal.h"
#include "kelmtable.h"
#include "options.h"

class CBasicApp;
class CKelmModule;

// ---- Display currency ------------------------------------------------------------------------------

// Where the currency symbol goes when an amount is written.
enum moneyConst {
    moneyNoSymbol = 0,
    moneySymbolAsDecimalMark = 1,   // its first character replaces the decimal mark: 12$50
    moneySymbolBefore = 2,
    moneySymbolAfter = 3,
};

class CCurrency {
public:
    void SetUnit(const char* unit);
    const char* GetUnit() const { return m_sUnit.c_str(); }
    void SetUnitLiteral(const char* literal);          // the unit's name for amounts in words
    const char* GetUnitLiteral() const { return m_sUnitLiteral.c_str(); }
    void SetCentsLiteral(const char* literal);
    const char* GetCentsLiteral() const { return m_sCentsLiteral.c_str(); }
    void SetDecimals(int decimals);                    // clamped to 0..5
    unsigned char GetDecimals() const { return m_nDecimals; }
    void SetDecCalc(int decimals);                     // decimals of unit prices, kept as given
    unsigned char GetDecCalc() const { return m_nDecCalc; }
    void SetSymbol(const char* symbol);
    const char* GetSymbol() const { return m_sSymbol.c_str(); }
    void SetSymbolPos(moneyConst position);
    moneyConst GetSymbolPos() const { return m_nSymbolPos; }

private:
    std::string m_sUnit = "EUR";
    std::string m_sUnitLiteral = "EUR";
    std::string m_sCentsLiteral = "cents";
    unsigned char m_nDecimals = 2;
    unsigned char m_nDecCalc = 2;
    std::string m_sSymbol;
    moneyConst m_nSymbolPos = moneyNoSymbol;
};

// ---- The company record (sys_company) ----------------------------------------------------------------

class CSysCompany : public CKelmTable {
public:
    explicit CSysCompany(CKelmModule* module = nullptr);

    const char* ID() override { return "cmp"; }
    const char* TableName() override { return "sys_company"; }
    const char* Title() override { return "_sCompany"; }

    // Derives the flags from the loaded row; called once the company row was read.
    void Initialize();
    // The company name: m_sCompanyName, filled on first use from the request variable "cmpName"
    // or else from the column cmp_name.
    const char* GetCompanyName();

    bool OnRowModify() override;                      // cmp_name and cmp_cur become read-only
    bool OnAddOptions(const char* column, COptions& options) override;
    // Encrypts the web-service secrets before they are written; an empty post keeps the stored one.
    bool OnRowSave() override;
    // The web-service secrets are never written into a page.
    void DrawFieldData(const char* column, bool control, bool submitOnChange, std::string* extra) override;

    // The plain text of a web-service secret (cmp_ta_pw or cmp_ta_ws_aut) of the loaded row, for
    // the web-service call only. False, with the error tracked, when it cannot be decrypted.
    bool GetWebServiceSecret(const char* column, std::string& plain);

    // The company works under the Portuguese rules: cmp_country is exactly "PT".
    bool InPortugal();
    // The global sales-tax rule of this row: cmp_s_salestax is a non-zero number, or InPortugal.
    bool RequestsSalesTax();

    bool IsAxBIndustry() const { return m_bChemical || m_bTechnicalConstruction; }
    bool HasAuxQty1() const;
    bool IsFoodIndustry() const { return m_bFood; }
    bool IsBookStoreIndustry() const { return m_bBookStore; }
    bool IsChemicalIndustry() const { return m_bChemical; }
    bool IsTechnicalConstructionIndustry() const { return m_bTechnicalConstruction; }
    bool IsFurnitureIndustry() const { return m_bFurniture; }
    bool HasSalesTax() const { return m_bSalesTax; }
    bool HasEcoTax() const { return m_bEcoTax; }
    bool HasStampDutyTax() const { return m_bStampDuty; }
    bool HasAuxPrice1() const { return m_bAuxPrice1; }
    const char* AuxPrice1Label() const { return m_sAuxPrice1Label.c_str(); }
    bool HasAuxPrice2() const { return m_bAuxPrice2; }
    const char* AuxPrice2Label() const { return m_sAuxPrice2Label.c_str(); }
    const char* AuxQty1Label() const { return m_sAuxQty1Label.c_str(); }
    bool HasAuxQty2() const { return m_bAuxQty2; }
    const char* AuxQty2Label() const { return m_sAuxQty2Label.c_str(); }
    bool HasBestBefore() const { return m_bBestBefore; }
    const char* BestBeforeLabel() const { return m_sBestBeforeLabel.c_str(); }
    bool HasBatch() const { return m_bBatch; }
    const char* BatchLabel() const { return m_sBatchLabel.c_str(); }
    bool HasAuxDate1() const { return m_bAuxDate1; }
    const char* AuxDate1Label() const { return m_sAuxDate1Label.c_str(); }
    bool HasAuxDate2() const { return m_bAuxDate2; }
    const char* AuxDate2Label() const { return m_sAuxDate2Label.c_str(); }
    bool HasOption1() const { return m_bOption1; }
    bool HasOption2() const { return m_bOption2; }
    const char* Option1Label() const { return m_sOption1Label.c_str(); }
    const char* Option2Label() const { return m_sOption2Label.c_str(); }

    static std::string m_sCompanyName;

private:
    void DeclareColumns();
    void ClearFlags();
    bool SealSecretColumn(const char* column);

    bool m_bCompanyLoaded = false;
    bool m_bFood = false;
    bool m_bBookStore = false;
    bool m_bChemical = false;
    bool m_bTechnicalConstruction = false;
    bool m_bFurniture = false;
    bool m_bSalesTax = false;
    bool m_bEcoTax = false;
    bool m_bStampDuty = false;
    bool m_bAuxPrice1 = false;
    std::string m_sAuxPrice1Label;
    bool m_bAuxPrice2 = false;
    std::string m_sAuxPrice2Label;
    bool m_bAuxQty1 = false;
    std::string m_sAuxQty1Label;
    bool m_bAuxQty2 = false;
    std::string m_sAuxQty2Label;
    bool m_bBestBefore = false;
    std::string m_sBestBeforeLabel;
    bool m_bBatch = false;
    std::string m_sBatchLabel;
    bool m_bAuxDate1 = false;
    std::string m_sAuxDate1Label;
    bool m_bAuxDate2 = false;
    std::string m_sAuxDate2Label;
    bool m_bOption1 = false;
    bool m_bOption2 = false;
    std::string m_sOption1Label;
    std::string m_sOption2Label;
};

// Process-wide industry flags (cleared by CSysCompany::Initialize; nothing sets them).
bool IsGoldsmithIndustry();
bool IsPyrotechnicsIndustry();

// ---- The application object -------------------------------------------------------------------------
void SetApp(CBasicApp* app);       // once per process, right after the program created its object
CBasicApp* GetApp();
CSysCompany* GetCompany();         // null before SetApp
CCurrency* GetCurrency();          // null before SetApp

// ---- Number formatting ----------------------------------------------------------------------------------

// Bits of fmtnum's last argument.
enum fmtnumFormat : unsigned {
    fmtBlankZero = 0x1,          // zero gives blanks (or nothing with fmtNoPad)
    fmtMoney = 0x2,              // an amount in the display currency: its decimals and symbol position
    fmtTrimRight = 0x4,          // trailing blanks removed
    fmtNoPad = 0x8,              // leading blanks removed
    fmtThousands = 0x10,         // thousands separators
    fmtCalcDecimals = 0x20,      // the currency's calculation decimals (at most 5)
    fmtCutZeros = 0x40,          // trailing zeros of the fraction dropped
    fmtSymbol = 0x80,            // the currency symbol is written (with fmtMoney)
    fmtNoCalcDecimals = 0x200,   // cancels fmtCalcDecimals
    fmtThousandUnits = 0x400,    // an amount is shown in thousands (with fmtMoney)
};

// The value right-aligned in `width` characters (0: as long as needed) with `decimals` decimals and
// the flags above; asterisks when it does not fit. The result lives in a 256-byte process-wide
// buffer overwritten by the next call.
const char* fmtnum(const CDecimal& value, int width, int decimals, unsigned flags);
void fmtnum_ForceThousands(bool on);   // every money amount in thousands
// Shorthands over fmtnum for the lists and messages; each answers fmtnum's buffer.
// fmtMoney and fmtThousands added, 0 decimals (the display currency's).
const char* fmtnum_Money(unsigned flags, int width, const CDecimal& amount);
// The decimals given (1 is taken as 2), with fmtThousands added.
const char* fmtnum_Fixed(int decimals, unsigned flags, int width, const CDecimal& value);
// The decimals given (1 is taken as 2), with fmtThousands and fmtCutZeros added.
const char* fmtnum_Decimals(unsigned flags, int decimals, int width, const CDecimal& value);
// Five decimals, with fmtThousands and fmtCutZeros added.
const char* fmtnum_Quantity(unsigned flags, int width, const CDecimal& quantity);
// Reads a localized amount: blanks and thousands separators dropped, the decimal separator read as
// '.', a leading symbol skipped when the symbol stands before the number. No number reads as 0.
CDecimal MoneyValue(const char* text);
// MoneyValue written with five decimals (flag true) or six (false); the next call overwrites it.
const char* ConvertFromLocalized(const char* text, bool fiveDecimals);
char GetDecimalSeparator();
char GetThousandsSeparator();

// ---- Sales taxes and column kinds ----------------------------------------------------------------------
void SetGlobalSalesTaxList(COptions& list);   // adds every entry of the list
const COptions& GetGlobalSalesTaxList();
// True for the integer, decimal and row-id data kinds.
bool FieldTypeIsNumeric(fdtType type);
