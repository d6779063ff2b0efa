// The project: the root of the network model for as long as the plug-in is loaded. One
// instance, created at start-up (g_pProject), bound to the drawing that is current then.
//
// So far it holds what binding to the drawing, the quit question and the data folder
// need: its name, the drawing path, the drawing's fingerprint, its own data folder and
// its change flags, and the material list loaded from the pipe catalogue. Networks,
// terrains and the project file come with the model.
#pragma once

#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include <cstdint>
#include <string>

class CVyxCut {
public:
    // Change flags that the questions to save look at, and those that binding and
    // emptying clear.
    static constexpr uint32_t ZMENY_K_ULOZENI = 0x7F;
    static constexpr uint32_t ZMENY_PROJEKTU = 0x2FF;

    // Loads the pipe catalogue into the material list, then binds to the current
    // drawing. A failure is reported here (the exception box, or a
    // line for an unknown exception) and the CAD window is given back; the project then
    // exists with what was built.
    CVyxCut();
    // Offers to save unsaved changes first (as when the CAD program ends after an error).
    ~CVyxCut();
    CVyxCut(const CVyxCut&) = delete;
    CVyxCut& operator=(const CVyxCut&) = delete;

    // Name from DWGNAME without its extension; drawing path, fingerprint; clears the
    // change flags 0x2FF. Throws CVyxException when a system variable cannot be read.
    void InitFromDrawing();

    // When changes are unsaved (flags 0x7F), asks whether to save: Yes saves, No forgets
    // them so nothing asks again.
    void NabidniUlozeni(bool kriticka);
    // Saves to the project file in the data folder; false when nothing was saved.
    bool SaveToFile();

    const wchar_t* GetName() const { return m_strNazev.c_str(); }
    bool SetName(const std::wstring& nazev)
    {
        m_strNazev = nazev;
        return true;
    }
    const std::wstring& GetCestaVykresu() const { return m_strCestaVykresu; }
    const std::wstring& GetOtisk() const { return m_strOtisk; }

    // The project's own data folder (ending with a separator); empty: beside the drawing.
    const std::wstring& GetDatovyAdresar() const { return m_strDatovyAdresar; }
    void SetDatovyAdresar(const std::wstring& adresar) { m_strDatovyAdresar = adresar; }

    CVyxSezMaterialu& GetMaterialy() { return m_Materialy; }
    const CVyxSezMaterialu& GetMaterialy() const { return m_Materialy; }

    uint32_t GetZmeny() const { return m_nZmeny; }
    bool IsModified() const { return (m_nZmeny & ZMENY_K_ULOZENI) != 0; }
    void SetModified(uint32_t maska) { m_nZmeny |= maska; }
    void ClearModified(uint32_t maska) { m_nZmeny &= ~maska; }

private:
    CVyxSezMaterialu m_Materialy;
    std::wstring m_strNazev;
    std::wstring m_strCestaVykresu;
    std::wstring m_strOtisk;
    std::wstring m_strDatovyAdresar;
    uint32_t m_nZmeny = 0;
};

// The folder in which the current drawing's data may be written, ending with a separator:
// the drawing's folder when it is a writable folder; for a drawing never saved the
// Documents folder. A saved drawing in a folder that fails the test throws CVyxException
// "Výkres je uložen v adresářové cestě, která není určena pro čtení".
std::wstring DejAdresarVykresu();

// The project data folder (its own, else "_VyxCut" in the drawing's folder) ending with a
// separator, or with slozkaPouze false that folder followed by the project's name (the
// caller appends the extension). With zalozit a missing folder is created (one level).
// File-system errors other than "not found" throw std::filesystem::filesystem_error.
void DejDatovyAdresar(const CVyxCut& projekt, std::wstring& vystup, bool slozkaPouze, bool zalozit);

inline constexpr const wchar_t* DATOVY_PODADRESAR = L"_VyxCut";
