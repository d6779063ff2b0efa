// The exports of the VyxCInit module: the entry point that hands every host message to the
// one application object, and the module glue.
#include "VyxInit/CVyxInitApp.h"

#include "host/ModuleAbi.h"

namespace {
CVyxInitApp theApp;
} // namespace

VX_MODULE_EXPORT int vx_module_entry(int message, void* packet)
{
    return theApp.Zprava(message, packet);
}
VX_MODULE_GLUE("VyxCInit", "2026")
