/*
 * Builds a column of eight check boxes from a table and keeps their states as bits of one mask.
 * The constructor creates the boxes and then replaces the default mask if a stored byte can be
 * read; exchangeData carries the bits between mask and boxes, and the destructor stores the low
 * byte. The same index selects the row of kVolby, the entry of IdVolby and the bit, so both tables
 * must stay in the same order.
 */
#include "_Dialogs/VxcDlgRegenerace.h"

#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/VyxIkony.h"

#include "host/Host.h"
#include "os/Text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label is narrow UTF-8, decoded with QString::fromUtf8, while the tip is a wide string handed
// to AddToolTip as it is.
struct VolbaRegenerace {
    const char* text;
    const wchar_t* tip;
};
// In bit order, 0x01 first.
constexpr VolbaRegenerace kVolby[VxcDlgRegenerace::POCET_VOLEB] = {
    {"Vymazat identické body", L"Odstraní všechny terénní body, které jsou identické s jiným bodem trasy"},
    {"Odstranit nepouživané body",
     L"Odstraní ze seznamu terénních bodů všechny body, které nejsou používané v trasách nebo přípojkách"},
    {"Nalézt odbočky", L"Najde a vygeneruje odbočky a propojí navazující trasy"},
    {"Vymazat přípojky bez vazby", L"Odstraní přípojky, které nejsou vázané na existující trasu"},
    {"Napojit niveletu přípojek na trasy",
     L"Přepočte nivelety přípojek podle nivelety tras a nastaveného převýšení"},
    {"Promazat automatické terénní body",
     L"Promaže automaticky přidávané a již nepoužované terénní body, např. napojení přípojek"},
    {"Vymazat nesmyslné body", L"Promaže body, které leží zcela mimo oblast situace"},
    {"Dopočítat mezilehlé terény", L"Interpolací dopočítá všechny nezadané mezilehlé terény"},
};

} // namespace

// Position i belongs to bit 1 << i: IDC_ODBOCKY at index 2 is 0x04. Reordering the entries would
// give bits already stored in the registry to other boxes.
const int VxcDlgRegenerace::IdVolby[POCET_VOLEB] = {
    IDC_IDENTICKE_BODY,    IDC_NEPOUZIVANE_BODY, IDC_ODBOCKY,        IDC_PRIPOJKY_BEZ_VAZBY,
    IDC_NIVELETY_PRIPOJEK, IDC_AUTOMATICKE_BODY, IDC_NESMYSLNE_BODY, IDC_MEZILEHLE_TERENY,
};

VxcDlgRegenerace::VxcDlgRegenerace(QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Obnovení a kompaktace dat", IKONA_VYXCUT, IDC_NAPOVEDA)
{
    setWindowTitle(QStringLiteral("Obnovení integrity dat"));
    auto* svisle = VytvorSloupecDialogu();
    auto* volby = new QVBoxLayout;
    volby->setSpacing(6);
    volby->setContentsMargins(4, 0, 4, 0);
    // In the dialog before the boxes join it, so that the tab order sees them in it.
    svisle->addLayout(volby);
    // Tail of the tab chain; after the loop it is the last box, from which the chain goes on to
    // OK.
    QWidget* predchozi = nullptr;
    for (int i = 0; i < POCET_VOLEB; ++i) {
        auto* box = ui::withControlId(new QCheckBox(QString::fromUtf8(kVolby[i].text)), IdVolby[i]);
        volby->addWidget(box);
        AddToolTip(IdVolby[i], kVolby[i].tip);
        if (predchozi)
            setTabOrder(predchozi, box);
        predchozi = box;
    }
    svisle->addSpacing(6);
    svisle->addStretch(1);

    auto* pata = new QHBoxLayout;
    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    // Otherwise Qt could make the help button the default one when it has the focus, and Enter
    // would press it.
    napoveda->setAutoDefault(false);
    pata->addWidget(napoveda);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Cancel"));
    svisle->addLayout(pata);
    // Help stands first in the footer but comes last in the tab order.
    setTabOrder(predchozi, ok);
    setTabOrder(ok, zrusit);
    setTabOrder(zrusit, napoveda);
    connect(napoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });

    // Only a one-byte REG_BINARY value counts; anything else leaves the default.
    uint8_t ulozena = 0;
    if (NactiBoolZRegistru(HODNOTA, ulozena, PODKLIC))
        m_uMaska = ulozena;
}

VxcDlgRegenerace::~VxcDlgRegenerace()
{
    // An exception must not leave a destructor: it would end the host.
    try {
        // Bits above the eighth, which NastavMasku accepts, are dropped here: 0x101 is stored as
        // 0x01.
        UlozBoolDoRegistru(HODNOTA, static_cast<uint8_t>(m_uMaska & 0xFF), PODKLIC);
    } catch (const std::exception& e) {
        // Reporting can throw as well, so it has its own guard; without a host nothing is printed.
        try {
            if (host::Host* h = host::Host::instanceOrNull())
                h->commandLine().print(L"\nVolby obnovení integrity dat nebyly uloženy: " +
                                       os::fromUtf8(TextVyjimkyProUzivatele(e)));
        } catch (...) {
        }
    } catch (...) {
    }
}

bool VxcDlgRegenerace::initDialog()
{
    CVxAcDialog::initDialog(); // tool tips, icon; loads the boxes
    if (auto* prvni = control(IDC_IDENTICKE_BODY))
        prvni->setFocus();
    return true;
}

// With mask 0x05 the boxes at index 0 and 2 are ticked; if the second of them is cleared, saving
// gives 0x05 & ~0x04 = 0x01. Higher bits stay unchanged.
void VxcDlgRegenerace::exchangeData(ui::DataExchange& dx)
{
    for (int i = 0; i < POCET_VOLEB; ++i) {
        const uint32_t bit = 1u << i;
        bool zapnuto = (m_uMaska & bit) != 0;
        dx.check(IdVolby[i], zapnuto);
        if (dx.saving())
            m_uMaska = zapnuto ? (m_uMaska | bit) : (m_uMaska & ~bit);
    }
}

void VxcDlgRegenerace::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }
