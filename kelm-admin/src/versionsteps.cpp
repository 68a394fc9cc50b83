// The version steps of a database update: the application table module and the conversions.

#include "versionsteps.h"

#include "adminlanguages.h"
#include "dbwork.h"
#include "defaultrows.h"
#include "doccomments_admin.h"
#include "doctypesetup.h"
#include "printheader.h"
#include "sysprivileges.h"
#include "upgradesigning.h"

#include "campaigns.h"
#include "entitylead.h"
#include "followupconfig.h"

#include "dataimport.h"
#include "appshell.h"

#include "bankaccounts.h"
#include "budgets.h"
#include "cashjournal.h"
#include "doc_lib.h"
#include "finrecords.h"
#include "posdashboard.h"

#include "addresses.h"
#include "articles.h"
#include "countries.h"
#include "couriers.h"
#include "currencies.h"
#include "discounts.h"
#include "dochead.h"
#include "docitems.h"
#include "docsignature.h"
#include "doctypes.h"
#include "entactions.h"
#include "entities.h"
#include "mailtables.h"
#include "params.h"
#include "paygateway.h"
#include "paytypes.h"
#include "pos.h"
#include "prices.h"
#include "projects.h"
#include "recattributes.h"
#include "serialnumbers.h"
#include "services.h"
#include "stockmoves.h"
#include "systables.h"
#include "systables2.h"
#include "taxes.h"
#include "textlines.h"

#include "company.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// ---- The application table module -------------------------------------------------------------------

template <class Table, class... Args>
void Make(ApplicationTables& tables, Args&&... args)
{
    // The table object is handed over together with its ownership, so callers keep no pointer to
    // it. Where a pointer is needed later, as for the lead configuration in
    // BuildApplicationModule, the object is built by hand and its address taken before Add.
    tables.Add(std::make_unique<Table>(std::forward<Args>(args)...));
}

// The value of an enumerator is the letter that stands in the table names, so the cast yields the
// character for formats such as doc_%c_dhd and ent_%c_ent.
char Letter(EntTypeEnum letter) { return static_cast<char>(letter); }

// ---- Statements of the conversions ----------------------------------------------------------------------

bool Below(const std::string& version, const char* threshold) { return version.compare(threshold) < 0; }

// An index, unless one of that name exists.
bool AddIndex(CMyDB& db, const char* table, const char* name, const char* columns, bool unique = false)
{
    // IF NOT EXISTS looks at the name alone: an index of the same name over other columns stays as
    // it is and the call still succeeds. A conversion that must change the columns of an index has
    // to drop it first, as the 31.03 step does with the task indexes.
    return db.Execute("CREATE %sINDEX IF NOT EXISTS %s ON %s (%s)", unique ? "UNIQUE " : "", name, table, columns);
}

bool TableThere(CMyDB& db, const char* table) { return db.TableExists("%s", table); }

// Whether an index of the table holds the column.
bool ColumnIndexed(CMyDB& db, const char* table, const char* column)
{
    // STATISTICS has one row per column of an index, so the column counts wherever it stands in an
    // index, first or later.
    return db.ExistAny("information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='%s' AND "
                       "COLUMN_NAME='%s'",
                       table, column);
}

// Type codes already quoted and separated for an IN list, so they go into a statement through %s
// without further escaping. New databases and the 50.02.001 conversion share the list, which gives
// both the same loading mark.
const char* const kLoadingTypes = "'Ic','Mc','Sc','Tc','Nc','Gc','Bc','Rs','Ws'";
// The letters whose document tables the conversions treat alike. The 48.57 conversion keeps a list
// of its own because it also covers the letter r.
const EntTypeEnum kDocumentLetters[] = {etCustomer, etSupplier, etArticle};

// The conversions of 47.29 and later: a failed statement is recorded and ignored unless the row says
// otherwise (`failed` then turns true). The "(void)" of their statements, and of the helpers they call,
// is that rule.
struct Conversion {
    // The conversion runs for a stored version strictly below this one. Versions are compared as
    // text, which agrees with their numeric order as long as the parts keep a fixed width:
    // 49.02.008 sorts below 49.08.004, and 48.66, being a prefix, sorts below 48.66.006.
    const char* threshold;
    // The second database object is there for writing while the first still reads a result.
    // Turning `failed` true does not hold back the rows that follow; ApplyVersionSteps looks at it
    // after the last one and then returns false.
    std::function<void(CMyDB& db, CMyDB& db2, bool& failed)> run;
};

// Collects the distinct terms in use into one dropdown row for customers and one for suppliers, a
// term to a line, so that texts typed so far become the choices offered.
void TermsDropdowns(CMyDB& db)
{
    // A single row in the table is enough to leave it alone, so a repeated update neither doubles
    // the two lists nor overwrites rows that are already there.
    if (db.ExistAny("sys_dropdowns")) return;
    for (char letter : {'c', 's'}) {
        std::string lines;
        CMyDB reader;
        // When this read fails, or finds no terms, the row is still inserted with empty data, and
        // the table then counts as filled at the next update.
        if (reader.Open("SELECT DISTINCT ent_cond FROM ent_%c_ent WHERE ent_cond IS NOT NULL AND ent_cond<>'' "
                        "ORDER BY ent_cond",
                        letter)) {
            while (reader.Fetch()) lines += std::string(reader.GetColValue(1)) + "\n";
            reader.Close();
        }
        (void)db.Execute("INSERT INTO sys_dropdowns (dbl_id, dbl_data, dbl_flags) VALUES ('%s', '%s', 0)",
                         letter == 'c' ? "Customer Terms" : "Supplier Terms", db.EscapeSQLString(lines).c_str());
    }
}

// Rewrites stored tax numbers in the form pszOptimizeVATID gives them. A letter whose read fails
// is passed over, and an update that fails is recorded while the remaining rows go on.
void NormalizeTaxNumbers(CMyDB& db, CMyDB& db2)
{
    for (char letter : {'c', 's'}) {
        if (!db.Open("SELECT rfi, ent_taxid FROM ent_%c_ent WHERE ent_taxid IS NOT NULL AND ent_taxid<>''", letter))
            continue;
        while (db.Fetch()) {
            const std::string stored = db.GetColValue(2);
            const std::string normal = pszOptimizeVATID(stored.c_str());
            // Numbers already in normal form cost no write, so a second run over the same data
            // changes nothing.
            if (normal == stored) continue;
            // The write goes through db2 because db is still in the middle of its result; a
            // statement on the reading object could end the loop early.
            if (!db2.Execute("UPDATE ent_%c_ent SET ent_taxid='%s' WHERE rfi=%lu", letter,
                             db2.EscapeSQLString(normal).c_str(), std::strtoul(db.GetColValue(1), nullptr, 10)))
                TrackError(errProgram, "%s:%d", "database", 935);
        }
        db.Close();
    }
}

// Composes the footer from the stored company record and puts it into cmp_legal2, replacing the
// text there. Without a company row of number 1 nothing is written.
void RebuildCompanyFooter(CMyDB& db)
{
    CSysCompany company;
    company.SetDatabase(db);
    if (!company.RowLoad(1UL)) return;
    std::string footer;
    BuildCompanyFooterText(company, footer);
    (void)db.Execute("UPDATE sys_company SET cmp_legal2='%s' WHERE rfi=1", db.EscapeSQLString(footer).c_str());
}

// 50.24: the VAT cash accounting class of customers and suppliers.
void CashAccountingClasses(CMyDB& db, bool& failed)
{
    // The class title is taken in the document language, not in that of the user who happens to
    // run the update, because it is stored as data.
    const std::string title = qvString2(GetDocLangID(), "_sVAT_Cash_Accounting");
    const std::string escaped = db.EscapeSQLString(title);
    for (char letter : {'c', 's'}) {
        // Three cases, tried in this order for each letter: a class with taxes 2 exists and at
        // most its title changes; a VOC class exists with other taxes and is turned into this one;
        // neither exists and the class is inserted.
        if (db.ExistAny("ent_%c_cls WHERE cls_taxes='2'", letter)) {
            // The match is exact, so PT.BR does not count. The title changes only where it still
            // reads as the English default, which leaves a description the user has edited
            // untouched.
            if (std::strcmp(GetDocLangID(), "PT") == 0)
                (void)db.Execute("UPDATE ent_%c_cls SET cls_descr='%s' WHERE cls_descr='VAT Cash Accounting'",
                                 letter, escaped.c_str());
        } else if (db.ExistAny("ent_%c_cls WHERE cls_id='VOC'", letter)) {
            // The class's row can already be there under other taxes: the structure check seeds it and
            // 41.71 turns its taxes 2 into 1 in the same run. Adding it again would fail on its key at
            // every run, and the database could never reach this version.
            if (!db.Execute("UPDATE ent_%c_cls SET cls_descr='%s', cls_taxes='2' WHERE cls_id='VOC'", letter,
                            escaped.c_str())) {
                TrackError(errProgram, "%s:%d", "database", 1019);
                failed = true;
            }
        } else if (!db.Execute("INSERT INTO ent_%c_cls (cls_id, cls_descr, cls_s_dft, cls_taxes) VALUES ('VOC', '%s', "
                               "0, '2')",
                               letter, escaped.c_str())) {
            TrackError(errProgram, "%s:%d", "database", 1019);
            // The failure is kept for the end of the run instead of returning here, so the
            // supplier classes are still tried after the customer ones fail.
            failed = true;
        }
    }
}

// Rows stand in ascending order of threshold and run in that order, each compared with the version
// the update started from. A database at 49.10 skips everything up to 49.08.004, then runs
// 49.12.014 and all the rows after it. A new row belongs at the end, with a threshold above the
// last.
const Conversion kConversions[] = {
    {"47.29",
     [](CMyDB& db, CMyDB&, bool&) {
         TermsDropdowns(db);
         AddIndex(db, "sys_rels", "ix_sys_rels_rel_sid", "rel_sid");
         AddIndex(db, "sys_rels", "ix_sys_rels_rel_value", "rel_value");
     }},
    {"48.00",
     [](CMyDB& db, CMyDB&, bool&) {
         // Lines without a date take that of their header; lines that have one keep it, unlike the
         // later FillLineDates, which overwrites.
         for (EntTypeEnum letter : kDocumentLetters)
             (void)db.Execute("UPDATE doc_%c_dit i JOIN doc_%c_dhd h ON h.rfi=i.dit_dhd SET i.dit_dt=h.dhd_dt "
                              "WHERE i.dit_dt IS NULL",
                              Letter(letter), Letter(letter));
     }},
    {"48.23",
     [](CMyDB& db, CMyDB&, bool& failed) {
         // One of the few statements of this table whose failure counts: it makes the whole update
         // return false, although the statements below it still run.
         if (!db.Execute("UPDATE doc_c_dsg SET dsg_year=YEAR(dsg_dt) WHERE dsg_year IS NULL")) failed = true;
         (void)db.Execute("UPDATE doc_series SET ser_c_mnu_u='0' WHERE ser_typcod='Nc'");
         (void)db.Execute("ALTER TABLE stk_item MODIFY kit_bc1 CHAR(80)");
         // The bar code column is given its new width just above, before the index is built on it.
         AddIndex(db, "stk_item", "ix_stk_item_kit_bc1", "kit_bc1");
         AddIndex(db, "stk_sn", "ix_stk_sn_ksn_bc1", "ksn_bc1");
         AddIndex(db, "stk_sn", "ix_stk_sn_ksn_dt2", "ksn_dt2");
         (void)db.Execute("DELETE FROM sys_params WHERE par_name LIKE 'LANG\\_DKEY%%'");
     }},
    {"48.57",
     [](CMyDB& db, CMyDB&, bool&) {
         // The table is looked up first because not every database need have document tables for
         // each of these letters; an update of an absent table would only record an error.
         for (char letter : {'c', 's', 'r'})
             if (TableThere(db, (std::string("doc_") + letter + "_dhd").c_str()))
                 (void)db.Execute("UPDATE doc_%c_dhd SET dhd_s_tmp='0' WHERE dhd_s_tmp IS NULL OR dhd_s_tmp=''", letter);
     }},
    {"48.62",
     [](CMyDB& db, CMyDB&, bool&) {
         for (EntTypeEnum letter : kDocumentLetters) {
             const std::string table = std::string("doc_") + Letter(letter) + "_dit";
             // An index that already holds dit_itm, under whatever name, makes the new one
             // unnecessary. AddIndex alone could not tell, since it compares names and not
             // columns. For the letter c the name becomes ix_doc_c_dit_dit_type.
             if (!ColumnIndexed(db, table.c_str(), "dit_itm"))
                 AddIndex(db, table.c_str(), ("ix_" + table + "_dit_type").c_str(), "dit_type, dit_itm");
         }
     }},
    {"48.66.006",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("DROP TABLE IF EXISTS bnk_mov, bnk_acc, bdg_headings");
         AddIndex(db, "ent_c_act", "ix_ent_c_act_act_cont_dt", "act_cont_dt");
     }},
    {"48.68.001",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("UPDATE crm_config SET crm_s_filter='1' WHERE crm_s_filter IS NULL");
         AddIndex(db, "stk_item", "ix_stk_item_kit_subfam", "kit_subfam");
     }},
    {"48.80.001",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("UPDATE ent_r_ent SET ent_s_lck='0' WHERE ent_s_lck IS NULL");
     }},
    {"49.02.008", [](CMyDB& db, CMyDB& db2, bool&) { NormalizeTaxNumbers(db, db2); }},
    {"49.08.004",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("UPDATE stk_item SET kit_s_sn='0' WHERE kit_s_sn IS NULL");
         (void)db.Execute("UPDATE stk_item SET kit_s_hdn='0' WHERE kit_s_hdn IS NULL");
     }},
    {"49.12.014",
     [](CMyDB& db, CMyDB&, bool&) {
         // The column name fills both places of the statement, so one format serves the three
         // columns. Values that are already set stay.
         for (const char* column : {"usr_pos", "usr_s_cac", "usr_srep"})
             (void)db.Execute("UPDATE sys_users SET %s=0 WHERE %s IS NULL", column, column);
     }},
    {"49.22.010",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("UPDATE fin_record SET rec_void='0' WHERE rec_void IS NULL");
     }},
    {"49.26.002",
     [](CMyDB& db, CMyDB&, bool&) {
         // The company footer is rebuilt first and the point of sale footers are then copied from
         // their own logo text; the two do not depend on each other.
         RebuildCompanyFooter(db);
         (void)db.Execute("UPDATE pos_location SET plo_footer_txt=plo_logo_txt");
     }},
    {"49.36",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("UPDATE doc_c_dit SET dit_descr='...' WHERE (dit_descr IS NULL OR dit_descr='') AND dit_qty<>0");
     }},
    {"49.39",
     [](CMyDB&, CMyDB&, bool&) {
         // These calls open their own database object and report their own errors, which is why
         // the parameters of this conversion have no names. Leads keep the country in a column of
         // another name.
         CheckCountryCodes("adr_4", "ent_c_adr");
         CheckCountryCodes("adr_4", "ent_s_adr");
         CheckCountryCodes("adr_4", "ent_r_adr");
         CheckCountryCodes("lea_adr_4", "ent_leads");
     }},
    {"50.00.020",
     [](CMyDB&, CMyDB&, bool&) {
         // The result of FillLineDates is not looked at, in keeping with the rule that a failed
         // statement does not hold up the update.
         for (EntTypeEnum letter : kDocumentLetters) FillLineDates(letter);
     }},
    {"50.00.027",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("UPDATE doc_c_dsg SET dsg_idcode='', dsg_idbatch=0, dsg_dtbatch='' WHERE dsg_idcode IS NULL");
     }},
    {"50.02.001",
     [](CMyDB& db, CMyDB&, bool&) {
         (void)db.Execute("UPDATE doc_series SET ser_p_loading='1' WHERE ser_typcod IN (%s)", kLoadingTypes);
     }},
    {"50.24", [](CMyDB& db, CMyDB&, bool& failed) { CashAccountingClasses(db, failed); }},
};

// Below 47.08 the return memo type was called 'CR'.
bool RenameReturnMemos(CMyDB& db)
{
    const std::string title = qvString2(GetDocLangID(), "_dReturn_Memo");
    // An update that matches no row still succeeds, so a database without the type CR passes this
    // step and gets true. The caller ends the whole update on false, before the conversions have
    // started.
    if (db.Execute("UPDATE doc_types SET dty_id='RM', dty_title='%s' WHERE dty_id='CR'", db.EscapeSQLString(title).c_str()))
        return true;
    TrackError(errProgram, "%s", qvString2(nullptr, "_sCouldn't_update_the_document_names"));
    return false;
}

// A step of the conversions below 47.08: the first failed statement ends the update with the
// step's message (and, below 43.32, the general one after it).
class OldSteps {
public:
    // Only a reference to the version is kept, so the string passed in must outlive this object.
    // The callers pass their own parameter, which does.
    OldSteps(const std::string& version, CMyDB& db, bool general) : m_version(version), m_db(db), m_general(general) {}
    // Once a step has failed no later step is due, so the callers can list their steps one after
    // the other without testing in between.
    bool Due(const char* threshold) const { return m_ok && Below(m_version, threshold); }
    // Runs the statements while nothing failed; false once something did.
    bool Run(const char* message, const std::vector<std::string>& statements)
    {
        // The loop goes on after a failure but executes nothing more, so the statements after the
        // failed one stay undone. Statements of a step may therefore rely on the ones before them.
        for (const std::string& statement : statements)
            if (m_ok && !m_db.ExecuteString(statement)) Fail(message);
        return m_ok;
    }
    // Reports the first failure and ignores the later ones, so one broken statement gives one set
    // of messages. An empty message skips the step's own text and leaves the general one, if this
    // object gives it.
    void Fail(const char* message)
    {
        if (!m_ok) return;
        m_ok = false;
        if (message && *message) TrackError(errProgram, "%s", qvString2(nullptr, message));
        if (m_general) TrackError(errProgram, "%s", qvString2(nullptr, "_sCouldn't_perform_the_database_conversion"));
    }
    bool Ok() const { return m_ok; }

private:
    const std::string& m_version;
    CMyDB& m_db;
    // True for the conversions below 43.32, which add the general conversion message to that of
    // the step; the steps from 44.25 to 47.08 give their own message alone.
    bool m_general;
    bool m_ok = true;
};

// A table name of the form doc_<letter>_dhd, and nothing else.
bool IsHeaderTableName(const std::string& name)
{
    // The size is tested first, so reading the fifth character is within the string. doc_c_dhd
    // passes with its 4+1+4 characters; doc_c_dit and doc_C_dhd do not. The name comes from log
    // rows and is written into a statement unquoted, so nothing looser may pass.
    return name.size() == 9 && name.compare(0, 4, "doc_") == 0 && std::islower(static_cast<unsigned char>(name[4])) &&
           name.compare(5, 4, "_dhd") == 0;
}

// 41.25: the author of each document is the user who logged its creation.
bool DocumentAuthors(CMyDB& db, CMyDB& db2)
{
    // The doubled percent sign is for the formatting of the statement and reaches the server as
    // one, which makes the pattern "begins with doc". The pattern also lets line tables and others
    // through; IsHeaderTableName sorts those out.
    if (!db.Open("SELECT log_objtab, log_objrfi, log_user FROM sys_log WHERE log_mode=201 AND log_objtab LIKE 'doc%%'"))
        return false;
    bool ok = true;
    // The log is read on db while the documents are written on db2. The first failed update ends
    // the loop, and the result is closed before the failure is handed back.
    while (ok && db.Fetch()) {
        const std::string table = db.GetColValue(1);
        // A kind whose tables were never made (or were dropped) has no documents to give an author;
        // its log rows must not stop the update at every run.
        if (!IsHeaderTableName(table) || !db2.TableExists("%s", table.c_str())) continue;
        ok = db2.Execute("UPDATE %s SET dhd_pos=%ld WHERE rfi=%lu", table.c_str(), std::atol(db.GetColValue(3)),
                         std::strtoul(db.GetColValue(2), nullptr, 10));
    }
    db.Close();
    return ok;
}

// 41.71: every untyped article id becomes one family, unless a family of that id exists.
bool TypeUntypedArticles(CMyDB& db, CMyDB& db2)
{
    // The whole list is read before anything changes, because the loop below deletes rows that may
    // themselves be on it.
    std::vector<std::pair<unsigned long, std::string>> untyped;
    if (!db.Open("SELECT rfi, kit_id FROM stk_item WHERE kit_type IS NULL OR kit_type='' ORDER BY rfi")) return false;
    while (db.Fetch()) untyped.emplace_back(std::strtoul(db.GetColValue(1), nullptr, 10), db.GetColValue(2));
    db.Close();
    for (const auto& [rfi, id] : untyped) {
        // Of two untyped rows 5 and 9 with the id A, row 5 becomes the family and row 9 is deleted
        // along with it; when the loop reaches 9 there is nothing left to do.
        if (!db2.ExistAny("stk_item WHERE rfi=%lu AND (kit_type IS NULL OR kit_type='')", rfi)) continue;   // gone
        const std::string escaped = db2.EscapeSQLString(id);
        // With a family of that id in place, the untyped rows of the id are deleted rather than
        // typed, since a second family of the same id would clash in the unique article key that
        // the 42.08 step builds.
        if (db2.ExistAny("stk_item WHERE kit_type='F' AND kit_id='%s'", escaped.c_str())) {
            if (!db2.Execute("DELETE FROM stk_item WHERE kit_id='%s' AND (kit_type IS NULL OR kit_type='')", escaped.c_str()))
                return false;
        } else if (!db2.Execute("UPDATE stk_item SET kit_type='F' WHERE rfi=%lu", rfi) ||
                   !db2.Execute("DELETE FROM stk_item WHERE kit_id='%s' AND (kit_type IS NULL OR kit_type='') AND rfi<>%lu",
                                escaped.c_str(), rfi)) {
            return false;
        }
    }
    return true;
}

bool BuildArticleKey(CMyDB& db)
{
    // Void: a drop that failed leaves the old index, on which the creation below then fails and says so.
    (void)db.Execute("DROP INDEX IF EXISTS ix_stk_item_kit_type ON stk_item");
    // The key covers type, id, column and row together, so articles of one type may share an id as
    // long as they differ in column or row. Creation fails while two rows agree in all four, and
    // the 42.08 step takes that failure as the sign of duplicates.
    return db.Execute("CREATE UNIQUE INDEX ix_stk_item_kit_type ON stk_item (kit_type, kit_id, kit_col, kit_row)");
}

// 42.08: articles that share a type and an id get distinct ids, the first of each set keeping its own.
bool SeparateSharedArticleIds(CMyDB& db, CMyDB& db2)
{
    // A row that has to change its id: its record number, the id it shares and its place, from 2
    // upwards, in the run of equal ids.
    struct Shared {
        unsigned long rfi;
        std::string id;
        int position;
    };
    std::vector<Shared> renamed;
    // The inner query finds the sets by all four key columns, the join then brings in the rows of
    // that type and id. The operator <=> also matches NULL with NULL, which a plain = would not,
    // so sets without a type or id are found too.
    if (!db.Open("SELECT i.rfi, i.kit_id FROM stk_item i JOIN (SELECT kit_type, kit_id FROM stk_item GROUP BY kit_type, "
                 "kit_id, kit_col, kit_row HAVING COUNT(*)>1) d ON d.kit_type<=>i.kit_type AND d.kit_id<=>i.kit_id "
                 "ORDER BY i.kit_type, i.kit_id, i.rfi"))
        return false;
    std::string previous;
    int position = 0;
    bool first = true;
    while (db.Fetch()) {
        const std::string id = db.GetColValue(2);
        // The count restarts at 1 when the id changes. The extra flag is for the first row, whose
        // id may be empty and would otherwise equal the initial empty `previous`.
        position = (!first && id == previous) ? position + 1 : 1;
        first = false;
        previous = id;
        if (position > 1) renamed.push_back({std::strtoul(db.GetColValue(1), nullptr, 10), id, position});
    }
    db.Close();
    for (const Shared& row : renamed) {
        std::string id;
        // The new id depends on the room left: ABC in second place becomes ABC/2, an id of 14
        // characters gets the bare number without the slash, and a longer one is given up for its
        // record number, as in ///512///, which no other row shares.
        if (row.id.size() <= 13)
            id = row.id + "/" + std::to_string(row.position);
        else if (row.id.size() == 14)
            id = row.id + std::to_string(row.position);
        else
            id = "///" + std::to_string(row.rfi) + "///";
        if (!db2.Execute("UPDATE stk_item SET kit_id='%s' WHERE rfi=%lu", db2.EscapeSQLString(id).c_str(), row.rfi))
            return false;
    }
    return true;
}

// ---- The conversions of 30.26 to 32.53 ------------------------------------------------------------------

// 30.99: one price list per currency the prices use, in code order. The base currency's list is the
// general one, marks its prices as the default ones and becomes the list of every customer without one.
bool PriceListsFromCurrencies(CMyDB& db)
{
    // The currencies are read into memory first because the same database object then runs the
    // updates.
    std::vector<std::string> currencies;
    if (!db.Open("SELECT DISTINCT kup_cur FROM stk_prices WHERE kup_cur IS NOT NULL AND kup_cur<>'' ORDER BY kup_cur"))
        return false;
    while (db.Fetch()) currencies.push_back(db.GetColValue(1));
    db.Close();
    const std::string base = GetDefaultCurrency();
    for (const std::string& currency : currencies) {
        const bool isBase = currency == base;
        // With EUR as the base currency, EUR prices go to the list named with the general title
        // and USD prices to a list called USD. The list titles add the currency to the id, giving
        // "USD USD" for the second.
        const std::string id = isBase ? std::string(qvString2(GetDocLangID(), "_sGeneral")) : currency;
        const std::string list = db.EscapeSQLString(id);
        const std::string code = db.EscapeSQLString(currency);
        const std::string title = db.EscapeSQLString(id + " " + currency);
        const char* byDefault = isBase ? "1" : "0";
        if (!db.Execute("UPDATE stk_prices SET kup_id='%s', kup_s_dft='%s' WHERE kup_cur='%s'", list.c_str(), byDefault,
                        code.c_str()))
            return false;
        if (isBase && !db.Execute("UPDATE ent_c_ent SET ent_kup='%s' WHERE ent_kup IS NULL OR ent_kup=''", list.c_str()))
            return false;
        // A list that already exists keeps its currency, title and tax setting; only its default
        // mark is brought in line. That lets the step run again after it stopped half-way without
        // inserting a list twice.
        const bool stored =
            db.ExistAny("stk_pricelist WHERE kpl_id='%s'", list.c_str())
                ? db.Execute("UPDATE stk_pricelist SET kpl_s_dft='%s' WHERE kpl_id='%s'", byDefault, list.c_str())
                : db.Execute("INSERT INTO stk_pricelist (kpl_id, kpl_cur, kpl_title, kpl_s_taxinc, kpl_s_dft) VALUES "
                             "('%s', '%s', '%s', '0', '%s')",
                             list.c_str(), code.c_str(), title.c_str(), byDefault);
        if (!stored) return false;
    }
    return true;
}

// 31.03: headers named their courier 1 (Chronopost) or 2 (CTT); they now name a configuration of
// it, as the option lists key them, and parcels without a configuration take their courier's first.
std::vector<std::string> CourierConfigurationStatements()
{
    // The statements are only built here; OldSteps runs them in this order and stops at the first
    // that fails.
    std::vector<std::string> statements = {
        "CREATE UNIQUE INDEX IF NOT EXISTS ix_shipping_chr_cfg_cfg1_acc ON shipping_chr_cfg (cfg1_acc)",
        "CREATE UNIQUE INDEX IF NOT EXISTS ix_shipping_ctt_cfg_cfg1_acc ON shipping_ctt_cfg (cfg1_acc)"};
    const struct {
        const char* parcels;
        const char* configurations;
        // The number headers used so far for this courier. Multiplied by 1000000 it also forms the
        // base of the new value, so configuration 3 of courier 2 is stored as 2000003.
        int courier;
    } kCouriers[] = {{"shipping_chr", "shipping_chr_cfg", 1}, {"shipping_ctt", "shipping_ctt_cfg", 2}};
    for (const auto& courier : kCouriers) {
        const std::string first = std::string("(SELECT MIN(rfi) FROM ") + courier.configurations + ")";
        // Without this condition a courier with no configuration would give MIN(rfi) as NULL, the
        // sum would be NULL as well, and the headers would lose the courier they name. They keep
        // the old number instead.
        const std::string any = std::string("EXISTS (SELECT 1 FROM ") + courier.configurations + ")";
        statements.push_back(std::string("UPDATE ") + courier.parcels + " SET shp1_cfg=" + first +
                             " WHERE (shp1_cfg IS NULL OR shp1_cfg=0) AND " + any);
        for (EntTypeEnum letter : kDocumentLetters)
            statements.push_back(std::string("UPDATE doc_") + Letter(letter) + "_dhd SET dhd_courier=" +
                                 std::to_string(courier.courier * 1000000) + "+" + first +
                                 " WHERE dhd_courier=" + std::to_string(courier.courier) + " AND " + any);
    }
    const struct {
        const char* name;
        const char* columns;
    } kTaskIndexes[] = {{"ix_ent_c_act_act_ent", "act_ety, act_ent"},
                        {"ix_ent_c_act_act_dt", "act_dt"},
                        {"ix_ent_c_act_act_due_dt", "act_due_dt"},
                        {"ix_ent_c_act_act_exp_dt", "act_exp_dt"}};
    for (const auto& index : kTaskIndexes) {
        // Dropped before it is created, because an index of this name may exist over other columns
        // and has to take the ones listed here.
        statements.push_back(std::string("DROP INDEX IF EXISTS ") + index.name + " ON ent_c_act");
        statements.push_back(std::string("CREATE INDEX ") + index.name + " ON ent_c_act (" + index.columns + ")");
    }
    statements.push_back("UPDATE ent_c_act SET act_ety='c' WHERE act_ety IS NULL");
    // This has to stay the last statement. The caller runs the step only while some user has no
    // mark, so a failure further up leaves the marks unset and the step is tried again at the next
    // update.
    statements.push_back("UPDATE sys_users SET usr_hidden='0' WHERE usr_hidden IS NULL");
    return statements;
}

// 32.53: the add right of every module (p_<x>_a) takes the value of its edit right (p_<x>_e).
bool AddRightsFromEditRights(CMyDB& db)
{
    // The column names come from the database itself, so the step covers whichever modules the
    // table has and needs no list here.
    std::vector<std::string> columns;
    if (!db.Open("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                 "TABLE_NAME='sys_priv'"))
        return false;
    while (db.Fetch()) columns.push_back(db.GetColValue(1));
    db.Close();
    auto has = [&columns](const std::string& name) {
        for (const std::string& column : columns)
            if (column == name) return true;
        return false;
    };
    std::string assignments;
    for (const std::string& edit : columns) {
        // Only names of the form p_<letter or digit>_e, written into the statement as they stand.
        if (edit.size() != 5 || edit.compare(0, 2, "p_") != 0 || edit.compare(3, 2, "_e") != 0 ||
            !std::isalnum(static_cast<unsigned char>(edit[2])))
            continue;
        // From p_3_e the first four characters p_3_ are kept and an a is added, giving the
        // assignment p_3_a=p_3_e. An edit right without a matching add column is passed over.
        const std::string add = edit.substr(0, 4) + "a";
        if (!has(add)) continue;
        assignments += (assignments.empty() ? "" : ", ") + add + "=" + edit;
    }
    // The rights are copied by one statement over all rows, so they change together. With no pair
    // found there is nothing to run, and that counts as success, since an UPDATE without
    // assignments would be a syntax error.
    return assignments.empty() || db.ExecuteString("UPDATE sys_priv SET " + assignments);
}

// 51.01.019, and again up to 51.01.023 for the indexes added since: the indexes the tables
// declare that a database made before them lacks (a created table has them all). Every table is
// tried; one that fails keeps the stored version, so the next update tries again.
bool AddDeclaredIndexes(CKelmModule& module)
{
    bool ok = true;
    // The call stands before `ok` on purpose: the other way round, && would skip the remaining
    // tables after the first failure.
    for (CKelmTable* table = module.GetFirst(); table; table = module.GetNext())
        ok = table->AddMissingIndexes() && ok;
    return ok;
}

// Refreshes the languages in use and the default user parameters.
void RefreshLanguagesAndUserParams()
{
    UpdateUsedLanguages();
    AddDefaultUserParams();
}

// Prepares a database that has just been made: the tables first, as everything after them writes
// rows, then languages and parameters, fonts, document types and the loading marks. No conversion
// runs, since there are no older rows to convert.
bool NewDatabaseSteps(ApplicationTables& tables, CMyDB& db)
{
    if (!tables.Module().CheckSQLTables()) {
        TrackError(errProgram, "DB structure not checked.");
        return false;
    }
    RefreshLanguagesAndUserParams();
    // The chain stops at the first failure. The loading marks come last because they change series
    // rows, and those must be there when the update runs.
    const bool done = db.Execute("UPDATE sys_company SET cmp_fontsize=9, cmp_fontsize_doc=10") &&
                      CheckDefaultDocumentTypes(true) &&
                      db.Execute("UPDATE doc_series SET ser_p_loading='1' WHERE ser_typcod IN (%s)", kLoadingTypes);
    if (!done) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sCouldn't_perform_the_database_check"));
        return false;
    }
    // Set only once all the steps have succeeded, so a creation that broke off does not pass for a
    // finished one.
    Session.SetN("JustCreated", 1);
    return true;
}

}  // namespace

// ---- The module ------------------------------------------------------------------------------------------

void CreateDocumentTables(ApplicationTables& tables, EntTypeEnum letter)
{
    CKelmModule* module = &tables.Module();
    Make<CAdminDocHead>(tables, module, letter);
    Make<CDocValue>(tables, module, letter);
    Make<CAdminDocItems>(tables, module, letter);
    Make<CAdminDocComment>(tables, module, letter);
    Make<CDocSNBuffer>(tables, module, letter);
    // Signature tables are made for these three letters alone; other letters with documents, such
    // as that of the sales representatives, go without.
    if (letter == etArticle || letter == etCustomer || letter == etSupplier) Make<CDocSignature>(tables, module, letter);
    Make<CDocLineReason>(tables, module, letter);
}

void CreateEntityTables(ApplicationTables& tables, EntTypeEnum letter)
{
    CKelmModule* module = &tables.Module();
    // The module's entity type is switched while the tables of one letter are made and put back at
    // the end, so that what is made afterwards does not inherit the last letter.
    const EntTypeEnum before = module->GetEntType();
    module->SetEntType(letter);
    Make<CAdminEntityClasses>(tables, module, letter);
    Make<CEntityFile>(tables, module, letter);
    Make<CEntityAddr>(tables, module, letter);
    Make<CEntityContact>(tables, module, letter);
    const char kind = Letter(letter);
    // Entities with the letters i, p and u get classes, addresses, contacts and discounts but no
    // document tables.
    if (kind != 'i' && kind != 'p' && kind != 'u') CreateDocumentTables(tables, letter);
    Make<CDscGrp>(tables, module, letter);
    Make<CDscItem>(tables, module, letter);
    module->SetEntType(before);
}

// Lists the tables that belong to the application. The structure check and AddDeclaredIndexes both
// work through this module, so a new table has to be added here to be created, checked and given
// its indexes.
void ApplicationTables::BuildApplicationModule()
{
    CKelmModule* module = &m_module;
    Make<CSysRelations>(*this, module);
    Make<CSysMenu>(*this, module);
    Make<CAdminSysExchange>(*this, module);
    Make<CAdminSysCurrency>(*this, module);
    Make<CShippingCouriers>(*this, module);
    Make<CAdminShippingConfigCHRONO>(*this, module);
    Make<CShippingCHRONO>(*this, module);
    Make<CAdminShippingConfigCTT>(*this, module);
    Make<CShippingCTT>(*this, module);
    Make<CAdminShippingConfigDHL>(*this, module);
    Make<CShippingDHL>(*this, module);
    Make<CAdminEntityTypes>(*this, module);
    Make<CDocumentTypes>(*this, module);
    Make<CDocumentSeries>(*this, module);
    Make<CAdminContactPosition>(*this, module);
    Make<CTaxes>(*this, module);
    Make<CAdminActionTypes>(*this, module);
    Make<CAdminPaymentTypes>(*this, module);
    Make<CAdminDebtAges>(*this, module);
    Make<CAdminTextBlock>(*this, module);
    Make<CEntityAction>(*this, module);
    Make<CStockItem>(*this, module);
    Make<CStockMove>(*this, module);
    Make<CStockSN>(*this, module);
    Make<CAdminStockSNMove>(*this, module);
    Make<CServiceFile>(*this, module);
    Make<CContractFile>(*this, module);
    Make<CInterruptionsFile>(*this, module);
    Make<CInsuranceListingFile>(*this, module);
    Make<CProjectFile>(*this, module);
    Make<CResourceFile>(*this, module);
    Make<CAdminWarehouseFile>(*this, module);
    Make<CWarehouseItem>(*this, module);
    Make<CItemPrice>(*this, module);
    Make<CArticleDetails>(*this, module);
    Make<CDscCat>(*this, module);

    for (EntTypeEnum letter : {etSalesRep, etCustomer, etSupplier}) CreateEntityTables(*this, letter);
    // Articles have documents without being entities, so only the document half is made for them.
    CreateDocumentTables(*this, etArticle);

    Make<CEntityLead>(*this, module);
    Make<CAdminRecordAttributes>(*this, etCustomer, 0L, 0L, module);
    Make<CAdminDataImportFile>(*this, module);
    Make<CDataImportItem>(*this, module);
    Make<CSysCompany>(*this, module);
    Make<CPrivDetails>(*this, module);
    Make<CBankAccount>(*this, module);
    Make<CBankRates>(*this, module);
    Make<CBankCheckbook>(*this, module);
    Make<CBankMov>(*this, module);
    Make<CBudgetHeading>(*this, module);
    Make<CBudgetConfig>(*this, module);
    Make<CFinancialRecord>(*this, module);
    Make<CAdminItemPriceList>(*this, module);
    Make<CItemOptions1>(*this, module);
    Make<CItemOptions2>(*this, module);
    Make<CItemOption>(*this, module);
    Make<SysPrivItemsTable>(*this, module);
    Make<SysPrivTable>(*this, module);
    Make<CSysImageData>(*this, module);
    Make<CSysDropdowns>(*this, module);
    Make<CFollowUpConfig>(*this, 38u, etCustomer, module);
    Make<CPromotionCampaignConfig>(*this, 101u, module);
    Make<CPromotionCampaign>(*this, module);
    auto leadConfig = std::make_unique<CEntityLeadConfig>(37u, module);
    // The address is taken before the move, which leaves leadConfig empty. The lead table made
    // next refers to this configuration, so the configuration has to be handed over first and stay
    // owned by the tables object.
    CEntityLeadConfig* config = leadConfig.get();
    Add(std::move(leadConfig));
    Make<CEntityLead>(*this, module, config);
    Make<CPOSLocation>(*this, module);
    Make<CPOSWorkstation>(*this, module);
    Make<CPOSJournal>(*this, module);
    Make<CPOSJournalEntry>(*this, module);
    Make<CEasypayGatewayConfig>(*this, module);
    Make<CEasypayGateway>(*this, module);
    Make<CSendMailConfig>(*this, module);
    for (EntTypeEnum letter : {etCustomer, etSupplier}) {
        Make<CSendMailFile>(*this, module, letter);
        Make<CSendMailLog>(*this, module, letter);
    }
}

bool EnsureTablesChecked(CKelmModule& module)
{
    // The mark is set only after a check that succeeded. A failed check is therefore repeated at
    // the next call, while later calls after a good one return at once.
    if (VarGetBool("dbCKD")) return true;
    if (!module.CheckSQLTables()) {
        TrackError(errProgram, "DB structure not checked @%d.", 546);
        return false;
    }
    VarSetBool("dbCKD", true);
    return true;
}

// ---- The road ----------------------------------------------------------------------------------------------

bool ApplyVersionSteps(const std::string& stored, bool newDatabase)
{
    // A database with no stored version is taken to be at the version GetDBVersionID returns. For
    // an existing database this value stays fixed through the whole run, so what one step does
    // cannot change which others are due.
    std::string version = newDatabase || stored.empty() ? GetDBVersionID() : stored;
    // An existing database below 30.00, or with a version that begins with A, is refused before
    // anything in it is touched.
    if (!newDatabase && (Below(version, "30.00") || version[0] == 'A')) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sInvalid_database_version"));
        return false;
    }
    ApplicationTables tables;
    tables.BuildApplicationModule();
    CMyDB db;
    CMyDB db2;
    if (newDatabase) return NewDatabaseSteps(tables, db);

    if (Below(version, "47.08") && !RenameReturnMemos(db)) return false;
    RefreshLanguagesAndUserParams();
    if (!VarGetBool("qvStringChecked")) {
        CheckResourcesDatabase(true);
        VarSetBool("qvStringChecked", true);
    }
    // The structure comes before the data: the conversions that follow fill and index columns that
    // an old database may not have until this check has added them.
    if (Below(version, "50.22") && !EnsureTablesChecked(tables.Module())) return false;
    // The oldest steps run first. This function calls the one for versions before 43.32 ahead of
    // its own steps, and that one does the same with those before 32.53, so a database at 30.10
    // climbs through them in ascending order.
    if (Below(version, "47.29") && !ApplyStepsBefore4729(version, db, db2)) return false;
    bool failed = false;
    for (const Conversion& conversion : kConversions)
        if (Below(version, conversion.threshold)) conversion.run(db, db2, failed);
    if (Below(version, "51.01.018")) {
        CContractFile contracts;
        if (!contracts.CheckSQLTable()) return false;
    }
    // The declared indexes a database lacks, added once whichever of these versions it stopped at:
    // 51.01.020 those of the lists and searches that read a page of a large table; 51.01.021 the
    // customers' name index that gives a search by the start of a name in the list's order (name,
    // record number), so that it reads one page, and the indexes of the article search by its second
    // description and bar code; 51.01.022 the documents' index of your reference, for its search by
    // the exact text or its beginning; 51.01.023 the indexes that hold what the lead form's
    // similar-records check compares (leads, customers, customer contacts), so that it reads their
    // narrow entries instead of every wide row.
    if (Below(version, "51.01.023") && !AddDeclaredIndexes(tables.Module())) failed = true;
    // Reached with every conversion tried. Default document types and the upgrade wizard are left
    // for a run in which nothing that counts has failed.
    if (failed) return false;
    return CheckDefaultDocumentTypes(false) && HandleUpgradeWizard(version);
}

// ---- The oldest conversions ------------------------------------------------------------------------------

bool ApplyStepsBefore4729(const std::string& version, CMyDB& db, CMyDB& db2)
{
    if (Below(version, "43.32") && !ApplyStepsBefore4332(version, db, db2)) return false;
    OldSteps steps(version, db, false);
    // The order of the status updates matters. The old 1 becomes N before the old 9 becomes 1;
    // reversed, the rows with 9 would be carried on to N as well.
    if (steps.Due("44.25"))
        steps.Run("_sCouldn't_perform_the_database_update",
                  {"ALTER TABLE doc_series MODIFY ser_sqno CHAR(15)",
                   "UPDATE ent_c_act SET act_ety='c' WHERE act_ety IS NULL OR act_ety IN ('0', '')",
                   "UPDATE ent_c_act SET act_s_stt='P' WHERE act_s_stt IS NULL OR act_s_stt IN ('3', '4', '5', '6', '')",
                   "UPDATE ent_c_act SET act_s_stt='N' WHERE act_s_stt='1'",
                   "UPDATE ent_c_act SET act_s_stt='1' WHERE act_s_stt='9'"});
    if (steps.Due("45.02"))
        steps.Run("_sCouldn't_perform_the_update_of_the_index",
                  {"CREATE INDEX IF NOT EXISTS ix_doc_c_dit_dit_org_dit_dhd ON doc_c_dit (dit_org, dit_dhd)",
                   "CREATE INDEX IF NOT EXISTS ix_doc_s_dit_dit_org_dit_dhd ON doc_s_dit (dit_org, dit_dhd)"});
    // Missing types become O first, then known payment ids get their own letter. The ELSE branch
    // hands other ids their current value back; without it, CASE would set them to NULL.
    if (steps.Due("47.08"))
        steps.Run("Version 4.7 update failed",
                  {"UPDATE doc_pay_types SET pay_type='O' WHERE pay_type IS NULL",
                   "UPDATE doc_pay_types SET pay_type=CASE pay_id WHEN 1 THEN 'M' WHEN 2 THEN 'D' WHEN 3 THEN 'C' "
                   "WHEN 4 THEN 'B' WHEN 5 THEN 'W' WHEN 999 THEN 'O' ELSE pay_type END"});
    return steps.Ok();
}

bool ApplyStepsBefore4332(const std::string& version, CMyDB& db, CMyDB& db2)
{
    if (Below(version, "32.53") && !ApplyStepsBefore3253(version, db, db2)) return false;
    OldSteps steps(version, db, true);
    if (steps.Due("40.04"))
        steps.Run("", {"UPDATE doc_pay_types SET pay_s_dft=0, pay_s_drawer=0 WHERE pay_s_dft IS NULL",
                       "UPDATE doc_pay_types SET pay_s_drawer=1 WHERE pay_id=1",
                       "CREATE INDEX IF NOT EXISTS ix_stk_sn_mov_ksm_dit ON stk_sn_mov (ksm_ety, ksm_dit)",
                       "CREATE INDEX IF NOT EXISTS ix_stk_sn_mov_ksm_dhd ON stk_sn_mov (ksm_ety, ksm_dhd)",
                       "CREATE INDEX IF NOT EXISTS ix_stk_sn_mov_ksm_ent ON stk_sn_mov (ksm_ety, ksm_ent)",
                       "UPDATE stk_item SET kit_bc1=TRIM(LEADING ' ' FROM kit_bc1), kit_bc2=TRIM(LEADING ' ' FROM kit_bc2)"});
    // Moves and lines of an article of type R take the family from its kit_f_rfi. The lines are
    // limited to type P because dit_itm of a service line holds a service's record number, which
    // could equal that of an unrelated article.
    if (steps.Due("40.40")) {
        const std::vector<std::string> family = {
            "UPDATE stk_mov m JOIN stk_item i ON i.rfi=m.kmv_kit SET m.kmv_fam=i.kit_f_rfi WHERE i.kit_type='R'",
            "UPDATE doc_c_dit d JOIN stk_item i ON i.rfi=d.dit_itm SET d.dit_fam=i.kit_f_rfi WHERE i.kit_type='R' AND "
            "d.dit_type='P'",
            "UPDATE doc_s_dit d JOIN stk_item i ON i.rfi=d.dit_itm SET d.dit_fam=i.kit_f_rfi WHERE i.kit_type='R' AND "
            "d.dit_type='P'",
            "UPDATE doc_a_dit d JOIN stk_item i ON i.rfi=d.dit_itm SET d.dit_fam=i.kit_f_rfi WHERE i.kit_type='R' AND "
            "d.dit_type='P'"};
        steps.Run("Failed_updating_family", family);
    }
    if (steps.Due("41.25")) {
        // A failure here also holds back the statement below, since Run executes nothing after
        // Fail.
        if (!DocumentAuthors(db, db2)) steps.Fail("Failed_updating_document_author");
        steps.Run("", {"UPDATE stk_item SET kit_s_chk='0' WHERE kit_s_chk IS NULL"});
    }
    if (steps.Due("41.28"))
        steps.Run("", {"UPDATE sys_company SET cmp_state='IVACON' WHERE cmp_country='PT'",
                       "UPDATE doc_taxes SET tax_code='NORM' WHERE tax IN (21, 20)",
                       "UPDATE doc_taxes SET tax_code='INT' WHERE tax=15",
                       "UPDATE doc_taxes SET tax_code='RED' WHERE tax=5",
                       "UPDATE doc_taxes SET tax_code='EXP' WHERE tax=0"});
    // The classes give up the value 2 here; the 50.24 conversion later gives it to the VAT cash
    // accounting class.
    if (steps.Due("41.71")) {
        if (!TypeUntypedArticles(db, db2)) steps.Fail("");
        steps.Run("", {"UPDATE ent_c_cls SET cls_taxes='1' WHERE cls_taxes='2'",
                       "UPDATE ent_s_cls SET cls_taxes='1' WHERE cls_taxes='2'"});
    }
    if (steps.Due("41.88"))
        steps.Run("", {"UPDATE stk_mov SET kmv_dt_inv=kmv_dt WHERE kmv_dt_inv IS NULL",
                       "CREATE INDEX IF NOT EXISTS ix_stk_mov_kmv_dt_inv ON stk_mov (kmv_dit_type, kmv_kit, kmv_dt_inv)"});
    // Column and row are set to 0 first because a unique index treats NULLs as different from one
    // another: two rows with the same type and id and no column or row would both be accepted.
    if (steps.Due("42.08") && steps.Run("", {"UPDATE stk_item SET kit_col=0, kit_row=0 WHERE kit_col IS NULL AND "
                                             "kit_row IS NULL"})) {
        // The key is tried first as the data stands. Only if that fails are shared ids separated
        // and the key tried once more, so a database without duplicates keeps its ids. A second
        // failure ends the step with the duplicate message.
        if (!BuildArticleKey(db) && (!SeparateSharedArticleIds(db, db2) || !BuildArticleKey(db))) {
            TrackError(errInvalidInput, "%s", qvString2(nullptr, "Duplicated_ID"));
            steps.Fail("");
        }
    }
    // Languages without a mark are enabled first and EN.UK and PT.BR are then switched off,
    // whatever their mark was before.
    if (steps.Due("43.32"))
        steps.Run("", {"UPDATE contract_file SET ctf_s_before='1' WHERE ctf_s_before IS NULL OR ctf_s_before=''",
                       "UPDATE doc_c_dhd SET dhd_tot_prov=0 WHERE dhd_tot_prov IS NULL",
                       "UPDATE doc_s_dhd SET dhd_tot_prov=0 WHERE dhd_tot_prov IS NULL",
                       "UPDATE doc_a_dhd SET dhd_tot_prov=0 WHERE dhd_tot_prov IS NULL",
                       "UPDATE srv_item SET srv_co_ent1=0, srv_co_srv11=0, srv_co_srv12=0, srv_co_ent2=0, srv_co_srv21=0, "
                       "srv_co_srv22=0 WHERE srv_co_ent1 IS NULL",
                       "CREATE INDEX IF NOT EXISTS ix_doc_c_dhd_dhd_freq ON doc_c_dhd (dhd_freq)",
                       "CREATE INDEX IF NOT EXISTS ix_doc_s_dhd_dhd_freq ON doc_s_dhd (dhd_freq)",
                       "CREATE INDEX IF NOT EXISTS ix_doc_c_dit_dit_po_dit ON doc_c_dit (dit_po_dit)",
                       "CREATE INDEX IF NOT EXISTS ix_doc_s_dit_dit_po_dit ON doc_s_dit (dit_po_dit)",
                       "UPDATE sys_lang SET lng_s_enable='1' WHERE lng_s_enable IS NULL",
                       "UPDATE sys_lang SET lng_s_enable='0' WHERE lng_id IN ('EN.UK', 'PT.BR')",
                       "UPDATE sys_lang SET lng_name='English' WHERE lng_id='EN.US'"});
    return steps.Ok();
}

bool ApplyStepsBefore3253(const std::string& version, CMyDB& db, CMyDB&)
{
    OldSteps steps(version, db, true);
    if (steps.Due("30.26"))
        steps.Run("", {"UPDATE doc_types SET dty_id='xxFO' WHERE dty_id='FO' AND dty_mod='D'",
                       "UPDATE doc_series SET ser_id='xxFO' WHERE ser_id='FO' AND ser_mod='D'"});
    if (steps.Due("30.30"))
        steps.Run("", {"ALTER TABLE doc_series MODIFY ser_sqno CHAR(15)",
                       "UPDATE doc_series SET ser_p_loading='1', ser_p_lang='.', ser_p_lines=999, ser_p_copies=1, "
                       "ser_p_model='99', ser_p_logo='9'"});
    if (steps.Due("30.51"))
        steps.Run("", {"UPDATE doc_c_dit SET dit_uc=0 WHERE dit_type='S'",
                       "UPDATE doc_s_dit SET dit_uc=0 WHERE dit_type='S'"});
    if (steps.Due("30.65")) steps.Run("", {"DELETE FROM sys_lang WHERE lng_id='PT-AS'"});
    if (steps.Due("30.86")) {
        // Lines and moves of a service named it only by its code; they get its record number and
        // its cost.
        std::vector<std::string> statements = {
            "CREATE INDEX IF NOT EXISTS ix_sys_attrs ON sys_attrs (boo_ety, boo_ent, boo_rfi)",
            "UPDATE stk_item a JOIN stk_item f ON f.rfi=a.kit_f_rfi SET a.kit_fam_descr=f.kit_descr "
            "WHERE f.kit_type='F' AND a.rfi<>f.rfi"};
        for (char letter : {'c', 's'})
            statements.push_back(std::string("UPDATE doc_") + letter + "_dit d JOIN srv_item s ON s.srv_id=d.dit_kit_id "
                                 "SET d.dit_itm=s.rfi WHERE d.dit_type='S' AND (d.dit_itm IS NULL OR d.dit_itm=0)");
        statements.push_back("UPDATE stk_mov m JOIN srv_item s ON s.srv_id=m.kmv_kit_id SET m.kmv_kit=s.rfi "
                             "WHERE m.kmv_dit_type='S' AND (m.kmv_kit IS NULL OR m.kmv_kit=0)");
        // The costs are joined on the record numbers that the statements above have just filled
        // in, so they must come after them. A service without a cost gives 0 instead of NULL.
        statements.push_back("UPDATE doc_c_dit d JOIN srv_item s ON s.rfi=d.dit_itm SET d.dit_uc=IFNULL(s.srv_uc, 0) "
                             "WHERE d.dit_type='S'");
        statements.push_back("UPDATE stk_mov m JOIN srv_item s ON s.rfi=m.kmv_kit SET m.kmv_uc=IFNULL(s.srv_uc, 0) "
                             "WHERE m.kmv_dit_type='S'");
        steps.Run("_sError_during_processing", statements);
    }
    if (steps.Due("30.97"))
        steps.Run("", {"UPDATE doc_types SET dty_mod='R' WHERE dty_doc='A'",
                       "UPDATE doc_series SET ser_mod='R', ser_c_mnu_u='1' WHERE ser_doc='A'",
                       "UPDATE doc_c_dhd SET dhd_mod='R' WHERE dhd_dty='A'",
                       "UPDATE doc_s_dhd SET dhd_mod='R' WHERE dhd_dty='A'",
                       "UPDATE doc_types SET dty_mod='L', dty_ent='a' WHERE dty_doc IN ('1', '2')",
                       "UPDATE doc_series SET ser_mod='L', ser_ent='a' WHERE ser_doc IN ('1', '2')",
                       "DELETE FROM doc_series WHERE ser_id IN ('IN', 'OUT') AND ser_lang IN ('PT', 'PT.BR', 'ES')",
                       "UPDATE sys_company SET cmp_fontsize=10, cmp_fontsize_doc=11",
                       "DROP INDEX IF EXISTS ix_stk_prices_kup_kit ON stk_prices",
                       "CREATE UNIQUE INDEX ix_stk_prices_kup_kit ON stk_prices (kup_kit, kup_id)"});
    // The price table's unique index over article and list was rebuilt by the step before this
    // one, so the lists assigned here are held to one price per article and list.
    if (steps.Due("30.99") && !PriceListsFromCurrencies(db)) steps.Fail("");
    // Only once: the last statement leaves no user with the mark unset.
    if (steps.Due("31.03") && db.ExistAny("sys_users WHERE usr_hidden IS NULL"))
        steps.Run("", CourierConfigurationStatements());
    if (steps.Due("31.12")) {
        // An empty document language would name every row "another language".
        const std::string language = db.EscapeSQLString(GetDocLangID());
        if (!language.empty())
            steps.Run("", {"DELETE FROM ent_cnt_pos WHERE pos_lang<>'" + language + "'",
                           "DELETE FROM ent_types WHERE ety_lang<>'" + language + "'"});
    }
    if (steps.Due("32.53")) {
        // If the rights cannot be copied, the article and index statements below are skipped as
        // well and the update ends.
        if (!AddRightsFromEditRights(db)) steps.Fail("");
        steps.Run("", {"UPDATE stk_item SET kit_s_blk='0' WHERE kit_s_blk IS NULL OR kit_s_blk<>'1'",
                       "CREATE INDEX IF NOT EXISTS ix_stk_mov_kmv_fam ON stk_mov (kmv_dit_type, kmv_fam)"});
    }
    return steps.Ok();
}

// ---- Row repairs --------------------------------------------------------------------------------------------

long DeleteOrphanDocumentLines(EntTypeEnum letter)
{
    CMyDB db;
    const char kind = Letter(letter);
    // The left join keeps lines that find no header, which show up with a NULL record number;
    // lines whose dit_dhd is itself NULL count among them.
    if (!db.Execute("DELETE i FROM doc_%c_dit i LEFT JOIN doc_%c_dhd h ON h.rfi=i.dit_dhd WHERE h.rfi IS NULL", kind,
                    kind))
        return -1;
    // Returns the number of lines removed, 0 when there were none, which callers can tell from the
    // -1 of a failed statement.
    return static_cast<long>(db.AffectedRows());
}

// Deletes the documents marked 2 in dhd_s_tmp when `drafts` is true, and those marked 1 otherwise.
// If the headers cannot be read, nothing is deleted.
void DeleteDraftDocuments(EntTypeEnum letter, bool drafts)
{
    std::vector<unsigned long> headers;
    {
        // The reader lives in a block of its own, so its result is closed and the object gone
        // before the first document is deleted.
        CMyDB db;
        if (!db.Open("SELECT rfi FROM doc_%c_dhd WHERE dhd_s_tmp='%s'", Letter(letter), drafts ? "2" : "1")) return;
        while (db.Fetch()) headers.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
        db.Close();
    }
    CMyDB* db = GetDatabase();
    for (unsigned long header : headers) {
        CKelmDoc document(letter);
        // Each document goes whole or stays whole: its parts are deleted table by table, and one that
        // fails half-way must not leave lines without their header. An engine without transactions
        // deletes as it can.
        bool deleted;
        // A transaction is opened only if none is running. Inside one, the deletions become part
        // of it, and whoever opened it decides whether they last.
        if (db && db->HasTransactions() && !CMyDB::UnderTransaction()) {
            DatabaseWork work(*db);
            // The commit is reached only when the deletion succeeded, so a document that fails is
            // never committed in part. The loop then goes on with the next header.
            deleted = work.Open() && document.DeleteTempDoc(header) && work.Commit();
        } else {
            deleted = document.DeleteTempDoc(header);
        }
        if (!deleted)
            TrackError(errProgram, "%s %ld", qvString2(nullptr, "_sError_deleting"), static_cast<long>(header));
    }
}

// Looks for the text anywhere in a country's label, ignoring case, and replaces it with that
// country's key. With the label Germany, "many" matches at offset 3. The first match in list order
// wins, so a short text may fit several countries. On false the text is unchanged.
bool FindCountryCode(std::string& text, COptions& countries)
{
    std::string key, label;
    for (bool more = countries.GetFirst(key, label); more; more = countries.GetNext(key, label)) {
        // The size test keeps label.size() - text.size() from being negative, so the inner loop
        // stays within the label. An empty text would match the first label, and the caller
        // therefore deals with empty values beforehand.
        if (key.empty() || label.size() < text.size()) continue;
        for (size_t at = 0; at + text.size() <= label.size(); ++at) {
            if (strncmp_no_case(label.c_str() + at, text.c_str(), text.size()) == 0) {
                text = key;
                return true;
            }
        }
    }
    return false;
}

// Brings a country column to codes: values of two characters stay, names are looked up, and what
// is empty or unknown becomes the company's own country. Every row is written back, changed or
// not, until a write fails.
void CheckCountryCodes(const char* column, const char* table)
{
    // Both names are written into the statements as identifiers, which escaping does not cover, so
    // anything but a plain name ends the call without a trace.
    if (!IsPlainSQLName(column) || !IsPlainSQLName(table)) return;
    CSysCompany company;
    // Stays empty when the company row cannot be loaded, and empty or unknown values are then
    // stored as empty.
    std::string fallback;
    if (company.RowLoad(1UL)) fallback = company.GetStr("cmp_country");
    COptions countries;
    CountryHelper(countries);

    struct Row {
        unsigned long rfi;
        std::string value;
    };
    std::vector<Row> rows;
    CMyDB db;
    if (!db.Open("SELECT rfi, %s FROM %s", column, table)) return;
    while (db.Fetch()) rows.push_back({std::strtoul(db.GetColValue(1), nullptr, 10), db.GetColValue(2)});
    db.Close();

    int counted = 0;
    for (Row& row : rows) {
        std::string value = row.value;
        const size_t first = value.find_first_not_of(" \t");
        // Blanks and tabs are cut from both ends before the length is looked at, so " PT " counts
        // as a code of two characters.
        value = first == std::string::npos ? "" : value.substr(first, value.find_last_not_of(" \t") - first + 1);
        if (value.empty()) {
            value = fallback;
        } else if (value.size() == 2) {
            // Two characters are taken for a code without a look at the country list, and their
            // case is left as it is.
            ++counted;
        } else if (FindCountryCode(value, countries)) {
            ++counted;
        } else {
            value = fallback;
        }
        if (!db.Execute("UPDATE %s SET %s='%s' WHERE rfi=%lu", table, column, db.EscapeSQLString(value).c_str(),
                        row.rfi)) {
            TrackError(errProgram, "%s", qvString2(nullptr, "_sCountry_Codes"));
            break;
        }
    }
    // Counts the values that were a code or led to one against the rows read. PT, es, a known
    // country name and an empty value give 3/4. The entry is also written after a failed update
    // has broken off the loop.
    const std::string counts = std::to_string(counted) + "/" + std::to_string(rows.size());
    LogAction(202, "Check Country Codes", table, 0, counts.c_str(), GetBuildID());
}

bool FillLineDates(EntTypeEnum letter)
{
    CMyDB db;
    const char kind = Letter(letter);
    // The date of the header replaces whatever the line had, but only for documents dated from the
    // first of January 2011 on; lines of earlier documents, and of headers without a date, are
    // left alone.
    return db.Execute("UPDATE doc_%c_dit i JOIN doc_%c_dhd h ON h.rfi=i.dit_dhd SET i.dit_dt=h.dhd_dt "
                      "WHERE h.dhd_dt>='2011-01-01'",
                      kind, kind);
}
