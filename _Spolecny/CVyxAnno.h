// Annotative objects and annotation scales.
#pragma once

#include "cad/Database.h"
#include "cad/Object.h"

#include <map>
#include <string>

struct SeznamMeritek {
    std::map<double, std::wstring> Meritka;  // drawing units -> name; paper units are 1
};

bool NastavAnotativni(cad::Object* objekt, bool anotativni);
bool NastavAnotativniId(cad::ObjectId id);
// True when the scale (an AnnotationScale id) was newly added.
bool PridejMeritko(cad::Object* objekt, cad::ObjectId meritko);
bool PridejAktualniMeritko(cad::Object* objekt, cad::Database* db);
int PridejVsechnaMeritka(cad::Object* objekt, cad::Database* db = nullptr);
void OdeberMeritka(cad::Database* db);
// Metre scales for the unit 6, millimetre scales for any other unit.
void NaplnSeznamMeritek(SeznamMeritek& seznam, int jednotky);
void ZalozMeritka(SeznamMeritek& seznam, int jednotky);
// 20 null reference; 2 definition not annotative or not readable; else 0 (or 2 when
// setting failed).
int NastavAnotativniPodleBloku(cad::Object* reference, bool& anotativni);
