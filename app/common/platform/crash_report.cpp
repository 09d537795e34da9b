#include "common/platform/crash_report.h"

#include "common/platform/platform_services.h"
#include "common/utils/log.h"

namespace CrashReport {

void captureError(const QString &text)
{
    if (auto *reporter = PlatformServices::get<CrashReporterService>(PlatformServiceKey::crashReporter)) {
        reporter->captureError(text);
    } else {
        qCCritical(lcApp).noquote() << text;
    }
}

} // namespace CrashReport
