// The handler of VC until the main dialog exists: one honest line. VFI's handler is
// VytvorFiltryHladin (_Cut/VyxFiltryHladin.cpp).
#include "plugin/CVyxCutApp.h"

#include "host/Host.h"

void RunMainDialog()
{
    host::commandLine().print(L"\nPříkaz VC (hlavní dialog) zatím není k dispozici.");
}
