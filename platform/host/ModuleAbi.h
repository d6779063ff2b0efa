// The contract between the host and a module (a shared library loaded by path).
//
// A module exports, with C linkage and default visibility:
//   int   vx_module_entry(int message, void* packet);   required
//   int   vx_module_host_api_version(void);              host interface it was built for
//   int   vx_module_database_api_version(void);          drawing-database interface
//   void* vx_module_create_object(void);                 its module object (a ModuleObject*)
// VX_MODULE_GLUE defines the last three. The host refuses a module without the entry
// point or built for another interface version.
//
// Messages and their packets:
//   Init 1, Unload 2, Quit 8 ........ the host::Module being driven
//   DrawingLoad 3, DrawingUnload 4 .. the host::Document
//   InvokeLisp 5 .................... the host::Document; host::lisp() has the call
// The entry answers 0 for success; a non-zero answer to Init makes the host unload the
// module again. Codes 0 to 16 may reach a module; it answers 0 to codes it does not use.
#pragma once

#define VX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace host {

enum class AppMessage : int {
    Init = 1,
    Unload = 2,
    DrawingLoad = 3,
    DrawingUnload = 4,
    InvokeLisp = 5,
    Quit = 8,
};

inline constexpr int kHostApiVersion = 1;
inline constexpr int kDatabaseApiVersion = 1;

// What vx_module_create_object hands the host: the module's own description.
struct ModuleObject {
    const char* name;
    const char* version;
};

} // namespace host

#define VX_MODULE_GLUE(moduleName, moduleVersion)                                                      \
    VX_MODULE_EXPORT int vx_module_host_api_version(void) { return ::host::kHostApiVersion; }         \
    VX_MODULE_EXPORT int vx_module_database_api_version(void) { return ::host::kDatabaseApiVersion; } \
    VX_MODULE_EXPORT void* vx_module_create_object(void)                                              \
    {                                                                                                  \
        static ::host::ModuleObject object{moduleName, moduleVersion};                                 \
        return &object;                                                                                \
    }
