#pragma once
// A focus tag: the user's label for focus records, with its emoji, colour, the
// focus mode a focus of the tag starts with, an optional daily goal and reminder,
// whether its focus records go to the health store, and its state-of-mind
// associations. `Tag` is the stored record (class "Tag", primary key "id"),
// `ThreadSafeTag` a decoded snapshot of it, and `FocusTagObject` the read-only
// view of either that presentation and conversions take.
//
// A Tag is a value read from the store on the thread that uses it; handing a tag
// to another thread means handing its ThreadSafeTag (or its id). The payload
// coders are stateless, so any thread may convert payloads at the same time.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/Database/FocusGoal.hpp"
#include "core/Modules/Database/FocusNotification.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/objectstore/Object.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

struct ThreadSafeTag;

class Tag {
public:
    // Every property at its new-record value: absent optionals, sort the largest
    // integer, flags false, an empty association list, and a colour drawn at random
    // from the palette's Recommended category ("#rrggbb").
    Tag();
    // From Tag(): id, created = now, title, emoji, colorHex from the colour (no
    // alpha), syncToMindfulness, sort, isDefault false. Not stored by this.
    Tag(std::string id, std::string title, std::optional<std::string> emoji, const platform::DynamicColor& color,
        bool syncToMindfulness, std::int64_t sort);

    static const char* primaryKey() { return "id"; }

    // Persisted properties, in stored order.
    std::optional<std::string> id;
    std::optional<platform::Date> created;
    std::optional<std::string> title;
    std::optional<std::string> emoji;
    bool syncToMindfulness = false;
    std::optional<platform::Data> typeData;  // JSON of the FocusType
    std::int64_t sort = std::numeric_limits<std::int64_t>::max();
    bool isDefault = false;  // the no-tag record only
    bool isDeleted = false;
    bool isArchived = false;
    std::string colorHex;
    std::optional<platform::Data> focusGoalData;     // JSON of the FocusGoal
    std::optional<platform::Data> notificationData;  // JSON of the FocusNotification, or "null"
    std::vector<std::int64_t> stateOfMindAssociationsList;

    // Payloads, decoded on each read. An absent or unreadable typeData reads as
    // FocusType::defaultType(); an absent or unreadable goal or reminder as none.
    // A value that cannot be encoded clears its field.
    FocusType type() const;
    void setType(const FocusType& type);
    std::optional<FocusGoal> focusGoal() const;
    // None clears focusGoalData.
    void setFocusGoal(const std::optional<FocusGoal>& goal);
    std::optional<FocusNotification> notification() const;
    // None is stored as the JSON literal null (which reads back as none).
    void setNotification(const std::optional<FocusNotification>& notification);
    // colorFromHex(colorHex): a malformed text reads as its fallback colour.
    platform::Color color() const;
    void setColor(const platform::DynamicColor& color);
    std::vector<std::int64_t> stateOfMindAssociationsRawValue() const { return stateOfMindAssociationsList; }

    // `Tag.encode(focusType:)`: the typeData bytes of a focus mode; none when it
    // cannot be encoded (a goal that is not a finite number).
    static std::optional<platform::Data> encode(const FocusType& focusType);

    ThreadSafeTag threadSafeTag() const;

    // The record keyed by its property names; absent optionals are left out and
    // bytes are base64 text. Decoding starts from Tag() and requires every
    // non-optional key (DecodingError otherwise).
    void encode(platform::KeyedEncoder& encoder) const;
    static Tag decode(const platform::KeyedDecoder& decoder);

    // "id,created,title,emoji,isDefault"
    static std::string csvColumns();
    // id, "created", "title", "emoji" (or "-"), isDefault; empty without id,
    // created or title. Fields that hold a comma, quote or line break are escaped.
    std::string csvRecord() const;

    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static Tag fromObject(const platform::Object& object);

    bool operator==(const Tag&) const = default;

private:
    struct Blank {};
    explicit Tag(Blank) {}
};

// A decoded copy of a Tag, free to cross threads.
struct ThreadSafeTag {
    std::optional<std::string> id;
    std::optional<platform::Date> created;
    std::optional<std::string> title;
    std::optional<std::string> emoji;
    bool syncToMindfulness = false;
    FocusType type = FocusType::defaultType();
    std::int64_t sort = std::numeric_limits<std::int64_t>::max();
    bool isDefault = false;
    bool isDeleted = false;
    bool isArchived = false;
    platform::Color color;
    std::optional<FocusGoal> focusGoal;
    std::optional<FocusNotification> notification;
    std::vector<std::int64_t> stateOfMindAssociationsRawValue;

    bool operator==(const ThreadSafeTag&) const = default;
};

// The read-only interface of a Tag or a ThreadSafeTag. A view: it refers to the
// tag it was made from, which must outlive it (pass it as a parameter, do not keep it).
class FocusTagObject {
public:
    FocusTagObject(const Tag& tag) : tag_(&tag) {}                 // NOLINT: any tag is a FocusTagObject
    FocusTagObject(const ThreadSafeTag& tag) : snapshot_(&tag) {}  // NOLINT

    std::optional<std::string> id() const { return tag_ ? tag_->id : snapshot_->id; }
    std::optional<platform::Date> created() const { return tag_ ? tag_->created : snapshot_->created; }
    std::optional<std::string> title() const { return tag_ ? tag_->title : snapshot_->title; }
    std::optional<std::string> emoji() const { return tag_ ? tag_->emoji : snapshot_->emoji; }
    bool syncToMindfulness() const { return tag_ ? tag_->syncToMindfulness : snapshot_->syncToMindfulness; }
    FocusType type() const { return tag_ ? tag_->type() : snapshot_->type; }
    std::int64_t sort() const { return tag_ ? tag_->sort : snapshot_->sort; }
    bool isDefault() const { return tag_ ? tag_->isDefault : snapshot_->isDefault; }
    bool isDeleted() const { return tag_ ? tag_->isDeleted : snapshot_->isDeleted; }
    bool isArchived() const { return tag_ ? tag_->isArchived : snapshot_->isArchived; }
    platform::Color color() const { return tag_ ? tag_->color() : snapshot_->color; }
    std::optional<FocusGoal> focusGoal() const { return tag_ ? tag_->focusGoal() : snapshot_->focusGoal; }
    std::optional<FocusNotification> notification() const {
        return tag_ ? tag_->notification() : snapshot_->notification;
    }
    std::vector<std::int64_t> stateOfMindAssociationsRawValue() const {
        return tag_ ? tag_->stateOfMindAssociationsList : snapshot_->stateOfMindAssociationsRawValue;
    }

private:
    const Tag* tag_ = nullptr;
    const ThreadSafeTag* snapshot_ = nullptr;
};

}  // namespace dorvane
