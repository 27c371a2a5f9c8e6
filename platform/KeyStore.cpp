// Which key store the program uses: the build's own, or one that a test installed.
#include "platform/KeyStore.h"

namespace platform {

namespace {
KeyStore* installed = nullptr;
}

KeyStore& UserKeyStore() { return installed ? *installed : NativeUserKeyStore(); }

void InstallUserKeyStore(KeyStore* store) { installed = store; }

}  // namespace platform
