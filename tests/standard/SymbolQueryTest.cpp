// Queries on the symbol tables and the replacement of old styles by new ones.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"

#include "cad/Entities.h"
#include "cad/Objects.h"

namespace stdtest {
namespace {

TEST_F(StandardTest, QueriesFindExactNamesOnly)
{
    const cad::ObjectId id = addLayer(L"VC_kóty");
    EXPECT_EQ(DejIdHladiny(L"VC_kóty"), id);
    EXPECT_TRUE(DejIdHladiny(L"VC_koty").isNull());
    EXPECT_EQ(DejNazevZaznamu(id), L"VC_kóty");
    EXPECT_EQ(DejNazevZaznamu(db().namedObjectsDictionary()), L"");
    EXPECT_EQ(OtevriHladinuProCteni(id), cad::Status::Success);

    std::wstring n = L"AB_CD_x";
    EXPECT_TRUE(OdstranPredponu(n));
    EXPECT_EQ(n, L"CD_x");
    n = L"ABCDE_x";
    EXPECT_FALSE(OdstranPredponu(n));
}

TEST_F(StandardTest, WithoutTheMultileaderStyleDictionaryTheQueryThrows)
{
    EXPECT_TRUE(DejIdStyluMultiodkazu(L"VX_SIPKA").isNull());
    cad::Dictionary* nod = nullptr;
    ASSERT_EQ(db().open(db().namedObjectsDictionary(), cad::OpenMode::Write, nod), cad::Status::Success);
    nod->remove(L"ACAD_MLEADERSTYLE");
    nod->close();
    EXPECT_THROW(DejIdStyluMultiodkazu(L"VX_SIPKA"), CVyxException);
}

TEST_F(StandardTest, ReplacingTheCurrentTextStyleSwitchesItFirst)
{
    const cad::ObjectId novy = ZajistiTextovyStyl(L"VX_TXT_MALY");
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().textStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto r = std::make_unique<cad::TextStyleRecord>(L"TEXT-020");
    cad::TextStyleRecord* p = r.get();
    cad::ObjectId stary;
    t->add(std::move(r), &stary);
    p->close();
    t->close();
    db().setCurrentTextStyle(stary);
    cad::ObjectId aktualni = stary;
    EXPECT_EQ(NahradStyly({{stary, novy}}, aktualni), 0);
    EXPECT_EQ(aktualni, novy);
    EXPECT_EQ(db().currentTextStyle(), novy);
    EXPECT_TRUE(stary.isErased());
}

TEST_F(StandardTest, AnOldMultileaderStyleIsMergedIntoTheCurrentOne)
{
    const cad::ObjectId sipka = ZajistiStylMultiodkazu(L"VX_SIPKA");
    cad::Dictionary* d = nullptr;
    ASSERT_EQ(db().open(db().multileaderStyleDictionary(), cad::OpenMode::Write, d), cad::Status::Success);
    auto s = std::make_unique<cad::MultileaderStyle>();
    cad::MultileaderStyle* p = s.get();
    cad::ObjectId stara;
    d->setAt(L"KR_SIPKA", std::move(s), &stara);
    p->close();
    d->close();
    cad::BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
    auto m = std::make_unique<cad::Multileader>();
    m->setStyle(stara);
    cad::Multileader* pm = m.get();
    cad::ObjectId odkaz;
    ms->appendEntity(std::move(m), &odkaz);
    pm->close();
    ms->close();

    PrevedStareStandardy(PREVOD_STYLY);
    EXPECT_EQ(static_cast<const cad::Multileader*>(db().peek(odkaz))->style(), sipka);
    EXPECT_TRUE(DejIdStyluMultiodkazu(L"KR_SIPKA").isNull());
    EXPECT_EQ(DejIdStyluMultiodkazu(L"VX_SIPKA"), sipka);
    EXPECT_NE(output().find(L"Nalezeno: 1 a přejmenováno 0 starých stylů multiodkazu. 1 bude sloučeno"),
              std::wstring::npos);
}

} // namespace
} // namespace stdtest
