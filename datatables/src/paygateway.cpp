// The Easypay payment gateway: the account's one configuration row, with its sealed
// authentication code, and the payment references requested for documents.

#include "paygateway.h"

#include "errors.h"
#include "sealed_column.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

// Keeps the gateway's configuration row and the table of payment references. The request address
// is built from a system setting when the configuration table is created, stored in its row and
// kept out of the form. The authentication code passes through the row hooks: a fetch sets the
// stored form aside in m_sStoredAuthCode, GetAuthCode reveals the code from that copy, a save
// seals what was typed, and the end of the save hands the outcome back to the sealing helper.
const char* const kEasypayTestHostSetting = "KELM_EASYPAY_TEST_HOST";
const char* const kEasypayRequestPath = "/_s/api_easypay_01BG.php";

namespace {

const char* const kAuthCode = "epc_authcode";

// The test interface on the host chosen at installation; "" while no host is set, as none is
// built in.
std::string TestRequestAddress()
{
    const char* setting = GetSysConfig(kEasypayTestHostSetting);
    std::string host = setting ? setting : "";
    // The request path starts with a slash, so trailing ones go first: "host//" becomes "host" and
    // the joined address has a single slash between the two.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    // A setting that is absent, empty or made of slashes alone gives "", not a bare path without a
    // host.
    return host.empty() ? std::string() : host + kEasypayRequestPath;
}

}  // namespace

// ---- easypay_config -------------------------------------------------------------------------------------------

CEasypayGatewayConfig::CEasypayGatewayConfig(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList | dfSubmitOnChange, "epc_enable", ftCheckBox, fdtChar, 1, "_sEnable_ATM_Payments");
    AddCol(0, kDispFlagsDefaultList, "epc_cin", ftText, fdtChar, 5, "_sCustomer_Identification_Number", "CIN");
    AddCol(0, kDispFlagsDefaultList, "epc_user", ftText, fdtChar, 255, "_sEasypay_User");
    AddCol(0, kDispFlagsDefaultList, kAuthCode, ftPassword, fdtChar, 255, "_sAuthentication_Code");
    // The code is posted to this address: no form may change it.
    AddCol(0, dfExplicit, "epc_apiurl", ftHidden, fdtChar, 255, "_sURL");
    AddCol(0, dfExplicit | dfView, "epc_entity", ftHidden, fdtChar, 9, "_sEntity");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    // The table holds the one row made with it.
    NoAdd();
    NoDelete();
}

bool CEasypayGatewayConfig::OnCreateTable()
{
    const std::string address = TestRequestAddress();
    // The chain stops at the first step that fails, so the row is saved only when the table was
    // made and both values were taken. The setting is read here, at creation; a later change to it
    // does not by itself reach the stored row.
    const bool stored = CKelmForm::OnCreateTable() && RowAdd() && Set("epc_apiurl", address.c_str()) &&
                        Set("epc_entity", "10611") && RowSave();
    if (!stored) {
        TrackError(errProgram, "_sFailed_to_store_Easypay_configuration");
        return false;
    }
    return true;
}

bool CEasypayGatewayConfig::HandleColInForm(const char* name)
{
    // Answered before the base class sees the column, so its form handling does not run for the
    // address. A null name goes on to the base.
    if (name && std::strcmp(name, "epc_apiurl") == 0)
        return false;
    return CKelmForm::HandleColInForm(name);
}

bool CEasypayGatewayConfig::GetAuthCode(std::string& code)
{
    // Works from the copy set aside by OnRSFetch, not from the column, so a row must have been
    // fetched first.
    return sealed_column::Reveal(m_sStoredAuthCode, code);
}

bool CEasypayGatewayConfig::OnRowAdd()
{
    // One object can serve several rows; without this a new row would still hold the code of the
    // row fetched before it.
    m_sStoredAuthCode.clear();
    return CKelmForm::OnRowAdd();
}

unsigned CEasypayGatewayConfig::OnRSFetch(bool fetched)
{
    const unsigned answer = CKelmForm::OnRSFetch(fetched);
    // Only a fetched row replaces the copy; the end of a result set leaves the last one in place.
    if (fetched)
        sealed_column::KeepAside(*this, kAuthCode, m_sStoredAuthCode);
    return answer;
}

bool CEasypayGatewayConfig::OnRowSave()
{
    // Sealing comes before the base's own save step, and a failure there ends the save, so the
    // base is not reached with a code that could not be sealed.
    return sealed_column::SealTyped(*this, kAuthCode) && CKelmForm::OnRowSave();
}

void CEasypayGatewayConfig::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    // Called for failed saves as well: the helper gets the outcome together with the copy.
    sealed_column::AfterSave(*this, kAuthCode, m_sStoredAuthCode, saved);
}

// ---- easypay_paymtgw --------------------------------------------------------------------------------------------

CEasypayGateway::CEasypayGateway(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "epg_dhd", ftInteger, fdtLong, 0, "_sDocument");
    AddCol(0, 0, "epg_ent", ftInteger, fdtLong, 0, "_sCustomer");
    AddCol(0, 0, "epg_status", ftText, fdtChar, 255, "_sStatus");
    AddCol(0, 0, "epg_cin", ftText, fdtChar, 255, "_sCin");
    AddCol(0, kDispFlagsDefaultList, "epg_user", ftText, fdtChar, 255, "_sUser");
    AddCol(0, 0, "epg_message", ftText, fdtChar, 255, "_sMessage");
    AddCol(0, kDispFlagsDefaultList, "epg_epentity", ftText, fdtChar, 5, "_sEntity");
    AddCol(0, kDispFlagsDefaultList, "epg_epref", ftText, fdtChar, 9, "_sReference");
    AddCol(0, kDispFlagsDefaultList, "epg_total", ftAmount, fdtMoney, 0, "_sAmount");
    AddCol(0, kDispFlagsDefaultList, "epg_link", ftWeb, fdtChar, 255, "_sCheck_Link");
    AddCol(0, kDispFlagsDefaultList, "epg_s_stt", ftHidden, fdtChar, 1, "_sPayment_Confirmation");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}
