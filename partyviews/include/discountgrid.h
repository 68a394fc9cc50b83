#pragma once
// The discount grid of the current entity kind: the enabled discount categories available to the
// kind down, the kind's enabled discount groups across, one discount percentage per cell.
//
//   CDiscountTable   the grid screen (a module table screen: "sapp" names it): display (mode 0),
//                    editing (202, "_aModify", left by Save or Cancel), printing (502) and the
//                    worksheet download ("expcsv=0"); while there are no groups or no categories it
//                    shows a hint and the import form instead
//   CDiscountImport  the import of a ";"-separated file (header line skipped): Group; Category;
//                    Title; Discount; a missing group or category is created, the cell stored
//
// Cells: rows of "dsc_<t>_dsc" with dsc_ety the letter, dsc_dgr the group's and dsc_dct the
// category's record number; only dsc_dsc is edited. A discount of 0 deletes the cell's row and
// creates none. Grid fields are "dsc_dsc_<i + 10000 * j>" (category i, group j, from 0).
//
// Rights: the grid's own Home replaces the generic screen, so it checks the module's rights itself:
// editing and saving need 'e', the import 'a'; a save or an import runs once per page (action
// number). Every stored text (ids, titles, comments) reaches the page and the file name of an upload
// the page HTML-escaped.

#include "dataimport.h"
#include "discounts.h"

#include "forms.h"
#include "mydb.h"

#include <string>
#include <vector>

class CKelmModule;

class CDiscountTable : public CDscCat {
public:
    explicit CDiscountTable(CKelmModule* module);
    ~CDiscountTable() override;

    const char* Title() override { return "_sDiscount_Table"; }
    bool Home() override;
    void List() override;
    void DrawMenu(const char* printArgument = nullptr) override;

private:
    struct Category {
        unsigned long rfi;
        std::string id, title, comments;
    };
    struct Group {
        unsigned long rfi;
        std::string id;
    };
    void Count();
    bool Editing() { return GetMode() == modeModify; }
    // The discount of a cell as the column shows it; "" for a cell without row.
    std::string CellText(unsigned long group, unsigned long category);
    void LoadCells();
    void SaveCells();
    void Download();
    void DrawGrid();
    void ImportForm();

    CMyDB m_dbCells;
    CMyDB m_dbGroups;
    CDscGrp m_Groups;
    unsigned m_nGroups = 0;
    unsigned m_nCategories = 0;
    EntTypeEnum m_eLetter;
    std::vector<Group> m_GroupRows;
    std::vector<Category> m_CategoryRows;
    std::vector<std::pair<std::pair<unsigned long, unsigned long>, std::string>> m_Cells;
};

class CDiscountImport : public CImportTable {
public:
    explicit CDiscountImport(EntTypeEnum letter);
    ~CDiscountImport() override;

    // The upload "_sFile" into the layout's temporary file and the run; false when nothing was
    // imported (an empty upload, an unreadable file, a refused row).
    bool Run();
    // Columns: group id, category id, category title (for a new category), discount. False for a
    // row of fewer than four fields, an empty group or category id, or a failed save.
    bool ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values) override;

private:
    bool FindOrCreateGroup(const std::string& id, unsigned long& rfi);
    bool FindOrCreateCategory(const std::string& id, const std::string& title, unsigned long& rfi);

    CQuorinForm m_Form;
    std::string m_sTempFile;
    CMyDB m_dbCategories, m_dbGroups, m_dbCells;
    CDscCat m_Category;
    CDscGrp m_Group;
    CDscItem m_Cell;
    char m_sFileName[1024] = {};
};
