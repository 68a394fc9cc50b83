// The totals form under the lines: notes with their predefined comments, the totals block, the
// payment block, the budget heading, the status and the task of a new document.
#include "docforms.h"

#include "docdetails.h"

#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "controls.h"
#include "screenkit.h"
#include "taxes.h"
#include "templates.h"
#include "textlines.h"

#include "appstatus.h"
#include "budgets.h"
#include "mydb.h"
#include "cgi_output.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The test for zero keeps an empty type code out of every set, as strchr would otherwise match the
// terminator.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// Whether `form` drew (or, scanning its template, learned) an input of `column`.
bool DrawnBy(CDocFormParser& form, const CCol* column)
{
    // Columns are compared by address, so the one passed in must belong to the same head table the
    // form draws from. A null column counts as not drawn.
    const std::vector<CCol*>& drawn = form.GetFormCols();
    return column && std::find(drawn.begin(), drawn.end(), column) != drawn.end();
}

const char* Money(const CDecimal& value) { return fmtnum(value, 0, 2, fmtMoney | fmtThousands | fmtNoPad); }

// One paragraph per text; a click copies it into the notes.
void Comments(const char* titleKey, const StringArray& texts, bool startWithB2)
{
    cgiout("<p class=\"CmtTtl\">%s</p><p class=\"CmtTtl2\">(%s)</p><div class=\"Cmts\">", qvString2(nullptr, titleKey),
           qvString2(nullptr, "_sClick_the_text_to_copy_it_into_the_Notes/Comments_field"));
    // The tip is the same for every paragraph, so it is escaped once before the loop.
    const std::string tip = HtmlEscaped(qvString2(nullptr, "_sClick_to_select"));
    // The two classes alternate from one paragraph to the next. The caller chooses the first, so
    // the two lists on the page start with different ones.
    bool b2 = startWithB2;
    for (const std::string& text : texts) {
        cgiout("<p class=\"%s\" onclick=\"AddCmt(this)\" onmouseover=\"omo(this)\" onmouseout=\"omout(this)\" "
               "title=\"%s\">%s</p>",
               b2 ? "altb2" : "altb1", tip.c_str(), HtmlEscaped(text.c_str()).c_str());
        b2 = !b2;
    }
    cgiouts("</div>");
}

}  // namespace

// Inputs such as dhd_irstax and dhd_tendered are drawn from code by the totals and payment blocks,
// where a scan of the template can't learn them. They are named here instead.
CKelmFormTotals::CKelmFormTotals(CDocDetails* screen, CPrintableDocument* doc) : CDocFormHead(screen, doc)
{
    for (const char* name : {"dhd_sh_tax", "dhd_sh_inc", "dhd_pay_type", "dhd_ldg_rec", "dhd_pay_ref", "dhd_tendered",
                             "dhd_change", "dhd_board", "dhd_unboard", "dhd_board_dt", "dhd_unboard_dt", "dhd_irstax",
                             "dhd_tax3", "dhd_f_2", "dhd_courier", "dhd_shp_a", "dhd_cnt", "dhd_r_2", "dhd_s_custom",
                             "dhd_irsnet", "dhd_r_5", "dhd_r_6", "dhd_tot", "dhd_dsc", "dhd_sh"})
        AddOtherField(name);
}

// The call names CDocFormParser, so a DoForm of the direct base, CDocFormHead, would not run. The
// control flags are set up before any variable is rendered.
void CKelmFormTotals::DoForm()
{
    SetupControlFlags();
    CDocFormParser::DoForm();
}

unsigned CKelmFormTotals::GetDocMode() { return m_pScreen->DocMode(); }

const char* CKelmFormTotals::_GetFileName() { return m_pScreen->FormTotalsHtml(); }

// A name is tried in order: as a column during a scan, in the handler table, as an entity field,
// and last by the header form. A double dollar asks for the label, a single one for the value, and
// true means the name has been dealt with.
bool CKelmFormTotals::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CKelmFormTotals;
    // Several names can share a handler, which is why each handler gets the name as an argument.
    // The table is static and holds member pointers only, so it serves every instance.
    static const CVarHandlers<Self> kVariables = {
        {"dhd_obs", &Self::DrawNotes},
        {"dhd_act", &Self::DrawAction},
        {"dhd_flg", &Self::DrawStatus},
        {"dhd_dsc", &Self::DrawDiscount},
        {"dhd_dsc_f", &Self::DrawFinancialDiscount},
        {"dhd_liq", &Self::DrawAmount},
        {"dhd_taxes", &Self::DrawAmount},
        {"dhd_tot", &Self::DrawTotals},
        {"dhd_totals", &Self::DrawTotals},
    };
    CDocHeadForm& head = m_pDoc->HeadTable();
    // During a scan a name with a column is only recorded, and its handler never runs. A name
    // without one goes on to the table, so DrawStatus and DrawTotals test DoOutput themselves.
    if (!DoOutput()) {
        if (CCol* column = head.GetCol(name)) {
            AddDrawn(column);
            return true;
        }
    }
    bool drawn = false;
    // Render tells whether the name is in the table; the handler's own answer comes back in drawn.
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    // Entity fields come from the entity table, not the head table. Their value is written as
    // escaped text and never as an input.
    if (std::strncmp(name, "ent_", 4) == 0) {
        if (doubleDollar)
            m_pDoc->EntityTable().DrawFieldLabel(name);
        else
            cgiouts(HtmlEscaped(m_pDoc->EntityTable().GetText(name)).c_str());
        return true;
    }
    return CDocFormHead::RenderVar(name, doubleDollar, query);
}

// The notes are edited here only on a document that can change; otherwise they are the header's field.
bool CKelmFormTotals::DrawNotes(const char* name, bool doubleDollar, bool query)
{
    // The label also goes to the header form; only the value of an editable document opens the
    // editor.
    if (doubleDollar || !m_bEditable)
        return CDocFormHead::RenderVar(name, doubleDollar, query);
    NotesEditor();
    return true;
}

// Without an action nothing is written, but the variable still counts as handled, so the header
// form doesn't try to draw it.
bool CKelmFormTotals::DrawAction(const char*, bool, bool)
{
    if (m_pAction) {
        CDocHeadForm& head = m_pDoc->HeadTable();
        // Joins four header fields with spaces, the first two without leading blanks: " A", "
        // 15", "77" and "K" give "A 15 77 K". An empty field leaves its space behind.
        const std::string description = std::string(TrimLeft(head.GetStr("dhd_ser"))) + " " +
                                        TrimLeft(head.GetStr("dhd_sqno")) + " " + head.GetStr("dhd_orgref") + " " +
                                        head.GetStr("dhd_yref");
        m_pAction->InitDefaults(m_pDoc->GetEntType(), head.GetInt("dhd_ent"), "",
                                description.c_str(), static_cast<long>(m_pDoc->GetRFI()), 0, 0);
        m_pAction->DoForm(nullptr);
    }
    return true;
}

// A scan of the template only learns its inputs: the status and the totals blocks have none of their own.
bool CKelmFormTotals::DrawStatus(const char*, bool doubleDollar, bool)
{
    if (!DoOutput())
        return true;
    if (doubleDollar)
        cgiDrawLabel(ftText, qvString2(nullptr, "_sStatus"));
    else
        m_pDoc->printStatusInfo();
    return true;
}

// Mode 1 edits the discounts; the others show the header's.
bool CKelmFormTotals::DrawDiscount(const char* name, bool doubleDollar, bool query)
{
    if (GetDocMode() != 1)
        return CDocFormHead::RenderVar(name, doubleDollar, query);
    m_pDoc->HeadTable().DrawFieldData(name, m_bEditable, false, nullptr);
    return true;
}

// Mode 1 edits the financial discount; the others show its amount.
bool CKelmFormTotals::DrawFinancialDiscount(const char* name, bool doubleDollar, bool query)
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    if (GetDocMode() == 1) {
        head.DrawFieldData(name, m_bEditable, false, nullptr);
        return true;
    }
    if (doubleDollar)
        return CDocFormHead::RenderVar(name, doubleDollar, query);
    cgiouts(Money(head.GetMoney("dhd_dsc_f")));
    return true;
}

// A label request prints nothing and is still handled. The name doubles as the column to read, so
// this serves any money column of the head table.
bool CKelmFormTotals::DrawAmount(const char* name, bool doubleDollar, bool)
{
    if (!doubleDollar)
        cgiouts(Money(m_pDoc->HeadTable().GetMoney(name)));
    return true;
}

// The point of sale shows the total alone; the other screens the totals block.
bool CKelmFormTotals::DrawTotals(const char* name, bool doubleDollar, bool query)
{
    if (!DoOutput())
        return true;
    // This test comes before the price check, so the point of sale shows its total even to a user
    // who may not see prices. The name dhd_totals is not caught here and gives the full block
    // there too.
    if (std::strcmp(name, "dhd_tot") == 0 && m_pScreen->IsPOS())
        return DrawAmount(name, doubleDollar, query);
    // Leaving here also drops the payment block and the budget heading, because TotalsBlock is
    // what draws them.
    if (NoSeePrices())
        return true;
    if (doubleDollar) {
        cgiouts(qvString2(nullptr, "_sTotals"));
        if (m_pDoc->HeadTable().IsDraft())
            cgiout(" (%s)", qvString2(nullptr, "_sDraft"));
    } else {
        TotalsBlock();
    }
    return true;
}

// Draws the notes input and, beside it, the texts that can be copied into it: first the predefined
// comments, then those kept with the entity.
void CKelmFormTotals::NotesEditor()
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    cgiouts("<div id=\"dhdCmt\">");
    head.DrawFieldData("dhd_obs", true, false, nullptr);
    // The field is drawn straight from the head table, so it is added to the list of drawn columns
    // by hand.
    AddDrawn(head.GetCol("dhd_obs"));
    cgiouts("</div><div id=\"CmtSel\">");
    const char side = head.GetStr("dhd_typcod")[1];
    CDocComment comments(nullptr, m_pDoc->GetEntType());
    StringArray texts;
    const unsigned long series = side == 'A' ? 9999 : m_pScreen->GetSelectedSeries().rfi;
    // A failed load and an empty list look the same to the user: the heading is left out too.
    if (comments.LoadCmts(0, series, texts) && !texts.empty())
        Comments("_sPredefined_Comments", texts, true);
    if (side == 'A') {
        cgiouts("&nbsp;");
    } else if (*m_pDoc->GetEntRecord().ent_obs) {
        CTextLines lines(m_pDoc->GetEntRecord().ent_obs);
        StringArray entityTexts;
        // Each line of the entity's notes becomes its own paragraph, and empty lines are skipped.
        for (const char* line = lines.GetFirstTextLine(); line; line = lines.GetNextTextLine())
            if (*line)
                entityTexts.push_back(line);
        Comments("_sEntity_Comments", entityTexts, false);
    }
    cgiouts("</div>");
}

// Writes the amounts as table rows, each under its own condition, and after the table the payment
// block and the budget heading. Many conditions accept either an enabled tax or a nonzero amount,
// so a stored amount stays visible when its tax is switched off.
void CKelmFormTotals::TotalsBlock()
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char* typcod = head.GetStr("dhd_typcod");
    const char letter = typcod[0];
    const bool stock = OneOf(letter, "12") && typcod[1] == 'a';
    const unsigned mode = GetDocMode();
    // Tests the lowest bit of the number: "1" and "3" allow hand-entered amounts, while "2" and an
    // empty text don't. In modes 2 and 8 this turns dhd_irsnet and dhd_tot into fields.
    const bool custom = (mode == 2 || mode == 8) && (std::atoi(head.GetStr("dhd_s_custom")) & 1);
    // An editable document shows the retention as soon as the tax is enabled; a closed one only if
    // an amount is stored.
    const bool withholding = (GlobalIRSTaxEnabled() && m_bEditable) || head.GetMoney("dhd_irsnet") != CDecimal(0);
    auto row = [](const char* cls) { cgiout("<tr class=\"%s\"><td class=\"fTtl2\">", cls); };
    auto amount = [](const char* cls) { cgiout("</td><td class=\"%s\" align=\"right\">", cls); };
    auto end = [] { cgiouts("</td></tr>"); };

    cgiouts("<table class=\"doctots\">");
    // Mode 1 shows the net amount only when a retention makes it differ from the total.
    if (mode != 1 || withholding) {
        row("net-amount");
        cgiouts(qvString2(nullptr, "_sNet_Amount"));
        amount("");
        cgiouts(Money(head.GetMoney("dhd_liq")));
        end();
    }
    if ((m_pDoc->HasTax2() || head.GetMoney("dhd_taxes2") != CDecimal(0)) && !stock &&
        (mode == 2 || (mode == 4 && OneOf(letter, "MIS")))) {
        row("taxes-eco");
        head.DrawFieldLabel("dhd_taxes2");
        amount("dat");
        cgiouts(Money(head.GetMoney("dhd_taxes2")));
        end();
    }
    if (!stock && (mode == 2 || mode == 4 || mode == 8) &&
        (GlobalSalesTaxEnabled() || head.GetMoney("dhd_taxes") != CDecimal(0))) {
        row("taxes-vat");
        // A draft that can't be edited gets just the short label instead of the breakdown. With no
        // tax lines the label cell stays empty, but the amount is written in all cases.
        if (head.IsDraft() && !m_bEditable) {
            cgiouts(qvString2(nullptr, "_sST"));
        } else if (!m_pDoc->Taxes().Lines().empty()) {
            cgiouts("<div class=\"doc_tax\">");
            if (head.GetStr("dhd_s_stt")[0] == 'n')
                cgiouts(qvString2(nullptr, "_sDocument_voided"));
            else
                DrawTaxResume(m_pDoc->Taxes().Lines(), true, nullptr);
            cgiouts("</div>");
        }
        amount("bottom");
        cgiouts(Money(head.GetMoney("dhd_taxes")));
        end();
    }
    // Unlike the sales tax above, this row is not shown in mode 4. Its rate is drawn inside the
    // label cell, so it can be edited there.
    if ((m_pDoc->HasTax3() || head.GetMoney("dhd_taxes3") != CDecimal(0)) && (mode == 2 || mode == 8) && !stock) {
        row("taxes-sdt");
        head.DrawFieldLabel("dhd_taxes3");
        cgiouts(" ");
        head.DrawFieldData("dhd_tax3", m_bEditable, false, nullptr);
        cgiouts("%");
        amount("dat");
        cgiouts(Money(head.GetMoney("dhd_taxes3")));
        end();
    }
    if (withholding && OneOf(letter, "BDIKMPSTW")) {
        row("taxes-irs");
        cgiout("%s (%%)&nbsp;", qvString2(nullptr, "_sIRS_Retention"));
        head.DrawFieldData("dhd_irstax", m_bEditable, false, nullptr);
        amount("");
        if (custom)
            head.DrawFieldData("dhd_irsnet", m_bEditable, false, nullptr);
        else
            cgiouts(Money(head.GetMoney("dhd_irsnet")));
        end();
    }
    // Here the bit counts in every mode, unlike custom above, which also needs mode 2 or 8.
    if (std::atoi(head.GetStr("dhd_s_custom")) & 1) {
        row("doc-rounding");
        cgiouts(qvString2(nullptr, "_sRounding"));
        amount("dat");
        head.DrawFieldData("dhd_round", m_bEditable, false, nullptr);
        end();
    }
    row("total-amount");
    cgiout("<span class=\"Tot\">%s (%s)</span>", qvString2(nullptr, "_sTotal_Amount"),
           HtmlEscaped(head.GetStr("dhd_cur")).c_str());
    amount("Tot");
    if (custom)
        head.DrawFieldData("dhd_tot", m_bEditable, false, nullptr);
    else
        cgiouts(Money(head.GetMoney("dhd_tot")));
    end();
    cgiouts("</table>");
    // Must follow the closing table tag, since this block is built from div elements.
    PaymentBlock();
    if (!m_pScreen->IsPOS())
        BudgetHeading();
}

// The letters form two groups. L, M, P and S get the full block with reference and change; D, I,
// J, K and R get at most the payment type, marked as preferential.
void CKelmFormTotals::PaymentBlock()
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char letter = head.GetStr("dhd_typcod")[0];
    auto item = [&](const char* name, const char* extraLabel, const char* spanClass) {
        // An input list is drawn from the options its column holds, which nothing else fills for
        // these fields: they are filled here once.
        CCol* column = head.GetCol(name);
        // A list that already has options is left alone, so a second drawing doesn't add them
        // twice.
        if (m_bEditable && column && column->GetInputType() == ftDropDown && column->GetOptions().size() == 0) {
            column->GetOptions().m_sSelected = column->GetString();
            head.OnAddOptions(name, column->GetOptions());
        }
        cgiout("<div class=\"paymt-it %s\"><label>", name);
        head.DrawFieldLabel(name);
        if (extraLabel)
            cgiout(" (%s)", qvString2(nullptr, extraLabel));
        // The class text is written as it stands, and the dhd_change call relies on that: its
        // argument closes the class attribute and opens an id, giving class="dat dhd_change"
        // id="doc-change". Escaping it here would break that.
        cgiout("</label><span class=\"%s\">", spanClass);
        head.DrawFieldData(name, m_bEditable, false, nullptr);
        cgiouts("</span></div>");
    };
    // The payment type the header template draws already is not drawn twice: the page would post two
    // values of one name, and its checks (the Save control's payment type) read the name as one field.
    const bool typeInHeader = DrawnBy(*m_pScreen->FormHead(), head.GetCol("dhd_pay_type"));
    if (OneOf(letter, "LMPS")) {
        cgiouts("<div class=\"payment child1\">");
        if (!typeInHeader) {
            item("dhd_pay_type", nullptr, "dat dhd_pay_type");
            cgiouts("<div class=\"clear\"></div>");
        }
        // A closed document shows the reference only if there is one.
        if (m_bEditable || *head.GetStr("dhd_pay_ref")) {
            item("dhd_pay_ref", nullptr, "dat dhd_pay_ref");
            cgiouts("<div class=\"clear\"></div>");
        }
        const CSysCompany* company = GetCompany();
        // The amount tendered and the change appear at the point of sale, or elsewhere when the
        // company has the setting on. Without a company only the first case counts.
        if (m_pScreen->IsPOS() || (company && const_cast<CSysCompany*>(company)->GetInt("cmp_s_doc_change") != 0)) {
            item("dhd_tendered", nullptr, "dat dhd_tendered");
            item("dhd_change", nullptr, "dat dhd_change\" id=\"doc-change");
        }
        cgiouts("</div>");
        return;
    }
    // An R document with nothing tendered shows no payment type at all.
    if (letter == 'R' && head.GetMoney("dhd_tendered") == CDecimal(0))
        return;
    if (OneOf(letter, "DIJKR") && !typeInHeader) {
        cgiouts("<hr><div class=\"payment child1\">");
        item("dhd_pay_type", "_sPreferential", "dat dhd_pay_type");
        cgiouts("<div class=\"clear\"></div></div>");
    }
}

// Offers the budget headings for the year of the document's date: collections for side 'c',
// payments for any other side. It writes nothing until it knows there is a real choice.
void CKelmFormTotals::BudgetHeading()
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    // A company that keeps no budgets may not have their table at all: then there is nothing to choose.
    CMyDB* db = GetDatabase();
    if (!db || !db->TableExists("fin_budget"))
        return;
    COptions options;
    const char side = head.GetStr("dhd_typcod")[1];
    HandleBudgetOptions(options, side == 'c' ? frtCollection : frtPayment, head.GetDateTime("dhd_dt").GetYear(), false,
                        head.GetInt("dhd_ldg_rec"), m_bEditable);
    // A list of nothing but the empty choice says there is nothing to choose.
    if (options.size() == 0 || (options.size() == 1 && options.m_Values.front()->first == "0"))
        return;
    cgiout("<div class=\"payment child1 budget-info\"><div class=\"paymt-it dhd_pay_type\"><label for=\"dhd_ldg_rec\">"
           "%s</label><span class=\"dat dhd_ldg_rec\">",
           qvString2(nullptr, "_sBudget_Heading"));
    // Set before either path: the list needs it to mark the current heading, and the read-only
    // text is looked up from the options.
    options.m_sSelected = std::to_string(head.GetInt("dhd_ldg_rec"));
    if (m_bEditable) {
        DropList("dhd_ldg_rec", "dhd_ldg_rec", &options, 20, 0x31000);
        // The title ends up inside a quoted script string, so it is escaped for that and not only
        // for HTML.
        const std::string title = ScriptStringInAttribute(qvString2(nullptr, "_sBudget_Heading"));
        // The client-side check makes the heading required: when misseD reports it unfilled, reqD
        // gets the title and bRet becomes false. It is added only together with the list, so a
        // read-only document isn't held up by it.
        CAppStatus::AddInputCheckCode(("if (misseD('dhd_ldg_rec',1)) { reqD('dhd_ldg_rec','" + title +
                                       "','dhd_ldg_rec'); bRet= false; }")
                                          .c_str());
    } else {
        cgiouts(HtmlEscaped(options.Lookup()).c_str());
    }
    cgiouts("</span></div></div>");
}
