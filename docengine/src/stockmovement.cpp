// The movement of goods of a stored document: one mapping for the transport-document service and
// the audit file's MovementOfGoods section.
#include "transportdocs.h"

#include "doc_lib.h"
#include "docprocessing.h"
#include "records.h"

#include "company.h"
#include "companyswitches.h"
#include "currencies.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"

#include <memory>
#include <string>

// Turns a stored document's header and lines into a StockMovement. The first letter of the type
// code picks the movement type, and a letter without one stops both routes. GetStockMovement reads
// the warehouse, party and lines over one connection, passes them to MapStockMovement, then fills
// in the party fields and the document number. MapStockMovement works from rows its caller has
// already read, so a caller using it directly must supply the party fields itself. Lines pass
// through the document calculator, and their unit prices through currency conversion.
const char* MovementTypeOf(char letter)
{
    switch (letter) {
    case 'T': case 'B': case 'H': return "GR";
    case 'G': return "GT";
    case 'N': return "GC";
    case 'R': case 'A': return "GD";
    default: return nullptr;
    }
}

namespace {

MovementAddress AddressOf(CKelmTable& table)
{
    return {table.GetStr("adr_1"), table.GetStr("adr_2"), table.GetStr("adr_3"), table.GetStr("adr_4")};
}

// The party's tax number and name, and its billing and shipping addresses.
void ReadParty(CMyDB& own, EntTypeEnum letter, const dhd_stru& header, StockMovement& movement,
               MovementAddress& addressTo)
{
    CEntityFile party(nullptr, letter);
    CEntityAddr address(nullptr, letter);
    party.SetDatabase(own);
    address.SetDatabase(own);
    MovementAddress billing, business, shipping;
    bool hasBilling = false, hasBusiness = false, hasShipping = false;
    // A row that does not load is cleared: its address is empty.
    if (header.dhd_ent == 0)
        CKelmDoc::ExpandTemporaryEntity(header.dhd_ent_data, party, address);
    else
        party.RowLoad(header.dhd_ent);
    movement.partyTaxID = party.GetStr("ent_taxid");
    movement.partyName = party.GetStr("ent_name");
    // A temporary party (dhd_ent 0) sets neither flag: MovementPartyAddress expands its data again
    // and ignores both pointers.
    if (header.dhd_ent != 0) {
        // A billing address named in the header rules out the business address even when its row
        // does not load; the party address is then empty.
        if (header.dhd_bil_a != 0) {
            hasBilling = address.RowLoad(header.dhd_bil_a);
            billing = AddressOf(address);
        } else {
            hasBusiness = address.LoadBusinessAddress(static_cast<unsigned long>(header.dhd_ent));
            business = AddressOf(address);
        }
    }
    // The same address object is loaded again here, which is harmless because AddressOf has
    // already copied the earlier lines out.
    if (header.dhd_shp_a != 0) {
        hasShipping = address.RowLoad(header.dhd_shp_a);
        shipping = AddressOf(address);
    }
    movement.partyAddress = MovementPartyAddress(letter, header, hasBilling ? &billing : nullptr,
                                                 hasBusiness ? &business : nullptr);
    // Goods go to the party's own address when the header names no shipping address or its row
    // cannot be loaded.
    addressTo = hasShipping ? shipping : movement.partyAddress;
}

// The type code, series and number as the signature row holds them, else as the header does.
std::string DocumentNumber(CMyDB& own, EntTypeEnum letter, const dhd_stru& header)
{
    CDocSignature signature(nullptr, letter);
    signature.SetDatabase(own);
    const std::string row = "dsg_dhd=" + std::to_string(header.rfi);
    if (signature.RowLoad(row.c_str()))
        return CDocSignature::SignedNumber(signature.GetStr("dsg_typcod"), signature.GetStr("dsg_ser"),
                                           signature.GetStr("dsg_sqno"));
    return CDocSignature::SignedNumber(header.dhd_typcod, header.dhd_ser, header.dhd_sqno);
}

std::string Description(const dit_stru& line)
{
    std::string text = line.dit_descr;
    if (*line.dit_descr2)
        text += std::string(" ") + line.dit_descr2;
    // Reached only when both description fields are empty, so a line always carries some text.
    // Under Portuguese law the word is fixed; elsewhere it comes from the resources.
    if (text.empty())
        text = IsPortugalLaw() ? "Desconhecido" : qvString2(nullptr, "_sUnknown");
    return text;
}

// False means at least one price could not be converted; the lines are complete in number all the
// same.
bool MapLines(const dhd_stru& header, bool voided, const std::vector<dit_stru>& lines, StockMovement& movement)
{
    // The calculator rewrites the totals of the header it is given (a copy on the heap: the record is
    // large).
    auto calculated = std::make_unique<dhd_stru>(header);
    CDocCalculator calculator(*calculated);
    const std::string currency = *header.dhd_cur ? header.dhd_cur : GetDefaultCurrency();
    bool converted = true;
    for (dit_stru line : lines) {
        // Skipped before the calculator sees it. Quantities 5, 0 and 2 give two lines on a live
        // document, but three on a voided one, which keeps its zero lines.
        if (!voided && line.dit_qty == CDecimal(0))
            continue;
        calculator.AddRow(line, nullptr);
        MovementLine mapped;
        // Must directly follow AddRow, since it answers for the last added row only.
        mapped.values = calculator.GetValuesForLastAddedRow();
        mapped.record = line;
        mapped.rfi = line.rfi;
        mapped.description = Description(line);
        mapped.quantity = mapped.values.qty;
        mapped.unit = *line.dit_unit ? line.dit_unit : "0";
        // A price that cannot be converted stays 0; the other lines are still read.
        if (!MoneyConvert(&mapped.unitPrice, currency.c_str(), mapped.values.net_unit_price, "", header.dhd_dt,
                          nullptr))
            converted = false;
        movement.lines.push_back(std::move(mapped));
    }
    return converted;
}

}  // namespace

bool GetStockMovement(EntTypeEnum letter, const dhd_stru& header, StockMovement& movement)
{
    CMyDB own;   // a cursor the caller holds on the process-wide connection stays open
    return GetStockMovement(own, letter, header, movement);
}

// On false the caller's lines are left untouched; warehouse 0 means none and is not looked up.
bool ReadWarehouseAddress(CMyDB& database, long warehouse, MovementAddress& lines)
{
    CWarehouseFile table;
    table.SetDatabase(database);
    if (warehouse == 0 || !table.RowLoad(warehouse))
        return false;
    lines = {table.GetStr("kwh_1"), table.GetStr("kwh_2"), table.GetStr("kwh_3"), table.GetStr("kwh_4")};
    return true;
}

// The company's address is the base and the warehouse overrides it; with neither, all four lines
// are empty.
MovementAddress MovementOrigin(const MovementAddress* warehouse)
{
    MovementAddress from;
    if (CSysCompany* company = GetCompany())
        from = {company->GetStr("cmp_adr_1"), company->GetStr("cmp_adr_2"), company->GetStr("cmp_adr_3"),
                company->GetStr("cmp_country")};
    if (!warehouse)
        return from;
    std::string* lines[] = {&from.line1, &from.line2, &from.line3, &from.country};
    const std::string* over[] = {&warehouse->line1, &warehouse->line2, &warehouse->line3, &warehouse->country};
    // The override works line by line: a warehouse with only its first and third lines filled
    // replaces those two and keeps the company's second line and country.
    for (int i = 0; i < 4; ++i)
        if (!over[i]->empty())
            *lines[i] = *over[i];
    return from;
}

MovementAddress MovementPartyAddress(EntTypeEnum letter, const dhd_stru& header, const MovementAddress* billing,
                                     const MovementAddress* business)
{
    if (header.dhd_ent == 0) {
        CEntityFile party(nullptr, letter);
        CEntityAddr address(nullptr, letter);
        CKelmDoc::ExpandTemporaryEntity(header.dhd_ent_data, party, address);
        return AddressOf(address);
    }
    // The header decides which pointer counts, not which one is set: with a billing address named,
    // a null billing gives an empty address even if business is given.
    const MovementAddress* found = header.dhd_bil_a != 0 ? billing : business;
    return found ? *found : MovementAddress();
}

bool MapStockMovement(EntTypeEnum letter, const dhd_stru& header, const MovementRows& rows, StockMovement& movement)
{
    // Clears whatever the caller had put in, so party fields must be set after this call, not
    // before.
    movement = StockMovement();
    const char* type = MovementTypeOf(header.dhd_typcod[0]);
    if (!type) {
        TrackError(errProgram, "GetStockMovement: the kind %s moves no goods", header.dhd_typcod);
        return false;
    }
    // The status letter 'n' marks a voided document, reported as "A"; every other status is
    // reported as "N".
    const bool voided = header.dhd_s_stt[0] == 'n';
    movement.side = static_cast<char>(letter);
    movement.movementStatus = voided ? "A" : "N";
    movement.movementType = type;
    movement.documentNumber = CDocSignature::SignedNumber(header.dhd_typcod, header.dhd_ser, header.dhd_sqno);
    movement.movementDate = header.dhd_dt;
    CMyDateTime departure(header.dhd_board_dt);
    // Without a departure time the document's date stands in, so a date with no time part starts
    // at T00:00:00.
    movement.movementStartTime = SAFTDateTime(departure.IsEmpty() ? header.dhd_dt : departure);
    movement.addressFrom = MovementOrigin(rows.warehouse);
    // Taken as given: the fallback from shipping to party address has to be applied by whoever
    // fills the rows.
    movement.addressTo = rows.addressTo;
    return MapLines(header, voided, rows.lines, movement);
}

bool GetStockMovement(CMyDB& own, EntTypeEnum letter, const dhd_stru& header, StockMovement& movement)
{
    movement = StockMovement();
    // Checked before any query, so a kind that moves no goods costs no reads.
    if (!MovementTypeOf(header.dhd_typcod[0]))
        return MapStockMovement(letter, header, MovementRows(), movement);   // refused and tracked there
    MovementRows rows;
    MovementAddress warehouse;
    // rows keeps a pointer to the local warehouse, which must therefore live until the mapping is
    // done.
    if (ReadWarehouseAddress(own, header.dhd_loc, warehouse))
        rows.warehouse = &warehouse;
    // A separate movement holds the party, because MapStockMovement resets the one it fills.
    StockMovement party;
    ReadParty(own, letter, header, party, rows.addressTo);
    CDocItems items(nullptr, letter);
    items.SetDatabase(own);
    // A failed read does not stop the mapping: the lines in hand are still mapped, and the failure
    // shows in the result.
    const bool linesRead = docengine::ReadLines(items, "dit_dhd=" + std::to_string(header.rfi), rows.lines);
    const bool mapped = MapStockMovement(letter, header, rows, movement);
    // Has to come after the mapping, which writes the header's number; this replaces it with the
    // signature row's number when there is one.
    movement.documentNumber = DocumentNumber(own, letter, header);
    movement.partyTaxID = std::move(party.partyTaxID);
    movement.partyName = std::move(party.partyName);
    movement.partyAddress = std::move(party.partyAddress);
    // The movement may be partly filled when this is false, so callers must test the result before
    // using it.
    return linesRead && mapped;
}
