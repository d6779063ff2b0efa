// Both dialogs rendered offscreen to PNG artefacts (build folder: artifacts/nastaveni/),
// with every Czech text checked for its glyphs in the font that renders it and every
// control inside the dialog with room for its text.
#include "NastaveniFixture.h"
#include "SnimekDialogu.h"

using namespace nastavenitest;

namespace {

TEST_F(NastaveniTest, ScreenshotOfTheSettingsDialog)
{
    s.Glob_prepinace |= 0x2000;
    CVxcDlgNastaveni d(s);
    snimekdialogu::vyfot(d, "nastaveni", "VxcDlgNastaveni.png");
}

TEST_F(NastaveniTest, ScreenshotOfTheAboutBox)
{
    host.settings().setProductName(L"Vyx CAD Host");
    CVxcDlgAboutBox d;
    snimekdialogu::vyfot(d, "nastaveni", "VxcDlgAboutBox.png");
}

} // namespace
