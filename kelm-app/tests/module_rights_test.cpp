// Module rights as the program enforces them, whatever a page offered. For every module value, a
// user without its rights asks for its list, a record, the add state, a save and a delete and is
// refused with nothing changed, and each of its rights (view, add, edit, delete) opens its list and
// records; an invoice is started only with the add right, and the rows of a module's own tables are
// added, changed and deleted only with the matching right. The profile is read from its row on
// every request, so one signed-in session serves every case.

#include "app_fixture.h"

#include "users.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The rights of a profile row: one column per module letter and operation.
const char* const kModuleLetters = "casbvopgmnwhkfeixl4rdjq6";
const char* const kOperations = "vaed";

enum Right { kNone, kView, kAdd, kEdit, kDelete };
const Right kRights[] = {kNone, kView, kAdd, kEdit, kDelete};

const char* RightName(Right right)
{
    static const char* const names[] = {"no right", "view", "add", "edit", "delete"};
    return names[right];
}

class ModuleRights : public MainAppTest {
protected:
    void SetUp() override
    {
        MainAppTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope) VALUES (2, 'Tester', '0', '0')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('tester', 'Tester', "
            "2, '0', '" + FWEncrypt("tester-Pw-1") + "')");
        SignIn(m_tester, "tester", "tester-Pw-1");
        ASSERT_FALSE(LoginForm(m_tester.Get("")));
    }
    void TearDown() override
    {
        EXPECT_EQ(m_tester.Faults(), "");
        MainAppTest::TearDown();
    }

    // The tester's profile holds `right` of the module letter and nothing else.
    void Grant(char letter, Right right)
    {
        const std::string granted = right == kNone   ? ""
                                    : right == kView ? "v"
                                    : right == kAdd  ? "va"
                                    : right == kEdit ? "ve"
                                                     : "vd";
        std::string assignments;
        for (const char* module = kModuleLetters; *module; ++module)
            for (const char* operation = kOperations; *operation; ++operation) {
                const bool on = *module == letter && granted.find(*operation) != std::string::npos;
                assignments += std::string(assignments.empty() ? "" : ", ") + "p_" + *module + "_" + *operation +
                               (on ? "='1'" : "='0'");
            }
        Sql("UPDATE sys_priv SET " + assignments + " WHERE rfi=2");
    }

    static bool Denied(const BrowserAnswer& page) { return Has(page, "Access Denied"); }
    static bool HomeMenu(const BrowserAnswer& page) { return Has(page, "class=\"menupage\""); }

    // What every table a module could change holds: unchanged by a refused request.
    std::string Fingerprint()
    {
        return Rows("SELECT (SELECT GROUP_CONCAT(rfi, ent_id, ent_name ORDER BY rfi) FROM ent_c_ent), "
                    "(SELECT GROUP_CONCAT(rfi, ent_id ORDER BY rfi) FROM ent_s_ent), "
                    "(SELECT GROUP_CONCAT(rfi, dhd_s_tmp, dhd_sqno ORDER BY rfi) FROM doc_c_dhd), "
                    "(SELECT GROUP_CONCAT(rfi, kit_id, kit_descr ORDER BY rfi) FROM stk_item), "
                    "(SELECT COUNT(*) FROM ent_c_cls)");
    }

    // The first form of an administrator's page, as a browser would post it, with `changed`.
    FormFields AdministratorsForm(const std::string& query, const FormFields& changed)
    {
        const BrowserAnswer page = m_user.Get(query);
        FormFields fields = PageForm(page.body);
        EXPECT_FALSE(fields.empty()) << query << page.body;
        for (const auto& [name, value] : changed) {
            bool replaced = false;
            for (auto& field : fields)
                if (field.first == name && !replaced) {
                    field.second = value;
                    replaced = true;
                }
            if (!replaced)
                fields.emplace_back(name, value);
        }
        return fields;
    }

    CgiBrowser m_tester = App();
};

// ---- Every module: the program's dispatch asks the module's view right ------------------------------------

struct ModuleValue {
    char letter;         // the right's module letter
    const char* value;   // the module value of the request
};

// Every module value a request may name, with the letter whose rights it takes.
const ModuleValue kModules[] = {
    {'c', "C"},     {'v', "V"},     {'f', "F"},     {'b', "B"},    {'s', "S"},     {'o', "O"},    {'p', "P"},
    {'6', "6"},     {'x', "X"},     {'l', "L"},     {'r', "R"},    {'4', "4"},     {'w', "W"},    {'d', "D"},
    {'m', "M"},     {'a', "A"},     {'n', "N"},     {'e', "/36"},  {'e', "/37"},   {'e', "/38"},  {'e', "/1001"},
    {'b', "/15"},   {'b', "/42"},   {'a', "/100"},
};

// The five requests, each naming the record states of every record screen, so that whichever the
// module runs is asked: its list, a record, the add state, a posted save and a posted delete.
const char* const kRecordStates = "EDet:rfi=1&DDet:rfi=11&kitrfi=1&WDet:rfi=1";
struct Operation {
    const char* name;
    bool posted;
    std::string query;
};
std::vector<Operation> Operations()
{
    const std::string record = kRecordStates;
    return {
        {"list", false, "home=1"},
        {"record", false, record + "&EDet:stt=110&DDet:stt=110&PDet:stt=110&WDet:stt=110"},
        {"add", false, "EDet:stt=201&EDet:step=1&DDet:stt=201&DDet:step=1&aNew=1&PDet:stt=201&WDet:stt=201&new=1"},
        {"save", true, record + "&EDet:stt=202&EDet:step=1&DDet:stt=202&DDet:step=1&PDet:stt=202&WDet:stt=202&aSave=Save"},
        {"delete", true, record + "&EDet:stt=302&DDet:stt=302&PDet:stt=302&WDet:stt=302&aDelete=Delete"},
    };
}

FormFields Fields(const std::string& query)
{
    FormFields fields;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        fields.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

// One module value per test, so that the modules are asked side by side.
class EachModule : public ModuleRights, public ::testing::WithParamInterface<ModuleValue> {};

TEST_P(EachModule, OnlyItsOwnRightsOpenItAndWithoutThemNothingChanges)
{
    const ModuleValue module = GetParam();
    const std::string before = Fingerprint();
    Grant(module.letter, kNone);
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        const std::string query = std::string("app=") + module.value + "&" + operation.query;
        const BrowserAnswer page = operation.posted ? m_tester.Post(Fields(query)) : m_tester.Get(query);
        EXPECT_TRUE(Denied(page)) << page.body;
        EXPECT_TRUE(HomeMenu(page)) << page.body;
        EXPECT_FALSE(LoginForm(page));
    }
    EXPECT_EQ(Fingerprint(), before);
    // The refused value is forgotten: the next page is the home page, not a refusal again.
    EXPECT_FALSE(Denied(m_tester.Get("")));

    for (Right right : {kView, kAdd, kEdit, kDelete}) {
        SCOPED_TRACE(RightName(right));
        Grant(module.letter, right);
        for (const char* query : {"home=1", "EDet:stt=110&DDet:stt=110&PDet:stt=110&WDet:stt=110"}) {
            const BrowserAnswer page =
                m_tester.Get(std::string("app=") + module.value + "&" + query + "&" + kRecordStates);
            EXPECT_FALSE(Denied(page)) << query << page.body;
            EXPECT_FALSE(LoginForm(page));
        }
    }
    // Every right of another module opens nothing of this one.
    Grant(module.letter == 'c' ? 'b' : 'c', kDelete);
    EXPECT_TRUE(Denied(m_tester.Get(std::string("app=") + module.value + "&home=1")));
}

void PrintTo(const ModuleValue& module, std::ostream* out) { *out << module.value; }

// "C", "B" ...; "Module36" for "/36".
std::string ModuleName(const ::testing::TestParamInfo<ModuleValue>& info)
{
    const std::string value = info.param.value;
    return value[0] == '/' ? "Module" + value.substr(1) : value;
}

INSTANTIATE_TEST_SUITE_P(Modules, EachModule, ::testing::ValuesIn(kModules), ModuleName);

TEST_F(ModuleRights, TheAdministratorReachesEveryModule)
{
    for (const ModuleValue& module : kModules) {
        const BrowserAnswer page = m_user.Get(std::string("app=") + module.value + "&home=1");
        EXPECT_FALSE(Denied(page)) << module.value << page.body;
        EXPECT_FALSE(LoginForm(page)) << module.value;
    }
}

// ---- The record screens: add, save and delete each need their own right -------------------------------------

// Whether the right lets the operation through.
bool Lets(Right right, Right needed) { return right == needed; }

TEST_F(ModuleRights, AnInvoiceIsStartedOnlyWithTheAddRight)
{
    for (Right right : kRights) {
        SCOPED_TRACE(RightName(right));
        Grant('b', right);
        const std::string before = Rows("SELECT COUNT(*) FROM doc_c_dhd");
        const BrowserAnswer page = m_tester.Get("app=B&DDet:stt=201&DDet:step=1&aNew=1&lDocument=7");
        EXPECT_EQ(Denied(page), !Lets(right, kAdd)) << page.body;
        if (!Lets(right, kAdd)) {
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd"), before);
            // A line and a save posted after the refusal store nothing either.
            m_tester.Post({{"app", "B"}, {"lDocument", "7"}, {"DDet:stt", "201"}, {"DDet:step", "3"}, {"aSave", "Save"}});
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd"), before);
        }
    }
}

TEST_F(ModuleRights, TheRowsOfAModulesTablesNeedItsRightsToo)
{
    // A class made through the table's own screen by the administrator.
    FormFields made = AdministratorsForm("app=C&sapp=ent_c_cls&cls:mode=201", {{"aSave", "Save"}});
    for (auto& field : made)
        if (field.first == "cls_id" || field.first == "cls_descr")
            field.second = "K1";
    m_user.Post(made);
    const std::string row = Rows("SELECT rfi FROM ent_c_cls");
    ASSERT_NE(row, "") << "the administrator could not add a class";
    const FormFields add = AdministratorsForm("app=C&sapp=ent_c_cls&cls:mode=201", {{"aSave", "Save"}});
    const FormFields modify =
        AdministratorsForm("app=C&sapp=ent_c_cls&cls:mode=202&cls:rfi=" + row, {{"aSave", "Save"}});

    for (Right right : kRights) {
        SCOPED_TRACE(RightName(right));
        Grant('c', right);
        const std::string name = std::string("A") + std::to_string(static_cast<int>(right));
        FormFields added = add;
        for (auto& field : added)
            if (field.first == "cls_id" || field.first == "cls_descr")
                field.second = name;
        m_tester.Get("app=C&sapp=ent_c_cls&cls:mode=201");
        added.emplace_back("cls:mode", "201");
        m_tester.Post(added);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_cls WHERE cls_descr='" + name + "'"), Lets(right, kAdd) ? "1" : "0");

        const std::string changed = std::string("E") + std::to_string(static_cast<int>(right));
        FormFields modified = modify;
        for (auto& field : modified)
            if (field.first == "cls_descr")
                field.second = changed;
        m_tester.Get("app=C&sapp=ent_c_cls&cls:mode=202&cls:rfi=" + row);
        modified.emplace_back("cls:mode", "202");
        modified.emplace_back("cls:rfi", row);
        m_tester.Post(modified);
        EXPECT_EQ(Rows("SELECT cls_descr FROM ent_c_cls WHERE rfi=" + row) == changed, Lets(right, kEdit));

        m_tester.Get("app=C&sapp=ent_c_cls&cls:mode=302&cls:rfi=" + row);
        m_tester.Post({{"app", "C"}, {"sapp", "ent_c_cls"}, {"cls:mode", "302"}, {"cls:rfi", row},
                       {"aConfirm_Delete", "1"}});
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_cls WHERE rfi=" + row), Lets(right, kDelete) ? "0" : "1");
    }
}

TEST_F(ModuleRights, TheCurrenciesChangeOnlyWithTheirModulesRights)
{
    // The currencies page is built in code, not from its module's table list: it takes the rights
    // of its module value "M" all the same.
    const auto count = [this](const std::string& code) {
        return Rows("SELECT COUNT(*) FROM sys_currencies WHERE cur_id='" + code + "'");
    };
    for (Right right : kRights) {
        if (right == kNone)
            continue;   // refused at the dispatch, as every module is above
        SCOPED_TRACE(RightName(right));
        Grant('m', right);
        const std::string number = std::to_string(static_cast<int>(right));
        const std::string kept = "KP" + std::string(1, static_cast<char>('A' + right));
        Sql("INSERT INTO sys_currencies (cur_id, cur_name, cur_cents) VALUES ('" + kept + "', 'Kept', 'cents')");
        const std::string id = Rows("SELECT rfi FROM sys_currencies WHERE cur_id='" + kept + "'");

        const std::string added = "AD" + std::string(1, static_cast<char>('A' + right));
        m_tester.Get("app=M&cur:mode=201");
        m_tester.Post({{"cur_id", added}, {"cur_name", "Added"}, {"cur_cents", "cents"}, {"lkp_rate", "2"},
                       {"aSave.x", "1"}});
        EXPECT_EQ(count(added), Lets(right, kAdd) ? "1" : "0");

        m_tester.Get("app=M&cur:rfi=" + id + "&cur:mode=202");
        m_tester.Post({{"cur_id", kept}, {"cur_name", "Changed" + number}, {"cur_cents", "cents"},
                       {"lkp_rate", "2"}, {"aSave.x", "1"}});
        EXPECT_EQ(Rows("SELECT cur_name FROM sys_currencies WHERE rfi=" + id) == "Changed" + number,
                  Lets(right, kEdit));

        m_tester.Get("app=M&cur:rfi=" + id + "&cur:mode=120");
        m_tester.Post({{"aDelete.x", "1"}});
        EXPECT_EQ(count(kept), Lets(right, kDelete) ? "0" : "1");
    }
}

}  // namespace
