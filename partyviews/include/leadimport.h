#pragma once
// The lead import: leads from a delimited text file in the fixed 16-column lead file layout (the
// layout of the lead list's download too), through the data import's wizard (importwizard.h).
//
//   RunLeadImport        the lead manager's entry, called before its own pages
//   LeadImportFields     the 16 columns in file order (column, title key, example value)
//   CLeadImport          the analysis (CAnalyseData) and import of the file, and the example file
//   CLeadImportWizard    the wizard over the lead file
//
// A record finds its stored lead by the contact's e-mail, else the company's e-mail, else a taxpayer
// number of 8 characters or more. A found lead takes the file's values only into its empty columns
// (updated); otherwise a new lead gets them all (inserted). A record without any phone or e-mail, or
// without both names, is skipped. Each lead is saved on its own: a run that stops keeps the leads
// saved before. An unreadable date ends the run as a failure naming its line.
//
// Session value "_aData_Import": set by the top menu's data import entry, it keeps the lead manager
// on the wizard until the wizard ends or the user goes home; requests that carry "call_step" (the
// lead pages) pass it by without ending it.

#include "entitylead.h"

#include "dataimport.h"
#include "fileanalysis.h"
#include "importwizard.h"
#include "templates.h"

#include "kstring.h"

#include <memory>
#include <string>

// The lead manager's import entry: true when the wizard answered the request (a page or the example
// download), and the manager then draws nothing else. The caller has checked the user's right to
// add leads; `leads` names the records in the wizard's texts.
bool RunLeadImport(CEntityLead& leads);

// The 16 columns of the lead file, in file order.
constexpr unsigned kLeadImportFieldCount = 16;
const ImportFieldsStruct* LeadImportFields();

class CLeadImport : public CAnalyseData {
public:
    CLeadImport();
    ~CLeadImport() override;

    // Every record of the analysed file; false when the run ended early (the message says why).
    bool ImportRows() override;
    // The example: the translated titles and one record of example values, ',' separated, quoted.
    void WriteSample() override;

    unsigned Skipped() const { return m_nSkipped; }

private:
    // One record's 16 trimmed values (file line `line`) into a stored lead; false ends the run.
    bool ImportRecord(const StringArray& values, unsigned line);
    bool FindLead(CEntityLead& lead);

    std::unique_ptr<CEntityLead> m_pParsed;     // the file's values of the record at hand
    bool m_bParsedReady = false;
    unsigned m_nSkipped = 0;
};

class CLeadImportWizard : public CImportWizard {
public:
    // `leads` names the records in the wizard's texts.
    explicit CLeadImportWizard(CEntityLead& leads);
    ~CLeadImportWizard() override;

protected:
    void DrawDescription() override;

private:
    CLeadImport m_Import;
};
