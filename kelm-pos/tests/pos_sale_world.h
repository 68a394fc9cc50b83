#pragma once
// The real kelm-pos.cgi over a company that can sell: pos_program_fixture.h, then the rows of
// tests/programs/sale_world.cpp (the family "Bebidas" with "Agua" AG1 at 1.00 and "Sumo" SU1 at
// 2.00, the customer C1, the money payment type NU that opens the drawer, the sale series VD, the
// cash day open). The final save signs: the installation gets a throw-away signing key.

#include "pos_program_fixture.h"

#include "test_directory.h"
#include "test_process.h"

#include <cstdlib>
#include <string>

class POSSaleTest : public POSProgramTest {
protected:
    void SetUp() override
    {
        POSProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Environment environment = {{"KELM_DB_NAME", m_db.Name()}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        ProcessOutput world = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/sale_world", {}, environment});
        ASSERT_TRUE(world.Succeeded()) << world.out << world.err;
        const std::string key = m_keys.Path() + "/sign.pem";
        ASSERT_EQ(std::system(("openssl genrsa -out '" + key + "' 1024 >/dev/null 2>&1").c_str()), 0);
        m_pos.SetEnvironment("KELM_SIGN_KEY_FILE", key);
        for (const char* name : {"quorinpos_v5_pos.html", "quorinpos_v5_paymt.html", "quorinpos_v5_customer.html",
                                 "quorinpos_config.html", "quorinpos.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        m_family = std::stoul(Rows("SELECT rfi FROM stk_item WHERE kit_id='BEB'"));
        m_water = std::stoul(Rows("SELECT rfi FROM stk_item WHERE kit_id='AG1'"));
        m_series = std::stoul(Rows("SELECT rfi FROM doc_series WHERE ser_id='VD'"));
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
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT " + id + ", rfi, 100 FROM stk_warehouse");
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

    unsigned long m_family = 0, m_water = 0, m_series = 0;

private:
    TempFolder m_keys{"kelm-pos-keys"};
};
