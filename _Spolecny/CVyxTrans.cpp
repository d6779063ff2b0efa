/*
 * Keeps one drawing transaction with model space open for write, so that entities can be appended
 * one after another until the caller ends it. Start opens the transaction and caches the database
 * and the model space record; PridejEntituDoBloku needs that record and fails without it. Commit
 * and Abort both drop the cached pointers, and the destructor falls back on Abort. A static flag
 * keeps a second instance from being built while one lives.
 */
#include "_Spolecny/CVyxTrans.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/Database.h"
#include "cad/Status.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "os/Text.h"

bool CVyxTrans::s_bExistuje = false;

CVyxTrans::CVyxTrans()
{
    // A throw here skips the destructor, so the flag of the instance that still lives stays set.
    if (s_bExistuje)
        VYX_THROW("Lze vytvořit jen jednu instance CVyxTrans");
    s_bExistuje = true;
}

CVyxTrans::~CVyxTrans()
{
    Abort();
    s_bExistuje = false;
}

bool CVyxTrans::Start()
{
    if (m_bOtevrena)
        return true;
    cad::Database* db = nullptr;
    try {
        db = &PracovniDatabaze();
    } catch (const CVyxException& e) {
        UkazVyjimku(e);
        return false;
    }
    if (db->startTransaction() != cad::Status::Success) {
        UkazVyjimku(CVyxException("nepodařilo se otevřít transakci", __LINE__, __FILE__));
        return false;
    }
    // Set before model space is opened, because Abort in the handler below ends only a transaction
    // marked as open.
    m_pDb = db;
    m_bOtevrena = true;
    try {
        cad::SymbolTable* tabulka = nullptr;
        if (cad::Status s = db->getObject(db->blockTable(), cad::OpenMode::Read, tabulka); s != cad::Status::Success)
            VYX_THROW_CODE("Nepodařilo se otevřít BlockTable", static_cast<int>(s));
        const cad::ObjectId model = tabulka->find(L"*Model_Space");
        if (model.isNull())
            VYX_THROW("Nepodařilo se získat Id ModelSpace");
        cad::BlockTableRecord* zaznam = nullptr;
        if (cad::Status s = db->getObject(model, cad::OpenMode::Write, zaznam); s != cad::Status::Success)
            VYX_THROW_CODE("Nepodařilo se otevřít BlockRecord ModelSpace", static_cast<int>(s));
        m_pZaznam = zaznam;
    } catch (const CVyxException& e) {
        UkazVyjimku(e);
        Abort();
        return false;
    }
    return true;
}

bool CVyxTrans::Commit()
{
    if (!m_bOtevrena)
        return false;
    // The state is cleared even when ending fails, so a later Abort or the destructor does not
    // touch this transaction again.
    const bool ok = m_pDb->endTransaction() == cad::Status::Success;
    m_bOtevrena = false;
    m_pZaznam = nullptr;
    m_pDb = nullptr;
    return ok;
}

void CVyxTrans::Abort()
{
    if (m_bOtevrena)
        m_pDb->abortTransaction();
    m_bOtevrena = false;
    m_pZaznam = nullptr;
    m_pDb = nullptr;
}

bool CVyxTrans::PridejEntituDoBloku(std::unique_ptr<cad::Entity>& entita, cad::ObjectId* id)
{
    // This status is the one printed when there is no model space record or entita is empty.
    cad::Status s = cad::Status::NotOpenForWrite;
    if (m_pZaznam && entita) {
        // The raw pointer is taken before ownership moves, since the entity is closed through it
        // after a successful append.
        cad::Entity* e = entita.get();
        std::unique_ptr<cad::Entity> predana = std::move(entita);
        s = m_pZaznam->appendEntity(std::move(predana), id);
        if (s == cad::Status::Success) {
            // Objects added inside the transaction are its own: it closes them at the end.
            e->close();
            return true;
        }
        // The record destroyed what it refused.
    }
    if (host::Host* h = host::Host::instanceOrNull()) {
        const std::string text = cad::statusText(s);
        h->commandLine().print(L"\nChyba při přidávání entity do výkresu: " + os::fromUtf8(text));
    }
    return false;
}
