#pragma once
// The record screen of one project and its record page form.
//
//   CProjectRecordForm  the record page over www/includes/prj_record.html (the whole record, editable)
//                       or prj_id.html (the heading above the sales and account pages); reads a post
//                       back into the project row
//   CProjectDetails     the screen under the state prefix "WDet" (src/projectdetails.cpp)
//
// States ("WDet:stt"; "WDet:step" the page; "WDet:rfi" the record, "entrfi" taking precedence):
//   0    none: the module's list or home page shows (CProjectBrowser::Manager)
//   110  view: step 1 the record, 2 the sales overview, 3 the account page (empty), 4 and 9 an
//        empty frame; any other step shows the record
//   201  add: "_aSave" stores the project and goes to 0 (the module's home page); Cancel to 0
//   202  modify: "_aSave" stores it, unless it changed since it was loaded, and goes to 110
//   302  delete: a posted "_aDelete" removes it in one transaction and resets the screen
//   501  print: nothing is written
// Add needs the module's right 'a', modify 'e', delete 'd', whatever the request names: without it
// nothing is written and "_sAccess_Denied" is reported. "docrfi" shows one of the project's own
// documents (dhd_prj) inside the page; any other number is ignored.

#include "projects.h"
#include "listing.h"

#include "templates.h"

#include "forms.h"
#include "screens.h"

#include "mydb.h"

#include <string>
#include <vector>

struct dhd_stru;

class CProjectRecordForm : public CTemplateParser, public CBasicForm {
public:
    // The table stays the caller's. Switches on its stale-edit check.
    explicit CProjectRecordForm(CProjectFile& projects);
    ~CProjectRecordForm() override;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* _GetFileName() override;
    CCol* GetCol(const char* name) override;

    // The style sheet and styles (unless printing), the hidden fields, the template and the
    // stale-edit stamp.
    void Display();
    // The posted values of the template's columns (the template scanned first when not drawn yet).
    void GetFormData();

    void SetEditing(bool editing) { m_bEditing = editing; }
    void SetHeaderOnly(bool header) { m_bHeaderOnly = header; }

private:
    CProjectFile& m_Projects;
    std::vector<CCol*> m_Cols;                        // the template's columns, in drawing order
    bool m_bEditing = false;
    bool m_bHeaderOnly = false;
    std::string m_sPath;
};

class CProjectDetails : public CBasicDetails {
public:
    explicit CProjectDetails(EntTypeEnum kind);
    ~CProjectDetails() override;

    bool CanDelete() override;                        // the row's may-delete flag and the right 'd'
    bool CanEdit() override;                          // the row's may-edit flag and the right 'e'
    virtual void DrawCommands(modeType mode);

    // Runs the screen for one request; false when it ended (the module's list or home follows).
    bool Details();
    // The project row and its flags; false (flags clear) for 0 or a missing row.
    bool LoadRecord(unsigned long id);
    // The project's yearly sales overview.
    void ProdAnalytics(unsigned long id);
    // The printed record and the account rows of a project: nothing is written.
    void PrintRecord(CHtml& html, dhd_stru& doc, bool flag);
    void AccountRow(CHtml& html, dhd_stru& doc, bool flag);

    CProjectFile& Projects() { return m_ProjectFile; }

private:
    void Add(CProjectRecordForm& form, bool save);
    void Modify(CProjectRecordForm& form, bool save);
    void Delete(bool confirmed);
    bool HostedDocument();
    bool OwnDocument(unsigned long doc);

    CProjectFile m_ProjectFile;
    EntTypeEnum m_eKind;
    CMyDB m_Db;                                       // the checks of hosted documents
};
