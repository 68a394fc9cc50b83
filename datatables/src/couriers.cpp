// Couriers: the list of courier names, the three couriers' configurations with their option
// lists, and the columns of the parcel tables.

#include "couriers.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"

#include <cstdlib>
#include <string>

namespace {

// Sets up the columns of the courier name list, the courier configurations and the parcel tables,
// and fills option lists from stored rows. The constructors do the column work, and a parcel class
// adds its own columns after those of CShippingParcels. That order counts, because
// CShippingParcels::RowExport writes values in column order, while CShippingDHL fetches them by
// name. The ShippingOptions methods append to a list owned by the caller and add a per-courier
// base to the row id, so that one list can take configurations from several tables.
struct TextColumn {
    const char* name;
    unsigned size;
    const char* title;
};

void AddRowId(CKelmTable& table)
{
    // Display flags 0 and no title, as the id is not meant for the user. It has unique index 1;
    // further indexes in these tables are numbered from 2.
    table.AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
}

// N is deduced from the array itself, so adding a row to a column list needs no count changed
// beside it. Array order becomes column order.
template <size_t N>
void AddTextColumns(CKelmTable& table, const TextColumn (&columns)[N])
{
    for (const TextColumn& column : columns)
        table.AddCol(0, kDispFlagsDefaultList, column.name, ftText, fdtChar, column.size, column.title);
}

// Adds "<prefix><account>" under the row id plus `base` for every row of the statement (row id,
// account). False when the query cannot be opened.
bool AddConfigurations(COptions& options, const char* statement, long base, const char* prefix)
{
    CMyDB db;
    if (!db.Open("%s", statement))
        return false;
    // Account "12" in row 7 with the prefix "DHL: " becomes option 7 + base, labelled "DHL: 12".
    // Result columns are numbered from 1.
    while (db.Fetch())
        options.Add(std::atol(db.GetColValue(1)) + base, (prefix + std::string(db.GetColValue(2))).c_str());
    db.Close();
    // True also for a table without rows: the result says that the query ran, not that an option
    // was added. CShippingConfigCTT::ShippingOptions depends on this to tell an empty table from a
    // failed query.
    return true;
}

}  // namespace

// ---- ship_couriers ----------------------------------------------------------------------------------------

CShippingCouriers::CShippingCouriers(CKelmModule* module) : CKelmForm(module)
{
    AddRowId(*this);
    AddCol(0, kDispFlagsDefaultList, "shpc_id", ftText, fdtChar, 40, "_sCourier");
    AddCol(0, kDispFlagsDefaultList, "shpc_info", ftText, fdtChar, 40, "_sAccount_Info");
    AddCol(0, kDispFlagsDefaultList, "shpc_obs", ftTextArea, fdtChar, 255, "_sObs");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CShippingCouriers::OnCreateTable()
{
    // The names are plain list entries; the configuration classes look nothing up by them.
    for (const char* courier : {"CHRONOPOST", "DHL", "FEDEX", "UPS"}) {
        // The seed is a convenience: a courier that fails is recorded as an error and added by hand.
        if (RowAdd() && Set("shpc_id", courier))
            (void)RowSave();
    }
    // True even when no name was stored, so a failed seed does not count as a failed table
    // creation.
    return true;
}

bool CShippingCouriers::loadAsOptions(COptions& options)
{
    CMyDB db;
    if (!db.Open("SELECT rfi, shpc_id FROM %s ORDER BY shpc_id", TableName()))
        return false;
    // The key is the bare row id as text. ShippingOptions adds a base to the id, so keys from the
    // two kinds of list must not be mixed.
    while (db.Fetch())
        options.Add(std::string(db.GetColValue(1)), std::string(db.GetColValue(2)));
    db.Close();
    return true;
}

// ---- Configurations -----------------------------------------------------------------------------------------

CShippingConfigCHRONO::CShippingConfigCHRONO(CKelmModule* module) : CKelmForm(module)
{
    AddRowId(*this);
    // The unique index allows one configuration per account. The widths 8, 1 and 30 equal those of
    // shp1_acc, shp1_srv and shp1_descr in CShippingCHRONO, so a value that fits here fits the
    // parcel too.
    AddCol(0, kDispFlagsDefaultList, "cfg1_acc", ftText, fdtChar, 8, "_sAccount", nullptr, nullptr, nullptr,
           ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "cfg1_srv", ftText, fdtChar, 1, "_sService_Type");
    AddCol(0, kDispFlagsDefaultList, "cfg1_descr", ftText, fdtChar, 30, "_sDescription");
}

bool CShippingConfigCHRONO::ShippingOptions(COptions& options)
{
    return AddConfigurations(options, "SELECT rfi, cfg1_acc FROM shipping_chr_cfg ORDER by cfg1_acc",
                             kChronoConfigKeyBase, "CHRONO: ");
}

CShippingConfigCTT::CShippingConfigCTT(CKelmModule* module) : CKelmForm(module)
{
    AddRowId(*this);
    AddCol(0, kDispFlagsDefaultList, "cfg1_acc", ftText, fdtChar, 8, "_sAccount", nullptr, nullptr, nullptr,
           ixUnique | 2);
    // The same widths appear for the matching shp1_ columns of CShippingCTT; widen both together,
    // or a setting may no longer fit its parcel.
    static const TextColumn kColumns[] = {
        {"cfg1_srv", 1, "_sDestination_Type"}, {"cfg1_ret", 1, "_sReturn"},   {"cfg1_attach", 3, "_sAttachment"},
        {"cfg1_satok", 1, "_sSaturdays_OK"},   {"cfg1_signed", 1, "_sSigned"}, {"cfg1_collect", 3, "_sCollecting"},
        {"cfg1_descr", 36, "_sComments"},
    };
    AddTextColumns(*this, kColumns);
}

// Unlike the CHRONO and DHL versions, this one can write to the database: it stores a first
// configuration when the list would otherwise stay empty.
bool CShippingConfigCTT::ShippingOptions(COptions& options)
{
    if (!AddConfigurations(options, "SELECT rfi, cfg1_acc FROM shipping_ctt_cfg ORDER by cfg1_acc",
                           kCTTConfigKeyBase, "CTT: "))
        return false;
    // size() counts the whole list passed in, so options already added for another courier also
    // keep the default row from being created.
    if (options.size() != 0)
        return true;

    // Nothing to offer: a configuration with the usual service codes, which the user can change.
    CShippingConfigCTT configuration;
    const std::string comment = strfmt("(%s)", qvString2(nullptr, "_sDefault_values"));
    // The chain stops at the first failure, so RowSave is reached only after every value has been
    // accepted.
    bool saved = configuration.RowAdd() && configuration.Set("cfg1_acc", "1") &&
                 configuration.Set("cfg1_srv", "1") && configuration.Set("cfg1_ret", "0") &&
                 configuration.Set("cfg1_attach", "") && configuration.Set("cfg1_satok", "0") &&
                 configuration.Set("cfg1_signed", "0") && configuration.Set("cfg1_collect", "0") &&
                 configuration.Set("cfg1_descr", comment.c_str()) && configuration.RowSave();
    if (saved) {
        // The id exists only after the save. The key and label are built as in AddConfigurations,
        // so the new option looks like one read from the table: "CTT: 1".
        const long key = static_cast<long>(configuration.GetCurrentRFI()) + kCTTConfigKeyBase;
        options.Add(key, strfmt("CTT: %s", configuration.GetStr("cfg1_acc")));
    }
    return saved;
}

CShippingConfigDHL::CShippingConfigDHL(CKelmModule* module) : CKelmForm(module)
{
    AddRowId(*this);
    AddCol(0, kDispFlagsDefaultList, "cfg1_acc", ftText, fdtChar, 6, "_sAccount", nullptr, nullptr, nullptr,
           ixUnique | 2);
    // Three characters, as in shp1_pcode and in the field that CShippingDHL::FixedWidthLine writes
    // at 437-439.
    AddCol(0, kDispFlagsDefaultList, "cfg1_pcode", ftText, fdtChar, 3, "_sDHL_Product_Code");
    AddCol(0, kDispFlagsDefaultList, "cfg1_descr", ftText, fdtChar, 70, "_sDescription_of_Content");
}

bool CShippingConfigDHL::ShippingOptions(COptions& options)
{
    // An empty table adds nothing and still gives true; no default row is made here.
    return AddConfigurations(options, "SELECT rfi, cfg1_acc FROM shipping_dhl_cfg ORDER by cfg1_acc",
                             kDHLConfigKeyBase, "DHL: ");
}

// ---- Parcels --------------------------------------------------------------------------------------------------

CShippingParcels::CShippingParcels(CKelmModule* module) : CKelmForm(module)
{
    AddRowId(*this);
    // The parcel's date and time serve as its id. Index 2 is not unique, so parcels may share a
    // moment. The CSV export skips this column, and the DHL line prints it as day, month and year.
    AddCol(0, kDispFlagsDefaultList, "shp1_id", ftDateTime, fdtDateTime, 0, "_sDate", nullptr, nullptr, nullptr, 2);
    AddCol(0, kDispFlagsDefaultList, "shp1_cfg", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
    // Hidden numeric links, which CShippingParcels::RowExport leaves out of the courier's line.
    for (const char* link : {"shp1_dhd", "shp1_dit", "shp1_ent", "shp1_cnt", "shp1_adr"})
        AddCol(0, kDispFlagsDefaultList, link, ftHidden, fdtLong, 0);
}

CShippingCHRONO::CShippingCHRONO(CKelmModule* module) : CShippingParcels(module)
{
    // The order of these rows is the order of the values in the exported line. Moving or inserting
    // one shifts every value after it.
    static const TextColumn kColumns[] = {
        {"shp1_acc", 8, "_sAccount"},       {"shp1_srv", 1, "_sService_Type"},
        {"shp1_ent_id", 10, "_sCustomer_ID"}, {"shp1_ent_name", 24, "_sName"},
        {"shp1_ent_adr1", 32, "_sAddress"}, {"shp1_ent_adr2", 32, "_sAddress"},
        {"shp1_ent_pc", 10, "_sZip_Code"},  {"shp1_ent_adr3", 32, "_sCity"},
        {"shp1_weight", 3, "_sWeight"},     {"shp1_vols", 2, "_sVols"},
        {"shp1_amount", 8, "_sAmount"},     {"shp1_descr", 30, "_sDescription"},
        {"shp1_doc", 20, "_sInvoice"},      {"shp1_person", 32, "_sPerson_to_contact"},
        {"shp1_phone", 20, "_sPhone"},
    };
    AddTextColumns(*this, kColumns);
    // Values are written without quotes, so a separator inside one is dropped: "A;B" is exported
    // as "AB;".
    ExportSetParams(';', false);
}

CShippingCTT::CShippingCTT(CKelmModule* module) : CShippingParcels(module)
{
    // The postal code takes two columns, of 4 and 3 characters, and so leaves as two values.
    static const TextColumn kColumns[] = {
        {"shp1_cref", 21, "_sDocument_ID"},     {"shp1_vols", 4, "_sVols"},
        {"shp1_weight", 5, "_sWeight"},         {"shp1_amount", 12, "_sAmount"},
        {"shp1_ent_name", 60, "_sName"},        {"shp1_ent_pos", 20, "_sTitle"},
        {"shp1_person", 40, "_sPerson_to_contact"}, {"shp1_ent_adr1", 60, "_sAddress"},
        {"shp1_ent_adr2", 50, "_sAddress"},     {"shp1_ent_pc", 4, "_sZip_Code"},
        {"shp1_ent_pc2", 3, "_sZip_Code"},      {"shp1_srv", 1, "_sDestination_Type"},
        {"shp1_descr", 36, "_sComments"},       {"shp1_ret", 1, "_sReturn"},
        {"shp1_attach", 3, "_sAttachment"},     {"shp1_phone", 15, "_sPhone"},
        {"shp1_satok", 1, "_sSaturdays_OK"},    {"shp1_email", 60, "_sEmail"},
        {"shp1_country", 60, "_sCountry"},      {"shp1_ignore", 1, "_sIGNORE"},
        {"shp1_signed", 1, "_sSigned"},         {"shp1_collect", 3, "_sCollecting"},
    };
    AddTextColumns(*this, kColumns);
    // With '+' as the separator, a phone "+351 21" is exported as "351 21+": its own plus sign is
    // removed and the last one ends the value.
    ExportSetParams('+', false);
}

CShippingDHL::CShippingDHL(CKelmModule* module) : CShippingParcels(module)
{
    // Order does not affect the DHL line, but the names must match those FixedWidthLine asks for.
    // Widths there may differ: a phone holds 20 characters here and 9 are written, while a
    // person's 32 are padded to 40.
    static const TextColumn kColumns[] = {
        {"shp1_acc", 6, "_sAccount"},            {"shp1_ref", 35, "_sCustomer_Reference"},
        {"shp1_pcode", 3, "_sProduct_Code"},     {"shp1_isl_srv", 1, "_sIslands_Service"},
        {"shp1_ent_country", 2, "_sISO_A2_Country"}, {"shp1_ent_id", 10, "_sCustomer_ID"},
        {"shp1_ent_name", 40, "_sName"},         {"shp1_ent_adr1", 40, "_sAddress"},
        {"shp1_ent_adr2", 20, "_sAddress"},      {"shp1_ent_pc", 9, "_sZip_Code"},
        {"shp1_weight", 3, "_sWeight"},          {"shp1_vols", 2, "_sVols"},
        {"shp1_amount", 8, "_sAmount"},          {"shp1_descr", 30, "_sDescription"},
        {"shp1_doc", 20, "_sInvoice"},           {"shp1_person", 32, "_sPerson_to_contact"},
        {"shp1_phone", 20, "_sPhone"},           {"shp1_cur", 3, "_sCurrency"},
    };
    // No ExportSetParams call: CShippingDHL has its own RowExport, which uses neither separator
    // nor quotes.
    AddTextColumns(*this, kColumns);
}
