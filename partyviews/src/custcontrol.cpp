// The home page of an entity module: the search box, the recently used entities, the report block
// and the module's side tables in the top menu.
#include "entbrowser.h"
#include "discountgrid.h"
#include "entreports.h"

#include "topmenu.h"

#include "basicapp.h"
#include "controls.h"
#include "privileges.h"

#include "discounts.h"
#include "params.h"
#include "recattributes.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <cstring>
#include <string>

namespace {

// Each row has five entries. The first carries a 4 and is followed by three entries without a
// name, which leaves the button in the fifth column.
FLD_STRU kSearchLayout[2][5] = {
    {{"title", 4, 1}, {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}, {"_aNew", 1, 1}},
    {{"_lSearch_for", 4, 1}, {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}, {"_aSearch", 1, 1}},
};

// The null test matters because the filler cells of the layout have no name.
bool Is(const char* name, const char* text) { return name && std::strcmp(name, text) == 0; }

const char* NewTitle(EntTypeEnum kind)
{
    // The switch is on int because 'u' is a plain letter among enumerators. Kinds not listed get
    // the customer title.
    switch (static_cast<int>(kind)) {
    case etSalesRep:
        return "_sNew_Sales_Rep";
    case etSupplier:
        return "_sNew_Supplier";
    case 'u':
        return "_sNew_Department";
    default:
        return "_sNew_Customer";
    }
}

}  // namespace

// ---- CEntTablesModule -------------------------------------------------------------------------------------------

CEntTablesModule::CEntTablesModule()
{
    const EntTypeEnum kind = Frame.GetEntType();
    // The kind is set on the module before the side tables are built, as they receive the module
    // itself.
    SetEntType(kind);
    m_pClasses = std::make_unique<CEntityClasses>(this, kind);
    m_pAttributes = std::make_unique<CRecordAttributes>(kind, 0, 0, this);
    m_pGroups = std::make_unique<CDscGrp>(this, kind);
    m_pDiscounts = std::make_unique<CDiscountTable>(this);
    m_pPositions = std::make_unique<CContactPosition>(this);
}

// Defined here, where the headers of the side tables are included, because unique_ptr needs the
// complete types to delete them.
CEntTablesModule::~CEntTablesModule() = default;

// ---- CEntSearchForm ---------------------------------------------------------------------------------------------

CEntSearchForm::CEntSearchForm(CEntityFile& entities) : CEntSearchForm(entities, NewTitle(entities.GetLetter())) {}

// The 2 and 5 given to the driver are the rows and columns of kSearchLayout; the three must change
// together.
CEntSearchForm::CEntSearchForm(CKelmTable& table, const char* newTitle)
    : CQuorinFormDriver(nullptr, 2, 5), m_Entities(table), m_sNewTitle(newTitle)
{
    // The field is bound to m_sText and its size, so text put there by SetText is what the form
    // shows.
    FormAddField2("_lSearch_for", ftText, m_sText, fdtChar, sizeof m_sText, 0x31000);
    EnableFormFields();
}

CEntSearchForm::~CEntSearchForm() = default;

void CEntSearchForm::SetText(const char* text)
{
    std::strncpy(m_sText, text ? text : "", sizeof m_sText - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    // Longer text is cut to the buffer size less one.
    m_sText[sizeof m_sText - 1] = '\0';
}

// The remainders keep the index inside the table for whatever position is asked. The result refers
// to the shared table, so a change made through it would show in later forms too.
FLD_STRU& CEntSearchForm::FieldData(unsigned row, unsigned col) { return kSearchLayout[row % 2][col % 5]; }

bool CEntSearchForm::HasRow(unsigned row, bool titleRow) { return !(row == 0 && titleRow); }

unsigned CEntSearchForm::GetAlignFlag(const char* name) { return Is(name, "_aNew") ? 0x80000 : 0; }

// Each cell can be asked for twice, as a label and as a control. The names handled here draw only
// the control and still return true for the label, so the base class adds nothing of its own.
bool CEntSearchForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    const char* name = FieldData(row, col).name;
    const bool label = (flags & cellTitle) != 0;
    if (Is(name, "title")) {
        if (!label) {
            SpanBegin("h4");
            cgiouts(HtmlEscaped(Text(m_Entities.Title())).c_str());
            SpanEnd();
        }
        return true;
    }
    if (Is(name, "_aNew")) {
        // The button needs both the form's consent and the 'a' permission. True is returned even
        // when it stays hidden, which keeps the cell empty instead of passing it to the base
        // class.
        if (!label && m_bNewAllowed && CheckModulePermission('a')) {
            SpanBegin("NewEntity");
            DrawControl2("_aNew", m_sNewTitle.c_str(), nullptr, "_sClick_to_add_a_new_record");
            SpanEnd();
        }
        return true;
    }
    if (Is(name, "_aSearch")) {
        if (!label)
            DrawControl("_aSearch");
        return true;
    }
    if (Is(name, "_lSearch_for")) {
        if (!label) {
            DrawFieldData(name);
            // The forms of the text an index answers at once, beside the search for it anywhere.
            cgiout("<br><span class=\"subtil\">%s</span>", Text("_sEntity_search_hint"));
        }
        return true;
    }
    // In a popup the name is reported as handled without drawing anything, which hides the
    // control.
    if (Is(name, "_lLines_per_page") && m_bInPopup)
        return true;
    return CQuorinFormDriver::DoField(row, col, flags);
}

// ---- CCustControl -----------------------------------------------------------------------------------------------

void CCustControl::DoSearchForm(bool allowNew)
{
    CEntityFile entities(nullptr, Frame.GetEntType());
    CEntSearchForm form(entities);
    // When an entity was just selected, the box shows the name sent with the request; otherwise it
    // shows the text kept in the profile.
    form.SetText(GetCGILong("select_item") != 0 ? GetCGIValue("ent_name") : GetProfileDft("_lSearch_for"));
    if (!allowNew || !CheckModulePermission('a'))
        form.SetNewAllowed(false);
    CBasicApp* app = GetApp();
    if (app && app->IsPopup())
        form.SetInPopup(true);
    DivBegin("EntSearch");
    form.DoForm();
    CAppStatus::SetFocusField("_lSearch_for", true);
    DivEnd();
}

void CCustControl::Run()
{
    std::unique_ptr<CEntTablesModule> module = std::make_unique<CEntTablesModule>();
    // The side tables get the request first. If one of them takes it, the home page is not drawn
    // at all.
    if (module->RunApp(true))
        return;
    Session.Set("sapp", "");
    const EntTypeEnum kind = Frame.GetEntType();
    CBasicApp* app = GetApp();
    // Only customers and suppliers have side tables here, and contact positions are for customers
    // alone. The entries point at objects owned by the module, which therefore lives until the end
    // of Run.
    if (kind == etCustomer || kind == etSupplier) {
        TopMenu.AddMenu(&module->Discounts());
        TopMenu.AddMenu(&module->Groups());
        TopMenu.AddMenu(&module->Attributes());
        TopMenu.AddMenu(&module->Classes());
        if (kind == etCustomer)
            TopMenu.AddMenu(&module->Positions());
        if (app)
            app->SetTopMenu(&TopMenu);
    }

    // The criteria take the focus from the search box when the report block is drawn.
    const bool reportAccess = GetPrivValue("p_gscope") != 'N';
    if (reportAccess && (kind == etCustomer || kind == etSupplier || kind == etSalesRep))
        CAppStatus::SetFocusField("match_id", true);
    DivBegin("DocSrch");
    cgiouts("<table class=\"Entities\" id=\"modWelcome\" width=\"100%\"><tr>"
            "<td class=\"DocStats\" rowspan=\"2\" align=\"left\">");
    DivBegin("Recent");
    DoSearchForm(true);
    {
        // The braces end the browser's life before the surrounding DIV is closed.
        CEntBrowser recent(kind);
        recent.SetShowRecent(true);
        recent.State().SetState(modeChoose);
        // A list that fails and a list without rows lead to the same hint to create a record.
        if (!recent.ListItems(__FILE__, __LINE__) || !recent.Listed())
            par("#NoRecs", "%s. %s %s %s.", Text("_sThere_are_no_records"), Text("_sPlease_press_the"), Text("_aNew"),
                Text("_sbutton_to_create_one"));
    }
    DivEnd();
    cgiouts("</td>");
    // Every early return must close the table and the DocSrch DIV opened above, because the code
    // after it that closes them is skipped.
    if (!reportAccess) {
        cgiouts("<td align=\"center\">&nbsp;</td></tr></table>");
        DivEnd();
        return;
    }
    std::unique_ptr<CEntReportList> reports = MakeEntReportList(kind);
    // The layout is completed before the error is tracked, so the page stays well formed for a
    // kind without a report list.
    if (!reports) {
        cgiouts("<td>&nbsp;</td></tr></table>");
        DivEnd();
        TrackError(errSystem, "%s", Text("_sMemory"));
        return;
    }
    cgiouts("<td class=\"DocSrch\" align=\"left\">");
    reports->DrawChooser();
    CHtml html;
    html.TableBegin("#EntSrch");
    html.RowBegin();
    html.CellBeginC(1, "#EntSrch");
    reports->DrawCriteria();
    html.CellEnd();
    html.RowEnd();
    html.TableEnd();
    // The list is destroyed here, before its table cell is closed, and not at the end of the
    // method.
    reports.reset();
    cgiouts("</td></tr></table>");
    DivEnd();
    // The menu may already have been set above; it is set again because an entry has been added
    // since.
    if (app && app->AppNumber() != 9900 && (kind == etCustomer || kind == etSupplier) && CQuorinUser::IsAdmin()) {
        TopMenu.AddHandled("_aImport_File", "");
        app->SetTopMenu(&TopMenu);
    }
}
