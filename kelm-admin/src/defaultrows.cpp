/*
 * Fills new tables with their first rows, gives values to columns added by an alteration and
 * declares extra indexes, through overrides of the table classes' hooks. A row is written by
 * RowReset, RowAdd, a chain of Set calls and RowSave, and the chain stops at the first refusal.
 * Many seed texts pass through Doc and are stored translated, so the document language has to be
 * set before the tables are created. Some creation hooks report a refused row as a failure, while
 * those for example or optional rows ignore it. The user parameters are added by plain functions
 * that can be repeated, since they skip names already present.
 */
#include "defaultrows.h"

#include "params.h"

#include "appstatus.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <algorithm>
#include <string>

namespace {

// A seed text in the document language.
const char* Doc(const char* key)
{
    // The language is that of the moment of the call. The text is then stored in a row, so a later
    // change of document language does not translate it. Error messages pass nullptr instead.
    return qvString2(GetDocLangID(), key);
}

bool Added(const StringArray& columns, const char* name)
{
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

}  // namespace

// ---- Payment types ---------------------------------------------------------------------------------------

bool SeedPaymentTypes(CPaymentTypes& table)
{
    // The ids are fixed: 1 to 5, then 999 for the catch-all type, which leaves the numbers between
    // them free. The drawer flag is "1" for money, checks and the catch-all.
    static const struct {
        const char* id;
        const char* type;
        const char* title;
        const char* drawer;
    } kTypes[] = {
        {"1", "M", "_sMoney", "1"},       {"2", "D", "_sDebit_Card", "0"},    {"3", "C", "_sCredit_Card", "0"},
        {"4", "B", "_sCheck", "1"},       {"5", "W", "_sBank_Transfer", "0"}, {"999", "O", "_sOther", "1"},
    };
    // A refusal ends the loop: rows saved before it stay, and the later types are not tried.
    for (const auto& row : kTypes) {
        table.RowReset();
        if (!table.RowAdd() || !table.Set("pay_id", row.id) || !table.Set("pay_type", row.type) ||
            !table.Set("pay_title", Doc(row.title)) || !table.Set("pay_s_drawer", row.drawer) ||
            !table.Set("pay_s_dft", "0") || !table.RowSave()) {
            TrackError(errProgram, "%s", table.TableName());
            return false;
        }
    }
    return true;
}

bool CAdminPaymentTypes::OnCreateTable()
{
    return SeedPaymentTypes(*this);
}

bool CAdminPaymentTypes::OnRSOpen()
{
    // A table emptied by hand gets its types back the next time a list opens it; the seeding works
    // through a table object of its own so that this record set stays as the caller declares it.
    CPaymentTypes seed;
    if (CMyDB* db = GetDatabase())
        seed.SetDatabase(*db);
    // Seeding happens when the table holds no row at all, so a user who deleted some of the types
    // does not get them back. Its result is not used, and the list opens even when the seeding was
    // refused.
    if (seed.ExecCount("1=1") == 0)
        SeedPaymentTypes(seed);
    // The base class runs last, so the restored types are stored before it continues with the
    // opening.
    return CPaymentTypes::OnRSOpen();
}

// ---- Entity classes --------------------------------------------------------------------------------------

bool CAdminEntityClasses::OnCreateTable()
{
    static const struct {
        const char* id;
        const char* descr;
        const char* dft;
        const char* taxes;
    } kClasses[] = {
        {"NAT", "_sGeneral", "1", "1"},
        {"VOC", "_sVAT_Cash_Accounting", "0", "2"},
        {"INTL", "_sImport/Export", "0", "0"},
    };
    CMyDB* db = GetDatabase();
    for (const auto& row : kClasses) {
        // A class already stored is left as it is, so the hook can run on a filled table: with
        // "NAT" present, just "VOC" and "INTL" are added. Without this test its row would be added
        // a second time.
        if (RowExists(("cls_id='" + db->EscapeSQLString(row.id) + "'").c_str()))
            continue;
        RowReset();
        if (!RowAdd() || !Set("cls_id", row.id) || !Set("cls_descr", Doc(row.descr)) || !Set("cls_s_dft", row.dft) ||
            !Set("cls_taxes", row.taxes) || !RowSave())
            return false;
    }
    return true;
}

// ---- Currencies ------------------------------------------------------------------------------------------

bool CAdminSysCurrency::OnCreateTable()
{
    const bool utf8 = IsQuorinUTF8();
    // The euro sign outside UTF-8 mode is the byte the server's latin1 (Windows-1252) gives it.
    const char* euro = utf8 ? "\xE2\x82\xAC" : "\x80";
    // The pound sign is the single byte A3 in Latin-1 and the pair C2 A3 in UTF-8.
    const char* pound = utf8 ? "\xC2\xA3" : "\xA3";
    // The table is built on each call and is not static like the others, because two of its
    // prefixes depend on the character set mode found at run time.
    const struct {
        const char* id;
        const char* name;
        const char* prefix;
        const char* cents;
        const char* rate;
        bool base;
    } kCurrencies[] = {
        {"EUR", "Euros", euro, "_sCents", "1", true},
        {"CHF", "Francs", "", "_sCents", "1.56298283", false},
        {"GBP", "Pounds", pound, "_sPenny", "0.636", false},
        {"USD", "Dollars", "$", "_sCents", "1.33", false},
        {"AOA", "Kwanzas", "", "_sCents", "0.009414", false},
        {"GTQ", "Quetzales", "Q", "_sCents", "10.32", false},
        {"ESC", "Escudos", "", "_sCent.", "200.482", false},
    };
    CSysExchange rates;
    if (CMyDB* db = GetDatabase())
        rates.SetDatabase(*db);
    for (const auto& row : kCurrencies) {
        RowReset();
        // "cur_dft" is set for the base row alone, so the euro becomes the one default currency;
        // for the other rows the Set call is skipped.
        bool ok = RowAdd() && Set("cur_id", row.id) && Set("cur_name", row.name) && Set("ndec_disp", 2L) &&
                  Set("ndec_calc", 2L) && Set("cur_prefix", row.prefix) && Set("cur_suffix", "") &&
                  Set("cur_cents", row.cents) && (!row.base || Set("cur_dft", 1L)) && RowSave();
        rates.RowReset();
        // The rate follows the currency it refers to: "USD" is saved first, then its rate row with
        // "1.33". When the currency row was refused, ok is already false and no rate is added for
        // it.
        ok = ok && rates.RowAdd() && rates.Set("exg_cur", row.id) && rates.Set("exg_rate", row.rate) && rates.RowSave();
        if (!ok) {
            TrackError(errProgram, "%s: %s", qvString2(nullptr, "_eFailed_to_initialize"), TableName());
            return false;
        }
    }
    // Saved after the currencies, and its result is the result of the hook: a parameter that
    // cannot be stored makes the creation fail although the rows are in.
    return CParams::Save("ndec_max", 5L);
}

// ---- Document headers ------------------------------------------------------------------------------------

void CAdminDocHead::OnModifyTable(StringArray& dropped, StringArray& added)
{
    CDocHead::OnModifyTable(dropped, added);
    // The update below has no WHERE and resets every row. This test limits it to the alteration
    // that brings the column in; without it, any later change to the table would wipe the values
    // stored since.
    if (!Added(added, "dhd_ok"))
        return;
    CMyDB* db = GetDatabase();
    // The hook returns nothing, so a missing connection or a failed update is reported through the
    // fatal error state.
    if (!db || !db->Execute("UPDATE %s SET dhd_ok=0", TableName()))
        CAppStatus::SetFatalError(true);
}

// ---- User parameters -------------------------------------------------------------------------------------

bool AddUserParam(const char* name, const char* value, const char* labelKey)
{
    CSysParams parameters;
    CMyDB* db = parameters.GetDatabase();
    if (!db)
        return false;
    // An existing parameter counts as success and keeps its value, so a repeated call does not
    // overwrite what a user has set. The name is escaped because it becomes part of the SQL text.
    if (parameters.RowExists(("par_name='" + db->EscapeSQLString(name) + "'").c_str()))
        return true;
    parameters.RowReset();
    return parameters.RowAdd() && parameters.Set("par_name", name) && parameters.Set("par_value", value) &&
           parameters.Set("par_descr", Doc(labelKey)) && parameters.Set("par_type", "usr") && parameters.RowSave();
}

bool AddDefaultUserParams()
{
    // Each row holds name, value and label key. A null value stands for a text in the document
    // language, which a static table cannot hold because it is known at run time.
    static const char* const kParams[][3] = {
        {"usr_autoid", "", "_sAuto_Id"},
        {"usr_descr_length", "40", "_sItem_Description_Length"},
        {"usr_stock_date", "", "_sInventory_starts_on"},
        {"usr_loading_place", nullptr, "_sLoading_Place"},
        {"usr_DlvyOnSales", "", "_sCount_Delivery_Memos_as_Sales"},
        {"usr_invreceipt", "", "_sReceipt_from_single_Invoice"},
        {"usr_docs_folder", "", "_sEDI_Documents_Folder"},
        {"usr_touchscr", "", "_sTouch-screen_POS"},
        {"usr_netdsc", "0", "_sAlternative_calculation_of_the_final_discount_in_invoices"},
        {"usr_barcodefont", "IDAutomationHC39M", "_sBar_Code_Font"},
        {"usr_downpdf", "0", "_sDownload_PDF_File"},
        {"usr_autokitsearch", "1", "_sAuto_search_item_by_description"},
        {"usr_docnum_mask", "", "_sDocument_Number_Mask"},
        {"usr_reports", "", "_sReports_Path"},
        {"usr_si_vatid", "0", "_sSimplified_Invoice_requires_VAT_ID"},
    };
    bool ok = true;
    for (const auto& row : kParams) {
        const std::string value = row[1] ? row[1] : Doc("_sOur_facilities");
        // The call stands before "&& ok", so the remaining parameters are still tried after a
        // failure. With the operands swapped, the first failure would skip all the rest.
        ok = AddUserParam(row[0], value.c_str(), row[2]) && ok;
    }
    return ok;
}

// ---- Courier configurations ------------------------------------------------------------------------------

bool CAdminShippingConfigCHRONO::OnCreateTable()
{
    // The row is just an example for the user to replace, so its result is dropped and the hook
    // returns true: a refused example does not make the table creation fail.
    RowReset();
    (void)(RowAdd() && Set("cfg1_acc", "CHRONO") && Set("cfg1_srv", "A") && Set("cfg1_descr", "Chronopost Example") &&
           RowSave());
    return true;
}

bool CAdminShippingConfigCTT::OnCreateTable()
{
    // As with the other couriers, a refused example row is ignored and the table still counts as
    // created.
    RowReset();
    (void)(RowAdd() && Set("cfg1_acc", "CTT-1") && Set("cfg1_srv", "C") && Set("cfg1_ret", "") &&
           Set("cfg1_attach", "") && Set("cfg1_satok", "0") && Set("cfg1_signed", "0") && Set("cfg1_collect", "EUR") &&
           Set("cfg1_descr", "CTT Example") && RowSave());
    return true;
}

bool CAdminShippingConfigDHL::OnCreateTable()
{
    RowReset();
    (void)(RowAdd() && Set("cfg1_acc", "DHL-1") && Set("cfg1_pcode", "101") && Set("cfg1_descr", "DHL Example") &&
           RowSave());
    return true;
}

// ---- Entity types, contact positions, action types, debt ages -------------------------------------------

bool CAdminEntityTypes::OnCreateTable()
{
    // Each row holds the entity letter, the key of the plural title and the key of the singular
    // one.
    static const char* const kTypes[][3] = {
        {"c", "_nCustomers", "_nCustomer"},           {"s", "_nSuppliers", "_nSupplier"},
        {"r", "_nSales_Reps", "_nSales_Rep"},         {"e", "_nEmployees", "_nEmployee"},
        {"t", "_nOutsources", "_nOutsource"},         {"w", "_nWorks", "_nWork"},
        {"o", "_nDiverses", "_nDiverse"},             {"f", "_nFamilies", "_nFamily"},
        {"a", "_nArticles", "_nArticle"},             {"n", "_nSerial_Numbers", "_nSerial_Number"},
        {"l", "_nBatches", "_nBatch"},                {"p", "_nProjects", "_nProject"},
        {"d", "_nDiscounts", "_nDiscount"},           {"i", "_nActivities", "_nActivity"},
        {"v", "_nServices", "_nService"},             {"b", "_nBudget", "_nBudget"},
    };
    for (const auto& row : kTypes) {
        RowReset();
        // The titles are stored as resource keys, not passed through Doc as in the tables that
        // follow. The language column still records the document language of the moment.
        if (!RowAdd() || !Set("ety_lang", GetDocLangID()) || !Set("ety_ent", row[0]) || !Set("ety_title", row[1]) ||
            !Set("ety_title_s", row[2]) || !RowSave()) {
            TrackError(errInvalidInput, "%s OnCreateTable", qvString2(nullptr, Title()));
            return false;
        }
    }
    return true;
}

bool CAdminContactPosition::OnCreateTable()
{
    // The translated text serves as id and as description, so the ids depend on the document
    // language at creation. A search for one of these positions by its resource key would not
    // match the stored id unless both texts were equal.
    for (const char* key : {"_nManager", "_nDecisor", "_nSales", "_nMarketing", "_nOperational", "_nAdministrative"}) {
        RowReset();
        if (!RowAdd() || !Set("pos_lang", GetDocLangID()) || !Set("pos_id", Doc(key)) || !Set("pos_descr", Doc(key)) ||
            !RowSave()) {
            TrackError(errInvalidInput, "%s OnCreateTable", qvString2(nullptr, Title()));
            return false;
        }
    }
    return true;
}

bool CAdminActionTypes::OnCreateTable()
{
    static const char* const kActions[][2] = {
        {"_sPresentation", "_sSend_brochure"},
        {"_sIdentify_Requirements", "_sCall"},
        {"_sRequest", "_sBank_Transfer"},
        {"_sVisit", "_sPresent_new_product_line"},
        {"_sApointment", "_sDiscuss_project_details"},
        {"_sOffer", "_sPrepare_a_quote"},
        {"_sNegotiation", "_sCall_to_discuss_our_offer"},
        {"_sSale_Close", "_sSign_contract"},
        {"_sInformation", "_sAwaiting_decision"},
    };
    for (const auto& row : kActions) {
        RowReset();
        if (!RowAdd()) {
            TrackError(errProgram, "%s", TableName());
            return false;
        }
        // The seed table gives no ids, so each row gets a new one here, after RowAdd has started
        // the row and before RowSave stores it. This step is why the chain is split in two.
        SetNewID("aty_id");
        if (!Set("aty_title", Doc(row[0])) || !Set("aty_obs", Doc(row[1])) || !RowSave()) {
            TrackError(errProgram, "%s", TableName());
            return false;
        }
    }
    return true;
}

bool CAdminDebtAges::OnCreateTable()
{
    // The values are written as long so that the list has that type and Set receives a number.
    // Each one becomes a row of its own.
    for (long days : {30L, 60L, 90L}) {
        RowReset();
        if (!RowAdd() || !Set("age_days", days) || !RowSave())
            return false;
    }
    return true;
}

// ---- Letters ---------------------------------------------------------------------------------------------

namespace {

// The seed texts are written here in Latin-1; the UTF-8 installation stores them in UTF-8.
std::string InstallationText(const char* latin1)
{
    // Outside UTF-8 mode the bytes are already in the stored character set and pass through
    // unchanged.
    if (!IsQuorinUTF8())
        return latin1;
    std::string text;
    // The bytes are read as unsigned. Where char is signed, E7 would be negative, pass the test
    // for values below 80 and be copied unconverted.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(latin1); *c; ++c) {
        if (*c < 0x80) {
            text += static_cast<char>(*c);
        } else {
            // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough. For
            // E7 the top two bits give C0 | 03 = C3, and the low six give 80 | 27 = A7, which
            // makes the pair C3 A7.
            text += static_cast<char>(0xC0 | (*c >> 6));
            text += static_cast<char>(0x80 | (*c & 0x3F));
        }
    }
    return text;
}

}  // namespace

bool CAdminTextBlock::OnCreateTable()
{
    const char* englishOpening = "Dear Customer,\n\nOur records indicate that payment on your account is overdue in the "
                                 "amount indicated below. If the amount has already been paid, please disregard this "
                                 "notice.";
    const char* englishClosing = "Thank you for your prompt attention to this subject.\n\nVery truly";
    // French and German get the English text. A hexadecimal escape takes in all hex digits that
    // follow it, so a letter from a to f directly after one needs the literal split in two; the
    // escapes here are followed by other characters.
    const char* const kLetters[][3] = {
        {"EN.US", englishOpening, englishClosing},
        {"FR", englishOpening, englishClosing},
        {"DE", englishOpening, englishClosing},
        {"PT",
         "Estimado Cliente,\n\nOs documentos a seguir discriminados encontram-se vencidos pelo que agradecemos a "
         "remessa de fundos para liquida\xE7\xE3o do respetivo saldo.",
         "Caso entretanto j\xE1 tenha procedido \xE0 liquida\xE7\xE3o do saldo indicado, queira por favor considerar a "
         "presente sem efeito.\n\nSem outro assunto de momento, apresentamos os nossos melhores cumprimentos."},
        {"ES",
         "Estimado Cliente,\n\nLos documentos bajo indicados est\xE1n vencidos pelo que agradecemos el env\xEDo de "
         "fondos para liquidaci\xF3n del saldo respectivo.",
         "Caso entretanto ya tenga procedido a liquidaci\xF3n del saldo indicado, quiera por favor considerar la "
         "presente carta sin efecto.\n\nSin otro asunto de momento,"},
        {"IT",
         "Caro Cliente,\n\nLe nostre annotazioni indicano che il pagamento sul vostro cliente \xE8 in ritardo "
         "nell'importo indicato sotto.",
         "Se l'importo gi\xE0 \xE8 stato pagato, ignori prego questo avviso.\n\nGrazie per la vostra attenzione rapida a "
         "questo oggetto."},
    };
    // The letters share the id "PR" and differ by language. A refused one is skipped, the next
    // starts from a fresh row, and the hook reports success in either case.
    for (const auto& row : kLetters) {
        RowReset();
        (void)(RowAdd() && Set("txt_id", "PR") && Set("txt_lang", row[0]) &&
               Set("txt_par", InstallationText(row[1]).c_str()) && Set("txt_par2", InstallationText(row[2]).c_str()) &&
               RowSave());
    }
    return true;
}

// ---- Indexes, store, attributes, price list --------------------------------------------------------------

void CAdminStockSNMove::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CStockSNMove::OnDeclareIndexes(indexes);
    // Each index is named after its second column and starts with ksm_ety: "ksm_dit" covers
    // "ksm_ety, ksm_dit". It therefore helps searches that give ksm_ety, alone or with the second
    // column.
    for (const char* column : {"ksm_dit", "ksm_dhd", "ksm_ent"})
        indexes.push_back(NamedIndex(column, (std::string("ksm_ety, ") + column).c_str()));
}

bool CAdminWarehouseFile::OnCreateTable()
{
    RowReset();
    // The id is itself a translated text. Unlike the example rows of the couriers, a refusal here
    // is returned as a failure of the creation.
    return RowAdd() && Set("kwh_id", Doc("_sMain_Store")) && Set("kwh_descr", Doc("_sMain_Store")) && RowSave();
}

bool CAdminRecordAttributes::OnCreateTable()
{
    // Each row holds the entity letter, the key of the name and the starting value, which is "1"
    // just for the customers' "_sXmas_Card".
    static const char* const kAttributes[][3] = {
        {"c", "_sNewsletter", "0"},    {"c", "_sXmas_Card", "1"},       {"c", "_sBuyer", "0"},
        {"c", "_sProprietor", "0"},    {"c", "_sStudent", "0"},         {"c", "_sVIP", "0"},
        {"s", "_sRequest_Quote", "0"}, {"s", "_sLast_Resort", "0"},     {"s", "_sXmas_Card", "0"},
        {"a", "_sReplacement", "0"},   {"a", "_sCold_Storage", "0"},    {"a", "_sDelicate_Parts", "0"},
        {"a", "_sEvaluation", "0"},
    };
    for (const auto& row : kAttributes) {
        // The letter itself is cast to the enum, so its values have to stay equal to these
        // characters. The same letter goes into "boo_ety", which keeps the object and the stored
        // row on one entity.
        SetEntity(static_cast<EntTypeEnum>(row[0][0]));
        RowReset();
        if (!RowAdd() || !Set("boo_type", "P") || !Set("boo_ety", row[0]) || !Set("boo_name", Doc(row[1])) ||
            !Set("boo_s_val", row[2]) || !Set("boo_s_res", "1") || !Set("boo_s_crit", "1") || !Set("boo_ent", 0L) ||
            !Set("boo_itm", 0L) || !Set("boo_rfi", 0L) || !RowSave())
            return false;
    }
    return true;
}

bool CAdminItemPriceList::OnCreateTable()
{
    // The list takes the default currency of this moment, so that has to be settled before the
    // table is created. A refused row does not make the creation fail.
    RowReset();
    (void)(RowAdd() && Set("kpl_id", Doc("_sGeneral")) && Set("kpl_title", Doc("_sGeneral")) &&
           Set("kpl_cur", GetDefaultCurrency()) && Set("kpl_s_dft", "1") && Set("kpl_s_taxinc", "0") && RowSave());
    return true;
}

// ---- Import layouts and document lines -------------------------------------------------------------------

void CAdminDataImportFile::OnModifyTable(StringArray& dropped, StringArray& added)
{
    CDataImportFile::OnModifyTable(dropped, added);
    CMyDB* db = GetDatabase();
    // Without a connection the new columns keep the values the alteration gave them, and no error
    // is raised here, unlike in CAdminDocHead.
    if (!db)
        return;
    // The two columns are tested separately because one alteration may add either of them. Each
    // update covers the whole table, so it must not run again once users have stored their own
    // values.
    if (Added(added, "imp_ety"))
        // Void: the table change has no result to give; a failure is in the error list, which the page shows.
        (void)db->Execute("UPDATE %s SET imp_ety='c'", TableName());
    if (Added(added, "imp_mod"))
        (void)db->Execute("UPDATE %s SET imp_mod='C'", TableName());
}

void CAdminDocItems::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CDocItems::OnDeclareIndexes(indexes);
    // The order of the columns matters: the index serves searches on dit_org alone or on both
    // columns, but is of little use for dit_dhd alone.
    indexes.push_back(NamedIndex("dit_org_dit_dhd", "dit_org, dit_dhd"));
}
