// The commands of the terrains page: terrain points added and deleted, the doubled terrain,
// PT and UT copied, HTU derived, heights generated from a 3D terrain, layers re-interpolated
// and cleared, added points removed.
#include "_Dialogs/VxcDlgTer.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTerenyRozsahu.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxGenerovani3D.h"
#include "_Dialogs/VxcDlgHtuZTer.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgTer3d.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ProgressWindow.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Controls.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace treelist;

namespace {

// Fills one or two %ls places. A format with a single place may leave out the second text: the
// empty default is then passed as well, and an argument without a conversion is ignored.
std::wstring formatujTexty(const wchar_t* format, const wchar_t* a, const wchar_t* b = L"")
{
    wchar_t buffer[1024];
    std::swprintf(buffer, 1024, format, a, b);
    return buffer;
}

// The task dialog of the commands: title, warning icon, custom buttons by their bits.
int otazkaPrikazu(QWidget* rodic, const std::wstring& hlavni, const std::wstring& obsah,
           std::vector<ui::Button> tlacitka, const std::wstring& rozsirena = {})
{
    // Returns the bit of the chosen button as the caller numbered it in the list. The callers act
    // only on the bits they know, usually 2 and 4, and treat anything else as a refusal, so a new
    // button needs a bit of its own and a branch at the caller.
    ui::Question q;
    q.kind = ui::Question::Kind::TaskDialog;
    q.owner = rodic;
    q.title = TITULEK_VYXCUT;
    q.instruction = hlavni;
    q.text = obsah;
    q.icon = ui::Icon::Warning;
    q.buttons = std::move(tlacitka);
    q.expandedInfo = rozsirena;
    q.expandedInFooter = !rozsirena.empty();
    return ui::prompter().ask(q).button;
}

// HTU at a depth below PT or UT.
class setHtuZTer : public CVyxBaseUsek::fceBaseBod {
public:
    // The source layer is 0 or 1 and the depth is in the units of the heights. With depth 1.5, a
    // source height of 212.0 gives HTU 210.5.
    setHtuZTer(int zdroj, float hloubka, bool vse) : m_nZdroj(zdroj), m_fHloubka(hloubka), m_bVse(vse) {}
    bool operator()(CVyxBod* bod) override
    {
        if (!bod || !bod->GetTer())
            return true;
        const double vyska = bod->GetVyskaTerenu(m_nZdroj);
        const int32_t puvod = bod->GetPriznakTerenu(m_nZdroj);
        // Without this check the NEZADANO marker minus the depth would be stored in HTU as if it
        // were a real height.
        if (vyska == NEZADANO || puvod == TER_ZADNA)
            return true;
        // When not everything is to be replaced, an HTU height stays if its origin ranks above
        // TER_INTERPOLACE; an interpolated one is still overwritten. The test relies on the order
        // of the TER_ values.
        if (!m_bVse && bod->GetVyskaTerenu(2) != NEZADANO && bod->GetPriznakTerenu(2) > TER_INTERPOLACE)
            return true;
        // Read before NastavTeren, which may change it; the comparison below needs the origin as
        // it was. The new height takes over the origin of its source, so HTU derived from an
        // interpolated height counts as interpolated and a later run limited to unset heights
        // replaces it.
        const int32_t stary = bod->GetPriznakTerenu(2);
        // The same height of another origin is a change to save too (the model reports
        // only a height that differs).
        if (!bod->NastavTeren(2, vyska - static_cast<double>(m_fHloubka), puvod) && bod->GetPriznakTerenu(2) != stary)
            bod->SetModified(ZMENA_BODU_TERENY);
        return true;
    }

private:
    int m_nZdroj;
    float m_fHloubka;
    bool m_bVse;
};

// The terrain records of a scope's points with their height of one layer.
class SnimekVrstvy : public CVyxBaseUsek::fceBaseBod {
public:
    explicit SnimekVrstvy(int vrstva) : m_nVrstva(vrstva) {}
    bool operator()(CVyxBod* bod) override
    {
        // The key is the terrain record, not the point, because several points can stand on one
        // record. The record is stored once, with the height met first; points without a record
        // are left out.
        if (CVyxTer* ter = bod ? bod->GetTer() : nullptr)
            m_Vysky.emplace(ter, ter->GetVyska(m_nVrstva));
        return true;
    }
    std::unordered_map<const CVyxTer*, double> m_Vysky;

private:
    int m_nVrstva;
};

// The routes outside the scope standing on records whose height of the layer changed (a
// connection starting at a joint of a route generated alone) derive theirs again.
void PrepocitejTrasyMimoRozsah(CVyxBaseCont& kontejner, int vrstva, const SnimekVrstvy& pred)
{
    // The caller takes the first snapshot before the heights change, and this one is taken over
    // the same scope and kinds of points afterwards. It has to run after the scope's own
    // interpolation, otherwise the heights which that step moves would not be noticed.
    SnimekVrstvy po(vrstva);
    kontejner.ProjdiBody(po, ccLomBod | ccTerBod | ccDruhyTerBod);
    std::unordered_set<const CVyxTer*> zmenene;
    for (const auto& [ter, vyska] : po.m_Vysky) {
        const auto it = pred.m_Vysky.find(ter);
        // A record missing from the first snapshot counts as changed, as it arose in between. For
        // example 210.0 before and 210.4 after is a change, while 210.0 both times is not. The
        // comparison is exact, without a tolerance.
        if (it == pred.m_Vysky.end() || it->second != vyska)
            zmenene.insert(ter);
    }
    // With no changed record the walk through the whole project below is spared.
    if (zmenene.empty() || !g_pProject)
        return;
    // The points of other routes cannot be reached from the scope, so the whole project is walked
    // to map each terrain record to the points that stand on it.
    CVyxCut::MapaOdkazuTer odkazy;
    CVyxCut::PridejOdkazyKTer pridej(odkazy);
    g_pProject->ProjdiBody(pridej, ccLomBod | ccTerBod | ccDruhyTerBod);
    // The routes of the scope itself are left out below, since the caller has already interpolated
    // them.
    const std::vector<CVyxBaseCont*> vlastni = TrasyRozsahu(&kontejner, ccTrasa | ccPripojka);
    std::vector<CVyxTrasa*> dalsi;
    for (const auto& [ter, body] : odkazy) {
        if (!zmenene.count(ter))
            continue;
        for (CVyxBod* b : body) {
            CVyxTrasa* t = b ? b->GetTrasa() : nullptr;
            // A route can share several changed records or have more points on one; the second
            // search keeps it in the list once, so it is recalculated once.
            if (t && std::find(vlastni.begin(), vlastni.end(), static_cast<CVyxBaseCont*>(t)) == vlastni.end() &&
                std::find(dalsi.begin(), dalsi.end(), t) == dalsi.end())
                dalsi.push_back(t);
        }
    }
    // The recalculation starts only when the list is complete, so no heights are rewritten while
    // the map is still being searched.
    for (CVyxTrasa* t : dalsi)
        t->PrepocitejTereny(vrstva);
}

// What is anchored at a terrain point and would go with it: joined connections, casing
// ends, a crossing. Empty when nothing is.
std::wstring CoDrziBod(CVyxTerBod& bod)
{
    // Each sentence starts with a line break because the caller appends the result straight to its
    // own heading. An empty result is the signal that the point may be deleted, so any new kind of
    // anchor has to add some text here.
    std::wstring text;
    if (!bod.GetPripojky().empty())
        text += L"\nJe do něj napojena přípojka: " + TextVazeb(bod);
    if (!bod.GetChranicky().empty())
        text += L"\nZačíná nebo končí v něm chránička.";
    if (bod.GetXis())
        text += L"\nLeží v něm křížení.";
    return text;
}

// The route, connection, network or project a row stands for (a point: its route).
CVyxBaseCont* rozsah(CVyxObj* objekt)
{
    if (!objekt)
        return nullptr;
    // The cast holds only for the four kinds tested here. Other objects give their route, which
    // can be null, so callers check the result before using it.
    if (objekt->JeDruhu(ccCut | ccSit | ccTrasa | ccPripojka))
        return static_cast<CVyxBaseCont*>(objekt);
    return objekt->GetTrasa();
}

// What the main dialog's filter shows: the word of the copy question.
std::wstring slovoFiltru(uint32_t filtr)
{
    // Both bits set and neither bit set give the same wording, routes and connections together.
    const bool trasy = (filtr & ccTrasa) != 0, pripojky = (filtr & ccPripojka) != 0;
    if (trasy && !pripojky)
        return L"trasy";
    if (pripojky && !trasy)
        return L"přípojky";
    return std::wstring(L"trasy a ") + L"přípojky";
}

} // namespace

// Single place where the page's commands are run. Identifiers it does not know go on to the base
// class, and a std::exception from a command is shown here, so the handlers below can throw, as
// OnZdvojeny does, without catching it themselves.
void CVxcDlgTer::OnPrikaz(int id)
{
    try {
        switch (id) {
        case IDC_PRIDEJ:
            OnPridej();
            break;
        case IDC_VYMAZ:
            OnVymaz();
            break;
        case IDC_ZDVOJENY:
            OnZdvojeny();
            break;
        case IDC_KOPIRUJ:
        case ID_PT_UT:
        case ID_UT_PT:
            // The button itself repeats the direction used last, while the two menu entries name
            // theirs by their own identifier. KopirujTereny therefore never receives IDC_KOPIRUJ
            // from here unless the button remembers it.
            KopirujTereny(id == IDC_KOPIRUJ ? m_pKopirovani->lastCommand() : id);
            break;
        case IDC_HTU:
            OnHtu();
            break;
        case IDC_NACTI_3D:
            OnNacti3d();
            break;
        case ID_DOPOCTI:
            OnDopocti();
            break;
        case ID_VYMAZ_HODNOTY_3D:
            VymazHodnoty(TER_3D);
            break;
        case ID_VYMAZ_HODNOTY_UZIVATELE:
            VymazHodnoty(TER_UZIVATEL);
            break;
        case ID_VYMAZ_HODNOTY_VSE:
            VymazHodnoty(7);
            break;
        case ID_VYMAZ_BODY_3D:
            SmazPridaneBody(TYP_BODU_3D);
            break;
        case ID_VYMAZ_BODY_UZIVATELE:
            SmazPridaneBody(TYP_BODU_UZIVATEL);
            break;
        case ID_ZOBRAZIT_VSECHNY_BODY:
            // The menu's entry toggles what "Zobrazit vše" switches.
            if (auto* b = control<QCheckBox>(IDC_ZOBRAZIT_VSE)) {
                // The box is switched first, so that OnZobrazitVse runs with the new state.
                b->setChecked(!b->isChecked());
                OnZobrazitVse();
            }
            break;
        default:
            CVyxTabsTreeDialog::OnPrikaz(id);
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

// ---------------------------------------------------------------------------------------
// Terrain points

void CVxcDlgTer::OnPridej()
{
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    if (!objekt->JeDruhu(ccTrasa | ccLomBod | ccTerBod | ccDruhyTerBod)) {
        ui::messageBox(this, L"Je třeba vybrat úsek nebo alespoň trasu", TITULEK_VYXCUT, ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    CVyxTrasa* trasa = objekt->GetTrasa();
    if (!trasa)
        return;
    // Only a break point is handed over as the place to start from. For a selected route, terrain
    // point or second point the start is null and VlozTerenniBod has to do without it.
    CVyxBod* start = objekt->GetDruh() == ccLomBod ? static_cast<CVyxBod*>(objekt) : nullptr;
    CVyxBod* posledni = nullptr;
    bool pridano = false;
    {
        // The inner block ends the life of the editor object before the tree is refreshed and
        // takes the focus back.
        CVyxVEditoru editor(0, false);
        pridano = trasa->VlozTerenniBod(start, posledni);
    }
    if (pridano)
        Obnov(objekt);
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgTer::OnVymaz()
{
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    // A second terrain point belongs to its owner and not to the list of a segment, so it has its
    // own way out. The owner and the route are read first, because the object is gone after
    // SmazDruhyBod, and the marked point is forgotten for the same reason.
    if (objekt->GetDruh() == ccDruhyTerBod) {
        auto* druhy = static_cast<CVyxDruhyTerBod*>(objekt);
        CVyxBod* vlastnik = druhy->GetVlastnik();
        CVyxTrasa* trasa = vlastnik ? vlastnik->GetTrasa() : nullptr;
        if (!vlastnik)
            return;
        m_pOznacenyBod = nullptr;
        SmazDruhyBod(*vlastnik, polozka);
        NaplnNahled(trasa);
        return;
    }
    if (objekt->GetDruh() != ccTerBod)
        return;
    auto* ter = static_cast<CVyxTerBod*>(objekt);
    // The route and the segment are reached through the parent break point and kept for the steps
    // after the deletion, when the terrain point can no longer be asked. A segment that was found
    // also means that lom is not null, which the final refresh relies on.
    CVyxLomBod* lom = ter->GetParentLomBod();
    CVyxTrasa* trasa = lom ? lom->GetTrasa() : nullptr;
    CVyxUsek* usek = lom ? lom->GetVlastniUsek() : nullptr;
    // The row goes before the point: the tree must not draw a deleted object.
    if (!usek || std::find(usek->GetBody().begin(), usek->GetBody().end(), ter) == usek->GetBody().end()) {
        ui::messageBox(this, L"Bod nelze vymazat", TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // A point a connection, a casing or a crossing is anchored at stays: deleting it would
    // delete them too, and leave their rows in the project tree and the other pages.
    if (const std::wstring vazby = CoDrziBod(*ter); !vazby.empty()) {
        ui::messageBox(this, L"Bod nelze vymazat" + vazby, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // The marked point must not outlive the object it points to.
    if (m_pOznacenyBod == ter)
        m_pOznacenyBod = nullptr;
    // Other pages (the grade line's) show the point too, hidden or not: every tree lets go.
    const bool vsechny = PustVsechnyStromy();
    // When the trees have all let go, the row number no longer has a row behind it; only in the
    // other case is the single row removed here.
    if (!vsechny)
        StromCtrl().DeleteItem(polozka);
    const bool smazano = usek->SmazBod(ter);
    // The heights the point anchored follow what is left.
    if (smazano && trasa)
        for (int v = 0; v < 4; ++v)
            trasa->PrepocitejTereny(v);
    // Runs after a failed deletion too: the trees were emptied before the attempt and need their
    // rows back.
    if (vsechny)
        ObnovVsechnyStromy(lom);
    if (!smazano)
        ui::messageBox(this, L"Bod nelze vymazat", TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
    Obnov(lom);
}

// The row number must be that of the second point, not of its owner. Callers clear m_pOznacenyBod
// beforehand if it may point to the second point, as this method does not do it. The selection
// ends on the owner, which remains.
void CVxcDlgTer::SmazDruhyBod(CVyxBod& vlastnik, unsigned polozka)
{
    // The grade-line page shows the second point too, hidden or not: every tree lets go
    // before it goes and is rebuilt afterwards.
    const bool vsechny = PustVsechnyStromy();
    if (!vsechny)
        StromCtrl().DeleteItem(polozka);
    vlastnik.SmazDruhyTerBod();
    if (vsechny) {
        ObnovVsechnyStromy(&vlastnik);
        Obnov(&vlastnik);
    } else {
        // Here only one row went and it is already deleted, so a repaint is enough and the
        // expanded rows stay as they were.
        PrekresliStrom();
    }
    SelectObjectItem(&vlastnik);
}

void CVxcDlgTer::OnZdvojeny()
{
    // The click has already changed the box, but the outcome is decided below. The guard sets it
    // on every way out, an exception included: unchecked by default, checked only when a second
    // point was really created.
    auto* box = control<QCheckBox>(IDC_ZDVOJENY);
    struct Konec {
        QCheckBox* box;
        bool zaskrtnout = false;
        ~Konec()
        {
            if (box)
                box->setChecked(zaskrtnout);
        }
    } konec{box};
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    if (!objekt->JeDruhu(ccLomBod | ccTerBod | ccDruhyTerBod)) {
        // The guard is disarmed, so for a selection of another kind the box stays in the state it
        // has now.
        konec.box = nullptr;
        return;
    }
    const CTreeListCtrl& s = StromCtrl();
    if (objekt->GetDruh() == ccDruhyTerBod) {
        auto* druhy = static_cast<CVyxDruhyTerBod*>(objekt);
        CVyxBod* vlastnik = druhy->GetVlastnik();
        if (m_pOznacenyBod == druhy)
            m_pOznacenyBod = nullptr;
        if (vlastnik)
            SmazDruhyBod(*vlastnik, polozka);
        else
            s.DeleteItem(polozka);
        konec.box = box;
        return;
    }
    auto* bod = static_cast<CVyxBod*>(objekt);
    // The command works as a toggle: an owner that already has a second point loses it. The row to
    // delete is its child, and the check makes sure that the child really shows this point before
    // anything is removed.
    if (CVyxDruhyTerBod* druhy = bod->GetDruhyTerBod()) {
        const unsigned dite = s.GetChildItem(polozka);
        if (dite == 0 || ObjektPolozky(dite) != druhy)
            VYX_THROW("Nenalezen item pro zdvojený terén v TreeControl");
        if (m_pOznacenyBod == druhy)
            m_pOznacenyBod = nullptr;
        SmazDruhyBod(*bod, dite);
        return;
    }
    // A second point is refused at the start and the end of a route, recognised by the flags, by
    // the position or by a missing successor. Terrain points give a null cast and skip the test.
    if (auto* lom = dynamic_cast<CVyxLomBod*>(bod); lom && (lom->MaPriznak(LOM_ZACATEK | LOM_KONEC) || lom->IsPrvni() || !lom->GetDalsi())) {
        ui::messageBox(QApplication::activeWindow(), L"Ke koncovému nebo počátečnímu lomu nelze přidat druhý teréní bod",
                       TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    bod->SetModified(ZMENA_BODU_POLOHA);
    CVyxDruhyTerBod* druhy = bod->VytvorDruhyTerBod();
    // Inserted as the first child, which is where the removal above looks for it.
    InsertPointRow(polozka, druhy, TVI_FIRST);
    s.Expand(polozka, TVE_EXPAND);
    bod->SetRozbaleny(true);
    konec.zaskrtnout = true;
    SelectObjectItem(druhy);
}

// ---------------------------------------------------------------------------------------
// Layers

void CVxcDlgTer::KopirujTereny(int id)
{
    // Layers 0 and 1 swap roles: ID_UT_PT copies from 1 to 0, and any other identifier from 0 to
    // 1.
    const int zdroj = id == ID_UT_PT ? 1 : 0;
    const int cil = 1 - zdroj;
    // Remembered before the question, so the button keeps the chosen direction even when the copy
    // is then cancelled.
    m_pKopirovani->setLastCommand(id);
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    CVyxBaseCont* kontejner = rozsah(objekt);
    if (!kontejner)
        return;
    // The text in obsah is a format with two places, the target layer first and the source second.
    // The names of routes and networks go into rozsirena, which is not formatted, so a percent
    // sign in a name does no harm.
    std::wstring obsah, rozsirena;
    if (kontejner->JeDruhu(ccPripojka)) {
        rozsirena = std::wstring(L"Aktuální přípojka: ") + kontejner->GetNazev();
        obsah = L"Pro aktuální přípojku budou všechny všechny (nebo všechny nezadané) hodnoty %ls nastaveny na "
                L"hodnoty %ls";
    } else if (kontejner->JeDruhu(ccTrasa)) {
        rozsirena = std::wstring(L"Aktuální trasa: ") + kontejner->GetNazev();
        obsah = L"Pro aktuální trasu budou všechny všechny (nebo všechny nezadané) hodnoty %ls nastaveny na "
                L"hodnoty %ls";
    } else if (kontejner->JeDruhu(ccSit)) {
        rozsirena = std::wstring(L"Aktuální síť: ") + kontejner->GetNazev();
        obsah = L"Pro všechny " + slovoFiltru(Filtr()) +
                L" aktuální sítě budou všechny(nebo všechny nezadané) hodnoty %ls nastaveny na hodnoty %ls";
    } else {
        rozsirena = L"Celý projekt....";
        obsah = L"Pro všechny " + slovoFiltru(Filtr()) +
                L" celého projektu budou všechny(nebo všechny nezadané) hodnoty %ls nastaveny na hodnoty %ls";
    }
    const std::wstring text =
        formatujTexty(obsah.c_str(), KRATKE_NAZVY[std::size_t(cil)], KRATKE_NAZVY[std::size_t(zdroj)]);
    const std::wstring hlavni = formatujTexty(L"Nastavit hodnoty %ls z %ls pro všechny nebo jen pro nezadané?",
                                         KRATKE_NAZVY[std::size_t(cil)], KRATKE_NAZVY[std::size_t(zdroj)]);
    const int odpoved =
        otazkaPrikazu(this, hlavni, text, {{2, L"Všechny"}, {4, L"Jen nezadané"}, {8, L"Zrušit"}}, rozsirena);
    // Button 2 replaces all heights and 4 fills only the unset ones; every other answer leaves
    // without a change.
    if (odpoved != 2 && odpoved != 4)
        return;
    // A network or the project: the routes and connections the question names, those the
    // filter shows; the hidden ones keep their heights.
    KopirujTerenyRozsahu(*kontejner, zdroj, cil, odpoved == 2, Filtr());
    // Heights changed but no rows came or went, so the tree is only repainted and the preview
    // filled again.
    PrekresliStrom();
    NaplnNahled(m_pTrasaNahledu);
}

void CVxcDlgTer::OnHtu()
{
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    CVyxBaseCont* kontejner = rozsah(objekt);
    if (!kontejner)
        return;
    std::wstring zahlavi;
    if (kontejner->JeDruhu(ccTrasa | ccPripojka))
        zahlavi = std::wstring(L"Nastavit pro aktuální stoku: ") + kontejner->GetNazev();
    else if (kontejner->JeDruhu(ccSit))
        zahlavi = std::wstring(L"Nastavit pro aktuální síť: ") + kontejner->GetNazev();
    else
        zahlavi = L"Nastavit pro celý projekt";
    CVxcDlgHtuZTer dlg(zahlavi, this);
    if (dlg.runModal() != ui::ResultOk)
        return;
    // The dialog holds the depth as a whole number of thousandths: 1500 becomes 1.5. Its source 0
    // stays layer 0 and anything else means layer 1; a nonzero mode replaces entered HTU heights
    // too.
    setHtuZTer fce(dlg.m_nZdroj == 0 ? 0 : 1, static_cast<float>(dlg.m_nHloubka) / 1000.0f, dlg.m_uRezim != 0);
    kontejner->ProjdiBody(fce, 0x60);
    PrekresliStrom();
    NaplnNahled(m_pTrasaNahledu);
}

void CVxcDlgTer::OnNacti3d()
{
    if (!g_pProject)
        return;
    Ter3D::Tereny3d& tereny = g_pProject->GetTereny3d();
    CVxcDlgTer3d dlg(tereny, this);
    if (dlg.runModal() != ui::ResultOk || !dlg.AktualniTeren())
        return;
    Ter3D::Base3dTer* teren = dlg.AktualniTeren();
    const unsigned polozka = StromCtrl().GetSelectedItem();
    CVyxObj* objekt = nullptr;
    if (polozka != 0)
        GetItemObject(polozka, objekt);
    CVyxBaseCont* kontejner = nullptr;
    // No selection and a selected project both lead to the whole project, which has to be
    // confirmed. Any other object gives its own container.
    if (!objekt || objekt->JeDruhu(ccCut)) {
        if (ui::messageBox(this, L"Není vybrána síť ani trasa - generovat terény pro celý projekt?", TITULEK_VYXCUT,
                           ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
            return;
        kontejner = g_pProject;
    } else {
        kontejner = objekt->GetBaseCont();
    }
    if (!kontejner)
        return;
    // Anything but "Ano" keeps the entered heights; the generation goes on with either answer.
    const bool prepsat = ui::messageBox(this, L"Nahradit i zadané (uživatelské) terény?", TITULEK_VYXCUT,
                                        ui::Buttons::YesNo, ui::Icon::Question) == ui::IdYes;
    FcePocetBodu pocet;
    kontejner->ProjdiUseky(pocet);
    // Multiplied in 64 bits, as the product soon exceeds 32: 50 000 times 100 000 is 5 000 000
    // 000. The same number decides whether the work counts as large and sets the range of the
    // progress window.
    const uint64_t prace = uint64_t(teren->GetPocet()) * pocet.m_nPocet;
    const bool velka = prace > VELKA_PRACE;
    bool vlastniPrubeh = false;
    // A progress window that already exists belongs to someone else and is left alone;
    // vlastniPrubeh makes sure that the cleanup closes only the one opened here.
    if (velka && g_pSettings && !g_pSettings->m_pPrubeh && CProgressWindow::LzeZobrazit()) {
        g_pSettings->m_pPrubeh = std::make_unique<CProgressWindow>(this, L"Generování 3D terénů",
                                                                  L"Generuji 3D terény, prosím čekejte...", prace, 2000);
        vlastniPrubeh = true;
    }
    const int vrstva = teren->GetVrstva();
    // The progress window and the layer mark go as soon as the generation ends, also by
    // an exception: the questions and the rebuild after it run without them.
    struct Uklid {
        Ter3D::Tereny3d& tereny;
        int vrstva;
        bool prubeh;
        // Can be called twice. The first call clears its own conditions, so the destructor then
        // finds nothing to do and cannot release the layer or a window again.
        void operator()()
        {
            if (prubeh && g_pSettings)
                g_pSettings->m_pPrubeh.reset();
            prubeh = false;
            if (vrstva >= 0 && vrstva < 4)
                tereny.SetObsazeno(vrstva, false);
            vrstva = -1;
        }
        ~Uklid() { (*this)(); }
    } uklid{tereny, vrstva, vlastniPrubeh};
    // Marked only after the guard exists, so an exception from here on still releases the layer.
    if (vrstva >= 0 && vrstva < 4)
        tereny.SetObsazeno(vrstva, true);
    // Must be filled before the generation, as it is the state the later comparison starts from.
    // For a layer outside 0 to 3 the zero is just a valid placeholder and the snapshot stays empty
    // and unused.
    SnimekVrstvy pred(vrstva >= 0 && vrstva < 4 ? vrstva : 0);
    if (vrstva >= 0 && vrstva < 4)
        kontejner->ProjdiBody(pred, ccLomBod | ccTerBod | ccDruhyTerBod);
    FceGeneruj3dTereny generuj(*teren, prepsat);
    kontejner->ProjdiUseky(generuj);
    uklid();
    // Heights between the new fixed ones follow them, also on the routes outside the scope
    // that share a changed record.
    if (vrstva >= 0 && vrstva < 4) {
        // The order matters: the scope is interpolated first, so that the comparison with the
        // snapshot sees its final heights and passes them on to the neighbouring routes.
        kontejner->InterpolujTereny(vrstva);
        PrepocitejTrasyMimoRozsah(*kontejner, vrstva, pred);
    }
    kontejner->SetModified(ZMENA_TERENY);
    if (velka) {
        ui::messageBox(this,
                       L"Bylo vygenerováno velké množství bodů\nbylo vypnuto zobrazení přidaných bodů\nzobrazení "
                       L"zapnete na listu TERÉNY volbou ZOBRAZIT VŠE",
                       TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Information);
        if (g_pSettings)
            g_pSettings->Glob_prepinace &= ~PREP_VSECHNY_BODY;
    }
    Obnov(objekt);
}

void CVxcDlgTer::OnDopocti()
{
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    const int sloupec = SloupecKurzoru();
    // The layer is the distance of the cursor's column from SLOUPEC_VRSTVY, so only four columns
    // qualify; the third of them gives layer 2, the HTU. Outside them the command ends silently.
    if (sloupec < SLOUPEC_VRSTVY || sloupec >= SLOUPEC_VRSTVY + 4)
        return;
    if (CVyxBaseCont* kontejner = rozsah(objekt)) {
        kontejner->InterpolujTereny(sloupec - SLOUPEC_VRSTVY);
        PrekresliStrom();
        NaplnNahled(m_pTrasaNahledu);
    }
}

void CVxcDlgTer::VymazHodnoty(int32_t maska)
{
    const int sloupec = SloupecKurzoru();
    if (sloupec < SLOUPEC_VRSTVY || sloupec >= SLOUPEC_VRSTVY + 4) {
        ui::messageBox(this, L"Je třeba nastavit kurzor do sloupce konkrétního terénu!!!", TITULEK_VYXCUT,
                       ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    CVyxBaseCont* kontejner = rozsah(objekt);
    // Networks and the project are refused here. The test also makes the cast to CVyxTrasa below
    // possible.
    if (!kontejner || !kontejner->JeDruhu(ccTrasa | ccPripojka))
        return;
    const int vrstva = sloupec - SLOUPEC_VRSTVY;
    const std::wstring text = std::wstring(L"Opravdu vymazat všechny zadané hodnoty výšek pro: ") +
                              DLOUHE_NAZVY[std::size_t(vrstva)] + L"\npro aktuální trasu: " + kontejner->GetNazev() +
                              L"?";
    // Only "Ano" clears: a question closed without an answer changes nothing.
    if (ui::messageBox(this, text, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
        return;
    static_cast<CVyxTrasa*>(kontejner)->VymazVyskyTerenu(vrstva, maska);
    PrekresliStrom();
    NaplnNahled(m_pTrasaNahledu);
}

void CVxcDlgTer::SmazPridaneBody(int32_t typ)
{
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    CVyxBaseCont* kontejner = rozsah(objekt);
    if (!kontejner)
        return;
    const std::wstring nazev = kontejner->GetName();
    const int sloupec = SloupecKurzoru();
    // Starts as a refusal. Answer 2 removes all added points of the given type, 4 only those of
    // the layer under the cursor.
    int odpoved = 8;
    if (typ == TYP_BODU_UZIVATEL) {
        odpoved = otazkaPrikazu(this, L"Vymazat přidané terénní body?",
                         formatujTexty(L"Opravdu vymazat všechny uživatelsky přidané body pro aktuální trasu: %ls? ",
                                  nazev.c_str()),
                         {{2, L"Ano"}, {8, L"Ne"}});
    } else if (sloupec >= SLOUPEC_VRSTVY && sloupec < SLOUPEC_VRSTVY + 4) {
        const wchar_t* vrstva = DLOUHE_NAZVY[std::size_t(sloupec - SLOUPEC_VRSTVY)];
        // Only this question offers answer 4, and only with the cursor in a layer column, so the
        // layer computed from the column in the deletion below stays within 0 to 3.
        odpoved = otazkaPrikazu(this, L"Vymazat přidané terénní body?",
                         formatujTexty(L"Vymazat všechny body přidané automaticky při načítání 3D terénu pro aktuální "
                                  L"trasu: %ls a aktuální terén %ls, či pro všechny terény?",
                                  nazev.c_str(), vrstva),
                         {{2, L"Všechny"}, {4, vrstva}, {8, L"Zrušit"}});
    } else {
        odpoved = otazkaPrikazu(this, L"Vymazat přidané terénní body?",
                         formatujTexty(L"Vymazat všechny body přidané automaticky při načítání 3D terénu pro aktuální "
                                  L"trasu: %ls a pro všechny terény?",
                                  nazev.c_str()),
                         {{2, L"Ano"}, {8, L"Ne"}});
    }
    if (odpoved != 2 && odpoved != 4)
        return;
    // The rows point at the points about to go, the other pages' too (the grade line's),
    // hidden or not: every tree lets go and is rebuilt afterwards.
    ZapomenNahled();
    const bool vsechny = PustVsechnyStromy();
    if (!vsechny)
        StromCtrl().DeleteAllItems();
    if (odpoved == 4) {
        // Generated points record no layer: those whose only 3D height is the layer's go.
        SmazBodyVrstvy(*kontejner, sloupec - SLOUPEC_VRSTVY);
    } else {
        kontejner->VymazPridaneBody(typ);
    }
    if (vsechny)
        ObnovVsechnyStromy(kontejner);
    Obnov(kontejner);
}
