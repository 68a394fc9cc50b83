#pragma once
// The real kelm-pos.cgi over a company that can sell (pos_program_fixture.h, then the document
// tables laid out through their table classes as the administration program does): the family
// "Bebidas" with the articles "Agua" (code AG1, 1.00 without tax) and "Sumo" (SU1, 2.00), the
// payment type NU ("Numerario", money, opens the drawer), the sale series VD (letter S) offered on
// the point of sale, and the workstation's cash day open. The final save signs: the installation
// gets a throw-away signing key.

#include "pos_program_fixture.h"

#include "../../docviews/tests/programs/document_host.h"

#include "test_app.h"
#include "test_directory.h"
#include "test_text.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

class POSSaleTest : public POSProgramTest {
protected:
    void SetUp() override
    {
        POSProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(LayOutTables()) << Errors();
        const std::string key = m_keys.Path() + "/sign.pem";
        ASSERT_EQ(std::system(("openssl genrsa -out '" + key + "' 1024 >/dev/null 2>&1").c_str()), 0);
        m_pos.SetEnvironment("KELM_SIGN_KEY_FILE", key);
        for (const char* name : {"quorinpos_v5_pos.html", "quorinpos_v5_paymt.html", "quorinpos_v5_customer.html",
                                 "quorinpos_config.html", "quorinpos.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        Sql("INSERT IGNORE INTO doc_taxes (tax_id, tax, tax_dft, tax_code) VALUES ('23', 23, '1', 'NOR'), ('0', 0, '0', 'ISE')");
        Sql("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W1', 'Loja')");
        m_family = Family("BEB", "Bebidas");
        m_water = Article("AG1", "Agua", m_family, "1.00");
        m_juice = Article("SU1", "Sumo", m_family, "2.00");
        Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type, pay_s_drawer, pay_s_dft) VALUES "
            "('NU', 'Numerario', 'M', '1', '1')");
        m_series = Series("VD", "Sc", "Venda a Dinheiro");
        OpenCashDay();
    }

    // A family row; answers its record number.
    unsigned long Family(const std::string& code, const std::string& description)
    {
        Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_s_blk) VALUES ('F', '" + code + "', '" +
            description + "', '0')");
        return std::stoul(Rows("SELECT MAX(rfi) FROM stk_item"));
    }
    // A sellable article of the family (stock 100, tax 23, unit "UN") with its default price;
    // `extra` sets further columns ("kit_s_sn='1'").
    unsigned long Article(const std::string& code, const std::string& description, unsigned long family,
                          const std::string& price, const std::string& extra = "")
    {
        Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_f_rfi, kit_unit, kit_tax, kit_stock, kit_s_sn, "
            "kit_s_blk, kit_s_chk) VALUES ('R', '" + code + "', '" + description + "', " + std::to_string(family) +
            ", 'UN', 23, 100, '0', '0', '1')");
        const std::string id = Rows("SELECT MAX(rfi) FROM stk_item");
        if (!extra.empty())
            Sql("UPDATE stk_item SET " + extra + " WHERE rfi=" + id);
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_up, kup_cur, kup_s_dft, kup_s_taxinc) VALUES (" + id +
            ", 'PV1', " + price + ", 'EUR', '1', '0')");
        return std::stoul(id);
    }
    // A series of the point of sale in the company's document language; answers its record number.
    unsigned long Series(const std::string& id, const std::string& typcod, const std::string& title,
                         const std::string& extra = "")
    {
        Sql("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, ser_title, "
            "ser_c_mnu_u, ser_c_mnu_e, ser_numd, ser_sqno) SELECT cmp_lang, 'v', 'J', '" + typcod.substr(0, 1) + "', '" +
            typcod.substr(1, 1) + "', '" + id + "', '" + typcod + "', '" + title + "', '1', '1', '1', '1' FROM "
            "sys_company ORDER BY rfi LIMIT 1");
        const std::string rfi = Rows("SELECT MAX(rfi) FROM doc_series");
        if (!extra.empty())
            Sql("UPDATE doc_series SET " + extra + " WHERE rfi=" + rfi);
        return std::stoul(rfi);
    }
    void OpenCashDay() { Sql("INSERT INTO pos_journal (pj_pws, pj_closed) VALUES (" + Workstation() + ", '0')"); }

    // One asynchronous request of the sale page.
    BrowserAnswer Async(const std::string& type, const std::string& arg, FormFields fields = {})
    {
        fields.insert(fields.begin(), {{"ajax", "1"}, {"type", type}, {"arg", arg}});
        return m_pos.Post(fields);
    }
    // The sale page of the series, as its home page button opens it.
    BrowserAnswer StartSale(unsigned long series = 0)
    {
        return m_pos.Get("posmnu=1&chstage=300&DDet:stt=201&lDocument=" + std::to_string(series ? series : m_series));
    }

    unsigned long m_family = 0, m_water = 0, m_juice = 0, m_series = 0;

    static std::string Errors() { return ErrorText("|"); }

private:
    // The document tables, through their table classes in this process on the company database.
    bool LayOutTables()
    {
        CTestApp app("kelmpos", 1020);
        SetApp(&app);
        SetDatabaseName(m_db.Name().c_str());
        CMyDB db;
        SetDatabase(&db);
        const bool done = db.OpenDatabase() && LayOutDocumentTables() && CPOSDashboard().CheckSQLTable();
        SetDatabase(nullptr);
        SetApp(nullptr);
        return done;
    }

    TempFolder m_keys{"kelm-pos-keys"};
};
