/*
 * Runs the two cash pages of a point-of-sale day, the opening count and the closing count, on the
 * one journal record held by the application. Each Run function leaves on cancel or back, prepares
 * the record, lays the posted fields over it, checks the posted text, balances, and then saves or
 * draws the page. A true result means the page was drawn; false means there is nothing more to
 * show. While a page is drawn, its RenderVar overrides pass each name from the special cases to
 * the shared ones and then to the columns of the day and its entries.
 */
#include "poscashforms.h"

#include "posapp.h"
#include "posmenu.h"

#include "pos.h"

#include "basicapp.h"
#include "numfmt.h"
#include "controls.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "decimal.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Slots are numbered from 1. DrawCashDrawer draws them as two counters of ten, starting at 1 and
// 11, so another number here needs a change there too.
constexpr int kSlots = 20;

bool Is(const char* name, const char* text) { return std::strcmp(name, text) == 0; }

// The number is appended without padding: "pj_cash_qty" and 3 give "pj_cash_qty3".
std::string Slot(const char* pattern, int slot) { return pattern + std::to_string(slot); }

// The posted text of a column of the day ("" when it was not posted).
std::string Posted(CPOSJournal& journal, const char* column)
{
    // The page posts a column under its suffixed id, so the value is looked up by that id and not
    // by the bare column name.
    std::string text = GetCGIValue(journal.GetColIDSuffixed(column));
    // Trimming both ends makes a field of blanks count as empty. The cast is needed because
    // isspace is undefined for a negative char, which a byte of an accented letter can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.erase(0, 1);
    return text;
}

// A cash amount as a person types it: digits, thousands separators only between groups of three,
// at most one decimal separator. No sign: a drawer holds no negative cash.
bool PlainAmount(const std::string& text)
{
    // The first character of the number format is the decimal separator, the second the thousands
    // separator. Each one that is missing falls back to '.' or ','.
    const char* format = GetNumFormat();
    const char decimals = format && format[0] ? format[0] : '.';
    const char thousands = format && format[0] && format[1] ? format[1] : ',';
    // Without a decimal separator point is npos and the whole text is taken. A second decimal
    // separator lands in the fraction, where the digit test refuses it.
    const size_t point = text.find(decimals);
    const std::string whole = text.substr(0, point);
    // Only a text with neither whole part nor separator is refused here, so ".5" goes on to the
    // fraction test.
    if (whole.empty() && point == std::string::npos)
        return false;
    if (point != std::string::npos) {
        const std::string fraction = text.substr(point + 1);
        // Up to four decimals are taken: "1.2345" passes and "1.23456" does not.
        if (fraction.size() > 4)
            return false;
        for (char c : fraction)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
    }
    // group counts the digits since the last thousands separator, and grouped tells that one was
    // seen. In "1,234,567" the second comma finds 3 digits and the end finds 3, so it passes; in
    // "1,23,456" the second comma finds 2 and the text is refused.
    size_t group = 0;
    bool grouped = false;
    size_t digits = 0;
    for (char c : whole) {
        if (c == thousands) {
            if (group == 0 || (grouped && group != 3))
                return false;
            grouped = true;
            group = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++group;
            ++digits;
        } else {
            return false;
        }
    }
    // The last group has no separator after it to trigger the test in the loop, so it is checked
    // here: "1,23" ends with a group of 2 and fails. The limit of 12 counts whole digits only,
    // without separators or decimals.
    return digits <= 12 && (!grouped || group == 3);
}

// A count of pieces: empty (none) or up to six digits.
bool PlainCount(const std::string& text)
{
    // An empty text never enters the loop and passes, so an unfilled slot is no error. The largest
    // count is 999999.
    if (text.size() > 6)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The posted amount of `column` (when it was posted) and the posted slot quantities must be
// plain; the first that is not is reported and the form is not saved.
bool PostedFiguresValid(CPOSJournal& journal, const char* column)
{
    // On the first display nothing was posted, so there is nothing to refuse.
    if (!FormDataSubmited())
        return true;
    // The posted text is read again here instead of the record, because the callers have already
    // run GetFormData and the record then holds values, no longer what was typed.
    const std::string amount = Posted(journal, column);
    if (!amount.empty() && !PlainAmount(amount)) {
        // The typed text is an argument of the format and never the format itself, so a percent
        // sign in it is printed as it is.
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sInvalid_input"), amount.c_str());
        return false;
    }
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string count = Posted(journal, Slot("pj_cash_qty", slot).c_str());
        if (!PlainCount(count)) {
            TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sInvalid_input"), count.c_str());
            return false;
        }
    }
    return true;
}

// A column of the day, else of its entries: its label or its field. False when neither has it.
bool DrawJournalColumn(CPOSJournal& journal, CPOSJournalEntry& entry, const char* name, bool label)
{
    // The pointer has the common base type so that the same draw calls serve both tables. The day
    // is asked first and wins when both have the column.
    CKelmForm* table = nullptr;
    if (journal.GetCol(name))
        table = &journal;
    else if (entry.GetCol(name))
        table = &entry;
    if (!table)
        return false;
    if (label)
        table->DrawFieldLabel(name);
    else
        table->DrawFieldData(name, false, false, nullptr);
    return true;
}

}  // namespace

// ---- CCashDayForm -----------------------------------------------------------------------------------------

CKelmForm* CCashDayForm::GetForm()
{
    // The record behind the form is the point of sale's configuration. Journal columns do not come
    // through here; RenderVar draws them itself with DrawJournalColumn.
    CPOSApp* app = GetPOSApp();
    return app ? app->GetPOSConfig() : nullptr;
}

// Null without an application or while DoOutput() is false. The RenderVar overrides take null as a
// sign to leave the name to their base class.
CPOSJournal* CCashDayForm::DrawnDay()
{
    CPOSApp* app = GetPOSApp();
    return app && DoOutput() ? &app->CashierJournal().Journal() : nullptr;
}

// The first test that knows the name ends the search, so the order decides which one wins. For a
// journal column a double dollar draws the label and a single one the field.
bool CCashDayForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    CPOSJournal* journal = DrawnDay();
    if (!journal)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    if (Is(name, "controls2")) {
        DrawCashFormButtons();
        return true;
    }
    if (RenderPOSCommonVar(name))
        return true;
    if (Is(name, "cashdrawer")) {
        DrawCashDrawer(*journal);
        return true;
    }
    if (DrawJournalColumn(*journal, m_Entry, name, doubleDollar))
        return true;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

// ---- CBeginCashForm ---------------------------------------------------------------------------------------

const char* CBeginCashForm::GetFileName()
{
    // The path is kept in a member because the caller gets a bare pointer, which a local string
    // would leave dangling.
    m_sFileName = DirPath(dirIncludes, "quorinpos_v5_begin.html");
    return m_sFileName.c_str();
}

bool CBeginCashForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (DrawnDay()) {
        // On the begin form the expected cash is what the previous day left.
        if (Is(name, "pj_predicted") && doubleDollar) {
            cgiouts(qvString2(nullptr, "_sFrom_Previous_Day"));
            return true;
        }
        // True without any output leaves the place empty: a balanced drawer shows neither the
        // label nor the figure of a deviation.
        if (Is(name, "pj_deviation") && m_bBalanced)
            return true;
    }
    return CCashDayForm::RenderVar(name, doubleDollar, query);
}

// False means the page is finished: cancelled, not to be prepared, or saved. A save that is
// refused or fails falls through to the drawing below, where the journal still holds the posted
// figures.
bool RunBeginCashForm(CBeginCashForm& form)
{
    CPOSApp* app = GetPOSApp();
    if (!app || app->ClickedCancel() || app->ClickedBack())
        return false;
    CCashierJournal& cash = app->CashierJournal();
    // Asked before the new day exists: only one day of a workstation may be open.
    const bool alreadyOpen = cash.IsOpen();
    if (!cash.PrepareBeginCash())
        return false;
    CPOSJournal& journal = cash.Journal();
    journal.EnableAllFields();
    journal.GetFormData();
    const bool valid = PostedFiguresValid(journal, "pj_begin");
    // Balanced on each pass and not just on saving, since RenderVar needs the result to decide
    // whether a deviation is shown.
    form.m_bBalanced = cash.Balance("pj_begin");
    if (app->ClickedSave() && valid) {
        // A page posted twice, or a day opened meanwhile, must not open another day.
        if (!alreadyOpen && Session.IsActionPending()) {
            if (cash.SaveBeginCash())
                return false;
        } else {
            TrackError(errProgram, "_sCould_not_save_Begin_Cash");
        }
    }
    AppSubtitle(qvString2(nullptr, "_sEnter_Begin_Cash"));
    form.SetEditable(true);
    form.DoForm();
    return true;
}

// ---- CEndOfDayForm ----------------------------------------------------------------------------------------

const char* CEndOfDayForm::GetFileName()
{
    m_sFileName = DirPath(dirIncludes, "quorinpos_v5_eod.html");
    return m_sFileName.c_str();
}

// On the closing page the opening amount is fixed: it is printed as formatted text, where the base
// class would draw the field. Its label, asked for with a double dollar, still comes from the base
// class.
bool CEndOfDayForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    CPOSJournal* journal = DrawnDay();
    if (journal && Is(name, "pj_begin") && !doubleDollar) {
        cgiData(fmtnum_Money(0, 0, journal->GetMoney("pj_begin")));
        return true;
    }
    return CCashDayForm::RenderVar(name, doubleDollar, query);
}

// Returns like RunBeginCashForm, but works on a stored day: the open row of this workstation must
// exist before anything is prepared.
bool RunEndOfDayForm(CEndOfDayForm& form)
{
    CPOSApp* app = GetPOSApp();
    if (!app || app->ClickedCancel() || app->ClickedBack())
        return false;
    CCashierJournal& cash = app->CashierJournal();
    CPOSJournal& journal = cash.Journal();
    // The cast is unchecked, so the application's workstation has to be a CPOSWorkstation. Without
    // one the place is 0 and the search below runs with pj_pws=0.
    auto* workstation = static_cast<CPOSWorkstation*>(app->GetWorkstation());
    const unsigned long place = workstation ? workstation->GetWorkstationRFI() : 0;
    if (!journal.RowLoad(strfmt("pj_pws=%lu AND pj_closed='0'", place))) {
        TrackError(errProgram, "CashierForm WSID#%lu -- %s:%d", place, __FILE_NAME__, __LINE__);
        return false;
    }
    if (!journal.RowLoad(journal.GetCurrentRFI()) || !cash.PrepareEndOfDay())
        return false;
    journal.EnableAllFields();
    journal.GetFormData();
    // Checked after GetFormData but before any save; a figure that is not plain is reported and
    // the page is drawn again.
    const bool valid = PostedFiguresValid(journal, "pj_cashcount");
    cash.Balance("pj_cashcount");
    if (app->ClickedSave() && valid) {
        // Closing the day is the page's own post only: a link or another site's page is refused.
        if (!Session.IsActionPending())
            TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sInvalid_request"));
        else if (cash.SaveEndOfDay())
            return false;
    }
    AppSubtitle(qvString2(nullptr, "_sReconcile_Cash_Drawer"));
    form.SetEditable(true);
    form.DoForm();
    return true;
}

// ---- The drawer ---------------------------------------------------------------------------------------------

void DrawCashFormButtons()
{
    // Both scripts return the result of SubmitForm, so a false result also stops the browser's own
    // action for the click.
    DivBegin("ctrl");
    DrawControlHandled("_aSave", nullptr, "onclick", nullptr, nullptr, "return SubmitForm(event,'aSave')");
    DivEnd();
    DivBegin("ctrl");
    DrawControlHandled("_aCancel", nullptr, "onclick", nullptr, nullptr, "return SubmitForm(event,'aCancel')");
    DivEnd();
}

// Draws the coins field and below it one table row with two cells, each holding a counter: slots 1
// to 10 on the left, 11 to 20 on the right.
void DrawCashDrawer(CPOSJournal& journal)
{
    // A click on the caption is passed on to the element with the id pj_s_coins, so the caption
    // acts for the field.
    cgiouts("<p class=\"subtitle\"><label onclick=\"getElementById('pj_s_coins').click()\">");
    journal.DrawFieldLabel("pj_s_coins");
    cgiouts("</label> ");
    journal.DrawFieldData("pj_s_coins", false, false, nullptr);
    cgiouts("</p>\n");
    CHtml table;
    table.TableBegin("cashdrawer", 100);
    table.RowBegin();
    table.CellBeginC(1, nullptr, 1, 50);
    DrawCashCounter(1, journal);
    table.CellEnd();
    table.CellBeginC(1, nullptr, 1, 50);
    DrawCashCounter(11, journal);
    table.CellEnd();
    table.RowEnd();
    table.TableEnd();
}

// Draws the ten slots from first on, one row each, and recalculates their amounts in the journal
// while doing so. first must be 1 or 11 to stay within the numbered slots.
void DrawCashCounter(int first, CPOSJournal& journal)
{
    CHtml table;
    table.TableBegin("counter");
    table.RowBegin();
    for (const char* title : {"_sQty", "_sValue", "_sAmount"}) {
        table.CellBeginC(1, nullptr, 1, 30);
        cgiouts(qvString2(nullptr, title));
        table.CellEnd();
    }
    table.RowEnd();
    table.SetAlternatingRowColor(1);
    for (int slot = first; slot < first + 10; ++slot) {
        const std::string quantity = Slot("pj_cash_qty", slot);
        const std::string value = Slot("pj_cash_val", slot);
        const std::string amount = Slot("pj_cash_amt", slot);
        table.RowBegin();
        table.CellBeginC();
        journal.DrawFieldData(quantity.c_str(), false, false, nullptr);
        table.CellEnd();
        table.CellBeginC();
        journal.DrawFieldData(value.c_str(), false, false, nullptr);
        table.CellEnd();
        table.CellBeginR();
        // The cell shows what the slot holds, the same product the stored amount is.
        const CDecimal product = CDecimal(journal.GetInt(quantity.c_str())) * journal.GetMoney(value.c_str());
        // The record is updated along with the page, so an amount left from an earlier quantity
        // cannot remain: 3 pieces of 20 set 60.
        journal.Set(amount.c_str(), product);
        cgiout("<input class='right' readonly type='text' id='%s' name='%s' value='%s' />", amount.c_str(),
               amount.c_str(), HtmlEscaped(fmtnum_Money(0, 0, product)).c_str());
        table.CellEnd();
        table.RowEnd();
    }
    table.TableEnd();
}
