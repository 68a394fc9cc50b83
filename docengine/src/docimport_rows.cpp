// The lines of a document built by program: imported lines completed from their article, service or
// named document, and lines naming whole documents (docimport.h).
#include "doc_lib.h"

#include "docimporting.h"
#include "docnumbering.h"
#include "docprocessing.h"
#include "docwork.h"
#include "records.h"

#include "dockinds.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "paytypes.h"
#include "prices.h"
#include "sysconfig.h"

#include <cctype>
#include <memory>
#include <string>

using docengine::CopyText;

namespace docengine {

std::string LikeLiteral(const std::string& text)
{
    std::string literal;
    for (char c : text) {
        // "A_1" becomes "A\_1"; without the backslash the pattern would also match "AB1".
        if (c == '\\' || c == '%' || c == '_')
            literal += '\\';
        literal += c;
    }
    return literal;
}

std::string StoredCode(const std::string& code, int width)
{
    return AdjustedCode(code.c_str(), width);
}

TextPieces SplitText(const std::string& text, size_t width)
{
    // Only the length of the cut text is used. It is limited to the text's own length because a
    // padded result can be longer, and substr throws when it starts beyond the end.
    const size_t cut = std::min(CutAndPad(text, width).size(), text.size());
    return {text.substr(0, cut), text.substr(cut)};
}

unsigned long FindNumberedDocument(CDocHead& head, const std::string& series, const std::string& number)
{
    const std::string seriesId = AdjustedCode(series.c_str(), kSeriesLength);
    const std::string numberText = DocNumberText(number.c_str());
    CMyDB* db = head.GetDatabase();
    // An empty series or number finds nothing, without a query; a document stored without a series
    // therefore cannot be named this way.
    if (!db || seriesId.empty() || numberText.empty())
        return 0;
    const std::string where = "dhd_s_tmp='0' AND dhd_ser='" + db->EscapeSQLString(seriesId) + "' AND dhd_sqno='" +
                              db->EscapeSQLString(numberText) + "'";
    return head.RowLoad(where.c_str()) ? head.GetCurrentRFI() : 0;
}

}  // namespace docengine

namespace {

// An empty (or zero) line value takes the article's; otherwise the article takes the line's, so that
// an article made from the line carries what was imported.
template <size_t N, size_t M>
void Complete(char (&line)[N], char (&article)[M])
{
    if (*line)
        CopyText(article, line);
    else
        CopyText(line, article);
}
void Complete(CDecimal& line, CDecimal& article)
{
    if (line.IsZero())
        line = article;
    else
        article = line;
}

// The first article whose code (as codes are stored), first or second bar code (as typed) is `code`,
// in that order; 0 when none.
unsigned long ArticleByCode(const std::string& code)
{
    if (unsigned long article = docengine::ItemByCode("stk_item", "kit_id", docengine::StoredCode(code).c_str()))
        return article;
    for (const char* column : {"kit_bc1", "kit_bc2"}) {
        if (unsigned long article = docengine::ItemByCode("stk_item", column, code.c_str()))
            return article;
    }
    return 0;
}

}  // namespace

// Turns one imported line into m_Row and appends it to m_Rows. Line and article first fill each
// other's gaps, then the kind is chosen, and the kind decides what is looked up or, with `apply`,
// created. A false answer appends nothing.
bool CKelmDoc::ImportAddRow(bool update, bool apply, CDocItems& table, CStockItem& articleTable, std::string& message)
{
    m_Head.GetData(m_Header);
    dit_stru& row = m_Row;
    table.GetData(row);
    auto article = std::make_unique<kit_stru>();
    articleTable.GetData(*article);

    // The code as typed: a code column keeps a code of digits right-aligned (StoredCode).
    std::string code = TrimLeft(row.dit_kit_id);
    // A line without a code takes the article's code, else its first bar code, else its second.
    // ArticleByCode searches the same three columns, so any of them can find the article.
    if (code.empty())
        code = *article->kit_id ? TrimLeft(article->kit_id) : *article->kit_bc1 ? article->kit_bc1 : article->kit_bc2;
    TrimWhiteSpace(code);
    CopyText(row.dit_kit_id, code.c_str());
    if (!*article->kit_id)
        CopyText(article->kit_id, code.c_str());
    // These run before any look-up, so an article or service created further down starts with
    // complete values. A line price of 0 with an article price of 12 gives 12 to both; a line
    // price of 10 gives 10 to both.
    Complete(row.dit_descr, article->kit_descr);
    Complete(row.dit_descr2, article->kit_descr2);
    Complete(row.dit_up, article->kit_up);
    Complete(row.dit_tax, article->kit_tax);
    Complete(row.dit_unit, article->kit_unit);
    row.dit_dt = m_Header.dhd_dt;
    CopyText(row.dit_s_stt, kNewStatus);

    // Without a code the line is text, whatever type was asked for. With a code, a requested type
    // is used in upper case ('d' gives 'D'); with no type requested the line is an article, except
    // on a financial document, where it stays text.
    char kind = lkText;
    if (m_nImportItemType != 0 && !code.empty())
        kind = static_cast<char>(std::toupper(static_cast<unsigned char>(m_nImportItemType)));
    else if (m_nImportItemType == 0 && !code.empty() && !DocFinancial(m_Header.dhd_typcod))
        kind = lkArticle;

    const size_t width = static_cast<size_t>(GetDescrLen());
    if (*article->kit_obs) {
        CopyText(row.dit_descr, docengine::SplitText(article->kit_obs, width).first.c_str());
    } else if (!*article->kit_descr && *m_Header.dhd_obs) {
        // Complete has already copied a description either way, so an empty one here means that
        // neither line nor article had any. The first line of the document's notes then serves:
        // "Repair\nUrgent" gives "Repair".
        std::string notes = m_Header.dhd_obs;
        notes.resize(std::min(notes.find('\n'), notes.size()));
        CopyText(row.dit_descr, docengine::SplitText(notes, width).first.c_str());
    }
    // What was imported as the description: the article's notes when it had some.
    const docengine::TextPieces imported = docengine::SplitText(*article->kit_obs ? article->kit_obs : row.dit_descr,
                                                                width);

    // Stays true wherever nothing has to be saved, so a check run is not refused for an item it
    // merely reports as new.
    bool created = true;
    switch (kind) {
    case lkArticle:
        // A stored article's own descriptions replace the imported ones. Tax and price are taken
        // from it only where the line has zero, and the tax not at all when HasVATInput is set.
        if (unsigned long id = ArticleByCode(code); id != 0 && m_Article.RowLoad(id)) {
            m_Article.GetData(m_ProdRecord);
            row.dit_itm = static_cast<long>(id);
            row.dit_fam = m_ProdRecord.kit_f_rfi;
            CopyText(row.dit_descr, m_ProdRecord.kit_descr);
            CopyText(row.dit_descr2, m_ProdRecord.kit_descr2);
            if (row.dit_tax.IsZero() && VarGetN("HasVATInput") == 0)
                row.dit_tax = m_ProdRecord.kit_tax;
            if (row.dit_up.IsZero())
                row.dit_up = GetDefaultPrice(id, row.dit_tax, StatusAt(m_Header.dhd_s_stt, hsSalesTax) == '1');
            break;
        }
        // A code that is no article's is tried as a service's. `kind` still says article
        // meanwhile, which is how the branches below know to create an article and not a service
        // when that fails too.
        [[fallthrough]];
    case lkService:
        if (unsigned long id = docengine::ItemByCode("srv_item", "srv_id", docengine::StoredCode(code).c_str());
            id != 0 && m_Service.RowLoad(id)) {
            row.dit_itm = static_cast<long>(id);
            row.dit_fam = 0;
            CopyText(row.dit_descr, m_Service.GetStr("srv_descr"));
            // An update overwrites the stored service's description and notes with the imported
            // text; the save is reached only if both fields were accepted.
            if (update && apply)
                created = m_Service.RowModifyLoaded() && m_Service.Set("srv_descr", imported.first.c_str()) &&
                          m_Service.Set("srv_obs", imported.rest.c_str()) && m_Service.RowSave();
            kind = lkService;
        } else if (kind == lkService) {
            message += Text("_sNew");
            if (apply)
                created = ImportService(code, imported.first, imported.rest);
        } else {
            message += Text("_sNew");
            if (apply)
                created = ImportArticle(*article, message);
        }
        break;
    case lkText:
        CopyText(row.dit_descr, imported.first.c_str());
        // The second description takes the next 80 characters of the text; what is longer than
        // both together is dropped.
        CopyText(row.dit_descr2, docengine::SplitText(imported.rest, 80).first.c_str());
        break;
    case lkDocument:
        if (!ImportNamedDocument(code, message))
            return false;
        break;
    default:
        break;
    }
    if (!created && apply) {
        AppendSentence(message, Text("_eCould_not_save_an_item"));
        return false;
    }
    row.dit_type[0] = kind;
    row.dit_type[1] = '\0';
    // The line's kind is its status' first character too: processing reads it there.
    SetStatusAt(row.dit_s_stt, lsKind, kind);
    // Appended last, once kind and status are set; the caller's table gets the same completed line
    // back.
    m_Rows.push_back(row);
    table.SetData(row);
    return true;
}

// A service made from the imported line; it becomes the line's item.
bool CKelmDoc::ImportService(const std::string& code, const std::string& description, const std::string& notes)
{
    dit_stru& row = m_Row;
    if (!m_Service.RowAdd() || !m_Service.Set("srv_id", code.c_str()) || !m_Service.Set("srv_up", row.dit_up) ||
        !m_Service.Set("srv_tax", row.dit_tax) || !m_Service.Set("srv_descr", description.c_str()) ||
        !m_Service.Set("srv_obs", notes.c_str()) || !m_Service.RowSave())
        return false;
    // The record number exists only after RowSave, so the line is tied to the service here and not
    // earlier.
    row.dit_itm = static_cast<long>(m_Service.GetCurrentRFI());
    row.dit_fam = 0;
    return true;
}

// An article made from the imported line, in its family (found by code or made from the article).
bool CKelmDoc::ImportArticle(kit_stru& article, std::string& message)
{
    const std::string familyCode = docengine::StoredCode(article.kit_fam);
    CStockItem families;
    families.SetEntity(kFamilyEntity);
    CMyDB* db = families.GetDatabase();
    if (!db)
        return false;
    // Families and articles share one table and differ by kit_type, 'F' against 'R', so the type
    // must be part of the search or an article with the same code could be taken for the family.
    const std::string where = "kit_type='F' AND kit_id='" + db->EscapeSQLString(familyCode) + "'";
    unsigned long family = families.RowLoad(where.c_str()) ? families.GetCurrentRFI() : 0;
    if (family == 0) {
        // The new family starts as a copy of the article, so the fields not replaced below carry
        // the article's values.
        auto record = std::make_unique<kit_stru>(article);
        record->rfi = 0;
        CopyText(record->kit_type, "F");
        CopyText(record->kit_id, familyCode.c_str());
        CopyText(record->kit_descr, article.kit_fam_descr);
        if (!families.RowAdd() || !families.SetData(*record) || !families.RowSave()) {
            AppendSentence(message, Text("_eCould_not_save_Family"));
            return false;
        }
        family = families.GetCurrentRFI();
    }
    article.rfi = 0;
    CopyText(article.kit_type, "R");
    CopyText(article.kit_s_blk, "0");
    CopyText(article.kit_fam, familyCode.c_str());
    // The article refers to its family twice, by code and by record number; both must name the
    // same family.
    article.kit_f_rfi = static_cast<long>(family);
    CStockItem articles;
    if (!articles.RowAdd() || !articles.SetData(article) || !articles.RowSave())
        return false;
    m_Row.dit_itm = static_cast<long>(articles.GetCurrentRFI());
    m_Row.dit_fam = static_cast<long>(family);
    return true;
}

// A 'D' line names the final document of series `code` and the number held in its description.
bool CKelmDoc::ImportNamedDocument(const std::string& code, std::string& message)
{
    dit_stru& row = m_Row;
    // A line lacking the series or the number is left unlinked and still accepted.
    if (!code.empty() && *row.dit_descr) {
        CDocHead head(nullptr, m_cEntType);
        // Copied because dit_descr is overwritten below with the document's series and number.
        const std::string number = row.dit_descr;
        if (docengine::FindNumberedDocument(head, code, number) == 0) {
            AppendSentence(message, strfmt("%s: %s/%s", Text("_sRelated_Document_not_available"), code.c_str(),
                                           number.c_str()));
            return false;
        }
        auto named = std::make_unique<dhd_stru>();
        head.GetData(*named);
        row.dit_itm = static_cast<long>(named->rfi);
        row.dit_fam = 0;
        row.dit_uc = named->dhd_tot + named->dhd_irsnet;
        row.dit_s_qty = named->dhd_cred_amt;
        CopyText(row.dit_s_stt2, named->dhd_s_stt);
        row.dit_s_lbl[0] = named->dhd_typcod[0];
        row.dit_s_lbl[1] = '\0';
        CopyText(row.dit_unit, named->dhd_ser);
        CopyText(row.dit_descr, strfmt("%s %s", named->dhd_ser, TrimLeft(named->dhd_sqno)));
        CopyText(row.dit_descr2, strfmt("%s %s", named->dhd_ref, named->dhd_yref));
        // The code held the series; cleared, it cannot be taken for an article or service code.
        row.dit_kit_id[0] = '\0';
    }
    if (m_bImportCreditItem)
        SetStatusAt(row.dit_s_stt2, 2, '1');
    return true;
}

// Makes a line for the document already loaded in `header`, whose record number is `item`; other
// kinds and record number 0 are refused. The line joins m_Rows only if it passes validation, while
// the validation's text reaches `message` either way.
bool CKelmDoc::ImportAddRowItem(bool, unsigned long item, char kind, const dhd_stru& header, std::string& message)
{
    docengine::ZeroRecord(m_Row);
    CopyText(m_Row.dit_s_stt, kNewStatus);
    if (item == 0 || kind != lkDocument)
        return false;
    m_Head.GetData(m_Header);
    CreateDocItem(m_Header.dhd_typcod, m_Row, header);
    // A payment pays at most what is still open of the document.
    CDecimal paid;
    if (DocPayment(m_Header.dhd_typcod) && GetPreviousPayments(item, m_nRFI, header.dhd_cur, &paid)) {
        // With a total of 100, 30 paid and 10 credited, 60 is open: a line of 0 or 80 becomes 60,
        // a line of 50 stays.
        const CDecimal open = header.dhd_tot - paid - header.dhd_cred_amt;
        if (m_Row.dit_up.IsZero() || m_Row.dit_up >= open)
            m_Row.dit_up = open;
    }
    m_Row.dit_type[0] = kind;
    m_Row.dit_type[1] = '\0';
    m_Items.RowReset();
    // IsValidDocItem is not handed the line, so the line must be in m_Items before the call.
    m_Items.SetData(m_Row);
    std::string text;
    const bool valid = IsValidDocItem(false, &text, -1, false);
    if (!text.empty())
        AppendSentence(message, text.c_str());
    if (!valid)
        return false;
    m_Rows.push_back(m_Row);
    return true;
}
