#include "WelcomeWindowController.h"

#include "library/CaptureLibraryModel.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

class WelcomeWindow final : public QWidget {
public:
  WelcomeWindow(bool opensLibraryOnClose, int step) : m_opensLibraryOnClose(opensLibraryOnClose), m_step(step) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WelcomeWindow"));
    setWindowTitle(QObject::tr("Welcome to Glimmora"));
    setFixedSize(720, 700);
  }

protected:
  void closeEvent(QCloseEvent *event) override {
    // Closing the window at any step counts as dismissing the welcome.
    auto &defaults = UserDefaults::standard();
    defaults.setBool(QStringLiteral("glimmora.welcomeDone"), true);
    defaults.remove(QStringLiteral("glimmora.welcomeStep"));
    event->accept();
    if (m_opensLibraryOnClose) CaptureLibraryModel::shared().show();
  }

private:
  bool m_opensLibraryOnClose;
  int m_step;
};

QPointer<QWidget> g_window;

}  // namespace

namespace WelcomeWindowController {

void show(bool opensLibraryOnClose, bool resuming) {
  if (!g_window) {
    const auto stored = UserDefaults::standard().integerValue(QStringLiteral("glimmora.welcomeStep"));
    const int step = resuming ? int(std::clamp<qint64>(stored, 0, 3)) : 0;
    g_window = new WelcomeWindow(opensLibraryOnClose, step);
  }
  g_window->show();
  g_window->raise();
  g_window->activateWindow();
}

QWidget *window() { return g_window; }

}  // namespace WelcomeWindowController
