/*
 * Turns a record name and property name into one file in the asset folder, fills that file from
 * bytes or by copying another file, reads it back, lists and removes such files, and maps the
 * asset to and from a store object whose only field is the file name. The folder path is
 * recomputed by each call that needs it, through frostelAssetDefaultURL. The two overloads that
 * take an object use the record name of the object and then do the same as the overloads that take
 * strings.
 */
#include "core/Frostel/FrostelAsset.hpp"

#include <fstream>
#include <iterator>

#include "core/Frostel/CloudRecordConvertible.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Container.hpp"

namespace dorvane {

// Every other call in this file that needs the folder comes through here, so each of them also
// recreates the folder when it is missing. A failing container lookup goes to frostelFatalError
// and does not return an empty path.
std::filesystem::path FrostelAsset::frostelAssetDefaultURL() {
    std::filesystem::path documents;
    try {
        documents = platform::Container::application(platform::Bundle::main().identifier()) / "Documents";
    } catch (const std::exception& error) {
        frostelFatalError(std::string("No document directory: ") + error.what());
    }
    auto folder = documents / "FrostelAsset";
    std::error_code ignored;
    // When anything already exists at the path, nothing is created. Errors of both creations are
    // dropped, so a failure only shows later, as a failed write or an empty listing.
    if (!std::filesystem::exists(folder, ignored)) {
        std::filesystem::create_directories(documents, ignored);
        std::filesystem::create_directory(folder, ignored);
    }
    return folder;
}

// For example, record "A1" with property "image" gives "A1_image". A name rejected by isPlainName
// or holding a NUL gives none, and callers then create or remove nothing.
std::optional<std::string> FrostelAsset::fileName(const std::string& objectID, const std::string& propName) {
    std::string name = objectID + "_" + propName;
    if (!platform::Container::isPlainName(name) || name.find('\0') != std::string::npos) return std::nullopt;
    return name;
}

std::optional<FrostelAsset> FrostelAsset::create(const std::string& objectID, const std::string& propName,
                                                 const platform::Data& data, bool shouldOverwrite) {
    auto name = fileName(objectID, propName);
    if (!name) return std::nullopt;
    FrostelAsset asset(*name);
    auto destination = asset.filePath();
    std::error_code error;
    // The existing file is kept without comparing it to data. A failed existence check leaves the
    // result false, so the file is written.
    if (!shouldOverwrite && std::filesystem::exists(destination, error)) return asset;
    // The trunc flag drops the old contents, so a shorter payload leaves no tail of an earlier
    // file.
    std::ofstream file(destination, std::ios::binary | std::ios::trunc);
    if (!file) return std::nullopt;
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // After a partial write, the truncated file stays on disk but none is returned.
    if (!file.good()) return std::nullopt;
    return asset;
}

std::optional<FrostelAsset> FrostelAsset::create(const std::string& objectID, const std::string& propName,
                                                 const std::filesystem::path& url, bool shouldOverwrite) {
    auto name = fileName(objectID, propName);
    if (!name) return std::nullopt;
    FrostelAsset asset(*name);
    auto destination = asset.filePath();
    std::error_code error;
    // If removal fails, the file still exists below, so the copy is skipped and the asset names
    // the old file.
    if (shouldOverwrite) std::filesystem::remove(destination, error);
    if (!std::filesystem::exists(destination, error)) {
        // Reached only when no file is at the destination. A missing or unreadable source sets
        // error and gives none.
        std::filesystem::copy_file(url, destination, error);
        if (error) return std::nullopt;
    }
    return asset;
}

std::optional<FrostelAsset> FrostelAsset::create(const platform::Object& object, const std::string& propName,
                                                 const platform::Data& data, bool shouldOverwrite) {
    return create(CloudRecordConvertible::recordID(object).recordName, propName, data, shouldOverwrite);
}

std::optional<FrostelAsset> FrostelAsset::create(const platform::Object& object, const std::string& propName,
                                                 const std::filesystem::path& url, bool shouldOverwrite) {
    return create(CloudRecordConvertible::recordID(object).recordName, propName, url, shouldOverwrite);
}

std::vector<std::string> FrostelAsset::frostelAssetFilesPaths() {
    std::vector<std::string> names;
    std::error_code error;
    // An empty result comes both from a folder that cannot be opened and from a folder that is
    // really empty.
    std::filesystem::directory_iterator entries(frostelAssetDefaultURL(), error);
    if (error) return {};
    // Only bare file names are collected, not full paths.
    for (const auto& entry : entries) names.push_back(entry.path().filename().string());
    return names;
}

void FrostelAsset::deleteFrostelAssetFile(const std::string& id, const std::vector<std::string>& propertyNames) {
    auto folder = frostelAssetDefaultURL();
    for (const auto& property : propertyNames) {
        auto name = fileName(id, property);
        // Invalid names are skipped, so a removal never reaches outside the asset folder.
        if (!name) continue;
        std::error_code ignored;
        std::filesystem::remove(folder / *name, ignored);
    }
}

std::optional<platform::Data> FrostelAsset::storedData() const {
    std::ifstream file(filePath(), std::ios::binary);
    if (!file) return std::nullopt;
    // The whole file is read; an empty file gives empty Data, not none.
    platform::Data data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return data;
}

std::filesystem::path FrostelAsset::filePath() const {
    return frostelAssetDefaultURL() / uniqueFileName_;
}

std::shared_ptr<const platform::ObjectSchema> FrostelAsset::objectSchema() {
    // The schema is built once, on the first call; the language guarantees this one-time
    // initialisation even with concurrent callers.
    static const auto schema = std::make_shared<const platform::ObjectSchema>(
        "FrostelAsset", "", std::vector<platform::Property>{platform::Property::string("uniqueFileName")});
    return schema;
}

platform::Object FrostelAsset::toObject() const {
    platform::Object object(objectSchema());
    object.setValue("uniqueFileName", uniqueFileName_);
    return object;
}

FrostelAsset FrostelAsset::fromObject(const platform::Object& object) {
    return FrostelAsset(object.get<std::string>("uniqueFileName"));
}

}  // namespace dorvane
