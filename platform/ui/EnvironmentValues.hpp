#pragma once
// The values a view tree is laid out and drawn under, handed down from the root
// to every node. Plain value; copy it per thread.
namespace platform {

struct EnvironmentValues {
    // The display is dimmed (always-on screen): widgets drop seconds and bright fills.
    bool isLuminanceReduced = false;
    // More values (colour scheme, widget family, rendering mode, …) join with the widget work.
};

}  // namespace platform
