// A main dialog for model tests: installs itself for its lifetime, records every call as
// a line of text ("progress", "krok 250", "reset", ...) and answers the questions from its
// fields. The saved state of pane 2, which every change sets, is kept apart: the last one
// shown and how often.
#pragma once

#include "_Cut/CVyxHlavniDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace modeltest {

class FakeHlavniDialog : public CVyxHlavniDialog {
public:
    FakeHlavniDialog() { NastavHlavniDialog(this); }
    ~FakeHlavniDialog() override { NastavHlavniDialog(nullptr); }
    FakeHlavniDialog(const FakeHlavniDialog&) = delete;
    FakeHlavniDialog& operator=(const FakeHlavniDialog&) = delete;

    bool JeViditelny() const override { return viditelny; }
    void NastavStavUlozeni(bool ulozeno) override
    {
        stav = ulozeno ? L"Uloženo" : L"Neuloženo";
        ++pocetStavu;
    }
    void NastavTextStavu(const std::wstring& text) override { zapis(L"text " + text); }
    void ProgressBar() override
    {
        zapis(L"progress");
        pozice = 0;
        progressOtevren = true;
    }
    void NastavKrokProgresu(int32_t k) override
    {
        zapis(L"krok " + std::to_wstring(k));
        krok = k;
    }
    void KrokProgresu() override
    {
        pozice += krok;
        ++kroku;
        if (priKroku)
            priKroku();
    }
    int32_t PoziceProgresu() const override { return pozice; }
    void DestroyProgressBar() override
    {
        zapis(L"konec progress");
        progressOtevren = false;
    }
    bool MaProgressBar() const override { return progressOtevren; }
    void GoToEditor() override { zapis(L"editor"); }
    void ReturnFromEditor(bool cekat) override { zapis(cekat ? L"navrat enter" : L"navrat"); }
    void NavratZEditoru(int slot, bool cekat) override
    {
        zapis(std::wstring(cekat ? L"navrat enter" : L"navrat") + L" slot " + std::to_wstring(slot));
    }
    uint32_t FiltrDruhu() const override { return filtr; }
    void NastavAktualniObjekty(CVyxObj* a, CVyxObj* b) override
    {
        zapis(L"aktualni");
        aktualni[0] = a;
        aktualni[1] = b;
    }
    void ProjektResetovan() override { zapis(L"reset"); }
    void VymazStromy() override { zapis(L"vymaz stromy"); }
    void ModelZmenen(int32_t druh) override { zapis(L"zmena " + std::to_wstring(druh)); }
    bool ZadejJmeno(std::wstring& jmeno, const std::wstring& titulek, const std::wstring&, const std::wstring&,
                    bool& zaskrtnuto) override
    {
        zapis(L"jmeno " + titulek);
        if (!odpovedJmeno)
            return false;
        jmeno = *odpovedJmeno;
        zaskrtnuto = odpovedZaskrtnuto;
        return true;
    }

    // Runs at every step of the progress bar (a test's way into a long operation).
    std::function<void()> priKroku;
    // Calls other than KrokProgresu and NastavStavUlozeni, in order.
    std::vector<std::wstring> volani;
    // Pane 2 as last shown ("" never), and the number of times it was set.
    std::wstring stav;
    int pocetStavu = 0;
    bool viditelny = true;
    uint32_t filtr = 0xFFFFFFFFu;
    int32_t krok = 0;
    int32_t pozice = 0;
    int kroku = 0;
    bool progressOtevren = false;
    CVyxObj* aktualni[2] = {nullptr, nullptr};
    const std::wstring* odpovedJmeno = nullptr;
    bool odpovedZaskrtnuto = false;
    CVyxTrasa* odpovedTrasa = nullptr;

    // The material chooser: records "material <usage mask> <network-kind mask>", lets
    // vChooseru act on the list (what its editor does), and answers odpovedMaterial (none:
    // cancelled).
    bool VyberMaterial(CVyxSezMaterialu& seznam, uint32_t maskaPouziti, uint32_t maskaSiti,
                       CVyxMaterial*& vybrany) override
    {
        zapis(L"material " + std::to_wstring(maskaPouziti) + L" " + std::to_wstring(maskaSiti));
        if (vChooseru)
            vChooseru(seznam);
        vybrany = odpovedMaterial;
        return odpovedMaterial != nullptr;
    }
    CVyxMaterial* odpovedMaterial = nullptr;
    std::function<void(CVyxSezMaterialu&)> vChooseru;

protected:
    bool OtevriVyberTrasy(const std::vector<CVyxTrasa*>&, CVyxSit*, CVyxTrasa*& vybrana) override
    {
        zapis(L"vyber trasy");
        vybrana = odpovedTrasa;
        return odpovedTrasa != nullptr;
    }

private:
    void zapis(std::wstring s) { volani.push_back(std::move(s)); }
};

}  // namespace modeltest
