// The user reports of the menu table and the parameter page of one of them.

#include "dochome.h"

#include "basicapp.h"
#include "controls.h"
#include "formfield.h"
#include "reportmenu.h"

#include "params.h"
#include "systables.h"
#include "systables2.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kReportLink = "report:";
constexpr size_t kValueSize = 256;

// The report entries of the enabled, non-administrator rows of sys_menu.
void AddUserReports(CBasicApp& app)
{
    CSysMenu menu;
    if (!menu.RSDeclare(__FILE__, __LINE__))
        return;
    menu.SetWhereClause("mnu_disabled=0 AND mnu_admin=0");
    if (!menu.RSOpen())
        return;
    while (menu.RSFetch()) {
        std::string link = menu.GetStr("mnu_link");
        TrimWhiteSpace(link);
        if (link.compare(0, std::char_traits<char>::length(kReportLink), kReportLink) != 0)
            continue;
        link.erase(0, std::char_traits<char>::length(kReportLink));
        TrimWhiteSpace(link);
        menu.ParseAddress(link);
        app.AddReportMenu(menu.GetStr("mnu_title"), menu.GetStr("mnu_descr"), link.c_str(), menu.GetStr("mnu_params"));
    }
    menu.RSClose();
}

// The report file as the report page reads it: under the installation root, with forward slashes.
std::string ReportFile(const std::string& link)
{
    std::string folder;
    if (!CParams::Restore("usr_reports", folder))
        folder = "documents/reports/";
    return ToUnixFileName(DirPath((folder + link).c_str()));
}

// One parameter's row: its label and its input holding the value sent now or used last time.
std::string ParameterRow(const CRepParamStruct& param)
{
    const std::string name = param.m_sName;
    std::vector<char> value(kValueSize, '\0');
    const std::string shown = ExportIfSet(UserProfile, name.c_str());
    shown.copy(value.data(), kValueSize - 1);
    cgiouts("<tr><td align=\"right\" width=\"50%\">");
    cgiout("<label for=\"%s\">", HtmlEscaped(name.c_str()).c_str());
    cgiData(qvString2(nullptr, param.m_sLabel.c_str()));
    cgiouts("</label></td><td align=\"left\" width=\"50%\">");
    CFormField input(static_cast<ftType>(param.m_nKind), 1, name.c_str(), name.c_str(), fdtChar, value.data(), 20, 1,
                     0x31000);
    input.SetEnable(true);
    input.DrawControl();
    cgiouts("<br /></td></tr>");
    return value.data();
}

// The script that opens the report page with the report's address and keeps each value shown.
std::string SubmitScript(const CReportMenu& report, const std::vector<std::pair<std::string, std::string>>& shown)
{
    std::string title = report.m_sDescription;
    URLEncodeString(title);
    const std::string root = GetRootPath();
    std::string script = "function submit_req(obj,ev){ var s='" + ScriptString(root.c_str()) +
                         "/includes/kelm_report.php?db=" + ScriptString(GetDatabaseName()) +
                         "&report=" + ScriptString(ReportFile(report.m_sReportFile).c_str()) +
                         "&xs0=" + std::to_string(std::random_device{}()) + "&title=" + ScriptString(title.c_str()) +
                         "&path=" + ScriptString(root.c_str()) + "';\n";
    for (const auto& [name, value] : shown) {
        const std::string quoted = ScriptString(name.c_str());
        script += "s+= '&" + quoted + "='; s+= encodeURIComponent(document.getElementById('" + quoted + "').value);\n";
    }
    for (const auto& [name, value] : shown)
        script += "UpdateServer('set', '" + ScriptString(name.c_str()) + "', '" + ScriptString(value.c_str()) + "');";
    script += "qvPrint(s,800); return false;\n}";
    return script;
}

}  // namespace

bool RenderUserReportsMenu()
{
    CBasicApp* app = GetApp();
    if (!app)
        return false;
    AddUserReports(*app);
    const std::string asked = GetCGIValue("repmenu");
    if (asked.empty())
        return false;
    const CReportMenu* report = nullptr;
    for (const CReportMenu* entry : app->GetReportMenuItems()) {
        if (entry->m_sTitle == asked) {
            report = entry;
            break;
        }
    }
    if (!report)
        return false;

    TellUser("%s - %s", HtmlEscaped(report->m_sTitle.c_str()).c_str(), HtmlEscaped(report->m_sDescription.c_str()).c_str());
    cgiHiddenInput("repmenu", asked.c_str());
    std::vector<std::pair<std::string, std::string>> shown;
    cgiouts("<table class=\"mod-menu\">");
    for (const CRepParamStruct* param : report->m_Params) {
        if (param->m_nKind != 0)
            shown.emplace_back(param->m_sName, ParameterRow(*param));
    }
    cgiouts("<tr><td width=\"50%\">&nbsp;</td><td align=\"left\" width=\"50%\">");
    JavaBegin();
    cgiouts(SubmitScript(*report, shown).c_str());
    JavaEnd();
    DrawControlHandled("_sGo", nullptr, "onclick", nullptr, nullptr, "return submit_req(this,event)");
    cgiouts("</td></tr></table>");
    return true;
}
