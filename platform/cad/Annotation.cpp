/*
 * Keeps the drawing's annotation scales as entries of its scale list dictionary and turns an
 * insertion unit code into a factor. Lookups peek at the objects without opening them. Adding and
 * removing open the dictionary for writing and close it again before they return, and they hand on
 * the open's status when it is refused. A scale's name is not its dictionary key, so removal goes
 * from name to id and from id to key.
 */
#include "cad/Annotation.h"

#include "cad/Objects.h"

namespace cad {

std::vector<ObjectId> annotationScales(const Database& db)
{
    std::vector<ObjectId> out;
    auto* list = dynamic_cast<const Dictionary*>(db.peek(db.scaleListDictionary()));
    if (!list)
        return out;
    for (const auto& [key, id] : list->entries())
        if (dynamic_cast<const AnnotationScale*>(db.peek(id)))
            out.push_back(id);
    return out;
}

ObjectId findAnnotationScale(const Database& db, std::wstring_view name)
{
    // The unchecked cast holds because annotationScales lists only ids whose object is an
    // AnnotationScale.
    for (ObjectId id : annotationScales(db))
        if (static_cast<const AnnotationScale*>(db.peek(id))->name() == name)
            return id;
    return ObjectId();
}

Status addAnnotationScale(Database& db, const std::wstring& name, double paperUnits, double drawingUnits, ObjectId* id)
{
    // The negated comparisons refuse NaN as well as zero and negative units.
    if (name.empty() || !(paperUnits > 0.0) || !(drawingUnits > 0.0))
        return Status::InvalidInput;
    if (!findAnnotationScale(db, name).isNull())
        return Status::DuplicateKey;
    Dictionary* list = nullptr;
    if (Status s = db.open(db.scaleListDictionary(), OpenMode::Write, list); s != Status::Success)
        return s;
    // Keys follow the file format's habit: "A0", "A1", ...
    int n = 0;
    // Takes the lowest free number: with A0 and A2 in use, the new key is A1.
    while (!list->get(L"A" + std::to_wstring(n), true).isNull())
        ++n;
    auto scale = std::make_unique<AnnotationScale>(name, paperUnits, drawingUnits);
    AnnotationScale* raw = scale.get();
    Status s = list->setAt(L"A" + std::to_wstring(n), std::move(scale), id);
    // Used only on success, as a failed setAt may already have destroyed the scale it was given.
    if (s == Status::Success)
        raw->close();
    list->close();
    return s;
}

Status removeAnnotationScale(Database& db, std::wstring_view name)
{
    ObjectId id = findAnnotationScale(db, name);
    if (id.isNull())
        return Status::KeyNotFound;
    if (id == db.currentAnnotationScale())
        return Status::CannotErase;
    Dictionary* list = nullptr;
    if (Status s = db.open(db.scaleListDictionary(), OpenMode::Write, list); s != Status::Success)
        return s;
    Status s = list->remove(list->keyOf(id));
    list->close();
    return s;
}

Status unitsPerMillimetre(int insUnits, double& factor)
{
    double mmPerUnit = 0.0;
    switch (insUnits) {
    case 1: mmPerUnit = 25.4; break;
    case 2: mmPerUnit = 304.8; break;
    case 4: mmPerUnit = 1.0; break;
    case 5: mmPerUnit = 10.0; break;
    case 6: mmPerUnit = 1000.0; break;
    case 7: mmPerUnit = 1000000.0; break;
    case 10: mmPerUnit = 914.4; break;
    case 14: mmPerUnit = 100.0; break;
    default: return Status::InvalidInput;
    }
    // For inches, 1 / 25.4 gives about 0.03937, the factor that turns a length in millimetres into
    // drawing units.
    factor = 1.0 / mmPerUnit;
    return Status::Success;
}

} // namespace cad
