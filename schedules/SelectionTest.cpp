#include "schedules/SelectionTest.hpp"

namespace dorvane {

namespace {
// Two absent values say nothing about sameness: every app the system does not
// name would otherwise match every other one, and a shield could be attributed
// to the wrong group.
template <class T>
bool samePresent(const std::optional<T>& a, const std::optional<T>& b) {
    return a && b && *a == *b;
}
}  // namespace

bool containsApp(const platform::FamilyActivitySelection& selection, const platform::Application& app,
                 const std::optional<platform::ActivityCategory>& category) {
    for (const auto& selected : selection.applications)
        if (samePresent(selected.bundleIdentifier, app.bundleIdentifier) || samePresent(selected.token, app.token))
            return true;
    const std::optional<platform::ActivityCategoryToken> categoryToken =
        category ? category->token : std::optional<platform::ActivityCategoryToken>();
    for (const auto& selected : selection.categories)
        if (samePresent(selected.token, categoryToken)) return true;
    return false;
}

}  // namespace dorvane
