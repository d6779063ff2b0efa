// The set-up of a CAD profile: the support path, the trusted locations, the template
// settings and the partial menu; what a second run and a failing host do to them.
#include "InitFixture.h"

#include "_Spolecny/CVyxFunkce.h"

#include <functional>

namespace {

using inittest::InitTest;

struct ListCase {
    std::wstring list, text, expected;
};

// Elements are compared whole, and every match goes: "b;a;b;b" without "b" leaves "a". A trailing
// slash on a listed folder does not hide it, so "/opt/vyx/;a" without "/opt/vyx" leaves "a". Empty
// elements vanish even when nothing matches, as "a;;b;" without "x" becomes "a;b".
TEST(OdeberZeSeznamu, RemovesWholeElementsOnlyAndDropsEmptyOnes)
{
    const ListCase cases[] = {
        {L"a;b;c", L"b", L"a;c"},
        {L"a;b;c", L"a", L"b;c"},
        {L"a;b;c", L"c", L"a;b"},
        {L"a;b;c", L"x", L"a;b;c"},
        // An element that merely contains the text stays.
        {L"a;ab;b;c", L"b", L"a;ab;c"},
        {L"/opt/vyx/moje;/opt/vyx;x", L"/opt/vyx", L"/opt/vyx/moje;x"},
        {L"b;a;b;b", L"b", L"a"},
        {L"/opt/vyx/;a", L"/opt/vyx", L"a"},
        {L"a;;b;", L"x", L"a;b"},
        {L";", L"", L""},
        {L"", L"a", L""},
        {L"b", L"b", L""},
    };
    for (const ListCase& c : cases) {
        // The list is edited in place, so the loop works on a copy and the constant case stays
        // intact for the failure message.
        std::wstring list = c.list;
        OdeberZeSeznamu(list, c.text);
        EXPECT_EQ(list, c.expected) << "list \"" << os::toUtf8(c.list) << "\" without \"" << os::toUtf8(c.text) << "\"";
    }
}

// The last argument decides the trailing separator. With an empty subfolder and false, the result
// is the bare registry path, with no slash left over from joining.
TEST_F(InitTest, FolderOfARegistryPathWithAndWithoutTheTrailingSeparator)
{
    EXPECT_EQ(CestaKAdresari(REG_KLIC_VYXCUT, CESTA_INSTALL, L"BLOKY", false), L"/opt/vyx/BLOKY");
    EXPECT_EQ(CestaKAdresari(REG_KLIC_VYXCUT, CESTA_INSTALL, L"BLOKY", true), L"/opt/vyx/BLOKY/");
    EXPECT_EQ(CestaKAdresari(REG_KLIC_PILVERANDO, CESTA_COMMON_INSTALL, L"", false), L"/opt/pilverando");
}

struct OptionCase {
    std::uint32_t options;
    std::wstring expected; // "OLD" stands for the user's old path
};

// A set bit puts its folder before the user's path, a clear bit behind the product folders. The
// two orders mirror each other: 15 gives LIN, PGP, PAT in front, 0 gives PAT, PGP, LIN at the end.
// Bit 3 has no part in this, so 8 yields the same path as 0.
TEST_F(InitTest, SupportPathPlacesEachFolderAsItsOptionBitSays)
{
    const std::wstring old = L"/home/u/bloky;/mnt/sdilene";
    const std::wstring tail = product + L";" + bloky + L";" + common;
    const OptionCase cases[] = {
        {15, lin + L";" + pgp + L";" + pat + L";OLD;" + tail},
        {0, L"OLD;" + tail + L";" + pat + L";" + pgp + L";" + lin},
        {VOLBA_PGP_PRVNI, pgp + L";OLD;" + tail + L";" + pat + L";" + lin},
        // Bit 1 is the linetype box: it moves the LIN folder.
        {VOLBA_LIN_PRVNI, lin + L";OLD;" + tail + L";" + pat + L";" + pgp},
        // Bit 2 is the hatch-pattern box: it moves the PAT folder.
        {VOLBA_PAT_PRVNI, pat + L";OLD;" + tail + L";" + pgp + L";" + lin},
        {8, L"OLD;" + tail + L";" + pat + L";" + pgp + L";" + lin},
        {VOLBY_NIKDY, lin + L";" + pgp + L";" + pat + L";OLD;" + tail},
    };
    for (const OptionCase& c : cases) {
        // Every pass starts from the user's path alone; otherwise the folders added by the
        // previous pass would be part of the input.
        settings().setEnvironment(L"ACAD", old);
        InicializujProfil(c.options);
        std::wstring expected = c.expected;
        // The marker must occur in every expected string, since replace throws when find returns
        // npos.
        expected.replace(expected.find(L"OLD"), 3, old);
        EXPECT_EQ(supportPath(), expected) << "options " << c.options;
    }
}

TEST_F(InitTest, EmptySupportPathGetsNoEmptyElements)
{
    // The order of the options matters: the exact check after the loop looks at the path left by
    // the last pass, which is 15.
    for (std::uint32_t options : {0u, 15u}) {
        settings().setEnvironment(L"ACAD", L"");
        InicializujProfil(options);
        const std::wstring path = supportPath();
        EXPECT_EQ(path.find(L";;"), std::wstring::npos) << os::toUtf8(path);
        EXPECT_NE(path.front(), L';');
        EXPECT_NE(path.back(), L';');
    }
    EXPECT_EQ(supportPath(), lin + L";" + pgp + L";" + pat + L";" + product + L";" + bloky + L";" + common);
}

TEST_F(InitTest, SecondRunChangesNothingAndUserFoldersKeepTheirOrder)
{
    // The user's own folders, one of them below the product folder, and copies of ours
    // from earlier runs of an older set-up.
    settings().setEnvironment(L"ACAD", L"/home/u/a;" + common + L";/opt/vyx/moje;" + lin + L";/home/u/b;" + common);
    settings().setProductName(L"AutoCAD");
    settings().setProfileValue(L"TRUSTEDPATHS", L"/home/u/skripty;" + product);
    InicializujProfil(15);
    const std::wstring first = supportPath();
    // With 15 the three option folders lead, then come the user's a, moje and b in their old
    // order, then the product, BLOKY and common folders once.
    EXPECT_EQ(first, lin + L";" + pgp + L";" + pat + L";/home/u/a;/opt/vyx/moje;/home/u/b;" + product + L";" + bloky +
                         L";" + common);
    // The product folder was already trusted and is not doubled; the menu folder joins at the end.
    EXPECT_EQ(settings().profileValue(L"TRUSTEDPATHS"), L"/home/u/skripty;" + product + L";" + menuFolder);

    // This run starts from the output of the first, so anything appended without first being
    // looked for would show up twice here.
    InicializujProfil(15);
    EXPECT_EQ(supportPath(), first);
    EXPECT_EQ(settings().profileValue(L"TRUSTEDPATHS"), L"/home/u/skripty;" + product + L";" + menuFolder);
}

// The name is compared whole and case-sensitively: "autocad" and "AutoCAD LT" leave the list
// empty. Options are 0 throughout, so the trusted locations do not depend on an option bit. The
// matching name comes last because the check after the loop reads the value it leaves.
TEST_F(InitTest, TrustedLocationsOnlyOnAHostNamedExactlyAutoCAD)
{
    for (const wchar_t* name : {L"Vyx CAD Host", L"autocad", L"AutoCAD LT", L"AutoCAD"}) {
        settings().setProductName(name);
        settings().setProfileValue(L"TRUSTEDPATHS", L"");
        InicializujProfil(0);
        const bool changed = !settings().profileValue(L"TRUSTEDPATHS").empty();
        EXPECT_EQ(changed, std::wstring(name) == L"AutoCAD") << os::toUtf8(name);
    }
    EXPECT_EQ(settings().profileValue(L"TRUSTEDPATHS"), product + L";" + menuFolder);
}

TEST_F(InitTest, TemplateSettingsOnlyWithBitThreeAndTheirRefusalOnlyPrints)
{
    InicializujProfil(0);
    EXPECT_EQ(settings().profileValue(L"templatepath"), L"");
    EXPECT_EQ(settings().profileValue(L"basefile"), L"");
    InicializujProfil(8);
    EXPECT_EQ(settings().profileValue(L"templatepath"), dwt);
    EXPECT_EQ(settings().profileValue(L"basefile"), dwt + L"/quinz_mm.dwt");
    // Discards what the two runs above printed, so the comparison below sees the messages of the
    // refused run alone.
    output();

    settings().refuseWrites(L"templatepath");
    settings().refuseWrites(L"basefile");
    ASSERT_NO_THROW(InicializujProfil(8));
    // Both messages appear, run together without a line break, so a refused template path does not
    // keep the default template from being tried.
    EXPECT_EQ(output(), L"Nelze nastavit cestu k šablonám výkresu, nastavte ručně v nastavení"
                        L"Nelze nastavit imlicitní šablonu, nastavte ručně v nastavení");
}

struct FailureCase {
    const char* what;
    std::function<void(InitTest&)> arrange;
    std::string message;
    // False means the support path must be the same after the failure as before the run.
    bool supportPathWritten = false;
};

using InitFailureTest = InitTest;

// A failing step ends the set-up with its error; what was done before it stays done (the
// support path written before the trusted locations failed), nothing after it is done.
TEST_F(InitFailureTest, AFailedRunStopsAtTheFailingStepAndRollsNothingBack)
{
    const std::wstring old = L"/home/u/a;/home/u/b";
    const FailureCase cases[] = {
        {"support path refused", [](InitTest& t) { t.settings().refuseWrites(L"ACAD"); },
         "Nelze upravit vyhledávací cesty AutoCADu, utility je nutné inicializovat ručně, Line "},
        {"no support path", [](InitTest& t) { t.settings().removeEnvironment(L"ACAD"); },
         "Nelze načíst vyhledávací cesty AutoCADu, utility je nutné inicializovat ručně, Line "},
        {"trusted locations refused after the support path was written",
         [](InitTest& t) {
             t.settings().setProductName(L"AutoCAD");
             t.settings().refuseWrites(L"TRUSTEDPATHS");
         },
         "Nelze upravit důvěryhodná umístění AutoCADu, utility je nutné inicializovat ručně, Line ", true},
        {"no data path in the registry",
         [](InitTest& t) {
             // The machine hive has to be made writable for the deletion and is closed again
             // afterwards. DataPath is not put back, so this case must remain the last one in the
             // table.
             os::Registry::setMachineWritable(true);
             os::Registry::deleteValue(os::Hive::LocalMachine, REG_KLIC_VYXCUT, L"DataPath");
             os::Registry::setMachineWritable(false);
             (void)t;
         },
         "Nelze načíst Install/Data Path z registru Windows (z HKLM ani z HKCU), chyba instalace programu, Line "},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture object, so refusals, product name and both path lists left
        // by the previous case are reset before the next is arranged.
        settings().refuseWrites(L"ACAD", false);
        settings().refuseWrites(L"TRUSTEDPATHS", false);
        settings().setProductName(L"Vyx CAD Host");
        settings().setEnvironment(L"ACAD", old);
        settings().setProfileValue(L"TRUSTEDPATHS", L"/home/u/skripty");
        c.arrange(*this);
        // Taken after arrange, because one case removes the variable altogether; an empty optional
        // then compares equal to an empty optional.
        const std::optional<std::wstring> before = settings().environment(L"ACAD");
        try {
            InicializujProfil(15);
            ADD_FAILURE() << "no error";
        } catch (const CVyxException& e) {
            // Compares the beginning only, as the line number and source path that follow vary
            // with the build.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(", \n"), std::string::npos) << e.what();
        }
        // The trusted locations are written after the support path, so their refusal leaves the
        // complete new path in place. The missing data path, by contrast, is noticed before the
        // support path is touched.
        if (c.supportPathWritten) {
            EXPECT_EQ(supportPath(), lin + L";" + pgp + L";" + pat + L";" + old + L";" + product + L";" + bloky +
                                         L";" + common);
        } else {
            EXPECT_EQ(settings().environment(L"ACAD"), before);
        }
        EXPECT_EQ(settings().profileValue(L"TRUSTEDPATHS"), L"/home/u/skripty");
        // Options 15 include the template bit, so an empty value shows that the run ended before
        // the template step.
        EXPECT_EQ(settings().profileValue(L"templatepath"), L"");
    }
}

// The second call must replace the menu loaded by the first, leaving one entry, and a successful
// load asks the user nothing.
TEST_F(InitTest, MenuIsLoadedAgainFromTheMenuFolder)
{
    NactiMenu();
    NactiMenu();
    ASSERT_EQ(settings().partialMenus().size(), 1u);
    EXPECT_EQ(os::wideFromPath(settings().partialMenus()[0].path), menuFolder + L"/VyxCut.mns");
    EXPECT_NE(output().find(L"******Načítám aktuální soubor menu*************"), std::wstring::npos);
    EXPECT_TRUE(prompter.asked().empty());
}

// Install folders with Czech letters: the menu is found there, and a menu that is not
// there is named in the warning as the user's folder is called.
TEST_F(InitTest, MenuInAFolderWithCzechLetters)
{
    // The local data hides the fixture member of the same name, hence this->data; it ends in a
    // slash, as the registry value needs no further joining below.
    const std::wstring data = os::wideFromPath(vxtest::czechFolder(this->data.path())) + L"/Data Šárka/";
    const std::wstring menu = data + L"MENU/VyxCut.mns";
    std::filesystem::create_directories(os::pathFromWide(data + L"MENU"));
    vxtest::writeFile(os::pathFromWide(menu), "***MENUGROUP=VYXCUT\n");
    registry.setMachineValue(REG_KLIC_VYXCUT, L"DataPath", os::RegValue::string(data));
    NactiMenu();
    ASSERT_EQ(settings().partialMenus().size(), 1u);
    EXPECT_EQ(os::wideFromPath(settings().partialMenus()[0].path), menu);

    // The menu from the first call is still loaded at this point. The empty list afterwards shows
    // that it is unloaded even though its successor cannot be read.
    std::filesystem::remove(os::pathFromWide(menu));
    prompter.answer(ui::IdOk, false, L"Soubor menu " + menu + L" nelze načíst");
    NactiMenu();
    EXPECT_TRUE(settings().partialMenus().empty());
    // No answer left over means that the scripted warning was really shown.
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(InitTest, MenuThatCannotBeLoadedIsAWarningOnly)
{
    std::filesystem::remove(os::pathFromWide(menuFolder + L"/VyxCut.mns"));
    prompter.answer(ui::IdOk);
    ASSERT_NO_THROW(NactiMenu());
    // Asserted rather than expected, because the next line indexes the first question.
    ASSERT_EQ(prompter.asked().size(), 1u);
    const ui::Question& q = prompter.asked()[0];
    EXPECT_EQ(q.kind, ui::Question::Kind::TaskDialog);
    EXPECT_EQ(q.title, L"VyxCut - Podélné profily");
    EXPECT_EQ(q.icon, ui::Icon::Warning);
    EXPECT_EQ(q.instruction, L"Soubor menu " + menuFolder + L"/VyxCut.mns nelze načíst");
    EXPECT_EQ(q.text, L"\nnačtěte soubor ručně příkazem '_MENULOAD'");
    ASSERT_EQ(q.buttons.size(), 1u);
    EXPECT_EQ(q.buttons[0].id, ui::IdOk);
    EXPECT_TRUE(settings().partialMenus().empty());
}

// OK, Cancel, Yes and No become 0, 8, 1 and 2; the buttons 33 and 34 keep their own number, and an
// id outside the mapping, here 5, gives -1.
TEST(TlacitkoNaVysledek, MapsTheTaskDialogButtons)
{
    const std::pair<int, int> cases[] = {{ui::IdOk, 0}, {ui::IdCancel, 8}, {ui::IdYes, 1}, {ui::IdNo, 2},
                                         {33, 33},      {34, 34},          {5, -1}};
    for (auto [button, result] : cases)
        EXPECT_EQ(TlacitkoNaVysledek(button), result) << button;
}

} // namespace
