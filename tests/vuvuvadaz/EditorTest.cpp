// The program's window: the material editor on the user catalogue, driven through its
// controls. An edit saved by OK is in the user file (read back by the catalogue code),
// Cancel does what each answer says, a damaged user file survives a save, and a
// screenshot of the window under artifacts/vuvuvadaz.
#include "VuvuvadazProstredi.h"

#include "QtTestApp.h"

#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"

#include "os/Paths.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <functional>

#include "MissingGlyphs.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

using vxtest::missingGlyphs;
using namespace vuvtest;
using vxtest::readFile;

namespace {

class ProgramSEditorem : public VuvuvadazTest {
protected:
    ProgramSEditorem() { zapis(uzivatelsky(), {{L"Firemní PP", {13, 14}}, {L"Firemní PE", {9}}}); }

    // Runs the program with the real editor; `krok` acts in the editor's window.
    int spustEditor(std::function<void(CVxDlgMatEdituj&)> krok)
    {
        int behu = 0;
        ui::setModalDriver([&](ui::Dialog& d) {
            auto* e = dynamic_cast<CVxDlgMatEdituj*>(&d);
            if (!e) {
                ADD_FAILURE() << "unexpected dialog " << d.templateId();
                return;
            }
            ++behu;
            krok(*e);
        });
        const int r = spust();
        ui::setModalDriver({});
        EXPECT_EQ(behu, 1);
        return r;
    }

    static void klikni(ui::Dialog& d, int id)
    {
        auto* b = d.control<QAbstractButton>(id);
        ASSERT_NE(b, nullptr) << "id " << id;
        ASSERT_TRUE(b->isEnabled()) << "id " << id;
        b->click();
    }
    static void napis(ui::Dialog& d, int id, const QString& text)
    {
        auto* e = d.control<QLineEdit>(id);
        ASSERT_NE(e, nullptr) << "id " << id;
        e->selectAll();
        e->del();
        vxtest::typeText(e, text);
    }
    static void vyberRadek(CVxDlgMatEdituj& e, const QString& nazev)
    {
        const auto nalezene = e.SeznamMaterialu()->findItems(nazev, Qt::MatchExactly, 0);
        ASSERT_EQ(nalezene.size(), 1) << nazev.toStdString();
        e.SeznamMaterialu()->setCurrentItem(nalezene.front());
    }
    static QStringList radky(CVxDlgMatEdituj& e)
    {
        QStringList v;
        for (int i = 0; i < e.SeznamMaterialu()->topLevelItemCount(); ++i)
            v << e.SeznamMaterialu()->topLevelItem(i)->text(0);
        return v;
    }
    // The user's edit: the maker of one material.
    static void zmenVyrobce(CVxDlgMatEdituj& e, const QString& material, const QString& vyrobce)
    {
        vyberRadek(e, material);
        klikni(e, CVxDlgMatEdituj::IDC_EDITUJ_MAT);
        napis(e, 11070, vyrobce);
        klikni(e, CVxDlgMatEdituj::IDC_ULOZ_EDITACI);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
    }

    const Obsah puvodni = {{L"Firemní PE", L""}, {L"Firemní PP", L""}};
};

TEST_F(ProgramSEditorem, OpensAsTheProgramsWindowOnTheUserCatalogueWithAllFilters)
{
    EXPECT_EQ(spustEditor([&](CVxDlgMatEdituj& e) {
                  EXPECT_EQ(e.parentWidget(), nullptr);
                  EXPECT_EQ(e.windowTitle(), QStringLiteral("Viroriviz potrubí"));
                  EXPECT_EQ(e.templateId(), 612u);
                  EXPECT_EQ(radky(e), QStringList({"Firemní PE", "Firemní PP"}));
                  // Nothing chosen by the program: the list selects its first row itself.
                  ASSERT_NE(e.AktualniMaterial(), nullptr);
                  EXPECT_EQ(e.AktualniMaterial()->GetName(), L"Firemní PE");
                  EXPECT_EQ(e.SeznamMaterialu()->selectedItems().size(), 1);
                  // Both filter groups start on "Vše".
                  EXPECT_TRUE(e.control<QRadioButton>(11025)->isChecked());
                  EXPECT_TRUE(e.control<QRadioButton>(11032)->isChecked());
                  klikni(e, 2);
              }),
              ui::ResultCancel);
    EXPECT_TRUE(uzivatel.asked().empty());
}

TEST_F(ProgramSEditorem, NewMachineThenAnEditSavedByOkIsInTheUserFile)
{
    fs::remove(uzivatelsky());
    uzivatel.answer(ui::IdOk, false, L"Bude načten standardní soubor");
    EXPECT_EQ(spustEditor([&](CVxDlgMatEdituj& e) {
                  EXPECT_TRUE(fs::exists(uzivatelsky()));
                  EXPECT_EQ(radky(e), QStringList({"PE 100 SDR11", "PVC KG SN8"}));
                  zmenVyrobce(e, "PVC KG SN8", QStringLiteral("Wavin Ostendorf"));
                  klikni(e, 1);
              }),
              ui::ResultOk);
    EXPECT_EQ(obsah(uzivatelsky()), (Obsah{{L"PE 100 SDR11", L""}, {L"PVC KG SN8", L"Wavin Ostendorf"}}));
    // The standard catalogue stays as installed.
    EXPECT_EQ(obsah(standardni()), (Obsah{{L"PE 100 SDR11", L""}, {L"PVC KG SN8", L""}}));
    EXPECT_EQ(uzivatel.asked().size(), 1u);
}

// The plug-in saves the user catalogue (a project brought a material) while the program's
// editor is open: the editor's save afterwards keeps that material.
TEST_F(ProgramSEditorem, AnEditSavedAfterThePluginSavedKeepsThePluginsMaterial)
{
    EXPECT_EQ(spustEditor([&](CVxDlgMatEdituj& e) {
                  CVyxSezMaterialu plugin;
                  ASSERT_TRUE(plugin.NactiKatalog(false));
                  CVyxMaterial* m = nullptr;
                  ASSERT_TRUE(plugin.PridejMaterial(L"Kamenina z projektu", m));
                  ASSERT_TRUE(m->PridejProfil(13));
                  ASSERT_TRUE(plugin.UlozKatalog());
                  zmenVyrobce(e, "Firemní PP", QStringLiteral("Pipelife"));
                  klikni(e, 1);
              }),
              ui::ResultOk);
    EXPECT_EQ(obsah(uzivatelsky()),
              (Obsah{{L"Firemní PE", L""}, {L"Firemní PP", L"Pipelife"}, {L"Kamenina z projektu", L""}}));
    EXPECT_TRUE(uzivatel.asked().empty());
}

TEST_F(ProgramSEditorem, OkWithoutAChangeWritesNothing)
{
    const auto stare = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(uzivatelsky(), stare);
    const std::string bajty = readFile(uzivatelsky());
    EXPECT_EQ(spustEditor([&](CVxDlgMatEdituj& e) { klikni(e, 1); }), ui::ResultOk);
    EXPECT_EQ(fs::last_write_time(uzivatelsky()), stare);
    EXPECT_EQ(readFile(uzivatelsky()), bajty);
    EXPECT_TRUE(uzivatel.asked().empty());
}

// Cancel after a change asks "Uložit provedené změny do souboru?": "Zrušit" returns to the
// editor, "Ne" writes nothing, "Ano" writes the change. Without a change it asks nothing.
TEST_F(ProgramSEditorem, CancelDoesWhatEachAnswerSays)
{
    const struct {
        const char* nazev;
        bool zmena;
        int odpoved; // 0: no question
        int vysledek;
        bool zapsano;
    } pripady[] = {
        {"no change", false, 0, ui::ResultCancel, false},
        {"Ne", true, ui::IdNo, ui::ResultCancel, false},
        {"Ano", true, ui::IdYes, ui::ResultOk, true},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        zapis(uzivatelsky(), {{L"Firemní PP", {13, 14}}, {L"Firemní PE", {9}}});
        const std::size_t predtim = uzivatel.asked().size();
        const int r = spustEditor([&](CVxDlgMatEdituj& e) {
            if (p.zmena) {
                zmenVyrobce(e, "Firemní PP", QStringLiteral("Pipelife Česko"));
                // "Zrušit" on the question: the editor stays open with the change.
                bool skoncil = false;
                const QMetaObject::Connection hlidka =
                    QObject::connect(&e, &QDialog::finished, &e, [&skoncil] { skoncil = true; });
                uzivatel.answer(ui::IdCancel, false, L"Uložit provedené změny do souboru?");
                klikni(e, 2);
                EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
                EXPECT_FALSE(skoncil);
                QObject::disconnect(hlidka); // skoncil ends with this block
                EXPECT_EQ(e.PracovniKatalog().NajdiMaterial(L"Firemní PP")->GetVyrobce(), L"Pipelife Česko");
                uzivatel.answer(p.odpoved, false, L"Uložit provedené změny do souboru?");
            }
            klikni(e, 2);
        });
        EXPECT_EQ(r, p.vysledek);
        EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
        EXPECT_EQ(uzivatel.asked().size(), predtim + (p.zmena ? 2 : 0));
        Obsah ocekavany = puvodni;
        if (p.zapsano)
            ocekavany[L"Firemní PP"] = L"Pipelife Česko";
        EXPECT_EQ(obsah(uzivatelsky()), ocekavany);
        EXPECT_TRUE(vxtest::temporaryFiles(uzivatelsky().parent_path()).empty());
    }
}

// Esc, sent where the user's keys go, is Cancel: after an edit it asks the same question
// before the window closes, and each answer does what it says.
TEST_F(ProgramSEditorem, EscAfterAnEditAsksBeforeTheWindowCloses)
{
    for (const int odpoved : {ui::IdYes, ui::IdNo}) {
        SCOPED_TRACE(odpoved == ui::IdYes ? "Ano" : "Ne");
        zapis(uzivatelsky(), {{L"Firemní PP", {13, 14}}, {L"Firemní PE", {9}}});
        uzivatel.answer(odpoved, false, L"Uložit provedené změny do souboru?");
        bool klavesa = false;
        spustEditor([&](CVxDlgMatEdituj& e) {
            e.show();
            e.activateWindow();
            QApplication::setActiveWindow(&e);
            QApplication::processEvents();
            zmenVyrobce(e, "Firemní PP", QStringLiteral("Pipelife Česko"));
            QWidget* fokus = QApplication::focusWidget();
            ASSERT_NE(fokus, nullptr);
            klavesa = true;
            QTest::keyClick(fokus, Qt::Key_Escape);
        });
        EXPECT_TRUE(klavesa);
        EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
        Obsah ocekavany = puvodni;
        if (odpoved == ui::IdYes)
            ocekavany[L"Firemní PP"] = L"Pipelife Česko";
        EXPECT_EQ(obsah(uzivatelsky()), ocekavany);
    }
}

// A user catalogue the save may not replace: OK, or Cancel and "Ano", shows why and keeps
// the editor open with the edit; once the file can be written, OK writes it.
TEST_F(ProgramSEditorem, ARefusedSaveKeepsTheEditorOpenWithTheEdit)
{
    for (const bool pres_zrus : {false, true}) {
        SCOPED_TRACE(pres_zrus ? "Cancel, Ano" : "OK");
        zapis(uzivatelsky(), {{L"Firemní PP", {13, 14}}, {L"Firemní PE", {9}}});
        const fs::perms prava = fs::status(uzivatelsky()).permissions();
        const int r = spustEditor([&](CVxDlgMatEdituj& e) {
            zmenVyrobce(e, "Firemní PP", QStringLiteral("Pipelife Česko"));
            fs::permissions(uzivatelsky(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            bool skoncil = false;
            const QMetaObject::Connection hlidka =
                QObject::connect(&e, &QDialog::finished, &e, [&skoncil] { skoncil = true; });
            if (pres_zrus)
                uzivatel.answer(ui::IdYes, false, L"Uložit provedené změny do souboru?");
            uzivatel.answer(ui::IdOk, false, L"Nelze uložit provedené změny");
            klikni(e, pres_zrus ? 2 : 1);
            EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
            EXPECT_FALSE(skoncil);
            QObject::disconnect(hlidka);
            EXPECT_EQ(e.PracovniKatalog().NajdiMaterial(L"Firemní PP")->GetVyrobce(), L"Pipelife Česko");
            fs::permissions(uzivatelsky(), prava);
            klikni(e, 1);
        });
        EXPECT_EQ(r, ui::ResultOk);
        EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
        Obsah ocekavany = puvodni;
        ocekavany[L"Firemní PP"] = L"Pipelife Česko";
        EXPECT_EQ(obsah(uzivatelsky()), ocekavany);
    }
}

TEST_F(ProgramSEditorem, DamagedUserFileSurvivesTheEditorsSave)
{
    const std::string cely = readFile(uzivatelsky());
    zapisBajty(uzivatelsky(), cely.substr(0, cely.size() - 3));
    const fs::path kopie = fs::path(uzivatelsky()).concat(".poskozeny");
    uzivatel.answer(ui::IdOk, false, L"Chyba při čtení ze souboru")
        .answer(ui::IdOk, false, L"Poškozený soubor byl uschován jako:\n" + os::wideFromPath(kopie));
    EXPECT_EQ(spustEditor([&](CVxDlgMatEdituj& e) {
                  // Told before the window opened.
                  EXPECT_EQ(uzivatel.asked().size(), 2u);
                  EXPECT_TRUE(radky(e).isEmpty());
                  klikni(e, CVxDlgMatEdituj::IDC_PRIDEJ_MAT);
                  napis(e, 11084, QStringLiteral("Kamenina"));
                  klikni(e, CVxDlgMatEdituj::IDC_ULOZ_EDITACI);
                  klikni(e, 1);
              }),
              ui::ResultOk);
    EXPECT_EQ(readFile(kopie), cely.substr(0, cely.size() - 3));
    EXPECT_EQ(obsah(uzivatelsky()), (Obsah{{L"Kamenina", L""}}));
    EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
}

// A data folder with Czech letters in its path: the editor opens on the user file there and
// OK writes the edit back into it.
TEST_F(ProgramSEditorem, UserCatalogueInAFolderWithCzechLetters)
{
    data = vxtest::czechFolder(slozka.path()) / "Data uživatele Šárka";
    registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath", os::RegValue::string(os::wideFromPath(data) + L"/"));
    zapis(uzivatelsky(), {{L"Firemní PP", {13, 14}}, {L"Firemní PE", {9}}});
    QStringList naOtevreni;
    EXPECT_EQ(spustEditor([&](CVxDlgMatEdituj& e) {
                  naOtevreni = radky(e);
                  zmenVyrobce(e, "Firemní PE", QStringLiteral("Gerodur Žďár"));
                  klikni(e, 1);
              }),
              ui::ResultOk);
    EXPECT_EQ(naOtevreni, QStringList({"Firemní PE", "Firemní PP"}));
    EXPECT_EQ(obsah(uzivatelsky()), (Obsah{{L"Firemní PE", L"Gerodur Žďár"}, {L"Firemní PP", L""}}));
    EXPECT_TRUE(uzivatel.asked().empty());
}

// ---- screenshot ----

// The program's window on the standard catalogue of the build, as a new user first sees it.
TEST_F(ProgramSEditorem, Screenshot)
{
    const fs::path sestaveni = fs::path(VX_BINARY_DIR) / "data";
    if (!fs::exists(sestaveni / "Vuvuvadaz" / "Potrubi_std_2026.vxp"))
        GTEST_SKIP() << "the standard catalogue of the build is missing";
    registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonInstallPath", os::RegValue::string(os::wideFromPath(sestaveni)));
    fs::remove(uzivatelsky());
    uzivatel.answer(ui::IdOk, false, L"Bude načten standardní soubor");
    spustEditor([&](CVxDlgMatEdituj& e) {
        e.resize(e.PocatecniVelikost());
        e.show();
        ASSERT_GT(e.SeznamMaterialu()->topLevelItemCount(), 0);
        vyberRadek(e, e.SeznamMaterialu()->topLevelItem(0)->text(0));
        QApplication::processEvents();
        const fs::path slozkaSnimku = fs::path(VX_BINARY_DIR) / "artifacts" / "vuvuvadaz";
        fs::create_directories(slozkaSnimku);
        EXPECT_TRUE(e.grab().toImage().save(QString::fromStdString(os::utf8FromPath(slozkaSnimku / "Vuvuvadaz.png")), "PNG"));

        // Every Czech text of the window has its glyphs in the font that shows it.
        EXPECT_EQ(missingGlyphs(e.font(), e.windowTitle()), QString());
        EXPECT_EQ(missingGlyphs(ui::toQFont(e.FontNormalni()), QString::fromStdWString(e.Zahlavi())), QString());
        for (QWidget* w : e.findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                text = g->title();
            else if (auto* le = qobject_cast<QLineEdit*>(w))
                text = le->text();
            EXPECT_EQ(missingGlyphs(w->font(), text), QString()) << text.toStdString();
        }
        QTreeWidget* seznam = e.SeznamMaterialu();
        for (int i = 0; i < seznam->topLevelItemCount(); ++i)
            for (int c = 0; c < seznam->columnCount(); ++c)
                EXPECT_EQ(missingGlyphs(seznam->font(), seznam->topLevelItem(i)->text(c)), QString());
        klikni(e, 2);
    });
}

} // namespace
