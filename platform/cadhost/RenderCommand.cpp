/*
 * Turns the command line of the picture form into one render request and an exit code. wantsRender
 * only detects the form; runRender then reads the arguments from left to right into two paths and
 * a request. The first bad argument ends the run through renderUsage with code 2 before anything
 * is rendered, while a failed rendering gives 1.
 */
#include "RenderCommand.h"

#include "render/Renderer.h"

#include "os/Paths.h"
#include "os/Text.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace cadhost {

namespace {

int renderUsage(const std::string& problem)
{
    std::cerr << "cadhost: " << problem << "\n"
              << "použití: cadhost --open vstup.dxf --render výstup.png [--size ŠxV] [--view extents|layout NÁZEV]\n";
    return 2;
}

// "1600x900": both between 1 and 16384.
bool parseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find_first_of("xX");
    // The x needs something on both sides: "x900" and "1600x" fail here. In "10x20x30" the split
    // is at the first x, and "20x30" then fails the digit check.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    auto number = [](const std::string& s, int& out) {
        // Five digits at most keep std::stoi from overflowing and throwing; the range check after
        // it turns down 0 and 99999.
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(s);
        return out >= 1 && out <= 16384;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

} // namespace

bool wantsRender(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--render")
            return true;
    return false;
}

int runRender(int argc, char** argv)
{
    std::optional<std::filesystem::path> open, png;
    render::ImageRequest request;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value, so the loop does not read it again as an option. "--view layout
        // NAME" calls it twice.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--open" || arg == "--render") {
            const char* v = next();
            if (!v)
                return renderUsage(arg + " potřebuje soubor");
            (arg == "--open" ? open : png) = os::pathFromUtf8(v);
        } else if (arg == "--size") {
            const char* v = next();
            int w = 0, h = 0;
            if (!v || !parseSize(v, w, h))
                return renderUsage("--size potřebuje ŠÍŘKAxVÝŠKA, obojí 1 až 16384 pixelů");
            request.size = QSize(w, h);
        } else if (arg == "--view") {
            const char* v = next();
            const std::string view = v ? v : "";
            if (view == "extents") {
                // Undoes an earlier "--view layout NAME", so the last --view counts.
                request.layout.clear();
            } else if (view == "layout") {
                const char* name = next();
                if (!name)
                    return renderUsage("--view layout potřebuje název rozvržení");
                request.layout = os::fromUtf8(name);
            } else {
                return renderUsage("--view potřebuje extents nebo layout NÁZEV");
            }
        } else {
            return renderUsage("neznámý argument " + arg + " pro --render");
        }
    }
    if (!open)
        return renderUsage("--render potřebuje --open s výkresem");
    std::string error;
    if (!render::renderDrawingFile(*open, *png, request, &error)) {
        std::cerr << "cadhost: " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace cadhost
