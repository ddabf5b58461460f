/*
 * Turns a range of levels, the two human profiles and a run of seeds into one flat job list, plays
 * it, and boils the records down to a win rate and two medians for each level and profile. A
 * record carries its job's index, so workers may finish in whatever order they like and the
 * results still land in the right place. The table goes to stdout first; the win-rate rules are
 * then checked against the same cells, with broken ones named on stderr and reflected in the
 * return value. Input scripts, when asked for, are written before the table's runs begin.
 */
#include "tools/autoplay/HumanTable.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tools/autoplay/HumanDriver.h"
#include "tools/autoplay/LevelRun.h"

namespace autoplay {
namespace {

// The order matters: the table prints index 0 under the first-time heading and index 1 under the
// practised one.
const HumanProfile* const kProfiles[] = {&kFirstTimePlayer, &kPractisedPlayer};
constexpr int kProfileCount = 2;

// Runs parallel to kProfiles, since Job::profile indexes both. If the orders differed, a run would
// be reported under the other profile's name.
const Policy kPolicies[] = {Policy::firstTime, Policy::practised};

// One run's result as a worker process hands it back.
struct Record {
    // The job's index in the list, by which the parent files the record. The struct holds plain
    // numbers because its bytes go through a pipe between processes; a string or a pointer would
    // mean nothing on the other side.
    std::int32_t job = 0;
    std::int32_t won = 0;
    double seconds = 0;
    // A share from 0 to 1; humanTable turns it into percent.
    float progress = 0;
};

struct Job {
    int level = 0, profile = 0;
    std::uint64_t seed = 0;
};

Record play(const HumanTableOptions& options, const Job& job, int index) {
    RunSettings settings;
    settings.content = options.content;
    settings.level = job.level;
    settings.seed = job.seed;
    settings.policy = kPolicies[job.profile];
    settings.verbose = options.verbose;
    if (options.verbose)
        std::printf("level %d, %s, seed %llu\n", job.level, kProfiles[job.profile]->name,
                    static_cast<unsigned long long>(job.seed));
    const RunResult result = playLevel(settings);
    if (options.verbose)
        std::printf("  %s after %.1f s at %.0f%% of the road\n",
                    result.won       ? "won"
                    : result.crashed ? "crashed"
                                     : "timed out",
                    result.seconds, result.progress * 100.0);
    return {index, result.won ? 1 : 0, result.seconds, result.progress};
}

// Plays every job, spread over worker processes (the game keeps scene-wide instances, so one world
// runs per process); the records come back in job order.
std::vector<Record> playAll(const HumanTableOptions& options, const std::vector<Job>& jobs) {
    std::vector<Record> records(jobs.size());
    // At least one worker and no more than there are jobs: 8 asked for with 3 jobs gives 3, and 0
    // asked for gives 1.
    const int workers = std::max(1, std::min<int>(options.jobs, static_cast<int>(jobs.size())));
    // A single worker plays in this process, so an exception reaches the caller with its own
    // message instead of the general one at the end.
    if (workers == 1) {
        for (std::size_t j = 0; j < jobs.size(); ++j)
            records[j] = play(options, jobs[j], static_cast<int>(j));
        return records;
    }
    // A forked child inherits whatever stdout still has buffered. Emptying it first keeps a child
    // that fills and flushes its buffer from printing the parent's text again.
    std::fflush(stdout);
    std::vector<std::pair<pid_t, int>> children;
    for (int w = 0; w < workers; ++w) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) throw std::runtime_error("cannot make a pipe for a worker");
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start a worker process");
        // The child never leaves this block: it ends in _exit, so it can neither start workers of
        // its own nor return to the caller.
        if (pid == 0) {
            close(pipeEnds[0]);
            int status = 0;
            try {
                // Jobs are dealt out like cards. With 3 workers and 8 jobs, worker 0 plays 0, 3,
                // 6, worker 1 plays 1, 4, 7 and worker 2 plays 2, 5, which spreads each level's
                // neighbouring jobs over the workers.
                for (std::size_t j = w; j < jobs.size(); j += workers) {
                    const Record record = play(options, jobs[j], static_cast<int>(j));
                    if (write(pipeEnds[1], &record, sizeof record) != sizeof record) status = 3;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "autoplay: worker %d: %s\n", w, e.what());
                // The exception ends this worker's share with its later jobs unplayed; the exit
                // status tells the parent so.
                status = 2;
            }
            close(pipeEnds[1]);
            std::fflush(stderr);
            // _exit skips the exit handlers and the stdio flushing that the child inherited, which
            // is why stderr is flushed by hand just before.
            _exit(status);
        }
        // The parent must give up its copy of the write end: a read reports the end of the data
        // only once every copy is closed, so the reading loop below would otherwise wait forever.
        // Doing it before the next fork also keeps later children from inheriting it.
        close(pipeEnds[1]);
        children.push_back({pid, pipeEnds[0]});
    }
    std::size_t received = 0;
    bool failed = false;
    // Each pipe is read to its end before its child is waited for. The other way round, a child
    // stuck writing to a full pipe could never exit and both would hang.
    for (const auto& [pid, from] : children) {
        Record record;
        while (read(from, &record, sizeof record) == sizeof record) {
            if (record.job >= 0 && static_cast<std::size_t>(record.job) < records.size()) {
                records[record.job] = record;
                ++received;
            }
        }
        close(from);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    }
    // Two checks, because a worker can fail by its exit status or by records that never arrived.
    // Either way no table is made from part of the runs.
    if (failed || received != jobs.size()) throw std::runtime_error("a worker process failed");
    return records;
}

struct Cell {
    double winRate = 0;  // percent of the seeds
    double road = 0;     // median share of the road reached, percent
    double time = -1;    // median seconds of the wins; -1: none won
};

// Gives the index shared by kProfiles, kPolicies and the table's columns; an unknown name throws.
int profileIndex(const std::string& name) {
    for (int p = 0; p < kProfileCount; ++p)
        if (name == kProfiles[p]->name) return p;
    throw std::runtime_error("no profile '" + name + "' (first-time or practised)");
}

}  // namespace

// For example, "practised:last:80" gives level 0 and 80 percent, while "first-time:15" read as
// riseAtMost gives 15 points and leaves the level alone. A level or percent that doesn't start
// with a number throws from the standard conversion.
WinRateRule WinRateRule::parse(Kind kind, const std::string& text) {
    WinRateRule rule;
    rule.kind = kind;
    const auto first = text.find(':');
    if (first == std::string::npos) throw std::runtime_error("'" + text + "' is not PROFILE:...");
    rule.profile = text.substr(0, first);
    // Called only for its exception, so that a misspelt profile fails here and not after all the
    // runs have been played.
    profileIndex(rule.profile);
    std::string rest = text.substr(first + 1);
    if (kind != Kind::riseAtMost) {
        const auto second = rest.find(':');
        if (second == std::string::npos)
            throw std::runtime_error("'" + text + "' is not PROFILE:LEVEL:PERCENT");
        const std::string level = rest.substr(0, second);
        // The range of levels isn't known here, so "last" is kept as 0 and resolved when
        // humanTable checks the rule.
        rule.level = level == "last" ? 0 : std::stoi(level);
        rest = rest.substr(second + 1);
    }
    rule.percent = std::stod(rest);
    return rule;
}

std::string WinRateRule::describe() const {
    const std::string where = level == 0 ? "the last level" : "level " + std::to_string(level);
    char text[160];
    switch (kind) {
        case Kind::atLeast:
            std::snprintf(text, sizeof text, "%s wins at least %.0f%% of %s", profile.c_str(), percent,
                          where.c_str());
            break;
        case Kind::atMost:
            std::snprintf(text, sizeof text, "%s wins at most %.0f%% of %s", profile.c_str(), percent,
                          where.c_str());
            break;
        case Kind::riseAtMost:
            std::snprintf(text, sizeof text,
                          "%s's win rate rises at most %.0f points from a level to the next", profile.c_str(),
                          percent);
            break;
    }
    return text;
}

// Plays each level once per profile with the first seed, in this process, and replaces a script
// file that already exists. A file that can't be opened throws, and then no table is made.
void writeScripts(const HumanTableOptions& options) {
    for (int level = options.firstLevel; level <= options.lastLevel; ++level)
        for (int p = 0; p < kProfileCount; ++p) {
            RunSettings settings;
            settings.content = options.content;
            settings.level = level;
            settings.seed = options.firstSeed;
            settings.policy = kPolicies[p];
            settings.keepScript = true;
            const RunResult result = playLevel(settings);
            const std::string file =
                options.scripts + "/Level" + std::to_string(level) + "." + kProfiles[p]->name + ".json";
            std::FILE* out = std::fopen(file.c_str(), "w");
            if (!out) throw std::runtime_error("cannot write " + file);
            std::fputs(result.script.c_str(), out);
            std::fclose(out);
            std::fprintf(stderr, "autoplay: %s: %s after %.1f s\n", file.c_str(),
                         result.won       ? "won"
                         : result.crashed ? "crashed"
                                          : "timed out",
                         result.seconds);
        }
}

int humanTable(const HumanTableOptions& options) {
    if (!options.scripts.empty()) writeScripts(options);
    std::vector<Job> jobs;
    // The seed varies fastest, then the profile, then the level. With levels 1 to 2 and 100 seeds
    // from 1, job 250 is level 2, first-time, seed 51.
    for (int level = options.firstLevel; level <= options.lastLevel; ++level)
        for (int p = 0; p < kProfileCount; ++p)
            for (int s = 0; s < options.seeds; ++s) jobs.push_back({level, p, options.firstSeed + s});
    const std::vector<Record> records = playAll(options, jobs);

    const int levels = options.lastLevel - options.firstLevel + 1;
    // Rows count from zero at firstLevel: with levels 5 to 8, cells[2] is level 7.
    std::vector<std::vector<Cell>> cells(levels, std::vector<Cell>(kProfileCount));
    for (int l = 0; l < levels; ++l)
        for (int p = 0; p < kProfileCount; ++p) {
            std::vector<double> roads, times;
            int wins = 0;
            for (std::size_t j = 0; j < jobs.size(); ++j) {
                if (jobs[j].level != options.firstLevel + l || jobs[j].profile != p) continue;
                // Won runs count here too, as 100 percent. Three wins and losses at 40 and 60 give
                // a median of 100, so the figure tells how far losers get only when wins are few.
                roads.push_back(records[j].progress * 100.0);
                if (records[j].won) ++wins, times.push_back(records[j].seconds);
            }
            // The -1 is needed because median() returns 0 for an empty list, which would read as
            // wins in no time.
            cells[l][p] = {100.0 * wins / options.seeds, median(roads), times.empty() ? -1 : median(times)};
        }

    const auto seedsText = "seeds " + std::to_string(options.firstSeed) + "-" +
                           std::to_string(options.firstSeed + options.seeds - 1);
    const auto timeText = [](double t) {
        char text[16];
        if (t < 0) return std::string("-");
        std::snprintf(text, sizeof text, "%.1f", t);
        return std::string(text);
    };
    if (options.markdown) {
        std::printf("Human model, %s (`build/release/tools/autoplay --human`):\n\n", seedsText.c_str());
        for (const HumanProfile* profile : kProfiles)
            std::printf("- %s\n", describeProfile(*profile).c_str());
        std::printf(
            "\n| Level | District | First-time wins | road reached | time s | Practised wins | road "
            "reached | time s |\n|---|---|---|---|---|---|---|---|\n");
    } else {
        std::printf("human model, %s\n", seedsText.c_str());
        for (const HumanProfile* profile : kProfiles)
            std::printf("  %s\n", describeProfile(*profile).c_str());
        std::printf("%-5s %-12s | %-10s %6s %8s | %-10s %6s %8s\n", "level", "district", "first-time", "road",
                    "median s", "practised", "road", "median s");
    }
    for (int l = 0; l < levels; ++l) {
        // Opens the level once more, in this process, for its district name.
        const LevelFacts facts = levelFacts(options.content, options.firstLevel + l);
        const Cell& a = cells[l][0];
        const Cell& b = cells[l][1];
        if (options.markdown) {
            std::printf("| %d | %s | %.0f%% | %.0f%% | %s | %.0f%% | %.0f%% | %s |\n", options.firstLevel + l,
                        facts.district.c_str(), a.winRate, a.road, timeText(a.time).c_str(), b.winRate,
                        b.road, timeText(b.time).c_str());
        } else {
            std::printf("%-5d %-12s | %9.0f%% %5.0f%% %8s | %9.0f%% %5.0f%% %8s\n", options.firstLevel + l,
                        facts.district.c_str(), a.winRate, a.road, timeText(a.time).c_str(), b.winRate,
                        b.road, timeText(b.time).c_str());
        }
    }
    std::fflush(stdout);

    // Checking goes on after a broken rule, so one call names every broken one.
    bool kept = true;
    for (const WinRateRule& rule : options.rules) {
        const int p = profileIndex(rule.profile);
        if (rule.kind == WinRateRule::Kind::riseAtMost) {
            // Starts at the second level, so a table of one level has no rise to judge. From 60%
            // to 85% is a rise of 25 points and breaks a limit of 20; a fall is a negative rise.
            for (int l = 1; l < levels; ++l) {
                const double rise = cells[l][p].winRate - cells[l - 1][p].winRate;
                if (rise > rule.percent + 1e-9) {
                    std::fprintf(stderr, "autoplay: broken: %s (level %d: %.0f%%, level %d: %.0f%%)\n",
                                 rule.describe().c_str(), options.firstLevel + l - 1, cells[l - 1][p].winRate,
                                 options.firstLevel + l, cells[l][p].winRate);
                    kept = false;
                }
            }
            continue;
        }
        const int level = rule.level == 0 ? options.lastLevel : rule.level;
        if (level < options.firstLevel || level > options.lastLevel) continue;  // not played this time
        const double rate = cells[level - options.firstLevel][p].winRate;
        // The tiny allowance keeps rounding in the division from breaking a rule met exactly: "at
        // least 80" accepts 80% and rejects 79%.
        const bool broken =
            rule.kind == WinRateRule::Kind::atLeast ? rate < rule.percent - 1e-9 : rate > rule.percent + 1e-9;
        if (broken) {
            std::fprintf(stderr, "autoplay: broken: %s (%.0f%%)\n", rule.describe().c_str(), rate);
            kept = false;
        }
    }
    return kept ? 0 : 1;
}

}  // namespace autoplay
