// The mail tables: the outgoing mail servers with their default mark and sealed password, and the
// tables of the mails sent and of the sending attempts.

#include "mailtables.h"

#include "errors.h"
#include "mydb.h"
#include "sealed_column.h"
#include "users.h"

#include <cstring>

namespace {

const char* const kPassword = "smc_pw";
// Text columns of 255 characters shown 40 wide.
constexpr unsigned kLongTextShown40 = (40u << 16) | 255u;

// The columns the two mail-history tables share, after rfi and dt_created (prefix "smf" or "sml").
void AddMailColumns(CKelmTable& table, const std::string& prefix, unsigned entityIndex, unsigned documentIndex)
{
    table.AddCol(0, 0, (prefix + "_ent").c_str(), ftInteger, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr,
                 entityIndex);
    table.AddCol(0, kDispFlagsDefaultList, (prefix + "_dhd").c_str(), ftInteger, fdtLong, 0, "_sDocument", nullptr,
                 nullptr, nullptr, documentIndex);
    table.AddCol(0, kDispFlagsDefaultList, (prefix + "_usr").c_str(), ftInteger, fdtLong, 0, "_sOperator");
    static const struct {
        const char* suffix;
        const char* title;
    } kTexts[] = {{"_from", "_sSend_From"}, {"_to", "_sSend_To"},           {"_cc", "_sSend_CC"},
                  {"_bcc", "_sSend_BCC"},   {"_subject", "_sSubject"}, {"_attach", "_sAttachment"}};
    for (const auto& text : kTexts)
        table.AddCol(0, kDispFlagsDefaultList, (prefix + text.suffix).c_str(), ftText, fdtChar, 255, text.title);
}

}  // namespace

// ---- mail_config ----------------------------------------------------------------------------------------------

CSendMailConfig::CSendMailConfig(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "smc_id", ftText, fdtChar, 40, "_sServer_ID", nullptr, nullptr, nullptr,
           ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "smc_server", ftText, fdtChar, kLongTextShown40, "_sServer_Address");
    AddCol(0, kDispFlagsDefaultList, "smc_user", ftText, fdtChar, 40, "_sMail_User");
    // Wide enough for the sealed form; the typed password is shown 40 wide.
    AddCol(0, kDispFlagsDefaultList, kPassword, ftPassword, fdtChar, kLongTextShown40, "_sMail_Password");
    AddCol(0, kDispFlagsDefaultList, "smc_ssl", ftDropDown, fdtChar, 1, "_sMail_Security");
    AddCol(0, kDispFlagsDefaultList, "smc_port", ftInteger, fdtLong, 0, "_sMail_Port");
    AddCol(0, kDispFlagsDefaultList, "smc_s_dft", ftCheckBox, fdtChar, 1, "_sDefault");
    AddCol(0, kDispFlagsDefaultList, "smc_enable", ftDropDown, fdtChar, 1, "_sEnable");
    AddCol(0, kDispFlagsDefaultList, "smc_cc", ftText, fdtChar, kLongTextShown40, "_sCC");
    AddCol(0, kDispFlagsDefaultList, "smc_bcc", ftText, fdtChar, kLongTextShown40, "_sBCC");
    AddCol(0, dfExplicit | dfView | dfList, "dt_created", ftDateTime, fdtDateTime, 0, "_sDate_Created");
}

bool CSendMailConfig::OnAddOptions(const char* name, COptions& options)
{
    if (!name)
        return false;
    if (std::strcmp(name, "smc_ssl") == 0) {
        options.Add("1", "SSL");
        options.Add("0", "TLS");
        return true;
    }
    if (std::strcmp(name, "smc_enable") == 0) {
        options.Add("0", "_sNo");
        options.Add("1", "_sAll_Users");
        options.Add("2", "_sAdministrators");
        return true;
    }
    return false;
}

bool CSendMailConfig::CheckServerSettings(bool load)
{
    if (load) {
        // Administrators may use the servers kept for them; everybody else only those open to all.
        const char* usable = CQuorinUser::IsAdmin() ? "smc_enable<>'0'" : "smc_enable='1'";
        bool loaded = RSDeclare(__FILE__, __LINE__);
        if (loaded) {
            SetOrderBy("smc_s_dft DESC");
            loaded = RowLoad(usable);
        }
        if (!loaded) {
            TrackError(errInvalidInput, "_sNo_SMTP_configuration");
            return false;
        }
    }
    if (!RowIsComplete()) {
        TrackError(errInvalidInput, "_sInvalid_SMTP_configuration");
        return false;
    }
    return true;
}

bool CSendMailConfig::GetMailPassword(std::string& password)
{
    return sealed_column::Reveal(m_sStoredPassword, password);
}

bool CSendMailConfig::OnRowAdd()
{
    m_sStoredPassword.clear();
    return CKelmForm::OnRowAdd();
}

unsigned CSendMailConfig::OnRSFetch(bool fetched)
{
    const unsigned answer = CKelmForm::OnRSFetch(fetched);
    if (fetched)
        sealed_column::KeepAside(*this, kPassword, m_sStoredPassword);
    return answer;
}

bool CSendMailConfig::HasPassword()
{
    return sealed_column::WillHoldSecret(*this, kPassword, m_sStoredPassword);
}

bool CSendMailConfig::RowIsComplete()
{
    return GetInt("smc_port") != 0 && *GetStr("smc_server") && *GetStr("smc_user") && HasPassword() &&
           *GetStr("smc_ssl");
}

bool CSendMailConfig::OnRowSave()
{
    if (!RowIsComplete()) {
        TrackError(errInvalidInput, "_sInvalid_SMTP_configuration");
        return false;
    }
    // Without the mark, this row becomes the default when no other row is; with it, the other rows
    // lose theirs once this row is stored (OnRowFinish), so that a refused save takes no mark away.
    if (std::strcmp(GetStr("smc_s_dft"), "1") != 0) {
        CMyDB* db = GetDatabase();
        const long id = static_cast<long>(GetCurrentRFI());
        if (db && !db->ExistAny("%s WHERE smc_s_dft='1' AND rfi<>%ld", TableName(), id))
            Set("smc_s_dft", "1");
    }
    if (!sealed_column::SealTyped(*this, kPassword))
        return false;
    return CKelmForm::OnRowSave();
}

void CSendMailConfig::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    if (saved && !RowDeleting() && std::strcmp(GetStr("smc_s_dft"), "1") == 0) {
        const long id = static_cast<long>(GetCurrentRFI());
        CMyDB* db = GetDatabase();
        if (id != 0 && db)
            // Void: the hook cannot undo the save it follows; a failure is in the error list, which the page shows.
            (void)db->Execute("UPDATE %s SET smc_s_dft='0' WHERE rfi<>%ld AND smc_s_dft<>'0'", TableName(), id);
    }
    sealed_column::AfterSave(*this, kPassword, m_sStoredPassword, saved);
}

// ---- mail_file and mail_log --------------------------------------------------------------------------------------

CSendMailFile::CSendMailFile(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "mail", "smf", letter)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "dt_created", ftDateTime, fdtDateTime, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddMailColumns(*this, "smf", 3, 4);
    AddCol(0, 0, "smf_text", ftTextArea, fdtText, 8192, "_sMessage_Text");
    AddCol(0, 0, "smf_obs", ftTextArea, fdtText, 8192, "_sComments");
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

CSendMailLog::CSendMailLog(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "mail", "sml", letter)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "dt_created", ftDateTime, fdtDateTime, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddMailColumns(*this, "sml", 0, 0);
    AddCol(0, kDispFlagsDefaultList, "sml_status", ftText, fdtChar, 255, "_sStatus");
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}
