// The line table of the record screen: the title row and one row per line, drawn with the same
// column rules as the entry row so that their cells line up.
#include "docdetails.h"

#include "company.h"
#include "numfmt.h"
#include "controls.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "dockinds.h"
#include "html_append.h"
#include "htmltable.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// strchr also finds the terminating zero of the set, so an empty code would match every set
// without the test for 0.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// What both the title row and the line rows read of the document and the company.
struct LineColumns {
    char doc = 0, ent = 0;
    bool taxIncluded = false, stock = false, noPrices = false, orders = false;
    bool dsc1 = false, dsc2 = false, dsc3 = false, tax1 = false, tax2 = false;
};

// The title row and the line rows each call this for the same document, and so settle on the same
// columns. A condition changed here moves both. A condition tested in only one of them shifts the
// cells of the table.
LineColumns Columns(CPrintableDocument& doc)
{
    LineColumns c;
    const char* typcod = doc.HeadTable().GetStr("dhd_typcod");
    c.doc = typcod[0];
    // With an empty type code the second letter is not read, because typcod[0] is already the
    // terminator.
    c.ent = c.doc ? typcod[1] : 0;
    const char* status = doc.HeadTable().GetStr("dhd_s_stt");
    // The length test comes first because the status may be shorter than four characters. A status
    // of "P001" has '1' at index 3 and counts as tax included, while "P0" does not.
    c.taxIncluded = std::strlen(status) > 3 && (status[3] == '1' || status[3] == '2');
    c.stock = OneOf(c.doc, "12") && c.ent == 'a';
    c.noPrices = NoSeePrices();
    c.orders = c.doc == 'O' || c.doc == 'N';
    c.dsc1 = doc.HasDisct1();
    // Each discount column requires the one before it. A document that answers yes to HasDisct2
    // but no to HasDisct1 shows neither, so column 2 cannot stand without column 1.
    c.dsc2 = c.dsc1 && doc.HasDisct2();
    c.dsc3 = c.dsc2 && doc.HasDisct3();
    // Kinds '1' and '2' with the entity letter 'a' show no tax columns, whatever the document
    // answers about its taxes.
    c.tax1 = doc.HasTax1() && !c.stock;
    c.tax2 = doc.HasTax2() && !c.stock;
    return c;
}

// Any alignment other than 'R' gives a left cell, including the 'C' passed for the finishing
// title. The key may also be plain markup such as "&nbsp;", which is how the blank cells are made.
void Text(CHtml& html, char align, int span, const char* cls, const char* key)
{
    if (align == 'R')
        html.CellBeginR(span, cls);
    else
        html.CellBeginL(span, cls);
    cgiouts(qvString2(nullptr, key));
    html.CellEnd();
}

// The text in before is written as it stands ahead of the label. The tax titles use it to put "+"
// in front when the prices do not include tax.
void Label(CHtml& html, CKelmTable& table, char align, int span, const char* cls, const char* name,
           const char* before = "")
{
    if (align == 'R')
        html.CellBeginR(span, cls);
    else
        html.CellBeginL(span, cls);
    cgiouts(before);
    table.DrawFieldLabel(name);
    html.CellEnd();
}

// A column title the company names (batch, options, auxiliary quantities and prices): a resource
// key is translated, a plain text shown as typed; without a name, the line column's own label.
void CompanyLabel(CHtml& html, CKelmTable& table, char align, const char* cls, const char* label, const char* column)
{
    if (!label || !*label) {
        Label(html, table, align, 1, cls, column);
        return;
    }
    if (align == 'R')
        html.CellBeginR(1, cls);
    else
        html.CellBeginL(1, cls);
    // The name is typed by the company and not fixed in the code, so it is escaped before it goes
    // into the page.
    cgiouts(HtmlEscaped(qvString2(nullptr, label)).c_str());
    html.CellEnd();
}

// The value comes from the record the table holds at that moment, not from an argument. DocRow
// therefore loads the line with SetData before the first call.
void Field(CHtml& html, CKelmTable& table, char align, int span, const char* name, const char* cls = "ItDat")
{
    if (align == 'R')
        html.CellBeginR(span, cls);
    else
        html.CellBeginL(span, cls);
    table.DrawFieldData(name, false, false, nullptr);
    html.CellEnd();
}

// The view icon of a line that stands for a whole source document: opens that document in a pop-up.
void DrawSourceViewLink(const dit_stru& line)
{
    // A document line keeps the record number of its source document in dit_itm, where an article
    // line keeps its article. The type code is built from the line's label, or '0' without one,
    // and the second letter of dit_typcod: an empty label, a letter 'c' and dit_itm 57 give
    // "typcod=0c&view_rfi=57".
    const char label = line.dit_s_lbl[0] ? line.dit_s_lbl[0] : '0';
    cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"qvWindow('%s')\"><img src=\"%s\" alt=\"View\" "
           "title=\"%s\" /></a>",
           BuildQueryLine("pop_up=docview&typcod=%c%c&view_rfi=%ld", label, line.dit_typcod[1], line.dit_itm),
           DirPath(dirRootImages, "view_s.png"), qvString2(nullptr, "_aView"));
}

}  // namespace

// The switch on the line mode must put out the same cells, in the same order and with the same
// spans, as the switch in DocRow and, for the default case, DocRowGeneral. A column added here
// needs its cell there under the same condition.
void CDocDetails::DocRowTitle(CHtml& html, const char* cellClass, bool rowIds)
{
    const LineColumns c = Columns(m_Doc);
    const unsigned mode = LineMode();
    html.RowBegin(rowIds ? "id=\"row-ctrls-0\"" : "");
    // The class argument lands inside a quoted attribute. The text closes that quote, opens an id
    // and leaves the last quote to the cell writer. The line rows use the same device for ids and
    // styles, so these strings must keep their unbalanced quotes.
    const std::string first = std::string(cellClass) + "\" id=\"rowCtrls";
    Text(html, 'L', 1, first.c_str(), "_sLine");
    const char* cls = cellClass;
    auto taxTitles = [&] {
        if (c.tax1)
            Label(html, m_Items, 'R', 1, cls, "dit_tax", c.taxIncluded ? "" : "+");
        if (c.tax2)
            Label(html, m_Items, 'R', 1, cls, "dit_tax2");
    };
    auto discountTitles = [&] {
        if (c.dsc1)
            Text(html, 'R', 1, cls, "_sDisc");
        if (c.dsc2)
            Text(html, 'R', 1, cls, "_sDisc_2");
        if (c.dsc3)
            Text(html, 'R', 1, cls, "_sDisc_3");
    };
    switch (mode) {
    case 1:
        Label(html, m_Items, 'L', 2, cls, "dit_descr");
        Text(html, 'R', 1, cls, "_sDocument");
        html.CellBeginR(1, cls);
        // The format goes through printf rules, so "%%" comes out as a single percent sign.
        cgiout("%s (%%)", qvString2(nullptr, "_sSettlement"));
        html.CellEnd();
        html.CellBeginR(1, cls);
        cgiout("%s (%s)", qvString2(nullptr, "_sSettlement"), m_Doc.HeadTable().GetStr("dhd_cur"));
        html.CellEnd();
        Text(html, 'R', 1, cls, "_sPaid_Amt");
        Text(html, 'L', 1, cls, "&nbsp;");
        break;
    case 4:
        Label(html, m_Items, 'L', 2, cls, "dit_descr");
        Text(html, 'R', 1, cls, "_sAmount");
        break;
    case 6:
    case 7:
        Label(html, m_Items, 'L', 1, cls, "dit_kit_id");
        Label(html, m_Items, 'L', 2, cls, "dit_descr");
        Label(html, m_Items, 'R', 1, cls, "dit_qty");
        Label(html, m_Items, 'L', 1, cls, "dit_unit");
        // Mode 7 shares the article, description, quantity and unit titles with mode 6, then ends
        // in one blank cell, with no total quantity or prices.
        if (mode == 7) {
            Text(html, 'R', 1, cls, "&nbsp;");
            break;
        }
        Text(html, 'L', 1, cls, "_sTotal_Qty");
        if (!c.noPrices) {
            // Just the heading depends on this flag. DocRow draws dit_uc in the column in both
            // cases.
            if (m_Doc.GetProdRecord().kit_s_hdn[0] == '2')
                Text(html, 'R', 1, cls, "_sSales_Price");
            else
                Label(html, m_Items, 'R', 1, cls, "dit_uc");
            Label(html, m_Items, 'R', 1, cls, "dit_tliq");
        }
        break;
    case 8:
        Label(html, m_Items, 'L', 2, cls, "dit_descr");
        Text(html, 'L', 1, cls, "_sDocument");
        Text(html, 'R', 1, cls, "_sAmount");
        // With tax there are two cells, the rate and its amount, and without it one blank cell.
        // DocRow makes the same choice from the same flag.
        if (c.tax1) {
            Label(html, m_Items, 'R', 1, cls, "dit_tax", c.taxIncluded ? "" : "+");
            Text(html, 'R', 1, cls, "_sST_Amount");
        } else {
            Text(html, 'R', 1, cls, "&nbsp;");
        }
        break;
    default: {
        html.CellBeginL(1, cls);
        m_Items.DrawFieldLabel("dit_kit_id");
        // Sorting rewrites the line order of a working copy only.
        if (m_Doc.GetRows().size() > 1 && m_Doc.HeadTable().IsTemporary() && !m_Doc.HasSNItems()) {
            cgiouts("&nbsp;");
            DrawControl2("_aSort_Descending", nullptr, "sort_desc.png");
            DrawControl2("_aSort_Ascending", nullptr, "sort_asc.png");
        }
        html.CellEnd();
        Label(html, m_Items, 'L', 2, cls, "dit_descr");
        const CSysCompany* company = GetCompany();
        if (m_bBatch)
            CompanyLabel(html, m_Items, 'L', cls, company ? company->BatchLabel() : nullptr, "dit_batch");
        if (m_bAxB) {
            // Width and length: the quantity follows from the two auxiliary quantities; the price
            // columns stay whoever looks.
            CompanyLabel(html, m_Items, 'R', cls, company ? company->AuxQty1Label() : nullptr, "dit_auxq1");
            CompanyLabel(html, m_Items, 'R', cls, company ? company->AuxQty2Label() : nullptr, "dit_auxq2");
            Text(html, 'L', 1, cls, "_sUn");
            Text(html, 'R', 1, cls, "_sFinal_Qty");
            if (c.orders)
                Label(html, m_Items, 'R', 1, cls, "dit_s_qty");
            Label(html, m_Items, 'R', 1, cls, "dit_up");
            discountTitles();
            taxTitles();
            Label(html, m_Items, 'R', 1, cls, "dit_tliq");
            break;
        }
        // This one title spans two columns because the line rows put two cells under it, dit_batch
        // and dit_auxp2. The option columns are not drawn in that case.
        if (m_bFurniture)
            Text(html, 'C', 2, cls, "_sFinishing");
        else {
            if (m_Doc.HasOpt1())
                CompanyLabel(html, m_Items, 'L', cls, company ? company->Option1Label() : nullptr, "dit_op1");
            if (m_Doc.HasOpt2())
                CompanyLabel(html, m_Items, 'L', cls, company ? company->Option2Label() : nullptr, "dit_op2");
        }
        if (m_bAuxPrice1)
            CompanyLabel(html, m_Items, 'R', cls, company ? company->AuxPrice1Label() : nullptr, "dit_auxp1");
        if (VarGetBool("ind.SDI"))
            Text(html, 'L', 1, cls, "_sDente");
        Label(html, m_Items, 'R', 1, cls, "dit_qty");
        if (c.orders)
            Label(html, m_Items, 'R', 1, cls, "dit_s_qty");
        // A document with the batch column has no unit column. DocRowGeneral tests the same flag
        // before it draws the unit.
        if (!m_bBatch)
            Text(html, 'L', 1, cls, "_sUn");
        if (!c.noPrices) {
            Label(html, m_Items, 'R', 1, cls, "dit_up");
            discountTitles();
        }
        if (m_bAuxQty2)
            CompanyLabel(html, m_Items, 'R', cls, company ? company->AuxQty2Label() : nullptr, "dit_auxq2");
        if (m_bAuxPrice2)
            CompanyLabel(html, m_Items, 'R', cls, company ? company->AuxPrice2Label() : nullptr, "dit_auxp2");
        taxTitles();
        if (!c.noPrices)
            Label(html, m_Items, 'R', 1, cls, "dit_tliq");
        break;
    }
    }
    html.RowEnd();
    html.SetAlternatingRowColor(1);
}

// The end of the pass drops what was remembered for its rows, however the scope is left. A later
// pass then asks the document again and rebuilds the button texts.
CDocDetails::LinesPass::~LinesPass()
{
    m_Screen.m_bLinesPass = false;
    m_Screen.m_LinesHaveSerials.reset();
    for (std::string& tail : m_Screen.m_LineButtonTails)
        tail.clear();
}

// Returns the part of a button link that follows its address: the end of the href, the image and
// the closing tag. During a pass over the lines the text is built once per index and the other
// arguments are then ignored, so one index must stand for one button. The reference points to a
// member that the next call outside a pass rewrites and the end of the pass clears.
const std::string& CDocDetails::LineButtonTail(std::size_t which, const char* image, const char* alt,
                                               const char* tip, const char* attributes)
{
    std::string& tail = m_LineButtonTails.at(which);
    if (m_bLinesPass && !tail.empty())
        return tail;
    tail.assign("\"><img src=\"").append(DirPath(dirRootImages, image)).append("\" alt=\"").append(alt);
    tail.append("\" title=\"").append(qvString2(nullptr, tip)).append("\" ").append(attributes).append(" /></a>");
    return tail;
}

// During a pass the document is asked once and the answer kept, since each editable row needs it.
// Outside a pass the question goes to the document every time, because its lines may have changed
// in between.
bool CDocDetails::LinesHaveSerials()
{
    if (!m_bLinesPass)
        return m_Doc.HasSNItems();
    if (!m_LinesHaveSerials)
        m_LinesHaveSerials = m_Doc.HasSNItems();
    return *m_LinesHaveSerials;
}

// The name passed in is not used: the column drawn is dit_kit_id. The article's number is read
// from the record loaded in m_Items, and a line without an article gets the plain text even when a
// link is asked for.
void CDocDetails::DrawItemLink(const char*, bool link)
{
    const long item = m_Items.GetInt("dit_itm");
    if (!link || item == 0) {
        m_Items.DrawFieldData("dit_kit_id", false, false, nullptr);
        return;
    }
    // Put together without printf: a link on every article line.
    char article[96] = "kitrfi=";
    constexpr std::string_view kView = "&app=A&PBrw:stt=101&PDet:stt=110&PDet:step=1&pop_up=art_view";
    // The buffer holds the longest case: 7 characters of prefix, at most 20 for a 64-bit number,
    // 60 for kView and the terminator make 88 of 96. The end of the digits is kept in at because
    // the anchor needs them alone: article 57 gives "kitrfi=57&app=A..." here and "#rfi57" below.
    char* at = std::to_chars(article + 7, article + 30, item).ptr;
    *std::copy(kView.begin(), kView.end(), at) = '\0';
    std::string query = BuildQueryLine("%s", article);
    // The entities are taken out before the address is escaped for a script string inside an
    // attribute, so that it is not escaped twice.
    RemoveHTMLEntities(query);
    std::string anchor = "<a href=\"#rfi";
    anchor.append(article + 7, at).append("\" onclick=\"qvWindow('");
    AppendScriptStringInAttribute(anchor, query.c_str());
    cgiWrite(anchor.append("')\">"));
    m_Items.DrawFieldData("dit_kit_id", false, false, nullptr);
    cgiouts("</a>");
}

// Draws one line: the row, its number and buttons, then the cells of the current mode. The line is
// loaded into m_Items first, and the cell helpers, DrawItemLink and DocRowGeneral read it from
// there.
void CDocDetails::DocRow(int number, dit_stru& line, CHtml& html)
{
    const LineColumns c = Columns(m_Doc);
    const unsigned mode = LineMode();
    // The suffix gives the line's inputs names of their own, such as dit_up_57 for record 57.
    // EditHeaderToLines looks for the posted values under the same names.
    m_Items.SetColIDSuffix(static_cast<unsigned>(line.rfi));
    m_Items.SetData(line);

    const bool editing = Editing();
    const bool fromDelivery =
        IsInvoiceFromDelivery(m_Doc.HeadTable().GetStr("dhd_typcod"), m_Doc.GetOriginDoc().dhd_typcod);
    bool mayEdit = editing && (m_Doc.CanEditRows() || fromDelivery);
    bool mayDelete = editing && m_Doc.CanDeleteRows();
    // Upper and lower case of the first status letter count as the same kind here. The cast is
    // needed because toupper is undefined for negative characters.
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(line.dit_s_stt[0])));
    if (m_State.GetState() == 202) {
        // An order line with a quantity in dit_s_qty, the column that opens the list of its
        // deliveries, cannot be deleted in this state.
        if (c.orders && line.dit_s_qty != CDecimal(0))
            mayDelete = false;
        if (kind == 'D' && mode == 2)
            mayEdit = false;
    }
    // The number flags belong to the shared table, so the former value is kept and put back after
    // the last cell. A return added in between would leave this row's flags on whatever is drawn
    // next.
    const unsigned previous = m_Items.NumberFlags(mode == 1 || mode == 4 || mode == 8 ? 0x201 : 1);

    // The row's opening, its number and its buttons are put together without printf: every line of
    // the page has them.
    char rfi[24];
    // to_chars writes no terminator, so the length comes from the pointer it returns. The view
    // points into the local buffer and is valid only inside this call.
    const std::string_view rowRfi(rfi, static_cast<std::size_t>(std::to_chars(rfi, rfi + sizeof rfi, line.rfi).ptr - rfi));
    std::string text;
    text.reserve(2048);   // the buttons' three links
    text.assign(VarGetN("currentRow") ? "class=\"drowsel-1\" id=\"row-" : "class=\"drowsel-0\" id=\"row-");
    text.append(rowRfi).append("\" ditRFI=\"").append(rowRfi).append("\"");
    html.RowBegin(text.c_str());
    text.assign("rowno\" id=\"ditctl-").append(rowRfi);
    html.CellBeginL(1, text.c_str());
    char digits[16];
    text.assign("<span class=\"rowno\">")
        .append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr)
        .append(" </span>");
    // The lines of an invoice made from deliveries show their number without buttons. Their prices
    // are taken from the lines' own inputs in EditHeaderToLines.
    if (!fromDelivery) {
        auto button = [&](const char* cls, modeType state, const std::string& tail) {
            // The href is left open here, and the text from LineButtonTail closes it.
            text.append("<a class=\"").append(cls).append("\" href=\"").append(GetItemURL(state, line.rfi)).append(tail);
        };
        if (mayEdit)
            button("btn_sm row-edit", static_cast<modeType>(202),
                   LineButtonTail(0, "edit_s.png", "Edit", "_aEdit", "class='row-edit'"));
        if (mayDelete)
            button("btn_sm row-del", static_cast<modeType>(302),
                   LineButtonTail(1, "delete_s.png", "Delete", "_sDelete", "class='row-del'"));
        // A new line cannot be inserted from a row when the document has serial numbers. The right
        // to edit is tested first, so the document is not asked needlessly.
        if (mayEdit && !LinesHaveSerials())
            button("btn_sm row-ins", static_cast<modeType>(201),
                   LineButtonTail(2, "add_s.png", "Add", "_aAdd", "class='row-ins'"));
    }
    cgiWrite(text);
    html.CellEnd();

    // Shared by the modes that do not go through DocRowGeneral. The cell spans two columns, as its
    // title does. The second description is shown for article lines, and in modes 6 and 7 for any
    // kind, unless the document expands its items.
    auto description = [&](const char* cls, bool viewLink) {
        html.CellBeginL(2, cls);
        if (viewLink && kind == 'D')
            DrawSourceViewLink(line);
        m_Items.DrawFieldData("dit_descr", false, false, nullptr);
        if (!m_Doc.ExpandedDocItems() && line.dit_descr2[0] && (kind == 'P' || mode == 6 || mode == 7)) {
            cgiouts("<br />");
            m_Items.DrawFieldData("dit_descr2", false, false, nullptr);
        }
        html.CellEnd();
    };

    switch (mode) {
    case 1:
        description("ItDat", true);
        for (const char* name : {"dit_uc", "dit_dsc1", "dit_auxp1", "dit_up"})
            Field(html, m_Items, 'R', 1, name);
        Text(html, 'L', 1, "ItDat", "&nbsp;");
        break;
    case 4:
        description("ItDat", true);
        // When the prices include tax the amount comes from dit_uc, otherwise from dit_up.
        Field(html, m_Items, 'R', 1, c.taxIncluded ? "dit_uc" : "dit_up");
        break;
    case 6:
    case 7:
        html.CellBeginL(1, "ItDat");
        DrawItemLink("dit_kit_id", kind == 'P' && (mode == 7 || !editing));
        html.CellEnd();
        description("ItDat", false);
        if (mode == 7) {
            Field(html, m_Items, 'R', 1, "dit_qty");
            Field(html, m_Items, 'L', 1, "dit_unit");
            Text(html, 'R', 1, "ItDat", "&nbsp;");
            break;
        }
        // The quantity per unit produced comes first and the total after the unit. EditEntity
        // computes the total as dit_s_qty times the header's quantity: 2 per unit and 5 to produce
        // give a dit_qty of 10.
        Field(html, m_Items, 'R', 1, "dit_s_qty");
        Field(html, m_Items, 'L', 1, "dit_unit");
        Field(html, m_Items, 'R', 1, "dit_qty");
        if (!c.noPrices) {
            Field(html, m_Items, 'R', 1, "dit_uc");
            Field(html, m_Items, 'R', 1, "dit_tliq");
        }
        break;
    case 8:
        description("ItDat", true);
        Field(html, m_Items, 'R', 1, "dit_uc");
        Field(html, m_Items, 'R', 1, "dit_up");
        if (c.tax1) {
            Field(html, m_Items, 'R', 1, "dit_tax");
            Field(html, m_Items, 'R', 1, "dit_auxp2");
        } else {
            Text(html, 'R', 1, "ItDat", "&nbsp;");
        }
        break;
    default:
        DocRowGeneral(line, kind, html);
        break;
    }
    html.RowEnd();
    m_Items.NumberFlags(previous);
}

namespace {

// Where each delivery of an order line went: "series number - quantity unit" per line. Voided and
// temporary documents do not count.
std::string Deliveries(CDocItems& items, const dit_stru& line)
{
    std::string text;
    CMyDB db;
    const char side = static_cast<char>(items.GetLetter());
    // The value '0' in dhd_s_tmp leaves out working copies and drafts. If the query cannot be
    // opened the text stays empty, and the caller shows the quantity without a link.
    if (!db.Open("SELECT dit_s_stt, dhd_ser,dhd_sqno,dit_qty,dit_unit FROM doc_%c_dhd doc, doc_%c_dit WHERE "
                 "dit_org=%ld AND dit_dhd=doc.rfi AND dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'",
                 side, side, static_cast<long>(line.rfi)))
        return text;
    while (db.Fetch()) {
        const char* status = db.GetColValue(1);
        // Lines with an empty status, a '0' or a lower-case first letter are left out as well,
        // even when their document counts.
        if (!*status || status[0] == '0' || std::islower(static_cast<unsigned char>(status[0])))
            continue;
        text += std::string(db.GetColValue(2)) + " " + TrimLeft(db.GetColValue(3)) + " - " +
                fmtnum(CDecimal(db.GetColValue(4)), 0, 5, fmtNoPad | fmtTrimRight | fmtCutZeros) + " " + db.GetColValue(5) + "\n";
    }
    return text;
}

}  // namespace

// Draws the cells of the modes without a layout of their own, in the order of the title's default
// case. DocRow has already opened the row, loaded the line into m_Items and drawn the number cell,
// and it closes the row afterwards.
void CDocDetails::DocRowGeneral(const dit_stru& line, char kind, CHtml& html)
{
    const LineColumns c = Columns(m_Doc);
    const bool articleLine = kind != 'D';
    html.CellBeginL(1, "ItDat");
    if (articleLine && line.dit_po_dit != 0 && line.dit_po_ref[0]) {
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"qvWindow('%s')\">",
               BuildQueryLine("pop_up=docview&typcod=0%c&view_rfi=%ld#dit_%ld", line.dit_typcod[1], line.dit_po_dhd,
                              line.dit_po_dit));
        cgiouts(HtmlEscaped(("[" + std::string(line.dit_po_ref) + "] ").c_str()).c_str());
        cgiouts("</a>");
    }
    DrawItemLink("dit_kit_id", kind == 'P');
    html.CellEnd();
    const std::string descrClass = m_bAxB ? "ItDat" : "ItDat\" id=\"dittxt-" + std::to_string(line.rfi);
    html.CellBeginL(2, descrClass.c_str());
    if (kind == 'D')
        DrawSourceViewLink(line);
    m_Items.DrawFieldData("dit_descr", false, false, nullptr);
    if (!m_Doc.ExpandedDocItems() && line.dit_descr2[0] && kind == 'P') {
        cgiouts("<br />");
        m_Items.DrawFieldData("dit_descr2", false, false, nullptr);
    }
    html.CellEnd();

    // A line that refers to a document has blanks in every article column.
    auto cell = [&](char align, const char* name, const char* cls = "ItDat") {
        if (articleLine)
            Field(html, m_Items, align, 1, name, cls);
        else
            Text(html, align, 1, cls, "&nbsp;");
    };
    if (m_bBatch)
        cell('L', "dit_batch");
    if (m_bAxB) {
        cell('R', "dit_auxq1");
        cell('R', "dit_auxq2");
        cell('L', "dit_unit");
        cell('R', "dit_qty");
        if (c.orders)
            cell('R', "dit_s_qty");
    } else if (m_bFurniture) {
        // These two cells stand under the single finishing title. The auxiliary columns are put to
        // other uses in this layout, and the price cell below reads dit_auxp1 instead of dit_up.
        cell('L', "dit_batch");
        cell('R', "dit_auxp2");
    } else {
        if (m_Doc.HasOpt1())
            cell('L', "dit_op1");
        if (m_Doc.HasOpt2())
            cell('L', "dit_op2");
    }
    if (!m_bAxB) {
        if (m_bAuxPrice1)
            cell('R', "dit_auxp1");
        if (VarGetBool("ind.SDI"))
            cell('L', "dit_batch");
        cell('R', "dit_qty");
    }
    if (c.orders && !m_bAxB) {
        html.CellBeginR(1, "ItDat");
        // The deliveries take a query per line, so it is skipped when dit_s_qty is zero.
        const std::string delivered = line.dit_s_qty != CDecimal(0) ? Deliveries(m_Items, line) : std::string();
        if (delivered.empty()) {
            m_Items.DrawFieldData("dit_s_qty", false, false, nullptr);
        } else {
            // The same text is escaped in two ways: as HTML for the tooltip, and as a script
            // string inside an attribute for the click.
            cgiout("<a class=\"qty_link\" title=\"%s\" href=\"#\" onclick=\"javascript: qvAlert('%s')\">",
                   HtmlEscaped(delivered.c_str()).c_str(), ScriptStringInAttribute(delivered.c_str()).c_str());
            m_Items.DrawFieldData("dit_s_qty", false, false, nullptr);
            cgiouts("</a>");
        }
        html.CellEnd();
    }
    if (!m_bBatch && !m_bAxB)
        cell('L', "dit_unit");
    if (!c.noPrices || !articleLine || m_bAxB) {
        std::string priceClass = "ItDat";
        // In a document with tax included, the price's look tells how the line stands: blue for
        // '1', bold for '2' and red for anything else. Other documents keep the plain class.
        if (c.taxIncluded)
            priceClass += line.dit_s_taxinc[0] == '1'   ? "\" style=\"color:#0291cf"
                          : line.dit_s_taxinc[0] == '2' ? "\" style=\"font-weight:bold"
                                                        : "\" style=\"color:red";
        html.CellBeginR(1, priceClass.c_str());
        if (articleLine) {
            m_Items.DrawFieldData(m_bFurniture && !m_bAxB ? "dit_auxp1" : "dit_up", false, false, nullptr);
            const char* custom = m_Doc.HeadTable().GetStr("dhd_s_custom");
            // The characters are compared by code, so an empty setting counts as below '2' and
            // adds nothing.
            if (line.dit_tliq != CDecimal(0) && custom[0] >= '2')
                cgiout(" [+%s]", fmtnum(line.dit_dsc5, 0, 2, fmtMoney | fmtThousands | fmtNoPad));
        } else {
            cgiouts("&nbsp;");
        }
        html.CellEnd();
        if (c.dsc1)
            cell('R', "dit_dsc1");
        if (c.dsc2)
            cell('R', "dit_dsc2");
        if (c.dsc3)
            cell('R', "dit_dsc3");
    }
    if (!m_bAxB) {
        if (m_bAuxQty2)
            cell('R', "dit_auxq2");
        if (m_bAuxPrice2)
            cell('R', "dit_auxp2");
    }
    if (c.tax1) {
        html.CellBeginR(1, "ItDat");
        if (!articleLine)
            cgiouts("&nbsp;");
        else if (!m_bAxB && line.dit_tax == CDecimal(0) && line.dit_qty != CDecimal(0))
            cgiouts("0");   // the table leaves a zero blank, but a rate of 0 must show
        else
            m_Items.DrawFieldData("dit_tax", false, false, nullptr);
        if (articleLine && !m_bAxB && std::strlen(line.dit_s_stt) > 3 && line.dit_s_stt[3] == '1')
            cgiouts("*");
        html.CellEnd();
    }
    if (c.tax2)
        cell('R', "dit_tax2");
    // A document line shows its amount even to users who may not see prices, while an article line
    // hides it from them unless the width and length layout is on.
    if (!articleLine)
        Field(html, m_Items, 'R', 1, c.taxIncluded ? "dit_uc" : "dit_tliq");
    else if (!c.noPrices || m_bAxB)
        Field(html, m_Items, 'R', 1, "dit_tliq");
}
