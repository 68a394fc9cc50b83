// The asynchronous services of a signed-in page: "set" stores one value of the user's profile and
// "dy1" changes one column of one row in place. "dy1" reaches only what the document screen offers
// for in-place editing: the columns listed below of a document the user may still change, never
// amounts, signatures or another table; and only for a post with the page's action number. Its
// answer begins with the page's next number as the hidden field "aCx", which the script moves
// into the page.
#include "road_private.h"

#include "docsignature.h"
#include "dochead.h"
#include "dockinds.h"
#include "doctypes.h"

#include "privileges.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "httpclient.h"
#include "kstring.h"
#include "mydb.h"
#include "page_action.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// Header columns a stored document offers for in-place editing.
const char* const kEditableHeaderColumns[] = {"dhd_pay_type", "dhd_ref", "dhd_yref", "dhd_srep", "dhd_dt_ef",
                                              "dhd_r_2",      "dhd_courier", "dhd_prj", "dhd_wrk", "dhd_descr"};
// Editable only while the transport authority has given the document no code (dsg_idcode).
const char* const kLoadingColumns[] = {"dhd_board", "dhd_board_dt"};
const char* const kAuthorityCode = "dsg_idcode";

// Table and column pairs of other tables that screens offer for in-place editing ("ety" "o"), with
// the privilege that allows changing them. No screen offers one yet.
struct ObjectColumn {
    const char* table;
    const char* column;
    const char* privilege;
};
constexpr std::array<ObjectColumn, 0> kObjectColumns{};

template <size_t N>
bool Listed(const char* const (&names)[N], const std::string& name)
{
    for (const char* listed : names)
        if (name == listed)
            return true;
    return false;
}

// A letter of a side that has documents (c, s, a).
bool IsDocumentSide(char letter)
{
    for (const auto& [key, kind] : GetDocDefs())
        if (kind.entLetter == letter)
            return true;
    return false;
}

// An open document (pending, partly settled, or of a kind that closes its sources) in a module where
// the user may modify. The administrator needs no module right, but a closed or voided document
// stays as it is stored for everyone.
bool MayEditDocument(CDocHead& head)
{
    const std::string status = head.GetStr("dhd_s_stt");
    const std::string type = head.GetStr("dhd_typcod");
    char state = status.empty() ? 0 : status[0];
    if (state != '0' && state != '2' && !DocClosing(type.c_str()))
        return false;
    if (CQuorinUser::IsAdmin())
        return true;
    unsigned module = GetModuleIDFromDocFamily(CDocumentTypes::GetDocFamily(type.c_str()));
    return module != 0 && Frame.PlaceExt(module) && CheckModulePermission('e');
}

std::string AuthorityCodeOf(EntTypeEnum side, unsigned long document)
{
    CDocSignature signature(nullptr, side);
    if (!signature.RowLoad(strfmt("dsg_dhd=%lu", document)))
        return "";
    return TrimLeft(signature.GetStr(kAuthorityCode));
}

// A text longer than its column would be cut when stored: refused whole instead.
bool FitsColumn(CKelmTable& table, const std::string& column, const std::string& value)
{
    CCol* col = table.GetCol(column.c_str());
    if (!col)
        return false;
    if (!col->TextFits(value)) {
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_sInvalid_input"), column.c_str());
        return false;
    }
    return true;
}

// Stores the value in the loaded row and answers the column's display form.
void StoreAndAnswer(CKelmTable& table, const std::string& column, const std::string& value)
{
    if (!FitsColumn(table, column, value) || !table.RowModifyLoaded())
        return;
    table.Set(column.c_str(), value.c_str());
    if (!table.RowSave()) {
        TrackError(errProgram, "dy1");
        return;
    }
    table.DrawFieldData(column.c_str(), false, false, nullptr);
}

void Refused() { TrackError(errInvalidInput, "dy1"); }

void UpdateHeader(EntTypeEnum side, unsigned long id, const std::string& column, const std::string& value)
{
    CDocHead head(nullptr, side);
    if (!head.RowLoad(id))
        return;
    bool listed = Listed(kEditableHeaderColumns, column) ||
                  (Listed(kLoadingColumns, column) && AuthorityCodeOf(side, id).empty());
    if (!listed || !MayEditDocument(head)) {
        Refused();
        return;
    }
    StoreAndAnswer(head, column, value);
}

void UpdateSignature(EntTypeEnum side, unsigned long id, const std::string& column, const std::string& value)
{
    CDocSignature signature(nullptr, side);
    if (!signature.RowLoad(id))
        return;
    CDocHead head(nullptr, side);
    if (column != kAuthorityCode || *TrimLeft(signature.GetStr(kAuthorityCode)) ||
        !head.RowLoad(static_cast<unsigned long>(signature.GetInt("dsg_dhd"))) || !MayEditDocument(head)) {
        Refused();
        return;
    }
    StoreAndAnswer(signature, column, value);
}

void UpdateObjectColumn(const std::string& table, const std::string& column, const std::string& value, unsigned long id)
{
    for (const ObjectColumn& pair : kObjectColumns) {
        if (table != pair.table || column != pair.column)
            continue;
        if (!IsUserAllowed(pair.privilege))
            break;
        CMyDB* db = GetDatabase();
        std::string quoted = db->EscapeSQLString(value.c_str());
        if (!db->Execute("UPDATE %s SET %s='%s' WHERE rfi=%lu", pair.table, pair.column, quoted.c_str(), id)) {
            db->CheckError(__FILE__, __LINE__);
            return;
        }
        EscapeHTML(SelectString("SELECT %s FROM %s WHERE rfi=%lu", pair.column, pair.table, id));
        return;
    }
    TrackError(errProgram, "problem");
}

void DynamicFieldService()
{
    // The page's script takes its next action number from the answer: every value sent from one
    // page takes a number of its own, and a refused one does not leave the page without one.
    if (PageActionID() != 0)
        cgiHiddenInput("aCx", Session.GetCurrentActionField().c_str());
    // A change made by a link or another site's page (a GET, or a number not of this page) is refused.
    if (!Session.IsActionPending()) {
        Refused();
        return;
    }
    const std::string column = GetCGIValue("id");
    const std::string table = GetCGIValue("tab");
    std::string value = GetCGIValue("val");
    long row = GetCGILong("rfi");
    const char letter = *GetCGIValue("ety");
    if (!IsQuorinUTF8()) {
        // The page's script sends the value percent-encoded in the page's own character set.
        CCURL decoder;
        const char* decoded = decoder.URLDecode(value);
        if (!decoded) {
            TrackError(errProgram, "dy1");
            return;
        }
        value = decoded;
    }
    if (letter == 'o') {
        if (column.empty() || table.empty() || row <= 0) {
            TrackError(errProgram, "problem");
            return;
        }
        UpdateObjectColumn(table, column, value, static_cast<unsigned long>(row));
        return;
    }
    if (!IsDocumentSide(letter) || row <= 0 || column.empty())
        return;
    const EntTypeEnum side = static_cast<EntTypeEnum>(letter);
    if (table == CDocHead(nullptr, side).TableName())
        UpdateHeader(side, static_cast<unsigned long>(row), column, value);
    else if (table == CDocSignature(nullptr, side).TableName())
        UpdateSignature(side, static_cast<unsigned long>(row), column, value);
}

void ProfileValueService()
{
    const std::string name = GetCGIValue("arg");   // the next call reuses its buffer
    UserProfile.Set(name.c_str(), GetCGIValue("val"));
    EscapeHTML(UserProfile.Get(name.c_str()));
}

}  // namespace

bool RunFieldService(const std::string& type)
{
    if (type == "set")
        ProfileValueService();
    else if (type == "dy1")
        DynamicFieldService();
    else
        return false;
    return true;
}
