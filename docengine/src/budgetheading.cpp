// fin_budget: the budget headings, their actual amounts and forecasts; fin_budget_cfg; the choice
// list of headings and the sample budget of a year.
#include "budgets.h"

#include "financeshared.h"
#include "paytypes.h"

#include "datetime.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keeps the budget of a year as a tree of headings on top of CAccountID and carries amounts up
// that tree. A new heading gets its code and parent in CheckNewHeading before the base class works
// out its level, and the limit on roots is tested after that. Actual amounts are added to a
// heading and its ancestors, while the forecast of a parent is summed again from its children
// after an edit. The helpers at the end fill a choice list and store a sample budget. Is accepts a
// null name and answers false for it.
bool Is(const char* name, const char* column) { return name && std::strcmp(name, column) == 0; }

// Kind 'f' is the forecast and 'a' the actual amount: 'f' and month 3 give bdg_f03. The two digits
// must match the columns that the constructor declares with this same function.
std::string MonthColumn(char kind, int month)
{
    char name[16];
    std::snprintf(name, sizeof name, "bdg_%c%02d", kind, month);
    return name;
}

int CurrentYear() { return CMyDateTime().GetYear(); }

// The code as the start of a LIKE pattern: its own "%", "_" and "\" match only themselves.
std::string LikePrefix(const std::string& code)
{
    std::string pattern;
    for (char c : code) {
        // The code 1_0 becomes the pattern 1\_0%, which finds 1_0 and 1_05 but not 1205.
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

}  // namespace

// ---- CBudgetHeading ----------------------------------------------------------------------------------------------

CBudgetHeading::CBudgetHeading(CKelmModule* module) : CAccountID("fin_budget", module)
{
    const unsigned viewList = dfExplicit | dfView | dfList;
    const unsigned viewEdit = dfExplicit | dfView | dfEdit;
    // Year and code share key 5, so a code is unique within its year and can be used again in the
    // next.
    AddCol(0, viewList, "bdg_year", ftInteger, fdtLong, 0, "_sYear", nullptr, nullptr, nullptr, ixUnique | 5);
    AddCol(1, viewEdit | dfList, "bdg_id", ftText, fdtChar, 40, "_sCode", nullptr, nullptr, nullptr, ixUnique | 5);
    AddCol(1, viewEdit | dfList, "bdg_title", ftText, fdtChar, (20u << 16) | 60, "_sHeading");
    AddCol(1, viewEdit, "bdg_erp", ftDropDown, fdtChar, 1, "_sERP_Field");
    AddCol(0, viewEdit, "bdg_obs", ftTextArea, fdtText, 8192, "_sComments");
    AddCol(0, viewList, "bdg_s_grp", ftCheckBox, fdtChar, 1, "_sTitle_Only");
    AddCol(0, viewList, "bdg_type", ftDropDown, fdtChar, 1, "_sType");
    AddCol(0, viewEdit, "bdg_f", ftAmount, fdtMoney, 0, "_sForecasted");
    AddCol(0, viewEdit, "bdg_s_month", ftCheckBox, fdtChar, 1, "_sMonthly_Forecast");
    AddCol(0, viewEdit, "bdg_a", ftAmount, fdtMoney, 0, "_sYear_Actual");
    for (int month = 1; month <= 12; ++month) {
        std::string title = GetMonthName(month, true);
        AddCol(0, viewEdit, MonthColumn('f', month).c_str(), ftAmount, fdtMoney, 0, title.c_str());
        // The actual amount of a month can be viewed but not edited, since UpdateBudgetHeadings
        // writes it.
        AddCol(0, dfExplicit | dfView, MonthColumn('a', month).c_str(), ftAmount, fdtMoney, 0, title.c_str());
    }
    AddCol(0, viewEdit, "bdg_due_day", ftDropDown, fdtLong, 0, "_sDue_Date");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

bool CBudgetHeading::OnRowAdd()
{
    CAccountID::OnRowAdd();
    Set("bdg_s_grp", "0");
    Set("bdg_type", "E");
    Set("bdg_year", CurrentYear());
    Set("bdg_s_month", "0");
    return true;
}

bool CBudgetHeading::OnRowModify()
{
    // Code and type stay fixed after creation: the code has served to find the parent, and the
    // type must be the same along the whole branch for UpdateBudgetHeadings to accept an amount.
    SetReadonly("bdg_id", true);
    SetReadonly("bdg_type", true);
    return true;
}

// The conditions are tested again at the delete itself, as a child or a record may have been added
// since the page was shown.
bool CBudgetHeading::OnRowDelete() { return RowCanDelete(); }

// Puts a code built from the position in the tree into the form. It is called after a typed code
// was refused, so that the user gets a proposal back.
void CBudgetHeading::OfferTreeCode() { Set("bdg_id", FindCode().c_str()); }

bool CBudgetHeading::OnRowSave()
{
    // This must run before the base class saves, because it may set gno_parent and the level is
    // worked out from that.
    if (RowAdding() && !CheckNewHeading())
        return false;
    long year = GetInt("bdg_year");
    // Budgets can be planned two years ahead: with 2030 as the current year, 2032 passes and 2033
    // is refused.
    if (year < 0 || year > CurrentYear() + 2) {
        TrackError(errInvalidInput, "_sInvalid_year");
        return false;
    }
    if (!CAccountID::OnRowSave())
        return false;
    // The base class has set the level by now, so a new heading without parent shows as level 1.
    // Other rows cannot add a root and skip the count.
    if (!RowAdding() || GetInt("gno_level") != 1)
        return true;
    // At most two roots a year: income and expenditure.
    CMyDB* db = GetDatabase();
    std::string roots = "0";
    if (!db || !db->Open("SELECT COUNT(*) FROM %s WHERE bdg_year=%ld AND gno_level=1", TableName(), year))
        return false;
    if (db->Fetch())
        roots = db->GetColValue(1);
    db->Close();
    // The new row is not stored yet, so a count of 2 means that it would be the third root.
    if (std::atol(roots.c_str()) >= 2) {
        TrackError(errInvalidInput, "_sInvalid_Budget_Code");
        OfferTreeCode();
        return false;
    }
    return true;
}

// Makes sure that a new heading has a type, a code and, where one exists, a parent. An empty code
// is replaced by one built from the tree. A heading that already has a parent skips the search by
// code.
bool CBudgetHeading::CheckNewHeading()
{
    if (GetStr("bdg_type")[0] == '\0') {
        TrackError(errProgram, "Null budget type");
        return false;
    }
    std::string code = GetStr("bdg_id");
    TrimWhiteSpace(code);
    if (code.empty()) {
        // Place 0 would give a code ending in 0, so the first place is taken instead.
        if (GetInt("gno_place") == 0)
            Set("gno_place", 1L);
        code = FindCode();
        TrimWhiteSpace(code);
    }
    Set("bdg_id", code.c_str());
    if (code.empty()) {
        TrackError(errInvalidInput, "%s missing", qvString2(nullptr, "_sBudget_Heading"));
        return false;
    }
    return GetInt("gno_parent") != 0 || FindParentByCode(code);
}

// A heading typed without parent finds it by its code: the longest prefix of the code that is the
// code of a heading of the year (2.1 for 2.1.5).
bool CBudgetHeading::FindParentByCode(const std::string& code)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    long year = GetInt("bdg_year");
    // The pattern is escaped twice on purpose: LikePrefix protects the wildcards, then
    // EscapeSQLString protects the result, backslashes included, inside the SQL string. The
    // reverse order would spoil the escapes.
    std::string pattern = db->EscapeSQLString(LikePrefix(code));
    // A heading is refused when its code, or a longer code that starts with it, exists in the
    // year: once 2.1 is stored, 2 can no longer be added. Parents therefore have to be entered
    // before their children.
    if (db->ExistAny("%s WHERE bdg_year=%ld AND bdg_id LIKE '%s'", TableName(), year, pattern.c_str())) {
        TrackError(errInvalidInput, "%s %s", qvString2(nullptr, "_sHeading_exists"), code.c_str());
        return false;
    }
    std::string prefixes;
    // The code is cut one character at a time, so 2.1.5 gives '2.1.5', '2.1.', '2.1', '2.' and
    // '2'. One query then finds the candidates among them.
    for (size_t length = code.size(); length > 0; --length)
        prefixes += (prefixes.empty() ? "'" : ", '") + db->EscapeSQLString(code.substr(0, length)) + "'";
    if (!db->Open("SELECT rfi, bdg_id, bdg_type FROM %s WHERE bdg_year=%ld AND bdg_id IN (%s)", TableName(), year,
                  prefixes.c_str()))
        return false;
    std::string parentCode, parentType;
    unsigned long parent = 0;
    while (db->Fetch()) {
        std::string found = db->GetColValue(2);
        TrimWhiteSpace(found);
        // The rows come in no set order, so the longest code seen so far is kept: with 2 and 2.1
        // both found, 2.1 wins.
        if (found.size() > parentCode.size()) {
            parent = std::strtoul(db->GetColValue(1), nullptr, 10);
            parentCode = found;
            parentType = db->GetColValue(3);
        }
    }
    db->Close();
    // No parent is not an error here. The heading becomes a root, and OnRowSave decides whether
    // the year has room for it.
    if (parent == 0)
        return true;
    // A branch holds one type only, so an expenditure heading cannot go below an income heading.
    if (parentType.substr(0, 1) != std::string(GetStr("bdg_type")).substr(0, 1)) {
        TrackError(errInvalidInput, "_sCode_is_of_another_type");
        OfferTreeCode();
        return false;
    }
    Set("gno_parent", parent);
    return true;
}

void CBudgetHeading::OnRowFinish(bool saved)
{
    if (!saved)
        return;
    unsigned long parent = static_cast<unsigned long>(GetInt("gno_parent"));
    if (RowModifying() && m_bForecastEdited) {
        // The flag is cleared first, so a later save of this object sums the tree again only after
        // a new edit.
        m_bForecastEdited = false;
        // The update loads one ancestor after another into its form, so a second object is used
        // and the row just saved stays as it is.
        CBudgetHeading above;
        ShareDatabase(*this, above);
        above.UpdateBudgetForecastedAmounts(parent);
    } else if (RowAdding() && parent != 0) {
        // A heading that gets its first child becomes a group. From then on ForecastableHeading
        // answers false for it, and choice lists without groups leave it out.
        if (CMyDB* db = GetDatabase())
            // Void: the hook cannot undo the save it follows; a failure is in the error list, which the page shows.
            (void)db->Execute("UPDATE %s SET bdg_s_grp='1' WHERE rfi=%ld", TableName(), static_cast<long>(parent));
    }
}

bool CBudgetHeading::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "bdg_type")) {
        // The letters R and E are compared with the record kind in UpdateBudgetHeadings and stored
        // by the sample budget, so they cannot be changed here alone.
        options.Add("R", "_sIncome");
        options.Add("E", "_sExpenditure");
        return true;
    }
    if (Is(name, "bdg_erp")) {
        // D and M are the areas that HandleBudgetOptions searches for; a heading with Z is not
        // found by that search.
        options.Add("Z", "_sFinancial");
        options.Add("D", "_sSales");
        options.Add("M", "_sPurchases");
        return true;
    }
    return false;
}

// Adds to the rule of the base class that no financial record may refer to the heading. Roots and
// headings with children stay as well.
bool CBudgetHeading::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    return db && GetInt("gno_parent") != 0 && !HasChildren() && !HasTransactions(*db);
}

bool CBudgetHeading::OnRSOpen() { return true; }

std::string CBudgetHeading::FindCode() { return CAccountID::FindCode(); }

bool CBudgetHeading::ForecastableHeading() { return std::strcmp(GetStr("bdg_s_grp"), "1") != 0; }

bool CBudgetHeading::HasTransactions(CMyDB& database)
{
    return database.ExistAny("fin_record WHERE rec_bdg=%ld", static_cast<long>(GetCurrentRFI()));
}

bool CBudgetHeading::HasMonthlyValues(bool forecast)
{
    // Stops at the first month with an amount, so a negative value counts as well as a positive
    // one, even if the year adds up to 0.
    for (int month = 1; month <= 12; ++month) {
        if (GetMoney(MonthColumn(forecast ? 'f' : 'a', month).c_str()).NotZero())
            return true;
    }
    return false;
}

// An income root that is a group gives revg0, a group below it revg, and an ordinary expenditure
// heading exp. A row without id gives an empty string. The pointer refers to a member and holds
// until the next call.
const char* CBudgetHeading::GetCSSClass()
{
    m_sCSSClass.clear();
    if (GetCurrentRFI() == 0)
        return m_sCSSClass.c_str();
    m_sCSSClass = GetStr("bdg_type")[0] == 'R' ? "rev" : "exp";
    if (!ForecastableHeading()) {
        m_sCSSClass += "g";
        if (GetInt("gno_parent") == 0)
            m_sCSSClass += "0";
    }
    return m_sCSSClass.c_str();
}

// The code is kept in a member because the returned pointer would otherwise refer to a string that
// is gone. The next call replaces it.
const char* CBudgetHeading::GetNewBudgetCode()
{
    m_sNewCode = FindCode();
    return m_sNewCode.c_str();
}

// ---- Actual amounts and forecasts ------------------------------------------------------------------------

bool CBudgetHeading::UpdateBudgetHeadings(unsigned long heading, FinancialRecType kind, int year, int month,
                                          CDecimal amount, bool remove)
{
    if (month < 1 || month > 12) {
        TrackError(errInvalidInput, "_sMonth");
        return false;
    }
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // Removing a record adds the negative amount, so one statement serves both directions: 50 is
    // taken out as +(-50).
    if (remove)
        amount = -amount;
    const std::string added = amount.ToString(5);
    const std::string monthColumn = MonthColumn('a', month);
    unsigned long id = heading;
    // Goes from the heading up to its root and adds the same amount to each row, so 50 on 2.1 also
    // raises 2. The object ends up holding the last row loaded, not the heading it started with.
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        // The checks read the level; the amounts are added by the statement itself, so that a
        // record stored at the same time by another request adds its own amount on top.
        if (id == 0 || !RowLoad(id)) {
            // A start at 0 or a parent that is missing is an error. The rows below it have been
            // updated by then and no transaction is opened here, so undoing them is up to the
            // caller.
            TrackError(errProgram, "_sHeading");
            return false;
        }
        if (GetInt("bdg_year") != year) {
            TrackError(errProgram, "Budget Year: %d <> %d", static_cast<int>(GetInt("bdg_year")), year);
            return false;
        }
        char type = GetStr("bdg_type")[0];
        // The values of FinancialRecType are compared as characters with the letter in bdg_type,
        // so the enum and the stored letters have to agree.
        if (type != static_cast<char>(kind)) {
            TrackError(errProgram, "Budget Type: '%c' <> '%c'", static_cast<char>(kind), type);
            return false;
        }
        if (!db->Execute("UPDATE %s SET %s=COALESCE(%s,0)+(%s), bdg_a=COALESCE(bdg_a,0)+(%s), dt_modified='%s' "
                         "WHERE rfi=%ld", TableName(),
                         monthColumn.c_str(), monthColumn.c_str(), added.c_str(), added.c_str(), strtimestamp(0),
                         static_cast<long>(id)))
            return false;
        id = static_cast<unsigned long>(GetInt("gno_parent"));
        if (id == 0)
            return true;
    }
    TrackError(errProgram, "%s: the headings above row %ld are deeper than %d levels (a gno_parent cycle)",
               TableName(), static_cast<long>(heading), kMaxTreeDepth);
    return false;
}

// Sums the forecasts of the children into the given heading and then into each ancestor up to the
// root. A heading of 0 has nothing to update and succeeds. Like UpdateBudgetHeadings, it loads the
// rows into this object.
bool CBudgetHeading::UpdateBudgetForecastedAmounts(unsigned long heading)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    std::string sums;
    // One sum for each month, in month order, so the column number in the result is the number of
    // the month.
    for (int month = 1; month <= 12; ++month)
        sums += (month == 1 ? "SUM(" : ", SUM(") + MonthColumn('f', month) + ")";
    unsigned long id = heading;
    for (int depth = 0; id != 0; ++depth) {
        if (depth >= kMaxTreeDepth) {
            TrackError(errProgram, "%s: the headings above row %ld are deeper than %d levels (a gno_parent cycle)",
                       TableName(), static_cast<long>(heading), kMaxTreeDepth);
            return false;
        }
        if (!RowLoad(id) || !RowModifyLoaded()) {
            TrackError(errProgram, "_sHeadings");
            return false;
        }
        if (!db->Open("SELECT %s FROM %s WHERE gno_parent=%ld", sums.c_str(), TableName(), static_cast<long>(id)))
            return false;
        bool fetched = db->Fetch();
        CDecimal total;
        for (int month = 1; month <= 12; ++month) {
            CDecimal sum(fetched ? db->GetColValue(static_cast<unsigned>(month)) : "");
            Set(MonthColumn('f', month).c_str(), sum);
            total += sum;
        }
        db->Close();
        // The forecast of the year is the total of the twelve months: 10 in each month gives 120.
        Set("bdg_f", total);
        // Each level is stored before the next is read, because the sum for the parent takes the
        // new value of this row from the table.
        if (!RowSave())
            return false;
        id = static_cast<unsigned long>(GetInt("gno_parent"));
    }
    return true;
}

// ---- fin_budget_cfg -----------------------------------------------------------------------------------------

CBudgetConfig::CBudgetConfig(CKelmModule* module) : CKelmForm(module)
{
    const unsigned viewEdit = dfExplicit | dfView | dfEdit;
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, viewEdit | dfList, "bdg_cfg_memo", ftTextArea, fdtText, 16384, "_sMemo");
    AddCol(0, viewEdit, "bdg_cfg_codes", ftCheckBox, fdtChar, 1, "_sDisplay_Heading_Codes");
    AddCol(0, viewEdit, "bdg_cfg_cur", ftCheckBox, fdtChar, 1, "_sHandle_Currency");
    AddCol(0, viewEdit, "bdg_cfg_vat", ftCheckBox, fdtChar, 1, "_sHandle_VAT");
    AddCol(0, viewEdit, "bdg_cfg_irs", ftCheckBox, fdtChar, 1, "_sHandle_IRS_Retention");
    AddCol(0, viewEdit, "bdg_cfg_tax3", ftCheckBox, fdtChar, 1, "_sHandle_Stamp_Duty");
    AddCol(0, viewEdit | dfList, "bdg_cfg_modify", ftCheckBox, fdtChar, 1, "_sModify");
    AddCol(0, viewEdit | dfList, "bdg_cfg_delete", ftCheckBox, fdtChar, 1, "_sDelete");
    // Rows can be edited but not added or deleted through this form, so the configuration row has
    // to exist already.
    NoAdd();
    NoDelete();
}

// ---- Helpers ---------------------------------------------------------------------------------------------------

bool HandleBudgetOptions(COptions& options, FinancialRecType kind, int year, bool withoutGroups,
                         unsigned long heading, bool editable, bool)
{
    // The blank choice with key 0 lets the user leave the heading open, which only makes sense
    // while the field can be edited.
    if (editable)
        options.Add("0", "");
    CMyDB db;
    bool opened;
    // A fixed heading needs only its own title, so the list holds that one row whatever its year
    // or area. Otherwise the list shows the headings of the year in the area of the record kind.
    if (heading == 0 || editable) {
        char area = kind == frtPayment || kind == frtOutstandingPayment ? 'M' : 'D';
        opened = db.Open("SELECT rfi, bdg_title FROM fin_budget WHERE bdg_erp='%c' AND bdg_year=%d%s ORDER BY bdg_title",
                         area, year, withoutGroups ? " AND bdg_s_grp<>'1'" : "");
    } else {
        opened = db.Open("SELECT rfi, bdg_title FROM fin_budget WHERE rfi=%ld", static_cast<long>(heading));
    }
    if (!opened)
        return false;
    while (db.Fetch()) {
        std::string key = db.GetColValue(1);
        std::string label = db.GetColValue(2);
        options.Add(key.c_str(), label.c_str());
    }
    db.Close();
    // A selection that is already there wins over the heading passed in.
    if (heading != 0 && editable && options.m_sSelected.empty())
        options.m_sSelected = std::to_string(heading);
    return true;
}

bool PopulateBudgetExamples(unsigned year, bool)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // One heading is enough to refuse, so the samples cannot mix with a budget that was started by
    // hand.
    if (db->ExistAny("fin_budget WHERE bdg_year=%u", year)) {
        TrackError(errProgram, "_sThis_Year_already_has_a_Budget");
        return false;
    }
    ClearErrors();
    struct Sample {
        const char* code;
        const char* title;
        const char* group;
        const char* type;
        const char* area;
    };
    // The order matters: the parent of each heading is found by its code, so 1 must be stored
    // before 1.1. The other way round, 1 would be refused because 1.1 starts with it.
    static const Sample samples[] = {
        {"1", "_sIncome", "1", "R", "Z"},           {"1.1", "_sSales", "0", "R", "D"},
        {"1.9", "_sOther_Income", "0", "R", "Z"},   {"2", "_sExpenditure", "1", "E", "Z"},
        {"2.1", "_sPurchases", "0", "E", "M"},      {"2.3", "_sOffice", "0", "E", "Z"},
        {"2.4", "_sUtilities", "0", "E", "Z"},      {"2.5", "_sOther_Suppliers", "0", "E", "Z"},
        {"2.6", "_sPayroll", "0", "E", "Z"},        {"2.7", "_sSocial_Security", "0", "E", "Z"},
    };
    for (const Sample& sample : samples) {
        CBudgetHeading heading;
        // RowAdd comes first because it fills in the defaults, such as the current year and type
        // E, which the values of the sample then replace. The first step that fails skips the
        // rest.
        bool stored = heading.RowAdd() && heading.Set("bdg_title", qvString2(nullptr, sample.title)) &&
                      heading.Set("bdg_id", sample.code) && heading.Set("bdg_year", year) &&
                      heading.Set("bdg_s_grp", sample.group) && heading.Set("bdg_type", sample.type) &&
                      heading.Set("bdg_erp", sample.area) && heading.RowSave();
        if (!stored) {
            TrackError(errProgram, "%s", "");
            return false;
        }
    }
    return true;
}
