// The list texts: a fixed amount asked with one decimal shows two, the short status label of a
// pending and of a closed document, and the entity caption with and without an id and a tax id.
// (Pending shipping is the document engine's and tested there.)
#include "listformats.h"

#include "numfmt.h"
#include "basicapp.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

ent_stru Entity(const char* id, const char* name, const char* name2, const char* taxid)
{
    ent_stru entity{};
    std::strcpy(entity.ent_id, id);
    std::strcpy(entity.ent_name, name);
    std::strcpy(entity.ent_name2, name2);
    std::strcpy(entity.ent_taxid, taxid);
    return entity;
}

TEST(ListFormats, EdgeCases)
{
    CTestApp app;
    SetApp(&app);
    struct Case {
        const char* what;
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {"one decimal asked writes two", fmtnum_Fixed(1, 0, 0, CDecimal("12.5")), "12.50"},
        {"pending: the short name within 5 characters", ShortStatusLabel("Ic", "000000"), "Pend"},
        {"partial", ShortStatusLabel("Ic", "200000"), "Part"},
        {"voided: cut to fit 5", ShortStatusLabel("Ic", "n00000"), "Void."},
        {"closed shows nothing", ShortStatusLabel("Ic", "100000"), ""},
        {"the cached label again", ShortStatusLabel("Ic", "0"), "Pend"},
        {"no code: the names alone", EntityCaption(Entity("", "Ana", "Lima", "")), "Ana Lima"},
        {"code without leading blanks, tax id", EntityCaption(Entity("  C1", "Ana", "Lima", "PT1")),
         "C1 - Ana Lima (PT1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    SetApp(nullptr);
}

}  // namespace
