// contract_file, contract_int and contract_inslst: the contracts of recurring billing, the periods
// in which a customer's service is interrupted, and the insurers' listings of invoices.

#include "services.h"

#include "record_binding.h"

#include "column_name.h"
#include "doc_fields.h"
#include "entactions.h"
#include "paytypes.h"
#include "taxes.h"

#include "errors.h"
#include "resources.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using columnname::Is;

// A null name gives false instead of reaching strncmp; the prefix itself must not be null. The
// length of the prefix bounds the comparison, so "ctf_srv" matches "ctf_srv", "ctf_srv2" and
// "ctf_srv3" alike.
bool StartsWith(const char* name, const char* prefix)
{
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The day number of a date column; 0 when it is empty.
uint32_t DayOf(CKelmTable& table, const char* column)
{
    // The result is unsigned, so two days can be compared directly, but a difference has to be
    // taken in a signed type.
    return static_cast<uint32_t>(docfields::GetDate(table, column));
}

}  // namespace

// ---- contract_file ----------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of ctf_stru that carry them.
constexpr recbind::Column<ctf_stru> kContractColumns[] = {
    recbind::Col<&ctf_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&ctf_stru::ctf_id>("ctf_id", ftText, fdtChar, 15, "_sContract", kDispFlagsDefaultList).Required().Index(ixUnique | 2),
    recbind::Col<&ctf_stru::ctf_title>("ctf_title", ftText, fdtChar, 40, "_sTitle", kDispFlagsDefaultList).Required(),
    // The second title names the placeholders the contract text may hold.
    recbind::Col<&ctf_stru::ctf_obs>("ctf_obs", ftTextArea, fdtText, 32768, "_sText", kDispFlagsDefault).Titles("$month, $year, $date, $dt1, $dt2"),
    recbind::Col<&ctf_stru::ctf_ent>("ctf_ent", ftDropDown, fdtLong, 0, "_sCustomer", kDispFlagsDefaultList).Index(3),
    recbind::Col<&ctf_stru::ctf_wrk>("ctf_wrk", ftDropDown, fdtLong, 0, "_sResource", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_s_stt>("ctf_s_stt", ftDropDown, fdtChar, 8, "_sStatus", kDispFlagsDefaultList),
    recbind::Col<&ctf_stru::ctf_fm>("ctf_fm", ftDate, fdtDate, 0, "_sBegin_Date", kDispFlagsDefaultList).Required().Index(4),
    recbind::Col<&ctf_stru::ctf_to>("ctf_to", ftDate, fdtDate, 0, "_sEffective_Until", kDispFlagsDefaultList).Index(4),
    recbind::Col<&ctf_stru::ctf_freq>("ctf_freq", ftDropDown, fdtChar, 8, "_sPeriod", kDispFlagsDefaultList),
    recbind::Col<&ctf_stru::ctf_s_before>("ctf_s_before", ftDropDown, fdtChar, 1, "_sInvoicing", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_day>("ctf_day", ftDropDown, fdtShort, 0, "_sBilling_Day", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_ser>("ctf_ser", ftDropDown, fdtChar, 4, "_sDocument", kDispFlagsDefaultList),
    recbind::Col<&ctf_stru::ctf_up>("ctf_up", ftUnitPrice, fdtUnitPrice, 0, "_sAmount", kDispFlagsDefaultList),
    recbind::Col<&ctf_stru::ctf_dsc>("ctf_dsc", ftPercent, fdtPercent, 0, "_sDiscount", kDispFlagsDefaultList),
    recbind::Col<&ctf_stru::ctf_tax>("ctf_tax", ftTaxRate, fdtPercent, 0, "_sST", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_terms>("ctf_terms", ftText, fdtChar, 20, "_sTerms", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_pay_type>("ctf_pay_type", ftDropDown, fdtChar, 8, "_sPreferencial_Payment_Method", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_s_mult>("ctf_s_mult", ftHidden, fdtChar, 1, "_sMultiply_by_Days", dfExplicit),
    recbind::Col<&ctf_stru::ctf_srv>("ctf_srv", ftDropDown, fdtLong, 0, "_sService", kDispFlagsDefaultList),
    recbind::Col<&ctf_stru::ctf_srv2>("ctf_srv2", ftDropDown, fdtLong, 0, "_sService", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_srv3>("ctf_srv3", ftDropDown, fdtLong, 0, "_sService", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_info>("ctf_info", ftTextArea, fdtText, 32768, "_sObs", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_dhd>("ctf_dhd", ftHidden, fdtLong, 0, "_sDocument", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_dit>("ctf_dit", ftHidden, fdtLong, 0, "_sLine", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_kit>("ctf_kit", ftHidden, fdtLong, 0, "_sArticle", kDispFlagsDefault),
    recbind::Col<&ctf_stru::ctf_ksn>("ctf_ksn", ftHidden, fdtLong, 0, "_sSerial_Number", kDispFlagsDefault),
    recbind::Col<&ctf_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, "_sCreated", dfExplicit),
    recbind::Col<&ctf_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, "_sModified", dfExplicit),
};

}  // namespace

CContractFile::CContractFile(CKelmModule* module) : CKelmForm(module)
{
    SetUserLog(true);
    // The same kContractColumns drives the declaration here, the reading in GetData and the
    // writing in SetData. A new column therefore needs its entry in that table and a member in
    // ctf_stru.
    recbind::Declare<ctf_stru>(*this, kContractColumns);
}

void CContractFile::GetData(ctf_stru& record) { recbind::Read<ctf_stru>(*this, kContractColumns, record); }

// The return value is what recbind::Write reports, so a caller has to look at it to notice a
// failure.
bool CContractFile::SetData(const ctf_stru& record) { return recbind::Write<ctf_stru>(*this, kContractColumns, record); }

CContractFile::CContractFile(const CContractFile& other) = default;

bool CContractFile::OnRowAdd()
{
    // The length 15 repeats the width declared for ctf_id in kContractColumns; change both
    // together. The number is proposed when the row is added, and the unique index on ctf_id
    // rejects a second row with the same one.
    Set("ctf_id", GetNextRecordID(static_cast<EntTypeEnum>('t'), TableName(), "ctf_id", 15, nullptr));
    // Keep this ahead of GetDefaultTax, whose value the next line stores in the new row.
    PrepareDefaultTax();
    Set("ctf_tax", GetDefaultTax());
    Set("ctf_dsc", CDecimal());
    Set("ctf_title", "");
    return true;
}

bool CContractFile::OnRowSave()
{
    // Status 1 is the _sClosed entry offered by OnAddOptions. A closed contract must say when it
    // ended, while pending (0) and suspended (2) contracts may leave the end date open.
    if (GetInt("ctf_s_stt") == 1 && DayOf(*this, "ctf_to") == 0) {
        TrackError(errInvalidInput, "_sEffective_Until");
        return false;
    }
    return true;
}

// A contract whose period includes today is kept; one that is over or has not begun yet may be
// deleted.
bool CContractFile::RowCanDelete()
{
    const uint32_t from = DayOf(*this, "ctf_fm");
    const uint32_t to = DayOf(*this, "ctf_to");
    // With either date empty there is no closed period to test, and deletion is allowed.
    if (from == 0 || to == 0)
        return true;
    const uint32_t today = CMyDateTime::Today();
    // Both ends count as running days. With from 100 and to 130, deletion is refused on days 100
    // to 130 and allowed on 99 and 131.
    return !(from <= today && today <= to);
}

// Fills the list of one drop-down column. True means that the name was recognised, false that
// nothing was added.
bool CContractFile::OnAddOptions(const char* name, COptions& options)
{
    // Read before the name is known; the customer and service branches are the ones that use it,
    // to tell the list helpers which record the row holds now.
    const unsigned long current = static_cast<unsigned long>(GetInt(name));
    if (Is(name, "ctf_pay_type")) {
        // The helper receives the list in its constructor and nothing more is called on it, so the
        // unused-looking local is needed.
        CPaymentTypeHelper types(options);
    } else if (Is(name, "ctf_ser")) {
        // The condition goes into the query as SQL text and limits the choice to series of these
        // four document kinds.
        InvoiceSeriesHelper(options, etCustomer, "ser_doc IN ('I','S','M','J')", false);
    } else if (Is(name, "ctf_freq")) {
        CRecurringFreqHelper frequencies(options);
    } else if (Is(name, "ctf_s_before")) {
        // The keys are what gets stored, and ctf_s_before is one character wide, so a further key
        // must be a single character too.
        options.Add("0", "_sPrevious_period");
        options.Add("1", "_sCurrent_period");
        options.Add("2", "_sNext_period");
    } else if (Is(name, "ctf_s_stt")) {
        // OnRowSave tests for key 1, so renumbering these entries means changing that test as
        // well.
        options.Add("0", "_sPending");
        options.Add("1", "_sClosed");
        options.Add("2", "_sSuspended");
    } else if (Is(name, "ctf_ent")) {
        HandleEntityOptions(options, etCustomer, "rfi", current, IsEditable(), false);
    } else if (Is(name, "ctf_wrk")) {
        // Added before the query runs, so the empty choice stands above the resources, which
        // follow in order of res_id.
        options.Add(std::string("0"), std::string());
        FillOptions(options, "SELECT rfi, res_id FROM resource_file ORDER BY res_id");
    } else if (Is(name, "ctf_day")) {
        // Key 0 stands for automatic and cannot collide with a real day, since the loop starts at
        // 1.
        options.Add("0", "_sAuto");
        for (long day = 1; day <= 31; ++day)
            options.Add(day, day);
    } else if (StartsWith(name, "ctf_srv")) {
        HandleServiceOptions(options, "rfi", current, IsEditable(), false);
        // Re-adding the key moves the empty entry to the end of the list.
        options.Add(std::string("0"), std::string());
    } else {
        return false;
    }
    return true;
}

// ---- contract_int -------------------------------------------------------------------------------------------

CInterruptionsFile::CInterruptionsFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "cti_ent", ftDropDown, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 2);
    AddCol(1, kDispFlagsDefaultList, "cti_fm", ftDate, fdtDate, 0, "_sFrom", nullptr, nullptr, nullptr, 3);
    AddCol(1, kDispFlagsDefaultList, "cti_to", ftDate, fdtDate, 0, "_sTo", nullptr, nullptr, nullptr, 3);
    AddCol(0, kDispFlagsDefaultList, "cti_reason", ftText, fdtChar, 80, "_sReason");
    // The user does not supply this number: OnRowSave works it out from cti_fm and cti_to.
    AddCol(0, dfExplicit | dfList, "cti_days", ftInteger, fdtLong, 0, "_sDays");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

// The members are copied by hand, so a new one must be added here and in operator= or copies will
// lose it.
CInterruptionsFile::CInterruptionsFile(const CInterruptionsFile& other) : CKelmForm(other), m_nEntRFI(other.m_nEntRFI)
{
}

CInterruptionsFile& CInterruptionsFile::operator=(const CInterruptionsFile& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_nEntRFI = other.m_nEntRFI;
    }
    return *this;
}

// Ties the form to one customer; 0 releases it and makes the column editable again. Call it before
// the record set opens, because OnRSOpen builds the filter from this value.
void CInterruptionsFile::SetEntRFI(unsigned long customer)
{
    m_nEntRFI = customer;
    SetReadonly("cti_ent", customer != 0);
}

bool CInterruptionsFile::OnRSOpen()
{
    if (m_nEntRFI) {
        // The customer is given by the screen: not shown, not chosen.
        SetDispFlag("cti_ent", 0x1000, 0x71000);
        // 48 bytes are ample: "cti_ent=" takes 8, a 64-bit long at most 20 with its sign, and the
        // terminator 1, which makes 29.
        char where[48];
        std::snprintf(where, sizeof where, "cti_ent=%ld", static_cast<long>(m_nEntRFI));
        SetWhereClause(where);
    }
    // Applies with or without a fixed customer, so the list runs by starting date in both cases.
    SetOrderBy("cti_fm");
    return true;
}

// With a fixed customer the column is read-only, so the value has to be filled in here; otherwise
// the user picks one.
bool CInterruptionsFile::OnRowAdd()
{
    if (m_nEntRFI)
        Set("cti_ent", m_nEntRFI);
    return true;
}

// The base class checks first, then the dates, and the row is changed only after both have passed.
// A refused save leaves cti_days and the list filter as they were.
bool CInterruptionsFile::OnRowSave()
{
    if (!CKelmForm::OnRowSave())
        return false;
    const uint32_t from = DayOf(*this, "cti_fm");
    const uint32_t to = DayOf(*this, "cti_to");
    // Equal dates pass, as an interruption of one day. An empty end date reads as 0 and is refused
    // once a start date is given.
    if (to < from) {
        TrackError(errInvalidInput, "_sInvalid_request");
        return false;
    }
    // Both end days count, hence the 1: from 100 to 102 gives 3, and a single day gives 1. The
    // casts come before the subtraction so that it is done in signed arithmetic.
    Set("cti_days", static_cast<long>(to) - static_cast<long>(from) + 1);
    // The customer limit of the list takes no part in choosing the row to save.
    SetWhereClause("");
    // The filter is not put back here; OnRSOpen builds it again from m_nEntRFI at the next
    // opening.
    return true;
}

bool CInterruptionsFile::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "cti_ent"))
        return false;
    HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt("cti_ent")), IsEditable(), false);
    return true;
}

// ---- contract_inslst ------------------------------------------------------------------------------------------

CInsuranceListingFile::CInsuranceListingFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "ctl_co_ent", ftDropDown, fdtLong, 0, "_sCo-Payment", nullptr, nullptr, nullptr, 2);
    AddCol(1, kDispFlagsDefaultList, "ctl_inv_sqno", ftText, fdtChar, 15, "_sInvoice_No.");
    AddCol(1, kDispFlagsDefaultList, "ctl_inv_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(0, kDispFlagsDefaultList, "ctl_ent", ftDropDown, fdtLong, 0, "_sCustomer");
    // The two shares and the total are separate stored columns; declaring them does not derive
    // ctl_tot from the other two.
    AddCol(0, kDispFlagsDefaultList, "ctl_tot_ins", ftAmount, fdtMoney, 0, "_sInsurance");
    AddCol(0, kDispFlagsDefaultList, "ctl_tot_ent", ftAmount, fdtMoney, 0, "_sCustomer");
    AddCol(0, kDispFlagsDefaultList, "ctl_tot", ftAmount, fdtMoney, 0, "_sTotal");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
}

CInsuranceListingFile::CInsuranceListingFile(const CInsuranceListingFile& other) = default;
