#include "platform/foundation/PrivateFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/foundation/Container.hpp"

namespace platform::PrivateFiles {
namespace {

constexpr mode_t folderMode = S_IRWXU;
constexpr mode_t fileMode = S_IRUSR | S_IWUSR;

// True when `path` is `root` itself or lies below it, comparing the paths as written.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

}  // namespace

void createFolders(const std::filesystem::path& folder) {
    std::filesystem::path absolute = std::filesystem::absolute(folder).lexically_normal();
    std::filesystem::path root;
    try {
        root = std::filesystem::absolute(Container::root()).lexically_normal();
    } catch (const std::exception&) {
        root.clear();  // no root: nothing counts as the container's own
    }
    std::filesystem::path built;
    for (const auto& part : absolute) {
        built /= part;
        if (part.empty() || built == built.root_path()) continue;
        if (::mkdir(built.c_str(), folderMode) == 0) {
            // The umask may have taken bits away; the mode is set in full.
            ::chmod(built.c_str(), folderMode);
            continue;
        }
        int error = errno;
        if (error != EEXIST)
            throw std::filesystem::filesystem_error("cannot create the folder", built,
                                                    std::error_code(error, std::generic_category()));
        struct stat info {};
        if (::lstat(built.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            // A symbolic link to a folder is followed, as create_directories would.
            if (::stat(built.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                throw std::filesystem::filesystem_error("not a folder", built,
                                                        std::make_error_code(std::errc::not_a_directory));
            continue;
        }
        // The container's own folders, made wider by an older version or another umask.
        bool containers = !root.empty() && built != root && isWithin(built, root);
        if (containers && (info.st_mode & 07777) != folderMode && info.st_uid == ::geteuid())
            ::chmod(built.c_str(), folderMode);
    }
}

bool prepareFile(const std::filesystem::path& file) {
    // Never through a descriptor of our own: the file may be a database another
    // connection of this process holds, and closing any descriptor of a file drops
    // every POSIX lock the process has on it (SQLite's included).
    if (::mknod(file.c_str(), S_IFREG | fileMode, 0) == 0) {
        // Made now: the umask may have taken bits away, the mode is set in full.
        return ::fchmodat(AT_FDCWD, file.c_str(), fileMode, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // An existing file only loses what others may do; its owner's rights stay.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
    // Not following a link put in its place meanwhile.
    return ::fchmodat(AT_FDCWD, file.c_str(), info.st_mode & S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace platform::PrivateFiles
