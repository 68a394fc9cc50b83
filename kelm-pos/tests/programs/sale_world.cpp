// sale_world: gives a company database that kelm-seed has made what a sale at the point of sale
// needs, run from the command line like kelm-seed with the settings in the environment: the
// document tables (laid out by their table classes, as the administration program does) and the
// sales in progress; the warehouse W1 (the tax 23 is kelm-seed's), the family "Bebidas" (BEB) with the
// articles "Agua" (AG1, bar code 5601234000017, 1.00 without tax) and "Sumo" (SU1, 2.00), stock 100
// each (in W1 too); the customer "Cliente Um" (C1); the payment type NU ("Numerario", money, opens the drawer);
// the sale series VD (letter S, "Venda a Dinheiro") offered on the point of sale; the settings row
// (touch screen, automatic quantities, prices without tax; with "--form" the sale on the document
// form instead, each typed code saved as a line at once); and, unless "--no-cash-day" is given, the
// cash day of every workstation open. Tables already there are kept.

#include "../../../docviews/tests/programs/document_host.h"

#include "posdashboard.h"

#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>
#include <string>

namespace {

bool AddRows(CMyDB& db)
{
    return db.Execute("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W1', 'Loja')") &&
           db.Execute("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_s_blk) VALUES ('F', 'BEB', 'Bebidas', '0')") &&
           db.Execute("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_f_rfi, kit_unit, kit_tax, kit_stock, "
                      "kit_s_sn, kit_s_blk, kit_s_chk, kit_bc1) SELECT 'R', a.id, a.descr, f.rfi, 'UN', 23, 100, '0', "
                      "'0', '1', a.bc FROM stk_item f, (SELECT 'AG1' AS id, 'Agua' AS descr, '5601234000017' AS bc "
                      "UNION ALL SELECT 'SU1', 'Sumo', '') a WHERE f.kit_id='BEB' AND f.kit_type='F'") &&
           db.Execute("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT i.rfi, w.rfi, 100 FROM stk_item i, "
                      "stk_warehouse w WHERE i.kit_type='R'") &&
           db.Execute("INSERT INTO stk_prices (kup_kit, kup_id, kup_up, kup_cur, kup_s_dft, kup_s_taxinc) SELECT rfi, "
                      "'PV1', IF(kit_id='AG1', 1, 2), 'EUR', '1', '0' FROM stk_item WHERE kit_type='R'") &&
           db.Execute("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) VALUES ('C1', 'Cliente Um', "
                      "'123456789', 'EUR')") &&
           db.Execute("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type, pay_s_drawer, pay_s_dft) VALUES "
                      "('NU', 'Numerario', 'M', '1', '1')") &&
           db.Execute("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
                      "ser_title, ser_c_mnu_u, ser_c_mnu_e, ser_numd, ser_sqno) SELECT cmp_lang, 'v', 'J', 'S', 'c', "
                      "'VD', 'Sc', 'Venda a Dinheiro', '1', '1', '1', '1' FROM sys_company ORDER BY rfi LIMIT 1") &&
           db.Execute("INSERT INTO sys_posconfig (poscfg_quicksel, poscfg_autoqty, poscfg_vat, poscfg_height, "
                      "poscfg_letter, poscfg_color_srv, poscfg_color_art, poscfg_keyboard) VALUES ('2', '1', '0', 640, "
                      "10, 'F2EAC7', 'D9E0CA', '0')");
}

bool SaleOnTheForm(CMyDB& db)
{
    return db.Execute("UPDATE sys_posconfig SET poscfg_quicksel='0', poscfg_autoqty='2'");
}

bool OpenCashDays(CMyDB& db)
{
    return db.Execute("INSERT INTO pos_journal (pj_pws, pj_closed, pj_begin, pj_sales) SELECT rfi, '0', 0, 0 FROM pos_workstation");
}

}  // namespace

int main(int argc, char** argv)
{
    bool cashDay = true, form = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        cashDay = cashDay && option != "--no-cash-day";
        form = form || option == "--form";
    }
    CMyDB company;
    if (!company.OpenDatabase()) {
        std::fprintf(stderr, "sale_world: the company database %s cannot be opened\n", GetDatabaseName());
        return 1;
    }
    SetDatabase(&company);
    const bool done = LayOutDocumentTables() && CPOSDashboard().CheckSQLTable() && CPOSConfigFile().CheckSQLTable() &&
                      AddRows(company) && (!form || SaleOnTheForm(company)) && (!cashDay || OpenCashDays(company));
    SetDatabase(nullptr);
    if (!done) {
        std::fprintf(stderr, "sale_world: the sale's world was not laid out in %s\n", GetDatabaseName());
        return 1;
    }
    return 0;
}
