// The application object of the VyxCInit module and its two LISP functions. The module
// registers no commands; a start-up script of the installation calls the functions.
#pragma once

#include <exception>
#include <vector>

// One LISP function; its index in the table is its function code.
struct LispFunkceInit {
    void (*obsluha)();
    const wchar_t* nazev;
    bool registrovatAdresou; // off for both
};
// Index 0 vyxu_inicializuj_pro_acad, index 1 vyxu_inicializuj_pro_profil.
extern const std::vector<LispFunkceInit> TabulkaLispFunkciInit;

// The empty per-document record of the module's document data.
struct CDocData {};

class CVyxInitApp {
public:
    // Dispatches a host message; 0 for success and for messages it does not use.
    int Zprava(int zprava, void* paket);

    int On_kInitAppMsg(void* paket);
    int On_kUnloadAppMsg(void* paket);
    int On_kLoadDwgMsg(void* paket);
    int On_kUnloadDwgMsg(void* paket);
    int On_kInvkSubrMsg(void* paket);
    void RegisterServerComponents() {}

    // What the module was loaded as (its module object), kept from the attach.
    const void* m_hInstance = nullptr;
};

// Called when the host initialises the module: the initialiser's form of error texts and
// of the dialog base.
void InicializujModul();

// Both return T when they ran to their end and nil after an error, which they show.
void vyxu_inicializuj_pro_acad();
void vyxu_inicializuj_pro_profil();

// The error box of both functions: the exception's text, unless it is empty.
void UkazVyjimkuInit(const std::exception& e);
