// A CGI program hosting the contracts page (CContractsMenu, area "D", customers), run as a real
// process by the tests and served to the browser tests. It does what the request road does around a
// module's screen (session id and cookie, action number, submitted-form and home-page marks), signs
// in the user the session names, then draws the page.
//
// Request fields of the test itself:
//   tables=1   before the page: every table the page and its invoicing runs read or write
//   seed=1     the tables and a small world: the company (Portugal, EUR), the tax 23 %, a warehouse,
//              the signed invoice series FT ("Ic"), the customer C1 and the contracts CT1 (weekly,
//              50.00 at 23 %, from 40 days ago) and CT2 (monthly, no amount: its invoices are
//              refused), and the translations of the language "PT.PT" whose texts hold apostrophes,
//              quotes, ampersands and markup
//   lang=<id>  this and the later pages of the session in that language
//   user=<n>   this and the later pages of the session signed in as user n (1 by default): the
//              run's criteria are kept in that user's profile
//
// The company writes dates day first and numbers with a decimal comma; documents are in "PT".

#include "contracts.h"

#include "dochead.h"
#include "docitems.h"
#include "docsignature.h"
#include "discounts.h"
#include "doctypes.h"
#include "entities.h"
#include "params.h"
#include "prices.h"
#include "projects.h"
#include "serialnumbers.h"
#include "stockmoves.h"
#include "systables.h"
#include "taxes.h"
#include "addresses.h"
#include "articles.h"
#include "currencies.h"

#include "basicapp.h"
#include "company.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include "test_page_host.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The words of the language "PT.PT" that the page writes into its client scripts.
const char* const kTranslations[][2] = {
    {"Document_amount_must_be_positive", "O valor d'este documento <b>\"tem\"</b> & deve ser positivo"},
};

bool CreateTables(CMyDB& db)
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.emplace_back(new CSysParams());
    tables.emplace_back(new CSysCompany());
    tables.emplace_back(new CSysCurrency());
    tables.emplace_back(new CSysExchange());
    tables.emplace_back(new CSysRelations());
    tables.emplace_back(new CSysUserFile());
    tables.emplace_back(new CEntityTypes());
    tables.emplace_back(new CTaxes());
    tables.emplace_back(new CDocumentSeries());
    tables.emplace_back(new CDocumentTypes());
    tables.emplace_back(new CProjectFile());
    tables.emplace_back(new CItemPriceList());
    tables.emplace_back(new CItemPrice());
    tables.emplace_back(new CStockItem());
    tables.emplace_back(new CWarehouseFile());
    tables.emplace_back(new CWarehouseItem());
    tables.emplace_back(new CStockMove());
    tables.emplace_back(new CStockSN());
    tables.emplace_back(new CStockSNMove());
    tables.emplace_back(new CServiceFile());
    tables.emplace_back(new CContractFile());
    tables.emplace_back(new CInterruptionsFile());
    tables.emplace_back(new CEntityFile(nullptr, etSalesRep));
    for (EntTypeEnum letter : {etCustomer, etSupplier}) {
        tables.emplace_back(new CDocHead(nullptr, letter));
        tables.emplace_back(new CDocItems(nullptr, letter));
        tables.emplace_back(new CDocValue(nullptr, letter));
        tables.emplace_back(new CDocComment(nullptr, letter));
        tables.emplace_back(new CDocSNBuffer(nullptr, letter));
        tables.emplace_back(new CDocLineReason(nullptr, letter));
        tables.emplace_back(new CDocSignature(nullptr, letter));
        tables.emplace_back(new CEntityFile(nullptr, letter));
        tables.emplace_back(new CEntityAddr(nullptr, letter));
        tables.emplace_back(new CEntityContact(nullptr, letter));
        tables.emplace_back(new CEntityClasses(nullptr, letter));
        tables.emplace_back(new CDscItem(nullptr, letter));
    }
    for (auto& table : tables)
        if (!table->CheckSQLTable())
            return false;
    return db.Execute("CREATE TABLE IF NOT EXISTS sys_usr_profile (rfi INT AUTO_INCREMENT PRIMARY KEY, user_rfi INT, "
                      "section CHAR(40), dt_created DATETIME, dt_modified DATETIME, var_data TEXT)") &&
           db.Execute("CREATE TABLE IF NOT EXISTS %s (res_lang CHAR(10), res_rid CHAR(200), res_data TEXT)",
                      GetResourcesTable());
}

bool Seed(CMyDB& db)
{
    const std::string started = (CMyDateTime() - 40).GetY4MD();
    bool seeded =
        db.Execute("INSERT INTO sys_company (cmp_name, cmp_country, cmp_cur, cmp_taxid) VALUES ('Empresa de Teste, "
                   "Lda', 'PT', 'EUR', '500000000')") &&
        db.Execute("INSERT INTO sys_currencies (cur_id, cur_name, cur_cents, ndec_disp, ndec_calc, cur_dft) VALUES "
                   "('EUR', 'Euro', 'cents', 2, 2, 1)") &&
        db.Execute("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2000-01-01', 1)") &&
        db.Execute("INSERT INTO doc_taxes (tax_id, tax, tax_dft, tax_code) VALUES ('23', 23, '1', 'NOR')") &&
        db.Execute("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('W1', 'Armazem 1')") &&
        db.Execute("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
                   "ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 'i', 'v', 'I', 'c', 'FT', 'Ic', "
                   "'Fatura', '1', '1', '1')") &&
        db.Execute("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur, ent_cond) VALUES ('C1', 'Cliente Um', "
                   "'123456789', 'EUR', '30')") &&
        db.Execute("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_name, adr_1, adr_2, adr_3, adr_4) VALUES "
                   "(LAST_INSERT_ID(), 'B1', 'Morada', 'Rua do Cliente 1', 'Lisboa', '1000-001', 'PT')") &&
        db.Execute("INSERT INTO contract_file (ctf_id, ctf_title, ctf_ent, ctf_s_stt, ctf_fm, ctf_freq, ctf_s_before, "
                   "ctf_up, ctf_tax) VALUES ('CT1', 'Limpeza', (SELECT rfi FROM ent_c_ent WHERE ent_id='C1'), '0', "
                   "'%s', '1W', '1', 50, 23), ('CT2', 'Sem valor', (SELECT rfi FROM ent_c_ent WHERE ent_id='C1'), "
                   "'0', '%s', '1M', '1', 0, 23)",
                   started.c_str(), started.c_str());
    for (const auto& [identifier, text] : kTranslations)
        seeded = seeded && db.Execute("INSERT INTO %s VALUES ('PT.PT', '%s', '%s')", GetResourcesTable(), identifier,
                                      db.EscapeSQLString(text).c_str());
    return seeded;
}

class CContractsPage : public CBasicApp {
public:
    CContractsPage() : CBasicApp("contracts_page", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sContracts"; }
    const char* ScriptName() override { return "contracts_page.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        CContractsMenu contracts;
        return contracts.Home();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("contracts_page", argc, argv))
        return cgi_exit;
    VarSet("menuMain", "contracts_page.cgi");
    UseDayFirstCompany();
    SetDocLangID("PT");
    Frame.SetAreaCode("D");
    Frame.SetEntType(etCustomer);

    CContractsPage app;
    SetApp(&app);
    if (app.Start()) {
        CMyDB* db = app.GetDatabase();
        SetDatabase(db);
        // What the request dispatcher does: the form mark, the session received with the request.
        SetFormDataSubmited(GetCGILong("bFmDat") == 1618);
        SetAtHome(GetCGILong("home") != 0);
        CQuorinSession::SetEnvSID(static_cast<unsigned long>(GetCGILong("sid")));
        CQuorinSession::SetOldActionField(GetCGIValue("aCx"));
        const bool ready = (GetCGILong("tables") == 0 && GetCGILong("seed") == 0) ||
                           (CreateTables(*db) && (GetCGILong("seed") == 0 || Seed(*db)));
        Session.GetSID();
        const long user = std::atol(ExportIfSet(Session, "user"));
        CQuorinUser::SetUserRFI(user != 0 ? static_cast<unsigned long>(user) : 1);
        // The language chosen once stays for the session, as a user's language does.
        if (const char* language = ExportIfSet(Session, "lang"); *language) {
            SetLangID(language);
            SetStringsDB(db);
            qvStringAvailable(true);
        }
        if (ready)
            app.Run();
        app.Finish();
        Session.Save();
        UserProfile.Save();
    }
    SetStringsDB(nullptr);
    SetDatabase(nullptr);
    SetApp(nullptr);
    finish_cgi();
    return 0;
}
