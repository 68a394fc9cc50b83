// The customer of a sale against MariaDB: the list of the customers matching the typed fields
// (wildcards, quotes and backslashes, the business address), its rows (the address joined only when
// there is one, stored texts escaped, one title row), the field-by-field search behind it (exact
// before pattern) and the matches grouped by field.
#include "poscustomer.h"

#include "pos_world.h"

#include "appcontext.h"
#include "dbtraffic.h"
#include "test_cgi.h"
#include "test_text.h"

#include <cstdlib>
#include <string>

namespace {

// Adds to the world's own customer five more, one for each difficulty a search or a row can meet.
// Their record numbers stay in the members, so a test names the customer it expects by number
// rather than by text.
class POSCustomer : public pos_test::POSWorld {
protected:
    void SetUp() override
    {
        POSWorld::SetUp();
        // A failed assertion here returns before the customers are inserted, and the test body
        // does not run.
        ASSERT_TRUE(Frame.PlaceExt(63));   // the point of sale: customers
        // As stored, the name holds one quote and one backslash: Loja O'Neil\Sul.
        m_quoted = Customer("Loja O'Neil\\Sul", "", "", "");
        m_bold = Customer("<b>Negrito</b>", "", "", "");
        m_noAddress = Customer("Sem Morada", "", "", "");
        m_porto = Customer("Ana Porto", "500600700", "222333444", "");
        Address(m_porto, "B1", "Avenida da Boavista", "Porto");
        // Matches by name ("Duarte") and by phone.
        m_twice = Customer("Duarte Duarte", "", "Duarte", "");
    }

    // Inserts a customer and returns its record number. Only the name is escaped; the other values
    // go into the statement as given, so they must hold no quote or backslash. m_next is raised
    // before use, which makes the codes C101, C102 and so on.
    unsigned long Customer(const std::string& name, const std::string& tax, const std::string& phone,
                           const std::string& email)
    {
        return InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_phone, ent_email, ent_cur) VALUES ('C" +
                        std::to_string(++m_next) + "', '" + EscapeSQLWithoutConnection(name.data(), name.size()) +
                        "', '" + tax + "', '" + phone + "', '" + email + "', 'EUR')");
    }
    // The texts are not escaped here, so they must hold no quote or backslash. Type "B1" is the
    // business address, the one the list shows after the dash.
    void Address(unsigned long customer, const char* type, const char* line1, const char* line2)
    {
        Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2) VALUES (" + Id(customer) + ", '" + type + "', '" +
            line1 + "', '" + line2 + "')");
    }
    // The list of the request's search fields, as its text.
    std::string Listed(const std::string& query)
    {
        // The request comes first because the list takes its search fields from it.
        Request(query);
        CPOSCustomerList list;
        return WithoutTags(Captured([&] { list.ListItems(__FILE__, __LINE__); }));
    }
    // Statements of a kind run so far on the connection.
    static long Selects(CMyDB& db)
    {
        // Stays -1 when the counter cannot be read, which no real count can be.
        long count = -1;
        // The counter belongs to the session, so `db` must be the connection whose searches are
        // measured. SHOW STATUS is not itself counted as a select, and column 2 of its row is the
        // value.
        if (db.Open("SHOW SESSION STATUS LIKE 'Com_select'") && db.Fetch())
            count = std::atol(db.GetColValue(2));
        db.Close();
        return count;
    }

    unsigned m_next = 100;
    unsigned long m_quoted = 0, m_bold = 0, m_noAddress = 0, m_porto = 0, m_twice = 0;
};

TEST_F(POSCustomer, TheListShowsTheCustomersMatchingTheTypedFields)
{
    // Kept in a variable because the table below stores only a pointer to its text, which must
    // stay valid through the loop.
    const std::string longName = "ent_name=" + std::string(300, 'x');
    // Without an asterisk the text is looked for anywhere in the field, so "liente" finds "Cliente
    // Um". With one, only the asterisk stands for other characters: "liente*" asks for a name
    // beginning with "liente", and there is none.
    const struct {
        const char* name;
        const char* query;
        const char* shown;       // a text the list holds ("" when it lists nobody)
        const char* notShown;    // a text it must not hold
    } cases[] = {
        {"a part of the name", "ent_name=liente", " - Rua do Cliente 1 Lisboa 1000-001", "Ana Porto"},
        {"* is the wildcard, no % added", "ent_name=Cli*", "Cliente Um", "Ana Porto"},
        {"* only at the end finds no name it is inside", "ent_name=liente*", "", "Cliente"},
        {"a quote and a backslash", "ent_name=O%27Neil%5CSul", "Loja O&#39;Neil\\Sul", "Cliente"},
        {"a tax number", "ent_taxid=5006", " - Avenida da Boavista Porto", "Cliente"},
        {"an address line limits the list", "ent_name=a&adr_2=Porto", "Ana Porto", "Cliente"},
        {"an address line alone", "adr_1=Rua%20do", "Cliente Um", "Ana Porto"},
        {"without business address no dash", "ent_name=Sem", "Sem Morada", "Sem Morada -"},
        {"a name holding a tag is text", "ent_name=Negrito", "&lt;b&gt;Negrito&lt;/b&gt;", "<b>"},
        {"a 300-character name finds nobody", longName.c_str(), "", "Cliente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Listed(c.query);
        if (*c.shown)
            EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("sel_ent"), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notShown), std::string::npos) << text;
    }
}

TEST_F(POSCustomer, ARowCallsSelEntWithTheRecordNumberAndTheTitleRowIsWrittenOnce)
{
    Request("ent_name=Sem");
    CPOSCustomerList list;
    const std::string page = Captured([&] {
        list.ListItems(__FILE__, __LINE__);
    });
    EXPECT_NE(page.find("onclick='return sel_ent(" + Id(m_noAddress) + ")'"), std::string::npos) << page;
    EXPECT_EQ(list.Count(), 1u);
    // The typed text is kept apart from the rows read: still "Sem", not the "Sem Morada" of the
    // row found.
    EXPECT_EQ(list.TypedEntity().GetStr("ent_name"), std::string("Sem"));

    CPOSCustomerList again;
    const std::string titles = Captured([&] {
        again.ListRow(lrTitle);
        again.ListRow(lrTitle);
        again.ListRow(lrEnd);
    });
    // A title row has one LstTtl cell for each column, so a second one would double the count.
    EXPECT_EQ(::Count(titles, "LstTtl"), again.Columns()) << titles;
    EXPECT_EQ(::Count(titles, "</table>"), 1u) << titles;
}

// A page of the list costs the statements of a page of half its customers: the business addresses of
// the rows are read with the page, not one statement a row.
TEST_F(POSCustomer, TheListsStatementsDoNotGrowWithItsRows)
{
    // Customers as their creation stores them: all-digit codes, right-aligned; each with its address.
    const auto add = [this](int from, int to) {
        // MariaDB's sequence tables supply the rows: seq_1_to_3 gives seq 1, 2 and 3, hence
        // customers 101 to 103.
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        // The record number is set by hand so that the address insert below can reach the same
        // customer as 100 + seq.
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_cur) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Cliente ', 100 + seq), 'EUR'" + range);
        Sql("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2) SELECT 100 + seq, 'B1', CONCAT('Rua ', seq), "
            "'Lisboa'" + range);
    };
    const auto statements = [this](int customers) {
        Request("ent_name=Cliente");
        CPOSCustomerList list;
        // Read after the list is built and again right after it is drawn, so the difference is the
        // cost of ListItems alone.
        const unsigned long before = ProcessDatabaseTraffic().statements;
        const std::string text = WithoutTags(Captured([&] { list.ListItems(__FILE__, __LINE__); }));
        const unsigned long cost = ProcessDatabaseTraffic().statements - before;
        EXPECT_EQ(list.Count(), static_cast<unsigned>(customers) + 1) << "and the world's own customer";
        // Looks at the last customer added, with its own address: for 3 customers, "Cliente 103"
        // and "Rua 3 Lisboa".
        EXPECT_NE(text.find("Cliente " + std::to_string(100 + customers) + "   - Rua " + std::to_string(customers) +
                            " Lisboa"),
                  std::string::npos)
            << text;
        return cost;
    };
    add(1, 3);
    const unsigned long few = statements(3);
    // Continues after the first range, since repeating a number would repeat a customer's record
    // number. The second page then lists 6 + 1 customers against 3 + 1.
    add(4, 6);
    EXPECT_EQ(statements(6), few);
}

TEST_F(POSCustomer, TheSearchTriesEachFieldExactlyBeforeAsAPattern)
{
    CEntityFile entity(nullptr, etCustomer);
    CEntityAddr address(nullptr, etCustomer);
    // The form works on these two objects, so values set on `entity` later are the ones it
    // searches, and both must outlive it.
    CPOSCustomerForm form(entity, address);
    const struct {
        const char* name;
        const char* column;
        const char* typed;
        // 1 when the exact search finds somebody, 2 when the pattern search has to follow, 0 when
        // nothing was typed. "23456" equals no tax number, so a second statement finds it inside
        // 123456789.
        long selects;                 // statements run for the field
        unsigned long found;          // 0: nobody
    } cases[] = {
        {"a tax number typed exactly", "ent_taxid", "123456789", 1, m_world.customer},
        {"a part of a tax number", "ent_taxid", "23456", 2, m_world.customer},
        {"a quote, exactly", "ent_name", "Loja O'Neil\\Sul", 1, m_quoted},
        {"a quote and a backslash in a pattern", "ent_name", "'Neil\\S", 2, m_quoted},
        {"* as the wildcard", "ent_name", "Loja*Sul", 2, m_quoted},
        {"* only, nothing typed around it", "ent_name", "*Morada", 2, m_noAddress},
        {"nobody", "ent_phone", "999", 2, 0},
        {"an empty field", "ent_fax", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One form serves all the cases; matches left from the case before would make the check
        // for nobody fail.
        form.Typed().clear();
        form.Matches().clear();
        entity.Set(c.column, c.typed);
        const long before = Selects(form.SearchDB());
        EXPECT_EQ(SearchCustomerField(form, c.column), c.found != 0);
        EXPECT_EQ(Selects(form.SearchDB()) - before, c.selects);
        if (c.found) {
            // The whole array is compared, so a second customer or a repeated one fails too.
            EXPECT_EQ(form.Matches()[c.column], StringArray{Id(c.found)});
            EXPECT_EQ(form.Typed()[c.column], c.typed);
        } else {
            EXPECT_TRUE(form.Matches().empty());
        }
        entity.Set(c.column, "");
    }
}

TEST_F(POSCustomer, MatchesAreListedUnderEachFieldInColumnOrder)
{
    CEntityFile entity(nullptr, etCustomer);
    CEntityAddr address(nullptr, etCustomer);
    CPOSCustomerForm form(entity, address);
    EXPECT_FALSE(SearchCustomer(form));
    EXPECT_EQ(Captured([&] { EXPECT_FALSE(DrawCustomerMatches(form)); }), "");

    entity.Set("ent_name", "Duarte");
    // The same customer is found twice by different ways: its phone is exactly "Duarte", while its
    // name only contains it.
    entity.Set("ent_phone", "Duarte");
    ASSERT_TRUE(SearchCustomer(form));
    const std::string page = Captured([&] { EXPECT_TRUE(DrawCustomerMatches(form)); });
    const std::string text = WithoutTags(page);
    // The second search starts one character after the first heading. If there is no heading at
    // all, name + 1 wraps to 0 and `phone` is not found either, so the one assertion below covers
    // both.
    const size_t name = text.find(" Duarte:"), phone = text.find(" Duarte:", name + 1);
    ASSERT_NE(phone, std::string::npos) << text;
    EXPECT_EQ(::Count(text, "Duarte Duarte"), 2u) << text;
    // Each cell of a row carries the call, and the customer has a row under each of the two
    // fields.
    EXPECT_EQ(::Count(page, "sel_ent(" + Id(m_twice) + ")"), 2u * form.List().Columns()) << page;
    EXPECT_EQ(::Count(page, "<table"), 1u) << page;

    // A typed value holding a tag is text.
    entity.Set("ent_name", "<b>");
    // The phone is emptied so that only the name is searched; "<b>" is found inside the stored
    // "<b>Negrito</b>", which puts a tag in both the typed value and the row.
    entity.Set("ent_phone", "");
    ASSERT_TRUE(SearchCustomer(form));
    const std::string escaped = Captured([&] { DrawCustomerMatches(form); });
    EXPECT_EQ(escaped.find("<b>"), std::string::npos) << escaped;
}

TEST_F(POSCustomer, TheFormDrawsAddressFieldsFromTheAddressAndItsControls)
{
    CEntityFile entity(nullptr, etCustomer);
    CEntityAddr address(nullptr, etCustomer);
    entity.Set("ent_name", "Nome Escrito");
    address.Set("adr_1", "Linha Escrita");
    CPOSCustomerForm form(entity, address);
    EXPECT_TRUE(entity.Required("ent_name"));
    const std::string page = Captured([&] { form.DoForm(); });
    EXPECT_NE(page.find("Nome Escrito"), std::string::npos) << page;
    EXPECT_NE(page.find("Linha Escrita"), std::string::npos) << page;
    // The variable's name left in the page would mean that it was not replaced by the address
    // field.
    EXPECT_EQ(page.find("$adr_1"), std::string::npos) << page;
    const std::string controls = Captured([&] { EXPECT_TRUE(form.RenderVar("custctrls", false, false)); });
    EXPECT_EQ(::Count(controls, "<div class=\"ctrl\">"), 3u) << controls;
    for (const char* call : {"SubmitSearch(", "ClearCustomer()", "CancelCustomer()"})
        EXPECT_NE(controls.find(call), std::string::npos) << call << controls;
}

}  // namespace
