// The fixture of the document engine's tests and of the libraries above it: a fresh company
// database holding what documents are made of, and the program object whose company record the
// engine reads. Only suites that link docengine include it. Later engine tests extend the world
// here rather than building their own.
//
// The world (row ids in m_world):
//   company      "Empresa de Teste, Lda", Portugal, base currency EUR (also USD with rates)
//   signing key  an RSA key made with openssl for the test, named by KELM_SIGN_KEY_FILE
//   taxes        23, 13, 6 and 0 percent
//   warehouses   W1 and W2
//   articles     A1 (10 in W1, 5 in W2), SN1 traced by serial number (SN-0001 and SN-0002 in W1),
//                KIT a kit of 2 A1 and 1 SN1 (kit_s_hdn 2, composition shown) with its final
//                product template "6a"
//   service      SRV
//   parties      customer C1 (billing and shipping address, a contact), supplier F1 (billing address)
//   series       per side a signed and an unsigned numbered series, next number 1:
//                FT invoices "Ic" (signed), RC receipts "Pc", DV returns "Rs" (signed), FC invoices "Is"
// Every document table of the letters c, s and a exists and is empty but for the product template.
#pragma once

#include "stock_fixture.h"
#include "test_app.h"
#include "test_directory.h"

#include "enginestate.h"

#include "addresses.h"
#include "articles.h"
#include "company.h"
#include "currencies.h"
#include "discounts.h"
#include "dochead.h"
#include "docitems.h"
#include "docsignature.h"
#include "doctypes.h"
#include "entities.h"
#include "prices.h"
#include "projects.h"
#include "serialnumbers.h"
#include "services.h"
#include "stockmoves.h"
#include "systables.h"
#include "taxes.h"

#include <cstdlib>
#include <string>

namespace engine_test {

struct EngineWorld {
    unsigned long company = 0;
    unsigned long warehouse1 = 0, warehouse2 = 0;
    unsigned long article = 0;           // A1
    unsigned long serialArticle = 0;     // SN1
    unsigned long serial1 = 0, serial2 = 0;   // its stk_sn rows
    unsigned long kit = 0;               // KIT
    unsigned long kitTemplate = 0;       // its product template (doc_a_dhd)
    unsigned long service = 0;           // SRV
    unsigned long customer = 0, customerBilling = 0, customerShipping = 0, customerContact = 0;
    unsigned long supplier = 0, supplierBilling = 0;
    unsigned long invoiceSeries = 0;     // FT, "Ic", signed
    unsigned long receiptSeries = 0;     // RC, "Pc"
    unsigned long returnSeries = 0;      // DV, "Rs", signed
    unsigned long purchaseSeries = 0;    // FC, "Is"
    std::string signingKey;              // path of the PEM file
};

class EngineTest : public stock_test::StockTest {
protected:
    void SetUp() override
    {
        ResetEngineState();
        StockTest::SetUp();
        SetApp(&m_app);
        MakeCompany();
        MakeSigningKey();
        MakeTables();
        MakeTaxes();
        MakeStock();
        MakeParties();
        MakeSeries();
        ClearErrors();
    }
    void TearDown() override
    {
        unsetenv(kSignKeyFileSetting);
        SetApp(nullptr);
        StockTest::TearDown();
    }

    std::string Id(unsigned long id) { return std::to_string(id); }

    CTestApp m_app;
    TempFolder m_folder;
    EngineWorld m_world;

    // Reads the company record again after the test changed its row.
    void ReloadCompany()
    {
        ASSERT_TRUE(GetCompany()->RowLoad(m_world.company)) << Errors();
        GetCompany()->Initialize();
    }

private:
    void MakeCompany()
    {
        CSysCompany* company = GetCompany();
        ASSERT_NE(company, nullptr);
        Create(*company);
        m_world.company = InsertId("INSERT INTO sys_company (cmp_name, cmp_country, cmp_cur, cmp_taxid) "
                                   "VALUES ('Empresa de Teste, Lda', 'PT', 'EUR', '500000000')");
        ASSERT_TRUE(company->RowLoad(m_world.company)) << Errors();
        company->Initialize();
        Sql("INSERT INTO sys_currencies (cur_id, cur_name, ndec_disp, ndec_calc) VALUES ('USD', 'Dollar', 2, 2)");
        Create(CSysExchange());
        Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2000-01-01', 1), "
            "('USD', '2000-01-01', 0.5)");
    }
    void MakeSigningKey()
    {
        ASSERT_TRUE(m_folder.Ok());
        m_world.signingKey = m_folder / "sign.pem";
        std::string command = "openssl genrsa -out '" + m_world.signingKey + "' 1024 >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        setenv(kSignKeyFileSetting, m_world.signingKey.c_str(), 1);
    }
    void MakeTables()
    {
        for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle}) {
            Create(CDocHead(nullptr, letter));
            Create(CDocItems(nullptr, letter));
            Create(CDocValue(nullptr, letter));
            Create(CDocComment(nullptr, letter));
            Create(CDocSNBuffer(nullptr, letter));
            Create(CDocLineReason(nullptr, letter));
            Create(CDocSignature(nullptr, letter));
        }
        for (EntTypeEnum letter : {etCustomer, etSupplier}) {
            Create(CEntityFile(nullptr, letter));
            Create(CEntityAddr(nullptr, letter));
            Create(CEntityContact(nullptr, letter));
            Create(CEntityClasses(nullptr, letter));
        }
        Create(CDocumentSeries());
        Create(CTaxes());
        Create(CWarehouseFile());
        Create(CWarehouseItem());
        Create(CStockSN());
        Create(CStockSNMove());
        Create(CStockMove());
        Create(CServiceFile());
    }
    void MakeTaxes()
    {
        Sql("INSERT INTO doc_taxes (tax_id, tax, tax_dft, tax_code) VALUES ('23', 23, '1', 'NOR'), "
            "('13', 13, '0', 'INT'), ('6', 6, '0', 'RED'), ('0', 0, '0', 'ISE')");
    }
    void MakeStock()
    {
        m_world.warehouse1 = InsertId("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W1', 'Armazem 1')");
        m_world.warehouse2 = InsertId("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W2', 'Armazem 2')");
        m_world.article = Item("A1", "Parafuso", "10", "0", "0", "0");
        m_world.serialArticle = Item("SN1", "Berbequim", "2", "1", "0", "0");
        m_world.kit = Item("KIT", "Conjunto", "0", "0", "2", "1");
        Stock(m_world.article, m_world.warehouse1, "10");
        Stock(m_world.article, m_world.warehouse2, "5");
        Sql("UPDATE stk_item SET kit_stock=15 WHERE rfi=" + Id(m_world.article));
        Stock(m_world.serialArticle, m_world.warehouse1, "2");
        m_world.serial1 = SerialNumber("SN-0001");
        m_world.serial2 = SerialNumber("SN-0002");
        m_world.kitTemplate = InsertId("INSERT INTO doc_a_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, "
                                       "dhd_ent, dhd_ent_id, dhd_s_tmp, dhd_s_stt, dhd_qty) VALUES "
                                       "('6a', '6', 'a', 'MT', '1', " + Id(m_world.kit) + ", 'KIT', '0', '000006', 1)");
        TemplateLine(m_world.article, "A1", "Parafuso", "2", 1);
        TemplateLine(m_world.serialArticle, "SN1", "Berbequim", "1", 2);
        m_world.service = InsertId("INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_tax, srv_unit, srv_obs) "
                                   "VALUES ('SRV', 'Montagem', 25, 23, 'H', 'Montagem no local')");
    }
    void MakeParties()
    {
        m_world.customer = InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur, ent_cond) "
                                    "VALUES ('C1', 'Cliente Um', '123456789', 'EUR', '30')");
        m_world.customerBilling = Address('c', m_world.customer, "B1", "Rua do Cliente 1");
        m_world.customerShipping = Address('c', m_world.customer, "S1", "Armazem do Cliente");
        m_world.customerContact = InsertId("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (" +
                                           Id(m_world.customer) + ", 'Ana Contacto')");
        m_world.supplier = InsertId("INSERT INTO ent_s_ent (ent_id, ent_name, ent_taxid, ent_cur) "
                                    "VALUES ('F1', 'Fornecedor Um', '987654321', 'EUR')");
        m_world.supplierBilling = Address('s', m_world.supplier, "B1", "Rua do Fornecedor 1");
    }
    void MakeSeries()
    {
        m_world.invoiceSeries = Series("FT", "Ic", "i", "Fatura");
        m_world.receiptSeries = Series("RC", "Pc", "f", "Recibo");
        m_world.returnSeries = Series("DV", "Rs", "v", "Devolucao");
        m_world.purchaseSeries = Series("FC", "Is", "v", "Fatura de Fornecedor");
    }

    unsigned long Item(const char* code, const char* descr, const char* stock, const char* serial, const char* kind,
                       const char* composition)
    {
        return InsertId(std::string("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_uc, "
                                    "kit_tax, kit_stock, kit_s_sn, kit_s_lot, kit_s_hdn, kit_s_comp) VALUES ('R', '") +
                        code + "', '" + descr + "', 'UN', 10, 6, 23, " + stock + ", '" + serial + "', '0', '" + kind +
                        "', '" + composition + "')");
    }
    void Stock(unsigned long article, unsigned long warehouse, const char* quantity)
    {
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(article) + ", " + Id(warehouse) +
            ", " + quantity + ")");
    }
    unsigned long SerialNumber(const char* id)
    {
        return InsertId("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_qty, ksn_stock, ksn_loc1, ksn_s_1, "
                        "ksn_dt, ksn_dt2) VALUES ('S', '" + std::string(id) + "', " + Id(m_world.serialArticle) +
                        ", 1, 1, " + Id(m_world.warehouse1) + ", '0', '2024-01-15', '2029-01-15')");
    }
    void TemplateLine(unsigned long article, const char* code, const char* descr, const char* quantity, int position)
    {
        Sql("INSERT INTO doc_a_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_descr, "
            "dit_qty, dit_s_qty, dit_unit, dit_pos) VALUES (" + Id(m_world.kitTemplate) + ", '6a', 'P', 'P00000', " +
            Id(article) + ", '" + code + "', '" + descr + "', " + quantity + ", " + quantity + ", 'UN', " +
            std::to_string(position) + ")");
    }
    unsigned long Address(char letter, unsigned long party, const char* type, const char* line)
    {
        return InsertId(std::string("INSERT INTO ent_") + letter + "_adr (adr_ent, adr_type, adr_name, adr_1, adr_2, "
                        "adr_3, adr_4) VALUES (" + Id(party) + ", '" + type + "', 'Morada', '" + line +
                        "', 'Lisboa', '1000-001', 'PT')");
    }

protected:
    // The tables a sale built in code reads besides the documents' (relations, price lists, document
    // types, users, projects, sessions, article details, sales representatives, discount tables) and
    // the privilege items the series choice asks.
    void MakeSaleTables()
    {
        Create(CSysRelations());
        Create(CItemPriceList());
        Create(CItemPrice());
        Create(CDocumentTypes());
        Create(CSysUserFile());
        Create(CProjectFile());
        Create(CSysSID());
        Create(CArticleDetails());
        Create(CEntityFile(nullptr, etSalesRep));
        for (EntTypeEnum side : {etCustomer, etSupplier})
            Create(CDscItem(nullptr, side));
        Sql("CREATE TABLE sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, prit_type CHAR(1), "
            "prit_item INT, prit_id CHAR(30), prit_deny CHAR(1))");
    }

    // A numbered series of the type code (letter and side) in the world's language.
    unsigned long Series(const char* id, const char* typcod, const char* family, const char* title)
    {
        return InsertId(std::string("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                                    "ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', '") +
                        family + "', 'v', '" + std::string(1, typcod[0]) + "', '" + std::string(1, typcod[1]) +
                        "', '" + id + "', '" + typcod + "', '" +
                        title + "', '1', '1', '1')");
    }
};

}  // namespace engine_test
