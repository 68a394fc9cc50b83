// ent_<t>_cnt (contact persons of an entity), ent_cnt_pos (their positions) and the option lists of
// addresses, contacts and positions.

#include "addresses.h"

#include "entity_rows.h"
#include "table_probe.h"
#include "languagehelper.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <string>

using namespace entrows;

namespace {

constexpr unsigned kTypedPasswordLength = 20;        // what the password field accepts
// Label limit shared by the address list and the contact list.
constexpr unsigned kListLabelWidth = 20;

// The positions of the document language, after an empty entry.
void AddPositions(COptions& options)
{
    options.Add("", "");
    CMyDB own;
    // pos_id is selected twice because the list takes a key and a label, and here the position's
    // name serves as both.
    std::string query = "SELECT pos_id,pos_id FROM ent_cnt_pos WHERE pos_lang='" +
                        probe::Escaped(&own, GetDocLangID()) + "' ORDER BY pos_id";
    // Without the table the list still has its empty entry, so the field can be left blank.
    if (probe::TableThere(&own, "ent_cnt_pos"))
        FillOptions2(&own, options, query.c_str());
}

}  // namespace

// ---- ent_cnt_pos -----------------------------------------------------------------------------------------

CContactPosition::CContactPosition(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, dfExplicit | dfEdit | dfChooseFilter, "pos_lang", ftDropDown, fdtChar, 5, "_sLanguage", nullptr, nullptr, nullptr, ixUnique | 2);
    // Language and position share unique index 2, so a position must be unique within its language
    // but may appear again under another one.
    AddCol(1, kDispFlagsDefaultList, "pos_id", ftText, fdtChar, 15, "_sPosition", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "pos_descr", ftText, fdtChar, 40, "_sDescription");
    AddCol(0, kDispFlagsDefaultList, "pos_s_dft", ftCheckBox, fdtChar, 1, "_sDefault");
}

bool CContactPosition::OnAddOptions(const char* name, COptions& options)
{
    if (std::string(name ? name : "") != "pos_lang")
        return false;
    std::string language = GetStr("pos_lang");
    // An empty language falls back to the document language. The selection is set before the
    // helper below fills the list in its constructor.
    options.m_sSelected = language.empty() ? GetDocLangID() : language;
    CLanguageHelper languages(options);
    return true;
}

// ---- ent_<t>_cnt -----------------------------------------------------------------------------------------

CEntityContact::CEntityContact(CKelmModule* module, EntTypeEnum letter) : CEntMasterForm(module, "cnt", letter)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "cnt_ent", ftHidden, fdtLong, 0, "_sEntity", nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "cnt_title", ftText, fdtChar, 10, "_sTitle");
    AddCol(1, kDispFlagsDefaultList, "cnt_name", ftText, fdtChar, 40, "_sName", nullptr, nullptr, nullptr, 3);
    AddCol(0, kDispFlagsDefaultList, "cnt_pos", ftDropDown, fdtChar, 15, "_sPosition");
    AddCol(0, kDispFlagsDefaultList, "cnt_mobile", ftText, fdtChar, 20, "_sMobile");
    AddCol(0, kDispFlagsDefaultList, "cnt_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, kDispFlagsDefaultList, "cnt_ext", ftText, fdtChar, 10, "_sExt");
    AddCol(0, 0, "cnt_fax", ftText, fdtChar, 20, "_sFax");
    AddCol(0, kDispFlagsDefaultList, "cnt_email", ftEmail, fdtChar, 40, "_sEmail");
    AddCol(0, 0, "cnt_obs", ftTextArea, fdtText, 800, "_sComments");
    AddCol(0, 0, "cnt_birth", ftDate, fdtDate, 0, "_sBirth_Date");
    AddCol(0, 0, "cnt_code", ftText, fdtChar, 20, "_sLogin");
    // The column holds the salted hash, far longer than the password typed into the field.
    AddCol(0, 0, "cnt_pw", ftPassword, fdtChar, (kTypedPasswordLength << 16) | 255, "_sPassword");
    // Holds one of the single-character codes that OnAddOptions() offers: 0, 1, 2, 3 or 9.
    AddCol(0, 0, "cnt_login", ftDropDown, fdtChar, 1, "_sWebshop_Access");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    SetUserLog(true);
}

// The lead form's similar-records check looks for a lead's e-mail, phone and name anywhere inside
// these columns of every customer contact, which no index can narrow: this one holds all the check
// reads (with the record number), so the pass reads its narrow entries instead of the rows.
void CEntityContact::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    // The indexes of the base class are kept; the extra one is added for customers only, since
    // theirs is the contact table that the check reads.
    CEntMasterForm::OnDeclareIndexes(indexes);
    if (GetEntType() == etCustomer)
        indexes.push_back(NamedIndex("cnt_email_phone_name", "cnt_email, cnt_phone, cnt_name"));
}

bool CEntityContact::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "cnt_login") {
        options.Add("0", "_sNo_access");
        options.Add("1", "_sLow");
        options.Add("2", "_sMedium");
        options.Add("3", "_sHigh");
        options.Add("9", "_sStaff");
        return true;
    }
    if (column == "cnt_pos") {
        AddPositions(options);
        return true;
    }
    return false;
}

// With an entity set, only its contacts are opened; with 0 there is no filter and all contacts of
// the table are read.
bool CEntityContact::OnRSOpen()
{
    if (m_nEntRFI != 0)
        SetFilterN("cnt_ent", m_nEntRFI);
    return true;
}

// A new contact gets the entity that OnRSOpen() filters on, so it shows up in the same list after
// it is saved.
bool CEntityContact::OnRowAdd()
{
    if (m_nEntRFI != 0)
        Set("cnt_ent", m_nEntRFI);
    return true;
}

// Blanks the password in each fetched row, after the base class has handled it, so the stored hash
// does not reach the form. OnRowSave() relies on this: an empty password there means that it was
// not changed.
unsigned CEntityContact::OnRSFetch(bool fetched)
{
    unsigned answer = CEntMasterForm::OnRSFetch(fetched);
    if (fetched)
        GetCol("cnt_pw")->Set("");
    return answer;
}

bool CEntityContact::OnRowSave()
{
    if (NewIDPending() && !CheckUpdateNewID()) {
        TrackError(errInvalidInput, "CheckUpdateNewID");
        return false;
    }
    // Both numbers are stored in the form that pszOptimizeVATID() returns; cnt_fax is not treated
    // this way.
    for (const char* column : {"cnt_phone", "cnt_mobile"}) {
        std::string cleaned = pszOptimizeVATID(GetStr(column));
        Set(column, cleaned.c_str());
    }

    CCol* password = GetCol("cnt_pw");
    // There are three cases. An empty field keeps the stored hash. A value equal to m_sHashMade
    // was already hashed by an earlier save of this object, and hashing it again would store a
    // hash of the hash, which the password no longer matches. Anything else is a newly typed
    // password and is hashed.
    const std::string typed = password->GetString();
    if (typed.empty()) {
        password->SetModified(false);                 // an update leaves the stored hash alone
    } else if (typed != m_sHashMade) {                // not the hash of an earlier attempt
        std::string hash = FWEncrypt(typed.c_str());
        // An empty hash means that hashing failed. The save is refused, because otherwise the
        // column would receive the password as typed.
        if (hash.empty())
            return false;
        password->Set(hash.c_str());
        // Remembered for a repeated save: if this one fails later on, the field already holds the
        // hash.
        m_sHashMade = hash;
    }
    return true;
}

// ---- option lists ----------------------------------------------------------------------------------------

CAddressHelper::CAddressHelper(COptions& options, EntTypeEnum letter, unsigned long entity)
{
    const std::string table = std::string("ent_") + Letter(letter) + "_adr";
    // Each option has the address's record number as key and its first line, adr_1, as label.
    // Letter 'c' and entity 42 read ent_c_adr with adr_ent=42.
    probe::FillIfTable(options, table.c_str(),
                       "SELECT rfi, adr_1 FROM " + table + " WHERE adr_ent=" + std::to_string(entity));
    options.LimitListWidth(kListLabelWidth);
}

// Works like CAddressHelper, but on the contact table, with the contact's name as label.
CContactHelper::CContactHelper(COptions& options, EntTypeEnum letter, unsigned long entity)
{
    const std::string table = std::string("ent_") + Letter(letter) + "_cnt";
    probe::FillIfTable(options, table.c_str(),
                       "SELECT rfi, cnt_name FROM " + table + " WHERE cnt_ent=" + std::to_string(entity));
    options.LimitListWidth(kListLabelWidth);
}

// Gives other forms the same list that the cnt_pos column of a contact offers, empty entry
// included.
CContactPositionHelper::CContactPositionHelper(COptions& options) { AddPositions(options); }
