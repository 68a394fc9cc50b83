#pragma once
// The pop-up pickers of an entity (document forms, the point of sale). A row's click calls the
// opener's client function sel_ent (selectent.js) with a number:
//   CEntSearch      the entity's record number: the recently used entities, or the search of the
//                   text "_lSearch_for" ("ent_search" searches at once; "select_item" presets the
//                   text from the posted "ent_name", "ent_name2", "ent_id", the last non-empty wins)
//   CEntSearchTemp  the occasional customers, the distinct one-off data (dhd_ent_data) of the
//                   document heads: minus the record number of the latest head holding them
// dhd_ent_data holds, padded with blanks to 255: name 0-39, phone 40-59, fax 60-79, address lines
// 80-119, 120-159, 160-199, tax number 200-219, e-mail 220-254.

#include "entbrowser.h"

#include "addresses.h"
#include "entities.h"
#include "listing.h"

#include "htmltable.h"
#include "mydb.h"

class CEntSearch : public CEntBrowser {
public:
    CEntSearch();
    ~CEntSearch() override;

    bool SelectItem();
    unsigned ListRow(unsigned code) override;

private:
    CMyDB m_db;
    CEntityAddr m_Address;
};

class CEntSearchTemp : public CKELMBrowser {
public:
    CEntSearchTemp();
    ~CEntSearchTemp() override;

    bool SelectItem();

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType) override {}
    unsigned ListRow(unsigned code) override;
    void PrepareReport() override {}

    // The one-off data of a document head cut into the entity and its address.
    static void SplitEntData(const std::string& data, ent_stru& entity, adr_stru& address);

private:
    CMyDB m_db;
    ent_stru m_ent{};
    adr_stru m_adr{};
    CHtml m_Html;
    bool m_bOpen = false;
    unsigned m_nRow = 0;
};
