// Small steps of building a drawing in a test: open for write, add a table record, append
// an entity to a block, set a dictionary entry. Each step expects success and closes what
// it opened, so a fixture reads as the list of what it adds.
#pragma once

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vxtest {

template <class T>
T* openWrite(cad::Database& db, cad::ObjectId id)
{
    T* p = nullptr;
    EXPECT_EQ(db.open(id, cad::OpenMode::Write, p), cad::Status::Success);
    return p;
}

template <class T>
cad::ObjectId addRecord(cad::Database& db, cad::ObjectId table, std::unique_ptr<T> rec)
{
    auto* t = openWrite<cad::SymbolTable>(db, table);
    cad::ObjectId id;
    T* raw = rec.get();
    EXPECT_EQ(t->add(std::move(rec), &id), cad::Status::Success);
    raw->close();
    t->close();
    return id;
}

// The entity goes on `layer` when one is given (set once it is in the block).
inline cad::ObjectId append(cad::Database& db, cad::ObjectId block, std::unique_ptr<cad::Entity> e,
                            cad::ObjectId layer = {})
{
    auto* b = openWrite<cad::BlockTableRecord>(db, block);
    cad::ObjectId id;
    cad::Entity* raw = e.get();
    EXPECT_EQ(b->appendEntity(std::move(e), &id), cad::Status::Success);
    if (!layer.isNull()) {
        EXPECT_EQ(raw->setLayer(layer), cad::Status::Success);
    }
    raw->close();
    b->close();
    return id;
}

inline cad::ObjectId setEntry(cad::Database& db, cad::ObjectId dict, const std::wstring& key,
                              std::unique_ptr<cad::Object> o)
{
    auto* d = openWrite<cad::Dictionary>(db, dict);
    cad::ObjectId id;
    cad::Object* raw = o.get();
    EXPECT_EQ(d->setAt(key, std::move(o), &id), cad::Status::Success);
    raw->close();
    d->close();
    return id;
}

} // namespace vxtest
