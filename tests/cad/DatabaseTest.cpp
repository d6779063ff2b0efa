// Opening rules, erased records, statuses, transactions, dictionaries, xdata and
// dynamic-block values of the drawing database.
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

using namespace cad;

namespace {

// Holds one new database for each test and the helpers that fill it. Objects are reached in two
// ways: open, or getObject inside a transaction, gives a pointer that may be changed, while peek
// gives a read-only view that needs no close. Whatever a helper or test opens by hand it must also
// close, since a leftover open blocks later ones. Tests usually change objects through the first
// way and check the outcome through the second.
class DatabaseTest : public ::testing::Test {
protected:
    // T appears in the return type alone, so callers must name it. A failed open is reported but
    // does not stop the test, and p is then returned as it is; pass the id of a live, closed
    // object that really is a T.
    template <class T>
    T* openWrite(ObjectId id)
    {
        T* p = nullptr;
        EXPECT_EQ(db.open(id, OpenMode::Write, p), Status::Success);
        return p;
    }

    ObjectId addLayer(const std::wstring& name)
    {
        auto* t = openWrite<SymbolTable>(db.layerTable());
        auto rec = std::make_unique<LayerRecord>(name);
        // A record stays open after it is added, so it is closed through this pointer once the
        // table has taken ownership.
        LayerRecord* raw = rec.get();
        ObjectId id;
        EXPECT_EQ(t->add(std::move(rec), &id), Status::Success);
        raw->close();
        t->close();
        return id;
    }

    // A null space means model space. The end point (1, 1, 0) matters to the abort tests, which
    // expect exactly these values back.
    ObjectId addLine(ObjectId space = ObjectId())
    {
        auto* ms = openWrite<BlockTableRecord>(space.isNull() ? db.modelSpace() : space);
        auto line = std::make_unique<Line>(Point3d(0, 0, 0), Point3d(1, 1, 0));
        Line* raw = line.get();
        ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(line), &id), Status::Success);
        raw->close();
        ms->close();
        return id;
    }

    // The cast is unchecked and relies on layerTable() naming a SymbolTable. Each call peeks
    // afresh and leaves the table closed.
    const SymbolTable& layers() { return *static_cast<const SymbolTable*>(db.peek(db.layerTable())); }

    Database db;
};

} // namespace

TEST_F(DatabaseTest, NewDrawingHasTheStandardRecords)
{
    // Unchecked cast: pass just ids of symbol table records. The annotation scale below is not
    // read this way but with dynamic_cast, which yields null on a wrong type.
    auto name = [&](ObjectId id) { return static_cast<const SymbolTableRecord*>(db.peek(id))->name(); };
    EXPECT_EQ(name(db.layerZero()), L"0");
    EXPECT_EQ(name(db.continuousLinetype()), L"Continuous");
    EXPECT_EQ(name(db.byLayerLinetype()), L"ByLayer");
    EXPECT_EQ(name(db.byBlockLinetype()), L"ByBlock");
    EXPECT_EQ(name(db.modelSpace()), L"*Model_Space");
    EXPECT_EQ(db.currentSpace(), db.modelSpace());
    EXPECT_EQ(db.currentLayer(), db.layerZero());
    EXPECT_EQ(name(db.currentTextStyle()), L"Standard");
    EXPECT_TRUE(static_cast<const BlockTableRecord*>(db.peek(db.modelSpace()))->isLayout());
    EXPECT_FALSE(db.multileaderStyleDictionary().isNull());
    EXPECT_FALSE(db.tableStyleDictionary().isNull());
    auto* scale = dynamic_cast<const AnnotationScale*>(db.peek(db.currentAnnotationScale()));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->name(), L"1:1");
    // 38 is the length of a GUID written in braces: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(db.fingerprintGuid().size(), 38u);
    // The temporary database shows that the value is made per database and is not a constant.
    EXPECT_NE(Database().fingerprintGuid(), db.fingerprintGuid());
    EXPECT_EQ(db.idFromHandle(db.layerZero().handle()), db.layerZero());
}

TEST_F(DatabaseTest, WritingNeedsAnOpenForWrite)
{
    ObjectId layer = addLayer(L"A");
    LayerRecord* r = nullptr;
    ASSERT_EQ(db.open(layer, OpenMode::Read, r), Status::Success);
    EXPECT_EQ(r->setColor(Color::fromIndex(1)), Status::NotOpenForWrite);
    EXPECT_EQ(r->erase(), Status::NotOpenForWrite);
    // Still the colour a new layer starts with: the refused setColor must not have changed
    // anything.
    EXPECT_EQ(r->color(), Color::fromIndex(7));

    // A second reader may come, a writer may not; upgrading needs a single reader.
    LayerRecord* other = nullptr;
    EXPECT_EQ(db.open(layer, OpenMode::Read, other), Status::Success);
    LayerRecord* writer = nullptr;
    EXPECT_EQ(db.open(layer, OpenMode::Write, writer), Status::AlreadyOpenForRead);
    // Here r and other both read the layer, so neither a new writer nor an upgrade of r gets
    // through. Once other closes, r is the single reader and the same call succeeds.
    EXPECT_EQ(r->upgradeOpen(), Status::AlreadyOpenForRead);
    EXPECT_EQ(other->close(), Status::Success);
    EXPECT_EQ(r->upgradeOpen(), Status::Success);
    EXPECT_EQ(r->setColor(Color::fromIndex(1)), Status::Success);
    // The upgraded r now holds the layer for write, which shuts out readers as well.
    EXPECT_EQ(db.open(layer, OpenMode::Read, other), Status::AlreadyOpenForWrite);
    EXPECT_EQ(r->close(), Status::Success);

    // Closed again: changes fail, a second close says so.
    EXPECT_EQ(r->setColor(Color::fromIndex(2)), Status::NotOpenForWrite);
    EXPECT_EQ(r->close(), Status::NotOpen);
    // Reading still works through the closed pointer and shows colour 1, so the attempt to set 2
    // left no trace.
    EXPECT_EQ(r->color(), Color::fromIndex(1));

    Object* none = nullptr;
    EXPECT_EQ(db.open(ObjectId(), OpenMode::Read, none), Status::NullObjectId);
    // An id belongs to the database that made it; even a standard record such as layer 0 is
    // refused elsewhere.
    Database other2;
    EXPECT_EQ(db.open(other2.layerZero(), OpenMode::Read, none), Status::WrongDatabase);
    Line* wrong = nullptr;
    EXPECT_EQ(db.open(layer, OpenMode::Read, wrong), Status::WrongObjectType);
    // The failed opens, the one with the wrong type above all, must not leave the layer counted as
    // open.
    EXPECT_FALSE(static_cast<const Object*>(db.peek(layer))->isOpen());
}

TEST_F(DatabaseTest, StatusesNameWhatHappenedAndAddUp)
{
    addLayer(L"Trasa");
    auto* t = openWrite<SymbolTable>(db.layerTable());
    // Names are compared without regard to case, so TRASA collides with Trasa. The statuses are
    // kept in variables and checked after the table is closed.
    Status dup = t->add(std::make_unique<LayerRecord>(L"TRASA"));
    Status bad = t->add(std::make_unique<LayerRecord>(L"a<b"));
    Status wrongTable = t->add(std::make_unique<LinetypeRecord>(L"X"));
    t->close();
    EXPECT_EQ(dup, Status::DuplicateRecordName);
    EXPECT_EQ(bad, Status::InvalidSymbolName);
    EXPECT_EQ(wrongTable, Status::WrongObjectType);
    EXPECT_STREQ(statusText(dup), "Duplicate record name");
    // Statuses can be added to an int. Success counts as 0, so a sum of 0 over several successful
    // calls stays 0, while one DuplicateRecordName makes it nonzero.
    int sum = 0;
    sum += Status::Success;
    sum += Status::Success;
    EXPECT_EQ(sum, 0);
    EXPECT_NE(Status::Success + dup, 0);

    ObjectId other = addLayer(L"Jiná");
    auto* rec = openWrite<LayerRecord>(other);
    // Renaming goes through the same duplicate rule as adding: trasa meets the existing Trasa.
    EXPECT_EQ(rec->setName(L"trasa"), Status::DuplicateRecordName);
    EXPECT_EQ(rec->setName(L"Přejmenovaná"), Status::Success);
    rec->close();
    // The lookup folds the case of accented letters too, and the renamed record keeps its id.
    EXPECT_EQ(layers().find(L"PŘEJMENOVANÁ"), other);
}

TEST_F(DatabaseTest, ErasedRecordsAreFoundOnlyWhenAsked)
{
    ObjectId layer = addLayer(L"Stará");
    auto* rec = openWrite<LayerRecord>(layer);
    EXPECT_EQ(rec->erase(), Status::Success);
    // The record is still open for write here, so the refusal comes from its erased state and not
    // from the open mode.
    EXPECT_EQ(rec->erase(), Status::WasErased);
    rec->close();

    EXPECT_TRUE(layers().find(L"Stará").isNull());
    EXPECT_EQ(layers().find(L"Stará", true), layer);
    // Exactly one layer is erased at this point, so the two lists differ by one.
    EXPECT_EQ(layers().records().size() + 1, layers().records(true).size());
    LayerRecord* r = nullptr;
    EXPECT_EQ(db.open(layer, OpenMode::Read, r), Status::WasErased);
    // The fourth argument admits erased objects. Without it the record could not be opened, and so
    // could not be restored.
    ASSERT_EQ(db.open(layer, OpenMode::Write, r, true), Status::Success);
    // erase(false) takes the erasing back; on a live record it answers WasNotErased, the mirror of
    // WasErased.
    EXPECT_EQ(r->erase(false), Status::Success);
    EXPECT_EQ(r->erase(false), Status::WasNotErased);
    r->close();
    EXPECT_EQ(layers().find(L"Stará"), layer);

    // A name freed by erasing can be taken; the live record then wins the lookup.
    rec = openWrite<LayerRecord>(layer);
    rec->erase();
    rec->close();
    ObjectId fresh = addLayer(L"Stará");
    // Two records now carry the name, one erased and one live. Asking for erased ones as well must
    // not bring back the old id.
    EXPECT_EQ(layers().find(L"Stará", true), fresh);

    // Records the database cannot do without stay, the current layer too.
    ASSERT_EQ(db.setCurrentLayer(fresh), Status::Success);
    // fresh is in this list because it was just made current. Each object is opened for write
    // first, so CannotErase is the answer of the rule and not of a missing open.
    for (ObjectId keep : {db.layerZero(), db.modelSpace(), db.continuousLinetype(), db.layerTable(), fresh}) {
        Object* o = nullptr;
        ASSERT_EQ(db.open(keep, OpenMode::Write, o), Status::Success);
        EXPECT_EQ(o->erase(), Status::CannotErase);
        o->close();
    }
}

TEST(SymbolTableLookup, NamesFollowRenamesErasesAndAborts)
{
    // Few records are searched in turn, many through the table's name index: both alike.
    for (int fillers : {0, 40}) {
        SCOPED_TRACE(fillers);
        Database db;
        // A lambda and not a stored pointer, so each check peeks at the table anew.
        auto layers = [&] { return static_cast<const SymbolTable*>(db.peek(db.layerTable())); };
        auto addLayer = [&](const std::wstring& name, Status expected = Status::Success) {
            SymbolTable* t = nullptr;
            EXPECT_EQ(db.open(db.layerTable(), OpenMode::Write, t), Status::Success);
            auto rec = std::make_unique<LayerRecord>(name);
            LayerRecord* raw = rec.get();
            ObjectId id;
            EXPECT_EQ(t->add(std::move(rec), &id), expected);
            // raw is used on success alone: ownership was moved into add, so after a refusal the
            // record may no longer exist.
            if (expected == Status::Success)
                raw->close();
            t->close();
            return id;
        };
        auto rename = [&](ObjectId id, const std::wstring& name) {
            LayerRecord* r = nullptr;
            // Admits erased records too, as does the erase helper below, which needs it to restore
            // one.
            EXPECT_EQ(db.open(id, OpenMode::Write, r, true), Status::Success);
            Status s = r->setName(name);
            r->close();
            return s;
        };
        // true erases, false restores; both must succeed, so callers have to know the record's
        // present state.
        auto erase = [&](ObjectId id, bool erasing) {
            LayerRecord* r = nullptr;
            EXPECT_EQ(db.open(id, OpenMode::Write, r, true), Status::Success);
            EXPECT_EQ(r->erase(erasing), Status::Success);
            r->close();
        };
        for (int i = 0; i < fillers; ++i)
            addLayer(L"VÝPLŇ_" + std::to_wstring(i));

        ObjectId sachta = addLayer(L"Šachta");
        EXPECT_EQ(layers()->find(L"ŠACHTA"), sachta);
        EXPECT_EQ(layers()->find(L"šachta"), sachta);
        // Case is folded but accents are not: Šachta and ŠACHTA are one name, Sachta is another.
        EXPECT_TRUE(layers()->find(L"Sachta").isNull());
        addLayer(L"ŠACHTA", Status::DuplicateRecordName);

        EXPECT_EQ(rename(sachta, L"Stoka"), Status::Success);
        EXPECT_TRUE(layers()->find(L"Šachta").isNull());
        EXPECT_EQ(layers()->find(L"STOKA"), sachta);
        // The rename released the old name, so a new layer may take it, while the new name Stoka
        // is now guarded against duplicates.
        ObjectId other = addLayer(L"Šachta");
        EXPECT_EQ(rename(other, L"stoka"), Status::DuplicateRecordName);

        // The erased record is found only when asked, and a live one of its name wins.
        erase(sachta, true);
        EXPECT_TRUE(layers()->find(L"Stoka").isNull());
        EXPECT_EQ(layers()->find(L"Stoka", true), sachta);
        ObjectId live = addLayer(L"STOKA");
        EXPECT_EQ(layers()->find(L"stoka", true), live);
        // The live STOKA goes first, then sachta comes back, so the two are never live under one
        // name. Afterwards the name has to lead to sachta again.
        erase(live, true);
        erase(sachta, false);
        EXPECT_EQ(layers()->find(L"Stoka"), sachta);

        // An abort takes back a rename and a record added inside it.
        ASSERT_EQ(db.startTransaction(), Status::Success);
        LayerRecord* r = nullptr;
        // An object got through the transaction is not closed by hand; ending or aborting the
        // transaction closes it.
        ASSERT_EQ(db.getObject(sachta, OpenMode::Write, r), Status::Success);
        EXPECT_EQ(r->setName(L"Kanál"), Status::Success);
        // This layer is added with a plain open and close, yet the abort has to undo it as well,
        // because it happened inside the transaction.
        ObjectId added = addLayer(L"Přípojka");
        // Both changes are visible by name before the abort. So the checks after it show a lookup
        // that was really turned back, not one that had never been updated.
        EXPECT_EQ(layers()->find(L"KANÁL"), sachta);
        EXPECT_EQ(layers()->find(L"PŘÍPOJKA"), added);
        ASSERT_EQ(db.abortTransaction(), Status::Success);
        EXPECT_TRUE(layers()->find(L"Kanál").isNull());
        EXPECT_TRUE(layers()->find(L"Přípojka").isNull());
        EXPECT_EQ(layers()->find(L"Stoka"), sachta);
    }
}

TEST_F(DatabaseTest, BlockRecordEraseAndUnerase)
{
    auto* t = openWrite<SymbolTable>(db.blockTable());
    ObjectId block;
    auto rec = std::make_unique<BlockTableRecord>(L"VYXC_1-2_1");
    BlockTableRecord* raw = rec.get();
    ASSERT_EQ(t->add(std::move(rec), &block), Status::Success);
    raw->close();
    t->close();
    // Both lines go into the new block and not into model space, so its entity list holds just
    // these two.
    ObjectId a = addLine(block), b = addLine(block);
    auto* line = openWrite<Line>(b);
    line->erase();
    line->close();
    auto* blockRec = static_cast<const BlockTableRecord*>(db.peek(block));
    // Erasing b hides it from the plain list but keeps it in the block: one entity is listed, two
    // when erased ones are asked for.
    EXPECT_EQ(blockRec->entities(), std::vector<ObjectId>{a});
    EXPECT_EQ(blockRec->entities(true).size(), 2u);

    auto* w = openWrite<BlockTableRecord>(block);
    w->erase();
    w->close();
    auto* blocks = static_cast<const SymbolTable*>(db.peek(db.blockTable()));
    EXPECT_TRUE(blocks->find(L"vyxc_1-2_1").isNull());
    ASSERT_EQ(blocks->find(L"vyxc_1-2_1", true), block);
    BlockTableRecord* back = nullptr;
    // An erased block is restored just like a layer, by opening it with the flag for erased
    // objects.
    ASSERT_EQ(db.open(block, OpenMode::Write, back, true), Status::Success);
    EXPECT_EQ(back->erase(false), Status::Success);
    back->close();
    // blocks was peeked while the record was erased and still shows the restored one, since it is
    // the table itself and not a copy.
    EXPECT_EQ(blocks->find(L"VYXC_1-2_1"), block);
}

TEST_F(DatabaseTest, AbortRestoresChangedAddedAndErasedObjects)
{
    ObjectId layer = addLayer(L"Síť");
    // Added before the transaction starts, so the abort must keep this line. The one added later
    // must disappear.
    ObjectId kept = addLine();
    ASSERT_EQ(db.startTransaction(), Status::Success);
    LayerRecord* r = nullptr;
    ASSERT_EQ(db.getObject(layer, OpenMode::Write, r), Status::Success);
    r->setColor(Color::fromIndex(5));
    r->setName(L"Přejmenovaná");
    ObjectId added = addLine();
    Line* l = nullptr;
    ASSERT_EQ(db.getObject(kept, OpenMode::Write, l), Status::Success);
    // Two changes to one object, a new end point and an erase. The abort has to return it to its
    // state before the first, not merely undo the last.
    l->setEndPoint(Point3d(9, 9, 9));
    l->erase();
    ASSERT_EQ(db.abortTransaction(), Status::Success);

    auto* layerBack = static_cast<const LayerRecord*>(db.peek(layer));
    EXPECT_EQ(layerBack->color(), Color::fromIndex(7));
    EXPECT_EQ(layerBack->name(), L"Síť");
    // The abort also closes what the transaction had opened.
    EXPECT_FALSE(layerBack->isOpen());
    // The id of an object added inside the transaction stops being valid, which is more than being
    // marked erased.
    EXPECT_FALSE(added.isValid());
    auto* lineBack = static_cast<const Line*>(db.peek(kept));
    EXPECT_FALSE(lineBack->isErased());
    EXPECT_EQ(lineBack->endPoint(), Point3d(1, 1, 0));
    // The block's list is restored too: kept is back and the added line has left no entry.
    EXPECT_EQ(static_cast<const BlockTableRecord*>(db.peek(db.modelSpace()))->entities(), std::vector<ObjectId>{kept});
    EXPECT_EQ(db.abortTransaction(), Status::NoActiveTransaction);
    Object* o = nullptr;
    // getObject works inside a transaction alone; outside one, open has to be used.
    EXPECT_EQ(db.getObject(kept, OpenMode::Read, o), Status::NoActiveTransaction);
}

TEST_F(DatabaseTest, NestedTransactionsUndoTheirOwnPart)
{
    ObjectId line = addLine();
    // Leaves the line open on purpose, for the enclosing transaction to close. A failed ASSERT
    // here ends just the lambda, not the test.
    auto setEnd = [&](double x) {
        Line* l = nullptr;
        ASSERT_EQ(db.getObject(line, OpenMode::Write, l), Status::Success);
        EXPECT_EQ(l->setEndPoint(Point3d(x, 0, 0)), Status::Success);
    };
    auto end = [&] { return static_cast<const Line*>(db.peek(line))->endPoint().x; };

    // The end point's x runs 1, then 2 in the outer transaction, 3 in the first inner one, back to
    // 2 on its abort, 4 in the second inner one, and back to 1 when the outer is aborted.
    db.startTransaction();
    setEnd(2);
    db.startTransaction();
    setEnd(3);
    db.abortTransaction();
    EXPECT_EQ(end(), 2);  // the inner abort keeps the outer change
    db.startTransaction();
    setEnd(4);
    ObjectId innerAdded = addLine();
    db.endTransaction();
    EXPECT_EQ(end(), 4);
    // Ending the inner transaction keeps its line just for the time being; the outer abort below
    // makes the id invalid.
    EXPECT_TRUE(innerAdded.isValid());
    db.abortTransaction();  // and the outer abort takes back what the inner committed
    EXPECT_EQ(end(), 1);
    EXPECT_FALSE(innerAdded.isValid());

    db.startTransaction();
    setEnd(5);
    EXPECT_EQ(db.endTransaction(), Status::Success);
    EXPECT_EQ(end(), 5);
    // Each start above has been matched by an end or an abort, so no level may be left.
    EXPECT_EQ(db.transactionDepth(), 0);
    Line* l = nullptr;
    EXPECT_EQ(db.open(line, OpenMode::Write, l), Status::Success);  // the transaction closed it
    l->close();
}

TEST_F(DatabaseTest, DictionariesReplaceAndEraseEntries)
{
    auto* nod = openWrite<Dictionary>(db.namedObjectsDictionary());
    ObjectId first, second;
    auto x1 = std::make_unique<Xrecord>(ItemList{Item::integer(90, 1)});
    Object* raw1 = x1.get();
    ASSERT_EQ(nod->setAt(L"VYXUTILS_A", std::move(x1), &first), Status::Success);
    raw1->close();
    auto x2 = std::make_unique<Xrecord>(ItemList{Item::integer(90, 2)});
    Object* raw2 = x2.get();
    // Setting a key that exists replaces its entry: the new record gets its own id, and the old
    // record is erased, not merely detached.
    ASSERT_EQ(nod->setAt(L"VYXUTILS_A", std::move(x2), &second), Status::Success);
    raw2->close();
    EXPECT_TRUE(first.isErased());
    EXPECT_EQ(nod->get(L"VYXUTILS_A"), second);
    EXPECT_EQ(nod->remove(L"VYXUTILS_A"), Status::Success);
    // Removing a key erases the object it held as well, so remove is not a way to release an
    // object for use elsewhere.
    EXPECT_TRUE(second.isErased());
    EXPECT_EQ(nod->remove(L"VYXUTILS_A"), Status::KeyNotFound);
    nod->close();
    auto* read = static_cast<const Dictionary*>(db.peek(db.namedObjectsDictionary()));
    EXPECT_TRUE(read->get(L"VYXUTILS_A").isNull());

    // peek still gives the record although it is erased. Casting const away does not open it, so
    // the change must be refused at run time.
    auto* xr = static_cast<Xrecord*>(const_cast<Object*>(db.peek(first)));
    EXPECT_EQ(xr->setItems({Item::integer(90, 3)}), Status::NotOpenForWrite);
}

TEST_F(DatabaseTest, ARenamedDictionaryEntryKeepsItsObject)
{
    auto* nod = openWrite<Dictionary>(db.namedObjectsDictionary());
    ObjectId a, b;
    // Each pair holds a key and a pointer to the variable that receives the new id, so a and b are
    // filled by the loop.
    for (auto [key, id] : {std::pair{L"A", &a}, std::pair{L"B", &b}}) {
        auto x = std::make_unique<Xrecord>();
        Object* raw = x.get();
        ASSERT_EQ(nod->setAt(key, std::move(x), id), Status::Success);
        raw->close();
    }
    // Unlike setAt, a rename never replaces: a taken key is refused, and B keeps its own record.
    EXPECT_EQ(nod->rename(L"A", L"B"), Status::DuplicateKey);
    EXPECT_EQ(nod->rename(L"Z", L"Y"), Status::KeyNotFound);
    EXPECT_EQ(nod->rename(L"A", L""), Status::InvalidInput);
    EXPECT_EQ(nod->rename(L"A", L"Č"), Status::Success);
    EXPECT_TRUE(nod->get(L"A").isNull());
    EXPECT_EQ(nod->get(L"Č"), a);
    // A rename moves the entry to the new key and must not erase the object, as replacing or
    // removing would.
    EXPECT_FALSE(a.isErased());
    nod->close();
    // A rename needs the dictionary open for write, and an abort takes it back.
    auto* read = static_cast<Dictionary*>(const_cast<Object*>(db.peek(db.namedObjectsDictionary())));
    EXPECT_EQ(read->rename(L"Č", L"D"), Status::NotOpenForWrite);
    ASSERT_EQ(db.startTransaction(), Status::Success);
    // Opened and closed by hand, not through getObject; the abort has to undo the rename all the
    // same.
    nod = openWrite<Dictionary>(db.namedObjectsDictionary());
    EXPECT_EQ(nod->rename(L"Č", L"D"), Status::Success);
    nod->close();
    db.abortTransaction();
    EXPECT_EQ(read->get(L"Č"), a);
    EXPECT_TRUE(read->get(L"D").isNull());
}

// An xrecord holds data groups only: a handle, subclass marker, application group or xdata
// group among them would be written as the record's own structure.
TEST_F(DatabaseTest, XrecordRefusesGroupsThatAreNoData)
{
    // The record is never added to a database, and an object of that kind can be changed without
    // being opened.
    auto xr = std::make_unique<Xrecord>();
    struct Refused {
        const char* name;
        Item item;
    };
    const Refused refused[] = {
        {"code 0", Item::text(0, L"LINE")},
        {"a handle", Item::text(5, L"2C")},
        {"a dimension style's handle", Item::reference(105, db.layerTable())},
        {"a subclass marker", Item::text(100, L"AcDbXrecord")},
        {"an application group", Item::text(102, L"{ACAD_REACTORS")},
        {"xdata", Item::integer(1070, 1)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // A valid group comes before the refused one. The list must be turned down as a whole, so
        // not even the leading 90 is kept.
        EXPECT_EQ(xr->setItems({Item::integer(90, 3), r.item}), Status::InvalidInput);
        EXPECT_TRUE(xr->items().empty());
    }
    // The group code decides, not the kind of item: a reference under 340 passes where one under
    // 105 was refused.
    EXPECT_EQ(xr->setItems({Item::integer(90, 3), Item::reference(340, db.layerTable())}), Status::Success);
    EXPECT_EQ(xr->items().size(), 2u);
}

TEST_F(DatabaseTest, XdataNeedsARegisteredApplication)
{
    ObjectId line = addLine();
    auto* l = openWrite<Line>(line);
    // The application name has to be in the regApp table first. The line is closed, the name
    // registered, and the line opened again for the second try.
    EXPECT_EQ(l->setXdata(L"VYXUTILS", {Item::integer(1070, 1)}), Status::KeyNotFound);
    l->close();
    auto* apps = openWrite<SymbolTable>(db.regAppTable());
    auto app = std::make_unique<RegAppRecord>(L"VYXUTILS");
    RegAppRecord* raw = app.get();
    ASSERT_EQ(apps->add(std::move(app)), Status::Success);
    raw->close();
    apps->close();
    l = openWrite<Line>(line);
    EXPECT_EQ(l->setXdata(L"VYXUTILS", {Item::integer(1070, 4)}), Status::Success);
    EXPECT_EQ(l->appendXdata(L"VYXUTILS", {Item::integer(1071, 7), Item::integer(1071, 0)}), Status::Success);
    // Code 90 is fine in an xrecord but is no xdata group. The refusal must leave the existing
    // items in place.
    EXPECT_EQ(l->setXdata(L"VYXUTILS", {Item::integer(90, 1)}), Status::InvalidInput);
    l->close();
    auto items = static_cast<const Line*>(db.peek(line))->xdata(L"vyxutils");
    // One item was set and two appended, so there are three, in order: 4, 7, 0. The application
    // name is matched without regard to case.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].asInteger(), 7);
}

TEST_F(DatabaseTest, DynamicBlockValuesFollowTheDefinition)
{
    auto* t = openWrite<SymbolTable>(db.blockTable());
    ObjectId block;
    auto rec = std::make_unique<BlockTableRecord>(L"vyxc_kacena");
    // Each entry gives a name, a type, a default and the allowed values; an empty list of values
    // sets no limit on them.
    ASSERT_EQ(rec->setDynamicProperties({{L"ODKAZ", DynamicPropertyType::Short, std::int16_t(0), {}, false},
                                         {L"DL_ODKAZU", DynamicPropertyType::Real, 1.0, {}, false},
                                         {L"VIS", DynamicPropertyType::Text, std::wstring(L"A"),
                                          {std::wstring(L"A"), std::wstring(L"B")}, true}}),
              Status::Success);
    // The default must match the declared type, and text is no Real. The refused call leaves the
    // three earlier definitions, as the count further down shows.
    EXPECT_EQ(rec->setDynamicProperties({{L"X", DynamicPropertyType::Real, std::wstring(L"1"), {}, false}}),
              Status::InvalidInput);
    BlockTableRecord* raw = rec.get();
    t->add(std::move(rec), &block);
    raw->close();
    t->close();

    auto* ms = openWrite<BlockTableRecord>(db.modelSpace());
    auto ref = std::make_unique<BlockReference>(Point3d(1, 2, 0), block);
    BlockReference* r = ref.get();
    ms->appendEntity(std::move(ref));
    ms->close();
    // r stays open for write after the append, even with model space closed, which is what lets
    // the calls below set values.
    EXPECT_TRUE(r->isDynamic());
    EXPECT_EQ(r->setDynamicProperty(L"ODKAZ", std::int16_t(1)), Status::Success);
    // The value must have exactly the property's type: a double is refused for a Short and not
    // converted, although 1.0 would fit.
    EXPECT_EQ(r->setDynamicProperty(L"ODKAZ", 1.0), Status::WrongObjectType);
    // VIS allows just A and B, so C has the right type but is still refused.
    EXPECT_EQ(r->setDynamicProperty(L"VIS", std::wstring(L"C")), Status::InvalidInput);
    EXPECT_EQ(r->setDynamicProperty(L"NIC", 1.0), Status::KeyNotFound);
    auto props = r->dynamicProperties();
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props[0].name, L"ODKAZ");
    EXPECT_EQ(std::get<std::int16_t>(props[0].value), 1);
    EXPECT_EQ(std::get<double>(props[1].value), 1.0);  // the default where no value is held
    r->close();
}

TEST_F(DatabaseTest, ClassTestsTellExactAndKindOf)
{
    Attribute attr;
    Text text;
    EXPECT_TRUE(isExactly<Text>(&text));
    EXPECT_FALSE(isExactly<Text>(&attr));
    // An Attribute counts as a Text in a cast but not in the exact test, so code that must skip
    // attributes needs isExactly. The pointer is first widened to Object so that the cast has to
    // look at the real class.
    EXPECT_NE(objectCast<Text>(static_cast<Object*>(&attr)), nullptr);
    EXPECT_EQ(objectCast<MText>(static_cast<Object*>(&attr)), nullptr);
}

TEST(TextTest, AnchorFollowsTheModeRule)
{
    // The position serves as the anchor just for Left, Aligned or Fit on the Base line. Another
    // horizontal mode, or a vertical mode other than Base, moves the anchor to the alignment
    // point.
    struct Case {
        TextHorzMode h;
        TextVertMode v;
        bool atPosition;
    } cases[] = {
        {TextHorzMode::Left, TextVertMode::Base, true},   {TextHorzMode::Aligned, TextVertMode::Base, true},
        {TextHorzMode::Fit, TextVertMode::Base, true},    {TextHorzMode::Center, TextVertMode::Base, false},
        {TextHorzMode::Left, TextVertMode::Middle, false}, {TextHorzMode::Right, TextVertMode::Top, false},
    };
    for (const auto& c : cases) {
        Text t;
        t.setHorizontalMode(c.h);
        t.setVerticalMode(c.v);
        // Set after both modes, because they decide which of the two points receives the value.
        t.setAnchorPoint(Point3d(3, 4, 0));
        EXPECT_EQ(t.anchorsAtPosition(), c.atPosition) << int(c.h) << "/" << int(c.v);
        EXPECT_EQ(c.atPosition ? t.position() : t.alignmentPoint(), Point3d(3, 4, 0));
        EXPECT_EQ(t.anchorPoint(), Point3d(3, 4, 0));
    }
}

TEST(MTextTest, PlainTextDropsFormatting)
{
    MText m;
    // The font and height codes and the braces vanish, \P becomes a line break, \~ a space and the
    // stack 1^2 the text 1/2. Nothing is put before the stack, so 240 and 1/2 run together as
    // 2401/2.
    m.setContents(L"{\\fArial|b1|i0;Šachta}\\P\\H2.5x;dno\\~240\\S1^2;");
    EXPECT_EQ(m.plainText(), L"Šachta\ndno 2401/2");
}

TEST(PolylineTest, SegmentsAndClosestPoint)
{
    Polyline p;
    p.addVertex(Point2d(0, 0));
    // A bulge is the tangent of a quarter of the arc's angle, and it belongs to the segment that
    // starts at its vertex: 1.0 means 180 degrees from here to the next vertex.
    p.addVertex(Point2d(10, 0), 1.0);  // half circle to (10, 10), bulging to +x
    p.addVertex(Point2d(10, 10));
    p.setElevation(2.0);
    EXPECT_EQ(p.segmentCount(), 2u);
    EXPECT_EQ(p.segmentType(0), Polyline::SegmentType::Line);
    EXPECT_EQ(p.segmentType(1), Polyline::SegmentType::Arc);
    // Three vertices make two segments while the polyline is open, so the last vertex starts none
    // and index 2 is Empty.
    EXPECT_EQ(p.segmentType(2), Polyline::SegmentType::Empty);
    // The point drops straight onto the first segment at (4, 0), and z comes from the elevation 2
    // and not from the query point.
    EXPECT_TRUE(p.closestPointTo(Point3d(4, -3, 0)).isEqualTo(Point3d(4, 0, 2)));
    // The half circle has its centre at (10, 5) and radius 5. Seen from (20, 5), the nearest point
    // lies at x = 10 + 5 = 15.
    Point3d onArc = p.closestPointTo(Point3d(20, 5, 0));
    EXPECT_TRUE(onArc.isEqualTo(Point3d(15, 5, 2), Tolerance(1e-9))) << onArc.x << "," << onArc.y;
    p.setClosed(true);
    // Closing adds a segment from (10, 10) back to the first vertex, so index 2, Empty before, is
    // now a line that ends at (0, 0).
    EXPECT_EQ(p.segmentCount(), 3u);
    EXPECT_EQ(p.lineSegmentAt(2).end, Point2d(0, 0));
}
