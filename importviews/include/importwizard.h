#pragma once
// The three-step wizard of the fixed-format imports (articles, customers and suppliers, leads) over
// the templates "ent_import<step>.html" (ent_import.css).
//
//   ImportWizardSetup   what one wizard differs by: the example file's name, whether the preview
//                       draws its texts through the record table's columns, whether the last step
//                       counts the updated records too
//   CImportWizard       the steps: 1 choose a file, 2 check the preview, 3 imported (0 ended); the
//                       step lives in the screen state "eimp" and is posted as "nStep". A wizard
//                       derives from it, gives its analyser (CAnalyseData) and record table (whose
//                       title names the records) and draws its description ("descr")
//
// Between the steps the file lives as a copy in the temporary directory named by the session's
// temporary file name ("InputFile" keeps the name it was sent under); only a copy inside that
// directory is read. A file gets the shell's encoding checks before it is stored; a UTF-8 byte order
// mark is not part of the first field. A real import needs the page's pending action number and
// spends it, so a re-posted step imports nothing.
//
// The template's variables: "descr", "preview", "ety_title", "message", "repeated" ("$$": its title,
// "$": the updated count), "created", "info" (the message and the step's hint), "input_file" and
// "buttons"; any other name is the record form's (CHtmlForm).

#include "dataimport.h"
#include "fileanalysis.h"
#include "templates.h"

#include "kelmmodule.h"

#include <string>

struct ImportWizardSetup {
    const char* exampleFile = "";     // the resource key of the example download's file name
    bool previewInForm = true;        // the preview stores its texts into the record table's columns
    bool countUpdated = false;        // the last step names the updated records beside the new ones
};

class CImportWizard : public CHtmlForm {
public:
    // `analyser` and `records` stay the caller's and outlive the wizard.
    CImportWizard(CAnalyseData& analyser, CKelmTable& records, const ImportWizardSetup& setup);
    ~CImportWizard() override;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;         // "ent_import<step>.html" in the includes folder
    CKelmForm* GetForm() override { return &m_Layout; }

    // Handles the buttons and draws the step, or writes the example: true; false when the wizard
    // ends (Cancel, Finish).
    bool RunStep();

    unsigned GetStep() { return m_State.GetStep(); }
    void SetStep(unsigned step) { m_State.SetStep(step); }

protected:
    // ---- The virtual operations added here, in slot order -------------------------------------------
    virtual void DrawDescription() = 0;                  // the "descr" variable
    // The message after an analysis (HTML, or a resource key); here the analyser's.
    virtual std::string AnalysisMessage();

private:
    // The posted file (`sent`) or the stored copy, analysed and, with `import`, imported.
    bool AnalyseFile(bool sent, bool import);
    bool ImportFile();
    void DrawMessage();
    void DrawInfo();
    void DrawButtons();
    // Handlers of the variables' table.
    bool DrawDescriptionVar(const char* name, bool doubleDollar, bool query);
    bool DrawPreviewVar(const char* name, bool doubleDollar, bool query);
    bool DrawTitleVar(const char* name, bool doubleDollar, bool query);
    bool DrawMessageVar(const char* name, bool doubleDollar, bool query);
    bool DrawUpdatedVar(const char* name, bool doubleDollar, bool query);
    bool DrawCreatedVar(const char* name, bool doubleDollar, bool query);
    bool DrawInfoVar(const char* name, bool doubleDollar, bool query);
    bool DrawInputFileVar(const char* name, bool doubleDollar, bool query);
    bool DrawButtonsVar(const char* name, bool doubleDollar, bool query);

    CAnalyseData& m_Analyser;
    CKelmTable& m_Records;
    ImportWizardSetup m_Setup;
    CState m_State{"eimp"};
    CDataImportFile m_Layout;
    std::string m_sMessage;                     // HTML, or a resource key
    std::string m_sInputFile;
    bool m_bTitles = false;
    char m_cSeparator = 0;
    std::string m_sFileName;
};
