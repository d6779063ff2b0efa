// Watching the project's catalogue over a dialog that edits it (the material editor, the
// chooser with its "Editace materiálů..."): the project is marked when what its file holds
// of the catalogue, the used materials and their used sizes, came out different.
#pragma once

#include <string>

class CVyxCut;

class CHlidacMaterialu {
public:
    explicit CHlidacMaterialu(CVyxCut* projekt);
    // Marks as Zkontroluj does, unless that was called.
    ~CHlidacMaterialu();
    CHlidacMaterialu(const CHlidacMaterialu&) = delete;
    CHlidacMaterialu& operator=(const CHlidacMaterialu&) = delete;

    // Marks the project when the used materials differ from what they were; true then.
    bool Zkontroluj();

private:
    CVyxCut* m_pProjekt;
    std::string m_Obraz;
    bool m_bZkontrolovano = false;
};
