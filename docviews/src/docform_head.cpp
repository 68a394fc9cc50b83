// The header form of the record screen: the template form over the document's tables and the
// vocabulary of header variables (entity box, number, date, class switches).
#include "docforms.h"

#include "docdetails.h"

#include "appshell.h"
#include "companyswitches.h"
#include "controls.h"
#include "params.h"
#include "paytypes.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "docvalidation.h"
#include "mydb.h"
#include "dockinds.h"
#include "errors.h"
#include "transportdocs.h"
#include "resources.h"
#include "session.h"
#include "shortread.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set when a page starts; the first header-family form of the page writes the hidden header fields.
bool g_bFirstOfFamily = true;

// The zero test is needed because strchr also finds the terminator, so an empty type code would
// otherwise match every set.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

}  // namespace

// Call it as each page starts. The flag outlives a page, and if it stayed false the next page's
// header form would leave out its hidden fields.
void ResetHeaderFamily() { g_bFirstOfFamily = true; }

// ---- CDocFormParser -------------------------------------------------------------------------------------------

CDocFormParser::CDocFormParser(CPrintableDocument* doc) : m_pDoc(doc)
{
    // Only types S and Q may carry one-off entity data, and only with the company's setting. The
    // flag is worked out once here, so a later change of the document's type does not alter it.
    const char letter = doc->HeadTable().GetStr("dhd_typcod")[0];
    m_bTempEntity = (letter == 'S' || letter == 'Q') && CParams::Restore("cmp_s_temp_ent") != 0;
}

// The tables are asked in a fixed order, header first, and the first that knows the name answers.
// Null means that none of the four has it.
CCol* CDocFormParser::GetCol(const char* name)
{
    for (CKelmTable* table : std::initializer_list<CKelmTable*>{&m_pDoc->HeadTable(), &m_pDoc->EntityTable(),
                                                                &m_pDoc->BillAddrTable(), &m_pDoc->TaxLinesTable()})
        if (CCol* column = table->GetCol(name))
            return column;
    return nullptr;
}

// m_Cols is the list of columns that GetFormData reads from the post. A column drawn twice is
// listed once, and the order of first drawing is kept.
void CDocFormParser::AddDrawn(CCol* column)
{
    for (CCol* drawn : m_Cols)
        if (drawn == column)
            return;
    m_Cols.push_back(column);
}

// When nothing has been drawn yet, the template is run through once just to fill m_Cols. The
// drawing methods must therefore register their inputs with AddDrawn on that pass too, or the
// typed values are not read.
void CDocFormParser::GetFormData()
{
    if (m_Cols.empty())
        ProcessHtmlForm(true);
    CBasicForm::GetFormData(&m_Cols);
}

void CDocFormParser::DoForm()
{
    DrawBefore();
    ProcessHtmlForm(false);
}

// The first three letters of the name pick the table: adr the billing address, kit the article,
// cnt the contact, and anything else the entity. A name the table does not know draws nothing and
// reports nothing.
void CDocFormParser::DrawEntData(const char* name)
{
    CKelmTable* table = &m_pDoc->EntityTable();
    if (std::strncmp(name, "adr", 3) == 0)
        table = &m_pDoc->BillAddrTable();
    else if (std::strncmp(name, "kit", 3) == 0)
        table = &m_pDoc->ArticleTable();
    else if (std::strncmp(name, "cnt", 3) == 0)
        table = &m_pDoc->ContactTable();
    CCol* column = table->GetCol(name);
    if (!column)
        return;
    if (DoOutput()) {
        m_Html.RowBegin();
        m_Html.CellBeginR(1, "ent_data");
        table->DrawFieldLabel(name);
        const char* value = column->GetString();
        // A filled email column gets a mail link beside its label. The address is escaped because
        // it goes into the href and title attributes.
        if (std::strstr(name, "_email") && *value) {
            const std::string address = HtmlEscaped(value);
            cgiout("&nbsp;<a class=\"iEml\" href=\"mailto:%s\"><img src=\"%s\" alt=\"Mail\" "
                   "title=\"%s\" /></a>",
                   address.c_str(), DirPath(dirRootImages, "mailto_s.png"), address.c_str());
        }
        m_Html.CellEnd();
        m_Html.CellBeginL(1);
        table->DrawFieldData(name, m_bEditable, false, nullptr);
        m_Html.CellEnd();
        m_Html.RowEnd();
    }
    // Registered outside the output test, so the pass that only gathers columns learns of the
    // field as well.
    AddDrawn(column);
}

// ---- CDocFormHead -----------------------------------------------------------------------------------------------

CDocFormHead::CDocFormHead(CDocDetails* screen, CPrintableDocument* doc) : CDocFormParser(doc), m_pScreen(screen)
{
    // Several header forms can stand on one page; only the first carries these fields, so they are
    // not posted twice.
    if (g_bFirstOfFamily) {
        g_bFirstOfFamily = false;
        for (const char* name : {"dhd_ser", "dhd_ety", "dhd_dty", "dhd_typcod", "dhd_ent", "dhd_r_1", "dhd_pos",
                                 "dhd_s_stt", "dhd_org", "dhd_orgref"})
            AddHidden(name);
        // In these cases DrawDate and DrawNumber write plain text instead of inputs, so hidden
        // fields carry the two values through the post. The condition is the one in AutomaticDates
        // and must change together with it.
        const bool customer = doc->HeadTable().GetLetter() == etCustomer;
        if (screen->IsPOS() || (customer && AutomaticDocDate())) {
            AddHidden("dhd_dt");
            AddHidden("dhd_sqno");
        }
    }
    SetupControlFlags();
}

// Derives from the type code, the screen mode and the rows which parts of the header are shown. It
// runs in the constructor and again in DoForm, so that drawing follows the document as it is by
// then.
void CDocFormHead::SetupControlFlags()
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char* typcod = head.GetStr("dhd_typcod");
    const char letter = typcod[0];
    // The second letter is read only if there is a first, since an empty code ends at once.
    const char side = letter ? typcod[1] : 0;
    // An origin can be chosen while the document has no rows, or when it already has one. The
    // tests below narrow this: type C without rows stays selectable with side c and not with s.
    // Type A is different, as its setting replaces the result whatever the rows say.
    bool origin = m_pDoc->GetRows().empty() || head.GetInt("dhd_org") != 0;
    if (m_pScreen->IsPOS())
        origin = origin && (letter == 'W' || letter == 'R');
    if (letter == 'C' || letter == 'Y')
        origin = origin && side == 'c';
    else if (letter == 'D' || letter == 'K')
        origin = origin && side == 's';
    else if (letter == '6')
        origin = false;
    else if (letter == 'A')
        origin = CParams::Restore("rma_no_origin") == 0;
    m_bOrgSelectable = origin;
    const unsigned mode = m_pScreen->DocMode();
    // Modes 2, 6 and 7 show the warehouse, except for types E, F, O and Q, the same four that have
    // a delivery date.
    m_bWarehouse = (mode == 2 || mode == 6 || mode == 7) && !OneOf(letter, "EFOQ");
    m_bCurrency = true;
    m_bDeliveryDate = OneOf(letter, "EFOQ");
    m_bProductTemplate = letter == '6';
    m_bReturnsAuth = letter == 'A';
}

void CDocFormHead::DoForm()
{
    SetupControlFlags();
    cgiHiddenInput("nOrgRFI", "0");
    cgiHiddenInput("org_sel", "");
    CDocFormParser::DoForm();
}

const char* CDocFormHead::_GetFileName() { return m_pScreen->FormHeadHtml(); }

// A class word belongs to the drawn page only: the scan of the template that learns its inputs writes
// nothing.
void CDocFormHead::WriteClass(bool show)
{
    if (DoOutput())
        cgiouts(show ? "dontcare" : "dhd_hidden");
}

// Passes a variable on to the document itself. A column that comes back is registered for reading
// only when its value was asked for, since a label posts nothing. A name unknown there too is
// reported with the template's file name, and false is returned.
bool CDocFormHead::FallBack(const char* name, bool doubleDollar, bool query)
{
    CCol* column = nullptr;
    if (!m_pDoc->RenderDocVar(name, doubleDollar, query, &column, DoOutput(), nullptr)) {
        TrackError(1, "%s not found in %s", name, _GetFileName());
        return false;
    }
    if (column && !doubleDollar)
        AddDrawn(column);
    return true;
}

// A name is looked up in three places: the handlers, then names starting with ent_, then the
// document through FallBack. A handler therefore hides a document variable of the same name. To
// add a variable, add a handler here that returns true even when it writes nothing.
bool CDocFormHead::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CDocFormHead;
    static const CVarHandlers<Self> kVariables = {
        {"entity", &Self::DrawEntityTitle},
        {"sh_class", &Self::ClassOfShipping},
        {"at_class", &Self::ClassOfTransportControl},
        {"load_class", &Self::ClassOfLoading},
        {"dsg_idcode", &Self::DrawTransportCode},
        {"loc2_class", &Self::ClassOfSecondLocation},
        {"dhd_qty", &Self::DrawManufactured},
        {"dhd_loc", &Self::DrawLocation},
        {"dhd_loc2", &Self::DrawLocation},
        {"dhd_sh", &Self::DrawShipping},
        {"info", &Self::DrawInfoTitle},
        {"_aSearch_Product", &Self::DrawProductSearch},
        {"dhd_f_go", &Self::DrawStockMove},
        {"dhd_s_custom", &Self::DrawCustomFlag},
        {"loc_class", &Self::ClassOfLocation},
        {"cur_class", &Self::ClassShown},
        {"srep_class", &Self::ClassShown},
        {"dossier_class", &Self::ClassShown},
        {"mulprc_class", &Self::ClassOfPrices},
        {"room_class", &Self::ClassOfRooms},
        {"orgref_class", &Self::ClassOfOrigin},
        {"dhd_orgref", &Self::DrawOrigin},
        {"dhd_wrk", &Self::DrawRoomLabel},
        {"dhd_ent", &Self::DrawEntity},
        {"dhd_sqno", &Self::DrawNumber},
        {"dhd_dt", &Self::DrawDate},
        {"dhd_dt_ef", &Self::DrawDeliveryLabel},
        {"custDisp", &Self::DrawCustomerDisplay},
        {"lineEdit", &Self::DrawLineEditor},
    };
    bool drawn = false;
    // Render tells whether the name is in the table, and drawn holds what its handler returned.
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    // Entity fields named directly in the template are written as escaped text, not as inputs, so
    // they are not registered for reading. The entity box draws the ones that can be edited.
    if (std::strncmp(name, "ent_", 4) == 0) {
        if (DoOutput()) {
            if (doubleDollar)
                m_pDoc->EntityTable().DrawFieldLabel(name);
            else
                cgiouts(HtmlEscaped(m_pDoc->EntityTable().GetText(name)).c_str());
        }
        return true;
    }
    return FallBack(name, doubleDollar, query);
}

// The point of sale, and a customer's document where the company dates documents itself, take the
// date and number as the program gives them.
bool CDocFormHead::AutomaticDates()
{
    const bool customer = m_pDoc->HeadTable().GetLetter() == etCustomer;
    return m_pScreen->IsPOS() || (customer && AutomaticDocDate());
}

// An editable form gets only an empty placeholder here. A shown document gets the entity's title,
// with the cash accounting note when it has a stored entity and the third status letter is 2.
bool CDocFormHead::DrawEntityTitle(const char*, bool, bool)
{
    if (!DoOutput())
        return true;
    CDocHeadForm& head = m_pDoc->HeadTable();
    if (m_bEditable) {
        cgiouts("<div id=\"tbcTop\"></div>");
    } else {
        cgiout("<div class=\"doc-entity\">%s", qvString2(nullptr, m_pDoc->EntityTable().TitleSingular()));
        if (m_pDoc->GetEntRecord().rfi != 0 && head.GetStr("dhd_s_stt")[2] == '2')
            cgiout("<span class=\"italic\"> (%s)</span>", qvString2(nullptr, "_sVAT_on_Cash_Accounting"));
        cgiouts("</div>");
    }
    return true;
}

bool CDocFormHead::ClassOfShipping(const char*, bool, bool)
{
    const char letter = m_pDoc->HeadTable().GetStr("dhd_typcod")[0];
    WriteClass(letter != '1' && letter != '2');
    return true;
}

bool CDocFormHead::ClassOfTransportControl(const char*, bool, bool)
{
    WriteClass(IsShippingDocControlled(m_pDoc->HeadTable().GetStr("dhd_typcod")));
    return true;
}

bool CDocFormHead::ClassOfLoading(const char*, bool, bool)
{
    // Compared as a character: an empty setting and "0" hide the loading part, "1" and above show
    // it.
    WriteClass(m_pScreen->GetSelectedSeries().ser_p_loading[0] > '0');
    return true;
}

bool CDocFormHead::DrawTransportCode(const char* name, bool doubleDollar, bool query)
{
    // Returning true with nothing written means the variable was handled; false would make it
    // count as not found.
    if (DoOutput() && !m_bEditable && IsShippingDocControlled(m_pDoc->HeadTable().GetStr("dhd_typcod")))
        return FallBack(name, doubleDollar, query);
    return true;
}

bool CDocFormHead::ClassOfSecondLocation(const char*, bool, bool)
{
    // Outside a product template in mode 6 no class word is written, so the element stays as the
    // template has it. On one, the second location is hidden when the product's kit_s_hdn is 2.
    if (DoOutput() && m_pScreen->DocMode() == 6 && m_bProductTemplate)
        WriteClass(m_pDoc->GetProdRecord().kit_s_hdn[0] != '2');
    return true;
}

// On a product template the quantity is the one manufactured, of a product or of a kit.
bool CDocFormHead::DrawManufactured(const char* name, bool doubleDollar, bool query)
{
    // The pass that gathers columns goes to FallBack even on a product template, since only the
    // drawn text differs there.
    if (!m_bProductTemplate || !DoOutput())
        return FallBack(name, doubleDollar, query);
    const char hdn = m_pDoc->GetProdRecord().kit_s_hdn[0];
    if (doubleDollar)
        cgiouts(qvString2(nullptr, "_sManufactured"));
    else
        cgiouts(hdn == '1' ? qvString2(nullptr, "_sProduct") : hdn == '2' ? qvString2(nullptr, "_sKit/Package") : "&nbsp;");
    return true;
}

// The two locations of a stock transfer or of manufacturing, labelled by what they are there.
bool CDocFormHead::DrawLocation(const char* name, bool doubleDollar, bool query)
{
    // One handler serves both locations and tells them apart by name. Type 4 labels them source
    // warehouse and manufacturing stage, type 5 manufacturing stage and final stage.
    const char letter = m_pDoc->HeadTable().GetStr("dhd_typcod")[0];
    const bool first = std::strcmp(name, "dhd_loc") == 0;
    // Without a warehouse the first location is neither drawn nor registered. The second does not
    // depend on this flag.
    if (first && !m_bWarehouse)
        return true;
    if (DoOutput() && doubleDollar && OneOf(letter, "456")) {
        if (letter == '5')
            cgiouts(qvString2(nullptr, first ? "_sManufacturing_Stage" : "_sFinal_Stage"));
        else
            cgiouts(qvString2(nullptr, first ? "_sSource_Warehouse" : "_sManufacturing_Stage"));
        return true;
    }
    return FallBack(name, doubleDollar, query);
}

bool CDocFormHead::DrawShipping(const char*, bool doubleDollar, bool)
{
    if (!DoOutput())
        return true;
    CDocHeadForm& head = m_pDoc->HeadTable();
    if (doubleDollar) {
        head.DrawFieldLabel("dhd_sh");
    } else {
        head.DrawFieldData("dhd_sh", m_bEditable, false, nullptr);
        // The tax choice for shipping is drawn beside the amount under the same variable, and only
        // where sales tax is in use.
        if (GlobalSalesTaxEnabled())
            head.DrawFieldData("dhd_sh_tax", m_bEditable, false, nullptr);
    }
    return true;
}

// The title of the information box: shipping on a transport document, details on a customer's
// document that moves no stock.
bool CDocFormHead::DrawInfoTitle(const char*, bool, bool)
{
    if (!DoOutput())
        return true;
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char* typcod = head.GetStr("dhd_typcod");
    const char letter = typcod[0];
    const bool customer = head.GetLetter() == etCustomer;
    // The answer is a letter, not a yes or no. Zero gives the shipping title for type G and the
    // plain one otherwise; a letter other than C or P gives the details title on a customer's
    // document.
    const char move = DocMovesStock(typcod, head.GetStr("dhd_f_2"), head.GetStr("dhd_f_go")[0]);
    const char* key = "_sInfo";
    if (move == 0)
        key = letter == 'G' ? "_sShipping" : "_sInfo";
    else if (move != 'C' && move != 'P' && customer)
        key = "_sDetails";
    cgiouts(qvString2(nullptr, key));
    return true;
}

bool CDocFormHead::DrawProductSearch(const char*, bool, bool)
{
    // The button appears only while the document's entity may still be changed. With a product
    // chosen it clears the choice, otherwise it opens the search, which gets bKit=1 for type 4 and
    // 0 for the others.
    if (m_bEditable && DoOutput() && m_pDoc->CanChangeEntity()) {
        const char letter = m_pDoc->HeadTable().GetStr("dhd_typcod")[0];
        CAppStatus::AddClientScript("selectprod.js");
        if (m_pDoc->GetProdRecord().rfi != 0)
            DrawControl2("_aClear_Product", nullptr, "delete_s.png");
        else
            DrawControlHandled("_aSearch_Product", nullptr, "onclick", "on_product",
                               BuildQueryLine("wPrd=1&bKit=%d", letter == '4' ? 1 : 0));
    }
    return true;
}

// Shown, a stock move still to be carried out stands out.
bool CDocFormHead::DrawStockMove(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar || !DoOutput() || m_bEditable)
        return FallBack(name, doubleDollar, query);
    CDocHeadForm& head = m_pDoc->HeadTable();
    // A first status letter other than 1 marks the move as still to be done.
    const bool command = head.GetStr("dhd_s_stt")[0] != '1';
    if (command)
        cgiouts("<span class=\"RMACmd\">");
    head.DrawFieldData("dhd_f_go", false, false, nullptr);
    if (command)
        cgiouts("</span>");
    return true;
}

bool CDocFormHead::DrawCustomFlag(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar || !DoOutput())
        return FallBack(name, doubleDollar, query);
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char letter = head.GetStr("dhd_typcod")[0];
    const unsigned mode = m_pScreen->DocMode();
    // The flag is drawn for a supplier's document or type 1, in modes 2 and 8. Elsewhere its place
    // stays empty and the variable still counts as handled.
    if ((head.GetLetter() == etSupplier || letter == '1') && (mode == 2 || mode == 8))
        head.DrawFieldData("dhd_s_custom", m_bEditable, false, nullptr);
    return true;
}

bool CDocFormHead::ClassOfLocation(const char*, bool, bool)
{
    // Mode 6 has a rule of its own: the location is hidden on a product template and shown on its
    // other types. The remaining modes follow the warehouse flag.
    if (DoOutput())
        WriteClass(m_pScreen->DocMode() == 6 ? !m_bProductTemplate : m_bWarehouse);
    return true;
}

bool CDocFormHead::ClassShown(const char*, bool, bool)
{
    if (DoOutput())
        WriteClass(true);
    return true;
}

bool CDocFormHead::ClassOfPrices(const char*, bool, bool)
{
    if (DoOutput())
        WriteClass(m_bEditable);
    return true;
}

bool CDocFormHead::ClassOfRooms(const char*, bool, bool)
{
    if (DoOutput())
        WriteClass(VarGetBool("Tables/Rooms"));
    return true;
}

bool CDocFormHead::ClassOfOrigin(const char*, bool, bool)
{
    // Shows the origin part in the same cases in which RenderOrgRef has something to draw. The two
    // conditions belong together, or an empty or hidden part would result.
    if (DoOutput())
        WriteClass(m_bOrgSelectable || m_pDoc->HeadTable().GetInt("dhd_freq") != 0);
    return true;
}

bool CDocFormHead::DrawOrigin(const char*, bool doubleDollar, bool query) { return RenderOrgRef(doubleDollar, query); }

bool CDocFormHead::DrawRoomLabel(const char* name, bool doubleDollar, bool query)
{
    if (!DoOutput() || !doubleDollar)
        return FallBack(name, doubleDollar, query);
    cgiouts(qvString2(nullptr, "_sTable/Room"));
    return true;
}

// Mode 6 (a product template) chooses an article in place of an entity.
bool CDocFormHead::DrawEntity(const char*, bool doubleDollar, bool)
{
    // The article box is run on both passes. The entity box is skipped when a form that cannot be
    // edited only gathers columns, so no entity field is then taken from the post.
    if (m_pScreen->DocMode() == 6)
        ArticleBox(doubleDollar);
    else if (DoOutput() || m_bEditable)
        HandleEntityEditDisplay();
    return true;
}

// The number as the document has it: "(draft)", or fixed once signed or numbered by the program;
// else the column as the form draws it.
bool CDocFormHead::DrawNumber(const char* name, bool doubleDollar, bool query)
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char* typcod = head.GetStr("dhd_typcod");
    if (!DoOutput()) {
        if (doubleDollar)
            return FallBack(name, doubleDollar, query);
        // The pass that only gathers the posted columns: the number is one of them wherever the page
        // draws it as an input (a supplier's own number typed on a purchase, say).
        if (!head.IsDraft() && !IsDocSigned(typcod) && !AutomaticDates())
            AddDrawn(head.GetCol("dhd_sqno"));
        return true;
    }
    if (doubleDollar) {
        cgiouts(HtmlEscaped(m_pDoc->GetDocName()).c_str());   // the series' title, as a user typed it
        return true;
    }
    // Tested before the fixed numbers, so a draft of a signed type still shows the word and not a
    // number.
    if (head.IsDraft()) {
        cgiout("(%s)", qvString2(nullptr, "_sDraft"));
        return true;
    }
    if (IsDocSigned(typcod) || AutomaticDates()) {
        cgiout("<span class=\"InpRo2\">%s</span>", HtmlEscaped(head.GetText("dhd_sqno")).c_str());
        return true;
    }
    return FallBack(name, doubleDollar, query);
}

// A date other than today's is shown as a warning; a new date re-posts the page.
bool CDocFormHead::DrawDate(const char* name, bool doubleDollar, bool query)
{
    // The gathering pass leaves the column to FallBack, which registers it.
    if (!DoOutput())
        return FallBack(name, doubleDollar, query);
    if (doubleDollar) {
        cgiouts(qvString2(nullptr, "_sDate"));
        return true;
    }
    CDocHeadForm& head = m_pDoc->HeadTable();
    const CMyDateTime date = head.GetDateTime("dhd_dt");
    // The date stands here as text; its value is posted by the hidden field added in the
    // constructor.
    if (AutomaticDates()) {
        cgiouts(date.FormatDate());
        return true;
    }
    // Only year, month and day are compared, so a different time today gives no warning.
    const bool warn = std::strcmp(date.GetY4MD(), dtToday().GetY4MD()) != 0;
    if (warn)
        cgiouts("<div class=\"warn\">");
    head.DrawFieldData("dhd_dt", m_bEditable, true, nullptr);
    if (warn)
        cgiouts("</div>");
    // The field was drawn directly and not through FallBack, so it has to be registered by hand.
    AddDrawn(head.GetCol("dhd_dt"));
    return true;
}

bool CDocFormHead::DrawDeliveryLabel(const char* name, bool doubleDollar, bool query)
{
    if (!doubleDollar || !m_bDeliveryDate)
        return FallBack(name, doubleDollar, query);
    if (DoOutput())
        cgiouts(qvString2(nullptr, "_sDelivery"));
    return true;
}

bool CDocFormHead::DrawCustomerDisplay(const char*, bool, bool)
{
    if (!DoOutput())
        return true;
    cgiout("<div class=\"custDisp\"><label class=\"custName\">%s</label>", qvString2(nullptr, "_sCustomer"));
    const ent_stru& entity = m_pDoc->GetEntRecord();
    // The caption is drawn even without a customer, but the name element exists only once there is
    // a name.
    if (entity.ent_name[0])
        cgiout("<span class=\"custDisp\" id=\"custName\">%s %s</span>", HtmlEscaped(entity.ent_name).c_str(),
               HtmlEscaped(entity.ent_name2).c_str());
    cgiouts("</div>");
    return true;
}

bool CDocFormHead::DrawLineEditor(const char*, bool, bool)
{
    if (!DoOutput())
        return true;
    // The line editor gets a table of its own, into which the screen writes the title row and then
    // the input row.
    CHtml table;
    table.TableBegin("#lineTable");
    m_pScreen->DocRowTitle(table, "FmTtl", true);
    m_pScreen->DocRowForm(table);
    table.TableEnd();
    return true;
}

// Decides between three contents: the dhd_freq field if it is set, which comes before any origin;
// nothing if no origin can be chosen; else the origin's reference. The label and the value come in
// separate calls, told apart by doubleDollar.
bool CDocFormHead::RenderOrgRef(bool doubleDollar, bool query)
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    const bool output = DoOutput();
    if (head.GetInt("dhd_freq") != 0) {
        if (!output)
            return true;
        if (doubleDollar) {
            if (head.GetInt("dhd_f_1") == 1)
                cgiouts(qvString2(nullptr, "_sWebshop_Request"));
            else
                head.DrawFieldLabel("dhd_freq");
        } else {
            head.DrawFieldData("dhd_freq", m_bEditable, false, nullptr);
        }
        return true;
    }
    if (!m_bOrgSelectable)
        return true;
    const char* typcod = head.GetStr("dhd_typcod");
    // On an editable form the buttons that pick an origin take the place of the label. A shown
    // document has the ordinary label, except type 5, which gets none.
    if (doubleDollar) {
        if (!m_bEditable && typcod[0] != '5')
            return FallBack("dhd_orgref", doubleDollar, query);
        if (!output)
            return true;
        CAppStatus::AddClientScript("selectdoc.js");
        if (m_bEditable)
            OriginButtons();
        return true;
    }
    if (!output)
        return FallBack("dhd_orgref", doubleDollar, query);
    const long origin = head.GetInt("dhd_org");
    // Without a linked document the reference is free text, so it is drawn as a field and
    // registered. With one it becomes a link that opens the origin, captioned with its date and,
    // on a shown document, its reference before that.
    if (origin == 0) {
        head.DrawFieldData("dhd_orgref", m_bEditable, false, nullptr);
        AddDrawn(head.GetCol("dhd_orgref"));
        return true;
    }
    // The query ends up in a script string inside an HTML attribute, so it has to be escaped for
    // both.
    cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"qvWindow('%s')\">",
           ScriptStringInAttribute(BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%ld", typcod, origin)).c_str());
    if (!m_bEditable) {
        head.DrawFieldData("dhd_orgref", false, false, nullptr);
        cgiouts(" - ");
    }
    cgiout("%s</a>", m_pDoc->GetOriginDoc().dhd_dt.Format(0));
    return true;
}

void CDocFormHead::OriginButtons()
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char* typcod = head.GetStr("dhd_typcod");
    const unsigned mode = m_pScreen->DocMode();
    const char* caption = nullptr;
    // Mode 6 and mode 2 have a caption in every case. Mode 1 has one only when the third status
    // letter is 2 or the user's setting allows it. Without a caption the method ends, and the
    // check box for returned items is left out too.
    if (mode == 6)
        caption = typcod[0] == '5' ? "_aProduction_Order" : "_aProduct_Template";
    else if (mode == 2 || (mode == 1 && (head.GetStr("dhd_s_stt")[2] == '2' || CParams::Restore("usr_invreceipt") != 0)))
        caption = "_aRelated_Doc";
    if (!caption)
        return;
    DrawControlHandled(caption, nullptr, "onclick", "on_document",
                       BuildQueryLine("wDoc=1&amp;typcod=%s&amp;ent=%ld&amp;target=%ld&amp;wOrgRef=1&amp;dhd_f_2=%s"
                                      "&lDocument=%ld",
                                      typcod, head.GetInt("dhd_ent"), static_cast<long>(m_pDoc->GetRFI()),
                                      head.GetStr("dhd_f_2"), static_cast<long>(m_pScreen->GetSelectedSeries().rfi)));
    if (mode != 6 && OneOf(typcod[0], "RAW")) {
        // Whether the returned items go back into stock; the user's last choice, yes at first.
        const char* kept = UserProfile.Get("ret_items");
        cgiout("&nbsp;<span class=\"mini\"><input type=\"checkbox\" class=\"InpEd\" name=\"ret_items\" "
               "id=\"ret_items\" value=\"%s\" /> %s</span>",
               HtmlEscaped(*kept ? kept : "1").c_str(), qvString2(nullptr, "_sLoad"));
    }
}

void CDocFormHead::EnableEntityFields()
{
    m_pDoc->EntityTable().EnableAllFields();
    m_pDoc->BillAddrTable().EnableAllFields();
    // The code is not required, because a new or one-off entity is typed in without one.
    m_pDoc->EntityTable().SetRequired("ent_id", false);
}

void CDocFormHead::ContactEmails(unsigned long entity)
{
    CEntityContact& contacts = m_pDoc->ContactTable();
    std::vector<unsigned long> ids;
    {
        // The ids are collected first and the short read ends with this block, before the contact
        // table loads its rows.
        CShortRead db;
        if (db->Open("SELECT rfi FROM %s WHERE cnt_ent=%lu AND cnt_email<>'' ORDER BY rfi", contacts.TableName(),
                     entity))
            while (db->Fetch())
                ids.push_back(std::strtoul(db->GetColValue(1), nullptr, 10));
    }
    // Noted before the loop, because each RowLoad replaces the table's current row. If it is 0
    // there is nothing to restore, and the last contact loaded stays current.
    const unsigned long current = contacts.GetCurrentRFI();
    for (unsigned long id : ids)
        if (contacts.RowLoad(id))
            DrawEntData("cnt_email");
    // The document's own contact stays the table's row for what reads it later.
    if (!ids.empty() && current != 0)
        contacts.RowLoad(current);
}

void CDocFormHead::ArticleBox(bool doubleDollar)
{
    if (doubleDollar) {
        if (DoOutput())
            cgiouts(qvString2(nullptr, "_sProduct"));
        return;
    }
    if (DoOutput())
        m_Html.TableBegin("#ent_data");
    // Runs on both passes: with output it draws the rows, without it only registers the columns.
    for (const char* name : {"kit_id", "kit_fam", "kit_subfam", "kit_descr", "kit_unit"})
        DrawEntData(name);
    if (DoOutput())
        m_Html.TableEnd();
}

// Draws the entity box and registers its inputs for three cases: a stored entity, one-off data
// held in the header, and none yet. The form it draws is what GetEntityEditDisplayFormData reads
// on the next post, so field names must agree in both.
void CDocFormHead::HandleEntityEditDisplay()
{
    CEntityFile& entity = m_pDoc->EntityTable();
    CDocHeadForm& head = m_pDoc->HeadTable();
    entity.SetRequired("ent_name", false);
    const ent_stru& record = m_pDoc->GetEntRecord();
    const bool hasRecord = record.rfi != 0;
    const bool oneOff = !hasRecord && *head.GetStr("dhd_ent_data");
    // Despite its name, complete means that the details may be typed in. It is true without a
    // stored entity, and on an editable form also for a stored one that CheckCustomerVATAddress
    // does not accept.
    bool complete = !hasRecord;
    if (!complete && m_bEditable) {
        dhd_stru header;
        head.GetData(header);
        std::string messages;
        complete = !CheckCustomerVATAddress(header, record, m_pDoc->BillAddrTable(), messages);
    }
    const bool output = DoOutput();
    if (output && !(m_bEditable && complete)) {
        entity.SetMode(static_cast<modeType>(120));
        m_pDoc->BillAddrTable().SetMode(static_cast<modeType>(120));
        EnableEntityFields();
    }
    if (output) {
        m_Html.TableBegin("#ent_data");
        m_Html.RowBegin();
        m_Html.CellBeginR(1, "lbl");
        entity.DrawFieldLabel("ent_id");
        m_Html.CellEnd();
        m_Html.CellBeginL(1);
        if (m_bEditable && complete) {
            EnableEntityFields();
            cgiHiddenInput("cust_upd", static_cast<long>(m_pDoc->GetEntRecord().rfi));
            cgiHiddenInput("cust_upd", "1");
        }
        // One-off data has no stored row, so it gets no code field, no link and no check box for a
        // new entity.
        if (!oneOff) {
            entity.DrawFieldData("ent_id", m_bEditable, false, nullptr);
            if (hasRecord) {
                cgiouts("&nbsp;");
                gotoCustomerLink(static_cast<char>(m_pDoc->GetEntType()), m_pDoc->GetEntRecord().rfi);
            } else if (m_bEditable) {
                cgiout("&nbsp;<span class=\"mini\"><input type=\"checkbox\" class=\"InpEd\" name=\"ent_new\" "
                       "id=\"ent_new\" onclick=\"oc_newent(this)\" /> %s</span>",
                       qvString2(nullptr, "_sNew"));
                // The hidden ent_tmp goes with the one-off choice and is written only where the
                // constructor allowed such data.
                if (m_bTempEntity) {
                    cgiout(" %s ", qvString2(nullptr, "_sTemporary"));
                    cgiHiddenInput("ent_tmp", "1");
                }
            }
        }
        if (m_bEditable && m_pDoc->CanChangeEntity()) {
            CAppStatus::AddClientScript("selectent.js");
            const std::string search = ScriptStringInAttribute(qvString2(nullptr, "_aSearch"));
            const std::string save = ScriptStringInAttribute(qvString2(nullptr, "_aSave"));
            cgiout("<script>var sSearchString= '%s';\nvar sSearchTemporaryString= '%s/%s';\nvar sSaveString= '%s';"
                   "</script>",
                   search.c_str(), search.c_str(), save.c_str(), save.c_str());
            // With an entity present the button clears it; its name is the one the form's reader
            // tests before saving typed values. Otherwise the button opens the search.
            if (hasRecord || oneOff)
                DrawControl2("_aClear_Entity", nullptr, "delete_s.png");
            else
                DrawControlHandled("_aSearch", nullptr, "onclick", "on_entity", BuildQueryLine("wEnt=1"));
        }
        m_Html.CellEnd();
        m_Html.RowEnd();
    }
    // The data is unpacked into the entity and address tables before the rows below are drawn,
    // because DrawEntData takes its values from those tables.
    if (oneOff)
        CKelmDoc::ExpandTemporaryEntity(head.GetStr("dhd_ent_data"), entity, m_pDoc->BillAddrTable());
    DrawEntData("ent_name");
    // An empty second name is left off the drawn page, but the gathering pass registers its column
    // in any case.
    if (!output || *entity.GetStr("ent_name2"))
        DrawEntData("ent_name2");
    if (GlobalSalesTaxEnabled())
        DrawEntData("ent_taxid");
    DrawEntData("ent_phone");
    // The entity's own email is shown when it is filled or may be typed in. The other branch is
    // reached only with a stored entity, since complete is true without one, so the id given to
    // ContactEmails is not 0.
    if (complete || oneOff || *entity.GetStr("ent_email"))
        DrawEntData("ent_email");
    else
        ContactEmails(record.rfi);
    DrawEntData("adr_1");
    DrawEntData("adr_2");
    DrawEntData("adr_3");
    // The time of the last change travels with the page. When the page comes back, a correction is
    // saved only if the stored row has no later time, which protects a change made meanwhile by
    // someone else.
    if (output)
        cgiHiddenInput("dhdTS1", entity.GetStr("dt_modified"));
    // One-off data shows the fax number where a stored entity has its fourth address line.
    DrawEntData(oneOff ? "ent_fax" : "adr_4");
    if (output)
        m_Html.TableEnd();
}
