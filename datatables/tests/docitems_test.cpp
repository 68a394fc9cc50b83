// The tables a document owns besides its header: schema, row records, comments and reasons.

#include "doc_fixture.h"

#include "docitems.h"
#include "doctypes.h"
#include "paytypes.h"
#include "taxes.h"

#include "appcontext.h"
#include "cgi_output.h"

#include <cstring>
#include <memory>

namespace doc_test {

// Checks the tables that hang off a document header: lines, values, comments, serial numbers and
// reasons, together with the tax, payment, debt age and text tables. The schema test creates each
// table and compares it with what information_schema reports. The record tests save a filled
// struct with one object and load it with another. DocComments and DocReasons build on this class
// and create their own table in SetUp; elsewhere a test calls CheckSQLTable before it stores rows.
class DocTables : public DocTest {
protected:
    // Joins the rows with single blanks, so a whole list can be compared with one literal: "a" and
    // "b" give "a b", and no rows give an empty text.
    std::string Words(const std::vector<std::string>& rows)
    {
        std::string text;
        for (const std::string& row : rows)
            text += (text.empty() ? "" : " ") + row;
        return text;
    }
    // Lists the columns in table order, so a column that moved fails the test just like one that
    // is gone. DATABASE() limits the search to the test's own database, because information_schema
    // covers the whole server.
    std::string Columns(const std::string& table)
    {
        return Words(RowList("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                          "TABLE_NAME='" + table + "' ORDER BY ORDINAL_POSITION"));
    }
    // Secondary indexes, sorted: "u:" (unique) or "n:" and the columns in index order.
    std::string Indexes(const std::string& table)
    {
        // STATISTICS has one row for each column of an index, so the rows are grouped by index and
        // their columns joined in index order. An index over dit_type and dit_itm becomes
        // "n:dit_type,dit_itm". Sorting by this text and not by the index name keeps the names out
        // of the comparison.
        return Words(RowList("SELECT CONCAT(IF(MIN(NON_UNIQUE)=0,'u:','n:'), GROUP_CONCAT(COLUMN_NAME ORDER BY "
                          "SEQ_IN_INDEX SEPARATOR ',')) FROM information_schema.STATISTICS WHERE "
                          "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='" + table + "' AND INDEX_NAME<>'PRIMARY' "
                          "GROUP BY INDEX_NAME ORDER BY 1"));
    }
    std::string PrimaryKey(const std::string& table)
    {
        return One("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                   "TABLE_NAME='" + table + "' AND INDEX_NAME='PRIMARY'");
    }
    // COLUMN_TYPE includes length and decimals, as in "decimal(12,3)", so a change of size is
    // noticed and not only a change of kind.
    std::string ColumnType(const std::string& table, const std::string& column)
    {
        return One("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                   "TABLE_NAME='" + table + "' AND COLUMN_NAME='" + column + "'");
    }
};

// ---- Schema -------------------------------------------------------------------------------------------------

TEST_F(DocTables, EveryTableHasItsColumnsAndIndexes)
{
    // The first member is the end of the table name in the list by letter, and the full table name
    // in the list of fixed tables.
    struct Expected {
        const char* prefix;
        const char* columns;
        const char* indexes;
    };
    // The entries are matched by position with the tables array in the loop below, so both must
    // keep the same order.
    const Expected perLetter[] = {
        {"dit",
         "rfi dit_dhd dit_dt dit_typcod dit_type dit_itm dit_op1 dit_op1_id dit_op2 dit_op2_id dit_fam dit_kit_id "
         "dit_descr dit_descr2 dit_org dit_po_dhd dit_po_dit dit_po_ref dit_po_qty dit_qty dit_unit dit_vols dit_cur "
         "dit_exg dit_exdt dit_up dit_uc dit_dsc1 dit_dsc2 dit_dsc3 dit_dsc4 dit_dsc5 dit_tliq dit_tax dit_s_taxinc "
         "dit_tax2 dit_loc1 dit_loc2 dit_bdg dit_s_stt dit_s_qty dit_s_prc dit_s_pck dit_s_shp dit_s_lbl dit_s_stt2 "
         "dit_r_4 dit_pos dit_wrk dit_prj dit_order dit_srvemp dit_auxp1 dit_auxp2 dit_auxq1 dit_auxq2 dit_batch "
         "dit_bestbef dit_auxd1 dit_auxd2 dit_grossw dit_netw dit_unitvol dt_created dt_modified",
         "n:dit_dhd n:dit_dt n:dit_po_dit n:dit_type,dit_itm"},
        {"dvl", "rfi dvl_dhd dvl_type dvl_cur dvl_s_net dvl_amt dvl_netamt dvl_pct dvl_val dvl_bdg", "n:dvl_dhd"},
        {"dcm", "rfi dcm_dhd dcm_pri dcm_text dcm_dft dcm_ser", "n:dcm_dhd"},
        {"snb", "rfi snb_dhd snb_dit snb_kit snb_id snb_sn snb_dt snb_dt2 snb_mov snb_s_0 snb_s_1",
         "n:snb_dhd n:snb_dit,snb_kit"},
        {"dci", "rfi dci_type dci_dhd dci_dit dci_reason dci_text dci_pri", "n:dci_dhd n:dci_dit"},
    };
    // The same columns and indexes are expected for each letter; only the table name differs, such
    // as doc_c_dit for customers and doc_s_dit for suppliers.
    for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle}) {
        std::unique_ptr<CKelmTable> tables[] = {
            std::make_unique<CDocItems>(nullptr, letter), std::make_unique<CDocValue>(nullptr, letter),
            std::make_unique<CDocComment>(nullptr, letter), std::make_unique<CDocSNBuffer>(nullptr, letter),
            std::make_unique<CDocLineReason>(nullptr, letter)};
        for (size_t i = 0; i < std::size(tables); ++i) {
            const std::string name = std::string("doc_") + static_cast<char>(letter) + "_" + perLetter[i].prefix;
            SCOPED_TRACE(name);
            EXPECT_EQ(tables[i]->TableName(), name);
            // The database is new, so this call has to create the table before its schema can be
            // read.
            ASSERT_TRUE(tables[i]->CheckSQLTable()) << Errors();
            EXPECT_EQ(Columns(name), perLetter[i].columns);
            EXPECT_EQ(Indexes(name), perLetter[i].indexes);
            EXPECT_EQ(PrimaryKey(name), "rfi");
        }
    }
    // Column names say nothing about sizes, so two types are checked as samples, on a table that
    // the loop has created.
    EXPECT_EQ(ColumnType("doc_c_dit", "dit_dsc5"), "decimal(12,3)");
    EXPECT_EQ(ColumnType("doc_c_dit", "dit_descr"), "char(80)");

    CTaxes taxes;
    CPaymentTypes payments;
    CDebtAges ages;
    CTextBlock texts;
    const Expected fixed[] = {
        {"doc_taxes", "rfi tax_id tax tax_dft tax_code tax_to tax_s_rsn tax_reasons", "u:tax_id"},
        {"doc_pay_types", "rfi pay_id pay_title pay_type pay_s_drawer pay_s_dft pay_bnk pay_bnk_now pay_obs",
         "u:pay_id"},
        {"ent_debt_ages", "rfi age_days", "u:age_days"},
        {"sys_text", "rfi txt_id txt_lang txt_par txt_par2", "u:txt_id,txt_lang"},
    };
    // Same order as the list above, as the two are walked together.
    CKelmTable* fixedTables[] = {&taxes, &payments, &ages, &texts};
    for (size_t i = 0; i < std::size(fixed); ++i) {
        SCOPED_TRACE(fixed[i].prefix);
        EXPECT_STREQ(fixedTables[i]->TableName(), fixed[i].prefix);
        ASSERT_TRUE(fixedTables[i]->CheckSQLTable()) << Errors();
        EXPECT_EQ(Columns(fixed[i].prefix), fixed[i].columns);
        EXPECT_EQ(Indexes(fixed[i].prefix), fixed[i].indexes);
        EXPECT_EQ(PrimaryKey(fixed[i].prefix), "rfi");
    }
}

// ---- Row records ----------------------------------------------------------------------------------------------

namespace {

// Starts from an empty date, because a default CMyDateTime holds the current moment and would
// bring in a time of day.
CMyDateTime Day(int year, int month, int day)
{
    CMyDateTime date(0u);
    date.SetDate(year, month, day);
    return date;
}

// Adds a time to a plain day, for the columns that store both.
CMyDateTime Stamp(int year, int month, int day, const char* time)
{
    CMyDateTime date = Day(year, month, day);
    date.SetHoursMinutesSeconds(time);
    return date;
}

// Every member of a line with its own value.
void FillLine(dit_stru& r)
{
    // Clearing comes first, since it would wipe anything set before it. It also leaves rfi at 0,
    // so the record describes a line that is not stored yet.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    // The whole numbers run from 101 to 118 without a repeat, so two members swapped on the way to
    // the table or back cannot pass unnoticed.
    r.dit_dhd = 101;
    r.dit_dt = Day(2024, 1, 2);
    std::strcpy(r.dit_typcod, "Ic");
    std::strcpy(r.dit_type, "K");
    r.dit_itm = 102;
    r.dit_op1 = 103;
    std::strcpy(r.dit_op1_id, "RED");
    r.dit_op2 = 104;
    std::strcpy(r.dit_op2_id, "XL");
    r.dit_fam = 105;
    std::strcpy(r.dit_kit_id, "ART-001");
    // Both kinds of quote are in the text to show that it reaches the column unharmed by the SQL
    // around it.
    std::strcpy(r.dit_descr, "A description that is rather long, with 'quotes' and \"doubles\"");
    std::strcpy(r.dit_descr2, "second line");
    r.dit_org = 106;
    r.dit_po_dhd = 107;
    r.dit_po_dit = 108;
    std::strcpy(r.dit_po_ref, "PO 7");
    r.dit_po_qty = CDecimal("3.25");
    // A negative quantity checks that the sign survives.
    r.dit_qty = CDecimal("-2.125");
    std::strcpy(r.dit_unit, "kg");
    r.dit_vols = 109;
    std::strcpy(r.dit_cur, "USD");
    r.dit_exg = CDecimal("1.12345");   // the column keeps five decimals
    r.dit_exdt = Day(2024, 2, 29);
    r.dit_up = CDecimal("12.34567");
    r.dit_uc = CDecimal("7.5");
    r.dit_dsc1 = CDecimal("10");
    r.dit_dsc2 = CDecimal("2.5");
    r.dit_dsc3 = CDecimal("0.125");
    r.dit_dsc4 = CDecimal("1.5");
    // Uses all three decimals of its column, so any rounding would show.
    r.dit_dsc5 = CDecimal("99.999");
    r.dit_tliq = CDecimal("123456.78");
    r.dit_tax = CDecimal("23");
    std::strcpy(r.dit_s_taxinc, "1");
    r.dit_tax2 = CDecimal("0.15");
    r.dit_loc1 = 110;
    r.dit_loc2 = 111;
    r.dit_bdg = 112;
    std::strcpy(r.dit_s_stt, "D01000");
    r.dit_s_qty = CDecimal("1.5");
    std::strcpy(r.dit_s_prc, "1");
    std::strcpy(r.dit_s_pck, "2");
    std::strcpy(r.dit_s_shp, "3");
    std::strcpy(r.dit_s_lbl, "G");
    std::strcpy(r.dit_s_stt2, "100000");
    r.dit_r_4 = 113;
    r.dit_pos = 114;
    r.dit_wrk = 115;
    r.dit_prj = 116;
    r.dit_order = 117;
    r.dit_srvemp = 118;
    r.dit_auxp1 = CDecimal("1.1");
    r.dit_auxp2 = CDecimal("2.2");
    r.dit_auxq1 = CDecimal("3.3");
    r.dit_auxq2 = CDecimal("4.4");
    std::strcpy(r.dit_batch, "LOT-2024");
    r.dit_bestbef = Day(2025, 12, 31);
    r.dit_auxd1 = Day(2024, 3, 1);
    r.dit_auxd2 = Day(2024, 3, 2);
    std::strcpy(r.dit_grossw, "10.5 kg");
    std::strcpy(r.dit_netw, "10 kg");
    std::strcpy(r.dit_unitvol, "0.2 m3");
    // Both stamps lie in the past, so a save that put the current time in their place would be
    // noticed.
    r.dt_created = Stamp(2024, 1, 2, "03:04:05");
    r.dt_modified = Stamp(2024, 1, 3, "06:07:08");
}

// Writes both sides of a comparison with the same number of decimals, so that 3.25 and a stored
// 3.25000 count as equal. Returning a string makes EXPECT_EQ compare the characters and not two
// pointers.
std::string Text(const CDecimal& value, int decimals) { return value.ToString(decimals); }
// The string lets EXPECT_EQ compare contents; an empty date gives an empty text.
std::string DateTime(const CMyDateTime& value) { return value.GetDateTime(); }

}  // namespace

// Saves a line in which the members set by FillLine carry a value, loads it with another object
// and compares them one by one. A member added to the record needs a line here and one in
// FillLine, or a column left out of the reading or writing goes unnoticed.
TEST_F(DocTables, LineRecordRoundTripsEveryMember)
{
    CDocItems lines(nullptr, etCustomer);
    ASSERT_TRUE(lines.CheckSQLTable()) << Errors();
    auto record = std::make_unique<dit_stru>();
    FillLine(*record);
    ASSERT_TRUE(lines.RowAdd());
    ASSERT_TRUE(lines.SetData(*record));
    ASSERT_TRUE(lines.RowSave()) << Errors();
    const unsigned long id = lines.GetCurrentRFI();
    ASSERT_NE(id, 0u);

    // A separate object has nothing in memory from the save, so what it returns must come from the
    // table.
    CDocItems reader(nullptr, etCustomer);
    ASSERT_TRUE(reader.RowLoad(id)) << Errors();
    auto back = std::make_unique<dit_stru>();
    reader.GetData(*back);
    const dit_stru& a = *record;
    const dit_stru& b = *back;
    EXPECT_EQ(b.rfi, id);
    EXPECT_EQ(b.dit_dhd, a.dit_dhd);
    EXPECT_EQ(DateTime(b.dit_dt), DateTime(a.dit_dt));
    EXPECT_STREQ(b.dit_typcod, a.dit_typcod);
    EXPECT_STREQ(b.dit_type, a.dit_type);
    EXPECT_EQ(b.dit_itm, a.dit_itm);
    EXPECT_EQ(b.dit_op1, a.dit_op1);
    EXPECT_STREQ(b.dit_op1_id, a.dit_op1_id);
    EXPECT_EQ(b.dit_op2, a.dit_op2);
    EXPECT_STREQ(b.dit_op2_id, a.dit_op2_id);
    EXPECT_EQ(b.dit_fam, a.dit_fam);
    EXPECT_STREQ(b.dit_kit_id, a.dit_kit_id);
    EXPECT_STREQ(b.dit_descr, a.dit_descr);
    EXPECT_STREQ(b.dit_descr2, a.dit_descr2);
    EXPECT_EQ(b.dit_org, a.dit_org);
    EXPECT_EQ(b.dit_po_dhd, a.dit_po_dhd);
    EXPECT_EQ(b.dit_po_dit, a.dit_po_dit);
    EXPECT_STREQ(b.dit_po_ref, a.dit_po_ref);
    EXPECT_EQ(Text(b.dit_po_qty, 5), Text(a.dit_po_qty, 5));
    EXPECT_EQ(Text(b.dit_qty, 5), Text(a.dit_qty, 5));
    EXPECT_STREQ(b.dit_unit, a.dit_unit);
    EXPECT_EQ(b.dit_vols, a.dit_vols);
    EXPECT_STREQ(b.dit_cur, a.dit_cur);
    // Six decimals are compared, one more than the column keeps. This works because FillLine uses
    // a rate of five decimals: 1.123450 on both sides.
    EXPECT_EQ(Text(b.dit_exg, 6), Text(a.dit_exg, 6));
    EXPECT_EQ(DateTime(b.dit_exdt), DateTime(a.dit_exdt));
    EXPECT_EQ(Text(b.dit_up, 5), Text(a.dit_up, 5));
    EXPECT_EQ(Text(b.dit_uc, 5), Text(a.dit_uc, 5));
    EXPECT_EQ(Text(b.dit_dsc1, 3), Text(a.dit_dsc1, 3));
    EXPECT_EQ(Text(b.dit_dsc2, 3), Text(a.dit_dsc2, 3));
    EXPECT_EQ(Text(b.dit_dsc3, 3), Text(a.dit_dsc3, 3));
    EXPECT_EQ(Text(b.dit_dsc4, 3), Text(a.dit_dsc4, 3));
    EXPECT_EQ(Text(b.dit_dsc5, 3), Text(a.dit_dsc5, 3));
    EXPECT_EQ(Text(b.dit_tliq, 5), Text(a.dit_tliq, 5));
    EXPECT_EQ(Text(b.dit_tax, 3), Text(a.dit_tax, 3));
    EXPECT_STREQ(b.dit_s_taxinc, a.dit_s_taxinc);
    EXPECT_EQ(Text(b.dit_tax2, 5), Text(a.dit_tax2, 5));
    EXPECT_EQ(b.dit_loc1, a.dit_loc1);
    EXPECT_EQ(b.dit_loc2, a.dit_loc2);
    EXPECT_EQ(b.dit_bdg, a.dit_bdg);
    EXPECT_STREQ(b.dit_s_stt, a.dit_s_stt);
    EXPECT_EQ(Text(b.dit_s_qty, 5), Text(a.dit_s_qty, 5));
    EXPECT_STREQ(b.dit_s_prc, a.dit_s_prc);
    EXPECT_STREQ(b.dit_s_pck, a.dit_s_pck);
    EXPECT_STREQ(b.dit_s_shp, a.dit_s_shp);
    EXPECT_STREQ(b.dit_s_lbl, a.dit_s_lbl);
    EXPECT_STREQ(b.dit_s_stt2, a.dit_s_stt2);
    EXPECT_EQ(b.dit_r_4, a.dit_r_4);
    EXPECT_EQ(b.dit_pos, a.dit_pos);
    EXPECT_EQ(b.dit_wrk, a.dit_wrk);
    EXPECT_EQ(b.dit_prj, a.dit_prj);
    EXPECT_EQ(b.dit_order, a.dit_order);
    EXPECT_EQ(b.dit_srvemp, a.dit_srvemp);
    EXPECT_EQ(Text(b.dit_auxp1, 5), Text(a.dit_auxp1, 5));
    EXPECT_EQ(Text(b.dit_auxp2, 5), Text(a.dit_auxp2, 5));
    EXPECT_EQ(Text(b.dit_auxq1, 5), Text(a.dit_auxq1, 5));
    EXPECT_EQ(Text(b.dit_auxq2, 5), Text(a.dit_auxq2, 5));
    EXPECT_STREQ(b.dit_batch, a.dit_batch);
    EXPECT_EQ(DateTime(b.dit_bestbef), DateTime(a.dit_bestbef));
    EXPECT_EQ(DateTime(b.dit_auxd1), DateTime(a.dit_auxd1));
    EXPECT_EQ(DateTime(b.dit_auxd2), DateTime(a.dit_auxd2));
    EXPECT_STREQ(b.dit_grossw, a.dit_grossw);
    EXPECT_STREQ(b.dit_netw, a.dit_netw);
    EXPECT_STREQ(b.dit_unitvol, a.dit_unitvol);
    // The expected text is written out here, so the check does not depend on the saved record.
    EXPECT_EQ(DateTime(b.dt_created), "2024-01-02 03:04:05");
    EXPECT_EQ(DateTime(b.dt_modified), "2024-01-03 06:07:08");

    // The loaded record written back over another row stores the same values.
    ASSERT_TRUE(lines.RowAdd());
    ASSERT_TRUE(lines.SetData(b));
    // The loaded record brings the id of the first line along. Setting it to 0 makes the save add
    // a line under a new id.
    lines.Set("rfi", 0L);
    ASSERT_TRUE(lines.RowSave()) << Errors();
    const std::string columns = "dit_dt, dit_exdt, dit_bestbef, dit_qty, dit_dsc5, dit_descr, dt_created";
    EXPECT_EQ(One("SELECT " + columns + " FROM doc_c_dit WHERE rfi=" + std::to_string(lines.GetCurrentRFI())),
              One("SELECT " + columns + " FROM doc_c_dit WHERE rfi=" + std::to_string(id)));

    // Empty dates stay empty; without a current row the record is zeroed.
    CDocItems empty(nullptr, etCustomer);
    // The record still holds the loaded line, so the checks below show that GetData overwrites it
    // even when there is no row.
    empty.GetData(*back);
    EXPECT_EQ(back->rfi, 0u);
    EXPECT_TRUE(back->dit_dt.IsEmpty());
    EXPECT_TRUE(back->dit_qty.IsZero());
    EXPECT_STREQ(back->dit_descr, "");
}

// A line's dates as its record reads them, over stored values: the date (and for a date-time column,
// the time, midnight included) the column's text gives, and empty for NULL and the zero date.
TEST_F(DocTables, LineRecordReadsStoredDatesAsTheirTexts)
{
    CDocItems lines(nullptr, etCustomer);
    ASSERT_TRUE(lines.CheckSQLTable()) << Errors();
    // The first two members are pieces of SQL with their own quotes, so that NULL can be written
    // as a bare word.
    struct Case {
        const char* date;       // dit_dt, a date column (SQL, or NULL)
        const char* stamp;      // dt_created, a date-time column
        const char* dateText;   // what the record holds, as GetDateTime writes it ("" empty)
        const char* stampText;
    };
    // The dates sit on edges of the calendar: a leap day, both sides of a new year, 1 March of
    // 1900, which was no leap year, and the last date MySQL holds. NULL and the zero date must
    // both read as empty.
    const Case cases[] = {
        {"'2024-02-29'", "'2024-02-29 23:59:59'", "2024-02-29 00:00:00", "2024-02-29 23:59:59"},
        {"'2025-12-31'", "'2025-12-31 00:00:00'", "2025-12-31 00:00:00", "2025-12-31 00:00:00"},
        {"'2026-01-01'", "'2026-01-01 00:00:01'", "2026-01-01 00:00:00", "2026-01-01 00:00:01"},
        {"'1900-01-01'", "'1900-03-01 12:00:00'", "1900-01-01 00:00:00", "1900-03-01 12:00:00"},
        {"'9999-12-31'", "'9999-12-31 23:59:59'", "9999-12-31 00:00:00", "9999-12-31 23:59:59"},
        {"NULL", "NULL", "", ""},
        {"'0000-00-00'", "'0000-00-00 00:00:00'", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // The line is inserted with plain SQL, so the stored value is exactly the one of the case
        // and has not passed through the class under test.
        const unsigned long id = InsertId(std::string("INSERT INTO doc_c_dit (dit_dhd, dit_dt, dt_created) VALUES (1, ") +
                                          c.date + ", " + c.stamp + ")");
        CDocItems reader(nullptr, etCustomer);
        ASSERT_TRUE(reader.RowLoad(id)) << Errors();
        auto back = std::make_unique<dit_stru>();
        reader.GetData(*back);
        EXPECT_EQ(DateTime(back->dit_dt), c.dateText);
        EXPECT_EQ(DateTime(back->dt_created), c.stampText);
        // A date column's date has no time; a date-time column's always has one, as its text does.
        EXPECT_FALSE(back->dit_dt.HasTime());
        // An expected text means an expected time, even at midnight: 2025-12-31 00:00:00 must
        // still count as having one.
        EXPECT_EQ(back->dt_created.HasTime(), *c.stampText != '\0');
        // An empty date is a normal value, so NULL and the zero date must not set the error state
        // either.
        EXPECT_FALSE(back->dit_dt.Error());
        EXPECT_FALSE(back->dt_created.Error());
    }
}

TEST_F(DocTables, ValueRecordRoundTripsEveryMember)
{
    CDocValue values(nullptr, etSupplier);
    ASSERT_TRUE(values.CheckSQLTable()) << Errors();
    dvl_stru record;
    // Clears the members not set below, among them rfi, so that the record stands for a new row.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.dvl_dhd = 77;
    std::strcpy(record.dvl_type, "TI");
    std::strcpy(record.dvl_cur, "EUR");
    std::strcpy(record.dvl_s_net, "1");
    // The amounts belong together: 23 percent of 150 is 34.5, and both added give 184.5. The test
    // only stores and reads them; it does not ask the class to work them out.
    record.dvl_amt = CDecimal("150");
    record.dvl_netamt = CDecimal("184.5");
    record.dvl_pct = CDecimal("23");
    record.dvl_val = CDecimal("34.5");
    record.dvl_bdg = 9;
    ASSERT_TRUE(values.RowAdd());
    ASSERT_TRUE(values.SetData(record));
    ASSERT_TRUE(values.RowSave()) << Errors();
    const unsigned long id = values.GetCurrentRFI();

    // Loaded through a second object, so the values come from the supplier table and not from the
    // memory of the one that saved.
    CDocValue reader(nullptr, etSupplier);
    ASSERT_TRUE(reader.RowLoad(id));
    dvl_stru back;
    reader.GetData(back);
    EXPECT_EQ(back.rfi, id);
    EXPECT_EQ(back.dvl_dhd, 77);
    EXPECT_STREQ(back.dvl_type, "TI");
    EXPECT_STREQ(back.dvl_cur, "EUR");
    EXPECT_STREQ(back.dvl_s_net, "1");
    EXPECT_STREQ(back.dvl_amt.ToString(2), "150.00");
    EXPECT_STREQ(back.dvl_netamt.ToString(2), "184.50");
    EXPECT_STREQ(back.dvl_pct.ToString(3), "23.000");
    EXPECT_STREQ(back.dvl_val.ToString(2), "34.50");
    EXPECT_EQ(back.dvl_bdg, 9);
}

TEST_F(DocTables, NewRowsStartWithTheirDefaults)
{
    CDocItems lines(nullptr, etCustomer);
    // No table has been created for this test: RowAdd prepares the row in memory, and nothing is
    // stored.
    ASSERT_TRUE(lines.RowAdd());
    EXPECT_STREQ(lines.GetStr("dit_s_stt"), "000000");
    EXPECT_STREQ(lines.GetStr("dit_s_stt2"), "000000");

    CDocComment comments(nullptr, etCustomer);
    // The two values are set before RowAdd to show that it replaces them: 5 and 3 both become 0,
    // and the priority starts at 1.
    comments.Set("dcm_dhd", 5L);
    comments.Set("dcm_ser", 3L);
    ASSERT_TRUE(comments.RowAdd());
    EXPECT_STREQ(comments.GetStr("dcm_dhd"), "0");
    EXPECT_STREQ(comments.GetStr("dcm_pri"), "1");
    EXPECT_STREQ(comments.GetStr("dcm_ser"), "0");

    // Every column but the date can be imported.
    unsigned importable = 0;
    // Each column that may be imported adds 1, so the sum must be one less than the number of
    // columns. The check after it names dit_dt as the one refused.
    for (CCol& column : lines.GetCols())
        importable += lines.OnListImportCol(column);
    EXPECT_EQ(importable, lines.GetCols().size() - 1);
    EXPECT_FALSE(lines.OnListImportCol(*lines.GetCol("dit_dt")));
}

TEST_F(DocTables, OptionListsOfValueLinesAndComments)
{
    // This also creates the currency table, so it has to come before the INSERT. EUR and the two
    // added codes make the three entries, and the base currency is the one preselected.
    BaseCurrency("EUR");
    Sql("INSERT INTO sys_currencies (cur_id) VALUES ('USD'), ('GBP')");
    CDocValue values(nullptr, etCustomer);
    COptions currencies;
    EXPECT_TRUE(values.OnAddOptions("dvl_cur", currencies));
    EXPECT_EQ(currencies.size(), 3u);
    EXPECT_EQ(currencies.m_sSelected, "EUR");
    // A column without a list answers false.
    EXPECT_FALSE(values.OnAddOptions("dvl_type", currencies));

    CDocumentSeries series;
    ASSERT_TRUE(series.CheckSQLTable()) << Errors();
    // Two of the four series fit a customer table in the language PT that the fixture sets. FC
    // belongs to suppliers and FE is in another language.
    Sql("INSERT INTO doc_series (ser_ent, ser_lang, ser_id) VALUES ('c','PT','FT'), ('c','PT','FS'), "
        "('s','PT','FC'), ('c','EN.US','FE')");
    CDocComment comments(nullptr, etCustomer);
    COptions choices;
    EXPECT_TRUE(comments.OnAddOptions("dcm_ser", choices));
    std::vector<std::string> labels;
    std::string key, label;
    // Walks the list in its own order, because the order is part of the check: the empty choice
    // first, then FS before FT although FT was inserted first.
    for (bool more = choices.GetFirst(key, label); more; more = choices.GetNext(key, label))
        labels.push_back(label);
    EXPECT_EQ(labels, (std::vector<std::string>{"", "FS", "FT"}));

    CDocItems lines(nullptr, etCustomer);
    COptions options;
    EXPECT_TRUE(lines.OnAddOptions("dit_op1", options));   // no company: no options in use
    EXPECT_EQ(options.size(), 0u);
    EXPECT_FALSE(lines.OnAddOptions("dit_cur", options));
}

// ---- Comments -------------------------------------------------------------------------------------------------

class DocComments : public DocTables {
protected:
    // Fills the comment table with rows that differ in document, series, priority and text, so
    // that the tests can tell from the result which rule picked a row.
    void SetUp() override
    {
        DocTables::SetUp();
        ASSERT_TRUE(m_comments.CheckSQLTable()) << Errors();
        // Templates (document 0) of no series, of series 4, of the service area; comments of document 8.
        Sql("INSERT INTO doc_c_dcm (dcm_dhd, dcm_pri, dcm_text, dcm_ser) VALUES "
            "(0, 3, 'third', 0), (0, 1, 'first', NULL), (0, 2, 'series four', 4), (0, 5, 'service', 9999), "
            "(0, 4, '', 0), (0, 6, 'series five', 5), (8, 2, 'doc two', 0), (8, 1, 'doc one', 0)");
    }
    // Uses a new object for each call, so no result of an earlier query can leak into the next.
    // The answer of LoadCmts is not needed here, because an empty list already says that nothing
    // was found.
    StringArray Load(unsigned long document, unsigned long series)
    {
        CDocComment fresh(nullptr, etCustomer);
        StringArray texts;
        fresh.LoadCmts(document, series, texts);
        return texts;
    }

    // Serves to create the table; the tests read through objects of their own.
    CDocComment m_comments{nullptr, etCustomer};
};

TEST_F(DocComments, LoadCmtsPicksBySeriesInPriorityOrder)
{
    typedef std::vector<std::string> Texts;
    // For document 0 and series 0, the templates of all series come back in the order of dcm_pri:
    // 1, 2, 3 and 6. Priority 4 is left out because its text is empty, and 5 because it belongs to
    // series 9999.
    EXPECT_EQ(Texts(Load(0, 0)), (Texts{"first", "series four", "third", "series five"}));
    // Series 9999 gets its own templates only, without the general ones.
    EXPECT_EQ(Texts(Load(0, 9999)), (Texts{"service"}));
    // Another series gets its own templates together with those of series 0 or NULL, so the one
    // for series 5 drops out.
    EXPECT_EQ(Texts(Load(0, 4)), (Texts{"first", "series four", "third"}));
    // The two comments were inserted in reverse order, so this shows that the priority decides and
    // not the order of storing.
    EXPECT_EQ(Texts(Load(8, 0)), (Texts{"doc one", "doc two"}));
    EXPECT_EQ(Texts(Load(9, 0)), Texts{});

    CDocComment comments(nullptr, etCustomer);
    // LoadCmts adds to the list it is given. With nothing found it answers false and leaves the
    // earlier entry in place.
    StringArray kept{"before"};
    EXPECT_FALSE(comments.LoadCmts(9, 0, kept));
    EXPECT_EQ(kept.size(), 1u);

    std::string text = "Header";
    CDocComment joined(nullptr, etCustomer);
    // The string form puts a line break before each text once there is something to separate.
    // "Header" is therefore followed by a break, while the empty string below gets none at its
    // start.
    EXPECT_TRUE(joined.LoadCmts(8, 0, text));
    EXPECT_EQ(text, "Header\ndoc one\ndoc two");
    std::string fresh;
    CDocComment again(nullptr, etCustomer);
    EXPECT_TRUE(again.LoadCmts(0, 9999, fresh));
    EXPECT_EQ(fresh, "service");

    // A table that is not there answers false.
    CDocComment missing(nullptr, etSupplier);
    StringArray none;
    EXPECT_FALSE(missing.LoadCmts(0, 0, none));
    EXPECT_TRUE(none.empty());
    ClearErrors();
}

TEST_F(DocComments, ListShowsTemplatesOutsideTheServiceArea)
{
    struct Case {
        const char* area;
        size_t rows;
    };
    // Six templates are stored under document 0. Area INV hides the one of series 9999 and shows
    // five, while area R shows all six. The template with an empty text counts here, unlike in
    // LoadCmts.
    for (Case c : {Case{"INV", 5}, Case{"R", 6}}) {
        SCOPED_TRACE(c.area);
        // The area is set before OnList is called, since the list depends on it.
        Frame.SetAreaCode(c.area);
        CDocComment list(nullptr, etCustomer);
        ASSERT_TRUE(list.RSDeclare(__FILE__, __LINE__));
        // OnList sets up the list's query, so it belongs after the declaration and before the
        // open.
        ASSERT_TRUE(list.OnList());
        ASSERT_TRUE(list.RSOpen()) << Errors();
        size_t rows = 0;
        while (list.RSFetch()) {
            // The comments of document 8 must stay out of the list in both areas.
            EXPECT_EQ(list.GetInt("dcm_dhd"), 0);
            ++rows;
        }
        list.RSClose();
        EXPECT_EQ(rows, c.rows);
    }
    // The area code is global and is not reset by the fixture, so it is cleared for later tests.
    Frame.SetAreaCode("");
}

// ---- Reasons --------------------------------------------------------------------------------------------------

class DocReasons : public DocTables {
protected:
    void SetUp() override
    {
        DocTables::SetUp();
        ASSERT_TRUE(m_reasons.CheckSQLTable()) << Errors();
    }
    // Writes each reason as type, line and text, such as "F:7:Broken", in the order the rows were
    // inserted. The argument is the condition of the query.
    std::string Stored(const char* where)
    {
        return Words(RowList(std::string("SELECT CONCAT(dci_type, ':', dci_dit, ':', dci_reason) FROM doc_c_dci WHERE ") +
                          where + " ORDER BY rfi"));
    }
    // Each call works like a separate request: a new object gets the reason and the text, and
    // SaveReason adds the document, the line and the kind. The answer is false when nothing was
    // stored.
    bool Save(unsigned long document, unsigned long line, CDocLineReason::ReasonType kind, const char* reason,
              const char* text = "")
    {
        CDocLineReason reasons(nullptr, etCustomer);
        reasons.Set("dci_reason", reason);
        reasons.Set("dci_text", text);
        return reasons.SaveReason(document, line, kind);
    }

    CDocLineReason m_reasons{nullptr, etCustomer};
};

TEST_F(DocReasons, SaveReplacesTheReasonOfTheSameLineAndKind)
{
    ASSERT_TRUE(Save(5, 0, CDocLineReason::reasonDocument, "Customer asked", "call on Monday")) << Errors();
    ASSERT_TRUE(Save(5, 7, CDocLineReason::reasonLine, "Broken"));
    ASSERT_TRUE(Save(5, 0, CDocLineReason::reasonVoided, "Typo"));
    ASSERT_TRUE(Save(5, 0, CDocLineReason::reasonDocument, "Price agreed"));
    // The second reason for the document replaced the first and stands last, behind the two saved
    // in between. So the old row was removed and a new one inserted; a row changed in place would
    // still be first.
    EXPECT_EQ(Stored("dci_dhd=5"), "F:7:Broken A:0:Typo C:0:Price agreed");

    // Empty and blank reasons store nothing and keep the old one.
    EXPECT_FALSE(Save(5, 7, CDocLineReason::reasonLine, ""));
    EXPECT_FALSE(Save(5, 7, CDocLineReason::reasonLine, "   "));
    EXPECT_EQ(Stored("dci_dhd=5 AND dci_type='F'"), "F:7:Broken");

    // A save that fails (the table is gone) keeps nothing half done.
    CDocLineReason missing(nullptr, etSupplier);
    missing.Set("dci_reason", "x");
    EXPECT_FALSE(missing.SaveReason(5, 7, CDocLineReason::reasonLine));
    ClearErrors();
    EXPECT_EQ(Stored("dci_dhd=5 AND dci_type='F'"), "F:7:Broken");
}

TEST_F(DocReasons, LoadFindsTrimmedReasons)
{
    Sql("INSERT INTO doc_c_dci (dci_type, dci_dhd, dci_dit, dci_reason, dci_text) VALUES "
        "('F', 5, 7, '  Broken seal ', 'more'), ('C', 5, 0, '   ', ''), ('F', 6, 9, 'Late', '')");
    CDocLineReason reasons(nullptr, etCustomer);
    EXPECT_TRUE(reasons.LoadReason(5, 7, CDocLineReason::reasonLine));
    EXPECT_STREQ(reasons.GetStr("dci_reason"), "Broken seal");
    EXPECT_STREQ(reasons.GetStr("dci_text"), "more");

    EXPECT_TRUE(reasons.LoadReason(6, CDocLineReason::kAnyLine, CDocLineReason::reasonLine));
    EXPECT_STREQ(reasons.GetStr("dci_reason"), "Late");
    EXPECT_FALSE(reasons.LoadReason(6, 8, CDocLineReason::reasonLine));
    EXPECT_STREQ(reasons.GetStr("dci_reason"), "");

    // Only blanks: no reason, and the row is left cleared.
    EXPECT_FALSE(reasons.LoadReason(5, 0, CDocLineReason::reasonDocument));
    EXPECT_STREQ(reasons.GetStr("dci_reason"), "");
    EXPECT_STREQ(reasons.GetStr("dci_type"), "");
    EXPECT_FALSE(reasons.LoadReason(5, 7, static_cast<CDocLineReason::ReasonType>('\'')));
}

TEST_F(DocReasons, SaveRefusesAnUnknownKind)
{
    // Fills the row by hand and calls RowSave directly, because SaveReason would set the type
    // itself.
    ASSERT_TRUE(m_reasons.RowAdd());
    m_reasons.Set("dci_type", "B");
    m_reasons.Set("dci_dhd", 5L);
    m_reasons.Set("dci_reason", "Anything");
    EXPECT_FALSE(m_reasons.RowSave());
    EXPECT_NE(Errors().find("Invalid dci_type: 'B'"), std::string::npos) << Errors();
    ClearErrors();

    // A valid kind without a reason is refused silently.
    m_reasons.Set("dci_type", "C");
    m_reasons.Set("dci_reason", "");
    EXPECT_FALSE(m_reasons.RowSave());
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dci"), "0");
}

TEST_F(DocReasons, InputWritesTheReasonBlock)
{
    std::string page;
    // Sends the page output into a string until the call with nullptr ends it. The string is
    // local, so the output must be turned back before the test returns.
    cgiOutputToString(&page);
    // The number 3 ends the field names, as in dci_reason_3, which keeps the blocks of several
    // lines apart in one form. The last argument holds the choices, one on each line.
    m_reasons.InputReason("_sReason", 0, 3, CDocLineReason::reasonLine, "Late", true, "Broken\nLate\n\nWrong item\n");
    cgiOutputToString(nullptr);
    EXPECT_NE(page.find("class=\"LineRsn\""), std::string::npos) << page;
    EXPECT_NE(page.find("class=\"title\""), std::string::npos) << page;
    EXPECT_NE(page.find("<select"), std::string::npos) << page;
    EXPECT_NE(page.find("dci_reason_3"), std::string::npos) << page;
    EXPECT_NE(page.find("Wrong item"), std::string::npos) << page;
    EXPECT_NE(page.find("dci_type_3"), std::string::npos) << page;
    // F is the stored letter of a line reason, the same one the save test finds in dci_type.
    EXPECT_NE(page.find("value=\"F\""), std::string::npos) << page;
    EXPECT_NE(page.find("&nbsp;"), std::string::npos) << page;
    EXPECT_NE(page.find("sSave"), std::string::npos) << page;

    COptions choices;
    // The object keeps the choices it was given by InputReason. The blank line among them is
    // skipped, so four breaks still give three entries.
    EXPECT_TRUE(m_reasons.OnAddOptions("dci_reason", choices));
    EXPECT_EQ(choices.size(), 3u);
    EXPECT_STREQ(choices.LookupKey("Late"), "Late");

    std::string plain;
    // A new object has no choices from the first call. With the flag off and no list given, the
    // block shows the reason but neither a selection nor the save control.
    CDocLineReason text(nullptr, etCustomer);
    cgiOutputToString(&plain);
    text.InputReason("_sReason", 0, 0, CDocLineReason::reasonDocument, "Why", false);
    cgiOutputToString(nullptr);
    EXPECT_EQ(plain.find("<select"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Why"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("sSave"), std::string::npos) << plain;
}

}  // namespace doc_test
