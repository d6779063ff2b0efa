// What the editor asks of a drawing: the type name of an entity and the entities near a
// point. Kept apart so the editor does not depend on the entity classes.
#pragma once

#include "host/Document.h"

#include <string>
#include <vector>

namespace host {

// The entity's type name in the drawing format ("LINE", "INSERT"); empty when the id is
// null, dead or erased.
std::wstring entityTypeName(Document& document, EntityId id);

// Entities of the current space within the aperture of the point, nearest first. With
// nested, each pick carries the innermost entity of a block reference and its
// containers.
std::vector<PickedEntity> entitiesAt(Document& document, const Point3d& point, double aperture, bool nested);

// The entity of a handle typed as "#1F"; null when there is none.
EntityId entityFromHandleText(Document& document, const std::wstring& text);

} // namespace host
