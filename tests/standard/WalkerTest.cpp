// The drawing walker: which block records it visits, its counts, its one transaction.
#include "StandardFixture.h"

#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxFunkce.h"

#include "cad/Entities.h"

#include <stdexcept>

namespace stdtest {
namespace {

// Counts the entities it sees; optionally changes or fails some.
class Pocitadlo : public CVyxCmd::ProjdiDwgFce {
public:
    int operator()(cad::ObjectId id) override
    {
        seen.push_back(id);
        if (throwAt && static_cast<int>(seen.size()) == throwAt)
            VYX_THROW("Chyba funktoru");
        // A negative result counts as a failure, a positive one as a change, and 0 as an entity
        // only opened. failing is asked first, so an id in both sets would count as failed.
        if (failing.count(id))
            return -1;
        return changing.count(id) ? 1 : 0;
    }
    std::vector<cad::ObjectId> seen;
    std::set<cad::ObjectId> failing, changing;
    int throwAt = 0;
};

// Every test starts from the same four lines on layer zero: two in model space, one in paper space
// and one inside the block PROFIL_1. The expected counts below rest on this, so another line added
// here shifts them.
class WalkerTest : public StandardTest {
protected:
    WalkerTest()
    {
        auto* t = static_cast<const cad::SymbolTable*>(db().peek(db().blockTable()));
        cad::SymbolTable* bt = nullptr;
        EXPECT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, bt), cad::Status::Success);
        auto blok = std::make_unique<cad::BlockTableRecord>(L"PROFIL_1");
        cad::BlockTableRecord* p = blok.get();
        // add takes the record over and leaves blok empty, which is why p was taken before. The
        // record is still open and is closed through p before addLine puts a line into the block.
        bt->add(std::move(blok), &profil);
        p->close();
        bt->close();
        (void)t;
        model1 = addLine(db().layerZero());
        model2 = addLine(db().layerZero());
        paper = addLine(db().layerZero(), db().paperSpace());
        inBlock = addLine(db().layerZero(), profil);
    }
    cad::ObjectId profil, model1, model2, paper, inBlock;
};

TEST_F(WalkerTest, FlagsChooseTheBlockRecords)
{
    struct Pripad {
        int flags;
        std::set<cad::ObjectId> WalkerTest::*dummy;
        std::size_t count;
    };
    // Each pair is flags and expected visits. The bits add up: 1 gives the two model lines, 2 and
    // 4 one line each, so 7 gives 2 + 1 + 1 = 4. With 0 nothing is visited.
    const std::pair<int, std::size_t> pripady[] = {{0, 0}, {1, 2}, {2, 1}, {4, 1}, {7, 4}, {8, 2}};
    for (auto [flags, count] : pripady) {
        Pocitadlo f;
        // The walk returns the number of changes, not of visits. This functor changes nothing, so
        // the result stays 0 and seen alone tells how far the walk went.
        EXPECT_EQ(ProjdiVsechnyBloky(f, flags, false), 0) << flags;
        EXPECT_EQ(f.seen.size(), count) << flags;
        EXPECT_FALSE(f.JeTransakce());
    }
    Pocitadlo zBloku;
    ProjdiVsechnyBloky(zBloku, PROJDI_BLOKY, false);
    // Flags 2 and 4 both give one entity, so a count could not tell the paper line from the block
    // line; the id does.
    EXPECT_EQ(zBloku.seen, std::vector<cad::ObjectId>{inBlock});
}

TEST_F(WalkerTest, TwoPassesCountTwiceAndTheSummaryIsPrinted)
{
    Pocitadlo f;
    f.changing = {model1};
    // The last argument is the number of passes. Two model lines in two passes make four calls,
    // and model1, changed in each pass, counts as 2.
    EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_MODEL, true, 2), 2);
    EXPECT_EQ(f.seen.size(), 4u);

    Pocitadlo g;
    g.changing = {model1, model2, inBlock};
    g.failing = {paper};
    addLine(db().layerZero(), db().paperSpace());
    const cad::ObjectId druhy = addLine(db().layerZero(), profil);
    g.failing.insert(druhy);
    output();
    // Six lines are opened: two in the model, two on paper, two in the block. Three change and two
    // fail; the second paper line is in neither set, returns 0 and shows up in the total only.
    EXPECT_EQ(ProjdiVsechnyBloky(g, 7), 3);
    EXPECT_NE(output().find(L"Změněno 3 entit, nešlo změnit 2 entit (celkem otevřeno 6 entit)"), std::wstring::npos);
}

TEST_F(WalkerTest, ChangesAreCommittedAtTheEndAndAbortedOnAnException)
{
    const cad::ObjectId nova = addLayer(L"NOVA");
    // Each pair reads from layer, to layer. The functors get only the address of the list, so it
    // has to outlive the walk.
    SeznamDvojicId dvojice{{db().layerZero(), nova}};
    {
        CVyxCmd::ZmenHladinu f;
        f.m_pHladiny = &dvojice;
        EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_MODEL, false), 2);
        // Asked while f still lives, so it is the walk that has closed the transaction, not the
        // functor's destructor.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    EXPECT_EQ(layerOf(model1), nova);
    // The paper line lies on the same source layer but outside PROJDI_MODEL, so it stays.
    EXPECT_EQ(layerOf(paper), db().layerZero());

    class Hazi : public CVyxCmd::ZmenHladinu {
    public:
        int operator()(cad::ObjectId id) override
        {
            // The change is made before the throw, so at the second call both lines have already
            // been moved inside the transaction. Finding both on NOVA afterwards therefore shows
            // that the abort takes back the whole walk, not just the last entity.
            int r = ZmenHladinu::operator()(id);
            if (++n == 2)
                VYX_THROW("Chyba funktoru");
            return r;
        }
        int n = 0;
    };
    // The first walk left the model lines on NOVA, so this list leads the opposite way; with the
    // old one there would be nothing to move and nothing to roll back.
    SeznamDvojicId zpet{{nova, db().layerZero()}};
    Hazi h;
    h.m_pHladiny = &zpet;
    // The walk shows the message before it returns, so the answer has to be waiting beforehand.
    prompter.answer(ui::IdOk, false, L"Chyba funktoru");
    // A CVyxException is shown and then passed on to the caller, unlike the other exceptions in
    // the next test.
    EXPECT_THROW(ProjdiVsechnyBloky(h, PROJDI_MODEL, false), CVyxException);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(layerOf(model1), nova);
    EXPECT_EQ(layerOf(model2), nova);
    EXPECT_NE(output().find(L"Chyba při procházení výkresu....doporučujeme restaurovat výkres!!!!"),
              std::wstring::npos);
}

TEST_F(WalkerTest, AnUnexpectedErrorIsShownAndTheWalkGivesNothing)
{
    class Hazi : public CVyxCmd::ProjdiDwgFce {
    public:
        int operator()(cad::ObjectId) override { throw std::runtime_error("jiná chyba"); }
    };
    Hazi f;
    prompter.answer(ui::IdOk, false, L"Neočekávaná chyba při procházení výkresu");
    // A std::runtime_error stops inside the walk: the caller gets 0, the same as for a walk
    // without changes, and only the message tells the two apart.
    EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_MODEL, false), 0);
    EXPECT_EQ(prompter.asked().back().title, L"VyxCut pro BricsCad");
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(f.JeTransakce());
}

TEST_F(WalkerTest, AnEntityOnALockedLayerIsAFailureAndStays)
{
    const cad::ObjectId zamcena = addLayer(L"ZAMCENA", true);
    const cad::ObjectId cil = addLayer(L"CIL");
    const cad::ObjectId car = addLine(zamcena);
    // Only the locked layer has a pair. The fixture's model lines on layer zero have none and
    // count neither as changed nor as failed, which leaves exactly one failure.
    SeznamDvojicId dvojice{{zamcena, cil}};
    CVyxCmd::ZmenHladinu f;
    f.m_pHladiny = &dvojice;
    output();
    EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_MODEL), 0);
    EXPECT_EQ(layerOf(car), zamcena);
    EXPECT_NE(output().find(L"nešlo změnit 1 entit"), std::wstring::npos);
}

TEST_F(WalkerTest, BlockReferencesAreFoundByWholeOrPartialName)
{
    cad::SymbolTable* bt = nullptr;
    ASSERT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, bt), cad::Status::Success);
    cad::ObjectId xprofil, profilPresne;
    for (auto [nazev, id] : {std::pair{L"XPROFIL", &xprofil}, std::pair{L"PROFIL", &profilPresne}}) {
        auto b = std::make_unique<cad::BlockTableRecord>(nazev);
        cad::BlockTableRecord* p = b.get();
        bt->add(std::move(b), id);
        p->close();
    }
    bt->close();
    cad::BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
    std::vector<cad::ObjectId> refs;
    // refs follows this order: PROFIL_1, XPROFIL, PROFIL. The search by id at the end relies on it
    // with refs[1].
    for (cad::ObjectId blok : {profil, xprofil, profilPresne}) {
        auto r = std::make_unique<cad::BlockReference>(cad::Point3d(), blok);
        cad::BlockReference* p = r.get();
        cad::ObjectId id;
        ms->appendEntity(std::move(r), &id);
        p->close();
        refs.push_back(id);
    }
    ms->close();

    struct Pripad {
        const wchar_t* nazev;
        bool cast;
        std::size_t pocet;
    };
    // As a part, PROFIL is found at the start, at the end and as the whole of a name, hence 3. As
    // a whole name it fits one block, and XPROF fits none although XPROFIL begins with it.
    for (const Pripad& p : {Pripad{L"PROFIL", true, 3}, Pripad{L"PROFIL", false, 1}, Pripad{L"XPROF", false, 0}}) {
        std::vector<cad::ObjectId> nalezene;
        CVyxCmd::CNajdiBlokRefs f;
        f.m_strNazev = p.nazev;
        f.m_bCastNazvu = p.cast;
        f.m_pNalezene = &nalezene;
        // A reference found counts as a change, so the result equals the length of the list. The
        // plain lines in model space add nothing.
        EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_MODEL, false), static_cast<int>(p.pocet));
        EXPECT_EQ(nalezene.size(), p.pocet);
    }
    std::vector<cad::ObjectId> podleId;
    CVyxCmd::CNajdiBlokRefs f;
    // No name is set here; the block's id alone selects the reference.
    f.m_idBloku = xprofil;
    f.m_pNalezene = &podleId;
    ProjdiVsechnyBloky(f, PROJDI_MODEL, false);
    EXPECT_EQ(podleId, std::vector<cad::ObjectId>{refs[1]});
}

TEST_F(WalkerTest, TheTransactionNestsAndIsAskedForOnlyWhileOpen)
{
    Pocitadlo f;
    EXPECT_THROW(f.DejTransakci(), CVyxException);
    f.ZahajTransakci();
    f.ZahajTransakci();
    EXPECT_EQ(f.Vnoreni(), 2);
    // The first end only lowers the nesting from 2 to 1; the transaction closes with the second.
    // Each start needs its own end.
    f.UkonciTransakci();
    EXPECT_TRUE(f.JeTransakce());
    f.UkonciTransakci();
    EXPECT_FALSE(f.JeTransakce());
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(WalkerTest, EveryEntityOfABlockIsErased)
{
    CVyxCmd::VymazVsechnyEntity f;
    EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_BLOKY, false), 1);
    EXPECT_TRUE(inBlock.isErased());
    EXPECT_FALSE(model1.isErased());
}

// The user's lock holds: an entity on a locked layer is a failure and stays.
TEST_F(WalkerTest, AnEntityOnALockedLayerIsNotErased)
{
    const cad::ObjectId zamcena = addLayer(L"ZAMCENA", true);
    // It shares the block with inBlock, so one walk meets an entity it can erase and one it
    // cannot: two opened, one changed, one failed. The failure does not stop the walk.
    const cad::ObjectId vZamcene = addLine(zamcena, profil);
    CVyxCmd::VymazVsechnyEntity f;
    output();
    EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_BLOKY), 1);
    EXPECT_TRUE(inBlock.isErased());
    EXPECT_FALSE(vZamcene.isErased());
    EXPECT_NE(output().find(L"Změněno 1 entit, nešlo změnit 1 entit (celkem otevřeno 2 entit)"), std::wstring::npos);
}

// A functor of another operation may erase an entity the walk has not reached yet (a label
// with its leader): the walk skips it as it skips every erased entity, and it counts as
// neither opened nor failed.
TEST_F(WalkerTest, AnEntityErasedDuringTheWalkIsSkipped)
{
    class MazeDalsi : public CVyxCmd::ProjdiDwgFce {
    public:
        int operator()(cad::ObjectId id) override
        {
            seen.push_back(id);
            if (id != prvni)
                return 0;
            cad::Entity* e = nullptr;
            // The other entity is opened in the walk's own transaction, so its erasure is
            // committed or aborted together with the rest. DejTransakci throws when none is open,
            // so this functor works only inside a walk.
            if (DejTransakci()->getObject(druha, cad::OpenMode::Write, e) != cad::Status::Success)
                return -1;
            // One call reports one change, here for prvni, even though the entity erased is druha.
            return e->erase() == cad::Status::Success ? 1 : -1;
        }
        cad::ObjectId prvni, druha;
        std::vector<cad::ObjectId> seen;
    } f;
    // model1 was added first and is reached first. The other way round, druha would already have
    // been visited when it was erased.
    f.prvni = model1;
    f.druha = model2;
    output();
    EXPECT_EQ(ProjdiVsechnyBloky(f, PROJDI_MODEL), 1);
    EXPECT_TRUE(model2.isErased());
    EXPECT_EQ(f.seen, std::vector<cad::ObjectId>{model1});
    EXPECT_NE(output().find(L"Změněno 1 entit, nešlo změnit 0 entit (celkem otevřeno 1 entit)"), std::wstring::npos);
}

} // namespace
} // namespace stdtest
