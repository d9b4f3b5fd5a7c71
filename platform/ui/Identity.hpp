#pragma once
// Where a view stands in the view structure while a host evaluates it: each
// component entered adds "name#n" (n counts its siblings of that name), so a view
// keeps its state from one evaluation to the next. Outside a host nothing is kept.
// Main thread only.
#include <string>

namespace platform::identity {

class Scope {
public:
    explicit Scope(const std::string& name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool active_ = false;
};

// The current place ("" outside a host evaluation).
std::string currentPath();

}  // namespace platform::identity
