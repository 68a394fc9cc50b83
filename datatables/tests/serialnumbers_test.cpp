// stk_sn and stk_sn_mov: the extra index, the counter added to older tables, the status a movement
// leads to, the status names and the rules of a change of status.

#include "stock_fixture.h"

#include "serialnumbers.h"

#include "resources.h"

#include <string>
#include <vector>

namespace stock_test {
namespace {

// Both tables are created before each test, and the two table objects are shared by the helpers.
// Number and Movement leave them on the row just saved, so a test that needs a certain row loads
// it again.
class SerialNumbers : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        ASSERT_TRUE(m_numbers.CheckSQLTable()) << Errors();
        ASSERT_TRUE(m_moves.CheckSQLTable()) << Errors();
    }

    // A stored number with that status; answers its row id.
    unsigned long Number(const char* id, const char* status)
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
        // save is therefore reported, but the id is answered all the same.
        EXPECT_TRUE(m_numbers.RowAdd());
        m_numbers.Set("ksn_type", "S");
        m_numbers.Set("ksn_id", id);
        // Movement uses the same article number, so a number and its movements belong to one
        // article.
        m_numbers.Set("ksn_kit", 5L);
        m_numbers.Set("ksn_s_1", status);
        EXPECT_TRUE(m_numbers.RowSave()) << Errors();
        return m_numbers.GetCurrentRFI();
    }
    // Gives a stored number a history: the movement points to it through ksm_sn, and its status is
    // the one the number had at that time.
    void Movement(unsigned long number, const char* status)
    {
        EXPECT_TRUE(m_moves.RowAdd());
        m_moves.Set("ksm_kit", 5L);
        m_moves.Set("ksm_sn", number);
        m_moves.Set("ksm_type", "A");
        m_moves.Set("ksm_dt", "2024-05-17");
        m_moves.Set("ksm_cnt", 1L);
        m_moves.Set("ksm_qty", CDecimal(1));
        m_moves.Set("ksm_s_1", status);
        EXPECT_TRUE(m_moves.RowSave()) << Errors();
    }
    // Builds the text expected from a refused change, with the names of both statuses. Going from
    // 1 to 8, for instance, names the same status twice, as both are called _sSold.
    std::string Message(char current, char wanted)
    {
        return std::string(qvString2(nullptr, "_eInvalid_SN_status_change")) + ": " +
               qvString2(nullptr, CStockSN::GetSNStatusName(static_cast<unsigned char>(current))) + " / " +
               qvString2(nullptr, CStockSN::GetSNStatusName(static_cast<unsigned char>(wanted)));
    }

    CStockSN m_numbers;
    CStockSNMove m_moves;
};

TEST_F(SerialNumbers, TableHasItsArticleIndex)
{
    EXPECT_EQ(RowList("SELECT column_name FROM information_schema.statistics WHERE table_schema=DATABASE() AND "
                   "table_name='stk_sn' AND index_name='ix_stk_sn_ksn_kit'"),
              std::vector<std::string>{"ksn_kit"});
    // A count of 0: the movements table must not have this column.
    EXPECT_EQ(Count("information_schema.columns WHERE table_schema=DATABASE() AND table_name='stk_sn_mov' AND "
                    "column_name='dt_modified'"),
              "0");
}

TEST_F(SerialNumbers, CounterAddedToAnOlderTableStartsAtZero)
{
    Number("SN1", "0");
    Number("SN2", "1");
    // Turns the table back into its older form after the rows are stored, so the column has to be
    // added to a table that is not empty.
    Sql("ALTER TABLE stk_sn DROP COLUMN ksn_cnt");
    // A new object does the check, because m_numbers already had its table checked in SetUp.
    CStockSN numbers;
    ASSERT_TRUE(numbers.CheckSQLTable()) << Errors();
    EXPECT_EQ(RowList("SELECT ksn_id, ksn_cnt FROM stk_sn ORDER BY ksn_id"), (std::vector<std::string>{"SN1|0", "SN2|0"}));
}

TEST_F(SerialNumbers, StatusOfEachMovementKind)
{
    // The second value is a status character, except for the last two, where it is the number 0
    // and not the character '0'. It stands for a movement without a status, and the lower-case a
    // shows that the letters are case-sensitive.
    const std::vector<std::pair<char, unsigned>> cases = {
        {'0', 'N'}, {'A', '0'}, {'E', '0'}, {'I', '0'}, {'T', '0'}, {'D', '2'}, {'F', '9'},
        {'M', '5'}, {'Q', '7'}, {'R', '3'}, {'S', '8'}, {'U', '1'}, {'X', 0},   {'a', 0},
    };
    for (const auto& [movement, status] : cases)
        EXPECT_EQ(CStockSN::GetSNStatus(static_cast<unsigned char>(movement)), status) << movement;

    // Two codes may share a name, as 8 and 1 do. A code without a name of its own is answered as
    // its own text.
    EXPECT_STREQ(CStockSN::GetSNStatusName('8'), "_sSold");
    EXPECT_STREQ(CStockSN::GetSNStatusName('1'), "_sSold");
    EXPECT_STREQ(CStockSN::GetSNStatusName('7'), "_sNot_available");
    EXPECT_STREQ(CStockSN::GetSNStatusName('4'), "4");
    EXPECT_STREQ(CStockSN::GetSNStatusName('-'), "-");
    EXPECT_STREQ(CStockSN::GetSNStatusName('N'), "N");
}

TEST_F(SerialNumbers, StatusChangeRules)
{
    // This number is sold now but has a movement that made it available. That history is the only
    // difference between cases 14 and 15, which have the same input and opposite results.
    const unsigned long soldWithHistory = Number("SOLD-H", "1");
    Movement(soldWithHistory, "0");
    // A case puts a number with the current status before ValidStatusChange and states the answer
    // and the flags expected. The movement and the wanted status are given separately, so a case
    // may pair them in ways GetSNStatus would not, such as S with 2.
    struct Case {
        const char* current;    // ksn_s_1 of the number ("" none yet)
        char movement;
        char wanted;
        const char* docType;
        bool sameStatusOK;
        bool accepted;
        unsigned flags;
    };
    const Case cases[] = {
        {"", 'S', '2', "Ic", false, true, 0},      // no status yet: anything goes
        {"N", 'S', '7', "Ic", false, true, 0},
        {"1", 'D', '2', "Dc", false, true, 0},     // a sold number returned by the customer
        {"8", 'D', '2', "Dc", false, true, 0},
        {"0", 'D', '2', "Dc", false, false, 0},    // one in stock cannot be returned
        {"-", 'A', '0', "Ac", false, true, 0},
        {"7", 'A', '0', "Ac", false, true, 0},
        {"3", 'M', '5', "Ms", false, true, 0},
        {"9", 'A', '0', "Ac", false, true, 0},
        {"0", 'T', '0', "Tc", false, true, 0},     // stock to stock by a transfer
        {"2", 'T', '5', "Tc", false, true, 0},
        {"0", 'A', '0', "Ac", false, false, 0},
        {"0", 'A', '0', "Ac", true, true, 0},      // keeping the status while modifying
        {"1", 'A', '0', "Ac", false, true, 1},     // sold, never made available: accepted, flagged
        {"1", 'A', '0', "Ac", false, false, 0},    // the same with a history: see SOLD-H below
        {"0", 'S', '8', "Ic", false, true, 0},
        {"2", 'U', '1', "Ic", false, true, 0},
        {"-", 'F', '9', "Fa", false, true, 0},
        {"1", 'S', '8', "Nc", false, true, 0},     // selling again on a credit note
        {"1", 'S', '8', "Ic", false, false, 0},
        {"1", 'U', '1', "Ic", true, true, 0},
        {"1", 'U', '1', "Ic", false, false, 0},
        {"5", 'S', '8', "Ic", false, false, 0},
        {"0", 'R', '3', "Rs", false, true, 0},
        {"5", 'Q', '7', "Qa", false, true, 0},
        {"2", 'R', '3', "Rs", false, true, 0},
        {"1", 'R', '3', "Rs", false, false, 0},
        {"9", 'S', '2', "Dc", false, false, 0},
        {"0", '0', 'N', "Ic", false, true, 0},
        {"0", 'X', '4', "Ic", false, false, 0},    // an unknown status
        {"4", 'X', '4', "Ic", true, true, 0},
    };
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        SCOPED_TRACE(std::string("case ") + std::to_string(row) + ": '" + c.current + "' -> " + c.wanted);
        // Tied to the position in the list. A case inserted or removed above the fifteenth means
        // changing this number.
        const bool withHistory = row == 15;
        // Each case gets its own stored number, named after its position, so no case sees
        // movements or a status from another.
        const unsigned long id = withHistory ? soldWithHistory : Number(("SN" + std::to_string(row)).c_str(), c.current);
        ASSERT_TRUE(m_numbers.RowLoad(id));
        std::string message;
        const bool accepted = m_numbers.ValidStatusChange(static_cast<unsigned char>(c.movement),
                                                          static_cast<unsigned char>(c.wanted), c.docType,
                                                          c.sameStatusOK, &message);
        EXPECT_EQ(accepted, c.accepted);
        // The one object is used throughout. Case 14 leaves the flags at 1 and case 15 expects 0
        // although it is refused, so a value from an earlier case must not linger.
        EXPECT_EQ(m_numbers.GetStatusChangeFlags(), c.flags);
        // An accepted change must leave the text empty, even when it is flagged.
        EXPECT_EQ(message, c.accepted ? "" : Message(c.current[0], c.wanted));
    }
}

TEST_F(SerialNumbers, ReturnsOfUnrecordedNumbersOnlyInform)
{
    unsigned highest = 0;
    StringArray list;
    // The status '-' accepts both changes below. What differs is the severity of the message each
    // one leaves behind.
    const unsigned long id = Number("NEW-1", "-");
    ASSERT_TRUE(m_numbers.RowLoad(id));
    // Without a place for the message, the result is read from the common error list: one entry,
    // at information level, naming the number.
    EXPECT_TRUE(m_numbers.ValidStatusChange('D', '2', "Dc", false));
    GetErrors(&highest, list);
    EXPECT_EQ(highest, static_cast<unsigned>(errInformation));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], std::string(qvString2(nullptr, "_sInvalid_SN")) + ": NEW-1");

    // Both the common list and the local copy are emptied, so the count of 1 further down belongs
    // to the second call alone.
    ClearErrors();
    list.clear();
    // Accepted as well, but reported at the higher level errInvalidInput. A true answer therefore
    // does not mean that nothing was reported.
    EXPECT_TRUE(m_numbers.ValidStatusChange('R', '3', "Rs", false));
    GetErrors(&highest, list);
    EXPECT_EQ(highest, static_cast<unsigned>(errInvalidInput));
    EXPECT_EQ(list.size(), 1u);
    ClearErrors();
}

TEST_F(SerialNumbers, CopiesKeepTheStatusChangeFlags)
{
    CStockSN fresh;
    // The value before any check has been made. It differs from 0 and 1, so it cannot be mistaken
    // for a result.
    EXPECT_EQ(fresh.GetStatusChangeFlags(), 0x7fffffffu);
    // Sold and without movements, as in case 14 of the rules, which is how the flags come to be 1.
    const unsigned long id = Number("SN-C", "1");
    ASSERT_TRUE(m_numbers.RowLoad(id));
    EXPECT_TRUE(m_numbers.ValidStatusChange('A', '0', "Ac", false));
    // Copy construction and assignment are checked separately. The assignment must also replace
    // the starting value that fresh still holds.
    CStockSN copy(m_numbers);
    EXPECT_EQ(copy.GetStatusChangeFlags(), 1u);
    fresh = m_numbers;
    EXPECT_EQ(fresh.GetStatusChangeFlags(), 1u);
}

TEST_F(SerialNumbers, OptionLists)
{
    COptions types, places, none;
    EXPECT_TRUE(m_numbers.OnAddOptions("ksn_type", types));
    EXPECT_EQ(types.size(), 2u);
    EXPECT_STREQ(types.LookupKey("L"), qvString2(nullptr, "_sBatch_Number"));
    // The location list is read from the warehouse table, so that table has to exist and hold rows
    // first. Two warehouses give two options.
    CWarehouseFile warehouses;
    ASSERT_TRUE(warehouses.CheckSQLTable()) << Errors();
    Sql("INSERT INTO stk_warehouse (kwh_id) VALUES ('W1'), ('W2')");
    EXPECT_TRUE(m_numbers.OnAddOptions("ksn_loc2", places));
    EXPECT_EQ(places.size(), 2u);
    // Columns without an option list answer false, in both tables.
    EXPECT_FALSE(m_numbers.OnAddOptions("ksn_id", none));
    EXPECT_FALSE(m_moves.OnAddOptions("ksm_type", none));
}

}  // namespace
}  // namespace stock_test
