#pragma once
// Mail tables: the outgoing mail (SMTP) servers, the mails sent and the history of sending attempts.
//
// mail_config holds the servers, exactly one of them marked as the default once any exists, with
// who may use each (smc_enable "0" no one, "1" all users, "2" administrators only). smc_ssl is "1"
// for SSL and "0" for TLS. smc_cc and smc_bcc are copied into every mail sent through the server.
//
// smc_pw, the mail account's password, is stored encrypted (secrets.h). Once a row is read the
// column is empty: no form, list or download carries the password; GetMailPassword decrypts it for
// the login to the server. A save whose password field is empty keeps the stored password.
//
// mail_file and mail_log are made for an entity letter but always live in one table each; their
// smf_ent/sml_ent, smf_dhd/sml_dhd and smf_usr/sml_usr are the row ids of the entity, the document
// and the user of the mail.

#include "kelmform.h"
#include "options.h"

#include <string>

class CKelmModule;

// ---- mail_config: the outgoing mail servers -----------------------------------------------------------------
class CSendMailConfig : public CKelmForm {
public:
    explicit CSendMailConfig(CKelmModule* module = nullptr);

    const char* ID() override { return "smc"; }
    const char* TableName() override { return "mail_config"; }
    const char* Title() override { return "_sMail_Server"; }

    // smc_ssl: "1" SSL, "0" TLS; smc_enable: "0" No, "1" All Users, "2" Administrators. False for
    // other columns.
    bool OnAddOptions(const char* name, COptions& options) override;
    // With load, first loads the server the signed-in user may use, the default first (none:
    // "_sNo_SMTP_configuration"). Then checks the current row: a port and a server, user, password
    // and security choice ("_sInvalid_SMTP_configuration"). True when the server is usable.
    bool CheckServerSettings(bool load);
    // The password of the current row in the clear, for the login to the server; false (reported)
    // when the stored form cannot be decrypted.
    bool GetMailPassword(std::string& password);

    bool OnRowAdd() override;                         // a new row has no stored password
    unsigned OnRSFetch(bool fetched) override;        // keeps the stored password out of the column
    // The completeness check, the default mark and the sealing of a newly typed password.
    bool OnRowSave() override;
    // After a save that marks this row as the default, the other rows lose the mark.
    void OnRowFinish(bool saved) override;

private:
    // The current row's password is present: typed now, or stored when nothing is typed.
    bool HasPassword();
    bool RowIsComplete();

    std::string m_sStoredPassword;     // the sealed form read with the row
};

// ---- mail_file: the mails sent ------------------------------------------------------------------------------
class CSendMailFile : public CEntForm {
public:
    explicit CSendMailFile(CKelmModule* module = nullptr, EntTypeEnum letter = etNone);

    const char* ID() override { return "smf"; }
    const char* TableName() override { return "mail_file"; }
    const char* Title() override { return "_sMail_Sent"; }
};

// ---- mail_log: the history of sending attempts -----------------------------------------------------------------
class CSendMailLog : public CEntForm {
public:
    explicit CSendMailLog(CKelmModule* module = nullptr, EntTypeEnum letter = etNone);

    const char* ID() override { return "sml"; }
    const char* TableName() override { return "mail_log"; }
    const char* Title() override { return "_sSendMail_History"; }
};
