// CKelmForm: construction, copies and the default slots.
#include "kelmform.h"

CKelmForm::CKelmForm(CKelmModule* module)
    : CKelmTable(module),
      m_bClickedCancel(false),
      m_bClickedSave(false),
      m_bClickedBack(false),
      m_bClickedDel(false),
      m_bFormDataDone(false),
      m_bReducedMenu(false),
      m_bAddTitleToList(true),
      m_bCSVAllowed(true),
      m_bNewIDPending(false)
{
    SetTopLevel(true);
    HideFromMenus(false);
    SetNoListCommands(false);
    SetCanAdd(true);
}

CKelmForm::CKelmForm(const CKelmForm& other) : CKelmTable(other)
{
    CopyFormMembers(other);
}

CKelmForm& CKelmForm::operator=(const CKelmForm& other)
{
    if (this != &other) {
        CKelmTable::operator=(other);
        CopyFormMembers(other);
    }
    return *this;
}

CKelmForm::~CKelmForm() = default;

void CKelmForm::CopyFormMembers(const CKelmForm& other)
{
    m_bClickedCancel = other.m_bClickedCancel;
    m_bClickedSave = other.m_bClickedSave;
    m_bClickedBack = other.m_bClickedBack;
    m_bClickedDel = other.m_bClickedDel;
    m_bFormDataDone = other.m_bFormDataDone;
    m_bReducedMenu = other.m_bReducedMenu;
    m_bAddTitleToList = other.m_bAddTitleToList;
    m_bCSVAllowed = other.m_bCSVAllowed;
    m_bNewIDPending = other.m_bNewIDPending;
    m_sValidRecordsFilter = other.m_sValidRecordsFilter;
    m_sNewIDColumn = other.m_sNewIDColumn;
    m_sSelectParam = other.m_sSelectParam;
    m_bSaving = other.m_bSaving;
    m_bListing = other.m_bListing;
    // The map names columns of the other table: point each entry at this table's column.
    m_DynCols.clear();
    for (const auto& entry : other.m_DynCols)
        m_DynCols[entry.first] = GetCol(entry.first.c_str());
}

const char* CKelmForm::GetMenuID() { return CKelmTable::GetMenuID(); }
bool CKelmForm::HandleColInForm(const char*) { return true; }
bool CKelmForm::OnCreateTable() { return true; }
bool CKelmForm::OnRowLoad() { return true; }
void CKelmForm::AutoLogAction(modeType mode) { CKelmTable::AutoLogAction(mode); }

void CKelmForm::ListRowTrailer(CHtml*) {}
bool CKelmForm::OnList() { return true; }
bool CKelmForm::OnListRowDrawFieldData(CCol*) { return false; }
void CKelmForm::OnListRows() {}
void CKelmForm::OnBeforeListRow(CHtml*) {}
void CKelmForm::OnListRowTitle(CHtml*, CCol&) {}
void CKelmForm::OnListRow(CHtml*, CCol&) {}
void CKelmForm::OnAfterListRow(CHtml*) {}
void CKelmForm::DrawMenuPrepare(CProtoToolbar&) {}
void CKelmForm::DrawMenuPrepareFinish(CProtoToolbar&) {}

bool CKelmForm::EditPrint()
{
    SetMode(modePrint, true);
    return false;
}

bool CKelmForm::EditSelect() { return EditView(); }

bool CKelmForm::EditImport()
{
    DrawMenu(nullptr);
    return true;
}

bool CKelmForm::EditExport()
{
    DrawMenu(nullptr);
    return true;
}
