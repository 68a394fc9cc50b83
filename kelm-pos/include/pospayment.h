#pragma once
// The payment form of a touch-screen sale: the template "quorinpos_v5_paymt.html" over the header of
// the sale's temporary document (doc_c_dhd). The amount tendered is always editable; the payment type
// (dhd_pay_type) is shown read-only; the kind of the payment type (pay_type of doc_pay_types) decides
// the rest:
//   kind      dhd_pay_ref   dhd_change
//   M money       -            shown
//   B check     shown          shown
//   C D W S O     -              -       (a payment type not found counts as O)
// After the form a hidden input "total" carries dhd_tot in the user's number format.

#include "doc_lib.h"
#include "templates.h"

#include <memory>
#include <string>

class CPaymentForm : public CHtmlForm {
public:
    explicit CPaymentForm(CKelmDoc& sale);   // the sale's document, not owned
    ~CPaymentForm() override;

    // "dhd_pay_ref" and "dhd_change" drawn only for the kinds above (nothing otherwise); every other
    // name as CHtmlForm draws it over the header.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;
    CKelmForm* GetForm() override;

    char PaymentKind() const { return m_cPaymentKind; }
    void SetPaymentKind(char kind) { m_cPaymentKind = kind; }
    CKelmDoc& Sale() { return m_Sale; }

private:
    CKelmDoc& m_Sale;
    char m_cPaymentKind = 'O';
    std::string m_sFileName;
};

// Prepares the header (every field enabled, dhd_pay_type read-only, modify mode), looks the payment
// kind up, draws the form and the hidden "total"; the form is destroyed afterwards.
void ShowPaymentForm(std::unique_ptr<CPaymentForm> form);
