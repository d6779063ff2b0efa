// The library's own message box: markup, buttons and captions, the narrow timeout mark,
// and the dialog in the offscreen platform (markup shown, timeout on the test clock,
// close rules, remembered position and remembered Never / Always answers).
#include "_Spolecny/win32util/MsgBox.h"

#include "QtTestApp.h"
#include "support/ScopedRegistry.h"
#include "ui/Clock.h"
#include "ui/Window.h"

#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include "support/BuildPaths.h"

using namespace w32u;

TEST(MsgMarkup, CodesBecomeAttributesAndLines)
{
    struct Case {
        const char* name;
        std::wstring in;
        std::wstring text;
        std::vector<std::uint8_t> attrs;
        std::vector<int> aligns; // per line
    };
    const Case cases[] = {
        {"plain", L"ab", L"ab", {0, 0}, {0}},
        {"colour codes 1 and 14", L"\x01" L"a\x0E" L"b", L"ab", {4, 10}, {0}},
        {"code 7 behind a colour is dropped", L"\x03\x07" L"a\x07" L"b", L"ab", {6, 0}, {0}},
        {"bold keeps the colour", L"\x02\x0B" L"a", L"a", {0x45}, {0}},
        {"line ends reset", L"\x05" L"a\r\nb\rc\nd", L"abcd", {8, 0, 0, 0}, {0, 0, 0, 0}},
        {"form feed line is centred", L"\x0C" L"Slovo\nx", L"Slovox", {0, 0, 0, 0, 0, 0}, {1, 0}},
        {"backspace before the break aligns right", L"vpravo\x08\n", L"vpravo", {0, 0, 0, 0, 0, 0}, {2}},
        {"without a break it is bold", L"a\x08" L"b", L"ab", {0, 0x40}, {0}},
        {"colour 31", L"\x1F" L"z", L"z", {27}, {0}},
    };
    for (const Case& c : cases) {
        const MsgText t = ParseMsgMarkup(c.in);
        EXPECT_EQ(t.text, c.text) << c.name;
        EXPECT_EQ(t.attrs, c.attrs) << c.name;
        std::vector<int> aligns;
        for (const MsgLine& l : t.lines)
            aligns.push_back(l.align);
        EXPECT_EQ(aligns, c.aligns) << c.name;
    }
}

TEST(MsgButtons, SetsExtraButtonsAndCaptions)
{
    auto ids = [](std::uint32_t style) {
        std::vector<int> v;
        for (const ui::Button& b : MsgBoxButtons(style, nullptr))
            v.push_back(b.id);
        return v;
    };
    EXPECT_EQ(ids(MB_YESNOCANCEL | MB_NEVER), (std::vector<int>{6, 7, 13, 2}));
    EXPECT_EQ(ids(MB_OKCANCEL | MB_NEVER | MB_ALWAYS | MB_HELP), (std::vector<int>{1, 13, 15, 2, 9}));
    EXPECT_EQ(ids(MB_YESNO | MB_ALWAYS), (std::vector<int>{6, 7, 15}));
    EXPECT_EQ(ids(MB_CANCELTRYCONTINUE), (std::vector<int>{2, 10, 11}));
    EXPECT_EQ(ids(MB_ABORTRETRYIGNORE), (std::vector<int>{3, 4, 5}));
    const auto b = MsgBoxButtons(MB_YESNO | MB_NEVER | MB_ALWAYS, nullptr);
    EXPECT_EQ(b[2].caption, L"Niemals");
    EXPECT_EQ(b[3].caption, L"Immer");

    const StringTable module = {{1297, L"Nikdy"}, {1288, L""}};
    EXPECT_STREQ(MsgCaptionW(1297, &module), L"Nikdy");
    EXPECT_STREQ(MsgCaptionW(1288, &module), L"Frage") << "an empty string falls back";
    EXPECT_STREQ(MsgCaptionW(1294, nullptr), L"&Alles auswählen");
    EXPECT_EQ(MsgCaptionW(1286, nullptr), nullptr);
    EXPECT_EQ(MsgCaptionW(1299, nullptr), nullptr);
    int len = -1;
    EXPECT_STREQ(MsgCaptionA(1290, nullptr, &len), "Zeile l\xF6schen");
    EXPECT_EQ(len, 13);
}

TEST(MsgTimeout, NarrowEntryMark)
{
    EXPECT_EQ(MarkNarrowTimeout(0, 1500), 0x650005DCu);
    EXPECT_EQ(MarkNarrowTimeout(0, 0xFFFFFFFFu), 0x65000000u);
    EXPECT_EQ(MarkNarrowTimeout(0, 0x12345678u), 0x65FFFFFFu);
    EXPECT_EQ(MarkNarrowTimeout(MB_NARROW, 1500), 1500u);
}

namespace {
struct BoxFixture : ::testing::Test {
    vxtest::ScopedRegistry registry;
    ui::ManualClock clock;
};

QPushButton* button(QWidget* dlg, int id) { return qobject_cast<QPushButton*>(ui::findControl(dlg, id)); }
} // namespace

TEST_F(BoxFixture, MarkupIsShownAndSavedAsPicture)
{
    MsgBoxParams p;
    p.caption = L"Upozornění";
    p.text = L"\x0C\x0B" L"Výkres nelze uložit\n\x06" L"Soubor je jen pro čtení:\x07 C:\\Projekty\\Kanalizace.vxc\n"
             L"Uložit jinam?\x08\n";
    p.style = MB_YESNOCANCEL | MB_NEVER | MB_ICONEXCLAMATION;
    MsgBoxDialog dlg(p, ParseMsgMarkup(p.text), MsgBoxButtons(p.style, nullptr));
    dlg.show();
    QApplication::processEvents();
    ASSERT_TRUE(ui::findControl(&dlg, kTextListId));
    EXPECT_EQ(button(&dlg, ID_NEVER)->text(), "Niemals");
    EXPECT_EQ(dlg.text().lines.size(), 3u);
    EXPECT_EQ(dlg.text().lines[0].align, 1);
    EXPECT_EQ(dlg.text().lines[2].align, 2);

    QImage shot = dlg.grab().toImage();
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "win32util";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(shot.save(QString::fromStdString((dir / "MsgBox.png").string())));
    // Colour 9 (code 6) is blue (0, 0, 255): the second line has bluish (smoothed) pixels.
    QImage list = ui::findControl(&dlg, kTextListId)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int blue = 0;
    for (int y = 0; y < list.height(); ++y)
        for (int x = 0; x < list.width(); ++x)
            blue += qBlue(list.pixel(x, y)) > 150 && qRed(list.pixel(x, y)) < 110 && qGreen(list.pixel(x, y)) < 110;
    EXPECT_GT(blue, 10);
}

TEST_F(BoxFixture, TimeoutEndsTheBoxOnTheTestClock)
{
    MsgBoxParams p;
    p.text = L"Za chvíli zmizím";
    p.style = MB_OKCANCEL;
    QTimer::singleShot(0, [&] {
        clock.advance(1499);
        EXPECT_TRUE(QApplication::activeModalWidget() != nullptr);
        clock.advance(1);
    });
    EXPECT_EQ(VyxMessageBoxIndirect(p, nullptr, 1500), ID_TIMEOUT);
    EXPECT_NE(p.centreX, kNoCentre) << "the position is remembered";
}

TEST_F(BoxFixture, CloseRulesAndRememberedPosition)
{
    MsgBoxParams yesNo;
    yesNo.text = L"Ano, nebo ne?";
    yesNo.style = MB_YESNO;
    MsgBoxDialog a(yesNo, ParseMsgMarkup(yesNo.text), MsgBoxButtons(yesNo.style, nullptr));
    a.show();
    a.close();
    EXPECT_TRUE(a.isVisible()) << "no Cancel: closing does nothing";
    button(&a, ID_NO)->click();
    EXPECT_EQ(a.result(), ID_NO);

    MsgBoxParams okCancel;
    okCancel.text = L"Pokračovat?";
    okCancel.style = MB_OKCANCEL;
    okCancel.centreX = 300;
    okCancel.centreY = 200;
    MsgBoxDialog b(okCancel, ParseMsgMarkup(okCancel.text), MsgBoxButtons(okCancel.style, nullptr));
    b.show();
    QApplication::processEvents();
    EXPECT_EQ(okCancel.centreX, kNoCentre) << "a remembered centre is used once";
    EXPECT_LE(std::abs(b.geometry().center().x() - 300), 2);
    b.close();
    EXPECT_EQ(b.result(), ID_CANCEL);
    EXPECT_LE(std::abs(okCancel.centreX - 300), 2);
}

TEST_F(BoxFixture, NeverAndAlwaysAnswersPersist)
{
    MsgBoxParams p;
    p.text = L"Smazat výkres?";
    p.style = MB_YESNO | MB_NEVER | MB_ALWAYS;
    p.rememberAs = L"SmazatVykres";
    {
        ui::ScriptedPrompter script(vxtest::failOnUnscripted());
        script.answer(ID_NEVER, false, L"Smazat");
        EXPECT_EQ(VyxMessageBoxIndirect(p), ID_NEVER);
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].buttons.size(), 4u);
        EXPECT_EQ(script.asked()[0].title, L"Chyba") << "no caption given: the system's default one";
        // Not asked again: the answer is kept in the settings.
        EXPECT_EQ(VyxMessageBoxIndirect(p), ID_NEVER);
        EXPECT_EQ(script.asked().size(), 1u);
    }
    os::Registry::resetCaches();
    EXPECT_EQ(RememberedMsgAnswer(L"SmazatVykres"), ID_NEVER) << "read back from the hive file";
    ForgetMsgAnswer(L"SmazatVykres");
    {
        ui::ScriptedPrompter script(vxtest::failOnUnscripted());
        script.answer(ID_YES);
        EXPECT_EQ(VyxMessageBoxIndirect(p), ID_YES);
        EXPECT_EQ(RememberedMsgAnswer(L"SmazatVykres"), 0) << "only Never and Always are kept";
    }
}
