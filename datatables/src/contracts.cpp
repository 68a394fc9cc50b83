// contract_file, contract_int and contract_inslst: the contracts of recurring billing, the periods
// in which a customer's service is interrupted, and the insurers' listings of invoices.

#include "services.h"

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

bool StartsWith(const char* name, const char* prefix)
{
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The day number of a date column; 0 when it is empty.
uint32_t DayOf(CKelmTable& table, const char* column)
{
    return static_cast<uint32_t>(docfields::GetDate(table, column));
}

}  // namespace

// ---- contract_file ----------------------------------------------------------------------------------------

CContractFile::CContractFile(CKelmModule* module) : CKelmForm(module)
{
    SetUserLog(true);
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0x71000, "ctf_id", ftText, fdtChar, 15, "_sContract", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0x71000, "ctf_title", ftText, fdtChar, 40, "_sTitle");
    // The second title names the placeholders the contract text may hold.
    AddCol(0, 0x31000, "ctf_obs", ftTextArea, fdtText, 32768, "_sText", "$month, $year, $date, $dt1, $dt2");
    AddCol(0, 0x71000, "ctf_ent", ftDropDown, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x31000, "ctf_wrk", ftDropDown, fdtLong, 0, "_sResource");
    AddCol(0, 0x71000, "ctf_s_stt", ftDropDown, fdtChar, 8, "_sStatus");
    AddCol(1, 0x71000, "ctf_fm", ftDate, fdtDate, 0, "_sBegin_Date", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x71000, "ctf_to", ftDate, fdtDate, 0, "_sEffective_Until", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x71000, "ctf_freq", ftDropDown, fdtChar, 8, "_sPeriod");
    AddCol(0, 0x31000, "ctf_s_before", ftDropDown, fdtChar, 1, "_sInvoicing");
    AddCol(0, 0x31000, "ctf_day", ftDropDown, fdtShort, 0, "_sBilling_Day");
    AddCol(0, 0x71000, "ctf_ser", ftDropDown, fdtChar, 4, "_sDocument");
    AddCol(0, 0x71000, "ctf_up", ftUnitPrice, fdtUnitPrice, 0, "_sAmount");
    AddCol(0, 0x71000, "ctf_dsc", ftPercent, fdtPercent, 0, "_sDiscount");
    AddCol(0, 0x31000, "ctf_tax", ftTaxRate, fdtPercent, 0, "_sST");
    AddCol(0, 0x31000, "ctf_terms", ftText, fdtChar, 20, "_sTerms");
    AddCol(0, 0x31000, "ctf_pay_type", ftDropDown, fdtChar, 8, "_sPreferencial_Payment_Method");
    AddCol(0, 0x1000, "ctf_s_mult", ftHidden, fdtChar, 1, "_sMultiply_by_Days");
    AddCol(0, 0x71000, "ctf_srv", ftDropDown, fdtLong, 0, "_sService");
    AddCol(0, 0x31000, "ctf_srv2", ftDropDown, fdtLong, 0, "_sService");
    AddCol(0, 0x31000, "ctf_srv3", ftDropDown, fdtLong, 0, "_sService");
    AddCol(0, 0x31000, "ctf_info", ftTextArea, fdtText, 32768, "_sObs");
    AddCol(0, 0x31000, "ctf_dhd", ftHidden, fdtLong, 0, "_sDocument");
    AddCol(0, 0x31000, "ctf_dit", ftHidden, fdtLong, 0, "_sLine");
    AddCol(0, 0x31000, "ctf_kit", ftHidden, fdtLong, 0, "_sArticle");
    AddCol(0, 0x31000, "ctf_ksn", ftHidden, fdtLong, 0, "_sSerial_Number");
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, 0x1000, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

CContractFile::CContractFile(const CContractFile& other) = default;

bool CContractFile::OnRowAdd()
{
    Set("ctf_id", GetNextRecordID(static_cast<EntTypeEnum>('t'), TableName(), "ctf_id", 15, nullptr));
    PrepareDefaultTax();
    Set("ctf_tax", GetDefaultTax());
    Set("ctf_dsc", CDecimal());
    Set("ctf_title", "");
    return true;
}

bool CContractFile::OnRowSave()
{
    if (GetInt("ctf_s_stt") == 1 && DayOf(*this, "ctf_to") == 0) {
        TrackError(errInvalidInput, "_sEffective_Until");
        return false;
    }
    return true;
}

bool CContractFile::RowCanDelete()
{
    const uint32_t from = DayOf(*this, "ctf_fm");
    const uint32_t to = DayOf(*this, "ctf_to");
    if (from == 0 || to == 0)
        return true;
    const uint32_t today = CMyDateTime::Today();
    return !(from <= today && today <= to);
}

bool CContractFile::OnAddOptions(const char* name, COptions& options)
{
    const unsigned long current = static_cast<unsigned long>(GetInt(name));
    if (Is(name, "ctf_pay_type")) {
        CPaymentTypeHelper types(options);
    } else if (Is(name, "ctf_ser")) {
        InvoiceSeriesHelper(options, etCustomer, "ser_doc IN ('I','S','M','J')", false);
    } else if (Is(name, "ctf_freq")) {
        CRecurringFreqHelper frequencies(options);
    } else if (Is(name, "ctf_s_before")) {
        options.Add("0", "_sPrevious_period");
        options.Add("1", "_sCurrent_period");
        options.Add("2", "_sNext_period");
    } else if (Is(name, "ctf_s_stt")) {
        options.Add("0", "_sPending");
        options.Add("1", "_sClosed");
        options.Add("2", "_sSuspended");
    } else if (Is(name, "ctf_ent")) {
        HandleEntityOptions(options, etCustomer, "rfi", current, IsEditable(), false);
    } else if (Is(name, "ctf_wrk")) {
        options.Add(std::string("0"), std::string());
        FillOptions(options, "SELECT rfi, res_id FROM resource_file ORDER BY res_id");
    } else if (Is(name, "ctf_day")) {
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

void CContractFile::GetData(ctf_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = static_cast<unsigned long>(GetLong(*this, "rfi"));
    CopyText(*this, "ctf_id", r.ctf_id);
    CopyText(*this, "ctf_title", r.ctf_title);
    CopyText(*this, "ctf_obs", r.ctf_obs);
    r.ctf_ent = GetLong(*this, "ctf_ent");
    r.ctf_wrk = GetLong(*this, "ctf_wrk");
    CopyText(*this, "ctf_freq", r.ctf_freq);
    r.ctf_up = GetDecimal(*this, "ctf_up");
    r.ctf_tax = GetDecimal(*this, "ctf_tax");
    r.ctf_dsc = GetDecimal(*this, "ctf_dsc");
    CopyText(*this, "ctf_terms", r.ctf_terms);
    r.ctf_fm = GetDate(*this, "ctf_fm");
    r.ctf_to = GetDate(*this, "ctf_to");
    CopyText(*this, "ctf_s_before", r.ctf_s_before);
    r.ctf_day = GetShort(*this, "ctf_day");
    CopyText(*this, "ctf_s_mult", r.ctf_s_mult);
    r.ctf_srv = GetLong(*this, "ctf_srv");
    r.ctf_srv2 = GetLong(*this, "ctf_srv2");
    r.ctf_srv3 = GetLong(*this, "ctf_srv3");
    CopyText(*this, "ctf_info", r.ctf_info);
    CopyText(*this, "ctf_pay_type", r.ctf_pay_type);
    CopyText(*this, "ctf_ser", r.ctf_ser);
    CopyText(*this, "ctf_s_stt", r.ctf_s_stt);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
    r.ctf_dhd = GetLong(*this, "ctf_dhd");
    r.ctf_dit = GetLong(*this, "ctf_dit");
    r.ctf_kit = GetLong(*this, "ctf_kit");
    r.ctf_ksn = GetLong(*this, "ctf_ksn");
}

bool CContractFile::SetData(const ctf_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("ctf_id", r.ctf_id);
    ok &= Set("ctf_title", r.ctf_title);
    ok &= Set("ctf_obs", r.ctf_obs);
    ok &= Set("ctf_ent", r.ctf_ent);
    ok &= Set("ctf_wrk", r.ctf_wrk);
    ok &= Set("ctf_freq", r.ctf_freq);
    ok &= Set("ctf_up", r.ctf_up);
    ok &= Set("ctf_tax", r.ctf_tax);
    ok &= Set("ctf_dsc", r.ctf_dsc);
    ok &= Set("ctf_terms", r.ctf_terms);
    ok &= Set("ctf_fm", r.ctf_fm.GetY4MD());
    ok &= Set("ctf_to", r.ctf_to.GetY4MD());
    ok &= Set("ctf_s_before", r.ctf_s_before);
    ok &= Set("ctf_day", static_cast<long>(r.ctf_day));
    ok &= Set("ctf_s_mult", r.ctf_s_mult);
    ok &= Set("ctf_srv", r.ctf_srv);
    ok &= Set("ctf_srv2", r.ctf_srv2);
    ok &= Set("ctf_srv3", r.ctf_srv3);
    ok &= Set("ctf_info", r.ctf_info);
    ok &= Set("ctf_pay_type", r.ctf_pay_type);
    ok &= Set("ctf_ser", r.ctf_ser);
    ok &= Set("ctf_s_stt", r.ctf_s_stt);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    ok &= Set("ctf_dhd", r.ctf_dhd);
    ok &= Set("ctf_dit", r.ctf_dit);
    ok &= Set("ctf_kit", r.ctf_kit);
    ok &= Set("ctf_ksn", r.ctf_ksn);
    return ok;
}

// ---- contract_int -------------------------------------------------------------------------------------------

CInterruptionsFile::CInterruptionsFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0x71000, "cti_ent", ftDropDown, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 2);
    AddCol(1, 0x71000, "cti_fm", ftDate, fdtDate, 0, "_sFrom", nullptr, nullptr, nullptr, 3);
    AddCol(1, 0x71000, "cti_to", ftDate, fdtDate, 0, "_sTo", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x71000, "cti_reason", ftText, fdtChar, 80, "_sReason");
    AddCol(0, 0x41000, "cti_days", ftInteger, fdtLong, 0, "_sDays");
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
    AddCol(0, 0x1000, "dt_modified", ftHidden, fdtDateTime, 0, "_sModified");
}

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
        char where[48];
        std::snprintf(where, sizeof where, "cti_ent=%ld", static_cast<long>(m_nEntRFI));
        SetWhereClause(where);
    }
    SetOrderBy("cti_fm");
    return true;
}

bool CInterruptionsFile::OnRowAdd()
{
    if (m_nEntRFI)
        Set("cti_ent", m_nEntRFI);
    return true;
}

bool CInterruptionsFile::OnRowSave()
{
    if (!CKelmForm::OnRowSave())
        return false;
    const uint32_t from = DayOf(*this, "cti_fm");
    const uint32_t to = DayOf(*this, "cti_to");
    if (to < from) {
        TrackError(errInvalidInput, "_sInvalid_request");
        return false;
    }
    Set("cti_days", static_cast<long>(to) - static_cast<long>(from) + 1);
    // The customer limit of the list takes no part in choosing the row to save.
    SetWhereClause("");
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
    AddCol(0, 0x71000, "ctl_co_ent", ftDropDown, fdtLong, 0, "_sCo-Payment", nullptr, nullptr, nullptr, 2);
    AddCol(1, 0x71000, "ctl_inv_sqno", ftText, fdtChar, 15, "_sInvoice_No.");
    AddCol(1, 0x71000, "ctl_inv_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x71000, "ctl_ent", ftDropDown, fdtLong, 0, "_sCustomer");
    AddCol(0, 0x71000, "ctl_tot_ins", ftAmount, fdtMoney, 0, "_sInsurance");
    AddCol(0, 0x71000, "ctl_tot_ent", ftAmount, fdtMoney, 0, "_sCustomer");
    AddCol(0, 0x71000, "ctl_tot", ftAmount, fdtMoney, 0, "_sTotal");
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0, "_sCreated");
}

CInsuranceListingFile::CInsuranceListingFile(const CInsuranceListingFile& other) = default;
