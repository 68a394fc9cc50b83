// Couriers over a real company database: the seeded courier list, the configuration option lists
// (with the CTT default configuration) and the three import-file layouts, written to real files
// from stored rows and compared byte for byte.

#include "couriers.h"
#include "sysdata_fixture.h"

#include "cgi_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using sysdata_test::SysDataTest;

// A real file the export writes to; its whole content read back.
class ExportFile {
public:
    // tmpfile() gives an unnamed file that the system removes once it is closed, so nothing is
    // left on disk. It returns null on failure, and the destructor then skips fclose.
    ExportFile() : m_file(std::tmpfile()) {}
    ~ExportFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    FILE* Get() const { return m_file; }
    std::string Content()
    {
        // The stream was last used for writing; C requires a flush or a repositioning before the
        // same stream may be read.
        std::fflush(m_file);
        std::rewind(m_file);
        std::string text;
        // The character stays an int until it has been compared with EOF, so a byte of 0xFF is not
        // taken for the end of the file.
        for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file))
            text += static_cast<char>(c);
        return text;
    }

private:
    FILE* m_file;
};

class Couriers : public SysDataTest {
protected:
    // Stores a row with those values and loads it back into `table`.
    void StoreAndLoad(CShippingParcels& table, const std::vector<std::pair<const char*, const char*>>& values)
    {
        // A failed ASSERT leaves only this helper, not the test that called it: the test goes on
        // with a row that was not loaded.
        ASSERT_TRUE(table.CheckSQLTable()) << Errors();
        ASSERT_TRUE(table.RowAdd());
        // Set before the caller's values, so a list that names shp1_cfg itself would win.
        table.Set("shp1_cfg", 1L);
        for (const auto& [name, value] : values)
            ASSERT_TRUE(table.Set(name, value)) << name;
        ASSERT_TRUE(table.RowSave()) << Errors();
        // The row is read back by its own id, so the exports work on values as the database
        // returns them, not on the strings that were set.
        const unsigned long id = table.GetCurrentRFI();
        ASSERT_TRUE(table.RowLoad(id)) << Errors();
    }
    std::string OptionsText(COptions& options)
    {
        std::string text, key, label;
        // Entries are joined in list order as "key=label;", which lets one comparison check keys,
        // labels and order together. An empty list gives an empty text.
        for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label))
            text += key + "=" + label + ";";
        return text;
    }
};

TEST_F(Couriers, NewDatabaseHasTheFourCouriersAsOptions)
{
    CShippingCouriers couriers;
    ASSERT_TRUE(couriers.CheckSQLTable()) << Errors();
    // Ordering by rfi shows the sequence in which the couriers were seeded; they hold the ids 1 to
    // 4 used in the expectations below.
    EXPECT_EQ(One("SELECT GROUP_CONCAT(shpc_id ORDER BY rfi) FROM ship_couriers"), "CHRONOPOST,DHL,FEDEX,UPS");

    // These rows receive the ids 5 and 6. ANDERSON has the highest id but must be listed ahead of
    // CHRONOPOST, which tells name order from id order.
    Sql("INSERT INTO ship_couriers (shpc_id) VALUES ('_sAcme'), ('ANDERSON')");
    COptions options;
    ASSERT_TRUE(couriers.loadAsOptions(options));
    // Ordered by name as the server orders it; labels as stored (a leading "_" is no resource key).
    EXPECT_EQ(OptionsText(options),
              One("SELECT GROUP_CONCAT(CONCAT(rfi, '=', shpc_id, ';') ORDER BY shpc_id SEPARATOR '') FROM ship_couriers"));
    EXPECT_EQ(options.size(), 6u);
    // The five plain names must stand next to each other. An underscore sorts before letters in
    // some collations and after capitals in others, so the place of "_sAcme" is left open and it
    // is looked for separately.
    EXPECT_NE(OptionsText(options).find("6=ANDERSON;1=CHRONOPOST;2=DHL;3=FEDEX;4=UPS;"), std::string::npos);
    EXPECT_NE(OptionsText(options).find("5=_sAcme;"), std::string::npos);
    EXPECT_EQ(Errors(), "");

    // With its table gone the load must answer false and leave the caller's list empty.
    Sql("DROP TABLE ship_couriers");
    COptions none;
    ClearErrors();
    EXPECT_FALSE(couriers.loadAsOptions(none));
    EXPECT_EQ(none.size(), 0u);
}

TEST_F(Couriers, ConfigurationOptionsCarryTheCourierKeyBase)
{
    CShippingConfigCHRONO chrono;
    CShippingConfigCTT ctt;
    CShippingConfigDHL dhl;
    ASSERT_TRUE(chrono.CheckSQLTable() && ctt.CheckSQLTable() && dhl.CheckSQLTable()) << Errors();
    // Row 7 is inserted before row 3, yet AA02 is expected ahead of ZZ01: the list does not follow
    // the order of insertion.
    Sql("INSERT INTO shipping_chr_cfg (rfi, cfg1_acc) VALUES (7, 'ZZ01'), (3, 'AA02')");
    Sql("INSERT INTO shipping_dhl_cfg (rfi, cfg1_acc) VALUES (4, '123456')");
    Sql("INSERT INTO shipping_ctt_cfg (rfi, cfg1_acc) VALUES (9, 'C9')");

    COptions options;
    // The three calls add to one list. Each class puts its own base in front of the row id:
    // 1000000 + 7 gives 1000007 for CHRONO, 2000000 + 9 gives 2000009 for CTT. Rows with equal ids
    // in different tables thus keep different keys, as long as the ids stay below 1000000.
    ASSERT_TRUE(CShippingConfigCHRONO::ShippingOptions(options));
    ASSERT_TRUE(CShippingConfigCTT::ShippingOptions(options));
    ASSERT_TRUE(CShippingConfigDHL::ShippingOptions(options));
    EXPECT_EQ(OptionsText(options), "1000003=CHRONO: AA02;1000007=CHRONO: ZZ01;2000009=CTT: C9;3000004=DHL: 123456;");
    // The CTT table still holds just the row inserted above, so no default was added.
    EXPECT_EQ(One("SELECT COUNT(*) FROM shipping_ctt_cfg"), "1");
    EXPECT_EQ(Errors(), "");

    Sql("DROP TABLE shipping_dhl_cfg");
    ClearErrors();
    COptions none;
    EXPECT_FALSE(CShippingConfigDHL::ShippingOptions(none));
}

TEST_F(Couriers, CTTOptionsCreateTheDefaultConfigurationOnlyForAnEmptyList)
{
    CShippingConfigCHRONO chrono;
    CShippingConfigCTT ctt;
    ASSERT_TRUE(chrono.CheckSQLTable() && ctt.CheckSQLTable()) << Errors();
    Sql("INSERT INTO shipping_chr_cfg (cfg1_acc) VALUES ('CH1')");

    // A list that already offers Chronopost accounts gets no CTT default.
    COptions mixed;
    ASSERT_TRUE(CShippingConfigCHRONO::ShippingOptions(mixed));
    // Adding no entry is still a success here; false is what a missing table gives in the test
    // above.
    EXPECT_TRUE(CShippingConfigCTT::ShippingOptions(mixed));
    EXPECT_EQ(One("SELECT COUNT(*) FROM shipping_ctt_cfg"), "0");

    COptions empty;
    // Both conditions for the default are met now: the list is empty and the CTT table has no
    // rows, as the count above has just shown.
    ASSERT_TRUE(CShippingConfigCTT::ShippingOptions(empty)) << Errors();
    // CONCAT_WS skips NULL arguments, so without IFNULL a NULL cfg1_attach would vanish and shift
    // the later fields by one. The plain columns beside COUNT(*) are meaningful because the table
    // holds a single row.
    EXPECT_EQ(One("SELECT CONCAT_WS('|', COUNT(*), rfi, cfg1_acc, cfg1_srv, cfg1_ret, IFNULL(cfg1_attach, ''), "
                  "cfg1_satok, cfg1_signed, cfg1_collect, cfg1_descr) FROM shipping_ctt_cfg"),
              "1|1|1|1|0||0|0|0|(Default values)");
    // The key is 2000000 plus the new row's id 1, and the label shows its cfg1_acc, also "1".
    EXPECT_EQ(OptionsText(empty), "2000001=CTT: 1;");

    // Called again, the stored default is offered and no second one is made.
    COptions again;
    ASSERT_TRUE(CShippingConfigCTT::ShippingOptions(again));
    EXPECT_EQ(OptionsText(again), "2000001=CTT: 1;");
    EXPECT_EQ(One("SELECT COUNT(*) FROM shipping_ctt_cfg"), "1");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Couriers, CSVLinesEndEveryValueWithTheSeparator)
{
    // One file receives all three rows, so the order of the RowExport calls is the order of the
    // lines in the expected text.
    ExportFile file;
    CShippingCHRONO emptyRow;
    // Only shp1_id is filled and it is not among the exported columns: the line is 15 bare
    // separators, unquoted as long as ExportSetParams has not been called.
    StoreAndLoad(emptyRow, {{"shp1_id", "2024-03-01 10:00:00"}});
    ASSERT_TRUE(emptyRow.RowExport(file.Get()));

    // Every text column in order; separators and line breaks inside values are dropped.
    CShippingCTT ctt;
    StoreAndLoad(ctt, {{"shp1_id", "2024-03-01 10:00:00"}, {"shp1_cref", "FT 1/2"}, {"shp1_vols", "2"},
                       {"shp1_weight", "3"}, {"shp1_amount", "1.5"}, {"shp1_ent_name", "Ana+Rui\r\nLda"},
                       {"shp1_ent_pos", "P"}, {"shp1_person", "Rui"}, {"shp1_ent_adr1", "Rua A+B"},
                       {"shp1_ent_adr2", "Andar;2"}, {"shp1_ent_pc", "1000"}, {"shp1_ent_pc2", "001"},
                       {"shp1_srv", "1"}, {"shp1_descr", "\"caixa\""}, {"shp1_ret", "0"}, {"shp1_attach", "A"},
                       {"shp1_phone", "210000000"}, {"shp1_satok", "0"}, {"shp1_email", "a@b.pt"},
                       {"shp1_country", "PT"}, {"shp1_ignore", "x"}, {"shp1_signed", "1"}, {"shp1_collect", "C"}});
    // The separator is "+", so "Ana+Rui\r\nLda" becomes "AnaRuiLda" and "Rua A+B" becomes "Rua
    // AB", while the ";" in "Andar;2" and the quotes around caixa are kept.
    ASSERT_TRUE(ctt.RowExport(file.Get()));

    CShippingCHRONO chrono;
    StoreAndLoad(chrono, {{"shp1_acc", "12345678"}, {"shp1_srv", "E"}, {"shp1_ent_id", "C1"},
                          {"shp1_ent_name", "Bar; Lda"}, {"shp1_ent_adr1", "R1"}, {"shp1_ent_adr2", "R2\n"},
                          {"shp1_ent_pc", "1000-001"}, {"shp1_ent_adr3", "Lisboa"}, {"shp1_weight", "12"},
                          {"shp1_vols", "1"}, {"shp1_amount", "10.00"}, {"shp1_descr", "D"}, {"shp1_doc", "FT 1"},
                          {"shp1_person", "Rui"}, {"shp1_phone", "91"}});
    // The parameters must be set before the export they are meant for. With ";" as separator and
    // quoting on, "Bar; Lda" still loses its semicolon, although the quotes would have protected
    // it.
    chrono.ExportSetParams(';', true);
    ASSERT_TRUE(chrono.RowExport(file.Get()));

    EXPECT_EQ(file.Content(),
              std::string(15, ';') + "\r\n" +
                  "FT 1/2+2+3+1.5+AnaRuiLda+P+Rui+Rua AB+Andar;2+1000+001+1+\"caixa\"+0+A+210000000+0+a@b.pt+PT+x+1+C+"
                  "\r\n"
                  "\"12345678\";\"E\";\"C1\";\"Bar Lda\";\"R1\";\"R2\";\"1000-001\";\"Lisboa\";\"12\";\"1\";"
                  "\"10.00\";\"D\";\"FT 1\";\"Rui\";\"91\";\r\n");
}

TEST_F(Couriers, DHLLinesHoldTheirPositions)
{
    ExportFile file;
    CShippingDHL charged;
    StoreAndLoad(charged, {{"shp1_id", "2024-03-01 09:30:00"}, {"shp1_acc", "ACC001"}, {"shp1_ref", "REF-1"},
                           {"shp1_pcode", "N1"}, {"shp1_isl_srv", "S"}, {"shp1_ent_country", "PT"},
                           {"shp1_ent_name", "Ana"}, {"shp1_ent_adr1", "Rua"}, {"shp1_ent_adr2", "2"},
                           {"shp1_ent_pc", "1000-001"}, {"shp1_weight", "7"}, {"shp1_vols", "2"},
                           {"shp1_amount", "12.34"}, {"shp1_person", "Rui"}, {"shp1_phone", "912345678"},
                           {"shp1_cur", "EUR"}});
    ASSERT_TRUE(charged.RowExport(file.Get()));

    // Texts as long as their columns are cut to their fields; line breaks become blanks; numbers
    // that are no numbers read as 0; an amount of 0 shows neither currency nor "P".
    CShippingDHL full;
    // The c_str() pointers belong to temporary strings that live until the end of this statement.
    // StoreAndLoad is done with them when it returns; a list kept for later use would dangle.
    StoreAndLoad(full, {{"shp1_id", "2023-12-31 23:59:59"}, {"shp1_ent_country", "ES"},
                        {"shp1_ent_name", std::string(40, 'N').c_str()},
                        {"shp1_ent_adr1", ("L1\r\nL2" + std::string(34, 'A')).c_str()},
                        {"shp1_ent_adr2", std::string(20, 'B').c_str()}, {"shp1_ent_pc", "123456789"},
                        {"shp1_phone", "00351912345678"}, {"shp1_ref", std::string(35, 'R').c_str()},
                        {"shp1_weight", "abc"}, {"shp1_vols", ""}, {"shp1_amount", "x"}, {"shp1_cur", "EUR"},
                        {"shp1_person", std::string(32, 'P').c_str()}, {"shp1_pcode", "XYZ"}});
    ASSERT_TRUE(full.RowExport(file.Get()));

    const std::string content = file.Content();
    // A record is 567 characters plus CR and LF. The size is asserted first because the cuts below
    // rely on it: substr(569) throws when the text is shorter than that.
    ASSERT_EQ(content.size(), 2u * 569u) << content;
    const std::string first = content.substr(0, 569);
    const std::string second = content.substr(569);
    // Positions count from 1.
    auto at = [](const std::string& line, size_t from, size_t to) { return line.substr(from - 1, to - from + 1); };

    EXPECT_EQ(at(first, 1, 20), "       PT       00 S");
    EXPECT_EQ(at(first, 21, 60), "Ana" + std::string(37, ' '));
    // Postal code and phone take nine characters each, followed by a blank: "1000-001" is padded
    // by one, "912345678" fits exactly.
    EXPECT_EQ(at(first, 121, 139), "1000-001 912345678 ");
    // The reference fills 35 characters, then come "00", the 2 parcels as three digits and the
    // weight 7 twice as five digits: 35 + 2 + 3 + 5 + 5 = 50 positions.
    EXPECT_EQ(at(first, 140, 189), "REF-1" + std::string(30, ' ') + "00" + "002" + "00007" + "00007");
    // The amount is written in hundredths without a decimal point: 12.34 becomes 1234, padded to
    // eleven digits, then the currency and "P".
    EXPECT_EQ(at(first, 190, 204), "00000001234EURP");
    EXPECT_EQ(at(first, 205, 219), "000000000      ");
    EXPECT_EQ(at(first, 220, 259), "Rui" + std::string(37, ' '));
    EXPECT_EQ(at(first, 260, 300), std::string(41, ' '));
    // Day, month and year without separators, taken from the date in shp1_id.
    EXPECT_EQ(at(first, 301, 308), "01032024");
    EXPECT_EQ(at(first, 309, 433), std::string(125, ' '));
    EXPECT_EQ(at(first, 434, 439), "CPTN1 ");
    EXPECT_EQ(at(first, 440, 569), std::string(128, ' ') + "\r\n");

    EXPECT_EQ(at(second, 1, 20), "       ES       00  ");
    EXPECT_EQ(at(second, 21, 60), std::string(40, 'N'));
    // CR and LF turn into one blank each, so the text keeps its length: 2 + 2 + 2 + 34 fills the
    // 40 positions.
    EXPECT_EQ(at(second, 61, 100), "L1  L2" + std::string(34, 'A'));
    EXPECT_EQ(at(second, 101, 120), std::string(20, 'B'));
    // "00351912345678" is cut on the right to its first nine characters, "003519123".
    EXPECT_EQ(at(second, 121, 139), "123456789003519123 ");
    EXPECT_EQ(at(second, 140, 174), std::string(35, 'R'));
    // The adjacent literals join into 30 characters, one group per field. Currency and "P" are
    // four blanks although shp1_cur holds EUR.
    EXPECT_EQ(at(second, 175, 204), "00" "000" "00000" "00000" "00000000000" "    ");
    EXPECT_EQ(at(second, 220, 259), std::string(32, 'P') + std::string(8, ' '));
    EXPECT_EQ(at(second, 301, 308), "31122023");
    EXPECT_EQ(at(second, 434, 439), "CPTXYZ");
    // The index counts from 0, so the first line break stands right after the 567 characters; none
    // of the stored ones got through.
    EXPECT_EQ(second.find_first_of("\r\n"), 567u);
}

TEST_F(Couriers, RowExportWithoutAUsableOutputWritesNothing)
{
    CShippingCTT ctt;
    CShippingDHL dhl;
    // Neither object has a table or a stored row here: RowExport works from the values held in
    // memory.
    ctt.Set("shp1_cref", "X");
    dhl.Set("shp1_ref", "X");

    // fpOut is global and serves as fallback for a null file, so it is emptied to leave no output
    // at all and put back afterwards.
    FILE* saved = fpOut;
    fpOut = nullptr;
    EXPECT_FALSE(ctt.RowExport(nullptr));
    EXPECT_FALSE(dhl.RowExport(nullptr));

    // The current output is used when no file is given.
    ExportFile current;
    fpOut = current.Get();
    EXPECT_TRUE(ctt.RowExport(nullptr));
    // Restored before `current` goes out of scope and closes the file fpOut points to.
    fpOut = saved;
    // One filled column and 21 empty ones, each ended by its separator, make 22 plus signs.
    EXPECT_EQ(current.Content(), "X" + std::string(22, '+') + "\r\n");

    // An output already in error (a write to a file opened for reading failed): nothing is added.
    char path[] = "/tmp/kelm-courier-XXXXXX";
    // mkstemp writes the chosen name into `path`, which must therefore be a modifiable array. Only
    // the name is needed, so the descriptor is closed at once.
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    FILE* readOnly = std::fopen(path, "r");
    ASSERT_NE(readOnly, nullptr);
    // Writing to a stream opened for reading fails and sets its error flag, which stays set until
    // it is cleared; both exports below meet it.
    std::fputc('x', readOnly);
    ASSERT_TRUE(std::ferror(readOnly));
    EXPECT_FALSE(ctt.RowExport(readOnly));
    EXPECT_FALSE(dhl.RowExport(readOnly));
    std::fclose(readOnly);
    struct stat info {};
    // The size is taken after fclose, when buffered output would have reached the file.
    ASSERT_EQ(stat(path, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    unlink(path);
}

}  // namespace
