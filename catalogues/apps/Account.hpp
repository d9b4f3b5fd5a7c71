#pragma once
// The maker's contact channels, in order mail, weibo, twitter; and the texts that
// invite to the maker's WeChat official account and user group. Plain values; the
// WeChat texts are read once per process, in the language of that moment. Thread-safe.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.hpp"

namespace dorvane {

class Account {
public:
    static Account mail() { return Account(0); }
    static Account weibo() { return Account(1); }
    static Account twitter() { return Account(2); }

    // Localised "Mail", "Weibo" or "Twitter".
    std::string name() const;
    // "mailto://" and the feedback address (with the two slashes: nothing in the
    // system opens it), or the https address of the profile page.
    std::optional<platform::URL> url() const;

    bool operator==(const Account&) const = default;

private:
    explicit Account(int index) : index_(index) {}
    int index_;
};

struct WeChatOfficialAccount {
    static const std::string& label();   // "WeChatOfficialAccount.Label"
    static const std::string& value();   // "WeChatOfficialAccount.Value"
    static const std::string& action();  // "WeChatOfficialAccount.Action"
};

struct WeChatUserGroup {
    static const std::string& action();  // "WeChatUserGroup.Action"
    // The localised "WeChatUserGroup.Message" with the keyword in its one text
    // placeholder.
    static std::string message(const std::string& keyword);
};

}  // namespace dorvane
