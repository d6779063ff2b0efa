// The dialog walk: VC's main dialog driven at random through its widgets over a realistic
// project, with the model's and the dialog's invariants checked after every step, over a
// fixed set of seeds; and the shrunk sequences of the faults it found, each kept as a
// regression.
//
// By hand: VYX_WALK_SEED (the first seed), VYX_WALK_SEEDS (how many) and VYX_WALK_STEPS
// (steps per seed) replace the fixed set.
#include "ProchazkaDialogu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

using walk::Krok;
using walk::Nalez;

uint64_t Promenna(const char* nazev, uint64_t vychozi)
{
    const char* v = std::getenv(nazev);
    return v && *v ? std::strtoull(v, nullptr, 0) : vychozi;
}

// Every replay runs in a child process (the child makes the QApplication).
void OcekavejBezNalezu(const std::vector<Krok>& kroky)
{
    const Nalez n = walkdlg::PrehrajOddelene(kroky);
    EXPECT_TRUE(n.Nic()) << walk::Popis(n);
}

// A sequence given by hand (VYX_WALK_REPLAY="step:seed,step:seed,..."), with VYX_WALK_LOG=1
// (what each step did and met) or 2 (and the model after it).
TEST(WalkDlg, Replay)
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

// The walks of the suite: a fixed set of seeds, each of the same length.
#ifdef VYX_WALK_SANITIZED
constexpr uint64_t kSeminkaSady = 3;
#else
constexpr uint64_t kSeminkaSady = 6;
#endif

TEST(WalkDlg, EveryStepKeepsTheDialogAndTheModelWhole)
{
    const uint64_t prvni = Promenna("VYX_WALK_SEED", 1);
    const uint64_t semen = Promenna("VYX_WALK_SEEDS", kSeminkaSady);
    const std::size_t kroku = std::size_t(Promenna("VYX_WALK_STEPS", 60));
    const auto zacatek = std::chrono::steady_clock::now();
    std::size_t celkem = 0;
    for (uint64_t semeno = prvni; semeno < prvni + semen; ++semeno) {
        const std::vector<Krok> kroky = walkdlg::KrokyProchazky(semeno, kroku);
        const Nalez n = walkdlg::PrehrajOddelene(kroky);
        celkem += n.Nic() ? kroky.size() : n.krok;
        if (n.Nic())
            continue;
        if (std::getenv("VYX_WALK_NOSHRINK")) {
            ADD_FAILURE() << "seed " << semeno << ", " << walk::Popis(n);
            continue;
        }
        const std::vector<Krok> kratke = walkdlg::Zkrat(kroky, n);
        const Nalez posledni = walkdlg::PrehrajOddelene(kratke);
        ADD_FAILURE() << "seed " << semeno << ", " << walk::Popis(n) << "\n\nshrunk to " << kratke.size()
                      << " steps: " << walk::Popis(posledni) << "\n\n"
                      << walkdlg::JakoTest(kratke, posledni);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
    std::printf("[walk dlg] seeds %llu..%llu, %zu steps, %.1f s\n", static_cast<unsigned long long>(prvni),
                static_cast<unsigned long long>(prvni + semen - 1), celkem, s);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The faults the walk found, each as its shrunk sequence.

namespace {

// "Nová trasa" from the tree's menu, an option clicked, Esc: the network's route counter was
// already moved on, without a mark.
TEST(WalkDlgRegression, TheNewRouteDialogLeftWithEscKeepsTheRouteCounter)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x7a0809320cf474a1ull},
    });
}

// "Nový..." over a project holding only an existing network, the save answered: the box
// saying there is nothing to save showed the source file and line of the throw.
TEST(WalkDlgRegression, NothingToSaveIsSaidWithoutAPlaceInTheSources)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x7434a0016d0a1191ull},
        {"zalozka", 0xd2552b34ba3bdf19ull},
        {"menu stromu", 0x00e1511e0fecf086ull},
        {"menu stromu", 0x7c602250eb011151ull},
    });
}

// "Spojit dvě trasy" given up in its route choice: the trees are empty while the command
// runs and filled again after it, with the selection the step started with.
TEST(WalkDlgRegression, AJoinGivenUpInItsRouteChoiceKeepsTheSelection)
{
    OcekavejBezNalezu({
        {"filtr", 0xb896aaefcb895655ull},
        {"menu stromu", 0xcafca7b36d21513full},
        {"menu stromu", 0x36c6b669dc2bee32ull},
        {"tlacitko dialogu", 0xa8003c5d73f16545ull},
    });
}

// The plan page's "4.ter" with the project shown: the column is not kept by the file, as the
// page's folder declares.
TEST(WalkDlgRegression, TheProjectsFourthTerrainColumnIsNotKeptBySaving)
{
    OcekavejBezNalezu({
        {"zalozka", 0x18ff5e86030c9980ull},
        {"tlacitko stranky", 0xd0fd80572cb76e8dull},
    });
}

// "Obrátit" from the routes page's menu on a connection's row: the connection was reversed
// and started away from its joint.
TEST(WalkDlgRegression, ObratitOnAConnectionsRowKeepsItOnItsJoint)
{
    OcekavejBezNalezu({
        {"menu radku", 0x86eca9ece497fc84ull},
    });
}

// A backup file opened from the tree's menu, "Ano" to taking its name: the project counted
// as saved while its file held the old name.
TEST(WalkDlgRegression, AProjectRenamedAfterItsFileAtTheOpenIsNotSaved)
{
    OcekavejBezNalezu({
        {"zalozka", 0x4d7e1247cf34c049ull},
        {"tlacitko stranky", 0x53d4e3a5886076b7ull},
        {"konec", 0xb305bb4e2cb333c0ull},
        {"menu stromu", 0x28a5aebd5dca2a17ull},
    });
}

// "Reg" with an area that leaves a section's terrain point outside: the regeneration stops
// with its own message and VC reports it.
TEST(WalkDlgRegression, ARegenerationStoppedAtATerrainPointOutsideTheArea)
{
    OcekavejBezNalezu({
        {"tlacitko dialogu", 0x72a3b03b4dac3e22ull},
    });
}

// A save leaves the crossings stale (they are not in the file); a join that finds nothing
// to join afterwards must not show the saved project as "Neuloženo".
TEST(WalkDlgRegression, ASavedProjectWithStaleCrossingsStaysShownSaved)
{
    OcekavejBezNalezu({
        {"klik ve strome", 0x94b9615ef4990373ull},
        {"tlacitko stranky", 0x0ddaee31a3f25a32ull},
        {"tlacitko dialogu", 0x5907d13368f880a0ull},
        {"menu stromu", 0x4fb252c1a4b3fabdull},
        {"zalozka", 0x8c2c33689d7d19e4ull},
        {"tlacitko dialogu", 0x159c171c54d930a2ull},
    });
}

// The connections page's "Vymaž" with a connection's row selected: the connection goes at
// once with its points and intervals, as the button's tip says; nothing else goes with it.
TEST(WalkDlgRegression, VymazOnTheConnectionsPageTakesOnlyTheSelectedConnection)
{
    OcekavejBezNalezu({
        {"zalozka", 0x2e746fb6a8feffbeull},
        {"menu radku", 0x30fe6f2b0483cee1ull},
        {"tlacitko stranky", 0x06347cc4a8ced2deull},
    });
}

// The terrain page's "Přidat zdvojený terén" on a point that has its second terrain point:
// the entry switches the doubled terrain as the "Zdvojený" box does, and the second point goes
// with its heights.
TEST(WalkDlgRegression, ZdvojenyOnADoubledPointTakesOnlyItsSecondPoint)
{
    OcekavejBezNalezu({
        {"zalozka", 0xdfb90ff9ba282591ull},
        {"filtr", 0x99901a9429f8abdaull},
        {"menu stromu", 0xba3d27fb3cdb00aeull},
        {"tlacitko dialogu", 0xa99f582d82e70521ull},
        {"menu radku", 0xe5c324e213409ae2ull},
    });
}

// The grade-line page's "Armatura" switched off: the point's fitting record goes, gate valves
// included, and nothing else.
TEST(WalkDlgRegression, ArmaturaSwitchedOffTakesOnlyThePointsFitting)
{
    OcekavejBezNalezu({
        {"filtr", 0x3b4c8b1e1c8072c0ull},
        {"dvojklik ve strome", 0xe8f37c1e59fa63e8ull},
        {"filtr", 0xe908302c1b7561edull},
        {"zalozka", 0xa44bf0c60767f7dbull},
        {"menu stromu", 0xe17c6f368257abebull},
        {"zalozka", 0x9efb54c8a94d682bull},
        {"klik v radku", 0x7ee9dee96b0cd2e4ull},
        {"akce na strance", 0xe24d5623f8f8d505ull},
    });
}

// The bulk material dialog from the grade-line page, "Všechny přípojky" and "Všechny trasy"
// over links already so set, then closed: the network was marked changed with nothing moved.
TEST(WalkDlgRegression, BulkMaterialButtonsOverLinksAlreadySetMarkNothing)
{
    OcekavejBezNalezu({
        {"zalozka", 0x104ffd483f69e65dull},
        {"klik ve strome", 0xa6b09076bcb63b15ull},
        {"tlacitko stranky", 0x9ab344e6e48c6f1dull},
    });
}

// "Spojit dvě trasy" from the menu of another row than the one selected, given up in its
// route choice: the right click selected the menu's row, and that is the selection the join
// keeps (the check took the one before the click).
TEST(WalkDlgRegression, AJoinGivenUpKeepsTheRowItsMenuWasOpenedOn)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x5aa0602fbed4e832ull},
        {"klavesa", 0x938355aebd296849ull},
        {"menu stromu", 0xdff20d64044a47e2ull},
    });
}

// The tables page's "X" under a part list deletes the selected part at once, as its tip says
// ("Vymaže vybraný úsek s pozemkem"); one boundary goes and nothing else.
TEST(WalkDlgRegression, XUnderAPartListTakesOnlyTheSelectedBoundary)
{
    OcekavejBezNalezu({
        {"filtr", 0x63346c835e2788e4ull},
        {"zalozka", 0xd542f52a354e3806ull},
        {"filtr", 0x1dff33425b24b912ull},
        {"tlacitko dialogu", 0xb79247a59b5ca883ull},
        {"menu stromu", 0x53b85065cdd08312ull},
        {"menu radku", 0xa8e4a817514c843dull},
        {"tlacitko stranky", 0x0744129d9f47b76full},
    });
    OcekavejBezNalezu({
        {"klik v radku", 0x8eb479c6520d3d03ull},
        {"zalozka", 0x005274f52f2f3757ull},
        {"tlacitko stranky", 0x2845f5f6714fd9afull},
        {"menu radku", 0x4b1fec8ad45e30acull},
        {"tlacitko stranky", 0x493a9acb06b9b7d0ull},
    });
}

// Tab to "Nový...", then a text of blanks typed: the space presses the button, and the new
// project replaces the saved one as a click on it does.
TEST(WalkDlgRegression, ASpaceOnTheFocusedNovyIsTheButtonsCommand)
{
    OcekavejBezNalezu({
        {"klavesa", 0xe1f559217f2fb66bull},
        {"psani", 0xb4a2627de8851b07ull},
    });
}

// The grade-line page's "Armatura" switched off by a space while it has the focus, and by
// the page-button step's click: the point's fitting goes as when the box is clicked by a page
// action.
TEST(WalkDlgRegression, ArmaturaSwitchedOffByAKeyOrAButtonClickTakesOnlyThePointsFitting)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x28417db042df2034ull},
        {"filtr", 0x53927d56502d7a09ull},
        {"tlacitko dialogu", 0xaf50ac5c3fee5c8bull},
        {"dvojklik ve strome", 0x651d0670052bd2ddull},
        {"zalozka", 0xf985a24b9f4c8fd7ull},
        {"tlacitko stranky", 0xaa97eac6170a5ca7ull},
        {"klavesa", 0xa881ef2442600651ull},
    });
    OcekavejBezNalezu({
        {"klik ve strome", 0x93ef355deff86c9aull},
        {"filtr", 0x826f5e7ca510981aull},
        {"klavesa", 0x9b81715cb80f8150ull},
        {"prejmenovani", 0x0cd6f340220bd52bull},
        {"tlacitko dialogu", 0x64c4f16ed4eba516ull},
        {"zalozka", 0xadc3eb8689bc29baull},
        {"filtr", 0xee816df683273efaull},
        {"klik ve strome", 0x51b0064dd7936192ull},
        {"klik v radku", 0x23e233e6d308098cull},
        {"tlacitko stranky", 0xbf138cd37aa97f08ull},
    });
}

// "Ukázat síť / trasu v situaci" with a second route added by Ctrl+click: the dialog came back
// holding the shown route alone while the tree still showed both selected.
TEST(WalkDlgRegression, ShowingInThePlanKeepsBothSelectedRoutes)
{
    OcekavejBezNalezu({
        {"filtr", 0x9bf983cd73ee8fd3ull},
        {"menu stromu", 0xbb29cb1325b023bdull},
        {"klik ve strome", 0x040d16d50de404f9ull},
        {"tlacitko dialogu", 0xe6cac1e7b772d7c5ull},
    });
}

// The project's last network deleted from the tree's menu: the project forgot its marks
// (it has no parent to take the change), so it counted as saved while its file still held
// the network.
TEST(WalkDlgRegression, DeletingTheLastNetworkLeavesTheProjectUnsaved)
{
    OcekavejBezNalezu({
        {"filtr", 0xdfbbf1d30c82541bull},
        {"dvojklik ve strome", 0x2fea05cd8b0de6cdull},
        {"tlacitko dialogu", 0xbc9cb0592aa1c814ull},
        {"menu stromu", 0x3e70cddedf9c5edfull},
        {"menu stromu", 0x999225f105d1a1adull},
    });
}

// A double click on a tree row in the routes page's edit mode asks "Uložit změny?" once: the
// second press of the double click does not ask again about the selection refused to the first.
TEST(WalkDlgRegression, ADoubleClickInTheTreeAsksTheEditModeOnce)
{
    OcekavejBezNalezu({
        {"klavesa", 0x99b93fb81e927847ull},
        {"tlacitko stranky", 0x8b48586296ce53f7ull},
        {"akce na strance", 0x8b09f0659a568afeull},
        {"dvojklik ve strome", 0xd3f56235fc00b883ull},
    });
}

// A new route given up when no point was picked: the counter the dialog moved past a taken
// name stayed moved in a project that counted as saved.
TEST(WalkDlgRegression, ANewRouteGivenUpLeavesTheNetworksCounter)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x2c58eaa62164979full},
    });
}


// In the routes page's edit mode a right click on another row of the project tree asks
// "Uložit změny?" before it selects the row; "Storno" stops the click there: no menu comes,
// and no command of it asks the same question again.
TEST(WalkDlgRegression, ARightClickRefusedByStornoInTheEditModeOpensNoMenu)
{
    OcekavejBezNalezu({
        {"menu stromu", 0xad67ee557cffd2a5ull},
        {"tlacitko dialogu", 0x9cdacc1b3866e62full},
        {"vlozeni", 0xfbcf280412fc9048ull},
        {"menu stromu", 0x29fea9cda3d2fba4ull},
    });
}

// A 3D terrain made, then the project saved without asking ("Nový..." with the switch on), and
// a route's row collapsed on a page (its expanded state is in the file, not a change): the
// project compared with its file reads the terrains beside it as the open does.
TEST(WalkDlgRegression, ASavedProjectWithA3dTerrainAndARowCollapsedEqualsItsFiles)
{
    OcekavejBezNalezu({
        {"zalozka", 0xd847f30602010a5bull},
        {"menu stromu", 0x059978815b74d506ull},
        {"tlacitko stranky", 0x13474eb18a27d69full},
        {"tlacitko dialogu", 0x0585f26becac48cbull},
        {"filtr", 0x5c5104ea76cfcd2eull},
        {"zalozka", 0x5fbcdca7773b78b5ull},
        {"filtr", 0x178f492ace86a272ull},
        {"tlacitko stranky", 0x85078b71a9a3cf14ull},
        {"menu stromu", 0x26fed0d28ceb9517ull},
        {"menu stromu", 0x3b7c71704ef6a805ull},
        {"klik ve strome", 0xc3d3bd2834439b85ull},
        {"dvojklik v radku", 0x2da59b89e00a8f82ull},
    });
}

// "Nový..." in the 3D terrain dialog, the dialog then left with Esc: the terrain made stays and
// the project counts as changed, so a project counting as saved always equals its files.
TEST(WalkDlgRegression, ATerrainMadeBeforeEscInTheTerrainDialogLeavesTheProjectChanged)
{
    OcekavejBezNalezu({
        {"klavesa", 0x008ef7acf37c4debull},
        {"menu stromu", 0x4ff30d5fb49bc7ccull},
        {"tlacitko stranky", 0x98189bbae52750a5ull},
        {"filtr", 0x991af6f99ae1625dull},
        {"dvojklik v radku", 0xe60b0e577e6af56full},
    });
}
} // namespace

// A terrain made in the 3D terrain dialog (131 from 118, left with its close box) is what a
// save of the project writes beside the project file and its open gives back.
TEST(WalkDlgRegression, ATerrainMadeInTheTerrainDialogIsSavedBesideTheProject)
{
    OcekavejBezNalezu({
        {"zalozka", 0x175f0c8f032ce177ull},
        {"tlacitko stranky", 0x61f3a6567ab4f164ull},
    });
}

// The casings page's "X" deletes the casing selected in its list at once, as its tip says
// ("Vymazat vybranou chráničku"); one casing goes and nothing else.
TEST(WalkDlgRegression, XOnTheCasingsPageTakesOnlyTheSelectedCasing)
{
    OcekavejBezNalezu({
        {"tlacitko dialogu", 0xddd0254873c49773ull},
        {"tlacitko dialogu", 0x5e5554a0adf895b7ull},
        {"tlacitko dialogu", 0x1acc748eaf94c729ull},
        {"menu stromu", 0x658e48e1a4dcbc8dull},
        {"zalozka", 0x07fb6ccdda050cb2ull},
        {"menu radku", 0xbbc0f71e6c7bcb64ull},
        {"tlacitko stranky", 0x127ea86b4305883eull},
    });
}

// In the routes page's edit mode a click on another row of the project tree asks "Uložit
// změny?"; "Storno" keeps the edited route selected, and F2 with a text and Enter then renames
// that route, as a rename in the tree does in the edit mode: the rename went on after the
// question and is not held to its "Storno".
TEST(WalkDlgRegression, ARenameAfterAStornoOfTheRoutesPageRenamesTheEditedRoute)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x059694c4f2cd228full},
        {"tlacitko stranky", 0x8b48586296ce53f7ull},
        {"akce na strance", 0x8b09f0659a568afeull},
        {"prejmenovani", 0x396203b1f10c3dc6ull},
    });
}

// "Reg" with the plan area ("Vymazat nesmyslné body") gives break points outside the area
// new places, which carry their sections' terrain points along, outside the area too: the
// check keeps those points' records and goes on. It stopped at them, ended VC and flagged
// the project, and every VC after it stopped the same way before the dialog showed.
TEST(WalkDlgRegression, ThePlanAreaCheckDoesNotStopVcAtATerrainPointOutside)
{
    OcekavejBezNalezu({
        {"klik ve strome", 0x99422d28bbaa4e47ull},
        {"psani", 0xe11131def0485276ull},
        {"menu radku", 0x91f7a4bdb3f5f243ull},
        {"filtr", 0x93cb1607b2f49690ull},
        {"psani", 0x9e1bbac29e3ed2caull},
        {"filtr", 0xc5a5cb37718fba94ull},
        {"zalozka", 0x12993d7fb04e3f69ull},
        {"menu stromu", 0xc9937e50fbdb9ae4ull},
        {"klik ve strome", 0x920b5687c5744587ull},
        {"tlacitko stranky", 0xca40dba02a49d62cull},
        {"zalozka", 0x427ef575c8b0b187ull},
        {"menu stromu", 0xb03b8f2d2db6f7daull},
        {"prejmenovani", 0xd5fb3d8e2aacfcc0ull},
        {"filtr", 0x7b823ecf9d9568d7ull},
        {"tlacitko stranky", 0xa15484df6e0cb6cdull},
        {"menu stromu", 0x0b722e46a7234d3cull},
        {"konec", 0x4ffcb31b63fe47acull},
    });
}

// "Všem..." in the network dialog (editing a network) gives its SO text to every route at
// once, and the dialog's Cancel does not take it back: the leaving is held to what came after.
TEST(WalkDlgRegression, VsemInTheNetworkDialogStaysAfterItsCancel)
{
    OcekavejBezNalezu({
        {"filtr", 0x27f9a9b880c48b7aull},
        {"prejmenovani", 0xc295cbc6f780906eull},
        {"tlacitko dialogu", 0x70888fcdb6e73c4aull},
        {"menu stromu", 0xc72c29414d93d821ull},
        {"filtr", 0xb7b8527e9a6d2431ull},
        {"klavesa", 0x5d81633b0623b1c9ull},
        {"klik ve strome", 0x26066d40136a5804ull},
        {"tlacitko stranky", 0x3eae795df874a63full},
    });
}

// A text typed into the network dialog's "Pro trasy:" and Tab onto its "Všem...": the Enter
// that leaves the dialog presses that button (the focused one takes Enter), every route gets
// the text and the dialog stays open; the Esc after it does not take the text back.
TEST(WalkDlgRegression, EnterOnAFocusedVsemInTheNetworkDialogPressesIt)
{
    OcekavejBezNalezu({
        {"menu radku", 0xb756470b59379b55ull},
        {"menu stromu", 0xf6be4dc5e24eb9a2ull},
        {"tlacitko dialogu", 0xc60ec787180df431ull},
    });
}

// The terrain dialog's list changed and emptied again where no terrain file exists, then the
// project saved at Esc: the status pane said "Uloženo" while the project still counted the
// terrains as a change to save (an empty list with no file is what the disk holds).
TEST(WalkDlgRegression, AnEmptiedTerrainListWithoutAFileIsSavedWithTheProject)
{
    OcekavejBezNalezu({
        {"zalozka", 0xfaee0eedd6ddfab1ull},
        {"tlacitko stranky", 0x3ab77871c7eeb492ull},
        {"klavesa", 0x2bbe97ec0a152ba1ull},
    });
}

// A file merged into the project, then "Reg" with the plan area ("Vymazat nesmyslné body")
// and "Dopočítat mezilehlé terény": every VC after it asked for the area and the points'
// new places again and ended before its dialog showed.
TEST(WalkDlgRegression, ARegenerationWithThePlanAreaAfterAMergeLetsVcOpenItsDialog)
{
    OcekavejBezNalezu({
        {"dvojklik ve strome", 0xfd5639f11d911307ull},
        {"tlacitko stranky", 0xfa80203232c9f43eull},
        {"tlacitko dialogu", 0xd38b292e6125f8a9ull},
        {"tlacitko dialogu", 0xf028c214e1c797b5ull},
    });
}

// A name typed into the tree's in-place edit, then "Spojit dvě trasy…", whose dialog is left
// with Esc: the click on the button ends the edit and renames the route before the command
// starts, and the command empties the tree for its dialog. The selection the check held the
// Esc to still read with the old name.
TEST(WalkDlgRegression, ARenameEndedByTheClickOnACommandIsNotTheCancelledDialogs)
{
    OcekavejBezNalezu({
        {"dvojklik ve strome", 0x1bc29e2678b5aaabull},
        {"psani", 0x337471f2bdc34881ull},
        {"tlacitko dialogu", 0xb03289c24f5ceb3bull},
    });
}

// Shift+Tab onto "Konec", then a text with spaces typed: each space presses the button, and
// each press asks "Uložit rozpracovaný projekt do souboru?" anew ("Zrušit" to the first goes
// back to the dialog). Two presses are two actions, not one question asked twice.
TEST(WalkDlgRegression, EachSpaceTypedOnAFocusedButtonIsAPressOfItsOwn)
{
    OcekavejBezNalezu({
        {"klik ve strome", 0x285b0fbcacceafd6ull},
        {"tlacitko stranky", 0xb27176b7cb2f4334ull},
        {"zalozka", 0x0fc2da61e2ede3c8ull},
        {"klavesa", 0x82d422ecb0deab61ull},
        {"psani", 0x9602545ff3615b9bull},
    });
}

// Two routes selected by a Ctrl+click, the current one above the other in the tree, then
// "Spojit dvě trasy…" given up with Esc: the tree filled again left its caret on the other
// route.
TEST(WalkDlgRegression, AJoinGivenUpLeavesTheCaretOnTheCurrentRoute)
{
    OcekavejBezNalezu({
        {"filtr", 0x3327a859525a20f7ull},
        {"menu radku", 0xe0eca6b83ea8711aull},
        {"prejmenovani", 0x8eb24d87ce42d5e9ull},
        {"filtr", 0x91de816c312f417bull},
        {"tlacitko stranky", 0xd8aa126cdcc14901ull},
        {"menu stromu", 0xc4160ce4fbf89cabull},
        {"akce na strance", 0xe3eea5a008140c70ull},
        {"tlacitko stranky", 0xe4ba319041115866ull},
        {"klik ve strome", 0xaad53aa7dec67a42ull},
        {"tlacitko dialogu", 0x03ab25924712f5beull},
    });
}

// "Objekt..." on the grade-line page for a section without an object, its dialog left with
// Cancel: the object made for the dialog went again, but with the end points' manholes and
// drops already deleted and the point after it numbered for good.
TEST(WalkDlgRegression, ANewObjectGivenUpLeavesTheSectionAsItWas)
{
    OcekavejBezNalezu({
        {"zalozka", 0x0f6916a2407d0f22ull},
        {"menu stromu", 0x78a8329cb3a637b4ull},
        {"tlacitko dialogu", 0xa4591ac14af3d3adull},
        {"klik v radku", 0x4451228ee83aa490ull},
        {"klavesa", 0xc936333ee0816d62ull},
        {"tlacitko stranky", 0x99b3a489f672316aull},
    });
}

// A text typed into a UT cell of the terrain page (its letters refused, the edit left empty
// and open), then "PT->UT" with "Všechny", then a rename in the tree: the split button took
// no focus, so the stale edit outlived the command and its end at the tree's click cleared
// the UT height the command had just set.
TEST(WalkDlgRegression, ACellEditLeftOpenDoesNotClearWhatPtUtSet)
{
    OcekavejBezNalezu({
        {"klik ve strome", 0xbde935782c4206a4ull},
        {"zalozka", 0xa1ca4cb127aa43f9ull},
        {"filtr", 0x561c01f2a067fefdull},
        {"tlacitko stranky", 0x9e2c0cabb26d2c0aull},
        {"klik ve strome", 0x13d815b2c1d5ba04ull},
        {"menu radku", 0xb42f419184e597a0ull},
        {"psani", 0x36609eddf92ddef6ull},
        {"tlacitko stranky", 0x949dc55a4dcced2bull},
        {"prejmenovani", 0x9993f9c299ba9b08ull},
    });
}

// A 3D terrain made without triangles and saved beside the project, then a backup
// "_bak1" opened, "Ano" to its terrain file and "Ano" to its name: the terrains were read
// from the file of the folder the open started in, the project took the backup's folder and
// name, and its save left them out of its own terrain file. The next open had none.
TEST(WalkDlgRegression, TerrainsLoadedAtTheOpenOfABackupAreSavedWithIt)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x18392bd27b1692c8ull},
        {"zalozka", 0xed579f49e8519f9eull},
        {"menu radku", 0x254466b91f451e98ull},
        {"menu stromu", 0x0558ee8ce2633b05ull},
        {"psani", 0xcc571c62133c8140ull},
        {"menu stromu", 0xa4f43538eb384f81ull},
        {"prejmenovani", 0xa862e38402bdb478ull},
        {"menu stromu", 0x10fb152a0c3ee55full},
    });
}

// "Generuj umístění.." on the profile page answered with a point: the project's profile base
// point moved while the project still counted as saved, so "Konec" let it go unsaved.
TEST(WalkDlgRegression, AProfileBasePointPickedIsOfferedForSaving)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x290b8895ae51aa3bull},
        {"tlacitko dialogu", 0x5c024bdc554beff5ull},
        {"zalozka", 0x12225bb029610b2dull},
        {"konec", 0x056412f2009d9911ull},
        {"tlacitko stranky", 0x1d5cb652e975b3acull},
    });
}

// "Vytvořit odbočku" on a connection's first point where a route starts, the connection
// being joined at that route's first point, answered "Ano" (the connection the main route):
// the route's first point flowed into the connection, which reads its level from its joint,
// that very point. The regeneration of the project opened from its file never came back.
TEST(WalkDlgRegression, ABranchIsNotMadeIntoAConnectionJoinedAtTheBranchesOwnPoint)
{
    OcekavejBezNalezu({
        {"menu radku", 0x41bdc07583f7aeffull},
        {"tlacitko stranky", 0x26a60ccbae73eccfull},
        {"tlacitko dialogu", 0x1fc6b29ec1d291dbull},
        {"klik ve strome", 0xb5d922320872f5b7ull},
        {"psani", 0xc5a3308929a77895ull},
        {"menu stromu", 0x16037a386953c268ull},
        {"prejmenovani", 0x3cf479aa6a1eda4cull},
        {"tlacitko stranky", 0x49e065f4210b22daull},
        {"filtr", 0xb17873e62c7262baull},
        {"klavesa", 0x4dc05122ad720e43ull},
        {"menu radku", 0x92383e284a225cb6ull},
    });
}

// "Nastavení..." from the project tree's menu on the connections page, "Edituj materiály...",
// a material deleted and OK: the project's catalogue held new material objects, and the
// page's material and size lists still offered the freed ones.
TEST(WalkDlgRegression, MaterialsEditedFromTheSettingsLeaveNoFreedOnesOnThePage)
{
    OcekavejBezNalezu({
        {"zalozka", 0x516759486a7da870ull},
        {"menu stromu", 0xfd2bf441ec561360ull},
    });
}

// The existing-networks page with no network shown, "Nastavení..." from the project tree's
// menu, "Edituj materiály...", "Storno" and "Ano": the page filled its material and size
// lists only for a network, so they kept offering the material objects the editor freed.
TEST(WalkDlgRegression, MaterialsEditedWithNoExistingNetworkShownLeaveNoFreedOnesOnThePage)
{
    OcekavejBezNalezu({
        {"zalozka", 0x5f267c000a295c65ull},
        {"menu stromu", 0x022d830b68ca0f2full},
    });
}

// A point's "Popis" cell opened by a Ctrl+click on the connections page, blanks pasted
// into it and the edit committed by a Shift+click on another row: the user wiped the note
// himself, in its own cell, so it goes without a word; the commit reaches the edited row's
// point.
TEST(WalkDlgRegression, ANoteWipedInItsOwnCellGoesWithoutAWord)
{
    OcekavejBezNalezu({
        {"filtr", 0xd51a9f273d773a06ull},
        {"filtr", 0xd640776221f73b5aull},
        {"tlacitko dialogu", 0x455e52369e1d5765ull},
        {"zalozka", 0x159ebe255445b3e8ull},
        {"tlacitko dialogu", 0x019bd63745aaa779ull},
        {"klik ve strome", 0xf500f6bd628f7f83ull},
        {"klik v radku", 0x18c46e7751b8cf43ull},
        {"vlozeni", 0x3e643abe0fcda9bcull},
        {"klik v radku", 0xb14a944cfc4f3a74ull},
    });
}

// A route chosen in the project tree, then its network collapsed with the expand button: the
// route stayed selected out of sight, the dialog held the network alone, and Delete asked
// about the routes the tree counted.
TEST(WalkDlgRegression, CollapsingTheChosenRoutesNetworkLeavesNoRouteSelectedOutOfSight)
{
    OcekavejBezNalezu({
        {"dvojklik ve strome", 0x53a6700a2118d312ull},
        {"klik ve strome", 0x7a4bcc5ac47d776bull},
        {"rozbaleni", 0x6b3e289d0dd9f58bull},
    });
}

// A project opened with "Regenerovat po načtení" on, whose repair made a terrain point
// carrying a connection an automatic one, then the switch turned off in "Globální
// nastavení": the project is still the one the open gave, to be compared with the file as
// that open read it, not as the next one will.
TEST(WalkDlgRegression, AnOpenedProjectIsComparedWithItsFileAsThatOpenRepairedIt)
{
    OcekavejBezNalezu({
        {"tlacitko dialogu", 0xbad07b331c8a701dull},
        {"tlacitko dialogu", 0xde03eba964d7ad48ull},
    });
}

// "..." on the grade-line page opens "Hromadná změna materilálu", which has no cancelling
// button: "Všechny přípojky" gives every connection of the network the shown material at
// once, and Esc closes the dialog with that done.
TEST(WalkDlgRegression, ADialogWithoutACancellingButtonKeepsWhatItsButtonsDidOnEsc)
{
    OcekavejBezNalezu({
        {"klik ve strome", 0xa215abb9df15ca7cull},
        {"tlacitko stranky", 0x9f253ac9b6359343ull},
        {"filtr", 0x2b0ca60084641fffull},
        {"klik ve strome", 0x86b1db0734646f98ull},
        {"zalozka", 0x6eab50a1beec35ecull},
        {"akce na strance", 0xcde5f633e60a5c82ull},
        {"klavesa", 0xe6cba73bea1d4aa0ull},
        {"filtr", 0xbbde42bd1a80912dull},
        {"zalozka", 0x516d3be113a7f94dull},
        {"klik ve strome", 0x95ce1c679edd8c7aull},
        {"tlacitko stranky", 0xfbc0ac72e4030785ull},
    });
}

// A click on a connection, then a Shift+click on a route above it: the range's rows were
// each made current as they were marked, the connection last, while the caret stayed on the
// route clicked. "Spojit dvě trasy…" given up with Esc filled the tree again with its caret
// on the connection.
TEST(WalkDlgRegression, AShiftClickRangeLeavesTheClickedRouteCurrent)
{
    OcekavejBezNalezu({
        {"menu stromu", 0x28eebeb1974f2063ull},
        {"tlacitko dialogu", 0x9d90dc51db5ebb60ull},
        {"prejmenovani", 0xb0e840fb815c4e28ull},
        {"klavesa", 0x1fce32d6d826c69aull},
        {"dvojklik ve strome", 0x907835349548a9ceull},
        {"klik ve strome", 0x78f9b45d30891d73ull},
        {"klik ve strome", 0x7f3a0a7a69e9c549ull},
        {"tlacitko dialogu", 0x6a779eb7b3e8ac12ull},
    });
}

// The check that no value not set is painted as a number reads numbers of their own: the
// value itself and numbers a little off it, written with a point or a comma, but not a real
// number that begins with the same digits, such as a cover typed as "99999999999" whose
// level, cut to its cell, painted as "-999...".
TEST(WalkDlgChecks, AValueNotSetIsANumberOfItsOwnWithTheWholePartOf1000Or999)
{
    const struct {
        const wchar_t* text;
        bool nezadane;
    } pripady[] = {
        {L"-1000", true},
        {L"-1000.00", true},
        {L"-1000,5", true},
        {L"-999.50", true},
        {L"-999", true},
        {L"Niveleta: -1000 m", true},
        {L"(-0999.9)", true},
        {L"-99999999997.50", false},
        {L"-9990", false},
        {L"-10000", false},
        {L"-1001", false},
        {L"-998.99", false},
        {L"1000", false},
        {L"999.5", false},
        {L"Ša-1000", false},
        {L"12-999", false},
        {L"-1000a", false},
        {L"0.-999", false},
        {L"", false},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(walkdlg::UkazujeNezadane(p.text), p.nezadane) << std::string(p.text, p.text + std::wcslen(p.text));
}

// A cover typed as "99999999999" on the grade-line page: the terrain is set, and the level
// of that point is a real number, painted cut to its cell as "-999...".
TEST(WalkDlgRegression, ALevelCutToItsCellIsJudgedByItsFullText)
{
    OcekavejBezNalezu({
        {"zalozka", 0xda22859e52fcdca5ull},
        {"tlacitko dialogu", 0x76dd684b98439078ull},
        {"filtr", 0x0c7700e231a10efdull},
        {"klik v radku", 0x69e5e664cabc39a9ull},
        {"akce na strance", 0x76e2983caa91ac9bull},
    });
}

// "Přidej..." on the routes page ended a sewer 3 cm past its last break, then "Vložit novou
// trasu" started a route between the two: the network turned the first sewer round to flow
// into the new route and made the new route flow into that sewer's second point, a loop. The
// open's regeneration merged the three points, and two mouths read their levels from each
// other.
TEST(WalkDlgRegression, ANewRouteIsNotMadeToFlowIntoARouteFlowingIntoIt)
{
    OcekavejBezNalezu({
        {"filtr", 0x0ac9c22c03559084ull},
        {"prejmenovani", 0x606fc16ccfacca27ull},
        {"dvojklik v radku", 0xfb023baa688b7f39ull},
        {"tlacitko dialogu", 0xc7e7720653905171ull},
        {"vlozeni", 0x3b3e380f06b19903ull},
        {"tlacitko stranky", 0x00716d4034c85c1dull},
        {"menu stromu", 0x43d2f1895008e362ull},
        {"akce na strance", 0x5de01da367428675ull},
        {"tlacitko stranky", 0xd3d99f41a40208cfull},
        {"tlacitko stranky", 0xb291547010a98e14ull},
        {"menu stromu", 0xd4f47b57cd077a28ull},
        {"dvojklik v radku", 0xb3ddef7f63b30662ull},
        {"tlacitko stranky", 0x8e597707aae7c931ull},
        {"klik ve strome", 0x7eb4371801e93111ull},
        {"filtr", 0x37060bc390204600ull},
        {"psani", 0xf2f2d3c0666b2228ull},
        {"tlacitko dialogu", 0x884cc4cbdcb1744aull},
    });
}

// Two routes selected by a Ctrl+click, "Upravit vlastnosti sítě / trasy" on the one clicked
// last, a text typed into the routes page's edit mode, then a click on that same route: it
// was not asked about, being the current object, and the deselection of the other route
// asked "Uložit změny?" instead. "Storno" refused that deselection alone; the dialog had
// already let the other route go while the tree kept it selected.
TEST(WalkDlgRegression, AClickOnTheCurrentOfTwoSelectedRoutesRefusedChangesNothing)
{
    OcekavejBezNalezu({
        {"filtr", 0x7f45895943f9fff0ull},
        {"dvojklik ve strome", 0x79c755a62110cfb2ull},
        {"klavesa", 0x62246887b9edc6bcull},
        {"zalozka", 0x93de5862d8138121ull},
        {"dvojklik v radku", 0x89e1745e6b9dfbd7ull},
        {"menu stromu", 0x314c470ac66a071aull},
        {"psani", 0xa3904b631e9086fbull},
        {"prejmenovani", 0xc60fbcd8cbc8b20bull},
        {"zalozka", 0xd7af9b7483f07bd1ull},
        {"menu radku", 0xf5722928d85c813aull},
        {"prejmenovani", 0x1f6847fe77047d4bull},
        {"klik ve strome", 0x17b9af7e73d2f245ull},
        {"tlacitko dialogu", 0x2e98b4de168705c6ull},
        {"psani", 0x885a1d468f6a4797ull},
        {"klik ve strome", 0xc529bc19b96faf0cull},
    });
}
