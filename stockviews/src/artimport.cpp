// The fixed 21-column article file: its import in one unit of work (articles, categories, default
// prices and the stock documents that bring the quantities on hand to the file's), its example, and
// the article list's download in its layout.
#include "artimport.h"

#include "quorindoc.h"

#include "numfmt.h"
#include "taxes.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cctype>
#include <cstring>
#include <map>

// Reads and writes article records whose columns are matched by position alone: this table's order
// is the file's column order. ImportRows takes one record at a time, lets ReadLineFields put its
// texts on m_Article and m_Category, resolves the category, saves the article with its default
// price and collects the stock differences in m_StockLines. Once the reading ends,
// MakeStockDocuments turns those differences into documents. The sample and the layout writers
// loop over the same table, so moving, adding or removing an entry changes reading and writing
// together.
const ImportFieldsStruct kArticleImportFields[kArticleImportFieldCount] = {
    {"kit_id", "_sCode/ID", "100.123.123"},
    {"kit_descr", "_sDescription", "VINHO DO PORTO TAWNY"},
    {"kit_descr2", "_sDescription_2", "VINTAGE"},
    {"kit_fam", "_sFamily_Code", "100.123"},
    {"kit_fam_descr", "_sFamily_Title", "WINES & SPIRITS"},
    {"kit_nomen", "_sNomenclatura", "VINHO DO PORTO"},
    {"kit_country", "_sCountry_of_Origin", "Portugal, EC"},
    {"kit_kwords", "_sReport_Keyword", "TAWNY"},
    {"kit_unit", "_sUnits_of_Measurement", "L"},
    {"kit_bc1", "_sBar_Code", "123456789A123"},
    {"kit_bc2", "_sBar_Code_2", "923209-1-A123"},
    {"kit_up", "_sUnit_Price", ""},
    {"kit_dsc1", "_sPromotion_Discount", "10"},
    {"kit_uc_dft", "_sDefault_Purchase_Price", ""},
    {"kit_tax", "_sSales_Tax", ""},
    {"kit_stock", "_sOn_Hand", ""},
    {"kit_sec", "_sSecurity_Stock", "50"},
    {"kit_obs", "_sComments", "Example file for articles"},
    {"kit_dsctab", "_sDiscount_Category", "C1"},
    {"kit_s_hdn", "_sManufactured", "0"},
    {"kit_s_sn", "_sProduct_Traceability", "0"},
};

namespace {

constexpr unsigned kRecordLength = 32768;
// The reading buffer is one byte longer than this, for the terminating null.
constexpr unsigned kFieldLength = 16383;
constexpr int kCategoryTitleLength = 40;

// A quantity as typed: an optional sign, digits with at most one decimal mark, nothing else.
bool IsQuantity(const std::string& text, char decimalMark)
{
    // With ',' as the decimal mark and '.' as the thousands separator, "-1.234,5" passes: the sign
    // is stepped over, '.' follows a digit and precedes the mark, and ',' is the first mark.
    // "1,2,3" fails at its second ',' and "1,234.5" at the '.' after the mark.
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    bool digits = false, mark = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits = true;
        else if (c == decimalMark && !mark)
            mark = true;
        else if ((c == GetThousandsSeparator() || c == ' ') && !mark && digits)
            continue;
        else
            return false;
    }
    // An empty text, or a sign or mark alone, has no digit and is refused; "5," and ",5" both
    // pass.
    return digits;
}

// A stock document built in code whose header the import fills.
class CImportStockDoc : public CQuorinDocument {
public:
    CImportStockDoc() : CQuorinDocument(dmWarehouse, etArticle) {}
    CDocHeadForm& Head() { return m_Head; }
};

}  // namespace

CArticleImport::CArticleImport()
    : CAnalyseData(kArticleImportFields, kArticleImportFieldCount, kRecordLength), m_Category(nullptr)
{
    m_Article.SetEntity(etArticle);
    m_Family.SetEntity(kFamilyEntity);
    // ImportRows and WriteSample refuse to run unless this is set.
    m_bReady = true;
}

CArticleImport::~CArticleImport() = default;

// The fields of one record onto the article row; `given` lists the columns of non-empty fields.
// False, with the message set, for an on-hand quantity or a value that its column refuses.
bool CArticleImport::ReadLineFields(const char* line, StringArray& given, CDecimal& onHand, bool& categoryGiven)
{
    const char decimalMark = GetDecimalSeparator();
    const int length = GetDescrLen();
    std::vector<char> buffer(kFieldLength + 1);
    const char* cursor = line;
    categoryGiven = false;
    for (const ImportFieldsStruct& field : kArticleImportFields) {
        // Emptied for each field because a record that ends early is not parsed further: its
        // remaining fields must read as empty, not as the text of the field before.
        buffer[0] = '\0';
        if (*cursor)
            DBParseColumnRaw(buffer.data(), kFieldLength, cursor, m_cSeparator);
        const std::string text = TrimLeft(buffer.data());
        // An empty field stays out of `given`, so an existing article keeps what it has stored in
        // that column; kit_stock is apart, as it travels in `onHand`.
        if (text.empty())
            continue;
        given.push_back(field.name);
        bool taken = true;
        if (field.name == "kit_descr" && static_cast<int>(text.size()) > length) {
            std::string first, second;
            BreakString(text.c_str(), length, first, second);
            taken = m_Article.SetFromImport("kit_descr", first.c_str()) &&
                    m_Article.SetFromImport("kit_descr2", second.c_str());
            // Listed as well, or the overflow would be lost when ImportRows loads an existing
            // article over the row. The file's own second description is read next and, when not
            // empty, replaces the overflow.
            given.push_back("kit_descr2");
        } else if (field.name == "kit_dsctab") {
            // This only prepares the category row; TakeDiscountCategory decides whether it is
            // saved. One text serves as code, title and notes: "C1" gives code and title C1 with
            // empty notes, while a text of 60 characters gives its first part as the title and the
            // whole text as the notes.
            std::string first, second;
            BreakString(text.c_str(), kCategoryTitleLength, first, second);
            m_Category.RowReset();
            // Void: a refused add leaves nothing pending, so the save below is refused with its error.
            (void)m_Category.RowAdd();
            m_Category.Set("dct_id", text.c_str());
            m_Category.Set("dct_title", first.c_str());
            m_Category.Set("dct_obs", text.size() > static_cast<size_t>(kCategoryTitleLength) ? text.c_str() : "");
            categoryGiven = true;
        } else if (field.name == "kit_stock") {
            // Checked before parsing, so that a text such as "12x" is refused with a message
            // instead of being taken for some number.
            if (!IsQuantity(text, decimalMark)) {
                SetMessage((std::string(Text("_sInvalid_quantity")) + ": " + HtmlEscaped(text.c_str())).c_str());
                return false;
            }
            onHand = ParseDecimal(text.c_str(), decimalMark);
        } else {
            taken = m_Article.SetFromImport(field.name.c_str(), text.c_str());
        }
        if (!taken) {
            SetMessage((std::string(Text("_sCould_not_save_an_item")) + ": " + Text(field.title.c_str()) + " '" +
                        HtmlEscaped(text.c_str()) + "'")
                           .c_str());
            return false;
        }
    }
    return true;
}

// Looks up the prepared category by its code and puts its record number, not the code, into the
// article's kit_dsctab. An existing category is used as it stands, with none of its columns
// changed; an unknown code is saved as a new category. False when there is no database, the lookup
// fails or the save is refused.
bool TakeDiscountCategory(CDscCat& categories, CStockItem& article)
{
    CMyDB* db = categories.GetDatabase();
    const std::string id = categories.GetStr("dct_id");
    if (!db || !db->Open("SELECT rfi FROM dsc_cat WHERE dct_id='%s'", std::string(db->EscapeSQLTextData(id.c_str())).c_str()))
        return false;
    std::string found;
    const bool exists = db->Fetch() && db->GetCol(1, found);
    db->Close();
    if (exists) {
        if (std::strtoul(found.c_str(), nullptr, 10) != 0)
            article.Set("kit_dsctab", found.c_str());
        return true;
    }
    categories.Set("dct_s_off", "0");
    categories.Set("dct_s_c", "1");
    categories.Set("dct_s_s", "1");
    if (!categories.RowSave())
        return false;
    // A new category has its record number only after the save, so this cannot move up.
    article.Set("kit_dsctab", categories.GetCurrentRFI());
    return true;
}

// The article's price in the default price list (none: nothing to do).
bool CArticleImport::StoreDefaultPrice(bool isNew)
{
    CMyDB* db = GetDatabase();
    if (!db->Open("SELECT kpl_id, kpl_cur, kpl_s_taxinc FROM stk_pricelist WHERE kpl_s_dft='1'"))
        return false;
    std::string list, currency, taxIncluded;
    const bool exists = db->Fetch() && db->GetCol(1, list) && db->GetCol(2, currency) && db->GetCol(3, taxIncluded);
    db->Close();
    if (!exists)
        return true;
    const unsigned long id = m_Article.GetCurrentRFI();
    CItemPrice price;
    const std::string where =
        "kup_kit=" + std::to_string(id) + " AND kup_id='" + db->EscapeSQLTextData(list.c_str()) + "'";
    const bool found = price.RowLoad(where.c_str());
    // A price found under the number of an article created just now cannot be its own, so it is
    // deleted and a new row is built. For an existing article the found row is changed in place.
    if (found && isNew && !price.ExecDelete(("rfi=" + std::to_string(price.GetCurrentRFI())).c_str()))
        return false;
    if (found && !isNew) {
        if (!price.RowModifyLoaded())
            return false;
    } else {
        // Only a new price row takes currency and tax setting from the default list; a changed one
        // keeps those it has stored.
        price.RowReset();
        if (!price.RowAdd())
            return false;
        price.Set("kup_kit", id);
        price.Set("kup_id", list.c_str());
        price.Set("kup_cur", currency.c_str());
        price.Set("kup_s_taxinc", taxIncluded.c_str());
        price.Set("kup_s_dft", "1");
    }
    // kit_up is read from the article row, so for an existing article whose price field was empty
    // in the file this is the kit_up already stored.
    price.Set("kup_up", m_Article.GetUnitPrice("kit_up"));
    return price.RowSave();
}

// Works in two stages inside one transaction: first the records, then the stock documents. An
// article is matched by its code; a match is loaded and changed, otherwise the row begun by RowAdd
// is saved as a new article. True only when the commit succeeded; a false answer always leaves an
// entry in the error list.
bool CArticleImport::ImportRows()
{
    if (!m_bReady) {
        TrackError(errProgram, "%s", Text("_eMemory"));
        return false;
    }
    // Sets the formats in which the field texts are read, so it has to come before the first
    // record.
    m_Article.SetImportFormat(GetDateFormatA(), GetNumFormat());
    m_nRepeated = m_nCreated = m_nUpdated = 0;
    m_StockLines.clear();

    CMyDB* db = GetDatabase();
    const bool began = db && db->BeginWork();
    bool stopped = false;
    const char* cursor = m_pData;
    size_t remaining = m_nDataLength;
    // m_nLine counts the titles line too, so the first record of a file with titles has index 1.
    // When no transaction could be started, no line is read and the run goes straight to the
    // failure path.
    for (m_nLine = 0; began && !stopped && ReadLine(cursor, remaining); ++m_nLine) {
        if (m_nLine == 0 && m_bTitles)
            continue;
        // Without a fresh row, values of the previous record would carry over into fields this one
        // leaves empty.
        m_Article.RowReset();
        // Void: a refused add leaves nothing pending, so the save below is refused with its error.
        (void)m_Article.RowAdd();
        StringArray given;
        CDecimal onHand(0);
        bool categoryGiven = false;
        if (!ReadLineFields(m_LineBuffer.data(), given, onHand, categoryGiven)) {
            TrackError(errProgram, "%s", Message());
            stopped = true;
            break;
        }
        // Has to run before the row's values are copied below, so that the copy of kit_dsctab
        // holds the category's record number.
        if (categoryGiven && !TakeDiscountCategory(m_Category, m_Article)) {
            SetMessage(Text("_sCould_not_save_an_item"));
            TrackError(errProgram, "%s", Message());
            stopped = true;
            break;
        }
        const std::string code = m_Article.GetStr("kit_id");
        // A record without a code, such as a blank line, is passed over without an error and
        // without being counted.
        bool hasCode = false;
        for (const std::string& name : given)
            hasCode = hasCode || name == "kit_id";
        if (given.empty() || !hasCode)
            continue;

        CDecimal previous(0);
        std::string found;
        // Only rows of kit_type 'R' match; the same code under another type does not make the
        // article an existing one.
        if (!db->Open("SELECT rfi, kit_stock FROM stk_item WHERE kit_id='%s' AND kit_type='R'",
                      std::string(db->EscapeSQLTextData(code.c_str())).c_str()))
            break;
        std::string stock;
        const bool exists = db->Fetch() && db->GetCol(1, found) && db->GetCol(2, stock);
        db->Close();
        if (exists) {
            ++m_nRepeated;
            previous = CDecimal(stock.c_str());
            // RowLoad overwrites the row, so the file's values are set aside first and then laid
            // over the stored ones: a record that gives a unit but no description changes the unit
            // and keeps the description. kit_stock is left out because its change comes from the
            // stock documents.
            std::map<std::string, std::string> values;
            for (const std::string& name : given)
                if (name != "kit_stock")
                    values[name] = m_Article.GetStr(name.c_str());
            // An article that cannot be loaded for changing is reported and the run goes on with
            // the next record; it counts in m_nRepeated but not in m_nUpdated.
            if (!m_Article.RowLoad(std::strtoul(found.c_str(), nullptr, 10)) || !m_Article.RowModifyLoaded()) {
                SetMessage(Text("_sCould_not_update_an_item"));
                TrackError(errProgram, "%s", Message());
                continue;
            }
            for (const auto& [name, value] : values)
                m_Article.Set(name.c_str(), value.c_str());
        } else {
            m_Article.Set("kit_s_blk", "0");
        }
        m_Article.Set("kit_s_ood", "1");
        // The article is saved first because StoreDefaultPrice files the price under its record
        // number.
        if (!m_Article.RowSave() || !StoreDefaultPrice(!exists)) {
            SetMessage(Text("_sCould_not_save_an_item"));
            TrackError(errProgram, "%s", Message());
            stopped = true;
            break;
        }
        ++(exists ? m_nUpdated : m_nCreated);
        if (onHand < CDecimal(0)) {
            SetMessage((std::string(Text("_sInvalid_quantity")) + ": " + HtmlEscaped(onHand.ToString(-1)) + " " +
                        HtmlEscaped(m_Article.GetStr("kit_unit")) + " " + Text("_sID") + " " +
                        HtmlEscaped(m_Article.GetStr("kit_id")))
                           .c_str());
            TrackError(errProgram, "%s", Message());
            stopped = true;
            break;
        }
        // With 5 on hand and 8 in the file the difference is 3; with 2 in the file it is -3. Equal
        // quantities add no line, and for a new article `previous` is still 0.
        const CDecimal difference = onHand - previous;
        if (!(difference == CDecimal(0)))
            m_StockLines.push_back({m_Article.GetCurrentRFI(), difference, previous, m_Article.GetUnitPrice("kit_uc_dft"),
                                    m_Article.GetPercent("kit_tax")});
    }

    std::string message;
    const bool documents = began && MakeStockDocuments(message);
    // If the transaction is no longer open by now, the run counts as failed even though the
    // documents were made.
    if (documents && CMyDB::UnderTransaction() && db->CommitWork())
        return true;
    if (db && CMyDB::UnderTransaction())
        db->RollbackWork();
    // A message from the documents replaces one set while reading; an empty one leaves that in
    // place.
    if (!message.empty())
        SetMessage(message.c_str());
    // A failed run must not report articles as created or updated.
    m_nCreated = m_nUpdated = 0;
    TrackError(errProgram, "%s", Text("_sFailed_to_update_stock_item"));
    return false;
}

// The gains in one document of type '1', the losses in one of type '2', in the run's unit of work.
bool CArticleImport::MakeStockDocuments(std::string& message)
{
    for (const char type : {'1', '2'}) {
        const bool gains = type == '1';
        bool any = false;
        for (const ImportStockLine& line : m_StockLines)
            any = any || (gains ? CDecimal(0) < line.difference : line.difference < CDecimal(0));
        // Without a line of its sign a document is not even begun, so a file with gains only makes
        // a single document.
        if (!any)
            continue;
        CImportStockDoc document;
        document.ClearObject();
        if (!document.New(type, nullptr))
            return false;
        document.Head().Set("dhd_dt", CMyDateTime(CMyDateTime::Today()));
        document.Head().Set("dhd_ref", Text("_sImport"));
        for (const ImportStockLine& line : m_StockLines) {
            if (gains ? !(CDecimal(0) < line.difference) : !(line.difference < CDecimal(0)))
                continue;
            // Both types carry positive quantities, the type giving the direction: a difference of
            // -3 becomes a line of 3 in the document of type '2'.
            const CDecimal quantity = gains ? line.difference : CDecimal(0) - line.difference;
            if (!document.AddLine('P', line.article, "", "", quantity, line.unitCost, CDecimal(0), line.tax, false))
                return false;
        }
        if (!document.ImportFinish(false, true, message))
            return false;
    }
    return true;
}

// Writes two comma-separated lines, the column titles and one example article, ending each line at
// the last column.
void CArticleImport::WriteSample()
{
    if (!m_bReady) {
        TrackError(errProgram, "%s", Text("_eMemory"));
        return;
    }
    for (unsigned i = 0; i < kArticleImportFieldCount; ++i)
        ExportString(kArticleImportFields[i].title.c_str(), i + 1 == kArticleImportFieldCount, ',');
    for (unsigned i = 0; i < kArticleImportFieldCount; ++i) {
        const std::string& name = kArticleImportFields[i].name;
        // Quantity, tax and prices are worked out at run time, so that the numbers appear in the
        // company's format and the tax is its default rate; the other columns use the table's
        // text.
        std::string value = kArticleImportFields[i].sample;
        if (name == "kit_stock")
            value = fmtnum_Quantity(0, 0, CDecimal(2));
        else if (name == "kit_tax")
            value = GetDefaultTax().ToString(2);
        else if (name == "kit_uc_dft")
            value = fmtnum_Money(0, 0, CDecimal("360.81"));
        else if (name == "kit_up")
            value = fmtnum_Money(0, 0, CDecimal("460.81"));
        ExportText(value.c_str(), i + 1 == kArticleImportFieldCount, ',');
    }
}

// Separated by ';' like the rows of WriteImportLayoutRow, so that titles and rows fit in one file;
// the sample uses ',' instead.
void WriteImportLayoutTitles()
{
    for (unsigned i = 0; i < kArticleImportFieldCount; ++i)
        ExportString(kArticleImportFields[i].title.c_str(), i + 1 == kArticleImportFieldCount, ';');
}

// Looks up the default price of the current article for each call; a caller that already has the
// price uses the other overload.
void WriteImportLayoutRow(CStockItem& articles)
{
    WriteImportLayoutRow(articles, GetDefaultPrice(articles.GetCurrentRFI(), articles.GetPercent("kit_tax"), false));
}

// Writes the current article in the table's column order. The price column takes `defaultPrice`,
// not the kit_up of the article row.
void WriteImportLayoutRow(CStockItem& articles, const CDecimal& defaultPrice)
{
    // Separator and quoting are settings of the caller's object, so they are kept here and put
    // back after the last column; otherwise the caller's later exports would change format.
    const char previous = articles.GetExportSeparator();
    const bool quote = articles.GetExportQuote();
    articles.ExportSetParams(';', true);
    for (unsigned i = 0; i < kArticleImportFieldCount; ++i) {
        const std::string& name = kArticleImportFields[i].name;
        const bool last = i + 1 == kArticleImportFieldCount;
        if (name == "kit_fam" || name == "kit_s_sn" || name == "kit_s_hdn")
            ExportText(TrimLeft(articles.GetStr(name.c_str())), last, ';');
        else if (name == "kit_fam_descr")
            ExportText(articles.GetStr("kit_fam_descr"), last, ';');
        else if (name == "kit_up")
            ExportText(fmtnum_Money(0, 0, defaultPrice), last, ';');
        else
            articles.ExportData(name.c_str(), last);
    }
    articles.ExportSetParams(previous, quote);
}
