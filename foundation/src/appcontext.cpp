// The module context of the request (Frame) and the table of application ids and area codes.
#include "appcontext.h"

#include "errors.h"
#include "options.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

// Keeps what the request knows about the module it runs in (application id, area code, title,
// entity type) in the one global Frame. PlaceBs turns an area code into an id through kAreaCodes
// and passes it to PlaceExt, which looks the module up in the catalogue and fills these fields
// along with the page variables ProductTitle and colorClass. The single setters change one field
// and leave the others as they are. A separate table of titles feeds the option list of areas.
CAppContext Frame;

namespace {
struct AreaOfApp {
    unsigned id;
    const char* code;
};

// An id stands here once, but a code may repeat, so the order of the rows decides what a search by
// code finds.
const AreaOfApp kAreaCodes[] = {
    {35, "C"}, {60, "B"}, {59, "S"}, {36, "E"}, {61, "F"}, {22, "D"}, {41, "W"}, {52, "A"},
    {57, "N"}, {58, "L"}, {54, "V"}, {53, "P"}, {55, "O"}, {43, "G"}, {46, "H"}, {44, "K"},
    {78, "X"}, {63, "J"}, {6, "R"},  {47, "1"}, {50, "M"}, {28, "4"}, {32, "USERS"}, {25, "6"},
    // Modules that live inside another area (the catalogue's) and take its rights; after the area's
    // own entry, so that the area's letter still names its main module.
    {5, "C"},   {11, "B"},  {15, "B"},  {18, "B"},  {42, "B"},  {89, "B"},  {37, "E"},  {38, "E"},
    {39, "E"},  {40, "E"},  {62, "E"},  {88, "W"},  {90, "6"},  {97, "6"},  {98, "6"},  {99, "A"},
    {100, "A"}, {101, "A"}, {102, "A"}, {103, "A"}, {104, "V"},
};

struct EntityOfApp {
    EntTypeEnum type;
    const char* colorClass;   // null: "none"
    unsigned ids[13];         // 0 ends the list
};

const EntityOfApp kEntities[] = {
    {etCustomer, "bg_cus", {6, 11, 15, 22, 25, 28, 35, 36, 37, 38, 59, 60, 63}},
    {etProject, nullptr, {41}},
    {etGeneral, nullptr, {42, 43, 50}},
    {etAccounts, nullptr, {44, 46}},
    {etArticle, "bg_art", {51, 52, 57, 58, 78, 100}},
    {etSupplier, "bg_sup", {53, 54, 55}},
    {etSalesRep, nullptr, {61}},
};

const EntityOfApp* EntityOf(unsigned id) {
    // Id 0 must not match the zeros that fill up the shorter lists, or it would come out as
    // etProject through {41}. The customer list uses all 13 places and has no closing 0; there the
    // array's own bound ends the search.
    for (const EntityOfApp& entity : kEntities)
        for (unsigned listed : entity.ids)
            if (listed != 0 && listed == id) return &entity;
    return nullptr;
}

// Area code and the resource key(s) of its title, in the order of the area list.
struct AreaTitle {
    const char* code;
    const char* key;
};

// DATA, 5, LANG, Q and Y have a title here but no row in kAreaCodes, so PlaceBs answers false for
// them.
const AreaTitle kAreaTitles[] = {
    {"C", "_sCustomers"},        {"B", "_sInvoicing"},          {"S", "_sOrders"},
    {"E", "_sCRM"},              {"F", "_sSalespersons"},       {"D", nullptr},   // contracts / fees
    {"W", "_sProjects"},         {"A", "_sArticles"},           {"N", "_sSerial_Numbers"},
    {"L", "_sMultiple_Warehouses"}, {"V", "_sSuppliers"},       {"P", "_sPurchasing"},
    {"O", "_sPurchase_Orders"},  {"G", "_sBudget"},             {"H", "_sCashiers"},
    {"K", "_sChecking_Accounts"}, {"X", "_sProduction"},        {"J", "_sPoint_of_Sale"},
    {"R", "_sCustomer_Service"}, {"1", "_sGeneral_Ledger"},     {"DATA", "_sData_Import"},
    {"M", "_sCurrencies"},       {"5", "_sPayroll"},            {"4", "_sShipping"},
    {"USERS", "_sUser_Management"}, {"LANG", "_sMultilingual"}, {"6", "_sWebshop_Invoicing"},
    {"Q", "_sMultiple_Prices_and_Discount_Grid"},               {"Y", "_sDelayed_Delivery"},
};
}  // namespace

unsigned AppIDFromModuleID(const char* areaCode) {
    // The first match wins: "C" gives 35, not 5, and "B" gives 60, not 11. The answer 0 stands for
    // no module, for a null code too.
    for (const AreaOfApp& area : kAreaCodes)
        if (areaCode && std::strcmp(area.code, areaCode) == 0) return area.id;
    return 0;
}

const char* GetFrameID(unsigned id) {
    // One buffer serves every call, so a result holds only until the next call. An unknown id
    // gives an empty text, not null, which is why PlaceExt tests the first character.
    static std::string code;
    code.clear();
    for (const AreaOfApp& area : kAreaCodes)
        if (area.id == id) code = area.code;
    return code.c_str();
}

CAppHelper::CAppHelper(COptions& options) {
    for (const AreaTitle& area : kAreaTitles) {
        if (area.key) {
            options.Add(area.code, area.key);   // a "_" label is translated by the list
            continue;
        }
        // A null key (area "D") asks for a title of two resource texts joined by a slash, which
        // has to be composed here.
        std::string title = std::string(qvString2(nullptr, "_sContracts")) + "/" + qvString2(nullptr, "_sFees");
        options.Add(area.code, title.c_str());
    }
}

// ---- CAppContext ------------------------------------------------------------------------------------------

CAppContext::CAppContext() = default;

unsigned CAppContext::GetAppID() const { return m_nAppID; }
void CAppContext::SetAppID(unsigned id) { m_nAppID = id; }
const char* CAppContext::GetAreaCode() const { return m_sAreaCode.c_str(); }
void CAppContext::SetAreaCode(const char* code) { m_sAreaCode = code ? code : ""; }
const char* CAppContext::GetTitle() const { return m_sTitle.c_str(); }
void CAppContext::SetTitle(const char* title) { m_sTitle = title ? title : ""; }
EntTypeEnum CAppContext::GetEntType() const { return m_eEntType; }
void CAppContext::SetEntType(EntTypeEnum type) { m_eEntType = type; }

bool CAppContext::PlaceExt(unsigned id) {
    const fenum_stru* entry = GetModuleCatalogue().m_enum5.get(id);
    // Nothing has been changed at this point, so an unknown id leaves the earlier context whole.
    if (!entry) return false;
    VarSet("ProductTitle", entry->title);
    m_nAppID = id;
    // Set first so that no class of a module placed earlier remains; modules whose entity has a
    // null colorClass, such as 41, keep "none".
    VarSet("colorClass", "none");
    if (const EntityOfApp* entity = EntityOf(id)) {
        m_eEntType = entity->type;
        if (entity->colorClass) VarSet("colorClass", entity->colorClass);
    } else {
        // A module missing from kEntities, such as 47, is still placed: it gets no entity type and
        // leaves a warning, but the result is true.
        m_eEntType = etNone;
        TrackError(errWarning, "appX %d", static_cast<int>(id));
    }
    // The catalogue's own area goes before the table's. With neither, the area code set earlier
    // stays.
    if (entry->area)
        m_sAreaCode = entry->area;
    else if (*GetFrameID(id))
        m_sAreaCode = GetFrameID(id);
    m_sTitle = qvString2(nullptr, entry->title);
    return true;
}

bool CAppContext::PlaceBs(const char* areaCode) {
    unsigned id = AppIDFromModuleID(areaCode);
    return id != 0 && PlaceExt(id);
}
