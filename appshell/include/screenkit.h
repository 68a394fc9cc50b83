#pragma once
// Small screens that other screens are built from.
//
//   CManagedForm       a complete record screen over one table: the list of its rows, the display
//                      of one, its add, modify and delete cycle, a toolbar, rights and a repost guard.
//   CWizardManager     a sequence of template pages moved through with Previous, Next and Finish;
//   CWizardPageRender  one of its pages.
//   CAttrs             the yes/no attributes of one record, as check boxes, and their storage;
//   CSelAttrs          the attributes as report criteria (yes, no, ignore; all or any);
//   CKelmFormRadio     the radio-button field of the criteria.
//   COptionsRadio      the radio group "doc_option" over a list of its own.
//   CActionItemForm    the form of a new task for a customer or supplier.
//   CDateRangeForm     the one-line from-date, to-date, display and update form above a report.
//
// Stored data and request names these screens rely on:
//   - CManagedForm keeps its screen in two session values, "<form id>_r" (the record number) and
//     "<form id>_s" (the mode: 101 list, 110 display, 201 add, 202 modify), unless the screen names
//     them otherwise. A posted page carries both as hidden inputs and the form id with "1" (the
//     marker that tells a posted form from a link). The request variable "skipManagedPerms" lets a
//     screen that checked rights itself skip the module permissions.
//   - A wizard's current page index lives in the user profile under "cpage_<wizard name>" and in a
//     hidden input of that name; a posted index is clamped to the pages that exist.
//   - Attributes (sys_attrs): a definition row has boo_ent 0, boo_name, boo_s_val "1" when checked by
//     default, boo_s_crit "1" when usable as a criterion; a value row (the record has the attribute)
//     has boo_ent = the record, boo_rfi = the definition, a copy of the name and boo_s_val 1. The
//     check boxes are "boo<row>" with the name in the hidden "boo<row>n". The criteria keep their
//     conditions in the user profile as "attrs_<definition>" (0 no, 1 yes, 2 ignore; 2 when absent)
//     and the match-all choice as "sel_boo_and".
//   - A task form keeps the last values typed under "<key prefix><column>" in the session, and its
//     check box under "<key prefix>add_action"; without a prefix nothing is kept.
//   - The date range keeps the user's dates in the user profile under "_lFrom" and "_lTo" (group
//     "9"); its posted form carries "bRangeForm".
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "entactions.h"
#include "recattributes.h"
#include "templates.h"

#include "forms.h"
#include "kelmform.h"
#include "screens.h"
#include "toolbar.h"

#include "datetime.h"
#include "listing.h"
#include "mydb.h"
#include "options.h"

#include <memory>
#include <string>
#include <vector>

// ---- CManagedForm: a record screen over one table --------------------------------------------------------------
// States and their transitions (ManageForm, once per request):
//   101 list     a row clicked                          -> 110
//                "_aNew" (adding allowed, rights 'a')   -> 201
//                "_aBack" / "_aCancel"                  -> the caller's screen (false)
//   110 display  "_aModify" (RowCanModify, rights 'e')  -> 202
//                "_aDelete" (RowCanDelete, rights 'd')  -> the initial mode
//                "_aBack" / "_aCancel"                  -> 101 with the list, else the caller (false)
//   201 add      "_aSave" (rights 'a')                  -> the initial mode; "_aCancel" -> 101 or the caller
//   202 modify   "_aSave" (rights 'e')                  -> the initial mode; "_aCancel" -> the initial mode
// A save or delete refused for want of rights reports "_sAccess_Denied" and shows mode 110; a save
// is written only while the page's action number is pending, so a page posted twice writes once.
class CManagedForm : public CGenericForm {
public:
    // The template lies in the includes folder; "" or null draws the record form's own edit screen.
    // The record form and the hook stay the caller's; either may be null.
    CManagedForm(const char* formID, const char* templateName, CKelmForm* form, CRenderVar* hook,
                 modeType initialMode);
    ~CManagedForm() override;

    const char* GetFileName() override;
    // "edit" draws the whole record form (editable in 201 and 202); then the hook and the base.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // ---- The virtual operations added here, in slot order ---------------------------------------------
    virtual void BrowseRecords(bool reset);
    // False: the user left the screen (the caller shows what comes before it).
    virtual bool ManageForm(bool reset);
    virtual unsigned OnBrowseRows(CQuorinListing& listing);   // the rows drawn
    virtual void DrawToolbar();
    virtual void OnPrepareFilters(CKelmForm& form);           // nothing
    virtual void OnRowSave();                                 // after a save; nothing
    virtual void OnRowDelete();                               // after a delete; nothing
    virtual void OnGetFormData();                             // after the posted values; nothing
    virtual bool OnEditBegin();                               // true: "_aNew" and "_aModify" may edit
    virtual bool OnRenderToolbar();                           // false; true draws no toolbar

    void SetTemplateFile(const char* name) { m_sTemplate = name ? name : ""; }
    bool HasBack() const { return m_bBack; }
    void HasBack(bool on) { m_bBack = on; }
    bool HasBrowseRecords() const { return m_bBrowse; }
    void HasBrowseRecords(bool on) { m_bBrowse = on; }
    modeType menuMode() const { return m_eMode; }
    void menuMode(modeType mode) { m_eMode = mode; }
    const char* GetFormID() const { return m_sFormID.c_str(); }
    void SetVarNameRFI(const char* name) { m_sVarRFI = name ? name : ""; }
    void SetVarNameState(const char* name) { m_sVarState = name ? name : ""; }
    const char* GetVarNameRFI() const { return m_sVarRFI.c_str(); }
    const char* GetVarNameState() const { return m_sVarState.c_str(); }
    unsigned long GetRFI() const { return m_nRFI; }

    // Starts a row of the list; a clickable row opens the record form's current row for display.
    void RowBeginForThisRecord(CHtml& html, bool clickable);

private:
    bool HandleButtons(bool posted, bool& keepInput, bool& answer);
    void Save(bool& keepInput);
    void Delete(bool& keepInput);
    bool Allowed(char operation);
    void EnterMode(bool posted, bool keepInput);
    std::string DisplayLink(unsigned long id) const;

    CKelmForm* m_pRecordForm;                         // not owned; may be null
    std::string m_sFormID;
    std::string m_sTemplate;
    std::string m_sVarRFI;
    std::string m_sVarState;
    std::string m_sPath;                              // result of GetFileName
    bool m_bBack = false;
    bool m_bBrowse = false;
    modeType m_eInitialMode;
    modeType m_eMode;
    unsigned long m_nRFI = 0;
};

// ---- CWizardManager and CWizardPageRender: template pages in sequence -------------------------------------------
class CWizardPageRender;

class CWizardManager {
public:
    explicit CWizardManager(const char* name = nullptr);
    CWizardManager(const CWizardManager&) = delete;
    CWizardManager& operator=(const CWizardManager&) = delete;
    virtual ~CWizardManager();

    CWizardPageRender* GetPage(int pageID);           // null when no page has that identifier
    int GetPageIndexByID(int pageID);                 // kNoWizardPage when none has it
    // The link that opens page `number` of the wizard (BuildQueryLine's buffer).
    const char* goToPageLink(int number);
    // Runs the wizard for this request; true when it was finished on this request (nothing drawn).
    // A page identifier whose page exists jumps there.
    bool HandleWizardPages(int pageID = 0);
    const char* GetRID() const { return m_sRID.c_str(); }   // "cpage_<name>"
    int GetCount() const { return static_cast<int>(m_Pages.size()); }
    int GetCurrentIndex() const { return m_nCurrent; }     // -1 before the first call

    static constexpr int kNoWizardPage = 2147483647;

protected:
    friend class CWizardPageRender;
    void AddPage(CWizardPageRender* page);            // in the order the pages are made

private:
    bool ShowCurrentPage(bool skipAllowed);
    void DrawButtons(CWizardPageRender& page);

    std::vector<CWizardPageRender*> m_Pages;          // not owned
    int m_nCurrent = -1;
    std::string m_sRID;
};

class CWizardPageRender : public CRenderVar {
public:
    explicit CWizardPageRender(CWizardManager& wizard);   // registers the page with the wizard
    CWizardPageRender(const CWizardPageRender&) = delete;
    CWizardPageRender& operator=(const CWizardPageRender&) = delete;
    ~CWizardPageRender() override;

    // "title": the translated Title; "pageID": the page identifier; nothing else.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // ---- The virtual operations added here, in slot order ---------------------------------------------
    virtual const char* Title();                      // the title set by the derived page
    virtual const char* TemplateFile();               // the template set by the derived page
    virtual bool OnInitializePage();                  // true; false: the page refuses to show
    virtual bool OnWizardBack();                      // true; false keeps the page
    virtual bool OnWizardNext();                      // true; false keeps the page
    virtual bool OnWizardFinish();                    // true: the wizard is finished
    virtual void OnRenderForm();                      // nothing; before the template
    virtual const char* WizardPreviousText();         // "_aPrevious"
    virtual const char* WizardNextText();             // "_aNext"
    virtual const char* WizardFinishText();           // "_aFinish"
    virtual const char* WizardNextOnClickHandler();   // null: a plain button
    virtual const char* WizardBackOnClickHandler();   // null
    virtual bool OnDrawButtons();                     // false; true: the page drew its own buttons
    virtual bool OnDrawPrevious();                    // false; true: the page drew it
    virtual bool OnDrawNext();                        // false; true: the page drew it
    virtual bool OnDrawFinish();                      // false; true: the page drew it
    virtual void OnFormData();                        // the generic form reads the posted values
    virtual void DisplayPage();                       // OnRenderForm, then the template, editable

    int ID() const { return m_nID; }
    CWizardManager& GetWizardManager() { return m_Wizard; }
    void SkipToPageID(int pageID) { m_nSkipTo = pageID; }
    int GetSkipToPageID() const { return m_nSkipTo; }
    // The template's form over this page, made on first use; null without a template.
    CGenericForm* GenericForm();
    // The index of the skip-to page when one is set and exists, else `target`.
    int GetDestinationPage(int target);
    // A hidden input named by the column with its value in the record form.
    void AddHiddenField(CKelmForm& form, const char* column);

protected:
    int m_nID = CWizardManager::kNoWizardPage;        // set by the derived page
    std::string m_sTitle;                             // set by the derived page
    std::string m_sTemplate;                          // set by the derived page

private:
    CWizardManager& m_Wizard;
    std::unique_ptr<CGenericForm> m_pForm;
    int m_nSkipTo = -1;
};

// ---- CAttrs and CSelAttrs: yes/no attributes of records ----------------------------------------------------------
class CAttrs : public CRecordAttributes {
public:
    // The attributes of the form's current record (its entity letter); mode 202.
    explicit CAttrs(CKelmForm& owner);
    // The attributes of an entity type, with no record.
    explicit CAttrs(EntTypeEnum letter);
    ~CAttrs() override;

    bool OnRSOpen() override;                         // the rows GetRows asked for

    // ---- The virtual operations added here, in slot order ---------------------------------------------
    // 201 and 202: the definitions the record lacks (with their defaults in 201, unchecked in 202)
    // and its values; 110: its values; otherwise every row of the type. True when any row is loaded.
    virtual bool GetRows(modeType mode);
    // 0 every attribute, 1 the first half (rounded up), 2 the rest.
    virtual void ListEdit(modeType mode, int part);
    // Stores the posted boxes for the owner record: a cleared value row is deleted, a checked
    // definition gets a value row. False at the first failure (the table's name reported).
    virtual bool ListSaveData(modeType mode);

    void GetAttrs(COptions& options);                 // row number -> name of every loaded row
    const std::vector<atr_stru>& Rows() const { return m_Rows; }

protected:
    unsigned long OwnerRFI() const { return static_cast<unsigned long>(GetEntityOwner()); }
    void SetCriteriaOnly(bool on) { m_bCriteriaOnly = on; }
    bool LoadRows(modeType mode);                     // the rows of the mode, as the table gives them

    CKelmForm* m_pOwner;                              // not owned; may be null
    std::vector<atr_stru> m_Rows;

private:
    void DrawAttribute(const atr_stru& row, bool editing);

    bool m_bCriteriaOnly = false;
    modeType m_eRowsMode = modeChoose;                // the query of the next OnRSOpen
};

class CSelAttrs : public CAttrs {
public:
    explicit CSelAttrs(CKelmForm& owner);
    explicit CSelAttrs(EntTypeEnum letter);
    ~CSelAttrs() override;

    // The attributes usable as criteria; a posted "attrs_<row>" goes into the user profile.
    bool GetRows(modeType mode) override;
    // The table "Attrs" of yes / no / ignore per criterion and the match-all check box.
    void ListEdit(modeType mode, int part = 0) override;
    // The conditions and the match-all choice from the request or the user profile.
    bool ListSaveData(modeType mode) override;
    // Whether the owner's current record fails the conditions (one statement when any is set).
    bool Rejected();
    // The conditions as an SQL condition that a record passes, `record` the SQL expression of its
    // number (a list's qualified "<table>.rfi", or a number): "" when none is set. A list puts it
    // into its WHERE, so that the rows it passes over cost no statement of their own.
    std::string SqlCondition(const std::string& record);

private:
    struct Condition {
        long attribute;
        int condition;                                // 0 no, 1 yes, 2 ignore
    };

    CMyDB m_db;                                       // the company database
    std::vector<Condition> m_Conditions;
    bool m_bMatchAll = false;
};

// A radio field over an option list: one input per option, the current key checked.
class CKelmFormRadio : public CFormField {
public:
    // The options and the writer stay the caller's; with a writer each input gets a centred cell
    // of class "Radio". The current key is the list's selected key.
    CKelmFormRadio(const char* name, const char* title, COptions& options, unsigned width, CHtml* html = nullptr);

    void DrawControl();
    void DrawControlN(unsigned index);                // the option of that index only

private:
    void DrawOption(const std::string& key);

    COptions& m_Options;
    CHtml* m_pHtml;
};

// The radio group "doc_option" over its own option list, drawn one button at a time where a
// template places each (DrawControlN).
struct COptionsRadioValues {
    COptions m_Values;
};
// The list is a base of its own, built before the radio field that keeps its address.
class COptionsRadio : private COptionsRadioValues, public CKelmFormRadio {
public:
    COptionsRadio();
    COptions& Options() { return m_Values; }
};

// ---- CActionItemForm: a new task --------------------------------------------------------------------------------
// Lifecycle of the task row: new (mode 201) from AddAction, InitDefaults, SaveActionItem or DoForm
// until SaveAction or SaveActionItem stores it; a loaded task (mode 202) is updated in place and
// refused when another request changed it since it was loaded (the table's time-stamp check).
class CActionItemForm : public CRenderVar, public CEntityAction {
public:
    explicit CActionItemForm(const char* keyPrefix = nullptr);   // null or "": nothing kept
    CActionItemForm(const CActionItemForm& other);
    CActionItemForm& operator=(const CActionItemForm& other);
    ~CActionItemForm() override;

    // "add_action" (the check box, when the form has one) and "save_task"; nothing else.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    void AddActionCheckbox(const char* labelKey) { m_sCheckboxLabel = labelKey ? labelKey : ""; }
    const char* parName(const char* name);            // prefix + name (a buffer of this object)
    void ProfileSet(const char* name, const char* value);
    void ProfileSetN(const char* name, long value);
    const char* ProfileGet(const char* name);
    long ProfileGetN(const char* name);

    // A new task for that customer or supplier; user 0 stands for the signed-in user, an empty type
    // for the last one or the list's default, a null description for the last one.
    void InitDefaults(EntTypeEnum letter, unsigned long entity, const char* type, const char* description,
                      unsigned long document, unsigned long userFrom, unsigned long userTo);
    bool AddAction();                                 // a new row (mode 201)
    bool SaveAction();                                // checks and saves the prepared task
    bool SaveActionItem();                            // saves the task of a posted form
    bool HandleControl();                             // "_aRegister_New_Task" clicked and saved
    void GetFormDataFromProfile();
    void SaveFormDataToProfile();
    void CheckFormData();
    void DoForm(const char* templateFile = nullptr);  // null: "crm_taskenter2.html" in a block

    bool Added() const { return m_bAdded; }
    bool Saved() const { return m_bSaved; }

    // The task types that InitDefaults read to choose the default are the ones the form offers:
    // the list is read once for both.
    bool OnAddOptions(const char* name, COptions& options) override;

private:
    void ReadPostedForm();
    bool Missing(const char* column, const char* key);

    std::string m_sKeyPrefix;
    std::string m_sCheckboxLabel;
    bool m_bAdded = false;
    std::string m_sKey;
    EntTypeEnum m_eEntity = etNone;
    unsigned long m_nEntity = 0;
    bool m_bSaved = false;
    bool m_bTypesRead = false;                        // m_Types holds the editable form's type list
    COptions m_Types;
};

// ---- CDateRangeForm: the dates above a report ---------------------------------------------------------------------
class CDateRangeForm : public CQuorinFormDriver {
public:
    // The dates stay the caller's. A posted range form ("bRangeForm") is stored in the user profile
    // first (a date that is no date is reported and keeps the last one); then the profile's "_lFrom"
    // and "_lTo", when set, become the caller's dates.
    CDateRangeForm(CMyDateTime& from, CMyDateTime& to);
    ~CDateRangeForm() override;

    const char* GetClassTable() override { return "Range"; }
    const char* GetClassCellTitle() override { return "SelTtl"; }
    const char* GetClassCellBlank() override { return ""; }
    const char* GetClassCellData() override { return "SelDat"; }
    const char* GetClassCellLast() override { return ""; }
    FLD_STRU& FieldData(unsigned row, unsigned col) override;
    bool DoField(unsigned row, unsigned col, unsigned flags) override;   // "etc" holds DoExtraField

    // The virtual operation added here: the last cell's own field; "&nbsp;" here.
    virtual void DoExtraField(bool titleCell);

    void DoForm();                                    // "bRangeForm", then the enabled form
    COptions& Options() { return m_Options; }         // the display choice

private:
    void TakeStoredDates();                           // the user profile's "_lFrom" and "_lTo", when set

    COptions m_Options;
    CMyDateTime& m_From;
    CMyDateTime& m_To;
};
