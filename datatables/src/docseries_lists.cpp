// Option lists of the document forms: the series a user may pick, series titles, and the small
// helpers for currencies, rounding types, sales representatives and warehouses.

#include "doctypes.h"

#include "currencies.h"
#include "kstring.h"
#include "mydb.h"
#include "shortread.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

// ---- Series ----------------------------------------------------------------------------------------------

void EnumAvailableSeries(COptions& options, EntTypeEnum entity, DocFamilies family)
{
    CShortRead db;
    const char letter = static_cast<char>(entity);
    const char* language = GetDocLangID();
    // An entity value of 0 is passed with length 0, so the filter becomes an empty text and no NUL
    // byte gets into the SQL.
    std::string escapedLetter = EscapeSQLWithoutConnection(&letter, letter ? 1 : 0);
    std::string escapedLanguage = EscapeSQLWithoutConnection(language, std::strlen(language));
    // The loop below reads the columns by position, counted from 1, so the order of this select
    // list must match it: 1 is rfi and 5 is ser_c_mnu_u.
    if (!db->Open("SELECT rfi, ser_title, ser_id, ser_typcod, ser_c_mnu_u FROM doc_series"
                 " WHERE ser_ent='%s' AND ser_lang='%s' ORDER BY ser_title,ser_id",
                 escapedLetter.c_str(), escapedLanguage.c_str()))
        return;
    while (db->Fetch()) {
        const std::string id = db->GetColValue(1);
        const std::string title = db->GetColValue(2);
        const std::string series = db->GetColValue(3);
        const std::string typcod = db->GetColValue(4);
        // An empty text also converts to 0, so such a series is left out just like one marked "0".
        if (std::atoi(db->GetColValue(5)) == 0)
            continue;   // not available ("0")
        // famNone turns the family test off; with any other family only a result of 1 keeps the
        // row.
        if (family != famNone && CDocumentSeries::OnRSFetchByDocFamily(typcod.c_str(), family) != 1)
            continue;
        // The option key is the row's rfi, not the series. Titles may repeat, so the label adds
        // the series: title "Invoice" with series "A" shows as "Invoice (A)".
        options.Add(id, title + " (" + series + ")");
    }
    db->Close();
}

// Looks in the cache first and reads the table only on a miss. The result points into a static
// text that the next call overwrites, so a caller that needs two names must copy the first.
const char* GetDocumentName(const char* series, EntTypeEnum entity)
{
    static COptions cache;   // key: series, "_____" and the entity letter
    static std::string title;
    // This has to precede the building of the key, so that a call with etNone shares the cache
    // entry of the entity it stands for.
    if (entity == etNone)
        entity = Frame.GetEntType();
    if (!series || !*series) {
        title.clear();
        return title.c_str();
    }
    const std::string key = std::string(series) + "_____" + static_cast<char>(entity);
    if (const char* known = cache.LookupKeyUnsafe(key.c_str())) {
        title = known;
        return title.c_str();
    }

    CMyDB db;
    CDocumentSeries table;
    table.SetDatabase(db);
    bool found = false;
    // A series such as "#12" is taken as row id 12. "#0" and "#x" both convert to 0 and count as
    // not found, without a load.
    if (series[0] == '#') {
        unsigned long id = std::strtoul(series + 1, nullptr, 10);
        found = id != 0 && table.RowLoad(id);
    } else if (table.RSDeclare(__FILE__, __LINE__)) {
        const char letter[2] = {static_cast<char>(entity), '\0'};
        table.SetFilter("ser_id", series);
        table.SetFilter("ser_ent", letter);
        table.SetFilter("ser_lang", GetDocLangID());
        found = table.RowLoad(0UL);
    }
    title = found ? table.GetStr("ser_title") : "";
    // A series that was not found is stored too, with an empty title.
    cache.Add(key, title);
    return title.c_str();
}

// ---- Helpers of the document forms ---------------------------------------------------------------------------

CCurrencyHelper::CCurrencyHelper(COptions& options)
{
    // A currency already selected by the caller is kept; the default only fills an empty
    // selection.
    if (options.m_sSelected.empty())
        options.m_sSelected = GetDefaultCurrency();
    FillOptions(options, "SELECT cur_id, cur_id FROM sys_currencies");
}

CRoundingTypeHelper::CRoundingTypeHelper(COptions& options)
{
    options.Add("0", "Default");
    options.Add("1", "Unit");
    options.Add("2", "Half");
    options.Add("3", "Before_Qty");
}

CSalesRepHelper::CSalesRepHelper(COptions& options)
{
    // The caller's list may already hold entries. Only those from this index on are shortened
    // below.
    const size_t before = options.size();
    FillOptions(options, "SELECT rfi, ent_name FROM ent_r_ent WHERE ent_s_blk<>'1' AND ent_s_lck<>'1' ORDER BY ent_name");
    OptionEntries& entries = options.GetValues();
    for (size_t i = before; i < entries.size(); ++i) {
        std::string first, rest;
        BreakString(entries[i]->second.c_str(), 16, first, rest);
        entries[i]->second = first;
    }
}

CWarehouseHelper::CWarehouseHelper(COptions& options)
{
    FillOptions(options, "SELECT rfi, kwh_id FROM stk_warehouse");
}
