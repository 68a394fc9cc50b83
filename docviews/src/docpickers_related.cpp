// The related-document picker: the documents a new document may be made from, by the kind of the
// series being made, and the layout preview of a series.

#include "docpickers.h"

#include "docpickers_page.h"

#include "listformats.h"
#include "printabledoc.h"

#include "numfmt.h"
#include "companyswitches.h"
#include "controls.h"
#include "params.h"

#include "currencies.h"
#include "dockinds.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include "basicapp.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The test for a zero letter is needed because strchr also finds the terminator: without it
// In('\0', "LP") would be true, and an empty field would match any list.
bool In(char letter, const char* letters) { return letter && std::strchr(letters, letter); }

// The documents a target of one kind may come from: their type letters ("" for any), the first
// status letters accepted ("" for any) and whether the newest come first.
struct OriginRule {
    std::string types;
    // Each letter is an alternative first letter, not a prefix: "02" accepts a status that starts
    // with 0 or with 2, not just one that starts with "02".
    const char* status;
    bool newest;
};

// The tests run from the strongest to the weakest: copying overrides the target's kind, then the
// shared list of '1', '2' and 'R' applies, then the switch. For target 'I', picking with shipping
// gives "OQJE", picking without it gives "BTOQJEVUN", and neither gives "BTNVU". CursorOpen turns
// the result into SQL.
OriginRule OriginsOf(char target, bool copy, bool pick, bool shipping, char entity)
{
    // The target's own letter comes first, so a document can be copied from its own kind. A letter
    // already in the list, such as 'B', merely repeats a term of the OR chain.
    if (copy)
        return {std::string(1, target) + "BTOQJEVNRWAIF", "012", true};
    if (In(target, "12R"))
        return {"BTIMSNA", "012", true};
    switch (target) {
    case '4': return {"6", "012", false};
    case '5': return {"4", "0", false};
    case 'A': return {"BTIMSNH", "012", true};
    case 'B': return {"OQJEA", "0", false};
    // For the other entities the list is empty, which means no condition on the type at all rather
    // than no documents.
    case 'C': case 'Y': return {entity == 'c' ? "RAIMS" : "", "", true};
    case 'D': case 'K': return {entity == 's' ? "RAIMS" : "", "", true};
    case 'G': return {"TIMSRWN", "", true};
    case 'H': return {"A", "012", true};
    case 'I': case 'M': case 'S':
        if (pick)
            return {shipping ? "OQJE" : "BTOQJEVUN", "02", false};
        return {"BTNVU", "02", false};
    case 'L': case 'P':
        if (pick)
            return {"I", "0", false};
        return {"IDCYKRWVU", "02", false};
    case 'T': return {"OQJE", "02", false};
    case 'W': return {"IMS", "012", true};
    default: return {"OQJEF", "02", false};
    }
}

// A return document (type 'A') is offered only to the targets its outcome leads to.
bool ReturnOffered(char target, char outcome, char entity)
{
    // Outcome '2' leads to 'B' or 'Q', '9' to 'Q', '1' to 'H', and '3' to 'C' or 'Y' for entity
    // 'c' but to 'D' or 'K' for entity 's'. Any other pair is refused, so having 'A' in the list
    // of OriginsOf is not enough by itself: CursorFetch asks here as well.
    return (target == 'B' && outcome == '2') || (In(target, "CY") && outcome == '3' && entity == 'c') ||
           (In(target, "DK") && outcome == '3' && entity == 's') || (target == 'H' && outcome == '1') ||
           (target == 'Q' && (outcome == '2' || outcome == '9'));
}

// An empty status is not a credit, and the first test keeps the character after its terminator
// from being looked at.
bool Credit(const dhd_stru& record) { return record.dhd_s_stt[0] && record.dhd_s_stt[1] == '1'; }

}  // namespace

CRelatedDocSearch::CRelatedDocSearch() : m_bProduction(Frame.GetAppID() == 78) {}

CRelatedDocSearch::~CRelatedDocSearch() = default;

// The request and session are read into members before the list runs, because CursorOpen, ListRow
// and ListItem take their mode from those members and not from arguments.
bool CRelatedDocSearch::SelectItem()
{
    AppSubtitle(Text(m_bProduction ? "_sProduction_Order" : "_sDocument_Search"));
    BeginPickerPage();
    // The value 0 means neither picking nor copying, any other value means picking, and 2 means
    // copying as well. Copying therefore always has m_bPick set too, and code that tells them
    // apart must test m_bCopy first.
    const long pick = std::atol(ExportIfSet(Session, "wOrgRef"));
    m_bPick = pick != 0;
    m_bCopy = pick == 2;
    m_entityFilter = std::strtoul(ExportIfSet(Session, "ent"), nullptr, 10);
    m_bShipping = std::atol(ExportIfSet(Session, "dhd_f_2")) != 0;
    m_target = static_cast<unsigned long>(GetCGILong("target"));
    m_State.SetState(modeSelect);
    // The result is not needed: on failure m_selSeries keeps what it held and the list is still
    // drawn.
    ChoosePickerSeries(IdleSeriesTable(), m_selSeries, m_target);
    m_bPayment = In(TargetLetter(), "LP");
    // Rows get check boxes only when the list is narrowed to one entity and no single document is
    // being picked.
    m_bMultiSelect = m_entityFilter != 0 && !m_bPick;
    SetListAll(true);
    // When the browser lists nothing, the title and end rows are drawn here, so the page still has
    // its period form and series boxes and the table opened by lrTitle is closed.
    if (!CBasicBrowser::ListItems(__FILE__, __LINE__)) {
        ListRow(lrTitle);
        ListRow(lrEnd);
    }
    // This comes after the list because ListRow raises m_nRows as it draws each row.
    cgiHiddenInput("dhd_rowmax", static_cast<long>(m_nRows));
    EndPickerPage();
    return true;
}

// The order matters: the posted series choices are saved, the title is built, and only then is the
// row set declared, filtered and opened. HeadTable serves both the target's title and the list, so
// the target's id is copied out before the table is reused.
bool CRelatedDocSearch::CursorOpen()
{
    const char entity = static_cast<char>(Frame.GetEntType());
    const long saved = GetCGILong("org_max");
    // These are the boxes ListItem drew on the previous page, org_max being their number. With 'I'
    // as the first letter of ser_doc, entity 'c' and series 12, the choice is saved as
    // "org_Ic-0012", the name ListItem restores. An unticked box is saved as 0, which differs from
    // a choice never stored.
    for (long i = 0; i < saved; ++i) {
        const std::string rfi = strfmt("ser_%ldrfi", i), box = strfmt("ser_%ld", i);
        const std::string name = strfmt("org_%c%c-%04ld", m_selSeries.ser_doc[0], entity, GetCGILong(rfi.c_str()));
        CParams::Save(name.c_str(), GetFormCheckBoxSingle(box.c_str()) ? 1 : 0);
    }
    // The field names must match those of the form drawn in ListItem, or the posted period would
    // not be picked up.
    CTimeFrameForm period("seldt1", m_dtFrom, "seldt2", m_dtTo);
    period.GetValues();

    // The list title is written as markup: its stored texts (the customer's name above all) are escaped.
    std::string title = HtmlEscaped(Text("_sRelated_Doc"));
    title += " - ";
    if (m_target != 0 && HeadTable().RowLoad(m_target))
        title += HtmlEscaped(HeadTable().GetDocID());
    else
        title += HtmlEscaped(m_selSeries.ser_title);
    if (m_entityFilter != 0 && entity != 'a') {
        CMyDB* db = GetDatabase();
        // The entity letter is part of the table's name, so entity 'c' reads ent_c_ent. When no
        // row is found the title simply goes without the name.
        if (db && db->Open("SELECT ent_name FROM ent_%c_ent WHERE rfi=%lu", entity, m_entityFilter)) {
            if (db->Fetch())
                title += " - " + HtmlEscaped(db->GetColValue(1));
            db->Close();
        }
    }
    SetListTitle(title.c_str());

    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    if (m_entityFilter != 0)
        HeadTable().SetFilterN("dhd_ent", m_entityFilter);
    const char target = TargetLetter();
    const OriginRule rule = OriginsOf(target, m_bCopy, m_bPick, m_bShipping, entity);
    std::string condition;
    // For target 'B' without copying, this loop and the next give (dhd_dty='O' OR ... OR
    // dhd_dty='A') AND (dhd_s_stt LIKE '0%'). Each letter is also registered with m_origins, so
    // that the query and the series filter accept the same types.
    for (char type : rule.types) {
        condition += strfmt("%sdhd_dty='%c'", condition.empty() ? "(" : " OR ", type);
        m_origins.AddValidType(std::string(1, type).c_str());
    }
    if (!condition.empty())
        condition += ")";
    if (*rule.status) {
        std::string status;
        for (const char* p = rule.status; *p; ++p)
            status += strfmt("%sdhd_s_stt LIKE '%c%%'", status.empty() ? "(" : " OR ", *p);
        condition += (condition.empty() ? "" : " AND ") + status + ")";
    }
    if (target == 'T' && !m_bCopy) {
        // The invoices waiting to be shipped are origins of a delivery too.
        for (const char* type : {"I", "M", "S"})
            m_origins.AddValidType(type);
        // The outer parentheses keep the OR together, so that the conditions appended below bind
        // to both halves. The status pattern rules out a six-character status starting with 'n'.
        condition = "((" + condition + ") OR ((dhd_dty='I' OR dhd_dty='M' OR dhd_dty='S') AND dhd_f_2='1' AND "
                    "(dhd_shp_dt IS NULL OR dhd_shp_dt='') AND dhd_s_stt NOT LIKE 'n_____'))";
    }
    // From here on the condition is never empty, even for a target whose rule has neither types
    // nor statuses, so the later parts can start with AND unconditionally.
    condition += (condition.empty() ? "" : " AND ") + std::string("dhd_s_tmp='0'");
    // The checks of each row's articles, lines and references are part of the query: a row costs
    // no statement of its own.
    const std::string heads = HeadTable().TableName();
    // COALESCE keeps documents without an entity: NULL NOT IN (...) is not true, and such rows
    // would otherwise drop out.
    if (target == '4')
        condition += " AND COALESCE(dhd_ent,0) NOT IN (SELECT rfi FROM stk_item WHERE kit_s_hdn='2')";
    // The sixth status character must not be '4', a missing one counting as empty, and at least
    // one line of type S, P or T must have a quantity other than zero.
    if (In(target, "RW"))
        condition += strfmt(" AND COALESCE(SUBSTRING(dhd_s_stt,6,1),'')<>'4' AND EXISTS (SELECT 1 FROM doc_%c_dit i WHERE "
                            "i.dit_dhd=%s.rfi AND i.dit_type IN ('S','P','T') AND i.dit_qty<>0)",
                            entity, heads.c_str());
    // Documents the target already refers to are not offered again. The IS NOT NULL test is
    // essential: a single NULL in the list would keep NOT IN from ever being true and would empty
    // the whole result.
    if (m_target != 0)
        condition += strfmt(" AND %s.rfi NOT IN (SELECT r.dit_itm FROM doc_%c_dit r WHERE r.dit_dhd=%lu AND "
                            "r.dit_type='D' AND r.dit_itm IS NOT NULL)",
                            heads.c_str(), entity, m_target);
    SQLFilterDates(condition, "dhd_dt", m_dtFrom, m_dtTo, false);
    HeadTable().SetWhereClause(condition.c_str());
    // The rfi breaks ties between documents of the same date, which keeps their order stable from
    // one page view to the next.
    HeadTable().SetOrderBy(rule.newest ? "dhd_dt DESC, rfi DESC" : "dhd_dt,rfi");
    if (!HeadTable().RSOpen())
        return false;
    // By now all valid types have been added. Initialize precedes the first Belongs call in
    // CursorFetch and the reading of the series in ListItem.
    m_origins.Initialize(Frame.GetEntType());
    return true;
}

// Rows are read until one passes both tests, so a rejected row never reaches the caller and is
// missing from the totals too. False means that the row set is exhausted.
bool CRelatedDocSearch::CursorFetch(bool)
{
    const char target = TargetLetter();
    const char entity = static_cast<char>(Frame.GetEntType());
    while (HeadTable().RSFetch()) {
        HeadTable().GetData(m_docRec);
        // (The articles, lines and references are checked by the query: CursorOpen.)
        if (!m_origins.Belongs(m_docRec.dhd_ser, target, "org"))
            continue;
        if (m_docRec.dhd_typcod[0] == 'A' && !ReturnOffered(target, m_docRec.dhd_f_go[0], entity))
            continue;
        return true;
    }
    return false;
}

// In multi-select mode a click on a cell's text acts on the row's check box, whose id is taken
// from m_rowBox. ListRow must therefore set m_rowBox before it draws the first cell. Printed lists
// get no links.
void CRelatedDocSearch::DataCell(unsigned span, bool right, const char* column, const char* text)
{
    const bool linked = m_bMultiSelect && !CAppStatus::IsPrinting();
    DrawDataCell(span, right, column, text,
                 linked ? "<a class=\"Subtil\" onclick=\"oc_selmult('" + ScriptStringInAttribute(m_rowBox.c_str()) + "', true)\">" : "");
}

// The origin-series chooser and, in multi-select mode, the selection controls.
void CRelatedDocSearch::ListItem()
{
    // Both the title and the end row ask for this block; the flag lets only the first call draw
    // it, which also keeps the field names unique on the page.
    if (m_bChooserDrawn)
        return;
    m_bChooserDrawn = true;
    const char entity = static_cast<char>(Frame.GetEntType());
    cgiout("<tr bgcolor=\"#E4EAEF\"><td class=\"LstTtl\" colspan=\"%u\">", Columns());
    CTimeFrameForm period("seldt1", m_dtFrom, "seldt2", m_dtTo);
    period.RenderForm();
    DrawControl("_sUpdate");
    cgiouts("<span style=\"float:right\">");
    CMyDB* db = IdleSeriesTable().GetDatabase();
    unsigned k = 0;
    for (const OptionEntry* entry : m_origins.GetSeries().m_Values) {
        const std::string where = "ser_id='" + db->EscapeSQLString(entry->first) + "' AND ser_ent='" + entity +
                                  "' AND ser_lang='" + db->EscapeSQLString(GetDocLangID()) + "'";
        // A series without a row for this entity and document language gets no box.
        if (!SeriesTable().RowLoad(where.c_str()))
            continue;
        ser_stru series{};
        SeriesTable().GetData(series);
        if (PrivilegeDenied('D', static_cast<long>(series.rfi), nullptr))
            continue;
        std::string value;
        // A series with no stored choice starts out ticked; only a stored value other than 1
        // unticks it.
        const bool stored = CParams::Restore(std::string(strfmt("org_%c%c-%04lu", m_selSeries.ser_doc[0], entity, series.rfi)).c_str(), value);
        const std::string box = strfmt("ser_%u", k);
        if (k == 0)
            cgiout("%s: ", HtmlEscaped(Text("_sSeries")).c_str());
        SpanBegin("MiniCtrl");
        cgiInput(ftCheckBox, "MiniCtrl", box.c_str(), box.c_str(), true, 0, 0, 0,
                 !stored || std::atol(value.c_str()) == 1 ? "1" : "0", " ", nullptr);
        cgiout("%s - %s", HtmlEscaped(series.ser_id).c_str(), HtmlEscaped(series.ser_title).c_str());
        SpanEnd();
        // The hidden field ties the box number to the series, because CursorOpen gets back only
        // numbers. The counter moves on for drawn boxes alone: if the second of three series is
        // denied, the boxes are ser_0 and ser_1 and org_max is 2, leaving no gap in the loop that
        // saves them.
        cgiHiddenInput((box + "rfi").c_str(), static_cast<long>(series.rfi));
        ++k;
    }
    cgiHiddenInput("org_max", static_cast<long>(k));
    cgiouts("</span></td></tr>");
    if (!m_bMultiSelect)
        return;
    cgiouts("<tr bgcolor=\"#E4EAEF\"><td class=\"LstTtl\" colspan=\"9\">");
    DrawControlHandled("_aSelect_All", nullptr, "onclick", "sel_docs", "1");
    cgiouts(" &nbsp; ");
    DrawControlHandled("_aSelect", nullptr, "onclick", "sel_docs", "0");
    cgiout(" &nbsp; <label for=\"amt\">%s (%s)</label> ", HtmlEscaped(Text("_sAmount")).c_str(),
           HtmlEscaped(Session.Get("currency")).c_str());
    cgiInput(ftAmount, "InpEdNum", "amt", "reldocs", true, 0, 12, 20, "", " ", nullptr);
    if (In(TargetLetter(), "IMS") && !m_bPick && GlobalSalesTaxEnabled()) {
        // Browsers do not post an unticked box, so its absence means "off" only on a submitted
        // form. On a first view the value remembered in the user profile, if there is one, fills
        // the session instead.
        if (FormDataSubmited()) {
            const char* ticked = GetFormCheckBoxSingle("ckdvat1") ? "1" : "0";
            Session.Set("ckdvat1", ticked);
            UserProfile.Set("ckdvat1", ticked);
        } else if (*UserProfile.Get("ckdvat1")) {
            Session.Set("ckdvat1", UserProfile.Get("ckdvat1"));
        }
        cgiouts(" &nbsp; ");
        cgiInput(ftCheckBox, "MiniCtrl", "ckdvat1", "ckdvat1", true, 0, 0, 0, Session.Get("ckdvat1"), " ", nullptr);
        cgiout("<label for=\"ckdvat1\">%s</label>", HtmlEscaped(Text("_sUpdate_VAT_of_Project_Documents")).c_str());
    }
    cgiouts("</td></tr>");
}

// Each kind of row returns from its own block, except lrEnd, which goes on to the table's closing
// tag. A code not handled above ends there as well, so a new kind of row needs its own return.
unsigned CRelatedDocSearch::ListRow(unsigned code)
{
    const char entity = static_cast<char>(Frame.GetEntType());
    const char* currency = Session.Get("currency");
    if (code == lrHeader) {
        // The totals start from zero here, before any row adds to them.
        DocTotals() = dhd_stru{};
        return 1;
    }
    if (code == lrTitle) {
        cgiouts("<table class=\"iLst\" width=\"100%\">");
        cgiout("<tr><td class=\"LstTtl\" colspan=\"%u\">", Columns());
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr>");
        ListItem();
        cgiouts("<tr>");
        auto title = [this](const char* column, const std::string& text) { TitleCell(1, false, column, text.c_str()); };
        if (m_bMultiSelect) {
            cgiouts("<td class=\"LstTtl\" align=\"center\">");
            DrawControlHandled("_sAll", nullptr, "onclick", "sel_selall", "");
            cgiouts("</td>");
        }
        title(nullptr, Text("_sStt"));
        title(nullptr, Text("_lDocument"));
        title("dhd_dt", "");
        title("dhd_ref", "");
        if (m_bProduction) {
            for (const char* key : {"_sProduct", "_sSource", "_sStage", "_sQty"})
                title(nullptr, Text(key));
        } else {
            title("dhd_orgref", "");
            title("dhd_ent_id", "");
            if (m_bPayment) {
                title(nullptr, Text("_sTotal"));
                title(nullptr, strfmt("%s (%s)", Text("_sBalance"), currency));
            } else {
                title(nullptr, Text("_sAmount"));
                title(nullptr, strfmt("%s (%s)", Text("_sTotal"), currency));
            }
        }
        cgiouts("</tr>");
        return 1;
    }
    // Skipped rows go through the same conversion, sign and addition as drawn ones, so the totals
    // cover the whole list and not just the visible page. They then return 0 because nothing was
    // printed.
    if (code == lrData || code == lrSkipped) {
        for (CDecimal* amount : {&m_docRec.dhd_tot, &m_docRec.dhd_liq}) {
            // The result goes into a copy, so the amount being read is not overwritten during the
            // call.
            CDecimal converted = *amount;
            MoneyConvert(&converted, m_docRec.dhd_cur, *amount, "", m_docRec.dhd_dt, nullptr);
            *amount = converted;
        }
        // The sign depends on the side: for entity 'c' credits turn negative, for other entities
        // everything that is not a credit does. With entity 'c' and a status starting "01", 100
        // becomes -100; with entity 's' the same document stays 100. A status starting with 'n' is
        // left as it is.
        if (m_docRec.dhd_s_stt[0] != 'n' && Credit(m_docRec) == (entity == 'c')) {
            m_docRec.dhd_tot = -m_docRec.dhd_tot;
            m_docRec.dhd_liq = -m_docRec.dhd_liq;
        }
        DocTotals().dhd_tot += m_docRec.dhd_tot;
        DocTotals().dhd_liq += m_docRec.dhd_liq;
        if (code == lrSkipped)
            return 0;
    }
    if (code == lrData) {
        // The row number builds the names of all fields in the row: row 3 has docsrch_3, doc_3 and
        // doc_3_bal. Since numbering starts at zero, m_nRows is one more than the last number.
        const unsigned n = LastListed();
        m_nRows = n + 1;
        HeadTable().SetData(m_docRec);
        const std::string row = strfmt("docsrch_%u", n);
        const std::string document = strfmt("%s %s %s", GetDocumentName(m_docRec.dhd_ser, Frame.GetEntType()),
                                            m_docRec.dhd_ser, TrimLeft(static_cast<const char*>(m_docRec.dhd_sqno)));
        const std::string rfi = std::to_string(m_docRec.rfi);
        m_rowBox = m_bMultiSelect ? row : "";
        cgiout("<tr id=\"%s\" bgcolor=\"%s\">", row.c_str(), GetAlternateRowBackground(n % 2 != 0));
        if (m_bMultiSelect) {
            cgiouts("<td class=\"LstDat\" align=\"center\">");
            cgiInput(ftCheckBox, "multisel", row.c_str(), row.c_str(), true, 0, 0, 0, "0",
                     (" onclick=\"oc_selmult('" + ScriptStringInAttribute(row.c_str()) + "', false)\"").c_str(), nullptr);
            // The check box carries only its row number; this field supplies the document's id for
            // it.
            cgiHiddenInput(("doc_" + std::to_string(n)).c_str(), rfi.c_str());
            cgiouts("</td>");
        }
        DataCell(1, false, nullptr, ShortStatusLabel(m_docRec.dhd_typcod, m_docRec.dhd_s_stt));
        // The document cell carries the row's action.
        const bool closedPayment = m_bPayment && (m_docRec.dhd_s_stt[0] == '1' || m_docRec.dhd_s_stt[0] == '2');
        std::string action;
        // Copying is tested before picking because both flags are set when copying. In
        // multi-select mode no branch applies, and the empty action sends the cell through
        // DataCell, where it gets the same check box link as its neighbours.
        if (m_bCopy)
            action = "return copy_doc('" + ScriptStringInAttribute(rfi.c_str()) + "')";
        else if (m_bPick && !closedPayment)
            action = "return sel_doc('" + ScriptStringInAttribute(rfi.c_str()) + "')";
        else if (!m_bMultiSelect && !m_bPick)
            action = "return sel_itm('D', '" + rfi + "', '" + ScriptStringInAttribute(document.c_str()) + "', '" +
                     ScriptStringInAttribute(m_docRec.dhd_ent_id) + "')";
        if (action.empty()) {
            DataCell(1, false, nullptr, document.c_str());
        } else {
            cgiout("<td class=\"LstDat\"><a class=\"Subtil\" href=\"#\" onclick=\"%s\">", action.c_str());
            cgiData(document.c_str());
            cgiouts("</a></td>");
        }
        DataCell(1, false, "dhd_dt", nullptr);
        DataCell(1, false, "dhd_ref", nullptr);
        DataCell(1, false, "dhd_orgref", nullptr);
        DataCell(1, false, "dhd_ent_id", nullptr);
        // Both branches write a field of this name, an editable one for payments and a hidden one
        // otherwise, so every drawn row has one.
        const std::string balanceName = strfmt("doc_%u_bal", n);
        if (m_bPayment) {
            DataCell(1, true, nullptr, fmtnum_Money(0, 0, m_docRec.dhd_tot));
            const CDecimal open = m_docRec.dhd_tot - m_docRec.dhd_ok;
            cgiouts("<td class=\"LstDat\" align=\"right\">");
            cgiInput(ftAmount, "InpEdNum", balanceName.c_str(), balanceName.c_str(), true, 0, 10, 20,
                     fmtnum_Money(0, 0, open), " onfocus=\"on_num_focus(this,event)\" onchange=\"on_num_change(this,event)\"",
                     nullptr);
            cgiouts("</td>");
        } else {
            DataCell(1, true, nullptr, fmtnum_Money(0, 0, m_docRec.dhd_liq));
            DataCell(1, true, nullptr, fmtnum_Money(0, 0, m_docRec.dhd_tot));
            cgiHiddenInput(balanceName.c_str(), fmtnum_Money(0, 0, m_docRec.dhd_tot));
        }
        cgiouts("</tr>");
        return 1;
    }
    if (!m_bProduction && code == lrEnd) {
        cgiouts("<tr class=\"LstTot\">");
        // The extra cell stands under the check boxes. With the five blanks and the label after
        // it, the two totals fall under the two amount columns.
        if (m_bMultiSelect)
            cgiouts("<td>&nbsp;</td>");
        cgiouts("<td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>");
        cgiout("<td>%s</td>", HtmlEscaped(Text("_sTotals")).c_str());
        cgiout("<td align=\"right\">%s</td>", fmtnum_Money(0, 0, DocTotals().dhd_liq));
        cgiout("<td align=\"right\">%s</td></tr>", fmtnum_Money(0, 0, DocTotals().dhd_tot));
        // This draws nothing when the title row has already drawn the block.
        ListItem();
    }
    cgiouts("</table>");
    if (CAppStatus::IsPrinting())
        cgiouts("</font>");
    return 1;
}

void CRelatedDocSearch::PreviewSampleDoc()
{
    const char* preview = GetCGIValue("doc_preview");
    EntTypeEnum entity = etNone;
    if (In(preview[0], "124X"))
        entity = etArticle;
    else if (In(preview[0], "CIP"))
        entity = etCustomer;
    if (entity == etNone) {
        TrackError(errInvalidInput, "doc_preview: %s", HtmlEscaped(preview).c_str());
        return;
    }
    CPrintableDocument doc(entity, nullptr);
    if (!doc.generateSampleDocument())
        return;
    // The posted settings of the series being configured; its own template only as a plain name
    // found in the template folders.
    CDocumentSeries& series = doc.SeriesTable();
    // The sample is generated first and the posted settings are laid over its series afterwards,
    // in time for checkSettingsAndPrint. Settings that were not posted keep the values they have.
    for (const char* name : {"ser_p_lines", "ser_p_logo", "ser_p_model", "ser_p_copies"})
        if (PresentInCGI(name))
            series.Set(name, GetCGILong(name));
    if (PresentInCGI("ser_print")) {
        const std::string file = GetCGIValue("ser_print");
        // A name with a slash, a backslash or ".." is not looked up and leaves ser_print empty:
        // "inv.htm" goes to LocateTemplateFile, "../inv.htm" does not.
        const bool plain = file.find_first_of("/\\") == std::string::npos && file.find("..") == std::string::npos;
        series.Set("ser_print", plain && !file.empty() ? LocateTemplateFile(file.c_str()).c_str() : "");
    }
    // The title and the number of copies are set last, so the preview is one copy under the sample
    // title whatever the series held before.
    series.Set("ser_title", Text("_sSample_Invoice"));
    series.Set("ser_copies", 1);
    doc.checkSettingsAndPrint();
}
