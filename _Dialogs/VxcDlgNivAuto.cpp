/*
 * Lets the user choose how a grade line is generated, then runs the generation on one route or on
 * a whole network. The constructor loads the remembered choices into m_Volby and builds the
 * controls; RunModal derives the starting mode and must be the way in, because the later steps
 * read what it sets. While the dialog is open, exchangeData moves choices between the controls and
 * m_Volby, rebuilds the mode word m_uRezim and lets Povol show or enable controls to match. Slope
 * and depth arrive separately, as value messages handled in onMessage. OK resolves the chosen
 * break points and calls ProvedAutoNiveletu, and the destructor stores the choices.
 */
#include "_Dialogs/VxcDlgNivAuto.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr const wchar_t* kMimoRozsah = L"Zadejte hloubku od 0 do 10 m";

// The button is created without a parent; the layout it is added to gives it one.
QRadioButton* volba(int id, const char* text) { return ui::withControlId(new QRadioButton(QString::fromUtf8(text)), id); }

// Takes the context as an argument because the base class needs the text before m_Kontext is
// initialised.
std::wstring zahlavi(const KontextNivAuto& k)
{
    if (!k.kontejner)
        return L"Automatické generování nivelety";
    if (k.naTrase)
        return L"Pro trasu: " + std::wstring(k.kontejner->GetName());
    return L"Pro síť: " + std::wstring(k.kontejner->GetName());
}

} // namespace

// Delegates so that the context is worked out once and then serves both the header text and
// m_Kontext.
CVxcDlgNivAuto::CVxcDlgNivAuto(CVyxObj* objekt, QWidget* rodic)
    : CVxcDlgNivAuto(UrciKontextNivAuto(objekt), rodic)
{
}

CVxcDlgNivAuto::CVxcDlgNivAuto(const KontextNivAuto& kontext, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, zahlavi(kontext), IKONA_VYXCUT, IDC_NAPOVEDA), m_Kontext(kontext)
{
    NactiVolbyNivAuto(m_Volby);
    setWindowTitle(QStringLiteral("Automatické generování nivelety"));
    AddToolTip(IDC_NAPOVEDA, L"Zobrazí online nápovědu");

    auto* sloupec = VytvorSloupecDialogu();

    // What: the whole route or a stretch of it.
    auto* rozsah = new QGridLayout;
    auto* cela = ui::withControlId(new QCheckBox(QStringLiteral("Pro celou trasu")), IDC_CELA_TRASA);
    rozsah->addWidget(cela, 0, 0, 1, 4);
    auto* lOd = ui::withControlId(new QLabel(QStringLiteral("Od lomu:")), IDC_POPIS_OD);
    auto* lDo = ui::withControlId(new QLabel(QStringLiteral("Do lomu:")), IDC_POPIS_DO);
    auto* cOd = ui::withControlId(new QComboBox, IDC_OD_LOMU);
    auto* cDo = ui::withControlId(new QComboBox, IDC_DO_LOMU);
    lOd->setBuddy(cOd);
    lDo->setBuddy(cDo);
    rozsah->addWidget(lOd, 1, 0);
    rozsah->addWidget(cOd, 1, 1);
    rozsah->addWidget(lDo, 1, 2);
    rozsah->addWidget(cDo, 1, 3);
    rozsah->setColumnStretch(1, 1);
    rozsah->setColumnStretch(3, 1);
    // These are the five widgets whose visibility Povol switches with the mode.
    for (QWidget* w : std::initializer_list<QWidget*>{cela, lOd, lDo, cOd, cDo})
        DrzMisto(w);
    sloupec->addLayout(rozsah);

    // How: a constant slope or a constant depth, each with its value.
    auto* jak = new QWidget;
    auto* mJak = new QGridLayout(jak);
    mJak->setContentsMargins(0, 0, 0, 0);
    mJak->addWidget(volba(IDC_SKLON_REZIM, "Nastav konst. spád"), 0, 0);
    auto* sklon =
        ui::withControlId(new CDoubleEdit(1, false, -1000.0, TEXT_NENI_DESETINNE_CISLO, L"Chybný vstup"), IDC_SKLON);
    mJak->addWidget(sklon, 0, 1);
    mJak->addWidget(ui::withControlId(new CVyxDblSpinBtnCtrl(-400, 400, 1, 10), IDC_SPIN_SKLON), 0, 2);
    mJak->addWidget(ui::withControlId(new QLabel(QStringLiteral("‰")), IDC_PROMILE), 0, 3);
    mJak->addWidget(volba(IDC_HLOUBKA_REZIM, "Nastav konst. hloubku"), 1, 0);
    auto* hloubka =
        ui::withControlId(new CDoubleEdit(3, false, -1000.0, TEXT_NENI_DESETINNE_CISLO, L"Chybný vstup"), IDC_HLOUBKA);
    mJak->addWidget(hloubka, 1, 1);
    mJak->addWidget(ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 10.0, 0.05, 0.2), IDC_SPIN_HLOUBKA), 1, 2);
    mJak->addWidget(ui::withControlId(new QLabel(QStringLiteral("m")), IDC_METRY), 1, 3);
    mJak->setColumnStretch(4, 1);
    for (CDoubleEdit* e : {sklon, hloubka}) {
        e->setAlignment(Qt::AlignRight);
        // Sized for a sign, four digits and three decimals, so both "-400.0" and "10.000" fit, and
        // both edits get the same width.
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 16);
    }
    sloupec->addWidget(jak);

    auto* ramce = new QHBoxLayout;
    auto* kHloubce = ui::withControlId(new QGroupBox(QStringLiteral("Hloubka uvažována")), IDC_RAMEC_HLOUBKY);
    auto* vHloubky = new QVBoxLayout(kHloubce);
    vHloubky->addWidget(volba(IDC_KRYTI, "Krytí"));
    vHloubky->addWidget(volba(IDC_K_OSE, "K ose"));
    vHloubky->addWidget(volba(IDC_KE_DNU, "Ke dnu"));
    ramce->addWidget(kHloubce);
    auto* smer = new QGroupBox(QStringLiteral("Směr výpočtu"));
    auto* vSmeru = new QVBoxLayout(smer);
    vSmeru->addWidget(volba(IDC_OD_POCATKU, "Od počátku"));
    vSmeru->addWidget(volba(IDC_OD_KONCE, "Od konce"));
    vSmeru->addStretch(1);
    ramce->addWidget(smer);
    auto* teren = ui::withControlId(new QGroupBox(QStringLiteral("Od terénu")), IDC_RAMEC_TERENU);
    auto* vTerenu = new QVBoxLayout(teren);
    // The order is tied to the ids: entry i gets IDC_PT + i, so "HTU" at 2 becomes 1602, and the
    // same index is what exchangeData stores in m_Volby.teren.
    const char* vrstvy[] = {"PT", "UT", "HTU", "4.terén"};
    for (int i = 0; i < 4; ++i)
        vTerenu->addWidget(volba(IDC_PT + i, vrstvy[i]));
    ramce->addWidget(teren);
    sloupec->addLayout(ramce);
    sloupec->addStretch(1);

    auto* radek = new QHBoxLayout;
    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    // Without this, Enter pressed while the help button has focus would open the help instead of
    // confirming the dialog.
    napoveda->setAutoDefault(false);
    napoveda->setFixedWidth(32);
    radek->addWidget(napoveda);
    sloupec->addLayout(radek);
    PridejTlacitkaOkZrusit(radek, QStringLiteral("Cancel"));
    // A strut in a vertical layout sets a minimum width, so the column cannot become narrower than
    // the header text plus 8 pixels.
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);

    connect(napoveda, &QPushButton::clicked, this, [this] { OtevriNapovedu(KONTEXT_NAPOVEDY, this, SEKCE_NAPOVEDY); });
    // Connected to clicked, not toggled: exchangeData checks these buttons from code, and that
    // must not start another exchange.
    for (int id : {int(IDC_CELA_TRASA), int(IDC_SKLON_REZIM), int(IDC_HLOUBKA_REZIM)})
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { updateData(true); });
}

CVxcDlgNivAuto::~CVxcDlgNivAuto()
{
    // Set by RunModal once there is a container, so a dialog that was constructed but not run
    // leaves the drawing's choices alone.
    if (!m_bUlozit)
        return;
    // An exception leaving a destructor would end the program, so it has to stop here.
    try {
        UlozVolbyNivAuto(m_Volby, m_Kontext.naTrase);
    } catch (const std::exception&) {
        // A drawing that cannot keep the choices loses nothing else.
    }
}

int CVxcDlgNivAuto::RunModal()
{
    if (!m_Kontext.kontejner)
        return ui::ResultCancel;
    // Set before the depth is prepared, so the choices are written back even when PripravHloubku
    // throws and Cancel is returned.
    m_bUlozit = true;
    m_uRezim = m_Kontext.naTrase ? REZIM_TRASA : 0;
    // A network has no "whole route" box on view, so a remembered tick is cleared rather than
    // carried along unseen.
    if (!m_Kontext.naTrase)
        m_Volby.celaTrasa = false;
    const CVyxBaseSit* sit = m_Kontext.kontejner->GetSit();
    // The value becomes an index into three radio buttons, hence the clamp: 5 gives 2 and -1 gives
    // 0. Without a network the first option is used.
    m_nHloubkaK = sit ? std::clamp(sit->GetTypHloubky(), 0, 2) : 0;
    try {
        PripravHloubku(m_Volby, *m_Kontext.kontejner);
    } catch (const std::exception& e) {
        // The dialog itself is not running yet, so the message belongs to its parent.
        UkazVyjimku(e, parentWidget());
        return ui::ResultCancel;
    }
    return runModal();
}

bool CVxcDlgNivAuto::initDialog()
{
    // The terrain measured from: UT when the settings use it, else PT.
    const std::set<int32_t>* pouzite = g_pSettings ? &g_pSettings->m_ZobrazeneTereny : nullptr;
    // Replaces whatever layer m_Volby held before. With no settings at all the result is 1, the UT
    // layer.
    m_Volby.teren = !pouzite || pouzite->count(1) ? 1 : 0;
    if (m_uRezim & REZIM_TRASA) {
        auto* trasa = dynamic_cast<CVyxTrasa*>(m_Kontext.kontejner);
        auto* cOd = control<QComboBox>(IDC_OD_LOMU);
        auto* cDo = control<QComboBox>(IDC_DO_LOMU);
        // Both start at 0, so a context without end points, or with points not on this route,
        // selects the first break point in both lists.
        int od = 0, po = 0, i = 0;
        // Points are added in route order, one entry each. LomNaPozici relies on this to turn a
        // list position back into a point, so points with equal names stay distinct.
        for (CVyxLomBod* lom : trasa->GetLomy()) {
            cOd->addItem(QString::fromStdWString(lom->GetName()));
            cDo->addItem(QString::fromStdWString(lom->GetName()));
            if (lom == m_Kontext.od)
                od = i;
            if (lom == m_Kontext.po)
                po = i;
            ++i;
        }
        cOd->setCurrentIndex(od);
        cDo->setCurrentIndex(po);
    }
    const bool ok = CVxAcDialog::initDialog();
    // onMessage asks a spin button for this buddy to learn which value it changes.
    control<CVyxDblSpinBtnCtrl>(IDC_SPIN_SKLON)->SetBuddy(control(IDC_SKLON));
    control<CVyxDblSpinBtnCtrl>(IDC_SPIN_HLOUBKA)->SetBuddy(control(IDC_HLOUBKA));
    return ok;
}

// Serves both directions. Saving does not read the slope and depth texts, since onMessage has
// already stored those numbers; the mode word is rebuilt either way.
void CVxcDlgNivAuto::exchangeData(ui::DataExchange& dx)
{
    dx.check(IDC_CELA_TRASA, m_Volby.celaTrasa);
    if (!dx.saving()) {
        // Loading rounds for display: a depth of 1.5 shows as 1.500 and a slope of 12.34 as 12.3,
        // while m_Volby keeps the full value.
        control<QLineEdit>(IDC_HLOUBKA)->setText(QString::number(m_Volby.hloubka, 'f', 3));
        control<QLineEdit>(IDC_SKLON)->setText(QString::number(m_Volby.sklon, 'f', 1));
        for (int id : {int(IDC_SKLON_REZIM), int(IDC_HLOUBKA_REZIM)})
            control<QRadioButton>(id)->setChecked(m_Volby.nastavit == id);
        // The direction is stored as the id of its radio button, so m_Volby.smer must hold one of
        // the two direction ids here.
        control<QRadioButton>(m_Volby.smer)->setChecked(true);
        m_Nepotvrzene.Zapamatuj(*this, {IDC_SKLON, IDC_HLOUBKA});
    } else {
        // With neither mode button checked the result is 0, which leaves both groups of controls
        // disabled.
        m_Volby.nastavit = control<QRadioButton>(IDC_SKLON_REZIM)->isChecked()     ? int32_t(IDC_SKLON_REZIM)
                           : control<QRadioButton>(IDC_HLOUBKA_REZIM)->isChecked() ? int32_t(IDC_HLOUBKA_REZIM)
                                                                                    : 0;
        m_Volby.smer = control<QRadioButton>(IDC_OD_KONCE)->isChecked() ? int32_t(IDC_OD_KONCE) : int32_t(IDC_OD_POCATKU);
    }
    // Exchanged through a copy, so a negative index, meaning no button is checked, does not
    // overwrite the stored layer.
    int teren = m_Volby.teren;
    dx.radio(IDC_PT, teren);
    if (dx.saving() && teren >= 0)
        m_Volby.teren = teren;
    int k = m_nHloubkaK;
    dx.radio(IDC_KRYTI, k);
    if (dx.saving() && k >= 0)
        m_nHloubkaK = k;

    // Everything but the route bit is derived afresh. A stretch of a route at constant depth gives
    // 0x4 | 0x8 | 0x2 = 0xE; a network at constant slope gives 0x1.
    m_uRezim &= REZIM_TRASA;
    if ((m_uRezim & REZIM_TRASA) && !m_Volby.celaTrasa)
        m_uRezim |= REZIM_USEK;
    if (m_Volby.nastavit == IDC_SKLON_REZIM)
        m_uRezim |= REZIM_SKLON;
    else if (m_Volby.nastavit == IDC_HLOUBKA_REZIM)
        m_uRezim |= REZIM_HLOUBKA;
    Povol();
}

// Applies m_uRezim to the controls, so it has to run after each change of the mode word. Route
// controls are hidden when they do not apply; slope and depth controls stay visible and are only
// disabled.
void CVxcDlgNivAuto::Povol()
{
    control(IDC_CELA_TRASA)->setVisible(m_uRezim & REZIM_TRASA);
    // REZIM_USEK is set only together with REZIM_TRASA, so a network hides these four as well.
    for (int id : {int(IDC_OD_LOMU), int(IDC_DO_LOMU), int(IDC_POPIS_OD), int(IDC_POPIS_DO)})
        control(id)->setVisible(m_uRezim & REZIM_USEK);
    const bool sklon = m_uRezim & REZIM_SKLON;
    const bool hloubka = m_uRezim & REZIM_HLOUBKA;
    // The calculation direction goes with the slope and is disabled for a constant depth.
    for (int id : {int(IDC_SPIN_SKLON), int(IDC_PROMILE), int(IDC_SKLON), int(IDC_OD_POCATKU), int(IDC_OD_KONCE)})
        control(id)->setEnabled(sklon);
    for (int id : {int(IDC_SPIN_HLOUBKA), int(IDC_METRY), int(IDC_HLOUBKA), int(IDC_PT), int(IDC_PT + 1),
                   int(IDC_PT + 2), int(IDC_RAMEC_TERENU), int(IDC_KRYTI), int(IDC_K_OSE), int(IDC_KE_DNU),
                   int(IDC_RAMEC_HLOUBKY)})
        control(id)->setEnabled(hloubka);
    // The fourth terrain is shown, not offered.
    control(IDC_PT + 3)->setEnabled(false);
}

ui::Result CVxcDlgNivAuto::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    if (message == WM_VX_POSUN)
        return 0;
    if (message != WM_VX_HODNOTA)
        return CVxAcDialog::onMessage(message, wParam, lParam);
    QWidget* odesilatel = ui::widgetOf(wParam);
    // A step of a spin button counts as a value of its edit, so typing and stepping end in the
    // same case below.
    if (auto* spin = dynamic_cast<CVyxDblSpinBtnCtrl*>(odesilatel))
        odesilatel = spin->GetBuddy();
    // The message carries a pointer to the double, not the number itself.
    const double v = *reinterpret_cast<const double*>(lParam);
    switch (ui::controlId(odesilatel)) {
    case IDC_SKLON: m_Volby.sklon = v; break;
    case IDC_HLOUBKA:
        // A refused depth leaves the last accepted one in m_Volby.
        if (!JePlatnaHloubkaNivelety(v)) {
            control<CDoubleEdit>(IDC_HLOUBKA)->OdmitniHodnotu(kMimoRozsah);
            break;
        }
        m_Volby.hloubka = v;
        break;
    default: break;
    }
    return 0;
}

CVyxLomBod* CVxcDlgNivAuto::LomNaPozici(int pozice) const
{
    auto* trasa = dynamic_cast<CVyxTrasa*>(m_Kontext.kontejner);
    // Checked before the cast to an unsigned type below; an empty list reports position -1.
    if (!trasa || pozice < 0)
        return nullptr;
    if (static_cast<std::size_t>(pozice) >= trasa->GetLomy().size())
        VYX_THROW("Odkaz mimo kontejner (vector)");
    return *std::next(trasa->GetLomy().begin(), pozice);
}

void CVxcDlgNivAuto::onOk()
{
    // A value the edits cannot read or the dialog refuses keeps the dialog open.
    if (!m_Nepotvrzene.Potvrd(*this, {IDC_SKLON, IDC_HLOUBKA}))
        return;
    try {
        // Brings the radio buttons, the check box and the mode up to date before they are used.
        updateData(true);
        // A depth remembered in the drawing by an older version may lie outside the range.
        if (m_Volby.nastavit == NIVAUTO_HLOUBKA && !JePlatnaHloubkaNivelety(m_Volby.hloubka)) {
            control<CDoubleEdit>(IDC_HLOUBKA)->ShowErrorBalloon(kMimoRozsah);
            return;
        }
        CVyxLomBod* od = nullptr;
        CVyxLomBod* po = nullptr;
        // For a network the cast yields null, so both points stay null and the container alone
        // defines the work.
        if (auto* trasa = dynamic_cast<CVyxTrasa*>(m_Kontext.kontejner); trasa && !trasa->GetLomy().empty()) {
            if (m_Volby.celaTrasa) {
                m_Kontext.od = trasa->PrvniLomBod();
                m_Kontext.po = trasa->GetPosledniBod();
            } else {
                if (CVyxLomBod* l = LomNaPozici(control<QComboBox>(IDC_OD_LOMU)->currentIndex()))
                    m_Kontext.od = l;
                if (CVyxLomBod* l = LomNaPozici(control<QComboBox>(IDC_DO_LOMU)->currentIndex()))
                    m_Kontext.po = l;
                // The stretch between two points, whichever was chosen first.
                auto& lomy = trasa->GetLomy();
                // Looks for the end from the start point onwards. On a route A B C D with C and A
                // chosen, the search sees only C and D, so the two are swapped to A and C. The
                // same point chosen twice is found at once and stays.
                if (std::find(std::find(lomy.begin(), lomy.end(), m_Kontext.od), lomy.end(), m_Kontext.po) == lomy.end())
                    std::swap(m_Kontext.od, m_Kontext.po);
            }
            // A stretch is graded over its own points only; the whole route from its ends.
            od = m_Volby.celaTrasa && m_Volby.nastavit == NIVAUTO_SKLON ? nullptr : m_Kontext.od;
            // Null for both ends is passed only for the whole route at constant slope; at constant
            // depth the whole route gets its first and last point.
            po = m_Volby.celaTrasa && m_Volby.nastavit == NIVAUTO_SKLON ? nullptr : m_Kontext.po;
        }
        // A failure here is shown and the dialog stays open, so the user can change the choices
        // and try again.
        ProvedAutoNiveletu(m_Volby, m_nHloubkaK, *m_Kontext.kontejner, od, po);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    endDialog(ui::ResultOk);
}
