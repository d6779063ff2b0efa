// A module built for another host interface: the host must refuse it.
#include "host/ModuleAbi.h"

VX_MODULE_EXPORT int vx_module_entry(int, void*) { return 0; }
VX_MODULE_EXPORT int vx_module_host_api_version(void) { return ::host::kHostApiVersion + 1; }
