// stk_sn and stk_sn_mov: serial and batch numbers, their movements and the rules of their status.

#include "serialnumbers.h"

#include "doc_fields.h"
#include "table_probe.h"

#include "errors.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"

#include <cstring>
#include <string>

namespace {

bool IsSold(char status) { return status == '1' || status == '8'; }

std::string StatusText(unsigned status)
{
    // Copied at once: the name of a code without a resource lives in a buffer the next call reuses.
    const std::string name = CStockSN::GetSNStatusName(status);
    return qvString2(nullptr, name.c_str());
}

}  // namespace

// ---- stk_sn ----------------------------------------------------------------------------------------------

CStockSN::CStockSN(CKelmModule* module) : CKelmForm(module), m_nStatusFlags(0x7fffffff)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0x1000, "ksn_type", ftDropDown, fdtChar, 1);
    AddCol(1, 0x71000, "ksn_id", ftText, fdtChar, 20, "_sSerial_Number", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x71000, "ksn_bc1", ftText, fdtChar, 160, "_sInfo-1", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x31000, "ksn_bc2", ftText, fdtChar, 160, "_sInfo-2");
    AddCol(0, 0x31000, "ksn_bc3", ftText, fdtChar, 160, "_sInfo-3");
    AddCol(0, 0x71000, "ksn_dt", ftDate, fdtDate, 0, "_sProduction");
    AddCol(0, 0x71000, "ksn_dt2", ftDate, fdtDate, 0, "_sExpiry_Date", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x1000, "ksn_kit", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x71000, "ksn_qty", ftQty, fdtQty, 0, "_sAvailable_Qty");
    AddCol(0, 0x1000, "ksn_stock", ftQty, fdtQty, 0);
    AddCol(0, 0x1000, "ksn_cnt", ftSmallInt, fdtShort, 0);
    AddCol(0, 0x71000, "ksn_loc1", ftDropDown, fdtLong, 0, "_sWarehouse");
    AddCol(0, 0x1000, "ksn_ety", ftText, fdtChar, 1);
    AddCol(0, 0x51000, "ksn_dhd", ftInteger, fdtLong, 0, "_sRelated_Doc");
    AddCol(0, 0x1000, "ksn_ent", ftInteger, fdtLong, 0);
    AddCol(0, 0x1000, "ksn_loc2", ftInteger, fdtLong, 0);
    AddCol(0, 0x1000, "ksn_s_ood", ftHidden, fdtChar, 1);
    AddCol(0, 0x1000, "ksn_s_0", ftText, fdtChar, 2);
    AddCol(0, 0x51000, "ksn_s_1", ftText, fdtChar, 2, "_sStatus");
    AddCol(0, 0x1000, "ksn_ctf", ftInteger, fdtLong, 0, "_sContract");
    AddCol(0, 0x1000, "ksn_distr", ftInteger, fdtLong, 0, "_sDistributor");
    AddCol(0, 0x1000, "ksn_resel", ftInteger, fdtLong, 0, "_sReseller");
    AddCol(0, 0x1000, "ksn_user", ftInteger, fdtLong, 0, "_sUser");
    AddCol(0, 0x11000, "dt_created", ftDateTime, fdtDateTime, 0, "_sCreated");
    AddCol(0, 0x11000, "dt_modified", ftDateTime, fdtDateTime, 0, "_sModified");
}

CStockSN::CStockSN(const CStockSN& other) : CKelmForm(other), m_nStatusFlags(other.m_nStatusFlags) {}

CStockSN& CStockSN::operator=(const CStockSN& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_nStatusFlags = other.m_nStatusFlags;
    }
    return *this;
}

void CStockSN::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CKelmForm::OnDeclareIndexes(indexes);
    indexes.push_back(NamedIndex("ksn_kit", "ksn_kit"));
}

void CStockSN::OnModifyTable(StringArray& dropped, StringArray& added)
{
    CKelmForm::OnModifyTable(dropped, added);
    // The counter added to an older table starts at 0 rather than NULL in every row.
    CMyDB* db = GetDatabase();
    if (db && added.Find("ksn_cnt"))
        db->Execute("UPDATE stk_sn SET ksn_cnt=0");
}

bool CStockSN::OnAddOptions(const char* name, COptions& options)
{
    if (name && std::strcmp(name, "ksn_type") == 0) {
        options.Add("S", "_sSerial_Number");
        options.Add("L", "_sBatch_Number");
        return true;
    }
    if (name && std::strncmp(name, "ksn_loc", 7) == 0) {
        probe::FillIfTable(options, "stk_warehouse", "SELECT rfi, kwh_id FROM stk_warehouse");
        return true;
    }
    return false;
}

// ---- Status rules ----------------------------------------------------------------------------------------

unsigned CStockSN::GetSNStatus(unsigned movement)
{
    switch (movement) {
    case '0': return 'N';
    case 'A': case 'E': case 'I': case 'T': return '0';
    case 'D': return '2';
    case 'F': return '9';
    case 'M': return '5';
    case 'Q': return '7';
    case 'R': return '3';
    case 'S': return '8';
    case 'U': return '1';
    default: return 0;
    }
}

const char* CStockSN::GetSNStatusName(unsigned status)
{
    switch (status) {
    case '0': return "_sAvailable";
    case '1': return "_sSold";
    case '2': return "_sCustomer_RMA";
    case '3': return "_sSupplier_RMA";
    case '5': return "_sFixed_Assets";
    case '7': return "_sNot_available";
    case '8': return "_sSold";
    case '9': return "_sManufacturing";
    default: break;
    }
    static char code[2];
    code[0] = static_cast<char>(status);
    code[1] = '\0';
    return code;
}

// A movement of this number that made it available or put it in manufacturing, looked for on a
// connection of its own. A query that cannot run counts as such a movement, so that the change
// is judged by the plain rule rather than accepted on a guess.
bool CStockSN::EverAvailable()
{
    CMyDB own;
    if (!probe::TableThere(&own, "stk_sn_mov"))
        return false;
    if (!own.Open("SELECT rfi FROM stk_sn_mov WHERE ksm_sn=%ld AND (ksm_s_1='0' OR ksm_s_1='9') LIMIT 1",
                  static_cast<long>(GetCurrentRFI())))
        return true;
    const bool found = own.Fetch();
    own.Close();
    return found;
}

bool CStockSN::ValidStatusChange(unsigned movement, unsigned newStatus, const char* docType, bool sameStatusOK,
                                 std::string* message)
{
    m_nStatusFlags = 0;
    const char current = GetStr("ksn_s_1")[0];
    if (current == 'N' || current == '\0')
        return true;

    const std::string type = docType ? docType : "";
    switch (newStatus) {
    case '0':
    case '5':
        if (current == '-' || current == '7' || current == '3' || current == '9')
            return true;
        if ((current == '0' || current == '2') && movement == 'T')
            return true;
        if (IsSold(current) && !EverAvailable()) {
            m_nStatusFlags |= kSoldBackWithoutHistory;
            return true;
        }
        break;
    case '1':
    case '8':
    case '9':
        if (current == '0' || current == '2' || current == '-')
            return true;
        if (IsSold(current) && type.compare(0, 2, "Nc") == 0)
            return true;
        break;
    case '2':
        if (IsSold(current))
            return true;
        if (current == '-') {
            TrackError(errInformation, "%s: %s", qvString2(nullptr, "_sInvalid_SN"), GetStr("ksn_id"));
            return true;
        }
        break;
    case '3':
    case '7':
        if (current == '0' || current == '5' || current == '2')
            return true;
        if (current == '-') {
            TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sInvalid_SN"), GetStr("ksn_id"));
            return true;
        }
        break;
    case 'N':
        return true;
    default:
        break;
    }

    if (newStatus == static_cast<unsigned char>(current) && sameStatusOK)
        return true;
    if (message) {
        *message = qvString2(nullptr, "_eInvalid_SN_status_change");
        *message += ": " + StatusText(static_cast<unsigned char>(current)) + " / " + StatusText(newStatus);
    }
    return false;
}

void CStockSN::GetData(ksn_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = GetLong(*this, "rfi");
    CopyText(*this, "ksn_type", r.ksn_type);
    CopyText(*this, "ksn_id", r.ksn_id);
    CopyText(*this, "ksn_bc1", r.ksn_bc1);
    CopyText(*this, "ksn_bc2", r.ksn_bc2);
    CopyText(*this, "ksn_bc3", r.ksn_bc3);
    r.ksn_dt = GetDate(*this, "ksn_dt");
    r.ksn_dt2 = GetDate(*this, "ksn_dt2");
    r.ksn_kit = GetLong(*this, "ksn_kit");
    r.ksn_qty = GetDecimal(*this, "ksn_qty");
    r.ksn_stock = GetDecimal(*this, "ksn_stock");
    r.ksn_cnt = GetShort(*this, "ksn_cnt");
    r.ksn_loc1 = GetLong(*this, "ksn_loc1");
    CopyText(*this, "ksn_ety", r.ksn_ety);
    r.ksn_dhd = GetLong(*this, "ksn_dhd");
    r.ksn_ent = GetLong(*this, "ksn_ent");
    r.ksn_loc2 = GetLong(*this, "ksn_loc2");
    CopyText(*this, "ksn_s_ood", r.ksn_s_ood);
    CopyText(*this, "ksn_s_0", r.ksn_s_0);
    CopyText(*this, "ksn_s_1", r.ksn_s_1);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
    r.ksn_ctf = GetLong(*this, "ksn_ctf");
    r.ksn_distr = GetLong(*this, "ksn_distr");
    r.ksn_resel = GetLong(*this, "ksn_resel");
    r.ksn_user = GetLong(*this, "ksn_user");
}

bool CStockSN::SetData(const ksn_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("ksn_type", r.ksn_type);
    ok &= Set("ksn_id", r.ksn_id);
    ok &= Set("ksn_bc1", r.ksn_bc1);
    ok &= Set("ksn_bc2", r.ksn_bc2);
    ok &= Set("ksn_bc3", r.ksn_bc3);
    ok &= Set("ksn_dt", r.ksn_dt.GetY4MD());
    ok &= Set("ksn_dt2", r.ksn_dt2.GetY4MD());
    ok &= Set("ksn_kit", r.ksn_kit);
    ok &= Set("ksn_qty", r.ksn_qty);
    ok &= Set("ksn_stock", r.ksn_stock);
    ok &= Set("ksn_cnt", static_cast<long>(r.ksn_cnt));
    ok &= Set("ksn_loc1", r.ksn_loc1);
    ok &= Set("ksn_ety", r.ksn_ety);
    ok &= Set("ksn_dhd", r.ksn_dhd);
    ok &= Set("ksn_ent", r.ksn_ent);
    ok &= Set("ksn_loc2", r.ksn_loc2);
    ok &= Set("ksn_s_ood", r.ksn_s_ood);
    ok &= Set("ksn_s_0", r.ksn_s_0);
    ok &= Set("ksn_s_1", r.ksn_s_1);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    ok &= Set("ksn_ctf", r.ksn_ctf);
    ok &= Set("ksn_distr", r.ksn_distr);
    ok &= Set("ksn_resel", r.ksn_resel);
    ok &= Set("ksn_user", r.ksn_user);
    return ok;
}

// ---- stk_sn_mov ------------------------------------------------------------------------------------------

CStockSNMove::CStockSNMove(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "ksm_kit", ftHidden, fdtLong, 0, "_sArticle", nullptr, nullptr, nullptr, 2);
    AddCol(0, 0x71000, "ksm_sn", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    AddCol(1, 0, "ksm_type", ftHidden, fdtChar, 1, "_sMove_Type");
    AddCol(1, 0, "ksm_dt", ftDate, fdtDate, 0, "_sDate");
    AddCol(1, 0, "ksm_cnt", ftHidden, fdtLong, 0);
    AddCol(1, 0, "ksm_qty", ftQty, fdtQty, 0, "_sMoved_Qty");
    AddCol(0, 0, "ksm_loc1", ftHidden, fdtLong, 0);
    AddCol(0, 0, "ksm_loc2", ftHidden, fdtLong, 0);
    AddCol(0, 0, "ksm_ety", ftText, fdtChar, 1);
    AddCol(0, 0, "ksm_dit", ftHidden, fdtLong, 0);
    AddCol(0, 0, "ksm_dhd", ftHidden, fdtLong, 0);
    AddCol(0, 0, "ksm_ent", ftHidden, fdtLong, 0);
    AddCol(0, 0, "ksm_s_ood", ftHidden, fdtChar, 1);
    AddCol(0, 0, "ksm_s_0", ftHidden, fdtChar, 2);
    AddCol(0, 0, "ksm_s_1", ftHidden, fdtChar, 2);
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
}

CStockSNMove::CStockSNMove(const CStockSNMove& other) = default;

void CStockSNMove::GetData(ksm_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = GetLong(*this, "rfi");
    r.ksm_kit = GetLong(*this, "ksm_kit");
    r.ksm_sn = GetLong(*this, "ksm_sn");
    CopyText(*this, "ksm_type", r.ksm_type);
    r.ksm_dt = GetDate(*this, "ksm_dt");
    r.ksm_cnt = GetLong(*this, "ksm_cnt");
    r.ksm_qty = GetDecimal(*this, "ksm_qty");
    r.ksm_loc1 = GetLong(*this, "ksm_loc1");
    r.ksm_loc2 = GetLong(*this, "ksm_loc2");
    CopyText(*this, "ksm_ety", r.ksm_ety);
    r.ksm_dit = GetLong(*this, "ksm_dit");
    r.ksm_dhd = GetLong(*this, "ksm_dhd");
    r.ksm_ent = GetLong(*this, "ksm_ent");
    CopyText(*this, "ksm_s_ood", r.ksm_s_ood);
    CopyText(*this, "ksm_s_0", r.ksm_s_0);
    CopyText(*this, "ksm_s_1", r.ksm_s_1);
    r.dt_created = GetDate(*this, "dt_created");
}

bool CStockSNMove::SetData(const ksm_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("ksm_kit", r.ksm_kit);
    ok &= Set("ksm_sn", r.ksm_sn);
    ok &= Set("ksm_type", r.ksm_type);
    ok &= Set("ksm_dt", r.ksm_dt.GetY4MD());
    ok &= Set("ksm_cnt", r.ksm_cnt);
    ok &= Set("ksm_qty", r.ksm_qty);
    ok &= Set("ksm_loc1", r.ksm_loc1);
    ok &= Set("ksm_loc2", r.ksm_loc2);
    ok &= Set("ksm_ety", r.ksm_ety);
    ok &= Set("ksm_dit", r.ksm_dit);
    ok &= Set("ksm_dhd", r.ksm_dhd);
    ok &= Set("ksm_ent", r.ksm_ent);
    ok &= Set("ksm_s_ood", r.ksm_s_ood);
    ok &= Set("ksm_s_0", r.ksm_s_0);
    ok &= Set("ksm_s_1", r.ksm_s_1);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    return ok;
}
