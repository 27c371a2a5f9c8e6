// The POSIX key store: the one key in a typed text file, locked, read once at Open and written back once at Close.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "os/KeyStore.h"

namespace os {

// "<XDG_CONFIG_HOME>/kestrix/settings.reg", or "<home>/.config/kestrix/settings.reg" when the
// variable is null, empty or relative.
std::string SettingsFilePath(const char* xdgConfigHome, const std::string& home);
// The same from this process's environment; the home folder is $HOME when it is an absolute
// path, else the user's entry in the password database: a relative one would take the file
// along each time the program changes its current folder.
std::string SettingsFilePathFromEnvironment();

// OpenOrCreate takes an exclusive lock on "<file>.lock" (waiting up to lockTimeout) and reads
// the file; Query and SetString work on that copy; Close writes it back, atomically, when a
// write has changed its bytes, and releases the lock. A corrupt or unreadable file, or a lock
// not had in time, makes every Query and SetString of that opening fail; the file is then
// never rewritten.
class FileKeyStore : public KeyStore {
public:
    static constexpr std::chrono::milliseconds kDefaultLockTimeout{5000};

    explicit FileKeyStore(std::string filePath, std::chrono::milliseconds lockTimeout = kDefaultLockTimeout);

    std::unique_ptr<KeyHandle> OpenOrCreate(const std::string& path) override;

    const std::string& FilePath() const { return filePath_; }

private:
    std::string filePath_;
    std::chrono::milliseconds lockTimeout_;
};

}  // namespace os
