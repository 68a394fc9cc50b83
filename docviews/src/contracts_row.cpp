// The row of an invoice in the list of a run: its check box or outcome, number or date, due date,
// period, contract and customer with the invoice's lines and totals.
#include "contracts.h"

#include "contracts_shared.h"
#include "templates.h"

#include "company.h"
#include "numfmt.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "kstring.h"
#include "sysconfig.h"

#include <string>

using contracts::CContractDoc;

namespace {

// The client function of the title row that ticks or clears every box.
constexpr const char* kSelectAll =
    "var bSet=false; function SelectAll() { bSet= !bSet; var nmax= document.getElementById('max_ctf').value; "
    "for (var nn= 0;nn<nmax; nn++) {var s= 'ctf_bill_'+nn; var ctl= document.getElementById(s); if (ctl != null) "
    "ctl.checked= bSet; } return false; }";

// The text is written as HTML because the selection title is a link. Callers must escape plain
// text themselves.
void TitleCell(CHtml& list, int width, const std::string& text)
{
    list.CellBeginL(1, "FmTtl", 1, width);
    cgiouts(text.c_str());
    list.CellEnd();
}

// A link whose click runs the script (written for a double-quoted attribute).
void ScriptLink(const char* cls, const std::string& script, const std::string& text, bool red)
{
    // Script and text are both written as they come: the caller escapes the text for HTML and the
    // script for an attribute in double quotes.
    cgiout("<a href=\"#\" class=\"%s\"%s onclick=\"%s\">", cls, red ? " style=\"color:red\"" : "", script.c_str());
    cgiouts(text.c_str());
    cgiouts("</a>");
}

std::string Escaped(const char* text) { return HtmlEscaped(text); }

std::string Money(const CDecimal& amount) { return fmtnum(amount, 0, 0, fmtMoney | fmtThousands); }

// The title is a key that Text looks up, not the text to show.
void TotalRow(CHtml& table, const char* title, const CDecimal& amount, bool bold)
{
    table.RowBegin();
    table.CellBeginL(1);
    cgiouts(Text(title));
    table.CellEnd();
    table.CellBeginR(1);
    cgiout(bold ? "<b>%s</b>" : "%s", Money(amount).c_str());
    table.CellEnd();
    table.RowEnd();
}

}  // namespace

void CContractsMenu::ListTitleRow()
{
    // Only state 1 lets the user choose what to invoice, so only then are the script and its link
    // written. The script counts up to the value of max_ctf, a hidden field that EndRun writes
    // after the table, and passes over indexes that have no box.
    if (m_nRunState == 1) {
        JavaBegin();
        cgiouts(kSelectAll);
        JavaEnd();
    }
    // The table stays open after this method. ListInvoice adds its rows and EndRun closes it. The
    // six titles must keep the order of the six cells that ListInvoice writes.
    m_list.TableBegin("FmList", 100);
    m_list.RowBegin("class=\"FmTtl\"");
    std::string select = Text("_sSelected");
    if (m_nRunState == 1)
        select = std::string("<a href=\"#\" title=\"") + Escaped(Text("_sSelect_All")) +
                 "\" onclick=\"return SelectAll();\">" + Escaped(Text("_sSelect")) + "</a>";
    TitleCell(m_list, 10, select);
    // Name and series come from the document as it stands when the first row is listed, so m_pDoc
    // must be set by then.
    const std::string series = Escaped(m_pDoc->GetDocName()) + " (" + Escaped(m_pDoc->Head().GetStr("dhd_ser")) + ")";
    TitleCell(m_list, 10, series);
    for (const char* title : {"_sDue_Date", "_sPeriod", "_sContract"})
        TitleCell(m_list, 10, Text(title));
    TitleCell(m_list, 40, Text("_sCustomer"));
    m_list.RowEnd();
    m_list.SetAlternatingRowColor(acAlternate);
}

// The invoice's lines with a price or a description, then its totals.
void CContractsMenu::ListLines()
{
    CContractDoc& doc = *m_pDoc;
    CHtml lines;
    lines.TableBegin("gen-table", 100);
    lines.SetAlternatingRowColor(acAlternate);
    for (const dit_stru& line : doc.GetRows()) {
        const bool priced = line.dit_up.NotZero();
        // A line with neither price nor description has nothing to show and is skipped.
        if (!priced && !*line.dit_descr)
            continue;
        lines.RowBegin();
        lines.CellBeginL(1, nullptr, 1, 60);
        std::string description = line.dit_descr;
        if (*line.dit_descr2)
            description += std::string(" ") + line.dit_descr2;
        if (*line.dit_kit_id)
            description += std::string(" (") + line.dit_kit_id + ")";
        cgiouts(Escaped(description.c_str()).c_str());
        lines.CellEnd();
        lines.CellBeginR(1);
        // A line of this kind shows its amount alone, even when it has a price.
        if (LineKind(line.dit_s_stt) == lkDocument) {
            cgiouts(Money(line.dit_tliq).c_str());
        } else if (priced) {
            // The three discounts of the line are shown as one percentage.
            const CDecimal discount = CalcDiscountNet(line.dit_dsc1, line.dit_dsc2, line.dit_dsc3, CDecimal());
            std::string text;
            // A quantity of 1 or less is not shown. One piece at 50 without discount reads as just
            // the price; three pieces read as the quantity, the price, the discount if there is
            // one, and then the line's amount from dit_tliq.
            if (line.dit_qty > CDecimal(1))
                text = std::string(fmtnum(line.dit_qty, 0, 5, fmtThousands | fmtCutZeros)) + " x ";
            text += Money(line.dit_up);
            if (discount.NotZero())
                text += std::string(" -") + fmtnum(discount, 0, 2, fmtCutZeros) + "%";
            if (line.dit_qty > CDecimal(1))
                text += " " + Money(line.dit_tliq);
            cgiouts(text.c_str());
        } else {
            // A line with only a description still gets a filled cell.
            cgiouts("&nbsp;");
        }
        lines.CellEnd();
        lines.RowEnd();
    }
    lines.TableEnd();

    const dhd_stru& header = doc.GetHeader();
    cgiouts("<hr>");
    CHtml totals;
    totals.TableBegin("gen-table", 100);
    TotalRow(totals, "_sNet_Amount", header.dhd_liq, false);
    // Without a company record the tax row is left out, as for a company without sales tax.
    CSysCompany* company = GetCompany();
    if (company && company->HasSalesTax())
        TotalRow(totals, "_sST", header.dhd_taxes, false);
    // A customer marked "1" gets this row even when the amount is zero; for others it appears only
    // when something was retained.
    if (std::string(doc.Entity().GetStr("ent_s_irs")) == "1" || header.dhd_irsnet.NotZero())
        TotalRow(totals, "_sIRS_Retention", header.dhd_irsnet, false);
    TotalRow(totals, "_sTotal", header.dhd_tot, true);
    totals.TableEnd();
}

void CContractsMenu::ListInvoice(bool succeeded, bool stored, const std::string& message, const ctf_stru& contract,
                                 const CMyDateTime& dueDate)
{
    CContractDoc& doc = *m_pDoc;
    // Fills the header structure from the document's head record. The rest of the method, and
    // ListLines too, read that structure, so this has to come first.
    doc.Head().GetData(doc.GetHeader());
    const dhd_stru& header = doc.GetHeader();
    // Writing the titles with the first invoice means that a run without rows opens no table, and
    // EndRun tells an empty run by that.
    if (!m_list.TableBegan())
        ListTitleRow();

    // The name rests on the row's index alone. InvoicePeriod reads the box back by the same index
    // when the form is posted.
    const std::string box = "ctf_bill_" + std::to_string(m_nRowIndex);
    std::string action;
    // The row has three forms. A stored invoice links to its document; one only built gets a check
    // box, which a click on its heading toggles as well; a failed one shows its message when
    // clicked.
    if (stored) {
        // The address ends up in a script string inside a double-quoted attribute, so it must be
        // escaped for both.
        const std::string address = std::string(VarGet("menuMain")) + "?pop_up=docview&typcod=" + header.dhd_typcod +
                                    "&view_rfi=" + std::to_string(doc.GetRFI());
        action = "return qvWindow('" + ScriptStringInAttribute(address.c_str()) + "');";
    } else if (succeeded) {
        action = "var c=document.getElementById('" + box + "'); if (c) c.checked=!c.checked; return false;";
    } else {
        action = "return qvAlert('" + ScriptStringInAttribute(message.c_str()) + "');";
    }

    m_list.RowBegin();
    // (a) the outcome or the check box with its period's key
    m_list.CellBeginC(1);
    // A stored invoice can still bring a message, shown in red as a link to the document.
    if (stored) {
        if (!message.empty())
            ScriptLink("subtil", action, Escaped(message.c_str()), true);
        else
            cgiouts("&nbsp;");
    } else if (succeeded) {
        // After a submit the user's own tick is kept, unless ign_cb is set. Otherwise the box is
        // ticked when the contract names no series or names the invoice's: a contract with series
        // "A" listed under "B" starts unticked.
        const bool ticked = FormDataSubmited() && !VarGetBool("ign_cb")
                                ? GetFormCheckBoxSingle(box.c_str())
                                : !*contract.ctf_ser || std::string(contract.ctf_ser) == header.dhd_ser;
        CheckBox(box.c_str(), "multisel", ticked);
        // The contract's id and the period's start travel with the box, so that
        // BoxStillNamesPeriod can tell whether the index still means the same period. Only rows
        // with a box carry this key.
        cgiHiddenInput(("ctf_key_" + std::to_string(m_nRowIndex)).c_str(),
                       (std::to_string(contract.rfi) + "/" + m_dtPeriodFrom.GetY4MD()).c_str());
    } else {
        ScriptLink("subtil", action, Escaped(Text("_sError")), true);
    }
    m_list.CellEnd();

    // (b) number or date, with the references
    m_list.CellBeginL(1);
    // A stored invoice is headed by its series and number, one not stored by its date.
    std::string heading = stored ? std::string(header.dhd_ser) + " " + TrimLeft(header.dhd_sqno)
                                                     : std::string(header.dhd_dt.FormatDate());
    ScriptLink("subtil", action, Escaped(heading.c_str()), false);
    for (const char* reference : {header.dhd_ref, header.dhd_yref, header.dhd_cred_ref})
        if (*reference)
            cgiout("<br />%s", Escaped(reference).c_str());
    m_list.CellEnd();

    // (c) the due date, (d) the period
    m_list.CellBeginL(1);
    // The invoice's own due date wins; the caller's fills in when it has none.
    cgiouts(CMyDateTime(header.dhd_dt_ef.IsEmpty() ? dueDate : header.dhd_dt_ef).FormatDate());
    m_list.CellEnd();
    m_list.CellBeginL(1);
    cgiout("%s %s", CMyDateTime(m_dtPeriodFrom).FormatDate(), CMyDateTime(m_dtPeriodTo).FormatDate());
    m_list.CellEnd();

    // (e) the contract, its link, frequency and position
    m_list.CellBeginL(1);
    cgiouts(Escaped(contract.ctf_id).c_str());
    gotoCustomerLink('t', contract.rfi);
    // These two texts come from the form's current record and not from `contract`, so the run must
    // have called SetData for this contract before.
    cgiout("<br />%s<br />%s", ColumnText("ctf_freq").c_str(), ColumnText("ctf_s_before").c_str());
    m_list.CellEnd();

    // (f) the customer, the lines and totals
    m_list.CellBeginL(1);
    cgiout("<b>%s</b>", Escaped(doc.Entity().GetStr("ent_name")).c_str());
    gotoCustomerLink('c', static_cast<unsigned long>(contract.ctf_ent));
    ListLines();
    m_list.CellEnd();
    m_list.RowEnd();

    // StartRun clears these sums and EndRun shows them below the list.
    ++m_nDocCount;
    m_decNet += header.dhd_liq;
    m_decTax += header.dhd_taxes;
    m_decTotal += header.dhd_tot;
}
