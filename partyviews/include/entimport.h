#pragma once
// The entity import: customers or suppliers, each with one business address, one contact and a
// starting balance, from a delimited text file in the fixed 27-column layout that the entity list
// exports ("expcsv=1"), through a three-step wizard over the templates "ent_import<step>.html".
//
//   RunEntityImport   the module's entry: offered every request before the lists; hands over to the
//                     shell's general data import (CLoadEntities) on "_aData_Import"
//   CEntImportWizard  the steps: 1 choose a file, 2 check the preview, 3 imported (0 ended); the
//                     step lives in the session under "eimp" and is posted as "nStep"
//   CEntImportData    the analysis (CAnalyseData) and the import of the file, and the example file
//
// Between the steps the file lives as a temporary copy named in the session; only a path that
// resolves directly inside the temporary directory is ever read or deleted. A file gets the shell's
// encoding checks before it is stored. Only administrators import; a real import needs the page's
// pending action number and marks it done, so a re-posted step imports nothing.
//
// One record is stored whole or not at all: its entity, starting balance, business address ("B1",
// created when missing, never another address) and first contact are saved in one transaction. A
// record whose other parts fail is rolled back, reported and left out; a failed save of the entity
// itself ends the run (the records before stay imported). An entity is matched by "ent_id".

#include "fileanalysis.h"
#include "templates.h"

#include "dataimport.h"

#include "addresses.h"
#include "dochead.h"
#include "entities.h"

#include "kelmmodule.h"

#include <string>
#include <vector>

// True when an import handled the request (the dispatcher then draws nothing else).
bool RunEntityImport(CEntityFile& entities);

// The 27 columns of the entity import file, in file order (column, title key, example value).
constexpr unsigned kEntityImportFieldCount = 27;
const ImportFieldsStruct* EntityImportFields();

class CEntImportData : public CAnalyseData {
public:
    explicit CEntImportData(EntTypeEnum kind);
    ~CEntImportData() override;

    bool ImportRows() override;       // every record of the analysed file; false when the run ended early
    void WriteSample() override;      // the example file: titles and one record, ',' separated, quoted

private:
    // One record's fields into the tables and the database. `stop` ends the run.
    bool ImportRecord(const StringArray& fields, bool& stop);
    bool TakeFields(const StringArray& fields, std::string& refused);
    bool StartRows(const std::string& code, unsigned long& existing);

    EntTypeEnum m_eKind;
    CEntityFile m_Entities;
    CEntityAddr m_Addresses;
    CEntityContact m_Contacts;
    CDocHead m_Heads;
};

class CEntImportWizard : public CHtmlForm {
public:
    explicit CEntImportWizard(CEntityFile& entities);
    ~CEntImportWizard() override;

    const char* GetFileName() override;               // "ent_import<step>.html" in the includes folder
    CKelmForm* GetForm() override { return &m_ImportFile; }
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // Handles the request's buttons, draws the step and answers true; false when the wizard ends.
    bool RunStep();
    CState& State() { return m_State; }

private:
    bool AnalyseSentFile();
    bool AnalyseStoredFile(bool import);
    void ForgetTempFile();
    void DrawInfo();
    void DrawButtons();

    CState m_State{"eimp"};
    CDataImportFile m_ImportFile;
    std::string m_sMessage;
    CEntImportData m_Data;
    std::string m_sInputFile;
    std::string m_sTempFile;
    CEntityFile* m_pEntities;                         // not owned
    char m_cSeparator = 0;
    std::string m_sFileName;
    std::vector<char> m_Bytes;                        // the analysed file, terminated
};
