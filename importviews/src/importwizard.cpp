// The three-step wizard of the fixed-format imports (importwizard.h).
#include "importwizard.h"

#include "basicapp.h"
#include "controls.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Leads the user through choosing a file, previewing it and seeing the import's result, one
// request per page. RunStep turns the clicked button into a step, calling AnalyseFile or
// ImportFile where the file is needed, and then draws the form, whose variables RenderVar maps to
// the Draw methods. Between requests the session keeps the name of the saved copy and the user's
// own file name, while the preview and counts live in m_Analyser and are rebuilt from that copy.
constexpr const char* kInputFileVar = "InputFile";
constexpr unsigned kLastStep = 3;

}  // namespace

CImportWizard::CImportWizard(CAnalyseData& analyser, CKelmTable& records, const ImportWizardSetup& setup)
    : m_Analyser(analyser), m_Records(records), m_Setup(setup)
{
    if (CBasicApp* app = GetApp())
        app->AddCSS("ent_import.css");
}

CImportWizard::~CImportWizard() = default;

// The template follows the step, ent_import2.html for step 2, so the step must be stored before
// the form is drawn. The path is held in a member because the returned pointer must stay valid
// after the return.
const char* CImportWizard::GetFileName()
{
    m_sFileName = DirPath(dirIncludes, strfmt("ent_import%u.html", m_State.GetStep()));
    return m_sFileName.c_str();
}

std::string CImportWizard::AnalysisMessage() { return m_Analyser.Message(); }

// With sent set, reads the upload and, if it is accepted, saves a copy for the following steps;
// otherwise reads that copy again. The import flag is passed on to Interpreted, which then also
// stores the rows.
bool CImportWizard::AnalyseFile(bool sent, bool import)
{
    std::string path;
    if (sent) {
        char name[1024] = {}, type[256] = {};
        size_t size = 0;
        const bool given = GetFormFile("imp_file", name, sizeof name, type, sizeof type, size) &&
                           GetFormFileTempPath("imp_file", path);
        m_sInputFile = name;
        if (!given || size == 0) {
            m_sMessage = "_sEmpty_file";
            TrackError(errInvalidInput, "%s", Text("_sEmpty_file"));
            return false;
        }
        if (!CImportTable::CheckFileEncoding(path))
            return false;
    } else {
        path = Session.GetTempFileNameA();
        m_sInputFile = Session.Get(kInputFileVar);
        // Only the wizard's own copy is read: a path that leads anywhere else is taken as no file.
        if (path.empty() || !CImportTable::IsLocalCopy(path))
            path.clear();
    }
    std::string bytes;
    if (!path.empty()) {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Covers a cleared path and a file that could not be opened as well as an empty one, since
    // each of them leaves no bytes.
    if (bytes.empty()) {
        m_sMessage = "_sEmpty_file";
        TrackError(errInvalidInput, "%s", Text("_sEmpty_file"));
        return false;
    }
    // A UTF-8 byte order mark (the encoding check lets it through) is not part of the first field.
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const bool done =
        m_Analyser.Interpreted(bytes.c_str() + start, bytes.size() - start, m_sInputFile.c_str(), import);
    // Taken over before the result is tested, because a file with the wrong field count succeeds
    // here and still has a message to show.
    m_sMessage = AnalysisMessage();
    m_cSeparator = m_Analyser.GetSeparator();
    m_bTitles = m_Analyser.HasTitles();
    if (!done || !sent)
        return done;
    std::string copy = TempFileNameExt("tmp");
    // The copy keeps any byte order mark, which the next read skips again. It is written before
    // the session's names change, so a failed save leaves the earlier ones in place.
    if (copy.empty() || !SaveTempFile(bytes.data(), bytes.size(), copy)) {
        m_sMessage = "_eCould_not_save_your_data";
        return false;
    }
    Session.ResetTempFileName();
    Session.SetTempFileName(copy.c_str());
    Session.Set(kInputFileVar, m_sInputFile.c_str());
    return true;
}

bool CImportWizard::ImportFile()
{
    // A real import spends the page's action number: a re-posted step imports nothing.
    if (!Session.IsActionPending()) {
        TrackError(errInvalidInput, "%s", Text("_sBad_form_state"));
        // Rebuilds the preview without importing, because the false return keeps the user on step
        // 2, whose page needs it.
        AnalyseFile(false, false);
        return false;
    }
    // Spent before the import starts, so an attempt that fails midway cannot be posted again from
    // the same page either.
    Session.SetActionDone();
    return AnalyseFile(false, true);
}

// Returns false when the user has left the wizard, and true when a page or the sample file was
// written.
bool CImportWizard::RunStep()
{
    if (ButtonClicked("example")) {
        CAppStatus::SetDownloading(Text(m_Setup.exampleFile));
        m_Analyser.WriteSample();
        return true;
    }
    if (ButtonClicked("_aCancel") || ButtonClicked("_aFinish")) {
        // Step 0 is read as step 1 on the next run, so a cancelled or finished wizard starts
        // afresh.
        m_State.SetStep(0);
        Session.ResetTempFileName();
        return false;
    }
    if (FormDataSubmited()) {
        // The page's own step replaces the stored one, so a button acts on the page it was clicked
        // on. A value outside 1 to 3 is ignored.
        const long posted = GetCGILong("nStep");
        if (posted >= 1 && posted <= static_cast<long>(kLastStep))
            m_State.SetStep(static_cast<unsigned>(posted));
    }
    unsigned step = m_State.GetStep();
    if (step == 0 || step > kLastStep)
        step = 1;
    if (ButtonClicked("_aBack")) {
        // Going back to step 1 drops the saved copy, since a new file will be chosen. Going back
        // from 3 needs the copy to fill the preview, and the step stays at 3 if it cannot be
        // analysed.
        if (step == 2) {
            step = 1;
            Session.ResetTempFileName();
        } else if (step == 3 && AnalyseFile(false, false)) {
            step = 2;
        }
    } else if (ButtonClicked("_aNext")) {
        // Moves on only when the work succeeded; otherwise the same page is drawn again with the
        // message left by AnalyseFile.
        if (step == 1 && AnalyseFile(true, false))
            step = 2;
        else if (step == 2 && ImportFile())
            step = 3;
    } else if (step == 2) {
        // Redrawing step 2 without either button needs a fresh analysis, as the preview does not
        // survive the request.
        AnalyseFile(false, false);
    }
    m_State.SetStep(step);

    if (step >= 2) {
        m_Layout.RowReset();
        // Void: the row only carries the wizard's values for the form drawn below, set whether or not the add was
        // taken.
        (void)m_Layout.RowAdd();
        m_Layout.Set("imp_nign", m_bTitles ? "1" : "0");
        // A tab is sent as the digit 9, its character code; other separators go as themselves.
        m_Layout.Set("imp_sepchar", std::string(1, m_cSeparator == '\t' ? '9' : m_cSeparator).c_str());
        m_Layout.Set("imp_tmpfile", Session.GetTempFileNameA());
        m_Layout.Set("imp_fmt_dt", GetDateFormatA());
        m_Layout.Set("imp_fmt_dec", std::string(1, GetNumFormat()[0]).c_str());
        m_Layout.Set("imp_file", m_sInputFile.c_str());
    }
    EnableFormFields();
    DoForm();
    cgiHiddenInput("nStep", static_cast<long>(step));
    return true;
}

void CImportWizard::DrawMessage()
{
    // A leading underscore marks a resource key, which is translated and escaped here. Other text
    // goes out unchanged, so whoever builds it must escape it first, as Interpreted does with the
    // file name.
    if (!m_sMessage.empty())
        cgiouts(m_sMessage[0] == '_' ? HtmlEscaped(Text(m_sMessage.c_str())).c_str() : m_sMessage.c_str());
}

void CImportWizard::DrawInfo()
{
    if (!m_sMessage.empty()) {
        cgiouts("<p class=\"\" style=\"font-size:12pt;color:red;margin-top:0\">");
        DrawMessage();
        cgiouts("</p>");
    }
    const std::string title = HtmlEscaped(Text(m_Records.Title()));
    switch (m_State.GetStep()) {
    case 1:
        cgiouts(HtmlEscaped(Text("_sPlease_choose_a_file_then_press_Next")).c_str());
        break;
    case 2:
        // The record count includes the titles row: 11 rows with titles are announced as 10. When
        // the field count is wrong, just the message above appears.
        if (m_Analyser.ReadyToImport())
            cgiout("%s %u %s", HtmlEscaped(Text("_sPress_Next_to_import")).c_str(),
                   m_Analyser.GetNumberOfRecords() - (m_bTitles ? 1 : 0), title.c_str());
        break;
    case 3:
        cgiout("%s %u %s", HtmlEscaped(Text("_sImported")).c_str(), m_Analyser.Created(), title.c_str());
        if (m_Setup.countUpdated)
            cgiout(" %s %u %s", HtmlEscaped(Text("_sUpdated")).c_str(), m_Analyser.Updated(), title.c_str());
        break;
    default:
        break;
    }
}

void CImportWizard::DrawButtons()
{
    switch (m_State.GetStep()) {
    case 1:
        DrawControl("_aCancel");
        cgiouts("&nbsp;");
        DrawControl("_aNext");
        break;
    case 2:
        DrawControl("_aBack");
        cgiouts("&nbsp;");
        // Hiding the button is only for display; Interpreted checks the field count again when
        // importing.
        if (m_Analyser.ReadyToImport())
            DrawControl("_aNext");
        break;
    default:
        DrawControl("_aFinish");
        break;
    }
}

bool CImportWizard::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CImportWizard;
    // Built once, on the first call. The handlers share one signature so that the table can hold
    // them, and names not listed go to CHtmlForm.
    static const CVarHandlers<Self> kVariables = {
        {"descr", &Self::DrawDescriptionVar},
        {"preview", &Self::DrawPreviewVar},
        {"ety_title", &Self::DrawTitleVar},
        {"message", &Self::DrawMessageVar},
        {"repeated", &Self::DrawUpdatedVar},
        {"created", &Self::DrawCreatedVar},
        {"info", &Self::DrawInfoVar},
        {"input_file", &Self::DrawInputFileVar},
        {"buttons", &Self::DrawButtonsVar},
    };
    const auto handler = kVariables.Find(name);
    if (!handler)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    // The wizard's own variables are no columns of the form: the scanning pass passes them by.
    if (!DoOutput())
        return true;
    return (this->*handler)(name, doubleDollar, query);
}

bool CImportWizard::DrawDescriptionVar(const char*, bool, bool)
{
    DrawDescription();
    return true;
}

bool CImportWizard::DrawPreviewVar(const char*, bool, bool)
{
    // Without the form, the table shows the file's texts as read instead of formatting them
    // through the columns of m_Records.
    m_Analyser.RenderPreviewTable(m_Setup.previewInForm ? &m_Records : nullptr);
    return true;
}

bool CImportWizard::DrawTitleVar(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(Text(m_Records.Title())).c_str());
    return true;
}

bool CImportWizard::DrawMessageVar(const char*, bool, bool)
{
    DrawMessage();
    return true;
}

bool CImportWizard::DrawUpdatedVar(const char*, bool doubleDollar, bool)
{
    // The doubled form of the variable prints the label, the single form the number.
    if (doubleDollar)
        cgiouts(HtmlEscaped(Text("_sRecords_Updated")).c_str());
    else
        cgiout("%u", m_Analyser.Updated());
    return true;
}

bool CImportWizard::DrawCreatedVar(const char*, bool, bool)
{
    cgiout("%u", m_Analyser.Created());
    return true;
}

bool CImportWizard::DrawInfoVar(const char*, bool, bool)
{
    DrawInfo();
    return true;
}

bool CImportWizard::DrawInputFileVar(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(m_sInputFile.c_str()).c_str());
    return true;
}

bool CImportWizard::DrawButtonsVar(const char*, bool, bool)
{
    DrawButtons();
    return true;
}
