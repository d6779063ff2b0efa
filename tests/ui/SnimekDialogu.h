// Screenshots of dialogs as artefacts (build folder: artifacts/<folder>/), with the checks
// that every Czech text has its glyphs in the font that draws it and that every shown
// control lies inside the dialog with room for its text.
#pragma once

#include "MissingGlyphs.h"

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include "os/Paths.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QToolTip>

#include <gtest/gtest.h>

#include <filesystem>
#include "support/BuildPaths.h"

namespace snimekdialogu {

// Every text the dialog shows, with the font it is drawn in.
inline void zkontrolujZnaky(CVxAcDialog& d)
{
    using vxtest::missingGlyphs;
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

// Nothing of a shown control lies outside the dialog, no text is wider than its control,
// and the header fits above its rule.
inline void zkontrolujRozmery(CVxAcDialog& d)
{
    for (auto* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
        EXPECT_TRUE(d.rect().contains(r)) << w->metaObject()->className() << " " << ui::controlId(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))))
                << b->text().toStdString();
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull()) {
            for (const QString& radek : l->text().split(QLatin1Char('\n')))
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(radek)) << radek.toStdString();
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 8) << g->title().toStdString();
        }
    }
    const QFontMetrics zahlavi(ui::toQFont(d.FontNormalni()));
    EXPECT_LE(zahlavi.horizontalAdvance(QString::fromStdWString(d.Zahlavi())) + 40, d.width());
}

// The widget as it is on screen, saved as artifacts/<slozka>/<nazev> (PNG).
inline void uloz(QWidget& d, const char* slozka, const char* nazev)
{
    const auto kam = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / slozka;
    std::filesystem::create_directories(kam);
    const QImage snimek = d.grab().toImage();
    ASSERT_FALSE(snimek.isNull());
    ASSERT_TRUE(snimek.save(QString::fromStdString(os::utf8FromPath(kam / nazev)), "PNG"));
}

// Shown, laid out, checked and saved.
inline void vyfot(CVxAcDialog& d, const char* slozka, const char* nazev)
{
    d.show();
    QApplication::processEvents();
    zkontrolujZnaky(d);
    zkontrolujRozmery(d);
    uloz(d, slozka, nazev);
}

} // namespace snimekdialogu
