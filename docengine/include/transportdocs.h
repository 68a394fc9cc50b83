#pragma once
// Transport documents: which kinds the tax authority must be told of, the movement of goods a
// stored document describes, and its communication through the authority's web service; with the
// small answers the final save, the signature and the audit file share.
//
// Controlled kinds (type code dhd_typcod, document letter then entity letter), only under
// Portuguese law: Gs Gc (shipping memos), Ac Bc Nc Tc (return authorisation, bill of works, works
// in progress, delivery memo of customers), Rs (return memo to a supplier).
//
// The movement of goods (GetStockMovement) is one mapping of a stored document, for the web
// service and the audit file's MovementOfGoods section alike:
//   MovementStatus     "A" when voided (1st status character 'n'), else "N"
//   MovementType       T B H "GR"; G "GT"; N "GC"; R A "GD" (other letters move no goods here)
//   DocumentNumber     type code, a blank, series, "/", number without leading blanks, as signed:
//                      taken from the signature row when there is one
//   MovementDate       dhd_dt
//   MovementStartTime  SAFTDateTime of dhd_board_dt (the document date when that is empty)
//   AddressFrom        the company's address, each non-empty line of warehouse dhd_loc over it
//   AddressTo          the shipping address (dhd_shp_a; the billing address when none loads)
//   the party          tax number, name and billing address (dhd_bil_a, else its first 'B1'
//                      address; a one-off party from dhd_ent_data)
//   the lines          in stored order (dit_pos, rfi), those with a quantity, every line of a
//                      voided document
//
// The web service (sendDocumentByWebservice) runs after the final save has committed, outside any
// transaction. Its settings and files:
//   KELM_TA_HOST       the service's host, "name" or "name:port" (port 401 when none is given);
//                      the namespace and SOAP action are fixed, this only chooses where to connect
//   "keyfile.pem"      the client's key (encrypted with the service password) and certificate
//   "cacerts.pem"      the authorities the service's certificate must come from (checked with the
//                      host name)
//   "tapubkey.pem"     the service's certificate, whose key seals the login
//   (bare names, found in the working directory of the program, beside the CGI programs: the web
//   server refuses to serve "*.pem")
//   cmp_ta_user, cmp_ta_pw  the login, from the company record; the password is read through
//                      CSysCompany::GetWebServiceSecret only and never written anywhere
// An accepted document keeps the service's code in dsg_idcode of its signature row (a kind
// without signature row keeps it nowhere).

#include "doccalculator.h"

#include "datetime.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "mydb.h"

#include <string>
#include <vector>

class CKelmDoc;

// ---- Kinds and dates -------------------------------------------------------------------------------

// True for a controlled type code (above) while IsPortugalLaw; false for any other code.
bool IsShippingDocControlled(const char* typcod);

// True when an invoice (I, M, S) postponed its delivery (flag "1") and its shipping date is still
// empty, or not after 1900-01-01.
bool IsShippingPending(const char* typcod, const char* postponed, CMyDateTime shippingDate);

// True when a final customer document of the series (the id matched exactly) has no fingerprint in
// the calendar year of `date`. Asked on a connection of its own, so that the document a transaction
// is saving does not count. The type code is not used.
bool HasUnsignedDocs(const char* typcod, CMyDateTime date, const char* seriesId);

// "yyyy-mm-ddThh:mm:ss" of the date and its time ("0000-00-00T00:00:00" for the empty date). One
// text for the whole process: the next call overwrites it.
const char* SAFTDateTime(CMyDateTime date);

// ---- The movement of goods -------------------------------------------------------------------------

// MovementType of a document letter (above); null for a letter that moves no goods here.
const char* MovementTypeOf(char letter);

// Four address lines as the address tables hold them (adr_1 to adr_4: street, city, postal code,
// country).
struct MovementAddress {
    std::string line1, line2, line3, country;
};

struct MovementLine {
    unsigned long rfi = 0;          // the document line
    std::string description;        // dit_descr, a blank and dit_descr2 when that is not empty
    CDecimal quantity;              // as the calculator counts it
    std::string unit;               // dit_unit, "0" when empty
    CDecimal unitPrice;             // the net unit price in the base currency at the document date
                                    // (0 when it cannot be converted)
    dit_stru record;                // the line as the calculator left it
    doclinevalues_stru values;      // and its values (amounts in the document's currency)
};

struct StockMovement {
    char side = 0;                  // 'c' customer, 's' supplier
    std::string movementStatus;
    std::string movementType;
    std::string documentNumber;
    CMyDateTime movementDate{0u};
    std::string movementStartTime;
    MovementAddress addressFrom;
    MovementAddress addressTo;
    std::string partyTaxID;
    std::string partyName;
    MovementAddress partyAddress;
    std::vector<MovementLine> lines;
};

// The rows a movement is made of, for a caller that read them already (the audit file reads a batch
// of documents at a time): the document's lines in stored order (dit_pos, rfi), the address lines of
// its warehouse dhd_loc (kwh_1 to kwh_4; null when it names none or that row is gone) and the address
// the goods go to (the shipping row dhd_shp_a when it exists, else MovementPartyAddress).
struct MovementRows {
    std::vector<dit_stru> lines;
    const MovementAddress* warehouse = nullptr;
    MovementAddress addressTo;
};

// The movement of `header` of side `letter` made of `rows`, by the mapping above; the number is the
// header's own and the party is left empty (GetStockMovement fills both). False, tracked, for a kind
// that moves no goods; false when a price cannot be converted (every line is kept).
bool MapStockMovement(EntTypeEnum letter, const dhd_stru& header, const MovementRows& rows, StockMovement& movement);

// The address lines (kwh_1 to kwh_4) of warehouse `warehouse`, read on `database`; false when it is 0
// or there is no such row.
bool ReadWarehouseAddress(CMyDB& database, long warehouse, MovementAddress& lines);

// AddressFrom: the company's address, each non-empty line of `warehouse` (null: none) over it.
MovementAddress MovementOrigin(const MovementAddress* warehouse);

// The party's billing address: a one-off party's own (dhd_ent_data), else the row dhd_bil_a when the
// header names one, else the party's first 'B1' address; `billing` and `business` are those rows (null
// when not found), an address not found is empty.
MovementAddress MovementPartyAddress(EntTypeEnum letter, const dhd_stru& header, const MovementAddress* billing,
                                     const MovementAddress* business);

// The movement of the stored document `header` of side `letter` (read on a connection of its own,
// so a cursor the caller holds stays open). False, with the reason tracked, for a kind that moves
// no goods or when the document's rows or the conversion of a price fail (the lines read are kept).
bool GetStockMovement(EntTypeEnum letter, const dhd_stru& header, StockMovement& movement);
// The same, read on `database` (which must hold no open cursor).
bool GetStockMovement(CMyDB& database, EntTypeEnum letter, const dhd_stru& header, StockMovement& movement);

// ---- The web service ---------------------------------------------------------------------------------

// How long a call may wait, in seconds, to connect, to send and to receive. Every send takes them
// from here; a deadline that passes fails the call like any other failure.
struct TransportDeadlines {
    int connect = 10;
    int send = 30;
    int receive = 30;
};
TransportDeadlines& TransportCallDeadlines();

// Communicates the stored document (its side and record number) to the service. True when the
// service accepted it; its code then goes into dsg_idcode (one UPDATE). False when it refused it or
// the call failed: the reason, "SSL-Context: %s" when the key, the authorities or the login could
// not be prepared, else "SOAP ERROR: %s" (a refusal with its code and message), is appended to
// `error` when given, else recorded as invalid input. The document's rows are not changed then.
bool sendDocumentByWebservice(CKelmDoc& doc, std::string* error = nullptr);
