// The world of the contracts page tests: the engine's company in a fresh database (Portugal, EUR, a
// signing key, taxes, the customer C1 whose terms are 30 days, the service SRV, the signed invoice
// series FT "Ic"), the tables of the page (made by the page program itself), and the parties and
// services of care contracts:
//   co-payer   "Seguradora Vida", the first and second co-payer of the insured service
//   insured    "Ana Costa", who pays 25 % of it (ent_co_tax), insurance reference "REF-77"
//   services   SRVCO the insured service (100, 23 %, notes "De $dt1 a $dt2"), SRVCP the co-payer's
//              share of it, MAINT and MEDS the services billed to the co-payer (10 and 5)
// Pages are requests of the contracts_page program, each a real process.
#pragma once

#include "cgi_browser.h"
#include "engine_fixture.h"
#include "signed_with.h"
#include "test_cgi.h"

#include "dochead.h"
#include "docsignature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace contracts_test {

struct CareWorld {
    unsigned long coPayer = 0;
    unsigned long insured = 0;
    unsigned long insuredService = 0;   // SRVCO
    unsigned long coPayment = 0;        // SRVCP
    unsigned long maintenance = 0;      // MAINT
    unsigned long medicines = 0;        // MEDS
};

class ContractsTest : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        // The tables a page's session writes.
        ASSERT_EQ(m_testDb.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql"), "");
        EngineTest::SetUp();
        m_tree.WriteFile("www/includes/ctf_form1.html",
                         ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/ctf_form1.html"));
        CgiBrowser setup = Browser();
        const BrowserAnswer made = setup.Get("tables=1");
        ASSERT_EQ(made.exitStatus, 0) << made.err;
        ASSERT_EQ(setup.Faults(), "");
        MakeCareWorld();
    }

    // A session of the page signed in as `user`, signing with the world's key unless told not to.
    CgiBrowser Browser(bool signing = true, int user = 1)
    {
        CgiBrowser browser(m_tree, m_testDb.Name(), std::string(KELM_TEST_PROGRAMS) + "/contracts_page");
        if (signing)
            browser.SetEnvironment(kSignKeyFileSetting, m_world.signingKey);
        browser.Get("user=" + std::to_string(user) + "&home=1");
        return browser;
    }

    // A contract of the customer, open, invoicing the current period; `more` changes its columns
    // ("column=value, ...").
    unsigned long Contract(const std::string& id, unsigned long customer, const std::string& from,
                           const std::string& frequency, const std::string& more = "")
    {
        const unsigned long contract =
            InsertId("INSERT INTO contract_file SET ctf_id='" + id + "', ctf_title='Contrato " + id +
                     "', ctf_ent=" + Id(customer) + ", ctf_s_stt='0', ctf_fm='" + from + "', ctf_freq='" + frequency +
                     "', ctf_s_before='1'");
        if (!more.empty())
            Sql("UPDATE contract_file SET " + more + " WHERE rfi=" + Id(contract));
        return contract;
    }

    // The run page of a code with its criteria posted: state 1. Dates day first.
    BrowserAnswer Criteria(CgiBrowser& browser, unsigned code, const std::string& from, const std::string& to,
                           const std::string& customer = "*", const std::string& due = "0",
                           const std::string& invoiceDate = "")
    {
        return browser.Post({{"run_ctf", std::to_string(code)},
                             {"lCustomer", customer},
                             {"lBetween", from},
                             {"lAnd", to},
                             {"lDocument", Id(m_world.invoiceSeries)},
                             {"lInvoice_Date", invoiceDate},
                             {"lDue_Date", due},
                             {"aRefresh", "Refresh"}});
    }
    // What a list page posts: the criteria form as it shows them (state 1 only), the check boxes
    // with their keys, the ticked ones (every box shown when none are named).
    static FormFields Boxes(const BrowserAnswer& page, std::vector<int> ticked = {})
    {
        const int count = std::atoi(page.Hidden("max_ctf").c_str());
        if (ticked.empty())
            for (int index = 0; index < count; ++index)
                if (page.body.find("id=\"ctf_bill_" + std::to_string(index) + "\"") != std::string::npos)
                    ticked.push_back(index);
        FormFields fields = {{"max_ctf", std::to_string(count)}};
        for (const char* input : {"lCustomer", "lBetween", "lAnd", "lInvoice_Date"}) {
            const size_t at = page.body.find(std::string("id=\"") + input + "\"");
            if (at != std::string::npos)
                fields.push_back({input, Between(page.body.substr(at), "value=\"", "\"")});
        }
        for (const char* list : {"lDocument", "lDue_Date"}) {
            const std::string select = Between(page.body, std::string("id=\"") + list + "\"", "</select>");
            if (!select.empty())
                fields.push_back({list, Between(select, "<option selected value=\"", "\"")});
        }
        for (int index = 0; index < count; ++index) {
            const std::string key = page.Hidden("ctf_key_" + std::to_string(index));
            if (!key.empty())
                fields.push_back({"ctf_key_" + std::to_string(index), key});
        }
        for (int index : ticked)
            fields.push_back({"ctf_bill_" + std::to_string(index), "1"});
        return fields;
    }
    static BrowserAnswer Press(CgiBrowser& browser, FormFields fields, const char* button)
    {
        fields.push_back({button, "x"});
        return browser.Post(fields);
    }
    // A run of a code stored at once from its list: every pending period of the dates.
    BrowserAnswer SaveRun(CgiBrowser& browser, unsigned code, const std::string& from, const std::string& to,
                          const std::string& due = "0", const std::string& invoiceDate = "")
    {
        const BrowserAnswer list = Criteria(browser, code, from, to, "*", due, invoiceDate);
        return Press(browser, Boxes(list), "aSave");
    }

    // The final invoices of a contract, by period: "period start|number|due date|quantity".
    std::string Invoices(unsigned long contract)
    {
        return Rows("SELECT dhd_shp_dt, TRIM(dhd_sqno), IFNULL(dhd_dt_ef, ''), CAST(dhd_qty AS DOUBLE) FROM doc_c_dhd "
                    "WHERE dhd_freq='" + Id(contract) + "' AND dhd_s_tmp='0' ORDER BY dhd_shp_dt, rfi");
    }
    // The lines of an invoice: "kind|description|quantity|price", in order.
    std::string Lines(const std::string& invoice)
    {
        return Rows("SELECT LEFT(dit_s_stt, 1), dit_descr, CAST(dit_qty AS DOUBLE), CAST(dit_up AS DOUBLE) FROM "
                    "doc_c_dit WHERE dit_dhd=" + invoice + " ORDER BY dit_pos");
    }
    // The record numbers of a contract's final invoices, by period.
    std::vector<std::string> InvoiceIds(unsigned long contract)
    {
        return RowList("SELECT rfi FROM doc_c_dhd WHERE dhd_freq='" + Id(contract) +
                       "' AND dhd_s_tmp='0' ORDER BY dhd_shp_dt, rfi");
    }

    // Whether invoice `id` carries the signature of the world's key over its stored header, chained
    // to the signature of the document its signature row names as the previous one.
    bool SignatureVerifies(const std::string& id)
    {
        auto header = std::make_unique<dhd_stru>();
        CDocHead head(nullptr, etCustomer);
        if (!head.RowLoad(std::stoul(id)))
            return false;
        head.GetData(*header);
        const std::string previous = One("SELECT IFNULL((SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=s.dsg_prev_dhd), "
                                         "'') FROM doc_c_dsg s WHERE dsg_dhd=" + id);
        const std::string signature = One("SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=" + id);
        CDecimal total;
        if (!CDocSignature::SignedTotal(*header, total))
            return false;
        const std::string message = CDocSignature::SignedMessage(*header, total, previous.c_str());
        return engine_test::SignedWith(m_world.signingKey, message, signature);
    }

    // The error box of a page: its text ("" without one).
    static std::string ErrorBox(const BrowserAnswer& page) { return Between(page.body, "tb('", "','"); }
    // The message box of a page (TellUser).
    static std::string Told(const BrowserAnswer& page) { return Between(page.body, "<div id=\"telluser\">", "</div>"); }
    // The rows of a run's list (each links to its contract).
    static size_t ListedInvoices(const BrowserAnswer& page) { return ::Count(page.body, "&run_ctf=230&ctf:mode=202"); }

    CareWorld m_care;
    InstallTree m_tree;

private:
    void MakeCareWorld()
    {
        m_care.coPayer = InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur, ent_cond) VALUES "
                                  "('SEG', 'Seguradora Vida', '503000000', 'EUR', '60')");
        m_care.insured = InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur, ent_cond, ent_co_tax, "
                                  "ent_co_ref) VALUES ('AC', 'Ana Costa', '234567890', 'EUR', '30', 0.25, 'REF-77')");
        for (unsigned long party : {m_care.coPayer, m_care.insured})
            Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_name, adr_1, adr_2, adr_3, adr_4) VALUES (" + Id(party) +
                ", 'B1', 'Morada', 'Rua 1', 'Porto', '4000-001', 'PT')");
        m_care.coPayment = Service("SRVCP", "Comparticipacao", "0", "");
        m_care.maintenance = Service("MAINT", "Manutencao", "10", "");
        m_care.medicines = Service("MEDS", "Medicamentos", "5", "");
        m_care.insuredService = Service("SRVCO", "Apoio domiciliario", "100", "De $dt1 a $dt2");
        Sql("UPDATE srv_item SET srv_co_ent1=" + Id(m_care.coPayer) + ", srv_co_srv11=" + Id(m_care.coPayment) +
            ", srv_co_ent2=" + Id(m_care.coPayer) + ", srv_co_srv21=" + Id(m_care.maintenance) +
            ", srv_co_srv22=" + Id(m_care.medicines) + " WHERE rfi=" + Id(m_care.insuredService));
    }
    unsigned long Service(const char* code, const char* description, const char* price, const char* notes)
    {
        return InsertId(std::string("INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_tax, srv_unit, srv_obs) "
                                    "VALUES ('") + code + "', '" + description + "', " + price + ", 23, 'UN', '" +
                        notes + "')");
    }
};

}  // namespace contracts_test
