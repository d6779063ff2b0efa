// General drawing routines of the module: terrain heights read from picked texts (one
// text, two texts interpolated to a point, or a height typed on the command line) and the
// text-to-height conversion they share. The height marker is VlozKacenu (CVyxRezVykres.h).
#pragma once

#include "cad/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

class CVyxBod;
class CVyxLomBod;

// The typed answer to the height prompt: at most 255 characters, every "," turned into
// "."; true when the whole text is a decimal number ("^[+-]?([0-9]*[.])?[0-9]+$").
bool NormalizujZadanouVysku(std::wstring& vstup);
// The leading decimal number of a text (optional blanks, sign, digits, one '.', digits);
// none when the text does not begin with one or the number is not finite.
std::optional<double> VyskaZCisla(std::wstring_view text);
// The height a picked text gives: its leading decimal number, a decimal comma taken for
// the decimal mark ("245,30 m" is 245.30).
std::optional<double> VyskaZVybranehoTextu(std::wstring text);

// Asks "\nZadej výšku <%.3f>: " (default > 0: Enter takes it) or "\nZadej výšku: " until
// the answer is a decimal number. False on cancel.
bool ZadejVysku(std::wstring& text, double vychozi);

// One height with its position. rezim: 5100 pick a text, 5000 (the previous height was
// typed) type it at a picked point. Returns the mode (5100 / 5000) or -5002 on cancel.
int VyskaZTextu(double& vyska, cad::Point2d& poloha, const cad::Point2d& referencni, const wchar_t* vyzva,
                int rezim);

// The height at the target from two picked (or typed) heights by plan distance; the first
// height alone when the second is cancelled; none when the first is cancelled.
std::optional<double> InterpolujZTextu(const cad::Point2d& cil);
// The same as the text "%.3f"; false on cancel.
bool InterpolujZTextu(std::wstring& text, const cad::Point2d& cil);

// The terrain height of a break point from the drawing: the main dialog hands over to the
// editor and the point is shown; one numeric text (jedenText) or the two-text
// interpolation at the point. False on cancel; else the text ("%.3f" for the
// interpolation) and the height.
bool InterpolujTerenZTextu(std::wstring& text, CVyxBod* bod, bool jedenText, double& vyska);
