// The hooks of the document header: new rows, saving, option lists, code lookups and defaults.

#include "dochead.h"

#include "addresses.h"
#include "column_name.h"
#include "currencies.h"
#include "doctypes.h"
#include "entactions.h"
#include "errors.h"
#include "mydb.h"
#include "paytypes.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Gives the one-character entity letter that the hooks below put into type codes, table names such
// as ent_s_ent and the dhd_ety column. A letter held by the object wins; with etNone the entity
// type stands in for it.
char LetterOf(CEntForm& table)
{
    table.TableName();   // takes the module's letter when the object has none
    EntTypeEnum letter = table.GetLetter();
    return static_cast<char>(letter != etNone ? letter : table.GetEntType());
}

using columnname::Is;

}  // namespace

// ---- New rows and saving -----------------------------------------------------------------------------------

bool CDocHead::OnRowAdd()
{
    const char letter = LetterOf(*this);
    // Without a document type, dhd_dty and dhd_typcod stay as they are and the row only gets the
    // columns below.
    if (m_cDocType) {
        // Document letter first, entity letter second: 'I' and 's' give "Is". DocumentLetter and
        // GetPrintFileName in dochelpers.cpp read the code by these positions, so the order must
        // not change.
        const char typcod[3] = {m_cDocType, letter, '\0'};
        SetChar("dhd_dty", m_cDocType);
        Set("dhd_typcod", typcod);
    }
    CMyDateTime today;
    // The chain stops at the first refused Set, so the columns after it stay unset and the row is
    // reported as failed. The results of the two type columns above do not count.
    bool ok = Set("dhd_dt", today.GetY4MD());
    ok = ok && Set("dhd_mod", Frame.GetAreaCode());
    ok = ok && SetChar("dhd_ety", letter);
    ok = ok && Set("dhd_cur", GetDefaultCurrency());
    return ok;
}

// An empty text is no date and valid; any other text must be a valid date (and time).
bool CDocHead::CheckDateTimeText(const char* column)
{
    // Trimming works on a copy, so the column keeps its text as entered; blanks alone count as
    // empty.
    std::string text = GetStr(column);
    TrimWhiteSpace(text);
    if (text.empty())
        return true;
    // Starts as the zero date. Text is refused when parsing reports an error and also when it
    // leaves the value empty.
    CMyDateTime value(0u);
    value.SetDate(text.c_str(), GetDateFormatA());
    if (!value.Error() && !value.IsEmpty())
        return true;
    // The error names the column by its title, or by its raw name when the object has no such
    // column.
    CCol* col = GetCol(column);
    TrackError(errInvalidInput, "%s", col ? col->GetTitle() : column);
    return false;
}

// Checks both boarding dates before the base class saves. The first bad one ends the check, so an
// attempt records one date error at most and the base save is not reached.
bool CDocHead::OnRowSave()
{
    if (!CheckDateTimeText("dhd_board_dt") || !CheckDateTimeText("dhd_unboard_dt"))
        return false;
    return CKelmForm::OnRowSave();
}

// ---- Option lists ---------------------------------------------------------------------------------------------

bool CDocHead::OnAddOptions(const char* name, COptions& options)
{
    // True means that the column is handled here, even if its list ends up empty; false leaves the
    // name unhandled.
    if (!name)
        return false;
    const char letter = LetterOf(*this);
    if (Is(name, "dhd_freq")) {
        // With dhd_f_1 set to "1" the text of dhd_freq is its own single option. Otherwise the
        // text is read as a contract's row id, and text without leading digits gives 0.
        if (std::strcmp(GetStr("dhd_f_1"), "1") == 0) {
            std::string value = GetStr("dhd_freq");
            options.Add(value, value);
        } else {
            unsigned long contract = std::strtoul(GetStr("dhd_freq"), nullptr, 10);
            HandleContractOptions(options, "rfi", contract, IsEditable(), false);
        }
        return true;
    }
    if (Is(name, "dhd_cur")) {
        CCurrencyHelper currencies(options);
        return true;
    }
    if (Is(name, "dhd_cnt")) {
        options.Add("0", "");
        FillOptions(options, "SELECT rfi, cnt_name FROM ent_%c_cnt WHERE cnt_ent=%ld", letter, GetInt("dhd_ent"));
        options.LimitListWidth(20);
        return true;
    }
    if (Is(name, "dhd_srep")) {
        // A listing draws this column on every row: the representatives are read once per object.
        if (!m_bSalesRepsRead) {
            CSalesRepHelper representatives(m_salesReps);
            m_bSalesRepsRead = true;
        }
        // The blank entry goes into the caller's list and not into m_salesReps; otherwise every
        // further call would add another one to the kept list.
        options.Add("0", "");
        for (const OptionEntry* entry : m_salesReps.GetValues())
            options.Add(entry->first, entry->second);
        // As a list filled from its query: with no key chosen, the first entry is.
        if (!m_salesReps.GetValues().empty() && options.m_sSelected.empty())
            options.m_sSelected = options.GetValues().front()->first;
        return true;
    }
    if (Is(name, "dhd_pos")) {
        // Only the user already on the document is read, not the whole of sys_users; without one
        // the list is a single blank entry.
        long user = GetInt("dhd_pos");
        if (user != 0)
            FillOptions(options, "SELECT rfi, usr_code FROM sys_users WHERE rfi=%ld", user);
        else
            options.Add("0", "");
        return true;
    }
    if (Is(name, "dhd_bil_a")) {
        CAddressHelper addresses(options, static_cast<EntTypeEnum>(letter), GetInt("dhd_ent"));
        return true;
    }
    if (Is(name, "dhd_shp_a")) {
        // Unlike dhd_bil_a, this list begins with a blank "0" entry, so the column can stay
        // without an address.
        options.Add("0", "");
        CAddressHelper addresses(options, static_cast<EntTypeEnum>(letter), GetInt("dhd_ent"));
        return true;
    }
    // Compares the first seven characters only, so every column whose name begins with dhd_loc
    // gets the warehouses.
    if (std::strncmp(name, "dhd_loc", 7) == 0) {
        CWarehouseHelper warehouses(options);
        return true;
    }
    if (Is(name, "dhd_pay_type")) {
        // A listing draws this column on every row: the payment types are read once per object.
        m_payTypes.Fill(options);
        return true;
    }
    if (Is(name, "dhd_prj")) {
        options.Add("0", "");
        CMyDateTime today;
        // The comparison in the query is strict: a project whose prj_to is today is no longer
        // offered. The date is inserted without added quotes, so it must already be a complete SQL
        // literal.
        std::string sqlToday = today.GetSQLDate();
        FillOptions(options,
                    "SELECT rfi, prj_id FROM project_file WHERE (prj_to='' OR prj_to IS NULL OR prj_to>%s)"
                    " AND (prj_s_stt='0' OR prj_s_stt='1') ORDER BY prj_id",
                    sqlToday.c_str());
        return true;
    }
    if (Is(name, "dhd_wrk")) {
        options.Add("0", "");
        FillOptions(options, "SELECT rfi, res_id FROM resource_file ORDER BY res_id");
        return true;
    }
    if (Is(name, "dhd_f_go")) {
        options.Add("0", "_sUnchecked");
        options.Add("1", "_sReplace");
        options.Add("2", "_sRepair");
        options.Add("3", "_sCredit");
        options.Add("9", "_sReject");
        options.Add("R", "_sRepaired");
        options.Add("S", "_sRejected");
        return true;
    }
    if (Is(name, "dhd_r_5")) {
        options.Add("0", "");
        // A positive "uprices" narrows the list to that one price list; otherwise all are offered,
        // those with the highest kpl_s_dft first.
        long priceList = VarGetN("uprices");
        if (priceList > 0)
            FillOptions(options, "SELECT rfi, kpl_id FROM stk_pricelist WHERE rfi=%ld", priceList);
        else
            FillOptions(options, "SELECT rfi, kpl_id FROM stk_pricelist ORDER BY kpl_s_dft DESC, kpl_id");
        return true;
    }
    if (Is(name, "dhd_s_custom")) {
        options.Add("0", "_sDomestic_Auto");
        // Letter 's' gets all four choices, 'a' gets "0" and "2", and any other letter keeps "0"
        // alone.
        if (letter == 's') {
            options.Add("1", "_sDomestic_Manual");
            options.Add("2", "_sImport_Auto");
            options.Add("3", "_sImport_Manual");
        } else if (letter == 'a') {
            options.Add("2", "_sImport_Auto");
        }
        return true;
    }
    if (Is(name, "dhd_r_6")) {
        options.Add("0", "");
        // For 'a' no query runs and the blank entry is all there is. For other letters the letter
        // is part of the table name, as in dsc_s_dgr.
        if (letter != 'a')
            FillOptions(options,
                        "SELECT rfi, CONCAT(dgr_id,' ',dgr_title) FROM dsc_%c_dgr WHERE dgr_s_off='0' ORDER BY dgr_id",
                        letter);
        return true;
    }
    if (Is(name, "dhd_courier")) {
        options.m_sSelected = GetStr("dhd_courier");
        options.Add("0", "");
        FillOptions(options, "SELECT rfi, shpc_id FROM ship_couriers ORDER BY shpc_id");
        // Both "0" and the empty text have a blank entry, so a column holding either one finds its
        // key in the list.
        options.Add("", "");
        return true;
    }
    return false;
}

// ---- Code lookups ----------------------------------------------------------------------------------------------

// Keeps a code column and its row-id column in step through the entity table of `entity`.
// False when nothing was found.
bool CDocHead::LookupEntityKey(CCol* lookup, CCol* key, bool fetching, char entity)
{
    CMyDB db;
    // Fetching goes from row id to code; the other direction, below, goes from a typed code to its
    // row id.
    if (fetching) {
        long id = std::atol(key->GetString());
        // Id 0 refers to no entity, which counts as success and leaves the code column alone.
        if (id == 0)
            return true;
        if (!db.Open("SELECT ent_id FROM ent_%c_ent WHERE rfi=%ld", entity, id))
            return false;
        bool found = db.Fetch();
        if (found)
            lookup->Set(db.GetColValue(1));
        db.Close();
        return found;
    }
    std::string code = lookup->GetString();
    if (code.empty())
        return true;
    // The code stands between quotes in the query; an apostrophe in it would end the literal early
    // without escaping.
    std::string escaped = db.EscapeSQLString(code);
    if (!db.Open("SELECT rfi FROM ent_%c_ent WHERE ent_id='%s'", entity, escaped.c_str()))
        return false;
    bool found = db.Fetch();
    if (found)
        key->Set(db.GetColValue(1));
    db.Close();
    return found;
}

// Resolves dhd_ent through the table of the document's own entity letter and dhd_srep through that
// of 'r'. A failed lookup falls through to the last line, which is false for both.
bool CDocHead::OnLookupData(CCol* lookup, CCol* key, bool fetching)
{
    if (lookup && Is(lookup->GetName(), "dhd_obs"))
        return true;
    if (lookup && key) {
        if (Is(key->GetName(), "dhd_ent") && LookupEntityKey(lookup, key, fetching, LetterOf(*this)))
            return true;
        if (Is(key->GetName(), "dhd_srep") && LookupEntityKey(lookup, key, fetching, 'r'))
            return true;
    }
    // These two keys are accepted without any lookup; a null key gives false.
    return key && (Is(key->GetName(), "dhd_col") || Is(key->GetName(), "dhd_org"));
}

// ---- Defaults ----------------------------------------------------------------------------------------------------

bool CDocHead::OnDefaults(CCol* column)
{
    if (!column)
        return true;
    const char* name = column->GetName();
    if (Is(name, "dhd_dt")) {
        column->Set(strtimestamp(0));
        return true;
    }
    if (Is(name, "dhd_s_stt")) {
        column->Set("000000");
        return true;
    }
    if (Is(name, "dhd_cur")) {
        column->Set(GetDefaultCurrency());
        return true;
    }
    if (Is(name, "dhd_ver")) {
        column->Set(GetVersionID());
        return true;
    }
    if (!Is(name, "dhd_sqno"))
        return true;

    std::string series = GetStr("dhd_ser");
    // Without a series there is no number to propose. That is accepted only if the sixth status
    // character is '9': "000009" passes, "000000" does not. The length is tested first because a
    // shorter text has no character at index 5.
    if (series.empty())
        return std::strlen(GetStr("dhd_s_stt")) >= 6 && GetStr("dhd_s_stt")[5] == '9';
    CDocumentSeries table;
    if (CMyDB* db = GetDatabase())
        table.SetDatabase(*db);   // the caller's connection: a series of its transaction counts
    if (!table.RSDeclare(__FILE__, __LINE__))
        return false;
    const char letter[2] = {LetterOf(*this), '\0'};
    // Series id, document language and entity letter together select the row, so one series id can
    // have a separate counter for each language and letter.
    table.SetFilter("ser_id", series.c_str());
    table.SetFilter("ser_lang", GetDocLangID());
    table.SetFilter("ser_ent", letter);
    if (!table.RowLoad(0UL))
        return false;
    // The number is only read; ser_sqno is not advanced here, so a second call before the series
    // changes proposes the same number.
    std::string next = table.GetStr("ser_sqno");
    return column->Set(next.c_str());
}
