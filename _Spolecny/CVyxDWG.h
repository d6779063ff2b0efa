// The drawing walker: applies a functor to every entity of the chosen block records in
// one transaction, committed at the end and aborted on an exception.
#pragma once

#include "_Spolecny/CVyxCmd.h"

#include "cad/SymbolTables.h"

// Walk flags.
inline constexpr int PROJDI_MODEL = 1;
inline constexpr int PROJDI_LAYOUTY = 2;
inline constexpr int PROJDI_BLOKY = 4;
inline constexpr int PROJDI_AKTUALNI_LAYOUT = 8;

bool ProjdiBlok(const cad::BlockTableRecord* blok, CVyxCmd::ProjdiDwgFce& fce, int& otevreno, int& zmeneno,
                int& chyb);
int ProjdiVsechnyBloky(CVyxCmd::ProjdiDwgFce& fce, int priznaky, bool upovidany = true, int pruchodu = 1);
