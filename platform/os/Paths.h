// The one place where paths and text meet.
//
// The process locale is "C", so std::filesystem's own conversions (path from a
// std::wstring, path / L"...", .wstring(), .u32string()) go through an ASCII-only codec and
// throw "Cannot convert character sequence" on the first Czech letter. Every conversion
// between a path and text goes through these helpers instead; .string() and .native()
// are not text either (they are the file system's bytes) and are not shown as such.
//
// A Linux path is a string of bytes, which we take as UTF-8. A name on disk that is not
// valid UTF-8 must neither throw nor get lost:
// - utf8FromPath gives the bytes as they are, so pathFromUtf8 gives the same path back;
// - wideFromPath turns each byte of an invalid sequence into the lone surrogate
//   U+DC80 + (byte - 0x80), and pathFromWide turns those back into the byte, so the wide
//   form round-trips too. Shown to a person, such a character becomes U+FFFD (os::toUtf8
//   and Qt replace lone surrogates);
// - displayPath gives valid UTF-8 for messages: the invalid bytes become U+FFFD there.
// Other characters that UTF-8 cannot hold (other lone surrogates, values above U+10FFFF)
// become U+FFFD in pathFromWide.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace os {

std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& p);

std::filesystem::path pathFromWide(std::wstring_view text);
std::wstring wideFromPath(const std::filesystem::path& p);

// Valid UTF-8 for error messages and logs.
std::string displayPath(const std::filesystem::path& p);

// folder / name, with the name taken as text.
std::filesystem::path joinPath(const std::filesystem::path& folder, std::wstring_view name);

// The last part of the path as text ("výkres č. 1.dxf"), and without its extension.
std::wstring fileNameOf(const std::filesystem::path& p);
std::wstring stemOf(const std::filesystem::path& p);

} // namespace os
