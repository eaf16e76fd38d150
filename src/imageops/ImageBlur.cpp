#include "ImageBlur.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

void ImageBlur::gaussian(const cv::Mat &input, cv::Mat &output, double sigma, int border) {
  cv::GaussianBlur(input, output, cv::Size(), sigma, sigma, border);
}

void ImageBlur::gaussian(const cv::Mat &input, cv::Mat &output, double sigma, int border, double reduceAbove,
                         double reducedSigma) {
  const double factor = reducedSigma / sigma;
  if (!(sigma > reduceAbove) || input.cols * factor < 2 || input.rows * factor < 2) {
    gaussian(input, output, sigma, border);
    return;
  }
  const cv::Size size = input.size();
  cv::Mat small;
  cv::resize(input, small, cv::Size(), factor, factor, cv::INTER_AREA);
  cv::GaussianBlur(small, small, cv::Size(), reducedSigma, reducedSigma, border);
  cv::resize(small, output, size, 0, 0, cv::INTER_LINEAR);
}
