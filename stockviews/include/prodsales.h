#pragma once
// Monthly sales (or purchase) series from the stock movements (stk_mov).
//
// For one subject (an article, a family, a customer or supplier, a sales representative or a
// project) and a period, CProdSales reads the subject's movements, keeps those that count as sales
// (or purchases) and adds them into rows of twelve monthly cells plus a row total, as quantities
// and as net amounts (or margins). A row is one calendar year (summary), one article (the subject
// is an entity) or one entity (the subject is an article or a family). It draws nothing and writes
// nothing to the database; the caller reads the rows with GetRow and draws its own table.
//
// Calling order: construct; optionally SetPurchases and SetProfitMargin; InitSalesSeries; then for
// each subject SetParams, ProcessReport and GetRow for the indexes 0 to the count minus 1. Each run
// replaces the rows; the series set, the two system parameters and the flags persist.
//
// Which movements count (in this order):
//   with a sales-series set defined   only those whose kmv_ser belongs to it; otherwise by the
//                                     document kind (first letter of kmv_doctype): B, N and T only
//                                     once invoiced (kmv_chk not '0') unless "usr_DlvyOnSales" is
//                                     set, O never unless "OrdersOnSales" is set, any other kind
//   article or family subject         kmv_ety 'c' (sales) or 's' (purchases)
//   every subject                     a movement without an invoice date (kmv_dt_inv) is left out:
//                                     it has no month
// Movement types A to G subtract from the cells, M to S add; any other type adds nothing but still
// opens its row. Purchases invert the sign. Unit price and cost are converted from the base
// currency into the report currency at kmv_dt_inv; a failed conversion keeps them as stored.

#include "salesseries.h"

#include "articles.h"
#include "entities.h"
#include "stockmoves.h"

#include "appcontext.h"
#include "datetime.h"
#include "decimal.h"
#include "mydb.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// ---- RepRowStruct: one row of a series --------------------------------------------------------------------------
// A plain record, copied member-wise. Cells 0 to 11 are January to December, cell 12 the row total.
struct RepRowStruct {
    EntTypeEnum kind = etNone;        // 'a' on the article rows of an entity's series, else 0
    char code[16] = {};               // year (summary), kmv_kit_id (entity subject) or kmv_ent_id; "" on the total
    char name[48] = {};               // kmv_kit_descr (entity subject) or ent_name; "" in summary and on the total
    CDecimal qty[13];
    CDecimal amount[13];              // net amounts, or margins

    void Clear();                     // every field zero
    void Add(const RepRowStruct& other);   // cell by cell, quantities and amounts
};

// Copies `text` into a zero-padded field of `size` bytes, cut to size - 1 bytes; in the UTF-8 build
// the cut never splits a character.
void CopyRowText(char* field, size_t size, const char* text);

// ---- CProdSales ---------------------------------------------------------------------------------------------------
class CProdSales {
public:
    // The subject's kind: 'a' an article or a family; 'c', 's' an entity of that letter; 'r' a
    // sales representative; 'p' a project. Reads "usr_DlvyOnSales" and "OrdersOnSales".
    explicit CProdSales(EntTypeEnum kind);
    ~CProdSales();
    CProdSales(const CProdSales&) = delete;
    CProdSales& operator=(const CProdSales&) = delete;

    // The set of series counting as purchases ('s', with SetPurchases) or sales ('c'). Without it
    // the document-kind rules apply.
    void InitSalesSeries();
    // totalRow: 0 no total row, 1 first, any other value last. currency: the report currency.
    void SetParams(uint32_t record, bool summary, CMyDateTime& from, CMyDateTime& to, unsigned totalRow,
                   const char* currency, bool family);
    void SetSummary(bool on) { m_bSummary = on; }
    void SetByEntity(bool on) { m_bByEntity = on; }
    void SetPurchases(bool on) { m_bPurchases = on; }
    void SetProfitMargin(bool on) { m_bProfitMargin = on; }

    // Computes the rows and adds their total into `total` (never cleared here). Answers the number
    // of rows, the total row included; 0 when no movement counted or they could not be read.
    unsigned ProcessReport(RepRowStruct& total);
    // The rows of the subjects of the record numbers `ids` ("1,2"; articles, or families with the
    // family flag of SetParams, or entities of the kind), as ProcessReport computes them of each with
    // the other parameters of SetParams, read in a statement (and an article's entities' names in
    // one), each given to `each` with its record, its rows (the total row included) and their total;
    // a subject none of whose movements counted gets none. False when they could not be read.
    using SubjectRows = std::function<void(unsigned long, std::vector<RepRowStruct>&, const RepRowStruct&)>;
    bool ProcessBlock(const std::string& ids, const SubjectRows& each);
    // Each subject's rows (the total row included) and their total, by record number.
    using BlockRows = std::map<long, std::pair<std::vector<RepRowStruct>, RepRowStruct>>;
    // ProcessBlock over the record numbers `records`, its rows kept in `rows` (empty as well when they
    // could not be read, which answers false).
    bool ProcessBlock(const std::vector<long>& records, BlockRows& rows);
    std::vector<RepRowStruct>& GetData() { return m_Rows; }
    // The row at that index; past the end, one shared row cleared to zero at each such call (valid
    // until the next such call).
    RepRowStruct& GetRow(unsigned index);
    // Completes the row from the movement (kind, code, name) and appends it to the rows.
    void OverviewRow(RepRowStruct& row, kmv_stru& move);

private:
    // The grouping key of a movement: the year (summary), the line type, article and description
    // (entity subject) or the entity (article subject).
    struct RowKey {
        int year = 0;
        std::string lineType, description;
        long article = 0, entity = 0;

        bool operator==(const RowKey&) const = default;
    };
    bool Counts(const kmv_stru& move);
    unsigned ForgetNames();                           // 0
    void Accumulate(RepRowStruct& row, const kmv_stru& move, int sign);
    // One subject's rows from its movements in the order of its read: begun, fed, then ended with its
    // total added into `total`; the end answers the number of rows.
    void BeginRows();
    void AddMove(kmv_stru& move);
    unsigned EndRows(RepRowStruct& total);
    void CloseRow(kmv_stru& last);
    // The movements' column of the subject ("kmv_kit", "kmv_prj", ...; null for no known kind) and a
    // movement's subject in it.
    const char* SubjectColumn() const;
    unsigned long SubjectOf(const kmv_stru& move) const;
    // The movements' condition and order: `subjects` is the record number, or with `list` a list of
    // subjects' record numbers.
    std::string MovesWhere(const std::string& subjects, bool list) const;
    const char* MovesOrder() const;

    bool m_bSummary = false;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    uint32_t m_nRecord = 0;
    EntTypeEnum m_nEntType;
    bool m_bByEntity;
    uint32_t m_nTotalRow = 0;
    std::vector<RepRowStruct> m_Rows;
    CMyDB m_dbItem;
    CMyDB m_dbEntity;
    CStockItem m_Item;
    CEntityFile m_Entity;
    bool m_bNamesRead = false;                        // the map below answers for every row
    std::map<std::pair<char, long>, std::string> m_EntityNames;   // (letter, record)
    std::string m_sCurrency;
    bool m_bPurchases = false;
    bool m_bSkipUninvoiced;
    bool m_bSkipOrders;
    bool m_bProfitMargin = false;
    bool m_bFamily = false;
    CSalesSeries m_Series;
    // The subject's row being built, its key and its first movement (the row's code and name).
    RepRowStruct m_row;
    RowKey m_key;
    bool m_bStarted = false;
    std::unique_ptr<kmv_stru> m_first;
};
