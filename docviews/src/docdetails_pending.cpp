// The parts of the record screen that the edit cycle, the line commands, the toolbar and the entity
// fields fill: until then the screen answers with the least that keeps a page whole.
#include "docdetails.h"

#include "cgi_output.h"
#include "errors.h"
#include "querylink.h"
#include "resources.h"

bool CDocDetails::EditForm()
{
    TrackError(1, "%s", "_sFeature_under_development");
    return false;
}

bool CDocDetails::GetEntityEditDisplayFormData() { return false; }
bool CDocDetails::SerialNumberCheckSave() { return true; }
bool CDocDetails::LineReasonsCheckSave() { return true; }
void CDocDetails::SerialNumberRowFields(int) {}
bool CDocDetails::DocRowForm() { return false; }
bool CDocDetails::DocRowForm_CheckInput() { return false; }
bool CDocDetails::DocRowSave() { return false; }
bool CDocDetails::QuickSelectEntity() { return false; }

const char* CDocDetails::GetItemURL(modeType mode, unsigned long line)
{
    m_sItemURL = BuildQueryLine("DDet:stt=%d&dit_rfi=%lu", static_cast<int>(mode), line);
    return m_sItemURL.c_str();
}
