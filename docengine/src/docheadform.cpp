// The header form of a document, the process helper and the field arguments of print templates.
#include "docheadform.h"

#include "doc_lib.h"

#include "dockinds.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstring>
#include <new>
#include <string>

// ---- CDocHeadForm -------------------------------------------------------------------------------------------

CDocHeadForm::CDocHeadForm(EntTypeEnum letter) : CDocHead(nullptr, letter) {}

CDocHeadForm::CDocHeadForm(const CDocHeadForm& other) : CDocHead(other) {}

CDocHeadForm& CDocHeadForm::operator=(const CDocHeadForm& other)
{
    CDocHead::operator=(other);
    return *this;
}

// Gives a list of a single warehouse, which in effect fixes the field to it.
bool CDocHeadForm::AddWarehouseOptions(COptions& options, long warehouse)
{
    return FillOptions(options, "SELECT rfi, kwh_id FROM stk_warehouse WHERE rfi=%ld", warehouse);
}

// Narrows the choices for the currency and the two locations by the state of the document. Other
// fields, and a form with no document attached, get the list of CDocHead.
bool CDocHeadForm::OnAddOptions(const char* name, COptions& options)
{
    if (!m_pDoc || !name)
        return CDocHead::OnAddOptions(name, options);
    if (std::strcmp(name, "dhd_cur") == 0) {
        // Once there are rows their amounts are in the document's currency, so the list offers
        // that one alone; with no rows the full list is open.
        if (m_pDoc->GetRows().empty())
            return CDocHead::OnAddOptions(name, options);
        // The currency comes from the post: it is only ever a quoted, escaped value here.
        CMyDB* db = GetDatabase();
        if (!db)
            return false;
        // The value is escaped through the table's own connection, so without one no list can be
        // built.
        std::string currency = db->EscapeSQLString(GetStr("dhd_cur"));
        return FillOptions(options, "SELECT cur_id, cur_id FROM sys_currencies WHERE cur_id='%s'", currency.c_str());
    }
    if (std::strcmp(name, "dhd_loc") == 0) {
        char letter = GetStr("dhd_typcod")[0];
        // Only an I, M or S that is past state 'n' gets the choices below, because these are the
        // documents whose delivery can be delayed.
        if (StatusAt(GetStr("dhd_s_stt"), hsState) != 'n' && letter != '\0' && std::strchr("IMS", letter)) {
            const dhd_stru& origin = m_pDoc->GetOriginDoc();
            // If the origin already moved the stock, the warehouse is settled and delaying is no
            // longer a choice. An 'O' as origin is left out of this rule, so its invoice can still
            // be delayed.
            if (origin.rfi != 0 && origin.dhd_typcod[0] != 'O' &&
                DocMovesStock(origin.dhd_typcod, origin.dhd_f_2, origin.dhd_f_go[0]) != 0)
                return AddWarehouseOptions(options, GetInt("dhd_loc"));
            std::string delayed = std::string("(") + qvString2(nullptr, "_sDelayed_Delivery") + ")";
            // The value "0" is location 0, which NewDocFromDoc accepts on a postponed document. It
            // is added first, and the warehouses follow it.
            options.Add("0", delayed.c_str());
        }
        // A warehouse set on the series overrides free choice, but a delayed delivery added above
        // remains selectable beside it.
        long seriesWarehouse = m_pDoc->m_Series.GetInt("ser_loc");
        if (seriesWarehouse != 0)
            return AddWarehouseOptions(options, seriesWarehouse);
        return CDocHead::OnAddOptions(name, options);
    }
    if (std::strcmp(name, "dhd_loc2") == 0) {
        long seriesWarehouse = m_pDoc->m_Series.GetInt("ser_loc2");
        if (seriesWarehouse != 0)
            return AddWarehouseOptions(options, seriesWarehouse);
        // The first location is left out, so goods cannot be sent to the warehouse they come from.
        // This holds only if the series does not fix the second location.
        return FillOptions(options, "SELECT rfi, kwh_id FROM stk_warehouse WHERE rfi!=%ld", GetInt("dhd_loc"));
    }
    return CDocHead::OnAddOptions(name, options);
}

// ---- CDocProcessHelper ----------------------------------------------------------------------------------------

CDocProcessHelper::CDocProcessHelper(EntTypeEnum letter)
    : m_pHead(new (std::nothrow) CDocHeadForm(letter)), m_pItems(new (std::nothrow) CDocItems(nullptr, letter))
{
}

// ---- CFieldArgs -------------------------------------------------------------------------------------------------

CFieldArgs::CFieldArgs(unsigned numberFlags, const char* args) : m_sArgs(args ? args : ""), m_nNumberFlags(numberFlags)
{
}

void CFieldArgs::ApplyNumberFlags(CKelmTable* table)
{
    // Flags of 0 mean the template asked for no special number format, so the table's own setting
    // stays.
    if (m_nNumberFlags != 0 && table)
        m_nSavedFlags = table->NumberFlags(m_nNumberFlags);
}

void CFieldArgs::BeforeDraw(CCol*, CKelmTable* table) { ApplyNumberFlags(table); }

void CFieldArgs::AfterDraw(CCol*, CKelmTable* table) { ApplyNumberFlags(table); }
