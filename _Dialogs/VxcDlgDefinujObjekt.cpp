/*
 * Edits an object lying on a pipe section: its top, bottom, width and description, and the pipe
 * levels at both ends of the section. The work is done on a copy of the object and on levels held
 * by the dialog. A typed number arrives in onMessage as WM_VX_HODNOTA, is turned into metres and
 * moves the values that the ticked boxes leave free; a reload then rewrites the edits, derived
 * ones included. Boxes and description pass through exchangeData, so updateData(true) must come
 * before a reload or fresh ticks would be lost. onOk commits pending edits first, then writes the
 * levels to the points and the copy to the object.
 */
#include "_Dialogs/VxcDlgDefinujObjekt.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxLomBod.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxIkony.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kFaktory[] = {1000.0, 1.0, 100.0};   // "mm", " m", " cm"
// Decimals shown after a unit is picked, in the same order as kFaktory: 1.234 m picked as cm is
// 123.4 and shows as 123, while the member keeps 1.234.
constexpr int kDesetiny[] = {0, 3, 0};

// The unit list of each sized edit.
int seznamEditu(int idEditu)
{
    // Edits for levels have no unit list and give 0, which Faktor takes as plain metres.
    switch (idEditu) {
    case CVxcDlgDefinujObjekt::IDC_VYSKA_PRITOKU: return CVxcDlgDefinujObjekt::IDC_JEDNOTKY_PRITOKU;
    case CVxcDlgDefinujObjekt::IDC_VYSKA: return CVxcDlgDefinujObjekt::IDC_JEDNOTKY_VYSKY;
    case CVxcDlgDefinujObjekt::IDC_PREVYSENI: return CVxcDlgDefinujObjekt::IDC_JEDNOTKY_PREVYSENI;
    case CVxcDlgDefinujObjekt::IDC_SIRKA: return CVxcDlgDefinujObjekt::IDC_JEDNOTKY_SIRKY;
    default: return 0;
    }
}

// The edits and the boxes that enable them.
constexpr std::pair<int, int> kPovoleni[] = {
    {CVxcDlgDefinujObjekt::IDC_PRITOK, CVxcDlgDefinujObjekt::IDC_BOX_PRITOK},
    {CVxcDlgDefinujObjekt::IDC_ODTOK, CVxcDlgDefinujObjekt::IDC_BOX_ODTOK},
    {CVxcDlgDefinujObjekt::IDC_VYSKA, CVxcDlgDefinujObjekt::IDC_BOX_VYSKA},
    {CVxcDlgDefinujObjekt::IDC_DNO, CVxcDlgDefinujObjekt::IDC_BOX_DNO},
    {CVxcDlgDefinujObjekt::IDC_VRCH, CVxcDlgDefinujObjekt::IDC_BOX_VRCH},
    {CVxcDlgDefinujObjekt::IDC_PREVYSENI, CVxcDlgDefinujObjekt::IDC_BOX_PREVYSENI},
    {CVxcDlgDefinujObjekt::IDC_VYSKA_PRITOKU, CVxcDlgDefinujObjekt::IDC_BOX_VYSKA_PRITOKU},
};

// The schematic object behind the edits: terrain, the object, the inflow and outflow pipes.
class ObrazekObjektu : public QWidget {
public:
    // The size is fixed because the controls are children of this widget at fixed pixel positions;
    // a drawing that stretched would slide away from them.
    ObrazekObjektu() { setFixedSize(660, 430); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Coordinates here and the positions given in the dialog's constructor belong together:
        // moving a line means moving the controls beside it too.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        auto pero = [&](QColor c, int w) { p.setPen(QPen(c, w)); };
        // Terrain with level marks at both ends and the cover down to the object.
        pero(QColor(0, 135, 0), 2);
        p.drawLine(10, 70, 650, 45);
        pero(Qt::black, 1);
        p.drawLine(60, 68, 60, 250);
        p.drawLine(600, 47, 600, 268);
        // The object: red outline, level marks at top and bottom, the height dimension.
        pero(QColor(220, 0, 0), 3);
        p.drawRect(250, 120, 160, 200);
        pero(Qt::black, 1);
        p.drawLine(410, 120, 470, 120);
        p.drawLine(410, 320, 470, 320);
        p.drawLine(235, 120, 235, 320);
        p.drawLine(230, 120, 240, 120);
        p.drawLine(230, 320, 240, 320);
        // Inflow from the left (red) with its level mark and the dimension to the top.
        pero(QColor(220, 0, 0), 3);
        p.drawLine(10, 250, 250, 250);
        p.drawLine(10, 280, 250, 280);
        pero(Qt::black, 1);
        p.drawLine(150, 120, 250, 120);
        p.drawLine(170, 120, 170, 280);
        // Outflow to the right (blue) with its level mark.
        pero(QColor(0, 0, 230), 3);
        p.drawLine(410, 268, 650, 268);
        p.drawLine(410, 298, 650, 298);
        pero(Qt::black, 1);
        p.drawLine(520, 298, 520, 330);
    }
};

// The marker for a value not set is compared exactly, so it must be kept out of sums; a result
// built from it could pass for a real level.
bool zadana(double v) { return v != NEZADANO; }
// A difference of two levels, none when either is not set.
double rozdil(double a, double b) { return zadana(a) && zadana(b) ? a - b : NEZADANO; }

// Reason given when a height or rise is typed but the level it would be measured from is not set.
const wchar_t* const kChybiZaklad = L"Hodnotu nelze použít, není zadána kóta, od které se počítá.";

// Builds the heading from the names of the section's two points. A missing section or point gives
// an empty name instead of a failure.
std::wstring zahlaviObjektu(const CVyxObjekt& objekt)
{
    const CVyxUsek* u = objekt.m_pUsek;
    const CVyxLomBod* start = u ? u->GetLomBod() : nullptr;
    const CVyxLomBod* konec = u ? u->GetKoncovyBod() : nullptr;
    return L"Objekt mezi lomy " + std::wstring(start ? start->GetName() : L"") + L" - " +
           std::wstring(konec ? konec->GetName() : L"");
}

} // namespace

// Keeps a reference to the caller's object, which must outlive the dialog, and a copy that takes
// the edits. The section's start point supplies the outflow and its end point the inflow; without
// a section both levels begin as not set.
CVxcDlgDefinujObjekt::CVxcDlgDefinujObjekt(CVyxObjekt& objekt, QWidget* rodic, bool novy)
    : CVxAcDialog(IDD, rodic, zahlaviObjektu(objekt), IKONA_VYXCUT, IDC_NAPOVEDA), m_Kopie(objekt), m_Objekt(objekt),
      m_pUsek(objekt.m_pUsek)
{
    setWindowTitle(QStringLiteral("Nastav parametry objektu"));
    CVyxLomBod* start = m_pUsek ? m_pUsek->GetLomBod() : nullptr;
    CVyxLomBod* konec = m_pUsek ? m_pUsek->GetKoncovyBod() : nullptr;
    m_dPritok = konec ? konec->GetNiveleta(true) : NEZADANO;
    // For an existing object whose start point carries the drop flag, the outflow edit shows the
    // drop level instead of the invert. The choice is remembered because onOk must write back to
    // the same place the value was read from.
    m_bOdtokZeSpadiste = !novy && start && start->MaPriznak(LOM_SPADISTE);
    m_dOdtok = !start ? NEZADANO : m_bOdtokZeSpadiste ? start->GetSpadiste(true) : start->GetNiveleta(true);
    m_bPritokFix = konec && konec->IsFixNiveleta();
    m_bOdtokFix = start && start->IsFixNiveleta();
    m_bPrevyseniFix = m_pUsek && m_pUsek->IsDrzetSpad();

    const std::pair<int, const wchar_t*> tipy[] = {
        {IDC_SIRKA, L"Šířka objektu - bude použita pro výpočet výkopů"},
        {IDC_VYSKA, L"Výška objektu"},
        {IDC_VYSKA_PRITOKU, L"Výška od dna vtoku ke stropu objektu"},
        {IDC_DNO, L"Kóta dna objektu"},
        {IDC_VRCH, L"Kóta horní úrovně objektu"},
        {IDC_ODTOK, L"Niveleta potrubí na odtoku - bude přenesena do nivelety předchozího úseku"},
        {IDC_PRITOK, L"Niveleta potrubí na vtoku - bude přenesena do nivelety následujícího úseku"},
        {IDC_POPIS, L"Popis objektu pro podélný řez"},
        {IDC_VYKOPY, L"Otevře dialog pro nastavení parametrů výkopů pro objekt"},
    };
    for (const auto& [id, text] : tipy)
        AddToolTip(id, text);

    auto* obrazek = new ObrazekObjektu;
    const int sirkaCisla = fontMetrics().horizontalAdvance(QStringLiteral("00000.000")) + 14;
    auto cislo = [&](int id) {
        // An empty text stands for a value that is not set; the dialog refuses it where one is.
        auto* e = ui::withControlId(
            new CDoubleEdit(3, true, NEZADANO, L"Musíte zadat desetinné číslo!!", L"Chybný vstup", obrazek), id);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(sirkaCisla);
        return e;
    };
    auto box = [&](int id, const char* text) {
        auto* b = ui::withControlId(new QCheckBox(QString::fromUtf8(text), obrazek), id);
        // No layout manages the children of the picture, so the box must take the size of its text
        // here.
        b->adjustSize();
        // Qt emits clicked on user action but not on setChecked, so the handlers can tick and
        // clear other boxes without calling each other in a circle.
        connect(b, &QCheckBox::clicked, this, [this, id] {
            if (id == IDC_BOX_PRITOK || id == IDC_BOX_ODTOK || id == IDC_BOX_PREVYSENI)
                OnBoxNivelety(id);
            else
                OnBoxVysky(id);
        });
        return b;
    };
    auto jednotky = [&](int id) {
        auto* c = ui::withControlId(new QComboBox(obrazek), id);
        // The item order is an index into kFaktory and kDesetiny; a new or moved unit has to
        // change in both tables and in the width's own list below.
        c->addItems({QStringLiteral("mm"), QStringLiteral(" m"), QStringLiteral(" cm")});
        c->adjustSize();
        // activated comes from the user's choice, not from setCurrentIndex, so presetting the unit
        // in initDialog does not run OnJednotky.
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, id](int) { OnJednotky(id); });
        return c;
    };
    // Shown only: a box that changes nothing takes no typing, so nothing typed is lost.
    auto prazdny = [&](int id) {
        auto* e = ui::withControlId(new QLineEdit(obrazek), id);
        e->setReadOnly(true);
        e->setFixedWidth(sirkaCisla);
        return e;
    };
    auto popisek = [&](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), obrazek);
        l->adjustSize();
        return l;
    };
    // Positions are pixels within the picture: the controls for the top start at x 475, just past
    // its level mark, which is drawn from 410 to 470.
    auto poloz = [](QWidget* w, int x, int y) { w->move(x, y); };

    // Terrain and cover at both ends (shown, no function).
    poloz(popisek("Terén"), 70, 10);
    poloz(prazdny(IDC_TEREN1), 70, 28);
    poloz(popisek("Krytí"), 70, 85);
    poloz(prazdny(IDC_KRYTI1), 70, 103);
    poloz(popisek("Terén"), 500, 0);
    poloz(prazdny(IDC_TEREN2), 500, 18);
    poloz(popisek("Krytí"), 500, 75);
    poloz(prazdny(IDC_KRYTI2), 500, 93);
    // The object's top, bottom and height.
    poloz(box(IDC_BOX_VRCH, "Vrch"), 475, 128);
    poloz(cislo(IDC_VRCH), 475, 150);
    poloz(box(IDC_BOX_DNO, "Dno"), 475, 330);
    poloz(cislo(IDC_DNO), 475, 352);
    poloz(box(IDC_BOX_VYSKA, "Výška"), 265, 175);
    poloz(cislo(IDC_VYSKA), 265, 197);
    poloz(jednotky(IDC_JEDNOTKY_VYSKY), 265, 225);
    // The inflow: its level and the height from it to the top.
    poloz(box(IDC_BOX_VYSKA_PRITOKU, "Výš. vtoku"), 10, 140);
    poloz(cislo(IDC_VYSKA_PRITOKU), 10, 162);
    poloz(jednotky(IDC_JEDNOTKY_PRITOKU), 10, 190);
    poloz(box(IDC_BOX_PRITOK, "Vtok"), 10, 290);
    poloz(cislo(IDC_PRITOK), 10, 312);
    // The outflow and the rise between inflow and outflow.
    poloz(box(IDC_BOX_ODTOK, "Odtok"), 530, 305);
    poloz(cislo(IDC_ODTOK), 560, 335);
    poloz(box(IDC_BOX_PREVYSENI, "Převýšení"), 265, 340);
    poloz(cislo(IDC_PREVYSENI), 265, 362);
    poloz(jednotky(IDC_JEDNOTKY_PREVYSENI), 265, 390);

    auto* sloupec = VytvorSloupecDialogu();
    sloupec->addWidget(obrazek);
    auto* dole = new QGridLayout;
    auto* lSirka = new QLabel(QStringLiteral("Šířka objektu"));
    auto* sirka = ui::withControlId(
        new CDoubleEdit(3, true, NEZADANO, L"Musíte zadat desetinné číslo!!", L"Chybný vstup"), IDC_SIRKA);
    sirka->setAlignment(Qt::AlignRight);
    sirka->setFixedWidth(sirkaCisla);
    lSirka->setBuddy(sirka);
    auto* jSirky = ui::withControlId(new QComboBox, IDC_JEDNOTKY_SIRKY);
    jSirky->addItems({QStringLiteral("mm"), QStringLiteral(" m"), QStringLiteral(" cm")});
    connect(jSirky, qOverload<int>(&QComboBox::activated), this, [this](int) { OnJednotky(IDC_JEDNOTKY_SIRKY); });
    dole->addWidget(lSirka, 0, 0);
    dole->addWidget(sirka, 0, 1);
    dole->addWidget(jSirky, 0, 2);
    auto* lPopis = new QLabel(QStringLiteral("Popis objektu:"));
    auto* popis = ui::withControlId(new QLineEdit, IDC_POPIS);
    popis->setPlaceholderText(QStringLiteral("Popis objektu"));
    lPopis->setBuddy(popis);
    dole->addWidget(lPopis, 1, 0);
    dole->addWidget(popis, 1, 1, 1, 3);
    dole->setColumnStretch(3, 1);
    sloupec->addLayout(dole);

    auto* radek = new QHBoxLayout;
    auto tlacitko = [&](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // With auto-default off, Enter typed in an edit does not press one of these buttons.
        b->setAutoDefault(false);
        radek->addWidget(b);
        return b;
    };
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(32);
    tlacitko(IDC_VYKOPY, "Výkopy...");
    auto* vymaz = tlacitko(IDC_VYMAZ, "Vymaž objekt");
    radek->addStretch(1);
    auto* ok = tlacitko(ui::ResultOk, "OK");
    auto* zrusit = tlacitko(ui::ResultCancel, "Cancel");
    sloupec->addLayout(radek);

    connect(napoveda, &QPushButton::clicked, this, [this] { OtevriNapovedu(KONTEXT_NAPOVEDY, this); });
    // Nothing is written back to the object or the points on this path; the caller learns of the
    // deletion from the result code and has to carry it out.
    connect(vymaz, &QPushButton::clicked, this, [this] { endDialog(VYMAZAT); });
    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(zrusit, &QPushButton::clicked, this, [this] { onCancel(); });
}

CVxcDlgDefinujObjekt::~CVxcDlgDefinujObjekt() = default;

// A box that does not exist reads as not ticked.
bool CVxcDlgDefinujObjekt::Box(int id) const
{
    auto* b = control<QCheckBox>(id);
    return b && b->isChecked();
}

void CVxcDlgDefinujObjekt::NastavBox(int id, bool zaskrtnuto)
{
    if (auto* b = control<QCheckBox>(id))
        b->setChecked(zaskrtnuto);
}

// Multiply a member by this to show it, divide a typed number by it to store it. With no unit
// chosen the one from the settings applies, clamped to the table, and metres when there are no
// settings.
double CVxcDlgDefinujObjekt::Faktor(int idEditu) const
{
    const int seznam = seznamEditu(idEditu);
    if (!seznam)
        return 1.0;
    int i = control<QComboBox>(seznam)->currentIndex();
    if (i < 0 || i > 2)
        i = g_pSettings ? std::clamp(g_pSettings->TypJednotek, 0, 2) : 1;
    return kFaktory[i];
}

bool CVxcDlgDefinujObjekt::initDialog()
{
    // Index 1 is metres, the fallback without settings. The clamp keeps a stored unit number
    // outside 0 to 2 from selecting an item that does not exist.
    const int jednotka = g_pSettings ? std::clamp(g_pSettings->TypJednotek, 0, 2) : 1;
    for (int id : {int(IDC_JEDNOTKY_PRITOKU), int(IDC_JEDNOTKY_VYSKY), int(IDC_JEDNOTKY_PREVYSENI),
                   int(IDC_JEDNOTKY_SIRKY)})
        control<QComboBox>(id)->setCurrentIndex(jednotka);
    const bool ok = CVxAcDialog::initDialog();
    // Comes after the base class has started the dialog, because enabling depends on the ticks the
    // boxes hold by then.
    PovolEditace();
    return ok;
}

// Works in both directions for the boxes and the description, but the numbers are written to the
// edits and not read from them. Typed numbers reach the members through onMessage, which knows
// which other value has to move.
void CVxcDlgDefinujObjekt::exchangeData(ui::DataExchange& dx)
{
    struct Bit {
        int id;
        int32_t bit;
    };
    const Bit bity[] = {{IDC_BOX_DNO, CVyxObjekt::PEVNE_DNO},
                        {IDC_BOX_VRCH, CVyxObjekt::PEVNY_VRCH},
                        {IDC_BOX_VYSKA, CVyxObjekt::PEVNA_VYSKA},
                        {IDC_BOX_VYSKA_PRITOKU, CVyxObjekt::PEVNY_PRITOK}};
    for (const Bit& b : bity) {
        // z carries the bit both ways: on loading it sets the box, on saving check overwrites it
        // from the box and the bit is then set or cleared, leaving the other bits alone.
        bool z = (m_Kopie.m_nPevne & b.bit) != 0;
        dx.check(b.id, z);
        if (dx.saving())
            m_Kopie.m_nPevne = z ? (m_Kopie.m_nPevne | b.bit) : (m_Kopie.m_nPevne & ~b.bit);
    }
    dx.check(IDC_BOX_PRITOK, m_bPritokFix);
    dx.check(IDC_BOX_ODTOK, m_bOdtokFix);
    dx.check(IDC_BOX_PREVYSENI, m_bPrevyseniFix);
    dx.text(IDC_POPIS, m_Kopie.m_strNazev);
    if (dx.saving())
        return;
    // The whole set is rewritten because one change shows in several edits: a new top alters the
    // height and the inflow height as well.
    for (int id : {IDC_PRITOK, IDC_ODTOK, IDC_PREVYSENI, IDC_VRCH, IDC_DNO, IDC_VYSKA, IDC_VYSKA_PRITOKU, IDC_SIRKA}) {
        const double v = Hodnota(id);
        // OnJednotky enters the decimals when a unit is picked; an edit without an entry shows
        // three. A height of 1.25 m in mm thus reads 1250.000, and 1250 once mm has been picked by
        // hand.
        auto it = m_Desetiny.find(id);
        control<CDoubleEdit>(id)->setText(
            zadana(v) ? QString::number(v * Faktor(id), 'f', it == m_Desetiny.end() ? 3 : it->second) : QString());
    }
    // Must follow the writing above: the remembered texts are what onMessage compares with to tell
    // an untouched edit from a typed one.
    m_Nepotvrzene.Zapamatuj(*this, {IDC_PRITOK, IDC_ODTOK, IDC_PREVYSENI, IDC_VRCH, IDC_DNO, IDC_VYSKA,
                                    IDC_VYSKA_PRITOKU, IDC_SIRKA});
}

// Gives the value behind an edit in metres. Rise, height and inflow height are not stored but
// subtracted on demand: top 102.5, bottom 100.0 and inflow 100.5 give a height of 2.5 and an
// inflow height of 2.0. If either level is not set, the difference is not set.
double CVxcDlgDefinujObjekt::Hodnota(int id) const
{
    const CVyxObjekt& o = m_Kopie;
    switch (id) {
    case IDC_PRITOK: return m_dPritok;
    case IDC_ODTOK: return m_dOdtok;
    case IDC_PREVYSENI: return rozdil(m_dPritok, m_dOdtok);
    case IDC_VRCH: return o.m_dVrch;
    case IDC_DNO: return o.m_dDno;
    case IDC_VYSKA: return rozdil(o.m_dVrch, o.m_dDno);
    case IDC_VYSKA_PRITOKU: return rozdil(o.m_dVrch, m_dPritok);
    case IDC_SIRKA: return o.m_dSirka;
    default: return NEZADANO;
    }
}

// The width is not in the table, so its edit stays as it is whatever boxes are ticked.
void CVxcDlgDefinujObjekt::PovolEditace()
{
    for (const auto& [edit, box] : kPovoleni)
        control(edit)->setEnabled(Box(box));
}

// Inflow, outflow and rise depend on each other, so two of them determine the third. Clearing one
// box ticks the other two; ticking the third clears one. With inflow and rise ticked, ticking
// outflow clears the rise.
void CVxcDlgDefinujObjekt::OnBoxNivelety(int id)
{
    const bool ted = Box(id);
    if (!ted) {
        for (int jiny : {int(IDC_BOX_PRITOK), int(IDC_BOX_ODTOK), int(IDC_BOX_PREVYSENI)})
            if (jiny != id)
                NastavBox(jiny, true);
    } else if (id == IDC_BOX_PREVYSENI && Box(IDC_BOX_PRITOK)) {
        // Both levels and the rise cannot be held together; when the rise is ticked last, the
        // inflow stays held and the outflow gives way.
        NastavBox(IDC_BOX_ODTOK, false);
    } else if (id == IDC_BOX_PRITOK && Box(IDC_BOX_ODTOK)) {
        NastavBox(IDC_BOX_PREVYSENI, false);
    } else if (id == IDC_BOX_ODTOK && Box(IDC_BOX_PRITOK)) {
        NastavBox(IDC_BOX_PREVYSENI, false);
    }
    // Stores the new ticks in the members, which decide in onMessage what moves and from which a
    // reload sets the boxes again.
    updateData(true);
    PovolEditace();
}

// Top and inflow height are two ways of holding the top, so ticking one clears the other. Ticking
// the bottom clears the height, since held top and bottom already determine it.
void CVxcDlgDefinujObjekt::OnBoxVysky(int id)
{
    const bool ted = Box(id);
    switch (id) {
    case IDC_BOX_DNO:
        NastavBox(IDC_BOX_VYSKA, !Box(IDC_BOX_DNO));
        break;
    case IDC_BOX_VRCH:
        NastavBox(IDC_BOX_VYSKA_PRITOKU, !Box(IDC_BOX_VRCH));
        NastavBox(IDC_BOX_VYSKA, !Box(IDC_BOX_DNO));
        break;
    case IDC_BOX_VYSKA_PRITOKU:
        if (ted) {
            NastavBox(IDC_BOX_VRCH, false);
            if (Box(IDC_BOX_DNO))
                NastavBox(IDC_BOX_VYSKA, false);
        } else {
            NastavBox(IDC_BOX_VRCH, true);
            NastavBox(IDC_BOX_VYSKA, !Box(IDC_BOX_DNO));
        }
        break;
    case IDC_BOX_VYSKA:
        if (ted) {
            // A held bottom and height already give the top, so both ways of holding it are
            // cleared.
            if (Box(IDC_BOX_DNO)) {
                NastavBox(IDC_BOX_VRCH, false);
                NastavBox(IDC_BOX_VYSKA_PRITOKU, false);
            } else {
                // With the bottom free, the height needs the top as its base: the top box is
                // ticked unless the inflow height already holds it.
                NastavBox(IDC_BOX_VRCH, !Box(IDC_BOX_VYSKA_PRITOKU));
            }
        } else {
            NastavBox(IDC_BOX_DNO, !Box(IDC_BOX_VRCH) && !Box(IDC_BOX_VYSKA_PRITOKU));
        }
        break;
    default: break;
    }
    updateData(true);
    PovolEditace();
}

// Finds the edit belonging to the list, sets its decimals and reloads. The member does not change,
// only its text: 1.25 m goes from 1.250 to 1250 when mm is picked.
void CVxcDlgDefinujObjekt::OnJednotky(int idSeznamu)
{
    for (int edit : {int(IDC_VYSKA_PRITOKU), int(IDC_VYSKA), int(IDC_PREVYSENI), int(IDC_SIRKA)}) {
        if (seznamEditu(edit) != idSeznamu)
            continue;
        const int i = control<QComboBox>(idSeznamu)->currentIndex();
        m_Desetiny[edit] = kDesetiny[std::clamp(i, 0, 2)];
    }
    // The boxes and the description as they are now: the reload shows them, not the old ones.
    updateData(true);
    updateData(false);
}

// Shared by the top edit and the inflow height edit. With the height held, the bottom moves by the
// same difference: top 102.0 to 102.3 takes the bottom from 100.0 to 100.3.
void CVxcDlgDefinujObjekt::NastavVrch(double vrch)
{
    if (vrch == m_Kopie.m_dVrch)
        return;
    if (m_pUsek)
        m_pUsek->SetModified(ZMENA_HODNOTY);
    // Needs the old top, so it must run before the new one is stored below.
    if ((m_Kopie.m_nPevne & CVyxObjekt::PEVNA_VYSKA) && zadana(m_Kopie.m_dVrch) && zadana(m_Kopie.m_dDno))
        m_Kopie.m_dDno += vrch - m_Kopie.m_dVrch;
    m_Kopie.m_dVrch = vrch;
}

// Takes a number committed by an edit: wParam identifies the edit, lParam points to the number in
// the unit shown. Returns 1 when the value is accepted and 0 when it is refused, in which case the
// values stay as they were.
ui::Result CVxcDlgDefinujObjekt::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    if (message != WM_VX_HODNOTA)
        return CVxAcDialog::onMessage(message, wParam, lParam);
    QWidget* odesilatel = ui::widgetOf(wParam);
    const int id = ui::controlId(odesilatel);
    auto* edit = qobject_cast<CDoubleEdit*>(odesilatel);
    const double zadano = *reinterpret_cast<const double*>(lParam);
    // An edit left as the dialog wrote it commits its rounded text: the value it shows keeps
    // every decimal it has, and nothing is marked.
    if (edit && m_Nepotvrzene.JakoZapsano(*this, id))
        return 1;
    // What was typed or ticked elsewhere stays: the reload below shows the members.
    updateData(true);
    // A value that is not set is neither shown as a number nor used in a sum: an empty text
    // leaves an unset value as it is and is refused where a value is set; a value that needs
    // a level not set is refused.
    auto odmitni = [&](const wchar_t* duvod) {
        if (edit)
            edit->OdmitniHodnotu(duvod);
        return 0;
    };
    if (!zadana(zadano)) {
        if (zadana(Hodnota(id)))
            return odmitni(nullptr);
        updateData(false);
        return 1;
    }
    // From here on everything is in metres: 1250 typed in mm becomes 1.25, and levels are divided
    // by 1.
    const double v = zadano / Faktor(id);
    CVyxObjekt& o = m_Kopie;
    switch (id) {
    case IDC_VRCH:
        NastavVrch(v);
        break;
    case IDC_DNO:
        if (v != o.m_dDno) {
            if (m_pUsek)
                m_pUsek->SetModified(ZMENA_HODNOTY);
            // The counterpart of NastavVrch: with the height held, the top follows the bottom, and
            // the old bottom is needed for the difference.
            if ((o.m_nPevne & CVyxObjekt::PEVNA_VYSKA) && zadana(o.m_dDno) && zadana(o.m_dVrch))
                o.m_dVrch += v - o.m_dDno;
            o.m_dDno = v;
        }
        break;
    case IDC_VYSKA: {
        // A held bottom makes the top move, otherwise the bottom moves. Typing 2.5 with the bottom
        // at 100.0 sets the top to 102.5; with the bottom free and the top at 102.0 it sets the
        // bottom to 99.5.
        const bool odDna = (o.m_nPevne & CVyxObjekt::PEVNE_DNO) != 0;
        if (!zadana(odDna ? o.m_dDno : o.m_dVrch))
            return odmitni(kChybiZaklad);
        if (m_pUsek)
            m_pUsek->SetModified(ZMENA_HODNOTY);
        // The height is a difference of two doubles and rarely equals the typed number exactly;
        // the tolerance keeps rounding noise from shifting a level. A height not yet set skips the
        // comparison, and the missing level is worked out from the known one.
        if (!zadana(Hodnota(IDC_VYSKA)) || std::abs(v - (o.m_dVrch - o.m_dDno)) > 1e-9) {
            if (odDna)
                o.m_dVrch = o.m_dDno + v;
            else
                o.m_dDno = o.m_dVrch - v;
        }
        break;
    }
    case IDC_SIRKA:
        if (v != o.m_dSirka && m_pUsek)
            m_pUsek->SetModified(ZMENA_STRUKTURA);
        o.m_dSirka = v;
        break;
    case IDC_VYSKA_PRITOKU:
        if (!zadana(m_dPritok))
            return odmitni(kChybiZaklad);
        // The top is the inflow plus the typed height, 100.5 + 2.0 = 102.5; going through
        // NastavVrch lets a held height carry the bottom along.
        NastavVrch(m_dPritok + v);
        break;
    case IDC_PRITOK:
        // The other level keeps the rise only when there is a rise to keep.
        if (!m_bOdtokFix && zadana(m_dPritok) && zadana(m_dOdtok))
            m_dOdtok += v - m_dPritok;
        // Stored last because the shift above uses the old inflow: 100.5 changed to 100.6 moves an
        // outflow of 100.4 to 100.5. The object's top and bottom stay, so the inflow height shown
        // changes.
        m_dPritok = v;
        break;
    case IDC_ODTOK:
        if (!m_bPritokFix && zadana(m_dPritok) && zadana(m_dOdtok))
            m_dPritok += v - m_dOdtok;
        m_dOdtok = v;
        break;
    case IDC_PREVYSENI:
        // The rise is measured from the outflow when that is held, otherwise from the inflow, and
        // that level must be set. A rise of 0.2 puts the inflow at 100.2 over a held outflow of
        // 100.0, or the outflow at 100.3 under an inflow of 100.5.
        if (!zadana(m_bOdtokFix ? m_dOdtok : m_dPritok))
            return odmitni(kChybiZaklad);
        if (m_bOdtokFix)
            m_dPritok = m_dOdtok + v;
        else
            m_dOdtok = m_dPritok - v;
        break;
    default:
        return 0;
    }
    // Shows the derived values after the change and renews the remembered texts, so the edits
    // count as untouched again.
    updateData(false);
    return 1;
}

void CVxcDlgDefinujObjekt::keyPressEvent(QKeyEvent* event)
{
    // Enter commits the edit it was typed in; neither it nor Esc closes the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        CVxAcDialog::keyPressEvent(event);
    }
}

// Nothing is written until the pending edits are committed and the boxes read; if either step
// fails, the dialog stays open.
void CVxcDlgDefinujObjekt::onOk()
{
    if (!m_Nepotvrzene.Potvrd(*this, {IDC_PRITOK, IDC_ODTOK, IDC_PREVYSENI, IDC_VRCH, IDC_DNO, IDC_VYSKA,
                                     IDC_VYSKA_PRITOKU, IDC_SIRKA}))
        return;
    if (!updateData(true))
        return;
    CVyxLomBod* start = m_pUsek ? m_pUsek->GetLomBod() : nullptr;
    CVyxLomBod* konec = m_pUsek ? m_pUsek->GetKoncovyBod() : nullptr;
    // A fixation is kept only when the project is saved: a changed one marks its point.
    auto nastavFix = [](CVyxLomBod& bod, bool fix) {
        // An unchanged fixation must not mark the point as modified.
        if (bod.IsFixNiveleta() == fix)
            return;
        bod.SetFixNiveleta(fix);
        bod.SetModified(ZMENA_HODNOTY);
    };
    if (start) {
        // The outflow shown at a drop is the drop level: it goes back there and the invert
        // below it stays (written as the invert it would level the drop away).
        if (m_bOdtokZeSpadiste && start->MaPriznak(LOM_SPADISTE))
            start->NastavSpadiste(m_dOdtok, false, true, true);
        else
            start->NastavNiveletu(m_dOdtok, false, true, true);
        nastavFix(*start, m_bOdtokFix);
    }
    if (konec) {
        konec->NastavNiveletu(m_dPritok, false, true, true);
        nastavFix(*konec, m_bPritokFix);
    }
    if (m_pUsek) {
        // Compared before the setter runs, as the old value is gone afterwards.
        if (m_pUsek->IsDrzetSpad() != m_bPrevyseniFix)
            m_pUsek->SetModified(ZMENA_HODNOTY);
        m_pUsek->SetDrzetSpad(m_bPrevyseniFix);
    }
    CVyxObjekt& o = m_Objekt;
    // The comparison has to come before the copying below, which would make both sides equal.
    const bool zmena = o.m_dVrch != m_Kopie.m_dVrch || o.m_dDno != m_Kopie.m_dDno || o.m_dSirka != m_Kopie.m_dSirka ||
                       o.m_strNazev != m_Kopie.m_strNazev || o.m_nPevne != m_Kopie.m_nPevne;
    // Copied field by field, so members of the object not named here, its link to the section
    // among them, keep their values.
    o.m_dVrch = m_Kopie.m_dVrch;
    o.m_dDno = m_Kopie.m_dDno;
    o.m_dSirka = m_Kopie.m_dSirka;
    o.m_dHodnota1 = m_Kopie.m_dHodnota1;
    o.m_dHodnota2 = m_Kopie.m_dHodnota2;
    o.m_dHodnota3 = m_Kopie.m_dHodnota3;
    o.m_strNazev = m_Kopie.m_strNazev;
    o.m_nPevne = m_Kopie.m_nPevne;
    if (zmena && m_pUsek)
        m_pUsek->SetModified(ZMENA_HODNOTY);
    endDialog(ui::ResultOk);
}
