/*
 * Makes the working drawing ready for output and stores the ids of what it finds or creates in the
 * settings object. PripravVykres first makes layer 0 usable, then goes through the text styles,
 * profile layers and label blocks, and loads the fittings last. A CVyxEasyExcept from the steps
 * before the fittings ends in the error box and false, and ids stored before the failure stay.
 * ZajistiHladinySite handles the plan-label layers of one network separately. Both need
 * g_pSettings to be set.
 */
#include "_Base/PripravVykres.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/SymbolTables.h"
#include "ui/Prompter.h"

const std::array<const wchar_t*, 2> TextoveStylyVykresu = {L"VX_TXT_MALY", L"VX_TXT_VELKY"};
const std::array<const wchar_t*, 18> HladinyProfilu = {
    L"VC_popisy_velké", L"VC_popisy_malé", L"VC_kóty",        L"VC_kóty_NIV",    L"VC_tabulky",
    L"VC_tabulky_popisy", L"VC_teren_PT",  L"VC_teren_UT",    L"VC_teren_HTU",   L"VC_teren_4TER",
    L"VC_niveleta_dno", L"VC_niveleta_vrch", L"VC_křížení",   L"VC_křížení_ex",  L"VC_odbočky",
    L"VC_čáry",         L"VC_šachty",      L"VC_značky"};
const std::array<const wchar_t*, 12> BlokyVykresu = {
    L"vyxc_popis_sachty", L"vyxc_popis_useku", L"vyxc_sachta", L"vyxc_znacka_pripojky", L"vyxc_kacena",
    L"vyxc_hp",           L"vyxc_hn",          L"vyxc_vzdusnik", L"vyxc_kalnik",        L"vyxc_trasirka",
    L"vyxc_odfuk",        L"vyxc_poch"};

namespace {
// Splits BlokyVykresu: entries 0 to 4 load inside the try block of PripravVykres, entries 5 to 11
// after it.
constexpr int kPocetPopisnychBloku = 5;

CVyxNastav& Nastaveni()
{
    if (g_pSettings == nullptr)
        VYX_THROW("Nastavení programu nejsou načtena");
    return *g_pSettings;
}

// Steps 2 to 4: layer 0 must be usable.
void OdemkniHladinu0(CVyxNastav& n)
{
    // The layer is opened for reading first and upgraded only when it is locked. Each return and
    // throw written below the successful open closes the record beforehand.
    cad::Database& db = PracovniDatabaze();
    cad::LayerRecord* h = nullptr;
    if (db.open(db.layerZero(), cad::OpenMode::Read, h) != cad::Status::Success)
        throw CVyxEasyExcept(L"Hladinu 0 nelze otevřít ani pro čtení");
    if (!h->isLocked()) {
        h->close();
        return;
    }
    // Any remembered answer counts as consent, because only a yes gets as far as ZapamatujOdpoved.
    if (!n.JeOdpoved(ODPOVED_ODEMKNOUT_HLADINY)) {
        const uint32_t odpoved =
            ZpravaTaskDialog(nullptr, L"Hladina 0 je zamčená, ODEMKNOUT?",
                             L"Do zamčených hladin nelze vykreslovat entity řezu a řez samotný", 0x16, false,
                             IKONA_VAROVANI, nullptr, L"VyxCut pro BricsCad");
        // Bit 2 is the yes and bit 0x40 asks to remember it: 0x42 unlocks and is stored, 2 unlocks
        // without being stored, and an answer without bit 2 ends the preparation.
        if ((odpoved & 2) == 0) {
            h->close();
            throw CVyxEasyExcept(L"Hladina 0 je zamčená");
        }
        if (odpoved & 0x40)
            n.ZapamatujOdpoved(ODPOVED_ODEMKNOUT_HLADINY, static_cast<int32_t>(odpoved));
    }
    if (h->upgradeOpen() != cad::Status::Success) {
        h->close();
        throw CVyxEasyExcept(L"Hladinu nelze otevřít pro zápis (je stále zamčená)");
    }
    h->setLocked(false);
    h->close();
}

} // namespace

void UkazLehkouVyjimku(const wchar_t* text)
{
    ui::messageBox(nullptr, text ? text : L"", L"VyxCut pro BricsCad - Chyba", ui::Buttons::Ok, ui::Icon::Error);
}

bool PripravVykres()
{
    CVyxNastav& n = Nastaveni();
    // The layers of the preparation share one answer about the prefix.
    JednaOtazkaNaPredponu jednaOtazka;
    // Clears an answer left by a run that ended in the catch branch, which returns before the
    // second ZapomenOdpoved.
    n.ZapomenOdpoved(ODPOVED_ODEMKNOUT_HLADINY);
    try {
        OdemkniHladinu0(n);

        for (std::size_t i = 0; i < TextoveStylyVykresu.size(); ++i) {
            cad::ObjectId id = DejIdTextovehoStylu(TextoveStylyVykresu[i]);
            const DefiniceTextovehoStylu* d = nullptr;
            // A style already in the drawing is used as it is, a missing one is created from its
            // definition. Without a definition the null id is stored and the preparation goes on.
            if (id.isNull() && NajdiDefiniciTextovehoStylu(TextoveStylyVykresu[i], d))
                id = VytvorTextovyStyl(*d);
            n.m_idTextovychStylu[i] = id;
        }

        for (std::size_t i = 0; i < HladinyProfilu.size(); ++i) {
            std::wstring nazev = HladinyProfilu[i];
            n.m_idHladinProfilu[i] = ZajistiHladinu(nazev);
        }

        for (int i = 0; i < kPocetPopisnychBloku; ++i)
            n.m_idBloku[i] = NactiBlok(BlokyVykresu[i], i < 2);
    } catch (const CVyxEasyExcept& e) {
        UkazLehkouVyjimku(e.GetText());
        return false;
    }

    // "Ano všem" holds for this preparation only.
    n.ZapomenOdpoved(ODPOVED_ODEMKNOUT_HLADINY);

    // This loop stands outside the try block, so a CVyxEasyExcept thrown here would go on to the
    // caller instead of the error box.
    for (std::size_t i = kPocetPopisnychBloku; i < BlokyVykresu.size(); ++i)
        n.m_idBloku[i] = NactiBlok(BlokyVykresu[i], false);
    return true;
}

void ZajistiHladinySite(int32_t maska, const HladinySite& sit)
{
    CVyxNastav& n = Nastaveni();
    auto zajisti = [&](int i) {
        std::wstring nazev = sit.Nazvy[i];
        n.m_idHladinSite[i] = ZajistiHladinuSVlastnostmi(nazev, sit.Barvy[i], L"*CONT*");
    };
    // The first matching group wins: mask 0x9 ensures only the first layer although it also has a
    // bit of the second group. Slots that are not selected keep their earlier ids.
    if (maska & 0x7) {
        zajisti(0);
    } else if (maska & 0x78) {
        zajisti(1);
    } else if (maska == 0) {
        zajisti(2);
        zajisti(3);
    }
}
