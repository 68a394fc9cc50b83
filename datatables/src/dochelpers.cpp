// Helpers around documents: the line standing for a source document, due dates, print file names,
// the stock start date, month names, currency codes and the user's recently opened objects.

#include "paytypes.h"

#include "doc_fields.h"

#include "company.h"
#include "kstring.h"
#include "mydb.h"
#include "params.h"
#include "paytypes_state.h"
#include "resources.h"
#include "sysconfig.h"
#include "systables.h"
#include "users.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

bool OneOf(char letter, const char* letters) { return letter != '\0' && std::strchr(letters, letter) != nullptr; }

// The document letter of a header: the first character of its type code, else dhd_dty.
char DocumentLetter(const dhd_stru& head) { return head.dhd_typcod[0] ? head.dhd_typcod[0] : head.dhd_dty[0]; }

using docfields::CopyText;
using docfields::MemberCharacters;

// A line's status is six characters ("000000" on a new row); a shorter one is filled up first so
// that single characters can be set.
void SetStatusChar(char (&status)[7], size_t position, char value)
{
    size_t length = std::strlen(status);
    for (; length < 6; ++length)
        status[length] = '0';
    status[6] = '\0';
    status[position] = value;
}

// What a due date moves by: the first number of days of the terms (at most 1000) and whether the
// end-of-month rule applies.
struct Terms {
    int days = 0;
    bool endOfMonth = false;
};

Terms ReadTerms(const char* text)
{
    Terms terms;
    if (!text)
        return terms;
    constexpr int kMaxDays = 1000;
    for (const char* p = text; *p; ++p) {
        if (terms.days == 0 && std::isdigit(static_cast<unsigned char>(*p))) {
            long value = 0;
            for (const char* d = p; std::isdigit(static_cast<unsigned char>(*d)) && value <= kMaxDays; ++d)
                value = value * 10 + (*d - '0');
            terms.days = static_cast<int>(value > kMaxDays ? kMaxDays : value);
        }
        if (strncasecmp(p, "RMF", 3) == 0 || strncasecmp(p, "MIR", 3) == 0)
            terms.endOfMonth = true;
    }
    return terms;
}

// Blanks become `blank`; path separators become "_" so that the text can stand in a file name.
std::string FileNamePart(const char* text, char blank)
{
    std::string part = text ? text : "";
    for (char& c : part) {
        if (c == ' ')
            c = blank;
        else if (c == '/' || c == '\\')
            c = '_';
    }
    return part;
}

CMyDateTime s_stockStartDate(0u);
bool s_stockStartDateRead = false;

}  // namespace

void ResetStockStartDate()
{
    s_stockStartDate = CMyDateTime(0u);
    s_stockStartDateRead = false;
}

// ---- CreateDocItem --------------------------------------------------------------------------------------

void CreateDocItem(const char* targetType, dit_stru& line, const dhd_stru& source)
{
    SetStatusChar(line.dit_s_stt, 0, 'D');
    line.dit_itm = static_cast<long>(source.rfi);
    line.dit_fam = 0;
    line.dit_kit_id[0] = '\0';
    CopyText(line.dit_s_stt2, source.dhd_s_stt);

    std::string date = source.dhd_dt.Format(0);
    CopyText(line.dit_descr, std::string(source.dhd_ser) + " " + source.dhd_sqno + " " + date,
             MemberCharacters(line.dit_descr));
    CopyText(line.dit_descr2, std::string(source.dhd_ref) + " " + source.dhd_yref, MemberCharacters(line.dit_descr2));
    Truncate(line.dit_descr2);

    const char sourceLetter = DocumentLetter(source);
    line.dit_s_lbl[0] = sourceLetter;
    line.dit_s_lbl[1] = '\0';
    CopyText(line.dit_unit, source.dhd_ser, MemberCharacters(line.dit_unit));
    line.dit_uc = source.dhd_tot;
    line.dit_s_qty = source.dhd_cred_amt;

    const char target = targetType ? targetType[0] : '\0';
    if (OneOf(target, "CDKY") && OneOf(sourceLetter, "IMS")) {
        line.dit_up = CDecimal();
        line.dit_tax = CDecimal();
        line.dit_auxp2 = CDecimal();
        line.dit_tax2 = CDecimal();
        return;
    }
    if (OneOf(target, "IMS") && OneOf(sourceLetter, "UV")) {
        line.dit_up = source.dhd_tot;
        return;
    }
    if (OneOf(target, "IMS")) {
        SetStatusChar(line.dit_s_stt, 2, '1');
        if (source.dhd_irsnet.NotZero())
            line.dit_uc = line.dit_uc + source.dhd_irsnet;
        line.dit_up = source.dhd_liq;
        line.dit_tax = source.dhd_tax;
        line.dit_auxp1 = source.dhd_sh;
        line.dit_auxp2 = source.dhd_sh_tax;
        line.dit_auxq1 = CDecimal(std::atoi(source.dhd_sh_inc));
        line.dit_tax2 = source.dhd_taxes2;
        return;
    }
    line.dit_up = source.dhd_tot;
    line.dit_tax = source.dhd_tax;
    line.dit_auxp2 = source.dhd_taxes;
    line.dit_tax2 = source.dhd_taxes2;
    if (OneOf(target, "PL")) {
        line.dit_auxq2 = source.dhd_irsnet;
    } else if (OneOf(sourceLetter, "AFGJNQRT")) {
        line.dit_up = source.dhd_liq;
        if (source.dhd_sh.NotZero())
            line.dit_up = line.dit_up + source.dhd_sh;
    }
}

// ---- Dates ----------------------------------------------------------------------------------------------

bool AutomaticDocDate(const char*)
{
    CSysCompany* company = GetCompany();
    return company && std::atol(company->GetStr("cmp_s_doc_no_date")) != 0;
}

CMyDateTime CalculateTermsDays(const CMyDateTime& date, const char* terms)
{
    const Terms read = ReadTerms(terms);
    CMyDateTime due = date + read.days;
    if (read.endOfMonth)
        due = CMyDateTime(DataProxMes(static_cast<uint32_t>(due), 1)) - 1;
    return due;
}

const CMyDateTime& DateZero()
{
    if (!s_stockStartDateRead) {
        s_stockStartDateRead = true;
        std::string text;
        if (CParams::Restore("usr_stock_date", text))
            s_stockStartDate = CMyDateTime(text.c_str());
    }
    return s_stockStartDate;
}

const char* GetMonthName(int month, bool shortForm)
{
    static std::string name;
    name.clear();
    if (month < 1 || month > 12)
        return name.c_str();
    name = qvString2(nullptr, CMyDateTime::GetMonthNameLong(month));
    if (shortForm && std::strcmp(GetLangID(), "CN") != 0)
        name = CutAndPad(name, 3);
    return name.c_str();
}

// ---- Names and codes ------------------------------------------------------------------------------------

const char* GetPrintFileName(CDocHead& head, std::string& name)
{
    const std::string type = head.GetStr("dhd_typcod");
    name.clear();
    if (type.size() > 1)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(type[1])));
    if (!type.empty())
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    name += "-" + FileNamePart(head.GetStr("dhd_ser"), '_');
    name += "-" + FileNamePart(head.GetStr("dhd_sqno"), '0');
    return name.c_str();
}

bool IsValidCurrencyCode(const char* text)
{
    if (!text || slen(text) != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (text[i] < 'A' || text[i] > 'Z')
            return false;
    }
    return true;
}

// ---- Recently opened objects ----------------------------------------------------------------------------

void SetRecentObject(const char* table, unsigned long id, bool removeOnly)
{
    constexpr int kKept = 30;
    const long user = static_cast<long>(CQuorinUser::m_nUserRFI);
    const long object = static_cast<long>(id);
    CSysRelations recent;
    CMyDB* db = recent.GetDatabase();
    if (!db)
        return;
    const std::string tableName = db->EscapeSQLString(table ? table : "");

    char where[256];
    std::snprintf(where, sizeof where, "rel_usr=%ld AND rel_tab='%s' AND rel_obj=%ld", user, tableName.c_str(), object);
    recent.ExecDelete(where);
    if (removeOnly)
        return;

    // The 30th entry and older ones make room for the new one; ids are gathered first and removed
    // once the list has been read.
    std::vector<long> stale;
    if (recent.RSDeclare(__FILE__, __LINE__)) {
        std::snprintf(where, sizeof where, "rel_usr=%ld AND rel_tab='%s'", user, tableName.c_str());
        recent.SetWhereClause(where);
        recent.SetOrderBy("rel_dt DESC,rel_rfi DESC");
        if (recent.RSOpen()) {
            int position = 0;
            while (recent.RSFetch()) {
                ++position;
                if (position >= kKept || recent.GetInt("rel_obj") == object)
                    stale.push_back(recent.GetInt("rel_rfi"));
            }
            recent.RSClose();
        }
    }
    for (long row : stale)
        // Void: the recent list is a convenience; a stale entry left by a failed delete only stays listed.
        (void)db->Execute("DELETE FROM sys_rels WHERE rel_rfi=%ld", row);

    if (!recent.RowAdd())
        return;
    recent.Set("rel_usr", user);
    recent.Set("rel_tab", table ? table : "");
    recent.Set("rel_obj", object);
    recent.Set("rel_dt", strtimestamp(0));
    (void)recent.RowSave();   // the recent list is a convenience; a refused save records its error
}
