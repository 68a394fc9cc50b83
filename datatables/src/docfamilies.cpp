// The document families: the family of a type code, the fixed facts of each family (title, colour,
// entity side, owning module, modules that may use it) and which kinds a document menu offers.

#include "doctypes.h"

#include "appcontext.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Keeps one constant row of facts for each document family and answers questions about families
// from it. GetDocFamily is the usual way in: it turns a type code, a document letter followed by
// an entity letter, into a family. The title, colour, entity and module functions then look that
// family up through FindFamily, each with its own fallback when there is no row.
// DocFamilyValidForMenu does not use the table but decides by fixed rules on the family and, for
// some menus, on the document letter.
struct FamilyFacts {
    DocFamilies family;
    const char* title;
    const char* colour;
    EntTypeEnum entity;
    unsigned owner;                       // owning module id (0: none)
    // DocFamilyValidForThisModule looks at this list alone, so the owning module must be listed
    // here too.
    std::initializer_list<unsigned> validIn;
};

// In the order LoadDocFamilyOptions lists them.
const FamilyFacts kFamilies[] = {
    {famInvoicing, "_sInvoicing_Documents", "#5383B8", etCustomer, 60, {25, 60, 63}},
    {famProjects, "_sProjects_Invoicing", "#1E4E81", etCustomer, 60, {25, 60, 63}},
    {famFinancial, "_sFinancial_Documents", "#51B64E", etCustomer, 0, {25, 60, 63}},
    {famSalesOrders, "_sSales_Orders", "#6699CC", etCustomer, 59, {25, 59}},
    {famDelivery, "_sDelivery_Documents", "#336699", etCustomer, 60, {25, 60, 63}},
    {famAdvancedFinancial, "_sAdvanced_Financial", "#006600", etCustomer, 0, {25, 60, 63}},
    {famWarehouse, "_sWarehouse_Documents", "#1C7C21", etArticle, 58, {52, 58, 74}},
    {famPurchaseOrders, "_sPurchase_Orders", "#003366", etSupplier, 55, {55}},
    {famSupplier, "_sSupplier_Documents", "#339933", etSupplier, 53, {53, 54}},
    {famRMA, "_sCustomer_RMA", "#66CC66", etCustomer, 6, {6, 52}},
    {famProduction, "_sProduction_Documents", "#006600", etArticle, 78, {52, 78}},
};

// Gives null for famNone and for a value without a row, so callers must test the result. The
// pointer refers to the constant table and stays valid.
const FamilyFacts* FindFamily(DocFamilies family)
{
    for (const FamilyFacts& facts : kFamilies) {
        if (facts.family == family && family != famNone)
            return &facts;
    }
    return nullptr;
}

// strchr also finds the terminating NUL of the set, so without the first test an empty letter
// would match every set.
bool OneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The family of a document letter for each entity side; false for a letter the catalogue does not
// know at all.
bool FamilyOfLetter(char letter, char entity, DocFamilies& family)
{
    // A known letter on a side where it has no use leaves famNone but still returns true. So 'N'
    // gives famProjects for 'c', famSupplier for 's' and famNone for 'a', all with true, while 'Z'
    // returns false.
    family = famNone;
    const bool c = entity == 'c', s = entity == 's', a = entity == 'a';
    if (OneOf(letter, "12"))
        family = c || s || a ? famWarehouse : famNone;
    else if (OneOf(letter, "456"))
        family = a ? famProduction : famNone;
    else if (OneOf(letter, "AH"))
        family = c ? famRMA : famNone;
    else if (letter == 'B')
        family = c ? famProjects : famNone;
    else if (letter == 'N')
        family = c ? famProjects : s ? famSupplier : famNone;
    else if (OneOf(letter, "CDEIKMSWY"))
        family = c ? famInvoicing : s ? famSupplier : famNone;
    else if (OneOf(letter, "FJOQ"))
        family = c ? famSalesOrders : s ? famPurchaseOrders : famNone;
    else if (OneOf(letter, "GRT"))
        family = c ? famDelivery : s ? famSupplier : famNone;
    else if (OneOf(letter, "LP"))
        family = c ? famFinancial : s ? famSupplier : famNone;
    else if (OneOf(letter, "UV"))
        family = c ? famAdvancedFinancial : s ? famSupplier : famNone;
    else if (letter == 'X')
        family = a ? famWarehouse : famNone;
    else
        return false;
    return true;
}

// Menu 9 differs from the other callers only in leaving out the two financial families.
bool InvoicingMenu(DocFamilies family, int menu)
{
    if (family == famDelivery || family == famInvoicing || family == famProjects)
        return true;
    return (family == famAdvancedFinancial || family == famFinancial) && menu != 9;
}

}  // namespace

DocFamilies CDocumentTypes::GetDocFamily(const char* typcod)
{
    const char letter = typcod ? typcod[0] : '\0';
    // The second character is read only when there is a first one, so an empty code is not read
    // past its end; a null code ends up as an unknown letter.
    const char entity = letter ? typcod[1] : '\0';
    DocFamilies family;
    // Only an unknown letter is reported. A known letter on the wrong side gives famNone silently.
    if (!FamilyOfLetter(letter, entity, family)) {
        TrackError(errProgram, "dty_id not defined: '%c%c'", letter, entity);
        return famNone;
    }
    return family;
}

const char* CDocumentTypes::DocFamTitle(DocFamilies family)
{
    if (const FamilyFacts* facts = FindFamily(family))
        return facts->title;
    // The text for an unknown family sits in one static buffer that the next such call overwrites,
    // so use or copy it before then.
    static char unknown[32];
    snprintf(unknown, sizeof unknown, "Unknown DocFam '%c'", static_cast<char>(family));
    return unknown;
}

const char* CDocumentTypes::GetBGColor(DocFamilies family)
{
    const FamilyFacts* facts = FindFamily(family);
    return facts ? facts->colour : "#000000";
}

EntTypeEnum CDocumentTypes::EntType(DocFamilies family)
{
    const FamilyFacts* facts = FindFamily(family);
    return facts ? facts->entity : etCustomer;
}

bool CDocumentTypes::DocFamilyValidForMenu(char docLetter, DocFamilies family, DocMenuEnum menu)
{
    const int value = static_cast<int>(menu);
    // Switching on the int lets the plain values 8 and 9 stand beside the named menus.
    switch (value) {
    case dmAll: return true;
    case dmInvoicing:
    case 8:
    case 9: return InvoicingMenu(family, value);
    case dmOrders: return family == famSalesOrders;
    case dmWarehouse: return family == famWarehouse;
    case dmProduction: return family == famProduction;
    // Here the letter admits a document whatever its family: 'C' belongs to invoicing or supplier
    // documents, not to famRMA.
    case dmCustomerService: return family == famRMA || docLetter == 'C';
    case dmWebshop:
        return family == famFinancial || family == famSalesOrders ||
               (family == famInvoicing && OneOf(docLetter, "IMS"));
    // A 'Jc' document is in famSalesOrders, which InvoicingMenu refuses, hence the separate test.
    // This menu cannot have the value 9, as that case label is already taken, so both financial
    // families are offered.
    case dmProForma: return docLetter == 'J' || InvoicingMenu(family, value);
    case dmPurchaseOrders: return family == famPurchaseOrders;
    case dmPurchases: return family == famSupplier;
    case dmPOS: return OneOf(docLetter, "MSW");
    // An unknown menu is reported but hides nothing.
    default:
        TrackError(errProgram, "DocMenu not handled (%d)", value);
        return true;
    }
}

void CDocumentTypes::LoadDocFamilyOptions(COptions& options)
{
    for (const FamilyFacts& facts : kFamilies) {
        // The option key is the family's enum value as a single character, so each family needs a
        // distinct value that fits in one.
        const char key[2] = {static_cast<char>(facts.family), '\0'};
        options.Add(key, facts.title);
    }
}

// 0 means either a family without an owner, such as famFinancial, or one without a row; the caller
// cannot tell them apart.
unsigned GetModuleIDFromDocFamily(DocFamilies family)
{
    const FamilyFacts* facts = FindFamily(family);
    return facts ? facts->owner : 0;
}

bool DocFamilyValidForThisModule(DocFamilies family)
{
    const FamilyFacts* facts = FindFamily(family);
    if (!facts)
        return false;
    // The running application's id decides. Module 52, for example, may use famWarehouse, famRMA
    // and famProduction and no other family.
    const unsigned module = Frame.GetAppID();
    for (unsigned id : facts->validIn) {
        if (id == module)
            return true;
    }
    return false;
}
