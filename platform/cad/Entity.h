// Graphical objects: the common properties every entity carries.
#pragma once

#include "cad/Geometry.h"
#include "cad/Object.h"

#include <string>

namespace cad {

class Entity : public Object {
public:
    RecordKind recordKind() const override { return RecordKind::Entity; }
    ObjectId layer() const { return layer_; }
    Status setLayer(ObjectId layer);
    // By name; KeyNotFound when the database has no such layer.
    Status setLayer(std::wstring_view name);
    std::wstring layerName() const;
    Color color() const { return color_; }
    Status setColor(Color color);
    ObjectId linetype() const { return linetype_; }
    Status setLinetype(ObjectId linetype);
    LineWeight lineWeight() const { return lineWeight_; }
    Status setLineWeight(LineWeight weight);
    double linetypeScale() const { return extrasView().linetypeScale; }
    Status setLinetypeScale(double scale);
    bool isVisible() const { return visible_; }
    Status setVisible(bool visible);
    // Colour, linetype and lineweight ByLayer.
    Status setPropertiesByLayer();
    // The block record that owns the entity.
    ObjectId blockId() const { return ownerId(); }

    // Moves, rotates, scales or mirrors the entity in place.
    virtual Status transformBy(const Matrix3d& transform) = 0;

protected:
    Entity() = default;
    // The common entity part. Groups kept as read (of kinds the database does not model)
    // go to their places among the groups Entity writes.
    void writeEntityHead(DxfOut& out, const RawTags* kept = nullptr) const;
    void readEntityHead(const DxfRecord& record);

private:
    friend class BlockTableRecord;
    friend class DxfReader;
    // Small fields first, where they fill the space behind the object's flags (the flag
    // first: the colour is aligned to four).
    bool visible_ = true;
    Color color_ = Color::byLayer();
    LineWeight lineWeight_ = LineWeight::ByLayer;
    ObjectId layer_;
    ObjectId linetype_;
};

} // namespace cad
