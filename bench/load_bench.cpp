// Loading benchmarks on the largest world: the loader (load_world and parse_world_file) beside
// stdio's getc and the loader's own buffered reader over the same bytes, in one run, and the
// loader's throughput as a share of getc's (and of the reader's) at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/quiet_host.h"
#include "world/world.h"

namespace {

using namespace morvel;

// The world files in the order the game reads them, with their total size.
std::vector<std::string> world_files;
int64_t world_bytes = 0;

// The baseline: every byte through the loader's own reader, nothing parsed or stored.
void BM_ReadBytes(benchmark::State& state) {
    int64_t sum = 0;
    for (auto _ : state) {
        for (const std::string& name : world_files) {
            WorldFile file;
            if (!open_world_file(file, name.c_str())) state.SkipWithError("cannot open a world file");
            for (int c = read_world_byte(file); c >= 0; c = read_world_byte(file)) sum += c;
            close_world_file(file);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * world_bytes);
}

// What loading must reach: the same files through stdio alone, one getc per byte.
void BM_GetcBytes(benchmark::State& state) {
    int64_t sum = 0;
    for (auto _ : state) {
        for (const std::string& name : world_files) {
            std::FILE* file = std::fopen(name.c_str(), "rb");
            if (file == nullptr) state.SkipWithError("cannot open a world file");
            for (int c = getc(file); c != EOF; c = getc(file)) sum += c;
            std::fclose(file);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * world_bytes);
}

// parse_world_file on every file, into freshly allocated tables.
void BM_ParseWorldFile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        reset_world();
        allocate_maps();
        state.ResumeTiming();
        for (const std::string& name : world_files) {
            const int code = parse_world_file(name.c_str());
            if (code != WORLD_OK) state.SkipWithError(("a world file does not load: " + name).c_str());
        }
    }
    state.SetBytesProcessed(state.iterations() * world_bytes);
}

// The game's load_world: the map blocks, the directory search, every file, the key.
void BM_LoadWorld(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        reset_world();
        state.ResumeTiming();
        load_world();
    }
    state.SetBytesProcessed(state.iterations() * world_bytes);
}

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetcBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWorldFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

// The console's report, and the throughputs (bytes a second) kept for the comparison at the end.
class Reporter final : public benchmark::ConsoleReporter {
public:
    explicit Reporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto found = run.counters.find("bytes_per_second");
            if (found == run.counters.end()) continue;
            // With repetitions the median counts, else the one run.
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                throughput[name] = found->second.value;
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                throughput[name] = found->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> throughput;
};

bool find_world(const char* dir) {
    std::error_code error;
    std::filesystem::current_path(dir, error);
    if (error) return false;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".MRV") == 0) {
            world_files.push_back(name);
            world_bytes += static_cast<int64_t>(entry.file_size());
        }
    }
    std::sort(world_files.begin(), world_files.end());
    return !world_files.empty();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2 || !find_world(argv[1])) {
        std::fputs("usage: load_bench [benchmark options] WORLD_DIR (a directory of *.MRV files)\n", stderr);
        return 2;
    }
    static QuietHost quiet(1);
    install_host(&quiet);
    std::printf("world: %zu files, %lld bytes\n", world_files.size(), static_cast<long long>(world_bytes));

    Reporter reporter(isatty(STDOUT_FILENO) ? Reporter::OO_Defaults : Reporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    constexpr double MIB = 1024.0 * 1024.0;
    const double baseline = reporter.throughput["BM_ReadBytes"];
    const double getc_rate = reporter.throughput["BM_GetcBytes"];
    if (baseline <= 0 || getc_rate <= 0) return 0;
    for (const char* name : {"BM_ParseWorldFile", "BM_LoadWorld"}) {
        auto found = reporter.throughput.find(name);
        if (found == reporter.throughput.end()) continue;
        const double of_getc = found->second / getc_rate;
        std::printf(
            "%s: %.1f MiB/s, %.2f of getc's %.1f MiB/s (at least 1.00 wanted): %s; %.2f of the reader's %.1f MiB/s\n",
            name, found->second / MIB, of_getc, getc_rate / MIB, of_getc >= 1.0 ? "met" : "MISSED",
            found->second / baseline, baseline / MIB);
    }
    return 0;
}
