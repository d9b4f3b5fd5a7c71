#pragma once
// Runs the real `dorvane` program as people and the system run it: in UTC, with
// the environment given before it (umask, variables) and its output and errors
// read back.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hosttest {

struct ProgramRun {
    int status;  // the exit status, -1 when the program did not exit by itself
    std::string output;
};

// Runs a shell command line, its errors joined to its output.
inline ProgramRun runCommand(const std::string& commandLine) {
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    std::string output;
    std::array<char, 512> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The demo without the pictures of the widgets, the gallery and the watch, for the
// cases that look at its records and steps only: the pictures make most of a run's
// time under the sanitizers, and the cases that look at them draw them once.
inline const std::string demoWithoutPictures = "DORVANE_TEST_DEMO_WITHOUT_WIDGETS=1 ";

// `prefix` is shell text put before the program (for instance "umask 000;" or
// "DORVANE_INTERRUPT_AT=store.commit:3"); `home`, when not empty, is passed as --home, and
// its cloud is the folder "cloud" in it unless the prefix sets DORVANE_CLOUD.
inline ProgramRun runProgram(const std::string& prefix, const std::filesystem::path& home,
                             const std::string& arguments) {
    // Each home is its own user's device: with a cloud of its own, unless the prefix names one, the runs of
    // different homes in one test do not sync with each other.
    std::string cloud;
    if (!home.empty() && prefix.find("DORVANE_CLOUD=") == std::string::npos)
        cloud = " DORVANE_CLOUD='" + (home / "cloud").string() + "'";
    std::string command = prefix + cloud + " TZ=UTC LANG=en_US.UTF-8 " + std::string(DORVANE_BINARY);
    if (!home.empty()) command += " --home '" + home.string() + "'";
    command += " " + arguments;
    return runCommand(command);
}

// Starts every command line at the same moment, each in its own shell, and waits for
// all; the run of each, in order. `folder` (made when missing) keeps their outputs.
inline std::vector<ProgramRun> runAtOnce(const std::vector<std::string>& commandLines,
                                         const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::string script;
    for (std::size_t i = 0; i < commandLines.size(); ++i) {
        const std::string file = (folder / std::to_string(i)).string();
        script += "(" + commandLines[i] + " > '" + file + ".out' 2>&1; echo $? > '" + file + ".status') & ";
    }
    runCommand(script + "wait");
    std::vector<ProgramRun> runs;
    for (std::size_t i = 0; i < commandLines.size(); ++i) {
        auto read = [&](const char* extension) {
            std::ifstream file(folder / (std::to_string(i) + extension));
            return std::string(std::istreambuf_iterator<char>(file), {});
        };
        const std::string status = read(".status");
        runs.push_back({status.empty() ? -1 : std::stoi(status), read(".out")});
    }
    return runs;
}

}  // namespace hosttest
