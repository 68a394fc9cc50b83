// Item lookup and line adding of the touch-screen sale against MariaDB and the real document engine:
// the lookup order with its length limits, blocked articles, record numbers and codes holding quotes,
// backslashes and "%"; the merge of a scanned item into its line, moved to the end in one transaction
// that a failed position write rolls back.
#include "positems.h"

#include "pos_world.h"

#include "test_cgi.h"
#include "test_text.h"

#include <mysql.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class POSItems : public pos_test::POSWorld {
protected:
    // An article (not traced by serial number) with its codes; blocked when asked.
    unsigned long Article(const std::string& code, const std::string& barCode1, const std::string& barCode2,
                          bool blocked = false, unsigned long id = 0)
    {
        const unsigned long article = InsertId("INSERT INTO stk_item (" + std::string(id ? "rfi, " : "") +
                        "kit_type, kit_id, kit_bc1, kit_bc2, kit_descr, kit_unit, kit_up, kit_uc, kit_tax, kit_stock, "
                        "kit_s_sn, kit_s_lot, kit_s_hdn, kit_s_comp, kit_s_blk) VALUES (" +
                        (id ? Id(id) + ", " : "") + "'R', '" + Escaped(code) + "', '" + Escaped(barCode1) + "', '" +
                        Escaped(barCode2) + "', 'Artigo', 'UN', 10, 6, 23, 100, '0', '0', '0', '0', '" +
                        (blocked ? "1" : "0") + "')");
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(article) + ", " +
            Id(m_world.warehouse1) + ", 100)");
        return article;
    }
    unsigned long Serial(const std::string& id, unsigned long article)
    {
        return InsertId("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_qty, ksn_stock, ksn_loc1, ksn_s_1) VALUES "
                        "('S', '" + id + "', " + Id(article) + ", 1, 1, " + Id(m_world.warehouse1) + ", '0')");
    }
    static std::string Escaped(const std::string& text)
    {
        return EscapeSQLWithoutConnection(text.data(), text.size());
    }
    // The kit ids of the sale's lines: as stored, by position, and as the document holds them.
    std::string Stored(unsigned long sale)
    {
        return One("SELECT GROUP_CONCAT(CONCAT(TRIM(dit_kit_id), '*', CAST(dit_qty AS DOUBLE)) ORDER BY dit_pos "
                   "SEPARATOR ' ') FROM doc_c_dit WHERE dit_dhd=" + Id(sale));
    }
    static std::string InMemory(CKelmDoc& sale)
    {
        std::string text;
        for (const dit_stru& line : sale.GetRows())
            text += (text.empty() ? "" : " ") + std::string(line.dit_kit_id) + "*" + line.dit_qty.ToString(0);
        return text;
    }
    // A sale of the lines A1, B1 and C1, each scanned once.
    std::unique_ptr<CTempQuorinDoc> ThreeLines()
    {
        Article("B1", "", "");
        Article("C1", "", "");
        auto sale = NewSale();
        for (const char* code : {"A1", "B1", "C1"})
            EXPECT_TRUE(Scan(*sale, code)) << code << Errors();
        return sale;
    }
    // Scans `code` on the sale with automatic quantities; true when the line was added.
    static bool Scan(CKelmDoc& sale, const char* code)
    {
        POSItemRef ref;
        ref.doc = &sale;
        ref.autoQty = 1;
        return FindPOSItem(ref, "#", code) && BuildPOSItem(ref) && AddPOSLine(ref);
    }
};

TEST_F(POSItems, LookupOrderLengthLimitsAndExactCodes)
{
    // Record 12 exists, and another article has the code "12".
    const unsigned long record12 = Article("REC12", "", "", false, 12);
    // An all-digit code is stored right-aligned in its 15 characters, as the article screens store it.
    const unsigned long code12 = Article(std::string(13, ' ') + "12", "", "");
    const unsigned long long15 = Article("ABCDEFGHIJKLMNO", "", "");
    const unsigned long bar16 = Article("BAR16", "1234567890123456", "");
    const unsigned long second16 = Article("SECOND16", "", "B2B2B2B2B2B2B2B2");
    const unsigned long bar21 = Article("BAR21", "BARCODE-TWENTY-ONE-21", "");
    const unsigned long blocked = Article("BLK", "BLKBC", "BLKBC2", true);
    const unsigned long serial16 = Serial("SERIAL-000000016", m_world.article);
    const unsigned long blockedSerial = Serial("BLKSN", blocked);
    Serial("SERIAL-NUMBER-20CHRS", m_world.article);
    const unsigned long quoted = Article("Q'1\\%", "", "");
    Article("", "", "EMPTYCODES");
    const unsigned long longService =
        InsertId("INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_tax) VALUES ('SRVLONGCODE1234', 'Longo', 5, 23)");
    (void)long15;
    (void)longService;
    (void)serial16;

    const std::string service = Id(m_world.service);
    const std::string serial16Rfi = Id(serial16), blockedSerialRfi = Id(blockedSerial);
    const struct {
        const char* name;
        const char* kind;
        const char* code;
        char foundKind;          // 0: nothing found
        unsigned long found;
        const char* serialRfi;   // the hidden "kit_sn_rfi" written, "" none
    } cases[] = {
        {"an empty code", "#", "", 0, 0, ""},
        {"only blanks", "#", "   ", 0, 0, ""},
        {"an article code", "#", "A1", 'P', m_world.article, ""},
        {"a service code", "#", "SRV", 'S', m_world.service, ""},
        {"P takes the record number before the code", "P", "12", 'P', record12, ""},
        {"# takes the code", "#", "12", 'P', code12, ""},
        {"S takes the service's record number", "S", service.c_str(), 'S', m_world.service, ""},
        {"12abc is no record number", "P", "12abc", 0, 0, ""},
        {"a record number that is not there is a code", "P", "999999", 0, 0, ""},
        {"a 16-character code is no article code", "#", "ABCDEFGHIJKLMNOX", 0, 0, ""},
        {"a 16-character code is no service code", "#", "SRVLONGCODE12345", 0, 0, ""},
        {"a 16-character bar code 1", "#", "1234567890123456", 'P', bar16, ""},
        {"a 16-character bar code 2", "#", "B2B2B2B2B2B2B2B2", 'P', second16, ""},
        {"a 16-character serial number", "#", "SERIAL-000000016", 'P', m_world.article, ""},
        {"a 21-character bar code", "#", "BARCODE-TWENTY-ONE-21", 'P', bar21, ""},
        {"a 21-character code is no serial number", "#", "SERIAL-NUMBER-20CHRSX", 0, 0, ""},
        {"a blocked article's code", "#", "BLK", 0, 0, ""},
        {"a blocked article's bar code", "#", "BLKBC", 0, 0, ""},
        {"a blocked article's bar code 2", "#", "BLKBC2", 0, 0, ""},
        {"a blocked article's serial number", "#", "BLKSN", 'P', blocked, ""},
        {"quotes, a backslash and %", "#", "Q'1\\%", 'P', quoted, ""},
        {"% is no wildcard", "#", "Q%", 0, 0, ""},
        {"_ is no wildcard", "#", "A_", 0, 0, ""},
        {"another kind", "X", "12", 'P', code12, ""},
    };
    auto sale = NewSale();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        POSItemRef ref;
        ref.doc = sale.get();
        bool found = false;
        const std::string page = Captured([&] { found = FindPOSItem(ref, c.kind, c.code); });
        EXPECT_EQ(found, c.foundKind != 0) << Errors();
        EXPECT_EQ(ref.kind, c.foundKind);
        EXPECT_EQ(ref.rfi, c.found);
        const bool bySerial = std::string(c.code) == "SERIAL-000000016" || std::string(c.code) == "BLKSN";
        EXPECT_EQ(::Count(page, "kit_sn_rfi"), bySerial ? 2u : 0u) << page;   // name and id
        if (bySerial) {
            const std::string serial = std::string(c.code) == "BLKSN" ? blockedSerialRfi : serial16Rfi;
            EXPECT_NE(page.find("value=\"" + serial + "\""), std::string::npos) << page;
            EXPECT_EQ(One("SELECT COUNT(*) FROM sys_rels WHERE rel_tab='stk_item' AND rel_obj=" + Id(ref.rfi)), "1");
        }
    }
}

TEST_F(POSItems, BuildPOSItemWantsAFoundItemOfAKnownKind)
{
    auto sale = NewSale();
    POSItemRef ref;
    ref.doc = sale.get();
    EXPECT_FALSE(BuildPOSItem(ref));
    ref.rfi = m_world.article;
    ref.kind = 'T';
    EXPECT_FALSE(BuildPOSItem(ref));
    ref.kind = 'P';
    ref.rfi = 999999;
    EXPECT_FALSE(BuildPOSItem(ref));
    // Nothing built: the line record holds no item, and nothing is added.
    EXPECT_FALSE(AddPOSLine(ref));
    EXPECT_EQ(Stored(sale->GetRFI()), "NULL");
}

TEST_F(POSItems, AScannedItemMergesIntoItsLineWhichMovesToTheEnd)
{
    auto sale = ThreeLines();
    const unsigned long id = sale->GetRFI();
    ASSERT_EQ(Stored(id), "A1*1 B1*1 C1*1");

    ASSERT_TRUE(Scan(*sale, "A1")) << Errors();
    EXPECT_EQ(Stored(id), "B1*1 C1*1 A1*2");
    EXPECT_EQ(InMemory(*sale), "B1*1 C1*1 A1*2");
    // The last line only takes the quantity.
    ASSERT_TRUE(Scan(*sale, "A1")) << Errors();
    EXPECT_EQ(Stored(id), "B1*1 C1*1 A1*3");
    EXPECT_EQ(InMemory(*sale), "B1*1 C1*1 A1*3");

    // Without automatic quantities the item gets a line of its own.
    POSItemRef ref;
    ref.doc = sale.get();
    ref.autoQty = 0;
    ASSERT_TRUE(FindPOSItem(ref, "#", "B1") && BuildPOSItem(ref) && AddPOSLine(ref)) << Errors();
    EXPECT_EQ(Stored(id), "B1*1 C1*1 A1*3 B1*1");
}

// A second connection holds the last line locked: the move cannot write that line's position, and
// the transaction is rolled back, so neither the stored positions nor the document's list change.
TEST_F(POSItems, AMoveThatCannotWriteAPositionKeepsTheOrder)
{
    auto sale = ThreeLines();
    const unsigned long id = sale->GetRFI();
    const std::string last = One("SELECT rfi FROM doc_c_dit WHERE dit_kit_id='C1' AND dit_dhd=" + Id(id));

    MYSQL* holder = m_testDb.Server().Connect(m_testDb.Name().c_str());
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(mysql_query(holder, "BEGIN"), 0);
    ASSERT_EQ(mysql_query(holder, ("SELECT * FROM doc_c_dit WHERE rfi=" + last + " FOR UPDATE").c_str()), 0);
    mysql_free_result(mysql_store_result(holder));
    ASSERT_TRUE(GetDatabase()->Execute("SET SESSION innodb_lock_wait_timeout=1"));

    Scan(*sale, "A1");
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    EXPECT_EQ(InMemory(*sale), "A1*2 B1*1 C1*1");
    mysql_query(holder, "ROLLBACK");
    mysql_close(holder);
    EXPECT_EQ(Stored(id), "A1*2 B1*1 C1*1");
    ClearErrors();
}

}  // namespace
