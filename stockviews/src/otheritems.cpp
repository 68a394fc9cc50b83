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

#include <cstdlib>
#include <string>

// ---- COtherItemsCriteriaForm ------------------------------------------------------------------------------------

COtherItemsCriteriaForm::COtherItemsCriteriaForm()
{
    // The fields write into this object's own members, so the form has to outlive any use of those
    // buffers; sizeof passes the true capacity of m_sSearch along with it.
    services::AddSearchField(*this, m_sSearch, sizeof m_sSearch);
    // The last argument is the profile key that COtherItemsList::OnRSOpen reads back. Form and
    // list share nothing else, so renaming the key on one side would leave the list on its default
    // of texts.
    FormAddField2("_sAll_items", ftCheckBox, m_sAllItems, fdtChar, sizeof m_sAllItems, 0x31000, "srv_allitems");
    services::AddDateFields(*this, m_dtFrom, m_dtTo);
    // Comes after the fields are added, because it is the added fields that take their values from
    // the stored profile.
    InitFormDataFromProfile(services::kCriteriaGroup, UserProfile);
}

const char* COtherItemsCriteriaForm::_GetFileName() { return services::TemplatePath(m_sFile, "other_criteria.html"); }

bool COtherItemsCriteriaForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    // Shared variables are answered here just for single-dollar names while output is on;
    // everything else goes to the base form. A null name becomes an empty string before it reaches
    // RenderCommonVar.
    if (!doubleDollar && DoOutput() && services::RenderCommonVar(name ? name : ""))
        return true;
    return CCriteriaForm::RenderVar(name, doubleDollar, query);
}

// ---- COtherItemsList ----------------------------------------------------------------------------------------------

COtherItemsList::COtherItemsList()
    : CDocItems(nullptr, etCustomer), m_Moves(nullptr), m_Head(nullptr, etCustomer), m_Customer(nullptr, etCustomer)
{
    // In this class the three helper tables are not read for rows. They lend table names to the
    // join in OnRSOpen and column labels to ListRowTitle, over the list's own connection.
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
    // ListRow adds to this total as it draws, so it has to restart with each opening or the sum of
    // an earlier run would be carried along.
    m_decTotal = CDecimal();
    // Set once per opening, because the filter, the title row, the rows and the total row all
    // branch on it and have to agree on whether the code column exists.
    m_bAllItems = std::string(UserProfile.Get("srv_allitems")) == "1";
    m_dtFrom = services::CriteriaDate("srv_dt1", false);
    m_dtTo = services::CriteriaDate("srv_dt2", true);
    // This stays empty when all lines are wanted, which is why the search below tests it before
    // adding AND. For texts with a search the result is dit_type='T' AND dit_descr LIKE the
    // pattern.
    std::string where = m_bAllItems ? "" : "dit_type='T'";
    const std::string pattern = services::SearchPattern(UserProfile.Get("srv_search"));
    if (!pattern.empty()) {
        // The code is searched just when its column is shown. That OR needs its brackets, since
        // the date conditions are added behind it and must bind both halves.
        if (!where.empty())
            where += " AND ";
        where += m_bAllItems ? "(dit_descr LIKE '" + pattern + "' OR dit_kit_id LIKE '" + pattern + "')"
                             : "dit_descr LIKE '" + pattern + "'";
    }
    SQLFilterDates(where, "dit_dt", m_dtFrom, m_dtTo, false);
    SetWhereClause(where.c_str());
    SetOrderBy("dit_dt");
    // Each line's document and customer come with it (names of their own, none the lines' columns
    // share), rather than two reads a row.
    AddCompanionColumns({"oi_head", "oi_tmp", "oi_typcod", "oi_dt", "oi_ser", "oi_sqno", "oi_f2", "oi_fgo", "oi_ent",
                         "oi_name", "oi_name2"},
                        std::string("LEFT JOIN (SELECT rfi AS oi_head, dhd_s_tmp AS oi_tmp, dhd_typcod AS oi_typcod, "
                                    "dhd_dt AS oi_dt, dhd_ser AS oi_ser, dhd_sqno AS oi_sqno, dhd_f_2 AS oi_f2, "
                                    "dhd_f_go AS oi_fgo, dhd_ent AS oi_ent FROM ") +
                            m_Head.TableName() + ") oi_h ON oi_head=" + TableName() +
                            ".dit_dhd LEFT JOIN (SELECT rfi AS oi_party, ent_name AS oi_name, ent_name2 AS oi_name2 "
                            "FROM " + m_Customer.TableName() + ") oi_e ON oi_party=oi_ent AND oi_ent<>0");
    // Both joins are LEFT joins, so a line without a document still arrives here as a row, with
    // empty companion values; OnRSFetch is what drops it. A line without a customer stays.
    return true;
}

unsigned COtherItemsList::OnRSFetch(bool fetched)
{
    // The base class decides first, and any answer other than 1 stands. This override can
    // therefore leave out further rows but cannot bring one back.
    const unsigned taken = CDocItems::OnRSFetch(fetched);
    if (!fetched || taken != 1)
        return taken;
    // Lines of a document being edited belong to its working copy, not to the business yet; a line
    // whose document is missing is none of the business either.
    if (!services::ListedDocument(GetStr("dit_typcod")) || !*CompanionValue(0) ||
        std::string(CompanionValue(1)) == "1")
        return 2;
    // Filled after the tests above, so ListRow finds here the values of the row just accepted. The
    // fields are copied out once and ListRow does not touch the companion columns.
    LineDocument& document = m_Document;
    // The numbers follow the order of the names given to AddCompanionColumns, from 0 for oi_head
    // to 10 for oi_name2. Inserting a column there shifts every index after it.
    document.head = std::atol(CompanionValue(0));
    document.typcod = CompanionValue(2);
    document.date.SetDate(CompanionValue(3), "yyyy-mm-dd");
    document.series = CompanionValue(4);
    document.number = CompanionValue(5);
    document.f2 = CompanionValue(6);
    document.fgo = CompanionValue(7);
    document.customer = std::atol(CompanionValue(8));
    // A customer that is not found shows no name.
    document.name = CompanionValue(9);
    document.name2 = CompanionValue(10);
    return 1;
}

void COtherItemsList::ListRowTitle(CHtml* html)
{
    // Without an HTML target the base class writes its own titles; ListRow hands over in the same
    // way, so the two stay in step.
    if (!html) {
        CDocItems::ListRowTitle(html);
        return;
    }
    using services::Label;
    using services::TitleCell;
    // The order here must match the cells of ListRow. There are eight columns, or nine with the
    // code column, and ListRowTrailer spans the same number.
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
    const LineDocument& document = m_Document;
    // An empty flag text gives the terminator as its first character, so DocMovesStock receives 0
    // in that case.
    const char move = DocMovesStock(GetStr("dit_typcod"), document.f2.c_str(), document.fgo.c_str()[0]);
    const bool outgoing = services::OutgoingMove(move);
    const CDecimal amount = GetMoney("dit_tliq");
    // Drawing a row also changes the total, so each row must be drawn once. An outgoing line of
    // 120 followed by another of 20 that is not outgoing leaves 120 - 20 = 100, and the second
    // gets a minus sign.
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
    textCell(document.date.FormatDate(), 10);
    services::DocumentCell(*html, document.typcod.c_str(), document.head, document.series.c_str(),
                           document.number.c_str(), 8);
    services::EntityCell(*html, document.customer, "C", document.name.c_str(), document.name2.c_str(), 25);
    textCell(GetStr("dit_unit"), 8);
    services::AmountCell(*html, GetQty("dit_qty"), sign, 8);
    // The unit price takes no sign; the direction shows on the quantity and the amount.
    services::AmountCell(*html, GetUnitPrice("dit_up"), "", 11);
    services::AmountCell(*html, amount, sign, 5);
    return 1;
}

void COtherItemsList::ListRowTrailer(CHtml* html)
{
    if (!html)
        return;
    // Turns off the alternating colours first, so that the total row is not coloured as one more
    // line.
    html->SetAlternatingRowColor(acPlainRows);
    html->RowBegin();
    // Keeps the amount under its column: 7 + 1 = 8 cells for texts, and one blank cell more, 9 in
    // all, when the code column is shown.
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
    // The hidden field written below the form comes back with a submission, which tells a
    // submitted form from a first visit.
    const bool posted = *GetCGIValue("bSrvCriteria") != '\0';
    COtherItemsCriteriaForm criteria;
    CHtml frame;
    frame.TableBegin("actions_tab", 100);
    frame.RowBegin();
    frame.CellBeginC(1, "act_crit");
    if (!CAppStatus::IsPrinting()) {
        // The criteria must reach the profile before the list opens, because OnRSOpen takes them
        // from there and not from the form. When printing, the form is neither stored nor drawn
        // and the stored criteria apply.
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
