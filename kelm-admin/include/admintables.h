#pragma once
// Small table screens of the administration: the user parameters, the three courier
// configurations and the departments with their document logo.
//
//   UserParametersForm  sys_params rows named "usr_..." only ("sapp" = "sys_params"): no new rows, the
//                       name read-only, "usr_descr_length" kept between 40 and 80
//   CourierConfigForm   a courier configuration screen over one of CShippingConfigCHRONO, CTT, DHL:
//                       a configuration that an export row of its courier uses is not deleted
//   AdminDepartmentForm pos_location ("sapp" = "pos_location") with the department's document logo
//   SaveDocumentLogo    stores the image uploaded into a column's field as the department's logo
//
// Department logo files: images directory, "doclogo_<database id>-<department row>.<ext>", ext one of
// jpg, gif, png, bmp; the column plo_logo_doc holds the file name without directory. A new
// department is stored first, then its logo, so that the name carries its row number.

#include "couriers.h"
#include "params.h"
#include "pos.h"

class CKelmModule;

class UserParametersForm : public CSysParams {
public:
    explicit UserParametersForm(CKelmModule* module);

    const char* Title() override { return "_sParameters"; }
    // At the home page the default user parameters are made sure of; in every state only the rows
    // named "usr_..." are read.
    bool OnRSOpen() override;
    bool OnRowModify() override;                      // par_name read-only
    // par_name is taken from the stored row; "usr_descr_length" is kept between 40 and 80.
    bool OnRowSave() override;
    // Only "usr_..." rows can be changed or deleted, whatever record number a request names.
    bool RowCanModify() override;
    bool RowCanDelete() override;
};

// Whether no export row of the courier ("shipping_chr", "shipping_ctt", "shipping_dhl": the table
// name without "_cfg") names the loaded configuration in shp1_cfg. False when that cannot be read.
bool CourierConfigUnused(CKelmTable& config);

template <class Config>
class CourierConfigForm : public Config {
public:
    explicit CourierConfigForm(CKelmModule* module) : Config(module) {}
    // Not while an export row of the courier names this configuration.
    bool RowCanDelete() override { return Config::RowCanDelete() && CourierConfigUnused(*this); }
};

class AdminDepartmentForm : public CPOSLocation {
public:
    explicit AdminDepartmentForm(CKelmModule* module);

    const char* Title() override { return "_sDepartments"; }
    // A modified department stores its uploaded logo first; a refused logo refuses the save. A new
    // department keeps the upload for OnRowFinish.
    bool OnRowSave() override;
    // After a new department is stored, its uploaded logo is stored under its row number.
    void OnRowFinish(bool saved) override;
};

// Stores the image uploaded into the field of `column` as the logo of the table's current
// department and puts the file name into the column. True when nothing was uploaded or the image
// was stored; false after reporting the refusal (kind 1).
bool SaveDocumentLogo(CKelmTable& table, const char* column);
