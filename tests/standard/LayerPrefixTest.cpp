// The layer prefix: the drawing's prefix against the global one, the dialog's choices,
// and the renaming of layers to a new prefix.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/CVyxXRecord.h"
#include "os/Registry.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "support/TempDir.h"

#include "os/Text.h"
#include "ui/Dialog.h"
#include "ui/ModalDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace stdtest {
namespace {

class PrefixTest : public StandardTest {
protected:
    // Answers the dialog with the function; counts the times it was shown.
    void answerDialog(std::function<bool(VolbyDialoguPredpony&)> f)
    {
        NastavSpousteniDialoguPredpony([this, f](VolbyDialoguPredpony& v) {
            ++shown;
            seen = v;
            return f(v);
        });
    }
    bool has(const std::wstring& name)
    {
        auto names = layerNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    int shown = 0;
    VolbyDialoguPredpony seen;
};

TEST_F(PrefixTest, ANewDrawingTakesTheGlobalPrefixWithoutAsking)
{
    answerDialog([](VolbyDialoguPredpony&) { return true; });
    EXPECT_EQ(DejPredponuHladin(), L"VC");
    std::wstring ulozena;
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"VC");
    EXPECT_EQ(JmenoHladiny(L"osy"), L"VC_osy");
    EXPECT_EQ(predpony.JmenoHladiny(L"terén"), L"VC_terén");
    EXPECT_EQ(predpony.DejPredponuVykresu(), L"VC");
    EXPECT_EQ(shown, 0);
}

TEST_F(PrefixTest, ADifferentPrefixAsksAndOkRenamesOnlyLayersOfThatPrefix)
{
    ZapisPredponuDoVykresu(L"AB");
    const cad::ObjectId kotyAB = addLayer(L"AB_kóty");
    const cad::ObjectId osyAB = addLayer(L"AB_osy");
    const cad::ObjectId osyVC = addLayer(L"VC_osy");
    const cad::ObjectId car = addLine(osyAB);
    addLayer(L"ABECEDA");
    addLayer(L"AB");
    addLayer(L"XY_kóty");
    addLayer(L"AB_ref", false, true);
    answerDialog([](VolbyDialoguPredpony&) { return true; });

    EXPECT_EQ(JmenoHladiny(L"kóty"), L"VC_kóty");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen.vykresu, L"AB");
    EXPECT_EQ(seen.globalni, L"VC");
    EXPECT_EQ(seen.dalsi, std::set<std::wstring>{L"XY"});

    EXPECT_EQ(layer(L"VC_kóty")->id(), kotyAB);
    EXPECT_TRUE(has(L"ABECEDA"));
    EXPECT_TRUE(has(L"AB"));
    EXPECT_TRUE(has(L"XY_kóty"));
    EXPECT_TRUE(has(L"AB_ref"));
    EXPECT_FALSE(has(L"AB_osy"));
    EXPECT_TRUE(osyAB.isErased());
    EXPECT_EQ(layerOf(car), osyVC);
    std::wstring ulozena;
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"VC");

    // The drawing now agrees with the global prefix: no more questions.
    EXPECT_EQ(JmenoHladiny(L"osy"), L"VC_osy");
    EXPECT_EQ(shown, 1);
}

TEST_F(PrefixTest, APrefixThatIsOnlyTheBeginningOfANameRenamesNothing)
{
    addLayer(L"VCELY");
    addLayer(L"VC_kóty");
    EXPECT_EQ(PrejmenujPredponuHladin(L"VC", L"CD"), 1);
    EXPECT_TRUE(has(L"VCELY"));
    EXPECT_TRUE(has(L"CD_kóty"));
    EXPECT_TRUE(has(L"0"));
    // Nothing to merge: the drawing is walked all the same and says so.
    const std::wstring vypis = output();
    EXPECT_NE(vypis.find(L"Bylo převedeno 1 hladin, bude sloučeno 0 hladin"), std::wstring::npos);
    EXPECT_NE(vypis.find(L"\nPřevedeno 0 entit"), std::wstring::npos);
}

// Layer names are one name in any letter case: "ab_kóty" is the layer the prefix AB finds
// for "kóty", so the renaming takes it to the new prefix too, and "Ab_osy" is merged into
// the existing CD_osy. The rest of each name keeps its letters.
TEST_F(PrefixTest, ALayerOfThePrefixInOtherLetterCaseIsRenamedToo)
{
    const cad::ObjectId koty = addLayer(L"ab_kóty");
    const cad::ObjectId osy = addLayer(L"Ab_osy");
    const cad::ObjectId osyCD = addLayer(L"CD_osy");
    const cad::ObjectId car = addLine(osy);
    addLayer(L"abeceda_x");
    ASSERT_EQ(DejIdHladiny(L"AB_kóty"), koty) << "the layer the prefix AB uses";

    EXPECT_EQ(PrejmenujPredponuHladin(L"AB", L"CD"), 1);
    EXPECT_EQ(DejNazevZaznamu(koty), L"CD_kóty");
    EXPECT_EQ(layerOf(car), osyCD);
    EXPECT_TRUE(osy.isErased());
    EXPECT_TRUE(has(L"abeceda_x"));
    EXPECT_NE(output().find(L"Bylo převedeno 1 hladin, bude sloučeno 1 hladin"), std::wstring::npos);
}

// The user's current layer is merged into an existing one: its entities move, but the
// layer stays (the current layer cannot be erased), reported on the command line.
TEST_F(PrefixTest, TheCurrentLayerIsMergedButNotErased)
{
    const cad::ObjectId osyAB = addLayer(L"AB_osy");
    const cad::ObjectId osyCD = addLayer(L"CD_osy");
    const cad::ObjectId car = addLine(osyAB);
    ASSERT_EQ(db().setCurrentLayer(osyAB), cad::Status::Success);
    EXPECT_EQ(PrejmenujPredponuHladin(L"AB", L"CD"), 0);
    EXPECT_EQ(layerOf(car), osyCD);
    EXPECT_FALSE(osyAB.isErased());
    EXPECT_EQ(db().currentLayer(), osyAB);
    EXPECT_NE(output().find(L"Hladinu 'AB_osy' se nepodařilo vymazat"), std::wstring::npos);
}

// A labelled block moves to the new prefix whole: its attributes follow the pairs of their
// own layers, also under a reference that stays. A layer that still holds an entity it
// could not move (on a locked layer) is kept and named; saved and opened again, no layer
// of the old prefix comes back and the kept one is still locked.
TEST_F(PrefixTest, AMergeMovesAttributesAndKeepsALayerItCouldNotEmpty)
{
    const cad::ObjectId popisyAB = addLayer(L"AB_popisy");
    const cad::ObjectId popisyCD = addLayer(L"CD_popisy");
    const cad::ObjectId osyAB = addLayer(L"AB_osy", true);
    const cad::ObjectId osyCD = addLayer(L"CD_osy");
    const cad::ObjectId vlastni = addLayer(L"VLASTNI");
    const cad::ObjectId car = addLine(osyAB);
    // A reference with its attribute on the old layer, and one on layer 0 whose attribute
    // alone stands there; a third attribute on the user's layer stays there.
    cad::ObjectId blok;
    {
        cad::SymbolTable* bt = nullptr;
        ASSERT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, bt), cad::Status::Success);
        auto b = std::make_unique<cad::BlockTableRecord>(L"POPIS");
        cad::BlockTableRecord* p = b.get();
        ASSERT_EQ(bt->add(std::move(b), &blok), cad::Status::Success);
        p->close();
        bt->close();
    }
    auto reference = [&](cad::ObjectId vrstvaReference, std::vector<cad::ObjectId> vrstvyAtributu) {
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto r = std::make_unique<cad::BlockReference>(cad::Point3d(), blok);
        r->setLayer(vrstvaReference);
        cad::BlockReference* ref = r.get();
        std::pair<cad::ObjectId, std::vector<cad::ObjectId>> ids;
        EXPECT_EQ(ms->appendEntity(std::move(r), &ids.first), cad::Status::Success);
        for (cad::ObjectId v : vrstvyAtributu) {
            auto a = std::make_unique<cad::Attribute>();
            a->setTag(L"CISLO");
            a->setTextString(L"1");
            a->setLayer(v);
            cad::Attribute* raw = a.get();
            cad::ObjectId id;
            EXPECT_EQ(ref->appendAttribute(std::move(a), &id), cad::Status::Success);
            raw->close();
            ids.second.push_back(id);
        }
        ref->close();
        ms->close();
        return ids;
    };
    const auto [prvni, atributyPrvni] = reference(popisyAB, {popisyAB});
    const auto [druha, atributyDruhe] = reference(db().layerZero(), {popisyAB, vlastni});

    EXPECT_EQ(PrejmenujPredponuHladin(L"AB", L"CD"), 0);
    EXPECT_EQ(layerOf(prvni), popisyCD);
    EXPECT_EQ(layerOf(atributyPrvni[0]), popisyCD);
    EXPECT_EQ(layerOf(druha), db().layerZero());
    EXPECT_EQ(layerOf(atributyDruhe[0]), popisyCD);
    EXPECT_EQ(layerOf(atributyDruhe[1]), vlastni);
    EXPECT_TRUE(popisyAB.isErased());
    EXPECT_FALSE(osyAB.isErased());
    EXPECT_EQ(layerOf(car), osyAB);
    EXPECT_NE(output().find(L"\nHladina 'AB_osy' nebyla vymazána, zůstalo v ní 1 entit, které nešlo převést"),
              std::wstring::npos);

    const std::filesystem::path soubor = temp.path() / "slouceni.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
    const auto* vrstvy = dynamic_cast<const cad::SymbolTable*>(znovu->peek(znovu->layerTable()));
    EXPECT_TRUE(vrstvy->find(L"AB_popisy").isNull());
    const auto* osy = dynamic_cast<const cad::LayerRecord*>(znovu->peek(vrstvy->find(L"AB_osy")));
    ASSERT_NE(osy, nullptr);
    EXPECT_TRUE(osy->isLocked());
    (void)osyCD;
}

// In the dialog as a person uses it: prefix AB against VC, the families CD and XY found,
// XY alone ticked (a click on its row and Space), OK. XY's layer goes to VC, CD's layer
// stays with its line. The walk's summary counts only entities that needed a change: a
// line on the user's locked layer is none that could not be changed.
TEST_F(PrefixTest, OnlyTheFamiliesTickedInTheDialogAreUnified)
{
    ZapisPredponuDoVykresu(L"AB");
    const cad::ObjectId osyCD = addLayer(L"CD_osy");
    const cad::ObjectId osyXY = addLayer(L"XY_osy");
    const cad::ObjectId osyVC = addLayer(L"VC_osy");
    const cad::ObjectId carCD = addLine(osyCD);
    const cad::ObjectId carXY = addLine(osyXY);
    addLine(addLayer(L"VLASTNI", true));
    int otevreno = 0;
    ui::setModalDriver([&](ui::Dialog& d) {
        ++otevreno;
        d.show();
        QCoreApplication::processEvents();
        auto* strom = d.control<QTreeWidget>(3020);
        ASSERT_NE(strom, nullptr);
        const QList<QTreeWidgetItem*> xy = strom->findItems(QStringLiteral("XY"), Qt::MatchExactly);
        ASSERT_EQ(xy.size(), 1);
        QTest::mouseClick(strom->viewport(), Qt::LeftButton, Qt::NoModifier, strom->visualItemRect(xy[0]).center());
        QTest::keyClick(strom->viewport(), Qt::Key_Space);
        ASSERT_EQ(xy[0]->checkState(0), Qt::Checked);
        QTest::mouseClick(d.control<QPushButton>(ui::ResultOk), Qt::LeftButton);
    });
    EXPECT_EQ(JmenoHladiny(L"osy"), L"VC_osy");
    ui::setModalDriver({});
    EXPECT_EQ(otevreno, 1);
    EXPECT_EQ(layerOf(carXY), osyVC);
    EXPECT_TRUE(osyXY.isErased());
    EXPECT_FALSE(osyCD.isErased());
    EXPECT_EQ(layerOf(carCD), osyCD);
    EXPECT_TRUE(has(L"CD_osy"));
    const std::wstring vypis = output();
    EXPECT_NE(vypis.find(L"nešlo změnit 0 entit"), std::wstring::npos) << os::toUtf8(vypis);
    EXPECT_EQ(vypis.find(L"nešlo změnit 1 entit"), std::wstring::npos);
}

TEST_F(PrefixTest, CancelChangesNothingAndUsesTheDrawingsPrefix)
{
    ZapisPredponuDoVykresu(L"AB");
    addLayer(L"AB_kóty");
    answerDialog([](VolbyDialoguPredpony&) { return false; });

    EXPECT_EQ(JmenoHladiny(L"kóty"), L"AB_kóty");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(has(L"AB_kóty"));
    EXPECT_FALSE(has(L"VC_kóty"));
    std::wstring ulozena;
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"AB");
    EXPECT_TRUE(predpony.m_bPouzitGlobalni);
    EXPECT_TRUE(predpony.m_bPrejmenovatHladiny);
}

TEST_F(PrefixTest, DoNotAskAppliesTheRememberedChoicesWithoutTheDialog)
{
    ZapisPredponuDoVykresu(L"AB");
    addLayer(L"AB_kóty");
    addLayer(L"CD_osy");
    answerDialog([](VolbyDialoguPredpony& v) {
        v.neptat = true;
        v.iDalsi = true;
        v.prenastavit = false;
        return true;
    });
    EXPECT_EQ(JmenoHladiny(L"kóty"), L"VC_kóty");
    EXPECT_TRUE(has(L"VC_kóty"));
    EXPECT_TRUE(has(L"VC_osy"));
    EXPECT_EQ(shown, 1);

    // Another drawing with yet another prefix: renamed without a question.
    host.documents().newDocument();
    ZapisPredponuDoVykresu(L"QQ");
    addLayer(L"QQ_terén");
    EXPECT_EQ(JmenoHladiny(L"terén"), L"VC_terén");
    EXPECT_TRUE(has(L"VC_terén"));
    EXPECT_EQ(shown, 1);
}

TEST_F(PrefixTest, UsingTheDrawingsPrefixRenamesOtherFamiliesToIt)
{
    ZapisPredponuDoVykresu(L"AB");
    addLayer(L"AB_kóty");
    addLayer(L"CD_osy");
    addLayer(L"QQ_nic");
    answerDialog([](VolbyDialoguPredpony& v) {
        v.pouzitGlobalni = false;
        v.iDalsi = true;
        return true;
    });
    EXPECT_EQ(JmenoHladiny(L"kóty"), L"AB_kóty");
    EXPECT_TRUE(has(L"AB_osy"));
    EXPECT_TRUE(has(L"QQ_nic"));
    EXPECT_EQ(seen.dalsi, std::set<std::wstring>{L"CD"});
}

TEST_F(PrefixTest, OpenedWithAGivenGlobalPrefixClearsDoNotAsk)
{
    predpony.m_bNeptat = true;
    answerDialog([](VolbyDialoguPredpony& v) {
        v.globalni = L"ZZ";
        return true;
    });
    const std::wstring dana = L"ZZ";
    auto vysledek = ZobrazDialog(predpony, &dana);
    ASSERT_TRUE(vysledek.has_value());
    EXPECT_EQ(*vysledek, L"ZZ");
    EXPECT_TRUE(seen.danaGlobalni);
    EXPECT_FALSE(predpony.m_bNeptat);
    EXPECT_EQ(predpony.m_strGlobalni, L"ZZ");
}

// Both prefixes stored: the global one in the user hive's file, the drawing's in its
// variable (an empty one too); the registry's refusal stops it.
TEST_F(PrefixTest, ThePrefixesAreStoredInTheRegistryFileAndTheDrawing)
{
    predpony.m_strGlobalni = L"GL";
    predpony.m_strVykresu = L"VK";
    ASSERT_TRUE(UlozPredpony(predpony));
    const std::string soubor = vxtest::readFile(registry.file(os::Hive::CurrentUser));
    EXPECT_NE(soubor.find("[HKEY_CURRENT_USER\\Software\\Pilverando\\Common]\n\"PREDPONA\"=\"GL\"\n"),
              std::string::npos)
        << soubor;
    std::wstring ulozena;
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"VK");
    std::wstring globalni;
    ASSERT_TRUE(NactiGlobalniPredponu(globalni));
    EXPECT_EQ(globalni, L"GL");
    // The next drawing prefix alone; the registry is not touched.
    predpony.m_strGlobalni = L"XX";
    predpony.m_strVykresu = L"AB";
    ASSERT_TRUE(UlozPredponuVykresu(predpony));
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"AB");
    EXPECT_EQ(vxtest::readFile(registry.file(os::Hive::CurrentUser)), soubor);

    // An empty drawing prefix is a prefix too: the drawing holds it afterwards, beside the
    // global one.
    predpony.m_strVykresu.clear();
    EXPECT_TRUE(UlozPredpony(predpony));
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"");
    ASSERT_TRUE(NactiGlobalniPredponu(globalni));
    EXPECT_EQ(globalni, L"XX");
    predpony.m_strVykresu = L"AB";
    ASSERT_TRUE(UlozPredponuVykresu(predpony));

    // A registry that refuses the key: the exception, and the drawing keeps its prefix.
    os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando\\Common", true);
    predpony.m_strVykresu = L"CD";
    EXPECT_THROW(UlozPredpony(predpony), CVyxException);
    os::Registry::clearTestHooks();
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"AB");
}

// The question as a person answers it, keys to the focused widget: Esc leaves the layers
// and the drawing's prefix as they are; the next output asks again, and Enter takes the
// choices as offered (the global prefix, the layers renamed, the other family left).
TEST_F(PrefixTest, EscapeKeepsTheLayersAndEnterTakesTheOfferedChoices)
{
    ZapisPredponuDoVykresu(L"AB");
    const cad::ObjectId kotyAB = addLayer(L"AB_kóty");
    const cad::ObjectId kotyCD = addLayer(L"CD_kóty");
    std::vector<Qt::Key> klavesy = {Qt::Key_Escape, Qt::Key_Return};
    int otevreno = 0;
    ui::setModalDriver([&](ui::Dialog& d) {
        ++otevreno;
        d.show();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        QWidget* cil = QApplication::focusWidget();
        ASSERT_NE(cil, nullptr);
        ASSERT_FALSE(klavesy.empty());
        const Qt::Key k = klavesy.front();
        klavesy.erase(klavesy.begin());
        QTest::keyClick(cil, k);
    });
    {
        JednaOtazkaNaPredponu vystup;
        EXPECT_EQ(JmenoHladiny(L"kóty"), L"AB_kóty");
        EXPECT_EQ(JmenoHladiny(L"osy"), L"AB_osy");
    }
    EXPECT_EQ(otevreno, 1);
    EXPECT_EQ(layer(L"AB_kóty")->id(), kotyAB);
    std::wstring ulozena;
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"AB");

    {
        JednaOtazkaNaPredponu vystup;
        EXPECT_EQ(JmenoHladiny(L"kóty"), L"VC_kóty");
    }
    ui::setModalDriver({});
    EXPECT_EQ(otevreno, 2);
    EXPECT_EQ(layer(L"VC_kóty")->id(), kotyAB);
    EXPECT_EQ(layer(L"CD_kóty")->id(), kotyCD);
    ASSERT_TRUE(CtiPredponuVykresu(ulozena));
    EXPECT_EQ(ulozena, L"VC");
}

// A prefix may hold an underscore (the edits take letters, digits and "_"): renaming the
// family AB to AB_ leaves the layers that already carry AB_ as they are, and the AB layers
// join them.
TEST_F(PrefixTest, RenamingToAPrefixThatBeginsWithTheOldOneLeavesItsOwnLayers)
{
    const cad::ObjectId osyAB = addLayer(L"AB_osy");
    const cad::ObjectId osyNova = addLayer(L"AB__osy");
    const cad::ObjectId kotyAB = addLayer(L"AB_kóty");
    const cad::ObjectId car = addLine(osyAB);
    const cad::ObjectId carNova = addLine(osyNova);
    PrejmenujPredponuHladin(L"AB", L"AB_");
    EXPECT_TRUE(has(L"AB__osy"));
    EXPECT_TRUE(has(L"AB__kóty"));
    EXPECT_FALSE(has(L"AB___osy"));
    EXPECT_EQ(layerOf(car), osyNova);
    EXPECT_EQ(layerOf(carNova), osyNova);
    EXPECT_EQ(layer(L"AB__osy")->id(), osyNova);
    EXPECT_EQ(layer(L"AB__kóty")->id(), kotyAB);
}

} // namespace
} // namespace stdtest
