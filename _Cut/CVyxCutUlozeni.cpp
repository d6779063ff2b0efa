// The project file: saving with six backups, saving under a chosen name, opening and
// merging, the backup folder, the drawing-folder test and the terrain records a load adds.
//
// A save never puts the project file at risk: everything that refuses it (a folder or a
// link loop in the file's place, a read-only file, a folder that cannot be made) comes
// before anything moves. The stream goes to a temporary file of this save alone beside
// the project file (os::SaveTemporary: locked while the save lives, so no save of another
// process, container or machine takes it for abandoned), with the project file's
// permissions, owner and group, which is flushed to the disk; only then, with the project
// file locked against the other saves of it, are the backups shifted and the new file
// renamed over the old one (over the file a symbolic link names, so the link stays). The
// old project file becomes backup 1 as a second name of the same file (a hard link; a
// copy where the file system has none), so at every moment the project file is there,
// whole, either the old one or the new one.
#include "_Cut/CVyxCut.h"

#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxXSite.h"

#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/FileDialogs.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Archive.h"
#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kPocetZaloh = 6;
const char* const kSouborProjektu = "soubor projektu";

fs::path cesta(const std::wstring& text)
{
    return os::pathFromWide(text);
}

bool existuje(const fs::path& p)
{
    return os::pathKind(p) != os::PathKind::NotFound;
}

// Makes the names in a folder (a rename, a new link) durable. Some file systems cannot
// sync a folder; the names are then as safe as they can get.
void slozkaNaDisk(const fs::path& slozka)
{
    const int fd = ::open(slozka.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

// Backup 1 from the project file, which stays where it is: a second name of the same
// file, else a copy made under a temporary name first. False when neither works.
bool zalohaZeSouboru(const fs::path& soubor, const fs::path& zaloha)
{
    if (::link(soubor.c_str(), zaloha.c_str()) == 0)
        return true;
    if (errno == EEXIST || os::pathKind(soubor) != os::PathKind::Regular)
        return false;
    os::SaveTemporary kopie(zaloha, os::newFileMode());
    if (!kopie.made())
        return false;
    std::error_code ec;
    if (!fs::copy_file(soubor, kopie.path(), fs::copy_options::overwrite_existing, ec))
        return false;
    try {
        os::syncFile(kopie.path());
        os::renamePath(kopie.path(), zaloha);
    } catch (const std::exception&) {
        return false;
    }
    kopie.placed();
    return true;
}

void zpravaChyba(const std::wstring& text, const std::wstring& titulek = TITULEK_VYXCUT)
{
    ui::messageBox(nullptr, text, titulek, ui::Buttons::Ok, ui::Icon::Error);
}

void zpravaVarovani(const std::wstring& text)
{
    ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
}

// The project file `soubor` (with its extension) cannot be written: the task dialog of a
// save (with the hint about protected folders and its box) or of a save under a chosen
// name, and why, when that is known.
void nelzeZapsat(const std::wstring& soubor, bool ulozeni, const std::string& duvod = {})
{
    std::wstring obsah = L"Soubor je otevřen jiným uživatelem nebo umístění neumožňuje zápis\nSoubor: " + soubor;
    if (ulozeni)
        obsah += L"\nZkontrolujte, zda výkres není uložen v chráněné cestě";
    if (!duvod.empty())
        obsah += L"\nDůvod: " + os::fromUtf8(duvod);
    ZpravaTaskDialog(nullptr, L"Nelze otevřít soubor pro zápis", obsah.c_str(), 0x1, ulozeni, IKONA_VAROVANI, nullptr,
                     TITULEK_VYXCUT, ulozeni ? L"Již více nezobrazovat" : nullptr);
}

std::string duvod(int chyba)
{
    return os::failureReason(std::error_code(chyba, std::generic_category()));
}

// The progress bar of the main dialog while a file is written or read.
class Progres {
public:
    Progres() : m_Dialog(HlavniDialog())
    {
        if (m_Dialog.Existuje()) {
            m_Dialog.ProgressBar();
            m_Dialog.NastavKrokProgresu(50);
            m_Dialog.KrokProgresu();
        }
    }
    ~Progres() { Konec(); }
    void Krok()
    {
        if (m_Dialog.Existuje())
            m_Dialog.KrokProgresu();
    }
    void Konec()
    {
        if (m_bAktivni && m_Dialog.Existuje())
            m_Dialog.DestroyProgressBar();
        m_bAktivni = false;
    }

private:
    CVyxHlavniDialog& m_Dialog;
    bool m_bAktivni = true;
};

// Pane 2 after a save or an open: saved, whatever the stale crossings (0x100) say.
void ukazUlozeno()
{
    CVyxHlavniDialog& dialog = HlavniDialog();
    if (dialog.JeViditelny())
        dialog.NastavStavUlozeni(true);
}

// A project with existing networks only would leave a file that cannot be read: the
// stream needs a designed network. It is refused before any file is touched, with the
// stream's own message.
bool lzeUlozit(const CVyxCut& projekt, bool varovatPrazdny)
{
    if (projekt.GetPotomci().empty() && projekt.GetXSite().empty()) {
        if (varovatPrazdny)
            zpravaVarovani(L"Není co ukládat, projekt je ouplně prázdný");
        return false;
    }
    if (projekt.GetPotomci().empty()) {
        try {
            VYX_THROW("Nejsou zadána žádná data, není co ukládat");
        } catch (const CVyxException& e) {
            UkazVyjimku(e);
        }
        return false;
    }
    return true;
}

// After a failed open the project in memory is partial and its file is most likely the
// damaged one it came from: it is overwritten only when the user says so (default No).
bool prepsatNeuplnym(const CVyxCut& projekt)
{
    std::wstring soubor;
    try {
        soubor = projekt.DejSouborProjektu();
    } catch (const std::exception&) {
        // The save itself reports a folder that cannot be had.
    }
    ui::Question q;
    q.title = TITULEK_VYXCUT;
    q.icon = ui::Icon::Warning;
    q.text = L"Projekt nebyl ze souboru načten celý, soubor je poškozený.\nUložením bude soubor projektu " + soubor +
             L" přepsán neúplnými daty.\nPřesto uložit?";
    q.buttons = {{ui::IdYes, L"Ano"}, {ui::IdNo, L"Ne"}};
    q.defaultButton = ui::IdNo;
    return ui::prompter().ask(q).button == ui::IdYes;
}

// What a failed write of the project file `soubor` shows; the answer of the save is false.
void ukazChybuZapisu(const std::wstring& soubor)
{
    try {
        throw;
    } catch (const os::FileError& e) {
        zpravaChyba(L"Nelze zapsat soubor " + soubor + L"\nDůvod: " + os::fromUtf8(os::failureReason(e.code())),
                    L"Neočekávaná výjimka");
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    } catch (...) {
        zpravaChyba(L"Nelze otevřít soubor", L"Neočekávaná výjimka");
    }
}

// What a failed read shows.
void ukazChybuCteni()
{
    try {
        throw;
    } catch (const os::FileError&) {
        zpravaChyba(L"Nelze otevřít soubor", L"Neočekávaná výjimka");
    } catch (const os::ArchiveError&) {
        zpravaChyba(L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka", L"Nedefinovaná výjimka");
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    } catch (...) {
        // The terrain record's plain text error and anything else a damaged file raises.
        zpravaChyba(L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka", L"Nedefinovaná výjimka");
    }
}

// Writes the project into the temporary file and puts it on the disk.
void zapisDocasny(CVyxCut& projekt, const os::SaveTemporary& docasny)
{
    {
        os::Archive ar(docasny.path(), docasny.descriptor());
        projekt.Serialize(ar);
        ar.close();
    }
    os::syncFile(docasny.path());
}

// The project file locked against the other saves of it, which wait for it: one save at a
// time shifts the backups and puts its file in place. The lock belongs to the open file,
// so it goes with the save however the save ends.
class ZamekSouboru {
public:
    ~ZamekSouboru()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    // Locks the project file there is now; 0, or ENOENT when there is none, or why it
    // cannot be opened. Without locks on the file system the save goes on unlocked.
    int Zamkni(const fs::path& soubor)
    {
        for (;;) {
            m_Fd = ::open(soubor.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (m_Fd < 0)
                return errno;
            struct flock zamek {};
            zamek.l_type = F_WRLCK;
            zamek.l_whence = SEEK_SET;
            while (::fcntl(m_Fd, F_OFD_SETLKW, &zamek) != 0 && errno == EINTR) {
            }
            // The save before may have put its file in place meanwhile: the lock is then on
            // its backup 1.
            struct stat zamceny {}, ted {};
            if (::fstat(m_Fd, &zamceny) == 0 && ::stat(soubor.c_str(), &ted) == 0 && zamceny.st_dev == ted.st_dev &&
                zamceny.st_ino == ted.st_ino)
                return 0;
            ::close(m_Fd);
            m_Fd = -1;
        }
    }

private:
    int m_Fd = -1;
};

// The project file's path for messages; "" when even that cannot be had.
std::wstring souborProjektu(const CVyxCut& projekt)
{
    try {
        return projekt.DejSouborProjektu();
    } catch (const std::exception&) {
        return {};
    }
}

// The project file `soubor` as it is kept as backup 1 of the chain `zalohy`, the older
// backups shifted. False, with the message shown, when a backup cannot be moved.
bool posunZalohy(const fs::path& soubor, const std::wstring& zalohy)
{
    auto zaloha = [&](int n) { return zalohy + std::to_wstring(n) + L".vxc"; };
    // A save cut short after the project file was linked as backup 1 and before the
    // new file took its place leaves a backup that is the project file itself: that
    // version is kept as backup 1 below, so the second name goes (shifting it would
    // make two backups of one file and push an old version out early).
    for (int n = 1; n <= kPocetZaloh; ++n) {
        const fs::path z = cesta(zaloha(n));
        std::error_code ec;
        if (!fs::equivalent(z, soubor, ec) || ec)
            continue;
        fs::remove(z, ec);
        if (ec) {
            zpravaChyba(L"Nelze smazat" + zaloha(n));
            return false;
        }
    }
    // The shift stops at the first hole of the chain (left by such a repair or by a
    // save cut short among the shifts); only a full chain drops its oldest.
    int dira = 1;
    while (dira <= kPocetZaloh && existuje(cesta(zaloha(dira))))
        ++dira;
    if (dira > kPocetZaloh) {
        dira = kPocetZaloh;
        std::error_code ec;
        fs::remove(cesta(zaloha(kPocetZaloh)), ec);
        if (ec) {
            zpravaChyba(L"Nelze smazat" + zaloha(kPocetZaloh));
            return false;
        }
    }
    for (int n = dira - 1; n >= 1; --n) {
        const fs::path z = cesta(zaloha(n));
        std::error_code ec;
        fs::rename(z, cesta(zaloha(n + 1)), ec);
        if (ec) {
            zpravaChyba(L"Nelze přejmenovat záložní soubor " + zaloha(n));
            return false;
        }
    }
    if (!zalohaZeSouboru(soubor, cesta(zaloha(1))))
        zpravaChyba(L"Nelze přejmenovat, BAK nebude vytvořen");
    slozkaNaDisk(cesta(zaloha(1)).parent_path());
    return true;
}

// Puts the written temporary file in the place of the project file `soubor` (`nazev` in
// messages), the project file as it was kept as backup 1 of the chain `zalohy`, one save
// of this file at a time. False, with the message shown, when it cannot.
bool doRetezu(const fs::path& soubor, const std::wstring& nazev, const std::wstring& zalohy,
              os::SaveTemporary& docasny)
{
    ZamekSouboru zamek;
    bool zalohovat = true;
    for (int chyba = zamek.Zamkni(soubor); chyba != 0; chyba = zamek.Zamkni(soubor)) {
        if (chyba != ENOENT) {
            nelzeZapsat(nazev, true, duvod(chyba));
            return false;
        }
        // None: the new file becomes it, unless another save was first (its file then
        // gets a backup like any other).
        if (::link(docasny.path().c_str(), soubor.c_str()) == 0) {
            slozkaNaDisk(soubor.parent_path());
            return true;
        }
        if (errno == EEXIST)
            continue;
        // A file system without second names: renamed into place.
        zalohovat = false;
        break;
    }
    if (zalohovat && !posunZalohy(soubor, zalohy))
        return false;

    // The new file takes the project file's place in one step.
    if (::rename(docasny.path().c_str(), soubor.c_str()) != 0) {
        nelzeZapsat(nazev, true, duvod(errno));
        return false;
    }
    docasny.placed();
    slozkaNaDisk(soubor.parent_path());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Saving

std::wstring CVyxCut::DejSouborProjektu() const
{
    std::wstring zaklad;
    DejDatovyAdresar(*this, zaklad, false, false);
    return zaklad + L".vxc";
}

std::wstring CVyxCut::BackupPath()
{
    std::wstring adresar;
    DejDatovyAdresar(*this, adresar, true, true);
    const fs::path slozka = cesta(adresar) / "BAK";
    if (!existuje(slozka)) {
        const fs::path stara = os::joinPath(cesta(adresar), L"!Vxc_bak");
        if (os::pathKind(stara) == os::PathKind::Directory)
            os::renamePath(stara, slozka);
        else
            os::createFolder(slozka);
    }
    return SOddelovacemNaKonci(os::wideFromPath(slozka)) + GetNazev() + L"_bak";
}

bool CVyxCut::SaveToFile(bool varovatPrazdny)
{
    m_bUlozeniOdmitnuto = false;
    if (!lzeUlozit(*this, varovatPrazdny))
        return false;
    if (m_bUkladaniPozastaveno && !prepsatNeuplnym(*this)) {
        m_bUlozeniOdmitnuto = true;
        return false;
    }
    const std::wstring nazev = souborProjektu(*this);
    try {
        // What refuses the save comes before anything moves.
        std::wstring zaklad, zalohy;
        fs::path soubor;
        try {
            DejDatovyAdresar(*this, zaklad, false, true);
            // A project file that is a symbolic link is saved through it: the file it names
            // changes and the link stays.
            soubor = os::linkTarget(cesta(zaklad + L".vxc"));
            if (const std::string proc = os::whyNotReplaceable(soubor, kSouborProjektu); !proc.empty()) {
                nelzeZapsat(nazev, true, proc);
                return false;
            }
            zalohy = BackupPath();
        } catch (const fs::filesystem_error& e) {
            // The data folder or the backup folder cannot be made (or renamed from its old name).
            nelzeZapsat(nazev, true, os::folderFailureReason(e.code().value(), e.path1().parent_path()));
            return false;
        }
        os::removeAbandonedSaves(soubor);
        os::removeAbandonedSaves(cesta(zalohy + L"1.vxc"));

        // The new file first, whole and on the disk. Until it has the project file's
        // permissions only its owner may read it.
        os::SaveTemporary docasny(soubor, os::temporaryModeFor(soubor));
        {
            Progres progres;
            if (!docasny.made()) {
                progres.Konec();
                nelzeZapsat(nazev, true, os::folderFailureReason(docasny.error(), soubor.parent_path()));
                return false;
            }
            os::takePermissionsOf(soubor, docasny.path());
            zapisDocasny(*this, docasny);
        }

        if (!doRetezu(soubor, nazev, zalohy, docasny))
            return false;
    } catch (...) {
        ukazChybuZapisu(nazev);
        return false;
    }
    ClearModified(ZMENY_K_ULOZENI);
    ukazUlozeno();
    m_bUkladaniPozastaveno = false;
    UlozTereny3D(false);
    return true;
}

bool CVyxCut::UlozitBezDotazu()
{
    if (m_bUkladaniPozastaveno)
        return false;
    return SaveToFile(false);
}

std::wstring CVyxCut::ZvolSouborProUlozeni(const std::wstring& nazev, const std::wstring& slozka)
{
    ui::FileRequest dialog;
    dialog.mode = ui::FileRequest::Mode::Save;
    SetupFileDialog(1, dialog, L"Zadej soubor pro uložení");
    dialog.fileName = nazev;
    if (!slozka.empty())
        dialog.folder = cesta(slozka);
    const auto vybrany = ui::prompter().chooseFile(dialog);
    return vybrany ? os::wideFromPath(*vybrany) : std::wstring();
}

bool CVyxCut::SaveAs()
{
    if (!lzeUlozit(*this, true))
        return false;
    std::wstring nazev;
    try {
        std::wstring adresar;
        DejDatovyAdresar(*this, adresar, true, true);
        const std::wstring zvoleny = ZvolSouborProUlozeni(GetNazev(), adresar);
        if (zvoleny.empty())
            return false;
        const fs::path cil = cesta(zvoleny);
        nazev = os::wideFromPath(fs::path(cil).replace_extension()) + L".vxc";
        // Through a symbolic link as a save of the project file.
        const fs::path soubor = os::linkTarget(cil);
        if (const std::string proc = os::whyNotReplaceable(soubor, kSouborProjektu); !proc.empty()) {
            nelzeZapsat(nazev, false, proc);
            return false;
        }
        os::removeAbandonedSaves(soubor);
        os::SaveTemporary docasny(soubor, os::temporaryModeFor(soubor));
        {
            Progres progres;
            if (!docasny.made()) {
                progres.Konec();
                nelzeZapsat(nazev, false, os::folderFailureReason(docasny.error(), soubor.parent_path()));
                return false;
            }
            // The new file is readable by those who could read the old one, and by no one
            // else, before anything is written into it.
            os::takePermissionsOf(soubor, docasny.path());
            zapisDocasny(*this, docasny);
            if (::rename(docasny.path().c_str(), soubor.c_str()) != 0) {
                const int chyba = errno;
                progres.Konec();
                nelzeZapsat(nazev, false, duvod(chyba));
                return false;
            }
            docasny.placed();
            slozkaNaDisk(soubor.parent_path());
            ClearModified(ZMENY_K_ULOZENI);
            ukazUlozeno();
            SetDatovyAdresar(SOddelovacemNaKonci(os::wideFromPath(cil.parent_path())));
            SetName(os::stemOf(cil));
        }
    } catch (...) {
        ukazChybuZapisu(nazev);
        return false;
    }
    m_bUkladaniPozastaveno = false;
    UlozTereny3D(true);
    return true;
}

void CVyxCut::UlozTereny3D(bool vzdy)
{
    // An unsaved change (after SaveAs always) goes to their file in the data folder,
    // without a message for an empty list.
    if (vzdy || m_Tereny3d.IsZmeneno())
        m_Tereny3d.UlozSoubor(true);
}

void CVyxCut::UlozVcetneTerenu()
{
    // A partial project the user did not let overwrite its file saves nothing.
    if (!SaveToFile() && m_bUkladaniPozastaveno)
        return;
    // A project with nothing to save still keeps its terrains' changes.
    if (m_Tereny3d.IsZmeneno())
        m_Tereny3d.UlozSoubor(true);
}

// ---------------------------------------------------------------------------------------
// Opening and merging

bool CVyxCut::LoadFromFile(bool slucovat)
{
    m_bRezimSlucovani = slucovat;
    std::wstring vybrany;
    try {
        std::wstring adresar;
        DejDatovyAdresar(*this, adresar, true, false);
        if (!BrowseFileToOpen(vybrany, 1, adresar.c_str()))
            return false;
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        return false;
    }
    const fs::path soubor = cesta(vybrany);

    std::unique_ptr<os::Archive> ar;
    try {
        ar = std::make_unique<os::Archive>(soubor, os::Archive::Mode::Load);
    } catch (const std::exception&) {
        const std::wstring obsah = L"Soubor:" + vybrany;
        ZpravaTaskDialog(nullptr, L"Nelze otevřít soubor pro čtení", obsah.c_str(), 0x1, false, IKONA_VAROVANI,
                         nullptr, TITULEK_VYXCUT);
        return false;
    }

    CVyxHlavniDialog& dialog = HlavniDialog();
    {
        Progres progres;
        try {
            if (!slucovat) {
                if (dialog.Existuje())
                    dialog.VymazStromy();
                VymazProjekt();
            }
            progres.Krok();
            Serialize(*ar);
            ar->close();
            ar.reset();
        } catch (...) {
            ar.reset();
            progres.Konec();
            ukazChybuCteni();
            // The emptied project may have failed before its bedding lists were read.
            DoplnVychoziUlozeni();
            // What was read stays to be seen, but it is not written anywhere on its own.
            m_bUkladaniPozastaveno = true;
            return false;
        }

        // A merge adds data only: the project keeps its folder (and, as the reader does,
        // its name and own values), so its next save goes to its own file, not over the
        // merged one. The added networks leave it changed.
        if (!slucovat) {
            ClearModified(ZMENY_K_ULOZENI);
            ukazUlozeno();
            const std::wstring nazevSouboru = os::stemOf(soubor);
            if (GetNazev() != nazevSouboru) {
                const std::wstring obsah = L"Název datového souboru: " + nazevSouboru +
                                           L", neodpovídá názvu projektu: " + GetNazev() +
                                           L".\nV případě uložení bude projekt uložen pod názevm projektu!!!";
                const uint32_t odpoved = ZpravaTaskDialog(
                    nullptr, L"Název datového souboru neodpovídá názvu projektu, upravit název projektu?",
                    obsah.c_str(), 0x2 | 0x4, false, IKONA_VAROVANI, nullptr, TITULEK_VYXCUT);
                if ((odpoved & 0x7F) == 0x2)
                    SetName(nazevSouboru);
            }
            SetDatovyAdresar(SOddelovacemNaKonci(os::wideFromPath(soubor.parent_path())));
            m_bUkladaniPozastaveno = false;
        }
    }
    if (dialog.Existuje())
        dialog.ProjektResetovan();
    return true;
}

// ---------------------------------------------------------------------------------------
// The drawing's folder

std::wstring CVyxCut::TestWritable()
{
    const std::wstring prefix = CtiSystemovouPromennouText(L"DWGPREFIX");
    if (!prefix.empty() && os::isFolder(cesta(prefix))) {
        const fs::path test = cesta(prefix) / TESTOVACI_SOUBOR;
        std::FILE* f = std::fopen(test.c_str(), "wb");
        if (f) {
            std::fputs("test", f);
            std::fclose(f);
            std::error_code ec;
            fs::remove(test, ec);
            return prefix;
        }
    }
    if (CtiSystemovouPromennou(L"DWGTITLED") != 0)
        VYX_THROW("Výkres je uložen v adresářové cestě, která není určena pro čtení");
    return std::wstring();
}
