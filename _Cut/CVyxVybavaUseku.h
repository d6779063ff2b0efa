// What a section and its end points carry besides levels, as the grade-line page and its
// dialogs change it: material and size links (one section, along the route, a whole
// network), the no-material mark, an object in place of the pipe, manholes and fittings.
// Plain model code: the page and the dialogs ask and show, these functions change the
// model and mark what they change.
#pragma once

#include <cstdint>

class CVyxBaseSit;
class CVyxBaseUsek;
class CVyxBod;
class CVyxLomBod;
class CVyxMaterial;
class CVyxProfil;
class CVyxUsek;

// The kinds of material a network offers: sewers 1 (2 when a pressure sewer), power,
// telecom and other networks all (31), any other kind its kind word shifted right by one.
// No network: all.
uint32_t MaskaMaterialuSite(const CVyxBaseSit* sit);

// The filter word of the material combos for a holder: with the filter switch on, usage 2
// (networks) and the mask of the holder's network; otherwise usage 3 and every kind.
uint64_t FiltrMaterialu(const CVyxBaseUsek* drzitel, bool filtrovat);

// The section a pair or a terrain point stands for: the first break point's own section (for
// a route's last point the incoming one); without a break point the terrain point's section.
CVyxUsek* UsekVyberu(CVyxLomBod* lom1, CVyxBod* terBod);

// Moves the holder's links to the material and the profile (either may be none: that link
// stays). Marks the holder changed when a link moved; true then.
bool ZmenMaterialAProfil(CVyxBaseUsek& drzitel, CVyxMaterial* material, CVyxProfil* profil);

// The no-material mark of a section: set, or cleared with material and profile taken from
// the nearest owner that has them. Marked changed when it differs.
void NastavBezMaterialu(CVyxUsek& usek, bool bezMaterialu);
bool JeBezMaterialu(const CVyxUsek& usek);

// --- copying along the route from the section of a pair
// Every section from the route's start up to the first point's section (or from the second
// point's section to the end) takes that section's material, each keeping its size as
// closely as the material allows; the dimension variants give each section, in its own
// material, the smallest profile at least that size. False when nothing was done.
bool MaterialDoZacatku(CVyxLomBod& lom1);
bool MaterialDoKonce(CVyxLomBod& lom1, CVyxLomBod& lom2);
bool DimenzeDoZacatku(CVyxLomBod& lom1);
bool DimenzeDoKonce(CVyxLomBod& lom1, CVyxLomBod& lom2);

// --- bulk change of a route, section or network (the target)
// The target's material (the route's when the target has none) for every section of its
// route, each keeping its size as closely as the material allows. False for a network
// target or without a material.
bool MaterialCeleTrasy(CVyxBaseUsek& cil);
// The target's size (the route's when the target has no profile, 1 when neither has) for
// every section of its route in the section's own material. False for a network target or
// a route without material.
bool DimenzeCeleTrasy(CVyxBaseUsek& cil);
// The target's network sets the target's material (size) for all its routes or all its
// service connections. False without a network or a material (profile).
bool MaterialSite(CVyxBaseUsek& cil, bool pripojky);
bool DimenzeSite(CVyxBaseUsek& cil, bool pripojky);

// --- an object in place of a section
// Why an object cannot stand on the section (the message to show), none when it can: the
// route's first or last section, next to another object, or two sections before one.
const wchar_t* ProcNelzeObjekt(const CVyxUsek& usek);
// A route or a service connection ends in one of the section's end points.
bool DoKrajuUsekuUstiTrasa(const CVyxUsek& usek);
// Turns the section into an object: the manholes of both end points deleted, their drops
// removed, a new object with default levels. The section's new object.
class CVyxObjekt* VytvorObjektUseku(CVyxUsek& usek);
// A new object made for its dialog (the record alone) and confirmed there: the end points'
// manholes deleted and their drops removed, then named as below.
void PotvrdNovyObjekt(CVyxUsek& usek);
// After a new object was confirmed: the end points are named "O1" and "O2" without labels,
// the break point behind the object is numbered one above the point before it and the
// route numbered again from there.
void PojmenujKrajeObjektu(CVyxUsek& usek);

// --- manholes and fittings of a point (both marked changed)
// A manhole created (when the point has none) or deleted; false when nothing changed.
bool NastavSachtu(CVyxLomBod& lom, bool sachta);
// The point's fitting record deleted; false when it had none.
bool SmazArmaturu(CVyxBod& bod);
// The point mode of the fittings dialog: a break point's flags, with 0x10 when service
// connections are joined there; 0 for a terrain point.
uint32_t RezimArmatury(const CVyxBod& bod);
