// The manhole label of the drawing benchmarks: a block with the attribute definitions OZNS
// and DNO, and references to it that carry both attributes.
#pragma once

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <memory>
#include <string>

namespace vxbench {

// The block "vyxc_popis_sachty": `drawn` (if any), then the two definitions.
inline cad::ObjectId labelBlock(cad::Database& db, std::unique_ptr<cad::Entity> drawn = nullptr)
{
    using namespace cad;
    SymbolTable* blocks = nullptr;
    db.open(db.blockTable(), OpenMode::Write, blocks);
    auto def = std::make_unique<BlockTableRecord>(L"vyxc_popis_sachty");
    BlockTableRecord* block = def.get();
    ObjectId blockId;
    blocks->add(std::move(def), &blockId);
    blocks->close();
    if (drawn) {
        Entity* raw = drawn.get();
        block->appendEntity(std::move(drawn));
        raw->close();
    }
    for (const wchar_t* tag : {L"OZNS", L"DNO"}) {
        auto a = std::make_unique<AttributeDefinition>();
        a->setTag(tag);
        Entity* raw = a.get();
        block->appendEntity(std::move(a));
        raw->close();
    }
    block->close();
    return blockId;
}

// The attributes of the i-th reference, already in a block: OZNS at `at`, DNO `dnoAbove`
// higher, both "245,3" and the last digit of i; `height` 0 keeps the default height.
inline void addLabelAttributes(cad::BlockReference& ref, int i, const cad::Point3d& at, double dnoAbove = 0.0,
                               double height = 0.0)
{
    using namespace cad;
    for (const wchar_t* tag : {L"OZNS", L"DNO"}) {
        auto a = std::make_unique<Attribute>();
        a->setTag(tag);
        a->setTextString(L"245,3" + std::to_wstring(i % 10));
        a->setPosition(Point3d(at.x, at.y + (tag[0] == L'D' ? dnoAbove : 0.0), at.z));
        if (height > 0.0)
            a->setHeight(height);
        Attribute* rawAttr = a.get();
        ref.appendAttribute(std::move(a));
        rawAttr->close();
    }
}

} // namespace vxbench
