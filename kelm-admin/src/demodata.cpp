// Demonstration data for an empty company database.

#include "demodata.h"

#include "backupfile.h"
#include "cleanrestore.h"
#include "dbserverlock.h"

#include "dataimport.h"
#include "quorindoc.h"
#include "screenkit.h"

#include "budgets.h"

#include "addresses.h"
#include "articles.h"
#include "currencies.h"
#include "dockinds.h"
#include "entactions.h"
#include "entities.h"
#include "params.h"
#include "prices.h"
#include "projects.h"
#include "recattributes.h"
#include "services.h"
#include "stockmoves.h"
#include "systables.h"
#include "taxes.h"

#include "company.h"

#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- The sample tables ----------------------------------------------------------------------------------------
struct DemoArticle {
    // DemoText() translates this text, and PopulateItems() looks the result up in kit_descr, so
    // rows that share it also share one family record.
    const char* family;
    const char* name;
    // The family takes its unit from the row that creates it. On an empty database the
    // "_sMountain" family gets "45" from the boots, while the sunglasses keep their own unit.
    const char* unit;
    // Kept as text, so that CDecimal reads the exact decimal digits and the amount is not a binary
    // fraction such as 59.95 would be.
    const char* price;
};

// A text that begins with an underscore is a resource key and goes through the translation in
// DemoText(); the compressor names are used literally.
const DemoArticle kArticles[] = {
    {"_sAll_Wear", "_sTie", "_sUnit", "5.0"},
    {"_sAll_Wear", "_sShirt", "_sUnit", "6.5"},
    {"_sAll_Wear", "_sSwet_Shirt", "_sUnit", "12"},
    {"_sMountain", "_sCowboy_Boots", "45", "128"},
    {"_sMountain", "_sSunglasses", "_sUnit", "59.95"},
    {"_sSafety", "_sSafety_Gloves", "M", "1.95"},
    {"_sSafety", "_sSafety_Glasses", "_sUnit", "19.95"},
    {"_sMachinery", "Air compressor, 2 HP", "_sUnit", "1980.00"},
    {"_sMachinery", "Air compressor, 7 HP", "_sUnit", "2780.00"},
    {"_sMachinery", "Air compressor, 12 HP", "_sUnit", "3450.00"},
};

const char* const kServices[] = {"_sShirt_Ironing", "_sDry_Cleaning", "_sHairdress", "_sCurling", "_sMise", "_sBrushing"};

// The first entry is more than an example: PopulateCareContracts() searches for a customer with
// this translated name and fails when there is none.
const char* const kCustomers[] = {
    "_sSocial_Security",      "Alder Street Bakery",   "Brightwater Optics",  "Cobalt Print House",
    "Dunmore Garden Centre",  "Eastfield Motors",      "Fernhill Dental",     "Granite Peak Outfitters",
    "Harbourside Cafe",       "Ironbridge Joinery",    "Juniper Florists",    "Kestrel Travel",
    "Larkspur Pharmacy",      "Millbrook Hardware",    "Northgate Books",     "Oakridge Veterinary",
    "Pinewood Interiors",     "Quayside Fishmongers",  "Riverside Gym",       "Stonebridge Tailors",
    "Thornbury Electrical",
};
// These names are stored as they stand, without DemoText(), so a resource key put here would show
// up untranslated.
const char* const kSuppliers[] = {"Atlas Textile Mills", "Beacon Safety Supply", "Crestline Machinery",
                                  "Delta Leather Works", "Evergreen Wholesale", "Fjord Optical Trading"};
// 22 first names and 14 surnames give 308 different full names. The loops that look for an unused
// name depend on there being far more names than they need.
const char* const kFirstNames[] = {"Alice",  "Bruno", "Carla",  "Daniel", "Elena", "Filipe", "Grace", "Hugo",
                                   "Ines",   "Jonas", "Karen",  "Luis",   "Marta", "Nuno",   "Olga",  "Paulo",
                                   "Rita",   "Samuel", "Teresa", "Vasco", "Wanda", "Xavier"};
const char* const kSurnames[] = {"Almeida", "Barros", "Campos", "Duarte", "Esteves", "Faria", "Gomes",
                                 "Henriques", "Lopes", "Moreira", "Nogueira", "Pacheco", "Queiroz", "Ramos"};
// Customers draw from this list with repetition; SaveAttributeNames() removes the doubles.
const char* const kAttributes[] = {"_sXmas_Card", "_sBuyer", "_sProprietor", "_sStudent", "_sVIP", "_sRequest_Quote"};
// Used for entity addresses and for warehouses, where the same line also serves as the
// description.
const char* const kPostalLines[] = {"4000-120 Porto", "8300-010 Faro", "1100-230 Lisboa"};
const char* const kTicketLine = "Counter sale, assorted goods";
// example.com is reserved for documentation, so the generated addresses do not belong to real
// mailboxes.
const char* const kEmailDomain = "example.com";
// A document of the transactions is tried this often with new choices before the step gives up.
constexpr int kDocumentAttempts = 20;

// The array length is deduced at compile time, so the tables can grow without a constant to
// maintain. A plain pointer does not compile here. The result is a long because Random() takes
// one.
template <class T, size_t N>
constexpr long Count(const T (&)[N])
{
    return static_cast<long>(N);
}

// One generator serves all the steps. Each draw moves it on, so adding, removing or reordering a
// single Random() call changes the values generated after it. SeedDemoRandom() puts it back to a
// known start.
std::mt19937& Generator()
{
    static std::mt19937 generator(0);
    return generator;
}

// 0 .. n-1 (0 when n is not above 0).
long Random(long n) { return n > 0 ? static_cast<long>(Generator()() % static_cast<unsigned long>(n)) : 0; }

// The list must not be empty: Random(0) returns 0, and element 0 would then be out of range. The
// callers test for an empty list first. The result refers into the list and is valid only as long
// as the list is.
template <class T>
const T& Pick(const std::vector<T>& list)
{
    return list[static_cast<size_t>(Random(static_cast<long>(list.size())))];
}

// Resource keys are translated; other texts stand as they are.
std::string DemoText(const char* text) { return text && text[0] == '_' ? qvString2(nullptr, text) : (text ? text : ""); }

CMyDateTime Today() { return CMyDateTime(); }
// The sum is made in a signed long because the day number is unsigned and most callers pass a
// negative offset; -1080 goes back almost three years.
CMyDateTime DaysFromToday(long days) { return CMyDateTime(static_cast<uint32_t>(static_cast<long>(static_cast<uint32_t>(Today())) + days)); }
// Dates are compared and moved on as plain day counts; this is the way into that form, and the
// CMyDateTime constructor is the way back.
long DayNumber(const CMyDateTime& date) { return static_cast<long>(static_cast<uint32_t>(date)); }
// A day in the future becomes today, and an earlier one is kept. Date series that grow by random
// steps use this so that they stop at today.
CMyDateTime NotAfterToday(long day) { return CMyDateTime(static_cast<uint32_t>(std::min(day, DayNumber(Today())))); }

// Both parts are escaped because they go into the HTML output. The temporary strings live until
// the call ends, which is long enough for the pointers passed here.
void Progress(CKelmTable& table, const std::string& name)
{
    par("", "%s %s", HtmlEscaped(DemoText(table.TitleSingular()).c_str()).c_str(), HtmlEscaped(name.c_str()).c_str());
}

// A new row of a table with the user log off.
bool NewRow(CKelmTable& table)
{
    table.SetUserLog(false);
    return table.RowAdd();
}

// The progress line comes after the save, so the page does not list a row that was refused.
bool SaveRow(CKelmTable& table, const std::string& name)
{
    if (!table.RowSave()) return false;
    Progress(table, name);
    return true;
}

// The format must use %ld for its numbers. One with a single number is fine, since printf
// functions ignore surplus arguments. Text beyond 63 characters is cut off.
std::string Format(const char* format, long a, long b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Zero padding keeps the groups at a fixed width: draws of 42 and 1234 give "351 042 001234".
std::string Phone() { return Format("351 %03ld %06ld", Random(1000), Random(100000)); }
// The result lies between 999967232 and 999999999, so it has nine digits whatever is drawn.
std::string TaxId() { return std::to_string(999999999L - Random(32768)); }
std::string PersonName() { return std::string(kFirstNames[Random(Count(kFirstNames))]) + " " + kSurnames[Random(Count(kSurnames))]; }
// The format must take a string and then a long. With "%-1.1s%06ld" the precision keeps just the
// first character: "Tie" and 123 give "T000123".
std::string Code(const char* format, const std::string& name, long number)
{
    char text[64];
    std::snprintf(text, sizeof text, format, name.c_str(), number);
    return text;
}

// The first column of the query must be the record number. A failed query and one without rows
// both give an empty list, so callers cannot tell them apart. The queries passed here sort by rfi,
// which keeps a seeded Pick() repeatable.
std::vector<unsigned long> RecordNumbers(const std::string& query)
{
    std::vector<unsigned long> numbers;
    CMyDB db;
    // The query is passed as an argument and not as the format, so a percent sign inside it is not
    // interpreted.
    if (!db.Open("%s", query.c_str())) return {};
    while (db.Fetch()) numbers.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
    db.Close();
    return numbers;
}

// Amounts are scaled up when this is the default currency: by 888 for the opening stock cost and
// by 90 for the highest price on transaction lines.
bool IsAOA() { return std::strcmp(GetDefaultCurrency(), "AOA") == 0; }

// A document built here with access to its header.
class DemoDocument : public CQuorinDocument {
public:
    using CQuorinDocument::CQuorinDocument;
    // These setters open the header to the functions below, which use them after Begin() has
    // started the document.
    void SetHeader(const char* name, const char* value) { m_Head.Set(name, value); }
    void SetHeader(const char* name, const CMyDateTime& value) { m_Head.Set(name, value); }
    void SetHeader(const char* name, unsigned long value) { m_Head.Set(name, value); }
    std::string Header(const char* name) { return m_Head.GetStr(name); }
};

// The demonstration documents open with this line. It has record number 0 because it refers to no
// article or service.
bool TextRow(DemoDocument& document)
{
    return document.AddLine('T', 0, nullptr, DemoText("_sDemonstration").c_str(), CDecimal(), CDecimal(-1), CDecimal(),
                            CDecimal(), false);
}

// Starts a document in its own transaction (nothing stays open when it cannot be started).
enum class Start { Started, NoTransaction, Refused };
// The entity is set before New(), and 0 leaves it out, as the warehouse receipts do. After Started
// the caller must finish with Save(), or with Cancel() when a line, the totals or the save fails.
// NoTransaction is kept apart from Refused because a different entity may cure a refusal but not a
// transaction that cannot begin.
Start Begin(DemoDocument& document, unsigned long entity, char letter)
{
    CMyDB& db = *GetDatabase();
    if (!db.BeginWork()) return Start::NoTransaction;
    if ((entity == 0 || document.SetDocEntity(entity)) && document.New(letter, nullptr)) return Start::Started;
    // The document is dropped before the transaction it was started in is rolled back.
    document.Cancel();
    db.RollbackWork();
    return Start::Refused;
}

CDecimal ArticleStock(unsigned long article)
{
    // This is the connection on which Begin() opened the transaction, so the query runs inside the
    // document's own transaction. A separate CMyDB would not.
    CMyDB& db = *GetDatabase();
    // Stays at its default value when the article is not found or the query fails.
    CDecimal stock;
    if (db.Open("SELECT kit_stock FROM stk_item WHERE rfi=%lu", article)) {
        if (db.Fetch()) stock = CDecimal(db.GetColValue(1));
        db.Close();
    }
    return stock;
}

bool SaveAttributeNames(EntTypeEnum letter, unsigned long record, const std::vector<std::string>& names)
{
    // Doubles are dropped and the first occurrence keeps its place: VIP, Buyer, VIP becomes VIP,
    // Buyer. An empty list is passed on as well.
    StringArray list;
    for (const std::string& name : names)
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    CRecordAttributes attributes(letter, 0, 0);
    attributes.SetUserLog(false);
    return SaveAttributes(letter, record, list, attributes);
}

// Saves the row and hands back its record number, which the address, contact, attributes and
// contracts need as their link. A record number of 0 counts as failure even if the save succeeded.
bool SaveEntity(CEntityFile& entity, const std::string& name, unsigned long& record)
{
    if (!SaveRow(entity, name)) return false;
    record = entity.GetCurrentRFI();
    return record != 0;
}

}  // namespace

// ---- Generated values ----------------------------------------------------------------------------------------
void SeedDemoRandom(unsigned seed) { Generator().seed(seed); }

// The house number runs from 0 to 100. With Faria, Hugo and 12 the result is "R. Faria Hugo, 12"
// when the document language is PT and "Faria Hugo St., 12" otherwise.
std::string RandomStreetAddress()
{
    const std::string street = std::string(kSurnames[Random(Count(kSurnames))]) + " " + kFirstNames[Random(Count(kFirstNames))];
    const std::string number = std::to_string(Random(101));
    if (std::strcmp(GetDocLangID(), "PT") == 0) return "R. " + street + ", " + number;
    return street + " St., " + number;
}

std::string DemoEmailAddress(const std::string& name)
{
    std::string local;
    for (char c : name)
        if (!std::isspace(static_cast<unsigned char>(c))) local += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return local + "@" + kEmailDomain;
}

// The entity must be saved already, since its record number goes into adr_ent. The street doubles
// as the name in the progress line.
bool AddDemoAddress(EntTypeEnum letter, unsigned long entity)
{
    CEntityAddr address(nullptr, letter);
    if (!NewRow(address)) return false;
    const std::string street = RandomStreetAddress();
    address.Set("adr_type", "B1");
    address.Set("adr_ent", entity);
    address.Set("adr_1", street.c_str());
    address.Set("adr_3", kPostalLines[Random(Count(kPostalLines))]);
    return SaveRow(address, street);
}

// Returns the new contact's record number, or 0 when no free name was found or the row could not
// be added or saved.
unsigned long AddDemoContact(EntTypeEnum letter, unsigned long entity)
{
    CMyDB& db = *GetDatabase();
    std::string name;
    // Names may repeat between entities but not within one. After 100 taken candidates the loop
    // ends with an empty name, which the test below turns into a failure.
    for (int attempt = 0; attempt < 100 && name.empty(); ++attempt) {
        const std::string candidate = PersonName();
        // The letter is part of the table name; PopulateProjects() reads the customers' contacts
        // back from ent_c_cnt.
        if (!db.ExistAny("ent_%c_cnt WHERE cnt_ent=%lu AND cnt_name='%s'", static_cast<char>(letter), entity,
                         db.EscapeSQLTextData(candidate.c_str())))
            name = candidate;
    }
    if (name.empty()) return 0;
    CEntityContact contact(nullptr, letter);
    contact.SetEntRFI(entity);
    if (!NewRow(contact)) return 0;
    contact.Set("cnt_ent", entity);
    contact.Set("cnt_name", name.c_str());
    contact.Set("cnt_email", DemoEmailAddress(name).c_str());
    contact.Set("cnt_phone", Format("%03ld %06ld", Random(1000), Random(100000)).c_str());
    return SaveRow(contact, name) ? contact.GetCurrentRFI() : 0;
}

// The tables are tried one after the other, and the first with a row settles the answer. In
// doc_c_dhd, rows whose dhd_s_tmp is '1' do not count as data.
bool DatabaseHasData()
{
    CMyDB* db = GetDatabase();
    if (!db) return false;
    // A table the database does not have yet holds nothing.
    const auto any = [db](const char* table, const char* condition) {
        // The existence test must come first, because a query on a missing table would be an
        // error. The condition is appended directly to the table name and therefore has to start
        // with a space.
        return db->TableExists("%s", table) && db->ExistAny("%s%s", table, condition);
    };
    for (const char* table : {"ent_c_ent", "ent_r_ent", "ent_s_ent", "stk_item", "ent_leads", "doc_s_dhd", "doc_a_dhd"})
        if (any(table, "")) return true;
    return any("doc_c_dhd", " WHERE dhd_s_tmp<>'1'") || any("srv_item", "");
}

// Adds an article line without asking for more than is in stock. The result true means that the
// document can go on, not that a line was added.
bool AddRandomItemLine(CQuorinDocument& document, unsigned long article, long largest, const CDecimal& discount)
{
    // Random(largest + 1) starts at 0, so the quantity runs from 1 to largest + 1: 1 to 3 for
    // customers with 2, and 1 to 11 for suppliers with 10.
    CDecimal quantity(1 + Random(largest + 1));
    CCol* typcod = document.GetCol("dhd_typcod");
    CCol* noMove = document.GetCol("dhd_f_2");
    // Either column may be missing from the document, in which case an empty text stands in for
    // its value.
    const char move = DocMovesStock(typcod ? typcod->GetString() : "", noMove ? noMove->GetString() : "", 0);
    // For these moves the quantity is cut to the stock: 3 drawn with 2 in stock gives 2. Other
    // moves keep the quantity drawn.
    if (move == 'S' || move == 'R' || move == 'O') {
        const CDecimal stock = ArticleStock(article);
        if (stock < quantity) quantity = stock;
    }
    // With nothing in stock the line is left out and the document continues with its other lines.
    if (!quantity.AboveZero()) return true;
    return document.AddLine('P', article, nullptr, nullptr, quantity, CDecimal(-1), discount, CDecimal(), false);
}

// ---- The steps -------------------------------------------------------------------------------------------------
namespace {

// Returns false so that a failing step can record the error and leave in one statement.
bool ItemsStepFailed()
{
    TrackError(errInformation, "%s", "PopulateItems");
    return false;
}

}  // namespace

// For each sample row this finds or creates the family, then adds the article, its price and a
// receipt with the opening stock; the warehouses follow at the end. The articles and their stock
// must exist before PopulateEntityTransactions() can put them on documents.
bool PopulateItems()
{
    const CDecimal multiplier(IsAOA() ? 888 : 1);
    // The date of the next receipt. It starts 1080 days back and moves on by 0 to 20 days after
    // each one, so ten articles span at most 180 days.
    long running = DayNumber(DaysFromToday(-1080));
    for (const DemoArticle& row : kArticles) {
        const std::string familyName = DemoText(row.family), name = DemoText(row.name), unit = DemoText(row.unit);
        CStockItem family;
        family.SetEntity(kFamilyEntity);
        family.SetUserLog(false);
        CMyDB& db = *GetDatabase();
        std::string familyCode, subfamily;
        // Families are kept in the same table as the articles, marked with kit_type 'F'. The
        // search by translated description lets the second "_sAll_Wear" row reuse the family that
        // the first one made.
        if (db.Open("SELECT kit_id, kit_obs FROM stk_item WHERE kit_type='F' AND kit_descr='%s'",
                    db.EscapeSQLTextData(familyName.c_str()))) {
            if (db.Fetch()) {
                familyCode = db.GetColValue(1);
                subfamily = db.GetColValue(2);
            }
            db.Close();
        }
        // Reached with an empty code for the first article of a family, or when the query failed.
        if (familyCode.empty()) {
            if (!NewRow(family)) return ItemsStepFailed();
            familyCode = Code("%-1.1s%06ld", familyName, Random(100000));
            // One subfamily per line. A family that was found brings its own list from the same
            // column, kit_obs.
            subfamily = "Normal\nExtra\n";
            family.Set("kit_id", familyCode.c_str());
            family.Set("kit_descr", familyName.c_str());
            family.Set("kit_unit", unit.c_str());
            family.Set("kit_tax", GetDefaultTax());
            family.Set("kit_country", "Portugal");
            family.Set("kit_obs", subfamily.c_str());
            family.Set("kit_s_chk", "1");
            if (!SaveRow(family, familyName)) return ItemsStepFailed();
        }
        CStockItem article;
        if (!NewRow(article)) return ItemsStepFailed();
        article.Set("kit_id", Code("%-1.1s%06ld", name, Random(100000)).c_str());
        article.Set("kit_descr", name.c_str());
        article.Set("kit_unit", unit.c_str());
        article.Set("kit_tax", GetDefaultTax());
        article.Set("kit_fam", familyCode.c_str());
        // The article gets the first line of the list, "Normal" for a new family. Without a line
        // break find() returns npos and substr() takes the whole text.
        article.Set("kit_subfam", subfamily.substr(0, subfamily.find('\n')).c_str());
        article.Set("kit_country", "Portugal");
        article.Set("kit_s_chk", "1");
        if (!SaveRow(article, name)) return ItemsStepFailed();
        // Read after the save, because the price and the receipt line both refer to the stored
        // article.
        const unsigned long record = article.GetCurrentRFI();
        CItemPriceList prices;
        if (!prices.UpdatePrice(record, nullptr, CDecimal(row.price))) return ItemsStepFailed();

        // The opening stock: a receipt of its own.
        DemoDocument receipt(dmWarehouse, etArticle);
        // The jump also passes over the date step below, so the next receipt takes the date this
        // one would have had.
        if (Begin(receipt, 0, '1') != Start::Started) continue;   // skipped; the article stays
        receipt.SetReferences(DemoText("_sExample").c_str(), nullptr);
        receipt.SetHeader("dhd_dt", CMyDateTime(static_cast<uint32_t>(running)));
        running = DayNumber(NotAfterToday(running + Random(21)));
        const CDecimal cost = CDecimal(row.price) * multiplier;
        // The cost is the price less 12.5 percent: 128 gives 128 - 16 = 112 while the multiplier
        // is 1. The quantity runs from 1 to 151. The conditions run in order and stop at the first
        // failure, so totals are made after the lines and before the save.
        if (!TextRow(receipt) ||
            !receipt.AddLine('P', record, nullptr, nullptr, CDecimal(1 + Random(151)), cost - CalcDiscount(cost, CDecimal(12.5, 1)),
                             CDecimal(), CDecimal(), false) ||
            !receipt.Totalize() || !receipt.Save()) {
            receipt.Cancel();
            return ItemsStepFailed();
        }
    }
    // The translated department name is numbered from 0 to 3. The warehouses come after the
    // opening receipts, so those cannot refer to them.
    for (int number = 0; number < 4; ++number) {
        CWarehouseFile warehouse;
        if (!NewRow(warehouse)) return ItemsStepFailed();
        char id[64];
        std::snprintf(id, sizeof id, "%s %d", DemoText("_sDepartment").c_str(), number);
        const char* postal = kPostalLines[Random(Count(kPostalLines))];
        warehouse.Set("kwh_id", id);
        warehouse.Set("kwh_descr", postal);
        warehouse.Set("kwh_1", RandomStreetAddress().c_str());
        warehouse.Set("kwh_3", postal);
        if (!SaveRow(warehouse, id)) return ItemsStepFailed();
    }
    return true;
}

// Adds one record per entry of kServices. PopulateEntityTransactions() later draws from srv_item,
// which by then holds just these, as the care services are added last.
bool PopulateServices()
{
    for (const char* key : kServices) {
        const std::string name = DemoText(key);
        CServiceFile service;
        if (!NewRow(service)) return false;
        // "Curling" and 123 give "SVC-C00123".
        service.Set("srv_id", Code("SVC-%-1.1s%05ld", name, Random(10000)).c_str());
        service.Set("srv_descr", name.c_str());
        // A price from 10 to 40 in whole units.
        service.Set("srv_up", CDecimal(10 + Random(31)));
        service.Set("srv_s_pos", "1");
        if (!SaveRow(service, name)) {
            TrackError(errProgram, "%s", "");
            return false;
        }
    }
    return true;
}

// Must run before PopulateCustomers(), which assigns one of these records to every customer.
bool PopulateSalesReps()
{
    for (int number = 0; number < 8; ++number) {
        const std::string name = PersonName();
        CEntityFile rep(nullptr, etSalesRep);
        unsigned long record = 0;
        char discount[16];
        // The draw covers 0.00 to 2.00 and is written with one decimal: 137 becomes 1.37 and is
        // stored as "1.4".
        std::snprintf(discount, sizeof discount, "%.1lf", static_cast<double>(Random(201)) / 100.0);
        // The chain runs from left to right and stops at the first field that is refused, so a row
        // with a missing value is not saved.
        const bool saved = NewRow(rep) && rep.Set("ent_name", name.c_str()) && rep.Set("ent_taxid", TaxId().c_str()) &&
                           rep.Set("ent_phone", Phone().c_str()) && rep.Set("ent_email", DemoEmailAddress(name).c_str()) &&
                           rep.Set("ent_dsc", discount) && SaveEntity(rep, name, record);
        if (!saved || !AddDemoAddress(etSalesRep, record)) {
            TrackError(errInformation, "%s", "PopulateSalesReps");
            return false;
        }
    }
    return true;
}

bool PopulateCustomers()
{
    // Without sales representatives Pick() would have nothing to choose from, so the step fails
    // before it adds a customer.
    const std::vector<unsigned long> reps = RecordNumbers("SELECT rfi FROM ent_r_ent ORDER BY rfi");
    if (reps.empty()) {
        TrackError(errInformation, "%s", "PopulateCustomers");
        return false;
    }
    for (const char* key : kCustomers) {
        const std::string name = DemoText(key);
        CEntityFile customer(nullptr, etCustomer);
        unsigned long record = 0;
        const bool saved = NewRow(customer) && customer.Set("ent_name", name.c_str()) &&
                           customer.Set("ent_taxid", TaxId().c_str()) && customer.Set("ent_phone", Phone().c_str()) &&
                           customer.Set("ent_dsc", CDecimal(3)) && customer.Set("ent_rep", Pick(reps)) &&
                           SaveEntity(customer, name, record);
        if (!saved) {
            TrackError(errInformation, "%s", "PopulateCustomers");
            return false;
        }
        // Address and contact are optional here, unlike for suppliers: a failure does not stop the
        // step. The contact is tried once the address is saved, so a customer can end up without
        // one, and PopulateProjects() allows for that.
        if (AddDemoAddress(etCustomer, record)) AddDemoContact(etCustomer, record);
        std::vector<std::string> attributes;
        // Between 0 and 5 draws. The customer may get fewer attributes than draws because repeated
        // names are merged.
        for (long pick = Random(6); pick > 0; --pick) attributes.push_back(DemoText(kAttributes[Random(Count(kAttributes))]));
        if (!SaveAttributeNames(etCustomer, record, attributes)) {
            TrackError(errInformation, "%s", "PopulateCustomers");
            return false;
        }
    }
    return true;
}

bool PopulateProjects()
{
    const std::vector<unsigned long> customers = RecordNumbers("SELECT rfi FROM ent_c_ent ORDER BY rfi");
    for (int number = 0; number < 8 && !customers.empty(); ++number) {
        const unsigned long customer = Pick(customers);
        const std::vector<unsigned long> contacts =
            RecordNumbers("SELECT rfi FROM ent_c_cnt WHERE cnt_ent=" + std::to_string(customer) + " ORDER BY rfi");
        // Cut to 40 bytes, so a long street can shorten or swallow the word at the end.
        const std::string title = (RandomStreetAddress() + " " + DemoText("_sAudit")).substr(0, 40);
        CProjectFile project;
        // The project begins 0 to 365 days ago. Its contact is the customer's first by record
        // number, or 0 when the customer has none.
        const bool saved = NewRow(project) && project.Set("prj_fm", DaysFromToday(-Random(366))) &&
                           project.Set("prj_title", title.c_str()) && project.Set("prj_ent", customer) &&
                           project.Set("prj_cnt", contacts.empty() ? 0ul : contacts.front()) &&
                           project.Set("prj_s_stt", "0") && SaveRow(project, title);
        if (!saved) {
            TrackError(errInformation, "%s", "PopulateProjects");
            return false;
        }
    }
    // With no customers the loop above does not run at all, and the failure is recorded here.
    if (customers.empty()) {
        TrackError(errInformation, "%s", "PopulateProjects");
        return false;
    }
    return true;
}

// A supplier needs its address and its contact; a contact number of 0 ends the step as a failure.
bool PopulateSuppliers()
{
    for (const char* name : kSuppliers) {
        CEntityFile supplier(nullptr, etSupplier);
        unsigned long record = 0;
        const bool saved = NewRow(supplier) && supplier.Set("ent_name", name) && supplier.Set("ent_taxid", TaxId().c_str()) &&
                           supplier.Set("ent_phone", Phone().c_str()) &&
                           supplier.Set("ent_email", DemoEmailAddress(name).c_str()) && SaveEntity(supplier, name, record) &&
                           AddDemoAddress(etSupplier, record) && AddDemoContact(etSupplier, record) != 0;
        if (!saved) {
            TrackError(errInformation, "%s", "PopulateSuppliers");
            return false;
        }
    }
    return true;
}

namespace {

// Carries what the caller needs to write a receipt for the document. It is filled after a
// successful save, so a failed attempt leaves it at zero.
struct SavedInvoice {
    unsigned long record = 0;
    // A day number as returned by DayNumber().
    long day = 0;
};

// One sales or purchase document as PopulateEntityTransactions makes it; its record number and
// date when it was saved.
bool TransactionDocument(EntTypeEnum letter, long number, long day, const std::vector<unsigned long>& entities,
                         const std::vector<std::pair<unsigned long, unsigned long>>& projects,
                         const std::vector<unsigned long>& services, const std::vector<unsigned long>& articles,
                         long multiplier, char kind, SavedInvoice& saved, bool& stop)
{
    const bool customers = letter == etCustomer;
    DemoDocument document(customers ? dmInvoicing : dmPurchases, letter);
    const unsigned long entity = Pick(entities);
    const Start start = Begin(document, entity, kind);
    if (start != Start::Started) {
        // When false is returned, stop tells the caller whether to try again. A refused document
        // may succeed with another entity; a transaction that cannot begin will not.
        stop = start == Start::NoTransaction;
        return false;
    }
    document.SetReferences((DemoText("_sExample") + " " + std::to_string(number)).c_str(), nullptr);
    document.SetHeader("dhd_dt", CMyDateTime(static_cast<uint32_t>(day)));
    // Called once the document date is in the header. A failure here is treated as final, so stop
    // is set and the caller does not retry.
    if (!document.SetDateEff()) {
        document.Cancel();
        TrackError(errProgram, "%s", "Can't set dhd_dt_ef");
        stop = true;
        return false;
    }
    // Documents from the last 400 days may be tied to a project, which covers the 365 days over
    // which projects start. A sale takes the project only if it belongs to the same customer; a
    // purchase takes whichever was drawn.
    if (day >= DayNumber(DaysFromToday(-400)) && !projects.empty()) {
        const auto& project = Pick(projects);
        if (!customers || project.second == entity) document.SetHeader("dhd_prj", project.first);
    }
    // Suppliers' lines carry a discount of 20 to 40, customers' lines none.
    const CDecimal discount(customers ? 0 : 20 + Random(21));
    const long largest = customers ? 2 : 10;
    bool ok = TextRow(document);
    if (ok && !articles.empty()) ok = AddRandomItemLine(document, Pick(articles), largest, discount);
    if (ok) {
        const CDecimal quantity(1 + Random(largest + 1));
        // With multiplier 1 the price runs from 1 to 301; with 90 it runs from 1 to 27001.
        const CDecimal price(1 + Random(300 * multiplier + 1));
        // Stays false when there are no services, so the text line below is then added and the
        // document does not depend on the article line, which may have been left out for lack of
        // stock.
        bool ends = false;
        if (!services.empty()) {
            ok = document.AddLine('S', Pick(services), nullptr, nullptr, quantity, price, discount, CDecimal(), false);
            ends = Random(3) == 0;   // one case in three the document ends with its service
        }
        if (ok && !ends) {
            const CDecimal textQuantity(1 + Random(largest + 1));
            const CDecimal textPrice(1 + Random(300 * multiplier + 1));
            ok = document.AddLine('T', 0, nullptr, kTicketLine, textQuantity, textPrice, CDecimal(), CDecimal(), false);
        }
    }
    // Dropped with stop still false, so the caller tries again with a new entity and new lines.
    if (!ok || !document.Totalize() || !document.Save()) {
        document.Cancel();
        return false;
    }
    saved.record = document.GetRFI();
    saved.day = day;
    return true;
}

}  // namespace

// Fills one side, customers or suppliers, with documents in date order, and adds receipts for the
// older invoices. Purchases should run before sales, because sales lines are limited by the stock
// there is.
bool PopulateEntityTransactions(EntTypeEnum letter)
{
    const bool customers = letter == etCustomer;
    const char side = static_cast<char>(letter);
    const std::vector<unsigned long> entities = RecordNumbers(std::string("SELECT rfi FROM ent_") + side + "_ent ORDER BY rfi");
    // Each pair holds the project's record number and the customer it belongs to, which
    // TransactionDocument() compares with the entity of a sale. An empty list is allowed.
    std::vector<std::pair<unsigned long, unsigned long>> projects;
    {
        CMyDB db;
        if (db.Open("SELECT rfi, prj_ent FROM project_file ORDER BY rfi")) {
            while (db.Fetch())
                projects.emplace_back(std::strtoul(db.GetColValue(1), nullptr, 10), std::strtoul(db.GetColValue(2), nullptr, 10));
            db.Close();
        }
    }
    const std::vector<unsigned long> services = RecordNumbers("SELECT rfi FROM srv_item ORDER BY rfi");
    const std::vector<unsigned long> articles = RecordNumbers("SELECT rfi FROM stk_item WHERE kit_type='R' ORDER BY rfi");
    if (entities.empty()) {
        TrackError(errInformation, "%s", "PopulateEntityTransactions");
        return false;
    }
    const long multiplier = IsAOA() ? 90 : 1;
    // The 21 sample customers give 504 documents and the 6 suppliers give 60. The care customers
    // are added later and are not counted.
    const long documents = static_cast<long>(entities.size()) * (customers ? 24 : 10);
    long day = DayNumber(DaysFromToday(-1080));
    // 0 is below any receipt date used here, so the first receipt is not held back.
    long lastReceipt = 0;
    static const char kKinds[] = {'I', 'M', 'S'};
    for (long number = 0; number < documents; ++number) {
        SavedInvoice saved;
        bool stop = false;
        int attempt = 0;
        // The number, day and kind stay the same over the attempts, but the generator has moved
        // on, so entity, project and lines are drawn anew. The step fails after kDocumentAttempts
        // tries, or at once when stop is set.
        while (!TransactionDocument(letter, number, day, entities, projects, services, articles, multiplier,
                                    kKinds[number % 3], saved, stop)) {
            if (stop || ++attempt >= kDocumentAttempts) {
                TrackError(errInformation, "%s", "PopulateEntityTransactions");
                return false;
            }
        }
        // The age limit is drawn from 0 to 89 days, so an invoice at least 90 days old gets a
        // receipt, one from today gets none, and those in between depend on the draw.
        if (kKinds[number % 3] == 'I' && saved.day < DayNumber(DaysFromToday(-Random(90)))) {
            // The receipt of an older invoice, never dated before the previous receipt.
            const long receiptDay = std::max(DayNumber(NotAfterToday(saved.day + Random(21))), lastReceipt);
            CMyDB& db = *GetDatabase();
            unsigned long entity = 0;
            CDecimal total;
            // The entity was drawn inside TransactionDocument() and the total was worked out
            // there, so both are read back from the saved document.
            if (db.Open("SELECT dhd_ent, dhd_tot FROM doc_%c_dhd WHERE rfi=%lu", side, saved.record)) {
                if (db.Fetch()) {
                    entity = std::strtoul(db.GetColValue(1), nullptr, 10);
                    total = CDecimal(db.GetColValue(2));
                }
                db.Close();
            }
            DemoDocument receipt(customers ? dmInvoicing : dmPurchases, letter);
            const bool ok = Begin(receipt, entity, 'P') == Start::Started;
            if (ok) {
                receipt.SetReferences(DemoText("_sTest").c_str(), nullptr);
                receipt.SetHeader("dhd_dt", CMyDateTime(static_cast<uint32_t>(receiptDay)));
            }
            // The line refers to the invoice by its record number and carries the full invoice
            // total, so the receipt covers the whole amount.
            if (!ok || !receipt.AddLine('D', saved.record, nullptr, nullptr, CDecimal(1), total, CDecimal(), CDecimal(), false) ||
                !receipt.Totalize() || !receipt.Save()) {
                receipt.Cancel();
                TrackError(errInformation, "%s", "PopulateEntityTransactions");
                return false;
            }
            // Moved on after the save, so it holds the date of a receipt that exists.
            lastReceipt = receiptDay;
        }
        // Sales move on by 0 to 5 days and purchases by 0 to 30. On average 504 sales need about
        // 1260 days, more than the 1080 available, so the last of them tend to gather on today's
        // date.
        day = DayNumber(NotAfterToday(day + Random(customers ? 6 : 31)));
    }
    return true;
}

// Needs customers and at least one activity type in ent_act_types; with either list empty the step
// fails.
bool PopulateActivities()
{
    const std::vector<unsigned long> customers = RecordNumbers("SELECT rfi FROM ent_c_ent ORDER BY rfi");
    std::vector<std::string> types;
    {
        CMyDB db;
        if (db.Open("SELECT aty_id FROM ent_act_types ORDER BY aty_id")) {
            while (db.Fetch()) types.emplace_back(db.GetColValue(1));
            db.Close();
        }
    }
    if (customers.empty() || types.empty()) return false;
    // Due dates run from 180 days back to 60 days ahead. Three tasks for each of the 21 customers,
    // with steps of 0 to 8 days, cover about 250 days on average, close to the 240 of that span.
    long due = DayNumber(DaysFromToday(-180));
    const long latest = DayNumber(DaysFromToday(60));
    for (size_t task = 0; task < 3 * customers.size(); ++task) {
        const unsigned long customer = Pick(customers);
        CActionItemForm action;
        // This form does not go through NewRow(), so the user log is switched off here.
        action.SetUserLog(false);
        action.InitDefaults(etCustomer, customer, Pick(types).c_str(), DemoText("_sDemonstration").c_str(), 0, 0, 0);
        action.Set("act_due_dt", CMyDateTime(static_cast<uint32_t>(due)));
        // Tasks due more than 8 days ago count as done; newer and future ones stay open.
        if (due < DayNumber(DaysFromToday(-8))) action.Set("act_s_done", "1");
        if (!action.SaveAction()) return false;
        Progress(action, DemoText("_sDemonstration"));
        due = std::min(due + Random(9), latest);
    }
    return true;
}

namespace {

struct CareService {
    // PopulateCareContracts() reads the role of the service from this text: the endings "-ENT" and
    // "-REC" and the beginnings "DI-" and "MED-".
    const char* id;
    const char* name;
    const char* price;   // null: no price
};

// The order matters. The "-ENT", "DI-" and "MED-" rows must come before the "-REC" row that links
// to them, and the entries at positions 0, 1, 5 and 9 are picked by index after the loop.
const CareService kCareServices[] = {
    {"CF-CARE-M", "_sComfort_Care_Module", "1032.5"},
    {"CF-ROOM", "_sPrivate_Room_Suplement", "456.2"},
    {"EAS-UMDR-ENT", "_sSocial_Security_Entity_Copay", nullptr},
    {"DI-UMDR", "_sDaily_care_fee", "55.09"},
    {"MED-UMDR", "_sMedication", "12.0"},
    {"EAS-UMDR-REC", "_sSocial_Security_Recipients_Copay", "19.58"},
    {"EAS-ULDM-ENT", "_sSocial_Security_Entity_Copay", nullptr},
    {"DI-ULDM", "_sDaily_care_fee", "18.39"},
    {"MED-ULDM", "_sMedication", "10"},
    {"EAS-ULDM-REC", "_sSocial_Security_Recipients_Copay", "29.98"},
};

// A service number of 0 leaves its column unset, which is how the entity's own contract is made
// without services.
bool Contract(const std::string& id, unsigned long entity, const CMyDateTime& from, unsigned long service,
              unsigned long service2)
{
    CContractFile contract;
    return NewRow(contract) && contract.Set("ctf_id", id.c_str()) && contract.Set("ctf_ent", entity) &&
           contract.Set("ctf_freq", "1M") && contract.Set("ctf_fm", from) && contract.Set("ctf_day", "1") &&
           contract.Set("ctf_s_before", "1") && contract.Set("ctf_s_stt", "0") &&
           (service == 0 || contract.Set("ctf_srv", service)) && (service2 == 0 || contract.Set("ctf_srv2", service2)) &&
           SaveRow(contract, id);
}

bool CareStepFailed()
{
    TrackError(errInformation, "%s", "PopulateCareContracts");
    return false;
}

}  // namespace

// Adds the care services, two customer classes and 18 customers with contracts. It depends on
// PopulateCustomers() having stored the social security entity, which the services and the first
// contract refer to.
bool PopulateCareContracts()
{
    CMyDB& db = *GetDatabase();
    const std::string socialName = DemoText("_sSocial_Security");
    unsigned long social = 0;
    if (db.Open("SELECT rfi FROM ent_c_ent WHERE ent_name='%s' ORDER BY rfi", db.EscapeSQLTextData(socialName.c_str()))) {
        if (db.Fetch()) social = std::strtoul(db.GetColValue(1), nullptr, 10);
        db.Close();
    }
    if (social == 0) return CareStepFailed();
    // Fills in the reason for tax 0, the tax given to the care services below. A text already
    // there is kept; COALESCE makes NULL count as empty.
    if (!db.Execute("UPDATE doc_taxes SET tax_reasons='%s' WHERE tax=0 AND COALESCE(tax_reasons, '')=''",
                    db.EscapeSQLTextData(DemoText("_sAs_per_the_Legal_Precepts_below").c_str())))
        return CareStepFailed();

    std::vector<unsigned long> records;
    // These hold the latest record of each role. The first "-REC" row therefore links to rows 2, 3
    // and 4 of the table and the second to rows 6, 7 and 8.
    unsigned long entityCopay = 0, dailyFee = 0, medication = 0;
    const std::string days = DemoText("_sDays");
    for (const CareService& row : kCareServices) {
        CServiceFile service;
        const std::string name = DemoText(row.name);
        bool ok = NewRow(service) && service.Set("srv_id", row.id) && service.Set("srv_descr", name.c_str()) &&
                  service.Set("srv_unit", days.c_str()) && service.Set("srv_tax", "0");
        if (ok && row.price) ok = service.Set("srv_up", CDecimal(row.price));
        const std::string id = row.id;
        // The length test comes first because size() - 4 would wrap around for a shorter text and
        // substr() would throw.
        if (ok && id.size() > 4 && id.substr(id.size() - 4) == "-REC")
            ok = service.Set("srv_co_ent1", social) && service.Set("srv_co_ent2", social) &&
                 service.Set("srv_co_srv11", entityCopay) && service.Set("srv_co_srv21", dailyFee) &&
                 service.Set("srv_co_srv22", medication);
        if (!ok || !SaveRow(service, name)) return CareStepFailed();
        const unsigned long record = service.GetCurrentRFI();
        records.push_back(record);
        if (id.size() > 4 && id.substr(id.size() - 4) == "-ENT") entityCopay = record;
        if (id.rfind("DI-", 0) == 0) dailyFee = record;
        if (id.rfind("MED-", 0) == 0) medication = record;
    }
    // The indexes follow the order of kCareServices, since each saved row adds exactly one record.
    // A row inserted there shifts them.
    const unsigned long careModule = records[0], privateRoom = records[1], recipientsU = records[5], recipientsL = records[9];

    // These ids are stored in ent_clss of the customers below, so both places must agree.
    const struct {
        const char* id;
        const char* name;
    } classes[] = {{"REC", "_sSocial_Care_Recipient"}, {"PRIV", "_sPrivate_Customer"}};
    for (const auto& row : classes) {
        CEntityClasses cls(nullptr, etCustomer);
        const std::string name = DemoText(row.name);
        if (!NewRow(cls) || !cls.Set("cls_id", row.id) || !cls.Set("cls_descr", name.c_str()) || !cls.Set("cls_taxes", "0") ||
            !cls.Set("cls_s_dft", "0") || !SaveRow(cls, name))
            return CareStepFailed();
    }
    if (!Contract("SS-ENT", social, DaysFromToday(-365), 0, 0)) return CareStepFailed();

    // Starts with the names of all existing customers, so that a care customer does not share a
    // name with one of them or with another care customer.
    std::set<std::string> used;
    {
        CMyDB names;
        if (names.Open("SELECT ent_name FROM ent_c_ent")) {
            while (names.Fetch()) used.insert(names.GetColValue(1));
            names.Close();
        }
    }
    // Even numbers are recipients and odd ones private customers, nine of each.
    for (int client = 0; client < 18; ++client) {
        const bool recipient = client % 2 == 0;
        std::string name;
        for (int attempt = 0; attempt < 200 && name.empty(); ++attempt) {
            const std::string candidate = PersonName();
            // insert() reports true in second only when the name was not in the set, so this tests
            // and reserves it in one step.
            if (used.insert(candidate).second) name = candidate;
        }
        if (name.empty()) return CareStepFailed();
        CEntityFile entity(nullptr, etCustomer);
        // A number from 1 to 200000000, written without leading zeros.
        const std::string taxId = std::to_string(200000000L - Random(200000000L));
        bool ok = NewRow(entity) && entity.Set("ent_name", name.c_str()) && entity.Set("ent_taxid", taxId.c_str()) &&
                  entity.Set("ent_phone", Format("%03ld %06ld", Random(1000), Random(1000000)).c_str()) &&
                  entity.Set("ent_clss", recipient ? "REC" : "PRIV");
        if (ok && recipient) {
            char share[32];
            // A share from 0 to 5 with five decimals: a draw of 250 gives "2.50000".
            std::snprintf(share, sizeof share, "%.5lf", static_cast<double>(Random(501)) / 100.0);
            ok = entity.Set("ent_co_tax", share) && entity.Set("ent_co_ref", Format("ISS300-%09ld", Random(1000000000L)).c_str());
        }
        unsigned long record = 0;
        if (!ok || !SaveEntity(entity, name, record) || !AddDemoAddress(etCustomer, record)) return CareStepFailed();
        std::vector<std::string> attributes{DemoText("_sMedication")};
        // Clients 0, 4, 8, 12 and 16, which are all recipients.
        if (client % 4 == 0) attributes.push_back(DemoText("_sVIP"));
        if (!SaveAttributeNames(etCustomer, record, attributes)) return CareStepFailed();
        // One draw decides both the start of the contract and, for recipients, the service.
        const long offset = Random(361);
        char id[32];
        // The client number keeps the ids distinct even if two tax numbers were equal: 123456789
        // and client 4 give "123456789-004".
        std::snprintf(id, sizeof id, "%.11s-%03d", taxId.c_str(), client);
        // Recipients whose contract began less than 46 days ago get the first service, the others
        // the second: 30 days gives recipientsU, 46 gives recipientsL. Private customers get the
        // care module, with the private room as second service.
        const unsigned long service = recipient ? (offset < 46 ? recipientsU : recipientsL) : careModule;
        if (!Contract(id, record, DaysFromToday(-offset), service, recipient ? 0 : privateRoom)) return CareStepFailed();
    }
    return true;
}

// Runs all the steps in the order their data requires and stops at the first that fails. Failures
// are recorded through TrackError() and not returned.
void PopulateDemoData()
{
    // The same seed on each run repeats the same draws; the dates still follow the current day and
    // the texts the language.
    SeedDemoRandom(0);
    // Two requests must not both find the database empty and fill it, nor a restore drop it meanwhile.
    DatabaseServerLock lock(GetDatabaseName());
    if (lock.Acquire(0) != DatabaseServerLock::Outcome::Acquired) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sYour_database_is_being_updated"));
        return;
    }
    // Tested after the lock is taken, since an answer from before it could be out of date.
    if (DatabaseHasData()) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sDatabase_is_not_empty"));
        return;
    }
    CSysCompany* company = GetCompany();
    if (company && company->IsRowLoaded() && company->RowModifyLoaded()) {
        company->Set("cmp_s_c_dsc2", "1");
        company->Set("cmp_s_s_dsc2", "1");
        // Nothing is written yet: a refused save (its error recorded) stops the examples here.
        if (!company->RowSave())
            return;
    }
    std::string clean;
    // An existing clean file is enough; otherwise a backup is made now, because one made after the
    // steps below would contain the examples.
    if (!GetCleanDatabaseFile(clean) && !CreateBackupFile(clean)) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sFailed_to_create_the_Backup"));
        return;
    }
    // Set before the first step, so the mark is there even if a later step fails and leaves part
    // of the examples.
    CParams::Save("DemoExamples", "1");

    // The chain stops at the first failure. Customers need the sales representatives, and projects
    // need the customers.
    bool ok = PopulateItems() && PopulateServices() && PopulateSalesReps() && PopulateCustomers() && PopulateProjects();
    if (ok) {
        const int year = Today().GetYear();
        // The current year and the four before it.
        for (int back = 0; back < 5; ++back) PopulateBudgetExamples(static_cast<unsigned>(year - back), true);
        // Purchases come before sales so that their stock is available. The care step is last,
        // which keeps its customers out of the random sales and activities.
        ok = PopulateSuppliers() && PopulateEntityTransactions(etSupplier) && PopulateEntityTransactions(etCustomer) &&
             PopulateActivities() && PopulateCareContracts();
    }
    // A general message, in addition to what the failing step recorded itself.
    if (!ok) TrackError(errProgram, "%s", qvString2(nullptr, "_sError"));
}
