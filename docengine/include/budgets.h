#pragma once
// Budgets and code trees.
//
// A year's budget is a tree of headings in fin_budget: income ("R") and expenditure ("E"), each
// split into sub-headings. Every heading keeps a yearly and twelve monthly forecasts (bdg_f,
// bdg_f01..bdg_f12) and actual amounts (bdg_a, bdg_a01..bdg_a12). Financial records (finrecords.h)
// add their net amounts to the actual amounts of their heading and of every ancestor; forecasts
// typed on leaves are summed up into the parents.
//
// The tree is CAccountID, reusable over any table that has the three columns
//   gno_parent  row number of the parent (0: a root)
//   gno_level   depth, 1 for a root (0: not yet known, computed on store)
//   gno_place   position among the siblings, from 1
// and dotted codes built from the places (the third child of the second child of root 1 is 1.2.3).
//
// Invariants of fin_budget:
//   - bdg_a is the sum of bdg_a01..bdg_a12; a group's actual amounts include those of every
//     heading below it. They change only through UpdateBudgetHeadings, by one additive UPDATE per
//     level, so that concurrent records never overwrite each other's amounts.
//   - bdg_id is unique within bdg_year; a year has at most two roots.
//   - bdg_s_grp "1" marks a group (title only): it has sub-headings and takes no records. A
//     heading becomes a group when a sub-heading is stored under it.
//   - bdg_erp is the area whose documents a heading receives: "Z" financial, "D" sales,
//     "M" purchases.
//   - After a forecast update a group's bdg_fMM are the sums of its children's, bdg_f the sum of
//     its twelve months.
//
// Every read of the tree (children, parents, codes) runs on the table's own connection, so that
// it sees what the table's transaction stored. A walk of the tree stops with a program error after
// kMaxTreeDepth levels: a gno_parent cycle is refused, never followed for ever.
//
// fin_budget_cfg (CBudgetConfig) holds the options of the budget screens; nothing here reads them.

#include "fintypes.h"

#include "decimal.h"
#include "kelmform.h"
#include "options.h"

#include <string>
#include <vector>

class CKelmModule;
class CMyDB;

// The deepest tree a walk follows before it reports a cycle.
constexpr int kMaxTreeDepth = 64;

// ---- CAccountID: the code tree -----------------------------------------------------------------------------
class CAccountID : public CKelmForm {
public:
    CAccountID(const char* tableName, CKelmModule* module = nullptr);

    const char* TableName() override { return m_sTableName.c_str(); }
    const char* ID() override { return ""; }
    bool OnRowAdd() override;                         // tree columns 0
    // A level of 0 becomes FindLevel (refused when that finds a cycle); then the record-code check.
    bool OnRowSave() override;
    void OnRowFinish(bool saved) override;            // nothing
    bool RowCanDelete() override;                     // a node with a parent and no children
    bool OnAddOptions(const char* name, COptions& options) override;   // false
    bool OnRSOpen() override;                         // true

    // The node's dotted code: a root's place ("%ld"; a place of 0 is set to 1 first), else the
    // parent's code, "." and the node's place. "" when an ancestor cannot be loaded, or (with a
    // program error) after kMaxTreeDepth levels.
    virtual std::string FindCode();

    // 1 for a root or when the parent cannot be loaded; else the parent's level (its gno_level,
    // or its own FindLevel when that is 0) plus 1. 0, with a program error, for a cycle.
    unsigned FindLevel();
    unsigned GetLevel();                              // gno_level, or FindLevel when it is 0
    bool HasChildren();                               // false without a loaded row

    // For a row being added: the parent (remembered) and, unless 0, the place.
    void PrepareInsert(unsigned long parent, unsigned long place);
    unsigned long GetPreparedParent() const { return m_nParent; }

    // Deletes the node and its whole subtree, deepest nodes first, stopping at the first failure.
    // False when children cannot be read, a deletion fails or the subtree is deeper than
    // kMaxTreeDepth.
    bool DeleteNode(unsigned long id);
    // DeleteNode for each row of the list that can be loaded, from the last to the first. False,
    // with "Something went wrong while deleting nodes", at the first failure.
    bool DeleteNodes(const std::vector<unsigned long>& ids);

protected:
    // The children of a node, read on the table's connection. False when they cannot be read.
    bool ReadChildren(unsigned long id, std::vector<unsigned long>& children);

private:
    bool DeleteSubtree(unsigned long id, int depth);

    std::string m_sTableName;
    unsigned long m_nParent = 0;
};

// ---- CBudgetHeading: fin_budget ------------------------------------------------------------------------------
class CBudgetHeading : public CAccountID {
public:
    explicit CBudgetHeading(CKelmModule* module = nullptr);

    const char* ID() override { return "bdg"; }
    const char* Title() override { return "_sHeadings"; }
    const char* TitleSingular() override { return "_sHeading"; }
    // Tree columns 0, not a group, expenditure, this year, no monthly forecast.
    bool OnRowAdd() override;
    bool OnRowModify() override;                      // bdg_id and bdg_type become read-only
    bool OnRowDelete() override;                      // RowCanDelete
    // A new heading: a type is required; without a code it takes the tree code; without a parent
    // the code's longest prefix that is a heading of the year becomes the parent (of the same type,
    // else "_sCode_is_of_another_type"), and a code that begins another's is refused
    // ("_sHeading_exists"); a third root is refused ("_sInvalid_Budget_Code"). After either
    // refusal bdg_id holds the tree code, which the form offers. Every store: the year lies between
    // 0 and two years ahead ("_sInvalid_year").
    bool OnRowSave() override;
    // Stored: a new heading's parent becomes a group; a modified heading whose forecasts were
    // marked edited has its parents' forecasts summed again.
    void OnRowFinish(bool saved) override;
    bool OnAddOptions(const char* name, COptions& options) override;   // bdg_type, bdg_erp
    // Not a root, no sub-headings and no financial records.
    bool RowCanDelete() override;
    bool OnRSOpen() override;                         // true
    std::string FindCode() override;                  // the tree's

    // ---- Virtual operations added here, in slot order ----------------------------------------------
    // Adds the amount (negated with `remove`) to bdg_aMM of the month and bdg_a of the heading and
    // of every ancestor. Each level must be of that year and kind. False, with the reason
    // ("_sMonth", "_sHeading", "Budget Year: %d <> %d", "Budget Type: '%c' <> '%c'", a database
    // error, a cycle), at the first level that fails; the caller's transaction then rolls back
    // what earlier levels changed.
    virtual bool UpdateBudgetHeadings(unsigned long heading, FinancialRecType kind, int year, int month,
                                      CDecimal amount, bool remove);
    // The heading's monthly forecasts become the sums of its children's, bdg_f their total; then
    // the same for its parent, up to the root. The heading is loaded into this object. True for 0.
    virtual bool UpdateBudgetForecastedAmounts(unsigned long heading);
    virtual bool ForecastableHeading();               // not a group

    // Whether a financial record (any, void ones too) names this heading, asked on `database`.
    bool HasTransactions(CMyDB& database);
    // Whether a monthly forecast (or, with `forecast` false, actual amount) is not zero.
    bool HasMonthlyValues(bool forecast);
    // "rev" (income) or "exp", then "g" for a group and "0" after it for a group without parent;
    // "" without a row. Owned by the object until the next call.
    const char* GetCSSClass();
    const char* GetNewBudgetCode();                   // FindCode, owned until the next call
    // The forecasts were edited: the next successful store of a modification re-sums the parents.
    void SetForecastedAmountsEdit() { m_bForecastEdited = true; }

private:
    bool CheckNewHeading();
    bool FindParentByCode(const std::string& code);
    void OfferTreeCode();

    bool m_bForecastEdited = false;
    std::string m_sCSSClass;
    std::string m_sNewCode;
};

// ---- CBudgetConfig: fin_budget_cfg --------------------------------------------------------------------------
// One row of options for the budget screens; its screen neither adds nor deletes.
class CBudgetConfig : public CKelmForm {
public:
    explicit CBudgetConfig(CKelmModule* module = nullptr);

    const char* ID() override { return "cfg"; }
    const char* TableName() override { return "fin_budget_cfg"; }
    const char* Title() override { return "_sBudget_Configuration"; }
    bool RowCanDelete() override { return false; }
    bool OnRowDelete() override { return false; }
};

// ---- Helpers ----------------------------------------------------------------------------------------------------
// The headings of a year as choices (key the row number, label bdg_title), on a connection of its
// own: with `editable` first an empty choice with key 0; then, when no heading is given or the list
// is editable, the year's headings of the area of the kind (bdg_erp "M" for the kinds "E" and "D",
// "D" for the others), without groups when asked, by title; otherwise only the given heading. An
// editable list with nothing selected selects the given heading. False when a query fails.
bool HandleBudgetOptions(COptions& options, FinancialRecType kind, int year, bool withoutGroups,
                         unsigned long heading, bool editable, bool unused = false);

// Creates the sample headings of a year (Income 1 with 1.1 Sales and 1.9 Other Income,
// Expenditure 2 with 2.1 and 2.3 to 2.7), each stored through CBudgetHeading. A year that has
// headings is left alone ("_sThis_Year_already_has_a_Budget"). Clears the error list first; the
// first heading that cannot be stored stops it with an empty program error. `withRecords` makes
// nothing: the samples carry no amounts.
bool PopulateBudgetExamples(unsigned year, bool withRecords);
