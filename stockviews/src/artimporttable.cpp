// The data import's driver for articles and families: one source row, one article (or family) with
// its family, discount category, default price and attributes, stored whole or not at all.
#include "artimport.h"

#include "currencies.h"
#include "privileges.h"

#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Turns one source row into one stored article or family. ImportData reads the default price list,
// sets the number and date formats and hands over to the base import; ProcessRow then handles a
// row: it finds the key, looks the article up with FindArticle, opens it for change or adds a new
// one, and lets TakeValue spread the cells over the table members. StoreRow writes these in one
// transaction and PreviewRow draws them. The table members are reused from row to row, so they are
// reset before a row's values go in; RowValues carries what they cannot hold.
constexpr int kCategoryTitleLength = 40;

// "true" in any case, or a number other than 0.
bool AttributeOn(const std::string& value)
{
    if (strcasecmp(value.c_str(), "true") == 0)
        return true;
    // The text must be a number to its end, blanks aside: "2" and "-1 " are on, while "0.0", "2x"
    // and an empty text are off. An end equal to the start means that strtod read no number.
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    return end != value.c_str() && *TrimLeft(end) == '\0' && number != 0;
}

// The fields that can identify a row; ProcessRow takes the first of them, in definition order,
// that has a value.
bool IsKeyField(const std::string& field) { return field == "kit_id" || field == "kit_bc1" || field == "kit_bc2"; }

}  // namespace

// What a row gave besides the values set on the tables.
struct CArticleImportTable::RowValues {
    bool price = false;                          // kit_up mapped and not empty
    std::string currency;                        // kit_cur as given
    // Set when kit_dsctab had a value; without it StoreRow leaves the discount category alone.
    bool category = false;
    // The id is the whole text and the title its first part of up to 40 characters; the remark
    // repeats the whole text, and stays empty when the title could hold it.
    std::string categoryId, categoryTitle, categoryObs;
    // Names of the attribute columns whose cell was on in this row.
    StringArray attributes;
    std::string refused;                         // a destination not offered, or a value refused
    // Set along with refused; ProcessRow then skips StoreRow for the row.
    bool failed = false;
};

CArticleImportTable::CArticleImportTable(char kind)
    : CImportTable(static_cast<EntTypeEnum>(kind), false), m_Attributes(static_cast<EntTypeEnum>(kind), 0, 0)
{
    m_Article.SetEntity(static_cast<EntTypeEnum>(kind));
    m_Family.SetEntity(kFamilyEntity);
    // Attributes are kept under the article entity for families too, which matches the etArticle
    // that StoreRow passes to SaveAttributes.
    m_Attributes.SetEntity(etArticle);
    // Filled once here; Offered checks the mapped destinations against this list.
    m_Article.ListImportCols(m_Columns);
}

CArticleImportTable::~CArticleImportTable() = default;

bool CArticleImportTable::Home()
{
    HasImport();
    return CImportTable::Home();
}

// Fills the two choices of the column mapping, destination table and destination column. What is
// offered here must stay in step with Offered, or TakeValue refuses a destination that the user
// could pick.
bool CArticleImportTable::OnAddOptions(const char* name, COptions& options)
{
    if (std::strcmp(name, "iit_tab") == 0) {
        options.Add(m_Article.TableName(), Text(m_Article.TitleSingular()));
        return true;
    }
    if (std::strcmp(name, "iit_col") == 0) {
        // Another table is chosen, so no article columns are listed, yet the request counts as
        // answered. An empty iit_tab passes as the article table.
        if (std::strcmp(GetStr("iit_tab"), m_Article.TableName()) != 0 && *GetStr("iit_tab"))
            return true;
        if (m_Article.IsFamily()) {
            options.Add("kit_id", Text("_sFamily"));
            options.Add("kit_descr", Text("_sFamily_Title"));
            return true;
        }
        m_Article.ListImportCols(options);
        options.Add("kup_s_taxinc", Text("_sTax_Included"));
        options.Add("fam_descr", Text("_sFamily_Title"));
        return true;
    }
    return CDataImportFile::OnAddOptions(name, options);
}

// Proposes a destination for a source column whose heading equals a column's name or its
// translated title. The comparison is exact, case included, and the loop runs on after a match, so
// the last matching column wins.
void CArticleImportTable::OnLayoutItem(CImportCol& item)
{
    const std::string name = item.GetStr("iit_name");
    for (CCol& column : m_Article.GetCols()) {
        if (name == column.GetName() || name == Text(column.GetTitle())) {
            item.Set("iit_tab", m_Article.TableName());
            item.Set("iit_col", column.GetName());
        }
    }
}

// The destinations that OnAddOptions offers for the article table.
bool CArticleImportTable::Offered(const std::string& field)
{
    if (m_Article.IsFamily())
        return field == "kit_id" || field == "kit_descr";
    // These two are added by hand in OnAddOptions and are stored through the price and family
    // tables, so they are tested apart from the article's own list.
    if (field == "kup_s_taxinc" || field == "fam_descr")
        return true;
    return m_Columns.LookupKeyUnsafe(field.c_str()) != nullptr;
}

bool CArticleImportTable::ImportData(std::vector<ImportColDefsStruct>& definitions, char separator)
{
    if (IsIntegrityChecking()) {
        TrackError(errInvalidInput, "%s", Text("_sCannot_run_while_Consistency_Check_is_in_progress"));
        return false;
    }
    // Read once for the whole run, as StorePrice needs both values for each price it writes.
    // Clearing them first keeps an earlier run's list from being used when the query finds no
    // default.
    m_sDefaultList.clear();
    m_sDefaultTaxIncluded.clear();
    if (CMyDB* db = GetDatabase()) {
        if (db->Open("SELECT kpl_id, kpl_s_taxinc FROM stk_pricelist WHERE kpl_s_dft='1'")) {
            if (db->Fetch()) {
                db->GetCol(1, m_sDefaultList);
                db->GetCol(2, m_sDefaultTaxIncluded);
            }
            db->Close();
        }
    }
    const char* dateFormat = GetStr("imp_fmt_dt");
    const char* decimalMark = GetStr("imp_fmt_dec");
    // TakeValue passes cell text on through SetFromImport, so the formats have to be known to the
    // tables before the first row is read.
    for (CKelmTable* table : std::initializer_list<CKelmTable*>{&m_Article, &m_Price, &m_Family, &m_Category})
        table->SetImportFormat(dateFormat, decimalMark);
    m_nExamined = 0;
    m_nSaved = 0;
    // Makes PreviewRow draw its heading row again, once for this run.
    m_bPreviewTitled = false;
    // Each row is a unit of work of its own (ProcessRow); the run holds none around them.
    m_Html.TableBegin();
    const bool done = CImportTable::ImportData(definitions, separator);
    m_Html.TableEnd();
    return done;
}

// The first article whose code (keys of up to 15 characters), first or second bar code is the key.
bool CArticleImportTable::FindArticle(const std::string& key, kit_stru& previous)
{
    // A separate object does the search, so that m_Article is not touched before ProcessRow knows
    // whether to load or to add.
    CStockItem lookup;
    lookup.SetEntity(m_Article.GetEntType());
    CMyDB* db = lookup.GetDatabase();
    if (!db)
        return false;
    const std::string literal = db->EscapeSQLTextData(key.c_str());
    // The article code is compared in its adjusted form, the bar codes as given.
    const std::string code = db->EscapeSQLTextData(AdjustedCode(key.c_str(), kArticleCodeWidth));
    const char type = m_Article.IsFamily() ? 'F' : 'R';
    std::vector<std::string> conditions;
    // A longer key can only be a bar code.
    if (key.size() <= static_cast<size_t>(kArticleCodeWidth))
        conditions.push_back("kit_id='" + code + "'");
    conditions.push_back("kit_bc1='" + literal + "'");
    conditions.push_back("kit_bc2='" + literal + "'");
    // The order decides between candidates: an article whose code is the key comes before another
    // that has the key as a bar code. Within one condition the lowest rfi wins.
    for (const std::string& condition : conditions) {
        if (!db->Open("SELECT rfi FROM stk_item WHERE %s AND kit_type='%c' ORDER BY rfi LIMIT 1", condition.c_str(),
                      type))
            return false;
        std::string id;
        const bool fetched = db->Fetch() && db->GetCol(1, id);
        db->Close();
        if (fetched && lookup.RowLoad(std::strtoul(id.c_str(), nullptr, 10))) {
            lookup.GetData(previous);
            return true;
        }
    }
    return false;
}

// Puts one non-empty cell where its definition points. Nothing is written to the database here;
// StoreRow does that once the whole row has been taken.
void CArticleImportTable::TakeValue(const ImportColDefsStruct& definition, const std::string& value, RowValues& row)
{
    if (definition.asAttribute) {
        // For an attribute column the cell just says yes or no; what is kept is the column's name.
        if (!definition.name.empty() && AttributeOn(value))
            row.attributes.push_back(definition.name);
        return;
    }
    // With title set, the column name goes in front: name "Size" and value "12" give "Size=12".
    const std::string text = definition.title ? definition.name + "=" + value : value;
    if (definition.table != m_Article.TableName())
        return;
    const std::string& field = definition.field;
    if (!Offered(field)) {
        row.refused = field;
        row.failed = true;
        return;
    }
    const int length = GetDescrLen();
    bool taken = true;
    if (field == "fam_descr") {
        // An over-long family description is split over the family's two description fields; the
        // article's copy takes the first part.
        if (static_cast<int>(text.size()) > length) {
            std::string first, second;
            BreakString(text.c_str(), length, first, second);
            taken = m_Family.SetFromImport("kit_descr", first.c_str()) &&
                    m_Family.SetFromImport("kit_descr2", second.c_str()) &&
                    m_Article.SetFromImport("kit_fam_descr", first.c_str());
        } else {
            taken = m_Family.SetFromImport("kit_descr", text.c_str()) &&
                    m_Article.SetFromImport("kit_fam_descr", text.c_str());
        }
    } else if (field == "kup_s_taxinc") {
        taken = m_Price.SetFromImport("kup_s_taxinc", text.c_str());
    } else if (field == "kit_up") {
        taken = m_Price.SetFromImport("kup_up", text.c_str());
        row.price = true;
    } else if (field == "kit_cur") {
        taken = m_Price.SetFromImport("kup_cur", text.c_str());
        // Kept in the row as well, because StorePrice resets m_Price before it writes the
        // currency.
        row.currency = text;
    } else if (field == "kit_dsctab") {
        std::string first, second;
        BreakString(text.c_str(), kCategoryTitleLength, first, second);
        row.category = true;
        row.categoryId = text;
        row.categoryTitle = first;
        row.categoryObs = text.size() > static_cast<size_t>(kCategoryTitleLength) ? text : "";
    } else {
        // With category set, the text is added to what the field already holds: "Tools" followed
        // by "Saw" gives "Tools Saw".
        const std::string joined = definition.category && *m_Article.GetStr(field.c_str())
                                       ? std::string(m_Article.GetStr(field.c_str())) + " " + text
                                       : text;
        // The length is tested after joining, so a description that grew too long through several
        // columns is split as well.
        if (field == "kit_descr" && static_cast<int>(joined.size()) > length) {
            std::string first, second;
            BreakString(joined.c_str(), length, first, second);
            taken = m_Article.SetFromImport("kit_descr", first.c_str()) &&
                    m_Article.SetFromImport("kit_descr2", second.c_str());
        } else {
            taken = m_Article.SetFromImport(field.c_str(), joined.c_str());
        }
    }
    // The remaining cells are still taken after a refusal, so with several refused cells the error
    // names the last one.
    if (!taken) {
        row.refused = field + " '" + value + "'";
        row.failed = true;
    }
}

bool CArticleImportTable::ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values)
{
    ++m_nExamined;
    // Leaves out ignored columns and those beyond the end of a short row; the later loops and
    // PreviewRow index values by column without testing again.
    std::vector<ImportColDefsStruct> usable;
    for (const ImportColDefsStruct& definition : definitions)
        if (!definition.ignore && definition.column >= 0 && static_cast<size_t>(definition.column) < values.size())
            usable.push_back(definition);

    std::string key;
    bool anyValue = false;
    for (const ImportColDefsStruct& definition : usable) {
        const std::string value = TrimLeft(values[static_cast<size_t>(definition.column)].c_str());
        anyValue = anyValue || !value.empty();
        if (key.empty() && !definition.asAttribute && definition.table == m_Article.TableName() &&
            IsKeyField(definition.field))
            key = value;
    }

    kit_stru previous{};
    bool found = false;
    // A row without a key value cannot be matched or added. It still counts as examined and is
    // reported as an error below.
    bool ok = !key.empty() && anyValue;
    if (ok) {
        found = FindArticle(key, previous);
        if (!found)
            ++m_nNewItems;
    }
    RowValues row;
    if (ok) {
        m_Article.RowReset();
        ok = found ? m_Article.RowLoad(previous.rfi) && m_Article.RowModifyLoaded() : m_Article.RowAdd();
        // The family is prepared as a new row in any case, to collect fam_descr; StoreFamily saves
        // it just when no family has the code.
        m_Family.RowReset();
        ok = ok && m_Family.RowAdd();
        m_Price.RowReset();
        m_Price.RowClear();
    }
    if (ok) {
        for (const ImportColDefsStruct& definition : usable) {
            const std::string value = TrimLeft(values[static_cast<size_t>(definition.column)].c_str());
            // Empty cells are passed over, so an existing article keeps its value in that field
            // instead of having it blanked.
            if (!value.empty())
                TakeValue(definition, value, row);
        }
        ok = !row.failed;
    }
    // A test run goes through the same lookup and the same refusals as a real one, and stops short
    // of storing.
    if (ok && !m_bTestRun)
        ok = StoreRow(row, found, previous);
    if (!ok) {
        // Without a key m_Article was not reset and may still hold the previous row, whose code
        // must not appear in this row's message.
        const std::string code = key.empty() ? std::string() : m_Article.GetStr("kit_id");
        TrackError(errProgram, "Error (#%s): %s", code.c_str(),
                   row.refused.empty() ? Text(m_Article.Title()) : row.refused.c_str());
    }
    // Drawn after storing, so that a real run can show the values the tables ended up with.
    if (m_bReportRows)
        PreviewRow(usable, values, found);
    if (ok)
        ObjectCommit();
    else
        ObjectRollback();
    // True for a failed row too: the failure shows in TrackError and in the count of skipped
    // items, not in the result.
    return true;
}

// The row in one transaction: family, discount category, article, family of its moves, default price
// and attributes; any failure rolls all of it back.
bool CArticleImportTable::StoreRow(RowValues& row, bool found, const kit_stru& previous)
{
    CMyDB* db = GetDatabase();
    bool own = false;
    bool ok = db != nullptr;
    // A transaction that is already open belongs to the caller: own stays false, and neither
    // commit nor rollback is done here.
    if (ok && !CMyDB::UnderTransaction())
        ok = own = db->BeginWork();
    // The family comes before the article, because StoreFamily sets the kit_f_rfi that is saved
    // with it.
    if (ok && !m_Article.IsFamily())
        ok = StoreFamily(row);
    if (ok && row.category)
        ok = StoreCategory(row);
    if (ok) {
        m_Article.Set("kit_type", m_Article.IsFamily() ? "F" : "R");
        m_Article.Set("kit_s_blk", "0");
        ok = m_Article.RowSave();
    }
    // Read after RowSave, since a new article has no id of its own before that; the moves, price
    // and attributes refer to it.
    const unsigned long id = m_Article.GetCurrentRFI();
    // Stock moves carry their article's family, so moving an existing article to another family
    // has to change them too. A new article has no moves to change.
    if (ok && found && !m_Article.IsFamily() && m_Article.GetInt("kit_f_rfi") != previous.kit_f_rfi)
        ok = db->Execute("UPDATE stk_mov SET kmv_fam=%ld WHERE kmv_dit_type='P' AND kmv_kit=%lu",
                         m_Article.GetInt("kit_f_rfi"), id);
    // A price of 0 is not written, so it leaves a stored price as it was.
    if (ok && row.price && !(m_Price.GetUnitPrice("kup_up") == CDecimal(0)))
        ok = StorePrice(row);
    if (ok)
        ok = SaveAttributes(etArticle, id, row.attributes, m_Attributes);
    if (own) {
        if (ok)
            ok = db->CommitWork();
        if (!ok)
            db->RollbackWork();
    }
    // Counted after the commit, so a row whose commit failed is shown as skipped.
    if (ok)
        ++m_nSaved;
    return ok;
}

// The article's family by code ("_sGeneral" when none), created when missing.
bool CArticleImportTable::StoreFamily(RowValues&)
{
    if (!*TrimLeft(m_Article.GetStr("kit_fam")))
        m_Article.Set("kit_fam", Text("_sGeneral"));
    const std::string code = m_Article.GetStr("kit_fam");
    CMyDB* db = GetDatabase();
    const std::string literal = db->EscapeSQLTextData(code.c_str());
    const std::string where = std::string("kit_id='") + literal + "' AND kit_type='F'";
    CStockItem lookup;
    lookup.SetEntity(kFamilyEntity);
    // An existing family is linked but not changed: its description goes to the article if that
    // has none, and the one collected in m_Family is dropped.
    if (lookup.RowLoad(where.c_str())) {
        m_Article.Set("kit_f_rfi", lookup.GetCurrentRFI());
        if (!*m_Article.GetStr("kit_fam_descr"))
            m_Article.Set("kit_fam_descr", lookup.GetStr("kit_descr"));
        return true;
    }
    // A new family without a description is titled with its code: "SAWS" becomes both kit_id and
    // kit_descr.
    m_Family.SetIfEmpty("kit_descr", code.c_str());
    m_Family.Set("kit_id", code.c_str());
    if (!m_Family.RowSave())
        return false;
    m_Article.Set("kit_f_rfi", m_Family.GetCurrentRFI());
    if (!*m_Article.GetStr("kit_fam_descr"))
        m_Article.Set("kit_fam_descr", m_Family.GetStr("kit_descr"));
    return true;
}

// Builds the category from the parts TakeValue set aside and leaves it to TakeDiscountCategory to
// connect it with the article. It must run before the article is saved.
bool CArticleImportTable::StoreCategory(RowValues& row)
{
    m_Category.RowReset();
    if (!m_Category.RowAdd())
        return false;
    m_Category.Set("dct_id", row.categoryId.c_str());
    m_Category.Set("dct_title", row.categoryTitle.c_str());
    m_Category.Set("dct_obs", row.categoryObs.c_str());
    return TakeDiscountCategory(m_Category, m_Article);
}

// The article's price in the default price list.
bool CArticleImportTable::StorePrice(RowValues& row)
{
    // Taken out before RowReset below, which would lose the imported price.
    const CDecimal price = m_Price.GetUnitPrice("kup_up");
    const std::string currency = row.currency.empty() ? std::string(GetDefaultCurrency()) : row.currency;
    const unsigned long id = m_Article.GetCurrentRFI();
    CMyDB* db = GetDatabase();
    // List and article together identify the price, so a repeated import changes the existing row
    // instead of adding a second.
    const std::string where =
        std::string("kup_id='") + db->EscapeSQLTextData(m_sDefaultList.c_str()) + "' AND kup_kit=" + std::to_string(id);
    m_Price.RowReset();
    const bool exists = m_Price.RowLoad(where.c_str());
    if (!(exists ? m_Price.RowModifyLoaded() : m_Price.RowAdd()))
        return false;
    m_Price.Set("kup_up", price);
    m_Price.Set("kup_kit", id);
    m_Price.Set("kup_cur", currency.c_str());
    m_Price.Set("kup_id", m_sDefaultList.c_str());
    m_Price.Set("kup_s_dft", "1");
    m_Price.Set("kup_s_taxinc", m_sDefaultTaxIncluded.c_str());
    return m_Price.RowSave();
}

void CArticleImportTable::PreviewRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values, bool found)
{
    bool hasCode = false;
    // When kit_id is not mapped, a column with the article code is put in front, in the heading
    // and in the rows alike.
    for (const ImportColDefsStruct& definition : definitions)
        hasCode = hasCode || (definition.table == m_Article.TableName() && definition.field == "kit_id");
    const auto shown = [&](const ImportColDefsStruct& definition) { return definition.table == m_Article.TableName(); };
    if (!m_bPreviewTitled) {
        m_bPreviewTitled = true;
        m_Html.RowBegin();
        if (!hasCode) {
            m_Html.CellBeginL(1, "LstTtl");
            m_Article.DrawFieldLabel("kit_id");
            m_Html.CellEnd();
        }
        for (const ImportColDefsStruct& definition : definitions) {
            if (!shown(definition))
                continue;
            m_Html.CellBeginL(1, "LstTtl");
            if (definition.field == "fam_descr")
                cgiouts(HtmlEscaped(Text("_sFamily_Title")).c_str());
            else if (definition.asAttribute)
                cgiouts(HtmlEscaped(definition.name.c_str()).c_str());
            else if (Offered(definition.field) && m_Article.GetCol(definition.field.c_str()))
                m_Article.DrawFieldLabel(definition.field.c_str());
            else
                cgiouts(HtmlEscaped(definition.field.c_str()).c_str());
            m_Html.CellEnd();
        }
        m_Html.RowEnd();
        m_Html.SetAlternatingRowColor(acAlternate);
    }
    m_Html.RowBegin();
    bool first = true;
    // Puts the star for an already existing article into the row's first cell, whichever column
    // that is.
    const auto mark = [&]() {
        if (first && found)
            cgiouts(" *");
        first = false;
    };
    if (!hasCode) {
        m_Html.CellBeginL();
        cgiouts(HtmlEscaped(m_Article.GetStr("kit_id")).c_str());
        mark();
        m_Html.CellEnd();
    }
    for (const ImportColDefsStruct& definition : definitions) {
        if (!shown(definition))
            continue;
        m_Html.CellBeginL();
        const std::string& field = definition.field;
        std::string text;
        // A test run stores nothing, so it shows the source text. After a real run the cells come
        // from the tables, where family, category and price fields live outside m_Article.
        if (m_bTestRun || definition.asAttribute || !Offered(field))
            text = values[static_cast<size_t>(definition.column)];
        else if (field == "fam_descr")
            text = m_Family.GetStr("kit_descr");
        else if (field == "kit_dsctab")
            text = m_Category.GetStr("dct_title");
        else if (field == "kit_up")
            text = m_Price.GetStr("kup_up");
        else if (field == "kup_s_taxinc")
            text = m_Price.GetStr("kup_s_taxinc");
        else if (field == "kit_cur")
            text = m_Price.GetStr("kup_cur");
        else
            text = m_Article.GetStr(field.c_str());
        cgiouts(text.empty() ? "&nbsp;" : HtmlEscaped(text.c_str()).c_str());
        mark();
        m_Html.CellEnd();
    }
    m_Html.RowEnd();
}

bool CArticleImportTable::ProcessFinish(std::vector<ImportColDefsStruct>&)
{
    DivBegin("imp1");
    cgiReport("_sRows_processed", std::to_string(m_nRowsRead).c_str());
    cgiReport("_sItems_examined", std::to_string(m_nExamined).c_str());
    cgiReport("_sNew_Items", std::to_string(m_nNewItems).c_str());
    cgiReport("_sItems_saved", std::to_string(m_nSaved).c_str());
    // Skipped is what was examined but not saved: 10 examined and 8 saved give 2. In a test run
    // nothing is saved, so it equals the examined rows.
    cgiReport("_sItems_skipped", std::to_string(m_nExamined - m_nSaved).c_str());
    DivEnd();
    // Only a run that could change data is logged.
    if (!m_bTestRun) {
        const std::string info = std::to_string(m_nSaved) + " " + Text(m_Article.Title()) + " " + Text("_simported");
        LogAction(modeImport, "_sItems_imported", m_Article.TableName(), 0, info.c_str(), nullptr);
    }
    return true;
}
