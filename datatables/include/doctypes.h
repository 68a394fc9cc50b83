#pragma once
// Document types and series.
//
// doc_types (CDocumentTypes) holds one row per document kind and language: the title printed on
// documents and the kind's flags; the administration program rebuilds it from the catalogue of
// dockinds.h. doc_series (CDocumentSeries) holds the numbering series: a series belongs to one type
// code, carries the next number (ser_sqno), the last final document issued in it (ser_last_dhd, the
// link of the signature chain) and the print settings. The document engine reads and advances a
// series with GetSeqNo / SetSeqNo inside the transaction that stores a final document.
//
// The small option-list helpers of the document forms live here too (currencies, rounding types,
// sales representatives, warehouses); the languages are CLanguageHelper of languagehelper.h.

#include "dockinds.h"
#include "kelmform.h"
#include "kstring.h"

#include <string>

class CKelmModule;

// ---- doc_types -------------------------------------------------------------------------------------------
class CDocumentTypes : public CKelmForm {
public:
    explicit CDocumentTypes(CKelmModule* module = nullptr);

    const char* ID() override { return "dty"; }
    const char* TableName() override { return "doc_types"; }
    const char* Title() override { return "_sDocument_Types"; }
    const char* TitleSingular() override { return "_sDocument_Type"; }

    bool OnAddOptions(const char* name, COptions& options) override;   // dty_docfam: the families
    bool OnRowModify() override;                      // dty_lang and dty_id become read-only
    unsigned OnRSFetch(bool fetched) override;        // 1 when fetched, else 0

    // ---- Family rules (pure) -------------------------------------------------------------------------
    // The family of a two-letter type code; an unknown document letter records "dty_id not defined".
    static DocFamilies GetDocFamily(const char* typcod);
    // Title key of a family; "Unknown DocFam 'x'" for any other letter (static text of the last call).
    static const char* DocFamTitle(DocFamilies family);
    static const char* GetBGColor(DocFamilies family);           // "#000000" for an unknown family
    static EntTypeEnum EntType(DocFamilies family);              // c for an unknown family
    // Whether a kind of that letter and family belongs in the document menu; a menu above 12
    // records "DocMenu not handled" and answers true.
    static bool DocFamilyValidForMenu(char docLetter, DocFamilies family, DocMenuEnum menu);
    // The eleven families, key the letter, label the title key: i p f s d 2 w o v r m.
    static void LoadDocFamilyOptions(COptions& options);
};

// ---- doc_series ------------------------------------------------------------------------------------------
// One series row. Texts hold at most the column width and a terminating NUL.
struct ser_stru {
    unsigned long rfi;
    char ser_lang[TextBytes(5)];
    char ser_mod[1 + 1];
    char ser_docfam[1 + 1];
    char ser_doc[1 + 1];
    char ser_ent[1 + 1];
    char ser_id[TextBytes(4)];
    char ser_typcod[TextBytes(2)];
    char ser_title[TextBytes(30)];
    long ser_dty;
    char ser_c_mnu_u[1 + 1];
    char ser_descr[1023 + 1];
    char ser_numd[1 + 1];
    char ser_sqno[TextBytes(15)];
    short ser_copies;
    char ser_dft[1 + 1];
    short ser_o_sel;
    char ser_form[TextBytes(255)];
    short ser_o_lst;
    char ser_p_loading[1 + 1];
    char ser_p_logo[TextBytes(2)];
    char ser_p_lang[TextBytes(5)];
    char ser_prtnow[1 + 1];
    short ser_p_lines;
    short ser_p_copies;
    char ser_p_model[TextBytes(2)];
    char ser_print[TextBytes(255)];
    char ser_f_noship[1 + 1];
    long ser_loc;
    long ser_loc2;
    long ser_pos;
    long ser_user;
    char ser_c_mnu_e[1 + 1];
    long ser_last_dhd;
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CDocumentSeries : public CKelmForm {
public:
    explicit CDocumentSeries(CKelmModule* module = nullptr);

    const char* ID() override { return "ser"; }
    const char* TableName() override { return "doc_series"; }
    const char* Title() override { return "_sDocument_Series"; }
    const char* TitleSingular() override { return "_sDocument_Series"; }
    const char* ClassName() override { return "CDocumentSeries"; }

    bool OnAddOptions(const char* name, COptions& options) override;
    // A new series, or a change of its identifier, type or next number, must pass
    // CheckSignedNumbers; the engine's advance (SetSeqNo) only counts on from the number given.
    bool OnRowSave() override;
    // With the user log on: "_sSeries_updated" with ser_id, ser_title and ser_sqno.
    void AutoLogAction(modeType mode) override;

    // For a series of a signed type (IsDocSigned): false, with the refusal reported as
    // errInvalidInput, when its identifier as stored or its next number would give document numbers
    // the audit file refuses (CDocSignature::FitsAuditFile). An empty next number gives no number
    // at all, which the final save refuses.
    bool CheckSignedNumbers();

    // The next number of the loaded series; "0" when no series row is loaded.
    const char* GetSeqNo();
    // Stores the next number and, when lastDocument is not 0, the last document of the loaded series
    // in one row save. False as soon as a step fails (the caller rolls back).
    bool SetSeqNo(const char* number, unsigned long lastDocument);

    // 1 (take the row) when the type code belongs to the family, else 2 (skip it).
    static unsigned OnRSFetchByDocFamily(const char* typcod, DocFamilies family);
    // The print-setting lists: 0 languages, 1 print models, 2 logos, 3 copies per page, 4 lines per
    // page; any other group adds nothing. The last argument is not consulted.
    static void AddPrintOptions(const char* typcod, int group, COptions& options, bool unused = false);

    void GetData(ser_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const ser_stru& record);             // every member back into its column

private:
    std::string m_sSeqNo;                             // result of GetSeqNo
    bool m_bAdvancing = false;                        // SetSeqNo is saving the row
};

// The series a user may pick: rows of that entity letter in the document language that are
// available (ser_c_mnu_u "1" or "2") and, with a family, whose type code is of that family.
// Key the row id, label "title (id)".
void EnumAvailableSeries(COptions& options, EntTypeEnum entity, DocFamilies family = famNone);

// ---- Option-list helpers of the document forms (each fills the list given to it) -----------------------
class CCurrencyHelper {
public:
    explicit CCurrencyHelper(COptions& options);   // the base currency selected, then sys_currencies
};

class CRoundingTypeHelper {
public:
    explicit CRoundingTypeHelper(COptions& options);   // Default, Unit, Half, Before_Qty
};

class CSalesRepHelper {
public:
    explicit CSalesRepHelper(COptions& options);   // active sales representatives, labels of 16 characters
};

class CWarehouseHelper {
public:
    explicit CWarehouseHelper(COptions& options);  // the warehouses by code
};
