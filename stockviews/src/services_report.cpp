// CServiceList: the services of the services page, or in report mode each service with its
// movements in customer and supplier documents between the criteria dates.
#include "servicescreens.h"

#include "services_shared.h"

#include "docitems.h"
#include "taxes.h"

#include "listing.h"

#include "numfmt.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <memory>
#include <string>

namespace {

// Lists longer than this repeat their title row at the bottom.
constexpr unsigned kTitleRepeatRows = 20;
// Without a search text the list from the home page shows this many services.
constexpr unsigned long kHomeRows = 30;

void BoldCell(CHtml& html, const std::string& text)
{
    html.CellBeginL(1);
    cgiout("<b>%s</b>", text.c_str());
    html.CellEnd();
}

}  // namespace

CServiceList::CServiceList(CKelmModule* module, bool report)
    : CServiceFile(module), m_bReport(report), m_Moves(nullptr), m_CustomerHeads(nullptr, etCustomer),
      m_SupplierHeads(nullptr, etSupplier), m_CustomerLines(nullptr, etCustomer), m_SupplierLines(nullptr, etSupplier),
      m_Customers(nullptr, etCustomer), m_Suppliers(nullptr, etSupplier)
{
    m_Moves.SetDatabase(m_MovesDB);
}

bool CServiceList::OnRecord()
{
    const modeType mode = GetMode();
    return mode == modeDetails || mode == modeAdd || mode == modeModify || mode == modeDelete;
}

bool CServiceList::OnRSOpen()
{
    if (!CServiceFile::OnRSOpen())
        return false;
    if (OnRecord())
        return true;
    const std::string text = UserProfile.Get("srv_search");
    const std::string pattern = services::SearchPattern(text);
    if (!pattern.empty())
        SetWhereClause(("(srv_descr LIKE '" + pattern + "' OR srv_id LIKE '" + pattern + "')").c_str());
    else if (text.empty() && AtHome())
        SetSearchLimit(kHomeRows);
    SetOrderBy(std::string(UserProfile.Get("srv_byid")) == "1" ? "srv_id" : "srv_descr");
    m_dtFrom = services::CriteriaDate("srv_dt1", false);
    m_dtTo = services::CriteriaDate("srv_dt2", true);
    return true;
}

bool CServiceList::OnDrawMenu() { return OnRecord(); }

bool CServiceList::OnLookupData(CCol*, CCol*, bool) { return false; }

unsigned CServiceList::OnRSFetch(bool fetched)
{
    const unsigned taken = CServiceFile::OnRSFetch(fetched);
    if (!fetched || taken != 1 || !m_bReport || OnRecord())
        return taken;
    return Movements('c', true) || Movements('s', true) ? 1 : 2;
}

void CServiceList::ListRowTitle(CHtml* html)
{
    if (!m_bReport || !html) {
        CServiceFile::ListRowTitle(html);
        return;
    }
    services::TitleCell(*html, services::Label(*this, "srv_id"), caLeft);
    const std::string title = std::string(services::Label(*this, "srv_descr")) + " (" +
                              services::Label(*this, "srv_up") + " / " + services::Label(*this, "srv_unit") + ")";
    services::TitleCell(*html, title.c_str(), caLeft);
}

unsigned CServiceList::ListRow(CHtml* html)
{
    if (!m_bReport || !html)
        return CServiceFile::ListRow(html);
    html->SetAlternatingRowColor(acPlainRows);
    BoldCell(*html, HtmlEscaped(GetStr("srv_id")));
    std::string description = HtmlEscaped(GetStr("srv_descr"));
    const CDecimal price = GetUnitPrice("srv_up");
    if (!price.IsZero()) {
        description += std::string(" (") + fmtnum(price, 0, 0, fmtMoney | fmtThousands | fmtNoPad);
        if (*GetStr("srv_unit"))
            description += " / " + HtmlEscaped(GetStr("srv_unit"));
        description += ")";
    }
    BoldCell(*html, description);
    html->RowEnd();
    html->RowBegin();
    html->CellBeginL(2);
    Movements('c', false);
    Movements('s', false);
    html->CellEnd();
    return 1;
}

unsigned CServiceList::ListLoop(const char* tableClass)
{
    if (!m_bReport || CAppStatus::IsDownloading())
        return CServiceFile::ListLoop(tableClass);
    CQuorinListing listing(Title());
    const bool printing = CAppStatus::IsPrinting();
    const char* titleAttributes = printing ? "bgcolor=\"#E4EAEF\"" : "class=\"FmTtl\"";
    if (printing) {
        listing.TableBegin("gen-table", 99, -1, 4);
    } else {
        cgiouts("<div class=\"FmList\"><center>");
        if (!NoListCommands())
            cgiouts("<div id=\"kelmform_tb1\">&nbsp;</div>");
        listing.TableBegin(tableClass && *tableClass ? tableClass : "FmList");
    }
    auto titleRow = [&]() {
        listing.RowBegin(titleAttributes);
        ListRowTitle(&listing);
        listing.RowEnd();
    };
    titleRow();
    unsigned count = 0;
    while (RSFetch()) {
        listing.RowBegin();
        count += ListRow(&listing);
        listing.RowEnd();
    }
    ListRowTrailer(&listing);
    RowClear();
    if (count > kTitleRepeatRows && !printing)
        titleRow();
    listing.TableEnd();
    if (!printing)
        cgiouts("</center></div>");
    return count;
}

bool CServiceList::Movements(char letter, bool checkOnly)
{
    const bool customers = letter == 'c';
    std::string where = "kmv_kit=" + std::to_string(GetInt("rfi")) + " AND kmv_ety='" + letter +
                        "' AND kmv_dit_type='S'";
    SQLFilterDates(where, "kmv_dt_inv", m_dtFrom, m_dtTo, false);
    if (!m_Moves.RSDeclare(__FILE__, __LINE__))
        return false;
    m_Moves.SetWhereClause(where.c_str());
    m_Moves.SetOrderBy("kmv_dt, rfi");
    if (!m_Moves.RSOpen())
        return false;

    bool found = false;
    CDecimal total;
    CHtml table;
    while (m_Moves.RSFetch()) {
        const std::string doctype = m_Moves.GetStr("kmv_doctype");
        if (!services::ListedDocument(doctype.c_str()))
            continue;
        const bool supplierDocument = doctype.size() > 1 && doctype[1] == 's';
        CDocHead& head = supplierDocument ? m_SupplierHeads : m_CustomerHeads;
        CDocItems& line = supplierDocument ? m_SupplierLines : m_CustomerLines;
        CEntityFile& entity = supplierDocument ? m_Suppliers : m_Customers;
        if (!head.RowLoad(static_cast<unsigned long>(m_Moves.GetInt("kmv_dhd"))) ||
            !line.RowLoad(static_cast<unsigned long>(m_Moves.GetInt("kmv_dit")))) {
            TrackError(errProgram, "%s: %s %s", qvString2(nullptr, "_sNo_contents"), m_Moves.GetStr("kmv_ser"),
                       m_Moves.GetStr("kmv_sqno"));
            continue;
        }
        found = true;
        if (checkOnly)
            break;
        const long entityId = m_Moves.GetInt("kmv_ent");
        if (entityId == 0 || !entity.RowLoad(entityId))
            entity.RowClear();

        const bool outgoing = services::OutgoingMove(m_Moves.GetStr("kmv_type")[0]);
        const CDecimal amount = line.GetMoney("dit_tliq");
        total = outgoing ? total + amount : total - amount;
        const char* sign = outgoing ? "" : "-";

        if (!table.TableBegan()) {
            table.TableBegin("gen-table", 100);
            table.SetAlternatingRowColor(acAlternate);
            table.RowBegin();
            services::TitleCell(table, services::Label(line, "dit_descr"), caLeft, 25);
            services::TitleCell(table, services::Label(m_Moves, "kmv_dt"), caLeft, 10);
            services::TitleCell(table, qvString2(nullptr, "_sDocument"), caLeft, 8);
            services::TitleCell(table, services::Label(entity, "ent_name"), caLeft, 25);
            services::TitleCell(table, services::Label(m_Moves, "kmv_qty"), caRight);
            services::TitleCell(table, services::Label(line, "dit_up"), caRight);
            services::TitleCell(table, services::Label(line, "dit_tliq"), caRight);
            table.RowEnd();
        }
        auto lineRecord = std::make_unique<dit_stru>();
        line.GetData(*lineRecord);
        table.RowBegin();
        table.CellBeginL(1);
        cgiData(line.GetStr("dit_descr"));
        table.CellEnd();
        table.CellBeginL(1);
        cgiouts(m_Moves.GetDateTime("kmv_dt").FormatDate());
        table.CellEnd();
        services::DocumentCell(table, doctype.c_str(), m_Moves.GetInt("kmv_dhd"), m_Moves.GetStr("kmv_ser"),
                               m_Moves.GetStr("kmv_sqno"));
        services::EntityCell(table, entityId, customers ? "C" : "V", entity.GetStr("ent_name"),
                             entity.GetStr("ent_name2"));
        services::AmountCell(table, m_Moves.GetQty("kmv_qty"), sign);
        services::AmountCell(table, NetPrice(*lineRecord), "");
        services::AmountCell(table, amount, sign);
        table.RowEnd();
    }
    m_Moves.RSClose();
    if (table.TableBegan()) {
        table.SetAlternatingRowColor(acPlainRows);
        table.RowBegin();
        table.CellBeginR(6);
        cgiouts(qvString2(nullptr, "_sItem_Total"));
        table.CellEnd();
        services::AmountCell(table, total, "");
        table.RowEnd();
        table.TableEnd();
        m_decTotal = m_decTotal + total;
    }
    return found;
}
