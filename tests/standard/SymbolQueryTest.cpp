// Queries on the symbol tables and the replacement of old styles by new ones.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/Text.h"
#include "support/ExceptionMessage.h"

#include <filesystem>
#include <memory>

namespace stdtest {
namespace {

// A record of a symbol table under its exact name.
template <class Record>
cad::ObjectId addRecord(cad::ObjectId table, const std::wstring& name)
{
    // The database is reached through the table's id, so this free function works without the
    // fixture, but the id must belong to a database.
    cad::Database& db = *table.database();
    cad::SymbolTable* t = nullptr;
    EXPECT_EQ(db.open(table, cad::OpenMode::Write, t), cad::Status::Success);
    auto r = std::make_unique<Record>(name);
    // Taken before the move, because the table owns the record from add onwards and the record
    // must still be closed here, before a test opens it again.
    Record* p = r.get();
    cad::ObjectId id;
    EXPECT_EQ(t->add(std::move(r), &id), cad::Status::Success);
    p->close();
    t->close();
    return id;
}

TEST_F(StandardTest, QueriesFindExactNamesOnly)
{
    // Accents count in the lookup: the layer is found as VC_kóty, while VC_koty gives a null id.
    const cad::ObjectId id = addLayer(L"VC_kóty");
    EXPECT_EQ(DejIdHladiny(L"VC_kóty"), id);
    EXPECT_TRUE(DejIdHladiny(L"VC_koty").isNull());
    EXPECT_EQ(DejNazevZaznamu(id), L"VC_kóty");
    // The named objects dictionary is an object without a record name, and the query answers with
    // an empty string instead of throwing.
    EXPECT_EQ(DejNazevZaznamu(db().namedObjectsDictionary()), L"");
    EXPECT_EQ(OtevriHladinuProCteni(id), cad::Status::Success);

    // One call takes off one prefix: AB_CD_x becomes CD_x, although CD_ has the same shape.
    // ABCDE_x has its first underscore only after five characters, so it does not count as
    // prefixed and the result is false.
    std::wstring n = L"AB_CD_x";
    EXPECT_TRUE(OdstranPredponu(n));
    EXPECT_EQ(n, L"CD_x");
    n = L"ABCDE_x";
    EXPECT_FALSE(OdstranPredponu(n));
}

TEST_F(StandardTest, WithoutTheMultileaderStyleDictionaryTheQueryThrows)
{
    // Two kinds of absence are told apart. Here the dictionary exists and merely lacks the key,
    // which gives a null id; once the dictionary itself is removed below, the same query throws.
    EXPECT_TRUE(DejIdStyluMultiodkazu(L"VX_SIPKA").isNull());
    cad::Dictionary* nod = nullptr;
    ASSERT_EQ(db().open(db().namedObjectsDictionary(), cad::OpenMode::Write, nod), cad::Status::Success);
    nod->remove(L"ACAD_MLEADERSTYLE");
    // Closed before the query, so that the exception comes from the removed entry and not from a
    // dictionary still open for writing.
    nod->close();
    EXPECT_THROW(DejIdStyluMultiodkazu(L"VX_SIPKA"), CVyxException);
}

TEST_F(StandardTest, ReplacingTheCurrentTextStyleSwitchesItFirst)
{
    // The replacement has to exist beforehand, because NahradStyly is given pairs of old and new
    // ids.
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
    // Passed on as both input and output: it goes in naming the old style and must come back
    // naming the new one, in step with the drawing's own setting.
    cad::ObjectId aktualni = stary;
    // The result counts the old styles that were not erased, so 0 means that the single pair was
    // dealt with completely.
    EXPECT_EQ(NahradStyly({{stary, novy}}, aktualni), 0);
    EXPECT_EQ(aktualni, novy);
    EXPECT_EQ(db().currentTextStyle(), novy);
    EXPECT_TRUE(stary.isErased());
}

// A current text style that cannot be switched to its new one (the new id is no text
// style) stays, counted as not erased: erased, it was left the drawing's current style.
TEST_F(StandardTest, AnOldCurrentTextStyleThatCannotBeSwitchedStays)
{
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().textStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto r = std::make_unique<cad::TextStyleRecord>(L"TEXT-020");
    cad::TextStyleRecord* p = r.get();
    cad::ObjectId stary;
    t->add(std::move(r), &stary);
    p->close();
    t->close();
    ASSERT_EQ(db().setCurrentTextStyle(stary), cad::Status::Success);
    cad::ObjectId aktualni = stary;
    // The id of layer zero is a live object of the wrong kind, so the switch is refused. The one
    // pair then counts as not erased and the result is 1, against 0 in the test above.
    EXPECT_EQ(NahradStyly({{stary, db().layerZero()}}, aktualni), 1);
    // The caller's variable and the drawing must agree after a refused switch too; both still name
    // the old style, which is therefore not erased.
    EXPECT_EQ(aktualni, stary);
    EXPECT_EQ(db().currentTextStyle(), stary);
    EXPECT_FALSE(stary.isErased());
}

TEST_F(StandardTest, AnOldMultileaderStyleIsMergedIntoTheCurrentOne)
{
    // With VX_SIPKA already present, the old KR_SIPKA cannot simply take over that name. Its
    // leader has to be moved to the existing style and the old entry dropped, which is the merge
    // this test follows.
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
    // The leader names the old style, so it shows later whether references were moved before the
    // old style went.
    m->setStyle(stara);
    cad::Multileader* pm = m.get();
    cad::ObjectId odkaz;
    ms->appendEntity(std::move(m), &odkaz);
    pm->close();
    ms->close();

    // The old styles were current: the current ones follow them, never left erased.
    db().setCurrentMultileaderStyle(stara);
    // The dimension styles repeat the case in a symbol table instead of a dictionary: P_VNEJSI is
    // old and current, and VX_VNEJSI already exists to take its place.
    const cad::ObjectId vnejsi = ZajistiKotovaciStyl(L"VX_VNEJSI");
    const cad::ObjectId staraKota = addRecord<cad::DimStyleRecord>(db().dimStyleTable(), L"P_VNEJSI");
    db().setCurrentDimStyle(staraKota);

    PrevedStareStandardy(PREVOD_STYLY);
    EXPECT_EQ(static_cast<const cad::Multileader*>(db().peek(odkaz))->style(), sipka);
    EXPECT_TRUE(DejIdStyluMultiodkazu(L"KR_SIPKA").isNull());
    EXPECT_EQ(DejIdStyluMultiodkazu(L"VX_SIPKA"), sipka);
    // One old style was found, none was renamed because the new name was taken, and so one is
    // merged.
    EXPECT_NE(output().find(L"Nalezeno: 1 a přejmenováno 0 starých stylů multiodkazu. 1 bude sloučeno"),
              std::wstring::npos);
    EXPECT_EQ(db().currentMultileaderStyle(), sipka);
    EXPECT_TRUE(staraKota.isErased());
    EXPECT_EQ(db().currentDimStyle(), vnejsi);
}

TEST_F(StandardTest, AnOldMultileaderStyleWithoutItsNewNameIsRenamedInPlace)
{
    // The counterpart of the merge: VX_TECKA does not exist yet, so the old record can keep its id
    // and just change its name and values.
    cad::Dictionary* d = nullptr;
    ASSERT_EQ(db().open(db().multileaderStyleDictionary(), cad::OpenMode::Write, d), cad::Status::Success);
    auto s = std::make_unique<cad::MultileaderStyle>();
    // Both numbers differ from the values expected after the conversion, 0.6 and 2.0, so a rename
    // that left the contents alone would be noticed.
    s->arrowSize = 4.0;
    s->textHeight = 5.0;
    cad::MultileaderStyle* p = s.get();
    cad::ObjectId stara;
    ASSERT_EQ(d->setAt(L"KR_TECKA", std::move(s), &stara), cad::Status::Success);
    p->close();
    d->close();
    db().setCurrentMultileaderStyle(stara);

    PrevedStareStandardy(PREVOD_STYLY);
    // Same record under the new name with the new values: every leader that named it
    // and the current style keep naming a live style.
    EXPECT_TRUE(DejIdStyluMultiodkazu(L"KR_TECKA").isNull());
    // Equal ids prove that this is the same record under another key and not a new one beside it.
    EXPECT_EQ(DejIdStyluMultiodkazu(L"VX_TECKA"), stara);
    EXPECT_FALSE(stara.isErased());
    EXPECT_EQ(db().currentMultileaderStyle(), stara);
    const auto* styl = static_cast<const cad::MultileaderStyle*>(db().peek(stara));
    EXPECT_DOUBLE_EQ(styl->arrowSize, 0.6);
    EXPECT_DOUBLE_EQ(styl->textHeight, 2.0);
    // This test creates neither the text style nor the arrow block itself. The converted style has
    // to point to the ids under which the drawing now knows them.
    EXPECT_EQ(styl->textStyle, DejIdTextovehoStylu(L"VX_TXT_MALY"));
    EXPECT_EQ(styl->arrowBlock, DejIdBlokuPodleNazvu(L"_DOT"));
    // One found and one renamed leaves none to merge, the reverse of the counts in the merging
    // test.
    EXPECT_NE(output().find(L"Nalezeno: 1 a přejmenováno 1 starých stylů multiodkazu. 0 bude sloučeno"),
              std::wstring::npos);
}

TEST_F(StandardTest, ADotArrowNeedsTheBlockTable)
{
    cad::SymbolTable* bloky = nullptr;
    // Left open for writing on purpose, so that the style, which needs a block for its dot arrow,
    // cannot read the block table.
    ASSERT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, bloky), cad::Status::Success);
    EXPECT_EQ(vxtest::messageUpToLine([] { ZajistiStylMultiodkazu(L"VX_TECKA"); }),
              "Nelze otevřít Block table for reading");
    bloky->close();
    // The same call works once the table is closed, so the failed attempt left nothing behind that
    // blocks a later one.
    EXPECT_FALSE(ZajistiStylMultiodkazu(L"VX_TECKA").isNull());
}

TEST_F(StandardTest, EachRowOfATableStyleTakesTheNewStyleOfItsOwnOldOne)
{
    // Both new styles exist before the conversion, so TEXT-020 and TEXT-NADPIS are merged into
    // them and the expected ids are known in advance.
    const cad::ObjectId maly = ZajistiTextovyStyl(L"VX_TXT_MALY");
    const cad::ObjectId velky = ZajistiTextovyStyl(L"VX_TXT_VELKY");
    const cad::ObjectId text020 = addRecord<cad::TextStyleRecord>(db().textStyleTable(), L"TEXT-020");
    const cad::ObjectId nadpis = addRecord<cad::TextStyleRecord>(db().textStyleTable(), L"TEXT-NADPIS");
    const cad::ObjectId standard = DejIdTextovehoStylu(L"Standard");
    ASSERT_FALSE(standard.isNull());

    // (data, header, title) before and after
    struct Pripad {
        const wchar_t* nazev;
        cad::ObjectId pred[3];
        cad::ObjectId po[3];
    };
    // In the first style two rows change to different new styles around a row that stays: TEXT-020
    // becomes VX_TXT_MALY, Standard is untouched and TEXT-NADPIS becomes VX_TXT_VELKY. In the
    // second only the title is old, so its new style must not spread to the other two rows.
    const Pripad pripady[] = {
        {L"Vsechny", {text020, standard, nadpis}, {maly, standard, velky}},
        {L"JenTitulek", {standard, standard, nadpis}, {standard, standard, velky}},
    };
    cad::Dictionary* d = nullptr;
    ASSERT_EQ(db().open(db().tableStyleDictionary(), cad::OpenMode::Write, d), cad::Status::Success);
    std::vector<cad::ObjectId> styly;
    for (const Pripad& c : pripady) {
        auto s = std::make_unique<cad::TableStyle>();
        for (int r = 0; r < 3; ++r)
            s->rows[r].textStyle = c.pred[r];
        cad::TableStyle* p = s.get();
        // The new slot is filled within this statement, before the vector can grow again. One id
        // per case keeps styly and pripady in the same order, which the check by index relies on.
        ASSERT_EQ(d->setAt(c.nazev, std::move(s), &styly.emplace_back()), cad::Status::Success);
        p->close();
    }
    d->close();

    PrevedStareStandardy(PREVOD_STYLY);
    // The table style rows were what named the two old styles; with the rows moved over, both can
    // go.
    EXPECT_TRUE(text020.isErased());
    EXPECT_TRUE(nadpis.isErased());
    for (std::size_t i = 0; i < styly.size(); ++i) {
        const auto* s = static_cast<const cad::TableStyle*>(db().peek(styly[i]));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(s->rows[r].textStyle, pripady[i].po[r]) << pripady[i].nazev << " row " << r;
    }
}

// An entity on a locked layer is never moved to the new style: the old text, dimension and
// multileader styles and the old linetype it names stay, the conversion says so, and a
// saved and opened drawing still has them under their names. A style no entity needs any
// more goes as before.
TEST_F(StandardTest, AnOldStyleThatALockedEntityStillNamesIsKept)
{
    // The new styles are made first, so that the old ones are up for merging and erasing. Without
    // them an old style could be renamed in place, as in the KR_TECKA test, and locked entities
    // would not matter.
    ZajistiTextovyStyl(L"VX_TXT_MALY");
    ZajistiKotovaciStyl(L"VX_VNEJSI");
    ZajistiStylMultiodkazu(L"VX_SIPKA");
    const cad::ObjectId text020 = addRecord<cad::TextStyleRecord>(db().textStyleTable(), L"TEXT-020");
    // The control case: this old style is named only by a text on an unlocked layer, so it must
    // disappear while the others stay.
    const cad::ObjectId text035 = addRecord<cad::TextStyleRecord>(db().textStyleTable(), L"TEXT-035");
    const cad::ObjectId kota = addRecord<cad::DimStyleRecord>(db().dimStyleTable(), L"P_VNEJSI");
    cad::ObjectId tecky;
    {
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::LinetypeRecord>(L"TECKY");
        cad::LinetypeRecord* p = r.get();
        cad::LinetypeRecord::Dash carka;
        carka.length = 1.0;
        p->setDashes({carka});
        ASSERT_EQ(t->add(std::move(r), &tecky), cad::Status::Success);
        p->close();
        t->close();
    }
    cad::ObjectId sipka;
    {
        cad::Dictionary* d = nullptr;
        ASSERT_EQ(db().open(db().multileaderStyleDictionary(), cad::OpenMode::Write, d), cad::Status::Success);
        auto s = std::make_unique<cad::MultileaderStyle>();
        cad::MultileaderStyle* p = s.get();
        ASSERT_EQ(d->setAt(L"KR_SIPKA", std::move(s), &sipka), cad::Status::Success);
        p->close();
        d->close();
    }
    // Both layers start unlocked. ZAMCENA is locked only after its entities have been placed and
    // given their styles.
    const cad::ObjectId zamcena = addLayer(L"ZAMCENA");
    const cad::ObjectId volna = addLayer(L"VOLNA");
    cad::ObjectId blok;
    {
        cad::SymbolTable* bt = nullptr;
        ASSERT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, bt), cad::Status::Success);
        // A block definition of its own lets one locked text live outside model space, where a
        // search of model space alone would miss it.
        auto b = std::make_unique<cad::BlockTableRecord>(L"POPIS");
        cad::BlockTableRecord* bp = b.get();
        ASSERT_EQ(bt->add(std::move(b), &blok), cad::Status::Success);
        bp->close();
        bt->close();
    }
    // Puts an entity on a layer and into a block. The block owns the entity after the append, so
    // the raw pointer is kept just to close it, and both are closed so that the conversion can
    // open them.
    auto pridej = [&](cad::ObjectId kam, std::unique_ptr<cad::Entity> e, cad::ObjectId vrstva) {
        e->setLayer(vrstva);
        cad::BlockTableRecord* b = nullptr;
        EXPECT_EQ(db().open(kam, cad::OpenMode::Write, b), cad::Status::Success);
        cad::Entity* p = e.get();
        EXPECT_EQ(b->appendEntity(std::move(e)), cad::Status::Success);
        p->close();
        b->close();
    };
    auto mtext = [](cad::ObjectId styl, const wchar_t* obsah) {
        auto m = std::make_unique<cad::MText>();
        m->setContents(obsah);
        m->setTextStyle(styl);
        return m;
    };
    pridej(db().modelSpace(), mtext(text020, L"zamčený text"), zamcena);
    // The second user of TEXT-020, inside the definition; together with the text in model space it
    // makes the 2 in the expected message.
    pridej(blok, mtext(text020, L"text definice"), zamcena);
    pridej(db().modelSpace(), mtext(text035, L"volný text"), volna);
    auto k = std::make_unique<cad::Dimension>();
    k->setXLine2Point(cad::Point3d(10, 0, 0));
    k->setDimensionStyle(kota);
    pridej(db().modelSpace(), std::move(k), zamcena);
    auto m = std::make_unique<cad::Multileader>();
    m->setStyle(sipka);
    pridej(db().modelSpace(), std::move(m), zamcena);
    auto l = std::make_unique<cad::Line>();
    l->setEndPoint(cad::Point3d(5, 5, 0));
    l->setLinetype(tecky);
    pridej(db().modelSpace(), std::move(l), zamcena);
    {
        // The lock comes last and covers the entities in model space as well as the one in the
        // block definition.
        cad::LayerRecord* h = nullptr;
        ASSERT_EQ(db().open(zamcena, cad::OpenMode::Write, h), cad::Status::Success);
        h->setLocked(true);
        h->close();
    }
    // Drops what the preparation printed, so that the text checked below comes from the conversion
    // alone.
    output();

    PrevedStareStandardy(PREVOD_STYLY | PREVOD_TYPY_CAR);
    const std::wstring vypis = output();
    for (const wchar_t* zprava :
         {L"\nStyl 'TEXT-020' nebyl vymazán, používá ho 2 objektů, které nešlo převést",
          L"\nStyl 'P_VNEJSI' nebyl vymazán, používá ho 1 objektů, které nešlo převést",
          L"\nStyl 'KR_SIPKA' nebyl vymazán, používá ho 1 objektů, které nešlo převést",
          L"\nTyp čáry 'TECKY' nebyl vymazán, používá ho 1 objektů, které nešlo převést"})
        EXPECT_NE(vypis.find(zprava), std::wstring::npos) << os::toUtf8(zprava) << "\n" << os::toUtf8(vypis);
    // A style still in use is kept by decision and reported as such; it must not also appear as a
    // failed erase.
    EXPECT_EQ(vypis.find(L"Nepodařilo se smazat"), std::wstring::npos) << os::toUtf8(vypis);
    for (cad::ObjectId id : {text020, kota, tecky, sipka})
        EXPECT_FALSE(id.isErased());
    EXPECT_TRUE(text035.isErased()) << "a style nothing names any more goes";

    const std::filesystem::path soubor = temp.path() / "prevod.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    // The file is read into a separate database whose ids cannot be compared with those above, so
    // the checks from here on go by name.
    std::unique_ptr<cad::Database> znovu;
    ASSERT_EQ(cad::readDrawing(soubor, znovu), cad::Status::Success);
    auto nazev = [&](cad::ObjectId id) {
        const auto* r = dynamic_cast<const cad::SymbolTableRecord*>(znovu->peek(id));
        // An id that leads to no record, or to an erased one, gives a text that matches none of
        // the expected names, so a lost reference fails the comparison.
        return r && !id.isErased() ? r->name() : std::wstring(L"(žádný)");
    };
    auto vrstva = [&](const cad::Entity* e) { return nazev(e->layer()); };
    // Counted because the checks sit inside a loop: if the entities were missing from the file, no
    // comparison would run and nothing else would fail.
    int mtexty = 0, koty = 0, odkazy = 0, cary = 0;
    auto projdi = [&](cad::ObjectId idBloku) {
        const auto* b = dynamic_cast<const cad::BlockTableRecord*>(znovu->peek(idBloku));
        // A failed ASSERT leaves just this lambda and not the whole test; the counts at the end
        // then come out short as well.
        ASSERT_NE(b, nullptr);
        for (cad::ObjectId id : b->entities()) {
            const auto* e = dynamic_cast<const cad::Entity*>(znovu->peek(id));
            // Passes over whatever is not on the locked layer, such as the text on VOLNA, whose
            // style was replaced.
            if (!e || vrstva(e) != L"ZAMCENA")
                continue;
            if (const auto* t = dynamic_cast<const cad::MText*>(e)) {
                EXPECT_EQ(nazev(t->textStyle()), L"TEXT-020") << os::toUtf8(t->contents());
                ++mtexty;
            } else if (const auto* d = dynamic_cast<const cad::Dimension*>(e)) {
                EXPECT_EQ(nazev(d->dimensionStyle()), L"P_VNEJSI");
                ++koty;
            } else if (const auto* ml = dynamic_cast<const cad::Multileader*>(e)) {
                // Multileader styles are kept in a dictionary and not in a symbol table, so their
                // name is the key under which the dictionary holds them.
                const auto* slovnik =
                    dynamic_cast<const cad::Dictionary*>(znovu->peek(znovu->multileaderStyleDictionary()));
                ASSERT_NE(slovnik, nullptr);
                EXPECT_EQ(slovnik->keyOf(ml->style()), L"KR_SIPKA");
                ++odkazy;
            } else if (dynamic_cast<const cad::Line*>(e)) {
                // The linetype is read from the entity itself, where it was set directly, and not
                // from its layer.
                EXPECT_EQ(nazev(e->linetype()), L"TECKY");
                ++cary;
            }
        }
    };
    projdi(znovu->modelSpace());
    const auto* bloky = dynamic_cast<const cad::SymbolTable*>(znovu->peek(znovu->blockTable()));
    // POPIS is found by name in the new block table, because blok belongs to the first database.
    projdi(bloky->find(L"POPIS"));
    // One text comes from model space and one from POPIS; the dimension, the leader and the line
    // are in model space only.
    EXPECT_EQ(mtexty, 2);
    EXPECT_EQ(koty, 1);
    EXPECT_EQ(odkazy, 1);
    EXPECT_EQ(cary, 1);
}

} // namespace
} // namespace stdtest
