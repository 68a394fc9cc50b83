#pragma once
// Couriers and the parcels handed to them.
//
// ship_couriers is the plain list of courier names that addresses may name. Three couriers take
// their shipments as an import file made from the rows of a picking list: Chronopost (a CSV file
// with ";"), CTT (a CSV file with "+") and DHL (a fixed-width file of 567 characters a line). Each
// has a configuration table (its accounts and service codes) and a parcel table whose rows are
// written one per line by RowExport.
//
// Configuration keys in option lists: a configuration is offered under its row id plus the
// courier's base (1,000,000 Chronopost, 2,000,000 CTT, 3,000,000 DHL); the picking list divides a
// chosen key by 1,000,000 to find the courier and subtracts the base to find the row.
//
// Parcel tables share their first columns: rfi, shp1_id (the date and time that names one picking
// list), shp1_cfg (the configuration's row id) and the row ids of the document, document line,
// customer, contact and address the parcel comes from (shp1_dhd, shp1_dit, shp1_ent, shp1_cnt,
// shp1_adr). Weights, volumes and amounts are stored as text.

#include "kelmform.h"
#include "options.h"

#include <cstdio>
#include <string>

class CKelmModule;

// The key bases of the configuration option lists.
constexpr long kChronoConfigKeyBase = 1000000;
constexpr long kCTTConfigKeyBase = 2000000;
constexpr long kDHLConfigKeyBase = 3000000;

// ---- ship_couriers: courier names ---------------------------------------------------------------------
class CShippingCouriers : public CKelmForm {
public:
    explicit CShippingCouriers(CKelmModule* module = nullptr);

    const char* ID() override { return "shpc"; }
    const char* TableName() override { return "ship_couriers"; }
    const char* Title() override { return "_sShipping_Couriers"; }

    // Seeds CHRONOPOST, DHL, FEDEX and UPS, in that order; a seed that fails is skipped.
    bool OnCreateTable() override;
    // Every courier ordered by shpc_id: key its row id, label shpc_id. False when the query
    // cannot be opened.
    bool loadAsOptions(COptions& options);
};

// ---- Configurations -------------------------------------------------------------------------------------
class CShippingConfigCHRONO : public CKelmForm {
public:
    explicit CShippingConfigCHRONO(CKelmModule* module = nullptr);

    const char* ID() override { return "cfg1"; }
    const char* TableName() override { return "shipping_chr_cfg"; }
    const char* Title() override { return "_sCHRONOPOST"; }

    // Key row id + 1,000,000, label "CHRONO: " and the account. False when the query cannot be opened.
    static bool ShippingOptions(COptions& options);
};

class CShippingConfigCTT : public CKelmForm {
public:
    explicit CShippingConfigCTT(CKelmModule* module = nullptr);

    const char* ID() override { return "cfg1"; }
    const char* TableName() override { return "shipping_ctt_cfg"; }
    const char* Title() override { return "CTT"; }

    // Key row id + 2,000,000, label "CTT: " and the account. When the list is still empty
    // afterwards, a default configuration is stored and offered, and the answer is whether it
    // could be stored. False when the query cannot be opened.
    static bool ShippingOptions(COptions& options);
};

class CShippingConfigDHL : public CKelmForm {
public:
    explicit CShippingConfigDHL(CKelmModule* module = nullptr);

    const char* ID() override { return "cfg1"; }
    const char* TableName() override { return "shipping_dhl_cfg"; }
    const char* Title() override { return "_sDHL"; }

    // Key row id + 3,000,000, label "DHL: " and the account. False when the query cannot be opened.
    static bool ShippingOptions(COptions& options);
};

// ---- Parcels ------------------------------------------------------------------------------------------------
// The columns every parcel table starts with.
class CShippingParcels : public CKelmForm {
public:
    explicit CShippingParcels(CKelmModule* module);

    const char* ID() override { return "shp1"; }

    // The current row as one line of a CSV import file, to `file` or, when null, to the current
    // output (fpOut). Every value that is not hidden (and not shp1_id) is written with the
    // separator, CR and LF removed and followed by the separator (between double quotes first when
    // quoting is on); the line ends with "\r\n". False, writing nothing, when there is no output or
    // it is already in error; false also when the write fails.
    bool RowExport(FILE* file);
};

// Chronopost: a CSV line of 15 values, each followed by ";".
class CShippingCHRONO : public CShippingParcels {
public:
    explicit CShippingCHRONO(CKelmModule* module = nullptr);

    const char* TableName() override { return "shipping_chr"; }
    const char* Title() override { return "_sCHRONOPOST"; }
    const char* ClassName() override { return "CShippingCHRONO"; }
};

// CTT: a CSV line of 22 values, each followed by "+".
class CShippingCTT : public CShippingParcels {
public:
    explicit CShippingCTT(CKelmModule* module = nullptr);

    const char* TableName() override { return "shipping_ctt"; }
    const char* Title() override { return "CTT"; }
    const char* ClassName() override { return "CShippingCTT"; }
};

// DHL: a fixed-width line of 567 characters and "\r\n".
class CShippingDHL : public CShippingParcels {
public:
    explicit CShippingDHL(CKelmModule* module = nullptr);

    const char* TableName() override { return "shipping_dhl"; }
    const char* Title() override { return "_sDHL"; }
    const char* ClassName() override { return "CShippingDHL"; }

    // The current row as one fixed-width line (texts left-aligned, cut and blank-padded, with CR
    // and LF turned into blanks; numbers zero-padded) to `file` or, when null, to the current
    // output. False, writing nothing, when there is no output or it is already in error; false
    // also when the write fails.
    bool RowExport(FILE* file);

private:
    // The line without "\r\n" (567 characters while the numbers fit their fields).
    std::string FixedWidthLine();
};
