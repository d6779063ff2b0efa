// The material editor driven through its controls by id on the offscreen platform: adding,
// copying, editing and deleting materials, loading, OK with the re-pointing of holders, and
// Cancel with its question. Questions and file prompts are answered by the prompter; the
// nested label-format dialog by the modal driver. A screenshot under artifacts/katalogdialogy.
#include "QtTestApp.h"

#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VxDlgGetDN.h"
#include "_Spolecny/Dialogs/VxDlgMatPopis.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Archive.h"
#include "os/Paths.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/Help.h"
#include "ui/ModalDriver.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

#include "MissingGlyphs.h"
#include "support/BuildPaths.h"

namespace fs = std::filesystem;

using vxtest::missingGlyphs;

namespace {

// A model object that holds a material and one of its profiles, as route sections do.
struct Drzak {
    // The field's own address is what gets registered with PridejOdkaz, and the editor re-points
    // the holder through it after OK. A Drzak therefore has to stay at one address for as long as
    // it is registered.
    CVyxMaterial* material = nullptr;
    // Registered separately from the material: a holder may keep just a profile, and that alone
    // makes the material count as used.
    CVyxProfil* profil = nullptr;
};

// Fixture behind the tests. It builds a caller's catalogue of three materials, one of them held by
// `usek`, and points the registry at temporary folders. A test passes spust a step that acts
// inside the running editor through control ids, then looks at `katalog`, `usek`, the user file
// and `editor`. The editor works on a copy, so changes show in `katalog` only once the editor has
// handed them over.
class EditorMaterialu : public ::testing::Test {
protected:
    // Built with the failOnUnscripted handler, so a test queues an answer for each question it
    // expects before the click that raises it.
    EditorMaterialu() : prompter(vxtest::failOnUnscripted())
    {
        // The constructor body runs after the member initialisers, so the folders in `slozka` and
        // the `editor` object already exist here. Both paths lead into the temporary folder, which
        // keeps the tests off an installed program's catalogues.
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonInstallPath",
                                os::RegValue::string(os::wideFromPath(instalace)));
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath", os::RegValue::string(os::wideFromPath(data)));
        // The Vuvuvadaz subfolders are where standardni() and uzivatelsky() expect their files.
        // The files themselves are not created, so a user file that exists after a run was written
        // during that test.
        fs::create_directories(instalace / "Vuvuvadaz");
        fs::create_directories(data / "Vuvuvadaz");

        // PVC KG: sewers, in the ground, DN 100 and DN 150; PE 100: water and gas, both
        // usages, DN 100; Litina: water, in the ground, no profiles.
        pvc = pridej(katalog, L"PVC KG", 0x1, 0x2, {11, 13});
        pe = pridej(katalog, L"PE 100", 0x4 | 0x8, 0x3, {11});
        litina = pridej(katalog, L"Litina", 0x4, 0x2, {});
        // PridejOdkaz takes the address of the holder's pointer and returns the object to store in
        // it, so registering and assigning happen in one statement. From here on PVC KG and its
        // profile 13 count as used.
        usek.material = pvc->PridejOdkaz(&usek.material);
        usek.profil = pvc->NajdiProfil(13)->PridejOdkaz(&usek.profil);
        // Has to come last. Filling the catalogue must not count as an unsaved change: tests
        // expect the editor's working copy to start as saved, and closing it untouched to ask
        // nothing.
        katalog.NastavUlozeno(true);
    }

    ~EditorMaterialu() override
    {
        // The modal driver, the program variant and the title are shared by all tests, not owned
        // by the fixture. Resetting them here also covers a test that left early through a failed
        // ASSERT.
        ui::setModalDriver({});
        CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCut);
        NastavTitulekKatalogu(L"VyxCut pro BricsCad");
    }

    // Adds a material that the editor can save, with one profile for each index in `dn`. An empty
    // list gives a material without profiles, as for Litina.
    static CVyxMaterial* pridej(CVyxSezMaterialu& s, const std::wstring& nazev, uint32_t site, uint32_t pouziti,
                                std::initializer_list<int32_t> dn)
    {
        CVyxMaterial* m = nullptr;
        // The two masks travel in one 64-bit key, networks in the upper half and usages in the
        // lower. PVC KG with 0x1 and 0x2 gives (1 << 32) | 2, which is 0x100000002. The cast comes
        // before the shift because a 32-bit value cannot be shifted by 32.
        s.VytvorMaterial(nazev, (uint64_t(site) << 32) | pouziti, POPIS_D_X_T, &m);
        // The structure is a copy, so the values take effect only when NastavZeStruktury writes it
        // back. PN and SDR must be set: a fresh material has PN -1, and the editor refuses to save
        // an edit of one without them.
        SMaterialData d = m->DejStrukturu();
        d.m_iPN = 1;
        d.m_iSDR = 4;
        d.m_dDrsnost = 0.1;
        m->NastavZeStruktury(d);
        for (int32_t i : dn)
            m->PridejProfil(i);
        return m;
    }

    // Runs the editor on the catalogue; `krok` acts in it, `vnoreny` answers nested dialogs.
    int spust(std::function<void(CVxDlgMatEdituj&)> krok, const CVyxMaterial* vybrany = nullptr,
              uint64_t filtr = FILTR_VSE)
    {
        // The driver is called for nested dialogs as well as for the editor, so it tells them
        // apart by type. It holds its own copy of `krok`, while `vnoreny` is read through `this`
        // at the time of the call.
        ui::setModalDriver([this, krok](ui::Dialog& d) {
            if (auto* e = dynamic_cast<CVxDlgMatEdituj*>(&d)) {
                krok(*e);
            } else if (vnoreny) {
                // Reached only when the test has set `vnoreny`. An empty function means that no
                // nested dialog is expected, and one that opens is reported with its template id.
                vnoreny(d);
            } else {
                ADD_FAILURE() << "unexpected dialog " << d.templateId();
            }
        });
        // Returns once the dialog has ended, so `krok` has to close the editor itself, by OK,
        // Cancel or a key. The driver is removed right after, since its lambda refers to this
        // fixture.
        const int r = editor->RunEditor(&katalog, filtr, vybrany);
        ui::setModalDriver({});
        return r;
    }

    // A missing control is recorded as a failure and null is returned. ASSERT cannot be used here,
    // because it needs a function returning void; klikni and napis add their own ASSERT before
    // using the pointer.
    template <class T>
    static T* prvek(ui::Dialog& d, int id)
    {
        T* w = d.control<T>(id);
        EXPECT_NE(w, nullptr) << "id " << id;
        return w;
    }
    static void klikni(ui::Dialog& d, int id)
    {
        auto* b = prvek<QAbstractButton>(d, id);
        ASSERT_NE(b, nullptr);
        // QAbstractButton::click() does nothing on a disabled button. Without this check a step
        // that was ignored would show up only later, as a puzzling result.
        EXPECT_TRUE(b->isEnabled()) << "id " << id;
        b->click();
    }
    static void napis(ui::Dialog& d, int id, const QString& text)
    {
        auto* e = prvek<QLineEdit>(d, id);
        ASSERT_NE(e, nullptr);
        // Replaces the whole content: select, delete, then type. The text goes through typeText
        // and not setText, because the length tests need the edit to judge it as typed input.
        e->selectAll();
        e->del();
        vxtest::typeText(e, text);
    }
    // Selects the material list's row of a name.
    static void vyberRadek(CVxDlgMatEdituj& e, const QString& nazev)
    {
        QTreeWidget* s = e.SeznamMaterialu();
        const auto nalezene = s->findItems(nazev, Qt::MatchExactly, 0);
        // Exactly one row must match. Zero means that the filter hides the material or that it is
        // gone, and two would mean duplicate names. The ASSERT leaves this helper, not the step
        // that called it.
        ASSERT_EQ(nalezene.size(), 1) << nazev.toStdString();
        s->setCurrentItem(nalezene.front());
    }
    static QStringList radky(CVxDlgMatEdituj& e)
    {
        // The names are read from top to bottom as displayed, so comparing the result checks the
        // sorting and the filter as well as the content.
        QStringList v;
        for (int i = 0; i < e.SeznamMaterialu()->topLevelItemCount(); ++i)
            v << e.SeznamMaterialu()->topLevelItem(i)->text(0);
        return v;
    }
    static QString vybranyRadek(CVxDlgMatEdituj& e)
    {
        const auto v = e.SeznamMaterialu()->selectedItems();
        // No selection gives an empty string, so a test can compare the result without checking
        // for a row first.
        return v.isEmpty() ? QString() : v.front()->text(0);
    }

    // The file written on OK, under the CommonDataPath set in the constructor. standardni() below
    // is its counterpart under CommonInstallPath, which the tests write and the editor loads.
    fs::path uzivatelsky() const { return data / "Vuvuvadaz" / "Potrubi_2026.vxp"; }
    fs::path standardni() const { return instalace / "Vuvuvadaz" / "Potrubi_std_2026.vxp"; }

    // A catalogue file with materials of the given names (one DN 100 profile each).
    static void zapisKatalog(const fs::path& soubor, std::initializer_list<const wchar_t*> nazvy)
    {
        CVyxSezMaterialu s;
        // Mask 0x1F sets the five lowest network bits and 0x3 both usages, so materials loaded
        // from such a file are not hidden by FILTR_VSE.
        for (const wchar_t* n : nazvy)
            pridej(s, n, 0x1F, 0x3, {11});
        s.ZapisSoubor(soubor);
    }
    static std::vector<std::wstring> nazvy(const CVyxSezMaterialu& s)
    {
        std::vector<std::wstring> v;
        // The names come in the container's own order. The expected lists in the tests are
        // alphabetical and rely on it.
        for (const auto& [n, m] : s.GetMaterialy())
            v.emplace_back(n);
        return v;
    }

    CVyxBaseNastav nastaveni;
    ui::ScriptedPrompter prompter;
    vxtest::ScopedRegistry registr;
    vxtest::TempDir slozka;
    // Built from `slozka`, so it must be declared after it; the same goes for `data`. Members are
    // initialised in the order of declaration.
    fs::path instalace = slozka / "install";
    fs::path data = slozka / "data";
    // Declared before `usek` and `editor` and therefore destroyed after them: the editor keeps a
    // pointer to the caller's catalogue, and `usek` points to objects inside this one.
    CVyxSezMaterialu katalog;
    CVyxMaterial* pvc = nullptr;
    CVyxMaterial* pe = nullptr;
    CVyxMaterial* litina = nullptr;
    Drzak usek;
    // Answers dialogs opened from within the editor. Left empty, any such dialog is a test
    // failure.
    std::function<void(ui::Dialog&)> vnoreny;
    // The object outlives the run, so tests can still ask it for AktualniMaterial() or
    // PrevzatoDoKatalogu() afterwards. Tests that loop over cases replace it, so each case starts
    // with a new editor.
    std::unique_ptr<CVxDlgMatEdituj> editor = std::make_unique<CVxDlgMatEdituj>();
};

// ---- start and modes ----

TEST_F(EditorMaterialu, StartsInListModeOnAWorkingCopyWithItsControls)
{
    // The filter passed at the end, (4 << 32) | 2, asks for network bit 4 and usage bit 2. PE 100
    // was created with 0x4 | 0x8 and 0x3, so it has both bits and can be shown as the pre-selected
    // row.
    const int r = spust(
        [&](CVxDlgMatEdituj& e) {
            EXPECT_EQ(e.templateId(), 612u);
            EXPECT_EQ(e.Zahlavi(), L"Dialog pro zadání materiálů");
            EXPECT_EQ(e.windowTitle(), QStringLiteral("VyxCut pro BricsCad"));
            EXPECT_TRUE(e.JeEditor());
            // control() is called directly because the id is expected to be missing; prvek would
            // record that as a failure.
            EXPECT_EQ(e.control(CVxDlgMatVyber::IDC_EDITACE), nullptr);
            EXPECT_EQ(prvek<QCheckBox>(e, 11079)->text(), QStringLiteral("Teplovody/UT"));
            EXPECT_EQ(prvek<QPushButton>(e, 1)->text(), QStringLiteral("OK"));
            EXPECT_EQ(prvek<QPushButton>(e, 2)->text(), QStringLiteral("Zruš"));
            EXPECT_EQ(prvek<QPushButton>(e, 11066)->accessibleName(), QStringLiteral("+"));
            EXPECT_FALSE(prvek<QPushButton>(e, 11066)->icon().isNull());
            // The working catalogue is a copy; the pre-selected material is its namesake.
            EXPECT_EQ(e.KatalogVolajiciho(), &katalog);
            ASSERT_NE(e.AktualniMaterial(), nullptr);
            // A different object with the same name: the editor must never show the caller's own
            // material, or edits would reach it before OK.
            EXPECT_NE(e.AktualniMaterial(), pe);
            EXPECT_EQ(e.AktualniMaterial()->GetName(), L"PE 100");
            EXPECT_EQ(vybranyRadek(e), QStringLiteral("PE 100"));
            EXPECT_EQ(prvek<QLineEdit>(e, 11084)->text(), QStringLiteral("PE 100"));
            // List mode: details off, list and commands on, edit buttons hidden.
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
            for (int id : {11084, 11086, 11070, 11075, 11051, 11073, 11074, 11087, 11088, 11076, 11079, 11010, 11035,
                           11105, 11112})
                EXPECT_FALSE(prvek<QWidget>(e, id)->isEnabled()) << id;
            for (int id : {11063, 11066, 11064, 11065, 11067, 11058, 11056, 11020, 11032, 11068, 11069, 11071, 11085,
                           11081, 11072})
                EXPECT_TRUE(prvek<QWidget>(e, id)->isEnabled()) << id;
            // isHidden() and not isVisible(): this test does not show the dialog itself, and
            // isVisible() is false for each child of a window that is not shown, whatever the
            // mode.
            EXPECT_TRUE(prvek<QWidget>(e, 11082)->isHidden());
            EXPECT_TRUE(prvek<QWidget>(e, 11083)->isHidden());
            // A few of the tool tips.
            EXPECT_EQ(e.ToolTipy().at(11066).m_strText, L"Přidej materiál");
            EXPECT_EQ(e.ToolTipy().at(1).m_strText, L"Opustí dialog s uložením provedených změn, bez výběru");
            EXPECT_EQ(e.ToolTipy().at(11075).m_strText, L"Zadej desetinné číslo od 0.01 do 3.01");
            klikni(e, 2);
        },
        pe, (uint64_t(4) << 32) | 2);
    EXPECT_EQ(r, ui::ResultCancel);
    // Nothing was changed, so Cancel must close without the question about saving.
    EXPECT_TRUE(prompter.asked().empty());
}

// Follows one new material all the way: the add button opens an empty edit, 11082 stores it in the
// working copy and returns to list mode, and OK hands it to the caller's catalogue and the user
// file.
TEST_F(EditorMaterialu, AddsAMaterialFromTheDetailControls)
{
    const int r = spust(
        [&](CVxDlgMatEdituj& e) {
            // With PE 100 selected first, the empty name below shows that adding starts from
            // defaults and not from the selected material.
            vyberRadek(e, "PE 100");
            klikni(e, 11066);
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_PRIDAT);
            EXPECT_TRUE(prvek<QWidget>(e, 11084)->isEnabled());
            EXPECT_FALSE(prvek<QWidget>(e, 11063)->isEnabled());
            EXPECT_FALSE(prvek<QWidget>(e, 11058)->isEnabled());
            EXPECT_FALSE(prvek<QWidget>(e, 11068)->isEnabled());
            EXPECT_FALSE(prvek<QWidget>(e, 11082)->isHidden());
            // The defaults of a new material.
            EXPECT_EQ(prvek<QLineEdit>(e, 11084)->text(), QString());
            // The default roughness is the lower end of the permitted range, so a new material can
            // be saved without touching this field.
            EXPECT_EQ(prvek<QLineEdit>(e, 11075)->text(), QStringLiteral("0.01"));
            EXPECT_TRUE(prvek<QCheckBox>(e, 11087)->isChecked());
            EXPECT_TRUE(prvek<QRadioButton>(e, 11011)->isChecked());

            napis(e, 11084, QStringLiteral("Kamenina"));
            napis(e, 11070, QStringLiteral("Keramo Steinzeug"));
            napis(e, 11075, QStringLiteral("0.25"));
            // The index is what the material stores: GetPN() is expected to return 2 after OK.
            prvek<QComboBox>(e, 11073)->setCurrentIndex(2);
            prvek<QCheckBox>(e, 11087)->click();   // not inside buildings
            for (int id : {11076, 11077, 11080, 11079})
                prvek<QCheckBox>(e, id)->click();   // sewers only
            // This button stands for TVAR_TLAMA, which is checked on the finished material below.
            prvek<QRadioButton>(e, 11038)->click();
            klikni(e, 11082);
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
            EXPECT_TRUE(prvek<QWidget>(e, 11082)->isHidden());
            EXPECT_EQ(vybranyRadek(e), QStringLiteral("Kamenina"));
            // The new row is sorted in between the others, not appended, and it is the selected
            // one.
            EXPECT_EQ(radky(e), QStringList({"Kamenina", "Litina", "PE 100", "PVC KG"}));
            klikni(e, 1);
        });
    EXPECT_EQ(r, ui::ResultOk);
    CVyxMaterial* m = katalog.NajdiMaterial(L"Kamenina");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetVyrobce(), L"Keramo Steinzeug");
    // Compared with float tolerance, since the value has gone from text to a number and through
    // the material's structure.
    EXPECT_FLOAT_EQ(m->GetDrsnost(), 0.25f);
    EXPECT_EQ(m->GetPN(), 2);
    EXPECT_EQ(m->GetMaskaPouziti(), 2u);
    EXPECT_EQ(m->GetMaskaSiti(), 1u);
    EXPECT_EQ(m->GetTvar(), TVAR_TLAMA);
    // After OK the editor's current material must be the caller's object and no longer the one in
    // the working copy, because callers go on using this pointer.
    EXPECT_EQ(editor->AktualniMaterial(), m);
    // OK saved the changed catalogue to the user file without asking.
    CVyxSezMaterialu zeSouboru;
    zeSouboru.CtiSoubor(uzivatelsky());
    EXPECT_EQ(nazvy(zeSouboru), (std::vector<std::wstring>{L"Kamenina", L"Litina", L"PE 100", L"PVC KG"}));
}

TEST_F(EditorMaterialu, RefusedNamesKeepTheEditOpen)
{
    // One refused name: the button that opens the edit, the name typed, and the message expected.
    // 11066 adds, 11065 copies and 11067 edits.
    struct Pripad {
        int tlacitko;
        QString nazev;
        std::wstring zprava;
    };
    // The filter used below shows networks with bit 1, so of the three materials PVC KG alone is
    // listed. The fourth case is a copy saved under the name it starts with, its source's. The
    // last renames PVC KG to the name of another material and gets the shorter message.
    const Pripad pripady[] = {
        {11066, QString(), L"Název nesmí být prázdný"},
        {11066, QStringLiteral("   "), L"Název nesmí být prázdný"},
        // PE 100 is hidden by the sewer filter and still taken.
        {11066, QStringLiteral("PE 100"),
         L"Tento název již existuje u jiného materiálu, možná jen není zobrazen\n(přepněte filtry)"},
        {11065, QStringLiteral("PVC KG"),
         L"Tento název již existuje u jiného materiálu, možná jen není zobrazen\n(přepněte filtry)"},
        {11067, QStringLiteral("Litina"), L"Tento název již existuje u jiného materiálu"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev.toStdString());
        editor = std::make_unique<CVxDlgMatEdituj>();
        // Queued before the run with the text it must match. If the name were accepted, the answer
        // would stay unused and the pendingAnswers() check below would fail.
        prompter.answer(ui::IdOk, false, p.zprava);
        spust(
            [&](CVxDlgMatEdituj& e) {
                klikni(e, p.tlacitko);
                // The mode is read and not named, because each of the three buttons leads to a
                // different one. What matters is that the refusal leaves it unchanged.
                const int rezim = e.Rezim();
                EXPECT_NE(rezim, CVxDlgMatEdituj::REZIM_SEZNAM);
                napis(e, 11084, p.nazev);
                klikni(e, 11082);
                EXPECT_EQ(e.Rezim(), rezim);
                EXPECT_FALSE(prvek<QWidget>(e, 11082)->isHidden());
                // The refused edit is dropped before the dialog is closed. Nothing reached the
                // working copy, so closing asks no question.
                klikni(e, 11083);
                EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
                klikni(e, 2);
            },
            pvc, (uint64_t(1) << 32) | 3);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        ASSERT_FALSE(prompter.asked().empty());
        EXPECT_EQ(prompter.asked().back().title, L"VyxCut pro BricsCad");
    }
    // After all five cases the caller's catalogue still has its three original names.
    EXPECT_EQ(nazvy(katalog), (std::vector<std::wstring>{L"Litina", L"PE 100", L"PVC KG"}));
}

// A roughness outside 0.01 to 3.0 (a mistyped 50 for 0.50, a lone '.' or '-') is not saved:
// the pipe capacity of the profile bands divides by it. The edit stays open with the balloon.
TEST_F(EditorMaterialu, ARoughnessOutsideItsRangeKeepsTheEditOpen)
{
    spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "Litina");
        klikni(e, 11067);
        // One edit stays open for the whole loop. The texts cover values too high (50, 3.5), too
        // low (0), and input with no number in it (a lone dot or minus, nothing at all).
        for (const char* text : {"50", "0", ".", "-", "3.5", ""}) {
            SCOPED_TRACE(text);
            // Counted before typing, so the expected increase of one covers both steps: typing the
            // text raises no balloon, and saving raises exactly one.
            const std::size_t balonku = prompter.balloons().size();
            napis(e, 11075, QString::fromUtf8(text));
            klikni(e, 11082);
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_EDITOVAT);
            ASSERT_EQ(prompter.balloons().size(), balonku + 1);
            EXPECT_EQ(prompter.balloons().back().title, L"Zadání mimo rozsah");
            EXPECT_EQ(prompter.balloons().back().text, L"Hydraulická drsnost potrubí [mm]\nod 0.01 do 3.0");
        }
        // The upper limit belongs to the range: 3.0 is saved, while 3.5 above was refused.
        napis(e, 11075, QStringLiteral("3.0"));
        klikni(e, 11082);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
        klikni(e, 1);
    });
    EXPECT_FLOAT_EQ(katalog.NajdiMaterial(L"Litina")->GetDrsnost(), 3.0f);
}

// Names at their limits, with Czech letters: the character beyond the limit is refused with
// the edit's balloon, and the names of 20 and 25 characters are saved whole.
TEST_F(EditorMaterialu, NamesAtTheirLengthLimits)
{
    // Exactly 20 and 25 characters. In UTF-8 they would take 24 and 28 bytes, because the accented
    // letters need two each, so a limit counted in bytes would cut them.
    const QString nazev = QStringLiteral("Žlutá kameninová trú"), vyrobce = QStringLiteral("Železárny Třinec, a.s. CZ");
    spust([&](CVxDlgMatEdituj& e) {
        klikni(e, 11066);
        const struct {
            int id;
            QString text;
            const wchar_t* hint;
        } edity[] = {{11084, nazev, L"Maximální délka je omezena na 20 znaků"},
                     {11086, nazev, L"Maximální délka je omezena na 20 znaků"},
                     {11070, vyrobce, L"Maximální délka je omezena na 25 znaků"}};
        for (const auto& p : edity) {
            SCOPED_TRACE(p.id);
            const std::size_t balonku = prompter.balloons().size();
            // Types one letter more than fits. The edit must drop that last letter and keep the
            // rest, and the balloon comes while typing, not at the save.
            napis(e, p.id, p.text + QStringLiteral("ř"));
            EXPECT_EQ(prvek<QLineEdit>(e, p.id)->text(), p.text);
            ASSERT_EQ(prompter.balloons().size(), balonku + 1);
            EXPECT_EQ(prompter.balloons().back().title, L"Příliš dlouhý název");
            EXPECT_EQ(prompter.balloons().back().text, p.hint);
        }
        napis(e, 11075, QStringLiteral("0.5"));
        klikni(e, 11082);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
        klikni(e, 1);
    });
    const CVyxMaterial* m = katalog.NajdiMaterial(nazev.toStdWString());
    ASSERT_NE(m, nullptr);
    // The drawing name got the same text through its own edit 11086 and must come back whole too.
    EXPECT_EQ(m->GetNazevVykres(), nazev.toStdWString());
    EXPECT_EQ(m->GetVyrobce(), vyrobce.toStdWString());
}

// A pasted name longer than its limit is not cut: the edit shows it whole and invalid, and
// "Ulož.." refuses it with the edit's balloon until a name that fits is typed over it.
TEST_F(EditorMaterialu, APastedNameLongerThanItsLimitStaysWholeAndIsRefusedAtTheSave)
{
    // Longer than both limits, 20 for the name and 25 for the maker, so the same text makes both
    // fields invalid.
    const QString dlouhy = QStringLiteral("Kanalizační trouby kameninové"); // 29 characters
    spust([&](CVxDlgMatEdituj& e) {
        QTest::mouseClick(prvek<QPushButton>(e, 11066), Qt::LeftButton);
        ASSERT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_PRIDAT);
        auto* nazev = prvek<CCheckedEdit>(e, 11084);
        auto* vyrobce = prvek<CCheckedEdit>(e, 11070);
        for (CCheckedEdit* edit : {nazev, vyrobce}) {
            QApplication::clipboard()->setText(dlouhy);
            edit->setFocus();
            // Selecting everything first makes the paste replace the content. Unlike typing, the
            // paste is taken whole even though it is too long.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text(), dlouhy);
        }
        napis(e, 11075, QStringLiteral("0.5"));
        // Taken after the pastes, so the increase of one belongs to the save. Both fields are too
        // long at that point, yet one balloon appears, at the name: the save stops at the first
        // field it refuses.
        const std::size_t balonku = prompter.balloons().size();
        QTest::mouseClick(prvek<QPushButton>(e, 11082), Qt::LeftButton);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_PRIDAT);
        ASSERT_EQ(prompter.balloons().size(), balonku + 1);
        EXPECT_EQ(prompter.balloons().back().title, L"Příliš dlouhý název");
        EXPECT_EQ(prompter.balloons().back().text, L"Maximální délka je omezena na 20 znaků");
        EXPECT_EQ(prompter.balloons().back().at, nazev);
        // A name that fits, typed over the pasted one; the maker still too long.
        nazev->setFocus();
        QTest::keyClick(nazev, Qt::Key_A, Qt::ControlModifier);
        vxtest::typeText(nazev, QStringLiteral("Kamenina"));
        QTest::mouseClick(prvek<QPushButton>(e, 11082), Qt::LeftButton);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_PRIDAT);
        // The name fits now, so the save gets as far as the maker and reports that field's own
        // limit.
        EXPECT_EQ(prompter.balloons().back().text, L"Maximální délka je omezena na 25 znaků");
        EXPECT_EQ(prompter.balloons().back().at, vyrobce);
        vyrobce->setFocus();
        QTest::keyClick(vyrobce, Qt::Key_A, Qt::ControlModifier);
        vxtest::typeText(vyrobce, QStringLiteral("Keramo"));
        QTest::mouseClick(prvek<QPushButton>(e, 11082), Qt::LeftButton);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
        QTest::mouseClick(prvek<QPushButton>(e, 1), Qt::LeftButton);
    });
    ASSERT_NE(katalog.NajdiMaterial(L"Kamenina"), nullptr);
    EXPECT_EQ(katalog.NajdiMaterial(L"Kamenina")->GetVyrobce(), L"Keramo");
}

TEST_F(EditorMaterialu, CopiesAMaterialWithItsProfilesButNotItsHolders)
{
    spust(
        [&](CVxDlgMatEdituj& e) {
            vyberRadek(e, "PVC KG");
            klikni(e, 11065);
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_KOPIROVAT);
            EXPECT_EQ(prvek<QLineEdit>(e, 11084)->text(), QStringLiteral("PVC KG"));
            napis(e, 11084, QStringLiteral("PVC KG SN8"));
            // Changes the label kind in the copy, so the checks below can tell whether the copied
            // profiles were relabelled and whether the source kept its kind.
            prvek<QRadioButton>(e, 11010)->click();   // labelled by DN
            QTest::keyClick(prvek<QLineEdit>(e, 11084), Qt::Key_Return);   // Enter saves the edit
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
            EXPECT_EQ(vybranyRadek(e), QStringLiteral("PVC KG SN8"));
            klikni(e, 1);
        });
    CVyxMaterial* kopie = katalog.NajdiMaterial(L"PVC KG SN8");
    ASSERT_NE(kopie, nullptr);
    ASSERT_EQ(kopie->GetProfily().size(), 2u);
    // PVC KG is held by `usek`. If the copy took over the holders, it would count as used, could
    // not be deleted, and two materials would claim the same pointer.
    EXPECT_FALSE(kopie->JePouzivan());
    for (const auto& [dn, p] : kopie->GetProfily()) {
        EXPECT_FALSE(p->JePouzivan());
        // The profile key doubles as the index into TabulkaDN, so the copy's profiles 11 and 13
        // must carry the labels of those two rows.
        EXPECT_EQ(p->GetPopis(), TabulkaDN[static_cast<std::size_t>(dn)].popis);   // labels of the copy's kind
    }
    EXPECT_EQ(katalog.NajdiMaterial(L"PVC KG")->GetTypPopisu(), POPIS_D_X_T);
}

// Enter of the main keys and of the keypad both save the edit; neither ends the editor.
TEST_F(EditorMaterialu, BothEnterKeysSaveTheEdit)
{
    // Qt reports the main Enter as Key_Return and the keypad one as Key_Enter with the keypad
    // modifier. A dialog that handles one of them would let the other fall through to its default
    // button.
    const struct {
        Qt::Key klavesa;
        Qt::KeyboardModifiers modifikatory;
        QString nazev;
    } klavesy[] = {{Qt::Key_Return, Qt::NoModifier, QStringLiteral("PVC KG SN8")},
                   {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("PVC KG SN12")}};
    spust([&](CVxDlgMatEdituj& e) {
        bool skoncil = false;
        // The mode alone would not show that the dialog had ended, so its finished signal is
        // watched as well. Using `e` as the context object drops the connection together with the
        // dialog.
        QObject::connect(&e, &QDialog::finished, &e, [&skoncil] { skoncil = true; });
        for (const auto& k : klavesy) {
            SCOPED_TRACE(k.nazev.toStdString());
            // Selected again in each round, because after a save the new copy is the selected row.
            vyberRadek(e, "PVC KG");
            klikni(e, 11065);
            napis(e, 11084, k.nazev);
            QTest::keyClick(prvek<QLineEdit>(e, 11084), k.klavesa, k.modifikatory);
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
            EXPECT_FALSE(skoncil) << "the editor ended";
            EXPECT_EQ(vybranyRadek(e), k.nazev);
        }
        klikni(e, 1);
    });
    EXPECT_NE(katalog.NajdiMaterial(L"PVC KG SN8"), nullptr);
    EXPECT_NE(katalog.NajdiMaterial(L"PVC KG SN12"), nullptr);
}

TEST_F(EditorMaterialu, EditRenamesAndAppliesTheValues)
{
    spust(
        [&](CVxDlgMatEdituj& e) {
            // A double click edits; the own name is no conflict.
            vyberRadek(e, "Litina");
            auto* s = e.SeznamMaterialu();
            // Emits the list's signal directly, which needs no mouse position over the row.
            emit s->itemDoubleClicked(s->currentItem(), 0);
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_EDITOVAT);
            napis(e, 11051, QStringLiteral("Tvárná litina"));
            klikni(e, 11082);
            EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
            // A rename moves the row into name order and keeps it current.
            vyberRadek(e, "PVC KG");
            klikni(e, 11067);
            // The new name sorts before Litina, so the row has to move from the last place to the
            // first.
            napis(e, 11084, QStringLiteral("Arm. PVC"));
            klikni(e, 11082);
            EXPECT_EQ(radky(e), QStringList({"Arm. PVC", "Litina", "PE 100"}));
            EXPECT_EQ(e.AktualniMaterial()->GetName(), L"Arm. PVC");
            EXPECT_EQ(vybranyRadek(e), QStringLiteral("Arm. PVC"));
            // A saved edit marks the working copy as changed. This is what later makes OK write
            // the file and Cancel ask.
            EXPECT_FALSE(e.PracovniKatalog().JeUlozeno());
            klikni(e, 1);
        });
    EXPECT_EQ(nazvy(katalog), (std::vector<std::wstring>{L"Arm. PVC", L"Litina", L"PE 100"}));
    EXPECT_EQ(katalog.NajdiMaterial(L"Litina")->GetPopis(), L"Tvárná litina");
    // The section follows its material to the new name and object, and its profile too.
    CVyxMaterial* novy = katalog.NajdiMaterial(L"Arm. PVC");
    EXPECT_EQ(usek.material, novy);
    EXPECT_EQ(usek.profil, novy->NajdiProfil(13));
    EXPECT_EQ(editor->AktualniMaterial(), novy);
}

TEST_F(EditorMaterialu, CancelEditAndEscapeRestoreTheShownMaterial)
{
    spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "Litina");
        klikni(e, 11067);
        napis(e, 11070, QStringLiteral("Někdo"));
        QTest::keyClick(prvek<QLineEdit>(e, 11070), Qt::Key_Escape);   // Esc ends only the edit
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
        // The field shows the stored value again, which is empty for Litina. The typed text must
        // not stay behind in the disabled control.
        EXPECT_EQ(prvek<QLineEdit>(e, 11070)->text(), QString());
        EXPECT_EQ(e.EditovanyMaterial(), nullptr);
        // Adding and cancelling shows the defaults of a new material.
        klikni(e, 11066);
        napis(e, 11084, QStringLiteral("Nic"));
        klikni(e, 11083);
        EXPECT_EQ(prvek<QLineEdit>(e, 11084)->text(), QString());
        EXPECT_FALSE(prvek<QWidget>(e, 11084)->isEnabled());
        // Neither abandoned edit may leave the working copy marked as changed, or the Esc below
        // would raise the question about saving.
        EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
        // Esc in list mode is Cancel; nothing changed, so nothing is asked.
        QTest::keyClick(e.SeznamMaterialu(), Qt::Key_Escape);
    });
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(katalog.NajdiMaterial(L"Litina")->GetVyrobce(), L"");
}

// A save refused because the material has no PN or SDR changes nothing: "Zruš.." shows the
// material as it was, and OK hands nothing typed to the catalogue.
TEST_F(EditorMaterialu, ASaveRefusedForAMissingPnOrSdrLeavesTheMaterialAsItWas)
{
    CVyxMaterial* bez = nullptr;
    // Created directly and not by pridej, which would fill in PN and SDR. The -1 checked below
    // means that none has been chosen.
    katalog.VytvorMaterial(L"PE 100, RC 11", (uint64_t(0x4) << 32) | 0x3, POPIS_D_X_T, &bez);
    ASSERT_NE(bez, nullptr);
    ASSERT_EQ(bez->GetPN(), -1);
    // The extra material was added after the fixture had marked the catalogue as saved, so the
    // mark has to be set again for the JeUlozeno() check further down.
    katalog.NastavUlozeno(true);
    spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "PE 100, RC 11");
        klikni(e, 11067);
        napis(e, 11070, QStringLiteral("Plasty Žďár"));
        napis(e, 11075, QStringLiteral("0.5"));
        prompter.answer(ui::IdOk, false, L"SDR nebo PN nenalezeno v seznamu");
        klikni(e, 11082);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_EDITOVAT);
        klikni(e, 11083);
        EXPECT_EQ(prvek<QLineEdit>(e, 11070)->text(), QString());
        // The refusal comes after all fields were typed. Looking into the working copy, and not
        // just at the controls, shows that the maker was not stored before the missing PN or SDR
        // was noticed.
        const CVyxMaterial* pracovni = e.PracovniKatalog().NajdiMaterial(L"PE 100, RC 11");
        ASSERT_NE(pracovni, nullptr);
        EXPECT_EQ(pracovni->GetVyrobce(), L"");
        EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
        klikni(e, 1);
    });
    // One message for the refused save and nothing more, although the editor was then closed with
    // OK.
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(katalog.NajdiMaterial(L"PE 100, RC 11")->GetVyrobce(), L"");
}

// A character beyond the Basic Multilingual Plane pasted at the end of the roughness is
// refused as a typed one is; the next key goes on and the maker typed before is saved.
TEST_F(EditorMaterialu, AnEmojiPastedIntoTheRoughnessIsRefusedAndTheEditGoesOn)
{
    spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "Litina");
        klikni(e, 11067);
        napis(e, 11070, QStringLiteral("Plasty Žďár"));
        auto* drsnost = prvek<CCheckedEdit>(e, 11075);
        ASSERT_NE(drsnost, nullptr);
        drsnost->setFocus();
        // Moves the cursor to the end without selecting, so the paste is tried as an addition to
        // the number and not as a replacement.
        drsnost->end(false);
        const QString pred = drsnost->text();
        // A single character for the user, but two UTF-16 units in a QString. The edit has to
        // refuse both units together; half of the pair left behind would spoil the text for the
        // next key.
        QApplication::clipboard()->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
        QTest::keyClick(drsnost, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(drsnost->text(), pred);
        // The key after the refused paste is the critical one: it must neither throw nor be lost.
        // The number stays within its range, so the save below succeeds.
        EXPECT_NO_THROW(vxtest::typeText(drsnost, QStringLiteral("1")));
        EXPECT_EQ(drsnost->text(), pred + "1");
        klikni(e, 11082);
        EXPECT_EQ(e.Rezim(), CVxDlgMatEdituj::REZIM_SEZNAM);
        klikni(e, 1);
    });
    EXPECT_EQ(katalog.NajdiMaterial(L"Litina")->GetVyrobce(), L"Plasty Žďár");
}

TEST_F(EditorMaterialu, EnterInListModeIsOkAndHelpOpensTheEditorsPage)
{
    // The last help request is global, so one left by an earlier test could satisfy the checks
    // below.
    ui::help::clearLastRequest();
    const fs::path stranka = instalace / "Vuvuvadaz" / "Viroriviz - help" / "5.html";
    fs::create_directories(stranka.parent_path());
    vxtest::writeFile(stranka, "<html></html>");
    std::wstring otevreno;
    // Catches the address instead of starting a browser; returning true reports that it was
    // opened. The lambda writes to a local variable, so the opener is reset before the test ends.
    ui::setUrlOpener([&](const std::wstring& url) {
        otevreno = url;
        return true;
    });
    const int r = spust([&](CVxDlgMatEdituj& e) {
        e.show();
        klikni(e, 11050);
        vyberRadek(e, "Litina");
        // No edit is open, so Enter means OK for the whole dialog, with the selected Litina as the
        // result.
        QTest::keyClick(e.SeznamMaterialu(), Qt::Key_Return);
    });
    EXPECT_EQ(r, ui::ResultOk);
    ASSERT_TRUE(ui::help::lastRequest().has_value());
    EXPECT_EQ(ui::help::lastRequest()->context, 5);
    EXPECT_NE(otevreno.find(L"5.html"), std::wstring::npos);
    ui::setUrlOpener({});
    EXPECT_EQ(editor->AktualniMaterial(), katalog.NajdiMaterial(L"Litina"));
}

TEST_F(EditorMaterialu, OkWhileEditingEndsWithoutThePendingValues)
{
    // OK works even with an edit still open. It does not save that edit on the way: only values
    // confirmed with 11082 count.
    const int r = spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "Litina");
        klikni(e, 11067);
        napis(e, 11070, QStringLiteral("Nevyužito"));
        klikni(e, 1);
    });
    EXPECT_EQ(r, ui::ResultOk);
    EXPECT_EQ(katalog.NajdiMaterial(L"Litina")->GetVyrobce(), L"");
    EXPECT_FALSE(fs::exists(uzivatelsky()));   // nothing changed, nothing saved
}

// ---- details ----

TEST_F(EditorMaterialu, TheLastCheckedUsageOrKindStaysChecked)
{
    spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "Litina");   // water, in the ground
        klikni(e, 11067);
        // Litina has network mask 0x4 alone, so this click would leave no network. The box must be
        // checked again and a balloon shown.
        prvek<QCheckBox>(e, 11076)->click();   // the only kind
        EXPECT_TRUE(prvek<QCheckBox>(e, 11076)->isChecked());
        prvek<QCheckBox>(e, 11088)->click();   // the only usage
        EXPECT_TRUE(prvek<QCheckBox>(e, 11088)->isChecked());
        // With a second one checked, one may go.
        prvek<QCheckBox>(e, 11077)->click();
        // With two networks checked, clearing 0x4 is allowed and leaves 0x8. The mask of 8 at the
        // end confirms it.
        prvek<QCheckBox>(e, 11076)->click();
        EXPECT_FALSE(prvek<QCheckBox>(e, 11076)->isChecked());
        klikni(e, 11082);
        klikni(e, 1);
    });
    // Two balloons for the two refused clicks. The permitted one further on adds none.
    ASSERT_EQ(prompter.balloons().size(), 2u);
    for (const ui::BalloonNote& b : prompter.balloons()) {
        EXPECT_EQ(b.title, L"Označte alesoň jednu možnost");
        EXPECT_EQ(b.text, L"Pro něco ten materiál určen být musí");
        // The balloon points at the name edit, not at the box that was clicked.
        EXPECT_EQ(ui::controlId(b.at), 11084);
    }
    EXPECT_EQ(katalog.NajdiMaterial(L"Litina")->GetMaskaSiti(), 8u);
}

TEST_F(EditorMaterialu, LeavingTheNameFillsAnEmptyDrawingName)
{
    // A drawing name made of spaces counts as empty and is replaced too.
    for (const QString& vykres : {QString(), QStringLiteral("   ")}) {
        editor = std::make_unique<CVxDlgMatEdituj>();
        spust([&](CVxDlgMatEdituj& e) {
            e.show();
            klikni(e, 11066);
            napis(e, 11084, QStringLiteral("Sklolaminát"));
            napis(e, 11086, vykres);
            // The name must really have the focus before it can lose it. The dialog is shown and
            // events are processed after each step, because the drawing name is filled when the
            // focus leaves.
            prvek<QLineEdit>(e, 11084)->setFocus();
            QApplication::processEvents();
            prvek<QLineEdit>(e, 11070)->setFocus();   // the name edit loses the focus
            QApplication::processEvents();
            EXPECT_EQ(prvek<QLineEdit>(e, 11086)->text(), QStringLiteral("Sklolaminát"));
            klikni(e, 11083);
            klikni(e, 2);
        });
    }
}

TEST_F(EditorMaterialu, TheOtherLabelKindAsksForTheFormat)
{
    int kolikrat = 0;
    bool potvrdit = false;
    // Handles the label-format dialog in two ways within one run. `potvrdit` is captured by
    // reference, so the step below switches from cancelling to confirming between its two clicks.
    vnoreny = [&](ui::Dialog& d) {
        auto* popis = dynamic_cast<CVxDlgMatPopis*>(&d);
        ASSERT_NE(popis, nullptr);
        ++kolikrat;
        if (!potvrdit) {
            klikni(d, 2);
            return;
        }
        // The values typed here are followed to the end: prefix 11061, suffix 11062, and the box
        // 11016, which shows as GetVnitrni().
        napis(d, 11061, QStringLiteral("Ø"));
        napis(d, 11062, QStringLiteral(" mm"));
        klikni(d, 11016);
        klikni(d, 1);
    };
    spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "PE 100");
        klikni(e, 11067);
        // Cancelled: the kind stays as it was.
        klikni(e, 11012);
        EXPECT_TRUE(prvek<QRadioButton>(e, 11011)->isChecked());
        potvrdit = true;
        klikni(e, 11012);
        EXPECT_TRUE(prvek<QRadioButton>(e, 11012)->isChecked());
        klikni(e, 11082);
        klikni(e, 1);
    });
    // The dialog opens on each click of the other kind, so the cancelled attempt does not suppress
    // the second one.
    EXPECT_EQ(kolikrat, 2);
    CVyxMaterial* m = katalog.NajdiMaterial(L"PE 100");
    EXPECT_EQ(m->GetTypPopisu(), POPIS_JINY);
    EXPECT_EQ(m->GetPredpona(), L"Ø");
    EXPECT_EQ(m->GetPripona(), L" mm");
    EXPECT_TRUE(m->GetVnitrni());
}

// ---- deleting ----

TEST_F(EditorMaterialu, DeletesUnusedMaterialsAndKeepsUsedOnesSilently)
{
    spust([&](CVxDlgMatEdituj& e) {
        vyberRadek(e, "PVC KG");   // used by the section
        // Refused without a word: no question is scripted, and the balloon check at the end
        // expects none. The row just stays.
        klikni(e, 11064);
        EXPECT_EQ(radky(e), QStringList({"Litina", "PE 100", "PVC KG"}));
        EXPECT_EQ(vybranyRadek(e), QStringLiteral("PVC KG"));
        vyberRadek(e, "Litina");
        klikni(e, 11064);
        EXPECT_EQ(radky(e), QStringList({"PE 100", "PVC KG"}));
        EXPECT_EQ(vybranyRadek(e), QStringLiteral("PE 100"));   // the row that took its place
        EXPECT_EQ(e.AktualniMaterial()->GetName(), L"PE 100");
        // A holder of one of its profiles keeps it too.
        vyberRadek(e, "PVC KG");
        CVyxMaterial* kopie = e.PracovniKatalog().NajdiMaterial(L"PVC KG");
        // Takes the material's holder away in the working copy, so what still holds PVC KG is the
        // link on profile 13. That must be enough to keep it.
        kopie->OdeberOdkaz(&usek.material);
        klikni(e, 11064);
        EXPECT_EQ(radky(e), QStringList({"PE 100", "PVC KG"}));
        // Clears the remaining links, so the next click can delete the same material that was
        // refused twice.
        kopie->VymazOdkazy();   // no longer used
        klikni(e, 11064);
        EXPECT_EQ(vybranyRadek(e), QStringLiteral("PE 100"));      // the last row went: the new last one
        klikni(e, 11064);
        EXPECT_TRUE(radky(e).isEmpty());
        EXPECT_EQ(e.AktualniMaterial(), nullptr);
        EXPECT_FALSE(prvek<QWidget>(e, 11068)->isEnabled());
        EXPECT_EQ(e.PracovniKatalog().GetPocet(), 0u);
        klikni(e, 11064);   // nothing left: nothing happens
        // The working copy has lost its materials, so Cancel asks. With No as the answer the
        // caller's catalogue keeps all three.
        prompter.answer(ui::IdNo, false, L"Uložit provedené změny do souboru?");
        klikni(e, 2);
    });
    EXPECT_TRUE(prompter.balloons().empty());
    EXPECT_EQ(nazvy(katalog), (std::vector<std::wstring>{L"Litina", L"PE 100", L"PVC KG"}));
}

// ---- loading ----

TEST_F(EditorMaterialu, LoadsACatalogueFileAddingOrReplacing)
{
    // Both the folder and the file name contain Czech letters, so the path must survive the trip
    // through the prompt and the file functions.
    const fs::path soubor = vxtest::czechFolder(slozka.path()) / "Katalog Přerov.vxp";
    zapisKatalog(soubor, {L"Beton", L"Sklolaminát"});
    struct Pripad {
        int odpoved;
        QStringList ocekavane;
    };
    // Starting from Litina, PE 100 and PVC KG, Yes empties and then adds the two loaded materials,
    // keeping the used PVC KG. No just adds, which gives five rows, and Cancel leaves the three.
    const Pripad pripady[] = {
        {TL_ANO, {"Beton", "PVC KG", "Sklolaminát"}},   // the used PVC KG cannot be deleted
        {TL_NE, {"Beton", "Litina", "PE 100", "PVC KG", "Sklolaminát"}},
        {TL_ZRUSIT, {"Litina", "PE 100", "PVC KG"}},
    };
    for (const Pripad& p : pripady) {
        editor = std::make_unique<CVxDlgMatEdituj>();
        prompter.chooseFile(soubor);
        prompter.answer(p.odpoved, false, L"Vymazat před načtením všechny materiály? (používané materiály vymazat nelze)");
        spust([&](CVxDlgMatEdituj& e) {
            klikni(e, 11058);
            EXPECT_EQ(radky(e), p.ocekavane);
            // A finished load counts as an unsaved change, whether it emptied the catalogue or
            // not. A cancelled one does not.
            EXPECT_EQ(e.PracovniKatalog().JeUlozeno(), p.odpoved == TL_ZRUSIT);
            EXPECT_FALSE(vybranyRadek(e).isEmpty());
            // Queued only where the working copy has changed; after a cancelled load an unused
            // answer would fail the pendingAnswers() check. Answering No keeps the caller's
            // catalogue as it was for the next case.
            if (p.odpoved != TL_ZRUSIT)
                prompter.answer(ui::IdNo, false, L"Uložit provedené změny do souboru?");
            klikni(e, 2);
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    }
    const ui::FileRequest& dotaz = prompter.fileRequests().front();
    EXPECT_EQ(dotaz.title, L"Vyhledej soubor pro načtení katalogu potrubí");
    EXPECT_EQ(dotaz.pattern, L"*.vxp");
    const ui::Question& otazka = prompter.asked().front();
    EXPECT_EQ(otazka.title, L"VyxCut pro BricsCad");
    EXPECT_EQ(otazka.text, L"Pozor, tento krok je nevratný. \nNE - načtené materiály budou přidány\n a v případě výskytu "
                           L"identických názvů budete vyzváni k přepsání");
    EXPECT_EQ(otazka.icon, ui::Icon::Warning);
}

TEST_F(EditorMaterialu, AFileThatCannotBeReadChangesNothing)
{
    const fs::path chybi = slozka / "neni.vxp";
    const fs::path poskozeny = slozka / "poskozeny.vxp";
    zapisKatalog(poskozeny, {L"Beton", L"Sklolaminát"});
    // Six bytes are cut from the end, so the file opens and its beginning can be read, and the
    // error comes partway. Nothing read up to then may stay in the list.
    fs::resize_file(poskozeny, fs::file_size(poskozeny) - 6);
    struct Pripad {
        fs::path soubor;
        std::wstring zprava;
    };
    const Pripad pripady[] = {
        {chybi, L"Nelze otevřít soubor" + os::wideFromPath(chybi)},
        {poskozeny, L"Chyba při čtení ze souboru"},
    };
    for (const Pripad& p : pripady) {
        // Both answers are tried. With Yes the order matters: the old materials must still be
        // there when the read fails, although the user agreed to delete them.
        for (uint32_t odpoved : {uint32_t(TL_ANO), uint32_t(TL_NE)}) {
            editor = std::make_unique<CVxDlgMatEdituj>();
            prompter.chooseFile(p.soubor);
            prompter.answer(static_cast<int>(odpoved));
            // Answers are used in the order in which they were queued: first the question about
            // emptying, then the error message.
            prompter.answer(ui::IdOk, false, p.zprava);
            spust([&](CVxDlgMatEdituj& e) {
                klikni(e, 11058);
                EXPECT_EQ(radky(e), QStringList({"Litina", "PE 100", "PVC KG"}));
                EXPECT_TRUE(e.PracovniKatalog().JeUlozeno());
                klikni(e, 2);
            });
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            EXPECT_EQ(prompter.asked().back().title, L"Neočekávaná výjimka");
            EXPECT_EQ(prompter.asked().back().icon, ui::Icon::Error);
        }
    }
    // Cancelling the file prompt asks nothing more.
    editor = std::make_unique<CVxDlgMatEdituj>();
    prompter.cancelFile();
    // The prompter keeps its history over all the cases above, so the count is compared and not
    // expected to be zero.
    const std::size_t predtim = prompter.asked().size();
    spust([&](CVxDlgMatEdituj& e) {
        klikni(e, 11058);
        klikni(e, 2);
    });
    EXPECT_EQ(prompter.asked().size(), predtim);
}

TEST_F(EditorMaterialu, LoadsTheStandardCatalogue)
{
    // PE 100 is also in the fixture's catalogue, so the load meets a name that already exists. The
    // lists below show it once.
    zapisKatalog(standardni(), {L"PE 100", L"Kamenina"});
    struct Pripad {
        int tlacitko;
        QStringList ocekavane;
    };
    // The numbers are button ids of the prompt: 2 empties first, which drops the unused Litina, 4
    // adds to what is there, and 8 gives up the load.
    const Pripad pripady[] = {
        {2, {"Kamenina", "PE 100", "PVC KG"}},
        {4, {"Kamenina", "Litina", "PE 100", "PVC KG"}},
        {8, {"Litina", "PE 100", "PVC KG"}},
    };
    for (const Pripad& p : pripady) {
        editor = std::make_unique<CVxDlgMatEdituj>();
        prompter.answer(p.tlacitko, false, L"Vymazat před načtením všechny materiály (používané materiály vymazat nelze)?");
        spust([&](CVxDlgMatEdituj& e) {
            klikni(e, 11056);
            EXPECT_EQ(radky(e), p.ocekavane);
            if (p.tlacitko != 8)
                prompter.answer(ui::IdNo, false, L"Uložit provedené změny do souboru?");
            klikni(e, 2);
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    }
    const ui::Question& q = prompter.asked().front();
    EXPECT_EQ(q.instruction, L"Vymazat stávající materiály?");
    ASSERT_EQ(q.buttons.size(), 3u);
    EXPECT_EQ(q.buttons[0].caption, L"Vymazat stávající");
    EXPECT_EQ(q.buttons[1].caption, L"Přidat materiály");
    EXPECT_EQ(q.buttons[2].caption, L"Zrušit načítání");
}

// Emptying before a load keeps the used material: after OK the section's material and size
// are the caller's catalogue's, with their values, and the catalogue lists it.
TEST_F(EditorMaterialu, EmptyingBeforeALoadKeepsUsedMaterialsForTheirHolders)
{
    const fs::path soubor = vxtest::czechFolder(slozka.path()) / "Katalog Přerov.vxp";
    zapisKatalog(soubor, {L"Beton"});
    // The standard file has a PVC KG of its own with profile 11 alone. The held profile 13 can
    // come only from the used material, so it shows that this one was not replaced by its
    // namesake.
    zapisKatalog(standardni(), {L"Kamenina", L"PVC KG"});
    struct Pripad {
        const char* co;
        int tlacitko;
        // Queues what the case needs: the file route has a file prompt and its own question, the
        // standard route one question with buttons. Run just before the editor starts.
        std::function<void()> odpovedi;
    };
    const Pripad pripady[] = {
        {"standard, Vymazat stávající", 11056,
         [&] {
             prompter.answer(2, false, L"Vymazat před načtením všechny materiály (používané materiály vymazat nelze)?");
         }},
        {"file, Ano", 11058,
         [&] {
             prompter.chooseFile(soubor);
             prompter.answer(TL_ANO, false, L"Vymazat před načtením všechny materiály? (používané materiály vymazat nelze)");
         }},
    };
    // Both cases end with OK and share `katalog`, so the second one starts from what the first
    // handed over.
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        editor = std::make_unique<CVxDlgMatEdituj>();
        p.odpovedi();
        spust([&](CVxDlgMatEdituj& e) {
            klikni(e, p.tlacitko);
            EXPECT_NE(e.PracovniKatalog().NajdiMaterial(L"PVC KG"), nullptr);
            EXPECT_EQ(e.PracovniKatalog().NajdiMaterial(L"Litina"), nullptr) << "an unused material goes";
            klikni(e, 1);
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        CVyxMaterial* m = katalog.NajdiMaterial(L"PVC KG");
        ASSERT_NE(m, nullptr);
        // Pointers are compared, not names: the holder must point at the object in the caller's
        // catalogue and not at one in the working copy.
        EXPECT_EQ(usek.material, m) << "the section points into the catalogue";
        ASSERT_NE(usek.profil, nullptr);
        EXPECT_EQ(usek.profil, m->NajdiProfil(13));
        EXPECT_NE(m->NajdiProfil(11), nullptr);
    }
}

// A material whose only user holds one of its profiles (no material) is used as well, as
// for "X": emptying before a load keeps it, and after OK the holder points at that profile
// in the caller's catalogue.
TEST_F(EditorMaterialu, EmptyingBeforeALoadKeepsAMaterialWhoseProfileIsHeld)
{
    const fs::path soubor = vxtest::czechFolder(slozka.path()) / "Katalog Přerov.vxp";
    zapisKatalog(soubor, {L"Beton"});
    zapisKatalog(standardni(), {L"Kamenina"});
    struct Pripad {
        const char* co;
        int tlacitko;
        std::function<void()> odpovedi;
    };
    const Pripad pripady[] = {
        {"standard, Vymazat stávající", 11056,
         [&] {
             prompter.answer(2, false, L"Vymazat před načtením všechny materiály (používané materiály vymazat nelze)?");
         }},
        {"file, Ano", 11058,
         [&] {
             prompter.chooseFile(soubor);
             prompter.answer(TL_ANO, false, L"Vymazat před načtením všechny materiály? (používané materiály vymazat nelze)");
         }},
    };
    Drzak jenProfil;
    // Nobody holds PE 100 itself, just its profile 11, so a check of the material's own links
    // would miss that it is in use.
    jenProfil.profil = pe->NajdiProfil(11)->PridejOdkaz(&jenProfil.profil);
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        editor = std::make_unique<CVxDlgMatEdituj>();
        p.odpovedi();
        spust([&](CVxDlgMatEdituj& e) {
            klikni(e, p.tlacitko);
            EXPECT_NE(e.PracovniKatalog().NajdiMaterial(L"PE 100"), nullptr);
            EXPECT_EQ(e.PracovniKatalog().NajdiMaterial(L"Litina"), nullptr) << "an unused material goes";
            klikni(e, 1);
        });
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        // The pointer has to lead to a living profile before its DN is read. The comparison with
        // the catalogue's own profile 11 below then settles that it is the right object.
        ASSERT_NE(jenProfil.profil, nullptr);
        EXPECT_EQ(jenProfil.profil->GetDN(), 11);
        CVyxMaterial* m = katalog.NajdiMaterial(L"PE 100");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(jenProfil.profil, m->NajdiProfil(11));
    }
    // `jenProfil` is local and ends before the catalogue does, so its address must be withdrawn;
    // otherwise the catalogue would keep the address of a dead variable.
    jenProfil.profil->OdeberOdkaz(&jenProfil.profil);
}

// ---- ending ----

TEST_F(EditorMaterialu, CancelAsksOnlyAfterChangesAndHonoursTheAnswer)
{
    // Expected outcome of one answer: the dialog's result, whether the user file exists
    // afterwards, and whether the caller's catalogue took the changes over.
    struct Pripad {
        int odpoved;
        int vysledek;
        bool ulozeno;
        bool prevzato;
    };
    // The order matters because the cases share `katalog`. No comes first and leaves Litina in
    // place, so that the second case can still select and rename it.
    const Pripad pripady[] = {
        {ui::IdNo, ui::ResultCancel, false, false},
        // The file and the caller's catalogue both get the changes: a later save of the
        // caller's catalogue must not write the old content back.
        {ui::IdYes, ui::ResultOk, true, true},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.odpoved);
        // Removes a file left by the previous case, so the later check speaks of this one. A
        // missing file is no error for fs::remove.
        fs::remove(uzivatelsky());
        editor = std::make_unique<CVxDlgMatEdituj>();
        const int r = spust([&](CVxDlgMatEdituj& e) {
            vyberRadek(e, "Litina");
            klikni(e, 11067);
            napis(e, 11084, QStringLiteral("Litina GGG"));
            klikni(e, 11082);
            // Cancel on the question keeps the editor open.
            prompter.answer(ui::IdCancel, false, L"Uložit provedené změny do souboru?");
            klikni(e, 2);
            // Checked between the two clicks: the first Cancel must have used its answer and left
            // the editor running, otherwise the second click would have no dialog to close.
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            prompter.answer(p.odpoved, false, L"Uložit provedené změny do souboru?");
            klikni(e, 2);
        });
        EXPECT_EQ(r, p.vysledek);
        EXPECT_EQ(editor->PrevzatoDoKatalogu(), p.prevzato);
        EXPECT_EQ(fs::exists(uzivatelsky()), p.ulozeno);
        EXPECT_EQ(katalog.ExistujeMaterial(L"Litina GGG"), p.prevzato);
        EXPECT_EQ(katalog.ExistujeMaterial(L"Litina"), !p.prevzato);
        // The section points into the caller's catalogue either way.
        EXPECT_EQ(usek.material, katalog.NajdiMaterial(L"PVC KG"));
        EXPECT_EQ(usek.profil, katalog.NajdiMaterial(L"PVC KG")->NajdiProfil(13));
        // Whatever the answer, the working copy ends without holders. A link left there would
        // refer to `usek` from a catalogue that goes away with the editor.
        EXPECT_EQ(editor->PracovniKatalog().NajdiMaterial(L"PVC KG")->DejOdkazy().size(), 0u);
    }
    EXPECT_EQ(prompter.asked().front().title, L"VyxCut pro BricsCad");
}

TEST_F(EditorMaterialu, OkKeepsADamagedUserFileAside)
{
    // The caller's catalogue came from a user file that could not be read.
    vxtest::writeFile(uzivatelsky(), std::string("\x03\x06garbage", 9));
    // A separate catalogue, because the state under test comes from a failed NactiKatalog: it
    // remembers the damaged file so that a later save can put it aside.
    CVyxSezMaterialu poskozeny;
    prompter.answer(ui::IdOk, false, L"Chyba při čtení ze souboru");
    EXPECT_FALSE(poskozeny.NactiKatalog(false));
    pridej(poskozeny, L"Beton", 0x1F, 3, {11});
    // Marked as saved before the run, so it is the material added in the editor that makes OK
    // write the file.
    poskozeny.NastavUlozeno(true);
    CVxDlgMatEdituj e;
    // Sets its own driver because spust runs on the fixture's `katalog`. No type check is made, so
    // each dialog that opens gets these clicks.
    ui::setModalDriver([&](ui::Dialog& d) {
        klikni(d, 11066);
        napis(d, 11084, QStringLiteral("Kamenina"));
        klikni(d, 11082);
        klikni(d, 1);
    });
    EXPECT_EQ(e.RunEditor(&poskozeny, FILTR_VSE, nullptr), ui::ResultOk);
    ui::setModalDriver({});
    // Operator += appends to the file name without a separator, giving Potrubi_2026.vxp.poskozeny
    // next to the new file. Its nine bytes must be the original ones.
    EXPECT_EQ(vxtest::readFile(fs::path(uzivatelsky()) += ".poskozeny"), std::string("\x03\x06garbage", 9));
    CVyxSezMaterialu zeSouboru;
    zeSouboru.CtiSoubor(uzivatelsky());
    EXPECT_EQ(nazvy(zeSouboru), (std::vector<std::wstring>{L"Beton", L"Kamenina"}));
    // Kept aside once: the next save writes over the new file.
    EXPECT_TRUE(poskozeny.DejPoskozenySoubor().empty());
}

TEST_F(EditorMaterialu, RunFromOtherDialogsAndInTheCatalogueProgram)
{
    // The variant is a static setting and changes the titles of the dialog and its questions. The
    // fixture's destructor sets it back.
    CVxAcDialog::NastavVariantu(VariantaZakladu::Vuvuvadaz);
    editor = std::make_unique<CVxDlgMatEdituj>();
    prompter.answer(ui::IdOk, false, L"Název nesmí být prázdný");
    ui::setModalDriver([&](ui::Dialog& d) {
        // A cast to a reference throws if another dialog opens, so a wrong dialog cannot pass
        // unnoticed.
        auto& e = dynamic_cast<CVxDlgMatEdituj&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Viroriviz potrubí"));
        EXPECT_EQ(e.AktualniMaterial()->GetName(), L"Litina");
        klikni(e, 11066);
        // The first save has an empty name and uses up the scripted refusal. The edit stays open,
        // so the name can be typed and saved on the second try.
        klikni(e, 11082);
        napis(e, 11084, QStringLiteral("Čedič"));
        klikni(e, 11082);
        klikni(e, 1);
    });
    // Passed in and out: it selects Litina at the start, and on return it points to the material
    // that was current when OK was pressed.
    CVyxMaterial* aktualni = litina;
    EXPECT_EQ(SpustEditorMaterialu(nullptr, &katalog, FILTR_VSE, aktualni), ui::ResultOk);
    ui::setModalDriver({});
    EXPECT_EQ(aktualni, katalog.NajdiMaterial(L"Čedič"));
    EXPECT_EQ(prompter.asked().front().title, L"Viroriviz potrubí");
    CVyxMaterial* zadny = nullptr;
    // Without a catalogue the call returns -1 at once. The driver has already been removed, so no
    // dialog is expected to open.
    EXPECT_EQ(SpustEditorMaterialu(nullptr, nullptr, FILTR_VSE, zadny), -1);
}

// ---- a person's random session against the caller's catalogue ----

namespace {

// The catalogue as bytes of its list record, to compare two catalogues whole.
std::string bajty(CVyxSezMaterialu& s)
{
    // Serialises into memory. Equal strings mean equal content in each serialised field, which
    // finds changes that a comparison of names would miss.
    os::Archive zapis(os::Archive::Mode::Store);
    s.Serialize(zapis, false);
    return zapis.memory();
}

// True only when the holder's material is in the catalogue and its profile belongs to that same
// material. The holder's pointers are compared but not followed, so a stale pointer gives false
// instead of being read. A null material gives false as well.
bool drziKatalog(CVyxSezMaterialu& s, const Drzak& d)
{
    for (const auto& [n, m] : s.GetMaterialy())
        if (m == d.material)
            for (const auto& [dn, p] : m->GetProfily())
                if (p.get() == d.profil)
                    return true;
    return false;
}

} // namespace

// Random sessions of clicks, typing and keys in the editor, every question answered with a
// random button of its own: whatever the session did, Cancel leaves the caller's catalogue
// and its holders as they were, OK leaves the holders in the caller's catalogue, and the
// user file the session wrote opens with the caller's content.
TEST_F(EditorMaterialu, RandomSessionsKeepTheCallersCatalogueWhole)
{
    // A fixed seed makes each run the same. The standard prescribes the output of mt19937, whereas
    // its distributions differ between libraries, which is why the remainder is taken by hand
    // below.
    std::mt19937 rnd(4711);
    // Returns 0 to n - 1, so nahoda(3) is 0, 1 or 2. A zero would divide by zero; where a count
    // can be zero, the callers check it first.
    auto nahoda = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
    bool jenNe = false;   // at the end: "Ne" to saving, to get out
    // Nothing is scripted in this test: the handler picks among the buttons each question really
    // offers, and a message without buttons gets OK.
    ui::ScriptedPrompter nahodny([&](const ui::Question& q) {
        ui::Answer a;
        if (q.buttons.empty()) {
            a.button = ui::IdOk;
            return a;
        }
        a.button = q.buttons[static_cast<std::size_t>(nahoda(static_cast<int>(q.buttons.size())))].id;
        // Overrides the random choice only where the question has a No button; other questions
        // keep their random answer.
        if (jenNe)
            for (const ui::Button& b : q.buttons)
                if (b.id == ui::IdNo)
                    a.button = ui::IdNo;
        return a;
    });
    // Covers the name rules: empty, blank, taken by existing materials, new, taken except for
    // case, and two that have 20 and 21 characters, on either side of the limit.
    const QString nazvy[] = {QString(), QStringLiteral("PVC KG"), QStringLiteral("Litina"), QStringLiteral("Nový"),
                             QStringLiteral("Žluťoučký kůň úpěl ď"), QStringLiteral("Žluťoučký kůň úpěl ďá"),
                             QStringLiteral("  "), QStringLiteral("pvc kg")};
    // Besides usable sizes there is a negative number, text, nothing, and 1e40, which is beyond
    // the range of a float.
    const char* cisla[] = {"72", "100", "0.5", "-3", "1e40", "abc", "", "4500", "9999", "12.25"};
    vnoreny = [&](ui::Dialog& d) {
        // The two ends of the DN range are drawn independently, so the first may lie above the
        // second. nahoda(3) ? 1 : 2 presses OK two times out of three.
        if (auto* dn = dynamic_cast<CVxDlgGetDN*>(&d)) {
            dn->m_pOd->setCurrentIndex(nahoda(POCET_DN));
            dn->m_pDo->setCurrentIndex(nahoda(POCET_DN));
            klikni(d, nahoda(3) ? 1 : 2);
        } else if (dynamic_cast<CVxDlgMatPopis*>(&d)) {
            napis(d, 11061, QStringLiteral("ø") + QString::number(nahoda(1000)));
            klikni(d, nahoda(3) ? 1 : 2);
        }
    };
    int konce[2] = {0, 0};   // OK, Cancel
    int ulozene = 0;
    for (int sezeni = 0; sezeni < 40; ++sezeni) {
        SCOPED_TRACE(sezeni);
        // Removed before each session, so a file found afterwards was written by this one.
        fs::remove(uzivatelsky());
        editor = std::make_unique<CVxDlgMatEdituj>();
        jenNe = false;
        // Taken per session and not once, because sessions that end with OK change `katalog` and
        // the next one goes on from there.
        const std::string predtim = bajty(katalog);
        CVyxMaterial* materialPredtim = usek.material;
        CVyxProfil* profilPredtim = usek.profil;
        const int r = spust([&](CVxDlgMatEdituj& e) {
            e.show();
            // The later steps depend on the focus and on focusWidget(), which need an active
            // window; on the offscreen platform none becomes active through a user.
            QApplication::setActiveWindow(&e);
            QCoreApplication::processEvents();
            treelist::TreeListWidget* t = e.ProfilyWidget();
            for (int krok = 0; krok < 30 && e.isVisible(); ++krok) {
                // Picks the action: 0 selects a material, 1 to 3 click a button, 4 types a name, 5
                // the roughness or maker, 6 to 8 edit a profile cell, 9 types a code, 10 may press
                // a key, and 11 does nothing.
                const int co = nahoda(12);
                if (co == 0) {
                    QTreeWidget* s = e.SeznamMaterialu();
                    if (s->isEnabled() && s->topLevelItemCount() > 0)
                        s->setCurrentItem(s->topLevelItem(nahoda(s->topLevelItemCount())));
                } else if (co <= 3) {
                    static const int tlacitka[] = {11066, 11064, 11065, 11067, 11083, 11082, 11068, 11069, 11071,
                                                   11085, 11020, 11022, 11025, 11030, 11032, 11076, 11078, 11087,
                                                   11088, 11012, 11011, 11036, 11035};
                    // control() and not klikni: a random step may well hit a button that is
                    // missing, hidden or disabled, and here that is no failure.
                    auto* b = e.control<QAbstractButton>(tlacitka[nahoda(static_cast<int>(std::size(tlacitka)))]);
                    if (b && b->isEnabled() && b->isVisible())
                        b->click();
                } else if (co == 4) {
                    auto* n = e.control<QLineEdit>(11084);
                    if (n && n->isEnabled()) {
                        n->setFocus();
                        n->selectAll();
                        n->del();
                        vxtest::typeText(n, nazvy[nahoda(static_cast<int>(std::size(nazvy)))]);
                    }
                } else if (co == 5) {
                    // The same texts go into the roughness, which must be a number, and into the
                    // maker, which takes plain text.
                    auto* d = e.control<QLineEdit>(nahoda(2) ? 11075 : 11070);
                    if (d && d->isEnabled()) {
                        d->setFocus();
                        d->selectAll();
                        d->del();
                        vxtest::typeText(d, QString::fromLatin1(cisla[nahoda(static_cast<int>(std::size(cisla)))]));
                    }
                } else if (co <= 8 && t && t->isEnabled()) {
                    // A cell of a profile row: a number typed and Enter or Esc; the DN list
                    // moved by a few rows.
                    std::vector<unsigned> radky;
                    // Walks the rows through the list's messages: the first root item, then each
                    // next one until the handle is 0.
                    for (auto h = static_cast<unsigned>(t->Send(treelist::TVM_GETNEXTITEM, treelist::TVGN_ROOT, 0)); h != 0;
                         h = static_cast<unsigned>(t->Send(treelist::TVM_GETNEXTITEM, treelist::TVGN_NEXT, static_cast<treelist::LParam>(h))))
                        radky.push_back(h);
                    if (radky.empty())
                        continue;
                    // Columns 1 to 5; column 0 is left out.
                    const int sloupec = 1 + nahoda(5);
                    t->Send(treelist::TLM_SELECTCELL, static_cast<treelist::WParam>(sloupec),
                            static_cast<treelist::LParam>(radky[static_cast<std::size_t>(nahoda(static_cast<int>(radky.size())))]));
                    t->setFocus();
                    QTest::keyClick(t->Viewport(), Qt::Key_Return);
                    // May be null when the chosen cell cannot be edited. qobject_cast of null
                    // gives null, so both branches are then skipped.
                    QWidget* ed = t->Editor();
                    if (qobject_cast<QComboBox*>(ed)) {
                        // The keys go to keyTarget() and not to the combo box itself, asked anew
                        // for each key in case the receiver changes.
                        for (int i = nahoda(6); i > 0; --i)
                            QTest::keyClick(vxtest::keyTarget(), nahoda(2) ? Qt::Key_Down : Qt::Key_Up);
                        QTest::keyClick(vxtest::keyTarget(), nahoda(4) ? Qt::Key_Return : Qt::Key_Escape);
                    } else if (auto* le = qobject_cast<QLineEdit*>(ed)) {
                        le->selectAll();
                        QTest::keyClicks(le, cisla[nahoda(static_cast<int>(std::size(cisla)))]);
                        QTest::keyClick(le, nahoda(4) ? Qt::Key_Return : Qt::Key_Escape);
                        // The editor can still be open after Enter, for instance when the number
                        // was not accepted. Esc closes it so that the next step does not start
                        // inside a cell.
                        if (t->Editor() && t->Editor()->isVisible())
                            QTest::keyClick(t->Editor(), Qt::Key_Escape);
                    }
                } else if (co == 9) {
                    auto* k = e.control<QLineEdit>(nahoda(2) ? CVxDlgMatEdituj::IDC_KOD_MONTAZ
                                                            : CVxDlgMatEdituj::IDC_KOD_MATERIAL);
                    if (k && k->isEnabled()) {
                        k->setFocus();
                        vxtest::typeText(k, QStringLiteral("K") + QString::number(nahoda(100)));
                    }
                } else if (co == 10) {
                    // Enter or Esc where the keys go; in list mode they end the dialog.
                    if (QWidget* f = QApplication::focusWidget(); f && e.isAncestorOf(f) && nahoda(3) == 0)
                        QTest::keyClick(f, nahoda(2) ? Qt::Key_Return : Qt::Key_Escape);
                }
            }
            // Gets the session closed. Four attempts press OK or Cancel at random and may be
            // turned back by a random answer; the remaining four first drop an open edit and
            // answer No to saving.
            for (int pokus = 0; pokus < 8 && e.isVisible(); ++pokus) {
                jenNe = pokus >= 4;
                if (pokus >= 4)
                    klikni(e, 11083);   // an edit still open
                klikni(e, nahoda(2) ? 1 : 2);
            }
            // An editor that cannot be closed in eight attempts is a failure in itself.
            EXPECT_FALSE(e.isVisible());
        });
        // Cancel with Yes to saving returns OK, as the test of the Cancel question shows, so
        // ResultCancel here means that nothing was handed over and everything must be as before.
        if (r == ui::ResultCancel) {
            EXPECT_FALSE(editor->PrevzatoDoKatalogu());
            EXPECT_EQ(bajty(katalog), predtim);
            EXPECT_EQ(usek.material, materialPredtim);
            EXPECT_EQ(usek.profil, profilPredtim);
        } else {
            EXPECT_EQ(r, ui::ResultOk);
            EXPECT_TRUE(editor->PrevzatoDoKatalogu());
        }
        ++konce[r == ui::ResultOk ? 0 : 1];
        // Holds after both endings: PVC KG and its profile are in use, so the session could rename
        // or edit them but not delete them.
        EXPECT_TRUE(drziKatalog(katalog, usek));
        if (fs::exists(uzivatelsky())) {
            ++ulozene;
            CVyxSezMaterialu zeSouboru;
            EXPECT_NO_THROW(zeSouboru.CtiSoubor(uzivatelsky()));
            // Saved by OK or by "Ano" to Cancel, which hands the content over too: the file is
            // the caller's list record byte for byte (a reader repairs a negative wall).
            std::ifstream f(uzivatelsky(), std::ios::binary);
            // Read in binary mode, because a translation of line ends would spoil the comparison
            // of bytes.
            const std::string obsah((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            EXPECT_EQ(obsah, bajty(katalog));
        }
    }
    // The sessions met both ends and saves.
    EXPECT_GT(konce[0], 0);
    // Guards the test itself: without sessions of both kinds and at least one saved file, the
    // checks above might never have run.
    EXPECT_GT(konce[1], 0);
    EXPECT_GT(ulozene, 0);
}

// ---- screenshot ----

TEST_F(EditorMaterialu, Screenshot)
{
    spust(
        [&](CVxDlgMatEdituj& e) {
            e.resize(e.PocatecniVelikost());
            e.show();
            // Goes to the build folder and not to the temporary one, so that the pictures remain
            // after the test.
            const fs::path slozkaSnimku = fs::path(VX_BINARY_DIR) / "artifacts" / "katalogdialogy";
            fs::create_directories(slozkaSnimku);
            auto snimek = [&](const char* jmeno) {
                // Pending layout and paint events are handled first, so the picture shows the
                // state after the last click.
                QApplication::processEvents();
                EXPECT_TRUE(
                    e.grab().toImage().save(QString::fromStdString(os::utf8FromPath(slozkaSnimku / jmeno)), "PNG"));
            };
            snimek("VxDlgMatEdituj.png");
            klikni(e, 11067);
            snimek("VxDlgMatEdituj-editace.png");
            // Every Czech text of the dialog has its glyphs in the font that shows it.
            for (QWidget* w : e.findChildren<QWidget*>()) {
                // Stays empty for widgets of other kinds, and an empty text has no missing glyphs,
                // so the check below passes for them.
                QString text;
                if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                    text = b->text();
                } else if (auto* l = qobject_cast<QLabel*>(w)) {
                    text = l->text();
                } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
                    text = le->text();
                }
                EXPECT_EQ(missingGlyphs(w->font(), text), QString()) << text.toStdString();
            }
            // The header is checked apart from the loop: its text comes from the dialog and its
            // font is FontNormalni(), not the font of a child widget.
            EXPECT_EQ(missingGlyphs(ui::toQFont(e.FontNormalni()), QString::fromStdWString(e.Zahlavi())), QString());
            for (const auto& [id, tip] : e.ToolTipy())
                EXPECT_EQ(missingGlyphs(e.font(), QString::fromStdWString(tip.m_strText)), QString()) << id;
            // Nothing is cut off: every visible button is at least as wide as its text.
            for (auto* b : e.findChildren<QPushButton*>()) {
                // Hidden buttons and those with an icon but no text are skipped, as they have no
                // visible text to cut off.
                if (b->isVisible() && !b->text().isEmpty()) {
                    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
                }
            }
            // Drops the edit opened for the second picture. Nothing was saved into the working
            // copy, so Cancel then closes without a question.
            klikni(e, 11083);
            klikni(e, 2);
        },
        pvc);
}

} // namespace
