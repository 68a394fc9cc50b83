// CServiceImport: a services file imported through a layout made in code.
#include "servicescreens.h"

#include "services_shared.h"

#include "taxes.h"

#include "controls.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The expected columns: title key and field, in file order.
const char* const kColumns[][2] = {
    {"_sID", "srv_id"},          {"_sDescription", "srv_descr"}, {"_sUnits_of_Measurement", "srv_unit"},
    {"_sUnit_Price", "srv_up"},  {"_sSales_Tax", "srv_tax"},     {"_sTax_Included", "srv_s_taxinc"},
};

// The form field, the upload's data and its temporary path are all looked up by this one key, so
// they must use the same text.
constexpr const char* kFileField = "_sFile";

}  // namespace

// Sets up the upload form and the services table that receives the rows. The table uses the
// import's own connection.
CServiceImport::CServiceImport() : CImportTable(Frame.GetEntType(), false), m_Services(nullptr)
{
    m_Services.SetDatabase(m_db);
    m_Form.FormAddField2(kFileField, ftFile, nullptr, fdtChar, 1024, 0x31000);
    m_Form.FormAddField(ftSubmit, "_aImport_Services", fdtChar, nullptr, 0);
    m_Form.GetField("_aImport_Services")->SetString(qvString2(nullptr, "_aImport_Services"));
}

CServiceImport::~CServiceImport() = default;

// Shows the upload form, the way back, the export button and then the titles of the expected
// columns in file order, taken from the same table that Home builds its layout from.
void CServiceImport::DrawForm()
{
    m_Form.EnableField(nullptr, true);
    m_Form.DrawForm();
    DrawControl("_aBack", "back.png");
    services::DrawExportButton("print=1&download=1&aExport_Services=1");
    cgiouts("<p>(");
    for (const auto& column : kColumns)
        cgiout("%s; ", qvString2(nullptr, column[0]));
    cgiouts(")</p>");
}

// The upload goes to the import's own temporary file as it came, without passing through memory.
bool CServiceImport::CopyUpload()
{
    char name[1024] = {}, type[128] = {};
    size_t size = 0;
    std::string upload;
    // A missing upload, an empty file and an upload without a temporary path all end here, before
    // a file of our own is made.
    if (!GetFormFile(kFileField, name, sizeof name, type, sizeof type, size) || size == 0 ||
        !GetFormFileTempPath(kFileField, upload))
        return false;
    const char* path = TempFileNameExt("tmp");
    m_sPath = path ? path : "";
    // The copy must report as many bytes as the upload had. A short copy is removed again, so that
    // no part of a file is imported and none is left behind.
    if (m_sPath.empty() || FileCopy(upload.c_str(), m_sPath.c_str()) != size) {
        if (!m_sPath.empty())
            std::remove(m_sPath.c_str());
        return false;
    }
    par("BIG", "Successfully read %lu bytes", static_cast<unsigned long>(size));
    return true;
}

// The first call shows the form; the call with the button runs the import. The right to add
// services is checked on both, as the button can arrive without the form having been shown.
bool CServiceImport::Home()
{
    if (!services::MayAddServices()) {
        TrackError(errInvalidInput, "_sAccess_Denied");
        return false;
    }
    if (!ButtonClicked("_aImport_Services")) {
        DrawForm();
        return true;
    }
    DrawControl("_aBack", "back.png");
    if (!CopyUpload()) {
        par(nullptr, "No data");
        return false;
    }
    Set("imp_tmpfile", m_sPath.c_str());
    // Keeps the last 15 characters of the path: one of 20 characters loses its first 5, and one of
    // 15 or fewer is used whole.
    Set("imp_id", m_sPath.size() > 15 ? m_sPath.substr(m_sPath.size() - 15).c_str() : m_sPath.c_str());
    Set("imp_nign", 1L);
    Set("imp_sepchar", ";");
    // Only the first character of the number format is used as the file's decimal format.
    Set("imp_fmt_dec", std::string(1, GetNumFormat()[0]).c_str());
    Set("imp_fmt_dt", GetDateFormatA());
    // The services table gets the same two formats, because ProcessRow converts the texts through
    // m_Services and not through the import itself.
    m_Services.SetImportFormat(GetStr("imp_fmt_dt"), GetStr("imp_fmt_dec"));

    std::vector<ImportColDefsStruct> definitions;
    long column = 0;
    for (const auto& entry : kColumns) {
        ImportColDefsStruct definition;
        // Columns are numbered from 0 in the order of kColumns, and ProcessRow reads the values at
        // those positions. Changing the order of one means changing the other.
        definition.column = column++;
        definition.table = "srv_item";
        definition.field = entry[1];
        definition.name = qvString2(nullptr, entry[0]);
        definitions.push_back(definition);
    }
    const bool ran = ImportData(definitions, 0);
    // The copy is removed whether the import succeeded or not; the result was saved first.
    std::remove(m_sPath.c_str());
    return ran;
}

// Stores one line as a service: an id that exists is changed and a new one is added. False means
// that nothing was saved for this line.
bool CServiceImport::ProcessRow(std::vector<ImportColDefsStruct>&, StringArray& values)
{
    // Five values must be there, as index 4 is read below, and neither id nor description may be
    // empty. Such a line is passed over without a message.
    if (values.size() <= 4 || values[0].empty() || values[1].empty())
        return false;
    const std::string where = m_Services.ColumnEquals("srv_id", values[0]);
    const bool found = m_Services.RowLoad(where.c_str());
    // The lookup decides the call: a loaded row is opened for change, otherwise a new one is
    // begun. Either may refuse.
    if (found ? !m_Services.RowModifyLoaded() : !m_Services.RowAdd()) {
        TrackError(errProgram, "%s", "");
        return false;
    }
    std::string description, rest;
    // What does not fit the description's length goes to srv_obs. With a short description the
    // rest is empty and is stored as such, replacing the remarks of an existing service.
    BreakString(values[1].c_str(), GetDescrLen(), description, rest);
    // The chain stops at the first field that refuses its value, and the row is then not saved.
    bool taken = m_Services.SetFromImport("srv_id", values[0].c_str()) &&
                 m_Services.Set("srv_descr", description.c_str()) && m_Services.Set("srv_obs", rest.c_str()) &&
                 m_Services.SetFromImport("srv_unit", values[2].c_str()) &&
                 m_Services.SetFromImport("srv_up", values[3].c_str());
    // An empty tax value takes the default tax, which has to be prepared before it is read.
    if (taken && values[4].empty()) {
        PrepareDefaultTax();
        taken = m_Services.Set("srv_tax", GetDefaultTax());
    } else if (taken) {
        taken = m_Services.SetFromImport("srv_tax", values[4].c_str());
    }
    if (!taken) {
        // The id comes from the file and goes into an HTML message, so it is escaped.
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sInvalid_input"), HtmlEscaped(values[0].c_str()).c_str());
        return false;
    }
    if (!m_Services.RowSave()) {
        TrackError(errProgram, "%s", "");
        return false;
    }
    // Counted only after the save, so refused lines appear in neither number. A new service raises
    // two counters.
    if (found)
        ++m_nChanged;
    else
        ++m_nAdded, ++m_nNewItems;
    return true;
}
