// The invoicing runs of the contracts page as real requests of the contracts_page program: a plain
// run through its three states, the life runs as a table of cases, the refusals and reports of bad
// input, a save that fails or is posted again or comes after a change, and two runs at once.
#include "contracts_world.h"

#include "contracts.h"

#include "doc_lib.h"

#include "resources.h"

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using contracts_test::ContractsTest;

constexpr size_t npos = std::string::npos;

// A day from today as the page writes dates (day first).
std::string PageDate(int days)
{
    char text[kDateTextMax] = "";
    // A negative count gives a day before today, so PageDate(-10) to PageDate(10) is a range
    // around today. The text is copied into the returned string before the local buffer goes.
    rfmtdate2k(static_cast<uint32_t>(CMyDateTime() + days), "dd-mm-yyyy", text, sizeof text);
    return text;
}

// Adds reads of what the server keeps behind the pages, the session variables and the series
// counter, and a reset that lets one test run many cases. The steps that drive the page, such as
// Criteria, Press and SaveRun, are inherited.
class ContractRuns : public ContractsTest {
protected:
    // A value the page stored in a session: the session that holds a variable of that name.
    std::string SessionValue(const std::string& name)
    {
        const std::string stored =
            One("SELECT var_data FROM sys_sid WHERE var_data LIKE '%&" + name + "&%' ORDER BY rfi DESC LIMIT 1");
        // Stored variables follow each other as "&name&value&", so the value is whatever stands
        // between the name and the next "&". From "&ctf_series&12&" the name ctf_series gives
        // "12".
        return Between("&" + stored, "&" + name + "&", "&");
    }
    // Gives "next number|last document": "1|0" for an unused series, "3|" and the second invoice's
    // id after two invoices. IFNULL is needed because CONCAT with a NULL argument is NULL as a
    // whole.
    std::string Series() { return One("SELECT CONCAT(TRIM(ser_sqno), '|', IFNULL(ser_last_dhd, 0)) FROM doc_series "
                                      "WHERE rfi=" + Id(m_world.invoiceSeries)); }
    // Every contract, interruption and customer document gone; the series back at number 1.
    void ClearRuns()
    {
        // Customers, services and series stay, so the ids in m_world and m_care remain valid. The
        // interruptions must go too: the one of case L3 belongs to customer c1, who is also the
        // customer of L4.
        for (const char* table : {"contract_file", "contract_int", "doc_c_dhd", "doc_c_dit", "doc_c_dvl", "doc_c_dcm",
                                  "doc_c_dsg", "doc_c_dci", "stk_mov"})
            Sql(std::string("DELETE FROM ") + table);
        // The series must go back together with the documents: the expected texts count from
        // number 1, and ser_last_dhd would otherwise name an invoice that was just deleted.
        Sql("UPDATE doc_series SET ser_sqno='1', ser_last_dhd=0 WHERE rfi=" + Id(m_world.invoiceSeries));
    }
};

TEST_F(ContractRuns, APlainRunListsChoosesAndStoresPeriods)
{
    // Monthly from 10 January, so the periods that start in February and March are those of 10
    // February and 10 March, rows 0 and 1 of the list. CT2 follows with 5 February and 5 March as
    // rows 2 and 3.
    const unsigned long p1 = Contract("CT1", m_world.customer, "2024-01-10", "1M", "ctf_up=40, ctf_tax=23");
    const unsigned long p2 = Contract("CT2", m_world.customer, "2024-02-05", "1M", "ctf_up=40, ctf_tax=23, "
                                                                                   "ctf_to='2024-03-20'");
    CgiBrowser browser = Browser();

    // State 1: every pending period of the dates, nothing stored.
    const BrowserAnswer list = Criteria(browser, cmPlainPending, "01-02-2024", "31-03-2024", "*", "0", "15-03-2024");
    EXPECT_EQ(ListedInvoices(list), 4u);
    // A row's key is the contract's id and the first day of the period. The row number runs on
    // through the whole list and does not restart with each contract.
    EXPECT_EQ(list.Hidden("ctf_key_0"), Id(p1) + "/2024-02-10");
    EXPECT_EQ(list.Hidden("ctf_key_3"), Id(p2) + "/2024-03-05");
    EXPECT_NE(list.body.find("05-03-2024 20-03-2024"), npos);   // the last period ends with the contract
    EXPECT_NE(list.body.find("onclick=\"return SelectAll();\""), npos);
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "0");

    // State 2: only the ticked periods, built again; nothing stored.
    const BrowserAnswer chosen = Press(browser, Boxes(list, {1, 3}), "aGenerate");
    EXPECT_EQ(ListedInvoices(chosen), 2u) << ErrorBox(chosen) << Told(chosen) << Between(chosen.body, "CANVAS_BEGIN", "CANVAS_END");
    // Ticked rows keep the numbers they had in the list, here 1 and 3, so a key still belongs to
    // the same box on the next post. Row 0 was not ticked and has no key.
    EXPECT_EQ(chosen.Hidden("ctf_key_1"), Id(p1) + "/2024-03-10");
    EXPECT_EQ(chosen.Hidden("ctf_key_3"), Id(p2) + "/2024-03-05");
    EXPECT_EQ(chosen.Hidden("ctf_key_0"), "");
    EXPECT_NE(chosen.body.find("id=\"aSave\""), npos);
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "0");

    // State 3: final, numbered and signed invoices of the periods; the signature is the series'
    // own chain whatever a form posts as the previous document.
    FormFields save = Boxes(chosen);
    // A made-up previous document. The check of dsg_prev_dhd below shows that the second invoice
    // still follows the first one, not 999.
    save.push_back({"nPrevDHD", "999"});
    const BrowserAnswer saved = Press(browser, save, "aSave");
    EXPECT_EQ(ErrorBox(saved), "");
    // Each entry reads "period start|number|due date|quantity". The due date comes from the
    // customer's terms: 15 March, the invoice date given to the run, plus 30 days is 14 April.
    EXPECT_EQ(Invoices(p1), "2024-03-10|1|2024-04-14|1");
    EXPECT_EQ(Invoices(p2), "2024-03-05|2|2024-04-14|1");
    const std::string first = InvoiceIds(p1).at(0), second = InvoiceIds(p2).at(0);
    // Not temporary, dated as the run asked and not today, with the month of the period as
    // reference. The month name comes from the resources, so the check does not depend on the
    // language of the texts.
    EXPECT_EQ(Rows("SELECT dhd_f_1, dhd_s_tmp, dhd_dt, dhd_ref FROM doc_c_dhd WHERE rfi=" + first),
              "0|0|2024-03-15|" + std::string(qvString2(nullptr, "_sMars")) + " 2024");
    EXPECT_EQ(Lines(first), "T|Contrato CT1 (CT1)|1|40");
    EXPECT_EQ(One("SELECT dsg_prev_dhd FROM doc_c_dsg WHERE dsg_dhd=" + second), first);
    EXPECT_TRUE(SignatureVerifies(first));
    EXPECT_TRUE(SignatureVerifies(second));
    EXPECT_EQ(One("SELECT CHAR_LENGTH(dsg_sign) FROM doc_c_dsg WHERE dsg_dhd=" + first), "172");
    EXPECT_EQ(Series(), "3|" + second);

    // The print list goes to batch printing.
    const std::string printList = SessionValue("bprinting_file");
    // One id on each line, in the order the invoices were numbered.
    EXPECT_EQ(ReadWholeFile(printList), first + "\n" + second + "\n");
    const std::string printing = Between(saved.body, "qvPrint('", "','');");
    const std::string query = "&bprinting=3&print=1&pdf=0&lDocument=" + Id(m_world.invoiceSeries);
    // Compares only the end of the address. The min keeps the unsigned subtraction from wrapping
    // when the address is shorter than the query; substr would then throw instead of letting the
    // check fail with its message.
    EXPECT_EQ(printing.substr(printing.size() - std::min(printing.size(), query.size())), query) << printing;
    EXPECT_EQ(::Count(saved.body, "return qvWindow('"), 2u);

    // The next run lists what is still pending.
    const BrowserAnswer next = Criteria(browser, cmPlainPending, "01-02-2024", "31-03-2024");
    // Four periods less the two just stored. The rows are numbered afresh from 0, so a key such as
    // ctf_key_1 means another period than it did in the first list.
    EXPECT_EQ(ListedInvoices(next), 2u);
    EXPECT_EQ(next.Hidden("ctf_key_0"), Id(p1) + "/2024-02-10");
    EXPECT_EQ(next.Hidden("ctf_key_1"), Id(p2) + "/2024-02-05");

    // A voided invoice frees its period again; a working copy of a period takes none.
    Sql("UPDATE doc_c_dhd SET dhd_s_stt=CONCAT('n', SUBSTRING(dhd_s_stt, 2)) WHERE rfi=" + first);
    // The copy names CT2's period of 5 February but has dhd_s_tmp='1'. If it counted as billed,
    // the list below would have two rows instead of three.
    Sql("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_ent, dhd_s_stt, dhd_s_tmp, dhd_f_1, "
        "dhd_freq, dhd_shp_dt) VALUES ('Ic', 'I', 'c', 'FT', " + Id(m_world.customer) + ", '000002', '1', '0', '" +
        Id(p2) + "', '2024-02-05')");
    const BrowserAnswer again = Criteria(browser, cmPlainPending, "01-02-2024", "31-03-2024");
    EXPECT_EQ(ListedInvoices(again), 3u);
    EXPECT_EQ(again.Hidden("ctf_key_1"), Id(p1) + "/2024-03-10");
    EXPECT_EQ(again.Hidden("ctf_key_2"), Id(p2) + "/2024-02-05");
    EXPECT_EQ(browser.Faults(), "");
}

// Each case starts from emptied tables, makes its contract and saves one run. The checks after the
// loop read what the last case left behind, so the co-payer case has to stay at the end of the
// table.
TEST_F(ContractRuns, LifeRunCases)
{
    // The due date by terms is expected 30 days from today in these runs, although their invoices
    // are dated 20-05-2024. In the plain run above it counts from the invoice date.
    const std::string today = CMyDateTime().GetY4MD(), dueByTerms = (CMyDateTime() + 30).GetY4MD();
    const unsigned long c1 = m_world.customer;
    const std::string service = "ctf_srv=" + Id(m_world.service);
    // A daily price is split into two shares. For the 31 days of May the customer's line is 31 at
    // 25, which is the 775 named in the text line, and the other share has its own line of 31 at
    // 75.
    const std::string insured = "ctf_srv=" + Id(m_care.insuredService);
    // The due choices are "0" by the terms, "1" today, "2" the first day and "3" the last day. The
    // contract is a function because its rows may only be made after ClearRuns, and because the
    // last case must first save a run of its own.
    struct Case {
        const char* what;
        std::function<unsigned long(CgiBrowser&)> contract;   // makes the world of the case
        unsigned run;
        const char* from;
        const char* to;
        const char* due;
        std::string invoices;   // of the contract, as Invoices gives them
        std::vector<std::string> lines;   // lines of its first invoice that Lines gives
    };
    const Case cases[] = {
        {"position 2: the run of March and April invoices April",
         [&](CgiBrowser&) { return Contract("L1", c1, "2024-01-01", "1M", "ctf_s_before='2', ctf_up=30"); },
         cmLifePending, "01-03-2024", "30-04-2024", "0", "2024-04-01|1|" + dueByTerms + "|1",
         {"T|Contrato L1 (L1)|1|30"}},
        {"due date today",
         [&](CgiBrowser&) { return Contract("L2", c1, "2024-05-01", "1M", "ctf_up=30"); },
         cmLifePending, "01-05-2024", "31-05-2024", "1", "2024-05-01|1|" + today + "|1", {}},
        {"due date the first day",
         [&](CgiBrowser&) { return Contract("L2", c1, "2024-05-01", "1M", "ctf_up=30"); },
         cmLifeOutstanding, "01-05-2024", "31-05-2024", "2", "2024-05-01|1|2024-05-01|1", {}},
        {"due date the last day",
         [&](CgiBrowser&) { return Contract("L2", c1, "2024-05-01", "1M", "ctf_up=30"); },
         cmLifePending, "01-05-2024", "31-05-2024", "3", "2024-05-01|1|2024-05-31|1", {}},
        {"billed by days: an interruption from the 10th to the 20th",
         [&](CgiBrowser&) {
             // Both ends of the interruption count, so 11 of the 31 days drop out and 20 are
             // billed. The service is split around the gap: 9 days from the 1st to the 9th and 11
             // from the 21st to the 31st.
             Sql("INSERT INTO contract_int (cti_ent, cti_fm, cti_to) VALUES (" + Id(c1) +
                 ", '2024-05-10', '2024-05-20')");
             return Contract("L3", c1, "2024-05-01", "1D", service);
         },
         cmLifePending, "01-05-2024", "31-05-2024", "1", "2024-05-01|1|" + today + "|20",
         {"T|Contrato L3 (L3)|0|0", "S|Montagem|9|25", "T|Montagem no local|0|0", "S|Montagem|11|25"}},
        {"a contract from 31 January: one period a month",
         [&](CgiBrowser&) { return Contract("L4", c1, "2024-01-31", "1M", "ctf_up=30"); },
         cmLifePending, "01-01-2024", "30-04-2024", "1",
         "2024-01-31|1|" + today + "|1;2024-02-29|2|" + today + "|1;2024-03-29|3|" + today + "|1;2024-04-29|4|" +
             today + "|1",
         {}},
        {"the customer's share of a service with co-payers",
         [&](CgiBrowser&) { return Contract("L5", m_care.insured, "2024-05-01", "1M", insured); },
         cmLifeCustomerShare, "01-05-2024", "31-05-2024", "1", "2024-05-01|1|" + today + "|31",
         {"S|Apoio domiciliario|31|25", "T|De 01-05-2024 a 31-05-2024|0|0", "S|Comparticipacao|31|75",
          "T|Amount paid by the Customer: 775 "}},
        {"the co-payer's invoices of what its insured customers were billed",
         [&](CgiBrowser& browser) {
             // The insured customer's invoice has to exist first, since the co-payer is billed
             // from its lines. It takes number 1, which is why the co-payer's two invoices are
             // expected as 2 and 3.
             Contract("L5", m_care.insured, "2024-05-01", "1M", insured);
             // Dated as the co-payer's run: a signed series takes its invoices in date order.
             SaveRun(browser, cmLifeCustomerShare, "01-05-2024", "31-05-2024", "1", "20-05-2024");
             // No price and no service of its own: what this contract invoices comes from the
             // insured customers' invoice alone.
             return Contract("L6", m_care.coPayer, "2024-05-01", "1M");
         },
         cmLifeCoPayment, "01-05-2024", "31-05-2024", "1",
         "2024-05-01|2|" + today + "|1;2024-05-01|3|" + today + "|1",
         {"T||0|0", "T|Ana Costa|0|0", "S|Manutencao|31|10"}},
    };
    CgiBrowser browser = Browser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the case makes its contract, or it would delete the contract and, in
        // the last case, the invoice the run depends on.
        ClearRuns();
        const unsigned long contract = c.contract(browser);
        const BrowserAnswer saved = SaveRun(browser, c.run, c.from, c.to, c.due, "20-05-2024");
        EXPECT_EQ(ErrorBox(saved), "");
        // Several invoices are joined by ";". In the case from 31 January the day falls to 29 in
        // February and stays there: each start is counted from the one before, not from the
        // contract's first day.
        EXPECT_EQ(Invoices(contract), c.invoices);
        const std::vector<std::string> ids = InvoiceIds(contract);
        // Calling front on an empty vector is undefined, so a run that made no invoice gives an
        // empty text and fails in the line checks below.
        const std::string lines = ids.empty() ? "" : Lines(ids.front());
        // Each expected line is only searched for, so an invoice may hold further lines and their
        // order is not checked.
        for (const std::string& line : c.lines)
            EXPECT_NE(lines.find(line), npos) << line << "\n" << lines;
    }

    // The co-payer's lines name the invoice they come from, and a second run finds them billed.
    const std::string source = One("SELECT rfi FROM doc_c_dhd WHERE dhd_ent=" + Id(m_care.insured));
    // DISTINCT gives a single row only if both services' lines name the same document, so this
    // covers all of them at once.
    EXPECT_EQ(Rows("SELECT DISTINCT dit_po_dit FROM doc_c_dit WHERE dit_itm IN (" + Id(m_care.maintenance) + "," +
                   Id(m_care.medicines) + ")"),
              source);
    EXPECT_EQ(One("SELECT dhd_yref FROM doc_c_dhd WHERE rfi=" + source), "REF-77");
    const BrowserAnswer second = Criteria(browser, cmLifeCoPayment, "01-05-2024", "31-05-2024");
    EXPECT_EQ(ListedInvoices(second), 0u);
    EXPECT_NE(Told(second).find("No pending invoicing"), npos) << Told(second);
    // The insured customer's invoice and the co-payer's two. The second run only listed, so it
    // adds none.
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "3");
    EXPECT_EQ(browser.Faults(), "");
}

// The contract's period has to include today, the day of the delivery memo, for the memo to be
// referenced.
TEST_F(ContractRuns, TheDeliveriesOfThePeriodAreReferenced)
{
    // A final delivery memo of today, saved as the document screens save it.
    const unsigned long series = InsertId("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, "
                                          "ser_id, ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES "
                                          "('PT', 'd', 'v', 'T', 'c', 'GT', 'Tc', 'Guia', '1', '1', '1')");
    CKelmDoc delivery(etCustomer);
    delivery.NewDoc();
    ASSERT_TRUE(delivery.SetDocStatusAndSeries(0, series, 0, nullptr) && delivery.SetDocEntity(m_world.customer))
        << Errors();
    ASSERT_TRUE(delivery.AddLine('S', m_world.service, nullptr, "", CDecimal(2), CDecimal(25), CDecimal(), CDecimal(),
                                 false))
        << Errors();
    ASSERT_TRUE(delivery.Totalize() && delivery.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
    // A second document object loads the temporary copy by its id and makes it final. The
    // delivery's id is taken from this object after the save.
    CKelmDoc saving(etCustomer);
    saving.SetModifying(true);
    ASSERT_TRUE(saving.LoadTemporary(delivery.GetRFI()) && saving.Totalize() && saving.SaveDocumentFinal()) << Errors();
    const std::string delivered = Id(saving.GetRFI());

    // Begun five days ago, so just one monthly period starts within ten days either side of today.
    // The next one starts about 25 days from now, past the end of the run.
    const unsigned long contract = Contract("CTD", m_world.customer, (CMyDateTime() - 5).GetY4MD(), "1M", "ctf_up=40");
    CgiBrowser browser = Browser();
    const BrowserAnswer saved = SaveRun(browser, cmPlainPending, PageDate(-10), PageDate(10));
    EXPECT_EQ(ErrorBox(saved), "");
    ASSERT_EQ(InvoiceIds(contract).size(), 1u);
    const std::string invoice = InvoiceIds(contract).at(0);
    // The first status character is the kind of line. The two text lines carry no item, while the
    // "D" line holds the id of the delivery memo in dit_itm.
    EXPECT_EQ(Rows("SELECT LEFT(dit_s_stt, 1), dit_itm FROM doc_c_dit WHERE dit_dhd=" + invoice + " ORDER BY dit_pos"),
              "T|0;T|0;D|" + delivered);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractRuns, WithoutASigningKeyTheInvoiceIsRolledBack)
{
    Contract("CT1", m_world.customer, "2024-01-10", "1M", "ctf_up=40");
    // The false starts the program without a signing key, so the save gets as far as the signature
    // and fails there.
    CgiBrowser browser = Browser(false);
    const BrowserAnswer saved = SaveRun(browser, cmPlainPending, "01-02-2024", "29-02-2024");
    EXPECT_NE(ErrorBox(saved).find("Failed to sign the document"), npos) << ErrorBox(saved);
    EXPECT_NE(saved.body.find("return qvAlert('Failed to sign the document"), npos);
    // Header, lines and the other rows must all be undone together; a header left behind would be
    // an invoice without a signature.
    for (const char* table : {"doc_c_dhd", "doc_c_dit", "doc_c_dsg", "doc_c_dvl"})
        EXPECT_EQ(One(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
    // The number goes back as well, so the next invoice that succeeds takes 1 and the series has
    // no gap.
    EXPECT_EQ(Series(), "1|0");
    // Nothing to print: no print list is left behind.
    EXPECT_EQ(SessionValue("bprinting_file"), "");
    EXPECT_EQ(saved.body.find("qvPrint("), npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractRuns, ASaveStoresOnceAndOnlyThePeriodsPicked)
{
    const unsigned long contract = Contract("CT1", m_world.customer, "2024-01-10", "1M", "ctf_up=40");
    // This browser reads its list before the other one saves and posts it afterwards, so its boxes
    // describe a state that no longer holds.
    CgiBrowser late = Browser();
    const BrowserAnswer lateList = Criteria(late, cmPlainPending, "01-02-2024", "31-03-2024");
    ASSERT_EQ(ListedInvoices(lateList), 2u);

    // A page posted twice stores its invoices once.
    CgiBrowser browser = Browser();
    const BrowserAnswer list = Criteria(browser, cmPlainPending, "01-02-2024", "31-03-2024");
    // Saves straight from the list, without the generate step in between. Box 0 is the period of
    // 10 February.
    Press(browser, Boxes(list, {0}), "aSave");
    EXPECT_EQ(Invoices(contract), std::string("2024-02-10|1|") + (CMyDateTime() + 30).GetY4MD() + "|1");
    const BrowserAnswer again = browser.Repost();
    EXPECT_NE(ErrorBox(again).find("Bad form state"), npos) << ErrorBox(again);
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "1");

    // The older page's first box now points at March: it is skipped and reported, and its second
    // box has no period any more.
    const BrowserAnswer skipped = Press(late, Boxes(lateList), "aSave");
    // The late page's box 0 carries the key of 10 February, but the list built again has 10 March
    // as its row 0. The posted key and the row differ, so nothing is stored for it.
    EXPECT_NE(ErrorBox(skipped).find("CT1: The pending invoices have changed"), npos) << ErrorBox(skipped);
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "1");
    EXPECT_EQ(Series(), "2|" + InvoiceIds(contract).at(0));
    EXPECT_EQ(browser.Faults() + late.Faults(), "");
}

// Holds the series row locked until both saves are seen waiting, which makes the overlap certain
// instead of a matter of timing.
TEST_F(ContractRuns, TwoRunsAtOnceOnOneSeriesGiveConsecutiveNumbers)
{
    const unsigned long first = Contract("PA", m_world.customer, "2024-02-10", "1M", "ctf_up=40");
    const unsigned long second = Contract("PB", m_care.coPayer, "2024-02-12", "1M", "ctf_up=50");
    // Two users, each with a run of one customer.
    CgiBrowser one = Browser(true, 2), two = Browser(true, 3);
    const BrowserAnswer listOne = Criteria(one, cmPlainPending, "01-02-2024", "29-02-2024", "Cliente Um");
    const BrowserAnswer listTwo = Criteria(two, cmPlainPending, "01-02-2024", "29-02-2024", "Seguradora*");
    ASSERT_EQ(ListedInvoices(listOne), 1u);
    ASSERT_EQ(ListedInvoices(listTwo), 1u);

    // The series row held by another transaction: both saves wait for it with their first statement.
    Sql("START TRANSACTION");
    // The lock lasts until COMMIT only because a transaction was opened before; on its own the
    // statement would release the row at once.
    EXPECT_EQ(One("SELECT TRIM(ser_sqno) FROM doc_series WHERE rfi=" + Id(m_world.invoiceSeries) + " FOR UPDATE"),
              "1");
    // Each thread writes only its own answer, and both are read only after the joins.
    BrowserAnswer savedOne, savedTwo;
    std::thread runOne([&] { savedOne = Press(one, Boxes(listOne), "aSave"); });
    std::thread runTwo([&] { savedTwo = Press(two, Boxes(listTwo), "aSave"); });
    std::string waiting;
    // Asks the server until both saves are waiting. The count of rounds is limited so that a save
    // that never waits fails the test instead of hanging it. This connection is left out because
    // its own query text matches the pattern.
    for (int round = 0; round < 200000 && waiting != "2"; ++round)
        waiting = One("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID<>CONNECTION_ID() AND "
                      "INFO LIKE '%doc_series%FOR UPDATE%'");
    // EXPECT and not ASSERT: leaving the test here would skip the COMMIT and destroy threads that
    // are not joined, which ends the program.
    EXPECT_EQ(waiting, "2");
    Sql("COMMIT");
    runOne.join();
    runTwo.join();

    EXPECT_EQ(ErrorBox(savedOne) + ErrorBox(savedTwo), "");
    // Which save goes first is open, so the numbers are compared as a sorted set and the last
    // document is looked up by its number. The +0 sorts as numbers, so 10 would follow 9.
    const std::string numbers = One("SELECT GROUP_CONCAT(TRIM(dhd_sqno) ORDER BY TRIM(dhd_sqno)+0) FROM doc_c_dhd "
                                    "WHERE dhd_s_tmp='0'");
    EXPECT_EQ(numbers, "1,2");
    ASSERT_EQ(InvoiceIds(first).size(), 1u);
    ASSERT_EQ(InvoiceIds(second).size(), 1u);
    const std::string last = One("SELECT rfi FROM doc_c_dhd WHERE TRIM(dhd_sqno)='2'");
    EXPECT_EQ(Series(), "3|" + last);
    for (const std::string& id : {InvoiceIds(first).at(0), InvoiceIds(second).at(0)})
        EXPECT_TRUE(SignatureVerifies(id)) << id;
    EXPECT_EQ(one.Faults() + two.Faults(), "");
}

TEST_F(ContractRuns, BadContractsAreReportedAndTheRunGoesOn)
{
    Contract("BA", 0, "2024-01-10", "1M", "ctf_up=40");                            // no customer
    Contract("BB", m_world.customer, "2024-01-10", "", "ctf_up=40");               // no frequency
    Sql("INSERT INTO contract_file SET ctf_id='BC', ctf_title='Sem inicio', ctf_ent=" + Id(m_world.customer) +
        ", ctf_s_stt='0', ctf_fm='0000-00-00', ctf_freq='1M', ctf_up=40");         // no begin date
    // The contract's day does not exist in the years between leap years. The plain run reports an
    // invalid date, where a life period would take the last day of the month.
    Contract("BD", m_world.customer, "2020-02-29", "1Y", "ctf_up=40");             // 29 February, yearly
    const unsigned long good = Contract("BE", m_world.customer, "2024-02-10", "1M", "ctf_up=40");
    CgiBrowser browser = Browser();
    const BrowserAnswer list = Criteria(browser, cmPlainPending, "01-02-2024", "29-02-2024");
    EXPECT_NE(list.body.find("Contract has no Customer: BA - Contrato BA"), npos);
    EXPECT_NE(list.body.find("<p class='left'>BB/Contrato BB - Invalid period"), npos);
    EXPECT_NE(list.body.find("Contract has no Begin Date: BC - Sem inicio"), npos);
    // Unlike the three reports above, this one is looked for in the error box, where its quotes
    // are escaped with a backslash.
    EXPECT_NE(ErrorBox(list).find("Failing to process Contract: \\'BD\\' - Invalid date"), npos) << ErrorBox(list);
    // The valid contract is still listed after four bad ones, and as row 0: contracts that are
    // reported take no row number.
    EXPECT_EQ(ListedInvoices(list), 1u);
    EXPECT_EQ(list.Hidden("ctf_key_0"), Id(good) + "/2024-02-10");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractRuns, TheCriteriaAreCheckedBeforeARun)
{
    // April has 30 days, so billing day 31 cannot be met there.
    Contract("CT1", m_world.customer, "2024-04-01", "1M", "ctf_up=30, ctf_day=31");
    CgiBrowser browser = Browser();

    // An end years ahead is cut to two years from today.
    const BrowserAnswer far = Criteria(browser, cmLifePending, "01-04-2024", PageDate(900));
    // 900 days ahead is cut to 730. The search starts at the lAnd field because other fields of
    // the page have a value too.
    EXPECT_EQ(Between(far.body.substr(far.body.find("id=\"lAnd\"")), "value=\"", "\""),
              PageDate(730));

    // A billing day the month lacks is reported; the period keeps its start.
    const BrowserAnswer april = Criteria(browser, cmLifePending, "01-04-2024", "30-04-2024");
    EXPECT_NE(ErrorBox(april).find("Billing Day"), npos) << ErrorBox(april);
    EXPECT_NE(april.body.find("01-04-2024 30-04-2024"), npos);

    // Generating without a ticked box is the list again.
    const BrowserAnswer unticked = Press(browser, {{"max_ctf", "1"}}, "aGenerate");
    EXPECT_NE(ErrorBox(unticked).find("Please select"), npos) << ErrorBox(unticked);
    EXPECT_NE(unticked.body.find("id=\"aRefresh\""), npos);

    // A series that is not offered is refused and the run keeps its own.
    browser.Get("run_ctf=20&home=1");
    const BrowserAnswer foreign = browser.Post({{"lDocument", Id(m_world.purchaseSeries)}, {"lBetween", "01-04-2024"},
                                                {"lAnd", "30-04-2024"}, {"aRefresh", "x"}});
    EXPECT_NE(ErrorBox(foreign).find("Invalid Document Series"), npos) << ErrorBox(foreign);
    EXPECT_NE(foreign.body.find("<option selected value=\"" + Id(m_world.invoiceSeries) + "\">"), npos);
    // The profile must still name the old series; a refused one stored there would come back with
    // the user's next run.
    const std::string kept = One("SELECT var_data FROM sys_usr_profile WHERE user_rfi=1");
    EXPECT_NE(kept.find("&ctf_series&" + Id(m_world.invoiceSeries) + "&"), npos) << kept;
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractRuns, AnInvoiceThatCannotBeMadeStopsTheRun)
{
    // A customer number that no record has ends the run, so even the valid CB is not listed.
    // Customer 0, as in contract BA above, is only reported and passed over.
    Contract("CA", 99999, "2024-02-10", "1M", "ctf_up=40");                        // a customer that is gone
    Contract("CB", m_world.customer, "2024-02-10", "1M", "ctf_up=40");
    CgiBrowser browser = Browser();
    const BrowserAnswer gone = Criteria(browser, cmPlainPending, "01-02-2024", "29-02-2024");
    EXPECT_NE(ErrorBox(gone).find("Contract Entity (CA)"), npos) << ErrorBox(gone);
    EXPECT_EQ(ListedInvoices(gone), 0u);

    // The series of the run is gone: no invoice can be made.
    Sql("DELETE FROM contract_file WHERE ctf_id='CA'");
    Sql("DELETE FROM doc_series WHERE rfi=" + Id(m_world.invoiceSeries));
    const BrowserAnswer noSeries = browser.Get("run_ctf=231");
    EXPECT_NE(ErrorBox(noSeries).find("Invalid Document Series"), npos) << ErrorBox(noSeries);
    EXPECT_EQ(ListedInvoices(noSeries), 0u);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractRuns, TheCustomerShareReportsAMissingShare)
{
    // With no share set for the customer the period is still listed; the report is expected on the
    // page of the save.
    Sql("UPDATE ent_c_ent SET ent_co_tax=0 WHERE rfi=" + Id(m_care.insured));
    Contract("CS", m_care.insured, "2024-05-01", "1M", "ctf_srv=" + Id(m_care.insuredService));
    CgiBrowser browser = Browser();
    const BrowserAnswer list = Criteria(browser, cmLifeCustomerShare, "01-05-2024", "31-05-2024");
    EXPECT_EQ(ListedInvoices(list), 1u);
    const BrowserAnswer saved = Press(browser, Boxes(list), "aSave");
    EXPECT_NE(saved.body.find("Missing Co-Payment Tax"), npos);
    EXPECT_EQ(browser.Faults(), "");
}

}  // namespace
