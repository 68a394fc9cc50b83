// Module context and module catalogue.
//
// Each request works in one application area (customers, invoicing, articles ...). The program's
// dispatcher places the module early in the request; Frame then tells every screen and table the
// application number, the area code, the title and the kind of entity the area works on, and sets
// the request variables "ProductTitle" and "colorClass" for the page frame. The module catalogue
// lists every module with its title key, area code and menu group.
#pragma once

#include <map>
#include <string>

class COptions;

// Kind of an entity or side of a document, held as its letter; part of table names (ent_c_ent).
enum EntTypeEnum {
    etNone = 0,
    etCustomer = 'c',
    etSupplier = 's',
    etSalesRep = 'r',
    etArticle = 'a',
    etProject = 'p',
    etGeneral = 'b',
    etAccounts = 'm',
};

class CAppContext {
public:
    CAppContext();

    unsigned GetAppID() const;
    void SetAppID(unsigned id);
    const char* GetAreaCode() const;
    void SetAreaCode(const char* code);
    const char* GetTitle() const;
    void SetTitle(const char* title);
    EntTypeEnum GetEntType() const;
    void SetEntType(EntTypeEnum type);

    // Selects a module of the catalogue; false (nothing changed) for an unknown id.
    bool PlaceExt(unsigned id);
    // Selects the module of an area code of the id and code table; false when unknown.
    bool PlaceBs(const char* areaCode);

private:
    unsigned m_nAppID = 0;
    std::string m_sAreaCode;
    std::string m_sTitle;
    EntTypeEnum m_eEntType = etNone;
};

extern CAppContext Frame;

// The application id of an area code ("USERS" -> 32); 0 when unknown.
unsigned AppIDFromModuleID(const char* areaCode);
// The area code of an application id (32 -> "USERS"); "" when unknown. Static text.
const char* GetFrameID(unsigned id);

// Fills an option list with the area codes and their titles in the user's language.
class CAppHelper {
public:
    explicit CAppHelper(COptions& options);
};

// One module of the catalogue. Null area code or group key: none.
struct fenum_stru {
    unsigned id;
    const char* title;      // resource key of the module's title
    const char* area;       // area code
    const char* group;      // resource key of the module's menu group
};

// The module catalogue: entries ordered by id.
class CEnum5 {
public:
    const fenum_stru* get(unsigned id) const;            // null when unknown
    bool EnumAll(COptions& options) const;               // id -> title key, in id order
    bool compile(const std::string& text);               // false; does nothing
    // Adds an entry; a duplicate id is reported ("Duplicate item: %d/%s") and the first kept.
    bool insert(const fenum_stru& entry);
    size_t size() const { return m_entries.size(); }

private:
    std::map<unsigned, fenum_stru> m_entries;
};

// Holder of the process-wide catalogue.
class CBlobBits {
public:
    CEnum5 m_enum5;
};

// The process-wide catalogue, built on first use.
CBlobBits& GetModuleCatalogue();
