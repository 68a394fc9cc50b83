#pragma once
// Article imports: the general data import's driver for articles and families, the fixed 21-column
// article file with its three-step wizard, and the article list's download in that file's layout.
//
//   CArticleImportTable      the driver of the data import's layouts (dataimport.h) for articles
//                            ('a') or families ('f'): each source row becomes one article or family
//                            with its family, discount category, default price and attributes
//   CArticleImport           the fixed file (kArticleImportFields, 21 columns): analysed by
//                            CAnalyseData, imported by ImportRows, its example by WriteSample
//   CArticleImportWizard     the data import's wizard (importwizard.h) over the fixed file
//   RunArticleImport         the articles module's entry: the wizard, or the data import
//   WriteImportLayoutTitles, WriteImportLayoutRow   the list's download in the 21-column layout
//
// Units of work. A row of the driver (family, category, article, price, family of the moves and
// attributes) is one transaction on the program's database: a failing step rolls the whole row back
// and dumps its source lines. A run of the fixed file (categories, articles, prices and the stock
// documents that bring the quantities on hand to the file's) is one transaction: a failing stock
// document leaves nothing of the run.
//
// The wizard's steps, stored copy and checks are the data import's (importwizard.h); its messages
// name the line the analysis stopped at, and its last step counts the updated articles too.
//
// Session values: "_aImport_File" the wizard is open, "_aData_Import" the data import is open.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "articles.h"
#include "dataimport.h"
#include "discounts.h"
#include "fileanalysis.h"
#include "importwizard.h"
#include "prices.h"
#include "recattributes.h"
#include "templates.h"

#include "htmltable.h"

#include "decimal.h"
#include "kstring.h"
#include "mydb.h"

#include <string>
#include <vector>

// ---- The data import's driver ---------------------------------------------------------------------------------
class CArticleImportTable : public CImportTable {
public:
    // The kind letter of the module's article table: 'a' articles, 'f' families.
    explicit CArticleImportTable(char kind);
    ~CArticleImportTable() override;

    bool Home() override;                       // offers import, then the framework's screens
    // "iit_tab": the article table; "iit_col": its importable columns (families: code and title),
    // "kup_s_taxinc" and "fam_descr"; any other name: the framework's.
    bool OnAddOptions(const char* name, COptions& options) override;
    // Refused while the consistency check runs; the formats of the layout to the tables; the rows.
    bool ImportData(std::vector<ImportColDefsStruct>& definitions, char separator) override;
    // The last article column whose name or translated title is the scanned name.
    void OnLayoutItem(CImportCol& item) override;
    // One row, stored whole or not at all (failed rows are dumped); always true.
    bool ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values) override;
    // The counts; in a real run, the log entry.
    bool ProcessFinish(std::vector<ImportColDefsStruct>& definitions) override;

    long Examined() const { return m_nExamined; }
    long Saved() const { return m_nSaved; }

protected:
    struct RowValues;
    bool FindArticle(const std::string& key, kit_stru& previous);
    void TakeValue(const ImportColDefsStruct& definition, const std::string& value, RowValues& row);
    bool StoreRow(RowValues& row, bool found, const kit_stru& previous);
    bool StoreFamily(RowValues& row);
    bool StoreCategory(RowValues& row);
    bool StorePrice(RowValues& row);
    bool Offered(const std::string& field);
    void PreviewRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values, bool found);

    CStockItem m_Article;
    CStockItem m_Family;
    CItemPrice m_Price;
    CRecordAttributes m_Attributes;
    CDscCat m_Category;
    std::string m_sDefaultList;                 // kpl_id of the default price list
    std::string m_sDefaultTaxIncluded;          // its kpl_s_taxinc
    COptions m_Columns;                         // the destinations offered for the article table
    CHtml m_Html;
    bool m_bPreviewTitled = false;
    long m_nExamined = 0;
    long m_nSaved = 0;
};

// ---- The fixed article file -----------------------------------------------------------------------------------
inline constexpr unsigned kArticleImportFieldCount = 21;
extern const ImportFieldsStruct kArticleImportFields[kArticleImportFieldCount];

// One line of the stock correction of an import.
struct ImportStockLine {
    unsigned long article = 0;
    CDecimal difference;                        // the file's quantity less the one before the import
    CDecimal previous;
    CDecimal unitCost;                          // kit_uc_dft of the line
    CDecimal tax;                               // kit_tax of the line
};

class CArticleImport : public CAnalyseData {
public:
    CArticleImport();
    ~CArticleImport() override;

    // Imports the analysed rows in one unit of work; true when it was committed.
    bool ImportRows() override;
    // The example file (a title line and one article), to the answer.
    void WriteSample() override;

    // The line being read, counted from 0.
    unsigned LineIndex() const { return m_nLine; }

protected:
    bool ReadLineFields(const char* line, StringArray& given, CDecimal& onHand, bool& categoryGiven);
    bool StoreDefaultPrice(bool isNew);
    bool MakeStockDocuments(std::string& message);

    CDscCat m_Category;
    CStockItem m_Article;
    CStockItem m_Family;
    std::vector<ImportStockLine> m_StockLines;
    unsigned m_nLine = 0;
};

// ---- The wizard -------------------------------------------------------------------------------------------
class CArticleImportWizard : public CImportWizard {
public:
    // The module's article table (not owned); its title names the records in the messages.
    explicit CArticleImportWizard(CStockItem& articles);
    ~CArticleImportWizard() override;

protected:
    void DrawDescription() override;
    // The analyser's message with the line it stopped at.
    std::string AnalysisMessage() override;

private:
    CArticleImport m_Import;
};

// The articles module's import entry, given the module's article table; true when an import handled
// the request (the module then draws nothing else).
bool RunArticleImport(CStockItem& articles);

// The category row prepared on `categories` (dct_id, dct_title, dct_obs) for the article: an existing
// category of that code is taken, a missing one is saved (offered to customers and suppliers). Its
// record number goes to the article's kit_dsctab. False when the look-up or the save fails.
bool TakeDiscountCategory(CDscCat& categories, CStockItem& article);

// The article list's download in the 21-column layout: the title line, and the current article (at
// its default price, GetDefaultPrice, or at `defaultPrice`, that price as the caller already has it).
void WriteImportLayoutTitles();
void WriteImportLayoutRow(CStockItem& articles);
void WriteImportLayoutRow(CStockItem& articles, const CDecimal& defaultPrice);
