#include "host/Document.h"

#include "os/FileSave.h"
#include "os/Paths.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace host {

namespace {

class DatabaseFiles : public DrawingFiles {
public:
    std::unique_ptr<cad::Database> create() override { return std::make_unique<cad::Database>(); }

    std::unique_ptr<cad::Database> read(const std::filesystem::path& path) override
    {
        // What saves of this drawing left when they were killed goes as it is opened.
        os::removeAbandonedSaves(path);
        std::unique_ptr<cad::Database> db;
        std::string why;
        cad::Status s = cad::readDrawing(path, db, &why);
        if (s != cad::Status::Success || !db)
            throw HostError("výkres " + os::displayPath(path) + " nelze načíst: " + (why.empty() ? reason(s) : why));
        return db;
    }

    void write(cad::Database& database, const std::filesystem::path& path) override
    {
        std::string why;
        cad::Status s = cad::writeDrawing(database, path, &why);
        if (s != cad::Status::Success)
            throw HostError("výkres " + os::displayPath(path) + " nelze zapsat: " + (why.empty() ? reason(s) : why));
    }

private:
    // A status without a reason of its own, in words the user reads.
    static std::string reason(cad::Status s)
    {
        switch (s) {
        case cad::Status::FileNotFound: return "soubor neexistuje";
        case cad::Status::BadDrawingFile: return "soubor není čitelný výkres";
        default: return "soubor nelze číst ani zapsat";
        }
    }
};

} // namespace

std::unique_ptr<DrawingFiles> makeDefaultDrawingFiles() { return std::make_unique<DatabaseFiles>(); }

} // namespace host
