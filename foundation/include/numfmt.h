#pragma once
// The display currency and number formatting.
//
// Amounts are written with fmtnum (the user's separators, the display currency's decimals and
// symbol) and read back from localized text with MoneyValue. fmtnum and ConvertFromLocalized answer
// in process-wide buffers that the next call overwrites.
//
// The display currency is an object of the running program (the application object owns it and
// registers it with SetDisplayCurrency); without one, the formatting uses CCurrency's defaults.

#include <string>

#include "dbcolumns.h"
#include "decimal.h"
#include "options.h"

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

// The program's display currency; the caller keeps it alive while registered (null: none).
void SetDisplayCurrency(CCurrency* currency);
CCurrency* GetCurrency();          // null before one is registered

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
// The separators are read once a process from the user's number format (GetNumFormat).
char GetDecimalSeparator();
char GetThousandsSeparator();
// Sets both separators (they are then no longer read from the number format).
void SetNumberSeparators(char decimalSeparator, char thousandsSeparator);

// ---- Sales taxes and column kinds ----------------------------------------------------------------------
void SetGlobalSalesTaxList(COptions& list);   // adds every entry of the list
const COptions& GetGlobalSalesTaxList();
// The rate list the forms offer is read only when a page uses it: the layer that reads the rates
// names its reader here, and the list's first use (reading it or adding to it) calls that reader
// once, which adds the rates with SetGlobalSalesTaxList. Without a reader the list holds what was
// added. Naming a reader (null included) lets the next use call it.
void SetSalesTaxListReader(void (*reader)());
// True for the integer, decimal and row-id data kinds.
bool FieldTypeIsNumeric(fdtType type);
