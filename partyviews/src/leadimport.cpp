// The lead import wizard, its analyser and importer, and the lead manager's entry (leadimport.h).
#include "leadimport.h"

#include "basicapp.h"
#include "company.h"
#include "controls.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* Text(const char* key) { return qvString2(nullptr, key); }

const ImportFieldsStruct kFields[kLeadImportFieldCount] = {
    {"lea_num", "_sLead_Ref", "xyz-123"},
    {"lea_dt", "_sLead_Date", ""},
    {"lea_origin", "_sSource", "Website"},
    {"lea_prod", "_sOpportunity", "House in Sintra"},
    {"lea_cnt_name", "_sContact_Person", "Anna Example"},
    {"lea_cnt_phone", "_sPhone", ""},
    {"lea_cnt_email", "_sEmail", "anna@example.com"},
    {"lea_obs", "_sNotes", "All information gathered about the lead should go in this field..."},
    {"lea_ent_name", "_sCompany_Name", ""},
    {"lea_ent_phone", "_sPhone", ""},
    {"lea_ent_email", "_sEmail", ""},
    {"lea_ent_taxid", "_sTaxpayer_ID", ""},
    {"lea_adr_1", "_sAddress", "Bergstrasse 142"},
    {"lea_adr_2", "_sCity", "Zurich"},
    {"lea_adr_3", "_sZip_Code", "CH-8032"},
    {"lea_adr_4", "_sCountry", "CH"},
};

// The longest record the analyser reads (its record buffer).
constexpr unsigned kLineBuffer = 0x8000;
// A taxpayer number shorter than this identifies no lead: short numbers are too often shared.
constexpr size_t kTaxIdMatchLength = 8;
constexpr const char* kInputFileVar = "InputFile";

// Leading blanks and tabs skipped, trailing white space cut.
std::string Trimmed(const char* text)
{
    std::string field(TrimLeft(text));
    TruncateString(field);
    return field;
}

bool Filled(CEntityLead& lead, const char* column)
{
    CCol* col = lead.GetCol(column);
    return col && !col->Empty();
}

}  // namespace

const ImportFieldsStruct* LeadImportFields() { return kFields; }

// ---- CLeadImport ------------------------------------------------------------------------------------------------

CLeadImport::CLeadImport()
    : CAnalyseData(kFields, kLeadImportFieldCount, kLineBuffer), m_pParsed(std::make_unique<CEntityLead>())
{
    m_bParsedReady = m_pParsed && *m_pParsed->TableName();
    m_bReady = m_bParsedReady;
}

CLeadImport::~CLeadImport() = default;

bool CLeadImport::ImportRows()
{
    if (!m_bParsedReady) {
        SetMessage(Text("_eMemory"));
        TrackError(errProgram, "%s", Text("_eMemory"));
        return false;
    }
    m_pParsed->SetImportFormat(GetDateFormatA(), std::string(1, GetNumFormat()[0]).c_str());
    m_nCreated = m_nUpdated = m_nSkipped = 0;
    const char* cursor = m_pData;
    size_t remaining = m_nDataLength;
    unsigned line = 0;
    bool first = true;
    while (ReadLine(cursor, remaining)) {
        ++line;
        StringArray values;
        bool anyValue = false;
        const char* field = m_LineBuffer.data();
        for (unsigned i = 0; i < kLeadImportFieldCount; ++i) {
            m_ColumnBuffer[0] = '\0';
            if (*field)
                DBParseColumnRaw(m_ColumnBuffer.data(), kColumnBufferSize - 1, field, m_cSeparator);
            values.push_back(Trimmed(m_ColumnBuffer.data()));
            anyValue = anyValue || !values.back().empty();
        }
        // Lines without any value are no records (the analysis counts none of them either).
        if (!anyValue)
            continue;
        const bool titles = first && m_bTitles;
        first = false;
        if (!titles && !ImportRecord(values, line))
            return false;
    }
    return true;
}

bool CLeadImport::ImportRecord(const StringArray& values, unsigned line)
{
    CEntityLead& parsed = *m_pParsed;
    parsed.RowClear();
    for (unsigned i = 0; i < kLeadImportFieldCount; ++i) {
        if (!parsed.SetFromImport(kFields[i].name.c_str(), values[i].c_str())) {
            // The run stops here; the leads saved before stay.
            SetMessage(strfmt("%s: %s %u (%s)", HtmlEscaped(Text("_sInvalid_date_format")).c_str(),
                              HtmlEscaped(Text("_sCSV_line")).c_str(), line, HtmlEscaped(values[i].c_str()).c_str()));
            TrackError(errInvalidInput, "%s: %s %u", Text("_sInvalid_date_format"), Text("_sCSV_line"), line);
            return false;
        }
    }

    auto failed = [this] {
        SetMessage(HtmlEscaped(Text("_sError_loading_Leads")).c_str());
        TrackError(errProgram, "%s", Text("_sError_loading_Leads"));
        return false;
    };
    CEntityLead lead;
    const bool found = FindLead(lead);
    if (found) {
        if (!lead.RowModifyLoaded())
            return failed();
        for (const ImportFieldsStruct& column : kFields)
            if (!Filled(lead, column.name.c_str()))
                lead.Set(column.name.c_str(), parsed);
    } else {
        if (!lead.RowAdd())
            return failed();
        for (const ImportFieldsStruct& column : kFields)
            lead.Set(column.name.c_str(), parsed);
    }
    const bool reachable = Filled(lead, "lea_ent_phone") || Filled(lead, "lea_cnt_phone") ||
                           Filled(lead, "lea_ent_email") || Filled(lead, "lea_cnt_email");
    const bool named = Filled(lead, "lea_ent_name") || Filled(lead, "lea_cnt_name");
    if (!reachable || !named) {
        ++m_nSkipped;
        return true;
    }
    if (!lead.RowSave())
        return failed();
    if (found)
        ++m_nUpdated;
    else
        ++m_nCreated;
    return true;
}

bool CLeadImport::FindLead(CEntityLead& lead)
{
    CMyDB* db = ::GetDatabase();
    if (!db)
        return false;
    for (const char* column : {"lea_cnt_email", "lea_ent_email", "lea_ent_taxid"}) {
        const std::string value = m_pParsed->GetStr(column);
        if (value.empty() || (std::strcmp(column, "lea_ent_taxid") == 0 && value.size() < kTaxIdMatchLength))
            continue;
        const std::string escaped = db->EscapeSQLTextData(value.c_str());
        if (lead.RowLoad(strfmt("%s='%s' ORDER BY rfi LIMIT 1", column, escaped.c_str())))
            return true;
    }
    return false;
}

void CLeadImport::WriteSample()
{
    for (unsigned i = 0; i < kLeadImportFieldCount; ++i)
        ExportString(kFields[i].title.c_str(), i + 1 == kLeadImportFieldCount, ',');
    const std::string today = CMyDateTime(CMyDateTime::Today()).FormatDate();
    for (unsigned i = 0; i < kLeadImportFieldCount; ++i)
        ExportText(kFields[i].name == "lea_dt" ? today.c_str() : kFields[i].sample.c_str(),
                   i + 1 == kLeadImportFieldCount, ',');
}

// ---- CLeadImportWizard ------------------------------------------------------------------------------------------

CLeadImportWizard::CLeadImportWizard(CEntityLead& leads) : m_Leads(leads)
{
    if (CBasicApp* app = GetApp())
        app->AddCSS("ent_import.css");
}

CLeadImportWizard::~CLeadImportWizard() = default;

const char* CLeadImportWizard::GetFileName()
{
    m_sFileName = DirPath(dirIncludes, strfmt("ent_import%u.html", m_State.GetStep()));
    return m_sFileName.c_str();
}

bool CLeadImportWizard::AnalyseFile(bool sent, bool import)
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
            TrackError(errProgram, "%s", Text("_sEmpty_file"));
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
    if (bytes.empty()) {
        m_sMessage = "_sEmpty_file";
        TrackError(errProgram, "%s", Text("_sEmpty_file"));
        return false;
    }
    // A UTF-8 byte order mark (the encoding check lets it through) is not part of the first field.
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const bool done = m_Import.Interpreted(bytes.c_str() + start, bytes.size() - start, m_sInputFile.c_str(), import);
    m_sMessage = m_Import.Message();
    m_cSeparator = m_Import.GetSeparator();
    m_bTitles = m_Import.HasTitles();
    if (!done || !sent)
        return done;
    std::string copy = TempFileNameExt("tmp");
    if (copy.empty() || !SaveTempFile(bytes.data(), bytes.size(), copy)) {
        m_sMessage = "_eCould_not_save_your_data";
        return false;
    }
    Session.ResetTempFileName();
    Session.SetTempFileName(copy.c_str());
    Session.Set(kInputFileVar, m_sInputFile.c_str());
    m_sTempFile = copy;
    return true;
}

bool CLeadImportWizard::ImportFile()
{
    // A real import spends the page's action number: a re-posted step imports nothing.
    if (!Session.IsActionPending()) {
        TrackError(errInvalidInput, "%s", Text("_sBad_form_state"));
        AnalyseFile(false, false);
        return false;
    }
    Session.SetActionDone();
    return AnalyseFile(false, true);
}

bool CLeadImportWizard::RunStep()
{
    if (ButtonClicked("example")) {
        CAppStatus::SetDownloading(Text("_sleads-example.csv"));
        m_Import.WriteSample();
        return true;
    }
    if (ButtonClicked("_aCancel") || ButtonClicked("_aFinish")) {
        m_State.SetStep(0);
        Session.ResetTempFileName();
        return false;
    }
    if (FormDataSubmited()) {
        const long posted = GetCGILong("nStep");
        if (posted >= 1 && posted <= 3)
            m_State.SetStep(static_cast<unsigned>(posted));
    }
    unsigned step = m_State.GetStep();
    if (step == 0 || step > 3)
        step = 1;
    if (ButtonClicked("_aBack")) {
        if (step == 2) {
            step = 1;
            Session.ResetTempFileName();
        } else if (step == 3 && AnalyseFile(false, false)) {
            step = 2;
        }
    } else if (ButtonClicked("_aNext")) {
        if (step == 1 && AnalyseFile(true, false))
            step = 2;
        else if (step == 2 && ImportFile())
            step = 3;
    } else if (step == 2) {
        AnalyseFile(false, false);
    }
    m_State.SetStep(step);

    if (step >= 2) {
        m_Layout.RowReset();
        m_Layout.RowAdd();
        m_Layout.Set("imp_nign", m_bTitles ? "1" : "0");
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

void CLeadImportWizard::DrawInfo()
{
    if (!m_sMessage.empty())
        cgiout("<p class=\"\" style=\"font-size:12pt;color:red;margin-top:0\">%s</p>",
               m_sMessage[0] == '_' ? HtmlEscaped(Text(m_sMessage.c_str())).c_str() : m_sMessage.c_str());
    const std::string title = HtmlEscaped(Text(m_Leads.Title()));
    switch (m_State.GetStep()) {
    case 1:
        cgiouts(HtmlEscaped(Text("_sPlease_choose_a_file_then_press_Next")).c_str());
        break;
    case 2:
        if (m_Import.ReadyToImport())
            cgiout("%s %u %s", HtmlEscaped(Text("_sPress_Next_to_import")).c_str(),
                   m_Import.GetNumberOfRecords() - (m_bTitles ? 1 : 0), title.c_str());
        break;
    case 3:
        cgiout("%s %u %s", HtmlEscaped(Text("_sImported")).c_str(), m_Import.Created(), title.c_str());
        break;
    default:
        break;
    }
}

void CLeadImportWizard::DrawButtons()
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
        if (m_Import.ReadyToImport())
            DrawControl("_aNext");
        break;
    default:
        DrawControl("_aFinish");
        break;
    }
}

bool CLeadImportWizard::RenderVar(const char* name, bool doubleDollar, bool query)
{
    const std::string variable = name ? name : "";
    const bool known = variable == "descr" || variable == "preview" || variable == "ety_title" ||
                       variable == "message" || variable == "repeated" || variable == "created" ||
                       variable == "info" || variable == "input_file" || variable == "buttons";
    if (!known)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    if (!DoOutput())
        return true;
    if (variable == "descr") {
        cgiouts(HtmlEscaped(Text("_sInsert_or_update_Leads_from_CSV_File")).c_str());
    } else if (variable == "preview") {
        m_Import.RenderPreviewTable(&m_Leads);
    } else if (variable == "ety_title") {
        cgiouts(HtmlEscaped(Text(m_Leads.Title())).c_str());
    } else if (variable == "message") {
        if (!m_sMessage.empty())
            cgiouts(m_sMessage[0] == '_' ? HtmlEscaped(Text(m_sMessage.c_str())).c_str() : m_sMessage.c_str());
    } else if (variable == "repeated") {
        if (doubleDollar)
            cgiouts(HtmlEscaped(Text("_sRecords_Updated")).c_str());
        else
            cgiout("%u", m_Import.Updated());
    } else if (variable == "created") {
        cgiout("%u", m_Import.Created());
    } else if (variable == "info") {
        DrawInfo();
    } else if (variable == "input_file") {
        cgiouts(HtmlEscaped(m_sInputFile.c_str()).c_str());
    } else {
        DrawButtons();
    }
    return true;
}

// ---- The lead manager's entry -----------------------------------------------------------------------------------

bool RunLeadImport(CEntityLead& leads)
{
    if (AtHome()) {
        Session.Set("_aData_Import", "");
        Session.Set("_aImport_File", "");
        return false;
    }
    // The top menu's entries post their hidden field always, set to 1 only when clicked.
    const bool clicked = GetCGILong("_aData_Import") != 0;
    if (clicked)
        Session.Set("_aData_Import", "1");
    else if (*GetCGIValue("call_step"))
        return false;   // the user went to a lead page; the wizard waits
    if (!Session.IsSet("_aData_Import"))
        return false;
    bool answered = false;
    {
        CLeadImportWizard wizard(leads);
        if (clicked)
            wizard.SetStep(1);
        answered = wizard.RunStep();
    }
    if (!answered)
        Session.Set("_aData_Import", "");
    return answered;
}
