#include "render/Walker.h"

namespace render::detail {

bool Walker::opaque(const cad::OpaqueEntity&, const Pen&, const Context&)
{
    return true;
}

} // namespace render::detail
