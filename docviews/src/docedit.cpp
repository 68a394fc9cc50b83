// One pass of the edit cycle: reload the session's working copy, apply the posted page, carry out the
// clicked button (final save, draft save, verify, sort, clear entity), store the copy again and draw
// the edit page. The copy is stored at the end of every pass, so the next request starts from it.
#include "docdetails.h"

#include "docforms.h"

#include "basicapp.h"
#include "company.h"
#include "kelmmodule.h"

#include "appstatus.h"
#include "articles.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "currencies.h"
#include "docitems.h"
#include "dockinds.h"
#include "doctypes.h"
#include "errors.h"
#include "kstring.h"
#include "querylink.h"
#include "resources.h"
#include "screenkit.h"
#include "session.h"
#include "paytypes.h"
#include "stockmoves.h"
#include "dbcolumns.h"
#include "sysconfig.h"
#include "transportdocs.h"
#include "users.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

char StatusChar(const char* status, size_t index) { return std::strlen(status) > index ? status[index] : 0; }

// The typed confirmation matches the signed-in user's stored password.
bool PasswordConfirmed(const char* typed)
{
    const std::string stored = SelectString("SELECT usr_pw FROM sys_users WHERE rfi=%lu", CQuorinUser::GetUserRFI());
    return VerifyPassword(typed, stored.c_str());
}

// How many messages the request's list holds so far.
size_t ListedMessages()
{
    StringArray messages;
    GetErrors(nullptr, messages);
    return messages.size();
}

}  // namespace

// What one pass of the edit cycle learns in its first steps and its later steps read.
struct CDocDetails::EditPass {
    CBasicApp* app = nullptr;
    unsigned long series = 0;       // the chosen series, or the one a link names
    unsigned long linkSeries = 0;   // the series a link names (0 none)
    unsigned long docType = 0;
    unsigned long origin = 0;       // the document a new one is made from (0 none)
    bool clickedSave = false;
    bool verify = false;
    bool clearEntity = false;
    bool newmod = false;
    bool retItems = true;
    int copyMode = 0;
    bool newDocument = false;
    char k = 0;                     // the series' document letter and entity letter
    char e = 0;
    bool dateValid = true;
    std::string currencyBefore;     // the header as it was before the post was applied
    CDecimal quantityBefore;
    std::string submitter;          // the field whose change posted the page
    unsigned step = 0;
    bool createdFromOrigin = false;
};

bool CDocDetails::EditForm()
{
    EditPass pass;
    EditPrepare(pass);
    if (!EditLoad(pass))
        return false;
    if (pass.newDocument)
        EditNewDefaults(pass);
    EditTakePost(pass);
    EditHeaderToLines(pass);
    if (!EditEntity(pass))
        return false;
    CActionItemForm task("a1");
    task.AddActionCheckbox("_sRegister_New_Task");
    EditChecks(pass);
    if (pass.dateValid) {
        bool answer = false;
        if (EditSave(pass, task, answer))
            return answer;
    }
    if (!EditStepAndCopy(pass))
        return false;
    EditDrawPage(pass);
    return true;
}

// The series, the buttons clicked and the origin a new document is made from.
void CDocDetails::EditPrepare(EditPass& pass)
{
    pass.app = GetApp();
    CBasicApp* app = pass.app;
    pass.series = Session.GetN(m_State.VarName("ser_rfi"));
    if (pass.series != 0 && (!app || app->AppNumber() != 1020))
        SetDocTypeAndMode(pass.series);
    pass.clickedSave = app && app->ClickedSave();
    pass.verify = ButtonClicked("_aVerify") || ButtonClicked("_aValidate_S/N") ||
                  ButtonClicked("_aValidate_Batch_No");
    pass.clearEntity = ButtonClicked("_aClear_Entity");
    pass.newmod = *GetCGIValue("newmod") != 0;
    pass.docType = Session.GetN(m_State.VarName("dty_rfi"));
    pass.linkSeries = PresentInCGI(m_State.VarName("_ser_rfi"))
                          ? static_cast<unsigned long>(GetCGILong(m_State.VarName("_ser_rfi")))
                          : Session.GetN(m_State.VarName("_ser_rfi"));
    if (pass.linkSeries != 0)
        pass.series = pass.linkSeries;
    pass.origin = static_cast<unsigned long>(GetCGILong("nOrgRFI"));
    // GetCGIValue answers in one buffer that the next call reuses: what is kept is copied.
    const std::string orgSel = GetCGIValue("org_sel");
    if (pass.origin != 0) {
        const char kindOfType = *GetCGIValue("type") ? *GetCGIValue("type") : m_Series.ser_typcod[0];
        if (pass.origin == Session.GetN("voiding_rfi")) {
            pass.copyMode = 2;
            SetRFI(0);
        }
        if (std::strtol(orgSel.c_str(), nullptr, 10) != 0 && OneOf(kindOfType, "RAW")) {
            pass.retItems = GetFormCheckBoxSingle("ret_items");
            UserProfile.Set("ret_items", pass.retItems ? "1" : "0");
        } else if (orgSel == "COPY") {
            pass.copyMode = 1;
        }
        if (m_Doc.GetRows().empty()) {
            CleanTemporary();
            Session.SetN("tmpdoc", 0);
            SetRFI(0);
        }
    }
}

// The session's working copy loaded (in the order a sort button asks for), or a new document begun
// in the chosen series. False when the copy or the series cannot be read.
bool CDocDetails::EditLoad(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    if (GetRFI() != 0) {
        const char* order = nullptr;
        if (ButtonClicked("_aSort_Descending"))
            order = "dit_kit_id,dit_descr,dit_pos";
        else if (ButtonClicked("_aSort_Ascending"))
            order = "dit_kit_id DESC,dit_descr DESC,dit_pos DESC";
        if (!m_Doc.LoadTemporary(GetRFI(), order)) {
            TrackError(2, "%s", "_sObject_load_failed");
            return false;
        }
        // The load leaves the copy's last line in the line table, which the entry row draws: the row
        // starts empty, or a redrawn page would offer that line again and its next post add it twice.
        m_Doc.ItemsTable().RowClear();
        if (order)
            for (const dit_stru& line : m_Doc.GetRows())
                if (!m_Doc.ItemsTable().GetDatabase()->Execute(
                        "UPDATE %s SET dit_pos=%ld WHERE rfi=%lu", m_Doc.ItemsTable().TableName(),
                        static_cast<long>(line.dit_pos), line.rfi)) {
                    TrackError(2, "%s", "");
                    break;
                }
        SetEntRFI(static_cast<unsigned long>(head.GetInt("dhd_ent")));
        if (!m_Doc.InitSeries(0, 0, head.GetStr("dhd_ser"))) {
            TrackError(2, "%s", "_eNo_Series");
            return false;
        }
    } else {
        m_Doc.ClearObject();
        head.Set("dhd_cur", GetDefaultCurrency());
        if (!m_Doc.InitSeries(pass.docType, pass.series, nullptr)) {
            TrackError(2, "%s", "_eNo_Series");
            return false;
        }
        pass.newDocument = true;
    }
    m_Doc.SeriesTable().GetData(m_Series);
    pass.k = m_Series.ser_typcod[0];
    pass.e = pass.k ? m_Series.ser_typcod[1] : 0;
    if (OneOf(pass.k, "SQ") && CompanyProfile.IsSet("cmp_s_temp_ent"))
        VarSetBool("hasTempEntities", true);
    return true;
}

// A new document's warehouses, and the warning of a signed series with documents left unsigned.
void CDocDetails::EditNewDefaults(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    const char k = pass.k;
    if (IsDocSigned(m_Series.ser_typcod) && HasUnsignedDocs(m_Series.ser_typcod, dtToday(), m_Series.ser_id))
        TrackError(16, "%s: %s/%s", "_eThis_Series_has_unsigned_documents", m_Series.ser_id,
                   dtToday().FormatDate());
    if (OneOf(k, "IMS") && *UserProfile.Get("dhd_loc")) {
        head.Set("dhd_loc", UserProfile.Get("dhd_loc"));
        head.Set("dhd_f_2", head.GetInt("dhd_loc") != 0 ? "0" : "1");
    }
    if (DocMovesStock(m_Series.ser_typcod, head.GetStr("dhd_f_2"), *head.GetStr("dhd_f_go")) || k == 'A') {
        if (head.GetInt("dhd_loc") == 0)
            head.Set("dhd_loc", GetDefaultWarehouse());
        // A transfer goes to the last warehouse of the list that is not the one it leaves.
        if (k == 'X' && head.GetInt("dhd_loc2") == 0) {
            COptions warehouses;
            CWarehouseHelper list(warehouses);
            const std::string from = std::to_string(head.GetInt("dhd_loc"));
            for (auto entry = warehouses.m_Values.rbegin(); entry != warehouses.m_Values.rend(); ++entry)
                if ((*entry)->first != from) {
                    head.Set("dhd_loc2", (*entry)->first.c_str());
                    break;
                }
        }
    }
}

// The posted header form applied to the copy: the status kept, a new warehouse carried to the lines,
// the total discount bounded (or, in a payment, one of its two forms cleared by the other).
void CDocDetails::EditTakePost(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    const char k = pass.k;
    pass.currencyBefore = head.GetStr("dhd_cur");
    pass.quantityBefore = head.GetQty("dhd_qty");
    pass.submitter = GetCGIValue("srcElementName");
    const std::string& submitter = pass.submitter;
    if (k == '5') {
        for (const char* name : {"dhd_loc2", "dhd_sqno", "dhd_dt", "dhd_ref"})
            if (PresentInCGI(name))
                head.GetFormDataForColumn(name);
        return;
    }
    if (GetCGILong("bFmDoc") != 1)
        return;
    const std::string status = head.GetStr("dhd_s_stt");
    const long warehouse = head.GetInt("dhd_loc");
    head.SetFormDataError(false);
    ProcessFormData();
    pass.dateValid = !head.IsFormDataError();
    if (StatusChar(head.GetStr("dhd_s_stt"), 5) != StatusChar(status.c_str(), 5))
        head.Set("dhd_s_stt", status.c_str());
    if (head.GetInt("dhd_loc") != warehouse) {
        if (m_Doc.ClassifiedMoveOut() && !WarehouseRunoutAllowed() && m_Doc.HasArticle())
            TrackError(16, "%s", "_sChanging_the_Warehouse_in_the_middle_of_the_document");
        for (dit_stru& line : m_Doc.GetRows()) {
            line.dit_loc1 = head.GetInt("dhd_loc");
            // Stored lines left in the old warehouse must not be saved under the new one: this post
            // saves nothing, and the page shows the error.
            if (!m_Doc.ItemsTable().GetDatabase()->Execute("UPDATE %s SET dit_loc1=%ld WHERE rfi=%lu",
                                                           m_Doc.ItemsTable().TableName(), line.dit_loc1, line.rfi)) {
                pass.clickedSave = false;
                break;
            }
        }
    }
    if (OneOf(k, "IMS") && PresentInCGI("dhd_loc")) {
        head.Set("dhd_f_2", head.GetInt("dhd_loc") != 0 ? "0" : "1");
        if (pass.clickedSave)
            UserProfile.Set("dhd_loc", head.GetStr("dhd_loc"));
    }
    if (!OneOf(k, "LP")) {
        if (head.GetPercent("dhd_dsc") > CDecimal(100)) {
            TrackError(1, "%s", "_sTotal_Discount");
            head.Set("dhd_dsc", "0");
        }
    } else if (submitter == "dhd_dsc_f") {
        head.Set("dhd_dsc", "0");
        CAppStatus::SetFocusField(submitter.c_str(), false);
    } else if (submitter == "dhd_dsc") {
        head.Set("dhd_dsc_f", "0");
        CAppStatus::SetFocusField(submitter.c_str(), false);
    }
}

// What the header changes in the lines: the prices typed on the lines of an invoice made from
// deliveries, a payment line's discount or amount, the warehouses of a stock document; a currency
// change refused once the document has a total.
void CDocDetails::EditHeaderToLines(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    const char k = pass.k;
    const std::string& submitter = pass.submitter;
    // The inputs of the lines on the page carry the line's record number as their suffix.
    CDocItems inputs(nullptr, m_Doc.GetEntType());
    const auto takeInputs = [&inputs](dit_stru& line, std::initializer_list<const char*> names) {
        inputs.SetColIDSuffix(static_cast<unsigned>(line.rfi));
        inputs.SetData(line);
        for (const char* name : names)
            if (PresentInCGI(inputs.GetColIDSuffixed(name)))
                inputs.GetFormDataForColumn(name);
        inputs.GetData(line);
    };
    const bool fromDelivery = IsInvoiceFromDelivery(head.GetStr("dhd_typcod"), m_Doc.GetOriginDoc().dhd_typcod);
    const bool lineSubmitted = submitter.rfind("dit_dsc1_", 0) == 0 || submitter.rfind("dit_auxp1_", 0) == 0;
    if (fromDelivery) {
        // The prices of an invoice made from deliveries are edited on the lines themselves.
        if ((pass.clickedSave || pass.verify || ButtonClicked("_aDraft")) && GetCGILong("bEditIntegral") != 0) {
            for (dit_stru& line : m_Doc.GetRows())
                takeInputs(line, {"dit_up", "dit_dsc1", "dit_dsc2", "dit_dsc3", "dit_tax", "dit_tax2"});
            (void)m_Doc.Totalize();   // its failures are listed; the page shows them
        }
    } else if (DocMode() == 1) {
        // A payment line carries either a discount or an amount: the one typed last clears the other.
        if (lineSubmitted) {
            CDocItems stored(nullptr, m_Doc.GetEntType());
            for (dit_stru& line : m_Doc.GetRows()) {
                takeInputs(line, {"dit_dsc1", "dit_auxp1"});
                const std::string suffix = "_" + std::to_string(line.rfi);
                if (submitter == "dit_dsc1" + suffix)
                    line.dit_auxp1 = CDecimal(0);
                else if (submitter == "dit_auxp1" + suffix)
                    line.dit_dsc1 = CDecimal(0);
                if (!stored.RowLoad(line.rfi) || !stored.RowModify() || !stored.SetData(line) || !stored.RowSave())
                    TrackError(2, "%s", "_eFailed_to_update_Row");
            }
            (void)m_Doc.Totalize();
        }
    } else if (DocMovesStock(m_Series.ser_typcod, head.GetStr("dhd_f_2"), *head.GetStr("dhd_f_go"))) {
        for (dit_stru& line : m_Doc.GetRows()) {
            if (k == '5' && (StatusChar(line.dit_s_stt, 5) - '0') % 2 == 1) {
                line.dit_loc1 = head.GetInt("dhd_loc2");
                continue;
            }
            line.dit_loc1 = head.GetInt("dhd_loc");
            if (OneOf(k, "X4"))
                line.dit_loc2 = head.GetInt("dhd_loc2");
        }
    }
    if (!pass.currencyBefore.empty() && pass.currencyBefore != head.GetStr("dhd_cur")) {
        if (m_Doc.Totalize() && head.GetMoney("dhd_tot") != CDecimal(0)) {
            head.Set("dhd_cur", pass.currencyBefore.c_str());
            TrackError(0, "%s", "_eCurrency_cannot_be_changed_now");
        }
    }
}

// The document's entity from the post (a production's product, searched or handed over), and the
// reason of a credit. False when the product cannot be set.
bool CDocDetails::EditEntity(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    const unsigned mode = DocMode();
    if (mode == 6) {
        // The product of a production: searched by its code, or handed over by a product screen or link.
        unsigned long searched = 0;
        if (ButtonClicked("_aSearch_Product") && *GetCGIValue("kit_id")) {
            CStockItem article;
            if (article.RowLoad(article.ColumnEquals("kit_id", GetCGIValue("kit_id")).c_str()))
                searched = static_cast<unsigned long>(article.GetInt("rfi"));
        }
        cgiHiddenInput("prod_rfi", "0");
        unsigned long product = static_cast<unsigned long>(GetCGILong("prod_rfi"));
        if (product == 0)
            product = static_cast<unsigned long>(GetCGILong("PDet:rfi"));
        if (product == 0)
            product = searched;
        if (product == 0 && GetEntRFI() == 0)
            product = static_cast<unsigned long>(GetCGILong("kit"));
        if (product != 0) {
            if (!m_Doc.SetDocEntity(product))
                return false;
            SetEntRFI(product);
        }
        if (pass.quantityBefore != head.GetQty("dhd_qty") && head.GetInt("dhd_org") != 0)
            for (dit_stru& line : m_Doc.GetRows()) {
                line.dit_qty = line.dit_s_qty * head.GetQty("dhd_qty");
                if (!m_Doc.ItemsTable().GetDatabase()->Execute("UPDATE %s SET dit_qty=%s WHERE rfi=%lu",
                                                               m_Doc.ItemsTable().TableName(),
                                                               line.dit_qty.ToString(5), line.rfi))
                    return false;
            }
        if (head.GetQty("dhd_qty") == CDecimal(0))
            head.Set("dhd_qty", "1");
    } else if (!(OneOf(pass.k, "12") && pass.e == 'a') && mode != 7) {
        GetEntityEditDisplayFormData(pass.verify);
    }
    if (PresentInCGI("dci_type") && m_Doc.GetRFI() != 0) {
        CDocLineReason& reasons = m_Doc.ReasonTable();
        reasons.RowClear();
        reasons.GetFormDataForColumn("dci_reason");
        if (reasons.SaveReason(m_Doc.GetRFI(), 0, CDocLineReason::reasonDocument))
            m_Doc.DocReasons().Add("C", reasons.GetStr("dci_reason"));
    }
    return true;
}

// A date the post could not read, and a supplier's number already stored for the same supplier.
void CDocDetails::EditChecks(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    if (!pass.dateValid)
        TrackError(1, "%s", "_sInvalid_date");
    if (pass.e == 's' && m_State.GetState() == 201 && *head.GetStr("dhd_sqno")) {
        CDocHead others(nullptr, m_Doc.GetEntType());
        CMyDB* db = others.GetDatabase();
        const std::string number = db->EscapeSQLString(AdjustedCode(head.GetStr("dhd_sqno"), 15));
        const std::string seriesId = db->EscapeSQLString(head.GetStr("dhd_ser"));
        char where[512];
        std::snprintf(where, sizeof where, "dhd_ser='%s' AND dhd_sqno='%s' AND dhd_ent=%ld AND dhd_s_tmp='0'",
                      seriesId.c_str(), number.c_str(), head.GetInt("dhd_ent"));
        if (others.RowExists(where))
            TrackError(2, "%s", "_sNumber_already_exists");
    }
}

// Save (final) or Draft clicked. True when the pass ends here: the saved document is shown and
// `answer` is the pass's answer; false when the edit page is drawn again.
bool CDocDetails::EditSave(EditPass& pass, CActionItemForm& task, bool& answer)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    // A saved document (final or draft) is shown from then on, and the post that saved it is spent.
    const auto showSaved = [this](unsigned long id) {
        ResetState();
        m_State.SetState(static_cast<modeType>(110));
        SetRFI(id);
        Session.SetActionDone();
        Session.SetN("tmpdoc", 0);
    };
    bool saved = false;
    const size_t listedBefore = ListedMessages();
    if (SerialNumberCheckSave() && LineReasonsCheckSave() && pass.clickedSave) {
        if (m_Doc.CanAddRows() || m_Doc.CanEditRows())
            DocRowForm_CheckInput(true);
        CSysCompany* company = GetCompany();
        if (company && company->GetInt("cmp_s_docpw") != 0 && !PasswordConfirmed(GetCGIValue("doc_pw"))) {
            TrackError(1, "%s", "_sConfirm_Password");
        } else if (GetRFI() != 0 && Session.IsActionPending()) {
            m_nSaveStage = 0;
            std::string validation;
            saved = m_Doc.Totalize() && m_Doc.IsValidDoc(true, &validation) && m_Doc.IsValidDocSN(true);
            if (saved) {
                m_nSaveStage = 1;
                saved = m_Doc.SaveDocumentFinal();
            }
            m_nSaveStage = -1;
        }
        // A save that stops without a word (the entry row's line took this post's action number,
        // or a check that gave no reason) must not pass for a page merely redrawn.
        if (!saved && ListedMessages() == listedBefore)
            TrackError(1, "%s", "_sNot_saved");
        if (saved) {
            const unsigned long id = m_Doc.GetRFI();
            showSaved(id);
            if (m_Series.ser_c_mnu_u[0] == '2')
                m_Doc.generateEasypaymentRef();
            if (pass.e == 'c') {
                task.SaveActionItem();
                Session.Set("last_dhd_dt", head.GetStr("dhd_dt"));
            }
            PrintSaved(id);
            answer = IsPOS() ? false : DisplayObject();
            return true;
        }
    }
    if (!saved && ButtonClicked("_aDraft")) {
        // As the final save: the page's own post alone, once.
        if (!Session.IsActionPending()) {
            TrackError(1, "%s", "_sNot_saved");
        } else if (m_Doc.SaveDocumentAsDraft()) {
            showSaved(m_Doc.GetRFI());
            answer = IsPOS() ? false : DisplayObject();
            return true;
        } else {
            TrackError(1, "%s", "_sProcessing_failed");
        }
    }
    return false;
}

// A series that prints on saving (and every sale of the point of sale) asks the browser to print
// the document just saved, `id`.
void CDocDetails::PrintSaved(unsigned long id)
{
    const char* print = IsPOS() ? "1" : m_Series.ser_prtnow;
    if (!*print || std::strcmp(print, "0") == 0)
        return;
    VarSetBool("posPrinted", true);
    const bool normal = std::strcmp(print, "1") == 0;
    std::string link = normal ? BuildQueryLine("print=%lu&docPrintRFI=%lu", Session.GetSID(true), id)
                              : BuildQueryLine("print=%lu&pdf=1&docPrintRFI=%lu", Session.GetSID(true), id);
    RemoveHTMLEntities(link);
    // The answer after the save may be a page without a print control (the next sale
    // of the point of sale), which would not bring the script in.
    CAppStatus::AddClientScript("print.js");   // DocPrint, DocPDF
    cgiout("<script>%s('%s','');</script>\n", normal ? "DocPrint" : "DocPDF", ScriptString(link.c_str()).c_str());
}

// The step of the page (the entity first, then the lines), the subtitle, and at the lines' step the
// working copy made and stored when there is none yet. False when the copy cannot be made.
bool CDocDetails::EditStepAndCopy(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    const char e = pass.e;
    unsigned step = m_State.GetStep();
    if (step == 0)
        step = 3;
    if (pass.clearEntity || ButtonClicked("_aClear_Product")) {
        SetEntRFI(0);
        m_Doc.EntityTable().RowClear();
        m_Doc.SetDocEntity(0);
        head.Set("dhd_ent_data", "");
    }
    if (pass.linkSeries != 0)
        m_State.SetStateByNameN("_ser_rfi", pass.linkSeries);
    std::string subtitle = qvString2(nullptr, m_State.GetState() == 201 ? "_sNew" : step == 9 ? "_sClose" : "_sModify");
    subtitle += " ";
    if (m_Series.rfi != 0)
        subtitle += std::string(m_Series.ser_id) + " - \"" + m_Series.ser_title + "\"";
    else
        subtitle += qvString2(nullptr, "_sDocument");
    AppSubtitle(subtitle.c_str());
    const bool entityKnown = GetEntRFI() != 0 || *head.GetStr("dhd_ent_data") || e == 'a';
    if (entityKnown) {
        if (step > 3 && PresentInCGI("ditrfi"))
            step = 3;
    } else if (step > 2) {
        step = 2;
    }
    if (step == 1) {
        if (pass.series == 0) {
            TrackError(2, "%s", "_eNo_Series");
            return false;
        }
        step = 2;
    }
    if (step == 2)
        step = 3;
    pass.step = step;
    if (step == 3) {
        if (pass.app)
            pass.app->SetSideMenu(nullptr);
        if (m_State.GetState() == 201)
            m_Doc.AddDocComments();
        if (GetRFI() == 0 && !EditMakeCopy(pass))
            return false;
    }
    m_State.SetStep(step);
    return true;
}

// The working copy of a new document, from its origin or empty, stored for the next passes.
bool CDocDetails::EditMakeCopy(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    if (pass.origin != 0) {
        if (!m_Doc.NewDocFromDoc(pass.origin, pass.retItems, static_cast<CKelmDoc::CopyMode>(pass.copyMode),
                                 pass.newmod))
            return false;
        pass.createdFromOrigin = true;
        VarSetBool("bResetEnt", true);
        SetEntRFI(static_cast<unsigned long>(head.GetInt("dhd_ent")));
        if (pass.e == 'c' && head.GetInt("dhd_ent") == 0 && !*head.GetStr("dhd_ent_data")) {
            char consumer[300];
            std::snprintf(consumer, sizeof consumer, "%-40.40s%-20.20s%-20.20s%-40.40s%-40.40s%-40.40s%-20.20s%-35.35s",
                          qvString2(nullptr, "_sConsumer"), "", "", "", "", "", "", "");
            head.Set("dhd_ent_data", consumer);
        }
        m_Doc.SetDateEff();
    } else {
        m_Doc.NewDoc();
        if (pass.k == '6')
            head.Set("dhd_qty", "1");
    }
    if (!*head.GetStr("dhd_ser") && !m_Doc.SetDocStatusAndSeries(pass.docType, pass.series, -1, nullptr))
        return false;
    if (GetEntRFI() != 0)
        m_Doc.SetDocEntity(GetEntRFI());
    if (!m_Doc.SaveTemporary()) {
        SetRFI(0);
        return false;
    }
    SetRFI(m_Doc.GetRFI());
    Session.SetN("tmpdoc", static_cast<long>(m_Doc.GetRFI()));
    if (GetEntRFI() != 0)
        SetRecentObject(m_Doc.EntityTable().TableName(), GetEntRFI());
    head.BudgetDefaults();
    return true;
}

// The entity the page shows, the currency, the entry row checked, the totals; then the page.
void CDocDetails::EditDrawPage(EditPass& pass)
{
    CDocHeadForm& head = m_Doc.HeadTable();
    if (pass.e != 'a' && static_cast<unsigned long>(m_Doc.GetEntRecord().rfi) != GetEntRFI()) {
        if (m_Doc.GetOriginDoc().rfi != 0 && m_Doc.GetOriginDoc().dhd_ent != 0)
            SetEntRFI(static_cast<unsigned long>(m_Doc.GetOriginDoc().dhd_ent));
        else if (GetEntRFI() != 0)
            m_Doc.SetDocEntity(GetEntRFI());
    }
    MoneyConfig(head.GetStr("dhd_cur"));
    Session.Set("currency", head.GetStr("dhd_cur"));
    if (!pass.createdFromOrigin && pass.k != '5' && (m_Doc.CanEditRows() || m_Doc.CanAddRows()))
        DocRowForm_CheckInput(false);
    (void)m_Doc.Totalize();   // its failures are listed; the page shows them
    std::string importMessages;
    m_Doc.processImportCosts(importMessages);
    DrawEditPage(pass.verify, pass.step);
}
