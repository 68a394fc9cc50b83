#pragma once
// The point of sale's side of the engine: the sales in progress at the tills, the settings of the
// touch-screen sale, and the line a sale shows on the customer's pole display.
//
//   pos_dashboard  CPOSDashboard   one row per sale in progress, made when its first line is added
//                                  and removed when the sale is saved or abandoned; the pair
//                                  (pdb_typcod, pdb_dhd) names the sale's document, dt_created is
//                                  the moment the sale began
//   sys_posconfig  CPOSConfigFile  one row of settings, read and written with the condition "1=1"
//
// A sale's activity row: (none) -> in progress (Update without finishing: made, later refreshed)
// -> (none) (Update finishing: removed, its start and finish kept for GetStatistics). The
// location, workstation, operator and series of the row are those of its first Update.
//
// The colours poscfg_color_srv and poscfg_color_art go into the sale page's styles, so a row is
// stored only with six hexadecimal digits in each.

#include "docitems.h"
#include "kelmform.h"
#include "options.h"

#include <string>

class CKelmModule;

// ---- pos_dashboard: the sales in progress -----------------------------------------------------------------
class CPOSDashboard : public CKelmForm {
public:
    explicit CPOSDashboard(CKelmModule* module = nullptr);

    const char* ID() override { return "pdb"; }
    const char* TableName() override { return "pos_dashboard"; }
    const char* Title() override { return "_sPOS_Dashboard"; }

    // The program's workstation, its department and the signed-in user; true.
    bool OnRowAdd() override;
    // pdb_plo the departments, pdb_pws the workstations, pdb_user the users and an empty choice 0;
    // false for other columns.
    bool OnAddOptions(const char* name, COptions& options) override;

    // Starts or refreshes the activity row of the document (type code, row) with the description,
    // keeping the series given first; with `finish`, removes it instead and keeps its start (the
    // row's dt_created) and finish (now) for GetStatistics. False when the row cannot be stored or
    // removed, and, with "_sTransaction_does_not_exist", when there is none to finish.
    bool Update(const char* typcod, unsigned long series, unsigned long document, const char* descr, bool finish);
    // Copies the start and finish of the sale the last Update call finished ("" when that call
    // finished none). Always false: the answer tells nothing about them.
    bool GetStatistics(std::string& start, std::string& finish);

private:
    std::string m_sStart, m_sFinish;
};

// ---- sys_posconfig: the settings of the touch-screen sale ------------------------------------------------------
class CPOSConfigFile : public CKelmForm {
public:
    explicit CPOSConfigFile(CKelmModule* module = nullptr);

    const char* ID() override { return "poscfg"; }
    const char* TableName() override { return "sys_posconfig"; }
    const char* Title() override { return "_sConfiguration"; }

    // Price mode without a global sales tax: poscfg_vat is left out of the form.
    bool HandleColInForm(const char* name) override;
    // The defaults: tax-included prices, hands-free quantities, touch screen, no operator choice,
    // height 640, text size 10, articles "D9E0CA" and services "F2EAC7"; true.
    bool OnRowAdd() override;
    // Refuses a colour that is not six hexadecimal digits ("_sInvalid_input" after the column's
    // title), then confirms a pending record code.
    bool OnRowSave() override;
    // The choices of the drop-down columns; poscfg_priv lists the privilege profiles only while the
    // row is edited, and always ends with an empty choice 0. False for other columns.
    bool OnAddOptions(const char* name, COptions& options) override;
};

// ---- The customer display -----------------------------------------------------------------------------------
// Shows one document line on the customer display (SendToCustomerDisplay, first line): its
// description left-aligned in 20 characters, then its quantity and its amount with tax right-aligned
// in 20 (a line whose dit_s_taxinc is "2" already holds the tax in its price). Characters, not
// bytes, in the UTF-8 build.
void UpdateCustomerDisplay(const dit_stru& line);
