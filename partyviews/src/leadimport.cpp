// The lead import wizard, its analyser and importer, and the lead manager's entry (leadimport.h).
#include "leadimport.h"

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
#include <string>

namespace {

// The order is the file format: the first value of a line goes to the first entry, and so on.
// Moving an entry changes how existing files are read. The name is also the lead's column name,
// used for both reading and setting.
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

// Leading blanks and tabs skipped, trailing white space cut.
std::string Trimmed(const char* text)
{
    std::string field(TrimLeft(text));
    TruncateString(field);
    return field;
}

bool Filled(CEntityLead& lead, const char* column)
{
    // A column the table does not have counts as not filled, the same as an empty one.
    CCol* col = lead.GetCol(column);
    return col && !col->Empty();
}

}  // namespace

// The array has no end marker; callers must stop at kLeadImportFieldCount.
const ImportFieldsStruct* LeadImportFields() { return kFields; }

// ---- CLeadImport ------------------------------------------------------------------------------------------------

CLeadImport::CLeadImport()
    : CAnalyseData(kFields, kLeadImportFieldCount, kLineBuffer), m_pParsed(std::make_unique<CEntityLead>())
{
    // An empty table name marks the lead object as unusable, and ImportRows then refuses to start.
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
    // The formats must be set before the first SetFromImport. Only the first character of the
    // number format is passed on, as a one-character string.
    m_pParsed->SetImportFormat(GetDateFormatA(), std::string(1, GetNumFormat()[0]).c_str());
    // Reset here so that a second run does not add to the counts of the first.
    m_nCreated = m_nUpdated = m_nSkipped = 0;
    // Reading moves these two copies, so m_pData and m_nDataLength still describe the whole data
    // afterwards.
    const char* cursor = m_pData;
    size_t remaining = m_nDataLength;
    unsigned line = 0;
    bool first = true;
    while (ReadLine(cursor, remaining)) {
        ++line;
        StringArray values;
        bool anyValue = false;
        const char* field = m_LineBuffer.data();
        // The loop adds one value per known column, whatever the line holds. With a semicolon as
        // separator, "A;;B" gives A, an empty value, B and 13 more empty ones; values beyond the
        // last column are ignored. ImportRecord relies on this when it indexes the values.
        for (unsigned i = 0; i < kLeadImportFieldCount; ++i) {
            // At the end of a short line the parser is not called, so without this the previous
            // column's text would be repeated.
            m_ColumnBuffer[0] = '\0';
            if (*field)
                DBParseColumnRaw(m_ColumnBuffer.data(), kColumnBufferSize - 1, field, m_cSeparator);
            values.push_back(Trimmed(m_ColumnBuffer.data()));
            anyValue = anyValue || !values.back().empty();
        }
        // Lines without any value are no records (the analysis counts none of them either).
        if (!anyValue)
            continue;
        // The title line is the first one with a value, so blank lines ahead of it do no harm.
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
    // One parsed object serves the whole run; without clearing, values of the previous record
    // could remain.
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

    // Returns false itself, so each failing step can report and leave in one statement.
    auto failed = [this] {
        SetMessage(HtmlEscaped(Text("_sError_loading_Leads")).c_str());
        TrackError(errProgram, "%s", Text("_sError_loading_Leads"));
        return false;
    };
    CEntityLead lead;
    // On a match FindLead has already loaded the stored row into lead, which is why the change
    // below starts from the loaded row.
    const bool found = FindLead(lead);
    if (found) {
        if (!lead.RowModifyLoaded())
            return failed();
        // Stored values win and the file only fills gaps. If the lead has phone 111 and no email,
        // a record with phone 222 and an email adds the email and leaves 111.
        for (const ImportFieldsStruct& column : kFields)
            if (!Filled(lead, column.name.c_str()))
                lead.Set(column.name.c_str(), parsed);
    } else {
        if (!lead.RowAdd())
            return failed();
        for (const ImportFieldsStruct& column : kFields)
            lead.Set(column.name.c_str(), parsed);
    }
    // Tested on the merged lead, not on the file's record, so a stored phone or name counts too. A
    // lead lacking either a way to reach it or a name is counted as skipped without being saved,
    // and the run goes on.
    const bool reachable = Filled(lead, "lea_ent_phone") || Filled(lead, "lea_cnt_phone") ||
                           Filled(lead, "lea_ent_email") || Filled(lead, "lea_cnt_email");
    const bool named = Filled(lead, "lea_ent_name") || Filled(lead, "lea_cnt_name");
    if (!reachable || !named) {
        ++m_nSkipped;
        return true;
    }
    if (!lead.RowSave())
        return failed();
    // Counted only after the save has succeeded, so the totals cover leads really written.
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
    // The columns are tried in this order and the first hit decides, so a contact email match
    // outranks a taxpayer number match. Each value is compared with its own column only.
    for (const char* column : {"lea_cnt_email", "lea_ent_email", "lea_ent_taxid"}) {
        const std::string value = m_pParsed->GetStr(column);
        // An empty value would match every lead lacking one, so it is passed over. A taxpayer
        // number of 7 characters is passed over too, one of 8 is used.
        if (value.empty() || (std::strcmp(column, "lea_ent_taxid") == 0 && value.size() < kTaxIdMatchLength))
            continue;
        // The value comes from the imported file and goes between quotes in the condition, so it
        // has to be escaped first.
        const std::string escaped = db->EscapeSQLTextData(value.c_str());
        // If several leads share the value, the one with the lowest rfi is taken, so repeated
        // imports choose the same lead.
        if (lead.RowLoad(strfmt("%s='%s' ORDER BY rfi LIMIT 1", column, escaped.c_str())))
            return true;
    }
    return false;
}

void CLeadImport::WriteSample()
{
    // Two lines are written, titles and then one example record, in the column order the import
    // expects. The second argument is true only for the last column.
    for (unsigned i = 0; i < kLeadImportFieldCount; ++i)
        ExportString(kFields[i].title.c_str(), i + 1 == kLeadImportFieldCount, ',');
    // The date column's sample is empty in the table; today's date is put in its place below.
    const std::string today = CMyDateTime(CMyDateTime::Today()).FormatDate();
    for (unsigned i = 0; i < kLeadImportFieldCount; ++i)
        ExportText(kFields[i].name == "lea_dt" ? today.c_str() : kFields[i].sample.c_str(),
                   i + 1 == kLeadImportFieldCount, ',');
}

// ---- CLeadImportWizard ------------------------------------------------------------------------------------------

CLeadImportWizard::CLeadImportWizard(CEntityLead& leads)
    : CImportWizard(m_Import, leads, {"_sleads-example.csv", true, false})
{
}

CLeadImportWizard::~CLeadImportWizard() = default;

void CLeadImportWizard::DrawDescription()
{
    cgiouts(HtmlEscaped(Text("_sInsert_or_update_Leads_from_CSV_File")).c_str());
}

// ---- The lead manager's entry -----------------------------------------------------------------------------------

bool RunLeadImport(CEntityLead& leads)
{
    // Going home abandons the import: both session entries are emptied, so the wizard does not
    // reappear later.
    if (AtHome()) {
        Session.Set("_aData_Import", "");
        Session.Set("_aImport_File", "");
        return false;
    }
    // The top menu's entries post their hidden field always, set to 1 only when clicked.
    const bool clicked = GetCGILong("_aData_Import") != 0;
    // The click is remembered in the session because the wizard's later steps arrive as requests
    // without it.
    if (clicked)
        Session.Set("_aData_Import", "1");
    else if (*GetCGIValue("call_step"))
        return false;   // the user went to a lead page; the wizard waits
    if (!Session.IsSet("_aData_Import"))
        return false;
    bool answered = false;
    {
        // The inner block destroys the wizard before the session entry is cleared below.
        CLeadImportWizard wizard(leads);
        // A new click starts at step 1 even if an earlier import was left waiting at a later step.
        if (clicked)
            wizard.SetStep(1);
        answered = wizard.RunStep();
    }
    // Once the wizard no longer answers, the entry is emptied, so the following requests go to the
    // lead pages until the next click.
    if (!answered)
        Session.Set("_aData_Import", "");
    return answered;
}
