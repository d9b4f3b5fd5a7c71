#pragma once
// What was decoded from a file, kept with the file's bytes: a widget draws the
// same icons and colours in every entry, and decoding a PNG or a colour set again
// each time costs more than drawing them. Each ask reads the file (a few
// kilobytes) and answers the kept value only when the bytes are the same, so a
// file rewritten in place is never answered stale, however quickly.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

template <typename Value>
class DecodedFileCache {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit DecodedFileCache(std::size_t capacity) : capacity_(capacity) {}

    // What `decode` makes of the file's bytes (with the same `variant`); none
    // when the file cannot be read or decode gives none. Failures are not kept.
    std::optional<Value> get(const std::filesystem::path& file, double variant,
                             const std::function<std::optional<Value>(const Bytes&)>& decode) {
        std::optional<Bytes> read = contents(file);
        if (!read) return std::nullopt;
        Bytes bytes = std::move(*read);
        const std::string key = file.native() + '\n' + std::to_string(variant);
        {
            std::lock_guard lock(mutex_);
            if (auto found = kept_.find(key); found != kept_.end() && found->second.bytes == bytes)
                return found->second.value;
        }
        std::optional<Value> value = decode(bytes);
        if (!value || bytes.size() > largestKept) return value;
        std::lock_guard lock(mutex_);
        if (kept_.size() >= capacity_) kept_.clear();  // a bound, not an eviction policy: a bundle's assets are few
        kept_.insert_or_assign(key, Entry{std::move(bytes), *value});
        return value;
    }

private:
    // The whole file in one read where it can; none when it cannot be read.
    static std::optional<Bytes> contents(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        struct stat info {};
        Bytes bytes;
        if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
        std::uint8_t chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        ::close(fd);
        return bytes;
    }

    static constexpr std::size_t largestKept = 4 * 1024 * 1024;
    struct Entry {
        Bytes bytes;
        Value value;
    };
    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> kept_;
};

}  // namespace platform
