#pragma once
// The entity import: customers or suppliers, each with one business address, one contact and a
// starting balance, from a delimited text file in the fixed 27-column layout that the entity list
// exports ("expcsv=1"), through the data import's wizard (importwizard.h).
//
//   RunEntityImport   the module's entry: offered every request before the lists; hands over to the
//                     shell's general data import (CLoadEntities) on "_aData_Import"
//   CEntImportWizard  the wizard over the entity file
//   CEntImportData    the analysis (CAnalyseData) and the import of the file, and the example file
//
// Only administrators import.
//
// One record is stored whole or not at all: its entity, starting balance, business address ("B1",
// created when missing, never another address) and first contact are saved in one transaction. A
// record whose other parts fail is rolled back, reported and left out; a failed save of the entity
// itself ends the run (the records before stay imported). An entity is matched by "ent_id".

#include "fileanalysis.h"
#include "importwizard.h"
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

class CEntImportWizard : public CImportWizard {
public:
    // `entities` (not owned) names the records in the wizard's texts.
    explicit CEntImportWizard(CEntityFile& entities);
    ~CEntImportWizard() override;

protected:
    void DrawDescription() override;

private:
    CEntImportData m_Data;
};
