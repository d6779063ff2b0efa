// The CAD variables the profile initialiser reads.
#pragma once

#include <string>

// The name of the current user profile (CPROFILE). A value that is not a text throws
// CVyxException "Neočekávaný typ resbuf".
std::wstring CtiAktualniProfil();
// The CAD's version text (ACADVER), with the same error. Nothing calls it yet.
std::wstring CtiVerziCadu();
