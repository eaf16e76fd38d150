#include "CollaboratorCheck.h"

#include "mascot/widgets/PoboEnvironment.h"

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

}  // namespace CollaboratorCheck
