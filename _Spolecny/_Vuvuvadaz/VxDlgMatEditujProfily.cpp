// The profile table of the material editor (the right half of CVxDlgMatEdituj).
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEditujProfily.h"

#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "os/Numbers.h"

#include <climits>
#include <cmath>

const wchar_t* const CHYBA_TRUBKA_BEZ_DIRY = L"OD - 2x stěna je menší než 0, trubka nemá díru";
const wchar_t* const CHYBA_PRUMER_NEODPOVIDA_DN = L"Zadaný průměr neodpovídá zadanému DN, nejprve změňte DN";
const wchar_t* const CHYBA_CHYBNY_VSTUP = L"Chybný vstup";

namespace {

// A number cut towards zero into the int range (the conversion of a value outside it is
// undefined); an undefined value gives 0.
int32_t orizniNaCele(double hodnota)
{
    // NaN has to be caught first: every comparison with it is false, so it would pass both range
    // tests and reach the cast.
    if (std::isnan(hodnota))
        return 0;
    if (hodnota >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (hodnota <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    // Just values strictly inside the range get here, and the cast drops the fraction: 2.9 gives 2
    // and -2.9 gives -2.
    return static_cast<int32_t>(hodnota);
}

} // namespace

// Takes the snapshot that the handlers use both as the input of a cell change and as the state to
// go back to when a new label is refused, so it must be taken before anything is stored.
RozmeryProfilu RozmeryProfilu::Z(const CVyxProfil& profil)
{
    RozmeryProfilu r;
    r.vnitrni = profil.GetVnitrni();
    r.stena = profil.GetStena();
    r.sirka = profil.GetSirka();
    return r;
}

// The two outputs are written only when the answer is true, so a caller must initialise them or
// test the result before reading them.
bool SousedniDN(int32_t dn, float& predchozi, float& nasledujici)
{
    // The limits keep both neighbours inside the table and off row 0: the lowest neighbour read is
    // row 1, the highest row POCET_DN - 1.
    if (dn < 2 || dn > POCET_DN - 2)
        return false;
    predchozi = DejDN(dn - 1);
    nasledujici = DejDN(dn + 1);
    return true;
}

// Works on copies and changes no profile. An edit of the OD or of the wall keeps the other of the
// two where the DN rule lets it, an edit of the ID keeps the outer diameter, and inner = outer - 2
// * wall ties the three together. The examples below assume inner 100 and wall 5, so outer 110,
// with neighbours 80 and 125.
KontrolaBunkyProfilu KontrolujBunkuProfilu(int32_t dn, const RozmeryProfilu& puvodni, int sloupec, double hodnota)
{
    KontrolaBunkyProfilu k;
    k.rozmery = puvodni;
    float dnp = 0.0f, dnn = 0.0f;
    // Without the DN rule dnp and dnn stay 0 and must not be compared, so the lambda and the wall
    // branch both test pravidloDN first.
    const bool pravidloDN = SousedniDN(dn, dnp, dnn);
    // The profile stores single precision; the bounds of the DN rule are compared in double.
    auto mimoDN = [&](float prumer) {
        // Ten per cent of tolerance on either side: with neighbours 80 and 125 a diameter is
        // outside from 72 down and from 137.5 up.
        return pravidloDN &&
               (static_cast<double>(prumer) <= 0.9 * dnp || static_cast<double>(prumer) >= 1.1 * dnn);
    };
    // A reference into the answer: the branches write their results straight into k.rozmery and
    // read the old numbers from puvodni.
    RozmeryProfilu& r = k.rozmery;
    switch (sloupec) {
    case SLP_OD: {
        const float vnejsi = static_cast<float>(hodnota);
        const float vnitrni = vnejsi - 2.0f * puvodni.stena;
        // An outer diameter whose inner one would leave the DN makes the neighbour's DN the
        // inner diameter.
        if (mimoDN(vnitrni))
            r.stena = (dnp >= vnitrni ? vnejsi - dnp : vnejsi - dnn) / 2.0f;
        // r.stena is the old wall or the one just derived, and both keep the typed outer diameter.
        // A typed 150 would leave inner 140, past 137.5, so the wall becomes (150 - 125) / 2 =
        // 12.5 and the inner diameter 125.
        r.vnitrni = vnejsi - 2.0f * r.stena;
        break;
    }
    case SLP_STENA: {
        const float stena = static_cast<float>(hodnota);
        float vnejsi = puvodni.vnitrni + 2.0f * puvodni.stena;
        // Tested before the DN adjustment, which could otherwise enlarge the outer diameter and
        // hide the error. With outer 110 a wall of 55 leaves exactly 0 and is refused, while 54
        // goes on.
        if (vnejsi - 2.0f * stena <= 0.0f) {
            k.prijato = false;
            k.chyba = CHYBA_TRUBKA_BEZ_DIRY;
            k.rozmery = puvodni;
            return k;
        }
        if (pravidloDN) {
            const float vnitrni = vnejsi - 2.0f * stena;
            // The typed wall is kept and the outer diameter gives way, here without the ten per
            // cent. Wall 20 in outer 110 would leave 70, below 80, so the outer becomes 80 + 40 =
            // 120 and the inner ends at 80.
            if (vnitrni <= dnp)
                vnejsi = dnp + 2.0f * stena;
            else if (vnitrni >= dnn)
                vnejsi = dnn + 2.0f * stena;
        }
        r.stena = stena;
        r.vnitrni = vnejsi - 2.0f * stena;
        break;
    }
    case SLP_ID: {
        const float vnitrni = static_cast<float>(hodnota);
        // Unlike an OD edit, which adjusts the wall, a diameter outside the DN is refused here. r
        // has not been touched yet, so the answer still holds the old values.
        if (mimoDN(vnitrni)) {
            k.prijato = false;
            k.chyba = CHYBA_PRUMER_NEODPOVIDA_DN;
            return k;
        }
        // The outer diameter stays.
        r.stena = (2.0f * puvodni.stena + puvodni.vnitrni - vnitrni) / 2.0f;
        // The wall above has taken up the whole difference: a typed 104 gives (10 + 100 - 104) / 2
        // = 3 and the outer diameter stays 110.
        r.vnitrni = vnitrni;
        break;
    }
    case SLP_SIRKA:
        r.sirka = OrizniNaSirku(hodnota);
        break;
    default:
        break;
    }
    // A number beyond single precision would be stored as infinity.
    if (!std::isfinite(r.vnitrni) || !std::isfinite(r.stena)) {
        k.prijato = false;
        k.chyba = CHYBA_CHYBNY_VSTUP;
        // The unusable numbers are already in the answer through r, so the old values have to be
        // put back for a refusal to leave the profile unchanged.
        k.rozmery = puvodni;
    }
    return k;
}

// Repeats the arithmetic of the check without the DN rule. The check has stored its values by
// then, and typing a stored value again changes nothing: with inner 100 and wall 5, the wall text
// "5" gives 10 + 100 - 10 = 100.
RozmeryProfilu PouzijBunkuProfilu(const RozmeryProfilu& puvodni, int sloupec, const std::wstring& text)
{
    RozmeryProfilu r = puvodni;
    switch (sloupec) {
    case SLP_OD:
        r.vnitrni = static_cast<float>(CtiCeleCislo(text)) - 2.0f * puvodni.stena;
        break;
    case SLP_STENA: {
        const float stena = static_cast<float>(CtiDesetinneCislo(text));
        r.vnitrni = 2.0f * puvodni.stena + puvodni.vnitrni - 2.0f * stena;
        r.stena = stena;
        break;
    }
    case SLP_ID: {
        const float vnitrni = static_cast<float>(CtiDesetinneCislo(text));
        r.stena = (2.0f * puvodni.stena + puvodni.vnitrni - vnitrni) / 2.0f;
        r.vnitrni = vnitrni;
        break;
    }
    case SLP_SIRKA:
        // The conversion wraps modulo 2^32, so -5 is stored as 4294967291 and TextBunkyProfilu
        // turns it back into -5.
        r.sirka = static_cast<uint32_t>(CtiCeleCislo(text));
        break;
    default:
        break;
    }
    return r;
}

// Answers the text callbacks of the editor's table. The texts are made from the profile at each
// request, so after an edit the rows need no new texts, just a repaint.
std::wstring TextBunkyProfilu(const CVyxProfil& profil, int sloupec, bool kruh)
{
    switch (sloupec) {
    case -1:
    case SLP_PROFIL:
        return profil.GetPopis();
    case SLP_OD:
        return os::formatFixed(profil.GetVnejsi(), 0);
    case SLP_STENA:
        return os::formatFixed(profil.GetStena(), 2);
    case SLP_ID:
        return os::formatFixed(profil.GetVnitrni(), 1);
    case SLP_DN: {
        const int32_t dn = profil.GetDN();
        return dn >= 0 && dn < POCET_DN ? std::wstring(TabulkaDN[dn].popis) : std::wstring();
    }
    case SLP_SIRKA:
        // The width is kept as the int the user typed (a negative one included).
        return std::to_wstring(kruh ? orizniNaCele(profil.GetVnitrni()) : static_cast<int32_t>(profil.GetSirka()));
    default:
        return std::wstring();
    }
}

double CtiDesetinneCislo(const std::wstring& text)
{
    double hodnota = 0.0;
    os::parseLeadingDouble(text, hodnota);
    return hodnota;
}

int32_t CtiCeleCislo(const std::wstring& text)
{
    // Parsed into a wider type so that the two tests can still see an overflow: 3000000000 becomes
    // INT32_MAX rather than a wrapped negative number.
    long long hodnota = 0;
    os::parseLeadingInt(text, hodnota);
    if (hodnota > INT32_MAX)
        return INT32_MAX;
    if (hodnota < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(hodnota);
}

uint32_t OrizniNaSirku(double hodnota)
{
    // The int the user typed, kept bit for bit in the unsigned field as the catalogue stores it.
    return static_cast<uint32_t>(orizniNaCele(hodnota));
}

// ---------------------------------------------------------------------------------------
// The editor's handlers

#if __has_include("_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h")

#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VxDlgGetDN.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "ui/Prompter.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <vector>

using namespace treelist;

namespace {

// The DN column's list: the labels of the DN table ended by a null pointer.
const void* SeznamDN()
{
    // Built once and kept for the life of the program, because the tree list gets the bare address
    // and the array must not go away behind it.
    static const auto seznam = [] {
        std::array<const wchar_t*, POCET_DN + 1> s{};
        for (int32_t i = 0; i < POCET_DN; ++i)
            s[static_cast<std::size_t>(i)] = TabulkaDN[static_cast<std::size_t>(i)].popis;
        return s;
    }();
    return seznam.data();
}

std::vector<std::wstring> PopisyDN()
{
    std::vector<std::wstring> popisy;
    for (const RadekDN& radek : TabulkaDN)
        popisy.emplace_back(radek.popis);
    return popisy;
}

// Turns the label chosen in the drop-down list back into its index. The match is exact and -1
// means no such label, which UlozBunkuProfilu takes as no change.
int RadekDNPodlePopisu(const std::wstring& popis)
{
    for (int32_t i = 0; i < POCET_DN; ++i)
        if (popis == TabulkaDN[static_cast<std::size_t>(i)].popis)
            return i;
    return -1;
}

// Orders the rows by ascending DN; a row without a profile counts as -1 and comes first. The item
// data is followed as it is, so sorting needs rows whose profiles are still alive.
int PorovnejDN(LParam a, LParam b, LParam)
{
    const auto* pa = reinterpret_cast<const CVyxProfil*>(a);
    const auto* pb = reinterpret_cast<const CVyxProfil*>(b);
    const int32_t da = pa ? pa->GetDN() : -1;
    const int32_t db = pb ? pb->GetDN() : -1;
    return da < db ? -1 : (da > db ? 1 : 0);
}

// Whether a row's item data is still a profile of the catalogue. The rows outlive the
// profiles for a moment when a material is deleted or replaced, and the tree list may
// report a selection change of such a row: only pointers found here are followed.
bool JeProfilVKatalogu(const CVyxSezMaterialu* katalog, const CVyxProfil* profil)
{
    if (katalog == nullptr || profil == nullptr)
        return false;
    // Just addresses are compared and profil itself is not dereferenced, which is what allows the
    // question to be asked about a pointer to a deleted profile.
    for (const auto& [nazev, material] : katalog->GetMaterialy()) {
        if (material == nullptr)
            continue;
        for (const auto& [dn, p] : material->GetProfily())
            if (p.get() == profil)
                return true;
    }
    return false;
}

std::wstring OrizniKod(const std::wstring& text)
{
    constexpr std::size_t MAX = CVxDlgMatEdituj::MAX_KOD;
    return text.size() > MAX ? text.substr(0, MAX) : text;
}

// Stores the values of a profile; the labels are rebuilt (which may refuse, leaving the
// values set).
void UlozRozmery(CVyxProfil& profil, const RozmeryProfilu& r)
{
    // The width goes first because NastavRozmery may throw. An equal width is not set again, and
    // callers undo a failed store through VratRozmery.
    if (profil.GetSirka() != r.sirka)
        profil.NastavSirku(r.sirka);
    profil.NastavRozmery(r.vnitrni, r.stena);
}

// Puts the values back after a refused label; the old values had a label.
void VratRozmery(CVyxProfil& profil, const RozmeryProfilu& r)
{
    // Called from catch blocks that still have to report the first error, so a second one is
    // swallowed here.
    try {
        UlozRozmery(profil, r);
    } catch (const CVyxException&) {
    }
}

} // namespace

void CVxDlgMatEdituj::CreateProfileList()
{
    const Dword styl =
        WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT;
    if (!m_Profily.CreateFromPlaceholder(styl, IDC_PROFILY_RAMEC, *m_pMistoProfilu, IDC_PROFILY))
        return;
    const int sirka = SirkaKlientaProfilu();

    // The first five columns take 80 + 4 * 60 = 320 and 20 more are left free. A client width of
    // 500 gives the last column 160; a width of 300 gives -40, which the loop turns into a weight
    // of 40.
    struct {
        const wchar_t* text;
        int sirka;
    } const sloupce[SLP_POCET] = {{L"Profil", 80}, {L"OD", 60}, {L"Stěna", 60}, {L"ID", 60}, {L"DN", 60},
                                  {L"Sirka", sirka - 340}};
    for (int i = 0; i < SLP_POCET; ++i) {
        std::wstring text = sloupce[i].text;
        LvColumn sloupec;
        sloupec.mask = 0x90000007;
        sloupec.fmt = 0;
        sloupec.cx = sloupce[i].sirka;
        sloupec.pszText = text.data();
        sloupec.cchTextMax = 256;
        // Without room for the last column it takes what is left, by weight.
        if (sloupec.cx < 0) {
            sloupec.mask = 0x9000000D;
            sloupec.cx = -sloupec.cx;
        }
        m_Profily.SendMessage(TLM_INSERTCOLUMN, static_cast<WParam>(i), reinterpret_cast<LParam>(&sloupec));
    }

    // Edit boxes: Enter commits and moves down, the editor fills the cell; the DN column a
    // drop-down list of the table's labels that opens at once.
    struct {
        int sloupec;
        WParam rezim;
        unsigned druh;
    } const editace[] = {{SLP_OD, 0x905, 0x02}, {SLP_ID, 0x1905, 0x04}, {SLP_STENA, 0x1105, 0x04},
                         {SLP_DN, 0x238D, 0}, {SLP_SIRKA, 0x2905, 0x04}};
    for (const auto& e : editace) {
        if (e.sloupec == SLP_DN) {
            m_Profily.SendMessage(TLM_SETCOLUMNEDIT, e.rezim, reinterpret_cast<LParam>(SeznamDN()));
            continue;
        }
        m_Profily.SendMessage(TLM_SETCOLUMNINPUT, static_cast<WParam>(e.sloupec), static_cast<LParam>(0xFFFFFF00u));
        m_Profily.SendMessage(TLM_SETCOLUMNEDIT, e.rezim, 0);
        m_Profily.SendMessage(TLM_SETCOLUMNINPUT, static_cast<WParam>(e.sloupec), static_cast<LParam>(e.druh));
    }
    m_Profily.SetExtendedStyle(0x400F0000);
    TvSortCb razeni;
    razeni.hParent = TVI_ROOT;
    razeni.lpfnCompare = PorovnejDN;
    m_Profily.SortChildrenCB(razeni);

    auto spoj = [this](int id, void (CVxDlgMatEdituj::*obsluha)()) {
        if (auto* tlacitko = control<QPushButton>(id))
            connect(tlacitko, &QPushButton::clicked, this, [this, obsluha] { (this->*obsluha)(); });
    };
    spoj(IDC_PRIDEJ_PROFIL, &CVxDlgMatEdituj::OnPridejProfil);
    spoj(IDC_VYMAZ_PROFIL, &CVxDlgMatEdituj::OnVymazProfil);
    spoj(IDC_VYMAZ_VSE, &CVxDlgMatEdituj::OnVymazVsechnyProfily);
    spoj(IDC_GENERUJ, &CVxDlgMatEdituj::OnGenerujProfily);
}

// The label is set up by VlozRadekProfilu; the other cells are marked here to ask for their text
// through TVN_GETDISPINFOW.
void CVxDlgMatEdituj::InsertProfile(CVyxProfil* profil)
{
    if (profil == nullptr || m_Profily.GetSafeHwnd() == 0)
        return;
    const unsigned polozka = VlozRadekProfilu(profil);
    if (polozka == 0)
        return;
    const CVyxMaterial* material = profil->GetMaterial();
    // A circle gets cells 1 to 4, other shapes 1 to 5; a profile without a material is treated as
    // a circle.
    const int posledni = material && material->GetTvar() != TVAR_KRUH ? SLP_SIRKA : SLP_DN;
    for (int sloupec = SLP_OD; sloupec <= posledni; ++sloupec)
        m_Profily.SetCellTextCallback(polozka, sloupec);
}

void CVxDlgMatEdituj::AdjustProfileColumns(CVyxMaterial* material)
{
    if (m_Profily.GetSafeHwnd() == 0)
        return;
    const bool kruh = material == nullptr || material->GetTvar() == TVAR_KRUH;
    LvColumn sirka;
    sirka.mask = 0x20000002;
    if (kruh) {
        // Hidden: the control keeps the width as the column's fixed width and shows it 0 wide.
        sirka.fmt = 0x20000000;
        sirka.cx = 0;
    } else {
        // Back to its kept width as a normal column.
        sirka.fmt = 0;
        sirka.cx = 0x44332211;
    }
    m_Profily.SetColumn(SLP_SIRKA, sirka);
    std::wstring zahlavi = kruh ? L"ID" : L"Výška";
    LvColumn text;
    text.mask = LVCF_TEXT;
    text.pszText = zahlavi.data();
    text.cchTextMax = static_cast<int>(zahlavi.size()) + 1;
    m_Profily.SetColumn(SLP_ID, text);
    // Rows inserted while the material was a circle have no width cell to ask for.
    if (!kruh)
        for (unsigned p = m_Profily.GetRootItem(); p != 0; p = m_Profily.GetNextSiblingItem(p))
            m_Profily.SetCellTextCallback(p, SLP_SIRKA);
}

bool CVxDlgMatEdituj::ZpracujOznameniProfilu(const ui::Notification& oznameni, ui::Result& vysledek)
{
    auto* hlavicka = static_cast<NmHdr*>(oznameni.data);
    if (hlavicka == nullptr)
        return false;
    vysledek = 0;
    switch (hlavicka->code) {
    case TVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NmTvDispInfo&>(*hlavicka);
        auto* profil = reinterpret_cast<CVyxProfil*>(info.item.lParam);
        // The notice of a dead row counts as handled, but its text is left alone because the
        // profile can no longer be read.
        if (!(info.item.mask & TVIF_TEXT) || !JeProfilVKatalogu(m_pKatalog, profil))
            return true;
        const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
        const CVyxMaterial* material = profil->GetMaterial();
        const bool kruh = material == nullptr || material->GetTvar() == TVAR_KRUH;
        try {
            // A negative size would turn into a huge unsigned one, so it is raised to 0, which
            // KopirujCRetezec refuses with an exception that is shown below.
            KopirujCRetezec(info.item.pszText, static_cast<std::size_t>(std::max(info.item.cchTextMax, 0)),
                            TextBunkyProfilu(*profil, sloupec, kruh));
        } catch (const CVyxException& e) {
            UkazVyjimku(e, this);
            vysledek = 1;
        }
        return true;
    }
    case TVN_SETDISPINFOW:
        vysledek = UlozBunkuProfilu(reinterpret_cast<NmTvDispInfo&>(*hlavicka));
        return true;
    case TVN_SELCHANGEDW: {
        const auto& zmena = reinterpret_cast<const NmTreeView&>(*hlavicka);
        // Has to run while m_hVybranyProfil and m_pProfilKodu still describe the row being left;
        // after the next two lines the typed codes would have no owner.
        UlozKodyProfilu(m_hVybranyProfil);
        m_hVybranyProfil = static_cast<unsigned>(zmena.itemNew.hItem);
        m_pProfilKodu = ProfilPolozky(m_hVybranyProfil);
        auto* montaz = control<QLineEdit>(IDC_KOD_MONTAZ);
        auto* material = control<QLineEdit>(IDC_KOD_MATERIAL);
        auto text = [](const std::wstring& kod) {
            return QString::fromWCharArray(kod.data(), static_cast<qsizetype>(kod.size()));
        };
        if (montaz)
            montaz->setText(text(m_pProfilKodu ? m_pProfilKodu->GetKodMaterial() : std::wstring()));
        if (material)
            material->setText(text(m_pProfilKodu ? m_pProfilKodu->GetKodMontaz() : std::wstring()));
        return true;
    }
    default:
        return false;
    }
}

bool CVxDlgMatEdituj::JeVybranRadek() const
{
    return m_pSeznam && !m_pSeznam->selectedItems().isEmpty();
}

CVyxProfil* CVxDlgMatEdituj::ProfilPolozky(unsigned polozka) const
{
    if (polozka == 0 || m_Profily.GetSafeHwnd() == 0)
        return nullptr;
    auto* profil = reinterpret_cast<CVyxProfil*>(m_Profily.SendMessage(TLM_GETITEMDATA, 0, static_cast<LParam>(polozka)));
    return JeProfilVKatalogu(m_pKatalog, profil) ? profil : nullptr;
}

void CVxDlgMatEdituj::UlozKodyProfilu(unsigned polozka)
{
    // Only into the profile whose codes the edits show (a handle may be reused by then).
    CVyxProfil* profil = ProfilPolozky(polozka);
    if (profil == nullptr || profil != m_pProfilKodu)
        return;
    auto* montaz = control<QLineEdit>(IDC_KOD_MONTAZ);
    auto* material = control<QLineEdit>(IDC_KOD_MATERIAL);
    // Unchanged codes leave the catalogue unchanged (no question about saving).
    if (montaz) {
        // Cut before the comparison, so an overlong text whose beginning equals the stored code is
        // not taken as a change.
        const std::wstring kod = OrizniKod(montaz->text().toStdWString());
        if (kod != profil->GetKodMaterial())
            profil->NastavKodMaterial(kod);
    }
    if (material) {
        const std::wstring kod = OrizniKod(material->text().toStdWString());
        if (kod != profil->GetKodMontaz())
            profil->NastavKodMontaz(kod);
    }
}

// Decides whether a typed cell may be committed: 0 accepts it, another number refuses it and keeps
// the edit open. An accepted value is stored here at once, before the commit reaches
// UlozBunkuProfilu.
ui::Result CVxDlgMatEdituj::OnValidateProfileCell(ui::WParam editor, ui::LParam zaznam)
{
    auto* konec = reinterpret_cast<NmTvEndEdit*>(zaznam);
    if (konec == nullptr || konec->item.pszText == nullptr)
        return 0;
    auto* profil = reinterpret_cast<CVyxProfil*>(konec->item.lParam);
    if (!JeProfilVKatalogu(m_pKatalog, profil))
        return 0;
    const int sloupec = konec->item.cChildren;
    const RozmeryProfilu puvodni = RozmeryProfilu::Z(*profil);
    KontrolaBunkyProfilu kontrola =
        KontrolujBunkuProfilu(profil->GetDN(), puvodni, sloupec, CtiDesetinneCislo(konec->item.pszText));
    if (kontrola.prijato) {
        try {
            UlozRozmery(*profil, kontrola.rozmery);
            if (CVyxMaterial* material = profil->GetMaterial())
                material->OznacZmenu();
            return 0;
        } catch (const CVyxException& e) {
            // A value whose label cannot be built is refused: the profile keeps its values
            // and the edit stays open.
            VratRozmery(*profil, puvodni);
            UkazVyjimku(e, this);
            return 1;
        }
    }
    QWidget* okno = ProfilyWidget() ? ProfilyWidget()->ChildWidget(static_cast<WindowHandle>(editor)) : nullptr;
    // The cast gives null for a missing widget or another kind of edit, and then the refusal goes
    // without a balloon.
    if (auto* edit = dynamic_cast<CCheckedEdit*>(okno))
        edit->ShowErrorBalloon(edit->TextBalonku().c_str(), kontrola.chyba.c_str());
    // A refusal must not answer 0, so an empty message would count as 1; "Chybný vstup" gives 12.
    return static_cast<ui::Result>(std::max<std::size_t>(kontrola.chyba.size(), 1));
}

ui::Result CVxDlgMatEdituj::UlozBunkuProfilu(NmTvDispInfo& info)
{
    auto* profil = reinterpret_cast<CVyxProfil*>(info.item.lParam);
    if (info.item.pszText == nullptr || !JeProfilVKatalogu(m_pKatalog, profil))
        return 0;
    const int sloupec = info.item.cChildren;
    const std::wstring text = info.item.pszText;
    const RozmeryProfilu puvodni = RozmeryProfilu::Z(*profil);
    try {
        if (sloupec == SLP_DN) {
            // Another profile of the material with that DN refuses the change.
            const int radek = RadekDNPodlePopisu(text);
            // An unknown label or a refused change ends here, with nothing sorted again and the
            // material not marked as changed.
            if (radek < 0 || !profil->ZmenDN(radek, true))
                return 0;
            TvSortCb razeni;
            razeni.hParent = TVI_ROOT;
            razeni.lpfnCompare = PorovnejDN;
            m_Profily.SortChildrenCB(razeni);
        } else {
            UlozRozmery(*profil, PouzijBunkuProfilu(puvodni, sloupec, text));
        }
        profil->VytvorPopis();
        if (CVyxMaterial* material = profil->GetMaterial())
            material->OznacZmenu();
    } catch (const CVyxException& e) {
        if (sloupec != SLP_DN)
            VratRozmery(*profil, puvodni);
        UkazVyjimku(e, this);
        return 1;
    }
    if (ProfilyWidget())
        ProfilyWidget()->Viewport()->update();
    return 0;
}

// Adds the next free DN, searching from the DN of the selected profile, or from 0 when none is
// selected. If that search finds nothing, the user may let it start again from 0.
void CVxDlgMatEdituj::OnPridejProfil()
{
    if (!JeVybranRadek())
        return;
    CVyxMaterial* material = MaterialVybranehoRadku();
    if (material == nullptr) {
        UkazVyjimku(CVyxException("Nenalezena datová položka materiálu", __LINE__, __FILE__), this);
        return;
    }
    const CVyxProfil* vybrany = ProfilPolozky(m_Profily.GetSelectedItem());
    const int32_t od = vybrany ? vybrany->GetDN() : 0;
    int32_t dn = material->DejVolneDN(od);
    if (dn < 0) {
        if (od == 0) {
            ui::messageBox(this, L"Nelze přidat již další DN !!", s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Error);
            return;
        }
        if (ui::messageBox(this, L"Nelze přidat již další DN, přidat od začátku?", s_strTitulekZprav,
                           ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
            return;
        dn = material->DejVolneDN(0);
        if (dn < 0) {
            ui::messageBox(this, L"Nelze přidat již další DN !!", s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Error);
            return;
        }
    }
    CVyxProfil* novy = nullptr;
    if (!material->PridejProfil(dn, &novy))
        return;
    InsertProfile(novy);
    TvSortCb razeni;
    razeni.hParent = TVI_ROOT;
    razeni.lpfnCompare = PorovnejDN;
    m_Profily.SortChildrenCB(razeni);
    if (ProfilyWidget())
        ProfilyWidget()->setFocus();
}

void CVxDlgMatEdituj::OnVymazProfil()
{
    if (m_nRezim != 0)
        return;
    const unsigned polozka = m_Profily.GetSelectedItem();
    CVyxProfil* profil = ProfilPolozky(polozka);
    if (profil == nullptr)
        return;
    if (profil->JePouzivan()) {
        ui::messageBox(nullptr, L"Profil je používán, nelze jej vymazat", s_strTitulekZprav, ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    // Read before the deletion, after which profil must not be used.
    CVyxMaterial* material = profil->GetMaterial();
    // The row goes before the profile: leaving it stores the code edits into its profile.
    const unsigned sloupec = m_Profily.GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN);
    const unsigned dalsi = m_Profily.GetNextItem(polozka, TVGN_NEXTVISIBLE);
    // Moving the selection away first lets the selection notice run while the row and its profile
    // still exist.
    if (dalsi != 0)
        m_Profily.SendMessage(TLM_SELECTCELL, sloupec, static_cast<LParam>(dalsi));
    m_Profily.DeleteItem(polozka);
    // Without a next row nothing was selected in advance, so the selection falls to the row that
    // is now last.
    if (m_Profily.GetSelectedItem() == 0) {
        const unsigned posledni = m_Profily.GetNextItem(TVI_ROOT, TVGN_LASTVISIBLE);
        if (posledni != 0)
            m_Profily.SendMessage(TLM_SELECTCELL, sloupec, static_cast<LParam>(posledni));
    }
    if (material && material->VymazProfil(profil))
        material->OznacZmenu();
    if (ProfilyWidget())
        ProfilyWidget()->setFocus();
}

void CVxDlgMatEdituj::OnVymazVsechnyProfily()
{
    if (ui::messageBox(this, L"Opravdu vymazat všechny profily?\ntento krok je nevratný", s_strTitulekZprav,
                       ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
        return;
    if (!JeVybranRadek())
        return;
    CVyxMaterial* material = MaterialVybranehoRadku();
    if (material == nullptr) {
        UkazVyjimku(CVyxException("Chyba při načítání položky materiálu", __LINE__, __FILE__), this);
        return;
    }
    // The rows first: their selection notice stores the code edits into a live profile.
    m_Profily.DeleteAllItems();
    material->VymazProfily();
    // Used profiles stay in the catalogue; they stay in the table too.
    for (const auto& [dn, profil] : material->GetProfily())
        InsertProfile(profil.get());
}

void CVxDlgMatEdituj::OnGenerujProfily()
{
    CVxDlgGetDN dialog(this, PopisyDN());
    // The preset range covers the whole table, indexes 0 to POCET_DN - 1. A cancelled dialog
    // leaves before any row is touched.
    dialog.m_nOd = 0;
    dialog.m_nDo = POCET_DN - 1;
    if (dialog.runModal() != ui::ResultOk)
        return;
    // The rows go before the material's profiles are generated anew, so their selection notice
    // still finds living profiles.
    m_Profily.DeleteAllItems();
    CVyxMaterial* material = JeVybranRadek() ? MaterialVybranehoRadku() : nullptr;
    if (material == nullptr) {
        UkazVyjimku(CVyxException("Chyba při načítání položky materiálu", __LINE__, __FILE__), this);
        return;
    }
    try {
        material->VytvorRaduProfilu(dialog.m_nOd, dialog.m_nDo);
    } catch (const CVyxException& e) {
        // A failure is reported but does not end the handler: the table is filled again with
        // whatever the material then holds.
        UkazVyjimku(e, this);
    }
    for (const auto& [dn, profil] : material->GetProfily())
        InsertProfile(profil.get());
    m_Profily.SendMessage(TLM_SELECTCELL, 0, 0);
    if (ProfilyWidget())
        ProfilyWidget()->setFocus();
}

#endif
