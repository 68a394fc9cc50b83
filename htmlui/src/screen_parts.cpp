// The record screen skeleton (CBasicDetails) and the small screen helpers: html, CRenderVar, the
// from/to date pair and the year and month lists.

#include "screens.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "controls.h"
#include "datetime.h"
#include "kelmtable.h"
#include "resources.h"
#include "session.h"

#include <cstdlib>
#include <string>

// ---- CBasicDetails -----------------------------------------------------------------------------------------

CBasicDetails::CBasicDetails(const char* prefix) : m_State(prefix) {}

CBasicDetails::~CBasicDetails() = default;

bool CBasicDetails::CanDelete() { return m_bCanDelete; }
bool CBasicDetails::CanEdit() { return m_bCanEdit; }
bool CBasicDetails::IsDataValid() { return true; }
void CBasicDetails::ClearObject() {}
void CBasicDetails::ProcessFormData() {}
void CBasicDetails::DisplayForm() {}
bool CBasicDetails::Manager() { return false; }
// In the base, adding, modifying and displaying do nothing and report success.
bool CBasicDetails::AddObject() { return true; }
bool CBasicDetails::ModifyObject() { return true; }
bool CBasicDetails::DisplayObject() { return true; }

// A record screen with a home view draws its own; the base leaves an empty placeholder.
void CBasicDetails::DisplayHome() { par("BIG", "%s", ""); }

// Returns the id of the screen's current record. Only the first call on an object goes through
// ExportIfSet; later calls read the session value directly.
unsigned long CBasicDetails::GetRFI()
{
    std::string name = MakeVarName(m_State.GetVarPrefix(), "rfi");
    if (!m_bRFIRead) {
        // The first read takes a posted id into the session.
        m_bRFIRead = true;
        // Empty or non-numeric text gives 0, the same value Reset stores.
        return std::strtoul(ExportIfSet(Session, name.c_str()), nullptr, 10);
    }
    return Session.GetN(name.c_str());
}

void CBasicDetails::SetRFI(unsigned long id)
{
    // The name must be built exactly as in GetRFI; the prefix keeps the ids of different screens
    // apart.
    std::string name = MakeVarName(m_State.GetVarPrefix(), "rfi");
    Session.SetN(name.c_str(), static_cast<long>(id));
}

void CBasicDetails::Reset()
{
    // The id is kept in the session under its own name, so it is cleared here along with the
    // screen state.
    SetRFI(0);
    m_State.Reset();
}

// ---- html and CRenderVar ------------------------------------------------------------------------------------------

void html(const char* tag, const char* text, const char* cls)
{
    // Without a class the attribute is empty and only the blank after the tag name remains, as in
    // "<td >". A null text gives an element with no content.
    std::string attribute = cls ? std::string(" class=\"") + cls + "\"" : std::string();
    cgiout("<%s %s>", tag ? tag : "", attribute.c_str());
    cgiouts(text ? text : "");
    cgiout("</%s>", tag ? tag : "");
}

bool CRenderVar::RenderVar(const char*, bool, bool) { return false; }
void CRenderVar::OnDisplayForm() {}

// ---- CTimeFrameForm ------------------------------------------------------------------------------------------------

namespace {

// The fields' length argument: a date field of 92 bytes.
constexpr unsigned kDateFieldLength = 92;

}  // namespace

// Keeps pointers to the caller's two dates, which must therefore outlive the form. The fields are
// bound to the same dates, so what GetValues stores is what the controls work on.
CTimeFrameForm::CTimeFrameForm(const char* fromKey, CMyDateTime& from, const char* toKey, CMyDateTime& to)
    : m_sFromKey(fromKey ? fromKey : ""),
      m_sToKey(toKey ? toKey : ""),
      m_pFrom(&from),
      m_pTo(&to),
      m_From(ftDate, 1, fromKey, fromKey, fdtDate, &from, kDateFieldLength, 1, 0x31000),
      m_To(ftDate, 2, toKey, toKey, fdtDate, &to, kDateFieldLength, 1, 0x31000)
{
    m_From.SetEnable(true);
    m_To.SetEnable(true);
}

// Fills the caller's dates from the user profile. An empty "from" is replaced by the date the
// caller supplied minus 360, and each such call subtracts again; an empty "to" leaves the caller's
// date as it is.
void CTimeFrameForm::GetValues()
{
    std::string from = ExportIfSet(UserProfile, m_sFromKey.c_str());
    if (!from.empty())
        *m_pFrom = from.c_str();
    else
        *m_pFrom = *m_pFrom - 360;
    std::string to = ExportIfSet(UserProfile, m_sToKey.c_str());
    if (!to.empty())
        *m_pTo = to.c_str();
}

void CTimeFrameForm::RenderForm()
{
    // Must come before drawing, because both the read-only text and the controls take their values
    // from the two dates.
    GetValues();
    // Each end: its label, then the date as text when read-only, else its control.
    auto drawEnd = [this](const char* labelKey, CMyDateTime* date, CFormField& field) {
        cgiout("%s&nbsp;", qvString2(nullptr, labelKey));
        if (m_bReadonly)
            cgiouts(date->Format(0));
        else
            field.DrawControl();
        cgiouts("&nbsp;");
    };
    drawEnd("_lFrom", m_pFrom, m_From);
    drawEnd("_lTo", m_pTo, m_To);
    // The button needs an editable form and a title; the one title serves as both arguments.
    if (!m_bReadonly && !m_sButtonTitle.empty())
        DrawControl2(m_sButtonTitle.c_str(), m_sButtonTitle.c_str());
}

// ---- C5MonthYearPlugin -------------------------------------------------------------------------------------------

COptions* C5MonthYearPlugin::Years(int year)
{
    // The list is filled once, with last year, this year and next year: 2023, 2024 and 2025 when
    // the current year is 2024.
    int current = CMyDateTime(CMyDateTime::Today()).GetYear();
    if (m_Years.size() == 0) {
        for (int y = current - 1; y <= current + 1; ++y)
            m_Years.Add(static_cast<long>(y), static_cast<long>(y));
    }
    // The selection is set again on each call, and -1 picks the current year. A year outside the
    // three is still stored as selected, though no entry has it. The returned pointer is to a
    // member, so it lasts only as long as this object.
    m_Years.m_sSelected = std::to_string(year == -1 ? current : year);
    return &m_Years;
}

COptions* C5MonthYearPlugin::Months(int month)
{
    // Filled once with the numbers 1 to 12, each both value and text.
    if (m_Months.size() == 0) {
        for (long m = 1; m <= 12; ++m)
            m_Months.Add(m, m);
    }
    int current = CMyDateTime(CMyDateTime::Today()).GetMonth();
    // As with the years, -1 picks the current month, and a later call changes the selection in the
    // same list.
    m_Months.m_sSelected = std::to_string(month == -1 ? current : month);
    return &m_Months;
}
