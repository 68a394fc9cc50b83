// The party of a document: its defaults when set or changed, the credit check against the stored
// documents, the due date, the default notes, and the one-off party packed into the header and back
// (bytes in Latin-1 mode, whole characters in UTF-8 mode).
#include "work_doc.h"

#include "cgi_input.h"
#include "errors.h"
#include "test_cgi.h"
#include "mydb.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"
#include "company.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using engine_test::PostedForm;

// Tests fill this by position, so the member order is part of their data; it is also the order of
// the fields in the packed text. Reordering the members would silently move values between fields,
// because all eight are strings.
struct OneOffParty {
    std::string name, phone, fax, line1, line2, line3, taxid, email;
};

// Each value is URL-encoded, so blanks, '@' and the bytes of accented letters reach the form
// parser as data and do not break up the query.
std::string Query(const OneOffParty& party)
{
    return "ent_name=" + UrlEncode(party.name) + "&ent_phone=" + UrlEncode(party.phone) +
           "&ent_fax=" + UrlEncode(party.fax) + "&adr_1=" + UrlEncode(party.line1) +
           "&adr_2=" + UrlEncode(party.line2) + "&adr_3=" + UrlEncode(party.line3) +
           "&ent_taxid=" + UrlEncode(party.taxid) + "&ent_email=" + UrlEncode(party.email);
}

// The party as two fresh tables read it back from a packed text.
OneOffParty Unpacked(const char* text)
{
    CEntityFile entity(nullptr, etCustomer);
    CEntityAddr address(nullptr, etCustomer);
    // Both tables start with a leftover value, so a text that is empty or too short must be seen
    // to clear them and not just to leave them alone.
    entity.Set("ent_name", "stale");
    address.Set("adr_1", "stale");
    CKelmDoc::ExpandTemporaryEntity(text, entity, address);
    return {entity.GetStr("ent_name"),  entity.GetStr("ent_phone"), entity.GetStr("ent_fax"),
            address.GetStr("adr_1"),    address.GetStr("adr_2"),    address.GetStr("adr_3"),
            entity.GetStr("ent_taxid"), entity.GetStr("ent_email")};
}

// Joins the eight fields with seven bars, so one comparison covers the whole party and a failure
// shows which field moved. A party with every field empty gives "|||||||".
std::string Fields(const OneOffParty& p)
{
    return p.name + "|" + p.phone + "|" + p.fax + "|" + p.line1 + "|" + p.line2 + "|" + p.line3 + "|" + p.taxid + "|" +
           p.email;
}

// Packs the posted party into a new document's dhd_ent_data.
std::string Packed(const OneOffParty& party)
{
    // The form has to be posted first and stay in scope: UpdateTempEntData is handed only the
    // document, and the party's values come from the posted fields.
    PostedForm post(Query(party));
    EXPECT_TRUE(post.ok);
    WorkDoc doc;
    UpdateTempEntData(doc);
    // The name must end up the same in the document's entity record and in its entity table,
    // besides being packed into the column.
    EXPECT_STREQ(doc.GetEntRecord().ent_name, doc.Entity().GetStr("ent_name"));
    return doc.Col("dhd_ent_data");
}

}  // namespace

// The layout in bytes: each field cut or padded to its width, the trailing blanks of the text left
// to the column.
TEST(OneOffParty, LatinLayoutCutsAndPadsEachField)
{
    // The mode is decided once per process, so the variable must be cleared before the first
    // IsQuorinUTF8 call. When this test and the UTF-8 one share a process, the later one finds the
    // other mode fixed and skips itself.
    unsetenv("KELM_UTF8");
    if (IsQuorinUTF8())
        GTEST_SKIP() << "the UTF-8 mode was decided earlier in this process";
    // The name is 45 characters long to force a cut, while the fax and the second address line are
    // empty to show that an empty field still takes up its full width.
    const OneOffParty party = {std::string(45, 'N'), "213000000", "",      "Rua 1", "",
                               "1000-001 Lisboa",    "500000000", "a@b.pt"};
    const std::string packed = Packed(party);
    // The widths are 40 for the name, 20 each for phone and fax, 40 for each of the three address
    // lines and 20 for the tax number. The e-mail therefore starts at offset 220, and it gets no
    // padding here because it comes last.
    const std::string expected = std::string(40, 'N') + "213000000" + std::string(11, ' ') + std::string(20, ' ') +
                                 "Rua 1" + std::string(35, ' ') + std::string(40, ' ') + "1000-001 Lisboa" +
                                 std::string(25, ' ') + "500000000" + std::string(11, ' ') + "a@b.pt";
    EXPECT_EQ(packed, expected);
    OneOffParty back = party;
    // The five characters cut from the name are the only loss in the round trip; the padding of
    // the other fields is trimmed on reading.
    back.name.resize(40);
    EXPECT_EQ(Fields(Unpacked(packed.c_str())), Fields(back));
}

TEST(OneOffParty, EmptyAndShortTextsClearOrFillTheTables)
{
    // An empty text and a null pointer both mean an empty party.
    EXPECT_EQ(Fields(Unpacked("")), "|||||||");
    EXPECT_EQ(Fields(Unpacked(nullptr)), "|||||||");
    EXPECT_EQ(Fields(Unpacked("Ana")), "Ana|||||||");
    // Fields are found by offset alone: 40 blanks skip the name, so "21" is the phone. In the next
    // check 200 blanks (40 + 20 + 20 + 3 * 40) lead to the tax number, whose own leading blanks
    // are trimmed.
    EXPECT_EQ(Fields(Unpacked((std::string(40, ' ') + "21").c_str())), "|21||||||");
    EXPECT_EQ(Fields(Unpacked((std::string(200, ' ') + "  123").c_str())), "||||||123|");   // the tax number
}

// In UTF-8 mode the widths count characters: accented names come back unchanged, and a field cut to
// its width never splits a character.
TEST(OneOffParty, Utf8ModeKeepsWholeCharacters)
{
    // Must run before anything in the process asks for the mode, since the answer is kept.
    setenv("KELM_UTF8", "1", 1);
    if (!IsQuorinUTF8())
        GTEST_SKIP() << "the Latin-1 mode was decided earlier in this process";
    const OneOffParty party = {"Jos\xC3\xA9 Concei\xC3\xA7\xC3\xA3o",
                               "219 876 543",
                               "",
                               "Rua S\xC3\xA3o Jo\xC3\xA3o 3",
                               "\xC3\x89vora",
                               "7000-000",
                               "123456789",
                               "jo\xC3\xA3o@exemplo.pt"};
    const std::string packed = Packed(party);
    // The name has 14 characters in 17 bytes, so 26 blanks of padding make a field of 40
    // characters but 43 bytes. Padding by bytes would leave it three characters short and shift
    // every later field.
    EXPECT_EQ(CharacterCount(packed.substr(0, packed.find("219"))), 40u);   // the name's field
    EXPECT_EQ(Fields(Unpacked(packed.c_str())), Fields(party));

    // Accents in every field take the packed text well past 255 bytes: the last field keeps its tail.
    const std::string a40 = "\xC3\xA1" + std::string(38, 'a') + "\xC3\xA1";   // 40 characters, 42 bytes
    // The name, the address lines and the e-mail fill their widths exactly, 40 and 35 characters,
    // so a width counted in bytes would cut the end of each of them.
    const OneOffParty full = {"Jo\xC3\xA3o " + std::string(33, 'n') + "\xC3\xA7\xC3\xA3",
                              "219 876 543",
                              "",
                              a40,
                              a40,
                              a40,
                              "123456789",
                              "concei\xC3\xA7\xC3\xA3o." + std::string(19, 'x') + "@ex.pt"};   // 35 characters
    const std::string wide = Packed(full);
    EXPECT_GT(wide.size(), 255u);
    // 40 + 20 + 20 + 3 * 40 + 20 + 35 = 255 characters. The eleven accented letters cost one more
    // byte each, which makes 266 bytes; a limit of 255 bytes would take the last eleven from the
    // e-mail.
    EXPECT_EQ(CharacterCount(wide), 255u);
    EXPECT_EQ(Fields(Unpacked(wide.c_str())), Fields(full));
    // Reading a single field by its column name must agree with unpacking the whole text, also for
    // the last field, which lies beyond byte 220.
    EXPECT_EQ(OneOffPartyValue(wide.c_str(), "ent_email"), full.email);
}

namespace engine_test {
namespace {

// Adds to the base fixture the tax classes and two helpers, one that makes an invoice still
// lacking a party and one that stores a document the party owes.
class Party : public WorkTest {
protected:
    void SetUp() override
    {
        WorkTest::SetUp();
        // The cls_taxes values, '2' and '1', are the very characters the tests later expect in the
        // account position of the document status.
        Sql("INSERT INTO ent_c_cls (cls_id, cls_taxes) VALUES ('CAIXA', '2'), ('NORMAL', '1')");
    }
    // A customer invoice of the FT series without a party.
    void NewInvoice(WorkDoc& doc, unsigned long series = 0)
    {
        // Series 0 stands for the world's invoice series. A failed ASSERT leaves only this helper,
        // so the calling test records the failure but runs on.
        ASSERT_TRUE(doc.SetDocStatusAndSeries(0, series ? series : m_world.invoiceSeries, 0, nullptr)) << Errors();
    }
    // A final customer document of the party: type code, status, total, date.
    void Owed(unsigned long party, const char* typcod, const char* status, const char* total, const std::string& date,
              const char* tmp = "0", const char* currency = "EUR")
    {
        // dhd_liq is fixed at 1, far from the totals used, so the resulting balance shows whether
        // a document was counted by its total or by its net amount.
        Sql("INSERT INTO doc_c_dhd (dhd_ent, dhd_typcod, dhd_s_stt, dhd_tot, dhd_liq, dhd_dt, dhd_s_tmp, dhd_cur) "
            "VALUES (" +
            Id(party) + ", '" + typcod + "', '" + status + "', " + total + ", 1, '" + date + "', '" + tmp + "', '" +
            currency + "')");
    }
};

TEST_F(Party, ANewPartyBringsItsDefaults)
{
    unsigned long user = InsertId("INSERT INTO sys_users (usr_code, usr_srep, usr_disabled) VALUES ('ana', 77, '0')");
    CQuorinUser::SetUserRFI(user);
    // This project has status '2' and is stored first; the document must pass it over and take the
    // one with status '1' below.
    InsertId("INSERT INTO project_file (prj_ent, prj_s_stt) VALUES (" + Id(m_world.customer) + ", '2')");
    unsigned long project =
        InsertId("INSERT INTO project_file (prj_ent, prj_s_stt) VALUES (" + Id(m_world.customer) + ", '1')");
    InsertId("INSERT INTO stk_pricelist (kpl_id, kpl_s_dft) VALUES ('PVP', '1')");
    // The code holds an apostrophe, so finding the party's price list from ent_kup works only if
    // the value is quoted properly in the query. The default list PVP is there to show that the
    // party's own list wins.
    unsigned long resale = InsertId("INSERT INTO stk_pricelist (kpl_id, kpl_s_dft) VALUES ('REV''A', '0')");
    // The party is subject to the withholding but has rate 0, so the 25 expected below can come
    // only from the cmp_irstax_dft parameter.
    Sql("UPDATE ent_c_ent SET ent_kup='REV''A', ent_dsctab=4, ent_s_irs='1', ent_irstax=0, ent_clss='NORMAL' WHERE "
        "rfi=" +
        Id(m_world.customer));
    Sql("UPDATE sys_company SET cmp_s_irstax='1'");
    // The company row is loaded again after the UPDATE, so the object in memory has the changed
    // cmp_s_irstax before the document uses it.
    ASSERT_TRUE(GetCompany()->RowLoad(m_world.company));
    CParams::Save("cmp_irstax_dft", "25");

    WorkDoc doc;
    NewInvoice(doc);
    // The date goes in before the party because setting the party also works out the due date from
    // it: 10 January plus 30 days is 9 February.
    doc.Head().Set("dhd_dt", "2024-01-10");
    ASSERT_TRUE(doc.SetDocEntity(m_world.customer)) << Errors();
    EXPECT_EQ(doc.Col("dhd_ent"), Id(m_world.customer));
    EXPECT_EQ(doc.Col("dhd_ent_id"), "C1");
    EXPECT_EQ(doc.Col("dhd_bil_a"), Id(m_world.customerBilling));
    EXPECT_EQ(doc.Col("dhd_shp_a"), Id(m_world.customerShipping));
    EXPECT_EQ(doc.Col("dhd_srep"), "77");
    EXPECT_EQ(doc.Col("dhd_prj"), Id(project));
    EXPECT_EQ(doc.Col("dhd_terms"), "30");
    EXPECT_EQ(doc.Col("dhd_cur"), "EUR");
    EXPECT_EQ(doc.Col("dhd_dt_ef"), "2024-02-09");   // 30 days of terms
    EXPECT_EQ(doc.Col("dhd_r_5"), Id(resale));
    EXPECT_EQ(doc.Head().GetPercent("dhd_irstax"), CDecimal(25));
    EXPECT_EQ(doc.Col("dhd_r_6"), "4");
    EXPECT_EQ(doc.BillAddr().GetCurrentRFI(), m_world.customerBilling);
    EXPECT_EQ(doc.ShipAddr().GetCurrentRFI(), m_world.customerShipping);
    EXPECT_STREQ(doc.Header().dhd_ent_id, "C1");
    EXPECT_EQ(Errors(), "");

    // The same party again changes nothing but the addresses loaded, unless "bResetEnt" asks.
    doc.Head().Set("dhd_terms", "90");
    // With the billing address id at 0, setting the same party again must still load an address,
    // while the terms of 90 typed above stay.
    doc.Head().Set("dhd_bil_a", 0L);
    ASSERT_TRUE(doc.SetDocEntity(m_world.customer));
    EXPECT_EQ(doc.Col("dhd_terms"), "90");
    EXPECT_EQ(doc.BillAddr().GetCurrentRFI(), m_world.customerBilling);   // the business address
    VarSetBool("bResetEnt", true);
    ASSERT_TRUE(doc.SetDocEntity(m_world.customer));
    // The flag lives outside the document, so it is switched off at once; otherwise the later
    // calls would reset the defaults too.
    VarSetBool("bResetEnt", false);
    EXPECT_EQ(doc.Col("dhd_terms"), "30");

    // No party: the party's fields go.
    EXPECT_FALSE(doc.SetDocEntity(0));
    // The four ids each read back as "0", hence "0000", and the terms after the bar are empty.
    EXPECT_EQ(doc.Col("dhd_ent") + doc.Col("dhd_bil_a") + doc.Col("dhd_shp_a") + doc.Col("dhd_srep") + "|" +
                  doc.Col("dhd_terms"),
              "0000|");
    EXPECT_EQ(doc.BillAddr().GetInt("rfi"), 0);
    // An id that matches no party is refused like 0.
    EXPECT_FALSE(doc.SetDocEntity(987654));
}

// The 3rd status character follows the party's tax class on documents of the party's account.
TEST_F(Party, TheTaxClassOfThePartyGivesTheAccountCharacter)
{
    unsigned long cash = InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_clss) VALUES ('C2', 'Caixa', 'CAIXA')");
    unsigned long orderSeries = NewSeries("EN", "Oc", "1");
    // The order series gives '0' even with the cash party, so the tax class counts only where the
    // document goes to the party's account.
    struct Case {
        unsigned long series;
        unsigned long party;
        char account;
    } const cases[] = {
        {m_world.invoiceSeries, cash, '2'},
        {m_world.invoiceSeries, m_world.customer, '1'},
        {orderSeries, cash, '0'},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        NewInvoice(doc, c.series);
        ASSERT_TRUE(doc.SetDocEntity(c.party));
        EXPECT_EQ(StatusAt(doc.Col("dhd_s_stt").c_str(), hsAccount), c.account) << c.series << " " << c.party;
        // The status is held both in the column and in the header record, and the two must change
        // together.
        EXPECT_EQ(StatusAt(doc.Header().dhd_s_stt, hsAccount), c.account);
    }
    // Changing the party recomputes it both ways; a series put on afterwards agrees.
    WorkDoc doc;
    NewInvoice(doc);
    ASSERT_TRUE(doc.SetDocEntity(cash));
    ASSERT_TRUE(doc.SetDocEntity(m_world.customer));
    EXPECT_EQ(StatusAt(doc.Col("dhd_s_stt").c_str(), hsAccount), '1');
    ASSERT_TRUE(doc.SetDocEntity(cash));
    EXPECT_EQ(doc.TaxClass(), '2');
    ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr));
    EXPECT_EQ(doc.Col("dhd_s_stt"), "002002");
}

TEST_F(Party, AKitWithAProductTemplateIsRefusedAsTheArticleOfANewOne)
{
    WorkDoc doc(etArticle);
    // A party id is planted first, so the refusal below is seen to set it to 0 and not merely to
    // leave it unset.
    doc.Head().Set("dhd_ent", 5L);
    EXPECT_FALSE(doc.SetDocEntity(m_world.kit));
    EXPECT_EQ(Errors(), "This product is already defined in a Product Template|");
    EXPECT_EQ(doc.Col("dhd_ent") + "|" + doc.Col("dhd_ent_id"), "0|");
    EXPECT_EQ(doc.GetProdRecord().rfi, 0u);
    ClearErrors();

    ASSERT_TRUE(doc.SetDocEntity(m_world.article));
    EXPECT_EQ(doc.Col("dhd_ent_id"), "A1");
    EXPECT_EQ(doc.GetProdRecord().rfi, m_world.article);
    // While a template is being modified its own article is naturally taken already, so the check
    // must let it through.
    doc.SetModifying(true);   // the template itself, being modified
    ASSERT_TRUE(doc.SetDocEntity(m_world.kit));
    EXPECT_EQ(doc.Col("dhd_ent_id"), "KIT");
    // The leading 'n' of the status marks the template as voided, which frees the article for a
    // new one.
    Sql("UPDATE doc_a_dhd SET dhd_s_stt='n00006' WHERE rfi=" + Id(m_world.kitTemplate));
    doc.SetModifying(false);
    EXPECT_TRUE(doc.SetDocEntity(m_world.kit));   // a voided template does not count
    EXPECT_EQ(Errors(), "");
}

TEST_F(Party, TheCreditCheckCountsTheOpenDocumentsOfTheParty)
{
    // One stored document of the party. The last two members have defaults, so a case names them
    // only for a temporary document or a foreign currency.
    struct Owing {
        const char* typcod;
        const char* status;
        const char* total;
        int age;               // days before today
        const char* tmp = "0";
        const char* currency = "EUR";
    };
    // One party with its credit settings, what it owes, and the amount and due date being asked
    // for. The party's ent_bal starts at -1, so a balance still at "-1.00" means the check decided
    // without storing a new one.
    struct Case {
        const char* name;
        const char* limit;     // ent_crdlim
        const char* checked;   // ent_s_crdlim
        int days;              // ent_crddays
        std::vector<Owing> owing;
        const char* amount;
        int due;               // days from today
        bool ok;
        const char* balance;   // ent_bal afterwards
    };
    // The limit itself is allowed: 900 + 100 = 1000 passes and 901 + 100 would not, as 900 + 101
    // shows. In the credit note case the balance is 900 - 300 + 1 = 601, the payment counting 1
    // and not 5000, and 601 + 390 = 991 still fits. With 30 credit days, an invoice 31 days old
    // fails and one 29 days old passes.
    const Case cases[] = {
        {"limit 0 passes", "0", "1", 0, {{"Ic", "001002", "5000", 1}}, "1", 0, true, "-1.00"},
        {"unchecked passes", "100", "0", 0, {{"Ic", "001002", "5000", 1}}, "1", 0, true, "-1.00"},
        {"days -1 fails", "1000", "1", -1, {}, "1", 0, false, "-1.00"},
        {"under the limit", "1000", "1", 0, {{"Ic", "001002", "900", 1}}, "100", 0, true, "900.00"},
        {"over the limit", "1000", "1", 0, {{"Ic", "001002", "900", 1}}, "101", 0, false, "900.00"},
        {"closed, voided, temporary and supplier-side rows do not count", "1000", "1", 0,
         {{"Ic", "101002", "900", 1}, {"Ic", "n01002", "900", 1}, {"Ic", "001002", "900", 1, "1"},
          {"Is", "001002", "900", 1}},
         "1000", 0, true, "0.00"},
        {"a credit note takes off, a payment counts its net amount", "1000", "1", 0,
         {{"Ic", "001002", "900", 1}, {"Cc", "011008", "300", 1}, {"Dc", "001001", "5000", 1}}, "390", 0, true,
         "601.00"},
        {"amounts in another currency are converted", "1000", "1", 0, {{"Ic", "001002", "600", 1, "0", "USD"}}, "1",
         0, true, "300.00"},
        {"an overdue invoice fails", "1000", "1", 30, {{"Ic", "001002", "10", 31}}, "1", 0, false, "10.00"},
        {"an invoice not yet overdue passes", "1000", "1", 30, {{"Ic", "001002", "10", 29}}, "1", 0, true, "10.00"},
        {"a due date past the credit days fails", "1000", "1", 30, {}, "1", -31, false, "0.00"},
    };
    for (const Case& c : cases) {
        // The check keeps state for the process, so it is cleared before each case to stop one
        // party's result from reaching the next.
        ResetCreditCheckState();
        // The index from "&c - cases" gives every party its own code, P0, P1 and so on. It relies
        // on the loop variable being a reference into the array; a copy would make the subtraction
        // meaningless.
        unsigned long party = InsertId(std::string("INSERT INTO ent_c_ent (ent_id, ent_name, ent_cur, ent_crdlim, "
                                                   "ent_s_crdlim, ent_crddays, ent_bal) VALUES ('P") +
                                       std::to_string(&c - cases) + "', 'Parte', 'EUR', " + c.limit + ", '" +
                                       c.checked + "', " + std::to_string(c.days) + ", -1)");
        for (const Owing& o : c.owing)
            Owed(party, o.typcod, o.status, o.total, Day(-o.age), o.tmp, o.currency);
        WorkDoc doc;
        // Only the party's row is loaded, without SetDocEntity, so the check is tried alone and
        // its balance is not touched by an earlier call.
        ASSERT_TRUE(doc.Entity().RowLoad(party));
        EXPECT_EQ(doc.CheckCreditLimit(doc.Entity(), CMyDateTime() + c.due, CDecimal(c.amount)), c.ok) << c.name;
        EXPECT_EQ(One("SELECT CAST(ent_bal AS DECIMAL(12,2)) FROM ent_c_ent WHERE rfi=" + Id(party)), c.balance)
            << c.name;
        // The check answers only through its result; the warning to the user comes when
        // SetDocEntity is the caller.
        EXPECT_EQ(Errors(), "") << c.name;
    }
}

// The count of overdue documents is kept for the process until the engine's state is forgotten.
TEST_F(Party, TheOverdueCountIsKeptUntilTheEngineIsReset)
{
    Sql("UPDATE ent_c_ent SET ent_crdlim=1000, ent_s_crdlim='1', ent_crddays=30 WHERE rfi=" + Id(m_world.customer));
    WorkDoc doc;
    ASSERT_TRUE(doc.Entity().RowLoad(m_world.customer));
    EXPECT_TRUE(doc.CheckCreditLimit(doc.Entity(), CMyDateTime(), CDecimal(1)));
    Owed(m_world.customer, "Ic", "001002", "10", Day(-40));
    // The new invoice is 40 days old against 30 credit days, yet the check passes on the count
    // kept from the first call. The amounts, 10 + 1 against 1000, cannot be what decides, so the
    // failure after the reset is due to the overdue count alone.
    EXPECT_TRUE(doc.CheckCreditLimit(doc.Entity(), CMyDateTime(), CDecimal(1)));
    ResetEngineState();
    EXPECT_FALSE(doc.CheckCreditLimit(doc.Entity(), CMyDateTime(), CDecimal(1)));
}

// An invoice to a party over its limit is still made, with the warning.
TEST_F(Party, ACreditOverrunWarnsAndTheInvoiceKeepsItsParty)
{
    Sql("UPDATE ent_c_ent SET ent_crdlim=10, ent_s_crdlim='1', ent_crddays=0 WHERE rfi=" + Id(m_world.customer));
    Owed(m_world.customer, "Ic", "001002", "50", Day(-1));
    WorkDoc doc;
    NewInvoice(doc);
    EXPECT_TRUE(doc.SetDocEntity(m_world.customer));
    EXPECT_EQ(Errors(), "Credit limit overrun|");
    EXPECT_EQ(doc.Col("dhd_ent"), Id(m_world.customer));
    ClearErrors();
    WorkDoc imported;
    // An imported document takes the same party without the warning, even though the limit is just
    // as overrun.
    imported.SetImporting(true);
    NewInvoice(imported);
    EXPECT_TRUE(imported.SetDocEntity(m_world.customer));
    EXPECT_EQ(Errors(), "");
}

TEST_F(Party, TheDueDateFollowsTheKindAndTheTerms)
{
    unsigned long returns = NewSeries("AR", "Ac", "1");
    unsigned long orders = NewSeries("EN", "Oc", "1");
    // From 10 January 2024, 60 days lead to 10 March because February has 29 days. "30 RMF" first
    // reaches 9 February and then moves to the end of that month. The return lands 30 days on
    // despite its terms of 60, and the order keeps its own date.
    struct Case {
        unsigned long series;
        const char* date;
        const char* terms;
        const char* due;
    } const cases[] = {
        {m_world.invoiceSeries, "2024-01-10", "60", "2024-03-10"},
        {m_world.invoiceSeries, "2024-01-10", "30 RMF", "2024-02-29"},
        {m_world.invoiceSeries, "2024-01-10", "", "2024-02-09"},   // the party's own terms, 30
        {returns, "2024-01-10", "60", "2024-02-09"},
        {orders, "2024-01-10", "60", "2024-01-10"},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        NewInvoice(doc, c.series);
        // The party's row must be loaded, because empty terms on the document fall back to those
        // of the party.
        ASSERT_TRUE(doc.Entity().RowLoad(m_world.customer));
        doc.Head().Set("dhd_dt", c.date);
        doc.Head().Set("dhd_terms", c.terms);
        EXPECT_TRUE(doc.SetDateEff());
        EXPECT_EQ(doc.Col("dhd_dt_ef"), c.due) << c.series << " " << c.terms;
    }
    WorkDoc undated;
    NewInvoice(undated, orders);
    // Without a date the document takes today's, and the due date of an order follows it.
    undated.Head().Set("dhd_dt", "");
    EXPECT_TRUE(undated.SetDateEff());
    EXPECT_EQ(undated.Col("dhd_dt") + "|" + undated.Col("dhd_dt_ef"), Day() + "|" + Day());
}

TEST_F(Party, DefaultNotesComeFromTheSeriesElseTheGeneralOnesForInvoices)
{
    // Stores a note tied to no document (dcm_dhd 0); series 0 makes it a general one.
    auto note = [&](unsigned long series, const char* text, int priority, const char* isDefault = "1") {
        Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_ser, dcm_dft, dcm_pri, dcm_text) VALUES (0, " + Id(series) + ", '" +
            isDefault + "', " + std::to_string(priority) + ", '" + text + "')");
    };
    // Stored in reverse on purpose, so that "First" before "Second" can come only from dcm_pri and
    // not from the order of insertion.
    note(m_world.invoiceSeries, "Second", 2);
    note(m_world.invoiceSeries, "First", 1);
    // Priority 0 would put this note at the top if the default flag were ignored; the note of
    // document 5 below is a trap of the same sort.
    note(m_world.invoiceSeries, "Not a default", 0, "0");
    note(0, "General", 1);
    Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_ser, dcm_dft, dcm_pri, dcm_text) VALUES (5, " + Id(m_world.invoiceSeries) +
        ", '1', 0, 'Of a document')");
    unsigned long orders = NewSeries("EN", "Oc", "1");
    // The series' own notes shut out the general one, a given text replaces the defaults
    // altogether, and a text already in dhd_obs is left as it is.
    struct Case {
        unsigned long series;
        const char* before;
        const char* given;
        const char* after;
    } const cases[] = {
        {m_world.invoiceSeries, "", nullptr, "First\nSecond"},
        {m_world.receiptSeries, "", nullptr, ""},   // a receipt takes no general notes
        {orders, "", nullptr, ""},
        {m_world.invoiceSeries, "", "Given", "Given"},
        {m_world.invoiceSeries, "Typed", nullptr, "Typed"},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        doc.SetDocStatusAndSeries(0, c.series, 0, nullptr);
        doc.Head().Set("dhd_obs", c.before);
        EXPECT_TRUE(doc.AddDocComments(c.given));
        EXPECT_EQ(doc.Col("dhd_obs"), c.after) << c.series;
    }
    // An invoice of a series without notes of its own takes the general ones.
    Sql("DELETE FROM doc_c_dcm WHERE dcm_ser=" + Id(m_world.invoiceSeries));
    WorkDoc doc;
    NewInvoice(doc);
    EXPECT_TRUE(doc.AddDocComments());
    EXPECT_EQ(doc.Col("dhd_obs"), "General");
}

}  // namespace
}  // namespace engine_test
