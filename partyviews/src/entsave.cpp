// The writes of the entity record screen: the starting balance document, the tax-number rules, the
// save of a new or changed entity in one transaction, and the deletion with what hangs on it.
#include "entdetails.h"

#include "currencies.h"
#include "paytypes.h"
#include "screenkit.h"
#include "taxes.h"

#include "company.h"
#include "companyswitches.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keeps an entity and the rows that depend on it in step. SaveInTransaction opens the transaction
// and SaveAll writes inside it, the entity row first because its record number keys the balance
// document and the billing address; a step that returns false makes the wrapper roll everything
// back. The starting balance is held as a document head, which is added, changed or removed to
// match the entered amount. CheckVatID only reads and reports. DeleteEntity can join a transaction
// that is already open and then leaves its end to the caller.
bool CompanyFlag(const char* column)
{
    CSysCompany* company = GetCompany();
    return company && company->GetCol(column) && std::strcmp(company->GetStr(column), "1") == 0;
}

}  // namespace

bool CEntDetails::SaveStartingBalance(CDocHead& heads, unsigned long id, CMyDateTime date, bool isNew, CDecimal amount)
{
    return SaveStartingBalance(m_EntFile.GetEntType(), heads, id, date, isNew, amount);
}

// Brings the balance document in line with the amount: zero removes it, any other amount changes
// the one found or adds one. A false result has already been reported through TrackError.
bool CEntDetails::SaveStartingBalance(EntTypeEnum kind, CDocHead& heads, unsigned long id, CMyDateTime date,
                                      bool isNew, CDecimal amount)
{
    // A date is demanded only with an amount, since a zero amount writes no document; today is the
    // latest date accepted.
    if (!amount.IsZero() && (date.IsEmpty() || date > dtToday())) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_Initial_Balance_date"));
        return false;
    }
    // A supplier's balance is a credit and any other kind's a debit, until a negative amount turns
    // it round. The document keeps the positive amount: -50 for a customer becomes 50 with credit
    // set.
    bool credit = kind == etSupplier;
    if (amount < CDecimal(0)) {
        amount = CDecimal(0) - amount;
        credit = !credit;
    }
    // Position 1 holds the side and position 0 the settlement: '0' none, '1' full, '2' part. A new
    // customer debit is therefore 001009 and a credit 011009.
    std::string status = "000000";
    status[1] = credit ? '1' : '0';
    status[2] = '1';
    status[5] = '9';
    const char* side = kind == etSupplier ? "P" : "B";
    // Captures by reference, so a status[0] set further down is still written when fill runs.
    const auto fill = [&]() {
        heads.Set("dhd_sqno", Text("_sBalance"));
        heads.Set("dhd_mod", side);
        heads.Set("dhd_dty", "I");
        heads.Set("dhd_tot", amount);
        heads.Set("dhd_liq", amount);
        heads.Set("dhd_cur", GetDefaultCurrency());
        heads.Set("dhd_dt", date);
        heads.Set("dhd_dt_ef", date);
        heads.Set("dhd_s_stt", status.c_str());
    };
    // Its result is false in every case, so "|| failed()" both reports a failed write and passes
    // the failure on.
    const auto failed = [&]() {
        TrackError(errProgram, "%s", Text("_sStarting_Balance"));
        return false;
    };
    // The balance head is the entity's row with an empty series and a non-empty dhd_s_tmp; the
    // lowest rfi is taken. When a changed entity has none, control falls through to the add below.
    if (!isNew && heads.RowLoad(strfmt("dhd_ent=%lu AND dhd_ser='' AND dhd_s_tmp<>'' ORDER BY rfi", id))) {
        const unsigned long document = heads.GetCurrentRFI();
        if (amount.IsZero())
            return heads.ExecDelete(strfmt("rfi=%lu", document)) || failed();
        const CDecimal settled = heads.GetMoney("dhd_ok");
        // The amount may not fall below what is already settled: with 60 settled, 100 can become
        // 60 but not 50.
        if (settled > amount)
            return failed();
        const std::string stored = heads.GetStr("dhd_s_stt");
        const bool storedCredit = stored.size() > 1 && stored[1] == '1';
        if (heads.GetMoney("dhd_tot") == amount && storedCredit == credit)
            return true;
        // fill replaces the whole status, so the settlement mark has to be worked out again: 40
        // settled of 100 gives '2', 100 of 100 gives '1'.
        if (!settled.IsZero())
            status[0] = settled == amount ? '1' : '2';
        if (!heads.RowModifyLoaded())
            return failed();
        fill();
        return heads.RowSave() || failed();
    }
    if (amount.IsZero())
        return true;
    if (!heads.RowAdd())
        return failed();
    // These identify the document and are set only on adding; a later change leaves them as they
    // are.
    heads.Set("dhd_ent", id);
    heads.Set("dhd_ser", "");
    heads.Set("dhd_s_tmp", "0");
    heads.Set("dhd_typcod", strfmt("%c%c", 'I', static_cast<char>(kind)));
    fill();
    return heads.RowSave() || failed();
}

bool CEntDetails::CheckVatID(bool isNew)
{
    // Only customers are checked, and only while sales tax is on; other cases pass.
    if (m_EntFile.GetEntType() != etCustomer || !GlobalSalesTaxEnabled())
        return true;
    const std::string taxid = m_EntFile.GetStr("ent_taxid");
    if (taxid.empty()) {
        // An empty number fails only when the company demands one, and it never reaches the
        // duplicate search, so many customers may go without.
        if (!CompanyFlag("cmp_s_taxid"))
            return true;
        TrackError(errInvalidInput, "%s", Text("_sTaxpayer_ID"));
        CAppStatus::SetFocusField("ent_taxid", false);
        return false;
    }
    if (CompanyFlag("cmp_s_taxid_dup"))
        return true;
    std::string other;
    bool found = false;
    // A changed entity must not be found as its own duplicate, so its rfi is left out; a new one
    // has no row yet and passes 0.
    if (m_Db.Open("SELECT ent_name FROM ent_c_ent WHERE ent_taxid='%s' AND rfi<>%lu LIMIT 1",
                  m_Db.EscapeSQLTextData(taxid.c_str()), isNew ? 0UL : m_EntFile.GetCurrentRFI())) {
        found = m_Db.Fetch();
        // The name is copied into a string of its own before the query is closed.
        if (found)
            other = m_Db.GetColValue(1);
        m_Db.Close();
    }
    if (!found)
        return true;
    TrackError(errInvalidInput, "%s: %s - %s %s", Text("_sName"), HtmlEscaped(other.c_str()).c_str(),
               Text("_sDuplicate"), VATIDText());
    CAppStatus::SetFocusField("ent_taxid", false);
    return false;
}

bool CEntDetails::SaveAll(bool isNew, modeType state)
{
    CEntRecordForm* form = m_pForm;
    // Must come first: the record number read next keys the writes that follow.
    if (!m_EntFile.RowSave())
        return false;
    const unsigned long id = m_EntFile.GetCurrentRFI();
    SetRFI(id);
    // The balance document goes through the process-wide connection, inside this transaction.
    CDocHead heads(nullptr, m_EntFile.GetEntType());
    if (!SaveStartingBalance(heads, id, m_EntFile.GetDateTime("ent_bal_dt"), isNew, m_EntFile.GetMoney("ent_bal_ini")))
        return false;
    if (form && !form->Attrs().ListSaveData(state))
        return false;
    if (!SaveEntityContacts(m_EntFile))
        return false;
    // Sales reps skip the address list, but their billing address is still written below.
    if (m_EntFile.GetEntType() != etSalesRep && !SaveEntityAddresses(m_EntFile))
        return false;
    return m_BillAddress.UpdateAddress(id, "B1");
}

bool CEntDetails::SaveInTransaction(bool isNew, modeType state)
{
    CMyDB* db = ::GetDatabase();
    if (!db || !db->BeginWork()) {
        TrackError(errProgram, "%s", Text("_eCould_not_save_your_data"));
        return false;
    }
    // A failed commit is treated like a failed write, so both end in the rollback.
    if (!SaveAll(isNew, state) || !db->CommitWork()) {
        db->RollbackWork();
        if (!isNew)
            TrackError(errProgram, "%s", Text("_eCould_not_save_an_item"));
        TrackError(errProgram, "%s", Text("_eCould_not_save_your_data"));
        return false;
    }
    return true;
}

bool CEntDetails::DeleteEntity(unsigned long id)
{
    CMyDB* db = ::GetDatabase();
    if (!db)
        return false;
    // Inside a caller's transaction nothing is begun, committed or rolled back here; a false
    // result tells the caller to do so.
    const bool outer = CQuorinDB::UnderTransaction();
    if (!outer && !db->BeginWork())
        return false;
    const char letter = static_cast<char>(m_EntFile.GetEntType());
    // Used as a subselect by the deletes below, so the heads themselves must be deleted last, or
    // their dependents could no longer be found.
    const std::string heads = strfmt("SELECT rfi FROM doc_%c_dhd WHERE dhd_ent=%lu", letter, id);
    bool ok = m_EntFile.ExecDelete(strfmt("rfi=%lu", id)) &&
              db->Execute("DELETE FROM ent_%c_adr WHERE adr_ent=%lu", letter, id) &&
              db->Execute("DELETE FROM ent_%c_cnt WHERE cnt_ent=%lu", letter, id);
    // What hangs on the remaining heads (the starting balance, temporary documents) goes with them:
    // the stock moves of their lines, the lines, values, comments, serial-number buffer and reasons.
    if (ok && db->TableExists("doc_%c_dhd", letter)) {
        // Stock moves are reached through the document lines, so they go before the lines do.
        if (db->TableExists("stk_mov") && db->TableExists("doc_%c_dit", letter))
            ok = db->Execute("DELETE FROM stk_mov WHERE kmv_ety='%c' AND kmv_dit IN (SELECT rfi FROM doc_%c_dit WHERE "
                             "dit_dhd IN (%s))",
                             letter, letter, heads.c_str());
        // The part names both the table and its column prefix: dit clears doc_?_dit by dit_dhd,
        // with the kind's letter in the gap. Absent tables are passed over, and the first failure
        // stops the rest.
        for (const char* part : {"dit", "dvl", "dcm", "snb", "dci"}) {
            if (ok && db->TableExists("doc_%c_%s", letter, part))
                ok = db->Execute("DELETE FROM doc_%c_%s WHERE %s_dhd IN (%s)", letter, part, part, heads.c_str());
        }
        ok = ok && db->Execute("DELETE FROM doc_%c_dhd WHERE dhd_ent=%lu", letter, id);
    }
    if (outer)
        return ok;
    if (!ok || !db->CommitWork()) {
        db->RollbackWork();
        return false;
    }
    // Reached only after this method's own commit, so a rolled back deletion does not touch the
    // recent objects.
    SetRecentObject(m_EntFile.TableName(), id, true);
    return true;
}
