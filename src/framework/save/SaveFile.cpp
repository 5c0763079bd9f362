/*
 * Reads and replaces whole files through POSIX calls, reporting failures as std::system_error. A
 * replacement is written to a neighbouring temporary file, flushed, closed and renamed over the
 * target, and then the directory is flushed. That order keeps a half-written file from appearing
 * under the real name. A scope guard owns each descriptor, so an exception on the way still closes
 * it.
 */
#include "framework/save/SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Ostravine::Lite::Utils {
namespace {

// The error number is a parameter so that a caller can save errno before a cleanup call overwrites
// it.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw std::system_error(error, std::generic_category(), "cannot " + what + " \"" + path.string() + "\"");
}

// Closes a descriptor once, however the scope is left.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return _fd; }
    int Close() {  // 0, or the errno of a failed close (which may report a failed delayed write)
        const int result = ::close(_fd);
        // Cleared even when close failed, so the destructor cannot close the same number again
        // after the system has given it to another file.
        _fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int _fd;
};

// write may accept only part of the bytes: if it takes 4 of 10, the view drops those 4 and the
// next round sends the other 6. A call interrupted by a signal is repeated unchanged.
void WriteFully(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            Fail("write", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void WriteAndSync(const std::filesystem::path& path, std::string_view bytes) {
    // O_TRUNC discards what an earlier interrupted run may have left in the file.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        Fail("create", path, errno);
    }
    WriteFully(file.Get(), bytes, path);
    if (::fsync(file.Get()) != 0) {
        Fail("flush", path, errno);
    }
    // Closed explicitly because the destructor would drop the error, and the rename must not
    // follow a failed close.
    if (const int error = file.Close(); error != 0) {
        Fail("close", path, error);
    }
}

// The rename is only durable once the directory entry itself is on the disk.
void SyncDirectory(const std::filesystem::path& directory) {
    Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0 || ::fsync(folder.Get()) != 0) {
        Fail("flush the directory", directory, errno);
    }
}

}  // namespace

void SaveFile::WriteAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    try {
        WriteAndSync(temporary, bytes);
    } catch (const std::system_error&) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("replace", path, error);
    }
    // A bare file name has an empty parent, which open cannot take, so "." stands in. If this
    // flush fails the call throws, although the new file is already in place.
    const std::filesystem::path parent = path.parent_path();
    SyncDirectory(parent.empty() ? std::filesystem::path(".") : parent);
}

void SaveFile::CreateEmpty(const std::filesystem::path& path) {
    // Without O_TRUNC, a file that already exists keeps its contents.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        Fail("create", path, errno);
    }
}

std::string SaveFile::ReadAll(const std::filesystem::path& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        Fail("open", path, errno);
    }
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t read = ::read(file.Get(), buffer, sizeof(buffer));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            Fail("read", path, errno);
        }
        // Zero marks the end of the file; a short read before that is just appended.
        if (read == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(read));
    }
}

}  // namespace Ostravine::Lite::Utils
