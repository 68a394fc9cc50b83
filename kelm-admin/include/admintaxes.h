#pragma once
// The sales-tax rates of the administration ("sapp" = "doc_taxes") and the change of a rate on
// articles, services and contracts.
//
//   AdminTaxesForm  doc_taxes as a table screen ordered by rate: exactly one default rate; a
//                   modified rate that another row already has keeps the row's old rate; after a
//                   change the counts of articles and services at the old rate and the link that
//                   moves them ("modivat", "oldtax", "newtax", two decimals with a point)
//   ChangeSalesTax  the link's work, for the link's post with the page's action number only (the
//                   link posts its parameters; a GET of them changes nothing): articles, services and contracts move to the new rate and a
//                   row of the old rate, valid until yesterday, is added when missing; all of it in
//                   one transaction, so that a failure leaves every rate as it was
//
// Rates are shown, and kept in tax_id, as fmtnum's text at two decimals with trailing zeros cut
// and thousands separators ("23", "6,5").

#include "taxes.h"

#include "decimal.h"
#include "mydb.h"

#include <memory>
#include <string>

class CKelmModule;

class AdminTaxesForm : public CTaxes {
public:
    explicit AdminTaxesForm(CKelmModule* module = nullptr);
    ~AdminTaxesForm() override;
    AdminTaxesForm(const AdminTaxesForm&) = delete;
    AdminTaxesForm& operator=(const AdminTaxesForm&) = delete;

    // A posted rate that is no number or below 0 is refused. The default row takes the mark from
    // every other row; a row that is not the default is refused while no other row is, and its
    // box is ticked for the next try. A modified rate that another row has keeps the old one.
    bool OnRowSave() override;
    // After a saved change of rate: the counts at the old rate and the link that moves them.
    void OnRowFinish(bool saved) override;
    bool OnRSOpen() override;                         // ordered by tax
    // The posted values; after a save refused for want of a default rate the box stays ticked.
    void GetFormData() override;

private:
    void WriteCounts(const CDecimal& rate);
    CDecimal m_OldTax;
    CDecimal m_NewTax;
    bool m_bNewKept = false;                          // the new rate was kept from the form
    CMyDB m_DB;                                       // the screen's own connection
    std::unique_ptr<CTaxes> m_pStored;                // reads the stored row on m_DB
    bool m_bRateChange = false;
    bool m_bTickDefault = false;                      // the save was refused for want of a default
};

// The text of a rate as shown and kept in tax_id ("23", "6,5").
std::string SalesTaxText(const CDecimal& rate);

// The link's work with the request's "oldtax" and "newtax" on a connection of its own; refused
// (reported) unless the request is the page's post with its action number.
bool ChangeSalesTax();
// Moves articles, services and contracts from the old rate to the new one (texts of numbers with a
// point) and adds the old rate's row (valid until yesterday, code and reason mark of the new rate's
// row) when no row has it: one transaction on `db`, a failure rolls everything back and is
// reported. Equal rates write nothing; a rate that is no number changes nothing and is reported.
// Then the counts of articles and services at the new rate. True when the rates were moved.
bool ChangeSalesTax(const char* oldtax, const char* newtax, CMyDB& db);
