// The message box with selectable buttons, the exception box and the text checks.
#include "QtTestApp.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

std::vector<std::wstring> captions(const ui::Question& q)
{
    std::vector<std::wstring> out;
    for (const auto& b : q.buttons)
        out.push_back(b.caption);
    return out;
}

TEST(ZpravaTaskDialog, ShowsTheButtonsOfTheMaskInBitOrderTheFirstAsDefault)
{
    ui::ScriptedPrompter p;
    p.answer(1).answer(2);
    ZpravaTaskDialog(nullptr, L"Hlavní", L"Obsah", 1);
    ZpravaTaskDialog(nullptr, L"Hlavní", L"Obsah", 32 | 16 | 4 | 2);
    ASSERT_EQ(p.asked().size(), 2u);
    EXPECT_EQ(captions(p.asked()[0]), std::vector<std::wstring>{L"Ok"});
    const ui::Question& q = p.asked()[1];
    EXPECT_EQ(captions(q), (std::vector<std::wstring>{L"Ano", L"Ne", L"Ano všem", L"Ne všem"}));
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
    EXPECT_EQ(q.instruction, L"Hlavní");
    EXPECT_EQ(q.text, L"Obsah");
    EXPECT_EQ(q.icon, ui::Icon::Warning);
    EXPECT_TRUE(q.verificationText.empty());
    EXPECT_EQ(q.kind, ui::Question::Kind::TaskDialog);
}

TEST(ZpravaTaskDialog, AnUnscriptedQuestionFailsFastWithItsText)
{
    ui::ScriptedPrompter p;
    try {
        ZpravaTaskDialog(nullptr, L"Definovat vkládací bod automaticky?", L"", 2 | 4 | 16);
        FAIL() << "no exception";
    } catch (const ui::UnscriptedQuestion& e) {
        EXPECT_NE(std::string(e.what()).find("Definovat vkládací bod automaticky?"), std::string::npos);
    }
}

struct AnswerCase {
    int pressed;
    bool showBox;
    bool ticked;
    uint32_t expected;
};

TEST(ZpravaTaskDialog, AnswersWithTheBitOfThePressedButton)
{
    const AnswerCase cases[] = {
        {1, false, false, 0x01},  {2, false, false, 0x02}, {4, false, false, 0x04}, {8, false, false, 0x08},
        {16, false, false, 0x42}, {32, false, false, 0x44}, {2, true, false, 0x02},  {2, true, true, 0x82},
        {16, true, true, 0xC2},   {32, true, true, 0xC4},
        {4, false, true, 0x04}, // a tick without a shown box counts for nothing
        {0, true, true, 0x00},  // the dialog could not be shown
    };
    for (const auto& c : cases) {
        ui::ScriptedPrompter p;
        p.answer(c.pressed, c.ticked);
        const uint32_t a = ZpravaTaskDialog(nullptr, L"Otázka", L"", 63, c.showBox, IKONA_INFORMACE, nullptr, nullptr,
                                            L"Již více nezobrazovat");
        EXPECT_EQ(a, c.expected) << "pressed " << c.pressed << " box " << c.showBox << " ticked " << c.ticked;
        EXPECT_EQ(g_PosledniOdpoved, c.expected);
    }
}

TEST(ZpravaTaskDialog, CarriesCheckBoxFooterTitleAndWidth)
{
    ui::ScriptedPrompter p;
    p.answer(4);
    ZpravaTaskDialog(nullptr, L"Hladina 0 je zamčená", L"ODEMKNOUT?", 2 | 4, true, IKONA_VAROVANI, L"Podrobnosti",
                     L"Quinzův řez", L"Již více nezobrazovat", 230);
    const ui::Question& q = p.asked().at(0);
    EXPECT_EQ(q.verificationText, L"Již více nezobrazovat");
    EXPECT_EQ(q.expandedInfo, L"Podrobnosti");
    EXPECT_TRUE(q.expandedInFooter);
    EXPECT_EQ(q.title, L"Quinzův řez");
    EXPECT_EQ(q.width, 230);
}

// The box as a person answers it: the keys go to the widget with the focus. `osoba` acts on
// the shown box; a box it leaves open is answered with its first button, as a failure.
uint32_t OdpovezOsobne(const std::function<uint32_t()>& zeptej, const std::function<void(QMessageBox*)>& osoba)
{
    bool videno = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box shown";
            return;
        }
        videno = true;
        QApplication::setActiveWindow(box);
        QApplication::processEvents();
        osoba(box);
        QApplication::processEvents();
        if (box->isVisible()) {
            ADD_FAILURE() << "the box stayed open";
            box->buttons().front()->click();
        }
    });
    const uint32_t odpoved = zeptej();
    EXPECT_TRUE(videno);
    return odpoved;
}

QAbstractButton* Tlacitko(QMessageBox* box, const QString& popis)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == popis)
            return b;
    return nullptr;
}

void Klavesa(Qt::Key klavesa)
{
    QWidget* cil = vxtest::keyTarget();
    ASSERT_NE(cil, nullptr) << "no widget has the focus";
    QTest::keyClick(cil, klavesa);
}

// Enter answers with the default (the first button), also when the check box is shown;
// Tab moves on to the next button; the check box ticked by a click adds 0x80 to an answer
// to all; Esc and the close box do not answer a question of several buttons.
TEST(ZpravaTaskDialog, TheShownBoxAsAPersonAnswersIt)
{
    const auto zeptej = [](uint32_t maska, bool zaskrtavatko, const wchar_t* rozsirena) {
        return [maska, zaskrtavatko, rozsirena] {
            return ZpravaTaskDialog(nullptr, L"Hladina VC_kóty je zamčená, ODEMKNOUT?", L"Řez nelze vykreslit", maska,
                                    zaskrtavatko, IKONA_VAROVANI, rozsirena, nullptr, L"Již více nezobrazovat");
        };
    };
    const uint32_t vse = 2 | 4 | 16 | 32;
    struct Pripad {
        const char* co;
        bool zaskrtavatko;
        std::function<void(QMessageBox*)> osoba;
        uint32_t odpoved;
        const wchar_t* rozsirena = nullptr;
    };
    const Pripad pripady[] = {
        {"Enter", false, [](QMessageBox*) { Klavesa(Qt::Key_Return); }, 0x02},
        {"Enter with the check box shown", true, [](QMessageBox*) { Klavesa(Qt::Key_Return); }, 0x02},
        {"Enter with the expanded information", false, [](QMessageBox*) { Klavesa(Qt::Key_Return); }, 0x02,
         L"Do zamčených hladin nelze vykreslovat"},
        {"Tab and Enter", false,
         [](QMessageBox*) {
             Klavesa(Qt::Key_Tab);
             Klavesa(Qt::Key_Return);
         },
         0x04},
        {"tick and Ne všem", true,
         [](QMessageBox* box) {
             ASSERT_NE(box->checkBox(), nullptr);
             EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Již více nezobrazovat"));
             QTest::mouseClick(box->checkBox(), Qt::LeftButton);
             QTest::mouseClick(Tlacitko(box, QStringLiteral("Ne všem")), Qt::LeftButton);
         },
         0xC4},
        {"Esc and the close box answer nothing", false,
         [](QMessageBox* box) {
             Klavesa(Qt::Key_Escape);
             box->close();
             QApplication::processEvents();
             EXPECT_TRUE(box->isVisible());
             QTest::mouseClick(Tlacitko(box, QStringLiteral("Ne")), Qt::LeftButton);
         },
         0x04},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        g_PosledniOdpoved = 0xFFFF;
        EXPECT_EQ(OdpovezOsobne(zeptej(vse, p.zaskrtavatko, p.rozsirena), p.osoba), p.odpoved);
        EXPECT_EQ(g_PosledniOdpoved, p.odpoved);
    }
}

// The box shows the message (with its code), never the source line and file of the throw;
// another exception's text as it stands.
TEST(UkazVyjimku, ShowsTheMessageUnderItsTitleWithDiacriticsIntactAndNoPlaceOfTheThrow)
{
    const struct {
        std::function<void()> vyhod;
        std::wstring text;
    } pripady[] = {
        {[] { VYX_THROW("Nelze otevřít pBlockTable pro zápis"); }, L"Nelze otevřít pBlockTable pro zápis"},
        {[] { VYX_THROW_CODE("Nelze otevřít klíč", 5); }, L"Nelze otevřít klíč - 5"},
        {[] { throw std::runtime_error("Čtení přerušeno"); }, L"Čtení přerušeno"},
    };
    for (const auto& pripad : pripady) {
        ui::ScriptedPrompter p;
        p.answer(ui::IdOk);
        try {
            pripad.vyhod();
        } catch (const std::exception& e) {
            UkazVyjimku(e);
        }
        ASSERT_EQ(p.asked().size(), 1u);
        const ui::Question& q = p.asked().at(0);
        EXPECT_EQ(q.title, L"Program vyvolal výjimku");
        EXPECT_EQ(q.icon, ui::Icon::Error);
        EXPECT_EQ(q.text, pripad.text);
        EXPECT_EQ(q.buttons.size(), 1u);
    }
}

// A failure over a folder of Czech name shows the path as it is spelled, in the shown box;
// Enter closes it.
TEST(UkazVyjimku, TheShownBoxKeepsACzechPathAndClosesWithEnter)
{
    namespace fs = std::filesystem;
    const fs::filesystem_error chyba("create_directory", fs::path("/data/Přípojky/Šachty Žďár"),
                                     std::make_error_code(std::errc::permission_denied));
    QString titulek, text;
    OdpovezOsobne(
        [&] {
            UkazVyjimku(chyba);
            return 0u;
        },
        [&](QMessageBox* box) {
            titulek = box->windowTitle();
            text = box->text();
            Klavesa(Qt::Key_Return);
        });
    EXPECT_EQ(titulek, QStringLiteral("Program vyvolal výjimku"));
    EXPECT_EQ(text, QStringLiteral("Chyba při práci se soubory (chybí oprávnění): /data/Přípojky/Šachty Žďár"));
}

TEST(UkazVyjimku, AnEmptyTextShowsNothing)
{
    ui::ScriptedPrompter p; // any question would throw
    UkazVyjimku(std::runtime_error(""));
    EXPECT_TRUE(p.asked().empty());
}

TEST(KontrolyTextu, WordTextAndLayerPrefix)
{
    const std::pair<const wchar_t*, bool> prefixes[] = {
        {L"A", false}, {L"ABCD", false}, {L"A-B", false}, {L"", false}, {L"AB", true}, {L"ABC", true}, {L"A_1", true},
        {L"ŽĎ", true}, {L"A B", false},
    };
    for (const auto& [text, ok] : prefixes)
        EXPECT_EQ(IsValidPrefix(text), ok);
    const std::pair<const wchar_t*, bool> words[] = {
        {L"", false}, {L"ab cd", false}, {L"abc123", true}, {L"Kanalizace_2", true}, {L"x.y", false}, {L"čšř", true},
    };
    for (const auto& [text, ok] : words)
        EXPECT_EQ(IsWordText(text), ok);
}

// A name that becomes a file name as it stands: the file-name rule, no control character,
// no device name of Windows (with or without an extension, any case, blanks before the
// point), and not beyond its bytes in UTF-8.
TEST(KontrolyTextu, PortableFileNames)
{
    const std::pair<std::wstring, bool> nazvy[] = {
        {L"Vodovod Přerov", true}, {L"Konečná verze 2.1", true}, {L"CONTROL", true}, {L"COM10", true},
        {L"Nulová", true},         {L"LPT0", true},               {L"CON", false},    {L"con", false},
        {L"Aux.vxc", false},       {L"nul .x", false},            {L"COM1", false},   {L"lpt9.a.b", false},
        {L"PRN", false},           {L"a\tb", false},              {L"a\x7F", false},  {L"<>*:?", false},
        {L".skrytý", false},       {L"", false},                  {std::wstring(10, L'ř'), true},
        {std::wstring(11, L'ř'), false},
    };
    for (const auto& [text, ok] : nazvy)
        EXPECT_EQ(IsPortableFileName(text, 20), ok) << QString::fromStdWString(text).toStdString();
}

} // namespace
