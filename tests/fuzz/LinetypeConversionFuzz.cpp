// The files of the linetype conversion: the conversion table (lines "new;old;old...") and
// the linetype names of a .lin file as the conversion reads them. Any bytes are read.
#include "FuzzSupport.h"

#include "_Spolecny/CVyxSet.h"

#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = vxfuzz::bytes(data, size);
    PrevodniTabulkaStylu tabulka;
    tabulka.NactiPrevodTypuCarZBajtu(std::string(bytes));
    std::set<std::wstring> nazvy;
    CtiNazvyTypuCarZBajtu(bytes, nazvy);
    return 0;
}
