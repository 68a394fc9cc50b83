// Which documents of an entity an entity report reads, and how their amounts are signed.
#include "entreportdocs.h"

#include "pdfoutput.h"

#include "session.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// The kinds each report code reads in SQL ("" none); the open ones also leave settled documents out.
struct KindCondition {
    int code;
    // One character per document kind; the SQL comparison adds the entity letter behind it, so
    // "TBN" with letter c means the codes Tc, Bc and Nc.
    const char* kinds;
    bool openOnly;
};
// A code without a row here gets no restriction by kind, except 232, which KindCondition handles
// on its own.
const KindCondition kKindConditions[] = {
    {21, "IDKCYW", true}, {22, "IDKCYW", true}, {211, "IDKCYW", true}, {231, "TBN", true},
    {234, "SMIDKCY", false}, {235, "IMS", false}, {321, "SMI", false},
};

bool OneOf(char c, const char* set) { return c != '\0' && std::string(set).find(c) != std::string::npos; }

// Code 231 with letter c gives (dhd_typcod='Tc' OR dhd_typcod='Bc' OR dhd_typcod='Nc') AND
// dhd_s_stt NOT LIKE '1_____'.
std::string KindCondition(int code, char letter)
{
    std::string condition;
    if (code == 232) {
        condition = std::string("dhd_typcod<>'P") + letter + "'";
    } else {
        for (const auto& entry : kKindConditions) {
            if (entry.code != code)
                continue;
            // The brackets hold the alternatives together: the result is joined to other
            // conditions with AND, which binds tighter than OR.
            for (const char* kind = entry.kinds; *kind; ++kind)
                condition += std::string(condition.empty() ? "(" : " OR ") + "dhd_typcod='" + *kind + letter + "'";
            condition += ")";
        }
    }
    const bool openOnly = code == 21 || code == 22 || code == 211 || code == 231 || code == 232;
    // The text added starts with AND, so a code put in this list must already have a condition
    // from the branches above.
    if (openOnly)
        condition += " AND dhd_s_stt NOT LIKE '1_____'";
    return condition;
}

// Empty parts are skipped, so an open date range or a report without kinds leaves no dangling AND.
void Join(std::string& where, const std::string& part)
{
    if (part.empty())
        return;
    if (!where.empty())
        where += " AND ";
    where += part;
}

}  // namespace

CEntReportDocs::CEntReportDocs(int repCode, CEntityFile& entities, const CMyDateTime& start, const CMyDateTime& end)
    : CDocHead(nullptr, entities.GetLetter()), m_nRepCode(repCode), m_Entities(entities), m_dtStart(start),
      m_dtEnd(end)
{
}

bool CEntReportDocs::OpenEntity(long salesRep)
{
    const char letter = static_cast<char>(m_Entities.GetLetter());
    SetLetter(m_Entities.GetLetter());
    if (!RSDeclare(__FILE__, __LINE__))
        return false;
    std::string kinds = KindCondition(m_nRepCode, letter);
    if (m_nRepCode == 211)
        SetLandscape(true);
    // The column chosen here serves both the date bounds and the sort order, so the two can't
    // disagree.
    m_bUseDueDate = (m_nRepCode == 21 || m_nRepCode == 22 || m_nRepCode == 211) && UserProfile.GetN("UseDueDate") != 0;
    const char* dateColumn = m_bUseDueDate ? "dhd_dt_ef" : "dhd_dt";
    std::string dates;
    if (m_nRepCode == 23) {
        // The documents before the period make the opening balance: only the end bounds the query.
        if (!m_dtEnd.IsEmpty())
            dates = std::string(dateColumn) + " <= " + m_dtEnd.GetSQLDate();
    } else {
        SQLFilterDates(dates, dateColumn, m_dtStart, m_dtEnd, false);
    }
    std::string where = "dhd_ent=" + std::to_string(m_Entities.GetInt("rfi"));
    Join(where, dates);
    Join(where, kinds);
    // Zero means no restriction by sales representative.
    if (salesRep != 0)
        Join(where, "dhd_srep=" + std::to_string(salesRep));
    SetWhereClause(where.c_str());
    SetOrderBy((std::string(dateColumn) + ", rfi").c_str());
    return RSOpen();
}

// Reads on until a row passes both the status test and Accepted. OpenEntity must have succeeded
// before.
bool CEntReportDocs::FetchDoc()
{
    const bool supplier = m_Entities.GetLetter() == etSupplier;
    while (RSFetch()) {
        GetData(m_Doc);
        if (m_Doc.dhd_s_stt[0] == 'n' || std::atoi(m_Doc.dhd_s_tmp) != 0)
            continue;
        // The first character is tested before the second, because an empty status has no second
        // one.
        const bool incoming = m_Doc.dhd_s_stt[0] != '\0' && m_Doc.dhd_s_stt[1] == '1';
        // Supplier documents keep their sign when incoming, the others when not. An incoming
        // customer document of 100 therefore counts as -100.
        if (supplier != incoming) {
            m_Doc.dhd_liq = -m_Doc.dhd_liq;
            m_Doc.dhd_taxes = -m_Doc.dhd_taxes;
            m_Doc.dhd_tot = -m_Doc.dhd_tot;
            m_Doc.dhd_ok = -m_Doc.dhd_ok;
            // The row gets the new signs too, so reading by column name agrees with m_Doc.
            Set("dhd_liq", m_Doc.dhd_liq);
            Set("dhd_taxes", m_Doc.dhd_taxes);
            Set("dhd_tot", m_Doc.dhd_tot);
            Set("dhd_ok", m_Doc.dhd_ok);
        }
        if (Accepted())
            return true;
    }
    RowClear();
    return false;
}

// Second filter after the SQL one: a document must satisfy both, so a new kind has to be added in
// both places.
bool CEntReportDocs::Accepted()
{
    const char* status = m_Doc.dhd_s_stt;
    // An empty status is not open.
    const bool open = status[0] == '0' || status[0] == '2';
    const char kind = m_Doc.dhd_typcod[0];
    const bool supplier = m_Entities.GetLetter() == etSupplier;
    switch (m_nRepCode) {
    case 21:
    case 211:
        return open && OneOf(kind, "CDIKRWY");
    case 22:
        return open && OneOf(kind, "CDIKRWY") && PayDayAccepts();
    case 23:
        return OneOf(status[0] ? status[2] : '\0', "12") || OneOf(kind, "IMS");
    case 231:
        return open && OneOf(kind, "TBN");
    case 232: {
        const bool incoming = status[0] != '\0' && status[1] == '1';
        // These are exactly the documents whose signs FetchDoc has just reversed.
        return open && (supplier ? !incoming : incoming) && m_Doc.dhd_dty[0] != 'P';
    }
    case 235:
        return OneOf(kind, "IMS") && m_Doc.dhd_f_2[0] == '1' && m_Doc.dhd_shp_dt.IsEmpty();
    default:
        return true;
    }
}

// A customer who pays on a fixed day of the month: a document due after that day is paid on the
// day in the next month, and is asked for only when that day lies in the period.
bool CEntReportDocs::PayDayAccepts()
{
    const char* text = m_Entities.GetStr("ent_payday");
    // Text before the first digit is ignored, and atoi stops after the number: "day 15" gives 15.
    while (*text && !std::isdigit(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '\0')
        return true;
    const int payDay = std::atoi(text);
    if (payDay == 0 || payDay > 31)
        return true;
    CMyDateTime date = m_Doc.dhd_dt_ef;
    if (date.IsEmpty() || date.GetDay() <= payDay)
        return true;
    // With pay day 10 and a due date of 25 March, this loop stops on 1 April and the next one on
    // 10 April.
    while (date.GetDay() > payDay)
        date += 1;
    while (date.GetDay() < payDay)
        date += 1;
    // Without a period end no day lies after it.
    return m_dtEnd.IsEmpty() || static_cast<uint32_t>(date) <= static_cast<uint32_t>(m_dtEnd);
}
