#pragma once
// The begin and the end of a workstation's cash day: two template forms over the day's row of
// pos_journal, kept by the application's CCashierJournal (cashjournal.h), which does the arithmetic
// and the storing.
//
//   posmnu 2110  CBeginCashForm  "quorinpos_v5_begin.html"  opens the day (a "b" entry records
//                                pj_begin); offered while the workstation has no open day
//   posmnu 2130  CEndOfDayForm   "quorinpos_v5_eod.html"    counts the drawer and closes the day
//                                (pj_closed "1"); offered while the workstation has one
//
// With the coins box (pj_s_coins) set, the drawer is counted by denomination: twenty slots, each
// with its quantity pj_cash_qtyN, face value pj_cash_valN and amount pj_cash_amtN, drawn as two
// blocks of ten; the total replaces the typed amount.
//
// A begin cash is stored only once per page: the post must carry a pending action number (a page
// posted twice opens one day) and the workstation must have no open day.
//
// The run operations answer true when they drew their form, false when the dispatcher is to show
// the menu (Cancel, Back, a successful Save, or no open day to close).

#include "cashjournal.h"
#include "templates.h"

#include <string>

// What both forms draw alike: the buttons ("controls2"), the point-of-sale page variables, the cash
// drawer ("cashdrawer") and the labels and fields of the day and its entries.
class CCashDayForm : public CHtmlForm {
public:
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    CKelmForm* GetForm() override;                    // the point-of-sale settings record

protected:
    // The application's day, null without an application; forms draw from it only while output runs.
    CPOSJournal* DrawnDay();

    std::string m_sFileName;
    CPOSJournalEntry m_Entry;                         // the entries' labels and fields
};

class CBeginCashForm : public CCashDayForm {
public:
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;               // includes/quorinpos_v5_begin.html

private:
    friend bool RunBeginCashForm(CBeginCashForm& form);

    bool m_bBalanced = false;                         // no deviation: the form shows none
};

class CEndOfDayForm : public CCashDayForm {
public:
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;               // includes/quorinpos_v5_eod.html
};

bool RunBeginCashForm(CBeginCashForm& form);
bool RunEndOfDayForm(CEndOfDayForm& form);

// The coins check box and the two blocks of denomination slots of the day.
void DrawCashDrawer(CPOSJournal& journal);
// One block of ten slots from `first`; each amount cell shows quantity x face value, which is also
// stored in the slot's amount column.
void DrawCashCounter(int first, CPOSJournal& journal);
// Save and Cancel, each posting the page through SubmitForm.
void DrawCashFormButtons();
