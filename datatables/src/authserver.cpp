// The directory (LDAP) servers users may sign in against. The bind password is a secret that must
// be used again: it is stored encrypted (secrets.h), kept out of the column once a row is read,
// decrypted only for the bind, and an empty post keeps the stored one.

#include "systables.h"

#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "secrets.h"

#include <cstring>
#include <string>

namespace {

const char* const kBindPassword = "auth_pass";
const char* const kStoredSecretPrefix = "enc1:";
// The sealed form ("enc1:" and Base64 of the password and 28 bytes) of a password of up to 158
// characters fits 255 characters; the control is shown 40 wide like the mail server's.
constexpr unsigned kSealedShown40 = (40u << 16) | 255u;

bool IsStoredSecret(const std::string& text) { return text.compare(0, std::strlen(kStoredSecretPrefix), kStoredSecretPrefix) == 0; }

}  // namespace

CAuthServerFile::CAuthServerFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "auth_name", ftText, fdtChar, 80, "_sName");
    AddCol(0, kDispFlagsDefaultList, "auth_enable", ftCheckBox, fdtChar, 1, "_sAvailable");
    AddCol(0, kDispFlagsDefaultList, "auth_server", ftText, fdtChar, 80, "_sLDAP_Server");
    AddCol(0, kDispFlagsDefaultList, "auth_port", ftInteger, fdtLong, 0, "_sPort");
    AddCol(0, kDispFlagsDefault, "auth_ssl", ftCheckBox, fdtChar, 1, "_sUse_SSL");
    AddCol(0, kDispFlagsDefaultList, "auth_user", ftText, fdtChar, 80, "_sUser");
    AddCol(0, kDispFlagsDefault, kBindPassword, ftPassword, fdtChar, kSealedShown40, "_sPassword");
    AddCol(0, kDispFlagsDefault, "auth_basedn", ftText, fdtChar, 80, "_sBase_DN");
    AddCol(0, kDispFlagsDefault, "auth_dnuser", ftText, fdtChar, 80, "_sSearch");
    AddCol(0, kDispFlagsDefault, "auth_filter", ftText, fdtChar, 80, "_sFilter");
    AddCol(0, kDispFlagsDefaultList, "auth_type", ftDropDown, fdtChar, 20, "_sType");
    AddCol(0, 0, "auth_version", ftHidden, fdtChar, 20, "_sVersion");
    NoDelete();
}

bool CAuthServerFile::OnRowAdd()
{
    if (!CKelmForm::OnRowAdd())
        return false;
    m_sStoredPass.clear();
    Set("auth_name", "LDAP Server 1");
    Set("auth_port", "389");
    Set("auth_basedn", "dc=domain,dc=com");
    Set("auth_dnuser", "ou=Users");
    Set("auth_filter", "(objectclass=posixaccount)");
    return true;
}

bool CAuthServerFile::OnAddOptions(const char* name, COptions& options)
{
    if (!name || (std::strcmp(name, "auth_type") != 0 && std::strcmp(name, "auth_version") != 0))
        return false;
    options.Add(std::string("samba3"), std::string("Samba 3"));
    options.Add(std::string("server2003"), std::string("Windows Server"));
    return true;
}

unsigned CAuthServerFile::OnRSFetch(bool fetched)
{
    unsigned answer = CKelmForm::OnRSFetch(fetched);
    if (fetched) {
        // The stored secret is kept aside: no page, list or download of the row can carry it.
        CCol* column = GetCol(kBindPassword);
        if (column) {
            m_sStoredPass = column->GetString();
            column->Set("");
        }
    }
    return answer;
}

bool CAuthServerFile::OnRowSave()
{
    CCol* column = GetCol(kBindPassword);
    if (column) {
        std::string typed = column->GetString();
        std::string sealed;
        if (!typed.empty() && column->IsModified()) {
            if (!EncryptSecret(typed.c_str(), sealed))
                return false;
        } else if (typed.empty() && RowModifying() && !m_sStoredPass.empty() && !IsStoredSecret(m_sStoredPass) &&
                   SecretKeyConfigured()) {
            // A password stored in the clear by an earlier version is sealed on this save.
            if (!EncryptSecret(m_sStoredPass.c_str(), sealed))
                return false;
        }
        if (!sealed.empty()) {
            if (sealed.size() > column->GetBufferLength()) {
                TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, column->GetTitle()),
                           qvString2(nullptr, "_sText_too_long_to_be_stored_encrypted"));
                return false;
            }
            if (!column->Set(sealed.c_str()))
                return false;
        } else if (typed.empty() || !column->IsModified()) {
            // Nothing typed: the stored password stays as it is.
            column->SetModified(false);
        }
    }
    return CKelmForm::OnRowSave();
}

void CAuthServerFile::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    CCol* column = GetCol(kBindPassword);
    if (!column)
        return;
    if (saved && !RowDeleting() && column->IsModified())
        m_sStoredPass = column->GetString();
    // Whatever happened, the column does not keep the typed or the sealed text.
    column->Set("");
    column->SetModified(false);
}

void CAuthServerFile::DrawFieldData(const char* name, bool control, bool submitOnChange, std::string* extra)
{
    if (name && std::strcmp(name, kBindPassword) == 0 && !control) {
        cgiouts(m_sStoredPass.empty() ? "&nbsp;" : "**********");
        return;
    }
    CKelmForm::DrawFieldData(name, control, submitOnChange, extra);
}

bool CAuthServerFile::GetBindPassword(std::string& plain)
{
    plain.clear();
    if (m_sStoredPass.empty())
        return true;
    if (!IsStoredSecret(m_sStoredPass)) {
        plain = m_sStoredPass;   // stored in the clear by an earlier version; sealed on the next save
        return true;
    }
    return DecryptSecret(m_sStoredPass.c_str(), plain);
}
