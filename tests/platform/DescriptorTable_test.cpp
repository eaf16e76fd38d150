#include "platform/DescriptorTable.h"
#include "support/DescriptorTableSize.h"

#include <QDir>

#include <algorithm>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

qsizetype openDescriptors() { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size(); }

// Lowers the soft limit on open files for one test, and puts it back.
class SoftLimit {
public:
  explicit SoftLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &m_saved);
    rlimit lowered = m_saved;
    lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
    m_applied = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~SoftLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
  [[nodiscard]] bool applied() const { return m_applied; }

private:
  rlimit m_saved{};
  bool m_applied = false;
};

}  // namespace

TEST(DescriptorTable, GrowsToTheCountAskedAndLeavesNothingOpen) {
  const int before = testsupport::descriptorTableSize();
  ASSERT_GT(before, 0);
  const int wanted = before * 4;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_cur != RLIM_INFINITY && rlim_t(wanted) > limit.rlim_cur) GTEST_SKIP() << "the limit on open files is too low";
  const qsizetype open = openDescriptors();

  EXPECT_TRUE(DescriptorTable::reserve(wanted));
  EXPECT_GE(testsupport::descriptorTableSize(), wanted);
  EXPECT_EQ(openDescriptors(), open);
}

TEST(DescriptorTable, StopsAtTheLimitOnOpenFiles) {
  const int before = testsupport::descriptorTableSize();
  ASSERT_GT(before, 0);
  const SoftLimit limit(rlim_t(before) * 2);
  if (!limit.applied()) GTEST_SKIP() << "the limit on open files cannot be lowered here";

  EXPECT_TRUE(DescriptorTable::reserve(before * 64));
  const int after = testsupport::descriptorTableSize();
  EXPECT_GE(after, before * 2);
  EXPECT_LT(after, before * 64) << "grown past the limit on open files";
}
