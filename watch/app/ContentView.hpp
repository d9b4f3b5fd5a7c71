#pragma once
// The watch app's root view and the root controller that hosts it. Before
// watchOS 10 a sideways pager of the screen-time list and the focus page, each in
// its navigation container; from 10 the screen-time tab or the focus tab, as the
// router's page says. Main thread only.
#include <memory>

#include "platform/ui/View.hpp"
#include "platform/watch/ExtensionHost.hpp"

namespace dorvane {

class ContentViewRouter;

struct ContentView {
    std::shared_ptr<ContentViewRouter> router;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

class HostingController : public platform::HostingController {
public:
    platform::View body() override;
};

}  // namespace dorvane
