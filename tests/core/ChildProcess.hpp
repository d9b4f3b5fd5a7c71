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

inline std::string inChildProcess(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string result = body();
        const char* data = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            ssize_t written = write(fds[1], data, left);
            if (written <= 0) _exit(2);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child process failed";
    return result;
}

}  // namespace testsupport
