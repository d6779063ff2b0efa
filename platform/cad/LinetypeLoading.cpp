/*
 * Turns linetype definitions from a .lin file into records of a drawing database. A load first
 * rules out a name already in the table, then parses the file, resolves shape names to numbers,
 * converts each dash and adds the finished record. Shape dashes reach their shape file through a
 * text style, which is found or created on the way, while text dashes need a style that already
 * exists. Parser results are translated to database status codes, so callers see one kind of
 * error.
 */
#include "cad/LinetypeLoading.h"

#include "cad/LinetypeFile.h"
#include "cad/SymbolTables.h"

namespace cad {

namespace {

Status fromLinetypeStatus(LinetypeStatus s)
{
    switch (s) {
    case LinetypeStatus::Ok: return Status::Success;
    case LinetypeStatus::FileNotFound:
    case LinetypeStatus::ShapeFileNotFound: return Status::FileNotFound;
    case LinetypeStatus::ReadError: return Status::FileAccessError;
    case LinetypeStatus::NameNotFound: return Status::LinetypeNotFound;
    case LinetypeStatus::Malformed:
    case LinetypeStatus::ShapeNotFound: return Status::BadLinetypeDefinition;
    }
    return Status::BadLinetypeDefinition;
}

// Cuts at the last slash or backslash, so "C:\fonts\VX_IS.shx" gives "VX_IS.shx"; a reference
// without a separator comes back whole.
std::wstring fileNameOf(const std::wstring& reference)
{
    std::size_t cut = reference.find_last_of(L"/\\");
    return cut == std::wstring::npos ? reference : reference.substr(cut + 1);
}

} // namespace

Status shapeFileStyle(Database& db, const std::wstring& shapeFile, ObjectId& style)
{
    style = ObjectId();
    SymbolTable* styles = nullptr;
    // Open for write even though the search may suffice, because a miss adds a record to the same
    // table. Each return below has to close it.
    if (Status s = db.open(db.textStyleTable(), OpenMode::Write, styles); s != Status::Success)
        return s;
    std::wstring wanted = fileNameOf(shapeFile);
    for (ObjectId id : styles->records()) {
        auto* rec = static_cast<const TextStyleRecord*>(db.peek(id));
        // Folders and letter case are ignored: a style holding "C:\fonts\VX_IS.shx" serves a dash
        // that names "vx_is.SHX".
        if (rec->isShapeFile() && sameSymbolName(fileNameOf(rec->fontFile()), wanted)) {
            style = id;
            styles->close();
            return Status::Success;
        }
    }
    auto rec = std::make_unique<TextStyleRecord>(L"");
    rec->setShapeFile(true);
    rec->setFontFile(shapeFile);
    // Taken before the move, which empties rec; the new record is still to be closed once the
    // table has accepted it.
    TextStyleRecord* raw = rec.get();
    Status s = styles->add(std::move(rec), &style);
    if (s == Status::Success)
        raw->close();
    styles->close();
    return s;
}

Status loadLinetype(Database& db, const std::filesystem::path& linFile, const std::wstring& name,
                    const std::vector<std::filesystem::path>& shapeFolders, ObjectId* id)
{
    auto* table = dynamic_cast<const SymbolTable*>(db.peek(db.linetypeTable()));
    if (!table)
        return Status::NotInDatabase;
    if (table->has(name))
        return Status::DuplicateRecordName;
    LinetypeReadResult read = readLinetype(linFile, name);
    if (read.status != LinetypeStatus::Ok)
        return fromLinetypeStatus(read.status);
    LinetypeDefinition def = read.definition;
    if (def.hasShapes()) {
        // The .lin file's own folder goes first, so a shape file beside it wins over one of the
        // same name in shapeFolders.
        std::vector<std::filesystem::path> folders{linFile.parent_path()};
        folders.insert(folders.end(), shapeFolders.begin(), shapeFolders.end());
        if (LinetypeStatus s = resolveShapes(def, folders); s != LinetypeStatus::Ok)
            return fromLinetypeStatus(s);
    }
    std::vector<LinetypeRecord::Dash> dashes;
    for (const auto& d : def.dashes) {
        LinetypeRecord::Dash dash = LinetypeRecord::Dash::plain(d.length);
        if (d.kind != LinetypeDash::Kind::Plain) {
            dash.scale = d.scale;
            dash.rotation = d.rotation;
            dash.ucsOriented = d.rotationKind == LinetypeDash::Rotation::Absolute;
            dash.xOffset = d.offset.x;
            dash.yOffset = d.offset.y;
        }
        if (d.kind == LinetypeDash::Kind::Shape) {
            dash.shapeNumber = d.shapeNumber;
            // Two dashes using the same shape file share one style: the first may add it, the
            // second then finds it.
            if (Status s = shapeFileStyle(db, d.shapeFile, dash.style); s != Status::Success)
                return s;
        } else if (d.kind == LinetypeDash::Kind::Text) {
            auto* styles = static_cast<const SymbolTable*>(db.peek(db.textStyleTable()));
            dash.style = styles->find(d.textStyle);
            if (dash.style.isNull())
                return Status::KeyNotFound;
            dash.text = d.text;
        }
        dashes.push_back(std::move(dash));
    }
    // The file's spelling of the name is kept, so asking for "dashed" where the header says
    // *DASHED stores "DASHED".
    auto rec = std::make_unique<LinetypeRecord>(def.name.empty() ? name : def.name);
    rec->setDescription(def.description);
    rec->setDashes(std::move(dashes));
    SymbolTable* linetypes = nullptr;
    if (Status s = db.open(db.linetypeTable(), OpenMode::Write, linetypes); s != Status::Success)
        return s;
    LinetypeRecord* raw = rec.get();
    ObjectId newId;
    Status s = linetypes->add(std::move(rec), &newId);
    linetypes->close();
    if (s != Status::Success)
        return s;
    raw->close();
    if (id)
        *id = newId;
    return Status::Success;
}

Status linetypeNames(const std::filesystem::path& linFile, std::vector<std::wstring>& names)
{
    LinetypeFile file;
    LinetypeStatus s = file.load(linFile);
    if (s != LinetypeStatus::Ok)
        return fromLinetypeStatus(s);
    // Malformed definitions and duplicates are listed too, so loading a listed name can still
    // fail. On an error the caller's vector is left as it was.
    names = file.names();
    return Status::Success;
}

} // namespace cad
