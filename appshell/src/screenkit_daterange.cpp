// CDateRangeForm: from-date, to-date, display choice and update button above a report.

#include "screenkit.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"

#include <cstring>

namespace {

// One row of nine cells; the blank ones space the fields out.
FLD_STRU kRangeCells[] = {
    {"_lFrom", 1, 1}, {"_lTo", 1, 1},    {nullptr, 1, 1}, {nullptr, 1, 1}, {"_aDisplay", 1, 1},
    {nullptr, 1, 1},  {"_aUpdate", 1, 1}, {nullptr, 1, 1}, {"etc", 1, 1},
};
constexpr unsigned kRangeColumns = sizeof kRangeCells / sizeof kRangeCells[0];

constexpr unsigned kRangeFieldFlags = 0x31000;

}  // namespace

CDateRangeForm::CDateRangeForm(CMyDateTime& from, CMyDateTime& to)
    : CQuorinFormDriver(nullptr, 1, kRangeColumns), m_From(from), m_To(to)
{
    FormAddField2("_lFrom", ftDate, &m_From, fdtDate, 0, kRangeFieldFlags);
    FormAddField2("_lTo", ftDate, &m_To, fdtDate, 0, kRangeFieldFlags);
    FormAddField2("_aDisplay", ftDropDown, &m_Options, fdtChar, 14, dfSubmitOnChange | kRangeFieldFlags);
    FormAddField2("_aUpdate", ftSubmit, nullptr, fdtChar, 0, kRangeFieldFlags);
    FormAddField2("etc", ftSubmit, nullptr, fdtChar, 0, kRangeFieldFlags);
    // The fields read the post into the caller's dates, which hold the user's last range first: a
    // posted date that is no date then keeps it. The posted range is stored before the dates are
    // taken, so that the report of this very request uses it.
    TakeStoredDates();
    if (GetCGILong("bRangeForm") == 0)
        return;
    GetFormDataToProfile("9", UserProfile);
    for (CFormField& field : Fields())
        if (field.DateError()) {
            TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, field.Name()), qvString2(nullptr, "_sInvalid_date"));
            break;
        }
    TakeStoredDates();
}

void CDateRangeForm::TakeStoredDates()
{
    if (UserProfile.IsSet("_lFrom"))
        m_From = UserProfile.Get("_lFrom");
    if (UserProfile.IsSet("_lTo"))
        m_To = UserProfile.Get("_lTo");
}

CDateRangeForm::~CDateRangeForm() = default;

FLD_STRU& CDateRangeForm::FieldData(unsigned, unsigned col) { return kRangeCells[col < kRangeColumns ? col : 0]; }

bool CDateRangeForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    const FLD_STRU& cell = FieldData(row, col);
    if (cell.name && std::strcmp(cell.name, "etc") == 0) {
        DoExtraField((flags & cellTitle) != 0);
        return true;
    }
    return CQuorinFormDriver::DoField(row, col, flags);
}

void CDateRangeForm::DoExtraField(bool) { cgiouts("&nbsp;"); }

void CDateRangeForm::DoForm()
{
    cgiHiddenInput("bRangeForm", "1");
    EnableFormFields();
    CKelmTableDriver::DoForm();
}
