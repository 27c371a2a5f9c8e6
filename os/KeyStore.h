// The registry-like per-user key store: open a key, query typed values, set strings, release.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace os {

// Value types, numbered as the registry numbers them; any other number is "other".
namespace ValueType {
constexpr std::uint32_t String = 1;        // REG_SZ
constexpr std::uint32_t ExpandString = 2;  // REG_EXPAND_SZ
constexpr std::uint32_t Binary = 3;        // REG_BINARY
constexpr std::uint32_t Dword = 4;         // REG_DWORD
}  // namespace ValueType

// The failures of a key store, with the value's name in place of %s; written once for every backend.
inline constexpr char kFailedToSetData[] = "Failed to set data for '%s'";
inline constexpr char kFailedToGetData[] = "Failed to get data for '%s'";

// Whether two value names are the same name: ASCII letters match without regard to case.
bool SameValueName(const std::string& a, const std::string& b);

struct RawValue {
    std::uint32_t Type = ValueType::String;
    std::string Data;  // the stored bytes, a terminating zero included when one was stored
};

// One open key. Value names match without regard to ASCII letter case.
class KeyHandle {
public:
    virtual ~KeyHandle() = default;
    // The value of that name, or nullopt when none exists. Throws Failure
    // ("Failed to get data for '%s'", or the backend's own message) when it cannot be read.
    virtual std::optional<RawValue> Query(const std::string& name) = 0;
    // Stores a string value, replacing a value of that name of any type.
    // Throws Failure("Failed to set data for '%s'") when it cannot be stored.
    virtual void SetString(const std::string& name, const std::string& text) = 0;
    // Releases the key; a backend that defers writes makes them here (and may throw Failure).
    // A second call does nothing.
    virtual void Close() = 0;
};

class KeyStore {
public:
    virtual ~KeyStore() = default;
    // Opens the key at this path below the per-user root ("SOFTWARE\Kestrix\Settings"),
    // creating it and its parents when missing.
    virtual std::unique_ptr<KeyHandle> OpenOrCreate(const std::string& path) = 0;
};

// The store the program uses: the build's own (registry or settings file) unless a test
// has installed another.
KeyStore& UserKeyStore();
// Installs a store in place of the build's own; nullptr puts the build's own back.
void InstallUserKeyStore(KeyStore* store);
// The build's own store, defined by the OS backend.
KeyStore& NativeUserKeyStore();

}  // namespace os
