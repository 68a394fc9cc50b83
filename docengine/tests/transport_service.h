// The stand-in of the tax authority's transport-document service as an engine test meets it: the
// client's files made fresh for the test and found by bare name in the working directory, the
// company's login (user and sealed password), and the server started for the connections a test
// expects. Over any fixture of the engine's world.
#pragma once

#include "engine_fixture.h"

#include "transportdocs.h"

#include "secrets.h"
#include "test_directory.h"
#include "transport_test_service.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

// Longer than 99 characters, with characters a careless encoding would break.
inline const std::string kPassword = "Senha do servico com mais de noventa e nove caracteres & <marcas> que nada pode "
                                     "cortar a meio do caminho!";
inline const std::string kUser = "500000000/1";
inline const char* const kSecretKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

template <class Base>
class WithTransportService : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        this->Sql("UPDATE sys_company SET cmp_ta_user='" + kUser + "'");
        std::string error;
        ASSERT_TRUE(MakeTransportFiles(m_files.Path(), kPassword, error)) << error;
        ASSERT_TRUE(getcwd(m_workingDirectory, sizeof m_workingDirectory));
        ASSERT_EQ(chdir(m_files.Path().c_str()), 0);   // the files are bare names in the working directory
        setenv(kSecretKeySetting, kSecretKey, 1);
        StorePassword(kPassword);
        m_deadlines = TransportCallDeadlines();
    }
    void TearDown() override
    {
        TransportCallDeadlines() = m_deadlines;
        unsetenv("KELM_TA_HOST");
        unsetenv(kSecretKeySetting);
        EXPECT_EQ(chdir(m_workingDirectory), 0);
        Base::TearDown();
    }
    void StorePassword(const std::string& password)
    {
        std::string sealed;
        ASSERT_TRUE(EncryptSecret(password.c_str(), sealed)) << this->Errors();
        this->Sql("UPDATE sys_company SET cmp_ta_pw='" + sealed + "'");
        this->ReloadCompany();
    }
    // The stand-in service, one connection per mode; the setting names it (settings are read once
    // per process, so one server serves every send of a test).
    std::unique_ptr<TransportTestServer> Server(const std::vector<std::string>& modes)
    {
        auto server = std::make_unique<TransportTestServer>(
            KELM_TRANSPORT_SERVER, m_files.Path(), modes,
            Environment{{"TRANSPORT_USER", kUser}, {"TRANSPORT_PASSWORD", kPassword}});
        EXPECT_TRUE(server->Started()) << server->Problem();
        setenv("KELM_TA_HOST", server->Host().c_str(), 1);
        return server;
    }

    // The server for a table of cases: one connection per case, for its `mode`, in order.
    template <class Cases>
    std::unique_ptr<TransportTestServer> ServerFor(const Cases& cases)
    {
        std::vector<std::string> modes;
        for (const auto& c : cases)
            modes.push_back(c.mode);
        return Server(modes);
    }

    TempFolder m_files;
    char m_workingDirectory[4096] = {};
    TransportDeadlines m_deadlines;
};

}  // namespace engine_test
