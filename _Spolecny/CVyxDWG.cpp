/*
 * Runs a functor over the entities of selected blocks and counts those met, changed and failed.
 * ProjdiVsechnyBloky holds the outer transaction level, picks the records by the flags and passes
 * each to ProjdiBlok, which nests a level of its own and adds to the same three counters. An
 * exception from the functor skips the inner end, and the outer handler then aborts all levels
 * together.
 */
#include "_Spolecny/CVyxDWG.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxPrikazovyRadek.h"

#include "host/Host.h"
#include "ui/Prompter.h"

bool ProjdiBlok(const cad::BlockTableRecord* blok, CVyxCmd::ProjdiDwgFce& fce, int& otevreno, int& zmeneno, int& chyb)
{
    fce.ZahajTransakci();
    if (!blok) {
        // The level opened above is given back before leaving, or the outer end would not reach
        // zero and commit.
        fce.UkonciTransakci();
        return false;
    }
    for (cad::ObjectId id : blok->entities()) {
        // Erased by the functor earlier in this walk (with another entity it handled):
        // skipped as every erased entity is.
        if (!id.isNull() && id.isErased())
            continue;
        ++otevreno;
        // A null id counts as met and as failed: one untouched entity, one erased id and one null
        // id give otevreno 2 and chyb 1.
        if (id.isNull()) {
            ++chyb;
            continue;
        }
        const int r = fce(id);
        if (r == -1)
            ++chyb;
        else
            zmeneno += r;
    }
    fce.UkonciTransakci();
    return true;
}

int ProjdiVsechnyBloky(CVyxCmd::ProjdiDwgFce& fce, int priznaky, bool upovidany, int pruchodu)
{
    TiskniNaRadek(L"\n");
    int otevreno = 0, zmeneno = 0, chyb = 0;
    try {
        fce.ZahajTransakci();
        cad::Database* db = fce.DejTransakci();
        cad::SymbolTable* tabulka = nullptr;
        if (db->getObject(db->blockTable(), cad::OpenMode::Read, tabulka) != cad::Status::Success)
            VYX_THROW("Nelze otevřít BlockTable pro čtení");
        // A copy of the list: blocks added during the walk are not visited, erased ones are
        // skipped below.
        const std::vector<cad::ObjectId> zaznamy = tabulka->records();
        host::Host* h = host::Host::instanceOrNull();
        host::Document* doc = h ? h->documents().current() : nullptr;
        // The current space is honoured only when the functor works on the current document's
        // database.
        const bool pracovni = doc && doc->hasDatabase() && &doc->database() == fce.Databaze();
        const cad::ObjectId aktualni = db->currentSpace();
        // The counters run on through the passes: an entity changed in two passes counts twice.
        for (int pruchod = 0; pruchod < pruchodu; ++pruchod) {
            for (cad::ObjectId id : zaznamy) {
                if (id.isErased())
                    continue;
                cad::BlockTableRecord* blok = nullptr;
                if (fce.DejTransakci()->getObject(id, cad::OpenMode::Read, blok) != cad::Status::Success) {
                    if (upovidany)
                        TiskniNaRadek(L"\nNelze získat BlockRecord....doporučujeme restaurovat výkres!!!!");
                    continue;
                }
                // Model space is told apart first, so PROJDI_LAYOUTY alone does not reach it.
                const bool model = id == db->modelSpace();
                const bool layout = !model && blok->isLayout();
                bool navstivit = ((priznaky & PROJDI_MODEL) && model) || ((priznaky & PROJDI_LAYOUTY) && layout) ||
                                 ((priznaky & PROJDI_BLOKY) && !model && !layout) ||
                                 ((priznaky & PROJDI_AKTUALNI_LAYOUT) && pracovni && id == aktualni);
                // ProjdiBlok stands before upovidany in the condition, so a quiet walk still does
                // its work.
                if (navstivit && !ProjdiBlok(blok, fce, otevreno, zmeneno, chyb) && upovidany)
                    TiskniNaRadek(L"\nNelze získat BlockRecordIterátor....doporučujeme restaurovat výkres!!!!");
            }
        }
        fce.UkonciTransakci();
    } catch (const CVyxException& e) {
        fce.ZrusTransakci();
        UkazVyjimku(e);
        TiskniNaRadek(L"\nChyba při procházení výkresu....doporučujeme restaurovat výkres!!!!");
        throw CVyxException(e);
    } catch (...) {
        // The abort undoes the changes of the walk, which is why 0 is returned below.
        fce.ZrusTransakci();
        ui::messageBox(nullptr, L"\nNeočekávaná chyba při procházení výkresu....doporučujeme restaurovat výkres!!!!",
                       L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Error);
        TiskniNaRadek(L"\nChyba při procházení výkresu....doporučujeme restaurovat výkres!!!!");
        return 0;
    }
    if (upovidany && host::Host::instanceOrNull())
        host::commandLine().printf(L"\nZměněno %i entit, nešlo změnit %i entit (celkem otevřeno %i entit)", zmeneno,
                                   chyb, otevreno);
    return zmeneno;
}
