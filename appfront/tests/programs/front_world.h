#pragma once
// The company both front programs' tests sign in to, laid out by a world program (kelm-app's app_world,
// kelm-menu's menu_world) run from the command line like kelm-seed with the settings in the environment,
// in a company database that kelm-seed has made: the tables the business screens read (documents,
// parties, articles, tasks, the personal links) and the rows of a document's main road (AddRows);
// unless "--no-invoice" is given, also the final invoice FT 100 of C1 (row 11); with "--clerk" the
// user "clerk", who may see customers only. Tables already there are kept. Kept here, below both
// programs, so that neither program's tests run the other's test program.

#include "../../../docviews/tests/programs/document_host.h"

#include "entactions.h"
#include "recattributes.h"
#include "systables.h"
#include "systables2.h"

#include "mydb.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace front_world {


inline bool LayOutPartyTables(const char* name)
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CSysMenu>());
    tables.push_back(std::make_unique<CSysRelations>());
    tables.push_back(std::make_unique<CContactPosition>());
    for (EntTypeEnum letter : {etCustomer, etSupplier, etSalesRep}) {
        tables.push_back(std::make_unique<CEntityFile>(nullptr, letter));
        tables.push_back(std::make_unique<CEntityAddr>(nullptr, letter));
        tables.push_back(std::make_unique<CEntityContact>(nullptr, letter));
        tables.push_back(std::make_unique<CEntityClasses>(nullptr, letter));
        tables.push_back(std::make_unique<CRecordAttributes>(letter, 0, 0));
    }
    tables.push_back(std::make_unique<CDocHead>(nullptr, etSupplier));
    tables.push_back(std::make_unique<CDocItems>(nullptr, etSupplier));
    tables.push_back(std::make_unique<CEntityAction>());
    // The age limits the documents' home page reads for its debt columns, the discount categories of
    // the families' page.
    tables.push_back(std::make_unique<CDebtAges>());
    tables.push_back(std::make_unique<CDscCat>());
    for (auto& table : tables)
        if (!table->CheckSQLTable()) {
            std::fprintf(stderr, "%s: table %s could not be laid out\n", name, table->TableName());
            return false;
        }
    return true;
}

// The world of a document's main road, as the documents list's tests lay it out: the signed invoice
// series FT and the payment series RC in the interface language, the customer C1 with its tax id, the
// article A1 with 10 in stock in W1, a task type, and a company that asks for the user's password to
// confirm a final save.
inline bool AddRows(CMyDB& db)
{
    return db.Execute("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                      "ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES (7, 'EN.US', 'i', 'v', "
                      "'I', 'c', 'FT', 'Ic', 'Fatura', '1', '1', '1'), (8, 'EN.US', 'f', 'v', 'P', 'c', 'RC', 'Pc', "
                      "'Recibo', '1', '1', '1')") &&
           db.Execute("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid, ent_cur) VALUES (1, 'C1', "
                      "'Cliente Um', '123456789', 'EUR')") &&
           db.Execute("INSERT INTO stk_warehouse (rfi, kwh_id, kwh_descr) VALUES (1, 'W1', 'Armazem 1')") &&
           db.Execute("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax, "
                      "kit_stock) VALUES (1, 'R', 'A1', 'Parafuso', 'UN', 10, 23, 10)") &&
           db.Execute("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (1, 1, 10)") &&
           db.Execute("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Telefonema')") &&
           db.Execute("UPDATE sys_company SET cmp_s_docpw='1'");
}

// A final invoice of C1 stored as rows alone (unsigned): FT 100, row 11, reference "world-invoice".
inline bool AddInvoice(CMyDB& db)
{
    return db.Execute("INSERT INTO doc_c_dhd (rfi, dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, "
                      "dhd_ent_id, dhd_s_tmp, dhd_dt, dhd_tot, dhd_liq, dhd_cur, dhd_ref) VALUES (11, 'I', 'Ic', "
                      "'000000', 'FT', '100', 1, 'C1', '0', CURDATE(), 50, 50, 'EUR', 'world-invoice')");
}

// The user "clerk" (password "clerk-Pw-1") of privilege profile 2, which may only see customers.
inline bool AddClerk(CMyDB& db)
{
    return db.Execute("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v) VALUES (2, 'Clerk', '0', '0', "
                      "'1')") &&
           db.Execute("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', "
                      "'Clerk', 2, '0', '%s')",
                      FWEncrypt("clerk-Pw-1").c_str());
}

inline bool Given(int argc, char** argv, const char* option)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == option)
            return true;
    return false;
}

// The whole world program: the company opened, the tables and rows above laid out, then `more`
// (when given) for what only one program's tests need. Answers the process's exit status.
inline int Run(int argc, char** argv, const char* name, const std::function<bool()>& more = {})
{
    CMyDB company;
    if (!company.OpenDatabase()) {
        std::fprintf(stderr, "%s: the company database %s cannot be opened\n", name, GetDatabaseName());
        return 1;
    }
    SetDatabase(&company);
    const bool done = LayOutDocumentTables() && LayOutPartyTables(name) && AddRows(company) &&
                      (Given(argc, argv, "--no-invoice") || AddInvoice(company)) &&
                      (!Given(argc, argv, "--clerk") || AddClerk(company)) && (!more || more());
    SetDatabase(nullptr);
    if (!done) {
        std::fprintf(stderr, "%s: the tables of %s were not laid out\n", name, GetDatabaseName());
        return 1;
    }
    return 0;
}

}  // namespace front_world
