/*
 * Turns a whole project into a list of text lines, so that two states of it can be compared as
 * plain strings. NajdiMista first walks the project and gives its objects names made from their
 * place in the tree. Zapis then walks the project again and writes its lines, using those names
 * wherever one object refers to another, because addresses would differ between two equal
 * projects. Vypis runs the two in that order, and Rozdil takes two finished lists and reports
 * where they first part. The lines are compared exactly, so a change of format or order here must
 * reach both lists being compared.
 */
#include "Vypis.h"

#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace walk {

namespace {

std::wstring C(double v)
{
    // A value not set gets its own sign, so it can't be mistaken for a number.
    if (v == NEZADANO)
        return L"-";
    wchar_t b[64];
    // Ten significant digits: 123.45678901234 becomes 123.456789. Values that differ only beyond
    // the tenth digit give the same text and count as equal.
    std::swprintf(b, 64, L"%.10g", v);
    return b;
}

std::wstring Bod2(const cad::Point2d& p)
{
    // Relative to the project's area, so the digits that matter show.
    wchar_t b[96];
    // A point at x -744990.5, y -1044979.75 is written as (9.500000,20.250000). Six decimals are
    // kept, so smaller shifts mostly don't show.
    std::swprintf(b, 96, L"(%.6f,%.6f)", p.x + 745000.0, p.y + 1045000.0);
    return b;
}

std::wstring Mat(const CVyxBaseUsek& u)
{
    // Material and diameter each fall back to "-" when missing, so an object with neither gives
    // "-/-". The star added below marks IsVlastniMaterial, so two objects with the same material
    // and diameter still differ if only one of them has that flag.
    std::wstring s = u.GetMaterial() ? u.GetMaterial()->GetName() : L"-";
    s += L"/";
    s += u.GetProfil() ? std::to_wstring(u.GetProfil()->GetDN()) : L"-";
    if (u.IsVlastniMaterial())
        s += L"*";
    return s;
}

std::wstring Ter(const CVyxTer* t)
{
    // A missing record gets a text of its own, so it differs from a record that exists but has no
    // height set.
    if (!t)
        return L"ter:nic";
    std::wstring s = L"ter:";
    for (int v = 0; v < POCET_VRSTEV_TERENU; ++v)
        s += C(t->GetVyska(v)) + L"/" + std::to_wstring(t->GetPriznak(v)) + L" ";
    return s;
}

std::wstring Rez(const CVyxRez& r)
{
    std::wstring s = L"rez:" + std::to_wstring(r.m_uPriznaky) + L"," + std::to_wstring(r.m_iFormat) + L"," +
                     std::to_wstring(r.m_iMeritkoX) + L"," + std::to_wstring(r.m_iMeritkoY) + L",SR" + C(r.m_dSR) +
                     L",zb" + C(r.m_ZakladniBod.x) + L";" + C(r.m_ZakladniBod.y) + L",bu" + C(r.m_BodUmisteni.x) +
                     L";" + C(r.m_BodUmisteni.y) + L",au" + std::to_wstring(r.m_bAutomatickeUmisteni) + L",uz" +
                     std::to_wstring(r.m_bUmisteniZname);
    for (const auto& [st, v] : r.m_LomySR)
        s += L" zlom" + C(st) + L"=" + C(v);
    return s;
}

void Kovani(std::wstring& s, const CVyxBod& b)
{
    // Nothing is appended when the point has no fitting, so its loss shows as a shorter line. The
    // mask keeps the low byte of the code: -1 is written as 255.
    if (const CVyxKovani* k = b.GetKovani())
        s += L" kovani:" + std::to_wstring(k->m_nArmatura & 0xFF) + L"," + std::to_wstring(k->m_bSoupePred) +
             std::to_wstring(k->m_bSoupeZa) + std::to_wstring(k->m_bDalsi) + L"," + k->m_strPopis;
}

// Serves one call of Vse: the lines gather in m_Radky in the order of the walk and are then moved
// out to the caller.
class Zapis {
public:
    // The const is cast away because the walk hands the project's objects on as non-const
    // references. The setters called in this class go to a scratch network, not to the project;
    // keep it so, since callers pass a const project.
    Zapis(const CVyxCut& projekt, const MistaObjektu& mista, bool sKrizenim, bool jakoPoCteni)
        : m_Projekt(const_cast<CVyxCut&>(projekt)), m_Mista(mista), m_bKrizeni(sKrizenim), m_bPoCteni(jakoPoCteni)
    {
    }

    std::vector<std::wstring> Vse()
    {
        Projekt();
        // A child that is no network is passed over here without a line, unlike a child of a
        // network that is no route, which Sit reports.
        for (const auto& [nazev, potomek] : m_Projekt.GetPotomci())
            if (auto* s = dynamic_cast<CVyxSit*>(potomek))
                Sit(*s);
        for (const auto& [nazev, x] : m_Projekt.GetXSite())
            XSit(*x);
        return std::move(m_Radky);
    }

private:
    // Gives the place name of an object. References must be written through this and not as
    // pointers, or equal projects would give different lines.
    std::wstring J(const void* o) const { return m_Mista.Jmeno(o); }

    void Projekt()
    {
        CVyxCut& p = m_Projekt;
        m_Radky.push_back(L"projekt " + p.GetNazev() + L" " + std::to_wstring(p.m_uUlozena1) + L"," +
                          std::to_wstring(p.m_uUlozena2) + L"," + std::to_wstring(p.m_iUlozena3) + L"," +
                          C(p.m_dUlozena4) + L"," + std::to_wstring(p.m_iUlozena5) + L"," + p.m_strRezerva1 + L"," +
                          p.m_strRezerva2 + L" bodRezu" + Bod2(p.GetBodRezu()) + L" pricitat" +
                          std::to_wstring(p.GetPricitat()) + L"," + std::to_wstring(p.GetPricitanaKonstanta()) +
                          L" ZTI" + C(p.GetVyskaZTI()) + L" varovani" + std::to_wstring(p.GetVarovaniVysky()));
        // The terrain records in the order of their positions.
        std::vector<std::wstring> tereny;
        for (const auto& [poloha, ter] : p.GetTereny())
            tereny.push_back(L"teren " + Bod2(ter->GetPoloha()) + L" " + Ter(ter.get()));
        // The sort compares texts, not numbers, so "(10.000000" comes before "(9.000000". That is
        // enough, since the order only has to be the same for both lists.
        std::sort(tereny.begin(), tereny.end());
        m_Radky.insert(m_Radky.end(), tereny.begin(), tereny.end());
        // Both bedding lists share one line format; the kind written after "ulozeni" tells which
        // list a record came from.
        for (const CVyxSeznamUlozeni* seznam : {&p.GetSeznamLozi(), &p.GetSeznamObsypu()})
            for (const auto& [nazev, u] : seznam->GetZaznamy())
                m_Radky.push_back(L"ulozeni " + std::to_wstring(seznam->GetDruh()) + L" " + u->GetJmeno() + L" " +
                                  std::to_wstring(u->GetTloustka()) + L" id" + std::to_wstring(u->GetId()));
        const CVyxTabulkyPopisu& tab = p.GetTabulkyPopisu();
        m_Radky.push_back(L"tabulky obecPodlePozemku" + std::to_wstring(tab.bObecPodlePozemku));
        for (int i = 0; i < 3; ++i)
            for (const auto& [text, polozka] : tab[std::size_t(i)].GetPolozky()) {
                std::wstring s = L"polozka " + std::to_wstring(i) + L" " + polozka->GetText();
                // Entries of this type carry further fields, so their line goes on; others end
                // after their text. A missing GetObec is written as "-".
                if (auto* poz = dynamic_cast<const STblPozItem*>(polozka.get()))
                    s += L" obec:" + (poz->GetObec() ? poz->GetObec()->GetText() : L"-") + L" " + poz->GetDalsiText() +
                         L" vymera" + std::to_wstring(poz->GetVymera()) + L" druh" +
                         std::to_wstring(poz->GetDruhPozemku()) + L" cislo" + std::to_wstring(poz->GetDalsiCislo());
                m_Radky.push_back(s);
            }
        // Name, kind, layer and count stand for the whole terrain here: two terrains that differ
        // elsewhere give the same line.
        for (const auto& [nazev, teren] : p.GetTereny3d().GetTereny())
            m_Radky.push_back(L"teren3d " + teren->GetNazev() + L" druh" + std::to_wstring(teren->GetDruh()) +
                              L" vrstva" + std::to_wstring(teren->GetVrstva()) + L" pocet" +
                              std::to_wstring(teren->GetPocet()));
    }

    void Sit(CVyxSit& s)
    {
        std::wstring r = L"sit " + s.GetNazev() + L" druh" + std::to_wstring(*s.GetTypSite()) + L"/" +
                         std::to_wstring(s.GetPodtypSite()) + L" id" + std::to_wstring(s.GetIdSite()) + L" predpony:" +
                         s.GetPredponaTras() + L"|" + s.GetPredponaPripojek() + L" pismena" +
                         std::to_wstring(s.IsPismena()) + L" citace" + std::to_wstring(s.GetCitacTras()) + L"," +
                         std::to_wstring(s.GetCitacPripojek()) + L"," + std::to_wstring(s.GetPosledniCisloTrasy()) +
                         L" popisy" + std::to_wstring(s.GetPopisLomu() & 0xFF) + L"," +
                         std::to_wstring(s.GetSloupceTabulky() & 0xFF) + L"," + std::to_wstring(s.GetPopisTras() & 0xFF) +
                         L"," + std::to_wstring(s.GetBodyTabulky()) + L" hloubka" + std::to_wstring(s.GetTypHloubky()) +
                         L"," + C(s.GetMinimalniKryti()) + L"," + std::to_wstring(s.GetTypNivelety()) + L" SO" +
                         s.GetSOTras() + L"|" + s.GetSOPripojek() + L" " + Mat(s) + L" " + Rez(s.GetRez());
        // The read fills empty layer names (and their zero colours) from the kind's.
        CVyxSit vychozi(nullptr);
        // The kind must be set before DoplnHladinyPopisu runs, because the defaults depend on it.
        vychozi.SetTypSite(*s.GetTypSite());
        // Names and colours are copied to the scratch network and filled in there, so the written
        // project keeps its empty names while the lines show what a read would give. Without this,
        // a saved project with an empty layer name would differ from the same project read back.
        if (m_bPoCteni) {
            for (int i = 0; i < CVyxSit::POCET_HLADIN; ++i) {
                vychozi.SetHladina(i, s.GetHladina(i));
                vychozi.SetBarvaHladiny(i, s.GetBarvaHladiny(i));
            }
            vychozi.DoplnHladinyPopisu();
        }
        // Without the after-read form the network's own layers are written as they are, empty
        // names included.
        const CVyxSit& hladiny = m_bPoCteni ? vychozi : s;
        for (int i = 0; i < CVyxSit::POCET_HLADIN; ++i)
            r += L" h" + hladiny.GetHladina(i) + L":" + std::to_wstring(hladiny.GetBarvaHladiny(i));
        for (int i = 0; i < CVyxSit::POCET_DRUHU_PRIPOJEK; ++i)
            r += L" d" + s.GetDruhPripojek(i);
        m_Radky.push_back(r);
        // An unexpected child gets a line instead of being skipped, so it shows up in a
        // comparison.
        for (const auto& [nazev, potomek] : s.GetPotomci())
            if (auto* t = dynamic_cast<CVyxTrasa*>(potomek))
                Trasa(*t);
            else
                m_Radky.push_back(L"  potomek, který není trasou " + potomek->GetNazev());
    }

    void Trasa(CVyxTrasa& t)
    {
        // The heading follows GetDruh, while the connection point below depends on the object's
        // class, so a kind that doesn't match the class can be seen in the line.
        std::wstring r = std::wstring(t.GetDruh() == ccPripojka ? L"  pripojka " : L"  trasa ") + t.GetNazev() +
                         L" predpona:" + t.GetNazevLomu() + L" popis:" + t.GetPopis() + L" SO:" + t.GetSO() +
                         L" podtyp" + std::to_wstring(t.GetPodtypSite()) + L" cislo" + std::to_wstring(t.GetCisloTrasy()) +
                         L" pocitadlo" + std::to_wstring(t.GetPocitadloLomu()) + L" blok" +
                         std::to_wstring(t.GetPriponaBloku()) + L" typPopisu" + std::to_wstring(t.GetTypPopisu()) + L" " +
                         Mat(t) + L" " + Rez(t.GetRez());
        if (auto* p = dynamic_cast<CVyxPripojka*>(&t))
            r += L" napojeni:" + J(p->GetBodNapojeni()) + L" priznaky" + std::to_wstring(p->GetPriznaky());
        m_Radky.push_back(r);
        // Each band gives a line even when its list is empty, so the count of lines per route
        // doesn't depend on the bands. An entry without an item is written as its station and "-".
        for (int pas = 0; pas < 3; ++pas) {
            std::wstring s = L"    pas" + std::to_wstring(pas);
            for (const auto& [st, polozka] : t.GetSeznamUseku(pas))
                s += L" " + C(st) + L"=" + (polozka ? polozka->GetText() : L"-");
            m_Radky.push_back(s);
        }
        for (CVyxChranicka* ch : t.GetChranicky())
            m_Radky.push_back(L"    chranicka " + std::wstring(ch->GetName()) + L" " + J(ch->GetZacatek()) + L" - " +
                              J(ch->GetKonec()) + L" format" + std::to_wstring(ch->GetFormatPopisu()) + L" " + Mat(*ch));
        // Break points come last, each followed by its own section and that section's terrain
        // points, so the indented lines belong to the nearest less indented line above.
        for (CVyxLomBod* b : t.GetLomy())
            Lom(*b);
    }

    void Spolecne(std::wstring& s, CVyxBod& b)
    {
        // The part shared by break points and terrain points; it is appended to the line the
        // caller has begun.
        s += L" " + Bod2(b.GetPoloha()) + L" " + Ter(b.GetTer());
        if (!b.GetPopis().empty())
            s += L" popis:" + b.GetPopis();
        Kovani(s, b);
        // Collected as names in sets, so they come out in text order whatever order the point
        // holds them in. Equal names merge: two connections unknown to the name table would both
        // be "<mimo projekt>" and appear once.
        std::set<std::wstring> pripojky, chranicky;
        for (CVyxPripojka* p : b.GetPripojky())
            pripojky.insert(J(p));
        for (CVyxChranicka* ch : b.GetChranicky())
            chranicky.insert(J(ch));
        for (const std::wstring& p : pripojky)
            s += L" P:" + p;
        for (const std::wstring& c : chranicky)
            s += L" CH:" + c;
        // Just the presence of a crossing is noted, and only on request, so projects can be
        // compared with crossings left out.
        if (m_bKrizeni && b.GetXis())
            s += L" xis";
        // The second point is written inside brackets with its own position, heights and fittings,
        // so its values can't be taken for those of the first.
        if (CVyxDruhyTerBod* d = b.GetDruhyTerBod()) {
            s += L" druhy[" + Bod2(d->GetPoloha()) + L" " + Ter(d->GetTer()) + L" typ" +
                 std::to_wstring(d->GetTypBodu());
            Kovani(s, *d);
            s += L"]";
        }
    }

    void Lom(CVyxLomBod& b)
    {
        std::wstring s = L"    lom " + J(&b) + L" " + b.GetJmeno() + L" index" + std::to_wstring(b.GetIndex()) +
                         L" poradi" + std::to_wstring(b.GetPoradi()) + L" priznaky" + std::to_wstring(b.GetPriznaky()) +
                         L" st" + C(b.GetStaniceni()) + L" niv" + C(b.GetUlozenaNiveleta()) + L" spad" +
                         C(b.GetSpadiste(true)) + L" fix" + std::to_wstring(b.IsFixNiveleta()) + L" drzet" +
                         std::to_wstring(b.IsDrzetSpadiste()) + L" popisovat" + std::to_wstring(b.IsPopisovat()) +
                         L" recipient:" + (b.GetRecipient() ? J(b.GetRecipient()) : L"-");
        // Sorted by name for the same reason as the connections in Spolecne: the order in which
        // branches are held must not count as a difference.
        std::set<std::wstring> odbocky;
        for (CVyxLomBod* o : b.GetOdbocky())
            odbocky.insert(J(o));
        for (const std::wstring& o : odbocky)
            s += L" O:" + o;
        if (const CVyxSachta* sa = b.GetVlastniSachta())
            s += L" sachta:" + std::to_wstring(sa->m_nVnitrniPrumer) + L"," + std::to_wstring(sa->m_nTloustkaSteny) +
                 L"," + std::to_wstring(sa->m_nVyskaNadTerenem) + L"," + std::to_wstring(sa->m_bPrepinac1) +
                 std::to_wstring(sa->m_bPrepinac2) + std::to_wstring(sa->m_bPrepinac3) + L"," +
                 std::to_wstring(sa->m_nKod & 0xFF) + L"," + std::to_wstring(sa->m_nVrstvaTerenu & 0xFF);
        Spolecne(s, b);
        m_Radky.push_back(s);
        // A point without a section of its own ends with its line; the section and its terrain
        // points are written under the point that owns them.
        if (CVyxUsek* u = b.GetVlastniUsek()) {
            // The radius is written for arc sections only; a straight one goes directly to its
            // material.
            std::wstring us = L"      usek " + std::wstring(u->JeDruhu(ccArcUsek) ? L"oblouk" + C(u->GetPolomer()) : L"") +
                              Mat(*u) + L" loze:" + (u->GetLoze() ? u->GetLoze()->GetJmeno() : L"-") + L" obsyp:" +
                              (u->GetObsyp() ? u->GetObsyp()->GetJmeno() : L"-") + L" drzetSpad" +
                              std::to_wstring(u->IsDrzetSpad());
            if (const CVyxObjekt* o = u->GetObjekt()) {
                // On purpose: the read takes an object's top and its three values below zero
                // (or not finite) for damage and sets 0, with a word to the user. A top
                // computed below zero comes from the walk's sections of hundreds of
                // kilometres only.
                auto kladne = [this](double v) { return C(m_bPoCteni && !(std::isfinite(v) && v >= 0.0) ? 0.0 : v); };
                // In the after-read form a top of -0.3 is written as 0.0 would be, and so is a
                // NaN; otherwise the value stands as it is. The bottom and the width skip this
                // step, so a negative bottom is kept in both forms.
                us += L" objekt:" + o->m_strNazev + L"," + kladne(o->m_dVrch) + L"," + C(o->m_dDno) + L"," + C(o->m_dSirka) +
                      L"," + kladne(o->m_dHodnota1) + L"," + kladne(o->m_dHodnota2) + L"," + kladne(o->m_dHodnota3) + L"," +
                      std::to_wstring(o->m_nPevne);
            }
            m_Radky.push_back(us);
            for (CVyxTerBod* tb : u->GetBody()) {
                const int32_t typ = tb->GetTypBodu();
                std::wstring ts = L"        terbod " + J(tb) + L" typ" + std::to_wstring(typ) + L" vPasech" +
                                  std::to_wstring(tb->IsVPasech());
                Spolecne(ts, *tb);
                m_Radky.push_back(ts);
            }
        }
    }

    void XSit(CVyxXSit& x)
    {
        m_Radky.push_back(L"xsit " + x.GetNazev() + L" druh" + std::to_wstring(*x.GetTypSite()) + L"/" +
                          std::to_wstring(x.GetPodtypSite()) + L" vrstva" + std::to_wstring(x.GetVrstvaTerenu()) + L" " +
                          Mat(x));
        // The sections carry no number in their lines; they are told apart by the coordinates and
        // heights of their ends and sorted as text, so the order in which GetUseky returns them
        // doesn't matter.
        std::vector<std::wstring> useky;
        for (CVyxXUsek* u : x.GetUseky()) {
            std::wstring s = L"  xusek " + Bod2(u->GetZacatek()->GetBod()) + C(u->GetZacatek()->GetVyska()) + L" - " +
                             Bod2(u->GetKonec()->GetBod()) + C(u->GetKonec()->GetVyska()) + L" hloubka" +
                             C(u->GetHloubka()) + L"," + std::to_wstring(u->GetTypHloubky()) + L" " + Mat(*u);
            if (m_bKrizeni && u->GetXis())
                s += L" xis";
            useky.push_back(s);
        }
        std::sort(useky.begin(), useky.end());
        m_Radky.insert(m_Radky.end(), useky.begin(), useky.end());
    }

    CVyxCut& m_Projekt;
    // Held by reference: the name table must outlive this object.
    const MistaObjektu& m_Mista;
    // Whether points and sections with a crossing get the " xis" mark.
    bool m_bKrizeni;
    // Whether layers and object values are written as a read would leave them, not as they are in
    // memory.
    bool m_bPoCteni;
    std::vector<std::wstring> m_Radky;
};

} // namespace

std::wstring MistaObjektu::Jmeno(const void* objekt) const
{
    // No object and an object outside the table give different texts. The pointer is just looked
    // up and not followed, so even one left over from a deleted object yields a name instead of a
    // crash.
    if (!objekt)
        return L"-";
    auto it = jmena.find(objekt);
    return it == jmena.end() ? L"<mimo projekt>" : it->second;
}

MistaObjektu NajdiMista(const CVyxCut& projektC)
{
    auto& projekt = const_cast<CVyxCut&>(projektC);
    MistaObjektu m;
    // The keys are plain addresses, so a lookup finds a name only if its pointer converts to the
    // same address as the one stored here.
    m.jmena[&projekt] = L"projekt";
    for (const auto& [nazev, potomek] : projekt.GetPotomci()) {
        m.jmena[potomek] = potomek->GetNazev();
        auto* s = dynamic_cast<CVyxSit*>(potomek);
        // Children that are no network keep their name but are not searched further.
        if (!s)
            continue;
        for (const auto& [jmeno, dite] : s->GetPotomci()) {
            const std::wstring trasa = s->GetNazev() + L"/" + dite->GetNazev();
            m.jmena[dite] = trasa;
            auto* t = dynamic_cast<CVyxTrasa*>(dite);
            if (!t)
                continue;
            // Each list counts from 0 on its own, so the first protective pipe of route S/T is
            // "S/T!ch0" and its first break point "S/T#0".
            std::size_t i = 0;
            for (CVyxChranicka* ch : t->GetChranicky())
                m.jmena[ch] = trasa + L"!ch" + std::to_wstring(i++);
            i = 0;
            for (CVyxLomBod* b : t->GetLomy()) {
                // For the second break point of route S/T the names are "S/T#1", for its section
                // "S/T#1u", for the third terrain point on it "S/T#1.t2", for that point's second
                // point "S/T#1.t2+2" and for its crossing "S/T#1.t2!x". Numbers follow the
                // position in the list, so a point inserted earlier renames those after it.
                const std::wstring lom = trasa + L"#" + std::to_wstring(i++);
                m.jmena[b] = lom;
                if (b->GetDruhyTerBod())
                    m.jmena[b->GetDruhyTerBod()] = lom + L"+2";
                if (b->GetXis())
                    m.jmena[b->GetXis()] = lom + L"!x";
                if (CVyxUsek* u = b->GetVlastniUsek()) {
                    m.jmena[u] = lom + L"u";
                    std::size_t k = 0;
                    for (CVyxTerBod* tb : u->GetBody()) {
                        const std::wstring ter = lom + L".t" + std::to_wstring(k++);
                        m.jmena[tb] = ter;
                        if (tb->GetDruhyTerBod())
                            m.jmena[tb->GetDruhyTerBod()] = ter + L"+2";
                        if (tb->GetXis())
                            m.jmena[tb->GetXis()] = ter + L"!x";
                    }
                }
            }
        }
    }
    for (const auto& [nazev, x] : projekt.GetXSite()) {
        m.jmena[x] = L"xsit " + x->GetNazev();
        std::size_t i = 0;
        for (CVyxXUsek* u : x->GetUseky()) {
            // This number follows the order of GetUseky, whereas the written section lines are
            // sorted and don't contain it.
            const std::wstring us = L"xsit " + x->GetNazev() + L"#" + std::to_wstring(i++);
            m.jmena[u] = us;
            if (u->GetXis())
                m.jmena[u->GetXis()] = us + L"!x";
        }
        // Nodes get no number, so those of one network share a single name.
        for (const auto& [bod, uzel] : x->GetUzly())
            m.jmena[uzel] = L"xsit " + x->GetNazev() + L" uzel";
    }
    return m;
}

std::vector<std::wstring> Vypis(const CVyxCut& projekt, bool sKrizenim, bool jakoPoCteni)
{
    // The names are gathered first and stay alive in this local until Vse has returned, as the
    // writer keeps only a reference to them.
    const MistaObjektu mista = NajdiMista(projekt);
    return Zapis(projekt, mista, sKrizenim, jakoPoCteni).Vse();
}

std::string Rozdil(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b, const char* nazevA,
                   const char* nazevB)
{
    std::string s;
    std::size_t i = 0;
    // Stops at the first differing pair or at the end of the shorter list.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Both lists must have ended here. If only one has, it is the beginning of the other, and that
    // counts as a difference. An empty result means the lists are equal.
    if (i == a.size() && i == b.size())
        return s;
    s += "first difference at line " + std::to_string(i) + "\n";
    // Shows up to four positions from the first difference, counted from 0. With three lines in a,
    // five in b and the first three equal, i is 3 and positions 3 and 4 are shown, with "(konec)"
    // on the side of a.
    for (std::size_t k = i; k < i + 4 && k < std::max(a.size(), b.size()); ++k) {
        s += std::string("  ") + nazevA + ": " + (k < a.size() ? os::toUtf8(a[k]) : "(konec)") + "\n";
        s += std::string("  ") + nazevB + ": " + (k < b.size() ? os::toUtf8(b[k]) : "(konec)") + "\n";
    }
    return s;
}

} // namespace walk
