// The operation walk: random edits of a realistic project with the model's invariants
// checked after every step, over a fixed set of seeds; and the shrunk sequences of the
// faults it found, each kept as a regression.
//
// By hand: VYX_WALK_SEED (the first seed), VYX_WALK_SEEDS (how many) and VYX_WALK_STEPS
// (steps per seed) replace the fixed set.
#include "ProchazkaModelu.h"

#include "os/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using walk::Krok;
using walk::Nalez;

uint64_t Promenna(const char* nazev, uint64_t vychozi)
{
    const char* v = std::getenv(nazev);
    return v && *v ? std::strtoull(v, nullptr, 0) : vychozi;
}

void OcekavejBezNalezu(const std::vector<Krok>& kroky)
{
    const Nalez n = walk::Prehraj(kroky);
    EXPECT_TRUE(n.Nic()) << walk::Popis(n);
}

// A sequence given by hand (VYX_WALK_REPLAY="operation:seed,operation:seed,..."), with
// VYX_WALK_LOG=1 (the words of each step) or 2 (and the model after it).
TEST(Walk, Replay)
{
    const char* v = std::getenv("VYX_WALK_REPLAY");
    if (!v || !*v)
        GTEST_SKIP() << "VYX_WALK_REPLAY not set";
    std::vector<Krok> kroky;
    std::string text = v;
    std::size_t od = 0;
    while (od < text.size()) {
        std::size_t konec = text.find(',', od);
        if (konec == std::string::npos)
            konec = text.size();
        const std::string kus = text.substr(od, konec - od);
        const std::size_t dvojtecka = kus.rfind(':');
        kroky.push_back({kus.substr(0, dvojtecka), std::strtoull(kus.c_str() + dvojtecka + 1, nullptr, 0)});
        od = konec + 1;
    }
    OcekavejBezNalezu(kroky);
}

// The walks of the suite: a fixed set of seeds, each of the same length. The sanitizer build
// runs about ten times slower and takes the first half of the set, to stay within a minute.
#ifdef VYX_WALK_SANITIZED
constexpr uint64_t kSeminkaSady = 5;
#else
constexpr uint64_t kSeminkaSady = 10;
#endif

TEST(Walk, EveryStepKeepsTheModelWhole)
{
    const uint64_t prvni = Promenna("VYX_WALK_SEED", 1);
    const uint64_t semen = Promenna("VYX_WALK_SEEDS", kSeminkaSady);
    const std::size_t kroku = std::size_t(Promenna("VYX_WALK_STEPS", 180));
    const auto zacatek = std::chrono::steady_clock::now();
    std::size_t celkem = 0;
    for (uint64_t semeno = prvni; semeno < prvni + semen; ++semeno) {
        const std::vector<Krok> kroky = walk::KrokyProchazky(semeno, kroku);
        const Nalez n = walk::PrehrajOddelene(kroky);
        celkem += n.Nic() ? kroky.size() : n.krok;
        if (n.Nic())
            continue;
        if (std::getenv("VYX_WALK_NOSHRINK")) {
            ADD_FAILURE() << "seed " << semeno << ", " << walk::Popis(n);
            continue;
        }
        const std::vector<Krok> kratke = walk::Zkrat(kroky, n);
        const Nalez posledni = walk::PrehrajOddelene(kratke);
        ADD_FAILURE() << "seed " << semeno << ", " << walk::Popis(n) << "\n\nshrunk to " << kratke.size()
                      << " steps: " << walk::Popis(posledni) << "\n\n"
                      << walk::JakoTest(kratke, posledni);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
    std::printf("[walk] seeds %llu..%llu, %zu steps, %.1f s\n", static_cast<unsigned long long>(prvni),
                static_cast<unsigned long long>(prvni + semen - 1), celkem, s);
}

// Each replay runs in a forked child that leaves with _exit: the folders it made (a world's,
// the installation made once per process) went nowhere, one per seed and thousands per
// shrink. The parent's own folder stays.
TEST(Walk, AReplayInAChildLeavesNoFolderBehind)
{
    const vxtest::TempDir rodice;
    for (const bool hned : {false, true}) {
        SCOPED_TRACE(hned ? "reported at once" : "reported at the end");
        const Nalez n = walk::PrehrajOddelene({}, [hned](const std::vector<Krok>&) {
            // One held to the end as a static is, one held by the step as a world is.
            const auto* trvala = new vxtest::TempDir;
            const vxtest::TempDir svet;
            Nalez f;
            f.druh = "[slozky]";
            f.text = os::utf8FromPath(trvala->path()) + "\n" + os::utf8FromPath(svet.path());
            if (hned)
                walk::NahlasHned(f);
            return f;
        });
        ASSERT_EQ(n.druh, "[slozky]");
        const std::size_t zlom = n.text.find('\n');
        ASSERT_NE(zlom, std::string::npos);
        for (const std::string& slozka : {n.text.substr(0, zlom), n.text.substr(zlom + 1)}) {
            ASSERT_FALSE(slozka.empty());
            EXPECT_FALSE(std::filesystem::exists(os::pathFromUtf8(slozka))) << slozka;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(rodice.path()));
}

} // namespace

// ---------------------------------------------------------------------------------------
// The faults the walk found, each as its shrunk sequence.

namespace {

// The project's own file opened with its edits unsaved: the save offered as the project
// empties wrote them into that file, and the open read the version chosen before it.
TEST(WalkRegression, OpeningTheProjectsFileReadsTheEditsSavedOnTheWay)
{
    OcekavejBezNalezu({
        {"uloz jako", 0x413952a4ebe7cb2eull},
        {"jmeno lomu", 0x78b810b9717773ebull},
        {"otevri", 0x5f76d96b3f0f91e2ull},
    });
}

// A route that passes its own first point again: the terrain point picked on the later
// section went onto the first, taken by the position the two share.
TEST(WalkRegression, APickOnARoutePassingAPointTwiceTakesTheSectionPicked)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0xdd38e8580d87dcdaull},
        {"import", 0xf9fdc9985236e86eull},
        {"pridej body trasy", 0xd58f8cdfc7493154ull},
        {"vloz terenni bod", 0xa552a664b321b7e3ull},
    });
}

// A branch started within the point tolerance of a break point with a second terrain
// point: the open merged the two records onto the branch's, and the second terrain point's
// own record stayed at the old position.
TEST(WalkRegression, ASecondTerrainPointGoesWithItsPointMergedOnOpening)
{
    OcekavejBezNalezu({
        {"smaz pripojku", 0x3792a44813896688ull},
        {"nova trasa", 0xacaf3db26d573670ull},
        {"nova trasa", 0x67ec26ba373dbb87ull},
    });
}

// A connection led back through its joint: the repair on opening dropped its first point as
// a duplicate of the later one, and its second point, moved onto the joint, left a section
// of no length.
TEST(WalkRegression, AConnectionComingBackToItsJointKeepsItsStart)
{
    OcekavejBezNalezu({
        {"nova trasa", 0x90cd639772ca5016ull},
        {"vloz lom stanicenim", 0x8fe9e669b9330d68ull},
        {"pridej body trasy", 0x095f24594074cb5eull},
        {"oprav sit", 0xf4217e5c600c0f4cull},
    });
}

// A route turning back on itself at a point, moved towards where it came from: the terrain
// points of one section were handed to the other as on a straight line, beyond its ends.
TEST(WalkRegression, APointWhereTheRouteTurnsBackMovedAlongItsLine)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xdcb56f92327097aaull},
        {"nova sit", 0x31da27595664051bull},
        {"nova trasa", 0xbf63cf55c6b9fd61ull},
        {"krizeni", 0xb459a4fa6fca5853ull},
        {"posun bodu", 0x3187c6de30089255ull},
    });
}

// A break point inserted a little aside of a straight section, within the angle the
// direction test allows: taken as in line, the section's terrain points stayed off the two
// new sections.
TEST(WalkRegression, ABreakPointALittleAsideIsABend)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xdba52464144f0418ull},
        {"smaz sit", 0x1117843570042bdaull},
        {"nova sit", 0x2428b2198d0fbfc6ull},
        {"nova trasa", 0x836927ae618f37abull},
        {"vloz terenni bod", 0x652e13ac1e21cb76ull},
        {"pridej pripojku", 0x452b4a953fe7816bull},
        {"posun uzlu", 0xc84cbd577ea6ced9ull},
        {"vloz lom", 0xe6537cf011e9aee7ull},
    });
}

// A route joined to the one it flowed into, at that one's start: the ring flowed into
// itself.
TEST(WalkRegression, JoiningARouteToTheOneItFlowsInto)
{
    OcekavejBezNalezu({
        {"vloz lom stanicenim", 0x6b1440758e36a3baull},
        {"pridej body trasy", 0x52b9850b5ee5593aull},
        {"nova trasa", 0x1110c45dcc03f1fdull},
        {"rozhrani", 0xc0bb03fb2112ce1aull},
        {"rozdel trasu", 0xf46d1565482e6770ull},
        {"vloz lom", 0x8aca554408ae3878ull},
        {"pridej body trasy", 0xe37c98f73d516ec9ull},
        {"vloz lom", 0xa19ab44a61eb0d76ull},
        {"pridej body trasy", 0x2686f4d719a3d10dull},
        {"pridej pripojku", 0xc51675f576eef138ull},
        {"rozdel trasu", 0x012312bcbc18c3f5ull},
        {"smaz pripojku", 0xe334cb44bc696877ull},
        {"smaz pripojku", 0x77246672570b1c0cull},
        {"zrus odbocku", 0x6ac409ec32d2b1e7ull},
        {"nova trasa", 0x7852885ef6def4deull},
        {"import", 0xd1bd3d52f5db88b3ull},
        {"rozdel trasu", 0xb1f6269791934a41ull},
        {"regenerace", 0x627e86aa85bc0faaull},
        {"nova trasa", 0x68238103dc7616e9ull},
        {"regenerace", 0xeda6ee1ec7590b30ull},
        {"nova trasa", 0x2ec212ec024ab6b5ull},
        {"import", 0xe34c1fe5e0bdf128ull},
        {"spoj trasy", 0x45e603c6e3b913dbull},
    });
}

// The connections' levels from a joint without a level: the first point lost its held drop
// and the project still counted as saved.
TEST(WalkRegression, AConnectionsFirstPointLosingItsHoldIsAChange)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x1400d3f6a208843eull},
        {"nova sit", 0x02f260addcf89e42ull},
        {"nova trasa", 0xdd74c71cd23a550cull},
        {"pridej pripojku", 0x356e6322f5cbd319ull},
        {"uloz jako", 0xdaf00b9fbe74d3f9ull},
        {"nivelety pripojek", 0x66a5fb4e747a1b77ull},
    });
}

// A connection's joint moved where its first point could not follow (the move refused):
// the connection was joined at the new point and started away from it.
TEST(WalkRegression, AConnectionsJointMovedWhereItsFirstPointCannotFollow)
{
    OcekavejBezNalezu({
        {"rozdel trasu", 0x835412d523e8147dull},
        {"smaz pripojku", 0xf7448e109fe23801ull},
        {"pridej pripojku", 0xcadff998b36f349cull},
        {"smaz trasu", 0x542b6c4162bd13edull},
        {"import", 0xf361412093daf6eaull},
        {"zadej pripojku", 0x2232332fa814fd83ull},
        {"pridej body trasy", 0x12bd9043ef910b0cull},
        {"import", 0xefb5a20b2c7481fdull},
        {"posun uzlu", 0x47b6e89a98e5b2b8ull},
    });
}

// A break point inserted by the repair where two crossings' terrain points stood: only one
// merged into it, the other stayed on the section at the break point and went on opening.
TEST(WalkRegression, ABreakPointInsertedWhereTwoTerrainPointsStand)
{
    OcekavejBezNalezu({
        {"vloz lom", 0x9e745a19553ff8d0ull},
        {"posun uzlu", 0x9dc858cdc7e50e58ull},
        {"nova trasa", 0x18c748e577e7d2a0ull},
        {"prejmenuj trasu", 0x6b488fe0045b2e52ull},
        {"smaz sit", 0xda22bd7b8435a3abull},
        {"krizeni", 0xc2c032b96bcd9199ull},
        {"smaz pripojku", 0xe2d9e182461791a9ull},
        {"prejmenuj trasu", 0xe690c82c0ae60473ull},
        {"rozdel trasu", 0x626b25bf3b40f239ull},
        {"regenerace", 0xb8bc3e082bf7e572ull},
    });
}

// Two routes flowing into each other at one place: the mouth moved with its recipient left
// the recipient's own recipient behind (moved in the drawing and from the pages).
TEST(WalkRegression, AMouthThatIsARecipientMovesWithItsWholeJunction)
{
    OcekavejBezNalezu({
        {"nova trasa", 0x1536de7971018b4full},
        {"smaz trasu", 0x42f243c348fa585dull},
        {"pridej body trasy", 0x7fd0131d8bdda094ull},
        {"posun uzlu", 0xf22a758ca6bddea8ull},
    });
    OcekavejBezNalezu({
        {"smaz sit", 0xbf89c86ffd6194baull},
        {"krizeni", 0xd7ca634c1a0cffdeull},
        {"nova trasa", 0x4e9fe0fa3925a5d7ull},
        {"zadej pripojku", 0xcfd6b3ffac64ec9full},
        {"nova trasa", 0x7bbcf03667de1d95ull},
        {"pridej body trasy", 0xec558106786a653aull},
        {"vloz terenni bod", 0xcb896c64fe382d0full},
        {"pridej body trasy", 0x24429cdcec0054d9ull},
        {"vloz lom", 0xc28e0cd9ad3910beull},
        {"smaz trasu", 0x9d7ecdd2b3ff1f0dull},
        {"prejmenuj sit", 0xc9de52fb0e0a413aull},
        {"rozdel trasu", 0x08b01a0a75672891ull},
        {"smaz pripojku", 0x97f25feca0e449b3ull},
        {"posun bodu", 0x63b2b40498ec8072ull},
    });
}

// A connection coming back to its joint: the pick of its later point there removed the
// first point, and the connection started away from its joint.
TEST(WalkRegression, RemovingAConnectionsPointAtItsJointKeepsItsStart)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x25d2b0da40a47a69ull},
        {"nova sit", 0xa930e24101a5dce0ull},
        {"nova trasa", 0x540330a4e00a1f95ull},
        {"rozdel trasu", 0x6e283471a289ac5cull},
        {"nova trasa", 0xff67111e5c79c422ull},
        {"import", 0x6376c36b0dc41769ull},
        {"regenerace", 0x707bd595543e4572ull},
        {"zadej pripojku", 0x2ea32d0386bb0451ull},
        {"prejmenuj pripojky", 0xe94685d258630e50ull},
        {"vloz lom", 0x5290bc457842e190ull},
        {"vymaz lom", 0xc9e78296abd01c9aull},
    });
}

// A new route's reversal going round a loop of the network came back to the part split
// off a receiving route, turned it, and joined its new first point, which still flowed
// into its old recipient, at the junction.
TEST(WalkRegression, AReversalRoundALoopKeepsTheSplitOffPart)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xa01fa06db3e88ddaull},
        {"nova sit", 0x705e71eab7b4d574ull},
        {"prejmenuj sit", 0xcd32bd3b8dd90dbdull},
        {"pridej body trasy", 0x2e3183d6b49a919cull},
        {"smaz trasu", 0x0f47cceb4b1cd894ull},
        {"rozdel trasu", 0x5999147b8136d087ull},
        {"pridej pripojku", 0x900cb6a3b034746eull},
        {"vymaz lom", 0x5b1ab0d631c4d97eull},
        {"prejmenuj sit", 0xc4e019711a786686ull},
        {"smaz pripojku", 0xbb337df870f6e47dull},
        {"smaz trasu", 0x86d7b0c51d1425a0ull},
        {"nova trasa", 0xb0c41ad545d296efull},
        {"nova trasa", 0x0743f6792d64ca36ull},
    });
}

// A terrain point's record merged by the regeneration into its section's end record, the
// points' check not in the switch word: the point stood on at the break point, and the
// next open folded it into the break point.
TEST(WalkRegression, ATerrainPointMergedOntoItsSectionsEnd)
{
    OcekavejBezNalezu({
        {"pridej pripojku", 0x91c78e9f5cbd2357ull},
        {"smaz trasu", 0xcf8beb1063512902ull},
        {"vloz lom", 0x8a47e36f670dc7f9ull},
        {"smaz pripojku", 0x2cb3ff339ebf17e2ull},
        {"nova sit", 0x86d814a3441a7616ull},
        {"import", 0x4442f703a699c1a2ull},
        {"nova trasa", 0xf3e3c5e1676559b0ull},
        {"import", 0xf893b1c33042d360ull},
        {"pridej body trasy", 0x2b483fc8b49e80f3ull},
        {"smaz sit", 0x8a21a1115bdbbd18ull},
        {"posun napojeni", 0xac49a6e30b00bc18ull},
        {"pridej pripojku", 0x4e41a1217261158bull},
        {"pridej body trasy", 0xb76503013c824deaull},
        {"regenerace", 0xc36cc67ee6382de1ull},
        {"regenerace", 0x100b9fed50a812b0ull},
        {"rez", 0x154ac2242f3dbc9cull},
        {"import", 0xcaa5a36296bee27eull},
        {"nova trasa", 0x74a483227556298aull},
        {"regenerace", 0x064119ad47fe137bull},
    });
}

// The regeneration's merge of coincident records moved a break point within the tolerance:
// a terrain point near the tolerance off its section lay off it afterwards (the next open
// deleted it). Two walks, one crossing imports and moves, one a split route.
TEST(WalkRegression, TerrainPointsFollowABreakPointTheMergeMoves)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x79519553019cc24eull},
        {"nova sit", 0x0f9756f2e11a3410ull},
        {"uloz jako", 0x6263d8ec5f791d58ull},
        {"sluc", 0x2b924d1ec03fe4c2ull},
        {"nova trasa", 0x5984c4e30c16e39bull},
        {"nova sit", 0x23427fd4718280abull},
        {"vloz lom stanicenim", 0x73bedbf22b578690ull},
        {"vloz lom stanicenim", 0x46f1e46a1e69bceeull},
        {"rozdel trasu", 0xd636e2765a08074bull},
        {"dopln terenni body", 0xc3ec11231ffbaf07ull},
        {"nova trasa", 0x45946f95ad3cc533ull},
        {"prejmenuj sit", 0x45ce4439ca39bc4bull},
        {"regenerace", 0xcc546f1f91d4bcfcull},
    });
    OcekavejBezNalezu({
        {"smaz sit", 0x2b8dab3d83d75143ull},
        {"nova sit", 0x0658ba649e9d01aeull},
        {"smaz sit", 0x6fbfb9d05d147dedull},
        {"nova sit", 0x0d49bb590b894221ull},
        {"import", 0xbfadc970d69afe4cull},
        {"nova trasa", 0xe3f8f8b4885267c6ull},
        {"pridej chranicku", 0x864498fa0d0e9995ull},
        {"rozdel trasu", 0xffdf0caf5c7477ffull},
        {"nova sit", 0xfe86b010563ed516ull},
        {"vloz lom", 0xc57b9a02489cf8d7ull},
        {"nova trasa", 0x6f18d21086b6edf1ull},
        {"nova trasa", 0xcf57e7b4a3856d8dull},
        {"vymaz lom", 0xc009de78ec85dd02ull},
        {"posun uzlu", 0x3db3dde6f44de5d7ull},
        {"prejmenuj trasu", 0xf55b9cbb56be9d12ull},
        {"pridej body trasy", 0x13f564e4d904fda3ull},
        {"nova trasa", 0x426bdf73e4eb3441ull},
        {"vloz lom", 0x68950ded3df82d08ull},
        {"regenerace", 0x0b2761f18ae47adfull},
        {"regenerace", 0x750cf61534fb0ea7ull},
        {"smaz sit", 0x4942199f2a6ed635ull},
        {"smaz trasu", 0xa46bb643c0b860a1ull},
        {"pridej body trasy", 0xd2e876945d507af4ull},
        {"pridej pripojku", 0x096bdee4f21e0d28ull},
        {"vloz lom", 0xb6cb9caec559f0ccull},
        {"import", 0x08f897155f115825ull},
        {"posun uzlu", 0xae3dedcde73004bbull},
        {"import", 0x9886687c76f8156full},
        {"posun uzlu", 0x449b9839a2fc7871ull},
        {"regenerace", 0xc63a818adc3d0994ull},
    });
}

// The network's size given to a connection of a material of its own (the network's
// material changed for the routes only): the connection took the network material's
// profile and read back from the file with another size.
TEST(WalkRegression, TheNetworksSizeForAConnectionOfItsOwnMaterial)
{
    OcekavejBezNalezu({
        {"import", 0x2a42fb8860cf71b0ull},
        {"nova sit", 0x732286efb79379d2ull},
        {"material", 0x94a635e3767591f1ull},
        {"prejmenuj sit", 0xcf02e555a7958d1cull},
        {"material", 0x20df026ee640649dull},
    });
}

// The merge brought a crossing's terrain point and its section's start, apart, onto one
// record between them: the point stood at the break point, and the open merged it there
// (the file gave back another model).
TEST(WalkRegression, ATerrainPointTheMergeBringsOntoItsBreakPoint)
{
    OcekavejBezNalezu({
        {"zadej pripojku", 0x7eecfbf1ef9ccc6eull},
        {"uloz", 0xbd93cad720607c0aull},
        {"import", 0xe85fc8c5a74ee26bull},
        {"pridej pripojku", 0x3b9848d6d832e568ull},
        {"smaz pripojku", 0x9e5a5e8e767e0da4ull},
        {"smaz trasu", 0x077302802185c8f6ull},
        {"sluc", 0xb491d22cfc9cbf85ull},
        {"vloz lom", 0x9214ead3009a2948ull},
        {"krizeni", 0x69393e17f60f2425ull},
        {"regenerace", 0x051655d60d3fdc1full},
    });
}

// A new route ended a little beside another route's section: the break point found there
// bent the section, whose terrain points stayed on the old line, off the new sections.
TEST(WalkRegression, ANewRouteEndingBesideASectionBendsItsTerrainPoints)
{
    OcekavejBezNalezu({
        {"zadej pripojku", 0xeec57fc99093dfdeull},
        {"pridej body trasy", 0xd094ed6039f4626dull},
        {"nova trasa", 0x7d065deeaeb43692ull},
        {"regenerace", 0xaac65841ab255a14ull},
        {"spoj trasy", 0x0621a74ee1c062e0ull},
        {"pridej body trasy", 0x91df69a9b998fe0full},
        {"rozdel trasu", 0x3a7046a6d9931b6bull},
        {"nova trasa", 0xce3e2eaf07791597ull},
        {"pridej pripojku", 0xdb63de97858d7439ull},
        {"import", 0xbdbc8dc33fea4227ull},
        {"vymaz lom", 0x5a7741690b6eb9f9ull},
        {"nova sit", 0xb5e02781a5dff2f6ull},
        {"smaz pripojku", 0x35beb0eb703ab27aull},
        {"posun uzlu", 0xb8fcb4a6ab1606e8ull},
        {"rozdel trasu", 0x5facc8d3e589e5d3ull},
        {"pridej pripojku", 0x627ec9c6ed17763eull},
        {"smaz sit", 0xb8a64b2096a2f36dull},
        {"smaz pripojku", 0x2a2df61ea4162338ull},
        {"nova sit", 0xc2794e79720af7f4ull},
        {"smaz pripojku", 0x80eefa0341ce479eull},
        {"import", 0x6197ce83e94decd9ull},
        {"vloz lom stanicenim", 0xaa7582d44cb3abeaull},
        {"import", 0x021a9b1fdbdb8c6cull},
        {"vloz lom stanicenim", 0xa0784bd470652c59ull},
        {"nova trasa", 0x25cdd504535e3b8aull},
    });
}

} // namespace

// A connection's joint within the tolerance off a section put a break point there: the
// section bent, and a terrain point that stood near the tolerance off it lay off the new course
TEST(WalkRegression, ATerrainPointBesideAJointTheRegenerationInserts)
{
    OcekavejBezNalezu({
        {"rozdel trasu", 0xe632a6a9717dc543ull},
        {"vymaz lom", 0x93997c0d2ca79282ull},
        {"vloz lom stanicenim", 0x106632387ebba263ull},
        {"nova trasa", 0xdc2cae93a68631ebull},
        {"nova sit", 0x0cb34237b7efd897ull},
        {"uloz", 0x2f1d71806099d71aull},
        {"pridej body trasy", 0x11685e43f263864bull},
        {"krizeni", 0xef2d30af1409e113ull},
        {"pridej pripojku", 0xe15ec3e21402137aull},
        {"import", 0xc6b5f2a4b7b1e443ull},
        {"xusek", 0xff316f33dd4b4c76ull},
        {"import", 0x95f110ecda6fa507ull},
        {"posun uzlu", 0xbb34f67d451deae7ull},
        {"uloz jako", 0xe0cbdfdee470117dull},
        {"smaz pripojku", 0x409f9485bd5af91full},
        {"krizeni", 0xdb780802b03da541ull},
        {"smaz trasu", 0x9361450e58839720ull},
        {"prejmenuj sit", 0xe76c57af2c770500ull},
        {"import", 0x61789dcb2eae63deull},
        {"smaz trasu", 0x0771ed2ba03cdb1full},
        {"prejmenuj trasu", 0x5d354a81418850e9ull},
        {"smaz sit", 0xfe46436b6273292aull},
        {"smaz trasu", 0x620cd686b7dee634ull},
        {"pridej body trasy", 0xc338bcbcf22160cbull},
        {"vloz lom", 0x66771ea9860a81acull},
        {"posun uzlu", 0x6060506608a69b81ull},
        {"uloz jako", 0x6d713fdf77b304aeull},
        {"novy projekt", 0x3b4bddccf99817c4ull},
        {"sluc", 0xd2fc8ef104af2668ull},
        {"import", 0xa0ed7dcf2b83e7edull},
        {"pridej body trasy", 0x6015ec8eb78a4d18ull},
        {"regenerace", 0x43e6da70a18ce241ull},
    });
}

// The regeneration's area stopped at a terrain point outside it after it had removed
// records: those stay removed, so the project no longer counts as saved.
TEST(WalkRegression, ARegenerationStoppedAfterRemovingRecordsIsAChange)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x98b8608b98524b82ull},
        {"nova sit", 0x9a4a0d462ebb09a2ull},
        {"smaz sit", 0x9282b1bc1a8e732bull},
        {"nova trasa", 0xc08b59908db937f4ull},
        {"vloz terenni bod", 0x5cf5bbebaa0518adull},
        {"obrat trasu", 0x9702a1576c8f1f24ull},
        {"uloz jako", 0xe57c09ba07bd70c4ull},
        {"regenerace", 0x3bd38f9952f6ea0eull},
    });
}

// A terrain height typed far below the grade line (12.5 m) gives a crossing point on a
// route a height below its pipe: its excavation area is negative, near -1000, and still
// sums only heights and levels that are set.
TEST(WalkRegression, ANegativeExcavationAreaFromTerrainBelowTheGradeLine)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xc05fc6eb65dd284cull},
        {"smaz pripojku", 0xc051c9af7ed955fcull},
        {"pridej body trasy", 0x306b6f2329c46487ull},
        {"import", 0xe436858a9e6affe2ull},
        {"regenerace", 0x2e991a1a8873eff8ull},
        {"vloz lom", 0xbb155fbcb8671815ull},
        {"smaz sit", 0xda954391f4eb3d94ull},
        {"smaz sit", 0x2e17ca91c149d10dull},
        {"smaz sit", 0x3053a473edaca5aaull},
        {"import", 0xf13151fb7109d99aull},
        {"pridej body trasy", 0xea4521f47922acbeull},
        {"uloz jako", 0x3a138711a87db4a1ull},
        {"prejmenuj sit", 0xf9320e495a2acac1ull},
        {"import", 0x798dd7ce34a24d88ull},
        {"vytvor odbocku", 0xcbc060f87c70a630ull},
        {"teren", 0xcd9c84c0ac44ea73ull},
        {"obrat trasu", 0xd717fef7d2729257ull},
        {"sluc", 0xc6912263271504eaull},
        {"vystupy", 0xc489440f12983d3cull},
    });
}

// A branch made onto a route that passes the junction twice, its first point there already
// a mouth: the branch took that mouth, whose old recipient kept listing it.
TEST(WalkRegression, ABranchOntoARoutePassingTwiceLeavesItsMouthAlone)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x7a264529e281fc7bull},
        {"smaz sit", 0xcf6ccd2ca8f9fd93ull},
        {"nova sit", 0x1b9752050dc46868ull},
        {"prejmenuj sit", 0x985b2629a3add18aull},
        {"nova trasa", 0x819cada93ff0a9b7ull},
        {"nova trasa", 0x6a024ba3f89333f2ull},
        {"vytvor odbocku", 0x87b732c3a59acb66ull},
    });
}

// A route made a branch of the route that flows into its first point: the mouths moved to
// the new recipient took that route's own mouth along, and it flowed into itself.
TEST(WalkRegression, ABranchLeavesItsRecipientsOwnMouthWhereItIs)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xfdb0dafd5272559eull},
        {"import", 0x0700686f83c84c74ull},
        {"nova trasa", 0x3d13ec60bef25866ull},
        {"rozdel trasu", 0xc85f5200055aa3d3ull},
        {"obrat trasu", 0x8b074eea4693895cull},
        {"vytvor odbocku", 0xc36b1c7993943eadull},
    });
}

// A connection entered on a route that passes the picked section's start twice: its joint
// went on the first visit's section, metres off its line.
TEST(WalkRegression, AConnectionsJointOnARoutePassingTwiceLiesOnThePickedSection)
{
    OcekavejBezNalezu({
        {"nova sit", 0xa1708c409a49844full},
        {"nova sit", 0x69d20127b55264acull},
        {"smaz sit", 0xfd701925e8a9d3daull},
        {"smaz sit", 0x42610b50e5963f31ull},
        {"smaz trasu", 0x07b60a856c96797cull},
        {"nova sit", 0x7c597e1526b6b2aeull},
        {"prejmenuj sit", 0x460d4d18e75e525full},
        {"nova sit", 0x147671e320f842f7ull},
        {"vymaz lom", 0xd3f4f9f3dcfd6182ull},
        {"smaz sit", 0x477552afb38a96f3ull},
        {"pridej body trasy", 0x6eac819686123408ull},
        {"prejmenuj sit", 0x076f65baf138b740ull},
        {"nova trasa", 0xc0827fc2fd9ff6ecull},
        {"krizeni", 0xee694be43a1afe5eull},
        {"nova sit", 0x897d5af9b241a553ull},
        {"zadej pripojku", 0x5f0c153f2f9d4476ull},
    });
}

// Crossings where another route's break point stands exactly the point tolerance past a
// section's start: the added terrain point took that point's record and stood within the
// tolerance of the start, and the next open merged it into the break point.
TEST(WalkRegression, ACrossingPointTakingARecordAtABreakPointsToleranceIsTheBreakPoints)
{
    OcekavejBezNalezu({
        {"obrat trasu", 0x3df4f55df9c9baa0ull},
        {"smaz sit", 0x9ab4972d48a18d08ull},
        {"pridej pripojku", 0x54b55251420b5e06ull},
        {"nova trasa", 0xa35bb9975df75440ull},
        {"smaz trasu", 0xe586acce6cefb20eull},
        {"pridej pripojku", 0x81abef16e4bf2c95ull},
        {"nova sit", 0xc21b58bfd1769037ull},
        {"nova sit", 0xb706450b6be8ea90ull},
        {"smaz pripojku", 0xba1a69489df6b250ull},
        {"nova trasa", 0x7b1e6973b75eb4b0ull},
        {"pridej pripojku", 0xccec6bbbf4b03c1dull},
        {"nova sit", 0x8a070ac1af4f14c5ull},
        {"import", 0xc4a9595daec5c5beull},
        {"smaz pripojku", 0x2bfb47ed8ec5bdddull},
        {"smaz sit", 0x9b38c0e4e50a8df9ull},
        {"rozdel trasu", 0xd96031651f04ee46ull},
        {"vloz lom stanicenim", 0xcd6ad64c174e8fe5ull},
        {"spoj trasy", 0xe1467c8e8fd6bbc8ull},
        {"vymaz lom", 0x9e1b8de904d8d085ull},
        {"vloz lom stanicenim", 0xd044641285ef95a6ull},
        {"nova trasa", 0x0f89a59000dd8c4cull},
        {"pridej body trasy", 0x48d5a8854af7e2fbull},
        {"krizeni", 0x1559a3e99d2a906aull},
    });
}

// A reversal whose last label stretch was shorter than 5 cm left the list without a
// boundary at its start; the open repaired a route that came back to its first point by
// dropping that point, and removing the first section emptied the list: the file did
// not open.
TEST(WalkRegression, AReversedShortLastLabelStretchKeepsTheStartSoTheFileOpens)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x981f86cbbe77c919ull},
        {"nova sit", 0x4626710d25ccc9ccull},
        {"nova sit", 0x053ee6d1a266b613ull},
        {"import", 0x9fdb54e5f28dc449ull},
        {"prejmenuj trasu", 0xf7714ebded634e24ull},
        {"smaz trasu", 0xde582ed128f8732aull},
        {"posun uzlu", 0x8bd7162e4c0cefe9ull},
        {"obrat trasu", 0xd6263beb237fd0d0ull},
        {"pridej pripojku", 0x494f19eb7bdc5177ull},
        {"rozhrani", 0x32139c5ef7f2771dull},
        {"obrat trasu", 0x98280fbbc7101220ull},
        {"rozdel trasu", 0x1304aad83c85b6adull},
        {"smaz pripojku", 0x3ffa4482e7b19b76ull},
        {"smaz sit", 0x8eda202ac1fcbd6cull},
        {"smaz trasu", 0x42ccdf1301cdccfcull},
        {"nova trasa", 0xb3d7c8490ee93342ull},
        {"smaz trasu", 0x72fe54327534a666ull},
        {"nova trasa", 0xe3c872fa2fb5e084ull},
        {"vloz lom", 0xce8739bacc385438ull},
        {"pridej body trasy", 0xa683146d9c7d7ee8ull},
    });
}

// A slope of -5 per mille laid from 247.35 along sections of 124 km reaches -998.86: a
// level near -1000 computed from set levels, which the check took for one not set.
TEST(WalkRegression, ASlopeAlongLongSectionsReachesALevelNearMinus1000)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x30a036a5d1457386ull},
        {"nova sit", 0x0f35aa384c457181ull},
        {"nova sit", 0x12e3c012ef84e229ull},
        {"import", 0x95b5ee489071d84bull},
        {"pridej pripojku", 0x22a66434e8e868ebull},
        {"vloz terenni bod", 0xf6183b43954c009dull},
        {"nova trasa", 0xe65a065c10e9245full},
        {"vymaz terenni bod", 0x9c05f6bdf09bf04cull},
        {"nova trasa", 0x84e54ef54692a591ull},
        {"smaz sit", 0x176ae1266c7f6221ull},
        {"pridej body trasy", 0x284f776c11ae860cull},
        {"vloz terenni bod", 0x1772b4700286e584ull},
        {"pridej body trasy", 0x3458f4d1d759e162ull},
        {"obrat trasu", 0xba1227923f98555aull},
        {"regenerace", 0x00349e58d94b6edaull},
        {"smaz trasu", 0x47d9ceaa509bafd8ull},
        {"pridej body trasy", 0x3a809a9138c929ddull},
        {"pridej pripojku", 0x7a2974bc35c65fa1ull},
        {"sklon", 0x05ebff2092d5ea55ull},
    });
}

// The regeneration merged a break point's record into a crossing point's a few centimetres
// off, shortening the route under its end boundary; split there, the new route's last
// boundary lay beyond its end, and its reversal mirrored it before the start.
TEST(WalkRegression, AReversalOfARouteShortenedUnderItsEndBoundary)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xa2a276f23d5b0cf6ull},
        {"smaz sit", 0x4c78623ef949f319ull},
        {"nova sit", 0x9e59b98ad5a11128ull},
        {"import", 0x308bf2568b6cb66aull},
        {"import", 0x05c68a8d6f09c7f9ull},
        {"smaz trasu", 0xcdf4e74aebfe4c89ull},
        {"import", 0x28a0df23c630bb85ull},
        {"sluc", 0x22bd26b8449632daull},
        {"smaz sit", 0x95fd12744530e646ull},
        {"nova sit", 0x9e3dbc16cf4e8adcull},
        {"vymaz lom", 0xe966df1a5401e5d8ull},
        {"pridej body trasy", 0x5a0cb4fc827453f1ull},
        {"nova trasa", 0x3731436d6f346d3cull},
        {"obrat trasu", 0x1bc87da070715ff6ull},
        {"smaz sit", 0x1677f0d21820f352ull},
        {"smaz sit", 0x2301057d95dcb827ull},
        {"vloz lom stanicenim", 0xdbb332e4dfc24d4cull},
        {"smaz sit", 0x2b27cdf931879fa8ull},
        {"spoj trasy", 0x7500b2cbe2ef5143ull},
        {"dopln terenni body", 0xf4460fb580545378ull},
        {"vloz lom", 0x52ae692f824b45f9ull},
        {"rozhrani", 0x1955dfa7e7d10144ull},
        {"krizeni", 0x9a29934108cf0a8aull},
        {"regenerace", 0xf95ba293b2606607ull},
        {"rozdel trasu", 0xb3b71a733a4e1857ull},
        {"regenerace", 0x47e5393826470105ull},
    });
}

// The end of an imported route moved along its line onto its last terrain point, 3 cm to
// the other side: the section turned a little, and a terrain point that stood 3 cm off the
// old course lay 4.5 cm off the new one.
TEST(WalkRegression, ASectionTurnedByAMoveAlongItsLineKeepsItsTerrainPointsOnIt)
{
    OcekavejBezNalezu({
        {"nova sit", 0xd99909aff8a5c3ffull},
        {"prejmenuj sit", 0x3cc93a0a24adf1c7ull},
        {"nova sit", 0x990319b27cedcd09ull},
        {"import", 0x715b3375b53f8ff2ull},
        {"smaz sit", 0x7cb459ab5be302e0ull},
        {"nova trasa", 0x6f435d515c544e6eull},
        {"smaz sit", 0xea29d5648c73e87cull},
        {"vymaz lom", 0xb38e45b52a245eebull},
        {"vloz lom stanicenim", 0xdd490caff6069bb3ull},
        {"smaz trasu", 0x21538e92ac2a910cull},
        {"vloz lom", 0xca9918d3ff3422eeull},
        {"import", 0x665c902a659842c5ull},
        {"prejmenuj sit", 0x6b62f8b0d5b34126ull},
        {"smaz pripojku", 0x8a42f1b1e4d9d454ull},
        {"posun uzlu", 0x700fced85fc5d656ull},
    });
}

// A height typed at a connection's first point, which shares its record with a terrain
// point of the main route: the main route's next interpolated height stayed derived from
// the height that was there before (250.5 between 250.4 and 250.4).
TEST(WalkRegression, AHeightTypedAtAConnectionsJointReDerivesTheMainRoutesHeights)
{
    OcekavejBezNalezu({
        {"teren", 0x3635138e9f5e65bbull},
    });
}

// An imported sewer route is read among the water routes and moved into the sewer network
// with the water network's number: the next route of the sewer network took the same
// number (its profile block and its labels' keys).
TEST(WalkRegression, AnImportedRouteMovedIntoTheSewerNetworkTakesANumberOfThatNetwork)
{
    OcekavejBezNalezu({
        {"import", 0xd1b73fee2e402fa2ull},
        {"nova trasa", 0x9bde2dbe35049cf3ull},
    });
}

// A new route's picks set off a chain of reversals that split the routes they met; the
// tenth route of a network whose route prefix is "Trasa " got the break prefix "trasa 10.",
// which the new route refuses, and the chain stopped half way with a route unlinked.
TEST(WalkRegression, ASplitAtTheTenthRouteOfAPrefixedNetworkFindsAPrefixThatFits)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x7cb8c222e5117dabull},
        {"smaz sit", 0x81e26e3018c68214ull},
        {"nova sit", 0xbfc650b8d5a2a88dull},
        {"nova sit", 0xe1cb2de58a715181ull},
        {"nova trasa", 0x5c0090afc21eeca5ull},
        {"nova trasa", 0xc671b5d37773b4a4ull},
        {"rozdel a spoj", 0xbe0b98a6846121e2ull},
        {"nova trasa", 0x7b5a0e89905444c8ull},
        {"rozdel trasu", 0x90a62f600de4dda2ull},
        {"nova sit", 0xb91d3f25504bf4ebull},
        {"vloz lom", 0xdde6607954bfdcdbull},
        {"smaz trasu", 0xce869bd09cf80691ull},
        {"nova trasa", 0x53007e525c149105ull},
    });
}

// A sewer route of an import, whose points have no manholes, split at an inner point and
// joined back: the split's new first point is a new break point with a default manhole of
// its own, hidden behind the recipient's while it is a mouth, and the join handed it to the
// joint, which had none.
TEST(WalkRegression, ASplitJoinedBackGivesTheJointNoManholeOfTheMouth)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xbe64f0905e2b7bf4ull},
        {"import", 0x676cdba2f1a9041cull},
        {"smaz sit", 0x07a982488d6c837aull},
        {"rozdel a spoj", 0x3733e52cb8c3bf13ull},
    });
}

// A main route with a drop at the point its branch flows into, reversed twice: the first
// reversal gave the branch's start the point's old level as its drop, and the second kept
// it, the start holding the swapped levels (grade 247.4, drop 247.8 where it had 247.8).
TEST(WalkRegression, ABranchAtADropPointReversedTwiceKeepsItsLevels)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0x8c63c61483e65dbcull},
        {"obrat trasu", 0x3f7300b75614aca2ull},
    });
}

// A height typed where copies of a route that the project merged into itself stand on one
// terrain record: the other copies' interpolated heights stayed derived from the height
// that was there before (252.61 where the line gives 251.03).
TEST(WalkRegression, AHeightTypedOnARecordAMergedRouteSharesReDerivesItsHeights)
{
    OcekavejBezNalezu({
        {"vymaz lom", 0x894b3c6b51cbccfdull},
        {"uloz jako", 0xcf29edd5e36304e1ull},
        {"sluc", 0x04115b7983e0d383ull},
        {"vloz lom stanicenim", 0x844fa276c69fb79cull},
        {"sluc", 0x75028b155a1df889ull},
        {"obrat trasu", 0xf9deb94b48ed70cfull},
        {"smaz sit", 0xa1d30471bdd1b3a6ull},
        {"sluc", 0xdacb481b2d95a128ull},
        {"teren", 0x4d3b9ace82c22bb0ull},
    });
}

// "Vyber...." over lines with a loop behind a fork, the fork chosen on the main route once
// cancelled: the main route's end was linked into the loop's last visit of the fork and the
// loop's start, flagged a mouth at its creation, found nothing to flow into (the main
// dialog's check of branches stops at such a point).
TEST(WalkRegression, ALoopBuiltFromLinesWhoseStartFindsNoRecipientIsNoMouth)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xacd58c4c35ce6b7eull},
        {"import", 0xc2a6f8ab07273a8full},
        {"pridej body trasy", 0x26a3b5bdc3866d38ull},
        {"nova trasa", 0x5f1083ad2c039135ull},
        {"vyber trasy", 0xa896a6ec2d47b12bull},
    });
}

// A bend moved: the datum change at the next point moved by the difference of lengths and
// lay a rounding off the point's new station, so the point drew with the datum before it.
TEST(WalkRegression, ADatumChangeAtAPointStaysAtItsStationWhenABendMoves)
{
    OcekavejBezNalezu({
        {"posun uzlu", 0xa939563bcaf35d05ull},
    });
}

// A connection joined at a point with a drop, its first point without a level of its own
// (it reads the joint's): a route reversed twice left it the joint's level stored.
TEST(WalkRegression, AConnectionStartWithoutALevelHasNoneAfterTwoReversals)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x77801c96f56a235cull},
        {"posun napojeni", 0xf4bbc481bc745e33ull},
        {"vyber trasy", 0x44fbb60625752dacull},
        {"obrat trasu", 0x39241fd3fe604d8dull},
    });
}

// The start of a route named "Š7" by the user: the split and the join number the route on
// from 7, as every renumbering from its start does, and its automatic names a1 a2 came back
// as a8 a9 (the user's name stays, no two names alike).
TEST(WalkRegression, ASplitJoinedBackNumbersOnFromTheStartTheUserNamed)
{
    OcekavejBezNalezu({
        {"import", 0x2cf568336254ccfbull},
        {"smaz pripojku", 0xe5e33e9228d7fa28ull},
        {"pojmenuj lom", 0x876c38062891e718ull},
        {"rozdel a spoj", 0x187fc9890ed58746ull},
    });
}

// A casing after the split point goes to the new route with it and comes back after the
// route's own: the route holds every casing it held, in another order of its list.
TEST(WalkRegression, ASplitJoinedBackKeepsEveryCasingInAnotherOrderOfItsList)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x0f7508cf8c923f55ull},
        {"pridej body trasy", 0x879951d332dcd5f5ull},
        {"posun uzlu", 0x6f348c6e2034a64dull},
        {"smaz pripojku", 0xa5d6de303b932b70ull},
        {"vloz lom", 0x02b46b0e68bea01eull},
        {"nova trasa", 0x57c0cf121e5c0fccull},
        {"smaz pripojku", 0x8b99dafeb339fcabull},
        {"rozdel a spoj", 0x1297fc926814655dull},
        {"vloz lom stanicenim", 0xc174e7c3ed46f53full},
        {"uloz jako", 0x818e9f7099d2caaaull},
        {"rez", 0x197ec8d22a1deabcull},
        {"vloz lom", 0x06c326e707cd7f76ull},
        {"prejmenuj sit", 0xef39867ea1c9d06cull},
        {"nova trasa", 0xb0e561e00374cbf9ull},
        {"dopln terenni body", 0x9c39d13061183d95ull},
        {"pridej chranicku", 0xab3205722069026cull},
        {"smaz trasu", 0x638c6a18ac3111b2ull},
        {"regenerace", 0xba3b62bad4e1d6d2ull},
        {"vloz terenni bod", 0x4cce4fa16e05e7ffull},
        {"pridej pripojku", 0xab39d51b502b7e18ull},
        {"smaz trasu", 0xe9bf63c0d6033f45ull},
        {"xsit z vykresu", 0xd863e1914a8aa8fdull},
        {"vloz lom", 0x1867604e1d2f3713ull},
        {"vymaz lom", 0x6dd53762707628e8ull},
        {"trasa s navratem", 0x8af6121074334bf8ull},
        {"regenerace", 0x9bc176e25ae2b40bull},
        {"trasa s navratem", 0xd26109ab8add5d99ull},
        {"smaz trasu", 0x78e5f974b98e6e50ull},
        {"vyber trasy", 0x73f2d0fcb521fbe3ull},
        {"uloz jako", 0x68d458aa3bab8024ull},
        {"uloz jako", 0xd3fa33fa32390fccull},
        {"import", 0xe72dc2be31604209ull},
        {"sluc", 0x065b162dcf14b9e9ull},
        {"smaz sit", 0x4aec6948576d912bull},
        {"uloz", 0x4ad040bc901f7aeeull},
        {"uloz jako", 0x7446df1231c729f7ull},
        {"sluc", 0xb0100305cb7e6eb9ull},
        {"rozdel a spoj", 0x5ce36b7db2c7a089ull},
    });
}

// The end named "Š1" by the user while points were inserted before it (they took Š2 Š3),
// then renamed "Š7": the split and the join number the automatic points from the start
// again and give them Š1 Š2.
TEST(WalkRegression, ASplitJoinedBackNumbersTheAutomaticPointsAfresh)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x283e79ad1f18bb15ull},
        {"nova sit", 0xe25b0df2b9e789c0ull},
        {"import", 0x8bf9db2ebcf461e5ull},
        {"nova trasa", 0x2c680e0ec987478aull},
        {"pojmenuj lom", 0xf1e1e8e5e953c5a3ull},
        {"vloz lom", 0x0f8522cdedb09014ull},
        {"jmeno lomu", 0x9b9cbb062f9ee213ull},
        {"rozdel a spoj", 0xea268142bd1b1da1ull},
    });
}

// A project right after an import, saved, opened and saved again writes the same bytes:
// the imported networks had no label layers named, which the open then filled in.
TEST(WalkRegression, AnImportedProjectOpensToTheBytesItWasSavedAs)
{
    OcekavejBezNalezu({
        {"import", 0xd830c8f2e3ed4dddull},
    });
}

// The regeneration's "outside the area" asks for a new place of a break point far away: the
// route's stations change, and the interpolated heights of its points follow them (they
// kept the heights of their old stations).
TEST(WalkRegression, ABreakPointPlacedAnewByTheRegenerationReDerivesItsRoutesHeights)
{
    OcekavejBezNalezu({
        {"posun napojeni", 0x033e68b7ba11b522ull},
        {"trasa s navratem", 0xa5de5eba4b13bcbcull},
        {"import", 0x9c05a887aa212e60ull},
        {"prejmenuj sit", 0x1a76ca05d1db7fc4ull},
        {"vyber trasy", 0x8c50a24d9a73d467ull},
        {"xsit z vykresu", 0xf56a4585d700b007ull},
        {"teren", 0xbbfd7054efe8cea6ull},
    });
}

// "Vymaž ter. body…" makes a point that has a link (here a crossing's) an automatic one as
// well: its type is saved, so the project has a change to save.
TEST(WalkRegression, RemovingAddedTerrainPointsMarksALinkedPointItMakesAutomatic)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xb52359f16808bb71ull},
        {"nova sit", 0x3f95ba84bf77e3f7ull},
        {"vyber trasy", 0xf0302eb5b51a157full},
        {"import", 0x4e767ff03ff0a4e5ull},
        {"vyber trasy", 0x29df89315cf9c0cbull},
        {"import", 0x2b71017aa67b2394ull},
        {"teren", 0xb25dbfee303b1a48ull},
        {"nova trasa", 0x05125e523fa83ad9ull},
        {"xsit z vykresu", 0x0b78a87a122813ffull},
        {"xsit z vykresu", 0x43715039abd65f13ull},
        {"nova trasa", 0xdeed199cde27e950ull},
        {"uloz", 0xc7bcbe25da6f659full},
        {"vymaz tereny stranky", 0x3b0043f199de4d76ull},
    });
}

// Crossing points keep heights the crossed route derived until it is deleted; a height typed
// on the route afterwards leaves none of them beyond its last anchor (the route derives its
// heights by its rule for ends: none past the last typed height).
TEST(WalkRegression, AHeightTypedLeavesNoDerivedHeightPastTheRoutesLastAnchor)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0x208ec070a93919ddull},
        {"uloz jako", 0x110d788d7e1cffb2ull},
        {"novy projekt", 0x35adf2e7bd889541ull},
        {"sluc", 0x9d9b2898147be321ull},
        {"smaz trasu", 0x9490e52fa8de1cabull},
        {"import", 0x9988237fd6afc8dcull},
        {"regenerace", 0xbc73ac961d86084full},
        {"krizeni", 0x4b488581cc20756eull},
        {"import", 0x5200b0cccbab0c3dull},
        {"smaz sit", 0xccf87152fdc7a495ull},
        {"pridej pripojku", 0x215449a459b18fc5ull},
        {"smaz trasu", 0xfc3cf4cd461e7645ull},
        {"teren", 0x905b909c17f74600ull},
    });
}

// A height typed on a main route changes the interpolated height its recipient point holds
// for a mouth on the same record: the mouth's route, anchored there, derives its heights
// again (they stayed derived from the old value).
TEST(WalkRegression, AMouthsRouteFollowsTheHeightItsRecipientsRouteDerivesAtItsStart)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x68f7988c4688017cull},
        {"nova sit", 0xda2e3927a31b2005ull},
        {"trasa s navratem", 0x34fefd56e4345176ull},
        {"druhy terenni bod", 0x5734cdc758edf7ddull},
        {"zadej pripojku", 0xd1e2f05ce5d75bc3ull},
        {"smaz trasu", 0xf4cad846342cf5b5ull},
        {"trasa s navratem", 0xbd7cf13f1d945d43ull},
        {"otevri", 0x6533f3b1b36961f3ull},
        {"smaz sit", 0x362c2407c119b813ull},
        {"import", 0x50089555839d9b80ull},
        {"smaz trasu", 0xe536258e007c4e9aull},
        {"sluc", 0xc135734fc824d52full},
        {"nova sit", 0x4a2bc506077f3be3ull},
        {"posun bodu", 0x17877c952785044eull},
        {"regenerace", 0x861682fe762091d3ull},
        {"pridej pripojku", 0x642275d547a88bd8ull},
        {"obrat trasu", 0x92636186e001dd39ull},
        {"xsit z vykresu", 0x281a7cfab3e47615ull},
        {"regenerace", 0x360ab42eb20039b8ull},
        {"smaz pripojku", 0x4ca3a9c0bc44cf16ull},
        {"sluc", 0x927635c2383a000dull},
        {"sluc", 0x98e52531a14f3221ull},
        {"vymaz lom", 0x89482bfe005fc1b8ull},
        {"pridej chranicku", 0x2315ff30dfd6b841ull},
        {"nova trasa", 0xa46b975e1fdd3682ull},
        {"trasa s navratem", 0x229117b7b41eb684ull},
        {"teren", 0x5c985f628b81e9e3ull},
        {"smaz pripojku", 0x8d77551e33b4414bull},
        {"import", 0x8f3a108e2f0317d5ull},
        {"nova sit", 0xa333ffd42edf5528ull},
        {"prejmenuj trasu", 0x4cd37f35691b7b8aull},
        {"prejmenuj trasu", 0x363130bc8d5f57c6ull},
        {"smaz sit", 0x5ec66436f41e13a6ull},
        {"teren", 0x65026d52e08a89d5ull},
    });
}

// A datum change the user put at station 0: a reversal makes it part of the base, and the
// route reversed twice has the base and no change there (the datum at every station stays).
TEST(WalkRegression, ADatumChangeAtTheStartBecomesPartOfTheBaseWhenReversedTwice)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x8a9bef9f5ade8e3dull},
        {"import", 0xed18e0cca638cd9dull},
        {"smaz trasu", 0xa128796ea0f467e6ull},
        {"srovnavaci rovina", 0x85962a18092420b1ull},
        {"obrat trasu", 0x45af4c699c967ea9ull},
    });
}

// A route that comes back to its first point, whose height is an interpolated one: that point
// anchors the stretch to the first typed height, and its second visit inside the stretch
// keeps the anchor's height (interpolated there, it changed the anchor half way through).
TEST(WalkRegression, ARouteComingBackToItsInterpolatedFirstPointKeepsItAsTheAnchor)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x35ddfd61e5e3d5d1ull},
        {"smaz sit", 0xe45e8dcaa3b98721ull},
        {"import", 0xa7df36acd874cfd1ull},
        {"trasa s navratem", 0xca55c8edf38b8469ull},
        {"obrat trasu", 0xcab808e078661de5ull},
        {"prejmenuj sit", 0x4bc5326c6ccd2866ull},
        {"obrat trasu", 0x9885614885e70656ull},
        {"smaz sit", 0x128bd6095bd6b5a4ull},
        {"pridej body trasy", 0xf6cfa32dce07d572ull},
        {"regenerace", 0xe8c816c83854fdf7ull},
        {"obrat trasu", 0x95af0103ed8068aaull},
        {"spoj trasy", 0x057614d97b83eac8ull},
        {"zrus odbocku", 0x1091b20b5320469dull},
        {"vyber trasy", 0x092f1a13b350ec55ull},
        {"vloz lom stanicenim", 0x3a0abb0ab7387898ull},
        {"trasa s navratem", 0xf801ebdc6f86f035ull},
        {"spoj trasy", 0x63bb660f71a1487aull},
        {"otevri", 0xcc8e16ab66554ad9ull},
        {"xusek", 0x0dd012cfd2eaffa5ull},
        {"smaz sit", 0xf70052414a7ef2cbull},
        {"import", 0x67c77edf4ff271ecull},
        {"import", 0x2a8bdec5eca1fc81ull},
        {"import", 0xd9a22c5881087f01ull},
        {"vyber trasy", 0xd4aa750b5ab0e9a1ull},
        {"sluc", 0x111088336ef016c1ull},
        {"nova trasa", 0x050d76fae591e16cull},
        {"otevri", 0xe64e323026649367ull},
        {"teren", 0x47839c46b7692404ull},
    });
}

// The regeneration inside a route drawn back to its own points merged coincident terrain
// records and moved a break point by a few centimetres: the stations after it shrank, but
// the route's datum changes stayed where they were, one at the next point now just past it.
TEST(WalkRegression, DatumChangesFollowABreakPointTheRegenerationMovesOntoAMergedRecord)
{
    OcekavejBezNalezu({
        {"uloz", 0x5fa51c8bbf5de26full},
        {"sluc", 0x6269580a0613bbf3ull},
        {"smaz trasu", 0x8a4219a55e662033ull},
        {"smaz pripojku", 0xb1485bcb5a126f6bull},
        {"vytvor odbocku", 0x49ccc14aadef7f4cull},
        {"nova sit", 0x78da2f3c10cf092eull},
        {"pridej body trasy", 0xf2c2a430d9107631ull},
        {"pridej body trasy", 0x8629bd3fbffa54aeull},
        {"prejmenuj sit", 0xed8896e22dbd6caaull},
        {"vloz lom", 0xaaf6f5d55941a155ull},
        {"posun uzlu", 0xa3f7f588a89368c2ull},
        {"prejmenuj trasu", 0x62bace7588e09e52ull},
        {"xsit z vykresu", 0x7dc3c8c50b48973full},
        {"prejmenuj sit", 0x195d2072b3e0cde6ull},
        {"prejmenuj trasu", 0x1a2c40ce742defc2ull},
        {"nova sit", 0x62d9f88900ec30ffull},
        {"posun bodu", 0x8905c531690cfc7dull},
        {"smaz pripojku", 0x7f126c4009b99e19ull},
        {"pridej body trasy", 0xb0909b43ab7ee89dull},
        {"pridej pripojku", 0x79247ff3556bb15aull},
        {"nova trasa", 0x5d5db158934502fcull},
        {"trasa s navratem", 0xd90dee106389f1ceull},
        {"smaz sit", 0x83edb6cf591e4dc3ull},
        {"import", 0x931f03d1fe3d90b1ull},
        {"posun uzlu", 0x12d2eb5c6e044f23ull},
    });
}

// A route that comes back to its first break point, anchored there by an interpolated
// height: a height typed on a connection's joint further on interpolates the route, and its
// second visit (one record with the first break point) keeps the anchor's height, so the
// points between lie on the line from it.
TEST(WalkRegression, ARouteBackAtItsAnchorKeepsTheAnchorsHeightWhenInterpolated)
{
    OcekavejBezNalezu({
        {"smaz xsit", 0x88db67b5340531bbull}, {"nova trasa", 0x57d6bf22bc318d0bull}, {"vloz terenni bod", 0xe2f95d7e222edb8cull}, {"obrat trasu", 0x07659f3bdb6c0631ull}, {"xsit z vykresu", 0x16f371378591326eull}, {"rozdel trasu", 0x33291256c559ba40ull}, {"smaz sit", 0x5a79e53b4a67b5acull}, {"vyber trasy", 0xba9e999639017c8full}, {"posun napojeni", 0x860f9755c530a044ull}, {"nova trasa", 0x41fc428e429399b8ull}, {"regenerace", 0xcb5f95fa8d20f30eull}, {"vymaz krajni lom", 0x4d595ffdf8a0f936ull}, {"auto niveleta", 0x4f99d05ea6f955bbull}, {"vyber trasy", 0x725128e715ce18b5ull}, {"spoj trasy", 0x93419463c1b23c95ull}, {"smaz pripojku s udaji", 0x3867f680a5063d26ull}, {"vymaz lom", 0xf9e7c4cf152f7170ull}, {"regenerace", 0xacd4bc9d6b87ef4cull}, {"vloz lom stanicenim", 0xa2a81d0216f4e2a2ull}, {"vyber trasy", 0xdde6b72b165b622eull}, {"import", 0x487773615a74a167ull}, {"vymaz krajni lom", 0x19197617a5af12f8ull}, {"popisy a zmena", 0xcc854a61f54452afull}, {"xsit z vykresu", 0x8d966565daa9e1cdull}, {"obrat trasu", 0x3b11411931b17699ull}, {"smaz sit", 0x3037ab352debd9c8ull}, {"nova trasa", 0x5de3ea092907d5c1ull}, {"smaz sit", 0x07f5cfb1b4ed4d1dull}, {"pridej body trasy", 0xe8f0ec8ff31bfe82ull}, {"vloz lom", 0x1a95290cc737032bull}, {"pridej pripojku", 0x193ce011bbc2a122ull}, {"trasa s navratem", 0xb07366829c2e8e2full}, {"nova trasa", 0xa01fe380d0677646ull}, {"vyber trasy", 0x1ca2a4771103f34full}, {"obrat trasu", 0xd43356811ae6d027ull}, {"popisy a zmena", 0x713b1f100c4174faull}, {"vyber trasy", 0xce57653fa4609467ull}, {"posun napojeni s udaji", 0xda0278912eadf908ull},
    });
}

// A route's first point deleted with the connection joined on it (the question named the
// connections): the heights typed on the joint's record, which the point and the
// connection's first point share, go with both and are no height lost without a word.
TEST(WalkRegression, AFirstPointDeletedWithItsConnectionTakesTheirSharedJointsHeights)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xa1de0ffa8c73f1a1ull},
        {"import", 0x05f653df94145f5dull},
        {"pridej pripojku", 0x087e14ef01a16092ull},
        {"vymaz krajni lom", 0xd4ac903e53cf3219ull},
    });
}

// A route with a drop where a side route flows in, reversed twice: the mouth reads its
// recipient's level, and the copy it stores, which the reversal rewrites, is no value of
// the model; its drop and the recipient's levels come back.
TEST(WalkRegression, AMouthsStoredLevelIsNoValueWhenItsRecipientIsReversedTwice)
{
    OcekavejBezNalezu({
        {"uloz jako", 0x84a1a022ed28d748ull},
        {"sluc", 0xddd7524c24354686ull},
        {"sluc", 0xde3367f6fa2ba280ull},
        {"import", 0x86dd814e0dae53b1ull},
        {"smaz sit", 0x8c866ca9caba71c2ull},
        {"nova trasa", 0x4238aa4a5b166879ull},
        {"import", 0x0c5ab7db952dd1c6ull},
        {"auto niveleta", 0xd4aeb8777980db83ull},
        {"obrat trasu", 0x059f4173903b4771ull},
    });
}

// The regeneration after a route that comes back to its own point merges coincident
// records: casing ends of four copied networks move by 3 cm each, within the point
// tolerance, and the casings together by 12 cm.
TEST(WalkRegression, CasingsMayEachMoveWithinThePointToleranceWhenTheRegenerationMergesRecords)
{
    OcekavejBezNalezu({
        {"smaz pripojku", 0xb5bb7a5da279205aull},       {"smaz trasu", 0xd21631b214ca8fd1ull},
        {"smaz pripojku", 0xf3c51bfd29d930deull},       {"vyber trasy", 0xd1ce3a9e049df260ull},
        {"trasa s navratem", 0xa86ab4a71767de1full},    {"posun uzlu", 0x5a6213a133de598cull},
        {"vymaz lom", 0x61dbaa79d64140c0ull},           {"uloz jako", 0x2deae05c97006159ull},
        {"sluc", 0x345473a0ca37a64full},                {"vyber trasy", 0xf4537b4b6e4edb01ull},
        {"nova sit", 0x90fe6e7da34c13bcull},            {"prejmenuj sit", 0xd1990c238cb95e15ull},
        {"smaz sit", 0x9340db30d0e53773ull},            {"sluc", 0x2d9825257cc7d633ull},
        {"prejmenuj sit", 0x843dd7dd26811df0ull},       {"trasa s navratem", 0xf124faa2da502e5bull},
        {"pridej body trasy", 0x9de81eb16ebd5071ull},   {"smaz sit", 0x8286626e30f2486aull},
        {"nova trasa", 0x0d5ea7a13522cc45ull},          {"vloz lom", 0x2c77f8bb59baa10aull},
        {"sluc", 0xca3763fd7b7105cbull},                {"nova trasa", 0x0e0eed88025a101full},
        {"trasa s navratem", 0x3dea986eca737245ull},
    });
}

// A route whose first point carries a drop, a side route flowing in there, reversed twice:
// the start's level above its drop goes with the drop at the first reversal (the side
// route keeps its start as its own drop), as the reversal does on purpose.
TEST(WalkRegression, AStartsLevelAboveItsDropGoesWhenTheRouteIsReversedTwice)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0xd914be425739babbull},
        {"smaz trasu", 0xcc08bd5001256e3cull},
        {"vymaz krajni lom", 0x035dbc2a8d1acca7ull},
        {"smaz pripojku", 0x391b8df356ddcbbeull},
        {"posun uzlu", 0x291629e21e2eec8bull},
        {"vymaz lom", 0x18c1e24a9759b8a2ull},
        {"uloz jako", 0x84a1a022ed28d748ull},
        {"sluc", 0xddd7524c24354686ull},
        {"sluc", 0xde3367f6fa2ba280ull},
        {"import", 0x86dd814e0dae53b1ull},
        {"smaz sit", 0x8c866ca9caba71c2ull},
        {"nova trasa", 0xe73ba974abc7c011ull},
        {"nova trasa", 0x4238aa4a5b166879ull},
        {"import", 0x0c5ab7db952dd1c6ull},
        {"spoj trasy", 0x5099d9174403f616ull},
        {"obrat trasu", 0x059f4173903b4771ull},
    });
}

// A break point removed where a casing ends, the route coming back there to its previous
// point's place: the stretch between the neighbours goes (no length is left of it), and
// the interval boundaries inside it with it, as those of an end's section.
TEST(WalkRegression, ABreakPointRemovedWhereTheRouteComesBackTakesTheBoundariesOfTheStretchThatGoes)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x54a66cbf7cad327dull},
        {"smaz sit", 0x3f6ea9f07a33221cull},
        {"nova sit", 0x04ad1ade9682b7ceull},
        {"uloz jako", 0x9c1158d0b9f517caull},
        {"import", 0x6c37979c57715317ull},
        {"vymaz terenni bod", 0x07e2b858b9078b2bull},
        {"vloz lom", 0xd2bf71d0cde68f10ull},
        {"sluc", 0xd91a10e2a6201a24ull},
        {"popisy a zmena", 0x3cf2a2c7b12c28dcull},
        {"nova trasa", 0x45c3c1a9349ebe83ull},
        {"smaz sit", 0x8259f583e4778ee5ull},
        {"pridej pripojku", 0x0cf224061077a6deull},
        {"smaz sit", 0x2e799c44acf0c572ull},
        {"pridej pripojku", 0x71235cdbda2f4870ull},
        {"import", 0xc4a3f5cb8c110b61ull},
        {"smaz pripojku", 0x5b62131f706625efull},
        {"import", 0x00e9a0120d225ef7ull},
        {"popisy a zmena", 0xda6586a791642862ull},
        {"smaz trasu", 0xa2876f9a06d264c8ull},
        {"pridej chranicku", 0xab4720a9984c6239ull},
        {"rozhrani", 0x5138edf5ae73cf8bull},
        {"vymaz lom chranicky", 0x0c7ca87be512bfacull},
    });
}

// A removal that leaves a route turning back at its start: the section from the start to
// the point back there has no length, and the datum change of the stretch that went comes
// to that one station, the start's datum with it (the datum check passes such a point).
TEST(WalkRegression, ASectionOfNoLengthTakesTheDatumOfTheStretchAfterIt)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x26227f17b99eb874ull},
        {"nova sit", 0x2065649f18f00106ull},
        {"vyber trasy", 0x28e20957bdd0c390ull},
        {"vloz lom stanicenim", 0xe8c7b3e026ca18f8ull},
        {"vymaz krajni lom", 0x8c1259bb5630a46dull},
        {"regenerace", 0xd3f0290a8db4ee00ull},
        {"srovnavaci rovina", 0x1110f4cd1753b78aull},
        {"vymaz lom", 0xb28187bd00ee3f9full},
    });
}

// Labels a regeneration's split took to a new route stay behind when the project is opened
// again (the route is gone); the next split makes a route of that number, and its points'
// labels, taken there and joined back, met those left behind: two labels keyed to one point.
TEST(WalkRegression, ASplitsNewRouteTakesNoLabelsLeftByARouteOfItsNumber)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x9968ba3e8d49ccb1ull},
        {"nova sit", 0xecb8445977c46cc0ull},
        {"vyber trasy", 0x6cbdca41da72b43bull},
        {"prejmenuj trasu", 0x435a661d4045aa9dull},
        {"xsit z vykresu", 0x40b2ff8baa833f57ull},
        {"uloz jako", 0x6772ab2f97dea810ull},
        {"nova trasa", 0x71fa6314a6da9715ull},
        {"otevri", 0x1df69a398070024full},
        {"posun uzlu", 0x8092e1164aee3947ull},
        {"popisy a zmena", 0xaa58b8b1bfe21a71ull},
        {"posun uzlu", 0x860fb51bd4a96bedull},
        {"nova trasa", 0x85f6fe7a69318e28ull},
        {"otevri", 0x0efafda00c0da867ull},
        {"popisy a zmena", 0x0f3b67fdf4be29deull},
    });
}

// A route passing one place three times, its last point there: "Vymaž uzel" picked at the
// end takes the first point there, in the middle, and the section before it and the one
// after meet at one station. The interval that started at the removed point labels what
// follows it still, from that station on.
TEST(WalkRegression, AnIntervalStartingAtARemovedPointWhoseStretchIsGoneStaysInForce)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xf664e19bcd97d099ull},
        {"import", 0xf48c1019a0099578ull},
        {"nova sit", 0x6b64b3b8ceffbb61ull},
        {"nova sit", 0x019fbbccca93072cull},
        {"pridej body trasy", 0x3c1325f4721f6216ull},
        {"trasa s navratem", 0x5942693bf4a26b25ull},
        {"rozhrani", 0x2b4b98e40f8011e2ull},
        {"nova sit", 0x8966d510fd371f3eull},
        {"import", 0xf19f26ceefda1a43ull},
        {"uloz", 0x03c0083ec750dbb0ull},
        {"smaz sit", 0x80b4870765a12b57ull},
        {"smaz trasu", 0xff58cedc17c44a83ull},
        {"sluc", 0xf762009b40ef5c56ull},
        {"trasa s navratem", 0x9eda0ec74dcd83f1ull},
        {"sluc", 0x184f0caf005401efull},
        {"smaz trasu", 0x121250b32f5329b6ull},
        {"vyber trasy", 0x755a53c09b4272a2ull},
        {"smaz sit", 0x39a9011bc66dc4dfull},
        {"smaz sit", 0xfccf7ef8efaacfeaull},
        {"trasa s navratem", 0x6f5621e35f37aa07ull},
        {"trasa s navratem", 0x27cc860ca497a88eull},
        {"import", 0xce89d58980bba93eull},
        {"vloz lom", 0x29370dcf3346feb2ull},
        {"rozdel trasu", 0x3ca374f1de67e037ull},
        {"vymaz krajni lom", 0x6ab0fc5054f97b2bull},
    });
}

// A split puts an interval boundary less than 5 cm from its point on the point, also one
// less than a centimetre from it (here 9.6 mm, where earlier edits left the boundaries and
// a datum change beside the point): the split-and-join check leaves such a route alone.
TEST(WalkRegression, ABoundaryAFewMillimetresFromTheSplitPointGoesOntoIt)
{
    OcekavejBezNalezu({
        {"vyber trasy", 0x848d9ab897e15b04ull},
        {"vymaz lom chranicky", 0xfccece2dfb13967bull},
        {"prejmenuj sit", 0xfecaa30df10c2fd1ull},
        {"smaz xsit", 0xdaa6a95dea28a8d1ull},
        {"krizeni", 0x5643267904306861ull},
        {"posun uzlu", 0xc1195e41d4465d4aull},
        {"xsit z vykresu", 0x473b437e9f05fb05ull},
        {"nova trasa", 0x654214142a198886ull},
        {"posun napojeni s udaji", 0x5735a2cf26986470ull},
        {"pridej chranicku", 0x9c1e01bb5f64f230ull},
        {"prejmenuj trasu", 0x7f26081d25151a15ull},
        {"vymaz lom chranicky", 0x9c869abf3eda8efeull},
        {"spoj trasy", 0x0160b3d0e1c555daull},
        {"smaz sit", 0xebe492483d13db67ull},
        {"rozdel trasu", 0x6e265850a808bc1dull},
        {"import", 0x5effffb8249f68baull},
        {"vyber trasy", 0x0dcd0062318f245aull},
        {"jmeno lomu", 0xed1aa3b085f0021dull},
        {"nova sit", 0x0f26dcdda96b9be9ull},
        {"vyber trasy", 0x7431bd02a3089e90ull},
        {"trasa s navratem", 0x1d7f034d40ddfec3ull},
        {"vyber trasy", 0x2aea4b52d7370644ull},
        {"nova trasa", 0x90f5df683733bff5ull},
        {"rozdel a spoj", 0x230232a072f0252bull},
    });
}

// A grade line carried down a stretch of a million metres left a level near -25,430 m, and
// an object made on the section after it got a top below zero, which its record's reader
// takes for damage: the opened project wrote other bytes.
TEST(WalkRegression, AnObjectOverALevelFarBelowZeroSavesWhatItOpensTo)
{
    OcekavejBezNalezu({
        {"trasa s navratem", 0xa2fcb8a6f69d0267ull},
        {"import", 0x4d926cbb3396e004ull},
        {"smaz trasu", 0x866e106f3cacb217ull},
        {"rozdel trasu", 0x662fb4e5a6c39360ull},
        {"smaz pripojku", 0x5ab215a691edd845ull},
        {"import", 0x9e503898ec8bff2eull},
        {"smaz pripojku s udaji", 0x469aed3554ff0137ull},
        {"smaz trasu", 0x16f625dc40a4f74cull},
        {"smaz pripojku s udaji", 0x40e3caf9b6942b54ull},
        {"nova trasa", 0x357f390ade95ce5aull},
        {"smaz sit", 0x6e462feb653efeb3ull},
        {"smaz sit", 0x0a0fe0f1d1f2fa81ull},
        {"smaz trasu", 0x4020dcab470e381aull},
        {"pridej pripojku", 0x6dd76ca7df9ecd4cull},
        {"rozdel trasu", 0x8c3dc1a1d0e9f94cull},
        {"nova sit", 0x270631aae3cd402cull},
        {"posun uzlu", 0xc35284ad8cfe12ebull},
        {"smaz trasu", 0x3c9d1836dd432198ull},
        {"vloz lom stanicenim", 0x5a1e8f974f0abb36ull},
        {"smaz pripojku s udaji", 0x823b0cc79f84ff1full},
        {"smaz trasu", 0x41228765b4f3b518ull},
        {"vloz lom stanicenim", 0xd6849d9972440183ull},
        {"vyber trasy", 0x8a83fb6e22672048ull},
        {"pridej body trasy", 0x22eaa55461d7054bull},
        {"regenerace", 0x01fd47cb1f32b3c4ull},
        {"vloz lom stanicenim", 0x52f2f85a727cf180ull},
        {"prejmenuj sit", 0xb995f0afdf139a49ull},
        {"sklon", 0x5fc7032eaa413ff3ull},
        {"pridej pripojku", 0xe8eb39639da7bd3aull},
        {"objekt", 0x7caa3448539e8bf3ull},
    });
}

// Labelled, then joined with the route that starts at its end: the route label of the route
// taken in stayed, read on as a route that was gone, and nothing rewrote or erased it again.
TEST(WalkRegression, AJoinLeavesNoRouteLabelOfTheRouteItTookIn)
{
    OcekavejBezNalezu({
        {"smaz pripojku", 0x529f4a764c194823ull},
        {"rozdel trasu", 0x9c69aad0f65030beull},
        {"vloz lom stanicenim", 0xa5cf963be903043eull},
        {"pridej pripojku", 0x49b5565c3dd7b239ull},
        {"pridej pripojku", 0xfd6e6e25d6d7d52eull},
        {"nova sit", 0x104a737a603ac4e6ull},
        {"nova trasa", 0x3b55fbb6f459f204ull},
        {"smaz sit", 0xa25c5d29bec6a1f9ull},
        {"posun uzlu", 0x781e897689ade075ull},
        {"popisy a zmena", 0xc4ea80255a118332ull},
        {"regenerace", 0x76b9aaf3194a3088ull},
        {"obrat trasu", 0x1c7f0aa611f1df4cull},
        {"pridej body trasy", 0x14255bd05f885aabull},
        {"prejmenuj sit", 0xb99f1f2a358516cdull},
        {"smaz sit", 0xdc61579dca4f58d4ull},
        {"nova sit", 0xae510330ca4764b3ull},
        {"import", 0xca01c1d7421e25a1ull},
        {"smaz sit", 0x3b578175b779c4beull},
        {"smaz sit", 0x289afbc9a1b2680cull},
        {"spoj trasy", 0x49ad062376858ed5ull},
        {"popisy a zmena", 0x66fba1ecb73ea9fdull},
    });
}

// A gate valve on a terrain point of a removed first point's section lies on a pipe that goes
// with the point: it is no loss the removal has to name.
TEST(WalkRegression, AValveOnTheSectionOfARemovedFirstPointGoesWithIt)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x1ed26abd66419d31ull},
        {"import", 0x2caea902c1c067e4ull},
        {"vloz lom stanicenim", 0xf1802030e000f25eull},
        {"smaz sit", 0x69a423bb6d9bd2a3ull},
        {"xusek", 0x492bd4a11458dd15ull},
        {"vymaz terenni bod", 0xe146f9559ea54278ull},
        {"import", 0x57cb4132a31cbf42ull},
        {"prejmenuj trasu", 0x6fc04b53cddd6781ull},
        {"pridej body trasy", 0xd5c307547d8e4b3dull},
        {"nova trasa", 0x99a843f06a29e8a8ull},
        {"vyber trasy", 0x297c666d2b87c514ull},
        {"pridej chranicku", 0x4dcfebb46061311cull},
        {"smaz sit", 0x3e2ef9d74150870bull},
        {"vymaz krajni lom", 0x1ef0f857622fe31bull},
        {"nova sit", 0xccdfb11a36b4ba73ull},
        {"pridej pripojku", 0x6e5458f83e13c279ull},
        {"popisy a zmena", 0x22c14a4386dac4e2ull},
        {"import", 0xc703522e623ff72dull},
        {"smaz sit", 0x20385d35164fba0bull},
        {"zadej pripojku", 0x3cbec0c4c5ba11aeull},
        {"nova trasa", 0xc5caa6ff04cc7878ull},
        {"xsit z vykresu", 0x6dfe067723473b5cull},
        {"smaz pripojku", 0xd50b03b9eae223f6ull},
        {"smaz trasu", 0xfcc10b58716d0b71ull},
        {"armatura", 0x8a25fe5ac0a71dc1ull},
        {"vyber trasy", 0xa86bf5826a10fd6aull},
        {"import", 0xe52bccfabb53eb52ull},
        {"nova sit", 0x9d43f8724adefae2ull},
        {"smaz sit", 0x6c387681aa81a52bull},
        {"vymaz krajni lom", 0x24f97241f92555eaull},
    });
}

// A terrain point with a typed height deleted as the terrain page deletes it: the heights it
// anchored on a route reversed before (those past it, derived from the old start) go with it.
TEST(WalkRegression, ATypedTerrainPointDeletedTakesTheHeightsItAnchoredAlong)
{
    OcekavejBezNalezu({
        {"vyber trasy", 0x706725275b68741cull},
        {"vymaz lom", 0x1d02ac744fba101eull},
        {"xsit z vykresu", 0x0b88aefd5a2169a2ull},
        {"nova trasa", 0x1980f0400961e1eaull},
        {"krizeni", 0x4f1efc9a9a0bf8eaull},
        {"xsit z vykresu", 0x7f277f74348ad47cull},
        {"smaz trasu", 0xa9457d3ebca4f640ull},
        {"vloz lom stanicenim", 0x5930a55140ef81f6ull},
        {"vymaz krajni lom", 0x17c29aa514b1f374ull},
        {"uloz", 0x5d78ce7c5b3b8b9cull},
        {"otevri", 0xc5cc0d6f939efad7ull},
        {"smaz trasu", 0x4a788b33183aaa21ull},
        {"vloz lom", 0xbe71e848c5a8a8c9ull},
        {"xsit z vykresu", 0xaa4bd51c625daafcull},
        {"trasa s navratem", 0x937e2f3cc9ef613cull},
        {"smaz sit", 0x72e79c6ea2c17ef7ull},
        {"vymaz krajni lom", 0xfc6bc88cbf496d6full},
        {"obrat trasu", 0x9e71084d003af79eull},
        {"pridej chranicku", 0x3f284431ca53aa2dull},
        {"vymaz terenni bod", 0x8609ca2d77d6977eull},
        {"teren", 0x370d1f2d7065cfa9ull},
    });
}

// Removing a break point shortens the stretch between its neighbours by half: three
// boundaries 8 cm apart in it came within 5 cm of each other, the middle one was refused
// with "Nelze přidat úsek kratší než 5 cm" in the middle of the removal and its interval
// went without a word. The boundaries now keep 5 cm between them.
TEST(WalkRegression, ABreakPointRemovedKeepsBoundariesThatTheShortenedStretchBringsTogether)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x54a66cbf7cad327dull},
        {"smaz sit", 0x3f6ea9f07a33221cull},
        {"nova sit", 0x04ad1ade9682b7ceull},
        {"uloz jako", 0x9c1158d0b9f517caull},
        {"import", 0x6c37979c57715317ull},
        {"vymaz terenni bod", 0x07e2b858b9078b2bull},
        {"vloz lom", 0xd2bf71d0cde68f10ull},
        {"sluc", 0xd91a10e2a6201a24ull},
        {"popisy a zmena", 0x3cf2a2c7b12c28dcull},
        {"nova trasa", 0x45c3c1a9349ebe83ull},
        {"pridej chranicku", 0x853a3aab534423caull},
        {"smaz sit", 0x8259f583e4778ee5ull},
        {"uloz jako", 0xee883702d344b167ull},
        {"vymaz lom chranicky", 0x695309e5f1681395ull},
        {"pridej pripojku", 0x0cf224061077a6deull},
        {"smaz sit", 0x2e799c44acf0c572ull},
        {"pridej pripojku", 0x71235cdbda2f4870ull},
        {"nova trasa", 0xea986a05e50c1a09ull},
        {"sluc", 0xbed0fb3dfab5da79ull},
        {"import", 0xc4a3f5cb8c110b61ull},
        {"smaz pripojku", 0x5b62131f706625efull},
        {"import", 0x00e9a0120d225ef7ull},
        {"rozhrani", 0x429a813dfbfaa3faull},
        {"smaz trasu", 0xa2876f9a06d264c8ull},
        {"posun uzlu", 0x363cc546149ea15dull},
        {"vymaz lom chranicky", 0x0ef5db2706c2160bull},
    });
}

// A connection's joint moved close to its next point shortens its first stretch from
// 1283 km to 57 m: three boundaries some metres apart came to millimetres of each other,
// two were refused with the box in the middle of the move and an interval went.
TEST(WalkRegression, AJointMovedNearTheNextPointKeepsTheBoundariesOfTheShortenedStretch)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x0ef8947636cfd57bull},
        {"nova sit", 0x95c874d9b227ee2eull},
        {"vyber trasy", 0x80b21b94a76b3df4ull},
        {"obrat trasu", 0x1f5d98032d6bf623ull},
        {"xsit z vykresu", 0xe137d1b1855c0a85ull},
        {"vloz lom", 0x94ccccb340a31ac2ull},
        {"pridej chranicku", 0xe10f31d89ea04cbdull},
        {"obrat trasu", 0xdc47f58842fe1af1ull},
        {"uloz", 0x29ae5cc97c99bfc4ull},
        {"sluc", 0x5664601d9bd640a1ull},
        {"nova sit", 0x68cf640620f6f892ull},
        {"prejmenuj trasu", 0x7b166b444675c0aaull},
        {"smaz sit", 0x9dfc4b3fe37c2a50ull},
        {"trasa s navratem", 0xc44eeb24acb1ec59ull},
        {"nova trasa", 0x749a9e566cc7ba76ull},
        {"nova sit", 0x564a6fd88a4e51b4ull},
        {"nova sit", 0x4e969da8e58c92e2ull},
        {"popisy a zmena", 0xc75745d2fafacc77ull},
        {"vymaz lom chranicky", 0xa8643be80763c1c4ull},
        {"vymaz lom", 0x7fe5218f15380d06ull},
        {"smaz sit", 0xfe9a882850d86aedull},
        {"smaz sit", 0x293a2904410aaa53ull},
        {"nova trasa", 0x397708134b01ffeeull},
        {"vymaz lom", 0x1c54cef61b87071eull},
        {"prejmenuj trasu", 0xeefb54ce89d8e4e2ull},
        {"smaz trasu", 0x5bf03e0653756a1full},
        {"vymaz krajni lom", 0xfd8fccc8b04fb694ull},
        {"obrat trasu", 0xff230e0a12039861ull},
        {"pridej body trasy", 0x46bb3d377d99e9b7ull},
        {"vloz lom", 0xf9a3c880bb77dbf2ull},
        {"trasa s navratem", 0xa9bdd4fdb9089525ull},
        {"pridej pripojku", 0x68862c2f84077d3full},
        {"posun napojeni", 0x655c4729d92ae891ull},
        {"rozhrani", 0xd9eafd381993cfd1ull},
        {"posun napojeni s udaji", 0xa7dc5b511bd996f9ull},
    });
}

// A connection's joint moved to 4.7 cm of its next point: the first stretch, too short for
// an interval, handed the one that started in it to the start and the boundaries inside it
// went without a word. The command line names them now.
TEST(WalkRegression, AJointMovedWithinFiveCentimetresOfTheNextPointNamesTheBoundariesThatGo)
{
    OcekavejBezNalezu({
        {"prejmenuj sit", 0xcd87d6d3c85d8efdull},
        {"import", 0xd027cff4e5b6c8baull},
        {"prejmenuj sit", 0xf917c6cee163c3cfull},
        {"vyber trasy", 0x2d3b2ed2c0b2dc15ull},
        {"pridej pripojku", 0x17b3a61d65b69dd7ull},
        {"nova trasa", 0xfeaa48ee292a35ffull},
        {"nova sit", 0x7d99c960007e3673ull},
        {"smaz sit", 0x73a94ec3678b7c18ull},
        {"smaz trasu", 0x7822468ced59bbe0ull},
        {"popisy a zmena", 0x7cfd5c9df48d4d37ull},
        {"import", 0xf3cc8f6320f2c87cull},
        {"nova sit", 0x29ee643e2f304cd9ull},
        {"popisy a zmena", 0x8d7c11f9ab2e6006ull},
        {"posun bodu", 0xbc6bb7825cc38415ull},
        {"rozdel trasu", 0xb3cc8ee323c3f988ull},
        {"trasa s navratem", 0xd4ba3afaf6c902bbull},
        {"pridej pripojku", 0xd3212fb567e9356bull},
        {"trasa s navratem", 0xcaeb1ef8dcfe2fb9ull},
        {"smaz trasu", 0xc3749d1428402d26ull},
        {"smaz sit", 0x7768b4d1fdb72c8bull},
        {"import", 0x7070f7bb092d8b52ull},
        {"trasa s navratem", 0x29d6ced1a16239e9ull},
        {"zadej pripojku", 0x59bbd7dced542a47ull},
        {"trasa s navratem", 0x9e6d7d94bb8b896aull},
        {"obrat trasu", 0x205e011ec4b713c2ull},
        {"pridej pripojku", 0x680ae40c175901bbull},
        {"smaz pripojku s udaji", 0x308e36cd6e0b0a5full},
        {"rozhrani", 0x436f38c5f3cff533ull},
        {"smaz pripojku", 0x62bb24f87f8355b4ull},
        {"posun napojeni s udaji", 0x320ca5eb06611323ull},
    });
}

// A route's first point removed: its section goes, and with it the gate valve before a
// terrain point of that section (the point, a user's, goes to the new start with its
// fitting, where a valve before it lies on no pipe). The deletion check counts the valves
// of the section's terrain points with the pipe that goes.
TEST(WalkRegression, AnEndRemovedTakesTheValvesOnItsSectionsTerrainPoints)
{
    OcekavejBezNalezu({
        {"xsit z vykresu", 0x27c6dd66dd5e9c0aull},
        {"pridej body trasy", 0xc248ea4d1538997cull},
        {"trasa s navratem", 0xc8cce84bd88f2553ull},
        {"nova trasa", 0xf5f33e8d33e04be1ull},
        {"zadej pripojku", 0xc176c5203321bc5dull},
        {"pridej pripojku", 0x2e0d521d144a6fe5ull},
        {"armatura", 0x74a6baedac9409e0ull},
        {"vyber trasy", 0xc776e7c8e7094ac3ull},
        {"smaz pripojku", 0x549c509e2579b7f7ull},
        {"popisy a zmena", 0x2c1e6c10fc057b46ull},
        {"prejmenuj sit", 0xde49c95c6fbcb92dull},
        {"smaz pripojku", 0xf0b197f682dfcbf7ull},
        {"popisy a zmena", 0x172fea1dcd11f112ull},
        {"vymaz krajni lom", 0xda0ed640fcb0bd77ull},
    });
}

// A connection that runs over the main route's points and comes back to its joint, where a
// height is typed: its interpolation derives that height on the records it shares with the
// main route. Deleted, it left them on the main route, where no typed height follows.
TEST(WalkRegression, ADeletedConnectionTakesTheHeightsItDerivedOnTheMainRoutesRecords)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x2c27919cd63a5921ull},
        {"import", 0xf73aa225073c34a3ull},
        {"prejmenuj sit", 0xeebce2ecfbd03659ull},
        {"zadej pripojku", 0x91f63ac8151e9a7bull},
        {"dopln terenni body", 0x143005522875ad66ull},
        {"smaz pripojku s udaji", 0x3fac475d0965e7c9ull},
    });
}

// A connection ending on a point of another route put its interpolated height there; the
// connection deleted, that route kept the height off the line between its own anchors.
TEST(WalkRegression, ARouteOnADeletedConnectionsRecordInterpolatesBetweenItsOwnAnchors)
{
    OcekavejBezNalezu({
        {"regenerace", 0x8c2bca0113d4fb45ull},
        {"smaz pripojku s udaji", 0x56e57f5ad27337e0ull},
        {"smaz pripojku", 0xd554ef6f5b934c7dull},
        {"xsit z vykresu", 0xb7df9db8c93f52a8ull},
        {"smaz sit", 0x4f798d6b3814d99dull},
        {"teren", 0x31bdd466dc40826cull},
    });
}

// A route whose first point stands on a crossing that routes of other networks (copies a merge
// brought) derive differently: their passes took turns writing the record until each had run
// three times, and the route anchored there last derived its heights from a value overwritten
// since. Only the routes the changed record anchors follow a pass now.
TEST(WalkRegression, ARouteAnchoredOnARecordOthersDeriveFollowsItsLastValue)
{
    OcekavejBezNalezu({
        {"vymaz lom chranicky", 0x5683c5f0da0b49d2ull},
        {"posun uzlu", 0xd36edac391064732ull},
        {"pridej chranicku", 0xd7fac8ca4307bb04ull},
        {"vyber trasy", 0x0ff3dea270dba6e5ull},
        {"otevri", 0x6062129194f104edull},
        {"nova trasa", 0xc6a3a007799ee8e4ull},
        {"nova sit", 0x81322bba88730344ull},
        {"prejmenuj sit", 0x580ddbda223bba66ull},
        {"import", 0xae988e0a99a6e816ull},
        {"uloz", 0x7643a9508500aa53ull},
        {"novy projekt", 0xa85c1ef374464aeeull},
        {"sluc", 0xc1ee8d6072a6aea1ull},
        {"smaz pripojku s udaji", 0xc352621ad6baf02cull},
        {"smaz trasu", 0x4bea4803d570ddccull},
        {"prejmenuj trasu", 0x705911ff267d1c66ull},
        {"smaz pripojku s udaji", 0x825a77bbf1c33e84ull},
        {"pridej pripojku", 0x11e0b053978c79eeull},
        {"krizeni", 0xc6917cd2ba2a96afull},
        {"vyber trasy", 0xe206e2509a0935afull},
        {"vloz lom stanicenim", 0x23584528a8ed0d50ull},
        {"nova trasa", 0x71ec330b9531bf3eull},
        {"nova trasa", 0x1b08c389a18a3e94ull},
        {"sluc", 0x3fae55e8e0b1dfdeull},
        {"rozdel trasu", 0x44d3a91e53e72f59ull},
        {"trasa s navratem", 0xe96a7e2a24eaafd3ull},
        {"smaz pripojku s udaji", 0xd33b70e9390d10f4ull},
        {"smaz pripojku s udaji", 0xce5f1751ab6c4465ull},
        {"vloz lom", 0x12b572da1e75a9afull},
        {"import", 0xce36e92c89a8f112ull},
        {"vyber trasy", 0xa4459231aba54137ull},
        {"smaz pripojku", 0xe73aaeccf6d10d7aull},
        {"vloz lom", 0x2a9d5dc14cfde968ull},
        {"pridej pripojku", 0xd0b2c398c76f111dull},
        {"sluc", 0xca7feb3d04c4c522ull},
        {"vloz lom", 0xd6ffe968f987cc72ull},
        {"pridej pripojku", 0xda146e018a67c96aull},
        {"smaz pripojku s udaji", 0x5261bd8afb37afbfull},
    });
}

// The regeneration reverses a route against its flow, splits it at the mouth and turns the
// first part back: the split left the datum change at the point with the part's end, and the
// reversal kept a change at the route's very end where it was, now at the other end. The
// last point of the route read the datum of the stretch before the mouth (240 became 0).
TEST(WalkRegression, AReversalCarriesADatumChangeAtTheRoutesEndToItsStart)
{
    OcekavejBezNalezu({
        {"import", 0x0d7f54ee40231cf9ull},
        {"vyber trasy", 0xc143df331647363cull},
        {"regenerace", 0xe4bf6fa13e1b12daull},
        {"smaz sit", 0xe1145860fd29c284ull},
        {"smaz pripojku s udaji", 0x9f1dabb50d6d33a0ull},
        {"smaz trasu", 0x3a8a77b16d33e47dull},
        {"regenerace", 0xf1a804285b892011ull},
        {"obrat trasu", 0x1e947401ab1de5e0ull},
        {"pridej body trasy", 0x4785981f508b2639ull},
        {"spoj trasy", 0xe14c6618476a18bfull},
        {"regenerace", 0x3c0b402fae316ab3ull},
    });
}

// An object given up numbers its end points again: the point after it had been given by
// hand the name the count gives the object's start, and the start took it as well.
TEST(WalkRegression, AnObjectGivenUpNumbersItsEndsPastANameTheUserGave)
{
    OcekavejBezNalezu({
        {"prejmenuj trasu", 0x0d537055093ea000ull},
        {"vymaz lom", 0xf6ff5dc451b9d810ull},
        {"vyber trasy", 0x39546b437b9627d3ull},
        {"vymaz lom chranicky", 0xd3c14714fa87e1c3ull},
        {"smaz trasu", 0x4988258aee568f40ull},
        {"objekt", 0x8f7069c03e40f569ull},
        {"pojmenuj lom", 0x03c9a4f74c95cabfull},
        {"objekt", 0x69f2f146f7514d32ull},
    });
}

// A reversal numbers the route from its new start and gives an automatic first point the
// index 0 its number has: reversed twice, a first point numbered by the count with index
// -1 comes back with index 0, the same automatic name.
TEST(WalkRegression, AnAutomaticFirstPointReversedTwiceKeepsItsNameWithIndexZero)
{
    OcekavejBezNalezu({
        {"import", 0xdcd3d43fc15b150bull},
        {"trasa s navratem", 0x5a3b6caff25da519ull},
        {"smaz pripojku", 0x92902e33fef52f0full},
        {"import", 0x84bd43dbe2a11cddull},
        {"smaz pripojku s udaji", 0x6788f2f0125868beull},
        {"smaz pripojku", 0xc4b3f8324c280cd9ull},
        {"predpony", 0xe28e746ee68b06deull},
        {"obrat trasu", 0x8d66fe524bda44ccull},
    });
}

// A break point inserted at a station on a route whose profile is drawn draws the profile
// again, and a route without a datum (0.00, no change up to its end) takes the automatic one
// there, which the command line says: the datum of its points goes from 0 to that base.
TEST(WalkRegression, AProfileDrawnAgainGivesARouteWithoutADatumTheAutomaticOne)
{
    OcekavejBezNalezu({
        {"nivelety pripojek", 0xb86000d5bf814fd8ull},
        {"smaz sit", 0xa137b393a79f3351ull},
        {"obrat trasu", 0x9ae223c6a46670d6ull},
        {"smaz trasu", 0x2fe91cf76ebac2c2ull},
        {"srovnavaci rovina", 0xbb216e2838fee426ull},
        {"rez", 0xb39f0bc5ab72eb1eull},
        {"srovnavaci rovina", 0xfc02ae72c0af9fbfull},
        {"vloz lom stanicenim", 0x582a2621a4d67a1aull},
    });
}

// "vymaz lom" laid the terrain points of a section of a thousand kilometres onto a course of
// ten metres: a casing between two of them became 4.7 mm long, and the open's merge of
// coincident records put both its ends on one record, a casing of no length.
TEST(WalkRegression, ACasingWhoseEndsTheOpensMergeBringsToOnePlaceGoes)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0x4c8ebe9fb573958dull},
        {"import", 0x7ecd7668137b30f0ull},
        {"nova trasa", 0x91726a45595b72a6ull},
        {"smaz sit", 0xdd27afdeb8dbd6feull},
        {"vloz lom", 0xe51e8251c0a9780aull},
        {"smaz pripojku s udaji", 0x0079630d6f01f08dull},
        {"rez", 0x1c5dd66a515ba3a6ull},
        {"smaz sit", 0xba59aa757f3bdd85ull},
        {"posun bodu", 0x043ccbca2fe91681ull},
        {"nova trasa", 0x521766da4c3fc705ull},
        {"import", 0x1613c9e559eb6de1ull},
        {"pridej body trasy", 0x53cc93fe083fae57ull},
        {"smaz trasu", 0xcde756dea9ff3354ull},
        {"vloz lom stanicenim", 0x0d247d3b80389b15ull},
        {"trasa s navratem", 0x68956f62e96ca3f1ull},
        {"pridej body trasy", 0x8ca5b23b6b8ef32eull},
        {"import", 0xb46f64fc4fc7f9deull},
        {"pridej pripojku", 0x4948b7a105caf474ull},
        {"popisy a zmena", 0xa2ab3be849e4e23eull},
        {"pridej chranicku", 0x035ce2f09418da4cull},
        {"uloz jako", 0xd28e1b825c4f3170ull},
        {"sluc", 0x9815d9b1dc6c0af1ull},
        {"vymaz lom", 0x3722b351f93f439aull},
    });
}

// The regeneration asks for a new place of a point and the point takes its typed heights
// onto the record there, which other routes' points share (a route's inner point, the
// starts of the routes flowing into it): those routes kept the heights derived from the
// height the record held before.
TEST(WalkRegression, APointPlacedAnewOnAnotherRoutesPointRederivesThatRoute)
{
    OcekavejBezNalezu({
        {"regenerace", 0xea937039a8420052ull},
        {"import", 0x574fc3edb586eb81ull},
        {"prejmenuj sit", 0x19fb4d437ce5d066ull},
        {"rozdel trasu", 0xa1cfa2c246eec17full},
        {"teren", 0xb9f5d41dbaf590b8ull},
    });
}

// A route's first point removed where it flows into the main sewer and a casing starts: the
// terrain points of its section merge into the next point, and a note alike with that
// point's own becomes one with it ("odbočka do domu" on both; seed 7330037 of a 300-step
// run, step 228; seed 7340087, a casing both of whose ends merge there, alike).
TEST(WalkRegression, AFirstPointsSectionMergesANoteAlikeIntoTheNewStart)
{
    OcekavejBezNalezu({
        {"smaz pripojku s udaji", 0xb407472b1ea7fb7dull},
        {"nova sit", 0x4ebc1f8c382b29a9ull},
        {"prejmenuj sit", 0x454cf1f7d0ea3f17ull},
        {"nova sit", 0x6c7eb518930e80b8ull},
        {"pridej body trasy", 0xd575e3e1d1eaf592ull},
        {"vymaz lom", 0x1f497a0a3562d9ffull},
        {"vymaz krajni lom", 0x868af288e1f3c50cull},
        {"smaz pripojku", 0x51ba598b23ffbc34ull},
        {"posun napojeni s udaji", 0xc5f30a1a75a35a26ull},
        {"smaz pripojku", 0xa7af57ba2058dba2ull},
        {"vloz lom", 0xbe28bac479fa6ee3ull},
        {"trasa s navratem", 0x77174482898894b3ull},
        {"regenerace", 0xdae8621821379774ull},
        {"nova sit", 0x1bcb5f612af94a26ull},
        {"smaz pripojku", 0x6d5dadbc8efd8b35ull},
        {"uloz jako", 0xecc5113cbfc410caull},
        {"import", 0x48de9923de7e4003ull},
        {"sluc", 0xa0a86cd8780e80b8ull},
        {"sluc", 0x008a8d94cc681a2bull},
        {"pridej pripojku", 0x9132f9248bc90b70ull},
        {"vymaz lom chranicky", 0x9bab47da4c3e551cull},
        {"import", 0x94940fd908d13a53ull},
        {"nova trasa", 0x205f60a84bb89936ull},
        {"prejmenuj trasu", 0xaf8f04aa171b0428ull},
        {"vymaz lom chranicky", 0x806d5b151631f6e6ull},
    });
}

// A node height typed on the existing networks page marks the network changed: the walk's
// stand-in typed it without the mark, and the project counted as saved while its file had
// no height there (seeds 7370022 and 7370089 of 300-step runs).
TEST(WalkRegression, ANodeHeightTypedOnAnExistingNetworkLeavesTheProjectToSave)
{
    OcekavejBezNalezu({
        {"xsit z vykresu", 0x88d3c534c4dc0df0ull},
        {"uloz jako", 0x8932f0ac4199cff2ull},
        {"xsit z vykresu", 0x20d0199c0e7bf5fdull},
    });
}

// A route's first point removed after fittings were put on its section's terrain points
// and on the point that becomes the start: they merge into the new start, gate valves on
// one side and alike fittings becoming one; dropping them went unseen while every fitting
// of the section counted as going with the end.
TEST(WalkRegression, AnEndsSectionMergesItsFittingsIntoTheNewEnd)
{
    OcekavejBezNalezu({
        {"vloz lom", 0x2aec129226a1ddadull},
        {"prejmenuj sit", 0x8ad019539d3b5847ull},
        {"posun uzlu", 0xa4accd56db55d683ull},
        {"vymaz krajni lom", 0x16d4530bc9b3cdffull},
    });
}

// "vymaz lom" on a route that comes back to its start twice: a removal left two break points
// at one place, and the next laid the terrain point where a casing from the start ends onto
// a course of no length there; the casing was left running from 0 to 0.
TEST(WalkRegression, ACasingLeftBetweenTwoPointsAtOnePlaceGoes)
{
    OcekavejBezNalezu({
        {"zadej pripojku", 0x63b0eaa5e2872cf9ull},
        {"vloz terenni bod", 0xa677a10ec7f32bcdull},
        {"import", 0x247fe100944974c9ull},
        {"krizeni", 0xa5ca7cfe0c732cc3ull},
        {"prejmenuj sit", 0x62f9155b383be628ull},
        {"rozdel trasu", 0xed8087cf59751a16ull},
        {"posun uzlu", 0x479254d88226e7bcull},
        {"smaz sit", 0x1401b7a55f949c4bull},
        {"smaz pripojku", 0xf7067bbd8f56cdbbull},
        {"krizeni", 0xe3f75b9ff054965full},
        {"prejmenuj trasu", 0xbfa92f7ab1b1ddb3ull},
        {"obrat trasu", 0xd0d16dc0b7979d3eull},
        {"smaz pripojku s udaji", 0xbfac61729f1eba6cull},
        {"vyber trasy", 0x2b7f411433fe9584ull},
        {"popisy a zmena", 0xcaa32f44c7d730a5ull},
        {"trasa s navratem", 0x9e6e18a8027d456cull},
        {"nova trasa", 0x84771b04c6c027d5ull},
        {"smaz pripojku", 0x43fc692708910f59ull},
        {"smaz pripojku s udaji", 0xc8835015b76d100eull},
        {"pridej body trasy", 0x26fb18419595bd1cull},
        {"vymaz lom", 0xe1473a2a69c14465ull},
        {"vymaz lom chranicky", 0x6fb1e3ad5852d607ull},
        {"vloz lom stanicenim", 0x641d059a3b293fb2ull},
        {"nova sit", 0x730d61e960a137f3ull},
        {"trasa s navratem", 0x5c18658708638d94ull},
        {"vloz lom", 0x20fee9b0778d666cull},
        {"pridej pripojku", 0xfe4d278f6ae420f7ull},
        {"nova sit", 0xf0caec839152aed2ull},
        {"trasa s navratem", 0xe73ff9d6594f9b6cull},
        {"nova trasa", 0x519495b7f5750f86ull},
        {"trasa s navratem", 0x8056b0da8aa5dba8ull},
        {"pridej pripojku", 0x8e256be0dbb2378full},
        {"smaz pripojku", 0x07e0af0b03766423ull},
        {"pridej chranicku", 0x89db0e4f29b1d5a2ull},
        {"spoj trasy", 0x21c6446948533cc2ull},
        {"nova trasa", 0x5c3d71a1a7115685ull},
        {"smaz sit", 0x3b67eec0c63f3516ull},
        {"vymaz lom", 0xd9fa5f8a3b0b72f5ull},
    });
}

// A sequence with the checks that still find faults elsewhere (VYX_WALK_PRISNE) on: a fault
// one of them found, mended, stays so.
void OcekavejBezNalezuPrisne(const std::vector<Krok>& kroky)
{
    const bool byla = std::getenv("VYX_WALK_PRISNE") != nullptr;
    setenv("VYX_WALK_PRISNE", "1", 1);
    const Nalez n = walk::Prehraj(kroky);
    if (!byla)
        unsetenv("VYX_WALK_PRISNE");
    EXPECT_TRUE(n.Nic()) << walk::Popis(n);
}

// A break point inserted in the plan between typed heights took none: the points page and
// the reports showed no terrain at it, and a route split there and joined back came back
// with heights the insertion had not given (seed 7300026 of a 400-step run).
TEST(WalkRegression, ABreakPointInsertedInThePlanTakesTheHeightsBetweenItsAnchors)
{
    OcekavejBezNalezuPrisne({
        {"prejmenuj sit", 0xc08be32457c43f43ull},
        {"vloz lom", 0x0ee5db22859919abull},
    });
}

// A new route picked from a point of another route with a typed height back to that point:
// the break points between the two visits of the typed height took none (seed 7300026 of a
// 400-step run, step 59).
TEST(WalkRegression, ANewRoutesPointsBetweenTypedHeightsOfSharedRecordsTakeHeights)
{
    OcekavejBezNalezuPrisne({
        {"trasa s navratem", 0x28a8eaa9532092a5ull},
    });
}

// A `*.cut` file's detail point on a route with no HTU between two typed ones: the import
// left it without a height, where any point between typed heights has the one between them
// (seeds 7300032, 7300043, 7300053 and others of 400-step runs).
TEST(WalkRegression, AnImportedPointWithoutAHeightBetweenTypedOnesTakesTheHeightBetween)
{
    OcekavejBezNalezuPrisne({
        {"import", 0x8c7307cfd8c69583ull},
    });
}

// A split leaves the old route's heights after its last typed one derived from a typed
// height that went to the new route: past a route's last typed height nothing is derived
// (seed 7200094 of a 400-step run). A split joined back derives them again.
TEST(WalkRegression, ASplitDropsTheOldRoutesHeightsDerivedFromATypedHeightThatWentToTheNewRoute)
{
    OcekavejBezNalezu({
        {"xsit z vykresu", 0xdc1772cc4cb29167ull},
        {"rozdel trasu", 0xb76bec4b30434ef1ull},
        {"teren", 0xea021c0d578dcd09ull},
    });
}

// A reversal that splits the route its route flows into (answered "Ne") leaves the part
// before the split point with heights derived from a typed height on the other part, none
// after them (seed 7360032 of a 400-step run).
TEST(WalkRegression, AReversalsSplitDropsTheHeightsDerivedFromATypedHeightOnTheOtherPart)
{
    OcekavejBezNalezu({
        {"import", 0xb2fb195eec1f3d96ull},
        {"vloz lom", 0x7fd384cb2dcdf780ull},
        {"pridej pripojku", 0x17d86e074dcd4ae8ull},
        {"obrat trasu", 0xf50ee8c997708aefull},
        {"teren", 0x4b98af09fff7feb6ull},
    });
}

// A new route runs over another route's point, whose record holds a height that route
// derives (0), to the national grid and back to its start, and a height is typed at its
// end: the inner point on the shared record is no anchor of the route. Taken as one, the
// stretch from it to the typed height wrote the start's record at the second visit, and the
// start then anchored a line the points between did not lie on (seed 7480222 of a 400-step
// run).
TEST(WalkRegression, AnInnerPointOnAnotherRoutesDerivedRecordAnchorsNoStretch)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x88793e1c1b29aaa1ull},
        {"nova sit", 0xc7d4779e056380a8ull},
        {"vyber trasy", 0x1702951b8a0a7677ull},
        {"teren", 0x9dc4dad609e1c6bcull},
        {"nova trasa", 0x8889401936871a6aull},
        {"teren", 0xbb22e75e71b347a0ull},
    });
}

// "PT->UT" over a connection gives its joint's record, the end of the main route, a typed
// height where the main route derived one: the main route's heights before it follow,
// though the record stands past the main route's first typed height. Left, a height typed
// later on the main route found its stretch on the line from the old end (seed 7320003 of a
// 400-step run).
TEST(WalkRegression, AHeightCopiedAtAConnectionsJointReDerivesTheMainRouteBeforeIt)
{
    OcekavejBezNalezu({
        {"rozdel trasu", 0x510b02c1b3c19584ull},
        {"smaz sit", 0xad508d3457f6aafaull},
        {"popisy a zmena", 0x99ac45b0cb1fdd3eull},
        {"smaz pripojku s udaji", 0xde3803adc422cc40ull},
        {"smaz pripojku s udaji", 0x26f648c42d64e7caull},
        {"tereny stranky", 0x1eff280392f03d8full},
        {"posun napojeni", 0x6487c3f1ea9891edull},
        {"teren", 0x915ad268e7347e48ull},
    });
}

// A route moved off a crossing leaves the record its terrain point shared with the crossed
// route, whose inner point keeps the height the moved route derived there: with no typed
// height of its own route before it, that height goes (seed 7390114 of a 400-step run).
TEST(WalkRegression, ARouteMovedOffACrossingLeavesTheCrossedRouteNoHeightItDerivedThere)
{
    OcekavejBezNalezu({
        {"prejmenuj trasu", 0x3f5798913760a3bfull},
        {"vyber trasy", 0xe73bb740756c78b7ull},
        {"nova trasa", 0x33fd3f8ec7b17432ull},
        {"smaz pripojku s udaji", 0x825f650791730ad3ull},
        {"smaz trasu", 0xc5c674fc1d75284aull},
        {"spoj trasy", 0x0324ee1b1d9b91e0ull},
        {"obrat trasu", 0xaadf63848bcc8837ull},
        {"smaz trasu", 0x247670aafc54a4ffull},
        {"vymaz lom", 0x4494168ea4e8bf5bull},
        {"smaz trasu", 0x7ba124c143e0fe91ull},
        {"rozhrani", 0xb8e43888c441a76full},
        {"vymaz lom chranicky", 0x00063d9e67ac9deeull},
        {"vyber trasy", 0x06cba6c88b74b7f5ull},
        {"vyber trasy", 0x42325561fa804ae1ull},
        {"nova trasa", 0xaded63e0062d85f8ull},
        {"obrat trasu", 0xb9ad931a9366ff09ull},
        {"posun uzlu", 0x2f3c3014ccc70807ull},
        {"smaz trasu", 0x4780318d75d592cfull},
        {"posun uzlu", 0x76a45dc8c417d9d9ull},
        {"teren", 0xd3c2d69db208d03aull},
    });
}

// A connection that comes back to its joint, a height typed on the joint: its points
// between took heights from it, and the joint moved elsewhere left them derived from a
// height no longer at the connection's first point (seed 7480297 of a 400-step run).
TEST(WalkRegression, AMovedJointLeavesNoHeightDerivedFromTheOldJoint)
{
    OcekavejBezNalezu({
        {"pridej pripojku", 0x0ccd53faa37842e0ull},
        {"trasa s navratem", 0x64c73990c194437cull},
        {"smaz trasu", 0x399a273fc41a604dull},
        {"posun napojeni s udaji", 0xda0776b6b357897eull},
    });
}

// The joint's height typed again as it stood anchors nothing anew: heights of a copy that a
// merge laid onto the records of the connection it copies (derived there while a crossing
// shared them) are no finding of the joint's move (seed 6800015 of a 400-step run, step 103).
TEST(WalkRegression, AJointsHeightTypedAgainAsItStoodAnchorsNothingAnew)
{
    OcekavejBezNalezu({
        {"pridej pripojku", 0xf5c998a899148b0dull},
        {"prejmenuj sit", 0x43308d056917e936ull},
        {"regenerace", 0x9d46c1361f3ecc7cull},
        {"nova trasa", 0x588c746f803dd322ull},
        {"vymaz lom chranicky", 0xadfb87bd9deac925ull},
        {"volby xsite", 0x57657c61b45ee1d0ull},
        {"spoj trasy", 0xd7f609479876bdffull},
        {"prejmenuj trasu", 0xe7e45019e1c117c8ull},
        {"smaz trasu", 0x4fa8fb6122a415e3ull},
        {"vloz lom", 0x1a20f49609d85456ull},
        {"smaz sit", 0xff116e86d60164c8ull},
        {"vyber trasy", 0x867c8dd19f94b82aull},
        {"posun napojeni s udaji", 0xe52d936dfa6d26cbull},
        {"vloz lom stanicenim", 0xebaf477b7231f2a2ull},
        {"vyber trasy", 0x37c774e9831637d6ull},
        {"uloz jako", 0xe694ee294a2af763ull},
        {"trasa s navratem", 0x75ee3991f2f0b50bull},
        {"smaz pripojku s udaji", 0x136dba0e38c17f76ull},
        {"sluc", 0xcfd7fb51d602d312ull},
        {"posun napojeni s udaji", 0xf749b87db4006cadull},
    });
}

// A merge's copy of a connection stands on the records of the connection's points: the
// joint moved, the terrain points laid onto the new course left the copy alone on heights
// derived while both stood there, with no typed height after them (seed 7560047 of a
// 400-step run).
TEST(WalkRegression, AMovedJointLeavesTheRecordsItSharedWithACopyToTheCopy)
{
    OcekavejBezNalezu({
        {"posun bodu", 0x213067a637570162ull},
        {"prejmenuj sit", 0xb2e342933ddf3ea2ull},
        {"obrat trasu", 0x751650cf5431cc36ull},
        {"uloz", 0x3e2d1b3dbdb977ecull},
        {"vyber trasy", 0xff6b021a08b6abe4ull},
        {"vloz terenni bod", 0xc99fbaedb34f36aeull},
        {"sluc", 0xe1650f34347c1e88ull},
        {"vyber trasy", 0x7831b533ed9b0ab0ull},
        {"posun bodu", 0xb126c1d499f308c8ull},
        {"nova trasa", 0xc659f98732925993ull},
        {"nova trasa", 0x1393dcbfc7744a6aull},
        {"vymaz tereny stranky", 0x65f951ab14bb0074ull},
        {"popisy a zmena", 0x9780d8142117afd5ull},
        {"xsit z vykresu", 0x8731a8bc34778005ull},
        {"obrat trasu", 0xaabbd77dd63aacf9ull},
        {"smaz pripojku s udaji", 0x612d12f7f4d64ea4ull},
        {"rozdel trasu", 0xe055b41ca2079f15ull},
        {"xsit z vykresu", 0x77bab0ac03b0fc39ull},
        {"vymaz lom", 0xb1eea16a4330be6full},
        {"popisy a zmena", 0x40705883ed843558ull},
        {"smaz sit", 0xf2eb82adf0b4d19aull},
        {"import", 0x82875113ade405caull},
        {"nova trasa", 0xcee9e32caa786154ull},
        {"vyber trasy", 0x6f3025282cb49677ull},
        {"import", 0x477320a1b0090f15ull},
        {"sluc", 0x665398126560b221ull},
        {"pridej body trasy", 0x6ec5ef3f300ec4cbull},
        {"uloz", 0x1508c6d9eb9d2273ull},
        {"otevri", 0x2f045eaf6cab4975ull},
        {"smaz pripojku s udaji", 0xe58e9281cb19f2a1ull},
        {"zadej pripojku", 0xdbcea2defd33f044ull},
        {"vymaz lom chranicky", 0x3b6f0ee8800227daull},
        {"smaz pripojku s udaji", 0xe47933d7684aa145ull},
        {"smaz trasu", 0x5c39c738ec68a740ull},
        {"posun napojeni s udaji", 0x5ad6cf1094276fd2ull},
    });
}

// A route's first point moved off the route it flowed into takes no height to its new
// place: the heights its interpolated height derived up to the first typed one stayed, with
// no anchor before them (seed 7460045).
TEST(WalkRegression, ARoutesStartMovedOffItsMouthLeavesNoHeightDerivedBeforeItsFirstTypedOne)
{
    OcekavejBezNalezu({
        {"nova trasa", 0x97fe05afe2f6c743ull},
        {"vloz lom stanicenim", 0xa4c36e0e6ce59eb7ull},
        {"vyber trasy", 0x9702e4aef24bac13ull},
        {"smaz sit", 0x5bf4717df2976f8full},
        {"vloz lom", 0x5fb469627065722full},
        {"vyber trasy", 0x5f7bb7bb92617cefull},
        {"krizeni", 0xda7ddcc9c8c5862full},
        {"nova sit", 0x5b217693183dcec1ull},
        {"vloz lom stanicenim", 0x3762dc166633d58cull},
        {"vyber trasy", 0xdb5fc8a1b3ee6008ull},
        {"pridej body trasy", 0x94ada79fe4840e81ull},
        {"import", 0xecf3b0283cd9a7d1ull},
        {"smaz sit", 0x5d81fa176cd435e3ull},
        {"vyber trasy", 0x0a798ae94256a2eeull},
        {"nova trasa", 0x687066bdec50b66aull},
        {"posun uzlu", 0x10ae0a803c144020ull},
        {"teren", 0x9136f18582a8ab3eull},
    });
}

// A route left of no length (its two points at one place) whose datum change stands at its
// start: the regeneration, asked to place the end anew, carried the change to the new end,
// and the datum of the whole route fell back to its base (seed 7500116 of a 300-step run
// with the profiles drawn again after each step).
TEST(WalkRegression, AnEndMovedOffAStartAtItsPlaceLeavesTheStartsDatumChangeAtTheStart)
{
    OcekavejBezNalezu({
        {"posun uzlu", 0x5d9669802e489a7dull},
        {"vymaz lom chranicky", 0x9d15e40f69228de4ull},
        {"pridej chranicku", 0x530a121cbccded25ull},
        {"pridej body trasy", 0xa67354499a9f15b5ull},
        {"posun napojeni", 0x9b3db52d21bbe5d8ull},
        {"posun uzlu", 0x640f4666312e94daull},
        {"vymaz lom chranicky", 0xa64ec672d0b6f398ull},
        {"pridej body trasy", 0x0f7f5819da0a8493ull},
        {"rozdel trasu", 0xbdcd2e1428cb8a8dull},
        {"smaz xsit", 0x9fe183f01b08c7f9ull},
        {"posun napojeni s udaji", 0x2b9320754ed4216dull},
        {"krizeni", 0x22765e9a2cb1f3ecull},
        {"zadej pripojku", 0x1ed9ccf0607d6706ull},
        {"vymaz lom", 0x146c8d26736334b6ull},
        {"pridej pripojku", 0xf6c212b001067b83ull},
        {"smaz sit", 0x69d90eb7a72979abull},
        {"regenerace", 0x3ca1d82cf83e34baull},
    });
}

// A connection deleted: the routes that merge copies and crossings anchor on shared records
// wrote those records in turn, and a connection's first point's route ran out of turns while
// its record held a height written over since (seed 7360030 of a 400-step run).
TEST(WalkRegression, ARouteAnchoredOnARecordWrittenInTurnDerivesAgainFromItsLastHeight)
{
    OcekavejBezNalezu({
        {"smaz pripojku s udaji", 0x83e0b2d6d4ba3283ull},
        {"teren", 0xb0bf42a516f37cf4ull},
        {"vymaz lom", 0xc84dbc7d44859306ull},
        {"pridej body trasy", 0xf64fd5db08b40791ull},
        {"nova sit", 0xa9105a5b8a3ad5afull},
        {"vymaz krajni lom", 0x29699f527bf16c2aull},
        {"import", 0x9002594bfc47f1a9ull},
        {"teren 3d", 0x9d9c34364239c0f3ull},
        {"dopln terenni body", 0xb53ea2f94e7f54c9ull},
        {"vloz lom stanicenim", 0x5fd81e6b15100f19ull},
        {"prejmenuj sit", 0x4df06d47257e47d7ull},
        {"smaz pripojku", 0x014ed3b231cadf09ull},
        {"tereny stranky", 0x785398c081157c9eull},
        {"vloz lom stanicenim", 0x7d65bf00bdcf68e8ull},
        {"objekt", 0x184629081093467dull},
        {"prejmenuj sit", 0x00a67f412dd4a843ull},
        {"rozdel a spoj", 0x825cad940daf2a26ull},
        {"uloz", 0x48a304085f8266abull},
        {"teren 3d", 0xa536389935eae0c4ull},
        {"uloz jako", 0x9cc753d9789b2d00ull},
        {"rozdel trasu", 0x276807ca153407a6ull},
        {"vytvor odbocku", 0xeeb347da957f0fc5ull},
        {"zkontroluj chranicky", 0xde9e2b3bf5dfc301ull},
        {"pridej pripojku", 0xfa91e94f32da2c31ull},
        {"trasa s navratem", 0x61f2a92ad5139e73ull},
        {"poznamka", 0x23628a2de307080bull},
        {"zadej pripojku", 0x5a1967f29efb6413ull},
        {"situace", 0x43c665477f963cfcull},
        {"regenerace", 0xaa59c66afadcbe05ull},
        {"vloz lom stanicenim", 0x39b9c6cedc69925full},
        {"rozdel trasu", 0x0dcccde8e709cc78ull},
        {"krizeni", 0x2d1c61ca1ce4e49bull},
        {"dopln terenni body", 0x5d17082a5be529aaull},
        {"posun napojeni", 0x59356cb51c63a88bull},
        {"situace", 0x588b0d2615606c79ull},
        {"vyber trasy", 0xa39a0a976de696c3ull},
        {"pridej chranicku", 0x14b797a2d8e972ddull},
        {"dopln terenni body", 0x1c51f9f8039851f2ull},
        {"vymaz krajni lom", 0x9d0bf918232cfdf9ull},
        {"rozdel a spoj", 0x7e91bee47ef67301ull},
        {"objekt", 0x22d3f930eb266b8dull},
        {"smaz chranicku", 0x297ace4e31eba0dcull},
        {"oprav sit", 0x975bb93345c48d55ull},
        {"spadiste", 0x0e309df95ea7532bull},
        {"prejmenuj xsit", 0x1aff3a6e1e872351ull},
        {"armatura", 0x54d66128ae46bd40ull},
        {"zrus", 0xcd1d877c0098da56ull},
        {"vloz terenni bod", 0xa99c97565061bf4full},
        {"sluc", 0xda33574b6091e436ull},
        {"volby xsite", 0x47fd46dce54e4ab5ull},
        {"rez", 0x574c833646ff6814ull},
        {"nova trasa", 0x26adb183437a33e0ull},
        {"teren", 0xdfa9814233a99e91ull},
        {"posun napojeni", 0xf67439dc5fbb470bull},
        {"vymaz lom", 0x104bd697e9afb4f2ull},
        {"smaz xusek", 0x68457af208dbb0d8ull},
        {"nivelety pripojek", 0x5bca15d44a78f7efull},
        {"druhy terenni bod", 0x271106970e27be14ull},
        {"niveleta", 0xffc6bfb5ab29ce3aull},
        {"vymaz lom chranicky", 0x18db268cb51b6d1full},
        {"regenerace", 0x57c04bea9d58e1f1ull},
        {"posun napojeni s udaji", 0xba90a0cb1c449c82ull},
        {"druhy terenni bod", 0xf5e9418a3901e8b6ull},
        {"teren 3d", 0x4cfd41982b110419ull},
        {"sachta", 0xb3fb61c729dbfb1aull},
        {"armatura", 0xa742e5313fb466e0ull},
        {"xusek", 0xe86c3437ce6418b2ull},
        {"vloz lom", 0x802c181d403468d3ull},
        {"vloz lom", 0xed9623ebdb314806ull},
        {"druhy terenni bod", 0x9cd4f46663a70ea2ull},
        {"posun bodu", 0x4f69eb93caceab4full},
        {"oprav sit", 0x7be0b3091b79c82full},
        {"zadej pripojku", 0xd3d7f2a7e8f6d9f1ull},
        {"smaz pripojku", 0xb9d6923a6f96ee8eull},
        {"nova trasa", 0x20ae8cf936460c48ull},
        {"pridej body trasy", 0x6b6a9ecb4f308551ull},
        {"prejmenuj xsit", 0x886b9cbc29fe1e1full},
        {"vymaz krajni lom", 0x25b65f29ea70465aull},
        {"vloz terenni bod", 0xf301727aa87b69afull},
        {"posun uzlu", 0x6b215d3a0cc636beull},
        {"prejmenuj pripojky", 0x2d2d4517d010cb08ull},
        {"nova sit", 0x4961dd06239d934full},
        {"regenerace", 0x501e1f8ac2cc1e31ull},
        {"posun uzlu", 0x1f787e8267fad037ull},
        {"sachta", 0xb0d5befe1bcee0faull},
        {"krizeni", 0x68f5841dde765384ull},
        {"rozdel a spoj", 0xfff2a0d64035b398ull},
        {"loze", 0xb214888f352e4ae1ull},
        {"zadej pripojku", 0x63752028843e2301ull},
        {"sachta", 0xbb80f3cf0991d64full},
        {"pridej chranicku", 0x10d9c0216d4b067eull},
        {"regenerace", 0x5fe3feaac0e66815ull},
        {"tereny stranky", 0x7ec42af57a39fb68ull},
        {"volby xsite", 0x6e7c00c6eb991a6cull},
        {"obrat trasu", 0x49088d95e20c19a5ull},
        {"nivelety pripojek", 0x13f3910828f55507ull},
        {"otevri", 0x912b97f6832a6099ull},
        {"prejmenuj xsit", 0xe43a0176f3e274a9ull},
        {"smaz druhy terenni bod", 0xc5baa5b01cb1e967ull},
        {"posun bodu", 0xca73c8528e66920aull},
        {"popisy a zmena", 0x164ecbc6bb5c7e0eull},
        {"smaz druhy terenni bod", 0x4ad3f18043dc7481ull},
        {"zrus odbocku", 0xe008f7b443572926ull},
        {"regenerace", 0x2f279bca9532f05bull},
        {"jmeno lomu", 0x784d4605917496cdull},
        {"rozhrani", 0x8726f1ca9d44766eull},
        {"srovnavaci rovina", 0x0e7aa611ab4aeb90ull},
        {"prejmenuj trasu", 0xe0fa1666f092095full},
        {"oprav sit", 0x0e4adf55da413a39ull},
        {"nivelety pripojek", 0x2a24322784b09380ull},
        {"zrus", 0xee4b98b500223a96ull},
        {"smaz sit", 0x91c56865710b761dull},
        {"nova sit", 0x9eee44a037b06e90ull},
        {"smaz pripojku s udaji", 0x9bbfd5cc85dca1e9ull},
        {"predpony", 0xd6e2223c378c34d3ull},
        {"predpony", 0x4ffeda2e8507af71ull},
        {"smaz sit", 0x46986007e5a2b68eull},
        {"sklon", 0x689800ad21f7240eull},
        {"sachta", 0x49db11584aa2755aull},
        {"prejmenuj pripojky", 0x623e7ec263b47b00ull},
        {"vymaz terenni bod", 0x6e970f02fe4640baull},
        {"nivelety pripojek", 0xeae575ac4b676e21ull},
        {"prejmenuj sit", 0x509309a626841594ull},
        {"niveleta", 0xcb7036d938701834ull},
        {"sluc", 0xcbc2d4921b9a3abeull},
        {"uloz", 0x632a81106abd2994ull},
        {"vystupy", 0xc083c1ba0ecc6eefull},
        {"nova sit", 0xa7ec9bcb4ce1b395ull},
        {"tereny stranky", 0x110aaacbf2302290ull},
        {"druhy terenni bod", 0x74848e6a742db6b9ull},
        {"vymaz lom", 0x45b8b0f25d1c7588ull},
        {"xusek", 0x44f91947e4dded7dull},
        {"import", 0x2f1438aaf0a93563ull},
        {"objekt", 0x17ed23cd0c94f260ull},
        {"pojmenuj lom", 0xfadd064da55b3a79ull},
        {"rozhrani", 0x4e832c5aa60eb7ebull},
        {"vyber trasy", 0xa81e29f1e3ee088full},
        {"vymaz tereny stranky", 0xd94777b847ac382full},
        {"obrat trasu", 0xf3ff795f22ccf79aull},
        {"precisluj od", 0xc6f0eed51a47dc9cull},
        {"spadiste", 0x7ef1cb8b28e00231ull},
        {"spoj trasy", 0x2c98f4b5d411c6a8ull},
        {"nivelety pripojek", 0xbe5b52d2139bc369ull},
        {"pridej pripojku", 0xb264bf9144ed5ab0ull},
        {"sluc", 0x33e2a8b58ece0ab6ull},
        {"oprav sit", 0x8e6bb1c2e1b860f1ull},
        {"vystupy", 0x74603a4a833fcdb0ull},
        {"interpoluj tereny", 0xaf8ca575aecd09b2ull},
        {"vymaz lom", 0x4351c4c3203d30e0ull},
        {"smaz pripojku", 0xbcb54058b2a4e104ull},
        {"rez", 0x464d2054ac9bc465ull},
        {"predpony", 0x5869532a6b9c6590ull},
        {"smaz druhy terenni bod", 0xa1f5611ca7b7438aull},
        {"popisy a zmena", 0xb840581f25f223f2ull},
        {"vytvor odbocku", 0x77f814bce50e0414ull},
        {"vloz lom", 0x54b9d3ed6becf704ull},
        {"vloz lom", 0xdff67b61efa5835dull},
        {"oprav sit", 0x0a96d984d591e407ull},
        {"prejmenuj xsit", 0xc6a0debf96c29640ull},
        {"nova sit", 0x165857d069523980ull},
        {"druhy terenni bod", 0x91152c4f965c38fdull},
        {"vloz lom stanicenim", 0x31a929e059bed866ull},
        {"teren 3d", 0xc5a0752a87801e70ull},
        {"novy projekt", 0x71148edf2fc73d87ull},
        {"teren", 0x18b1a2e9de89b6fbull},
        {"dopln terenni body", 0x35f1f7b4ec8ac475ull},
        {"teren 3d", 0x90476409af558122ull},
        {"posun napojeni s udaji", 0x6a275b3f9048797aull},
        {"material", 0xe92ff1855061eb0cull},
        {"zrus", 0xf5e844ec25ba6c18ull},
        {"zkontroluj chranicky", 0x848f587885e52341ull},
        {"import", 0x11dd5ada9e3f2d27ull},
        {"auto niveleta", 0xd2d89b1171cef6d9ull},
        {"sluc", 0x82c4b722feb9800dull},
        {"poznamka", 0x8515131dcfd98f7eull},
        {"spadiste", 0x4be39287f0920928ull},
        {"smaz xusek", 0xf143423a9cd19c6bull},
        {"vymaz lom chranicky", 0x30811babce3ed717ull},
        {"krizeni", 0x76725afb7b308307ull},
        {"spoj trasy", 0x74bb962e725ea85full},
        {"krizeni", 0x5769a3f417504cfbull},
        {"pridej chranicku", 0x2d08e0c42e074a8full},
        {"vymaz lom", 0x4c46f73ef37178fdull},
        {"sachta", 0x8e31111fa910203dull},
        {"predpony", 0x83061ff445fdafd7ull},
        {"rez", 0x831c5eac70e771e3ull},
        {"sklon", 0xac2c8592e44f9369ull},
        {"vyber trasy", 0xeebcf2b8e846f107ull},
        {"armatura", 0xecdd01f0596ce378ull},
        {"loze", 0x4cdaa69bb9d818b4ull},
        {"interpoluj tereny", 0xfeef9f068f6e157aull},
        {"teren", 0x565a0fe16b07f038ull},
        {"prejmenuj sit", 0x714ed32b0fb1c0d8ull},
        {"rez", 0x5a85d326d42af88full},
        {"jmeno lomu", 0x8d3fb66d0b7f22dfull},
        {"sachta", 0x87aa4f1361f8ae79ull},
        {"obrat trasu", 0x9a639503a618059eull},
        {"xsit z vykresu", 0xfc795bc686632d2bull},
        {"zrus", 0xa652e900cbef0ddeull},
        {"druhy terenni bod", 0x909a78b7e93b91eaull},
        {"pridej pripojku", 0x74f5b0e7baaf8186ull},
        {"vloz lom", 0x77013d3bc532b59full},
        {"xsit z vykresu", 0xe30c34883ca1cf19ull},
        {"nivelety pripojek", 0x62055f4ccfe0d430ull},
        {"spoj trasy", 0x474dcb8a9ee0814cull},
        {"posun bodu", 0xf82f0b18ff71d39eull},
        {"smaz xusek", 0xf2967d955d2533deull},
        {"sluc", 0xcedd25b4cecffb1full},
        {"smaz sit", 0xd6285abb809aad9full},
        {"spadiste", 0xb941566794a51ed5ull},
        {"xsit z vykresu", 0x842eefc445d936d8ull},
        {"sklon", 0xd777318e690e533dull},
        {"armatura", 0xad2f8dbc5e09fe90ull},
        {"sklon", 0xddf0988923c33c49ull},
        {"armatura", 0x25f5356e9736271bull},
        {"smaz xusek", 0xaa6d44d8287cfdb2ull},
        {"smaz chranicku", 0x1ba45bb8ac8c0e02ull},
        {"xsit z vykresu", 0xb709fbc29f9de66bull},
        {"objekt", 0xef4ca1e0fcf01a44ull},
        {"smaz xsit", 0xe0fc93859ac4dd90ull},
        {"spoj trasy", 0x799dfa2d2848786eull},
        {"posun uzlu", 0xa6cbe714e3192b0dull},
        {"auto niveleta", 0xfe19754479497d82ull},
        {"vymaz lom", 0xb746a725b12eee63ull},
        {"loze", 0xc37802f5d2793f60ull},
        {"interpoluj tereny", 0x74fc93efdb119c35ull},
        {"prejmenuj trasu", 0xaac230674ac1fc96ull},
        {"posun napojeni", 0x329482443012d03aull},
        {"smaz xsit", 0xc1c66fda58ede1f0ull},
        {"volby xsite", 0x16506a1513b4dfb5ull},
        {"prejmenuj xsit", 0x5e5943d1e803d97cull},
        {"xsit z vykresu", 0x9cea2586ba293166ull},
        {"krizeni", 0xae17eaf78594a0a8ull},
        {"dopln terenni body", 0xb1f37468c011fe03ull},
        {"smaz chranicku", 0xdf7ac7dd8c211297ull},
        {"loze", 0xadb23735ddf099c2ull},
        {"smaz chranicku", 0x038fba5f11c7621cull},
        {"smaz pripojku", 0x9373183a669f9ef4ull},
        {"tereny stranky", 0xa4686e9c49e1dbf7ull},
        {"spoj trasy", 0xbe2f82ed3b09f38full},
        {"vytvor odbocku", 0x62fbb68138489784ull},
        {"pridej pripojku", 0xf275ac3a53b55fdcull},
        {"uloz jako", 0xac1d03b9cd1f4a70ull},
        {"zadej pripojku", 0x1a7cb3ae592f519dull},
        {"vymaz lom chranicky", 0xd7f174182460af14ull},
        {"sluc", 0xeb430bd74320efe8ull},
        {"loze", 0x27f7828d379dfb86ull},
        {"rozdel trasu", 0xd3443446e2485920ull},
        {"nivelety pripojek", 0xd5127436f54b3f4cull},
        {"pridej body trasy", 0xd1b2449b86e21472ull},
        {"srovnavaci rovina", 0x1476bf01922b0496ull},
        {"teren 3d", 0xbcb4be0902b95b7bull},
        {"vloz lom stanicenim", 0x148b0e3152282972ull},
        {"prejmenuj pripojky", 0xeba2da84513d3697ull},
        {"nova trasa", 0xdbe5116121a3c29full},
        {"zkontroluj chranicky", 0x29fcf40593747e06ull},
        {"prejmenuj sit", 0x0109b5ee7c9ea375ull},
        {"vymaz tereny stranky", 0x4f9ebdda2ce22967ull},
        {"prejmenuj sit", 0x4fa0f9bcbdfc2924ull},
        {"precisluj od", 0x42834cad60840467ull},
        {"predpony", 0x89931adb6ad10589ull},
        {"posun napojeni s udaji", 0x0b08fe1007deea6cull},
        {"vystupy", 0xdec8bf0e3e5642d5ull},
        {"regenerace", 0xbd762c32fc82f480ull},
        {"sklon", 0xfcc6478bf7856ea9ull},
        {"zrus odbocku", 0x4717c26c367fc414ull},
        {"armatura", 0xd91fa08c635b0c01ull},
        {"smaz pripojku s udaji", 0xfd4682c2d920bd50ull},
    });
}

// A terrain point with a fitting and gate valves a few centimetres from a route's first
// point, laid where it stood once the next point (a casing's end) went, merges into the
// first point: its valve before it lies on no pipe there, as at a removed end
// (seed 7600011 of a 400-step run, step 307).
TEST(WalkRegression, ATerrainPointLaidOntoABreakPointMergesItsFittingsIntoIt)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xec45a2c40393597bull},
        {"nova sit", 0xe04497c00d7ec2c3ull},
        {"trasa s navratem", 0x19e3367cc58edeeaull},
        {"rozdel trasu", 0xe1cb99493dc48286ull},
        {"vytvor odbocku", 0x1b1286e34ca8b5aeull},
        {"pridej chranicku", 0x5f1f26e7855760faull},
        {"vymaz krajni lom", 0x5ca9e7bd0f11f29aull},
        {"vymaz lom chranicky", 0x1ad2ef347f3c56dfull},
    });
}

// A connection's first point moved along its line onto the new joint passes over a terrain
// point with a fitting: the fitting went with the point, the command line naming only its
// connections and casings (seed 7590028 of a 400-step run, step 43).
TEST(WalkRegression, AConnectionsFirstPointMovedOverATerrainPointKeepsItsFitting)
{
    OcekavejBezNalezu({
        {"pridej pripojku", 0xac2e660e9269523cull},
        {"rozdel trasu", 0xee9b2662261266e7ull},
        {"nova trasa", 0xe681313d08e1b0c3ull},
        {"posun napojeni", 0x087869bb1f631931ull},
        {"krizeni", 0x9705d9a729974fa1ull},
        {"smaz sit", 0xe7b4cd20658f7eeeull},
        {"vymaz krajni lom", 0xe6fa69c1274aad6eull},
        {"obrat trasu", 0xe36644c19056405bull},
        {"import", 0xb0f502aa854f036full},
        {"posun napojeni s udaji", 0x503ce18e63032272ull},
    });
}

// A route flowing into another with its first point's derived height reversed, the branch
// dissolved: the old start's height stood at the new end, and the crossing's terrain point
// before it kept the height derived from it, with no typed height of its route after it
// (seed 7320003 of a 400-step run).
TEST(WalkRegression, AReversedRouteKeepsNoHeightDerivedPastItsNewLastTypedOne)
{
    OcekavejBezNalezu({
        {"rozdel trasu", 0x510b02c1b3c19584ull},
        {"smaz sit", 0xad508d3457f6aafaull},
        {"popisy a zmena", 0x99ac45b0cb1fdd3eull},
        {"smaz pripojku s udaji", 0xde3803adc422cc40ull},
        {"smaz pripojku s udaji", 0x26f648c42d64e7caull},
        {"smaz druhy terenni bod", 0x1f7ee386a0f55102ull},
        {"tereny stranky", 0x1eff280392f03d8full},
        {"posun napojeni", 0x6487c3f1ea9891edull},
        {"obrat trasu", 0x9a3af6cef01ffec6ull},
        {"teren", 0x915ad268e7347e48ull},
    });
}

// A reversed route's copies merged into a new project: the heights the old start's derived
// height gave the stretch up to the first typed one stood past the new last typed height on
// every copy (seed 7350046 of a 400-step run).
TEST(WalkRegression, AMergedCopyOfAReversedRouteKeepsNoHeightPastItsLastTypedOne)
{
    OcekavejBezNalezu({
        {"vyber trasy", 0x13e4d4ccb84a1c03ull},
        {"vloz lom stanicenim", 0x5d5d5a6b24f822f5ull},
        {"popisy a zmena", 0x09a35a55e2114f2cull},
        {"prejmenuj trasu", 0xa9aae6624df1dde9ull},
        {"smaz trasu", 0x0cd1101644f142d2ull},
        {"smaz pripojku", 0xf3df3918c44a6f1aull},
        {"popisy a zmena", 0xa1ce7d6ed3f9e2ddull},
        {"obrat trasu", 0x959730bd58a61c98ull},
        {"nova trasa", 0x913ed2e254fabb51ull},
        {"import", 0xf84dd0523648e11dull},
        {"nova trasa", 0xfd2256f22ecd9d88ull},
        {"uloz", 0xbc606df8968441f2ull},
        {"novy projekt", 0x12d3e782136bfcb2ull},
        {"sluc", 0xf655e59ff759eb27ull},
        {"teren", 0xd7c8a609a10b248cull},
    });
}

// A break point the regeneration asked to place anew carried the height another route
// derived on the record it left (a merge's copy of its route) to a place past its own
// route's last typed height, where it stood with no anchor after it (seed 7330041 of a
// 400-step run).
TEST(WalkRegression, APointPlacedAnewCarriesNoDerivedHeightPastItsRoutesLastTypedOne)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x31a2b9677e9f3b71ull},
        {"import", 0x057c13c9ed4d8471ull},
        {"smaz trasu", 0x4df8a04d42b3d459ull},
        {"nova trasa", 0x2c89bb5a7b3c139cull},
        {"nova sit", 0xc91c4094ec8f5353ull},
        {"vymaz terenni bod", 0xdfb46929625dad46ull},
        {"import", 0xd5c07b6fc1f000d3ull},
        {"pridej chranicku", 0xaae4858c99968a0bull},
        {"nova trasa", 0x9978cfa417ccdd71ull},
        {"otevri", 0x9a1741bccde5c5e5ull},
        {"prejmenuj sit", 0x70b37cae240eddfcull},
        {"sluc", 0xfa17d4ee46b6cf20ull},
        {"posun bodu", 0xeb7719eeb336b0e8ull},
        {"uloz jako", 0x294e9988e36f4ce5ull},
        {"krizeni", 0x7eb3cf7aaf487ddeull},
        {"vyber trasy", 0xb7ddf7e37b0b3d3cull},
        {"vytvor odbocku", 0x49eb8e01830753ddull},
        {"trasa s navratem", 0xa95027c2090f40cbull},
        {"obrat trasu", 0x0a9fb9867ec3e04eull},
        {"smaz trasu", 0x072b91ae651c7622ull},
        {"sluc", 0x535e4b7930df2fb3ull},
        {"sluc", 0x7f726f2894659d93ull},
        {"pridej pripojku", 0xc4eda4c5762697ccull},
        {"regenerace", 0xb18ef31fa4c8efbdull},
        {"teren", 0xf2f4f7d745cce377ull},
    });
}

// A route starting at a crossing whose crossed route went keeps the height derived there as
// the anchor of its first stretch; reversed, it stands past the last typed height and goes,
// and a second reversal does not give it back: the double-reversal check leaves such a
// route alone (seed 7570058 of a 400-step run, with the reversal deriving its ends).
TEST(WalkRegression, AStartsDerivedHeightNoOtherPointSharesGoesWhenTheRouteIsReversedTwice)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x7d660757ef4d4972ull},
        {"vymaz krajni lom", 0xc0c7d1ce5bef9963ull},
        {"prejmenuj sit", 0xe6ed56de7847a429ull},
        {"popisy a zmena", 0xa08bd8ed3284949aull},
        {"obrat trasu", 0xc728ddf08081c30bull},
    });
}

// A mouth on another route's first point a little beyond the point tolerance (picked next
// to it), saved and opened: the recipient's links let it go after its own were brought up
// to date, and the first point was left with no start flag at all; a reversal twice gave it
// the free start's (seed 7600234 of a 400-step run).
TEST(WalkRegression, AMouthLetGoByItsRecipientOnAnOpenIsAFreeStart)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x9cf55d8b604ff5aaull},
        {"nova sit", 0xb665be34a78abe42ull},
        {"nova trasa", 0xeeb97fa7309f1375ull},
        {"trasa s navratem", 0xcdb2ab0e49c76eebull},
        {"prejmenuj trasu", 0xbe8f19119b1600b2ull},
        {"krizeni", 0xe5ebcdde95cf3faeull},
        {"rozdel trasu", 0x916b82bc0d0dc871ull},
        {"prejmenuj sit", 0x1a4a5cb57ab35d3cull},
        {"pridej body trasy", 0x27539e7218955c71ull},
        {"vloz lom stanicenim", 0xb943cd11b1e638f4ull},
        {"import", 0xcd0e25ec04366f45ull},
        {"vyber trasy", 0xf9c7b08719f75f0dull},
        {"regenerace", 0x9ee0120a297086deull},
        {"pridej body trasy", 0x5406df8a880980d1ull},
        {"nova trasa", 0xc218a04f3b03c93eull},
        {"rozdel trasu", 0xccefc13678120231ull},
        {"otevri", 0xead635e179d7ca1cull},
        {"prejmenuj sit", 0xf219430bcbff612full},
        {"obrat trasu", 0x3fcceb3c6d508a2dull},
    });
}

// A route whose derived heights at its ends were not what its interpolation gives there
// (heights of a layer after its only typed one, left by other steps) reversed twice: the
// reversal derives those stretches afresh, and the double-reversal check leaves such a
// route alone (seed 7620008 of a 400-step run, step 344).
TEST(WalkRegression, ARouteOffItsInterpolationAtItsEndsIsDerivedAfreshWhenReversedTwice)
{
    OcekavejBezNalezu({
        {"import", 0x258e744fd2092d58ull},
        {"vyber trasy", 0xc493b523e6d2e153ull},
        {"smaz pripojku", 0x71a1ba153bb3989full},
        {"vymaz lom", 0x17b505ab6138c5eaull},
        {"prejmenuj sit", 0x7b685a9d378d1ff9ull},
        {"smaz sit", 0xe6d1078fa257bee9ull},
        {"nova sit", 0xc4f85d835e6666e2ull},
        {"smaz sit", 0xc62155f674ffc843ull},
        {"smaz sit", 0x4f501561f4290af7ull},
        {"nova sit", 0x5cb398575ad9fe0cull},
        {"import", 0x07e9673ca2554220ull},
        {"smaz sit", 0x6783112d1c80473bull},
        {"pridej body trasy", 0xd0251aef68453d5full},
        {"nova trasa", 0x492c175c2dc333bcull},
        {"smaz sit", 0x56f5dd3b8c00a7f1ull},
        {"trasa s navratem", 0x989b7085cb3e30eeull},
        {"uloz jako", 0xd3d649b3f93bc741ull},
        {"vymaz lom", 0x0be4849c954b8ddfull},
        {"sluc", 0x2d4bd4a20a5d321cull},
        {"smaz sit", 0x44479f1a2a7e5baaull},
        {"smaz sit", 0xcf4a73bb2045ee4eull},
        {"vloz lom", 0x02b0515e33fe0c3aull},
        {"vyber trasy", 0x4efa754485caf88bull},
        {"nova trasa", 0xd7306d6a08bea0c5ull},
        {"regenerace", 0xc498c2c49022a98bull},
        {"sluc", 0xa3e659e0e3ef42a9ull},
        {"uloz", 0xb71c6e1838e2619aull},
        {"novy projekt", 0x891c6bad02f23a25ull},
        {"sluc", 0xb04f60a522574e41ull},
        {"obrat trasu", 0xf0e91340a72e57fbull},
    });
}

// A route that comes back to its first point after a typed height: its first point, a mouth
// with an interpolated height, anchored the first stretch, and the later stretch wrote the
// record again at the second visit, so the points before the typed height stood on a line
// from a height no longer there (0 where 90.82 is right; seed 7580121 of a 400-step run).
TEST(WalkRegression, ARouteBackAtItsInterpolatedStartAfterATypedHeightKeepsItsAnchor)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x0ad2cd00af6c11e1ull},
        {"nova sit", 0xa1e5ae5aa4113024ull},
        {"nova trasa", 0x33e0c3075c273a70ull},
        {"xsit z vykresu", 0x646053b44487ba91ull},
        {"druhy terenni bod", 0xd7c3ed601ce26bb9ull},
        {"uloz jako", 0xd47371dfd65617adull},
        {"pridej body trasy", 0x7b5ee603acd48674ull},
        {"vloz terenni bod", 0xe36324d8d4de5e7full},
        {"zadej pripojku", 0x228bb675ae078c95ull},
        {"trasa s navratem", 0x14c7435140cb8b90ull},
        {"sluc", 0x0cfcd0fe92e3b3f3ull},
        {"smaz pripojku", 0x9ab7b3dabb82a337ull},
        {"teren", 0x5d5fc583a70eeb4bull},
    });
}

// Copies a merge brought stand on one crossing record; crossings generated afresh deleted
// the copies' added points there and kept the one a second terrain point holds, and its
// record kept the height the copies derived (252.81 where its own anchors, the second
// terrain point's typed 250.87 at that station, give 250.87; seed 7300073 of a 400-step run).
TEST(WalkRegression, ARouteLeftAloneOnACrossingRecordDerivesItsHeightAgain)
{
    OcekavejBezNalezu({
        {"xsit z vykresu", 0xe1720ce249accb80ull},
        {"smaz trasu", 0xd79ff60495e8df58ull},
        {"otevri", 0x87714ca0d2cf9860ull},
        {"regenerace", 0x5198289e3d8eab7eull},
        {"prejmenuj trasu", 0x478ceca319d968f7ull},
        {"nova sit", 0x0f4393c7274a904dull},
        {"smaz sit", 0x8713e494383ee2ddull},
        {"vloz lom", 0xfc6fedd023fd9543ull},
        {"posun bodu", 0xe6c611351d4c05c2ull},
        {"pridej chranicku", 0x74731b7c6029e521ull},
        {"xsit z vykresu", 0x4d61a8a73a7d6814ull},
        {"smaz xsit", 0x087c3f73af5c7d6aull},
        {"xsit z vykresu", 0x5a8cf62aafcae30dull},
        {"sluc", 0x62453a3f1421aeebull},
        {"posun bodu", 0xabaf622ce1227e45ull},
        {"prejmenuj sit", 0x3bf822f9f08aaa36ull},
        {"vymaz krajni lom", 0xb21fc93b523910e9ull},
        {"sluc", 0xc30a8a5c88faaecbull},
        {"posun napojeni", 0x29a6d92466fbe0f6ull},
        {"nova trasa", 0xf9168736b4c1ad71ull},
        {"sluc", 0xa3b80fbed38ecf24ull},
        {"vloz lom stanicenim", 0xf8f71964e1738fe2ull},
        {"posun bodu", 0xf6742d8cb55d4cd5ull},
        {"vloz lom", 0x5e07cf34688f3970ull},
        {"prejmenuj trasu", 0x2ab4ca88604d8460ull},
        {"vloz terenni bod", 0xa9ffb338284feab4ull},
        {"vloz lom stanicenim", 0x74f6d544421b433dull},
        {"zadej pripojku", 0x52fd5cda69f573a4ull},
        {"vyber trasy", 0x51481ef92adef804ull},
        {"posun napojeni", 0x731d192dbbc51dabull},
        {"prejmenuj xsit", 0xcb1e5468a4f39e38ull},
        {"xsit z vykresu", 0x2355c072791567d4ull},
        {"vloz lom stanicenim", 0x0cdb76dba5fa80d3ull},
        {"vloz terenni bod", 0xd4e2542cc82232d9ull},
        {"import", 0x66ea2b8b01009696ull},
        {"posun uzlu", 0x25df551982f11bb8ull},
        {"posun napojeni s udaji", 0x741b633ec3e4a727ull},
        {"vymaz lom", 0x9d9152f5b009ff36ull},
        {"posun uzlu", 0xdbad88471628e667ull},
        {"vloz lom", 0x046da561d6a89d52ull},
        {"volby xsite", 0x10487ebd9c25ecc4ull},
        {"smaz trasu", 0xcc81dd165eec2678ull},
        {"smaz pripojku s udaji", 0x03690e14fe7a3d1bull},
        {"pridej pripojku", 0x14826df5768525d4ull},
        {"sluc", 0x8d2ff284d46e3d0full},
        {"pridej body trasy", 0x8b6fdb22a497a2e6ull},
        {"nova trasa", 0xa774645a574e0e6cull},
        {"smaz trasu", 0x8bf125a9acca5d01ull},
        {"vymaz lom chranicky", 0xe8db39797231c6e0ull},
        {"regenerace", 0xc23a4b3af0f26872ull},
        {"vyber trasy", 0x3d006868177b8da9ull},
        {"popisy a zmena", 0x19bec92c92808354ull},
        {"druhy terenni bod", 0xc244b3802a2c32a4ull},
        {"vyber trasy", 0x228e0f64d7a192baull},
        {"smaz pripojku s udaji", 0xa6a01e18e9d845d6ull},
        {"krizeni", 0xd2fc828fd15848f6ull},
        {"teren", 0x342c47c56ffd6eefull},
    });
}

// The regeneration merged coincident records and moved a route's first point 2.7 cm onto the
// kept one: the stations after it changed, and the heights derived along them stayed those
// of the old stations (seed 7490029 of a 400-step run).
TEST(WalkRegression, ARegenerationThatMovesAPointOntoAMergedRecordDerivesItsRouteAgain)
{
    OcekavejBezNalezu({
        {"smaz pripojku s udaji", 0x2feea13e6a30eb1full},
        {"regenerace", 0x59b4122a066bc5c0ull},
        {"posun bodu", 0x79331e148ec5569cull},
        {"import", 0xdec75fb7d1319912ull},
        {"smaz pripojku s udaji", 0x21734d049ba28d28ull},
        {"xsit z vykresu", 0xbc8f446449be1f5bull},
        {"import", 0xdad4158ff7a04a87ull},
        {"smaz sit", 0x665e305f20bcf53eull},
        {"prejmenuj sit", 0x761841680ffda955ull},
        {"pridej body trasy", 0xe6ce198e752e4cc6ull},
        {"vymaz lom", 0xd67f2adfb72432f7ull},
        {"smaz xsit", 0x4b8d549a69f9020bull},
        {"smaz xsit", 0x309228138d6ed39eull},
        {"vymaz krajni lom", 0xbbee918ebe94ed86ull},
        {"krizeni", 0x17e05b0e0bf9203full},
        {"uloz jako", 0x125d9fbd0233c73eull},
        {"smaz sit", 0x05a4eca206611cbcull},
        {"vymaz krajni lom", 0x56e5cdc690dd0f06ull},
        {"posun napojeni", 0x8de17c5eb53dff42ull},
        {"pridej body trasy", 0xc49c361e8dfa3b39ull},
        {"posun bodu", 0xf9605850829a95e5ull},
        {"vloz lom stanicenim", 0x0f83108904edc1efull},
        {"smaz sit", 0x083fa5d3ba258c80ull},
        {"pridej body trasy", 0x5e969954f598678dull},
        {"sluc", 0x26e3317b28f1ef55ull},
        {"posun napojeni s udaji", 0xb95fc2c224350181ull},
        {"smaz pripojku s udaji", 0xcbd1951b779f3620ull},
        {"prejmenuj sit", 0xcc4052ef6f6159f6ull},
        {"pridej pripojku", 0xcfd894e8cf767a23ull},
        {"smaz pripojku", 0xcaafdac80c539fe9ull},
        {"pridej body trasy", 0xa6aa81943476e3c4ull},
        {"smaz pripojku s udaji", 0x94aa218787ee7f01ull},
        {"vloz terenni bod", 0x96328b882fa2adb0ull},
        {"regenerace", 0xfcea10d01552e505ull},
        {"nova sit", 0x24f1e7063c75b4a8ull},
        {"pridej body trasy", 0x4dbf89c24f1a3b5bull},
        {"nova sit", 0xc77c319c1de07468ull},
        {"smaz pripojku", 0x5748c504305b7c0cull},
        {"regenerace", 0x8dde68a3bbdbd6f0ull},
        {"sluc", 0x2515bd835cad6472ull},
        {"smaz trasu", 0x3262540174aad4b1ull},
        {"pridej pripojku", 0x5072837383cff753ull},
        {"zadej pripojku", 0x639149821c0351d9ull},
        {"nova trasa", 0xa25cc0d23e0febdcull},
        {"pridej body trasy", 0xb7c9d3f2c7d779dfull},
        {"vloz lom stanicenim", 0xf6535d5c1e7e11b9ull},
        {"dopln terenni body", 0x6ff1152ae224701eull},
        {"rozdel trasu", 0x0fbce867d8532d49ull},
        {"regenerace", 0x3a06fbb8f58d33a7ull},
        {"sluc", 0x4987c0c6dd594576ull},
        {"vyber trasy", 0x1a56e3abaf3fce72ull},
        {"smaz pripojku s udaji", 0x389fe57141e1da75ull},
        {"rozdel trasu", 0xb3df0e326181e399ull},
        {"pridej pripojku", 0x37a1dc9a8d7019a7ull},
        {"pridej pripojku", 0x3eb39e8694926751ull},
        {"spoj trasy", 0x5327302b2b2701aeull},
        {"smaz pripojku s udaji", 0x5f73755020fcf569ull},
        {"nova trasa", 0xf5cc2323af7dc3b7ull},
        {"teren", 0xac22a9fa32ea85b1ull},
    });
}

// Two routes each starting on a point the other derives before its first typed height: a
// height typed on one let them follow each other in turn, and the one whose turns ran out
// kept a line from its start's height before the other's last pass (seed 7420008 of a
// 400-step run, 4 cm off).
TEST(WalkRegression, RoutesAnchoredOnEachOthersPointsDeriveUntilTheirStartsSettle)
{
    OcekavejBezNalezu({
        {"prejmenuj trasu", 0x42a7c97b5ef27422ull},
        {"pridej body trasy", 0xdd87bb6dce5c9624ull},
        {"nova trasa", 0xa0d9c945ad2e1cccull},
        {"vloz lom", 0xcc254b859da1e89bull},
        {"posun uzlu", 0xfdf80406296e3ebdull},
        {"rozdel trasu", 0x3e13316f3a9793d1ull},
        {"krizeni", 0x6513f9c853511e44ull},
        {"nova sit", 0x2e3ad13cb71b8a51ull},
        {"oprav sit", 0x50b8f26b6dddd6f3ull},
        {"smaz trasu", 0xf7ef070501f692e8ull},
        {"posun bodu", 0x810026a23850442eull},
        {"prejmenuj trasu", 0x0d6f4c3f2e1baab8ull},
        {"vloz lom stanicenim", 0xaa9d5303e26b7852ull},
        {"nova trasa", 0x3bc9986b94cb7944ull},
        {"vyber trasy", 0x7e436028e019a0eeull},
        {"trasa s navratem", 0xe0daedcf29b8cdd8ull},
        {"vymaz lom", 0xe29ec015c1a7e4fbull},
        {"smaz pripojku", 0x465044c87a9f42f9ull},
        {"posun napojeni s udaji", 0x98146ef34b63bd7full},
        {"vyber trasy", 0x1ddaa4bedfe39f85ull},
        {"teren", 0xca5a1fa1a59a9fffull},
    });
}

// A route whose first point flows into another route's point comes back to that record in a
// stretch after its first typed height: that stretch wrote its own line onto the start, and
// the route's heights before its first typed height stood on the line from the height the
// other route had derived there (seed 7600232 of a 400-step run, a section of 1,283 km).
TEST(WalkRegression, AStartsInterpolatedHeightStaysWhereTheRouteComesBackToItLater)
{
    OcekavejBezNalezu({
        {"vloz lom stanicenim", 0x9ea9bdf82f30756aull},
        {"vloz lom", 0x93b9f8a8f1fa5056ull},
        {"smaz pripojku", 0x3f4813453208c4bbull},
        {"smaz pripojku s udaji", 0x702805141ae1130full},
        {"prejmenuj sit", 0x58ae7b43ee4d83e1ull},
        {"nova sit", 0xc1b088b22e690df5ull},
        {"smaz sit", 0x306b959827085e3eull},
        {"obrat trasu", 0xd96a3b95d07cdb2aull},
        {"vymaz lom", 0xa717334e1b3b7a74ull},
        {"pridej chranicku", 0x5009ff4925ccac81ull},
        {"pridej body trasy", 0x4d3b602e5086c371ull},
        {"pridej body trasy", 0x16037bff31343212ull},
        {"nova trasa", 0xa9372760f2ded180ull},
        {"vymaz lom", 0xe56dc80e7c5305e3ull},
        {"import", 0xe2bb9d152054eb7dull},
        {"pridej body trasy", 0x63adce13e792721full},
        {"vymaz lom chranicky", 0x1c5e06b0f960e534ull},
        {"smaz xsit", 0x08043b88e507efc3ull},
        {"obrat trasu", 0xec7ce8ecfb15e61dull},
        {"posun bodu", 0x401135dcf614c059ull},
        {"vymaz lom chranicky", 0x43b00dd74f194f68ull},
        {"pridej chranicku", 0xb3778bdbc0d5f81dull},
        {"vymaz krajni lom", 0x42adf66a40d19a73ull},
        {"prejmenuj sit", 0xafe3be7a4785533aull},
        {"vloz lom", 0x73eaa015ad104cd7ull},
        {"obrat trasu", 0xa3e6222e5b959fbdull},
        {"vymaz terenni bod", 0x35ea64c4e2c9ade6ull},
        {"vloz terenni bod", 0x6afeeb078ca6e303ull},
        {"obrat trasu", 0x772322ea2ea2bc2aull},
        {"pridej body trasy", 0x7daf46f8e03cebb1ull},
        {"rozdel trasu", 0xcc2e34ad92b12980ull},
        {"pridej chranicku", 0x3347a62c98cc5f3dull},
        {"regenerace", 0x6f7c23c1f76b05a3ull},
        {"zadej pripojku", 0xe89157a85c99225dull},
        {"xsit z vykresu", 0xaf70bddc98488e16ull},
        {"smaz pripojku s udaji", 0xa62fd4ee21e1eae1ull},
        {"pridej pripojku", 0xe9b8384f26d0d7ddull},
        {"pridej pripojku", 0x7861517b7e64f74cull},
        {"spoj trasy", 0x1ca411e1d7bcbee5ull},
        {"smaz pripojku", 0x09b0375d7d50440eull},
        {"smaz xsit", 0xd36ac3c87dbdd07cull},
        {"regenerace", 0xfc93efcc8204d7e9ull},
        {"spoj trasy", 0xd0bd47b15088d799ull},
        {"vyber trasy", 0x9ebbc10f3e27ade5ull},
        {"vymaz lom", 0x18f6d93d8cdc4fcaull},
        {"pridej pripojku", 0x27d58c2b2ad0bdccull},
        {"regenerace", 0xac3359693c768c1full},
        {"rozdel trasu", 0xb8e04b7970e33a42ull},
        {"pridej pripojku", 0x6eb02615b2a4be84ull},
        {"xsit z vykresu", 0x66a61930e833f3e5ull},
        {"teren", 0x778baefb82a3dad9ull},
    });
}

// A route flowing into another route's point comes back to that point after its first typed
// height: its pass wrote the height of its later stretch onto the record its start anchors,
// and the points before kept the line from the height the record held before (seed 7510096
// of a 400-step run, step 96, the joint's typed height re-deriving the route it flows into).
TEST(WalkRegression, ARouteComingBackToItsStartAfterATypedHeightLeavesTheStartsHeight)
{
    OcekavejBezNalezu({
        {"trasa s navratem", 0x1e73518ad31b4be9ull},
        {"import", 0x54aa1293c77a0f46ull},
        {"smaz trasu", 0x255fbfa723c25c39ull},
        {"otevri", 0x22ca65278bae66a1ull},
        {"smaz pripojku", 0x948bb1d80ec44c9bull},
        {"sluc", 0xa0917744488eeaabull},
        {"smaz pripojku", 0x868912c5a75de8b6ull},
        {"pridej pripojku", 0xa460059bb4ed57a5ull},
        {"prejmenuj sit", 0xa1e267dffc9df97aull},
        {"vyber trasy", 0x527cc74f615d4e7cull},
        {"vloz lom stanicenim", 0xb4138b8a81b47998ull},
        {"vloz lom", 0xac3945f002f19ff5ull},
        {"posun napojeni s udaji", 0x2941ec324d7520b3ull},
    });
}

// A connection deleted lets the routes on its records derive their heights again; routes that
// took turns writing shared records are taken once more at the end of the pass, and one of
// them wrote the record a route taken before it starts on: that route kept the line from the
// height the record held before (seed 7520002 of a 400-step run, step 187).
TEST(WalkRegression, ARouteStartingOnARecordWrittenAtTheEndOfThePassFollowsIt)
{
    OcekavejBezNalezu({
        {"novy projekt", 0x94e1d0fed12e8709ull},
        {"import", 0x72e27aed524188ddull},
        {"nova sit", 0x19623061bb3cb8f3ull},
        {"regenerace", 0x5d736f51d53a8049ull},
        {"trasa s navratem", 0x6eae89784ead6f8cull},
        {"prejmenuj sit", 0x8b48d86fe10a1be0ull},
        {"trasa s navratem", 0x5e75cdd890e86933ull},
        {"rozdel trasu", 0xe012b59210568bbcull},
        {"pridej pripojku", 0x2c4da3f14e6b477dull},
        {"vloz lom stanicenim", 0x2fd27cc8d8b9164cull},
        {"prejmenuj trasu", 0x5e53033cf47dc352ull},
        {"trasa s navratem", 0x7482b51d03a920adull},
        {"import", 0xb1813c71bff1e0baull},
        {"trasa s navratem", 0xefbf77ee745a2a19ull},
        {"vloz lom", 0x38297970a5d015c6ull},
        {"nova trasa", 0xafa5bedd54b0af07ull},
        {"vymaz terenni bod", 0x75a29fab50aa1856ull},
        {"pridej pripojku", 0x2bf35bf79c643098ull},
        {"smaz trasu", 0x6aa349dd691f178bull},
        {"nova trasa", 0x713851b01b21d9a0ull},
        {"oprav sit", 0x9dd57a6dd207adc3ull},
        {"trasa s navratem", 0xd5441351504ef35aull},
        {"xusek", 0xc67e6c5ae15243c6ull},
        {"smaz sit", 0x53f27909427b4696ull},
        {"smaz pripojku", 0x10b21db47bc0cdb5ull},
        {"smaz trasu", 0x86ab260047372cc4ull},
        {"smaz pripojku s udaji", 0x66e1a9e2cfbe0acbull},
        {"smaz trasu", 0x8c703277d1468355ull},
        {"import", 0xa01992734f1c4436ull},
        {"import", 0x4ffc7f5670b29b80ull},
        {"nova sit", 0x536e63ffe7cbeaa5ull},
        {"vloz lom stanicenim", 0x200df2492b2cbe82ull},
        {"otevri", 0x665f9de632062b9eull},
        {"teren", 0x15866bd695cebd81ull},
        {"trasa s navratem", 0x7e8d374717a5e946ull},
        {"otevri", 0x631b8f3b6f98770full},
        {"zadej pripojku", 0x4ff905910c7e0716ull},
        {"krizeni", 0x68316eb5dfb69ee6ull},
        {"pridej pripojku", 0xeb443489e08f0393ull},
        {"smaz pripojku s udaji", 0x9891ceddf5061950ull},
    });
}

// An import writes the file's heights onto a record another route's point shares (an earlier
// import of the same file): that route kept the heights derived from the typed height the
// import cleared there (seed 7310053 of a 400-step run).
TEST(WalkRegression, AnImportThatChangesASharedRecordsHeightsLetsTheRoutesOnItDeriveAgain)
{
    OcekavejBezNalezu({
        {"nova trasa", 0x6090a41996fec82aull},
        {"smaz sit", 0xc40601fe63acb5bfull},
        {"krizeni", 0xfca49af771ac314dull},
        {"import", 0x084757b1d965ee3dull},
        {"smaz pripojku s udaji", 0x132cd32028951e46ull},
        {"nova trasa", 0xaf6cdd1d4c09bcf0ull},
        {"import", 0xb65aa2975079c624ull},
        {"posun bodu", 0x4f9a824c7c65a18bull},
        {"pridej pripojku", 0x4baaf3c2d1e5aecbull},
        {"pridej pripojku", 0x482ee6197697f81cull},
        {"vloz lom", 0x06d086377924dd10ull},
        {"pridej pripojku", 0x869fc0b466f1fe6aull},
        {"smaz sit", 0x6342d4da24bde113ull},
        {"tereny stranky", 0x789a219b9f6daa55ull},
        {"trasa s navratem", 0xbbfcf993f6ad7f5aull},
        {"xsit z vykresu", 0xc9b7384ed03eaf34ull},
        {"smaz trasu", 0xa4bcff4becbf5203ull},
        {"smaz sit", 0xcb7ec8e62e255c07ull},
        {"popisy a zmena", 0xfa640ac88d2a7686ull},
        {"import", 0x204c38caa58d02e5ull},
        {"nova sit", 0xdc8047f70e4e9d62ull},
        {"vyber trasy", 0x07bcd87be5cec70cull},
        {"vyber trasy", 0x7c67c39533daf256ull},
        {"smaz trasu", 0x5a9e0d6684f8ce1aull},
        {"teren", 0x2e940172946f23b1ull},
    });
}

// Break points removed one after another ("vymaz lom") on a route that comes back to places
// it passed: a point removed without a typed height shared its record with a point the route
// keeps, and the height derived there stayed with nothing typed before it (seed 7560104 of a
// 400-step run).
TEST(WalkRegression, BreakPointsRemovedLeaveNoHeightDerivedWithoutATypedOneBeforeIt)
{
    OcekavejBezNalezu({
        {"trasa s navratem", 0xba81d725097f5fdeull},
        {"smaz xsit", 0x6699840dd4e36abeull},
        {"regenerace", 0x3215ed64dca4a958ull},
        {"rozdel trasu", 0x37fe60a264dcb9b0ull},
        {"prejmenuj sit", 0xd17f2c337e91ea12ull},
        {"posun napojeni", 0x0c7595497166191bull},
        {"xusek", 0x68b5637cb02243a9ull},
        {"posun napojeni", 0x30966c4da2502e1full},
        {"import", 0x10f289a724f78d65ull},
        {"smaz sit", 0xd1827f4974c27db3ull},
        {"xsit z vykresu", 0x7fd5b7027bc5886dull},
        {"posun napojeni", 0xb4078ffd30747443ull},
        {"vyber trasy", 0xbf31b93762456e49ull},
        {"druhy terenni bod", 0x496375573c9f452dull},
        {"nova trasa", 0xca38dda3e8188b81ull},
        {"prejmenuj sit", 0xad77c92ef1664194ull},
        {"vymaz tereny stranky", 0x34fcc297a0a56e04ull},
        {"krizeni", 0x17b3d686d01cfef5ull},
        {"vloz lom stanicenim", 0xbb8d5b20f451470aull},
        {"smaz sit", 0x159af8d67d45227full},
        {"pridej pripojku", 0x5ef362216d90805eull},
        {"volby xsite", 0xc1bb16fd76f1983bull},
        {"smaz pripojku s udaji", 0x218f94cc782ca1a0ull},
        {"smaz pripojku s udaji", 0xfe3f98ca83c472ddull},
        {"vymaz lom chranicky", 0xfacf71df2898bfc4ull},
        {"posun uzlu", 0x914db8819a603a68ull},
        {"regenerace", 0xf998c94d5e7759a5ull},
        {"oprav sit", 0x93b013086a46c278ull},
        {"popisy a zmena", 0xc36d89ae8a417671ull},
        {"smaz pripojku s udaji", 0x473015c571f35999ull},
        {"smaz pripojku s udaji", 0x9cce569274af9613ull},
        {"pridej pripojku", 0x0dc3e64027c1530cull},
        {"pridej pripojku", 0x37dde2061f8422a9ull},
        {"vymaz lom", 0xeb9f75c69d66046bull},
        {"nova trasa", 0xfc4ee3a6d6273c49ull},
        {"prejmenuj trasu", 0x674c7be7a60c8640ull},
        {"vyber trasy", 0x373d70b3ea4e16ddull},
        {"vyber trasy", 0xe856b5f0da1ba379ull},
        {"nova trasa", 0x11f0a68370bc3037ull},
        {"pridej pripojku", 0x8ab46f7a4eb76245ull},
        {"vyber trasy", 0x4916313fb84a44bcull},
        {"smaz trasu", 0xbc7b3697bb95ef2eull},
        {"popisy a zmena", 0xf4dc3779e16d2a45ull},
        {"vloz lom", 0xca80ac24c84f30f5ull},
        {"posun napojeni s udaji", 0x8a45ea76bf24dc44ull},
        {"smaz sit", 0xac59dc9f422854b4ull},
        {"prejmenuj trasu", 0x2037c54ddd0b7f02ull},
        {"import", 0x0b27df7b8a15ec93ull},
        {"rozdel trasu", 0x5d89f3c5218a8176ull},
        {"vloz lom", 0x836a5883ddc96cbdull},
        {"posun uzlu", 0xef8d8d0eca668dc0ull},
        {"trasa s navratem", 0x189280fc8367cd66ull},
        {"nova trasa", 0x895d6fc52333162dull},
        {"smaz trasu", 0x26f72e2afff79e5eull},
        {"vymaz lom", 0x8574637e9979e6feull},
        {"vyber trasy", 0xd7add5da49cdcb6dull},
        {"teren", 0x9061036e7c702bf2ull},
    });
}

// A bend removed from a merge's copy of a route carries its terrain points off the records
// they shared with the original's crossing points: the original kept the heights the copy
// derived there, 0 in a layer it has nothing typed in (seed 7480156 of a 400-step run).
TEST(WalkRegression, ABendRemovedLeavesTheRecordsItsTerrainPointsLeftToTheOtherRoutes)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0x5044a9805f5b6266ull},
        {"pridej body trasy", 0x45472052cdaca49bull},
        {"trasa s navratem", 0x0e04f07b25525607ull},
        {"posun napojeni", 0xf72fa0df749b2d49ull},
        {"nova sit", 0x7292ceedf4de6106ull},
        {"vloz lom", 0xdb5021cb649f3b4cull},
        {"smaz pripojku", 0x6e0ef0fb183168a7ull},
        {"regenerace", 0x94113332dfb2c9ecull},
        {"zrus odbocku", 0x4488c27cae0e334full},
        {"nova trasa", 0xbdc3435184b26a73ull},
        {"otevri", 0xbd2472fb1a8b7384ull},
        {"vymaz lom", 0xa4d83406311ff5d5ull},
        {"smaz pripojku", 0x709b887bbe0e7af0ull},
        {"trasa s navratem", 0x314e34accfe9fde1ull},
        {"pridej pripojku", 0xea8aa8de1f6b76bdull},
        {"nova trasa", 0xda580dc03349510eull},
        {"smaz sit", 0x7f9663df5c40dd0full},
        {"popisy a zmena", 0x8500e94b933abac5ull},
        {"vyber trasy", 0xb39ea02be094190eull},
        {"smaz trasu", 0xcd69da52b6673b39ull},
        {"pridej pripojku", 0x1551000ca92c050bull},
        {"smaz trasu", 0xae3675abace35e24ull},
        {"uloz jako", 0x5121d5c780854861ull},
        {"nova sit", 0x4240e171a79571bfull},
        {"sluc", 0x47ef3d8c317ce5f4ull},
        {"vloz terenni bod", 0x90fe08a0321557d1ull},
        {"sluc", 0x3844f915c15759e8ull},
        {"pridej pripojku", 0xa464ce1ba25667c5ull},
        {"posun uzlu", 0xd7cc1d0b9ac1f28aull},
        {"pridej pripojku", 0xde42f115626add58ull},
        {"smaz pripojku s udaji", 0x3a6d6f240edea80full},
        {"popisy a zmena", 0x9172f4f38030d93aull},
        {"teren", 0xa2e50d1515a65ff5ull},
        {"vyber trasy", 0xe266bed10d0a893cull},
        {"uloz", 0x69cc681d6c2f0badull},
        {"smaz pripojku s udaji", 0x46c1d0cc88307030ull},
        {"vymaz krajni lom", 0xd2d4b050e29b8945ull},
        {"posun napojeni s udaji", 0xf33ba8281c666fa0ull},
        {"posun uzlu", 0xf541e35647304858ull},
        {"otevri", 0x1a8e67442a4a52ebull},
        {"novy projekt", 0xf39ba1703920727dull},
        {"sluc", 0xea565d95a1a3486aull},
        {"nova trasa", 0xa9461060ad32c327ull},
        {"smaz sit", 0x8107cc807c740ab4ull},
        {"smaz sit", 0x67e2c322b901c8baull},
        {"smaz sit", 0x24e9084df1ae44abull},
        {"sluc", 0xbd3e5f9a96c9c4caull},
        {"vymaz lom", 0x6fea4b61dbd254aeull},
        {"teren", 0x71140fd002ee607dull},
    });
}

// Crossings generated anew delete the old crossing points: a route whose point stayed on a
// record they shared kept the height another route derived there, past its own last typed
// height (seed 7310053 of a 400-step run, three imports of one file).
TEST(WalkRegression, CrossingPointsDeletedLeaveTheirRecordsToTheRoutesThatStay)
{
    OcekavejBezNalezu({
        {"nova trasa", 0x6090a41996fec82aull},
        {"smaz sit", 0xc40601fe63acb5bfull},
        {"import", 0x084757b1d965ee3dull},
        {"trasa s navratem", 0x05ea85decde5b90full},
        {"nova trasa", 0xaf6cdd1d4c09bcf0ull},
        {"import", 0xb65aa2975079c624ull},
        {"pridej pripojku", 0x4baaf3c2d1e5aecbull},
        {"pridej pripojku", 0x482ee6197697f81cull},
        {"vymaz krajni lom", 0x3b81443aa89038f6ull},
        {"vloz lom", 0x06d086377924dd10ull},
        {"pridej pripojku", 0x869fc0b466f1fe6aull},
        {"smaz sit", 0x6342d4da24bde113ull},
        {"trasa s navratem", 0xbbfcf993f6ad7f5aull},
        {"xsit z vykresu", 0xc9b7384ed03eaf34ull},
        {"import", 0x204c38caa58d02e5ull},
        {"vyber trasy", 0x07bcd87be5cec70cull},
        {"vyber trasy", 0x7c67c39533daf256ull},
        {"smaz trasu", 0x5a9e0d6684f8ce1aull},
        {"xsit z vykresu", 0x97baeac645803808ull},
        {"teren", 0x2e940172946f23b1ull},
    });
}

// seed 7620115 of a 400-step run, step 249: a route out to a far point and back to its first
// point (an interpolated anchor) past its first typed height wrote that record at the second
// visit after the stretch before it had been derived from it.
TEST(WalkRegression, AFirstPointsRecordVisitedPastTheFirstTypedHeightStaysTheAnchor)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xac4dbb4eef69029aull},
        {"otevri", 0xefe7ecd647346991ull},
        {"sluc", 0x3c64d38739f2fd8aull},
        {"sluc", 0x7ebcf60db2e8d930ull},
        {"smaz sit", 0xa7d25046d6d177dcull},
        {"nova sit", 0x6f4cdbd9e401d017ull},
        {"smaz sit", 0x3c0352d1e522d0aeull},
        {"smaz sit", 0x8690763972c15348ull},
        {"import", 0x79aae21d2d32101bull},
        {"vymaz krajni lom", 0x8123d5ed5b131136ull},
        {"prejmenuj trasu", 0x53d17e186000e03cull},
        {"uloz", 0xa58a0e7770191f93ull},
        {"nova sit", 0x5dd44c2d5e9c777eull},
        {"import", 0x333453a001f091d8ull},
        {"sluc", 0x94cca20950a37abcull},
        {"import", 0x1a7903cac7b45972ull},
        {"smaz sit", 0x9eeddc09c155b186ull},
        {"vymaz krajni lom", 0xa57891379105e648ull},
        {"smaz sit", 0xc3e258b8467b9b97ull},
        {"pridej pripojku", 0xaf1cbf561bc19403ull},
        {"prejmenuj sit", 0x0a8614236a902ea7ull},
        {"trasa s navratem", 0xce939f304a593bbaull},
        {"vyber trasy", 0xfcbacd41102e59c4ull},
        {"trasa s navratem", 0xcc89e03cb32eb338ull},
        {"teren", 0x49a30255e8eab79aull},
    });
}

// A route out to a far point and back to its start twice, its start's height derived: the
// stretch after its first typed height met the start's record at the second return and
// wrote it there, so the points before the first typed height stood on a line from a height
// no longer at the start (seed 7620067 of a 400-step run, step 85).
TEST(WalkRegression, ARouteBackAtItsStartPastItsFirstTypedHeightKeepsTheStartAsItsAnchor)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0x04650f86db2e2835ull},
        {"regenerace", 0x0a78801073c2a60cull},
        {"zadej pripojku", 0xdae95220c069f804ull},
        {"import", 0x954931b0d4a6f057ull},
        {"smaz sit", 0xdd24646b6ab89637ull},
        {"smaz trasu", 0x6b734a869deefc82ull},
        {"pridej body trasy", 0x9cecc86066bf0596ull},
        {"obrat trasu", 0x693134711955a6adull},
        {"uloz", 0xb7a36b62922634c9ull},
        {"vymaz lom", 0xcdca66d18b9086dbull},
        {"import", 0xd845a11b8d975d88ull},
        {"import", 0x0186151f102f3883ull},
        {"sluc", 0x7925f16d69dc9099ull},
        {"trasa s navratem", 0xed46cc3907869233ull},
        {"teren", 0xd31f5512bdf8f889ull},
    });
}

TEST(WalkRegression, ASecondTerrainPointOnARouteBackOverItsPointIsDerivedAgainWhenReversed)
{
    OcekavejBezNalezu({
        {"smaz sit", 0xad203fbd41944b79ull},
        {"smaz sit", 0xb234971678db7a85ull},
        {"import", 0x93a4febf2f55fd4cull},
        {"vloz lom stanicenim", 0x5bf64ebfed7be79eull},
        {"trasa s navratem", 0xf74860dabc8969e3ull},
        {"dopln terenni body", 0x16092b9f2a161a10ull},
        {"druhy terenni bod", 0xeb4d2de48e5e6875ull},
        {"import", 0x588c847a83082594ull},
        {"smaz trasu", 0x8101f89cf4243f2bull},
        {"obrat trasu", 0x738ca71cd5af1269ull},
    });
}

// seed 7700198 of a 400-step run, step 53: a connection's section filled in with terrain
// points took one at the old joint's place, whose record kept a typed height in one layer
// and a height derived from the old joint in another; the connection derived nothing from
// it, so the derived height stood past its last typed one and the point between its start
// and the typed height had none.
TEST(WalkRegression, TerrainPointsFilledInOnASectionLetItsRouteDeriveAgain)
{
    OcekavejBezNalezu({
        {"smaz trasu", 0x352ae12880c9c1f1ull},
        {"posun napojeni s udaji", 0x2298ea3b95149de2ull},
        {"vymaz lom", 0xb0ec29806f3bed85ull},
        {"obrat trasu", 0x44201e11d4e91182ull},
        {"posun uzlu", 0x74be30bb21d3e2bbull},
        {"dopln terenni body", 0x6941c9c363fd844aull},
        {"teren", 0x674332909af93e93ull},
    });
}

// seed 7740045 of a 400-step run, step 209: a second terrain point made on a terrain point
// whose record an imported copy shares, without heights between two typed ones of its
// route; a reversal keeps that record's heights and derives the second terrain point where
// it now lies, so the route reversed twice has the height the interpolation gives there.
TEST(WalkRegression, ASecondTerrainPointWithoutAHeightBetweenAnchorsIsDerivedWhenReversedTwice)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xf37d8ea87483ea7bull},
        {"import", 0x7f253992ec1d8dd2ull},
        {"trasa s navratem", 0xe015894c2f4d07cfull},
        {"pridej chranicku", 0xcd059b3289c1a5e3ull},
        {"import", 0x0553b86e4bf2a589ull},
        {"druhy terenni bod", 0xd60841fe02dc9356ull},
        {"obrat trasu", 0x914d22a029744f93ull},
    });
}

// seed 7750117 of a 400-step run, step 322: a route flowing into another 5 cm from that
// one's start, which it passes first on its way to its only typed height 150 m on, and
// each derives the other's start: the rounds at the end of the pass came only a little
// closer to the heights both lines agree on, and the route kept a line from its start's
// height before the other route's last round (207.958 where its anchors gave 208.012).
TEST(WalkRegression, RoutesStartingOnEachOthersDerivedPointsCloseByAgreeOnTheirHeights)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xd44ee8c99f2018cdull},
        {"import", 0x3741a20f5875a618ull},
        {"regenerace", 0xc875e753ecdd833bull},
        {"vloz terenni bod", 0x11ba07e7c25f49e7ull},
        {"vyber trasy", 0xdf5691f178df3e39ull},
        {"nova trasa", 0xa442a7420918f3d2ull},
        {"obrat trasu", 0xaf39c23cb3143c68ull},
        {"import", 0x9003d8e65242309cull},
        {"vloz lom stanicenim", 0x4ef3d2f021259e3dull},
        {"xsit z vykresu", 0x13388b5f142518f0ull},
        {"material", 0x2e72bc310fc9362eull},
        {"krizeni", 0x65c223815a57fe96ull},
        {"otevri", 0x25c723215ff82102ull},
        {"auto niveleta", 0x36374deb296fabb7ull},
        {"vyber trasy", 0xae70f0e008f179a1ull},
        {"smaz trasu", 0x7f512c820d0ad292ull},
        {"prejmenuj trasu", 0x3aa1f75868eb7459ull},
        {"vyber trasy", 0x5da890b1a57703bcull},
        {"obrat trasu", 0x4f659234ac176fb4ull},
        {"posun uzlu", 0xd54f56801b22eaf3ull},
        {"nova trasa", 0xd458d144f4365de6ull},
        {"spoj trasy", 0x67987f08702800e7ull},
        {"spoj trasy", 0xdd7bf18e27e85ca6ull},
        {"pridej pripojku", 0xaefbc4657a3358f2ull},
        {"regenerace", 0xcd0c719734fb9734ull},
        {"smaz pripojku", 0x357e57266595651cull},
        {"rozdel trasu", 0x01df90c61c923152ull},
        {"teren", 0xf5cf6c5649cb4be2ull},
        {"smaz sit", 0xb689dc8114e5a37full},
        {"posun uzlu", 0x51306d9ce5342030ull},
        {"uloz jako", 0xb4bec7dec7b0969full},
        {"novy projekt", 0x787d79ed65183ae3ull},
        {"sluc", 0xdee9edb03d64678dull},
        {"posun bodu", 0xffd364d522e7f142ull},
        {"vloz lom stanicenim", 0xa9b8aa50f8ff0104ull},
        {"pridej pripojku", 0xc35e0201748d40c2ull},
        {"vyber trasy", 0xed44bd0f10c7192bull},
        {"import", 0x680378be5e0496c3ull},
        {"posun uzlu", 0x848973241196d11dull},
        {"smaz pripojku s udaji", 0xf1f66dff5ac9fb21ull},
        {"krizeni", 0x018470cd5bda31deull},
        {"smaz sit", 0xf239f51d99eded2full},
        {"regenerace", 0xd91549542c0f7ec9ull},
        {"regenerace", 0x30c8b3d8c7e1c3e9ull},
        {"teren", 0x921dc486ec7302e6ull},
    });
}

// seed 7740120 of a 400-step run, step 265: break points removed one after another shrank
// a stretch of 2,566 km to 60 m; a datum change 2.4 m after its first point kept its share,
// came 0.06 mm from the point and was snapped onto it, changing the datum at the point.
TEST(WalkRegression, ADatumChangeInAStretchThatShrinksStaysAfterItsPoint)
{
    OcekavejBezNalezu({
        {"smaz sit", 0x42032d7e5a9bbf78ull},
        {"smaz sit", 0xfe13c75854910ef5ull},
        {"nova sit", 0xf076079d1a2afbd8ull},
        {"nova sit", 0x2184972ff45daed2ull},
        {"vyber trasy", 0x7fc52c9ece21a423ull},
        {"nova trasa", 0x72d01d6ee5ef3badull},
        {"popisy a zmena", 0x8b080820361406d9ull},
        {"srovnavaci rovina", 0xc10ebb62ec4ef65eull},
        {"vloz lom stanicenim", 0x1b171e5d7657bb96ull},
        {"vloz lom stanicenim", 0x4b965be78580185bull},
        {"xsit z vykresu", 0xf4f0778636521f5cull},
        {"vymaz lom", 0xd6cf5f04fe34126cull},
    });
}

// seed 7740043 of a 400-step run, step 399: a regeneration's merge moved a break point with a
// datum change 3.5 mm onto a record, and the change stayed behind, 3.5 mm after the point;
// the next regeneration moved the point after it, the stretch between went from 1,283 km to
// 18 m, and the change, keeping its share, came within a hair of the point and was put at it.
TEST(WalkRegression, ADatumChangeInAStretchTheRegenerationShortensStaysAfterItsPoint)
{
    OcekavejBezNalezu({
        {"import", 0xd1362de28a9f79cfull},
        {"smaz pripojku", 0x866e1233200efa2dull},
        {"import", 0xb8b2172ab1f68123ull},
        {"regenerace", 0x787328b91eed3fceull},
        {"smaz pripojku", 0x311ab2f997d8806full},
        {"pridej pripojku", 0x1c2365bd63172c52ull},
        {"xsit z vykresu", 0x508c97dc76d2eb66ull},
        {"vloz lom", 0x3e8bf86130869a32ull},
        {"smaz sit", 0xd3a87f142fdfa8afull},
        {"nova trasa", 0x24940d156b386789ull},
        {"vloz lom stanicenim", 0xf511ee5dac2a4959ull},
        {"obrat trasu", 0xaca949212f66a4f2ull},
        {"vyber trasy", 0x345f8a0fbe35240cull},
        {"vymaz lom chranicky", 0x6ac3482151155ed8ull},
        {"smaz pripojku s udaji", 0xc7a3ddee725e0f12ull},
        {"prejmenuj sit", 0xd7451d5cf5b83297ull},
        {"import", 0x1dbc692694793d03ull},
        {"vymaz lom chranicky", 0x2b434090ca26e85aull},
        {"rozdel trasu", 0x76935c17d9478209ull},
        {"vloz lom stanicenim", 0x9d2a04b985c7010full},
        {"zadej pripojku", 0x9c7b3691557c7220ull},
        {"import", 0x4b8039f71ffe62c5ull},
        {"pridej body trasy", 0x539e709d5a4bc368ull},
        {"uloz jako", 0x42b4aad650a147aeull},
        {"prejmenuj sit", 0xcf31db4a3fc7200cull},
        {"pridej body trasy", 0xd749e0ad92a113cdull},
        {"smaz pripojku s udaji", 0xa77398a5d441b427ull},
        {"smaz trasu", 0x1ecaa87635bffb30ull},
        {"smaz pripojku s udaji", 0xf65c90f4199305f0ull},
        {"nova trasa", 0x285e87a2c3fb4cc4ull},
        {"smaz trasu", 0xf857c77354c63e57ull},
        {"nova sit", 0x8d33476480c4c670ull},
        {"trasa s navratem", 0xc87701908a319ec1ull},
        {"nova sit", 0x074ac9d98b755ff5ull},
        {"vymaz krajni lom", 0x2515d8d057476670ull},
        {"vyber trasy", 0xa7309ba92b2725fdull},
        {"pridej pripojku", 0xa34f7b0699ee8fdbull},
        {"trasa s navratem", 0x1491fe2d8d6389a8ull},
        {"pridej pripojku", 0x258272dc81d9e4f2ull},
        {"pridej body trasy", 0x8846d98aa8c0941bull},
        {"nova trasa", 0xa016e4396234b1f8ull},
        {"srovnavaci rovina", 0x72b0f425397b4299ull},
        {"sluc", 0x59cb7d3a8725873aull},
        {"regenerace", 0xd64b616882d80994ull},
        {"regenerace", 0x9db7580bbefb2246ull},
    });
}

// seed 7750149 of a 400-step run: from step 353 on the check that saves the project and opens
// it again took minutes and the run never ended. The open's regeneration derived the terrain
// heights of each of about a hundred routes on merged records in turn, every route taking the
// routes anchored on it again and every pass walking the whole project. Replayed in a child,
// whose watchdog reports a step that does not end ("[cas]") instead of the suite hanging.
TEST(WalkRegression, OpeningAProjectWithManyRoutesOnMergedRecordsEnds)
{
#ifdef VYX_WALK_SANITIZED
    // A fault of cost, not of memory: under the sanitizer the 400 steps alone take longer than
    // the suite's limit for a test. The normal build replays it.
    GTEST_SKIP() << "a cost regression, replayed in the normal build";
#endif
    const Nalez n = walk::PrehrajOddelene(walk::KrokyProchazky(7750149, 400));
    EXPECT_TRUE(n.Nic()) << walk::Popis(n);
}

// A connection's joint moved, after merges copied the project onto itself: the connection's
// heights before its first typed one stayed a little off the line from its first point's
// height as the move left it (up to 0.1 mm; seed 7750265 of a 400-step run, step 322).
TEST(WalkRegression, AMovedJointsConnectionDerivesItsHeightsFromItsFirstPointAsTheMoveLeftIt)
{
    OcekavejBezNalezu({
        {"obrat trasu", 0xa052dbacc9c051fbull},
        {"uloz", 0xc0b61245d6b54abcull},
        {"vymaz lom", 0x4423cd221354f08dull},
        {"regenerace", 0x97cd5d5e4ef3511bull},
        {"uloz jako", 0x3f8935dc4753832cull},
        {"prejmenuj sit", 0x803f92b58aae65cbull},
        {"nova sit", 0xa5d7d02cca066bfdull},
        {"smaz sit", 0xd1e5bb8f9fb67482ull},
        {"smaz pripojku", 0x0b6d59bb10751959ull},
        {"import", 0x2a85a718ea75416aull},
        {"vymaz krajni lom", 0xa887e0347c052c08ull},
        {"nova sit", 0x63c126535eb04116ull},
        {"nova sit", 0x8b4be9b3dcf7679cull},
        {"uloz jako", 0x050e6f9c590daaa0ull},
        {"vyber trasy", 0x4902fb63f00945c5ull},
        {"trasa s navratem", 0xa13615ef8712c508ull},
        {"smaz sit", 0x94af55f3568786dcull},
        {"nova sit", 0x18b16433e81bd36eull},
        {"vloz lom stanicenim", 0x1d697c7ffb86ba3eull},
        {"popisy a zmena", 0xbdde5b910cbd2714ull},
        {"regenerace", 0xde29cb0e2ac2cce1ull},
        {"nova sit", 0x7253871d32449ef0ull},
        {"uloz", 0x8ba8921a07d678f3ull},
        {"nova trasa", 0xd8d532064267a414ull},
        {"trasa s navratem", 0x8c8b5820246e0bb2ull},
        {"import", 0x22f285fa91274212ull},
        {"vloz lom stanicenim", 0x95435583bde022a6ull},
        {"pridej pripojku", 0x2fbd3a7688bd6f37ull},
        {"sluc", 0x35658dad605c67abull},
        {"vymaz lom chranicky", 0x890ff55ae420cf22ull},
        {"smaz sit", 0x79867c2ec18d7d41ull},
        {"smaz pripojku s udaji", 0x4adeac24b850f035ull},
        {"smaz pripojku s udaji", 0x55701ee5ccd1a945ull},
        {"smaz trasu", 0x17e756d8c5da5122ull},
        {"pridej pripojku", 0x331f997158cf0e7dull},
        {"smaz trasu", 0x59b0771812dd9d31ull},
        {"sluc", 0xf3ab1b229d29d8e3ull},
        {"nova trasa", 0x745807cd575e9c2bull},
        {"nova trasa", 0xb493a1729d8a1580ull},
        {"nova trasa", 0xbe5a869c44852190ull},
        {"prejmenuj trasu", 0x4462e9399a6080b8ull},
        {"sluc", 0xc4fcf1171cc5c0a2ull},
        {"trasa s navratem", 0xee2c611f8cb743afull},
        {"nova trasa", 0x882b559cd6411abcull},
        {"vyber trasy", 0x9cedd221a67cfb98ull},
        {"sluc", 0xd99f69a8e359f4c3ull},
        {"smaz sit", 0xc6c282146c08b0f7ull},
        {"pridej pripojku", 0x28857c1012b34d01ull},
        {"pridej body trasy", 0x22e479d552de7b13ull},
        {"volby xsite", 0x0b30b84a3a0441a5ull},
        {"uloz jako", 0x852b937b67a37a14ull},
        {"sluc", 0xf7c5af8a72b0546aull},
        {"posun napojeni s udaji", 0xbc046dda2864afbaull},
    });
}

// seed 7760043 of a 400-step run, step 244: a break point inserted in the plan off its
// section lays the section's terrain points onto the new course, and a crossing record
// they shared with another route kept the heights this route derived there; that route,
// without a typed height on a side of them, kept them when a typed height came near.
TEST(WalkRegression, TerrainPointsLaidOntoANewCourseLeaveNoDerivedHeightsOnRecordsTheyLeft)
{
    OcekavejBezNalezu({
        {"pridej chranicku", 0x9eb418eb0be04cc0ull},
        {"smaz sit", 0x9181073de03ce264ull},
        {"vyber trasy", 0x967781b66b6899f9ull},
        {"nova trasa", 0x208d0b040cfd3d7cull},
        {"posun napojeni", 0x8a6054e8c8b3db11ull},
        {"nova trasa", 0x5855252ee8f94f84ull},
        {"nova sit", 0x3119422bc1425ff1ull},
        {"posun napojeni", 0xda5fb3a38d585c26ull},
        {"rozdel trasu", 0x8b401ff119bf6d70ull},
        {"pridej body trasy", 0xeb3f42902c6ed70cull},
        {"vyber trasy", 0x10fb79a9331a57c5ull},
        {"smaz pripojku", 0xa0d0b3e31a1662b1ull},
        {"pridej pripojku", 0x6c2cacc2ed43627full},
        {"uloz", 0xc8a1f536d8ded84aull},
        {"smaz sit", 0x7970443e19ed92ccull},
        {"vyber trasy", 0xcb35845f282cf0daull},
        {"sluc", 0x51b708b3aa870cfeull},
        {"smaz pripojku s udaji", 0xe3ba0bd57755b4f8ull},
        {"obrat trasu", 0x9cc168dc842aaf0full},
        {"trasa s navratem", 0x84ee5948d37d26b9ull},
        {"smaz pripojku s udaji", 0xe62952ba0443422aull},
        {"nova sit", 0xf571104c893098c3ull},
        {"zadej pripojku", 0x39c9e6d5a13187f1ull},
        {"popisy a zmena", 0xb1638d8be84f5e46ull},
        {"otevri", 0xd109716a3348f097ull},
        {"smaz trasu", 0x291d57942823a31dull},
        {"nova trasa", 0x80f0f4700c07695full},
        {"import", 0x13f3d882789a8bebull},
        {"import", 0x5bdfb9bf93301c2eull},
        {"pridej pripojku", 0xa3fa7d9171a81e58ull},
        {"pridej pripojku", 0xb786809dba763d7bull},
        {"pridej pripojku", 0xfc64a95fb1260d25ull},
        {"smaz trasu", 0x389a3b20fb36cd45ull},
        {"nova sit", 0x781adce5266ba466ull},
        {"nova trasa", 0xb4ed255196ee26aaull},
        {"trasa s navratem", 0xcc5634b5aabf5039ull},
        {"smaz pripojku", 0x8c2b0bd36774bb12ull},
        {"vloz lom", 0xb6a863c418ac0f3full},
        {"teren", 0xd56accb06f0b60d2ull},
        {"zadej pripojku", 0x79382b69d45be1d3ull},
        {"pridej pripojku", 0xa9440f2d313774c0ull},
        {"teren", 0xcebde1f1645679f5ull},
    });
}

// [cesta] after "vyber trasy": a ring's break points removed down to its two ends at one
// place, a connection added at its end; the regeneration the step ran deletes the route of
// no length and with it the connection joined there, naming both on the command line
// (seed 7760225 of a 400-step run, step 382).
TEST(WalkRegression, AConnectionJoinedToARouteOfNoLengthGoesWithItsRouteNamedOnTheCommandLine)
{
    OcekavejBezNalezu({
        {"novy projekt", 0xc2854f03242a21d0ull},
        {"nova sit", 0xa7bc5fe0272d378dull},
        {"vyber trasy", 0x7e28089da34c94d8ull},
        {"vymaz krajni lom", 0x4337248f43b55d6aull},
        {"vymaz lom", 0x64ff18239cef4d33ull},
        {"pridej pripojku", 0x223aa531e468fa4bull},
        {"vyber trasy", 0x0563155c64df5d29ull},
    });
}
