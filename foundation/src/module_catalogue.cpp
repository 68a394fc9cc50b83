// The module catalogue: every module with its title key, area code and menu group, built on
// first use from the constant table below.
#include "appcontext.h"

#include "errors.h"
#include "options.h"

namespace {
// Keeps the constant list of modules and turns it into a catalogue that is searched by id. The
// first call of GetModuleCatalogue passes the rows one by one to insert, which files them in
// m_entries; from then on get looks up one module and EnumAll offers all titles to an option list.
// The row order is id, title key, area code, menu group, and the last two may be null. Ids have
// gaps, such as 48 and 49, so an id is not a row index: module 50 stands at index 47.
const fenum_stru kModules[] = {
    {1, "_sFavorite_Products_List", nullptr, nullptr},
    {2, "_sMultiple_Contacts", nullptr, "_sMultiple_Contacts"},
    {3, "_sCredit_Limit", nullptr, "_sCredit_Limit"},
    {4, "_sMultiple_Shipping_Addresses", nullptr, "_sMultiple_Shipping_Addresses"},
    {5, "_sCustomers_Import", "C", "_sCustomers_Import"},
    {6, "_sCustomer_Service", "R", "_sCustomer_Service"},
    {7, "_sDiscounts_by_Category", nullptr, "_sDiscount_Grid"},
    {8, "_sCustomers_Update_from_CSV", nullptr, "_sData_Import"},
    {9, "_sImport_Discount_Grid_from_CSV", nullptr, "_sData_Import"},
    {10, "_sPayment_Request", nullptr, "_sPayment_Request"},
    {11, "_sDirect_Debt-Collection", "B", "_sDirect_Debit_System"},
    {12, "_sTemporary_Customers", nullptr, nullptr},
    {13, "_sAT/DGCI-Certified", nullptr, nullptr},
    {14, "_sDigitally_Signed_Invoices", nullptr, nullptr},
    {15, "_sSystem_Audit/SAFT", "B", "_sSAFT_PT_2013"},
    {16, "_sAnticipated_Invoices", nullptr, "_sDelayed_Delivery"},
    {17, "_sAutomated_Invoicing", nullptr, "_sAutomatic_Billing"},
    {18, "_sBatch_Printing_of_Documents", "B", "_sBatch_Printing_of_Documents"},
    {19, "_sBill_of_Works", nullptr, "_sBill_of_Works"},
    {20, "_sPayment_of_Customer_Accounts", nullptr, "_sCash_Advance"},
    {21, "_sWorks_in_Progress", nullptr, "_sConsignment_Memo"},
    {22, "_sContract_Billing", "D", "_sFees"},
    {23, "_sCost_Estimates", nullptr, "_sCost_Estimate"},
    {24, "_sEDI_Export_XML_3.1", nullptr, nullptr},
    {25, "_sWeb-Shop_Invoicing", "6", "_sWebshop_Invoicing"},
    {26, "_sLabel_Sheets", nullptr, "_sLabel_Sheets"},
    {27, "_sSave_Signed_PDF", nullptr, "_sSave_Invoice_PDF"},
    {28, "_sDHL/Chronopost/CTT_Picking_Lists", "4", "_sShipping"},
    {29, "_sUser-Defined_Document_Series", nullptr, "_sDocument_Sets"},
    {30, "_sInvoicing_Data_Import", nullptr, "_sData_Import"},
    {31, "_sTables/Rooms_Management", nullptr, "_sTables/Rooms"},
    {32, "_sPrivilege_Profiles", nullptr, "_sUser_Management"},
    {33, "_sOperations_Log", nullptr, "_sUser_Management"},
    {34, "_sMultilingual", nullptr, "_sMultilingual"},
    {35, "_sCustomers", "C", "_sCustomers"},
    {36, "_sTask_Manager", "E", "_sCRM"},
    {37, "_sLeads", "E", nullptr},
    {38, "_sContact_Customers", "E", nullptr},
    {39, "_sFollow_Up_Collectibles", "E", nullptr},
    {40, "_sCRM", "E", nullptr},
    {41, "_sProject_Management", "W", "_sProjects"},
    {42, "_sGlobal_Scope", "B", "_sGlobal_Scope"},
    {43, "_sBudget", "G", nullptr},
    {44, "_sChecking_Accounts", "K", "_sChecking_Accounts"},
    {45, "_sPayroll", nullptr, "_sPayroll"},
    {46, "_sMulti_Point_Management", nullptr, nullptr},
    {47, "_sLedger", nullptr, "_sGeneral_Ledger"},
    {50, "_sMultiple_Currencies", "M", "_sCurrencies"},
    {51, "_sServices_and_Others", "srv_item", "_sServices"},
    {52, "_sInventory_Management", "A", "_sArticles"},
    {53, "_sPurchasing", "P", "_sPurchasing"},
    {54, "_sSuppliers", "V", "_sSuppliers"},
    {55, "_sPurchase_Orders", "O", "_sPurchase_Orders"},
    {56, "_sEquipment_Rental", nullptr, nullptr},
    {57, "_sSerial_Numbers", "N", "_sSerial_Numbers"},
    {58, "_sMultiple_Warehouses", "L", "_sMultiple_Warehouses"},
    {59, "_sOrders", "S", "_sOrders"},
    {60, "_sInvoicing", "B", "_sInvoicing"},
    {61, "_sSales_Reps", "F", "_sSales_Reps"},
    {62, "_sSales_Force", "E", nullptr},
    {63, "_sPOS", "J", "_sPoint_of_Sale"},
    {64, "_sPOS_Customer_Display", nullptr, nullptr},
    {65, "_sKitchen_Terminal", nullptr, nullptr},
    {66, "_sTraining_and_Testing", nullptr, nullptr},
    {67, "_sTouchscreen_Web_POS", nullptr, nullptr},
    {68, "_sIndustry_Options", nullptr, "_sIndustry_Options"},
    {69, "_sAdvanced_Financial_Documents", nullptr, "_sDown_Payment_Invoice"},
    {72, "_sColor_and_Size_Options", nullptr, "_sArticle_Options"},
    {73, "_sBrother_Barcode_Interface", nullptr, nullptr},
    {74, "_sArticles_Inventory", nullptr, nullptr},
    {75, "_sInventory_by_Date", nullptr, "_sInventory_by_Date"},
    {76, "_sMultiple_Price_Lists", nullptr, "_sMultiple_Prices"},
    {78, "_sProduction", "X", "_sProduction"},
    {79, "_sArticles_Import", nullptr, "_sArticles_Import"},
    {80, "_sAdvanced_Order_Management", nullptr, "_sAdvanced_Order_Management"},
    {81, "_sArticles_Update_from_CSV", nullptr, "_sData_Import"},
    {82, "_sPurchase_Analysis", nullptr, "_sPurchase_Analysis"},
    {83, "_sSuppliers_Import", nullptr, nullptr},
    {84, "_sLDAP_User_Authentication", nullptr, "_sLDAP_User_Authentication"},
    {85, "_sDocument-Level_Privileges", nullptr, "_sExtended_Privileges"},
    {86, "_sRestricted_Access", nullptr, nullptr},
    {87, "_sDelivery_Documents", nullptr, nullptr},
    {88, "_sProject_Invoicing", "W", nullptr},
    {89, "_sInvoicing_ARS", "B", nullptr},
    {90, "_sWeb-Shop_Orders", "6", nullptr},
    {91, "_sCredit_Limit", nullptr, "_sCredit_Limit"},
    {92, "_sUser_Defined_Menus", nullptr, nullptr},
    {93, "_sPeriodic_Billing_of_Deliveries", nullptr, nullptr},
    {94, "_sPHP_Reports", nullptr, nullptr},
    {95, "_sPhotos_in_Articles", nullptr, nullptr},
    {97, "_sWeb-Shop_Customers_API", "6", nullptr},
    {98, "_sWeb-Shop_Articles_API", "6", nullptr},
    {99, "_sPicking_Lists_by_Localization", "A", nullptr},
    {100, "_sBatch_Numbers", "A", nullptr},
    {101, "_sTemporary_Promotions", "A", nullptr},
    {102, "_sDelivery_Conformity_Check", "A", nullptr},
    {103, "_sWarehouse_Picking_Lists", "A", nullptr},
    {104, "_sArticle_Cost_Calculation", "V", nullptr},
    {105, "_sInvoice_of_Multiple_Deliveries", nullptr, nullptr},
};
}  // namespace

// Answers null for an id without an entry, such as 48, so callers must test the result. Otherwise
// the pointer leads into the catalogue itself, not to a copy, and is good only as long as that
// entry exists.
const fenum_stru* CEnum5::get(unsigned id) const {
    auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : &found->second;
}

bool CEnum5::EnumAll(COptions& options) const {
    // Hands over the title key as it is stored, without translating it here; area code and menu
    // group are left out. The options come in the order in which m_entries is walked.
    for (const auto& [id, entry] : m_entries) options.Add(static_cast<long>(id), entry.title);
    // The answer is true even when there are no entries, so it does not tell whether any option
    // was added.
    return true;
}

// Takes no text form of the catalogue: it answers false whatever it is given and leaves the
// entries as they are.
bool CEnum5::compile(const std::string&) { return false; }

// Copies the record but not its texts, since the record holds plain pointers. The texts must
// therefore outlive the catalogue, as the string literals in the table do.
bool CEnum5::insert(const fenum_stru& entry) {
    // Ids must be unique and the first entry wins. Titles may repeat: "_sCredit_Limit" stands
    // under both 3 and 91. Testing before the emplace lets a duplicate be reported instead of
    // being dropped in silence.
    if (m_entries.count(entry.id)) {
        // A null title is replaced by empty text because "%s" must not be given a null pointer.
        TrackError(errProgram, "Duplicate item: %d/%s", static_cast<int>(entry.id), entry.title ? entry.title : "");
        return false;
    }
    m_entries.emplace(entry.id, entry);
    return true;
}

// Hands out a reference to the one catalogue of the process, and it is not const: a change made
// through it is seen by all other callers.
CBlobBits& GetModuleCatalogue() {
    // The function called on the spot fills the object before anyone can see it. A static local is
    // set up once, on the first call, so code that runs before main can ask for the catalogue too.
    static CBlobBits catalogue = [] {
        CBlobBits built;
        // The answer of insert is not needed here: a repeated id in the table is reported by
        // insert and skipped, and the remaining rows still go in.
        for (const fenum_stru& entry : kModules) built.m_enum5.insert(entry);
        return built;
    }();
    return catalogue;
}
