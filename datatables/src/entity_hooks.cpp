// ent_<t>_ent: the hooks of a new or saved entity and the running balance.

#include "entities.h"

#include "currencies.h"
#include "entactions.h"
#include "entity_rows.h"
#include "table_probe.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// A payment card number with every digit but the last four replaced by "*". Other characters stay,
// so a number that is already masked comes back unchanged.
std::string MaskedCardNumber(const std::string& number)
{
    std::string masked = number;
    unsigned digitsKept = 0;
    for (size_t i = masked.size(); i-- > 0;) {
        if (!std::isdigit(static_cast<unsigned char>(masked[i])))
            continue;
        if (digitsKept < 4)
            ++digitsKept;
        else
            masked[i] = '*';
    }
    return masked;
}

}  // namespace

// A user with restricted access works with their own price list and as their own sales rep.
void CEntityFile::ApplyRestrictedUserDefaults()
{
    if (!VarGetBool("usr_s_cac"))
        return;
    // ent_kup holds a price list code: the code of the user's price list (uprices is its row id).
    if (VarGetN("uprices") != 0)
        Set("ent_kup", VarGet("uprices_id"));
    if (long rep = VarGetN("usr_srep"); rep != 0)
        Set("ent_rep", rep);
}

bool CEntityFile::OnRowAdd()
{
    Set("ent_s_blk", "0");
    Set("ent_s_lck", "0");
    ApplyRestrictedUserDefaults();

    TableName();                                      // settles the letter of a module's table
    char code[kEntityCodeWidth + 1] = "";
    if (!MakeEntCod(kEntCodePropose, GetLetter(), code, kEntityCodeWidth))
        return false;
    Set("ent_id", code);

    std::string firstClass;
    CMyDB* db = GetDatabase();
    const std::string classes = std::string("ent_") + entrows::Letter(GetLetter()) + "_cls";
    if (db && probe::TableThere(db, classes.c_str()) &&
        db->Open("SELECT cls_id FROM %s ORDER BY cls_s_dft DESC, cls_id", classes.c_str())) {
        if (db->Fetch())
            firstClass = db->GetColValue(1);
        db->Close();
    }
    Set("ent_clss", firstClass.c_str());
    return true;
}

bool CEntityFile::OnRowSave()
{
    if (slen(TrimLeft(GetStr("ent_id"))) == 0 && !OnRowAdd())
        return false;
    if (GetCol("ent_cur")->Empty())
        Set("ent_cur", GetDefaultCurrency());
    if (GetCol("ent_bal")->Empty() || GetMoney("ent_bal").IsZero())
        Set("ent_bal", "0");
    if (GetMoney("ent_bal_ini").NotZero() && GetCol("ent_bal_dt")->Empty())
        Set("ent_bal_dt", CMyDateTime().GetY4MD());

    for (const char* column : {"ent_taxid", "ent_phone", "ent_mobile", "ent_fax"}) {
        std::string cleaned = pszOptimizeVATID(GetStr(column));
        Set(column, cleaned.c_str());
    }

    // The card check code is never stored: written empty on every save, so that an old one goes too.
    CCol* check = GetCol("ent_f_ccchk");
    check->Set("");
    check->SetModified(true);
    std::string masked = MaskedCardNumber(GetStr("ent_f_ccno"));
    Set("ent_f_ccno", masked.c_str());

    ApplyRestrictedUserDefaults();
    return CKelmForm::OnRowSave();
}

void CEntityFile::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    if (!saved || !RowAdding())
        return;
    char code[kEntityCodeWidth + 1] = "";
    std::strncpy(code, GetStr("ent_id"), kEntityCodeWidth);
    MakeEntCod(kEntCodeRecord, GetLetter(), code, kEntityCodeWidth);
}

bool CEntityFile::UpdateBalance(unsigned long id, bool subtract, CDecimal amount)
{
    CMyDB* db = GetDatabase();
    std::string table = TableName();
    std::string value = amount.ToString(-1);
    if (!db || !db->Execute("UPDATE %s SET ent_s_nrpt='1', ent_bal=IFNULL(ent_bal, 0) %c %s WHERE rfi=%ld",
                            table.c_str(), subtract ? '-' : '+', value.c_str(), static_cast<long>(id))) {
        TrackError(errProgram, "UpdateBalance %s #%ld", table.c_str(), static_cast<long>(id));
        return false;
    }
    return true;
}
