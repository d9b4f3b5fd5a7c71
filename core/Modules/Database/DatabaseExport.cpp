// The CSV export: one file per exported type, in a private folder of its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/DatabaseInternal.hpp"

namespace dorvane::Database {

namespace fs = std::filesystem;
using platform::ObjectStore;

namespace {

[[noreturn]] void throwSystemError(const std::string& what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// A new folder in the process's temporary directory that only the user may enter,
// so no other account can read the export or plant files in its place.
fs::path makePrivateFolder() {
    std::string pattern = (fs::temp_directory_path() / "dorvane-export-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throwSystemError("cannot make the export folder", pattern);
    return pattern;
}

// Writes the text as the file's whole content, readable by the user only; the file
// appears complete or not at all.
void writePrivateFile(const fs::path& file, const std::string& text) {
    fs::path partial = file;
    partial += ".partial";
    int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) throwSystemError("cannot write the export file", partial);
    bool written = ::fchmod(descriptor, 0600) == 0;
    for (std::size_t offset = 0; written && offset < text.size();) {
        ssize_t count = ::write(descriptor, text.data() + offset, text.size() - offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            written = false;
            break;
        }
        offset += static_cast<std::size_t>(count);
    }
    int error = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(partial.c_str());
        errno = error;
        throwSystemError("cannot write the export file", partial);
    }
    fs::rename(partial, file);
}

template <CSVRecordConvertible T>
fs::path exportType(ObjectStore& store, const fs::path& folder, const std::string& stamp, const char* name) {
    std::string text = T::csvColumns();
    for (const T& record : store.objects<T>().filter("isDeleted != true").template records<T>()) {
        std::string row = record.csvRecord();
        if (!row.empty()) text += "\n" + row;
    }
    fs::path file = folder / (stamp + "-" + name + ".csv");
    writePrivateFile(file, text);
    return file;
}

}  // namespace

platform::Promise<std::vector<fs::path>> exportCSVFile() {
    return platform::Promise<void>::value().then(queue().queue(), [] {
        const std::string stamp = platform::Date::now().description();
        auto store = detail::openStore();
        const fs::path folder = makePrivateFolder();
        return std::vector<fs::path>{
            exportType<Alive>(*store, folder, stamp, "Alive"), exportType<Device>(*store, folder, stamp, "Device"),
            exportType<Focus>(*store, folder, stamp, "Focus"), exportType<Pickup>(*store, folder, stamp, "Pickup"),
            exportType<Tag>(*store, folder, stamp, "Tag"),     exportType<Walk>(*store, folder, stamp, "Walk"),
        };
    });
}

}  // namespace dorvane::Database
