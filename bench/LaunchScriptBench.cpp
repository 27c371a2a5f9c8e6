// What building and writing the launch script costs, next to one plain write of a file of the same size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/LaunchScript.h"
#include "os/Files.h"
#include "os/KeyStore.h"
#include "os/memory/MemoryKeyStore.h"
#include "game/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// One folder for the run, so that both writes land on the same disk; and a
// store in memory, so that the figures are the script's and not the settings file's.
class ScriptScratch {
public:
    // The scratch folder, made current again: other benchmarks change folders too.
    static ScriptScratch& Enter() {
        static ScriptScratch scratch;
        fs::current_path(scratch.root_);
        return scratch;
    }
    ~ScriptScratch() {
        os::InstallUserKeyStore(nullptr);
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(root_, ignored);
    }

    // The longest script: every condition true, limits stored.
    game::LaunchInputs Inputs() const {
        game::LaunchInputs inputs;
        inputs.TeamPlay = inputs.Enabledmflags = inputs.Fragcheckbox = inputs.Timecheckbox = true;
        inputs.Custommapbox = true;
        inputs.MapBox = "mymap.bsp";
        inputs.BotSlider = 50;
        return inputs;
    }

private:
    ScriptScratch() : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "kestrix-script-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        os::InstallUserKeyStore(&keys_);
        game::SettingsStore store;
        store.Open();
        store.WriteValue(game::Value::Total, "983039");
        store.WriteValue(game::Value::Fragbar, "50");
        store.WriteValue(game::Value::Timebar, "30");
        store.Close();
    }

    os::memory::MemoryKeyStore keys_;
    fs::path previous_;
    std::string root_;
};

std::string Bytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

void BM_BuildLaunchScript(benchmark::State& state) {
    auto& scratch = ScriptScratch::Enter();
    const auto inputs = scratch.Inputs();
    game::SettingsStore store;
    store.Open();
    for (auto _ : state) {
        auto lines = game::BuildLaunchScript(inputs, store);
        benchmark::DoNotOptimize(lines.data());
    }
    store.Close();
}
BENCHMARK(BM_BuildLaunchScript)->Repetitions(9)->ReportAggregatesOnly(true);

// What a launch does with the script: open the store, build, write "kestrix.tmp", close.
void BM_BuildAndWriteLaunchScript(benchmark::State& state) {
    auto& scratch = ScriptScratch::Enter();
    const auto inputs = scratch.Inputs();
    for (auto _ : state) {
        game::SettingsStore store;
        store.Open();
        game::WriteLaunchScript(game::BuildLaunchScript(inputs, store));
        store.Close();
    }
}
BENCHMARK(BM_BuildAndWriteLaunchScript)->Repetitions(9)->ReportAggregatesOnly(true);

// The same, in a baseq2 that someone filled with 200,000 FIFOs of the temporaries' pattern:
// the clean-up's work is bounded, so the write costs little more than in an empty folder.
void BM_WriteLaunchScriptBesideLookAlikes(benchmark::State& state) {
    auto& scratch = ScriptScratch::Enter();
    const auto inputs = scratch.Inputs();
    fs::create_directory("crowded");
    const auto count = static_cast<std::uint32_t>(state.range(0));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = "crowded/" + os::TemporaryNameOf("kestrix.tmp", i * 2654435761u);
        if (::mkfifo(name.c_str(), 0644) != 0 && errno != EEXIST) {
            state.SkipWithError("cannot plant the FIFOs");
            return;
        }
    }
    fs::current_path("crowded");
    for (auto _ : state) {
        game::SettingsStore store;
        store.Open();
        game::WriteLaunchScript(game::BuildLaunchScript(inputs, store));
        store.Close();
    }
    fs::current_path("..");
    fs::remove_all("crowded");
}
BENCHMARK(BM_WriteLaunchScriptBesideLookAlikes)->Arg(200000)->Unit(benchmark::kMillisecond);

// The floor: the same bytes written by hand with one open, one write and one close.
void BM_PlainWriteOfTheSameSize(benchmark::State& state) {
    auto& scratch = ScriptScratch::Enter();
    game::SettingsStore store;
    store.Open();
    const std::string bytes = Bytes(game::BuildLaunchScript(scratch.Inputs(), store));
    store.Close();
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        const int fd = ::open("plain.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("plain write failed");
        }
        if (fd >= 0) ::close(fd);
    }
}
BENCHMARK(BM_PlainWriteOfTheSameSize)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
