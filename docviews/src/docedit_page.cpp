// The edit page of a working copy: header form, the lines with their serial inputs and reasons, the
// entry row, the totals; the copy is stored again before the page ends.
#include "docdetails.h"

#include "docforms.h"

#include "basicapp.h"
#include "company.h"
#include "privileges.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dockinds.h"
#include "htmltable.h"
#include "resources.h"
#include "screenkit.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

bool OddSixth(const char* status) { return std::strlen(status) > 5 && (status[5] - '0') % 2 == 1; }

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
    int number = 0;
    for (dit_stru& line : m_Doc.GetRows()) {
        const int index = number++;
        if (OddSixth(line.dit_s_stt))
            continue;
        VarSetBool("currentRow", index == current);
        DocRow(number, line, table);
        VarSetBool("currentRow", false);
        if (serialInputs && k != '5') {
            line.dit_loc1 = head.GetInt("dhd_loc");
            SerialNumberRowFields(line, table, index);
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
