// The application object of the VyxCut module: start-up, unload and quit, the command
// group VYXCUT with VC and VFI, and the LISP function vyxc_nacti_cestu.
#pragma once

#include "_Base/VyxVerze.h"

#include <string>
#include <vector>

inline constexpr const wchar_t* SKUPINA_PRIKAZU = L"VYXCUT";

// One LISP function of the module; its index in the table is its function code.
struct LispFunkce {
    void (*obsluha)();     // reads its arguments from the host and sets the result
    const wchar_t* nazev;
    bool registrovatAdresou;
    int idRetezce;         // string resource of the name; -1 for none
};
// Filled at load: the one entry vyxc_nacti_cestu.
extern const std::vector<LispFunkce> TabulkaLispFunkci;

class CVyxCutApp {
public:
    // Dispatches a host message; 0 for success and for messages it does not use.
    int Zprava(int zprava, void* paket);

    int On_kInitAppMsg(void* paket);
    int On_kUnloadAppMsg(void* paket);
    int On_kQuitMsg(void* paket);
    int On_kLoadDwgMsg(void* paket);
    int On_kUnloadDwgMsg(void* paket);
    int On_kInvkSubrMsg(void* paket);
    void RegisterServerComponents() {}

    // The host may unload the module; it works with several drawings open.
    bool m_bUnlocked = true;
    bool m_bMDIAware = true;
};

// (vyxc_nacti_cestu strSoubor [strAdresar] [Podadresar] [int typCesty]): a file in a
// sub-folder of an install or data path; nil after an error.
void LispNactiCestu();

