#pragma once
// The product's reverse-DNS identifier and the shared names formed from it.
#include <string>

namespace dorvane {

struct SuiteIdentifier {
    static const std::string& value();             // "app.dorvane"
    static std::string appGroup();                 // "group.app.dorvane"
    static std::string cloudContainer();           // "iCloud.app.dorvane"
    static std::string dotted(const std::string& suffix);  // "app.dorvane" + "." + suffix
};

}  // namespace dorvane
