// The forms above the analytics: year and display mode, and period, kind of movements and warehouse.
#include "prodanalytics.h"

#include "doctypes.h"

#include "controls.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Each pair is a stored key and the name of its label. "AK" has to stay in the table, because
// CYearDisplayForm falls back to it when the display it is given matches no key.
const char* const kDisplayModes[][2] = {
    {"QU", "_sQuantity"}, {"AU", "_sAmount"}, {"AK", "_sIn_Thousands"}, {"DT", "_sDetails"}};

// "*" stands for all kinds and is also the fallback selection, so CAnalysisForm relies on its
// being present.
const char* const kAnalysisKinds[][2] = {
    {"*", "_sStock"},     {"C", "_sSales"},        {"S", "_sPurchases"}, {"M", "_sCustomer_Service"},
    {"P", "_sManufactures"}, {"W", "_sTransfers"}, {"O", "_sOrders"},    {"N", "_sCustomers_Consigned"},
    {"R", "_sSuppliers_Consigned"}, {"B", "_sPurchase_Orders"}};

// Accepts one to nine digits: "0012" passes, while "", "-5" and "1234567890" fail. The length
// limit keeps an accepted value at 999999999 or less, which fits a 32-bit integer.
bool AllDigits(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    // The cast is needed because isdigit is undefined for negative values, which a plain char
    // above 127 can have.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}


}  // namespace

// ---- CYearDisplayForm -----------------------------------------------------------------------------------------------

CYearDisplayForm::CYearDisplayForm(const char* displayName, unsigned year, std::string& display)
    : CQuorinFormDriver(nullptr, 1, 2), m_Cells{{"_lYear", 1, 1}, {displayName, 1, 1}}
{
    m_Years.Add("*", "_sAll");
    const int current = CMyDateTime().GetYear();
    // Ten years, newest first: with 2024 as the current year the list runs from 2024 down to 2015.
    for (int y = current; y > current - 10; --y)
        m_Years.Add(static_cast<long>(y), static_cast<long>(y));
    m_Years.m_sSelected = year == 0 ? "*" : std::to_string(year);

    for (const auto& mode : kDisplayModes)
        m_Display.Add(mode[0], mode[1]);
    // display is the caller's own string, so an unknown mode is replaced there too and the caller
    // works with the same mode the list shows.
    if (!m_Display.LookupKeyUnsafe(display.c_str()))
        display = "AK";
    m_Display.m_sSelected = display;

    FormAddField2("_lYear", ftDropDown, &m_Years, fdtChar, 6, dfSubmitOnChange | 0x31000);
    FormAddField2(displayName, ftDropDown, &m_Display, fdtChar, 14, dfSubmitOnChange | 0x31000);
}

// The form has one row, so the row is ignored. A column past the second yields the first cell,
// which keeps the index inside m_Cells.
FLD_STRU& CYearDisplayForm::FieldData(unsigned, unsigned col) { return m_Cells[col < 2 ? col : 0]; }

// ---- CAnalysisForm -------------------------------------------------------------------------------------------------

CAnalysisForm::CAnalysisForm(CMyDateTime& from, CMyDateTime& to, std::string& display, std::string& warehouse)
    : CDateRangeForm(from, to)
{
    COptions& kinds = Options();
    for (const auto& kind : kAnalysisKinds)
        kinds.Add(kind[0], kind[1]);
    // A stored letter outside the list is handed on (the analysis reports it and shows every kind);
    // anything that is not one letter or digit is no choice at all.
    display = UserProfile.Get("_aDisplay");
    if (display.size() != 1 || !std::isalnum(static_cast<unsigned char>(display[0])))
        display = "*";
    // The two values may differ: a stored "X" stays in display for the caller, while the list
    // shows "*".
    kinds.m_sSelected = kinds.LookupKeyUnsafe(display.c_str()) ? display : "*";

    m_Warehouses.Add("*", "_sAll");
    CWarehouseHelper helper(m_Warehouses);
    // A submitted choice goes into the profile before the profile is read below; the other way
    // round, the form would show the previous choice.
    if (FormDataSubmited())
        Export(UserProfile, "_aWarehouse");
    warehouse = UserProfile.Get("_aWarehouse");
    // Only the form of the value is tested, not whether the list has such a warehouse. The result
    // goes back to the caller as well as to the list.
    if (!AllDigits(warehouse))
        warehouse = "*";
    m_Warehouses.m_sSelected = warehouse;
}

bool CAnalysisForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    const FLD_STRU& cell = FieldData(row, col);
    // The title pass is left to the base class, so the warehouse list is drawn once, beside the
    // value. The name is tested first because strcmp must not be given a null pointer.
    if ((flags & cellTitle) == 0 && cell.name && std::strcmp(cell.name, "_aDisplay") == 0) {
        DrawDisplayCell(row, col, flags);
        return true;
    }
    return CDateRangeForm::DoField(row, col, flags);
}

void CAnalysisForm::DrawDisplayCell(unsigned row, unsigned col, unsigned flags)
{
    // The call names the base class on purpose: a plain DoField would come back here through the
    // override and never end.
    CDateRangeForm::DoField(row, col, flags);
    DrawWarehouses();
}

// The warehouse is no cell of the form's grid, so its label and list are written by hand into the
// display cell. Both use the same name, which ties the label to the list.
void CAnalysisForm::DrawWarehouses()
{
    cgiouts("&nbsp;");
    LabelBegin("aWarehouse");
    cgiouts(qvString2(nullptr, "_sWarehouse"));
    LabelEnd();
    DropList("aWarehouse", "aWarehouse", &m_Warehouses, 20, 0x31000);
}
