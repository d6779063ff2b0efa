/*
 * Edits the dimensions and terrain layer of one manhole. The constructor copies the record's
 * values into members and builds the controls, initDialog joins the spin buttons to their edits,
 * and exchangeData carries values between members and controls. The record is written only in
 * onOk, after the diameter has been judged and all the numbers converted, so a cancelled dialog or
 * a failed conversion leaves it as it was. The number rows come from one table whose order
 * exchangeData relies on.
 */
#include "_Dialogs/VxCDlgSachty.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSachta.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Prompter.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

namespace {

// One number row of the dialog. The `chyba`, `prazdny` and `vychozi` values go to the edit, while
// `min`, `max` and `krok` go to the spin button alone; a typed diameter is judged by HlidejPrumer.
struct RadekCisla {
    const char* popisek;
    int edit, spin;
    const wchar_t* chyba;
    bool prazdny;
    double vychozi;
    int min, max, krok;
    const wchar_t* tip;
};

// The order is fixed: exchangeData pairs these rows by index with the diameter, the wall and the
// height above terrain. A row moved here alone would put its number into another field.
const RadekCisla kRadkySachty[] = {
    {"Průměr šachty:", CVxCDlgSachty::IDC_PRUMER, CVxCDlgSachty::IDC_SPIN_PRUMER, L"Musíte zadat celé číslo, min. 400",
     false, -1000.0, 400, 5000, 100, L"Vnitřní průměr šachty"},
    {"Tloušťka stěny:", CVxCDlgSachty::IDC_STENA, CVxCDlgSachty::IDC_SPIN_STENA, L"Musíte zadat celé číslo", true, 0.0,
     0, 1000, 10, L"Tloušťka stěny šachty"},
    {"Převýšení nad terénem:", CVxCDlgSachty::IDC_PREVYSENI, CVxCDlgSachty::IDC_SPIN_PREVYSENI,
     L"Musíte zadat celé číslo", true, 0.0, 0, 3000, 50, L"Převýšení šachty nad terénem"},
};

// The header once the dialog is set up: the break point that carries the manhole.
std::wstring zahlaviNositele(const CVyxSachta& s)
{
    // An empty text means there is no break point; initDialog then keeps the header it has.
    return s.m_pBod ? L"Nastavení šachty pro lomový bod " + std::wstring(s.m_pBod->GetName()) : std::wstring();
}

} // namespace

CVxCDlgSachty::CVxCDlgSachty(CVyxSachta& sachta, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Zadej parametry pro šachtu", IKONA_VYXCUT, 1135),
      m_nPrumer(sachta.m_nVnitrniPrumer), m_nStena(sachta.m_nTloustkaSteny), m_nPrevyseni(sachta.m_nVyskaNadTerenem),
      m_nVrstva(sachta.m_nVrstvaTerenu), m_nKod(sachta.m_nKod), m_Sachta(sachta)
{
    setWindowTitle(QStringLiteral("Parametry revizní šachty"));
    AddToolTip(IDC_PLASTOVA, L"Plastová šachta");
    AddToolTip(IDC_PRAZSKY, L"Skladba šachty podle pražských předpisů (600/800/1000)");

    auto* sloupec = VytvorSloupecDialogu();
    auto* boxy = new QHBoxLayout;
    // The id given to each control is how initDialog, exchangeData and HlidejPrumer find it later,
    // so it has to match the one they ask for.
    boxy->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Plastová")), IDC_PLASTOVA));
    boxy->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Pražský normál")), IDC_PRAZSKY));
    boxy->addStretch(1);
    sloupec->addLayout(boxy);

    auto* mrizka = new QGridLayout;
    int r = 0;
    for (const RadekCisla& k : kRadkySachty) {
        auto* popisek = new QLabel(QString::fromUtf8(k.popisek));
        auto* edit = ui::withControlId(new CDoubleEdit(0, k.prazdny, k.vychozi, k.chyba, L"Chybný vstup"), k.edit);
        // The last argument is five times the row's step: 500 for the diameter, 50 for the wall
        // and 250 for the height above terrain.
        auto* spin = ui::withControlId(new CVyxDblSpinBtnCtrl(k.min, k.max, k.krok, k.krok * 5), k.spin);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        popisek->setBuddy(edit);
        mrizka->addWidget(popisek, r, 0);
        mrizka->addWidget(edit, r, 1);
        mrizka->addWidget(spin, r, 2);
        mrizka->addWidget(new QLabel(QStringLiteral("mm")), r, 3);
        AddToolTip(k.edit, k.tip);
        AddToolTip(k.spin, k.tip);
        ++r;
    }
    mrizka->setColumnStretch(4, 1);
    sloupec->addLayout(mrizka);

    auto* teren = ui::withControlId(new QGroupBox(QStringLiteral("K terénu")), IDC_K_TERENU);
    auto* vTerenu = new QHBoxLayout(teren);
    const char* vrstvy[] = {"PT", "UT", "HTU", "4.terén"};
    // The button ids must run on from IDC_PT without a gap, because exchangeData treats the four
    // as one group and the position is the layer number: 0 for PT, 2 for HTU.
    for (int i = 0; i < 4; ++i)
        vTerenu->addWidget(ui::withControlId(new QRadioButton(QString::fromUtf8(vrstvy[i])), IDC_PT + i));
    vTerenu->addStretch(1);
    sloupec->addWidget(teren);
    sloupec->addStretch(1);
    PridejTlacitkaOkZrusit(sloupec, QStringLiteral("Cancel"));

    if (auto* prumer = control<CDoubleEdit>(IDC_PRUMER))
        connect(prumer, &CDoubleEdit::ztrataFokusu, this, [this] {
            // Judged when the focus goes on within the dialog: a value given up (Esc,
            // Cancel, the close box) is not, the message came for a diameter being thrown
            // away. OK judges it anyway.
            QWidget* kam = QApplication::focusWidget();
            if (kam && kam != control(ui::ResultCancel) && isAncestorOf(kam))
                HlidejPrumer();
        });
    // Room for the longer of the two headers.
    const QFontMetrics mira(ui::toQFont(FontNormalni()));
    sloupec->addStrut(std::max(mira.horizontalAdvance(QString::fromStdWString(Zahlavi())),
                               mira.horizontalAdvance(QString::fromStdWString(zahlaviNositele(sachta)))) +
                      8);
}

CVxCDlgSachty::~CVxCDlgSachty() = default;

bool CVxCDlgSachty::initDialog()
{
    const bool ok = CVxAcDialog::initDialog();
    // The buttons and edits are joined by the ids in the table; a button that is not found is
    // passed over.
    for (const RadekCisla& k : kRadkySachty)
        if (auto* spin = control<CVyxDblSpinBtnCtrl>(k.spin))
            spin->SetBuddy(control(k.edit));
    // A manhole always has its break point; without one the first header stays.
    if (const std::wstring zahlavi = zahlaviNositele(m_Sachta); !zahlavi.empty())
        NastavZahlavi(zahlavi);
    return ok;
}

// Serves both directions: loading fills the controls from the members, saving reads them back. A
// throw while saving may leave some members already changed, which does no harm to the record, as
// onOk stops before copying them.
void CVxCDlgSachty::exchangeData(ui::DataExchange& dx)
{
    dx.check(IDC_PRAZSKY, m_bPrazsky);
    dx.check(IDC_PLASTOVA, m_bPlastova);
    // Same order as kRadkySachty; the loop below uses one index for both.
    int32_t* hodnoty[] = {&m_nPrumer, &m_nStena, &m_nPrevyseni};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* e = control<CDoubleEdit>(kRadkySachty[i].edit);
        if (!e)
            continue;
        if (dx.saving()) {
            // The range test is negated so that a NaN fails it as well. Fractions are rounded to
            // the nearest whole number, halves away from zero: 150.5 is kept as 151.
            double v = 0;
            // A number beyond the record's whole millimetres cannot be kept either.
            if (!e->GetValue(v) || !(std::fabs(v) <= double(INT32_MAX)))
                throw CVyxException("Nelze převést hodnotu z editboxu na číslo", __LINE__, __FILE__);
            *hodnoty[i] = static_cast<int32_t>(std::lround(v));
        } else {
            e->setText(QString::number(*hodnoty[i]));
        }
    }
    // Loading picks the button from the layer number. After saving, a negative number means no
    // button is chosen, which onOk checks for.
    dx.radio(IDC_PT, m_nVrstva);
}

// These two messages end here and do not reach the base class; the rest are passed on.
ui::Result CVxCDlgSachty::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // The edits keep their own text; the members take it on OK.
    if (message == WM_VX_HODNOTA || message == WM_VX_POSUN)
        return 0;
    return CVxAcDialog::onMessage(message, wParam, lParam);
}

// Tells whether the diameter may stand; exactly MIN_PRUMER passes. A smaller or unreadable one
// brings a warning, is replaced by the minimum and gets the focus back. The answer is still false,
// so the user sees the replaced number before pressing OK again.
bool CVxCDlgSachty::HlidejPrumer()
{
    auto* e = control<CDoubleEdit>(IDC_PRUMER);
    double v = 0;
    if (!e || (e->GetValue(v) && v >= MIN_PRUMER))
        return true;
    // Enter reaches OK with the focus still in the edit: the box then takes the focus, and
    // that focus loss would report the same diameter a second time.
    if (m_bHlasiPrumer)
        return false;
    // Set only while the box is open, so the nested call made by the focus loss returns without a
    // second box.
    m_bHlasiPrumer = true;
    ui::messageBox(this, L"Minimální vnitřní průměr šachty je 400 mm.", s_strTitulekZprav, ui::Buttons::Ok,
                   ui::Icon::Warning);
    m_bHlasiPrumer = false;
    e->setText(QString::number(MIN_PRUMER));
    e->setFocus();
    return false;
}

void CVxCDlgSachty::onOk()
{
    // Judged before anything is read from the controls; on false the dialog stays open.
    if (!HlidejPrumer())
        return;
    try {
        // A refused or failed exchange returns with the dialog still open, so the user can correct
        // the number.
        if (!updateData(true))
            return;
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    // From here on nothing is left to check, so the record does not end up with only some of the
    // new numbers.
    m_Sachta.m_nVnitrniPrumer = m_nPrumer;
    m_Sachta.m_nTloustkaSteny = m_nStena;
    m_Sachta.m_nVyskaNadTerenem = m_nPrevyseni;
    m_Sachta.m_nKod = m_nKod;
    // With no terrain button chosen the record keeps the layer it had.
    if (m_nVrstva >= 0)
        m_Sachta.m_nVrstvaTerenu = m_nVrstva;
    endDialog(ui::ResultOk);
}
