/*
 * Edits the datum-line breaks of one route's section directly in the route's own data: the break
 * map and the base level are references, so an edit takes effect at once, OK only marks the route
 * changed and Cancel writes the copies back. The list stores no texts. Each row carries the
 * position of its break in the map, and OnNotify computes a cell when the list asks for it,
 * through Lom. Finished cell edits and base-level changes arrive in onMessage. Adding or deleting
 * a break shifts the positions, so both end by refilling the list.
 */
#include "_Dialogs/VxcDlgLomySR.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListData.h"
#include "_Spolecny/Dialogs/TreeList/TreeListEditor.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cwchar>

using namespace treelist;

namespace {

constexpr const wchar_t* kTitulekZprav = L"Quinzův řez";
constexpr Dword kStylSeznamuLomu = 0x5080102F;
constexpr Dword kRozsirenyStylLomu = 0x400D0000;
// In-place edit with the validated edit; decimal numbers.
constexpr unsigned EDITACE = 0x105;
// Accepts a decimal comma or point and trailing blanks, but nothing else after the number: "12,5 "
// gives 12.5, while "12,5m" is refused. On failure hodnota keeps its old value.
bool prectiCislo(const wchar_t* text, double& hodnota)
{
    if (!text)
        return false;
    std::wstring t = text;
    for (wchar_t& c : t)
        if (c == L',')
            c = L'.';
    wchar_t* konec = nullptr;
    const double v = std::wcstod(t.c_str(), &konec);
    // Nothing was converted: the text is empty or does not begin with a number.
    if (konec == t.c_str())
        return false;
    while (konec && *konec == L' ')
        ++konec;
    if (konec && *konec)
        return false;
    hodnota = v;
    return true;
}

} // namespace

// The route must not be null and must outlive the dialog, because m_Lomy and m_dZakladni refer
// into its section. The two backups are copies taken here, before any control can change the
// values.
CVxcDlgLomySR::CVxcDlgLomySR(CVyxTrasa* trasa, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Přidej / vymaž lomy S.R.", 150, IDC_NAPOVEDA), m_pTrasa(trasa),
      m_Lomy(trasa->GetRez().m_LomySR), m_dZakladni(trasa->GetRez().m_dSR), m_ZalohaLomu(trasa->GetRez().m_LomySR),
      m_dZalohaZakladni(trasa->GetRez().m_dSR)
{
    setWindowTitle(QStringLiteral("Srovnávací rovina"));
    QVBoxLayout* sloupec = VytvorSloupecDialogu();
    auto* mrizka = new QGridLayout;
    auto* nazev = ui::withControlId(new QLineEdit, IDC_TRASA);
    nazev->setReadOnly(true);
    m_pZakladni = ui::withControlId(new CDoubleEdit(1, false, -1000.0, L"Musíte zadat desetinné číslo!!", L"Chybný vstup"),
                                    IDC_ZAKLADNI_SR);
    m_pSpin = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 2000.0, -0.5, 0.0), IDC_SPIN);
    auto* sr = new QHBoxLayout;
    sr->addWidget(m_pZakladni);
    sr->addWidget(m_pSpin);
    sr->addStretch(1);
    mrizka->addWidget(new QLabel(QStringLiteral("Řez pro trasu:")), 0, 0);
    mrizka->addWidget(nazev, 0, 1);
    mrizka->addWidget(new QLabel(QStringLiteral("Základní SR:")), 1, 0);
    mrizka->addLayout(sr, 1, 1);
    sloupec->addLayout(mrizka);

    auto* stred = new QHBoxLayout;
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO);
    misto->setMinimumSize(250, 160);
    auto* rozvrh = new QVBoxLayout(misto);
    rozvrh->setContentsMargins(0, 0, 0, 0);
    stred->addWidget(misto, 1);
    auto* tlacitka = new QVBoxLayout;
    auto tlacitko = [&](int id, int ikona, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // Qt can let an auto-default button take Enter in a dialog, and Enter here confirms a
        // typed value.
        b->setAutoDefault(false);
        if (ui::hasIcon(ikona)) {
            b->setIcon(ui::icon(ikona));
            b->setIconSize(QSize(24, 24));
        }
        tlacitka->addWidget(b);
        return b;
    };
    tlacitko(IDC_PRIDEJ, 603, "Přidej");
    tlacitko(IDC_VYMAZ, 601, "Vymaž");
    tlacitko(IDC_UKAZ, 157, "Ukaž");
    tlacitka->addStretch(1);
    stred->addLayout(tlacitka);
    sloupec->addLayout(stred, 1);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(sloupec, QStringLiteral("Cancel"));
    (void)ok;
    (void)zrusit;

    // The callbacks capture this dialog. An exception from OnNotify is reported here and does not
    // travel back into the list; onMessage has its own handler for the same purpose.
    m_pMisto = std::make_unique<TreeListWidgetSite>(
        *this, IDC_MISTO,
        [this](NmHdr& hlavicka) -> LResult {
            try {
                return OnNotify(hlavicka);
            } catch (const std::exception& e) {
                UkazVyjimku(e, this);
                return 1;
            }
        },
        [this](unsigned zprava, WParam w, LParam l) { return static_cast<LResult>(onMessage(zprava, w, l)); });

    AddToolTip(IDC_PRIDEJ, L"Přidá lom srovnávací roviny");
    AddToolTip(IDC_VYMAZ, L"Vymaže aktivní lom srovnávací roviny");
    AddToolTip(IDC_UKAZ, L"Ukáže v řezu lom srovnávací roviny");
    AddToolTip(IDC_ZAKLADNI_SR, L"Základní srovnávací rovina");
    AddToolTip(ui::ResultOk, L"Opustí dialog a aplikuje změny SR");
    AddToolTip(ui::ResultCancel, L"Opustí dialog bez provedených změn SR");
}

// The list window is destroyed explicitly while all members still exist, so a notice sent during
// its destruction still meets a complete dialog.
CVxcDlgLomySR::~CVxcDlgLomySR() { m_Seznam.DestroyWindow(); }

bool CVxcDlgLomySR::initDialog()
{
    CVxAcDialog::initDialog();
    if (auto* e = control<QLineEdit>(IDC_TRASA))
        e->setText(QString::fromStdWString(m_pTrasa->GetNazev()));
    wchar_t text[64];
    // The edit shows one decimal only: a base of 245.37 appears as 245.4 while the route keeps
    // 245.37. That is why onMessage ignores this edit when nothing was typed into it.
    std::swprintf(text, 64, L"%.*f", 1, m_dZakladni);
    m_pZakladni->setText(QString::fromWCharArray(text));
    m_pSpin->SetBuddy(m_pZakladni);
    if (m_Seznam.CreateFromPlaceholder(kStylSeznamuLomu, IDC_MISTO, *m_pMisto, IDC_SEZNAM)) {
        m_Seznam.InsertColumn(0, L"Staničení", LVCFMT_LEFT, 100);
        m_Seznam.InsertColumn(1, L"Odskok", LVCFMT_RIGHT, 60);
        m_Seznam.InsertColumn(2, L"SR", LVCFMT_RIGHT, 80);
        // Only the level and the jump can be edited. The station is the key of the map and stays
        // read-only.
        for (int sloupec : {2, 1}) {
            m_Seznam.SetColumnEdit(sloupec, EDITACE, nullptr);
            m_Seznam.SetColumnInput(sloupec, EDITACE_DESETINNE_CISLO, 0);
        }
        m_Seznam.SetExtendedStyle(kRozsirenyStylLomu);
        NaplnSeznam();
    }
    // Connects a button to a member handler and reports its exceptions here, since Qt does not
    // support exceptions leaving a slot into its event loop.
    auto klik = [this](int id, void (CVxcDlgLomySR::*obsluha)()) {
        if (auto* b = control<QPushButton>(id))
            connect(b, &QPushButton::clicked, this, [this, obsluha] {
                try {
                    (this->*obsluha)();
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                }
            });
    };
    klik(IDC_PRIDEJ, &CVxcDlgLomySR::OnPridej);
    klik(IDC_VYMAZ, &CVxcDlgLomySR::OnVymaz);
    klik(IDC_UKAZ, &CVxcDlgLomySR::OnUkaz);
    return true;
}

void CVxcDlgLomySR::NaplnSeznam()
{
    if (!m_Seznam.GetSafeHwnd())
        return;
    m_Seznam.DeleteAllItems();
    for (std::size_t i = 0; i < m_Lomy.size(); ++i) {
        // The row keeps the map position as its parameter, in ascending station order. It is valid
        // only until a break is added or removed.
        const unsigned radek = m_Seznam.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                                     static_cast<LParam>(i), TVI_ROOT, TVI_LAST);
        for (int sloupec : {1, 2})
            m_Seznam.SetCellTextCallback(radek, sloupec);
    }
}

// Walks the map and adds up the jumps before the wanted break. With base 200 and jumps 5 and -2,
// index 1 gives predTim 205 and skok -2, so the level after it is 203. An index past the end
// returns false and leaves the outputs untouched.
bool CVxcDlgLomySR::Lom(std::size_t index, double& staniceni, double& skok, double& predTim) const
{
    if (index >= m_Lomy.size())
        return false;
    predTim = m_dZakladni;
    auto it = m_Lomy.begin();
    for (std::size_t i = 0; i < index; ++i, ++it)
        predTim += it->second;
    staniceni = it->first;
    skok = it->second;
    return true;
}

std::wstring CVxcDlgLomySR::TextBunky(unsigned radek, int sloupec)
{
    return TextBunkySeznamu(m_Seznam, IDC_SEZNAM, radek, sloupec, [this](NmHdr& hlavicka) { OnNotify(hlavicka); });
}

LResult CVxcDlgLomySR::OnNotify(NmHdr& hlavicka)
{
    if (hlavicka.code != TVN_GETDISPINFOW)
        return 0;
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    if (!(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return 0;
    // For a subitem request cChildren carries the column number; without that flag the request is
    // for column 0.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    double staniceni = 0, skok = 0, predTim = 0;
    if (!Lom(static_cast<std::size_t>(info.item.lParam), staniceni, skok, predTim))
        return 0;
    const double hodnota = sloupec <= 0 ? staniceni : (sloupec == 1 ? skok : predTim + skok);
    wchar_t text[20];
    // The buffer holds 19 characters and the terminator. swprintf returns a negative number when
    // the text does not fit, and that becomes an exception instead of a cut-off number.
    if (std::swprintf(text, 20, L"%.2f", hodnota) < 0)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
    return 0;
}

// Takes over a finished cell edit. Unchanged, unreadable or unknown cells are ignored and the
// break keeps its value. The station comes from Lom, so the assignments below hit an existing key
// and never add a break.
LResult CVxcDlgLomySR::OnEditace(const NmTvEndEdit& zaznam)
{
    // A cell left as it was opened shows its value rounded: taken, it would move the break.
    if (!(zaznam.item.mask & MASKA_TEXT_ZMENEN))
        return 0;
    double cisloVBunce = 0;
    if (!prectiCislo(zaznam.item.pszText, cisloVBunce))
        return 0;
    const std::size_t index = static_cast<std::size_t>(zaznam.item.lParam);
    double staniceni = 0, skok = 0, predTim = 0;
    if (!Lom(index, staniceni, skok, predTim))
        return 0;
    if (zaznam.item.cChildren == 1) {
        m_Lomy[staniceni] = cisloVBunce;
    } else if (zaznam.item.cChildren == 2) {
        // Runs before the jump is stored: if the check throws, onMessage reports it and the break
        // stays as it was.
        if (g_pProject)
            g_pProject->CheckElevation(cisloVBunce, zaznam.item.pszText);
        // Only jumps are stored, so a typed level is turned into one. With 205 before the break,
        // typing 204 stores -1. Later breaks keep their jumps, so their levels shift along.
        m_Lomy[staniceni] = cisloVBunce - predTim;
    } else {
        return 0;
    }
    // A repaint is enough to refresh the levels of all later rows, as the cells ask for their
    // texts anew.
    if (SeznamWidget())
        SeznamWidget()->update();
    return 0;
}

ui::Result CVxcDlgLomySR::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    try {
        if (message == TL_EDIT_CHECK && lParam)
            return OnEditace(*reinterpret_cast<const NmTvEndEdit*>(lParam));
        // The base level from its edit (Enter) or from each step of its spin.
        if (message == WM_VX_HODNOTA && lParam &&
            (ui::widgetOf(wParam) == m_pZakladni || ui::widgetOf(wParam) == m_pSpin)) {
            // Left with Esc or the close box, the edit still holds the focus and commits
            // its text when the closing takes it away: the level the route had is back.
            if (m_bZruseno)
                return 0;
            // The level the dialog wrote (one decimal) is no level typed: leaving it untouched
            // keeps the base as it is.
            if (ui::widgetOf(wParam) == m_pZakladni && !m_pZakladni->PotvrzujeEnterem() && !m_pZakladni->isModified())
                return 0;
            // Writes straight into the route, and every level in the list moves with the base.
            m_dZakladni = *reinterpret_cast<const double*>(lParam);
            if (SeznamWidget())
                SeznamWidget()->update();
            return 0;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
    return CVxAcDialog::onMessage(message, wParam, lParam);
}

// Hides the dialog for a pick on the drawn section and stores the new break with the default jump.
// A cancelled pick adds nothing.
void CVxcDlgLomySR::OnPridej()
{
    cad::BlockReference* reference = nullptr;
    if (!m_pTrasa->IsRezVykreslen() || !m_pTrasa->OtevriReferenciRezu(reference, true)) {
        ui::messageBox(this, L"Pro trasu není vykreslen řez, nejprve vykreslete řez!", kTitulekZprav, ui::Buttons::Ok,
                       ui::Icon::Information);
        // The route may claim a drawn section whose reference cannot be opened, so the flag is
        // cleared in either case.
        m_pTrasa->SetRezVykreslen(false);
        return;
    }
    m_pTrasa->ZoomujNaRez();
    if (g_pMainDialog)
        g_pMainDialog->GoToEditor(this);
    try {
        for (;;) {
            double staniceni = 0;
            if (!m_pTrasa->VlozLomNivelety(staniceni))
                break;
            // A station holds one break. Without this test the assignment below would overwrite
            // the existing jump; the user picks again instead.
            if (m_Lomy.count(staniceni)) {
                ui::messageBox(this, L"V tomto staničení již lom srovnávací roviny existuje", kTitulekZprav,
                               ui::Buttons::Ok, ui::Icon::Warning);
                continue;
            }
            m_Lomy[staniceni] = SKOK_NOVEHO;
            // Refilled because positions shift: a break at 20 put between 10 and 30 takes index 1
            // and moves 30 to index 2.
            NaplnSeznam();
            break;
        }
    } catch (...) {
        // The dialog must come back from the drawing on failure too; the button's handler then
        // reports the exception.
        if (g_pMainDialog)
            g_pMainDialog->ReturnFromEditor(0, false);
        throw;
    }
    if (g_pMainDialog)
        g_pMainDialog->ReturnFromEditor(0, false);
}

void CVxcDlgLomySR::OnVymaz()
{
    const unsigned radek = m_Seznam.GetSelectedItem();
    // Row 0 means that nothing is selected.
    if (m_Lomy.empty() || radek == 0)
        return;
    const auto index = static_cast<std::size_t>(m_Seznam.SendMessage(TLM_GETITEMDATA, 0, radek));
    if (index >= m_Lomy.size())
        return;
    m_Seznam.DeleteItem(radek);
    auto it = m_Lomy.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    m_Lomy.erase(it);
    // The rows behind the erased break still carry their old positions, so the list is built anew.
    // Their levels change too, by the jump that went.
    NaplnSeznam();
}

void CVxcDlgLomySR::OnUkaz()
{
    // Only the selected row is read: the profile shows its breaks by itself.
    (void)m_Seznam.GetSelectedItem();
}

// The comparison is with the state at opening, so a jump changed from 5 to 6 and back to 5 does
// not mark the route.
void CVxcDlgLomySR::onOk()
{
    // The edits are in the route already; OK marks it changed when they changed anything.
    if (m_Lomy != m_ZalohaLomu || m_dZakladni != m_dZalohaZakladni)
        m_pTrasa->SetModified(ZMENA_HODNOTY);
    CVxAcDialog::onOk();
}

void CVxcDlgLomySR::onCancel()
{
    // What the route had, and it is not marked changed by what is undone.
    m_bZruseno = true;
    // Assigning through the references restores the route's own section, not a copy held by the
    // dialog.
    m_Lomy = m_ZalohaLomu;
    m_dZakladni = m_dZalohaZakladni;
    CVxAcDialog::onCancel();
}
