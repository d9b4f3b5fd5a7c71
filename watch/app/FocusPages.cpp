#include "watch/app/FocusPages.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Interaction.hpp"
#include "watch/app/ContentViewRouter.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

namespace {
FocusPages::Maker& tagListMaker() {
    static FocusPages::Maker make;
    return make;
}
FocusPages::Maker& focusTabMaker() {
    static FocusPages::Maker make;
    return make;
}
}  // namespace

void FocusPages::setTagListPage(Maker make) {
    tagListMaker() = std::move(make);
}

void FocusPages::setFocusTabPage(Maker make) {
    focusTabMaker() = std::move(make);
}

View FocusPages::tagListPage(const std::shared_ptr<ContentViewRouter>& router) {
    return tagListMaker() ? tagListMaker()(router) : placeholder(router);
}

View FocusPages::focusTabPage(const std::shared_ptr<ContentViewRouter>& router) {
    return focusTabMaker() ? focusTabMaker()(router) : placeholder(router);
}

View FocusPages::placeholder(const std::shared_ptr<ContentViewRouter>& router) {
    std::vector<View> lines;
    for (const auto& tag : router->focusViewModel->tags)
        lines.push_back(ui::Verbatim(tag.emoji.value_or("") + " " + tag.title).view().lineLimit(1));
    if (router->focusViewModel->startFocus)
        lines.push_back(ui::Verbatim("\u25B6 " + router->focusContext->tag.title).view().identifier("focus.starting"));
    View page = ui::VStack(platform::HorizontalAlignment::leading, 6, lines)
                    .frame({.maxWidth = ui::inf, .maxHeight = ui::inf, .alignment = platform::Alignment::topLeading})
                    .padding(8)
                    .identifier("focus.page");
    return ui::onAppear(page, [router] {
        if (auto waiting = router->tagIdWatingToStart()) router->startWaitingFocus(*waiting);
    });
}

}  // namespace dorvane
