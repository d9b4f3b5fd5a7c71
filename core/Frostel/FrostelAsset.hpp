#pragma once
// A file a record carries to the cloud (an image, a recording): the record links
// a FrostelAsset, which keeps only the name of a file in the asset folder,
// Documents/FrostelAsset of the application's container. A file is named after
// its owner's record name, "_" and the owner's property name. Record names come
// from the cloud: a name that would not be one plain file name in that folder
// (it holds "/" or a NUL) gets no file, so no name can reach outside the folder.
// Calls use the file system only and write nothing to the store; callable from
// any thread. Two creations for the same file at once are not guarded.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.hpp"
#include "platform/objectstore/Object.hpp"

namespace dorvane {

class FrostelAsset {
public:
    FrostelAsset() = default;

    // The asset folder; creates it when nothing exists at its path (errors ignored).
    static std::filesystem::path frostelAssetDefaultURL();
    // The asset for the file objectID_propName holding `data`. Without overwriting,
    // an existing file stays as it is. None when the bytes cannot be written or the
    // name is not a plain file name.
    static std::optional<FrostelAsset> create(const std::string& objectID, const std::string& propName,
                                              const platform::Data& data, bool shouldOverwrite);
    // The asset for the file objectID_propName copied from `url`. With overwriting,
    // the old file is removed first; without, an existing file stays and the source
    // is not read. None when the copy fails or the name is not a plain file name.
    static std::optional<FrostelAsset> create(const std::string& objectID, const std::string& propName,
                                              const std::filesystem::path& url, bool shouldOverwrite);
    // The same with the object's record name.
    static std::optional<FrostelAsset> create(const platform::Object& object, const std::string& propName,
                                              const platform::Data& data, bool shouldOverwrite);
    static std::optional<FrostelAsset> create(const platform::Object& object, const std::string& propName,
                                              const std::filesystem::path& url, bool shouldOverwrite);

    // The names of every entry of the asset folder; empty when it cannot be listed.
    static std::vector<std::string> frostelAssetFilesPaths();
    // Removes the asset files of the record named `id`: exactly the files
    // "<id>_<property>" for the given property names (the record class's asset
    // properties). Another record's files are never touched, whatever its name.
    // Creates the asset folder when missing; removal errors are ignored one by one.
    static void deleteFrostelAssetFile(const std::string& id, const std::vector<std::string>& propertyNames);

    // The file's bytes; none when it cannot be read.
    std::optional<platform::Data> storedData() const;
    // The asset folder with uniqueFileName appended (not persisted).
    std::filesystem::path filePath() const;
    const std::string& uniqueFileName() const { return uniqueFileName_; }

    // Record class "FrostelAsset" with the one persisted property uniqueFileName.
    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static FrostelAsset fromObject(const platform::Object& object);
    static std::vector<std::string> ignoredProperties() { return {"filePath"}; }

    bool operator==(const FrostelAsset&) const = default;

private:
    explicit FrostelAsset(std::string name) : uniqueFileName_(std::move(name)) {}
    static std::optional<std::string> fileName(const std::string& objectID, const std::string& propName);
    std::string uniqueFileName_;
};

}  // namespace dorvane
