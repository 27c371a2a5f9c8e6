// A key store in memory for tests: values of any type, injected failures, and a record of every write.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/KeyStore.h"

namespace os::memory {

// Holds one key: every path opens the same values; the paths asked for are recorded.
class MemoryKeyStore : public KeyStore {
public:
    struct Write {
        std::string Name;
        std::string Text;
        bool operator==(const Write& other) const { return Name == other.Name && Text == other.Text; }
    };

    std::unique_ptr<KeyHandle> OpenOrCreate(const std::string& path) override;

    // What a test sets up: a stored value of any type, under the name as given.
    void PutRaw(const std::string& name, RawValue value);
    // What a test inspects, without counting as a query and without injected failures.
    std::optional<RawValue> Peek(const std::string& name) const;

    // Injected failures, until Reset: a query of that name fails with "Failed to get data
    // for '%s'"; a write of that name fails with "Failed to set data for '%s'"; the nth
    // write from now (1 is the next one) fails, whatever its name; every Close fails with
    // the message (the handle is released all the same).
    void FailQuery(const std::string& name);
    void FailSet(const std::string& name);
    void FailAtWrite(std::size_t nth);
    void FailClose(const std::string& message);

    // Forgets values, failures and records.
    void Reset();

    const std::vector<Write>& Writes() const { return writes_; }  // the stored writes, in order
    const std::vector<std::string>& OpenedPaths() const { return openedPaths_; }
    std::size_t OpenHandles() const { return openHandles_; }
    std::size_t Closes() const { return closes_; }

private:
    class Handle;
    using Entries = std::vector<std::pair<std::string, RawValue>>;

    Entries::iterator Find(const std::string& name);
    Entries::const_iterator Find(const std::string& name) const;
    static bool Listed(const std::vector<std::string>& names, const std::string& name);
    std::optional<RawValue> Query(const std::string& name);
    void SetString(const std::string& name, const std::string& text);
    void CloseHandle();

    Entries values_;
    std::vector<std::string> failQueries_;
    std::vector<std::string> failSets_;
    std::size_t writeAttempts_ = 0;
    std::optional<std::size_t> failAtAttempt_;
    std::optional<std::string> closeFailure_;
    std::vector<Write> writes_;
    std::vector<std::string> openedPaths_;
    std::size_t openHandles_ = 0;
    std::size_t closes_ = 0;
};

}  // namespace os::memory
