#include <gtest/gtest.h>

#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"

using platform::Text;
using platform::View;

namespace {

std::vector<std::string> verbatims(const std::vector<View>& views) {
    std::vector<std::string> result;
    for (const auto& view : views) result.push_back(view.attribute("verbatim").value_or("?"));
    return result;
}

TEST(ViewTests, ModifierWrapsTheViewAsItsOnlyChildAndLeavesItUnchanged) {
    View stack = View::make("VStack", {{"spacing", "4"}}, {Text::verbatim("Focus"), View::make("Spacer")});
    View padded = stack.modified("padding", {{"length", "8"}});
    View tinted = padded.modified("foregroundColor", {{"color", "#FF8800"}});

    EXPECT_EQ(tinted.type(), "foregroundColor");
    EXPECT_EQ(tinted.attribute("color"), "#FF8800");
    ASSERT_EQ(tinted.children().size(), 1u);
    EXPECT_EQ(tinted.children()[0].type(), "padding");
    EXPECT_EQ(padded.attribute("length"), "8");
    ASSERT_EQ(padded.children().size(), 1u);
    // The wrapped view is the same node, not a copy, and stays as it was.
    EXPECT_EQ(&padded.children()[0].node(), &stack.node());
    EXPECT_EQ(stack.type(), "VStack");
    EXPECT_EQ(stack.attribute("spacing"), "4");
    EXPECT_EQ(stack.attribute("length"), std::nullopt);
    EXPECT_EQ(stack.children().size(), 2u);
}

TEST(ViewTests, DefaultViewIsEmpty) {
    View empty;
    EXPECT_EQ(empty.type(), "EmptyView");
    EXPECT_TRUE(empty.children().empty());
    EXPECT_TRUE(empty.attributes().empty());
}

TEST(ViewTests, FindWalksDepthFirstParentsBeforeChildren) {
    View tree = View::make("ZStack", {},
                           {
                               View::make("VStack", {},
                                          {
                                              Text::verbatim("a"),
                                              View::make("HStack", {}, {Text::verbatim("b"), View::make("Spacer")}),
                                              Text::verbatim("c").view().modified("bold"),
                                          }),
                               Text::verbatim("d"),
                               View::make("Image", {{"systemName", "timer"}}),
                           });

    EXPECT_EQ(verbatims(tree.findAll("Text")), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(tree.findAll("Spacer").size(), 1u);
    EXPECT_TRUE(tree.findAll("Circle").empty());

    auto bold = tree.find([](const View& view) { return view.type() == "bold"; });
    ASSERT_TRUE(bold);
    EXPECT_EQ(verbatims(bold->children()), std::vector<std::string>{"c"});

    auto firstStack = tree.find([](const View& view) { return view.type().ends_with("Stack"); });
    ASSERT_TRUE(firstStack);
    EXPECT_EQ(&firstStack->node(), &tree.node());

    auto image = tree.find([](const View& view) { return view.attribute("systemName") == "timer"; });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->type(), "Image");
    EXPECT_FALSE(tree.find([](const View& view) { return view.attribute("verbatim") == "e"; }));
}

}  // namespace
