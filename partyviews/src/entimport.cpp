// The entity import wizard, its analyser and importer, and the module's entry (entimport.h).
#include "entimport.h"

#include "entdetails.h"

#include "topmenu.h"

#include "basicapp.h"
#include "company.h"
#include "controls.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* Text(const char* key) { return qvString2(nullptr, key); }

const ImportFieldsStruct kFields[kEntityImportFieldCount] = {
    {"ent_id", "_sCode/ID", "C1001"},
    {"ent_name", "_sName", "Example Trading Company"},
    {"ent_name2", "_sName_(cont.)", ""},
    {"ent_phone", "_sPhone", "+351 210 000 000"},
    {"ent_phone2", "_sPhone_2", ""},
    {"ent_fax", "_sFax", ""},
    {"ent_mobile", "_sMobile", "+351 910 000 000"},
    {"ent_email", "_sEmail", "office@example.com"},
    {"ent_www", "_sWeb_Page", "www.example.com"},
    {"adr_1", "_sAddress", "1 Example Street"},
    {"adr_2", "_sAddress_Line_2", "Lisbon"},
    {"adr_3", "_sZip_Code", "1000-001"},
    {"adr_4", "_sCountry", "Portugal"},
    {"cnt_name", "_sContact_Person", "Ann Example"},
    {"cnt_phone", "_sContact_Phone", "+351 210 000 001"},
    {"cnt_ext", "_sContact_Extension", "12"},
    {"cnt_mobile", "_sContact_Mobile", ""},
    {"cnt_email", "_sContact_Email", "ann@example.com"},
    {"cnt_birth", "_sBirth_Date", ""},
    {"ent_kword", "_sKeyword", "EXAMPLE"},
    {"ent_geo", "_sGeographic_Area", ""},
    {"ent_taxid", "_sTaxpayer_ID", "500000000"},
    {"ent_cond", "_sTerms", ""},
    {"ent_payday", "_sPayment_Day", ""},
    {"ent_bal_ini", "_sStarting_Balance", ""},
    {"ent_bal_dt", "_sBalance_Date", ""},
    {"ent_obs", "_sComments", "Imported from the example file"},
};

constexpr unsigned kLineBuffer = 32768;
constexpr int kNameWidth = 40;
// The session values of the wizard's stored copy and the name the file was sent under.
constexpr const char* kTempFileVar = "eimp:tmpfile";
constexpr const char* kInputFileVar = "InputFile";

// Leading blanks and tabs skipped, trailing white space cut.
std::string Trimmed(const char* text)
{
    std::string field(TrimLeft(text));
    TruncateString(field);
    return field;
}

bool Prefixed(const std::string& name, const char* prefix) { return name.compare(0, 4, prefix) == 0; }

// The text of an example field, quoted for the system's field reader.
std::string SampleField(const std::string& text) { return "\"" + ExportFieldText(text.c_str()) + "\""; }

}  // namespace

const ImportFieldsStruct* EntityImportFields() { return kFields; }

// ---- CEntImportData ---------------------------------------------------------------------------------------------

CEntImportData::CEntImportData(EntTypeEnum kind)
    : CAnalyseData(kFields, kEntityImportFieldCount, kLineBuffer), m_eKind(kind), m_Entities(nullptr, kind),
      m_Addresses(nullptr, kind), m_Contacts(nullptr, kind), m_Heads(nullptr, kind)
{
    const std::string decimalMark(1, GetNumFormat()[0]);
    for (CKelmTable* table : {static_cast<CKelmTable*>(&m_Entities), static_cast<CKelmTable*>(&m_Addresses),
                              static_cast<CKelmTable*>(&m_Contacts)})
        table->SetImportFormat(GetDateFormatA(), decimalMark.c_str());
    m_bReady = *m_Entities.TableName() && *m_Addresses.TableName() && *m_Contacts.TableName() &&
               *m_Heads.TableName();
}

CEntImportData::~CEntImportData() = default;

bool CEntImportData::ImportRows()
{
    if (!m_bReady)
        return false;
    const char* cursor = m_pData;
    size_t remaining = m_nDataLength;
    bool first = true;
    unsigned records = 0;
    bool stop = false;
    while (ReadLine(cursor, remaining)) {
        StringArray fields;
        bool allEmpty = true;
        const char* field = m_LineBuffer.data();
        while (*field && fields.size() < kEntityImportFieldCount) {
            DBParseColumnRaw(m_ColumnBuffer.data(), kColumnBufferSize - 1, field, m_cSeparator);
            fields.push_back(Trimmed(m_ColumnBuffer.data()));
            allEmpty = allEmpty && fields.back().empty();
        }
        if (allEmpty)
            continue;
        const bool titles = first && m_bTitles;
        first = false;
        if (titles)
            continue;
        fields.resize(kEntityImportFieldCount);
        ++records;
        ImportRecord(fields, stop);
        if (stop)
            break;
    }
    LogError("CEntImportData", static_cast<int>(records), "EndOfImportFile");
    return !stop;
}

bool CEntImportData::StartRows(const std::string& code, unsigned long& existing)
{
    existing = 0;
    CMyDB* db = ::GetDatabase();
    if (!code.empty() && db &&
        m_Entities.RowLoad(strfmt("ent_id='%s'", db->EscapeSQLTextData(AdjustedCode(code.c_str(), 15))))) {
        existing = static_cast<unsigned long>(m_Entities.GetInt("rfi"));
        if (!m_Entities.RowCanModify() || !m_Entities.RowModifyLoaded()) {
            TrackError(errProgram, "%s", Text("_sCould_not_update_an_entity"));
            return false;
        }
        if (m_Addresses.LoadBusinessAddress(existing) ? !m_Addresses.RowModifyLoaded() : !m_Addresses.RowAdd()) {
            TrackError(errProgram, "%s", Text("_sCould_not_update_an_entity_address"));
            return false;
        }
        const bool contact = m_Contacts.RowLoad(strfmt("cnt_ent=%lu AND rfi=(SELECT MIN(rfi) FROM %s WHERE cnt_ent=%lu)",
                                                       existing, m_Contacts.TableName(), existing));
        if (contact ? !m_Contacts.RowModifyLoaded() : !m_Contacts.RowAdd()) {
            TrackError(errProgram, "%s", Text("_sCould_not_update_an_entity_contact"));
            return false;
        }
        return true;
    }
    return m_Entities.RowAdd() && m_Addresses.RowAdd() && m_Contacts.RowAdd();
}

bool CEntImportData::TakeFields(const StringArray& fields, std::string& refused)
{
    bool nameSplit = false;
    for (unsigned i = 0; i < kEntityImportFieldCount; ++i) {
        const std::string& name = kFields[i].name;
        std::string value = fields[i];
        CKelmTable* table = Prefixed(name, "ent_")   ? static_cast<CKelmTable*>(&m_Entities)
                            : Prefixed(name, "adr_") ? static_cast<CKelmTable*>(&m_Addresses)
                                                     : static_cast<CKelmTable*>(&m_Contacts);
        if (name == "ent_name" && value.size() > static_cast<size_t>(kNameWidth)) {
            std::string first, second;
            BreakString(value.c_str(), kNameWidth, first, second);
            value = first;
            nameSplit = m_Entities.SetFromImport("ent_name2", Trimmed(second.c_str()).c_str());
        } else if (name == "ent_name2" && value.empty() && nameSplit) {
            continue;
        }
        if (!table->SetFromImport(name.c_str(), value.c_str())) {
            refused = name;
            return false;
        }
    }
    // A long first address line without a second one is spread over both.
    const std::string line1 = fields[9];
    if (fields[10].empty() && line1.size() > static_cast<size_t>(kNameWidth)) {
        std::string first, second;
        BreakString(line1.c_str(), kNameWidth, first, second);
        if (!m_Addresses.SetFromImport("adr_1", first.c_str()) ||
            !m_Addresses.SetFromImport("adr_2", Trimmed(second.c_str()).c_str())) {
            refused = "adr_1";
            return false;
        }
    }
    return true;
}

bool CEntImportData::ImportRecord(const StringArray& fields, bool& stop)
{
    stop = false;
    unsigned long existing = 0;
    if (!StartRows(fields[0], existing))
        return false;
    std::string refused;
    if (!TakeFields(fields, refused)) {
        TrackError(errInvalidInput, "%s: %s (%s)", Text("_sCould_not_save_an_item"), Text("_sInvalid_input"),
                   refused.c_str());
        return false;
    }
    auto any = [&fields](unsigned from, unsigned to) {
        for (unsigned i = from; i <= to; ++i)
            if (!fields[i].empty())
                return true;
        return false;
    };
    const bool address = any(9, 12);
    const bool contact = any(13, 17);

    CMyDB* db = ::GetDatabase();
    const bool own = db && !CQuorinDB::UnderTransaction() && db->BeginWork();
    m_Entities.Set("ent_imp", 1L);
    if (!m_Entities.RowSave()) {
        if (own)
            db->RollbackWork();
        SetMessage("_sCould_not_save_an_item");
        TrackError(errProgram, "%s", Text("_sCould_not_save_an_item"));
        stop = true;
        return false;
    }
    unsigned long id = existing;
    if (id == 0)
        id = m_Entities.GetCurrentRFI();
    if (id == 0 && db)
        id = static_cast<unsigned long>(db->GetLastSerial());
    bool ok = CEntDetails::SaveStartingBalance(m_eKind, m_Heads, id, m_Entities.GetDateTime("ent_bal_dt"), existing == 0,
                                                m_Entities.GetMoney("ent_bal_ini"));
    if (ok && address) {
        ok = m_Addresses.Set("adr_ent", id) && m_Addresses.Set("adr_type", "B1") && m_Addresses.RowSave();
        if (!ok)
            TrackError(errProgram, "%s", Text("_sCould_not_update_an_entity_address"));
    }
    if (ok && contact) {
        ok = m_Contacts.Set("cnt_ent", id) && m_Contacts.RowSave();
        if (!ok)
            TrackError(errProgram, "%s", Text("_sCould_not_update_an_entity_contact"));
    }
    if (own) {
        if (ok)
            ok = db->CommitWork();
        if (!ok)
            db->RollbackWork();
    }
    if (!ok)
        return false;
    if (existing)
        ++m_nUpdated;
    else
        ++m_nCreated;
    return true;
}

void CEntImportData::WriteSample()
{
    std::string titles;
    std::string values;
    const std::string mark(1, GetNumFormat()[0]);
    const CMyDateTime balanceDate = CMyDateTime() - 60;
    for (unsigned i = 0; i < kEntityImportFieldCount; ++i) {
        const std::string separator = i == 0 ? "" : ",";
        titles += separator + SampleField(Text(kFields[i].title.c_str()));
        std::string value = kFields[i].sample;
        if (kFields[i].name == "ent_bal_ini")
            value = "30460" + mark + "81";
        else if (kFields[i].name == "ent_bal_dt")
            value = balanceDate.FormatDate();
        values += separator + SampleField(value);
    }
    cgiout("%s\r\n%s\r\n", titles.c_str(), values.c_str());
}

// ---- CEntImportWizard -------------------------------------------------------------------------------------------

CEntImportWizard::CEntImportWizard(CEntityFile& entities)
    : m_Data(entities.GetEntType()), m_pEntities(&entities)
{
    if (CBasicApp* app = GetApp())
        app->AddCSS("ent_import.css");
}

CEntImportWizard::~CEntImportWizard() = default;

const char* CEntImportWizard::GetFileName()
{
    m_sFileName = DirPath(strfmt("www/includes/ent_import%u.html", m_State.GetStep()));
    return m_sFileName.c_str();
}

void CEntImportWizard::ForgetTempFile()
{
    const std::string path = Session.Get(kTempFileVar);
    if (!path.empty() && CImportTable::IsLocalCopy(path))
        std::remove(path.c_str());
    Session.Set(kTempFileVar, "");
    m_sTempFile.clear();
}

bool CEntImportWizard::AnalyseSentFile()
{
    char name[1024] = {};
    char contentType[256] = {};
    size_t size = 0;
    std::string upload;
    if (!GetFormFile("imp_file", name, sizeof name, contentType, sizeof contentType, size) ||
        !GetFormFileTempPath("imp_file", upload) || size == 0) {
        m_sMessage = "_sEmpty_file";
        TrackError(errInvalidInput, "%s", Text("_sEmpty_file"));
        return false;
    }
    m_sInputFile = name;
    if (!CImportTable::CheckFileEncoding(upload)) {
        m_sMessage = HtmlEscaped(name) + ": " + Text("_sNot_a_valid_Text/CSV_file");
        return false;
    }
    m_Bytes.assign(size + 1, '\0');
    if (GetFormFileData("imp_file", m_Bytes.data(), size) != size) {
        m_sMessage = "_sEmpty_file";
        return false;
    }
    // A UTF-8 byte order mark (the encoding check let it through) is not part of the first field.
    const size_t skip = size >= 3 && static_cast<unsigned char>(m_Bytes[0]) == 0xEF &&
                                static_cast<unsigned char>(m_Bytes[1]) == 0xBB &&
                                static_cast<unsigned char>(m_Bytes[2]) == 0xBF
                            ? 3
                            : 0;
    const bool analysed = m_Data.Interpreted(m_Bytes.data() + skip, size - skip, name, false);
    m_sMessage = m_Data.Message();
    if (!analysed)
        return false;
    m_cSeparator = m_Data.GetSeparator();
    ForgetTempFile();
    std::string copy = TempFileNameExt("tmp");
    if (copy.empty() || !SaveTempFile(m_Bytes.data() + skip, size - skip, copy)) {
        m_sMessage = "_eCould_not_save_your_data";
        return false;
    }
    m_sTempFile = copy;
    Session.Set(kTempFileVar, copy.c_str());
    Session.Set(kInputFileVar, name);
    return true;
}

bool CEntImportWizard::AnalyseStoredFile(bool import)
{
    const std::string path = Session.Get(kTempFileVar);
    FILE* file = nullptr;
    // Only the wizard's own copy is read: a path that leads anywhere else is taken as no file.
    if (!path.empty() && CImportTable::IsLocalCopy(path))
        file = std::fopen(path.c_str(), "rb");
    if (!file) {
        m_sMessage = "_sEmpty_file";
        TrackError(errProgram, "%s", Text("_sEmpty_file"));
        return false;
    }
    m_Bytes.clear();
    char block[16385];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0)
        m_Bytes.insert(m_Bytes.end(), block, block + read);
    std::fclose(file);
    const size_t size = m_Bytes.size();
    m_Bytes.push_back('\0');
    m_sTempFile = path;
    m_sInputFile = Session.Get(kInputFileVar);
    const bool done = m_Data.Interpreted(m_Bytes.data(), size, m_sInputFile.c_str(), import);
    m_sMessage = m_Data.Message();
    m_cSeparator = m_Data.GetSeparator();
    return done;
}

bool CEntImportWizard::RunStep()
{
    if (ButtonClicked("example")) {
        CAppStatus::SetDownloading(Text("_scontacts-example.csv"));
        m_Data.WriteSample();
        return true;
    }
    if (ButtonClicked("_aCancel") || ButtonClicked("_aFinish")) {
        m_State.SetStep(0);
        ForgetTempFile();
        return false;
    }
    if (FormDataSubmited()) {
        const long posted = GetCGILong("nStep");
        unsigned step = m_State.GetStep();
        if (posted > 0 && posted <= 3) {
            step = static_cast<unsigned>(posted);
            m_State.SetStep(step);
        }
        if (ButtonClicked("_aBack")) {
            if (step == 2) {
                m_State.SetStep(1);
                ForgetTempFile();
            } else if (step == 3 && AnalyseStoredFile(false)) {
                m_State.SetStep(2);
            }
        } else if (ButtonClicked("_aNext")) {
            if (step == 1) {
                if (AnalyseSentFile())
                    m_State.SetStep(2);
            } else if (step == 2) {
                // An import runs once per page: a re-posted step finds its action number done.
                if (!Session.IsActionPending()) {
                    TrackError(errInvalidInput, "%s", Text("_sBad_form_state"));
                    AnalyseStoredFile(false);
                } else {
                    const bool imported = AnalyseStoredFile(true);
                    Session.SetActionDone();
                    if (imported)
                        m_State.SetStep(3);
                }
            }
        } else if (step >= 2) {
            AnalyseStoredFile(false);
        }
    }
    unsigned step = m_State.GetStep();
    if (step == 0 || step > 3) {
        step = 1;
        m_State.SetStep(step);
    }
    if (step == 1) {
        EnableFormFields();
    } else {
        m_ImportFile.Set("imp_nign", m_Data.HasTitles() ? 1L : 0L);
        m_ImportFile.Set("imp_sepchar", std::string(1, m_cSeparator == '\t' ? '9' : m_cSeparator).c_str());
        m_ImportFile.Set("imp_tmpfile", m_sTempFile.c_str());
        m_ImportFile.Set("imp_fmt_dt", GetDateFormatA());
        m_ImportFile.Set("imp_fmt_dec", std::string(1, GetNumFormat()[0]).c_str());
        m_ImportFile.Set("imp_file", m_sInputFile.c_str());
        EnableFormFields();
    }
    ProcessHtmlForm(false);
    cgiHiddenInput("nStep", static_cast<long>(step));
    return true;
}

void CEntImportWizard::DrawInfo()
{
    if (!m_sMessage.empty())
        cgiout("<p style=\"color:red;font-size:12pt;margin-top:0\">%s</p>",
               m_sMessage[0] == '_' ? HtmlEscaped(Text(m_sMessage.c_str())).c_str() : m_sMessage.c_str());
    const unsigned step = m_State.GetStep();
    const std::string title = HtmlEscaped(Text(m_pEntities->Title()));
    if (step == 1) {
        cgiouts(HtmlEscaped(Text("_sPlease_choose_a_file_then_press_Next")).c_str());
    } else if (step == 2 && m_Data.ReadyToImport()) {
        const unsigned records = m_Data.GetNumberOfRecords() - (m_Data.HasTitles() ? 1 : 0);
        cgiout("%s %u %s", HtmlEscaped(Text("_sPress_Next_to_import")).c_str(), records, title.c_str());
    } else if (step == 3) {
        cgiout("%s %u %s", HtmlEscaped(Text("_sImported")).c_str(), m_Data.Created(), title.c_str());
    }
}

void CEntImportWizard::DrawButtons()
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
        if (m_Data.ReadyToImport())
            DrawControl("_aNext");
        break;
    default:
        DrawControl("_aFinish");
        break;
    }
}

bool CEntImportWizard::RenderVar(const char* name, bool doubleDollar, bool query)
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
        cgiout("%s. ", HtmlEscaped(Text("_sImporting_of_new_records_and_initial_balance")).c_str());
    } else if (variable == "preview") {
        m_Data.RenderPreviewTable(m_pEntities);
    } else if (variable == "ety_title") {
        cgiouts(HtmlEscaped(Text(m_pEntities->Title())).c_str());
    } else if (variable == "message") {
        if (!m_sMessage.empty())
            cgiouts(m_sMessage[0] == '_' ? HtmlEscaped(Text(m_sMessage.c_str())).c_str() : m_sMessage.c_str());
    } else if (variable == "repeated") {
        if (doubleDollar)
            cgiouts(HtmlEscaped(Text("_sRecords_Updated")).c_str());
        else
            cgiout("%u", m_Data.Updated());
    } else if (variable == "created") {
        cgiout("%u", m_Data.Created());
    } else if (variable == "info") {
        DrawInfo();
    } else if (variable == "input_file") {
        cgiouts(HtmlEscaped(m_sInputFile.c_str()).c_str());
    } else {
        DrawButtons();
    }
    return true;
}

// ---- The module's entry -------------------------------------------------------------------------------------------

bool RunEntityImport(CEntityFile& entities)
{
    if (AtHome()) {
        Session.Set("_aData_Import", "");
        Session.Set("_aImport_File", "");
        return false;
    }
    if (!CQuorinUser::IsAdmin())
        return false;
    const bool importClicked = GetCGILong("_aImport_File") != 0;
    if (importClicked)
        Session.Set("_aImport_File", "1");
    if (std::string(Session.Get("_aImport_File")) != "1")
        return false;
    if (GetCGILong("_aData_Import") != 0)
        Session.Set("_aData_Import", "1");
    if (std::string(Session.Get("_aData_Import")) == "1") {
        CLoadEntities general(entities.GetEntType());
        if (general.Home())
            return true;
        Session.Set("_aData_Import", "");
    }
    std::unique_ptr<CEntImportWizard> wizard = std::make_unique<CEntImportWizard>(entities);
    if (importClicked)
        wizard->State().SetStep(1);
    const bool handled = wizard->RunStep();
    if (handled && wizard->State().GetStep() == 1 && !CAppStatus::IsDownloading()) {
        AddDataImportMenu(TopMenu);
        if (CBasicApp* app = GetApp())
            app->SetTopMenu(&TopMenu);
    }
    wizard.reset();
    if (handled)
        return true;
    Session.Set("_aImport_File", "");
    return false;
}
