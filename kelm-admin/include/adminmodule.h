#pragma once
// The administration module: the table screens of kelm-admin, made for one request and registered
// in one CKelmModule in a fixed order. A screen's menu identifier (GetMenuID, by default its table
// name) is the "sapp" value that runs it through CKelmModule::RunApp.
//
// Screens of the administration that are not part of the program yet keep their menu entries and
// their "sapp" values (kPendingScreens); such a value shows the menus and an empty page.
//
// The dispatcher (DispatchAdminScreen) tries, in this order, the session value "sapp":
//   "check" "02" "sys_priv" "setup" "atsetup" "sys_company" "sys_log" "apayments" "usrrept"
//   "mail_config", then any screen of the module; a value naming nothing shows the menus only.

#include "adminlanguages.h"
#include "admintables.h"
#include "seriesforms.h"
#include "admintaxes.h"
#include "adminusers.h"

#include "company.h"

#include "couriers.h"
#include "entities.h"
#include "mailtables.h"
#include "paygateway.h"
#include "paytypes.h"
#include "pos.h"
#include "prices.h"
#include "projects.h"
#include "systables.h"
#include "systables2.h"
#include "textlines.h"

#include "kelmmodule.h"
#include "menus.h"

#include <array>
#include <memory>
#include <vector>

// The company record as the configuration screen of the administration menu.
class AdminCompanyTable : public CSysCompany {
public:
    explicit AdminCompanyTable(CKelmModule* module) : CSysCompany(module) {}
    const char* Title() override { return "_sConfiguration"; }
};

class AdminModule {
public:
    AdminModule();                                    // the screens, in their fixed order
    ~AdminModule();
    AdminModule(const AdminModule&) = delete;
    AdminModule& operator=(const AdminModule&) = delete;

    CKelmModule& Module() { return m_Module; }

    // The side-menu entries of blocks 1 to 6 (the order and links of the administration menu).
    void FillMenus(std::array<CMenuBlock*, 6> blocks);
    // Runs the screen of the session value "sapp" (the order above).
    void Dispatch();

private:
    CKelmModule m_Module;
    std::unique_ptr<AdminUserForm> m_pUsers;
    std::unique_ptr<CEntityTypes> m_pEntityTypes;
    std::unique_ptr<AdminLanguagesForm> m_pLanguages;
    std::unique_ptr<CSysLog> m_pSysLog;
    std::unique_ptr<AdminTaxesForm> m_pTaxes;
    std::unique_ptr<CPaymentTypes> m_pPaymentTypes;
    std::unique_ptr<CDebtAges> m_pDebtAges;
    std::unique_ptr<AdminCompanyTable> m_pCompany;
    std::unique_ptr<CSysMenu> m_pSysMenu;
    std::unique_ptr<CTextBlock> m_pTextBlock;
    std::unique_ptr<CSysDropdowns> m_pDropdowns;
    std::unique_ptr<CShippingCouriers> m_pCouriers;
    std::unique_ptr<CItemOptions1> m_pOptions1;
    std::unique_ptr<CItemOptions2> m_pOptions2;
    std::unique_ptr<CResourceFile> m_pResources;
    std::unique_ptr<CAuthServerFile> m_pAuthServers;
    std::unique_ptr<CSendMailConfig> m_pMailConfig;
    std::unique_ptr<CPOSWorkstation> m_pWorkstations;
    std::unique_ptr<CEasypayGatewayConfig> m_pEasypay;
    std::unique_ptr<UserParametersForm> m_pParameters;
    std::unique_ptr<AdminDepartmentForm> m_pDepartments;
    std::unique_ptr<CourierConfigForm<CShippingConfigCHRONO>> m_pChronoConfig;
    std::unique_ptr<CourierConfigForm<CShippingConfigCTT>> m_pCttConfig;
    std::unique_ptr<CourierConfigForm<CShippingConfigDHL>> m_pDhlConfig;
    // The series screens of the document families, in the order of the menu.
    std::vector<std::unique_ptr<CFamilySeriesForm>> m_Series;
};
