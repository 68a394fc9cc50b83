#pragma once
// The search board (module 1002): one text searched across customers, projects, customer
// documents, contracts, leads, tasks, suppliers, supplier documents, articles and serial numbers,
// beside the receivable, payable and pending-document figures of customers and suppliers, the
// stock value, the leads graph of the last 104 days and the contract billing forecast
// (contractforecast.h). A preferences panel ("pos_man1.html") chooses the kinds searched and the
// blocks shown. Template: www/includes/search-board.html; client functions onShowMore and qvWindow.
//
// User-profile values (numbers, 1 = set): "exact1" (whole values instead of contained text),
// "seaCust" "seaFees" "seaLead" "seaTask" "seaSupp" "seaItem" (kinds left out), "shoCust" "shoSupp"
// "shoLeads" (blocks hidden); "dt1", "dt2" the period fields. Session value "prefs": the panel is
// open.
//
// Search texts reach SQL only escaped, each derived form on its own; the lead and task numbers as
// integers. In the LIKE tests '*', '%' and '_' are wildcards and a backslash matches itself. Hit lines are HTML-escaped; pop-up urls go through the script-in-attribute escaper. A
// kind reads at most six rows (five shown and a "more" link) unless "showmore" names its key.

#include "datetime.h"
#include "docstats.h"
#include "screens.h"

#include <string>
#include <vector>

// The page of module 1002 (title "_sDashboard"); nothing without "p_gscope".
void SearchBoardHome();

// One word of the search text.
struct SearchWord {
    size_t length = 0;       // characters of the word
    std::string text;
    int isNumber = 0;        // digits, an optional '-' first and one decimal mark not first; < 16 long
    int isShort = 0;         // 1 to 4 characters, no blank, tab or line break
    int fits15 = 0;          // 1 to 15 characters
};

// The search text as typed (trimmed) and its words.
struct SearchText {
    std::string text;
    std::vector<SearchWord> words;
    size_t count = 0;
};

class CSearchBoardRender : public CRenderVar {
public:
    CSearchBoardRender();
    CSearchBoardRender(const CSearchBoardRender&) = delete;
    CSearchBoardRender& operator=(const CSearchBoardRender&) = delete;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // The request's search input: the panel toggle, the preferences posted, the search text.
    void ReadSearchInput();
    // Trims the text and splits it at blanks into classified words (at most 127 characters, single
    // quotes turned into double quotes).
    static void ParseSearchText(const char* typed, SearchText& search);
    static void ClassifySearchWord(SearchWord& word);
    const SearchText& Search() const { return m_Search; }

    // One operation a kind; each answers true when it wrote at least one hit.
    bool SearchEntities(char letter);
    bool SearchProjects();
    bool SearchDocuments(char letter);
    bool SearchContracts();
    bool SearchLeads();
    bool SearchTasks();
    bool SearchArticles();
    bool SearchSerialNumbers();

private:
    // Handlers of the variables' table.
    bool DrawBrand(const char* name, bool doubleDollar, bool query);
    bool DrawSearchBox(const char* name, bool doubleDollar, bool query);
    bool DrawSearchButton(const char* name, bool doubleDollar, bool query);
    bool DrawExactBox(const char* name, bool doubleDollar, bool query);
    bool DrawResults(const char* name, bool doubleDollar, bool query);
    bool DrawStyles(const char* name, bool doubleDollar, bool query);
    bool DrawPreferencesButton(const char* name, bool doubleDollar, bool query);
    bool DrawPrint(const char* name, bool doubleDollar, bool query);
    bool DrawUpdate(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodDate(const char* name, bool doubleDollar, bool query);
    bool DrawLeadsGraph(const char* name, bool doubleDollar, bool query);
    bool DrawRefresh(const char* name, bool doubleDollar, bool query);
    bool DrawStockValue(const char* name, bool doubleDollar, bool query);
    bool DrawContractForecast(const char* name, bool doubleDollar, bool query);
    bool DrawFigure(const char* name, bool doubleDollar, bool query);

    void PreparePeriod();
    void RenderResults();
    void RenderPreferences();
    void RenderFigure(const std::string& name);
    void RenderStockValue();
    void RenderLeadsGraph();
    // The LIKE test of a column with an escaped text, contained or whole as "exact1" asks.
    std::string Like(const char* column, const std::string& escaped) const;

    bool m_bPrepared = false;
    CMyDateTime m_From, m_To;
    SearchText m_Search;
    CDocStats m_Customers, m_Suppliers;
};
