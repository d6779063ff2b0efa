// The LISP reader of the command line: any text is one expression or a syntax error; the
// literals read print as a LISP prints them.
#include "FuzzSupport.h"

#include "host/Value.h"
#include "os/Text.h"

namespace {

void print(const host::LispExpression& e)
{
    if (e.kind == host::LispExpression::Kind::Literal)
        (void)e.literal.print();
    for (const host::LispExpression& a : e.arguments)
        print(a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        print(host::readLisp(os::fromUtf8(vxfuzz::bytes(data, size))));
    } catch (const host::LispSyntaxError&) {
    }
    return 0;
}
