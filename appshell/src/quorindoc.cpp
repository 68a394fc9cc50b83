// CQuorinDocument: a document built in code, its lines and serial numbers, and its final store in the
// caller's transaction.
#include "quorindoc.h"

#include "appcontext.h"
#include "company.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "paytypes.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

template <size_t N>
void CopyText(char (&member)[N], const char* text)
{
    // Text longer than N - 1 characters is cut, the terminator is always written, and null becomes
    // an empty string.
    std::snprintf(member, N, "%s", text ? text : "");
}

long CompanySetting(const char* column)
{
    CSysCompany* company = GetCompany();
    // No company and a column without a leading number both give 0, which callers read as the
    // setting being off.
    return company ? std::atol(company->GetStr(column)) : 0;
}

}  // namespace

CQuorinDocument::CQuorinDocument(DocMenuEnum menu, EntTypeEnum entity) : CKelmDoc(entity), m_DocMenu(menu)
{
    // The class name fixes which version runs: during construction no override of a derived class
    // could be reached anyway.
    CQuorinDocument::SetDiscountsAndFiscalities(true, true, true, true, false, false, false, false, false);
}

// Maps the running module to its document menu. Several modules share purchases; an unlisted one
// is reported and gets dmAll.
DocMenuEnum DetermineDocMenuFromModule()
{
    const unsigned module = Frame.GetAppID();
    switch (module) {
    case 6: return dmCustomerService;
    case 25: return dmWebshop;
    case 53:
    case 58:
    case 78: return dmPurchases;
    case 55: return dmPurchaseOrders;
    case 59: return dmOrders;
    case 60: return dmInvoicing;
    case 63: return dmPOS;
    default: break;
    }
    TrackError(errProgram, "Couldn't determine DocMenu for module '%d'", static_cast<int>(module));
    return dmAll;
}

// ---- Lines ------------------------------------------------------------------------------------------------------

bool CQuorinDocument::AddLine(char type, unsigned long item, const char* code, const char* description,
                              const CDecimal& quantity, const CDecimal& price, const CDecimal& discount,
                              const CDecimal& tax, bool taxIncluded)
{
    // Save tests m_bReady, which holds the outcome of the latest line only.
    m_bReady = CKelmDoc::AddLine(type, item, code, description, quantity, price, discount, tax, taxIncluded);
    return m_bReady;
}

bool CQuorinDocument::AddItemAPI(CDocItems& row)
{
    m_bReady = CKelmDoc::AddItemAPI(row);
    return m_bReady;
}

// Adds a serial number to the last line, so the line must be added first. m_bReady stays false
// until the number is accepted, so a refused one also keeps Save from committing.
bool CQuorinDocument::SetItemSN(const char* id, const char* code1, const char* code2, const char* code3)
{
    m_bReady = false;
    const int last = static_cast<int>(m_Rows.size()) - 1;
    if (!id || !*id || last < 0)
        return false;
    sn_node_stru node{};
    // The terminator needs one byte, so a field of 21 bytes would take at most 20 characters.
    if (std::strlen(id) >= sizeof node.id) {
        // Cut to the column, it would name another number.
        TrackError(errInvalidInput, "'%s': %s (max. %d)", id, Text("_sSerial_Number"),
                   static_cast<int>(sizeof node.id - 1));
        return false;
    }
    // This must stay a reference: the push_back at the end has to reach the line's own list, not a
    // copy.
    std::vector<sn_node_stru>& moves = GetSNMoves(last);
    // The shared m_NoLineSN list means that this line has no list of its own; comparing addresses
    // tells it from a list that is merely empty.
    if (&moves == &m_NoLineSN)
        return false;
    const unsigned moveType = GetSNMoveType(false);
    const unsigned status = CStockSN::GetSNStatus(moveType);
    const dit_stru& line = m_Rows[last];

    CopyText(node.id, id);
    node.item = static_cast<unsigned long>(line.dit_itm);
    node.serial = 0;
    // The bar codes belong to the number's stk_sn row, which processing makes from the node; the
    // node carries the number and its article only, so the codes are not kept.
    (void)code1;
    (void)code2;
    (void)code3;

    // Two independent bits: 2 refuses an unknown number for status '8' or '1', 1 refuses a number
    // already stored under another article. A setting of 3 turns on both.
    const long unique = CompanySetting("cmp_s_unique_sn");
    CStockSN serials;
    CMyDB& db = *GetDatabase();
    std::string message;
    bool allowed = false;
    // Number and article must both match, so a number known only for another article is not loaded
    // here and falls to the tests below.
    const std::string where = serials.ColumnEquals("ksn_id", id) + " AND ksn_kit=" + std::to_string(line.dit_itm);
    if (serials.RowLoad(where.c_str())) {
        allowed = serials.ValidStatusChange(moveType, status, m_Origin.dhd_typcod, false, &message);
    } else if ((unique & 2) && (status == '8' || status == '1')) {
        message = std::string(Text("_sItem_not_found")) + ": " + Text("_sSerial_Number");
    } else if ((unique & 1) &&
               db.ExistAny("stk_sn WHERE %s", serials.ColumnEquals("ksn_id", id).c_str())) {
        message = Text("_sSerial_Number_relates_to_a_different_Article");
    } else {
        // A new number has no row to judge, so a cleared one with "-" as its status goes through
        // the same status check as a stored number.
        serials.RowClear();
        serials.Set("ksn_s_1", "-");
        allowed = serials.ValidStatusChange(moveType, status, m_Origin.dhd_typcod, false, &message);
    }
    if (!allowed) {
        TrackError(errInvalidInput, "'%s': %s", id, message.c_str());
        return false;
    }
    // The list grows only after every check has passed, so a refusal leaves the line's numbers as
    // they were.
    moves.push_back(node);
    m_bReady = true;
    return true;
}

void CQuorinDocument::SetReferences(const char* reference, const char* yourReference)
{
    m_Head.Set("dhd_ref", reference ? reference : "");
    m_Head.Set("dhd_yref", yourReference ? yourReference : "");
}

// ---- Saving -----------------------------------------------------------------------------------------------------

void CQuorinDocument::Cancel()
{
    // With the flag down, a later Save rolls back instead of storing.
    m_bReady = false;
    if (CQuorinDB::UnderTransaction())
        GetDatabase()->RollbackWork();
}

bool CQuorinDocument::Save()
{
    CMyDB& db = *GetDatabase();
    if (m_bReady) {
        // The flag is lowered first and raised again only after the commit, so a failed save
        // cannot be repeated by calling Save again.
        m_bReady = false;
        if (SaveThisDocument() && db.CommitWork()) {
            m_bReady = true;
            return true;
        }
    }
    // Reached when the document was not ready, the store failed or the commit failed. The cache is
    // emptied along with the rollback so that no stock figures from the abandoned work are used
    // later.
    m_StockCache.Clear();
    db.RollbackWork();
    return false;
}

// The one final save, inside the caller's transaction, which Save ends. Numbered from the series row
// this transaction holds: a second save of the series waits there for the first one's commit and then
// numbers after it.
bool CQuorinDocument::SaveThisDocument()
{
    FinalSaveOptions options;
    // SaveFinal must not end the transaction itself, because Save commits or rolls back after it.
    options.ownsTransaction = false;
    options.workingCopy = false;
    if (!SaveFinal(options, nullptr))
        return false;
    SetRecentObject(m_Head.TableName(), m_nRFI);
    return true;
}
