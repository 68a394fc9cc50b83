// The catalogue of document kinds and the rules that classify a type code, checked against tables
// of cases.

#include "dochead.h"
#include "dockinds.h"
#include "doctypes.h"

#include "appcontext.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"
#include "resources.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the logged errors as one string, so a test can compare it with "" to prove nothing was
// logged, or search it for one message. Tests that provoke an error call ClearErrors afterwards,
// which keeps that message out of later checks for an empty log.
std::string Errors() { return ErrorText("|"); }

// The braces matter: they build a string from two characters. With parentheses the first letter
// would be taken as a repeat count, so 'I' and 'c' would give 73 copies of "c" instead of "Ic".
std::string Typcod(char letter, char entity) { return std::string{letter, entity}; }

// Every document letter the rules know, and a few they do not.
const char kLetters[] = "123456ABCDEFGHIJKLMNOPQRSTUVWXYZa";

// One expected catalogue entry. The family is held as its plain letter, so the stored enum value
// is cast to char before the two are compared.
struct Kind {
    const char* code;
    const char* title;
    char letter;
    char entity;
    char family;
    unsigned order;
    bool flag;
};

// Letter plus entity identifies a row, and no pair occurs twice. The code does not: "INV" stands
// for both Ic and Is, with different titles. The order number can repeat within a family too, as
// with 9 for Sc and Mc. Rows need not be in key order, because the test looks each one up by key.
const Kind kCatalogue[] = {
    {"AS", "_dStock_Receipt", '1', 'a', 'w', 1, true},
    {"RS", "_dStock_Release", '2', 'a', 'w', 2, true},
    {"TRX", "_dWarehouse_Transfer", 'X', 'a', 'w', 3, true},
    {"CSL", "_dConformity_Memo", '2', 'c', 'w', 10, true},
    {"CGR", "_dGoods_Received", '1', 'c', 'w', 20, true},
    {"SGR", "_dGoods_Received", '1', 's', 'w', 30, true},
    {"SSL", "_dConformity_Memo", '2', 's', 'w', 40, true},
    {"MT", "_dProduct_Template", '6', 'a', 'm', 10, true},
    {"MO", "_dProduction_Order", '4', 'a', 'm', 20, true},
    {"MB", "_dProduction_Close", '5', 'a', 'm', 30, true},
    {"LOF", "_dList_of_Favorites", 'F', 'c', 's', 1, true},
    {"QUOT", "_dQuote", 'Q', 'c', 's', 2, true},
    {"PI", "_dPro_Forma_Invoice", 'J', 'c', 's', 3, true},
    {"ORDR", "_dOrder", 'O', 'c', 's', 4, true},
    {"EST", "_dCost_Estimate", 'E', 'c', 'i', 6, true},
    {"BM", "_dBill_of_Works", 'B', 'c', 'p', 20, true},
    {"WIP", "_dWorks_in_Progress", 'N', 'c', 'p', 8, true},
    {"DLVY", "_dDelivery_Memo", 'T', 'c', 'd', 7, true},
    {"RM", "_dReturn_Memo", 'R', 'c', 'd', 12, true},
    {"PL", "_dShipping_Memo", 'G', 'c', 'd', 30, true},
    {"INV", "_dInvoice", 'I', 'c', 'i', 10, true},
    {"SI", "_dSimplified_Invoice", 'S', 'c', 'i', 9, true},
    {"INVR", "_dInvoice/Receipt", 'M', 'c', 'i', 9, true},
    {"CR", "_dCredit/Return_Memo", 'W', 'c', 'i', 13, true},
    {"CRED", "_dCredit_Memo", 'C', 'c', 'i', 14, true},
    {"DEB", "_dDebit_Memo", 'D', 'c', 'i', 15, true},
    {"YCRD", "_dYour_Credit_Memo", 'K', 'c', 'i', 16, true},
    {"YDEB", "_dYour_Debit_Memo", 'Y', 'c', 'i', 17, true},
    {"PYMT", "_dReceipt", 'P', 'c', 'f', 11, true},
    {"TN", "_dCash_Advance", 'V', 'c', '2', 18, true},
    {"TU", "_dPayment_Return", 'U', 'c', '2', 19, true},
    {"RMA", "_dReturn_Authorization", 'A', 'c', 'r', 1, true},
    {"RPL", "_dReplacement", 'H', 'c', 'r', 2, true},
    {"QUOT", "_dQuote", 'Q', 's', 'o', 1, false},
    {"ORDR", "_dPurchase_Order", 'O', 's', 'o', 2, false},
    {"PL", "_dShipping_Memo", 'G', 's', 'v', 10, true},
    {"DLVY", "_dReception_Memo", 'T', 's', 'v', 18, false},
    {"CSGN", "_dConsignment_Memo", 'N', 's', 'v', 20, false},
    {"RCPT", "_dSimplified_Invoice", 'S', 's', 'v', 21, false},
    {"INVR", "_dInvoice/Receipt", 'M', 's', 'v', 21, false},
    {"INV", "_dPurchase_Invoice", 'I', 's', 'v', 22, false},
    {"PYMT", "_dPayment", 'P', 's', 'v', 23, true},
    {"RM", "_dReturn_Memo", 'R', 's', 'v', 24, true},
    {"CR", "_dCredit/Return_Memo", 'W', 's', 'v', 25, true},
    {"YCRD", "_dYour_Credit_Memo", 'K', 's', 'v', 28, false},
    {"YDEB", "_dYour_Debit_Memo", 'Y', 's', 'v', 29, false},
    {"CRED", "_dCredit_Memo", 'C', 's', 'v', 26, true},
    {"DEB", "_dDebit_Memo", 'D', 's', 'v', 27, true},
};

}  // namespace

// ---- The catalogue ---------------------------------------------------------------------------------------

TEST(DocKinds, CatalogueHoldsTheFortyEightKindsInKeyOrder)
{
    CDocDefs& defs = GetDocDefs();
    // The table has 48 distinct keys, so this size together with a successful lookup of each row
    // proves that the catalogue has no entry missing and none extra. A new kind needs both a new
    // row and a new count. The check also guarantees the 11 keys copied further down.
    ASSERT_EQ(defs.size(), 48u);
    for (const Kind& kind : kCatalogue) {
        SCOPED_TRACE(Typcod(kind.letter, kind.entity));
        const DocDefsStruct* def = defs.GetDefs(Typcod(kind.letter, kind.entity).c_str());
        // Stops the test on a missing kind, since the checks below dereference the pointer.
        ASSERT_NE(def, nullptr);
        EXPECT_STREQ(def->code, kind.code);
        EXPECT_STREQ(def->title, kind.title);
        EXPECT_EQ(def->docLetter, kind.letter);
        EXPECT_EQ(def->entLetter, kind.entity);
        EXPECT_EQ(def->keyEnd[0], '\0');
        EXPECT_EQ(static_cast<char>(def->family), kind.family);
        EXPECT_EQ(def->order, kind.order);
        EXPECT_EQ(def->flag, kind.flag);
    }

    std::vector<std::string> keys;
    for (const auto& [key, def] : defs)
        keys.push_back(key);
    // Keys sort by character value, digits before capitals, then by entity letter. No kind starts
    // with 3, and A and B exist for customers only, so "2s" is followed by "4a" and "Ac" by "Bc".
    const std::vector<std::string> firstKeys = {"1a", "1c", "1s", "2a", "2c", "2s", "4a", "5a", "6a", "Ac", "Bc"};
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 11), firstKeys);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.back(), "Ys");
}

TEST(DocKinds, LookupNeedsExactlyTheTwoLetters)
{
    CDocDefs own;   // a private catalogue holds the same kinds
    EXPECT_EQ(own.size(), 48u);
    // The overload taking a letter and an entity must reach the same entries as the string key. Is
    // and Ic share the code "INV", so the title is what tells them apart.
    const DocDefsStruct* supplierInvoice = own.GetDefs('I', etSupplier);
    ASSERT_NE(supplierInvoice, nullptr);
    EXPECT_STREQ(supplierInvoice->code, "INV");
    EXPECT_STREQ(supplierInvoice->title, "_dPurchase_Invoice");
    EXPECT_STREQ(own.GetDefs("Ic")->title, "_dInvoice");
    // In turn: too short, too long, an unknown letter, empty, and the wrong case. A key is matched
    // whole, so "Icx" must not fall back to "Ic".
    for (const char* key : {"I", "Icx", "Zc", "", "ic"})
        EXPECT_EQ(own.GetDefs(key), nullptr) << key;
    EXPECT_EQ(own.GetDefs(nullptr), nullptr);
    EXPECT_EQ(own.GetDefs('Z', etCustomer), nullptr);

    // Adding under an existing letter and entity replaces that entry, so the size stays 48. The
    // change is made in the private catalogue: the copy taken afterwards carries it, while the
    // shared one must still answer "INV", which other tests rely on.
    own.AddDocType("X1", "_dOther", 'I', 'c', famInvoicing, 99, false);   // overwrites
    EXPECT_EQ(own.size(), 48u);
    EXPECT_STREQ(own.GetDefs("Ic")->code, "X1");
    CDocDefs copy(own);
    EXPECT_STREQ(copy.GetDefs("Ic")->code, "X1");
    EXPECT_STREQ(GetDocDefs().GetDefs("Ic")->code, "INV");
}

// ---- Families --------------------------------------------------------------------------------------------

TEST(DocKinds, FamilyFacts)
{
    // What is expected for one family: its texts, its entity, the module that owns it, and the
    // modules in which it may be used. An owner of 0 does not make the family valid in module 0;
    // family 'f' has owner 0 but is accepted in 25, 60 and 63.
    struct Facts {
        char letter;
        const char* title;
        const char* colour;
        char entity;
        unsigned owner;
        std::vector<unsigned> validIn;
    };
    // The last two rows pin the fallback for an unknown family: black, customer entity, owner 0
    // and valid nowhere. In the '\0' row the title literal holds a real null character, so
    // EXPECT_STREQ compares only up to it, and the expected text is "Unknown DocFam '" without a
    // closing quote.
    const Facts table[] = {
        {'i', "_sInvoicing_Documents", "#5383B8", 'c', 60, {25, 60, 63}},
        {'p', "_sProjects_Invoicing", "#1E4E81", 'c', 60, {25, 60, 63}},
        {'f', "_sFinancial_Documents", "#51B64E", 'c', 0, {25, 60, 63}},
        {'s', "_sSales_Orders", "#6699CC", 'c', 59, {25, 59}},
        {'d', "_sDelivery_Documents", "#336699", 'c', 60, {25, 60, 63}},
        {'2', "_sAdvanced_Financial", "#006600", 'c', 0, {25, 60, 63}},
        {'w', "_sWarehouse_Documents", "#1C7C21", 'a', 58, {52, 58, 74}},
        {'o', "_sPurchase_Orders", "#003366", 's', 55, {55}},
        {'v', "_sSupplier_Documents", "#339933", 's', 53, {53, 54}},
        {'r', "_sCustomer_RMA", "#66CC66", 'c', 6, {6, 52}},
        {'m', "_sProduction_Documents", "#006600", 'a', 78, {52, 78}},
        {'z', "Unknown DocFam 'z'", "#000000", 'c', 0, {}},
        {'\0', "Unknown DocFam '\0'", "#000000", 'c', 0, {}},
    };
    // Holds each module number used in the table, plus 0 and 99, which no family accepts. A module
    // added to a validIn list must be added here as well, or it is never tried.
    const unsigned modules[] = {0, 6, 25, 52, 53, 54, 55, 58, 59, 60, 63, 74, 78, 99};
    for (const Facts& facts : table) {
        SCOPED_TRACE(std::string(1, facts.letter));
        const DocFamilies family = static_cast<DocFamilies>(facts.letter);
        EXPECT_STREQ(CDocumentTypes::DocFamTitle(family), facts.title);
        EXPECT_STREQ(CDocumentTypes::GetBGColor(family), facts.colour);
        EXPECT_EQ(static_cast<char>(CDocumentTypes::EntType(family)), facts.entity);
        EXPECT_EQ(GetModuleIDFromDocFamily(family), facts.owner);
        for (unsigned module : modules) {
            // The validity check takes no module argument; it depends on the current one held in
            // the global Frame, so this has to be set before each call.
            Frame.SetAppID(module);
            bool expected = std::find(facts.validIn.begin(), facts.validIn.end(), module) != facts.validIn.end();
            EXPECT_EQ(DocFamilyValidForThisModule(family), expected) << "module " << module;
        }
    }
    // Frame outlives the test, so the last module tried, 99, must not stay set for the tests that
    // follow.
    Frame.SetAppID(0);
}

TEST(DocKinds, FamilyOptionsInTheirOrder)
{
    COptions options;
    CDocumentTypes::LoadDocFamilyOptions(options);
    std::string keys;
    std::string key, label;
    for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label))
        keys += key;
    // Each key is a single family letter, so joining them in iteration order checks both which
    // families are offered and their sequence.
    EXPECT_EQ(keys, "ipfsd2wovrm");
    EXPECT_STREQ(options.LookupKey("v"), qvString2(nullptr, "_sSupplier_Documents"));
}

TEST(DocKinds, FamilyOfATypeCode)
{
    // Per document letter: the family for entity c, s and a ('-' no family).
    struct Row {
        // Each character in letters is a separate document letter sharing the same three results.
        // Row "N" with "pv-" means Nc is in family p, Ns in family v, and Na in none.
        const char* letters;
        const char* families;   // c, s, a
    };
    const Row table[] = {
        {"12", "www"},       {"456", "--m"},      {"AH", "r--"},       {"B", "p--"},
        {"N", "pv-"},        {"CDEIKMSWY", "iv-"}, {"FJOQ", "so-"},     {"GRT", "dv-"},
        {"LP", "fv-"},       {"UV", "2v-"},       {"X", "--w"},
    };
    std::string known;
    for (const Row& row : table) {
        known += row.letters;
        for (const char* letter = row.letters; *letter; ++letter) {
            // The order must match the columns of the families string, as the same index reads
            // both.
            const char entities[] = "csa";
            for (int e = 0; e < 3; ++e) {
                const std::string typcod = Typcod(*letter, entities[e]);
                const char expected = row.families[e] == '-' ? '\0' : row.families[e];
                EXPECT_EQ(static_cast<char>(CDocumentTypes::GetDocFamily(typcod.c_str())), expected) << typcod;
            }
            // Any other entity letter: no family, quietly.
            EXPECT_EQ(CDocumentTypes::GetDocFamily(Typcod(*letter, 'x').c_str()), famNone);
        }
    }
    EXPECT_EQ(known.size(), 30u);   // 1 2 4 5 6 and A to Y
    // A known letter with an unsuitable entity, such as "4c" or "Ix", is an ordinary "no family"
    // answer and logs nothing. Only an unknown document letter is reported, as the next checks
    // show with Z and 3.
    EXPECT_EQ(Errors(), "");

    ClearErrors();
    EXPECT_EQ(CDocumentTypes::GetDocFamily("Zc"), famNone);
    EXPECT_NE(Errors().find("dty_id not defined: 'Zc'"), std::string::npos) << Errors();
    ClearErrors();
    EXPECT_EQ(CDocumentTypes::GetDocFamily("3s"), famNone);
    EXPECT_NE(Errors().find("dty_id not defined: '3s'"), std::string::npos) << Errors();
    ClearErrors();
}

TEST(DocKinds, DocumentMenus)
{
    // The menu is a plain int so that rows can also use numbers such as 8 and 9 directly. Letter
    // and family are passed independently, so a row may pair them in ways the catalogue does not,
    // like 'I' with 'f'.
    struct Case {
        char letter;
        char family;
        int menu;
        bool valid;
    };
    // Family alone does not decide the answer. Within family i, the web shop menu takes I, M and S
    // but refuses C, while the POS menu takes M, S and W but refuses I. Likewise dmProForma
    // accepts J but not O, both from family s.
    const Case cases[] = {
        {'Q', 'o', dmAll, true},           {'I', 'i', dmInvoicing, true},     {'P', 'f', dmInvoicing, true},
        {'V', '2', dmInvoicing, true},     {'Q', 's', dmInvoicing, false},    {'I', 'f', 9, false},
        {'I', 'f', 8, true},               {'U', '2', 9, false},              {'T', 'd', 9, true},
        {'B', 'p', 8, true},               {'O', 's', dmOrders, true},        {'O', 'o', dmOrders, false},
        {'1', 'w', dmWarehouse, true},     {'4', 'm', dmWarehouse, false},    {'4', 'm', dmProduction, true},
        {'A', 'r', dmCustomerService, true}, {'C', 'i', dmCustomerService, true},
        {'D', 'i', dmCustomerService, false}, {'P', 'f', dmWebshop, true},   {'I', 'i', dmWebshop, true},
        {'M', 'i', dmWebshop, true},       {'S', 'i', dmWebshop, true},       {'C', 'i', dmWebshop, false},
        {'O', 's', dmWebshop, true},       {'T', 'd', dmWebshop, false},      {'J', 's', dmProForma, true},
        {'O', 's', dmProForma, false},     {'I', 'i', dmProForma, true},      {'P', 'f', dmProForma, true},
        {'O', 'o', dmPurchaseOrders, true}, {'I', 'v', dmPurchaseOrders, false},
        {'I', 'v', dmPurchases, true},     {'M', 'i', dmPOS, true},           {'S', 'i', dmPOS, true},
        {'W', 'i', dmPOS, true},           {'I', 'i', dmPOS, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDocumentTypes::DocFamilyValidForMenu(c.letter, static_cast<DocFamilies>(c.family),
                                                        static_cast<DocMenuEnum>(c.menu)),
                  c.valid)
            << c.letter << " " << c.family << " menu " << c.menu;
    }
    EXPECT_EQ(Errors(), "");
    // An unhandled menu value answers true and logs an error, so the document stays available
    // while the gap is reported.
    EXPECT_TRUE(CDocumentTypes::DocFamilyValidForMenu('I', famInvoicing, static_cast<DocMenuEnum>(13)));
    EXPECT_NE(Errors().find("DocMenu not handled (13)"), std::string::npos) << Errors();
    ClearErrors();
}

// ---- Priorities, predicates and stock moves ----------------------------------------------------------------

TEST(DocKinds, Priorities)
{
    struct Row {
        const char* letters;
        short customer;
        short other;
    };
    // Stock kinds share the "other" column with suppliers: Ic gets 45, but Is and Ia get 15. The
    // last row is the fallback of 49 or 41, which also covers 3 and Z, letters that have no
    // family.
    const Row table[] = {
        {"1", 10, 10}, {"2", 75, 75}, {"4", 25, 25}, {"5", 35, 35}, {"A", 55, 65}, {"CDKY", 46, 46},
        {"I", 45, 15}, {"LP", 48, 48}, {"NTX", 20, 20}, {"RW", 50, 60}, {"U", 51, 51}, {"V", 50, 50},
        {"36BEFGHJMOQSZ", 49, 41},
    };
    auto record = std::make_unique<dhd_stru>();
    for (const Row& row : table) {
        for (const char* letter = row.letters; *letter; ++letter) {
            for (char entity : {'c', 's', 'a'}) {
                // Clearing the record each round removes the previous priority. If SetDocPriority
                // left the field untouched, it would read 0, a value no row expects.
                std::memset(static_cast<void*>(record.get()), 0, sizeof *record);
                std::strcpy(record->dhd_typcod, Typcod(*letter, entity).c_str());
                SetDocPriority(*record);
                EXPECT_EQ(record->dhd_pri, entity == 'c' ? row.customer : row.other) << record->dhd_typcod;
            }
        }
    }
}

TEST(DocKinds, KindPredicates)
{
    // The letters for which each predicate holds, per entity letter c, s and a.
    struct Row {
        const char* name;
        bool (*predicate)(const char*);
        const char* forCustomer;
        const char* forSupplier;
        const char* forStock;
    };
    // Entity matters only in the last three rows. For example, Ac is creditable but As is not,
    // while Is is creditable and Ic is not. An empty set means the predicate is false for each
    // letter tried.
    const Row table[] = {
        {"DocFinancial", DocFinancial, "CDKY", "CDKY", "CDKY"},
        {"DocAccountable", DocAccountable, "CDIKLPWY", "CDIKLPWY", "CDIKLPWY"},
        {"DocPayment", DocPayment, "LP", "LP", "LP"},
        {"DocCashSale", DocCashSale, "MS", "MS", "MS"},
        {"DocClosing", DocClosing, "1256GHMPSX", "1256GHMPSX", "1256GHMPSX"},
        {"DocCreditable", DocCreditable, "1ACLPRUWY", "2BCEFGHIJMNOQSTVY", ""},
        {"IsDocFiscal", IsDocFiscal, "BCDEGIJKMNOQRSTWY", "BCDIKMNRSTWY", "BCDIKMNRSTWY"},
        {"IsDocSigned", IsDocSigned, "BCDEGIJKMNOQRSTWY", "GR", "GR"},
    };
    for (const Row& row : table) {
        // Same order as entities below: customer, supplier, stock.
        const char* expectedSets[] = {row.forCustomer, row.forSupplier, row.forStock};
        const char entities[] = "csa";
        for (int e = 0; e < 3; ++e) {
            for (const char* letter = kLetters; *letter; ++letter) {
                const std::string typcod = Typcod(*letter, entities[e]);
                bool expected = std::strchr(expectedSets[e], *letter) != nullptr;
                EXPECT_EQ(row.predicate(typcod.c_str()), expected) << row.name << " " << typcod;
            }
        }
    }
    // DocCreditable must cope with null and with a code lacking its entity. "C" is refused
    // although both Cc and Cs are creditable.
    EXPECT_FALSE(DocCreditable(nullptr));
    EXPECT_FALSE(DocCreditable("C"));
    EXPECT_TRUE(IsDocSigned("Rs"));
    EXPECT_FALSE(IsDocSigned("Is"));
    EXPECT_FALSE(IsDocSigned("Pc"));
}

TEST(DocKinds, InvoiceMessagesAndInvoicesFromDeliveries)
{
    for (const char* letter = kLetters; *letter; ++letter) {
        int expected = std::strchr("CDIMSW", *letter) ? 1 : std::strchr("BNRTUV", *letter) ? 2 : 0;
        EXPECT_EQ(InvoiceMessageCode(*letter), expected) << *letter;
    }
    // Checked outside the loop because strchr also finds the terminating null, so the expression
    // above would wrongly expect 1 here.
    EXPECT_EQ(InvoiceMessageCode('\0'), 0);
    struct Case {
        const char* typcod;
        const char* source;
        bool expected;
    };
    // Both codes count: Ic from Tc qualifies, but Wc from Tc and Ic from Oc do not. The entities
    // need not agree, as Sc from Ts shows, and an empty source gives false.
    const Case cases[] = {{"Ic", "Tc", true},  {"Mc", "Bc", true},  {"Sc", "Ts", true}, {"Ic", "Oc", false},
                          {"Wc", "Tc", false}, {"Is", "Ts", true}, {"Ic", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsInvoiceFromDelivery(c.typcod, c.source), c.expected) << c.typcod << " " << c.source;
}

TEST(DocKinds, StockMoves)
{
    struct Case {
        const char* typcod;
        const char* q;
        char ch;
        char expected;
    };
    // An expected 0 means no stock move. For I, M and S, a q of "1" suppresses the move, while
    // "0", empty or null lets it happen; T moves stock even with "1". For A, ch decides: '1' and
    // '3' move, '2' and a null character do not. The entity picks the result letter, so Rc gives
    // 'D' and Rs gives 'R'.
    const Case cases[] = {
        {"Ic", "1", '0', 0},    {"Ic", "0", '0', 'S'},  {"Ic", "", '0', 'S'},   {"Ic", nullptr, '0', 'S'},
        {"Is", "0", '0', 'F'},  {"Ms", "1", '0', 0},    {"Sc", "1", '0', 0},    {"Tc", "1", '0', 'S'},
        {"Ts", "0", '0', 'F'},  {"Bc", "", 0, 'S'},     {"Hc", "", 0, 'S'},     {"Rc", "1", 0, 'D'},
        {"Rs", "", 0, 'R'},     {"Wc", "", 0, 'D'},     {"Ws", "", 0, 'R'},     {"Nc", "", 0, 'Q'},
        {"Ns", "", 0, 'B'},     {"Oc", "", 0, 'P'},     {"Os", "", 0, 'C'},     {"Ac", "", '2', 0},
        {"Ac", "", '3', 'D'},   {"Ac", "", '1', 'D'},   {"As", "", '1', 'R'},   {"Ac", "", 0, 0},
        {"Qc", "", 0, 0},       {"Cc", "", 0, 0},       {"Pc", "", 0, 0},       {"1a", "", 0, 'A'},
        {"2a", "", 0, 'M'},     {"4a", "", 0, 'O'},     {"Xa", "", 0, 'O'},     {"5a", "", 0, 'N'},
        {"6a", "", 0, 0},       {"Ia", "", 0, 0},       {"1c", "", 0, 0},       {"Ix", "", 0, 0},
        {"Ir", "", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocMovesStock(c.typcod, c.q, c.ch), c.expected) << c.typcod << " q=" << (c.q ? c.q : "null")
                                                                  << " ch=" << c.ch;
}

TEST(DocKinds, StatusKeys)
{
    struct Case {
        const char* status;
        const char* longForm;
        const char* shortForm;
    };
    // The first character selects the status, so "2x" still reads as partial. A draft has a long
    // form only; its short form is the status itself, "D00000". Unknown and empty statuses come
    // back unchanged in both forms.
    const Case cases[] = {
        {"000000", "_sPending", "_sPend"}, {"1", "_sClosed", "_sClosed"}, {"2x", "_sPartially", "_sPart"},
        {"D00000", "_sDraft", "D00000"},   {"n", "_sVoided", "_sVoided"}, {"9", "9", "9"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetDocStatus(c.status, true), c.longForm) << c.status;
        EXPECT_STREQ(GetDocStatus(c.status, false), c.shortForm) << c.status;
    }
    const char* draft = "D";
    // EXPECT_EQ on two char pointers compares addresses, not text. The result can therefore be the
    // caller's own buffer, and is valid only as long as that buffer is.
    EXPECT_EQ(GetDocStatus(draft, false), draft);   // the argument itself
}
