#pragma once

#include <QString>

class UserDefaults;

// How far the first-run welcome got, across launches: every step change is
// stored while the welcome is not done; dismissing it marks it done for good
// and forgets the step.
namespace WelcomeProgress {

inline const QString kStepKey = QStringLiteral("glimmora.welcomeStep");
inline const QString kDoneKey = QStringLiteral("glimmora.welcomeDone");
inline constexpr int kLastStep = 3;

// The stored step clamped to 0...3 when resuming; 0 otherwise.
[[nodiscard]] int initialStep(bool resuming, const UserDefaults &defaults);
// Stores the step unless the welcome is already done.
void storeStep(int step, UserDefaults &defaults);
// Finished or closed by the user.
void markDismissed(UserDefaults &defaults);
[[nodiscard]] bool isDone(const UserDefaults &defaults);

}  // namespace WelcomeProgress
