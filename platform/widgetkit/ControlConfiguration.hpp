#pragma once
// Controls (Control Centre, Lock Screen, Action button): a button or a toggle
// template with its title, symbol and action (an App Intent run in the
// extension), configured statically or with a value provider that tells the
// toggle's state. Values; used from one thread at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.hpp"

namespace platform {

struct ControlTemplate {
    enum class Kind { button, toggle };
    Kind kind = Kind::button;
    std::string title;         // localisation key or verbatim title
    std::string systemImage;   // the symbol shown
    std::optional<bool> isOn;  // toggles
    nodes::Button action;      // the intent run on a tap (a toggle's gets the new value first)
    std::function<void(bool)> setValue;
};

ControlTemplate ControlWidgetButton(std::string title, std::string systemImage, nodes::Button action);
ControlTemplate ControlWidgetToggle(std::string title, std::string systemImage, bool isOn, nodes::Button action,
                                    std::function<void(bool)> setValue = {});

// Tells a control its state: a preview value for the gallery and the current one.
template <typename Value>
class ControlValueProvider {
public:
    using ValueType = Value;
    virtual ~ControlValueProvider() = default;
    virtual Value previewValue() const = 0;
    virtual Value currentValue() const = 0;
};

class ControlConfiguration {
public:
    ControlConfiguration(std::string kind, std::function<ControlTemplate(bool preview)> make);

    const std::string& kind() const { return kind_; }
    const std::string& displayName() const { return displayName_; }
    const std::string& description() const { return description_; }
    ControlConfiguration displayName(std::string key) const;
    ControlConfiguration description(std::string key) const;

    // The template for the gallery (preview) or for now.
    ControlTemplate controlTemplate(bool preview = false) const { return make_(preview); }
    // The control's tile (72 × 72): its symbol on a round plate, lit when a toggle is on,
    // the action as a button node, the title under the symbol.
    View tile(bool preview = false) const;

private:
    std::string kind_;
    std::string displayName_;
    std::string description_;
    std::function<ControlTemplate(bool)> make_;
};

ControlConfiguration StaticControlConfiguration(std::string kind, std::function<ControlTemplate()> content);

template <typename Provider>
ControlConfiguration StaticControlConfiguration(
    std::string kind, std::shared_ptr<const Provider> provider,
    std::function<ControlTemplate(const typename Provider::ValueType&)> content) {
    return ControlConfiguration(std::move(kind), [provider, content](bool preview) {
        return content(preview ? provider->previewValue() : provider->currentValue());
    });
}

}  // namespace platform
