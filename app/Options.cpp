/*
 * Turns the command line into an Options value, or into a one-line error and no options at all.
 * parseOptions() walks the arguments once, and the small parsers above it accept a value only when
 * the whole text fits. Rules that join several options wait until the walk is over, so the order
 * of the options does not matter. Defaults come from Options itself, and a repeated option that
 * takes a value keeps its last one.
 */
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace moltrip {
namespace {

// Succeeds only if the number uses up the whole text: "12" passes, while "12x" stops at the x and
// fails. Empty text, a leading space or plus sign, and a number too large for T fail too. out may
// already hold 12 when "12x" is refused, so callers must not use it after a failure.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The shortest frame a run may ask for: below it game time hardly moves, and a float frame
// duration rounds towards nothing.
constexpr double kShortestFrame = 0.001;

// Plain decimal or exponent notation, nothing before or after it; from kShortestFrame to 1 second.
// (strtod after a check of the characters, since not every standard library reads a double with
// from_chars: the browser build's does not.)
bool parseSeconds(const std::string& text, double& out) {
    // strtod alone would also take leading spaces, "inf", "nan" and hexadecimal. The test of the
    // first character rules out a sign in front, while "1e-3" still passes.
    const bool plain = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos &&
                       (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.');
    if (!plain) return false;
    char* end = nullptr;
    // strtod sets errno when a value is out of range but never clears it, so an older error would
    // make a good number fail.
    errno = 0;
    const double seconds = std::strtod(text.c_str(), &end);
    // The end check catches text made of allowed characters that is not one number: "1e" stops
    // after the 1, and "1.2.3" after 1.2.
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    if (!(seconds >= kShortestFrame && seconds <= 1)) return false;
    out = seconds;
    return true;
}

// "360x640": each side from kSmallestSide to kLargestSide.
constexpr int kSmallestSide = 90, kLargestSide = 8192;
// "360x640" splits at index 3 into "360" and "640". "360x" fails on its empty half, and
// "360x640x2" because "640x2" is not a number. Since each side must be at least 90, a width or
// height of 0 in Options can only mean that no size was given.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    if (w < kSmallestSide || w > kLargestSide || h < kSmallestSide || h > kLargestSide) return false;
    // Set only once both sides have passed, so a refused size leaves the caller's values as they
    // were.
    width = w;
    height = h;
    return true;
}

}  // namespace

// The defaults and limits in this text are written by hand, so a change to Options, kShortestFrame
// or the size limits has to be repeated here and in the messages of parseOptions().
std::string usage() {
    return "usage: moltrip [options]\n"
           "  --help              show this help\n"
           "  --version           show the version\n"
           "  --headless          run without a window or sound, frame by frame\n"
           "  --scene N           open the scene with build index N (default 0, the boot scene)\n"
           "  --scene-file PATH   open a scene file by content path, e.g. Demo/Moments.json\n"
           "  --frames K          headless: run K frames (default 600); --no-vsync: close after K\n"
           "  --frame-time S      seconds of game time per frame, 0.001 to 1 (headless default 1/60; a\n"
           "                      window on vsync shows one such frame per display frame, so a run\n"
           "                      repeats frame for frame at the display's pace)\n"
           "  --window WxH        the window's size, e.g. 360x640 (headless: the output's pixels)\n"
           "  --no-vsync          window: run frames as fast as they go, each of --frame-time, so a\n"
           "                      window run repeats like a headless one\n"
           "  --seed S            seed of the random source (headless default 1; a window draws one)\n"
           "  --data-dir DIR      keep saved data in DIR (also MOLTRIP_DATA_DIR)\n"
           "  --content DIR       read the game's content from DIR\n"
           "  --screenshot FILE   headless: write a PNG of the last frame\n"
           "  --input FILE        headless: play an input script, or a replay frame for frame\n"
           "  --record FILE       window: record the run's input to a replay file for --input\n"
           "  --replay-into-data-dir  headless: a replay's recorded saved values go into the data\n"
           "                      folder (by default they stay in memory and the folder is left alone)\n"
           "  --verbose           log what happens\n";
}

// Each way out without options sets error first. --help and --version do not end the walk, so a
// mistake elsewhere on the line is still reported in their place.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Kept by name rather than refused on sight, because --headless may come later: "--screenshot
    // a.png --headless" is valid.
    std::string headlessOnly;  // the first option given that only a headless run uses
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option. Whatever stands there is the value, even if
        // it looks like an option: "--scene-file --verbose" names a file called "--verbose".
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // An empty value is a mistake in a script, not a way to say "not given".
            if (args[i + 1].empty()) {
                error = a + " needs a value, and it was given an empty one";
                return false;
            }
            // Moving i on here makes the loop skip the value. a still refers to the option, so
            // later messages name the right one.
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
            // Recorded apart from the number, since "--frames 600" could not otherwise be told
            // from the default of 600, and the last check below needs to know.
            o.framesGiven = true;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames wants a number of frames, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frame-time") {
            o.frameTimeGiven = true;
            if (!value(v)) return std::nullopt;
            if (!parseSeconds(v, o.frameTime)) {
                error = "--frame-time wants seconds from 0.001 to 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The seed is unsigned and 64 bits wide, so "-1" is refused and 0 is accepted.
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
            if (headlessOnly.empty()) headlessOnly = a;
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--input") {
            if (headlessOnly.empty()) headlessOnly = a;
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--replay-into-data-dir") {
            if (headlessOnly.empty()) headlessOnly = a;
            o.replayIntoDataDir = true;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.width, o.height)) {
                error = "--window wants a size such as 360x640, each side from 90 to 8192, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // Options that would change nothing are refused rather than ignored.
    if (o.headless && !o.vsync) {
        error = "--no-vsync is for a window; a headless run has no vsync";
        return std::nullopt;
    }
    if (o.headless && !o.record.empty()) {
        error = "--record is for a window; a headless run replays with --input";
        return std::nullopt;
    }
    // Names the first such option on the line: "--input a --screenshot b" without --headless
    // complains about --input.
    if (!o.headless && !headlessOnly.empty()) {
        error = headlessOnly + " only applies to a headless run (add --headless)";
        return std::nullopt;
    }
    // Only a headless run gets this far with the flag set, as the check above has refused it for a
    // window.
    if (o.replayIntoDataDir && o.input.empty()) {
        error = "--replay-into-data-dir needs a replay to play (--input FILE)";
        return std::nullopt;
    }
    // With --no-vsync the same option is accepted and sets when the window closes.
    if (!o.headless && o.vsync && o.framesGiven) {
        error = "--frames in a window needs --no-vsync (a window on vsync runs until it is closed)";
        return std::nullopt;
    }
    return o;
}

bool checkDataFolderVariable(const char* name, const char* value, std::string& error) {
    // Both an unset variable (null) and one with text pass; only an empty string goes on to the
    // error.
    if (!value || *value) return true;
    error = std::string(name) + " is set but empty; name a folder, or unset it for the usual one";
    return false;
}

}  // namespace moltrip
