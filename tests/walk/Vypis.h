// The model written out field by field, one line per object, with every link named by
// where its target stands in the project ("Síť/Trasa#2.t1"): two projects that write the
// same lines hold the same model. The names serve the link checks too.
#pragma once

#include <map>
#include <string>
#include <vector>

class CVyxCut;
class CVyxObj;

namespace walk {

// Every object of the project that a link may point at, with its place as its name.
struct MistaObjektu {
    std::map<const void*, std::wstring> jmena;
    // The place of the object, or "<mimo projekt>" for one the project does not hold.
    std::wstring Jmeno(const void* objekt) const;
    bool Drzi(const void* objekt) const { return objekt == nullptr || jmena.count(objekt) != 0; }
};

MistaObjektu NajdiMista(const CVyxCut& projekt);

// The lines of the model. The crossing records are never saved: `sKrizenim` false leaves
// them out (for comparing with a file). `jakoPoCteni` writes what the read of the project's
// file repairs on purpose as the read leaves it (see the source).
std::vector<std::wstring> Vypis(const CVyxCut& projekt, bool sKrizenim, bool jakoPoCteni = false);

// The first lines where two listings differ, for a failure message.
std::string Rozdil(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b, const char* nazevA,
                   const char* nazevB);

} // namespace walk
