// The currency tables: sys_currencies (one of them the company's base currency) and their dated
// exchange rates in sys_cur_exchange.

#include "currencies.h"

#include "errors.h"
#include "kstring.h"
#include "params.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

namespace {

// Where a currency may be in use: parties, documents and articles.
struct CurrencyUse {
    const char* table;
    const char* column;
};
// CurrencyInUse compares the code with each of these columns. A new table that stores currency
// codes needs an entry here, or its currencies would pass as unused and could be deleted.
const CurrencyUse kCurrencyUses[] = {
    {"ent_c_ent", "ent_cur"}, {"doc_c_dhd", "dhd_cur"}, {"ent_r_ent", "ent_cur"}, {"doc_s_dhd", "dhd_cur"},
    {"doc_a_dhd", "dhd_cur"}, {"ent_s_ent", "ent_cur"}, {"stk_item", "kit_cur"},
};

}  // namespace

// ---- CSysCurrency ---------------------------------------------------------------------------------------

CSysCurrency::CSysCurrency(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "cur_id", ftText, fdtChar, 5, "_sCurrency", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "cur_name", ftText, fdtChar, 30, "_sDesignation");
    AddCol(0, kDispFlagsDefaultList, "cur_spell", ftText, fdtChar, 30, "_sSpelling");
    // Stored as a resource key; OnRowLoad replaces it with the text for that key.
    AddCol(1, kDispFlagsDefaultList, "cur_cents", ftText, fdtChar, 30, "_sCents");
    AddCol(0, kDispFlagsDefaultList, "ndec_disp", ftInteger, fdtLong, 0, "_sDecimal_Places");
    AddCol(0, kDispFlagsDefault, "ndec_calc", ftInteger, fdtLong, 0, "_sUnit_Price_Decimals");
    AddCol(0, dfExplicit | dfEdit, "cur_prefix", ftText, fdtChar, 5, "_sPrefix");
    AddCol(0, dfExplicit, "cur_point", ftHidden, fdtChar, 5, "_sDec_Point");
    AddCol(0, dfExplicit | dfEdit, "cur_suffix", ftText, fdtChar, 5, "_sSuffix");
    // The mark of the base currency. OnRowSave and OnRowFinish together see to it that a newly
    // marked currency takes the mark from the others.
    AddCol(0, dfExplicit, "cur_dft", ftCheckBox, fdtLong, 0, "_sBase_Currency");
    AddCol(0, dfExplicit, "dt_created", ftDateTime, fdtDateTime, 0, "_sCreated");
    AddCol(0, dfExplicit, "dt_modified", ftDateTime, fdtDateTime, 0, "_sModified");
    SetUserLog(true);
}

// Members are copied by hand here and in the assignment operator, so a new member has to be added
// to both.
CSysCurrency::CSysCurrency(const CSysCurrency& other)
    : CKelmForm(other), m_db(other.m_db), m_Decimal(other.m_Decimal), m_bBecameDefault(other.m_bBecameDefault)
{
}

CSysCurrency& CSysCurrency::operator=(const CSysCurrency& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_db = other.m_db;
        m_Decimal = other.m_Decimal;
        m_bBecameDefault = other.m_bBecameDefault;
    }
    return *this;
}

bool CSysCurrency::CurrencyInUse(const char* code, bool)
{
    // A null code is searched as an empty one and would match rows whose currency is blank.
    // Escaping is needed because the code is placed inside a quoted SQL literal.
    std::string escaped = m_db.EscapeSQLString(code ? code : "");
    for (const CurrencyUse& use : kCurrencyUses) {
        // A table this installation has not created yet holds no row.
        if (!m_db.TableExists("%s", use.table))
            continue;
        if (m_db.ExistAny("%s WHERE %s='%s'", use.table, use.column, escaped.c_str()))
            return true;
    }
    return false;
}

bool CSysCurrency::OnRowLoad()
{
    if (!CKelmForm::OnRowLoad())
        return false;
    CCol* cents = GetCol("cur_cents");
    if (cents) {
        // A copy, so that the key does not depend on the column's own storage while Set replaces
        // the value.
        std::string key = cents->GetString();
        cents->Set(qvString2(nullptr, key.c_str()));
        // The translation is not an edit by the user, so the column must not stay marked as
        // modified.
        cents->SetModified(false);
    }
    return true;
}

// Checks and corrects the row first, then settles the base currency, and lets the base class save
// last. A false before that point leaves the row unsaved.
bool CSysCurrency::OnRowSave()
{
    // Clears a request left by an earlier save on this object, which OnRowFinish would otherwise
    // carry out for the wrong row.
    m_bBecameDefault = false;
    const std::string code = GetStr("cur_id");
    if (code.empty()) {
        TrackError(errInvalidInput, "%s: ''", qvString2(nullptr, "_sCurrency"));
        return false;
    }

    // With ndec_max at 5 or more, a value of 9 becomes 5 and 5 stays; below that, both become 4.
    // Values up to 4 are not touched.
    const long limit = CParams::Restore("ndec_max") >= 5 ? 5 : 4;
    for (const char* decimals : {"ndec_calc", "ndec_disp"})
        if (GetInt(decimals) > 4)
            Set(decimals, limit);

    // A symbol longer than one character is cleared, not cut: "$" stays, "US$" becomes empty.
    for (const char* symbol : {"cur_prefix", "cur_suffix"})
        if (CharacterCount(GetStr(symbol)) > 1)
            Set(symbol, "");

    if (GetInt("cur_dft") != 0) {
        // Read before the save, so this is still the former base currency. If EUR is the base and
        // in use, marking USD is refused; saving EUR itself again is not.
        const std::string previous = GetDefaultCurrency();
        if (!previous.empty() && previous != code && CurrencyInUse(previous.c_str())) {
            TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_ePrevious_Base_Currency_in_use"),
                       previous.c_str());
            return false;
        }
        // Whatever the kept code said, no other currency may stay marked as the base one.
        m_bBecameDefault = true;
    } else if (!m_db.ExistAny("sys_currencies WHERE cur_dft=1")) {
        // The first currency, or the one whose mark was taken away while no other has it.
        Set("cur_dft", "1");
        ResetDefaultCurrency();
    }
    return CKelmForm::OnRowSave();
}

// Acts after an add or a change that asked for the base mark, never after a delete. If USD was
// saved with the mark, the update clears it from every code other than USD.
void CSysCurrency::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    if (!saved || !(RowAdding() || RowModifying()) || !m_bBecameDefault)
        return;
    // Cleared before the database is looked up, so the request is used up even when there is no
    // connection.
    m_bBecameDefault = false;
    CMyDB* db = GetDatabase();
    if (!db)
        return;
    // On the table's own connection: the change belongs to the same transaction as the save.
    std::string escaped = db->EscapeSQLString(GetStr("cur_id"));
    // Void: the hook cannot undo the save it follows; a failure is in the error list, which the page shows.
    (void)db->Execute("UPDATE sys_currencies SET cur_dft=0 WHERE cur_id<>'%s'", escaped.c_str());
    ResetDefaultCurrency();
}

bool CSysCurrency::OnFormRowDelete()
{
    if (!CKelmForm::OnFormRowDelete() || !RowCanDelete())
        return false;
    const std::string code = GetStr("cur_id");
    std::string escaped = m_db.EscapeSQLString(code);
    // Three refusals: the currency is in use, it is the base one, or no other currency would
    // remain.
    if (CurrencyInUse(code.c_str()) || GetInt("cur_dft") != 0 ||
        !m_db.ExistAny("sys_currencies WHERE cur_id<>'%s'", escaped.c_str()))
        return false;
    // The exchange rates refer to the currency by code and are removed first; if that fails, the
    // hook returns false.
    CMyDB* db = GetDatabase();
    if (!db || !db->Execute("DELETE FROM sys_cur_exchange WHERE exg_cur='%s'", escaped.c_str()))
        return false;
    ResetDefaultCurrency();
    return true;
}

// ---- CSysExchange ----------------------------------------------------------------------------------------

CSysExchange::CSysExchange(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // Currency and start date share unique index 2: one currency can have a single rate starting
    // on a given day, while two currencies may start on the same day. The width of 5 is that of
    // cur_id.
    AddCol(0, kDispFlagsDefaultList, "exg_cur", ftText, fdtChar, 5, "_sCurrency", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "exg_from", ftDate, fdtDate, 0, "_sValid_From", nullptr, nullptr, nullptr, ixUnique | 2);
    // Outside the index, so the end date plays no part in telling two rates apart.
    AddCol(0, kDispFlagsDefaultList, "exg_to", ftDate, fdtDate, 0, "_sValid_To");
    AddCol(0, kDispFlagsDefaultList, "exg_rate", ftXRate, fdtXRate, 0, "_sExchange_Rate");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}
