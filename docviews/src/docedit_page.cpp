// The edit page of a working copy: header form, the lines with their serial inputs and reasons, the
// entry row, the totals; the copy is stored again before the page ends.
#include "docdetails.h"

#include "docforms.h"

#include "basicapp.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "privileges.h"

#include "appstatus.h"
#include "articles.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "discounts.h"
#include "doclines.h"
#include "dockinds.h"
#include "htmltable.h"
#include "prices.h"
#include "resources.h"
#include "screenkit.h"
#include "services.h"
#include "session.h"
#include "sysconfig.h"
#include "taxes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

bool OddSixth(const char* status) { return std::strlen(status) > 5 && (status[5] - '0') % 2 == 1; }

// A line of an invoice made from deliveries that has a quantity but no price takes the price its
// item has for the customer: an article the price of the customer's list (else the user's list or
// the default price) in the document's currency on its date, with the surcharge of its options, its
// tax rates, and the customer's discount or else the discount grid's; a service its own price and
// rate. A price on the other side of tax than the document's prices is converted, and the line
// marked as converted ("1"). Nothing changes when the item or its price cannot be found.
void PriceMissingLine(CPrintableDocument& doc, dit_stru& line)
{
    CDocHeadForm& head = doc.HeadTable();
    const char* status = head.GetStr("dhd_s_stt");
    const bool documentWithTax = std::strlen(status) > 3 && (status[3] == '1' || status[3] == '2');
    CDecimal price;
    bool priceWithTax = false;
    if (line.dit_s_stt[0] == 'P') {
        CStockItem articles;
        if (!articles.RowLoad(static_cast<unsigned long>(line.dit_itm)))
            return;
        auto article = std::make_unique<kit_stru>();
        articles.GetData(*article);
        CItemPrice prices;
        if (!prices.LoadPrice(article->rfi, doc.GetEntRecord().ent_kup, head.GetStr("dhd_cur"),
                              head.GetDateTime("dhd_dt")))
            return;
        price = prices.GetUnitPrice("kup_up");
        UpdateSurcharges(article->rfi, static_cast<unsigned long>(line.dit_op1),
                         static_cast<unsigned long>(line.dit_op2), price);
        priceWithTax = prices.GetStr("kup_s_taxinc")[0] == '1';
        line.dit_tax = article->kit_tax;
        line.dit_tax2 = article->kit_tax2;
        CDecimal discount = doc.GetEntRecord().ent_dsc;
        if (discount.IsZero())
            CheckDiscountByCat(doc.GetEntType(), static_cast<unsigned long>(head.GetInt("dhd_r_6")),
                               static_cast<unsigned long>(article->kit_dsctab), discount);
        line.dit_dsc1 = discount;
    } else if (line.dit_s_stt[0] == 'S') {
        CServiceFile services;
        if (!services.RowLoad(static_cast<unsigned long>(line.dit_itm)))
            return;
        auto service = std::make_unique<srv_stru>();
        services.GetData(*service);
        price = service->srv_up;
        priceWithTax = service->srv_s_taxinc[0] == '1';
        line.dit_tax = service->srv_tax;
    } else {
        return;
    }
    // A rate of -100 would take the whole price as tax: such a price is left as it stands.
    if (priceWithTax != documentWithTax && line.dit_tax != CDecimal(-100)) {
        price = priceWithTax ? price - CalcTax(price, line.dit_tax, true) : price + CalcTax1(price, line.dit_tax);
        std::snprintf(line.dit_s_taxinc, sizeof line.dit_s_taxinc, "%s", "1");
    }
    line.dit_up = price;
}

}  // namespace

void CDocDetails::DrawEditPage(bool verify, unsigned step)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    const char k = m_Series.ser_typcod[0];
    const char e = k ? m_Series.ser_typcod[1] : 0;
    const unsigned mode = DocMode();
    const bool rowsOpen = m_Doc.CanEditRows() || m_Doc.CanAddRows();
    const bool entityKnown = GetEntRFI() != 0 || *head.GetStr("dhd_ent_data") || e == 'a';
    const bool entityNeeded = !(mode == 6 || mode == 7 || (OneOf(k, "12") && e == 'a') || k == 'S');
    const bool originMissing = (OneOf(k, "RW") || (OneOf(k, "12") && e != 'a')) && head.GetInt("dhd_org") == 0;

    head.SetMode(static_cast<modeType>(m_State.GetState()));
    head.EnableAllFields();
    CDocFormHead* form = FormHead();
    form->EnableFormFields();
    FormTotals()->EnableFormFields();
    if (k == '5') {
        head.SetReadonly("dhd_loc", true);
        head.SetReadonly("dhd_qty", true);
    }
    cgiout("<div class=\"%s\">", mode == 6 ? "production docviewForm\" id=\"pos_cli_view"
                                           : "document docviewForm\" id=\"pos_cli_view");
    form->SetupControlFlags();
    form->DoForm();
    cgiHiddenInput("nOrgRFI", "0");
    cgiHiddenInput("org_sel", "");
    cgiHiddenInput("bFmDoc", "1");
    cgiHiddenInput("NumDocLines", static_cast<long>(m_Doc.GetRows().size()));

    if (m_bFurniture)
        cgiouts("<style>input#dit_batch { width:120; } input#dit_auxp2 { width:40; }</style>");
    CHtml& table = Html();
    if (entityKnown || !entityNeeded || IsPOS()) {
        if (OneOf(k, "CY") || (OneOf(k, "RW") && head.GetInt("dhd_org") != 0)) {
            if (!m_Doc.DocReasons().LookupKeyUnsafe("C"))
                m_Doc.ReasonTable().InputReason("_sReason_for_Credit", 0, 0, CDocLineReason::reasonDocument, "", false);
        } else if (originMissing) {
            cgiout("<p style=\"color:red;\">(%s: %s)</p>", qvString2(nullptr, "_sPlease_specify"),
                   qvString2(nullptr, "_sOriginating_Document"));
        }
    } else {
        cgiout("<p style=\"margin:20; font-weight:bold; color:red;\">(%s: %s)</p>", qvString2(nullptr, "_sPlease_specify"),
               qvString2(nullptr, m_Doc.EntityTable().TitleSingular()));
    }
    const bool fromDelivery = IsInvoiceFromDelivery(head.GetStr("dhd_typcod"), m_Doc.GetOriginDoc().dhd_typcod);
    cgiHiddenInput("bEditIntegral", step <= 3 && fromDelivery ? "1" : "0");
    cgiHiddenInput("sn_clear", "0");
    bool traced = false;
    for (const dit_stru& line : m_Doc.GetRows())
        traced = traced || (line.dit_s_stt[0] == 'P' && (line.dit_s_stt2[0] == '1' || line.dit_s_stt2[0] == '2'));
    const bool serialInputs = traced && m_Doc.GetSNMoveType() != 0 && step >= 3;

    table.TableBegin("ItRows\" id=\"docdetails-edit", 100);
    DocRowTitle(table, "FmTtl", false);
    const int current = m_Doc.currentRowIfDetermined() != CKelmDoc::kNoCurrentRow
                            ? m_Doc.currentRowIfDetermined()
                            : static_cast<int>(m_Doc.GetRows().size()) - 1;
    const bool editIntegral = step <= 3 && fromDelivery;
    // A fiscal line of a customer document whose rate asks for it takes the reason of its exemption.
    const bool exemptions = e == 'c' && step > 2 && GlobalSalesTaxEnabled() && IsDocFiscal(head.GetStr("dhd_typcod"));
    int number = 0;
    {
        const LinesPass pass(*this);
        for (dit_stru& line : m_Doc.GetRows()) {
            const int index = number++;
            if (OddSixth(line.dit_s_stt))
                continue;
            if (editIntegral && line.dit_qty.NotZero() && line.dit_up.IsZero())
                PriceMissingLine(m_Doc, line);
            VarSetBool("currentRow", index == current);
            DocRow(number, line, table);
            VarSetBool("currentRow", false);
            if (exemptions && line.dit_tliq.NotZero() && TaxRowOfRate(line.dit_tax).asksReason) {
                char attributes[64];
                std::snprintf(attributes, sizeof attributes, "ditRFI=%lu", line.rfi);
                table.RowBegin(attributes);
                table.CellBeginL(12);
                const std::string title = std::string(VATNameText()) + " " +
                                          fmtnum(line.dit_tax, 0, 2, fmtThousands | fmtCutZeros) + "%";
                const char* reason = m_Doc.LineReasons().LookupKeyUnsafe(std::to_string(line.rfi).c_str());
                m_Doc.ReasonTable().InputReason(title.c_str(), 0, static_cast<unsigned>(line.rfi),
                                                CDocLineReason::reasonLine, reason ? reason : "", false);
                table.CellEnd();
                table.RowEnd();
            }
            if (serialInputs && k != '5') {
                line.dit_loc1 = head.GetInt("dhd_loc");
                SerialNumberRowFields(line, table, index);
            }
        }
    }

    // Focus: the entity box until there is an entity, then the field the mode starts a line with.
    if (step == 3 && rowsOpen) {
        if (!entityKnown && entityNeeded)
            CAppStatus::SetFocusField(mode == 6 ? "kit_id" : "ent_id", true);
        else if (mode == 2 || mode == 6 || mode == 7) {
            if (k == 'A' && std::strcmp(head.GetStr("dhd_f_go"), "0") != 0 && !*head.GetStr("dhd_obs"))
                CAppStatus::SetFocusField("dhd_obs", false);
            else
                CAppStatus::SetFocusField("kit_bc1", true);
        } else {
            CAppStatus::SetFocusField("dit_descr", true);
        }
        if ((entityKnown || !entityNeeded) && !originMissing)
            DocRowForm(table);
    }
    table.TableEnd();

    (void)m_Doc.Totalize();   // its failures are listed; the page shows them
    m_Doc.SaveTemporary();
    cgiHiddenInput("doc-total", fmtnum(head.GetMoney("dhd_tot"), 0, -1, fmtMoney | fmtThousands | fmtNoPad));
    if (verify) {
        m_nSaveStage = 0;
        if (m_Doc.IsValidDoc(true, nullptr))
            m_Doc.IsValidDocSN(true);
        m_nSaveStage = 1;
    }
    CActionItemForm task("a1");
    task.AddActionCheckbox("_sRegister_New_Task");
    CKelmFormTotals* totals = FormTotals();
    if ((m_State.GetState() == 201 || head.IsDraft()) && e == 'c' && UserAccessToModule(36))
        totals->SetActionForm(task);
    cgiouts("<br />");
    totals->SetupControlFlags();
    totals->DoForm();
    cgiouts("<div class=\"clear\"></div></div>");
    EditFormFinalProcessing();
    VarSet("addClassMain", (std::string(VarGet("addClassMain")) + " doc-edit").c_str());
    DrawCommands(m_State.GetState());
    CAppStatus::AddClientScript("app_docdetails.js");
    CAppStatus::AddClientScript("docedit.js");
}
