#pragma once
// What the document listings total while they print.
//
//   TotalizeByNature  the net amount of one stored document split into articles, services and other
//                     lines, following its reference lines one level into the documents they name
//                     (TotalizeLinesByNature: the same over lines read beforehand, a listing's many
//                     documents sharing one CNamedDocLines)
//   CMyAccumulator    header sums per run of documents of one series (a cell), handed over for a
//                     summary row each time the series changes and at the end
//   CPaymentAccum     amounts per payment type, in order of first appearance
//   CListingTaxes     taxable bases and taxes per tax rate
// Only TotalizeByNature reads the database; nothing here writes to it. No amount is rounded except
// by CListingTaxes, to the money decimals it was made with.
//
// A CMyAccumulator's life, as the listings use it over a cursor ordered by series:
//   AccumulateDoc              each document; a change of series finishes the open cell
//   TotalsAvailable(.., false) after each document: true hands over the finished cell, whose summary
//                              row is printed before the next document is read (a cell not collected
//                              then is replaced by the next one to finish)
//   TotalsAvailable(.., true)  at the end, repeatedly: the open cells from the last opened to the
//                              first, then false
// A series met again after another one opens a new cell. A document without a series opens a cell
// that the next change of series does not finish: it stays open behind the new one until the end.

#include "appcontext.h"
#include "datetime.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "mydb.h"
#include "taxes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---- The split by nature --------------------------------------------------------------------------------------

// Adds to the three amounts (never clears them) the lines of document `document` of side `side` (the
// letter of its line table), converted from `currency` into the base currency at `date`:
//   article lines ('P') to `articles`, service lines ('S') to `services`, the rest to `others`, each by
//   dit_tliq, net of its tax when it is tax-included (dit_s_taxinc "2") while the company applies the
//   global sales tax; a line of 0 adds nothing;
//   a reference line ('D') by the lines of the document it names (same side), each net of its tax when
//   tax-included whatever the company's setting: only their article, service and free lines ('P',
//   'S', 'T') count, so references are followed one level; a reference to a cash advance ('V') or a
//   payment return ('U', dit_s_lbl) adds nothing.
// The named documents are read through one database object of its own per call. A line set that cannot be
// read adds nothing; a missing exchange rate is reported once per line and adds 0.
void TotalizeByNature(EntTypeEnum side, uint32_t document, const char* currency, CMyDateTime date,
                      CDecimal& articles, CDecimal& services, CDecimal& others);

// The reader of the documents that reference lines name: its database object (on the request's
// connection, see mydb.h) is made with the first read and serves every later one, so one reader can
// serve a whole listing. A line holds the columns the split by nature reads (dit_dhd, dit_s_stt,
// dit_s_lbl, dit_itm, dit_tliq, dit_tax, dit_s_taxinc); its other members are those of a new line.
// A reader made with `whole` reads every column of its lines instead (a download writes them all).
class CNamedDocLines {
public:
    explicit CNamedDocLines(EntTypeEnum side, bool whole = false);
    ~CNamedDocLines();
    CNamedDocLines(const CNamedDocLines&) = delete;
    CNamedDocLines& operator=(const CNamedDocLines&) = delete;

    // The lines of `documents` (those a block of a listing's reference lines name), read in one
    // statement a list of IdLists and kept until the next ReadAhead, so that Read answers them
    // without a statement; a document not read ahead is read alone. False when a read fails: then
    // nothing is kept.
    bool ReadAhead(const std::vector<unsigned long>& documents);
    bool Read(long document, std::vector<dit_stru>& lines);   // in dit_pos, rfi order

private:
    // The lines `where` selects, added by document in dit_dhd, dit_pos, rfi order.
    bool ReadWhere(const std::string& where, std::map<long, std::vector<dit_stru>>& lines);

    EntTypeEnum m_side;
    bool m_bWhole;
    std::unique_ptr<CMyDB> m_db;
    std::map<long, std::vector<dit_stru>> m_ahead;   // the documents read ahead, none without lines
    std::vector<unsigned long> m_aheadIds;          // sorted: the documents read ahead, lines or none
};

// TotalizeByNature over `lines`, the document's own lines in their dit_pos, rfi order, read beforehand;
// `named` reads the documents its reference lines name.
void TotalizeLinesByNature(const std::vector<dit_stru>& lines, CNamedDocLines& named, const char* currency,
                           CMyDateTime date, CDecimal& articles, CDecimal& services, CDecimal& others);

// ---- Series totals --------------------------------------------------------------------------------------------

// The totals of one run of documents of one series.
struct AccumArrayStruct {
    uint32_t doc_count = 0;             // documents added, voided ones included
    uint32_t void_count = 0;            // documents added whose dhd_s_stt begins with "n"
    std::string series;                 // dhd_ser
    std::string min_sqno;               // lowest and highest dhd_sqno, by byte-wise text comparison:
    std::string max_sqno;               //   "10" is lower than "9"
    CMyDateTime first_dt{0u};           // earliest and latest dhd_dt
    CMyDateTime last_dt{0u};
    CDecimal sum_liq;                   // the sums of dhd_liq, ...
    CDecimal services;                  // the signed split by nature (TotalizeByNature)
    CDecimal articles;
    CDecimal others;
    CDecimal sum_sh;
    CDecimal sum_tot;
    CDecimal sum_tot_prov;
    CDecimal sum_cred_amt;
    CDecimal sum_ok;
    CDecimal sum_irsnet;
    CDecimal sum_taxes2;
    CDecimal sum_taxes3;
    CDecimal sum_dsc_f;
    CDecimal sum_taxes;
    CDecimal sum_liq2;                  // dhd_liq again: always equal to sum_liq
    std::map<uint32_t, int> warehouses; // every non-zero dhd_loc met, with flag 1

    // Back to the state of a new cell: counts 0, texts and dates empty, sums 0, no warehouse.
    void Clear() { *this = AccumArrayStruct{}; }
};

class CMyAccumulator {
public:
    CMyAccumulator() = default;

    // Adds one document (`header` as read from its table) to the cell of its series, opening a new cell
    // (and finishing the last one open) when the series differs from every open cell's. `sign` (1 or
    // -1, by the kind of document) multiplies the split by nature only; on return the three amounts
    // (which the caller passes as zeros) hold the document's signed split. A voided document counts in
    // the numbers and dates only and leaves the amounts alone.
    void AccumulateDoc(const dhd_stru& header, int sign, CDecimal& articles, CDecimal& services, CDecimal& others);
    // The same with the document's own lines read beforehand (TotalizeLinesByNature over `lines` and
    // `named`), for a listing that reads the lines of many documents together.
    void AccumulateDoc(const dhd_stru& header, int sign, const std::vector<dit_stru>& lines, CNamedDocLines& named,
                       CDecimal& articles, CDecimal& services, CDecimal& others);
    // Hands a finished cell into `cell`: the one a change of series finished; with `end`, else the last
    // open cell. False, with `cell` untouched, when there is none.
    bool TotalsAvailable(AccumArrayStruct& cell, bool end);

protected:
    // Adds one document into `cell`, its split by nature from `lines` and `named` when they are given,
    // else from its own read (TotalizeByNature).
    void Accumulate(AccumArrayStruct& cell, const dhd_stru& header, int sign, CDecimal& articles, CDecimal& services,
                    CDecimal& others);

    std::vector<AccumArrayStruct> m_cells;   // the open cells, in order of opening
    std::string m_series;                    // the series of the cell opened last; never cleared
    bool m_bCompleted = false;               // m_completed waits to be collected
    AccumArrayStruct m_completed;

private:
    void Add(const dhd_stru& header, int sign, CDecimal& articles, CDecimal& services, CDecimal& others);

    const std::vector<dit_stru>* m_lines = nullptr;   // the lines of the document being added, when read
    CNamedDocLines* m_named = nullptr;
};

// ---- Payment types --------------------------------------------------------------------------------------------

struct PaymentCell {
    std::string pay_type;
    CDecimal amount;
};

class CPaymentAccum {
public:
    CPaymentAccum() = default;

    // Adds the amount to the cell of the payment type (exact text), appending one for a new type.
    void AccumulatePaiment(const char* payType, CDecimal amount);
    // The first cell, then each next one; null when there is none (more). Valid until the next
    // AccumulatePaiment.
    PaymentCell* GetFirst();
    PaymentCell* GetNext();

private:
    std::vector<PaymentCell> m_cells;        // in order of first appearance of their type
    size_t m_cursor = 0;
};

// ---- Tax rates ----------------------------------------------------------------------------------------------

class CListingTaxes {
public:
    // Takes the money decimals of the current currency (GetCurrency; 2 without a program object), which
    // stay for the object's life.
    CListingTaxes();

    // Adds the base and the tax, each rounded to the decimals, to the tax line of the rate: dvl_amt the
    // base, dvl_val the tax, dvl_netamt both; the line's dvl_s_net becomes "0".
    void AddItem(CDecimal base, CDecimal rate, CDecimal tax);

    CDocTaxes m_rates;                       // one tax line per rate, in order of first use

private:
    unsigned m_decimals;
};
