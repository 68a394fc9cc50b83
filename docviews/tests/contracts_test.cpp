// The pieces of contract invoicing that need no page: the "$" variables of invoice texts, the
// periods of life contracts, and the service and text lines an invoice is made of.
#include "contracts.h"

#include "dochead.h"
#include "docitems.h"

#include "resources.h"
#include "utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

CMyDateTime Day(const char* text)
{
    // Starts as the empty date and is then set from text in the form GetY4MD writes, so expected
    // and computed dates can be compared as text.
    CMyDateTime date(0u);
    date.SetDate(text, "yyyy-mm-dd");
    return date;
}

// A record with every byte zero: its texts are empty and its numbers 0, so a test sets only the
// fields it is about. The cast to void* tells the compiler that overwriting a class object this
// way is intended.
template <typename Record>
std::unique_ptr<Record> Empty()
{
    auto record = std::make_unique<Record>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(Record));
    return record;
}

// The page's date format is a parameter held in static members, shared by all tests of the
// program. It is set before each test and removed after it, so no test sees the settings of
// another.
class ContractTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParameters::SetParameter("cmp_date_fmt", "dd-mm-yyyy");
        CParameters::SetLoaded();
    }
    void TearDown() override
    {
        // The flag is reset together with the values; otherwise an empty set of parameters would
        // still count as loaded.
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
    }
};

TEST_F(ContractTexts, VariablesTakeThePeriodAndKeepWhatEndsTheirName)
{
    auto contract = Empty<ctf_stru>();
    CContractTextVars vars;
    // The texts take the second pair of dates, 1 to 31 March. The first pair lies in April and May
    // so that a mix-up of the two would show in the results.
    vars.SetValues(contract.get(), Day("2025-04-02"), Day("2025-05-02"), Day("2025-03-01"), Day("2025-03-31"));
    const std::string march = qvString2(nullptr, CMyDateTime::GetMonthNameLong(3));
    struct {
        const char* text;
        std::string expanded;
    } cases[] = {
        {"Mensalidade de $month de $year.", "Mensalidade de " + march + " de 2025."},
        {"$mes/$ano", march + "/2025"},
        {"De $dt1 a $dt2", "De 01-03-2025 a 31-03-2025"},
        {"$date $data $date1 $data1|$date2 $data2", "01-03-2025 01-03-2025 01-03-2025 01-03-2025|31-03-2025 31-03-2025"},
        // Nothing between two variables: the second "$" ends the first name and is kept as text.
        {"$month$year", march + "$year"},
        {"$other; $nome", "other; nome"},
        {"100$ e $ mais $", "100 e  mais "},
        {"", ""},
    };
    // The character that ends a name is kept, even if it is another "$". An unknown or empty name
    // loses only its "$": "$other" gives "other", and "100$ e" gives "100 e".
    for (const auto& c : cases)
        EXPECT_EQ(vars.ExpandText(c.text), c.expanded) << c.text;
    EXPECT_STREQ(vars.ExpandText(nullptr), "");
}

TEST(LifeContracts, ThePeriodFollowsTheInvoicingPositionAndTheMonthsCount)
{
    struct {
        const char* start;
        const char* position;
        const char* frequency;
        const char* period;   // "from to next"
    } cases[] = {
        {"2024-03-01", "1", "1M", "2024-03-01 2024-03-31 2024-04-01"},
        {"2024-03-01", "2", "1M", "2024-04-01 2024-04-30 2024-04-01"},
        {"2024-03-01", "0", "1M", "2024-02-01 2024-02-29 2024-04-01"},
        {"2024-03-15", "1", "3M", "2024-03-15 2024-06-14 2024-06-15"},
        {"2024-03-15", "2", "3M", "2024-06-15 2024-09-14 2024-06-15"},
        {"2024-11-10", "1", "2M", "2024-11-10 2025-01-09 2025-01-10"},
        // The letter does not change the period of a life contract; no count is one month.
        {"2024-03-01", "1", "1D", "2024-03-01 2024-03-31 2024-04-01"},
        {"2024-03-01", "", "", "2024-03-01 2024-03-31 2024-04-01"},
        // A day the target month lacks is its last day, whatever the position.
        {"2024-01-31", "1", "1M", "2024-01-31 2024-02-28 2024-02-29"},
        {"2024-03-31", "0", "1M", "2024-02-29 2024-03-30 2024-04-30"},
        {"2023-12-31", "2", "1M", "2024-01-31 2024-02-28 2024-01-31"},
    };
    // The next start is one count of months after the given start, whatever the position. Position
    // 1 bills from the start to the day before the next one, position 2 begins at the next start,
    // and position 0 ends the day before the start: 15 March with "2" and "3M" gives 15 June to 14
    // September.
    for (const auto& c : cases) {
        CMyDateTime from, to, next;
        LifeInvoicingPeriod(Day(c.start), c.position, c.frequency, from, to, next);
        EXPECT_EQ(std::string(from.GetY4MD()) + " " + to.GetY4MD() + " " + next.GetY4MD(), c.period)
            << c.start << " " << c.position << " " << c.frequency;
    }
    CMyDateTime from, to, next;
    // An empty start gives three empty dates, not a period counted from day zero.
    LifeInvoicingPeriod(CMyDateTime(0u), "1", "1M", from, to, next);
    EXPECT_TRUE(from.IsEmpty() && to.IsEmpty() && next.IsEmpty());
}

// Lines are built from three records, a header, a service and a line template, and compared as one
// text. No database record is read for them in these tests; Header and Service fill the fields by
// hand.
class InvoiceLines : public ContractTexts {
protected:
    // A header of the status, the quantity and the date 2025-03-01 in EUR.
    std::unique_ptr<dhd_stru> Header(const char* status, int quantity)
    {
        // The fourth character of the status chooses the tax mode of the document: both "000102"
        // and "000202" are used as tax-included, "000002" is not.
        auto header = Empty<dhd_stru>();
        std::strcpy(header->dhd_s_stt, status);
        std::strcpy(header->dhd_cur, "EUR");
        header->dhd_dt = Day("2025-03-01");
        header->dhd_qty = CDecimal(quantity);
        return header;
    }
    std::unique_ptr<srv_stru> Service(const char* price, const char* taxIncluded, const char* unit, const char* notes)
    {
        auto service = Empty<srv_stru>();
        // An arbitrary id that has to turn up as the item of the service line.
        service->rfi = 7;
        std::strcpy(service->srv_id, "SRV");
        std::strcpy(service->srv_descr, "Apoio");
        std::strcpy(service->srv_unit, unit);
        std::strcpy(service->srv_s_taxinc, taxIncluded);
        std::strcpy(service->srv_obs, notes);
        service->srv_up = CDecimal(price);
        service->srv_tax = CDecimal(23);
        return service;
    }
    // Each line: "status|description|quantity|price|taxinc".
    static std::string Text(const std::vector<dit_stru>& rows)
    {
        std::string text;
        for (const dit_stru& row : rows)
            text += std::string(text.empty() ? "" : ";") + row.dit_s_stt + "|" + row.dit_descr + "|" +
                    row.dit_qty.ToString(2) + "|" + row.dit_up.ToString(2) + "|" + row.dit_s_taxinc;
        return text;
    }

    CContractsMenu m_menu;
};

TEST_F(InvoiceLines, AServiceLineTakesItsPriceTaxModeQuantityAndNotes)
{
    // With 23 % tax a price of 100 becomes 123 in a tax-included document, while 123 with tax
    // stays as it is; both lines are then marked "2". Unit "H" takes the header's 20 as quantity,
    // but "Mes" and "m" give 1.
    struct {
        const char* what;
        const char* documentStatus;
        const char* price;
        const char* taxIncluded;
        const char* unit;
        const char* notes;
        const char* lines;
    } cases[] = {
        {"a price without tax", "000002", "100", "0", "H", "", "S00010|Apoio|20.00|100.00|0"},
        {"a price with tax", "000002", "123", "1", "H", "", "S00010|Apoio|20.00|123.00|1"},
        {"a price without tax in a tax-included document", "000102", "100", "0", "H", "",
         "S00010|Apoio|20.00|123.00|2"},
        {"a price with tax in a tax-included document", "000202", "123", "1", "H", "",
         "S00010|Apoio|20.00|123.00|2"},
        {"a monthly unit is one, whatever the days", "000002", "100", "0", "Mes", "",
         "S00010|Apoio|1.00|100.00|0"},
        {"notes become text lines and an empty line", "000002", "100", "0", "m", "Ao domicilio",
         "S00010|Apoio|1.00|100.00|0;T00000|Ao domicilio|0.00|0.00|;T00000||0.00|0.00|"},
    };
    auto contract = Empty<ctf_stru>();
    for (const auto& c : cases) {
        std::vector<dit_stru> rows;
        auto header = Header(c.documentStatus, 20);
        auto service = Service(c.price, c.taxIncluded, c.unit, c.notes);
        auto line = Empty<dit_stru>();
        // The template must be prepared from the header first; InvoiceService then completes it
        // and appends it, followed by the lines of the notes.
        m_menu.MakeContractLine(*line, 'S', *header);
        EXPECT_EQ(Text(rows), "");
        EXPECT_EQ(line->dit_dt, header->dhd_dt);
        m_menu.InvoiceService(*line, *service, rows, *header, false);
        EXPECT_EQ(Text(rows), c.lines) << c.what;
        // The service line comes first, before any text lines.
        EXPECT_EQ(rows.front().dit_itm, 7) << c.what;
        EXPECT_STREQ(rows.front().dit_kit_id, "SRV") << c.what;
    }
}

TEST_F(InvoiceLines, TextsBecomeLinesOfTheDescriptionWidth)
{
    auto header = Header("000002", 1);
    auto line = Empty<dit_stru>();
    m_menu.MakeContractLine(*line, 'T', *header);
    line->dit_qty = CDecimal(2);   // the lines are copies of the line record
    std::vector<dit_stru> rows;
    // An empty text adds nothing, but a null one adds a single blank line, so the two cannot be
    // exchanged.
    m_menu.AddTextItems("", rows, *line);
    EXPECT_TRUE(rows.empty());
    m_menu.AddTextItems(nullptr, rows, *line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].dit_descr, "");

    rows.clear();
    // "Servico de apoio domiciliario prestado" has 38 characters and the next word would pass 40,
    // so the text breaks at that space. The two line breaks in a row leave an empty line.
    const std::string note = "Servico de apoio domiciliario prestado durante o mes inteiro\n\nconforme o contrato";
    m_menu.AddTextItems(note.c_str(), rows, *line);
    std::string pieces;
    for (const dit_stru& row : rows) {
        EXPECT_LE(std::strlen(row.dit_descr), 40u) << row.dit_descr;
        EXPECT_EQ(row.dit_qty.ToString(0), std::string("2"));
        pieces += std::string(pieces.empty() ? "" : "|") + row.dit_descr;
        // Positions count from 1. The row is a reference into the vector, so its distance from the
        // first element is its index.
        EXPECT_EQ(row.dit_pos, static_cast<long>(&row - &rows[0] + 1));
    }
    EXPECT_EQ(pieces, "Servico de apoio domiciliario prestado|durante o mes inteiro||conforme o contrato");
}

}  // namespace
