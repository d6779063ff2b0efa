// The default-materials dialog as a person reaches it: the settings dialog's button
// "Nastav defaultní materiály..." over an open project; its rows, tips, headings, buttons
// and help, and that what is typed into it goes nowhere.
#include "NastaveniFixture.h"
#include "SnimekDialogu.h"

#include "_Cut/CVyxCut.h"
#include "_Dialogs/VxcDlgMatDefault.h"

#include "ui/Help.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include "support/BuildPaths.h"

using namespace nastavenitest;
using N = CVxcDlgNastaveni;
using M = CVxcDlgMatDefault;

namespace {

// One network's row in the dialog: its label, the ids of its two edits and its button, and the
// words that end its three tips. For the water row, L"vodovody" gives "Předdefinovaný materiál pro
// vodovody".
struct Radek {
    const char* popisek;
    int material, dimenze, vyber;
    const wchar_t* slova;
};
// The ids run in threes without a gap, from 1740 to 1766: nine rows of material, dimension and
// button.
const Radek kRadky[] = {
    {"Kanalizace splašková:", 1740, 1741, 1742, L"splaškovou kanalizaci"},
    {"Kanalizace dešťová:", 1743, 1744, 1745, L"dešťovou kanalizaci"},
    {"Kanalizace jednotná:", 1746, 1747, 1748, L"jednotnou kanalizaci"},
    {"Vodovod:", 1749, 1750, 1751, L"vodovody"},
    {"Plynovod:", 1752, 1753, 1754, L"plynovody"},
    {"Teplovod:", 1755, 1756, 1757, L"tepelné sítě"},
    {"Elektro:", 1758, 1759, 1760, L"rozvody elektro"},
    {"Slaboproud:", 1761, 1762, 1763, L"slaboproudé sítě"},
    {"Kolektor:", 1764, 1765, 1766, L"kolektory"},
};

// Puts an open project and the build's own help pages under the settings fixture, and reaches the
// dialog by real mouse clicks through the settings dialog, one modal run inside the other.
class MatDefaultTest : public NastaveniTest {
protected:
    MatDefaultTest()
    {
        // The settings dialog offers its material buttons only while a project exists, so this has
        // to come before any dialog is opened.
        g_pProject = &projekt;
        ui::help::clearLastRequest();
        // Records the address instead of showing the page; the help test reads the list
        // afterwards.
        ui::setUrlOpener([this](const std::wstring& url) {
            otevreno.push_back(url);
            return true;
        });
        // The build's help pages as the install's.
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(std::filesystem::path(VX_BINARY_DIR) / "data") + L"/"));
    }
    // Both globals point into this object, the opener through its captured address, so they are
    // cleared while the members still exist.
    ~MatDefaultTest() override
    {
        ui::setUrlOpener({});
        g_pProject = nullptr;
    }

    // Mouse and key events need a visible, active window; processing the events lets the show and
    // the activation take effect before the first click.
    static void ukaz(QWidget& d)
    {
        d.show();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
    }
    // Unlike the fixture's click, this sends a mouse press and release to the widget, and it fails
    // first if a user could not have clicked it. A failed assertion leaves this helper only, so
    // the caller goes on.
    static void klik(ui::Dialog& d, int id)
    {
        auto* w = c<QWidget>(d, id);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << id;
        ASSERT_TRUE(w->isEnabled()) << id;
        QTest::mouseClick(w, Qt::LeftButton);
    }

    // Runs the settings dialog; its button 1092 is clicked and `akce` acts on the dialog it
    // opens. Whether the settings dialog was still open afterwards.
    bool prosSNastavenim(const std::function<void(M&)>& akce)
    {
        bool nastaveniOtevrene = false;
        // Called once for the settings dialog and, while its button click is still in progress,
        // again for the dialog that the button opens.
        ui::setModalDriver([&](ui::Dialog& d) {
            ukaz(d);
            // The action has to close the dialog itself, as nothing here clicks a button for it.
            if (d.templateId() == M::IDD) {
                ++otevrenoDialogu;
                // The cast to a reference throws if the template id matches but the type does not.
                akce(dynamic_cast<M&>(d));
                return;
            }
            ASSERT_EQ(d.templateId(), static_cast<unsigned>(N::IDD));
            // Returns only when the inner modal run has ended, so the next line sees the settings
            // dialog as the inner one left it.
            klik(d, N::IDC_VYCHOZI_MATERIALY);
            nastaveniOtevrene = d.isVisible() && d.result() != ui::ResultOk;
            // Ends the outer run with Cancel, whatever the inner dialog returned; hence
            // SpustDialog is expected to give false below.
            klik(d, ui::ResultCancel);
        });
        NastavDialogNastaveni(&SpustDlgNastaveni);
        EXPECT_FALSE(s.SpustDialog());
        return nastaveniOtevrene;
    }

    CVyxCut projekt;
    std::vector<std::wstring> otevreno;
    // Counts the inner dialogs and is not reset by prosSNastavenim, so a test that opens several
    // sets it back itself.
    int otevrenoDialogu = 0;
};

TEST_F(MatDefaultTest, TheSettingsButtonOpensTheDialogOverTheProjectsCatalogue)
{
    ASSERT_TRUE(prosSNastavenim([&](M& d) {
        EXPECT_EQ(d.Katalog(), &projekt.GetMaterialy());
        // Owned by the settings dialog, which stays under it.
        ASSERT_NE(d.parentWidget(), nullptr);
        EXPECT_EQ(d.parentWidget()->window()->windowTitle(), QStringLiteral("Globální nastavení"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Dialog pro výběr přednastavených materiálů"));
        EXPECT_EQ(d.Zahlavi(), L"Vyber defaultní materiály pro jednotlivé sítě");
        // QIcon has no equality operator, so both icons are compared as images of the same size.
        EXPECT_EQ(d.Ikona().pixmap(32).toImage(), ui::icon(150).pixmap(32).toImage());
        EXPECT_EQ(d.IdNapovedy(), 1135);
        EXPECT_EQ(c<QPushButton>(d, ui::ResultOk)->text(), QStringLiteral("OK"));
        EXPECT_EQ(c<QPushButton>(d, ui::ResultCancel)->text(), QStringLiteral("Zruš"));
        EXPECT_EQ(c<QPushButton>(d, 1135)->text(), QStringLiteral("?"));
        klik(d, ui::ResultCancel);
    }));
    EXPECT_EQ(otevrenoDialogu, 1);
}

TEST_F(MatDefaultTest, EachRowHasItsLabelFieldsButtonAndTips)
{
    prosSNastavenim([&](M& d) {
        // Maps each field to the text of the label whose buddy it is. A field without a label
        // looks up as an empty string and fails the comparison.
        std::map<QWidget*, QString> popisky;
        for (auto* l : d.findChildren<QLabel*>())
            if (l->buddy())
                popisky[l->buddy()] = l->text();
        for (const Radek& r : kRadky) {
            SCOPED_TRACE(r.popisek);
            auto* material = c<QLineEdit>(d, r.material);
            auto* dimenze = c<QLineEdit>(d, r.dimenze);
            auto* vyber = c<QPushButton>(d, r.vyber);
            ASSERT_TRUE(material && dimenze && vyber);
            EXPECT_EQ(popisky[material], QString::fromUtf8(r.popisek));
            // Side by side on the label's line, in this order.
            EXPECT_LT(material->x(), dimenze->x());
            EXPECT_LT(dimenze->x(), vyber->x());
            // The top edges are compared for the two edits; the button is checked for its
            // horizontal place only.
            EXPECT_EQ(material->y(), dimenze->y());
            EXPECT_EQ(material->text(), QString());
            EXPECT_EQ(dimenze->text(), QString());
            EXPECT_EQ(vyber->text(), QStringLiteral("...."));
            const std::wstring slova = r.slova;
            // Three tips per row differ in their opening words and share the ending taken from the
            // table.
            const std::pair<int, std::wstring> tipy[] = {
                {r.material, L"Předdefinovaný materiál pro " + slova},
                {r.dimenze, L"Předdefinovaná dimenze pro " + slova},
                {r.vyber, L"Vyber materiál a dimenzi pro " + slova},
            };
            for (const auto& [id, tip] : tipy) {
                // Asserted first, since at() throws on a missing id.
                ASSERT_EQ(d.ToolTipy().count(id), 1u) << id;
                EXPECT_EQ(d.ToolTipy().at(id).m_strText, tip);
                // simplified() folds line breaks and repeated spaces, so the wording of the shown
                // tip counts and its wrapping does not.
                EXPECT_EQ(d.control(id)->toolTip().simplified(), QString::fromStdWString(tip));
            }
        }
        // Nine rows with three tips each; any tip on another control would raise the count.
        EXPECT_EQ(d.ToolTipy().size(), 27u);
        klik(d, ui::ResultOk);
    });
}

TEST_F(MatDefaultTest, TheColumnHeadingsAreBoldAndRedAboveTheirFields)
{
    prosSNastavenim([&](M& d) {
        // The last number is the field in the first row over which the heading has to stand.
        const struct {
            int id;
            const char* text;
            int sloupec;
        } nadpisy[] = {{1681, "Materiál", 1740}, {1680, "Dimenze", 1741}};
        for (const auto& n : nadpisy) {
            auto* l = c<QLabel>(d, n.id);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->text(), QString::fromUtf8(n.text));
            EXPECT_TRUE(l->font().bold()) << n.text;
            EXPECT_EQ(l->font(), d.TucnyFont()) << n.text;
            EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0)) << n.text;
            // Red is what is drawn: the heading's pixels hold pure red.
            const QImage obraz = l->grab().toImage();
            bool cervena = false;
            for (int y = 0; y < obraz.height() && !cervena; ++y)
                for (int x = 0; x < obraz.width() && !cervena; ++x) {
                    const QColor p = obraz.pixelColor(x, y);
                    // The limits leave room for smoothed glyph edges, which blend red with the
                    // background: (230, 40, 40) counts, (255, 128, 128) does not. One such pixel
                    // ends both loops.
                    cervena = p.red() > 200 && p.green() < 60 && p.blue() < 60;
                }
            EXPECT_TRUE(cervena) << n.text;
            auto* pole = c<QWidget>(d, n.sloupec);
            EXPECT_LT(l->y(), pole->y()) << n.text;
            // A heading may be up to 4 pixels off the left edge of its column.
            EXPECT_NEAR(l->x(), pole->x(), 4) << n.text;
        }
        klik(d, ui::ResultCancel);
    });
}

TEST_F(MatDefaultTest, WhatIsTypedIsNeitherStoredNorTakenOverWhicheverButtonCloses)
{
    // Taken before any run and compared by value after each, so the test holds whether or not the
    // registry has these entries at the start.
    const os::RegValue materialPred = userValue(frametest::kNastaveni, L"DefMat_KanSpl");
    const os::RegValue dimenzePred = userValue(frametest::kNastaveni, L"DefDN_Voda");
    const std::size_t materialu = projekt.GetMaterialy().GetPocet();
    // The button to click and the result the dialog must then report.
    const struct {
        int tlacitko;
        int vysledek;
    } konce[] = {{ui::ResultOk, ui::ResultOk}, {ui::ResultCancel, ui::ResultCancel}};
    for (const auto& k : konce) {
        SCOPED_TRACE(k.tlacitko);
        // Keeps this value if the inner dialog never opens, so the comparison after the run shows
        // it.
        int vysledek = -1;
        const bool nastaveniOtevrene = prosSNastavenim([&](M& d) {
            // The click gives the field the focus before the keys are sent.
            klik(d, 1740);
            vxtest::typeText(d.control(1740), QStringLiteral("Kamenina Ø 300"));
            EXPECT_EQ(c<QLineEdit>(d, 1740)->text(), QStringLiteral("Kamenina Ø 300"));
            klik(d, 1750);
            vxtest::typeText(d.control(1750), QStringLiteral("DN 150"));
            // "...." chooses nothing: no question, no other dialog, the dialog stays.
            klik(d, 1742);
            // Together with 1742 this tries the choice buttons of the first and the last row. The
            // prompter would fail the test on a question, and another dialog would fail the
            // template check in the driver.
            klik(d, 1766);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(c<QLineEdit>(d, 1740)->text(), QStringLiteral("Kamenina Ø 300"));
            klik(d, k.tlacitko);
            EXPECT_FALSE(d.isVisible());
            // Read inside the action, while the closed dialog object still exists.
            vysledek = d.result();
        });
        EXPECT_TRUE(nastaveniOtevrene);
        EXPECT_EQ(vysledek, k.vysledek);
        EXPECT_EQ(otevrenoDialogu, 1);
        // Each pass expects a count of one, so the counter starts again for the other button.
        otevrenoDialogu = 0;
        EXPECT_EQ(userValue(frametest::kNastaveni, L"DefMat_KanSpl"), materialPred);
        EXPECT_EQ(userValue(frametest::kNastaveni, L"DefDN_Voda"), dimenzePred);
        EXPECT_EQ(projekt.GetMaterialy().GetPocet(), materialu);
    }
    EXPECT_TRUE(prompter.asked().empty());
    // A second run starts empty again.
    prosSNastavenim([&](M& d) {
        EXPECT_EQ(c<QLineEdit>(d, 1740)->text(), QString());
        klik(d, ui::ResultCancel);
    });
}

// The button's control id is 1135 while the help topic is 27, the same topic that the settings
// dialog's help button asks for.
TEST_F(MatDefaultTest, HelpOpensTopic27AndTheDialogStaysOpen)
{
    prosSNastavenim([&](M& d) {
        klik(d, 1135);
        EXPECT_TRUE(d.isVisible());
        klik(d, ui::ResultCancel);
    });
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 27);
    EXPECT_EQ(os::fileNameOf(ui::help::lastRequest()->file), L"VyxCut 2026 - help.chm");
    ASSERT_EQ(otevreno.size(), 1u);
    EXPECT_NE(otevreno[0].find(L"27.html"), std::wstring::npos);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MatDefaultTest, ScreenshotWithTypedValues)
{
    // Built on its own, without the settings dialog or a catalogue argument; ensureInitialized
    // creates the controls so they can be filled before the dialog is rendered.
    M d;
    d.ensureInitialized();
    const std::pair<int, const char*> hodnoty[] = {
        {1740, "PVC SN 8"}, {1741, "DN 300"}, {1746, "Železobeton"}, {1747, "DN 1000"},
        {1749, "Litina tvárná K9"}, {1750, "DN 150"}, {1752, "PE 100, SDR 11"}, {1753, "d 110"},
    };
    for (const auto& [id, text] : hodnoty)
        c<QLineEdit>(d, id)->setText(QString::fromUtf8(text));
    snimekdialogu::vyfot(d, "pages", "VxcDlgMatDefault.png");
}

} // namespace
