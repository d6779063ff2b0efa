// The label-format dialog and the DN range dialog of the material editor, driven through
// their controls by id; a screenshot of each under artifacts/dialogs.
#include "QtTestApp.h"

#include "_Spolecny/Dialogs/VxDlgGetDN.h"
#include "_Spolecny/Dialogs/VxDlgMatPopis.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "os/Archive.h"
#include "os/Paths.h"
#include "ui/ModalDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <functional>
#include "support/BuildPaths.h"

namespace {

// Labels in table order, so a position in the drop-downs is also a row of TabulkaDN. The row
// numbers in the tests below count on this: "DN 8" is 0, "DN 100" is 11 and "DN 1200" is 27.
std::vector<std::wstring> PopisyDN()
{
    std::vector<std::wstring> v;
    for (const RadekDN& r : TabulkaDN)
        v.emplace_back(r.popis);
    return v;
}

// Runs one modal run with the given driver; restores the event loop afterwards.
struct Ridic {
    // The driver is global, so a Ridic has to live through the runModal call it serves. The test
    // lambdas capture locals by reference, and the destructor removes them before those locals go
    // away.
    explicit Ridic(std::function<void(ui::Dialog&)> f) { ui::setModalDriver(std::move(f)); }
    ~Ridic() { ui::setModalDriver({}); }
};

// Finds a control by id and type. A missing one is reported with EXPECT, since ASSERT can't be
// used in a function that returns a value; null is then returned, so callers that dereference at
// once rely on the id being present.
template <class T>
T* prvek(ui::Dialog& d, int id)
{
    T* w = d.control<T>(id);
    EXPECT_NE(w, nullptr) << "id " << id;
    return w;
}

// QAbstractButton covers push buttons and radio buttons alike. The test on null leaves the failure
// already reported by prvek as the only result of a missing button.
void klikni(ui::Dialog& d, int id)
{
    if (auto* b = prvek<QAbstractButton>(d, id))
        b->click();
}

// Shows the widget and handles pending events so that the layout is settled before the grab, then
// hides it again. The geometry stays set afterwards, and the screenshot test reads it.
void ulozSnimek(QWidget& w, const char* jmeno)
{
    w.show();
    QApplication::processEvents();
    const auto slozka = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "dialogs";
    std::filesystem::create_directories(slozka);
    const auto soubor = slozka / jmeno;
    EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString(os::utf8FromPath(soubor)), "PNG"));
    w.hide();
}

// The prompter is built to fail on a question nobody scripted, so an unexpected message box breaks
// the test.
class LabelFormatDialogTest : public ::testing::Test {
protected:
    LabelFormatDialogTest() : prompter(vxtest::failOnUnscripted()) {}
    ui::ScriptedPrompter prompter;
};

TEST_F(LabelFormatDialogTest, ShowsItsControlsWithTheirTexts)
{
    CVxDlgMatPopis d;
    // Builds the controls without a modal run, so they can be inspected directly and no driver is
    // needed.
    d.ensureInitialized();
    EXPECT_EQ(d.templateId(), 610u);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Zadej formát popisu"));
    EXPECT_EQ(d.Zahlavi(), L"Zadej formát popisu");
    EXPECT_EQ(d.IdNapovedy(), 11050);
    EXPECT_FALSE(d.Ikona().isNull());
    EXPECT_EQ(prvek<QRadioButton>(d, 11015)->text(), QStringLiteral("Vnější průměr"));
    EXPECT_EQ(prvek<QRadioButton>(d, 11016)->text(), QStringLiteral("Vnitřní průměr"));
    EXPECT_EQ(prvek<QPushButton>(d, 1)->text(), QStringLiteral("OK"));
    EXPECT_TRUE(prvek<QPushButton>(d, 1)->isDefault());
    EXPECT_EQ(prvek<QPushButton>(d, 2)->text(), QStringLiteral("Cancel"));
    QStringList popisky;
    // Labels with a buddy are the captions of input fields; other static texts are left out of the
    // list.
    for (auto* l : d.findChildren<QLabel*>())
        if (l->buddy())
            popisky << l->text();
    EXPECT_TRUE(popisky.contains(QStringLiteral("Prefix popisu:")));
    EXPECT_TRUE(popisky.contains(QStringLiteral("Suffix popisu:")));
    // A fresh dialog: empty texts and the outer diameter.
    EXPECT_EQ(prvek<QLineEdit>(d, 11061)->text(), QString());
    EXPECT_TRUE(prvek<QRadioButton>(d, 11015)->isChecked());
    EXPECT_EQ(prvek<QLineEdit>(d, 11061)->maxLength(), 5);
    EXPECT_EQ(prvek<QLineEdit>(d, 11062)->maxLength(), 5);
}

TEST_F(LabelFormatDialogTest, OkReadsTheTextsAndTheDiameterChoiceBack)
{
    // One case of the diameter choice: the flag going in, the radio button that must be checked on
    // opening, the one to click and the flag expected after OK.
    struct Pripad {
        std::uint8_t vnitrni;
        int ukazanyRadio;  // checked when the dialog opens
        int klikRadio;     // 0: leave it
        std::uint8_t ocekavano;
    };
    // Radio 11016 stands for flag 1 and 11015 for flag 0. In the first row the flag 1 opens with
    // 11016 checked, the click on 11015 moves the choice, and OK gives 0. The last two rows click
    // nothing and must return the flag they started with.
    const Pripad pripady[] = {
        {1, 11016, 11015, 0},
        {0, 11015, 11016, 1},
        {1, 11016, 0, 1},
        {0, 11015, 0, 0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << "flag " << int(p.vnitrni) << " click " << p.klikRadio);
        CVxDlgMatPopis d;
        d.m_strPrefix = L"PE ";
        d.m_strSuffix = L" mm";
        d.m_nVnitrni = p.vnitrni;
        // The lambda runs inside runModal below, on the same dialog. It checks what was loaded
        // from the members, edits the controls and presses OK, which ends the run.
        Ridic r([&](ui::Dialog& dlg) {
            EXPECT_EQ(prvek<QLineEdit>(dlg, 11061)->text(), QStringLiteral("PE "));
            EXPECT_EQ(prvek<QLineEdit>(dlg, 11062)->text(), QStringLiteral(" mm"));
            EXPECT_TRUE(prvek<QRadioButton>(dlg, p.ukazanyRadio)->isChecked());
            if (p.klikRadio)
                klikni(dlg, p.klikRadio);
            // Only the prefix is changed, so the suffix must come back exactly as it went in, with
            // its leading space.
            prvek<QLineEdit>(dlg, 11061)->setText(QStringLiteral("Ø"));
            klikni(dlg, 1);
        });
        EXPECT_EQ(d.runModal(), ui::ResultOk);
        EXPECT_EQ(d.m_strPrefix, L"Ø");
        EXPECT_EQ(d.m_strSuffix, L" mm");
        EXPECT_EQ(d.m_nVnitrni, p.ocekavano);
    }
}

// The catalogue file keeps five units of a prefix or suffix: the dialog takes no more, so
// what it shows is what the material keeps after the catalogue is saved and read again.
TEST_F(LabelFormatDialogTest, TypingStopsAtFiveCharactersWhichTheCatalogueFileKeeps)
{
    CVxDlgMatPopis d;
    Ridic r([&](ui::Dialog& dlg) {
        auto* prefix = prvek<QLineEdit>(dlg, 11061);
        // The field takes the first five of the nine characters, counting accented letters as one
        // each: ž, l, u, ť, o. The suffix "/ PN10" has six and loses its final 0.
        vxtest::typeText(prefix, QStringLiteral("žluťoučký"));
        EXPECT_EQ(prefix->text(), QStringLiteral("žluťo"));
        vxtest::typeText(prvek<QLineEdit>(dlg, 11062), QStringLiteral("/ PN10"));
        // Text that came past the limit: the exchange refuses it and the dialog stays open.
        auto* suffix = prvek<QLineEdit>(dlg, 11062);
        EXPECT_EQ(suffix->text(), QStringLiteral("/ PN1"));
        // QLineEdit cuts text set from code to its maximum length too, so the limit is raised
        // first. Otherwise "123456" would arrive as "12345" and the check on OK would have nothing
        // to refuse.
        suffix->setMaxLength(100);
        suffix->setText(QStringLiteral("123456"));
        // The answer must be ready before the click, since the box is asked for while the click is
        // being handled.
        prompter.answer(ui::IdOk, false, L"5");
        klikni(dlg, 1);
        EXPECT_TRUE(dlg.result() != ui::ResultOk);
        // Back to five characters, so the second OK passes without another question. That is why
        // exactly one is counted after the run.
        suffix->setText(QStringLiteral("/ PN1"));
        klikni(dlg, 1);
    });
    EXPECT_EQ(d.runModal(), ui::ResultOk);
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(d.m_strPrefix, L"žluťo");
    EXPECT_EQ(d.m_strSuffix, L"/ PN1");

    CVyxSezMaterialu katalog;
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(katalog.PridejMaterial(L"PE", m));
    // The whole structure is read, changed and written back, so fields not set here keep the
    // values of the new material.
    SMaterialData data = m->DejStrukturu();
    data.m_iPN = data.m_iSDR = 0;
    data.m_iTypPopisu = POPIS_JINY;
    data.m_sPredpona = d.m_strPrefix;
    data.m_sPripona = d.m_strSuffix;
    m->NastavZeStruktury(data);
    os::Archive ulozeni(os::Archive::Mode::Store);
    katalog.Serialize(ulozeni, false);
    // Loading into a second, empty catalogue means the texts found there can only have come
    // through the archive. Both Serialize calls pass the same flag, false.
    CVyxSezMaterialu zpet;
    os::Archive cteni(os::Archive::Mode::Load, ulozeni.memory());
    zpet.Serialize(cteni, false);
    ASSERT_NE(zpet.NajdiMaterial(L"PE"), nullptr);
    EXPECT_EQ(zpet.NajdiMaterial(L"PE")->GetPredpona(), d.m_strPrefix);
    EXPECT_EQ(zpet.NajdiMaterial(L"PE")->GetPripona(), d.m_strSuffix);
}

TEST_F(LabelFormatDialogTest, CancelLeavesTheValuesAlone)
{
    CVxDlgMatPopis d;
    d.m_strPrefix = L"A";
    d.m_nVnitrni = 1;
    // Both the text and the radio button are changed before Cancel. Had the controls been read
    // back, the prefix would be "B" and the flag 0.
    Ridic r([&](ui::Dialog& dlg) {
        prvek<QLineEdit>(dlg, 11061)->setText(QStringLiteral("B"));
        klikni(dlg, 11015);
        klikni(dlg, 2);
    });
    EXPECT_EQ(d.runModal(), ui::ResultCancel);
    EXPECT_EQ(d.m_strPrefix, L"A");
    EXPECT_EQ(d.m_nVnitrni, 1);
}

class DnRangeDialogTest : public ::testing::Test {
protected:
    DnRangeDialogTest() : prompter(vxtest::failOnUnscripted()) {}
    // The variant is static and the tests of this class change it, so each one ends by setting
    // VyxCut again.
    void TearDown() override { CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCut); }
    ui::ScriptedPrompter prompter;
};

TEST_F(DnRangeDialogTest, ListsTheDnTableInBothDropDowns)
{
    CVxDlgGetDN d(nullptr, PopisyDN());
    d.ensureInitialized();
    EXPECT_EQ(d.templateId(), 611u);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Výběr rozsahu DN"));
    EXPECT_EQ(d.Zahlavi(), L"Vyber rozsah DN");
    EXPECT_EQ(d.IdNapovedy(), 11050);
    EXPECT_EQ(prvek<QPushButton>(d, 1)->text(), QStringLiteral("OK"));
    EXPECT_TRUE(prvek<QPushButton>(d, 1)->isDefault());
    EXPECT_EQ(prvek<QPushButton>(d, 2)->text(), QStringLiteral("Zruš"));
    // Order counts as much as content, because the dialog returns row indexes. The list has 28
    // entries, rows 0 to 27.
    const QStringList ocekavano = {"DN 8",   "DN 10",  "DN 12",  "DN 15",  "DN 20",  "DN 25",  "DN 32",
                                   "DN 40",  "DN 50",  "DN 65",  "DN 80",  "DN 100", "DN 125", "DN 150",
                                   "DN 200", "DN 225", "DN 250", "DN 300", "DN 350", "DN 400", "DN 450",
                                   "DN 500", "DN 600", "DN 700", "DN 800", "DN 900", "DN 1000", "DN 1200"};
    for (int id : {11057, 11045}) {
        auto* c = prvek<QComboBox>(d, id);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->isEditable());
        QStringList polozky;
        for (int i = 0; i < c->count(); ++i)
            polozky << c->itemText(i);
        EXPECT_EQ(polozky, ocekavano) << id;
    }
    QStringList popisky;
    // The two captions are found through the drop-downs they belong to, so a swapped or missing
    // buddy shows up as a different list.
    for (auto* l : d.findChildren<QLabel*>())
        if (l->buddy() == d.control(11057) || l->buddy() == d.control(11045))
            popisky << l->text();
    EXPECT_EQ(popisky, QStringList({"od DN", "do DN"}));
}

TEST_F(DnRangeDialogTest, OkReturnsTheRowsOrRefusesAReversedRange)
{
    struct Pripad {
        const char* od;  // null: leave the selection
        const char* do_;
        bool obraceny;
        int ocekOd, ocekDo;
    };
    // The first row leaves the defaults, which span the whole table, 0 to 27. Equal ends are
    // accepted, as "DN 100" twice gives 11 and 11. For the reversed rows the expected indexes
    // aren't compared, so their zeros carry no meaning.
    const Pripad pripady[] = {
        {nullptr, nullptr, false, 0, 27},
        {"DN 100", "DN 100", false, 11, 11},
        {"DN 150", "DN 200", false, 13, 14},
        {"DN 200", "DN 150", true, 0, 0},
        {"DN 1200", "DN 8", true, 0, 0},
    };
    CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCut);
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << (p.od ? p.od : "-") << " .. " << (p.do_ ? p.do_ : "-"));
        CVxDlgGetDN d(nullptr, PopisyDN());
        // The prompter collects questions over all rows, so each row is judged by how many were
        // added since this point.
        const std::size_t predtim = prompter.asked().size();
        Ridic r([&](ui::Dialog& dlg) {
            EXPECT_EQ(prvek<QComboBox>(dlg, 11057)->currentText(), QStringLiteral("DN 8"));
            EXPECT_EQ(prvek<QComboBox>(dlg, 11045)->currentText(), QStringLiteral("DN 1200"));
            if (p.od)
                prvek<QComboBox>(dlg, 11057)->setCurrentText(p.od);
            if (p.do_)
                prvek<QComboBox>(dlg, 11045)->setCurrentText(p.do_);
            // Scripted for reversed ranges only. If a valid range raised the box, the prompter
            // would report an unscripted question.
            if (p.obraceny)
                prompter.answer(ui::IdOk, false, L"DN 'od' musí být menší nebo rovno DN 'do'");
            klikni(dlg, 1);
            // The driver returns after one click, so a refused dialog is still open here and its
            // result isn't ResultOk yet.
            EXPECT_EQ(dlg.result() != ui::ResultOk, p.obraceny);
        });
        const int vysledek = d.runModal();
        if (p.obraceny) {
            // The box was shown and the dialog stayed open until the driver gave up.
            EXPECT_EQ(vysledek, ui::ResultCancel);
            ASSERT_EQ(prompter.asked().size(), predtim + 1);
            const ui::Question& q = prompter.asked().back();
            EXPECT_EQ(q.text, L"DN 'od' musí být menší nebo rovno DN 'do'");
            EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
            EXPECT_EQ(q.icon, ui::Icon::Warning);
        } else {
            EXPECT_EQ(vysledek, ui::ResultOk);
            EXPECT_EQ(prompter.asked().size(), predtim);
            EXPECT_EQ(d.m_nOd, p.ocekOd);
            EXPECT_EQ(d.m_nDo, p.ocekDo);
        }
    }
}

TEST_F(DnRangeDialogTest, GivenRowsAreSelectedAndAFixedRangeIsAccepted)
{
    CVxDlgGetDN d(nullptr, PopisyDN());
    // Rows 14 and 13 form a reversed range. It is displayed as given and refused only on OK.
    d.m_nOd = 14;
    d.m_nDo = 13;
    Ridic r([&](ui::Dialog& dlg) {
        EXPECT_EQ(prvek<QComboBox>(dlg, 11057)->currentText(), QStringLiteral("DN 200"));
        EXPECT_EQ(prvek<QComboBox>(dlg, 11045)->currentText(), QStringLiteral("DN 150"));
        prompter.answer(ui::IdOk);
        klikni(dlg, 1);
        // Row 27 makes the range 14 to 27, which the second OK accepts in the same run, showing
        // that a refusal leaves the dialog usable.
        prvek<QComboBox>(dlg, 11045)->setCurrentIndex(27);
        klikni(dlg, 1);
    });
    EXPECT_EQ(d.runModal(), ui::ResultOk);
    EXPECT_EQ(d.m_nOd, 14);
    EXPECT_EQ(d.m_nDo, 27);
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST_F(DnRangeDialogTest, TheRefusalCarriesTheDeliverablesTitle)
{
    const std::pair<VariantaZakladu, std::wstring> pripady[] = {
        {VariantaZakladu::VyxCut, L"VyxCut pro BricsCad"},
        {VariantaZakladu::Vuvuvadaz, L"Viroriviz potrubí"},
    };
    for (const auto& [varianta, titulek] : pripady) {
        CVxAcDialog::NastavVariantu(varianta);
        CVxDlgGetDN d(nullptr, PopisyDN());
        Ridic r([&](ui::Dialog& dlg) {
            // Rows 1 and 0, "DN 10" to "DN 8", are reversed by the smallest possible step, enough
            // to bring up the box whose title is checked.
            prvek<QComboBox>(dlg, 11057)->setCurrentIndex(1);
            prvek<QComboBox>(dlg, 11045)->setCurrentIndex(0);
            prompter.answer(ui::IdOk);
            klikni(dlg, 1);
        });
        EXPECT_EQ(d.runModal(), ui::ResultCancel);
        // Has to stop the test when nothing was asked, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(prompter.asked().empty());
        EXPECT_EQ(prompter.asked().back().title, titulek);
    }
}

// Enter presses the default OK, Esc cancels, in both dialogs, from the first control.
TEST(LabelAndDnDialogsKeyboard, EnterAcceptsAndEscapeCancels)
{
    ui::ScriptedPrompter prompter(vxtest::failOnUnscripted());
    // The casts to int give both pairs the same type, which the braced list needs.
    for (const auto& [klavesa, vysledek] : {std::pair{Qt::Key_Return, int(ui::ResultOk)},
                                          std::pair{Qt::Key_Escape, int(ui::ResultCancel)}}) {
        SCOPED_TRACE(klavesa);
        // The key is copied under its own name because a structured binding can't be captured
        // directly before C++20.
        auto stiskni = [klavesa = klavesa](ui::Dialog& dlg) {
            // The dialog is shown and its events handled first, so that a control has the focus.
            // The key goes to that control, and if the control ignores it, Qt passes it up to the
            // dialog, where Enter and Esc take effect.
            dlg.show();
            QApplication::processEvents();
            QWidget* fokus = dlg.focusWidget();
            ASSERT_NE(fokus, nullptr);
            QKeyEvent stisk(QEvent::KeyPress, klavesa, Qt::NoModifier);
            QApplication::sendEvent(fokus, &stisk);
        };
        CVxDlgMatPopis popis;
        // Set to 1, unlike a fresh dialog, so the check after the run would notice a flag reset by
        // either key.
        popis.m_nVnitrni = 1;
        {
            // The inner block ends this driver before the one for the DN dialog is installed.
            // Otherwise its destructor would run later and clear the newer driver.
            Ridic r([&](ui::Dialog& dlg) {
                EXPECT_EQ(dlg.focusWidget(), dlg.control(11061));
                stiskni(dlg);
            });
            EXPECT_EQ(popis.runModal(), vysledek);
        }
        EXPECT_EQ(popis.m_nVnitrni, 1);
        CVxDlgGetDN dn(nullptr, PopisyDN());
        {
            Ridic r([&](ui::Dialog& dlg) {
                EXPECT_EQ(dlg.focusWidget(), dlg.control(11057));
                stiskni(dlg);
            });
            EXPECT_EQ(dn.runModal(), vysledek);
        }
        // Nothing was selected, so accepting and cancelling both leave the full range, rows 0 to
        // 27.
        EXPECT_EQ(dn.m_nOd, 0);
        EXPECT_EQ(dn.m_nDo, 27);
    }
}

TEST(LabelAndDnDialogsScreenshot, BothDialogsRenderedOffscreen)
{
    CVxDlgMatPopis popis;
    popis.m_strPrefix = L"PE ";
    popis.m_strSuffix = L"x";
    popis.m_nVnitrni = 1;
    // Has to come before the loop below, because showing the dialog is what gives the controls
    // their final geometry.
    ulozSnimek(popis, "VxDlgMatPopis.png");
    // Everything fits: no control is cut off by the dialog's edge.
    for (auto* w : popis.findChildren<QWidget*>())
        if (!w->isWindow() && w->parentWidget() == &popis && w->isVisibleTo(&popis)) {
            // A widget's geometry is in its parent's coordinates, so only direct children can be
            // compared with the dialog's rectangle. The dialog is hidden again by now; isVisibleTo
            // still holds for controls that would appear with it.
            EXPECT_TRUE(popis.rect().contains(w->geometry())) << w->metaObject()->className();
        }
    CVxDlgGetDN dn(nullptr, PopisyDN());
    ulozSnimek(dn, "VxDlgGetDN.png");
    // The same edge check for the DN dialog, again after its screenshot has settled the layout.
    for (auto* w : dn.findChildren<QWidget*>())
        if (!w->isWindow() && w->parentWidget() == &dn && w->isVisibleTo(&dn)) {
            EXPECT_TRUE(dn.rect().contains(w->geometry())) << w->metaObject()->className();
        }
}

} // namespace
