#pragma once
// Courier picking lists and the shipping manager (area '4').
//
// A courier configuration identifier names a courier and one of its accounts: courier x 1,000,000
// plus the row id of the account in that courier's configuration table (1 Chronopost, 2 CTT,
// 3 DHL; couriers.h). The user profile value "shpmod" holds the chosen one, a document's
// dhd_courier the one it waits for. A shipment batch is every row of one courier's shipment table
// with one account (shp1_cfg) and one batch identifier (shp1_id, the moment the picking list was
// processed, "yyyy-mm-dd hh:mm:ss"); the session value "shp1_id" names the batch viewed or
// downloaded.
//
// The manager's list state "SBrw:stt":
//   101/102  the batches of the chosen account, newest first, with their counts
//   201      a new picking list: the documents waiting for the account, every one ticked
//   110      one batch's documents (a batch link, or the picking list just processed), which sends
//            the browser on to the download 200 ms later
//   120      the download: "Chronopost-<10>.csv", "CTT-<10>.exp" or "DHL-<10>.exp" (the first 10
//            characters of the batch identifier), the rows written by the table's RowExport in
//            record order; a batch without rows shows the list instead
//   501      ends the manager without an answer
//
// Processing a picking list ("_aProcess_Shipping") needs the page's pending action number, and a
// row is shipped only when its box "shipping_<n>" was posted and the hidden "doc_<n>" of the same
// position names the document now listed there: a repeated post or a document added between
// display and post ships nothing nobody ticked. Each document's shipment row and its shipping date
// dhd_shp_dt are stored in one transaction on one connection; a failure stops the batch there and
// keeps the documents before it.
//
// Texts of the database (names, addresses, series, the batch identifier) reach the page escaped;
// the batch identifier of the request reaches SQL escaped.

#include "docbrowser.h"

#include "addresses.h"
#include "couriers.h"
#include "dochead.h"
#include "entities.h"

#include "options.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// ---- Courier of a configuration ------------------------------------------------------------------------
enum CourierEnum { courierChrono = 1, courierCTT = 2, courierDHL = 3 };

// The courier of a configuration identifier: 1 Chronopost, 3 DHL, anything else CTT.
CourierEnum CourierOfConfig(unsigned long config);
// The courier number itself (identifier / 1,000,000), 0 for none.
unsigned long CourierNumberOf(unsigned long config);
// The account's row id: the remainder after the courier's millions.
unsigned long AccountOfConfig(unsigned long config);

// ---- Shipment row mapping ----------------------------------------------------------------------------------
// True when the payment terms hold, at any position and in any letter case, one of the words that
// ask the courier to collect the amount on delivery.
bool CheckCourierWords(const dhd_stru& document);

// The post code at the start of an address line and the rest after it (leading blanks removed).
// Portuguese documents: up to 10 counted characters, digits kept, the first "-" or blank as "-", a
// second one or a letter ending it, anything else skipped uncounted. Others: the first words within
// 10 characters.
void SplitPostCode(const char* line, bool portuguese, std::string& code, std::string& rest);
// The same by the document language (GetDocLangID exactly "PT").
std::string PostCodeOf(const char* line, std::string* rest = nullptr);
std::string LocalityOf(const char* line);

// The contact person of a shipment.
struct ShipmentContact {
    unsigned long rfi = 0;
    std::string name, position, phone, email;
};

// The configuration values of the account a shipment is for.
struct ShipmentConfig {
    std::string acc, srv, ret, attach, satok, signed_, collect, pcode;
};

// What a shipment row is made of: the document, its customer (record or one-off data), the address
// and contact chosen for it, the account and the batch.
struct ShipmentSource {
    dhd_stru document{};
    ent_stru customer{};
    adr_stru address{};
    ShipmentContact contact;
    ShipmentConfig config;
    unsigned long account = 0;
    std::string batch;             // the batch identifier, "yyyy-mm-dd hh:mm:ss"
    std::string companyCountry;    // cmp_country
    bool portuguese = false;       // the document language is "PT"
};

typedef std::vector<std::pair<std::string, std::string>> ShipmentColumns;

// The columns of the courier's shipment table for one document, in the order they are set.
ShipmentColumns ShipmentRow(CourierEnum courier, const ShipmentSource& source);

// The one-off customer data of a document without customer record (name 40, phone 20, fax 20,
// three address lines of 40, tax id 20, e-mail 35), padded with blanks to 255 before it is cut.
struct OneOffCustomer {
    std::string name, phone, fax, adr1, adr2, adr3, taxid, email;
};
OneOffCustomer CutOneOffCustomer(const char* data);
// The data as the current rows of the entity table (cleared first) and of the address table (its
// three lines), so the lists read them as they read a customer record.
void PutOneOffCustomer(const OneOffCustomer& one, CEntityFile& entity, CEntityAddr& address);

// ---- Picking lists ------------------------------------------------------------------------------------------
// The documents waiting for one courier account, ticked and turned into one shipment batch. Created
// and run by the shipping manager only.
class CShippingBrowserCHRONO : public CDocBrowser {
public:
    CShippingBrowserCHRONO();
    ~CShippingBrowserCHRONO() override;

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;      // "_sThere_are_no_matching_records"; false

    // Makes the batch of the ticked rows (with "_aProcess_Shipping" and a pending action number),
    // then draws the list (the new batch, or the batch of the session's "shp1_id" in view mode).
    // False when nothing was drawn or a store failed.
    virtual bool ProcessShipping();

protected:
    CShippingBrowserCHRONO(CourierEnum courier, std::unique_ptr<CShippingParcels> shipments);

    // The configuration values of the account; false (empty values) when the row is missing.
    virtual bool LoadConfig(unsigned long account, ShipmentConfig& config);
    // "_sPlease" and the courier's admin place, as the missing-configuration error says.
    virtual std::string MissingConfigText() const;
    const char* ShipmentTable() { return m_shipments->TableName(); }

    CMyDB m_dbAddress;
    CEntityAddr m_shipAddress;
    CMyDB m_dbContacts;
    CEntityContact m_contacts;
    CMyDB m_dbShipments;
    std::unique_ptr<CShippingParcels> m_shipments;
    CMyDB m_dbBatch;
    CourierEnum m_courier;
    bool m_bProcess = false;
    bool m_bPosted = false;
    bool m_bView = false;
    unsigned long m_courierCfg = 0;

private:
    void LoadRowParties();
    void LoadContact();
    ShipmentSource RowSource(const ShipmentConfig& config, const std::string& batch) const;
    bool ShipTickedRows(const std::string& batch);
    bool ShipOne(const ShipmentSource& source);
    // The documents the posted page ticked: "shipping_<n>" with the record number in "doc_<n>".
    void CollectTicked();
    void DrawRedirect();

    ShipmentContact m_contact;
    std::set<unsigned long> m_ticked;
    bool m_bSecondRow = false;
};

class CShippingBrowserCTT : public CShippingBrowserCHRONO {
public:
    CShippingBrowserCTT();

protected:
    bool LoadConfig(unsigned long account, ShipmentConfig& config) override;
    std::string MissingConfigText() const override;
};

class CShippingBrowserDHL : public CShippingBrowserCHRONO {
public:
    CShippingBrowserDHL();

protected:
    bool LoadConfig(unsigned long account, ShipmentConfig& config) override;
    std::string MissingConfigText() const override;
};

// The picking list of a courier; null for a courier number other than 1, 2 or 3.
std::unique_ptr<CShippingBrowserCHRONO> MakePickingList(unsigned long courierNumber);

// ---- Shipping manager ---------------------------------------------------------------------------------------
class CShippingManagerBrowser : public CKELMBrowser {
public:
    CShippingManagerBrowser();
    ~CShippingManagerBrowser() override;

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;      // false
    void PrepareReport() override;

    // The request's entry; false only for the state 501.
    virtual bool Manage();

private:
    // Takes a posted "shpmod" into the profile when the list offers it; reports it otherwise.
    void TakePostedConfig();
    bool Download();
    const char* ShipmentTable() const;

    CMyDB m_dbBatches;
    COptions m_configs;
    std::string m_batch;
    std::string m_count;
    unsigned long m_config = 0;
    bool m_bTableOpen = false;
    bool m_bSecondRow = false;
};

// The area '4' of the main program: runs the shipping manager for the request.
bool HandleShippingManager();
