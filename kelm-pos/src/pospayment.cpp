/*
 * Shows the payment form of a sale, with the sale's own header form supplying the fields. The
 * payment type is looked up first, because its first letter decides whether the reference and
 * change fields are drawn. For other kinds they are reported as rendered but stay blank.
 */
#include "pospayment.h"

#include "docrecords.h"

#include "paytypes.h"

#include "cgi_output.h"
#include "numfmt.h"
#include "sysconfig.h"

#include <string>

CPaymentForm::CPaymentForm(CKelmDoc& sale) : m_Sale(sale) {}

CPaymentForm::~CPaymentForm() = default;

bool CPaymentForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    const std::string variable = name;
    if (variable == "dhd_pay_ref") {
        if (m_cPaymentKind != 'B')
            return true;
    } else if (variable == "dhd_change") {
        if (m_cPaymentKind != 'B' && m_cPaymentKind != 'M')
            return true;
    }
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

const char* CPaymentForm::GetFileName()
{
    // The path is kept in a member so that the returned pointer stays valid after the call.
    m_sFileName = DirPath(dirIncludes, "quorinpos_v5_paymt.html");
    return m_sFileName.c_str();
}

CKelmForm* CPaymentForm::GetForm() { return &DocRecords::Head(m_Sale); }

void ShowPaymentForm(std::unique_ptr<CPaymentForm> form)
{
    if (!form)
        return;
    CDocHeadForm& head = DocRecords::Head(form->Sale());
    head.EnableAllFields();
    // Set after EnableAllFields, so the payment type ends up locked.
    head.SetReadonly("dhd_pay_type", true);
    head.SetMode(modeModify, true);

    CPaymentTypes types;
    // If any step fails, the form keeps the payment kind it was built with and is still shown.
    if (types.RSDeclare(__FILE__, __LINE__) && types.SetFilter("pay_id", head.GetStr("dhd_pay_type")) &&
        types.RSOpen()) {
        if (types.RSFetch() && *types.GetStr("pay_type") != '\0')
            form->SetPaymentKind(types.GetStr("pay_type")[0]);
        types.RSClose();
    }
    // The amount tendered is shown and editable whatever the header's own flags say.
    if (CCol* tendered = head.GetCol("dhd_tendered"))
        tendered->SetDispFlags(kDispFlagsDefaultList);

    form->DoForm();
    cgiHiddenInput("total", fmtnum_Money(0, 0, head.GetMoney("dhd_tot")));
}
