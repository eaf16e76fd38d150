#include "PictureOnWorker.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace PictureJobs {

struct Job {
  QFuture<QImage> picture;
};

std::shared_ptr<Job> start(std::function<QImage()> draw) {
  return std::make_shared<Job>(Job{QtConcurrent::run(std::move(draw))});
}

QImage result(Job &job) { return job.picture.result(); }

}  // namespace PictureJobs
