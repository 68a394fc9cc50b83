// The customer and supplier importer against MariaDB: a customers file with addresses, contacts,
// attributes, a new representative and a new class, imported twice; the entity rules as a table of
// cases; a row refused by the database (a trigger) that leaves nothing of itself; refused rows and
// values; the test run's report; the destinations the importer offers.
#include "import_world.h"

#include "test_text.h"

#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace import_test {
namespace {

using Customers = Testable<CLoadEntities>;

// Column entries under this name go to the business address, stored in ent_c_adr with adr_type
// 'B1'.
const char* const kAdr = "ent_c_adr";
// Not a table name: the leading 2 selects the shipping address. Its rows go to ent_c_adr as well,
// with adr_type 'S1', so queries use the plain table name while layouts use this key.
const char* const kShip = "2ent_c_adr";
const char* const kCnt = "ent_c_cnt";

// Code, name, tax number, business address and postal code: what a new customer needs.
std::vector<Column> Base(std::vector<Column> extra = {})
{
    // Order matters: the position in this list is the position of the value in the input line.
    // Extra columns therefore start at the sixth value, which is why test rows put code, name, tax
    // number, street and postal code first.
    std::vector<Column> columns = {
        {kEnt, "ent_id"}, {kEnt, "ent_name"}, {kEnt, "ent_taxid"}, {kAdr, "adr_1"}, {kAdr, "adr_3"}};
    columns.insert(columns.end(), extra.begin(), extra.end());
    return columns;
}

// Each import leaves its importer in m_importer, so a test can still ask the finished run for its
// counters and the name of its failed-rows file.
class EntityImport : public ImportWorld {
protected:
    void SetUp() override
    {
        ImportWorld::SetUp();
        // A tax number is required and unique unless a case says otherwise.
        VarSetBool("OptionalVATID", false);
        VarSetBool("dupVATIDs", false);
    }
    bool Import(const std::string& content, const std::vector<Column>& columns, bool test = false)
    {
        // A new importer for each call: a second import shares nothing with the first except the
        // database, and the counters read afterwards belong to the latest run.
        m_importer = std::make_unique<Customers>(etCustomer);
        // The mode has to be set before Run, because Run carries out the whole import.
        m_importer->SetTestRun(test);
        return Run(*m_importer, content, Layout(columns));
    }
    // Row counts of every table a customer import writes.
    std::string Counts()
    {
        // The numbers come in the order customers, addresses, contacts, representatives, classes,
        // attributes. The last one counts definitions and values together, because both are rows
        // of sys_attrs.
        return One("SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM ent_c_ent), (SELECT COUNT(*) FROM ent_c_adr), "
                   "(SELECT COUNT(*) FROM ent_c_cnt), (SELECT COUNT(*) FROM ent_r_ent), (SELECT COUNT(*) FROM ent_c_cls), "
                   "(SELECT COUNT(*) FROM sys_attrs))");
    }
    // The columns argument may be any select expression, such as a CONCAT_WS of several fields.
    // The code goes into the SQL as it stands, so a quote in it would have to arrive doubled.
    std::string Entity(const std::string& code, const std::string& columns)
    {
        return One("SELECT " + columns + " FROM ent_c_ent WHERE TRIM(ent_id)='" + code + "'");
    }
    std::string IdOf(const std::string& code) { return Entity(code, "rfi"); }
    std::string Address(const std::string& code, const char* type)
    {
        // CONCAT_WS skips NULL values, so without COALESCE a missing second line would move the
        // postal code one place to the left. With it, an address without adr_2 and adr_4 reads
        // "Armazem A||2000-002|". Rows is used so that a second address of the same type would
        // also show up and fail the comparison.
        return Rows("SELECT CONCAT_WS('|', adr_1, COALESCE(adr_2, ''), COALESCE(adr_3, ''), COALESCE(adr_4, '')) FROM "
                    "ent_c_adr WHERE adr_type='" + std::string(type) + "' AND adr_ent=" + IdOf(code));
    }
    std::string Contacts(const std::string& code)
    {
        // Ordered by row id, so the text also tells in which order the contacts were created.
        return One("SELECT GROUP_CONCAT(cnt_name ORDER BY rfi) FROM ent_c_cnt WHERE cnt_ent=" + IdOf(code));
    }
    std::string Attributes(const std::string& code)
    {
        // An attribute takes two rows: a definition with boo_ent=0, and a value whose boo_ent is
        // the customer and whose boo_rfi points to the definition. The inner join drops a value
        // without a matching definition, so a name in the result proves that both rows exist and
        // are linked.
        return One("SELECT GROUP_CONCAT(v.boo_name ORDER BY v.boo_name) FROM sys_attrs v JOIN sys_attrs d ON "
                   "d.rfi=v.boo_rfi AND d.boo_ent=0 AND d.boo_type='P' AND d.boo_ety='c' WHERE v.boo_ent=" + IdOf(code));
    }

    // The first two rows of the customers file are stored whole.
    void ExpectTheFirstTwoCustomers()
    {
        // The file gives the representative only as code 7. The row id found here is what the
        // customers must carry in ent_rep.
        const std::string rep = One("SELECT rfi FROM ent_r_ent WHERE TRIM(ent_id)='7'");
        // With nothing but a code to go by, the new representative takes that code as its name.
        EXPECT_EQ(One("SELECT CONCAT_WS('|', ent_name, ent_s_blk, ent_s_lck) FROM ent_r_ent WHERE rfi=" + rep), "7|0|0");
        // Comparing ent_rep with the row id shows that the code was translated into a link. No
        // column of the layout names ent_imp, so a value above zero comes from the importer
        // itself.
        EXPECT_EQ(Entity("N1", "CONCAT_WS('|', ent_name, ent_taxid, ent_rep, TRIM(ent_clss), ent_imp>0)"),
                  "Novo Um|501000001|" + rep + "|GROSSISTA|1");
        EXPECT_EQ(Entity("N2", "ent_rep"), rep);
        // The class is treated like the representative: its code doubles as its description.
        EXPECT_EQ(One("SELECT CONCAT_WS('|', TRIM(cls_id), cls_descr) FROM ent_c_cls WHERE TRIM(cls_id)='GROSSISTA'"),
                  "GROSSISTA|GROSSISTA");
        EXPECT_EQ(Address("N1", "B1"), "Rua A 1|Lisboa|1000-001|");
        // The shipping columns supply only the first line and the postal code, so the places of
        // adr_2 and adr_4 stay empty.
        EXPECT_EQ(Address("N1", "S1"), "Armazem A||2000-002|");
        EXPECT_EQ(Address("N2", "B1"), "Rua B 2|Porto|3000-003|");
        // Two columns with the same destination make two contacts, not one overwritten. The second
        // contact value of N2 is empty and adds none, which leaves Carla alone.
        EXPECT_EQ(Contacts("N1"), "Ana,Bruno");
        EXPECT_EQ(Contacts("N2"), "Carla");
        // N1 has 1 in the VIP column, which gives an attribute named after the column, and Retalho
        // in the Segment column, which gives one named after the value. N2 leaves VIP empty and so
        // gets Horeca alone.
        EXPECT_EQ(Attributes("N1"), "Retalho,VIP");
        EXPECT_EQ(Attributes("N2"), "Horeca");
    }

    std::unique_ptr<Customers> m_importer;
};

// The customers file: two new customers by code and one without a code, both addresses, two
// contacts, a representative and a class that do not exist yet, and attributes by value.
std::vector<Column> CustomersLayout()
{
    // These follow the five base columns, which makes fourteen values in a line. The last two have
    // no table or field: the sixth member, true, makes them attribute columns, and their title
    // supplies the name where the value is only a yes.
    return Base({{kEnt, "ent_rep"},
                 {kEnt, "ent_clss"},
                 {kAdr, "adr_2"},
                 {kShip, "adr_1"},
                 {kShip, "adr_3"},
                 {kCnt, "cnt_name"},
                 {kCnt, "cnt_name"},
                 {"", "", 0, "VIP", false, true},
                 {"", "", 0, "Segment", false, true}});
}
// The eighth value, Lisboa, is adr_2 although it stands after the postal code, so the stored
// address reads "Rua A 1|Lisboa|1000-001|". There is no line end here, so tests can join the row
// with others.
const std::string kFirst = "N1;Novo Um;501000001;Rua A 1;1000-001;7;GROSSISTA;Lisboa;Armazem A;2000-002;Ana;Bruno;1;Retalho";
const std::string kSecond = "N2;Novo Dois;501000002;Rua B 2;3000-003;7;GROSSISTA;Porto;;;Carla;;;Horeca";
// The third row leaves code, representative, class, shipping address and contacts empty and gives
// TRUE for VIP. The closing semicolon is the empty Segment value, which keeps it at fourteen.
const std::string kCustomersFile =
    kFirst + "\r\n" + kSecond + "\r\n" + ";Novo Tres;501000003;Rua C 3;4000-004;;;Braga;;;;;TRUE;\r\n";

TEST_F(EntityImport, ACustomersFileImportsEverythingOnceAndAgainCreatesNothing)
{
    ASSERT_TRUE(Import(kCustomersFile, CustomersLayout())) << Errors();
    ExpectTheFirstTwoCustomers();
    // Without a code the customer gets the next one.
    const std::string third = One("SELECT TRIM(ent_id) FROM ent_c_ent WHERE ent_taxid='501000003'");
    EXPECT_NE(third, "<none>");
    EXPECT_FALSE(third.empty());
    EXPECT_EQ(Address(third, "B1"), "Rua C 3|Braga|4000-004|");
    EXPECT_EQ(Attributes(third), "VIP");
    EXPECT_NE(m_page.find("New Items: <b>3</b>"), std::string::npos) << m_page;
    // The log holds one "added" entry for each new customer, so it has to agree with the number in
    // the report.
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_log WHERE log_objtab='ent_c_ent' AND log_descr LIKE '%added'"), "3");
    // An import must end its transaction on success too; one left open would take in whatever the
    // program writes next.
    EXPECT_FALSE(CQuorinDB::UnderTransaction());

    // Again: the first two rows update by code, the third by its tax number.
    const std::string before = Counts();
    ASSERT_TRUE(Import(kCustomersFile, CustomersLayout())) << Errors();
    EXPECT_EQ(Counts(), before);
    // The importer is new for the second run, so 3 is what that run updated and not a total of
    // both.
    EXPECT_EQ(m_importer->UpdatedEntities(), 3);
    // Equal row counts would not reveal changed contents, so one address and one contact list are
    // read again.
    EXPECT_EQ(Address("N1", "S1"), "Armazem A||2000-002|");
    EXPECT_EQ(Contacts("N1"), "Ana,Bruno");
}

struct EntityCase {
    const char* name;
    std::vector<Column> columns;
    std::string input;
    // The queries run after the import, so they may ask for customers that the case itself
    // creates.
    std::vector<std::pair<std::string, std::string>> expected;   // query, its rows
    // Called after both settings are put back to false and before the import. A case that leaves
    // it null runs with those values.
    std::function<void()> before = nullptr;
};

// The cases share one database and run in the order listed; customers from earlier cases are still
// there for later ones. A case that is moved or inserted near the top changes the expected counts
// below it.
TEST_F(EntityImport, TheEntityRules)
{
    // This customer has code C1 and tax number 123456789. The first case writes the number as "123
    // 456 789" and must still find it, so blanks do not count in the comparison.
    const std::string c1 = Id(m_world.customer);
    // A second customer whose tax number the third case gives in a row for C1. The code decides:
    // C1 takes 222222222, and this one keeps its name.
    const std::string c2 = Id(InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid) VALUES "
                                       "('C2', 'Cliente Dois', '222222222')"));
    InsertId("INSERT INTO dsc_c_dgr (dgr_id, dgr_title) VALUES ('DG1', 'Grupo')");
    // The only discount group, so no condition is needed. The case gives DG1 and expects this row
    // id in ent_dsctab.
    const std::string group = One("SELECT rfi FROM dsc_c_dgr");
    // Two customers exist at the start. The first case updates one and leaves 2, the second adds a
    // duplicate and makes 3, and the third updates C1 and keeps 3.
    const std::string count = "SELECT COUNT(*) FROM ent_c_ent";
    // Builds the query without running it, since the customer does not exist yet. The code is put
    // in unescaped, so the quote case passes Q''1, which SQL reads as Q'1.
    auto of = [](const std::string& code, const std::string& columns) {
        return "SELECT " + columns + " FROM ent_c_ent WHERE TRIM(ent_id)='" + code + "'";
    };
    // The split cases cut before the word that no longer fits. "Companhia Geral de Distribuicao e"
    // has 33 characters and "Comercio" would make 42; the address keeps 38, as "1500" would make
    // 43. In the columns, the seventh member stores title and value together, giving
    // "Region=North", and the eighth appends to what the field holds, so LISBOA and NORTE become
    // "LISBOA NORTE".
    const std::vector<EntityCase> cases = {
        {"no code, a known tax number: that customer is updated",
         {{kEnt, "ent_id"}, {kEnt, "ent_taxid"}, {kEnt, "ent_kword"}},
         ";123 456 789;PELO-NIF\n",
         {{count, "2"}, {"SELECT ent_kword FROM ent_c_ent WHERE rfi=" + c1, "PELO-NIF"}}},
        {"the same with \"dupVATIDs\": a new customer",
         Base(),
         ";Cliente Duplicado;123456789;Rua D 4;1000-004\n",
         {{count, "3"}, {"SELECT COUNT(*) FROM ent_c_ent WHERE ent_taxid='123456789'", "2"}},
         [] { VarSetBool("dupVATIDs", true); }},
        {"a code wins over a tax number of another customer",
         Base(),
         "C1;Cliente Um;222222222;Rua do Cliente 1;1000-001\n",
         {{count, "3"},
          {"SELECT ent_taxid FROM ent_c_ent WHERE rfi=" + c1, "222222222"},
          {"SELECT ent_name FROM ent_c_ent WHERE rfi=" + c2, "Cliente Dois"}}},
        {"a 55-character name is split at a blank",
         Base(),
         "N55;Companhia Geral de Distribuicao e Comercio de Bens Lda;501000055;Rua E;1000-005\n",
         {{of("N55", "CONCAT_WS('|', ent_name, ent_name2)"), "Companhia Geral de Distribuicao e|Comercio de Bens Lda"}}},
        {"a long first address line is split at a blank into the second",
         Base(),
         "NL;Morada Longa;501000017;Avenida da Republica Portuguesa numero 1500 esquerdo;1000-015\n",
         {{"SELECT CONCAT_WS('|', adr_1, adr_2) FROM ent_c_adr JOIN ent_c_ent e ON e.rfi=adr_ent WHERE "
           "TRIM(e.ent_id)='NL' AND adr_type='B1'",
           "Avenida da Republica Portuguesa numero|1500 esquerdo"}}},
        {"a code with a quote is only text: the second row updates the first",
         Base(),
         "Q'1;Aspas;501000016;Rua N;1000-014\nQ'1;Aspas Novas;501000016;Rua N;1000-014\n",
         {{of("Q''1", "CONCAT_WS('|', COUNT(*), MAX(ent_name))"), "1|Aspas Novas"}}},
        {"contacts fill the free slots; a ninth value is dropped",
         Base({{kCnt, "cnt_name"}, {kCnt, "cnt_name"}, {kCnt, "cnt_name"}, {kCnt, "cnt_name"}, {kCnt, "cnt_name"},
               {kCnt, "cnt_name"}, {kCnt, "cnt_name"}, {kCnt, "cnt_name"}, {kCnt, "cnt_name"}}),
         "N9;Nove Contactos;501000009;Rua F;1000-006;K1;K2;K3;K4;K5;K6;K7;K8;K9\n",
         {{"SELECT GROUP_CONCAT(cnt_name ORDER BY ent_c_cnt.rfi) FROM ent_c_cnt JOIN ent_c_ent e ON e.rfi=cnt_ent WHERE "
           "TRIM(e.ent_id)='N9'",
           "K1,K2,K3,K4,K5,K6,K7,K8"}}},
        {"an attribute is named after its column for 1 or TRUE, else after the value",
         Base({{"", "", 0, "VIP", false, true}, {"", "", 0, "Export", false, true}, {"", "", 0, "Seg", false, true}}),
         "NA;Atributos;501000010;Rua G;1000-007;1;TRUE;Horeca\n",
         {{"SELECT GROUP_CONCAT(v.boo_name ORDER BY v.boo_name) FROM sys_attrs v JOIN ent_c_ent e ON e.rfi=v.boo_ent "
           "WHERE TRIM(e.ent_id)='NA'",
           "Export,Horeca,VIP"},
          {"SELECT COUNT(*) FROM sys_attrs WHERE boo_ent=0 AND boo_s_crit='1'", "3"}}},
        {"a titled column stores \"name=value\"",
         Base({{kEnt, "ent_geo", 0, "Region", false, false, true}}),
         "NT;Titulo;501000011;Rua H;1000-008;North\n",
         {{of("NT", "ent_geo"), "Region=North"}}},
        {"an added column joins the field's contents after a blank",
         Base({{kEnt, "ent_kword"}, {kEnt, "ent_kword", 0, "", false, false, false, true}}),
         "NK;Palavras;501000012;Rua I;1000-009;LISBOA;NORTE\n",
         {{of("NK", "ent_kword"), "LISBOA NORTE"}}},
        {"an existing address imported with only its first line loses the others",
         {{kEnt, "ent_id"}, {kAdr, "adr_1"}},
         "C1;Rua So\n",
         {{"SELECT CONCAT_WS('|', adr_1, COALESCE(adr_2, ''), COALESCE(adr_3, ''), COALESCE(adr_4, '')) FROM ent_c_adr "
           "WHERE adr_type='B1' AND adr_ent=" + c1,
           "Rua So|||"}}},
        {"an existing shipping address is replaced, not added",
         {{kEnt, "ent_id"}, {kShip, "adr_1"}},
         "C1;Nova Entrega\n",
         {{"SELECT GROUP_CONCAT(adr_1) FROM ent_c_adr WHERE adr_type='S1' AND adr_ent=" + c1, "Nova Entrega"}}},
        {"an unknown representative code is created and linked",
         Base({{kEnt, "ent_rep"}}),
         "NR;Com Vendedor;501000013;Rua J;1000-010;7\n",
         {{of("NR", "ent_rep=(SELECT rfi FROM ent_r_ent WHERE TRIM(ent_id)='7')"), "1"}}},
        {"a discount group code becomes its row",
         Base({{kEnt, "ent_dsctab"}}),
         "ND;Com Grupo;501000014;Rua K;1000-011;DG1\n",
         {{of("ND", "ent_dsctab"), group}}},
        {"an unknown class is created",
         Base({{kEnt, "ent_clss"}}),
         "NC;Com Classe;501000015;Rua L;1000-012;REVENDA\n",
         {{"SELECT cls_descr FROM ent_c_cls WHERE TRIM(cls_id)='REVENDA'", "REVENDA"}}},
        {"with \"OptionalVATID\" a new customer needs no tax number",
         Base(),
         "NO;Sem NIF;;Rua M;1000-013\n",
         {{of("NO", "COUNT(*)"), "1"}},
         [] { VarSetBool("OptionalVATID", true); }},
    };
    for (const EntityCase& c : cases) {
        // Settings last from one case to the next. Without this reset, the duplicates allowed in
        // the second case would stay allowed for the cases after it.
        VarSetBool("dupVATIDs", false);
        VarSetBool("OptionalVATID", false);
        if (c.before)
            c.before();
        // Cleared so that the errors printed with a failure belong to this case alone.
        ClearErrors();
        // A failed expectation does not end the loop, so the remaining cases are still tried. The
        // case with nine contacts must succeed too: dropping K9 is not an error.
        EXPECT_TRUE(Import(c.input, c.columns)) << c.name << "\n" << Errors();
        for (const auto& [query, rows] : c.expected)
            EXPECT_EQ(Rows(query), rows) << c.name << "\n" << query;
    }
}

// A trigger refuses the third customer's address: the first two stay whole, nothing of the third
// (not its representative, class, entity, contacts or attributes) remains, the run stops there and
// the failed-rows file holds exactly that row.
TEST_F(EntityImport, ARowTheDatabaseRefusesLeavesNothingOfItself)
{
    // The trigger looks at one street text only, so the addresses of the other rows pass. SIGNAL
    // makes the insert fail inside the database, a failure that no check of the input values could
    // foresee.
    Sql("CREATE TRIGGER refuse_address BEFORE INSERT ON ent_c_adr FOR EACH ROW BEGIN IF NEW.adr_1='Rua Recusada' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    // This row brings its own representative 9, class NOVA, contact Rita and attribute Nova. Each
    // is new, so anything left over from a partial rollback can be found by name.
    const std::string refused = "N3;Novo Tres;501000003;Rua Recusada;4000-004;9;NOVA;Braga;;;Rita;;1;Nova";
    // N4 is a valid row placed after the refused one. Its absence later shows that the run stopped
    // and did not merely skip a row.
    const std::string input = kFirst + "\r\n" + kSecond + "\r\n" + refused + "\r\n" +
                              "N4;Novo Quatro;501000004;Rua D 4;5000-005;;;Faro;;;;;;\r\n";
    EXPECT_FALSE(Import(input, CustomersLayout()));
    // Two messages are expected: one tells what failed, the other in which line, counted from 1.
    EXPECT_NE(Errors().find("Could not save entity"), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("Import failed line 3"), std::string::npos) << Errors();
    EXPECT_FALSE(CQuorinDB::UnderTransaction());

    // The first two customers survive the failure of the third, so a row is made permanent on its
    // own and not with the whole file.
    ExpectTheFirstTwoCustomers();
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_ent WHERE TRIM(ent_id) IN ('N3', 'N4')"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_r_ent WHERE TRIM(ent_id)='9'"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_cls WHERE TRIM(cls_id)='NOVA'"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_cnt WHERE cnt_name='Rita'"), "0");
    // Two customers more, with their addresses, contacts, the representative, the class and the
    // attribute definitions and values of rows one and two only.
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_attrs WHERE boo_name='Nova'"), "0");
    // C1 and its addresses and contact, then two customers with two addresses each, three contacts,
    // the representative, the class and three attributes defined and given.
    EXPECT_EQ(Counts(), "3 6 4 1 1 6");
    // The file holds the line as it was read but without its carriage return, and then an empty
    // line. The valid N4 is not in it.
    EXPECT_EQ(ReadWholeFile(m_importer->ObjectDumpFileName()), refused + "\n\n");
}

struct BadRowCase {
    const char* name;
    std::vector<Column> columns;
    std::string row;
    // Searched for as a part of the collected errors, so other messages may stand around it.
    const char* error;
    bool dumped;   // the row's line is in the failed-rows file
};

TEST_F(EntityImport, RefusedRowsStopTheRunAndStoreNothingOfThemselves)
{
    // Two kinds of refusal. The first four rows lack something a new customer needs; they end in
    // "Invalid Customer information" and are not written to the failed-rows file. The last three
    // are complete but hold a value or a column that cannot be stored; they end in "Could not save
    // entity" with the column's name, and their line is written.
    const std::vector<BadRowCase> cases = {
        {"no name", Base(), "B1;;501000020;Rua A;1000-001", "Invalid Customer information", false},
        {"no tax number", Base(), "B2;Sem NIF;;Rua A;1000-001", "Invalid Customer information", false},
        {"no address", Base(), "B3;Sem Morada;501000021;;1000-001", "Invalid Customer information", false},
        {"no postal code", Base(), "B4;Sem Codigo;501000022;Rua A;", "Invalid Customer information", false},
        {"an amount without digits", Base({{kEnt, "ent_crdlim"}}), "B5;Limite;501000023;Rua A;1000-001;muito",
         "Could not save entity: ent_crdlim \"muito\"", true},
        {"a date not in the layout's format", Base({{kEnt, "ent_crd_dt"}}), "B6;Data;501000024;Rua A;1000-001;31/02/2024",
         "Could not save entity: ent_crd_dt \"31/02/2024\"", true},
        {"a column no layout may name", Base({{kEnt, "ent_imp"}}), "B7;Importado;501000025;Rua A;1000-001;5",
         "Could not save entity: ent_imp", true},
    };
    for (const BadRowCase& c : cases) {
        ClearErrors();
        // The bad row always stands between two good ones, so the failing line is 2 in each case,
        // and G2 would be stored if the run went on.
        EXPECT_FALSE(Import("G1;Bom;501000099;Rua Boa;1000-999\n" + c.row + "\nG2;Depois;501000098;Rua;1000-998\n",
                            c.columns))
            << c.name;
        EXPECT_NE(Errors().find(c.error), std::string::npos) << c.name << "\n" << Errors();
        EXPECT_NE(Errors().find("Import failed line 2"), std::string::npos) << c.name << "\n" << Errors();
        // The first two characters of the row are its code, B1 to B7.
        EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_ent WHERE TRIM(ent_id) IN ('" + c.row.substr(0, 2) + "', 'G2')"), "0")
            << c.name;
        EXPECT_EQ(ReadWholeFile(m_importer->ObjectDumpFileName()), c.dumped ? c.row + "\n\n" : "") << c.name;
        EXPECT_FALSE(CQuorinDB::UnderTransaction()) << c.name;
        // Each case imports G1 again. With the customer gone, the next case creates it anew
        // instead of updating it.
        Sql("DELETE FROM ent_c_ent WHERE TRIM(ent_id)='G1'");
    }
}

// A test run stores nothing, counts the customers it would make, shows "(auto)" for a new valid one
// without a code and writes the values escaped.
TEST_F(EntityImport, ATestRunStoresNothingAndReportsEveryRow)
{
    const std::string before = Counts();
    // One new customer without a code and one that exists already, so that both ways of showing a
    // row appear in the same report. The name and the second address line carry markup on purpose.
    ASSERT_TRUE(Import(";<b>Nome & Filhos</b>;501000030;Rua <i>;1000-030\n"
                       "C1;Cliente Um;123456789;Rua do Cliente 1;1000-001\n",
                       Base({{kAdr, "adr_2"}}), true))
        << Errors();
    EXPECT_EQ(Counts(), before);
    // C1 exists and would only be updated, so one new customer is counted although two rows were
    // read.
    EXPECT_EQ(m_importer->NewEntities(), 1);
    EXPECT_NE(m_page.find("New Items: <b>1</b>"), std::string::npos) << m_page;
    EXPECT_NE(m_page.find("<table class=\"imp1\""), std::string::npos) << m_page;
    EXPECT_NE(m_page.find("class=\"red\""), std::string::npos) << m_page;
    EXPECT_NE(m_page.find("class=\"info\""), std::string::npos) << m_page;
    EXPECT_NE(m_page.find("(auto)"), std::string::npos) << m_page;
    EXPECT_NE(m_page.find("&lt;b&gt;Nome &amp; Filhos&lt;/b&gt;"), std::string::npos) << m_page;
    EXPECT_NE(m_page.find("Rua &lt;i&gt;"), std::string::npos) << m_page;
    // Finding the escaped name does not rule out a raw copy elsewhere on the page. The search
    // includes "Nome" because the report uses bold tags of its own around its counts.
    EXPECT_EQ(m_page.find("<b>Nome"), std::string::npos) << m_page;
    // The known customer appears under its own code with a star, not as "(auto)".
    EXPECT_NE(m_page.find("C1 *"), std::string::npos) << m_page;
}

TEST_F(EntityImport, TheDestinationsOfferedAndProposed)
{
    Customers importer(etCustomer);
    // The table must be set before the options are asked for, because the columns offered depend
    // on it. The keys are joined with a blank on both sides, so a search for " ent_taxid " matches
    // a whole key and not part of a longer one.
    auto keys = [&](const char* name, const char* table) {
        importer.SetSelectParam(table);
        COptions options;
        EXPECT_TRUE(importer.OnAddOptions(name, options)) << name;
        std::string text;
        for (OptionEntry* entry : options.GetValues())
            text += (text.empty() ? "" : " ") + entry->first;
        return " " + text + " ";
    };
    // Compared as a whole, so the order of the destinations counts and an additional one would
    // fail.
    EXPECT_EQ(keys("iit_tab", ""), " ent_c_ent ent_c_adr 2ent_c_adr ent_c_cnt ");
    EXPECT_NE(keys("iit_col", kEnt).find(" ent_taxid "), std::string::npos);
    // The importer fills this column itself. It is not offered here, and a layout that names it
    // anyway is refused when the row is saved.
    EXPECT_EQ(keys("iit_col", kEnt).find(" ent_imp "), std::string::npos);
    // The shipping key is no table name, yet it must lead to the address columns.
    EXPECT_NE(keys("iit_col", kShip).find(" adr_3 "), std::string::npos);
    EXPECT_NE(keys("iit_col", kCnt).find(" cnt_name "), std::string::npos);

    // A heading is recognised by the column's own name or by the text that qvString2 gives for its
    // label. Empty table and field mean that nothing is proposed.
    struct Proposal {
        const char* scanned;
        const char* table;
        const char* field;
    } proposals[] = {{"ent_taxid", kEnt, "ent_taxid"},
                     {"adr_3", kAdr, "adr_3"},
                     {"cnt_email", kCnt, "cnt_email"},
                     {qvString2(nullptr, "_sTaxpayer_ID"), kEnt, "ent_taxid"},
                     {"Nothing like it", "", ""}};
    for (const Proposal& p : proposals) {
        CImportCol item;
        item.RowReset();
        item.Set("iit_name", p.scanned);
        // The importer writes its proposal into the item itself, from the heading set just before.
        importer.OnLayoutItem(item);
        // Table and field are compared as one text, so a heading without a proposal must give just
        // ".".
        EXPECT_EQ(std::string(item.GetStr("iit_tab")) + "." + item.GetStr("iit_col"), std::string(p.table) + "." + p.field)
            << p.scanned;
    }
}

}  // namespace
}  // namespace import_test
