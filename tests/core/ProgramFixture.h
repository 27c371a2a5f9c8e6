// What the window tests share: the memory key store and backend, the temporary folder, the program run headless.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Kestrix.h"
#include "windows/LauncherWindow.h"
#include "os/Files.h"
#include "forms/Forms.h"
#include "os/KeyStore.h"
#include "forms/memory/MemoryForms.h"
#include "os/memory/MemoryKeyStore.h"
#include "game/SettingsStore.h"
#include "tests/core/TempFolder.h"

namespace kestrix::test {

using namespace game;

inline constexpr char kTitle[] = "Kestrix Morvanel v1.1";

// A message box as one line, so that a test compares all it shows at once.
inline std::string Describe(const std::string& caption, const std::string& text, unsigned flags) {
    std::ostringstream line;
    line << caption << " | " << text << " | flags " << flags;
    return line.str();
}
// The application error box for a failure's message.
inline std::string ErrorBox(const std::string& message) {
    return Describe(kTitle, message + ".", forms::MB_OK | forms::MB_ICONSTOP);
}
// One of the program's own messages.
inline std::string OwnBox(const std::string& text) { return Describe("Error", text, forms::MB_OK); }

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        forms::memory::Memory().Reset();
        os::InstallUserKeyStore(&keys_);
        forms::memory::Memory().OnBox = [this](const forms::memory::ShownBox&) {
            openHandlesAtBoxes_.push_back(keys_.OpenHandles());
        };
        folder_.emplace("kestrix-windows");
        dir_ = folder_->Path();
    }
    void TearDown() override {
        os::InstallUserKeyStore(nullptr);
        folder_.reset();
        forms::memory::Memory().Reset();
    }

    // Runs the whole program from start-up to its end; the session is what the user does
    // while the main loop runs (the windows exist only then). Returns the program's status.
    int RunProgram(const std::function<void()>& session = [] {}) {
        sessionRan_ = false;
        forms::memory::Memory().Session = [this, session] {
            sessionRan_ = true;
            session();
        };
        return RunKestrix();
    }

    void Store(const std::string& name, const std::string& text) {
        keys_.PutRaw(name, os::RawValue{os::ValueType::String, text});
    }
    std::string Stored(const std::string& name) const {
        const auto value = keys_.Peek(name);
        return value ? value->Data : "(missing)";
    }

    // A path in the temporary folder, with this system's separators.
    std::string PathOf(const std::string& relative) const {
        return (dir_ / std::filesystem::path(relative)).make_preferred().string();
    }
    std::string MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(PathOf(relative));
        return PathOf(relative);
    }
    void WriteBytes(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(PathOf(relative)).parent_path());
        std::ofstream(PathOf(relative), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string ReadBytes(const std::string& relative) const {
        std::ifstream in(PathOf(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(PathOf(relative)); }
    // The names in a folder of the temporary folder.
    std::vector<std::string> FilesIn(const std::string& relative) const { return NamesIn(PathOf(relative)); }

    // Every message and error box shown so far, one line each.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> lines;
        for (const auto& box : forms::memory::Memory().Boxes) lines.push_back(Describe(box.Caption, box.Text, box.Flags));
        return lines;
    }
    // Whether every box came up with the Settings store closed.
    bool StoreClosedAtEveryBox() const {
        for (const std::size_t open : openHandlesAtBoxes_) {
            if (open != 0) return false;
        }
        return true;
    }

    // The launcher's menu item of that name, clicked by the user.
    static bool ClickMenu(const std::string& item) {
        forms::TMenuItem* found = MapBox->Menu->Find(item);
        return found != nullptr && found->UserClick();
    }

    os::memory::MemoryKeyStore keys_;
    bool sessionRan_ = false;
    std::vector<std::size_t> openHandlesAtBoxes_;

private:
    std::optional<TempFolder> folder_;
    std::filesystem::path dir_;
};

}  // namespace kestrix::test
