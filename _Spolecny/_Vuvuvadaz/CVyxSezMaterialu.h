// The pipe catalogue: materials keyed by name, its catalogue files and the list record
// that the catalogue file and every project file hold.
#pragma once

#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace os {
class Archive;
class SaveTemporary;
} // namespace os

// Order of the names: ordinal comparison of their UTF-16 units.
struct PorovnaniNazvuMaterialu {
    bool operator()(std::wstring_view a, std::wstring_view b) const;
};

class CVyxSezMaterialu {
public:
    // Keyed by the material's own name (the key views it): a material's name changes only
    // through the catalogue, which moves its entry. The entries come from the thread's kept
    // memory, as the materials do.
    using MapaMaterialu = std::map<std::wstring_view, CVyxMaterial*, PorovnaniNazvuMaterialu,
                                   PametKatalogu<std::pair<const std::wstring_view, CVyxMaterial*>>>;

    static constexpr uint8_t VERZE = 3;

    CVyxSezMaterialu() = default;
    CVyxSezMaterialu(const CVyxSezMaterialu&) = delete;
    // Empties this catalogue (keeping used materials alive for their users) and takes deep
    // copies of the other's materials with their users lists, its saved flag and what it
    // saw of the user file.
    CVyxSezMaterialu& operator=(const CVyxSezMaterialu& other);
    virtual ~CVyxSezMaterialu();

    // Loads the standard catalogue (true) or the user catalogue (false) into this one,
    // merging. Errors are reported to the user; false when nothing could be loaded. A file
    // that cannot be read completely changes nothing.
    bool NactiKatalog(bool standardni);
    // Writes the whole catalogue to the user catalogue file, after taking in what another
    // program saved there since this catalogue read or wrote it. Errors are reported; false
    // on failure, and the file on disk is then as it was.
    bool UlozKatalog();
    // The list record. Loading merges into the catalogue and is all or nothing: a record
    // that fails leaves the catalogue as it was. Storing in used-only mode writes only
    // used materials and profiles and numbers the written materials.
    // A project's list that changed the catalogue does not write the user file: the
    // project reader calls UlozZmenyZProjektu once the whole project file has been read.
    virtual void Serialize(os::Archive& ar, bool jenPouzite);
    // Writes the user file when the last project list read changed the catalogue (as
    // UlozKatalog); true when there was nothing to write.
    bool UlozZmenyZProjektu();
    // Loading a project's list in two steps, for a reader that decides after the list
    // whether to take the file: the records read (the catalogue does not change), then
    // their merge as Serialize merges them.
    struct NacteneMaterialy {
        std::vector<std::unique_ptr<CVyxMaterial>> materialy;
        bool vPoradi = true;
    };
    NacteneMaterialy NactiSeznam(os::Archive& ar, bool jenPouzite);
    void SlucSeznam(NacteneMaterialy nactene, bool jenPouzite);

    bool PridejMaterial(const std::wstring& nazev, CVyxMaterial*& material);
    bool VytvorMaterial(const std::wstring& nazev, uint64_t filtr, int32_t typPopisu, CVyxMaterial** material = nullptr);
    bool PrejmenujMaterial(const std::wstring& novyNazev, CVyxMaterial* material);
    bool VymazMaterial(std::wstring_view nazev);
    void VymazVuvuvadaz(bool jenNepouzite);
    void ObnovOdkazy();
    void VymazOdkazy();
    void ResetujId();
    int32_t DejId(const CVyxMaterial* material) const;
    CVyxMaterial* NajdiPodleId(int32_t id) const;
    bool NajdiMaterial(std::wstring_view nazev, CVyxMaterial*& material) const;
    CVyxMaterial* NajdiMaterial(std::wstring_view nazev) const;
    bool ExistujeMaterial(std::wstring_view nazev) const;
    bool VlozMaterial(CVyxMaterial* material);

    const MapaMaterialu& GetMaterialy() const { return m_Materialy; }
    std::size_t GetPocet() const { return m_Materialy.size(); }
    bool JeUlozeno() const { return m_bUlozeno != 0; }
    // A user file that could not be read, kept aside before it is first overwritten (empty:
    // none). A working copy of the catalogue carries it to and from the original.
    const std::filesystem::path& DejPoskozenySoubor() const { return m_PoskozenySoubor; }
    void NastavPoskozenySoubor(const std::filesystem::path& soubor) { m_PoskozenySoubor = soubor; }
    void NastavUlozeno(bool ulozeno) { m_bUlozeno = ulozeno ? 1 : 0; }

    // The catalogue files: folder "Vuvuvadaz" under the shared install path (standard)
    // or the shared data path (user). Throw when the path is not in the registry.
    static std::filesystem::path DejSouborStandardni();
    static std::filesystem::path DejSouborUzivatelsky();
    static std::filesystem::path DejSouborUzivatelskyStarsi();
    static constexpr const wchar_t* SOUBOR_STANDARDNI = L"Potrubi_std_2026.vxp";
    static constexpr const wchar_t* SOUBOR_UZIVATELSKY = L"Potrubi_2026.vxp";
    static constexpr const wchar_t* SOUBOR_UZIVATELSKY_STARSI = L"Potrubi.vxp";

    // Writes the catalogue file (one list record) to any path, through a temporary file of
    // this save alone in the same folder (os::SaveTemporary: the plug-in, the editor program
    // or another machine may save the same catalogue at once) that replaces the old file
    // only after it was written completely and synced. Throws os::FileError /
    // CVyxException; the old file stays on failure.
    void ZapisSoubor(const std::filesystem::path& soubor);
    // Reads one catalogue file into this catalogue (merging); throws on failure, and the
    // catalogue then is as it was.
    void CtiSoubor(const std::filesystem::path& soubor);

    // Copies the damaged user file aside now (to a free name "<file>.poskozeny...") so that
    // no later save of any copy of this catalogue can lose it, and forgets it; returns the
    // copy's path, empty when no file was damaged. Throws os::FileError when the copy
    // fails; the file is then still remembered.
    std::filesystem::path UschovejPoskozenySoubor();

    // The user file as this catalogue last read or wrote it (defined with the saves).
    struct VidenySoubor;

private:
    bool nactiSoubor(const std::filesystem::path& soubor, bool uzivatelsky);
    // Before a save: takes in what another program saved into the user file since this
    // catalogue last read or wrote it (materials and sizes it added), not what this
    // catalogue deleted since.
    void prevezmiZmenyJinych(const std::filesystem::path& soubor);
    // Writes the catalogue into the save's temporary file and puts it in the file's place.
    void zapisPres(os::SaveTemporary& docasny, const std::filesystem::path& soubor);
    // Inserts or merges an incoming material; the catalogue's material of its name.
    CVyxMaterial* vlozNebo(CVyxMaterial* prichozi, bool jenPouzite, bool& zmeneno);

    MapaMaterialu m_Materialy;
    uint8_t m_bUlozeno = 1;
    // The last project list read changed the catalogue; its user file is not written yet.
    bool m_bZmenenoProjektem = false;
    // A user file that could not be read; kept aside before it is first overwritten.
    std::filesystem::path m_PoskozenySoubor;
    // The user file as last read or written, carried by copies of the catalogue (the
    // editor saves from one); null when none was.
    std::shared_ptr<const VidenySoubor> m_pVideny;
};
