// The system tables over a real company database: their schema as the server sees it, the user
// screen's password rules, the log's lookups, the directory servers' sealed bind password and the
// user option list and message box.

#include "params.h"
#include "screen_text.h"
#include "sysdata_fixture.h"
#include "systables.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kelmmodule.h"
#include "secrets.h"
#include "users.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using sysdata_test::SysDataTest;

// Checks the system tables through their own objects and then looks past them with SQL, so a value
// that a screen hides can still be compared with what is stored. This class holds the schema
// readers and the user helper; Users and AuthServers derive from it and create the tables their
// tests need before each one. Edits take one path: RowAdd, or RowLoad and RowModifyLoaded, then
// Set, then RowSave, whose result says whether the row was accepted.
class SysTables : public SysDataTest {
protected:
    // "column:type(length)" in table order.
    std::string Columns(const std::string& schema, const std::string& table)
    {
        // A decimal gets precision and scale, as in exg_rate:decimal(16,6); a text column gets its
        // length, as in usr_code:char(120). Integers and dates have no length and show the bare
        // type, and blob is left out by name because the server does report a length for it.
        // GROUP_CONCAT cuts its result at the server's group_concat_max_len, which bounds how long
        // a table's list can be.
        return One("SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME, ':', DATA_TYPE, "
                   "IF(DATA_TYPE='decimal', CONCAT('(', NUMERIC_PRECISION, ',', NUMERIC_SCALE, ')'), "
                   "IF(CHARACTER_MAXIMUM_LENGTH IS NULL OR DATA_TYPE='blob', '', "
                   "CONCAT('(', CHARACTER_MAXIMUM_LENGTH, ')')))) ORDER BY ORDINAL_POSITION) "
                   "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + schema + "' AND TABLE_NAME='" + table + "'");
    }
    // "u(a,b)" for a unique index, "i(a)" for another, sorted.
    std::string Indexes(const std::string& schema, const std::string& table)
    {
        // The inner query makes one text per index with its columns in key order; the outer one
        // sorts these texts. Index names do not appear, so renaming an index passes while a change
        // of columns, order or uniqueness fails. The primary key shows as a plain unique index,
        // mostly u(rfi).
        return One("SELECT GROUP_CONCAT(x ORDER BY x SEPARATOR ' ') FROM (SELECT CONCAT(IF(MIN(NON_UNIQUE)=0, 'u', 'i'), "
                   "'(', GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX), ')') x FROM information_schema.STATISTICS "
                   "WHERE TABLE_SCHEMA='" + schema + "' AND TABLE_NAME='" + table + "' GROUP BY INDEX_NAME) s");
    }
    // Returns the new row's id, or 0 when the save is refused; real ids start at 1, so the two
    // cannot be confused. The confirmation goes into Xusr_pw, which has no column in sys_users and
    // is compared with usr_pw on saving.
    unsigned long AddUser(const char* code, const char* password, const char* confirmation)
    {
        CSysUser user;
        EXPECT_TRUE(user.RowAdd());
        user.Set("usr_code", code);
        user.Set("usr_name", code);
        user.Set("usr_pw", password);
        user.Set("Xusr_pw", confirmation);
        return user.RowSave() ? user.GetCurrentRFI() : 0;
    }
    std::string StoredHash(unsigned long id)
    {
        // Read with SQL because the object answers with a placeholder after a load.
        return One("SELECT usr_pw FROM sys_users WHERE rfi=" + std::to_string(id));
    }
};

TEST_F(SysTables, CheckSQLTableCreatesEveryColumnAndIndex)
{
    TestDatabase resources;
    ASSERT_TRUE(resources.Ok()) << resources.Error();
    // CSysRegistry and CSysResources keep their tables in this second database; the name is set
    // before any object is made.
    SetResourcesDBName(resources.Name().c_str());
    const std::string company = m_testDb.Name();

    // make is a factory, so each object is built in the loop, one at a time, and each entry names
    // the schema where its table must turn up.
    struct Expected {
        std::function<std::unique_ptr<CKelmTable>()> make;
        std::string schema, table, columns, indexes;
    };
    const std::vector<Expected> expected = {
        {[] { return std::make_unique<CSysSID>(); }, company, "sys_sid",
         "rfi:int,section:char(40),config:char(40),dt_created:datetime,dt_modified:datetime,var_data:blob", "u(rfi)"},
        {[] { return std::make_unique<CSysKeys>(); }, company, "sys_keys", "rfi:int,id:int,sid:int", "u(rfi)"},
        {[] { return std::make_unique<CSysUserProfile>(); }, company, "sys_usr_profile",
         "rfi:int,user_rfi:int,section:char(40),dt_created:datetime,dt_modified:datetime,var_data:blob",
         "u(rfi) u(user_rfi,section)"},
        {[] { return std::make_unique<CSysCompProfile>(); }, company, "sys_cmp_profile",
         "rfi:int,comp_rfi:int,section:char(40),dt_created:datetime,dt_modified:datetime,var_data:blob",
         "u(comp_rfi,section) u(rfi)"},
        {[] { return std::make_unique<CSysRelations>(); }, company, "sys_rels",
         "rel_rfi:int,rel_usr:int,rel_tab:char(20),rel_obj:int,rel_dt:datetime,rel_sid:int,rel_value:char(40)",
         "i(rel_dt) i(rel_sid) i(rel_value) u(rel_rfi)"},
        {[] { return std::make_unique<CSysLog>(); }, company, "sys_log",
         "rfi:int,log_user:int,log_dt:datetime,log_mode:int,log_descr:char(60),log_objinfo:char(80),"
         "log_objtab:char(16),log_objrfi:int,log_addr:char(40),log_browser:char(127),log_module:char(40),"
         "log_info:blob,dt_created:datetime",
         "i(log_dt) i(log_module) i(log_objtab,log_objrfi) i(log_user) u(rfi)"},
        {[] { return std::make_unique<CSysUser>(); }, company, "sys_users",
         "rfi:int,usr_code:char(120),usr_name:char(60),usr_ldap_uid:char(32),usr_pw:char(255),usr_priv:int,"
         "usr_pos:int,usr_s_cac:char(1),usr_srep:int,usr_kup:int,usr_email:char(40),usr_phone:char(20),"
         "usr_ext:char(10),usr_mobile:char(20),usr_obs:blob,usr_from:datetime,usr_to:datetime,usr_emp:int,"
         "usr_disabled:char(1),usr_hidden:char(1),dt_created:datetime,dt_modified:datetime",
         "u(rfi) u(usr_code)"},
        {[] { return std::make_unique<CPrivDetails>(); }, company, "sys_priv_det",
         "rfi:int,prv_pri:int,prv_mod:char(15),prv_itm:char(15),prv_target:int,prv_descr:char(40),prv_ok:char(1)",
         "u(prv_pri,prv_mod,prv_itm,prv_target) u(rfi)"},
        {[] { return std::make_unique<CAuthServerFile>(); }, company, "auth_server",
         "rfi:int,auth_name:char(80),auth_enable:char(1),auth_server:char(80),auth_port:int,auth_ssl:char(1),"
         "auth_user:char(80),auth_pass:char(255),auth_basedn:char(80),auth_dnuser:char(80),auth_filter:char(80),"
         "auth_type:char(20),auth_version:char(20)",
         "u(rfi)"},
        {[] { return std::make_unique<CSysParams>(); }, company, "sys_params",
         "rfi:int,par_name:char(40),par_type:char(4),par_descr:char(128),par_value:char(80)", "u(par_name) u(rfi)"},
        {[] { return std::make_unique<CSysRegistry>(); }, resources.Name(), "registry",
         "rfi:int,par_name:char(40),par_type:char(4),par_descr:char(128),par_value:char(80)", "u(par_name) u(rfi)"},
        {[] { return std::make_unique<CSysResources>(); }, resources.Name(), GetResourcesTable(),
         "rfi:int,res_lang:char(5),res_rid:char(200),res_data:blob,res_type:char(15),res_key:char(15)",
         "i(res_lang,res_data) u(res_lang,res_rid) u(rfi)"},
        {[] { return std::make_unique<CSysCurrency>(); }, company, "sys_currencies",
         "rfi:int,cur_id:char(5),cur_name:char(30),cur_spell:char(30),cur_cents:char(30),ndec_disp:int,"
         "ndec_calc:int,cur_prefix:char(5),cur_point:char(5),cur_suffix:char(5),cur_dft:int,dt_created:datetime,"
         "dt_modified:datetime",
         "u(cur_id) u(rfi)"},
        {[] { return std::make_unique<CSysExchange>(); }, company, "sys_cur_exchange",
         "rfi:int,exg_cur:char(5),exg_from:date,exg_to:date,exg_rate:decimal(16,6),dt_created:datetime,"
         "dt_modified:datetime",
         "u(exg_cur,exg_from) u(rfi)"},
    };
    for (const Expected& table : expected) {
        std::unique_ptr<CKelmTable> object = table.make();
        EXPECT_TRUE(object->CheckSQLTable()) << table.table << ": " << Errors();
        EXPECT_EQ(Columns(table.schema, table.table), table.columns) << table.table;
        EXPECT_EQ(Indexes(table.schema, table.table), table.indexes) << table.table;
    }
}

// An installation whose action numbers were not yet bound to sessions: the check adds the column
// and keeps the rows.
TEST_F(SysTables, CheckSQLTableBindsAnOldKeysTableToSessions)
{
    Sql("CREATE TABLE sys_keys (rfi INT AUTO_INCREMENT PRIMARY KEY, id INT)");
    Sql("INSERT INTO sys_keys (id) VALUES (0), (1)");
    CSysKeys keys;
    EXPECT_TRUE(keys.CheckSQLTable()) << Errors();
    EXPECT_EQ(Columns(m_testDb.Name(), "sys_keys"), "rfi:int,id:int,sid:int");
    // Rows from before the change belong to no session, so sid is NULL and not 0; rfi and id are
    // as inserted.
    EXPECT_EQ(Rows("SELECT rfi, id, sid FROM sys_keys ORDER BY rfi"), "1|0|NULL;2|1|NULL");
}

class Users : public SysTables {
protected:
    void SetUp() override
    {
        SysTables::SetUp();
        CSysLog log;
        CSysUser users;
        // Both tables are needed even for a plain save, since storing a user also writes to
        // sys_log.
        ASSERT_TRUE(log.CheckSQLTable() && users.CheckSQLTable()) << Errors();
    }
};

TEST_F(Users, PasswordIsStoredAsItsHashAndAnUntouchedFormKeepsIt)
{
    unsigned long id = AddUser("ana", "Secret-1", "Secret-1");
    ASSERT_NE(id, 0UL) << Errors();
    const std::string hash = StoredHash(id);
    EXPECT_NE(hash, "Secret-1");
    EXPECT_TRUE(VerifyPassword("Secret-1", hash.c_str()));
    // Saving a new user leaves one log line, with mode 201, the row it concerns and the user code.
    EXPECT_EQ(One("SELECT log_mode, log_descr, log_objtab, log_objrfi, log_objinfo FROM sys_log"),
              "201|_sModify_User|sys_users|" + std::to_string(id) + "|ana");

    // Opened and saved without touching the password fields, or posted with both left empty.
    for (const char* posted : {static_cast<const char*>(nullptr), ""}) {
        CSysUser user;
        ASSERT_TRUE(user.RowLoad(id));
        // After a load both fields hold the same placeholder, so they match each other, and the
        // column does not count as modified. A save can therefore tell an untouched form from a
        // typed password.
        EXPECT_STREQ(user.GetStr("usr_pw"), kUserPasswordPlaceholder);
        EXPECT_STREQ(user.GetStr("Xusr_pw"), kUserPasswordPlaceholder);
        EXPECT_FALSE(user.GetCol("usr_pw")->IsModified());
        ASSERT_TRUE(user.RowModifyLoaded());
        user.Set("usr_name", "Ana Maria");
        // A null pass leaves the fields alone; the other one sets both to empty text. Either way
        // the hash must stay the same text, letter for letter.
        if (posted) {
            user.Set("usr_pw", posted);
            user.Set("Xusr_pw", posted);
        }
        EXPECT_TRUE(user.RowSave()) << Errors();
        EXPECT_EQ(StoredHash(id), hash);
    }
    EXPECT_EQ(One("SELECT usr_name FROM sys_users WHERE rfi=" + std::to_string(id)), "Ana Maria");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_log WHERE log_mode=202"), "2");

    // Lists and downloads show the placeholder, never the hash.
    CSysUser list;
    ASSERT_TRUE(list.GetFirstRow());
    EXPECT_STREQ(list.GetStr("usr_pw"), kUserPasswordPlaceholder);
    list.RSClose();
    EXPECT_EQ(Errors(), "");
}

TEST_F(Users, ConfirmationMustMatchExactly)
{
    EXPECT_EQ(AddUser("rui", "Secret-1", "secret-1"), 0UL);
    EXPECT_EQ(Errors(), "_eConfirm_Password|");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_users"), "0");

    // The quote in the code must survive the save as plain text and not end the SQL string.
    unsigned long id = AddUser("o'neil", "Old-pass", "Old-pass");
    ASSERT_NE(id, 0UL) << Errors();
    EXPECT_EQ(One("SELECT usr_code FROM sys_users WHERE rfi=" + std::to_string(id)), "o'neil");
    const std::string hash = StoredHash(id);
    // Without this, the message from rui's refused save could still be in the text compared below.
    ClearErrors();

    CSysUser user;
    ASSERT_TRUE(user.RowLoad(id) && user.RowModifyLoaded());
    user.Set("usr_pw", "New-pass");   // the confirmation still shows the placeholder
    EXPECT_FALSE(user.RowSave());
    EXPECT_EQ(Errors(), "_eConfirm_Password|");
    EXPECT_EQ(StoredHash(id), hash);

    CSysUser again;
    ASSERT_TRUE(again.RowLoad(id) && again.RowModifyLoaded());
    again.Set("usr_pw", "New-pass");
    again.Set("Xusr_pw", "New-pass");
    EXPECT_TRUE(again.RowSave()) << Errors();
    EXPECT_TRUE(VerifyPassword("New-pass", StoredHash(id).c_str()));
    EXPECT_FALSE(VerifyPassword("Old-pass", StoredHash(id).c_str()));
}

TEST_F(Users, DirectoryUsersKeepNameMailAndPasswordReadOnly)
{
    for (const char* uid : {"", "0", "1042"}) {
        Sql(std::string("INSERT INTO sys_users (usr_code, usr_name, usr_ldap_uid) VALUES ('u") + uid + "', 'U', '" +
            uid + "')");
        CSysUser user;
        ASSERT_TRUE(user.RowLoad((std::string("usr_code='u") + uid + "'").c_str()));
        ASSERT_TRUE(user.RowModifyLoaded());
        // Only a directory number other than zero makes a directory user: atol gives 0 for "" and
        // "0" and 1042 for the last, so just that one has its name, mail and password locked.
        const bool directory = std::atol(uid) != 0;
        EXPECT_TRUE(user.GetCol("usr_code")->Readonly()) << uid;
        for (const char* column : {"usr_name", "usr_email", "usr_pw", "Xusr_pw"})
            EXPECT_EQ(user.GetCol(column)->Readonly(), directory) << uid << " " << column;
        if (directory) {
            // A password posted for a directory user is not taken.
            user.Set("usr_pw", "typed");
            user.Set("Xusr_pw", "typed");
            EXPECT_TRUE(user.RowSave()) << Errors();
            // The row was inserted without a password, so an unchanged column still reads NULL,
            // although the save itself succeeds.
            EXPECT_EQ(StoredHash(user.GetCurrentRFI()), "NULL");
        }
    }
}

TEST_F(Users, AUserNamedByTheLogCannotBeDeleted)
{
    unsigned long id = AddUser("eva", "Secret-1", "Secret-1");
    ASSERT_NE(id, 0UL);
    Sql("INSERT INTO sys_log (log_user, log_descr) VALUES (" + std::to_string(id) + ", '_sLogin')");
    CSysUser user;
    // Refused while a log line has this user in log_user; once those lines are gone, the same
    // object lets the delete pass.
    EXPECT_FALSE(user.RowDelete(id));
    Sql("DELETE FROM sys_log WHERE log_user=" + std::to_string(id));
    EXPECT_TRUE(user.RowDelete(id));
    // RowDelete checks and prepares; RowSave removes the row and writes the log line.
    EXPECT_TRUE(user.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_users"), "0");
    // One takes the first row, so descending order gives the newest entry: mode 302 with the code
    // of the deleted user, which can no longer be looked up.
    EXPECT_EQ(One("SELECT log_mode, log_objinfo FROM sys_log ORDER BY rfi DESC"), "302|eva");
}

TEST_F(Users, OptionListsOfTheUserScreen)
{
    Sql("CREATE TABLE sys_priv (rfi INT AUTO_INCREMENT PRIMARY KEY, pri_priv CHAR(40), p_admin CHAR(1))");
    // The ids follow the insertion order, 1 Clerks, 2 Admins, 3 Buyers, so the expected
    // "2=Admins;3=Buyers;1=Clerks;" shows a sort by name.
    Sql("INSERT INTO sys_priv (pri_priv, p_admin) VALUES ('Clerks', '0'), ('Admins', '1'), ('Buyers', '0')");
    Sql("CREATE TABLE ent_r_ent (rfi INT AUTO_INCREMENT PRIMARY KEY, ent_name CHAR(60))");
    Sql("INSERT INTO ent_r_ent (ent_name) VALUES ('Zed'), ('Ana')");
    CSysUser user;
    auto labels = [](COptions& options) {
        std::string text, key, label;
        for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label))
            text += key + "=" + label + ";";
        return text;
    };
    COptions profiles, reps, none;
    EXPECT_TRUE(user.OnAddOptions("usr_priv", profiles));
    EXPECT_EQ(labels(profiles), "2=Admins;3=Buyers;1=Clerks;");
    EXPECT_TRUE(user.OnAddOptions("usr_srep", reps));
    EXPECT_EQ(labels(reps), "0=;2=Ana;1=Zed;");
    EXPECT_FALSE(user.OnAddOptions("usr_pos", none));
}

TEST_F(Users, UserOptionList)
{
    // Four users cover the flags: '1' sets one, while '0', empty text and NULL all leave it off,
    // so Zita and Bruno are the ordinary ones.
    Sql("INSERT INTO sys_users (rfi, usr_code, usr_name, usr_hidden, usr_disabled) VALUES "
        "(1, 'a', '  Zita', '0', '0'), (2, 'b', 'Hidden', '1', ''), (3, 'c', 'Off', '', '1'), (4, 'd', 'Bruno', NULL, NULL)");
    auto list = [](unsigned long user, bool any, bool hidden) {
        COptions options;
        EXPECT_TRUE(HandleUserOptions(options, user, any, hidden));
        std::string text, key, label;
        for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label))
            text += key + "=" + label + ";";
        return text;
    };
    // Ordered by the stored name (its leading blanks sort first); labels lose them.
    EXPECT_EQ(list(0, true, false), "1=Zita;4=Bruno;0=;");
    // With hidden users asked for, the hidden and the disabled one both join the list. With any
    // off, the closing "0=" entry is gone.
    EXPECT_EQ(list(0, false, true), "1=Zita;4=Bruno;2=Hidden;3=Off;");
    EXPECT_EQ(list(3, true, true), "1=Zita;4=Bruno;2=Hidden;3=Off;");
    // With both switches off, the list is cut down to the user passed in, here a hidden one.
    EXPECT_EQ(list(2, false, false), "2=Hidden;");
}

TEST_F(Users, LogListShowsUsersAndTranslatedKeys)
{
    Sql("INSERT INTO sys_users (rfi, usr_code, usr_name) VALUES (7, 'jo''e', 'Joe')");
    // User 0 has no row in sys_users, and the blanks around _sSave must not stop it from being
    // recognised as a key.
    Sql("INSERT INTO sys_log (log_user, log_descr, log_objinfo) VALUES (0, '_sModify_User', ' _sSave '), "
        "(7, 'plain text', '')");
    CSysLog log;
    // The order of calls matters: declare, set the sort, open, then fetch row by row, and close at
    // the end.
    ASSERT_TRUE(log.RSDeclare(__FILE__, __LINE__));
    log.SetOrderBy("rfi");
    ASSERT_TRUE(log.RSOpen());
    ASSERT_TRUE(log.RSFetch()) << Errors();
    EXPECT_STREQ(log.GetStr("Xlog_user"), "");
    EXPECT_STREQ(log.GetStr("Xlog_descr"), "Modify User");
    EXPECT_STREQ(log.GetStr("Xlog_objinfo"), "Save");
    ASSERT_TRUE(log.RSFetch());
    EXPECT_STREQ(log.GetStr("Xlog_user"), "jo'e");
    EXPECT_STREQ(log.GetStr("Xlog_descr"), "plain text");
    log.RSClose();

    // A user code typed as a filter becomes the user's number.
    CCol* typed = log.GetCol("Xlog_user");
    CCol* source = log.GetCol("log_user");
    typed->Set("jo'e");
    // The lookup finds the code jo'e, quote and all, and puts its rfi 7 into log_user, the column
    // the filter works on.
    EXPECT_TRUE(log.OnLookupData(typed, source, false));
    EXPECT_STREQ(source->GetString(), "7");
    // An empty filter is handled as well, so the answer is still true.
    typed->Set("");
    EXPECT_TRUE(log.OnLookupData(typed, source, false));
    // False means that the table has no lookup for this pair of columns.
    EXPECT_FALSE(log.OnLookupData(log.GetCol("Xlog_descr"), log.GetCol("log_descr"), false));
    EXPECT_FALSE(log.CanAdd() || log.CanDelete() || log.CanModify() || log.ImportAllowed());
    EXPECT_EQ(Errors(), "");
}

TEST_F(SysTables, TellUserWritesTheMessageBox)
{
    EXPECT_EQ(Captured([] { TellUser("%d %s", 3, "files"); }), "<div id=\"telluser\">3 files</div>");
    EXPECT_EQ(Captured([] { TellUser("_sModify_User"); }), "<div id=\"telluser\">Modify User</div>");
    // Longer than the box takes: 3000 characters come out as 2047, and the closing tag still
    // follows.
    const std::string longText(3000, 'z');
    EXPECT_EQ(Captured([&] { TellUser("%s", longText.c_str()); }),
              "<div id=\"telluser\">" + std::string(2047, 'z') + "</div>");
}

class AuthServers : public SysTables {
protected:
    void SetUp() override
    {
        // Sealing needs this key, and the last argument replaces a value already set, so the tests
        // do not depend on the environment they start in.
        setenv(kSecretKeySetting, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
        SysTables::SetUp();
        CAuthServerFile servers;
        ASSERT_TRUE(servers.CheckSQLTable()) << Errors();
    }
    std::string StoredPass() { return One("SELECT auth_pass FROM auth_server"); }
};

TEST_F(AuthServers, BindPasswordIsSealedAndNeverShown)
{
    CAuthServerFile server;
    ASSERT_TRUE(server.RowAdd());
    EXPECT_STREQ(server.GetStr("auth_name"), "LDAP Server 1");
    EXPECT_EQ(server.GetInt("auth_port"), 389);
    EXPECT_STREQ(server.GetStr("auth_basedn"), "dc=domain,dc=com");
    EXPECT_STREQ(server.GetStr("auth_dnuser"), "ou=Users");
    EXPECT_STREQ(server.GetStr("auth_filter"), "(objectclass=posixaccount)");
    server.Set("auth_user", "cn=admin");
    server.Set("auth_pass", "B1nd-Secret");
    ASSERT_TRUE(server.RowSave()) << Errors();
    const unsigned long id = server.GetCurrentRFI();
    const std::string sealed = StoredPass();
    EXPECT_EQ(sealed.rfind("enc1:", 0), 0u) << sealed;
    EXPECT_EQ(sealed.find("B1nd-Secret"), std::string::npos);
    std::string plain;
    EXPECT_TRUE(server.GetBindPassword(plain));
    EXPECT_EQ(plain, "B1nd-Secret");

    CAuthServerFile loaded;
    ASSERT_TRUE(loaded.RowLoad(id));
    // The screen field is blank after a load, not a placeholder as for users, while
    // GetBindPassword still has the stored text to unseal.
    EXPECT_STREQ(loaded.GetStr("auth_pass"), "");
    EXPECT_TRUE(loaded.GetBindPassword(plain));
    EXPECT_EQ(plain, "B1nd-Secret");
    // Draws the value of each column and then the CSV line, so both ways out of the row are
    // searched.
    const std::string page = Captured([&] {
        for (CCol& column : loaded.GetCols())
            loaded.DrawFieldData(column.GetName(), false, false, nullptr);
        loaded.ListRow(nullptr);   // the CSV line of the row
    });
    EXPECT_EQ(page.find("B1nd-Secret"), std::string::npos) << page;
    EXPECT_EQ(page.find("enc1:"), std::string::npos) << page;
    // The mask shows that the field was drawn at all; on an empty page the two checks above would
    // pass too.
    EXPECT_NE(page.find("**********"), std::string::npos) << page;

    // An empty post keeps the stored password.
    ASSERT_TRUE(loaded.RowModifyLoaded());
    loaded.Set("auth_pass", "");
    loaded.Set("auth_server", "ldap.example.com");
    ASSERT_TRUE(loaded.RowSave()) << Errors();
    // The same sealed text, not merely the same password: the column was not sealed again.
    EXPECT_EQ(StoredPass(), sealed);
    EXPECT_EQ(One("SELECT auth_server FROM auth_server"), "ldap.example.com");
    EXPECT_EQ(Errors(), "");
}

TEST_F(AuthServers, ScreensAndDownloadNeverCarryTheBindPassword)
{
    Sql("INSERT INTO auth_server (auth_name, auth_user) VALUES ('Main', 'cn=admin')");
    // The row is inserted without a password, because the sealing happens in RowSave and plain SQL
    // would go around it.
    CAuthServerFile seal;
    ASSERT_TRUE(seal.RowLoad("auth_name='Main'") && seal.RowModifyLoaded());
    seal.Set("auth_pass", "B1nd-Secret");
    ASSERT_TRUE(seal.RowSave()) << Errors();
    const unsigned long id = seal.GetCurrentRFI();

    CKelmModule module;
    CAuthServerFile screen(&module);
    std::string pages = RowScreens(screen, id);
    pages += Captured([&] {
        // Switches the output to a download, so List writes CSV and not a page.
        CAppStatus::SetDownloading("");
        screen.List();
    });
    // These three prove that the row, the edit form and the download are in the text; without them
    // the searches for the password would say nothing.
    EXPECT_NE(pages.find("cn=admin"), std::string::npos) << pages;
    EXPECT_NE(pages.find("type=\"password\""), std::string::npos) << pages;   // the edit form's control
    EXPECT_NE(pages.find("\"Name\";"), std::string::npos) << pages;          // the CSV title line
    EXPECT_EQ(pages.find("B1nd-Secret"), std::string::npos) << pages;
    EXPECT_EQ(pages.find("enc1:"), std::string::npos) << pages;
}

TEST_F(AuthServers, APasswordTooLongForItsSealedFormIsRefused)
{
    CAuthServerFile server;
    ASSERT_TRUE(server.RowAdd());
    // 158 characters are the most whose sealed form still fits the 255 of auth_pass; one more,
    // tried below, is refused.
    server.Set("auth_pass", std::string(158, 'p').c_str());
    ASSERT_TRUE(server.RowSave()) << Errors();
    const std::string sealed = StoredPass();
    std::string plain;
    EXPECT_TRUE(server.GetBindPassword(plain));
    EXPECT_EQ(plain, std::string(158, 'p'));

    // The second attempt edits a row that already has a password, to show that the refusal leaves
    // the old one in place.
    CAuthServerFile loaded;
    ASSERT_TRUE(loaded.RowLoad(server.GetCurrentRFI()) && loaded.RowModifyLoaded());
    loaded.Set("auth_pass", std::string(159, 'q').c_str());
    EXPECT_FALSE(loaded.RowSave());
    EXPECT_NE(Errors().find("Text too long to be stored encrypted"), std::string::npos) << Errors();
    EXPECT_EQ(StoredPass(), sealed);
}

// A table made when the column held 80 characters is widened on the next check; its rows stay.
TEST_F(AuthServers, AnOldNarrowPasswordColumnIsWidenedWithItsRowsKept)
{
    CAuthServerFile server;
    ASSERT_TRUE(server.RowAdd());
    // Short enough that its sealed form also fits 80 characters; otherwise the narrowing below
    // would lose part of it or fail.
    server.Set("auth_pass", std::string(26, 'p').c_str());
    ASSERT_TRUE(server.RowSave()) << Errors();
    const std::string sealed = StoredPass();
    Sql("ALTER TABLE auth_server MODIFY auth_pass CHAR(80)");
    CAuthServerFile upgrade;
    EXPECT_TRUE(upgrade.CheckSQLTable()) << Errors();
    EXPECT_EQ(One("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" +
                  m_testDb.Name() + "' AND TABLE_NAME='auth_server' AND COLUMN_NAME='auth_pass'"),
              "255");
    // Widening must not touch the text, or the password could no longer be unsealed.
    EXPECT_EQ(StoredPass(), sealed);

    // And now holds what the narrow one could not: a 60-character password, sealed.
    ASSERT_TRUE(upgrade.RowLoad(server.GetCurrentRFI()) && upgrade.RowModifyLoaded());
    upgrade.Set("auth_pass", std::string(60, 'w').c_str());
    ASSERT_TRUE(upgrade.RowSave()) << Errors();
    EXPECT_EQ(StoredPass().rfind("enc1:", 0), 0u);
    std::string plain;
    // Reading it back proves the sealed text was stored whole, since a cut one would not unseal to
    // all 60 characters.
    EXPECT_TRUE(upgrade.GetBindPassword(plain));
    EXPECT_EQ(plain, std::string(60, 'w'));
    EXPECT_EQ(Errors(), "");
}

}  // namespace
