#include "platform/ui/ViewHost.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/ui/Builder.hpp"
#include "platform/ui/Identity.hpp"
#include "platform/ui/Navigation.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/ui/WidgetFamily.hpp"

namespace platform {

// What an evaluation (or an input) of a host knows, reached by the view code
// through the thread's current context.
struct EvaluationContext {
    ViewHost::Impl* host = nullptr;
    std::vector<std::string> path;
    std::map<std::string, int> counters;
    std::function<void()> dismiss;
    std::string joined() const {
        std::string out;
        for (const auto& part : path) out += "/" + part;
        return out;
    }
};

namespace {
thread_local EvaluationContext* current = nullptr;

struct ContextScope {
    EvaluationContext* saved;
    explicit ContextScope(EvaluationContext* context) : saved(current) { current = context; }
    ~ContextScope() { current = saved; }
};

template <typename T>
const T* interactionOf(const ResolvedNode& node) {
    const auto* interactive = std::get_if<nodes::Interactive>(&node.data);
    if (!interactive || !interactive->interaction) return nullptr;
    return dynamic_cast<const T*>(interactive->interaction.get());
}

template <typename T>
void collect(const ResolvedNode& node, std::vector<std::pair<const ResolvedNode*, const T*>>& out) {
    if (node.hidden) return;
    if (const T* found = interactionOf<T>(node)) out.emplace_back(&node, found);
    for (const auto& child : node.children) collect(child, out);
}

template <typename T>
std::vector<std::pair<const ResolvedNode*, const T*>> all(const ResolvedNode& root) {
    std::vector<std::pair<const ResolvedNode*, const T*>> out;
    collect(root, out);
    return out;
}

template <typename T>
const T* inAncestors(const ResolvedNode& node) {
    for (const ResolvedNode* at = &node; at; at = at->parent)
        if (const T* found = interactionOf<T>(*at)) return found;
    return nullptr;
}

template <typename T>
const T* inSubtree(const ResolvedNode& node) {
    auto found = all<T>(node);
    return found.empty() ? nullptr : found.front().second;
}

bool isDisabled(const ResolvedNode& node) {
    for (const ResolvedNode* at = &node; at; at = at->parent)
        if (const auto* disabled = interactionOf<interactions::Disabled>(*at); disabled && disabled->disabled)
            return true;
    return false;
}

}  // namespace

struct ViewHost::Impl {
    std::function<View()> root;
    Size canvas;
    EnvironmentValues env;
    std::shared_ptr<bool> dirty = std::make_shared<bool>(true);
    bool evaluated = false;

    struct Cell {
        std::shared_ptr<void> value;
        std::string owner;
    };
    std::map<std::string, Cell> cells;
    std::set<std::string> visitedOwners;

    std::vector<ResolvedNode> layers;  // the root view and each pushed or presented screen, resolved
    // What put each layer above the root there: a stack's push or a sheet, with the
    // flag that closes it.
    struct Presentation {
        bool push = false;
        Binding<bool> shown = Binding<bool>::constant(false);
        bool interactiveDismissDisabled = false;
        bool backButtonHidden = false;
    };
    std::vector<Presentation> presentations;
    ResolvedNode screenTree;
    std::set<std::string> appeared;
    std::map<std::string, std::string> changeValues;
    std::map<std::string, std::shared_ptr<void>> receivers;
    std::vector<std::string> animations;

    void evaluateOnce();
    void runHooks();
    void settle();
    ResolvedNode chrome(ResolvedNode top);
};

void ViewHost::Impl::evaluateOnce() {
    namespace I = interactions;
    EvaluationContext context;
    context.host = this;
    ContextScope scope(&context);
    visitedOwners = {""};
    layers.clear();
    presentations.clear();
    layers.push_back(resolve(root(), env));
    std::set<std::string> presented;
    for (int depth = 0; depth < 8; ++depth) {
        // A link active in the top layer's navigation stack pushes its destination;
        // otherwise the last sheet presented (in document order) of the newest layer
        // that has one not yet shown covers the screen.
        std::optional<Presentation> next;
        std::string identity;
        std::function<View()> content;
        for (const auto& [node, link] : all<I::NavigationLink>(layers.back())) {
            if (!link->isActive.get() || !inAncestors<I::NavigationStack>(*node)) continue;
            if (presented.count(link->identity)) continue;
            next = Presentation{true, link->isActive, false};
            identity = "push:" + link->identity;
            content = link->destination;
            presented.insert(link->identity);
            break;
        }
        for (std::size_t layer = layers.size(); !next && layer-- > 0;) {
            std::optional<std::pair<const ResolvedNode*, const I::Sheet*>> shown;
            for (const auto& entry : all<I::Sheet>(layers[layer]))
                if (entry.second->isPresented.get() && !presented.count(entry.second->identity)) shown = entry;
            if (!shown) continue;
            next = Presentation{false, shown->second->isPresented, false};
            identity = "sheet:" + shown->second->identity;
            content = shown->second->content;
            presented.insert(shown->second->identity);
        }
        if (!next) break;
        Binding<bool> flag = next->shown;
        context.dismiss = [flag] { flag.set(false); };
        context.path = {identity};
        context.counters.clear();
        visitedOwners.insert(context.joined());
        View view = content ? content() : View();
        layers.push_back(resolve(view, env));
        if (!next->push)
            for (const auto& [node, disabled] : all<I::InteractiveDismissDisabled>(layers.back()))
                next->interactiveDismissDisabled = next->interactiveDismissDisabled || disabled->disabled;
        else
            for (const auto& [node, hidden] : all<I::NavigationBarBackButtonHidden>(layers.back()))
                next->backButtonHidden = next->backButtonHidden || hidden->hidden;
        presentations.push_back(*next);
        context.path.clear();
    }
    context.dismiss = nullptr;
    ResolvedNode top = layers.back();
    screenTree = chrome(std::move(top));
    relinkParents(screenTree);
    layout(screenTree, canvas);
    evaluated = true;
}

// The screen around the top layer: its container background, navigation title and
// toolbar items, as the system draws them on the watch.
ResolvedNode ViewHost::Impl::chrome(ResolvedNode top) {
    relinkParents(top);
    namespace I = interactions;
    std::optional<Text> title;
    if (auto titles = all<I::NavigationTitle>(top); !titles.empty()) title = titles.front().second->title;
    std::vector<View> leading, trailing, bottom;
    for (const auto& [node, item] : all<I::ToolbarItem>(top)) {
        auto& into = item->placement == I::ToolbarPlacement::bottomBar       ? bottom
                     : item->placement == I::ToolbarPlacement::topBarLeading ? leading
                                                                             : trailing;
        into.insert(into.end(), item->items.begin(), item->items.end());
    }
    View background = ui::ColorView(Color::black());
    for (const auto& [node, item] : all<I::ContainerBackgroundFor>(top)) background = item->background;

    // A pushed screen has the stack's back button at the leading end of its title bar,
    // unless the screen hides it.
    if (!presentations.empty() && presentations.back().push && !presentations.back().backButtonHidden) {
        Binding<bool> flag = presentations.back().shown;
        leading.insert(leading.begin(), ui::Button(ui::SystemImage("chevron.left")
                                                       .font(Font::systemFont(20, Font::Weight::semibold))
                                                       .foregroundColor(Color::white())
                                                       .identifier("host.back"),
                                                   [flag] { flag.set(false); }));
    }
    // Content keeps below the clock (the top safe area), unless the screen ignores the safe
    // area; a title bar stands in the clock's row, at least as tall as it.
    const bool ignoresSafeArea = !all<I::IgnoresSafeArea>(top).empty();
    const double statusBar = ignoresSafeArea ? 0 : watchStatusBarHeight(canvas);
    std::vector<View> column;
    if (!title && leading.empty() && trailing.empty() && statusBar > 0)
        column.push_back(ui::Spacer(0).frame(std::nullopt, statusBar).identifier("host.safeArea"));
    if (title || !leading.empty() || !trailing.empty()) {
        std::vector<View> bar;
        for (const auto& item : leading) bar.push_back(item.frame(30, 30));
        if (title)
            bar.push_back(title->font(Font::systemFont(16, Font::Weight::semibold, Font::Design::rounded))
                              .foregroundColor(Color::white())
                              .lineLimit(1)
                              .minimumScaleFactor(0.7)
                              .layoutPriority(1));
        bar.push_back(ui::Spacer(0));
        for (const auto& item : trailing) bar.push_back(item.frame(30, 30));
        column.push_back(ui::HStack(VerticalAlignment::center, 6, bar)
                             .padding(EdgeInsets{4, 10, 0, 10})
                             .frame(std::nullopt, std::max(28.0, statusBar))
                             .identifier("host.titleBar"));
    }
    // The content takes the screen's height between the bars, centred in it.
    column.push_back(ui::EmptyView().identifier("host.content").frame({.maxWidth = ui::inf, .maxHeight = ui::inf}));
    if (!bottom.empty()) {
        std::vector<View> bar;
        for (std::size_t i = 0; i < bottom.size(); ++i) {
            if (i > 0) bar.push_back(ui::Spacer(0));
            // Items take their own width before the spacers share what is left.
            bar.push_back(bottom[i].layoutPriority(1));
        }
        column.push_back(ui::HStack(VerticalAlignment::bottom, 0, bar)
                             .padding(EdgeInsets{0, 10, 6, 10})
                             .identifier("host.bottomBar"));
    }
    View skeleton = ui::ZStack({background, ui::VStack(HorizontalAlignment::center, 0, column)});
    ResolvedNode screen = resolve(skeleton, env);
    // The top layer takes the place of the content placeholder.
    std::function<bool(ResolvedNode&)> splice = [&](ResolvedNode& node) {
        if (const auto* id = std::get_if<nodes::Identifier>(&node.data); id && id->identifier == "host.content") {
            top.stackAxis = Axis::vertical;
            node.children = {std::move(top)};
            return true;
        }
        for (auto& child : node.children)
            if (splice(child)) return true;
        return false;
    };
    splice(screen);
    return screen;
}

void ViewHost::Impl::runHooks() {
    namespace I = interactions;
    std::vector<const ResolvedNode*> trees;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) trees.push_back(&layers[i]);
    trees.push_back(&screenTree);

    std::vector<std::function<void()>> pending;
    std::set<std::string> seenAppear, seenReceive;
    for (std::size_t index = 0; index < trees.size(); ++index) {
        const ResolvedNode* tree = trees[index];
        // A screen another one was pushed over has left the screen (a sheet only
        // covers it): its appear actions run again once it is back in front.
        const bool pushedOver = index < presentations.size() && presentations[index].push;
        for (const auto& [node, appear] : all<I::Appear>(*tree)) {
            if (pushedOver) continue;
            seenAppear.insert(appear->identity);
            if (!appeared.count(appear->identity) && appear->action) pending.push_back(appear->action);
        }
        for (const auto& [node, change] : all<I::Change>(*tree)) {
            auto previous = changeValues.find(change->identity);
            if (previous != changeValues.end() && previous->second != change->value && change->action)
                pending.push_back(change->action);
            changeValues[change->identity] = change->value;
        }
        for (const auto& [node, receive] : all<I::Receive>(*tree)) {
            seenReceive.insert(receive->identity);
            if (receivers.count(receive->identity) || !receive->subscribe) continue;
            auto dirtyFlag = dirty;
            auto action = receive->action;
            receivers[receive->identity] = receive->subscribe([dirtyFlag, action] {
                if (action) action();
                *dirtyFlag = true;
            });
        }
    }
    appeared = seenAppear;
    for (auto it = receivers.begin(); it != receivers.end();)
        it = seenReceive.count(it->first) ? std::next(it) : receivers.erase(it);
    // A view that left the structure takes its state with it.
    for (auto it = cells.begin(); it != cells.end();)
        it = visitedOwners.count(it->second.owner) ? std::next(it) : cells.erase(it);

    EvaluationContext context;
    context.host = this;
    ContextScope scope(&context);
    for (const auto& action : pending) action();
}

void ViewHost::Impl::settle() {
    for (int round = 0; round < 24 && (*dirty || !evaluated); ++round) {
        *dirty = false;
        evaluateOnce();
        runHooks();
    }
}

ViewHost::ViewHost(std::function<View()> root, Size canvas, EnvironmentValues environment)
    : impl_(std::make_unique<Impl>()) {
    impl_->root = std::move(root);
    impl_->canvas = canvas;
    impl_->env = std::move(environment);
}

ViewHost::~ViewHost() = default;

void ViewHost::update() {
    impl_->settle();
}

void ViewHost::reload() {
    *impl_->dirty = true;
    impl_->settle();
}

void ViewHost::setEnvironment(EnvironmentValues environment) {
    impl_->env = std::move(environment);
    reload();
}

const EnvironmentValues& ViewHost::environment() const {
    return impl_->env;
}

const ResolvedNode& ViewHost::screen() {
    update();
    return impl_->screenTree;
}

int ViewHost::presentationDepth() {
    update();
    return static_cast<int>(impl_->layers.size()) - 1;
}

int ViewHost::navigationDepth() {
    update();
    int pushed = 0;
    for (const auto& presentation : impl_->presentations) pushed += presentation.push ? 1 : 0;
    return pushed;
}

bool ViewHost::back() {
    update();
    if (impl_->presentations.empty() || !impl_->presentations.back().push ||
        impl_->presentations.back().backButtonHidden)
        return false;
    impl_->presentations.back().shown.set(false);
    *impl_->dirty = true;
    update();
    return true;
}

bool ViewHost::dismissSheet() {
    update();
    if (impl_->presentations.empty()) return false;
    const auto& top = impl_->presentations.back();
    if (top.push || top.interactiveDismissDisabled) return false;
    top.shown.set(false);
    *impl_->dirty = true;
    update();
    return true;
}

namespace {

// The node an input is aimed at: by test identifier, else a button or toggle
// showing that title, else a text showing it.
const ResolvedNode* findTarget(const ResolvedNode& screen, const std::string& target) {
    if (auto byId = query::findAll(screen, query::identifier(target)); !byId.empty()) return byId.front();
    for (const auto& [node, button] : all<interactions::Button>(screen))
        if (query::shownText(*node) == target) return node;
    for (const auto& [node, toggle] : all<interactions::Toggle>(screen))
        if (query::shownText(*node) == target) return node;
    auto texts = query::findAll(screen, query::text(target));
    return texts.empty() ? nullptr : texts.front();
}

}  // namespace

bool ViewHost::tap(const std::string& target) {
    namespace I = interactions;
    const ResolvedNode* node = findTarget(screen(), target);
    if (!node) return false;
    EvaluationContext context;
    context.host = impl_.get();
    std::function<void()> run;
    auto consider = [&](const ResolvedNode& at) -> bool {
        if (const auto* button = interactionOf<I::Button>(at)) {
            if (!isDisabled(at)) run = button->action;
            return true;
        }
        if (const auto* toggle = interactionOf<I::Toggle>(at)) {
            if (!isDisabled(at)) {
                Binding<bool> isOn = toggle->isOn;
                run = [isOn] { isOn.set(!isOn.get()); };
            }
            return true;
        }
        if (const auto* tapGesture = interactionOf<I::TapGesture>(at)) {
            if (!isDisabled(at)) run = tapGesture->action;
            return true;
        }
        return false;
    };
    bool found = false;
    for (const ResolvedNode* at = node; at && !found; at = at->parent) found = consider(*at);
    if (!found) {
        std::function<bool(const ResolvedNode&)> down = [&](const ResolvedNode& at) {
            if (at.hidden) return false;
            if (consider(at)) return true;
            for (const auto& child : at.children)
                if (down(child)) return true;
            return false;
        };
        found = down(*node);
    }
    if (!run) return false;
    {
        ContextScope scope(&context);
        run();
    }
    *impl_->dirty = true;
    update();
    return true;
}

namespace {
bool moveWheel(const interactions::WheelPicker& wheel, int rows) {
    if (wheel.tags.empty() || rows == 0) return false;
    int chosen = wheel.selection.get();
    auto at = std::find(wheel.tags.begin(), wheel.tags.end(), chosen);
    // A selection that is no row: the wheel stands at its first row.
    long index = at == wheel.tags.end() ? 0 : at - wheel.tags.begin();
    long next = std::clamp<long>(index + rows, 0, static_cast<long>(wheel.tags.size()) - 1);
    if (at != wheel.tags.end() && next == index) return false;
    wheel.selection.set(wheel.tags[static_cast<std::size_t>(next)]);
    return true;
}
}  // namespace

bool ViewHost::drag(const std::string& target, double dx, double dy) {
    namespace I = interactions;
    const ResolvedNode* node = findTarget(screen(), target);
    if (!node) return false;
    std::vector<const I::DragGesture*> gestures;
    for (const ResolvedNode* at = node; at; at = at->parent)
        if (const auto* drag = interactionOf<I::DragGesture>(*at)) gestures.push_back(drag);
    for (const auto& [at, drag] : all<I::DragGesture>(*node))
        if (at != node) gestures.push_back(drag);
    const I::WheelPicker* wheel = inSubtree<I::WheelPicker>(*node);
    if (!wheel) wheel = inAncestors<I::WheelPicker>(*node);

    EvaluationContext context;
    context.host = impl_.get();
    bool took = false;
    bool exclusive = false;
    double distance = std::hypot(dx, dy);
    {
        ContextScope scope(&context);
        for (const auto* drag : gestures) {
            if (isDisabled(*node) || distance < drag->minimumDistance) continue;
            if (drag->onChanged) drag->onChanged(dx, dy);
            if (drag->onEnded) drag->onEnded();
            took = true;
            if (!drag->simultaneous) exclusive = true;
        }
        // The wheel scrolls with the drag unless a gesture of its own took it.
        if (wheel && !exclusive && !isDisabled(*node))
            took = moveWheel(*wheel, static_cast<int>(std::lround(-dy / wheel->rowHeight))) || took;
    }
    if (!took) return false;
    *impl_->dirty = true;
    update();
    return true;
}

std::optional<std::string> ViewHost::focusedIdentity() {
    namespace I = interactions;
    const ResolvedNode& root = screen();
    for (const auto& [node, focused] : all<I::Focused>(root))
        if (focused->isFocused.get()) return focused->identity;
    auto focusable = all<I::Focusable>(root);
    if (!focusable.empty()) return focusable.front().second->identity;
    return std::nullopt;
}

bool ViewHost::rotateCrown(double detents) {
    namespace I = interactions;
    const ResolvedNode& root = screen();
    const ResolvedNode* focusedNode = nullptr;
    for (const auto& [node, focused] : all<I::Focused>(root))
        if (focused->isFocused.get()) {
            focusedNode = node;
            break;
        }
    if (!focusedNode)
        if (auto focusable = all<I::Focusable>(root); !focusable.empty()) focusedNode = focusable.front().first;
    bool took = false;
    EvaluationContext context;
    context.host = impl_.get();
    ContextScope scope(&context);
    if (focusedNode) {
        const I::CrownRotation* crown = inAncestors<I::CrownRotation>(*focusedNode);
        if (!crown) crown = inSubtree<I::CrownRotation>(*focusedNode);
        if (crown) {
            double value = crown->value.get();
            if (!std::isfinite(value)) value = crown->from;
            double next = value + detents * crown->by;
            if (crown->continuous) {
                double span = crown->through - crown->from;
                if (span > 0) next = crown->from + std::fmod(std::fmod(next - crown->from, span) + span, span);
            } else {
                next = std::clamp(next, crown->from, crown->through);
            }
            crown->value.set(next);
            took = true;
        } else if (const auto* wheel = inSubtree<I::WheelPicker>(*focusedNode)) {
            took = moveWheel(*wheel, static_cast<int>(std::lround(detents)));
        }
    }
    if (!took && !focusedNode) {
        if (auto pagers = all<I::Pager>(root); !pagers.empty()) return swipe(static_cast<int>(std::lround(detents)));
    }
    if (took) {
        *impl_->dirty = true;
        update();
    }
    return took;
}

bool ViewHost::swipe(int pages) {
    namespace I = interactions;
    auto pagers = all<I::Pager>(screen());
    if (pagers.empty() || pages == 0) return false;
    const I::Pager& pager = *pagers.front().second;
    auto at = std::find(pager.tags.begin(), pager.tags.end(), pager.selection.get());
    if (at == pager.tags.end()) return false;
    long index = at - pager.tags.begin();
    long next = std::clamp<long>(index + pages, 0, static_cast<long>(pager.tags.size()) - 1);
    if (next == index) return false;
    pager.selection.set(pager.tags[static_cast<std::size_t>(next)]);
    *impl_->dirty = true;
    update();
    return true;
}

bool ViewHost::scrollWheel(const std::string& target, int rows) {
    const ResolvedNode* node = findTarget(screen(), target);
    if (!node) return false;
    const auto* wheel = inSubtree<interactions::WheelPicker>(*node);
    if (!wheel) wheel = inAncestors<interactions::WheelPicker>(*node);
    if (!wheel || isDisabled(*node)) return false;
    if (!moveWheel(*wheel, rows)) return false;
    *impl_->dirty = true;
    update();
    return true;
}

const std::vector<std::string>& ViewHost::animations() const {
    return impl_->animations;
}

std::optional<Image> ViewHost::render(double scale) {
    const ResolvedNode& root = screen();
    RenderOptions options;
    options.canvas = impl_->canvas;
    options.scale = scale;
    options.backdrop = Color::black();
    return platform::render(root, options);
}

// ---- What view code reaches through the current context.

namespace identity {

Scope::Scope(const std::string& name) {
    if (!current || !current->host) return;
    std::string parent = current->joined();
    int n = current->counters[parent + "/" + name]++;
    current->path.push_back(name + "#" + std::to_string(n));
    current->host->visitedOwners.insert(current->joined());
    active_ = true;
}

Scope::~Scope() {
    if (active_ && current) current->path.pop_back();
}

std::string currentPath() {
    return current ? current->joined() : "";
}

}  // namespace identity

namespace ui {

void withAnimation(const std::string& description, const std::function<void()>& body) {
    if (current && current->host) current->host->animations.push_back(description);
    if (body) body();
}

std::function<void()> dismissAction() {
    if (current && current->dismiss) return current->dismiss;
    return [] {};
}

namespace detail {

StateCell stateCell(const std::string& name, const std::function<std::shared_ptr<void>()>& make) {
    if (!current || !current->host) return {make(), std::make_shared<bool>(false)};
    ViewHost::Impl& host = *current->host;
    std::string owner = current->joined();
    std::string key = owner + "|" + name;
    auto it = host.cells.find(key);
    if (it == host.cells.end()) it = host.cells.emplace(key, ViewHost::Impl::Cell{make(), owner}).first;
    return {it->second.value, host.dirty};
}

void keepWithState(const std::string& name, std::shared_ptr<void> subscription) {
    if (!current || !current->host) return;
    ViewHost::Impl& host = *current->host;
    std::string owner = current->joined();
    host.cells[owner + "|" + name] = ViewHost::Impl::Cell{std::move(subscription), owner};
}

std::string nextIdentity(const std::string& role) {
    if (!current) return role;
    std::string parent = current->joined();
    int n = current->counters[parent + "/" + role]++;
    return parent + "/" + role + "#" + std::to_string(n);
}

}  // namespace detail
}  // namespace ui
}  // namespace platform
