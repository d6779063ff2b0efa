// Picking of one text-like entity on the command line: texts, mtexts, multileaders and
// attributes, also nested in block references; the picked text normalised to a decimal
// number and the plan point where it stands.
#pragma once

#include "cad/Entity.h"
#include "cad/Geometry.h"
#include "host/Editor.h"

#include <memory>
#include <string>
#include <vector>

// The host's result codes.
inline constexpr int VYBER_NORMAL = 5100;
inline constexpr int VYBER_NIC = 5000;
inline constexpr int VYBER_CHYBA = -5001;
inline constexpr int VYBER_ZRUSENO = -5002;

// One pick: 5100 with the normalised number text and the plan point, 5000 nothing picked
// (without repeating), -5001 a wrong entity or a text that is no number (without
// repeating), -5002 cancelled. With opakovat the user is asked again until a valid pick.
// A null prompt uses the default one. Without the numeric check (ciselny false) any text
// is taken as it stands.
int VyberText(cad::Point2d& bod, std::wstring& text, bool opakovat, const wchar_t* vyzva = nullptr,
              bool ciselny = true);

// The innermost entity of the set's first nested pick, open for read; optionally its
// containers (innermost first) and the polyline segment at the pick as a new line that
// the caller owns. 0, or the host's status (5 when the set holds no pick).
int DejVnorenouEntitu(const host::SelectionSet& vyber, cad::Entity*& entita,
                      std::vector<cad::ObjectId>* kontejnery = nullptr,
                      std::unique_ptr<cad::Entity>* segment = nullptr);

// The normalisation of a picked text: ',' and ' ' become '.', '%', 'o' and 'O' become
// '0', and the text ends before its first line break.
std::wstring NormalizujCislo(std::wstring text);
// True when the whole text is a decimal number ("^[+-]?([0-9]*[.])?[0-9]+$").
bool JeDesetinneCislo(const std::wstring& text);

// Pick operations that nothing in the system calls yet. They return 0 with a valid pick
// and 3 when nothing was picked (without repeating) or on cancel; the nested ones return
// 34 for a wrong entity without repeating and 3 when the entity cannot be opened. With
// nechatOtevrene the entity stays open for read, else it is closed.
inline constexpr int VYBER_OK = 0;
inline constexpr int VYBER_NIC_NEVYBRANO = 3;
inline constexpr int VYBER_SPATNA_ENTITA = 34;

int VyberTextySadou(host::SelectionSet& vyber, bool opakovat, const wchar_t* co = L"TEXT, MTEXT nebo MultiODKAZ");
int VyberTextId(cad::ObjectId& id, bool opakovat, const wchar_t* co = L"TEXT, MTEXT nebo MultiODKAZ");
int VyberUsecku(host::SelectionSet& vyber, bool opakovat);
int VyberDefiniciAtributu(host::SelectionSet& vyber, bool opakovat);
// A line, or the straight segment of a lightweight polyline at the pick (a new line the
// caller owns, in segment; polylinie receives the polyline's id).
int VyberUsecku2(cad::Entity*& usecka, std::unique_ptr<cad::Entity>& segment, cad::ObjectId& polylinie,
                 bool opakovat, bool nechatOtevrene);
int VyberTextNeboAtribut(cad::Entity*& entita, bool opakovat, bool nechatOtevrene);
int VyberUsecnuNeboText(cad::Entity*& entita, std::unique_ptr<cad::Entity>& segment, bool opakovat,
                        bool nechatOtevrene);
