/*
 * Turns selections from the grade-line page into changes of the model. Commands that act on a
 * section look it up from the break point or terrain point handed in, and return false or 0, or do
 * nothing, when there is none. The work is then left to a shared model function or to a dialog run
 * on the model's own object. No selection is stored between calls; beyond the arguments, the code
 * reads the global settings and the global project. Creating an object is the one command with
 * several stages, where a provisional record has to be confirmed or withdrawn.
 */
#include "_Dialogs/VxcNivVybava.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Dialogs/MaterialyProjektu.h"
#include "_Dialogs/VxCDlgSachty.h"
#include "_Dialogs/VxcDlgArmatury.h"
#include "_Dialogs/VxcDlgDefinujObjekt.h"
#include "_Dialogs/VxcDlgNivAuto.h"
#include "_Dialogs/VxcDlgVyska.h"
#include "_Dialogs/VxcDlgZmenaMat.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "ui/Dialog.h"
#include "ui/Prompter.h"

namespace vybava {

namespace {

// Without loaded settings the filter counts as off.
bool filtrovat() { return g_pSettings && g_pSettings->JePrepinac(PREP_FILTRUJ_MATERIALY); }

void varuj(QWidget* rodic, const wchar_t* text)
{
    ui::messageBox(rodic, text, CVxAcDialog::s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

bool NaplnVuvuvadaz(CVyxMatCombo& combo, CVyxBaseUsek& drzitel)
{
    // The fill receives the address of this local pointer, so it can replace the profile without
    // touching the holder. The holder is updated only afterwards, and not at all when the combo
    // stays empty.
    CVyxProfil* profil = drzitel.GetProfil();
    combo.FillMaterials(drzitel.GetMaterial(), &profil, FiltrMaterialu(&drzitel, filtrovat()));
    if (combo.count() == 0)
        return false;
    // The holder follows what the combos settled on; showing it offers nothing for saving.
    if (profil && profil != drzitel.GetProfil())
        drzitel.PriradProfil(profil);
    return true;
}

bool ZmenaMaterialu(CVyxLomBod* lom1, CVyxBod* terBod, CVyxMaterial* material, CVyxProfil* profil)
{
    // A break point takes precedence: if it has no section of its own the result is false, and the
    // terrain point is not tried instead.
    CVyxUsek* usek = lom1 ? lom1->GetVlastniUsek() : UsekVyberu(nullptr, terBod);
    return usek && ZmenMaterialAProfil(*usek, material, profil);
}

bool ZmenaProfilu(CVyxLomBod* lom1, CVyxBod* terBod, CVyxProfil* profil)
{
    if (!profil)
        return false;
    CVyxUsek* usek = lom1 ? lom1->GetVlastniUsek() : UsekVyberu(nullptr, terBod);
    // The null material means that only a profile is being handed over, which is why a null
    // profile is turned away first.
    return usek && ZmenMaterialAProfil(*usek, nullptr, profil);
}

// In these four wrappers the leading :: selects the global function of the same name. The && chain
// tests each pointer before it is dereferenced.
bool MaterialDoZacatku(CVyxLomBod* lom1) { return lom1 && ::MaterialDoZacatku(*lom1); }
bool MaterialDoKonce(CVyxLomBod* lom1, CVyxLomBod* lom2) { return lom1 && lom2 && ::MaterialDoKonce(*lom1, *lom2); }
bool DimenzeDoZacatku(CVyxLomBod* lom1) { return lom1 && ::DimenzeDoZacatku(*lom1); }
bool DimenzeDoKonce(CVyxLomBod* lom1, CVyxLomBod* lom2) { return lom1 && lom2 && ::DimenzeDoKonce(*lom1, *lom2); }

int HromadnaZmena(QWidget* rodic, CVyxObj* vybrany, CVyxLomBod* lom1)
{
    CVyxBaseUsek* cil = nullptr;
    // The break point is only a fallback for other kinds of row: if a matching object fails the
    // cast, the command ends with 0.
    if (vybrany && vybrany->JeDruhu(ccTrasa | ccPripojka | ccSit))
        cil = dynamic_cast<CVyxBaseUsek*>(vybrany);
    else if (lom1)
        cil = lom1->GetVlastniUsek();
    if (!cil)
        return 0;
    CVxcDlgZmenaMat dlg(*cil, rodic);
    return dlg.runModal();
}

bool Vuvuvadaz(QWidget* rodic, CVyxLomBod* lom1)
{
    CVyxCut* projekt = g_pProject;
    if (!projekt)
        return false;
    // Without a break point the mask is 31, the five lowest bits all set. It travels in the upper
    // half of the 64-bit argument with 2 in the lower half, so 31 gives 0x1F00000002.
    const uint32_t maska = lom1 ? MaskaMaterialuSite(lom1->GetSit()) : 31u;
    CVyxUsek* usek = lom1 ? lom1->GetVlastniUsek() : nullptr;
    CVyxMaterial* aktualni = usek ? usek->GetMaterial() : nullptr;
    // Must be constructed before the editor runs and checked after it. The check does not depend
    // on the result, so it also happens after a cancel.
    CHlidacMaterialu hlidac(projekt);
    const int vysledek = SpustEditorMaterialu(rodic, &projekt->GetMaterialy(), (uint64_t(maska) << 32) | 2u, aktualni);
    hlidac.Zkontroluj();
    return vysledek == ui::ResultOk;
}

void BezMaterialu(CVyxLomBod* lom1, bool bezMaterialu)
{
    if (CVyxUsek* usek = lom1 ? lom1->GetVlastniUsek() : nullptr)
        NastavBezMaterialu(*usek, bezMaterialu);
}

bool Objekt(QWidget* rodic, CVyxLomBod* lom1, CVyxBod* terBod)
{
    CVyxUsek* usek = lom1 ? lom1->GetVlastniUsek() : UsekVyberu(nullptr, terBod);
    if (!usek)
        return false;
    // The places refused are for a new object: one already there (left on an end section by a
    // split or a deletion) opens its dialog, the only way to change or delete it.
    const bool novy = usek->GetObjekt() == nullptr;
    // The refusal test is skipped for an existing object. The flag was read before SetObjekt
    // below, so it still marks the object as new once the record exists.
    if (const wchar_t* proc = novy ? ProcNelzeObjekt(*usek) : nullptr) {
        varuj(rodic, proc);
        return false;
    }
    if (novy) {
        if (DoKrajuUsekuUstiTrasa(*usek)) {
            varuj(rodic, L"Do krajních bodů úseku, který je objektem, nemůže ústit jiná trasa nebo přípojka\n"
                         L"NEJPRVE ZRUŠTĚ ODBOČKY A PŘÍPOJKY!");
            return false;
        }
        // The record the dialog edits; the end points give up their manholes and drops only
        // at OK (the default levels do not read them): a new object given up leaves the
        // section, its end points and their numbering as they were.
        usek->SetObjekt(new CVyxObjekt(usek));
    }
    int vysledek = ui::ResultCancel;
    {
        // The inner block ends the dialog's life before the branches below can remove the record
        // it was given by reference.
        CVxcDlgDefinujObjekt dlg(*usek->GetObjekt(), rodic, novy);
        vysledek = dlg.runModal();
    }
    // The order matters: for a new object every result except OK, deletion included, just
    // withdraws the provisional record. ZrusObjekt is reached for an object that was there before.
    // An existing object closed with OK or cancel needs no further step here.
    if (novy && vysledek != ui::ResultOk) {
        usek->SetObjekt(nullptr);
    } else if (vysledek == CVxcDlgDefinujObjekt::VYMAZAT) {
        usek->ZrusObjekt();
    } else if (novy) {
        PotvrdNovyObjekt(*usek);
    }
    return usek->GetObjekt() != nullptr;
}

bool Sachta(CVyxLomBod* lom, bool sachta) { return lom && NastavSachtu(*lom, sachta); }

int SachtaDialog(QWidget* rodic, CVyxLomBod* lom)
{
    CVyxSachta* sachta = lom ? lom->GetSachta() : nullptr;
    if (!sachta)
        return 0;
    // The dialog works on the record itself, so the old values must be copied first for the
    // comparison after OK.
    CVyxSachta puvodni(*sachta);
    CVxCDlgSachty dlg(*sachta, rodic);
    const int vysledek = dlg.runModal();
    if (vysledek == ui::ResultOk &&
        (puvodni.m_nVnitrniPrumer != sachta->m_nVnitrniPrumer || puvodni.m_nTloustkaSteny != sachta->m_nTloustkaSteny ||
         puvodni.m_nVyskaNadTerenem != sachta->m_nVyskaNadTerenem ||
         puvodni.m_nVrstvaTerenu != sachta->m_nVrstvaTerenu))
        lom->SetModified(ZMENA_HODNOTY);
    return vysledek;
}

bool Armatury(QWidget* rodic, CVyxBod* bod)
{
    if (!bod)
        return false;
    CVxcDlgArmatury dlg(RezimArmatury(*bod), *bod, rodic);
    dlg.runModal();
    // The dialog's result is not used; the answer comes from whether the point holds a record now,
    // so a cancel with an existing record still gives true.
    return bod->GetKovani() != nullptr;
}

bool Armatura(QWidget* rodic, CVyxBod* bod, bool zaskrtnuto)
{
    if (!bod)
        return false;
    if (zaskrtnuto)
        return Armatury(rodic, bod);
    SmazArmaturu(*bod);
    return false;
}

int AutoNiveleta(QWidget* rodic, CVyxObj* vybrany)
{
    // An object of kind ccCut is turned away like an empty selection, with 0 and no dialog.
    if (!vybrany || vybrany->JeDruhu(ccCut))
        return 0;
    CVxcDlgNivAuto dlg(vybrany, rodic);
    return dlg.RunModal();
}

bool RelativniVyska(QWidget* rodic, double& vyska, const std::wstring& popis, bool editovatelna)
{
    return ZadejRelativniVysku(rodic, vyska, popis, editovatelna);
}

} // namespace vybava
