// stk_sn and stk_sn_mov: serial and batch numbers, their movements and the rules of their status.

#include "serialnumbers.h"

#include "record_binding.h"

#include "doc_fields.h"
#include "table_probe.h"

#include "errors.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"

#include <cstring>
#include <string>

namespace {

// Both codes are shown as sold, and the rules below treat them alike.
bool IsSold(char status) { return status == '1' || status == '8'; }

std::string StatusText(unsigned status)
{
    // Copied at once: the name of a code without a resource lives in a buffer the next call reuses.
    const std::string name = CStockSN::GetSNStatusName(status);
    return qvString2(nullptr, name.c_str());
}

}  // namespace

// ---- stk_sn ----------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of ksn_stru that carry them.
constexpr recbind::Column<ksn_stru> kSerialNumberColumns[] = {
    recbind::Col<&ksn_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&ksn_stru::ksn_type>("ksn_type", ftDropDown, fdtChar, 1, nullptr, dfExplicit).Required(),
    recbind::Col<&ksn_stru::ksn_id>("ksn_id", ftText, fdtChar, 20, "_sSerial_Number", kDispFlagsDefaultList).Required().Index(ixUnique | 2),
    recbind::Col<&ksn_stru::ksn_bc1>("ksn_bc1", ftText, fdtChar, 160, "_sInfo-1", kDispFlagsDefaultList).Index(3),
    recbind::Col<&ksn_stru::ksn_bc2>("ksn_bc2", ftText, fdtChar, 160, "_sInfo-2", kDispFlagsDefault),
    recbind::Col<&ksn_stru::ksn_bc3>("ksn_bc3", ftText, fdtChar, 160, "_sInfo-3", kDispFlagsDefault),
    recbind::Col<&ksn_stru::ksn_dt>("ksn_dt", ftDate, fdtDate, 0, "_sProduction", kDispFlagsDefaultList),
    recbind::Col<&ksn_stru::ksn_dt2>("ksn_dt2", ftDate, fdtDate, 0, "_sExpiry_Date", kDispFlagsDefaultList).Index(4),
    recbind::Col<&ksn_stru::ksn_kit>("ksn_kit", ftHidden, fdtLong, 0, nullptr, dfExplicit).Index(ixUnique | 2),
    recbind::Col<&ksn_stru::ksn_qty>("ksn_qty", ftQty, fdtQty, 0, "_sAvailable_Qty", kDispFlagsDefaultList),
    recbind::Col<&ksn_stru::ksn_stock>("ksn_stock", ftQty, fdtQty, 0, nullptr, dfExplicit),
    recbind::Col<&ksn_stru::ksn_cnt>("ksn_cnt", ftSmallInt, fdtShort, 0, nullptr, dfExplicit),
    recbind::Col<&ksn_stru::ksn_loc1>("ksn_loc1", ftDropDown, fdtLong, 0, "_sWarehouse", kDispFlagsDefaultList),
    recbind::Col<&ksn_stru::ksn_ety>("ksn_ety", ftText, fdtChar, 1, nullptr, dfExplicit),
    recbind::Col<&ksn_stru::ksn_dhd>("ksn_dhd", ftInteger, fdtLong, 0, "_sRelated_Doc", dfExplicit | dfView | dfList),
    recbind::Col<&ksn_stru::ksn_ent>("ksn_ent", ftInteger, fdtLong, 0, nullptr, dfExplicit),
    recbind::Col<&ksn_stru::ksn_loc2>("ksn_loc2", ftInteger, fdtLong, 0, nullptr, dfExplicit),
    recbind::Col<&ksn_stru::ksn_s_ood>("ksn_s_ood", ftHidden, fdtChar, 1, nullptr, dfExplicit),
    recbind::Col<&ksn_stru::ksn_s_0>("ksn_s_0", ftText, fdtChar, 2, nullptr, dfExplicit),
    recbind::Col<&ksn_stru::ksn_s_1>("ksn_s_1", ftText, fdtChar, 2, "_sStatus", dfExplicit | dfView | dfList),
    recbind::Col<&ksn_stru::ksn_ctf>("ksn_ctf", ftInteger, fdtLong, 0, "_sContract", dfExplicit),
    recbind::Col<&ksn_stru::ksn_distr>("ksn_distr", ftInteger, fdtLong, 0, "_sDistributor", dfExplicit),
    recbind::Col<&ksn_stru::ksn_resel>("ksn_resel", ftInteger, fdtLong, 0, "_sReseller", dfExplicit),
    recbind::Col<&ksn_stru::ksn_user>("ksn_user", ftInteger, fdtLong, 0, "_sUser", dfExplicit),
    recbind::Col<&ksn_stru::dt_created>("dt_created", ftDateTime, fdtDateTime, 0, "_sCreated", dfExplicit | dfView),
    recbind::Col<&ksn_stru::dt_modified>("dt_modified", ftDateTime, fdtDateTime, 0, "_sModified", dfExplicit | dfView),
};

}  // namespace

// All status flag bits are set until the first ValidStatusChange, which replaces them with the
// result of that call.
CStockSN::CStockSN(CKelmModule* module) : CKelmForm(module), m_nStatusFlags(0x7fffffff)
{
    // The same column list drives Declare, Read and Write, so a column added to it must have its
    // member in ksn_stru.
    recbind::Declare<ksn_stru>(*this, kSerialNumberColumns);
}

void CStockSN::GetData(ksn_stru& record) { recbind::Read<ksn_stru>(*this, kSerialNumberColumns, record); }

bool CStockSN::SetData(const ksn_stru& record) { return recbind::Write<ksn_stru>(*this, kSerialNumberColumns, record); }

// The flags are not part of the base class, so this copy and the assignment below must carry them
// by hand.
CStockSN::CStockSN(const CStockSN& other) : CKelmForm(other), m_nStatusFlags(other.m_nStatusFlags) {}

CStockSN& CStockSN::operator=(const CStockSN& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_nStatusFlags = other.m_nStatusFlags;
    }
    return *this;
}

// The base class adds its indexes first; this one is for ksn_kit by itself.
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
        // Void: the table change has no result to give; a failure is in the error list, which the page shows.
        (void)db->Execute("UPDATE stk_sn SET ksn_cnt=0");
}

bool CStockSN::OnAddOptions(const char* name, COptions& options)
{
    if (name && std::strcmp(name, "ksn_type") == 0) {
        options.Add("S", "_sSerial_Number");
        options.Add("L", "_sBatch_Number");
        return true;
    }
    // Seven characters are compared, so ksn_loc1 and ksn_loc2 share the warehouse list.
    if (name && std::strncmp(name, "ksn_loc", 7) == 0) {
        probe::FillIfTable(options, "stk_warehouse", "SELECT rfi, kwh_id FROM stk_warehouse");
        return true;
    }
    return false;
}

// ---- Status rules ----------------------------------------------------------------------------------------

unsigned CStockSN::GetSNStatus(unsigned movement)
{
    // Gives the status a movement leads to. Several movements can share one: 'A', 'E', 'I' and 'T'
    // all give '0', so ValidStatusChange needs the movement as well as the new status. An unknown
    // movement gives 0, which is not the character '0'.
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
    // A status without a name is shown as its own character, so 'N' gives "N". The buffer is
    // shared by all calls, and a result kept across a second call would change; StatusText copies
    // it for that reason.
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
    // Without the movement table there is no history, so the answer is no, unlike the failed query
    // below.
    if (!probe::TableThere(&own, "stk_sn_mov"))
        return false;
    if (!own.Open("SELECT rfi FROM stk_sn_mov WHERE ksm_sn=%ld AND (ksm_s_1='0' OR ksm_s_1='9') LIMIT 1",
                  static_cast<long>(GetCurrentRFI())))
        return true;
    // One row is enough, so the query stops at the first match and only its existence is used.
    const bool found = own.Fetch();
    own.Close();
    return found;
}

// Judges a change from the stored status to newStatus. Each case lists the old statuses it accepts
// and returns at once; whatever breaks out may still pass as an unchanged status, and otherwise is
// refused with a message. Two of the accepted changes also report an error entry, so a true result
// does not mean that nothing was reported.
bool CStockSN::ValidStatusChange(unsigned movement, unsigned newStatus, const char* docType, bool sameStatusOK,
                                 std::string* message)
{
    // Cleared on every call, so a caller must read the flags before judging another change.
    m_nStatusFlags = 0;
    // Only the first character of the two-character column counts. An empty column gives '\0' and,
    // like 'N', allows any change.
    const char current = GetStr("ksn_s_1")[0];
    if (current == 'N' || current == '\0')
        return true;

    // A null document type becomes an empty text, which can be compared without a further check.
    const std::string type = docType ? docType : "";
    switch (newStatus) {
    case '0':
    case '5':
        if (current == '-' || current == '7' || current == '3' || current == '9')
            return true;
        // From '0' or '2' only movement 'T' is accepted here. A change from '0' to '0' by 'A'
        // therefore depends on sameStatusOK below.
        if ((current == '0' || current == '2') && movement == 'T')
            return true;
        // The history is queried only for a sold number, since IsSold is tested first. A number
        // sold without ever having been available may come back, and the flag tells the caller
        // that this exception was used. With such a movement on record the change goes on to the
        // final test.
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
        // A number already sold can be sold again only under a document type that starts with
        // "Nc". An empty or shorter type does not match.
        if (IsSold(current) && type.compare(0, 2, "Nc") == 0)
            return true;
        break;
    case '2':
        if (IsSold(current))
            return true;
        // Status '-' is accepted but reported, here as information; the same status under '3' and
        // '7' is reported as invalid input.
        if (current == '-') {
            TrackError(errInformation, "%s: %s", qvString2(nullptr, "_sInvalid_SN"), GetStr("ksn_id"));
            return true;
        }
        break;
    case '3':
    case '7':
        // '5' is accepted here but not for a sale, so a number in '5' has to pass through another
        // status before '1', '8' or '9'.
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

    // The stored character is widened as unsigned, because a negative char would never equal the
    // unsigned code. With sameStatusOK, '8' to '8' passes here, while '1' to '8' does not, though
    // both are sold.
    if (newStatus == static_cast<unsigned char>(current) && sameStatusOK)
        return true;
    // Filled only on refusal, so the caller's text is untouched after an accepted change. Going
    // from '0' to '2' names the texts of "_sAvailable" and "_sCustomer_RMA", old status first.
    if (message) {
        *message = qvString2(nullptr, "_eInvalid_SN_status_change");
        *message += ": " + StatusText(static_cast<unsigned char>(current)) + " / " + StatusText(newStatus);
    }
    return false;
}

// ---- stk_sn_mov ------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of ksm_stru that carry them.
constexpr recbind::Column<ksm_stru> kSerialMoveColumns[] = {
    recbind::Col<&ksm_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&ksm_stru::ksm_kit>("ksm_kit", ftHidden, fdtLong, 0, "_sArticle").Index(2),
    recbind::Col<&ksm_stru::ksm_sn>("ksm_sn", ftHidden, fdtLong, 0, nullptr, kDispFlagsDefaultList).Index(3),
    recbind::Col<&ksm_stru::ksm_type>("ksm_type", ftHidden, fdtChar, 1, "_sMove_Type").Required(),
    recbind::Col<&ksm_stru::ksm_dt>("ksm_dt", ftDate, fdtDate, 0, "_sDate").Required(),
    recbind::Col<&ksm_stru::ksm_cnt>("ksm_cnt", ftHidden, fdtLong, 0).Required(),
    recbind::Col<&ksm_stru::ksm_qty>("ksm_qty", ftQty, fdtQty, 0, "_sMoved_Qty").Required(),
    recbind::Col<&ksm_stru::ksm_loc1>("ksm_loc1", ftHidden, fdtLong, 0),
    recbind::Col<&ksm_stru::ksm_loc2>("ksm_loc2", ftHidden, fdtLong, 0),
    recbind::Col<&ksm_stru::ksm_ety>("ksm_ety", ftText, fdtChar, 1),
    recbind::Col<&ksm_stru::ksm_dit>("ksm_dit", ftHidden, fdtLong, 0),
    recbind::Col<&ksm_stru::ksm_dhd>("ksm_dhd", ftHidden, fdtLong, 0),
    recbind::Col<&ksm_stru::ksm_ent>("ksm_ent", ftHidden, fdtLong, 0),
    recbind::Col<&ksm_stru::ksm_s_ood>("ksm_s_ood", ftHidden, fdtChar, 1),
    recbind::Col<&ksm_stru::ksm_s_0>("ksm_s_0", ftHidden, fdtChar, 2),
    recbind::Col<&ksm_stru::ksm_s_1>("ksm_s_1", ftHidden, fdtChar, 2),
    recbind::Col<&ksm_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
};

}  // namespace

CStockSNMove::CStockSNMove(CKelmModule* module) : CKelmForm(module)
{
    // As for stk_sn, one list serves the declaration and both directions of the record copy, which
    // keeps ksm_stru and the table in step.
    recbind::Declare<ksm_stru>(*this, kSerialMoveColumns);
}

void CStockSNMove::GetData(ksm_stru& record) { recbind::Read<ksm_stru>(*this, kSerialMoveColumns, record); }

bool CStockSNMove::SetData(const ksm_stru& record) { return recbind::Write<ksm_stru>(*this, kSerialMoveColumns, record); }

CStockSNMove::CStockSNMove(const CStockSNMove& other) = default;

