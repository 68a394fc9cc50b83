// Option lists: order and uniqueness of keys, resource labels, overrides, copies and the small tables.
#include "options.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Collects the keys in list order. GetNext is given no position, so a walk has to start with
// GetFirst; when that returns false for an empty list, the result is an empty vector.
std::vector<std::string> Keys(COptions& options) {
    std::vector<std::string> keys;
    std::string key, label;
    for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label)) keys.push_back(key);
    return keys;
}

TEST(COptions, AddingAPresentKeyMovesItToTheEndWithTheNewLabel) {
    COptions options;
    options.Add("B", "first");
    options.Add("A", "a");
    // Adding B again drops its old place: B, A becomes A, B, and only the label "second" remains.
    options.Add("B", "second");
    EXPECT_EQ(Keys(options), (std::vector<std::string>{"A", "B"}));
    EXPECT_STREQ(options.LookupKey("B"), "second");
    EXPECT_STREQ(options.LookupKey("Z"), "");
    // For an absent key LookupKey gives an empty text that can be used directly, while
    // LookupKeyUnsafe gives null, which its callers must check for.
    EXPECT_EQ(options.LookupKeyUnsafe("Z"), nullptr);
    // The longest label counts, here "second" with 6 characters.
    EXPECT_EQ(options.MaxLength(), 6u);
}

// Keys stay unique after removals, clears, copies and entries a caller put in the list itself.
TEST(COptions, KeysStayUniqueWhateverChangedTheList) {
    COptions options;
    options.Add("A", "a");
    options.Remove("A");
    options.Add("A", "again");
    options.Add("B", "b");
    // This entry does not pass through Add, so Add cannot rely only on what it noted itself. The
    // next call must find C in the list and replace it, or the key would appear twice.
    options.m_Values.push_back(new OptionEntry("C", "put in place"));
    options.Add("C", "c");
    EXPECT_EQ(Keys(options), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_STREQ(options.LookupKey("C"), "c");
    COptions copy(options);
    // The copy must know its own entries as well: A moves from the front to the end instead of
    // being appended a second time.
    copy.Add("A", "moved");
    EXPECT_EQ(Keys(copy), (std::vector<std::string>{"B", "C", "A"}));
    options.clear();
    // B was present before the clear, so a leftover record of it would make this Add look for an
    // entry that is gone.
    options.Add("B", "alone");
    EXPECT_EQ(Keys(options), (std::vector<std::string>{"B"}));
}

TEST(COptions, OnlyTheTextTextOverloadTranslatesResourceLabels) {
    COptions options;
    // A numeric key selects another overload, which stores the label as it stands. Only a text key
    // with a text label, as in the next call, has "_sTotal" translated. Numeric labels become
    // their decimal digits.
    options.Add(7, "_sTotal");
    options.Add("8", "_sTotal");
    options.Add(9L, 10L);
    options.Add("11", 12L);
    EXPECT_STREQ(options.LookupKey("7"), "_sTotal");
    EXPECT_STREQ(options.LookupKey("8"), "Total");          // English words of the key
    EXPECT_STREQ(options.LookupKey("9"), "10");
    EXPECT_STREQ(options.LookupKey("11"), "12");
}

TEST(COptions, LookupsByLabelAndSelection) {
    COptions options;
    options.Add("1", "same");
    options.Add("2", "same");
    // Labels need not be unique; when two entries share one, GetKey gives the key of the later
    // entry.
    EXPECT_STREQ(options.GetKey("same"), "2");
    EXPECT_STREQ(options.GetKey("other"), "");
    EXPECT_STREQ(options.Lookup(), "");
    // Lookup takes its key from m_sSelected, so setting the field is enough to change its answer.
    options.m_sSelected = "1";
    EXPECT_STREQ(options.Lookup(), "same");
    options.Remove(std::string("1"));
    // Removing an absent key changes nothing, so one of the two entries is left.
    options.Remove("absent");
    EXPECT_EQ(options.size(), 1u);
    options.clear();
    EXPECT_EQ(options.size(), 0u);
    EXPECT_EQ(options.m_sSelected, "1");                     // the selection survives clear
}

// A list of another library that decorates every label; whichever overload is used, it is honoured.
class DecoratedOptions : public COptions {
public:
    using COptions::Add;
    // Overriding one Add hides the other overloads of the base, hence the using declaration above.
    // The call names COptions explicitly because an unqualified Add with two strings would come
    // back here and never end.
    void Add(const std::string& key, const std::string& label) override { COptions::Add(key, "[" + label + "]"); }
};

TEST(COptions, EveryOverloadEndsInTheOverridableAdd) {
    DecoratedOptions options;
    options.Add(1L, 2L);
    options.Add(3L, "x");
    options.Add("5", 6L);
    options.Add("7", "y");
    COptions other;
    other.Add("9", "z");
    // Adding a whole list must also pass each entry through the override, so "z" arrives as "[z]".
    options.Add(other);
    EXPECT_EQ(Keys(options), (std::vector<std::string>{"1", "3", "5", "7", "9"}));
    for (const char* key : {"1", "3", "5", "7", "9"}) EXPECT_EQ(options.LookupKey(key)[0], '[') << key;
    COptions* base = &options;
    // The call through a base pointer shows that dispatch is virtual and does not depend on the
    // static type.
    base->Add("11", "w");
    EXPECT_STREQ(options.LookupKey("11"), "[w]");
}

TEST(COptions, CopiesOwnTheirEntries) {
    // Allocated on the heap so that it can be deleted before the copies are read. If the copies
    // shared its entries, they would then be reading freed memory.
    auto* original = new COptions;
    original->Add("k", "label");
    original->m_sSelected = "k";
    original->SetDescrInTitle();
    COptions copy(*original);
    COptions assigned;
    assigned.Add("old", "gone");
    // Assignment replaces the contents and does not merge them: "old" must be gone afterwards.
    assigned = *original;
    delete original;                                        // the copies keep working (ASan checks)
    EXPECT_STREQ(copy.LookupKey("k"), "label");
    EXPECT_EQ(copy.m_sSelected, "k");
    EXPECT_TRUE(copy.DescrInTitle());
    EXPECT_STREQ(assigned.LookupKey("k"), "label");
    EXPECT_STREQ(assigned.LookupKey("old"), "");
}

TEST(COptions, GetPairAtTheEndEmptiesBothStrings) {
    COptions options;
    options.Add("a", "b");
    std::string key = "x", label = "y";
    EXPECT_TRUE(options.GetPair(options.GetValues().begin(), key, label));
    EXPECT_EQ(key + label, "ab");
    // At the end position the strings are emptied as well as false returned, so a caller cannot
    // mistake the previous pair for a current one.
    EXPECT_FALSE(options.GetPair(options.end(), key, label));
    EXPECT_EQ(key + label, "");
}

TEST(COptions, LimitListWidthCutsLabelsAtWords) {
    COptions options;
    options.Add("1", "Red cotton shirt");
    options.Add("2", "Short");
    // "Red cotton" is exactly ten characters, yet the cut goes back to the blank before it and
    // leaves "Red". MaxLength then reports the limit, 10, and not the longest remaining label,
    // which has 5.
    options.LimitListWidth(10);
    EXPECT_STREQ(options.LookupKey("1"), "Red");
    EXPECT_STREQ(options.LookupKey("2"), "Short");
    EXPECT_EQ(options.MaxLength(), 10u);
}

TEST(COptions, SortsByKeyOrLabelInByteOrder) {
    COptions options;
    options.Add("b", "\xE9t\xE9");
    options.Add("a", "zeta");
    options.Add("C", "alpha");
    options.SortOnKey();
    EXPECT_EQ(Keys(options), (std::vector<std::string>{"C", "a", "b"}));
    // The labels order as alpha, zeta and then the one starting with 0xE9, which gives the keys C,
    // a, b. Bytes must compare as unsigned for this: as a signed char 0xE9 would be negative and
    // come first.
    options.SortOnData();
    EXPECT_EQ(Keys(options), (std::vector<std::string>{"C", "a", "b"}));   // 0xE9 sorts after "z"
}

TEST(CRowsPerPageOptions, ListsThirtyToThreeHundredAndSelectsTheDefault) {
    // The default is shared by all lists of the process, so it is saved here and put back at the
    // end for the tests that follow.
    unsigned saved = CRowsPerPageOptions::GetDefault();
    CRowsPerPageOptions::SetDefault(0);
    CRowsPerPageOptions rows;
    rows.PopulateAsLinesPerPage();
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"30", "40", "50", "100", "150", "200", "250", "300"}));
    EXPECT_EQ(rows.m_sSelected, "0");                       // a key that no entry has
    CRowsPerPageOptions::SetDefault(50);
    CRowsPerPageOptions chosen;
    // A selection made before filling the list wins over the default of 50.
    chosen.m_sSelected = "100";
    chosen.PopulateAsLinesPerPage();
    EXPECT_EQ(chosen.m_sSelected, "100");
    CRowsPerPageOptions::SetDefault(saved);
}

TEST(InputTypeAndModeName, MapKindsAndModes) {
    // Text areas, labels and selection lists are not input types in HTML, so they give an empty
    // text. Dates and amounts are typed into ordinary text fields.
    const std::pair<ftType, const char*> inputs[] = {
        {ftPassword, "password"}, {ftHidden, "hidden"}, {ftCheckBox, "checkbox"}, {ftRadio, "radio"},
        {ftButton, "button"},     {ftSubmit, "submit"}, {ftReset, "reset"},       {ftImage, "image"},
        {ftFile, "file"},         {ftTextArea, ""},     {ftLabel, ""},            {ftMultiSelect, ""},
        {ftDropDown, ""},         {ftText, "text"},     {ftDate, "text"},         {ftAmount, "text"},
    };
    for (const auto& [kind, type] : inputs) EXPECT_STREQ(InputType(kind), type) << kind;
    // The names are resource keys, not translated text. 5 is no mode, and the cast brings it in to
    // reach the fallback key.
    const std::pair<modeType, const char*> modes[] = {
        {modeView, "_sView"},       {modeChoose, "_sChoose"},   {modeAdd, "_sAdd"},
        {modeDelete, "_sDelete"},   {modeReport, "_sReport"},   {modeAuthorizations, "_sAuthorizations"},
        {static_cast<modeType>(5), "_sUnknown_Mode"},
    };
    for (const auto& [mode, key] : modes) EXPECT_STREQ(ModeName(mode), key) << mode;
}

// Numbers from requests and session texts: only the modes themselves are taken as modes.
TEST(ModeFromNumber, TakesOnlyTheModes) {
    // The range has to be checked while the number is still a long. With a 64-bit long, cutting it
    // to 32 bits would turn 4294967295 into -1 and LONG_MIN into 0, which is modeView. Everything
    // that is no mode gives the fallback passed in, or modeView when none is passed.
    const std::pair<long, modeType> numbers[] = {
        {0, modeView},        {101, modeChoose},   {202, modeModify}, {903, modeAuthorizations},
        {-1, modeSearch},     {5, modeSearch},     {1023, modeSearch}, {4294967295L, modeSearch},
        {LONG_MIN, modeSearch},
    };
    for (const auto& [number, mode] : numbers) EXPECT_EQ(ModeFromNumber(number, modeSearch), mode) << number;
    EXPECT_EQ(ModeFromNumber(-1), modeView);
}

}  // namespace
