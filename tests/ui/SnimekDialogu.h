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
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QToolTip>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// A control a person reads or uses (not a frame, a group or a page that holds controls).
inline bool jeOvladaciPrvek(const QWidget* w)
{
    for (const char* trida : {"QAbstractButton", "QLabel", "QLineEdit", "QComboBox", "QAbstractSpinBox", "QProgressBar",
                              "QAbstractScrollArea", "QTabBar", "treelist::TreeListWidget", "CVyxDblSpinBtnCtrl",
                              "CVyxImage", "CVyxNahledTer", "CVyxUpDownCtrl"})
        if (w->inherits(trida))
            return true;
    return false;
}

inline std::string popisPrvku(const QWidget* w)
{
    std::string text = w->metaObject()->className();
    text += " " + std::to_string(ui::controlId(w));
    QString napis;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        napis = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        napis = l->text();
    if (!napis.isEmpty())
        text += " \"" + napis.left(30).toStdString() + "\"";
    return text;
}

// What keeps a dialog from being read and used at the size it has: two shown controls that
// overlap, a control cut by the group around it or by the dialog, a control squeezed
// below the size it needs. Parts of a control (a combo's edit, a view's scroll bars) are
// the control's own business.
inline std::vector<std::string> chybyRozvrzeni(QWidget& d)
{
    std::vector<std::string> chyby;
    struct Prvek {
        QWidget* w;
        QRect r;
    };
    std::vector<Prvek> prvky;
    for (auto* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || !jeOvladaciPrvek(w))
            continue;
        bool soucast = false;
        for (QWidget* p = w->parentWidget(); p && p != &d; p = p->parentWidget())
            if (jeOvladaciPrvek(p))
                soucast = true;
        if (soucast)
            continue;
        const QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
        prvky.push_back({w, r});
        if (!d.rect().contains(r))
            chyby.push_back(popisPrvku(w) + " lies outside the dialog");
        // The group around it must hold it whole, below its title.
        for (QWidget* p = w->parentWidget(); p && p != &d; p = p->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(p)) {
                const QRect vnitrek(g->mapTo(&d, g->contentsRect().topLeft()), g->contentsRect().size());
                if (!vnitrek.adjusted(-1, -1, 1, 1).contains(r))
                    chyby.push_back(popisPrvku(w) + " is cut by its group \"" + g->title().toStdString() + "\"");
                break;
            }
        // Squeezed below what it needs (a size set on purpose is left alone).
        const QSize potreba = w->minimumSizeHint();
        const bool pevna = w->minimumSize() != QSize(0, 0) || w->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (!pevna && potreba.isValid() && (w->width() < potreba.width() - 1 || w->height() < potreba.height() - 1))
            chyby.push_back(popisPrvku(w) + " is squeezed to " + std::to_string(w->width()) + "x" +
                            std::to_string(w->height()) + " below " + std::to_string(potreba.width()) + "x" +
                            std::to_string(potreba.height()));
        if (w->width() <= 0 || w->height() <= 0)
            chyby.push_back(popisPrvku(w) + " has no size");
    }
    for (std::size_t i = 0; i < prvky.size(); ++i)
        for (std::size_t j = i + 1; j < prvky.size(); ++j)
            if (prvky[i].r.intersects(prvky[j].r))
                chyby.push_back(popisPrvku(prvky[i].w) + " overlaps " + popisPrvku(prvky[j].w));
    return chyby;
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
