// The project file: saving with six backups, saving under a chosen name, opening and
// merging, the backup folder, the drawing-folder test and the terrain records a load adds.
//
// A save never puts the project file at risk: everything that refuses it (a folder or a
// link loop in the file's place, a read-only file, a folder that cannot be made) comes
// before anything moves. The stream goes to a temporary file of this save alone beside
// the project file (os::SaveTemporary: locked while the save lives, so no save of another
// process, container or machine takes it for abandoned), with the project file's
// permissions, owner and group, which is flushed to the disk; only then, with the project
// file locked against the other saves of it (a lock another program holds is waited for a
// bounded time, then the user decides), are the backups shifted and the new file renamed
// over the old one (over the file a symbolic link names, so the link stays). Each move is
// checked before the first is made, and one that fails undoes those before it: a refused
// save changes no file. The old project file becomes backup 1 as a second name of the
// same file (a hard link; a copy where the file system has none), so at every moment the
// project file is there, whole, either the old one or the new one. A save under a chosen
// name is such a save of the chosen file. Where locks do not reach, a save replaces only
// the version this program last read or wrote. As the program ends, edits that no file
// took go to a copy beside the project file.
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
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

// Gives the copy `kopie` the time the original `soubor` was last written: a copy made as a
// backup then shows when its version was saved, and a copy of the project file left by a
// save cut short is told by it (same size and time) from the backup of an earlier save.
void casZeSouboru(const fs::path& soubor, const fs::path& kopie)
{
    struct stat st {};
    if (::stat(soubor.c_str(), &st) != 0)
        return;
    const struct timespec casy[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, kopie.c_str(), casy, 0);
}

// Whether the two files hold the same bytes.
bool stejnyObsah(const fs::path& a, const fs::path& b)
{
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    const int fb = fa < 0 ? -1 : ::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    bool stejne = fa >= 0 && fb >= 0;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (stejne) {
        const ssize_t na = ::read(fa, ba.data(), ba.size());
        if (na < 0 && errno == EINTR)
            continue;
        if (na <= 0) {
            char c;
            stejne = na == 0 && ::read(fb, &c, 1) == 0;
            break;
        }
        ssize_t mame = 0;
        while (mame < na) {
            const ssize_t nb = ::read(fb, bb.data() + mame, std::size_t(na - mame));
            if (nb < 0 && errno == EINTR)
                continue;
            if (nb <= 0)
                break;
            mame += nb;
        }
        stejne = mame == na && std::memcmp(ba.data(), bb.data(), std::size_t(na)) == 0;
    }
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return stejne;
}

// Whether `zaloha` is the project file's version a second time: a second name of it, or a
// copy of it of the same size and time and bytes (where the file system has no second
// names, a save cut short after its copy became backup 1 leaves one).
bool jeSouborProjektu(const fs::path& zaloha, const fs::path& soubor)
{
    const std::optional<os::FileVersion> z = os::fileVersion(zaloha);
    const std::optional<os::FileVersion> p = os::fileVersion(soubor);
    if (!z || !p)
        return false;
    if (z->device == p->device && z->inode == p->inode)
        return true;
    struct stat st {};
    return ::lstat(zaloha.c_str(), &st) == 0 && S_ISREG(st.st_mode) && z->size == p->size &&
           z->modifiedNs == p->modifiedNs && stejnyObsah(zaloha, soubor);
}

// Backup 1 from the project file, which stays where it is: a second name of the same
// file, else a copy made whole under a temporary name first and given its name only then.
// 0, or the errno of what failed.
int zalohaZeSouboru(const fs::path& soubor, const fs::path& zaloha)
{
    os::NameOperations& operace = os::nameOperations();
    const int chyba = operace.link(soubor, zaloha);
    if (chyba == 0 || chyba == EEXIST || os::pathKind(soubor) != os::PathKind::Regular)
        return chyba;
    os::SaveTemporary kopie(zaloha, os::newFileMode());
    if (!kopie.made())
        return kopie.error();
    std::error_code ec;
    // The copy takes the project file's permission bits.
    if (!fs::copy_file(soubor, kopie.path(), fs::copy_options::overwrite_existing, ec))
        return ec.value() ? ec.value() : EIO;
    casZeSouboru(soubor, kopie.path());
    try {
        os::syncFile(kopie.path());
    } catch (const os::FileError& e) {
        return e.code().value();
    }
    if (const int prejmenovani = operace.rename(kopie.path(), zaloha))
        return prejmenovani;
    kopie.placed();
    return 0;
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
        // Existing networks alone make no file: the autosave passes over them in silence,
        // as over an empty project.
        if (!varovatPrazdny)
            return false;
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

// What a failed read of `soubor` shows. Every failure that the file's bytes bring (its sum,
// a short or damaged record, a value no save writes) is the file's damage, naming the file,
// whatever the reader met: no internal text with a source line is shown for bad input. A
// record version above the reader's comes here only from a file whose sum holds, a later
// program's; a read error of the disk and memory running out are what they are.
void ukazChybuCteni(const fs::path& soubor)
{
    auto poskozeny = [&] {
        zpravaChyba(L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka\nSoubor: " + os::wideFromPath(soubor),
                    L"Nedefinovaná výjimka");
    };
    try {
        throw;
    } catch (const CVyxException& e) {
        if (e.Zprava() == TEXT_VYSSI_VERZE && MaSouborProjektuPlatnySoucet(soubor))
            UkazVyjimku(e);
        else
            poskozeny();
    } catch (const os::FileError& e) {
        zpravaChyba(L"Nelze číst ze souboru " + os::wideFromPath(soubor) + L"\nDůvod: " +
                        os::fromUtf8(os::failureReason(e.code())),
                    L"Neočekávaná výjimka");
    } catch (const std::bad_alloc& e) {
        UkazVyjimku(e);
    } catch (...) {
        poskozeny();
    }
}

// A recovery copy is opened (`kopie`, holding the project `projekt` whose own file is
// `vlastni`): the user learns what it is; true when he saves it back over that file (the
// default).
bool nabidnoutZpet(const fs::path& kopie, const std::wstring& projekt, const fs::path& vlastni)
{
    const std::wstring v = os::wideFromPath(vlastni);
    ui::Question q;
    q.title = TITULEK_VYXCUT;
    q.icon = ui::Icon::Warning;
    q.instruction = L"Otevřený soubor je kopie rozpracovaného projektu";
    q.text = L"Soubor " + os::wideFromPath(kopie) + L" je kopie rozpracovaného projektu " + projekt +
             L", kterou program uložil, když projekt nešlo uložit do jeho souboru " + v +
             L".\nUložit projekt zpět do souboru " + v + L"? Dosavadní obsah souboru zůstane mezi zálohami.";
    q.buttons = {{ui::IdYes, L"Uložit zpět"}, {ui::IdNo, L"Ponechat kopii"}};
    q.defaultButton = ui::IdYes;
    return ui::prompter().ask(q).button == ui::IdYes;
}

// Writes the project into the temporary file and puts it on the disk; the CRC-32 of the
// whole file.
uint32_t zapisDocasny(CVyxCut& projekt, const os::SaveTemporary& docasny)
{
    uint32_t soucet = 0;
    {
        os::Archive ar(docasny.path(), docasny.descriptor());
        projekt.Serialize(ar);
        soucet = ar.storedChecksum();
        ar.close();
    }
    os::syncFile(docasny.path());
    return soucet;
}

// The CRC-32 of the whole file; nullopt when it cannot be read.
std::optional<uint32_t> soucetSouboru(const fs::path& soubor)
{
    try {
        os::Archive ar(soubor, os::Archive::Mode::Load);
        const std::optional<uint64_t> velikost = ar.loadSize();
        if (!velikost)
            return std::nullopt;
        return ar.loadedChecksum(*velikost);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The project file's path for messages; "" when even that cannot be had.
std::wstring souborProjektu(const CVyxCut& projekt)
{
    try {
        return projekt.DejSouborProjektu();
    } catch (const std::exception&) {
        return {};
    }
}

// The backups as one save moves them and the project file as it becomes backup 1, step by
// step; every step is checked before the first is made, and a step that fails undoes those
// made before it, so a refused save leaves every file as it was.
class Retez {
public:
    // The chain of the file `soubor` in `zalohy` ("<folder>/BAK/<name>_bak") with the
    // extension of its kind (".vxc", ".vxt"). A quiet chain shows no message: the caller
    // learns why a step would be refused (Duvod) and decides.
    Retez(const fs::path& soubor, const std::wstring& zalohy, const wchar_t* pripona = L".vxc", bool tichy = false)
        : m_Soubor(soubor), m_Zalohy(zalohy), m_Pripona(pripona), m_bTichy(tichy)
    {
    }
    ~Retez() { Vrat(); }

    // Plans the steps and checks each; false, with the message shown, when one would be
    // refused (a backup folder that is no folder or may not be written, another user's
    // backup in a shared folder).
    bool Priprav()
    {
        // A save cut short after the project file was linked as backup 1 and before the
        // new file took its place leaves a backup that is the project file itself: that
        // version is kept as backup 1 below, so the second name goes (shifting it would
        // make two backups of one file and push an old version out early).
        // Where backup 1 is a copy, such a save leaves a copy of the project file of the
        // same size, time and bytes: the same version, gone as well.
        std::vector<bool> volna(kPocetZaloh + 2, false);
        for (int n = 1; n <= kPocetZaloh; ++n) {
            const fs::path z = zaloha(n);
            std::error_code ec;
            if ((fs::equivalent(z, m_Soubor, ec) && !ec) || (n == 1 && jeSouborProjektu(z, m_Soubor))) {
                m_Plan.push_back({Druh::Smazani, n});
                volna[n] = true;
            } else if (!jeTam(z)) {
                volna[n] = true;
            }
        }
        // The shift stops at the first hole of the chain (left by such a repair or by a
        // save cut short among the shifts); only a full chain drops its oldest.
        int dira = 1;
        while (dira <= kPocetZaloh && !volna[dira])
            ++dira;
        if (dira > kPocetZaloh) {
            dira = kPocetZaloh;
            m_Plan.push_back({Druh::Odlozeni, kPocetZaloh});
        }
        for (int n = dira - 1; n >= 1; --n)
            m_Plan.push_back({Druh::Posun, n});
        m_Plan.push_back({Druh::Zaloha1, 1});

        for (const Krok& k : m_Plan) {
            std::string proc = k.druh == Druh::Zaloha1 ? os::whyFolderRefusesNames(zaloha(1).parent_path())
                                                       : os::whyNotMovable(zaloha(k.n));
            // A folder of the oldest backup's name is not taken for a backup and deleted.
            struct stat st {};
            if (proc.empty() && k.druh == Druh::Odlozeni && ::lstat(zaloha(k.n).c_str(), &st) == 0 &&
                S_ISDIR(st.st_mode))
                proc = "je to složka, ne záložní soubor";
            if (!proc.empty()) {
                ukazChybu(k, proc);
                return false;
            }
        }
        return true;
    }

    // Makes the steps; false, with the message shown and the steps undone, when one fails.
    bool Proved()
    {
        for (const Krok& k : m_Plan) {
            const int chyba = udelej(k);
            if (chyba != 0) {
                Vrat();
                ukazChybu(k, duvod(chyba));
                return false;
            }
            m_Hotove.push_back(k);
        }
        return true;
    }

    // Undoes the steps made, the last first.
    void Vrat()
    {
        for (auto k = m_Hotove.rbegin(); k != m_Hotove.rend(); ++k)
            vrat(*k);
        m_Hotove.clear();
        m_Odlozena.reset();
    }

    // The new file has taken the project file's place: the oldest backup goes.
    void Potvrd()
    {
        m_Hotove.clear();
        m_Odlozena.reset();
        slozkaNaDisk(zaloha(1).parent_path());
    }

    fs::path zaloha(int n) const { return cesta(m_Zalohy + std::to_wstring(n) + m_Pripona); }
    // Why the last step planned or made was refused ("" when none was).
    const std::string& Duvod() const { return m_Duvod; }

private:
    enum class Druh {
        Smazani,  // a second name of the project file goes
        Odlozeni, // the oldest backup steps aside until the save is done, then goes
        Posun,    // backup n becomes n + 1
        Zaloha1,  // the project file becomes backup 1
    };
    struct Krok {
        Druh druh;
        int n;
    };

    // Whether something is there under the name; where that cannot be seen (a folder that
    // may not be searched) it counts as there, and the check of its move says why.
    static bool jeTam(const fs::path& z)
    {
        struct stat st {};
        return ::lstat(z.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
    }

    int udelej(const Krok& k)
    {
        os::NameOperations& operace = os::nameOperations();
        const fs::path z = zaloha(k.n);
        switch (k.druh) {
        case Druh::Smazani: return operace.unlink(z);
        case Druh::Odlozeni: {
            // Aside under a temporary name of its own: a save killed meanwhile leaves it for
            // the clean-up of the next save, by which the oldest would have gone anyway.
            auto odlozena = std::make_unique<os::SaveTemporary>(z, 0600);
            if (!odlozena->made())
                return odlozena->error();
            if (const int chyba = operace.rename(z, odlozena->path()))
                return chyba;
            m_Odlozena = std::move(odlozena);
            return 0;
        }
        case Druh::Posun: return operace.rename(z, zaloha(k.n + 1));
        case Druh::Zaloha1: return zalohaZeSouboru(m_Soubor, z);
        }
        return EINVAL;
    }

    // A second name or copy of the project file that went needs no return: the project
    // file holds that version.
    void vrat(const Krok& k)
    {
        os::NameOperations& operace = os::nameOperations();
        const fs::path z = zaloha(k.n);
        switch (k.druh) {
        case Druh::Smazani: operace.link(m_Soubor, z); break;
        case Druh::Odlozeni:
            if (m_Odlozena)
                operace.rename(m_Odlozena->path(), z);
            break;
        case Druh::Posun: operace.rename(zaloha(k.n + 1), z); break;
        case Druh::Zaloha1: operace.unlink(z); break;
        }
    }

    // The message of a step that cannot be made, with the reason.
    void ukazChybu(const Krok& k, const std::string& proc)
    {
        m_Duvod = proc;
        if (m_bTichy)
            return;
        const std::wstring z = os::wideFromPath(zaloha(k.n));
        const std::wstring d = L"\nDůvod: " + os::fromUtf8(proc);
        switch (k.druh) {
        case Druh::Smazani:
        case Druh::Odlozeni: zpravaChyba(L"Nelze smazat" + z + d); break;
        case Druh::Posun: zpravaChyba(L"Nelze přejmenovat záložní soubor " + z + d); break;
        case Druh::Zaloha1: zpravaChyba(L"Nelze přejmenovat, BAK nebude vytvořen" + d + L"\nProjekt nebyl uložen."); break;
        }
    }

    fs::path m_Soubor;
    std::wstring m_Zalohy;
    const wchar_t* m_Pripona;
    bool m_bTichy;
    std::string m_Duvod;
    std::vector<Krok> m_Plan;
    std::vector<Krok> m_Hotove;
    std::unique_ptr<os::SaveTemporary> m_Odlozena;
};

// The project files this program saves without a lock, the user told and agreeing: each
// by its path and the file system it lies on (another one mounted there is asked about).
std::set<std::pair<fs::path, uint64_t>>& ulozeneBezZamku()
{
    static std::set<std::pair<fs::path, uint64_t>> soubory;
    return soubory;
}

// The file system of the project file keeps no locks: another save of it at the same moment
// is not kept off. The user is told before the first such save of the file and decides;
// the default saves nothing.
bool ulozitBezZamku(const fs::path& soubor, const std::wstring& nazev)
{
    const std::optional<os::FileVersion> verze = os::fileVersion(soubor);
    const std::pair<fs::path, uint64_t> klic(soubor, verze ? verze->device : 0);
    if (ulozeneBezZamku().count(klic))
        return true;
    ui::Question q;
    q.title = TITULEK_VYXCUT;
    q.icon = ui::Icon::Warning;
    q.text = L"Soubor projektu " + nazev +
             L" nelze zamknout, úložiště zámky nepodporuje.\nUkládá-li tento projekt zároveň jiný uživatel, může "
             L"se jedna z uložených verzí ztratit.\nPřesto uložit?";
    q.buttons = {{ui::IdYes, L"Ano"}, {ui::IdNo, L"Ne"}};
    q.defaultButton = ui::IdNo;
    if (ui::prompter().ask(q).button != ui::IdYes)
        return false;
    ulozeneBezZamku().insert(klic);
    return true;
}

constexpr int kZnovu = 10;
constexpr int kJinam = 11;

// The 3D terrains of a project saved under a chosen name. They are written under a
// temporary name of their own before anything moves (Zapis); under the project file's
// turn, right before the project file takes its place, another project's terrain file of
// the new name goes to that name's backups, taking the chain as the project files do (where
// the backups cannot take it, it stays beside under a free name, and the user is told),
// so that the name is free (Uvolni); the terrains take it right after the project file
// (Umisti). At every moment the name holds the other project with its terrains or without
// them, or this project with its terrains (without them only for the time of one rename);
// another project's terrains are never removed.
class TerenyPodNovymNazvem {
public:
    // `novy`: the terrain file of the new name as the project names it; `zalohy`: the backup
    // base of the new name, made ready when first needed.
    TerenyPodNovymNazvem(const fs::path& novy, std::function<std::wstring()> zalohy);
    ~TerenyPodNovymNazvem();
    // Writes the terrains in memory when they were loaded (or made) in this run, else a copy
    // of the file of the old name `stary` (its links followed; empty: none); nothing for a
    // project without terrains. False, with the message shown, when they cannot be written.
    bool Zapis(Ter3D::Tereny3d& tereny, const fs::path& stary);
    // False, with the message shown and nothing moved, when the name cannot be freed.
    bool Uvolni();
    void Umisti();
    // The project file could not take its place: the other project's file goes back.
    void Vrat();
    // After the save: the flags of the terrains written, and what the user is to know.
    void Dokonci(Ter3D::Tereny3d& tereny);

private:
    enum class Stav { Nic, VZalohach, Stranou };
    fs::path m_Zobrazeny; // in messages
    fs::path m_Novy;      // its links followed
    std::function<std::wstring()> m_Zalohy;
    std::unique_ptr<os::SaveTemporary> m_Docasny;
    std::unique_ptr<Retez> m_Retez;
    Stav m_Stav = Stav::Nic;
    fs::path m_Stranou;
    std::string m_Duvod;
    bool m_bSvuj = false;
    bool m_bZPameti = false;
    bool m_bUmisteno = false;
    bool m_bZapsano = false;
};

// The file a save replaces, and what the save knows of it.
struct Cil {
    fs::path soubor;       // its links followed
    std::wstring nazev;    // in messages
    bool ulozeni = true;   // the project's save, or a save under a chosen name (their messages)
    // The backup base ("<folder>/BAK/<name>_bak"), made ready when first needed;
    // std::filesystem::filesystem_error when the folder cannot be made.
    std::function<std::wstring()> zalohy;
    // The version of the file this program last read or wrote (chose, for a chosen name),
    // and the CRC-32 of its bytes when known.
    std::optional<os::FileVersion> videny;
    std::optional<uint32_t> videnySoucet;
    bool naKonci = false;  // the program ends (or the project is emptied) after the save
    // What goes with the file and takes its place with it (a save under a chosen name: the
    // project's terrains); none for a save of the project file.
    TerenyPodNovymNazvem* tereny = nullptr;
};

// Another program has held a lock on the project file for the whole wait: the user learns
// who and chooses to try again, to save elsewhere, or to give up. Nothing has moved. When
// the program is ending, saving elsewhere is the default: giving up would lose the edits.
int obsazeno(const Cil& cil)
{
    const std::string kdo = os::lockHolder(cil.soubor);
    ui::Question q;
    q.title = TITULEK_VYXCUT;
    q.icon = ui::Icon::Warning;
    q.text = L"Soubor projektu " + cil.nazev + L" je zamčen jiným programem, projekt nebyl uložen.\nZámek drží: " +
             (kdo.empty() ? std::wstring(L"neznámý program, možná na jiném počítači") : os::fromUtf8(kdo)) +
             L"\nUložené soubory zůstaly beze změny. Zkusit uložit znovu, nebo uložit projekt jinam?";
    q.buttons = {{kZnovu, L"Znovu"}, {kJinam, L"Uložit jinam"}, {ui::IdCancel, L"Zrušit"}};
    q.defaultButton = cil.naKonci ? kJinam : ui::IdCancel;
    return ui::prompter().ask(q).button;
}

// Without locks, whether the file is no longer (or never was) the version this program
// last read or wrote: another program saved it meanwhile. A file that is gone replaces
// nothing. Where only the time of the last write or the file's identity differs (a touch,
// a sync tool, the same bytes on a file system mounted again), the bytes decide.
bool zmenenJinym(const Cil& cil)
{
    const std::optional<os::FileVersion> ted = os::fileVersion(cil.soubor);
    if (!ted)
        return false;
    if (!cil.videny)
        return true;
    if (*ted == *cil.videny)
        return false;
    return ted->size != cil.videny->size || !cil.videnySoucet || soucetSouboru(cil.soubor) != cil.videnySoucet;
}

// The file holds a version this program has not seen and no lock keeps the other program
// off: nothing is replaced; the user may save elsewhere.
int zmenenoJinym(const Cil& cil)
{
    ui::Question q;
    q.title = TITULEK_VYXCUT;
    q.icon = ui::Icon::Warning;
    q.text = L"Soubor projektu " + cil.nazev +
             (cil.videny ? L" mezitím uložil jiný program (úložiště zámky nepodporuje).\nProjekt nebyl uložen, "
                           L"aby se verze jiného programu neztratila."
                         : L" tento program nenačetl ani neuložil (úložiště zámky nepodporuje).\nProjekt nebyl "
                           L"uložen, aby se verze v souboru neztratila.") +
             L" Uložit projekt jinam?";
    q.buttons = {{kJinam, L"Uložit jinam"}, {ui::IdCancel, L"Zrušit"}};
    q.defaultButton = kJinam;
    return ui::prompter().ask(q).button;
}

enum class VysledekRetezu { Ulozeno, Neulozeno, Jinam };

// Puts the written temporary file in the place of the file `cil.soubor`, the file as it
// was kept as backup 1 of its chain, one save of this file at a time. Neulozeno, with the
// message shown, when it cannot; Jinam when the user chose to save the project elsewhere.
VysledekRetezu doRetezu(const Cil& cil, os::SaveTemporary& docasny)
{
    os::NameOperations& operace = os::nameOperations();
    os::SaveTurn zamek;
    bool zalohovat = true;
    bool bezZamku = false;
    for (;;) {
        const os::SaveTurn::Result r = zamek.take(cil.soubor, os::saveTurnWait());
        if (r == os::SaveTurn::Result::Taken)
            break;
        if (r == os::SaveTurn::Result::NoLocks) {
            if (!ulozitBezZamku(cil.soubor, cil.nazev))
                return VysledekRetezu::Neulozeno;
            bezZamku = true;
            if (zmenenJinym(cil))
                return zmenenoJinym(cil) == kJinam ? VysledekRetezu::Jinam : VysledekRetezu::Neulozeno;
            break;
        }
        if (r == os::SaveTurn::Result::Busy) {
            const int volba = obsazeno(cil);
            if (volba == kZnovu)
                continue;
            return volba == kJinam ? VysledekRetezu::Jinam : VysledekRetezu::Neulozeno;
        }
        if (r == os::SaveTurn::Result::Failed) {
            nelzeZapsat(cil.nazev, cil.ulozeni, duvod(zamek.error()));
            return VysledekRetezu::Neulozeno;
        }
        // None: the new file becomes it, unless another save was first (its file then
        // gets a backup like any other).
        if (cil.tereny && !cil.tereny->Uvolni())
            return VysledekRetezu::Neulozeno;
        const int chyba = operace.link(docasny.path(), cil.soubor);
        if (chyba == 0) {
            slozkaNaDisk(cil.soubor.parent_path());
            if (cil.tereny)
                cil.tereny->Umisti();
            return VysledekRetezu::Ulozeno;
        }
        if (cil.tereny)
            cil.tereny->Vrat();
        if (chyba == EEXIST)
            continue;
        // A file system without second names: renamed into place.
        zalohovat = false;
        break;
    }

    std::wstring zalohy;
    if (zalohovat) {
        try {
            zalohy = cil.zalohy();
        } catch (const fs::filesystem_error& e) {
            nelzeZapsat(cil.nazev, cil.ulozeni, os::folderFailureReason(e.code().value(), e.path1().parent_path()));
            return VysledekRetezu::Neulozeno;
        }
    }
    Retez retez(cil.soubor, zalohy);
    if (zalohovat) {
        // What killed saves left in the backup folder: one save at a time looks there.
        os::removeAbandonedSaves(cesta(zalohy + L"1.vxc"));
        os::removeAbandonedSaves(cesta(zalohy + std::to_wstring(kPocetZaloh) + L".vxc"));
        if (!retez.Priprav() || !retez.Proved())
            return VysledekRetezu::Neulozeno;
    }

    // Without a lock another save may have come meanwhile: its file is not replaced. The
    // backups as they are now keep every version (the file as this save found it is
    // backup 1); undoing the steps would undo the other save's.
    if (bezZamku && zmenenJinym(cil)) {
        retez.Potvrd();
        return zmenenoJinym(cil) == kJinam ? VysledekRetezu::Jinam : VysledekRetezu::Neulozeno;
    }

    // What goes with the file frees its name first.
    if (cil.tereny && !cil.tereny->Uvolni())
        return VysledekRetezu::Neulozeno;
    // The new file takes the file's place in one step; when it cannot, the backups go
    // back to where they were.
    if (const int chyba = operace.rename(docasny.path(), cil.soubor)) {
        if (cil.tereny)
            cil.tereny->Vrat();
        retez.Vrat();
        nelzeZapsat(cil.nazev, cil.ulozeni, duvod(chyba));
        return VysledekRetezu::Neulozeno;
    }
    docasny.placed();
    retez.Potvrd();
    slozkaNaDisk(cil.soubor.parent_path());
    if (cil.tereny)
        cil.tereny->Umisti();
    return VysledekRetezu::Ulozeno;
}

// The backup folder "BAK" in `adresar` (made ready: an "!Vxc_bak" of an earlier version
// is renamed to it) followed by `nazev` and "_bak".
std::wstring pripravZalohy(const std::wstring& adresar, const std::wstring& nazev)
{
    const fs::path slozka = cesta(adresar) / "BAK";
    if (!existuje(slozka)) {
        const fs::path stara = os::joinPath(cesta(adresar), L"!Vxc_bak");
        if (os::pathKind(stara) == os::PathKind::Directory)
            os::renamePath(stara, slozka);
        else
            os::createFolder(slozka);
    }
    return SOddelovacemNaKonci(os::wideFromPath(slozka)) + nazev + L"_bak";
}

// A name beside the project in `adresar` that neither a project file nor a terrain file
// has: "<nazev> (2)", "<nazev> (3)", ...
std::wstring volnyNazev(const std::wstring& adresar, const std::wstring& nazev)
{
    for (int n = 2;; ++n) {
        const std::wstring kandidat = nazev + L" (" + std::to_wstring(n) + L")";
        if (!existuje(os::joinPath(cesta(adresar), kandidat + L".vxc")) &&
            !existuje(os::joinPath(cesta(adresar), kandidat + L".vxt")))
            return kandidat;
    }
}

// Whether the two paths name one file.
bool tentyzSoubor(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

TerenyPodNovymNazvem::TerenyPodNovymNazvem(const fs::path& novy, std::function<std::wstring()> zalohy)
    : m_Zobrazeny(novy), m_Novy(os::linkTarget(novy)), m_Zalohy(std::move(zalohy))
{
}

TerenyPodNovymNazvem::~TerenyPodNovymNazvem()
{
    // A save that did not get as far as the project file's rename leaves the other
    // project's file where it was.
    if (!m_bUmisteno)
        Vrat();
}

bool TerenyPodNovymNazvem::Zapis(Ter3D::Tereny3d& tereny, const fs::path& stary)
{
    const bool svuj = !stary.empty() && tentyzSoubor(m_Novy, stary);
    m_bSvuj = svuj;
    m_bZPameti = tereny.IsNacteno() || tereny.GetPocet() > 0;
    const bool kopie = !m_bZPameti && !svuj && !stary.empty() && os::pathKind(stary) == os::PathKind::Regular;
    // The project's own file after the user deleted the last terrain gets the empty list,
    // as a save does.
    const bool vyprazdnene = svuj && m_bZPameti && tereny.GetPocet() == 0 && tereny.IsZmeneno();
    if (!(m_bZPameti && tereny.GetPocet() > 0) && !kopie && !vyprazdnene)
        return true;
    try {
        if (svuj) {
            if (const std::string proc = os::whyNotReplaceable(m_Novy, "soubor 3d terénů"); !proc.empty()) {
                Ter3D::NelzeZapsatSoubor3dTerenu(m_Zobrazeny, proc);
                return false;
            }
        }
        os::removeAbandonedSaves(m_Novy);
        m_Docasny = std::make_unique<os::SaveTemporary>(m_Novy, os::temporaryModeFor(m_Novy));
        if (!m_Docasny->made()) {
            Ter3D::NelzeZapsatSoubor3dTerenu(m_Zobrazeny,
                                             os::folderFailureReason(m_Docasny->error(), m_Novy.parent_path()));
            m_Docasny.reset();
            return false;
        }
        if (m_bZPameti) {
            os::takePermissionsOf(m_Novy, m_Docasny->path());
            os::Archive ar(m_Docasny->path(), m_Docasny->descriptor());
            tereny.Serialize(ar);
            ar.close();
        } else {
            // The copy takes the old file's permission bits.
            std::error_code ec;
            if (!fs::copy_file(stary, m_Docasny->path(), fs::copy_options::overwrite_existing, ec)) {
                Ter3D::NelzeZapsatSoubor3dTerenu(m_Zobrazeny, duvod(ec.value() ? ec.value() : EIO));
                m_Docasny.reset();
                return false;
            }
        }
        os::syncFile(m_Docasny->path());
    } catch (...) {
        m_Docasny.reset();
        Ter3D::UkazChybuZapisuTerenu(m_Zobrazeny);
        return false;
    }
    return true;
}

bool TerenyPodNovymNazvem::Uvolni()
{
    // The project's own file (the old name chosen again) is replaced by the terrains
    // written, as any save of it replaces it; none there leaves nothing to free.
    struct stat st {};
    if (m_Stav != Stav::Nic || m_bSvuj || ::lstat(m_Novy.c_str(), &st) != 0)
        return true;
    os::NameOperations& operace = os::nameOperations();
    std::string proc;
    try {
        auto retez = std::make_unique<Retez>(m_Novy, m_Zalohy(), L".vxt", true);
        os::removeAbandonedSaves(retez->zaloha(1));
        os::removeAbandonedSaves(retez->zaloha(kPocetZaloh));
        if (retez->Priprav() && retez->Proved()) {
            const int chyba = operace.unlink(m_Novy);
            if (chyba == 0) {
                slozkaNaDisk(m_Novy.parent_path());
                m_Retez = std::move(retez);
                m_Stav = Stav::VZalohach;
                return true;
            }
            retez->Vrat();
            proc = duvod(chyba);
        } else {
            proc = retez->Duvod();
        }
    } catch (const fs::filesystem_error& e) {
        proc = os::folderFailureReason(e.code().value(), e.path1().parent_path());
    }
    // Where the backups cannot take it, it stays beside under a free name.
    const fs::path slozka = m_Novy.parent_path();
    const std::wstring slozkaText = SOddelovacemNaKonci(os::wideFromPath(slozka));
    int chyba = EEXIST;
    for (int pokus = 0; pokus < 100 && chyba == EEXIST; ++pokus) {
        const fs::path volny = os::joinPath(slozka, volnyNazev(slozkaText, os::stemOf(m_Novy)) + L".vxt");
        chyba = operace.link(m_Novy, volny);
        if (chyba == 0) {
            chyba = operace.unlink(m_Novy);
            if (chyba != 0)
                operace.unlink(volny);
        } else if (chyba != EEXIST && !existuje(volny)) {
            chyba = operace.rename(m_Novy, volny);
        }
        if (chyba == 0) {
            slozkaNaDisk(slozka);
            m_Stranou = volny;
            m_Duvod = proc;
            m_Stav = Stav::Stranou;
            return true;
        }
    }
    zpravaChyba(L"Soubor 3D terénů " + os::wideFromPath(m_Zobrazeny) +
                L" jiného projektu nelze přesunout mezi zálohy ani ponechat pod jiným názvem.\nDůvod: " +
                os::fromUtf8(proc.empty() ? duvod(chyba) : proc) + L"\nProjekt nebyl uložen.");
    return false;
}

void TerenyPodNovymNazvem::Umisti()
{
    m_bUmisteno = true;
    if (m_Retez)
        m_Retez->Potvrd();
    if (!m_Docasny)
        return;
    if (const int chyba = os::nameOperations().rename(m_Docasny->path(), m_Novy)) {
        Ter3D::NelzeZapsatSoubor3dTerenu(m_Zobrazeny, duvod(chyba));
        m_Docasny.reset();
        return;
    }
    m_Docasny->placed();
    m_Docasny.reset();
    slozkaNaDisk(m_Novy.parent_path());
    m_bZapsano = true;
}

void TerenyPodNovymNazvem::Vrat()
{
    os::NameOperations& operace = os::nameOperations();
    if (m_Stav == Stav::VZalohach && m_Retez) {
        if (operace.link(m_Retez->zaloha(1), m_Novy) != 0)
            operace.rename(m_Retez->zaloha(1), m_Novy);
        m_Retez->Vrat();
        m_Retez.reset();
    } else if (m_Stav == Stav::Stranou) {
        if (operace.link(m_Stranou, m_Novy) == 0)
            operace.unlink(m_Stranou);
        else
            operace.rename(m_Stranou, m_Novy);
    }
    m_Stav = Stav::Nic;
}

void TerenyPodNovymNazvem::Dokonci(Ter3D::Tereny3d& tereny)
{
    if (m_bZapsano && m_bZPameti) {
        tereny.SetZmeneno(false);
        if (CVyxCut* projekt = tereny.GetProjekt())
            projekt->ClearModified(Ter3D::ZMENA_3D_TERENU);
    }
    if (m_Stav == Stav::Stranou)
        zpravaVarovani(L"Soubor 3D terénů " + os::wideFromPath(m_Zobrazeny) +
                       L" jiného projektu nelze přesunout mezi zálohy.\nDůvod: " + os::fromUtf8(m_Duvod) +
                       L"\nSoubor je ponechán pod názvem " + os::wideFromPath(m_Stranou) + L".");
}

// Marks an open or a save of the project under way for its lifetime.
class PraceSeSouborem {
public:
    explicit PraceSeSouborem(int& pocet) : m_Pocet(pocet) { ++m_Pocet; }
    ~PraceSeSouborem() { --m_Pocet; }
    PraceSeSouborem(const PraceSeSouborem&) = delete;
    PraceSeSouborem& operator=(const PraceSeSouborem&) = delete;

private:
    int& m_Pocet;
};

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
    return pripravZalohy(adresar, GetNazev());
}

bool CVyxCut::SaveToFile(bool varovatPrazdny)
{
    const PraceSeSouborem prace(m_nPraceSeSouborem);
    m_bUlozeniOdmitnuto = false;
    if (!lzeUlozit(*this, varovatPrazdny))
        return false;
    if (m_bUkladaniPozastaveno && !prepsatNeuplnym(*this)) {
        m_bUlozeniOdmitnuto = true;
        return false;
    }
    const std::wstring nazev = souborProjektu(*this);
    fs::path jinam;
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

        // The new file first, whole and on the disk. Until it has the project file's
        // permissions only its owner may read it.
        os::SaveTemporary docasny(soubor, os::temporaryModeFor(soubor));
        uint32_t soucet = 0;
        {
            Progres progres;
            if (!docasny.made()) {
                progres.Konec();
                nelzeZapsat(nazev, true, os::folderFailureReason(docasny.error(), soubor.parent_path()));
                return false;
            }
            os::takePermissionsOf(soubor, docasny.path());
            soucet = zapisDocasny(*this, docasny);
        }

        Cil cil;
        cil.soubor = soubor;
        cil.nazev = nazev;
        cil.zalohy = [zalohy] { return zalohy; };
        if (m_VidenySoubor.lexically_normal() == soubor.lexically_normal()) {
            cil.videny = m_Videny;
            cil.videnySoucet = m_VidenySoucet;
        }
        cil.naKonci = m_bUkladaniNaKonci;
        const VysledekRetezu vysledek = doRetezu(cil, docasny);
        if (vysledek == VysledekRetezu::Jinam)
            jinam = soubor;
        else if (vysledek != VysledekRetezu::Ulozeno)
            return false;
        else
            ZapamatujVerzi(soubor, soucet);
    } catch (...) {
        ukazChybuZapisu(nazev);
        return false;
    }
    // The user chose another file while the project file was locked (or held a version
    // this program had not seen): saved as under a chosen name, the project then lives
    // there. A free name beside the project is offered; the file that was refused is not
    // taken.
    if (!jinam.empty())
        return UlozJinam(jinam);
    ClearModified(ZMENY_K_ULOZENI);
    ukazUlozeno();
    m_bUkladaniPozastaveno = false;
    UlozTereny3D(false);
    return true;
}

void CVyxCut::ZapamatujVerzi(const fs::path& soubor, std::optional<uint32_t> soucet)
{
    m_VidenySoubor = soubor;
    m_Videny = os::fileVersion(soubor);
    m_VidenySoucet = soucet;
}

bool CVyxCut::UlozitBezDotazu()
{
    if (m_bUkladaniPozastaveno || PracujeSeSouborem())
        return false;
    return SaveToFile(false);
}

std::wstring CVyxCut::ZvolSouborProUlozeni(const std::wstring& nazev, const std::wstring& slozka)
{
    ui::FileRequest dialog;
    dialog.mode = ui::FileRequest::Mode::Save;
    SetupFileDialog(1, dialog, L"Zadej soubor pro uložení");
    dialog.strictType = true;
    dialog.fileName = nazev;
    if (!slozka.empty())
        dialog.folder = cesta(slozka);
    const auto vybrany = ui::prompter().chooseFile(dialog);
    if (!vybrany)
        return std::wstring();
    // Strict file types: a name that does not end in ".vxc" gets it, also one holding a
    // dot ("Kanalizace ul. Husova", "Stoka 1.5"), which the dialogs take for an extension.
    return os::wideFromPath(ui::withDefaultSuffix(dialog, *vybrany));
}

bool CVyxCut::SaveAs()
{
    return UlozPodNazvem({}, {});
}

bool CVyxCut::UlozJinam(const fs::path& odmitnuty)
{
    const std::wstring adresar = SlozkaDialogu(*this, false);
    return UlozPodNazvem(adresar.empty() ? std::wstring() : volnyNazev(adresar, GetNazev()), odmitnuty);
}

bool CVyxCut::UlozPodNazvem(const std::wstring& navrh, const fs::path& odmitnuty)
{
    const PraceSeSouborem prace(m_nPraceSeSouborem);
    if (!lzeUlozit(*this, true))
        return false;
    std::wstring nazev;
    fs::path jinam;
    std::unique_ptr<TerenyPodNovymNazvem> tereny;
    try {
        // The data folder is only where the dialog starts: one that cannot be had (a drawing
        // in a folder that cannot be written) starts it in Documents.
        const std::wstring adresar = SlozkaDialogu(*this, true);
        fs::path cil, soubor;
        for (;;) {
            const std::wstring zvoleny = ZvolSouborProUlozeni(navrh.empty() ? GetNazev() : navrh, adresar);
            if (zvoleny.empty())
                return false;
            cil = cesta(zvoleny);
            // Through a symbolic link as a save of the project file.
            soubor = os::linkTarget(cil);
            if (odmitnuty.empty() || !tentyzSoubor(soubor, odmitnuty))
                break;
            // Saving elsewhere never replaces the file that could not be saved.
            zpravaVarovani(L"Do souboru " + os::wideFromPath(cil) +
                           L" nelze projekt uložit, tento soubor uložení odmítl.\nZvolte jiný soubor.");
        }
        nazev = os::wideFromPath(cil);
        if (const std::string proc = os::whyNotReplaceable(soubor, kSouborProjektu); !proc.empty()) {
            nelzeZapsat(nazev, false, proc);
            return false;
        }
        // A file there keeps its backups as any project file: its folder "BAK" is made
        // ready before anything is written. The project's name is the file's without ".vxc".
        const std::wstring slozkaCile = SOddelovacemNaKonci(os::wideFromPath(cil.parent_path()));
        const std::wstring nazevCile = os::stemOf(cil);
        const std::function<std::wstring()> zalohyCile = [slozkaCile, nazevCile] {
            return pripravZalohy(slozkaCile, nazevCile);
        };
        std::wstring zalohy;
        if (existuje(soubor)) {
            try {
                zalohy = zalohyCile();
            } catch (const fs::filesystem_error& e) {
                nelzeZapsat(nazev, false, os::folderFailureReason(e.code().value(), e.path1().parent_path()));
                return false;
            }
        }
        const std::optional<os::FileVersion> zvolena = os::fileVersion(soubor);
        os::removeAbandonedSaves(soubor);
        os::SaveTemporary docasny(soubor, os::temporaryModeFor(soubor));
        // The file holds the name the project takes with it: written under the old one, the
        // project would count as saved while its file named another project, and the file's
        // next open would ask to rename the project. Unless the file is placed, the project
        // keeps its name.
        struct VratNazev {
            CVyxCut& projekt;
            std::wstring nazev;
            bool vratit = true;
            ~VratNazev()
            {
                if (vratit)
                    projekt.SetName(nazev);
            }
        } vratNazev{*this, GetNazev()};
        // The terrains are the project's own: they go with it under the new name, from
        // their file under the old one.
        fs::path staryTeren;
        try {
            staryTeren = os::linkTarget(m_Tereny3d.DejSoubor(false));
        } catch (const std::exception&) {
        }
        uint32_t soucet = 0;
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
            SetName(nazevCile);
            soucet = zapisDocasny(*this, docasny);
            // The terrains written beside it before anything moves.
            tereny = std::make_unique<TerenyPodNovymNazvem>(
                os::joinPath(cil.parent_path(), nazevCile + L".vxt"), zalohyCile);
            if (!tereny->Zapis(m_Tereny3d, staryTeren))
                return false;
        }
        Cil c;
        c.soubor = soubor;
        c.nazev = nazev;
        c.ulozeni = false;
        c.zalohy = [zalohy, zalohyCile] { return zalohy.empty() ? zalohyCile() : zalohy; };
        // The file the user chose, as it was then, is the one he lets this save replace.
        c.videny = zvolena;
        c.naKonci = m_bUkladaniNaKonci;
        c.tereny = tereny.get();
        const VysledekRetezu vysledek = doRetezu(c, docasny);
        if (vysledek == VysledekRetezu::Jinam) {
            jinam = soubor;
        } else if (vysledek != VysledekRetezu::Ulozeno) {
            return false;
        } else {
            ZapamatujVerzi(soubor, soucet);
            ClearModified(ZMENY_K_ULOZENI);
            ukazUlozeno();
            SetDatovyAdresar(slozkaCile);
            vratNazev.vratit = false;
        }
    } catch (...) {
        ukazChybuZapisu(nazev);
        return false;
    }
    if (!jinam.empty()) {
        tereny.reset();
        return UlozJinam(jinam);
    }
    m_bUkladaniPozastaveno = false;
    tereny->Dokonci(m_Tereny3d);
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

void CVyxCut::UlozPredKoncem()
{
    struct NaKonci {
        bool& priznak;
        explicit NaKonci(bool& p) : priznak(p) { priznak = true; }
        ~NaKonci() { priznak = false; }
    } naKonci(m_bUkladaniNaKonci);
    // What the file cannot take (existing networks alone, said once; no network at all,
    // nothing to lose) asks for nothing again, as after "Ne": the unload that follows a quit
    // would ask falsely about a critical error. The terrains' changes are still saved.
    if (GetPotomci().empty()) {
        if (IsModified() && !GetXSite().empty())
            zpravaVarovani(L"Projekt obsahuje jen stávající sítě, bez navržené sítě jej nelze "
                           L"uložit.\nStávající sítě nebudou uloženy.");
        ClearModified(ZMENY_K_ULOZENI);
        if (m_Tereny3d.IsZmeneno())
            m_Tereny3d.UlozSoubor(true);
        return;
    }
    UlozVcetneTerenu();
    // The edits of this run are not left in memory alone: when the project file did not
    // take them (a lock, another program's version, a refusal), they go to a file of
    // their own beside it, and the user learns where.
    if (IsModified() && !m_bUlozeniOdmitnuto && !GetPotomci().empty())
        UlozObnovu();
}

void CVyxCut::UlozObnovu()
{
    // The copy names the project's own file: opened later, it offers to go back there.
    struct Znacka {
        std::wstring& rezerva;
        std::wstring puvodni;
        Znacka(std::wstring& r, const std::wstring& soubor) : rezerva(r), puvodni(r)
        {
            if (!soubor.empty())
                rezerva = std::wstring(ZNACKA_OBNOVY) + soubor;
        }
        ~Znacka() { rezerva = puvodni; }
    } znacka(m_strRezerva2, souborProjektu(*this));
    std::vector<std::wstring> slozky;
    try {
        std::wstring adresar;
        DejDatovyAdresar(*this, adresar, true, true);
        slozky.push_back(adresar);
    } catch (const std::exception&) {
    }
    if (const std::optional<fs::path> dokumenty = os::documentsFolder())
        slozky.push_back(SOddelovacemNaKonci(os::wideFromPath(*dokumenty)));
    for (const std::wstring& slozka : slozky) {
        try {
            os::SaveTemporary docasny(os::joinPath(cesta(slozka), GetNazev() + L".vxc"), os::newFileMode());
            if (!docasny.made())
                continue;
            zapisDocasny(*this, docasny);
            // A new name, never one that is there: a second name where the file system
            // has them, else a rename once the name is free.
            for (int pokus = 0; pokus < 100; ++pokus) {
                const fs::path obnova = os::joinPath(cesta(slozka), volnyNazev(slozka, GetNazev()) + L".vxc");
                int chyba = os::nameOperations().link(docasny.path(), obnova);
                if (chyba == EEXIST)
                    continue;
                if (chyba != 0 && !existuje(obnova))
                    chyba = os::nameOperations().rename(docasny.path(), obnova);
                else if (chyba == 0)
                    os::nameOperations().unlink(docasny.path());
                if (chyba != 0)
                    break;
                docasny.placed();
                slozkaNaDisk(obnova.parent_path());
                // The edits are in a file: nothing asks for them again as the program ends.
                ClearModified(ZMENY_K_ULOZENI);
                zpravaVarovani(L"Projekt nebyl uložen do souboru " + souborProjektu(*this) +
                               L".\nRozpracovaný projekt je uložen do souboru " + os::wideFromPath(obnova) + L".");
                return;
            }
        } catch (const std::exception&) {
            // The next folder is tried.
        }
    }
    zpravaChyba(L"Rozpracovaný projekt nelze uložit do žádného souboru, změny nebudou uloženy.");
}

// ---------------------------------------------------------------------------------------
// Opening and merging

bool CVyxCut::LoadFromFile(bool slucovat)
{
    const PraceSeSouborem prace(m_nPraceSeSouborem);
    m_bRezimSlucovani = slucovat;
    std::wstring vybrany;
    try {
        // The data folder is only where the dialog starts.
        if (!BrowseFileToOpen(vybrany, 1, SlozkaDialogu(*this, false).c_str()))
            return false;
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        return false;
    }
    const fs::path soubor = cesta(vybrany);
    // The version read: taken before the reading, so that a file replaced meanwhile is
    // not taken for the one read.
    std::optional<os::FileVersion> cteny = os::fileVersion(soubor);
    std::optional<uint32_t> ctenySoucet = soucetSouboru(soubor);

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
    fs::path zpet;
    {
        Progres progres;
        try {
            if (!slucovat) {
                if (dialog.Existuje())
                    dialog.VymazStromy();
                VymazProjekt();
                // Its offer to save may have just written this very file: what is read is
                // what it wrote, not the version the file held when it was chosen.
                if (os::fileVersion(soubor) != cteny) {
                    ar.reset();
                    cteny = os::fileVersion(soubor);
                    ctenySoucet = soucetSouboru(soubor);
                    ar = std::make_unique<os::Archive>(soubor, os::Archive::Mode::Load);
                }
            }
            progres.Krok();
            Serialize(*ar);
            ar->close();
            ar.reset();
        } catch (...) {
            ar.reset();
            progres.Konec();
            ukazChybuCteni(soubor);
            // The emptied project may have failed before its bedding lists were read.
            DoplnVychoziUlozeni();
            // The project was emptied: the pages' project-wide lists (bedding records,
            // offered texts) would hold what went with it.
            if (!slucovat && dialog.Existuje())
                dialog.ProjektResetovan();
            // What was read stays to be seen, but it is not written anywhere on its own. A
            // merge leaves the project whole: its saves go to its own file, not the damaged one.
            if (!slucovat)
                m_bUkladaniPozastaveno = true;
            return false;
        }

        // A merge adds data only: the project keeps its folder (and, as the reader does,
        // its name and own values), so its next save goes to its own file, not over the
        // merged one. The added networks leave it changed.
        if (!slucovat) {
            ClearModified(ZMENY_K_ULOZENI);
            ukazUlozeno();
            SetDatovyAdresar(SOddelovacemNaKonci(os::wideFromPath(soubor.parent_path())));
            m_bUkladaniPozastaveno = false;
            m_VidenySoubor = os::linkTarget(soubor);
            m_Videny = cteny;
            m_VidenySoucet = ctenySoucet;
            // A recovery copy names the project's own file; the mark goes with the open.
            fs::path vlastni;
            if (m_strRezerva2.starts_with(ZNACKA_OBNOVY)) {
                vlastni = cesta(m_strRezerva2.substr(ZNACKA_OBNOVY.size()));
                m_strRezerva2.clear();
            }
            const std::wstring nazevSouboru = os::stemOf(soubor);
            if (!JePlatnyNazevProjektu(GetNazev())) {
                // The name is the name of the project's files: one that is no file name (a
                // separator, "..", nothing) would lead every save out of the data folder.
                zpravaVarovani(L"Název projektu \"" + GetNazev() + L"\" ze souboru " + vybrany +
                               L" nelze použít jako název souboru.\nProjekt dostal název podle souboru: " +
                               nazevSouboru + L".");
                SetName(nazevSouboru);
            } else if (!vlastni.empty() && !tentyzSoubor(vlastni, soubor) && nabidnoutZpet(soubor, GetNazev(), vlastni)) {
                zpet = vlastni;
            } else if (GetNazev() != nazevSouboru) {
                const std::wstring obsah = L"Název datového souboru: " + nazevSouboru +
                                           L", neodpovídá názvu projektu: " + GetNazev() +
                                           L".\nV případě uložení bude projekt uložen pod názevm projektu!!!";
                const uint32_t odpoved = ZpravaTaskDialog(
                    nullptr, L"Název datového souboru neodpovídá názvu projektu, upravit název projektu?",
                    obsah.c_str(), 0x2 | 0x4, false, IKONA_VAROVANI, nullptr, TITULEK_VYXCUT);
                // The file holds the old name: the new one is a change to save.
                if ((odpoved & 0x7F) == 0x2) {
                    SetName(nazevSouboru);
                    SetModified(ZMENA_NAZVY);
                }
            }
        }
    }
    // Terrains offered while the points were read came from the file of the folder and the
    // name the open started with: saved beside the project now, or lost at the next open.
    m_Tereny3d.OverSouborProjektu();
    if (dialog.Existuje())
        dialog.ProjektResetovan();
    if (!zpet.empty()) {
        // Back to the project's own file, with its turn and its backups, as its save. The
        // user agreed to replace the file as it is now.
        SetName(os::stemOf(zpet));
        SetDatovyAdresar(SOddelovacemNaKonci(os::wideFromPath(zpet.parent_path())));
        ZapamatujVerzi(os::linkTarget(zpet), soucetSouboru(zpet));
        SetModified(ZMENA_NAZVY);
        m_Tereny3d.OverSouborProjektu();
        SaveToFile(true);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The drawing's folder

std::wstring CVyxCut::TestWritable()
{
    const std::wstring prefix = CtiSystemovouPromennouText(L"DWGPREFIX");
    if (!prefix.empty() && os::isFolder(cesta(prefix))) {
        if (ZkusZapsatDoAdresare(cesta(prefix)))
            return prefix;
    }
    if (CtiSystemovouPromennou(L"DWGTITLED") != 0)
        VYX_THROW("Výkres je uložen v adresářové cestě, která není určena pro čtení");
    return std::wstring();
}
