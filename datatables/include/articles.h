#pragma once
// Articles and article families.
//
// stk_item holds both: a row whose kit_type is "R" is an article, one whose kit_type is "F" is a
// family. CStockItem shows one set at a time, chosen by the table's entity letter: 'a' (articles,
// the constructor's choice) or 'f' (families; the caller sets it with SetEntity before use). A
// family's notes (kit_obs) hold its subfamilies, one per line; each article carries a copy of its
// family's code, row id and description.
//
// stk_det  CArticleDetails  the terms of one article at one supplier (price, discounts, the
//                           supplier's own code); maintained by the article screens, so the
//                           generic screens are off.
//
// The stock quantities of an article row are kept up to date by the document engine, not here.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"
#include "options.h"

class CKelmModule;

// The entity letter of the family table (articles use etArticle, 'a').
constexpr EntTypeEnum kFamilyEntity = static_cast<EntTypeEnum>('f');

// The width of kit_id (articles' and families' codes, and kit_fam naming a family): a code of digits is
// stored right-aligned in it (AdjustedCode), so a look-up by a typed code makes that form with this width.
constexpr int kArticleCodeWidth = 15;

// One stk_item row. Members in column order, except kit_pnd_in and kit_pnd_out, which follow
// kit_o_calc. kit_ldg is held as a number although its column is a text.
struct kit_stru {
    unsigned long rfi;
    char kit_type[1 + 1];
    char kit_id[TextBytes(kArticleCodeWidth)];
    long kit_col;
    long kit_row;
    long kit_master;
    char kit_fam[TextBytes(kArticleCodeWidth)];
    long kit_f_rfi;
    char kit_fam_descr[TextBytes(80)];
    long kit_repl;
    char kit_bc1[TextBytes(80)];
    char kit_subfam[TextBytes(40)];
    char kit_descr[TextBytes(80)];
    char kit_descr2[TextBytes(80)];
    char kit_unit[TextBytes(15)];
    char kit_obs[32768 + 1];
    char kit_kwords[TextBytes(15)];
    char kit_nomen[4096 + 1];
    char kit_country[TextBytes(64)];
    char kit_grossw[TextBytes(15)];
    char kit_netw[TextBytes(15)];
    char kit_unitvol[TextBytes(15)];
    char kit_vols[TextBytes(15)];
    CDecimal kit_sec;
    CDecimal kit_stock;
    CDecimal kit_pnd_so;
    CDecimal kit_pnd_po;
    CDecimal kit_pnd_prd;
    CDecimal kit_pnd_cc;
    CDecimal kit_pnd_sc;
    char kit_cur[TextBytes(5)];
    CDecimal kit_up;
    CDecimal kit_dsc1;
    CDecimal kit_dsc2;
    CDecimal kit_mrg;
    CDecimal kit_mrgmin;
    CDecimal kit_tax;
    CDecimal kit_tax2;
    long kit_dit_o;
    short kit_o_days;
    CDecimal kit_o_qtmin;
    long kit_dit_i;
    char kit_bc2[TextBytes(80)];
    char kit_i_supp[TextBytes(15)];
    short kit_i_days;
    CDecimal kit_i_up;
    CDecimal kit_i_dsc1;
    CDecimal kit_i_dsc2;
    CDecimal kit_i_qtmin;
    CDecimal kit_uc;
    CDecimal kit_uc_dft;
    char kit_uct[1 + 1];
    char kit_batch[TextBytes(20)];
    CDecimal kit_auxp1;
    CDecimal kit_auxq1;
    CDecimal kit_auxp2;
    CDecimal kit_auxq2;
    CDecimal kit_cnt_up;
    CDecimal kit_cnt_cap;
    CDecimal kit_cnt_wgt;
    char kit_s_extdesc[1 + 1];
    long kit_dsctab;
    long kit_opt1;
    long kit_opt2;
    char kit_s_chk[1 + 1];
    char kit_bdg_r[TextBytes(15)];
    char kit_bdg_e[TextBytes(15)];
    long kit_fin_r;
    long kit_fin_e;
    long kit_ldg;
    char kit_s_ood[1 + 1];
    char kit_s_blk[1 + 1];
    char kit_s_hdn[1 + 1];
    char kit_s_comp[1 + 1];
    char kit_s_lot[1 + 1];
    char kit_s_sn[1 + 1];
    char kit_s_dft[1 + 1];
    char kit_s_occ[1 + 1];
    long kit_o_calc;
    CDecimal kit_pnd_in;
    CDecimal kit_pnd_out;
    long kit_pos_x;
    long kit_pos_y;
    long kit_pos_z;
    char kit_s_nostock[1 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

// ---- stk_item ---------------------------------------------------------------------------------------------
class CStockItem : public CKelmForm {
public:
    // Entity letter 'a' (articles); the families-by-code flag false.
    explicit CStockItem(CKelmModule* module = nullptr);
    CStockItem(const CStockItem& other);
    CStockItem& operator=(const CStockItem& other);

    const char* ID() override { return "kit"; }
    const char* TableName() override { return "stk_item"; }
    const char* ClassName() override { return "CStockItem"; }
    const char* Title() override;                     // "_sFamilies" or "_sArticles"
    const char* TitleSingular() override;             // "_sFamily" or "_sArticle"

    bool IsFamily() const;                            // the entity letter is 'f'
    bool IsKitPackage();                              // kit_s_hdn is 2
    bool IsProductOrKit();                            // kit_s_hdn is not 0
    bool FamiliesByCode() const { return m_bFamByID; }
    // Reads the families-by-code flag as a read of the table does, for a row filled without one.
    void ReadFamilyMode();

    // Copies the loaded family row of `family` into this article's family columns (row id, code,
    // description, first subfamily). Always true; the flag does not change the result.
    bool InitItemDefaults(CStockItem& family, bool unused);

    void GetData(kit_stru& record);                   // zeroes the record (but kit_nomen), copies the row
    bool SetData(const kit_stru& record);             // every member back into its column

    // ---- Hooks -----------------------------------------------------------------------------------------
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;   // ix_stk_item_kit_stock, _kit_descr, _kit_descr2, _kit_bc2
    // The type of the letter, zero position, the default tax and base currency, and the next
    // unused code; false when no code can be proposed.
    bool OnRowAdd() override;
    // Families: a default family clears the mark on the others. Articles: the family is looked up
    // (or created) when the article does not carry it yet; the industry rule of kit_auxq2.
    bool OnRowSave() override;
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnRSOpen() override;                         // only the rows of the letter's kit_type
    unsigned OnRSFetch(bool fetched) override;        // 0 stop, 1 take, 2 skip another type's row
    bool OnRowModify() override { return true; }
    bool OnFormRowDelete() override { return true; }
    void OnRowFinish(bool) override {}                // no pending-code check for this table

private:
    bool SaveFamily();
    bool FindOrCreateFamily();
    void AddSubfamilyOptions(COptions& options);

    bool m_bFamByID;                                  // families listed by code ("fam_byid")
};

// ---- Family option lists ------------------------------------------------------------------------------------
// Every family row, keyed by kit_id: "code - description" ordered by code when the company
// parameter "fam_byid" is set, else "description (code)" ordered by description.
class CKitFamilyHelper {
public:
    explicit CKitFamilyHelper(COptions& options);
};

// The options of a family field, read on a connection of its own. Choosing: the active families
// and the one named by `value`; otherwise only the families whose `column` equals `value`. An empty
// value adds an entry "0" with an empty label first. False when the query could not run.
bool HandleFamilyOptions(COptions& options, const char* column, const char* value, bool choosing, bool byCode);
// True when a family field's value names no family: empty, or the empty entry "0" of the lists above,
// which a post hands back like any other key (and the column then holds right-aligned).
bool NamesNoFamily(const char* code);

// ---- stk_det ----------------------------------------------------------------------------------------------------
// One stk_det row, members in column order. det_ety is "s" for suppliers; det_upnet, det_upmin,
// det_upmax and det_uplast are net unit costs in the base currency.
struct det_stru {
    unsigned long rfi;
    long det_kit;
    char det_ety[1 + 1];
    long det_ent;
    char det_kit_id[TextBytes(80)];
    char det_unit[TextBytes(15)];
    CDecimal det_up;
    CDecimal det_dsc1;
    CDecimal det_dsc2;
    CDecimal det_dsc3;
    CDecimal det_upnet;
    CDecimal det_upmin;
    CDecimal det_upmax;
    CDecimal det_uplast;
    char det_obs[TextBytes(40)];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CArticleDetails : public CKelmForm {
public:
    explicit CArticleDetails(CKelmModule* module = nullptr);

    const char* ID() override { return "det"; }
    const char* TableName() override { return "stk_det"; }
    const char* Title() override { return "_sArticle_Details"; }

    // det_kit: the articles (the current one selected); det_ent: the suppliers.
    bool OnAddOptions(const char* name, COptions& options) override;

    void GetData(det_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const det_stru& record);             // every member back into its column
};

// True when a stock movement or a saved (not temporary) document line of that line type ('P'
// article lines, 'S' service lines) uses the article. Asked on a connection of its own.
bool ItemHasTransactions(char lineType, unsigned long article);
