#include "StudioKernelPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace render {

StudioKernelPool::StudioKernelPool() : m_threads(std::make_unique<QThreadPool>()) {
  m_threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  m_threads->setExpiryTimeout(kExpiryMilliseconds);
}

// Waits for the work still running: a kernel never outlives the threads it runs on.
StudioKernelPool::~StudioKernelPool() { m_threads->waitForDone(); }

}  // namespace render
