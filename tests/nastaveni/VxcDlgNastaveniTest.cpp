// The settings dialog through its controls: what it shows of the settings object, what
// OK takes back (object and registry), what Cancel leaves, the validation of prefix,
// slopes and interval, the surfaces list, the prefix dialog and the material editor.
#include "NastaveniFixture.h"
#include "ComboKeys.h"

#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nastavenitest;
using D = CVxcDlgNastaveni;

namespace {

// The check boxes and their switches.
struct Prepinac {
    // Control id of the check box.
    int id;
    // The box's mask in Glob_prepinace.
    int32_t bit;
};
// The defaults 0x582 are 0x400, 0x100, 0x80 and 0x2. The last bit belongs to no check box here, so
// the dialog has to carry it through unchanged.
const Prepinac kPrepinace[] = {
    {D::IDC_VAROVAT_VYSKY, 0x200},  {D::IDC_ZAROVNAVAT_POPISY, 0x40},   {D::IDC_REGENEROVAT, 0x80},
    {D::IDC_KRIZENI_PO_NACTENI, 0x100}, {D::IDC_UCHOPENI, 0x8},        {D::IDC_REZY_PRIPOJEK, 0x400},
    {D::IDC_UKLADAT_PRI_ZAVRENI, 0x1000}, {D::IDC_AUTO_UKLADANI, 0x2000},
};

// Reads an edit or a label by the same call. For any other control it records a failure and
// returns an empty string, so the test goes on.
QString text(ui::Dialog& d, int id)
{
    if (auto* e = d.control<QLineEdit>(id))
        return e->text();
    if (auto* l = d.control<QLabel>(id))
        return l->text();
    ADD_FAILURE() << "no text control " << id;
    return {};
}

// Replaces the text by program: Qt then emits textChanged but not textEdited. Tests that depend on
// real typing use typeText instead.
void setText(ui::Dialog& d, int id, const QString& t)
{
    auto* e = d.control<QLineEdit>(id);
    ASSERT_NE(e, nullptr) << id;
    e->setText(t);
}

// A missing combo gives an empty list, as the loop condition checks the pointer first.
QStringList comboItems(ui::Dialog& d, int id)
{
    QStringList items;
    auto* c = d.control<QComboBox>(id);
    for (int i = 0; c && i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// Copied into a standard set so that lists compare by content, whatever order the settings' own
// container keeps.
std::set<std::wstring> surfaces(const SeznamPovrchu& p) { return {p.begin(), p.end()}; }

// The six surfaces of a fresh settings object, which also come back from a reset and from parsing
// an empty text.
const std::set<std::wstring> kVychoziPovrchy = {L"Chodník - asfalt",    L"Chodník - dlažba",
                                               L"Komunikace - asfalt", L"Nezp. komunikace",
                                               L"Zatravňovací dlažba", L"Zeleň"};

// What the dialog may change in the settings object.
struct Stav {
    // Compared member by member through the defaulted operator, so one == shows whether the dialog
    // touched anything listed here. A new value needs a member here and an entry in stav() at the
    // same position.
    int32_t prepinace;
    std::array<float, 4> sklony;
    int32_t cas;
    int32_t jednotky;
    std::set<std::wstring> povrchy;
    std::wstring predpona;
    bool nastaveno;
    bool operator==(const Stav&) const = default;
};
// The braces fill the members in declaration order; swapping two of the same type would still
// compile.
Stav stav(const CVyxNastav& s)
{
    return {s.Glob_prepinace, s.m_Sklony, s.CasUkladani, s.TypJednotek, surfaces(s.m_Povrchy),
            s.m_Predpony.m_strGlobalni, s.NASTAVENO};
}

} // namespace

TEST_F(NastaveniTest, OpensWithTheValuesOfTheSettingsObject)
{
    // Makes 0x258A: the boxes for 0x8, 0x80, 0x100, 0x400 and 0x2000 start checked, those for
    // 0x40, 0x200 and 0x1000 unchecked.
    s.Glob_prepinace = 0x0582 | 0x2000 | 0x8;
    s.TypJednotek = 2;
    s.CasUkladani = 12;
    D d(s);
    // Set between construction and initialisation, which shows that the edits are filled from the
    // dialog's own slopes when the controls are initialised.
    d.m_dSklony = {25.0, 12.5, 4.0, 0.0};
    d.ensureInitialized();

    EXPECT_EQ(d.windowTitle(), QStringLiteral("Globální nastavení"));
    EXPECT_EQ(d.templateId(), 120u);
    EXPECT_EQ(d.Zahlavi(), L"Globální nastavení programu");
    EXPECT_FALSE(d.Ikona().isNull());
    for (const Prepinac& p : kPrepinace)
        EXPECT_EQ(c<QCheckBox>(d, p.id)->isChecked(), (s.Glob_prepinace & p.bit) != 0) << p.id;
    // The edits show one decimal, so 25 appears as 25.0.
    EXPECT_EQ(text(d, D::IDC_SKLON0), QStringLiteral("25.0"));
    EXPECT_EQ(text(d, D::IDC_SKLON1), QStringLiteral("12.5"));
    EXPECT_EQ(text(d, D::IDC_SKLON2), QStringLiteral("4.0"));
    EXPECT_EQ(text(d, D::IDC_INTERVAL), QStringLiteral("12"));
    EXPECT_TRUE(c<QWidget>(d, D::IDC_INTERVAL)->isEnabled());
    EXPECT_TRUE(c<QWidget>(d, D::IDC_SPIN_INTERVAL)->isEnabled());
    // The position in this list is the value of TypJednotek, so 2 is centimetres. The leading
    // blanks belong to the item texts.
    EXPECT_EQ(comboItems(d, D::IDC_JEDNOTKY), (QStringList{"mm", " m", " cm"}));
    EXPECT_EQ(c<QComboBox>(d, D::IDC_JEDNOTKY)->currentIndex(), 2);
    EXPECT_EQ(comboItems(d, D::IDC_POVRCHY).size(), 6);
    // The six surfaces are listed but none is preselected.
    EXPECT_EQ(c<QComboBox>(d, D::IDC_POVRCHY)->currentIndex(), -1);
    EXPECT_EQ(text(d, D::IDC_PREDPONA), QStringLiteral("QU"));
    // A new drawing takes the global prefix.
    EXPECT_EQ(text(d, D::IDC_PREDPONA_VYKRESU), QStringLiteral("QU"));
    EXPECT_TRUE(c<QPushButton>(d, ui::ResultOk)->isEnabled());
    // No project: the material buttons have nothing to work on.
    EXPECT_FALSE(c<QPushButton>(d, D::IDC_EDITUJ_MATERIALY)->isEnabled());
    EXPECT_FALSE(c<QPushButton>(d, D::IDC_VYCHOZI_MATERIALY)->isEnabled());

    EXPECT_EQ(d.ToolTipy().size(), 31u);
    EXPECT_EQ(d.ToolTipy().at(D::IDC_USEK_PREVYSENI).m_strText,
              L"Napojení přípojek mumi šachtu bude s nastaveným převýšením");
    EXPECT_EQ(d.ToolTipy().at(D::IDC_INTERVAL).m_strText,
              L"Interval automatického ukládání projektu, od 1 do 30 ti minut");
    EXPECT_EQ(c<QWidget>(d, D::IDC_JEDNOTKY)->toolTip().simplified(),
              QStringLiteral("Imlicitní jednotky pro výšky, jako je krytí, hloubka, převýšení, atd..."));
}

// Changes every group of controls, accepts, and then checks three places in turn: the settings
// object, the prefix that OK stores by itself, and the registry after Uloz.
TEST_F(NastaveniTest, OkThroughTheSettingsObjectTakesEverythingBackAndStoresIt)
{
    NastavDialogNastaveni(&SpustDlgNastaveni);
    ui::setModalDriver([](ui::Dialog& d) {
        ASSERT_EQ(d.templateId(), 120u);
        // Every box the other way round than the defaults 0x582 have it.
        for (const Prepinac& p : kPrepinace)
            c<QCheckBox>(d, p.id)->toggle();
        setText(d, D::IDC_SKLON0, "25");
        setText(d, D::IDC_SKLON1, "12");
        setText(d, D::IDC_SKLON2, "4.5");
        setText(d, D::IDC_INTERVAL, "30");
        c<QComboBox>(d, D::IDC_JEDNOTKY)->setCurrentIndex(1);
        // A new surface is typed into the combo's edit and enters the list with the add button;
        // setting the text alone adds nothing.
        c<QComboBox>(d, D::IDC_POVRCHY)->setEditText("Štěrk");
        click(d, D::IDC_PRIDEJ_POVRCH);
        setText(d, D::IDC_PREDPONA, "VC");
        click(d, ui::ResultOk);
    });
    ASSERT_TRUE(s.SpustDialog());

    // Toggling equals XOR with each mask. The eight masks together are 0x37C8, and 0x582 ^ 0x37C8
    // gives 0x324A, with bit 0x2 still set.
    int32_t prepnuto = 0x582;
    for (const Prepinac& p : kPrepinace)
        prepnuto ^= p.bit;
    EXPECT_TRUE(s.NASTAVENO);
    EXPECT_EQ(s.Glob_prepinace, prepnuto);
    // The fourth slope was not edited above and keeps its zero.
    EXPECT_EQ(s.m_Sklony, (std::array<float, 4>{25.0f, 12.0f, 4.5f, 0.0f}));
    EXPECT_EQ(s.CasUkladani, 30);
    EXPECT_EQ(s.TypJednotek, 1);
    std::set<std::wstring> ocekavane = kVychoziPovrchy;
    ocekavane.insert(L"Štěrk");
    EXPECT_EQ(surfaces(s.m_Povrchy), ocekavane);
    EXPECT_EQ(s.m_Predpony.m_strGlobalni, L"VC");
    // The global prefix is stored at once, the drawing keeps its own.
    EXPECT_EQ(userValue(frametest::kCommon, L"PREDPONA").unitsUpToTerminator(), u"VC");
    std::wstring vykresu;
    ASSERT_TRUE(CtiPredponuVykresu(vykresu));
    EXPECT_EQ(vykresu, L"QU");

    // What the next start reads.
    s.Uloz();
    int prepinace = 0, cas = 0;
    float sklon = 0;
    ASSERT_TRUE(CtiGlobPrepinace(prepinace));
    EXPECT_EQ(prepinace, prepnuto);
    ASSERT_TRUE(CtiCasUkladani(cas));
    EXPECT_EQ(cas, 30);
    // The names count from zero: Sklon2 is the third slope, typed as 4.5.
    ASSERT_TRUE(CtiHodnotuNastaveni(L"Sklon2", sklon));
    EXPECT_FLOAT_EQ(sklon, 4.5f);
    std::wstring povrchy;
    ASSERT_TRUE(CtiRetezecZRegistru(L"ImplicitniPovrchy", povrchy, L"Nastaveni"));
    // The semicolon is part of the search because each stored surface ends with one.
    EXPECT_NE(povrchy.find(L"Štěrk;"), std::wstring::npos);
}

// Touches the same controls as the OK test, plus the slope reset and the removal of a surface,
// since the buttons act on the dialog at once and Cancel must still keep their effect out of the
// settings.
TEST_F(NastaveniTest, CancelChangesNothing)
{
    NastavDialogNastaveni(&SpustDlgNastaveni);
    const Stav pred = stav(s);
    ui::setModalDriver([](ui::Dialog& d) {
        for (const Prepinac& p : kPrepinace)
            c<QCheckBox>(d, p.id)->toggle();
        setText(d, D::IDC_SKLON0, "33");
        click(d, D::IDC_RESET_SKLONU);
        setText(d, D::IDC_INTERVAL, "7");
        c<QComboBox>(d, D::IDC_JEDNOTKY)->setCurrentIndex(2);
        c<QComboBox>(d, D::IDC_POVRCHY)->setCurrentIndex(0);
        click(d, D::IDC_ODEBER_POVRCH);
        c<QComboBox>(d, D::IDC_POVRCHY)->setEditText("Beton");
        click(d, D::IDC_PRIDEJ_POVRCH);
        setText(d, D::IDC_PREDPONA, "XY");
        click(d, ui::ResultCancel);
    });
    EXPECT_FALSE(s.SpustDialog());
    EXPECT_EQ(stav(s), pred);
    // Type None stands for a value that is not there: no prefix was written at all.
    EXPECT_EQ(userValue(frametest::kCommon, L"PREDPONA").type, os::RegType::None);
}

// SpustDialog without a prior registration returns false and leaves the settings alone, so a
// caller sees the same as after Cancel.
TEST_F(NastaveniTest, WithoutARegisteredDialogTheSettingsObjectRunsNothing)
{
    const Stav pred = stav(s);
    EXPECT_FALSE(s.SpustDialog());
    EXPECT_EQ(stav(s), pred);
}

// A valid prefix here has two or three characters; "A-B" has the right length but a wrong
// character, while the underscore in "Z_" is accepted. The OK button follows each change of the
// text.
TEST_F(NastaveniTest, PrefixValidityDecidesOk)
{
    D d(s);
    d.ensureInitialized();
    auto* ok = c<QPushButton>(d, ui::ResultOk);
    const struct {
        const char* prefix;
        bool platna;
    } cases[] = {{"A", false}, {"ABCD", false}, {"", false}, {"A-B", false}, {"AB", true}, {"AB9", true}, {"Z_", true}};
    for (const auto& k : cases) {
        setText(d, D::IDC_PREDPONA, QString::fromUtf8(k.prefix));
        EXPECT_EQ(ok->isEnabled(), k.platna) << k.prefix;
    }
    // Typed lower-case letters become capitals; a fourth character goes in and makes
    // the prefix invalid (the edit has no length limit of its own).
    setText(d, D::IDC_PREDPONA, "");
    // Sent as key presses because the change to capitals is tested on typing; the next call
    // appends to what is already there.
    vxtest::typeText(c<QLineEdit>(d, D::IDC_PREDPONA), "ab");
    EXPECT_EQ(text(d, D::IDC_PREDPONA), QStringLiteral("AB"));
    EXPECT_TRUE(ok->isEnabled());
    vxtest::typeText(c<QLineEdit>(d, D::IDC_PREDPONA), "cd");
    EXPECT_EQ(text(d, D::IDC_PREDPONA), QStringLiteral("ABCD"));
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(NastaveniTest, OkWithAnInvalidPrefixShowsTheBalloonAndStaysOpen)
{
    NastavDialogNastaveni(&SpustDlgNastaveni);
    ui::setModalDriver([this](ui::Dialog& d) {
        setText(d, D::IDC_PREDPONA, "A");
        // Called directly because an invalid prefix greys the OK button, so a click could not
        // reach this check.
        d.accept(); // Enter
        // In a modal run the result reads as Cancel until an OK succeeds. That the dialog still
        // works is shown by the corrected prefix and the second OK below.
        EXPECT_EQ(d.result(), ui::ResultCancel); // still open
        // Balloons are counted apart from questions and need no scripted answer.
        EXPECT_EQ(prompter.balloons().size(), 1u);
        setText(d, D::IDC_PREDPONA, "AB");
        click(d, ui::ResultOk);
    });
    EXPECT_TRUE(s.SpustDialog());
    EXPECT_EQ(s.m_Predpony.m_strGlobalni, L"AB");
}

// Covers the reset button, which restores 20, 10 and 3 and nothing else in the dialog, and then
// the spin buttons at a whole value, between two values and at both ends of the range.
TEST_F(NastaveniTest, SlopesResetAndStepWithinTheirRange)
{
    D d(s);
    d.ensureInitialized();
    setText(d, D::IDC_SKLON0, "1");
    setText(d, D::IDC_SKLON1, "2");
    setText(d, D::IDC_SKLON2, "3.3");
    // What else was changed in the dialog stays as the user left it.
    const bool uchopeni = !c<QCheckBox>(d, D::IDC_UCHOPENI)->isChecked();
    c<QCheckBox>(d, D::IDC_UCHOPENI)->setChecked(uchopeni);
    setText(d, D::IDC_PREDPONA, "AB");
    click(d, D::IDC_RESET_SKLONU);
    // The reset changes the dialog's own numbers as well as the edits that show them.
    EXPECT_EQ(d.m_dSklony, (std::array<double, 4>{20, 10, 3, 0}));
    EXPECT_EQ(text(d, D::IDC_SKLON0), QStringLiteral("20.0"));
    EXPECT_EQ(text(d, D::IDC_SKLON1), QStringLiteral("10.0"));
    EXPECT_EQ(text(d, D::IDC_SKLON2), QStringLiteral("3.0"));
    EXPECT_EQ(c<QCheckBox>(d, D::IDC_UCHOPENI)->isChecked(), uchopeni);
    EXPECT_EQ(text(d, D::IDC_PREDPONA), QStringLiteral("AB"));

    // A step goes to a neighbouring whole number: 20.0 up gives 21.0, but 10.5 down gives 10.0,
    // not 9.5. At 100.0 and 0.0 a step outwards leaves the value.
    const struct {
        int edit, spin;
        const char* pred;
        bool nahoru;
        const char* po;
    } cases[] = {
        {D::IDC_SKLON0, D::IDC_SPIN_SKLON0, "20.0", true, "21.0"},
        {D::IDC_SKLON1, D::IDC_SPIN_SKLON1, "10.5", false, "10.0"},
        {D::IDC_SKLON2, D::IDC_SPIN_SKLON2, "100.0", true, "100.0"},
        {D::IDC_SKLON2, D::IDC_SPIN_SKLON2, "0.0", false, "0.0"},
    };
    for (const auto& k : cases) {
        setText(d, k.edit, k.pred);
        auto* spin = c<CVyxDblSpinBtnCtrl>(d, k.spin);
        // Press and release together make one step; the release ends the press before the next
        // case begins.
        spin->Stisk(k.nahoru);
        spin->Uvolneni();
        EXPECT_EQ(text(d, k.edit), QString::fromUtf8(k.po)) << k.edit << " " << k.pred;
    }
}

// Tries an empty text, one with two points and a letter. In each case OK shows the message and
// leaves the dialog open, and Cancel then ends it.
TEST_F(NastaveniTest, ASlopeThatIsNoNumberIsReportedAndChangesNothing)
{
    NastavDialogNastaveni(&SpustDlgNastaveni);
    for (const char* spatny : {"", "1.2.3", "x"}) {
        const Stav pred = stav(s);
        // Each round needs its own scripted answer, because the message uses one up.
        prompter.answer(ui::IdOk, false, L"Nelze převést hodnotu z editboxu na číslo");
        bool otevreny = false;
        ui::setModalDriver([&](ui::Dialog& d) {
            // The switch is clear in the defaults, so if OK had stored the switches before it
            // failed, the comparison of states would show it.
            c<QCheckBox>(d, D::IDC_UCHOPENI)->setChecked(true);
            setText(d, D::IDC_SKLON1, QString::fromUtf8(spatny));
            click(d, ui::ResultOk);
            // Compared with OK, since an undecided modal run already reads as Cancel.
            otevreny = d.result() != ui::ResultOk;
            click(d, ui::ResultCancel);
        });
        EXPECT_FALSE(s.SpustDialog()) << spatny;
        EXPECT_TRUE(otevreny) << spatny;
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << spatny;
        // The slopes are read before the switches: those stay too.
        EXPECT_EQ(stav(s), pred) << spatny;
    }
}

// The registry refuses the prefix at OK: the error shows, the dialog stays open, and Cancel
// then leaves the switches, unit, surfaces and prefix as they were before the dialog.
TEST_F(NastaveniTest, AnOkRefusedByTheRegistryIsTakenBackByCancel)
{
    NastavDialogNastaveni(&SpustDlgNastaveni);
    const Stav pred = stav(s);
    prompter.answer(ui::IdOk, false, L"Nelze otevřít klíč,nastavení nebude uloženo");
    bool otevreny = false;
    ui::setModalDriver([&](ui::Dialog& d) {
        for (const Prepinac& p : kPrepinace)
            c<QCheckBox>(d, p.id)->toggle();
        c<QComboBox>(d, D::IDC_JEDNOTKY)->setCurrentIndex(2);
        c<QComboBox>(d, D::IDC_POVRCHY)->setEditText("Štěrk");
        click(d, D::IDC_PRIDEJ_POVRCH);
        setText(d, D::IDC_PREDPONA, "XY");
        // Protected just before OK and released right after, inside the driver, so the refusal
        // hits this one write and the setting does not reach other tests.
        os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando", true);
        click(d, ui::ResultOk);
        otevreny = d.result() != ui::ResultOk;
        os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando", false);
        click(d, ui::ResultCancel);
    });
    EXPECT_FALSE(s.SpustDialog());
    EXPECT_TRUE(otevreny);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    // OK may have got as far as the switches, unit and surfaces before the prefix failed; the
    // whole state is compared to show that Cancel put them back.
    EXPECT_EQ(stav(s), pred);
    EXPECT_EQ(userValue(frametest::kCommon, L"PREDPONA").type, os::RegType::None);
}

TEST_F(NastaveniTest, AnIntervalOutsideOneToNinetyGivesWayToTheCurrentOne)
{
    // Autosave is on so that the interval edit is enabled, as it would be for a user who types
    // there.
    s.Glob_prepinace |= 0x2000;
    s.CasUkladani = 5;
    // The second text is what the edit shows right after the change: 95, 0, 91 and -3 fall back to
    // the current 5, while 1 and 90 are the accepted ends. An empty text stays, so that a user can
    // clear the edit and type anew.
    const struct {
        const char* psano;
        const char* zustane;
    } cases[] = {{"95", "5"}, {"0", "5"}, {"91", "5"}, {"-3", "5"}, {"1", "1"}, {"90", "90"}, {"30", "30"}, {"", ""}};
    for (const auto& k : cases) {
        // A new dialog for each case starts from the stored 5 again, so a value accepted in one
        // case cannot be the fallback in the next.
        D d(s);
        d.ensureInitialized();
        setText(d, D::IDC_INTERVAL, QString::fromUtf8(k.psano));
        EXPECT_EQ(text(d, D::IDC_INTERVAL), QString::fromUtf8(k.zustane)) << k.psano;
    }

    NastavDialogNastaveni(&SpustDlgNastaveni);
    // The rounds build on each other: 30 is stored first, then the empty text and 95 both keep
    // that 30, and 12.7 is cut to 12.
    for (const auto& [psano, ulozeno] : {std::pair<const char*, int>{"30", 30}, {"", 30}, {"95", 30}, {"12.7", 12}}) {
        ui::setModalDriver([psano = psano](ui::Dialog& d) {
            setText(d, D::IDC_INTERVAL, QString::fromUtf8(psano));
            click(d, ui::ResultOk);
        });
        ASSERT_TRUE(s.SpustDialog()) << psano;
        EXPECT_EQ(s.CasUkladani, ulozeno) << psano;
    }
}

// The edit and its spin button follow the box at once, before any OK. They start disabled because
// the bit is cleared in the settings.
TEST_F(NastaveniTest, AutosaveBoxEnablesTheInterval)
{
    s.Glob_prepinace &= ~0x2000;
    D d(s);
    d.ensureInitialized();
    auto* box = c<QCheckBox>(d, D::IDC_AUTO_UKLADANI);
    EXPECT_FALSE(c<QWidget>(d, D::IDC_INTERVAL)->isEnabled());
    EXPECT_FALSE(c<QWidget>(d, D::IDC_SPIN_INTERVAL)->isEnabled());
    box->click();
    EXPECT_TRUE(c<QWidget>(d, D::IDC_INTERVAL)->isEnabled());
    EXPECT_TRUE(c<QWidget>(d, D::IDC_SPIN_INTERVAL)->isEnabled());
    box->click();
    EXPECT_FALSE(c<QWidget>(d, D::IDC_INTERVAL)->isEnabled());
}

// Follows two counts that drift apart: the dialog's list and the combo's items. Six defaults and
// two additions make eight of each; removing "Písek" and then "Zeleň" leaves six in the list while
// the combo still shows eight, until the reset brings both to six.
TEST_F(NastaveniTest, SurfacesAreAddedRemovedAndReset)
{
    D d(s);
    d.ensureInitialized();
    auto* combo = c<QComboBox>(d, D::IDC_POVRCHY);

    // An existing surface changes nothing; a new one is listed and selected.
    combo->setEditText("Zeleň");
    click(d, D::IDC_PRIDEJ_POVRCH);
    EXPECT_EQ(combo->count(), 6);
    combo->setEditText("Dlažba kamenná");
    click(d, D::IDC_PRIDEJ_POVRCH);
    EXPECT_EQ(combo->count(), 7);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Dlažba kamenná"));
    EXPECT_EQ(d.Povrchy().count(L"Dlažba kamenná"), 1u);
    // Enter in the combo adds too, and does not end the dialog.
    combo->setEditText("Písek");
    // Sent straight to the combo's line edit, so the test needs neither a shown window nor the
    // focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(combo->lineEdit(), &enter);
    EXPECT_EQ(d.Povrchy().count(L"Písek"), 1u);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Písek"));
    // This dialog is not run modally, so zero means that it has not been ended.
    EXPECT_EQ(d.result(), 0);
    combo->setCurrentIndex(combo->findText("Písek"));
    click(d, D::IDC_ODEBER_POVRCH);
    // An empty text adds nothing.
    combo->setEditText("");
    click(d, D::IDC_PRIDEJ_POVRCH);
    // Seven: the six defaults and "Dlažba kamenná", as "Písek" has just been taken out again.
    EXPECT_EQ(d.Povrchy().size(), 7u);

    // "-" removes the selected one from the list; the combo keeps its items until it is
    // filled again, and removing the same one again is an error the dialog shows.
    combo->setCurrentIndex(combo->findText("Zeleň"));
    click(d, D::IDC_ODEBER_POVRCH);
    EXPECT_EQ(d.Povrchy().count(L"Zeleň"), 0u);
    EXPECT_EQ(d.Povrchy().size(), 6u);
    EXPECT_EQ(combo->count(), 8);
    // The item can still be chosen because the combo was not refilled, although the list no longer
    // has it.
    combo->setCurrentIndex(combo->findText("Zeleň"));
    prompter.answer(ui::IdOk, false, L"Nelze najít položkucmbboxu v seznamu textů (povrchů)");
    click(d, D::IDC_ODEBER_POVRCH);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(d.Povrchy().size(), 6u);
    EXPECT_EQ(d.result(), 0);
    // Nothing selected: nothing happens.
    combo->setCurrentIndex(-1);
    click(d, D::IDC_ODEBER_POVRCH);
    EXPECT_EQ(d.Povrchy().size(), 6u);

    click(d, D::IDC_RESET_POVRCHU);
    EXPECT_EQ(surfaces(d.Povrchy()), kVychoziPovrchy);
    EXPECT_EQ(combo->count(), 6);

    // OK stores the reset list in the settings, and the unload in the registry.
    s.m_Povrchy = {L"Jen jeden"};
    d.onOk();
    EXPECT_EQ(d.result(), ui::ResultOk);
    EXPECT_EQ(surfaces(s.m_Povrchy), kVychoziPovrchy);
    s.Uloz();
    std::wstring ulozeno;
    ASSERT_TRUE(CtiRetezecZRegistru(L"ImplicitniPovrchy", ulozeno, L"Nastaveni"));
    // The stored text equals the default constant exactly, order and semicolons included.
    EXPECT_EQ(ulozeno, CVyxNastav::VYCHOZI_POVRCHY);
}

// "Zeleň" chosen and typed over: "-" goes by the text the combo shows. "Trávník", no
// surface, removes nothing, and OK keeps "Zeleň"; a surface typed whole is removed.
TEST_F(NastaveniTest, MinusRemovesTheSurfaceTheComboShows)
{
    D d(s);
    d.ensureInitialized();
    // Shown because the clicks and keys below go through the focus, which a hidden dialog would
    // not get.
    d.show();
    auto* combo = c<QComboBox>(d, D::IDC_POVRCHY);
    vxtest::chooseWithArrows(combo, QStringLiteral("Zeleň"));
    ASSERT_EQ(combo->currentText(), QStringLiteral("Zeleň"));
    // Overwrites the text as a user does: click into the edit, select all, type. The combo's
    // chosen item stays "Zeleň" unless the dialog goes by the text.
    auto prepis = [&](const QString& text) {
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        vxtest::typeText(QApplication::focusWidget(), text);
    };
    auto minus = [&] { QTest::mouseClick(c<QAbstractButton>(d, D::IDC_ODEBER_POVRCH), Qt::LeftButton); };
    prepis(QStringLiteral("Trávník"));
    // No answer is scripted, so a message here would fail the test: text that matches no surface
    // is passed over silently. The error in the test above needs an item that the combo has and
    // the list lacks.
    minus();
    EXPECT_EQ(d.Povrchy().count(L"Zeleň"), 1u);
    EXPECT_EQ(d.Povrchy().size(), 6u);
    prepis(QStringLiteral("Chodník - asfalt"));
    minus();
    EXPECT_EQ(d.Povrchy().count(L"Chodník - asfalt"), 0u);
    EXPECT_EQ(d.Povrchy().count(L"Zeleň"), 1u);
    d.onOk();
    EXPECT_EQ(d.result(), ui::ResultOk);
    EXPECT_EQ(s.m_Povrchy.count(L"Zeleň"), 1u);
    EXPECT_EQ(s.m_Povrchy.count(L"Chodník - asfalt"), 0u);
}

// The registry keeps the surfaces as one text with ";" after each: a typed ";" divides the
// text into the surfaces that come back at the next start, and the list shows those.
TEST_F(NastaveniTest, ASurfaceTypedWithASemicolonIsListedAsTheSurfacesItComesBackAs)
{
    D d(s);
    d.ensureInitialized();
    auto* combo = c<QComboBox>(d, D::IDC_POVRCHY);
    // Four pieces: "Štěrk" and "Dlažba žulová" are new, the empty one is dropped and "Zeleň" is
    // there already, so six surfaces become eight.
    combo->setEditText("Štěrk;Dlažba žulová;;Zeleň");
    click(d, D::IDC_PRIDEJ_POVRCH);
    EXPECT_EQ(combo->findText("Štěrk;Dlažba žulová;;Zeleň"), -1);
    EXPECT_EQ(d.Povrchy().count(L"Štěrk"), 1u);
    EXPECT_EQ(d.Povrchy().count(L"Dlažba žulová"), 1u);
    EXPECT_EQ(d.Povrchy().count(L""), 0u);
    EXPECT_EQ(d.Povrchy().size(), 8u);
    EXPECT_EQ(combo->count(), 8);
    // Of several pieces the first one is selected.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Štěrk"));
    d.onOk();
    ASSERT_EQ(d.result(), ui::ResultOk);
    s.Uloz();
    std::wstring ulozeno;
    ASSERT_TRUE(CtiRetezecZRegistru(L"ImplicitniPovrchy", ulozeno, L"Nastaveni"));
    // Parses the stored text as the next start would and compares it with what the dialog listed.
    SeznamPovrchu zpet;
    NastavPovrchyZRetezce(zpet, ulozeno);
    EXPECT_EQ(surfaces(zpet), surfaces(d.Povrchy()));
}

TEST_F(NastaveniTest, NaplnPovrchySelectsTheFirstItemBeginningWithTheText)
{
    D d(s);
    d.ensureInitialized();
    auto* combo = c<QComboBox>(d, D::IDC_POVRCHY);
    // Two surfaces begin with this text; the one listed first wins.
    d.NaplnPovrchy(L"Chodník");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Chodník - asfalt"));
    // Each item also carries its text as data, and the two must agree.
    EXPECT_EQ(combo->itemData(combo->currentIndex()).toString(), QStringLiteral("Chodník - asfalt"));
    d.NaplnPovrchy(L"Kom");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Komunikace - asfalt"));
    // Without a match the former selection is dropped, not kept; calling without a text also
    // selects nothing.
    d.NaplnPovrchy(L"Nic takového");
    EXPECT_EQ(combo->currentIndex(), -1);
    d.NaplnPovrchy();
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST(NastavPovrchyZRetezce, SplitsAtEverySemicolon)
{
    // A piece counts once a semicolon ends it. So "Beton;;Štěrk" gives "Beton" and an empty
    // surface but loses "Štěrk", and a text without any semicolon gives no surfaces. An entirely
    // empty text gives the defaults instead, and duplicates merge.
    const struct {
        const wchar_t* text;
        std::set<std::wstring> povrchy;
    } cases[] = {
        {L"", kVychoziPovrchy},
        {L"Beton;Štěrk;", {L"Beton", L"Štěrk"}},
        {L"Beton;;Štěrk", {L"Beton", L""}},
        {L"Beton;Beton;", {L"Beton"}},
        {L"bez středníku", {}},
    };
    for (const auto& k : cases) {
        // Starts with an entry of its own, so each case also shows that the old content is
        // replaced.
        SeznamPovrchu p{L"staré"};
        NastavPovrchyZRetezce(p, k.text);
        EXPECT_EQ(surfaces(p), k.povrchy) << std::wstring(k.text).size();
    }
}

TEST_F(NastaveniTest, TheDotsButtonOpensThePrefixDialogWithTheEditsPrefix)
{
    int ukazano = 0;
    VolbyDialoguPredpony videno;
    // Stands in for the prefix dialog. The options are copied before they are changed, so videno
    // holds what the settings dialog passed in, and returning true acts as that dialog's OK.
    NastavSpousteniDialoguPredpony([&](VolbyDialoguPredpony& v) {
        ++ukazano;
        videno = v;
        v.globalni = L"XY";
        v.vykresu = L"XY";
        return true;
    });
    // Set so that the test can see the button clear it again.
    s.m_Predpony.m_bNeptat = true;
    D d(s);
    d.ensureInitialized();
    setText(d, D::IDC_PREDPONA, "AB");
    // Changed before the button is clicked, as a marker for whether the switches are saved on the
    // way.
    c<QCheckBox>(d, D::IDC_VAROVAT_VYSKY)->setChecked(true);
    click(d, D::IDC_PREDPONY_DIALOG);

    EXPECT_EQ(ukazano, 1);
    EXPECT_TRUE(videno.danaGlobalni);
    EXPECT_EQ(videno.globalni, L"AB");
    EXPECT_EQ(videno.vykresu, L"QU");
    EXPECT_FALSE(s.m_Predpony.m_bNeptat); // a given prefix asks afresh
    EXPECT_EQ(text(d, D::IDC_PREDPONA), QStringLiteral("XY"));
    EXPECT_EQ(text(d, D::IDC_PREDPONA_VYKRESU), QStringLiteral("XY"));
    // The switches were saved before the prefix dialog, and Cancel does not undo that.
    EXPECT_TRUE(s.JePrepinac(0x200));
    // The prefixes taken from the inner dialog were in the edits only, so after this the registry
    // still has no prefix.
    d.reject();
    EXPECT_EQ(d.result(), ui::ResultCancel);
    EXPECT_TRUE(s.JePrepinac(0x200));
    EXPECT_EQ(userValue(frametest::kCommon, L"PREDPONA").type, os::RegType::None);
}

// The hook changes the options and then returns false; the changed text must be ignored, and both
// the edit and the settings object keep their prefixes.
TEST_F(NastaveniTest, CancelInThePrefixDialogLeavesTheEdit)
{
    NastavSpousteniDialoguPredpony([](VolbyDialoguPredpony& v) {
        v.globalni = L"ZZ";
        return false;
    });
    D d(s);
    d.ensureInitialized();
    setText(d, D::IDC_PREDPONA, "AB");
    click(d, D::IDC_PREDPONY_DIALOG);
    EXPECT_EQ(text(d, D::IDC_PREDPONA), QStringLiteral("AB"));
    EXPECT_EQ(s.m_Predpony.m_strGlobalni, L"QU");
}

TEST_F(NastaveniTest, TheMaterialEditorWorksOnACopyOfTheProjectsCatalogue)
{
    CVyxCut projekt;
    g_pProject = &projekt;
    CVyxSezMaterialu& katalog = projekt.GetMaterialy();
    // With an empty catalogue, the equal counts checked in the driver would prove nothing about
    // copying.
    ASSERT_GT(katalog.GetPocet(), 0u);
    int editor = 0;
    // The settings dialog is not run modally in this test, so the editor is the one dialog that
    // arrives here.
    ui::setModalDriver([&](ui::Dialog& d) {
        auto* e = dynamic_cast<CVxDlgMatEdituj*>(&d);
        ASSERT_NE(e, nullptr) << d.templateId();
        ++editor;
        EXPECT_EQ(e->KatalogVolajiciho(), &katalog);
        // Another address with the same number of materials: the editor works on its own copy and
        // knows the caller's catalogue beside it.
        EXPECT_NE(&e->PracovniKatalog(), &katalog);
        EXPECT_EQ(e->PracovniKatalog().GetPocet(), katalog.GetPocet());
        EXPECT_EQ(e->Filtr(), 0x1F00000002ull); // networks, every kind
        EXPECT_EQ(d.parentWidget() ? d.parentWidget()->window()->windowTitle() : QString(),
                  QStringLiteral("Globální nastavení"));
        click(d, ui::ResultCancel);
    });
    {
        // The inner scope destroys the dialog while the project it works on still exists.
        D d(s);
        d.ensureInitialized();
        EXPECT_TRUE(c<QPushButton>(d, D::IDC_EDITUJ_MATERIALY)->isEnabled());
        // The default-materials dialog has a project's catalogue to work over too
        // (VxcDlgMatDefaultTest.cpp).
        EXPECT_TRUE(c<QPushButton>(d, D::IDC_VYCHOZI_MATERIALY)->isEnabled());
        click(d, D::IDC_EDITUJ_MATERIALY);
        EXPECT_EQ(editor, 1);
        // After Cancel the project still holds the same catalogue object; the reference taken at
        // the start has stayed valid.
        EXPECT_EQ(&projekt.GetMaterialy(), &katalog);
    }
    // Cleared before the local project goes out of scope, as the pointer would otherwise outlast
    // it.
    g_pProject = nullptr;
}

// Opened and left with Enter, nothing touched: every value stays as it was, also a slope
// with more decimals than the edit shows, and the registry gets no other prefix.
TEST_F(NastaveniTest, OkWithoutAChangeKeepsEveryValue)
{
    NastavDialogNastaveni(&SpustDlgNastaveni);
    // 2.25, 12.34 and 0.05 need two decimals while the edits show one. Reading the shown text back
    // would change them, so an untouched edit must leave the stored number alone.
    s.m_Sklony = {2.25f, 12.34f, 0.05f, 0.0f};
    s.CasUkladani = 17;
    s.TypJednotek = 2;
    s.Glob_prepinace = 0x2000 | 0x8;
    s.NastavPovrchyZRetezce(L"Štěrk;Zeleň;");
    s.m_Predpony.m_strGlobalni = L"ABC";
    Stav pred = stav(s);
    ui::setModalDriver([](ui::Dialog& d) {
        d.show();
        // The prefix edit has the focus when the dialog opens, so the key goes where a user's
        // first Enter would go.
        QWidget* fokus = d.focusWidget();
        ASSERT_EQ(fokus, c<QWidget>(d, D::IDC_PREDPONA));
        QTest::keyClick(fokus, Qt::Key_Return);
    });
    ASSERT_TRUE(s.SpustDialog());
    pred.nastaveno = true; // OK says the user has seen the settings
    // Also part of the next comparison, but checked apart so that a failure names the slopes.
    EXPECT_EQ(s.m_Sklony, pred.sklony);
    EXPECT_EQ(stav(s), pred);
    EXPECT_EQ(userValue(frametest::kCommon, L"PREDPONA").unitsUpToTerminator(), u"ABC");
}
