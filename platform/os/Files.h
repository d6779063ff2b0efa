// Files and folders: status of a path, one-level folder creation, removal and renaming,
// and the user's Documents folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace os {

// Kinds of a path, not following a final symbolic link. Linux has no junctions: the kind
// Junction is never reported here, but callers keep treating it like a symbolic link.
enum class PathKind { NotFound, Regular, Directory, SymbolicLink, Junction, Other };

// True for the errors that mean "there is no such path": no such file, a part of the path
// that is not a folder, a name too long (the Windows errors 2, 3, 53 and 123).
bool isNotFoundError(const std::error_code& ec);

// The kind of the path. Other errors (no permission to search a folder, a loop of links,
// I/O) throw std::filesystem::filesystem_error with the operation "status".
PathKind pathKind(const std::filesystem::path& p);

// True when the path names a folder, following links; false on any error. Readers that
// expect a file ask this first: opening a folder for reading succeeds on Linux and reads
// as an empty file.
bool isFolder(const std::filesystem::path& p);

// Creates one folder level. True when created, false when a folder was there already.
// Throws std::filesystem::filesystem_error "create_directory" (missing parent, a file of
// that name, no permission).
bool createFolder(const std::filesystem::path& p);

// Removes a file (or an empty folder); false when it did not exist. Throws
// std::filesystem::filesystem_error "remove" on other errors.
bool removeFile(const std::filesystem::path& p);

// Renames or moves a file or folder within one file system, replacing a file of the new
// name. Throws std::filesystem::filesystem_error "rename".
void renamePath(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes the file's data and size to the disk (fsync). Throws os::FileError "open" or
// "fsync" (declared in os/Archive.h).
void syncFile(const std::filesystem::path& p);

// Makes the names in a folder (a rename, a new link) durable. Some file systems cannot
// sync a folder; the names are then as safe as they can get. Reports nothing.
void syncFolder(const std::filesystem::path& folder);

// The file a path names once its symbolic links are followed (a relative link is taken
// from the link's folder): what a save writes so that the link stays and its target
// changes. The file need not exist (a link may name one still to be made). The path itself
// when it is no link, or when its links go round or cannot be read: opening it then says why.
std::filesystem::path linkTarget(const std::filesystem::path& p);

// Gives `file` the permission bits, owner and group of `original`, as far as this user
// may (an owner or group it may not give stays its own), so that a file saved in place of
// another is readable by those who could read that one, and by no one else. False when
// `original` cannot be looked at (it does not exist).
bool takePermissionsOf(const std::filesystem::path& original, const std::filesystem::path& file);

// Why a file operation failed, in Czech (UTF-8) for the user: "disk je plný", "chybí
// oprávnění", ...; an error it has no words for is "chyba systému N".
std::string failureReason(const std::error_code& ec);

// Removes a regular file and reports nothing: for temporary files of a failed write, where
// the failure already being reported matters more. Links and folders are left alone.
void removeFileQuietly(const std::filesystem::path& p);

// The user's Documents folder, ending with a separator: $XDG_DOCUMENTS_DIR, else the
// XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config/user-dirs.dirs), else $HOME/Documents. Every user of the system has this folder,
// as a desktop session makes it at login; one missing (a fresh account, a server) is made
// here, so that a drawing never saved can keep its data there. nullopt when no home folder
// is known or the folder cannot be made.
std::optional<std::filesystem::path> documentsFolder();
// Test hook: documentsFolder() answers this (nullopt: no folder can be had) until reset.
void setDocumentsFolderForTests(std::optional<std::filesystem::path> folder);
void resetDocumentsFolderForTests();

} // namespace os
