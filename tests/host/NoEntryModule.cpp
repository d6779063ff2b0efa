// A library without the entry point: the host must refuse it.
#include "host/ModuleAbi.h"

VX_MODULE_EXPORT int hosttest_something() { return 1; }
