// The Settings store's tests that run on every key store backend: the stored kinds of the reading rule and the backend seam.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/FailureOf.h"
#include "os/Failure.h"
#include "os/KeyStore.h"

namespace kestrix::test {

// A key store as another program could have left it, and a look at it afterwards.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual os::KeyStore& Store() = 0;
    // Stores a value of any type in the Settings key, as some other program might have.
    virtual void PutRaw(const std::string& name, const os::RawValue& value) = 0;
    // What the Settings key holds under the name now.
    virtual std::optional<os::RawValue> Peek(const std::string& name) = 0;
};

struct BackendMaker {
    std::string Name;
    std::function<std::unique_ptr<SettingsBackend>()> Make;
};

// One stored kind of the reading rule, with how the settings file spells the same value.
struct ReadingCase {
    std::string Label;
    std::optional<os::RawValue> Stored;  // nullopt: no value of that name
    std::string FileLine;                      // the value's line in the settings file
    std::optional<std::string> Read;           // what ReadValue gives; nullopt: it fails
};

inline std::string Bytes(const char* text, std::size_t size) { return std::string(text, size); }


// Every kind the reading rule tells apart, stored under Quakelocation and read with default "dflt".
inline const std::vector<ReadingCase>& ReadingCases() {
    using os::RawValue;
    namespace Type = os::ValueType;
    static const std::vector<ReadingCase> cases = {
        {"Missing", std::nullopt, "", "dflt"},
        {"String", RawValue{Type::String, "C:\\Games\\Quake2"}, R"("Quakelocation"="C:\\Games\\Quake2")",
         "C:\\Games\\Quake2"},
        {"Sentinel", RawValue{Type::String, " "}, R"("Quakelocation"=" ")", " "},
        {"StringWithTerminatingZero", RawValue{Type::String, Bytes("q2\0", 3)}, R"("Quakelocation"="q2\0")", "q2"},
        {"StringCutAtFirstZero", RawValue{Type::String, Bytes("ab\0cd\0", 6)}, R"("Quakelocation"="ab\0cd\0")",
         "ab"},
        {"StringStartingWithZero", RawValue{Type::String, Bytes("\0ab", 3)}, R"("Quakelocation"="\0ab")", ""},
        {"StringWithHighBytes", RawValue{Type::String, "\xe9t\xe9\xff"}, "\"Quakelocation\"=\"\xe9t\xe9\xff\"",
         "\xe9t\xe9\xff"},
        {"ExpandableNotExpanded", RawValue{Type::ExpandString, "%HOME%\\q2"},
         R"("Quakelocation"=str(2):"%HOME%\\q2")", "%HOME%\\q2"},
        {"ExpandableCutAtZero", RawValue{Type::ExpandString, Bytes("x\0y", 3)}, R"("Quakelocation"=str(2):"x\0y")",
         "x"},
        {"EmptyString", RawValue{Type::String, ""}, R"("Quakelocation"="")", ""},
        {"EmptyExpandable", RawValue{Type::ExpandString, ""}, R"("Quakelocation"=str(2):"")", ""},
        {"EmptyBinary", RawValue{Type::Binary, ""}, R"("Quakelocation"=hex:)", ""},
        {"EmptyDword", RawValue{Type::Dword, ""}, R"("Quakelocation"=hex(4):)", ""},
        {"EmptyOtherType", RawValue{7, ""}, R"("Quakelocation"=hex(7):)", ""},
        {"Binary", RawValue{Type::Binary, "\x01\xff"}, R"("Quakelocation"=hex:01,ff)", std::nullopt},
        {"Dword", RawValue{Type::Dword, Bytes("\x2a\0\0\0", 4)}, R"("Quakelocation"=dword:0000002a)", std::nullopt},
        {"OtherTypeHoldingText", RawValue{7, Bytes("a\0\0", 3)}, R"("Quakelocation"=hex(7):61,00,00)",
         std::nullopt},
        {"TypeZero", RawValue{0, "\x01"}, R"("Quakelocation"=hex(0):01)", std::nullopt},
        {"LargeTypeNumber", RawValue{0x1b, "\x01"}, R"("Quakelocation"=hex(1b):01)", std::nullopt},
    };
    return cases;
}

inline std::ostream& operator<<(std::ostream& out, const ReadingCase& c) { return out << c.Label; }
inline std::ostream& operator<<(std::ostream& out, const BackendMaker& m) { return out << m.Name; }

// Installs the backend's store for the test and puts the build's own back afterwards.
class BackendTest {
protected:
    void Install(const BackendMaker& maker) {
        backend_ = maker.Make();
        os::InstallUserKeyStore(&backend_->Store());
    }
    void Uninstall() {
        os::InstallUserKeyStore(nullptr);
        backend_.reset();
    }
    SettingsBackend& Backend() { return *backend_; }

private:
    std::unique_ptr<SettingsBackend> backend_;
};

class SettingsReadingTest : public BackendTest,
                            public testing::TestWithParam<std::tuple<BackendMaker, ReadingCase>> {
protected:
    void SetUp() override { Install(std::get<0>(GetParam())); }
    void TearDown() override { Uninstall(); }
};

class SettingsBackendTest : public BackendTest, public testing::TestWithParam<BackendMaker> {
protected:
    void SetUp() override { Install(GetParam()); }
    void TearDown() override { Uninstall(); }
};

inline std::string ReadingTestName(const testing::TestParamInfo<std::tuple<BackendMaker, ReadingCase>>& info) {
    return std::get<0>(info.param).Name + "_" + std::get<1>(info.param).Label;
}

inline std::string BackendTestName(const testing::TestParamInfo<BackendMaker>& info) { return info.param.Name; }

}  // namespace kestrix::test

namespace os {
inline bool operator==(const RawValue& a, const RawValue& b) { return a.Type == b.Type && a.Data == b.Data; }
inline std::ostream& operator<<(std::ostream& out, const RawValue& v) {
    out << "type " << v.Type << " data \"";
    for (const unsigned char c : v.Data) {
        if (c >= 0x20 && c < 0x7f && c != '\\')
            out << c;
        else
            out << "\\x" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    }
    return out << '"';
}
}  // namespace os
