// The saved store's costs: a write that reaches the disk (one committed, synced transaction), a write
// of an unchanged value (skipped), and a read (from memory).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "moltrip-bench-store-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
};

void BM_WriteChangedValue(benchmark::State& state) {
    Folder folder;
    engine::SqliteStore store(folder.path);
    int value = 0;
    for (auto _ : state) store.writeInt("Money", ++value);
}
BENCHMARK(BM_WriteChangedValue)->Unit(benchmark::kMicrosecond);

// The garage rewrites every car's state when it opens: mostly the values that are already there.
void BM_WriteUnchangedValue(benchmark::State& state) {
    Folder folder;
    engine::SqliteStore store(folder.path);
    store.writeInt("CarButton3", 1);
    for (auto _ : state) store.writeInt("CarButton3", 1);
}
BENCHMARK(BM_WriteUnchangedValue);

void BM_Read(benchmark::State& state) {
    Folder folder;
    engine::SqliteStore store(folder.path);
    for (int i = 0; i < 20; ++i) store.writeInt("CarButton" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.readInt("CarButton7", 0));
}
BENCHMARK(BM_Read);

void BM_Open(benchmark::State& state) {
    Folder folder;
    {
        engine::SqliteStore store(folder.path);
        for (int i = 0; i < 20; ++i) store.writeInt("CarButton" + std::to_string(i), i);
    }
    for (auto _ : state) {
        engine::SqliteStore store(folder.path);
        benchmark::DoNotOptimize(store.readInt("Money", 0));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
