#include "app/Options.h"

#include <charconv>

namespace moltrip {
namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseSeconds(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out > 0 && out <= 1;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string usage() {
    return "usage: moltrip [options]\n"
           "  --help              show this help\n"
           "  --version           show the version\n"
           "  --headless          run without a window or sound, frame by frame\n"
           "  --scene N           open the scene with build index N (default 0, the boot scene)\n"
           "  --scene-file PATH   open a scene file by content path, e.g. Demo/Moments.json\n"
           "  --frames K          headless: run K frames (default 600)\n"
           "  --frame-time S      headless: seconds per frame (default 1/60)\n"
           "  --seed S            seed of the random source (headless default 1; a window draws one)\n"
           "  --data-dir DIR      keep saved data in DIR (also MOLTRIP_DATA_DIR)\n"
           "  --content DIR       read the game's content from DIR\n"
           "  --screenshot FILE   headless: write a PNG of the last frame\n"
           "  --input FILE        headless: play an input script, or a replay frame for frame\n"
           "  --record FILE       window: record the run's input to a replay file for --input\n"
           "  --verbose           headless: log what happens\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.scene) || o.scene < 0) {
                error = "--scene wants a build index (0 or more), not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--scene-file") {
            if (!value(o.sceneFile)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames wants a number of frames, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            if (!parseSeconds(v, o.frameTime)) {
                error = "--frame-time wants seconds between 0 and 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.seed)) {
                error = "--seed wants a whole number, not '" + v + "'";
                return std::nullopt;
            }
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace moltrip
