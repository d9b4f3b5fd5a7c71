// Focus records written to the health store as mindful sessions.
#include "core/Modules/HealthManager/HealthManager.hpp"
#include "core/Modules/HealthManager/MindfulSessionFocus.hpp"
#include "core/Modules/Logger/Log.hpp"

namespace dorvane {

using platform::HealthPredicate;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::Promise;

namespace {

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

Promise<void> HealthManager::syncFocusToHealthKit(const std::string& id) {
    using Error = SaveToHealthKitError;
    auto focus = MindfulSessionFocus::read(id);
    if (!focus) return Promise<void>::error(Error(Error::focusIsNil));
    if (!focus->tagId) return Promise<void>::error(Error(Error::tagIsNil));
    if (!MindfulSessionFocus::tagSyncsToMindfulness(*focus->tagId)) return Promise<void>::value();
    if (!focus->start || !focus->end || *focus->end < *focus->start)
        return Promise<void>::error(Error(Error::focusIsNil));

    HealthSample session =
        HealthSample::category(HealthSampleType::mindfulSession(), platform::healthCategoryValueNotApplicable,
                               *focus->start, *focus->end, focus->metadata);
    // Earlier sessions of this focus are found by its id wherever they lie, so that a
    // focus moved to another time does not leave its old session behind.
    auto written =
        requestAuthorization(HealthSampleType::mindfulSession(), HealthAccess::shareOnly)
            .then(queue_,
                  [this, id] {
                      return querySamples(HealthSampleType::mindfulSession(), HealthPredicate::objects("id", {id}), {});
                  })
            .then(queue_, [this, session](const std::vector<HealthSample>& earlier) {
                return replace(session, ownSamples(earlier), Error::saveMindfulSessionFailed);
            });
    written.catchError([id](std::exception_ptr error) {
        log().error([&] { return "Cannot write focus " + id + " as a mindful session: " + describe(error); });
    });
    return written;
}

Promise<void> HealthManager::removeFocusFromHealthKit(const std::string& id, std::optional<platform::Date> start,
                                                      std::optional<platform::Date> end) {
    auto removed =
        requestAuthorization(HealthSampleType::mindfulSession(), HealthAccess::shareOnly)
            .then(queue_,
                  [this, id, start, end] {
                      return querySamples(HealthSampleType::mindfulSession(),
                                          HealthPredicate::samples(start, end) && HealthPredicate::objects("id", {id}),
                                          {{platform::HealthSortDescriptor::Key::startDate, false}});
                  })
            .then(queue_, [this](const std::vector<HealthSample>& matching) { return remove(ownSamples(matching)); });
    removed.catchError([id](std::exception_ptr error) {
        log().error([&] { return "Cannot remove the mindful sessions of focus " + id + ": " + describe(error); });
    });
    return removed;
}

}  // namespace dorvane
