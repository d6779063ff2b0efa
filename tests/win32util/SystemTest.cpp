// Fonts, system queries and smooth lines of the interface utility library.
#include "_Spolecny/win32util/Fonts.h"
#include "_Spolecny/win32util/SmoothLine.h"
#include "_Spolecny/win32util/SysQuery.h"

#include "QtTestApp.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Resources.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <climits>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <pwd.h>
#include <csignal>
#include <sys/wait.h>
#include <vector>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>
#include "support/BuildPaths.h"
#include "support/ScopedRegistry.h"
#include "os/Registry.h"

using namespace w32u;

namespace {

LogFont lf(const char* face, int height, int weight = 400)
{
    LogFont f;
    f.height = height;
    f.weight = weight;
    SetFaceName(f, face);
    return f;
}

// A fixed metric: cell height = pixel height + 2 for every face but "Courier", whose cell
// is one pixel taller, so the Courier comparison can be reached.
TextMetric fixedMetrics(const ui::Font& f)
{
    const int h = f.pixelHeight + 2 + (f.face == L"Courier" ? 1 : 0);
    return {h, h * 3 / 4, 6};
}

struct FontsFixture : ::testing::Test {
    void SetUp() override { reset({}); }
    void TearDown() override { ResetFontsForTests(FontSystem{}); }
    void reset(std::function<void(FontSystem&)> edit)
    {
        FontSystem sys;
        sys.iconTitleFont = lf("Liberation Sans", -12);
        sys.metrics = fixedMetrics;
        if (edit)
            edit(sys);
        ResetFontsForTests(sys);
    }
};

} // namespace

TEST_F(FontsFixture, OneDescriptionOneFont)
{
    const HFont a = GetCachedFont(lf("Arial", -13));
    ASSERT_TRUE(a);
    LogFont other = lf("Arial", -13);
    other.quality = 5;
    other.strikeOut = 1;
    other.escapement = 900;
    EXPECT_EQ(GetCachedFont(other), a) << "quality, strike-out and escapement are not part of the key";
    EXPECT_NE(GetCachedFont(lf("Arial", 13)), a);
    EXPECT_NE(GetCachedFont(lf("arial", -13)), a) << "face names are case-sensitive";
    EXPECT_EQ(GetCachedFont(lf("Arial", 13)), GetCachedFont(lf("Arial", 13)));
    EXPECT_EQ(CachedFontCount(), 3u);

    LogFontW w;
    w.height = -13;
    w.weight = 400;
    std::memcpy(w.faceName, u"Arial", sizeof u"Arial");
    EXPECT_EQ(GetCachedFontWideFace(w), a);
    EXPECT_EQ(std::u16string(w.faceName), u"Arial") << "the wide face is restored";

    reset([](FontSystem& s) { s.canCreate = [](const LogFont& f) { return std::string(f.faceName) != "Nic"; }; });
    EXPECT_EQ(GetCachedFont(lf("Nic", -10)), nullptr);
    EXPECT_EQ(CachedFontCount(), 0u) << "a font that cannot be made is not cached";
}

// Face names are code page 1250: a Czech face reaches the font as it is spelled, from the
// narrow description and from the wide one alike.
TEST_F(FontsFixture, CzechFaceNamesReachTheFontAsSpelled)
{
    const HFont narrow = GetCachedFont(lf(os::toCp1250(L"Písmo").c_str(), -13));
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->font.face, L"Písmo");
    EXPECT_EQ(ui::toQFont(narrow->font).family(), QString::fromUtf8("Písmo"));

    LogFontW w;
    w.height = -13;
    w.weight = 400;
    std::memcpy(w.faceName, u"Šikmé Čárky", sizeof u"Šikmé Čárky");
    const HFont wide = GetCachedFontWideFace(w);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->font.face, L"Šikmé Čárky");
    EXPECT_EQ(std::u16string(w.faceName), u"Šikmé Čárky") << "the wide face is restored";
}

TEST_F(FontsFixture, BoldAndFixedCompanions)
{
    const HFont base = GetCachedFont(lf("Arial", -13));
    const HFont bold = GetBoldFont(base);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->desc.weight, 700);
    EXPECT_EQ(bold->desc.height, -15);
    EXPECT_EQ(bold->desc.escapement, 1);
    EXPECT_EQ(bold->desc.outPrecision, 5);
    EXPECT_EQ(GetBoldFont(nullptr), nullptr);
    EXPECT_EQ(std::string(GetFixedFont(base)->desc.faceName), "Liberation Mono");

    reset([](FontSystem& s) { s.stockFixedFace = "Courier"; });
    EXPECT_EQ(std::string(GetFixedFont(GetCachedFont(lf("Arial", -13)))->desc.faceName), "Courier New");
}

TEST_F(FontsFixture, InterfaceFonts)
{
    EXPECT_EQ(GetInterfaceFont(4), nullptr);
    EXPECT_EQ(GetInterfaceFont(-1), nullptr);
    const HFont f0 = GetInterfaceFont(0);
    ASSERT_TRUE(f0);
    EXPECT_EQ(GetInterfaceFont(0), f0);
    int h = 0;
    EXPECT_EQ(GetInterfaceFontHeight(&h), 14);
    EXPECT_EQ(h, 14);
    const HFont f3 = GetInterfaceFont(3);
    EXPECT_EQ(f3->desc.weight, 700);
    EXPECT_EQ(f3->desc.height, -12) << "fixed styles take the base height of style 0";
    EXPECT_EQ(std::string(f3->desc.faceName), "Liberation Mono");

    reset([](FontSystem& s) { s.iconTitleFont.height = 0; });
    GetInterfaceFont(0);
    EXPECT_EQ(GetInterfaceFont(3)->desc.height, -15);

    // A "Courier" of another cell height than style 0 gives way to "Courier New".
    reset([](FontSystem& s) {
        s.stockFixedFace = "Courier";
        s.iconTitleFont.height = -12;
    });
    GetInterfaceFont(0);
    EXPECT_EQ(std::string(GetInterfaceFont(2)->desc.faceName), "Courier New");
    // A "Courier" of style 0's cell height is kept; "Courier New" is not made.
    reset([](FontSystem& s) {
        s.stockFixedFace = "Courier";
        s.metrics = [](const ui::Font& f) { return TextMetric{f.pixelHeight + 2, (f.pixelHeight + 2) * 3 / 4, 6}; };
    });
    GetInterfaceFont(0);
    const std::size_t before = CachedFontCount();
    EXPECT_EQ(std::string(GetInterfaceFont(3)->desc.faceName), "Courier");
    EXPECT_EQ(CachedFontCount(), before + 1);
    // Before style 0 is made no cell height is recorded: any "Courier" differs from it.
    reset([](FontSystem& s) { s.stockFixedFace = "Courier"; });
    EXPECT_EQ(std::string(GetInterfaceFont(2)->desc.faceName), "Courier New");

    // Before version 6.0: the stock fonts, bold made by the bold recipe.
    reset([](FontSystem& s) { s.version = 0x00050001; });
    EXPECT_TRUE(GetInterfaceFont(0)->stock);
    EXPECT_EQ(GetInterfaceFont(1)->desc.weight, 700);
    EXPECT_EQ(GetWindowsVersion(), 0x00050001u);
}

TEST(SysQuery, SkipRegistryRoot)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    const Case cases[] = {
        {L"HKEY_LOCAL_MACHINE\\x", L"MACHINE\\x"},
        {L"HKEY_CURRENT_USER\\x", L"CURRENT_USER\\x"},
        {L"HKEY_CURRENT_CONFIG\\x", L"CONFIG\\x"},
        {L"hkey_users\\x", L"users\\x"},
        {L"HKEY_current_config", L"current_config"},
        {L"Software\\x", L"Software\\x"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(SkipRegistryRootW(c.in), c.out) << c.in;
    EXPECT_EQ(SkipRegistryRootW(nullptr), nullptr);
    EXPECT_STREQ(SkipRegistryRootA("HKEY_Local_MACHINE\\y"), "MACHINE\\y");
}

TEST(SysQuery, OwnersMachineNameAndImagePath)
{
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "win32util";
    std::filesystem::create_directories(dir);
    const auto file = dir / "vlastník.txt";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    const std::wstring wname = os::wideFromPath(file);
    wchar_t owner[64] = {}, domain[64] = {};
    ASSERT_EQ(GetObjectOwnerW(wname.c_str(), SE_FILE_OBJECT, owner, 64, domain, 64), 0);
    // The file is the process's own.
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string ja = pw->pw_name;
    EXPECT_EQ(os::toUtf8(owner), ja);
    // A buffer of exactly the reported length (name and terminator) is too small.
    wchar_t small[5];
    EXPECT_EQ(GetObjectOwnerW(wname.c_str(), SE_FILE_OBJECT, small, 5, nullptr, 0), -3);
    EXPECT_EQ(GetObjectOwnerW(L"/nikde/nic", SE_FILE_OBJECT, owner, 64, nullptr, 0), -1);
    const int fd = ::open(file.c_str(), O_RDONLY);
    char nowner[64] = {};
    EXPECT_EQ(GetObjectOwnerA(std::to_string(fd).c_str(), SE_BY_HANDLE | SE_FILE_OBJECT, nowner, 64, nullptr, 0), 0);
    ::close(fd);
    EXPECT_EQ(std::string(nowner), ja);
    // No descriptor: nothing, and no number beyond a descriptor's range, is read as 0.
    for (const char* none : {"", "4294967296", "-4294967296", "-1", "99999999999999999999", "3x"}) {
        nowner[0] = 0;
        EXPECT_EQ(GetObjectOwnerA(none, SE_BY_HANDLE | SE_FILE_OBJECT, nowner, 64, nullptr, 0), -1) << none;
        EXPECT_STREQ(nowner, "") << none;
        EXPECT_FALSE(GrantEveryoneAccessA(none, 0x80000000u, SE_BY_HANDLE | SE_FILE_OBJECT)) << none;
    }
    // Without a token, the process's own is asked.
    const Token own = ProcessToken();
    EXPECT_EQ(IsUserInAdminGroup(), IsUserInAdminGroup(&own));
    const Token root{0, 0, {}}, user{1000, 1000, {1000}};
    EXPECT_TRUE(IsUserInAdminGroup(&root));
    EXPECT_FALSE(IsUserInAdminGroup(&user));

    SetMachineNameForTests("PC42");
    wchar_t name[8];
    SetLastErrorValue(0);
    EXPECT_EQ(GetMachineNameW(name, 4, -1), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrBufferOverflow);
    EXPECT_STREQ(name, L"");
    EXPECT_EQ(GetMachineNameW(name, 5, -1), 4);
    EXPECT_STREQ(name, L"PC42");
    EXPECT_EQ(GetMachineNameA(nullptr, 0, -1), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidParameter);
    SetMachineNameForTests("");

    wchar_t path[4096];
    path[0] = L'x';
    SetLastErrorValue(0);
    EXPECT_EQ(GetProcessImagePathW(getpid(), path, 2), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidParameter);
    EXPECT_EQ(path[0], 0);
    const int n = GetProcessImagePathW(getpid(), path, 4096);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::wstring(path).substr(n - 14), L"test_win32util");
    EXPECT_EQ(path[n + 1], 1);
    // A process that does not exist: 0 and the error value of a bad parameter.
    SetLastErrorValue(0);
    EXPECT_EQ(GetProcessImagePathW(INT_MAX, path, 4096), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidParameter);
    char narrowPath[64];
    SetLastErrorValue(0);
    EXPECT_EQ(GetProcessImagePathA(INT_MAX, narrowPath, 64), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidParameter);
    EXPECT_EQ(GetPlatformId(), 2);
}

// Everyone's access as the permission bits of a file or folder: group and others get
// exactly the rights asked for, the owner keeps its own; a readable folder can be entered.
// Another user's file is refused to anyone but the administrator, and stays as it was.
TEST(SysQuery, EveryoneGetsTheRightsAskedFor)
{
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "win32util" / "přístup";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "sdílený soubor.txt";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    const auto folder = dir / "složka";
    std::filesystem::create_directory(folder);
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_mode & 07777;
    };
    constexpr std::uint32_t cteni = 0x80000000, zapis = 0x40000000, souborCteni = 0x120089, souborZapis = 0x120116,
                            souborVse = 0x1F01FF;
    struct Case {
        const char* what;
        std::filesystem::path path;
        mode_t before;
        std::uint32_t access;
        mode_t after;
    };
    const Case cases[] = {
        {"generic read and write", file, 0600, cteni | zapis, 0666},
        {"file rights read and write", file, 0640, souborCteni | souborZapis, 0666},
        {"read only: others' write goes", file, 0666, cteni, 0644},
        {"the owner keeps its execute", file, 0700, cteni | zapis, 0766},
        {"all rights", file, 0600, souborVse, 0777},
        {"nothing: only the owner is left", file, 0644, 0, 0600},
        {"set-group-ID kept", file, 02600, cteni, 02644},
        {"a readable folder can be entered", folder, 0700, cteni | zapis, 0777},
        {"a folder for reading", folder, 0755, souborCteni, 0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::permissions(c.path, std::filesystem::perms(c.before));
        ASSERT_EQ(mode(c.path), c.before);
        const std::wstring w = os::wideFromPath(c.path);
        EXPECT_TRUE(GrantEveryoneAccessW(w.c_str(), c.access, SE_FILE_OBJECT));
        EXPECT_EQ(mode(c.path), c.after);
    }
    // The narrow name is in code page 1250; by handle the object is an open descriptor.
    std::filesystem::permissions(file, std::filesystem::perms(0600));
    const std::string cp1250 = os::toCp1250(os::wideFromPath(file));
    EXPECT_TRUE(GrantEveryoneAccessA(cp1250.c_str(), cteni, SE_FILE_OBJECT));
    EXPECT_EQ(mode(file), 0644u);
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(GrantEveryoneAccessA(std::to_string(fd).c_str(), zapis, SE_BY_HANDLE | SE_FILE_OBJECT));
    ::close(fd);
    EXPECT_EQ(mode(file), 0622u);

    struct Failure {
        const char* what;
        std::wstring name;
        int type;
        std::uint32_t error;
    };
    const Failure failures[] = {
        {"missing file", os::wideFromPath(dir / "nic.txt"), SE_FILE_OBJECT, ErrFileNotFound},
        {"settings key", L"HKEY_CURRENT_USER\\Software\\Pilverando", SE_REGISTRY_KEY, ErrNotSupported},
        {"no descriptor", L"x1", SE_BY_HANDLE | SE_FILE_OBJECT, ErrInvalidParameter},
        {"printer", L"tiskárna", SE_PRINTER, ErrInvalidParameter},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        SetLastErrorValue(0);
        EXPECT_FALSE(GrantEveryoneAccessW(f.name.c_str(), cteni, f.type));
        EXPECT_EQ(GetLastErrorValue(), f.error);
    }
    EXPECT_FALSE(GrantEveryoneAccessW(nullptr, cteni, SE_FILE_OBJECT));

    // A user who does not own the file may not open it to everyone, nor take it over.
    if (geteuid() != 0)
        GTEST_SKIP() << "the refusal needs the administrator to become another user";
    std::filesystem::permissions(file, std::filesystem::perms(0600));
    ASSERT_EQ(::seteuid(65534), 0);
    SetLastErrorValue(0);
    const std::wstring w = os::wideFromPath(file);
    const bool granted = GrantEveryoneAccessW(w.c_str(), cteni | zapis, SE_FILE_OBJECT);
    const std::uint32_t error = GetLastErrorValue();
    ASSERT_EQ(::seteuid(0), 0);
    EXPECT_FALSE(granted);
    EXPECT_EQ(error, ErrAccessDenied);
    EXPECT_EQ(mode(file), 0600u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
}

TEST(SmoothLines, StartsCountAndFallBack)
{
    ASSERT_TRUE(StartSmoothDrawing());
    EXPECT_TRUE(StartSmoothDrawing());
    EXPECT_TRUE(EndSmoothDrawing());
    EXPECT_EQ(SmoothDrawingState(), SmoothRunning) << "two starts need two releases";
    SmoothPen* pen = CreateSmoothPen(2, RGBRef(255, 0, 0));
    EXPECT_EQ(pen->argb, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(pen->width, 2.0f);
    EXPECT_TRUE(DeleteSmoothPen(pen));
    EXPECT_TRUE(EndSmoothDrawing());
    EXPECT_EQ(SmoothDrawingState(), SmoothNotStarted);

    SetSmoothDrawingAvailableForTests(false);
    EXPECT_FALSE(StartSmoothDrawing());
    ui::RecordingDC dc;
    Surface s(dc);
    dc.clear();
    SmoothSurface* surface = BeginSmoothSurface(s);
    EXPECT_FALSE(surface->smooth);
    SmoothPen* plain = CreateSmoothPen(1, RGBRef(0, 0, 255));
    EXPECT_TRUE(DrawSmoothLine(surface, plain, 1, 2, 30, 40));
    EXPECT_EQ(dc.calls(), (std::vector<std::wstring>{L"pen #0000FF 1 0", L"moveTo 1,2", L"lineTo 30,40"}));
    EXPECT_EQ(EndSmoothSurface(surface), SmoothUnavailable);
    DeleteSmoothPen(plain);
    EndSmoothDrawing();
    SetSmoothDrawingAvailableForTests(true);
}

TEST(SmoothLines, AntiAliasedPicture)
{
    QImage img(120, 80, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ui::PainterDC dc(p);
        Surface s(dc, &p);
        ASSERT_TRUE(StartSmoothDrawing());
        SmoothSurface* surface = BeginSmoothSurface(s);
        SmoothPen* pen = CreateSmoothPen(2, RGBRef(200, 0, 0));
        DrawSmoothLine(surface, pen, 5, 5, 115, 60);
        DrawSmoothEllipse(surface, pen, 20, 20, 60, 40);
        EndSmoothSurface(surface);
        DeleteSmoothPen(pen);
        EndSmoothDrawing();
    }
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "win32util";
    std::filesystem::create_directories(dir);
    img.save(QString::fromStdString((dir / "SmoothLines.png").string()));
    // Anti-aliasing leaves pixels between the pen's red and the white ground.
    int between = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            between += qRed(c) > 210 && qGreen(c) > 30 && qGreen(c) < 220;
        }
    EXPECT_GT(between, 20);
}

TEST(SysQuery, RegistryRootOfCodePageTextFromByte0x80Up)
{
    // Bytes from 0x80 up (Czech letters of code page 1250) are no letters of the prefix,
    // wherever they stand.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char c = static_cast<char>(b);
        for (int at = 0; at < 14; ++at) {
            std::string path = "HKEY_LOCAL_Xx\\";
            path[static_cast<std::size_t>(at)] = c;
            const char* rest = SkipRegistryRootA(path.c_str());
            const std::size_t skipped = static_cast<std::size_t>(rest - path.c_str());
            EXPECT_EQ(skipped, at < 5 ? 0u : at < 11 ? 5u : 11u) << b << " at " << at;
        }
    }
    EXPECT_STREQ(SkipRegistryRootA("HKEY_\xC8" "ESK\xC9"), "\xC8" "ESK\xC9");
}

TEST(SysQuery, MachineNameInEachFormat)
{
    SetMachineNameForTests("stroj-projekce.kancelar.example");
    struct Case {
        int format;
        const char* name;
    };
    const Case cases[] = {
        {-1, "STROJ-PROJEKCE"}, {0, "STROJ-PROJEKCE"}, {4, "STROJ-PROJEKCE"},
        {1, "stroj-projekce"},  {5, "stroj-projekce"}, {2, "kancelar.example"},
        {6, "kancelar.example"}, {3, "stroj-projekce.kancelar.example"}, {7, "stroj-projekce.kancelar.example"},
    };
    for (const Case& c : cases) {
        char narrow[64] = "x";
        wchar_t wide[64] = L"x";
        EXPECT_EQ(GetMachineNameA(narrow, 64, c.format), static_cast<int>(std::strlen(c.name))) << c.format;
        EXPECT_STREQ(narrow, c.name) << c.format;
        EXPECT_EQ(GetMachineNameW(wide, 64, c.format), static_cast<int>(std::strlen(c.name))) << c.format;
        EXPECT_EQ(std::wstring(wide), std::wstring(c.name, c.name + std::strlen(c.name))) << c.format;
    }
    // The computer's name is at most 15 characters; an unknown format is refused.
    SetMachineNameForTests("velmi-dlouhy-nazev-stroje");
    char narrow[64] = "x";
    EXPECT_EQ(GetMachineNameA(narrow, 64, 0), 15);
    EXPECT_STREQ(narrow, "VELMI-DLOUHY-NA");
    SetLastErrorValue(0);
    EXPECT_EQ(GetMachineNameA(narrow, 64, 8), 0);
    EXPECT_EQ(GetLastErrorValue(), ErrInvalidParameter);
    EXPECT_STREQ(narrow, "");
    // Too small a buffer for another format: "more data".
    EXPECT_EQ(GetMachineNameA(narrow, 5, 1), 0);
    EXPECT_EQ(GetLastErrorValue(), 234u);
    SetMachineNameForTests("");
}

TEST(SysQuery, OwnerBuffersAreCheckedInTheFormsOwnCharacters)
{
    // "uživatel" is 8 UTF-16 units (9 with the terminator), 9 bytes of UTF-8: a wide buffer
    // of 10 holds it, a narrow one of 10 too (code page 1250: one byte a letter).
    vxtest::ScopedRegistry registry;
    ASSERT_EQ(os::Registry::createKey(os::Hive::CurrentUser, L"Software"), os::Registry::Ok);
    SetAccountNamesForTests("uživatel", "projektanti");
    wchar_t owner[10] = {}, domain[13] = {};
    EXPECT_EQ(GetObjectOwnerW(L"HKEY_CURRENT_USER\\Software", SE_REGISTRY_KEY, owner, 10, domain, 13), 0);
    EXPECT_STREQ(owner, L"uživatel");
    EXPECT_STREQ(domain, L"projektanti");
    EXPECT_EQ(GetObjectOwnerW(L"HKEY_CURRENT_USER\\Software", SE_REGISTRY_KEY, owner, 9, nullptr, 0), -3);
    char narrow[10] = {};
    EXPECT_EQ(GetObjectOwnerA("HKEY_CURRENT_USER\\Software", SE_REGISTRY_KEY, narrow, 10, nullptr, 0), 0);
    EXPECT_STREQ(narrow, "u\x9Eivatel");
    EXPECT_EQ(GetObjectOwnerA("HKEY_CURRENT_USER\\Software", SE_REGISTRY_KEY, narrow, 9, nullptr, 0), -3);
    SetAccountNamesForTests("", "");
}

TEST(SmoothLines, TheCallersPainterKeepsItsOwnAntiAliasing)
{
    // The smooth figures alone are anti-aliased: the caller's painter keeps its own setting
    // while the surface is open (what it draws itself in between is drawn as it was), and
    // after the surface ends.
    QImage img(20, 20, QImage::Format_ARGB32);
    QPainter p(&img);
    ui::PainterDC dc(p);
    Surface s(dc, &p);
    ASSERT_TRUE(StartSmoothDrawing());
    for (bool before : {true, false}) {
        p.setRenderHint(QPainter::Antialiasing, before);
        SmoothSurface* surface = BeginSmoothSurface(s);
        EXPECT_EQ(p.testRenderHint(QPainter::Antialiasing), before);
        SmoothPen* pen = CreateSmoothPen(2, RGBRef(255, 0, 0));
        EXPECT_TRUE(DrawSmoothLine(surface, pen, 1, 1, 18, 9));
        EXPECT_EQ(p.testRenderHint(QPainter::Antialiasing), before);
        DeleteSmoothPen(pen);
        EXPECT_EQ(EndSmoothSurface(surface), 1);
        EXPECT_EQ(p.testRenderHint(QPainter::Antialiasing), before);
    }
    EndSmoothDrawing();
}

// A smooth line ends at its end points, as the pen of the anti-aliased drawing has flat
// ends: a thick line reaches no further, a line from a point to itself draws nothing, and
// the sides of a closed ring meet at their corners without running past them.
TEST(SmoothLines, EndAtTheirEndPoints)
{
    struct Usek {
        int x1, y1, x2, y2;
    };
    struct Case {
        const char* what;
        int width;
        std::vector<Usek> lines;
        std::vector<QPoint> untouched; // beyond the ends
        std::vector<QPoint> drawn;
    };
    const Case cases[] = {
        {"a thick line", 6, {{20, 20, 40, 20}}, {{17, 20}, {18, 20}, {42, 20}}, {{20, 20}, {30, 22}, {39, 18}}},
        {"a point to itself", 6, {{30, 30, 30, 30}}, {{30, 30}, {29, 29}, {31, 31}}, {}},
        {"a closed ring", 4,
         {{10, 10, 50, 10}, {50, 10, 50, 50}, {50, 50, 10, 50}, {10, 50, 10, 10}},
         {{8, 8}, {51, 8}, {51, 51}, {8, 51}, {7, 10}, {10, 7}},
         {{30, 10}, {50, 30}, {30, 50}, {10, 30}}},
    };
    ASSERT_TRUE(StartSmoothDrawing());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            ui::PainterDC dc(p);
            Surface s(dc, &p);
            SmoothSurface* surface = BeginSmoothSurface(s);
            ASSERT_TRUE(surface->smooth);
            SmoothPen* pen = CreateSmoothPen(c.width, RGBRef(0, 0, 0));
            for (const Usek& u : c.lines)
                EXPECT_TRUE(DrawSmoothLine(surface, pen, u.x1, u.y1, u.x2, u.y2));
            DeleteSmoothPen(pen);
            EndSmoothSurface(surface);
        }
        for (const QPoint& at : c.untouched)
            EXPECT_EQ(img.pixel(at), qRgb(255, 255, 255)) << at.x() << "," << at.y();
        for (const QPoint& at : c.drawn)
            EXPECT_LT(qRed(img.pixel(at)), 128) << at.x() << "," << at.y();
    }
    EndSmoothDrawing();
}

// The owner of a settings key is told only for a key that is there: a key that does not
// exist, or a root other than the user's and the machine's hive, cannot be read (-1), in
// the narrow form (code page 1250) as in the wide one.
TEST(SysQuery, TheOwnerOfASettingsKeyThatIsThere)
{
    vxtest::ScopedRegistry registry;
    ASSERT_EQ(os::Registry::createKey(os::Hive::CurrentUser, L"Software\\Pilverando\\Přípojky"), os::Registry::Ok);
    registry.setMachineValue(L"SOFTWARE\\Pilverando\\VyxCut", L"Cesta", os::RegValue::string(L"/opt/vyxcut"));
    SetAccountNamesForTests("projektant", "projektanti");
    for (const wchar_t* key : {L"HKEY_CURRENT_USER\\Software\\Pilverando\\Přípojky", L"HKEY_CURRENT_USER\\software\\pilverando",
                               L"CURRENT_USER\\Software", L"HKEY_CURRENT_USER",
                               L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pilverando\\VyxCut"}) {
        SCOPED_TRACE(os::toUtf8(key));
        wchar_t owner[32] = L"x";
        EXPECT_EQ(GetObjectOwnerW(key, SE_REGISTRY_KEY, owner, 32, nullptr, 0), 0);
        EXPECT_STREQ(owner, L"projektant");
        char narrow[32] = "x";
        EXPECT_EQ(GetObjectOwnerA(os::toCp1250(key).c_str(), SE_REGISTRY_KEY, narrow, 32, nullptr, 0), 0);
        EXPECT_STREQ(narrow, "projektant");
    }
    for (const wchar_t* key : {L"HKEY_CURRENT_USER\\Software\\Pilverando\\Šachty", L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Nikde",
                               L"HKEY_CLASSES_ROOT\\.vxc", L"Software\\Pilverando", L""}) {
        SCOPED_TRACE(os::toUtf8(key));
        wchar_t owner[32] = L"x";
        EXPECT_EQ(GetObjectOwnerW(key, SE_REGISTRY_KEY, owner, 32, nullptr, 0), -1);
        char narrow[32] = "x";
        EXPECT_EQ(GetObjectOwnerA(os::toCp1250(key).c_str(), SE_REGISTRY_KEY, narrow, 32, nullptr, 0), -1);
    }
    SetAccountNamesForTests("", "");
}

// The path of a program that lies in a folder of Czech name, in the wide form and in the
// narrow one (code page 1250): whole, followed by the terminator and the mark 1, when it
// fits in the buffer less the two characters held back; else nothing (0, error 111), never
// a path cut short that would name another file.
TEST(SysQuery, ImagePathOfAProgramWithACzechName)
{
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "win32util" / "Přípojky";
    std::filesystem::create_directories(dir);
    const auto program = dir / "spánek Žďár";
    std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(program.c_str(), "spanek", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::wstring expected = os::wideFromPath(program);
    const int length = static_cast<int>(expected.size());
    std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 8, L'x');
    // Until the child has become the program.
    for (int i = 0; i < 500; ++i) {
        if (GetProcessImagePathW(pid, wide.data(), length + 8) == length && std::wstring(wide.data()) == expected)
            break;
        usleep(10000);
    }
    EXPECT_EQ(std::wstring(wide.data()), expected);
    for (const int size : {length + 2, length + 8}) {
        SCOPED_TRACE(size);
        std::fill(wide.begin(), wide.end(), L'x');
        EXPECT_EQ(GetProcessImagePathW(pid, wide.data(), size), length);
        EXPECT_EQ(std::wstring(wide.data()), expected);
        EXPECT_EQ(wide[static_cast<std::size_t>(length) + 1], 1);
        std::string narrow(static_cast<std::size_t>(length) + 8, 'x');
        EXPECT_EQ(GetProcessImagePathA(pid, narrow.data(), size), length);
        EXPECT_EQ(std::string(narrow.c_str()), os::toCp1250(expected));
        EXPECT_EQ(narrow[static_cast<std::size_t>(length) + 1], 1);
    }
    for (const int size : {length + 1, length, 3}) {
        SCOPED_TRACE(size);
        std::fill(wide.begin(), wide.end(), L'x');
        SetLastErrorValue(0);
        EXPECT_EQ(GetProcessImagePathW(pid, wide.data(), size), 0);
        EXPECT_EQ(GetLastErrorValue(), ErrBufferOverflow);
        EXPECT_EQ(wide[0], 0);
        std::string narrow(static_cast<std::size_t>(length) + 8, 'x');
        SetLastErrorValue(0);
        EXPECT_EQ(GetProcessImagePathA(pid, narrow.data(), size), 0);
        EXPECT_EQ(GetLastErrorValue(), ErrBufferOverflow);
        EXPECT_EQ(narrow[0], 0);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An ellipse whose box reaches beyond the range of a coordinate is refused and nothing is
// drawn, with the plain pen as with the smooth one: computed in whole numbers, its right
// edge came round to the far left and lines crossed the whole picture.
TEST(SmoothLines, AnEllipseBeyondTheCoordinateRangeIsRefused)
{
    struct Box {
        int left, top, width, height;
    };
    const Box beyond[] = {
        {INT_MAX - 50, 10, 100, 40}, {10, INT_MAX - 5, 40, 10}, {INT_MIN + 10, 10, -100, 40}, {10, 10, INT_MAX, 40},
    };
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "plain");
        SetSmoothDrawingAvailableForTests(smooth);
        ASSERT_EQ(StartSmoothDrawing(), smooth);
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            ui::PainterDC dc(p);
            Surface s(dc, &p);
            SmoothSurface* surface = BeginSmoothSurface(s);
            SmoothPen* pen = CreateSmoothPen(2, RGBRef(0, 0, 0));
            for (const Box& b : beyond)
                EXPECT_FALSE(DrawSmoothEllipse(surface, pen, b.left, b.top, b.width, b.height))
                    << b.left << "," << b.top << " " << b.width << "x" << b.height;
            DeleteSmoothPen(pen);
            EndSmoothSurface(surface);
        }
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += img.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(drawn, 0);
        EndSmoothDrawing();
    }
    SetSmoothDrawingAvailableForTests(true);

    // One that fits is drawn.
    ui::RecordingDC dc;
    Surface s(dc);
    SetSmoothDrawingAvailableForTests(false);
    StartSmoothDrawing();
    SmoothSurface* surface = BeginSmoothSurface(s);
    SmoothPen* pen = CreateSmoothPen(1, RGBRef(0, 0, 0));
    dc.clear();
    EXPECT_TRUE(DrawSmoothEllipse(surface, pen, INT_MAX - 100, 10, 100, 40));
    EXPECT_EQ(dc.calls().size(), 38u) << "the pen, the start and 36 sides";
    DeleteSmoothPen(pen);
    EndSmoothSurface(surface);
    EndSmoothDrawing();
    SetSmoothDrawingAvailableForTests(true);
}
