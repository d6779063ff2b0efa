// cadhost --open in.dxf --render out.png [--size WxH] [--view extents|layout NAME]
// renders a drawing to a PNG picture without a display and exits.
#pragma once

namespace cadhost {

// True when the arguments ask for a picture (they hold --render).
bool wantsRender(int argc, char** argv);
// Runs the picture form: 0 written, 1 failed (message on standard error), 2 bad arguments.
int runRender(int argc, char** argv);

} // namespace cadhost
