// sys_signin_fail: the failed sign-ins of each typed user name from each remote address, and the
// wait they impose on the next attempt of that pair.
//
// The first kFreeFailures failures of a pair cost nothing; each later one doubles the wait before
// the pair may try again, from the setting KELM_SIGNIN_DELAY (seconds, default 1) up to
// kLongestWaitSeconds. An attempt inside the wait is refused unchecked and not counted. The pair,
// not the user, waits: failures from one address never keep the user out at another, and the wait
// always ends. A sign-in forgets its pair's failures; a pair quiet for a day is dropped.
// Times are the database server's clock, stored and compared there.
#include "road_private.h"

#include "kelmtable.h"

#include "cgi_input.h"
#include "mydb.h"
#include "sysconfig.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr long kFreeFailures = 3;
constexpr long kLongestWaitSeconds = 300;
constexpr size_t kUserLength = 120;      // as sys_users.usr_code
constexpr size_t kAddressLength = 64;

class CSignInFailures : public CKelmTable {
public:
    CSignInFailures()
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
        AddCol(0, 0, "sif_user", ftText, fdtChar, kUserLength, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
        AddCol(0, 0, "sif_addr", ftText, fdtChar, kAddressLength, nullptr, nullptr, nullptr, nullptr,
               ixUnique | 2);
        AddCol(0, 0, "sif_count", ftInteger, fdtLong, 0);
        AddCol(0, 0, "sif_next", ftDateTime, fdtDateTime, 0);
        AddCol(0, 0, "sif_last", ftDateTime, fdtDateTime, 0);
    }
    const char* ID() override { return "sif"; }
    const char* TableName() override { return "sys_signin_fail"; }
};

long FirstWaitSeconds()
{
    const char* setting = GetSysConfig("KELM_SIGNIN_DELAY");
    long seconds = setting && *setting ? std::strtol(setting, nullptr, 10) : 1;
    return std::clamp(seconds, 0L, kLongestWaitSeconds);
}

// The wait a pair's count of failures imposes.
long WaitSeconds(long failures)
{
    if (failures <= kFreeFailures)
        return 0;
    long wait = FirstWaitSeconds();
    for (long n = kFreeFailures + 1; n < failures && wait < kLongestWaitSeconds; ++n)
        wait *= 2;
    return std::min(wait, kLongestWaitSeconds);
}

// The pair of this request, escaped and cut to the columns' lengths; false when the table is missing
// and cannot be made.
struct Pair {
    std::string user, address;
    std::string Condition() const { return "sif_user='" + user + "' AND sif_addr='" + address + "'"; }
};

bool ThisPair(CMyDB& db, const char* user, Pair& pair)
{
    CSignInFailures table;
    if (!table.CheckSQLTable())
        return false;
    pair.user = db.EscapeSQLString(std::string(user ? user : "").substr(0, kUserLength));
    pair.address = db.EscapeSQLString(std::string(cgiGetInfo(2)).substr(0, kAddressLength));
    return true;
}

}  // namespace

long SignInWaitSeconds(const char* user)
{
    CMyDB* db = GetDatabase();
    Pair pair;
    if (!db || !ThisPair(*db, user, pair))
        return 0;
    long seconds = 0;
    if (db->Open("SELECT TIMESTAMPDIFF(SECOND, NOW(), sif_next) FROM sys_signin_fail WHERE %s AND sif_next>NOW()",
                 pair.Condition().c_str())) {
        if (db->Fetch())
            seconds = std::max(1L, std::strtol(db->GetColValue(1), nullptr, 10));
        db->Close();
    }
    return seconds;
}

void RecordSignInFailure(const char* user)
{
    CMyDB* db = GetDatabase();
    Pair pair;
    if (!db || !ThisPair(*db, user, pair))
        return;
    // Void: old rows left by a failed delete are only kept longer; the count below reads this pair's row alone.
    (void)db->Execute("DELETE FROM sys_signin_fail WHERE sif_last < NOW() - INTERVAL 1 DAY");
    long failures = 1;
    if (db->Open("SELECT sif_count FROM sys_signin_fail WHERE %s", pair.Condition().c_str())) {
        if (db->Fetch())
            failures = std::strtol(db->GetColValue(1), nullptr, 10) + 1;
        db->Close();
    }
    const long wait = WaitSeconds(failures);
    if (failures == 1)
        // Void: the sign-in is refused whatever the count says; a failure is in the error list.
        (void)db->Execute("INSERT INTO sys_signin_fail (sif_user, sif_addr, sif_count, sif_next, sif_last) "
                          "VALUES ('%s', '%s', 1, NOW() + INTERVAL %ld SECOND, NOW())",
                          pair.user.c_str(), pair.address.c_str(), wait);
    else
        (void)db->Execute("UPDATE sys_signin_fail SET sif_count=%ld, sif_next=NOW() + INTERVAL %ld SECOND, "
                          "sif_last=NOW() WHERE %s",
                          failures, wait, pair.Condition().c_str());
}

void ForgetSignInFailures(const char* user)
{
    CMyDB* db = GetDatabase();
    Pair pair;
    if (db && ThisPair(*db, user, pair))
        // Void: the sign-in has succeeded; a failure is in the error list, and the old count only delays this pair's
        // next failure.
        (void)db->Execute("DELETE FROM sys_signin_fail WHERE %s", pair.Condition().c_str());
}
