// CKelmForm's list screen: the rows of the table with their command links, as HTML on screen, as
// HTML in a printed report, or as a CSV download; and the select list built on it.
#include "kelmform.h"

#include "numfmt.h"
#include "listing.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <memory>
#include <string>

namespace {

// MySQL's "table doesn't exist".
constexpr int kNoSuchTable = 1146;
// Lists longer than this repeat their title row at the bottom.
constexpr unsigned kTitleRepeatRows = 20;

struct RowCommand {
    modeType mode;
    const char* image;
    const char* alt;
    const char* titleKey;
};

const RowCommand kDetailCommand = {modeSelect, "go_s.png", "Go", "_aSelect"};
const RowCommand kViewCommand = {modeDetails, "view_s.png", "View", "_aView"};
const RowCommand kEditCommand = {modeModify, "edit_s.png", "Edit", "_aEdit"};
const RowCommand kDeleteCommand = {modeDelete, "delete_s.png", "Delete", "_sDelete"};

}  // namespace

const char* CKelmForm::GetURL(modeType mode, unsigned long id)
{
    static std::string url;
    std::string modeVar = VarName("mode");
    std::string rfiVar = VarName("rfi");
    const char* link = BuildQueryLine("%s=%d&amp;%s=%ld", modeVar.c_str(), static_cast<int>(mode), rfiVar.c_str(),
                                      static_cast<long>(id));
    url = link ? link : "";
    return url.c_str();
}

bool CKelmForm::ListedColumn(CCol& column)
{
    return column.ShowList() && HandleColInForm(column.GetName());
}

int CKelmForm::ListCellAlignment(CCol& column)
{
    ftType kind = column.GetInputType();
    if (FieldTypeIsNumeric(column.GetDataType()) && kind != ftDropDown && kind != ftRadio)
        return caRight;
    if (kind == ftCheckBox)
        return caCenter;
    return caLeft;
}

bool CKelmForm::ShowCommandColumn()
{
    return !NoListCommands() && !CAppStatus::IsPrinting() &&
           (UserCanView() || UserCanDelete() || UserCanModify() || UserCanDetail());
}

void CKelmForm::ListCommandCell(CHtml& html)
{
    html.CellBeginL(1);
    cgiouts("<span class=\"nowrap\">");
    auto command = [this](const RowCommand& c) {
        LinkBegin("btn_sm", GetURL(c.mode, GetCurrentRFI()));
        cgiImage("Sm", c.image, c.alt, qvString2(nullptr, c.titleKey), nullptr);
        LinkEnd();
    };
    if (UserCanDetail() && RowCanDetail())
        command(kDetailCommand);
    if (UserCanView() && RowCanView())
        command(kViewCommand);
    if (UserCanModify() && RowCanModify())
        command(kEditCommand);
    if (UserCanDelete() && RowCanDelete())
        command(kDeleteCommand);
    cgiouts("</span>");
    html.CellEnd();
}

void CKelmForm::List()
{
    OnListRows();
    // The rows' links check the session on the application database, which cannot answer while it
    // streams the rows: outside a transaction the list is read on a connection of its own.
    std::unique_ptr<CMyDB> listingDB;
    if (!m_pDB && !CQuorinDB::UnderTransaction() && ::GetDatabase()) {
        listingDB = std::make_unique<CMyDB>(*::GetDatabase());
        m_pDB = listingDB.get();
    }
    m_bListing = true;
    bool missingTable = false;
    if (RSDeclare(__FILE__, __LINE__) && OnList()) {
        if (RSOpen()) {
            ListLoop("FmList");
            DrawMenu(nullptr);
            RSClose();
        } else {
            CMyDB* db = GetDatabase();
            missingTable = db && db->GetSQLErrorCode() == kNoSuchTable;
        }
    }
    if (listingDB)
        m_pDB = nullptr;
    // A table that is not there yet is created; this request has nothing to list.
    if (missingTable)
        CheckSQLTable();
    m_bListing = false;
}

unsigned CKelmForm::ListLoop(const char* tableClass)
{
    CQuorinListing listing(Title());
    unsigned count = 0;

    if (CAppStatus::IsDownloading()) {
        ListRowTitle(nullptr);
        while (RSFetch())
            count += ListRow(nullptr);
        RowClear();
        return count;
    }

    bool printing = CAppStatus::IsPrinting();
    if (printing) {
        listing.TableBegin("gen-table", 99, 4, -1);
    } else {
        cgiouts("<div class=\"FmList\"><center>");
        if (!NoListCommands())
            cgiouts("<div id=\"kelmform_tb1\">&nbsp;</div>");
        listing.TableBegin(tableClass && *tableClass ? tableClass : "FmList");
    }

    bool commands = ShowCommandColumn();
    auto titleRow = [&]() {
        listing.RowBegin("class=\"FmTtl\"");
        if (commands) {
            listing.CellBeginL(1, "FmTtl");
            cgiouts("&nbsp;");
            listing.CellEnd();
        }
        ListRowTitle(&listing);
        listing.RowEnd();
    };
    titleRow();
    listing.SetAlternatingRowColor(acAlternate);

    while (RSFetch()) {
        listing.RowBegin();
        if (commands)
            ListCommandCell(listing);
        OnBeforeListRow(&listing);
        count += ListRow(&listing);
        OnAfterListRow(&listing);
        listing.RowEnd();
    }
    ListRowTrailer(&listing);
    RowClear();

    if (count > kTitleRepeatRows && !printing) {
        listing.SetAlternatingRowColor(acPlainRows);
        titleRow();
    }
    listing.TableEnd();
    if (!printing) {
        if (!NoListCommands())
            cgiouts("<div id=\"kelmform_tb2\">&nbsp;</div>");
        cgiouts("</center></div>");
    }
    bool truncated = GetSearchLimit() != 0 && count >= GetSearchLimit();
    listing.ListingEnd(count, truncated);
    return count;
}

void CKelmForm::ExportListedColumns(bool titles)
{
    const char* last = nullptr;
    for (CCol& column : GetCols())
        if (ListedColumn(column))
            last = column.GetName();
    for (CCol& column : GetCols()) {
        if (!ListedColumn(column))
            continue;
        if (titles)
            ExportTitle(column.GetName(), column.GetName() == last);
        else
            ExportData(column.GetName(), column.GetName() == last);
    }
}

void CKelmForm::ListRowTitle(CHtml* html)
{
    if (!html) {
        ExportListedColumns(true);
        return;
    }
    OnBeforeListRow(html);
    for (CCol& column : GetCols()) {
        OnListRowTitle(html, column);
        if (!ListedColumn(column))
            continue;
        html->CellBegin(1, 1, 0, "FmTtl", ListCellAlignment(column));
        cgiouts(qvString2(nullptr, column.GetTitle(4)));
        html->CellEnd();
    }
    OnAfterListRow(html);
}

unsigned CKelmForm::ListRow(CHtml* html)
{
    if (!html) {
        ExportListedColumns(false);
        return 1;
    }
    bool printing = CAppStatus::IsPrinting();
    unsigned long id = GetCurrentRFI();
    std::string link;
    if (NoListCommands() && !printing && !m_sSelectParam.empty()) {
        const char* chosen = BuildQueryLine("%s=%ld", m_sSelectParam.c_str(), static_cast<long>(id));
        link = chosen ? chosen : "";
    } else if (UserCanDetail() && RowCanDetail()) {
        link = GetURL(modeSelect, id);
    }
    for (CCol& column : GetCols()) {
        if (ListedColumn(column)) {
            html->CellBegin(1, 1, 0, nullptr, ListCellAlignment(column));
            if (!link.empty())
                LinkBegin("Subtil", link.c_str());
            if (!OnListRowDrawFieldData(&column))
                DrawFieldData(column.GetName(), false, false, nullptr);
            if (!link.empty())
                LinkEnd();
            html->CellEnd();
        }
        OnListRow(html, column);
    }
    return 1;
}

bool CKelmForm::SetSelectParam(const std::string& name)
{
    if (!name.empty() && !IsPlainSQLName(name.c_str())) {
        TrackError(errProgram, "%s: the select parameter must be a plain name", TableName());
        return false;
    }
    m_sSelectParam = name;
    return true;
}

void CKelmForm::Select(const char* parameter)
{
    if (!SetSelectParam(parameter ? parameter : ""))
        return;
    SetNoListCommands(true);
    if (OnSelect())
        List();
    SetNoListCommands(false);
}
