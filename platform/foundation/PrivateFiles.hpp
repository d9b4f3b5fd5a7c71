#pragma once
// Files and folders only their owner may read: everything the system keeps under
// the container root holds the person's data (screen time, sleep, tag names, the
// device identifier), so folders are made 0700 and files 0600 whatever the
// process's umask. Any thread.
#include <filesystem>

namespace platform::PrivateFiles {

// Makes the folder and every missing parent with mode 0700. A folder of the
// container (below its root) that already exists is narrowed to 0700; folders
// outside it that exist are left as they are. Throws std::filesystem::filesystem_error.
void createFolders(const std::filesystem::path& folder);

// Creates the file empty with mode 0600 when missing (never through a symbolic link);
// an existing one loses every right of group and others (its owner's stay). Returns
// false when neither could be done. Opens no descriptor of the file, so it is safe
// on a database this process holds open (closing a descriptor would drop the
// process's locks on the file).
bool prepareFile(const std::filesystem::path& file);

}  // namespace platform::PrivateFiles
