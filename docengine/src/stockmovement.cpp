// The movement of goods of a stored document: one mapping for the transport-document service and
// the audit file's MovementOfGoods section.
#include "transportdocs.h"

#include "doc_lib.h"
#include "docprocessing.h"
#include "records.h"

#include "company.h"
#include "currencies.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "privileges.h"
#include "resources.h"

#include <memory>
#include <string>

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

// The company's address with each non-empty line of the warehouse over the line of its number.
MovementAddress AddressFrom(CMyDB& own, long warehouse)
{
    MovementAddress from;
    if (CSysCompany* company = GetCompany())
        from = {company->GetStr("cmp_adr_1"), company->GetStr("cmp_adr_2"), company->GetStr("cmp_adr_3"),
                company->GetStr("cmp_country")};
    CWarehouseFile table;
    table.SetDatabase(own);
    if (warehouse == 0 || !table.RowLoad(warehouse))
        return from;
    std::string* lines[] = {&from.line1, &from.line2, &from.line3, &from.country};
    const char* columns[] = {"kwh_1", "kwh_2", "kwh_3", "kwh_4"};
    for (int i = 0; i < 4; ++i)
        if (*table.GetStr(columns[i]))
            *lines[i] = table.GetStr(columns[i]);
    return from;
}

// The party's tax number, name and billing address, and the shipping address.
void ReadParty(CMyDB& own, EntTypeEnum letter, const dhd_stru& header, StockMovement& movement)
{
    CEntityFile party(nullptr, letter);
    CEntityAddr billing(nullptr, letter), shipping(nullptr, letter);
    party.SetDatabase(own);
    billing.SetDatabase(own);
    shipping.SetDatabase(own);
    if (header.dhd_ent == 0) {
        CKelmDoc::ExpandTemporaryEntity(header.dhd_ent_data, party, billing);
    } else {
        party.RowLoad(header.dhd_ent);
        const std::string business = "adr_ent=" + std::to_string(header.dhd_ent) + " AND adr_type='B1'";
        if (header.dhd_bil_a != 0)
            billing.RowLoad(header.dhd_bil_a);
        else
            billing.RowLoad(business.c_str());
    }
    movement.partyTaxID = party.GetStr("ent_taxid");
    movement.partyName = party.GetStr("ent_name");
    movement.partyAddress = AddressOf(billing);
    movement.addressTo = header.dhd_shp_a != 0 && shipping.RowLoad(header.dhd_shp_a) ? AddressOf(shipping)
                                                                                      : movement.partyAddress;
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
    if (text.empty())
        text = IsPortugalLaw() ? "Desconhecido" : qvString2(nullptr, "_sUnknown");
    return text;
}

bool ReadLines(CMyDB& own, EntTypeEnum letter, const dhd_stru& header, bool voided, StockMovement& movement)
{
    std::vector<dit_stru> lines;
    CDocItems items(nullptr, letter);
    items.SetDatabase(own);
    if (!docengine::ReadLines(items, "dit_dhd=" + std::to_string(header.rfi), lines))
        return false;

    // The calculator rewrites the totals of the header it is given (a copy on the heap: the record is
    // large).
    auto calculated = std::make_unique<dhd_stru>(header);
    CDocCalculator calculator(*calculated);
    const std::string currency = *header.dhd_cur ? header.dhd_cur : GetDefaultCurrency();
    bool converted = true;
    for (dit_stru& line : lines) {
        if (!voided && line.dit_qty == CDecimal(0))
            continue;
        calculator.AddRow(line, nullptr);
        MovementLine mapped;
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

bool GetStockMovement(CMyDB& own, EntTypeEnum letter, const dhd_stru& header, StockMovement& movement)
{
    movement = StockMovement();
    const char* type = MovementTypeOf(header.dhd_typcod[0]);
    if (!type) {
        TrackError(errProgram, "GetStockMovement: the kind %s moves no goods", header.dhd_typcod);
        return false;
    }
    const bool voided = header.dhd_s_stt[0] == 'n';
    movement.side = static_cast<char>(letter);
    movement.movementStatus = voided ? "A" : "N";
    movement.movementType = type;
    movement.documentNumber = DocumentNumber(own, letter, header);
    movement.movementDate = header.dhd_dt;
    CMyDateTime departure(header.dhd_board_dt);
    movement.movementStartTime = SAFTDateTime(departure.IsEmpty() ? header.dhd_dt : departure);
    movement.addressFrom = AddressFrom(own, header.dhd_loc);
    ReadParty(own, letter, header, movement);
    return ReadLines(own, letter, header, voided, movement);
}
