// The queries of the article list: the recent list, the search of the home page and the criteria
// of the reports; and the rows each of them skips.
#include "prodbrowser.h"

#include "screenkit.h"
#include "topmenu.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "kstring.h"
#include "liketext.h"
#include "mydb.h"
#include "params.h"
#include "resources.h"
#include "session.h"
#include "shortread.h"
#include "sysconfig.h"
#include "users.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Escaped(const std::string& text)
{
    std::string escaped = text;
    SearchToWildChars(escaped);
    return escaped;
}

// LikeText with "*" as the wildcard, escaped for SQL.
std::string LikeForm(const std::string& typed, bool& wildcard)
{
    std::string pattern = LikeText(typed);
    wildcard = SearchToWildChars(pattern);
    return pattern;
}

// "(a LIKE 'p' OR b LIKE 'p' ...)".
std::string AnyLike(const std::vector<const char*>& columns, const std::string& pattern)
{
    std::string condition = "(";
    for (const char* column : columns) {
        if (condition.size() > 1)
            condition += " OR ";
        condition += std::string(column) + " LIKE '" + pattern + "'";
    }
    return condition + ")";
}

std::string AnyEqual(const std::vector<const char*>& columns, const std::string& value)
{
    std::string condition = "(";
    for (const char* column : columns) {
        if (condition.size() > 1)
            condition += " OR ";
        condition += std::string(column) + "='" + value + "'";
    }
    return condition + ")";
}

void Append(std::string& condition, const std::string& part)
{
    if (part.empty())
        return;
    if (!condition.empty())
        condition += " AND ";
    condition += part;
}

// A report criterion of the user profile, escaped with "*" as the wildcard; "" when it selects
// everything (empty or "*").
std::string Criterion(const char* name, bool& wildcard)
{
    const std::string value = LikeForm(GetProfileDft(name), wildcard);
    return value == "%" ? "" : value;
}

// The article type tested on the row instead of by the column filter. Nearly every row of stk_item
// is an article, so the index that begins with the type selects about the whole table, and the rows
// read through it cost a look-up each: some three times a plain scan of the table. A search ordered by
// description that names no code (the one column that index could narrow) so reads the table plainly.
void TypeOnTheRow(CStockItem& item, std::string& condition)
{
    item.RSFilter("kit_type", false);
    condition = "TRIM(kit_type)='R'" + (condition.empty() ? "" : " AND " + condition);
}

}  // namespace

namespace {

// The column sets whose plain text is first tried by index (ArticleIndexedSearchCondition).
bool TriedByIndex(const std::string& searchIn)
{
    return searchIn.empty() || searchIn == "_sAll" || searchIn == "_sDescription" || searchIn == "_sBar_Codes";
}

// A text of one leading "*" and no other: the text after it, looked for inside the columns without
// the index's try; "" for any other text.
std::string InsideOnly(const std::string& typed, const std::string& searchIn)
{
    if (typed.size() < 2 || typed[0] != '*' || typed[1] == '=' || typed.find('*', 1) != std::string::npos ||
        !TriedByIndex(searchIn))
        return "";
    return typed.substr(1);
}

}  // namespace

std::string ArticleIndexedSearchCondition(const std::string& typed, const std::string& searchIn, char type,
                                          unsigned long limit, bool byCode)
{
    if (typed.empty() || typed[0] == '=' || typed.find('*') != std::string::npos || !TriedByIndex(searchIn))
        return "";
    const bool all = searchIn.empty() || searchIn == "_sAll";
    const std::string table = "stk_item";
    const std::string ofType = std::string("TRIM(kit_type)='") + type + "'";
    std::vector<std::string> parts;
    if (all) {
        const std::string code = Escaped(typed.size() <= static_cast<size_t>(kArticleCodeWidth)
                                             ? AdjustedCode(typed.c_str(), kArticleCodeWidth) : typed);
        parts.push_back("SELECT rfi FROM " + table + " WHERE kit_type='" + type + "' AND kit_id='" + code + "'");
    }
    // A text beginning with a wildcard of LIKE has no beginning an index could find.
    if ((all || searchIn == "_sDescription") && typed[0] != '%' && typed[0] != '_') {
        // Only as far as the page needs, in the list's order, so that a beginning shared by thousands
        // of articles still reads one page.
        std::string begins = "SELECT rfi FROM " + table + " WHERE kit_descr LIKE '" + Escaped(LikeText(typed)) +
                             "%' AND " + ofType + " ORDER BY " + (byCode ? "kit_id, rfi" : "kit_descr, rfi");
        if (limit != 0)
            begins += " LIMIT " + std::to_string(limit);
        parts.push_back(begins);
    }
    if (all || searchIn == "_sBar_Codes") {
        const std::string barCode = Escaped(typed);
        parts.push_back("SELECT rfi FROM " + table + " WHERE (kit_bc1='" + barCode + "' OR kit_bc2='" + barCode +
                        "') AND " + ofType);
    }
    std::string hits;
    for (const std::string& part : parts)
        hits += (hits.empty() ? "(" : " UNION (") + part + ")";
    return "rfi IN (SELECT rfi FROM (" + hits + ") AS hits)";
}

std::string ArticleSearchCondition(const std::string& typed, const std::string& searchIn)
{
    const std::string inside = InsideOnly(typed, searchIn);
    std::string raw = inside.empty() ? typed : inside;
    const bool exact = !raw.empty() && raw[0] == '=';
    if (exact)
        raw.erase(0, 1);
    if (raw.empty())
        return "";
    bool wildcard = false;
    const std::string wild = LikeForm(raw, wildcard);
    // Every comparison of the quick search is a LIKE.
    const std::string likeRaw = LikeText(raw);
    if (searchIn.empty() || searchIn == "_sAll") {
        std::string condition;
        BuildArticleSearch(condition, likeRaw.c_str(), exact);
        return condition;
    }
    const std::string text = Escaped(raw);   // for the equality tests
    // The code form: a text that could be a code is right-aligned as the stored codes are.
    const std::string code = raw.size() <= static_cast<size_t>(kArticleCodeWidth)
                                 ? Escaped(AdjustedCode(raw.c_str(), kArticleCodeWidth)) : text;
    const std::string contains = "%" + wild + "%";
    if (searchIn == "_sID") {
        if (wildcard)
            return AnyLike({"kit_id"}, wild);
        if (exact)
            return AnyEqual({"kit_id"}, code);
        if (std::isdigit(static_cast<unsigned char>(raw[0])))
            return AnyLike({"kit_id"}, "% " + wild);
        return AnyLike({"kit_id"}, contains);
    }
    // "=" and a "*" pattern are read off the columns' indexes, as in the code; any other text is
    // looked for inside the columns, which only a reading of every article answers.
    if (searchIn == "_sDescription" || searchIn == "_sBar_Codes") {
        const std::vector<const char*> columns = searchIn == "_sDescription"
                                                     ? std::vector<const char*>{"kit_descr", "kit_descr2"}
                                                     : std::vector<const char*>{"kit_bc1", "kit_bc2"};
        if (exact)
            return AnyEqual(columns, text);
        return AnyLike(columns, wildcard ? wild : contains);
    }
    if (searchIn == "_sUnit")
        return exact ? AnyEqual({"kit_unit"}, text) : AnyLike({"kit_unit"}, contains);
    if (searchIn == "_sCategory")
        return InArticleCategories(exact ? AnyEqual({"dct_id"}, code) : AnyLike({"dct_id"}, contains));
    if (searchIn == "_sFamily") {
        return exact ? AnyEqual({"kit_fam", "kit_subfam"}, code)
                     : AnyLike({"kit_fam", "kit_fam_descr", "kit_subfam"}, contains);
    }
    // A column set the form does not offer: every column, as "_sAll".
    std::string condition;
    BuildArticleSearch(condition, likeRaw.c_str(), exact);
    return condition;
}

bool CProdBrowser::ReportState() { return m_State.GetState() == modeReport; }

std::string CProdBrowser::IndexedSearch(const std::string& typed, const std::string& searchIn, unsigned long limit)
{
    const std::string indexed =
        ArticleIndexedSearchCondition(typed, searchIn, m_bFamily ? 'F' : 'R', limit, m_bOrderByID);
    CMyDB* db = m_item.GetDatabase();
    if (indexed.empty() || !db || PassesOverRows())
        return "";
    // The page's own condition asked for one row: whether the indexes find anything at all.
    if (!db->OpenString(std::string("SELECT 1 FROM ") + m_item.TableName() + " WHERE " + indexed + " LIMIT 1"))
        return "";
    const bool found = db->Fetch();
    db->Close();
    return found ? indexed : "";
}

bool CProdBrowser::CursorOpen()
{
    PrepareReport();
    const modeType state = m_State.GetState();
    if (Compact()) {
        SetShowRecent(true);
        SetListAll(true);
        if (!m_bFamily)
            return m_item.RSOpenRecent();
        if (!m_item.RSDeclare(__FILE__, __LINE__))
            return false;
        m_item.SetOrderBy("kit_id");
        return m_item.RSOpen();
    }
    if (!m_item.RSDeclare(__FILE__, __LINE__))
        return false;
    std::string condition;
    bool narrowed = false;   // a condition beyond the article type
    if (state == modeReport) {
        m_pSelAttrs = std::make_unique<CSelAttrs>(m_item);
        if (!m_bFamily)
            m_pSelAttrs->ListSaveData(modeAdd);
        const char* listName = m_nReport == 111 ? "price_list2" : "price_list";
        m_sPriceList = GetProfileDft(listName);
        if (m_sPriceList.empty())
            m_sPriceList = "*";
        if (m_nReport == 111 || m_nReport == 112) {
            SetListAll(true);
            cgiHiddenInput("bc_step", "1");
        }
        bool wildcard = false;
        const std::string id = Criterion("match_id", wildcard);
        if (!id.empty()) {
            if (!wildcard)
                Append(condition, "kit_id LIKE '%" + id + "%'");
            else if (std::isdigit(static_cast<unsigned char>(id[0])))
                Append(condition, "kit_id LIKE '% " + id + "'");
            else
                Append(condition, "kit_id LIKE '" + id + "'");
        }
        if (!m_bFamily) {
            const std::string family = Criterion("fam_sel", wildcard);
            if (!family.empty())
                Append(condition, wildcard ? "kit_fam='" + family + "'"
                                           : m_item.ColumnEquals("kit_fam", GetProfileDft("fam_sel")));
            const std::string discount = Criterion("disc_sel", wildcard);
            if (!discount.empty())
                Append(condition, "kit_dsctab=" + std::to_string(std::atol(discount.c_str())));
        }
        const long traceability = GetProfileDftN("sel_sn");
        if (traceability == 1)
            Append(condition, "kit_s_sn IN ('1','3')");
        else if (traceability == 2)
            Append(condition, "kit_s_sn='2'");
        const std::string name = Criterion("match_name", wildcard);
        if (!name.empty()) {
            const std::string pattern = wildcard ? name : "%" + name + "%";
            Append(condition, AnyLike({"kit_descr", "kit_descr2"}, pattern));
        }
        const std::string keyword = Criterion("keyword_sel", wildcard);
        if (!keyword.empty())
            Append(condition, AnyLike({"kit_kwords"}, wildcard ? keyword : "%" + keyword + "%"));
        // The attribute criteria in the query: the articles they pass over are never read.
        if (!m_bFamily)
            Append(condition, m_pSelAttrs->SqlCondition(std::string(m_item.TableName()) + ".rfi"));
        if (m_nReport == 112)
            Append(condition, NotInUseCondition());
        // The reports over one price list pass over the articles without a price in it: asked in the
        // query, so that no article costs a statement of its own and a page reads only its rows.
        if (m_nReport == 111 || m_nReport == 113 || m_nReport == 232 || m_nReport == 235)
            Append(condition, "EXISTS (SELECT 1 FROM stk_prices WHERE kup_kit=" + std::string(m_item.TableName()) +
                                  ".rfi AND " + m_price.ColumnEquals("kup_id", m_sPriceList) + ")");
        narrowed = !condition.empty();
        // A report by description that names no code reads the table plainly, as the search does.
        if (!m_bFamily && !m_bOrderByID && id.empty())
            TypeOnTheRow(m_item, condition);
    }
    const bool paging = !CAppStatus::IsPrinting() && !m_bListAll && !m_bRowsFiltered && m_State.GetRowsPerPage() != 0;
    const unsigned long limit = paging ? m_State.GetRowFirst() + m_State.GetRowsPerPage() + 1 : 0;
    bool indexed = false;   // the articles the indexes found, which the list orders by record number too
    if (state != modeReport) {
        const std::string searchIn = GetProfileDft("_lSearch_in");
        const std::string typed = GetProfileDft("_lSearch_for");
        condition = IndexedSearch(typed, searchIn, limit);
        indexed = !condition.empty();
        if (!indexed)
            condition = ArticleSearchCondition(typed, searchIn);
        m_nReport = 11;
        narrowed = !condition.empty();
        if (!m_bFamily && !m_bOrderByID && searchIn != "_sID")
            TypeOnTheRow(m_item, condition);
    }
    m_item.SetWhereClause(condition.c_str());
    // Every article in description order is read off the description index, a page's rows alone.
    // With a condition the order is an expression the index cannot give: the database then tests
    // each article once in a plain scan and sorts the matches, rather than walking the index with a
    // look-up per article until a page is found, which costs more when the matches are few or sort late.
    // The indexes' few articles are ordered as their own limited read ordered them, record number
    // last, so that pages neither repeat nor skip articles of one description.
    if (indexed)
        m_item.SetOrderBy(m_bOrderByID ? "kit_id, rfi" : "CONCAT(kit_descr), rfi");
    else
        m_item.SetOrderBy(m_bOrderByID ? "kit_id" : narrowed ? "CONCAT(kit_descr)" : "kit_descr");
    m_item.SetSearchLimit(limit);
    // The price lists are read before the rows stream on the request's connection: a read there
    // while they stream would first copy every row still to come into memory.
    const bool priceColumns = !m_bFamily && (m_nReport == 11 || m_nReport == 113);
    if (priceColumns && !LoadPriceLists())
        return false;
    if (!m_item.RSOpen())
        return false;
    m_bEditPrices = state == modeReport && m_nReport == 113;
    // The rows that show the chosen list's price (and the labels) read it a block at a time.
    m_bBlockListPrice = state == modeReport && (m_nReport == 111 || m_nReport == 232 || m_nReport == 235);
    if (priceColumns) {
        ReadPriceUpdate();
        // A price update stores each row's new price as the row is drawn, which then shows it.
        m_bBlockPrices = m_sUpdateList.empty() && !NoSeePrices();
    }
    // The download in the import layout shows each article's default price.
    m_bBlockDefaultPrices = m_bExportLayout && !m_bFamily && CAppStatus::IsDownloading() &&
                            !(m_bPrintLabels && ReportState() && m_nReport == 111);
    return true;
}

// The price lists shown as columns, the default first; a user bound to one list sees that one only.
bool CProdBrowser::LoadPriceLists()
{
    m_asListIDs.clear();
    m_asListRFIs.clear();
    m_asListCurrencies.clear();
    const unsigned long own = static_cast<unsigned long>(VarGetN("uprices"));
    std::string query = "SELECT kpl_id, rfi, kpl_cur FROM stk_pricelist";
    if (own != 0)
        query += " WHERE rfi=" + std::to_string(own);
    query += " ORDER BY kpl_s_dft DESC, kpl_id";
    // A short read while the articles stream on their table's connection: the page's own is idle.
    CShortRead db;
    if (!db->Open("%s", query.c_str()))
        return false;
    while (db->Fetch()) {
        std::string value;
        db->GetCol(1, value);
        m_asListIDs.push_back(value);
        db->GetCol(2, value);
        m_asListRFIs.push_back(value);
        db->GetCol(3, value);
        m_asListCurrencies.push_back(value);
    }
    db->Close();
    return true;
}

bool CProdBrowser::CursorFetch(bool skip)
{
    return m_bBlockPrices || m_bBlockStock || m_bBlockMore || m_bBlockListPrice || m_bBlockDefaultPrices
               ? FetchAhead(skip)
               : FetchOne(skip);
}

bool CProdBrowser::NextRow(bool)
{
    // The reports' filters are all in the query: every fetched row is listed.
    if (!m_item.RSFetch())
        return false;
    m_item.GetData(m_kit);
    return true;
}

void CProdBrowser::CursorClose()
{
    m_item.RSClose();
    m_aheadAt = m_aheadCount = 0;
    m_figures.clear();
    m_pSelAttrs.reset();
}

// The condition of the articles no stock move nor document line of type 'P' uses, in the list's
// query: a statement an article would cost a list of thousands as many. A check that cannot be made
// fails the list, so that nothing is offered for deletion on a doubt.
std::string CProdBrowser::NotInUseCondition()
{
    const std::string article = std::string(m_item.TableName()) + ".rfi";
    std::string condition;
    for (const char* table : {"stk_mov", "doc_s_dit", "doc_a_dit", "doc_c_dit"}) {
        if (!m_db2.TableExists("%s", table))
            continue;
        const bool moves = table[0] == 's';
        Append(condition, std::string("NOT EXISTS (SELECT 1 FROM ") + table +
                              (moves ? " WHERE kmv_dit_type='P' AND kmv_kit=" : " WHERE dit_type='P' AND dit_itm=") +
                              article + ")");
    }
    return condition;
}
