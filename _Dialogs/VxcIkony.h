// The icons of the main dialog's buttons, drawn here (no image files): 24 x 24 pictograms
// of the project-file commands and of the tree commands.
#pragma once

enum : int {
    IKONA_ULOZ = 151,
    IKONA_OTEVRI = 153,
    IKONA_NOVA_TRASA = 154,
    IKONA_NASTAVENI = 155,
    IKONA_VYMAZ = 156,
    IKONA_UKAZ = 157,
    IKONA_OBRAT = 158,
    IKONA_NOVA_SIT = 159,
    IKONA_UPRAV = 160,
    IKONA_NOVY = 161,
    IKONA_ULOZ_JAKO = 162,
    IKONA_REGENERUJ = 163,
    IKONA_SPOJ = 164,
    IKONA_IMPORT_CUT = 305,
    IKONA_SLUC = 603,
};

// Registers the icons with the user-interface stand-in; the module removes them when it is
// unloaded (the registry of icons outlives the module's code).
void ZaregistrujIkonyHlavnihoDialogu();
void OdregistrujIkonyHlavnihoDialogu();
