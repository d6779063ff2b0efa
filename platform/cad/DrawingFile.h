// Drawing files of the stand-in: DXF, release 2007 (AC1021), UTF-8.
#pragma once

#include "cad/Database.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace cad {

// The extension of the stand-in's drawing files, used wherever the system names its
// drawing files (block files, drawings); the template extension likewise.
inline constexpr const wchar_t* kDrawingExtension = L".dxf";
inline constexpr const wchar_t* kTemplateExtension = L".dxf";

// Writes the whole database. The file takes the new drawing in one step, whole and on the
// disk: the text goes to a temporary file of this save alone beside it, which takes the
// file's permissions, owner and group, is flushed to the disk and only then renamed over
// the file. A symbolic link is saved through: the file it names gets the drawing and the
// link stays. FileAccessError when the file cannot be written (a folder, a file that is
// no regular file or that this user may not write, a folder that is missing or may not be
// written, a full disk); error then receives why, in Czech ("disk je plný"). Nothing is
// left of a failed save, and the file stays as it was. What killed saves left goes first
// (os::removeAbandonedSaves, which the host also calls when it opens a drawing).
Status writeDrawing(const Database& db, const std::filesystem::path& file, std::string* error = nullptr);
// Writes the drawing's text to a stream, in pieces as it goes.
Status writeDrawing(const Database& db, std::ostream& out);
// The file's text, for tests and in-memory use.
std::string writeDrawingToString(const Database& db);

// Reads a drawing into a fresh database. FileNotFound, FileAccessError or BadDrawingFile;
// error receives a short explanation (naming the line of a value that cannot be read).
// Drawings of other programs (any release from 12, comments, CR LF, a file of entities
// alone) open: what they lack is added, and what the database does not model is kept for
// writing (README, "Reading what other programs write"). Never throws, whatever the bytes
// (README, "Reading damaged or hostile files").
Status readDrawing(const std::filesystem::path& file, std::unique_ptr<Database>& db, std::string* error = nullptr);
Status readDrawingFromString(const std::string& text, std::unique_ptr<Database>& db, std::string* error = nullptr);

// Copies the model space of a side database into target as a new block definition of the
// given name (with the side database's layers, linetypes and styles that it uses and the
// target lacks). DuplicateRecordName when target has a live block of that name;
// InvalidInput when the source lacks model space or a block of it contains itself.
Status insertAsBlock(Database& target, const std::wstring& blockName, const Database& source, ObjectId* blockId = nullptr);

// Reads a drawing file into a side database and inserts it as a block definition. The
// side database is discarded afterwards.
Status insertBlockFromFile(Database& target, const std::wstring& blockName, const std::filesystem::path& file,
                           ObjectId* blockId = nullptr);

} // namespace cad
