// What the custom map list over a crowded maps folder and a large roster load cost, each next to a plain read of the same data.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <clocale>
#include <string>
#include <vector>

#include "os/Files.h"
#include "forms/Forms.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMapFiles = 10000;
constexpr std::size_t kRosterBytes = std::size_t{16} << 20;

// One scratch folder for the whole run: maps/ with the map files, and two rosters that differ
// only in their line ends (LF ends are rewritten to CR LF by the load, CR LF ends are kept).
class Scratch {
public:
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }
    const std::string& Root() const { return root_; }
    std::string Maps() const { return root_ + "/maps"; }

    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

private:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "kestrix-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directory(Maps());
        // Names in mixed letter case, so that the case-blind match and sort have work to do.
        for (int i = 0; i < kMapFiles; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, i % 3 == 0 ? "/DM%05d.BSP" : "/dm%05d.bsp", (i * 7919) % 100000);
            std::ofstream(Maps() + name).put('\0');
        }
        WriteRoster("bot-lf.cfg", "\n");
        WriteRoster("bot-crlf.cfg", "\r\n");
    }

    void WriteRoster(const char* name, const char* lineEnd) {
        std::string text;
        text.reserve(kRosterBytes + 64);
        for (int n = 0; text.size() < kRosterBytes; ++n) {
            text += "bot \"Grunt" + std::to_string(n) + "\" male/grunt " + std::to_string(n % 4) +
                    " 1.0 \xe9quipe";  // one Latin-1 byte a line, as rosters from Windows have
            text += lineEnd;
        }
        std::ofstream(root_ + "/" + name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    std::string root_;
};

void EnterFolder(const std::string& folder) {
    if (::chdir(folder.c_str()) != 0) throw std::runtime_error("cannot enter " + folder);
}

// The custom map list as "Use Custom Maps" reads it: change into the folder, keep the plain
// *.bsp files, sort without regard to case; in the C locale (range 0) or C.UTF-8 (range 1),
// whose collation the sort then follows.
void BM_CustomMapList(benchmark::State& state) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, state.range(0) == 0 ? "C" : "C.UTF-8") == nullptr) {
        state.SkipWithError("no such locale");
        return;
    }
    const std::string maps = Scratch::Get().Maps();
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> names = os::ListPlainFiles(maps, ".bsp");
        found = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    std::setlocale(LC_ALL, before.c_str());
    if (found != static_cast<std::size_t>(kMapFiles)) state.SkipWithError("the list missed files");
    state.SetItemsProcessed(state.iterations() * kMapFiles);
}
BENCHMARK(BM_CustomMapList)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same folder read plainly: every name, no filter, no sort.
void BM_PlainFolderRead(benchmark::State& state) {
    const std::string maps = Scratch::Get().Maps();
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(maps.c_str());
        if (dir == nullptr) {
            state.SkipWithError("opendir failed");
            break;
        }
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * kMapFiles);
}
BENCHMARK(BM_PlainFolderRead)->Unit(benchmark::kMillisecond);

const char* RosterName(const benchmark::State& state) {
    return state.range(0) == 0 ? "bot-lf.cfg" : "bot-crlf.cfg";
}

// "Edit Bots" loading the roster into the editor's memo (memory backend: no widget).
void BM_MemoLoadRoster(benchmark::State& state) {
    EnterFolder(Scratch::Get().Root());
    forms::TForm form("EditBots");
    auto* memo = form.Add<forms::TMemo>(nullptr, "Memo1", {0, 0, 289, 193});
    for (auto _ : state) {
        memo->LoadFromFile(RosterName(state));
        benchmark::DoNotOptimize(memo->Text().data());
        state.PauseTiming();
        memo->SetText("");  // an unchanged text would be kept without a copy
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kRosterBytes));
}
BENCHMARK(BM_MemoLoadRoster)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond);

// The same file read plainly into a string of its size, in one read.
void BM_PlainFileRead(benchmark::State& state) {
    EnterFolder(Scratch::Get().Root());
    for (auto _ : state) {
        std::FILE* file = std::fopen(RosterName(state), "rb");
        if (file == nullptr) {
            state.SkipWithError("fopen failed");
            break;
        }
        struct stat info;
        ::fstat(::fileno(file), &info);
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (got != bytes.size()) state.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kRosterBytes));
}
BENCHMARK(BM_PlainFileRead)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
