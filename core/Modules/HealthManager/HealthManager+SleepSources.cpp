// The apps offered as the source of sleep data.
#include <algorithm>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/HealthManager/HealthManager.hpp"
#include "core/Modules/HealthManager/KnownSleepApp.hpp"

namespace dorvane {

using platform::HealthSample;
using platform::HealthSampleType;
using platform::Promise;

Promise<std::vector<SleepDataSource>> HealthManager::getSleepSources() {
    platform::Date now = platform::Date::now();
    platform::HealthSource running = platform::HealthStore::currentSource();
    SleepDataSource appSource{running.name, running.bundleIdentifier};

    return requestAuthorization(HealthSampleType::sleepAnalysis(), HealthAccess::shareAndRead)
        .then(queue_, [this, now] { return querySamples(HealthSampleType::sleepAnalysis(), addingDay(now, -7), now); })
        .then(queue_, [this, appSource](const std::vector<HealthSample>& samples) {
            // Newest sample first, so each source stands where its newest sample does.
            std::vector<SleepDataSource> sources;
            for (const auto& sample : samples) {
                SleepDataSource source{sample.source().name, sample.source().bundleIdentifier};
                if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
            }
            std::stable_sort(sources.begin(), sources.end(), [](const SleepDataSource& a, const SleepDataSource& b) {
                return KnownSleepApp::from(a.bundleIdentifier).priority() >
                       KnownSleepApp::from(b.bundleIdentifier).priority();
            });
            if (std::find(sources.begin(), sources.end(), appSource) == sources.end()) {
                sources.insert(sources.begin(), appSource);
            }
            {
                std::lock_guard lock(listsMutex_);
                sleepSources_ = sources;
            }
            return sources;
        });
}

}  // namespace dorvane
