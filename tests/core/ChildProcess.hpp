#pragma once
// Runs part of a test in a forked child, as a fresh process of the system
// would run it: values made once per process (the device id, the region flags,
// the kind of build) are made afresh there. The child hands back text.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// Writes the whole text to `fd`, however the pipe splits it; false when the reader has gone.
inline bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written <= 0) return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Everything `fd` gives until its writer closes it.
inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

inline std::string inChildProcess(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        _exit(writeAll(fds[1], body()) ? 0 : 2);
    }
    close(fds[1]);
    std::string result = readAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child process failed";
    return result;
}

}  // namespace testsupport
