// Both dialogs rendered offscreen to PNG artefacts (build folder: artifacts/nastaveni/),
// with every Czech text checked for its glyphs in the font that renders it and every
// control inside the dialog with room for its text.
#include "NastaveniFixture.h"
#include "SnimekDialogu.h"

#include "_Cut/CVyxCut.h"

using namespace nastavenitest;

namespace {

// As VyxCut shows it: the project and its catalogue exist from the module's start, so the
// two material buttons are offered.
TEST_F(NastaveniTest, ScreenshotOfTheSettingsDialog)
{
    CVyxCut projekt;
    g_pProject = &projekt;
    s.Glob_prepinace |= 0x2000;
    {
        CVxcDlgNastaveni d(s);
        snimekdialogu::vyfot(d, "nastaveni", "VxcDlgNastaveni.png");
        for (int id : {int(CVxcDlgNastaveni::IDC_EDITUJ_MATERIALY), int(CVxcDlgNastaveni::IDC_VYCHOZI_MATERIALY)}) {
            auto* b = d.control<QAbstractButton>(id);
            ASSERT_NE(b, nullptr) << id;
            EXPECT_TRUE(b->isEnabled()) << id;
        }
    }
    g_pProject = nullptr;
}

// The material buttons work on the project's catalogue: without a project (no module
// started) they are greyed, with one they are offered.
TEST_F(NastaveniTest, TheMaterialButtonsAreOfferedExactlyWhileThereIsACatalogue)
{
    CVyxCut projekt;
    for (CVyxCut* p : {static_cast<CVyxCut*>(nullptr), &projekt}) {
        g_pProject = p;
        CVxcDlgNastaveni d(s);
        d.show();
        QApplication::processEvents();
        for (int id : {int(CVxcDlgNastaveni::IDC_EDITUJ_MATERIALY), int(CVxcDlgNastaveni::IDC_VYCHOZI_MATERIALY)}) {
            auto* b = d.control<QAbstractButton>(id);
            ASSERT_NE(b, nullptr) << id;
            EXPECT_EQ(b->isEnabled(), p != nullptr) << id;
        }
    }
    g_pProject = nullptr;
}

TEST_F(NastaveniTest, ScreenshotOfTheAboutBox)
{
    host.settings().setProductName(L"Vyx CAD Host");
    CVxcDlgAboutBox d;
    snimekdialogu::vyfot(d, "nastaveni", "VxcDlgAboutBox.png");
}

} // namespace
