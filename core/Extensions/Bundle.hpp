#pragma once
// The bundle identifiers of the product (the application, its extensions, the
// shared framework) and the bundles a process can see by them, each looked up
// once per process; the main bundle's information dictionaries, read on each
// call. Thread-safe.
#include <optional>
#include <string>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace dorvane {

struct Bundle {
    static const std::string& mainIdentifier();                      // "app.dorvane"
    static const std::string& groupIdentifier();                     // "group.app.dorvane"
    static const std::string& screenTimeTodayExtensionIdentifier();  // "app.dorvane.ScreenTimeToday"
    static const std::optional<platform::Bundle>& screenTimeTodayExtension();
    static const std::string& ambriltIdentifier();  // "app.dorvane.Ambrilt", the shield configuration
    static const std::optional<platform::Bundle>& ambrilt();
    static const std::string& frameworkIdentifier();  // "app.dorvane.Kestrune"
    // The shared framework's images, fonts and strings: the bundle registered under
    // frameworkIdentifier(), else the resources the framework ships with (registered
    // then); none when neither exists.
    static const std::optional<platform::Bundle>& framework();
    // The main bundle's information dictionary and its localized values; empty when none.
    static platform::PlistDictionary info();
    static platform::PlistDictionary localizedInfo();
};

}  // namespace dorvane
