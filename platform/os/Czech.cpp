/*
 * Answers character-class and case questions through ICU's locale-independent per-character
 * functions, and orders strings with ICU's Czech collator. The three collate functions differ only
 * in the Kind they hand to compareWith, which converts both strings to UTF-16 and asks the calling
 * thread's collator for that kind. Collators are built on first use and kept for the thread's
 * life. A collator that cannot be created or a comparison that fails surfaces as
 * std::runtime_error.
 */
#include "os/Czech.h"

#include "os/Text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <memory>
#include <stdexcept>

namespace os::cz {

namespace {

enum class Kind { Full, NoCase, Natural };

std::unique_ptr<icu::Collator> makeCollator(Kind kind)
{
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("cs"), err));
    if (U_FAILURE(err) || !c)
        throw std::runtime_error("Czech collation is not available");
    // Secondary strength ignores tertiary differences, which include case, but still tells accents
    // apart.
    if (kind != Kind::Full)
        c->setStrength(icu::Collator::SECONDARY);
    // Digit runs compare as numbers, so "2" sorts before "10".
    if (kind == Kind::Natural)
        c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, err);
    return c;
}

// Collators are cloned per thread, so comparisons need no lock.
icu::Collator& collator(Kind kind)
{
    thread_local std::unique_ptr<icu::Collator> full, noCase, natural;
    std::unique_ptr<icu::Collator>& slot = kind == Kind::Full ? full : kind == Kind::NoCase ? noCase : natural;
    // If makeCollator throws, the slot stays empty and the next call tries again.
    if (!slot)
        slot = makeCollator(kind);
    return *slot;
}

// UTF-32 to UTF-16 into a stack buffer for short names; no allocation for the usual case.
class Units {
public:
    explicit Units(std::wstring_view text)
    {
        // A character needs at most two units, so up to 128 characters surely fit in the 256.
        if (text.size() * 2 <= sizeof(small_) / sizeof(small_[0])) {
            UChar* p = small_;
            for (wchar_t wc : text) {
                char32_t c = static_cast<char32_t>(wc);
                if (c >= 0x10000 && c <= 0x10FFFF) {
                    // U+1F600 leaves 0xF600 here, giving the pair 0xD83D, 0xDE00.
                    c -= 0x10000;
                    *p++ = static_cast<UChar>(0xD800 + (c >> 10));
                    *p++ = static_cast<UChar>(0xDC00 + (c & 0x3FF));
                } else {
                    *p++ = static_cast<UChar>(c > 0x10FFFF ? 0xFFFD : c);
                }
            }
            data_ = small_;
            size_ = static_cast<int32_t>(p - small_);
        } else {
            big_ = toUtf16(text);
            data_ = reinterpret_cast<const UChar*>(big_.data());
            size_ = static_cast<int32_t>(big_.size());
        }
    }
    const UChar* data() const { return data_; }
    int32_t size() const { return size_; }

private:
    UChar small_[256];
    std::u16string big_;
    // Points into this object's own small_ or big_, so a Units must not be copied or moved.
    const UChar* data_ = nullptr;
    int32_t size_ = 0;
};

int compareWith(Kind kind, std::wstring_view a, std::wstring_view b)
{
    Units ua(a), ub(b);
    UErrorCode err = U_ZERO_ERROR;
    // Lengths are passed explicitly, so embedded zeros do not end a string and empty input is
    // valid.
    UCollationResult r = collator(kind).compare(ua.data(), ua.size(), ub.data(), ub.size(), err);
    if (U_FAILURE(err))
        throw std::runtime_error("Czech collation failed");
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace

wchar_t toUpper(wchar_t ch) { return static_cast<wchar_t>(u_toupper(static_cast<UChar32>(ch))); }
wchar_t toLower(wchar_t ch) { return static_cast<wchar_t>(u_tolower(static_cast<UChar32>(ch))); }

void toUpper(std::wstring& text)
{
    // The mapping is one to one, so the length never changes: "ß" stays as it is.
    for (wchar_t& c : text)
        c = toUpper(c);
}

bool isLower(wchar_t ch) { return u_islower(static_cast<UChar32>(ch)); }
bool isUpper(wchar_t ch) { return u_isupper(static_cast<UChar32>(ch)); }
bool isAlpha(wchar_t ch) { return u_isalpha(static_cast<UChar32>(ch)); }
bool isDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }
bool isSpace(wchar_t ch)
{
    return ch == L' ' || (ch >= 0x09 && ch <= 0x0D) || u_isUWhiteSpace(static_cast<UChar32>(ch));
}

int collate(std::wstring_view a, std::wstring_view b) { return compareWith(Kind::Full, a, b); }
int collateNoCase(std::wstring_view a, std::wstring_view b) { return compareWith(Kind::NoCase, a, b); }
int collateNatural(std::wstring_view a, std::wstring_view b) { return compareWith(Kind::Natural, a, b); }

} // namespace os::cz
