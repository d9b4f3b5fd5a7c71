#pragma once
// The options a handler offers for one parameter: sections of objects, or one
// flat section without a title. Plain value.
#include <optional>
#include <string>
#include <vector>

namespace platform {

template <class T>
struct INObjectSection {
    std::optional<std::string> title;
    std::vector<T> items;
};

template <class T>
class INObjectCollection {
public:
    // One section without a title.
    explicit INObjectCollection(std::vector<T> items) : sections_{{std::nullopt, std::move(items)}} {}
    explicit INObjectCollection(std::vector<INObjectSection<T>> sections) : sections_(std::move(sections)) {}

    const std::vector<INObjectSection<T>>& sections() const { return sections_; }
    bool usesIndexedCollation() const { return false; }
    // Every item of every section, in order.
    std::vector<T> allItems() const {
        std::vector<T> items;
        for (const auto& section : sections_) items.insert(items.end(), section.items.begin(), section.items.end());
        return items;
    }

private:
    std::vector<INObjectSection<T>> sections_;
};

}  // namespace platform
