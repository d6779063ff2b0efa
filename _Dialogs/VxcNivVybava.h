// The equipment commands of the grade-line page: material and size of the section of the
// selected pair (or of the selected terrain point), copying them along the route, the bulk
// dialog, the material editor, the no-material mark, an object in place of the section,
// manholes, fittings, the automatic grade line and the relative height. The page passes
// what is selected (its first and second break point of the pair, a terrain point, the
// row's object) and itself as the parent of boxes and dialogs; the page redraws its tree
// and refills its groups afterwards.
#pragma once

#include <string>

class QWidget;
class CVyxBaseUsek;
class CVyxBod;
class CVyxLomBod;
class CVyxMatCombo;
class CVyxMaterial;
class CVyxObj;
class CVyxProfil;

namespace vybava {

// The material combo (with its size list) filled for the holder with the material filter
// of the settings; a profile the size list settles on becomes the holder's (marked
// changed). False when no material passes the filter.
bool NaplnVuvuvadaz(CVyxMatCombo& combo, CVyxBaseUsek& drzitel);

// The holder of a pair or a terrain point chose a material (and its profile) or a profile
// in the combos. False when there is no section or nothing changed.
bool ZmenaMaterialu(CVyxLomBod* lom1, CVyxBod* terBod, CVyxMaterial* material, CVyxProfil* profil);
bool ZmenaProfilu(CVyxLomBod* lom1, CVyxBod* terBod, CVyxProfil* profil);

// "<<" and ">>" of the material and the size: from the route's start to the pair's section,
// or from the pair's second point to the route's end.
bool MaterialDoZacatku(CVyxLomBod* lom1);
bool MaterialDoKonce(CVyxLomBod* lom1, CVyxLomBod* lom2);
bool DimenzeDoZacatku(CVyxLomBod* lom1);
bool DimenzeDoKonce(CVyxLomBod* lom1, CVyxLomBod* lom2);

// "...": the bulk dialog on the selected route, connection or network, or on the first
// break point's section for a point row. The dialog's result, 0 when it did not run.
int HromadnaZmena(QWidget* rodic, CVyxObj* vybrany, CVyxLomBod* lom1);

// "Viroriviz...": the material editor on the project's catalogue with the first break
// point's route's materials and its section's material chosen. True unless cancelled.
bool Vuvuvadaz(QWidget* rodic, CVyxLomBod* lom1);

// "Úsek bez materiálu" on the first break point's section.
void BezMaterialu(CVyxLomBod* lom1, bool bezMaterialu);

// "Objekt...": refusals in boxes, a new object for a plain section, the object dialog, then
// the end points named or the object removed. True when the section now carries an object.
bool Objekt(QWidget* rodic, CVyxLomBod* lom1, CVyxBod* terBod);

// "Šachta": the manhole of the point created or deleted. "Šachta...": the manhole dialog on
// the point's manhole record; its result, 0 without a record.
bool Sachta(CVyxLomBod* lom, bool sachta);
int SachtaDialog(QWidget* rodic, CVyxLomBod* lom);

// "Armatury...": the fittings dialog for a break point (its flags, 0x10 with joined
// connections) or a terrain point (0); "Armatura": ticked runs the dialog, unticked deletes
// the record without asking. True when the point has a fitting record afterwards.
bool Armatury(QWidget* rodic, CVyxBod* bod);
bool Armatura(QWidget* rodic, CVyxBod* bod, bool zaskrtnuto);

// "Auto...": the automatic grade-line dialog for the selected row's object; its result.
int AutoNiveleta(QWidget* rodic, CVyxObj* vybrany);

// "Relativní výška": the height dialog for one height (see ZadejRelativniVysku).
bool RelativniVyska(QWidget* rodic, double& vyska, const std::wstring& popis, bool editovatelna);

} // namespace vybava
