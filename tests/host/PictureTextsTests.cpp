// What the pictures of `widgets gallery` and `watch render all` show of their texts,
// read from the trees written beside them: no figure, time or duration is cut; and
// the faces installed on a machine beside ours change no picture.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostProgram.hpp"
#include "support/TestSupport.hpp"

namespace {

class PictureTextsTests : public testsupport::PlatformTest {
protected:
    hosttest::ProgramRun run(const std::string& arguments) { return hosttest::runProgram("", root(), arguments); }
    // The demo's records only: the pictures are drawn by the command each case checks.
    hosttest::ProgramRun demoRecords() {
        return hosttest::runProgram(hosttest::demoWithoutPictures, root(), "demo --now '2024-05-01 20:30'");
    }
};

bool holdsDigit(const std::string& text) {
    return text.find_first_of("0123456789") != std::string::npos;
}

// Every text of the tree that is cut although it holds a digit: "<file>: <text> shown as <shown>".
void collectCutFigures(const nlohmann::json& node, const std::string& file, std::vector<std::string>& cut,
                       int& texts) {
    if (node.contains("shown")) {
        ++texts;
        const std::string text = node.value("text", "");
        if (holdsDigit(text) && node.value("truncated", false))
            cut.push_back(file + ": \"" + text + "\" shown as \"" + node.value("shown", "") + "\"");
    }
    if (node.contains("children"))
        for (const auto& child : node["children"]) collectCutFigures(child, file, cut, texts);
}

// Reads every tree under `folder`; fails for a tree without the text fields.
std::vector<std::string> cutFiguresIn(const std::filesystem::path& folder, int& trees, int& texts) {
    std::vector<std::string> cut;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++trees;
        std::ifstream in(entry.path());
        auto tree = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(tree.is_discarded()) << entry.path();
        if (!tree.is_discarded()) collectCutFigures(tree, entry.path().filename().string(), cut, texts);
    }
    return cut;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// More than the least numbers of trees and texts under `folder` (so that a render that
// wrote nothing cannot pass), and not one figure cut among them.
void expectNoCutFigureIn(const std::filesystem::path& folder, int leastTrees, int leastTexts) {
    int trees = 0, texts = 0;
    auto cut = cutFiguresIn(folder, trees, texts);
    EXPECT_GT(trees, leastTrees);
    EXPECT_GT(texts, leastTexts);
    EXPECT_TRUE(cut.empty()) << cut.size() << " cut:\n" << joined(cut);
}

}  // namespace

TEST_F(PictureTextsTests, NoFigureIsCutInAnyGalleryPicture) {
    auto demo = demoRecords();
    ASSERT_EQ(demo.status, 0) << demo.output;
    const auto folder = root() / "trees";
    auto gallery = run("widgets gallery --tree --out '" + folder.string() + "'");
    ASSERT_EQ(gallery.status, 0) << gallery.output;
    expectNoCutFigureIn(folder, 100, 1000);
}

TEST_F(PictureTextsTests, NoFigureIsCutInAnyWatchPicture) {
    auto demo = demoRecords();
    ASSERT_EQ(demo.status, 0) << demo.output;
    const auto folder = root() / "watch-trees";
    for (const char* size : {"small", "large"})
        for (const char* system : {"9", "10"}) {
            auto render = run(std::string("watch render all --tree --size ") + size + " --system " + system +
                              " --out '" + folder.string() + "'");
            ASSERT_EQ(render.status, 0) << render.output;
        }
    expectNoCutFigureIn(folder, 40, 200);
}

namespace {

// A machine's font folders under `root` (as FONTCONFIG_SYSROOT reads them): the
// files our drawings use and, with `extras`, every other face this machine has
// beside them.
void layFontFolders(const std::filesystem::path& root, bool extras) {
    const std::filesystem::path machine = "/usr/share/fonts/truetype";
    const auto noto = root / "usr/share/fonts/truetype/noto", dejavu = root / "usr/share/fonts/truetype/dejavu";
    std::filesystem::create_directories(noto);
    std::filesystem::create_directories(dejavu);
    std::filesystem::create_symlink(machine / "noto/NotoColorEmoji.ttf", noto / "NotoColorEmoji.ttf");
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                             "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"})
        std::filesystem::create_symlink(machine / "dejavu" / name, dejavu / name);
    if (!extras) return;
    // Faces with other weights, widths and slants of the same families and of
    // Roboto (whose shapes our own faces have), in both folders.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine)) {
        if (entry.path().extension() != ".ttf") continue;
        for (const auto& folder : {noto, dejavu}) {
            auto link = folder / entry.path().filename();
            if (!std::filesystem::exists(link))
                std::filesystem::create_symlink(entry.path(), folder / ("extra-" + entry.path().filename().string()));
        }
    }
}

// What a tree's texts show and the faces each is drawn with, in the tree's order.
struct TreeTexts {
    std::vector<std::string> shown, faces;
};
void collectTexts(const nlohmann::json& node, TreeTexts& texts) {
    if (node.contains("shown")) {
        texts.shown.push_back(node.value("shown", ""));
        texts.faces.push_back(node.contains("face") ? node["face"].dump() : "");
    }
    if (node.contains("children"))
        for (const auto& child : node["children"]) collectTexts(child, texts);
}
TreeTexts textsOf(const nlohmann::json& tree) {
    TreeTexts texts;
    collectTexts(tree, texts);
    return texts;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(PictureTextsTests, FacesInstalledBesideOursChangeNoPicture) {
    std::map<bool, std::filesystem::path> outputs;
    for (bool extras : {false, true}) {
        const auto fonts = root() / (extras ? "fonts-extra" : "fonts");
        layFontFolders(fonts, extras);
        outputs[extras] = root() / (extras ? "pictures-extra" : "pictures");
        auto render =
            hosttest::runProgram("FONTCONFIG_SYSROOT='" + fonts.string() + "'", root(),
                                 "widgets render --system 18.0 --tree --out '" + outputs[extras].string() + "'");
        ASSERT_EQ(render.status, 0) << render.output;
    }
    // The renders run on the real clock: a widget that draws a fresh quote or a
    // running time shows other texts in the second render. Where the texts are the
    // same, the picture and its tree must be byte for byte the same; where they are
    // not, each text must still be drawn with the same faces.
    int compared = 0, textsDiffer = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outputs[false])) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto other = outputs[true] / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(other));
        auto plain = nlohmann::json::parse(fileText(entry.path()), nullptr, false);
        auto extra = nlohmann::json::parse(fileText(other), nullptr, false);
        ASSERT_FALSE(plain.is_discarded() || extra.is_discarded());
        auto plainTexts = textsOf(plain), extraTexts = textsOf(extra);
        if (plainTexts.shown == extraTexts.shown) {
            EXPECT_TRUE(fileText(entry.path()) == fileText(other));
            auto picture = entry.path(), otherPicture = other;
            picture.replace_extension(".png");
            otherPicture.replace_extension(".png");
            EXPECT_TRUE(fileText(picture) == fileText(otherPicture));
            ++compared;
        } else {
            EXPECT_EQ(plainTexts.faces, extraTexts.faces);
            ++textsDiffer;
        }
    }
    EXPECT_GT(compared, 10);
    EXPECT_LT(textsDiffer, compared);
}
