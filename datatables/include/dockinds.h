#pragma once
// Document kinds and families.
//
// Every commercial document carries a two-letter type code: the document letter followed by the
// entity letter (c customer side, s supplier side, a stock side): "Ic" is a customer invoice. This
// module fixes the catalogue of the 48 document kinds (CDocDefs), the families the kinds fall into
// (DocFamilies) and the rules that classify a type code: its family and module, whether it is
// financial, moves stock, closes its sources, must be signed, and so on. The document engine, the
// document screens, the tax audit file and the administration program all decide by these rules,
// so a letter missing from a rule answers false (or 0).
//
// Everything here is a pure function of its arguments except GetDocumentName (database, per-process
// cache) and DocFamilyValidForThisModule (current module). The family helpers that belong to the
// document types table (GetDocFamily, DocFamTitle, GetBGColor, EntType, DocFamilyValidForMenu,
// LoadDocFamilyOptions) are static members of CDocumentTypes in doctypes.h.

#include "appcontext.h"   // EntTypeEnum

#include <map>
#include <string>

struct dhd_stru;

// ---- Families (held as their letter; 0 = no family) -------------------------------------------------
enum DocFamilies : char {
    famNone = 0,
    famInvoicing = 'i',
    famProjects = 'p',
    famFinancial = 'f',
    famSalesOrders = 's',
    famDelivery = 'd',
    famAdvancedFinancial = '2',
    famWarehouse = 'w',
    famPurchaseOrders = 'o',
    famSupplier = 'v',
    famRMA = 'r',
    famProduction = 'm',
};

// ---- Document menus (which kinds a menu offers; see CDocumentTypes::DocFamilyValidForMenu) ---------
// Menus 8 and 9 are invoicing menus without a name of their own; 9 leaves out the financial families.
enum DocMenuEnum {
    dmAll = 0,
    dmInvoicing = 1,
    dmOrders = 2,
    dmWarehouse = 3,
    dmProduction = 4,
    dmCustomerService = 5,
    dmWebshop = 6,
    dmProForma = 7,
    dmPurchaseOrders = 10,
    dmPurchases = 11,
    dmPOS = 12,
};

// ---- One document kind -------------------------------------------------------------------------------
struct DocDefsStruct {
    char docLetter = 0;          // the key: document letter and entity letter,
    char entLetter = 0;          // followed by a terminating NUL (a 4-byte character field)
    char keyEnd[2] = {0, 0};
    const char* title = nullptr; // title resource key of the kind ("_d...")
    const char* code = nullptr;  // short code of the kind ("INV")
    DocFamilies family = famNone;
    unsigned order = 0;          // selection order (dty_o_sel when doc_types is rebuilt)
    bool flag = false;           // numbered (dty_numd when doc_types is rebuilt)

    std::string Key() const { return std::string{docLetter, entLetter}; }
};

// ---- The catalogue of the 48 document kinds ---------------------------------------------------------
// Ordered by the two-letter key in byte order (digits before capitals). Every object holds the whole
// catalogue; GetDocDefs gives the process-wide one.
class CDocDefs {
public:
    typedef std::map<std::string, DocDefsStruct> Map;

    CDocDefs();
    CDocDefs(const CDocDefs& other) = default;
    CDocDefs& operator=(const CDocDefs& other) = default;

    // The kind of exactly this two-letter key, or null. The entry stays owned by the catalogue.
    DocDefsStruct* GetDefs(const char* key);
    DocDefsStruct* GetDefs(char docLetter, EntTypeEnum entLetter);
    // Inserts or overwrites one kind.
    void AddDocType(const char* code, const char* title, char docLetter, char entLetter, DocFamilies family,
                    unsigned order, bool flag);

    size_t size() const { return m_Defs.size(); }
    Map::const_iterator begin() const { return m_Defs.begin(); }
    Map::const_iterator end() const { return m_Defs.end(); }
    Map::iterator begin() { return m_Defs.begin(); }
    Map::iterator end() { return m_Defs.end(); }

private:
    Map m_Defs;
};

// The process-wide catalogue (built once, never changed).
CDocDefs& GetDocDefs();

// ---- Families and modules ----------------------------------------------------------------------------
unsigned GetModuleIDFromDocFamily(DocFamilies family);      // the owning module id; 0 for none
// True when the current module (CAppContext::GetAppID) may use the family.
bool DocFamilyValidForThisModule(DocFamilies family);

// ---- Classification of a type code (only its first one or two characters are read) ----------------
bool DocFinancial(const char* typcod);       // C D K Y
bool DocAccountable(const char* typcod);     // C D I K L P W Y
bool DocPayment(const char* typcod);         // P L
bool DocCashSale(const char* typcod);        // S M
bool DocCreditable(const char* typcod);
bool DocClosing(const char* typcod);         // closes its source documents
bool IsDocFiscal(const char* typcod);
bool IsDocSigned(const char* typcod);        // signed when stored as final
// The stock-move letter of a type (0 = moves no stock). q: the header's dhd_f_2 ("1": an invoice
// that does not move stock itself); ch: the first character of dhd_f_go (return authorizations).
char DocMovesStock(const char* typcod, const char* q, char ch);
// An invoice (I, M, S) made from a delivery (source B or T).
bool IsInvoiceFromDelivery(const char* typcod, const char* sourceTypcod);
// 1: an invoice; 2: a document that is not valid as an invoice; 0: neither.
int InvoiceMessageCode(char docLetter);

// Sets the record's dhd_pri from its type code.
void SetDocPriority(dhd_stru& record);

// The resource key of a status letter (first character of dhd_s_stt); any other letter returns
// the argument itself.
const char* GetDocStatus(const char* status, bool longForm);

// The title of a document series: `series` is a ser_id or "#" and a row id; the entity letter 0
// means the current module's. Cached for the process; the text stays valid until the next call.
const char* GetDocumentName(const char* series, EntTypeEnum entity = etNone);
