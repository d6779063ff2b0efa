// The program's course around the editor: the user catalogue it opens on (written from
// the standard one on a new machine, a damaged one kept aside), its build of the shared
// code, and what lives only for one run.
#include "VuvuvadazProstredi.h"

#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"

#include "support/TempDir.h"

#include <string>

using namespace vuvtest;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

const Obsah kStandardni = {{L"PE 100 SDR11", L""}, {L"PVC KG SN8", L""}};

TEST_F(VuvuvadazTest, NewMachineWritesTheUserCatalogueFromTheStandardOneBeforeTheEditorOpens)
{
    uzivatel.answer(ui::IdOk, false, L"Bude načten standardní soubor");
    bool souborPriOtevreni = false;
    Obsah vEditoru;
    // Cancel in the editor: the file stays all the same.
    EXPECT_EQ(spust([&](CVyxSezMaterialu& k) {
                  souborPriOtevreni = fs::exists(uzivatelsky());
                  vEditoru = obsah(k);
                  EXPECT_TRUE(k.JeUlozeno());
                  return 2;
              }),
              2);
    EXPECT_TRUE(souborPriOtevreni);
    EXPECT_EQ(vEditoru, kStandardni);
    EXPECT_EQ(obsah(uzivatelsky()), kStandardni);
    ASSERT_EQ(uzivatel.asked().size(), 1u);
    EXPECT_EQ(uzivatel.asked()[0].title, L"Viroriviz potrubí");
    EXPECT_EQ(uzivatel.asked()[0].instruction, L"Nelze otevřít soubor:\n" + os::wideFromPath(uzivatelsky()));

    // The next start reads the user file without a word.
    zapis(standardni(), {{L"Jiný standard", {5}}});
    vEditoru.clear();
    EXPECT_EQ(spust([&](CVyxSezMaterialu& k) {
                  vEditoru = obsah(k);
                  return 2;
              }),
              2);
    EXPECT_EQ(vEditoru, kStandardni);
    EXPECT_EQ(uzivatel.asked().size(), 1u);
}

TEST_F(VuvuvadazTest, MissingStandardCatalogueOnANewMachineIsToldAndTheEditorOpensEmpty)
{
    fs::remove(standardni());
    uzivatel.answer(ui::IdOk, false, L"Bude načten standardní soubor")
        .answer(ui::IdOk, false, L"Doporučujeme přeinstalovat programViroriviz potrubí");
    std::size_t pocet = 99;
    spust([&](CVyxSezMaterialu& k) {
        pocet = k.GetPocet();
        return 2;
    });
    EXPECT_EQ(pocet, 0u);
    EXPECT_FALSE(fs::exists(uzivatelsky()));
    EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
}

// A user file that cannot be read: the catalogue reports the read error, the program
// keeps the file aside and says so before the editor opens, and no save can lose it.
TEST_F(VuvuvadazTest, DamagedUserCatalogueIsKeptAsideAndTheUserToldBeforeTheEditorOpens)
{
    zapis(uzivatelsky(), {{L"Firemní PP", {13, 14}}, {L"Firemní PE", {9}}});
    const std::string cely = readFile(uzivatelsky());
    const struct {
        const char* nazev;
        std::string bajty;
        const wchar_t* hlaseniKatalogu;
    } poskozene[] = {
        {"cut in the middle", cely.substr(0, cely.size() / 2), L"Chyba při čtení ze souboru"},
        {"cut before the end", cely.substr(0, cely.size() - 1), L"Chyba při čtení ze souboru"},
        {"empty", std::string(), L"Chyba při čtení ze souboru"},
        // A file that is no catalogue at all is damaged, not a newer one.
        {"not a catalogue", std::string("PK\x03\x04") + " nothing of ours here", L"Chyba při čtení ze souboru"},
        // Also a file the program cannot read for its version is not written over.
        {"a newer version", std::string(1, '\x04') + cely.substr(1), L"vyšší verzí programu"},
    };
    for (const auto& c : poskozene) {
        SCOPED_TRACE(c.nazev);
        fs::remove_all(data / "Vuvuvadaz");
        zapisBajty(uzivatelsky(), c.bajty);
        const fs::path kopie = fs::path(uzivatelsky()).concat(".poskozeny");
        const std::size_t predtim = uzivatel.asked().size();
        uzivatel.answer(ui::IdOk, false, c.hlaseniKatalogu)
            .answer(ui::IdOk, false, L"Poškozený soubor byl uschován jako:\n" + os::wideFromPath(kopie));
        std::size_t boxuPriOtevreni = 0;
        spust([&](CVyxSezMaterialu& k) {
            boxuPriOtevreni = uzivatel.asked().size();
            EXPECT_EQ(k.GetPocet(), 0u);
            // The editor's save from its working copy writes over the user file.
            CVyxSezMaterialu prace;
            prace = k;
            CVyxMaterial* m = nullptr;
            prace.PridejMaterial(L"Nový", m);
            EXPECT_TRUE(prace.UlozKatalog());
            return 1;
        });
        EXPECT_EQ(boxuPriOtevreni, predtim + 2);
        EXPECT_EQ(readFile(kopie), c.bajty);
        EXPECT_EQ(obsah(uzivatelsky()), (Obsah{{L"Nový", L""}}));
        const ui::Question& q = uzivatel.asked()[predtim + 1];
        EXPECT_EQ(q.title, L"Viroriviz potrubí");
        EXPECT_EQ(q.instruction, L"Uživatelský katalog materiálů nelze načíst:\n" + os::wideFromPath(uzivatelsky()));
        EXPECT_EQ(q.icon, ui::Icon::Warning);
    }
    EXPECT_EQ(uzivatel.pendingAnswers(), 0u);
}

TEST_F(VuvuvadazTest, AnEarlierCopyOfADamagedFileIsNeverOverwritten)
{
    zapisBajty(uzivatelsky(), "poškozený podruhé");
    zapisBajty(fs::path(uzivatelsky()).concat(".poskozeny"), "poškozený poprvé");
    const fs::path druha = fs::path(uzivatelsky()).concat(".poskozeny2");
    uzivatel.answer(ui::IdOk).answer(ui::IdOk, false, os::wideFromPath(druha));
    spust([](CVyxSezMaterialu&) { return 2; });
    EXPECT_EQ(readFile(fs::path(uzivatelsky()).concat(".poskozeny")), "poškozený poprvé");
    EXPECT_EQ(readFile(druha), "poškozený podruhé");
}

TEST_F(VuvuvadazTest, DamagedFileThatCannotBeKeptAsideKeepsTheEditorClosed)
{
    zapisBajty(uzivatelsky(), "poškozený");
    // Every name for the copy is taken.
    zapisBajty(fs::path(uzivatelsky()).concat(".poskozeny"), "");
    for (int i = 2; i <= 1000; ++i)
        zapisBajty(fs::path(uzivatelsky()).concat(".poskozeny" + std::to_string(i)), "");
    uzivatel.answer(ui::IdOk)
        .answer(ui::IdOk, false, L"Poškozený soubor nelze uschovat. Editor se neotevře, aby soubor nebyl přepsán.");
    bool otevren = false;
    EXPECT_EQ(spust([&](CVyxSezMaterialu&) {
                  otevren = true;
                  return 1;
              }),
              -1);
    EXPECT_FALSE(otevren);
    EXPECT_EQ(readFile(uzivatelsky()), "poškozený");
    EXPECT_EQ(uzivatel.asked().back().icon, ui::Icon::Error);
}

TEST_F(VuvuvadazTest, ExceptionTextsAreCutToTheProgramsBufferInItsFormat)
{
    uzivatel.answer(ui::IdOk, false, L"Bude načten standardní soubor").answer(ui::IdOk);
    const std::string dlouha(700, 'x');
    spust([&](CVyxSezMaterialu&) -> int { VYX_THROW("Chyba " + dlouha); });
    ASSERT_EQ(uzivatel.asked().size(), 2u);
    const ui::Question& q = uzivatel.asked()[1];
    EXPECT_EQ(q.title, L"Program vyvolal výjimku");
    // The box shows the message, without the place of the throw.
    EXPECT_EQ(os::toUtf8(q.text), "Chyba " + dlouha);
    try {
        VYX_THROW("Chyba " + dlouha);
    } catch (const CVyxException& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.size(), 511u);
        EXPECT_EQ(text.rfind("Chyba xxx", 0), 0u);
    }

    // A short text keeps the whole "message, Line n, \nfile".
    try {
        VYX_THROW("Nelze uložit");
    } catch (const CVyxException& e) {
        const std::string t = e.what();
        EXPECT_EQ(t.rfind("Nelze uložit, Line ", 0), 0u) << t;
        EXPECT_NE(t.find(", \n"), std::string::npos) << t;
        EXPECT_NE(t.find("ProgramTest.cpp"), std::string::npos) << t;
    }
}

TEST_F(VuvuvadazTest, SharedCodeRunsInTheProgramsBuildAndRememberedAnswersLiveForOneRun)
{
    uzivatel.answer(ui::IdOk, false, L"Bude načten standardní soubor");
    struct Beh {
        VariantaZakladu varianta = VariantaZakladu::VyxCut;
        std::wstring titulekZprav, titulekKatalogu;
        FormatVyjimky format = FormatVyjimky::VyxCut;
        bool nastaveni = false, pamatuje = false;
    } prvni, druhy;
    auto sleduj = [](Beh& b) {
        return [&b](CVyxSezMaterialu&) {
            b = {CVxAcDialog::Varianta(), CVxAcDialog::s_strTitulekZprav, TitulekKatalogu(), DejFormatVyjimky(),
                 CVyxBaseNastav::Instance() != nullptr,
                 CVyxBaseNastav::Instance() && CVyxBaseNastav::Instance()->JeOdpoved(7)};
            if (CVyxBaseNastav::Instance()) // an answer remembered in this run
                CVyxBaseNastav::Instance()->ZapamatujOdpoved(7, 2);
            return 2;
        };
    };
    EXPECT_EQ(spust(sleduj(prvni)), 2);
    EXPECT_EQ(prvni.varianta, VariantaZakladu::Vuvuvadaz);
    EXPECT_EQ(prvni.titulekZprav, L"Viroriviz potrubí");
    EXPECT_EQ(prvni.titulekKatalogu, L"Viroriviz potrubí");
    EXPECT_EQ(prvni.format, FormatVyjimky::Vuvuvadaz);
    EXPECT_TRUE(prvni.nastaveni);
    EXPECT_EQ(CVyxBaseNastav::Instance(), nullptr);
    // The next start has its settings again, without the answer of the run before.
    EXPECT_EQ(spust(sleduj(druhy)), 2);
    EXPECT_TRUE(druhy.nastaveni);
    EXPECT_FALSE(druhy.pamatuje);
}

} // namespace
