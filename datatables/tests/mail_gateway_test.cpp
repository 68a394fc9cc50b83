// Mail servers, mail history and the payment gateway over a real company database: the schema,
// the default mark, who may use which server, and the two sealed credentials (smc_pw and
// epc_authcode), which are never stored in the clear nor shown, and survive an unchanged save.

#include "mailtables.h"
#include "paygateway.h"
#include "screen_text.h"
#include "sysdata_fixture.h"

#include "cgi_output.h"
#include "kelmmodule.h"
#include "secrets.h"
#include "users.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using sysdata_test::SysDataTest;

// One fixed key for the whole test process, so that what the tables seal can be opened again by
// DecryptSecret in the checks.
const char* const kTestKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Common ground of the mail and gateway tests: sets the key, resets the user and the gateway host
// afterwards, and reads table definitions back from the database.
class MailAndGateway : public SysDataTest {
protected:
    void SetUp() override
    {
        // Set before the base fixture starts, and again for each test, so the test that removes
        // the key does not affect those that run after it.
        setenv(kSecretKeySetting, kTestKey, 1);
        SysDataTest::SetUp();
    }
    void TearDown() override
    {
        CQuorinUser::SetProfile(0);
        // Without this, the host set by one gateway test would still be there for the test that
        // expects no address.
        unsetenv(kEasypayTestHostSetting);
        SysDataTest::TearDown();
    }
    // "column:type(length)" in table order.
    std::string Columns(const std::string& table)
    {
        // Numbers and dates have a NULL length and so get no parentheses, as in smc_port:int.
        // Blobs do have a length, so they are excluded by name. Ordering by ORDINAL_POSITION makes
        // the text depend on the column order, so a moved column fails the comparison as well as a
        // changed one.
        return One("SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME, ':', DATA_TYPE, IF(CHARACTER_MAXIMUM_LENGTH IS NULL OR "
                   "DATA_TYPE='blob', '', CONCAT('(', CHARACTER_MAXIMUM_LENGTH, ')'))) ORDER BY ORDINAL_POSITION) "
                   "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + m_testDb.Name() + "' AND TABLE_NAME='" +
                   table + "'");
    }
};

// Adds the mail_config table and helpers to fill it, to see who holds the default mark and to
// switch between an administrator and an ordinary user.
class MailServers : public MailAndGateway {
protected:
    void SetUp() override
    {
        MailAndGateway::SetUp();
        CSendMailConfig servers;
        ASSERT_TRUE(servers.CheckSQLTable()) << Errors();
    }
    // Adds a complete server row; its row id, 0 when the save was refused.
    unsigned long AddServer(const char* id, const char* isDefault = "0", const char* enable = "1",
                            const char* password = "Secret-1")
    {
        CSendMailConfig server;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(server.RowAdd());
        server.Set("smc_id", id);
        server.Set("smc_server", "smtp.example.com");
        server.Set("smc_user", "mailer");
        server.Set("smc_pw", password);
        server.Set("smc_ssl", "1");
        server.Set("smc_port", 465L);
        server.Set("smc_s_dft", isDefault);
        server.Set("smc_enable", enable);
        // The row id is read after the save, as the new row exists only then.
        return server.RowSave() ? server.GetCurrentRFI() : 0;
    }
    // The ids come joined by commas, so two marked rows would show up as, say, "first,third" and
    // fail a comparison with a single id.
    std::string Defaults() { return One("SELECT GROUP_CONCAT(smc_id ORDER BY rfi) FROM mail_config WHERE smc_s_dft='1'"); }
    // The signed-in user's answer to IsAdmin, as read from the user's profile.
    void UseProfile(bool admin)
    {
        CQuorinUser::SetProfile(admin ? 2 : 1);
        // These are static members, so the answer holds for every form until UseProfile is called
        // again.
        CQuorinUser::m_bManagerPrivilege = admin;
        CQuorinUser::m_bManagerPrivilegeChecked = true;
    }
};

TEST_F(MailAndGateway, TablesHaveTheirColumnsAndNames)
{
    CSendMailConfig servers;
    CSendMailFile mails(nullptr, etCustomer);
    CSendMailLog log(nullptr, etSupplier);
    CEasypayGatewayConfig gateway;
    CEasypayGateway references;
    // The element type is spelled out because the five addresses have different types, from which
    // the list could not deduce a common one.
    for (CKelmTable* table : std::initializer_list<CKelmTable*>{&servers, &mails, &log, &gateway, &references})
        ASSERT_TRUE(table->CheckSQLTable()) << table->TableName() << Errors();

    // The password column holds the sealed form; the server table has no dt_modified.
    EXPECT_EQ(Columns("mail_config"),
              "rfi:int,smc_id:char(40),smc_server:char(255),smc_user:char(40),smc_pw:char(255),smc_ssl:char(1),"
              "smc_port:int,smc_s_dft:char(1),smc_enable:char(1),smc_cc:char(255),smc_bcc:char(255),"
              "dt_created:datetime");
    EXPECT_EQ(Columns("mail_file"),
              "rfi:int,dt_created:datetime,smf_ent:int,smf_dhd:int,smf_usr:int,smf_from:char(255),smf_to:char(255),"
              "smf_cc:char(255),smf_bcc:char(255),smf_subject:char(255),smf_attach:char(255),smf_text:blob,"
              "smf_obs:blob,dt_modified:datetime");
    EXPECT_EQ(Columns("mail_log"),
              "rfi:int,dt_created:datetime,sml_ent:int,sml_dhd:int,sml_usr:int,sml_from:char(255),sml_to:char(255),"
              "sml_cc:char(255),sml_bcc:char(255),sml_subject:char(255),sml_attach:char(255),"
              "sml_status:char(255),dt_modified:datetime");
    EXPECT_EQ(Columns("easypay_config"),
              "rfi:int,epc_enable:char(1),epc_cin:char(5),epc_user:char(255),epc_authcode:char(255),"
              "epc_apiurl:char(255),epc_entity:char(9),dt_created:datetime,dt_modified:datetime");
    EXPECT_EQ(Columns("easypay_paymtgw"),
              "rfi:int,epg_dhd:int,epg_ent:int,epg_status:char(255),epg_cin:char(255),epg_user:char(255),"
              "epg_message:char(255),epg_epentity:char(5),epg_epref:char(9),epg_total:decimal,"
              "epg_link:char(255),epg_s_stt:char(1),dt_created:datetime,dt_modified:datetime");
    // Creating the tables must also leave no error behind, even one that did not make
    // CheckSQLTable fail.
    EXPECT_EQ(Errors(), "");
}

TEST_F(MailServers, ExactlyOneServerCarriesTheDefaultMark)
{
    // Saved with smc_s_dft "0", yet it gets the mark, since no other row holds it. The second,
    // also "0", leaves the mark where it is, and the third, saved with "1", takes it over.
    const unsigned long first = AddServer("first");
    ASSERT_NE(first, 0u) << Errors();
    EXPECT_EQ(Defaults(), "first");
    ASSERT_NE(AddServer("second"), 0u) << Errors();
    EXPECT_EQ(Defaults(), "first");
    const unsigned long third = AddServer("third", "1");
    ASSERT_NE(third, 0u) << Errors();
    EXPECT_EQ(Defaults(), "third");

    // A refused save (the server id is taken) takes the mark from nobody.
    EXPECT_EQ(AddServer("first", "1"), 0u);
    EXPECT_EQ(Defaults(), "third");
    // The refused save left its error; clearing it lets the last check show that the following
    // edits raise none.
    ClearErrors();

    // Unticking the default keeps it the default: no other row carries the mark.
    CSendMailConfig edit;
    // The row is loaded first and then opened for modification; only after both do the new values
    // apply to the existing row.
    ASSERT_TRUE(edit.RowLoad(third) && edit.RowModifyLoaded());
    edit.Set("smc_s_dft", "0");
    ASSERT_TRUE(edit.RowSave()) << Errors();
    EXPECT_EQ(Defaults(), "third");

    // Ticking the first moves the mark back.
    CSendMailConfig tick;
    ASSERT_TRUE(tick.RowLoad(first) && tick.RowModifyLoaded());
    tick.Set("smc_s_dft", "1");
    ASSERT_TRUE(tick.RowSave()) << Errors();
    EXPECT_EQ(Defaults(), "first");
    EXPECT_EQ(Errors(), "");
}

TEST_F(MailServers, IncompleteServersAreRefused)
{
    struct Case {
        const char* column;
        const char* value;
    };
    // Each case spoils one field of an otherwise complete server, so the refusal can only come
    // from that field.
    const Case cases[] = {{"smc_port", "0"}, {"smc_server", ""}, {"smc_user", ""}, {"smc_pw", ""}, {"smc_ssl", ""}};
    for (const Case& c : cases) {
        CSendMailConfig server;
        ASSERT_TRUE(server.RowAdd());
        server.Set("smc_id", "s");
        server.Set("smc_server", "smtp.example.com");
        server.Set("smc_user", "mailer");
        server.Set("smc_pw", "pw");
        server.Set("smc_ssl", "0");
        server.Set("smc_port", 587L);
        // Set last, so it replaces the good value given above.
        server.Set(c.column, c.value);
        // Errors accumulate, and the comparison below is exact, so each case starts with an empty
        // text.
        ClearErrors();
        EXPECT_FALSE(server.RowSave()) << c.column;
        EXPECT_EQ(Errors(), "_sInvalid_SMTP_configuration|") << c.column;
        // With false the check judges the values held by this object; with true, as used further
        // down, it looks for a usable server in the table.
        EXPECT_FALSE(server.CheckServerSettings(false)) << c.column;
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM mail_config"), "0");
}

TEST_F(MailServers, PasswordIsSealedNeverShownAndKeptByAnUnchangedSave)
{
    const unsigned long id = AddServer("main", "0", "1", "Typed-Pass");
    ASSERT_NE(id, 0u) << Errors();
    // No condition is needed, as the table holds just this one row.
    const std::string sealed = One("SELECT smc_pw FROM mail_config");
    EXPECT_NE(sealed, "Typed-Pass");
    EXPECT_EQ(sealed.find("Typed-Pass"), std::string::npos);
    std::string plain;
    // Being different from the typed text is not enough: the stored text must also open to the
    // same password.
    ASSERT_TRUE(DecryptSecret(sealed.c_str(), plain));
    EXPECT_EQ(plain, "Typed-Pass");

    CKelmModule module;
    CSendMailConfig screen(&module);
    const std::string pages = RowScreens(screen, id);
    ClearErrors();   // the screens also look for session and log tables this database lacks
    EXPECT_NE(pages.find("smtp.example.com"), std::string::npos) << pages;
    EXPECT_NE(pages.find("type=\"password\""), std::string::npos) << pages;
    EXPECT_EQ(pages.find("Typed-Pass"), std::string::npos) << pages;
    // Looking for the first 12 characters also catches a sealed value that was cut or wrapped on
    // the page.
    EXPECT_EQ(pages.find(sealed.substr(0, 12)), std::string::npos) << pages;

    // The form saved as it came (password field empty) passes the check and keeps the password.
    CSendMailConfig form;
    ASSERT_TRUE(form.RowLoad(id) && form.RowModifyLoaded());
    // Loading does not put even the sealed text into the field, so an empty field on saving has to
    // mean "unchanged". This differs from a new server, where an empty password is refused.
    EXPECT_STREQ(form.GetStr("smc_pw"), "");
    form.Set("smc_pw", "");
    form.Set("smc_cc", "copy@example.com");
    ASSERT_TRUE(form.RowSave()) << Errors();
    // Compares the stored text itself, not the password it opens to, so the column has to be left
    // untouched while smc_cc is saved.
    EXPECT_EQ(One("SELECT CONCAT(smc_pw, '|', smc_cc) FROM mail_config"), sealed + "|copy@example.com");

    // A new object holds nothing typed, so the password it returns must come from the stored row.
    CSendMailConfig user;
    ASSERT_TRUE(user.RowLoad(id));
    ASSERT_TRUE(user.GetMailPassword(plain)) << Errors();
    EXPECT_EQ(plain, "Typed-Pass");

    // A newly typed password replaces it, sealed again.
    ASSERT_TRUE(user.RowModifyLoaded());
    user.Set("smc_pw", "Other-Pass");
    ASSERT_TRUE(user.RowSave()) << Errors();
    const std::string resealed = One("SELECT smc_pw FROM mail_config");
    ASSERT_TRUE(DecryptSecret(resealed.c_str(), plain));
    EXPECT_EQ(plain, "Other-Pass");
    // The typed password is cleared from the object once saved, and GetMailPassword still returns
    // the new one.
    EXPECT_STREQ(user.GetStr("smc_pw"), "");
    ASSERT_TRUE(user.GetMailPassword(plain));
    EXPECT_EQ(plain, "Other-Pass");
    EXPECT_EQ(Errors(), "");

    // A password whose sealed form would not fit the column is refused, never cut.
    ASSERT_TRUE(user.RowModifyLoaded());
    // 200 characters would fit the 255 of the column as typed, but their sealed form would not.
    // The save fails as a whole and the earlier sealed password stays.
    user.Set("smc_pw", std::string(200, 'p').c_str());
    EXPECT_FALSE(user.RowSave());
    EXPECT_NE(Errors().find("Text too long to be stored encrypted"), std::string::npos) << Errors();
    EXPECT_EQ(One("SELECT smc_pw FROM mail_config"), resealed);
}

TEST_F(MailServers, WithoutAKeyNoPasswordIsStored)
{
    // Removed after SetUp, which sets the key for each test. The server is otherwise complete, so
    // the lack of a key alone stops the save, and no row without a password is left behind.
    unsetenv(kSecretKeySetting);
    EXPECT_EQ(AddServer("main"), 0u);
    EXPECT_NE(Errors(), "");
    EXPECT_EQ(One("SELECT COUNT(*) FROM mail_config"), "0");
}

TEST_F(MailServers, UsableServersDependOnTheUser)
{
    // The third argument is smc_enable: "2" opens a server to administrators only, "0" to nobody
    // and "1" to everybody.
    ASSERT_NE(AddServer("admins", "1", "2"), 0u) << Errors();
    ASSERT_NE(AddServer("nobody", "0", "0"), 0u) << Errors();

    UseProfile(false);
    CSendMailConfig clerk;
    ClearErrors();
    // An ordinary user finds no server here, although one of the two carries the default mark:
    // being the default does not override smc_enable.
    EXPECT_FALSE(clerk.CheckServerSettings(true));
    EXPECT_EQ(Errors(), "_sNo_SMTP_configuration|");

    UseProfile(true);
    CSendMailConfig admin;
    ClearErrors();
    ASSERT_TRUE(admin.CheckServerSettings(true)) << Errors();
    // The check also loads the server it chose into the object, so its id and password can be read
    // straight away.
    EXPECT_STREQ(admin.GetStr("smc_id"), "admins");
    std::string plain;
    ASSERT_TRUE(admin.GetMailPassword(plain));
    EXPECT_EQ(plain, "Secret-1");

    // Everybody's servers, the default first.
    ASSERT_NE(AddServer("all-1", "0", "1"), 0u) << Errors();
    // Saved with the default mark, which it takes from "admins". The ordinary user then gets all-2
    // although all-1 was added earlier.
    ASSERT_NE(AddServer("all-2", "1", "1"), 0u) << Errors();
    UseProfile(false);
    CSendMailConfig again;
    ASSERT_TRUE(again.CheckServerSettings(true)) << Errors();
    EXPECT_STREQ(again.GetStr("smc_id"), "all-2");

    // A usable row that lost its port is found but not usable.
    Sql("UPDATE mail_config SET smc_port=0 WHERE smc_id='all-2'");
    ClearErrors();
    CSendMailConfig broken;
    EXPECT_FALSE(broken.CheckServerSettings(true));
    EXPECT_EQ(Errors(), "_sInvalid_SMTP_configuration|");
}

TEST_F(MailAndGateway, MailHistoryTablesKeepTheirTableName)
{
    CKelmModule module;
    // The entity types differ, yet no entity letter enters the table names.
    CSendMailFile mails(&module, etCustomer);
    CSendMailLog log(&module, etSupplier);
    EXPECT_STREQ(mails.TableName(), "mail_file");
    EXPECT_STREQ(log.TableName(), "mail_log");
    EXPECT_STREQ(mails.GetFamily(), "mail");
    EXPECT_STREQ(log.GetPrefix(), "sml");
    ASSERT_TRUE(log.CheckSQLTable()) << Errors();
    ASSERT_TRUE(log.RowAdd());
    log.Set("sml_ent", 4L);
    log.Set("sml_to", "ana@example.com");
    log.Set("sml_status", "250 OK");
    ASSERT_TRUE(log.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT CONCAT(sml_ent, '|', sml_to, '|', sml_status) FROM mail_log"), "4|ana@example.com|250 OK");
}

TEST_F(MailAndGateway, GatewayConfigurationIsOneRowWithASealedCode)
{
    // Set before the table is checked, because the address is written when the configuration row
    // is first made.
    setenv(kEasypayTestHostSetting, "https://gateway-test.example.com/", 1);
    CKelmModule module;
    CEasypayGatewayConfig gateway(&module);
    ASSERT_TRUE(gateway.CheckSQLTable()) << Errors();
    // CheckSQLTable creates the single row itself, with its entity number and an address made of
    // the host setting and a fixed path.
    EXPECT_EQ(One("SELECT CONCAT(COUNT(*), '|', epc_entity, '|', epc_apiurl) FROM easypay_config"),
              "1|10611|https://gateway-test.example.com/_s/api_easypay_01BG.php");
    // Checking the table again makes no second row.
    CEasypayGatewayConfig again;
    ASSERT_TRUE(again.CheckSQLTable()) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM easypay_config"), "1");
    // All three must be false: the row can be neither added to, deleted nor replaced by an import.
    EXPECT_FALSE(gateway.CanAdd() || gateway.CanDelete() || gateway.ImportAllowed());
    // The address the code is posted to is neither drawn into a form nor read from one.
    EXPECT_FALSE(gateway.HandleColInForm("epc_apiurl"));
    EXPECT_TRUE(gateway.HandleColInForm("epc_user"));

    // The id is read from the table, as the row was made by CheckSQLTable and not by a save in
    // this test.
    const unsigned long id = std::strtoul(One("SELECT rfi FROM easypay_config").c_str(), nullptr, 10);
    ASSERT_TRUE(gateway.RowLoad(id) && gateway.RowModifyLoaded());
    gateway.Set("epc_user", "merchant");
    gateway.Set("epc_authcode", "Auth-Code-9");
    ASSERT_TRUE(gateway.RowSave()) << Errors();
    const std::string sealed = One("SELECT epc_authcode FROM easypay_config");
    EXPECT_EQ(sealed.find("Auth-Code-9"), std::string::npos);
    std::string plain;
    ASSERT_TRUE(DecryptSecret(sealed.c_str(), plain));
    EXPECT_EQ(plain, "Auth-Code-9");

    // The same object that saved the code draws the pages, so anything left in it from typing
    // would show.
    const std::string pages = RowScreens(gateway, id);
    ClearErrors();   // the screens also look for session and log tables this database lacks
    EXPECT_NE(pages.find("merchant"), std::string::npos) << pages;
    EXPECT_EQ(pages.find("Auth-Code-9"), std::string::npos) << pages;
    EXPECT_EQ(pages.find(sealed.substr(0, 12)), std::string::npos) << pages;
    // The address is absent from the pages altogether, not just from the input fields.
    EXPECT_EQ(pages.find("gateway-test.example.com"), std::string::npos) << pages;

    // Saved unchanged, the code stays.
    CEasypayGatewayConfig form;
    ASSERT_TRUE(form.RowLoad(id) && form.RowModifyLoaded());
    // As with the mail password, an empty code means unchanged: the sealed text stays exactly as
    // it was while epc_cin is saved.
    form.Set("epc_authcode", "");
    form.Set("epc_cin", "12345");
    ASSERT_TRUE(form.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT CONCAT(epc_authcode, '|', epc_cin) FROM easypay_config"), sealed + "|12345");
    // Read through a new object, so the code comes from the stored row and not from what was typed
    // earlier.
    CEasypayGatewayConfig reader;
    ASSERT_TRUE(reader.RowLoad(id));
    ASSERT_TRUE(reader.GetAuthCode(plain)) << Errors();
    EXPECT_EQ(plain, "Auth-Code-9");
    EXPECT_EQ(Errors(), "");
}

// Depends on TearDown removing the host setting after each test. The row is still made with its
// entity number, only without an address.
TEST_F(MailAndGateway, GatewayWithoutATestHostStartsWithoutAnAddress)
{
    CEasypayGatewayConfig gateway;
    ASSERT_TRUE(gateway.CheckSQLTable()) << Errors();
    // IFNULL is needed because CONCAT gives NULL as soon as one part is NULL, which would hide the
    // count and the entity as well.
    EXPECT_EQ(One("SELECT CONCAT(COUNT(*), '|', epc_entity, '|', IFNULL(epc_apiurl, '')) FROM easypay_config"),
              "1|10611|");
}

}  // namespace
