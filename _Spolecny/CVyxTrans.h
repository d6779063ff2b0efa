// The one transaction of the plan and 3D drawing: model space held open for write while
// the routes append their entities; the caller starts, commits or aborts it.
#pragma once

#include "cad/Entity.h"
#include "cad/ObjectId.h"

#include <memory>

namespace cad { class Database; class BlockTableRecord; }

class CVyxTrans {
public:
    // A second instance while one lives throws "Lze vytvořit jen jednu instance CVyxTrans".
    CVyxTrans();
    // Aborts a transaction still open.
    ~CVyxTrans();
    CVyxTrans(const CVyxTrans&) = delete;
    CVyxTrans& operator=(const CVyxTrans&) = delete;

    // Starts the transaction in the working drawing and opens model space for write; on
    // failure the message is shown, the transaction aborted and false returned.
    bool Start();
    bool Commit();
    void Abort();

    // Model space while the transaction is open, else null.
    cad::BlockTableRecord* DejZaznam() const { return m_pZaznam; }
    cad::Database* DejDatabazi() const { return m_pDb; }
    // Appends the entity to model space and registers it as new; on failure prints
    // "\nChyba při přidávání entity do výkresu: %ls" and returns false; the entity is
    // gone either way (`entita` is empty afterwards).
    bool PridejEntituDoBloku(std::unique_ptr<cad::Entity>& entita, cad::ObjectId* id = nullptr);

private:
    cad::Database* m_pDb = nullptr;
    cad::BlockTableRecord* m_pZaznam = nullptr;
    bool m_bOtevrena = false;
    static bool s_bExistuje;
};
