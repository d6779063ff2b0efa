// The cover band of the profile and the cover switch each section carries in its record.
#include "ProfilFixture.h"

#include <cmath>
#include <set>

using namespace proftest;

namespace {

// Stations (x in the block) where the cover band has a value: vertical small texts in the
// row of the band (with only the cover band on, the row is at y = 31).
std::set<int> sloupceKryti(const std::vector<Kus>& v)
{
    std::set<int> x;
    for (const Kus& k : v)
        if (k.druh == L"TEXT" && blizko(k.rotace, 1.5707963267948966, 1e-9) && blizko(k.a.y, 31.0, 1e-9) &&
            !k.text.empty() && k.text.front() != L'(')
            x.insert(int(std::lround(k.a.x)));
    return x;
}

} // namespace

// Every point shows its cover by default (the switch is on in every section, as in stored
// projects); a section whose switch is off leaves the cover of its points out, the others
// keep theirs.
TEST_F(ProfilTest, TheSectionsCoverSwitchLeavesItsCoverValuesOut)
{
    a->GetRez().m_bUmisteniZname = 1;
    a->GetRez().m_uPriznaky = 0x100000;
    ASSERT_TRUE(bod(a, 0)->GetVlastniUsek()->GetPriznak());
    nakresli(a);
    const std::set<int> vse = sloupceKryti(kusyRezu(a));
    // Break points at 0, 30, 100 m and the terrain point at 15 m (the third point has no
    // level of its own).
    for (int x : {65, 95, 125, 265})
        EXPECT_TRUE(vse.count(x)) << "cover at x " << x;

    bod(a, 0)->GetVlastniUsek()->SetPriznak(false);
    nakresli(a);
    const std::set<int> bez = sloupceKryti(kusyRezu(a));
    EXPECT_FALSE(bez.count(65)) << "the first break point, in the switched-off section";
    EXPECT_FALSE(bez.count(95)) << "the terrain point of that section";
    EXPECT_TRUE(bez.count(125)) << "the next section keeps its cover";
    EXPECT_TRUE(bez.count(265)) << "the last point belongs to the section before it";
}
