// doc_taxes, the request's default tax rate and rate list, and the tax labels.

#include "taxes.h"


#include "column_name.h"
#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "countries.h"
#include "kstring.h"
#include "mydb.h"
#include "params.h"
#include "resources.h"
#include "shortread.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using columnname::Is;

// The rate as shown in lists and stored in tax_id: "23", "6,5" (the user's decimal mark).
std::string RateText(const CDecimal& rate) { return fmtnum(rate, 0, 2, fmtThousands | fmtCutZeros); }

// The tax state of one request.
struct TaxState {
    CDecimal defaultRate;
    bool prepared = false;
    bool prepareResult = false;
    bool rowKept = false;         // the default row came with the company's statement
    std::string keptRow;          // its rate ("" when no row is marked default)
    bool keptRowApplied = false;
    int irsTax = -1;              // -1 not read yet
    // The rows asked of TaxRowOfRate, by the rate's text at the column's full precision.
    std::map<std::string, TaxRateRow> rateRows;
};

TaxState& State()
{
    static TaxState state;
    return state;
}

// The text of a parameter ("" when unset).
std::string Parameter(const char* name)
{
    std::string value;
    CParams::Restore(name, value);
    return value;
}

// The parameter, or the translated key when the parameter is empty.
const char* LabelOr(std::string& buffer, const char* parameter, const char* key)
{
    buffer = Parameter(parameter);
    if (buffer.empty())
        buffer = qvString2(nullptr, key);
    return buffer.c_str();
}

// The rows still valid today.
std::string CurrentRatesCondition()
{
    CMyDateTime today;
    return std::string("(tax_to = 0 OR tax_to IS NULL OR tax_to='' OR tax_to >= ") + today.GetSQLDateTime() + ")";
}

// The default rate before the rows are read: the company's parameter, when set.
void ApplyDefaultParameter()
{
    CParams::LoadParams();
    std::string dft = Parameter("DefaultVAT");
    if (!dft.empty())
        SetDefaultTax(CDecimal(dft.c_str()));
}

// Reads the rates valid today into the list; the last row marked default becomes the default rate.
bool ReadCurrentRates(COptions& list)
{
    CShortRead db;
    CTaxes taxes;
    taxes.SetDatabase(*db);
    if (!taxes.RSDeclare(__FILE__, __LINE__))
        return false;
    const std::string where = CurrentRatesCondition();
    taxes.SetWhereClause(where.c_str());
    taxes.SetOrderBy("tax");
    if (!taxes.RSOpen())
        return false;
    while (taxes.RSFetch()) {
        CDecimal rate = taxes.GetPercent("tax");
        std::string text = RateText(rate);
        list.Add(text, text);
        if (std::atol(taxes.GetStr("tax_dft")) != 0)
            SetDefaultTax(rate);
    }
    taxes.RSClose();
    return true;
}

}  // namespace

// ---- CTaxes ---------------------------------------------------------------------------------------------

CTaxes::CTaxes(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "tax_id", ftText, fdtChar, 5, "_sST_ID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "tax", ftPercent, fdtPercent, 0, "_sTax");
    AddCol(0, kDispFlagsDefaultList, "tax_dft", ftCheckBox, fdtChar, 1, "_sDefault");
    AddCol(1, kDispFlagsDefaultList, "tax_code", ftDropDown, fdtChar, 20, "_sTax_Code");
    AddCol(0, kDispFlagsDefaultList, "tax_to", ftDate, fdtDate, 0, "_sExpiry");
    AddCol(0, kDispFlagsDefaultList, "tax_s_rsn", ftCheckBox, fdtChar, 1, "_sIndicate_Legal_Precepts");
    AddCol(0, kDispFlagsDefaultList, "tax_reasons", ftTextArea, fdtText, 1000, "_sLegal_Precepts_for_VAT_Exemption");
    SetOrderBy("tax");
}

bool CTaxes::OnRowSave()
{
    State().rateRows.clear();
    std::string text = RateText(GetPercent("tax"));
    Set("tax_id", text.c_str());
    return true;
}

bool CTaxes::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "tax_code"))
        return false;
    options.Add("NORM", "_sNormal");
    options.Add("INT", "_sIntermediary");
    options.Add("RED", "_sReduced");
    options.Add("EXM", "_sExempted");
    options.Add("N.A.", "_sNot_Applicable");
    return true;
}

bool CTaxes::TaxExists(const CDecimal& rate)
{
    CShortRead db;
    std::string text = rate.ToString(-1);
    return db->ExistAny("doc_taxes WHERE tax=%s", text.c_str());
}

// ---- Default rate and rate list ---------------------------------------------------------------------------

bool PrepareDefaultTax()
{
    TaxState& state = State();
    if (state.prepared)
        return state.prepareResult;
    state.prepared = true;
    state.prepareResult = true;
    if (!GlobalSalesTaxEnabled())
        return true;

    ApplyDefaultParameter();
    COptions list;
    state.prepareResult = ReadCurrentRates(list);
    SetGlobalSalesTaxList(list);
    return state.prepareResult;
}

std::string DefaultTaxRowExpression()
{
    // The rows are read in the order of their rates and the last default one wins: the highest.
    return "(SELECT MAX(tax) FROM doc_taxes WHERE tax_dft IN ('1','2','3','4','5','6','7','8','9') AND " +
           CurrentRatesCondition() + ")";
}

void KeepDefaultTaxRow(const char* rate)
{
    TaxState& state = State();
    state.rowKept = true;
    state.keptRow = rate ? rate : "";
    state.keptRowApplied = false;
}

bool DefaultTaxRowKept() { return State().rowKept; }

CDecimal GetDefaultTax(bool)
{
    TaxState& state = State();
    if (state.prepared || !state.rowKept) {
        PrepareDefaultTax();
        return state.defaultRate;
    }
    // As PrepareDefaultTax settles it, from the row the company's statement brought.
    if (!state.keptRowApplied) {
        state.keptRowApplied = true;
        if (GlobalSalesTaxEnabled()) {
            ApplyDefaultParameter();
            if (!state.keptRow.empty())
                SetDefaultTax(CDecimal(state.keptRow.c_str()));
        }
    }
    return state.defaultRate;
}

void SetDefaultTax(const CDecimal& rate, const CDecimal&)
{
    State().defaultRate = rate;
    std::string text = rate.ToString(2);
    VarSet("defaultVAT", text.c_str());
}

bool GlobalIRSTaxEnabled()
{
    TaxState& state = State();
    if (state.irsTax >= 0)
        return state.irsTax == 1;
    CSysCompany* company = GetCompany();
    // Without the company record there is no answer yet: ask again later.
    if (!company)
        return false;
    state.irsTax = std::atol(company->GetStr("cmp_s_irstax")) != 0 ? 1 : 0;
    return state.irsTax == 1;
}

void ResetTaxState() { State() = TaxState(); }

// ---- The row of one rate ----------------------------------------------------------------------------------

const TaxRateRow& TaxRowOfRate(const CDecimal& rate)
{
    // Five decimals hold every rate the column stores (three) exactly, so equal rates share a key.
    const std::string key = rate.ToString(5);
    std::map<std::string, TaxRateRow>& rows = State().rateRows;
    if (const auto known = rows.find(key); known != rows.end())
        return known->second;
    TaxRateRow row;
    CShortRead db;
    CTaxes taxes;
    taxes.SetDatabase(*db);
    row.found = taxes.RowLoad(("tax=" + key).c_str());
    if (row.found) {
        row.asksReason = std::atol(taxes.GetStr("tax_s_rsn")) != 0;
        row.hasReasons = *TrimLeft(taxes.GetStr("tax_reasons")) != '\0';
        row.until = taxes.GetDateTime("tax_to");
    }
    return rows.emplace(key, row).first->second;
}

// ---- Labels ---------------------------------------------------------------------------------------------

const char* VATNameText(unsigned)
{
    static std::string text;
    text = Parameter("VATNameText");
    if (!text.empty())
        return text.c_str();

    CSysCompany* company = GetCompany();
    const CountryConfigDataStructure* config =
        company ? GetCountryConfiguration(company->GetStr("cmp_country")) : nullptr;
    if (config) {
        std::string longLabel = qvString2(nullptr, config->taxIdLabelLong);
        std::string shortLabel = qvString2(nullptr, config->taxIdLabel);
        std::string taxName = qvString2(nullptr, config->taxName);
        CParams::Save("VATIDTextL", longLabel.c_str());
        CParams::Save("VATIDText", shortLabel.c_str());
        CParams::Save("VATNameText", taxName.c_str());
        text = Parameter("VATNameText");
    }
    if (text.empty())
        text = qvString2(nullptr, "_sVAT");
    return text.c_str();
}

const char* VATIDText(unsigned longForm)
{
    static std::string text;
    if (longForm)
        return LabelOr(text, "VATIDTextL", "_sTaxpayer_ID");
    return LabelOr(text, "VATIDText", "_sVAT_ID");
}

const char* IRSNameText(unsigned)
{
    static std::string text;
    return LabelOr(text, "IRSNameText", "_sIRS");
}

const char* STAMPNameText(unsigned)
{
    static std::string text;
    return LabelOr(text, "STAMPNameText", "_sStamp_Duty");
}
