#pragma once
// The record screen of one commercial document of any kind: shows a stored document, creates a new
// one, changes, voids or deletes one, and hands printing to its embedded printable document.
//
// A stored document is never edited in place: every change is made on a temporary working copy
// (dhd_s_tmp "1") whose record number the session keeps in "tmpdoc"; only the final or the draft
// save turns the copy into a document. The screen lives for one request; its state lives in the
// session under the prefix "DDet":
//   DDet:stt      screen state: 110 display, 201 add, 202 modify, 302 void or delete, 0 none
//   DDet:step     step within add or modify; also carries the commands "open", "close", "noship"
//   DDet:rfi      record shown or edited; in add and modify (after the entry step) the working copy
//   DDet:entrfi   customer, supplier or (production) product of the document being edited
//   DDet:ser_rfi  chosen series; DDet:_ser_rfi a series given by a link, which wins while set
//   DDet:dty_rfi  chosen document type
//   tmpdoc        the session's temporary document (0 none)
//   voiding_rfi   a document being voided and replaced
//
// States and their transitions (the function behind each):
//   any      -> 201   New link "DDet:stt=201&DDet:step=1&aNew=1", follow-up document links
//   110      -> 202   Modify link "DDet:stt=202&DDet:step=0&doc_rfi=<n>" (ModifyObject at step 0)
//   110      -> list  "DDet:stt=202&DDet:step=open|close|noship": ModifyObject changes the status,
//                     only for an administrator or a user with the module's 'e' permission
//   110/list -> 302   "_aDelete" or "_aVoid" posted (BrowserClient)
//   201, 202 -> 110   final or draft save (EditForm)
//   201      -> 0     Cancel, series denied, Back without record (AddObject: CleanTemporary, ResetState)
//   202      -> 110   Cancel: the copy is discarded and the host lists (BrowserClient)
//   302      -> 110/0 void or delete done or refused (DeleteObject)
//   302      -> 201   void and replace: "voiding_rfi" names the voided document (DeleteObject)
//   110      -> 0     Cancel or Back (DisplayObject: ResetState)
//
// Nothing throws: failures answer false with their reasons in the error list.

#include "printabledoc.h"

#include "doctypes.h"
#include "docitems.h"
#include "screens.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class CActionItemForm;
class CDocToolbar;
class CDocFormHead;
class CKelmFormTotals;
class CKelmFormDocRow;
class CHtml;
class CProtoToolbar;

class CDocDetails : public CBasicDetails, public CRenderVar {
public:
    CDocDetails();
    ~CDocDetails() override;
    CDocDetails(const CDocDetails&) = delete;
    CDocDetails& operator=(const CDocDetails&) = delete;

    // ---- Hosting entries (the host calls one per request) ------------------------------------------------
    // The document lists: Cancel, the delete and void buttons, then the state's operation. False: the
    // host shows its list.
    bool BrowserClient();
    // Record pages of a customer, supplier or project: the display of state 110 only.
    bool EntityClient();

    // ---- The virtual operations of the base ----------------------------------------------------------------
    bool CanDelete() override;               // the document's delete flag and the module's 'd'
    bool CanEdit() override;                 // the document's edit flag and the module's 'e'
    bool IsDataValid() override;             // false
    void ClearObject() override;
    void ProcessFormData() override;         // the posted header form, then the posted totals form
    void DisplayForm() override;             // the read-only page of state 110
    bool Manager() override;                 // false
    bool AddObject() override;               // state 201
    bool ModifyObject() override;            // state 202
    bool DisplayObject() override;           // state 110
    void DisplayHome() override;

    // ---- The screen's own virtual operations, in order -----------------------------------------------------
    virtual void DrawCommands(modeType mode);
    // The follow-up documents of the shown document (payment, invoice, order, delivery, ...).
    virtual void DrawCommandsForThisDocument(CProtoToolbar& toolbar);
    virtual bool LoadDocument();
    virtual void HandleCommandsBeforeDisplayObject();
    virtual void HandleCommandsAfterDisplayObject();
    virtual bool DeleteObject();
    virtual unsigned long GetEntRFI();       // the form value first, then DDet:entrfi
    virtual void SetEntRFI(unsigned long id);
    virtual void CleanTemporary();
    virtual bool SetDocTypeAndMode(unsigned long series);
    virtual void ReleaseForms();
    virtual void OnDocumentEditFormData(bool newDocument);   // nothing here
    virtual bool EditForm();
    virtual bool EditFormFinalProcessing();  // true
    virtual bool HandleRowControls();        // false: the entry row draws its own buttons
    // Applies the entity box of the edit page: a correction of the chosen entity, a search or a new
    // entity, the one-off data; `verify` also searches an empty box (the Verify button).
    virtual bool GetEntityEditDisplayFormData(bool verify);
    virtual bool SerialNumberCheckSave();
    virtual bool LineReasonsCheckSave();
    // The serial or batch inputs of a traced line (`index` its place among the lines).
    virtual void SerialNumberRowFields(dit_stru& line, CHtml& html, int index);
    virtual bool DocRowForm(CHtml& html);
    // The entry row and the line commands of a posted edit page; `save` when the final save calls it.
    virtual bool DocRowForm_CheckInput(bool save);
    // The title row of the line table; `rowIds` gives it the id "row-ctrls-0".
    virtual void DocRowTitle(CHtml& html, const char* cellClass, bool rowIds);
    // The row of one line, numbered for the user from 1.
    virtual void DocRow(int number, dit_stru& line, CHtml& html);
    // Saves the entry row as posted (a line of the point of sale may add to the last line of its item).
    virtual bool DocRowSave();
    virtual CDocFormHead* FormHead();        // created on first use
    virtual CKelmFormTotals* FormTotals();   // created on first use
    virtual CKelmFormDocRow* FormDocRow();   // created on first use
    // The current line's dit_kit_id; with `link` and an article the article view pop-up link.
    virtual void DrawItemLink(const char* unused, bool link);
    virtual const char* FormHeadHtml();      // the header template's path
    virtual const char* FormTotalsHtml();    // the totals template's path
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;   // false
    // The link of a line button (edit 202, delete 302, insert 201) for the line `line`.
    virtual const char* GetItemURL(modeType mode, unsigned long line);
    // Loads into `table` the first entity the typed text names (id, tax id, phone, e-mail, name).
    virtual bool QuickSelectEntity(CEntityFile& table, const char* text);

    // ---- Operations ---------------------------------------------------------------------------------------
    // State, step and first row 0, record and entity 0; DDet:ser_rfi survives.
    void ResetState();
    // Offers Save (with the password box the company asks for) once the copy passed a check: the verify
    // or save of this request, or, on arrival, a silent validation.
    void AddSaveOnceValid(CDocToolbar& toolbar, const char* typcod);
    // Cancel pressed: the state's work is undone (201 the new copy, 202 the working copy, 302 the
    // pending delete) and 202 and 302 go back to the display (110).
    void CancelEditing();
    const ser_stru& GetSelectedSeries() const { return m_Series; }
    bool IsPOS() const { return m_bPOS; }
    bool HostedByRecordPage() const { return m_bEntityClient; }
    CPrintableDocument& Document() { return m_Doc; }
    CDocItems& DisplayItems() { return m_Items; }
    int SaveStage() const { return m_nSaveStage; }
    bool HasBatch() const { return m_bBatch; }
    bool FoodIndustry() const { return m_bFood; }
    bool AxBIndustry() const { return m_bAxB; }
    bool FurnitureIndustry() const { return m_bFurniture; }
    // The screen's step is below 4 and its state is add or modify.
    bool Editing();
    // The document's mode digit (sixth status character; 0 when "0" or less).
    unsigned DocMode();

protected:
    // Mode of the line table: a mode 4 document with quantities or serial numbers expanded into its
    // lines is drawn as mode 2.
    unsigned LineMode();
    bool StatusCommand(const char* step);    // "open", "close", "noship"
    // DocRowSave; with `asBuilt` a point-of-sale line is added as the line table holds it (built from
    // the item picked in this request) instead of being read from the post again.
    bool SaveEntryRow(bool asBuilt);
    void DocRowGeneral(const dit_stru& line, char kind, CHtml& html);   // mode 2
    // Marks the drawing of the line rows, from construction to destruction: meanwhile the lines'
    // serial numbers (LinesHaveSerials) are looked at once. The rows' status does not change while
    // they are drawn.
    class LinesPass {
    public:
        explicit LinesPass(CDocDetails& screen) : m_Screen(screen) { m_Screen.m_bLinesPass = true; }
        ~LinesPass();
        LinesPass(const LinesPass&) = delete;
        LinesPass& operator=(const LinesPass&) = delete;

    private:
        CDocDetails& m_Screen;
    };
    // Whether a line of the document carries serial numbers (CKelmDoc::HasSNItems).
    bool LinesHaveSerials();
    // What follows the link of line button `which` (0 to 2): "\"><img src=... /></a>".
    const std::string& LineButtonTail(std::size_t which, const char* image, const char* alt, const char* tip,
                                      const char* attributes);
    // The steps of EditForm, in order, over what the pass has learnt so far (docedit.cpp). Those
    // that answer false end the pass with false, their reasons listed.
    struct EditPass;
    void EditPrepare(EditPass& pass);
    bool EditLoad(EditPass& pass);
    void EditNewDefaults(EditPass& pass);
    void EditTakePost(EditPass& pass);
    void EditHeaderToLines(EditPass& pass);
    bool EditEntity(EditPass& pass);
    void EditChecks(EditPass& pass);
    bool EditSave(EditPass& pass, CActionItemForm& task, bool& answer);   // true: the pass ends with `answer`
    void PrintSaved(unsigned long id);
    bool EditStepAndCopy(EditPass& pass);
    bool EditMakeCopy(EditPass& pass);
    void EditDrawPage(EditPass& pass);
    // The edit page of the working copy, stored again before it ends (step 3 and the line steps).
    void DrawEditPage(bool verify, unsigned step);
    // The code typed into the entry row as an article, a serial or batch number or a service: the
    // pick's record number and type ('P', 'S'); 0 when nothing matches.
    unsigned long LookupCode(const char* code, char& type, unsigned long& serial);
    // Lines of other documents or whole documents named by a picker's answer list.
    void AddPickedLines(const char* list, char type);
    // The focus after a pick or a line taken for editing, by the document mode.
    void FocusOnLine(bool hasItem);

    CPrintableDocument m_Doc;
    ser_stru m_Series{};
    CDocItems m_Items;
    std::unique_ptr<CDocFormHead> m_pFormHead;
    std::unique_ptr<CKelmFormTotals> m_pFormTotals;
    std::unique_ptr<CKelmFormDocRow> m_pFormDocRow;
    std::string m_sHeadHtml;                 // template overrides (the point-of-sale sale's)
    std::string m_sTotalsHtml;
    std::string m_sPath;                     // the answer of FormHeadHtml / FormTotalsHtml
    std::string m_sItemURL;
    bool m_bPOS = false;
    bool m_bEntityClient = false;
    int m_nSaveStage = -1;                   // -1 none, 0 totalising the final save, 1 saving
    bool m_bBatch = false;
    bool m_bFood = false, m_bAxB = false, m_bFurniture = false;
    bool m_bAuxPrice1 = false, m_bAuxPrice2 = false, m_bAuxQty2 = false;   // the company's extra line columns
    bool m_bSerialInputs = false;            // the page carries serial inputs ("sn_movs" written)
    // While a page draws its lines (LinesPass), whether one of them carries serial numbers, asked of
    // the document at the first line that needs it: each line's buttons ask, and the answer looks at
    // every line.
    bool m_bLinesPass = false;
    std::optional<bool> m_LinesHaveSerials;
    // The line buttons' texts after their links (image, alt and title, the same on every line),
    // kept while the lines are drawn (LineButtonTail).
    std::array<std::string, 3> m_LineButtonTails;
};

// The hosts that create the screen for one request and delete it at its end.
CDocDetails* AllocateDocDetails();
void DeleteDocDetails(CDocDetails* screen);
