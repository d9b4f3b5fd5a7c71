#pragma once
// The intent framework's option object: something a person picks for an intent
// parameter (a tag, a figure), with an identifier, the text shown for it and a
// pronunciation hint. Subclasses add no fields of their own: their extra
// properties live in the object's property storage, so an object read back from
// an intent or an archive as its base loses nothing. Plain value.
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

class INObject {
public:
    INObject(std::optional<std::string> identifier, std::string displayString,
             std::optional<std::string> pronunciationHint = std::nullopt)
        : INObject("INObject", std::move(identifier), std::move(displayString), std::move(pronunciationHint)) {}

    // The class name the object was made as ("IntentTag"), kept through storage and archives.
    const std::string& className() const { return className_; }
    const std::optional<std::string>& identifier() const { return identifier_; }
    const std::string& displayString() const { return displayString_; }
    const std::optional<std::string>& pronunciationHint() const { return pronunciationHint_; }

    static constexpr bool supportsSecureCoding() { return true; }

    // `IntentTag "working" (Working)`; no identifier prints as `-`.
    std::string description() const;

    // The archived form: class name, the three fields and the extra properties.
    PlistDictionary archive() const;
    // Throws std::runtime_error when the archive is not an object's.
    static INObject fromArchive(const PlistDictionary& archive);

    bool operator==(const INObject&) const = default;

protected:
    INObject(std::string className, std::optional<std::string> identifier, std::string displayString,
             std::optional<std::string> pronunciationHint)
        : className_(std::move(className)),
          identifier_(std::move(identifier)),
          displayString_(std::move(displayString)),
          pronunciationHint_(std::move(pronunciationHint)) {}
    // Re-labels a stored object as the subclass reading it.
    INObject(std::string className, const INObject& stored);

    // The extra properties; an unset one reads as none.
    const PropertyList* property(const std::string& name) const;
    void setProperty(const std::string& name, std::optional<PropertyList> value);

private:
    std::string className_;
    std::optional<std::string> identifier_;
    std::string displayString_;
    std::optional<std::string> pronunciationHint_;
    PlistDictionary properties_;
};

}  // namespace platform
