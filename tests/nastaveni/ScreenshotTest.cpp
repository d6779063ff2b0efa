// Both dialogs rendered offscreen to PNG artefacts (build folder: artifacts/nastaveni/),
// with every Czech text checked for its glyphs in the font that renders it.
#include "NastaveniFixture.h"

#include "os/Paths.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QToolTip>

#include <filesystem>

#include "MissingGlyphs.h"

using vxtest::missingGlyphs;
using namespace nastavenitest;

namespace {

// Every text the dialog shows, with the font it is drawn in.
void checkGlyphs(CVxAcDialog& d)
{
    EXPECT_EQ(missingGlyphs(ui::toQFont(d.FontNormalni()), QString::fromStdWString(d.Zahlavi())), QString());
    EXPECT_EQ(missingGlyphs(d.font(), d.windowTitle()), QString());
    for (auto* l : d.findChildren<QLabel*>())
        EXPECT_EQ(missingGlyphs(l->font(), l->text()), QString()) << l->text().toStdString();
    for (auto* b : d.findChildren<QAbstractButton*>())
        EXPECT_EQ(missingGlyphs(b->font(), b->text()), QString()) << b->text().toStdString();
    for (auto* g : d.findChildren<QGroupBox*>())
        EXPECT_EQ(missingGlyphs(g->font(), g->title()), QString()) << g->title().toStdString();
    for (auto* c : d.findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            EXPECT_EQ(missingGlyphs(c->font(), c->itemText(i)), QString()) << c->itemText(i).toStdString();
    for (const auto& [id, tip] : d.ToolTipy())
        EXPECT_EQ(missingGlyphs(QToolTip::font(), QString::fromStdWString(tip.m_strText)), QString()) << id;
}

// Nothing of a control lies outside the dialog, and no text is wider than its control.
void checkFits(QWidget& d)
{
    for (auto* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
        EXPECT_TRUE(d.rect().contains(r)) << w->metaObject()->className() << " " << ui::controlId(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull()) {
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        }
    }
}

void save(QWidget& d, const char* name)
{
    const auto folder = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "nastaveni";
    std::filesystem::create_directories(folder);
    const QImage shot = d.grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(os::utf8FromPath(folder / name)), "PNG"));
}

TEST_F(NastaveniTest, ScreenshotOfTheSettingsDialog)
{
    s.Glob_prepinace |= 0x2000;
    CVxcDlgNastaveni d(s);
    d.show();
    QApplication::processEvents();
    checkGlyphs(d);
    checkFits(d);
    save(d, "VxcDlgNastaveni.png");
}

TEST_F(NastaveniTest, ScreenshotOfTheAboutBox)
{
    host.settings().setProductName(L"Vyx CAD Host");
    CVxcDlgAboutBox d;
    d.show();
    QApplication::processEvents();
    checkGlyphs(d);
    checkFits(d);
    save(d, "VxcDlgAboutBox.png");
}

} // namespace
