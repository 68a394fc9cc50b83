#pragma once
// Addresses, contact persons and contact positions of the entities.
//
// ent_<t>_adr   CEntityAddr        addresses of an entity (adr_ent); adr_type "B1" the business
//                                   (billing) address, "S1" the shipping address
// ent_<t>_cnt   CEntityContact     contact persons of an entity (cnt_ent), with their web-shop login
// ent_cnt_pos   CContactPosition   job titles, per document language
//
// A contact's web-shop password (cnt_pw) is kept only as a salted one-way hash (FWEncrypt); a form
// posted with an empty password keeps the stored hash, and the hash is never written into a page.

#include "entities.h"
#include "kelmform.h"
#include "kstring.h"
#include "options.h"

#include <cstdint>
#include <string>

class CKelmModule;

// ---- ent_<t>_adr ---------------------------------------------------------------------------------------
// One address row (the table has no time stamps).
struct adr_stru {
    uint32_t rfi;
    int32_t adr_ent;
    char adr_type[TextBytes(15)];
    char adr_name[TextBytes(80)];
    char adr_1[TextBytes(40)];
    char adr_2[TextBytes(40)];
    char adr_3[TextBytes(40)];
    char adr_4[TextBytes(20)];
    char adr_phone[TextBytes(20)];
    char adr_ext[TextBytes(10)];
    char adr_fax[TextBytes(20)];
    char adr_email[TextBytes(40)];
    char adr_obs[800 + 1];
    char adr_courier[TextBytes(20)];
    char adr_account[TextBytes(20)];
    char adr_s_dft[1 + 1];
    char adr_edi_id[TextBytes(40)];
};

class CEntityAddr : public CEntMasterForm {
public:
    CEntityAddr(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "adr"; }
    const char* ClassName() override { return "CEntityAddr"; }
    const char* Title() override { return "_sAddresses"; }
    const char* TitleSingular() override { return "_sAddress"; }

    // adr_4: the countries (an editable empty value first becomes the company's country);
    // adr_courier: the couriers, then an empty entry. True for every column.
    bool OnAddOptions(const char* name, COptions& options) override;

    // Load the "B1" / "S1" address of the entity; false (row cleared) when it has none.
    bool LoadBusinessAddress(unsigned long entity);
    bool LoadShippingAddress(unsigned long entity);

    void GetData(adr_stru& record);                   // zeroes the record, then copies the row
    void SetData(const adr_stru& record);             // every member into its column; no save

private:
    bool LoadAddressOfType(const char* type, unsigned long entity);
};

// The address table of the entity screens: stores the address block of an entity form in one call.
class CEntFormAddress : public CEntityAddr {
public:
    explicit CEntFormAddress(EntTypeEnum letter);

    // Stores the posted address of type `type` of the entity: modifies the existing row or adds
    // one. When name, address lines, country, courier, account and EDI id are all empty, nothing
    // is stored and an existing row of that type is deleted (phone, fax and e-mail alone do not
    // keep an address). False when the row can be neither modified nor added ("UpdateAddress"),
    // or the save or deletion fails.
    bool UpdateAddress(unsigned long entity, const char* type);
};

// ---- ent_cnt_pos ---------------------------------------------------------------------------------------
class CContactPosition : public CKelmForm {
public:
    explicit CContactPosition(CKelmModule* module = nullptr);

    const char* ID() override { return "pos"; }
    const char* TableName() override { return "ent_cnt_pos"; }
    const char* Title() override { return "_sContact_Positions"; }
    const char* TitleSingular() override { return "_sPosition"; }

    // pos_lang: the document languages, the row's own (or the document language) selected.
    bool OnAddOptions(const char* name, COptions& options) override;
};

// ---- ent_<t>_cnt ---------------------------------------------------------------------------------------
class CEntityContact : public CEntMasterForm {
public:
    CEntityContact(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "cnt"; }
    const char* ClassName() override { return "CEntityContact"; }
    const char* Title() override { return "_sContacts"; }
    const char* TitleSingular() override { return "_sContact"; }

    // The owning entity (0: the contacts of every entity of the letter).
    void SetEntRFI(unsigned long entity) { m_nEntRFI = entity; }
    unsigned long GetEntRFI() const { return m_nEntRFI; }

    // cnt_login: the web-shop access levels; cnt_pos: the positions of the document language.
    bool OnAddOptions(const char* name, COptions& options) override;
    // For the customers' contacts, ix_ent_c_cnt_cnt_email_phone_name (e-mail, phone, name): the lead
    // form's similar-records check reads it whole instead of the table.
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;
    bool OnRSOpen() override;                         // filtered on the owning entity when set
    bool OnRowAdd() override;                         // cnt_ent = the owning entity when set
    // Confirms a pending new code, removes blanks from cnt_phone and cnt_mobile and replaces a newly
    // typed password by its salted hash (an empty one keeps the stored hash).
    bool OnRowSave() override;
    // Keeps the stored hash of cnt_pw out of the column, so that no page or download shows it (an
    // update writes cnt_pw only when a new password was typed).
    unsigned OnRSFetch(bool fetched) override;

private:
    unsigned long m_nEntRFI = 0;
    std::string m_sHashMade;                          // the last hash OnRowSave put into cnt_pw
};

// ---- Option-list helpers --------------------------------------------------------------------------------
// The addresses of an entity (key rfi, label adr_1 limited to 20 characters).
class CAddressHelper {
public:
    CAddressHelper(COptions& options, EntTypeEnum letter, unsigned long entity);
};

// The contacts of an entity (key rfi, label cnt_name limited to 20 characters).
class CContactHelper {
public:
    CContactHelper(COptions& options, EntTypeEnum letter, unsigned long entity);
};

// An empty entry, then the position ids of the document language.
class CContactPositionHelper {
public:
    explicit CContactPositionHelper(COptions& options);
};
