#pragma once
// Projects, bookable resources and their bookings.
//
// project_file   CProjectFile      customer projects: manager, period, budgets and status;
//                                  documents point to a project through dhd_prj
// resource_file  CResourceFile     bookable resources (tables or rooms); documents point to one
//                                  through dhd_wrk
// res_booking    CResourceBooking  bookings of the resources by customers, optionally under a
//                                  contract; its comment column is named res_obs
//
// The delete checks ask the document headers of customers, suppliers and stock (doc_c_dhd,
// doc_s_dhd, doc_a_dhd) on a connection of their own.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"
#include "options.h"

#include <cstdint>

class CKelmModule;

// ---- project_file ----------------------------------------------------------------------------------------
// One project row; prj_title keeps 40 characters of the column.
struct prj_stru {
    uint32_t rfi;
    char prj_id[TextBytes(15)];
    int32_t prj_ent;
    int32_t prj_cnt;
    char prj_title[TextBytes(40)];
    char prj_obs[32768 + 1];
    int32_t prj_user;
    CMyDateTime prj_fm;
    CMyDateTime prj_to;
    CDecimal prj_rev_bud;
    CDecimal prj_exp_bud;
    char prj_s_stt[1 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CProjectFile : public CKelmForm {
public:
    explicit CProjectFile(CKelmModule* module = nullptr);
    CProjectFile(const CProjectFile& other);

    const char* ID() override { return "prj"; }
    const char* TableName() override { return "project_file"; }
    const char* Title() override { return "_sProjects"; }
    const char* TitleSingular() override { return "_sProject"; }
    const char* ClassName() override { return "CProjectFile"; }

    // prj_ent: the customers; prj_s_stt: the four statuses; prj_user: the users; prj_cnt: the
    // contacts of the project's customer. Others: false.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnRowAdd() override;                         // the next free code ("2" in an empty table)
    bool OnRowSave() override;                        // refuses a start after the end ("_sPeriod")
    bool RowCanDelete() override;                     // not while a document points to it

    void GetData(prj_stru& record);                   // zeroes the record (but prj_obs), copies the row
    bool SetData(const prj_stru& record);             // every member into its column; no save
};

// ---- resource_file ---------------------------------------------------------------------------------------
class CResourceFile : public CKelmForm {
public:
    explicit CResourceFile(CKelmModule* module = nullptr);
    CResourceFile(const CResourceFile& other);

    const char* ID() override { return "res"; }
    const char* TableName() override { return "resource_file"; }
    const char* Title() override { return "_sTables/Rooms"; }
    const char* TitleSingular() override { return "_sTable/Room"; }
    const char* ClassName() override { return "CResourceFile"; }

    // res_kit: true with the caller's list left as it stands. Others: false.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool RowCanDelete() override;                     // not while a document or a booking uses it
};

// ---- res_booking -----------------------------------------------------------------------------------------
class CResourceBooking : public CKelmForm {
public:
    explicit CResourceBooking(CKelmModule* module = nullptr);
    CResourceBooking(const CResourceBooking& other);

    const char* ID() override { return "rbk"; }
    const char* TableName() override { return "res_booking"; }
    const char* Title() override { return "_sBooking"; }

    // rbk_res: the resources; rbk_ent: the customers. Others: false.
    bool OnAddOptions(const char* name, COptions& options) override;
};
