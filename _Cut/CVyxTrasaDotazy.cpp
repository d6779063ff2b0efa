// Queries along a route, ranges of sections, terrain heights and highlighting.
#include "_Cut/CVyxTrasa.h"

#include "_Spolecny/CVyxFunkce.h"

void CVyxTrasa::UkazVSituaci(bool, int) { VYX_THROW("UkazVSituaci pro CVyxTrasa nelze"); }
void CVyxTrasa::UkazVRezu(bool, int) { VYX_THROW("UkazVRezu pro CVyxTrasa nelze"); }
void CVyxTrasa::UkazUsekTrasy(double, double, int) {}
