// The exports of the VyxCut module: the entry point that hands every host message to the
// one application object, and the module glue.
#include "plugin/CVyxCutApp.h"

#include "host/ModuleAbi.h"

namespace {
CVyxCutApp theApp;
}

VX_MODULE_EXPORT int vx_module_entry(int message, void* packet)
{
    return theApp.Zprava(message, packet);
}
VX_MODULE_GLUE("VyxCut", "2026")
