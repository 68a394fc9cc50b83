#pragma once
// A commercial document that prints itself through the document print templates.
//
// Printing is one request: the screen that shows the document (the record screen, batch printing,
// the point of sale) loads it and calls printDocument. The document resolves the print settings of
// its series, finds the template file, writes every copy and page of the printed form into the page
// body, sets the request variable "printFile" to the template's path, marks the answer as a printed
// document (CAppStatus::m_bIsPrintingDoc) and names the PDF download (GetPrintFileName). The
// framework then sends the body as the page to print, or converts it to a PDF when the request asked
// for one (pdfoutput.h).
//
// Settings read from the document's series (doc_series), with the value that hands the choice on:
//   ser_p_lines   lines per page       999: user profile "prtlin"
//   ser_p_logo    logo option          9:   user profile "prtopt" (0 there gives 1)
//   ser_p_model   layout number        99:  company profile "prtsel"; 0 for types printed with the
//                                           default layout (DocUsesDefaultLayout)
//   ser_p_lang    print language       ".": user profile "prtlang", used only when it is a language
//                                           of CLanguageHelper (otherwise the document language)
//   ser_p_copies  copies per page      1: each page on its own sheet; other values: two pages a sheet
//   ser_copies    copies               clamped to 1..16
//   ser_print     the series' own template file name (empty: the default name of the document kind)
// The user profile "hideprice" (0, 1 amounts only, 2 no prices) applies to the type codes G, N, T
// and to 1, 2 other than stock documents.
//
// Layouts below 10 are normal layouts (DocPrintNormal), 10 and above label layouts (DocPrintLabel).
// Template files are searched (GetDocPrintTemplate) under the installation's "documents" folder,
// then the company's "documents/<database id>", each first in the layout's numbered folder, then
// in www/html/<layout> and www/html/0.
//
// The template language (normal layouts): lines end at LF or CR, longer than 8,191 characters are
// cut there. "//#" starts a comment. Keywords: "PDF_BACKGROUND_IMAGE <file>", "ROWSBLOCK_BEGIN [n]",
// "ROWSBLOCK_END", "ROWDATA_BEGIN [n] [FIXED]" ... "ROWDATA_END" (the lines written once per document
// line), "FINAL_BEGIN" ... "FINAL_END" (held back on every page but the last). Toggle lines
// ("<!--pdf-->", "<!--nopdf-->", "<!--srep-->", "<!--shipping-->", "<!--dsc1-->" .. "<!--dsc3-->",
// "<!--tax1-->" .. "<!--tax3-->", "<!--auxp1-->", "<!--auxp2-->", "<!--auxq1-->", "<!--auxq2-->",
// "<!--batch-->", "<!--bestbefore-->", "<!--auxd1-->", "<!--auxd2-->", "<!--opt1-->" .. "<!--opt3-->")
// switch the lines after them on and off; they are not reset between copies or pages, so a template
// closes every toggle it opens. Variables: "$name" the value, "$$name" the label, "$?name" the label
// when the value is not empty; "3+$excols" adds the document's extra columns to a column span. Label
// layouts repeat the template for each "<!--item-->" position; "LABEL_SHEET <n>" sizes the sheet,
// and the user profile "Label40" keeps the positions used on the last sheet.
//
// The print counter (dhd_n_print) rises by one after each completed normal run, on a connection of its
// own; each printDocument writes one sys_log entry (mode 501) naming the template.
//
// Payment references (generateEasypaymentRef): one form-encoded POST to the gateway of easypay_config
// row 1 ("enable_epg" in the company profile switches it on), whose XML reply ("getautoMB") becomes a
// row of easypay_paymtgw for the document. The authorisation code never reaches a log.
//
// Nothing throws: failures are false answers with their reason in the error list.

#include "doc_lib.h"

#include <string>
#include <vector>

class CCURL;
class CCol;
class CFieldArgs;
class CRenderVar;

// The owner: the record screen that embeds the document (CDocDetails). Only its template variables
// are asked of it, so the document knows it by that interface.
class CPrintableDocument : public CKelmDoc {
public:
    CPrintableDocument(EntTypeEnum type, CRenderVar* owner);
    ~CPrintableDocument() override;

    // ---- Virtual operations ---------------------------------------------------------------------------
    // RenderDocVar with no column, output on and no field arguments.
    bool RenderVar(const char* name, bool label, bool query) override;
    // The base's flags, then the batch flag again (below).
    void SetDiscountsAndFiscalities(bool discount1, bool discount2, bool discount3, bool tax1, bool tax2, bool tax3,
                                    bool option1, bool option2, bool option3) override;

    // The company's batch feature, kept only for documents that move stock in or out of a warehouse
    // (their move letter neither 'C' nor 'P').
    bool HasBatch() const { return m_bBatch; }

    // ---- Print settings --------------------------------------------------------------------------------
    void SetDocLinesPerPage(unsigned lines) { m_nLinesPerPage = lines; }
    unsigned GetDocLinesPerPage() const { return m_nLinesPerPage; }
    void SetDocCopiesPerPage(unsigned copies) { m_nCopiesPerPage = copies; }
    unsigned GetDocCopiesPerPage() const { return m_nCopiesPerPage; }
    void SetDocPrintLogoOption(unsigned option) { m_nLogoOption = option; }
    unsigned GetDocPrintLogoOption() const { return m_nLogoOption; }
    void SetDocTemplateSelect(unsigned select) { m_nTemplateSelect = select; }
    unsigned GetDocTemplateSelect() const { return m_nTemplateSelect; }
    // 2..16 kept, above 16 gives 16, anything else (0, and negative numbers passed in) 1.
    void SetDocPrintCopies(unsigned copies);
    unsigned GetDocPrintCopies() const { return m_nCopies; }
    // GetPrintFileName of the header ("CI-FT-00012"); valid until the next call.
    const char* GetDocPrintFileName();

    // ---- Printing -----------------------------------------------------------------------------------------
    // Prints the loaded document (header, lines, party and addresses loaded by the caller): loads its
    // series when needed ("_sDocument_Series_not_loaded"), checkSettingsAndPrint, then the sys_log
    // entry. False when nothing or not all was printed.
    bool printDocument();
    // The settings of the series, the template ("%s: %s (1)" with "_eMissing_file" when none) and
    // the run of DocPrintNormal or DocPrintLabel.
    bool checkSettingsAndPrint();
    // Whether a template would be found for the document, without printing and without reporting
    // a missing one (the toolbar shows its own warning).
    bool CheckPrintFile();
    // The row of the loaded document's series (dhd_ser and dhd_typcod in the document language), read
    // once; false with "_sDocument_Series_not_loaded" when there is none.
    bool GetDocSeries(ser_stru& series);
    // The layout preview's sample: a new document of the series whose type code is the request's
    // "doc_preview" and "enttype" letters, in the document language, with fixed texts and lines
    // (an article line for invoices, then a text line) and its totals. False, with the reason
    // reported, when a letter is missing or the series is not there.
    bool generateSampleDocument();

    // ---- The template language -------------------------------------------------------------------------
    // One template line: toggles, column arithmetic and variables.
    void DocPrintScanInput(const char* line);
    // One variable with its "$", "$$" or "$?" prefix; "&nbsp;" when it is not known or suppressed.
    void DocPrintRenderVar(const char* variable);
    // Every copy and page of a normal layout, then the print counter. False when the template cannot
    // be opened ("%s: %s (2)") or the counter cannot be raised.
    bool DocPrintNormal(const char* path);
    // A label layout; false when the template cannot be opened ("%s: %s (3)").
    bool DocPrintLabel(const char* path);

    // ---- Variables ------------------------------------------------------------------------------------------
    // Renders one variable (name without its "$"). True when rendered or left empty by its rule,
    // false when the name is not known. With `output` off nothing is written: vocabulary names answer
    // true and a column name hands its column back through `column` (which is cleared first).
    bool RenderDocVar(const char* name, bool label, bool query, CCol** column, bool output, CFieldArgs* args);
    // The printed number of line `index` of GetRows: the lines up to it that count (a 'D' line with
    // an item, any other with a quantity); 0 when that line itself does not count.
    unsigned getLineNo(int index) const;
    // The payment-gateway variables ("paymtgw", "dds_cred_id", "deb_auth"); false for any other name.
    bool RenderVarPlugins(const char* name, bool label);

    // ---- Logo, status ----------------------------------------------------------------------------------------
    // Reads the company's logo text and footer (request variable "DocFooterText"), or those of the
    // workstation's location when it has its own logo; once per object.
    void InitDocLogo();
    const char* GetDocLogoText();
    const char* GetDocLogoImage();          // always "": nothing names a logo image
    bool DocLogoUseWorkstationLocation();
    // The status block of the record screen: reasons, state, related documents and payments,
    // operator, print count, creation and saving. Every stored text is written escaped. False only
    // when its reading objects cannot be made ("_sMemory").
    bool printStatusInfo();

    // ---- Payment references ---------------------------------------------------------------------------------
    // Requests a reference for the loaded document and stores the reply; true when a row was stored,
    // and true without doing anything while the gateway is off.
    bool generateEasypaymentRef();

    // ---- The tables the record screen's forms draw (they live as long as the document) ----------------
    CDocHeadForm& HeadTable() { return m_Head; }
    CDocItems& ItemsTable() { return m_Items; }
    // Lent out, the party and billing address tables may change: the document no longer counts on
    // holding their rows as it read them (SetDocEntity reads them again).
    CEntityFile& EntityTable()
    {
        m_nPartyHeld = 0;
        return m_Entity;
    }
    CEntFormAddress& BillAddrTable()
    {
        m_nBillAddrHeld = m_nBusinessAddrAbsent = 0;
        return m_BillAddr;
    }
    CDocValue& TaxLinesTable() { return m_Values; }
    CStockItem& ArticleTable() { return m_Article; }
    CEntityContact& ContactTable() { return m_Contact; }
    CDocTaxes& Taxes() { return m_Taxes; }
    CDocSignature& SignatureTable() { return m_Signature; }
    CDocumentSeries& SeriesTable() { return m_Series; }
    CDocLineReason& ReasonTable() { return m_LineReason; }
    COptions& LineReasons() { return m_RowReasons; }       // by the line's record number
    COptions& DocReasons() { return m_HeadReasons; }       // by the reason kind letter

private:
    friend class CPrintVariables;           // the vocabulary of the variables (src/printvars*.cpp)

    bool LoadDocSeries();                   // GetDocSeries without the copy; reads the header first

    enum Toggle : unsigned {
        tgNoPdf, tgPdf, tgSrep, tgShipping,
        tgDsc1, tgDsc2, tgDsc3, tgTax1, tgTax2, tgTax3,
        tgAuxPrice1, tgAuxPrice2, tgAuxQty1, tgAuxQty2, tgBatch, tgBestBefore, tgAuxDate1, tgAuxDate2,
        tgOpt1, tgOpt2, tgOpt3,
        tgCount
    };

    void ResetBatchFlag();
    unsigned ModeDigit();                   // the sixth status character, 0 when it is '0' or lower
    bool FlipToggle(const char* line);      // true when the line held a marker
    bool DroppedByToggles();
    bool FeatureOn(unsigned toggle);
    unsigned ExtraColumns();
    // Document line `index` into the line record and tables; false when the row is skipped.
    bool LoadLineForPrint(int index);
    void ClearLineForPrint();
    void WriteLogo(const char* modifier);

    std::string m_sPrintFileName;
    unsigned m_nCopies = 1;
    int m_nCurrentCopy = 0;
    unsigned m_nLogoOption = 1;
    unsigned m_nTemplateSelect = 0;
    unsigned m_nLinesPerPage = 0;
    unsigned m_nCopiesPerPage = 0;
    unsigned m_nPages = 0;
    unsigned m_nCurrentPage = 0;            // 0-based
    int m_nItemCounter = 0;
    int m_nTaxLineIndex = 0;
    unsigned char m_nHidePrices = 0;        // 0 prices shown, 1 amounts only, 2 no prices
    bool m_bSignaturePrinted = false;
    bool m_Toggles[tgCount] = {};
    bool m_bHasAuxPrice1 = false, m_bHasAuxPrice2 = false, m_bHasAuxQty1 = false, m_bHasAuxQty2 = false;
    bool m_bBatch = false, m_bHasBestBefore = false, m_bHasAuxDate1 = false, m_bHasAuxDate2 = false;
    bool m_bSuppressVars = false;           // label positions being skipped: every variable "&nbsp;"
    bool m_bSkipLinesWithoutArticle = false;
    bool m_bLogoRead = false;
    bool m_bLogoOfLocation = false;
    std::string m_sLogoText;
    std::string m_sLogoImage;
    int m_nCurrentLineNo = 0;
    CRenderVar* m_pOwner;                   // not owned; may be null
};

// ---- Templates ------------------------------------------------------------------------------------------------
// Chooses the template file of a document and finds it. `seriesFile` may be empty; `select` is the
// layout number (set to 0 when the file is found only under www/html/0); `mode` the sixth status
// character as a number; `origin` the first character of dhd_f_go; `rawModel` the layout number
// before 99 was replaced. True with the full path; false with `path` the series file name, and with
// "_sMissing_template_file" reported when there is none (unless `report` is off: a question only).
bool GetDocPrintTemplate(const char* seriesFile, unsigned& select, const char* typcod, unsigned mode, char origin,
                         std::string& path, unsigned rawModel, bool report = true);
// The path of a named template file under "documents", "www/html" or the company's documents
// folder, in that order; "" when none exists.
std::string LocateTemplateFile(const char* name);

// ---- Tax summary ---------------------------------------------------------------------------------------------
// Writes the tax lines as a table (`table`) or inline; `style` picks the variant ("tax_info3...": rows
// only, "doc_taxes2": larger print, "doc_taxinfo": a rule under the titles), null for none.
void DrawTaxResume(const std::vector<dvl_stru>& taxes, bool table, const char* style);

// ---- Payment gateway ------------------------------------------------------------------------------------------
// Appends "name=value" to a form-encoded body, "&" between fields, the value URL-encoded by the client
// that will send the body. In diagnostics mode the field is logged, except the value of "s_code",
// which never is.
void AddPostField(CCURL& client, std::string& body, const char* name, const char* value);

// ---- Print choices ---------------------------------------------------------------------------------------------
// Whether printouts of the type code follow the user profile's "hideprice": the letters G, N and T,
// and 1 and 2 other than the stock side's.
bool MayHidePrices(const char* typcod);
