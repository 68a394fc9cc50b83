#pragma once
// The page output of a table screen as a text a test can compare.

#include "kelmform.h"
#include "test_text.h"

#include <gtest/gtest.h>

// What a screen writes for one stored row: its details page, its edit form and its list.
inline std::string RowScreens(CKelmForm& screen, unsigned long id)
{
    return Captured([&] {
        ASSERT_TRUE(screen.RowLoad(id));
        screen.SetMode(modeDetails);
        screen.Display();
        ASSERT_TRUE(screen.RowModify());
        screen.SetMode(modeModify);
        screen.Edit();
        screen.List();
    });
}
