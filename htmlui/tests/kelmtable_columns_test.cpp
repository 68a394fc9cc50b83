// Column declarations, values and their texts, without a database.
#include "table_fixture.h"

#include "mydb.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using table_test::CompanyTable;
using table_test::ItemTable;

namespace {

// A table declaring the columns of the flag and size cases.
class DeclTable : public CKelmTable {
public:
    const char* ID() override { return "ent"; }
    const char* TableName() override { return "decl"; }
};

bool ErrorListed(const std::string& text)
{
    StringArray list;
    GetErrors(nullptr, list);
    return list.Find(text.c_str());
}

TEST(TableColumns, AddColEncodesFlagsSizesTitlesAndKinds)
{
    DeclTable t;
    struct Case {
        unsigned required, flags;
        const char* name;
        unsigned size;
        unsigned dispFlags, displayLength, bufferLength;
        bool lookup;
    } cases[] = {
        {0, 0, "ent_id", 10, 0x71000, 10, 10, false},          // "_id" in the name
        {1, 0, "ent_name", 40, 0x71000, 40, 40, false},        // required
        {0, 0, "ent_obs", 40, 0x31000, 40, 40, false},
        {0, 0x1000, "ent_hid", 40, 0x1000, 40, 40, false},     // explicit, shown nowhere
        {1, 0x71001, "Xlog_user", 40, 0x71001, 40, 40, true},
        {0, 0x1, "Xent_x", 40, 0x31000, 40, 40, true},         // lookup bit alone: default flags
        {0, 0, "ent_addr", 0x140050, 0x31000, 20, 80, false},
        {0, 0, "ent_long", 0x2800C8, 0x31000, 40, 200, false},
    };
    for (const Case& c : cases) {
        CCol* col = t.AddCol(c.required, c.flags, c.name, ftText, fdtChar, c.size);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(col->GetDispFlags(), c.dispFlags);
        EXPECT_EQ(col->GetDisplayLength(), c.displayLength);
        EXPECT_EQ(col->GetBufferLength(), c.bufferLength);
        EXPECT_EQ(col->Lookup(), c.lookup);
        EXPECT_EQ(col->Required(), c.required != 0);
        EXPECT_TRUE(col->IsNull());
        EXPECT_FALSE(col->IsModified());
        EXPECT_EQ(col->GetForm(), &t);
    }
    CCol* titled = t.AddCol(0, 0, "ent_t", ftHidden, fdtChar, 5, "_sOne", nullptr, "_sThree");
    EXPECT_STREQ(titled->GetTitle(1), "_sOne");
    EXPECT_STREQ(titled->GetTitle(2), "_sOne");
    EXPECT_STREQ(titled->GetTitle(3), "_sThree");
    EXPECT_STREQ(titled->GetTitle(4), "_sOne");
    EXPECT_TRUE(titled->Readonly());
    EXPECT_STREQ(t.GetCol("ent_obs")->GetTitle(1), "ent_obs");

    // Bind codes and the code and stamp columns.
    EXPECT_EQ(t.AddCol(0, 0, "a", ftQty, fdtQty, 0)->SQLType(), 15u);
    EXPECT_EQ(t.AddCol(0, 0, "b", ftXRate, fdtXRate, 0)->SQLType(), 14u);
    EXPECT_EQ(t.AddCol(0, 0, "c", ftInteger, fdtBigInt, 0)->SQLType(), 0u);
    EXPECT_TRUE(t.AddCol(0, 0, "doc_sqno", ftText, fdtChar, 20)->IsCode());
    EXPECT_FALSE(t.AddCol(0, 0, "doc_ser_long", ftText, fdtChar, 21)->IsCode());
    EXPECT_TRUE(t.AddCol(0, 0, "kit_fam", ftText, fdtChar, 10)->IsCode());
    EXPECT_TRUE(t.AddCol(0, 0, "dt_modified", ftLabel, fdtDateTime, 0)->IsTimeStamp());
    EXPECT_FALSE(t.AddCol(0, 0, "dt_mark", ftDate, fdtDate, 0)->IsTimeStamp());

    // Name lookup, iteration and suffixed names.
    EXPECT_EQ(t.GetCol("ENT_OBS"), nullptr);
    EXPECT_STREQ(t.GetFirstCol()->GetName(), "ent_id");
    EXPECT_STREQ(t.GetNextCol()->GetName(), "ent_name");
    EXPECT_STREQ(t.GetColIDSuffixed("ent_name"), "ent_name");
    EXPECT_STREQ(t.GetColIDSuffixed("nope"), "");
}

// GetCol answers the first column declared under exactly that name, also for columns declared after
// earlier lookups, and null for any other name.
TEST(TableColumns, GetColFindsTheFirstColumnOfExactlyThatName)
{
    DeclTable t;
    CCol* id = t.AddCol(0, 0, "ent_id", ftText, fdtChar, 10);
    CCol* name = t.AddCol(0, 0, "ent_name", ftText, fdtChar, 40);
    t.AddCol(0, 0, "ent_id", ftText, fdtChar, 20);   // a second column of a name: never found by it
    EXPECT_EQ(t.GetCol("ent_name"), name);              // a lookup before the last declarations
    CCol* late = t.AddCol(0, 0, "ent_late", ftText, fdtChar, 5);
    CCol* empty = t.AddCol(0, 0, nullptr, ftText, fdtChar, 5);
    const struct Case {
        const char* name;
        CCol* found;
    } cases[] = {
        {"ent_id", id},     {"ent_name", name}, {"ent_late", late}, {"", empty},
        {"ent", nullptr},   {"ent_id ", nullptr}, {"ENT_ID", nullptr}, {"ent_names", nullptr},
        {nullptr, nullptr},
    };
    for (int pass = 0; pass < 2; ++pass)   // the second from what the first looked up
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name ? c.name : "(null)");
            EXPECT_EQ(t.GetCol(c.name), c.found);
        }
    EXPECT_EQ(id->GetBufferLength(), 10u);
}

// A table of a hundred columns: each stays where AddCol put it while later ones are declared, every
// one is found by its name, and a list assigned over it keeps the columns both lists have where
// they were, and is then found by its own names only.
TEST(TableColumns, ManyColumnsStayPutAndAnAssignedListIsFoundByItsOwnNames)
{
    DeclTable t;
    std::vector<CCol*> declared;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "c" + std::to_string(i);
        declared.push_back(t.AddCol(0, 0, name.c_str(), ftText, fdtChar, 8));
        declared.back()->Set(name.c_str());
        if (i % 37 == 0)   // lookups between declarations, the index then takes in the later ones
            EXPECT_EQ(t.GetCol(name.c_str()), declared.back());
    }
    t.AddCol(0, 0, "c5", ftText, fdtChar, 8);   // a second column of a name is never found by it
    for (int i = 0; i < 100; ++i) {
        const std::string name = "c" + std::to_string(i);
        SCOPED_TRACE(name);
        EXPECT_EQ(&t.GetCols()[static_cast<size_t>(i)], declared[static_cast<size_t>(i)]);
        EXPECT_EQ(t.GetCol(name.c_str()), declared[static_cast<size_t>(i)]);
        EXPECT_STREQ(declared[static_cast<size_t>(i)]->GetString(), name.c_str());
    }
    EXPECT_EQ(t.GetCol("c100"), nullptr);

    for (const size_t size : {size_t{40}, size_t{130}}) {
        SCOPED_TRACE(size);
        DeclTable other;
        for (size_t i = 0; i < size; ++i)
            other.AddCol(0, 0, ("o" + std::to_string(i)).c_str(), ftText, fdtChar, 8)->Set("other");
        t.GetCols() = other.GetCols();
        ASSERT_EQ(t.GetCols().size(), size);
        EXPECT_EQ(&t.GetCols()[0], declared[0]);   // kept where it was, now the other list's column
        EXPECT_EQ(t.GetCol("c0"), nullptr);
        EXPECT_EQ(t.GetCol("c5"), nullptr);
        for (size_t i = 0; i < size; ++i) {
            CCol* found = t.GetCol(("o" + std::to_string(i)).c_str());
            ASSERT_EQ(found, &t.GetCols()[i]);
            EXPECT_STREQ(found->GetString(), "other");
        }
        other.GetCol("o1")->Set("changed");   // the lists' values stay their own
        EXPECT_STREQ(t.GetCol("o1")->GetString(), "other");
    }
}

// Two objects of one table hold their own values, flags and titles; the title keys they share keep
// the text each was declared with, also when one buffer held the keys of several declarations.
TEST(TableColumns, TwoObjectsOfATableKeepTheirOwnValuesAndTitles)
{
    ItemTable first;
    ItemTable second;
    first.Set("itm_name", "first");
    first.Set("itm_kind", "A");
    first.SetRequired("itm_name", false);
    first.GetCol("itm_name")->SetTitle("_sOther", 2);
    EXPECT_TRUE(second.GetCol("itm_name")->IsNull());
    EXPECT_STREQ(second.GetStr("itm_name"), "");
    EXPECT_TRUE(second.Required("itm_name"));
    EXPECT_STREQ(second.GetCol("itm_name")->GetTitle(2), "_sName");
    EXPECT_STREQ(first.GetCol("itm_name")->GetTitle(2), "_sOther");
    EXPECT_STREQ(first.GetCol("itm_name")->GetTitle(3), "_sName");
    EXPECT_EQ(&first.GetCol("itm_kind")->GetOptions(), &first.GetCol("itm_kind")->GetOptions());
    EXPECT_NE(&first.GetCol("itm_kind")->GetOptions(), &second.GetCol("itm_kind")->GetOptions());
    second.Set("itm_name", "second");
    EXPECT_STREQ(first.GetStr("itm_name"), "first");

    DeclTable t;
    char key[32];
    const char* const keys[] = {"_sFirst_Title", "_sSecond", "_sFirst_Title", "", "_sA_Much_Longer_Title_Key"};
    std::vector<CCol*> cols;
    for (const char* text : keys) {
        std::snprintf(key, sizeof key, "%s", text);
        cols.push_back(t.AddCol(0, 0, "col", ftText, fdtChar, 5, key, key));
    }
    std::snprintf(key, sizeof key, "%s", "_sSet_Later");
    cols[1]->SetTitle(key, 4);
    std::snprintf(key, sizeof key, "%s", "_sOverwritten");
    for (size_t i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string declared = keys[i];
        EXPECT_EQ(cols[i]->GetTitle(1), declared);
        EXPECT_EQ(cols[i]->GetTitle(2), declared);
        EXPECT_EQ(cols[i]->GetTitle(3), declared);
        EXPECT_EQ(cols[i]->GetTitle(4), i == 1 ? std::string("_sSet_Later") : declared);
    }
}

TEST(TableColumns, TextsAreCutTrimmedAndCodesRightAligned)
{
    ItemTable t;
    EXPECT_TRUE(t.Set("itm_name", "  Brown shoes   \t"));
    EXPECT_STREQ(t.GetStr("itm_name"), "  Brown shoes");
    EXPECT_STREQ(t.GetText("itm_name"), "Brown shoes");
    t.Set("itm_code", "0123456789ABCDEF");
    EXPECT_STREQ(t.GetStr("itm_code"), "0123456789AB");
    t.Set("itm_ser_id", "12");
    EXPECT_STREQ(t.GetStr("itm_ser_id"), "        12");
    t.Set("itm_ser_id", "  A12");
    EXPECT_STREQ(t.GetStr("itm_ser_id"), "A12");
    EXPECT_FALSE(t.Set("itm_count", "1"));   // unknown column: false
    CCol* name = t.GetCol("itm_name");
    EXPECT_TRUE(name->Set(name->GetString()));   // its own text: kept
    EXPECT_STREQ(t.GetStr("itm_name"), "  Brown shoes");
}

// In the UTF-8 build a column's width counts characters: accented letters at the width's edge are
// kept whole, the cut never splits one, and the server column has room for their bytes.
TEST(TableColumns, Utf8TextsKeepTheirWidthInCharacters)
{
    CParameters::SetParameter("UTF8", "1");
    CParameters::SetLoaded();
    ASSERT_TRUE(IsQuorinUTF8());
    DeclTable t;
    t.AddCol(0, 0, "ent_t", ftText, fdtChar, 4);
    const struct {
        const char* set;
        const char* kept;
    } cases[] = {
        {"abc\xC3\xA9z", "abc\xC3\xA9"},                         // "abcéz": four characters kept
        {"\xC3\xA7\xC3\xA3o\xC3\xA9", "\xC3\xA7\xC3\xA3o\xC3\xA9"},   // "çãoé": all four, 7 bytes
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},   // euro signs
        {"S\xC3\xA3o Jo\xC3\xA3o", "S\xC3\xA3o"},                 // "São João": trailing blank cut
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(t.Set("ent_t", c.set));
        EXPECT_STREQ(t.GetStr("ent_t"), c.kept) << c.set;
        EXPECT_TRUE(t.GetCol("ent_t")->TextFits(c.kept));
    }
    EXPECT_FALSE(t.GetCol("ent_t")->TextFits("abc\xC3\xA9z"));
    CMySQLDatabase db;
    EXPECT_STREQ(db.SQLColumnType(ftText, fdtChar, 4), "CHAR(16)");
    EXPECT_STREQ(db.SQLColumnType(ftText, fdtChar, 255), "VARCHAR(1020)");
}

TEST(TableColumns, ModifiedFollowsValueChanges)
{
    ItemTable t;
    CCol* name = t.GetCol("itm_name");
    t.RowClear();
    EXPECT_TRUE(name->IsNull());
    name->Set("x");
    EXPECT_TRUE(name->IsModified());
    EXPECT_FALSE(name->IsNull());
    name->Set("x");
    EXPECT_TRUE(name->IsModified());

    // The first Set after a clear marks the column even with the value it already has.
    t.RowClear();
    name->Set("");
    EXPECT_TRUE(name->IsModified());

    CCol* price = t.GetCol("itm_price");
    price->Set("1");
    price->SetModified(false);
    price->Set("1.00004");
    EXPECT_FALSE(price->IsModified());
    price->Set("1");
    price->Set("1.0002");
    EXPECT_TRUE(price->IsModified());

    CCol* count = t.GetCol("itm_doc");
    count->Set("0");
    count->SetModified(false);
    t.Set("itm_doc", 0);
    EXPECT_FALSE(count->IsModified());
    t.Set("itm_doc", 7);
    EXPECT_TRUE(count->IsModified());
}

TEST(TableColumns, TypedValuesAndTheirTexts)
{
    ItemTable t;
    EXPECT_TRUE(t.Set("itm_qty", CDecimal(2.1234567, 6)));
    EXPECT_STREQ(t.GetStr("itm_qty"), "2.12346");          // written with five decimals
    EXPECT_TRUE(t.Set("itm_rate", CDecimal(1.2345678, 6)));
    EXPECT_STREQ(t.GetStr("itm_rate"), "1.23457");          // read back with five
    t.Set("itm_price", "12.5");
    EXPECT_STREQ(t.GetStr("itm_price"), "12.50000");
    EXPECT_EQ(t.GetMoney("itm_price").ToString(2), std::string("12.50"));
    t.Set("itm_date", "2014-01-31");
    EXPECT_STREQ(t.GetStr("itm_date"), "2014-01-31");
    EXPECT_EQ(t.GetDateTime("itm_date").GetDay(), 31);
    t.Set("dt_created", CMyDateTime("2014-01-31 14:05:06"));
    EXPECT_STREQ(t.GetStr("dt_created"), "2014-01-31 14:05:06");
    t.Set("itm_big", "-9000000000");
    EXPECT_STREQ(t.GetStr("itm_big"), "-9000000000");       // all 64 bits
    t.Set("itm_line", 42UL);
    EXPECT_EQ(t.GetInt("itm_line"), 42);
    t.SetChar("itm_kind", 'B');
    EXPECT_STREQ(t.GetText("itm_kind"), "Beta");            // the option label
    EXPECT_EQ(t.GetCol("itm_kind")->GetOptions().m_sSelected, "B");

    // Empty by data kind.
    EXPECT_TRUE(t.GetCol("itm_doc")->Empty());
    t.Set("itm_price", "0.000");
    EXPECT_TRUE(t.GetCol("itm_price")->Empty());
    t.Set("itm_name", " \t");
    EXPECT_TRUE(t.GetCol("itm_name")->Empty());
    EXPECT_FALSE(t.SetIfEmpty("itm_code", "C1"));   // was empty: set
    EXPECT_TRUE(t.SetIfEmpty("itm_code", "C2"));    // was not: kept
    EXPECT_STREQ(t.GetStr("itm_code"), "C1");
}

// A number or a decimal set as such leaves the column as Set of its text does: the same value
// bits, text and flags, from a null column, from one holding another value (changed or equal at
// four decimals) and from one holding the same value.
TEST(TableColumns, NumbersAndDecimalsSetAsTheirTextsWould)
{
    // The text Set of a decimal's column would be given.
    class TextedItems : public ItemTable {
    public:
        using CKelmTable::DecimalText;
    };
    struct Held {
        const char* text;   // null: the column stays null (a cleared row)
    };
    const Held helds[] = {{nullptr}, {"0"}, {"1.00004"}, {"-2.5"}, {"123456.789"}, {"100000000000000000000"}};
    const double decimals[] = {0.0, -0.0, 1.0, 1.00004, 1.00005, 1.000049999, -1.000005, 2.675, 0.000005,
                               -0.0000049, 1.2345678912, -1234567.891234, 999999.999995, 0.1 + 0.2,
                               123456.789, 4294967295.999999, 1e14 + 0.123456, 9.99999999e14, 1e15, 1e20,
                               -1e30};
    const char* const decimalColumns[] = {"itm_price", "itm_qty", "itm_rate", "itm_pct"};
    const char* const textColumns[] = {"itm_name", "itm_kind"};
    auto same = [](CCol& a, CCol& b, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_STREQ(a.GetString(), b.GetString());
        if (a.GetDataType() != fdtChar) {
            EXPECT_EQ(std::memcmp(a.Buffer(), b.Buffer(), a.GetDataType() == fdtBigInt ? 8 : 4), 0);
        }
        EXPECT_EQ(a.IsModified(), b.IsModified());
        EXPECT_EQ(a.IsNull(), b.IsNull());
        EXPECT_EQ(a.HasValue(), b.HasValue());
    };
    // A held value as a loaded row holds it, or as a row written before (modified).
    auto prepare = [](ItemTable& t, const char* name, const char* held, bool loaded = true) {
        if (!held)
            return;
        t.GetCol(name)->Set(held);
        if (loaded)
            t.GetCol(name)->SetModified(false);
    };
    for (const Held& held : helds) {
        std::vector<const char*> columns(std::begin(decimalColumns), std::end(decimalColumns));
        columns.insert(columns.end(), std::begin(textColumns), std::end(textColumns));
        for (const char* name : columns) {
            for (double number : decimals) {
                for (bool loaded : {true, false}) {
                    TextedItems viaValue, viaText;
                    prepare(viaValue, name, held.text, loaded);
                    prepare(viaText, name, held.text, loaded);
                    CCol& a = *viaValue.GetCol(name);
                    CCol& b = *viaText.GetCol(name);
                    const CDecimal value(number, 2);
                    ASSERT_TRUE(a.SetDecimal(value));
                    ASSERT_TRUE(b.Set(viaText.DecimalText(value, b.GetDataType())));
                    const std::string what = std::string(name) + " held " + (held.text ? held.text : "null") +
                                             (loaded ? "" : " (modified)") + " set " + CDecimal(number).ToString(6);
                    same(a, b, what);
                    if (a.GetDataType() != fdtChar) {
                        const auto& x = *static_cast<const CDecimal*>(a.Buffer());
                        const auto& y = *static_cast<const CDecimal*>(b.Buffer());
                        EXPECT_EQ(x.GetPrecision(), y.GetPrecision()) << what;
                        EXPECT_EQ(std::memcmp(&x, &y, sizeof(double)), 0) << what;
                    }
                    // The same value again: equal, so a loaded row stays unmodified.
                    a.SetModified(false);
                    b.SetModified(false);
                    ASSERT_TRUE(a.SetDecimal(value));
                    ASSERT_TRUE(b.Set(viaText.DecimalText(value, b.GetDataType())));
                    same(a, b, what + " again");
                }
            }
        }
    }

    const long numbers[] = {0, 7, -7, 2147483647, -2147483648L, 2147483648L, (1L << 33) + 5, -9000000000L};
    const char* const numberColumns[] = {"rfi", "itm_doc", "itm_line", "itm_big", "itm_price", "itm_name"};
    const char* const heldNumbers[] = {nullptr, "0", "7", "-9000000000"};
    for (const char* held : heldNumbers) {
        for (const char* name : numberColumns) {
            for (long number : numbers) {
                ItemTable viaValue, viaText;
                prepare(viaValue, name, held);
                prepare(viaText, name, held);
                CCol& a = *viaValue.GetCol(name);
                CCol& b = *viaText.GetCol(name);
                ASSERT_TRUE(a.SetNumber(number));
                ASSERT_TRUE(b.Set(std::to_string(number).c_str()));
                same(a, b, std::string(name) + " held " + (held ? held : "null") + " set " + std::to_string(number));
            }
        }
    }
}

// A date set as such leaves the column as Set of its text does (a record's dates go back so): a date
// and a date-time column, written with and without the time, from a null, a loaded and a modified
// column, the empty date among them; and the column's own date set again.
TEST(TableColumns, DatesSetAsTheirTextsWould)
{
    enum State { kNull, kLoaded, kModified };
    const char* const helds[] = {"", "2026-12-18", "2026-12-18 14:05:06"};
    // The empty date (also what a day before the first counted one gives), the first and the last
    // days, midnight, a time, a leap day.
    const char* const values[] = {"",           "1899-12-31 10:00:00", "1900-01-01", "1900-01-01 00:00:01",
                                  "2026-12-18", "2026-12-18 00:00:00", "2026-12-18 14:05:06",
                                  "2024-02-29 23:59:59", "9999-12-31 23:59:59"};
    auto same = [](CCol& a, CCol& b, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_STREQ(a.GetString(), b.GetString());
        const auto& x = *static_cast<const CMyDateTime*>(a.Buffer());
        const auto& y = *static_cast<const CMyDateTime*>(b.Buffer());
        EXPECT_EQ(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        EXPECT_EQ(x.HasTime(), y.HasTime());
        EXPECT_EQ(x.Error(), y.Error());
        EXPECT_EQ(std::string(x.GetHoursMinutesSeconds(false)), y.GetHoursMinutesSeconds(false));
        EXPECT_EQ(a.IsModified(), b.IsModified());
        EXPECT_EQ(a.IsNull(), b.IsNull());
        EXPECT_EQ(a.HasValue(), b.HasValue());
    };
    for (const char* name : {"itm_date", "dt_created"}) {
        for (State state : {kNull, kLoaded, kModified}) {
            for (const char* held : helds) {
                for (const char* text : values) {
                    for (bool withTime : {false, true}) {
                        ItemTable viaDate, viaText;
                        CCol& a = *viaDate.GetCol(name);
                        CCol& b = *viaText.GetCol(name);
                        for (CCol* col : {&a, &b}) {
                            if (state != kNull)
                                col->Set(held);
                            if (state == kLoaded)
                                col->SetModified(false);
                        }
                        CMyDateTime value(0u);
                        value.SetDate(text, "yyyy-mm-dd");
                        const std::string what = std::string(name) + " state " + std::to_string(state) + " held '" +
                                                 held + "' set '" + text + (withTime ? "' with time" : "'");
                        const std::string written = withTime ? value.GetDateTime() : value.GetY4MD();
                        ASSERT_TRUE(a.SetDate(value, withTime)) << what;
                        ASSERT_TRUE(b.Set(written.c_str())) << what;
                        same(a, b, what);
                        // The column's own date again, from a loaded column: equal, so unmodified.
                        a.SetModified(false);
                        b.SetModified(false);
                        const auto& own = *static_cast<const CMyDateTime*>(a.Buffer());
                        const std::string again = withTime ? own.GetDateTime() : own.GetY4MD();
                        ASSERT_TRUE(a.SetDate(own, withTime)) << what;
                        ASSERT_TRUE(b.Set(again.c_str())) << what;
                        same(a, b, what + " again");
                    }
                }
            }
        }
    }
}

// A row reset or cleared leaves every column as Set("") and the row flags would (a document's tables
// reset a thousand columns without that Set): each data kind, in a fresh, a loaded and a modified row;
// a filtered column is emptied by the reset and kept by the clear.
TEST(TableColumns, ARowResetOrClearLeavesEveryColumnAsSetOfNothingWould)
{
    enum State { kFresh, kLoaded, kModified };
    const struct {
        const char* name;
        const char* value;
    } values[] = {
        {"rfi", "5"},          {"itm_code", "C1"},          {"itm_name", "Nome"},        {"itm_doc", "7"},
        {"itm_line", "3"},     {"itm_price", "12.5"},       {"itm_qty", "2"},            {"itm_rate", "1.5"},
        {"itm_pct", "23"},     {"itm_date", "2026-12-18"},  {"itm_big", "-9000000000"},  {"itm_kind", "B"},
        {"itm_notes", "Nota"}, {"itm_ser_id", "42"},        {"Xitm_kind", "x"},
        {"dt_created", "2026-12-18 14:05:06"},              {"dt_modified", "2026-12-18 14:05:06"},
    };
    for (bool clear : {false, true}) {
        for (State state : {kFresh, kLoaded, kModified}) {
            ItemTable row, bySet;
            for (ItemTable* t : {&row, &bySet}) {
                for (const auto& v : values) {
                    if (state != kFresh)
                        ASSERT_TRUE(t->GetCol(v.name)->Set(v.value)) << v.name;
                    if (state == kLoaded)
                        t->GetCol(v.name)->SetModified(false);
                }
                t->GetCol("itm_code")->Filter(CCol::filterExact);
            }
            if (clear)
                row.RowClear();
            else
                row.RowReset();
            for (CCol& col : bySet.GetCols()) {
                if (clear && col.FilterMode() != CCol::filterNone)
                    continue;
                col.Set("");
                col.SetModified(false);
                col.SetNull(true);
                col.Filter(CCol::filterNone);
            }
            for (const auto& v : values) {
                SCOPED_TRACE(std::string(v.name) + (clear ? " cleared" : " reset") + " state " + std::to_string(state));
                CCol& a = *row.GetCol(v.name);
                CCol& b = *bySet.GetCol(v.name);
                EXPECT_STREQ(a.GetString(), b.GetString());
                EXPECT_EQ(a.IsModified(), b.IsModified());
                EXPECT_EQ(a.IsNull(), b.IsNull());
                EXPECT_EQ(a.HasValue(), b.HasValue());
                EXPECT_EQ(a.FilterMode(), b.FilterMode());
                EXPECT_EQ(a.GetOptions().m_sSelected, b.GetOptions().m_sSelected);
                EXPECT_EQ(a.ReadLong(), b.ReadLong());
                EXPECT_EQ(std::string(a.ReadDecimal().ToString(6)), b.ReadDecimal().ToString(6));
                EXPECT_EQ(std::string(a.ReadDate().GetDateTime()), b.ReadDate().GetDateTime());
            }
        }
    }
}

// Set from the column's own text (its work text, or its buffer) keeps the value, in a null, a
// modified and a loaded column, for every data kind; the flags as Set always gave them.
TEST(TableColumns, AColumnSetFromItsOwnTextKeepsIt)
{
    enum State { kNull, kLoaded, kModified };
    const struct {
        const char* name;
        const char* value;
        const char* kept;
    } values[] = {
        {"itm_code", "C1", "C1"},        {"itm_name", "  Nome  ", "  Nome"},   {"itm_doc", "7", "7"},
        {"itm_price", "12.5", "12.50000"}, {"itm_date", "2026-12-18", "2026-12-18"},
        {"itm_big", "-9000000000", "-9000000000"}, {"itm_kind", "B", "B"},    {"itm_ser_id", "42", "        42"},
        {"dt_created", "2026-12-18 14:05:06", "2026-12-18 14:05:06"},
    };
    for (State state : {kNull, kLoaded, kModified}) {
        for (bool buffer : {false, true}) {
            for (const auto& v : values) {
                SCOPED_TRACE(std::string(v.name) + " state " + std::to_string(state) + (buffer ? " buffer" : " text"));
                ItemTable t;
                CCol& col = *t.GetCol(v.name);
                ASSERT_TRUE(col.Set(v.value));
                ASSERT_STREQ(col.GetString(), v.kept);
                if (state == kLoaded)
                    col.SetModified(false);
                if (state == kNull)
                    col.SetNull(true);
                const bool text = col.GetDataType() == fdtChar || col.GetDataType() == fdtText;
                ASSERT_TRUE(col.Set(buffer && text ? col.ReadText() : col.GetString()));
                EXPECT_STREQ(col.GetString(), v.kept);
                EXPECT_EQ(col.IsModified(), state != kLoaded);   // a null or modified column counts as modified
                EXPECT_FALSE(col.IsNull());
                EXPECT_TRUE(col.HasValue());
            }
        }
    }
}

// The readers of a column's buffer give what its text reads as, for every data kind.
TEST(TableColumns, BufferReadersGiveTheValueOfTheText)
{
    ItemTable t;
    struct Case {
        const char* column;
        const char* text;
    } cases[] = {
        {"itm_name", "Parafuso M8"}, {"itm_name", ""},         {"itm_code", "7"},
        {"itm_doc", "-42"},          {"itm_line", "12"},       {"itm_big", "-9000000000"},
        {"rfi", "2147483647"},       {"itm_price", "-0.000005"}, {"itm_price", "1234567.891236"},
        {"itm_qty", "2.675"},        {"itm_rate", "1.2345678"}, {"itm_pct", "23"},
        {"itm_price", "100000000000000000000"},       {"itm_date", "2014-01-31"}, {"dt_created", "2014-01-31 14:05:06"},
    };
    for (const Case& c : cases) {
        CCol& col = *t.GetCol(c.column);
        col.Set(c.text);
        const std::string text = col.GetString();
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        EXPECT_EQ(std::string(col.ReadText()), text);
        EXPECT_EQ(col.ReadLong(), std::atol(text.c_str()));
        const CDecimal read = col.ReadDecimal();
        const CDecimal expected(text.c_str());
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof(double)), 0) << read.ToString(6);
        EXPECT_EQ(read.GetPrecision(), expected.GetPrecision());
    }
    // A column never set: its empty buffer, read as "".
    ItemTable fresh;
    EXPECT_STREQ(fresh.GetCol("itm_name")->ReadText(), "");
    EXPECT_EQ(fresh.GetCol("itm_doc")->ReadLong(), 0);
    EXPECT_TRUE(fresh.GetCol("itm_qty")->ReadDecimal().IsZero());
}

TEST(TableColumns, UnknownColumnsGiveTheMessageAndEmptyValues)
{
    CompanyTable t;
    EXPECT_STREQ(t.GetStr("cmp_nope"), "");
    EXPECT_TRUE(ErrorListed("col 'cmp_nope' not found in sys_company"));
    ClearErrors();
    EXPECT_EQ(t.GetInt("cmp_x"), 0);
    EXPECT_TRUE(t.GetMoney("cmp_x").IsZero());
    EXPECT_TRUE(t.GetDateTime("cmp_x").IsEmpty());
    EXPECT_STREQ(t.GetText("cmp_x"), "");
    EXPECT_FALSE(t.Required("cmp_x"));
    EXPECT_EQ(t.SetDispFlag("cmp_x", 1, 1), 0u);
    EXPECT_FALSE(t.SetIfEmpty("cmp_x", "1"));
    EXPECT_FALSE(t.Set("cmp_x", 1));
}

TEST(TableColumns, SqlLiteralsAreEscapedOrBare)
{
    ItemTable t;   // no database at all: the escaping rules still apply
    t.Set("itm_name", "O'Hara \\ \"x\"");
    EXPECT_STREQ(t.GetCol("itm_name")->ValueForSQL(), "'O\\'Hara \\\\ \\\"x\\\"'");
    t.Set("itm_doc", 0);
    EXPECT_STREQ(t.GetCol("itm_doc")->ValueForSQL(), "0");
    t.Set("itm_price", "12.5");
    EXPECT_STREQ(t.GetCol("itm_price")->ValueForSQL(), "12.50000");
    t.Set("itm_date", "");
    EXPECT_STREQ(t.GetCol("itm_date")->ValueForSQL(), "''");
    EXPECT_STREQ(t.GetCol("itm_qty")->ValueForSQL(), "0.00000");
}

TEST(TableColumns, CopiesOwnTheirBuffersAndPointAtTheCopy)
{
    auto original = std::make_unique<ItemTable>();
    original->Set("itm_name", "first");
    original->Set("itm_big", "123456789012");
    ItemTable copy(*original);
    EXPECT_STREQ(copy.GetStr("itm_name"), "first");
    EXPECT_EQ(copy.GetCol("itm_name")->GetForm(), &copy);
    EXPECT_NE(copy.GetCol("itm_name")->Buffer(), original->GetCol("itm_name")->Buffer());
    original.reset();   // the copy's buffers stay valid
    EXPECT_STREQ(copy.GetStr("itm_name"), "first");
    EXPECT_STREQ(copy.GetStr("itm_big"), "123456789012");

    ItemTable assigned;
    assigned = copy;
    assigned.Set("itm_name", "second");
    EXPECT_STREQ(copy.GetStr("itm_name"), "first");
    EXPECT_EQ(assigned.GetCol("itm_name")->GetForm(), &assigned);
}

TEST(TableColumns, RowLevelHelpers)
{
    ItemTable a, b;
    EXPECT_FALSE(a.HasData());
    a.Set("rfi", 5);
    EXPECT_FALSE(a.HasData());   // the first column does not count
    a.Set("Xitm_kind", "x");
    EXPECT_FALSE(a.HasData());   // nor do lookups
    a.Set("itm_name", "n");
    EXPECT_TRUE(a.HasData());

    b.Set("itm_name", "other");
    b.Set("itm_code", "K9");
    const char* names[] = {"itm_name", "itm_code", "itm_nothing"};
    EXPECT_FALSE(a.SetMultiple(b, names, 3));   // all are tried; one fails
    EXPECT_STREQ(a.GetStr("itm_name"), "other");
    EXPECT_STREQ(a.GetStr("itm_code"), "K9");

    EXPECT_EQ(a.SetDispFlag("itm_name", dfList, dfList | dfEdit), 0x51000u);
    EXPECT_TRUE(a.Required("itm_name"));
    a.SetRequired("itm_name", false);
    EXPECT_FALSE(a.Required("itm_name"));

    b.GetCol("itm_code")->Filter(CCol::filterExact);
    ItemTable c;
    c.Copy(b);
    EXPECT_STREQ(c.GetStr("itm_code"), "K9");
    EXPECT_EQ(c.GetCol("itm_code")->FilterMode(), CCol::filterExact);

    EXPECT_STREQ(MakeVarName("kit", "rfi"), "kit:rfi");
    EXPECT_STREQ(a.VarName("mode"), "itm:mode");
    EXPECT_STREQ(a.GetMenuID(), "test_items");
    EXPECT_STREQ(a.Title(), "test_items");
    EXPECT_EQ(a.NumberFlags(3), 0u);
    EXPECT_EQ(a.NumberFlags(0), 3u);
}

}  // namespace
