/*
 * Checks that one CVyxBaseNastav can exist at a time: Instance() gives the live object, a second
 * construction throws, and destroying the first makes room for a new one that starts without
 * remembered answers.
 */
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(CVyxBaseNastav, OneInstanceAtATime)
{
    auto first = std::make_unique<CVyxBaseNastav>();
    first->ZapamatujOdpoved(3, 0x42);
    try {
        CVyxBaseNastav second;
        FAIL() << "a second instance was allowed";
    } catch (const CVyxException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("CVyxBaseNastav: Pouze jedna instance třídy je povolena.", 0), 0u);
    }
    // The failed second construction leaves the first one intact.
    EXPECT_EQ(CVyxBaseNastav::Instance(), first.get());
    EXPECT_EQ(first->DejOdpoved(3), 0x42);
    first.reset();
    EXPECT_EQ(CVyxBaseNastav::Instance(), nullptr);
    CVyxBaseNastav again;
    EXPECT_FALSE(again.JeOdpoved(3));
}

TEST(CVyxBaseNastav, RememberedAnswers)
{
    CVyxBaseNastav s;
    // A number without an answer yields 0, so JeOdpoved is the way to tell whether one is
    // remembered.
    EXPECT_EQ(s.DejOdpoved(2), 0);
    s.ZapamatujOdpoved(2, 0x82);
    EXPECT_TRUE(s.JeOdpoved(2));
    s.ZapomenOdpoved(2);
    EXPECT_FALSE(s.JeOdpoved(2));
    // Forgetting a number that was never remembered must do no harm.
    s.ZapomenOdpoved(99);
}
