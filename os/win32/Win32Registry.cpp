// The key store on the real registry: HKEY_CURRENT_USER, one handle from OpenOrCreate to Close.
#include "os/win32/Win32Api.h"

#include <memory>
#include <optional>
#include <string>

#include "os/Failure.h"
#include "os/KeyStore.h"

namespace os {

namespace {

class RegistryKey : public KeyHandle {
public:
    explicit RegistryKey(HKEY key) : key_(key) {}
    ~RegistryKey() override { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    std::optional<RawValue> Query(const std::string& name) override {
        const Failure failed(FormatMessage(kFailedToGetData, name));
        if (!key_) throw failed;
        DWORD type = 0;
        DWORD size = 0;
        LONG result = ::RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size);
        if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (result != ERROR_SUCCESS) throw failed;

        RawValue value;
        value.Type = type;
        // The size learnt first may be an upper bound for strings, and another program may
        // change the value between the two calls: take what the second call reports.
        for (int attempt = 0; attempt < 4 && size > 0; ++attempt) {
            value.Data.assign(size, '\0');
            DWORD got = size;
            result = ::RegQueryValueExA(key_, name.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(&value.Data[0]), &got);
            if (result == ERROR_MORE_DATA) {
                size = got > size ? got : size * 2;
                continue;
            }
            if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
            if (result != ERROR_SUCCESS) throw failed;
            value.Type = type;
            value.Data.resize(got);
            return value;
        }
        if (size > 0) throw failed;
        return value;
    }

    void SetString(const std::string& name, const std::string& text) override {
        // Stored with its terminating zero, as every string of the registry is meant to be.
        if (!key_ || ::RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>(text.size()) + 1) != ERROR_SUCCESS) {
            throw Failure(FormatMessage(kFailedToSetData, name));
        }
    }

    void Close() override {
        if (!key_) return;
        ::RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_;
};

class RegistryKeyStore : public KeyStore {
public:
    std::unique_ptr<KeyHandle> OpenOrCreate(const std::string& path) override {
        // The outcome of opening is nobody's test: a key that cannot be had makes every
        // later read and write fail with its own message instead.
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr) != ERROR_SUCCESS) {
            key = nullptr;
        }
        return std::make_unique<RegistryKey>(key);
    }
};

}  // namespace

KeyStore& NativeUserKeyStore() {
    static RegistryKeyStore store;
    return store;
}

}  // namespace os
