// CSNSearch: the pop-up picker of the serial numbers one document line may take.
#include "snbrowser.h"

#include "controls.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The picker's values come from the request when sent and stay in the session for the pages after.
// Numbers are read as numbers and letters as one letter, so that nothing else reaches a query or
// the page's scripts.
long PickerNumber(const char* name)
{
    if (PresentInCGI(name)) {
        const long value = GetCGILong(name);
        Session.SetN(name, value);
        return value;
    }
    return static_cast<long>(Session.GetN(name));
}

char OneLetter(const std::string& text)
{
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) ? text[0] : 0;
}

char PickerLetter(const char* name)
{
    if (PresentInCGI(name)) {
        const char letter = OneLetter(GetCGIValue(name));
        Session.Set(name, letter ? std::string(1, letter).c_str() : "");
        return letter;
    }
    return OneLetter(Session.Get(name));
}

constexpr const char* kColumns = "ksn_id,kit_id,ksn_s_0,ksn_s_1,ksn_loc1,ksn_kit";

}  // namespace

CSNSearch::CSNSearch() { m_Warehouse.SetDatabase(m_dbWarehouse); }

bool CSNSearch::CursorOpen()
{
    m_nFetched = 0;
    m_nRow = 0;
    SetListTitle(Text("_sSerial_Numbers"));
    m_nArticle = static_cast<unsigned long>(PickerNumber("ksn_kit"));
    PickerNumber("snrmin");
    PickerNumber("snrmax");
    m_cMoveKind = PickerLetter("nSNMovFlag");
    m_nWarehouse = static_cast<unsigned long>(PickerNumber("nSNLocation"));
    m_nOrgDoc = static_cast<unsigned long>(PickerNumber("nOrgDHD"));
    m_nOrgLine = static_cast<unsigned long>(PickerNumber("nOrgDIT"));
    m_cOrgKind = PickerLetter("nOrgDty");
    m_Article.RowLoad(m_nArticle);

    m_nMode = 0;
    if (m_nOrgDoc != 0 && m_nOrgLine != 0) {
        if (m_cMoveKind && std::strchr("DRT", m_cMoveKind))
            m_nMode = 1;
        else if (m_cOrgKind == 'N' && m_cMoveKind && std::strchr("FS", m_cMoveKind))
            m_nMode = 2;
    }
    std::string query;
    if (m_nMode != 0)
        query = strfmt("SELECT ksm_sn,%s FROM stk_sn_mov, stk_sn, stk_item WHERE ksm_ety='%c' AND ksm_dhd=%lu AND "
                       "ksm_dit=%lu AND stk_sn.rfi=ksm_sn AND ksn_kit=%lu AND stk_item.rfi=ksn_kit",
                       kColumns, static_cast<char>(Frame.GetEntType()), m_nOrgDoc, m_nOrgLine, m_nArticle);
    else
        query = strfmt("SELECT stk_sn.rfi, %s FROM stk_sn, stk_item WHERE ksn_kit=%lu AND stk_item.rfi=ksn_kit",
                       kColumns, m_nArticle);
    return OpenList(query + " ORDER BY ksn_id");
}

bool CSNSearch::CursorFetch(bool)
{
    while (FetchRow()) {
        if (Qualifies()) {
            ++m_nFetched;
            return true;
        }
    }
    return false;
}

// Whether the line may take the fetched number, by its status and the kind of move.
bool CSNSearch::Qualifies()
{
    const bool outOfStock = m_cMoveKind == 'D' || m_cMoveKind == 'T';
    switch (m_sStatus1.empty() ? 0 : m_sStatus1[0]) {
    case '0':
    case '2':
    case '5':
    case '7': return !outOfStock && m_nLocation == m_nWarehouse;
    case '1':
    case '8':
        if (outOfStock)
            return true;
        if (m_cMoveKind == 'S' && m_cOrgKind == 'N')
            return !m_dbList.ExistAny("stk_sn_mov WHERE ksm_sn=%lu AND ksm_ety='%c' AND ksm_dhd<>%lu", m_nSN,
                                      static_cast<char>(Frame.GetEntType()), m_nOrgDoc);
        return false;
    default: return false;
    }
}

unsigned CSNSearch::ListRow(unsigned code)
{
    if (code == lrTitle) {
        m_Html.TableBegin("ksn", 100);
        m_Html.RowBegin();
        m_Html.CellBeginL(4, "LstHd");
        PrintListTitleAndControls(__FILE__, __LINE__);
        ItemLinkBegin(m_Article);
        EscapeHTML(m_Article.GetStr("kit_id"));
        ItemLinkEnd();
        cgiouts(" ");
        EscapeHTML(m_Article.GetStr("kit_descr"));
        m_Html.CellEnd();
        m_Html.RowEnd();
        m_Html.RowBegin();
        m_Html.CellBeginC(4);
        const long first = static_cast<long>(Session.GetN("snrmin")), last = static_cast<long>(Session.GetN("snrmax"));
        DrawControlHandled("_aSelect", nullptr, "onclick", nullptr, nullptr,
                           strfmt("return sel_sn('0',%ld,%ld,'')", first, last));
        cgiouts("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
        DrawControlHandled("_aSelect_All", nullptr, "onclick", nullptr, nullptr,
                           strfmt("return sel_sn('1',%ld,%ld,'')", first, last));
        m_Html.CellEnd();
        m_Html.RowEnd();
        m_Html.RowBegin();
        m_Html.CellBeginL(1, "LstTtl", 1, 10);
        m_Html.CellEnd();
        m_Html.CellBeginL(1, "LstTtl", 1, 50);
        EscapeHTML(Text(m_SN.GetCol("ksn_id")->GetTitle()));
        m_Html.CellEnd();
        m_Html.CellBeginL(1, "LstTtl", 1, 15);
        EscapeHTML(Text("_sStatus"));
        m_Html.CellEnd();
        m_Html.CellBeginL(1, "LstTtl", 1, 25);
        EscapeHTML((std::string(Text("_sWarehouse")) + "/" + Text("_sDoc")).c_str());
        m_Html.CellEnd();
        m_Html.RowEnd();
        m_Html.SetAlternatingRowColor(acAlternate);
    } else if (code == lrData) {
        ListItem();
    } else if (code == lrEnd && m_Html.TableBegan()) {
        m_Html.TableEnd();
    }
    return 1;
}

void CSNSearch::ListItem()
{
    m_SN.RowLoad(m_nSN);
    const std::string box = "sn_" + std::to_string(m_nRow++);
    m_Html.RowBegin();
    m_Html.CellBeginC();
    cgiout("<input type=\"checkbox\" id=\"%s\" name=\"%s\" value=\"%s\" />", box.c_str(), box.c_str(),
           HtmlEscaped(m_sId.c_str()).c_str());
    m_Html.CellEnd();
    m_Html.CellBeginL();
    cgiout("<a href=\"#\" onclick=\"oc_selsn('%s'); return false;\">", box.c_str());
    EscapeHTML(m_sId.c_str());
    cgiouts("</a>");
    m_Html.CellEnd();
    m_Html.CellBeginL();
    EscapeHTML(Text(CStockSN::GetSNStatusName(m_sStatus1.empty() ? 0 : static_cast<unsigned char>(m_sStatus1[0]))));
    m_Html.CellEnd();
    m_Html.CellBeginL();
    // Where the number is: its warehouse, else the document that holds it.
    if (m_nLocation != 0 && m_Warehouse.RowLoad(m_nLocation)) {
        EscapeHTML(m_Warehouse.GetStr("kwh_id"));
    } else if (const long document = m_SN.GetInt("ksn_dhd")) {
        const char* letter = m_SN.GetStr("ksn_ety");
        CDocHead head(nullptr, static_cast<EntTypeEnum>(*letter ? *letter : 'c'));
        head.SetDatabase(m_dbDoc);
        if (*letter && head.RowLoad(static_cast<unsigned long>(document))) {
            EscapeHTML(head.GetStr("dhd_ser"));
            cgiouts(" ");
            EscapeHTML(TrimLeft(head.GetStr("dhd_sqno")));
        }
    }
    m_Html.CellEnd();
    m_Html.RowEnd();
}

bool CSNSearch::SelectItem()
{
    m_State.SetState(modeSelect);
    SetListAll(true);
    CAppStatus::AddClientScript("selectitem.js");
    CHtml frame;
    frame.TableBegin("popup");
    frame.RowBegin();
    frame.CellBeginC(1, "popup");
    const bool listed = ListItems(__FILE__, __LINE__);
    frame.CellEnd();
    frame.RowEnd();
    frame.TableEnd();
    JavaBegin();
    if (!listed) {
        cgiouts("setTimeout('window.close()');\n");
        JavaEnd();
        return false;
    }
    cgiouts("function oc_selsn(sID) { var x; if (x= document.getElementById(sID)) x.checked= !x.checked; }\n");
    JavaEnd();
    cgiHiddenInput("sn_rowmax", static_cast<long>(m_nRow) - 1);
    return true;
}

void CSNSearch::ItemLinkBegin(CStockItem& article)
{
    cgiout("<a class='Subtil' href='#' onclick='return sel_sn(%ld,\"%s\")'>", article.GetInt("rfi"),
           ScriptStringInAttribute(article.GetStr("kit_id")).c_str());
}

void CSNSearch::ItemLinkEnd() { cgiouts("</a>"); }
