// Serial and batch numbers of a document: the lists kept per line, the move type by kind, and the
// buffer and the moves in the database (duplicates, awkward ids, the buffer's own connection).
#include "test_doc.h"

#include "engine_fixture.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

sn_node_stru Number(const char* id, unsigned long serial = 0, const char* date = "")
{
    sn_node_stru number;
    std::memset(static_cast<void*>(&number), 0, sizeof number);
    Put(number.id, id);
    number.serial = serial;
    number.item = 7;
    if (*date)
        number.date.SetDate(date, "yyyy-mm-dd");
    return number;
}

std::vector<std::string> Ids(const std::vector<sn_node_stru>& numbers)
{
    std::vector<std::string> ids;
    for (const sn_node_stru& number : numbers)
        ids.push_back(number.id);
    return ids;
}

}  // namespace

TEST(DocSerials, MoveTypeByLetterAndSide)
{
    struct Case {
        const char* typcod;
        const char* f2;
        const char* fgo;
        unsigned expected;
    };
    const Case cases[] = {
        {"1a", "", "", 'I'}, {"3a", "", "", 'I'}, {"2a", "", "", 'Q'}, {"4a", "", "", 'F'},  {"5a", "", "", 'E'},
        {"Rs", "", "", 'R'}, {"Rc", "", "", 'D'}, {"Ws", "", "", 'R'}, {"Wc", "", "", 'D'},
        {"Ac", "", "1", 'D'}, {"As", "", "3", 'R'}, {"Ac", "", "2", '0'}, {"Ac", "", "", '0'},
        {"Tc", "", "", 'S'}, {"Ts", "", "", 'E'}, {"Bc", "", "", 'S'}, {"Hs", "", "", 'E'},  {"Nc", "", "", 'S'},
        {"Ic", "", "", 'S'}, {"Is", "", "", 'E'}, {"Mc", "", "", 'S'}, {"Ic", "1", "", 0},   {"Sc", "1", "", 0},
        {"Xa", "", "", 'T'}, {"Oc", "", "", 0},   {"Pc", "", "", 0},   {"", "", "", 0},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        Put(doc.Header().dhd_typcod, c.typcod);
        Put(doc.Header().dhd_f_2, c.f2);
        Put(doc.Header().dhd_f_go, c.fgo);
        EXPECT_EQ(doc.GetSNMoveType(), c.expected) << c.typcod << " f2=" << c.f2 << " go=" << c.fgo;
    }
}

TEST(DocSerials, ListsAreMadeOncePerLine)
{
    TestDoc doc;
    doc.GetRows() = {NewLine("P00000", 31), NewLine("P00000", 32)};
    std::vector<sn_node_stru>& second = doc.GetSNMoves(1);
    EXPECT_TRUE(second.empty());
    ASSERT_EQ(doc.GetRowsSN().size(), 1u);
    EXPECT_EQ(doc.GetRowsSN()[0].line, 32u);
    EXPECT_EQ(doc.GetRowsSN()[0].index, 1);
    second.push_back(Number("X1"));
    EXPECT_EQ(&doc.GetSNMoves(1), &doc.GetRowsSN()[0].numbers);
    EXPECT_EQ(Ids(doc.GetSNMoves(1)), std::vector<std::string>{"X1"});
    EXPECT_EQ(doc.GetRowsSN().size(), 1u);

    // An index that is no line gets an empty list that belongs to no line.
    for (int index : {-1, 2}) {
        ClearErrors();
        doc.GetSNMoves(index).push_back(Number("lost"));
        EXPECT_TRUE(doc.GetSNMoves(index).empty()) << index;
        EXPECT_EQ(doc.GetRowsSN().size(), 1u);
        EXPECT_NE(ErrorText(), "") << index;
    }
    ClearErrors();
    EXPECT_FALSE(doc.LoadSNMoves(2));
}

TEST(DocSerials, HasSNItemsFollowsTheFifthStatusCharacter)
{
    TestDoc doc;
    doc.GetRows() = {NewLine("P00000", 1), NewLine("t00000", 2)};
    EXPECT_FALSE(doc.HasSNItems());
    for (const char* status : {"P00010", "p00020"}) {
        doc.GetRows()[1] = NewLine(status, 2);
        EXPECT_TRUE(doc.HasSNItems()) << status;
    }
    doc.GetRows()[1] = NewLine("P00030", 2);
    EXPECT_FALSE(doc.HasSNItems());
}

namespace engine_test {
namespace {

class DocSerialsStored : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_doc.SetRFI(900);
        m_doc.GetRows() = {NewLine("P00010", 31), NewLine("P00010", 32)};
    }
    std::string Buffer() { return Rows("SELECT snb_dhd, snb_dit, snb_kit, snb_id, snb_sn FROM doc_c_snb ORDER BY rfi"); }

    TestDoc m_doc{etCustomer};
};

TEST_F(DocSerialsStored, ANumberTwiceInALineStoresTheFirstAndFailsOnTheSecond)
{
    m_doc.GetSNMoves(0) = {Number("SN-0001", m_world.serial1), Number("SN-0002"), Number("SN-0001")};
    EXPECT_FALSE(m_doc.StoreSNBuffer(31));
    EXPECT_EQ(Errors(), "SN-0001: Duplicated S/N|");
    EXPECT_EQ(Buffer(), "900|31|7|SN-0001|" + Id(m_world.serial1) + ";900|31|7|SN-0002|0");
}

TEST_F(DocSerialsStored, AwkwardIdsAreStoredAndReadBackExactly)
{
    const std::vector<std::string> ids = {"A'1", "B\\2%", "C\"3_%'", "D4"};
    for (const std::string& id : ids)
        m_doc.GetSNMoves(0).push_back(Number(id.c_str(), 0, "2024-02-29"));
    m_doc.GetSNMoves(1) = {Number("OTHER")};
    ASSERT_TRUE(m_doc.StoreSNBuffer(31)) << Errors();
    ASSERT_TRUE(m_doc.StoreSNBuffer(32)) << Errors();
    // Storing again replaces the line's rows and leaves the other line's alone.
    m_doc.GetSNMoves(0).pop_back();
    ASSERT_TRUE(m_doc.StoreSNBuffer(31)) << Errors();
    EXPECT_EQ(Count("doc_c_snb WHERE snb_dit=31"), "3");
    EXPECT_EQ(Count("doc_c_snb WHERE snb_dit=32"), "1");

    TestDoc loaded(etCustomer);
    loaded.GetRows() = {NewLine("P00010", 32), NewLine("P00010", 31)};
    ASSERT_TRUE(loaded.LoadSNBuffer(31)) << Errors();
    const std::vector<sn_node_stru>& numbers = loaded.GetSNMoves(1);
    EXPECT_EQ(Ids(numbers), std::vector<std::string>(ids.begin(), ids.end() - 1));
    for (const sn_node_stru& number : numbers) {
        EXPECT_EQ(number.line, 31u);
        EXPECT_EQ(number.item, 7u);
        EXPECT_STREQ(number.date.GetY4MD(), "2024-02-29");
        EXPECT_TRUE(number.date2.IsEmpty());
    }
    EXPECT_EQ(Errors(), "");
}

// The loading of a document reads the buffer inside its line scan: the buffer uses a connection of
// its own and leaves the main connection's open result alone.
TEST_F(DocSerialsStored, TheBufferIsReadBesideAnOpenCursorAndGoesBackToTheMainConnection)
{
    m_doc.GetSNMoves(0) = {Number("SN-0001"), Number("SN-0002")};
    ASSERT_TRUE(m_doc.StoreSNBuffer(31)) << Errors();
    CMyDB* main = ::GetDatabase();
    ASSERT_TRUE(main->Open("SELECT kit_id FROM stk_item ORDER BY rfi"));
    ASSERT_TRUE(main->Fetch());
    EXPECT_STREQ(main->GetColValue(1), "A1");

    TestDoc loaded(etCustomer);
    loaded.GetRows() = {NewLine("P00010", 31)};
    loaded.GetSNMoves(0) = {Number("stale")};
    ASSERT_TRUE(loaded.LoadSNBuffer(31)) << Errors();
    EXPECT_EQ(Ids(loaded.GetSNMoves(0)), (std::vector<std::string>{"SN-0001", "SN-0002"}));
    EXPECT_EQ(loaded.SNBuffer().GetDatabase(), main);

    ASSERT_TRUE(main->Fetch());
    EXPECT_STREQ(main->GetColValue(1), "SN1");
    main->Close();
}

TEST_F(DocSerialsStored, LinesThatAreNotInTheDocumentAreRefused)
{
    EXPECT_FALSE(m_doc.StoreSNBuffer(999));
    EXPECT_FALSE(m_doc.LoadSNBuffer(999));
    EXPECT_FALSE(m_doc.LoadSNMoves(2));
    EXPECT_FALSE(m_doc.LoadSNMoves(-1));
    EXPECT_EQ(Count("doc_c_snb"), "0");
}

TEST_F(DocSerialsStored, MovesOfAFinalDocumentAreReadFromTheSerialNumbers)
{
    auto move = [&](unsigned long serial, char side, unsigned long line) {
        return InsertId("INSERT INTO stk_sn_mov (ksm_kit, ksm_sn, ksm_type, ksm_ety, ksm_dit, ksm_dhd) VALUES (" +
                        Id(m_world.serialArticle) + ", " + Id(serial) + ", 'S', '" + std::string(1, side) + "', " +
                        Id(line) + ", 900)");
    };
    unsigned long first = move(m_world.serial1, 'c', 31);
    move(m_world.serial2, 's', 31);   // a supplier document's line of the same number
    move(m_world.serial2, 'c', 32);
    m_doc.GetSNMoves(0) = {Number("stale")};

    ASSERT_TRUE(m_doc.LoadSNMoves(0)) << Errors();
    const std::vector<sn_node_stru>& numbers = m_doc.GetSNMoves(0);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_STREQ(numbers[0].id, "SN-0001");
    EXPECT_EQ(numbers[0].serial, m_world.serial1);
    EXPECT_EQ(numbers[0].move, first);
    EXPECT_EQ(numbers[0].item, m_world.serialArticle);
    EXPECT_EQ(numbers[0].line, 31u);
    EXPECT_STREQ(numbers[0].date.GetY4MD(), "2024-01-15");
    EXPECT_STREQ(numbers[0].date2.GetY4MD(), "2029-01-15");

    Sql("DROP TABLE stk_sn_mov");
    ClearErrors();
    EXPECT_FALSE(m_doc.LoadSNMoves(0));
    ClearErrors();
}

}  // namespace
}  // namespace engine_test
