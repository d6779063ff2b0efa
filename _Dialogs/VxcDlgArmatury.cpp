/*
 * Edits a private copy of the point's fitting record and touches the point itself only in onOk.
 * The constructor copies the record and builds the controls, initDialog narrows the choices by the
 * point mode, and exchangeData moves values between the controls and the copy. A click on a kind
 * or a gate valve runs PrekresliObrazek, which reads the controls back, redraws the schematic and
 * puts in the kind's default description. Because of that last effect, initDialog has to save the
 * stored description before the first drawing and restore it afterwards.
 */
#include "_Dialogs/VxcDlgArmatury.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/VyxObrazky.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The index is the kind number, so the order must match kSymboly and the texts in VychoziPopis:
// index 2 is button IDC_NIC + 2, symbol list 2 and the description "HN 80".
constexpr const char* kDruhy[] = {"Nic", "Podzemní hydrant", "Nadzemní hydrant", "Vzdušník (odvzdušnění)",
                                  "Kalník (odkalení)", "Trasírka", "Odfuk", "Poch"};

// One straight stroke of a symbol; PrekresliObrazek passes the two ends on to PridejUsecku.
struct Usek {
    int x1, y1, x2, y2;
};

// The symbol of each kind in the 1000 x 1000 space of the picture.
const std::vector<Usek> kSymboly[8] = {
    {},
    {{500, 390, 500, 300}, {500, 160, 500, 100}, {540, 100, 460, 100}, {468, 280, 532, 179}},
    {{500, 390, 500, 300}, {500, 160, 500, 100}, {540, 100, 460, 100}},
    {{500, 390, 500, 300}, {500, 160, 500, 80}, {500, 80, 530, 131}, {500, 80, 470, 131}},
    {{500, 390, 500, 300}, {550, 280, 607, 337}, {607, 337, 591, 278}, {607, 337, 548, 321}},
    {{500, 390, 500, 138}, {530, 248, 530, 138}, {470, 248, 470, 138}, {470, 248, 530, 248}, {470, 138, 530, 138}},
    {{500, 390, 500, 262}, {500, 232, 500, 139}, {500, 139, 515, 165}, {500, 139, 485, 165}},
    {{500, 390, 500, 223}, {446, 223, 554, 223}, {446, 163, 554, 163}, {554, 163, 554, 223}, {446, 163, 446, 223},
     {446, 223, 554, 163}, {554, 223, 446, 163}},
};

constexpr ui::Color kCervenaObrazku = ui::rgb(255, 0, 0);
constexpr ui::Color kZelenaObrazku = ui::rgb(0, 135, 0);
constexpr ui::Color kModraObrazku = ui::rgb(0, 0, 255);
constexpr ui::Color kCernaObrazku = ui::rgb(0, 0, 0);

// At these points nothing arrives from the left: the left half of the picture is left out and the
// valve before the point is disabled. The two LOM_USTI flags are in NAPOJENI as well, so such a
// point also loses the kinds 1 to 4.
constexpr uint32_t ZACATEK = LOM_VOLNY_ZACATEK | LOM_USTI | LOM_USTI_PRIPOJKY;
// At these points another pipe joins, which rules out the kinds 1 to 4 and adds the red circle to
// the picture.
constexpr uint32_t NAPOJENI = LOM_USTI | LOM_USTI_PRIPOJKY | LOM_ODBOCKA;

} // namespace

// The kind is unsigned, so one upper bound covers bad values: 8 and above give an empty text, as
// kind 0 does. The result points to static text and is not to be freed.
const wchar_t* CVxcDlgArmatury::VychoziPopis(uint32_t druh)
{
    static const wchar_t* const texty[] = {L"", L"HP 80", L"HN 80", L"Vzdušník", L"Kalník", L"Trasírka", L"Odfuk", L"Poch"};
    return druh < 8 ? texty[druh] : L"";
}

// The point is kept by reference and must outlive the dialog. Building the controls does not
// change it.
CVxcDlgArmatury::CVxcDlgArmatury(uint32_t rezim, CVyxBod& bod, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Zadej armatury ve vybraném bodě", IKONA_VYXCUT, IDC_NAPOVEDA),
      m_uRezim(rezim), m_Bod(bod)
{
    setWindowTitle(QStringLiteral("Dialog"));
    // A point without a record leaves the copy as default-constructed.
    if (const CVyxKovani* zaznam = m_Bod.GetKovani())
        m_Kopie = *zaznam;
    // A stored kind outside 0 to 7 has no button, so 9, for example, selects button 0. The copy's
    // own number follows at the next saving exchange.
    m_iDruh = m_Kopie.m_nArmatura < 8 ? int(m_Kopie.m_nArmatura) : 0;

    AddToolTip(1008, L"Popis armatrury (např. HN 80...)");
    AddToolTip(IDC_SOUPE_PRED, L"Na trase před bodem bude umístěné šoupě");
    AddToolTip(IDC_SOUPE_ZA, L"Na trase za bodem bude umístěné šoupě");
    AddToolTip(IDC_NIC, L"V bodě není armatura (hydrant, atd.). Armaturu nelze umístit do bodu, kde je odbočka");

    auto* sloupec = VytvorSloupecDialogu();
    auto* radek = new QHBoxLayout;
    auto* skupina = new QGroupBox(QStringLiteral("Zařízení na trase"));
    auto* vSkupine = new QVBoxLayout(skupina);
    // The ids must run on without a gap from IDC_NIC, because exchangeData treats the eight
    // buttons as one group and takes the index in it as the kind.
    for (int i = 0; i < 8; ++i) {
        auto* r = ui::withControlId(new QRadioButton(QString::fromUtf8(kDruhy[i])), IDC_NIC + i);
        vSkupine->addWidget(r);
        // The signal is clicked, which Qt does not emit when code checks a button, so loading the
        // controls neither redraws nor replaces the description.
        connect(r, &QRadioButton::clicked, this, [this] { PrekresliObrazek(); });
    }
    vSkupine->addSpacing(6);
    for (auto [id, text] : {std::pair{int(IDC_SOUPE_PRED), "Šoupě před"}, std::pair{int(IDC_SOUPE_ZA), "Šoupě za"}}) {
        auto* b = ui::withControlId(new QCheckBox(QString::fromUtf8(text)), id);
        vSkupine->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this] { PrekresliObrazek(); });
    }
    vSkupine->addStretch(1);
    radek->addWidget(skupina);

    auto* pravy = new QVBoxLayout;
    m_pObrazek = ui::withControlId(new CVyxImage, IDC_OBRAZEK);
    m_pObrazek->setFixedSize(210, 230);
    m_pObrazek->PreSubclassWindow();
    pravy->addWidget(m_pObrazek);
    auto* popisRadek = new QHBoxLayout;
    auto* popisek = new QLabel(QStringLiteral("Popis:"));
    auto* popis = ui::withControlId(new CCheckedEdit(KONTROLA_ZADNA | KONTROLA_PRAZDNY_POVOLEN), IDC_POPIS);
    popis->NastavTypKontroly(KONTROLA_ZADNA | KONTROLA_PRAZDNY_POVOLEN, 15);
    popisek->setBuddy(popis);
    popisRadek->addWidget(popisek);
    popisRadek->addWidget(popis, 1);
    pravy->addLayout(popisRadek);
    pravy->addStretch(1);
    radek->addLayout(pravy);
    sloupec->addLayout(radek);

    auto* tlacitka = new QHBoxLayout;
    PridejTlacitkoNapovedy(tlacitka, KONTEXT_NAPOVEDY, this, SEKCE_NAPOVEDY);
    sloupec->addLayout(tlacitka);
    PridejTlacitkaOkZrusit(tlacitka, QStringLiteral("Cancel"));
    // The strut keeps the column at least as wide as the heading in the normal font plus 8 pixels,
    // so a long heading is not cut.
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);
}

CVxcDlgArmatury::~CVxcDlgArmatury() = default;

// Order matters here: the kind is corrected before the base class loads the controls, the stored
// text is saved before the first drawing, and it is put back last.
bool CVxcDlgArmatury::initDialog()
{
    // Set when a stored kind from 1 to 4 is dropped. Its old description must then not return: a
    // stored kind 1 with "HP 80" at a branch opens as kind 0 with an empty text.
    bool druhZrusen = false;
    if (m_uRezim & NAPOJENI) {
        // No hydrant or valve where another pipe joins. A marker post, a blow-off or "Poch"
        // may stand there: one stored stays, or OK would drop it unasked.
        if (m_iDruh >= 1 && m_iDruh <= 4) {
            m_iDruh = 0;
            druhZrusen = true;
        }
        for (int druh = 1; druh <= 4; ++druh)
            control(IDC_NIC + druh)->setEnabled(false);
    }
    // A valve needs pipe on its side of the point, so an end point offers none after it and a
    // starting point none before it.
    control(IDC_SOUPE_ZA)->setEnabled(!(m_uRezim & LOM_KONEC));
    control(IDC_SOUPE_PRED)->setEnabled(!(m_uRezim & ZACATEK));
    const bool ok = CVxAcDialog::initDialog();
    // The copy is taken here because PrekresliObrazek overwrites the description with the kind's
    // default.
    const std::wstring ulozenyPopis = m_Kopie.m_strPopis;
    PrekresliObrazek();
    // Opening shows the stored description: only a click of the user's puts the default in.
    if (m_Bod.GetKovani() && !druhZrusen) {
        // Both places are restored: the copy, and the edit from which the next saving exchange
        // would read the text again.
        m_Kopie.m_strPopis = ulozenyPopis;
        if (auto* e = control<QLineEdit>(IDC_POPIS))
            e->setText(QString::fromStdWString(ulozenyPopis));
    }
    return ok;
}

// Serves both directions. The kind lives twice, as the signed button index m_iDruh and as the
// unsigned number in the copy; the number is updated only when saving, and an index of -1 (no
// button checked) becomes ARMATURA_NIC.
void CVxcDlgArmatury::exchangeData(ui::DataExchange& dx)
{
    dx.check(IDC_SOUPE_PRED, m_Kopie.m_bSoupePred);
    dx.check(IDC_SOUPE_ZA, m_Kopie.m_bSoupeZa);
    dx.text(IDC_POPIS, m_Kopie.m_strPopis);
    dx.radio(IDC_NIC, m_iDruh);
    if (dx.saving())
        m_Kopie.m_nArmatura = m_iDruh < 0 ? ARMATURA_NIC : uint32_t(m_iDruh);
}

// Draws from the copy, in the 1000 x 1000 space of the symbols, after reading the controls into
// it. Each call also resets the description to the kind's default, so a caller that wants to keep
// the text must restore it, as initDialog does.
void CVxcDlgArmatury::PrekresliObrazek()
{
    // Without this the picture would show the state before the click.
    updateData(true);
    CVyxImage& o = *m_pObrazek;
    o.Smaz();
    // The halves meet at x = 500, where the point stands. A starting point omits the left half, an
    // end point the right one.
    if (!(m_uRezim & ZACATEK)) {
        o.PridejUsecku(0, 740, 500, 740, kCervenaObrazku, 3);
        o.PridejUsecku(0, 840, 500, 840, kCervenaObrazku, 3);
        o.PridejUsecku(0, 430, 500, 390, kZelenaObrazku, 2);
    }
    if (!(m_uRezim & LOM_KONEC)) {
        o.PridejUsecku(500, 740, 1000, 740, kCervenaObrazku, 3);
        o.PridejUsecku(500, 840, 1000, 840, kCervenaObrazku, 3);
        o.PridejUsecku(500, 390, 1000, 350, kZelenaObrazku, 2);
    }
    // The stem runs from the lower red line up to y = 390, where the strokes of the symbols begin.
    o.PridejUsecku(500, 840, 500, 390, kCernaObrazku, 2);
    if (m_uRezim & NAPOJENI)
        o.PridejKruznici(ui::Point{500, 790}, 45, kCervenaObrazku);
    const uint32_t druh = m_Kopie.m_nArmatura;
    if (druh >= 1 && druh <= 4)
        o.PridejKruznici(ui::Point{500, 230}, 60, kModraObrazku);
    else if (druh == 6)
        o.PridejKruznici(ui::Point{500, 246}, 30, kModraObrazku);
    // The bound protects the index into kSymboly; kind 0 has an empty list and draws nothing.
    if (druh < 8)
        for (const Usek& u : kSymboly[druh])
            o.PridejUsecku(u.x1, u.y1, u.x2, u.y2, kModraObrazku, 2);
    // The gate valves stand at x = 350 and x = 640 and reach from 690 to 890, so they cross both
    // red lines at 740 and 840.
    if (m_Kopie.m_bSoupePred)
        o.PridejUsecku(350, 690, 350, 890, kCervenaObrazku, 5);
    if (m_Kopie.m_bSoupeZa)
        o.PridejUsecku(640, 690, 640, 890, kCervenaObrazku, 5);
    m_Kopie.m_strPopis = VychoziPopis(druh);
    if (auto* e = control<QLineEdit>(IDC_POPIS))
        e->setText(QString::fromStdWString(m_Kopie.m_strPopis));
    o.update();
}

void CVxcDlgArmatury::onOk()
{
    // A failed exchange leaves the dialog open and the point untouched.
    if (!updateData(true))
        return;
    // A copy with nothing to keep removes the record instead of storing an empty one.
    if (m_Kopie.JePrazdny()) {
        SmazArmaturu(m_Bod);
    } else {
        CVyxKovani* zaznam = m_Bod.VytvorKovani();
        // The point is marked changed only if a value differs, so confirming an untouched dialog
        // does not make the project look edited.
        if (!(*zaznam == m_Kopie)) {
            *zaznam = m_Kopie;
            m_Bod.SetModified(ZMENA_HODNOTY);
        }
    }
    endDialog(ui::ResultOk);
}
