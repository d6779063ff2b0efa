// The project file: the whole project as one archive stream, and the terrain records it
// adds to the project's map.
#include "_Cut/CVyxCut.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"

#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Archive.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* ZADNA_DATA = "Nejsou zadána žádná data, není co ukládat";

// Warnings about bad values of terrain records and break points: every load shows them
// again.
constexpr int32_t VAROVANI_TERENY = 20;
constexpr int32_t VAROVANI_LOMY = 21;
constexpr int32_t VAROVANI_3D_TERENY = 22;
constexpr int32_t VAROVANI_DUPLICITNI_TEREN = 23;

[[noreturn]] void poskozeny(const char* popis)
{
    throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, popis);
}

void krok()
{
    HlavniDialog().KrokProgresu();
}

void nastavKrok(int32_t krok)
{
    HlavniDialog().NastavKrokProgresu(krok);
}

std::set<int32_t>* zobrazeneVrstvy()
{
    return g_pSettings ? &g_pSettings->m_ZobrazeneTereny : nullptr;
}

// Sets the project's byte of terrain records being read for as long as it lives.
class NacitaniTerenu {
public:
    explicit NacitaniTerenu(CVyxCut& projekt) : m_Projekt(projekt) { m_Projekt.SetNacitaniTerenu(true); }
    ~NacitaniTerenu() { m_Projekt.SetNacitaniTerenu(false); }
    NacitaniTerenu(const NacitaniTerenu&) = delete;
    NacitaniTerenu& operator=(const NacitaniTerenu&) = delete;

private:
    CVyxCut& m_Projekt;
};

// A route's break points follow each other as its list says: the links read with the
// points are set from the list, so that no walk leaves the route or runs in a circle.
void propojLomy(CVyxTrasa& trasa)
{
    auto& lomy = trasa.GetLomy();
    CVyxLomBod* predchozi = nullptr;
    for (auto it = lomy.begin(); it != lomy.end(); ++it) {
        CVyxLomBod* bod = *it;
        // The extents of the network come next and want the position of every point.
        __builtin_prefetch(bod->GetTer());
        bod->SetPredchozi(predchozi);
        bod->SetDalsi(nullptr);
        if (predchozi)
            predchozi->SetDalsi(bod);
        predchozi = bod;
    }
}

// A mouth and its recipient list each other. A link the other side does not return is
// dropped: left alone, it would point at a freed point once the other side goes. Only the
// break points read with a link need a look (in the order of their indices): the repair
// only removes links.
void srovnejOdbocky(const std::vector<CVyxLomBod*>& sVazbou)
{
    for (CVyxLomBod* lom : sVazbou) {
        for (CVyxLomBod* usti : std::vector<CVyxLomBod*>(lom->GetOdbocky()))
            if (usti && usti->GetRecipient() != lom)
                lom->ZrusOdbocku(usti);
        if (CVyxLomBod* recipient = lom->GetRecipient()) {
            const auto& odbocky = recipient->GetOdbocky();
            if (std::find(odbocky.begin(), odbocky.end(), lom) == odbocky.end())
                lom->SetRecipient(nullptr);
        }
    }
}

// Before a point that no route took is deleted, the connections joined to it and the
// casings anchored at it let go of it (a point's destructor would delete them).
void odpojBod(CVyxBod* bod)
{
    for (CVyxPripojka* pripojka : std::vector<CVyxPripojka*>(bod->GetPripojky().begin(), bod->GetPripojky().end())) {
        if (pripojka && pripojka->GetBodNapojeni() == bod)
            pripojka->SetBodNapojeni(nullptr);
        bod->OdeberPripojku(pripojka);
    }
    for (CVyxChranicka* chranicka :
         std::vector<CVyxChranicka*>(bod->GetChranicky().begin(), bod->GetChranicky().end())) {
        CVyxTrasa* trasa = chranicka ? chranicka->GetTrasa() : nullptr;
        const auto* seznam = trasa ? &trasa->GetChranicky() : nullptr;
        if (seznam && std::find(seznam->begin(), seznam->end(), chranicka) != seznam->end()) {
            trasa->SmazChranicku(chranicka);
        } else if (chranicka) {
            if (chranicka->GetZacatek() == bod)
                chranicka->SetZacatek(nullptr);
            if (chranicka->GetKonec() == bod)
                chranicka->SetKonec(nullptr);
            bod->OdregistrujChranicku(chranicka);
        }
    }
    if (auto* lom = dynamic_cast<CVyxLomBod*>(bod))
        if (CVyxUsek* usek = lom->GetVlastniUsek())
            for (CVyxTerBod* terBod : std::vector<CVyxTerBod*>(usek->GetBody().begin(), usek->GetBody().end()))
                odpojBod(terBod);
}

// What the read of the points and networks notes for the passes after it: the networks
// whose extents it computed while their points were at hand, and whether any section came
// with terrain points.
struct StavCteni {
    std::vector<const CVyxBaseCont*> site;
    bool usekySBody = false;
    void vymaz()
    {
        site.clear();
        usekySBody = false;
    }
};

StavCteni& stavCteni()
{
    static StavCteni stav;
    return stav;
}

// Deletes the points of the map that nobody took; true when there was one.
bool smazOpusteneBody()
{
    // A file read whole gives every point an owner: one look at each, nothing more. The
    // points lie far apart in memory: those a few entries ahead are fetched meanwhile.
    constexpr int PREDEM = 16;
    auto predem = g_pointIds.begin();
    for (int i = 0; i < PREDEM && predem != g_pointIds.end(); ++i)
        ++predem;
    bool vsechny = true;
    for (auto it = g_pointIds.begin(); it != g_pointIds.end(); ++it) {
        if (predem != g_pointIds.end()) {
            // The class and the owner, in the first lines of the point.
            __builtin_prefetch(predem->second);
            __builtin_prefetch(reinterpret_cast<const char*>(predem->second) + 64);
            ++predem;
        }
        if (!it->second->GetParent()) {
            vsechny = false;
            break;
        }
    }
    if (vsechny)
        return false;
    bool nejaky = false;
    std::vector<int32_t> indexy;
    for (const auto& [index, bod] : g_pointIds)
        indexy.push_back(index);
    // A read that failed half way leaves branch links the other side does not return; a
    // point's destructor follows them, so every link of the points that go is dropped
    // before the first one is deleted.
    for (int32_t index : indexy) {
        CVyxBod* bod = g_pointIds.at(index);
        if (auto* lom = dynamic_cast<CVyxLomBod*>(bod); lom && !lom->GetParent())
            lom->OdpojOdbocky();
    }
    for (int32_t index : indexy) {
        const auto it = g_pointIds.find(index);
        // A point deleted with an earlier one has left the map already.
        if (it == g_pointIds.end() || it->second->GetParent())
            continue;
        CVyxBod* bod = it->second;
        g_pointIds.erase(it);
        odpojBod(bod);
        delete bod;
        nejaky = true;
    }
    return nejaky;
}

} // namespace

// ---------------------------------------------------------------------------------------

void CVyxCut::NabidniTereny3D()
{
    if (m_Tereny3d.IsNacteno() || m_bNacitaniTerenu)
        return;
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (nastaveni && nastaveni->JeOdpoved(VAROVANI_3D_TERENY))
        return;
    bool existuje = false;
    try {
        existuje = ExistujeSoubor3dTerenu(*this);
    } catch (...) {
        // No folder to look in counts as no file.
        existuje = false;
    }
    if (!existuje) {
        if (nastaveni)
            nastaveni->ZapamatujOdpoved(VAROVANI_3D_TERENY, 1);
        return;
    }
    const uint32_t odpoved =
        ZpravaTaskDialog(nullptr, L"Nalezen soubor 3D terénů",
                         L"Nalezen soubor 3D terénů, načíst a automaticky generovat terény v nově přidaných bodech?",
                         0x6, true, IKONA_VAROVANI, nullptr, L"VyxCut pro BricsCad", L"Již více nezobrazovat");
    if ((odpoved & 0x80) && nastaveni)
        nastaveni->ZapamatujOdpoved(VAROVANI_3D_TERENY, int32_t(odpoved));
    if ((odpoved & 0x3F) != 0x2)
        return;
    if (!m_Tereny3d.NactiSoubor(true)) {
        ui::messageBox(nullptr,
                       L"Nepodařilo se načíst 3D terény ze souboru, zkontrolujte jeho formát a umístění\nBude nastaveno, "
                       L"aby se již nenahledával",
                       L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Error);
        if (nastaveni)
            nastaveni->ZapamatujOdpoved(VAROVANI_3D_TERENY, 1);
    }
}

bool CVyxCut::PridejTer(std::unique_ptr<CVyxTer>& ter, bool slucovani)
{
    if (!ter)
        return false;
    ter->SetProjekt(this);
    // The map keeps the record unless one is already at the place (then `ter` keeps it).
    CVyxTer* tam = m_Tereny.Vloz(ter);
    if (!ter) {
        const cad::Point2d poloha = tam->GetPoloha();
        NabidniTereny3D();
        if (!m_Tereny3d.IsNacteno())
            return true;
        // A record that brings heights (a merged file's) keeps those of a stronger origin,
        // as records meeting at one position do: typed heights are never replaced.
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
            if (m_Tereny3d.GetObsazeno(vrstva) || tam->GetPriznak(vrstva) >= TER_3D)
                continue;
            const double vyska = m_Tereny3d.VyskaVrstvy(vrstva, poloha);
            if (vyska != NEZADANO)
                tam->SetVyska(vrstva, vyska, TER_3D);
        }
        return true;
    }
    if (slucovani) {
        // The record there keeps its heights; a layer it has none in takes the merged
        // file's, which the file's points stood on (left out, they were lost).
        for (int i = 0; i < POCET_VRSTEV_TERENU; ++i)
            if (tam->GetVyska(i) == NEZADANO && ter->GetVyska(i) != NEZADANO)
                tam->SetVyska(i, ter->GetVyska(i), ter->GetPriznak(i));
        return false;
    }
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (!nastaveni || !nastaveni->JeOdpoved(VAROVANI_DUPLICITNI_TEREN)) {
        const uint32_t odpoved = ZpravaTaskDialog(
            nullptr, L"Pokus o vložení duplicitního terénního bodu - neočekávaná chyba programu",
            L"V místě napojení stoky nebo přípojky se vyskytly dva různé body na stejné souřadnici\nbudou sloučeny - "
            L"zkontrolujte následně výšku terénu",
            0x1, true, IKONA_CHYBA, nullptr, L"VyxCut pro BricsCad", L"Již více nezobrazovat");
        if ((odpoved & 0x80) && nastaveni)
            nastaveni->ZapamatujOdpoved(VAROVANI_DUPLICITNI_TEREN, int32_t(odpoved));
    }
    for (int i = 0; i < POCET_VRSTEV_TERENU; ++i) {
        if (tam->GetPriznak(i) >= ter->GetPriznak(i))
            continue;
        const double vyska = ter->GetVyska(i);
        tam->SetVyska(i, vyska, vyska == NEZADANO ? 0 : ter->GetPriznak(i));
    }
    return false;
}

void CVyxCut::Serialize(os::Archive& ar)
{
    CVyxHlavniDialog& dialog = HlavniDialog();
    if (ar.isStoring()) {
        CVyxBaseCont::Serialize(ar);
        krok();
        m_Materialy.Serialize(ar, true);
        krok();
        ar.writeByte(VERZE);
        if (m_Potomci.empty())
            VYX_THROW(ZADNA_DATA);
        ar.writeString(m_strNazev);
        ar.writeString(m_strCestaVykresu);
        ar.writeString(m_strRezerva1);
        ar.writeString(m_strRezerva2);
        ar.writeString(m_strOtisk);
        ar.writeBool(m_bVarovaniVysky);
        ar.writeDouble(m_BodRezu.x);
        ar.writeDouble(m_BodRezu.y);
        ar.writeDword(uint32_t(m_iPricitanaKonstanta));
        ar.writeBool(m_bPricitat);
        SerializujTabulkyPopisu(m_Tabulky, ar);
        SerializujUlozeni(m_SeznamLozi, ar);
        SerializujUlozeni(m_SeznamObsypu, ar);

        ar.writeCount(m_Tereny.size());
        if (m_Tereny.size() > 1)
            nastavKrok(int32_t(250 / m_Tereny.size()));
        for (const auto& [poloha, ter] : m_Tereny) {
            ter->Serialize(ar);
            krok();
        }

        int32_t pocitadlo = 1;
        ClearPointIds();
        CVyxBod::SerializujBody cislovani(pocitadlo);
        ProjdiBody(cislovani, ccLomBod | ccTerBod);
        ar.writeCount(g_pointIds.size());
        if (dialog.Existuje() && !g_pointIds.empty() && !m_XSite.empty()) {
            const int64_t jmenovatel = int64_t(m_Potomci.size()) + 2 * int64_t(g_pointIds.size()) + int64_t(m_XSite.size());
            nastavKrok(int32_t((1000 - dialog.PoziceProgresu()) / jmenovatel));
        }
        for (const auto& [index, bod] : g_pointIds) {
            krok();
            ar.writeWord(uint16_t(bod->GetDruh() & (ccLomBod | ccTerBod)));
            ar.writeDword(uint32_t(index));
        }
        for (const auto& [index, bod] : g_pointIds) {
            krok();
            bod->Serialize(ar);
        }

        ar.writeCount(m_Potomci.size());
        for (const auto& [nazev, sit] : m_Potomci) {
            krok();
            sit->Serialize(ar);
        }
        const std::set<int32_t>* vrstvy = zobrazeneVrstvy();
        const std::set<int32_t>& zobrazene = vrstvy ? *vrstvy : ZobrazeneVrstvyTerenu();
        ar.writeCount(zobrazene.size());
        for (int32_t vrstva : zobrazene)
            ar.writeByte(uint8_t(vrstva));
        ar.writeByte(uint8_t(m_uUlozena1));
        ar.writeByte(uint8_t(m_uUlozena2));
        ar.writeDword(uint32_t(m_iUlozena3));
        ar.writeCount(m_XSite.size());
        for (const auto& [nazev, xsit] : m_XSite) {
            krok();
            xsit->Serialize(ar);
        }
        ar.writeDouble(m_dUlozena4);
        ar.writeDword(uint32_t(m_iUlozena5));
        ar.writeDouble(m_dVyskaZTI);
        ZapisSoucet(ar);
        return;
    }
    // A file whose sum fails is refused before anything of it is taken. A record version
    // above the reader's is a later program's only in a file whose sum holds (no program
    // before the sum wrote a version this reader does not know): in any other it is damage.
    const SoucetSouboru soucet = OverSoucet(ar);
    if (soucet == SoucetSouboru::Neplati)
        poskozeny("the checksum does not hold");
    try {
        NactiSoubor(ar, soucet == SoucetSouboru::Plati);
    } catch (const CVyxException& e) {
        if (soucet != SoucetSouboru::Plati && e.Zprava() == TEXT_VYSSI_VERZE)
            poskozeny("a record version above the reader's in a file without its sum");
        throw;
    }
}

void CVyxCut::NactiSoubor(os::Archive& ar, bool sePlatnymSouctem)
{
    CVyxHlavniDialog& dialog = HlavniDialog();
    const bool slucovani = m_bRezimSlucovani;

    // A merge adds the file's data; the project keeps what is its own. A file refused at
    // its version leaves even the base record's fields as they were.
    const std::wstring nazev = m_strNazev;
    const bool rozbaleny = m_bRozbaleny;
    const int8_t typPopisu = m_iTypPopisu;
    auto vratZaklad = [&] {
        m_strNazev = nazev;
        m_bRozbaleny = rozbaleny;
        m_iTypPopisu = typPopisu;
    };
    // The materials are taken only once the version says the file may be read.
    CVyxSezMaterialu::NacteneMaterialy materialy;
    uint8_t verze = 0;
    try {
        CVyxBaseCont::Serialize(ar);
        if (slucovani)
            vratZaklad();
        krok();
        materialy = m_Materialy.NactiSeznam(ar, true);
        verze = ar.readByte();
        const bool vyssi = JeVyssiVerze(verze, VERZE);
        if (vyssi && sePlatnymSouctem)
            VYX_THROW(TEXT_VYSSI_VERZE);
        if (vyssi || (verze >= VERZE_SE_SOUCTEM && !sePlatnymSouctem))
            poskozeny(vyssi ? "a version above the reader's in a file without its sum" : "no checksum at the end");
    } catch (...) {
        vratZaklad();
        throw;
    }
    m_Materialy.SlucSeznam(std::move(materialy), true);
    krok();
    if (CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance()) {
        nastaveni->ZapomenOdpoved(VAROVANI_TERENY);
        nastaveni->ZapomenOdpoved(VAROVANI_LOMY);
    }

    std::wstring jmeno = ar.readString();
    std::wstring cesta = ar.readString();
    std::wstring rezerva1 = ar.readString();
    std::wstring rezerva2 = ar.readString();
    std::wstring otisk = ar.readString();
    const bool varovani = ar.readBool();
    const double x = ar.readDouble();
    const double y = ar.readDouble();
    int32_t konstanta = m_iPricitanaKonstanta;
    bool pricitat = m_bPricitat;
    if (verze >= 4) {
        konstanta = int32_t(ar.readDword());
        pricitat = ar.readBool();
    }
    if (!slucovani) {
        m_strNazev = std::move(jmeno);
        m_strCestaVykresu = std::move(cesta);
        m_strRezerva1 = std::move(rezerva1);
        m_strRezerva2 = std::move(rezerva2);
        m_strOtisk = std::move(otisk);
        m_bVarovaniVysky = varovani;
        m_BodRezu = cad::Point2d(x, y);
        if (verze >= 4)
            SetPricitani(pricitat, konstanta);
    }

    if (verze >= 5) {
        const bool obecPodlePozemku = m_Tabulky.bObecPodlePozemku;
        SerializujTabulkyPopisu(m_Tabulky, ar);
        // A merge keeps the project's switch unless the file's parcels carry their
        // municipality: switching it off would lose theirs at the next save.
        if (slucovani)
            m_Tabulky.bObecPodlePozemku = m_Tabulky.bObecPodlePozemku || obecPodlePozemku;
        if (verze >= 8) {
            SerializujUlozeni(m_SeznamLozi, ar);
            SerializujUlozeni(m_SeznamObsypu, ar);
        }
    } else if (g_pSettings) {
        for (const std::wstring& povrch : g_pSettings->m_Povrchy)
            PridejPolozkuTabulky(m_Tabulky[0], povrch.c_str());
    }
    DoplnVychoziUlozeni();

    {
        NacitaniTerenu nacitani(*this);
        const uint64_t pocet = ar.readCount();
        if (dialog.Existuje() && pocet != 0)
            nastavKrok(int32_t(200 / pocet));
        // A damaged count gets no more than a bounded guess.
        m_Tereny.Rezervuj(std::size_t(std::min<uint64_t>(pocet, uint64_t(1) << 20)));
        for (uint64_t i = 0; i < pocet; ++i) {
            auto ter = std::make_unique<CVyxTer>();
            krok();
            ter->Serialize(ar);
            PridejTer(ter, slucovani);
        }
    }

    try {
        NactiBodyASite(ar);
    } catch (...) {
        smazOpusteneBody();
        throw;
    }
    if (smazOpusteneBody())
        poskozeny("a point of the file belongs to no route");

    if (verze < 4)
        ar.readBytes(12);
    const uint64_t vrstev = ar.readCount();
    std::set<int32_t> vrstvy;
    for (uint64_t i = 0; i < vrstev; ++i)
        vrstvy.insert(ar.readByte());
    if (!slucovani)
        if (std::set<int32_t>* zobrazene = zobrazeneVrstvy())
            *zobrazene = std::move(vrstvy);
    if (verze >= 2) {
        const uint8_t a = ar.readByte();
        const uint8_t b = ar.readByte();
        const int32_t c = int32_t(ar.readDword());
        if (!slucovani) {
            m_uUlozena1 = a;
            m_uUlozena2 = b;
            m_iUlozena3 = c;
        }
    }
    if (verze >= 3)
        NactiXSite(ar);
    if (verze >= 6) {
        const double d = ar.readDouble();
        const int32_t e = int32_t(ar.readDword());
        if (!slucovani) {
            m_dUlozena4 = d;
            m_iUlozena5 = e;
        }
    }
    if (verze >= 7) {
        const double vyska = ar.readDouble();
        if (!slucovani)
            m_dVyskaZTI = vyska;
    }
    if (verze >= VERZE_SE_SOUCTEM)
        PrectiSoucet(ar);
    OverKonecSouboru(ar);
    DokonciNacteni();
    // Only a project read whole may change the user's catalogue file.
    m_Materialy.UlozZmenyZProjektu();
}

void CVyxCut::NactiBodyASite(os::Archive& ar)
{
    CVyxHlavniDialog& dialog = HlavniDialog();
    const uint64_t pocet = ar.readCount();
    if (dialog.Existuje() && pocet != 0)
        nastavKrok(int32_t(200 / pocet));
    ClearPointIds();
    stavCteni().vymaz();
    // The save numbers the points 1 ... n: room for them at once (a damaged count gets no
    // more than a bounded guess, the rest grows as entries arrive).
    const std::size_t odhad = std::size_t(std::min<uint64_t>(pocet, uint64_t(1) << 20));
    g_pointIds.reserve(odhad);
    // Second terrain points listed on their own, noted while each point is at hand, so
    // that no later walk over all points is needed to find them.
    std::vector<int32_t> druhe;
    for (uint64_t i = 0; i < pocet; ++i) {
        krok();
        const uint16_t druh = ar.readWordUnsigned();
        std::unique_ptr<CVyxBod> bod(VytvorBodProNacteni(druh));
        const int32_t index = int32_t(ar.readDword());
        bod->SetIndexUlozeni(index);
        if (!g_pointIds.emplace(index, bod.get()).second) {
            // The point must not take the entry of the one listed first.
            bod->SetIndexUlozeni(0);
            poskozeny("a save index is listed twice");
        }
        if (bod->JeDruhu(ccDruhyTerBod))
            druhe.push_back(index);
        bod.release();
    }
    std::vector<int32_t> indexy;
    indexy.reserve(odhad);
    for (const auto& [index, bod] : g_pointIds)
        indexy.push_back(index);
    std::vector<CVyxLomBod*> sVazbou;
    bool usekySBody = false;
    // The points made above lie far apart in memory: the one a few records ahead is fetched
    // while this one is read.
    constexpr std::size_t PREDEM = 4;
    for (std::size_t k = 0; k < indexy.size(); ++k) {
        krok();
        if (k + PREDEM < indexy.size())
            if (CVyxBod* dalsi = g_pointIds.najdi(indexy[k + PREDEM]))
                for (std::size_t radek = 0; radek < sizeof(CVyxLomBod); radek += 64)
                    __builtin_prefetch(reinterpret_cast<const char*>(dalsi) + radek, 1);
        CVyxBod* bod = g_pointIds.najdi(indexy[k]);
        if (!bod)
            continue;
        bod->Serialize(ar);
        // The kind word names the class: only break points carry this kind.
        if (bod->JeDruhu(ccLomBod)) {
            auto* lom = static_cast<CVyxLomBod*>(bod);
            if (lom->GetRecipient() || !lom->GetOdbocky().empty())
                sVazbou.push_back(lom);
            if (const CVyxUsek* usek = lom->GetVlastniUsek(); usek && !usek->GetBody().empty())
                usekySBody = true;
        }
    }
    if (usekySBody)
        stavCteni().usekySBody = true;
    // Second terrain points travel inside their owner's record; one listed on its own is
    // read and dropped, in the order of the indices.
    std::sort(druhe.begin(), druhe.end());
    for (int32_t index : druhe) {
        const auto it = g_pointIds.find(index);
        if (it == g_pointIds.end())
            continue;
        CVyxBod* bod = it->second;
        if (!bod->GetParent()) {
            g_pointIds.erase(it);
            delete bod;
        }
    }
    srovnejOdbocky(sVazbou);

    const uint64_t siti = ar.readCount();
    if (dialog.Existuje() && siti != 0)
        nastavKrok(int32_t((1000 - dialog.PoziceProgresu()) / int64_t(siti + 2)));
    for (uint64_t i = 0; i < siti; ++i) {
        krok();
        auto sit = std::make_unique<CVyxSit>(this);
        sit->Serialize(ar);
        // The links of each route's points and the extents in one walk over the points,
        // while the network's points are at hand: the passes after the read leave this
        // network alone.
        sit->PrepocitejRozsah(propojLomy);
        stavCteni().site.push_back(sit.get());
        if (m_bRezimSlucovani) {
            // Profile blocks and plan labels are keyed by the network id: an arriving
            // network must not share one.
            auto obsazene = [this](int32_t id) {
                for (const auto& [n, s] : m_Potomci)
                    if (auto* jina = dynamic_cast<const CVyxSit*>(s); jina && jina->GetIdSite() == id)
                        return true;
                return false;
            };
            // A new id as a new network gets one; should the source keep answering taken
            // ids, the next free number.
            int32_t id = sit->GetIdSite();
            for (int pokus = 0; obsazene(id); ++pokus)
                id = pokus < 16 ? NoveIdSite() : int32_t(uint32_t(id) + 1u);
            sit->SetIdSite(id);
        }
        PridejSit(sit.get());
        sit.release();
    }
}

void CVyxCut::NactiXSite(os::Archive& ar)
{
    const uint64_t pocet = ar.readCount();
    for (uint64_t i = 0; i < pocet; ++i) {
        auto xsit = std::make_unique<CVyxXSit>(this);
        xsit->Serialize(ar);
        if (m_XSite.find(&xsit->GetNazev()) != m_XSite.end()) {
            // Outside a merge the file itself repeats the name: the network is dropped.
            if (!m_bRezimSlucovani)
                continue;
            std::wstring nazev = xsit->GetNazev();
            for (int n = 1; m_XSite.find(std::wstring_view(nazev)) != m_XSite.end(); ++n)
                nazev += FormatujZpravu(L"_%i", n);
            xsit->ZmenNazev(nazev);
        }
        PridejXSit(xsit.get());
        xsit.release();
    }
}

void CVyxCut::DokonciNacteni()
{
    StavCteni& stav = stavCteni();
    std::sort(stav.site.begin(), stav.site.end());
    auto nacteno = [&stav](const CVyxBaseCont* sit) {
        return std::binary_search(stav.site.begin(), stav.site.end(), sit);
    };
    // Networks the project had before a merge have sections of their own to look at.
    bool jenNactene = true;
    for (auto& [nazev, sit] : m_Potomci) {
        if (nacteno(sit))
            continue;
        jenNactene = false;
        if (auto* s = dynamic_cast<CVyxSit*>(sit))
            s->PrepocitejRozsah();
    }
    bool zmeneno = false;
    if (g_pSettings && g_pSettings->JePrepinac(PREP_REGENEROVAT_PO_NACTENI)) {
        RegenerujData(1);
        zmeneno = true;
    }
    krok();
    if (g_pSettings && g_pSettings->JePrepinac(PREP_KRIZENI_PO_NACTENI)) {
        // A merge meets the project's own records: over them every crossing still in place
        // would be reported as linked already, and those of changed routes would stay.
        GenerujKrizeni(m_bRezimSlucovani);
        zmeneno = true;
    } else {
        SetModified(ZMENA_KRIZENI);
    }
    krok();
    m_uKontrolaIntegrity = 0;
    // Only sections with terrain points have anything to put right: when the read made
    // none and nothing since added any, the walk over every section is spared.
    if (zmeneno || !jenNactene || stav.usekySBody) {
        SrovnejBodyUseku srovnej;
        ProjdiUseky(srovnej);
    }
    // A route read counts as drawn only when this drawing holds its profile: taken as
    // drawn, a profile never drawn here was drawn as a new block by the redrawing of
    // crossing routes and by inserting a break point at a station. Its points' order
    // numbers, which key their plan labels, do not repeat (older files may repeat them).
    for (auto& [nazev, sit] : m_Potomci)
        if (nacteno(sit))
            for (auto& [jmeno, potomek] : sit->GetPotomci())
                if (auto* trasa = dynamic_cast<CVyxTrasa*>(potomek)) {
                    trasa->ZjistiVykreslenyRez();
                    trasa->OdstranOpakovanaPoradi();
                }
    stav.vymaz();
    ClearPointIds();
}

bool MaSouborProjektuPlatnySoucet(const std::filesystem::path& soubor)
{
    try {
        os::Archive ar(soubor, os::Archive::Mode::Load);
        return OverSoucet(ar) == SoucetSouboru::Plati;
    } catch (const os::FileError&) {
        return false;
    }
}
