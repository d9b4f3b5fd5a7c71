#pragma once
// Where the root view gets its focus page. The focus screens (tag list before
// watchOS 10, focus tab from 10) install their makers here; until they are
// installed the root shows a plain placeholder page that still does what the
// router relies on: when it appears with a tag waiting it starts that tag. Main
// thread only.
#include <functional>
#include <memory>

#include "platform/ui/View.hpp"

namespace dorvane {

class ContentViewRouter;

struct FocusPages {
    using Maker = std::function<platform::View(const std::shared_ptr<ContentViewRouter>& router)>;

    // The page inside the focus page's navigation container before watchOS 10.
    static void setTagListPage(Maker make);
    // The focus page from watchOS 10.
    static void setFocusTabPage(Maker make);

    static platform::View tagListPage(const std::shared_ptr<ContentViewRouter>& router);
    static platform::View focusTabPage(const std::shared_ptr<ContentViewRouter>& router);
    // The placeholder page (what both show until the focus screens are installed).
    static platform::View placeholder(const std::shared_ptr<ContentViewRouter>& router);
};

}  // namespace dorvane
