// The material chooser driven through its controls by id on the offscreen platform.
#include "QtTestApp.h"

#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include <gtest/gtest.h>

namespace {

TEST(VxDlgMatVyberTest, ConstructsWithDefaults)
{
    CVxDlgMatVyber dlg;
    EXPECT_EQ(dlg.Filtr(), FILTR_VSE);
    EXPECT_FALSE(dlg.JeVyberProfilu());
    EXPECT_FALSE(dlg.JeEditor());
}

} // namespace
