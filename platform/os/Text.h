// Text conversion between the system's wide text and the encodings that files and
// formats need. System text is std::wstring (UTF-32 here); UTF-16 exists only where a
// file layout counts UTF-16 units; narrow text is UTF-8.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace os {

// A character that the target encoding cannot hold. The caller sees it; nothing is
// replaced silently.
class EncodingError : public std::runtime_error {
public:
    EncodingError(const std::string& what, std::size_t position, char32_t character)
        : std::runtime_error(what), position_(position), character_(character) {}
    std::size_t position() const { return position_; }
    char32_t character() const { return character_; }

private:
    std::size_t position_;
    char32_t character_;
};

// UTF-8. Invalid input (bad bytes, lone surrogates) becomes U+FFFD.
std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);

// UTF-16. Characters above U+FFFF become surrogate pairs; lone surrogates that wide text
// may carry (a UTF-16 unit stored as it is) pass through unchanged both ways.
std::u16string toUtf16(std::wstring_view text);
std::wstring fromUtf16(std::u16string_view text);

// UTF-16 little-endian bytes, without terminator.
std::string toUtf16Le(std::wstring_view text);
// Decodes UTF-16LE bytes; an odd trailing byte is ignored.
std::wstring fromUtf16Le(std::string_view bytes);

// Windows code page 1250 (Central European). toCp1250 throws EncodingError for a
// character the code page has no form for; fromCp1250 maps every byte (the five
// unassigned bytes become U+FFFD).
std::string toCp1250(std::wstring_view text);
std::wstring fromCp1250(std::string_view bytes);
bool hasCp1250Form(wchar_t ch);

} // namespace os
