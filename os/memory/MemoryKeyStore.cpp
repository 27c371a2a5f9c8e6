// The memory key store: one key's values in a list, queried and written through handles.
#include "os/memory/MemoryKeyStore.h"

#include <algorithm>

#include "os/Failure.h"

namespace os::memory {

// Keeps the values in one list that all handles of a store share, so a write through one is seen
// at once by the others. A handle forwards queries and writes to its store until Close cuts the
// link, after which both throw. The store must outlive its open handles, since each holds a plain
// pointer to it.
class MemoryKeyStore::Handle : public KeyHandle {
public:
    explicit Handle(MemoryKeyStore& store) : store_(&store) {}
    // A handle dropped without Close is released all the same, but not counted as closed.
    ~Handle() override {
        if (store_) --store_->openHandles_;
    }

    std::optional<RawValue> Query(const std::string& name) override {
        if (!store_) throw Failure(FormatMessage(kFailedToGetData, name));
        return store_->Query(name);
    }
    void SetString(const std::string& name, const std::string& text) override {
        if (!store_) throw Failure(FormatMessage(kFailedToSetData, name));
        store_->SetString(name, text);
    }
    void Close() override {
        if (!store_) return;
        MemoryKeyStore& store = *store_;
        // Cut before CloseHandle, which may throw: otherwise the destructor would count the same
        // handle off openHandles_ a second time.
        store_ = nullptr;
        store.CloseHandle();
    }

private:
    MemoryKeyStore* store_;
};

std::unique_ptr<KeyHandle> MemoryKeyStore::OpenOrCreate(const std::string& path) {
    openedPaths_.push_back(path);
    ++openHandles_;
    return std::make_unique<Handle>(*this);
}

MemoryKeyStore::Entries::iterator MemoryKeyStore::Find(const std::string& name) {
    return std::find_if(values_.begin(), values_.end(),
                        [&](const auto& entry) { return SameValueName(entry.first, name); });
}

MemoryKeyStore::Entries::const_iterator MemoryKeyStore::Find(const std::string& name) const {
    // One search serves both overloads; the other one only reads the list.
    return const_cast<MemoryKeyStore*>(this)->Find(name);
}

bool MemoryKeyStore::Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const auto& n) { return SameValueName(n, name); });
}

void MemoryKeyStore::PutRaw(const std::string& name, RawValue value) {
    // An existing value keeps the case its name was first stored with, as the registry does.
    const auto at = Find(name);
    if (at != values_.end())
        at->second = std::move(value);
    else
        values_.emplace_back(name, std::move(value));
}

std::optional<RawValue> MemoryKeyStore::Peek(const std::string& name) const {
    const auto at = Find(name);
    if (at == values_.end()) return std::nullopt;
    return at->second;
}

void MemoryKeyStore::FailQuery(const std::string& name) { failQueries_.push_back(name); }
void MemoryKeyStore::FailSet(const std::string& name) { failSets_.push_back(name); }
// Fixed as an attempt number at the time of the call: after three attempts, 2 makes the fifth
// fail. A later call replaces an earlier one.
void MemoryKeyStore::FailAtWrite(std::size_t nth) { failAtAttempt_ = writeAttempts_ + nth; }
void MemoryKeyStore::FailClose(const std::string& message) { closeFailure_ = message; }

void MemoryKeyStore::Reset() {
    // The assignment zeroes the count, and handles closed afterwards would wrap it below zero.
    const auto handles = openHandles_;
    *this = MemoryKeyStore();
    openHandles_ = handles;  // handles still out keep counting themselves
}

std::optional<RawValue> MemoryKeyStore::Query(const std::string& name) {
    // Tested before the lookup, so a listed name fails even when it has no value.
    if (Listed(failQueries_, name)) throw Failure(FormatMessage(kFailedToGetData, name));
    return Peek(name);
}

void MemoryKeyStore::SetString(const std::string& name, const std::string& text) {
    // Counted before the test, so that 1 means this very write, and failed attempts count too.
    ++writeAttempts_;
    // An empty failAtAttempt_ equals no number, so nothing fails by count until one is set.
    if (Listed(failSets_, name) || failAtAttempt_ == writeAttempts_)
        throw Failure(FormatMessage(kFailedToSetData, name));
    PutRaw(name, RawValue{ValueType::String, text});
    writes_.push_back({name, text});
}

void MemoryKeyStore::CloseHandle() {
    --openHandles_;
    // Both counts change before the throw, so a failing close still releases its handle.
    ++closes_;
    if (closeFailure_) throw Failure(*closeFailure_);
}

}  // namespace os::memory
