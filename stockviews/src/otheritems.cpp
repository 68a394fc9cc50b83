// The other items report: lines of customer documents between two dates, by default only the free
// texts, each with its document and customer, signed by the direction of the document and totalled.
#include "servicescreens.h"

#include "services_shared.h"

#include "doctypes.h"

#include "numfmt.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <string>

// ---- COtherItemsCriteriaForm ------------------------------------------------------------------------------------

COtherItemsCriteriaForm::COtherItemsCriteriaForm()
{
    services::AddSearchField(*this, m_sSearch, sizeof m_sSearch);
    FormAddField2("_sAll_items", ftCheckBox, m_sAllItems, fdtChar, sizeof m_sAllItems, 0x31000, "srv_allitems");
    services::AddDateFields(*this, m_dtFrom, m_dtTo);
    InitFormDataFromProfile(services::kCriteriaGroup, UserProfile);
}

const char* COtherItemsCriteriaForm::_GetFileName() { return services::TemplatePath(m_sFile, "other_criteria.html"); }

bool COtherItemsCriteriaForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (!doubleDollar && DoOutput() && services::RenderCommonVar(name ? name : ""))
        return true;
    return CCriteriaForm::RenderVar(name, doubleDollar, query);
}

// ---- COtherItemsList ----------------------------------------------------------------------------------------------

COtherItemsList::COtherItemsList()
    : CDocItems(nullptr, etCustomer), m_Moves(nullptr), m_Head(nullptr, etCustomer), m_Customer(nullptr, etCustomer)
{
    m_Moves.SetDatabase(m_db);
    m_Head.SetDatabase(m_db);
    m_Customer.SetDatabase(m_db);
    SetMode(modeSearch);
    // A report: its rows are document lines, which are changed only through their documents.
    SetNoListCommands(true);
    NoAdd();
}

bool COtherItemsList::OnRSOpen()
{
    if (AtHome())
        return false;
    m_decTotal = CDecimal();
    m_bAllItems = std::string(UserProfile.Get("srv_allitems")) == "1";
    m_dtFrom = services::CriteriaDate("srv_dt1", false);
    m_dtTo = services::CriteriaDate("srv_dt2", true);
    std::string where = m_bAllItems ? "" : "dit_type='T'";
    const std::string pattern = services::SearchPattern(UserProfile.Get("srv_search"));
    if (!pattern.empty()) {
        if (!where.empty())
            where += " AND ";
        where += m_bAllItems ? "(dit_descr LIKE '" + pattern + "' OR dit_kit_id LIKE '" + pattern + "')"
                             : "dit_descr LIKE '" + pattern + "'";
    }
    SQLFilterDates(where, "dit_dt", m_dtFrom, m_dtTo, false);
    SetWhereClause(where.c_str());
    SetOrderBy("dit_dt");
    return true;
}

unsigned COtherItemsList::OnRSFetch(bool fetched)
{
    const unsigned taken = CDocItems::OnRSFetch(fetched);
    if (!fetched || taken != 1)
        return taken;
    // Lines of a document being edited belong to its working copy, not to the business yet.
    if (!services::ListedDocument(GetStr("dit_typcod")) ||
        !m_Head.RowLoad(static_cast<unsigned long>(GetInt("dit_dhd"))) ||
        std::string(m_Head.GetStr("dhd_s_tmp")) == "1")
        return 2;
    const long customer = m_Head.GetInt("dhd_ent");
    if (customer == 0 || !m_Customer.RowLoad(customer))
        m_Customer.RowClear();
    return 1;
}

void COtherItemsList::ListRowTitle(CHtml* html)
{
    if (!html) {
        CDocItems::ListRowTitle(html);
        return;
    }
    using services::Label;
    using services::TitleCell;
    TitleCell(*html, Label(*this, "dit_descr"), caLeft);
    if (m_bAllItems)
        TitleCell(*html, Label(*this, "dit_kit_id"), caLeft);
    TitleCell(*html, Label(m_Moves, "kmv_dt"), caLeft);
    TitleCell(*html, qvString2(nullptr, "_sDocument"), caLeft);
    TitleCell(*html, Label(m_Customer, "ent_name"), caLeft);
    TitleCell(*html, Label(*this, "dit_unit"), caLeft);
    TitleCell(*html, Label(*this, "dit_qty"), caRight);
    TitleCell(*html, Label(*this, "dit_up"), caRight);
    TitleCell(*html, Label(*this, "dit_tliq"), caRight);
}

unsigned COtherItemsList::ListRow(CHtml* html)
{
    if (!html)
        return CDocItems::ListRow(html);
    const char move = DocMovesStock(GetStr("dit_typcod"), m_Head.GetStr("dhd_f_2"), m_Head.GetStr("dhd_f_go")[0]);
    const bool outgoing = services::OutgoingMove(move);
    const CDecimal amount = GetMoney("dit_tliq");
    m_decTotal = outgoing ? m_decTotal + amount : m_decTotal - amount;
    const char* sign = outgoing ? "" : "-";

    auto textCell = [html](const char* text, int width) {
        html->CellBegin(1, 1, width, nullptr, caLeft);
        cgiData(text);
        html->CellEnd();
    };
    textCell(GetStr("dit_descr"), 25);
    if (m_bAllItems)
        textCell(GetStr("dit_kit_id"), 25);
    textCell(m_Head.GetDateTime("dhd_dt").FormatDate(), 10);
    services::DocumentCell(*html, m_Head.GetStr("dhd_typcod"), m_Head.GetInt("rfi"), m_Head.GetStr("dhd_ser"),
                           m_Head.GetStr("dhd_sqno"), 8);
    services::EntityCell(*html, m_Head.GetInt("dhd_ent"), "C", m_Customer.GetStr("ent_name"),
                         m_Customer.GetStr("ent_name2"), 25);
    textCell(GetStr("dit_unit"), 8);
    services::AmountCell(*html, GetQty("dit_qty"), sign, 8);
    services::AmountCell(*html, GetUnitPrice("dit_up"), "", 11);
    services::AmountCell(*html, amount, sign, 5);
    return 1;
}

void COtherItemsList::ListRowTrailer(CHtml* html)
{
    if (!html)
        return;
    html->SetAlternatingRowColor(acPlainRows);
    html->RowBegin();
    if (m_bAllItems) {
        html->CellBeginL(1);
        cgiouts("&nbsp;");
        html->CellEnd();
    }
    html->CellBeginR(7);
    cgiouts(qvString2(nullptr, "_sTotal"));
    html->CellEnd();
    html->CellBeginR(1);
    cgiouts(fmtnum(m_decTotal, 0, 0, fmtMoney | fmtThousands));
    html->CellEnd();
    html->RowEnd();
}

// ---- OtherItemsHome -----------------------------------------------------------------------------------------------

void OtherItemsHome()
{
    AppTitle("_sOther_Items");
    services::ReportMode();
    const bool posted = *GetCGIValue("bSrvCriteria") != '\0';
    COtherItemsCriteriaForm criteria;
    CHtml frame;
    frame.TableBegin("actions_tab", 100);
    frame.RowBegin();
    frame.CellBeginC(1, "act_crit");
    if (!CAppStatus::IsPrinting()) {
        if (posted)
            criteria.GetFormDataToProfile(services::kCriteriaGroup, UserProfile);
        criteria.EnableFormFields();
        criteria.DoForm();
        cgiHiddenInput("bSrvCriteria", "1");
    }
    frame.CellEnd();
    frame.RowEnd();
    frame.TableEnd();
    DivBegin("act_list");
    COtherItemsList list;
    list.Home();
    DivEnd();
}
