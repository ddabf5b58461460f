// autoplay: plays the game's levels headless with no recorded input, deciding each frame whether to
// hold from what the level shows (see Driver.h), and prints one line per level: how often the driver
// wins over a set of seeds, its time to the finish, its fares and its closest miss, and how often the
// naive policies (always hold, never hold, hold and let go at random) win the same seeds. The exit
// status is 1 when the driver wins fewer than --min-wins seeds of some level.
//
// With --human it plays the human model instead (HumanDriver.h), as a first-time and as a practised
// player, and prints per level and profile the share of seeds won, the median share of the road
// reached and the median time of the wins; --min, --max and --max-rise set win rates it must keep
// (exit status 1 otherwise).
//
// With --warnings it prints instead, as a Markdown table, how early the driver's runs let a player
// know of each cross-traffic car the taxi might meet: seen on screen or marked at the view's edge,
// against seen on screen alone (see WarningLeads.h). scripts/levels-table puts it in docs/levels.md.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneLibrary.h"
#include "game/GameRuntime.h"
#include "tools/autoplay/HumanTable.h"
#include "tools/autoplay/LevelRun.h"

namespace {

using autoplay::median;

struct Options {
    std::string content;
    int firstLevel = 1, lastLevel = 0;  // 0: the build's last level
    int seeds = 0;                      // 0: 10 for the driver, 100 for the human model
    std::uint64_t firstSeed = 1;
    bool human = false;
    int jobs = 1;
    bool markdown = false;
    std::vector<autoplay::WinRateRule> rules;
    int minWins = 0;
    bool naive = true;
    bool verbose = false;
    bool warnings = false;
    std::string scripts;  // where to write each level's winning input script for the first seed
};

const char* kUsage =
    "usage: autoplay [options]\n"
    "  --content DIR     the game's content folder (default: found beside the binary)\n"
    "  --level N         play only level N (a build index)\n"
    "  --levels A-B      play levels A to B (default: every level of the build)\n"
    "  --seeds K         seeds per level, from --first-seed on (default 10; 100 with --human)\n"
    "  --first-seed S    the first seed (default 1)\n"
    "  --min-wins W      exit 1 when the driver wins fewer than W seeds of a level\n"
    "  --no-naive        skip the naive policies\n"
    "  --write-scripts D write the driver's won run of the first seed as D/Level<n>.json (with\n"
    "                    --human: each profile's run of it, won or lost, as D/Level<n>.<profile>.json)\n"
    "  --verbose         print the driver's holds and releases and every run\n"
    "  --human           play the human model (first-time and practised player) instead\n"
    "  --jobs N          with --human: play in N worker processes (default 1)\n"
    "  --markdown        with --human: print the table as docs/levels.md shows it\n"
    "  --min P:L:R       with --human: exit 1 when profile P (first-time, practised) wins less\n"
    "                    than R percent of level L (a number or 'last'); may be repeated\n"
    "  --max P:L:R       ... wins more than R percent of level L\n"
    "  --max-rise P:R    ... wins more than R points more of a level than of the level before\n"
    "  --warnings        print how early the driver's runs saw each car coming (Markdown)\n";

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--content") {
            o.content = value();
        } else if (a == "--level") {
            o.firstLevel = o.lastLevel = std::stoi(value());
        } else if (a == "--levels") {
            const std::string v = value();
            const auto dash = v.find('-');
            o.firstLevel = std::stoi(v.substr(0, dash));
            o.lastLevel = dash == std::string::npos ? o.firstLevel : std::stoi(v.substr(dash + 1));
        } else if (a == "--seeds") {
            o.seeds = std::stoi(value());
        } else if (a == "--first-seed") {
            o.firstSeed = std::stoull(value());
        } else if (a == "--min-wins") {
            o.minWins = std::stoi(value());
        } else if (a == "--no-naive") {
            o.naive = false;
        } else if (a == "--write-scripts") {
            o.scripts = value();
        } else if (a == "--warnings") {
            o.warnings = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--human") {
            o.human = true;
        } else if (a == "--jobs") {
            o.jobs = std::stoi(value());
        } else if (a == "--markdown") {
            o.markdown = true;
        } else if (a == "--min") {
            o.rules.push_back(autoplay::WinRateRule::parse(autoplay::WinRateRule::Kind::atLeast, value()));
        } else if (a == "--max") {
            o.rules.push_back(autoplay::WinRateRule::parse(autoplay::WinRateRule::Kind::atMost, value()));
        } else if (a == "--max-rise") {
            o.rules.push_back(autoplay::WinRateRule::parse(autoplay::WinRateRule::Kind::riseAtMost, value()));
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return false;
        } else {
            throw std::runtime_error("unknown option '" + a + "' (see --help)");
        }
    }
    if (o.seeds == 0) o.seeds = o.human ? 100 : 10;
    if (o.seeds < 1 || o.firstLevel < 1) throw std::runtime_error("--seeds and the levels start at 1");
    if (o.jobs < 1) throw std::runtime_error("--jobs starts at 1");
    return true;
}

// The share of leads of at least the target, the least and the median, for the warnings table.
std::string leadCells(const std::vector<double>& leads) {
    if (leads.empty()) return "- | - | -";
    const auto met = std::count_if(leads.begin(), leads.end(), [](double lead) {
        return lead >= autoplay::WarningLeads::kMeetSeconds - 1e-6;
    });
    char text[64];
    std::snprintf(text, sizeof text, "%.0f%% | %.2f | %.2f", 100.0 * static_cast<double>(met) / leads.size(),
                  *std::min_element(leads.begin(), leads.end()), autoplay::median(leads));
    return text;
}

int runWarnings(const Options& options, const std::filesystem::path& content, int lastLevel) {
    std::printf(
        "| level | district | cars | known %.1f s ahead | least s | median s | on screen %.1f s ahead | "
        "least s | median s |\n",
        autoplay::WarningLeads::kMeetSeconds, autoplay::WarningLeads::kMeetSeconds);
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    std::vector<double> allKnown, allScreen;
    for (int level = options.firstLevel; level <= lastLevel; ++level) {
        std::vector<double> known, screen;
        for (int s = 0; s < options.seeds; ++s) {
            autoplay::RunSettings settings;
            settings.content = content;
            settings.level = level;
            settings.seed = options.firstSeed + s;
            settings.measureWarnings = true;
            for (const autoplay::WarningLead& lead : autoplay::playLevel(settings).leads) {
                known.push_back(lead.known);
                screen.push_back(lead.onScreen);
            }
        }
        allKnown.insert(allKnown.end(), known.begin(), known.end());
        allScreen.insert(allScreen.end(), screen.begin(), screen.end());
        std::printf("| %d | %s | %zu | %s | %s |\n", level,
                    autoplay::levelFacts(content, level).district.c_str(), known.size(),
                    leadCells(known).c_str(), leadCells(screen).c_str());
        std::fflush(stdout);
    }
    std::printf("| all | | %zu | %s | %s |\n", allKnown.size(), leadCells(allKnown).c_str(),
                leadCells(allScreen).c_str());
    return 0;
}

int run(const Options& options, const char* argv0) {
    const auto content = moltrip::findContentDir(options.content, argv0);
    engine::Log::setMinimumLevel(engine::LogLevel::error);
    int lastLevel = options.lastLevel;
    if (lastLevel == 0) {
        moltrip::RuntimeOptions runtime;
        runtime.contentDir = content;
        moltrip::GameRuntime game(runtime);
        lastLevel = game.scenes().sceneCount() - 1;
    }
    if (options.warnings) return runWarnings(options, content, lastLevel);
    if (options.human) {
        autoplay::HumanTableOptions human;
        human.content = content;
        human.firstLevel = options.firstLevel;
        human.lastLevel = lastLevel;
        human.seeds = options.seeds;
        human.firstSeed = options.firstSeed;
        human.jobs = options.jobs;
        human.markdown = options.markdown;
        human.verbose = options.verbose;
        human.scripts = options.scripts;
        human.rules = options.rules;
        return autoplay::humanTable(human);
    }

    std::printf("%-5s %-12s %8s %5s %6s | %-7s %8s %7s %8s | %-12s %-12s %-12s\n", "level", "district",
                "stations", "lanes", "road", "driver", "time", "fares", "closest", "always hold",
                "never hold", "random");
    std::printf("%-5s %-12s %8s %5s %6s | %-7s %8s %7s %8s | %-12s %-12s %-12s\n", "", "", "", "", "m",
                "wins", "median s", "median", "miss m", "wins, road", "wins, road", "wins, road");
    bool enough = true;
    for (int level = options.firstLevel; level <= lastLevel; ++level) {
        const autoplay::LevelFacts facts = autoplay::levelFacts(content, level);
        int wins = 0;
        std::vector<double> times, fares;
        float closest = 1e9f;
        int naiveWins[3] = {0, 0, 0};
        std::vector<double> naiveProgress[3];
        for (int s = 0; s < options.seeds; ++s) {
            autoplay::RunSettings settings;
            settings.content = content;
            settings.level = level;
            settings.seed = options.firstSeed + s;
            settings.verbose = options.verbose;
            settings.keepScript = s == 0 && !options.scripts.empty();
            const autoplay::RunResult result = autoplay::playLevel(settings);
            if (settings.keepScript) {
                const std::string file = options.scripts + "/Level" + std::to_string(level) + ".json";
                if (!result.won) {
                    std::fprintf(stderr, "autoplay: level %d was not won with seed %llu; %s left as it was\n",
                                 level, static_cast<unsigned long long>(settings.seed), file.c_str());
                } else if (std::FILE* out = std::fopen(file.c_str(), "w")) {
                    std::fputs(result.script.c_str(), out);
                    std::fclose(out);
                } else {
                    throw std::runtime_error("cannot write " + file);
                }
            }
            if (options.verbose)
                std::printf("level %d seed %llu: %s after %.1f s, $%d, closest %.2f m\n", level,
                            static_cast<unsigned long long>(settings.seed),
                            result.won       ? "won"
                            : result.crashed ? "crashed"
                                             : "timed out",
                            result.seconds, result.fares, result.closestMiss);
            closest = std::min(closest, result.closestMiss);
            if (result.won) {
                ++wins;
                times.push_back(result.seconds);
                fares.push_back(result.fares);
            }
            if (!options.naive) continue;
            const autoplay::Policy naive[3] = {autoplay::Policy::alwaysHold, autoplay::Policy::neverHold,
                                               autoplay::Policy::random};
            for (int p = 0; p < 3; ++p) {
                settings.policy = naive[p];
                settings.verbose = false;
                const autoplay::RunResult naiveRun = autoplay::playLevel(settings);
                if (naiveRun.won) ++naiveWins[p];
                naiveProgress[p].push_back(naiveRun.progress);
            }
        }
        const auto share = [&](int n) { return std::to_string(n) + "/" + std::to_string(options.seeds); };
        // A naive policy's wins and how far along the road it gets, in the middle of its runs.
        const auto naiveText = [&](int p) -> std::string {
            if (!options.naive) return "-";
            char text[32];
            std::snprintf(text, sizeof text, "%s %3.0f%%", share(naiveWins[p]).c_str(),
                          median(naiveProgress[p]) * 100);
            return text;
        };
        char closestText[16];
        if (closest >= 1e8f) {
            std::snprintf(closestText, sizeof closestText, "-");
        } else {
            std::snprintf(closestText, sizeof closestText, "%.2f", closest);
        }
        std::printf("%-5d %-12s %8d %5d %6.0f | %-7s %8.1f %7.0f %8s | %-12s %-12s %-12s\n", level,
                    facts.district.c_str(), facts.stations, facts.lanes, facts.roadLength,
                    share(wins).c_str(), median(times), median(fares), closestText, naiveText(0).c_str(),
                    naiveText(1).c_str(), naiveText(2).c_str());
        std::fflush(stdout);
        if (wins < options.minWins) enough = false;
    }
    if (!enough)
        std::fprintf(stderr, "autoplay: the driver won fewer than %d seeds of a level\n", options.minWins);
    return enough ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options options;
        if (!parse(argc, argv, options)) return 0;
        return run(options, argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "autoplay: %s\n", e.what());
        return 2;
    }
}
