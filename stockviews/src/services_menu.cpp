// CServiceMenu: the services table with a quick search, and the picker of document lines.
#include "servicescreens.h"

#include "entactions.h"
#include "taxes.h"

#include "basicapp.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"

#include <cstdio>
#include <string>

namespace {

// The code generator's letter of services.
constexpr EntTypeEnum kServiceLetter = static_cast<EntTypeEnum>('v');

// A text inside a double-quoted script string of a single-quoted attribute: descriptions come from
// imported files, and must reach the opener as they stand.
std::string Arg(const char* text) { return ScriptStringInAttribute(text); }

}  // namespace

// ---- CServiceMenu -----------------------------------------------------------------------------------------------

CServiceMenu::CServiceMenu(CKelmModule* module) : CServiceFile(module) { SetDatabase(m_db); }

// Starts a new service with a proposed code of up to 15 characters and the default tax. The code
// is only proposed here; OnRowFinish records it once the row is saved, so an abandoned row records
// none.
bool CServiceMenu::OnRowAdd()
{
    char code[15 + 1] = {};
    if (!MakeEntCod(kEntCodePropose, kServiceLetter, code, 15))
        return false;
    PrepareDefaultTax();
    return Set("srv_id", code) && Set("srv_tax", GetDefaultTax());
}

void CServiceMenu::OnRowFinish(bool saved)
{
    // Read before the base class finishes the row, as the answer is about the row still in hand.
    const bool added = RowAdding();
    CServiceFile::OnRowFinish(saved);
    if (saved && added) {
        char code[15 + 1] = {};
        // Takes the id as saved, which the user may have changed from the proposed one, into a
        // local buffer of 15 characters and the terminator.
        std::snprintf(code, sizeof code, "%s", GetStr("srv_id"));
        MakeEntCod(kEntCodeRecord, kServiceLetter, code, 15);
    }
}

// Adds the quick search to the conditions of the base class. An empty search leaves the query as
// it was.
bool CServiceMenu::OnRSOpen()
{
    if (!CServiceFile::OnRSOpen())
        return false;
    if (m_sSearch.empty())
        return true;
    CMyDB* db = GetDatabase();
    // The search text is escaped before it goes between the quotes. Without a database it becomes
    // empty, not raw.
    const std::string text = db ? db->EscapeSQLString(m_sSearch) : std::string();
    // For "oil" each of the four columns is compared with '%oil%', and one match is enough. The
    // outer brackets keep the ORs together when other conditions are joined with AND.
    const std::string where = "(srv_id LIKE '%" + text + "%' OR srv_descr LIKE '%" + text + "%' OR srv_obs LIKE '%" +
                              text + "%' OR srv_unit LIKE '%" + text + "%')";
    SetWhereClause(where.c_str());
    return true;
}

bool CServiceMenu::Home()
{
    // When OnHome returns false nothing is drawn, and the call still counts as a success.
    if (!OnHome())
        return true;
    CHtml frame;
    frame.TableBegin("gen-table", 100);
    frame.RowBegin();
    frame.CellBeginL(1, "BrwHmL");
    // The search belongs to the plain list: a request with a srv:mode value or a printout goes
    // without it.
    if (!CAppStatus::IsPrinting() && !*GetCGIValue("srv:mode")) {
        CServiceSearchForm search(nullptr, m_sSearch);
        // Must happen before the list runs below: the form writes into m_sSearch, which OnRSOpen
        // reads.
        if (ButtonClicked("_aSearch"))
            search.GetFormData();
        par("Stats", "%s", qvString2(nullptr, "_sService_Search"));
        DivBegin("ExtSearch");
        search.EnableFormFields();
        search.DoForm();
        DivEnd();
        // Closes the search's row and opens a new one for the list. Without a search the list uses
        // the first cell, so the closing calls at the end fit both cases.
        frame.CellEnd();
        frame.RowEnd();
        frame.RowBegin();
        frame.CellBeginL(1);
    }
    const bool result = CKelmForm::Home();
    frame.CellEnd();
    frame.RowEnd();
    frame.TableEnd();
    CAppStatus::SetFocusField("lSearch_for", false);
    return result;
}

void CServiceMenu::DrawMenu(const char* printArgument)
{
    // The picker shows no menu, as it is there only to choose a row.
    if (!m_bSelecting)
        CServiceFile::DrawMenu(printArgument);
}

// Shows the remarks under the description in the same cell, both escaped. ListRow uses this too,
// and draws a field itself only when this returns false.
bool CServiceMenu::OnListRowDrawFieldData(CCol* column)
{
    if (!column || std::string(column->GetName()) != "srv_descr")
        return false;
    cgiouts(HtmlEscaped(GetStr("srv_descr")).c_str());
    cgiouts("<br>");
    cgiouts(HtmlEscaped(GetStr("srv_obs")).c_str());
    return true;
}

// While picking, each listed cell becomes a link that passes the whole service to the script's
// sel_itm. Outside the picker the base class draws the row.
unsigned CServiceMenu::ListRow(CHtml* html)
{
    if (!m_bSelecting)
        return CServiceFile::ListRow(html);
    // The texts are prepared once per row, since each column's link repeats them.
    const std::string code = Arg(GetStr("srv_id"));
    const std::string description = Arg(GetStr("srv_descr"));
    const std::string price = Arg(GetStr("srv_up"));
    const std::string unit = Arg(GetStr("srv_unit"));
    const double tax = GetPercent("srv_tax").ToDouble();
    for (CCol& column : GetCols()) {
        if (ListedColumn(column)) {
            if (html)
                html->CellBegin(1, 1, 0, nullptr, ListCellAlignment(column));
            // The attribute is in single quotes because the script strings inside use double ones.
            // The order and number of the values must match what sel_itm expects.
            cgiout("<a class=\"Subtil\" href='#' onclick='return sel_itm(\"%c\",%ld,\"%s\",\"%s\",\"%s\",\"%s\",%.2lf,%.5lf)'>",
                   'S', static_cast<long>(GetCurrentRFI()), code.c_str(), description.c_str(), price.c_str(),
                   unit.c_str(), tax, 0.0);
            if (!OnListRowDrawFieldData(&column))
                DrawFieldData(column.GetName(), false, false, nullptr);
            cgiouts("</a>");
            if (html)
                html->CellEnd();
        }
        OnListRow(html, column);
    }
    return 0;
}

bool CServiceMenu::RowCanDelete() { return CServiceFile::RowCanDelete(); }

// Runs the same list as a picker, without viewing, deleting or changing. m_bSelecting must be set
// before Home, because ListRow and DrawMenu test it, and cleared after.
void CServiceMenu::SelectItem()
{
    CHtml frame;
    frame.TableBegin("popup");
    frame.RowBegin();
    frame.CellBeginC(1, "popup");
    m_bSelecting = true;
    NoView();
    NoDelete();
    NoModify();
    Home();
    m_bSelecting = false;
    frame.CellEnd();
    frame.RowEnd();
    frame.TableEnd();
}

// ---- CServiceSearchForm ----------------------------------------------------------------------------------------

CServiceSearchForm::CServiceSearchForm(CHtml* html, std::string& text) : CQuorinFormDriver(html, 1, 2), m_sText(text)
{
    // The field edits a buffer of fixed size, so a longer text is cut to fit.
    std::snprintf(m_Buffer, sizeof m_Buffer, "%s", text.c_str());
    FormAddField(ftText, "_lSearch_for", fdtChar, m_Buffer, sizeof m_Buffer);
    FormAddField(ftSubmit, "_aSearch", fdtChar, nullptr, 0);
    GetField("_aSearch")->SetString(qvString2(nullptr, "_aSearch"));
}

// There are two cells: columns 0 and 1 have their own, and a higher number gets the second, so the
// index stays in range.
FLD_STRU& CServiceSearchForm::FieldData(unsigned, unsigned col) { return m_Cells[col < 2 ? col : 1]; }

void CServiceSearchForm::GetFormData()
{
    CQuorinFormDriver::GetFormData();
    // m_sText refers to the caller's string, so this hands the search back to the menu. That
    // string must outlive the form.
    m_sText = m_Buffer;
}
