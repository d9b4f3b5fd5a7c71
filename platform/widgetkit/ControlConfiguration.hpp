#pragma once
// Controls (Control Centre, Lock Screen, Action button): a button or a toggle
// template with its title, label (a title and an image, possibly animated),
// tint and action (an App Intent run in the extension), configured statically
// or with a value provider that tells the toggle's state. Values; used from one
// thread at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// An animation of a label's symbol. Still pictures draw it as a mark; tests read it.
struct SymbolEffect {
    std::string name;      // "rotate"
    bool byLayer = false;  // animates layer by layer
    bool isActive = true;  // runs only while active
    bool operator==(const SymbolEffect&) const = default;
};

// The label a button shows as its action, or a toggle as its value: a title
// (a localisation key of the extension) and an image.
struct ControlLabel {
    std::string title;
    std::string image;         // the image's name
    bool systemImage = false;  // a symbol rather than an image of the extension's assets
    std::optional<SymbolEffect> effect;
};

struct ControlTemplate {
    enum class Kind { button, toggle };
    Kind kind = Kind::button;
    std::string title;         // localisation key, or the text itself when titleIsVerbatim
    std::string systemImage;   // the symbol shown when there is no label
    std::optional<bool> isOn;  // toggles
    nodes::Button action;      // the intent run on a tap (a toggle's gets the new value first)
    std::function<void(bool)> setValue;
    bool titleIsVerbatim = false;
    std::optional<ControlLabel> label;  // a button's action label, a toggle's value label
    std::optional<Color> tint;          // a toggle's colour while on
};

ControlTemplate ControlWidgetButton(std::string title, std::string systemImage, nodes::Button action);
ControlTemplate ControlWidgetToggle(std::string title, std::string systemImage, bool isOn, nodes::Button action,
                                    std::function<void(bool)> setValue = {});
// A button whose action label is `label` (the same pressed or not).
ControlTemplate ControlWidgetButton(std::string title, nodes::Button action, ControlLabel label);
// A toggle whose value label is made for the state it shows.
ControlTemplate ControlWidgetToggle(std::string title, bool isOn, nodes::Button action,
                                    const std::function<ControlLabel(bool isOn)>& valueLabel);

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
    // The control's tile (72 × 72): its image on a round plate, lit (in the tint,
    // else white) when a toggle is on, the action as a button node, the title and
    // the label's title under the image.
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
