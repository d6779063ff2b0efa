// The catalogue editor program: the application object that prepares the process, loads
// the user catalogue, runs the material editor as the program's one window and tears
// everything down when it closes.
#pragma once

#include <functional>

class CVyxSezMaterialu;

class CProjMfcApp {
public:
    // Runs the editor modally on the catalogue and returns the modal result. The default
    // builds the material editor; a test or a build without it may give its own.
    using SpousteniEditoru = std::function<int(CVyxSezMaterialu& katalog)>;

    explicit CProjMfcApp(SpousteniEditoru spusteni = {});

    // The whole run of the program; always false (the program then ends).
    bool InitInstance();

    // The result of the last editor run, -1 when the editor did not run.
    int VysledekEditoru() const { return m_nVysledekEditoru; }

private:
    SpousteniEditoru m_Spousteni;
    int m_nVysledekEditoru = -1;
};

// Runs the material editor on the catalogue as the program's window: no parent, both usages
// and every network kind (filter 0x1F00000003), nothing selected. The modal result.
int SpustEditorVuvuvadaz(CVyxSezMaterialu& katalog);

// The program's main function: the Qt application and one run of the application object.
// The command line is not read, Qt's own options neither.
int VuvuvadazMain(int argc, char** argv);
