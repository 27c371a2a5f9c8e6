// The POSIX build's own key store: the settings file at the path the environment gives.
#include "os/KeyStore.h"
#include "os/posix/FileKeyStore.h"

namespace os {

KeyStore& NativeUserKeyStore() {
    static FileKeyStore store(SettingsFilePathFromEnvironment());
    return store;
}

}  // namespace os
