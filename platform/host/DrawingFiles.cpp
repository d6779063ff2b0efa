#include "host/Document.h"

#include "os/Paths.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"

namespace host {

namespace {

class DatabaseFiles : public DrawingFiles {
public:
    std::unique_ptr<cad::Database> create() override { return std::make_unique<cad::Database>(); }

    std::unique_ptr<cad::Database> read(const std::filesystem::path& path) override
    {
        std::unique_ptr<cad::Database> db;
        std::string why;
        cad::Status s = cad::readDrawing(path, db, &why);
        if (s != cad::Status::Success || !db)
            throw HostError("výkres " + os::displayPath(path) + " nelze načíst: " +
                            (why.empty() ? cad::statusText(s) : why));
        return db;
    }

    void write(cad::Database& database, const std::filesystem::path& path) override
    {
        cad::Status s = cad::writeDrawing(database, path);
        if (s != cad::Status::Success)
            throw HostError("výkres " + os::displayPath(path) + " nelze zapsat: " + cad::statusText(s));
    }
};

} // namespace

std::unique_ptr<DrawingFiles> makeDefaultDrawingFiles() { return std::make_unique<DatabaseFiles>(); }

} // namespace host
