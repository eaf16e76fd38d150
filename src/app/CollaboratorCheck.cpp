#include "CollaboratorCheck.h"

#include "app/AppRecording.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "recording/RecordingBarPresenter.h"

#include <initializer_list>
#include <utility>

namespace CollaboratorCheck {

namespace {

using Members = std::initializer_list<std::pair<const char *, bool>>;

void check(QStringList &missing, const char *owner, Members members) {
  for (const auto &[name, bound] : members)
    if (!bound) missing << QLatin1String(owner) + QLatin1Char('.') + QLatin1String(name);
}

}  // namespace

QStringList unbound(const PoboEnvironment &pobo) {
  QStringList missing;
  const PoboPanelServices &panel = pobo.panel;
  check(missing, "PoboPanel",
        {{"items", bool(panel.items)},
         {"refresh", bool(panel.refresh)},
         {"contentChanged", bool(panel.contentChanged)},
         {"thumbnail", bool(panel.thumbnail)},
         {"showTexts", bool(panel.showTexts)},
         {"search", bool(panel.search)},
         {"showLibrary", bool(panel.showLibrary)},
         {"annotate", bool(panel.annotate)},
         {"editVideo", bool(panel.editVideo)},
         {"openImages", bool(panel.openImages)}});

  return missing;
}

QStringList unboundRecording(const AppRecording &recording) {
  QStringList missing;
  const RecordingBarPresenter &bar = recording.bar();
  check(missing, "RecordingBarPresenter",
        {{"panel.isVisible", bool(bar.panel.isVisible)},
         {"panel.place", bool(bar.panel.place)},
         {"panel.standsOn", bool(bar.panel.standsOn)},
         {"panel.present", bool(bar.panel.present)},
         {"panel.orderOut", bool(bar.panel.orderOut)},
         {"panel.placeOutside", bool(bar.panel.placeOutside)}});
  return missing;
}

}  // namespace CollaboratorCheck
