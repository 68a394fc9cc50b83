// The world of the print tests: the engine's company (Portugal, EUR, a signing key, taxes 23 % and
// 13 %, the article A1, the customer C1, the signed invoice series FT "Ic") in a fresh database, the
// tables a print reads and writes (profiles, the action log, the gateway's), and an installation root
// whose www/html/0 holds the templates a test writes. Documents are made with the engine's own
// operations and saved final (signed), as the record screen saves them.
#pragma once

#include "printabledoc.h"

#include "engine_fixture.h"
#include "test_database.h"

#include "discounts.h"
#include "paygateway.h"
#include "projects.h"
#include "prices.h"
#include "systables.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "session.h"
#include "users.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace print_test {

// The installation root of the test program (print_world.cpp): a process fixes its web directory on
// first use, so the root is set before any test runs.
TempFolder& InstallRoot();

class PrintTest : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        // The profile, session and log tables a print reads and writes.
        ASSERT_EQ(m_testDb.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql"), "");
        EngineTest::SetUp();
        Create(CDocumentTypes());
        Create(CSysUserFile());
        Create(CProjectFile());
        Create(CItemPriceList());
        Create(CItemPrice());
        Create(CArticleDetails());
        Create(CSysUserProfile());
        Create(CSysCompProfile());
        Create(CSysRelations());
        Create(CEntityFile(nullptr, etSalesRep));
        for (EntTypeEnum side : {etCustomer, etSupplier})
            Create(CDscItem(nullptr, side));
        Create(CEasypayGatewayConfig());
        Create(CEasypayGateway());
        ASSERT_TRUE(m_root.Ok());
        for (const char* folder : {"documents", "www", "images", "elsewhere"})
            std::filesystem::remove_all(m_root / folder);
        m_root.MakeFolders("www/html/0");
        m_root.MakeFolders("images");
        m_root.MakeFolders("temp");
        SetDirPath(m_root.Path().c_str());
        CQuorinUser::SetUserRFI(1);
        UserProfile.Set("prtlin", "0");
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2");
        // Enough of A1 for the longest document of the tests.
        Sql("UPDATE stk_wh_stt SET kwi_stock=1000");
        Sql("UPDATE stk_item SET kit_stock=2000");
        ClearErrors();
    }
    void TearDown() override
    {
        cgiOutputToString(nullptr);
        if (m_bRequest) {
            finish_cgi();
            unsetenv("QUERY_STRING");
            unsetenv("REQUEST_METHOD");
        }
        EngineTest::TearDown();
    }

    // A final invoice of C1 with one line of A1 at 10 per quantity, taxed 23 % and 13 % in turn;
    // `more` may change the working copy before it is stored. Answers the invoice's record number.
    unsigned long Invoice(const std::vector<const char*>& quantities,
                          const std::function<void(CKelmDoc&)>& more = nullptr)
    {
        unsigned long copy = 0;
        {
            CKelmDoc doc(etCustomer);
            doc.NewDoc();
            EXPECT_TRUE(doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr) &&
                        doc.SetDocEntity(m_world.customer))
                << Errors();
            int n = 0;
            for (const char* quantity : quantities)
                EXPECT_TRUE(doc.AddLine('P', m_world.article, nullptr, "", CDecimal(quantity), CDecimal(10), CDecimal(),
                                        CDecimal(n++ % 2 ? 13 : 23), false))
                    << Errors();
            if (more)
                more(doc);
            EXPECT_TRUE(doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
            copy = doc.GetRFI();
        }
        CKelmDoc doc(etCustomer);
        doc.SetModifying(true);
        EXPECT_TRUE(doc.LoadTemporary(copy) && doc.Totalize() && doc.SaveDocumentFinal()) << Errors();
        return std::stoul(One("SELECT MAX(rfi) FROM doc_c_dhd WHERE dhd_s_tmp='0'"));
    }

    // The form fields of the request the test runs in.
    void Request(const std::string& query)
    {
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        ASSERT_TRUE(init_cgi("print", 0, nullptr));
        m_bRequest = true;
        SetDirPath(m_root.Path().c_str());
    }

    // A file under the installation root, its folders made on the way.
    void Write(const std::string& relative, const std::string& text)
    {
        m_root.MakeFolders(std::filesystem::path(relative).parent_path().string());
        m_root.WriteFile(relative, text);
    }
    // A template of the shared layouts (www/html/0).
    void Template(const std::string& name, const std::string& text) { Write("www/html/0/" + name, text); }

    // What printDocument of document `id` writes; `ok` receives its answer.
    std::string Print(unsigned long id, bool* ok = nullptr,
                      const std::function<void(CPrintableDocument&)>& before = nullptr)
    {
        CPrintableDocument doc(etCustomer, nullptr);
        EXPECT_TRUE(doc.LoadObject(id)) << Errors();
        if (before)
            before(doc);
        std::string out;
        cgiOutputToString(&out);
        const bool printed = doc.printDocument();
        cgiOutputToString(nullptr);
        if (ok)
            *ok = printed;
        return out;
    }

    // Sets a column of the invoice series.
    void SeriesSet(const std::string& assignment)
    {
        Sql("UPDATE doc_series SET " + assignment + " WHERE rfi=" + Id(m_world.invoiceSeries));
    }

    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    }

    TestDatabase& Database() { return m_testDb; }
    TempFolder& m_root = InstallRoot();
    bool m_bRequest = false;
};

}  // namespace print_test
