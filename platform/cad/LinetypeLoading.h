// Loading named linetypes from .lin files into a database.
#pragma once

#include "cad/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cad {

// Loads one linetype of a .lin file into the database's linetype table.
//   Success, DuplicateRecordName (the table already has a live linetype of that name;
//   nothing changes), FileNotFound (the .lin file or a shape file its dashes name),
//   FileAccessError, LinetypeNotFound (the file has no such linetype),
//   BadLinetypeDefinition (the definition or its shape file cannot be read), KeyNotFound
//   (a text dash names a text style the database lacks).
// A shape dash uses the text style that stands for its shape file (shape-file flag, same
// file name); an unnamed one is added when none exists. Shape files are looked for
// beside the .lin file and in shapeFolders.
Status loadLinetype(Database& db, const std::filesystem::path& linFile, const std::wstring& name,
                    const std::vector<std::filesystem::path>& shapeFolders = {}, ObjectId* id = nullptr);

// The text style standing for a shape file (found by file name, else added unnamed).
Status shapeFileStyle(Database& db, const std::wstring& shapeFile, ObjectId& style);

// Names of the linetypes a .lin file defines, in file order (FileNotFound, FileAccessError).
Status linetypeNames(const std::filesystem::path& linFile, std::vector<std::wstring>& names);

} // namespace cad
