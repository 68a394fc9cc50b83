#pragma once
// The automatic payments of the administration ("sapp" = "apayments"): ATM payment references
// through the Easypay gateway (the one row of easypay_config) and direct debits (a company-profile
// switch).
//
//   PaymentGatewayPage         the render object of the pages; loads row 1 afresh
//   RunPaymentGatewaySettings  the main page ("kelm_config41.html": the ATM and direct-debit
//                              switches) or, after "_aATM_Preferences", the gateway account
//                              ("kelm_config42.html", session "epcConfig" 1) until "_aBack"
//
// Company-profile values (section "DEFAULT"): "enable_epg" (a copy of epc_enable) and "enable_sdd".
// The account's authentication code is never written into a page; an empty entry keeps it.

#include "paygateway.h"

#include "screens.h"

class PaymentGatewayPage : public CRenderVar {
public:
    PaymentGatewayPage();

    // "btnATM", "enable_sdd", "cmp_cur", "ep_entity", "preview", "amount", "ATM_enable",
    // "DDS_enable"; false for any other name.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    // Handlers of the variables' table.
    bool DrawPreferencesButton(const char* name, bool doubleDollar, bool query);
    bool DrawDirectDebitSwitch(const char* name, bool doubleDollar, bool query);
    bool DrawCurrency(const char* name, bool doubleDollar, bool query);
    bool DrawEntity(const char* name, bool doubleDollar, bool query);
    bool DrawPreview(const char* name, bool doubleDollar, bool query);
    bool DrawAmount(const char* name, bool doubleDollar, bool query);
    bool DrawReferencesVisibility(const char* name, bool doubleDollar, bool query);
    bool DrawDirectDebitVisibility(const char* name, bool doubleDollar, bool query);

    CEasypayGatewayConfig m_Config;
    bool m_bLoaded = false;
};

// A value of the company profile's section "DEFAULT"; the current section is kept.
std::string DefaultCompanyProfileValue(const char* name);

// One request of the page over the module's configuration screen.
void RunPaymentGatewaySettings(CEasypayGatewayConfig& config);
