#pragma once
// Tasks of the customer relationship screens, their types, and the generators of record codes.
//
// ent_c_act      CEntityAction  one table of tasks for every letter (act_ety names the letter;
//                               only customer tasks are served)
// ent_act_types  CActionTypes   the task types (aty_id)
//
// Record codes: a code is a text of at most 40 characters in a CHAR column of fixed width. A code
// of digits only is kept right-aligned (blanks on the left) so that codes sort by number. The next
// code adds one to the last run of digits (IncrementString, recordcodes.h) and is then checked
// against the table of the letter until no row has it. Entity letters keep their last code in
// ent_types.ety_last (MakeEntCod); other tables start from their greatest code (GetNextRecordID).
//
// Column and table names passed to the helpers below must be texts the PROGRAM builds, never
// outside input: they go into the SQL as they stand (a name with other than letters, digits, "_"
// or "." is refused).

#include "kelmform.h"
#include "options.h"
#include "recordcodes.h"

#include <string>

class CKelmModule;

// ---- ent_c_act -------------------------------------------------------------------------------------------
class CEntityAction : public CKelmForm {
public:
    explicit CEntityAction(CKelmModule* module = nullptr);

    const char* ID() override { return "act"; }
    const char* TableName() override { return "ent_c_act"; }
    const char* ClassName() override { return "CEntityAction"; }
    const char* Title() override { return "_sTasks"; }
    const char* TitleSingular() override { return "_sTask"; }

    // The owning letter and entity (0: the tasks of every entity).
    void SetEntRFI(EntTypeEnum letter, unsigned long entity);
    EntTypeEnum GetOwnerLetter() const { return m_eOwnerLetter; }
    unsigned long GetEntRFI() const { return m_nEntRFI; }

    // For a letter other than 'c' every column is refused with "CEntityAction::EntType".
    bool OnAddOptions(const char* name, COptions& options) override;
    bool HandleColInForm(const char* name) override;  // true for every column
    bool OnRSOpen() override;                         // filtered on the owning entity when set
    bool OnRowAdd() override;                         // today, the signed-in user, normal priority
    // Refuses a task without entity; fills empty dates with today; the saving user becomes
    // act_user_fm; confirms a pending new code.
    bool OnRowSave() override;

private:
    EntTypeEnum m_eOwnerLetter;
    unsigned long m_nEntRFI = 0;
};

// ---- ent_act_types ---------------------------------------------------------------------------------------
class CActionTypes : public CKelmForm {
public:
    explicit CActionTypes(CKelmModule* module = nullptr);

    const char* ID() override { return "aty"; }
    const char* TableName() override { return "ent_act_types"; }
    const char* Title() override { return "_sTask_Types"; }
    const char* TitleSingular() override { return "_sTask_Types"; }

    // Not while a task has this type.
    bool RowCanDelete() override;
};

// ---- Option-list helpers ---------------------------------------------------------------------------------
// The task types (aty_id, aty_title): all by title, or only the one whose `column` equals `value`.
class CActionTypeHelper {
public:
    CActionTypeHelper(COptions& options, bool all, const char* value, const char* column);
};

// "*" all, "-" no, "x" yes.
class ActionStatusChooseHelper {
public:
    explicit ActionStatusChooseHelper(COptions& options);
};

// The entities of ent_<t>_ent keyed by rfi. With value 0 or an editable list: all of them, labelled
// "name - code" ("code - name" by code), with value 0 and editable an empty entry after them;
// otherwise only the row whose `column` equals `value`, labelled with the name. False when the
// query failed or found nothing.
bool HandleEntityOptions(COptions& options, EntTypeEnum letter, const char* column, unsigned long value,
                         bool editable, bool byCode);

// The same entities as HandleEntityOptions lists for value 0 ("name - code", by name), written
// straight to the page as the options of a select, as the option lists write them (escaped, none
// selected): for a list of every customer, too long to be held in a COptions first. False when the
// query failed or found nothing.
bool WriteEntityOptions(EntTypeEnum letter);

// The contracts of contract_file keyed by rfi, labelled "title - code" ("code - title" by code; only
// the second part while printing). With value 0 an empty entry first. A missing contract table
// leaves the list as it was.
bool HandleContractOptions(COptions& options, const char* column, unsigned long value, bool editable,
                           bool byCode);

// ---- Record codes ----------------------------------------------------------------------------------------
// Advances `code` (room for `width` characters and a terminator) to one that no row of the
// letter's table holds: 'a' stk_item.kit_id, 'c' 'r' 's' ent_<t>_ent.ent_id, 'p'
// project_file.prj_id, 't' contract_file.ctf_id, 'v' srv_item.srv_id. Four increments, then four
// random candidates; false when all eight are taken (the code holds the last one). Any other letter:
// one increment, no query.
bool IncrementAndCheckUniqueID(EntTypeEnum letter, char* code, unsigned width);

// The next free code of a table without a counter: its greatest code (or `initial`, or "1", when
// it is empty) advanced. One process-wide text, overwritten by the next call.
const char* GetNextRecordID(EntTypeEnum letter, const char* table, const char* column, unsigned width,
                            const char* initial);

// Codes of entity letters, counted per document language in ent_types.ety_last.
enum : unsigned {
    kEntCodePropose = 1,   // the next code of the letter into `code`
    kEntCodeRecord = 2,    // `code` becomes the last code issued
};
bool MakeEntCod(unsigned flags, EntTypeEnum letter, char* code, unsigned width);
