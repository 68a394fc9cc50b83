// The document and listing search forms of the documents home page and their profile defaults.

#include "docsearch.h"

#include "controls.h"
#include "privileges.h"

#include "doctypes.h"
#include "entactions.h"
#include "params.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

constexpr unsigned kSearchFieldFlags = 0x31000;
// The widths in a full row add up to five: a cell of width 2 at position 0 also covers position 1,
// one at 2 covers 3, and position 4 holds the last cell. Changing a width means moving the empty
// cells after it too.
constexpr unsigned kGridColumns = 5;

// Grid positions a wide cell covers are never asked for; they hold an empty cell.
FLD_STRU kDocSearchCells[4][kGridColumns] = {
    {{"_lNumber", 2, 1}, {nullptr, 1, 1}, {"_lID", 2, 1}, {nullptr, 1, 1}, {"_aSearch", 1, 1}},
    {{"_lReference", 2, 1}, {nullptr, 1, 1}, {"_lYour_Ref", 2, 1}, {nullptr, 1, 1}, {"_lSerial_No", 1, 1}},
    {{"_lBetween", 2, 1}, {nullptr, 1, 1}, {"_lAnd", 2, 1}, {nullptr, 1, 1}, {nullptr, 1, 1}},
    {{"_lStatus", 2, 1}, {nullptr, 1, 1}, {"_lLines_per_page", 2, 1}, {nullptr, 1, 1}, {"_lPrint", 1, 1}},
};

// Series takes width 4 and so covers positions 1 to 3, which leaves only position 4 as a plain
// empty cell.
FLD_STRU kListingCells[3][kGridColumns] = {
    {{"_lFrom", 2, 1}, {nullptr, 1, 1}, {"_lTo", 2, 1}, {nullptr, 1, 1}, {"_aContinue", 1, 1}},
    {{"_lSales_Rep", 2, 1}, {nullptr, 1, 1}, {"_lOperator", 2, 1}, {nullptr, 1, 1}, {"_lSummary", 1, 1}},
    {{"_lSeries", 4, 1}, {nullptr, 1, 1}, {nullptr, 1, 1}, {nullptr, 1, 1}, {nullptr, 1, 1}},
};

// Both forms return this one object by reference for positions outside their tables, so writing to
// it would show up in both.
FLD_STRU kNoCell = {nullptr, 1, 1};

// The criteria stored after a document search, by field name.
const char* const kDocCriteria[] = {"_lNumber", "_lReference", "_lYour_Ref", "_lBetween",
                                    "_lAnd",    "_lStatus",    "_lSerial_No", "_lID"};

// Both forms add this closing row from TableAboutToBeFinished, so it comes after the rows of the
// grid.
void LastRow(CHtml* html)
{
    html->RowBegin();
    html->CellBegin(9, 1, 0, "FmSrchSPC");
    cgiouts("&nbsp;");
    html->CellEnd();
    html->RowEnd();
}

// An empty start becomes January 1 and an empty end December 31 of this year.
void WholeYearWhenEmpty(CMyDateTime& from, CMyDateTime& to)
{
    // Each end is filled separately and from the current year, not from the year of the other end.
    // In 2025, a start of 1 May 2023 with an empty end gives 1 May 2023 to 31 December 2025.
    const int year = CMyDateTime().GetYear();
    if (from.IsEmpty())
        from.SetDate(year, 1, 1);
    if (to.IsEmpty())
        to.SetDate(year, 12, 31);
}

// A posted date that is no date: reported by its field, and false so the caller keeps the stored one.
bool DateAccepted(CFormFields& form, const char* name, const CMyDateTime& date)
{
    // The error can sit in the converted date or in the form field that read it, so both are
    // asked. If the form has no field of that name, the date's own error decides alone.
    CFormField* field = form.GetField(name);
    if (!date.Error() && (!field || !field->DateError()))
        return true;
    TrackError(errInvalidInput, "%s: %s", Text(name), Text("_sInvalid_date"));
    return false;
}

// Chooses between the sales and the purchase wording in ListingName; application numbers other
// than these two get the purchase side.
bool SalesApplication()
{
    const unsigned app = Frame.GetAppID();
    return app == 25 || app == 60;
}

}  // namespace

// ---- CDocSearchForm -----------------------------------------------------------------------------------------

CDocSearchForm::CDocSearchForm() : CSearchFormDriver(nullptr, 4, kGridColumns)
{
    // The names given here tie the parts together: the grid cells, DateAccepted, kDocCriteria and
    // the profile entries all use the same strings. A field renamed in one place has to be renamed
    // in all of them.
    FormAddField2("Title", ftLabel, m_title, fdtChar, 4, kSearchFieldFlags);
    FormAddField2("_lNumber", ftText, m_number, fdtChar, 16, kSearchFieldFlags);
    FormAddField2("_lReference", ftText, m_reference, fdtChar, 41, kSearchFieldFlags);
    FormAddField2("_lYour_Ref", ftText, m_yourRef, fdtChar, 41, kSearchFieldFlags);
    FormAddField2("_lSerial_No", ftText, m_serial, fdtChar, 61, kSearchFieldFlags);
    FormAddField2("_lID", ftText, m_id, fdtChar, 61, kSearchFieldFlags);
    FormAddField2("_lBetween", ftDate, &m_from, fdtDate, 0, kSearchFieldFlags);
    FormAddField2("_lAnd", ftDate, &m_to, fdtDate, 0, kSearchFieldFlags);
    FormAddField2("_lStatus", ftDropDown, &m_status, fdtChar, 10, kSearchFieldFlags);
    FormAddField2("_lLines_per_page", ftDropDown, &m_lines, fdtChar, 2, kSearchFieldFlags);
    FormAddField2("_aSearch", ftSubmit, nullptr, fdtChar, 0, kSearchFieldFlags);
    FormAddField2("_lPrint", ftSubmit, nullptr, fdtChar, 0, kSearchFieldFlags);

    // Application 6 offers the states of returns, the others those of documents. Both lists
    // contain "*", the value used below when nothing else selects a status.
    if (Frame.GetAppID() == 6) {
        const char* const returns[][2] = {{"*", "_sAll"},      {"02", "_sPending"},  {"020", "_sUnchecked"},
                                          {"021", "_sReplace"}, {"022", "_sRepair"},  {"023", "_sCredit"},
                                          {"029", "_sReject"},  {"1", "_sClosed"},    {"n", "_sVoided"},
                                          {"p", "_sNot_printed"}};
        for (const auto& option : returns)
            m_status.Add(option[0], Text(option[1]));
    } else {
        const char* const documents[][2] = {{"*", "_sAll"},     {"02", "_sPending"},     {"1", "_sClosed"},
                                            {"n", "_sVoided"}, {"p", "_sNot_printed"}, {"d", "_sPending_Delivery"}};
        for (const auto& option : documents)
            m_status.Add(option[0], Text(option[1]));
    }
    // A status already selected wins, then a non-empty one from the session, then "*" for all.
    // IsDefined is tested before the session value is dereferenced.
    if (m_status.m_sSelected.empty())
        m_status.m_sSelected = Session.IsDefined("_lStatus") && *Session.Get("_lStatus") ? Session.Get("_lStatus") : "*";
    Export(Session, "_lStatus");
    m_lines.PopulateAsLinesPerPage();
}

// The unsigned arguments need only an upper check, since a negative number passed in would arrive
// as a huge one. The result refers to the static table itself, so a change made through it would
// reach every later form.
FLD_STRU& CDocSearchForm::FieldData(unsigned row, unsigned col)
{
    return row < 4 && col < kGridColumns ? kDocSearchCells[row][col] : kNoCell;
}

// Runs for the title of a cell as well as for its input, told apart by cellTitle in the flags. The
// special cases come first and whatever they don't handle goes to the base driver.
bool CDocSearchForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    const FLD_STRU& cell = FieldData(row, col);
    // Covered and empty positions have a null name; as an empty string it matches none of the
    // names below and reaches the base driver.
    const std::string name = cell.name ? cell.name : "";
    const unsigned app = Frame.GetAppID();
    // The flags are not looked at, so title and input are both blanked. This has to precede the
    // hint below, or Your_Ref would still be drawn in applications 58 and 78. The field stays
    // registered, and ReadIntoProfile still stores it.
    if ((name == "_lSerial_No" && app == 6) || ((name == "_lYour_Ref" || name == "_lID") && (app == 58 || app == 78))) {
        cgiouts("&nbsp;");
        return true;
    }
    if ((name == "_lReference" || name == "_lYour_Ref") && !(flags & cellTitle)) {
        // How the text is read: the exact text or a beginning is found off the index, anything else by
        // reading on; both references read it so.
        CQuorinFormDriver::DoField(row, col, flags);
        cgiout("<br><span class=\"subtil\">%s</span>", Text("_sReference_search_hint"));
        return true;
    }
    // Only the title changes with the entity type; the input keeps the name _lID, so reading and
    // storing it are the same for customers and suppliers.
    if (name == "_lID" && (flags & cellTitle)) {
        const EntTypeEnum entity = Frame.GetEntType();
        if (entity == etCustomer || entity == etSupplier) {
            cgiouts(Text(entity == etCustomer ? "_sCustomer" : "_sSupplier"));
            return true;
        }
    }
    return CQuorinFormDriver::DoField(row, col, flags);
}

void CDocSearchForm::TableAboutToBeFinished(CHtml* html) { LastRow(html); }

void CDocSearchForm::Draw()
{
    cgiouts("<table class=\"fmDocSrch\"><tr><td class=\"fmDocSrch\"><table class=\"DocSrch2\"><tr><td>"
            "<span class=\"DocSrchTitle\"><span id=\"DocSrchTitle\">&nbsp;</span></span></td>"
            "<td class=\"DocSrch2\" align=\"right\">");
    if (CheckModulePermission('a') && Frame.GetAppID() != 25)
        DrawControl("_aNew");
    else
        cgiouts("&nbsp;");
    cgiouts("</td></tr></table>");
    // Marks a post as coming from a page with this form. ReadIntoProfile and SaveDocSearchCriteria
    // both test it, so without it the posted criteria would be ignored.
    cgiHiddenInput("bDocSrch", "1");
    EnableFormFields();
    DoForm();
    cgiouts("</td></tr></table>");
}

// With the marker present but submitted false, the posted values still reach the members and bad
// dates are still reported, but the profile is left alone.
void CDocSearchForm::ReadIntoProfile(bool submitted)
{
    if (!PresentInCGI("bDocSrch"))
        return;
    GetFormData();
    // Both verdicts are taken before WholeYearWhenEmpty, which may replace a date that came out
    // empty; after that a bad entry could not be told from a default.
    const bool fromValid = DateAccepted(*this, "_lBetween", m_from);
    const bool toValid = DateAccepted(*this, "_lAnd", m_to);
    WholeYearWhenEmpty(m_from, m_to);
    if (!submitted)
        return;
    for (const char* name : kDocCriteria) {
        // The dates are stored from the members, not from the posted text, so an accepted blank
        // start is saved as January 1. A refused date is skipped and the stored one stays.
        if (!std::strcmp(name, "_lBetween")) {
            if (fromValid)
                SetProfileDft(name, m_from.FormatDate());
        } else if (!std::strcmp(name, "_lAnd")) {
            if (toValid)
                SetProfileDft(name, m_to.FormatDate());
        } else {
            // Blank text is stored like any other, so emptying a criterion on the form also
            // removes the earlier value from the profile.
            SetProfileDft(name, GetStr(name));
        }
    }
}

// Restores only the two dates and the status. The status taken from the profile replaces whatever
// the constructor selected, so this must run after construction and before drawing.
void CDocSearchForm::FillFromProfile()
{
    m_from = GetProfileDft("_lBetween");
    m_to = GetProfileDft("_lAnd");
    WholeYearWhenEmpty(m_from, m_to);
    m_status.m_sSelected = GetProfileDft("_lStatus");
}

// ---- CListingSearchForm -------------------------------------------------------------------------------------

CListingSearchForm::CListingSearchForm() : CSearchFormDriver(nullptr, 3, kGridColumns)
{
    FormAddField2("Title", ftLabel, m_title, fdtChar, 4, kSearchFieldFlags);
    FormAddField2("_lFrom", ftDate, &m_from, fdtDate, 0, kSearchFieldFlags);
    FormAddField2("_lTo", ftDate, &m_to, fdtDate, 0, kSearchFieldFlags);
    FormAddField2("_lSeries", ftDropDown, &m_series, fdtChar, 10, kSearchFieldFlags);
    FormAddField2("_lSales_Rep", ftDropDown, &m_salesRep, fdtChar, 10, kSearchFieldFlags);
    FormAddField2("_lOperator", ftDropDown, &m_operator, fdtChar, 10, kSearchFieldFlags);
    FormAddField2("_lSummary", ftCheckBox, &m_summary, fdtLong, 0, kSearchFieldFlags);
    FormAddField2("_aContinue", ftSubmit, nullptr, fdtChar, 0, kSearchFieldFlags);
}

FLD_STRU& CListingSearchForm::FieldData(unsigned row, unsigned col)
{
    return row < 3 && col < kGridColumns ? kListingCells[row][col] : kNoCell;
}

// Positions outside the table count as handled and draw nothing, so the base driver never sees
// them.
bool CListingSearchForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    if (row >= 3 || col >= kGridColumns)
        return true;
    return CQuorinFormDriver::DoField(row, col, flags);
}

void CListingSearchForm::TableAboutToBeFinished(CHtml* html) { LastRow(html); }

// Returns a resource key, which Draw passes through Text. Report 14 is a receipts listing in
// application 60 but a payments listing in application 6; a number without its own case gets the
// sales or purchases listing.
const char* ListingName()
{
    const bool sales = SalesApplication();
    switch (GetProfileDftN("_lReport")) {
    case 14: return sales ? "_sReceipts_Listing" : "_sPayments_Listing";
    case 21: return "_sTaxes_Listing";
    case 23: return "_sIRS_Listing";
    case 25: return "_sEco_Tax_Listing";
    case 27: return "_sStamp_Duty_Listing";
    case 29: return sales ? "_sCopayment_Listing" : "";
    default: return sales ? "_sSales_Listing" : "_sPurchases_Listing";
    }
}

// The option lists are filled here and not in the constructor, so SaveDocSearchCriteria can build
// the form just to read a post without running these queries.
void CListingSearchForm::Draw()
{
    m_series.Add("", Text("_sAll"));
    EnumAvailableSeries(m_series, Frame.GetEntType());
    m_salesRep.Add("0", Text("_sAll"));
    HandleEntityOptions(m_salesRep, etSalesRep, "rfi", 0, true, false);
    if (CMyDB* db = GetDatabase()) {
        // The test for NULL is needed because in SQL a comparison of NULL with '1' is not true,
        // and users whose hidden flag was never set would drop out. If there is no database or the
        // query fails, the list holds only the entry for all.
        if (db->Open("SELECT rfi, usr_name FROM sys_users WHERE usr_code<>'Admin' AND usr_disabled<>'1' AND "
                     "(usr_hidden<>'1' OR usr_hidden IS NULL) ORDER BY usr_name")) {
            while (db->Fetch())
                m_operator.Add(db->GetColValue(1), db->GetColValue(2));
            db->Close();
        }
    }
    m_operator.Add("0", Text("_sAll"));
    cgiout("<table class=\"fmDocSrch\"><tr><td class=\"fmDocSrch\"><table class=\"DocSrch2\"><tr><td>"
           "<span class=\"RepSrchTitle\">%s&nbsp;<span id=\"RepSrchTitle\">%s</span></span></td>"
           "<td class=\"DocSrch2\">&nbsp;</td></tr></table>",
           Text("_sReport"), Text(ListingName()));
    EnableFormFields();
    DoForm();
    cgiouts("</td></tr></table>");
}

// There is no marker to test here; submitted alone decides, and when it is false not even the
// members are read.
void CListingSearchForm::ReadIntoProfile(bool submitted)
{
    if (!submitted)
        return;
    GetFormData();
    const bool fromValid = DateAccepted(*this, "_lFrom", m_from);
    const bool toValid = DateAccepted(*this, "_lTo", m_to);
    WholeYearWhenEmpty(m_from, m_to);
    if (fromValid)
        SetProfileDft("_lFrom", m_from.FormatDate());
    if (toValid)
        SetProfileDft("_lTo", m_to.FormatDate());
    SetProfileDft("_lSeries", GetStr("_lSeries"));
    SetProfileDft("_lSales_Rep", GetStr("_lSales_Rep"));
    SetProfileDft("_lOperator", GetStr("_lOperator"));
    SetProfileDftN("_lSummary", static_cast<unsigned long>(m_summary));
}

// Dates missing from the profile are not replaced by the whole year here, unlike in the document
// form. The selections are kept as values, so they can be set before Draw adds the options.
void CListingSearchForm::FillFromProfile()
{
    m_from = GetProfileDft("_lFrom");
    m_to = GetProfileDft("_lTo");
    m_series.m_sSelected = GetProfileDft("_lSeries");
    m_salesRep.m_sSelected = GetProfileDft("_lSales_Rep");
    m_operator.m_sSelected = GetProfileDft("_lOperator");
    m_summary = static_cast<int32_t>(GetProfileDftN("_lSummary"));
}

// Builds both forms only to move posted values into the profile; neither is drawn. Constructing
// the document form also exports its status to the session.
void SaveDocSearchCriteria(bool submitted)
{
    CDocSearchForm documents;
    CListingSearchForm listings;
    // With the document form on the page, _lDocument is stored as posted, even when blank.
    // Otherwise only a number other than zero is stored, so a request without the parameter keeps
    // the earlier choice.
    if (PresentInCGI("bDocSrch"))
        SetProfileDft("_lDocument", GetCGIValue("_lDocument"));
    else if (const long series = GetCGILong("_lDocument"); series != 0)
        SetProfileDftN("_lDocument", static_cast<unsigned long>(series));
    documents.ReadIntoProfile(submitted);
    listings.ReadIntoProfile(submitted);
}
