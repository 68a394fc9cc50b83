// Dynamic columns: in the view screen a column entered with AddDyn is drawn with an edit image
// that opens its control in place (the page's dyCmd script posts the new value).
#include "kelmform.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "resources.h"

#include <string>

void CKelmForm::AddDyn(const char* column)
{
    if (!column)
        return;
    m_DynCols[column] = GetCol(column);
}

bool CKelmForm::OnDrawFieldData(const char* name)
{
    if (!name || m_DynCols.find(name) == m_DynCols.end())
        return false;
    CCol* column = GetCol(name);
    if (!column)
        return false;
    return DrawDynamicColumn(*column);
}

bool CKelmForm::DrawDynamicColumn(CCol& column)
{
    const char* name = column.GetName();
    char letter = GetEntType() != etNone ? static_cast<char>(GetEntType()) : 'o';
    modeType remembered = GetMode();
    SetMode(modeModify);

    if (column.GetInputType() == ftDropDown || column.GetInputType() == ftRadio)
        OnAddOptions(name, column.GetOptions());
    long id = static_cast<long>(GetCurrentRFI());

    std::string control, extra;
    cgiOutputToString(&control);
    DrawFieldData(name, true, false, &extra);
    cgiOutputToString(nullptr);
    SetMode(modeDetails);

    URLEncodeString(control);
    URLEncodeString(extra);

    std::string title = std::string(qvString2(nullptr, "_sEdit")) + " " + qvString2(nullptr, column.GetTitle(1));
    std::string ids = std::string(name) + "_" + std::to_string(id);
    std::string attributes = "id=\"" + ids + "_img\" onclick=\"return dyCmd(event,'" + name + "','" + control +
                             "','" + letter + "','" + TableName() + "'," + std::to_string(id) + ",'" + extra +
                             "')\"";
    CAppStatus::AddClientScript("utils.js");   // dyCmd
    cgiImage("sm", "edit_s.png", "Edit", EscapeHTMLString(title.c_str(), false), attributes.c_str());

    cgiouts((" <span id=\"" + ids + "_data\" class=\"dyndata\" onclick=\"$('" + ids +
             "_img').click(); return false;\">").c_str());
    cgiData(GetText(name));
    cgiouts("</span> ");

    SetMode(remembered);
    return true;
}
