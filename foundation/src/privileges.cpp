// Privilege questions: the columns of the user's profile (sys_priv), per-item denials
// (sys_priv_items) and price visibility.
#include "users.h"

#include "appcontext.h"
#include "mydb.h"
#include "shortread.h"

#include <cstring>
#include <string>
#include <vector>

// Answers of the loaded profile: column name to the first character of its value. IsUserAllowed
// reads it and reloads it when the current profile differs from s_privilegesProfile, while
// TakePrivileges fills both from a row the caller has already fetched. A column missing here
// counts as not allowed.
std::map<std::string, char> staticPrivs;

namespace {
// The privilege columns of sys_priv, in the order they are read.
const char* const kPrivilegeColumns[] = {
    "p_admin", "p_gscope", "p_c_v", "p_c_e", "p_c_d", "p_a_v", "p_a_e", "p_a_d", "p_s_v", "p_s_e",
    "p_s_d", "p_b_v", "p_b_e", "p_b_d", "p_v_v", "p_v_e", "p_v_d", "p_o_v", "p_o_e", "p_o_d",
    "p_p_v", "p_p_e", "p_p_d", "p_g_v", "p_g_e", "p_g_d", "p_m_v", "p_m_e", "p_m_d", "p_n_v",
    "p_n_e", "p_n_d", "p_w_v", "p_w_e", "p_w_d", "p_h_v", "p_h_e", "p_h_d", "p_k_v", "p_k_e",
    "p_k_d", "p_f_v", "p_f_e", "p_f_d", "p_e_v", "p_e_e", "p_e_d", "p_i_v", "p_i_e", "p_i_d",
    "p_x_v", "p_x_e", "p_x_d", "p_l_v", "p_l_e", "p_l_d", "p_4_v", "p_4_e", "p_4_d", "p_r_v",
    "p_r_e", "p_r_d", "p_d_v", "p_d_e", "p_d_d", "p_j_v", "p_j_e", "p_j_d", "p_q_v", "p_q_e",
    "p_q_d", "p_c_a", "p_s_a", "p_b_a", "p_a_a", "p_l_a", "p_v_a", "p_o_a", "p_p_a", "p_g_a",
    "p_m_a", "p_n_a", "p_w_a", "p_h_a", "p_k_a", "p_f_a", "p_e_a", "p_i_a", "p_x_a", "p_4_a",
    "p_r_a", "p_d_a", "p_j_a", "p_q_a", "p_6_v", "p_6_a", "p_6_e", "p_6_d",
};

// TakeRow reads one value per name by position, so a name added or dropped by accident would shift
// the later ones; the count stops the build.
static_assert(sizeof kPrivilegeColumns / sizeof kPrivilegeColumns[0] == 98);

// Zero means no profile yet; IsUserAllowed refuses profile 0 before comparing, so the two never
// match by chance.
unsigned long s_privilegesProfile = 0;   // the profile whose row fills staticPrivs

// The privileges of the profile from the current row of `db`, its columns from `first` on.
void TakeRow(unsigned long profile, CMyDB& db, unsigned first) {
    staticPrivs.clear();
    s_privilegesProfile = profile;
    unsigned column = first;
    for (const char* name : kPrivilegeColumns) {
        const char* value = db.GetColValue(column++);
        // Only the first character is kept, and an empty value is stored as '0', a refusal.
        staticPrivs[name] = *value ? *value : '0';
    }
}

// The query selects nothing but the privilege columns, so the row is taken from column 1. Without
// a row the map stays as the caller left it, which is why IsUserAllowed clears it first.
void LoadPrivileges(unsigned long profile) {
    CShortRead db;
    if (!db->Open("SELECT %s FROM sys_priv WHERE rfi=%lu", PrivilegeColumns("").c_str(), profile)) return;
    if (db->Fetch()) TakeRow(profile, *db, 1);
    db->Close();
}

// One answer of PrivilegeDenied. Answers belong to the profile they were asked for, so a change
// of profile never reuses another profile's answers.
struct Denial {
    unsigned long profile;
    char type;
    long item;
    // Tells a null code from an empty one, which would look the same in the string alone.
    bool withCode;
    std::string code;
    bool denied;
};
std::vector<Denial> s_denials;

// A code takes precedence over the item number. With neither, the question widens to whether the
// profile has a denial for some numbered item of this type.
bool AskDenied(unsigned long profile, char type, long item, const char* code) {
    CShortRead db;
    std::string typeText = EscapeSQLWithoutConnection(&type, 1);
    if (code) {
        std::string quotedCode = EscapeSQLWithoutConnection(code, std::strlen(code));
        return db->ExistAny("sys_priv_items WHERE prit_priv=%lu AND prit_type='%s' AND prit_id='%s' AND prit_deny='1'",
                            profile, typeText.c_str(), quotedCode.c_str());
    }
    if (item)
        return db->ExistAny("sys_priv_items WHERE prit_priv=%lu AND prit_type='%s' AND prit_item=%ld AND prit_deny='1'",
                            profile, typeText.c_str(), item);
    return db->ExistAny("sys_priv_items WHERE prit_priv=%lu AND prit_type='%s' AND prit_item<>0 AND prit_deny='1'",
                        profile, typeText.c_str());
}
}  // namespace

// Alias "u" gives "u.p_admin,u.p_gscope,..." in the order TakeRow expects, so a caller can join
// these columns into its own query and pass the row to TakePrivileges.
std::string PrivilegeColumns(const char* alias) {
    const std::string prefix = alias && *alias ? std::string(alias) + "." : "";
    std::string columns;
    for (const char* column : kPrivilegeColumns) {
        if (!columns.empty()) columns += ',';
        columns += prefix + column;
    }
    return columns;
}

void TakePrivileges(unsigned long profile, CMyDB& db, unsigned firstColumn) {
    if (profile != 0) TakeRow(profile, db, firstColumn);
}

int IsUserAllowed(const char* column) {
    unsigned long profile = CQuorinUser::m_nUserPriv;
    if (profile == 0) return 0;
    if (profile != s_privilegesProfile) {
        staticPrivs.clear();
        // The profile is marked before loading, so one without a row is asked for once and then
        // refused from the empty map.
        s_privilegesProfile = profile;
        LoadPrivileges(profile);
    }
    auto found = staticPrivs.find(column ? column : "");
    return found != staticPrivs.end() && found->second == '1' ? 1 : 0;
}

bool PrivilegeDenied(char type, long itemId, const char* itemCode) {
    unsigned long profile = CQuorinUser::m_nUserPriv;
    bool withCode = itemCode != nullptr;
    for (const Denial& d : s_denials)
        if (d.profile == profile && d.type == type && d.item == itemId && d.withCode == withCode &&
            (!withCode || d.code == itemCode))
            return d.denied;
    bool denied = AskDenied(profile, type, itemId, itemCode);
    // Stored answers stay for the life of the process, so a repeated question costs no query.
    s_denials.push_back({profile, type, itemId, withCode, withCode ? itemCode : "", denied});
    return denied;
}

// The answer is worked out at the first call and then kept, so the user's profile must be set
// before that. In application 52, having either p_c_v or p_v_v is enough to see prices; outside
// the three applications the privileges are not even asked.
bool NoSeePrices() {
    static int decided = -1;
    if (decided < 0) {
        unsigned app = Frame.GetAppID();
        bool priceArea = app == 52 || app == 58 || app == 78;
        decided = priceArea && !IsUserAllowed("p_c_v") && !IsUserAllowed("p_v_v") ? 1 : 0;
    }
    return decided == 1;
}
