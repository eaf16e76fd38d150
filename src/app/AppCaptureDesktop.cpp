#include "AppCaptureDesktop.h"

#include "capture/CaptureSourceProbe.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "desktop/ActiveDisplayResolver.h"

#include <memory>

std::optional<quint32> AppCaptureDesktop::activeDisplayID(bool preferPointer) const {
  using Preference = ActiveDisplayResolver::Preference;
  return ActiveDisplayResolver::displayID(
      ActiveDisplayResolver::activeScreen(preferPointer ? Preference::pointer : Preference::frontmostWindow));
}

void AppCaptureDesktop::countdown(int seconds, std::optional<quint32> displayID,
                                  std::function<void(CountdownAnswer)> done) {
  // The card refuses a second countdown; the caller hears why.
  if (seconds > 0 && m_countdown.isRunning()) return done(CountdownAnswer::busy);
  m_countdown.runIfNeeded(seconds, displayID, [done = std::move(done)](bool proceed) {
    done(proceed ? CountdownAnswer::proceed : CountdownAnswer::cancelled);
  });
}

CaptureProbeFinish AppCaptureDesktop::startSourceProbe(bool tracksPointer) {
  // The probe lives until it is finished, which happens once per capture.
  auto probe = std::make_shared<CaptureSourceProbe>(tracksPointer ? CaptureSourceProbe::PointerTracking::on
                                                                   : CaptureSourceProbe::PointerTracking::off);
  return [probe](CaptureProbeTarget target, std::optional<quint32> displayID) {
    switch (target) {
    case CaptureProbeTarget::fullscreen: return probe->finish(CaptureSourceProbe::Target::fullscreen(displayID));
    case CaptureProbeTarget::window: return probe->finish(CaptureSourceProbe::Target::window());
    case CaptureProbeTarget::area: return probe->finish(CaptureSourceProbe::Target::area());
    }
    return std::optional<CaptureSource>();
  };
}
