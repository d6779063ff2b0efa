// A result balloon on a real X screen: a click meant for the button under it reaches the
// button at the first try, and without a compositor the balloon is drawn opaque in its own
// shape, not on a black rectangle. The click is real X input (xdotool); the picture is the
// screen's own, kept as artifacts/obrazovka/balonek.png.
#include "QtTestApp.h"

#include "_Spolecny/Dialogs/BalloonMsg.h"

#include "ui/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "support/BuildPaths.h"

namespace {

// The real mouse: moved and clicked through the X server, as a person's hand does.
void klikniMysi(const QPoint& kde)
{
    const std::string prikaz = "xdotool mousemove " + std::to_string(kde.x()) + " " + std::to_string(kde.y()) +
                               " sleep 0.2 click 1";
    ASSERT_EQ(std::system(prikaz.c_str()), 0) << prikaz;
    QTest::qWait(300);
}

QImage obrazovka() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

bool cerna(const QColor& c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; }

TEST(BalonekNaObrazovce, AClickMeantForTheButtonUnderTheBalloonReachesItAtOnce)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // No compositor runs on the bare X server: the balloon cannot be translucent there.
    EXPECT_FALSE(ui::screenCanBlend());

    ui::ScriptedPrompter prompter;
    QWidget okno;
    okno.setWindowTitle(QStringLiteral("Výkazy"));
    okno.setStyleSheet(QStringLiteral("QWidget { background: rgb(240, 240, 240); }"));
    auto* sloupec = new QVBoxLayout(&okno);
    auto* vykopy = new QPushButton(QStringLiteral("Výkaz do CSV"));
    auto* sachty = new QPushButton(QStringLiteral("Šachty do CSV"));
    vykopy->setFixedHeight(40);
    sachty->setFixedHeight(40);
    sloupec->addWidget(vykopy);
    sloupec->addWidget(sachty);
    sloupec->addStretch(1);
    okno.setGeometry(200, 150, 720, 320);
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    int kliknuti = 0;
    QObject::connect(sachty, &QPushButton::clicked, [&] { ++kliknuti; });
    int vykopyKliknuti = 0;
    QObject::connect(vykopy, &QPushButton::clicked, [&] { ++vykopyKliknuti; });
    klikniMysi(QRect(vykopy->mapToGlobal(QPoint(0, 0)), vykopy->size()).center() - QPoint(200, 0));

    // The result of the first button, shown at it, hangs over the second one.
    vykopy->setFocus();
    ZobrazBalonek(L"Výkopy byly uloženy do souboru", L"/home/projektant/Ulice/_VyxCut/Ulice_vykopy.csv", vykopy,
                  BALONEK_INFORMACE);
    ASSERT_EQ(CBalloonMsgWnd::Vsechny().size(), 1u);
    ui::BalloonWindow* balonek = CBalloonMsgWnd::Vsechny()[0]->Okno();
    QTest::qWait(400);
    EXPECT_FALSE(balonek->translucent());
    const QRect plocha = balonek->frameGeometry();
    const QRect tlacitko(sachty->mapToGlobal(QPoint(0, 0)), sachty->size());
    ASSERT_TRUE(plocha.intersects(tlacitko));
    const QRect spolecna = plocha.intersected(tlacitko);

    // Drawn in its shape: inside the body its own colour, in the cut-off corner of the
    // rounded body what lies below, nowhere the black of a window that cannot blend.
    const QImage snimek = obrazovka();
    QDir().mkpath(QString::fromStdString(VX_BINARY_DIR + "/artifacts/obrazovka"));
    snimek.copy(okno.frameGeometry().united(plocha).adjusted(-10, -10, 10, 10))
        .save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/obrazovka/balonek.png"));
    const QColor uvnitr = snimek.pixelColor(QPoint(plocha.center().x(), plocha.bottom() - 3));
    EXPECT_EQ(uvnitr, QColor(255, 255, 225));
    ASSERT_TRUE(okno.frameGeometry().contains(plocha)) << "all of the balloon over the window";
    const QColor roh = snimek.pixelColor(plocha.bottomRight());
    EXPECT_FALSE(cerna(roh)) << roh.name().toStdString();
    EXPECT_NE(roh, QColor(255, 255, 225)) << "the corner outside the rounded body";
    // Left of the stem, above the body: what lies below shows through.
    const QColor nadTelem = snimek.pixelColor(plocha.topLeft() + QPoint(2, 2));
    EXPECT_FALSE(cerna(nadTelem)) << nadTelem.name().toStdString();

    // One click where the balloon covers the button: the button has it, the balloon goes.
    klikniMysi(spolecna.center());
    EXPECT_EQ(kliknuti, 1) << "the first click on the button was lost";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(CBalloonMsgWnd::Vsechny().empty()) << "the balloon stayed";
    CBalloonMsgWnd::ZavriVsechny();
}

} // namespace
