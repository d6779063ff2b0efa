// Exception types and text helpers of the common code.
#pragma once

#include <exception>
#include <list>
#include <string>

// The error type of the whole system: a Czech UTF-8 message with the source line and
// source file of the throw. Thrown by value.
class CVyxException : public std::exception {
public:
    CVyxException(const char* message, int line, const char* sourceFile);
    CVyxException(const char* message, int line, const char* sourceFile, int errorCode);
    CVyxException(const std::string& message, int line, const char* sourceFile)
        : CVyxException(message.c_str(), line, sourceFile) {}
    CVyxException(const std::string& message, int line, const char* sourceFile, int errorCode)
        : CVyxException(message.c_str(), line, sourceFile, errorCode) {}
    // With a line after the code that says what the code means here (a damaged file).
    CVyxException(const std::string& message, int line, const char* sourceFile, int errorCode,
                  const std::string& detail);
    ~CVyxException() override = default;

    const char* what() const noexcept override;
    // The message alone (with " - " and the code when one was given), without the place
    // of the throw: what a box other than the exception box may show.
    const std::string& Zprava() const noexcept { return m_zprava; }

private:
    std::string m_text;
    std::string m_zprava;
};

// What a user is shown of an exception: a CVyxException's message (with its code), without
// the place of the throw, which says nothing to an engineer; a file-system error's reason
// in Czech with its paths; another exception's text.
std::string TextVyjimkyProUzivatele(const std::exception& vyjimka);

#define VYX_THROW(message) throw CVyxException((message), __LINE__, __FILE__)
#define VYX_THROW_CODE(message, code) throw CVyxException((message), __LINE__, __FILE__, (code))

// A light exception with a wide message only. Deliberately not a std::exception: a handler
// for standard exceptions lets it pass.
class CVyxEasyExcept {
public:
    explicit CVyxEasyExcept(const wchar_t* text);
    virtual ~CVyxEasyExcept() = default;
    virtual const wchar_t* GetText() const;

private:
    std::wstring m_text;
};

// Upper-casing under Czech rules, in place, one character for one.
wchar_t* NaVelkaPismena(wchar_t* text);
std::wstring& NaVelkaPismena(std::wstring& text);
wchar_t ToUpperCz(wchar_t ch);
// Character filter of the edit boxes: a lower-case letter is replaced in `ch` by its
// upper-case form, which is returned; any other character stays and 0 is returned.
wchar_t UpperCaseCharCallback(wchar_t& ch);

// Removes diacritics of the letters of code page 1250 in place (Ž -> Z, ß -> s, Ł -> L);
// every other character stays.
wchar_t* OdstranDiakritiku(wchar_t* text);
std::wstring& OdstranDiakritiku(std::wstring& text);

// The key under which names of styles and layers are stored and compared: diacritics
// removed, then upper-cased; not trimmed.
std::wstring NormalizovanyKlic(const std::wstring& name);

// Trimming of white space.
std::wstring& Orizni(std::wstring& text);
std::wstring OriznutaKopie(std::wstring text);
std::wstring OrizniText(const wchar_t* text);

// Splits at every ";" into trimmed, non-empty pieces.
std::list<std::wstring> RozdelPodleStredniku(const std::wstring& text);

// The name without the separators "_", "-", "." and blank at its beginning and end.
std::wstring NormalizujNazev(const std::wstring& name);
