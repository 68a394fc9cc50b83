// The fixture of the point of sale's tests: the document engine's world (engine_fixture.h) with the
// tables a sale of the touch-screen page reads, its series VD ("Sc", a sale for cash), and the request
// of the coming steps.
#pragma once

#include "engine_fixture.h"
#include "test_directory.h"

#include "quorindoc.h"


#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"
#include "users.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace pos_test {

// The installation root of the test program (pos_world.cpp).
TempFolder& InstallRoot();

class POSWorld : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        MakeSaleTables();
        m_sales = Series("VD", "Sc", "v", "Venda a Dinheiro");
        CQuorinUser::m_nUserRFI = 1;
        Request("");
        ClearErrors();
    }
    void TearDown() override
    {
        if (CQuorinDB::UnderTransaction())
            GetDatabase()->RollbackWork();
        finish_cgi();
        EngineTest::TearDown();
    }

    // The request fields of the coming steps.
    static void Request(const std::string& query)
    {
        finish_cgi();
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("SCRIPT_NAME", "/cgi-bin/kelm-pos.cgi", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        init_cgi("quorin", 0, nullptr);
        SetDirPath(InstallRoot().Path().c_str());
    }

    // A new temporary sale in the series VD.
    std::unique_ptr<CTempQuorinDoc> NewSale()
    {
        auto sale = std::make_unique<CTempQuorinDoc>(dmPOS, etCustomer);
        EXPECT_NE(sale->CreateDocument(0, m_sales, 0), 0u) << Errors();
        return sale;
    }

    unsigned long m_sales = 0;
};

}  // namespace pos_test
