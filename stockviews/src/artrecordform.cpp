// The template form of the article record: column labels and values, the composite blocks (prices per
// list, stock, components of a kit, warehouses, supplier, family, time stamps, attributes) and the
// prices read back from a post.
#include "proddetails.h"

#include "prices.h"
#include "screenkit.h"

#include "basicapp.h"
#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

const char* Quantity(const CDecimal& value) { return fmtnum(value, 0, 5, fmtThousands | fmtCutZeros); }
const char* Amount(const CDecimal& value) { return fmtnum(value, 0, 0, fmtMoney | fmtThousands); }

// A price row of the form: its fields carry the list's number, and adding or changing it sets nothing
// on its own (the form sets the list's values).
class CFormPrice : public CItemPrice {
public:
    // The number keeps the fields of the lists apart: the price of the third list is posted as
    // kup_up_3, the name SavePrices asks for.
    explicit CFormPrice(unsigned number) { SetColIDSuffix(number); }
    bool OnRowAdd() override { return true; }
    bool OnRowModify() override { return true; }
};

// One line of a product-model document.
struct ModelLine {
    // Only lines of type 'P' count towards the number of kits and show a stock.
    char type = 0;
    std::string code, descr, unit;
    CDecimal qty, cost, stock;
};

// The product-model document of the article ('6a', not voided, not temporary) and its lines; false
// when there is none.
bool LoadModel(unsigned long article, unsigned long& document, std::string& number, std::vector<ModelLine>& lines)
{
    CMyDB* db = GetDatabase();
    // With several matching documents the one with the lowest record number is taken. The outputs
    // are left untouched when none is found.
    if (!db || article == 0 || !db->TableExists("doc_a_dhd") ||
        !db->Open("SELECT rfi, dhd_ser, dhd_sqno FROM doc_a_dhd WHERE dhd_typcod='6a' AND dhd_ent=%lu AND "
                  "dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0' ORDER BY rfi LIMIT 1",
                  article))
        return false;
    const bool found = db->Fetch();
    if (found) {
        document = std::strtoul(db->GetColValue(1), nullptr, 10);
        number = std::string(db->GetColValue(2)) + db->GetColValue(3);
    }
    // The same connection runs the query for the lines next, so the first result is closed before
    // that, whether or not a document was found.
    db->Close();
    if (!found)
        return false;
    // The left join keeps lines whose article has no stock record. If this query fails the answer
    // is still true with no lines, because the document exists and can be linked to.
    if (!db->Open("SELECT dit_type, dit_kit_id, dit_descr, dit_qty, dit_unit, dit_uc, stk_item.kit_stock FROM doc_a_dit "
                  "LEFT JOIN stk_item ON stk_item.rfi=dit_itm WHERE dit_dhd=%lu ORDER BY doc_a_dit.rfi",
                  document))
        return true;
    while (db->Fetch()) {
        ModelLine line;
        line.type = *db->GetColValue(1);
        line.code = db->GetColValue(2);
        line.descr = db->GetColValue(3);
        line.qty = CDecimal(db->GetColValue(4));
        line.unit = db->GetColValue(5);
        line.cost = CDecimal(db->GetColValue(6));
        line.stock = CDecimal(db->GetColValue(7));
        // A negative stock counts as none, so it cannot lower the number of kits below zero.
        if (line.stock < CDecimal(0))
            line.stock = CDecimal(0);
        lines.push_back(line);
    }
    db->Close();
    return true;
}

// The fewest kits the 'P' lines allow; false without such a line with a quantity.
bool SmallestRatio(const std::vector<ModelLine>& lines, CDecimal& kits)
{
    // Example: stock 10 at 2 per kit allows 5, stock 9 at 4 per kit allows 2.25, so the result is
    // 2.25; it is not rounded down. The output is left unchanged when the answer is false.
    bool any = false;
    for (const ModelLine& line : lines) {
        // Skipping zero quantities also keeps the division below from dividing by zero.
        if (line.type != 'P' || line.qty.IsZero())
            continue;
        const CDecimal ratio = line.stock / line.qty;
        if (!any || ratio < kits)
            kits = ratio;
        any = true;
    }
    // Stocks are not negative here, but a line's quantity may be, and the ratio with it; such a
    // result is raised to 0.
    if (any && !(kits > CDecimal(0)))
        kits = CDecimal(0);
    return any;
}

// A posted amount: empty, or a text with at least one digit and nothing but digits, blanks, signs and
// the separators.
bool NumberText(const char* text)
{
    // Only the characters are checked, not their order: "1,250.50" and the empty text pass, "-"
    // fails for want of a digit, and "12a" fails on the letter.
    bool digit = false;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isdigit(c))
            digit = true;
        else if (!std::strchr(" +-.,", c) && c != static_cast<unsigned char>(GetThousandsSeparator()))
            return false;
    }
    return digit || *text == '\0';
}

}  // namespace

// ---- CRecordTemplateForm ------------------------------------------------------------------------------------------

CRecordTemplateForm::CRecordTemplateForm(CStockItem* family, CStockItem* record, CSysImageData* images)
    : m_pTable(record), m_pFamily(family), m_pImages(images)
{
    // Belongs with the RenderRecTimeStamp call at the end of Draw.
    m_pTable->ActivateRecTimeStampCheck();
}

CRecordTemplateForm::~CRecordTemplateForm() = default;

CCol* CRecordTemplateForm::GetCol(const char* name) { return m_pTable->GetCol(name); }

// The base parser gets the name first; what it does not know is taken for a column of the record.
bool CRecordTemplateForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (CTemplateParser::RenderVar(name, doubleDollar, query))
        return true;
    return DrawDefault(name, doubleDollar);
}

// Works in two modes. In a run without output it only collects the columns the template names, for
// TemplateColumns; in a run with output it draws the label or the value. It returns true even for
// an unknown name, so the template goes on.
bool CRecordTemplateForm::DrawDefault(const char* name, bool label)
{
    CCol* column = m_pTable->GetCol(name);
    if (!DoOutput()) {
        if (column) {
            bool listed = false;
            // A template can name a column twice, once for its label and once for its value.
            // Keeping it once means ReadPost reads it once.
            for (CCol* drawn : m_Cols)
                listed = listed || drawn == column;
            if (!listed)
                m_Cols.push_back(column);
        }
        return true;
    }
    if (!column) {
        // Only the drawing run reports an unknown name; the collecting run passes over it, so one
        // mistake in a template is not reported by both.
        TrackError(errInvalidInput, "%s not found in %s", name, _GetFileName());
        return true;
    }
    m_sLastCol = name;
    if (label) {
        m_pTable->DrawFieldLabel(name);
        return true;
    }
    // The span belongs to the plain value of the view; an edit field is written without it.
    if (!m_bEditing)
        SpanBegin("d");
    m_pTable->DrawFieldData(name, false, false, nullptr);
    if (!m_bEditing)
        SpanEnd();
    return true;
}

const std::vector<CCol*>& CRecordTemplateForm::TemplateColumns()
{
    // The template is run once and the list is kept. The choice of template is therefore fixed by
    // the state of the record and the header flag at the first call; later changes do not bring a
    // new scan.
    if (!m_bScanned) {
        m_bScanned = true;
        ProcessHtmlForm(true);
    }
    return m_Cols;
}

// ---- CArticleRecordForm -------------------------------------------------------------------------------------------

CArticleRecordForm::CArticleRecordForm(CStockItem* family, CStockItem* record, CSysImageData* images)
    : CRecordTemplateForm(family, record, images), m_bCostHidden(PrivilegeDenied(77, 0, "_sUnit_Cost"))
{
}

CArticleRecordForm::~CArticleRecordForm() = default;

// The header flag picks the short template; otherwise a family, a kit package and an ordinary
// article each have their own. A kit package shares the header of the ordinary article.
std::string CArticleRecordForm::TemplateName()
{
    if (m_pTable->IsFamily())
        return m_bHeader ? "fam_id.html" : "fam_record.html";
    if (m_bHeader)
        return "stock_id.html";
    return m_pTable->IsKitPackage() ? "stock_kit.html" : "stock_record.html";
}

const char* CArticleRecordForm::_GetFileName()
{
    // The path is kept in a member because the caller gets a bare pointer to it; the next call
    // replaces the text.
    m_sPath = DirPath(dirIncludes, TemplateName().c_str());
    return m_sPath.c_str();
}

CAttrs& CArticleRecordForm::Attrs()
{
    // Built on first use, so a template without attributes causes no reading. m_eAttrsMode is used
    // at that moment only, and changing it afterwards does not reload the rows.
    if (!m_pAttrs) {
        m_pAttrs = std::make_unique<CAttrs>(*m_pTable);
        m_pAttrs->GetRows(m_eAttrsMode);
    }
    return *m_pAttrs;
}

// Two separate reasons hide costs: the privilege, asked once when the form was built, and the
// general hiding of prices, asked on each call.
bool CArticleRecordForm::CostHidden() { return m_bCostHidden || NoSeePrices(); }

bool CArticleRecordForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (CTemplateParser::RenderVar(name, doubleDollar, query))
        return true;
    const std::string n = name;
    // These names stand for blocks, not for plain columns. In the collecting run they are accepted
    // without entering the column list, so ReadPost does not try to read them. Names such as
    // kit_fam or kit_uc have a handler too, but are real columns and are collected.
    const bool composite = n == "kit_components" || n == "stock" || n == "dt_stamp" || n == "wh_pos" ||
                           n == "kit_options" || n == "kit_prices" || n == "last_supply" || n == "title" ||
                           n == "kit_img" || n.rfind("attrs", 0) == 0 || n.rfind("vstock", 0) == 0;
    if (!DoOutput())
        return composite ? true : DrawDefault(name, doubleDollar);
    using Self = CArticleRecordForm;
    // The table is built once and shared by all forms of this class, so it holds member functions
    // rather than anything of one object. It is asked before the prefix tests below, which is why
    // vstock2 gets its own handler while other vstock names get the general sum.
    static const CVarHandlers<Self> kVariables = {
        {"kit_components", &Self::DrawComponents},
        {"stock", &Self::DrawStock},
        {"kit_i_supp", &Self::DrawSupplier},
        {"dt_stamp", &Self::DrawStamp},
        {"wh_pos", &Self::DrawWarehouses},
        {"kit_fam", &Self::DrawFamily},
        {"kit_options", &Self::DrawNothing},
        {"kit_prices", &Self::DrawPrices},
        {"last_supply", &Self::DrawLowestPriceTitle},
        {"title", &Self::DrawTitle},
        {"kit_uc", &Self::DrawCost},
        {"kit_i_up", &Self::DrawCost},
        {"kit_i_dsc1", &Self::DrawCost},
        {"kit_uc_dft", &Self::DrawCost},
        {"kit_mrg", &Self::DrawCost},
        {"kit_auxp1", &Self::DrawAuxiliary},
        {"kit_auxq2", &Self::DrawAuxiliary},
        {"kit_auxp2", &Self::DrawAuxiliary},
        {"kit_auxq1", &Self::DrawAuxiliary},
        {"kit_img", &Self::DrawPicture},
        {"kit_s_occ", &Self::DrawSecondHand},
        {"vstock2", &Self::DrawOrderedStock},
    };
    // Render tells whether the table knows the name; the handler's own answer comes back in this
    // variable.
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    // The digits after "attrs" are passed on as a number: "attrs2" gives 2 and plain "attrs" gives
    // 0. For a family nothing is printed.
    if (n.rfind("attrs", 0) == 0) {
        if (!m_pTable->IsFamily())
            Attrs().ListEdit(m_bEditing ? m_pTable->GetMode() : modeView, std::atoi(name + 5));
    } else if (n.rfind("vstock", 0) == 0) {
        // Example: a stock of 10, kit_pnd_out 3, kit_pnd_in 5 and kit_pnd_prd 2 give 10 - 3 + 5 +
        // 2 = 14.
        cgiouts(Quantity(m_pTable->GetQty("kit_stock") - m_pTable->GetQty("kit_pnd_out") +
                         m_pTable->GetQty("kit_pnd_in") + m_pTable->GetQty("kit_pnd_prd")));
    } else {
        DrawDefault(name, doubleDollar);
    }
    return true;
}

// Drawn in both modes; ComponentsBlock itself leaves out its links while editing.
bool CArticleRecordForm::DrawComponents(const char*, bool, bool)
{
    ComponentsBlock();
    return true;
}

// Prints nothing while editing, as the block holds a calculated figure and no field. DrawStamp and
// DrawWarehouses follow the same rule.
bool CArticleRecordForm::DrawStock(const char*, bool, bool)
{
    if (!m_bEditing)
        StockBlock();
    return true;
}

// The label is drawn in both modes, but the value only in the view, as code and name; while
// editing nothing takes its place.
bool CArticleRecordForm::DrawSupplier(const char* name, bool doubleDollar, bool)
{
    if (doubleDollar)
        DrawDefault(name, doubleDollar);
    else if (!m_bEditing)
        SupplierName();
    return true;
}

bool CArticleRecordForm::DrawStamp(const char*, bool, bool)
{
    if (!m_bEditing)
        StampBlock();
    return true;
}

bool CArticleRecordForm::DrawWarehouses(const char*, bool, bool)
{
    if (!m_bEditing)
        WarehouseBlock();
    return true;
}

// Unlike the supplier, the family keeps its ordinary field while editing; only the view replaces
// the code with a description.
bool CArticleRecordForm::DrawFamily(const char* name, bool doubleDollar, bool)
{
    if (!doubleDollar && !m_bEditing)
        FamilyName();
    else
        DrawDefault(name, doubleDollar);
    return true;
}

// Accepts a name that prints nothing. Without this entry the name would reach DrawDefault and be
// looked up as a column.
bool CArticleRecordForm::DrawNothing(const char*, bool, bool) { return true; }

// With prices hidden, the hidden field kup_max is missing from the form too, and SavePrices then
// leaves the stored prices as they are.
bool CArticleRecordForm::DrawPrices(const char*, bool, bool)
{
    if (!NoSeePrices())
        PricesBlock();
    return true;
}

bool CArticleRecordForm::DrawLowestPriceTitle(const char*, bool, bool)
{
    cgiouts(Text("_sLowest_Purchase_Price"));
    return true;
}

bool CArticleRecordForm::DrawTitle(const char*, bool, bool)
{
    cgiData(Text(m_pTable->TitleSingular()));
    return true;
}

// The costs and discounts hidden from a user who may not see them, the margin when the company hides it.
bool CArticleRecordForm::DrawCost(const char* name, bool doubleDollar, bool)
{
    // The margin depends on the company's flag alone and the other columns on CostHidden. A hidden
    // column loses its label as well as its value, since both come through here.
    const bool hidden = std::strcmp(name, "kit_mrg") == 0 ? CompanyFlag("cmp_s_hide_mrg") : CostHidden();
    if (hidden)
        cgiouts("&nbsp;");
    else
        DrawDefault(name, doubleDollar);
    return true;
}

// The auxiliary prices and quantities under the company's own labels; the food industry has no first
// auxiliary price nor second auxiliary quantity.
bool CArticleRecordForm::DrawAuxiliary(const char* name, bool doubleDollar, bool)
{
    CSysCompany* company = GetCompany();
    const std::string_view n(name);
    // For the food industry both the label and the value of these two are left out, so no empty
    // caption remains.
    const bool first = n == "kit_auxp1" || n == "kit_auxq2";
    if (first && company && company->IsFoodIndustry())
        return true;
    // Only labels come from the company. Values, and labels when no company is loaded, are drawn
    // from the column.
    if (doubleDollar && company)
        cgiData(n == "kit_auxp1"   ? company->AuxPrice1Label()
                : n == "kit_auxq2" ? company->AuxQty2Label()
                : n == "kit_auxp2" ? company->AuxPrice2Label()
                                   : company->AuxQty1Label());
    else
        DrawDefault(name, doubleDollar);
    return true;
}

bool CArticleRecordForm::DrawPicture(const char*, bool doubleDollar, bool)
{
    if (doubleDollar) {
        cgiouts(Text("_sPicture"));
    } else {
        // The image's fields are opened for input only while editing; in the view the picture is
        // drawn without that step.
        if (m_bEditing)
            m_pImages->EnableAllFields();
        m_pImages->DrawFieldData("img_data", false, false, nullptr);
    }
    return true;
}

// Shown where the company taxes second-hand goods, or on an article already marked so.
bool CArticleRecordForm::DrawSecondHand(const char* name, bool doubleDollar, bool)
{
    // The test on the article keeps the field visible on a marked article after the company's flag
    // is turned off, so the mark can still be seen.
    if (!CompanyFlag("cmp_s_tax_occ") && std::strcmp(m_pTable->GetStr("kit_s_occ"), "1") != 0)
        return true;
    DrawDefault(name, doubleDollar);
    if (doubleDollar)
        cgiout(" %s", Text("_sSecond-Hand/Work_of_Art"));
    return true;
}

bool CArticleRecordForm::DrawOrderedStock(const char*, bool, bool)
{
    // Can be negative: kit_pnd_po 3 and kit_pnd_so 8 give -5.
    cgiouts(Quantity(m_pTable->GetQty("kit_pnd_po") - m_pTable->GetQty("kit_pnd_so")));
    return true;
}

bool CArticleRecordForm::CompanyFlag(const char* column)
{
    CSysCompany* company = GetCompany();
    // A missing company or a missing column counts as switched off. The column is looked up before
    // its text is read, so a company table without it is accepted.
    return company && company->GetCol(column) && std::strcmp(company->GetStr(column), "1") == 0;
}

// The styles, script texts and hidden field of the edit mode go out before the template, and the
// record's time stamp goes out after it.
void CArticleRecordForm::Draw()
{
    if (CBasicApp* app = GetApp())
        app->AddCSS("ent_record.css");
    if (m_bEditing) {
        cgiouts("<style type=\"text/css\">\n#status1, #status2, .hidden {visibility:hidden}\n"
                ".imgPhoto {border:solid 1px #888}\n</style>\n");
        // The messages are placed inside quoted script strings, so they go through ScriptString; a
        // quote in a translated text would otherwise end the string early.
        CAppStatus::AddClientScript(strfmt("#var sMsgPriceTooLow='%s';var sMsgDiscountTooHigh='%s';",
                                           ScriptString(Text("_ePrice_too_low")).c_str(),
                                           ScriptString(Text("_eDiscount_too_high")).c_str()));
        // Sends the family code the form was drawn with along with the post, beside the field in
        // which the user may change it.
        cgiHiddenInput("old_fam", m_pTable->GetStr("kit_fam"));
    }
    DrawBefore();
    ProcessHtmlForm(false);
    m_pTable->RenderRecTimeStamp();
}

// Reads back only columns that the template names and that the record offers for editing, so a
// posted value for another column changes nothing. A wrong date marks the form as faulty but does
// not stop the reading of the remaining columns.
void CArticleRecordForm::ReadPost()
{
    for (CCol* column : TemplateColumns())
        if (m_pTable->OffersForEditing(*column)) {
            column->GetColData();
            if (column->DateError())
                m_pTable->SetFormDataError(true);
        }
    // The picture is handled only on a real submission; on a first display there is nothing to
    // upload or remove.
    if (!FormDataSubmited())
        return;
    m_pImages->GetFormDataForColumn("img_data");
    const unsigned long picture = m_pImages->GetCurrentRFI();
    // Without a stored picture the record number is 0 and the remove button has no effect. After a
    // successful delete the loaded row is cleared, so the removed picture is no longer held in
    // memory.
    if (ButtonClicked("img_data_clrimg") && picture != 0) {
        // Only this record's picture row, whatever the image table holds.
        CMyDB* db = GetDatabase();
        const std::string table = db ? db->EscapeSQLTextData(m_pTable->TableName()) : "";
        if (m_pImages->ExecDelete(strfmt("rfi=%lu AND img_tab='%s' AND img_rfi=%lu", picture, table.c_str(),
                                         m_pTable->GetCurrentRFI())))
            m_pImages->RowClear();
    }
}

// ---- blocks --------------------------------------------------------------------------------------------------------

std::vector<CArticleRecordForm::PriceList> CArticleRecordForm::ShownPriceLists()
{
    // PricesBlock and SavePrices both number the form's fields by position in this list, so the
    // order must be the same for drawing and saving: the default list first, then by code. A user
    // tied to one list by "uprices" gets that one only. A failed query gives an empty list.
    std::vector<PriceList> lists;
    CMyDB* db = GetDatabase();
    const long own = VarGetN("uprices");
    if (!db || !db->Open("SELECT rfi, kpl_id, kpl_cur, kpl_s_dft, kpl_s_taxinc FROM stk_pricelist%s ORDER BY "
                         "kpl_s_dft DESC, kpl_id",
                         own != 0 ? strfmt(" WHERE rfi=%ld", own) : ""))
        return lists;
    while (db->Fetch()) {
        PriceList list;
        list.rfi = std::strtoul(db->GetColValue(1), nullptr, 10);
        list.id = db->GetColValue(2);
        list.currency = db->GetColValue(3);
        list.isDefault = db->GetColValue(4);
        list.taxIncluded = db->GetColValue(5);
        lists.push_back(list);
    }
    db->Close();
    return lists;
}

void CArticleRecordForm::PricesBlock()
{
    const bool tax = GlobalSalesTaxEnabled();
    const unsigned long article = m_pTable->GetCurrentRFI();
    // Used for the column labels only; no price is loaded into it.
    CItemPrice heads;
    cgiouts("<table class=\"kpl\">\n<tr>");
    const auto head = [&heads](const char* column, int width) {
        cgiout("<td class=\"FmTtl\" align=\"center\" width=\"%d%%\">", width);
        heads.DrawFieldLabel(column);
        cgiouts("</td>");
    };
    // The widths add up to 85 percent, and to 100 with the tax column of 15.
    head("kup_id", 35);
    head("kup_cur", 20);
    head("kup_up", 30);
    if (tax)
        head("kup_s_taxinc", 15);
    cgiouts("</tr>\n");
    const std::vector<PriceList> lists = ShownPriceLists();
    CMyDB* db = GetDatabase();
    unsigned number = 0;
    for (const PriceList& list : lists) {
        ++number;
        CFormPrice price(number);
        const std::string code = db ? db->EscapeSQLTextData(list.id.c_str()) : "";
        // An article not yet saved has record number 0 and therefore no stored prices, so the
        // query is skipped.
        const bool stored = article != 0 && price.RowLoad(strfmt("kup_kit=%lu AND kup_id='%s'", article, code.c_str()));
        cgiout("<tr class=\"prc%u\">", (number - 1) % 2);
        if (m_bEditing) {
            // The record number is taken before the row is put into change mode, since it is
            // needed below for the hidden field.
            const unsigned long row = stored ? price.GetCurrentRFI() : 0;
            // Covers two cases: a list without a stored price, and a stored row that cannot be put
            // into change mode. Both get a new row filled from the list's own values.
            if (!stored || !price.RowModifyLoaded()) {
                // Void: a refused add leaves nothing pending, so the save below is refused with its error.
                (void)price.RowAdd();
                price.Set("kup_id", list.id.c_str());
                price.Set("kup_cur", list.currency.c_str());
                price.Set("kup_s_dft", list.isDefault.c_str());
                price.Set("kup_s_taxinc", list.taxIncluded.c_str());
                // Takes over an amount from the post, so a price typed into a form that is shown
                // again is not lost.
                price.GetFormDataForColumn("kup_up");
            }
            cgiouts("<td class=\"lc1\">");
            cgiData(list.id.c_str());
            cgiouts("</td><td class=\"lc1\">");
            cgiData(list.currency.c_str());
            cgiouts("</td><td class=\"lr1\">");
            price.DrawFieldData("kup_up", true, false, nullptr);
            // Written only for a stored price. SavePrices reads its absence as 0 and then looks
            // the row up by article and list.
            if (row != 0)
                cgiHiddenInput(strfmt("kup_rfi_%u", number), static_cast<long>(row));
            cgiouts("</td>");
        } else {
            cgiouts("<td class=\"lc1\">");
            cgiData(list.id.c_str());
            cgiouts("</td><td class=\"lc1\">");
            cgiData(list.currency.c_str());
            cgiout("</td><td class=\"lr1\" align=\"right\">%s</td>",
                   stored ? fmtnum(price.GetUnitPrice("kup_up"), 0, 5, fmtThousands | fmtCutZeros) : "&nbsp;");
        }
        if (tax) {
            cgiouts("<td class=\"lc1\">");
            // The tax setting comes from the stored price row; a list without one leaves the cell
            // empty even though the list has a setting of its own.
            cgiData(stored ? price.GetText("kup_s_taxinc") : "");
            cgiouts("</td>");
        }
        cgiouts("</tr>\n");
    }
    cgiouts("</table>\n");
    // Tells SavePrices that this block was on the form; its value is the number of lists drawn.
    cgiHiddenInput("kup_max", static_cast<long>(number));
}

// Goes through the lists again in the order of the form and adds, changes or deletes one row for
// each. It returns at the first failure, by which time the lists before it have already been
// written.
bool CArticleRecordForm::SavePrices(unsigned long article)
{
    // Without the price block, or with no list shown, there is nothing to save. The value is only
    // compared with 0; the loop runs over the lists as they are now.
    if (GetCGILong("kup_max") == 0)
        return true;
    CMyDB* db = GetDatabase();
    unsigned number = 0;
    for (const PriceList& list : ShownPriceLists()) {
        ++number;
        CFormPrice price(number);
        const std::string code = db ? db->EscapeSQLTextData(list.id.c_str()) : "";
        const char* posted = GetCGIValue(strfmt("kup_up_%u", number));
        // Checked before the text is turned into an amount: a wrong entry read as zero would
        // delete the stored price further down.
        if (!NumberText(posted)) {
            TrackError(errInvalidInput, "%s: %s (%s)", Text("_sInvalid_value"), Text("_sPrice"), list.id.c_str());
            return false;
        }
        const unsigned long row = static_cast<unsigned long>(GetCGILong(strfmt("kup_rfi_%u", number)));
        bool loaded = false;
        if (row != 0) {
            // Only this article's row of this list: a crafted number must not reach another row.
            loaded = price.RowLoad(strfmt("rfi=%lu AND kup_kit=%lu AND kup_id='%s'", row, article, code.c_str()));
            // Also catches a changed set of lists: if a new one has moved the positions since the
            // form was drawn, the posted record number no longer fits the list's code and the save
            // is refused.
            if (!loaded) {
                TrackError(errInvalidInput, "%s: kup_rfi_%u", Text("_sInvalid_value"), number);
                return false;
            }
        } else {
            // A row stored since the form was drawn is changed, not doubled.
            loaded = article != 0 && price.RowLoad(strfmt("kup_kit=%lu AND kup_id='%s'", article, code.c_str()));
        }
        // A found row is changed and a missing one is added; either way the row must be open
        // before the posted amount is put into it.
        if (loaded ? !price.RowModifyLoaded() : !price.RowAdd())
            return false;
        price.GetFormDataForColumn("kup_up");
        // A price of zero means no price. A new row is then dropped without being saved, and a
        // stored one is deleted: clearing a stored 12.50 removes its row.
        if (!price.GetUnitPrice("kup_up").IsZero()) {
            price.Set("kup_kit", article);
            price.Set("kup_id", list.id.c_str());
            price.Set("kup_cur", list.currency.c_str());
            price.Set("kup_s_dft", list.isDefault.c_str());
            if (!price.RowSave())
                return false;
        } else if (loaded && !price.ExecDelete(strfmt("rfi=%lu", price.GetCurrentRFI()))) {
            return false;
        }
    }
    return true;
}

bool CArticleRecordForm::PotentialStock(unsigned long article, CDecimal& kits)
{
    unsigned long document = 0;
    std::string number;
    std::vector<ModelLine> lines;
    // Set first, so a caller that ignores the result, as StockBlock does, has 0 when there is no
    // model or no line to count.
    kits = CDecimal(0);
    return LoadModel(article, document, number, lines) && SmallestRatio(lines, kits);
}

void CArticleRecordForm::StockBlock()
{
    DivBegin("t2");
    if (m_pTable->IsKitPackage()) {
        CDecimal kits(0);
        PotentialStock(m_pTable->GetCurrentRFI(), kits);
        cgiout("<label>%s:<br />%s</label>", Text("_sPotential_Stock"), Quantity(kits));
    } else {
        // For an ordinary article the figure is the stock plus kit_pnd_prd: 10 and 2 show 12.
        // Other pending quantities are not part of it.
        cgiout("<label>%s:<br />%s</label>", Text("_sAvailable_Qty"),
               Quantity(m_pTable->GetQty("kit_stock") + m_pTable->GetQty("kit_pnd_prd")));
    }
    DivEnd();
}

void CArticleRecordForm::ComponentsBlock()
{
    const unsigned long article = m_pTable->GetCurrentRFI();
    // An article not yet saved has no number to find or create a product model by.
    if (article == 0)
        return;
    unsigned long document = 0;
    std::string number;
    std::vector<ModelLine> lines;
    const bool model = LoadModel(article, document, number, lines);
    // Used as a format in two places, for the picture's path and its title. The link submits the
    // page's first form, which draws the block again after the model was changed in its own
    // window.
    const char* refresh = "&nbsp;<a href=\"#\" onclick=\"document.forms[0].submit();return false;\">"
                          "<img src=\"%s\" alt=\"\" title=\"%s\" /></a>";
    if (model && !m_bEditing) {
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"return qvWindow('%s');\">%s %s</a>",
               BuildQueryLine("pop_up=docview&amp;typcod=%c%c&amp;view_rfi=%lu&amp;prod_rfi=%lu", '6', 'a', document,
                              article),
               Text("_aEdit_Product_Model"), HtmlEscaped(number.c_str()).c_str());
        cgiout(refresh, DirPath(dirRootImages, "refresh.png"), Text("_sRefresh"));
        cgiouts("<br />\n");
    }
    // The table is shown while editing too, and a model without lines gives only the link above.
    if (!lines.empty()) {
        CStockItem labels;
        cgiouts("<table class=\"FmList\" width=\"100%\">\n<tr>");
        for (const char* column : {"kit_id", "kit_descr"}) {
            cgiouts("<td class=\"FmTtl\">");
            labels.DrawFieldLabel(column);
            cgiouts("</td>");
        }
        cgiout("<td class=\"FmTtl\">%s</td><td class=\"FmTtl\">%s</td><td class=\"FmTtl\">%s</td>"
               "<td class=\"FmTtl\">%s</td></tr>\n",
               Text("_sQuantity"), Text("_sUnit"), Text("_sSales_Price"), Text("_sStock"));
        CDecimal total(0);
        unsigned row = 0;
        for (const ModelLine& line : lines) {
            cgiout("<tr class=\"%s\"><td>", row++ % 2 ? "LstOdd" : "LstEven");
            cgiData(line.code.c_str());
            cgiouts("</td><td>");
            cgiData(line.descr.c_str());
            cgiout("</td><td align=\"right\">%s</td><td>", Quantity(line.qty));
            cgiData(line.unit.c_str());
            cgiout("</td><td align=\"right\">%s</td><td align=\"center\">", Amount(line.cost));
            // Other line types show no stock, in keeping with SmallestRatio, which does not count
            // them.
            cgiouts(line.type == 'P' ? Quantity(line.stock) : "&nbsp;");
            cgiouts("</td></tr>\n");
            // Adds quantity times dit_uc over the lines of all types: 2 at 5.00 and 3 at 4.00 give
            // 22.00.
            total = total + line.qty * line.cost;
        }
        CDecimal kits(0);
        const bool any = SmallestRatio(lines, kits);
        // The empty cell spans code, description, quantity and unit, which puts the total under
        // the price column and the number of kits under the stock column. The latter stays blank
        // when no 'P' line has a quantity, so it is not mistaken for zero kits.
        cgiout("<tr><td colspan=\"4\">&nbsp;</td><td align=\"right\">%s</td>", Amount(total));
        cgiout("<td align=\"center\">%s</td></tr>\n</table>\n", any ? Amount(kits) : "");
    }
    if (!model && !m_bEditing) {
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"return qvWindow('%s');\">%s</a>",
               BuildQueryLine("pop_up=docview&amp;typcod=%c%c&amp;view_rfi=-1&amp;prod_rfi=%lu", '6', 'a', article),
               Text("_aNew_Product_Model"));
        cgiout(refresh, DirPath(dirRootImages, "refresh.png"), Text("_sRefresh"));
    }
}

void CArticleRecordForm::WarehouseBlock()
{
    CMyDB* db = GetDatabase();
    // The table of warehouse stocks may be absent from a database, and then nothing is printed.
    // The inner join leaves out rows whose warehouse no longer exists, and rows with warehouse 0
    // are excluded.
    if (!db || !db->TableExists("stk_wh_stt") ||
        !db->Open("SELECT kwh_id, kwi_stock FROM stk_wh_stt JOIN stk_warehouse ON stk_warehouse.rfi=kwi_kwh WHERE kwi_kit=%lu AND "
                  "kwi_kwh<>0 ORDER BY kwi_kwh",
                  m_pTable->GetCurrentRFI()))
        return;
    // The headings are written before the first fetch, so an article without warehouse rows shows
    // a table with headings only.
    cgiout("<table class=\"wh_pos\"><tr><td class=\"FmTtl\">%s</td><td class=\"FmTtl\">%s</td></tr>\n",
           Text("_sWarehouse"), Text("_sQuantity"));
    while (db->Fetch()) {
        cgiouts("<tr><td class=\"lc1\">");
        cgiData(db->GetColValue(1));
        cgiout("</td><td class=\"lr1\" align=\"right\">%s</td></tr>\n", Quantity(CDecimal(db->GetColValue(2))));
    }
    db->Close();
    cgiouts("</table>\n");
}

void CArticleRecordForm::StampBlock()
{
    DivBegin("lfoo");
    cgiout("%s: %s", Text("_sCreated"), m_pTable->GetStr("dt_created"));
    // The second line appears only for a record that has a modification date.
    if (!m_pTable->GetCol("dt_modified")->Empty())
        cgiout("<br />%s: %s", Text("_sModified"), m_pTable->GetStr("dt_modified"));
    DivEnd();
}

void CArticleRecordForm::SupplierName()
{
    const long supplier = std::atol(m_pTable->GetStr("kit_i_supp"));
    CMyDB* db = GetDatabase();
    // Nothing is printed for an article without a supplier or when the supplier table is absent.
    if (supplier == 0 || !db || !db->TableExists("ent_s_ent") ||
        !db->Open("SELECT ent_id, ent_name FROM ent_s_ent WHERE rfi=%ld", supplier))
        return;
    if (db->Fetch()) {
        const std::string code = db->GetColValue(1);
        // The name is shortened to keep the line small; the code in front of it stays whole.
        const std::string name = HeadWords(db->GetColValue(2), 20);
        SpanBegin("d2");
        cgiData((code + " - " + name).c_str());
        SpanEnd();
    }
    db->Close();
}

void CArticleRecordForm::FamilyName()
{
    SpanBegin("d2");
    // The description comes from the family record and the code from the article itself, giving
    // for example "Tools (T01)". The two agree only if the caller loaded the family that belongs
    // to this article.
    const std::string text = std::string(m_pFamily->GetStr("kit_descr")) + " (" + m_pTable->GetStr("kit_fam") + ")";
    cgiData(text.c_str());
    SpanEnd();
}
