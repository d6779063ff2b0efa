/*
 * Converts a height between absolute and relative to the project's reference level. Three doubles
 * hold the state, tied by relative = absolute - reference; the edits only show them rounded. A
 * committed edit or spin step reaches onMessage, which updates one value, derives another and
 * rewrites the edits. m_Nepotvrzene remembers the texts written, so that an untouched edit does
 * not replace a precise value by its rounded one. ZadejRelativniVysku runs the dialog and hands
 * the results on only after OK.
 */
#include "_Dialogs/VxcDlgVyska.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// One row of the grid: control ids (label id 0 means none), label text, decimals shown, the value
// an empty edit stands for, and the spin range.
struct RadekVysky {
    int popisek, edit, spin;
    const char* text;
    int desetin;
    double prazdna;
    double min, max;
};

// The order reference, absolute, relative must match the array of values in exchangeData, which
// uses the same index. An empty reference counts as 0, while the other two use -1000, no value.
const RadekVysky kRadkyVysky[] = {
    {0, CVxcDlgVyska::IDC_REFERENCE, CVxcDlgVyska::IDC_SPIN_REFERENCE, "Výška +/-0,000 [m n.m.]", 2, 0.0, 0.0, 3000.0},
    {CVxcDlgVyska::IDC_POPIS_ABSOLUTNI, CVxcDlgVyska::IDC_ABSOLUTNI, CVxcDlgVyska::IDC_SPIN_ABSOLUTNI,
     "Výska absolutní [m n.m.]", 2, -1000.0, 0.0, 3000.0},
    {CVxcDlgVyska::IDC_POPIS_RELATIVNI, CVxcDlgVyska::IDC_RELATIVNI, CVxcDlgVyska::IDC_SPIN_RELATIVNI,
     "Výška relativní [m]", 3, -1000.0, -50.0, 1000.0},
};

// A height without a value (-1000) stays without one: converted, it would pass for a level
// about a thousand metres below the reference.
double rozdilVysek(double vyska, double reference) { return vyska == NEZADANO ? NEZADANO : vyska - reference; }
// The inverse of rozdilVysek: with reference 250, relative -1.5 gives 248.5, and the difference
// gives -1.5 back.
double soucetVysek(double relativni, double reference)
{
    return relativni == NEZADANO ? NEZADANO : relativni + reference;
}

} // namespace

CVxcDlgVyska::CVxcDlgVyska(double vyska, const std::wstring& popis, bool editovatelna, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Zadej výšku", IKONA_VYXCUT, 1135), m_dAbsolutni(vyska), m_strPopis(popis),
      m_bEditovatelna(editovatelna)
{
    // The reference has to be known before the relative height is derived from it.
    if (g_pProject)
        m_dReference = g_pProject->GetVyskaZTI();
    m_dRelativni = rozdilVysek(m_dAbsolutni, m_dReference);
    setWindowTitle(QStringLiteral("Převod výšky na relativní"));

    auto* sloupec = VytvorSloupecDialogu();
    auto* popisek = ui::withControlId(new QLabel(QStringLiteral("Výška nivelety:")), IDC_POPIS);
    sloupec->addWidget(popisek);
    auto* mrizka = new QGridLayout;
    int r = 0;
    for (const RadekVysky& k : kRadkyVysky) {
        auto* l = new QLabel(QString::fromUtf8(k.text));
        if (k.popisek)
            ui::setControlId(l, k.popisek);
        auto* edit = ui::withControlId(
            new CDoubleEdit(k.desetin, true, k.prazdna, L"Musíte zadat desetinné číslo!!", L"Chybný vstup"), k.edit);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000.000")) + 16);
        l->setBuddy(edit);
        mrizka->addWidget(l, r, 0);
        mrizka->addWidget(edit, r, 1);
        mrizka->addWidget(ui::withControlId(new CVyxDblSpinBtnCtrl(k.min, k.max, 0.5, 5.0), k.spin), r, 2);
        ++r;
    }
    mrizka->setColumnStretch(3, 1);
    sloupec->addLayout(mrizka);
    sloupec->addStretch(1);
    PridejTlacitkaOkZrusit(sloupec, QStringLiteral("Cancel"));
    // The strut sets a least width for the column, so the heading fits.
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);
}

CVxcDlgVyska::~CVxcDlgVyska() = default;

// Pairs each spin with its edit; onMessage depends on the pairing to tell which value a spin
// changes.
bool CVxcDlgVyska::initDialog()
{
    const bool ok = CVxAcDialog::initDialog();
    for (const RadekVysky& k : kRadkyVysky)
        if (auto* spin = control<CVyxDblSpinBtnCtrl>(k.spin))
            spin->SetBuddy(control(k.edit));
    // Only the absolute and relative rows are locked. The reference stays editable, and changing
    // it still recalculates the relative height shown.
    if (!m_bEditovatelna) {
        for (int id : {int(IDC_RELATIVNI), int(IDC_ABSOLUTNI), int(IDC_SPIN_RELATIVNI), int(IDC_SPIN_ABSOLUTNI),
                       int(IDC_POPIS_ABSOLUTNI), int(IDC_POPIS_RELATIVNI)})
            control(id)->setEnabled(false);
    }
    if (auto* l = control<QLabel>(IDC_POPIS)) {
        l->setText(QString::fromStdWString(m_strPopis));
        l->setFont(TucnyFont());
    }
    return ok;
}

// Moves the three values to the edits or back. Showing 248.126 with two decimals writes 248.13,
// yet the member keeps 248.126 as long as that text is not typed over.
void CVxcDlgVyska::exchangeData(ui::DataExchange& dx)
{
    double* hodnoty[] = {&m_dReference, &m_dAbsolutni, &m_dRelativni};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* e = control<CDoubleEdit>(kRadkyVysky[i].edit);
        if (!e)
            continue;
        if (dx.saving()) {
            // A value shown rounded and not typed over keeps every decimal it has: the
            // text is no height the user gave.
            if (m_Nepotvrzene.JakoZapsano(*this, kRadkyVysky[i].edit))
                continue;
            double v = 0;
            if (!e->GetValue(v))
                throw CVyxException("Nelze převést hodnotu z editboxu na číslo", __LINE__, __FILE__);
            *hodnoty[i] = v;
        } else if (*hodnoty[i] == NEZADANO && kRadkyVysky[i].prazdna == NEZADANO) {
            // No value is shown as the empty text that reads back as none.
            e->setText(QString());
        } else {
            e->setText(QString::number(*hodnoty[i], 'f', e->Desetin()));
        }
    }
    // Taken after the texts are written, since later comparisons are made against exactly these
    // texts.
    if (!dx.saving())
        m_Nepotvrzene.Zapamatuj(*this, {IDC_REFERENCE, IDC_ABSOLUTNI, IDC_RELATIVNI});
}

void CVxcDlgVyska::Zobraz() { updateData(false); }

ui::Result CVxcDlgVyska::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    if (message == WM_VX_POSUN)
        return 0;
    if (message != WM_VX_HODNOTA)
        return CVxAcDialog::onMessage(message, wParam, lParam);
    // A spin is replaced by its edit, so the switch below needs only the edits' ids.
    QWidget* odesilatel = ui::widgetOf(wParam);
    if (auto* spin = dynamic_cast<CVyxDblSpinBtnCtrl*>(odesilatel))
        odesilatel = spin->GetBuddy();
    const double v = *reinterpret_cast<const double*>(lParam);
    // An edit left as the dialog wrote it commits its rounded text: the value it shows keeps
    // every decimal it has.
    if (dynamic_cast<CDoubleEdit*>(ui::widgetOf(wParam)) && m_Nepotvrzene.JakoZapsano(*this, ui::controlId(odesilatel))) {
        Zobraz();
        return 1;
    }
    switch (ui::controlId(odesilatel)) {
    case IDC_REFERENCE:
        // A new reference keeps the absolute height and moves the relative one: with absolute
        // 248.5, going from 250 to 249 turns -1.5 into -0.5.
        m_dReference = v;
        m_dRelativni = rozdilVysek(m_dAbsolutni, v);
        break;
    case IDC_RELATIVNI:
        m_dRelativni = v;
        // Here the reference is kept and the absolute height follows.
        m_dAbsolutni = soucetVysek(v, m_dReference);
        break;
    case IDC_ABSOLUTNI:
        m_dAbsolutni = v;
        m_dRelativni = rozdilVysek(v, m_dReference);
        break;
    default:
        return 0;
    }
    Zobraz();
    // Non-zero: the edits show what the dialog wrote, not the committed text.
    return 1;
}

// Pending edits are confirmed before the values are read. A refusal, a failed transfer or an
// exception leaves the dialog open.
void CVxcDlgVyska::onOk()
{
    if (!m_Nepotvrzene.Potvrd(*this, {IDC_REFERENCE, IDC_ABSOLUTNI, IDC_RELATIVNI}))
        return;
    try {
        if (!updateData(true))
            return;
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    endDialog(ui::ResultOk);
}

// Cancel changes neither vyska nor the project.
bool ZadejRelativniVysku(QWidget* rodic, double& vyska, const std::wstring& popis, bool editovatelna)
{
    CVxcDlgVyska dlg(vyska, popis, editovatelna, rodic);
    if (dlg.runModal() != ui::ResultOk)
        return false;
    // The reference belongs to the project and is saved even when the height is not editable. The
    // project is marked modified only if the reference differs.
    if (g_pProject && g_pProject->GetVyskaZTI() != dlg.m_dReference) {
        g_pProject->SetVyskaZTI(dlg.m_dReference);
        g_pProject->SetModified(ZMENA_HODNOTY);
    }
    if (editovatelna)
        vyska = dlg.m_dAbsolutni;
    return true;
}
