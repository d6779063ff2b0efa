/*
 * Holds what the tab pages have in common: it turns typed texts into levels of the model and back,
 * supplies the texts of cells, sorts row objects by kind, and expands or refreshes trees. The
 * setters of the grade and drop levels compare the text with what the cell shows before they parse
 * it, so a rounded display does not overwrite a finer value. Commands that delete objects call
 * PustVsechnyStromy before the deletion and ObnovVsechnyStromy after it, so that no tree keeps a
 * row for an object that is gone.
 */
#include "_Dialogs/StrankyObecne.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/VyxCutObecne.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/VxcNivPravidla.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListData.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "os/Numbers.h"

#include <algorithm>
#include <cwchar>

int DoplnekVysky(const CVyxCut* projekt)
{
    // A null project counts as one with the switch off.
    return projekt && projekt->GetPricitat() ? projekt->GetPricitanaKonstanta() : 0;
}

// The level texts are not made in the model's shared number buffer: a level of more
// digits than it holds (typed by mistake, taken after the warning) threw there, and could
// never be typed over.
bool NastavNiveletuZTextu(CVyxLomBod& bod, const std::wstring& text, bool surova)
{
    // A level of 231.456 shows as "231.46"; without this test, committing the untouched cell would
    // store 231.46.
    if (text == TextVyskyBunky(bod.GetNiveleta(surova)))
        return false;
    const std::optional<double> hodnota = text.empty() ? std::nullopt : VyskaZCisla(text);
    return bod.NastavNiveletu(hodnota ? *hodnota : NEZADANO, false, false, surova);
}

bool ZadejTerenZTextu(CVyxBod& bod, int vrstva, const std::wstring& text, int doplnek)
{
    const CVyxTer* ter = bod.GetTer();
    // The origin is noted before the model is touched, because it is the only trace of a change
    // when the height stays the same. A point without terrain, or a layer out of range, counts as
    // having no origin.
    const int32_t puvod = ter && vrstva >= 0 && vrstva < POCET_VRSTEV_TERENU ? ter->GetPriznak(vrstva) : TER_ZADNA;
    if (bod.NastavTerenZTextu(vrstva, text, TER_UZIVATEL, doplnek))
        return true;
    // The shown height retyped: only its origin changed, which the model reports as no
    // change; the neighbours follow it now and the project has something to save.
    ter = bod.GetTer();
    // Goes on only when the origin has just become the user's. A height that was the user's
    // already, or an input the model did not take, is no change.
    if (!ter || puvod == TER_UZIVATEL || ter->GetPriznak(vrstva) != TER_UZIVATEL)
        return false;
    bod.InterpolateTerrainAround(vrstva);
    bod.SetModified(ZMENA_BODU_TERENY);
    return true;
}

bool NastavSpadisteZTextu(CVyxLomBod& bod, const std::wstring& text, bool surova)
{
    // Compared as shown, to two decimals, so an untouched cell cannot round the stored drop level.
    if (text == TextVyskyBunky(bod.GetSpadiste(surova)))
        return false;
    const std::optional<double> hodnota = text.empty() ? std::nullopt : VyskaZCisla(text);
    if (hodnota)
        bod.NastavSpadiste(*hodnota, false, false, surova);
    else
        bod.NastavSpadiste(NEZADANO, false, false, true);
    return true;
}

std::wstring TextNivelety(const CVyxLomBod& bod, bool surova) { return TextVyskyBunky(bod.GetNiveleta(surova)); }

std::wstring NazevDoBunky(const CVyxObj& objekt)
{
    // The name is asked for with a buffer here, which gives the point's order in its section
    // instead of a name of its own.
    if (objekt.JeDruhu(ccTerBod | ccDruhyTerBod)) {
        wchar_t poradi[32] = {};
        objekt.GetName(poradi, 32);
        return poradi;
    }
    // Names of any length: no buffer of a fixed size between the model and the cell.
    return objekt.GetName();
}

void KopirujDoBunky(wchar_t* buffer, int velikost, const std::wstring& text)
{
    if (!buffer || velikost <= 0)
        return;
    // One place is kept for the closing zero, and 255 characters is the upper bound whatever the
    // buffer. With `velikost` 11 the limit is 10, so a text of 12 characters becomes its first 7
    // and "...".
    const std::size_t mez = std::min<std::size_t>(255, static_cast<std::size_t>(velikost) - 1);
    std::wstring zobrazeny = text;
    if (zobrazeny.size() > mez)
        zobrazeny = zobrazeny.substr(0, mez >= 3 ? mez - 3 : 0) + L"...";
    std::copy(zobrazeny.begin(), zobrazeny.end(), buffer);
    buffer[zobrazeny.size()] = 0;
}

int MezTextu(bool ukladani, const std::wstring& ulozeny, const std::wstring& vPoli, int mez)
{
    // With `mez` 20 and a stored text of 30 characters, loading gives 30. Saving gives 0 for the
    // same text left alone, and 20 once it differs.
    if (!ukladani)
        return std::max(mez, static_cast<int>(ulozeny.size()));
    return vPoli == ulozeny ? 0 : mez;
}

std::wstring formatuj(const wchar_t* format, double hodnota)
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, format, hodnota);
    return buffer;
}

std::wstring TextVyskyBunky(double hodnota)
{
    // Every digit, however many: a text cut at a buffer would differ from the value.
    return hodnota == NEZADANO ? std::wstring() : os::formatFixed(hodnota, 2);
}

double NiveletaVReferenci(CVyxBod& bod)
{
    CVyxBod* zdroj = &bod;
    // A connection's mouth takes its level from the point it joins. Without a joint it stays its
    // own source.
    if (auto* lom = dynamic_cast<CVyxLomBod*>(zdroj); lom && lom->MaPriznak(LOM_USTI_PRIPOJKY)) {
        const auto* pripojka = dynamic_cast<const CVyxPripojka*>(lom->GetTrasa());
        if (pripojka && pripojka->GetBodNapojeni())
            zdroj = pripojka->GetBodNapojeni();
    }
    // The cast is made again because the source may now be the joint. A break point converts to
    // the network's reference itself.
    if (auto* lom = dynamic_cast<CVyxLomBod*>(zdroj))
        return lom->GetNiveleta(false);
    const CVyxBaseSit* sit = zdroj->GetSit();
    // Other points are asked for the raw invert, which is then converted using the network's level
    // type and the outer diameter. Without a network the invert is the reference.
    return niv::NaReferenci(zdroj->GetNiveleta(true), sit ? sit->GetTypNivelety() : NIVELETA_DNO,
                            zdroj->GetVnejsiPrumer());
}

// Only the low byte is the kind; the bits above it are masked off. 0x11F gives 31 and is no point,
// 0x120 gives 32 and is one.
bool JeBod(const CVyxObj* o) { return o && (o->GetDruh() & 0xFF) > 31; }

bool JeTrasaNeboPripojka(const CVyxObj* o) { return o && o->JeDruhu(ccTrasa | ccPripojka); }

CVyxTrasa* TrasaObjektu(CVyxObj* o)
{
    // The project and networks are turned away before GetTrasa is asked, as they belong to no
    // single route.
    if (!o || o->JeDruhu(ccCut | ccSit))
        return nullptr;
    return o->GetTrasa();
}

bool VsechnyBody() { return g_pSettings && g_pSettings->JePrepinac(PREP_VSECHNY_BODY); }

std::wstring TextBunkyVysekBodu(CVyxObj& objekt, int sloupec)
{
    std::wstring text;
    if (sloupec <= 0) {
        text = objekt.GetName();
    } else if (auto* bod = dynamic_cast<CVyxBod*>(&objekt)) {
        switch (sloupec) {
        case 1:
            text = formatuj(L"%.2f", bod->GetStaniceni());
            break;
        case 2:
        case 3:
        case 4:
            // Columns 2, 3 and 4 are terrain layers 0, 1 and 2. A missing terrain or an unset
            // height leaves the cell empty.
            if (CVyxTer* ter = bod->GetTer()) {
                const double v = ter->GetVyska(sloupec - 2);
                if (v != NEZADANO)
                    text = formatuj(L"%.2f", v);
            }
            break;
        case 5:
            if (auto* lom = dynamic_cast<CVyxLomBod*>(bod))
                text = TextNivelety(*lom, false);
            break;
        case 6:
            text = bod->GetPopis();
            break;
        case 7:
            text = TextVazeb(*bod);
            break;
        default:
            break;
        }
    }
    return text;
}

std::wstring TextBunkySeznamu(treelist::CTreeListCtrl& seznam, int idSeznamu, unsigned radek, int sloupec,
                              const std::function<void(treelist::NmHdr&)>& obsluha)
{
    using namespace treelist;
    // Zeroed, so a handler that writes nothing yields an empty text. The handler has to write into
    // this buffer, since the answer is read from here and not from pszText.
    wchar_t buffer[TL_TEXT_BUFFER] = {};
    NmTvDispInfo info;
    info.hdr.code = TVN_GETDISPINFOW;
    info.hdr.idFrom = static_cast<std::uintptr_t>(idSeznamu);
    info.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM | (sloupec > 0 ? TLIF_SUBITEM : 0);
    info.item.hItem = radek;
    info.item.lParam = seznam.SendMessage(TLM_GETITEMDATA, 0, radek);
    info.item.pszText = buffer;
    info.item.cchTextMax = TL_TEXT_BUFFER - 1;
    // The column travels in cChildren, with TLIF_SUBITEM set in the mask. The first column is sent
    // as -1 without that flag.
    info.item.cChildren = sloupec > 0 ? sloupec : -1;
    obsluha(info.hdr);
    return buffer;
}

std::wstring TextVazeb(CVyxBod& bod)
{
    // GetPopisVazeb hands back a colour as well, which is dropped here; ObarviVazby is the one
    // that uses it.
    uint32_t barva = BARVA_TEXTU_OKNA;
    return bod.GetPopisVazeb(barva);
}

void ObarviVazby(const treelist::CTreeListCtrl& strom, unsigned polozka, int sloupec, CVyxBod& bod)
{
    // Colour is only decoration: when the links cannot be read, the cell keeps the colour it has.
    try {
        uint32_t barva = BARVA_TEXTU_OKNA;
        // Row and column share one parameter, the row in the low 24 bits and the column in the top
        // 8: row 0x12 and column 7 make 0x07000012.
        if (!bod.GetPopisVazeb(barva).empty() && barva != BARVA_TEXTU_OKNA)
            strom.SendMessage(treelist::TLM_SETTEXTCOLOR, (polozka & 0xFFFFFF) | (unsigned(sloupec) << 24),
                              static_cast<treelist::LParam>(barva));
    } catch (const CVyxException&) {
    }
}

std::vector<std::wstring> RozdelNazvyVazeb(const std::wstring& text)
{
    std::vector<std::wstring> nazvy;
    std::size_t od = 0;
    // The last name has no comma after it, so the end of the text stands in for one, and od then
    // passes the size and ends the loop. "A, ,B" gives "A" and "B".
    while (od <= text.size()) {
        std::size_t carka = text.find(L',', od);
        if (carka == std::wstring::npos)
            carka = text.size();
        std::wstring nazev = OrizniText(text.substr(od, carka - od).c_str());
        if (!nazev.empty())
            nazvy.push_back(std::move(nazev));
        od = carka + 1;
    }
    return nazvy;
}

std::size_t NazevPodKurzorem(const std::vector<std::wstring>& nazvy, int x,
                             const std::function<int(const std::wstring&)>& sirka)
{
    std::wstring spojene;
    for (std::size_t i = 0; i < nazvy.size(); ++i) {
        if (i > 0)
            spojene += L", ";
        spojene += nazvy[i];
        // The whole joined text is measured, so a separator counts to the name after it. If "AB"
        // is 20 pixels wide and "AB, CD" 60, x = 15 gives 0, and 25 gives 1. An empty list gives 0
        // too, so the caller must check for names before using the index.
        if (sirka(spojene) >= x)
            return i;
    }
    return nazvy.empty() ? 0 : nazvy.size() - 1;
}

void RozbalVse(const treelist::CTreeListCtrl& strom, bool rozbalit,
               const std::function<void(CVyxObj*, bool)>& zapamatuj)
{
    const unsigned vybrana = strom.GetSelectedItem();
    if (vybrana == 0)
        return;
    // Collected first: expanding a row may change what the walk would see.
    std::vector<unsigned> polozky;
    // Parents are collected before their children, and rows without children are left out.
    std::function<void(unsigned)> sber = [&](unsigned p) {
        const unsigned dite = strom.GetChildItem(p);
        if (dite == 0)
            return;
        polozky.push_back(p);
        for (unsigned d = dite; d != 0; d = strom.GetNextSiblingItem(d))
            sber(d);
    };
    for (unsigned p = vybrana; p != 0; p = strom.GetNextSiblingItem(p))
        sber(p);
    for (unsigned p : polozky) {
        strom.Expand(p, rozbalit ? treelist::TVE_EXPAND : treelist::TVE_COLLAPSE);
        if (zapamatuj)
            zapamatuj(reinterpret_cast<CVyxObj*>(strom.SendMessage(treelist::TLM_GETITEMDATA, 0, p)), rozbalit);
    }
}

bool NezmenenaBunka::Preskoc(const treelist::NmHdr& hlavicka)
{
    if (hlavicka.code == treelist::TVN_ENDLABELEDITW) {
        const auto& konec = reinterpret_cast<const treelist::NmTvEndEdit&>(hlavicka);
        // An edit that ends without a text, or with the changed bit set, clears the mark, so the
        // write after it goes through.
        m_bNezmenena = konec.item.pszText && !(konec.item.mask & MASKA_TEXT_ZMENEN);
        return false;
    }
    if (hlavicka.code == treelist::TVN_SETDISPINFOW) {
        // The mark is used up by one write; left standing, it would swallow a later write that has
        // no edit before it.
        const bool nezmenena = m_bNezmenena;
        m_bNezmenena = false;
        return nezmenena;
    }
    return false;
}

bool PustVsechnyStromy()
{
    if (!g_pMainDialog)
        return false;
    ui::send(g_pMainDialog, WWVC_CLEAR_TREES);
    return true;
}

void ObnovVsechnyStromy(CVyxObj* objekt)
{
    if (!g_pMainDialog)
        return;
    // Made current before the message goes out, so whoever handles it already finds the new
    // selection in the project.
    if (objekt && g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    // The record lives on the stack, so its address holds only until this function returns. An
    // object that is null or no CVyxBaseCont travels as null.
    STabVyber zaznam{nullptr, dynamic_cast<CVyxBaseCont*>(objekt), 0};
    ui::send(g_pMainDialog, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STROM);
}

