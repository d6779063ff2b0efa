/*
 * Asks which connections to rename and how to number them; the renaming itself is left to the
 * caller. DoModal works out the route and network behind the target, initDialog fills the controls
 * from the public fields, and onOk checks the input and writes the choices back. The four radio
 * buttons form two pairs that the code switches itself, and the type combo is enabled by its pair
 * through PovolTyp. The number lives in the edit and in the spin together: typing moves the spin's
 * position, and OnKrok writes the stepped number back to the edit.
 */
#include "_Dialogs/VxcDlgPrejmenujPripojky.h"

#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/VyxIkony.h"

#include "os/Numbers.h"
#include "ui/Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

CVxcDlgPrejmenujPripojky::CVxcDlgPrejmenujPripojky(QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Přejmenuj přípojky", IKONA_VYXCUT, 1135)
{
    setWindowTitle(QStringLiteral("Přejmenuj přípojky"));
    auto* sloupec = VytvorSloupecDialogu();
    auto volba = [](int id, const char* text) {
        auto* r = ui::withControlId(new QRadioButton(QString::fromUtf8(text)), id);
        // All four buttons share one parent, where Qt would allow just one of them to be checked;
        // auto-exclusion is off so that each pair can hold its own choice.
        r->setAutoExclusive(false);
        return r;
    };
    // Two groups of options: whose connections, and which of them.
    auto* trasa = volba(IDC_PRO_TRASU, "Pro vybranou trasu (Stoka SA");
    auto* sit = volba(IDC_PRO_SIT, "Pro celou síť (Splašková kanalizace)");
    auto* skupina = volba(IDC_PRO_SKUPINU, "Pro vybranou skupinu:");
    auto* vsechny = volba(IDC_PRO_VSECHNY, "Pro všechny přípojky sítě / trasy");
    for (auto [a, b] : {std::pair{trasa, sit}, std::pair{sit, trasa}, std::pair{skupina, vsechny},
                        std::pair{vsechny, skupina}})
        connect(a, &QRadioButton::clicked, this, [this, a = a, b = b] {
            // With auto-exclusion off, a click on the checked button would untick it, so it is
            // checked again here before its partner is cleared.
            a->setChecked(true);
            b->setChecked(false);
            PovolTyp();
        });
    sloupec->addWidget(trasa);
    sloupec->addWidget(sit);
    auto* radekTypu = new QHBoxLayout;
    radekTypu->addWidget(skupina);
    auto* typ = ui::withControlId(new QComboBox, IDC_TYP);
    typ->setEditable(true);
    typ->setInsertPolicy(QComboBox::NoInsert);
    typ->setMinimumWidth(fontMetrics().averageCharWidth() * 20);
    radekTypu->addWidget(typ, 1);
    sloupec->addSpacing(4);
    sloupec->addLayout(radekTypu);
    sloupec->addWidget(vsechny);

    auto* mrizka = new QGridLayout;
    auto* predpona = ui::withControlId(new QLineEdit, IDC_PREDPONA);
    predpona->setMaxLength(20);
    auto* cislo = ui::withControlId(new QLineEdit, IDC_PRVNI_CISLO);
    // The validator admits 0 and numbers up to 999; the range 1 to 650 is enforced by onOk, by
    // OnKrok and when the dialog opens.
    cislo->setValidator(new QIntValidator(0, 999, cislo));
    cislo->setFixedWidth(fontMetrics().averageCharWidth() * 8);
    m_pSpin = ui::withControlId(new CVyxUpDownCtrl, IDC_SPIN);
    m_pSpin->SetBuddy(cislo);
    m_pSpin->SetRange(1, NEJVYSSI_CISLO);
    m_pSpin->NastavObsluhuKroku([this](int, int krok) { return OnKrok(krok); });
    // The arrows step from the number typed.
    connect(cislo, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text with no leading number leaves the position as it was. The clamp keeps a long number
        // within an int; OnKrok brings it into range, so typing 900 and stepping up gives 650.
        long long hodnota = 0;
        if (os::parseLeadingInt(text.toStdWString(), hodnota) != 0)
            m_pSpin->SetPos(static_cast<int>(std::clamp<long long>(hodnota, -1000000, 1000000)));
    });
    auto* p1 = new QLabel(QStringLiteral("Prefix:"));
    p1->setBuddy(predpona);
    auto* p2 = new QLabel(QStringLiteral("Číslovat od:"));
    p2->setBuddy(cislo);
    mrizka->addWidget(p1, 0, 0);
    mrizka->addWidget(predpona, 0, 1, 1, 2);
    mrizka->addWidget(p2, 1, 0);
    auto* radekCisla = new QHBoxLayout;
    radekCisla->setSpacing(0);
    radekCisla->addWidget(cislo);
    radekCisla->addWidget(m_pSpin);
    radekCisla->addStretch(1);
    mrizka->addLayout(radekCisla, 1, 1);
    mrizka->setColumnStretch(2, 1);
    sloupec->addSpacing(6);
    sloupec->addLayout(mrizka);
    sloupec->addSpacing(6);

    auto [ok, zrusit] = PridejTlacitkaOkZrusit(sloupec, QStringLiteral("Cancel"));
    ok->setText(QStringLiteral("Přejmenovat"));
    (void)zrusit;
}

CVxcDlgPrejmenujPripojky::~CVxcDlgPrejmenujPripojky() = default;

int CVxcDlgPrejmenujPripojky::DoModal(CVyxBaseCont* cil)
{
    m_pCil = cil;
    // A route brings its network along, so both options are open; for a network m_pTrasa is null
    // and initDialog disables the route option.
    m_pTrasa = dynamic_cast<CVyxTrasa*>(cil);
    m_pSit = m_pTrasa ? m_pTrasa->GetSitTrasy() : dynamic_cast<CVyxSit*>(cil);
    return runModal();
}

bool CVxcDlgPrejmenujPripojky::initDialog()
{
    CVxAcDialog::initDialog();
    auto* trasa = control<QRadioButton>(IDC_PRO_TRASU);
    auto* sit = control<QRadioButton>(IDC_PRO_SIT);
    // The options name the route and the network they stand for.
    if (m_pTrasa)
        trasa->setText(QString::fromStdWString(L"Pro vybranou trasu (" + m_pTrasa->GetNazev() + L")"));
    else
        trasa->setText(QStringLiteral("Pro vybranou trasu"));
    if (m_pSit)
        sit->setText(QString::fromStdWString(L"Pro celou síť (" + m_pSit->GetNazev() + L")"));
    trasa->setEnabled(m_pTrasa != nullptr);
    const bool jenTrasa = m_pTrasa && m_bJenTrasa;
    trasa->setChecked(jenTrasa);
    sit->setChecked(!jenTrasa);

    auto* typ = control<QComboBox>(IDC_TYP);
    typ->clear();
    if (m_pSit)
        for (int i = 0; i < CVyxSit::POCET_DRUHU_PRIPOJEK; ++i)
            if (!m_pSit->GetDruhPripojek(i).empty())
                typ->addItem(QString::fromStdWString(m_pSit->GetDruhPripojek(i)), i);
    typ->model()->sort(0);
    // Items carry their type number as data because the sort moves them, so the preset type is
    // found by that number and not by its position. A type that is not listed gives -1 and falls
    // back to all connections.
    const int polozka = typ->findData(m_nDruh);
    typ->setCurrentIndex(polozka);
    const bool jedenTyp = m_nDruh >= 0 && polozka >= 0;
    control<QRadioButton>(IDC_PRO_SKUPINU)->setChecked(jedenTyp);
    control<QRadioButton>(IDC_PRO_SKUPINU)->setEnabled(typ->count() > 0);
    control<QRadioButton>(IDC_PRO_VSECHNY)->setChecked(!jedenTyp);
    PovolTyp();

    control<QLineEdit>(IDC_PREDPONA)->setText(QString::fromStdWString(m_strPredpona));
    // A first number outside the range is pulled in, so the default 0 opens as 1.
    const int cislo = std::clamp(m_nPrvniCislo, 1, NEJVYSSI_CISLO);
    m_pSpin->SetPos(cislo);
    control<QLineEdit>(IDC_PRVNI_CISLO)->setText(QString::number(cislo));
    return true;
}

void CVxcDlgPrejmenujPripojky::PovolTyp()
{
    if (auto* typ = control<QComboBox>(IDC_TYP))
        typ->setEnabled(control<QRadioButton>(IDC_PRO_SKUPINU)->isChecked());
}

bool CVxcDlgPrejmenujPripojky::OnKrok(int krok)
{
    auto* cislo = control<QLineEdit>(IDC_PRVNI_CISLO);
    // From 650 a step up stays at 650, and from 1 a step down stays at 1.
    const int nova = std::clamp(m_pSpin->GetPos() + krok, 1, int(NEJVYSSI_CISLO));
    m_pSpin->SetPos(nova);
    cislo->setText(QString::number(nova));
    // The control's own step is done here.
    return true;
}

void CVxcDlgPrejmenujPripojky::onOk()
{
    long long cislo = 0;
    const std::wstring text = control<QLineEdit>(IDC_PRVNI_CISLO)->text().toStdWString();
    if (os::parseLeadingInt(text, cislo) == 0 || cislo < 1 || cislo > NEJVYSSI_CISLO) {
        ui::messageBox(this, L"Číslo první přípojky musí být celé číslo od 1 do 650.", L"Chybný vstup", ui::Buttons::Ok,
                       ui::Icon::Error);
        control<QLineEdit>(IDC_PRVNI_CISLO)->setFocus();
        return;
    }
    auto* typ = control<QComboBox>(IDC_TYP);
    if (control<QRadioButton>(IDC_PRO_SKUPINU)->isChecked()) {
        // The combo is editable, so text can be typed that differs from the current item; the text
        // must equal that item, or the data read below would belong to another type.
        if (typ->currentIndex() < 0 || typ->currentText() != typ->itemText(typ->currentIndex())) {
            ui::messageBox(this, L"Vyberte skupinu přípojek ze seznamu.", L"Chybný vstup", ui::Buttons::Ok,
                           ui::Icon::Error);
            typ->setFocus();
            return;
        }
        m_nDruh = typ->currentData().toInt();
    } else {
        m_nDruh = -1;
    }
    const std::wstring predpona = control<QLineEdit>(IDC_PREDPONA)->text().trimmed().toStdWString();
    // The prefix becomes part of a name, which names files too.
    if (!predpona.empty() && !IsValidFileName(predpona)) {
        ui::messageBox(this, L"Prefix nesmí obsahovat znaky '<>*:\\?/|\"'.", L"Chybný vstup", ui::Buttons::Ok,
                       ui::Icon::Error);
        control<QLineEdit>(IDC_PREDPONA)->setFocus();
        return;
    }
    m_nPrvniCislo = static_cast<int>(cislo);
    m_strPredpona = predpona;
    // The route counts only when there is one; otherwise the target is the network found by
    // DoModal. The container given to DoModal may thereby be replaced, so the caller must read
    // m_pCil after OK.
    const bool trasa = control<QRadioButton>(IDC_PRO_TRASU)->isChecked() && m_pTrasa;
    m_bJenTrasa = trasa;
    m_pCil = trasa ? static_cast<CVyxBaseCont*>(m_pTrasa) : static_cast<CVyxBaseCont*>(m_pSit);
    CVxAcDialog::onOk();
}
