/*
 * Runs the dialog that makes one new 3D terrain. initDialog seeds the type, the layer and a
 * proposed name before the base class loads the controls, exchangeData carries these values both
 * ways, OnVolba makes a round trip through it when a radio button is clicked, and onOk creates the
 * terrain from the members. The typed name and the last proposal are kept apart, and their
 * equality tells whether the user has changed the name. The caller's pointer and list are held by
 * reference, so both must outlive the dialog.
 */
#include "_Dialogs/VxcDlgNovy3DTeren.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CVxcDlgNovy3DTeren::CVxcDlgNovy3DTeren(Ter3D::Base3dTer*& aktualni, Ter3D::Tereny3d& seznam, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Zadej parametry nového 3D terénu", 150, IDC_NAPOVEDA), m_pAktualni(aktualni),
      m_Seznam(seznam)
{
    setWindowTitle(QStringLiteral("Nový 3D terén"));
    QVBoxLayout* sloupec = VytvorSloupecDialogu();
    auto* radek = new QHBoxLayout;
    m_pNazev = ui::withControlId(new CCheckedEdit(KONTROLA_NAZEV_SOUBORU), IDC_NAZEV);
    m_pNazev->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    auto* popisek = new QLabel(QStringLiteral("Název terénu:"));
    popisek->setBuddy(m_pNazev);
    radek->addWidget(popisek);
    radek->addWidget(m_pNazev, 1);
    sloupec->addLayout(radek);

    auto* skupiny = new QHBoxLayout;
    auto* typ = new QGroupBox(QStringLiteral("Typ terénu"));
    auto* typy = new QVBoxLayout(typ);
    typy->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Vrstevnice")), IDC_VRSTEVNICE));
    typy->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("3D trojúhelníky")), IDC_TROJUHELNIKY));
    typy->addStretch(1);
    skupiny->addWidget(typ);
    auto* proTeren = new QGroupBox(QStringLiteral("Pro terén"));
    auto* vrstvy = new QVBoxLayout(proTeren);
    const char* nazvy[] = {"PT", "UT", "HTU", "4.terén"};
    // The ids follow on from IDC_PT in the order of the layer numbers, so HTU, i = 2, gets 1602.
    // exchangeData reads the group from its first button, which makes a button's place its layer.
    for (int i = 0; i < 4; ++i)
        vrstvy->addWidget(ui::withControlId(new QRadioButton(QString::fromUtf8(nazvy[i])), IDC_PT + i));
    skupiny->addWidget(proTeren);
    sloupec->addLayout(skupiny);
    // clicked comes from the user alone, not from setChecked, so the controls OnVolba writes back
    // do not call it again.
    for (int id : {int(IDC_VRSTEVNICE), int(IDC_TROJUHELNIKY), int(IDC_PT), int(IDC_PT + 1), int(IDC_PT + 2),
                   int(IDC_PT + 3)})
        connect(control<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnVolba(); });
    auto* pata = new QHBoxLayout;
    // The 3D terrain dialog's page tells of new terrains too.
    PridejTlacitkoNapovedy(pata, KONTEXT_NAPOVEDY, this);
    PridejTlacitkaOkZrusit(pata, QStringLiteral("Cancel"));
    sloupec->addLayout(pata);
}

CVxcDlgNovy3DTeren::~CVxcDlgNovy3DTeren() = default;

bool CVxcDlgNovy3DTeren::initDialog()
{
    if (m_pAktualni) {
        m_nTyp = m_pAktualni->GetDruh();
        m_nVrstva = m_pAktualni->GetVrstva();
    } else {
        m_nTyp = Ter3D::TEREN_TROJUHELNIKY;
        m_nVrstva = 0;
    }
    // New terrains are triangle terrains; a current contour terrain only lends its type.
    control(IDC_VRSTEVNICE)->setEnabled(false);
    // Both names start equal, which is what lets OnVolba replace the name until the user edits it.
    m_strNavrzeny = Ter3D::VychoziNazevTerenu(m_nTyp, m_nVrstva);
    m_strNazev = m_strNavrzeny;
    return CVxAcDialog::initDialog();
}

void CVxcDlgNovy3DTeren::exchangeData(ui::DataExchange& dx)
{
    dx.text(IDC_NAZEV, m_strNazev);
    // The groups are read into locals, because an index below zero, no button chosen, must not
    // overwrite the member's last value.
    int typ = m_nTyp;
    dx.radio(IDC_VRSTEVNICE, typ);
    int vrstva = m_nVrstva;
    dx.radio(IDC_PT, vrstva);
    if (dx.saving()) {
        if (typ >= 0)
            m_nTyp = typ;
        if (vrstva >= 0)
            m_nVrstva = vrstva;
    }
}

void CVxcDlgNovy3DTeren::OnVolba()
{
    updateData(true);
    // A name the user typed stays; the proposal follows type and layer.
    if (m_strNazev == m_strNavrzeny) {
        m_strNavrzeny = Ter3D::VychoziNazevTerenu(m_nTyp, m_nVrstva);
        m_strNazev = m_strNavrzeny;
    }
    updateData(false);
}

void CVxcDlgNovy3DTeren::onOk()
{
    if (!m_pNazev->IsValid())
        return;
    if (!updateData(true))
        return;
    // An empty name, a name already in the list and an insertion refused by Vloz all end at the
    // message below, with the dialog still open.
    if (!m_strNazev.empty() && !m_Seznam.Najdi(m_strNazev)) {
        std::unique_ptr<Ter3D::Base3dTer> teren = Ter3D::VytvorTeren(m_nTyp, &m_Seznam, m_strNazev);
        // Vloz is handed the owning pointer, so the plain address is taken beforehand for the
        // caller's slot.
        Ter3D::Base3dTer* novy = teren.get();
        novy->SetVrstva(m_nVrstva);
        if (m_Seznam.Vloz(teren)) {
            m_pAktualni = novy;
            m_Seznam.SetZmeneno(true);
            m_Seznam.SetNacteno(true);
            if (CVyxCut* projekt = m_Seznam.GetProjekt() ? m_Seznam.GetProjekt() : g_pProject)
                projekt->SetModified(Ter3D::ZMENA_3D_TERENU);
            endDialog(ui::ResultOk);
            return;
        }
    }
    ui::messageBox(this, L"Jméno je již použito nebo je prázdné", L"VyxCut pro BricsCad", ui::Buttons::Ok,
                   ui::Icon::Error);
}
