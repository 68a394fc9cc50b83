#pragma once
// More system tables of the company database: images attached to any record (img_data), the work
// records of batch runs (sys_batch), the languages of the resource strings (sys_lang) and the menu
// entries an administrator adds to a program's menu (sys_menu).

#include "kelmform.h"
#include "mydb.h"
#include "options.h"

#include <string>

class CKelmModule;

// ---- img_data: images attached to any record ----------------------------------------------------------
// Images are stored through code (no add, modify or import screens) and may be deleted.
class CSysImageData : public CKelmForm {
public:
    // The largest image accepted: 1 MiB.
    static constexpr unsigned long kMaxImageBytes = 0x100000;

    explicit CSysImageData(CKelmModule* module = nullptr);

    const char* ID() override { return "img"; }
    const char* TableName() override { return "img_data"; }
    const char* Title() override { return "_sImage_Data"; }

    // True when an image file was uploaded into img_data in this request and it is not empty.
    virtual bool HasData();
    // Loads the image `number` of row `id` of `table` (exact name); the source position is quoted by
    // failure messages. True when an image was found.
    virtual bool LoadImageA(const char* table, unsigned long id, long number, const char* source, int line);

    // Accepts only an uploaded PNG, JPEG, GIF or BMP file (claimed type and the file's signature
    // agree) of at most 1 MiB, and stores its canonical type in img_content. Anything else is
    // refused with "_sInvalid_file", an oversized file with "_sThe_allowed_file_size_is_1_MB".
    bool OnRowSave() override;
};

// The canonical MIME type of an image upload: the claimed type (parameters and case ignored) must be
// image/png, image/jpeg, image/gif or image/bmp and the first bytes must carry that format's
// signature. Null otherwise.
const char* CanonicalImageType(const char* claimedType, const unsigned char* head, size_t headLength);

// ---- sys_batch: work records of long processes, per process and session -----------------------------------
class CSysBatch : public CKelmForm {
public:
    explicit CSysBatch(CKelmModule* module = nullptr);

    const char* ID() override { return "bat"; }
    const char* TableName() override { return "sys_batch"; }
    const char* Title() override { return "_sBatches"; }
    const char* TitleSingular() override { return "_sBatch"; }
};

// ---- sys_lang: the languages of the resource strings ----------------------------------------------------
// The table lives in the company database; the object also holds a connection to the
// resource-strings database, asked before a language is deleted.
class CSysLanguages : public CKelmForm {
public:
    explicit CSysLanguages(CKelmModule* module = nullptr);
    CSysLanguages(const CSysLanguages& other);
    CSysLanguages& operator=(const CSysLanguages& other);

    const char* ID() override { return "lng"; }
    const char* TableName() override { return "sys_lang"; }
    const char* Title() override { return "_sLanguages"; }
    const char* TitleSingular() override { return "_sLanguage"; }

    void DoAfterCheckSQLTable(bool changed) override;   // a changed table gets its seed rows again
    // The seed languages, each only when absent (CN only in the UTF-8 build); EN.US is the default.
    bool OnCreateTable() override;
    // Only while the resource-strings table holds no string of the language.
    bool RowCanDelete() override;
    // A language saved as default takes the mark from every other one.
    bool OnRowSave() override;

    CMyDB& ResourcesDatabase() { return m_ResourcesDB; }

private:
    CMyDB m_ResourcesDB;                              // the resource-strings database
};

// ---- sys_menu: menu entries added by an administrator ------------------------------------------------------
class CSysMenu : public CKelmForm {
public:
    explicit CSysMenu(CKelmModule* module = nullptr);

    const char* ID() override { return "mnu"; }
    const char* TableName() override { return "sys_menu"; }
    const char* Title() override { return "_sUser_Menus"; }
    const char* TitleSingular() override { return "_sUser_Menu"; }

    // mnu_app: production ("") and finance ("Ledger"); mnu_priv: "(All)" and the privilege profiles.
    // False for other columns.
    bool OnAddOptions(const char* name, COptions& options) override;
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override;   // false

    // Expands the placeholders of a menu address in place: "%u" becomes the signed-in user's login,
    // "%c" the company name, both percent-encoded; everything else, an unknown placeholder or a
    // trailing "%" included, is kept as written. True.
    bool ParseAddress(std::string& address);
};
