/*
 * Checks the shared helpers for exceptions and text. The exception tests fix the exact wording of
 * what(), its ownership by each copy, and the shorter text shown to the user. The text tests cover
 * removing diacritics, upper case, trimming, splitting and cleaning of names, mostly through
 * tables of input and expected result. Removal of diacritics is also compared with ICU's character
 * data over the upper half of code page 1250, so the expected letters do not come from the code
 * under test.
 */
#include "_Spolecny/CVyxFunkce.h"

#include "os/Text.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>

#include <filesystem>
#include <stdexcept>
#include <system_error>

TEST(CVyxException, TextIsMessageLineAndFile)
{
    CVyxException e("Chyba při úpravě řetězce", 318, "src/CVyxFunkce.cpp", 22);
    // The code, 22, is printed ahead of the line number, though it is the last argument. Without
    // that argument the " - 22" part disappears, as the next two checks show.
    EXPECT_STREQ(e.what(), "Chyba při úpravě řetězce - 22, Line 318,\nsrc/CVyxFunkce.cpp");
    EXPECT_STREQ(CVyxException("x", -7, "f").what(), "x, Line -7,\nf");
    EXPECT_STREQ(CVyxException("x", 0, "f").what(), "x, Line 0,\nf");
}

TEST(CVyxException, CopyHasItsOwnText)
{
    try {
        VYX_THROW("Duplicitní prvek");
    } catch (const std::exception& caught) {
        CVyxException copy = dynamic_cast<const CVyxException&>(caught);
        EXPECT_STREQ(copy.what(), caught.what());
        // This compares pointers, not text: the copy needs its own buffer, or its message would
        // dangle once the caught exception is destroyed.
        EXPECT_NE(copy.what(), caught.what());
        EXPECT_EQ(std::string(copy.what()).rfind("Duplicitní prvek, Line ", 0), 0u);
    }
}

TEST(CVyxEasyExcept, PassesHandlersForStandardExceptions)
{
    bool standardCaught = false;
    bool easyCaught = false;
    try {
        try {
            // The inner handler must not match, which holds as long as CVyxEasyExcept does not
            // derive from std::exception. Giving it that base would let general handlers swallow
            // it before the outer one.
            throw CVyxEasyExcept(L"Hladinu nelze otevřít ani pro čtení");
        } catch (const std::exception&) {
            standardCaught = true;
        }
    } catch (const CVyxEasyExcept& e) {
        easyCaught = std::wstring(e.GetText()) == L"Hladinu nelze otevřít ani pro čtení";
    }
    EXPECT_FALSE(standardCaught);
    EXPECT_TRUE(easyCaught);
}

TEST(TextHelpers, DiacriticsAndUpperCase)
{
    // The replacement works character for character, so sharp s becomes a single s. The letters À
    // and ñ are not in code page 1250 and stay as they are.
    struct Case { std::wstring in, plain; };
    const Case cases[] = {
        {L"Žluťoučký kůň", L"Zlutoucky kun"},
        {L"ß", L"s"},
        {L"Łódź", L"Lodz"},
        {L"Àñ?", L"Àñ?"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring s = c.in;
        EXPECT_EQ(OdstranDiakritiku(s), c.plain);
        // The pointer overload needs a terminated, writable buffer, hence the copy with a zero
        // added. A null pointer is accepted and returned.
        std::vector<wchar_t> buf(c.in.begin(), c.in.end());
        buf.push_back(0);
        EXPECT_EQ(std::wstring(OdstranDiakritiku(buf.data())), c.plain);
    }
    EXPECT_EQ(OdstranDiakritiku(static_cast<wchar_t*>(nullptr)), nullptr);

    std::wstring koty = L"kóty";
    EXPECT_EQ(NaVelkaPismena(koty), L"KÓTY");
    EXPECT_EQ(NormalizovanyKlic(L"kóty"), L"KOTY");
    EXPECT_EQ(NormalizovanyKlic(L"VC_popisy_velké"), L"VC_POPISY_VELKE");
    std::wstring empty;
    EXPECT_EQ(NaVelkaPismena(empty), L"");
}

// Every letter of code page 1250 against the character database: a letter that decomposes
// into a plain letter and marks becomes that letter, the four letters with a stroke and the
// sharp s their plain letters; every other character of the code page stays, and the text
// keeps its length. 81 letters in all.
TEST(TextHelpers, DiacriticsOfEveryLetterOfTheCodePage)
{
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(err);
    ASSERT_TRUE(U_SUCCESS(err));
    // Unicode defines no canonical decomposition for these five letters, so the normalizer cannot
    // supply their plain forms.
    const std::map<wchar_t, wchar_t> bezRozkladu = {{L'Đ', L'D'}, {L'đ', L'd'}, {L'Ł', L'L'}, {L'ł', L'l'}, {L'ß', L's'}};
    std::string bajty;
    // Starting at 0x80 makes index i stand for byte 0x80 + i, which the failure message below
    // relies on.
    for (int b = 0x80; b <= 0xFF; ++b)
        bajty.push_back(static_cast<char>(b));
    const std::wstring vse = os::fromCp1250(bajty);
    std::wstring text = vse;
    OdstranDiakritiku(text);
    ASSERT_EQ(text.size(), vse.size());
    int nahrazeno = 0;
    for (std::size_t i = 0; i < vse.size(); ++i) {
        const wchar_t c = vse[i];
        wchar_t cekane = c;
        icu::UnicodeString rozklad;
        nfd->normalize(icu::UnicodeString(static_cast<UChar32>(c)), rozklad, err);
        // The table goes first. Otherwise a decomposition counts if it is longer than one unit and
        // starts with an ASCII letter: ř gives r and a combining caron, so r is expected, while a
        // sign such as § expects itself.
        if (const auto it = bezRozkladu.find(c); it != bezRozkladu.end())
            cekane = it->second;
        else if (rozklad.length() > 1 && rozklad.charAt(0) < 0x80 && u_isalpha(rozklad.charAt(0)))
            cekane = static_cast<wchar_t>(rozklad.charAt(0));
        nahrazeno += cekane != c;
        EXPECT_EQ(int(text[i]), int(cekane)) << "byte " << std::hex << (0x80 + i);
    }
    // The total guards the expected side: if the normalizer decomposed nothing, cekane would stay
    // equal to c for most letters and the loop would demand the wrong result without showing why.
    EXPECT_EQ(nahrazeno, 81);
    // The plain half of the code page stays as it is.
    std::wstring ascii;
    for (wchar_t c = 1; c < 0x80; ++c)
        ascii.push_back(c);
    std::wstring kopie = ascii;
    EXPECT_EQ(OdstranDiakritiku(kopie), ascii);
}

TEST(TextHelpers, UpperCaseCharCallback)
{
    // The return value reports a change: 0 means the character was already right, be it a digit, a
    // sign or a capital, and ch then keeps its value.
    struct Case { wchar_t in, stored, returned; };
    const Case cases[] = {{L'ř', L'Ř', L'Ř'}, {L'a', L'A', L'A'}, {L'7', L'7', 0}, {L'Q', L'Q', 0}, {L'-', L'-', 0}};
    for (const Case& c : cases) {
        wchar_t ch = c.in;
        EXPECT_EQ(UpperCaseCharCallback(ch), c.returned);
        EXPECT_EQ(ch, c.stored);
    }
    EXPECT_EQ(ToUpperCz(L'ž'), L'Ž');
}

TEST(TextHelpers, TrimSplitAndSeparators)
{
    EXPECT_EQ(OrizniText(L" \t\r\n\v\f "), L"");
    EXPECT_EQ(OrizniText(L"  a b \n"), L"a b");
    EXPECT_EQ(OriznutaKopie(L"\tx"), L"x");

    // Pieces are trimmed and blank ones dropped: " a ; ;b;" splits into " a ", " ", "b" and an
    // empty end, which leaves a and b.
    EXPECT_EQ(RozdelPodleStredniku(L" a ; ;b;"), (std::list<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(RozdelPodleStredniku(L";;").empty());
    EXPECT_TRUE(RozdelPodleStredniku(L"").empty());
    EXPECT_EQ(RozdelPodleStredniku(L"PT;UT;HTU"), (std::list<std::wstring>{L"PT", L"UT", L"HTU"}));

    // Separators are stripped from both ends but kept inside, so the hyphen in "CARA-1" stays. A
    // name made of separators alone becomes empty, and an accented first letter is not taken for a
    // separator.
    EXPECT_EQ(NormalizujNazev(L"__CARA-1."), L"CARA-1");
    EXPECT_EQ(NormalizujNazev(L"_-. "), L"");
    EXPECT_EQ(NormalizujNazev(L""), L"");
    EXPECT_EQ(NormalizujNazev(L"Čára"), L"Čára");
}

// A file-system failure is told in the user's words with the path it concerns, not in the
// runtime's English ("filesystem error: status: Permission denied [...]").
TEST(CVyxException, FileSystemErrorsAreToldInCzech)
{
    namespace fs = std::filesystem;
    // The error code selects the reason in brackets, and the paths follow after a colon, two of
    // them joined by a comma. With no path the colon is left out too. The operation name, such as
    // "status", does not appear.
    struct Case {
        fs::filesystem_error error;
        std::string text;
    };
    const Case cases[] = {
        {fs::filesystem_error("status", fs::path("/data/Šachty"), std::make_error_code(std::errc::permission_denied)),
         "Chyba při práci se soubory (chybí oprávnění): /data/Šachty"},
        {fs::filesystem_error("create_directory", fs::path("/media/disk/_VyxCut"),
                              std::make_error_code(std::errc::no_such_file_or_directory)),
         "Chyba při práci se soubory (soubor nebo složka neexistuje): /media/disk/_VyxCut"},
        {fs::filesystem_error("rename", fs::path("/a"), fs::path("/b"), std::make_error_code(std::errc::read_only_file_system)),
         "Chyba při práci se soubory (disk je jen pro čtení): /a, /b"},
        {fs::filesystem_error("x", std::make_error_code(std::errc::no_space_on_device)),
         "Chyba při práci se soubory (disk je plný)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextVyjimkyProUzivatele(c.error), c.text) << c.error.what();
    // For the program's own exception the user sees the message and the code; line and file are
    // dropped.
    EXPECT_EQ(TextVyjimkyProUzivatele(CVyxException("Zpráva", 12, "a/b.cpp", 5)), "Zpráva - 5");
}
