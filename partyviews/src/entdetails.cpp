// The entity record screen: its states and rights, loading, the add, modify and delete cycles, the
// tabs, the toolbar, the hosted document screen and the printed record.
#include "entdetails.h"
#include "recordstates.h"

#include "entbrowser.h"

#include "prodanalytics.h"

#include "docdetails.h"

#include "contracts.h"
#include "paytypes.h"
#include "screenkit.h"
#include "topmenu.h"

#include "services.h"

#include "basicapp.h"
#include "privileges.h"
#include "querylink.h"
#include "toolbar.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using recordstates::RecordNumber;
using recordstates::RequestState;

// The tabs of a kind in the order they are offered.
bool TabApplies(EntTypeEnum kind, unsigned step)
{
    // The case numbers are the step values kept in m_State and posted as "EDet:step". TopTabs asks
    // here before offering a tab, and Details asks again for the stored step, so a step typed into
    // the address for the wrong kind is turned away too. A sales representative, for example, has
    // steps 1 and 2 and nothing else.
    switch (step) {
    case 1:
    case 2:
        return true;
    case 3:
        return kind != etSalesRep;
    case 4:
    case 6:
        return kind == etCustomer;
    case 5:
        return kind == etSupplier;
    case 9:
        return kind == etCustomer && UserAccessToModule(36);
    default:
        return false;
    }
}

// Compares by value, not by text: reading stops at the first character that is not a digit, so
// "0123" and "123 " both give 123. Text that starts with something else, or is empty, gives 0,
// which Modify takes as "no number before".
long TaxNumber(const char* text) { return std::strtol(text, nullptr, 10); }

}  // namespace

// "EDet" is also the prefix of this screen's request values, such as "EDet:step" and "EDet:stt".
// The kind given here goes to the record, address, contact and document members alike; the rest of
// the class reads it back through m_EntFile.GetEntType().
CEntDetails::CEntDetails(CEntBrowser* list, EntTypeEnum kind)
    : CBasicDetails("EDet"),
      m_Balance(0),
      m_EntFile(nullptr, kind),
      m_BillAddress(kind),
      m_ShipAddress(kind),
      m_Contacts(nullptr, kind),
      m_DocHeads(nullptr, kind),
      m_pBrowser(list)
{
    m_EntFile.SetUserLog(true);
    m_DocHeads.SetDatabase(m_Db);
}

CEntDetails::~CEntDetails() = default;

// Two conditions must hold: what LoadRecord found out about this record, and the user's module
// permission. LoadRecord clears the record's flag first, so after a failed load the answer is no
// for everyone.
bool CEntDetails::CanDelete() { return m_bCanDelete && CheckModulePermission('d'); }

bool CEntDetails::CanEdit() { return m_bCanEdit && CheckModulePermission('e'); }

// A representative who sees only his own customers sees no other customer's record.
bool CEntDetails::OwnCustomerOnly(unsigned long id)
{
    // Reads "ent_rep" from the row in memory, so the row must be loaded before the call;
    // LoadRecord keeps that order. Suppliers, representatives and users without the "usr_s_cac"
    // limit pass straight away.
    if (m_EntFile.GetEntType() != etCustomer || Session.GetN("usr_s_cac") == 0)
        return true;
    // A limited user with no representative number is refused even for a customer whose "ent_rep"
    // is 0; without the test for 0 the two zeros would match and open the record.
    const long rep = static_cast<long>(Session.GetN("usr_srep"));
    if (rep != 0 && m_EntFile.GetInt("ent_rep") == rep)
        return true;
    (void)id;
    return false;
}

bool CEntDetails::LoadRecord(unsigned long id)
{
    // Rights are dropped before anything can fail, so an early return cannot leave those of the
    // record loaded before.
    m_bCanEdit = m_bCanDelete = false;
    // Number 0 is refused without a query. On failure the row is cleared, so later code does not
    // work on the values of another record.
    if (id == 0 || !m_EntFile.RowLoad(strfmt("rfi=%lu", id))) {
        m_EntFile.RowClear();
        return false;
    }
    if (!OwnCustomerOnly(id)) {
        TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        m_EntFile.RowClear();
        return false;
    }
    m_EntFile.GetData(m_Ent);
    m_BillAddress.LoadBusinessAddress(id);
    m_ShipAddress.LoadShippingAddress(id);
    m_bCanEdit = true;
    // The value of the kind is itself a character and becomes part of table names, as in
    // "doc_%c_dhd".
    const char letter = static_cast<char>(m_EntFile.GetEntType());
    // A document holds the entity when it has a series and is not marked temporary. The table is
    // tested first because the && then skips the query on an installation where that table does
    // not exist.
    const auto documents = [this, letter, id]() {
        return m_Db.TableExists("doc_%c_dhd", letter) &&
               m_Db.ExistAny("doc_%c_dhd WHERE dhd_ent=%lu AND dhd_ser<>'' AND dhd_s_tmp<>'1'", letter, id);
    };
    switch (m_EntFile.GetEntType()) {
    case etCustomer:
        // A customer is also held by a row in ent_c_act or in contract_file, not just by
        // documents.
        m_bCanDelete = !documents() &&
                       !(m_Db.TableExists("ent_c_act") && m_Db.ExistAny("ent_c_act WHERE act_ent=%lu", id)) &&
                       !(m_Db.TableExists("contract_file") && m_Db.ExistAny("contract_file WHERE ctf_ent=%lu", id));
        break;
    case etSupplier:
        m_bCanDelete = !documents();
        break;
    case etSalesRep:
        // A representative is held from two sides: customer documents that name him in dhd_srep,
        // and documents of his own in doc_r_dhd. The series is not tested here, so a document
        // without one holds him as well.
        m_bCanDelete =
            !(m_Db.TableExists("doc_c_dhd") && m_Db.ExistAny("doc_c_dhd WHERE dhd_srep=%lu AND dhd_s_tmp<>'1'", id)) &&
            !(m_Db.TableExists("doc_r_dhd") && m_Db.ExistAny("doc_r_dhd WHERE dhd_ent=%lu AND dhd_s_tmp<>'1'", id));
        break;
    default:
        break;
    }
    // Reached after both the load and the ownership check, so a refused record does not enter the
    // recent list.
    SetRecentObject(m_EntFile.TableName(), id);
    return true;
}

// Runs once per request, in two phases kept in the step. Step 0 prepares an empty row and moves to
// step 1; later posts rebuild the row, read the form into it and save when a save button was used.
// Every early return leaves the state at modeAdd, so Details draws the form again with what was
// typed.
void CEntDetails::Add(CEntRecordForm& form)
{
    CBasicApp* app = GetApp();
    if (m_State.GetStep() == 0) {
        m_EntFile.SetMode(modeAdd, true);
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)m_EntFile.RowAdd();
        m_State.SetStep(1);
        // Number 0 marks that no record exists yet, in place of one kept from an earlier screen;
        // the real number is stored after the save.
        m_State.SetStateByNameN("entrfi", 0);
        return;
    }
    m_EntFile.SetMode(modeAdd, true);
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)m_EntFile.RowAdd();
    (void)m_BillAddress.RowAdd();
    form.GetFormData();
    // Other posts end here, after GetFormData, so the typed values are in the row and show again.
    if (!(ButtonClicked("_aSave") || (app && app->ClickedSave())))
        return;
    // Another entity of the kind with the posted code: the next free code comes back to be saved.
    const std::string code = m_EntFile.GetStr("ent_id");
    // An empty code skips the search. The code comes from the form, so it is escaped before it
    // goes into the SQL text.
    if (!code.empty() && m_Db.ExistAny("%s WHERE ent_id='%s'", m_EntFile.TableName(),
                                       m_Db.EscapeSQLTextData(code.c_str()))) {
        // The 16 bytes start as zeros and at most 15 are copied, so the text stays terminated
        // whatever the length of the posted code.
        char next[16] = {};
        std::strncpy(next, code.c_str(), 15);
        // The new code is put in the field and the method returns without saving: the user sees it
        // with the error and has to save once more.
        IncrementAndCheckUniqueID(m_EntFile.GetEntType(), next, 15);
        m_EntFile.Set("ent_id", next);
        TrackError(errInvalidInput, "%s", Text("_sDuplicated_ID"));
        return;
    }
    std::string name = m_EntFile.GetStr("ent_name");
    // Cuts leading blanks: "  ABC" has its first other character at 2, so two characters go. A
    // name of blanks alone finds none and is erased whole, leaving it empty for the checks that
    // follow.
    name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
    m_EntFile.Set("ent_name", name.c_str());
    // The tax number check comes first, and its failure keeps SaveInTransaction from running.
    if (!CheckVatID(true) || !SaveInTransaction(true, modeAdd))
        return;
    const unsigned long id = m_EntFile.GetCurrentRFI();
    m_State.SetStateByNameN("entrfi", id);
    // With modeView set, Details returns false after this call, so the form is not drawn again
    // after a successful add.
    m_State.SetState(modeView);
    m_State.SetStep(1);
    SetRecentObject(m_EntFile.TableName(), id);
}

// The stored record is loaded again on each request, then the form is laid over it. Step 0 shows
// the stored values; later posts may save. A successful save ends in modeDetails with the record
// read back.
void CEntDetails::Modify(CEntRecordForm& form)
{
    CBasicApp* app = GetApp();
    const unsigned long id = GetRFI();
    // A record that cannot be loaded, or that the user may not see, switches to modeView, and
    // Details then draws nothing.
    if (!LoadRecord(id)) {
        m_State.SetState(modeView);
        return;
    }
    if (m_State.GetStep() == 0) {
        m_EntFile.SetMode(modeModify, true);
        m_State.SetStep(1);
        return;
    }
    m_EntFile.SetMode(modeModify, true);
    if (!m_EntFile.RowModifyLoaded())
        return;
    // Has to be read before GetFormData, which overwrites the field with the posted number.
    const long before = TaxNumber(m_EntFile.GetStr("ent_taxid"));
    form.GetFormData();
    if (!(ButtonClicked("_aSave") || (app && app->ClickedSave())))
        return;
    const long after = TaxNumber(m_EntFile.GetStr("ent_taxid"));
    // The warning concerns a customer who had a number, whose number changes by value, and who has
    // a document with a six-character status whose third character is '1'. A first number given to
    // a customer without one passes without it.
    if (m_EntFile.GetEntType() == etCustomer && before != 0 && before != after &&
        m_Db.TableExists("doc_c_dhd") && m_Db.ExistAny("doc_c_dhd WHERE dhd_ent=%lu AND dhd_s_stt LIKE '__1___'", id)) {
        TrackError(errWarning, "%s", Text("_sChanging_the_VAT_ID_of_a_customer_that_seems_to_have_invoices"));
        // The old number serves as the confirmation. With 1234 stored, the first save finds no
        // 1234 in "cfm1190", writes it there and stops; the second save finds it and goes on,
        // though the warning is raised again. A confirmation left by a customer with a different
        // number does not match.
        if (std::strtol(Session.Get("cfm1190"), nullptr, 10) != before) {
            Session.Set("cfm1190", std::to_string(before).c_str());
            return;
        }
    }
    if (!CheckVatID(false) || !SaveInTransaction(false, modeModify))
        return;
    m_State.SetState(modeDetails);
    m_State.SetStep(1);
    m_EntFile.SetMode(modeDetails, true);
    // Reading the record again brings back the addresses and works out the edit and delete flags
    // from what is now stored.
    LoadRecord(id);
}

// The record is loaded first, because CanDelete relies on the flags LoadRecord sets. A finished
// deletion clears the rows and resets the screen; a refused one reports an error and goes back to
// the details.
void CEntDetails::Delete()
{
    const unsigned long id = GetRFI();
    if (!LoadRecord(id)) {
        m_State.SetState(modeView);
        return;
    }
    const char letter = static_cast<char>(m_EntFile.GetEntType());
    bool refused = true;
    // Being in modeDelete is not enough: the delete button must have been used in this request,
    // and both the record and the user must allow it.
    if (ButtonClicked("_aDelete") && CanDelete()) {
        // The documents are looked up once more right before deleting, with the conditions
        // LoadRecord uses for customers and suppliers, here for the other kinds too.
        const bool documents =
            m_Db.TableExists("doc_%c_dhd", letter) &&
            m_Db.ExistAny("doc_%c_dhd WHERE dhd_ent=%lu AND dhd_ser<>'' AND dhd_s_tmp<>'1'", letter, id);
        if (!documents) {
            if (DeleteEntity(id)) {
                // The rows still hold the deleted record, so they are emptied before the screen is
                // reset.
                m_EntFile.RowClear();
                m_BillAddress.RowClear();
                m_ShipAddress.RowClear();
                Reset();
                return;
            }
            TrackError(errProgram, "%s", Text("_sError_during_processing"));
        }
    }
    if (refused)
        TrackError(errProgram, "%s", Text("_sCannot_be_deleted"));
    m_State.SetState(modeDetails);
}

// "docrfi" of one of this entity's documents shows it inside the page; true when it did.
bool CEntDetails::HostedDocument()
{
    CDocDetails document;
    const modeType state = m_State.GetState();
    // Adding an entity, or choosing a tab or state of the entity screen, closes the document shown
    // inside it; otherwise it would cover the tab just chosen.
    if (state == modeAdd || PresentInCGI("EDet:step") || PresentInCGI("EDet:stt"))
        document.ResetState();
    if (PresentInCGI("docrfi")) {
        // The old document is dropped before the new number is checked, so a refused number shows
        // no document instead of the previous one.
        document.ResetState();
        const unsigned long doc = RecordNumber(GetCGIValue("docrfi"));
        const char letter = static_cast<char>(m_EntFile.GetEntType());
        // Only a document of this entity: any other number is ignored.
        if (doc != 0 && m_EntFile.GetCurrentRFI() != 0 && m_Db.TableExists("doc_%c_dhd", letter) &&
            m_Db.ExistAny("doc_%c_dhd WHERE rfi=%lu AND dhd_ent=%lu", letter, doc, m_EntFile.GetCurrentRFI())) {
            document.State().SetState(modeDetails);
            document.SetRFI(doc);
        }
    }
    // A document kept shown (or named by a crafted "DDet:rfi") must be this entity's too.
    const unsigned long shown = document.GetRFI();
    const char letter = static_cast<char>(m_EntFile.GetEntType());
    if (document.State().GetState() != modeView &&
        (shown == 0 || m_EntFile.GetCurrentRFI() == 0 || !m_Db.TableExists("doc_%c_dhd", letter) ||
         !m_Db.ExistAny("doc_%c_dhd WHERE rfi=%lu AND dhd_ent=%lu", letter, shown, m_EntFile.GetCurrentRFI())))
        document.ResetState();
    // EntityClient runs only for a document still open at this point, after the ownership check. A
    // false answer lets Details go on with the entity's own page.
    return document.State().GetState() != modeView && document.EntityClient();
}

// One request from start to end: take the record number, settle the state, run the action for it,
// then draw a hosted document, a printout or the page. False means this screen has nothing to
// show. The actions can change the state, so drawing depends on the state read after them.
bool CEntDetails::Details()
{
    CEntRecordForm form(&m_BillAddress, &m_EntFile, &m_ShipAddress);
    m_pForm = &form;
    // The form lives in this call, so m_pForm may not outlive it. The destructor clears the
    // pointer on each return path, and runs before the form's own because it was declared later.
    struct Release {
        CEntDetails* self;
        ~Release() { self->m_pForm = nullptr; }
    } release{this};

    // A posted record number counts only as digits; the base's own reading of the post is done here.
    if (PresentInCGI("entrfi"))
        SetRFI(RecordNumber(GetCGIValue("entrfi")));
    else if (PresentInCGI("EDet:rfi"))
        SetRFI(RecordNumber(GetCGIValue("EDet:rfi")));
    m_bRFIRead = true;

    CBasicApp* app = GetApp();
    bool deletePosted = false;
    modeType state = RequestState(m_State, deletePosted);
    if (state == modeView)
        return false;

    if (state == modeAdd) {
        Add(form);
    } else if (state == modeModify) {
        Modify(form);
    } else if (state == modeDelete) {
        Delete();
    } else if (!LoadRecord(GetRFI())) {
        m_State.SetState(modeView);
    }
    // Read again because the action may have moved on: a saved change is now modeDetails, a
    // finished add modeView.
    state = m_State.GetState();
    if (state == modeView)
        return false;
    // A step the kind does not have falls back to the record tab: step 5 on a customer becomes 1.
    // Add and modify are left out, since they use the step for their own phases.
    if (state != modeAdd && state != modeModify) {
        const unsigned step = m_State.GetStep();
        if (!TabApplies(m_EntFile.GetEntType(), step))
            m_State.SetStep(1);
    }

    // Comes before the printing branch, so while a document is open inside the page a print
    // request goes to the document screen.
    if (HostedDocument())
        return true;

    const unsigned step = m_State.GetStep();
    // Printing has output for the record, the account and the tasks tab. Other tabs give an error,
    // yet the request counts as handled and no page is drawn around it.
    if (CAppStatus::IsPrinting()) {
        if (step == 1)
            PrintRecord();
        else if (step == 3)
            Account();
        else if (step == 9)
            Actions_Relationship();
        else
            TrackError(errProgram, "%s", Text("_sUnknown_command"));
        return true;
    }

    const bool editing = state == modeAdd || state == modeModify;
    if (editing) {
        if (app)
            app->SetSideMenu(nullptr);
        CAppStatus::SetFocusField("ent_name", false);
        form.SetEditing(true);
        form.SetAttrsMode(state);
        m_EntFile.EnableAllFields();
        m_BillAddress.EnableAllFields();
        m_ShipAddress.EnableAllFields();
        AppSubtitle(strfmt("%s %s", Text(state == modeAdd ? "_sNew" : "_sModify"), Text(m_EntFile.TitleSingular())));
    } else {
        AppSubtitle(Text("_sDetails"));
    }
    cgiouts("<table class=\"EDet\" width=\"100%\"><tr><td colspan=\"2\">\n");
    // Must come before the tabs and the body, which read the step from m_State again and not from
    // the local copy taken earlier.
    if (ButtonClicked("_aBack"))
        m_State.SetStep(1);
    if (!editing)
        TopTabs(m_State.GetStep());
    // While editing, the step counts phases and not tabs, so 1 is passed to get the full form.
    Body(form, editing ? 1 : m_State.GetStep());
    cgiouts("</td></tr></table>\n");
    // A tab that brings its own toolbar sets the flag, as ContractsFees does; without the test the
    // page would get two.
    if (!m_bToolbarDrawn)
        DrawCommands(state);
    return true;
}

void CEntDetails::TopTabs(unsigned step)
{
    Session.Set("sapp", "");
    const EntTypeEnum kind = m_EntFile.GetEntType();
    // Indexed by step number, so a new tab needs its title at its own position as well as a case
    // in TabApplies. Entry 1 is empty because its title is built from the kind below.
    const char* titles[] = {"",
                            "",
                            kind == etSupplier ? "_sPurchases" : "_sSales",
                            "_sAccount",
                            "_sContracts",
                            "_sArticles",
                            "_sInterruption",
                            "",
                            "",
                            "_sCustomer_Tasks"};
    const std::string record = Text(strfmt("%s_Record", GetEntTitle(kind)));
    // This list gives the order on the page, which is not the order of the numbers. A supplier
    // gets 1, 3, 2, 5; a customer gets 1, 3, 2, 4, 6, and 9 when he may use it.
    for (unsigned tab : {1u, 3u, 2u, 5u, 4u, 6u, 9u}) {
        if (!TabApplies(kind, tab))
            continue;
        const std::string title = tab == 1 ? record : Text(titles[tab]);
        TopMenu.AddMenuItem(title.c_str(), BuildQueryLine("EDet:step=%u", tab), tab == step);
    }
    if (CBasicApp* app = GetApp())
        app->SetTopMenu(&TopMenu);
}

void CEntDetails::Body(CEntRecordForm& form, unsigned step)
{
    // The entity's heading stays on top of the other tabs; the complete form belongs to step 1.
    form.SetHeaderOnly(step != 1);
    form.Display();
    if (step == 1)
        return;
    const char* subtitles[] = {"", "", "", "_sAccount", "_sContracts", "_sArticles", "_sInterruptions",
                               "", "", "_sCustomer_Tasks"};
    // Step 2 takes its title from the kind. A step beyond the ten entries uses the empty first one
    // instead of reading past the array.
    const char* subtitle = step == 2 ? (m_EntFile.GetEntType() == etSupplier ? "_sPurchases" : "_sSales")
                                     : subtitles[step < 10 ? step : 0];
    AppSubtitle(Text(subtitle));
    const unsigned long id = m_EntFile.GetCurrentRFI();
    switch (step) {
    case 2:
        ProdAnalytics(id);
        break;
    case 4:
        ContractsFees();
        break;
    case 5: {
        CSupplierArticleTerms terms(id);
        terms.Home();
        break;
    }
    case 6:
        ContractsInterruptions();
        break;
    case 3:
        Account();
        break;
    case 9:
        Actions_Relationship();
        break;
    default:
        break;
    }
}

void CEntDetails::ProdAnalytics(unsigned long id)
{
    CProdAnalytics(m_EntFile.GetEntType(), static_cast<uint32_t>(id)).Overview(0);
}

void CEntDetails::ContractsFees()
{
    CContractFileManager contracts;
    contracts.SetEntRFI(m_EntFile.GetCurrentRFI());
    contracts.ReducedMenu();
    // Opening the tab posts step 4 and puts the contract screen back to its start. Requests from
    // inside that screen come without it, so its own mode is kept.
    if (GetCGILong("EDet:step") == 4)
        contracts.SetMode(modeView);
    // Tells Details not to add the record's toolbar below the contracts. ContractsInterruptions
    // leaves the flag alone, so its tab does get the record's toolbar.
    m_bToolbarDrawn = true;
    contracts.Home();
}

void CEntDetails::ContractsInterruptions()
{
    CInterruptionsFile interruptions;
    interruptions.SetEntRFI(m_EntFile.GetCurrentRFI());
    interruptions.ReducedMenu();
    if (GetCGILong("EDet:step") == 6)
        interruptions.SetMode(modeView);
    interruptions.Home();
}

// The mode picks the buttons: none of its own when printing, cancel and save while editing,
// navigation otherwise. New, modify, delete and print are added on the record tab alone.
void CEntDetails::DrawCommands(modeType mode)
{
    m_bToolbarDrawn = true;
    CToolbar toolbar(strfmt("%c", static_cast<char>(m_EntFile.GetEntType())));
    const unsigned step = m_State.GetStep();
    if (mode == modeDetails && step == 4)
        return;
    if (mode == modePrint) {
        toolbar.Draw();
        return;
    }
    if (mode == modeAdd || mode == modeModify) {
        toolbar.DrawCancel();
        toolbar.DrawSpacer();
        toolbar.DrawControl("_aSave", "save.png");
        toolbar.Draw();
        return;
    }
    toolbar.MenuItem(nullptr, "_aHome", BuildQueryLine("home=1"), "home.png");
    // The browser pointer may be null, so it is tested first. The way back is offered when the
    // record was opened from a report.
    if (m_pBrowser && m_pBrowser->State().GetState() == modeReport)
        toolbar.MenuItem(nullptr, "_aBack", BuildQueryLine("EDet:stt=%d", 0), "back.png");
    if (mode == modeDetails && step == 1) {
        if (CanEdit()) {
            // Step 0 in the link matters: Add and Modify take it as their first phase, which
            // prepares the form. With step 1 kept, they would treat the click as a post of the
            // form.
            toolbar.MenuItem(nullptr, "_aNew", BuildQueryLine("EDet:stt=%d&amp;EDet:step=0", 201), "new.png");
            toolbar.MenuItem(nullptr, "_aModify", BuildQueryLine("EDet:stt=%d&amp;EDet:step=0", 202), "edit.png");
        }
        if (CanDelete())
            toolbar.DrawDelete("_sDelete", m_EntFile.TitleSingular());
        toolbar.DrawSpacer();
        toolbar.DrawPrintControl(nullptr, true);
    }
    toolbar.Draw();
}

// ---- The printed record ---------------------------------------------------------------------------------------

namespace {

// Holds references to the caller's record and form, so it must not live longer than they do;
// PrintRecord keeps all three in one call.
class CEntPrintOut : public CPrintOut {
public:
    CEntPrintOut(CEntityFile& entity, CEntRecordForm& form) : m_Entity(entity), m_Form(form) {}

    void DrawTitle() override
    {
        cgiData(Text(m_Entity.TitleSingular()));
        cgiouts("&nbsp;");
        m_Entity.DrawFieldLabel("ent_id");
        cgiouts(": ");
        cgiData(m_Entity.GetStr("ent_id"));
    }
    void DrawBody(const char*, int) override { m_Form.Display(); }

private:
    CEntityFile& m_Entity;
    CEntRecordForm& m_Form;
};

}  // namespace

void CEntDetails::PrintRecord()
{
    // A separate form over the same rows takes the print template, so the form Details holds keeps
    // its own.
    CEntRecordForm form(&m_BillAddress, &m_EntFile, &m_ShipAddress);
    const EntTypeEnum kind = m_EntFile.GetEntType();
    form.SetTemplate(kind == etSupplier   ? "supp_record_print.html"
                     : kind == etSalesRep ? "srep_record_print.html"
                                          : "ent_record_print.html");
    CEntPrintOut print(m_EntFile, form);
    print.DrawReport(true);
}
