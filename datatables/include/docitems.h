#pragma once
// The tables a document owns besides its header, one set per entity letter:
//
//   doc_<t>_dit  CDocItems       the lines (articles, services, other documents)
//   doc_<t>_dvl  CDocValue       value and tax lines (tax lines carry dvl_type "TI")
//   doc_<t>_dcm  CDocComment     printed comments; rows with dcm_dhd 0 are comment templates
//   doc_<t>_snb  CDocSNBuffer    serial numbers held for a line and article
//   doc_<t>_dci  CDocLineReason  reasons entered for a voided document, a document or a line
//
// Every row points to its header by row id (dit_dhd, dvl_dhd ...). The document engine moves whole
// lines and value lines with GetData / SetData through dit_stru and dvl_stru.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"

#include <string>

class CKelmModule;

// One document line. Texts hold at most the column width and a terminating NUL; row ids and
// numbers are long, amounts CDecimal, dates CMyDateTime. GetData zeroes the record first.
struct dit_stru {
    unsigned long rfi;
    long dit_dhd;
    CMyDateTime dit_dt;
    char dit_typcod[TextBytes(2)];
    char dit_type[1 + 1];
    long dit_itm;
    long dit_op1;
    char dit_op1_id[TextBytes(20)];
    long dit_op2;
    char dit_op2_id[TextBytes(20)];
    long dit_fam;
    char dit_kit_id[TextBytes(15)];
    char dit_descr[TextBytes(80)];
    char dit_descr2[TextBytes(80)];
    long dit_org;
    long dit_po_dhd;
    long dit_po_dit;
    char dit_po_ref[TextBytes(20)];
    CDecimal dit_po_qty;
    CDecimal dit_qty;
    char dit_unit[TextBytes(15)];
    long dit_vols;
    char dit_cur[TextBytes(5)];
    CDecimal dit_exg;
    CMyDateTime dit_exdt;
    CDecimal dit_up;
    CDecimal dit_uc;
    CDecimal dit_dsc1;
    CDecimal dit_dsc2;
    CDecimal dit_dsc3;
    CDecimal dit_dsc4;
    CDecimal dit_dsc5;              // an amount kept in a percent column (three decimals)
    CDecimal dit_tliq;
    CDecimal dit_tax;
    char dit_s_taxinc[1 + 1];
    CDecimal dit_tax2;
    long dit_loc1;
    long dit_loc2;
    long dit_bdg;
    char dit_s_stt[6 + 1];
    CDecimal dit_s_qty;
    char dit_s_prc[1 + 1];
    char dit_s_pck[1 + 1];
    char dit_s_shp[1 + 1];
    char dit_s_lbl[1 + 1];
    char dit_s_stt2[6 + 1];
    long dit_r_4;
    long dit_pos;
    long dit_wrk;
    long dit_prj;
    long dit_order;
    long dit_srvemp;
    CDecimal dit_auxp1;
    CDecimal dit_auxp2;
    CDecimal dit_auxq1;
    CDecimal dit_auxq2;
    char dit_batch[TextBytes(20)];
    CMyDateTime dit_bestbef;
    CMyDateTime dit_auxd1;
    CMyDateTime dit_auxd2;
    char dit_grossw[TextBytes(15)];
    char dit_netw[TextBytes(15)];
    char dit_unitvol[TextBytes(15)];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

// One value or tax line. In a tax line: dvl_pct the rate, dvl_amt the taxable base, dvl_netamt the
// tax-inclusive amount, dvl_val the tax, dvl_s_net "1" when the amounts were tax-inclusive.
struct dvl_stru {
    unsigned long rfi;
    long dvl_dhd;
    char dvl_type[TextBytes(4)];
    char dvl_cur[TextBytes(5)];
    char dvl_s_net[1 + 1];
    CDecimal dvl_amt;
    CDecimal dvl_netamt;
    CDecimal dvl_pct;
    CDecimal dvl_val;
    long dvl_bdg;
};

// ---- doc_<t>_dit -----------------------------------------------------------------------------------------
class CDocItems : public CEntForm {
public:
    // letter etNone: the letter of the module the table is registered in.
    CDocItems(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dit"; }
    const char* ClassName() override { return "CDocItems"; }
    const char* Title() override { return "_sItems"; }
    const char* TitleSingular() override { return "_sItem"; }

    bool OnRowAdd() override;                         // both status texts "000000"
    // dit_op1 / dit_op2: the article options when the company uses them.
    bool OnAddOptions(const char* name, COptions& options) override;
    // In the food industry the quantity and price are labelled as net quantity and net price.
    void DrawFieldLabel(const char* name) override;
    bool OnListImportCol(CCol& column) override;      // every column but dit_dt

    void GetData(dit_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const dit_stru& record);             // every member back into its column
};

// ---- doc_<t>_dvl -----------------------------------------------------------------------------------------
class CDocValue : public CEntForm {
public:
    CDocValue(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dvl"; }
    const char* ClassName() override { return "CDocValue"; }

    // dvl_cur: the currencies, the base currency selected when nothing is.
    bool OnAddOptions(const char* name, COptions& options) override;

    void GetData(dvl_stru& record);
    bool SetData(const dvl_stru& record);
};

// ---- doc_<t>_dcm -----------------------------------------------------------------------------------------
class CDocComment : public CEntForm {
public:
    // dcm_ser of the comments that belong to the customer-service area and to no series.
    static constexpr long kServiceAreaSeries = 9999;

    CDocComment(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dcm"; }
    const char* ClassName() override { return "CDocComment"; }
    const char* Title() override { return "_sNotes/Comments"; }

    bool OnRowAdd() override;                         // a template: dcm_dhd 0, dcm_pri 1, dcm_ser 0
    bool OnList() override;                           // the list shows templates only
    // dcm_ser: the series of the document language and the current module's entity letter.
    bool OnAddOptions(const char* name, COptions& options) override;

    // The non-empty comments of a document (document 0: the templates) for a series, in dcm_pri
    // order, appended to the array. False when nothing was found or the query failed.
    bool LoadCmts(unsigned long document, unsigned long series, StringArray& texts);
    // The same joined by line feeds and appended to the text (after a line feed when not empty).
    bool LoadCmts(unsigned long document, unsigned long series, std::string& text);
};

// ---- doc_<t>_snb -----------------------------------------------------------------------------------------
class CDocSNBuffer : public CEntForm {
public:
    CDocSNBuffer(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "snb"; }
};

// ---- doc_<t>_dci -----------------------------------------------------------------------------------------
class CDocLineReason : public CEntForm {
public:
    // The kind of a reason, held as its letter in dci_type.
    enum ReasonType : char {
        reasonVoided = 'A',                           // why a document was voided
        reasonDocument = 'C',                         // a reason of the whole document
        reasonLine = 'F',                             // a reason of one line (dci_dit = its row id)
    };
    // A line id that matches the reason of any line.
    static constexpr unsigned long kAnyLine = 2147483647;

    CDocLineReason(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dci"; }
    const char* ClassName() override { return "CDocLineReason"; }
    const char* Title() override { return "_sReason"; }

    // Refuses a kind other than A, C or F ("Invalid dci_type: '%c'"), and silently an empty reason.
    bool OnRowSave() override;
    // dci_reason: one entry per non-empty line of the choice text.
    bool OnAddOptions(const char* name, COptions& options) override;

    // Loads the reason of that document, line (kAnyLine: any) and kind, trimmed. True when a
    // non-empty reason was found; otherwise the row is left cleared.
    bool LoadReason(unsigned long document, unsigned long line, ReasonType kind);
    // Writes the reason control block: a div "LineRsn" with the translated title, the dci_reason
    // control (a drop-down of the choice text when one is given), the hidden dci_type and, with
    // `saveButton`, a "_sSave" button. Field names take the column-id suffix.
    void InputReason(const char* titleKey, unsigned unused, unsigned suffix, ReasonType kind,
                     const char* reason, bool saveButton, const char* choices = nullptr);
    // Stores the current row's reason and comment as the only reason of that document, line and
    // kind. An empty reason stores nothing and keeps the old one (false); a failed save also
    // keeps the old one.
    bool SaveReason(unsigned long document, unsigned long line, ReasonType kind);

    const char* GetChoices() const { return m_sChoices.c_str(); }

private:
    std::string m_sChoices;                           // one choice of dci_reason per line
};
