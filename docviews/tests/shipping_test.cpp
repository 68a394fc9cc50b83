// Courier picking lists and the shipping manager: the shipment row of a document for each courier
// (post codes, collect words, packages and weight, contact, one-off customers), and the manager
// and its picking list as answers of the real documents-list program behind a sign-in: a batch per
// Process with one row per ticked document, its download, a store that fails in the middle of a
// batch, repeated posts, documents added meanwhile and refused input.
#include "doc_list_road.h"

#include "shipping.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---- The row mapping ------------------------------------------------------------------------------------

void Put(char* target, size_t size, const char* text) { std::snprintf(target, size, "%s", text); }
// The size comes from sizeof, so field must be a char array; with a pointer, sizeof would give the
// pointer's size. Text longer than the array is cut and still ends in a NUL.
#define PUT(field, text) Put(field, sizeof field, text)

// The baseline shipment that the mapping tests start from. It is returned by value, so a test may
// change its own copy freely, and the expected columns of the cases below are these values as each
// courier formats them.
ShipmentSource Source()
{
    ShipmentSource source;
    source.document.rfi = 41;
    PUT(source.document.dhd_ser, "GT");
    // The leading blanks matter: the mapping has to drop them, since the cases expect the document
    // as "GT 12". The customer's id two lines down is padded for the same reason and must come out
    // as "GT 12 C7" for DHL.
    PUT(source.document.dhd_sqno, "            12");
    source.document.dhd_ent = 7;
    PUT(source.document.dhd_ent_id, "  C7");
    PUT(source.document.dhd_board, "Caixas");
    PUT(source.document.dhd_cur, "EUR");
    source.document.dhd_tot = CDecimal("123.4");
    PUT(source.customer.ent_id, "C7");
    // Long enough to show the difference in widths: CTT is expected to keep all 38 characters,
    // Chronopost only "Companhia Geral de".
    PUT(source.customer.ent_name, "Companhia Geral de Parafusos Norte Lda");
    source.address.rfi = 9;
    PUT(source.address.adr_1, "Rua das Flores 10");
    PUT(source.address.adr_2, "2 Esq");
    PUT(source.address.adr_3, "1234-567 Lisboa");
    PUT(source.address.adr_4, "PT");
    // Filled by position, so the order of the members decides: 5 is expected back as shp1_cnt and
    // "Gerente" as shp1_ent_pos.
    source.contact = {5, "Ana Maria Silva", "Gerente", "+351 21 000 0001", "ana@example.com"};
    // Also by position. The cases expect these as account, service, shp1_ret, shp1_attach,
    // shp1_satok, shp1_signed, shp1_collect and, for DHL, shp1_pcode. Inserting a member in the
    // middle would move the later values without a compile error wherever the types still fit.
    source.config = {"ACC1", "S", "0", "A1", "1", "0", "C", "EXP"};
    source.account = 3;
    source.batch = "2026-12-15 07:10:00";
    source.companyCountry = "PT";
    source.portuguese = true;
    return source;
}

// Turns the name and value pairs of a row into a map, so a test can look up a column without
// depending on the order of the row. If a name came twice, the later value would win.
std::map<std::string, std::string> Columns(CourierEnum courier, const ShipmentSource& source)
{
    std::map<std::string, std::string> columns;
    for (const auto& [name, value] : ShipmentRow(courier, source))
        columns[name] = value;
    return columns;
}

// One variation of Source(). A null change leaves the baseline as it is; otherwise it is a lambda
// without captures, as only those convert to a plain function pointer. The expected list holds
// just the columns the case is about, and columns left out of it go unchecked.
struct MappingCase {
    const char* what;
    CourierEnum courier;
    void (*change)(ShipmentSource&);
    std::vector<std::pair<const char*, const char*>> expected;
};

// Runs each case through ShipmentRow and compares the listed columns as text, numbers included.
TEST(ShipmentRowMapping, EachCourierGetsItsColumns)
{
    // The same input is cut differently by courier. The phone "+351 21 000 0001" stays whole for
    // Chronopost, becomes its first 11 characters "+351 21 000" for CTT, and just its digits
    // 351210000001 for DHL. The marker "=PS" splits into "=P" for the country and "S" for the
    // island service.
    const std::vector<MappingCase> cases = {
        {"Chronopost, PT post code and locality, no collect words", courierChrono, nullptr,
         {{"shp1_cfg", "3"}, {"shp1_id", "2026-12-15 07:10:00"}, {"shp1_dhd", "41"}, {"shp1_dit", "0"},
          {"shp1_ent", "7"}, {"shp1_adr", "9"}, {"shp1_cnt", "5"}, {"shp1_vols", "1"}, {"shp1_weight", "1"},
          {"shp1_descr", "Caixas"}, {"shp1_amount", ""}, {"shp1_acc", "ACC1"}, {"shp1_srv", "S"},
          {"shp1_ent_id", "C7        "}, {"shp1_ent_name", "Companhia Geral de"},
          {"shp1_ent_adr1", "Rua das Flores 10 2 Esq"}, {"shp1_ent_adr2", ""}, {"shp1_ent_pc", "1234-567"},
          {"shp1_ent_adr3", "Lisboa"}, {"shp1_doc", "GT 12"}, {"shp1_person", "Ana Maria Silva"},
          {"shp1_phone", "+351 21 000 0001"}}},
        {"Chronopost with COD terms (any case) collects the total", courierChrono,
         [](ShipmentSource& s) { PUT(s.document.dhd_terms, "pagar cod"); },
         {{"shp1_amount", "123.4"}}},
        {"CTT splits the post code into 4 and 3 digits, empty terms give 0ue", courierCTT, nullptr,
         {{"shp1_amount", "0ue"}, {"shp1_srv", "S"}, {"shp1_ent_name", "Companhia Geral de Parafusos Norte Lda"},
          {"shp1_ent_adr1", "Rua das Flores 10 2 Esq 1234-567 Lisboa"}, {"shp1_ent_adr2", ""},
          {"shp1_ent_pc", "1234"}, {"shp1_ent_pc2", "567"}, {"shp1_cref", "GT 12"},
          {"shp1_person", "Ana Maria Silva"}, {"shp1_ent_pos", "Gerente"}, {"shp1_phone", "+351 21 000"},
          {"shp1_email", "ana@example.com"}, {"shp1_country", "PT"}, {"shp1_ignore", ""}, {"shp1_ret", "0"},
          {"shp1_attach", "A1"}, {"shp1_satok", "1"}, {"shp1_signed", "0"}, {"shp1_collect", "C"}}},
        {"packages and weight are taken when set", courierCTT,
         [](ShipmentSource& s) {
             // Packages are kept as text and the weight as a number, which is why only the first
             // can hold something that is no number. Left unset, as in the baseline, both count as
             // 1.
             PUT(s.document.dhd_unboard, "3");
             s.document.dhd_r_2 = 12;
         },
         {{"shp1_vols", "3"}, {"shp1_weight", "12"}}},
        {"packages that are no number count as one", courierCTT,
         [](ShipmentSource& s) { PUT(s.document.dhd_unboard, "x"); },
         {{"shp1_vols", "1"}}},
        {"a post code without its hyphen: 8 digits, the second part from the sixth", courierCTT,
         [](ShipmentSource& s) { PUT(s.address.adr_3, "12345678"); },
         {{"shp1_ent_pc", "1234"}, {"shp1_ent_pc2", "678"}}},
        {"DHL: reference, phone digits as a number, company country", courierDHL, nullptr,
         {{"shp1_amount", "0ue"}, {"shp1_ent_adr1", "Rua das Flores 10"}, {"shp1_ent_adr2", "2 Esq"},
          {"shp1_ent_pc", "1234"}, {"shp1_ref", "GT 12 C7"}, {"shp1_phone", "351210000001"},
          {"shp1_pcode", "EXP"}, {"shp1_cur", "EUR"}, {"shp1_ent_country", "PT"},
          {"shp1_person", "Ana Maria Silva"}}},
        {"DHL: the \"=\" marker of the address account gives country and island service", courierDHL,
         [](ShipmentSource& s) { PUT(s.address.adr_account, "=PS"); },
         {{"shp1_ent_country", "=P"}, {"shp1_isl_srv", "S"}}},
    };
    for (const MappingCase& c : cases) {
        // Built anew for each case, so that one case's change can't leak into the next.
        ShipmentSource source = Source();
        if (c.change)
            c.change(source);
        const auto columns = Columns(c.courier, source);
        for (const auto& [name, value] : c.expected) {
            // Checked first because at() throws on a missing name. A failure here leaves the whole
            // test, so the cases after it don't run.
            ASSERT_TRUE(columns.count(name)) << c.what << ": " << name;
            EXPECT_EQ(columns.at(name), value) << c.what << ": " << name;
        }
    }
}

// Terms with a collect word turn the "0ue" of the mapping cases into the document's total, written
// as an amount followed by "ue".
TEST(ShipmentRowMapping, CollectAmountsOfCTTAndDHLAreMoneyWithUe)
{
    ShipmentSource source = Source();
    PUT(source.document.dhd_terms, "COBRANCA");
    for (CourierEnum courier : {courierCTT, courierDHL}) {
        // A missing column would come back from the map's operator[] as an empty string and fail
        // the length check below, which also keeps the substr calls within range.
        const std::string amount = Columns(courier, source)["shp1_amount"];
        ASSERT_GE(amount.size(), 6u) << amount;
        EXPECT_EQ(amount.substr(0, 3), "123") << amount;
        EXPECT_EQ(amount.substr(amount.size() - 2), "ue") << amount;
    }
}

TEST(ShipmentRowMapping, CollectWordsInAnyCase)
{
    // A collect word counts anywhere in the terms, as in "via ctt", and in upper or lower case.
    // Plain payment terms such as "30 dias" must not match, or the courier would be told to
    // collect money.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", false},         {"30 dias", false},  {"COD", true},    {"a cobrança", true}, {"Cobranca", true},
        {"crono", true},     {"crhono pago", true}, {"via ctt", true}, {"pod", true},        {"Transferencia", false},
    };
    for (const auto& [terms, collect] : cases) {
        // Zeroed, so nothing but the terms can decide the answer.
        dhd_stru document{};
        PUT(document.dhd_terms, terms);
        EXPECT_EQ(CheckCourierWords(document), collect) << terms;
    }
}

TEST(ShipmentRowMapping, PostCodeAndLocalityOfAnAddressLine)
{
    struct Case {
        const char* line;
        bool portuguese;
        const char* code;
        const char* rest;
    };
    // A Portuguese line gives up its leading code and a blank between the digit groups becomes a
    // hyphen. The code takes at most ten characters: of 14 digits the last four go to the rest. A
    // line without leading digits is all rest. Other countries split at the first blank, so "28001
    // Madrid Centro" keeps both words of the locality.
    const std::vector<Case> cases = {
        {"1234-567 Lisboa", true, "1234-567", "Lisboa"},
        {"1234 567 Lisboa", true, "1234-567", "Lisboa"},
        {"1234-567-89 Porto", true, "1234-567", "-89 Porto"},
        {"1234.567 Faro", true, "1234567-", "Faro"},
        {"12345678901234", true, "1234567890", "1234"},
        {"abc", true, "", "abc"},
        {"", true, "", ""},
        {"75001 Paris", false, "75001", "Paris"},
        {"28001 Madrid Centro", false, "28001", "Madrid Centro"},
    };
    for (const Case& c : cases) {
        std::string code, rest;
        SplitPostCode(c.line, c.portuguese, code, rest);
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

// One-off customer data is a single string of fixed-width fields, so each part is found by its
// offset alone. Parts beyond the end of a short string must come out empty instead of being read
// past it.
TEST(ShipmentRowMapping, OneOffCustomerDataIsPaddedBeforeItIsCut)
{
    const std::string name = "Maria Avulsa";
    // The name fills 40 characters, here 12 letters and 28 blanks, and the phone 20, here 9 digits
    // and 11 blanks. With the 20 blanks of the fax added next, the address starts at offset 80.
    std::string data = name + std::string(40 - name.size(), ' ') + "912345678" + std::string(11, ' ');
    data += std::string(20, ' ') + "Rua Nova 5";   // no fax; the first address line, cut short
    const OneOffCustomer one = CutOneOffCustomer(data.c_str());
    EXPECT_EQ(one.name, "Maria Avulsa");
    EXPECT_EQ(one.phone, "912345678");
    EXPECT_EQ(one.fax, "");
    EXPECT_EQ(one.adr1, "Rua Nova 5");
    EXPECT_EQ(one.adr2, "");
    EXPECT_EQ(one.email, "");
}

// A configuration number is the courier times 1000000 plus the account: 3000012 is DHL with
// account 12. Numbers outside the three couriers, such as 4000001 and 0, fall back to CTT and
// still give their remainder as the account.
TEST(ShipmentRowMapping, CourierAndAccountOfAConfiguration)
{
    const std::vector<std::tuple<unsigned long, CourierEnum, unsigned long>> cases = {
        {1000004, courierChrono, 4}, {2000001, courierCTT, 1}, {3000012, courierDHL, 12},
        {4000001, courierCTT, 1},    {0, courierCTT, 0},
    };
    for (const auto& [config, courier, account] : cases) {
        EXPECT_EQ(CourierOfConfig(config), courier) << config;
        EXPECT_EQ(AccountOfConfig(config), account) << config;
    }
}

// ---- The manager and its picking list behind the road --------------------------------------------------

class ShippingRoad : public DocListRoadTest {
protected:
    void SetUp() override
    {
        DocListRoadTest::SetUp();
        // An ASSERT that fails inside the base SetUp only returns from that function, so the
        // failure has to be asked for here before any data is inserted.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Each courier gets an account with record 1, so 1000001 and 2000001 differ in the courier
        // alone. That makes memo 4 below a check that the courier part counts as well.
        Sql("INSERT INTO shipping_ctt_cfg (rfi, cfg1_acc, cfg1_srv, cfg1_ret, cfg1_attach, cfg1_satok, cfg1_signed, "
            "cfg1_collect) VALUES (1, 'CTT1', '1', '0', '', '0', '0', '0')");
        Sql("INSERT INTO shipping_chr_cfg (rfi, cfg1_acc, cfg1_srv) VALUES (1, 'CHR1', 'S')");
        Sql("INSERT INTO shipping_dhl_cfg (rfi, cfg1_acc, cfg1_pcode) VALUES (1, 'DHL1', 'EXP')");
        // The customers' phones are the fallback: the contact of C2 has none, so its shipment is
        // expected to carry 220000002, while C1's carries the contact's 919999999.
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_phone) VALUES (1, 'C1', 'Cliente Um', '210000001'), "
            "(2, 'C2', 'Cliente Dois', '220000002')");
        // Memo 1 points at its address through dhd_shp_a and memo 2 only through dhd_bil_a; both
        // are expected to find one.
        Sql("INSERT INTO ent_c_adr (rfi, adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) VALUES "
            "(1, 1, 'S1', 'Rua A 1', '', '1234-567 Lisboa', 'PT'), (2, 2, 'B1', 'Rua B 2', '', '4000-123 Porto', 'PT')");
        Sql("INSERT INTO ent_c_cnt (rfi, cnt_ent, cnt_name, cnt_phone) VALUES (1, 1, 'Ana Silva', '919999999'), "
            "(2, 2, 'Rui Sem', '')");
        // Three delivery memos waiting for the CTT account, C1's on COD terms; one for another account.
        Memo(1, "1", "dhd_ent=1, dhd_ent_id='C1', dhd_shp_a=1, dhd_terms='COD', dhd_unboard='2'");
        Memo(2, "2", "dhd_ent=2, dhd_ent_id='C2', dhd_bil_a=2");
        Memo(3, "3", "dhd_ent=0, dhd_ent_id='', dhd_ent_data='" + OneOff() + "'");
        Memo(4, "4", "dhd_ent=1, dhd_ent_id='C1', dhd_courier=1000001");
    }

    static std::string OneOff()
    {
        // The text must not be longer than the width: the subtraction is unsigned and would wrap
        // to a huge count. The widths add up to 160, the offset at which the post code line has to
        // start.
        auto pad = [](const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); };
        return pad("Avulso Lda", 40) + pad("930000000", 20) + pad("", 20) + pad("Rua C 3", 40) + pad("", 40) +
               "3000-100 Coimbra";
    }
    // Inserts a delivery memo waiting for CTT account 1, then applies more, a non-empty SQL SET
    // list. As the update comes second it can also override a default, the way memo 4 replaces
    // dhd_courier.
    void Memo(int rfi, const char* number, const std::string& more)
    {
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
            "dhd_liq, dhd_cur, dhd_courier) VALUES (" + std::to_string(rfi) + ", 'GT', '" + number +
            "', 'Tc', 'T', CURDATE(), '000000', '0', 50, 40, 'EUR', 2000001)");
        Sql("UPDATE doc_c_dhd SET " + more + " WHERE rfi=" + std::to_string(rfi));
    }
    // The manager with the CTT account chosen, then a new picking list.
    BrowserAnswer NewPickingList()
    {
        // This request has to come first: the post after it names no account and relies on the one
        // the session keeps from here. The button is looked for because the manager offers it only
        // while documents wait.
        const BrowserAnswer manager = m_user.Get("hostarea=4&shpmod=2000001");
        EXPECT_NE(manager.body.find("aNew_Picking_List"), std::string::npos) << manager.body;
        return m_user.Post({{"aNew_Picking_List", "New"}});
    }
    // The page's boxes as the browser posts them (the ticked ones with their rows' record numbers),
    // and Process.
    FormFields Process(const BrowserAnswer& page)
    {
        FormFields fields;
        // Rows are numbered from 0 without gaps, so the first missing box ends the list.
        for (int row = 0;; ++row) {
            const std::string box = "shipping_" + std::to_string(row);
            const size_t at = page.body.find("name=\"" + box + "\"");
            if (at == std::string::npos)
                break;
            // Cuts out the whole tag around the name, from the "<" before it to the next ">", so
            // that "checked" is found on either side of the name and never in a neighbouring box.
            const size_t start = page.body.rfind('<', at);
            const std::string tag = page.body.substr(start, page.body.find('>', at) - start);
            if (tag.find("checked") != std::string::npos)
                fields.emplace_back(box, "1");
            // Sent for unticked rows too, as browsers leave out an unticked checkbox but not a
            // hidden field.
            fields.emplace_back("doc_" + std::to_string(row), page.Hidden("doc_" + std::to_string(row)));
        }
        fields.emplace_back("aProcess_Shipping", "Process");
        return fields;
    }
    // Normally one moment; if a Process had made several batches they would come joined by ";",
    // and the 19-character check below would fail.
    std::string Batch() { return Rows("SELECT DISTINCT shp1_id FROM shipping_ctt"); }
};

TEST_F(ShippingRoad, ProcessMakesOneBatchOfTheTickedDocumentsAndItsDownload)
{
    const BrowserAnswer list = NewPickingList();
    // Every waiting document of the account is listed and ticked; the other account's is not.
    const FormFields fields = Process(list);
    // Three rows with a box and a record number each, plus the Process button. An unticked row or
    // a fourth document would change the count.
    ASSERT_EQ(fields.size(), 7u) << list.body;
    EXPECT_NE(list.body.find("Ana Silva"), std::string::npos);
    EXPECT_NE(list.body.find("Avulso Lda"), std::string::npos);

    const BrowserAnswer processed = m_user.Post(fields);
    // Memo 3 has no customer record, so contact and address are 0 and its name, post code and
    // phone come from the one-off data. Memo 1 collects 50.00, its dhd_tot and not the 40 of
    // dhd_liq, because of its COD terms.
    EXPECT_EQ(Rows("SELECT shp1_dhd, shp1_cnt, shp1_adr, shp1_vols, shp1_weight, shp1_amount, shp1_ent_name, "
                   "shp1_ent_pc, shp1_ent_pc2, shp1_phone FROM shipping_ctt ORDER BY rfi"),
              "3|0|0|1|1|0ue|Avulso Lda|3000|100|930000000;"
              "1|1|1|2|1|50.00ue|Cliente Um|1234|567|919999999;"
              "2|2|2|1|1|0ue|Cliente Dois|4000|123|220000002")
        << processed.body;
    // The documents carry the batch's moment as their shipping date and leave the waiting list.
    const std::string batch = Batch();
    // The length of "YYYY-MM-DD HH:MM:SS", which the substr calls below rely on: the first 10
    // characters are the date, and the time starts at 11.
    ASSERT_EQ(batch.size(), 19u) << batch;
    EXPECT_EQ(Rows("SELECT rfi FROM doc_c_dhd WHERE DATE(dhd_shp_dt)='" + batch.substr(0, 10) + "' ORDER BY rfi"),
              "1;2;3");
    // The one left is memo 4, which belongs to the Chronopost account.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_shp_dt IS NULL"), "1");
    // The page shows the batch and sends the browser on to its download.
    EXPECT_NE(processed.body.find("post_redir"), std::string::npos) << processed.body;
    EXPECT_NE(processed.body.find("SBrw:stt=120&shp1_id=" + batch.substr(0, 10)), std::string::npos);

    const BrowserAnswer download = m_user.Get("SBrw:stt=120&shp1_id=" + batch.substr(0, 10) + "%20" + batch.substr(11));
    EXPECT_NE(download.headers.find("CTT-" + batch.substr(0, 10) + ".exp"), std::string::npos) << download.headers;
    // One line for each document, in the order in which the batch stored them.
    EXPECT_EQ(std::count(download.body.begin(), download.body.end(), '\n'), 3) << download.body;
    EXPECT_LT(download.body.find("Avulso Lda"), download.body.find("Cliente Um")) << download.body;
    EXPECT_LT(download.body.find("Cliente Um"), download.body.find("Cliente Dois")) << download.body;

    // The manager lists the batch with its count; the waiting list holds nothing any more.
    const BrowserAnswer manager = m_user.Get("home=1");
    EXPECT_NE(manager.body.find(batch + "</a>"), std::string::npos) << manager.body;
    EXPECT_NE(manager.body.find(">3</a>"), std::string::npos) << manager.body;
    // With nothing left waiting for the account, the button is no longer offered.
    EXPECT_EQ(manager.body.find("aNew_Picking_List"), std::string::npos);
}

TEST_F(ShippingRoad, AFailedStoreStopsTheBatchAndKeepsTheDocumentsBeforeIt)
{
    // The list's order is the customer's id: the one-off memo 3, then C1's 1, then C2's 2.
    Sql("CREATE TRIGGER refuse_third BEFORE INSERT ON shipping_ctt FOR EACH ROW BEGIN IF NEW.shp1_dhd=2 THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    const FormFields fields = Process(NewPickingList());
    // A memo added after the page was drawn, among the listed ones in the list's order.
    Memo(5, "5", "dhd_ent=1, dhd_ent_id='A0'");
    // Read before the post, which spends it; the repeat further down needs this same number.
    const std::string action = m_user.ActionNumber();
    const BrowserAnswer failed = m_user.Post(fields);
    // Memo 3 was stored before the trigger refused memo 2, and so was memo 1. Memo 5 now sorts
    // between them but is not shipped: the posted record numbers decide, not the row positions, by
    // which the second box would have meant memo 5.
    EXPECT_EQ(Rows("SELECT shp1_dhd FROM shipping_ctt ORDER BY rfi"), "3;1") << failed.body;
    EXPECT_EQ(Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_shp_dt IS NOT NULL ORDER BY rfi"), "1;3");
    // A batch that stopped halfway must not send the browser on to a download.
    EXPECT_EQ(failed.body.find("post_redir"), std::string::npos);

    // The same post again, on the picking list, ships nothing: its action number is spent.
    Sql("DROP TRIGGER refuse_third");
    // The trigger is gone by now, so only the spent number can keep memo 2 from being stored.
    m_user.UseActionNumber(action);
    FormFields again = fields;
    again.emplace_back("SBrw:stt", "201");
    const BrowserAnswer reposted = m_user.Post(again);
    // The picking list is drawn again, as memos 2 and 5 are still waiting.
    EXPECT_NE(reposted.body.find("name=\"shipping_0\""), std::string::npos) << reposted.body;
    EXPECT_EQ(Rows("SELECT shp1_dhd FROM shipping_ctt ORDER BY rfi"), "3;1");
    EXPECT_EQ(Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_shp_dt IS NOT NULL ORDER BY rfi"), "1;3");
}

TEST_F(ShippingRoad, ABoxWhoseHiddenRecordNamesAnotherDocumentShipsNothing)
{
    FormFields fields = Process(NewPickingList());
    // The names are bound by reference, so the assignment changes the fields that are posted.
    for (auto& [name, value] : fields)
        if (name == "doc_1")
            value = "4";   // the other account's memo, never listed here
    m_user.Post(fields);
    // Row 1 is memo 1 on the page: its box now names memo 4, which this list never shows.
    EXPECT_EQ(Rows("SELECT shp1_dhd FROM shipping_ctt ORDER BY rfi"), "3;2");
    // Memo 1 stays unshipped as well, since no box names it any more; the other two rows go
    // through as usual.
    EXPECT_EQ(Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_shp_dt IS NULL ORDER BY rfi"), "1;4");
}

TEST_F(ShippingRoad, ManagerListsBatchesNewestFirstAndRefusesForeignInput)
{
    // Written straight into the table to get fixed moments. Two rows share the March moment and so
    // form one batch of two documents; the May one belongs to account 2.
    Sql("INSERT INTO shipping_ctt (shp1_id, shp1_cfg, shp1_dhd) VALUES ('2026-01-02 10:00:00', 1, 1), "
        "('2026-03-04 11:00:00', 1, 2), ('2026-03-04 11:00:00', 1, 3), ('2026-05-06 12:00:00', 2, 3)");
    const BrowserAnswer manager = m_user.Get("hostarea=4&shpmod=2000001");
    const size_t newer = manager.body.find("2026-03-04 11:00:00</a>");
    const size_t older = manager.body.find("2026-01-02 10:00:00</a>");
    ASSERT_NE(newer, std::string::npos) << manager.body;
    EXPECT_LT(newer, older);
    // Searched from the newer batch on, so the count of 2 can't be matched by something earlier on
    // the page.
    EXPECT_NE(manager.body.find(">2</a>", newer), std::string::npos);
    EXPECT_EQ(manager.body.find("2026-05-06"), std::string::npos);   // another account's batch

    // A choice the list does not offer leaves the chosen account as it is.
    for (const char* posted : {"0", "4000001", "x"}) {
        // Account 1's batch still being listed shows that the choice survived. 4000001 is worth
        // trying because CourierOfConfig and AccountOfConfig would read it as CTT account 1,
        // though no such entry is offered.
        const BrowserAnswer refused = m_user.Get(std::string("shpmod=") + posted);
        EXPECT_NE(refused.body.find("2026-03-04 11:00:00</a>"), std::string::npos) << posted << refused.body;
    }
    // A batch that names nothing, or holds a quote, shows the list instead of a download.
    for (const char* batch : {"2027-01-01%2000:00:00", "x%27%20OR%20%271%27=%271"}) {
        // The second value decodes to x' OR '1'='1, which would match every batch if it reached
        // the query as it stands.
        const BrowserAnswer answer = m_user.Get(std::string("SBrw:stt=120&shp1_id=") + batch);
        // A download is recognised by the .exp file name in its headers.
        EXPECT_EQ(answer.headers.find(".exp"), std::string::npos) << batch << answer.headers;
        EXPECT_NE(answer.body.find("2026-03-04 11:00:00</a>"), std::string::npos) << batch;
    }
    // A batch link shows its documents and sends the browser on to the download.
    const BrowserAnswer view = m_user.Get("SBrw:stt=110&shp1_id=2026-03-04%2011:00:00&shpview=1");
    // The March batch holds memos 2 and 3. Memo 1 went with the January batch, so its customer
    // must not appear.
    EXPECT_NE(view.body.find("Cliente Dois"), std::string::npos) << view.body;
    EXPECT_NE(view.body.find("Avulso Lda"), std::string::npos);
    EXPECT_EQ(view.body.find("Cliente Um"), std::string::npos);
    EXPECT_NE(view.body.find("post_redir"), std::string::npos);
}

}  // namespace
