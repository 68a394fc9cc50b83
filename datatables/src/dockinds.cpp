// The catalogue of document kinds and the pure rules that classify a type code.

#include "dockinds.h"

#include "dochead.h"

#include <cstring>

namespace {

// True when `c` is one of the characters of `set` (never for the terminating NUL).
bool OneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// A null code gives NUL, which OneOf never matches, so the predicates built on the two letter
// helpers answer false for a null or empty code without a test of their own.
char DocLetter(const char* typcod) { return typcod ? typcod[0] : '\0'; }

// The first character is tested before the second is read, so an empty code is never read past its
// terminator.
char EntLetter(const char* typcod) { return typcod && typcod[0] ? typcod[1] : '\0'; }

}  // namespace

// ---- The catalogue ------------------------------------------------------------------------------------

CDocDefs::CDocDefs()
{
    // An entry is found by its pair of letters and not by its short code, since codes repeat:
    // "INV" stands under 'I' with 'c' and again under 'I' with 's'. Positions may also repeat
    // within a family, as 9 does for "SI" and "INVR". A new kind needs a pair not used yet, or it
    // replaces the earlier entry.
    AddDocType("AS", "_dStock_Receipt", '1', 'a', famWarehouse, 1, true);
    AddDocType("RS", "_dStock_Release", '2', 'a', famWarehouse, 2, true);
    AddDocType("TRX", "_dWarehouse_Transfer", 'X', 'a', famWarehouse, 3, true);
    AddDocType("CSL", "_dConformity_Memo", '2', 'c', famWarehouse, 10, true);
    AddDocType("CGR", "_dGoods_Received", '1', 'c', famWarehouse, 20, true);
    AddDocType("SGR", "_dGoods_Received", '1', 's', famWarehouse, 30, true);
    AddDocType("SSL", "_dConformity_Memo", '2', 's', famWarehouse, 40, true);
    AddDocType("MT", "_dProduct_Template", '6', 'a', famProduction, 10, true);
    AddDocType("MO", "_dProduction_Order", '4', 'a', famProduction, 20, true);
    AddDocType("MB", "_dProduction_Close", '5', 'a', famProduction, 30, true);
    AddDocType("LOF", "_dList_of_Favorites", 'F', 'c', famSalesOrders, 1, true);
    AddDocType("QUOT", "_dQuote", 'Q', 'c', famSalesOrders, 2, true);
    AddDocType("PI", "_dPro_Forma_Invoice", 'J', 'c', famSalesOrders, 3, true);
    AddDocType("ORDR", "_dOrder", 'O', 'c', famSalesOrders, 4, true);
    AddDocType("EST", "_dCost_Estimate", 'E', 'c', famInvoicing, 6, true);
    AddDocType("BM", "_dBill_of_Works", 'B', 'c', famProjects, 20, true);
    AddDocType("WIP", "_dWorks_in_Progress", 'N', 'c', famProjects, 8, true);
    AddDocType("DLVY", "_dDelivery_Memo", 'T', 'c', famDelivery, 7, true);
    AddDocType("RM", "_dReturn_Memo", 'R', 'c', famDelivery, 12, true);
    AddDocType("PL", "_dShipping_Memo", 'G', 'c', famDelivery, 30, true);
    AddDocType("INV", "_dInvoice", 'I', 'c', famInvoicing, 10, true);
    AddDocType("SI", "_dSimplified_Invoice", 'S', 'c', famInvoicing, 9, true);
    AddDocType("INVR", "_dInvoice/Receipt", 'M', 'c', famInvoicing, 9, true);
    AddDocType("CR", "_dCredit/Return_Memo", 'W', 'c', famInvoicing, 13, true);
    AddDocType("CRED", "_dCredit_Memo", 'C', 'c', famInvoicing, 14, true);
    AddDocType("DEB", "_dDebit_Memo", 'D', 'c', famInvoicing, 15, true);
    AddDocType("YCRD", "_dYour_Credit_Memo", 'K', 'c', famInvoicing, 16, true);
    AddDocType("YDEB", "_dYour_Debit_Memo", 'Y', 'c', famInvoicing, 17, true);
    AddDocType("PYMT", "_dReceipt", 'P', 'c', famFinancial, 11, true);
    AddDocType("TN", "_dCash_Advance", 'V', 'c', famAdvancedFinancial, 18, true);
    AddDocType("TU", "_dPayment_Return", 'U', 'c', famAdvancedFinancial, 19, true);
    AddDocType("RMA", "_dReturn_Authorization", 'A', 'c', famRMA, 1, true);
    AddDocType("RPL", "_dReplacement", 'H', 'c', famRMA, 2, true);
    AddDocType("QUOT", "_dQuote", 'Q', 's', famPurchaseOrders, 1, false);
    AddDocType("ORDR", "_dPurchase_Order", 'O', 's', famPurchaseOrders, 2, false);
    AddDocType("PL", "_dShipping_Memo", 'G', 's', famSupplier, 10, true);
    AddDocType("DLVY", "_dReception_Memo", 'T', 's', famSupplier, 18, false);
    AddDocType("CSGN", "_dConsignment_Memo", 'N', 's', famSupplier, 20, false);
    AddDocType("RCPT", "_dSimplified_Invoice", 'S', 's', famSupplier, 21, false);
    AddDocType("INVR", "_dInvoice/Receipt", 'M', 's', famSupplier, 21, false);
    AddDocType("INV", "_dPurchase_Invoice", 'I', 's', famSupplier, 22, false);
    AddDocType("PYMT", "_dPayment", 'P', 's', famSupplier, 23, true);
    AddDocType("RM", "_dReturn_Memo", 'R', 's', famSupplier, 24, true);
    AddDocType("CR", "_dCredit/Return_Memo", 'W', 's', famSupplier, 25, true);
    AddDocType("YCRD", "_dYour_Credit_Memo", 'K', 's', famSupplier, 28, false);
    AddDocType("YDEB", "_dYour_Debit_Memo", 'Y', 's', famSupplier, 29, false);
    AddDocType("CRED", "_dCredit_Memo", 'C', 's', famSupplier, 26, true);
    AddDocType("DEB", "_dDebit_Memo", 'D', 's', famSupplier, 27, true);
}

// Returns null for a null or unknown key, so callers must test the result. The pointer leads into
// the catalogue itself, and a change made through it is seen by every later caller.
DocDefsStruct* CDocDefs::GetDefs(const char* key)
{
    if (!key)
        return nullptr;
    auto found = m_Defs.find(key);
    return found == m_Defs.end() ? nullptr : &found->second;
}

// Builds the two-character key, document letter first: 'I' with the entity 'c' looks up "Ic". The
// cast relies on the values of EntTypeEnum being the entity letters themselves.
DocDefsStruct* CDocDefs::GetDefs(char docLetter, EntTypeEnum entLetter)
{
    const char key[3] = {docLetter, static_cast<char>(entLetter), '\0'};
    return GetDefs(key);
}

void CDocDefs::AddDocType(const char* code, const char* title, char docLetter, char entLetter,
                          DocFamilies family, unsigned order, bool flag)
{
    DocDefsStruct def;
    def.docLetter = docLetter;
    def.entLetter = entLetter;
    def.title = title;
    def.code = code;
    def.family = family;
    def.order = order;
    def.flag = flag;
    // Assigning through the key means that a second definition with the same key silently takes
    // the place of the first.
    m_Defs[def.Key()] = def;
}

// One catalogue serves the whole program. It is built at the first call, so it can be used during
// the start of other static objects too.
CDocDefs& GetDocDefs()
{
    static CDocDefs catalogue;
    return catalogue;
}

// ---- Kind predicates ------------------------------------------------------------------------------------

bool DocFinancial(const char* typcod) { return OneOf(DocLetter(typcod), "CDKY"); }

// Only the first letter counts here, as in the neighbouring one-line predicates, so "Ic" and "Is"
// get the same answer.
bool DocAccountable(const char* typcod) { return OneOf(DocLetter(typcod), "CDIKLPWY"); }

bool DocPayment(const char* typcod) { return OneOf(DocLetter(typcod), "PL"); }

bool DocCashSale(const char* typcod) { return OneOf(DocLetter(typcod), "SM"); }

bool DocClosing(const char* typcod) { return OneOf(DocLetter(typcod), "1256GHMPSX"); }

// The answer depends on both letters. 'C' and 'Y' qualify for either entity, one group only with
// 'c' and another only with 's': "Pc" is true and "Ps" false, while "Ic" is false and "Is" true.
// Letters in no list, such as 'D' and 'K', give false, and so does the entity 'a'.
bool DocCreditable(const char* typcod)
{
    if (!typcod)
        return false;
    const char letter = DocLetter(typcod);
    const char entity = EntLetter(typcod);
    if (entity != 'c' && entity != 's')
        return false;
    if (OneOf(letter, "CY"))
        return true;
    if (OneOf(letter, "1ALPRUW"))
        return entity == 'c';
    if (OneOf(letter, "2BEFGHIJMNOQSTV"))
        return entity == 's';
    return false;
}

// With the entity 'c' the list also has E, G, J, O and Q, so "Oc" is fiscal and "Os" is not. Any
// other entity, or none, is judged by the shorter list.
bool IsDocFiscal(const char* typcod)
{
    const char letter = DocLetter(typcod);
    if (EntLetter(typcod) == 'c')
        return OneOf(letter, "BCDEGIJKMNOQRSTWY");
    return OneOf(letter, "BCDIKMNRSTWY");
}

// 'G' and 'R' are signed whatever the entity, so "Gs" is true; the other letters count only with
// 'c', so "Is" is false. The series use this to decide whether their numbers are checked and
// whether ticket models are offered.
bool IsDocSigned(const char* typcod)
{
    const char letter = DocLetter(typcod);
    if (OneOf(letter, "GR"))
        return true;
    return OneOf(letter, "BCDEIJKMNOQSTWY") && EntLetter(typcod) == 'c';
}

// Returns a letter for the kind of movement, or 0 when the document moves no stock. The tests run
// in order and the first match decides: "Tc" gives 'S', "Ts" gives 'F', "Wc" gives 'D' and "Xa"
// gives 'O'. `q` may be null, which counts as not set.
char DocMovesStock(const char* typcod, const char* q, char ch)
{
    const char letter = DocLetter(typcod);
    const char entity = EntLetter(typcod);
    // Invoices whose goods are moved by their delivery documents move no stock themselves.
    if (q && q[0] == '1' && OneOf(letter, "IMS"))
        return 0;
    if (entity == 'a') {
        switch (letter) {
        case '1': return 'A';
        case '2': return 'M';
        case '4':
        case 'X': return 'O';
        case '5': return 'N';
        default: return 0;
        }
    }
    if (entity != 'c' && entity != 's')
        return 0;
    const bool customer = entity == 'c';
    if (OneOf(letter, "RW"))
        return customer ? 'D' : 'R';
    if (OneOf(letter, "BHIMST"))
        return customer ? 'S' : 'F';
    if (letter == 'N')
        return customer ? 'Q' : 'B';
    if (letter == 'O')
        return customer ? 'P' : 'C';
    // The letter 'A' moves stock only when `ch` is '1' or '3'; `ch` has no effect on any other
    // letter.
    if (letter == 'A' && (ch == '1' || ch == '3'))
        return customer ? 'D' : 'R';
    return 0;
}

// The invoice letters are the same three that DocMovesStock exempts when `q` starts with '1', so
// the two lists should be changed together. The entity letters are not compared.
bool IsInvoiceFromDelivery(const char* typcod, const char* sourceTypcod)
{
    return OneOf(DocLetter(typcod), "IMS") && OneOf(DocLetter(sourceTypcod), "BT");
}

// Takes the bare document letter, not a type code; a letter in neither list, NUL included, gives
// 0.
int InvoiceMessageCode(char docLetter)
{
    if (OneOf(docLetter, "CDIMSW"))
        return 1;
    if (OneOf(docLetter, "BNRTUV"))
        return 2;
    return 0;
}

// ---- Priority and status ----------------------------------------------------------------------------------

namespace {

// `customer` matters only for A, I, R, W and the default: 'I' gives 45 for a customer and 15
// otherwise, while 'T' is 20 for both. Letters without a case of their own, such as 'O' and 'S',
// get 49 or 41.
short DocPriority(char letter, bool customer)
{
    switch (letter) {
    case '1': return 10;
    case '2': return 75;
    case '4': return 25;
    case '5': return 35;
    case 'A': return customer ? 55 : 65;
    case 'C':
    case 'D':
    case 'K':
    case 'Y': return 46;
    case 'I': return customer ? 45 : 15;
    case 'L':
    case 'P': return 48;
    case 'N':
    case 'T':
    case 'X': return 20;
    case 'R':
    case 'W': return customer ? 50 : 60;
    case 'U': return 51;
    case 'V': return 50;
    default: return customer ? 49 : 41;
    }
}

}  // namespace

// The type code must be in the record before this call. The first letter is tested before the
// second, so a leftover second character in an emptied code does not count as a customer.
void SetDocPriority(dhd_stru& record)
{
    record.dhd_pri = DocPriority(record.dhd_typcod[0], record.dhd_typcod[0] && record.dhd_typcod[1] == 'c');
}

// Only the first character is looked at. The result is either a resource key still to be
// translated or the caller's own pointer, as for an unknown status or the short form of 'D', so it
// must not outlive `status`. Null gives an empty text.
const char* GetDocStatus(const char* status, bool longForm)
{
    if (!status)
        return "";
    switch (status[0]) {
    case '0': return longForm ? "_sPending" : "_sPend";
    case '1': return "_sClosed";
    case '2': return longForm ? "_sPartially" : "_sPart";
    case 'D': return longForm ? "_sDraft" : status;
    case 'n': return "_sVoided";
    default: return status;
    }
}
