// The conditions of the quick searches over entities and articles.
#include "topmenu.h"

#include "articles.h"
#include "entities.h"

#include "mydb.h"
#include "dbcolumns.h"
#include "kstring.h"
#include "utilities.h"

#include <vector>
#include <string>

namespace {

// How a column is compared with a form of the text.
enum class Match {
    Text,         // LIKE the text (a contains test when the search is not exact)
    Contains,     // LIKE the text enclosed in "%", always
    AfterBlanks,  // LIKE "%", a blank and the text: a code stored right-aligned
};

struct Like {
    const char* column;
    const std::string& value;   // escaped
    Match match = Match::Text;
    bool category = false;      // a column of dsc_cat, tested through the article's category
};

// "(a LIKE '...' OR b LIKE '...' ... )".
std::string AnyLike(const std::vector<Like>& tests, bool contains)
{
    std::string condition = "(";
    for (const Like& test : tests) {
        if (condition.size() > 1)
            condition += " OR ";
        std::string pattern = test.value;
        if (test.match == Match::Contains || (test.match == Match::Text && contains))
            pattern = "%" + pattern + "%";
        else if (test.match == Match::AfterBlanks)
            pattern = "% " + pattern;
        const std::string like = std::string(test.column) + " LIKE '" + pattern + "'";
        condition += test.category ? InArticleCategories(like) : like;
    }
    return condition + " )";
}

// A form of the typed text, escaped for SQL with "*" as the wildcard; true when it held a "*".
bool SearchForm(const std::string& typed, std::string& escaped)
{
    escaped = typed;
    return SearchToWildChars(escaped);
}

// The entity's own columns a quick search compares with the text, and its contacts' columns.
std::vector<Like> EntityColumns(const std::string& wild, const std::string& noBlanks)
{
    return {{"ent_id", wild},        {"ent_name", wild},   {"ent_name2", wild}, {"ent_taxid", noBlanks},
            {"ent_phone", noBlanks}, {"ent_mobile", wild}, {"ent_fax", noBlanks}, {"ent_www", wild},
            {"ent_kword", wild},     {"ent_obs", wild},    {"ent_email", wild}};
}

std::vector<Like> ContactColumns(const std::string& wild)
{
    return {{"cnt_name", wild}, {"cnt_phone", wild}, {"cnt_mobile", wild}, {"cnt_email", wild}};
}

// The forms of the typed text the entity columns are compared with; false when there is no text.
bool EntSearchForms(const char* text, std::string& wild, std::string& noBlanks)
{
    const std::string typed = text ? text : "";
    SearchForm(typed, wild);
    if (wild.empty())
        return false;
    SearchForm(pszOptimizeVATID(typed.c_str()), noBlanks);
    return true;
}

}  // namespace

void BuildEntSearch(std::string& condition, std::string& order, bool& join, const char* text, bool exact)
{
    std::string wild, noBlanks;
    if (!EntSearchForms(text, wild, noBlanks))
        return;
    std::vector<Like> tests = EntityColumns(wild, noBlanks);
    for (const Like& test : ContactColumns(wild))
        tests.push_back(test);
    condition = AnyLike(tests, !exact);
    order = "ent_name";
    join = true;
}

namespace {

// The search of the entity list an index can answer: "=" before a code or tax number asks for that
// entity alone. "" for any other text, which is looked for in every column ("*" a wildcard there).
std::string IndexedEntSearch(const std::string& typed)
{
    if (typed.size() > 1 && typed[0] == '=')
        return EntByCodeOrTaxNumber(typed.substr(1)).condition;
    return "";
}

std::string Escaped(const std::string& text) { return EscapeSQLWithoutConnection(text.data(), text.size()); }

}  // namespace

EntCodeLookup EntByCodeOrTaxNumber(const std::string& typed)
{
    if (typed.empty())
        return {};
    const std::string code = Escaped(typed.size() <= static_cast<size_t>(kEntityCodeWidth)
                                         ? std::string(AdjustedCode(typed.c_str(), kEntityCodeWidth))
                                         : typed);
    const std::string taxNumber = Escaped(pszOptimizeVATID(typed.c_str()));
    return {"(ent_id='" + code + "' OR ent_taxid='" + taxNumber + "')", "ent_id='" + code + "' DESC, rfi"};
}

std::string EntIndexedSearchCondition(char letter, const char* text, unsigned limit)
{
    const std::string typed = text ? text : "";
    if (typed.empty() || typed[0] == '=' || typed.find('*') != std::string::npos)
        return "";
    std::string name, code, taxNumber;
    // A backslash of the text is one character of the name, never LIKE's escape.
    std::string likeText;
    for (char c : typed) {
        if (c == '\\')
            likeText += '\\';
        likeText += c;
    }
    SearchForm(likeText, name);
    SearchForm(typed.size() <= static_cast<size_t>(kEntityCodeWidth) ? AdjustedCode(typed.c_str(), kEntityCodeWidth)
                                                                     : typed,
               code);
    SearchForm(pszOptimizeVATID(typed.c_str()), taxNumber);
    // Each part reads its own index; the names only as far as the page needs them, in the list's order,
    // so that a name shared by thousands still costs one page.
    const std::string table = strfmt("ent_%c_ent", letter);
    const std::string names = "SELECT rfi FROM " + table + " WHERE ent_name LIKE '" + name + "%' ORDER BY ent_name, rfi" +
                              (limit != 0 ? " LIMIT " + std::to_string(limit) : std::string());
    return "rfi IN (SELECT rfi FROM ((" + names + ") UNION (SELECT rfi FROM " + table + " WHERE ent_id='" + code +
           "') UNION (SELECT rfi FROM " + table + " WHERE ent_taxid='" + taxNumber + "')) AS hits)";
}

std::string EntSearchCondition(char letter, const char* text, bool exact)
{
    const std::string indexed = IndexedEntSearch(text ? text : "");
    if (!indexed.empty())
        return indexed;
    std::string wild, noBlanks;
    if (!EntSearchForms(text, wild, noBlanks))
        return "";
    const std::string own = AnyLike(EntityColumns(wild, noBlanks), !exact);
    const std::string contacts = AnyLike(ContactColumns(wild), !exact);
    return "(" + own + strfmt(" OR ent_%c_ent.rfi IN (SELECT cnt_ent FROM ent_%c_cnt WHERE ", letter, letter) + contacts +
           "))";
}

std::string InArticleCategories(const std::string& condition)
{
    return "kit_dsctab IN (SELECT dsc_cat.rfi FROM dsc_cat WHERE " + condition + ")";
}

void BuildArticleSearch(std::string& condition, const char* text, bool exact)
{
    const std::string typed = text ? text : "";
    std::string wild, code;
    const bool wildcard = SearchForm(typed, wild);
    if (typed.size() <= static_cast<size_t>(kArticleCodeWidth))
        SearchForm(AdjustedCode(typed.c_str(), kArticleCodeWidth), code);
    else
        code = wild;
    if (wildcard) {
        condition = AnyLike({{"kit_id", wild}, {"kit_id", wild, Match::AfterBlanks}, {"kit_fam", wild},
                             {"kit_fam_descr", wild}, {"kit_subfam", wild, Match::Contains}, {"kit_descr", wild},
                             {"kit_descr2", wild}, {"kit_bc1", wild}, {"kit_bc2", wild}, {"kit_unit", wild},
                             {"kit_obs", wild}, {"dct_id", wild, Match::Text, true}},
                            false);
    } else {
        const std::string& codeForm = exact ? code : wild;
        condition = AnyLike({{"kit_id", codeForm}, {"kit_fam", codeForm}, {"kit_fam_descr", wild},
                             {"kit_subfam", wild, Match::Contains}, {"kit_descr", wild}, {"kit_descr2", wild},
                             {"kit_bc1", wild}, {"kit_bc2", wild}, {"kit_unit", wild}, {"kit_obs", wild},
                             {"dct_id", wild, Match::Text, true}},
                            !exact);
    }
}
