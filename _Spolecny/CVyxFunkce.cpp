/*
 * Builds the texts that errors carry and prepares wide strings for comparison. An exception forms
 * two texts while it is being constructed: the full one for what(), laid out as g_FormatVyjimky
 * says at that moment, and the short one that TextVyjimkyProUzivatele hands to the user. Changing
 * the format later leaves existing exceptions as they are. The string helpers work in place or on
 * a copy, with case and white space decided by os::cz; NormalizovanyKlic joins the table of plain
 * letters and the upper-casing into a key.
 */
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/FormatVyjimky.h"

#include "os/Czech.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <unordered_map>

namespace {
FormatVyjimky g_FormatVyjimky = FormatVyjimky::VyxCut;

// The fixed-buffer form: snprintf truncates at the buffer's end; a UTF-8 character cut
// there is dropped whole.
std::string FormatDoBufferu(const char* message, const int* code, int line, const char* sourceFile)
{
    char buffer[512];
    // Both sizes count the terminating zero: at most 249 bytes of text for VyxCInit, 511
    // otherwise.
    const std::size_t size = g_FormatVyjimky == FormatVyjimky::VyxCInit ? 250 : 512;
    const char* m = message ? message : "";
    const char* f = sourceFile ? sourceFile : "";
    int n = code ? std::snprintf(buffer, size, "%s, Err: %i, Line %i, \n%s", m, *code, line, f)
                 : std::snprintf(buffer, size, "%s, Line %i, \n%s", m, line, f);
    if (n < 0)
        return {};
    std::size_t length = std::min(static_cast<std::size_t>(n), size - 1);
    if (static_cast<std::size_t>(n) > length) {
        // Steps back over continuation bytes to just behind the last lead byte, then compares the
        // bytes present with the number that byte announces. With length 249 and the first byte of
        // a two-byte č at index 248, start stays 249, need is 2 and one byte is there, so length
        // drops to 248.
        std::size_t start = length;
        while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
            const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (need > 1 && length - (start - 1) < need)
                length = start - 1;
        }
    }
    return std::string(buffer, length);
}
} // namespace

void NastavFormatVyjimky(FormatVyjimky format) { g_FormatVyjimky = format; }
FormatVyjimky DejFormatVyjimky() { return g_FormatVyjimky; }

CVyxException::CVyxException(const char* message, int line, const char* sourceFile)
    : m_zprava(message ? message : "")
{
    if (g_FormatVyjimky != FormatVyjimky::VyxCut) {
        m_text = FormatDoBufferu(message, nullptr, line, sourceFile);
        return;
    }
    m_text = message ? message : "";
    m_text += ", Line ";
    m_text += std::to_string(line);
    m_text += ",\n";
    m_text += sourceFile ? sourceFile : "";
}

CVyxException::CVyxException(const std::string& message, int line, const char* sourceFile, int errorCode,
                             const std::string& detail)
    : CVyxException(message.c_str(), line, sourceFile, errorCode)
{
    if (detail.empty())
        return;
    // m_zprava grows first, because the insertion point below is counted back from its new size.
    // For "Chyba", code 5 and detail "xy" that is 12 - 2 - 1 = 9, the end of "Chyba - 5", with
    // which the VyxCut m_text begins too.
    m_zprava += "\n" + detail;
    if (g_FormatVyjimky != FormatVyjimky::VyxCut) {
        // The detail goes behind the buffer's text, outside its length limit.
        m_text += "\n" + detail;
        return;
    }
    // After the code, before the place of the throw.
    m_text.insert(m_zprava.size() - detail.size() - 1, "\n" + detail);
}

CVyxException::CVyxException(const char* message, int line, const char* sourceFile, int errorCode)
    : m_zprava(std::string(message ? message : "") + " - " + std::to_string(errorCode))
{
    // The buffer form writes the code as "Err: 5", while m_zprava and the VyxCut text join it with
    // " - ". The constructor with a detail relies on those two beginning alike.
    if (g_FormatVyjimky != FormatVyjimky::VyxCut) {
        m_text = FormatDoBufferu(message, &errorCode, line, sourceFile);
        return;
    }
    m_text = message ? message : "";
    m_text += " - ";
    m_text += std::to_string(errorCode);
    m_text += ", Line ";
    m_text += std::to_string(line);
    m_text += ",\n";
    m_text += sourceFile ? sourceFile : "";
}

const char* CVyxException::what() const noexcept
{
    return m_text.c_str();
}

std::string TextVyjimkyProUzivatele(const std::exception& vyjimka)
{
    // The type has to be asked before what() is used: for a CVyxException what() would bring in
    // the line and source file.
    if (const auto* nase = dynamic_cast<const CVyxException*>(&vyjimka))
        return nase->Zprava();
    // The runtime's text is English and names its own operation ("filesystem error:
    // create_directory: ..."): the reason in Czech and the paths say what to mend.
    if (const auto* soubory = dynamic_cast<const std::filesystem::filesystem_error*>(&vyjimka)) {
        std::string text = "Chyba při práci se soubory (" + os::failureReason(soubory->code()) + ")";
        if (!soubory->path1().empty())
            text += ": " + os::displayPath(soubory->path1());
        if (!soubory->path2().empty())
            text += ", " + os::displayPath(soubory->path2());
        return text;
    }
    const char* text = vyjimka.what();
    return text ? text : "";
}

CVyxEasyExcept::CVyxEasyExcept(const wchar_t* text)
    : m_text(text ? text : L"")
{
}

const wchar_t* CVyxEasyExcept::GetText() const
{
    return m_text.c_str();
}

wchar_t* NaVelkaPismena(wchar_t* text)
{
    if (!text)
        return text;
    for (wchar_t* p = text; *p; ++p)
        *p = os::cz::toUpper(*p);
    return text;
}

std::wstring& NaVelkaPismena(std::wstring& text)
{
    os::cz::toUpper(text);
    return text;
}

wchar_t ToUpperCz(wchar_t ch)
{
    return os::cz::toUpper(ch);
}

wchar_t UpperCaseCharCallback(wchar_t& ch)
{
    if (!os::cz::isLower(ch))
        return 0;
    ch = ToUpperCz(ch);
    return ch;
}

namespace {

// Letters of code page 1250 with a diacritic mark, a stroke or the sharp s, and the plain
// letter that stands for each.
const std::unordered_map<wchar_t, wchar_t>& diacriticsTable()
{
    // Filled on the first call and shared from then on. The rows are spread out so that each
    // accented letter is a key of its own: Č, Ć and Ç each lead to C.
    static const std::unordered_map<wchar_t, wchar_t> table = [] {
        struct Row { wchar_t plain; const wchar_t* letters; };
        static const Row rows[] = {
            {L'A', L"ÁÂÄĂĄ"}, {L'a', L"áâäăą"}, {L'C', L"ÇĆČ"}, {L'c', L"çćč"},
            {L'D', L"ĎĐ"},    {L'd', L"ďđ"},    {L'E', L"ÉËĘĚ"}, {L'e', L"éëęě"},
            {L'I', L"ÍÎ"},    {L'i', L"íî"},    {L'L', L"ĹĽŁ"},  {L'l', L"ĺľł"},
            {L'N', L"ŃŇ"},    {L'n', L"ńň"},    {L'O', L"ÓÔÖŐ"}, {L'o', L"óôöő"},
            {L'R', L"ŔŘ"},    {L'r', L"ŕř"},    {L'S', L"ŚŞŠ"},  {L's', L"ßśşš"},
            {L'T', L"ŢŤ"},    {L't', L"ţť"},    {L'U', L"ÚÜŮŰ"}, {L'u', L"úüůű"},
            {L'Y', L"Ý"},     {L'y', L"ý"},     {L'Z', L"ŹŻŽ"},  {L'z', L"źżž"},
        };
        std::unordered_map<wchar_t, wchar_t> t;
        for (const Row& r : rows)
            for (const wchar_t* p = r.letters; *p; ++p)
                t.emplace(*p, r.plain);
        return t;
    }();
    return table;
}

} // namespace

wchar_t* OdstranDiakritiku(wchar_t* text)
{
    if (!text)
        return nullptr;
    const auto& table = diacriticsTable();
    for (wchar_t* p = text; *p; ++p) {
        auto it = table.find(*p);
        if (it != table.end())
            *p = it->second;
    }
    return text;
}

std::wstring& OdstranDiakritiku(std::wstring& text)
{
    const auto& table = diacriticsTable();
    for (wchar_t& c : text) {
        auto it = table.find(c);
        if (it != table.end())
            c = it->second;
    }
    return text;
}

std::wstring NormalizovanyKlic(const std::wstring& name)
{
    // Works on a copy, so name stays as it was. "Žluť" becomes "Zlut" and then "ZLUT"; ß passes
    // through s to S.
    std::wstring key = name;
    OdstranDiakritiku(key);
    NaVelkaPismena(key);
    return key;
}

std::wstring& Orizni(std::wstring& text)
{
    std::size_t begin = 0;
    while (begin < text.size() && os::cz::isSpace(text[begin]))
        ++begin;
    text.erase(0, begin);
    // Measured after the front is gone, so the second loop counts in the shortened text. White
    // space alone has left an empty text by now.
    std::size_t end = text.size();
    while (end > 0 && os::cz::isSpace(text[end - 1]))
        --end;
    text.erase(end);
    return text;
}

std::wstring OriznutaKopie(std::wstring text)
{
    Orizni(text);
    return text;
}

std::wstring OrizniText(const wchar_t* text)
{
    return OriznutaKopie(text ? std::wstring(text) : std::wstring());
}

std::list<std::wstring> RozdelPodleStredniku(const std::wstring& text)
{
    std::list<std::wstring> pieces;
    if (text.empty())
        return pieces;
    std::size_t p = 0;
    for (;;) {
        // A semicolon at the very end leaves p equal to the size; find then reports npos and
        // substr gives an empty piece, which is dropped. "a; ;b;" thus gives "a" and "b".
        std::size_t semicolon = text.find(L';', p);
        std::wstring piece = text.substr(p, semicolon == std::wstring::npos ? std::wstring::npos : semicolon - p);
        Orizni(piece);
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        if (semicolon == std::wstring::npos)
            break;
        p = semicolon + 1;
    }
    return pieces;
}

std::wstring NormalizujNazev(const std::wstring& name)
{
    auto separator = [](wchar_t c) { return c == L'_' || c == L'-' || c == L'.' || c == L' '; };
    std::size_t k = 0;
    while (k < name.size() && separator(name[k]))
        ++k;
    std::size_t e = name.size();
    // The bound k ends this loop when the name is separators throughout, and the result is empty.
    // For "_A-1. " k is 1 and e stops at 4, giving "A-1": separators inside the name stay.
    while (e > k && separator(name[e - 1]))
        --e;
    return name.substr(k, e - k);
}
