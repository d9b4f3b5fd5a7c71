#include "catalogues/apps/Account.hpp"

#include "catalogues/apps/CorvennaText.hpp"
#include "catalogues/apps/StoreLinks.hpp"
#include "platform/foundation/StringFormat.hpp"

namespace dorvane {

std::string Account::name() const {
    static const char* const keys[] = {"Mail", "Weibo", "Twitter"};
    return CorvennaText::localized(keys[index_]);
}

std::optional<platform::URL> Account::url() const {
    switch (index_) {
        case 0:
            return platform::URL::fromString(std::string("mailto://") + StoreLinks::feedbackAddress);
        case 1:
            return platform::URL::fromString(StoreLinks::weiboProfile);
        default:
            return platform::URL::fromString(StoreLinks::twitterProfile);
    }
}

const std::string& WeChatOfficialAccount::label() {
    static const std::string text = CorvennaText::localized("WeChatOfficialAccount.Label");
    return text;
}

const std::string& WeChatOfficialAccount::value() {
    static const std::string text = CorvennaText::localized("WeChatOfficialAccount.Value");
    return text;
}

const std::string& WeChatOfficialAccount::action() {
    static const std::string text = CorvennaText::localized("WeChatOfficialAccount.Action");
    return text;
}

const std::string& WeChatUserGroup::action() {
    static const std::string text = CorvennaText::localized("WeChatUserGroup.Action");
    return text;
}

std::string WeChatUserGroup::message(const std::string& keyword) {
    return platform::formatChecked(CorvennaText::localized("WeChatUserGroup.Message"), {keyword});
}

}  // namespace dorvane
