#include "WelcomeProgress.h"

#include "platform/UserDefaults.h"

#include <algorithm>

namespace WelcomeProgress {

int initialStep(bool resuming, const UserDefaults &defaults) {
  if (!resuming) return 0;
  return int(std::clamp<qint64>(defaults.integerValue(kStepKey), 0, kLastStep));
}

void storeStep(int step, UserDefaults &defaults) {
  if (isDone(defaults)) return;
  defaults.setInteger(kStepKey, step);
}

void markDismissed(UserDefaults &defaults) {
  defaults.setBool(kDoneKey, true);
  defaults.remove(kStepKey);
}

bool isDone(const UserDefaults &defaults) { return defaults.boolValue(kDoneKey); }

}  // namespace WelcomeProgress
