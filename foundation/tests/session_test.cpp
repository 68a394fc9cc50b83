// Sessions and profiles: the stored variable text, names and values, loading and saving against
// the real database, the session key and its cookie across request processes, idle sessions and
// their purge, and action numbers bound to their session.
#include "session.h"

#include "errors.h"
#include "page_action.h"
#include "request_saves.h"
#include "session_fixture.h"
#include "session_key.h"
#include "session_text.h"
#include "users.h"

#include "test_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>

using session_fixture::CompanyDatabase;
using session_fixture::RunSessionRequest;

namespace {
bool ErrorListed(const char* text) {
    StringArray errors;
    GetErrors(nullptr, errors);
    for (const std::string& e : errors)
        if (e == text) return true;
    return false;
}
}  // namespace

// ---- the stored text ------------------------------------------------------------------------------------

TEST(SessionText, BuildsTheHeaderAndEscapesAmpersands) {
    SessionVariables variables{{"a", "1"}, {"b", "x&y"}};
    EXPECT_EQ(BuildVariableText(variables), "0002&0017&a&1&b&x\\&y&");
    SessionVariables read;
    ParseVariableText(BuildVariableText(variables), read);
    EXPECT_EQ(read, variables);
}

TEST(SessionText, ReducesNames) {
    struct Case {
        const char* name;
        const char* reduced;
    } cases[] = {
        {"a-b", "ab"},
        {"DDet:stt", "DDet:stt"},
        {"x.y_z 1", "x.y_z1"},
        {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstu"},   // 30 characters: the first 21
        {"#sk", "sk"},
        {nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReduceVariableName(c.name), c.reduced) << (c.name ? c.name : "null");
}

// A value ending in a backslash would make its separator look escaped and swallow the next
// variable: such backslashes are stripped when the value is set.
TEST(SessionText, TrailingBackslashesCannotCorruptTheNextVariable) {
    SessionVariables variables{{"a", CleanVariableValue("C:\\dir\\")}, {"b", CleanVariableValue("two\\\\&x")},
                               {"c", "3"}};
    EXPECT_EQ(variables["a"], "C:\\dir");
    EXPECT_EQ(variables["b"], "two&x");
    SessionVariables read;
    ParseVariableText(BuildVariableText(variables), read);
    EXPECT_EQ(read, variables);
}

TEST(SessionText, ReadingKeepsValuesHeldInMemoryAndSkipsEmptyNames) {
    SessionVariables held{{"a", "memory"}};
    ParseVariableText("0003&0000&a&stored&&lost&b&2&", held);
    EXPECT_EQ(held, (SessionVariables{{"a", "memory"}, {"b", "2"}}));
    SessionVariables truncated;
    ParseVariableText("0002&0000&a&1&b", truncated);   // a cut text gives what it holds
    EXPECT_EQ(truncated, (SessionVariables{{"a", "1"}}));
}

// The stored digest is the key's SHA-256 and the check value the first half of the HMAC-SHA-256
// of the number's decimal text (values of the openssl command); a key longer than the hash's
// block is hashed first.
TEST(SessionKey, DigestAndCheckValueAreSha256AndItsHmac) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(SessionKeyDigest(key), "3eb1bd439947eb762998e566ccc2e099c791118b2f40579cc4f7da2b5061b7f9");
    EXPECT_EQ(ActionCheckValue(key, 12345), "35186ad4e0c9a34ac0fbfbc6d10fd09b");
    EXPECT_EQ(ActionCheckValue(std::string(70, 'k'), 7), "704a46e16f6a939241dfe7d905904423");
}

// A new key is 128 bits from the random source: well formed, and never the same twice.
TEST(SessionKey, NewKeysAreWellFormedAndDiffer) {
    const std::string first = NewSessionKey(), second = NewSessionKey();
    EXPECT_TRUE(IsWellFormedSessionKey(first)) << first;
    EXPECT_TRUE(IsWellFormedSessionKey(second)) << second;
    EXPECT_NE(first, second);
}

// ---- profiles against the database -------------------------------------------------------------------------

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Ready()) << db.Problem();
        ClearErrors();
    }
    std::string StoredText(const char* section) {
        return db.One(std::string("SELECT var_data FROM sys_cmp_profile WHERE comp_rfi=1 AND section='") + section +
                      "'");
    }
    CompanyDatabase db;
};

TEST_F(ProfileTest, SavesOneTextPerSectionAndReadsItBack) {
    {
        CCompanyProfile profile;
        profile.Set("a", "1");
        profile.Set("b", "x&y");
        EXPECT_TRUE(profile.Save());
    }
    EXPECT_EQ(StoredText("DEFAULT"), "0002&0017&a&1&b&x\\&y&");
    CCompanyProfile again;
    EXPECT_STREQ(again.Get("b"), "x&y");
    EXPECT_STREQ(again.Get("missing"), "");
    EXPECT_EQ(again.GetN("a"), 1u);
}

// A profile whose values are set again as they are stored is not written again (each write is a
// commit); a changed value is.
TEST_F(ProfileTest, AProfileSetAsStoredIsNotWrittenAgain) {
    {
        CCompanyProfile profile;
        profile.Set("a", "1");
        ASSERT_TRUE(profile.Save());
    }
    ASSERT_TRUE(db.Exec("UPDATE sys_cmp_profile SET dt_modified='2001-01-01 00:00:00' WHERE comp_rfi=1"));
    CCompanyProfile profile;
    profile.Set("a", "1");
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(db.One("SELECT dt_modified FROM sys_cmp_profile WHERE comp_rfi=1"), "2001-01-01 00:00:00");
    profile.Set("a", "2");
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(StoredText("DEFAULT"), "0001&000F&a&2&");
}

TEST_F(ProfileTest, NamesAreReducedForGetAndSetButNotForIsDefined) {
    CCompanyProfile profile;
    profile.Set("a-b", "1");
    profile.Set("abcdefghijklmnopqrstuvwxyz1234", "long");
    EXPECT_STREQ(profile.Get("a-b"), "1");
    EXPECT_TRUE(profile.IsDefined("ab"));
    EXPECT_FALSE(profile.IsDefined("a-b"));
    EXPECT_STREQ(profile.Get("abcdefghijklmnopqrstu"), "long");
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(StoredText("DEFAULT"), "0002&002C&ab&1&abcdefghijklmnopqrstu&long&");
}

TEST_F(ProfileTest, NumbersModesAndFlags) {
    CCompanyProfile profile;
    profile.SetN("n", -42);
    profile.SetMode("m", modeModify);
    profile.SetFloat("f", 2.5);
    profile.Set("zero", "0");
    EXPECT_STREQ(profile.Get("n"), "-42");
    EXPECT_EQ(profile.GetMode("m"), modeModify);
    EXPECT_STREQ(profile.Get("f"), "2.500000");
    EXPECT_DOUBLE_EQ(profile.GetFloat("f"), 2.5);
    EXPECT_FALSE(profile.IsSet("zero"));
    EXPECT_FALSE(profile.IsSet("absent"));
    EXPECT_TRUE(profile.IsSet("m"));
    EXPECT_TRUE(profile.IsEqual("m", "202"));
    EXPECT_FALSE(profile.IsEqual("m", "20"));
    profile.Set("bad", "-1");   // as a crafted request leaves it
    EXPECT_EQ(profile.GetMode("bad"), modeView);
}

TEST_F(ProfileTest, TooLargeATextIsNotWrittenAndStaysInMemory) {
    CCompanyProfile profile;
    profile.Set("small", "kept");
    ASSERT_TRUE(profile.Save());
    std::string big(12288 - 10 - (5 + 4 + 3) - (3 + 3), 'x');   // total exactly 12,288
    profile.Set("big", big.c_str());
    EXPECT_FALSE(profile.Save());
    EXPECT_TRUE(ErrorListed("session size error: 12288"));
    EXPECT_EQ(StoredText("DEFAULT"), "0001&0016&small&kept&");
    EXPECT_EQ(profile.Get("big"), big);

    profile.Set("big", big.substr(1).c_str());   // one character less fits
    EXPECT_TRUE(profile.Save());
    CCompanyProfile again;
    EXPECT_EQ(std::string(again.Get("big")).size(), big.size() - 1);
}

TEST_F(ProfileTest, SwitchingSectionsSavesTheFirstSection) {
    CCompanyProfile profile;
    profile.Get("x");
    profile.Set("x", "first");
    profile.SetSection("other");
    EXPECT_EQ(StoredText("DEFAULT"), "0001&0013&x&first&");
    EXPECT_STREQ(profile.Get("x"), "");
    profile.Set("x", "second");
    profile.SetSection(7);
    EXPECT_EQ(StoredText("other"), "0001&0014&x&second&");
    EXPECT_STREQ(profile.GetSection(), "7");
}

// A save refused for its size leaves its values with the section they belong to: the section
// switched to next is read from its own row and keeps it.
TEST_F(ProfileTest, AfterARefusedSaveTheNextSectionReadsItsOwnValue) {
    for (const char* section : {"A", "B"}) {
        auto set = RunSessionRequest(db.Name(), {{"QUERY_STRING", std::string("store=company&cmd=set&name=v&section=") +
                                                                       section + "&value=" + section + "-value"}});
        ASSERT_EQ(set.values["saved"], "1") << set.output;
    }
    std::string big(13000, 'x');
    auto run = RunSessionRequest(db.Name(), {{"QUERY_STRING", "store=company&section=A&cmd=set&name=v&value=" + big +
                                                                  "&next=B"}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.values["value"], "B-value");
    EXPECT_EQ(StoredText("A"), "0001&0015&v&A-value&");
    EXPECT_EQ(StoredText("B"), "0001&0015&v&B-value&");
}

TEST_F(ProfileTest, SectionNamesAreEscaped) {
    CCompanyProfile profile;
    profile.SetSection("it's");
    profile.Set("a", "1");
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(StoredText("it''s"), "0001&000F&a&1&");
    CCompanyProfile again;
    again.SetSection("it's");
    EXPECT_STREQ(again.Get("a"), "1");
}

// Values set while the database was unavailable are merged with the stored ones (memory wins) and
// still written by the next save.
TEST_F(ProfileTest, ValuesSetBeforeLoadingAreMergedAndSaved) {
    ASSERT_TRUE(db.Exec("INSERT INTO sys_cmp_profile (comp_rfi, section, var_data) "
                        "VALUES (1, 'DEFAULT', '0002&0000&a&stored&b&stored&')"));
    CCompanyProfile profile;
    CQuorinDB::m_bDatabaseAvailable = false;
    profile.Set("a", "memory");
    CQuorinDB::m_bDatabaseAvailable = true;
    EXPECT_STREQ(profile.Get("b"), "stored");
    EXPECT_TRUE(ErrorListed("Session changed before load"));
    EXPECT_STREQ(profile.Get("a"), "memory");
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(StoredText("DEFAULT"), "0002&001E&a&memory&b&stored&");
}

TEST_F(ProfileTest, UserProfileRowsBelongToTheSignedInUser) {
    CQuorinUser::m_nUserRFI = 7;
    UserProfile.SetSection("cList");
    UserProfile.Set("rows", "50");
    ASSERT_TRUE(UserProfile.Save());
    EXPECT_EQ(db.One("SELECT var_data FROM sys_usr_profile WHERE user_rfi=7 AND section='cList'"), "0001&0013&rows&50&");
    CQuorinUser::m_nUserRFI = 8;
    EXPECT_STREQ(UserProfile.Get("rows"), "");
    CQuorinUser::m_nUserRFI = 0;
}

// A user's text that another read brought along is taken by the first load of that user's section,
// once; another user or section, a second load and a load after a save read the table.
TEST_F(ProfileTest, AnOfferedUserTextIsTakenOnceByItsOwnUserAndSection) {
    const std::string row = BuildVariableText({{"v", "row"}}), offered = BuildVariableText({{"v", "offered"}});
    ASSERT_TRUE(db.Exec("INSERT INTO sys_usr_profile (user_rfi, section, var_data) VALUES (7, 'DEFAULT', '" + row +
                        "'), (8, 'DEFAULT', '" + row + "'), (7, 'other', '" + row + "')"));
    struct {
        const char* what;
        unsigned long user;
        const char* section;
        const char* value;
    } cases[] = {{"its user and section", 7, "DEFAULT", "offered"},
                 {"another user", 8, "DEFAULT", "row"},
                 {"another section", 7, "other", "row"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUserProfile::OfferStoredText(7, "DEFAULT", offered);
        CQuorinUser::m_nUserRFI = c.user;
        CUserProfile profile;
        profile.SetSection(c.section);
        EXPECT_STREQ(profile.Get("v"), c.value);
    }
    CQuorinUser::m_nUserRFI = 7;
    CUserProfile::OfferStoredText(7, "DEFAULT", offered);
    EXPECT_STREQ(CUserProfile().Get("v"), "offered");
    EXPECT_STREQ(CUserProfile().Get("v"), "row");
    CUserProfile::OfferStoredText(7, "DEFAULT", offered);
    CUserProfile writer;
    writer.SetSection("other");
    writer.Set("w", "1");
    ASSERT_TRUE(writer.Save());
    EXPECT_STREQ(CUserProfile().Get("v"), "row");
    CQuorinUser::m_nUserRFI = 0;
}

TEST_F(ProfileTest, ExportIfSetCopiesFromTheSecondStore) {
    CCompanyProfile first, second;
    second.SetSection("second");
    second.Set("flt", "kept");
    EXPECT_STREQ(ExportIfSet(first, "flt", &second), "kept");   // no request field of that name
    EXPECT_STREQ(first.Get("flt"), "kept");
    EXPECT_STREQ(Export(first, "flt"), "");                      // the empty request field
}

TEST_F(ProfileTest, TheTempFileOfAStoreIsDeletedWhenReplaced) {
    char first[] = "/tmp/h6_tmpf_XXXXXX";
    close(mkstemp(first));
    CCompanyProfile profile;
    profile.SetTempFileName(first);
    EXPECT_STREQ(profile.GetTempFileNameA(), first);
    profile.SetTempFileName("/tmp/h6_not_created");
    EXPECT_NE(access(first, F_OK), 0);
    profile.ResetTempFileName();
    EXPECT_STREQ(profile.GetTempFileNameA(), "");
}

TEST(CompanyProfileName, FormatsTheTableName) {
    EXPECT_STREQ(CCompanyProfile::TableName("%s_%d", "doc", 3), "qv_doc_3");
    EXPECT_STREQ(CCompanyProfile::TableName("%s", ""), "qv");
}

// ---- the session across request processes -------------------------------------------------------------------

TEST_F(ProfileTest, ASessionNeedsItsKeyInTheNextRequest) {
    auto first = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=set&name=a&value=x%26y"}});
    ASSERT_EQ(first.status, 0) << first.output;
    std::string sid = first.values["sid"];
    ASSERT_NE(sid, "0");
    ASSERT_EQ(first.cookieKey.size(), 32u) << first.output;
    EXPECT_EQ(first.values["saved"], "1");

    auto second = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a&sid=" + sid},
                                                {"HTTP_COOKIE", "x=1; QuorinSKey=" + first.cookieKey}});
    EXPECT_EQ(second.values["sid"], sid);
    EXPECT_EQ(second.values["value"], "x&y");
    EXPECT_EQ(second.cookieKey, "");   // nothing new to send

    for (std::string cookie : {std::string(), "QuorinSKey=" + std::string(32, '0'), "QuorinSKey=" + sid}) {
        auto foreign = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a&sid=" + sid},
                                                     {"HTTP_COOKIE", cookie}});
        EXPECT_NE(foreign.values["sid"], sid) << cookie;
        EXPECT_NE(foreign.values["sid"], "0") << cookie;
        EXPECT_EQ(foreign.values["value"], "") << cookie;
        // A browser's key cookie, even one of no session, is never replaced by such a request:
        // it may be the key of the browser's own session. A browser without one gets its key.
        EXPECT_EQ(foreign.cookieKey.size(), cookie.empty() ? 32u : 0u) << cookie;
        EXPECT_NE(foreign.cookieKey, first.cookieKey);
    }
    // The old session is untouched.
    std::string stored = db.One("SELECT var_data FROM sys_sid WHERE rfi=" + sid);
    EXPECT_NE(stored.find("a&x\\&y&"), std::string::npos) << stored;
}

// The key cookie ends with the browser session, holds for the whole site, stays hidden from page
// scripts and is not sent with another site's posts; over HTTPS it travels only encrypted.
TEST_F(ProfileTest, TheKeyCookieIsAHiddenSiteWideSessionCookie) {
    const std::pair<const char*, const char*> cases[] = {{"", ""}, {"off", ""}, {"on", "; Secure"}};
    for (const auto& [https, secure] : cases) {
        auto run = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a"}, {"HTTPS", https}});
        ASSERT_EQ(run.cookieKey.size(), 32u) << run.output;
        EXPECT_EQ(run.cookieLine,
                  "Set-cookie: QuorinSKey=" + run.cookieKey + "; Path=/; HttpOnly; SameSite=Lax" + secure)
            << https;
    }
}

// sys_sid holds the SHA-256 of the key, never the key: a copy of the table opens no session. A row
// written before, with the key in clear, no longer opens either; its browser gets a new session.
TEST_F(ProfileTest, TheSessionRowKeepsOnlyTheDigestOfItsKey) {
    auto first = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=set&name=a&value=1"}});
    ASSERT_EQ(first.cookieKey.size(), 32u) << first.output;
    std::string sid = first.values["sid"];
    std::string stored = db.One("SELECT var_data FROM sys_sid WHERE rfi=" + sid);
    EXPECT_EQ(stored.find(first.cookieKey), std::string::npos) << stored;
    std::string digest = db.One("SELECT SHA2('" + first.cookieKey + "', 256)");
    EXPECT_NE(stored.find("#sk&" + digest + "&"), std::string::npos) << stored;

    ASSERT_TRUE(db.Exec("UPDATE sys_sid SET var_data='0002&0000&#sk&" + first.cookieKey + "&a&1&' WHERE rfi=" + sid));
    auto old = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a&sid=" + sid},
                                             {"HTTP_COOKIE", "QuorinSKey=" + first.cookieKey}});
    EXPECT_NE(old.values["sid"], sid);
    EXPECT_EQ(old.values["value"], "");
}

// A browser that got the cookie before it was set for the whole site still holds that one, for the
// program's folder, and sends it first: the session is found by the key that fits.
TEST_F(ProfileTest, AnOlderKeyCookieSentFirstDoesNotHideTheSession) {
    auto first = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=set&name=a&value=1"}});
    std::string sid = first.values["sid"];
    auto second = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a&sid=" + sid},
                                                {"HTTP_COOKIE", "QuorinSKey=" + std::string(32, 'a') +
                                                                    "; QuorinSKey=" + first.cookieKey}});
    EXPECT_EQ(second.values["sid"], sid);
    EXPECT_EQ(second.values["value"], "1");
}

// A session that has not saved for longer than the purge time is refused when it comes back and
// dropped with its work rows; one that saved just within that time is still open.
TEST_F(ProfileTest, ASessionIdleLongerThanThePurgeTimeIsRefusedAndDropped) {
    const std::pair<int, bool> cases[] = {{10500, true}, {10700, false}};
    for (const auto& [idleSeconds, open] : cases) {
        auto first = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=set&name=a&value=1"}});
        std::string sid = first.values["sid"];
        ASSERT_TRUE(db.Exec("UPDATE sys_sid SET dt_modified = NOW() - INTERVAL " + std::to_string(idleSeconds) +
                            " SECOND WHERE rfi=" + sid));
        ASSERT_TRUE(db.Exec("INSERT INTO sys_batch (sid, id) VALUES ('" + sid + "', 'work')"));
        auto back = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a&sid=" + sid},
                                                  {"HTTP_COOKIE", "QuorinSKey=" + first.cookieKey}});
        ASSERT_EQ(back.status, 0) << back.output;
        EXPECT_EQ(back.values["sid"] == sid, open) << idleSeconds;
        EXPECT_EQ(back.values["value"], open ? "1" : "") << idleSeconds;
        EXPECT_EQ(db.Count("sys_sid WHERE rfi=" + sid), open ? 1 : 0) << idleSeconds;
        EXPECT_EQ(db.Count("sys_batch WHERE sid='" + sid + "'"), open ? 1 : 0) << idleSeconds;
    }
}

// A request that sets a value the session already holds writes nothing while the row was saved a
// moment ago; a row saved longer ago is written again, since saving keeps the session from going
// idle, and a new value is always written.
TEST_F(ProfileTest, AnUnchangedSessionIsRewrittenOnlyToStayAwake) {
    struct Case {
        int savedSecondsAgo;
        const char* value;
        bool written;
    };
    const Case cases[] = {{30, "1", false}, {120, "1", true}, {30, "2", true}};
    for (const auto& [savedSecondsAgo, value, written] : cases) {
        auto first = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=set&name=a&value=1"}});
        std::string sid = first.values["sid"];
        std::string stamp = "NOW() - INTERVAL " + std::to_string(savedSecondsAgo) + " SECOND";
        ASSERT_TRUE(db.Exec("UPDATE sys_sid SET dt_modified = " + stamp + " WHERE rfi=" + sid));
        auto again = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=set&name=a&value=" + std::string(value) +
                                                                        "&sid=" + sid},
                                                   {"HTTP_COOKIE", "QuorinSKey=" + first.cookieKey}});
        ASSERT_EQ(again.values["sid"], sid) << again.output;
        EXPECT_EQ(db.Count("sys_sid WHERE rfi=" + sid + " AND dt_modified > " + stamp), written ? 1 : 0)
            << savedSecondsAgo << " " << value;
        auto read = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a&sid=" + sid},
                                                  {"HTTP_COOKIE", "QuorinSKey=" + first.cookieKey}});
        EXPECT_EQ(read.values["value"], value);
    }
}

TEST_F(ProfileTest, CloneKeepsTheValuesAndTheKey) {
    Session.Set("a", "1");
    ASSERT_TRUE(Session.Save());
    unsigned long first = CQuorinSession::InspectSID();
    std::string key = db.One("SELECT var_data FROM sys_sid WHERE rfi=" + std::to_string(first));
    Session.CloneSession();
    unsigned long second = CQuorinSession::InspectSID();
    EXPECT_NE(first, second);
    EXPECT_EQ(Session.GetRFI(), second);
    ASSERT_TRUE(Session.Save());
    EXPECT_EQ(db.One("SELECT var_data FROM sys_sid WHERE rfi=" + std::to_string(second)), key);
    EXPECT_STREQ(Session.Get("a"), "1");
}

TEST_F(ProfileTest, ResetDropsTheSessionAndItsBatchRows) {
    Session.Set("a", "1");
    ASSERT_TRUE(Session.Save());
    std::string sid = std::to_string(CQuorinSession::InspectSID());
    ASSERT_TRUE(db.Exec("INSERT INTO sys_batch (sid, id) VALUES ('" + sid + "', 'work'), ('99999', 'other')"));
    Session.Reset();
    EXPECT_EQ(CQuorinSession::InspectSID(), 0u);
    EXPECT_EQ(db.Count("sys_sid WHERE rfi=" + sid), 0);
    EXPECT_EQ(db.Count("sys_batch"), 1);
    EXPECT_STREQ(Session.Get("a"), "");
}

TEST_F(ProfileTest, TheSessionSurvivesAListStreamingOnTheApplicationConnection) {
    Session.Set("a", "1");
    ASSERT_TRUE(Session.Save());
    unsigned long sid = CQuorinSession::InspectSID();
    ASSERT_NE(sid, 0u);
    CMyDB* app = GetDatabase();
    ASSERT_TRUE(app->Open("SELECT rfi FROM sys_sid"));   // rows streaming, as a list page does
    ASSERT_TRUE(app->Fetch());
    EXPECT_EQ(Session.GetSID(true), sid);
    EXPECT_TRUE(Session.IsOpen());
    app->Close();
}

// The end of a request writes its changed stores in one commit (each commit waits for the server's
// flush to disk) and sends nothing when no store changed; a transaction left open by the request
// takes the writes, as it would without the grouping, and stays the request's to end.
TEST_F(ProfileTest, TheStoresOfARequestAreCommittedTogether) {
    CMyDB* app = GetDatabase();
    auto commits = [app] {
        if (!app->Open("SHOW SESSION STATUS LIKE 'Com_commit'") || !app->Fetch()) return -1L;
        long count = std::atol(app->GetColValue(2));
        app->Close();
        return count;
    };
    CQuorinUser::m_nUserRFI = 7;
    Session.Set("a", "1");
    UserProfile.Set("b", "2");
    CompanyProfile.Set("c", "3");
    long before = commits();
    EXPECT_TRUE(SaveRequestStores(true));
    EXPECT_EQ(commits(), before + 1);
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    std::string sid = std::to_string(CQuorinSession::InspectSID());
    EXPECT_NE(db.One("SELECT var_data FROM sys_sid WHERE rfi=" + sid).find("&a&1&"), std::string::npos);
    EXPECT_EQ(db.One("SELECT var_data FROM sys_usr_profile WHERE user_rfi=7"), "0001&000F&b&2&");
    EXPECT_EQ(StoredText("DEFAULT"), "0001&000F&c&3&");

    before = commits();
    EXPECT_TRUE(SaveRequestStores(true));   // nothing changed since
    EXPECT_EQ(commits(), before);

    ASSERT_TRUE(app->BeginWork());
    UserProfile.Set("b", "4");
    CompanyProfile.Set("c", "5");
    before = commits();
    EXPECT_TRUE(SaveRequestStores(true));
    EXPECT_EQ(commits(), before);
    EXPECT_TRUE(CQuorinDB::UnderTransaction());
    app->RollbackWork();
    EXPECT_EQ(db.One("SELECT var_data FROM sys_usr_profile WHERE user_rfi=7"), "0001&000F&b&2&");
    EXPECT_EQ(StoredText("DEFAULT"), "0001&000F&c&3&");
    CQuorinUser::m_nUserRFI = 0;
}

// A request's new session row is its own: the request does not read back the key it has just
// written, and a request whose stores write one row sends that write alone (with the question
// whether the row is there), which commits itself.
TEST_F(ProfileTest, ANewSessionCostsItsInsertAndOneUpdate) {
    CMyDB* app = GetDatabase();
    auto status = [app](const char* name) {
        if (!app->Open("SHOW SESSION STATUS LIKE '%s'", name) || !app->Fetch()) return -1L;
        long count = std::atol(app->GetColValue(2));
        app->Close();
        return count;
    };
    const char* const counters[] = {"Com_select", "Com_insert", "Com_update", "Com_begin", "Com_commit"};
    std::map<std::string, long> before;
    for (const char* name : counters) before[name] = status(name);
    std::string sid = std::to_string(Session.GetSID());
    ASSERT_NE(sid, "0");
    EXPECT_TRUE(Session.IsOpen());
    EXPECT_STREQ(Session.Get("a"), "");
    Session.Set("a", "1");
    EXPECT_TRUE(SaveRequestStores(true));
    const std::map<std::string, long> expected = {
        {"Com_select", 1}, {"Com_insert", 1}, {"Com_update", 1}, {"Com_begin", 0}, {"Com_commit", 0}};
    for (const char* name : counters) EXPECT_EQ(status(name) - before[name], expected.at(name)) << name;
    std::string stored = db.One("SELECT var_data FROM sys_sid WHERE rfi=" + sid);
    EXPECT_NE(stored.find("&a&1&"), std::string::npos) << stored;
    EXPECT_NE(stored.find("&#sk&"), std::string::npos) << stored;   // the key's digest stays
}

// A profile's save updates its row when there is one and makes it only when there is none, whatever
// the row held: a text equal to the stored one leaves one row too.
TEST_F(ProfileTest, AProfileRowIsUpdatedOrMadeOnce) {
    struct Case {
        const char* row;   // the stored text before the save; null: no row
    } cases[] = {{nullptr}, {"0001&000F&a&1&"}, {"0001&000F&a&2&"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(db.Exec("DELETE FROM sys_cmp_profile"));
        CCompanyProfile profile;
        EXPECT_STREQ(profile.Get("a"), "");   // loaded while there is no row
        if (c.row)
            ASSERT_TRUE(db.Exec(std::string("INSERT INTO sys_cmp_profile (comp_rfi, section, dt_created, dt_modified, "
                                            "var_data) VALUES (1, 'DEFAULT', NOW(), NOW(), '") + c.row + "')"));
        profile.Set("a", "2");
        EXPECT_TRUE(profile.Save()) << (c.row ? c.row : "no row");
        EXPECT_EQ(db.Count("sys_cmp_profile WHERE comp_rfi=1"), 1) << (c.row ? c.row : "no row");
        EXPECT_EQ(StoredText("DEFAULT"), "0001&000F&a&2&") << (c.row ? c.row : "no row");
    }
}

// The idle purge runs from 04:00 company time: sessions not modified since 2 h 56 min 40 s before
// now are dropped. The clock is shifted with TIMEDIFF in a request process of its own.
class IdlePurgeTest : public ProfileTest {
protected:
    // The TIMEDIFF that puts the company clock at hh:mm:00 now, and that company date.
    static std::string TimeDiffFor(int hour, int minute, std::string& date) {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        long offset = (hour * 3600L + minute * 60L) - (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec);
        time_t shifted = now + offset;
        struct tm company;
        localtime_r(&shifted, &company);
        char text[48];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", company.tm_year + 1900, company.tm_mon + 1, company.tm_mday);
        date = text;
        return std::to_string(offset);
    }
    void AddSession(int rfi, const std::string& modified) {
        ASSERT_TRUE(db.Exec("INSERT INTO sys_sid (rfi, section, dt_modified, var_data) VALUES (" + std::to_string(rfi) +
                            ", 'DEFAULT', " + modified + ", '')"));
        ASSERT_TRUE(db.Exec("INSERT INTO sys_batch (sid, id) VALUES ('" + std::to_string(rfi) + "', 'w')"));
    }
    void AddSessions(const std::string& date) {
        AddSession(1, "NULL");                           // the one dropped by number
        AddSession(2, "'" + date + " 01:03:00'");         // idle since before 01:03:20
        AddSession(3, "'" + date + " 01:10:00'");         // recent enough
    }
};

TEST_F(IdlePurgeTest, At0359OnlyTheGivenSessionGoes) {
    std::string date;
    std::string diff = TimeDiffFor(3, 59, date);
    AddSessions(date);
    auto run = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=drop&drop=1"}, {"TIMEDIFF", diff}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(db.One("SELECT GROUP_CONCAT(rfi ORDER BY rfi) FROM sys_sid"), "2,3");
    EXPECT_EQ(db.One("SELECT GROUP_CONCAT(sid ORDER BY sid) FROM sys_batch"), "2,3");
}

TEST_F(IdlePurgeTest, At0400IdleSessionsGoToo) {
    std::string date;
    std::string diff = TimeDiffFor(4, 0, date);
    AddSessions(date);
    auto run = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=drop&drop=1"}, {"TIMEDIFF", diff}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(db.One("SELECT GROUP_CONCAT(rfi ORDER BY rfi) FROM sys_sid"), "3");
    EXPECT_EQ(db.One("SELECT GROUP_CONCAT(sid ORDER BY sid) FROM sys_batch"), "3");
}

// A session that never saves a variable carries its allocation time as its last change, so the
// purge finds it like any other idle session.
TEST_F(IdlePurgeTest, ASessionThatNeverSavedIsPurgedToo) {
    std::string date;
    auto early =
        RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=get&name=a"}, {"TIMEDIFF", TimeDiffFor(0, 30, date)}});
    ASSERT_EQ(early.status, 0) << early.output;
    std::string sid = early.values["sid"];
    ASSERT_NE(sid, "0");
    EXPECT_EQ(db.One("SELECT dt_modified = dt_created FROM sys_sid WHERE rfi=" + sid), "1");
    auto run =
        RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=drop&drop=999999"}, {"TIMEDIFF", TimeDiffFor(4, 0, date)}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(db.Count("sys_sid WHERE rfi=" + sid), 0);
}

// A dropped session takes its temporary file (an unfinished import's copy) along, unless another
// session row (a clone) still names it or it lies outside the temporary folder; the purge from 04:00
// also removes this company's diagnostics logs older than the idle time, not newer ones nor
// another company's.
TEST_F(IdlePurgeTest, DroppedSessionsTakeTheirFilesAndOldLogsGo) {
    TempFolder temp("kelm-purge");
    TempFolder elsewhere("kelm-elsewhere");
    std::string date;
    const std::string diff = TimeDiffFor(4, 0, date);
    const std::string name = db.Name();
    const std::string company = name.compare(0, 5, "kelm_") == 0 ? name.substr(5) : "_" + name;
    const auto session = [&](int rfi, const std::string& modified, const std::string& file) {
        const std::string text = BuildVariableText({{kTempFileVariable, file}});
        ASSERT_TRUE(db.Exec("INSERT INTO sys_sid (rfi, section, dt_modified, var_data) VALUES (" + std::to_string(rfi) +
                            ", 'DEFAULT', " + modified + ", '" + text + "')"));
    };
    const std::string idle = "'" + date + " 01:03:00'", recent = "'" + date + " 01:10:00'";
    for (const char* file : {"tmp-1.tmp", "tmp-2.tmp", "tmp-3.tmp"}) temp.WriteFile(file, "copy");
    elsewhere.WriteFile("outside.tmp", "not ours");
    session(1, "NULL", temp / "tmp-1.tmp");           // dropped by number
    session(2, idle, temp / "tmp-2.tmp");             // idle
    session(3, idle, temp / "tmp-3.tmp");             // idle, but its clone is not
    session(4, recent, temp / "tmp-3.tmp");
    session(5, idle, elsewhere / "outside.tmp");
    const std::string oldLog = "log-" + company + "-session-1.tmp", newLog = "log-" + company + "-session-2.tmp",
                      otherLog = "log-other-session-3.tmp";
    for (const std::string& log : {oldLog, newLog, otherLog}) temp.WriteFile(log, "SELECT 1");
    const time_t old = time(nullptr) - 11000;
    for (const std::string& log : {oldLog, otherLog}) {
        struct timespec times[2] = {{old, 0}, {old, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (temp / log).c_str(), times, 0), 0);
    }

    auto run = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=drop&drop=1"}, {"TIMEDIFF", diff},
                                             {"KELM_TEMP_DIR", temp.Path()}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(db.One("SELECT GROUP_CONCAT(rfi ORDER BY rfi) FROM sys_sid"), "4");
    const auto exists = [](const std::string& path) { return access(path.c_str(), F_OK) == 0; };
    EXPECT_FALSE(exists(temp / "tmp-1.tmp"));
    EXPECT_FALSE(exists(temp / "tmp-2.tmp"));
    EXPECT_TRUE(exists(temp / "tmp-3.tmp"));
    EXPECT_TRUE(exists(elsewhere / "outside.tmp"));
    EXPECT_FALSE(exists(temp / oldLog));
    EXPECT_TRUE(exists(temp / newLog));
    EXPECT_TRUE(exists(temp / otherLog));
}

// ---- action numbers -------------------------------------------------------------------------------------------

TEST_F(ProfileTest, ActionNumbersAreDrawnForTheCurrentSessionOnly) {
    EXPECT_EQ(Session.AllocateActionID(), 0u);   // no session: a number could never come back
    EXPECT_EQ(Session.GetCurrentActionField(), "0");
    unsigned long sid = Session.GetSID();
    unsigned long page = Session.AllocateActionID();
    ASSERT_NE(page, 0u);
    EXPECT_EQ(Session.GetCurrentActionID(), page);
    EXPECT_EQ(db.One("SELECT CONCAT(id, '|', sid) FROM sys_keys WHERE rfi=" + std::to_string(page)),
              "0|" + std::to_string(sid));
    std::string field = Session.GetCurrentActionField();
    EXPECT_TRUE(std::regex_match(field, std::regex(std::to_string(page) + "-[0-9a-f]{32}"))) << field;
    EXPECT_GT(Session.AllocateActionID(), page);
    EXPECT_NE(Session.GetCurrentActionField().substr(field.find('-')), field.substr(field.find('-')));
}

// A page draws one number: its links and its form carry the one the request drew for the session,
// and a number drawn for another session (before a pop-up's clone, say) is never handed out again.
TEST_F(ProfileTest, APageCarriesTheNumberItDrewForItsSession) {
    EXPECT_EQ(PageActionID(), 0u);   // no session
    Session.GetSID();
    unsigned long page = DrawPageActionID();
    ASSERT_NE(page, 0u);
    std::string field = Session.GetCurrentActionField();
    EXPECT_EQ(PageActionID(), page);
    EXPECT_EQ(Session.GetCurrentActionField(), field);
    EXPECT_EQ(db.Count("sys_keys"), 1);

    Session.CloneSession();
    unsigned long popup = PageActionID();
    EXPECT_GT(popup, page);
    EXPECT_EQ(db.One("SELECT sid FROM sys_keys WHERE rfi=" + std::to_string(popup)), std::to_string(Session.GetSID()));
    unsigned long other = Session.AllocateActionID();   // drawn past the page's number
    EXPECT_GT(PageActionID(), other);
}

// A page's number is carried out only for a POST of the session that drew it, with its check, and
// only once; a GET, another session, a request without the key cookie, the number without its
// check or with a made-up one are refused and leave the number pending.
TEST_F(ProfileTest, AnActionNumberIsTakenOnceByAPostOfItsOwnSession) {
    auto page = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=page"}});
    ASSERT_EQ(page.status, 0) << page.output;
    std::string sid = page.values["sid"], action = page.values["action"];
    std::string number = action.substr(0, action.find('-'));
    ASSERT_EQ(action.size(), number.size() + 33) << page.output;
    auto other = RunSessionRequest(db.Name(), {{"QUERY_STRING", "cmd=page"}});   // another browser
    const std::string own = "QuorinSKey=" + page.cookieKey;
    const std::string post = "cmd=act&sid=" + sid + "&aCx=";

    struct Attempt {
        const char* what;
        std::string cookie, query, body;
    } refused[] = {
        {"a GET", own, post + action, ""},
        {"another session", "QuorinSKey=" + other.cookieKey, "",
         "cmd=act&sid=" + other.values["sid"] + "&aCx=" + action},
        {"no key cookie", "", "", post + action},
        {"the number alone", own, "", post + number},
        {"a made-up check", own, "", post + number + "-" + std::string(32, '0')},
    };
    for (const Attempt& attempt : refused) {
        auto run = RunSessionRequest(db.Name(), {{"QUERY_STRING", attempt.query}, {"HTTP_COOKIE", attempt.cookie}},
                                     attempt.body);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.values["pending"], "0") << attempt.what;
        EXPECT_EQ(db.One("SELECT id FROM sys_keys WHERE rfi=" + number), "0") << attempt.what;
    }

    auto taken = RunSessionRequest(db.Name(), {{"HTTP_COOKIE", own}}, post + action);
    EXPECT_EQ(taken.values["pending"], "1") << taken.output;
    EXPECT_EQ(taken.values["again"], "1");   // the request that took it keeps it until it is done
    EXPECT_EQ(db.One("SELECT id FROM sys_keys WHERE rfi=" + number), "1");
    auto twice = RunSessionRequest(db.Name(), {{"HTTP_COOKIE", own}}, post + action);
    EXPECT_EQ(twice.values["pending"], "0");
}

TEST_F(ProfileTest, DoneActionsKeepAboutTheLastThousand) {
    std::string sid = std::to_string(Session.GetSID());
    ASSERT_TRUE(db.Exec("INSERT INTO sys_keys (rfi, id, sid) SELECT seq, 0, " + sid + " FROM seq_1_to_1500"));
    CQuorinSession::SetOldActionID(1500);
    Session.SetActionDone();
    EXPECT_EQ(db.Count("sys_keys WHERE rfi < 500"), 0);
    EXPECT_EQ(db.Count("sys_keys"), 1001);
    EXPECT_EQ(db.One("SELECT id FROM sys_keys WHERE rfi=1500"), "1");
    CQuorinSession::SetOldActionID(0);
}
