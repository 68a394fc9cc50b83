// The article import wizard (choose a file, check the preview, import) and the articles module's
// import entry.
#include "artimport.h"

#include "topmenu.h"

#include "basicapp.h"
#include "company.h"
#include "controls.h"
#include "menus.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const char* Tr(const char* key) { return qvString2(nullptr, key); }

constexpr const char* kFileField = "imp_file";

}  // namespace

CArticleImportWizard::CArticleImportWizard(CStockItem& articles) : m_State("eimp"), m_Articles(articles)
{
    if (CBasicApp* app = GetApp())
        app->AddCSS("ent_import.css");
}

CArticleImportWizard::~CArticleImportWizard() = default;

const char* CArticleImportWizard::GetFileName()
{
    m_sFileName = DirPath(dirIncludes, strfmt("ent_import%u.html", m_State.GetStep()));
    return m_sFileName.c_str();
}

// The analyser's message with the line it stopped at.
void CArticleImportWizard::TakeMessage()
{
    if (*m_Import.Message())
        m_sMessage = strfmt("%s %s %d", m_Import.Message(), Tr("_sCSV_line"), static_cast<int>(m_Import.LineIndex()) + 1);
}

bool CArticleImportWizard::Analyse(const char* data, size_t length, bool import)
{
    const bool done = m_Import.Interpreted(data, length, m_sInputFile.c_str(), import);
    TakeMessage();
    if (done)
        m_cSeparator = m_Import.GetSeparator();
    return done;
}

bool CArticleImportWizard::AnalyseFile(const char* field, bool import)
{
    std::string path;
    if (field) {
        char name[1024] = {}, type[256] = {};
        size_t size = 0;
        const bool sent = GetFormFile(field, name, sizeof name, type, sizeof type, size) &&
                          GetFormFileTempPath(field, path);
        m_sInputFile = name;
        if (!sent || size == 0) {
            TrackError(errInvalidInput, "%s", Tr("_sEmpty_file"));
            return false;
        }
    } else {
        path = Session.GetTempFileNameA();
        m_sInputFile = Session.Get("InputFile");
        if (path.empty() || !CImportTable::IsLocalCopy(path)) {
            TrackError(errInvalidInput, "%s", Tr("_sEmpty_file"));
            return false;
        }
    }
    // The shell's encoding rules, before anything of the file is kept.
    if (field && !CImportTable::CheckFileEncoding(path))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        TrackError(errInvalidInput, "%s", Tr("_sEmpty_file"));
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        TrackError(errInvalidInput, "%s", Tr("_sEmpty_file"));
        return false;
    }
    size_t start = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    if (!Analyse(bytes.c_str() + start, bytes.size() - start, import))
        return false;
    if (!field)
        return true;
    std::string copy;
    if (!SaveTempFile(bytes.data(), bytes.size(), copy)) {
        m_sMessage = Tr("_eCould_not_save_your_data");
        return false;
    }
    m_sTempFile = copy;
    Session.SetTempFileName(copy.c_str());
    Session.Set("InputFile", m_sInputFile.c_str());
    return true;
}

bool CArticleImportWizard::ImportFile()
{
    // A real import spends the page's action number: a re-posted step imports nothing.
    if (!Session.IsActionPending()) {
        TrackError(errInvalidInput, "%s", Tr("_sBad_form_state"));
        return false;
    }
    Session.SetActionDone();
    const bool done = AnalyseFile(nullptr, true);
    TakeMessage();
    return done;
}

bool CArticleImportWizard::RunStep()
{
    if (ButtonClicked("example")) {
        CAppStatus::SetDownloading(Tr("_sarticles-example.csv"));
        m_Import.WriteSample();
        return true;
    }
    if (ButtonClicked("_aCancel") || ButtonClicked("_aFinish")) {
        m_State.SetStep(0);
        Session.ResetTempFileName();
        return false;
    }
    const unsigned posted = static_cast<unsigned>(std::atol(GetCGIValue("nStep")));
    if (posted != 0)
        m_State.SetStep(posted);
    if (m_State.GetStep() == 0)
        m_State.SetStep(1);
    unsigned step = m_State.GetStep();
    if (ButtonClicked("_aBack")) {
        if (step == 2) {
            step = 1;
            Session.ResetTempFileName();
        } else if (step == 3 && AnalyseFile(nullptr, false)) {
            step = 2;
        }
    } else if (ButtonClicked("_aNext")) {
        if (step == 1 && AnalyseFile(kFileField, false))
            step = 2;
        else if (step == 2 && ImportFile())
            step = 3;
    }
    if (step == 2 && m_cSeparator == 0 && !ButtonClicked("_aNext"))
        AnalyseFile(nullptr, false);
    m_State.SetStep(step);

    if (step >= 2) {
        m_Layout.RowReset();
        m_Layout.RowAdd();
        m_Layout.Set("imp_nign", m_Import.HasTitles() ? "1" : "0");
        m_Layout.Set("imp_sepchar", std::string(1, m_cSeparator == '\t' ? '9' : m_cSeparator).c_str());
        m_Layout.Set("imp_tmpfile", Session.GetTempFileNameA());
        m_Layout.Set("imp_fmt_dt", GetDateFormatA());
        m_Layout.Set("imp_fmt_dec", std::string(1, GetNumFormat()[0]).c_str());
        m_Layout.Set("imp_file", m_sInputFile.c_str());
    }
    EnableFormFields();
    DoForm();
    cgiout("<input type=\"hidden\" name=\"nStep\" value=\"%u\">", step);
    return true;
}

bool CArticleImportWizard::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (!DoOutput())
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    const std::string title = Tr(m_Articles.Title());
    const unsigned step = m_State.GetStep();
    if (std::strcmp(name, "descr") == 0) {
        cgiout("%s: %s +%s +%s +%s", HtmlEscaped(Tr("_sCapabilities")).c_str(),
               HtmlEscaped(Tr("_sImporting_of_new_Articles")).c_str(), HtmlEscaped(Tr("_sInitial_stock")).c_str(),
               HtmlEscaped(Tr("_sUpdating_of_existing_Articles")).c_str(),
               HtmlEscaped(Tr("_sInventory_correction")).c_str());
    } else if (std::strcmp(name, "preview") == 0) {
        m_Import.RenderPreviewTable(nullptr);
    } else if (std::strcmp(name, "ety_title") == 0) {
        cgiData(title.c_str());
    } else if (std::strcmp(name, "message") == 0) {
        if (!m_sMessage.empty())
            cgiouts(m_sMessage.c_str());
    } else if (std::strcmp(name, "repeated") == 0) {
        if (doubleDollar)
            cgiData(Tr("_sRecords_Updated"));
        else
            cgiout("%u", m_Import.Updated());
    } else if (std::strcmp(name, "created") == 0) {
        cgiout("%u", m_Import.Created());
    } else if (std::strcmp(name, "info") == 0) {
        if (!m_sMessage.empty())
            cgiout("<p>%s</p>", m_sMessage.c_str());
        if (step == 1) {
            cgiData(Tr("_sPlease_choose_a_file_then_press_Next"));
        } else if (step == 2 && m_Import.ReadyToImport()) {
            const unsigned records = m_Import.GetNumberOfRecords() - (m_Import.HasTitles() ? 1 : 0);
            cgiout("%s %u %s", HtmlEscaped(Tr("_sPress_Next_to_import")).c_str(), records,
                   HtmlEscaped(title.c_str()).c_str());
        } else if (step == 3) {
            cgiout("%s %u %s %s %u %s", HtmlEscaped(Tr("_sImported")).c_str(), m_Import.Created(),
                   HtmlEscaped(title.c_str()).c_str(), HtmlEscaped(Tr("_sUpdated")).c_str(), m_Import.Updated(),
                   HtmlEscaped(title.c_str()).c_str());
        }
    } else if (std::strcmp(name, "input_file") == 0) {
        cgiData(m_sInputFile.c_str());
    } else if (std::strcmp(name, "buttons") == 0) {
        if (step == 1) {
            DrawControl("_aCancel");
            cgiouts("&nbsp;");
            DrawControl("_aNext");
        } else if (step == 2) {
            DrawControl("_aBack");
            cgiouts("&nbsp;");
            if (m_Import.ReadyToImport())
                DrawControl("_aNext");
        } else {
            DrawControl("_aFinish");
        }
    } else {
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    }
    return true;
}

bool RunArticleImport(CStockItem& articles)
{
    if (AtHome()) {
        Session.Set("_aData_Import", "");
        Session.Set("_aImport_File", "");
        return false;
    }
    if (!CQuorinUser::IsAdmin())
        return false;
    // The top menu's entries post their hidden field always, set to 1 only when clicked.
    const bool clicked = GetCGILong("_aImport_File") != 0;
    if (clicked)
        Session.Set("_aImport_File", "1");
    if (!Session.IsSet("_aImport_File"))
        return false;
    if (GetCGILong("_aData_Import") != 0)
        Session.Set("_aData_Import", "1");
    if (Session.IsSet("_aData_Import")) {
        CArticleImportTable table(articles.IsFamily() ? 'f' : 'a');
        if (table.Home())
            return true;
        Session.Set("_aData_Import", "");
    }
    CArticleImportWizard wizard(articles);
    if (clicked)
        wizard.SetStep(1);
    const bool handled = wizard.RunStep();
    if (handled && wizard.GetStep() == 1 && !CAppStatus::IsDownloading()) {
        AddDataImportMenu(TopMenu);
        if (CBasicApp* app = GetApp())
            app->SetTopMenu(&TopMenu);
    }
    if (handled)
        return true;
    Session.Set("_aImport_File", "");
    return false;
}
