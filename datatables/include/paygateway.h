#pragma once
// Payment-gateway tables: the one configuration row of the Easypay account and the payment
// references requested from the gateway for documents.
//
// easypay_config holds a single row, made when the table is created: its screens neither add,
// delete nor import rows. epc_authcode, the account's authentication code, is stored encrypted
// (secrets.h): once a row is read the column is empty, GetAuthCode decrypts it to build a request,
// and a save whose code field is empty keeps the stored code. epc_apiurl, the address the code is
// posted to, stays out of every form; it starts as the gateway's test interface on the host of the
// setting KELM_EASYPAY_TEST_HOST.
//
// easypay_paymtgw keeps one row per reference: the document and customer (epg_dhd, epg_ent), the
// gateway's answer (epg_status, epg_message, epg_epentity, epg_epref, epg_link) and epg_s_stt, the
// payment's confirmation.

#include "kelmform.h"

#include <string>

class CKelmModule;

// The setting naming the gateway's test host, with its scheme ("https://test.example.com").
extern const char* const kEasypayTestHostSetting;   // "KELM_EASYPAY_TEST_HOST"
// The path of the gateway's request interface on that host.
extern const char* const kEasypayRequestPath;        // "/_s/api_easypay_01BG.php"

// ---- easypay_config: the gateway account ------------------------------------------------------------------
class CEasypayGatewayConfig : public CKelmForm {
public:
    explicit CEasypayGatewayConfig(CKelmModule* module = nullptr);

    const char* ID() override { return "epc"; }
    const char* TableName() override { return "easypay_config"; }
    const char* Title() override { return "_sATM_Payments"; }

    // Stores the one row: epc_entity "10611" and epc_apiurl the test interface. A failed save:
    // "_sFailed_to_store_Easypay_configuration" (kind 2) and false.
    bool OnCreateTable() override;
    // False for epc_apiurl: it is neither drawn into a form nor read from a post.
    bool HandleColInForm(const char* name) override;
    // The authentication code of the current row in the clear, for a request to the gateway;
    // false (reported) when the stored form cannot be decrypted.
    bool GetAuthCode(std::string& code);

    bool OnRowAdd() override;                         // a new row has no stored code
    unsigned OnRSFetch(bool fetched) override;        // keeps the stored code out of the column
    bool OnRowSave() override;                        // seals a newly typed code
    void OnRowFinish(bool saved) override;

private:
    std::string m_sStoredAuthCode;     // the sealed form read with the row
};

// ---- easypay_paymtgw: payment references ----------------------------------------------------------------------
class CEasypayGateway : public CKelmForm {
public:
    explicit CEasypayGateway(CKelmModule* module = nullptr);

    const char* ID() override { return "epg"; }
    const char* TableName() override { return "easypay_paymtgw"; }
    const char* Title() override { return "_sATM_Payments"; }
};
