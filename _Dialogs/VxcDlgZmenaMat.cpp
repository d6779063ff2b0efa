/*
 * Edits the material and profile of one target object in place and copies them on to its route, or
 * to the routes or connections of its network. The constructor lays out the controls and wires the
 * signals; initDialog then fills both combos from the target. A profile choice comes back as a Qt
 * signal and a material choice as a notification, and both end in ZmenMaterialAProfil on m_Cil.
 * The copy buttons are handed that same target, so a choice has to be written to it before a
 * button can spread it. These changes and the refills run through Proved, which shows an exception
 * instead of letting it out.
 */
#include "_Dialogs/VxcDlgZmenaMat.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Dialogs/MaterialyProjektu.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// cil is kept as a reference for as long as the dialog exists, so the target must outlive it.
CVxcDlgZmenaMat::CVxcDlgZmenaMat(CVyxBaseUsek& cil, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Hromadné nastavení materiálu a dimenze", IKONA_VYXCUT, IDC_NAPOVEDA), m_Cil(cil)
{
    setWindowTitle(QStringLiteral("Hromadná změna materilálu"));
    const std::pair<int, const wchar_t*> tipy[] = {
        {IDC_MATERIAL, L"Materiál vybraného úseku / trasy / sítě"},
        {IDC_PROFIL, L"Dimenze vybraného úseku / trasy / sítě"},
        {IDC_MATERIAL_TRASY, L"Nastavit vybraný materiál pro celou trasu"},
        {IDC_DIMENZE_TRASY, L"Nastavit vybranou dimenzi pro celou trasu"},
        {IDC_MATERIAL_TRAS, L"Nastavit vybraný materiál pro všechny trasy sítě"},
        {IDC_DIMENZE_TRAS, L"Nastavit vybranou dimenzi pro všechny trasy sítě"},
        {IDC_MATERIAL_PRIPOJEK, L"Nastavit vybraný materiál pro všechny přípojky sítě"},
        {IDC_DIMENZE_PRIPOJEK, L"Nastavit vybranou dimenzi pro všechny přípojky sítě"},
        {IDC_VUVUVADAZ, L"Spustit dialog pro editaci materiálů"},
        {IDC_NAPOVEDA, L"Nápověda k dialogu..."},
        {ui::ResultOk, L"Opustit dialog"},
    };
    for (const auto& [id, text] : tipy)
        AddToolTip(id, text);

    CVyxCut* projekt = m_Cil.DejProjekt();
    // The profile combo has to exist first, because the material combo takes a pointer to it in
    // its constructor. A target without a project gives the material combo a null catalogue.
    m_pProfil = ui::withControlId(new CVyxProfCombo(false), IDC_PROFIL);
    m_pMaterial = ui::withControlId(new CVyxMatCombo(m_pProfil, projekt ? &projekt->GetMaterialy() : nullptr, false),
                                    IDC_MATERIAL);
    // Both combos get the same minimum width, measured from a long sample text in the dialog's
    // font, so typical names are not cut off.
    for (QComboBox* c : {static_cast<QComboBox*>(m_pMaterial), static_cast<QComboBox*>(m_pProfil)})
        c->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("PE 100, RC 11, SDR 11 mmmmm")));

    // In a Qt dialog an auto-default button that has the focus is pressed by Enter. These buttons
    // apply at once, so it is switched off and Enter stays with OK.
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        b->setAutoDefault(false);
        return b;
    };

    auto* sloupec = VytvorSloupecDialogu();
    auto* mrizka = new QGridLayout;
    auto* lMaterial = new QLabel(QStringLiteral("Materiál úseku:"));
    lMaterial->setBuddy(m_pMaterial);
    mrizka->addWidget(lMaterial, 0, 0);
    mrizka->addWidget(m_pMaterial, 0, 1);
    auto* lProfil = new QLabel(QStringLiteral("Dimenze úseku:"));
    lProfil->setBuddy(m_pProfil);
    mrizka->addWidget(lProfil, 1, 0);
    mrizka->addWidget(m_pProfil, 1, 1);
    mrizka->setColumnStretch(1, 1);
    sloupec->addLayout(mrizka);

    auto* ramec = new QGroupBox(QStringLiteral("Přenastavit materiál / dimenzi pro"));
    auto* mRamec = new QGridLayout(ramec);
    mRamec->addWidget(new QLabel(QStringLiteral("Materiál:")), 0, 0);
    mRamec->addWidget(tlacitko(IDC_MATERIAL_TRASY, "Vybr. trasu"), 0, 1);
    mRamec->addWidget(tlacitko(IDC_MATERIAL_TRAS, "Všechny trasy"), 0, 2);
    mRamec->addWidget(tlacitko(IDC_MATERIAL_PRIPOJEK, "Všechny přípojky"), 0, 3);
    mRamec->addWidget(new QLabel(QStringLiteral("Dimenze:")), 1, 0);
    mRamec->addWidget(tlacitko(IDC_DIMENZE_TRASY, "Vybr. trasu"), 1, 1);
    mRamec->addWidget(tlacitko(IDC_DIMENZE_TRAS, "Všechny trasy"), 1, 2);
    mRamec->addWidget(tlacitko(IDC_DIMENZE_PRIPOJEK, "Všechny přípojky"), 1, 3);
    sloupec->addWidget(ramec);
    sloupec->addStretch(1);

    auto* radek = new QHBoxLayout;
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(32);
    radek->addWidget(napoveda);
    radek->addWidget(tlacitko(IDC_VUVUVADAZ, "Viroriviz...."));
    radek->addStretch(1);
    auto* ok = ui::withControlId(new QPushButton(QStringLiteral("OK")), ui::ResultOk);
    ok->setDefault(true);
    radek->addWidget(ok);
    sloupec->addLayout(radek);
    // The strut keeps the column at least as wide as the header text plus 8 pixels.
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);

    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(napoveda, &QPushButton::clicked, this, [this] { OtevriNapovedu(KONTEXT_NAPOVEDY, this, SEKCE_NAPOVEDY); });
    connect(control<QPushButton>(IDC_VUVUVADAZ), &QPushButton::clicked, this, [this] { OnVuvuvadaz(); });
    // Just the profile combo is connected here; the material combo reports through onNotification.
    connect(m_pProfil, &CVyxProfCombo::zmenaVyberu, this, [this] { OnZmenaProfilu(); });
    connect(control<QPushButton>(IDC_MATERIAL_TRASY), &QPushButton::clicked, this,
            [this] { Proved([this] { MaterialCeleTrasy(m_Cil); }); });
    connect(control<QPushButton>(IDC_DIMENZE_TRASY), &QPushButton::clicked, this,
            [this] { Proved([this] { DimenzeCeleTrasy(m_Cil); }); });
    // The last argument picks the group: false for the routes of the network, true for its service
    // connections. The size buttons below use DimenzeSite the same way.
    connect(control<QPushButton>(IDC_MATERIAL_TRAS), &QPushButton::clicked, this,
            [this] { Proved([this] { MaterialSite(m_Cil, false); }); });
    connect(control<QPushButton>(IDC_MATERIAL_PRIPOJEK), &QPushButton::clicked, this,
            [this] { Proved([this] { MaterialSite(m_Cil, true); }); });
    connect(control<QPushButton>(IDC_DIMENZE_TRAS), &QPushButton::clicked, this,
            [this] { Proved([this] { DimenzeSite(m_Cil, false); }); });
    connect(control<QPushButton>(IDC_DIMENZE_PRIPOJEK), &QPushButton::clicked, this,
            [this] { Proved([this] { DimenzeSite(m_Cil, true); }); });
}

CVxcDlgZmenaMat::~CVxcDlgZmenaMat() = default;

// A member template can stay in this source file because its uses are all here. It stops
// exceptions derived from std::exception and does not undo what f had changed before it threw.
template <class F>
void CVxcDlgZmenaMat::Proved(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

uint64_t CVxcDlgZmenaMat::Filtr() const
{
    // While there are no settings the switch counts as off.
    return FiltrMaterialu(&m_Cil, g_pSettings && g_pSettings->JePrepinac(PREP_FILTRUJ_MATERIALY));
}

bool CVxcDlgZmenaMat::initDialog()
{
    const bool ok = CVxAcDialog::initDialog();
    // A network or project as the target does not single out one route, so the two buttons for the
    // selected route are greyed. The buttons for the whole network stay usable.
    if (m_Cil.JeDruhu(ccSit | ccCut)) {
        control(IDC_MATERIAL_TRASY)->setEnabled(false);
        control(IDC_DIMENZE_TRASY)->setEnabled(false);
    }
    Proved([this] { NaplnProfily(); });
    return ok;
}

void CVxcDlgZmenaMat::NaplnProfily()
{
    // The combo gets the address of a local copy, so nothing it writes through that pointer
    // reaches the target. What was settled on is read back from the profile combo, and the test
    // below decides whether the target takes it.
    CVyxProfil* profil = m_Cil.GetProfil();
    m_pMaterial->FillMaterials(m_Cil.GetMaterial(), &profil, Filtr());
    CVyxProfil* zobrazeny = m_pProfil->VybranyProfil();
    // The target follows what the combos settled on; showing it offers nothing for saving.
    // A target without a material shows the list's first one: its sizes are not the target's.
    if (zobrazeny && m_Cil.GetMaterial() && zobrazeny->GetMaterial() == m_Cil.GetMaterial() &&
        zobrazeny != m_Cil.GetProfil())
        m_Cil.PriradProfil(zobrazeny);
}

ui::Result CVxcDlgZmenaMat::onNotification(const ui::Notification& n)
{
    // The cast relies on this id and code together carrying a VyxVolbaMaterialu, so other
    // notifications go to the base class. The result is 1 even when the change failed, since
    // Proved has already shown the error.
    if (n.id == IDC_MATERIAL && n.code == WM_VX_HODNOTA && n.data) {
        const auto* volba = static_cast<const VyxVolbaMaterialu*>(n.data);
        Proved([&] { ZmenMaterialAProfil(m_Cil, volba->material, volba->profil); });
        return 1;
    }
    return CVxAcDialog::onNotification(n);
}

void CVxcDlgZmenaMat::OnZmenaProfilu()
{
    // A null material means that just the profile was chosen. An empty selection is ignored, so
    // the target keeps the profile it has.
    if (CVyxProfil* p = m_pProfil->VybranyProfil())
        Proved([&] { ZmenMaterialAProfil(m_Cil, nullptr, p); });
}

void CVxcDlgZmenaMat::OnVuvuvadaz()
{
    CVyxCut* projekt = m_Cil.DejProjekt();
    if (!projekt)
        return;
    CVyxMaterial* aktualni = m_Cil.GetMaterial();
    // The network's material mask goes to the upper 32 bits and the usage bits to the lower ones:
    // a mask of 4 gives 0x400000002. The mask is widened before the shift, because shifting a
    // 32-bit value by 32 is undefined.
    const uint64_t filtr = (uint64_t(MaskaMaterialuSite(m_Cil.GetSit())) << 32) | 2u;
    // The guard is set up before the editor opens and checked after it closes whatever the result,
    // so a cancelled edit is checked too. The combos are refilled after OK only.
    CHlidacMaterialu hlidac(projekt);
    const int vysledek = SpustEditorMaterialu(this, &projekt->GetMaterialy(), filtr, aktualni);
    hlidac.Zkontroluj();
    if (vysledek == ui::ResultOk)
        Proved([this] { NaplnProfily(); });
}
