// The handlers of VC and VFI until the main dialog and the layer filters exist: one
// honest line each.
#include "plugin/CVyxCutApp.h"

#include "host/Host.h"

void RunMainDialog()
{
    host::commandLine().print(L"\nPříkaz VC (hlavní dialog) zatím není k dispozici.");
}

void VytvorFiltryHladin()
{
    host::commandLine().print(L"\nPříkaz VFI (filtry hladin) zatím není k dispozici.");
}
