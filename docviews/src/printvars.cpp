// Print variables: the order in which a name is resolved, the generic column rendering and the names
// of the header, copies and pages.
#include "printvars.h"

#include "currencies.h"
#include "dockinds.h"
#include "spellamount.h"

#include "kelmtable.h"
#include "companyswitches.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "numfmt.h"
#include "company.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// In the order in which the names are tested; the order matters only for the prefixes.
const CPrintVariables::Entry CPrintVariables::kVocabulary[] = {
    // header, copies and pages
    {"dhd_sh2", false, false, &CPrintVariables::ChargesOrNotApplicable},
    {"dit_descr2", false, false, &CPrintVariables::SecondDescription},
    {"kwh_", true, false, &CPrintVariables::WarehouseColumn},
    {"ent_taxid", false, false, &CPrintVariables::TaxNumber},
    {"dhd_notes", false, false, &CPrintVariables::Notes},
    {"dhd_obs", true, false, &CPrintVariables::Observations},
    {"_dhd_cmt", false, false, &CPrintVariables::Observations},
    {"issue", false, false, &CPrintVariables::Issue},
    {"pages", false, true, &CPrintVariables::Pages},
    {"item_no", false, false, &CPrintVariables::ItemNumber},
    {"spell", false, false, &CPrintVariables::Spell},
    {"amount_spell", false, false, &CPrintVariables::Spell},
    {"dhd_gross", false, false, &CPrintVariables::Gross},
    {"doc_totals", false, false, &CPrintVariables::Total},
    {"dhd_tot", false, false, &CPrintVariables::Total},
    {"dhd_liq", false, false, &CPrintVariables::Net},
    {"cmp_legal", false, false, &CPrintVariables::LogoText},
    {"cmp_legal2", false, false, &CPrintVariables::FooterText},
    {"quorin", false, true, &CPrintVariables::ProcessedBy},
    {"processedby", false, true, &CPrintVariables::ProcessedBy},
    {"dhd_totdsc", true, false, &CPrintVariables::TotalDiscount},
    {"dhd_taxes", false, false, &CPrintVariables::Taxes},
    {"taxes_", true, false, &CPrintVariables::TaxLine},
    {"doc_tax", true, false, &CPrintVariables::TaxSummary},
    {"tax_info", true, false, &CPrintVariables::TaxSummary},
    {"dhd_sqno", false, false, &CPrintVariables::Number},
    {"dt_created", false, true, &CPrintVariables::Stamp},
    {"dt_modified", false, true, &CPrintVariables::Stamp},
    {"issue_time", false, false, &CPrintVariables::IssueTime},
    {"dhd_loc", false, false, &CPrintVariables::Warehouse},
    {"dhd_loc2", false, false, &CPrintVariables::Warehouse2},
    {"dhd_yref", false, false, &CPrintVariables::YourReference},
    {"dhd_dt_ef", false, false, &CPrintVariables::DueDate},
    {"dhd_orgref", false, false, &CPrintVariables::OriginReference},
    {"dhd_srep", false, false, &CPrintVariables::TheColumn},
    {"ser_title", false, false, &CPrintVariables::SeriesTitle},
    // lines
    {"dit_s_qty", false, false, &CPrintVariables::RelatedQuantity},
    {"dit_unit", false, false, &CPrintVariables::Unit},
    {"dit_tliq", false, false, &CPrintVariables::LineNet},
    {"dit_ttl", false, false, &CPrintVariables::LineTotal},
    {"dit_up", false, false, &CPrintVariables::UnitPriceColumn},
    {"dit_descr", false, false, &CPrintVariables::Description},
    {"dit_dsc", false, false, &CPrintVariables::DiscountTitle},
    {"dit_dsc", true, false, &CPrintVariables::DiscountColumns},
    {"dit_dsc5", false, false, &CPrintVariables::Discount5},
    {"dit_tax", false, false, &CPrintVariables::LineTax},
    {"dit_taxp", false, false, &CPrintVariables::LineTaxRate},
    {"dit_ttax", false, false, &CPrintVariables::LineTaxAmount},
    {"dsc12sep", false, true, &CPrintVariables::Separator12},
    {"dsc23sep", false, true, &CPrintVariables::Separator23},
    {"dit_kit_id", false, false, &CPrintVariables::ArticleCode},
    {"dit_net", false, false, &CPrintVariables::LineAmount},
    {"kit_up", false, false, &CPrintVariables::ArticlePrice},
    {"kit_up_net", false, false, &CPrintVariables::ArticlePrice},
    {"dit_tot_net", false, false, &CPrintVariables::LineTotalNet},
    {"dit_price_net", false, false, &CPrintVariables::PriceNet},
    {"dit_price", false, false, &CPrintVariables::Price},
    {"dit_batch", false, false, &CPrintVariables::Batch},
    {"dit_auxp1", false, false, &CPrintVariables::AuxiliaryColumn},
    {"dit_auxp2", false, false, &CPrintVariables::AuxiliaryColumn},
    {"dit_auxq1", false, false, &CPrintVariables::AuxiliaryColumn},
    {"dit_auxq2", false, false, &CPrintVariables::AuxiliaryColumn},
    {"dit_bestbef", false, false, &CPrintVariables::AuxiliaryColumn},
    // totals, transport and payment
    {"dhd_freight", false, false, &CPrintVariables::Freight},
    {"dhd_vols", false, false, &CPrintVariables::Volumes},
    {"ship_date", false, false, &CPrintVariables::ShipDate},
    {"dhd_country_org", false, false, &CPrintVariables::CountryOfOrigin},
    {"tot_vols", false, false, &CPrintVariables::LineSums},
    {"tot_netw", false, false, &CPrintVariables::LineSums},
    {"tot_grossw", false, false, &CPrintVariables::LineSums},
    {"tot_vol", false, false, &CPrintVariables::LineSums},
    {"tot_qty", false, false, &CPrintVariables::TotalQuantity},
    {"dhd_sh", false, false, &CPrintVariables::Withholding},
    {"sh_irs_resume", false, false, &CPrintVariables::Withholding},
    {"payment", false, false, &CPrintVariables::Payment},
    {"transportation", false, false, &CPrintVariables::Transportation},
    // logo and images
    {"doclogo_text", false, false, &CPrintVariables::FooterLogoText},
    {"signature_", true, false, &CPrintVariables::Picture},
    {"doclogo", true, false, &CPrintVariables::Logo},
};

// Each name gets a fresh CPrintVariables, so what must last from one name to the next, such as
// m_nTaxLineIndex or m_bSignaturePrinted, is kept in the document. A null name becomes an empty
// one here because the constructor builds a string from it.
bool CPrintableDocument::RenderDocVar(const char* name, bool label, bool query, CCol** column, bool output,
                                      CFieldArgs* args)
{
    CPrintVariables variable(*this, name ? name : "", label, query, column, output, args);
    return variable.Render();
}

CPrintVariables::CPrintVariables(CPrintableDocument& doc, const char* name, bool label, bool query, CCol** column,
                                 bool output, CFieldArgs* args)
    : m_doc(doc), m_sName(name), m_bLabel(label), m_bQuery(query), m_pColumn(column), m_bOutput(output),
      m_pArgs(args)
{
}

// The first source that claims the name ends the search: the vocabulary, plugins, the owner, the
// signature's columns, the document's columns, then the last names. Plugins and the owner are
// asked only when there is output.
bool CPrintVariables::Render()
{
    // Cleared before anything else, so the caller never reads a pointer left from an earlier name
    // when this one leads to no column.
    if (m_pColumn)
        *m_pColumn = nullptr;
    // A label without output is accepted unseen, and *m_pColumn stays null. With output, a label
    // that begins with "_s" is itself the key of a resource text.
    if (m_bLabel) {
        if (!m_bOutput)
            return true;
        if (m_sName.compare(0, 2, "_s") == 0) {
            Text(m_sName.c_str());
            return true;
        }
    }
    // NotRendered ends the search with false. Only NotMine lets the name go on to the sources
    // below.
    switch (Vocabulary()) {
    case Outcome::Rendered: return true;
    case Outcome::NotRendered: return false;
    case Outcome::NotMine: break;
    }
    if (m_bOutput && m_doc.RenderVarPlugins(m_sName.c_str(), m_bLabel))
        return true;
    if (m_bOutput && m_doc.m_pOwner && m_doc.m_pOwner->RenderVar(m_sName.c_str(), m_bLabel, m_bQuery))
        return true;
    if (m_sName.compare(0, 4, "dsg_") == 0) {
        // The signature table takes over the header's mode before its column is looked up and
        // drawn.
        m_doc.m_Signature.SetMode(m_doc.m_Head.GetMode());
        return Column(&m_doc.m_Signature, m_sName.c_str());
    }
    if (AnyColumn())
        return true;
    // Without output, a name that reaches this point unresolved still answers true, with
    // *m_pColumn left null.
    if (!m_bOutput)
        return true;
    return LastNames();
}

// A handler that answers NotMine lets the scan go on to later entries. That matters where entries
// overlap: "dit_dsc5" meets the prefix entry "dit_dsc" before its own exact one, so Discount5 runs
// only if DiscountColumns declines.
CPrintVariables::Outcome CPrintVariables::Vocabulary()
{
    for (const Entry& entry : kVocabulary) {
        // A name shorter than the prefix simply compares unequal, so no length test is needed.
        const bool match = entry.prefix ? m_sName.compare(0, std::strlen(entry.name), entry.name) == 0
                                        : m_sName == entry.name;
        if (!match)
            continue;
        // Entries flagged withoutOutput skip this block and run their handler in both cases. For
        // the rest nothing is written here.
        if (!m_bOutput && !entry.withoutOutput) {
            // doc_totals and dhd_tot never answer without output.
            if (NameIs("doc_totals") || NameIs("dhd_tot"))
                return Outcome::NotRendered;
            // The header form's scan without output learns the inputs it reads back from the post: a
            // header column (dhd_yref, dhd_dt_ef, dhd_srep...) is handed back, as the drawn page has its
            // input; otherwise a posted value of it would be dropped.
            if (m_pColumn && !m_bLabel)
                *m_pColumn = m_doc.m_Head.GetCol(m_sName.c_str());
            return Outcome::Rendered;
        }
        const Outcome outcome = (this->*entry.handler)();
        if (outcome != Outcome::NotMine)
            return outcome;
    }
    return Outcome::NotMine;
}

// The table that owns a column the document's GetCol found.
static CKelmTable* OwnerTable(CCol* column, const char* name, std::initializer_list<CKelmTable*> tables)
{
    // Tables are matched by the address of the column, not by its name alone, so two tables with a
    // column of the same name are not confused. The list may hold nulls, as GetCompany can return
    // one.
    for (CKelmTable* table : tables)
        if (table && table->GetCol(name) == column)
            return table;
    return nullptr;
}

bool CPrintVariables::AnyColumn()
{
    CCol* column = m_doc.GetCol(m_sName.c_str());
    if (!column)
        return false;
    // Read after GetCol, and used from here on instead of m_sName, both to find the owner and to
    // draw.
    const char* name = m_doc.GetColName();
    CKelmTable* table =
        OwnerTable(column, name,
                   {&m_doc.m_Items, &m_doc.m_Head, &m_doc.m_Entity, &m_doc.m_Series, &m_doc.m_Article,
                    &m_doc.m_ShipAddr, &m_doc.m_BillAddr, &m_doc.m_Contact, GetCompany()});
    // A column that belongs to none of the listed tables counts as not found, so a new table of
    // the document must be added to the list before its columns can print.
    return table && Column(table, name);
}

// False means only that the table has no such column. An empty value, or a call without output,
// still answers true.
bool CPrintVariables::Column(CKelmTable* table, const char* name)
{
    CCol* column = table->GetCol(name);
    if (!column)
        return false;
    // Handed back before the output test, because a scan without output needs the column too.
    if (m_pColumn)
        *m_pColumn = column;
    if (!m_bOutput)
        return true;
    if (m_bLabel) {
        const fdtType kind = column->GetDataType();
        // This relies on the order of the fdt constants: whatever lies between fdtBigInt and
        // fdtXRate is treated as a number.
        const bool numeric = kind >= fdtBigInt && kind <= fdtXRate;
        const char* text = column->GetString();
        // When m_bQuery is set, the label disappears together with its value: a numeric "0.00"
        // gives a blank, while a text column holding "0" keeps its label.
        if (m_bQuery && (*TrimLeft(text) == '\0' || (numeric && std::atof(text) == 0)))
            cgiouts("&nbsp;");
        else
            table->DrawFieldLabel(name);
        return true;
    }
    // The caller's hooks must enclose the drawing, one just before and one just after. With them
    // the number flags are left alone, so zeros are not blanked here.
    if (m_pArgs) {
        m_pArgs->BeforeDraw(column, table);
        table->DrawFieldData(name, false, false, nullptr);
        m_pArgs->AfterDraw(column, table);
    } else {
        // Zeros are blanked for this one drawing. The earlier flags are put back because the table
        // goes on being used for other names.
        const unsigned previous = table->NumberFlags(fmtBlankZero);
        table->DrawFieldData(name, false, false, nullptr);
        table->NumberFlags(previous);
    }
    return true;
}

// Handlers fall back on this for the plain column. A missing column becomes NotRendered, not
// NotMine, so a vocabulary name never reaches the plugins from here.
CPrintVariables::Outcome CPrintVariables::TheColumn()
{
    return AnyColumn() ? Outcome::Rendered : Outcome::NotRendered;
}

// Render gets here only with output, so these names write without testing m_bOutput.
bool CPrintVariables::LastNames()
{
    if (NameIs("ety_title_s")) {
        Text(m_doc.m_Entity.TitleSingular());
        return true;
    }
    if (NameIs("docLineNo")) {
        if (m_doc.m_nCurrentLineNo == 0)
            cgiouts(" ");
        else
            cgiout("%d", m_doc.m_nCurrentLineNo);
        return true;
    }
    if (NameIs("order_ref")) {
        // A document without an origin prints nothing, but the name still counts as resolved.
        const long origin = m_doc.m_Head.GetInt("dhd_org");
        if (origin == 0)
            return true;
        if (!m_bLabel) {
            Data(m_doc.m_Head, "dhd_orgref");
            return true;
        }
        // The entity type's character completes the name of the header table in the query. It
        // serves the label alone, which is the title of the origin document's series; the data
        // comes from dhd_orgref without a query.
        const char letter = static_cast<char>(m_doc.GetEntType());
        std::string title;
        CMyDB db;
        if (db.Open("SELECT ser_title FROM doc_%c_dhd, doc_series WHERE doc_%c_dhd.rfi=%ld AND ser_id=dhd_ser AND "
                    "ser_typcod=dhd_typcod",
                    letter, letter, origin) &&
            db.Fetch())
            title = db.GetColValue(1);
        // The title is held in its own string, so it can be written after the connection is
        // closed. If the query fails or finds no row it stays empty.
        db.Close();
        EscapeHTML(title.c_str());
        return true;
    }
    return false;
}

// ---- writers and readers ------------------------------------------------------------------------------------

CPrintVariables::Outcome CPrintVariables::Blank()
{
    // This counts as Rendered, so when prices are hidden the search stops here and no later source
    // can print the value after all.
    cgiouts("&nbsp;");
    return Outcome::Rendered;
}

// The text goes out without escaping, unlike document data, which the handlers pass through
// EscapeHTML.
void CPrintVariables::Text(const char* key) { cgiouts(qvString2(nullptr, key)); }

// An overload of the handler Number(), which takes no arguments. The vocabulary's handler type
// selects that one.
void CPrintVariables::Number(const CDecimal& value, int decimals, unsigned flags)
{
    cgiouts(TrimLeft(fmtnum(value, 0, decimals, flags)));
}

void CPrintVariables::Data(CKelmTable& table, const char* column) { table.DrawFieldData(column, false, false, nullptr); }

void CPrintVariables::Label(CKelmTable& table, const char* column) { table.DrawFieldLabel(column); }

const char* CPrintVariables::Head(const char* column) { return m_doc.m_Head.GetStr(column); }

CDecimal CPrintVariables::HeadAmount(const char* column) { return m_doc.m_Head.GetMoney(column); }

// An empty type code gives '\0', which strchr finds at the end of any string. A caller that
// searches a list of letters has to allow for that.
char CPrintVariables::TypeLetter() { return Head("dhd_typcod")[0]; }

// Positions count from 0, and one past the end gives 0. A short status therefore matches none of
// the tests against '2'.
char CPrintVariables::Status(size_t position)
{
    const char* status = Head("dhd_s_stt");
    return position < std::strlen(status) ? status[position] : 0;
}

bool CPrintVariables::Draft() { return m_doc.m_Head.IsDraft(); }

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF.
char CPrintVariables::LineType() const
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(m_doc.m_Row.dit_s_stt[0])));
}

CDecimal CPrintVariables::LineDiscount() const
{
    const dit_stru& line = m_doc.m_Row;
    return CalcDiscountNet(line.dit_dsc1, line.dit_dsc2, line.dit_dsc3, CDecimal(0));
}

// ---- header, copies and pages -----------------------------------------------------------------------------

CPrintVariables::Outcome CPrintVariables::ChargesOrNotApplicable()
{
    // The variable is dhd_sh2 but the column is dhd_sh. The label flag is not tested, so label and
    // data come out the same.
    if (HeadAmount("dhd_sh") == 0)
        cgiout("(%s)", qvString2(nullptr, "_sNot_Applicable"));
    else
        Data(m_doc.m_Head, "dhd_sh");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::SecondDescription()
{
    // Set as soon as a template uses this variable, even if the current line has nothing to print.
    // The flag stays in the document after this handler ends.
    m_doc.m_bSkipLinesWithoutArticle = true;
    const dit_stru& line = m_doc.m_Row;
    const char stock = line.dit_s_stt[0] ? line.dit_s_stt[4] : 0;
    // Status "S0000" prints the notes of the service record, and "S0001" the line's own second
    // description. If the service cannot be loaded or has no notes, nothing is printed and
    // dit_descr2 is not used in its place.
    if (LineType() == 'S' && stock != '1' && stock != '2') {
        if (m_doc.m_Service.RowLoad(line.dit_itm)) {
            const char* notes = m_doc.m_Service.GetStr("srv_obs");
            if (*notes)
                EscapeHTML(notes);
        }
    } else if (line.dit_descr2[0]) {
        EscapeHTML(line.dit_descr2);
    }
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::WarehouseColumn()
{
    const long warehouse = m_doc.m_Head.GetInt("dhd_loc");
    if (warehouse == 0)
        return Outcome::Rendered;
    // The record is read again only when another warehouse, or none, is loaded, so several kwh_
    // names in one template share a single read.
    if (static_cast<long>(m_doc.m_Warehouse.GetCurrentRFI()) != warehouse || !m_doc.m_Warehouse.IsRowLoaded())
        m_doc.m_Warehouse.RowLoad(warehouse);
    return Column(&m_doc.m_Warehouse, m_sName.c_str()) ? Outcome::Rendered : Outcome::NotRendered;
}

CPrintVariables::Outcome CPrintVariables::TaxNumber()
{
    // All the conditions must hold: data and not label, a customer document of a fiscal type,
    // Portuguese law, and a tax number that is empty or blank. Otherwise the column is drawn as
    // usual.
    if (!m_bLabel && m_doc.GetEntType() == etCustomer && IsDocFiscal(Head("dhd_typcod")) && IsPortugalLaw() &&
        *TrimLeft(m_doc.m_Entity.GetStr("ent_taxid")) == '\0') {
        cgiout("(%s)", qvString2(nullptr, "_sConsumer"));
        return Outcome::Rendered;
    }
    return TheColumn();
}

// The notes are the user's text: written escaped like dhd_obs, their line feeds kept so that a
// template may still wrap them in <pre>.
CPrintVariables::Outcome CPrintVariables::Notes()
{
    EscapeHTML(Head("dhd_obs"));
    cgiouts("\n");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Observations()
{
    const std::string notes = Head("dhd_obs");
    // Position 7 is the character after "dhd_obs", so dhd_obs1 prints the text in one piece
    // without breaks. In "_dhd_cmt" that position holds 't', which leads to the split below.
    if (m_sName.size() > 7 && m_sName[7] == '1') {
        EscapeHTML(notes.c_str());
        return Outcome::Rendered;
    }
    size_t start = 0;
    bool first = true;
    // "a\n\nb\n" becomes a, a break, a blank, a break and b, and the last line feed adds nothing.
    // Empty notes still give one blank, since the first piece is exempt from the trailing test.
    // The <= lets the loop see the empty piece after a final line feed.
    while (start <= notes.size()) {
        const size_t end = notes.find('\n', start);
        const std::string piece = notes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos && piece.empty() && !first)
            break;   // a trailing empty piece
        if (!first)
            cgiouts("<br />");
        if (piece.empty())
            cgiouts("&nbsp;");
        else
            EscapeHTML(piece.c_str());
        first = false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Issue()
{
    static const char* const kCopies[] = {"_sOriginal", "_sCopy_1", "_sCopy_2", "_sCopy_3", "_sCopy_4"};
    // Copies count from 1: copy 1 is the original and copy 3 takes "_sCopy_2". Numbers outside 1
    // to 5 get the plain "_sCopy".
    const int copy = m_doc.m_nCurrentCopy;
    cgiouts(" (");
    Text(copy >= 1 && copy <= 5 ? kCopies[copy - 1] : "_sCopy");
    if (m_doc.m_nPages > 1) {
        cgiouts(" - ");
        Text("_sPage");
        // Pages count from 0 inside the document, hence the added 1. The page part is left out
        // when there is only one page.
        cgiout(" %d ", static_cast<int>(m_doc.m_nCurrentPage) + 1);
        Text("_sof");
        cgiout(" %d", static_cast<int>(m_doc.m_nPages));
    }
    cgiouts(")");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Pages()
{
    cgiout("%d/%d", static_cast<int>(m_doc.m_nCurrentPage) + 1, static_cast<int>(m_doc.m_nPages));
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::ItemNumber()
{
    if (m_bLabel)
        Text("_sItem_No");
    else if (m_doc.m_Row.dit_qty == 0)
        return Blank();
    else
        cgiout("%d", m_doc.m_nItemCounter);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Spell()
{
    // The amount is spelled only for these types, and never for supplier documents; for the others
    // the label is left out too. The test for '\0' is needed because strchr would find it at the
    // end of the list.
    if (SupplierDoc() || !std::strchr("CDEIJMPQS", TypeLetter()) || TypeLetter() == '\0')
        return Outcome::Rendered;
    if (m_bLabel) {
        Text("_sSpelling");
        return Outcome::Rendered;
    }
    const CCurrency* currency = GetCurrency();
    std::string words;
    // Two decimals are assumed when no currency is available.
    SpellAmount2(words, HeadAmount("dhd_tot"), currency ? currency->GetDecimals() : 2);
    if (NameIs("amount_spell"))
        words = "(" + words + ")";
    EscapeHTML(words.c_str());
    CSysCompany* company = GetCompany();
    const std::string base = GetDefaultCurrency();
    const std::string own = Head("dhd_cur");
    // The amount in the default currency is added only if the company's setting asks for it and
    // the document uses another currency.
    if (company && std::atoi(company->GetStr("cmp_s_cv_curr")) != 0 && own != base) {
        const CDecimal counter = m_doc.GetCounterAmount();
        cgiout("<br>%s: ", base.c_str());
        // The money format is switched to the default currency for this one amount and then back
        // to the document's. Without the second call, later amounts would be written in the wrong
        // format.
        MoneyConfig(base.c_str());
        Money(counter);
        MoneyConfig(own.c_str());
    }
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Gross()
{
    // Only level 2 hides the gross amount. Level 1 still shows it, as Total does.
    if (!m_bLabel && m_doc.m_nHidePrices == 2)
        return Blank();
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::Total()
{
    // There is no label for the total: the name ends as not rendered, the same answer Vocabulary
    // gives without output.
    if (m_bLabel)
        return Outcome::NotRendered;
    // Level 0 prints the total. Level 1 prints the gross amount in its place, or a blank if that
    // is zero. Any other level prints a blank.
    switch (m_doc.m_nHidePrices) {
    case 0: Money(HeadAmount("dhd_tot")); return Outcome::Rendered;
    case 1: {
        const CDecimal gross = HeadAmount("dhd_gross");
        if (gross == 0)
            return Blank();
        Money(gross);
        return Outcome::Rendered;
    }
    default: return Blank();
    }
}

CPrintVariables::Outcome CPrintVariables::Net()
{
    if (!m_bLabel) {
        // Any level other than 0 hides the net amount, which is stricter than Gross and Total.
        if (m_doc.m_nHidePrices != 0)
            return Blank();
        // With status "0002" the document's total is printed in place of the net column.
        if (Status(3) == '2') {
            Money(HeadAmount("dhd_tot"));
            return Outcome::Rendered;
        }
    }
    return TheColumn();
}

// The logo and footer texts are the company's own configuration and are written as configured.
CPrintVariables::Outcome CPrintVariables::LogoText()
{
    cgiouts(m_doc.GetDocLogoText());
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::FooterText()
{
    // Called before DocFooterText is read, so that the variable is looked up only once the logo
    // set-up has run.
    m_doc.InitDocLogo();
    cgiouts(VarGet("DocFooterText"));
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::ProcessedBy()
{
    // A draft returns before the signature is written, and so leaves m_bSignaturePrinted as it
    // was.
    if (Draft()) {
        Text("_sDraft");
        return Outcome::Rendered;
    }
    cgiouts(m_doc.m_Head.GetSignature());
    cgiouts("\n");
    // Recorded in the document once the signature has gone out. A voided document sets it too,
    // since its notice only follows the signature.
    m_doc.m_bSignaturePrinted = true;
    if (Voided())
        Text("_sDocument_voided");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::TotalDiscount()
{
    if (m_doc.m_nHidePrices != 0)
        return Blank();
    const CDecimal lines = HeadAmount("dhd_dsc_i");
    const CDecimal financial = HeadAmount("dhd_dsc_f");
    const CDecimal total = lines + financial;
    // A zero discount prints nothing, except under the name dhd_totdsc2, which shows the zero.
    if (total == 0 && !NameIs("dhd_totdsc2"))
        return Outcome::Rendered;
    // With both kinds of discount, label and data each take two rows and must stay in step. For 10
    // on the lines and 5 financial, the data is 5 and then 15, beside the percentage and then the
    // total's title.
    const bool both = lines != 0 && financial != 0;
    if (m_bLabel) {
        if (both) {
            cgiout("%s%%", TrimLeft(fmtnum(m_doc.m_Head.GetPercent("dhd_dsc"), 0, 2, fmtThousands | fmtCutZeros)));
            cgiouts("<br />");
        }
        Text("_sTotal_Discount");
        return Outcome::Rendered;
    }
    if (both) {
        Money(financial);
        cgiouts("<br />");
    }
    EscapeHTML(TrimLeft(fmtnum(total, 0, 0, fmtMoney | fmtThousands)));
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Taxes()
{
    if (Status(3) == '2' || m_doc.m_nHidePrices != 0)
        return Blank();
    // Zero taxes leave the place empty, whereas hidden ones give a blank.
    if (HeadAmount("dhd_taxes") == 0)
        return Outcome::Rendered;
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::TaxLine()
{
    if (m_doc.m_nHidePrices != 0)
        return Blank();
    // The name cannot be empty here, since it matched the prefix "taxes_".
    const char last = m_sName.back();
    const int n = std::isdigit(static_cast<unsigned char>(last)) ? last - '0' : 0;
    // Stored in the document before the line is known to exist, so it also changes when there are
    // fewer tax lines, and becomes 0 when the name has no final digit.
    m_doc.m_nTaxLineIndex = n;
    if (n == 0)
        return Outcome::Rendered;
    const std::vector<dvl_stru>& taxes = m_doc.m_Taxes.Lines();
    if (taxes.size() < static_cast<size_t>(n))
        return Blank();
    const dvl_stru& tax = taxes[static_cast<size_t>(n - 1)];
    // "taxes_inc2" has 10 characters: 3 are taken from position 6, which gives "inc", and the
    // digit selects the second tax line. Only one digit is read, so lines beyond the ninth cannot
    // be named.
    const std::string part = m_sName.substr(6, m_sName.size() - 7);
    if (part == "tax")
        Rate(tax.dvl_pct);
    else if (part == "inc")
        Money(tax.dvl_amt);
    else if (part == "amt")
        Money(tax.dvl_val);
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::TaxSummary()
{
    if (m_doc.m_nHidePrices != 0)
        return Blank();
    // An empty type code also ends here, because strchr finds '\0' at the end of the list.
    if (!GlobalSalesTaxEnabled() || std::strchr("JQE12G", TypeLetter()))
        return Blank();
    // The order decides what is shown: a draft or voided document prints its notice even if its
    // status would otherwise leave the summary blank.
    if (Draft()) {
        Text("_sDraft");
        return Outcome::Rendered;
    }
    if (Voided()) {
        Text("_sDocument_voided");
        return Outcome::Rendered;
    }
    if (Status(3) == '2')
        return Blank();
    // The full name is passed on, so the drawing routine can tell the names that share the
    // prefixes doc_tax and tax_info apart.
    DrawTaxResume(m_doc.m_Taxes.Lines(), true, m_sName.c_str());
    if (Status(2) == '2')
        cgiout("<p align=\"right\">%s</p>", qvString2(nullptr, "_sVAT_Cash_Accounting"));
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Number()
{
    if (!m_bLabel) {
        // A draft shows its notice in place of the number, while a voided document keeps the
        // number and adds the mark after it. Labels are the same in every state.
        if (Draft()) {
            Text("_sDraft");
            return Outcome::Rendered;
        }
        if (Voided()) {
            Data(m_doc.m_Head, "dhd_sqno");
            cgiout(" (%s)", qvString2(nullptr, "_sVoided"));
            return Outcome::Rendered;
        }
    }
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::Stamp()
{
    // The variable's name is also the header column's name, so another name given to this handler
    // must be a header column as well.
    EscapeHTML(Head(m_sName.c_str()));
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::IssueTime()
{
    if (m_bLabel) {
        Text("_sTime");
        return Outcome::Rendered;
    }
    // The time comes from the moment the record was created, padded to two digits: 9 hours and 5
    // minutes give 09:05.
    const CMyDateTime created = m_doc.m_Head.GetDateTime("dt_created");
    cgiout("%02d:%02d", created.GetHour(), created.GetMinute());
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::Warehouse()
{
    if (m_bLabel) {
        // Only the label depends on the type; the value is the same column in every case.
        // Warehouse2 tests the same letters, and the two must change together: for '4' and '6'
        // they read source and stage, for '5' stage and final stage.
        const char letter = TypeLetter();
        if (letter == '4' || letter == '6') {
            Text("_sSource_Warehouse");
            return Outcome::Rendered;
        }
        if (letter == '5') {
            Text("_sManufacturing_Stage");
            return Outcome::Rendered;
        }
    }
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::Warehouse2()
{
    if (m_bLabel) {
        const char letter = TypeLetter();
        if (letter == '4' || letter == '6') {
            Text("_sManufacturing_Stage");
            return Outcome::Rendered;
        }
        if (letter == '5') {
            Text("_sFinal_Stage");
            return Outcome::Rendered;
        }
    }
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::YourReference()
{
    // Only the language "PT" keeps the column's own label.
    if (m_bLabel && std::strcmp(GetLangID(), "PT") != 0) {
        Text("_sPO_Number");
        return Outcome::Rendered;
    }
    return TheColumn();
}

CPrintVariables::Outcome CPrintVariables::DueDate()
{
    if (!m_bLabel)
        return TheColumn();
    const char letter = TypeLetter();
    // The label follows the type: 'D' and 'I' give the payment text, 'F' an empty label, 'M' the
    // reference text followed by the date text, and a letter in none of the groups the expiry
    // text. An empty type code also gets the expiry text, because the letter is tested before
    // strchr.
    if (letter == 'D' || letter == 'I') {
        Text("_sPay_Before");
    } else if (letter == 'F') {
    } else if (letter && std::strchr("MNORSTW", letter)) {
        Text("_sYour_Ref");
        cgiouts(" ");
        Text("_sDate");
    } else {
        Text("_sExpiry");
    }
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::OriginReference()
{
    const char* frequency = TrimLeft(Head("dhd_freq"));
    // An empty frequency and "0" both mean none, and the origin's reference is drawn. Any other
    // value takes its place, in the label as well as in the data.
    if (*frequency == '\0' || std::strcmp(frequency, "0") == 0)
        return TheColumn();
    if (!m_bLabel)
        Data(m_doc.m_Head, "dhd_freq");
    else if (std::atoi(Head("dhd_f_1")) == 1)
        Text("_sWebshop_Request");
    else
        Label(m_doc.m_Head, "dhd_freq");
    return Outcome::Rendered;
}

CPrintVariables::Outcome CPrintVariables::SeriesTitle()
{
    // The label flag is not tested, so a label also gets the draft text or the voided prefix. A
    // draft hides the series title, while a voided document shows it after the notice.
    if (Draft()) {
        Text("_sDraft");
        return Outcome::Rendered;
    }
    if (Voided()) {
        Text("_sDocument_voided");
        cgiouts(" - ");
    }
    return TheColumn();
}
