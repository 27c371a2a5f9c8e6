// Which key store the program uses: the build's own, or one that a test installed.
#include "os/KeyStore.h"

namespace platform {

namespace {
KeyStore* installed = nullptr;
}

KeyStore& UserKeyStore() { return installed ? *installed : NativeUserKeyStore(); }

void InstallUserKeyStore(KeyStore* store) { installed = store; }

bool SameValueName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace platform
