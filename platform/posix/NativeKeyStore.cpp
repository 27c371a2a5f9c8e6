// The POSIX build's own key store: the settings file at the path the environment gives.
#include "platform/KeyStore.h"
#include "platform/posix/FileKeyStore.h"

namespace platform {

KeyStore& NativeUserKeyStore() {
    static FileKeyStore store(SettingsFilePathFromEnvironment());
    return store;
}

}  // namespace platform
