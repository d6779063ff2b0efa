// The one door through which the catalogue talks to the user: its questions and warnings
// (the task dialog with buttons chosen by mask, ZpravaTaskDialog) and its message boxes.
// Kept in one place so that tests and the generator tool can answer in the user's stead.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

// Button bits and answer encoding of the message box with selectable buttons.
enum : uint32_t {
    TL_OK = 0x1, TL_ANO = 0x2, TL_NE = 0x4, TL_ZRUSIT = 0x8, TL_ANO_VSEM = 0x10, TL_NE_VSEM = 0x20,
    ODP_VSEM = 0x40, ODP_NEZOBRAZOVAT = 0x80,
};

// Task-dialog icons (resource ids of the system's stock icons); 0 is none.
enum : int32_t { KAT_IKONA_ZADNA = 0, KAT_IKONA_VAROVANI = 0xFFFF, KAT_IKONA_CHYBA = 0xFFFE, KAT_IKONA_INFORMACE = 0xFFFD };

struct ZpravaKatalogu {
    enum class Druh { Otazka, Hlaseni, Vyjimka } druh = Druh::Otazka;
    std::wstring titulek;      // empty: the title of the running deliverable
    std::wstring instrukce;    // main instruction
    std::wstring text;         // content
    std::wstring rozsireni;    // expanded information; empty: none
    uint32_t tlacitka = TL_OK; // button mask
    bool nezobrazovat = false; // shows the check box "Již více nezobrazovat"
    int32_t ikona = KAT_IKONA_ZADNA;
};

// Shows a question or warning and returns the answer: the pressed button's bit, 0x42 for
// "Ano všem", 0x44 for "Ne všem", plus 0x80 when the check box was ticked.
uint32_t ZobrazZpravuKatalogu(const ZpravaKatalogu& zprava);
// A plain message box with one OK button (errors, warnings).
void ZobrazHlaseniKatalogu(const std::wstring& text, const std::wstring& titulek, int32_t ikona);
// The common report of a caught exception ("Program vyvolal výjimku").
void ZobrazVyjimkuKatalogu(const std::exception& e);

// Title of the catalogue's boxes: "VyxCut pro BricsCad" in the plug-in (the default),
// "Viroriviz potrubí" in the catalogue editor program.
const std::wstring& TitulekKatalogu();
void NastavTitulekKatalogu(const std::wstring& titulek);

// Replaces the user for tests: every box goes to the function, whose result is the
// answer (ignored for error boxes). An empty function restores the normal path.
using OdpovedniKatalogu = std::function<uint32_t(const ZpravaKatalogu&)>;
void NastavOdpovedniKatalogu(OdpovedniKatalogu f);
