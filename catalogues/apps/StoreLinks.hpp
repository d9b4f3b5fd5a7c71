#pragma once
// The fixed addresses of the maker: the App Store's web host, the maker's
// provider token, the feedback address and the two profile pages. All of them
// are placeholders on the product's own domain until the maker publishes real
// ones. Constants.
namespace dorvane::StoreLinks {

inline constexpr const char* appStoreHost = "apps.dorvane.app";
inline constexpr const char* providerToken = "dorvane-maker";
inline constexpr const char* feedbackAddress = "feedback@dorvane.app";
inline constexpr const char* weiboProfile = "https://dorvane.app/profiles/weibo";
inline constexpr const char* twitterProfile = "https://dorvane.app/profiles/twitter";

}  // namespace dorvane::StoreLinks
