// The main dialog as an engineer sees it, rendered offscreen to pictures under
// artifacts/main/: a project of a sewer and a water main in the designed-network tree, the
// existing networks, and the status bar while the project is being saved.
#include "MainDialogFixture.h"
#include "SnimekDialogu.h"

#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxXSite.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

using namespace hlavnitest;
using M = CVxcDlgMain;

namespace {

// Calls back with each progress bar shown in the status bar (a child is whole once polished).
class SledovaniNovehoPrubehu : public QObject {
public:
    explicit SledovaniNovehoPrubehu(std::function<void(QProgressBar*)> f) : m_F(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* udalost) override
    {
        if (udalost->type() == QEvent::ChildPolished)
            if (auto* bar = qobject_cast<QProgressBar*>(static_cast<QChildEvent*>(udalost)->child()))
                m_F(bar);
        return false;
    }

private:
    std::function<void(QProgressBar*)> m_F;
};

class MainDlgObrazky : public MainDialogTest {
protected:
    // A small town's design: a sewer of four routes and a water main of two, with
    // descriptions, and two existing networks of the survey.
    void projektObce()
    {
        auto* kanal = new CVyxSit(&projekt(), L"Splašková kanalizace Přerov", SIT_KAN_SPL, 0, L"S", false, L"SP");
        projekt().PridejSit(kanal);
        const wchar_t* stoky[] = {L"Stoka A - Nádražní", L"Stoka AA - Komenského", L"Stoka AB - Školní",
                                  L"Stoka B - U Rybníka"};
        double x = 0;
        for (const wchar_t* n : stoky) {
            auto* t = new CVyxTrasa(kanal, n, L"Š");
            kanal->PridejTrasu(t);
            t->PridejLom({x, 0});
            t->PridejLom({x + 60, 10});
            t->PridejLom({x + 110, 12});
            t->PrepocitejStaniceni();
            x += 200;
        }
        auto* voda = new CVyxSit(&projekt(), L"Vodovod Přerov - jih", SIT_VODA, 0, L"V", false, L"VP");
        projekt().PridejSit(voda);
        for (const wchar_t* n : {L"Řad V1", L"Řad V2"}) {
            auto* t = new CVyxTrasa(voda, n, L"H");
            voda->PridejTrasu(t);
            t->PridejLom({0, 50});
            t->PridejLom({120, 55});
            t->PrepocitejStaniceni();
        }
        projekt().PridejXSit(new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0));
        projekt().PridejXSit(new CVyxXSit(&projekt(), L"Kabel NN - ČEZ", SIT_ELEKTRO, 0));
        projekt().ClearModified(0xFFFFFFFF);
    }
};

} // namespace

TEST_F(MainDlgObrazky, DesignedNetworksExistingNetworksAndASave)
{
    projektObce();
    spustVC([&](M& d) {
        d.resize(std::max(d.width(), 1100), 680);
        QCoreApplication::processEvents();
        snimekdialogu::zkontrolujZnaky(d);
        snimekdialogu::zkontrolujRozmery(d);
        auto* kanal = projekt().NajdiPotomka(L"Splašková kanalizace Přerov");
        klikniVeStromu(d, kanal->NajdiPotomka(L"Stoka AA - Komenského"));
        EXPECT_EQ(d.TextPanelu(0), L"Stoka AA - Komenského");
        EXPECT_EQ(d.TextPanelu(1), L"Základní definice geometrie trasy");
        snimekdialogu::uloz(d, "main", "hlavni_dialog.png");

        // The existing networks: another colour, another label, the route commands hidden.
        ui::send(&d, WWVC_FROM_TAB, 1, POZADAVEK_REZIM_STROMU);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.control<QLabel>(M::IDC_POPISEK_STROMU)->text(), QStringLiteral("Stávající sítě:"));
        EXPECT_FALSE(d.control<QWidget>(M::IDC_NOVA_TRASA)->isVisible());
        EXPECT_EQ(obrysStromu(d), L"Výkres sítí\n  Kabel NN - ČEZ\n  Plynovod STL\n");
        snimekdialogu::uloz(d, "main", "hlavni_dialog_stavajici_site.png");
        ui::send(&d, WWVC_FROM_TAB, 0, POZADAVEK_REZIM_STROMU);
        EXPECT_TRUE(d.control<QWidget>(M::IDC_NOVA_TRASA)->isVisible());

        // Halfway through a save, as the progress bar shows it. The bar is made on the
        // save's first step: it is caught as it joins the status bar.
        bool vyfoceno = false;
        std::vector<int> pozice;
        SledovaniNovehoPrubehu nove([&](QProgressBar* bar) {
            QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
                pozice.push_back(v);
                if (!vyfoceno && v >= 400) {
                    vyfoceno = true;
                    EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
                    snimekdialogu::uloz(d, "main", "hlavni_dialog_ukladani.png");
                }
            });
        });
        d.StavovyRadek()->installEventFilter(&nove);
        projekt().SetModified(ZMENA_STRUKTURA);
        klikni(d, M::IDC_ULOZ);
        EXPECT_TRUE(vyfoceno) << ::testing::PrintToString(pozice);
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        klikni(d, M::IDC_KONEC);
    });
}
