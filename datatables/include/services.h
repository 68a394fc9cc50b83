#pragma once
// Services, contracts, service interruptions and insurance listings.
//
// srv_item         CServiceFile           the non-stock items documents sell or buy (line type 'S'),
//                                          each with up to two co-payment parties and the services
//                                          billed to them
// contract_file    CContractFile          recurring billing of a customer: period, frequency,
//                                          billing day, series, price and up to three services
// contract_int     CInterruptionsFile     periods in which a customer's service is suspended
// contract_inslst  CInsuranceListingFile  per invoice, the insurer's and the customer's share
//
// HandleServiceOptions, InvoiceSeriesHelper and the service table's RowCanDelete query on database
// objects of their own (further connections): they see committed rows only.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"

#include <cstdint>

class CKelmModule;

// ---- srv_item -------------------------------------------------------------------------------------------
// One service row. Members in column order, except srv_fin_e (before srv_fin_r) and the co-payment
// columns (srv_co_ent1, srv_co_srv11, srv_co_srv12, srv_co_ent2, srv_co_srv21, srv_co_srv22).
struct srv_stru {
    unsigned long rfi;
    char srv_id[TextBytes(15)];
    char srv_descr[TextBytes(80)];
    char srv_obs[32768 + 1];
    char srv_s_extdesc[1 + 1];
    char srv_s_pos[1 + 1];
    CDecimal srv_up;
    CDecimal srv_uc;
    char srv_unit[TextBytes(15)];
    CDecimal srv_tax;
    char srv_s_taxinc[1 + 1];
    char srv_bdg_r[TextBytes(15)];
    char srv_bdg_e[TextBytes(15)];
    char srv_s_ood[1 + 1];
    long srv_fin_e;
    long srv_fin_r;
    long srv_co_ent1;
    long srv_co_srv11;
    long srv_co_srv12;
    long srv_co_ent2;
    long srv_co_srv21;
    long srv_co_srv22;
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CServiceFile : public CKelmForm {
public:
    explicit CServiceFile(CKelmModule* module = nullptr);
    CServiceFile(const CServiceFile& other);
    CServiceFile& operator=(const CServiceFile& other) = default;   // the copy's connection is its own

    const char* ID() override { return "srv"; }
    const char* TableName() override { return "srv_item"; }
    const char* Title() override { return "_sServices"; }
    const char* TitleSingular() override { return "_sService"; }
    const char* ClassName() override { return "CServiceFile"; }

    bool OnRowAdd() override;                         // default tax rate and the next free code
    // srv_co_ent*: the customers; srv_co_srv*: the services. True for every column.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool RowCanDelete() override;                     // not while a document line sells or buys it
    bool OnRSOpen() override;                         // ordered by srv_id

    void GetData(srv_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const srv_stru& record);             // every member into its column; no save

private:
    CMyDB m_db;                                       // own connection, for RowCanDelete
};

// ---- contract_file ----------------------------------------------------------------------------------------
// One contract row. The member order differs from the column order.
struct ctf_stru {
    unsigned long rfi;
    char ctf_id[TextBytes(15)];
    char ctf_title[TextBytes(40)];
    char ctf_obs[32768 + 1];
    long ctf_ent;
    long ctf_wrk;
    char ctf_freq[TextBytes(8)];
    CDecimal ctf_up;
    CDecimal ctf_tax;
    CDecimal ctf_dsc;
    char ctf_terms[TextBytes(20)];
    CMyDateTime ctf_fm;
    CMyDateTime ctf_to;
    char ctf_s_before[1 + 1];
    short ctf_day;
    char ctf_s_mult[1 + 1];
    long ctf_srv;
    long ctf_srv2;
    long ctf_srv3;
    char ctf_info[32768 + 1];
    char ctf_pay_type[TextBytes(8)];
    char ctf_ser[TextBytes(4)];
    char ctf_s_stt[8 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
    long ctf_dhd;
    long ctf_dit;
    long ctf_kit;
    long ctf_ksn;
};

class CContractFile : public CKelmForm {
public:
    explicit CContractFile(CKelmModule* module = nullptr);   // the user log of its changes is on
    CContractFile(const CContractFile& other);

    const char* ID() override { return "ctf"; }
    const char* TableName() override { return "contract_file"; }
    const char* Title() override { return "_sContracts"; }
    const char* ClassName() override { return "CContractFile"; }

    bool OnRowAdd() override;                         // the next free code, default tax, no discount
    bool OnRowSave() override;                        // a closed contract needs an end date
    bool OnAddOptions(const char* name, COptions& options) override;
    bool RowCanDelete() override;                     // not while its period holds today
    unsigned OnRSFetch(bool fetched) override { return fetched ? 1 : 0; }

    void GetData(ctf_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const ctf_stru& record);             // every member into its column; no save
};

// ---- contract_int -------------------------------------------------------------------------------------------
class CInterruptionsFile : public CKelmForm {
public:
    explicit CInterruptionsFile(CKelmModule* module = nullptr);
    CInterruptionsFile(const CInterruptionsFile& other);
    CInterruptionsFile& operator=(const CInterruptionsFile& other);

    const char* ID() override { return "cti"; }
    const char* TableName() override { return "contract_int"; }
    const char* Title() override { return "_sService_Interruption"; }
    const char* ClassName() override { return "CInterruptionsFile"; }

    // Binds the screen to a customer (0: none): cti_ent becomes read-only, the list shows only that
    // customer's rows and new rows get that customer.
    void SetEntRFI(unsigned long customer);
    unsigned long GetEntRFI() const { return m_nEntRFI; }

    bool OnRowAdd() override;
    // Refuses an interruption that ends before it starts; counts cti_days (both ends included).
    bool OnRowSave() override;
    void OnRowFinish(bool) override {}
    bool OnAddOptions(const char* name, COptions& options) override;   // cti_ent: the customers
    bool RowCanDelete() override { return true; }
    bool OnRSOpen() override;                         // the bound customer's rows, oldest first
    unsigned OnRSFetch(bool fetched) override { return fetched ? 1 : 0; }

private:
    unsigned long m_nEntRFI = 0;
};

// ---- contract_inslst ------------------------------------------------------------------------------------------
class CInsuranceListingFile : public CKelmForm {
public:
    explicit CInsuranceListingFile(CKelmModule* module = nullptr);
    CInsuranceListingFile(const CInsuranceListingFile& other);

    const char* ID() override { return "ctl"; }
    const char* TableName() override { return "contract_inslst"; }
    const char* Title() override { return "_sInsurance_Listing"; }
    const char* ClassName() override { return "CInsuranceListingFile"; }
};

// ---- Option lists ---------------------------------------------------------------------------------------------
// The services keyed by rfi. Value 0: an empty entry "0" first. Choosing: every service, ordered and
// labelled by code ("code - description (price)") or by description ("description - code (price)").
// Not choosing: only the rows whose `column` equals the value (none for 0). `column` must be a
// column name the PROGRAM gives (a name with other than letters, digits and "_" is refused).
// False when the query could not run (the entries added before it stay).
bool HandleServiceOptions(COptions& options, const char* column, unsigned long value, bool choosing, bool byCode);

// The available document series of the entity letter in the document language, keyed by row id
// (`byRowId`) or by series code, labelled "code-title". `condition` is null or an SQL condition that
// the PROGRAM builds: never outside input. False when the query could not run.
bool InvoiceSeriesHelper(COptions& options, EntTypeEnum letter, const char* condition, bool byRowId);
