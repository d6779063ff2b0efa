/*
 * Builds the dialog's widgets in code and moves the set-up options between a bit mask and four
 * check boxes. The constructor reads the profile and host texts; the caller then sets m_nVolby and
 * calls DoModal. initDialog splits the mask into the bool members, exchangeData ties those and the
 * texts to the controls by id, and onOk puts the mask together again for the caller. The "never"
 * button writes its record while the dialog is still open, and an error from that write waits in
 * m_Chyba until the modal loop has ended.
 */
#include "VyxInit/CVyxiDlgInit.h"

#include "VyxInit/EvidenceInicializace.h"
#include "VyxInit/NastaveniProfilu.h"
#include "VyxInit/VyxInitAc.h"

#include "host/Host.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dialog units of the 8-point dialog font: 4 x-units are 6 pixels, 8 y-units 13 pixels.
constexpr int DluX(int x) { return (x * 6 + 2) / 4; }
// The added half of the divisor rounds to the nearest pixel: DluY(7) is 95 / 8 = 11, and DluY(224)
// is 2916 / 8 = 364.
constexpr int DluY(int y) { return (y * 13 + 4) / 8; }

QString Q(const wchar_t* text) { return QString::fromWCharArray(text); }

} // namespace

CVyxiDlgInit::CVyxiDlgInit() : CVxAcDialog(IDD, nullptr, L"", 0, BEZ_NAPOVEDY)
{
    // This read can throw; it stands before the first widget, so nothing of the dialog's content
    // has been built by then.
    m_strProfil = CtiAktualniProfil();
    const host::Settings& nastaveni = host::current().settings();
    m_strVerze = nastaveni.productVersion();
    // The ending fits the Czech sentence in which the label stands: a product named BricsCAD shows
    // as "BricsCADu".
    m_strProdukt = nastaveni.productName() + L"u";

    setWindowTitle(Q(L"Inicializace programu "));
    QFont pismo(QStringLiteral("Microsoft Sans Serif"));
    // Set in pixels because DluX and DluY also give fixed pixels; a point size would change with
    // the screen's resolution while the layout stayed the same.
    pismo.setPixelSize(11);
    setFont(pismo);

    // The widgets below are created without a parent. Adding them to a layout that belongs to a
    // widget gives them that widget as parent, and it deletes them.
    auto* svisle = new QVBoxLayout(this);
    svisle->setContentsMargins(DluX(7), DluY(7), DluX(7), DluY(7));
    svisle->setSpacing(DluY(3));

    // The title, product, version and profile labels start empty; exchangeData fills them through
    // their control ids.
    auto* titulek = ui::withControlId(new QLabel, IDC_TITULEK);
    QFont tucne = pismo;
    tucne.setBold(true);
    tucne.setPixelSize(14);
    titulek->setFont(tucne);
    svisle->addWidget(titulek);
    auto* nalezen = ui::withControlId(new QLabel(Q(L"V adresáři AutoCADu pro automatické nahrávání pluginů byl nalezen "
                                    L"inicializační soubor")),
                        IDC_NALEZEN);
    nalezen->setWordWrap(true);
    svisle->addWidget(nalezen);
    auto* radekCadu = new QHBoxLayout;
    radekCadu->setSpacing(DluX(2));
    radekCadu->addWidget(new QLabel(Q(L"Program dosud nebyl inicializován v aktuálně spuštěném")));
    radekCadu->addWidget(ui::withControlId(new QLabel, IDC_PRODUKT));
    radekCadu->addStretch();
    svisle->addLayout(radekCadu);
    svisle->addWidget(ui::withControlId(new QLabel(Q(L"Chcete provést inicializaci v aktuálním profilu?")), IDC_OTAZKA));

    auto* ramecek = new QGroupBox;
    auto* radekVerze = new QHBoxLayout(ramecek);
    radekVerze->addWidget(ui::withControlId(new QLabel(Q(L"Aktuální verze:")), IDC_VERZE_POPIS));
    radekVerze->addWidget(ui::withControlId(new QLabel, IDC_VERZE));
    radekVerze->addSpacing(DluX(12));
    radekVerze->addWidget(ui::withControlId(new QLabel(Q(L"Aktuální uživatelský profil:")), IDC_PROFIL_POPIS));
    radekVerze->addWidget(ui::withControlId(new QLabel, IDC_PROFIL));
    radekVerze->addStretch();
    svisle->addWidget(ramecek);

    svisle->addWidget(ui::withControlId(new QLabel(Q(L"Pokud nechcete používat program Zadadazu rezarer na tomto počítači vůbec,\n"
                                       L"proveďte odinstalaci v ovládacích panelech Windows nebo volbou ze Start menu")),
                          IDC_ODINSTALACE));
    svisle->addSpacing(DluY(3));
    svisle->addWidget(ui::withControlId(new QCheckBox(Q(L"Nastavit PGP soubor z programu Zadadazu Rezarer")), IDC_PGP));
    svisle->addWidget(ui::withControlId(new QCheckBox(Q(L"Nastavit cestu k adresáři s typem čar")), IDC_TYPY_CAR));
    svisle->addWidget(ui::withControlId(new QCheckBox(Q(L"Nastavit cestu k adresáři se šrafovacími vzory")), IDC_SRAFY));
    svisle->addWidget(ui::withControlId(new QCheckBox(Q(L"Nastavit výkresové šablony (DWT) z Utilit")), IDC_SABLONY));
    svisle->addStretch();

    auto* tlacitka = new QHBoxLayout;
    // The first two buttons carry result codes as control ids, and the tooltips below find them by
    // the same codes.
    auto* inicializovat = ui::withControlId(new QPushButton(Q(L"Inicializovat")), ui::ResultOk);
    auto* pozdeji = ui::withControlId(new QPushButton(Q(L"Zeptat se později")), ui::ResultCancel);
    // This button has an id of its own, but the dialog still ends with ResultCancel; the caller
    // cannot tell it from "Zeptat se později" by the result.
    auto* nikdy = ui::withControlId(new QPushButton(Q(L"V tomto CADU nikdy!")), IDC_NIKDY);
    inicializovat->setDefault(true);
    for (QPushButton* b : {inicializovat, pozdeji, nikdy}) {
        b->setMinimumWidth(DluX(80));
        tlacitka->addWidget(b);
    }
    svisle->addLayout(tlacitka);
    connect(inicializovat, &QPushButton::clicked, this, [this] { onOk(); });
    connect(pozdeji, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(nikdy, &QPushButton::clicked, this, [this] { PriNikdy(); });

    // A first size only: initDialog lifts it and measures again when the labels have their texts.
    setFixedSize(DluX(307), DluY(224));

    AddToolTip(IDC_PGP, L"Nastaví cestu Utilit do vyhledávacích cest CADu tak, aby se PGP soubor načítal z adresáře "
                        L"Utilit");
    AddToolTip(IDC_TYPY_CAR, L"Nastaví cestu Utilit do vyhledávacích cest CADu tak, aby se soubory LIN načítaly "
                             L"přednostně z adresáře Utilit");
    AddToolTip(IDC_SRAFY, L"Nastaví cestu Utilit do vyhledávacích cest CADu tak, aby se soubory se šrafy (PAT) "
                          L"načítaly z adresáře Utilit");
    AddToolTip(IDC_SABLONY, L"Nastaví cestu pro nastavení šablony/umístění souborů šablon výkresu (*.dwt) tak, aby "
                            L"se nabízely šablony z Utilit,\nnastaví implicitní šablonu quinz_mm.dwt");
    AddToolTip(ui::ResultOk, L"Nastaví vše a inicializuje Utility v aktuálním CADu, v aktuálním profilu");
    AddToolTip(ui::ResultCancel, L"Odejít z dialogu, neinicalizovat, při příštím spuštění CADu bude dialog opět "
                                 L"zobrazen");
    AddToolTip(IDC_NIKDY, L"Odejít z dialogu, neinicializovat, pro aktuáně spuštěnou verzi CADu se již NIKDY neptat "
                          L"(inicializaci je možné spustit i ručně)");
}

int CVyxiDlgInit::DoModal()
{
    // Cleared so that an error kept from an earlier run of the same object is not thrown again.
    m_Chyba = nullptr;
    const int vysledek = runModal();
    // The caller gets the kept exception in place of the ResultCancel with which PriNikdy closed
    // the dialog.
    if (m_Chyba)
        std::rethrow_exception(m_Chyba);
    return vysledek;
}

bool CVyxiDlgInit::initDialog()
{
    // The bools are set before the base class starts the dialog, so that the check boxes begin
    // from the caller's options. Bits other than these four have no box and are gone after onOk,
    // which builds the mask anew.
    m_bPgp = (m_nVolby & VOLBA_PGP_PRVNI) != 0;
    m_bTypyCar = (m_nVolby & VOLBA_LIN_PRVNI) != 0;
    m_bSrafy = (m_nVolby & VOLBA_PAT_PRVNI) != 0;
    m_bSablony = (m_nVolby & VOLBA_SABLONY) != 0;
    const bool vysledek = CVxAcDialog::initDialog();
    // 307 x 224 dialog units, wider where the font that stands in for the dialog font needs
    // it to show the texts set now; not resizable.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // expandedTo takes the larger value in each direction: a hint of 500 x 300 gives 500 x 364,
    // since the dialog units come to 461 x 364.
    setFixedSize(sizeHint().expandedTo(QSize(DluX(307), DluY(224))));
    return vysledek;
}

void CVyxiDlgInit::exchangeData(ui::DataExchange& dx)
{
    dx.check(IDC_PGP, m_bPgp);
    dx.check(IDC_TYPY_CAR, m_bTypyCar);
    dx.check(IDC_SRAFY, m_bSrafy);
    dx.check(IDC_SABLONY, m_bSablony);
    // The title has no member because it is the same on each call; the local only gives the
    // exchange a string to work with.
    std::wstring titulek = L"VyxCut - Podélné profily";
    dx.text(IDC_TITULEK, titulek);
    dx.text(IDC_VERZE, m_strVerze);
    dx.text(IDC_PROFIL, m_strProfil);
    dx.text(IDC_PRODUKT, m_strProdukt);
}

void CVyxiDlgInit::onOk()
{
    // When the exchange fails, the dialog stays open and m_nVolby keeps its old value.
    if (!updateData(true))
        return;
    // Four empty boxes give 0, which is a valid choice: the caller sets up the profile with it and
    // stores it.
    m_nVolby = (m_bPgp ? VOLBA_PGP_PRVNI : 0) | (m_bTypyCar ? VOLBA_LIN_PRVNI : 0) |
               (m_bSrafy ? VOLBA_PAT_PRVNI : 0) | (m_bSablony ? VOLBA_SABLONY : 0);
    endDialog(ui::ResultOk);
}

void CVyxiDlgInit::PriNikdy()
{
    // No exception may cross Qt's signal handling: DoModal throws it after the dialog.
    try {
        ZapisNikdy();
    } catch (...) {
        m_Chyba = std::current_exception();
    }
    // Closes the dialog whether or not the record could be written.
    endDialog(ui::ResultCancel);
}
