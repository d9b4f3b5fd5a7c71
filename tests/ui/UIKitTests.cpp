#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/ObservableObject.hpp"
#include "platform/ui/UIView.hpp"
#include "support/TestSupport.hpp"

using platform::AffineTransform;
using platform::UIView;

namespace {
class UIKitTests : public testsupport::PlatformTest {};
}  // namespace

TEST_F(UIKitTests, AnimationSetsTheNewStateAtOnceAndCompletesAfterItsDuration) {
    auto view = UIView::make();
    std::vector<bool> finished;
    UIView::animate(
        0.25, [&] { view->layer().setAffineTransform(AffineTransform::translation(3, 0)); },
        [&](bool done) { finished.push_back(done); });
    EXPECT_EQ(view->layer().affineTransform(), AffineTransform::translation(3, 0));
    platform::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(finished.empty());
    platform::RunLoop::main().runFor(0.1);
    EXPECT_EQ(finished, std::vector<bool>{true});

    // No duration: completes on the next turn of the main loop, not inside the call.
    UIView::animate(0, {}, [&](bool done) { finished.push_back(done); });
    EXPECT_EQ(finished.size(), 1u);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(UIKitTests, PublisherTellsSubscribersUntilTheirTokenGoes) {
    platform::ObservableObjectPublisher publisher;
    int first = 0, second = 0;
    auto a = publisher.sink([&] { ++first; });
    auto b = publisher.sink([&] { ++second; });
    publisher.send();
    b.reset();
    publisher.send();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);

    // A subscriber may end its own subscription while being told.
    std::unique_ptr<platform::ObservableObjectPublisher::Subscription> self;
    int selfCalls = 0;
    self = publisher.sink([&] {
        ++selfCalls;
        self.reset();
    });
    publisher.send();
    publisher.send();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(first, 4);
}
