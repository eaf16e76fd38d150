#pragma once

// Sound devices of one test's own on the test sound server, loaded with pactl
// and unloaded when the test ends, so that other tests find the server as it
// was. Header-only.
#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// Loads one module of the sound server; unloads it when destroyed.
class SoundServerModule {
public:
  SoundServerModule(const QString &module, const QStringList &arguments) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("load-module"), module} + arguments);
    if (pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0)
      m_index = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
  }
  ~SoundServerModule() {
    if (!m_index.isEmpty()) QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_index});
  }
  SoundServerModule(const SoundServerModule &) = delete;
  SoundServerModule &operator=(const SoundServerModule &) = delete;

  [[nodiscard]] bool loaded() const { return !m_index.isEmpty(); }

private:
  QString m_index;
};

// A name no other test process and no other device of this one uses.
inline QString uniqueSoundDeviceName(const char *kind) {
  static QAtomicInt counter;
  return QStringLiteral("glimmora_test_%1_%2_%3")
      .arg(QLatin1String(kind))
      .arg(QCoreApplication::applicationPid())
      .arg(counter.fetchAndAddRelaxed(1));
}

// A silent output of its own: what is played into `name()` is heard on `monitor()`.
class NullSink {
public:
  NullSink()
      : m_name(uniqueSoundDeviceName("sink")),
        m_module(QStringLiteral("module-null-sink"), {QStringLiteral("sink_name=") + m_name}) {}

  [[nodiscard]] bool loaded() const { return m_module.loaded(); }
  [[nodiscard]] const QString &name() const { return m_name; }
  [[nodiscard]] QString monitor() const { return m_name + QStringLiteral(".monitor"); }

private:
  QString m_name;
  SoundServerModule m_module;
};

// A microphone that hears what is played into its sink: a null sink whose
// monitor is remapped into a source of its own, which the server lists as an
// input like any microphone.
class VirtualMicrophone {
public:
  VirtualMicrophone()
      : m_source(uniqueSoundDeviceName("microphone")),
        m_remap(QStringLiteral("module-remap-source"),
                {QStringLiteral("master=") + m_sink.monitor(), QStringLiteral("source_name=") + m_source}) {}

  [[nodiscard]] bool loaded() const { return m_sink.loaded() && m_remap.loaded(); }
  // The microphone's source name: the device identifier a recording names.
  [[nodiscard]] const QString &source() const { return m_source; }
  // What is played into this sink is what the microphone hears.
  [[nodiscard]] const QString &sink() const { return m_sink.name(); }

private:
  NullSink m_sink;
  QString m_source;
  SoundServerModule m_remap;
};

}  // namespace testsupport
