#pragma once
// Contracts: the contracts module of the main program (area "D") and its invoicing runs.
//
//   CContractFileManager    the contracts table screen (contract_file) with the status choices of
//                           its list and its list cells; the customer record screen uses it alone,
//                           bound to one customer (SetEntRFI).
//   CContractsMenu          the whole module: the search form "ctf_form1.html", the top-menu entries
//                           of the run codes, the interruptions screen and the invoicing runs, which
//                           build one invoice per pending period of a contract.
//   CContractInvoicingForm  the criteria form of a run.
//   CContractTextVars       the "$" variables of contract and service texts on an invoice.
//   LifeInvoicingPeriod     the period and next start of a life contract.
//
// An invoicing run (run codes below) goes through three requests; its state is decided by the
// button the page was posted with:
//   1 list       no button, _aRefresh or _aCancel: every pending period, with a check box each;
//                nothing is written
//   2 selection  _aGenerate: only the ticked periods are built again and shown; nothing is written
//   3 save       _aSave: the ticked periods are stored as final, numbered (and, for signed kinds,
//                signed) invoices, each in one transaction of its own, and handed to batch printing
// States 2 and 3 need at least one ticked box, else the run shows state 1 with "_sPlease_select";
// state 3 also needs the page's pending action number, which it takes and marks done (a page
// posted twice stores nothing more: state 1 with "_sBad_form_state").
// Check box i ("ctf_bill_<i>") counts the pending periods in the same order in every state; beside
// it the hidden "ctf_key_<i>" names its period ("<contract record number>/<period start
// yyyy-mm-dd>"). In states 2 and 3 a ticked box whose period is no longer the one of its index (a
// contract or invoice changed between the requests) is skipped and reported, so that no period is
// invoiced that nobody picked.
//
// Stored formats others rely on:
//   invoices  dhd_freq the contract's record number (as text), dhd_shp_dt the period start,
//             dhd_f_1 "0": a period counts as invoiced while such a final invoice that is not
//             voided exists (a life run also needs the document letter I, S or M)
//   session   "run_ctf" the run code, "_lStatus" the status choice of the list, "_lSearch_for" the
//             search text, "ctf_inv_date" the invoice date (display format); "bprinting_file" the
//             print list of a saved run (a temporary file of invoice record numbers, "%ld\n" each)
//             and "bprinting" (cleared) for batch printing
//   profile   "ctf_customer" the customer filter ("*" or "" all), "ctf_dt1" and "ctf_dt2" the dates
//             of the run (yyyy-mm-dd), "ctf_series" the series' record number, "ctf_due_date" the
//             due-date choice of a life run ("0" automatic, "1" today, "2" first day, "3" last day)
//   codes     new contracts take their code from the code generator of letter 'o'
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "forms.h"
#include "htmltable.h"
#include "screens.h"
#include "services.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"
#include "options.h"
#include "utilities.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CKelmModule;
struct dhd_stru;
struct dit_stru;

namespace contracts {
class CContractDoc;
}

// ---- Run codes (session value "run_ctf") --------------------------------------------------------------
enum ContractModes : unsigned {
    cmInterruptions = 3,      // the interruptions table
    cmLifePending = 20,       // life run: contracts whose services have no co-payer
    cmLifeCustomerShare = 21, // life run: contracts whose service has a co-payer, the customer's share
    cmLifeCoPayment = 22,     // life run: contracts of co-payer customers, invoices to the co-payer
    cmContracts = 200,        // the contracts list and editor
    cmContractLink = 230,     // the same, reached from the contract link of an invoice row
    cmPlainPending = 231,     // plain run over every open contract
    cmLifeOutstanding = 241,  // life run, the selection of 20
};

// ---- CContractTextVars: the "$" variables of invoice texts ------------------------------------------------
// A variable is "$" followed by letters and digits; the character after the name is copied after the
// value. month, mes: the translated month name of the period start; year, ano: its year; date, data,
// date1, data1, dt1: the period start; date2, data2, dt2: the period end (display format). An unknown
// name is written without its "$"; a "$" not followed by a letter or digit is dropped.
class CContractTextVars {
public:
    CContractTextVars() = default;
    CContractTextVars(const CContractTextVars&) = default;
    CContractTextVars& operator=(const CContractTextVars&) = default;
    virtual ~CContractTextVars() = default;

    // Replaces the name (without "$") by its value; false, the name unchanged, for an unknown one.
    virtual bool ExpandVar(std::string& name);

    // The contract is the caller's and must outlive the expansions (null: none).
    void SetValues(const ctf_stru* contract, const CMyDateTime& invoiceDate, const CMyDateTime& dueDate,
                   const CMyDateTime& from, const CMyDateTime& to);
    void SetPeriod(const CMyDateTime& from, const CMyDateTime& to);
    const CMyDateTime& From() const { return m_dtFrom; }
    const CMyDateTime& To() const { return m_dtTo; }
    // The expanded text (null counts as ""), valid until the next call.
    const char* ExpandText(const char* text);

private:
    std::string m_sText;
    CMyDateTime m_dtInvoice{0u}, m_dtDue{0u}, m_dtFrom{0u}, m_dtTo{0u};
    const ctf_stru* m_pContract = nullptr;
};

// ---- LifeInvoicingPeriod -------------------------------------------------------------------------------------
// The period a life contract invoices for the start `start`, by its invoicing position (ctf_s_before)
// and its frequency's count n (the first character of ctf_freq as a digit 1..9, else 1; the letter
// does not change the period): "2" next: start + n months .. start + 2n months - 1 day, next start
// start + n months; "0" previous: start - 1 month .. start - 1 day, next start start + 1 month; any
// other position (current): start .. start + n months - 1 day, next start start + n months. Months
// move the year and month and keep the day; a day the target month lacks becomes its last day.
// An empty start gives empty dates.
void LifeInvoicingPeriod(const CMyDateTime& start, const char* position, const char* frequency, CMyDateTime& from,
                         CMyDateTime& to, CMyDateTime& next);

// ---- CContractFileManager: the contracts table screen ---------------------------------------------------------
// Status choices of the list (m_nViewMode; applied in the choose and search modes):
//   1 open contracts whose customer is no co-payer and whose service ctf_srv has no first co-payer
//   6 open contracts whose service ctf_srv has a first co-payer
//   5 open contracts whose customer is a co-payer (of any service)
//   2 closed (ctf_s_stt "1"), 3 suspended ("2"), 4 no filter, 9 every contract (after construction)
// Open: ctf_s_stt "0" or none.
class CContractFileManager : public CContractFile {
public:
    explicit CContractFileManager(CKelmModule* module = nullptr);
    CContractFileManager(const CContractFileManager&) = delete;
    CContractFileManager& operator=(const CContractFileManager&) = delete;

    // Limits the list to that customer (0: all) and makes ctf_ent read-only.
    void SetEntRFI(unsigned long customer);
    void SetViewMode(unsigned mode) { m_nViewMode = mode; }
    unsigned GetViewMode() const { return m_nViewMode; }
    // Adds the unit price without tax of the service to the sum: nothing for 0 or a service that is
    // not found; a price with tax included (srv_s_taxinc "1") is divided by 1 + srv_tax / 100.
    void CheckService(unsigned long service, CServiceFile& table, CDecimal& sum);

    bool OnRowAdd() override;                         // the bound customer
    bool OnRowSave() override;                        // "_sPeriod" for a begin after the end
    bool OnRSOpen() override;                         // the bound customer, the status choice
    unsigned OnRSFetch(bool fetched) override;        // the co-payer tests of choices 1, 5 and 6
    // ctf_up with the services' prices, ctf_title with notes and info, ctf_freq with the position,
    // ctf_ser with the contract's last invoices, ctf_srv after its serial numbers.
    bool OnListRowDrawFieldData(CCol* column) override;

protected:
    // The connection of the look-ups made while the contracts are read (the program's here).
    virtual CMyDB& Lookups();
    // Whether the customer is a co-payer of some service.
    bool IsCoPayer(long customer);
    // The translated label of a list column's value, else the value; HTML-escaped.
    std::string ColumnText(const char* column);

    unsigned long m_nCustomer = 0;
    unsigned m_nViewMode = 9;

private:
    void DrawLastInvoices(bool& drawn);
};

// ---- CContractInvoicingForm: the criteria of a run --------------------------------------------------------------
// One row of eight cells: _lCustomer, _lDue_Date (empty for the plain run 231), _lBetween, _lAnd,
// _aRefresh, _lDocument, _lInvoice_Date, _aGenerate. Its defaults come from the profile and session
// values above; the series offered are those of OfferedInvoiceSeries.
class CContractInvoicingForm : public CQuorinFormDriver {
public:
    CContractInvoicingForm(CHtml* html, unsigned runCode);
    ~CContractInvoicingForm() override;

    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;   // the label of _lBetween

private:
    void SetDefaults();

    unsigned m_nRunCode;
    char m_sCustomer[40 + 1] = {};
    COptions m_Series;
    COptions m_DueChoices;
    CMyDateTime m_dtInvoice{0u}, m_dtBetween{0u}, m_dtAnd{0u};
    FLD_STRU m_Cells[8];
};

// The series a run may invoice in: those of the document menu 7 whose type code begins with I, M,
// S or J, keyed by record number and labelled with their titles. `lastInvoice` (when given)
// receives the last series of type I listed, else the last listed, else 0.
void OfferedInvoiceSeries(COptions& series, unsigned long* lastInvoice = nullptr);

// ---- CContractsMenu: the contracts module ------------------------------------------------------------------------
class CContractsMenu : public CContractFileManager, public CRenderVar {
public:
    // The pending invoices of a co-payer: pairs of source document and co-payment service.
    typedef std::vector<std::pair<unsigned long, unsigned long>> PendingList;

    explicit CContractsMenu(CKelmModule* module = nullptr);
    ~CContractsMenu() override;

    // The module page: by run code the contracts list with its search form, the interruptions or a
    // run. True when the request was answered.
    bool Home() override;
    bool OnRowAdd() override;                         // the next code of letter 'o'; refused without one
    void OnRowFinish(bool saved) override;            // a new contract's code becomes the last one
    bool OnRSOpen() override;                         // the search text, the order chosen
    bool OnListRowDrawFieldData(CCol* column) override;   // a co-payer customer in bold
    void DrawMenu(const char* printArgument = nullptr) override;   // none while selecting
    // "chStt", "chOrd" and "inSea" of "ctf_form1.html"; false for any other name.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // The record number of the first customer the quick search finds; 0 when none.
    unsigned long FindCustomerBySearch(const char* text);
    // The module drawn as a pick list (no view, modify or delete links).
    void SelectItem();

    // ---- The runs ------------------------------------------------------------------------------------------
    // The plain run (231) and the life run (20, 21, 22, 241) of the current run state; false when the
    // contracts could not be read or the run's document could not be made.
    bool ProcessContractInvoicing(ContractModes mode);
    bool ProcessLifeInvoicing(ContractModes mode);

    // ---- One invoice ----------------------------------------------------------------------------------------
    // The invoice of the period m_dtPeriodFrom..m_dtPeriodTo of the contract, built in the run's
    // document, validated, in state 3 stored, and listed. `dueGiven`: the due date is the given one
    // (life run), else worked out from the terms. `pending`: the co-payer pairs of run 22. True when
    // the invoice is valid (and, in state 3, stored); `stop` is set on every failure.
    bool BuildInvoice(ContractModes mode, CMyDateTime& invoiceDate, CMyDateTime& dueDate, ctf_stru& contract,
                      unsigned unused, bool& stop, bool dueGiven, const PendingList* pending = nullptr);
    // Appends the service line of `service` (and its notes) to the lines; the quantity is the
    // header's dhd_qty. `partial` writes "2" as 5th status character (no caller sets it).
    void InvoiceService(dit_stru& line, const srv_stru& service, std::vector<dit_stru>& rows, dhd_stru& header,
                        bool partial);
    // Text lines from a text: null one empty line, "" none, otherwise the text broken into pieces
    // of at most GetDescrLen characters, each a copy of `line` with the piece as dit_descr.
    void AddTextItems(const char* text, std::vector<dit_stru>& rows, dit_stru& line);
    // "<title> (<code>)", then the expanded notes, as text lines.
    void AddContractTitleLines(const ctf_stru& contract, std::vector<dit_stru>& rows, dit_stru& line);
    // An empty line record of the kind with the header's date and currency.
    void MakeContractLine(dit_stru& line, char kind, const dhd_stru& header);
    // The parts of the period m_dtPeriodFrom..m_dtPeriodTo that no interruption of the contract's
    // customer covers, in date order: key the first day, label the last (yyyy-mm-dd).
    void ExtractInvoicingPeriods(COptions& periods, const ctf_stru& contract);
    // Run 22: the invoices to the co-payer (the contract's customer) for what its insured customers
    // were billed in the period and was not billed to it yet.
    void ProcessARSServices(ctf_stru& contract, CMyDateTime& invoiceDate, CMyDateTime& dueDate);
    // The co-payment lines of one source document; false when its period lies outside the run's.
    bool InvoiceARSServices(unsigned long source, unsigned long insured, const srv_stru& coService, dit_stru& line,
                            dhd_stru& header, bool unused);

    unsigned GetRunState() const { return m_nRunState; }

protected:
    CMyDB& Lookups() override { return m_db; }

private:
    bool InvoicingBranch(unsigned runCode);
    unsigned DecideRunState();
    void StoreCriteria();
    void InvoicingToolbar();
    bool StartRun(ContractModes mode, int defaultFrom, int defaultTo, std::string& customerFilter, CMyDateTime& from,
                  CMyDateTime& to);
    bool ReadContracts(const CMyDateTime& to, std::vector<ctf_stru>& contracts);
    bool KeepContract(const ctf_stru& contract, const CMyDateTime& from, const CMyDateTime& to,
                      const std::string& customerFilter, bool life);
    bool LifeContract(ContractModes mode, const ctf_stru& contract, bool& coPayerCustomer);
    void LifePeriods(ContractModes mode, ctf_stru& contract, const CMyDateTime& from, const CMyDateTime& to,
                     bool& stop);
    bool AlreadyInvoiced(const ctf_stru& contract, const CMyDateTime& start, bool life);
    bool InvoicePeriod(ContractModes mode, CMyDateTime& invoiceDate, CMyDateTime& dueDate, ctf_stru& contract,
                       bool& stop, bool dueGiven, const PendingList* pending);
    bool BoxStillNamesPeriod(const ctf_stru& contract);
    void EndRun();
    void FailContract(const ctf_stru& contract);

    bool InvoiceLines(ContractModes mode, ctf_stru& contract, dhd_stru& header, const PendingList* pending,
                      std::string& warnings);
    bool ContractLines(ContractModes mode, const ctf_stru& contract, dhd_stru& header, std::vector<dit_stru>& rows);
    bool ServiceLines(ContractModes mode, const ctf_stru& contract, dhd_stru& header, std::string& warnings);
    bool CustomerShare(const ctf_stru& contract, dhd_stru& header, const COptions& parts, std::string& warnings);
    bool DeliveryLines(const ctf_stru& contract, const dhd_stru& header);
    void ListInvoice(bool succeeded, bool stored, const std::string& message, const ctf_stru& contract,
                     const CMyDateTime& dueDate);
    void ListTitleRow();
    void ListLines();

    CContractTextVars m_textVars;
    CMyDB m_db;                                       // look-ups while the contracts are read
    CHtml m_list;                                     // the run's list of invoices
    std::unique_ptr<contracts::CContractDoc> m_pDoc;  // the document of every invoice of a run
    int m_nRowIndex = 0;
    CDecimal m_decNet, m_decTax, m_decTotal;
    int m_nDocCount = 0;
    CMyDateTime m_dtPeriodFrom{0u}, m_dtPeriodTo{0u};
    unsigned m_nRunMode = 0;
    FileHandle m_pPrintList;                          // state 3: the print list being written
    bool m_bSelecting = false;
    std::string m_sSearch;
    unsigned m_nRunState = 0;

    std::string m_sPrintListPath;
    bool m_bPrintListWritten = false;
};
