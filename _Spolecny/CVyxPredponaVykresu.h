// Behaviour of the layer prefix: the prefix a drawing remembers, the prefix to use now,
// the prefix dialog with its remembered choices, and the renaming of the drawing's layers
// when the prefix changes. Works on the prefix object that the settings object holds
// (CVyxPredpony); without one, on a module-wide object over the global prefix.
#pragma once

#include "_Spolecny/CVyxPredpony.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

// The prefix object in use. The settings object registers its own at start-up and
// removes it at unload (null).
CVyxPredpony& AktivniPredpony();
void NastavAktivniPredpony(CVyxPredpony* predpony);
// Forgets the object when it is the one in use.
void OdregistrujPredpony(const CVyxPredpony* predpony);

// Reads the drawing's prefix (a drawing without one takes the global prefix, which is
// written into it) and remembers the drawing's fingerprint.
std::wstring DejPredponuVykresu(CVyxPredpony& p);
// The prefix to use now; asks with the dialog when the drawing's prefix differs from
// the global one (or applies the remembered choices); within one output
// (JednaOtazkaNaPredponu) only the first name asks.
std::wstring DejPredponu(CVyxPredpony& p);
// The global prefix after OK; nothing after Cancel or when the remembered choices were
// applied. danaGlobalni: opened from the settings with a prefix of its own.
std::optional<std::wstring> ZobrazDialog(CVyxPredpony& p, const std::wstring* danaGlobalni = nullptr);
// Applies the remembered choices (renaming, re-setting the drawing's prefix).
void Proved(CVyxPredpony& p);
void NastavPredponuVykresu(CVyxPredpony& p, const std::wstring& predpona);

// DejPredponu of the object in use; and prefix + "_" + name.
std::wstring DejPredponuHladin();
std::wstring JmenoHladiny(const std::wstring& nazev);

bool JeStejnyOtisk(const std::wstring& otisk);

// One output, one question: while an object of this class lives (they nest), the prefix
// dialog is shown at most once for the drawing, and every later layer name of the output
// takes the prefix that answer gave (also after Cancel, and after OK without "Příště se
// neptat", which leave the two prefixes different). The next output asks again.
class JednaOtazkaNaPredponu {
public:
    JednaOtazkaNaPredponu();
    ~JednaOtazkaNaPredponu();
    JednaOtazkaNaPredponu(const JednaOtazkaNaPredponu&) = delete;
    JednaOtazkaNaPredponu& operator=(const JednaOtazkaNaPredponu&) = delete;
};

// Prefixes of other layer families: layers "X_name" where name is a standard layer name
// and X differs from both given prefixes; external-reference layers are ignored.
void SeberDalsiPredpony(const std::wstring& globalni, const std::wstring& vykresu, std::set<std::wstring>& dalsi);

// What the prefix dialog shows and returns.
struct VolbyDialoguPredpony {
    std::wstring vykresu;        // 3010
    std::wstring globalni;       // 3012
    bool danaGlobalni = false;   // opened with a given global prefix
    bool neptat = false;         // 3019
    bool pouzitGlobalni = true;  // 3013 / 3014
    bool prenastavit = true;     // 3018
    bool prejmenovat = true;     // 3015
    bool iDalsi = false;         // 3016 (checked or indeterminate)
    std::set<std::wstring> dalsi;
};

// Runs the prefix dialog modally; true after OK. The common dialogs provide it.
bool SpustDialogPredpony(VolbyDialoguPredpony& volby);
// Replaces the dialog (tests); an empty function restores it.
void NastavSpousteniDialoguPredpony(std::function<bool(VolbyDialoguPredpony&)> spusteni);
