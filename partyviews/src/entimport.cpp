// The entity import wizard, its analyser and importer, and the module's entry (entimport.h).
#include "entimport.h"

#include "entdetails.h"

#include "topmenu.h"

#include "basicapp.h"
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

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the whole import: the row order is the expected column order of the file, and each name
// says which table takes the value. Lines are cut into fields in this order, routed by the name's
// four-character prefix, then saved as entity, address and contact, while titles and samples
// supply the example file. Other code relies on fixed positions: 0 is the code, 9 and 10 the
// address lines, 9 to 12 the address block, 13 to 17 the contact block. Moving or inserting a row
// means changing those numbers too.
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
// Serves both the entity name and the first address line as the length above which text is spread
// over two columns.
constexpr int kNameWidth = 40;

// Leading blanks and tabs skipped, trailing white space cut.
std::string Trimmed(const char* text)
{
    std::string field(TrimLeft(text));
    TruncateString(field);
    return field;
}

// Compares exactly four characters, so the prefix passed must itself be four long, such as "ent_".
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
    // Dates and amounts arrive as text, so these three tables must know the user's date format and
    // decimal mark before any field is set. m_Heads is left out because it gets no text from the
    // file.
    for (CKelmTable* table : {static_cast<CKelmTable*>(&m_Entities), static_cast<CKelmTable*>(&m_Addresses),
                              static_cast<CKelmTable*>(&m_Contacts)})
        table->SetImportFormat(GetDateFormatA(), decimalMark.c_str());
    // An empty table name for any of the four leaves the object not ready, and ImportRows then
    // refuses to start.
    m_bReady = *m_Entities.TableName() && *m_Addresses.TableName() && *m_Contacts.TableName() &&
               *m_Heads.TableName();
}

CEntImportData::~CEntImportData() = default;

// Returns false only when the tables are not ready or a record asked to stop. Records refused for
// other reasons are reported and passed over, so true does not mean that every line was saved.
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
        // Ends at the end of the line or after the last known column, so surplus columns are
        // ignored.
        while (*field && fields.size() < kEntityImportFieldCount) {
            DBParseColumnRaw(m_ColumnBuffer.data(), kColumnBufferSize - 1, field, m_cSeparator);
            fields.push_back(Trimmed(m_ColumnBuffer.data()));
            allEmpty = allEmpty && fields.back().empty();
        }
        // Blank lines are dropped before the title check, so empty lines above the titles do not
        // use up the title row.
        if (allEmpty)
            continue;
        const bool titles = first && m_bTitles;
        first = false;
        if (titles)
            continue;
        // A short line is padded with empty strings, which lets the later code index any column
        // without checking the size.
        fields.resize(kEntityImportFieldCount);
        ++records;
        ImportRecord(fields, stop);
        if (stop)
            break;
    }
    LogError("CEntImportData", static_cast<int>(records), "EndOfImportFile");
    return !stop;
}

// Puts the three tables into modify or add mode before any field is set. On success, existing
// holds the id of the matched entity, or 0 for a new one.
bool CEntImportData::StartRows(const std::string& code, unsigned long& existing)
{
    existing = 0;
    // An empty code is never looked up, so such a line always adds a new entity.
    if (!code.empty() && m_Entities.RowLoad(m_Entities.ColumnEquals("ent_id", code).c_str())) {
        existing = static_cast<unsigned long>(m_Entities.GetInt("rfi"));
        if (!m_Entities.RowCanModify() || !m_Entities.RowModifyLoaded()) {
            TrackError(errProgram, "%s", Text("_sCould_not_update_an_entity"));
            return false;
        }
        // An entity found without a business address gets a new address row, so the update can
        // still fill one in.
        if (m_Addresses.LoadBusinessAddress(existing) ? !m_Addresses.RowModifyLoaded() : !m_Addresses.RowAdd()) {
            TrackError(errProgram, "%s", Text("_sCould_not_update_an_entity_address"));
            return false;
        }
        // With several contacts the one with the lowest rfi is updated; with none a new row is
        // started.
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

// Sends each value to its table and stops at the first one refused, leaving that column's name in
// refused for the error message.
bool CEntImportData::TakeFields(const StringArray& fields, std::string& refused)
{
    bool nameSplit = false;
    for (unsigned i = 0; i < kEntityImportFieldCount; ++i) {
        const std::string& name = kFields[i].name;
        std::string value = fields[i];
        // Whatever is neither "ent_" nor "adr_" goes to the contacts.
        CKelmTable* table = Prefixed(name, "ent_")   ? static_cast<CKelmTable*>(&m_Entities)
                            : Prefixed(name, "adr_") ? static_cast<CKelmTable*>(&m_Addresses)
                                                     : static_cast<CKelmTable*>(&m_Contacts);
        // A 55-character name is over the limit of 40, so it is broken and the rest goes to
        // ent_name2. This relies on ent_name coming before ent_name2 in the table.
        if (name == "ent_name" && value.size() > static_cast<size_t>(kNameWidth)) {
            std::string first, second;
            BreakString(value.c_str(), kNameWidth, first, second);
            value = first;
            nameSplit = m_Entities.SetFromImport("ent_name2", Trimmed(second.c_str()).c_str());
        } else if (name == "ent_name2" && value.empty() && nameSplit) {
            // Setting the empty column here would wipe the remainder just stored. A filled
            // ent_name2 column is still set and replaces that remainder.
            continue;
        }
        if (!table->SetFromImport(name.c_str(), value.c_str())) {
            refused = name;
            return false;
        }
    }
    // A long first address line without a second one is spread over both.
    const std::string line1 = fields[9];
    // Runs after the loop because it overwrites the adr_1 and adr_2 values set there.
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
    // Both preparation and field checks come before the transaction begins, so a refusal here has
    // nothing to roll back.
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
    // Address and contact rows were prepared in every case, but each is saved only if its block
    // has some text.
    const bool address = any(9, 12);
    const bool contact = any(13, 17);

    CMyDB* db = ::GetDatabase();
    // A transaction is opened only when none is running; otherwise commit and rollback are left to
    // whoever began it.
    const bool own = db && !CQuorinDB::UnderTransaction() && db->BeginWork();
    m_Entities.Set("ent_imp", 1L);
    if (!m_Entities.RowSave()) {
        if (own)
            db->RollbackWork();
        SetMessage("_sCould_not_save_an_item");
        TrackError(errProgram, "%s", Text("_sCould_not_save_an_item"));
        // Only a failed save of the entity itself ends the whole import; later failures lose just
        // this record.
        stop = true;
        return false;
    }
    unsigned long id = existing;
    if (id == 0)
        id = m_Entities.GetCurrentRFI();
    // The last serial is the fallback for a new row's id, and must be read before the saves below
    // can insert rows of their own.
    if (id == 0 && db)
        id = static_cast<unsigned long>(db->GetLastSerial());
    bool ok = CEntDetails::SaveStartingBalance(m_eKind, m_Heads, id, m_Entities.GetDateTime("ent_bal_dt"), existing == 0,
                                                m_Entities.GetMoney("ent_bal_ini"));
    // Each step runs only if the earlier ones succeeded, and the id links the row to its entity.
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
        // A failed commit clears ok, so it also leads to the rollback and the record is not
        // counted.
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
        // The amount follows the user's decimal mark: with a comma it becomes 30460,81, and the
        // quotes added by SampleField keep that comma from splitting the field.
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
    : CImportWizard(m_Data, entities, {"_scontacts-example.csv", true, false}), m_Data(entities.GetEntType())
{
}

CEntImportWizard::~CEntImportWizard() = default;

void CEntImportWizard::DrawDescription()
{
    cgiout("%s. ", HtmlEscaped(Text("_sImporting_of_new_records_and_initial_balance")).c_str());
}

// ---- The module's entry -------------------------------------------------------------------------------------------

bool RunEntityImport(CEntityFile& entities)
{
    // Returning home drops both session flags, so a half-finished import is not resumed later.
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
    // The flag set by the click keeps later requests, which lack that parameter, inside the
    // wizard.
    if (std::string(Session.Get("_aImport_File")) != "1")
        return false;
    if (GetCGILong("_aData_Import") != 0)
        Session.Set("_aData_Import", "1");
    // The general data import takes precedence while its flag is set. Once Home returns false the
    // flag is cleared and the same request goes on to the wizard.
    if (std::string(Session.Get("_aData_Import")) == "1") {
        CLoadEntities general(entities.GetEntType());
        if (general.Home())
            return true;
        Session.Set("_aData_Import", "");
    }
    std::unique_ptr<CEntImportWizard> wizard = std::make_unique<CEntImportWizard>(entities);
    // A fresh click restarts at step 1 instead of resuming an earlier step.
    if (importClicked)
        wizard->SetStep(1);
    const bool handled = wizard->RunStep();
    // The menu belongs to the first step only, and is left out while a file is being downloaded.
    if (handled && wizard->GetStep() == 1 && !CAppStatus::IsDownloading()) {
        AddDataImportMenu(TopMenu);
        if (CBasicApp* app = GetApp())
            app->SetTopMenu(&TopMenu);
    }
    wizard.reset();
    if (handled)
        return true;
    // The wizard did not handle the request, so the flag is cleared and the next request will not
    // reopen it.
    Session.Set("_aImport_File", "");
    return false;
}
