// The default-slopes dialog (dialog 137) through its controls: rows, tips and spins as they
// are set up, what the number edits accept and refuse as the keys come, the spins' steps and
// ranges by mouse, and OK and Cancel that only close.
#include "NoveSiteFixture.h"
#include "SnimekDialogu.h"

#include "_Dialogs/VxcDlgSpady.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include "ui/Resources.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <map>

using namespace novesitetest;
using DlgSpady = CVxcDlgSpady;

namespace {

// One row of the dialog: the label's text and the control ids of the slope edit, its spin, the
// cover edit and its spin. The ids follow no fixed spacing, so each one is written out and none is
// computed.
struct Radek {
    const char* popisek;
    int spad, spinSpadu, kryti, spinKryti;
};
// The order counts: the typing test takes the first and the last entry by index, 0 and 6. The
// seven rows with two edits each also account for the 14 tips expected below.
const Radek kRadky[] = {
    {"Kanalizace splašková:", 1909, 1916, 1938, 1940},
    {"Kanalizace dešťová:", 1910, 1917, 1943, 1944},
    {"Kanalizace jednotná:", 1912, 1918, 1945, 1946},
    {"Vodovod:", 1914, 1920, 1947, 1948},
    {"Plynovod:", 1915, 1923, 1949, 1950},
    {"Teplovod:", 1926, 1932, 1951, 1952},
    {"Kabely:", 1935, 1936, 1953, 1954},
};

class SpadyDialogTest : public NoveSiteTest {
protected:
    SpadyDialogTest()
    {
        d.ensureInitialized();
        ukaz(d);
    }
    // A destructor's body runs before the members are destroyed, so the balloons are closed while
    // the dialog and its edits still exist.
    ~SpadyDialogTest() override { CBalloonMsgWnd::ZavriVsechny(); }
    // Clicks into the edit, empties it and types the text key by key.
    void napis(int id, const QString& t) { prepis(d, id, t); }
    // The focus goes on to OK, as a person's click there would take it.
    void opust(int id)
    {
        // What the tests need is the loss of focus: that is when the edit tidies its text, as a
        // lone "-" shows by vanishing.
        c<QWidget>(d, id)->clearFocus();
        QApplication::processEvents();
    }

    // Declared before the dialog, so it is built first and destroyed last. In the other order the
    // parent would go first and delete its child, which is a member and not a heap object.
    QWidget rodic;
    DlgSpady d{&rodic};
};

TEST_F(SpadyDialogTest, RowsTipsAndSpinsAsTheyAreSetUp)
{
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Defaultní spády sítí"));
    EXPECT_EQ(d.templateId(), 137u);
    EXPECT_EQ(d.Zahlavi(), L"Zadej spád");
    // The icons are compared as rendered pixels at size 32, since two separately made icons share
    // no identity to compare.
    EXPECT_EQ(d.Ikona().pixmap(32).toImage(), ui::icon(600).pixmap(32).toImage());
    EXPECT_EQ(d.parentWidget(), &rodic);
    EXPECT_EQ(d.control(1135), nullptr) << "no help button";
    EXPECT_EQ(c<QPushButton>(d, ui::ResultOk)->text(), QStringLiteral("OK"));
    EXPECT_EQ(c<QPushButton>(d, ui::ResultCancel)->text(), QStringLiteral("Cancel"));

    // A row's label is found through its buddy, which is the slope edit; the cover edit has no
    // label of its own, only the column heading found by text.
    std::map<QWidget*, QString> popisky;
    QLabel* sloupecSpadu = nullptr;
    QLabel* sloupecKryti = nullptr;
    for (auto* l : d.findChildren<QLabel*>()) {
        if (l->buddy())
            popisky[l->buddy()] = l->text();
        if (l->text() == QStringLiteral("Spád"))
            sloupecSpadu = l;
        if (l->text() == QStringLiteral("Min. krytí"))
            sloupecKryti = l;
    }
    ASSERT_NE(sloupecSpadu, nullptr);
    ASSERT_NE(sloupecKryti, nullptr);
    for (const Radek& r : kRadky) {
        SCOPED_TRACE(r.popisek);
        auto* spad = c<CDoubleEdit>(d, r.spad);
        auto* kryti = c<CDoubleEdit>(d, r.kryti);
        auto* spinSpadu = c<CVyxDblSpinBtnCtrl>(d, r.spinSpadu);
        auto* spinKryti = c<CVyxDblSpinBtnCtrl>(d, r.spinKryti);
        // Ends the test before the lines below would dereference a missing control.
        ASSERT_TRUE(spad && kryti && spinSpadu && spinKryti);
        EXPECT_EQ(popisky[spad], QString::fromUtf8(r.popisek));
        EXPECT_EQ(spad->text(), QString());
        EXPECT_EQ(kryti->text(), QString());
        // Slope in its column on the left, cover in its own on the right.
        EXPECT_LT(sloupecSpadu->y(), spad->y());
        // A heading may begin up to 4 pixels to the right of the edits under it and still count as
        // aligned.
        EXPECT_LE(sloupecSpadu->x(), spad->x() + 4);
        EXPECT_LT(spad->x(), kryti->x());
        EXPECT_LE(sloupecKryti->x(), kryti->x() + 4);
        EXPECT_GT(sloupecKryti->x(), spinSpadu->x());
        EXPECT_EQ(spad->Desetin(), 1);
        EXPECT_EQ(kryti->Desetin(), 2);
        for (CDoubleEdit* e : {spad, kryti}) {
            EXPECT_TRUE(e->PrazdnyPovolen());
            EXPECT_EQ(e->Vychozi(), -1000.0);
            EXPECT_EQ(e->TextBalonku(), L"Musíte zadat desetinné číslo!!");
            EXPECT_EQ(e->TitulekBalonku(), L"Chybný vstup");
        }
        EXPECT_EQ(spinSpadu->GetBuddy(), spad);
        EXPECT_EQ(spinKryti->GetBuddy(), kryti);
        EXPECT_EQ(d.ToolTipy().at(r.spad).m_strText, L"Zadejte minimální spád");
        EXPECT_EQ(d.ToolTipy().at(r.kryti).m_strText, L"Zadejte minimální krytí");
        // simplified() trims the ends and folds runs of white space, so padding or line breaks in
        // the tip do not matter.
        EXPECT_EQ(spad->toolTip().simplified(), QStringLiteral("Zadejte minimální spád"));
        EXPECT_EQ(kryti->toolTip().simplified(), QStringLiteral("Zadejte minimální krytí"));
    }
    // With the 14 edits each looked up above, this count proves that the spins and buttons have no
    // tip in the map.
    EXPECT_EQ(d.ToolTipy().size(), 14u);
}

TEST_F(SpadyDialogTest, TheNumberEditsRefuseWhatIsNoNumberAndAllowEmpty)
{
    // A refused key is dropped alone and the typing goes on: in "2.5.1" the second point is lost
    // and the 1 still lands, giving "2.51".
    const struct {
        const char* psano;
        const char* zustane;     // the edit's text after the typing
        bool balonek;            // a key was refused
        const char* poOpusteni;  // the text after the focus left
        double hodnota;          // what the edit reads (no value: -1000)
    } pripady[] = {
        {"12.5", "12.5", false, "12.5", 12.5},
        {"0,8", "0.8", false, "0.8", 0.8},       // a typed comma becomes a point
        {"1x5", "15", true, "15", 15.0},
        {"ř", "", true, "", -1000.0},
        {"2.5.1", "2.51", true, "2.51", 2.51},
        {"", "", false, "", -1000.0},
        {"-", "-", false, "", -1000.0},           // a lone sign is no number: cleared
    };
    for (const Radek& r : {kRadky[0], kRadky[6]})
        for (int id : {r.spad, r.kryti})
            for (const auto& p : pripady) {
                SCOPED_TRACE(std::to_string(id) + " '" + p.psano + "'");
                // The balloons of earlier cases stay in the list, so only growth past this count
                // belongs to the present case.
                const std::size_t balonku = prompter.balloons().size();
                napis(id, QString::fromUtf8(p.psano));
                EXPECT_EQ(text(d, id), QString::fromUtf8(p.zustane));
                // Checks both ways, a balloon where one is due and none elsewhere. It must be an
                // ASSERT, because back() below needs a list that is not empty.
                ASSERT_EQ(prompter.balloons().size() > balonku, p.balonek);
                if (p.balonek) {
                    EXPECT_EQ(prompter.balloons().back().title, L"Chybný vstup");
                    EXPECT_EQ(prompter.balloons().back().text, L"Musíte zadat desetinné číslo!!");
                    EXPECT_EQ(prompter.balloons().back().at, d.control(id));
                }
                opust(id);
                EXPECT_EQ(text(d, id), QString::fromUtf8(p.poOpusteni));
                double v = 0;
                // An empty edit also reads as a success; its value is then the default -1000, not
                // the 0 set above.
                EXPECT_TRUE(c<CDoubleEdit>(d, id)->GetValue(v));
                EXPECT_DOUBLE_EQ(v, p.hodnota);
            }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SpadyDialogTest, TheSpinsStepWithinTheirRanges)
{
    // Steps land on multiples: with a step of 2, 3.0 goes up to 4.0 and not 5.0, and down to 2.0.
    // At a limit the value stays, as 100.0, 5.00 and 0.0 show.
    const struct {
        int edit, spin;
        const char* pred;
        bool nahoru;
        const char* po;
    } pripady[] = {
        {1909, 1916, "", true, "2.0"},          // an empty edit counts from 0
        {1909, 1916, "3.0", true, "4.0"},       // to the next multiple of the step
        {1909, 1916, "3.0", false, "2.0"},
        {1914, 1920, "10.0", true, "12.0"},
        {1935, 1936, "99.0", true, "100.0"},
        {1935, 1936, "100.0", true, "100.0"},
        {1935, 1936, "0.0", false, "0.0"},
        {1938, 1940, "", true, "0.20"},
        {1938, 1940, "1.00", true, "1.20"},
        {1947, 1948, "0.30", false, "0.20"},
        {1953, 1954, "4.90", true, "5.00"},
        {1953, 1954, "5.00", true, "5.00"},
        {1953, 1954, "0.10", false, "0.00"},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(std::to_string(p.edit) + " " + p.pred + (p.nahoru ? " up" : " down"));
        // Run for an empty start too, since it clears what the previous case left in the same
        // edit.
        napis(p.edit, QString::fromUtf8(p.pred));
        auto* spin = c<CVyxDblSpinBtnCtrl>(d, p.spin);
        QTest::mouseClick(p.nahoru ? spin->TlacitkoNahoru() : spin->TlacitkoDolu(), Qt::LeftButton);
        EXPECT_EQ(text(d, p.edit), QString::fromUtf8(p.po));
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SpadyDialogTest, OkAndCancelOnlyClose)
{
    // Each button gets a dialog of its own, because the click closes it.
    for (int tlacitko : {int(ui::ResultOk), int(ui::ResultCancel)}) {
        SCOPED_TRACE(tlacitko);
        QWidget r;
        DlgSpady x(&r);
        // Must be set before runModal(), which hands the dialog to this function; the click inside
        // it supplies the result that runModal() returns.
        ui::setModalDriver([&](ui::Dialog& dlg) {
            ukaz(dlg);
            prepis(dlg, 1909, "8.5");
            prepis(dlg, 1953, "-"); // no number: does not hold OK up either
            klik(dlg, tlacitko);
            EXPECT_FALSE(dlg.isVisible());
        });
        EXPECT_EQ(x.runModal(), tlacitko);
        // The typed text is still there after Cancel as well as after OK: closing resets nothing
        // in the edits.
        EXPECT_EQ(text(x, 1909), QStringLiteral("8.5"));
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SpadyDialogTest, ScreenshotWithValues)
{
    // Fills two of the seven rows, each with a slope to one decimal and a cover to two, so the
    // picture shows both filled and empty edits.
    const std::pair<int, const char*> hodnoty[] = {{1909, "20.0"}, {1938, "1.20"}, {1914, "4.0"}, {1947, "1.60"}};
    for (const auto& [id, t] : hodnoty)
        c<QLineEdit>(d, id)->setText(QString::fromUtf8(t));
    snimekdialogu::vyfot(d, "pages", "VxcDlgSpady.png");
}

} // namespace
