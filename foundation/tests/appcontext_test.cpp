// The module context: placing modules by id and area code, the id and code table, the area list
// and the module catalogue.
#include "appcontext.h"

#include "errors.h"
#include "options.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
std::string LastError(unsigned* highest) {
    StringArray errors;
    GetErrors(highest, errors);
    return errors.empty() ? "" : errors.back();
}
}  // namespace

TEST(AppContext, PlaceBsPlacesTheModuleOfAnAreaCode) {
    CAppContext frame;
    ASSERT_TRUE(frame.PlaceBs("B"));
    EXPECT_EQ(frame.GetAppID(), 60u);
    EXPECT_EQ(frame.GetEntType(), etCustomer);
    EXPECT_STREQ(frame.GetAreaCode(), "B");
    EXPECT_STREQ(frame.GetTitle(), "Invoicing");
    EXPECT_STREQ(VarGet("colorClass"), "bg_cus");
    EXPECT_STREQ(VarGet("ProductTitle"), "_sInvoicing");

    EXPECT_FALSE(frame.PlaceBs("Z"));
    EXPECT_FALSE(frame.PlaceExt(999));
    EXPECT_FALSE(frame.PlaceBs(nullptr));
    EXPECT_EQ(frame.GetAppID(), 60u);
    EXPECT_STREQ(frame.GetAreaCode(), "B");
}

TEST(AppContext, PlaceExtTakesAreaAndEntityTypeByModule) {
    struct Case {
        unsigned id;
        const char* area;
        EntTypeEnum type;
        const char* colorClass;
    } cases[] = {
        {51, "srv_item", etArticle, "bg_art"},   // the catalogue's own code
        {46, "H", etAccounts, "none"},           // from the id and code table
        {54, "V", etSupplier, "bg_sup"},
        {41, "W", etProject, "none"},
        {61, "F", etSalesRep, "none"},
        {42, "B", etGeneral, "none"},
    };
    for (const Case& c : cases) {
        CAppContext frame;
        ASSERT_TRUE(frame.PlaceExt(c.id)) << c.id;
        EXPECT_STREQ(frame.GetAreaCode(), c.area) << c.id;
        EXPECT_EQ(frame.GetEntType(), c.type) << c.id;
        EXPECT_STREQ(VarGet("colorClass"), c.colorClass) << c.id;
    }
}

TEST(AppContext, AModuleWithoutEntityTypeIsPlacedWithAWarning) {
    ClearErrors();
    CAppContext frame;
    frame.SetAreaCode("kept");
    ASSERT_TRUE(frame.PlaceExt(47));
    EXPECT_STREQ(frame.GetAreaCode(), "1");
    EXPECT_EQ(frame.GetEntType(), etNone);
    unsigned highest = 0;
    EXPECT_EQ(LastError(&highest), "appX 47");
    EXPECT_EQ(highest, 16u);

    ASSERT_TRUE(frame.PlaceExt(1));   // neither an area code in the catalogue nor in the table
    EXPECT_STREQ(frame.GetAreaCode(), "1");
    EXPECT_STREQ(frame.GetTitle(), "Favorite Products List");
}

TEST(AppContext, IdAndCodeTable) {
    EXPECT_EQ(AppIDFromModuleID("USERS"), 32u);
    EXPECT_EQ(AppIDFromModuleID("C"), 35u);
    EXPECT_EQ(AppIDFromModuleID("srv_item"), 0u);
    EXPECT_STREQ(GetFrameID(32), "USERS");
    EXPECT_STREQ(GetFrameID(6), "R");
    EXPECT_STREQ(GetFrameID(999), "");
}

// The rights of a module are asked by the letter of this table: a module the catalogue puts in an
// area must not be missing from it, or it would be open to every user.
TEST(AppContext, EveryModuleOfAnAreaHasItsLetterInTheTable) {
    COptions modules;
    ASSERT_TRUE(GetModuleCatalogue().m_enum5.EnumAll(modules));
    for (OptionEntry* entry : modules.m_Values) {
        const unsigned id = static_cast<unsigned>(std::stoul(entry->first));
        const fenum_stru* module = GetModuleCatalogue().m_enum5.get(id);
        ASSERT_NE(module, nullptr);
        if (module->area && std::strlen(module->area) == 1) {
            EXPECT_STREQ(GetFrameID(id), module->area) << id;
        }
    }
    // The area's own module still answers for its letter.
    EXPECT_EQ(AppIDFromModuleID("B"), 60u);
    EXPECT_EQ(AppIDFromModuleID("E"), 36u);
    EXPECT_EQ(AppIDFromModuleID("A"), 52u);
}

TEST(AppContext, AreaListInTheUsersLanguage) {
    COptions areas;
    CAppHelper helper(areas);
    ASSERT_EQ(areas.size(), 29u);
    EXPECT_EQ(areas.m_Values.front()->first, "C");
    EXPECT_STREQ(areas.LookupKey("C"), "Customers");
    EXPECT_STREQ(areas.LookupKey("D"), "Contracts/Fees");
    EXPECT_STREQ(areas.LookupKey("Y"), "Delayed Delivery");
    EXPECT_EQ(areas.m_Values.back()->first, "Y");
}

TEST(ModuleCatalogue, ListsNinetyNineModulesInIdOrder) {
    COptions modules;
    EXPECT_TRUE(GetModuleCatalogue().m_enum5.EnumAll(modules));
    ASSERT_EQ(modules.size(), 99u);
    long previous = 0;
    for (OptionEntry* entry : modules.m_Values) {
        long id = std::stol(entry->first);
        EXPECT_GT(id, previous);
        previous = id;
    }
    EXPECT_EQ(modules.m_Values[13]->first, "14");
    EXPECT_EQ(modules.m_Values[14]->first, "15");
    EXPECT_EQ(modules.m_Values[14]->second, "_sSystem_Audit/SAFT");   // the key, untranslated
    EXPECT_EQ(modules.m_Values[15]->first, "16");
    EXPECT_EQ(modules.m_Values.back()->first, "105");
}

TEST(ModuleCatalogue, EntriesCarryAreaAndGroup) {
    const CEnum5& catalogue = GetModuleCatalogue().m_enum5;
    const fenum_stru* invoicing = catalogue.get(60);
    ASSERT_NE(invoicing, nullptr);
    EXPECT_STREQ(invoicing->title, "_sInvoicing");
    EXPECT_STREQ(invoicing->area, "B");
    const fenum_stru* leads = catalogue.get(37);
    ASSERT_NE(leads, nullptr);
    EXPECT_STREQ(leads->area, "E");
    EXPECT_EQ(leads->group, nullptr);
    const fenum_stru* grid = catalogue.get(7);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->area, nullptr);
    EXPECT_STREQ(grid->group, "_sDiscount_Grid");
    EXPECT_EQ(catalogue.get(48), nullptr);
}

TEST(ModuleCatalogue, ADuplicateIdIsReportedAndTheFirstKept) {
    ClearErrors();
    CEnum5 catalogue;
    EXPECT_TRUE(catalogue.insert({5, "_sFirst", nullptr, nullptr}));
    EXPECT_FALSE(catalogue.insert({5, "_sSecond", "C", nullptr}));
    unsigned highest = 0;
    EXPECT_EQ(LastError(&highest), "Duplicate item: 5/_sSecond");
    EXPECT_EQ(highest, 2u);
    EXPECT_STREQ(catalogue.get(5)->title, "_sFirst");
    EXPECT_FALSE(catalogue.compile("anything"));
}
