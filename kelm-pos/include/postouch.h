#pragma once
// The touch-screen sale: one page (template "quorinpos_v5_pos.html") over a temporary document of
// the series the cashier picked, and the asynchronous requests ("type", "arg") of its touches,
// scans and keys. An answer is a set of hidden fragments (div class "hidden", id the fragment)
// followed by one script block that moves them into the page's frames; an answer that begins with
// "#" is a message instead.
//
// Stages (the request's current one, kept in the session value "editstage"):
//   100  no sale (no series, or the workstation's cash journal is not open)
//   300  selling                 310 paying (315 too, with the sale controls as at 300)
//   320  print a saved document ("pos_print"), then 300
//   3010 choosing a customer (3015 the same)
// Session values of a sale: "lDocument" (the series), "tmpdoc" (the temporary document),
// "editstage", "fam_rfi" (the family last chosen).
//
// The payment type and the amount tendered that "payment" and "payment_cfm" set are stored on the
// temporary document, so that the final save ("docPrint1") carries them. The final save finishes
// only a document that is still temporary: a repeated "docPrint1" records no second sale.

#include "quorindoc.h"
#include "params.h"
#include "templates.h"

#include <memory>
#include <string>

class CPOSCustomerForm;

class CPOSTouchScreen : public CHtmlForm {
public:
    CPOSTouchScreen();
    ~CPOSTouchScreen() override;

    // ---- CHtmlForm operations --------------------------------------------------------------------------
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;               // "quorinpos_v5_pos.html" in the includes folder
    CKelmForm* GetForm() override;                    // the CSysParams record

    // ---- Added operations, in slot order ---------------------------------------------------------------
    // The family buttons (families) or the buttons of one family's articles (family 0: the services).
    virtual void DrawItemButtons(bool families, unsigned long family);
    virtual void HandleAsyncRequest();                // the answer of one asynchronous request
    virtual void DrawItemList();                      // the table "#irows", at least 5 rows
    virtual void DrawPaymentForm();                   // CPaymentForm over the sale

    // False only when the cashier cancelled the sale at stage 300 (the caller shows the home page).
    bool RunPage();
    // Reopens or starts the sale's temporary document; false when none can be had.
    bool OpenSale(unsigned long series, unsigned long temporary);
    // Sets the sale's customer (negative: the one-off customer of that earlier document); true when
    // a customer was set.
    bool SetSaleCustomer(long customer);
    void ShowCustomerForm();
    CPOSCustomerForm& GetCustomerForm();              // built on first use
    void DrawSaleControls();                          // the variable "controls2"

    CTempQuorinDoc& Sale() { return m_Sale; }
    unsigned long CurrentFamily() const { return m_nFamily; }
    unsigned SaleFlags() const { return m_nFlags; }

private:
    // Handlers of the variables' table.
    bool DrawPageName(const char* name, bool doubleDollar, bool query);
    bool DrawNothing(const char* name, bool doubleDollar, bool query);
    bool DrawSaleControlsVar(const char* name, bool doubleDollar, bool query);
    bool DrawKeyboardLink(const char* name, bool doubleDollar, bool query);
    bool DrawItems(const char* name, bool doubleDollar, bool query);
    bool DrawItemInputVar(const char* name, bool doubleDollar, bool query);
    bool DrawTotal(const char* name, bool doubleDollar, bool query);
    bool DrawCustomer(const char* name, bool doubleDollar, bool query);
    bool DrawPaymentControlsVar(const char* name, bool doubleDollar, bool query);

    bool AddItem(const std::string& type);
    void FinishSale();
    void SearchCustomer();
    void RecoverSale(const char* arg);
    bool StorePayment(const char* type, const char* tendered);
    void DrawPaymentTypes();
    void DrawItemInput();
    void DrawCustomerText();
    void DrawPaymentControls();
    void Fragment(const char* id, void (CPOSTouchScreen::*draw)());
    void FragmentText(const char* id, const std::string& html);
    bool ArticleButtons(unsigned long family);
    void ServiceButtons();
    void FamilyButtons();

    CTempQuorinDoc m_Sale;
    CSysParams m_Params;
    std::unique_ptr<CPOSCustomerForm> m_pCustomerForm;
    unsigned long m_nFamily = 0;
    unsigned m_nFlags = 0;                            // bit 0 a sale is open, bit 1 it has lines
    unsigned m_nDescrWidth = 30;
    unsigned long m_nSaved = 0;                       // the document the last "docPrint1" saved
};

// The request's stage and the session's "editstage".
void SetSaleStage(unsigned stage);
unsigned SaleStage();
// The error list as one message: "_sInvalid_input" or "_sWarning", ": ", each message and ". ".
void GetPOSMessageText(std::string& text);
// "#" and the message: the browser shows it as text.
void WriteErrorReply();
// "dspMsg('<message>');" (or "dspMsg();"), in a script block of its own when asked.
void WriteMessageScript(bool ownBlock);
// A link of that class around the image that does not take the focus from the item entry.
void DrawImageLink(const char* cls, const char* image, const char* handler);
