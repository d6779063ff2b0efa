// The crossing-label dialog (dialog 128) driven through its check boxes: the word shown
// bit by bit, the two exclusive pairs, the hidden route options, OK and Cancel.
#include "NoveSiteFixture.h"
#include "SnimekDialogu.h"

#include "_Dialogs/VxcDlgPopisXis.h"

#include <QCheckBox>

using namespace novesitetest;
using DlgPopisXis = CVxcDlgPopisXis;

namespace {

// Ties a check box's control id to the bit it stands for in the label word.
struct Box {
    int id;
    int32_t bit;
};
// Nine distinct bits that together make 0x1FF. The exclusive pairs are 0x8 with 0x10 and 0x40 with
// 0x80.
const Box kBoxy[] = {
    {DlgPopisXis::IDC_KACENA, 0x1},         {DlgPopisXis::IDC_KOTY, 0x2},           {DlgPopisXis::IDC_MATERIAL, 0x4},
    {DlgPopisXis::IDC_DIMENZE, 0x8},        {DlgPopisXis::IDC_KRATKA_DIMENZE, 0x10}, {DlgPopisXis::IDC_NAZEV_SITE, 0x20},
    {DlgPopisXis::IDC_NAZEV_TRASY, 0x40},   {DlgPopisXis::IDC_KRATKY_NAZEV_TRASY, 0x80}, {DlgPopisXis::IDC_POTRUBI_V_REZU, 0x100},
};

class PopisXisDialogTest : public NoveSiteTest {
protected:
    // Runs the dialog over the word with the driver's actions; the dialog's result.
    int spust(DlgPopisXis& d, const std::function<void(DlgPopisXis&)>& akce)
    {
        // The driver must be set before runModal, because the actions run inside that call. It
        // holds akce by reference, so it may be used only while spust is running.
        ui::setModalDriver([&](ui::Dialog& x) {
            ukaz(x);
            // The cast is unchecked: it holds because d is the dialog being run here.
            akce(static_cast<DlgPopisXis&>(x));
        });
        return d.runModal();
    }
};

TEST_F(PopisXisDialogTest, EachBoxShowsItsBit)
{
    for (const Box& b : kBoxy) {
        SCOPED_TRACE(b.id);
        // 0x4000 belongs to no box, so it must come through OK untouched; for IDC_KOTY the word is
        // 0x4002 before and after.
        int32_t slovo = b.bit | 0x4000;
        // The first argument is the word to show, the second the place OK writes to; false leaves
        // the route options visible.
        DlgPopisXis d(slovo, &slovo, false);
        spust(d, [&](DlgPopisXis& x) {
            // Going through all nine boxes for each bit also catches a box that reacts to a
            // neighbour's bit.
            for (const Box& jiny : kBoxy)
                EXPECT_EQ(zaskrtnuto(x, jiny.id), jiny.id == b.id) << jiny.id;
            klik(x, ui::ResultOk);
        });
        EXPECT_EQ(slovo, b.bit | 0x4000);
    }
}

TEST_F(PopisXisDialogTest, CaptionHeaderTextsAndTips)
{
    // 0x151 is 0x100 + 0x40 + 0x10 + 0x1, so one box of each pair starts ticked.
    int32_t slovo = 0x151;
    DlgPopisXis d(slovo, &slovo, false);
    const int vysledek = spust(d, [&](DlgPopisXis& x) {
        EXPECT_EQ(x.windowTitle(), QStringLiteral("Definice popisu křížení"));
        EXPECT_EQ(x.templateId(), 128u);
        EXPECT_EQ(x.Zahlavi(), L"Nastav zobrazení pro křížení v řezu");
        EXPECT_FALSE(x.Ikona().isNull());
        EXPECT_EQ(x.IdNapovedy(), BEZ_NAPOVEDY);
        EXPECT_EQ(x.control(1135), nullptr) << "no help button";
        EXPECT_EQ(c<QCheckBox>(x, DlgPopisXis::IDC_KRATKY_NAZEV_TRASY)->text(), QStringLiteral("Krátký název trasy"));
        EXPECT_EQ(c<QCheckBox>(x, DlgPopisXis::IDC_POTRUBI_V_REZU)->text(), QStringLiteral("Potrubí v řezu"));
        EXPECT_EQ(x.ToolTipy().size(), 9u);
        EXPECT_EQ(x.ToolTipy().at(DlgPopisXis::IDC_KOTY).m_strText, L"Okótuje zvdálenost křížících se sítí");
        EXPECT_EQ(x.ToolTipy().at(DlgPopisXis::IDC_POTRUBI_V_REZU).m_strText, L"Nakreslí do řezu příčný řez potrubím (elipsu)");
        klik(x, ui::ResultCancel);
    });
    EXPECT_EQ(vysledek, ui::ResultCancel);
}

TEST_F(PopisXisDialogTest, TickingOneBoxOfAPairClearsTheOtherAndUntickingTouchesNothing)
{
    // Each pair starts with its long form ticked, so there is a partner to clear.
    int32_t slovo = 0x8 | 0x40;
    DlgPopisXis d(slovo, &slovo, false);
    const int vysledek = spust(d, [&](DlgPopisXis& x) {
        klik(x, DlgPopisXis::IDC_KRATKA_DIMENZE);
        EXPECT_TRUE(zaskrtnuto(x, DlgPopisXis::IDC_KRATKA_DIMENZE));
        EXPECT_FALSE(zaskrtnuto(x, DlgPopisXis::IDC_DIMENZE));
        klik(x, DlgPopisXis::IDC_DIMENZE);
        EXPECT_FALSE(zaskrtnuto(x, DlgPopisXis::IDC_KRATKA_DIMENZE));
        // Unticked: both boxes of the pair are off.
        klik(x, DlgPopisXis::IDC_DIMENZE);
        EXPECT_FALSE(zaskrtnuto(x, DlgPopisXis::IDC_DIMENZE));
        EXPECT_FALSE(zaskrtnuto(x, DlgPopisXis::IDC_KRATKA_DIMENZE));
        // The keyboard ticks as the mouse does.
        x.control(DlgPopisXis::IDC_KRATKY_NAZEV_TRASY)->setFocus();
        // The long route name has been ticked since opening, so its clearing below comes from this
        // key press.
        QTest::keyClick(x.control(DlgPopisXis::IDC_KRATKY_NAZEV_TRASY), Qt::Key_Space);
        EXPECT_TRUE(zaskrtnuto(x, DlgPopisXis::IDC_KRATKY_NAZEV_TRASY));
        EXPECT_FALSE(zaskrtnuto(x, DlgPopisXis::IDC_NAZEV_TRASY));
        // Other boxes are no pair.
        klik(x, DlgPopisXis::IDC_MATERIAL);
        klik(x, DlgPopisXis::IDC_NAZEV_SITE);
        EXPECT_TRUE(zaskrtnuto(x, DlgPopisXis::IDC_MATERIAL));
        klik(x, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    // The size pair ended with both boxes off, 0x40 gave way to 0x80, and the two single boxes
    // added 0x4 and 0x20: 0xA4.
    EXPECT_EQ(slovo, 0x80 | 0x4 | 0x20);
    EXPECT_EQ(d.m_iPriznaky, slovo);
}

TEST_F(PopisXisDialogTest, AWordWithBothBitsOfAPairShowsBothUntilOneIsTicked)
{
    // The exclusion acts on a tick, not on opening, so a stored word with both bits is shown as it
    // is.
    int32_t slovo = 0x8 | 0x10 | 0x40 | 0x80;
    DlgPopisXis d(slovo, &slovo, false);
    spust(d, [&](DlgPopisXis& x) {
        for (int id : {int(DlgPopisXis::IDC_DIMENZE), int(DlgPopisXis::IDC_KRATKA_DIMENZE), int(DlgPopisXis::IDC_NAZEV_TRASY),
                       int(DlgPopisXis::IDC_KRATKY_NAZEV_TRASY)})
            EXPECT_TRUE(zaskrtnuto(x, id)) << id;
        // A click on a ticked box unticks it and leaves its partner.
        klik(x, DlgPopisXis::IDC_NAZEV_TRASY);
        EXPECT_FALSE(zaskrtnuto(x, DlgPopisXis::IDC_NAZEV_TRASY));
        EXPECT_TRUE(zaskrtnuto(x, DlgPopisXis::IDC_KRATKY_NAZEV_TRASY));
        // Ticking it again clears the partner.
        klik(x, DlgPopisXis::IDC_NAZEV_TRASY);
        EXPECT_FALSE(zaskrtnuto(x, DlgPopisXis::IDC_KRATKY_NAZEV_TRASY));
        klik(x, ui::ResultOk);
    });
    // The size pair was not clicked and keeps both bits, even through OK; the route pair is down
    // to 0x40, which gives 0x58.
    EXPECT_EQ(slovo, 0x8 | 0x10 | 0x40);
}

TEST_F(PopisXisDialogTest, HiddenRouteOptionsKeepTheirBitsThroughOk)
{
    // Every state of the two route bits, including both at once, which ticking could not produce.
    for (int32_t trasy : {0x0, 0x40, 0x80, 0xC0}) {
        SCOPED_TRACE(trasy);
        // The mask keeps the base free of route bits, so trasy alone decides them; 0x40 gives
        // 0x171, and 0x173 after OK.
        int32_t slovo = 0x131 & ~0xC0;
        slovo |= trasy;
        const int32_t puvodni = slovo;
        DlgPopisXis d(slovo, &slovo, true);
        spust(d, [&](DlgPopisXis& x) {
            EXPECT_FALSE(x.control(DlgPopisXis::IDC_NAZEV_TRASY)->isVisible());
            EXPECT_FALSE(x.control(DlgPopisXis::IDC_KRATKY_NAZEV_TRASY)->isVisible());
            // A visible neighbour shows that the two boxes above are hidden themselves, not merely
            // part of a dialog that is not shown.
            EXPECT_TRUE(x.control(DlgPopisXis::IDC_NAZEV_SITE)->isVisible());
            klik(x, DlgPopisXis::IDC_KOTY);
            klik(x, ui::ResultOk);
        });
        EXPECT_EQ(slovo, puvodni | 0x2);
    }
}

TEST_F(PopisXisDialogTest, CancelLeavesTheCallersWord)
{
    int32_t slovo = 0x151;
    DlgPopisXis d(slovo, &slovo, false);
    const int vysledek = spust(d, [&](DlgPopisXis& x) {
        // With OK these three clicks would turn 0x151 into 0x48, so an unchanged word proves that
        // nothing was written.
        klik(x, DlgPopisXis::IDC_KACENA);
        klik(x, DlgPopisXis::IDC_DIMENZE);
        klik(x, DlgPopisXis::IDC_POTRUBI_V_REZU);
        // Escape goes to the dialog itself and must count as Cancel.
        QTest::keyClick(&x, Qt::Key_Escape);
    });
    EXPECT_EQ(vysledek, ui::ResultCancel);
    EXPECT_EQ(slovo, 0x151);
}

TEST_F(PopisXisDialogTest, ScreenshotWithTheRouteOptions)
{
    int32_t slovo = 0x151 | 0x4;
    DlgPopisXis d(slovo, &slovo, false);
    snimekdialogu::vyfot(d, "hlavni", "VxcDlgPopisXis.png");
}

} // namespace
