// The entry row under the line table of a document being edited: nine grids by mode and industry.
#include "docforms.h"

#include "docdetails.h"

#include "company.h"
#include "numfmt.h"
#include "controls.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "users.h"
#include "sysconfig.h"
#include "utilities.h"

#include <algorithm>
#include <cstdio>

#include <cstring>
#include <string>

// Keeps the posted text of kit_bc1 between GetFormData, which fills it, and DoField, which writes
// it back into the input. It holds 80 characters and the terminator, matching the input's
// maxlength of 80. It stands outside the form because kit_bc1 is not read through a column.
char m_kit_bc1[81] = {};

namespace {

// An empty cell one column wide. Its null name is what DrawRow1 and DoField test to tell it from a
// field.
constexpr FLD_STRU B = {nullptr, 1, 1};
constexpr FLD_STRU C = {nullptr, 0, 1};   // covered by the cell to its left
// A cell wider than one column must be followed by span - 1 C cells, so that array index and table
// column stay the same: F("buttons", 6) takes five of them.
constexpr FLD_STRU F(const char* name, unsigned span = 1) { return {name, span, 1}; }

// In each grid the first row holds the controls and the second the inputs, and the spans of both
// rows add up to the same width. Here that is 1+6+1 over 1+2+1+1+1+1+1, both 8.
const FLD_STRU kMode1[2][8] = {{B, F("buttons", 6), C, C, C, C, C, B},
                               {B, F("dit_descr", 2), C, B, F("dit_dsc1"), F("dit_auxp1"), F("dit_up"), B}};
const FLD_STRU kMode4[2][4] = {{B, F("buttons", 2), C, B}, {B, F("dit_descr", 2), C, B}};
// The rows are aligned by column: "buttons" covers 1 to 8, down to dit_s_qty, and dit_s_taxinc
// covers 10 to 14, from dit_up to dit_tax. DrawRow0 narrows these two cells when inputs below are
// left out, so moving a field to another column also means checking that arithmetic.
const FLD_STRU kStandard[2][17] = {
    {B, F("buttons", 8), C, C, C, C, C, C, C, B, F("dit_s_taxinc", 5), C, C, C, C, F("dit_tax2"), B},
    {B, F("kit_bc1"), F("dit_descr", 2), C, F("dit_op1"), F("dit_op2"), F("dit_auxp1"), F("dit_qty"), F("dit_s_qty"),
     F("dit_unit"), F("dit_up"), F("dit_dsc1"), F("dit_dsc2"), F("dit_dsc3"), F("dit_tax"), F("dit_tax2"), B}};
const FLD_STRU kFurniture[2][17] = {
    {B, F("buttons", 8), C, C, C, C, C, C, C, B, F("dit_s_taxinc", 5), C, C, C, C, F("dit_tax2"), B},
    {B, F("kit_bc1"), F("dit_descr", 2), C, F("dit_batch"), F("dit_auxp2"), F("dit_auxp1"), F("dit_qty"),
     F("dit_s_qty"), F("dit_unit"), F("dit_up"), F("dit_dsc1"), F("dit_dsc2"), F("dit_dsc3"), F("dit_tax"),
     F("dit_tax2"), B}};
const FLD_STRU kWidthLength[2][17] = {
    {B, F("buttons", 7), C, C, C, C, C, C, B, B, F("dit_s_taxinc", 5), C, C, C, C, F("dit_tax2"), B},
    {B, F("kit_bc1"), F("dit_descr", 2), C, F("dit_batch"), F("dit_auxq1"), F("dit_auxq2"), F("dit_unit"), B,
     F("dit_s_qty"), F("dit_up"), F("dit_dsc1"), F("dit_dsc2"), F("dit_dsc3"), F("dit_tax"), F("dit_tax2"), B}};
const FLD_STRU kFood[2][16] = {
    {B, F("buttons", 6), C, C, C, C, C, F("dit_s_taxinc", 7), C, C, C, C, C, C, F("dit_tax2"), B},
    {B, F("kit_bc1"), F("dit_descr", 2), C, F("dit_batch"), F("dit_qty"), F("dit_s_qty"), F("dit_up"), F("dit_dsc1"),
     F("dit_dsc2"), F("dit_dsc3"), F("dit_auxq2"), F("dit_auxp1"), F("dit_tax"), F("dit_tax2"), B}};
const FLD_STRU kMode6[2][9] = {{B, F("buttons", 6), C, C, C, C, C, B, B},
                               {B, F("kit_bc1"), F("dit_descr", 2), C, F("dit_qty"), F("dit_unit"), B, F("dit_uc"), B}};
const FLD_STRU kMode7[2][7] = {{B, F("buttons", 5), C, C, C, C, B},
                               {B, F("kit_bc1"), F("dit_descr", 2), C, F("dit_qty"), F("dit_unit"), B}};
const FLD_STRU kMode8[2][7] = {{B, F("buttons", 4), C, C, C, F("dit_tax"), B},
                               {B, F("dit_descr", 3), C, C, F("dit_up"), F("dit_tax"), B}};

// Zero is refused first because strchr also finds the terminator of the set. Without the test an
// empty type code would belong to every set.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
// Blank and covered cells have a null name, so a null first argument is an ordinary "no". The
// second argument must not be null.
bool Is(const char* name, const char* other) { return name && std::strcmp(name, other) == 0; }

FLD_STRU g_Blank = B;   // the answer for a cell outside the grid

}  // namespace

// Without a company all four flags stay false, which leads CurrentGrid to the standard grid in the
// quantity layouts.
CKelmFormDocRow::CKelmFormDocRow(CDocDetails* screen, CPrintableDocument* doc)
    : CRecFormDriver(&doc->ItemsTable(), nullptr, 0, 0), m_pDoc(doc), m_pScreen(screen)
{
    CSysCompany* company = GetCompany();
    m_bFood = company && company->IsFoodIndustry();
    m_bFurniture = company && company->IsFurnitureIndustry();
    m_bFixedUP = company && company->GetInt("cmp_s_fixed_up") != 0;
    m_bAxB = company && company->IsAxBIndustry();
    // Some of these names, such as dit_batch and dit_auxp1, also have a cell in certain grids.
    // They start as hidden, and DrawRow1 takes a name off the list when it draws its cell.
    for (const char* name : {"dit_itm", "dit_org", "dit_dt", "dit_cur", "dit_dhd", "dit_r_4", "dit_type", "dit_s_stt",
                             "dit_s_stt2", "dit_descr2", "dit_pos", "dit_auxq1", "dit_auxq2", "dit_auxp1", "dit_auxp2",
                             "dit_batch", "dit_auxd1"})
        AddHidden(name);
}

// Must be called with the mode the screen reports: the grid is chosen from m_pScreen->DocMode(),
// while the buttons and the posted DocMode come from the value stored here.
void CKelmFormDocRow::SetDocMode(unsigned mode)
{
    m_nDocMode = mode;
    char handler[64];
    std::snprintf(handler, sizeof handler, "onkeypress=\"return okp_row_%u(this,event)\"", mode);
    // A copy is kept because DoField writes the kit_bc1 input by hand and has to add the handler
    // itself. For mode 2 the handler calls okp_row_2(this,event).
    m_sKeyHandler = handler;
    // Every field of the row is drawn with the form's field arguments: the mode's key handler.
    m_pForm->FormCGI().SetFieldArgs(handler);
    if (mode == 1 || mode == 8)
        m_pForm->NumberFlags(0x200);
    // The grids of these two modes have no dit_uc cell, so the field goes hidden; the grid of mode
    // 6 shows it.
    if (mode == 2 || mode == 4)
        AddHidden("dit_uc");
}

unsigned CKelmFormDocRow::FormRows() { return 2; }

// True where a line is entered with quantities: mode 2 in any case, mode 4 only if the document
// has them. Grid choice, price hiding, fixed prices and the set of buttons all depend on this
// answer.
bool CKelmFormDocRow::QuantityLayout()
{
    const unsigned mode = m_pScreen->DocMode();
    return mode == 2 || (mode == 4 && m_pDoc->HasQuantities());
}

// Returns null for a mode that has no grid, such as 3 or 5. DrawRow0 and DrawRow1 don't test for
// that; DoForm does it before calling them.
const CKelmFormDocRow::Grid* CKelmFormDocRow::CurrentGrid()
{
    // The switch below picks entries by position, so a new grid belongs at the end. The first
    // number must equal the length of both rows, since every loop over a grid trusts it.
    static const Grid kGrids[] = {
        {8, {kMode1[0], kMode1[1]}},         {4, {kMode4[0], kMode4[1]}},
        {17, {kStandard[0], kStandard[1]}},  {17, {kFurniture[0], kFurniture[1]}},
        {17, {kWidthLength[0], kWidthLength[1]}}, {16, {kFood[0], kFood[1]}},
        {9, {kMode6[0], kMode6[1]}},         {7, {kMode7[0], kMode7[1]}},
        {7, {kMode8[0], kMode8[1]}},
    };
    switch (m_pScreen->DocMode()) {
    case 1:
        return &kGrids[0];
    case 2:
    case 4:
        // Only mode 4 can leave here, because QuantityLayout is true for mode 2.
        if (!QuantityLayout())
            return &kGrids[1];
        // The order decides for a company with more than one of these flags: food comes before
        // AxB, and AxB before furniture.
        if (m_bFood)
            return &kGrids[5];
        if (m_bAxB)
            return &kGrids[4];
        if (m_bFurniture)
            return &kGrids[3];
        return &kGrids[2];
    case 6:
        return &kGrids[6];
    case 7:
        return &kGrids[7];
    case 8:
        return &kGrids[8];
    default:
        return nullptr;
    }
}

// The full width of the grid, before any cell is left out. DoForm subtracts the left-out spans to
// get the width really drawn.
unsigned CKelmFormDocRow::FormCols()
{
    const Grid* grid = CurrentGrid();
    return grid ? grid->cols : 0;
}

FLD_STRU& CKelmFormDocRow::FieldData(unsigned row, unsigned col)
{
    const Grid* grid = CurrentGrid();
    // A mode without a grid and a cell outside it end the same way: the error is logged and a
    // blank cell is returned, which DoField hands on to the base class.
    if (!grid || row > 1 || col >= grid->cols) {
        TrackError(2, "%s", "Error");
        // The caller gets a reference it could write to, so the shared cell is reset each time it
        // is handed out.
        g_Blank = B;
        return g_Blank;
    }
    // The grids are const objects shared by all rows of this class. The cast only satisfies the
    // return type; writing through the reference would be undefined behaviour.
    return const_cast<FLD_STRU&>(grid->rows[row][col]);
}

// Searches both rows of the grid as declared, so a cell that LeftOut drops still counts as
// present. With no grid the name is added at once.
void CKelmFormDocRow::AddHiddenIfNotPresent(const char* name)
{
    if (const Grid* grid = CurrentGrid())
        for (const FLD_STRU* row : grid->rows)
            for (unsigned col = 0; col < grid->cols; ++col)
                if (Is(row[col].name, name))
                    return;
    AddHidden(name);
}

void CKelmFormDocRow::TableJustCreated(CHtml*) {}
void CKelmFormDocRow::TableAboutToBeFinished(CHtml*) {}
void CKelmFormDocRow::DrawAfter() {}

unsigned CKelmFormDocRow::GetAlignFlag(const char* name) { return CKelmTableDriver::GetAlignFlag(name); }

// Reads the cells of the grid first and then the fields outside it. A name that stands in both
// rows, such as dit_tax2, is handled twice.
void CKelmFormDocRow::GetFormData()
{
    if (const Grid* grid = CurrentGrid())
        for (const FLD_STRU* row : grid->rows)
            for (unsigned col = 0; col < grid->cols; ++col) {
                const char* name = row[col].name;
                if (!name)
                    continue;
                // This input has no column to receive its value, so it is copied into the buffer.
                // Longer text is cut at 80 characters and still terminated.
                if (Is(name, "kit_bc1")) {
                    std::snprintf(m_kit_bc1, sizeof m_kit_bc1, "%s", GetCGIValue("kit_bc1"));
                } else if (CCol* column = m_pForm->GetCol(name)) {
                    OnGetFormData(column);
                }
            }
    for (const std::string& name : GetOtherFields())
        if (CCol* column = m_pForm->GetCol(name.c_str()))
            OnGetFormData(column);
}

// Derives what the other drawing methods read: type letters, price and stock flags, and counters.
// DoForm calls it first because LeftOut, DrawRow0, DrawRow1 and DrawButtons would otherwise work
// with the values of an earlier document.
void CKelmFormDocRow::ComputeRules()
{
    const char* typcod = m_pDoc->HeadTable().GetStr("dhd_typcod");
    m_cDoc = typcod[0];
    // The second letter is read only if there is a first, so an empty code is not read past its
    // end.
    m_cEnt = m_cDoc ? typcod[1] : 0;
    const bool quantities = QuantityLayout();
    // Hiding by this flag is limited to the quantity layouts. In the other modes DoField blanks
    // the price itself.
    m_bNoPrices = quantities && NoSeePrices();
    m_bStockDoc = OneOf(m_cDoc, "12") && m_cEnt == 'a';
    // Starts from the company's setting, then the letters adjust it. "Ic" keeps the setting and
    // "Is" loses it; "Rc" is fixed even without the setting, while "Rs" follows it. Outside the
    // quantity layouts the result is false for every letter.
    m_bFixedPrice = m_bFixedUP && quantities;
    if (OneOf(m_cDoc, "IMNST"))
        m_bFixedPrice = m_bFixedPrice && m_cEnt == 'c';
    else if (OneOf(m_cDoc, "RW"))
        m_bFixedPrice = quantities && (m_bFixedPrice || m_cEnt == 'c');
    // DoForm adds to these counters, so they must start from zero on each drawing.
    m_nLeft = m_nDiscount = m_nPrice = 0;
    m_bButtonsDrawn = false;
}

// Whether a row-1 cell is left out, and into which counter its span goes.
bool CKelmFormDocRow::LeftOut(const char* name, unsigned& counter)
{
    const bool sdi = VarGetBool("ind.SDI");
    const bool quantities = QuantityLayout();
    counter = 0;
    // The order quantity has a place only for O and N. With ind.SDI set, dit_op2 and dit_batch
    // keep their cells even when the document uses neither.
    if ((Is(name, "dit_s_qty") && !OneOf(m_cDoc, "ON")) || (Is(name, "dit_op1") && !m_pDoc->HasOpt1()) || (Is(name, "dit_op2") && !m_pDoc->HasOpt2() && !sdi) ||
        (Is(name, "dit_batch") && !m_pDoc->HasBatch() && !sdi)) {
        counter = 1;
        return true;
    }
    if (Is(name, "dit_auxp1")) {
        CSysCompany* company = GetCompany();
        if (!company || !company->HasAuxPrice1()) {
            counter = 1;
            return true;
        }
    }
    // The document's own discount settings count only in the quantity layouts. In mode 1 the
    // dit_dsc1 cell therefore stays, because m_bNoPrices is false there too.
    if ((Is(name, "dit_dsc1") && (m_bNoPrices || (quantities && !m_pDoc->HasDisct1()))) ||
        (Is(name, "dit_dsc2") && (m_bNoPrices || (quantities && !m_pDoc->HasDisct2()))) ||
        (Is(name, "dit_dsc3") && (m_bNoPrices || (quantities && !m_pDoc->HasDisct3())))) {
        counter = 2;
        return true;
    }
    // DrawRow0 repeats the two tax tests for its own cells; a change here has to be made there as
    // well, or the rows get different widths.
    if ((Is(name, "dit_tax") && (!m_pDoc->HasTax1() || m_bStockDoc)) ||
        (Is(name, "dit_tax2") && (!m_pDoc->HasTax2() || m_bStockDoc)) ||
        ((Is(name, "dit_up") || Is(name, "dit_uc")) && m_bNoPrices)) {
        counter = 3;
        return true;
    }
    return false;
}

// The order matters: the rules come first, then the count of left-out cells, then the two rows
// that are narrowed by it. The posted fields and the script call close the form.
void CKelmFormDocRow::DoForm()
{
    ComputeRules();
    CAppStatus::AddClientScript(m_bAxB && m_nDocMode == 2 ? "on_article_chemical.js" : "on_article.js");
    if (m_pDoc->GetRows().size() > 6)
        m_pScreen->DocRowTitle(*m_pHtml, "FmTtl", true);
    const Grid* grid = CurrentGrid();
    // Count the left-out cells first: the command and tax-included cells narrow by them.
    if (grid)
        for (unsigned col = 0; col < grid->cols; ++col) {
            unsigned counter = 0;
            const FLD_STRU& cell = grid->rows[1][col];
            if (cell.name && LeftOut(cell.name, counter))
                (counter == 1 ? m_nLeft : counter == 2 ? m_nDiscount : m_nPrice) += cell.colspan;
        }
    // In the standard grid, leaving out dit_op1, dit_op2, dit_auxp1 and dit_s_qty gives 4, two
    // discounts give 2 and dit_tax2 gives 1, so 17 - 7 = 10 columns remain. The counters come from
    // the same grid, so the unsigned result can't drop below zero.
    const unsigned visible = FormCols() - m_nLeft - m_nDiscount - m_nPrice;
    if (m_pDoc->GetRows().empty() && !m_pScreen->IsPOS()) {
        m_pHtml->RowBegin();
        m_pHtml->CellBeginC(static_cast<int>(visible));
        cgiout("(%s)", qvString2(nullptr, "_sDocument_has_no_rows"));
        m_pHtml->CellEnd();
        m_pHtml->RowEnd();
    }
    // Both rows are written even without a grid, so their ids are on the page in every mode.
    m_pHtml->RowBegin("class=\"FmDit\" id=\"row-ctrls-1\"");
    if (grid)
        DrawRow0();
    m_pHtml->RowEnd();
    m_pHtml->RowBegin("class=\"FmDit\" id=\"row-ctrls-2\"");
    if (grid)
        DrawRow1();
    m_pHtml->RowEnd();
    // DrawRow1 has by now removed the fields it drew from m_Hidden. Anything that reads that list
    // has to stay below the rows.
    DrawBefore();
    DrawAfter();
    cgiHiddenInput("CR", "0");
    cgiHiddenInput("DocMode", static_cast<long>(m_nDocMode));
    // Mode 4 with quantities counts as mode 2 for the script call, though the page still posts
    // DocMode as 4. Without quantities it gets no call.
    const unsigned mode = m_nDocMode == 4 && QuantityLayout() ? 2 : m_nDocMode;
    if (m_bButtonsDrawn && (mode == 2 || mode == 6 || mode == 7))
        cgiouts("<script>SetDescrHandler();</script>");
}

void CKelmFormDocRow::DrawRow0()
{
    const Grid* grid = CurrentGrid();
    for (unsigned col = 0; col < grid->cols; ++col) {
        const FLD_STRU& cell = grid->rows[0][col];
        // Covered cells produce no output, because the colspan of the cell to their left already
        // fills their columns.
        if (cell.colspan == 0)
            continue;
        if (Is(cell.name, "buttons")) {
            // With the four optional cells of the standard grid left out, 8 - 4 = 4 columns
            // remain, just over kit_bc1, the two columns of dit_descr and dit_qty.
            m_pHtml->CellBeginL(static_cast<int>(cell.colspan - m_nLeft), "FmDit2");
            DrawButtons();
            cgiout("<span class=\"tip\"> &nbsp; (%s)</span>", qvString2(nullptr, "_sPress_the_Enter_key_to_advance"));
            m_pHtml->CellEnd();
            m_bButtonsDrawn = true;
        } else if (Is(cell.name, "dit_s_taxinc")) {
            const bool tax1 = m_pDoc->HasTax1() && !m_bStockDoc;
            // With two discounts left out and dit_tax in use, the standard cell shrinks from 5 to
            // 3, over dit_up, dit_dsc1 and dit_tax. Without dit_tax it shrinks by one more, to 2.
            m_pHtml->CellBeginR(static_cast<int>(cell.colspan - m_nDiscount - (tax1 ? 0 : 1)), "FmDit2");
            cgiouts("<div class=\"mulprc_class\"><span class=\"lbl\">");
            if (VarGetN("uprices") == 0)
                cgiout("%s/", qvString2(nullptr, "_sPricing"));
            cgiout("%s</span><span class=\"dat2\">", qvString2(nullptr, "_sGroup"));
            if (VarGetN("uprices") == 0) {
                m_pDoc->HeadTable().DrawFieldData("dhd_r_5", true, false, nullptr);
                cgiouts("&nbsp;");
            }
            m_pDoc->HeadTable().DrawFieldData("dhd_r_6", true, false, nullptr);
            cgiouts("</span></div> ");
            // A status shorter than four characters counts as '0', which leaves the tax-included
            // field available. Only '1' and '2' in that place replace it with a blank.
            const char fourth = std::strlen(m_pDoc->GetStt()) > 3 ? m_pDoc->GetStt()[3] : '0';
            if (tax1 && fourth != '1' && fourth != '2') {
                cgiouts(qvString2(nullptr, "_sTax_Included"));
                DoField(0, col, cellData);
            } else {
                cgiouts("&nbsp;");
            }
            m_pHtml->CellEnd();
        } else if (Is(cell.name, "dit_tax") || Is(cell.name, "dit_tax2")) {
            // The name only ties this spacer to the tax column below: it is dropped under the same
            // condition, so the rows stay aligned.
            const bool used = Is(cell.name, "dit_tax") ? m_pDoc->HasTax1() : m_pDoc->HasTax2();
            if (used && !m_bStockDoc) {
                m_pHtml->CellBeginR(1, "FmDit2");
                cgiouts("&nbsp;");
                m_pHtml->CellEnd();
            }
        } else {
            m_pHtml->CellBeginR(1, "FmDit2");
            cgiouts("&nbsp;");
            m_pHtml->CellEnd();
        }
    }
}

// Shows a value that can't be edited and posts it in a hidden input under the same name. What is
// posted is the formatted text, not the raw number; an empty text is shown as a space but posted
// empty.
void CKelmFormDocRow::DrawFixed(const char* name)
{
    CDocItems& items = m_pDoc->ItemsTable();
    m_pHtml->CellBeginR(1, "FmDit");
    const bool price = Is(name, "dit_up");
    const CDecimal value = price ? items.GetUnitPrice(name) : items.GetPercent(name);
    const char* text = price ? fmtnum(value, 0, 5, fmtMoney | fmtCalcDecimals | fmtThousands | fmtNoPad)
                             : fmtnum(value, 0, 2, fmtNoPad | fmtCutZeros | fmtBlankZero);
    const std::string shown = text;
    cgiouts(shown.empty() ? "&nbsp;" : shown.c_str());
    cgiHiddenInput(name, shown.c_str());
    m_pHtml->CellEnd();
}

void CKelmFormDocRow::DrawRow1()
{
    const Grid* grid = CurrentGrid();
    // A fixed price needs a price to fix: while dit_up is zero the cells stay open for input.
    const bool fixed = m_bFixedPrice && m_pDoc->ItemsTable().GetUnitPrice("dit_up") != CDecimal(0);
    for (unsigned col = 0; col < grid->cols; ++col) {
        const FLD_STRU& cell = grid->rows[1][col];
        if (cell.colspan == 0)
            continue;
        unsigned counter = 0;
        // The same test as in DoForm's count, so the cells skipped here are exactly those the
        // first row was narrowed by.
        if (cell.name && LeftOut(cell.name, counter))
            continue;
        // LeftOut has already dropped this cell for other letters. For O and N it keeps its column
        // but stays empty.
        if (Is(cell.name, "dit_s_qty") && OneOf(m_cDoc, "ON")) {
            m_pHtml->CellBeginL(1, "FmDit");
            m_pHtml->CellEnd();
            continue;
        }
        if (!cell.name) {
            m_pHtml->CellBeginL(1, "FmDit");
            // Each grid ends its second row with a blank cell, and that is where the save and
            // clear controls go.
            if (col + 1 == grid->cols) {
                DrawControl2("_aSave_Row", nullptr, "save_m.png");
                DrawControl2("_aClear_Row", nullptr, "delete_s.png");
            } else {
                cgiouts("&nbsp;");
            }
            m_pHtml->CellEnd();
            continue;
        }
        if (fixed && (Is(cell.name, "dit_up") || Is(cell.name, "dit_dsc1") || Is(cell.name, "dit_dsc2") ||
                      Is(cell.name, "dit_dsc3") || Is(cell.name, "dit_tax") || Is(cell.name, "dit_tax2"))) {
            DrawFixed(cell.name);
            continue;
        }
        // A name without a column, such as kit_bc1, is treated as text and aligned left.
        CCol* column = m_pForm->GetCol(cell.name);
        const ftType kind = column ? column->GetInputType() : ftText;
        const bool right = kind == ftAmount || kind == ftUnitPrice || kind == ftXRate || kind == ftQty ||
                           kind == ftPercent || kind == ftTaxRate;
        if (right)
            m_pHtml->CellBeginR(static_cast<int>(cell.colspan), "FmDit");
        else
            m_pHtml->CellBeginL(static_cast<int>(cell.colspan), "FmDit");
        // A drawn field leaves the hidden list, or the page would hold two inputs of one name.
        m_Hidden.erase(std::remove(m_Hidden.begin(), m_Hidden.end(), std::string(cell.name)), m_Hidden.end());
        if (Is(cell.name, "dit_op2") && VarGetBool("ind.SDI"))   // the cell draws the batch value first
            m_Hidden.erase(std::remove(m_Hidden.begin(), m_Hidden.end(), std::string("dit_batch")), m_Hidden.end());
        DoField(1, col, cellData);
        m_pHtml->CellEnd();
    }
}

// Modes without quantities get at most a document and a text button and return early. The others
// first let the screen take over, then add buttons according to the type letters, the entity and
// the origin.
void CKelmFormDocRow::DrawButtons()
{
    CDocHeadForm& head = m_pDoc->HeadTable();
    const char* typcod = head.GetStr("dhd_typcod");
    const long entity = head.GetInt("dhd_ent");
    const long rfi = static_cast<long>(m_pDoc->GetRFI());
    auto button = [](const char* name, const char* function, const char* link) {
        DrawControlHandled(name, nullptr, "onclick", function, link, nullptr, nullptr, true);
        cgiouts("&nbsp;");
    };
    const unsigned mode = m_nDocMode;
    if (mode == 1 || mode == 8 || (mode == 4 && !QuantityLayout())) {
        // Copying from another document is offered only while this one has no origin. The letters
        // narrow it further: "Cc" and "Ds" keep the button, "Cs" and "Dc" lose it, and a letter
        // outside C, Y, D and K is not restricted.
        const bool noOrigin = head.GetInt("dhd_org") == 0 && head.GetStr("dhd_s_stt")[2] != '2';
        bool document = noOrigin;
        if (m_cDoc == 'C' || m_cDoc == 'Y')
            document = document && m_cEnt == 'c';
        else if (m_cDoc == 'D' || m_cDoc == 'K')
            document = document && m_cEnt == 's';
        if (document) {
            cgiHiddenInput("sel_docs_list", "");
            cgiHiddenInput("sel_docs_amounts", "");
            CAppStatus::AddClientScript("selectdoc.js");
            button("_aDocument", "on_document",
                   BuildQueryLine("wDoc=1&amp;typcod=%s&amp;ent=%ld&amp;target=%ld&amp;wOrgRef=0", typcod, entity, rfi));
        }
        button("_aText", "on_text", BuildQueryLine("wTxt=1"));
        cgiHiddenInput("dit_text", "");
        return;
    }
    // A true answer from the screen ends the method, so none of the buttons below is drawn.
    if (m_pScreen->HandleRowControls())
        return;
    button("_aArticle", "on_article",
           BuildQueryLine("wArt=1&amp;doc_cur=%s&amp;doc_kpl=%s&amp;doc_loc1=%ld&amp;bKit=%d", head.GetStr("dhd_cur"),
                          m_pDoc->GetEntRecord().ent_kup, head.GetInt("dhd_loc"),
                          m_pDoc->GetProdRecord().kit_s_hdn[0] > '0' ? 1 : 0));
    if (!OneOf(m_cDoc, "12X"))
        button("_aService", "on_service", BuildQueryLine("wSrv=1"));
    if (m_cEnt != 'a') {
        button("_aText", "on_text", BuildQueryLine("wTxt=1"));
        cgiHiddenInput("dit_text", "");
    }
    if (entity != 0 && head.GetInt("dhd_org") == 0) {
        const std::string link = BuildQueryLine("wOrders=1&amp;typcod=%s&amp;ent=%ld&amp;target=%ld&amp;kwh=%ld",
                                                typcod, entity, rfi, head.GetInt("dhd_loc"));
        if (m_cEnt == 's' && (m_cDoc == 'O' || m_cDoc == 'Q')) {
            cgiHiddenInput("sel_orders_list", "");
            cgiHiddenInput("sel_orders_amounts", "");
            CAppStatus::AddClientScript("selectdoc.js");
            button("_aOrders", "on_replenishment", link.c_str());
        } else if ((m_cEnt == 'c' || m_cEnt == 's') && OneOf(m_cDoc, "MISTN")) {
            cgiHiddenInput("sel_orders_list", "");
            cgiHiddenInput("sel_orders_amounts", "");
            CAppStatus::AddClientScript("selectdoc.js");
            CMyDB* db = GetDatabase();
            // For side 'c' this looks in doc_c_dhd for the entity's "Oc" or "Nc" documents whose
            // status starts with 0 or 2; the doubled percent signs become the LIKE wildcard. The
            // enclosing test limits the side to 'c' or 's', and so the table name too. Without a
            // database the button leads to the "no orders" message.
            const bool open = db && db->ExistAny("doc_%c_dhd WHERE (dhd_typcod='O%c' OR dhd_typcod='N%c') AND "
                                                 "dhd_ent=%ld AND (dhd_s_stt LIKE '0%%' OR dhd_s_stt LIKE '2%%')",
                                                 m_cEnt, m_cEnt, m_cEnt, entity);
            if (open)
                button("_aOrders", "on_orders", link.c_str());
            else
                button("_aOrders", "onNoOrders", qvString2(nullptr, "_sNo_outstanding_Orders_or_Consignments"));
        }
    }
    if (entity != 0 && OneOf(m_cDoc, "SIM") && head.GetInt("dhd_org") == 0) {
        cgiHiddenInput("sel_docs_list", "");
        cgiHiddenInput("sel_docs_amounts", "");
        cgiHiddenInput("ckdvat1", "0");
        CAppStatus::AddClientScript("selectdoc.js");
        button("_aDocument", "on_document",
               BuildQueryLine("wDoc=1&amp;typcod=%s&amp;ent=%ld&amp;target=%ld&amp;wOrgRef=0", typcod, entity, rfi));
    }
}

// Special cases come first and return. The last two only put something in front of the field and
// then fall through to the normal drawing.
bool CKelmFormDocRow::DoField(unsigned row, unsigned col, unsigned flags)
{
    FLD_STRU& cell = FieldData(row, col);
    if (!cell.name)
        return CRecFormDriver::DoField(row, col, flags);
    // Also covers cells that LeftOut keeps, such as dit_uc in mode 6, where m_bNoPrices is never
    // set.
    if ((Is(cell.name, "dit_uc") || Is(cell.name, "dit_up")) && NoSeePrices()) {
        cgiouts("&nbsp;");
        return true;
    }
    // There is no column to draw this input from, so its markup is written here with the stored
    // text escaped and the key handler added by hand. Its label is borrowed from dit_kit_id.
    if (Is(cell.name, "kit_bc1")) {
        if (flags & cellTitle) {
            m_pForm->DrawFieldLabel("dit_kit_id");
        } else {
            cgiout("<input type=\"text\" name=\"kit_bc1\" id=\"kit_bc1\" maxlength=\"80\" size=\"18\" value=\"%s\" %s />",
                   HtmlEscaped(m_kit_bc1).c_str(), m_sKeyHandler.c_str());
        }
        return true;
    }
    if (Is(cell.name, "dit_batch") && m_bFurniture)
        DrawControlHandled("...", nullptr, "onclick", "on_finishing", BuildQueryLine("wAux=1"), nullptr, nullptr, true);
    // The standard grid has dit_op2 but no dit_batch cell, so with ind.SDI set the two share this
    // one.
    if (Is(cell.name, "dit_op2") && VarGetBool("ind.SDI"))
        m_pForm->DrawFieldData("dit_batch", IsEditable(), false, nullptr);
    if (flags & cellTitle)
        return CRecFormDriver::DoField(row, col, flags);
    m_pForm->DrawFieldData(cell.name, IsEditable(), false, nullptr);
    return true;
}
