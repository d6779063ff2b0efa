// Service connections: routes whose first point lies on a main route.
#pragma once

#include "_Cut/CVyxTrasa.h"

// A service connection: a route whose first point lies on a main route.
class CVyxPripojka : public CVyxTrasa {
public:
    static constexpr uint32_t DRUH = ccPripojka;
    CVyxPripojka(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu);
    explicit CVyxPripojka(CVyxSit* sit);
    // Leaves the joint point's connections first.
    ~CVyxPripojka() override;

    // The break point or terrain point of the main route where the connection starts.
    CVyxBod* GetBodNapojeni() const { return m_pBodNapojeni; }
    void SetBodNapojeni(CVyxBod* bod) { m_pBodNapojeni = bod; }

private:
    CVyxBod* m_pBodNapojeni = nullptr;
};
