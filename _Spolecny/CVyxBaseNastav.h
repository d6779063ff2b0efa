// Base of the settings objects: one instance per program, and the answers that the user
// gave "to all" or "do not show again", remembered by message number until the end.
#pragma once

#include <cstdint>
#include <map>

class CVyxBaseNastav {
public:
    CVyxBaseNastav();   // throws when an instance exists already
    ~CVyxBaseNastav();
    CVyxBaseNastav(const CVyxBaseNastav&) = delete;
    CVyxBaseNastav& operator=(const CVyxBaseNastav&) = delete;

    // The live instance, or null; common code that has no typed settings pointer reaches
    // the remembered answers through it.
    static CVyxBaseNastav* Instance();

    bool JeOdpoved(int32_t zprava) const;
    // The remembered answer, 0 when there is none.
    int32_t DejOdpoved(int32_t zprava) const;
    void ZapamatujOdpoved(int32_t zprava, int32_t odpoved);
    void ZapomenOdpoved(int32_t zprava);

    std::map<int32_t, int32_t> m_Odpovedi;

private:
    static CVyxBaseNastav* s_pInstance;
};
