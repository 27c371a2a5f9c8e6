// Which key store the program uses: the build's own, or one that a test installed.
#include "os/KeyStore.h"

#include "text/Ascii.h"

namespace os {

namespace {
KeyStore* installed = nullptr;
}

KeyStore& UserKeyStore() { return installed ? *installed : NativeUserKeyStore(); }

void InstallUserKeyStore(KeyStore* store) { installed = store; }

bool SameValueName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (text::LowerAscii(a[i]) != text::LowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace os
