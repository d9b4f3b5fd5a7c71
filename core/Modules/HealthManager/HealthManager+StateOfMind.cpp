// States of mind logged after a focus.
#include "core/Modules/HealthManager/HealthManager.hpp"

namespace dorvane {

using platform::HealthPredicate;
using platform::HealthSample;
using platform::Promise;

Promise<void> HealthManager::saveStateOfMindForFocus(const std::string& focusID, platform::Date date, double valence,
                                                     std::vector<platform::StateOfMind::Label> labels,
                                                     std::vector<platform::StateOfMind::Association> associations) {
    std::optional<HealthSample> sample;
    try {
        sample = HealthSample::stateOfMind(date,
                                           platform::StateOfMind{platform::StateOfMind::Kind::momentaryEmotion, valence,
                                                                 std::move(labels), std::move(associations)},
                                           platform::PlistDictionary{{"focus_id", focusID}});
    } catch (...) {
        return Promise<void>::error(std::current_exception());
    }
    return requestAuthorization(stateOfMindType(), HealthAccess::shareOnly)
        .then(queue_, [this, focusID] { return fetchSavedStateOfMind(focusID); })
        .then(queue_, [this, sample = *sample](const std::vector<HealthSample>& earlier) {
            return replace(sample, ownSamples(earlier), SaveToHealthKitError::saveMindfulSessionFailed);
        });
}

Promise<std::vector<HealthSample>> HealthManager::fetchSavedStateOfMind(const std::string& focusID) {
    auto type = stateOfMindType();
    if (!type) return Promise<std::vector<HealthSample>>::error(SaveToHealthKitError(SaveToHealthKitError::typeIsNil));
    return querySamples(*type, HealthPredicate::objects("focus_id", {focusID}), {});
}

void HealthManager::fetchSavedStateOfMind(
    const std::string& focusID, std::function<void(std::optional<HealthSample>, std::exception_ptr)> completion) {
    auto fetched = fetchSavedStateOfMind(focusID);
    // Two branches of the same fetch, so that a completion that throws is never called twice.
    fetched.catchError(platform::DispatchQueue::main(),
                       [completion](std::exception_ptr error) { completion(std::nullopt, error); });
    (void)fetched.done(platform::DispatchQueue::main(), [completion](const std::vector<HealthSample>& samples) {
        std::optional<HealthSample> first;
        if (!samples.empty() && samples.front().stateOfMindValue()) first = samples.front();
        completion(first, nullptr);
    });
}

}  // namespace dorvane
