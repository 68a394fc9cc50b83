// The drafts block of the documents home page.

#include "docdrafts.h"

#include "docnumbering.h"
#include "dockinds.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Used as the colspan of the block's heading, so it must match the number of title and data cells
// in ListRow.
constexpr unsigned kColumns = 5;
// Kept outside the object; ListRow resets it at the title so that the first draft starts with the
// same colour each time.
bool g_secondRow = false;   // alternating row colours of the drafts

// A one-off customer's name and tax number, out of its packed record.
void OneOffCustomer(const char* data, ent_stru& entity)
{
    // snprintf cuts a value that is too long to the size of the field and still ends it with a
    // zero.
    std::snprintf(entity.ent_name, sizeof entity.ent_name, "%s", OneOffPartyValue(data, "ent_name").c_str());
    entity.ent_name2[0] = '\0';
    std::snprintf(entity.ent_taxid, sizeof entity.ent_taxid, "%s", OneOffPartyValue(data, "ent_taxid").c_str());
}

}  // namespace

// For applications 78 and 58 the block reads no customers, so both CursorOpen and PrepareData test
// this flag.
CDocDraftBrowser::CDocDraftBrowser()
    : m_bArticle(Frame.GetAppID() == 78 || Frame.GetAppID() == 58), m_nAppID(Frame.GetAppID())
{
    m_docMenu = dmAll;
    m_homeDocMenu = dmAll;
    SetShowRecent(true);
    m_State.SetState(modeChoose);
}

// Sets up the query in order: declare, condition, newest first, row limit, then open. The
// customers are fetched after the limit is set and before the cursor opens, so that PageQuery
// describes the same rows.
bool CDocDraftBrowser::CursorOpen()
{
    SetListAll(true);
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    // The module's kinds are picked by the query, so the newest drafts of the block are the query's
    // first rows (the drafts index by creation finds them) and nothing past the block is read.
    CMyDB& db = *HeadTable().GetDatabase();
    const std::string where = "dhd_s_tmp='2' AND (" + DraftsCondition(db) + ")";
    HeadTable().SetWhereClause(where.c_str());
    HeadTable().SetOrderBy("dt_created DESC");
    HeadTable().SetSearchLimit(kRecentRowsMax);
    // The customers of those rows in one statement, not one a row.
    if (!m_bArticle && Frame.GetEntType() != etArticle)
        ReadRowEntities(db, PageQuery("dhd_ent", 0));
    return HeadTable().RSOpen();
}

// Builds the list of type codes whose family belongs to this application: two kinds "Fc" and "Fd"
// would give dhd_typcod IN ('Fc','Fd'). With no kind at all a single empty code is listed, because
// IN () is not valid SQL.
std::string CDocDraftBrowser::DraftsCondition(CMyDB& db)
{
    std::string codes;
    for (const auto& [key, kind] : GetDocDefs()) {
        if (GetModuleIDFromDocFamily(CDocumentTypes::GetDocFamily(key.c_str())) == m_nAppID)
            codes += (codes.empty() ? "'" : ",'") + db.EscapeSQLString(key) + "'";
    }
    return "dhd_typcod IN (" + (codes.empty() ? std::string("''") : codes) + ")";
}

bool CDocDraftBrowser::CursorFetch(bool)
{
    while (HeadTable().RSFetch()) {
        HeadTable().GetData(m_docRec);
        // The same test as in the query, applied again to the record read, so a row of another
        // application is passed over and does not end the list.
        if (GetModuleIDFromDocFamily(CDocumentTypes::GetDocFamily(m_docRec.dhd_typcod)) != m_nAppID)
            continue;
        return true;   // (ListRow prepares the row it draws)
    }
    return false;
}

void CDocDraftBrowser::PrepareData()
{
    // The record is cleared first, or a draft without a customer would show the one of the row
    // before.
    m_entRec = ent_stru{};
    if (m_docRec.dhd_ent != 0) {
        // The customers read in advance by CursorOpen are tried first. A single load follows only
        // when that finds none.
        if (!m_bArticle && !EntityOfRows(m_docRec.dhd_ent) && EntityTable().RowLoad(m_docRec.dhd_ent))
            EntityTable().GetData(m_entRec);
    } else if (m_docRec.dhd_ent_data[0]) {
        OneOffCustomer(m_docRec.dhd_ent_data, m_entRec);
    }
    LoadRowSeries();
}

unsigned CDocDraftBrowser::ListRow(unsigned code)
{
    if (code == lrHeader)
        return CDocBrowser::ListRow(code);
    // In a download the cells are still produced but the surrounding markup is not. The same split
    // applies to the data rows and the end.
    if (code == lrTitle) {
        g_secondRow = false;
        if (!m_bDownloading) {
            cgiouts("<br /><br />");
            DivBegin("drafts");
            cgiout("<table class=\"iLst\" id=\"DraftBrowser\" width=\"100%%\"><tr><td class=\"LstTtl\" colspan=\"%u\">",
                   kColumns);
            SetListTitle(qvString2(nullptr, "_sDrafts"));
            PrintListTitleAndControls(__FILE__, __LINE__);
            cgiouts("</td></tr><tr>");
        }
        TitleCell(1, false, nullptr, qvString2(nullptr, "_lDocument"));
        TitleCell(1, false, "dhd_dt", nullptr);
        TitleCell(1, false, "dhd_ref", nullptr);
        TitleCell(1, false, "dhd_ent_id", nullptr);
        TitleCell(1, true, nullptr, qvString2(nullptr, "_sAmount"));
        if (!m_bDownloading)
            cgiouts("</tr>");
        return 1;
    }
    if (code == lrData) {
        // Must come before the texts below, which read the customer and the series of this row.
        PrepareData();
        if (!m_bDownloading) {
            cgiout("<tr bgcolor=\"%s\">", GetAlternateRowBackground(g_secondRow));
            g_secondRow = !g_secondRow;
        }
        const std::string series = strfmt("%s %s", m_selSeries.ser_title, m_docRec.dhd_ser);
        const std::string reference = strfmt("%s %s", m_docRec.dhd_ref, m_docRec.dhd_yref);
        const std::string name = HeadWords(m_entRec.ent_name, 20);
        // The separator depends on the code: "C12 - Smith" with one, plain "Smith" for a one-off
        // customer, whose record has none.
        const std::string entity = strfmt("%s%s%s", m_entRec.ent_id, m_entRec.ent_id[0] ? " - " : "", name.c_str());
        DataCell(1, false, nullptr, series.c_str());
        DataCell(1, false, "dhd_dt", nullptr);
        DataCell(1, false, nullptr, reference.c_str());
        DataCell(1, false, nullptr, entity.c_str());
        DataCell(1, true, "dhd_liq", nullptr);
        if (!m_bDownloading)
            cgiouts("</tr>");
        return 1;
    }
    // Closes the table and the block opened at the title, under the same condition, so that the
    // tags stay paired.
    if (code == lrEnd && !m_bDownloading) {
        m_rowLink.clear();
        cgiouts("</table>");
        DivEnd();
    }
    return 1;
}
