// The library's own message box: markup, buttons and captions, the narrow timeout mark,
// the fill routines, and the dialog in the offscreen platform (markup shown, timeout on the
// test clock, close rules, remembered position, sounds, help requests, its own font).
#include "_Spolecny/win32util/MsgBox.h"

#include "QtTestApp.h"
#include "support/ScopedRegistry.h"
#include "_Spolecny/win32util/Themes.h"

#include "ui/Clock.h"
#include "ui/Resources.h"
#include "ui/Sound.h"
#include "ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <optional>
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

    // A table made where another one was has captions of its own.
    std::optional<StringTable> t;
    t.emplace(StringTable{{1297, L"Nikdy"}});
    EXPECT_STREQ(MsgCaptionW(1297, &*t), L"Nikdy");
    t.emplace(StringTable{{1297, L"Nigdy"}});
    EXPECT_STREQ(MsgCaptionW(1297, &*t), L"Nigdy");
    EXPECT_STREQ(MsgCaptionA(1297, &*t, &len), "Nigdy");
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
    QApplication::setActiveWindow(&a);
    QApplication::processEvents();
    a.close();
    EXPECT_TRUE(a.isVisible()) << "no Cancel: closing does nothing";
    EXPECT_NE(yesNo.centreX, kNoCentre) << "but the position is remembered";
    ASSERT_EQ(QApplication::focusWidget(), button(&a, ID_YES));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(a.isVisible()) << "nor does Esc";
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

TEST_F(BoxFixture, EnterPressesTheButtonWithTheFocus)
{
    struct Case {
        const char* name;
        int tabs;
        int pressed;
    };
    for (const Case& c : {Case{"the first", 0, ID_YES}, Case{"No after a Tab", 1, ID_NO}}) {
        SCOPED_TRACE(c.name);
        MsgBoxParams p;
        p.text = L"Smazat stoku?";
        p.style = MB_YESNO;
        MsgBoxDialog box(p, ParseMsgMarkup(p.text), MsgBoxButtons(p.style, nullptr));
        box.show();
        QApplication::setActiveWindow(&box);
        QApplication::processEvents();
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(ui::controlId(focused), c.pressed);
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), c.pressed);
    }
}

// Each icon kind makes its sound when the box shows, unless the style says no sound; the
// record's own icon and a box without an icon make none.
TEST_F(BoxFixture, TheIconsSoundUnlessSilenced)
{
    using S = ui::SystemSound;
    const struct {
        std::uint32_t style;
        std::vector<S> sounds;
    } cases[] = {
        {MB_OK | MB_ICONHAND, {S::Hand}},
        {MB_YESNO | MB_ICONQUESTION, {S::Question}},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, {S::Exclamation}},
        {MB_OK | MB_ICONASTERISK, {S::Asterisk}},
        {MB_OK | MB_ICONHAND | MB_NOSOUND, {}},
        {MB_OK | MB_USERICON, {}},
        {MB_OK, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ui::SoundRecorder sounds;
        MsgBoxParams p;
        p.text = L"Zvuk";
        p.style = c.style;
        MsgBoxDialog dlg(p, ParseMsgMarkup(p.text), MsgBoxButtons(p.style, nullptr));
        dlg.show();
        dlg.hide();
        dlg.show();
        EXPECT_EQ(sounds.played(), c.sounds) << "once, when the box first shows";
    }
    // A box a script answers sounds too.
    ui::SoundRecorder sounds;
    ui::ScriptedPrompter script(vxtest::failOnUnscripted());
    script.answer(ID_OK);
    MsgBoxParams p;
    p.text = L"Pozor";
    p.style = MB_OK | MB_ICONEXCLAMATION;
    EXPECT_EQ(VyxMessageBoxIndirect(p), ID_OK);
    EXPECT_EQ(sounds.played(), std::vector<S>{S::Exclamation});
}

// Help ends no box: the Help button (and F1) send a help request with the box's context to
// the record's callback, else to the owner window.
namespace {
struct HelpOwner : QWidget, ui::MessageTarget {
    std::vector<MsgHelpInfo> requests;
    ui::Result onMessage(unsigned m, ui::WParam, ui::LParam l) override
    {
        if (m == WM_HELP_REQUEST)
            requests.push_back(*reinterpret_cast<const MsgHelpInfo*>(l));
        return 1;
    }
};
} // namespace

TEST_F(BoxFixture, HelpGoesToTheCallbackElseToTheOwner)
{
    HelpOwner owner;
    MsgBoxParams p;
    p.owner = &owner;
    p.text = L"Nápověda?";
    p.style = MB_OKCANCEL | MB_HELP;
    p.helpContext = 4711;
    {
        MsgBoxDialog dlg(p, ParseMsgMarkup(p.text), MsgBoxButtons(p.style, nullptr));
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QApplication::processEvents();
        // F1 asks about the control with the focus (the default button).
        ASSERT_EQ(QApplication::focusWidget(), button(&dlg, ID_OK));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_EQ(owner.requests.size(), 1u);
        EXPECT_EQ(owner.requests[0].controlId, ID_OK);
        QTest::mouseClick(button(&dlg, ID_HELP), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(owner.requests.size(), 2u);
        EXPECT_EQ(owner.requests[1].contextType, HELPINFO_WINDOW);
        EXPECT_EQ(owner.requests[1].controlId, ID_HELP);
        EXPECT_EQ(owner.requests[1].contextId, 4711);
        QTest::mouseClick(button(&dlg, ID_CANCEL), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), ID_CANCEL);
    }
    std::vector<MsgHelpInfo> called;
    p.helpCallback = [&](const MsgHelpInfo& i) { called.push_back(i); };
    {
        MsgBoxDialog dlg(p, ParseMsgMarkup(p.text), MsgBoxButtons(p.style, nullptr));
        dlg.show();
        QTest::mouseClick(button(&dlg, ID_HELP), Qt::LeftButton);
        ASSERT_EQ(called.size(), 1u);
        EXPECT_EQ(called[0].controlId, ID_HELP);
        EXPECT_EQ(called[0].contextId, 4711);
        EXPECT_EQ(owner.requests.size(), 2u) << "the callback takes it, not the owner";
        QTest::mouseClick(button(&dlg, ID_OK), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), ID_OK);
    }
    // A script that presses Help answers again.
    ui::ScriptedPrompter script(vxtest::failOnUnscripted());
    script.answer(ID_HELP);
    script.answer(ID_OK);
    EXPECT_EQ(VyxMessageBoxIndirect(p), ID_OK);
    EXPECT_EQ(called.size(), 2u);
}

// With MB_OWNFONT the record's face and size make the text's four fonts and the buttons'
// font; without it they are not read.
TEST_F(BoxFixture, TheRecordsOwnFont)
{
    MsgBoxParams p;
    p.text = L"Vlastní \x0B" L"písmo";
    p.fontFace = L"DejaVu Serif";
    p.fontSize = 14;
    p.style = MB_OK;
    {
        MsgBoxDialog dlg(p, ParseMsgMarkup(p.text), MsgBoxButtons(p.style, nullptr));
        EXPECT_EQ(dlg.fonts()[0], GetInterfaceFont(0));
    }
    p.style = MB_OK | MB_OWNFONT;
    MsgBoxDialog dlg(p, ParseMsgMarkup(p.text), MsgBoxButtons(p.style, nullptr));
    const Fonts f = dlg.fonts();
    ASSERT_TRUE(f[0]);
    EXPECT_STREQ(f[0]->desc.faceName, "DejaVu Serif");
    EXPECT_EQ(f[0]->desc.height, -ui::pointsToPixels(140));
    ASSERT_TRUE(f[1]);
    EXPECT_STREQ(f[1]->desc.faceName, "DejaVu Serif");
    EXPECT_EQ(f[1]->desc.weight, 700);
    ASSERT_TRUE(f[2]);
    EXPECT_EQ(f[2]->desc.weight, 400);
    EXPECT_EQ(button(&dlg, ID_OK)->font().family(), QStringLiteral("DejaVu Serif"));
    ASSERT_TRUE(ui::findControl(&dlg, kTextControlId));
}

// The fill routines paint in the surface's background colour; the band leaves the 2 pixels
// around the inner rectangle; the frame routine draws the 3D frame around a rectangle.
TEST(MsgFills, SquareBandAndFrame)
{
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ui::PainterDC dc(p);
        Surface s(dc, &p);
        s.setBkColor(RGBRef(0, 0, 255));
        FillMsgBand(s, {0, 0, 40, 40}, {10, 10, 30, 30});
    }
    const QRgb blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    const struct {
        int x, y;
        QRgb colour;
    } band[] = {{0, 0, blue},   {39, 39, blue},  {7, 20, blue},   {8, 20, white},  {9, 20, white}, {20, 7, blue},
                {20, 8, white}, {20, 31, white}, {20, 32, blue},  {31, 20, white}, {32, 20, blue}, {20, 20, white},
                {8, 8, white},  {7, 7, blue}};
    for (const auto& b : band)
        EXPECT_EQ(img.pixel(b.x, b.y), b.colour) << b.x << "," << b.y;

    img.fill(Qt::white);
    {
        QPainter p(&img);
        ui::PainterDC dc(p);
        Surface s(dc, &p);
        s.setBkColor(RGBRef(255, 0, 0));
        FillMsgSquare(s);
        DrawMsgFrame(s, {20, 20, 30, 30}, 3);
        EXPECT_EQ(s.bkColor(), RGBRef(255, 0, 0));
    }
    EXPECT_EQ(img.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(16, 16), white);
    const auto rgbOf = [](ColorRef c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); };
    EXPECT_EQ(img.pixel(20, 20), rgbOf(GetSysColorValue(ColorButtonShadow))) << "sunken: shadow top left";
    EXPECT_EQ(img.pixel(29, 29), white);
    EXPECT_EQ(img.pixel(25, 25), rgbOf(GetSysColorValue(ColorButtonFace))) << "filled with the face";
}

// A box asked from the help of a box whose time runs out: the time ends the first box, the
// second stays to be answered, and each answers for itself.
TEST_F(BoxFixture, ANestedBoxWhileTheTimeRunsOut)
{
    MsgBoxParams vnoreny;
    vnoreny.text = L"Otevřít nápovědu k šachtám?";
    vnoreny.style = MB_YESNO;
    int vnorenaOdpoved = -1;
    bool vnorenyZustal = false;
    MsgBoxParams p;
    p.text = L"Za chvíli zmizím";
    p.style = MB_OKCANCEL | MB_HELP;
    p.helpCallback = [&](const MsgHelpInfo&) {
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QApplication::setActiveWindow(box);
            QApplication::processEvents();
            clock.advance(1500);
            QApplication::processEvents();
            vnorenyZustal = box->isVisible();
            QWidget* fokus = QApplication::focusWidget();
            ASSERT_NE(fokus, nullptr);
            EXPECT_EQ(ui::controlId(fokus), ID_YES);
            QTest::keyClick(fokus, Qt::Key_Return);
        });
        vnorenaOdpoved = VyxMessageBoxIndirect(vnoreny);
    };
    QTimer::singleShot(0, [&] {
        auto* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(button(box, ID_HELP), Qt::LeftButton);
    });
    EXPECT_EQ(VyxMessageBoxIndirect(p, nullptr, 1500), ID_TIMEOUT);
    EXPECT_TRUE(vnorenyZustal) << "the time of the first box ended the second";
    EXPECT_EQ(vnorenaOdpoved, ID_YES);
}

// With an attribute array of its own the text has no markup, but its lines end as a text
// with markup ends them: at a carriage return, a line feed or both together; each character
// keeps its attribute (the line ends have theirs in the array too).
TEST(MsgGivenAttributes, LinesEndAtEitherLineEnd)
{
    const std::wstring text = L"Řádek 1\r\nŘádek 2\rŘádek 3\nŘádek 4";
    std::vector<std::uint8_t> attrs(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        attrs[i] = static_cast<std::uint8_t>(4 + i % 3);
    const MsgText t = MsgTextWithAttributes(text, attrs.data());
    EXPECT_EQ(t.text, L"Řádek 1Řádek 2Řádek 3Řádek 4");
    std::vector<std::uint8_t> kept;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'\r' && text[i] != L'\n')
            kept.push_back(attrs[i]);
    EXPECT_EQ(t.attrs, kept);
    ASSERT_EQ(t.lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.lines[i].start, 7 * i);
        EXPECT_EQ(t.lines[i].length, 7u);
    }

    ui::ScriptedPrompter script(vxtest::failOnUnscripted());
    script.answer(ID_OK);
    MsgBoxParams p;
    p.caption = L"Řádky";
    p.text = text;
    EXPECT_EQ(VyxMessageBoxIndirect(p, attrs.data()), ID_OK);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text, L"Řádek 1\nŘádek 2\nŘádek 3\nŘádek 4");
}

namespace {
// Seven pixels a letter; counts the texts measured.
struct CountingDC : ui::RecordingDC {
    CountingDC() : ui::RecordingDC(7) {}
    ui::Size measureText(const std::wstring& text) override
    {
        ++measures;
        return ui::RecordingDC::measureText(text);
    }
    std::size_t measures = 0;
};

std::vector<std::wstring> lineTexts(const MsgText& t)
{
    std::vector<std::wstring> out;
    for (const MsgLine& l : t.lines)
        out.push_back(t.text.substr(l.start, l.length));
    return out;
}
} // namespace

// A line too wide breaks at the last blank before which it fits; a line without one is cut
// by ten letters at a time while it is longer than 32, and a shorter one stays whole.
TEST(MsgLineBreaking, AtTheLastBlankThatFitsElseByTenLetters)
{
    const std::wstring z50(50, L'Ž'), z45(45, L'Ž'), z25(25, L'Ž');
    struct Case {
        const char* what;
        std::wstring text;
        int maxWidth;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"fits to the last blank", L"Kanalizace Přerov sever", 119, {L"Kanalizace Přerov", L"sever"}},
        {"one pixel less: the blank before", L"Kanalizace Přerov sever", 118, {L"Kanalizace", L"Přerov sever"}},
        {"a word of 50 letters", z50, 140, {z50.substr(0, 30), z50.substr(30)}},
        {"a word of 45 letters", z45, 70, {z45.substr(0, 25), z45.substr(25)}},
        {"a word of 25 letters stays", z25, 70, {z25}},
        {"lines of their own", L"Šachta Š1\nŠachta Š2", 50, {L"Šachta", L"Š1", L"Šachta", L"Š2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingDC dc;
        Surface s(dc);
        MsgText t = ParseMsgMarkup(c.text);
        BreakMsgLines(t, s, c.maxWidth, {}, {});
        EXPECT_EQ(lineTexts(t), c.lines);
    }
}

// A long text without a blank is broken measuring each piece a few times, not once for
// every ten letters it is too long (for 6000 letters that was thousands of measures a line,
// and the box took half a minute to open).
TEST(MsgLineBreaking, ALongWordIsNotMeasuredOverAndOver)
{
    const std::wstring slovo(6000, L'Ř');
    CountingDC dc;
    Surface s(dc);
    MsgText t = ParseMsgMarkup(slovo);
    BreakMsgLines(t, s, 140, {}, {});
    ASSERT_EQ(t.lines.size(), 200u);
    for (const MsgLine& l : t.lines)
        EXPECT_EQ(l.length, 30u);
    // A halving search over the 600 possible cuts of a line (ten halvings) and the line's
    // own width: at most a score of measures a line.
    EXPECT_LE(dc.measures, 200u * 20) << "measures: " << dc.measures;
}
