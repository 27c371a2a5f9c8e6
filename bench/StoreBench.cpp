// What the settings file store costs at start-up and per read, next to plain writes of a file of the same size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "os/KeyStore.h"
#include "os/posix/FileKeyStore.h"
#include "game/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// One folder for the run, below the system's temporary folder, so that the store and the
// plain writes land on the same disk; the file store installed as the program's store.
class StoreScratch {
public:
    static StoreScratch& Get() {
        static StoreScratch scratch;
        os::InstallUserKeyStore(&scratch.store_);
        return scratch;
    }
    ~StoreScratch() {
        os::InstallUserKeyStore(nullptr);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const fs::path& Root() const { return root_; }
    fs::path Folder() const { return root_ / "kestrix"; }
    fs::path File() const { return Folder() / "settings.reg"; }
    // The size of the settings file that the first start's reset writes.
    std::size_t ResetFileSize() {
        fs::remove_all(Folder());
        game::ResetGameplayValues();
        return static_cast<std::size_t>(fs::file_size(File()));
    }
    // A store as a previous start left it: the reset values and a game directory.
    void Prepare() {
        game::ResetGameplayValues();
        game::SettingsStore store;
        store.Open();
        store.WriteValue(game::Value::Quakelocation, "/home/player/games/quake2");
        store.Close();
    }

private:
    StoreScratch() : root_(MakeRoot()), store_((root_ / "kestrix" / "settings.reg").string()) {}

    static fs::path MakeRoot() {
        std::string pattern = (fs::temp_directory_path() / "kestrix-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    fs::path root_;
    os::FileKeyStore store_;
};

// The first start: no folder, no file.
void BM_ResetFirstRun(benchmark::State& state) {
    auto& scratch = StoreScratch::Get();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(scratch.Folder());
        state.ResumeTiming();
        game::ResetGameplayValues();
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(scratch.File()));
}
BENCHMARK(BM_ResetFirstRun)->Unit(benchmark::kMicrosecond);

// A start after a gameplay OK: the reset changes values, so the file is replaced.
void BM_ResetAfterGameplayOk(benchmark::State& state) {
    auto& scratch = StoreScratch::Get();
    scratch.Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        game::SettingsStore store;
        store.Open();
        store.WriteValue(game::Value::Nohealth, "1");
        store.Close();
        state.ResumeTiming();
        game::ResetGameplayValues();
    }
}
BENCHMARK(BM_ResetAfterGameplayOk)->Unit(benchmark::kMicrosecond);

// Every later start: the file already holds the reset texts, so nothing is written.
void BM_ResetRepeatRun(benchmark::State& state) {
    auto& scratch = StoreScratch::Get();
    scratch.Prepare();
    for (auto _ : state) game::ResetGameplayValues();
}
BENCHMARK(BM_ResetRepeatRun)->Unit(benchmark::kMicrosecond);

// One handler's read: Open, ReadValue, Close.
void BM_ReadValue(benchmark::State& state) {
    auto& scratch = StoreScratch::Get();
    scratch.Prepare();
    for (auto _ : state) {
        game::SettingsStore store;
        store.Open();
        benchmark::DoNotOptimize(store.ReadValue(game::Value::Quakelocation, ""));
        store.Close();
    }
}
BENCHMARK(BM_ReadValue)->Unit(benchmark::kMicrosecond);

// The yardsticks: one plain write of a file of the settings file's size in the same
// folder, without and with the flush to disk that an atomic replacement needs.
void PlainWrite(benchmark::State& state, bool flush) {
    auto& scratch = StoreScratch::Get();
    const std::string bytes(scratch.ResetFileSize(), 'x');
    const std::string path = (scratch.Root() / "plain.txt").string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            (flush && ::fsync(fd) != 0)) {
            state.SkipWithError("plain write failed");
        }
        if (fd >= 0) ::close(fd);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
void BM_PlainWrite(benchmark::State& state) { PlainWrite(state, false); }
void BM_PlainWriteFlushed(benchmark::State& state) { PlainWrite(state, true); }
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWriteFlushed)->Unit(benchmark::kMicrosecond);

}  // namespace
