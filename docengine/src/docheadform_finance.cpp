// The header form's side of the financial records: the budget heading of a document and the
// record that follows it.
#include "docheadform.h"

#include "financeshared.h"
#include "finrecords.h"
#include "fintypes.h"

#include "dockinds.h"
#include "params.h"

#include "datetime.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

namespace {

// Set once a document without heading met a company that keeps no budget: later documents of the
// request need not ask again.
bool s_budgetsNotInUse = false;

// The first heading of the year and kind that meets the condition; 0 when there is none.
unsigned long FirstHeading(CMyDB& db, int year, char kind, const std::string& condition)
{
    if (!db.Open("SELECT rfi FROM fin_budget WHERE bdg_year=%d AND bdg_type='%c' AND %s ORDER BY bdg_id, rfi LIMIT 1",
                 year, kind, condition.c_str()))
        return 0;
    unsigned long heading = db.Fetch() ? std::strtoul(db.GetColValue(1), nullptr, 10) : 0;
    db.Close();
    return heading;
}

}  // namespace

void ResetFinanceState() { s_budgetsNotInUse = false; }

void CDocHeadForm::BudgetDefaults()
{
    const char letter = HeaderLetter(*this);
    const char kind = letter == etCustomer ? frtCollection : frtPayment;
    const char area = letter == etCustomer ? 'D' : 'M';
    CMyDateTime date = GetDateTime("dhd_dt");
    if (date.IsEmpty())
        return;
    const int year = date.GetYear();
    CMyDB db;
    // A company that keeps no budgets may not have the table at all: its documents keep no heading.
    if (s_budgetsNotInUse || !db.TableExists("fin_budget"))
        return;
    long current = GetInt("dhd_ldg_rec");
    if (current != 0 && db.ExistAny("fin_budget WHERE rfi=%ld AND bdg_year=%d AND bdg_type='%c' AND bdg_s_grp='0'",
                                    current, year, kind))
        return;
    std::string parameter = "BDGSER/" + std::to_string(year) + "/" + std::string(1, letter) + "/" + GetStr("dhd_ser");
    unsigned long heading = CParams::Restore(parameter.c_str());
    if (heading == 0)
        heading = FirstHeading(db, year, kind, std::string("bdg_erp='") + area + "'");
    if (heading == 0)
        heading = FirstHeading(db, year, kind, "bdg_s_grp='0'");
    if (heading != 0)
        Set("dhd_ldg_rec", heading);
}

bool CDocHeadForm::UpdateFinancialRecord(std::string& message, bool voiding)
{
    const char* typcod = GetStr("dhd_typcod");
    if (!DocPayment(typcod) && typcod[0] != 'S' && typcod[0] != 'M')
        return true;
    if (s_budgetsNotInUse)
        return true;
    if (GetInt("dhd_ldg_rec") == 0)
        BudgetDefaults();
    const unsigned long heading = static_cast<unsigned long>(GetInt("dhd_ldg_rec"));
    if (heading != 0) {
        CFinancialRecord record;
        if (record.RecordTransaction(*this, voiding))
            return true;
        message += FinancialRecordNote(heading);
        LogError(__FILE__, __LINE__, message.c_str());
        return false;
    }
    // No heading: a company that keeps budgets must name one; one that keeps none (no headings,
    // not even the table) stores its documents without records.
    CMyDB* db = GetDatabase();
    if (db && db->TableExists("fin_budget") && db->ExistAny("fin_budget")) {
        TrackError(errInvalidInput, "%s: %d", qvString2(nullptr, "_sPlease_specify_Budget"), GetDateTime("dhd_dt").GetYear());
        return false;
    }
    s_budgetsNotInUse = true;
    return true;
}
