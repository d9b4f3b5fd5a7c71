#include "host/DefaultsCommand.hpp"

#include <ostream>

namespace dorvane::host {

int runDefaultsCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "defaults: not yet available\n";
    return 2;
}

}  // namespace dorvane::host
