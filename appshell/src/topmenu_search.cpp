// The conditions of the quick searches over entities and articles.
#include "topmenu.h"

#include "dbcolumns.h"
#include "kstring.h"
#include "utilities.h"

#include <initializer_list>
#include <string>

namespace {

// The widest article code: the code form of a search is right-aligned in it.
constexpr int kArticleCodeWidth = 15;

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
std::string AnyLike(std::initializer_list<Like> tests, bool contains)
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

}  // namespace

void BuildEntSearch(std::string& condition, std::string& order, bool& join, const char* text, bool exact)
{
    const std::string typed = text ? text : "";
    std::string wild, noBlanks;
    SearchForm(typed, wild);
    if (wild.empty())
        return;
    SearchForm(pszOptimizeVATID(typed.c_str()), noBlanks);
    condition = AnyLike({{"ent_id", wild}, {"ent_name", wild}, {"ent_name2", wild}, {"ent_taxid", noBlanks},
                         {"ent_phone", noBlanks}, {"ent_mobile", wild}, {"ent_fax", noBlanks}, {"ent_www", wild},
                         {"ent_kword", wild}, {"ent_obs", wild}, {"ent_email", wild}, {"cnt_name", wild},
                         {"cnt_phone", wild}, {"cnt_mobile", wild}, {"cnt_email", wild}},
                        !exact);
    order = "ent_name";
    join = true;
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
