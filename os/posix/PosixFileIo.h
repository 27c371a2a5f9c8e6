// The POSIX layer's own file handling, shared by the folders-and-files code and the settings file store.
#pragma once

#include <string>
#include <utility>

namespace os::posix {

// Owns a descriptor; closes it at the end unless Close ran first.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    explicit operator bool() const { return Valid(); }
    // Closes now; false when the close reports an error (it can carry a deferred write error).
    bool Close();

private:
    int fd_ = -1;
};

// The folder that holds the path's last component: "." for a bare name.
std::string ParentOf(std::string path);
std::string LastComponentOf(std::string path);

}  // namespace os::posix
