// Layer filters of a drawing: a tree of named filters, each with an expression that
// selects layers by name, and the current filter. The tree lives in an xrecord of the
// named-object dictionary ("VX_LAYER_FILTERS"), so it travels with the drawing file.
#pragma once

#include "cad/Database.h"

#include <string>
#include <string_view>
#include <vector>

namespace cad {

struct LayerFilter {
    std::wstring name;
    // NAME=="pattern" terms (wildcards * and ?) joined by "or" / "and"; empty: all layers.
    std::wstring expression;
    std::vector<LayerFilter> children;

    // The child of exactly that name (null when none).
    LayerFilter* findChild(std::wstring_view childName);
    const LayerFilter* findChild(std::wstring_view childName) const;
    LayerFilter& addChild(const std::wstring& childName, const std::wstring& childExpression);
    bool operator==(const LayerFilter&) const = default;
};

struct LayerFilterTree {
    LayerFilter root{L"All", L"", {}};
    // Names from the root's children down to the current filter; empty: the root.
    std::vector<std::wstring> current;

    // The current filter (the root when the path no longer leads anywhere).
    const LayerFilter& currentFilter() const;
    bool operator==(const LayerFilterTree&) const = default;
};

// Reads the drawing's tree; a drawing without one gives the bare root (Success).
// InvalidInput for a damaged tree (a level out of order, deeper than 64 levels).
Status readLayerFilters(const Database& db, LayerFilterTree& tree);
// Replaces the drawing's tree (and its current filter).
Status writeLayerFilters(Database& db, const LayerFilterTree& tree);

// Whether a layer name passes the expression; InvalidInput through ok for an expression
// that cannot be read (then nothing passes).
bool layerFilterMatches(std::wstring_view expression, std::wstring_view layerName, bool* ok = nullptr);

} // namespace cad
