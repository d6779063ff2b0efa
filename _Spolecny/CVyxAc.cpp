/*
 * Answers questions about the current drawing and the disk, and keeps the name of the number
 * locale used for file work. The host or its current document may be missing: the variable readers
 * then throw, as does the vector conversion, while JeUcs2D returns false. JeModelovyProstor
 * chooses which of the drawing's two frames the UCS functions use. The folder test decides by
 * creating a real file. The locale name is checked when it is set, and PracovniLocale builds a
 * locale object from it at each call.
 */
#include "_Spolecny/CVyxAc.h"

#include "_Spolecny/CVyxFunkce.h"

#include "cad/Database.h"
#include "host/Host.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A missing host and a refused read both come back as an empty value, so the two readers report
// them with the same error.
std::optional<host::Value> precti(const std::wstring& nazev)
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return std::nullopt;
    try {
        return h->variables().get(nazev);
    } catch (const host::HostError&) {
        return std::nullopt; // no drawing to give the value
    }
}

host::Document* aktualniDokument()
{
    host::Host* h = host::Host::instanceOrNull();
    return h ? h->documents().current() : nullptr;
}

} // namespace

int16_t CtiSystemovouPromennou(const std::wstring& nazev)
{
    std::optional<host::Value> v = precti(nazev);
    if (!v)
        VYX_THROW("Neznámá chyba při čtení systémové proměné");
    if (!v->isInteger())
        VYX_THROW("Neočekávaný typ při čtení systémové proměné");
    // The cast keeps the low 16 bits: 40000 comes back as -25536.
    return static_cast<int16_t>(v->asInteger());
}

std::wstring CtiSystemovouPromennouText(const std::wstring& nazev)
{
    std::optional<host::Value> v = precti(nazev);
    if (!v)
        VYX_THROW("Neznámá chyba při čtení systémové proměné");
    if (v->kind() != host::Value::Kind::String)
        VYX_THROW("Neočekávaný typ při čtení systémové proměné");
    return v->asString();
}

bool JeModelovyProstor()
{
    host::Document* doc = aktualniDokument();
    // With TILEMODE on, the answer is known without CVPORT. Otherwise, also when there is no
    // document, CVPORT decides, and its reader throws when no value can be had.
    if (doc && doc->hasDatabase() && doc->database().tileMode())
        return true;
    return CtiSystemovouPromennou(L"CVPORT") != 1;
}

bool JeUcs2D()
{
    host::Document* doc = aktualniDokument();
    // Tested first, because JeModelovyProstor could throw without a drawing where this function is
    // to return false.
    if (!doc || !doc->hasDatabase())
        return false;
    const cad::UcsFrame& f = JeModelovyProstor() ? doc->database().modelSpaceUcs() : doc->database().paperSpaceUcs();
    return f.origin.z == 0.0 && f.xAxis.z == 0.0 && f.yAxis.z == 0.0;
}

cad::Vector3d UcsNaWcsVektor(const cad::Vector3d& vektor)
{
    host::Document* doc = aktualniDokument();
    if (!doc || !doc->hasDatabase())
        VYX_THROW("Nelze převést UCS->WCS (vector)");
    // A displacement has no position, so the origin of the frame takes no part in the conversion.
    const cad::UcsFrame& f = JeModelovyProstor() ? doc->database().modelSpaceUcs() : doc->database().paperSpaceUcs();
    const cad::Tolerance presne(1e-12);
    const cad::Vector3d z = f.xAxis.cross(f.yAxis);
    // Parallel axes have a zero cross product, so this catches them as well as an axis without
    // length.
    if (f.xAxis.isZeroLength(presne) || f.yAxis.isZeroLength(presne) || z.isZeroLength(presne))
        VYX_THROW("Nelze převést UCS->WCS (vector)");
    const cad::Vector3d x = f.xAxis.normal(presne);
    const cad::Vector3d zn = z.normal(presne);
    // Y is rebuilt from Z and X, so the frame is orthonormal even when the stored axes are scaled
    // or not quite perpendicular. With X (0,1,0) and Y (-1,0,0), the vector (2,3,0) becomes
    // (-3,2,0).
    const cad::Vector3d y = zn.cross(x);
    return x * vektor.x + y * vektor.y + zn * vektor.z;
}

std::wstring DejAdresarDokumentu()
{
    std::optional<std::filesystem::path> dokumenty = os::documentsFolder();
    if (!dokumenty || dokumenty->empty())
        VYX_THROW("Nelze získat windows documents path");
    std::wstring cesta = os::wideFromPath(*dokumenty);
    // back() needs at least one character, which the test for an empty path above ensures.
    if (cesta.back() != std::filesystem::path::preferred_separator)
        cesta.push_back(std::filesystem::path::preferred_separator);
    return cesta;
}

bool ZkusZapsatDoAdresare(const std::filesystem::path& cesta)
{
    int chyba = 0;
    return ZkusZapsatDoAdresare(cesta, chyba);
}

bool ZkusZapsatDoAdresare(const std::filesystem::path& cesta, int& chyba)
{
    // Created exclusively: a user's own file of the test name, or a link in its place, is
    // neither truncated nor removed; the folder is then tried under a name of its own.
    const std::filesystem::path test = cesta / TESTOVACI_SOUBOR;
    int fd = ::open(test.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::filesystem::path vytvoreny = test;
    if (fd < 0 && errno == EEXIST) {
        std::string vzor = (cesta / "__arx_write_test.XXXXXX").native();
        // mkostemp writes the chosen name into vzor, so the path to remove is taken from it only
        // after the call.
        fd = ::mkostemp(vzor.data(), O_CLOEXEC);
        vytvoreny = vzor;
    }
    if (fd < 0) {
        chyba = errno;
        return false;
    }
    // Failures of the write, the close or the removal do not count: a folder where the file
    // could be made is one to write in, and the save gives the real reason of what fails.
    [[maybe_unused]] const ssize_t zapsano = ::write(fd, "test", 4);
    ::close(fd);
    os::removeFileQuietly(vytvoreny); // a test file that stays is not reported
    chyba = 0;
    return true;
}

bool JeAdresarZapisovatelny(const std::filesystem::path& cesta)
{
    if (cesta.empty())
        return false;
    if (os::pathKind(cesta) != os::PathKind::Directory)
        return false;
    return ZkusZapsatDoAdresare(cesta);
}

namespace {

// Decimal comma, no grouping: numbers in Czech files read and write as "12,5".
class CeskaCisla : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return ""; }
};
class CeskaCislaW : public std::numpunct<wchar_t> {
protected:
    wchar_t do_decimal_point() const override { return L','; }
    std::string do_grouping() const override { return ""; }
};

// Names are compared without regard to case, '-', '_' and spaces, while the dot stays:
// "en_US.UTF-8" and "en-us.utf8" both give "enus.utf8".
std::string klic(const std::string& nazev)
{
    std::string k;
    // tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char c : nazev)
        if (c != '-' && c != '_' && c != ' ')
            k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return k;
}

enum class Druh { Klasicky, Cesky };

Druh druhLocale(const std::string& nazev)
{
    // Entries in both tables must have the form that klic produces, or they never match.
    static const char* const klasicke[] = {"c", "posix", "enus.utf8", "enus", "englishunitedstates.1252"};
    static const char* const ceske[] = {"czechczechia.1250", "cscz", "cscz.utf8", "czechczechrepublic.1250"};
    const std::string k = klic(nazev);
    for (const char* n : klasicke)
        if (k == n)
            return Druh::Klasicky;
    for (const char* n : ceske)
        if (k == n)
            return Druh::Cesky;
    throw std::runtime_error("bad locale name");
}

std::string g_jmenoPracovnihoLocale = "C";

} // namespace

std::locale VytvorLocale(const std::string& nazev)
{
    if (druhLocale(nazev) == Druh::Klasicky)
        return std::locale::classic();
    // Each locale constructor replaces one facet, so two are nested to serve both char and wchar_t
    // streams. The locale objects count the references to the new facets and delete them.
    return std::locale(std::locale(std::locale::classic(), new CeskaCisla), new CeskaCislaW);
}

void NastavPracovniLocale(const std::string& nazev)
{
    // Called only for its exception: an unknown name throws before the assignment.
    druhLocale(nazev);
    g_jmenoPracovnihoLocale = nazev;
}

const std::string& JmenoPracovnihoLocale()
{
    // The reference is to the live name, so a later NastavPracovniLocale changes what its holder
    // reads.
    return g_jmenoPracovnihoLocale;
}

std::locale PracovniLocale()
{
    // A stream imbued with this object keeps it when the working locale changes later.
    return VytvorLocale(g_jmenoPracovnihoLocale);
}
