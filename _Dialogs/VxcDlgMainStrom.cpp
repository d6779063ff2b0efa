// The project tree of the main dialog: designed networks with their routes and service
// connections, or the existing networks; selection, names, keys, and the network and route
// commands.
#include "_Dialogs/VxcDlgMain.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Controls/CVyxTabCtrl.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgNovaSit.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgNovaXSit.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "host/Host.h"
#include "ui/Keyboard.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

using namespace treelist;

namespace {

constexpr Dword kStylHlavnihoStromu = 0x5080102F;
constexpr Dword kRozsirenyStylHlavnihoStromu = 0x411D0002;
constexpr Dword kStavRamecek = 0x400000;
constexpr Colour kPozadiStavajicich = 0xE9FDE7;
// The longest name the tree shows: a longer one is cut for display, the model keeps it.
constexpr std::size_t kMaxZobrazeno = 255;

Colour barvaSystemu(ui::SysColor c)
{
    const ui::Color b = ui::sysColor(c);
    return static_cast<Colour>(b.r | (b.g << 8) | (b.b << 16));
}

bool ctrlNeboShift()
{
    return (ui::heldModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
}

// Shift+Insert without Ctrl is the tree's paste: it has opened the name's editor already.
bool jeVlozeniZeSchranky()
{
    const Qt::KeyboardModifiers drzene = ui::heldModifiers();
    return (drzene & Qt::ShiftModifier) && !(drzene & Qt::ControlModifier);
}

bool jeKontejner(const CVyxObj* o) { return o && o->JeDruhu(ccCut | ccSit); }

void zprava(QWidget* rodic, const wchar_t* text)
{
    ui::messageBox(rodic, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
}

// Puts back the change marks a container had: those it lost first (a setter passes them on
// to the parents, which the caller puts back after), then those it gained go.
void VratZmeny(CVyxBaseCont& kontejner, uint32_t zmeny)
{
    if (const uint32_t chybi = zmeny & ~kontejner.GetZmeny())
        kontejner.SetModified(chybi);
    kontejner.ClearModified(kontejner.GetZmeny() & ~zmeny);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The control and its site

void CVxcDlgMain::VytvorStrom()
{
    if (!m_Strom.CreateFromPlaceholder(kStylHlavnihoStromu, IDC_RAMEC_STROMU, *m_pMistoStromu, IDC_STROM))
        return;
    m_Strom.SetExtendedStyle(kRozsirenyStylHlavnihoStromu);
    LvColumn sloupec;
    sloupec.mask = 0x9000000D;
    sloupec.fmt = 1;
    sloupec.cx = 256;
    wchar_t titulek[] = L"Síť / trasa / přípojka";
    sloupec.pszText = titulek;
    sloupec.cchTextMax = 256;
    m_Strom.SendMessage(TLM_INSERTCOLUMN, 0, reinterpret_cast<LParam>(&sloupec));
    m_Strom.SetColumnEdit(0, 0x105, nullptr);
    m_Strom.SetColumnInput(0, 0x21, 0);
    m_Strom.SendMessage(TVM_SETBKCOLOR, TLC_SELROW, static_cast<LParam>(barvaSystemu(ui::SysColor::ActiveBorder)));

    // The context menu: its first sub-menu is shown, its entries are the dialog's commands.
    m_pMenu = std::make_unique<QMenu>();
    QMenu* pod = m_pMenu->addMenu(QStringLiteral("Strom"));
    auto polozka = [pod](const QString& text, int id) { pod->addAction(text)->setData(id); };
    polozka(QStringLiteral("Ukaž v situaci"), IDC_UKAZ);
    polozka(QStringLiteral("Ukaž v řezu"), IDC_UKAZ_V_REZU);
    pod->addSeparator();
    polozka(QStringLiteral("Nový..."), IDC_NOVY);
    polozka(QStringLiteral("Načti ze souboru"), IDC_OTEVRI);
    polozka(QStringLiteral("Ulož"), IDC_ULOZ);
    polozka(QStringLiteral("Ulož jako"), IDC_ULOZ_JAKO);
    polozka(QStringLiteral("Regeneruj data"), IDC_REGENERUJ);
    pod->addSeparator();
    polozka(QStringLiteral("Nová síť"), IDC_NOVA_SIT);
    polozka(QStringLiteral("Nová trasa"), IDC_NOVA_TRASA);
    polozka(QStringLiteral("Vymazat trasu/síť"), IDC_VYMAZ);
    pod->addSeparator();
    polozka(QStringLiteral("Obrátit trasu"), IDC_OBRAT);
    polozka(QStringLiteral("Spojit dvě trasy"), IDC_SPOJ);
    pod->addSeparator();
    polozka(QStringLiteral("Sbalit vše"), ID_SBALIT_VSE);
    polozka(QStringLiteral("Rozbalit vše"), ID_ROZBALIT_VSE);
    pod->addSeparator();
    polozka(QStringLiteral("Nastavení..."), IDC_NASTAVENI);
    m_Strom.SendMessage(TLM_SETCONTEXTMENU, reinterpret_cast<WParam>(m_pMenu.get()), 0);
}

// ---------------------------------------------------------------------------------------
// Items

CVyxObj* CVxcDlgMain::ObjektPolozky(unsigned polozka) const
{
    if (polozka == 0 || !m_Strom.GetSafeHwnd())
        return nullptr;
    return reinterpret_cast<CVyxObj*>(m_Strom.SendMessage(TLM_GETITEMDATA, 0, polozka));
}

unsigned CVxcDlgMain::VlozPolozku(CVyxObj* objekt, unsigned rodic, uint32_t barva, bool tucne)
{
    const unsigned polozka =
        m_Strom.InsertItemEx(TVIF_TEXT | TVIF_PARAM | TVIF_STATE, LPSTR_TEXTCALLBACKW, 0, 0, tucne ? TVIS_BOLD : 0,
                             TVIS_BOLD, reinterpret_cast<LParam>(objekt), rodic, TVI_LAST);
    if (polozka != 0)
        m_Strom.SendMessage(TLM_SETTEXTCOLOR, polozka, static_cast<LParam>(barva));
    return polozka;
}

void CVxcDlgMain::NastavStav(unsigned polozka, uint32_t stav, uint32_t maska)
{
    TvItem zmena;
    zmena.mask = TVIF_STATE | TVIF_HANDLE;
    zmena.hItem = polozka;
    zmena.state = stav;
    zmena.stateMask = maska;
    m_Strom.SetItem(zmena);
}

void CVxcDlgMain::VyberPolozku(unsigned polozka)
{
    if (polozka != 0)
        m_Strom.SendMessage(TLM_SELECTCELL, 0, polozka);
}

bool CVxcDlgMain::NajdiPolozku(const CVyxObj* objekt, unsigned& polozka) const
{
    // Depth-first: the children before the item itself, then the next sibling.
    for (unsigned p = polozka; p != 0; p = m_Strom.GetNextSiblingItem(p)) {
        if (unsigned dite = m_Strom.GetChildItem(p); dite != 0) {
            unsigned nalezena = dite;
            if (NajdiPolozku(objekt, nalezena)) {
                polozka = nalezena;
                return true;
            }
        }
        if (ObjektPolozky(p) == objekt) {
            polozka = p;
            return true;
        }
    }
    polozka = m_Strom.GetRootItem();
    return false;
}

bool CVxcDlgMain::ObsahujeProjekt(const CVyxObj* objekt)
{
    if (!objekt || !g_pProject)
        return false;
    if (objekt == g_pProject)
        return true;
    for (const auto& [nazev, sit] : g_pProject->GetPotomci()) {
        if (sit == objekt)
            return true;
        for (const auto& [n, trasa] : sit->GetPotomci())
            if (trasa == objekt)
                return true;
    }
    for (const auto& [nazev, xsit] : g_pProject->GetXSite())
        if (xsit == objekt)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Rebuild

void CVxcDlgMain::NaplnStrom()
{
    if (!m_Strom.GetSafeHwnd() || !g_pProject)
        return;
    m_bOznameniOdeslano = false;
    // A page may have deleted what the selection holds (a connection deleted on its page
    // while chosen here): what no longer belongs to the project leaves the selection before
    // anything reads it, and the current object gives way to a member that is left.
    {
        CVyxObj*& navrhovany = m_Vyber.m_pAktualni[CVxcVyberObjektu::NAVRHOVANE];
        const bool bezAktualniho = navrhovany && !ObsahujeProjekt(navrhovany);
        for (CVyxObj*& o : m_Vyber.m_pAktualni)
            if (o && !ObsahujeProjekt(o))
                o = nullptr;
        std::erase_if(m_Vyber.m_Vybrane, [](CVyxObj* o) { return !ObsahujeProjekt(o); });
        if (bezAktualniho) {
            navrhovany = PrvniVybrany();
            if (!navrhovany && ObsahujeProjekt(g_pProject->GetVybranyObjekt()))
                navrhovany = g_pProject->GetVybranyObjekt();
            if (navrhovany)
                m_Vyber.m_Vybrane.insert(navrhovany);
        }
    }

    m_bPlneni = true;
    m_Strom.DeleteAllItems();
    m_bPlneni = false;
    const unsigned koren = VlozPolozku(g_pProject, TVI_ROOT, barvy::kCerna, false);

    if (m_Vyber.m_uRezim == CVxcVyberObjektu::STAVAJICI) {
        unsigned aktualni = 0;
        for (const auto& [nazev, xsit] : g_pProject->GetXSite()) {
            const unsigned p = VlozPolozku(xsit, koren, barvy::kCerna, false);
            if (xsit == m_Vyber.m_pAktualni[CVxcVyberObjektu::STAVAJICI])
                aktualni = p;
        }
        m_Strom.Expand(koren, TVE_EXPAND);
        if (aktualni == 0)
            aktualni = m_Strom.GetChildItem(koren);
        VyberPolozku(aktualni != 0 ? aktualni : koren);
    } else {
        m_bPlneni = true;
        CVyxObj*& aktualni = m_Vyber.m_pAktualni[CVxcVyberObjektu::NAVRHOVANE];
        // What the filter hides leaves the selection: the pages are told the selection, and
        // would show, edit or delete what the tree no longer shows. A current route or
        // connection that is hidden gives way to a member still shown, else to its network.
        const auto skryty = [this](const CVyxObj* o) {
            return o && ((o->GetDruh() == ccTrasa && !(m_uFiltr & ccTrasa)) ||
                         (o->GetDruh() == ccPripojka && !(m_uFiltr & ccPripojka)));
        };
        std::erase_if(m_Vyber.m_Vybrane, skryty);
        if (skryty(aktualni)) {
            CVyxObj* sit = aktualni->GetSit();
            aktualni = PrvniVybrany();
            if (!aktualni) {
                aktualni = sit;
                m_Vyber.m_Vybrane = {sit};
            }
        }
        const std::unordered_set<CVyxObj*> vybrane = m_Vyber.m_Vybrane;
        std::vector<unsigned> kVyberu;
        unsigned aktualniPolozka = 0;
        auto zapamatuj = [&](CVyxObj* objekt, unsigned p) {
            if (vybrane.count(objekt))
                kVyberu.push_back(p);
            if (objekt == aktualni)
                aktualniPolozka = p;
        };
        zapamatuj(g_pProject, koren);
        for (const auto& [nazev, sit] : g_pProject->GetPotomci()) {
            const unsigned pSit = VlozPolozku(sit, koren, barvy::kCerna, true);
            zapamatuj(sit, pSit);
            for (uint32_t druh : {uint32_t(ccTrasa), uint32_t(ccPripojka)}) {
                if (!(m_uFiltr & druh))
                    continue;
                for (const auto& [n, trasa] : sit->GetPotomci())
                    if (trasa->GetDruh() == druh)
                        zapamatuj(trasa,
                                  VlozPolozku(trasa, pSit, druh == ccPripojka ? barvy::kModra : barvy::kCerna, false));
            }
            if (sit->IsRozbaleny())
                m_Strom.Expand(pSit, TVE_EXPAND);
        }
        m_Strom.Expand(koren, TVE_EXPAND);
        // The selection is marked, then the current item takes the caret (the keys act on
        // it) when it is selected or nothing else is: a selected state set on an item moves
        // the caret onto it, so the caret comes last. A current item outside a selection of
        // others (a network framed beside its routes) is not selected, as a selection of
        // several holds routes and connections of one network only. The tree is still
        // filling, so nothing is announced.
        const bool aktualniVybrana =
            aktualniPolozka != 0 &&
            (kVyberu.empty() || std::find(kVyberu.begin(), kVyberu.end(), aktualniPolozka) != kVyberu.end());
        for (unsigned p : kVyberu)
            NastavStav(p, TVIS_SELECTED, TVIS_SELECTED);
        if (aktualniVybrana)
            VyberPolozku(aktualniPolozka);
        else if (!kVyberu.empty())
            VyberPolozku(kVyberu.front());
        m_bPlneni = false;
        if (aktualniPolozka != 0)
            NastavStav(aktualniPolozka, kStavRamecek, kStavRamecek);
        if (m_Strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED) == 0)
            VyberPolozku(koren);
        if (!m_bOznameniOdeslano) {
            CVyxBaseCont* kontejner = jeKontejner(aktualni) ? static_cast<CVyxBaseCont*>(aktualni)
                                                             : dynamic_cast<CVyxBaseCont*>(g_pProject->GetVybranyObjekt());
            STabVyber vyber{&m_Vyber, kontejner, 0};
            ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&vyber), POZADAVEK_VYBER);
        }
        m_bOznameniOdeslano = false;
    }

    ZobrazVybranyObjekt(m_Vyber.Aktualni());
    auto zaskrtni = [this](int id, bool stav) {
        if (auto* box = control<QCheckBox>(id))
            box->setChecked(stav);
    };
    const int32_t prepinace = g_pSettings ? g_pSettings->Glob_prepinace : 0;
    zaskrtni(IDC_ZOOMUJ, prepinace & PREP_ZOOMUJ);
    zaskrtni(IDC_ZOOMUJ_NA_REZ, prepinace & PREP_ZOOMUJ_NA_REZ);
    zaskrtni(IDC_FILTRUJ_MATERIALY, prepinace & PREP_FILTRUJ_MATERIALY);
    zaskrtni(IDC_TRASY, m_uFiltr & ccTrasa);
    zaskrtni(IDC_PRIPOJKY, m_uFiltr & ccPripojka);
    m_Strom.Expand(koren, TVE_EXPAND);
    if (Strom())
        Strom()->setFocus();
}

CVyxObj* CVxcDlgMain::PrvniVybrany() const
{
    if (m_Vyber.m_Vybrane.empty() || !g_pProject)
        return nullptr;
    if (m_Vyber.m_Vybrane.count(g_pProject))
        return g_pProject;
    for (const auto& [nazev, sit] : g_pProject->GetPotomci()) {
        if (m_Vyber.m_Vybrane.count(sit))
            return sit;
        for (const auto& [n, trasa] : sit->GetPotomci())
            if (m_Vyber.m_Vybrane.count(trasa))
                return trasa;
    }
    return nullptr;
}

void CVxcDlgMain::ZobrazVybranyObjekt(const CVyxObj* objekt)
{
    if (!objekt || !m_pPanely[0])
        return;
    std::wstring text = objekt->GetName();
    if (JeTrasaNeboPripojka(objekt)) {
        const auto* trasa = static_cast<const CVyxTrasa*>(objekt);
        if (!trasa->GetPopis().empty())
            text += L" - " + trasa->GetPopis();
    }
    m_pPanely[0]->setText(QString::fromStdWString(text));
}

void CVxcDlgMain::NastavRezimStromu(uint8_t rezim)
{
    if (rezim == m_Vyber.m_uRezim)
        return;
    m_Vyber.m_uRezim = rezim;
    const bool stavajici = rezim == CVxcVyberObjektu::STAVAJICI;
    m_Strom.SendMessage(TVM_SETBKCOLOR, TLC_BK,
                        static_cast<LParam>(stavajici ? kPozadiStavajicich : barvaSystemu(ui::SysColor::Window)));
    const Dword styl = m_Strom.GetExtendedStyle();
    m_Strom.SetExtendedStyle(stavajici ? (styl & ~TLX_MULTISELECT) : (styl | TLX_MULTISELECT));
    if (auto* popisek = control<QLabel>(IDC_POPISEK_STROMU))
        popisek->setText(stavajici ? QStringLiteral("Stávající sítě:") : QStringLiteral("Navrhované sítě:"));
    for (int id : {IDC_TRASY, IDC_PRIPOJKY, IDC_NOVA_TRASA, IDC_UPRAV, IDC_OBRAT, IDC_SPOJ})
        if (QWidget* w = control(id))
            w->setVisible(!stavajici);
    NaplnStrom();
}

// ---------------------------------------------------------------------------------------
// Current object and filter

void CVxcDlgMain::NastavAktualniObjekt(CVyxObj* objekt, bool vynutit)
{
    if (!objekt)
        return;
    m_Vyber.m_pAktualni[m_Vyber.m_uRezim & 1] = objekt;
    if (m_Vyber.m_uRezim == CVxcVyberObjektu::NAVRHOVANE)
        m_Vyber.m_Vybrane = {objekt};
    const uint32_t druh = objekt->GetDruh();
    if ((druh & m_uFiltr) != druh || vynutit) {
        m_uFiltr |= druh;
        NaplnStrom();
        return;
    }
    // The tree follows a choice made already (a rename, a page's request): the page is not
    // asked about it.
    const QScopedValueRollback<bool> bezDotazu(m_bVyberBezDotazu, true);
    CTreeListCtrl::SetAllItemsState zrus(&m_Strom, 0, TVIS_SELECTED);
    m_Strom.ForEachItem(zrus);
    unsigned polozka = m_Strom.GetRootItem();
    if (NajdiPolozku(objekt, polozka))
        VyberPolozku(polozka);
}

void CVxcDlgMain::NastavFiltr(uint32_t bity, bool nastavit)
{
    uint32_t filtr = nastavit ? (m_uFiltr | bity) : (m_uFiltr & ~bity);
    if (!(filtr & (ccTrasa | ccPripojka))) {
        if (m_uFiltr & ccPripojka)
            filtr |= ccTrasa;
        else
            filtr |= ccPripojka;
    }
    if (auto* box = control<QCheckBox>(IDC_TRASY))
        box->setChecked(filtr & ccTrasa);
    if (auto* box = control<QCheckBox>(IDC_PRIPOJKY))
        box->setChecked(filtr & ccPripojka);
    if (filtr != m_uFiltr)
        ui::send(this, WWVC_FROM_TAB, filtr, POZADAVEK_FILTR);
}

// ---------------------------------------------------------------------------------------
// Notifications

ui::Result CVxcDlgMain::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGINGW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // A selection of several holds routes and connections of one network: an addition
        // that breaks it is refused before the page is asked, which would otherwise end its
        // edit mode for a click that changes nothing.
        if (PridaniOdmitnuto(z))
            return 1;
        // The page is asked before the user's selection moves to another object: a rebuild
        // (its command asked already), the tree following a choice made elsewhere and the
        // current object selected again leave it as it is. A plain click on the current
        // object among several selected leaves it alone: that is asked before the tree
        // deselects the others, whose own notices would ask one by one, a refusal keeping
        // one of them.
        const bool jinyObjekt = z.itemNew.hItem == 0 ||
                                reinterpret_cast<CVyxObj*>(z.itemNew.lParam) != m_Vyber.Aktualni() ||
                                (!ctrlNeboShift() && JinyVybrany(static_cast<unsigned>(z.itemNew.hItem)));
        CVyxTabsDialog* stranka = m_pZalozky ? m_pZalozky->GetCurrentPage() : nullptr;
        if (!m_bPlneni && !m_bVyberBezDotazu && jinyObjekt && stranka &&
            ui::send(stranka, WWVC_CAN_CHANGE_SEL) != 0)
            return 1;
        return 0;
    }
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        if (m_bPlneni || (z.itemOld.hItem == 0 && z.itemNew.hItem == 0))
            return 0;
        bool jenPridana = false;
        if (m_Vyber.m_uRezim == CVxcVyberObjektu::STAVAJICI) {
            if (z.itemNew.hItem != 0)
                m_Vyber.m_pAktualni[CVxcVyberObjektu::STAVAJICI] = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        } else {
            if (z.itemOld.hItem != 0)
                m_Vyber.Odeber(reinterpret_cast<CVyxObj*>(z.itemOld.lParam));
            else if (!ctrlNeboShift())
                m_Vyber.ZrusAktualni();
            if (z.itemNew.hItem != 0) {
                CVyxObj* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
                const bool vybrana = (m_Strom.GetItemState(z.itemNew.hItem, TVIS_SELECTED) & TVIS_SELECTED) != 0;
                // The rows a Shift range marks besides the caret join the selection: the
                // current object stays the caret's, on which the keys and the tree's
                // commands act and which a filling of the tree puts the caret on again.
                if (vybrana && m_Vyber.Aktualni() && z.itemNew.hItem != m_Strom.GetSelectedItem()) {
                    m_Vyber.m_Vybrane.insert(objekt);
                    jenPridana = true;
                } else if (vybrana) {
                    m_Vyber.NastavAktualni(objekt);
                } else {
                    m_Vyber.Odeber(objekt);
                }
                if (!jenPridana && jeKontejner(objekt) && g_pProject)
                    g_pProject->SetVybranyObjekt(objekt);
            }
        }
        if (z.itemNew.hItem != 0 && !jenPridana)
            ZobrazVybranyObjekt(reinterpret_cast<const CVyxObj*>(z.itemNew.lParam));
        if (!m_bOznameniCeka && !m_bPlneni) {
            m_bOznameniCeka = true;
            m_bOznameniOdeslano = true;
            ui::post(this, WWVC_FROM_TAB, 0, POZADAVEK_ZMENA_VYBERU);
        }
        return 0;
    }
    case TVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
        const auto* objekt = reinterpret_cast<const CVyxObj*>(info.item.lParam);
        if (!(info.item.mask & TVIF_TEXT) || !objekt || info.item.cchTextMax <= 0)
            return 0;
        std::wstring nazev = objekt->GetName();
        const std::size_t mez = std::min<std::size_t>(kMaxZobrazeno, static_cast<std::size_t>(info.item.cchTextMax) - 1);
        if (nazev.size() > mez)
            nazev = nazev.substr(0, mez >= 3 ? mez - 3 : 0) + L"...";
        KopirujCRetezec(info.item.pszText, static_cast<std::size_t>(info.item.cchTextMax), nazev);
        return 0;
    }
    case TVN_SETDISPINFOW: {
        auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
        auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
        if (objekt && info.item.pszText && (info.item.mask & TVIF_TEXT))
            if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt); kontejner && objekt != g_pProject)
                kontejner->SetName(info.item.pszText);
        return 0;
    }
    case TVN_ENDLABELEDITW:
        OnKoncePrejmenovani(hlavicka);
        // The edit is settled here: the control never writes the refused text anywhere.
        return 1;
    case TVN_ITEMEXPANDEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(reinterpret_cast<CVyxObj*>(z.itemNew.lParam)))
            kontejner->SetRozbaleny((z.itemNew.state & TVIS_EXPANDED) != 0);
        return 0;
    }
    case TVN_KEYDOWN: {
        const auto& klavesa = reinterpret_cast<NmTvKeyDown&>(hlavicka);
        if (klavesa.wVKey == 0x2E) {
            OnVymaz();
        } else if (klavesa.wVKey == 0x2D && !jeVlozeniZeSchranky()) {
            const unsigned fokus = m_Strom.GetSelectedItem();
            if (fokus == m_Strom.GetRootItem())
                OnNovaSit();
            else if (m_Vyber.m_uRezim == CVxcVyberObjektu::NAVRHOVANE)
                OnNovaTrasa();
        }
        return 0;
    }
    case NM_CLICK:
        return 0;
    case TLN_MDBLCLK: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt);
        if (z.itemNew.hItem == 0 || !kontejner)
            return 0;
        const bool zoom = g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ);
        if (ui::heldModifiers() & Qt::ControlModifier) {
            // A route goes to its profile and back itself: one Enter ends the look. An
            // existing network has no profile (the model refuses to show one).
            if (!objekt->JeDruhu(ccXSit))
                kontejner->UkazVRezu(zoom, 2);
        } else {
            CVyxVEditoru editor(0, true);
            kontejner->UkazVSituaci(zoom, 1);
        }
        if (host::Host* h = host::Host::instanceOrNull())
            h->editor().setStatusText(-5, std::wstring());
        return 1;
    }
    default:
        return 0;
    }
}

bool CVxcDlgMain::JinyVybrany(unsigned polozka) const
{
    for (unsigned p = m_Strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED); p != 0; p = m_Strom.GetNextItem(p, TVGN_NEXTSELECTED))
        if (p != polozka)
            return true;
    return false;
}

bool CVxcDlgMain::PridaniOdmitnuto(const NmTreeView& zmena) const
{
    if (m_bPlneni || m_Vyber.m_uRezim != CVxcVyberObjektu::NAVRHOVANE || zmena.itemNew.hItem == 0 || !ctrlNeboShift())
        return false;
    const unsigned prvni = m_Strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED);
    if (prvni == 0)
        return false;
    const CVyxObj* stary = ObjektPolozky(prvni);
    const auto* novy = reinterpret_cast<const CVyxObj*>(zmena.itemNew.lParam);
    if (!stary || !novy || stary == novy)
        return false;
    return jeKontejner(stary) || jeKontejner(novy) || stary->GetSit() != novy->GetSit();
}

bool CVxcDlgMain::OnKoncePrejmenovani(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    if (!info.item.pszText)
        return false;
    // The editor starts from the text the tree shows, which a long name has cut: a text the
    // user did not change renames nothing.
    if (!(info.item.mask & MASKA_TEXT_ZMENEN))
        return false;
    const std::wstring text = info.item.pszText;
    if (text.empty() || !IsValidFileName(text))
        return false;
    CVyxObj* objekt = ObjektPolozky(m_Strom.GetSelectedItem());
    if (!objekt || objekt == g_pProject)
        return false;
    if (!objekt->JeDruhu(ccSit | ccTrasa | ccPripojka))
        return false;
    const std::wstring nazev = OrizniText(text.c_str());
    auto* kontejner = static_cast<CVyxBaseCont*>(objekt);
    if (!kontejner->SetName(nazev)) {
        zprava(this, objekt->JeDruhu(ccSit) ? L"Název sítě musí být unikátní v rámci projektu - tento již existuje !!"
                                             : L"Název musí být unikátní v rámci jedná sítě - tento již existuje !!");
        return false;
    }
    if (info.item.cchTextMax > 0) {
        try {
            KopirujCRetezec(info.item.pszText, static_cast<std::size_t>(info.item.cchTextMax) + 1, nazev);
        } catch (const std::exception&) {
            VYX_THROW("Chyba při kopírování řetězce v paměti");
        }
    }
    NastavAktualniObjekt(objekt, false);
    return true;
}

// ---------------------------------------------------------------------------------------
// Network and route commands

void CVxcDlgMain::OnNovaSit()
{
    // The new network becomes the selection: the page is asked first, as before a click.
    if (!g_pProject || !StrankaPusti())
        return;
    CVyxObj* vybrany = ObjektPolozky(m_Strom.GetSelectedItem());
    if (!vybrany)
        return;
    if (m_Vyber.m_uRezim == CVxcVyberObjektu::STAVAJICI) {
        CVxcDlgNovaXSit dlg;
        if (auto* vzor = PretypujObj<CVyxXSit>(vybrany))
            dlg.NaplnZeSite(*vzor);
        if (dlg.runModal() == ui::ResultOk) {
            std::unique_ptr<CVyxXSit> nova = dlg.VytvorXSit(*g_pProject);
            CVyxXSit* xsit = nova.get();
            g_pProject->PridejXSit(xsit);
            nova.release();
            xsit->SetTypHloubky(dlg.m_iTypHloubky);
            NastavAktualniObjekt(xsit, true);
        }
    } else {
        CVxcDlgNovaSit dlg(L"Zadej parametry nové sítě", this);
        CVyxSit* vzor = nullptr;
        // A network or a route gives the model; a connection's network is no model here.
        if (vybrany->JeDruhu(ccSit | ccTrasa))
            vzor = dynamic_cast<CVyxSit*>(vybrany->GetSit());
        if (vzor)
            dlg.NaplnZeSite(*vzor, true);
        if (dlg.runModal() == ui::ResultOk) {
            std::unique_ptr<CVyxSit> nova = dlg.VytvorSit(*g_pProject);
            CVyxSit* sit = nova.get();
            // A refused insert leaves the network to us.
            g_pProject->PridejSit(sit);
            nova.release();
            NastavAktualniObjekt(sit, true);
        }
    }
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgMain::OnNovaTrasa()
{
    // The new route becomes the selection: the page is asked first, as before a click.
    if (!g_pProject || !m_Strom.GetSafeHwnd() || !StrankaPusti())
        return;
    if (m_Strom.GetCount() <= 1) {
        zprava(this, L"Nejprve je nutné přidat novou síť!!!");
        return;
    }
    CVyxObj* vybrany = ObjektPolozky(m_Strom.GetSelectedItem());
    if (!vybrany || !vybrany->JeDruhu(ccSit | ccTrasa | ccPripojka)) {
        zprava(this, L"Není vybrána žádná síť nebo trasa!!!");
        return;
    }
    auto* sit = dynamic_cast<CVyxSit*>(vybrany->GetSit());
    if (!sit)
        return;
    auto* vybranaTrasa = dynamic_cast<CVyxTrasa*>(vybrany);
    CVxcDlgNovaTrasa dlg(this);
    dlg.m_nTypProudeni = vybranaTrasa ? vybranaTrasa->GetPodtypSite() : sit->GetPodtypSite();
    // The SO text of a route; a connection's is not a route's, the network's for routes is.
    dlg.m_strSO = vybranaTrasa && vybrany->GetDruh() == ccTrasa ? vybranaTrasa->GetSO() : sit->GetSOTras();
    // Taken before the dialog: it moves the counter past names in use and by its spin.
    const int32_t citac = sit->GetCitacTras();
    const int16_t cislo = sit->GetPosledniCisloTrasy();
    const int odpoved = dlg.Run(sit);
    if (odpoved == CVxcDlgNovaTrasa::VYSLEDEK_ZADEJ_BODY) {
        // A route given up leaves the marks as they were: the project the user saved stays
        // saved ("Konec" asked to save it, and its crossings counted as stale).
        const uint32_t zmenySite = sit->GetZmeny();
        const uint32_t zmenyProjektu = g_pProject->GetZmeny();
        sit->DalsiNazevTrasy(true);
        auto* trasa = new CVyxTrasa(sit, OrizniText(dlg.m_strNazev.c_str()), OrizniText(dlg.m_strPredpona.c_str()),
                                    dlg.m_nTypProudeni, sit->GetRez(), dlg.m_strPopis, dlg.m_strSO);
        try {
            sit->PridejTrasu(trasa);
        } catch (...) {
            delete trasa;
            throw;
        }
        for (;;) {
            {
                CVyxVEditoru editor(0, false);
                trasa->ZadejNovouTrasu();
            }
            if (!trasa->IsPrazdny())
                break;
            ui::Question q;
            q.kind = ui::Question::Kind::TaskDialog;
            q.owner = this;
            q.title = TITULEK_VYXCUT;
            q.icon = ui::Icon::Warning;
            q.instruction = L"Pro trasu nebyly zadány žádné body";
            q.text = FormatujZpravu(L"Pro trasu %ls nebyly zadány žádné body, zadat znovu?\n(v opačném případě bude "
                                    L"trasa vymazána)",
                                    trasa->GetName());
            q.buttons = {{2, L"Zadat znovu"}, {4, L"Vymazat"}};
            if (ui::prompter().ask(q).button == 2)
                continue;
            sit->SmazPotomka(trasa);
            // The name and number go back to the network for the next route.
            sit->SetCitacTras(citac);
            sit->SetPosledniCisloTrasy(cislo);
            VratZmeny(*sit, zmenySite);
            VratZmeny(*g_pProject, zmenyProjektu);
            NastavStavUlozeni(!g_pProject->MaNeulozeneZmeny());
            return;
        }
        if (sit->GetPocet() > 1)
            sit->UpravVyskuNapojeni();
        NastavAktualniObjekt(trasa, true);
    } else if (odpoved == CVxcDlgNovaTrasa::VYSLEDEK_VYBER) {
        {
            CVyxVEditoru editor(0, false);
            CVyxAutoTrasa auto_;
            // The first route built is the one the dialog described.
            auto_.m_Prvni = CVyxAutoTrasa::PrvniTrasa{OrizniText(dlg.m_strNazev.c_str()),
                                                      OrizniText(dlg.m_strPredpona.c_str()), dlg.m_strPopis,
                                                      dlg.m_strSO, dlg.m_nTypProudeni};
            auto_.RoutesFromLines(*sit);
        }
        if (sit->GetPocet() > 1)
            sit->UpravVyskuNapojeni();
        NastavAktualniObjekt(vybrany, true);
    }
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgMain::OnUkazVSituaci()
{
    CVyxObj* objekt = ObjektPolozky(m_Strom.GetSelectedItem());
    auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt);
    // The selection is left as it was: selecting the shown item again would keep the
    // others selected in the tree while the dialog kept the shown object alone.
    if (kontejner && objekt->JeDruhu(ccSit | ccTrasa | ccPripojka) && !kontejner->IsPrazdny()) {
        CVyxVEditoru editor(0, true);
        kontejner->UkazVSituaci(g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ), 1);
    }
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setStatusText(-5, std::wstring());
    if (Strom())
        Strom()->setFocus();
}

// A route or connection shows its drawn profile, as the tree pages do; networks have none.
void CVxcDlgMain::OnUkazVRezu()
{
    CVyxObj* objekt = ObjektPolozky(m_Strom.GetSelectedItem());
    auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt);
    // The route goes to its profile and back itself.
    if (kontejner && objekt->JeDruhu(ccTrasa | ccPripojka))
        kontejner->UkazVRezu(g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ), 2);
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setStatusText(-5, std::wstring());
    if (Strom())
        Strom()->setFocus();
}

// The selected row, its later siblings and all their descendants are expanded or
// collapsed, and their objects remember it for the next filling.
void CVxcDlgMain::OnRozbalVse(bool rozbalit)
{
    RozbalVse(m_Strom, rozbalit, [](CVyxObj* o, bool rozbaleny) {
        if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(o))
            kontejner->SetRozbaleny(rozbaleny);
    });
}

void CVxcDlgMain::OnUpravVlastnosti()
{
    CVyxObj* objekt = ObjektPolozky(m_Strom.GetSelectedItem());
    if (auto* sit = PretypujObj<CVyxSit>(objekt)) {
        if (UpravSit(sit))
            ui::send(this, WWVC_FROM_TAB, 0, POZADAVEK_PREKRESLI);
    } else if (objekt && objekt->GetDruh() == ccTrasa && m_pZalozky) {
        if (m_pZalozky->PrepniZalozku(0) != 0 || m_pZalozky->GetCurSel() != 0)
            return;
        // The routes page applies its values with its command 1037, to the route of its
        // selected row: among several routes it shows, the route chosen here is selected.
        if (CVyxTabsDialog* stranka = m_pZalozky->GetCurrentPage()) {
            if (auto* stromova = dynamic_cast<CVyxTabsTreeDialog*>(stranka)) {
                const CVyxObj* radek = stromova->VybranyObjekt();
                if (!radek || radek->GetTrasa() != objekt)
                    stromova->SelectObjectItem(objekt);
            }
            if (auto* tlacitko = stranka->control<QPushButton>(1037))
                tlacitko->click();
        }
    }
}

bool CVxcDlgMain::UpravSit(CVyxSit* sit)
{
    if (!sit)
        return false;
    CVxcDlgNovaSit dlg(L"Oprav parametry stávající sítě", this);
    dlg.NaplnZeSite(*sit, false);
    if (dlg.runModal() != ui::ResultOk)
        return false;
    dlg.ZapisDoSite(*sit);
    return true;
}

void CVxcDlgMain::OnObrat()
{
    CVyxObj* objekt = ObjektPolozky(m_Strom.GetSelectedItem());
    if (!objekt || objekt->GetDruh() != ccTrasa)
        return;
    auto* trasa = static_cast<CVyxTrasa*>(objekt);
    if (trasa->ObratStoku())
        NastavAktualniObjekt(trasa, true);
}

void CVxcDlgMain::OnSpoj()
{
    CVyxObj* objekt = ObjektPolozky(m_Strom.GetSelectedItem());
    if (!objekt || objekt->GetDruh() != ccTrasa)
        return;
    // Letting the trees go ends the page's edit mode: its fields are offered first.
    if (!StrankaPusti())
        return;
    auto* trasa = static_cast<CVyxTrasa*>(objekt);
    // The joined route goes, the selected one too when the chosen route leads into it: the
    // trees let go of their pointers first, and the route left becomes current.
    ui::send(this, WWVC_CLEAR_TREES);
    CVyxTrasa* zbyla = nullptr;
    if (trasa->VyberASpojTrasy(&zbyla) && zbyla)
        NastavAktualniObjekt(zbyla, true);
    else
        NaplnStrom();
}

void CVxcDlgMain::OnVymaz()
{
    if (!g_pProject || m_Strom.GetCount() <= 1)
        return;
    std::size_t pocetVybranych = 0;
    for (unsigned p = m_Strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED); p != 0;
         p = m_Strom.GetNextItem(p, TVGN_NEXTSELECTED))
        ++pocetVybranych;
    CVyxObj* dalsiAktualni = nullptr;
    if (m_Vyber.m_uRezim == CVxcVyberObjektu::STAVAJICI || pocetVybranych < 2) {
        const unsigned polozka = m_Strom.GetSelectedItem();
        if (polozka == 0 || polozka == m_Strom.GetRootItem())
            return;
        CVyxObj* objekt = ObjektPolozky(polozka);
        if (!objekt)
            return;
        std::wstring otazka;
        if (objekt->JeDruhu(ccSit))
            otazka = std::wstring(L"Opravdu smazat celou síť '") + objekt->GetName() + L"' včetně všech tras?";
        else if (objekt->JeDruhu(ccTrasa | ccPripojka))
            otazka = std::wstring(L"Opravdu smazat celou trasu '") + objekt->GetName() + L"' včetně všech dat?";
        else if (objekt->JeDruhu(ccXSit))
            otazka = std::wstring(L"Opravdu smazat celou stávající síť '") + objekt->GetName() + L"' včetně všech úseků?";
        else
            return;
        unsigned predchozi = m_Strom.GetNextItem(polozka, TVGN_PREVIOUS);
        dalsiAktualni = ObjektPolozky(predchozi != 0 ? predchozi : m_Strom.GetParentItem(polozka));
        if (ui::messageBox(this, otazka, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
            return;
        ui::send(this, WWVC_CLEAR_TREES);
        m_Vyber.Odeber(objekt);
        static_cast<CVyxBaseCont*>(objekt)->Smaz();
    } else {
        const std::wstring otazka = FormatujZpravu(
            L"Opravdu smazat všechny vybrané trasy / přípojky?\nVybráno %i tras", static_cast<int>(pocetVybranych));
        if (ui::messageBox(this, otazka, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
            return;
        std::vector<CVyxObj*> kopie(m_Vyber.m_Vybrane.begin(), m_Vyber.m_Vybrane.end());
        ui::send(this, WWVC_CLEAR_TREES);
        if (!kopie.empty())
            dalsiAktualni = kopie.front()->GetSit();
        // A connection joined on a route that goes too goes with that route.
        std::vector<CVyxObj*> zbyle;
        for (CVyxObj* o : kopie) {
            if (auto* pripojka = dynamic_cast<CVyxPripojka*>(o)) {
                const CVyxBod* napojeni = pripojka->GetBodNapojeni();
                const CVyxObj* hlavni = napojeni ? napojeni->GetTrasa() : nullptr;
                if (hlavni && std::find(kopie.begin(), kopie.end(), hlavni) != kopie.end())
                    continue;
            }
            zbyle.push_back(o);
        }
        m_Vyber.ZrusVse();
        for (CVyxObj* o : zbyle)
            if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(o))
                kontejner->Smaz();
    }
    if (dalsiAktualni && ObsahujeProjekt(dalsiAktualni)) {
        m_Vyber.m_pAktualni[m_Vyber.m_uRezim & 1] = dalsiAktualni;
        if (m_Vyber.m_uRezim == CVxcVyberObjektu::NAVRHOVANE)
            m_Vyber.m_Vybrane = {dalsiAktualni};
        m_uFiltr |= dalsiAktualni->GetDruh() & (ccTrasa | ccPripojka);
    } else {
        m_Vyber.ZrusVse();
    }
    NaplnStrom();
    if (Strom())
        Strom()->setFocus();
}
