#pragma once
// The document series screens of the administration, one per document family, and the page of the
// company's print layout templates.
//
//   CSeriesForm          the common series screen over doc_series: which fields a series shows, the
//                        rules that protect numbering and signed documents, the list's next number
//   CFamilySeriesForm    the screen of one family ("sapp" = "doc_series" + family letter); a new
//                        series starts at the type chooser and is filled from the chosen type
//   CSeriesPrintOptions  a record form of the five print fields of a series
//   CDocTypeChooser      the document types of the screen's family to choose from
//   CLayoutTemplatesForm the layout-templates page ("www/includes/doctemplates.html", or
//                        "doctemplates_stock.html" for article documents)
//   AddSeriesPrintOptions the option lists of the print fields
//
// Creating a series: the add mode (201) without a chosen type shows the chooser; the chosen type's
// record number comes back as "dty_rfi" and stays in the session value "dty_rfi" until the next
// choice (a request with "ser:mode" restarts the choice); the add form is prefilled from the type.
//
// Layout template files: "documents/<database id>/doc_template_<kind>.html" under the installation
// root, kind one of inv, rec, fin, stock, trx, man; absent = the program's default layout. The folder
// is made (mode 0750) when missing; a template is written beside its final name and renamed over it.
//
// Saving protects what a post must not change: ser_id of a stored series, and ser_sqno and
// ser_numd of a signed series with final documents this year, are taken from the stored row.

#include "doctypes.h"
#include "templates.h"

#include "mydb.h"

#include <memory>
#include <string>

class CKelmModule;

class CSeriesPrintOptions : public CDocumentSeries {
public:
    explicit CSeriesPrintOptions(CMyDB& database);

    bool Home() override;                             // a cleared row, all fields enabled, the edit form
    bool HandleColInForm(const char* name) override;  // the five print fields only
    bool OnAddOptions(const char* name, COptions& options) override;
};

class CSeriesForm : public CDocumentSeries {
public:
    explicit CSeriesForm(CKelmModule* module);
    ~CSeriesForm() override;

    bool HandleColInForm(const char* name) override;
    bool OnRowAdd() override { return true; }
    // A signed type numbers always; with a final document of the series this year, the next number
    // is read-only too.
    bool OnRowModify() override;
    bool OnRowSave() override;
    void OnRowFinish(bool) override {}
    bool OnAddOptions(const char* name, COptions& options) override;
    // Not while a document header of the screen's entity names the series.
    bool RowCanDelete() override;
    bool RowCanModify() override;                     // series of the document language only
    bool OnRSOpen() override;
    unsigned OnRSFetch(bool fetched) override;
    void OnAfterListRow(CHtml* html) override;        // the next number and what the type processes
    bool EditImport() override;                       // the layout-templates page

    // A field's data through the table form, except ser_print, which is never drawn.
    virtual void DrawSeriesFieldData(const char* name, bool control);

    bool NextNumberLocked() const { return m_bNextNumberLocked; }

protected:
    // The document header table of an entity letter ("doc_c_dhd").
    static std::string HeaderTable(char entity);
    // The save rules of a numbered series' next number and of a new identifier. False refuses.
    bool CheckNextNumber();
    bool CheckNewIdentifier();

    CMyDB m_PrintDB;                                  // the print options' own connection
    std::unique_ptr<CSeriesPrintOptions> m_pPrintOptions;
    bool m_bNextNumberLocked = false;
};

class CFamilySeriesForm : public CSeriesForm {
public:
    CFamilySeriesForm(DocFamilies family, CKelmModule* module);

    const char* Title() override { return CDocumentTypes::DocFamTitle(m_eFamily); }
    bool Home() override;
    bool OnRowAdd() override;                         // filled from the chosen type
    bool OnAddOptions(const char* name, COptions& options) override;
    unsigned OnRSFetch(bool fetched) override;        // series of the family only

    DocFamilies GetFamily() const { return m_eFamily; }

private:
    DocFamilies m_eFamily;
    std::string m_sMenuID;
    std::string m_sMenuAttrs;
};

class CDocTypeChooser : public CDocumentTypes {
public:
    CDocTypeChooser(EntTypeEnum entity, DocFamilies family);

    bool OnRSOpen() override;
    unsigned OnRSFetch(bool fetched) override;        // the family's types of the document language
    bool OnList() override;
    void OnAfterListRow(CHtml* html) override;        // what the type processes

private:
    EntTypeEnum m_eEntity;
    DocFamilies m_eFamily;
};

class CLayoutTemplatesForm : public CHtmlForm {
public:
    CLayoutTemplatesForm(std::string path, EntTypeEnum entity);

    // view_inv ... view_man: the query of a sample document in that layout.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override { return m_sPath.c_str(); }
    CKelmForm* GetForm() override { return &m_Series; }

private:
    // The handler of the layout kinds' table: the query of the sample document of that letter.
    template <char Letter>
    bool DrawLayoutQuery(const char* name, bool doubleDollar, bool query);

    std::string m_sPath;
    EntTypeEnum m_eEntity;
    CDocumentSeries m_Series;
};

// The options of a print column of a series of that type; false for any other column.
bool AddSeriesPrintOptions(COptions& options, const char* typcod, const char* name);

// The six layout kinds: the `preview` value and its file name; null for any other value.
const char* LayoutTemplateFile(const std::string& preview);
